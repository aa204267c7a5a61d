/*
 * Drives the quiz run window with no receiver plugged in. The fixture opens the window for an
 * activity number, a device type and a question file, and each test then works it through buttons,
 * keys, simulated seconds and posted notifications. Each test checks labels, grid states, captured
 * frames or the hooks that stand in for the save and send-questions windows. SetUp captures every
 * frame the activity object would write, and login() copies the activity object's login steps so
 * that grid behaviour can be tested without keypad traffic.
 */
#include "RunWindowFixture.h"

#include "core/engine/Arvel_QuickGroup.h"
#include "core/engine/Corvel_RollCall.h"
#include "core/engine/RushInfoShow.h"
#include "ui/authoring/Questions.h"
#include "ui/authoring/SmallQuestions.h"
#include "core/keypad/DeviceController.h"
#include "core/store/TovConfigXmlDatabase.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/desktop/SoundPlayer.h"
#include "support/DialogAnswers.h"
#include "ui/run/RunSounds.h"

#include <QApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTimer>

#include <mutex>

namespace {

// The window with no receiver: the activity object's frames are captured.
class RunWindowTest : public RunWindowFixture
{
protected:
    // Runs the fixture's own setup first and only then installs the frame sink. From then on, each
    // outgoing frame is appended to m_sent and reported as written by returning true.
    void SetUp() override
    {
        RunWindowFixture::SetUp();
        // The lock guards m_sent in case the sink is called while a test is reading the list
        // through sent().
        QuizMode::setFrameSink([this](const QByteArray &f) {
            std::lock_guard lock(m_mutex);
            m_sent << f;
            return true;
        });
    }
    // Returns a copy taken under the lock. Callers can therefore compare sizes before and after an
    // action, as the closed-window test does, without holding the mutex.
    QList<QByteArray> sent()
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    // The tests check the window straight after calling this. They rely on observers having run by
    // the time postNotification returns.
    static void post(const char *name, const QVariantMap &info)
    {
        NotificationCenter::defaultCenter()->postNotification(QString::fromLatin1(name), info);
    }
    // i indexes the class list that makeClass filled, so it has to be below that list's size.
    StudentInClassPtr classStudent(int i) const { return QuizParticipantData::shareManager()->arrayClassStudents().at(i); }
    // Logs student i in as the activity object does: keypad number i + 1, then the notification.
    void login(int i)
    {
        auto *qpd = QuizParticipantData::shareManager();
        const StudentInClassPtr s = classStudent(i);
        s->setDeviceNo(i + 1);
        // The contains check keeps the login list free of duplicates. Calling loginAll twice
        // therefore still leaves one entry per student, although the notification is posted again
        // each time.
        if (!qpd->arrayLoginStudents().contains(s))
            qpd->setArrayLoginStudents(qpd->arrayLoginStudents() << s);
        post("QUIZSTATESTUDENTLOGIN", {{QStringLiteral("STUDENTINCLASS"), QVariant::fromValue(s)}});
    }
    // Logs in the whole class in order, so keypads 1 to n match class positions 0 to n-1.
    void loginAll()
    {
        for (int i = 0; i < QuizParticipantData::shareManager()->arrayClassStudents().size(); ++i)
            login(i);
    }

private:
    std::mutex m_mutex;
    QList<QByteArray> m_sent;
};

} // namespace

// Each page spec gives a type, an answer, a time and a stored action mode. The expectations show
// how they are read. On type 5 pages B becomes False, A becomes True and C has no correct answer.
// Stored modes 1 and 2 become action modes 3 (rush) and 4 (elimination).
TEST_F(RunWindowTest, QuestionsEnterTheRunWithTheirAnswersAndModes)
{
    const QString path = questionFile({{5, QStringLiteral("B"), 10},
                                       {5, QStringLiteral("A"), 10},
                                       {5, QStringLiteral("C"), 10},
                                       {0, QStringLiteral("D"), 20, 1},
                                       {0, QStringLiteral("A"), 20, 2},
                                       {0, QStringLiteral("A"), 20, 7}});
    // Activity 0 on device type 3. The question manager's indices start at 1, so answer(1) is the
    // first page.
    open(0, 3, path);
    auto *qq = QuizQuestions::shareManager();
    ASSERT_EQ(qq->count(), 6);
    EXPECT_EQ(qq->answer(1), QStringLiteral("False"));
    EXPECT_EQ(qq->answer(2), QStringLiteral("True"));
    EXPECT_EQ(qq->answer(3), QStringLiteral("nocorrect"));
    // A true-or-false page always reports two options.
    EXPECT_EQ(qq->optionNum(1), 2);
    // A saved page keeps no option count of its own: the run counts its option boxes.
    EXPECT_EQ(qq->optionNum(4), 4);
    EXPECT_EQ(qq->questionTitle(1), QStringLiteral("Question 1"));
    EXPECT_EQ(qq->actionMode(4), 3) << "rush";
    EXPECT_EQ(qq->actionMode(5), 4) << "elimination";
    EXPECT_EQ(qq->answer(6), QStringLiteral("nocorrect")) << "a vote page outside a vote";
    EXPECT_EQ(qq->nTestID(), 42);
    // The window is deleted before reopening, so the shared question manager is filled again by
    // the second open.
    delete window.data();

    // Activity 7 keeps the vote page's answer A, where activity 0 turned it into nocorrect.
    open(7, 3, path);
    EXPECT_EQ(QuizQuestions::shareManager()->answer(6), QStringLiteral("A"));
}

