/*
 * Holds an ordered list of question pages, shows one of them at a time and passes mouse and key
 * input to it, with y flipped into page coordinates. The current page is a 1-based index, which is
 * 0 when the list is empty. Each change is also copied to an optional SmallQuestions strip of
 * thumbnails. A QTextEdit laid over the canvas edits the text of the one box being edited by
 * sharing that box's document. syncEditor attaches it after page events, and endEditing detaches
 * it before any page is removed, switched or reloaded. The tool mode, pen size and colour are kept
 * here and pushed onto every page, including pages added later. Files are read and written through
 * ExamPaperInfo.
 */
#include "Questions.h"

#include "SmallQuestions.h"

#include "core/store/XMLControl.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "platform/disk/RegularFile.h"
#include "ui/controls/FileDialogs.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ProgressControl.h"

#include <QAbstractButton>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>

Questions::Questions(const QSize &size, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Questions"));
    resize(size);
    setFocusPolicy(Qt::StrongFocus);
    m_orgRect = QRectF(QPointF(0, 0), QSizeF(size));
    m_epi = std::make_shared<ExamPaperInfo>();
    // Called by save for a new paper ID. It yields no value when the counter cannot be read, and
    // save then refuses to write.
    m_examIdSource = [] { return XMLControl::sharedXMLUI()->getExamID(); };

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("textview"));
    m_editor->setFrameStyle(QFrame::NoFrame);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->viewport()->setAutoFillBackground(false);
    // The editor alone: a bare rule would also reach its context menu and draw that see-through.
    m_editor->setStyleSheet(QStringLiteral("QTextEdit#textview { background: transparent; }"));
    // The editor stays hidden until syncEditor finds a box being edited on the current page.
    m_editor->hide();
    connect(m_editor, &QTextEdit::textChanged, this, &Questions::textDidChange);

    auto *center = NotificationCenter::defaultCenter();
    // A notification from some other strip is ignored. One with no object, or from the attached
    // strip, switches the page.
    center->addObserver(this, Notify::ChangeQuestionDisplay, [this](const Notification &n) {
        if (m_smallQuestions && n.object && n.object != m_smallQuestions)
            return;
        showQuestion(n.userInfo.value(Notify::Key::PageQuestionNo).toInt());
    });
    center->addObserver(this, Notify::ChangeQuestionContent,
                        [this](const Notification &n) { rebuildThumbnail(n.object); });
    center->addObserver(this, Notify::BigQuestionDeleteKey, [this](const Notification &) { deleteCurrent(); });
    // Inserts a template built with the posted option count at the posted position, which
    // addNewQuestion clamps.
    center->addObserver(this, Notify::QuestionInfoPostAddTemplate, [this](const Notification &n) {
        addNewQuestion(n.userInfo.value(Notify::Key::PageQuestionNo).toInt(),
                       createTemplate(n.userInfo.value(Notify::Key::OptionNum).toInt()));
    });
}

Questions::~Questions()
{
    // The observers are removed first because their lambdas capture this. endEditing then releases
    // the box document the editor may still be showing.
    NotificationCenter::defaultCenter()->removeObserver(this);
    endEditing();
}

QuestionSetView *Questions::currentPage() const
{
    // A 1-based index of 0, or one past the end (for example 3 with two pages), gives null.
    // Callers check for null.
    const int i = m_nCurrentQuestionIndex - 1;
    return i >= 0 && i < m_questions.size() ? m_questions[i].get() : nullptr;
}

bool Questions::ownsPage(const QObject *page) const
{
    // A page matches either as itself or through its pds() object, so notifications posted by
    // either one are accepted.
    for (const auto &p : m_questions)
        if (p.get() == page || (p->pds() && p->pds() == page))
            return true;
    return false;
}

void Questions::setBtnQuestionInfo(QAbstractButton *button)
{
    m_btnQuestionInfo = button;
    updateQuestionInfoButton();
}

void Questions::updateQuestionInfoButton()
{
    if (m_btnQuestionInfo)
        m_btnQuestionInfo->setEnabled(!m_questions.isEmpty());
}

void Questions::setSmallQuestions(SmallQuestions *strip)
{
    m_smallQuestions = strip;
    // Links the strip back to this canvas.
    if (strip)
        strip->setCanvas(this);
}

