/*
 * Runs the window of a classroom quiz. It builds the interface, wires its buttons, keys and screen
 * changes into a RunSession, and forwards keypad frames, student notifications, count-down and
 * sound calls to that session and its helpers. The ActivityRule for the session's mode decides
 * which pages, grids and controls appear, and windowDidLoad loads the pages and the mode object
 * once, before the window first shows. m_nCurrentQuestionNo is the shared cursor that start, stop,
 * navigation and the display fields all read. After each change, applyControls recomputes every
 * run button's enabled state from the current situation, and a free-style run adds a FreeStyleRun
 * helper that is consulted at start, stop, result and layout time.
 */
#include "QuizStateWindowController.h"

#include "ForceLoginBesideGrid.h"
#include "FreeStyleRun.h"
#include "GridAutoScroll.h"
#include "PPTStudentLoginView.h"
#include "PlayMusic.h"
#include "QuizStateInterface.h"
#include "RunFrameRouter.h"
#include "RunStudentGrid.h"
#include "RunCountDown.h"
#include "RunSounds.h"
#include "RunResultWindows.h"
#include "StudentLoginView.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/authoring/ExamPaperInfo.h"
#include "core/authoring/QuestionSetView.h"
#include "core/engine/FreeStyleRules.h"
#include "core/engine/QuizComputeMethod.h"
#include "core/engine/QuizData.h"
#include "core/engine/QuizMode.h"
#include "core/engine/QuizModeFactory.h"
#include "core/engine/QuizQuestions.h"
#include "core/engine/RunQuestionRecord.h"
#include "core/reports/ReportDrawing.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/authoring/Questions.h"
#include "ui/authoring/SmallQuestions.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/WindowOwner.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

using Control = RunControls::Control;
using Phase = RunControls::Phase;
using KeyAction = TeacherKeyMap::Action;

namespace {

// Size of one question page; windowDidLoad gives the large page view this size as its original
// bound.
constexpr QSize kPageSize = QuizStateInterface::kPageSize;

} // namespace

// A function-local static, so every window shares one set of hooks, built on first use. Most
// callers test a hook before calling it. OnSendQuestions and OnSpeech do not: their buttons are
// enabled only when isBuilt finds the hook set.
QuizStateWindowController::Hooks &QuizStateWindowController::hooks()
{
    static Hooks h;
    return h;
}

// ---- creation ----

QuizStateWindowController::QuizStateWindowController(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("QuizState"));
    // Closing the window destroys it, so the destructor below runs on close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pollix"));
    // Kept so that the destructor can hand the communication-data role back.
    appDelegate = Orvenda_AppDelegate::getAppDelegate();
    qcmObject = std::make_unique<QuizComputeMethod>();

    // build is called first, and the outlets copied into window below are read only after it
    // returns.
    m_loginView = QuizStateInterface::build(this);
    // The placer gets the grid's scroll area and forceLoginRoom. event() later hands it the
    // force-login window, and keepClearOfForceLogin hands it tools to keep clear of.
    m_forceLoginPlace = new ForceLoginBesideGrid(this, loginViewSV, forceLoginRoom);
    // Window gathers the widgets and callbacks the session needs. It is moved into the session,
    // which then calls back into this window only through these lambdas.
    RunSession::Window window;
    window.widget = this;
    window.sink = this;
    window.txtQuizTime = txtQuizTime;
    window.grid = m_loginView;
    window.gridArea = loginViewSV;
    window.txtLoginAndAnswered = txtLoginAndAnswered;
    window.txtReceiverState = txtReceiverState;
    // Looks the action up in the shared button table and hands each matching button to the
    // session, together with the time the key was made.
    window.press = [this](KeyAction action, qint64 keyMade) {
        // The key presses its button: a disabled button makes the key do nothing.
        for (const QuizStateInterface::RunButton &row : QuizStateInterface::runButtons())
            if (row.key == action)
                m_run->pressByKey(this->*row.outlet, keyMade);
    };
    // When the count-down reaches zero, the question is stopped the same way the Stop button stops
    // it, including that button's enabled test.
    window.timeUp = [this] { OnStop(); };
    window.shouldClose = [this] { return windowShouldClose(); };
    window.exit = [this] { OnExit(); };
    // Down to a strip, the window makes room for the receiver's notice and gives it back.
    window.receiverLost = [this](bool) {
        // The window re-places itself only when the free-style question pane is hidden. The bool
        // argument is ignored.
        if (m_freeStyle && !m_freeStyle->bShowQuestionPane())
            m_freeStyle->placeWindow();
    };
    // A true argument lowers this window to normal level; false raises it to the status level.
    window.stepAside = [this](bool inFront) { inFront ? lowerToNormalLevel() : raiseToStatusLevel(); };
    // Returns whether a save-dialog hook exists, so the session can tell a dialog that ran apart
    // from there being none to run.
    window.saveDialog = [this](const SaveRequest &r) {
        if (hooks().runSaveDialog)
            hooks().runSaveDialog(this, r);
        return bool(hooks().runSaveDialog);
    };
    // The pages written during a free-style run are what the session keeps.
    window.beforeSave = [this] {
        if (m_freeStyle)
            m_freeStyle->reloadAllQuestions();
    };
    // Only a free-style run resizes the given father window, to 810 by 170. Other modes leave it
    // as it is.
    window.toFather = [this](QWidget *father) {
        if (m_run->bIsFreeStyle)
            father->resize(810, 170);
    };
    // Every forwarding method below goes through m_run, so nothing before this line may use it.
    m_run = new RunSession(std::move(window));
    // Registered after m_run exists, since the handlers call into the session.
    observeNotifications();
    // A projector plugged in or out: the run stands on the screen as it is now, its buttons fitted
    // to its width first, since the window is no narrower than they need.
    ScreenFit::followScreen(this, [this] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Skips the refit before windowDidLoad has run, while the session is closing, while the
        // window is hidden, or when there is no primary screen.
        if (!m_loaded || m_run->closing || !isVisible() || !screen)
            return;
        QuizStateInterface::fitButtonBand(this, screen->availableGeometry().width());
        // Flushes pending layout requests so that the fitted buttons' sizes take effect before the
        // window is placed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout()->activate();
        // A free-style run places itself and fits its strip. Otherwise the frame fills the
        // screen's available area.
        if (m_freeStyle) {
            m_freeStyle->placeWindow();
            if (PPTStudentLoginView *strip = m_freeStyle->pptStudentLoginView())
                strip->fitToScreen();
        } else {
            ScreenFit::setFrameGeometry(this, screen->availableGeometry());
        }
        // The force-login window, once made, is placed again against the grid's new position.
        if (m_run->forceLoginCtrl)
            m_run->forceLoginCtrl->placeAgain();
        // Restacks the run's windows last, after all of them have moved.
        standRun();
    });

    // Shared instances: other run code reads and writes these same objects.
    quizQuestionsInfo = QuizQuestions::shareManager();
    qpdObject = QuizParticipantData::shareManager();
    qdObject = QuizData::shareManager();
}