// Activity 1 on device type 3 keeps at most 60 pages, while activity 0 keeps all 75. The second
// open therefore proves that the cap belongs to the activity and not to the file.
TEST_F(RunWindowTest, PaperQuizOnDravelKeepsSixtyQuestions)
{
    QList<PageSpec> many;
    for (int i = 0; i < 75; ++i)
        many << PageSpec{};
    const QString path = questionFile(many);
    open(1, 3, path);
    EXPECT_EQ(QuizQuestions::shareManager()->count(), 60);
    EXPECT_FALSE(button("btnNext")->isEnabled());
    EXPECT_TRUE(button("btnSendQuestions")->isVisibleTo(window));
    EXPECT_EQ(label("txtMessage"), QStringLiteral("ID:42     Title:quiz"));
    // 600 is 60 kept pages at the default PageSpec time of 10 seconds each.
    EXPECT_EQ(timeShown(), 600) << "the sum of the question times";
    delete window.data();
    open(0, 3, path);
    EXPECT_EQ(QuizQuestions::shareManager()->count(), 75);
    EXPECT_FALSE(button("btnSendQuestions")->isVisibleTo(window));
}

// Every start or resume spends one tick before the field drops. Trace: 10 at start, 9 after two
// ticks, 5 after six ticks. After the resume the field shows 4 after two ticks and 1 after three
// more, and the question stops on the next tick.
TEST_F(RunWindowTest, CountDownPausesResumesAndStopsOneSecondPastOne)
{
    open(0, 3, questionFile({{0, QStringLiteral("B"), 10}, {0, QStringLiteral("A"), 10}}));
    button("btnStart")->click();
    ASSERT_TRUE(window->bStartFlag());
    EXPECT_EQ(timeShown(), 10);
    seconds(2);
    EXPECT_EQ(timeShown(), 9);
    seconds(4);
    EXPECT_EQ(timeShown(), 5);
    button("btnStart")->click(); // pause at 5
    EXPECT_EQ(button("btnStart")->property("imageName").toString(), QStringLiteral("start_normal.png"));
    seconds(5);
    EXPECT_EQ(timeShown(), 5);
    button("btnStart")->click(); // resume
    seconds(2);
    EXPECT_EQ(timeShown(), 4);
    seconds(3);
    EXPECT_EQ(timeShown(), 1);
    EXPECT_TRUE(window->bStartFlag());
    seconds(1);
    EXPECT_FALSE(window->bStartFlag());
    // Nine seconds elapsed, one for each drop from 10 down to 1.
    EXPECT_EQ(window->nTimeElapsed(), 9);
    // Stopped: the field shows the question's time again and the next question may be chosen.
    EXPECT_EQ(timeShown(), 10);
    EXPECT_TRUE(button("btnNext")->isEnabled());
    // Only page 1 has run, so it is the only entry in the already-tested list.
    EXPECT_EQ(QuizData::shareManager()->arrayAlreadyTestQuestionNo(), QList<int>{1});
}

// The up button from 898 lands on 900 and goes no further. The down step is five: from 6 the field
// drops to 1, but from 5 it would reach 0, so it stays at 5.
TEST_F(RunWindowTest, TimeButtonsStayBetweenOneAndNineHundred)
{
    open(0, 3, questionFile({{0, QStringLiteral("B"), 898}}));
    button("btnTimeUp")->click();
    EXPECT_EQ(timeShown(), 900);
    button("btnTimeUp")->click();
    EXPECT_EQ(timeShown(), 900);
    // The field is written directly because the time buttons act on whatever number it currently
    // shows.
    window->txtQuizTime->setText(QStringLiteral("6"));
    button("btnTimeDown")->click();
    EXPECT_EQ(timeShown(), 1);
    window->txtQuizTime->setText(QStringLiteral("5"));
    button("btnTimeDown")->click();
    EXPECT_EQ(timeShown(), 5);
}

TEST_F(RunWindowTest, QuestionsThatCannotRunAreRefused)
{
    // Records every alert raised while it lives. This test expects the count to stay at 1 after
    // the device type 3 run, so a question that starts raises no alert.
    DialogAnswers answers;
    // No correct answer: refused outside a vote, run in a vote.
    const QString noAnswer = questionFile({{5, QStringLiteral("C"), 10}}, QStringLiteral("tf.px"));
    open(0, 3, noAnswer);
    button("btnStart")->click();
    EXPECT_FALSE(window->bStartFlag());
    EXPECT_FALSE(button("btnStart")->isChecked());
    ASSERT_EQ(answers.alerts().size(), 1);
    EXPECT_EQ(answers.alerts().first().text, QStringLiteral("Warning"));
    delete window.data();
    // Activity 7 runs the same page that has no correct answer.
    open(7, 3, noAnswer);
    button("btnStart")->click();
    EXPECT_TRUE(window->bStartFlag());
    button("btnStop")->click();
    delete window.data();

    // Several answers: the three-byte keypads cannot give them, the large family can.
    const QString multi = questionFile({{1, QStringLiteral("AC"), 10}}, QStringLiteral("multi.px"));
    // Device type 1 refuses the multi-answer page and adds a second alert. Device type 3 starts it
    // with no further alert.
    open(0, 1, multi);
    button("btnStart")->click();
    EXPECT_FALSE(window->bStartFlag());
    EXPECT_EQ(answers.alerts().size(), 2);
    delete window.data();
    open(0, 3, multi);
    button("btnStart")->click();
    EXPECT_TRUE(window->bStartFlag());
    EXPECT_EQ(answers.alerts().size(), 2);
}

