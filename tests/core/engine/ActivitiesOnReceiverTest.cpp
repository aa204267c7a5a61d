/*
 * Drives each activity other than the normal quiz through the real serial path against a simulated
 * receiver, with one parameterised fixture per scenario. A test calls startRun to plug in the
 * model, seat the class and route received frames into the QuizMode made by the factory. It then
 * calls logInEveryone and begin to open a question the way that model's window does, and end to
 * close it. Results are read back from QuizData, the recorded notifications and the frames the
 * program sent. Pair ties a model to the device type the app must report and an activity index,
 * and pairName turns those indices into test names.
 */
#include "EngineFixture.h"

#include "core/engine/AnswerUploadMode.h"
#include "core/engine/QuizModeFactory.h"
#include "core/keypad/DeviceController.h"
#include "platform/base/NotificationNames.h"
#include "support/ReceiverTest.h"
#include "support/RecordingListener.h"

#include "SimActivity.h"
#include "SimAutoPilot.h"
#include "SimRunPlay.h"

using namespace keypadsim;

// Every activity besides the normal quiz on every model that offers it, through the real serial
// code against the simulated receiver: first scripted keypads for the rush and the elimination,
// then a class that plays along by itself in each activity, as `./dev run` shows it.
namespace {
// Keypad ids run 1 to 6; the expected teacher screens ("of 6") and counts such as kKeypads + 2
// rest on this number.
constexpr int kKeypads = 6;

// One parameter set: the model to plug in, the device type the app must then report, and the
// activity index given to QuizModeFactory. Both integers also index pairName's tables.
struct Pair
{
    Model model;
    int deviceType;
    int activity;
};

// Builds names such as RushOnCorvel from the two indices. For example, Pair{Model::Dravel, 3, 2}
// gives activities[2] + "On" + models[3], which is HomeworkOnDravel. Both indices must stay inside
// the tables, so a new activity or device type needs an entry here.
std::string pairName(const ::testing::TestParamInfo<Pair> &info)
{
    static const char *models[] = {"Envel", "Arvel", "Corvel", "Dravel", "Brevel"};
    static const char *activities[] = {"Normal",   "Paper",   "Homework", "Rush",         "Elimination",
                                       "Multiple", "Survey",  "Vote",     "RollCall",     "FreeNormal",
                                       "FreeRush", "FreeElim", "FreeVote", "QuickGrouping", "HandRaise"};
    return std::string(activities[info.param.activity]) + "On" + models[info.param.deviceType];
}

class ActivityOnReceiver : public ReceiverTest, public ::testing::WithParamInterface<Pair>
{
protected:
    // The listener's frame callback calls into mode, so the listener goes before the mode. The
    // autopilot was built on *sim, so it goes first of all. Only then does ReceiverTest::TearDown
    // run.
    void TearDown() override
    {
        pilot.reset();
        listener.reset();
        mode.reset();
        ReceiverTest::TearDown();
    }

    // Device types 2 to 4 (Corvel, Dravel, Brevel) take the large-family paths: PC state 2 at the
    // end, the rush winner frames and the teacher screens.
    bool largeFamily() const { return GetParam().deviceType >= 2; }
    // Only Corvel and Dravel keypads log in; on the other models a keypad's device number is
    // simply its id (see deviceOf).
    bool keypadsLogIn() const { return GetParam().deviceType == 2 || GetParam().deviceType == 3; }

    // Plugs in the receiver, fills the class and makes the activity object the frame listener.
    void startRun(const QList<QuizQuestionsElement> &questions)
    {
        const Pair p = GetParam();
        sim = plugIn(p.model);
        // A fatal assertion in a void helper only returns from the helper, which is why every
        // caller wraps it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(sim);
        // Confirms that plugging in this model made the app choose the device type the parameter
        // names, so the switches below pick the right paths.
        ASSERT_EQ(app()->currentDeviceType(), p.deviceType);
        sim->addKeypads(1, kKeypads);
        keypads = std::make_unique<SimActivity>(*sim);
        fillClass(kKeypads, !keypadsLogIn());
        for (const QuizQuestionsElement &q : questions)
            QuizQuestions::shareManager()->addQuestion(q);
        mode = QuizModeFactory::create(p.activity, p.deviceType);
        ASSERT_TRUE(mode);
        listener = std::make_unique<RecordingListener>();
        // setFrameToHandle comes first so the handler called next works on this frame. Type-1
        // frames go to the Corvel/Dravel handler, and every other type goes to the Arvel handler.
        listener->onFrame = [this](const DataOfFrame &f) {
            mode->setFrameToHandle(f);
            if (f.type() == 1)
                mode->handleDataReceiveCorvel_Dravel();
            else
                mode->handleStudentCommandArvel();
        };
        app()->setObjectToReceiveCommData(listener.get());
        // An empty name subscribes to every notification, so posted() can filter notes by name
        // afterwards.
        NotificationCenter::defaultCenter()->addObserver(listener.get(), QString(),
                                                         [this](const Notification &n) { notes << n; });
    }

