/*
 * Builds and owns the main window, a TabController, and fills its menu bar with File, System and
 * Help menus. initWindow must run first, because the other methods use the window without checking
 * it. The System menu offers a chooser and four checkable models, each carrying its device type.
 * refreshSystemMenu keeps those items in step with the application delegate's device, both at
 * setup and on every DeviceChanged notification.
 */
#include "MainwndController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/app/SelectASystem.h"
#include "ui/app/TabController.h"
#include "ui/controls/DesktopFiles.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

MainwndController::MainwndController(QObject *parent) : QObject(parent) {}

MainwndController::~MainwndController()
{
    // The observer's callback touches menu actions owned by the window. It is removed before the
    // window is deleted so that it cannot run on freed objects.
    NotificationCenter::defaultCenter()->removeObserver(this);
    delete m_window;
}

void MainwndController::initWindow()
{
    m_window = new TabController;
    awakeFromNib();
    m_window->awakeFromNib();
}

void MainwndController::awakeFromNib()
{
    QMenuBar *bar = m_window->menuBar();
    QMenu *file = bar->addMenu(tr("&File"));
    QAction *quit = file->addAction(tr("Quit Pollix"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);

    // The system in use: a receiver plugged in names it; without one the teacher chooses it here,
    // in the system choice or by its model, as often as needed (the choice at start may have
    // been closed without one).
    QMenu *system = bar->addMenu(tr("&System"));
    system->setObjectName(QStringLiteral("menuSystem"));
    menuSelectSystem = system->addAction(tr("Select a System…"), m_window, &TabController::chooseSystem);
    menuSelectSystem->setObjectName(QStringLiteral("menuSelectSystem"));
    system->addSeparator();
    // A QActionGroup is exclusive by default, so checking one model unchecks the others.
    auto *models = new QActionGroup(this);
    struct Model
    {
        QAction **item;
        int type;
        QString name;
    };
    // Each action's data is its type. refreshSystemMenu checks the one equal to currentDeviceType:
    // with type 2, Corvel is checked.
    const QList<Model> items{{&menuEnvel, 0, QStringLiteral("Envel")},
                             {&menuArvel, 1, QStringLiteral("Arvel")},
                             {&menuCorvel, 2, QStringLiteral("Corvel")},
                             {&menuDravel, 3, QStringLiteral("Dravel")}};
    for (const auto &[item, type, name] : items) {
        QAction *a = system->addAction(name);
        a->setObjectName(QStringLiteral("menu") + name);
        a->setCheckable(true);
        a->setData(type);
        models->addAction(a);
        // The window leaves its status level while the choice runs and gets it back afterwards.
        connect(a, &QAction::triggered, this, [this, type] {
            m_window->lowerToNormalLevel();
            SelectASystem::chooseSystem(type, m_window);
            m_window->raiseToStatusLevel();
        });
        *item = a;
    }
    // This sets the initial state. Later changes arrive through the DeviceChanged observer below.
    refreshSystemMenu();
    NotificationCenter::defaultCenter()->addObserver(this, Notify::DeviceChanged,
                                                     [this](const Notification &) { refreshSystemMenu(); });

    QMenu *help = bar->addMenu(tr("&Help"));
    help->addAction(tr("Pollix Help"), this, [this] {
        if (Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate())
            app->onPollixHelp(DesktopFiles::alertOver(m_window));
    });
}

void MainwndController::refreshSystemMenu()
{
    const Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    // A receiver plugged in names the system: nothing to choose then.
    const bool choosable = !app || !app->getBHaveDevice();
    const int inUse = app ? app->currentDeviceType() : -1;
    menuSelectSystem->setEnabled(choosable);
    for (QAction *a : {menuEnvel, menuArvel, menuCorvel, menuDravel}) {
        a->setEnabled(choosable);
        a->setChecked(a->data().toInt() == inUse);
    }
}

void MainwndController::showWindow()
{
    m_window->raiseToStatusLevel();
    m_window->show();
}
