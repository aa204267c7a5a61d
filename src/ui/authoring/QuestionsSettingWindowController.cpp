/*
 * Runs the window where a question set is edited: a page canvas (Questions) with a thumbnail strip
 * (SmallQuestions) beside it, two tool bars above them, and a properties window that can be opened
 * on the current page. Toolbar actions and combo choices are forwarded to the canvas, and page
 * changes coming back through the notification center re-enable controls and re-sync the box-role
 * list. A copy of every page is kept as a snapshot after each load and save, and closing compares
 * the pages against it to decide whether to ask about saving. openFile must come before
 * showWindow, which loads the file only on its first call.
 */
#include "QuestionsSettingWindowController.h"

#include "AddSLides.h"
#include "QuestionInfoWindowController.h"
#include "Questions.h"
#include "SmallQuestions.h"
#include "PageTools.h"
#include "StandardController.h"
#include "TextFormatPanels.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/authoring/PageEditAppDelegate.h"
#include "core/authoring/QuestionInfoRules.h"
#include "core/authoring/TemplateData.h"
#include "core/base/ActivityCodes.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/AppIcons.h"
#include "ui/controls/DialogHooks.h"
#include "ui/controls/FileDialogs.h"
#include "ui/controls/NSMyColorWell.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ScreenCapture.h"
#include "ui/controls/ScreenFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QTextCharFormat>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr QSize kPageSize(800, 600);
const QString kTitle = QStringLiteral("Question Setting");

} // namespace