// An Arvel receiver reads three-byte commands and drops a part of one after a short silence: its
// null byte and the five-byte wake leave as one piece, so a busy machine cannot part them and put
// the receiver two bytes out of step with the run's first command.
TEST_F(RunWindowTest, AnArvelRunOpensWithItsNullByteAndTheWakeInOneWrite)
{
    open(0, 1, questionFile({{0, QStringLiteral("B"), 10}}));
    // Asserting first keeps first() from being called on an empty list.
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().first(), QByteArray::fromHex("00F400C00135"));
}

// The hook replaces the save dialog and copies what it is handed. The time list is dereferenced
// immediately so its values outlive the window.
TEST_F(RunWindowTest, SaveIsOfferedOnlyAfterAQuestionRanAndNeverWhileOneRuns)
{
    int offered = 0;
    QuizStateWindowController::SaveRequest request;
    QStringList quizTime;
    int records = 0;
    QuizStateWindowController::hooks().runSaveDialog = [&](QuizStateWindowController *, const auto &r) {
        ++offered;
        request = r;
        quizTime = *r.arrQuizTime;
        records = int(r.arrStuLoginContentTime->size());
    };
    makeClass(2, 1);
    const QString path = questionFile({{0, QStringLiteral("B"), 5}});
    open(0, 3, path);
    {
        DialogAnswers answers;
        EXPECT_TRUE(closeBoxLeaves());
        EXPECT_EQ(answers.alerts().size(), 1) << "the exit question";
    }
    EXPECT_EQ(offered, 0) << "nothing ran";

    open(0, 3, path);
    loginAll();
    // Logs the class in twice so the test can check that each student still has exactly one login
    // record (see records below).
    loginAll(); // a second login of the same students keeps one record each
    button("btnStart")->click();
    DialogAnswers answers; // the close box says why it does not close
    // close() returns false while the question runs, and the window stays open.
    EXPECT_FALSE(window->close()) << "a question is running";
    EXPECT_FALSE(window.isNull());
    seconds(2);
    button("btnStop")->click();
    EXPECT_TRUE(closeBoxLeaves());
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(request.strFileName, QStringLiteral("quiz.px"));
    EXPECT_EQ(request.curDeviceType, 3);
    EXPECT_EQ(request.curActivityMode, 0);
    // The third entry reads 1, which matches the single counted second in the two ticks before
    // Stop.
    ASSERT_EQ(quizTime.size(), 3);
    EXPECT_EQ(quizTime[2], QStringLiteral("1"));
    // Two class students each have one record, even though they logged in twice.
    EXPECT_EQ(records, 2);
}

// The teacher clicked on the page (it holds the keys) and presses Escape between questions: the
// page has no use for it, so it is the window's Exit all the same; arrow keys stay the page's.
TEST_F(RunWindowTest, EscapeOnThePageIsTheWindowsExit)
{
    makeClass(2, 1);
    open(0, 3, questionFile({{0, QStringLiteral("B"), 5}, {0, QStringLiteral("A"), 5}}));
    window->show();
    // Focus goes to the page so that Escape and Down reach it rather than the window.
    window->bigQuestions->setFocus();
    {
        DialogAnswers answers;
        // Index 1 picks the second button, Cancel, so the window survives the first Escape.
        answers.answerAlert(1); // "F2" Cancel
        QTest::keyClick(window->bigQuestions, Qt::Key_Escape);
        ASSERT_EQ(answers.alerts().size(), 1) << "Escape on the page did nothing";
        EXPECT_EQ(answers.alerts().first().informativeText, QStringLiteral("Are you sure to exit this Activity?"));
        // Down stays with the page, so the alert count stays at 1.
        QTest::keyClick(window->bigQuestions, Qt::Key_Down);
        EXPECT_EQ(answers.alerts().size(), 1);
    }
    EXPECT_FALSE(window.isNull());
    DialogAnswers answers; // OK: the run ends as Exit ends it
    QTest::keyClick(window->bigQuestions, Qt::Key_Escape);
    // Waits rather than checking at once, because the window goes away through the event loop
    // after OK.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, kEventWaitMs));
}

// The close box while a question runs: the window stays and says why. Nobody need answer at the
// computer: the notice goes by itself once the question stops (here its time runs out).
TEST_F(RunWindowTest, TheCloseBoxDuringAQuestionTellsToStopItFirst)
{
    makeClass(2, 1);
    open(0, 3, questionFile({{0, QStringLiteral("B"), 5}}));
    button("btnStart")->click();
    ASSERT_TRUE(window->bStartFlag());
    {
        DialogAnswers answers;
        EXPECT_FALSE(window->close());
        ASSERT_EQ(answers.alerts().size(), 1);
        EXPECT_EQ(answers.alerts().first().informativeText,
                  QStringLiteral("A question is running. Stop it before closing this window."));
        // The notice has a single button; nothing else it offers can keep the window open.
        EXPECT_EQ(answers.alerts().first().buttons.size(), 1);
    }
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(window->bStartFlag());

    // Posted with a zero delay so that it runs inside closeBoxNoticeGoesByItself's wait. Ten
    // seconds is more than enough for the 5-second question to time out.
    QTimer::singleShot(0, [] { seconds(10); });
    EXPECT_TRUE(closeBoxNoticeGoesByItself()) << "the notice stayed up after the question stopped";
    EXPECT_FALSE(window->bStartFlag());
    int offered = 0;
    // The hook is installed only now, so it counts the offer made by the final close and nothing
    // earlier.
    QuizStateWindowController::hooks().runSaveDialog = [&offered](QuizStateWindowController *, const auto &) { ++offered; };
    DialogAnswers answers;
    EXPECT_TRUE(closeBoxLeaves());
    EXPECT_EQ(offered, 1);
}

