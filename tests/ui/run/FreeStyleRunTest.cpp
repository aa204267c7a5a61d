/*
 * Drives the free-style run window through UI tests. Each test opens the window on a simulated
 * receiver with three logged-in keypads, then writes or receives question pages, starts and stops
 * questions and feeds keypad answers. It then checks the question store, the quiz data and the
 * entity the save dialog would write. The fixture answers every AnswerSetting dialog from a queue
 * of AnswerChoice entries, so a test queues its choice before the stop or click that opens the
 * dialog; with the queue empty the dialog is cancelled. TearDown clears the responder and any
 * installed screen capture so that the next test starts without them.
 */
#include "RunWindowFixture.h"

#include "core/engine/QuizComputeMethod.h"
#include "core/presentation/MouseFunction.h"
#include "core/store/TovConfigXmlDatabase.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "support/DialogAnswers.h"
#include "support/PointerClicks.h"
#include "support/TextContrast.h"
#include "ui/authoring/Controller.h"
#include "ui/authoring/Questions.h"
#include "ui/authoring/SmallQuestions.h"
#include "ui/controls/DialogHooks.h"
#include "ui/controls/ScreenCapture.h"
#include "ui/run/AnswerSetting.h"
#include "ui/run/FreeStyleRun.h"
#include "ui/run/PPTStudentLoginView.h"
#include "ui/run/SaveToDataController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>

using keypadsim::Model;
using keypadsim::SimReceiver;

namespace {

// How the teacher answers the answer dialog: single answer letter or letters ticked as a
// multiple answer, and the points.
struct AnswerChoice
{
    // Each letter is mapped to a cell index by subtracting 'A', so "D" ticks cell 3 and "CA" ticks
    // boxes 2 and 0.
    QString letters;
    // Chooses the multiple row and its checkBoxes instead of the single row and its answerCells.
    bool multiple = false;
    // Written as text into the dialog's point field before OK, so the dialog's own range rules
    // apply to it.
    int points = 10;
};

// Keeps the run window from RunWindowFixture and adds helpers that act as the teacher on the
// toolbar, the run bar and the answer dialog.
class FreeStyleRunTest : public RunWindowFixture
{
protected:
    void SetUp() override
    {
        RunWindowFixture::SetUp();
        // The responder captures this, which is why TearDown must clear it before the fixture goes
        // away.
        DialogHooks::setModalResponder([this](QDialog *d) {
            auto *dialog = qobject_cast<AnswerSetting *>(d);
            // Dialogs of any other class get 0 back and are not counted or recorded.
            if (!dialog)
                return 0;
            // The count and the offered option sum are recorded before the queue is looked at, so
            // a cancelled dialog still leaves an entry in offered.
            ++dialogsOpened;
            offered << dialog->nOptionSum();
            // An empty queue means the teacher cancels; the fixture reports 1 for that case.
            if (choices.isEmpty()) {
                dialog->onCancel();
                return 1;
            }
            // Choices are taken first in, first out, one per dialog, so the choices for several
            // stops can be queued in advance.
            const AnswerChoice c = choices.takeFirst();
            (c.multiple ? dialog->rowMultiple : dialog->rowSingle)->setChecked(true);
            for (QChar letter : c.letters) {
                const int k = letter.unicode() - u'A';
                if (c.multiple)
                    dialog->checkBoxes[k]->setChecked(true);
                else
                    dialog->answerCells[k]->setChecked(true);
            }
            dialog->point->setText(QString::number(c.points));
            // OK is pressed after the row, cells and points are set, so the dialog judges the
            // whole choice at once; its result is passed back to the hook.
            dialog->onOk();
            return dialog->result();
        });
    }
    void TearDown() override
    {
        // Clearing the responder drops the lambda that captures this fixture.
        DialogHooks::setModalResponder({});
        // Undoes the capture installed by the capture test, which also frees the FakeCapture it
        // owns.
        ScreenCapture::install(nullptr);
        RunWindowFixture::TearDown();
    }

