// Receive Session opened from the main window as the teacher opens it, a session sent from the
// simulated teacher keypad through the real serial code and saved with a click on Save: the save
// says where the session went, in the window and on the main window's status line, and the same
// session received again is saved again only when the teacher says so (a Return is no say-so).

#include "support/DialogAnswers.h"
#include "support/MainWindowForRuns.h"
#include "support/ModalDriver.h"
#include "support/RealAlerts.h"
#include "support/ReceiverTest.h"
#include "support/SessionOwners.h"
#include "support/TracedRun.h"
#include "core/keypad/DeviceController.h"
#include "ui/app/MainwndController.h"
#include "ui/app/PollixProgram.h"
#include "ui/app/TabController.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/keypad/ReceiveReportController.h"

#include "SimTeacherSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <string_view>

using namespace keypadsim;

namespace {

class ReceiveSessionSave : public ReceiverTest
{
protected:
    void SetUp() override
    {
        ReceiverTest::SetUp();
        useMainWindowForRuns();
        PollixProgram::installServices();
        TabController::hooks().runLogin = [](QWidget *) { return true; };
        app()->setIsLogin(true);
    }
    void TearDown() override
    {
        app()->setObjectToReceiveCommData(nullptr);
        main.reset();
        TabController::resetHooks();
        ReceiverTest::TearDown();
    }