QuizStateWindowController::~QuizStateWindowController()
{
    // Drops every notification handler first, since each lambda captures this.
    NotificationCenter::defaultCenter()->removeObserver(this);
    // If this window was receiving communication data, that role passes to the session's father.
    if (appDelegate && appDelegate->objectToReceiveCommData() == this)
        appDelegate->setObjectToReceiveCommData(m_run->father);
    // Releases the session's mode object while this window still exists.
    m_run->modeObject.reset();
}

void QuizStateWindowController::observeNotifications()
{
    NotificationCenter *nc = NotificationCenter::defaultCenter();
    // on binds a notification name to a member handler. Names that need a filter or a no-argument
    // call are registered directly instead.
    const auto on = [this, nc](QLatin1String name, void (QuizStateWindowController::*handler)(const Notification &)) {
        nc->addObserver(this, name, [this, handler](const Notification &n) { (this->*handler)(n); });
    };
    nc->addObserver(this, Notify::DeviceChanged, [this](const Notification &) { handleDeviceChanged(); });
    on(Notify::StudentAnswer, &QuizStateWindowController::studentAnswerNotification);
    on(Notify::StudentRush, &QuizStateWindowController::studentRushNotification);
    on(Notify::StudentElimination, &QuizStateWindowController::studentEliminationNotification);
    on(Notify::StudentNextPrevious, &QuizStateWindowController::studentPaperQuizPgupPgdn);
    on(Notify::StudentQuickGrouping, &QuizStateWindowController::studentQuickGroupingNotification);
    on(Notify::StudentLogin, &QuizStateWindowController::studentLogin);
    on(Notify::StudentForceLogin, &QuizStateWindowController::forceLogin);
    on(Notify::StudentLogout, &QuizStateWindowController::setStudentLogout);
    on(Notify::StudentHaveQuestion, &QuizStateWindowController::studentHandRaise);
    // Only hand-raise picks posted by this window's own grid are taken.
    nc->addObserver(this, Notify::HandRaiseDeviceNo, [this](const Notification &n) {
        if (n.object == m_loginView)
            handRaiseSelectedToAnswer(n);
    });
    // A big-question modal drops the window to normal level so the dialog can sit above it. When
    // the modal ends, the window rises again unless the answer setting is showing.
    nc->addObserver(this, Notify::BigQuestionBeginDoModal, [this](const Notification &) { lowerToNormalLevel(); });
    nc->addObserver(this, Notify::BigQuestionEndDoModal, [this](const Notification &) {
        if (!_bShowAnswerSetting)
            raiseToStatusLevel();
    });
    // Only this window's strip: the question editor's strip posts the same name.
    nc->addObserver(this, Notify::ChangeQuestionDisplay, [this](const Notification &n) {
        if (n.object == smallQuestions)
            selectChangeQuestion(n.userInfo.value(Notify::Key::PageQuestionNo).toInt());
    });
    on(Notify::GetReadContent, &QuizStateWindowController::getContent);
    nc->addObserver(this, Notify::SendQuestionReady, [this](const Notification &) { sendQuestionsReady(); });
    // When sending is over, this window is brought forward and given focus.
    nc->addObserver(this, Notify::SendQuestionOverSetFocus, [this](const Notification &) {
        activateWindow();
        raise();
    });
}

// The path is kept on the session and is also given to the shared QuizQuestions as the test title.
void QuizStateWindowController::setStrPath(const QString &path)
{
    m_run->strPath = path;
    QuizQuestions::shareManager()->setStrTestTitle(path);
}

// Sets the id only on the shared QuizQuestions. A later loadQuestionsInfo overwrites it with the
// paper's id.
void QuizStateWindowController::setTestID(int id)
{
    QuizQuestions::shareManager()->setNTestID(id);
}