QuestionsSettingWindowController::QuestionsSettingWindowController(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("QuestionSet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    buildInterface();
    // Created after buildInterface, since the panels report formats back through applyTextFormat,
    // which works on the canvas.
    m_panels = new TextFormatPanels(this, [this](const QTextCharFormat &f) { applyTextFormat(f); });

    auto *center = NotificationCenter::defaultCenter();
    // A finished screen capture comes back here as a notification rather than as a return value of
    // ScreenCapture::start.
    center->addObserver(this, Notify::ScreenShotCaption,
                        [this](const Notification &n) { capturePicture(n.userInfo); });
    center->addObserver(this, Notify::PXAddTemplate, [this](const Notification &n) {
        // A missing SelectIndex arrives as -1, which AddTemplate treats as a template index and
        // looks up in TemplateData.
        AddTemplate(n.userInfo.value(Notify::Key::SelectIndex, -1).toInt());
    });
    center->addObserver(this, Notify::CloseQueInfo, [this](const Notification &) { CloseQueInfo(); });
    // Pages change in number and content from the properties window too; the controls follow.
    for (const QLatin1String name : {Notify::ChangeQuestionDisplay, Notify::BigQuestionDeleteKey, Notify::QuestionInfoPostAddTemplate})
        center->addObserver(this, name, [this](const Notification &) {
            // Queued, so the toolbar and role list are refreshed once control returns to the event
            // loop, after the code that posted the notification has finished.
            QMetaObject::invokeMethod(this, [this] { validateToolbarItems(); followAnchorRole(); }, Qt::QueuedConnection);
        });
    center->addObserver(this, Notify::ChangeComboboxOption, [this](const Notification &n) {
        // Role changes on pages of another canvas are ignored, so another open editor cannot move
        // this window's role list.
        if (!bigQuestions->ownsPage(n.object))
            return;
        // Signals are blocked while the list is set from the page, so the change is not handled as
        // a new role choice.
        const QSignalBlocker block(comboboxToolTip);
        comboboxToolTip->setCurrentIndex(n.userInfo.value(Notify::Key::ToolTipNo).toInt());
    });
    validateToolbarItems();
}

QuestionsSettingWindowController::~QuestionsSettingWindowController()
{
    // Removed first, so no notification arrives while the members its handlers use are being
    // destroyed.
    NotificationCenter::defaultCenter()->removeObserver(this);
    // The boxes copied here belong to this set; they do not outlive the editor.
    PageEditAppDelegate::setCopyObjects({});
    delete m_questionInfo.data();
}

void QuestionsSettingWindowController::buildInterface()
{
    // The canvas first: the toolbar's arrange menu acts on it.
    bigQuestions = new Questions(kPageSize);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, bar);

    // Builds a toolbar action and connects its trigger to the given slot; every toolbar action
    // below is made through it.
    const auto actionOn = [this](QToolBar *on, const char *name, const QString &text, const char *icon,
                                 std::function<void()> slot) {
        QAction *a = PageTools::addAction(on, name, text, icon);
        connect(a, &QAction::triggered, this, std::move(slot));
        return a;
    };
    const auto toolButton = [&](const char *name, const QString &text, const char *icon) {
        return PageTools::addToolButton(bar, name, text, icon);
    };

    tbiAddNew = actionOn(bar, "tbiAddNew", tr("Add Page"), "addpage.png", [this] { onAddNewTemplate(); });
    tbiDel = actionOn(bar, "tbiDel", tr("Delete Page"), "delpage.png", [this] { onDelQuestion(); });
    btnQuestionInfo = toolButton("btnQuestionInfo", tr("Properties"), "info.png");
    connect(btnQuestionInfo, &QToolButton::clicked, this, &QuestionsSettingWindowController::onQuestionInfo);
    btnStandard = toolButton("btnStandard", tr("Standard"), "standard.png");
    connect(btnStandard, &QToolButton::clicked, this, &QuestionsSettingWindowController::onStandard);
    bar->addSeparator();
    tbiSave = actionOn(bar, "tbiSave", tr("Save"), "save.png", [this] { onSave(); });
    tbiSaveAs = actionOn(bar, "tbiSaveAs", tr("Save As"), "saveas.png", [this] { onSaveAs(); });

    // The drawing and box tools on a bar of their own, which goes below the page commands where
    // the window is too narrow for both side by side: no tool is ever in an overflow menu.
    formatBar = new QToolBar(this);
    formatBar->setObjectName(QStringLiteral("formatToolbar"));
    formatBar->setMovable(false);
    formatBar->setIconSize(bar->iconSize());
    formatBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, formatBar);
    pubControl = PageTools::makeToolPopup(formatBar);
    connect(pubControl, &QComboBox::activated, this, [this] { onSelectToolAction(); });
    formatBar->addWidget(PageTools::labelled(tr("Tool"), pubControl, formatBar));
    pubControlPenSize = PageTools::makePenSizePopup(formatBar);
    connect(pubControlPenSize, &QComboBox::activated, this, [this] { onPenSize(); });
    formatBar->addWidget(PageTools::labelled(tr("Pen Size"), pubControlPenSize, formatBar));
    colorwell = new NSMyColorWell(formatBar);
    colorwell->setObjectName(QStringLiteral("colorwell"));
    colorwell->setColor(Qt::black);
    connect(colorwell, &NSMyColorWell::colorChanged, this, &QuestionsSettingWindowController::onColorSet);
    formatBar->addWidget(PageTools::labelled(tr("Pen Colour"), colorwell, formatBar));
    formatBar->addSeparator();

    tbiFont = actionOn(formatBar, "tbiFont", tr("Fonts"), "font.png", [this] { onFontPanel(); });
    tbiColor = actionOn(formatBar, "tbiColor", tr("Colors"), "colors.png", [this] { onColorPanel(); });
    pubControlAlignAndSize = PageTools::makeAlignAndSizeButton(formatBar, bigQuestions);
    formatBar->addWidget(pubControlAlignAndSize);
    tbiImport = actionOn(formatBar, "tbiImport", tr("Picture"), "picture.png", [this] { onImport(); });
    tbiCapture = actionOn(formatBar, "tbiCapture", tr("Capture"), "capture.png", [this] { onCapture(); });
    comboboxToolTip = new QComboBox(formatBar);
    comboboxToolTip->setObjectName(QStringLiteral("comboboxToolTip"));
    // One entry per role from 0 up to and including RoleCapture, so an entry's index is the role
    // number that giveAnchorRole and toolTipNo use.
    for (int role = 0; role <= MyTextView::RoleCapture; ++role)
        comboboxToolTip->addItem(MyTextView::toolTipForRole(role));
    // Shows up to 23 entries before the list scrolls.
    comboboxToolTip->setMaxVisibleItems(23);
    connect(comboboxToolTip, &QComboBox::activated, this, [this] { comboBoxSelectionDidChange(); });
    formatBar->addWidget(PageTools::labelled(tr("Box Role"), comboboxToolTip, formatBar));

    // Pages: the thumbnail strip beside the canvas.
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only as tall as its pages: the scroll area stretches it down the column, and a smaller
    // screen shows no scroll bar for a few pages.
    smallQuestions = new SmallQuestions(QSize(int(kPageSize.width() * SmallQuestions::kScale) + 24, 400));
    auto *stripArea = new QScrollArea(central);
    stripArea->setObjectName(QStringLiteral("smallQuestionsSV"));
    stripArea->setWidget(smallQuestions);
    // Fixed at the strip's width plus 20 pixels, so the vertical scroll bar has room and the
    // canvas gets the rest of the width.
    stripArea->setFixedWidth(smallQuestions->width() + 20);
    stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip's background reaches down its whole column, however tall the window.
    stripArea->setWidgetResizable(true);
    // Links the canvas and the strip, and registers this window as a controller whose arrow-key
    // notifications the strip accepts.
    bigQuestions->setSmallQuestions(smallQuestions);
    smallQuestions->addController(this);
    auto *pageArea = new QScrollArea(central);
    pageArea->setObjectName(QStringLiteral("bigQuestionsSV"));
    pageArea->setWidget(bigQuestions);
    pageArea->setAlignment(Qt::AlignCenter);
    pageArea->setBackgroundRole(QPalette::Dark);
    layout->addWidget(stripArea);
    // Only the canvas column takes the stretch factor, so extra width goes to the page.
    layout->addWidget(pageArea, 1);
    setCentralWidget(central);
    ScreenFit::resize(this, 1200, 760);
}