void Questions::applyToolMode(QuestionSetView &page)
{
    page.setColorSet(m_colorSet);
    page.setNPenSize(m_nPenSize);
    // Any mode other than pen or box drawing falls back to the select cursor.
    if (m_mouseControlState == QuestionSetView::ModeDrawBoxes)
        page.setTextFrame();
    else if (m_mouseControlState == QuestionSetView::ModePen)
        page.setPen();
    else
        page.setCursor();
}

void Questions::addNewQuestion(int n, QuestionSetViewPtr page)
{
    // Clamped into [0, size]: with three pages, 7 appends at 3 and -1 inserts at the front.
    n = qBound(0, n, int(m_questions.size()));
    const QRectF target(QPointF(0, 0), m_orgRect.size());
    if (page) {
        page->fitToRect(target);
    } else {
        // A blank page is made two points smaller each way than the view, which is the size
        // fitToView treats as already fitted.
        page = std::make_shared<QuestionSetView>(QRectF(0, 0, target.width() - 2, target.height() - 2));
        page->setCursor();
    }
    m_questions.insert(n, page);
    updateQuestionInfoButton();
    // The inserted page becomes current, at 1-based index n + 1.
    m_nCurrentQuestionIndex = n + 1;
    if (m_smallQuestions)
        m_smallQuestions->addQuestion(n, page);
    // A new or loaded page takes the current tool, pen size and colour.
    applyToolMode(*page);
    syncEditor();
    update();
}

QuestionSetViewPtr Questions::createTemplate(int n) const
{
    auto page = QuestionSetView::createTemplate(n, m_orgRect.size());
    // Every box of the template starts in cursor control.
    for (const auto &box : page->cellArray())
        box->setCursorCtrl();
    return page;
}

void Questions::deleteQuestion(int n)
{
    if (n < 1 || n > m_questions.size())
        return;
    // The editor may be holding a document owned by a box on the page about to go, so it is
    // detached first.
    endEditing();
    m_questions.removeAt(n - 1);
    // The same number is kept, so the following page becomes current. Only when the last page was
    // removed does the index step back: deleting 3 of 3 leaves 2.
    if (!m_questions.isEmpty())
        m_nCurrentQuestionIndex = n > m_questions.size() ? n - 1 : n;
    else
        m_nCurrentQuestionIndex = 0;
    if (m_smallQuestions)
        m_smallQuestions->DeleteQuestion(n);
    updateQuestionInfoButton();
    syncEditor();
    update();
}

void Questions::deleteCurrent()
{
    deleteQuestion(m_nCurrentQuestionIndex);
}

void Questions::showQuestion(int m)
{
    if (m < 1 || m > m_questions.size())
        return;
    // The strip's free-style flag is applied even when m is already current, before the early
    // return.
    if (m_smallQuestions)
        m_questions[m - 1]->setBFreeStyle(m_smallQuestions->bIsFreeStyle());
    if (m == m_nCurrentQuestionIndex)
        return;
    endEditing();
    // Pen strokes on the page being left are flushed and its thumbnail is rebuilt before the
    // switch.
    if (QuestionSetView *old = currentPage(); old && old->pds()) {
        old->flushPenStrokes();
        if (m_smallQuestions)
            m_smallQuestions->upDateQuestion(m_nCurrentQuestionIndex, m_questions[m_nCurrentQuestionIndex - 1]);
    }
    m_nCurrentQuestionIndex = m;
    fitToView(m);
    syncEditor();
    update();
}

void Questions::rebuildThumbnail(const QObject *changed)
{
    // A null sender means refresh without checking. Otherwise only a change from one of these
    // pages counts.
    if (changed && !ownsPage(changed))
        return;
    if (m_smallQuestions && currentPage())
        m_smallQuestions->upDateQuestion(m_nCurrentQuestionIndex, m_questions[m_nCurrentQuestionIndex - 1]);
    update();
}