void QuizStateWindowController::showWindow()
{
    // m_loaded makes windowDidLoad run only on the first show.
    if (!m_loaded) {
        m_loaded = true;
        windowDidLoad();
    }
    // Fits the button band, then fills the primary screen's available area, as the screen-change
    // handler also does.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QuizStateInterface::fitButtonBand(this, screen->availableGeometry().width());
        setGeometry(screen->availableGeometry());
    }
    show();
    raise();
    activateWindow();
    // Restacked after show, so the helper windows stand over the window that is now visible.
    standRun();
    if (m_freeStyle)
        m_freeStyle->toNewFreeStylePaneLayout(true);
}

void QuizStateWindowController::standRun()
{
    // The list of students not in the class is one of the run's windows, as over a slide show:
    // in front of this window, and behind whatever opens over the run. So is a free-style run's
    // strip of students: clicked, neither keeps the keys from this window.
    WindowOwner::standRun({this, m_run->forceLoginCtrl.data(), m_freeStyle ? m_freeStyle->pptStudentLoginView() : nullptr}, nullptr,
                          nullptr);
}

// The rule for the session's mode. Most choices in this window read it rather than testing the
// mode directly.
const ActivityRule &QuizStateWindowController::rule() const
{
    return m_run->rule();
}

void QuizStateWindowController::windowDidLoad()
{
    m_run->greetReceiver();
    // Visibility is fixed once, here, from the mode and device type. Enabled state changes later,
    // in applyControls.
    const RunControls::Controls shown = RunControls::shown(m_run->nMode, m_run->nDeviceType);
    for (const QuizStateInterface::RunButton &row : QuizStateInterface::runButtons())
        (this->*row.outlet)->setVisible(shown.testFlag(row.control));
    if (m_run->bIsFreeStyle)
        smallQuestions->setBIsFreeStyle(true);
    // Remembers the page view's laid-out geometry before any free-style layout changes it.
    NormalQuestionsRect = bigQuestions->geometry();
    bigQuestions->setOrginalBound(QRectF(QPointF(0, 0), QSizeF(kPageSize)));
    // The free-style helper exists only when the rule asks for it. Every later m_freeStyle test
    // depends on this.
    if (rule().freeStyle) {
        m_freeStyle = new FreeStyleRun(this);
        m_freeStyle->windowDidLoad();
    }

    // setModeObject loads the pages, so the question-number and page labels below read the loaded
    // set.
    setModeObject();
    smallQuestions->setBDelete(false);
    updateView_ModeDescription();
    canQuNoBeVisible();
    canPageAndTotalPageBeVisible();

    if (shown.testFlag(Control::SendQuestions)) {
        // The title is the file name up to its first dot, passed through shortenedText with limits
        // of 20 and 20. For example, "Unit3.week1.qz" gives "Unit3".
        const QString name = shortenedText(QFileInfo(m_run->strPath).fileName().section(QLatin1Char('.'), 0, 0), 20, 20);
        txtMessage->setText(QStringLiteral("ID:%1     Title:%2").arg(QString::number(quizQuestionsInfo->nTestID()), name));
    }
    // The message line stays hidden while empty, which is the case whenever SendQuestions is not
    // shown.
    txtMessage->setVisible(!txtMessage->text().isEmpty());
    const bool handRaiseCount = m_run->countsHandRaises();
    txtHandRaiseTitle->setVisible(handRaiseCount && m_run->nMode != Activity::Attendance);
    txtHandRaise->setVisible(handRaiseCount && m_run->nMode != Activity::Attendance);
    // A multiple-mode run begins from question 1's action mode, marked as not yet tested.
    if (m_run->nMode == Activity::MultipleMode) {
        updateMultipleModeLabel(1);
        _nPrevQuActionMode = quizQuestionsInfo->actionMode(1);
        _bPrevQuTested = false;
    }
    m_nCurrentQuestionNo = bigQuestions->nCurrentQuestionIndex();
    txtClassName->setFullText(qpdObject->className());
    m_run->sounds->cue(RunSounds::Enter);
    // The phase is set to Opened before applyControls, so the first enabled state is that of an
    // opened run.
    m_run->phase = Phase::Opened;
    applyControls();
    raiseToStatusLevel();
}