    // A free-style run on a Dravel receiver with three logged-in students.
    SimReceiver *openFreeStyle(int activity, const QString &stalePath = QString())
    {
        SimReceiver *sim = plugIn(Model::Dravel);
        // Returns nullptr when no receiver comes or the app never sees the device; callers ASSERT
        // on the result.
        if (!sim || !waitFor([&] { return app()->getBHaveDevice(); }))
            return nullptr;
        // The send-question state must be reset before the window opens.
        EXPECT_TRUE(TovConfigXmlDatabase::sharedConfigUI()->updateSendQuestionState(0));
        makeClass(3);
        const int id = 0;
        // The stale path is passed through so that a test can check the run does not take it over.
        window = ActivityWindowOpener::open(nullptr, 3, activity, 0, true, 0, stalePath, &id);
        // Students 1 to 3 log in as 0x0101 to 0x0103 with names padded to three digits, e.g. i = 1
        // gives "S001".
        for (int i = 1; i <= 3; ++i)
            sim->login(0x0100 + i, QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')));
        // Waits until both the grid and the receiver agree that all three are in, so the first
        // answer is not lost.
        EXPECT_TRUE(waitFor([&] { return grid()->count() == 3 && keypadsLoggedIn(sim, 0x0101, 3); }));
        return sim;
    }
    Controller *toolbar() const { return window->freeStyle()->toolbar(); }
    Questions *canvas() const { return window->bigQuestions; }
    // Maps a grid position to the device number that QuizData keys answers on.
    int device(int i) const { return grid()->students()[i].student()->deviceNo(); }

    // Adds a page of n options from the toolbar and writes its question.
    void addPage(int options, const QString &question)
    {
        // The combo is chosen by finding the option count in the template list; for a count not in
        // the list indexOf gives -1, which leaves the combo with no selection.
        toolbar()->cmbTemplate->setCurrentIndex(toolbar()->arrayTemplateNum().indexOf(options));
        toolbar()->tbiAddNew->trigger();
        canvas()->currentPage()->getQuestionTitle()->textview()->setString(question);
    }
    void start() { button("btnStart")->click(); }
    void stop()
    {
        button("btnStop")->click();
        QCoreApplication::processEvents(); // the answer dialog opens once the stop is over
    }
    void answer(SimReceiver *sim, int student, const QString &text)
    {
        // The wait is on the total number of stored answers, so it only proves some answer landed,
        // not which question it went to.
        const int before = qdAnswerCount();
        sim->answer(0x0100 + student, text);
        EXPECT_TRUE(waitFor([&] { return qdAnswerCount() > before; }));
    }
    int qdAnswerCount() const
    {
        int n = 0;
        // Question numbers run from 1 to recordCount inclusive.
        for (int q = 1; q <= QuizData::shareManager()->recordCount(); ++q)
            for (int i = 0; i < 3; ++i)
                n += !QuizData::shareManager()->getStudentAnswer(q, device(i)).isEmpty();
        return n;
    }
    // Closes the window; the session the save dialog would write.
    QuizEntity closeAndSave()
    {
        QuizEntity saved;
        // The hook captures saved by reference; if closing never runs the save dialog, the
        // default-built entity is returned.
        QuizStateWindowController::hooks().runSaveDialog = [&](QuizStateWindowController *, const auto &r) {
            SaveToDataController d;
            d.setStrFileName(r.strFileName);
            d.setCurDeviceType(r.curDeviceType);
            d.setCurActivityMode(r.curActivityMode);
            d.setBIsFreeStyle(r.bIsFreeStyle);
            d.setArrStuLoginContentTime(r.arrStuLoginContentTime);
            d.setArrQuizTime(r.arrQuizTime);
            // Called only after every field of the record has been copied in; NormalSave then
            // builds the entity.
            d.awakeFromNib();
            saved = d.NormalSave();
        };
        EXPECT_TRUE(window->windowShouldClose());
        return saved;
    }
    // Gives "response=points" for one student and question, e.g. "D=5", or "missing" when no such
    // pair was saved; the question number is compared as text.
    static QString answerOf(const QuizEntity &q, const QString &student, int questionNo)
    {
        for (const ResponseDataEntity &r : q.allStudentsAns())
            if (r.studentID() == student && r.questionID() == QString::number(questionNo))
                return r.response() + "=" + r.studentPoint();
        return "missing";
    }

    // Queue read by the responder; a test fills it before the dialog is due.
    QList<AnswerChoice> choices;
    // nOptionSum of each AnswerSetting dialog, in the order the dialogs opened.
    QList<int> offered;
    // Owner object for the notification observer added in the delete test.
    QObject m_spy;
    int dialogsOpened = 0;
};

} // namespace

// Three questions are checked on title, right answer, marks and each saved student answer, with
// points computed from the right answers.
TEST_F(FreeStyleRunTest, ThreeQuestionsWrittenAskedAndAnsweredAfterwardsAreSavedInPairs)
{
    // A file loaded in the main window before free style was chosen is no part of the run.
    SimReceiver *sim = openFreeStyle(Activity::FreeNormalQuiz, home() + QStringLiteral("Old Quiz.px"));
    ASSERT_TRUE(sim);
    // The stale path given to openFreeStyle is not adopted as the run's path.
    EXPECT_TRUE(window->strPath().isEmpty());
    EXPECT_FALSE(button("btnStart")->isEnabled()) << "nothing to ask yet";
    EXPECT_TRUE(button("btnToggle")->isEnabled());
    EXPECT_FALSE(button("btnAnswerSetting")->isEnabled());
    // Opens the page pane, where the toolbar's page tools work.
    button("btnToggle")->click();

    // Question 1, written with the toolbar, asked twice: the dialog comes once, after the first stop.
    addPage(4, QStringLiteral("How many legs has a cat?"));
    EXPECT_EQ(QuizQuestions::shareManager()->count(), 1);
    EXPECT_TRUE(button("btnStart")->isEnabled());
    EXPECT_EQ(label("txtPageAndTotalPage"), QStringLiteral("1/1"));
    start();
    // Queued before the stop, because the stop opens the dialog and the responder reads the queue
    // then.
    choices << AnswerChoice{QStringLiteral("D"), false, 5};
    stop();
    EXPECT_EQ(dialogsOpened, 1);
    EXPECT_EQ(offered.value(0), 4) << "only the page's options can be the answer";
    EXPECT_EQ(QuizQuestions::shareManager()->answer(1), QStringLiteral("D"));
    EXPECT_EQ(canvas()->currentPage()->strAnswer(), QStringLiteral("D"));
    EXPECT_TRUE(button("btnAnswerSetting")->isEnabled()) << "the answer can still be changed";
    start();
    answer(sim, 1, QStringLiteral("D"));
    answer(sim, 2, QStringLiteral("B"));
    stop();
    // Once the answer is set, a second stop does not open the dialog again.
    EXPECT_EQ(dialogsOpened, 1);

    // Question 2: a multiple answer ticked as C and A is "AC".
    addPage(4, QStringLiteral("Which are even?"));
    EXPECT_FALSE(button("btnAnswerSetting")->isEnabled()) << "a new page has not been asked";
    start();
    answer(sim, 1, QStringLiteral("AC"));
    answer(sim, 3, QStringLiteral("A"));
    // The order of the letters does not matter; the stored answer is sorted, as the next check
    // shows.
    choices << AnswerChoice{QStringLiteral("CA"), true, 8};
    stop();
    EXPECT_EQ(dialogsOpened, 2);
    EXPECT_EQ(QuizQuestions::shareManager()->answer(2), QStringLiteral("AC"));

    // Question 3, set on the teacher keypad with twelve options and its answer: ten options, no dialog.
    sim->teacherFrame(0xF7, QByteArray::fromHex("000c") + "C");
    // The teacher frame arrives asynchronously, so the new page is waited for.
    ASSERT_TRUE(waitFor([] { return QuizQuestions::shareManager()->count() == 3; }));
    EXPECT_EQ(canvas()->questions().size(), 3);
    EXPECT_EQ(canvas()->currentPage()->getOptionNum(), 10);
    EXPECT_EQ(QuizQuestions::shareManager()->optionNum(3), 10);
    canvas()->currentPage()->getQuestionTitle()->textview()->setString(QStringLiteral("Pick C"));
    start();
    answer(sim, 2, QStringLiteral("C"));
    stop();
    EXPECT_EQ(dialogsOpened, 2);

    // Worked results: S001 answered D to question 1, whose answer D is worth 5, giving "D=5";
    // S002's B gives "B=0".
    const QuizEntity q = closeAndSave();
    EXPECT_EQ(q.actionType(), QStringLiteral("1"));
    EXPECT_EQ(q.title(), QString());
    ASSERT_EQ(q.allQuestions().size(), 3);
    EXPECT_EQ(q.allQuestions()[0].title(), QStringLiteral("How many legs has a cat?"));
    EXPECT_EQ(q.allQuestions()[0].rightAns(), QStringLiteral("D"));
    EXPECT_EQ(q.allQuestions()[0].mark(), 5);
    EXPECT_EQ(q.allQuestions()[1].title(), QStringLiteral("Which are even?"));
    EXPECT_EQ(q.allQuestions()[1].rightAns(), QStringLiteral("AC"));
    EXPECT_EQ(q.allQuestions()[1].mark(), 8);
    EXPECT_EQ(q.allQuestions()[2].title(), QStringLiteral("Pick C"));
    EXPECT_EQ(q.allQuestions()[2].rightAns(), QStringLiteral("C"));
    EXPECT_EQ(q.allQuestions()[2].optionNum(), 10);
    EXPECT_EQ(answerOf(q, "S001", 1), "D=5");
    EXPECT_EQ(answerOf(q, "S002", 1), "B=0");
    EXPECT_EQ(answerOf(q, "S001", 2), "AC=8");
    EXPECT_EQ(answerOf(q, "S003", 2), "A=0");
    // Question 3 never went through the dialog, so its mark stays at the default and the right C
    // gives "C=10".
    EXPECT_EQ(answerOf(q, "S002", 3), "C=10");
    // A student who gave no answer still has a saved entry, "__" with 0 points, rather than none.
    EXPECT_EQ(answerOf(q, "S001", 3), "__=0");
}

TEST_F(FreeStyleRunTest, AMiddlePageDeletedDuringTheRunTakesOnlyItsOwnAnswersWithIt)
{
    SimReceiver *sim = openFreeStyle(Activity::FreeNormalQuiz);
    ASSERT_TRUE(sim);
    button("btnToggle")->click();
    const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // For each of three pages, student 1 answers the right letter and the matching choice is
    // queued before the stop.
    for (int i = 0; i < 3; ++i) {
        addPage(4, QStringLiteral("Question %1").arg(i + 1));
        start();
        answer(sim, 1, letters[i]);
        choices << AnswerChoice{letters[i], false, 10};
        stop();
    }
    // Back to page 2, which goes.
    button("btnPrevious")->click();
    // From page 3, Previous lands on page 2.
    ASSERT_EQ(window->nCurrentQuestionNo(), 2);
    DialogAnswers answers;
    answers.answerAlert(0); // "Yes"
    toolbar()->tbiDel->trigger();
    ASSERT_EQ(canvas()->questions().size(), 2);
    EXPECT_EQ(QuizQuestions::shareManager()->count(), 2);
    // Deleting question 2 renumbers the old question 3 as 2, so the asked list reads {1, 2} and
    // not {1, 3}.
    EXPECT_EQ(QuizData::shareManager()->arrayAlreadyTestQuestionNo(), (QList<int>{1, 2}));
    EXPECT_EQ(window->arryAlreadTestQuetionNum(), (QList<int>{1, 2}));
    // The old question 3's answer, C, now sits under number 2 for the same device.
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(2, device(0)), QStringLiteral("C"));
    EXPECT_EQ(label("txtPageAndTotalPage"), QStringLiteral("2/2"));