bool Questions::openFile(const QString &path)
{
    endEditing();
    // The strip is emptied before reading, so a failed read leaves both it and the page list
    // empty.
    if (m_smallQuestions)
        m_smallQuestions->removeAllQuestions();
    auto read = ExamPaperInfo::unarchiveObjectWithFile(path);
    m_questions.clear();
    m_nCurrentQuestionIndex = 0;
    // A failed read resets the paper to ID 0 with an empty title and memo, and the method returns
    // false.
    m_epi->setNExamPaperID(read ? read->nExamPaperID() : 0);
    m_epi->setStrExamPaperTitle(read ? read->strExamPaperTitle() : QStringLiteral(""));
    m_epi->setStrMemo(read ? read->strMemo() : QStringLiteral(""));
    const QList<QuestionSetViewPtr> pages = read ? read->arrayQuestionsInfo() : QList<QuestionSetViewPtr>();
    ProgressControl progress(this);
    progress.setMaxValue(int(pages.size()));
    // The progress bar is shown only for more than one page.
    if (pages.size() > 1)
        progress.show();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QuestionSetViewPtr &page = pages[i];
        page->reloadQuestion();
        page->setBCtrl(true);
        page->setOptionHide();
        page->normaliseAnswerAfterReading();
        // i always equals the current count here, so each page is appended in file order.
        addNewQuestion(int(i), page);
        progress.showProgress(int(i) + 1);
    }
    updateQuestionInfoButton();
    if (!m_questions.isEmpty()) {
        // Adding pages moved the index to the last page. Resetting it stops showQuestion(1) from
        // returning early when only one page was loaded, so that page is still fitted.
        m_nCurrentQuestionIndex = 0;
        showQuestion(1);
        if (m_smallQuestions)
            m_smallQuestions->selectedQuestionNo(1);
    }
    syncEditor();
    update();
    return read != nullptr;
}

bool Questions::save(const QString &path, bool saveAs, QString *errorText)
{
    const int oldId = m_epi->nExamPaperID();
    // A new ID is taken when the paper has none yet (below 1) or when saving as a new file.
    if (oldId < 1 || saveAs) {
        // An ID of 0 in the file would pass for "never saved"; rather write nothing.
        const std::optional<int> id = m_examIdSource ? m_examIdSource() : std::nullopt;
        if (!id || *id < 1) {
            if (errorText)
                *errorText = QStringLiteral("No exam ID could be taken from the exam-ID counter (ExamID.xml).");
            return false;
        }
        m_epi->setNExamPaperID(*id);
    }
    const bool penMode = m_mouseControlState == QuestionSetView::ModePen;
    // In pen mode the pages are written in select mode and put back to pen afterwards.
    if (penMode)
        for (const auto &page : m_questions)
            page->setCursor();
    m_epi->setArrayQuestionsInfo(m_questions);
    const bool written = m_epi->writeToFile(path, errorText);
    if (!written)
        m_epi->setNExamPaperID(oldId); // the set stays as the file on disk has it
    if (penMode)
        for (const auto &page : m_questions)
            page->setPen();
    return written;
}

void Questions::setPen() { setAllPagesMode(QuestionSetView::ModePen); }
void Questions::setTextFrame() { setAllPagesMode(QuestionSetView::ModeDrawBoxes); }
void Questions::setCursor() { setAllPagesMode(QuestionSetView::ModeSelect); }

// The mode is stored so that pages added later take it too.
void Questions::setAllPagesMode(int mode)
{
    m_mouseControlState = mode;
    for (const auto &page : m_questions)
        applyToolMode(*page);
    syncEditor();
    update();
}

// No repaint here; the new size shows up in later drawing.
void Questions::onPenSize(int size)
{
    m_nPenSize = size;
    for (const auto &page : m_questions)
        page->setNPenSize(size);
}

void Questions::onColorSet(const QColor &color)
{
    m_colorSet = color;
    for (const auto &page : m_questions)
        page->setColorSet(color);
}

// Each slot made here acts on the current page only, and does nothing when there is none.
#define POLLIX_ON_CURRENT_PAGE(method, call)   \
    void Questions::method()                   \
    {                                          \
        if (QuestionSetView *page = currentPage()) { \
            page->call();                      \
            update();                          \
        }                                      \
    }