    // Corvel and Dravel keypads log in as students of the same number when the class is announced.
    void logInEveryone(bool keypadsAnswerTheWake = true)
    {
        if (!keypadsLogIn())
            return;
        // Wake mode 0 announces the class. The keypads send one wake frame and, after the
        // receiver's reply, reach run state 2 before all six log in.
        mode->setWakeUpMode(0);
        mode->sendWakeFrame();
        // When the autopilot plays, it answers the wake itself, so the scripted reply is skipped;
        // in either case the login count must reach kKeypads.
        if (keypadsAnswerTheWake) {
            ASSERT_TRUE(waitFor([&] { return keypads->wakeFrames() == 1; }));
            sim->wakeUpReply(1);
            ASSERT_TRUE(waitFor([&] { return keypads->runState() == 2; }));
            keypads->loginAll(1, kKeypads);
        }
        ASSERT_TRUE(waitFor([&] { return QuizParticipantData::shareManager()->getSumOfLoginStudents() == kKeypads; }));
    }

    // Question q starts as the activity window starts it on this model.
    void begin(int q, bool keypadsAnswerTheWake = true)
    {
        // Only what the receiver takes from here on starts the question: the stop of the question
        // before may still be on its way to it.
        const qsizetype before = programFrames(sim).size();
        mode->modeStart(q);
        mode->setQuizStateScreenTimer(0);
        // Arvel opens receiving, Brevel is woken in mode 1 and needs the receiver's reply twice,
        // and Corvel and Dravel are sent PC state 3.
        switch (GetParam().deviceType) {
        case 1:
            mode->openReceiveArvel();
            break;
        case 4: {
            // Counting from the wake frames already seen means the login's wakes do not satisfy
            // the waits below.
            const int wakes = keypads->wakeFrames();
            mode->setWakeUpMode(1);
            mode->sendWakeFrame();
            if (!keypadsAnswerTheWake)
                break;
            for (int round = 1; round <= 2; ++round) {
                ASSERT_TRUE(waitFor([&] { return keypads->wakeFrames() >= wakes + round; }));
                sim->wakeUpReply(1);
            }
            break;
        }
        default:
            mode->sendPCState(3);
            break;
        }
        // The question counts as started once the frames sent since 'before' show a running
        // question for this model and the mode has nothing left to send.
        ASSERT_TRUE(waitFor([&] { return SimRunPlay::running(programFrames(sim).mid(before), sim->model()).has_value(); }));
        ASSERT_TRUE(waitFor([&] { return !mode->hasPendingSends(); }));
    }

    void end()
    {
        mode->modeStop();
        // Large-family models are sent PC state 2 after the stop; Arvel has its receiving closed
        // instead.
        if (largeFamily())
            mode->sendPCState(2);
        else
            mode->closeReceiveArvel();
    }

    // The device number of simulated keypad id.
    int deviceOf(int id) const { return keypadsLogIn() ? sim->keypad(id).deviceNo : id; }
    // In these tests "__" marks a keypad that lost the right to answer, and an empty string means
    // nothing was stored.
    static QString answerOf(int q, int d) { return QuizData::shareManager()->getStudentAnswer(q, d); }
    QList<Notification> posted(const QString &name) const
    {
        QList<Notification> out;
        for (const Notification &n : notes)
            if (n.name == name)
                out << n;
        return out;
    }
    // Teacher replies that decode to no screen are skipped, so the list holds only shown screens,
    // oldest first.
    QStringList teacherScreens() const
    {
        QStringList out;
        for (const QByteArray &f : keypads->teacherReplies())
            if (!SimRunPlay::teacherScreen(f).isEmpty())
                out << SimRunPlay::teacherScreen(f);
        return out;
    }