    const QuizEntity q = closeAndSave();
    ASSERT_EQ(q.allQuestions().size(), 2);
    EXPECT_EQ(q.allQuestions()[0].title(), QStringLiteral("Question 1"));
    EXPECT_EQ(q.allQuestions()[0].rightAns(), QStringLiteral("A"));
    EXPECT_EQ(q.allQuestions()[1].title(), QStringLiteral("Question 3"));
    EXPECT_EQ(q.allQuestions()[1].rightAns(), QStringLiteral("C"));
    EXPECT_EQ(answerOf(q, "S001", 1), "A=10");
    EXPECT_EQ(answerOf(q, "S001", 2), "C=10");
}

TEST_F(FreeStyleRunTest, DeletingTheLastPageLeavesNothingToStartAndNoIsNoDelete)
{
    ASSERT_TRUE(openFreeStyle(Activity::FreeNormalQuiz));
    button("btnToggle")->click();
    addPage(2, QStringLiteral("Only one"));
    QList<QString> posted;
    // Records the names of the notifications whose object is the toolbar.
    NotificationCenter::defaultCenter()->addObserver(&m_spy, QString(), [&](const Notification &n) {
        if (n.object == toolbar())
            posted << n.name;
    });
    DialogAnswers answers;
    answers.answerAlert(1); // "No"
    toolbar()->tbiDel->trigger();
    // A refused delete still posts the begin and end of the modal question as a pair.
    EXPECT_EQ(posted, (QList<QString>{Notify::BigQuestionBeginDoModal, Notify::BigQuestionEndDoModal}));
    EXPECT_EQ(canvas()->questions().size(), 1);
    // The second trigger is answered Yes and removes the only page.
    answers.answerAlert(0);
    toolbar()->tbiDel->trigger();
    EXPECT_EQ(canvas()->questions().size(), 0);
    EXPECT_EQ(QuizQuestions::shareManager()->count(), 0);
    // With no page left, Start and Delete are both disabled.
    EXPECT_FALSE(button("btnStart")->isEnabled());
    EXPECT_FALSE(toolbar()->tbiDel->isEnabled());
}