void QuizStateWindowController::setModeObject()
{
    const int mode = m_run->nMode;
    const ActivityRule &r = rule();
    const int model = ActivityRules::modeObjectDeviceType(mode, m_run->nDeviceType);
    // Without a model (infrared or no receiver) the activity has no object: keypad answers are not taken.
    if (model != DeviceType::None)
        m_run->setModeObject(QuizModeFactory::create(mode, model));
    // Every mode except Survey gets a grid style, but a PaperQuiz without a mode object keeps the
    // default style.
    if (mode != Activity::Survey && (m_run->modeObject || mode != Activity::PaperQuiz))
        m_loginView->setLoginViewStyle(int(ActivityRules::grid(mode, m_run->nDeviceType)));

    // Without pages, the thumbnail strip and the page view's grandparent container are hidden, and
    // the grid may take any width.
    if (!r.showsPages) {
        smallQuestionsSV->hide();
        bigQuestions->parentWidget()->parentWidget()->hide();
        loginViewSV->setMinimumWidth(0);
        loginViewSV->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // QuestionFileNoPlans loads the file and then removes the teaching plan. Editable loads
    // nothing and only marks the paper as editable.
    switch (r.pages) {
    case ActivityRule::Pages::QuestionFile:
        loadQuestionsInfo();
        break;
    case ActivityRule::Pages::QuestionFileNoPlans:
        loadQuestionsInfo();
        quizQuestionsInfo->removeTeachingPlan();
        break;
    case ActivityRule::Pages::Editable:
        m_bPaperEditable = true;
        break;
    case ActivityRule::Pages::None:
        break;
    }
    updateMultipleModeLabel(1);

    // The grid is told whether the rule picks the paper-quiz grid for this mode and device.
    m_run->students->setPaperQuizGrid(ActivityRules::grid(mode, m_run->nDeviceType) == ActivityRule::Grid::PaperQuiz);
    m_run->students->addLoggedInBefore();
    updateQuizTime();
    // Questions are counted and participation is set only after the pages have been loaded or
    // skipped.
    m_run->countQuestions();
    m_run->setParticipation();
}

void QuizStateWindowController::loadQuestionsInfo()
{
    // With no path nothing is loaded, and the shared question info is left untouched.
    if (m_run->strPath.isEmpty())
        return;
    // A file that cannot be read is logged, and the method returns before the shared info is
    // cleared.
    if (!bigQuestions->openFile(m_run->strPath)) {
        PollixLog(QStringLiteral("question file not read: %1").arg(m_run->strPath));
        return;
    }
    // Takes the id from the paper, or 0 when the view has no paper info.
    quizQuestionsInfo->setNTestID(bigQuestions->epi() ? bigQuestions->epi()->nExamPaperID() : 0);
    quizQuestionsInfo->removeAllQuestionsInfo();
    smallQuestions->setBDelete(false);
    // A nonzero limit trims pages from the end. deleteQuestion is passed the current count each
    // time, so with a limit of 3 and 5 pages it is called with 5, then 4.
    if (const int limit = ActivityRules::keypadQuestionLimit(m_run->nMode, m_run->nDeviceType)) {
        while (bigQuestions->questions().size() > limit)
            bigQuestions->deleteQuestion(int(bigQuestions->questions().size()));
    }
    const QList<QuestionSetViewPtr> pages = bigQuestions->questions();
    for (int i = 0; i < pages.size(); ++i) {
        // The strip may hold fewer thumbnails than there are pages, so only the thumbnails that
        // exist are touched.
        if (i < smallQuestions->array().size())
            smallQuestions->array()[i]->setBDelete(false);
        pages[i]->setBFreeStyle(m_run->bIsFreeStyle);
        pages[i]->setNQuNo(i + 1);
        pages[i]->setInQuiz(!m_bPaperEditable);
    }
    // The records are built from the final, trimmed and renumbered pages.
    quizQuestionsInfo->setArrayQuestions(RunQuestionRecord::fromPages(pages, m_run->nMode));
}

void QuizStateWindowController::SendWakeUpMessage(int wakeMode)
{
    m_run->SendWakeUpMessage(wakeMode);
}

const QList<StudentEntity> &QuizStateWindowController::arrStuLoginContentTime() const
{
    return m_run->students->arrStuLoginContentTime();
}

// ---- run controls ----

bool QuizStateWindowController::questionRun(int q) const
{
    // A question counts as run if it was stopped in this window or if the compute method reports
    // it as tested.
    return m_arryAlreadTestQuetionNum.contains(q) || qcmObject->getQuestionIsTest(q);
}

RunControls::Situation QuizStateWindowController::situation() const
{
    // Starts from the session's own facts and adds the question facts only this window knows. With
    // pages shown, the number and count come from the thumbnail strip; otherwise they come from
    // m_nCurrentQuestionNo and the shared count.
    RunControls::Situation s = m_run->situation();
    s.questionRun = questionRun(m_nCurrentQuestionNo);
    s.questionNo = rule().showsPages ? stripCurrent() : m_nCurrentQuestionNo;
    s.questionCount = rule().showsPages ? thumbnailCount() : quizQuestionsInfo->count();
    s.actionMode = quizQuestionsInfo->actionMode(m_nCurrentQuestionNo);
    if (m_freeStyle) {
        // With no current question (a number below 1), the answer counts as empty.
        s.answerEmpty = m_nCurrentQuestionNo < 1 || quizQuestionsInfo->answer(m_nCurrentQuestionNo).isEmpty();
        s.setFromKeypad = m_freeStyle->setFromKeypad(m_nCurrentQuestionNo);
    }
    return s;
}

bool QuizStateWindowController::isBuilt(Control control) const
{
    // A control counts as built when what it opens exists: a hook for Send and Read, and the
    // free-style helper for AnswerSetting and Toggle.
    switch (control) {
    case Control::SendQuestions: return bool(hooks().runSendQuestions);
    case Control::Read: return bool(hooks().openReadAloud);
    case Control::AnswerSetting:
    case Control::Toggle: return m_freeStyle != nullptr;
    default: return true;
    }
}

void QuizStateWindowController::applyControls()
{
    // A button is enabled only when the rules allow it in this situation and isBuilt finds it
    // built. Because keys press buttons, a disabled button also silences its key.
    const RunControls::Controls live = RunControls::enabled(situation());
    for (const QuizStateInterface::RunButton &row : QuizStateInterface::runButtons())
        (this->*row.outlet)->setEnabled(live.testFlag(row.control) && isBuilt(row.control));
}

// ---- start, pause, stop ----



void QuizStateWindowController::OnStart()
{
    // Each On* slot repeats the enabled test, so a call that bypasses the button does nothing
    // while the button is disabled.
    if (!btnStart->isEnabled())
        return;
    // After a refusal for a lost receiver or an empty class, the buttons are recomputed before
    // returning.
    if (m_run->refusedWhileReceiverLost(RunSession::Refused::Start, btnStart) || m_run->refusedWithNobodyLoggedIn(btnStart)) {
        applyControls();
        return;
    }
    const ActivityRule &r = rule();
    // A free-style rush start clears the previous winner to -1, so OnStop's test for a device
    // number above 0 finds none until a student rushes.
    if (r.freeStyle && r.start == ActivityRule::Start::Rush && m_run->modeObject)
        m_run->modeObject->setNRushStuDeviceNo(-1);
    if (r.checksQuestionAtStart) {
        m_nCurrentQuestionNo = bigQuestions->nCurrentQuestionIndex();
        const int q = m_nCurrentQuestionNo;
        // The current question's type and answer are checked only while the run is not yet started
        // (bStartFlag false).
        if (!m_run->bStartFlag
            && !RunControls::canStartQuestion(m_run->nMode, m_run->nDeviceType, quizQuestionsInfo->questionType(q), quizQuestionsInfo->answer(q))) {
            m_run->showStartRefusal(btnStart);
            return;
        }
    }
    // The session decides whether to call start. The lambda then refreshes the question-number
    // label for the question that started.
    m_run->pressStart(btnStart, [this] {
        start();
        canQuNoBeVisible();
    });
    applyControls();
}

void QuizStateWindowController::start()
{
    setViewMove(true);
    // The running question stays selected: a thumbnail click would run the stop on another question.
    smallQuestions->setEnabled(false);
    m_run->nAnswerTime = 0;
    const ActivityRule &r = rule();
    // Attendance always runs as question 1.
    if (m_run->nMode == Activity::Attendance) {
        m_nCurrentQuestionNo = 1;
    } else {
        if (r.locksLoginsAtStart) {
            m_run->students->lockLogins();
            if (m_run->modeObject)
                m_run->modeObject->setAlreadStartInElimination(true);
        }
        if (r.freeStyle && m_run->modeObject) {
            const int i = m_nCurrentQuestionNo - 1;
            // The teacher-set flag is looked up with a 0-based index: question 2 reads
            // m_arrQueAddByTeacher[1]. An index out of range counts as not set by the teacher.
            m_run->modeObject->setSetByTeacherDeivce(i >= 0 && i < m_arrQueAddByTeacher.size() && m_arrQueAddByTeacher[i] == 1);
        }
    }
    if (m_freeStyle)
        m_freeStyle->questionStarted();
    if (r.showsPages)
        startQuestionsFrame();
    m_run->announceQuestion(m_nCurrentQuestionNo);
    // A roll-call start moves the cursor back to 1 after the question has been announced.
    if (m_run->startStep(m_nCurrentQuestionNo) == ActivityRule::Start::RollCall)
        m_nCurrentQuestionNo = 1;
    if (m_run->modeObject)
        m_run->modeObject->setNAnsweredNum(0);
    m_run->markStarted();
    updateDoneField(false);
}

void QuizStateWindowController::OnStop()
{
    if (!btnStop->isEnabled())
        return;
    m_run->pressStop(btnStart, [this] { stop(); });
    const ActivityRule &r = rule();
    const int q = m_nCurrentQuestionNo;
    // Read before the append below, so the free-style helper learns whether this question had been
    // stopped before.
    const bool stoppedBefore = m_arryAlreadTestQuetionNum.contains(q);
    // Except on roll-call stops, the question joins the list of run questions. A question already
    // in the list is not added again.
    if (r.stop != ActivityRule::Stop::RollCall) {
        if (!m_arryAlreadTestQuetionNum.contains(m_nCurrentQuestionNo))
            m_arryAlreadTestQuetionNum.append(m_nCurrentQuestionNo);
        if (r.freeStyle && r.start == ActivityRule::Start::Rush && m_run->modeObject) {
            const int d = m_run->modeObject->nRushStuDeviceNo();
            // In a free-style rush, the winning device (number above 0) has its rush mark cleared
            // on the grid when its stored answer is the marker string checked here or differs from
            // the set answer.
            if (d > 0) {
                const QString a = qdObject->getStudentAnswer(m_nCurrentQuestionNo, d);
                if (a == QLatin1String("__N") || a != quizQuestionsInfo->answer(m_nCurrentQuestionNo))
                    m_loginView->setStudentRushAnswered(d, false);
            }
        }
    }
    applyControls();
    if (m_freeStyle)
        m_freeStyle->afterStop(q, stoppedBefore);
}

void QuizStateWindowController::stop()
{
    setViewMove(false);
    // Thumbnails can be clicked again now that no question is running.
    smallQuestions->setEnabled(true);
    const int q = m_nCurrentQuestionNo;
    if (m_freeStyle)
        m_freeStyle->questionStopped();
    if (rule().showsPages)
        stopQuestionsFrame();
    // Free-style elimination judges a question written on the toolbar once its answer is set.
    if (m_run->modeObject && (!m_freeStyle || FreeStyleRules::evaluatesAtStop(m_run->nMode, m_freeStyle->setFromKeypad(q))))
        m_run->modeObject->modeStop();
    // When the session's questionStopped returns false, the time and done fields are left as they
    // are.
    if (!m_run->questionStopped(btnStart, q))
        return;
    const ActivityRule &r = rule();
    // Remembers the stopped question's action mode for the elimination carry-over in
    // selectChangeQuestion.
    if (r.stop == ActivityRule::Stop::Question && (m_run->nMode == Activity::MultipleMode || r.freeStyle)) {
        _nPrevQuActionMode = quizQuestionsInfo->actionMode(q);
        _bPrevQuTested = true;
    }
    updateQuizTime();
    if (r.navigates)
        updateDoneField(true);
}

// ---- exit and closing ----

void QuizStateWindowController::OnExit()
{
    // Ignored while the session is already closing, so a second exit cannot start a second leave.
    if (!btnExit->isEnabled() || m_run->closing)
        return;
    // The free-style helper is told before the confirmation is asked, even if the teacher then
    // cancels.
    if (m_freeStyle)
        m_freeStyle->exiting();
    if (m_run->confirmExit())
        m_run->leave();
}


void QuizStateWindowController::closeSelf()
{
    m_run->closeSelf();
}

// Closing decisions live in the session, which accepts or ignores the event.
void QuizStateWindowController::closeEvent(QCloseEvent *event)
{
    m_run->closeEvent(event);
}

bool QuizStateWindowController::windowShouldClose()
{
    return m_run->windowShouldClose();
}


// ---- keypad input ----

void QuizStateWindowController::handleMachMessage()
{
    // Both entry points end in the session's frame router.
    handleDataReceive();
}

void QuizStateWindowController::handleDataReceive()
{
    m_run->frames->handleDataReceive();
}

void QuizStateWindowController::handleLongFrame(const DataOfFrame &frame)
{
    m_run->frames->handleLongFrame(frame);
}

void QuizStateWindowController::handleStudentFrame(const DataOfFrame &frame)
{
    m_run->frames->handleStudentFrame(frame);
}


// ---- run events ----

void QuizStateWindowController::studentLogin(const Notification &n)
{
    // These handlers pass the notification unchanged to the session or its student list.
    m_run->students->studentLogin(n);
}

void QuizStateWindowController::forceLogin(const Notification &n)
{
    m_run->forceLogin(n);
    // A force login may bring up the force-login window, so the run's windows are restacked.
    standRun();
}

void QuizStateWindowController::setStudentLogout(const Notification &n)
{
    m_run->students->setStudentLogout(n);
}

void QuizStateWindowController::studentAnswerNotification(const Notification &n)
{
    m_run->students->studentAnswerNotification(n);
}

void QuizStateWindowController::studentRushNotification(const Notification &n)
{
    // The session is handed OnStop to end the question. When the session returns false, the
    // buttons are recomputed here instead.
    if (!m_run->studentRushNotification(n, m_nCurrentQuestionNo, [this] { OnStop(); }))
        applyControls();
}

void QuizStateWindowController::studentEliminationNotification(const Notification &n)
{
    m_run->students->studentEliminationNotification(n);
}

void QuizStateWindowController::studentPaperQuizPgupPgdn(const Notification &n)
{
    m_run->students->studentPaperQuizPgupPgdn(n);
}

void QuizStateWindowController::studentQuickGroupingNotification(const Notification &n)
{
    m_run->students->studentQuickGroupingNotification(n);
}

void QuizStateWindowController::studentHandRaise(const Notification &n)
{
    // The count comes from the notification. A missing Count key converts to 0.
    txtHandRaise->setText(QString::number(n.userInfo.value(Notify::Key::Count).toInt()));
}

void QuizStateWindowController::handRaiseSelectedToAnswer(const Notification &n)
{
    m_run->handRaiseSelectedToAnswer(n, m_nCurrentQuestionNo, [this] { OnStop(); });
}

void QuizStateWindowController::handleDeviceChanged()
{
    m_run->handleDeviceChanged();
}

void QuizStateWindowController::OnSendQuestions()
{
    if (!btnSendQuestions->isEnabled())
        return;
    // The hook is called without a test, because the button is enabled only when isBuilt finds the
    // hook.
    m_run->runChildWindow([this] { hooks().runSendQuestions(this, false); });
    // While a question is running (Start checked), the mode object is also sent state 3.
    if (btnStart->isChecked() && m_run->modeObject)
        m_run->modeObject->sendPCState(3);
}

void QuizStateWindowController::sendQuestionsReady()
{
    // Reopens the send window with true once the questions are ready. Unlike the button path, this
    // path tests the hook itself.
    if (hooks().runSendQuestions)
        m_run->runChildWindow([this] { hooks().runSendQuestions(this, true); });
}

// ---- count-down, sounds, grid scroll ----

void QuizStateWindowController::updateQuizTime()
{
    // Free-style pages come and go during the run: their time is that of the question in hand.
    const int q = rule().freeStyle ? m_nCurrentQuestionNo : bigQuestions->nCurrentQuestionIndex();
    // The page count is passed along so the count-down can show the right question's time.
    m_run->countDown->showQuestionTime(m_run->nMode, q, int(bigQuestions->questions().size()));
}

int QuizStateWindowController::quizTimeValue() const
{
    return m_run->countDown->value();
}

void QuizStateWindowController::startQuizTimeCountDown()
{
    m_run->startQuizTimeCountDown();
}

void QuizStateWindowController::adjustQuizTimeCountDown(int delay)
{
    m_run->countDown->adjustQuizTimeCountDown(delay);
}

void QuizStateWindowController::pauseQuizTimeCountDown()
{
    m_run->countDown->pause();
}

void QuizStateWindowController::stopQuizTimeCountDown()
{
    m_run->countDown->stop();
    // After stopping, the display goes back to the current question's set time.
    updateQuizTime();
}

void QuizStateWindowController::OnTimeUp()
{
    m_run->countDown->OnTimeUp();
}

void QuizStateWindowController::OnTimeDown()
{
    m_run->countDown->OnTimeDown();
}

void QuizStateWindowController::playSound(int type)
{
    m_run->sounds->playSound(type);
}

int QuizStateWindowController::nPlaySoundtype() const
{
    return m_run->sounds->nPlaySoundtype();
}

bool QuizStateWindowController::bCloseTimerisValid() const
{
    return m_run->sounds->bCloseTimerisValid();
}

void QuizStateWindowController::setViewMove(bool on)
{
    // Turned on at start and off at stop.
    m_run->students->scroll()->setViewMove(on);
}

int QuizStateWindowController::nLoginStudentSum() const
{
    return m_run->students->scroll()->nLoginStudentSum();
}

int QuizStateWindowController::nMoveHeight() const
{
    return m_run->students->scroll()->nMoveHeight();
}

// ---- display fields and navigation ----

void QuizStateWindowController::updateView_ModeDescription()
{
    m_run->updateView_ModeDescription(txtMultipleModeString);
}

void QuizStateWindowController::updateMultipleModeLabel(int q)
{
    m_run->updateMultipleModeLabel(txtMultipleModeString, quizQuestionsInfo->actionMode(q));
}

void QuizStateWindowController::canQuNoBeVisible()
{
    txtQuNoTitle->setVisible(rule().showsPages);
    txtQuNo->setVisible(rule().showsPages);
    // The question's position among the pages. A position of -1 blanks the label and leaves the
    // mode object unchanged.
    const int pos = qdObject->getPageQuestionNo(m_nCurrentQuestionNo);
    if (pos == -1) {
        txtQuNo->setText(QString());
    } else {
        txtQuNo->setText(QString::number(pos));
        if (m_run->modeObject)
            m_run->modeObject->setNQuestionNoExceptTeachingPlane(pos);
    }
}

void QuizStateWindowController::canPageAndTotalPageBeVisible()
{
    txtPageAndTotalPageTitle->setVisible(rule().showsPages);
    txtPageAndTotalPage->setVisible(rule().showsPages);
    const int total = quizQuestionsInfo->count();
    // The current number is capped at the total: with 5 questions and a cursor of 7, the label
    // shows 5/5, and with no questions it shows 0/0.
    const int current = qMin(m_nCurrentQuestionNo, total);
    txtPageAndTotalPage->setText(QStringLiteral("%1/%2").arg(current).arg(total));
}

void QuizStateWindowController::updateDoneField(bool forceRun)
{
    // forceRun marks the question as done even before the compute method reports it as tested.
    m_run->updateDoneField(txtDone, forceRun || qcmObject->getQuestionIsTest(m_nCurrentQuestionNo));
}

int QuizStateWindowController::thumbnailCount() const
{
    return int(smallQuestions->array().size());
}

int QuizStateWindowController::stripCurrent() const
{
    return smallQuestions->nCurrentQuNo();
}

void QuizStateWindowController::afterNavigation(int n)
{
    // The refresh shared by Next and Previous. applyControls comes last, so it reads the strip's
    // new position.
    updateDoneField(false);
    updateMultipleModeLabel(n);
    updateQuizTime();
    canQuNoBeVisible();
    canPageAndTotalPageBeVisible();
    applyControls();
}

void QuizStateWindowController::OnNext()
{
    if (!btnNext->isEnabled() || m_run->refusedWhileReceiverLost(RunSession::Refused::Next, btnStart))
        return;
    stopReading();
    // At the last thumbnail nothing moves, but the controls are still recomputed.
    if (stripCurrent() >= thumbnailCount()) {
        applyControls();
        return;
    }
    // For example, at thumbnail 3 of 5 this selects 4.
    const int n = stripCurrent() + 1;
    smallQuestions->selectedQuestionNo(n);
    afterNavigation(n);
    m_run->gridAfterNext(n);
}

void QuizStateWindowController::OnPrevious()
{
    if (!btnPrevious->isEnabled())
        return;
    stopReading();
    if (stripCurrent() <= 1) {
        applyControls();
        return;
    }
    const int n = stripCurrent() - 1;
    smallQuestions->selectedQuestionNo(n);
    afterNavigation(n);
    // Going back restores the grid's elimination marks.
    m_loginView->setStudentEliminated();
}

void QuizStateWindowController::selectChangeQuestion(int n)
{
    // Reached from the strip's ChangeQuestionDisplay notification. The number is taken even while
    // a question is running, but every other change waits until the run stops.
    m_nCurrentQuestionNo = n;
    updateQuizTime();
    if (m_run->bStartFlag)
        return; // a running question keeps its buttons
    applyControls();
    updateDoneField(false);
    updateMultipleModeLabel(n);
    m_run->students->showAnswersOf(n);
    const ActivityRule &r = rule();
    // Under ByActionMode, coming from a tested elimination question: moving to a non-elimination
    // question clears the marks for multiple mode, and moving to another elimination question
    // keeps them.
    if (r.start == ActivityRule::Start::ByActionMode && _nPrevQuActionMode == ActionMode::Elimination && _bPrevQuTested) {
        if (quizQuestionsInfo->actionMode(n) != ActionMode::Elimination)
            m_loginView->setStudentsNormalInMultipleMode();
        else
            m_loginView->setStudentEliminated();
    } else if (r.start != ActivityRule::Start::Elimination) {
        // Elimination keeps its marks between questions; everyone else starts afresh.
        m_loginView->setStudentsNormal();
    }
    if (m_run->nMode == Activity::MultipleMode) {
        _nPrevQuActionMode = quizQuestionsInfo->actionMode(n);
        _bPrevQuTested = qcmObject->getQuestionIsTest(n);
    }
    canPageAndTotalPageBeVisible();
}

void QuizStateWindowController::OnResult()
{
    if (!btnResult->isEnabled())
        return;
    // In free style, the current page is reloaded and the helper is prepared before the window
    // opens.
    if (m_freeStyle) {
        reloadQuestionInfo(m_nCurrentQuestionNo);
        m_freeStyle->beforeResultWindow();
    }
    m_run->runChildWindow([this] { RunResultWindows::openResult(this, this, m_run->nMode, m_nCurrentQuestionNo); });
}

void QuizStateWindowController::OnReport()
{
    if (!btnReport->isEnabled())
        return;
    // Only participation modes 0 and 1 open a report. Any other value returns silently.
    if (m_run->nParticiptionMode != 0 && m_run->nParticiptionMode != 1)
        return;
    if (m_freeStyle) {
        reloadQuestionInfo(m_nCurrentQuestionNo);
        m_freeStyle->beforeResultWindow();
    }
    m_run->runChildWindow([this] { RunResultWindows::openReport(this, this, m_run->nParticiptionMode, m_run->nMode, m_nCurrentQuestionNo); });
}

void QuizStateWindowController::OnSpeech()
{
    if (!btnRead->isEnabled())
        return;
    // A free-style run with no current question (a number below 1) has nothing to read.
    if (rule().freeStyle && m_nCurrentQuestionNo < 1)
        return;
    reloadQuestionInfo(m_nCurrentQuestionNo);
    // The hook is called untested, for the same reason as in OnSendQuestions.
    hooks().openReadAloud(this);
}

void QuizStateWindowController::stopReading()
{
    // The question being read is no longer the one shown.
    if (auto *reader = findChild<PlayMusic *>())
        reader->onStop();
}

void QuizStateWindowController::getContent(const Notification &n)
{
    // The read-aloud window asks for its text before it speaks; it takes it with setStrContent().
    reloadQuestionInfo(bigQuestions->nCurrentQuestionIndex());
    // The reply is sent through invokeMethod by name, so the asker needs only a
    // setStrContent(QString) slot or invokable. A direct connection delivers the text before this
    // method returns.
    if (n.object)
        QMetaObject::invokeMethod(n.object, "setStrContent", Qt::DirectConnection, Q_ARG(QString, setMessageToPlayMusic()));
}

void QuizStateWindowController::keepClearOfForceLogin(QWidget *tool)
{
    m_forceLoginPlace->keepClear(tool);
}

QString QuizStateWindowController::setMessageToPlayMusic() const
{
    // Builds the text from the record of the page shown in the big view, which need not be
    // m_nCurrentQuestionNo.
    return RunQuestionRecord::readAloudText(quizQuestionsInfo->element(bigQuestions->nCurrentQuestionIndex()));
}

// ---- free style and the page view ----

void QuizStateWindowController::OnAnswerSetting()
{
    // Acts only in a free-style run and only while the button is enabled.
    if (m_freeStyle && btnAnswerSetting->isEnabled())
        m_freeStyle->OnAnswerSetting();
}

void QuizStateWindowController::OnToggle()
{
    if (m_freeStyle && btnToggle->isEnabled())
        m_freeStyle->OnToggle();
}

void QuizStateWindowController::onCapture()
{
    // No enabled test here: only the helper's presence matters.
    if (m_freeStyle)
        m_freeStyle->onCapture();
}

void QuizStateWindowController::reloadQuestionInfo(int n)
{
    // Does nothing outside a free-style run.
    if (m_freeStyle)
        m_freeStyle->reloadQuestionInfo(n);
}

void QuizStateWindowController::startQuestionsFrame()
{
    // The strip hides unless the free-style question pane is hidden. The page view is resized to
    // the question only when the run has not yet started.
    const bool paneHidden = m_freeStyle && !m_freeStyle->bShowQuestionPane();
    if (!paneHidden)
        smallQuestionsSV->hide();
    if (!m_run->bStartFlag)
        bigQuestions->resizeContent(m_nCurrentQuestionNo);
}

void QuizStateWindowController::stopQuestionsFrame()
{
    // With the free-style pane hidden, stopping leaves the layout unchanged.
    if (m_freeStyle && !m_freeStyle->bShowQuestionPane())
        return;
    smallQuestionsSV->show();
    bigQuestions->resizeContent(m_nCurrentQuestionNo);
}

// ---- window levels ----

void QuizStateWindowController::raiseToStatusLevel()
{
    // m_statusLevel makes both calls idempotent: a second raise or a second lower does nothing.
    if (m_statusLevel)
        return;
    m_statusLevel = true;
    WindowOwner::keepAbove(this, true);
}

void QuizStateWindowController::lowerToNormalLevel()
{
    if (!m_statusLevel)
        return;
    m_statusLevel = false;
    WindowOwner::keepAbove(this, false);
}

bool QuizStateWindowController::event(QEvent *event)
{
    // The students-not-in-the-class window is made on the first keypad that is not in the
    // class, with this window as its parent; it is polished just before it first shows.
    if (event->type() == QEvent::ChildPolished)
        if (auto *w = qobject_cast<ForceLoginController *>(static_cast<QChildEvent *>(event)->child()))
            m_forceLoginPlace->adopt(w);
    // Every event, adopted child or not, still goes on to QWidget.
    return QWidget::event(event);
}

void QuizStateWindowController::keyPressEvent(QKeyEvent *event)
{
    // Escape must not close a run behind the teacher's back; Exit asks first.
    if (!m_run->escapeExits(event, [this] { OnExit(); }))
        QWidget::keyPressEvent(event);
}