void QuestionsSettingWindowController::openFile(const QString &path)
{
    // A path that is already set is kept; a later call does not change it.
    if (m_path.isEmpty())
        m_path = path;
    // Modal type 0 is the only case in which windowDidLoad opens m_path.
    m_modalType = 0;
}

void QuestionsSettingWindowController::windowDidLoad()
{
    // Runs once only; showing the window again does not reload the file over edits.
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_modalType != 0)
        return;
    bigQuestions->openFile(m_path);
    // The snapshot is taken straight after loading, so a file that is opened and not touched
    // closes without a prompt.
    toSaveLastSaveQuestionsInfo();
    setTitleForPath();
    validateToolbarItems();
}

void QuestionsSettingWindowController::showWindow()
{
    windowDidLoad();
    show();
    raise();
    activateWindow();
    bigQuestions->setFocus();
}

void QuestionsSettingWindowController::setTitleForPath()
{
    // For example, a path of /q/set.px gives "Question Setting(/q/set.px)".
    setWindowTitle(QStringLiteral("%1(%2)").arg(kTitle, m_path));
}

void QuestionsSettingWindowController::toSaveLastSaveQuestionsInfo()
{
    // Rebuilt from page copies, so later edits on the canvas do not change the snapshot.
    equalArray.clear();
    for (const QuestionSetViewPtr &page : bigQuestions->questions())
        equalArray.append(page->copy());
}

// Returns true only when the page count matches the snapshot and every page equals its snapshot
// copy; windowShouldClose asks about saving when this is false.
bool QuestionsSettingWindowController::isQuestionsContentChange() const
{
    const QList<QuestionSetViewPtr> &pages = bigQuestions->questions();
    if (pages.size() != equalArray.size())
        return false;
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (!equalArray[i]->isEqualTo(*pages[i]))
            return false;
    return true;
}

