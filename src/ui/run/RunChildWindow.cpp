/*
 * A modal dialog base for the run's child windows. runModal() builds the window once, takes the
 * keypad listener role from the app delegate while the dialog runs, then hands the role back to
 * whoever held it before, but only if this window still holds it. Frames that arrive meanwhile are
 * sorted by device family: teacher keys go through TeacherKeyMap to the pointer or to
 * teacherAction(), and students' frames and other long frames go to the run set by setRun() or
 * runChild(). Helpers build labels, title boxes and buttons, lay them out as a title, a row of
 * figure pairs, a chart and a button foot, and keep table columns at fixed shares of the viewport
 * width.
 */
#include "RunChildWindow.h"

#include <algorithm>

#include "RunFrameSink.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/base/ActivityCodes.h"
#include "core/keypad/DataOfFrame.h"
#include "core/keypad/KeypadMouse.h"
#include "core/presentation/MouseFunction.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/DialogHooks.h"
#include "ui/controls/TeacherKeyButtons.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// In the large family, only teacher frames with this command are taken as keys here; other teacher
// frames go to the run.
constexpr uint8_t kKeyCommand = 0xF4;
} // namespace

RunChildWindow::RunChildWindow(const QString &objectName, const char *logName, QWidget *parent)
    : QDialog(parent), appDelegate(Orvenda_AppDelegate::getAppDelegate()), m_logName(logName)
{
    setObjectName(objectName);
    setModal(true);
    TeacherKeyButtons::watch(this);
}

RunChildWindow::~RunChildWindow()
{
    // The role is cleared only if this window still holds it, so destroying it after another
    // window took the role leaves that window as listener.
    if (appDelegate && appDelegate->objectToReceiveCommData() == this)
        appDelegate->setObjectToReceiveCommData(nullptr);
}

int RunChildWindow::runModal()
{
    // Held as a QPointer: if the previous listener is destroyed while this dialog runs, the role
    // goes back to null instead of to a destroyed object.
    QPointer<QObject> previous = appDelegate ? appDelegate->objectToReceiveCommData() : nullptr;
    // Reset on every run, so done() posts LoginViewToNormal once per run even when the same window
    // is run again.
    m_closed = false;
    // Runs windowDidLoad() only on the first call; a later runModal() reuses the built widgets.
    load();
    if (appDelegate)
        appDelegate->setObjectToReceiveCommData(this);
    const int result = DialogHooks::runModal(this);
    // A grandchild run through runChild() takes and restores the role in the same way, so nested
    // runs unwind in order; if something else took the role meanwhile, it keeps it.
    if (appDelegate && appDelegate->objectToReceiveCommData() == this)
        appDelegate->setObjectToReceiveCommData(previous);
    return result;
}

void RunChildWindow::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    windowDidLoad();
    if (m_bIsRunForTeacherControl)
        clickBottomLeftLater(this);
}

void RunChildWindow::clickBottomLeftLater(QObject *context)
{
    // The click waits for the event loop and for the window system to have heard of every
    // window raised meanwhile: a click that overtook a raise would land on the window below
    // (over a slide show: the show, which a click steps on).
    QTimer::singleShot(0, context, [] {
        QGuiApplication::sync();
        MouseFunction::shareManager()->MoveToLeftBottomAndClickLeftButton();
    });
}

int RunChildWindow::runChild(RunChildWindow &child)
{
    // The child shares this window's run, so frames it does not handle reach the same activity
    // object.
    child.setRun(m_run);
    return child.runModal();
}

void RunChildWindow::done(int result)
{
    // done() can be reached more than once; the guard posts the notification only on the first
    // call after runModal().
    if (!m_closed) {
        m_closed = true;
        if (m_postsLoginViewToNormal)
            NotificationCenter::defaultCenter()->postNotification(Notify::LoginViewToNormal, {}, this);
    }
    QDialog::done(result);
}

QLabel *RunChildWindow::addField(const char *name, const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    return l;
}

QTextEdit *RunChildWindow::addQuestionTitle(const char *name)
{
    auto *t = new QTextEdit(this);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    t->setFixedHeight(70);
    return t;
}

QPushButton *RunChildWindow::addButton(const char *name, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    return b;
}