// Escape while something runs: the notice names it as the activity does, whatever the activity
// sets running with its Start (a question, the question set the keypads hold, a roll call).
TEST_F(RunWindowTest, EscapeWhileSomethingRunsNamesWhatRunsAsTheActivityDoes)
{
    // Activities 2 and 1 both start a question set, so they share a notice. Activity 8 starts a
    // roll call.
    const struct
    {
        int activity;
        const char *notice;
    } cases[] = {
        {0, "A question is running. Stop it before closing this window."},
        {2, "A question set is running. Stop it before closing this window."},
        {1, "A question set is running. Stop it before closing this window."},
        {8, "A roll call is running. Stop it before closing this window."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.activity);
        makeClass(2, 1);
        open(c.activity, 3, questionFile({{0, QStringLiteral("B"), 30}, {0, QStringLiteral("A"), 30}}));
        ASSERT_TRUE(window);
        window->show();
        button("btnStart")->click();
        ASSERT_TRUE(window->bStartFlag());
        {
            DialogAnswers answers; // OK
            // The window is activated and focused so that the Escape key is delivered to the
            // window itself.
            window->activateWindow();
            window->setFocus();
            QTest::keyClick(window, Qt::Key_Escape);
            ASSERT_EQ(answers.alerts().size(), 1) << "Escape did nothing";
            EXPECT_EQ(answers.alerts().first().informativeText, QString::fromLatin1(c.notice))
                << answers.alerts().first().informativeText.toStdString();
        }
        EXPECT_FALSE(window.isNull()) << "the run goes on";
        EXPECT_TRUE(window->bStartFlag());
        button("btnStop")->click();
        // Deleted before the next case opens a fresh window with a fresh class.
        delete window.data();
    }
}

TEST_F(RunWindowTest, RunEventsMarkTheGrid)
{
    makeClass(3, 1);
    open(0, 3, questionFile({{0, QStringLiteral("B"), 10}}));
    loginAll();
    ASSERT_EQ(grid()->count(), 3);
    EXPECT_EQ(label("txtLoginAndAnswered"), QStringLiteral("0 / 3"));
    // STUDENTDEVICE 2 is the second logged-in student, grid index 1.
    post("STUDENT_LOGOUT", {{QStringLiteral("STUDENTDEVICE"), 2}});
    EXPECT_EQ(grid()->students()[1].state(), StudentLoginView::StateExited);
    post("STUDENTHAVEQUESTION", {{QStringLiteral("COUNT"), 4}});
    EXPECT_EQ(label("txtHandRaise"), QStringLiteral("4"));

    // Quick grouping: "C" is group 3; a letter past "G" or no letter names no group.
    post("STUDENTQUICKGROUPING", {{QStringLiteral("DEVICENO"), 1}, {QStringLiteral("ANSWER"), QStringLiteral("C")},
                                  {QStringLiteral("SUM"), 1}});
    EXPECT_EQ(grid()->buttonColor(0), StudentLoginView::colorOfGroup(3));
    const QColor before = grid()->buttonColor(2);
    // Upper case past G, an empty answer and a lower-case letter all leave keypad 3's colour as it
    // was.
    for (const char *bad : {"H", "Z", "", "a"})
        post("STUDENTQUICKGROUPING", {{QStringLiteral("DEVICENO"), 3}, {QStringLiteral("ANSWER"), QString::fromLatin1(bad)},
                                      {QStringLiteral("SUM"), 2}});
    EXPECT_EQ(grid()->buttonColor(2), before);
    EXPECT_EQ(label("txtLoginAndAnswered"), QStringLiteral("2 / 3"));
}

TEST_F(RunWindowTest, RushWinnerStartsTheCountDownAndTheAnswerStopsIt)
{
    makeClass(2, 1);
    // Activity 3 runs in rush mode.
    open(3, 3, questionFile({{0, QStringLiteral("B"), 10, 1}}));
    loginAll();
    button("btnStart")->click();
    ASSERT_TRUE(window->bStartFlag());
    // Start stays disabled and the field holds at 10 until a rush press arrives.
    EXPECT_FALSE(button("btnStart")->isEnabled()) << "no count-down before someone wins";
    seconds(3);
    EXPECT_EQ(timeShown(), 10);
    // TYPE 0 is the rush press that names the winner. TYPE 1 below carries the winner's answer and
    // ends the question.
    post("RUSHMODE_STUDENTRUSH", {{QStringLiteral("DEVICENO"), 2}, {QStringLiteral("TYPE"), 0}, {QStringLiteral("ANS"), QString()}});
    EXPECT_EQ(grid()->students()[1].state(), StudentLoginView::StateRushed);
    EXPECT_TRUE(button("btnStart")->isEnabled());
    seconds(2);
    // Same one-tick delay as any start: two ticks drop the field by one.
    EXPECT_EQ(timeShown(), 9);
    post("RUSHMODE_STUDENTRUSH", {{QStringLiteral("DEVICENO"), 2}, {QStringLiteral("TYPE"), 1}, {QStringLiteral("ANS"), QStringLiteral("B")}});
    EXPECT_FALSE(window->bStartFlag());
    EXPECT_EQ(grid()->students()[1].state(), StudentLoginView::StateAnswered);
    EXPECT_EQ(label("txtLoginAndAnswered"), QStringLiteral("1 / 2"));
}