// ---- tools ----

void QuestionsSettingWindowController::onSelectToolAction()
{
    PageTools::selectTool(bigQuestions, pubControl->currentIndex());
}

void QuestionsSettingWindowController::onPenSize()
{
    PageTools::selectPenSize(bigQuestions, pubControlPenSize->currentIndex());
}

void QuestionsSettingWindowController::onColorSet(const QColor &color)
{
    // Set only when different, since the call may come from another source than the colour well,
    // and setting it again could emit colorChanged a second time.
    if (colorwell->color() != color)
        colorwell->setColor(color);
    bigQuestions->onColorSet(color);
}

void QuestionsSettingWindowController::onImport()
{
    bigQuestions->onImport();
    // The picture's box is the one selected now: the role list shows its role, not the last box's.
    followAnchorRole();
}

void QuestionsSettingWindowController::onMakeSameSize() { bigQuestions->onMakeSameSize(); }
void QuestionsSettingWindowController::onMakeSameHeight() { bigQuestions->onMakeSameHeight(); }
void QuestionsSettingWindowController::onMakeSameWidth() { bigQuestions->onMakeSameWidth(); }
void QuestionsSettingWindowController::onAlignBottom() { bigQuestions->onAlignBottom(); }
void QuestionsSettingWindowController::onAlignTop() { bigQuestions->onAlignTop(); }
void QuestionsSettingWindowController::onAlignRight() { bigQuestions->onAlignRight(); }
void QuestionsSettingWindowController::onAlignLeft() { bigQuestions->onAlignLeft(); }

void QuestionsSettingWindowController::postContentChanged(QuestionSetView *page)
{
    // The ChangeQuestionContent notification carries the page as its object, and the canvas is
    // repainted straight after.
    NotificationCenter::defaultCenter()->postNotification(Notify::ChangeQuestionContent, {}, page);
    bigQuestions->update();
}

void QuestionsSettingWindowController::applyTextFormat(const QTextCharFormat &format)
{
    PageTools::applyTextFormat(bigQuestions, format);
}

void QuestionsSettingWindowController::onFontPanel()
{
    m_panels->showFontPanel();
}

void QuestionsSettingWindowController::onColorPanel()
{
    m_panels->showColorPanel();
}

void QuestionsSettingWindowController::onCapture()
{
    ScreenCapture *capture = ScreenCapture::installed();
    // Nothing happens without an installed capture tool or a current page, since the picture would
    // have nowhere to go.
    if (!capture || !bigQuestions->currentPage())
        return;
    // The editor is not part of the picture.
    const QRect frame = geometry();
    // The frame is saved before hiding and set again afterwards, so the window comes back where it
    // was.
    hide();
    capture->start(this);
    setGeometry(frame);
    show();
}

void QuestionsSettingWindowController::capturePicture(const QVariantMap &info)
{
    // The picture goes into whichever page is current when the capture arrives, not necessarily
    // the one that was current when it began.
    QuestionSetView *page = bigQuestions->currentPage();
    const QImage image = info.value(Notify::Key::Image).value<QImage>();
    // A capture the teacher gave up brings no picture: nothing to insert.
    if (!page || image.isNull())
        return;
    page->addCapturedPicture(image);
    postContentChanged(page);
}

// ---- pages ----

void QuestionsSettingWindowController::onAddNewTemplate()
{
    AddSLides chooser(this);
    // Add type 3 is passed to AddSLides; the chosen template then comes back through the
    // PXAddTemplate notification to AddTemplate.
    chooser.setAddType(3);
    chooser.awakeFromNib();
    chooser.runForAddType();
}