    QStringList sessionFiles() const
    {
        return QDir(app()->strQuizXmlDataFilePath()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }

    // What the keypad sends: the session recorded on it, received and ready to save.
    bool send(ReceiveReportController *window, const SimTeacherSession::Recorded &recorded)
    {
        QTest::mouseClick(window->btnStart, Qt::LeftButton);
        SimTeacherSession keypad(*sim, recorded, 150);
        keypad.start();
        if (waitFor([&] { return keypad.done() && window->btnSave->isEnabled(); }))
            return true;
        ADD_FAILURE() << "the keypad had " << keypad.acknowledged() << " of " << keypad.frameCount()
                      << " frames taken after " << keypad.resends() << " sends again; Save "
                      << (window->btnSave->isEnabled() ? "live" : "off") << "; the window "
                      << (window->bBtnStateStart() ? "not receiving" : "receiving") << ", holding "
                      << window->session().sumOfStudentsInClass() << " students in mode " << window->session().quizMode()
                      << ", " << window->session().questions().size() << " questions, " << window->session().answerCount()
                      << " answers; the link had handed on " << framesHandedOn() << " frames, "
                      << DeviceController::ShareDeviceController()->queuedFrameCount() << " waiting; the receiver "
                      << (app()->getBHaveDevice() ? "in" : "out") << "; the last frames either way: " << lastFrames().toStdString();
        return false;
    }

    QString lastFrames() const
    {
        QStringList out;
        for (const SimFrame &f : sim->byteLog().mid(qMax(0, int(sim->byteLog().size()) - 12)))
            out << QStringLiteral("%1%2").arg(f.direction == SimFrame::FromProgram ? "<" : ">", QString::fromLatin1(f.bytes.toHex(' ')));
        return out.join(QStringLiteral(" | "));
    }

    // Receive Session opened over a Dravel receiver as the frame listener, holding the session the
    // keypad sent; none where it could not receive it.
    std::unique_ptr<ReceiveReportController> received()
    {
        sim = addTeacherAndSubject() ? plugIn(Model::Dravel) : nullptr;
        if (!sim || !waitFor([&] { return app()->getBHaveDevice(); })) {
            ADD_FAILURE() << (sim ? "the receiver was never taken up" : "no receiver or store");
            return nullptr;
        }
        auto window = std::make_unique<ReceiveReportController>();
        window->show();
        app()->setObjectToReceiveCommData(window.get());
        return send(window.get(), recordedQuiz()) ? std::move(window) : nullptr;
    }

    static SimTeacherSession::Recorded recordedQuiz()
    {
        SimTeacherSession::Recorded r;
        r.examID = 0x0102;
        r.examTitle = QStringLiteral("Unit 4");
        r.mode = 1;
        r.sessionID = 7;
        r.sessionName = QStringLiteral("Friday");
        r.className = QStringLiteral("7B");
        r.students = {{QStringLiteral("S001"), QStringLiteral("Kid1")}, {QStringLiteral("S002"), QStringLiteral("Kid2")}};
        r.present = {true, true};
        r.questions = {{0, 4, "B"}, {0, 4, "C"}};
        r.answers.insert({1, 1}, QStringLiteral("B"));
        r.answers.insert({2, 1}, QStringLiteral("A"));
        r.answers.insert({1, 2}, QStringLiteral("C"));
        return r;
    }

    // Exit (Cancel), Escape (the question's Escape) and the close box (Close Without Saving), in turn:
    // each asks, and only the question's first button drops what was received.
    static void closingAsksBeforeDropping(ReceiveReportController &window, DialogAnswers &answers, const QString &keep)
    {
        const std::pair<std::function<void()>, int> ways[] = {{[&] { QTest::mouseClick(window.btnExit, Qt::LeftButton); }, 1},
                                                              {[&] { QTest::keyClick(&window, Qt::Key_Escape); }, -1},
                                                              {[&] { RealAlerts::closeBox(&window); }, 0}};
        for (const auto &[leave, answer] : ways) {
            answers.answerAlert(answer);
            const qsizetype before = answers.alerts().size();
            leave();
            ASSERT_EQ(answers.alerts().size(), before + 1) << answer;
            EXPECT_EQ(answers.alerts().last().text, "The session received from the teacher keypad is not saved.");
            EXPECT_EQ(answers.alerts().last().buttons, (QStringList{"Close Without Saving", "Cancel"}));
            EXPECT_TRUE(answers.alerts().last().informativeText.endsWith(keep))
                << answers.alerts().last().informativeText.toStdString();
            EXPECT_EQ(window.isVisible(), answer != 0) << answer;
            EXPECT_EQ(window.session().answerCount(), answer != 0 ? 3 : 0) << answer;
        }
    }

    SimReceiver *sim = nullptr;
    std::unique_ptr<MainwndController> main;
};

} // namespace

TEST_F(ReceiveSessionSave, EachSaveSaysWhereItWentAndTheSameSessionAgainIsSavedOnlyWhenTheTeacherSaysSo)
{
    ASSERT_TRUE(addTeacherAndSubject());
    sim = plugIn(Model::Dravel);
    ASSERT_TRUE(sim && waitFor([&] { return app()->getBHaveDevice(); }));
    main = std::make_unique<MainwndController>();
    main->initWindow();
    main->showWindow();
    TabController *tab = main->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab));
    tab->sessionSaved(QStringLiteral("/elsewhere/Earlier run.xml"));

    DialogAnswers answers;
    const auto alertTexts = [&] {
        QStringList texts;
        for (const AlertRequest &a : answers.alerts())
            texts << a.text;
        return texts;
    };
    const auto told = [&] { return alertTexts().join(QStringLiteral(" | ")).toStdString(); };
    const QString saved = QStringLiteral("Saved successfully.");
    const QString again = QStringLiteral("This session from the teacher keypad is saved already.");
    QString first, second, other;
    bool walked = false;
    ModalDriver modals;
    modals.on(QStringLiteral("ReceiveReport"), [&](QWidget *w) {
        walked = true;
        auto *window = qobject_cast<ReceiveReportController *>(w);
        ASSERT_TRUE(window);
        const auto cleanUp = qScopeGuard([&] { QTest::mouseClick(window->btnExit, Qt::LeftButton); });

        // Received and saved: the window says where it went.
        ASSERT_TRUE(send(window, recordedQuiz()));
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        first = window->savedPath();
        ASSERT_EQ(sessionFiles().size(), 1);
        ASSERT_EQ(alertTexts(), QStringList{saved}) << told();
        EXPECT_EQ(answers.alerts().last().informativeText,
                  "The session is saved as " + QDir::toNativeSeparators(first));

        // The same session sent again: Save asks; Escape, the close box and Cancel save nothing and
        // keep what was received.
        ASSERT_TRUE(send(window, recordedQuiz()));
        for (int way : {-1, 1}) {
            answers.answerAlert(way);
            const qsizetype before = answers.alerts().size();
            QTest::mouseClick(window->btnSave, Qt::LeftButton);
            ASSERT_EQ(alertTexts().mid(before), QStringList{again}) << "way out " << way << ": " << told();
            EXPECT_TRUE(answers.alerts().last().informativeText.contains(QDir::toNativeSeparators(first)));
            EXPECT_EQ(answers.alerts().last().buttons, (QStringList{QStringLiteral("Save Again"), QStringLiteral("Cancel")}));
            EXPECT_EQ(sessionFiles().size(), 1) << "way out " << way;
            EXPECT_TRUE(window->btnSave->isEnabled());
        }
        // The question up for real: Return on it saves nothing either (its default is Cancel),
        // and Escape leaves it as before.
        modals.on(QStringLiteral("PollixAlert"), [](QWidget *) {});
        for (RealAlerts::Way way : {RealAlerts::Way::Return, RealAlerts::Way::Escape}) {
            RealAlerts real;
            real.leave(way);
            QTest::mouseClick(window->btnSave, Qt::LeftButton);
            EXPECT_EQ(real.seen().size(), 1) << "way " << int(way);
            EXPECT_TRUE(real.allTaken() && real.stuck() == 0) << "way " << int(way);
            EXPECT_EQ(sessionFiles().size(), 1) << "way " << int(way);
            EXPECT_TRUE(window->btnSave->isEnabled());
        }
        // Save Again saves it once more, and says where.
        answers.answerAlert(0);
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        second = window->savedPath();
        EXPECT_NE(second, first);
        ASSERT_EQ(sessionFiles().size(), 2);
        EXPECT_EQ(alertTexts().mid(1), (QStringList{again, again, again, saved})) << told();

        // Another session of that class (one answer differs) is saved without a question.
        SimTeacherSession::Recorded changed = recordedQuiz();
        changed.answers.insert({2, 2}, QStringLiteral("C"));
        ASSERT_TRUE(send(window, changed));
        const qsizetype before = answers.alerts().size();
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        other = window->savedPath();
        EXPECT_EQ(sessionFiles().size(), 3);
        EXPECT_EQ(alertTexts().mid(before), QStringList{saved}) << told();
    });
    QTabBar *bar = tab->tabView->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QTest::mouseClick(tab->btnSession, Qt::LeftButton);
    ASSERT_TRUE(walked);

    // The main window's status line names the last save, not the run saved before.
    EXPECT_EQ(tab->txtSessionSaved->fullText(), "Session saved to " + QDir::toNativeSeparators(other))
        << tab->txtSessionSaved->fullText().toStdString();
}