    // The class plays along by itself, quickly, every keypad taking part.
    void selfPlayingClass(SimRunPlay::Kind smallFamilyActivity)
    {
        // Each keypad's answers are given as C, the right answer of the questions these tests
        // make, so a rush winner answers right.
        SimAutoPilot::Options options = SimAutoPilot::Options::brisk(kKeypads, {QStringLiteral("C"), QStringLiteral("C")});
        // Set from the test's activity so the autopilot plays the same activity as the program.
        options.smallFamilyActivity = smallFamilyActivity;
        pilot = std::make_unique<SimAutoPilot>(*sim, options);
        pilot->start();
    }

    // A raw pointer from plugIn; TearDown never deletes it.
    SimReceiver *sim = nullptr;
    std::unique_ptr<SimActivity> keypads;
    std::unique_ptr<QuizMode> mode;
    std::unique_ptr<RecordingListener> listener;
    std::unique_ptr<SimAutoPilot> pilot;
    // Every notification since startRun, in the order it was posted.
    QList<Notification> notes;
};

// These empty subclasses exist only so that each scenario gets its own suite name and
// instantiation list.
class RushOnReceiver : public ActivityOnReceiver {};
class EliminationOnReceiver : public ActivityOnReceiver {};
class SelfPlayingClass : public ActivityOnReceiver {};
class UploadOnReceiver : public ActivityOnReceiver {};
class TrueOrFalseOnReceiver : public ActivityOnReceiver {};

} // namespace

