/*
 * Runs the free-style side of a quiz run window, where questions are added and deleted while the
 * run goes on, their answers are set afterwards, and the window can shrink to a strip at the foot
 * of the screen. The constructor builds a Controller over the window's two question panes, puts
 * its toolbar into the window, and subscribes to the notifications that add, fill, delete and
 * capture questions. windowDidLoad must follow: it initialises the controller and makes the
 * PPTStudentLoginView strip that copies the window's login grid, so every use of m_strip checks it
 * first. Each add or delete keeps the teacher-added flags, the question count and the page numbers
 * in step, then refreshes the window's controls.
 */
#include "FreeStyleRun.h"

#include "AnswerSetting.h"
#include "PPTStudentLoginView.h"
#include "QuizStateWindowController.h"
#include "RunStudentGrid.h"
#include "StudentLoginView.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/authoring/QuestionSetView.h"
#include "core/engine/FreeStyleQuestions.h"
#include "core/engine/FreeStyleRules.h"
#include "core/engine/QuizData.h"
#include "core/engine/QuizMode.h"
#include "core/engine/QuizQuestions.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/authoring/Controller.h"
#include "ui/authoring/Questions.h"
#include "ui/authoring/SmallQuestions.h"
#include "ui/controls/DialogHooks.h"
#include "ui/controls/ScreenCapture.h"
#include "ui/controls/ScreenFit.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>

namespace {
// The strip the window shrinks to while the question pane is hidden.
constexpr int kBottomStripHeight = 160;
// The full window leaves this much of the screen's height free.
constexpr int kPaneShownMargin = 20;
} // namespace

// Parented to the window, so this object is destroyed with it.
FreeStyleRun::FreeStyleRun(QuizStateWindowController *window) : QObject(window), w(window)
{
    setObjectName(QStringLiteral("FreeStyleRun"));
    m_controller = new Controller(w, w->bigQuestions, w->smallQuestions);
    // The toolbar sits between the status line and the panes.
    if (auto *root = qobject_cast<QBoxLayout *>(w->findChild<QWidget *>(QStringLiteral("QuizStateContent"))->layout()))
        root->insertWidget(1, m_controller->toolbar());

    // Every observer is registered under this object, which lets the destructor drop them all with
    // one call.
    auto *nc = NotificationCenter::defaultCenter();
    nc->addObserver(this, Notify::FreeStyleAddNewQuestion, [this](const Notification &n) { freestyleAddNewQuestion(n); },
                    m_controller);
    // The same notification can come from other senders; only one sent by an AnswerSetting dialog
    // fills the current question.
    nc->addObserver(this, Notify::FreeStyleGetQuestion, [this](const Notification &n) {
        if (qobject_cast<AnswerSetting *>(n.object.data()))
            freestyleGetQuestion(n);
    });
    nc->addObserver(this, Notify::BigQuestionDeleteKey, [this](const Notification &) { freestyleDelQuestion(); },
                    m_controller);
    nc->addObserver(this, Notify::FreeStyleCutPicture, [this](const Notification &) { onCapture(); }, m_controller);
    nc->addObserver(this, Notify::ScreenShotCaption, [this](const Notification &n) { capturePicture(n.userInfo); });
    nc->addObserver(this, Notify::LoginViewToNormal, [this](const Notification &) { setLoginViewToNoraml(); });
}

FreeStyleRun::~FreeStyleRun()
{
    // Observers go first, so no notification reaches this object while it is being torn down.
    NotificationCenter::defaultCenter()->removeObserver(this);
    // The strip is made without a parent, so nothing else deletes it; deleting a null pointer does
    // nothing when the strip was never made.
    delete m_strip.data();
}

PPTStudentLoginView *FreeStyleRun::pptStudentLoginView() const
{
    return m_strip;
}

// The strip copies the students and button states of the window's grid and follows its later
// changes.
void FreeStyleRun::windowDidLoad()
{
    w->smallQuestions->setBIsFreeStyle(true);
    m_controller->initData();
    m_controller->setBToolbarEnableFlag(true);
    m_controller->setNMode(w->m_run->nMode);
    m_strip = new PPTStudentLoginView;
    m_strip->setNMode(w->m_run->nMode);
    m_strip->follow(w->m_loginView);
    w->m_bPaperEditable = true;
}