void QuestionsSettingWindowController::AddTemplate(int index)
{
    // The chooser stays open for further adds: the limit holds for each of them.
    if (bigQuestions->questions().size() >= QuestionInfoRules::kMaxPages)
        return;
    // Without an app delegate the device type is -1, which is not Arvel, so template 1 becomes a
    // cloze question.
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    const int deviceType = app ? app->currentDeviceType() : -1;
    QuestionSetViewPtr page;
    // Index 1 is a blank page with no options, indexes 2 to 10 give that many hidden options
    // (index 5 builds createTemplate(5)), and any other index takes its option texts from
    // TemplateData.
    if (index == 1) {
        page = bigQuestions->createTemplate(0);
        // Arvel keypads cannot write an answer.
        page->setNQuestionType(deviceType == DeviceType::Arvel ? QuestionType::TeachingPlan : QuestionType::Cloze);
        page->setOptionHide();
    } else if (index >= 2 && index <= 10) {
        page = bigQuestions->createTemplate(index);
        page->setNQuestionType(QuestionType::SingleAnswer);
        page->setOptionHide();
    } else {
        const QStringList texts = TemplateData::getOptionContentByindex(index);
        if (texts.isEmpty())
            return; // no template has this index
        // One option is made per text; index 0 is true/false, and any other index is a
        // single-answer vote.
        page = bigQuestions->createTemplate(int(texts.size()));
        if (index == 0) {
            page->setNQuestionType(QuestionType::TrueFalse);
        } else {
            page->setNQuestionType(QuestionType::SingleAnswer);
            page->setNQuestionActionMode(ActionMode::Vote);
        }
        // Only the first ten texts are written into options.
        for (int i = 0; i < texts.size() && i < 10; ++i)
            page->setOption(i, texts[i]);
    }
    // The new page is inserted at the current page index that the canvas reports.
    bigQuestions->addNewQuestion(bigQuestions->nCurrentQuestionIndex(), page);
    validateToolbarItems();
}

void QuestionsSettingWindowController::onDelQuestion()
{
    if (!bigQuestions->currentPage())
        return;
    const int answer = PollixAlert::show(this, QStringLiteral("Pollix"), QStringLiteral("Pollix"),
                                         {tr("Yes"), tr("No")}, tr("Are you sure to delete this question?"),
                                         PollixAlert::Default::LeavesAsIs);
    // Any answer but the first button, Yes, leaves the page in place.
    if (answer != PollixAlert::AlertFirstButtonReturn)
        return;
    // The delete itself is done by whoever observes BigQuestionDeleteKey; this window also
    // observes it, to re-sync its controls.
    NotificationCenter::defaultCenter()->postNotification(Notify::BigQuestionDeleteKey, {}, this);
    validateToolbarItems();
}

void QuestionsSettingWindowController::onQuestionInfo()
{
    // Only one properties window at a time; the flag is cleared by the CloseQueInfo notification.
    if (isOpenQusetionInfo || !bigQuestions->currentPage())
        return;
    isOpenQusetionInfo = true;
    auto *info = new QuestionInfoWindowController(this);
    info->setNCurrentQuestionNo(bigQuestions->nCurrentQuestionIndex());
    info->setQuestions(bigQuestions);
    info->setSmallQuestions(smallQuestions);
    info->setFather(this);
    // Registered with the strip, so its arrow-key notifications also move the selection.
    smallQuestions->addController(info);
    m_questionInfo = info;
    validateToolbarItems();
    info->showWindow();
}

void QuestionsSettingWindowController::CloseQueInfo()
{
    isOpenQusetionInfo = false;
    validateToolbarItems();
}

void QuestionsSettingWindowController::onStandard()
{
    QuestionSetView *page = bigQuestions->currentPage();
    if (!page)
        return;
    StandardController standards(this);
    standards.setStandardName(page->strStandardCode());
    standards.awakeFromNib();
    // Only a result of 1 from the dialog stores the chosen standard; anything else leaves the page
    // unchanged.
    if (DialogHooks::runModal(&standards) != 1)
        return;
    page->setStrStandardCode(standards.standardNameSelected());
    page->setStrStandardTitle(standards.standardTitleSelected());
    postContentChanged(page);
}