TEST_F(RunWindowTest, EliminationIgnoresLoginsOnceStarted)
{
    makeClass(3, 1);
    // Activity 4 runs in elimination mode.
    open(4, 3, questionFile({{0, QStringLiteral("B"), 10}, {0, QStringLiteral("A"), 10}}));
    login(0);
    button("btnStart")->click();
    // A login after Start is ignored, so the grid keeps only the student who logged in first.
    login(1);
    EXPECT_EQ(grid()->count(), 1);
    // TYPE 1 marks keypad 1's student as wrongly answered.
    post("ELIMINATIONMODE_STUDENTELIMINATION", {{QStringLiteral("DEVICENO"), 1}, {QStringLiteral("TYPE"), 1}});
    EXPECT_EQ(grid()->students()[0].state(), StudentLoginView::StateEliminateWrong);
    button("btnStop")->click();
    EXPECT_FALSE(button("btnStart")->isEnabled()) << "an elimination question runs once";
}

TEST_F(RunWindowTest, StartAndStopCuesAreCutAfterThreeSeconds)
{
    auto *config = TovConfigXmlDatabase::sharedConfigUI();
    for (const QString &name : {QStringLiteral("Start Answer"), QStringLiteral("Stop Answer")}) {
        auto music = config->musicByName(name);
        ASSERT_TRUE(music);
        // State 1 switches the cue on. It is saved so the window reads it when it opens.
        music->setState(1);
        ASSERT_TRUE(config->updateMusic(*music));
    }
    open(0, 3, questionFile({{0, QStringLiteral("B"), 30}}));
    button("btnStart")->click();
    // Play type 2 is the start cue and 3, below, is the stop cue.
    EXPECT_EQ(window->nPlaySoundtype(), 2);
    EXPECT_TRUE(window->bCloseTimerisValid());
    seconds(2);
    // The close timer is still running after two seconds and stops at three, which cuts the cue.
    EXPECT_TRUE(window->bCloseTimerisValid());
    seconds(1);
    EXPECT_FALSE(window->bCloseTimerisValid());
    button("btnStop")->click();
    EXPECT_EQ(window->nPlaySoundtype(), 3);
}

namespace {
// The handler is a free function, so the lines it keeps go into this namespace-level list.
QStringList s_logLines;
void keepLogLine(QtMsgType, const QMessageLogContext &, const QString &line)
{
    s_logLines << line;
}

// The program's log lines while it lives.
struct LogLines
{
    // Clears earlier lines and turns on info messages of the program's category, whose accessor
    // returns a const reference and so needs the const_cast. It keeps the handler it replaces.
    LogLines()
    {
        s_logLines.clear();
        const_cast<QLoggingCategory &>(lcPollix()).setEnabled(QtInfoMsg, true);
        previous = qInstallMessageHandler(keepLogLine);
    }
    // Puts the earlier handler back and turns info messages off again.
    ~LogLines()
    {
        qInstallMessageHandler(previous);
        const_cast<QLoggingCategory &>(lcPollix()).setEnabled(QtInfoMsg, false);
    }
    // Matches line prefixes, so a test can name the start of a message whose ending depends on the
    // media backend.
    static bool has(const QString &start)
    {
        return std::any_of(s_logLines.cbegin(), s_logLines.cend(), [&](const QString &l) { return l.startsWith(start); });
    }
    QtMessageHandler previous;
};
} // namespace

// A teacher's MP3 cue reaches the system's media player, which reads it and is asked to play it
// (with or without a sound card); a sound switched on that cannot be played is named in the log.
TEST_F(RunWindowTest, AnMp3CuePlaysAndASoundThatCannotBePlayedIsNamedInTheLog)
{
    ASSERT_TRUE(QFile::copy(testDataPath("run/mp3-sound/Bell.mp3"), home() + "Bell.mp3"));
    QFile fake(home() + "Buzz.mp3");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    // Buzz.mp3 starts like an MP3 tag but holds only filler bytes, while gone.wav is never
    // created. The test expects both to be named in the log, each in a different way.
    fake.write(QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(2000, 'x'));
    fake.close();
    auto *config = TovConfigXmlDatabase::sharedConfigUI();
    const QList<std::pair<QString, QString>> chosen{
        {"Enter Activity", home() + "gone.wav"}, {"Start Answer", home() + "Bell.mp3"}, {"Stop Answer", home() + "Buzz.mp3"}};
    for (const auto &[name, path] : chosen) {
        auto music = config->musicByName(name);
        ASSERT_TRUE(music);
        music->setPath(path);
        music->setState(1);
        ASSERT_TRUE(config->updateMusic(*music));
    }
    LogLines log;

    open(0, 3, questionFile({{0, QStringLiteral("B"), 30}}));
    // Gets the player behind the Start cue from the window's RunSounds child.
    SoundPlayer *bell = window->findChild<RunSounds *>()->sound(RunSounds::Start);
    ASSERT_NE(bell->mediaPlayer(), nullptr);
    EXPECT_EQ(bell->mediaPlayer()->source(), QUrl::fromLocalFile(home() + "Bell.mp3"));
    EXPECT_TRUE(waitFor([&] { return bell->isLoaded(); })) << bell->error().toStdString();
    // The spy is set up before Start so the change to PlayingState is not missed.
    QSignalSpy states(bell->mediaPlayer(), &QMediaPlayer::playbackStateChanged);
    button("btnStart")->click();
    EXPECT_EQ(window->nPlaySoundtype(), 2);
    EXPECT_TRUE(waitFor([&] {
        return std::any_of(states.cbegin(), states.cend(), [](const QList<QVariant> &args) {
            return args.value(0).value<QMediaPlayer::PlaybackState>() == QMediaPlayer::PlayingState;
        });
    })) << "the MP3 was started";
    // The Buzz failure is waited for because it may arrive after open returns. The missing file's
    // line is checked at once.
    EXPECT_TRUE(waitFor([&] { return log.has("The sound \"Stop Answer\" (" + home() + "Buzz.mp3) cannot be played: "); }));
    EXPECT_TRUE(log.has("The sound \"Enter Activity\" (" + home() + "gone.wav) cannot be played: No such file"))
        << s_logLines.join("\n").toStdString();
    // Bell.mp3 is a real file, so no line names the Start Answer sound.
    EXPECT_FALSE(log.has("The sound \"Start Answer\"")) << s_logLines.join("\n").toStdString();
    button("btnStop")->click();
}