// The sessions' folder made a link while Receive Session holds a session from the teacher keypad:
// Save (a click) keeps what was received and says how to put the folder right and press Save
// again, never to quit Pollix, which loses what the window received; the folder put back, the
// next Save saves it.
TEST_F(ReceiveSessionSave, AFolderGoneThroughNoMoreIsAdvisedAwayKeepingWhatWasReceivedAndTheNextSaveSaves)
{
    const std::unique_ptr<ReceiveReportController> opened = received();
    ASSERT_TRUE(opened);
    ReceiveReportController &window = *opened;
    QTemporaryDir disk;
    const QString quiz = QDir::cleanPath(app()->strQuizXmlDataFilePath()), moved = disk.path() + "/Quiz";
    ASSERT_TRUE(QDir().mkpath(quiz) && QDir().rename(quiz, moved) && QFile::link(moved, quiz));

    DialogAnswers answers;
    QTest::mouseClick(window.btnSave, Qt::LeftButton);
    ASSERT_EQ(answers.alerts().size(), 1);
    EXPECT_EQ(answers.alerts()[0].text, "The session could not be saved.");
    const QString why = answers.alerts()[0].informativeText;
    EXPECT_EQ(why, quiz + " became a link to another folder while Pollix was running, and Pollix goes through no link that "
                          "was not there when it started. Put the folder back in the link's place and press Save again. "
                          "Quitting Pollix now loses what this window received from the teacher keypad, which only this "
                          "window holds until a save.");
    EXPECT_TRUE(window.btnSave->isEnabled());
    EXPECT_TRUE(QDir(moved).isEmpty());

    ASSERT_TRUE(QFile::remove(quiz) && QDir().rename(moved, quiz));
    QTest::mouseClick(window.btnSave, Qt::LeftButton);
    EXPECT_EQ(sessionFiles().size(), 1);
    EXPECT_EQ(answers.alerts().last().text, "Saved successfully.");
    EXPECT_FALSE(window.btnSave->isEnabled());
}