// q is 1-based and true only when its entry in m_arrQueAddByTeacher is 1; with flags [1, 0], q = 1
// gives true, q = 2 false, and q = 3 false because it is out of range.
bool FreeStyleRun::setFromKeypad(int q) const
{
    return q >= 1 && q <= w->m_arrQueAddByTeacher.size() && w->m_arrQueAddByTeacher[q - 1] == 1;
}

void FreeStyleRun::questionStarted()
{
    // No question can be added while one is running; the strip scrolls only while it runs.
    m_controller->setAddNewState(false);
    if (m_strip)
        m_strip->setViewMove(true);
}

void FreeStyleRun::questionStopped()
{
    m_controller->setAddNewState(true);
    if (m_strip)
        m_strip->setViewMove(false);
}

void FreeStyleRun::afterStop(int q, bool stoppedBefore)
{
    // The rules decide from the mode, who added the question and whether it was stopped before;
    // most stops open no dialog.
    if (!FreeStyleRules::answerDialogAtStop(w->m_run->nMode, setFromKeypad(q), stoppedBefore))
        return;
    // Once the stop is over: the stop may come from a keypad frame still being handled.
    QMetaObject::invokeMethod(
        this,
        [this, q] {
            // By the time the queued call runs, the teacher may have started a question or moved
            // to another page; the dialog opens only if neither happened.
            if (!w->m_run->bStartFlag && w->m_nCurrentQuestionNo == q)
                w->OnAnswerSetting();
        },
        Qt::QueuedConnection);
}

void FreeStyleRun::reloadQuestionInfo(int n)
{
    const QList<QuestionSetViewPtr> &pages = w->bigQuestions->questions();
    // n is 1-based; a number outside the pages is ignored.
    if (n < 1 || n > pages.size())
        return;
    pages[n - 1]->setBFreeStyle(true);
    FreeStyleQuestions::reloadQuestionInfo(*pages[n - 1], n);
}

void FreeStyleRun::reloadAllQuestions()
{
    for (int n = 1; n <= int(w->bigQuestions->questions().size()); ++n)
        reloadQuestionInfo(n);
}

void FreeStyleRun::exiting()
{
    m_controller->closeColorPanel();
}

void FreeStyleRun::beforeResultWindow()
{
    // With the pane hidden, the strip drops to its bare band before the result window opens.
    if (!_bShowQuestionPane && m_strip)
        m_strip->setWindowToSmall();
}

// ---- questions ----

void FreeStyleRun::countQuestions()
{
    // Teaching-plan entries are not questions, so they are left out of the count stored in
    // nExcludeTeachingPlan.
    int questions = 0;
    for (const QuizQuestionsElement &e : w->quizQuestionsInfo->arrayQuestions())
        if (e.nQuestionType() != QuestionType::TeachingPlan)
            ++questions;
    w->m_run->nExcludeTeachingPlan = questions;
}

// After an insert or a delete, page numbers are set again from 1 in list order, so each page's
// number matches its position.
void FreeStyleRun::renumberPages()
{
    const QList<QuestionSetViewPtr> &pages = w->bigQuestions->questions();
    for (int i = 0; i < pages.size(); ++i) {
        pages[i]->setBFreeStyle(true);
        pages[i]->setNQuNo(i + 1);
        pages[i]->setInQuiz(false);
    }
}

void FreeStyleRun::freestyleAddNewQuestion(const Notification &n)
{
    // Only the exact text "Teacher" marks the question as the teacher's; any other value, or none,
    // stores 0.
    const bool byTeacher = n.userInfo.value(Notify::Key::AddType).toString() == QLatin1String("Teacher");
    w->m_arrQueAddByTeacher.append(byTeacher ? 1 : 0);
    FreeStyleQuestions::addQuestion(n.userInfo.value(Notify::Key::QueType).toInt(),
                                    n.userInfo.value(Notify::Key::QueAns).toString(),
                                    n.userInfo.value(Notify::Key::OptionSum).toInt());
    countQuestions();
    renumberPages();
    w->m_bPaperEditable = true;
    const int current = w->smallQuestions->nCurrentQuNo();
    w->m_nCurrentQuestionNo = current;
    // Selecting the page again refreshes the buttons, the time and the page field.
    w->smallQuestions->changeSelQuestion(current);
    // Free elimination shows again who answered the current question right; the other modes reset
    // every student in the grid.
    if (w->m_run->nMode == Activity::FreeElimination)
        w->m_run->students->restoreRightAnswers(current);
    else
        w->m_loginView->setStudentsNormal();
    w->updateQuizTime();
    w->canPageAndTotalPageBeVisible();
    w->applyControls();
}