POLLIX_ON_CURRENT_PAGE(onAlignLeft, alignLeft)
POLLIX_ON_CURRENT_PAGE(onAlignRight, alignRight)
POLLIX_ON_CURRENT_PAGE(onAlignTop, alignTop)
POLLIX_ON_CURRENT_PAGE(onAlignBottom, alignBottom)
POLLIX_ON_CURRENT_PAGE(onMakeSameWidth, makeSameWidth)
POLLIX_ON_CURRENT_PAGE(onMakeSameHeight, makeSameHeight)
POLLIX_ON_CURRENT_PAGE(onMakeSameSize, makeSameSize)
#undef POLLIX_ON_CURRENT_PAGE

void Questions::onImport()
{
    const QString path = FileDialogs::getOpenFileName(this, QStringLiteral("Import"), FileDialogs::Kind::Pictures);
    // An empty path is what the dialog returns when cancelled.
    if (!path.isEmpty())
        importPicture(path);
}

bool Questions::importPicture(const QString &path)
{
    // Without a current page nothing is imported, and the result is false.
    QuestionSetView *page = currentPage();
    if (!page)
        return false;
    // Read through a checked file: a pipe picked by mistake would hold the editor forever.
    QFile file;
    const QImage image = RegularFile::open(file, path, nullptr) ? QImageReader(&file).read() : QImage();
    if (image.isNull()) {
        PollixAlert::show(this, QStringLiteral("Pollix ARS"), QStringLiteral("The file is not a picture."));
        return false;
    }
    // With no anchor box, a new box is made and selected with its own index as anchor, and that
    // box then takes the picture.
    if (!page->anchorBox()) {
        // A photograph is often larger than the page: it would cover it and put its handles out of
        // reach, so it comes in shrunk to the page with its proportions kept.
        QSizeF size(image.size());
        // For example, a 4000×3000 picture on an 800×1000 page comes in at 800×600.
        if (size.width() > page->frame().width() || size.height() > page->frame().height())
            size = size.scaled(page->frame().size(), Qt::KeepAspectRatio);
        auto box = std::make_shared<MyTextView>(QRectF(QPointF(0, 0), size));
        page->addExistView(box);
        box->setNPenSize(page->nPenSize());
        if (page->Flag() == QuestionSetView::ModeDrawBoxes)
            box->setTextFrame();
        else if (page->Flag() == QuestionSetView::ModePen)
            box->setPen();
        const int index = page->indexOfBox(box.get());
        page->setSelection({index}, index);
    }
    page->anchorBox()->setIg(image);
    rebuildThumbnail(nullptr);
    return true;
}

void Questions::resizeContent(int n)
{
    // Out-of-range numbers are ignored, as in the other 1-based page methods.
    if (n < 1 || n > m_questions.size())
        return;
    m_questions[n - 1]->fitToRect(QRectF(QPointF(0, 0), m_orgRect.size()));
    update();
}

void Questions::fitToView(int n)
{
    // Only applies while the canvas fills its view.
    if (!m_fillsView || n < 1 || n > m_questions.size())
        return;
    QuestionSetView &page = *m_questions[n - 1];
    // A page is two points smaller than the rectangle it is fitted to.
    if (page.frame().size() == m_orgRect.size() - QSizeF(2, 2))
        return;
    // The editor is detached only when the page being fitted is the one on screen. It is synced
    // again afterwards because the box geometry has changed.
    const bool current = n == m_nCurrentQuestionIndex;
    if (current)
        endEditing();
    page.fitToRect(QRectF(QPointF(0, 0), m_orgRect.size()));
    applyToolMode(page);
    if (current)
        syncEditor();
    if (m_smallQuestions)
        m_smallQuestions->upDateQuestion(n, m_questions[n - 1]);
}

void Questions::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An empty size is skipped so that pages are never fitted to a zero rectangle.
    if (!m_fillsView || size().isEmpty())
        return;
    m_orgRect = QRectF(QPointF(0, 0), QSizeF(size()));
    fitToView(m_nCurrentQuestionIndex);
}

QPointF Questions::toPage(const QPointF &p) const
{
    const QuestionSetView *page = currentPage();
    // Page y grows upward: with a page 600 high, widget y 100 becomes page y 500. Without a page,
    // the widget height is used.
    const double h = page ? page->frame().height() : height();
    return QPointF(p.x(), h - p.y());
}

QRectF Questions::toWidget(const QRectF &r) const
{
    const QuestionSetView *page = currentPage();
    return AuthoringView::flipped(r, page ? page->frame().height() : height());
}