// The sessions' folder a link from the start to a share gone away (no look through it answers):
// Save says so as a run's end does, naming the link, the folder it led to and the way out; then
// Exit, Escape and the close box ask before dropping what was received, Cancel and Escape on the
// question keeping the window and the session, and only the question's first button dropping it.
TEST_F(ReceiveSessionSave, AShareGoneAwayIsSaidAsAtARunsEndAndClosingAsksBeforeDroppingWhatWasReceived)
{
    QTemporaryDir diskDir;
    const QString quiz = QDir::cleanPath(home() + "Data/Quiz"), disk = QFileInfo(diskDir.path()).canonicalFilePath() + "/Quiz";
    ASSERT_TRUE(QDir().mkpath(disk) && QDir().mkpath(home() + "Data") && QFile::link(disk, quiz));
    startOn(home());
    const std::unique_ptr<ReceiveReportController> opened = received();
    ASSERT_TRUE(opened);
    ReceiveReportController &window = *opened;
    ASSERT_TRUE(QDir().rename(disk, disk + ".gone") && QFile::link(disk, disk));

    DialogAnswers answers;
    QTest::mouseClick(window.btnSave, Qt::LeftButton);
    ASSERT_EQ(answers.alerts().size(), 1);
    EXPECT_EQ(answers.alerts()[0].text, "The session could not be saved.");
    const QString why = answers.alerts()[0].informativeText;
    EXPECT_TRUE(why.startsWith(quiz + " is a link, and the folder it led to when Pollix started (" + disk + ") cannot be reached now"))
        << why.toStdString();
    EXPECT_TRUE(why.contains("and press Save again. Quitting Pollix now loses what this window received")) << why.toStdString();

    closingAsksBeforeDropping(window, answers, "to be saved once the disk allows.");
    EXPECT_EQ(answers.alerts().size(), 4);
}

// Received and never saved, the session is held by this window alone: every way out asks first, as
// after a failed save, the question's Return and Escape keeping it; dropped, it is in no file.
TEST_F(ReceiveSessionSave, AReceivedSessionNeverSavedIsDroppedByNoWayOutWithoutAsking)
{
    const std::unique_ptr<ReceiveReportController> opened = received();
    ASSERT_TRUE(opened);
    ModalDriver modals;
    modals.on(QStringLiteral("PollixAlert"), [](QWidget *) {});
    for (RealAlerts::Way way : {RealAlerts::Way::Return, RealAlerts::Way::Escape}) {
        RealAlerts real;
        real.leave(way);
        EXPECT_FALSE(RealAlerts::closeBox(opened.get())) << "way " << int(way);
        EXPECT_EQ(real.seen().size(), 1) << "way " << int(way);
        EXPECT_TRUE(real.allTaken() && real.stuck() == 0) << "way " << int(way);
        EXPECT_TRUE(opened->isVisible());
    }
    DialogAnswers answers;
    closingAsksBeforeDropping(*opened, answers, "to be saved with Save.");
    EXPECT_TRUE(sessionFiles().isEmpty());
}