void FreeStyleRun::freestyleDelQuestion()
{
    const int q = w->m_nCurrentQuestionNo;
    // The delete edits the teacher-added flags and the list of tested questions along with the
    // question itself.
    FreeStyleQuestions::deleteQuestion(q, w->m_arrQueAddByTeacher, w->m_arryAlreadTestQuetionNum);
    countQuestions();
    renumberPages();
    // The canvas and its strip have dropped the page already; the page now shown is current.
    const int current = w->smallQuestions->nCurrentQuNo();
    w->m_nCurrentQuestionNo = current;
    // With the last page deleted the current number is below 1, and there is no page to select.
    if (current >= 1)
        w->smallQuestions->changeSelQuestion(current);
    w->updateQuizTime();
    w->canQuNoBeVisible();
    w->canPageAndTotalPageBeVisible();
    w->updateDoneField(false);
    w->applyControls();
}

// ---- the answer ----

void FreeStyleRun::OnAnswerSetting()
{
    // Nothing happens when no question is current.
    const int q = w->m_nCurrentQuestionNo;
    if (q < 1)
        return;
    QuizQuestions *qq = w->quizQuestionsInfo;
    AnswerSetting dialog(w);
    dialog.setParent(w);
    dialog.setNOptionSum(qq->optionNum(q));
    dialog.setNQuestionType(qq->questionType(q));
    dialog.setStrAnswer(qq->answer(q));
    dialog.setNPoint(qq->point(q));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // _bShowAnswerSetting is true only while the modal dialog runs; it returns before the code
    // below reads the stored answer.
    w->m_run->runChildWindow([&] {
        if (w->appDelegate)
            w->appDelegate->setObjectToReceiveCommData(&dialog);
        w->_bShowAnswerSetting = true;
        dialog.awakeFromNib();
        DialogHooks::runModal(&dialog);
        w->_bShowAnswerSetting = false;
    });
    if (w->m_run->nMode == Activity::FreeRushQuiz)
        markRushAnswer(qq->answer(q), true);
    if (m_controller->isColorPanelShown())
        w->lowerToNormalLevel();
    w->applyControls();
}

void FreeStyleRun::markRushAnswer(const QString &rightAnswer, bool onlyWrong)
{
    // -1 stands for no mode object; a device number of 0 or below means no student has rushed.
    QuizMode *mode = w->m_run->modeObject.get();
    const int d = mode ? mode->nRushStuDeviceNo() : -1;
    if (d <= 0)
        return;
    // The student's stored answer must equal the right answer exactly to count as right.
    const bool right = w->qdObject->getStudentAnswer(w->m_nCurrentQuestionNo, d) == rightAnswer;
    if (onlyWrong && right)
        return;
    w->m_loginView->setStudentRushAnswered(d, right);
}

void FreeStyleRun::freestyleGetQuestion(const Notification &n)
{
    // The incoming answer and type go both to the page on screen and to the stored question data
    // of the current number.
    const int q = w->m_nCurrentQuestionNo;
    const QString answer = n.userInfo.value(Notify::Key::QueAns).toString();
    const int type = n.userInfo.value(Notify::Key::QueType).toInt();
    if (QuestionSetView *page = w->bigQuestions->currentPage()) {
        page->setStrAnswer(answer);
        page->setNQuestionType(type);
    }
    QuizQuestions *qq = w->quizQuestionsInfo;
    qq->setQuestionType(q, type);
    qq->setAnswer(q, answer);
    qq->setPoint(q, n.userInfo.value(Notify::Key::QuePoint).toInt());
    if (w->m_run->nMode == Activity::FreeRushQuiz)
        markRushAnswer(answer, false);
    // Some modes grade as soon as the answer arrives, which stops the running mode.
    if (FreeStyleRules::evaluatesOnAnswer(w->m_run->nMode, setFromKeypad(q)) && w->m_run->modeObject)
        w->m_run->modeObject->modeStop();
    w->applyControls();
}

// ---- pane layout ----

void FreeStyleRun::OnToggle()
{
    _bShowQuestionPane = !_bShowQuestionPane;
    toNewFreeStylePaneLayout(_bShowQuestionPane);
}

