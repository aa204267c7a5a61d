/*
 * Drives the start-up system choice through the real dialog and main window, with the USB-serial
 * driver's sysfs and module roots pointed into a temporary directory so that a driver counts as
 * loaded only once a test creates its module directory. SystemChoiceTest counts every
 * DeviceChanged notification, and StartUpTest adds a DialogAnswers whose recorded alerts the tests
 * read instead of clicking them. The tests check that choosing a model whose driver is absent
 * shows one notice and still sets the device type. They also check that a present driver shows
 * nothing, and that the main window asks for a system when none is set and offers the choice again
 * from its System menu.
 */
#include "core/keypad/DeviceController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/serial/UsbSerialDriver.h"
#include "support/DialogAnswers.h"
#include "support/EventWait.h"
#include "support/ModalDriver.h"
#include "support/PollixTest.h"
#include "support/Shots.h"
#include "ui/app/MainwndController.h"
#include "ui/app/SelectASystem.h"
#include "ui/app/TabController.h"
#include "ui/controls/PollixAlert.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// A kernel without either bridge driver; alerts come up for real.
class SystemChoiceTest : public PollixTest
{
protected:
    // The base SetUp runs first, then the driver roots and the observer are installed, so every
    // test starts with the same fixture state.
    void SetUp() override
    {
        PollixTest::SetUp();
        // Both roots sit under an empty temporary directory, so no driver module directory exists
        // until a test makes one, as the present-driver test does with sys/module/ftdi_sio.
        UsbSerialDriver::setRootsForTesting(roots.path() + "/sys", roots.path() + "/modules");
        // Each DeviceChanged bumps changes; the tests expect exactly one after a single choice, so
        // a second post would show up as 2.
        NotificationCenter::defaultCenter()->addObserver(&observer, "DeviceChanged", [this](const Notification &) { ++changes; });
    }
    void TearDown() override
    {
        // Undoes the root override before the base TearDown, reversing the order of SetUp.
        UsbSerialDriver::setRootsForTesting({}, {});
        PollixTest::TearDown();
    }
    // Reads the shared controller's type, which the main-window tests assert is -1 before any
    // choice is made.
    int type() const { return DeviceController::ShareDeviceController()->currentDeviceType(); }

    // QTemporaryDir removes its directory when the fixture is destroyed, so the module directories
    // made by one test never reach the next.
    QTemporaryDir roots;
    QObject observer;
    int changes = 0;
};

// The same with the alerts answered from a queue.
class StartUpTest : public SystemChoiceTest
{
protected:
    // Records each alert raised while it lives; the tests here queue no answers and read only the
    // alert text, the informative text and the buttons.
    DialogAnswers answers;
};

// Entry index and device type differ: index 1 gives type 4, which the next test sees in type()
// after choosing index 1.
TEST_F(StartUpTest, ChoiceListsTheFourSystemsDravelFirstChosen)
{
    SelectASystem choice;
    EXPECT_EQ(choice.cboDeviceType->count(), 4);
    // The entry shown first is not index 0; the Escape test later leaves type 3 in use, which is
    // the type for index 3.
    EXPECT_EQ(choice.cboDeviceType->currentText(), "Audience Response System TovDravel");
    EXPECT_EQ(SelectASystem::deviceTypeForIndex(0), 1);
    EXPECT_EQ(SelectASystem::deviceTypeForIndex(1), 4);
    EXPECT_EQ(SelectASystem::deviceTypeForIndex(2), 2);
    EXPECT_EQ(SelectASystem::deviceTypeForIndex(3), 3);
}

// Index 1 maps to type 4, and no module directory exists, so the missing-driver notice is expected
// even though the choice still succeeds.
TEST_F(StartUpTest, BrevelWithoutTheFtdiDriverSaysHowToLoadItAndGoesOn)
{
    SelectASystem choice;
    choice.cboDeviceType->setCurrentIndex(1);
    choice.selectSystem();
    ASSERT_EQ(answers.alerts().size(), 1);
    const AlertRequest &told = answers.alerts().first();
    EXPECT_EQ(told.text, "The receiver of this system needs the Linux kernel's FTDI USB-serial driver (ftdi_sio), which "
                         "is not loaded.");
    // Each step is checked on its own, and the streamed step names whichever one is missing.
    for (const char *step : {"sudo modprobe ftdi_sio", "dialout group", "sudo usermod -aG dialout $USER",
                             "log out and log in again"})
        EXPECT_TRUE(told.informativeText.contains(step)) << step;
    EXPECT_FALSE(told.text.contains("Mac") || told.informativeText.contains("install now"));
    // A single OK button means the notice cannot lead back to the dialog, so the choice ends with
    // result 1 after it.
    EXPECT_EQ(told.buttons, QStringList{"OK"}) << "no answer leads back to the question";
    EXPECT_EQ(type(), 4);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(choice.result(), 1);
}