TEST_F(RunWindowTest, GridPagesOnlyPastFortyFiveStudents)
{
    makeClass(46, 1);
    open(0, 3, questionFile({{0, QStringLiteral("B"), 30}}));
    // Forty-five logins fill the grid without paging, so the offset holds across two seconds.
    for (int i = 0; i < 45; ++i)
        login(i);
    button("btnStart")->click();
    const int height = window->nMoveHeight();
    seconds(2);
    EXPECT_EQ(window->nMoveHeight(), height) << "45 students: no paging";
    // The forty-sixth login resets the offset to 0. After one second it moves to 660, and after
    // one more second it pages back to 0.
    login(45);
    EXPECT_EQ(window->nMoveHeight(), 0) << "((45 - 43) / 3) * 44";
    seconds(1);
    EXPECT_EQ(window->nMoveHeight(), 660);
    seconds(1);
    EXPECT_EQ(window->nMoveHeight(), 0) << "past the limit it pages back";
}

TEST_F(RunWindowTest, TheAnsweredFieldKeepsItsPlaceAsTheCountsGrow)
{
    makeClass(120, 1);
    open(0, 3, questionFile({{0, QStringLiteral("B"), 30}}));
    window->resize(1280, 900);
    auto *answered = window->findChild<QLabel *>(QStringLiteral("txtLoginAndAnswered"));
    auto *next = window->findChild<QLabel *>(QStringLiteral("txtHandRaiseTitle"));
    // The geometry is recorded after one login and after 120. It has to be the same both times,
    // and the widest count, 999 / 999, has to fit in the field.
    login(0);
    QApplication::processEvents();
    const QRect field = answered->geometry();
    const QRect beside = next->geometry();
    for (int i = 1; i < 120; ++i)
        login(i);
    QApplication::processEvents();
    EXPECT_EQ(label("txtLoginAndAnswered"), QStringLiteral("0 / 120"));
    EXPECT_EQ(answered->geometry(), field);
    EXPECT_EQ(next->geometry(), beside) << "the field beside it stays put";
    // The widest counts a class can reach still fit.
    EXPECT_GE(answered->width(), answered->fontMetrics().horizontalAdvance(QStringLiteral("999 / 999")));
}

TEST_F(RunWindowTest, RushWinnerBoxShowsTheWinnerAndTheWindowStepsBelowItMeanwhile)
{
    // The opener is installed first, so the window can drop its status level while the box is up.
    ActivityWindowOpener::install();
    open(3, 3, questionFile({{0, QStringLiteral("B"), 10, 1}}));
    EXPECT_TRUE(window->isStatusLevel());
    std::unique_ptr<RushInfoShow> box = RushInfoShow::create();
    ASSERT_TRUE(box);
    box->setStrStudentID(QStringLiteral("S007"));
    box->setStrStudentName(QStringLiteral("Ann Lee"));
    box->showWindow();
    auto *widget = dynamic_cast<QWidget *>(box.get());
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->objectName(), QStringLiteral("RushInfoShow"));
    EXPECT_EQ(widget->findChild<QLabel *>(QStringLiteral("textfieldStudentID"))->text(), QStringLiteral("S007"));
    EXPECT_EQ(widget->findChild<QLabel *>(QStringLiteral("textfieldStudentName"))->text(), QStringLiteral("Ann Lee"));
    // The window steps down while the box shows and returns to status level when the box closes.
    EXPECT_FALSE(window->isStatusLevel());
    box->closeWindow();
    EXPECT_TRUE(window->isStatusLevel());
    box.reset();
    // Clears the box factory set during this test.
    RushInfoShow::setFactory({});
}