// The teacher confirms Exit and, before the window has gone (its keypads are told first), clicks
// Delete: the window closes once Delete's question is over, and is not deleted inside it with the
// question and the toolbar's code still running.
TEST_F(FreeStyleRunTest, AnExitConfirmedJustBeforeDeleteClosesTheWindowAfterDeletesQuestion)
{
    ASSERT_TRUE(openFreeStyle(Activity::FreeNormalQuiz));
    button("btnToggle")->click();
    addPage(2, QStringLiteral("Only one"));
    {
        DialogAnswers answers;
        answers.answerAlert(0); // "OK": the window goes at the next pass of the event loop
        // After OnExit the answers object is destroyed, so Delete's own question is not answered
        // by it.
        window->OnExit();
    }
    // Delete's question comes up for real; should it stay, it is closed so that the test goes on.
    QTimer guard;
    // The guard fires once, after kEventWaitMs, and closes whatever modal widget is still up so
    // the click can return.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(kEventWaitMs);
    // Clicking the tool button sends the event the way a real click would, instead of calling
    // trigger on the action.
    QTest::mouseClick(toolbar()->toolbar()->widgetForAction(toolbar()->tbiDel), Qt::LeftButton);
    // A guard still pending means the click returned before the guard had to close anything.
    EXPECT_TRUE(guard.isActive()) << "Delete's question stayed up";
    // The window pointer going null shows the window was really deleted once Delete was over.
    EXPECT_TRUE(waitFor([this] { return window.isNull(); }));
}