// The argument is ignored; the layout follows _bShowQuestionPane, which OnToggle flips before
// calling.
void FreeStyleRun::toNewFreeStylePaneLayout(bool)
{
    const bool shown = _bShowQuestionPane;
    // The strip stands in for the grid only while the panes are hidden, and it is raised above
    // other windows then.
    if (m_strip) {
        if (shown) {
            m_strip->hide();
        } else {
            m_strip->show();
            m_strip->raise();
        }
    }
    m_controller->setFreestyleBottomState(!shown);
    QPushButton *toggle = w->btnToggle;
    toggle->setProperty("imageName", shown ? QStringLiteral("mini_normal") : QStringLiteral("max_normal"));
    toggle->setIcon(w->style()->standardIcon(shown ? QStyle::SP_TitleBarShadeButton : QStyle::SP_TitleBarUnshadeButton));
    m_controller->toolbar()->show();
    hideQuestionViews(!shown);
    placeWindow();
}

void FreeStyleRun::placeWindow()
{
    // The window's least size follows what is shown now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Pending layout requests are handled first, so the window's least size reflects the panes
    // just hidden or shown before the geometry is set.
    w->layout()->activate();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1280 by 1024 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    // The frame on the area, so that the title bar and borders stay on the screen too.
    if (_bShowQuestionPane) {
        ScreenFit::setFrameGeometry(w, area.adjusted(0, 0, 0, -kPaneShownMargin));
        return;
    }
    const QMargins frame = ScreenFit::frameMargins(w);
    int inside = kBottomStripHeight;
    // The receiver's notice, while the receiver is out, comes on top of what the strip holds: in
    // the strip's own height it crowded the rest and lost its last line, the bar its buttons.
    if (const QLabel *notice = w->txtReceiverState; notice && notice->isVisibleTo(w)) {
        const QLayout *band = notice->parentWidget()->layout();
        const QMargins margins = band->contentsMargins();
        // The notice's height is taken at the width left inside the frame and the band's margins,
        // plus the band's spacing.
        inside += notice->heightForWidth(area.width() - frame.left() - frame.right() - margins.left() - margins.right()) + band->spacing();
    }
    const int height = inside + frame.top() + frame.bottom();
    // The window stands on the area's foot; with an area from 0 to 1079, a 160 strip, no notice
    // and frame margins 30 and 8, height is 198 and the top is 882.
    ScreenFit::setFrameGeometry(w, QRect(area.left(), area.bottom() + 1 - height, area.width(), height));
}

void FreeStyleRun::hideQuestionViews(bool hide)
{
    w->smallQuestionsSV->setVisible(!hide);
    w->bigQuestions->parentWidget()->parentWidget()->setVisible(!hide);
    w->loginViewSV->setVisible(!hide);
    // The message line returns only when it has text.
    w->txtMessage->setVisible(!hide && !w->txtMessage->text().isEmpty());
}

void FreeStyleRun::setLoginViewToNoraml()
{
    if (!m_strip)
        return;
    // State 0 gives the normal strip and 2 the large one; any other value leaves the strip as it
    // is.
    if (nLoginViewState_ == 0)
        m_strip->setWindowToNormal();
    else if (nLoginViewState_ == 2)
        m_strip->setWindowToLarge();
}

// ---- screen capture ----

void FreeStyleRun::onCapture()
{
    ScreenCapture *capture = ScreenCapture::installed();
    // Capturing needs an installed capture tool and a page to put the picture on.
    if (!capture || !w->bigQuestions->currentPage())
        return;
    // The window is not part of the picture.
    const QRect frame = w->geometry();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1280, 1024);
    // Moved by a whole screen's size, the window lies up and to the left of the screen while the
    // capture starts, then takes back its geometry.
    w->move(-size.width(), -size.height());
    // The flag lets capturePicture accept only a picture from a capture started here.
    m_capturing = true;
    capture->start(w);
    w->setGeometry(frame);
}

void FreeStyleRun::capturePicture(const QVariantMap &info)
{
    if (!m_capturing)
        return;
    // The flag is cleared before the image is checked, so one capture delivers at most one
    // picture.
    m_capturing = false;
    const QImage image = info.value(Notify::Key::Image).value<QImage>();
    QuestionSetView *page = w->bigQuestions->currentPage();
    // A capture the teacher gave up brings no picture.
    if (!page || image.isNull())
        return;
    page->addCapturedPicture(image, MyTextView::RoleCapture);
    // Listeners learn that this page's content changed.
    NotificationCenter::defaultCenter()->postNotification(Notify::ChangeQuestionContent, {}, page);
    w->bigQuestions->update();
}