TEST_F(RunWindowTest, TeacherKeysOfTheLargeFamily)
{
    auto *ctrl = DeviceController::ShareDeviceController();
    // Sets the device type and the parser family (0 for types up to 1, 1 for all others) and feeds
    // the bytes. It then waits until the delivered count grows and the queue is empty, and
    // processes events so the window's handling has run.
    const auto offer = [&](int deviceType, const QByteArray &frame) {
        ctrl->setCurDeviceType(deviceType);
        ctrl->parser().setFamily(deviceType <= 1 ? 0 : 1);
        const quint64 before = ctrl->framesDelivered();
        ctrl->receiveBytes(frame);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ctrl->framesDelivered() > before && ctrl->queuedFrameCount() == 0; }, kEventWaitMs));
        QCoreApplication::processEvents();
    };
    int sendWindows = 0;
    auto &h = QuizStateWindowController::hooks();
    // Stands in for the send-questions window. Clearing the comm receiver copies the child taking
    // frames while it is up.
    h.runSendQuestions = [&](QuizStateWindowController *w, bool ask) {
        EXPECT_FALSE(ask);
        EXPECT_FALSE(w->isStatusLevel()) << "the window steps below its child";
        app()->setObjectToReceiveCommData(nullptr); // the child takes the frames while it runs
        ++sendWindows;
    };
    const QString path = questionFile({{0, QStringLiteral("B"), 10}});

    // Dravel paper quiz: F1 of the teacher keypad sends the questions.
    open(1, 3, path);
    offer(3, QByteArray::fromHex("F401EF819B"));
    EXPECT_EQ(sendWindows, 1);
    // Once the hook returns, the window takes the frames back and returns to status level.
    EXPECT_EQ(app()->objectToReceiveCommData(), window.data()) << "the role comes back afterwards";
    EXPECT_TRUE(window->isStatusLevel());
    // Stop while nothing runs, and a student's short frame: nothing happens.
    offer(3, QByteArray::fromHex("F401EF8B91"));
    offer(3, QByteArray::fromHex("F405008A7B"));
    EXPECT_FALSE(window->bStartFlag());
    delete window.data();

    // Corvel: the same key sends nothing.
    open(1, 2, path);
    offer(2, QByteArray::fromHex("F401EF819B"));
    EXPECT_EQ(sendWindows, 1);
}

TEST_F(RunWindowTest, TheRunningQuestionCannotBeSwappedFromTheThumbnails)
{
    open(0, 3, questionFile({{0, QStringLiteral("B"), 10}, {0, QStringLiteral("C"), 20}}));
    // The centre of the second thumbnail, taken before Start.
    const QPoint second = window->smallQuestions->thumbnailRect(2).center();
    button("btnStart")->click();
    ASSERT_TRUE(window->bStartFlag());
    // A thumbnail click during the run leaves question 1 and its time of 10 in place.
    QTest::mouseClick(window->smallQuestions, Qt::LeftButton, {}, second);
    EXPECT_EQ(window->nCurrentQuestionNo(), 1);
    EXPECT_EQ(timeShown(), 10);
    button("btnStop")->click();
    EXPECT_EQ(window->arryAlreadTestQuetionNum(), QList<int>{1}) << "the stop belongs to the question that ran";
    QTest::mouseClick(window->smallQuestions, Qt::LeftButton, {}, second);
    EXPECT_EQ(window->nCurrentQuestionNo(), 2);
    EXPECT_EQ(label("txtPageAndTotalPage"), QStringLiteral("2/2"));
}