void RunChildWindow::layOutFigures(QTextEdit *title, const QList<std::pair<QLabel *, QLabel *>> &figures, QWidget *chart,
                                   const QList<QPushButton *> &buttons)
{
    auto *row = new QGridLayout;
    for (int i = 0; i < figures.size(); ++i) {
        // Pair i takes two adjacent grid columns: the label at 2i right-aligned against its value
        // at 2i+1 left-aligned; e.g. the third pair takes columns 4 and 5.
        row->addWidget(figures[i].first, 0, 2 * i, Qt::AlignRight);
        row->addWidget(figures[i].second, 0, 2 * i + 1, Qt::AlignLeft);
        figures[i].second->setMinimumWidth(50);
    }
    auto *foot = new QHBoxLayout;
    foot->addStretch();
    for (QPushButton *b : buttons)
        foot->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(row);
    // Stretch 1 gives the chart all extra height while the title, figures row and buttons keep
    // their size.
    layout->addWidget(chart, 1);
    layout->addLayout(foot);
}

void RunChildWindow::keepColumnShares(QTableWidget *table, const QList<double> &shares)
{
    // The filter is installed once per table; a later call only replaces the shares.
    if (!m_shares.contains(table))
        table->viewport()->installEventFilter(this);
    m_shares[table] = shares;
    table->setWordWrap(false);
    // A null event stands for a forced pass, so the shares apply at once rather than at the next
    // Resize.
    eventFilter(table->viewport(), nullptr);
}

bool RunChildWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!event || event->type() == QEvent::Resize) {
        for (auto it = m_shares.cbegin(); it != m_shares.cend(); ++it) {
            if (it.key()->viewport() != watched)
                continue;
            const int width = it.key()->viewport()->width();
            // Shares beyond the table's columns are ignored and columns beyond the shares keep
            // their width. Example: viewport 400 wide, shares 0.3, 0.3, 0.3 on three columns give
            // 120, 120, then the last column max(120, 400 - 240) = 160.
            const int columns = std::min(int(it.value().size()), it.key()->columnCount());
            int used = 0;
            for (int c = 0; c < columns; ++c) {
                int w = int(width * it.value().at(c));
                // The shares rarely add up to the whole width; the last column takes what is
                // left, so the header does not end in a bare strip.
                if (c == it.key()->columnCount() - 1)
                    w = std::max(w, width - used);
                it.key()->setColumnWidth(c, w);
                used += w;
            }
        }
    }
    // A null event comes from keepColumnShares(), not from Qt, so it is not passed on.
    return event ? QDialog::eventFilter(watched, event) : false;
}

void RunChildWindow::handleMachMessage()
{
    if (!appDelegate)
        return;
    const DataOfFrame frame = appDelegate->frameToHandle();
    const int type = appDelegate->currentDeviceType();
    // A null frame or a device of neither family is only signalled handled, so the receiver goes
    // on offering frames.
    if (!frame.isNull() && DeviceType::isSmallFamily(type))
        handleDataReceiveArvel(frame);
    else if (!frame.isNull() && DeviceType::isLargeFamily(type))
        handleDataReceiveCorvel_Dravel(frame);
    else
        appDelegate->signalConditionOfDataHandled();
}

void RunChildWindow::handleDataReceiveArvel(const DataOfFrame &frame)
{
    // Three-byte frames are signalled handled before they are dispatched, whatever the dispatch
    // then opens.
    appDelegate->signalConditionOfDataHandled();
    const uint8_t *b = frame.data();
    PollixFrameLogf("data receive in %s : %02x\t%02x\t%02x\n", m_logName.constData(), b[0], b[1], b[2]);
    if (frame.isTeacherCommand())
        runTeacherKey(frame);
    else if (frame.isStudentCommand() && m_run)
        m_run->handleStudentFrame(frame);
}

void RunChildWindow::handleDataReceiveCorvel_Dravel(const DataOfFrame &frame)
{
    // A teacher key is signalled handled here before it runs; every other large-family frame is
    // left to the run to signal, and is only signalled here when no run is set.
    if (frame.isTeacherCommand() && frame.cmd() == kKeyCommand) {
        appDelegate->signalConditionOfDataHandled();
        runTeacherKey(frame);
        return;
    }
    // Logins, answers and the teacher keypad's other frames belong to the run.
    if (m_run)
        m_run->handleLongFrame(frame);
    else
        appDelegate->signalConditionOfDataHandled();
}

void RunChildWindow::runTeacherKey(const DataOfFrame &frame)
{
    // teacherContext() lets each child window map keys its own way; an action of None is dropped.
    const TeacherKeyMap::Action action = TeacherKeyMap::action(teacherContext(), frame);
    if (action == TeacherKeyMap::Action::Mouse)
        KeypadMouse::pass(frame);
    else if (action != TeacherKeyMap::Action::None)
        teacherAction(action);
}