TEST_F(StartUpTest, ArvelWithoutItsSiliconLabsDriverIsToldTheSameAndTheChoiceEnds)
{
    SelectASystem choice;
    // With the run-window flag set, ending the choice clears it, which the last assertion reads as
    // proof that the choice ended.
    choice.setBRunWindow(true);
    choice.cboDeviceType->setCurrentIndex(0);
    choice.selectSystem();
    ASSERT_EQ(answers.alerts().size(), 1);
    EXPECT_TRUE(answers.alerts().first().text.contains("Silicon Labs USB-serial driver (cp210x)"));
    EXPECT_TRUE(answers.alerts().first().informativeText.contains("sudo modprobe cp210x"));
    EXPECT_EQ(type(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(choice.bRunWindow()) << "the choice ended";
}

// Uses the fixture without DialogAnswers, so the notice is a real modal window handled by
// ModalDriver, whose handlers run in order for windows of the named class.
TEST_F(SystemChoiceTest, TheDriverNoticesOnlyButtonClickedLeadsOnWithTheModelChosen)
{
    ModalDriver modals;
    QStringList shown;
    int buttons = 0;
    bool selectable = false;
    modals.on(QStringLiteral("SelectASystem"), [](QWidget *w) {
        auto *choice = static_cast<SelectASystem *>(w);
        choice->cboDeviceType->setFocus();
        // The combo starts at index 3, so one Up moves it to index 2, whose type 2 is asserted at
        // the end.
        QTest::keyClick(choice->cboDeviceType, Qt::Key_Up); // Corvel, over the Dravel chosen first
        QTest::mouseClick(choice->btnOK, Qt::LeftButton);
    });
    modals.on(QStringLiteral("PollixAlert"), [&](QWidget *w) {
        auto *alert = static_cast<PollixAlert *>(w);
        shown = QStringList{alert->windowTitle(), alert->text(), alert->informativeText()};
        buttons = alert->buttonCount();
        const auto *commands = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        selectable = commands && commands->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        // The screenshot is taken only if the alert is exposed in time; a missed wait skips the
        // shot and fails nothing.
        if (QTest::qWaitForWindowExposed(alert, kEventWaitMs))
            saveScreenShot(QStringLiteral("driver-notice"));
        QTest::mouseClick(alert->findChild<QPushButton *>(QStringLiteral("alertButton0")), Qt::LeftButton);
    });
    SelectASystem choice;
    choice.setBRunWindow(true);
    // A notice that led back to the choice would leave it open: end it then, as a failure.
    QTimer::singleShot(kEventWaitMs, &choice, [&choice] { choice.done(0); });
    EXPECT_EQ(choice.exec(), 1);
    // opened() lists class names in opening order, so a second PollixAlert would lengthen the
    // list.
    EXPECT_EQ(modals.opened(), QStringList({"SelectASystem", "PollixAlert"})) << "the notice comes once";
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(0), "Pollix");
    EXPECT_TRUE(shown.at(1).contains("(ftdi_sio)"));
    EXPECT_TRUE(shown.at(2).contains("sudo usermod -aG dialout $USER"));
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(selectable) << "the commands can be copied";
    EXPECT_EQ(type(), 2);
    EXPECT_EQ(changes, 1);
}

// Creating sys/module/ftdi_sio marks that driver present, so the type-2 choice raises no alert.
TEST_F(StartUpTest, PresentDriverAsksNothingAndAReceiverEndsTheChoice)
{
    QDir().mkpath(roots.path() + "/sys/module/ftdi_sio");
    SelectASystem choice;
    choice.selectCorvel();
    EXPECT_TRUE(answers.alerts().isEmpty());
    EXPECT_EQ(type(), 2);

    SelectASystem waiting;
    waiting.setBRunWindow(true);
    waiting.open();
    // The open, non-modal dialog reacts to this notification by closing and clearing its
    // run-window flag; it also bumps changes, which is not asserted here.
    NotificationCenter::defaultCenter()->postNotification("DeviceChanged");
    EXPECT_FALSE(waiting.isVisible());
    EXPECT_FALSE(waiting.bRunWindow());
}

// The splash hook becomes a no-op, so awakeFromNib goes straight to asking for a system, since
// type() is still -1.
TEST_F(StartUpTest, WithoutAReceiverTheMainWindowAsksForTheSystemAndFollowsTheChoice)
{
    TabController::resetHooks();
    TabController::hooks().runSplash = [](QWidget *) {};
    ASSERT_EQ(type(), -1);
    TabController window;
    window.awakeFromNib();
    window.raiseToStatusLevel();
    bool asked = false;
    bool floatingWhileAsked = true;
    // The choice comes up over the main window once the event loop runs.
    QTimer::singleShot(20, [&] {
        // If the active modal widget is not the choice, the lambda returns and asked stays false,
        // so the wait at the next line fails instead of a handler running on the wrong window.
        auto *choice = qobject_cast<SelectASystem *>(QApplication::activeModalWidget());
        if (!choice)
            return;
        asked = true;
        floatingWhileAsked = window.isStatusLevel();
        choice->cboDeviceType->setCurrentIndex(2);
        // The FTDI driver is missing: the notice is told and the choice goes on.
        choice->selectSystem();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.curDeviceType() == 2; }, kEventWaitMs));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(floatingWhileAsked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isStatusLevel(); }, kEventWaitMs));
    EXPECT_EQ(window.windowTitle(), "Pollix (TovCorvel No Host)");
    EXPECT_GE(window.cboActivityMode->findText("Homework"), 0);
    // Hooks are reset at both ends, so a failing assertion above still leaves defaults for the
    // next test only if it gets this far; the start-of-test reset covers the other case.
    TabController::resetHooks();
}