TEST_F(RunWindowTest, ReadAloudTextFollowsTheQuestionType)
{
    // The fifth spec field sets the option count: three options for page 1 and one for page 4.
    open(0, 3, questionFile({{0, QStringLiteral("B"), 10, 0, 3}, {5, QStringLiteral("A")}, {2, QStringLiteral("x")},
                             {0, QStringLiteral("A"), 10, 0, 1}}));
    auto *qq = QuizQuestions::shareManager();
    QList<QuizQuestionsElement> list = qq->arrayQuestions();
    ASSERT_EQ(list.size(), 4);
    const QStringList words{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
    for (QuizQuestionsElement &e : list)
        for (int k = 0; k < words.size(); ++k)
            e.setStrOption(k, words[k]);
    // Page 4 loses its title, so its text is a single blank.
    list[3].setStrTitle(QString());
    qq->setArrayQuestions(list);

    EXPECT_EQ(window->setMessageToPlayMusic(),
              QStringLiteral("Question 1\n OptionA: red \n\n OptionB: green \n\n OptionC: blue \n"));
    button("btnNext")->click();
    EXPECT_EQ(window->setMessageToPlayMusic(), QStringLiteral("Question 2\n OptionA: red \n\n OptionB: green \n"))
        << "true or false: options A and B";
    button("btnNext")->click();
    EXPECT_EQ(window->setMessageToPlayMusic(), QStringLiteral("Question 3")) << "cloze: the title alone";
    button("btnNext")->click();
    EXPECT_EQ(window->setMessageToPlayMusic(), QStringLiteral(" ")) << "one option and no title: one blank";
}

TEST_F(RunWindowTest, OnlyRollCallGroupingAndHandRaiseRunWithoutARadioReceiver)
{
    const QString path = questionFile({{0, QStringLiteral("B"), 10}});
    // Device type 0 opens activity 0 with no mode object.
    open(0, 0, path);
    EXPECT_EQ(window->modeObject(), nullptr) << "infrared keypads take no normal quiz";
    delete window.data();
    open(8, 0, QString());
    EXPECT_NE(dynamic_cast<Corvel_RollCall *>(window->modeObject()), nullptr);
    delete window.data();
    // Activity 13 with device type -1 still gets its mode object.
    open(13, -1, QString());
    EXPECT_NE(dynamic_cast<Arvel_QuickGroup *>(window->modeObject()), nullptr);
    delete window.data();
    open(8, 3, QString());
    EXPECT_NE(dynamic_cast<Corvel_RollCall *>(window->modeObject()), nullptr) << "attendance on a Dravel receiver";
}

TEST_F(RunWindowTest, MultipleModeRestoresEveryoneAfterAnEliminationQuestion)
{
    makeClass(3, 1);
    // Stored action modes: 2 elimination, 0 normal, 1 rush.
    open(5, 3, questionFile({{0, QStringLiteral("B"), 10, 2}, {0, QStringLiteral("A"), 10, 0}, {0, QStringLiteral("C"), 15, 1}}));
    EXPECT_EQ(label("txtMultipleModeString"), QStringLiteral("Multiple Mode: Elimination"));
    loginAll();
    button("btnStart")->click();
    post("ELIMINATIONMODE_STUDENTELIMINATION", {{QStringLiteral("DEVICENO"), 2}, {QStringLiteral("TYPE"), 1}});
    EXPECT_EQ(grid()->students()[1].state(), StudentLoginView::StateEliminateWrong);
    button("btnStop")->click();
    // An elimination question that has run cannot be started again.
    EXPECT_FALSE(button("btnStart")->isEnabled()) << "a run elimination question";

    button("btnNext")->click();
    EXPECT_EQ(label("txtMultipleModeString"), QStringLiteral("Multiple Mode: Normal Quiz"));
    EXPECT_TRUE(button("btnStart")->isEnabled());
    // Moving on from the elimination page puts every student back to the normal state.
    for (const StudentInfo &s : grid()->students())
        EXPECT_EQ(s.state(), StudentLoginView::StateNormal) << "everyone takes part again";

    // A rush question shows its rush time and waits for a winner before counting down.
    button("btnNext")->click();
    EXPECT_EQ(label("txtMultipleModeString"), QStringLiteral("Multiple Mode: Rush Quiz"));
    // The field shows the rush page's 15 seconds and holds there until a winner arrives.
    EXPECT_EQ(timeShown(), 15);
    button("btnStart")->click();
    EXPECT_FALSE(button("btnStart")->isEnabled());
    seconds(3);
    EXPECT_EQ(timeShown(), 15);

    // Back to the elimination question: it cannot run again.
    button("btnStop")->click();
    button("btnPrevious")->click();
    button("btnPrevious")->click();
    EXPECT_EQ(label("txtMultipleModeString"), QStringLiteral("Multiple Mode: Elimination"));
    EXPECT_FALSE(button("btnStart")->isEnabled());
    EXPECT_EQ(label("txtDone"), QStringLiteral("Done"));
}

TEST_F(RunWindowTest, HomeworkKeepsReceivingAfterAPause)
{
    // Activity 2 is homework: the time field shows words instead of a count-down.
    open(2, 3, questionFile({{0, QStringLiteral("B"), 10}, {0, QStringLiteral("A"), 10}}));
    EXPECT_EQ(label("txtQuizTime"), QStringLiteral("Assigning"));
    button("btnStart")->click();
    EXPECT_EQ(label("txtQuizTime"), QStringLiteral("Receiving..."));
    button("btnStart")->click(); // pause
    button("btnStart")->click(); // resume
    seconds(5);
    // No count-down ends homework, so five seconds later it is still receiving.
    EXPECT_TRUE(window->bStartFlag()) << "the keypads are still handing in";
    EXPECT_EQ(label("txtQuizTime"), QStringLiteral("Receiving..."));
    button("btnStop")->click();
    EXPECT_EQ(label("txtQuizTime"), QStringLiteral("Assigning"));
    // After Stop, Report is enabled and Result is not.
    EXPECT_TRUE(button("btnReport")->isEnabled());
    EXPECT_FALSE(button("btnResult")->isEnabled());
}

// A run window that has closed lingers until the event loop deletes it. Meanwhile it hears no
// notification: a receiver plugged in, a late login or the next run's events change nothing of
// it, and it sends the keypads nothing more.
TEST_F(RunWindowTest, AClosedRunWindowHearsNothingWhileItWaitsToBeDeleted)
{
    makeClass(3, 1);
    open(0, 3, questionFile({{0, QStringLiteral("B"), 10}}));
    login(0);
    login(1);
    ASSERT_EQ(grid()->count(), 2);
    // Answers the exit question with OK.
    DialogAnswers answers;
    button("btnExit")->click();
    // Gives the event loop up to 100 passes to hide the window without letting it run deferred
    // deletes.
    for (int pass = 0; pass < 100 && window && window->isVisible(); ++pass)
        QCoreApplication::processEvents();
    ASSERT_TRUE(window) << "deleted at once: nothing left to check";
    ASSERT_FALSE(window->isVisible());
    EXPECT_EQ(app()->objectToReceiveCommData(), nullptr) << "the opener listens again";
    // The frame count is recorded here so the notifications below can be shown to send nothing.
    const qsizetype before = sent().size();
    post("DeviceChanged", {});
    login(2);
    post("STUDENTANSWERMESSAGE", {{QStringLiteral("DEVICENO"), 1}, {QStringLiteral("ANSNUM"), QStringLiteral("B")}});
    EXPECT_EQ(grid()->count(), 2);
    EXPECT_EQ(sent().size(), before);
    // Running only the deferred deletes finally removes the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(RunWindowTest, AQuestionAskedAgainSaysNothingDoneWhileItRuns)
{
    makeClass(2, 1);
    open(0, 3, questionFile({{0, QStringLiteral("B"), 10}}));
    loginAll();
    QTest::mouseClick(button("btnStart"), Qt::LeftButton);
    ASSERT_TRUE(window->bStartFlag());
    QTest::mouseClick(button("btnStop"), Qt::LeftButton);
    // With every logged-in student's question finished, the label reads All Done.
    EXPECT_EQ(label("txtDone"), QStringLiteral("All Done"));

    QTest::mouseClick(button("btnStart"), Qt::LeftButton);
    ASSERT_TRUE(window->bStartFlag());
    // Starting the question again clears the label while it runs, and Stop sets it back.
    EXPECT_EQ(label("txtDone"), QString()) << "the question asked again runs";
    QTest::mouseClick(button("btnStop"), Qt::LeftButton);
    EXPECT_EQ(label("txtDone"), QStringLiteral("All Done"));
}