TEST_F(FreeStyleRunTest, EliminationTakesAToolbarQuestionsAnswerOnce)
{
    // Two students answer before the stop, and with the queue empty the dialog is cancelled.
    SimReceiver *sim = openFreeStyle(Activity::FreeElimination);
    ASSERT_TRUE(sim);
    button("btnToggle")->click();
    addPage(4, QStringLiteral("Who stays?"));
    start();
    answer(sim, 1, QStringLiteral("B"));
    answer(sim, 2, QStringLiteral("C"));
    // The teacher cancels the dialog: the question is not judged, and Answer Setting stays open.
    stop();
    ASSERT_EQ(dialogsOpened, 1);
    EXPECT_TRUE(button("btnAnswerSetting")->isEnabled());
    EXPECT_FALSE(button("btnStart")->isEnabled()) << "an elimination question runs once";
    // Queued just before Answer Setting is clicked, so this second dialog is answered with B.
    choices << AnswerChoice{QStringLiteral("B"), false, 10};
    button("btnAnswerSetting")->click();
    EXPECT_EQ(dialogsOpened, 2);
    EXPECT_EQ(QuizQuestions::shareManager()->answer(1), QStringLiteral("B"));
    // After one accepted answer, Answer Setting is disabled for this question.
    EXPECT_FALSE(button("btnAnswerSetting")->isEnabled()) << "the answer decided who is out, once";
}