// The sessions' folder is a share mounted right there whose program ended (every look at it and
// into it answers "Transport endpoint is not connected"; an input/output error alike), and comes
// back: Save says so as a run's end says a share gone, naming the folder, the disk's reason and the
// way out that keeps what was received (press Save again), never the advice to check that the data
// folder can be written; the share back, the next Save saves it.
TEST_F(ReceiveSessionSave, ASessionsFolderThatStopsAnsweringIsSaidInTheSavesOwnWordsAndTheNextSaveSaves)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(folder + "/Data/Quiz"));
        startOn(folder);
        const std::unique_ptr<ReceiveReportController> window = received();
        ASSERT_TRUE(window);
        DialogAnswers answers;
        TracedRun::mark(folder, 1);
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        TracedRun::mark(folder, 2);
        const AlertRequest said = answers.alerts().value(0);
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        TracedRun::tell(folder, (said.text + "\n" + said.informativeText + "\n" + answers.alerts().last().text + " " +
                                 QString::number(sessionFiles().size()))
                                    .toUtf8());
        return;
    }
    // A folder on the way that this account may not enter (the data folder at mode 000) is no disk
    // that stopped answering: its way out is whom to ask.
    for (const char *error : {"ENOTCONN", "EIO", "EACCES"}) {
        SCOPED_TRACE(error);
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath() + "/home", quiz = folder + "/Data/Quiz";
        const TracedRun::Outcome run = TracedRun::failingBetweenMarks(
            folder, {quiz}, {"openat", "newfstatat", "statx", "getdents64"}, error);
        ASSERT_TRUE(run.passed) << run.output.toStdString();
        ASSERT_TRUE(TracedRun::injected(run.trace));
        const QStringList told = QString::fromUtf8(TracedRun::told(folder)).split('\n');
        ASSERT_EQ(told.size(), 3) << told.join(" | ").toStdString();
        EXPECT_EQ(told[0].toStdString(), "The session could not be saved.");
        const std::string_view e(error);
        const QString reason = QString::fromLocal8Bit(std::strerror(e == "EIO" ? EIO : e == "EACCES" ? EACCES : ENOTCONN));
        EXPECT_EQ(told[1].toStdString(),
                  (quiz + " cannot be reached now (" + reason +
                   (e == "EACCES" ? "). This account cannot write in that folder: ask whoever manages this computer to let "
                                    "it write there, then press Save again."
                                  : "): the disk or share it lies on does not answer. Plug the disk back in, or make the "
                                    "share reachable again, and press Save again.") +
                   " Quitting Pollix now loses what this window received from the teacher keypad, which only this window "
                   "holds until a save.")
                      .toStdString());
        EXPECT_EQ(told[2].toStdString(), "Saved successfully. 1");
    }
}

// Stop turns Save off, so with a session no file holds it asks as Exit does, never saved and after
// a failed save alike; Return presses no Stop (it starts a receiving alone), and once the teacher
// let the session go, Exit has nothing more to ask.
TEST_F(ReceiveSessionSave, StopAsksBeforeTurningSaveOffOnWhatNoFileHoldsAndReturnPressesNoStop)
{
    const std::unique_ptr<ReceiveReportController> opened = received();
    ASSERT_TRUE(opened);
    ReceiveReportController &window = *opened;
    DialogAnswers answers;
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(answers.alerts().isEmpty());
    EXPECT_TRUE(window.btnSave->isEnabled() && !window.bBtnStateStart());

    QTemporaryDir disk;
    const QString quiz = QDir::cleanPath(app()->strQuizXmlDataFilePath()), moved = disk.path() + "/Quiz";
    // Cancel and the question's Escape keep it receiving with Save on; after a failed save, Stop
    // Without Saving lets it go.
    const std::pair<int, const char *> stops[] = {
        {1, "to be saved with Save."}, {-1, "to be saved with Save."}, {0, "to be saved once the disk allows."}};
    for (const auto &[answer, keep] : stops) {
        if (answer == 0) {
            ASSERT_TRUE(QDir().mkpath(quiz) && QDir().rename(quiz, moved) && QFile::link(moved, quiz));
            QTest::mouseClick(window.btnSave, Qt::LeftButton);
            ASSERT_EQ(answers.alerts().last().text, "The session could not be saved.");
        }
        answers.answerAlert(answer);
        const qsizetype before = answers.alerts().size();
        QTest::mouseClick(window.btnStart, Qt::LeftButton);
        ASSERT_EQ(answers.alerts().size(), before + 1) << answer;
        EXPECT_EQ(answers.alerts().last().text, "The session received from the teacher keypad is not saved.");
        EXPECT_EQ(answers.alerts().last().buttons, (QStringList{"Stop Without Saving", "Cancel"}));
        EXPECT_TRUE(answers.alerts().last().informativeText.endsWith(keep)) << answer;
        EXPECT_EQ(window.btnSave->isEnabled(), answer != 0) << answer;
        EXPECT_EQ(window.bBtnStateStart(), answer == 0) << answer;
    }
    const qsizetype asked = answers.alerts().size();
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.bBtnStateStart()) << "Return starts receiving again";
    QTest::mouseClick(window.btnExit, Qt::LeftButton);
    EXPECT_EQ(answers.alerts().size(), asked);
    EXPECT_FALSE(window.isVisible());
}