void QuestionsSettingWindowController::comboBoxSelectionDidChange()
{
    QuestionSetView *page = bigQuestions->currentPage();
    // With no page the list goes back to entry 0 and nothing else changes.
    if (!page) {
        const QSignalBlocker block(comboboxToolTip);
        comboboxToolTip->setCurrentIndex(0);
        return;
    }
    // Content-changed is posted only when giveAnchorRole reports that it changed something.
    if (page->giveAnchorRole(comboboxToolTip->currentIndex()))
        postContentChanged(page);
}

void QuestionsSettingWindowController::followAnchorRole()
{
    const QuestionSetView *page = bigQuestions->currentPage();
    const MyTextView *anchor = page ? page->anchorBox() : nullptr;
    const QSignalBlocker block(comboboxToolTip);
    // Entry 0 is shown when there is no page or no anchor box.
    comboboxToolTip->setCurrentIndex(anchor ? anchor->toolTipNo() : 0);
}

void QuestionsSettingWindowController::validateToolbarItems()
{
    // Most tools act on a page, so they are enabled only while there is at least one.
    const bool havePages = !bigQuestions->questions().isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{comboboxToolTip, pubControlPenSize, pubControl, colorwell,
                                                        pubControlAlignAndSize, btnStandard})
        w->setEnabled(havePages);
    for (QAction *a : {tbiDel, tbiImport, tbiFont, tbiColor, tbiSave, tbiSaveAs})
        a->setEnabled(havePages);
    btnQuestionInfo->setEnabled(havePages && !isOpenQusetionInfo);
    // Capture works through the presentation tools' screen capture; without it there is none.
    tbiCapture->setEnabled(havePages && ScreenCapture::installed());
    // Add depends only on the page limit, so it stays enabled on an empty set.
    tbiAddNew->setEnabled(bigQuestions->questions().size() < QuestionInfoRules::kMaxPages);
}

void QuestionsSettingWindowController::keyPressEvent(QKeyEvent *event)
{
    // Up and Down move the current index by one and send the result to the strip, which selects it
    // only if it lies within 1 to the page count.
    int n = bigQuestions->nCurrentQuestionIndex();
    if (event->key() == Qt::Key_Up)
        --n;
    else if (event->key() == Qt::Key_Down)
        ++n;
    else if (event->matches(QKeySequence::Cancel))
        // Escape that no control inside took is the close box: the question about the edits.
        return void(close());
    else
        return QMainWindow::keyPressEvent(event);
    NotificationCenter::defaultCenter()->postNotification(
        Notify::SmallQuestionCtrl, {{Notify::Key::PageQuestionNo, n}, {Notify::Key::CtrlType, 1}}, this);
}

// ---- saving ----

void QuestionsSettingWindowController::runSavePass(bool saveAs)
{
    // Every page is normalised before it is written, and the thumbnails are then rebuilt so the
    // strip matches what is saved.
    for (const QuestionSetViewPtr &page : bigQuestions->questions())
        page->normaliseAnswerForSave(saveAs);
    refreshThumbnails();
}

void QuestionsSettingWindowController::refreshThumbnails()
{
    const QList<QuestionSetViewPtr> &pages = bigQuestions->questions();
    // Thumbnail numbers start at 1, so page i goes to thumbnail i + 1.
    for (qsizetype i = 0; i < pages.size(); ++i)
        smallQuestions->upDateQuestion(int(i) + 1, pages[i]);
}

QString QuestionsSettingWindowController::chooseSavePath()
{
    int kind = 0;
    const QString chosen = FileDialogs::getSaveFileNameOfKind(
        this, tr("Save Question File"), FileDialogs::Kind::QuestionFiles,
        {tr("Question File (*.px)"), tr("Answer Sheet (*.sep)")}, &kind);
    // An empty result means the dialog was cancelled, or, below, that replacing the existing file
    // was refused.
    if (chosen.isEmpty())
        return {};
    if (QFileInfo::exists(chosen)) {
        const QString name = QFileInfo(chosen).fileName();
        const int answer = PollixAlert::show(
            this, QStringLiteral("Pollix"), tr("\"%1\" already exists. Do you want to replace it?").arg(name),
            {tr("Yes"), tr("No")},
            tr("A file with the same name already exists on the Desktop.Replacing it will overwrite its current contents."),
            PollixAlert::Default::LeavesAsIs);
        if (answer != PollixAlert::AlertFirstButtonReturn)
            return {};
    }
    return chosen;
}