TEST_F(FreeStyleRunTest, ThePaneTogglesBetweenTheWholeScreenAndABottomStrip)
{
    ASSERT_TRUE(openFreeStyle(Activity::FreeNormalQuiz));
    // The available geometry is the reference, so areas the system keeps for itself are left out.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    PPTStudentLoginView *strip = window->freeStyle()->pptStudentLoginView();
    ASSERT_TRUE(strip);
    // The run opens as a strip across the bottom of the screen, the students' strip in front.
    EXPECT_FALSE(window->freeStyle()->bShowQuestionPane());
    // (Across the whole screen: the test screen is narrower than the run bar, so at least that.)
    const auto isBottomStrip = [&] {
        const QRect g = window->geometry();
        // The strip is 160 high, sits on the screen's bottom edge and spans at least the screen's
        // width.
        return g.height() == 160 && g.bottom() == screen.bottom() && g.width() >= screen.width();
    };
    EXPECT_TRUE(isBottomStrip()) << window->geometry().x() << "," << window->geometry().y() << " "
                                 << window->geometry().width() << "x" << window->geometry().height();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(window->bigQuestions->isVisibleTo(window));
    EXPECT_FALSE(window->loginViewSV->isVisibleTo(window));
    EXPECT_EQ(strip->studentLoginView->count(), 3) << "the strip shows who logged in";
    EXPECT_TRUE(toolbar()->toolbar()->isVisibleTo(window));
    // Page tools stay disabled while only the strip is shown; adding a page stays possible.
    EXPECT_FALSE(toolbar()->pubControl->isEnabled()) << "no page tools without the page";
    EXPECT_TRUE(toolbar()->tbiAddNew->isEnabled());

    button("btnToggle")->click();
    // The whole-screen pane starts at the top of the screen and is 20 shorter than it.
    EXPECT_EQ(window->geometry().top(), screen.top());
    EXPECT_EQ(window->geometry().height(), screen.height() - 20);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(window->bigQuestions->isVisibleTo(window));
    EXPECT_TRUE(window->loginViewSV->isVisibleTo(window));
    // The toggle's image names swap between the two states: "mini_normal" on the whole screen,
    // "max_normal" on the strip.
    EXPECT_EQ(button("btnToggle")->property("imageName").toString(), QStringLiteral("mini_normal"));

    button("btnToggle")->click();
    EXPECT_TRUE(isBottomStrip());
    EXPECT_EQ(button("btnToggle")->property("imageName").toString(), QStringLiteral("max_normal"));
    // Marks on the window's grid show on the strip as well.
    grid()->setStudentRushed(device(0));
    EXPECT_EQ(strip->studentLoginView->buttonColor(0), StudentLoginView::colorOfState(StudentLoginView::StateRushed));
}

namespace {
// Counts its start calls and records whether the requesting window overlapped the primary screen
// at that moment. It then posts a 50 x 20 dark green caption at once, with Flag set to 1.
class FakeCapture : public ScreenCapture
{
public:
    void start(QWidget *requester) override
    {
        ++started;
        wasOnScreen = requester->geometry().intersects(QGuiApplication::primaryScreen()->geometry());
        QImage shot(50, 20, QImage::Format_RGB32);
        shot.fill(Qt::darkGreen);
        NotificationCenter::defaultCenter()->postNotification(
            Notify::ScreenShotCaption, {{Notify::Key::Image, shot}, {Notify::Key::Flag, 1}});
    }
    int started = 0;
    // Starts true, so a start that never ran fails the test's EXPECT_FALSE on it.
    bool wasOnScreen = true;
};
} // namespace