void Questions::endEditing()
{
    // The text widget works on the box's own document: it must let go of it before the box
    // can go, and the box leaves editing so that it draws its text again.
    if (m_editingBox)
        for (const auto &page : m_questions)
            if (page->indexOfBox(m_editingBox) >= 0)
                m_editingBox->textview()->setBCtrl(false);
    m_editingBox = nullptr;
    m_editor->hide();
    // Signals are blocked so that swapping documents does not run textDidChange.
    m_editor->blockSignals(true);
    // A fresh document parented to the editor replaces the box's document, so the editor no longer
    // points at it.
    m_editor->setDocument(new QTextDocument(m_editor));
    m_editor->blockSignals(false);
}

void Questions::syncEditor()
{
    QuestionSetView *page = currentPage();
    MyTextView *editing = nullptr;
    // A box newly put into editing wins over the one edited so far, which then stops.
    if (page)
        for (const auto &box : page->cellArray())
            if (box->isEditing() && !box->isHidden() && (!editing || box.get() != m_editingBox))
                editing = box.get();
    // Nothing to do when the same box is already attached, or when no box is editing and the
    // editor is already hidden.
    if (editing == m_editingBox && (editing || m_editor->isHidden()))
        return;
    endEditing();
    if (!editing) {
        // Focus returns to the canvas so that keys reach the page again.
        setFocus();
        return;
    }
    m_editingBox = editing;
    m_editor->blockSignals(true);
    m_editor->setDocument(editing->textview()->document());
    m_editor->blockSignals(false);
    // The box's text rect is flipped back into widget coordinates to place the overlay.
    m_editor->setGeometry(toWidget(MyTextView::getTextRect(editing->frame())).toAlignedRect());
    m_editor->show();
    m_editor->setFocus();
}

void Questions::textDidChange()
{
    QuestionSetView *page = currentPage();
    if (!page || !m_editingBox || !m_smallQuestions)
        return;
    const int index = page->indexOfBox(m_editingBox);
    const int n = m_nCurrentQuestionIndex;
    // The thumbnail is matched by page number and the box by index. The copy is skipped when
    // either is missing from the strip.
    if (index < 0 || n < 1 || n > m_smallQuestions->array().size())
        return;
    const auto &thumb = m_smallQuestions->array()[n - 1];
    if (index < thumb->cellArray().size())
        thumb->cellArray()[index]->textview()->setParagraphs(m_editingBox->textview()->paragraphs());
    m_smallQuestions->update();
}

void Questions::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Cleared to white first, so an empty set shows a blank canvas.
    painter.fillRect(rect(), Qt::white);
    if (const QuestionSetView *page = currentPage())
        page->draw(painter);
}

void Questions::press(QMouseEvent *event, int clickCount)
{
    QuestionSetView *page = currentPage();
    if (!page)
        return;
    setFocus();
    // Control is passed to the page as a flag. The editor is synced afterwards because a click may
    // start or end a box's editing.
    page->mouseDown(toPage(event->position()), clickCount, event->modifiers() & Qt::ControlModifier);
    syncEditor();
    update();
}

void Questions::mousePressEvent(QMouseEvent *event)
{
    press(event, 1);
}

void Questions::mouseDoubleClickEvent(QMouseEvent *event)
{
    press(event, 2);
}

void Questions::mouseMoveEvent(QMouseEvent *event)
{
    QuestionSetView *page = currentPage();
    // Only drags with the left button pressed are passed on.
    if (!page || !(event->buttons() & Qt::LeftButton))
        return;
    page->mouseDragged(toPage(event->position()));
    update();
}

void Questions::mouseReleaseEvent(QMouseEvent *)
{
    if (QuestionSetView *page = currentPage()) {
        page->mouseUp();
        syncEditor();
        update();
    }
}

void Questions::keyPressEvent(QKeyEvent *event)
{
    // A box's text being typed keeps Escape; otherwise a key the page has no use for goes on to
    // the window, whose Escape is its way out (the activity window's Exit, the editor's close).
    if (event->key() == Qt::Key_Escape && m_editingBox)
        return;
    QuestionSetView *page = currentPage();
    // A key the page does not handle is ignored so that it goes on to the parent widget.
    if (!page || !page->keyDown(event->key(), event->text(), event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    syncEditor();
    update();
}