bool QuestionsSettingWindowController::write(const QString &path, bool saveAs)
{
    QString why;
    // The canvas writes the file; why holds the reason shown in the alert when it fails.
    if (!bigQuestions->save(path, saveAs, &why)) {
        // The snapshot stays as it was: the set still counts as unsaved.
        PollixAlert::show(this, QStringLiteral("Pollix ARS"), tr("The question file could not be saved."), {tr("OK")},
                          why);
        return false;
    }
    return true;
}

bool QuestionsSettingWindowController::onSave()
{
    // An unsaved set has no path, so Save asks for one through Save As.
    if (m_path.isEmpty())
        return onSaveAs();
    runSavePass(false);
    if (!write(m_path, false))
        return false;
    setTitleForPath();
    // The snapshot is retaken only after a successful write, so a failed save still prompts on
    // close.
    toSaveLastSaveQuestionsInfo();
    return true;
}

bool QuestionsSettingWindowController::onSaveAs()
{
    // The pages change only once the teacher has chosen where the file goes.
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return false;
    runSavePass(true);
    if (!write(chosen, true))
        return false;
    // The new path is kept only once the write has succeeded, so a failed Save As leaves Save
    // pointing at the old file.
    m_path = chosen;
    setTitleForPath();
    toSaveLastSaveQuestionsInfo();
    return true;
}

bool QuestionsSettingWindowController::windowShouldClose()
{
    if (!isQuestionsContentChange()) {
        const PollixAlert::SaveAnswer answer =
            PollixAlert::askToSave(this, QStringLiteral("Warning"), QStringLiteral("Warning"),
                                   {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")},
                                   QStringLiteral("You have made some changes,save and exit?"));
        // Cancel keeps the window open; No closes it without writing.
        if (answer == PollixAlert::SaveAnswer::Cancel)
            return false;
        if (answer == PollixAlert::SaveAnswer::Save) {
            // The pages are written as they stand, without a save pass.
            if (!m_path.isEmpty()) {
                if (!write(m_path, false))
                    return false;
            } else {
                const QString chosen = chooseSavePath();
                // A cancelled path or a failed write keeps the window open, so the edits are not
                // lost.
                if (chosen.isEmpty() || !write(chosen, true))
                    return false;
                m_path = chosen;
            }
        }
    }
    if (m_questionInfo)
        m_questionInfo->close();
    // Observers are removed as soon as the close is settled, before the parent window is brought
    // forward.
    NotificationCenter::defaultCenter()->removeObserverTree(this);
    if (m_father) {
        m_father->show();
        m_father->raise();
        m_father->activateWindow();
    }
    return true;
}

void QuestionsSettingWindowController::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeToolBars();
}

void QuestionsSettingWindowController::placeToolBars()
{
    const QToolBar *pageBar = findChild<QToolBar *>(QStringLiteral("toolbar"));
    const int oneRow = pageBar->sizeHint().width() + formatBar->sizeHint().width();
    // For example, bars of 500 and 650 pixels in a 1000-pixel window need two rows.
    const bool wrap = oneRow > width();
    // Changes the layout only when the wrap state flips, so the same break is not inserted again
    // on each resize.
    if (wrap == m_toolBarsWrapped)
        return;
    m_toolBarsWrapped = wrap;
    if (wrap)
        insertToolBarBreak(formatBar);
    else
        removeToolBarBreak(formatBar);
}

void QuestionsSettingWindowController::closeEvent(QCloseEvent *event)
{
    // The window stays open whenever windowShouldClose returns false.
    if (windowShouldClose())
        event->accept();
    else
        event->ignore();
}