TEST_F(FreeStyleRunTest, ACaptureLandsOnTheCurrentPageAsAPictureBox)
{
    ASSERT_TRUE(openFreeStyle(Activity::FreeNormalQuiz));
    // With no capture installed and no page, the capture tool is disabled.
    EXPECT_FALSE(toolbar()->tbiCutPicture->isEnabled()) << "no capture installed, no page";
    auto capture = std::make_unique<FakeCapture>();
    FakeCapture *fake = capture.get();
    // The ScreenCapture install takes ownership; the raw pointer is read only until TearDown
    // installs nullptr.
    ScreenCapture::install(std::move(capture));
    button("btnToggle")->click();
    addPage(2, QStringLiteral("Name this"));
    ASSERT_TRUE(toolbar()->tbiCutPicture->isEnabled());
    const QRect before = window->geometry();
    // The box count before the capture, so the test can check that exactly one box is added.
    const qsizetype boxes = canvas()->currentPage()->cellArray().size();
    toolbar()->tbiCutPicture->trigger();
    EXPECT_EQ(fake->started, 1);
    EXPECT_FALSE(fake->wasOnScreen) << "the window is out of the picture";
    // The window is moved out of the picture for the shot and put back to the same geometry
    // afterwards.
    EXPECT_EQ(window->geometry(), before);
    ASSERT_EQ(canvas()->currentPage()->cellArray().size(), boxes + 1);
    const MyTextView *shot = canvas()->currentPage()->cellArray().last().get();
    // The new box takes the image's 50 x 20 size at the page origin.
    EXPECT_EQ(shot->frame(), QRectF(0, 0, 50, 20));
    EXPECT_EQ(shot->toolTipNo(), int(MyTextView::RoleCapture));
    // A pixel inside the box shows the posted dark green image.
    EXPECT_EQ(shot->ig().pixelColor(2, 2), QColor(Qt::darkGreen));
    // A caption this window did not ask for is not its business.
    NotificationCenter::defaultCenter()->postNotification(Notify::ScreenShotCaption,
                                                          {{Notify::Key::Image, QImage(5, 5, QImage::Format_RGB32)}});
    // A caption posted without the Flag key adds no box.
    EXPECT_EQ(canvas()->currentPage()->cellArray().size(), boxes + 1);
}

TEST_F(FreeStyleRunTest, OnA1024PointScreenBarAndToolbarFitAndTheirCaptionsRead)
{
    ASSERT_TRUE(openFreeStyle(Activity::FreeNormalQuiz));
    button("btnToggle")->click();
    addPage(2, QStringLiteral("Which?"));
    // The widest bar there is: Read, Set Answer and the pane's toggle beside the rest.
    const QStringList problems = barProblemsAt(1024);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(", ").toStdString();
    EXPECT_FALSE(button("btnToggle")->text().isEmpty()) << "the way to the page keeps its caption";

    // The toolbar's captions are its own dark on its light face in the dark window, and grey
    // with their control.
    QToolBar *bar = toolbar()->toolbar();
    const QList<TextContrast> captions = TextContrast::ofLabels(bar, QStringLiteral("freestyle-toolbar"));
    // At least four toolbar captions must be found before their contrast is judged.
    ASSERT_GE(captions.size(), 4);
    for (const TextContrast &c : captions)
        EXPECT_TRUE(c.readable()) << c.text.toStdString() << " " << c.ratio;
    button("btnToggle")->click();
    // Back on the strip the page controls are disabled, and the captions below must be disabled
    // with them.
    ASSERT_FALSE(toolbar()->pubControl->isEnabled());
    for (QLabel *caption : bar->findChildren<QLabel *>()) {
        if (caption->text() == QLatin1String("Tool") || caption->text() == QLatin1String("Pen Colour")) {
            EXPECT_FALSE(caption->isEnabled()) << caption->text().toStdString();
        }
    }
}