// The choice at start closed by Escape is no dead end: the system it showed chosen is the one in
// use, with its activities, and the System menu offers the choice again, which then sets the
// window up as at start.
TEST_F(SystemChoiceTest, TheChoiceClosedByEscapeIsOfferedAgainInTheSystemMenu)
{
    // The three SelectASystem handlers are consumed in order: Escape at start, the menu choice
    // with OK, then the chooseSystem call with Home and Escape.
    TabController::resetHooks();
    TabController::hooks().runSplash = [](QWidget *) {};
    ASSERT_EQ(type(), -1);
    ModalDriver modals;
    modals.on(QStringLiteral("SelectASystem"), [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    modals.on(QStringLiteral("SelectASystem"), [](QWidget *w) {
        auto *choice = static_cast<SelectASystem *>(w);
        choice->cboDeviceType->setFocus();
        QTest::keyClick(choice->cboDeviceType, Qt::Key_Up); // Corvel
        QTest::mouseClick(choice->btnOK, Qt::LeftButton);
    });
    // Another entry picked, then Escape: the system in use stays.
    modals.on(QStringLiteral("SelectASystem"), [](QWidget *w) {
        auto *choice = static_cast<SelectASystem *>(w);
        choice->cboDeviceType->setFocus();
        QTest::keyClick(choice->cboDeviceType, Qt::Key_Home);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    modals.on(QStringLiteral("PollixAlert"), [](QWidget *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("alertButton0")), Qt::LeftButton);
    });
    MainwndController controller;
    controller.initWindow();
    controller.showWindow();
    TabController *window = controller.window();
    // Waits until exactly one dialog has opened and none is active, which means the Escape handler
    // closed the start-up choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return modals.opened().size() == 1 && !QApplication::activeModalWidget(); },
                                kEventWaitMs));
    EXPECT_EQ(type(), 3);
    EXPECT_EQ(window->windowTitle(), "Pollix (TovDravel No Host)");
    EXPECT_GE(window->cboActivityMode->findText("Homework"), 0);
    EXPECT_TRUE(controller.menuSelectSystem->isEnabled());
    for (QAction *model : {controller.menuEnvel, controller.menuArvel, controller.menuCorvel, controller.menuDravel}) {
        EXPECT_TRUE(model->isEnabled());
        EXPECT_EQ(model->isChecked(), model == controller.menuDravel);
    }

    // System, Select a System…, by the mouse.
    QMenuBar *bar = window->menuBar();
    QMenu *system = window->findChild<QMenu *>(QStringLiteral("menuSystem"));
    ASSERT_TRUE(system);
    // The menu opens from a click at the centre of its title, and its item is clicked only after
    // the popup is visible.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(system->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return system->isVisible(); }, kEventWaitMs));
    QTest::mouseClick(system, Qt::LeftButton, {}, system->actionGeometry(controller.menuSelectSystem).center());
    // This runs the second handler: index 2 with OK, the missing-driver notice, then the single
    // alert handler clicking its button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->curDeviceType() == 2; }, kEventWaitMs));
    EXPECT_EQ(modals.opened(), QStringList({"SelectASystem", "SelectASystem", "PollixAlert"}));
    EXPECT_EQ(window->windowTitle(), "Pollix (TovCorvel No Host)");
    EXPECT_GE(window->cboActivityMode->findText("Homework"), 0);
    EXPECT_TRUE(controller.menuCorvel->isChecked());
    // This runs the third handler: Home moves the selection, but Escape discards it, so type 2
    // stays.
    window->chooseSystem();
    EXPECT_EQ(window->curDeviceType(), 2);
    EXPECT_GE(window->cboActivityMode->findText("Homework"), 0);

    // A model straight from the menu, as the choice's own entries do (Arvel: its driver notice).
    controller.menuArvel->trigger();
    EXPECT_EQ(window->curDeviceType(), 1);
    EXPECT_TRUE(controller.menuArvel->isChecked());
    EXPECT_LT(window->cboActivityMode->findText("Homework"), 0);
    TabController::resetHooks();
}