TEST_P(RushOnReceiver, TheFirstBuzzWinsAndOnlyTheWinnerAnswers)
{
    ASSERT_NO_FATAL_FAILURE(startRun({question(0, 4, QStringLiteral("B"))}));
    ASSERT_NO_FATAL_FAILURE(logInEveryone());
    ASSERT_NO_FATAL_FAILURE(begin(1));
    // Frames from here on are the ones the program sends in response to the buzz.
    const int framesBefore = int(sim->framesFromProgram().size());
    // Keypad 2's rush is posted before keypad 3 buzzes and answers, so keypad 2 is the winner and
    // keypad 3's answer must be ignored.
    sim->buzz(2);
    ASSERT_TRUE(waitFor([&] { return !posted(Notify::StudentRush).isEmpty(); }));
    sim->buzz(3);
    sim->answer(3, QStringLiteral("B"));
    const int winner = deviceOf(2);
    EXPECT_EQ(posted(Notify::StudentRush)[0].userInfo.value(Notify::Key::DeviceNo).toInt(), winner);
    if (largeFamily()) {
        // The keypad is told it won: the permission to answer, or Brevel's success three times.
        ASSERT_TRUE(waitFor([&] { return SimRunPlay::rushWinnerAddress(programFrames(sim), framesBefore) == winner; }));
        if (GetParam().deviceType == 4) {
            QList<qint64> times;
            ASSERT_TRUE(waitFor([&] {
                times.clear();
                for (const SimFrame &f : sim->framesFromProgram().mid(framesBefore))
                    if (f.bytes.size() == 9 && quint8(f.bytes[7]) == 0xF5)
                        times << f.timeNs;
                return times.size() == 3;
            }));
            // A threshold of 650 ms leaves slack under the 0.7 s spacing between the three frames.
            EXPECT_GE(times[1] - times[0], 650'000'000) << "0.7 s apart";
            EXPECT_GE(times[2] - times[1], 650'000'000);
        }
    }
    // The answer is expected to be stored as upper-case "B" whichever case the keypad sends.
    sim->answer(2, GetParam().deviceType == 1 ? QStringLiteral("B") : QStringLiteral("b"));
    // The second StudentRush notification comes from the winner's answer.
    ASSERT_TRUE(waitFor([&] { return posted(Notify::StudentRush).size() == 2; }));
    EXPECT_EQ(answerOf(1, winner), QStringLiteral("B"));
    // Keypad 3, which buzzed late, and keypad 1, which never buzzed, both keep "__".
    EXPECT_EQ(answerOf(1, deviceOf(3)), QStringLiteral("__"));
    EXPECT_EQ(answerOf(1, deviceOf(1)), QStringLiteral("__"));
    end();
    // On Corvel and Dravel, keypad 6 asks as the teacher and must be shown the winner, their
    // answer and whether it was right.
    if (GetParam().deviceType == 2 || GetParam().deviceType == 3) {
        sim->teacherQuery(6);
        ASSERT_TRUE(waitFor([&] { return !teacherScreens().isEmpty(); }));
        EXPECT_EQ(teacherScreens().last(), QStringLiteral("rush won by First2 Last2 (of 6), answer \"B\", right \"B\": right"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, RushOnReceiver,
                         ::testing::Values(Pair{Model::Arvel, 1, 3}, Pair{Model::Corvel, 2, 3}, Pair{Model::Dravel, 3, 3},
                                           Pair{Model::Brevel, 4, 3}),
                         pairName);

TEST_P(EliminationOnReceiver, WrongAndMissingAnswersDropOut)
{
    ASSERT_NO_FATAL_FAILURE(startRun({question(0, 4, QStringLiteral("B")), question(0, 4, QStringLiteral("A"))}));
    ASSERT_NO_FATAL_FAILURE(logInEveryone());
    ASSERT_NO_FATAL_FAILURE(begin(1));
    const bool lower = keypadsLogIn();
    // Keypad 1 answers right, keypad 2 answers wrong, keypad 4 answers right, and keypads 3, 5 and
    // 6 stay silent.
    sim->answer(1, lower ? QStringLiteral("b") : QStringLiteral("B"));
    sim->answer(2, QStringLiteral("C"));
    sim->answer(4, QStringLiteral("B"));
    ASSERT_TRUE(waitFor([&] { return posted(Notify::StudentAnswer).size() == 3; }));
    end();
    QList<int> out;
    // The one wrong answer and the three silent keypads are the four expected to drop out.
    for (int id : {2, 3, 5, 6})
        out << deviceOf(id);
    EXPECT_EQ(QuizData::shareManager()->arrayEliminationStudentsDeviceNo(), out);
    // One elimination notification is posted per keypad in the class, whether or not that keypad
    // dropped out.
    EXPECT_EQ(posted(Notify::StudentElimination).size(), kKeypads);

    ASSERT_NO_FATAL_FAILURE(begin(2));
    // Keypad 2 dropped out on question 1, so only keypad 1's answer counts, bringing StudentAnswer
    // to 4.
    sim->answer(2, QStringLiteral("A")); // out: not heard
    sim->answer(1, QStringLiteral("A"));
    ASSERT_TRUE(waitFor([&] { return posted(Notify::StudentAnswer).size() == 4; }));
    EXPECT_EQ(answerOf(2, deviceOf(2)), QString());
    EXPECT_EQ(answerOf(2, deviceOf(1)), QStringLiteral("A"));
    end();
    EXPECT_EQ(posted(Notify::StudentElimination).size(), kKeypads + 2) << "only the two still in";
}

INSTANTIATE_TEST_SUITE_P(EveryModel, EliminationOnReceiver,
                         ::testing::Values(Pair{Model::Arvel, 1, 4}, Pair{Model::Corvel, 2, 4}, Pair{Model::Dravel, 3, 4},
                                           Pair{Model::Brevel, 4, 4}),
                         pairName);

// A keypad that holds answers to only part of the set uploads them; the receipt lacks the rest,
// the keypad has nothing more to send, and it is given up on. What came is kept, and the grid and
// the count show the keypad as answered, as the saved session does.
TEST_P(UploadOnReceiver, AnUploadShortOfTheSetCountsAsItIsKept)
{
    ASSERT_NO_FATAL_FAILURE(startRun(QList<QuizQuestionsElement>(4, question(0, 4, QStringLiteral("A")))));
    ASSERT_NO_FATAL_FAILURE(logInEveryone());
    ASSERT_NO_FATAL_FAILURE(begin(1));
    // The homework and paper activities on these models must come out of the factory as
    // AnswerUploadMode, or the upload checks below mean nothing.
    auto *upload = dynamic_cast<AnswerUploadMode *>(mode.get());
    ASSERT_TRUE(upload);
    // Keypad 3 holds answers for questions 1 and 2 only, out of four.
    sim->setUploadAnswers(3, {{1, QStringLiteral("B")}, {2, QStringLiteral("C")}});
    sim->requestUpload(3);
    // The upload gives up on the missing questions in the background, so the test waits for the
    // notification and for the thread to finish.
    ASSERT_TRUE(waitFor([&] { return !posted(Notify::StudentAnswer).isEmpty() && !upload->isUploadThreadRunning(); }));
    const int d = deviceOf(3);
    EXPECT_EQ(answerOf(1, d), QStringLiteral("B"));
    EXPECT_EQ(answerOf(2, d), QStringLiteral("C"));
    EXPECT_EQ(answerOf(3, d), QString());
    const Notification note = posted(Notify::StudentAnswer).last();
    EXPECT_EQ(note.userInfo.value(Notify::Key::DeviceNo).toInt(), d);
    // AnsNum 1 means the keypad is counted once, although it uploaded two answers.
    EXPECT_EQ(note.userInfo.value(Notify::Key::AnsNum).toInt(), 1);
    EXPECT_EQ(mode->nAnsweredNum(), 1);
    end();
}

INSTANTIATE_TEST_SUITE_P(CorvelAndDravel, UploadOnReceiver,
                         ::testing::Values(Pair{Model::Corvel, 2, 2}, Pair{Model::Dravel, 3, 2}, Pair{Model::Dravel, 3, 1}),
                         pairName);

// A true-or-false question keeps a key beyond True and False as pressed, in the activities that
// take answers their own way: the rush's winner, the paper quizzes' keys, an upload.
TEST_P(TrueOrFalseOnReceiver, AKeyBeyondTrueAndFalseIsKeptAsPressed)
{
    // This is the single true-or-false question, with "True" as its right answer.
    ASSERT_NO_FATAL_FAILURE(startRun({question(5, 2, QStringLiteral("True"))}));
    ASSERT_NO_FATAL_FAILURE(logInEveryone());
    ASSERT_NO_FATAL_FAILURE(begin(1));
    // In the rush, only a winner may answer, so keypad 1 buzzes and wins first.
    if (GetParam().activity == 3) {
        sim->buzz(1);
        ASSERT_TRUE(waitFor([&] { return !posted(Notify::StudentRush).isEmpty(); }));
    }
    // Activity 2 takes its answers by upload, while the rush and the paper quizzes take key
    // presses.
    if (GetParam().activity == 2) {
        sim->setUploadAnswers(1, {{1, QStringLiteral("C")}});
        sim->requestUpload(1);
    } else {
        sim->answer(1, QStringLiteral("C"));
    }
    // EXPECT rather than ASSERT, so that end() still runs and the failure message shows what was
    // stored.
    EXPECT_TRUE(waitFor([&] { return answerOf(1, deviceOf(1)) == QLatin1String("C"); })) << qPrintable(answerOf(1, deviceOf(1)));
    end();
}

INSTANTIATE_TEST_SUITE_P(TheirOwnWays, TrueOrFalseOnReceiver,
                         ::testing::Values(Pair{Model::Arvel, 1, 3}, Pair{Model::Arvel, 1, 1}, Pair{Model::Brevel, 4, 1},
                                           Pair{Model::Dravel, 3, 2}),
                         pairName);

// The class plays one question of the activity by itself; what reached the run must be what the
// activity asks of the keypads.
TEST_P(SelfPlayingClass, PlaysTheActivity)
{
    const Pair p = GetParam();
    QuizQuestionsElement q = question(0, 4, QStringLiteral("C"));
    if (p.activity == 5)
        q.setNActionMode(3); // multiple mode's rush question
    // A vote has no right answer.
    if (p.activity == 7)
        q.setStrAnswer(QString());
    ASSERT_NO_FATAL_FAILURE(startRun({q}));
    // Multiple mode, quick grouping and hand raise are all played as a plain quiz by the
    // autopilot.
    const SimRunPlay::Kind kind = p.activity == 3   ? SimRunPlay::Kind::Rush
                                  : p.activity == 7 ? SimRunPlay::Kind::Vote
                                  : p.activity == 8 ? SimRunPlay::Kind::RollCall
                                                    : SimRunPlay::Kind::Quiz;
    selfPlayingClass(kind);
    // With false, the scripted wake replies are left to the autopilot.
    ASSERT_NO_FATAL_FAILURE(logInEveryone(false));
    ASSERT_NO_FATAL_FAILURE(begin(1, false));
    auto *qd = QuizData::shareManager();
    const QList<int> devices = QuizParticipantData::shareManager()->loginDeviceNos();
    ASSERT_EQ(devices.size(), kKeypads) << "the class once, whether its keypads log in or not";
    const auto count = [&](const std::function<bool(const QString &)> &pred) {
        int n = 0;
        for (int d : devices)
            n += pred(qd->getStudentAnswer(1, d)) ? 1 : 0;
        return n;
    };
    // A single letter from A to J, as a vote or a grouping stores it.
    const auto isLetter = [](const QString &a) { return a.size() == 1 && a[0] >= u'A' && a[0] <= u'J'; };
    switch (p.activity) {
    case 3:
    case 5:
        // One keypad won and answered right; everybody else kept no right to answer.
        ASSERT_TRUE(waitFor([&] { return count([](const QString &a) { return a == QLatin1String("C"); }) == 1; }));
        EXPECT_EQ(count([](const QString &a) { return a == QLatin1String("__"); }), kKeypads - 1);
        // Multiple mode's buzz on Corvel and Dravel is an answer frame, told apart by its type.
        EXPECT_EQ(posted(Notify::StudentRush).first().userInfo.value(Notify::Key::Type).toInt(),
                  p.activity == 5 && p.deviceType != 4 ? 2 : 0);
        break;
    case 7:
        ASSERT_TRUE(waitFor([&] { return count(isLetter) == kKeypads; }));
        break;
    case 8:
        // A roll call stores "1" for each keypad that checked in.
        ASSERT_TRUE(waitFor([&] { return count([](const QString &a) { return a == QLatin1String("1"); }) == kKeypads; }));
        break;
    case 13:
        ASSERT_TRUE(waitFor([&] { return count(isLetter) == kKeypads; }));
        // On Arvel, the last quick-grouping notification also carries the sum of the grouped
        // keypads, which must be the whole class.
        if (p.deviceType == 1) {
            EXPECT_EQ(posted(Notify::StudentQuickGrouping).last().userInfo.value(Notify::Key::Sum).toInt(), kKeypads);
        }
        break;
    case 14:
        // Hand raise only checks that each keypad was heard, at least once.
        ASSERT_TRUE(waitFor([&] { return posted(Notify::StudentAnswer).size() >= kKeypads; }));
        break;
    default:
        // An activity listed in the instantiation but not handled here fails the test outright.
        FAIL();
    }
    end();
    // After a vote or a rush the teacher keypad asks for the result and shows it.
    if (largeFamily() && (p.activity == 3 || p.activity == 7)) {
        ASSERT_TRUE(waitFor([&] { return !pilot->teacherScreens().isEmpty(); }));
        const QString screen = pilot->teacherScreens().last();
        // The vote shows the counts and the large-family rush shows its winner, while Brevel's
        // rush result shows the right answer and the class size.
        if (p.activity == 7)
            EXPECT_TRUE(screen.startsWith(QStringLiteral("vote of 6:"))) << qPrintable(screen);
        else if (p.deviceType != 4)
            EXPECT_TRUE(screen.startsWith(QStringLiteral("rush won by First"))) << qPrintable(screen);
        else
            EXPECT_TRUE(screen.startsWith(QStringLiteral("right C, of 6:"))) << qPrintable(screen);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryModelThatOffersIt, SelfPlayingClass,
    ::testing::Values(Pair{Model::Arvel, 1, 3}, Pair{Model::Corvel, 2, 3}, Pair{Model::Dravel, 3, 3}, Pair{Model::Brevel, 4, 3},
                      Pair{Model::Corvel, 2, 5}, Pair{Model::Dravel, 3, 5}, Pair{Model::Brevel, 4, 5},
                      Pair{Model::Arvel, 1, 7}, Pair{Model::Corvel, 2, 7}, Pair{Model::Dravel, 3, 7}, Pair{Model::Brevel, 4, 7},
                      Pair{Model::Arvel, 1, 8}, Pair{Model::Corvel, 2, 8}, Pair{Model::Dravel, 3, 8}, Pair{Model::Brevel, 4, 8},
                      Pair{Model::Arvel, 1, 13}, Pair{Model::Dravel, 3, 13}, Pair{Model::Brevel, 4, 13},
                      Pair{Model::Arvel, 1, 14}, Pair{Model::Corvel, 2, 14}),
    pairName);