TEST_F(FreeStyleRunTest, TheAnswerDialogKeepsToTheOptionsAndPointsAndTakesTheTeacherKeypad)
{
    SimReceiver *sim = openFreeStyle(Activity::FreeNormalQuiz);
    ASSERT_TRUE(sim);
    // Pointer clicks go to this sink, so the click from the keypad's OK can be read back.
    auto pointer = std::make_shared<PointerClicks>();
    MouseFunction::shareManager()->setSink(pointer);
    button("btnToggle")->click();
    addPage(4, QStringLiteral("Which two are even?"));
    start();
    answer(sim, 1, QStringLiteral("A"));

    int posted = 0;
    QObject spy;
    // Counts FreeStyleGetQuestion posts.
    NotificationCenter::defaultCenter()->addObserver(&spy, Notify::FreeStyleGetQuestion,
                                                     [&](const Notification &) { ++posted; });
    std::function<void(AnswerSetting *)> teacher;
    // Replaces the fixture's responder for this test; teacher is set anew before each dialog.
    DialogHooks::setModalResponder([&](QDialog *d) {
        auto *dialog = qobject_cast<AnswerSetting *>(d);
        if (!dialog)
            return 0;
        teacher(dialog);
        return dialog->result();
    });
    // After the stop: four options offered, points held to 1 to 250, F1 on the teacher keypad is OK.
    teacher = [&](AnswerSetting *dialog) {
        // On a four-option page only cells 0 to 3 are enabled.
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(dialog->answerCells[k]->isEnabled(), k < 4) << k;
        dialog->point->clear();
        // Typing 260 is clamped to 250, and 0 is raised to 1.
        QTest::keyClicks(dialog->point, QStringLiteral("260"));
        EXPECT_EQ(dialog->point->text(), QStringLiteral("250"));
        dialog->point->clear();
        QTest::keyClicks(dialog->point, QStringLiteral("0"));
        EXPECT_EQ(dialog->point->text(), QStringLiteral("1"));
        // The corrected value is selected: the next key replaces it.
        QTest::keyClicks(dialog->point, QStringLiteral("2"));
        dialog->answerCells[2]->setChecked(true);
        sim->pressTeacherKey(0x81);
        EXPECT_TRUE(waitFor([&] { return posted == 1; }));
    };
    stop();
    auto *qq = QuizQuestions::shareManager();
    EXPECT_EQ(qq->answer(1), QStringLiteral("C"));
    EXPECT_EQ(qq->point(1), 2);
    // F1 is expected to click the pointer, and the first click lands at (0, 768).
    ASSERT_FALSE(pointer->clicks.isEmpty()) << "the keypad's OK clicks the lower left corner";
    EXPECT_EQ(pointer->clicks.first(), QPoint(0, 768));

    // A multiple answer goes out in letter order; F2 on the keypad cancels and changes nothing.
    teacher = [&](AnswerSetting *dialog) {
        // Boxes ticked as 2 then 0 are stored in letter order, as "AC".
        dialog->rowMultiple->setChecked(true);
        dialog->checkBoxes[2]->setChecked(true);
        dialog->checkBoxes[0]->setChecked(true);
        dialog->onOk();
    };
    button("btnAnswerSetting")->click();
    EXPECT_EQ(qq->answer(1), QStringLiteral("AC"));
    EXPECT_EQ(qq->questionType(1), 1);
    teacher = [&](AnswerSetting *dialog) {
        dialog->checkBoxes[1]->setChecked(true);
        // The fixture's responder also gives 1 for a cancelled dialog, and the wait here is for
        // that result.
        sim->pressTeacherKey(0x82);
        EXPECT_TRUE(waitFor([&] { return dialog->result() == 1; }));
    };
    button("btnAnswerSetting")->click();
    // Two OKs gave two posts; the cancel added none, and the answer stays "AC".
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(qq->answer(1), QStringLiteral("AC"));
    // Removes the sink so that later tests do not record into this test's PointerClicks.
    MouseFunction::shareManager()->setSink(nullptr);
}
