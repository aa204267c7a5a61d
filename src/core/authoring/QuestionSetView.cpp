/*
 * Implements a question page of the editor. It keeps its boxes (MyTextView) in m_cellArray in
 * drawing order, plus loose pen strokes, a pen layer while pen mode is on, and the question's
 * answer and scoring settings. Mouse events go first to the pen layer, then to the topmost box
 * under the point; the page does its own selecting, moving or box drawing only when those return
 * true. The selection is a list of indexes into m_cellArray with an anchor index m_selIndex, so
 * any removal clears it. Content changes are posted through NotificationCenter, and
 * encodeWithCoder and initWithCoder keep the same value order.
 */
#include "QuestionSetView.h"

#include "PageEditAppDelegate.h"

#include "core/base/ActivityCodes.h"
#include "core/base/AppDelegateBase.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Guards every number read from a file before it is narrowed to int.
bool fitsInt32(qint64 v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}
} // namespace

QuestionSetView::QuestionSetView(const QRectF &frame, QObject *parent) : QObject(parent)
{
    AuthoringView::setFrame(frame);
    setBoundsOrigin(QPointF(0, 0));
}

// Only boxes that still point back to this page are released; a box taken over by another page
// keeps its link.
QuestionSetView::~QuestionSetView()
{
    for (const auto &box : m_cellArray)
        if (box->archivedSuperviewObject() == this)
            box->setArchivedSuperview(nullptr);
}

// n = 0 makes a true/false page with two options; any other n gives n options, clamped to 0..10.
// With y growing upwards, the question box sits at the top and the options fill two columns
// downwards. For an area of 1000 by 800 and n = 4, the question box is (80,630,840,140) and the
// options are 80 high and 425 wide, in columns at x 50 and 515 and rows at y 500 and 390. With 8
// options the height becomes 60.
std::shared_ptr<QuestionSetView> QuestionSetView::createTemplate(int n, const QSizeF &area)
{
    const bool trueFalse = n == 0;
    const int options = qBound(0, trueFalse ? 2 : n, 10);
    const int W = int(area.width());
    const int H = int(area.height());
    // The page is made at the size a canvas of this area gives its pages, so that fitting it
    // changes nothing; the layout is the one of the whole area.
    auto page = std::make_shared<QuestionSetView>(QRectF(0, 0, W - 2, H - 2));
    auto add = [&](const QRectF &r, int role) {
        auto box = std::make_shared<MyTextView>(r);
        box->setToolTipNo(role);
        box->setCursorCtrl();
        page->takeBox(box);
        return box;
    };
    add(QRectF(80, H - 170, W - 160, 140), MyTextView::RoleQuestion);
    const int h = options <= 6 ? 80 : ((10 - options) / 2) * 20 + 40;
    const int width = (W - 150) / 2;
    const int columnX[2] = {50, 80 + (W - 130) / 2};
    const int y0 = (H - 170) - 50 - h;
    for (int i = 0; i < options; ++i) {
        const int x = columnX[i % 2];
        const int y = y0 - (i / 2) * (h + 30);
        // The letter box sits to the left of its option, centred vertically by integer division:
        // for h 80 it stands 22 above the option's y.
        auto title = add(QRectF(x - 40, y + (h - 35) / 2, 38, 35), MyTextView::RoleTitleA + i);
        title->textview()->setString(QString(QChar(u'A' + i)));
        title->setBHaveFrame(false);
        add(QRectF(x, y, width, h), MyTextView::RoleOptionA + i);
    }
    if (trueFalse)
        page->setOptionHide();
    return page;
}

void QuestionSetView::post(const QString &name, const QVariantMap &info)
{
    NotificationCenter::defaultCenter()->postNotification(name, info, this);
}

void QuestionSetView::postComboboxOption()
{
    MyTextView *anchor = anchorBox();
    // Sends the anchor's role, or 0 when there is no anchor.
    post(Notify::ChangeComboboxOption, {{Notify::Key::ToolTipNo, anchor ? anchor->toolTipNo() : 0}});
}

MyTextView *QuestionSetView::boxWithRole(int role) const
{
    // Returns the first box in list order that has that role.
    for (const auto &box : m_cellArray)
        if (box->toolTipNo() == role)
            return box.get();
    return nullptr;
}

void QuestionSetView::setOption(int index, const QString &text)
{
    if (MyTextView *box = getOption(index))
        box->textview()->setString(text);
}

int QuestionSetView::getOptionNum() const
{
    if (m_nOptionNum > 0)
        return m_nOptionNum;
    for (int role = MyTextView::RoleOptionJ; role >= MyTextView::RoleOptionA; --role)
        if (haveOptionFrame(role))
            return role - 1;
    return 0;
}

int QuestionSetView::getOptionNumExcludeHide() const
{
    return getOptionNum() - int(m_hideMTV.size() / 2);
}

QString QuestionSetView::questionText() const
{
    MyTextView *box = getQuestionTitle();
    return box ? box->textview()->string() : QString();
}

QString QuestionSetView::optionText(int index) const
{
    MyTextView *box = getOption(index);
    return box ? box->textview()->string() : QString();
}

QString QuestionSetView::correctAnswer() const
{
    // Type 0 turns the index into a letter (2 gives "C"). Type 1 uses the multiple-choice string,
    // and any other type uses the free answer.
    if (m_nQuestionType == 0)
        return QString(QChar(u'A' + m_nQuestionCorrectAnswer));
    if (m_nQuestionType == 1)
        return m_strMultipleAnswer;
    return m_strOtherAnswer;
}

// Every path that adds a box goes through here, so each box on the page points back to it.
void QuestionSetView::takeBox(const MyTextViewPtr &box)
{
    box->setArchivedSuperview(this);
    m_cellArray.append(box);
}

MyTextView *QuestionSetView::addNilView(const QRectF &rect)
{
    auto box = std::make_shared<MyTextView>(rect);
    box->setTextFrame();
    box->setNPenSize(m_nPenSize);
    takeBox(box);
    return box.get();
}

void QuestionSetView::addExistView(const MyTextViewPtr &box)
{
    takeBox(box);
}

MyTextView *QuestionSetView::addImage(const QImage &image)
{
    // A picture box starts as a fixed 100 by 100 square at (100,100).
    auto box = std::make_shared<MyTextView>(QRectF(100, 100, 100, 100));
    box->setIg(image);
    takeBox(box);
    return box.get();
}

MyTextView *QuestionSetView::addCapturedPicture(const QImage &image, int role)
{
    // The box takes the image's size at the page origin and follows the page's current tool mode.
    // A role is set only when one is given, and unlike giveAnchorRole, another box holding that
    // role keeps it.
    MyTextView *box = addNilView(QRectF(QPointF(0, 0), QSizeF(image.size())));
    box->setIg(image);
    box->setBCtrl(true);
    if (m_flag == ModeDrawBoxes)
        box->setTextFrame();
    else if (m_flag == ModePen)
        box->setPen();
    else
        box->setCursorCtrl();
    if (role != MyTextView::RoleNone)
        box->setToolTipNo(role);
    return box;
}

int QuestionSetView::indexOfBox(const MyTextView *box) const
{
    for (qsizetype i = 0; i < m_cellArray.size(); ++i)
        if (m_cellArray[i].get() == box)
            return int(i);
    return -1;
}

// Boxes are found by pointer, so a box not on this page is skipped. The pressed box is forgotten,
// so a later drag or release cannot reach a removed box.
void QuestionSetView::deleteView(const QList<MyTextView *> &boxes)
{
    for (MyTextView *box : boxes) {
        const int i = indexOfBox(box);
        if (i < 0)
            continue;
        box->setBSel(false);
        if (box == m_pressedBox)
            m_pressedBox = nullptr;
        box->setArchivedSuperview(nullptr);
        m_cellArray.removeAt(i);
    }
    // Indexes of the boxes that remain have moved; drop the selection rather than point amiss.
    m_selectedIndexs.clear();
    m_selIndex = -1;
}

void QuestionSetView::deleteSelectView(const QList<int> &indexes)
{
    // Indexes are sorted, range-checked and deduplicated, then turned into pointers before
    // anything is removed. This way, removing one box cannot change which box a later index means.
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    QList<MyTextView *> boxes;
    for (int i : sorted)
        if (i >= 0 && i < m_cellArray.size() && !boxes.contains(m_cellArray[i].get()))
            boxes.append(m_cellArray[i].get());
    deleteView(boxes);
}

void QuestionSetView::reloadQuestion()
{
    for (const auto &box : m_cellArray) {
        // Puts back the frame each box had when it was read from the file, and returns the box to
        // select mode with no resize pending.
        box->setFrame(box->viewFrame());
        box->setCursorCtrl();
        box->setDragType(MyTextView::DragBody);
    }
}

void QuestionSetView::setSelection(const QList<int> &indexes, int anchor)
{
    // Out-of-range and repeated indexes are dropped, and an out-of-range anchor becomes −1. The
    // anchor is kept even when it is not among the indexes.
    m_selectedIndexs.clear();
    for (int i : indexes)
        if (i >= 0 && i < m_cellArray.size() && !m_selectedIndexs.contains(i))
            m_selectedIndexs.append(i);
    m_selIndex = anchor >= 0 && anchor < m_cellArray.size() ? anchor : -1;
    selectedView();
}

void QuestionSetView::selectedView()
{
    for (const auto &box : m_cellArray) {
        box->setBSel(false);
        box->setBLastSel(false);
    }
    // Relies on every stored index being in range, which the methods that fill m_selectedIndexs
    // check.
    for (int i : m_selectedIndexs) {
        m_cellArray[i]->setBSel(true);
        m_cellArray[i]->setBLastSel(i == m_selIndex);
    }
}

MyTextView *QuestionSetView::anchorBox() const
{
    return m_selIndex >= 0 && m_selIndex < m_cellArray.size() ? m_cellArray[m_selIndex].get() : nullptr;
}

bool QuestionSetView::giveAnchorRole(int role)
{
    MyTextView *anchor = anchorBox();
    if (!anchor)
        return false;
    anchor->setToolTipNo(role);
    // A role other than RoleNone belongs to one box only, so giving it to the anchor takes it from
    // every other box. RoleNone may be shared.
    if (role != MyTextView::RoleNone)
        for (const MyTextViewPtr &box : m_cellArray)
            if (box.get() != anchor && box->toolTipNo() == role)
                box->setToolTipNo(MyTextView::RoleNone);
    return true;
}

void QuestionSetView::setBCtrl(bool editable)
{
    m_bCtrl = editable;
    for (const auto &box : m_cellArray)
        box->setBCtrl(editable);
    if (m_pds)
        m_pds->setBCtrl(editable);
}

void QuestionSetView::setInQuiz(bool inQuiz)
{
    // A running quiz makes the page and its boxes read-only. The mouse handlers also ignore input
    // while m_bInQuiz is set.
    setBCtrl(!inQuiz);
    m_bInQuiz = inQuiz;
}

void QuestionSetView::setNPenSize(int size)
{
    m_nPenSize = size;
    for (const auto &box : m_cellArray)
        box->setNPenSize(size);
    if (m_pds)
        m_pds->setSizeOfPen(size);
}

void QuestionSetView::setColorSet(const QColor &color)
{
    m_colorSet = color;
    if (m_pds)
        m_pds->setColorOfPen(color);
}

void QuestionSetView::normaliseAnswerForSave(bool saveAs)
{
    const bool none = m_strAnswer.isEmpty() || m_strAnswer == QLatin1String("nocorrect");
    if (none) {
        // A vote needs no right answer and keeps its type; any other page without an answer
        // cannot be run as a question (the run refuses "nocorrect" outside a vote), so it is
        // stored as the teaching plan it effectively is. Both passes agree, so a file saved
        // twice, or by Save after Save As, keeps its votes.
        if (m_nQuestionActionMode != ActionMode::Vote)
            m_nQuestionType = QuestionType::TeachingPlan;
        return;
    }
    if (m_nQuestionType == QuestionType::TeachingPlan) {
        m_strAnswer = QStringLiteral("nocorrect");
        return;
    }
    // On Save, a true/false page with answer "B" is written as "False", and
    // normaliseAnswerAfterReading turns it back into "B". Any other answer on Save becomes
    // "nocorrect". Save As keeps "A" or "B" as they are.
    if (!saveAs && m_nQuestionType == QuestionType::TrueFalse) {
        if (m_strAnswer == QLatin1String("A"))
            m_strAnswer = QStringLiteral("True");
        else if (m_strAnswer == QLatin1String("B"))
            m_strAnswer = QStringLiteral("False");
        else if (m_strAnswer != QLatin1String("True") && m_strAnswer != QLatin1String("False"))
            m_strAnswer = QStringLiteral("nocorrect");
    }
}

void QuestionSetView::normaliseAnswerAfterReading()
{
    if (m_strAnswer == QLatin1String("True"))
        m_strAnswer = QStringLiteral("A");
    else if (m_strAnswer == QLatin1String("False"))
        m_strAnswer = QStringLiteral("B");
}

void QuestionSetView::flushPenStrokes()
{
    if (!m_pds)
        return;
    // Hands the pen layer's finished strokes to the page, which turns each of them into a box of
    // its own.
    m_bpArray += m_pds->bezierPathObjects();
    m_pds->bezierPathObjects().clear();
    createBezierPathFrame();
}

void QuestionSetView::setToolMode(int mode)
{
    // Pending strokes become boxes and the pen layer is dropped before the mode changes, so no
    // stroke is left on a layer that no longer exists.
    flushPenStrokes();
    m_pds.reset();
    m_flag = mode;
    for (const auto &box : m_cellArray)
        mode == ModeDrawBoxes ? box->setTextFrame() : box->setCursorCtrl();
    post(Notify::ChangeQuestionContent);
}

void QuestionSetView::setTextFrame() { setToolMode(ModeDrawBoxes); }
void QuestionSetView::setCursor() { setToolMode(ModeSelect); }

void QuestionSetView::setPen()
{
    m_flag = ModePen;
    for (const auto &box : m_cellArray)
        box->setPen();
    // The layer is made once per pen session, at the page's size with origin 0, and takes the
    // page's colour, pen size and editability. Calling setPen again keeps the strokes drawn so
    // far.
    if (!m_pds) {
        m_pds = std::make_unique<PenDrawScreen>(QRectF(QPointF(0, 0), frame().size()));
        m_pds->setColorOfPen(m_colorSet);
        m_pds->setSizeOfPen(m_nPenSize);
        m_pds->setBCtrl(m_bCtrl);
    }
}

// Each loose stroke becomes a frameless box sized to its end and control points plus 15 units on
// every side: points (100,200) and (140,260) give the box (85,185,70,90). The new box's bounds
// origin equals its frame origin, so the stroke keeps its page coordinates. The minimum starts at
// the page size and the maximum at 0, so neither passes those values.
void QuestionSetView::createBezierPathFrame()
{
    for (const auto &stroke : m_bpArray) {
        double minX = frame().width(), minY = frame().height(), maxX = 0, maxY = 0;
        const QPainterPath path = stroke->bezierpath();
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            minX = std::min(minX, e.x);
            minY = std::min(minY, e.y);
            maxX = std::max(maxX, e.x);
            maxY = std::max(maxY, e.y);
        }
        auto box = std::make_shared<MyTextView>(QRectF(minX - 15, minY - 15, maxX - minX + 30, maxY - minY + 30));
        box->setBpArray({stroke});
        box->setBHaveFrame(false);
        box->setBCtrl(true);
        box->setNPenSize(m_nPenSize);
        if (m_flag == ModeDrawBoxes)
            box->setTextFrame();
        else if (m_flag == ModePen)
            box->setPen();
        takeBox(box);
    }
    m_bpArray.clear();
    if (m_pds)
        m_pds->bezierPathObjects().clear();
}

int QuestionSetView::topBoxAt(const QPointF &point) const
{
    // Searches from the end because later boxes are drawn over earlier ones. Hidden boxes cannot
    // be hit.
    for (qsizetype i = m_cellArray.size() - 1; i >= 0; --i) {
        const MyTextView &box = *m_cellArray[i];
        if (!box.isHidden() && box.frame().contains(point))
            return int(i);
    }
    return -1;
}

void QuestionSetView::mouseDown(const QPointF &point, int clickCount, bool command)
{
    if (m_bInQuiz)
        return;
    m_pressedBox = nullptr;
    // In pen mode the pen layer takes the press first. False means it started a stroke, and the
    // page does nothing else.
    if (m_flag == ModePen && m_pds && !m_pds->mouseDown(point))
        return;
    const int hit = topBoxAt(point);
    if (hit >= 0) {
        m_pressedBox = m_cellArray[hit].get();
        // A box that returns false has handled the press itself, as on a resize handle or a double
        // click.
        if (!m_pressedBox->mouseDown(point, clickCount))
            return;
    }
    // Only a drag that begins on empty space shows the blue selection area in draw.
    m_dragFromEmpty = hit < 0;
    // A read-only page does not select its boxes. It posts itself as the pressed page instead,
    // with CtrlType 2.
    if (!m_bCtrl) {
        post(Notify::SmallQuestionCtrl,
             {{Notify::Key::SelectQuestionObject, QVariant::fromValue<QObject *>(this)},
              {Notify::Key::CtrlType, 2}});
        return;
    }
    if (command && m_flag == ModeSelect) {
        if (hit < 0)
            return;
        // A command-click toggles one box. Removing the anchor moves it to the last remaining
        // index, or to −1 when none remain.
        if (m_selectedIndexs.contains(hit)) {
            m_selectedIndexs.removeAll(hit);
            if (m_selIndex == hit)
                m_selIndex = m_selectedIndexs.isEmpty() ? -1 : m_selectedIndexs.last();
        } else {
            m_selectedIndexs.append(hit);
            m_selIndex = hit;
        }
        selectedView();
        postComboboxOption();
        return;
    }
    if (m_flag == ModeSelect) {
        if (hit >= 0) {
            // Pressing a box that is already selected keeps the whole selection, so the drag moves
            // it as a group.
            if (!m_selectedIndexs.contains(hit))
                m_selectedIndexs = {hit};
            m_selIndex = hit;
            selectedView();
            postComboboxOption();
        } else {
            m_selectedIndexs.clear();
            m_selIndex = -1;
            selectedView();
        }
    }
    m_ptDrag = point;
    post(Notify::ChangeQuestionContent);
}

void QuestionSetView::mouseDragged(const QPointF &point)
{
    if (m_bInQuiz)
        return;
    // While a pen stroke is in progress, every drag extends it.
    if (m_flag == ModePen && m_pds && m_pds->strokeInProgress()) {
        m_pds->mouseDragged(point);
        return;
    }
    // A box that returns false is being resized, and the page leaves the drag to it.
    if (m_pressedBox && !m_pressedBox->mouseDragged(point))
        return;
    m_rectDrag = QRectF(m_ptDrag, point).normalized();
    if (m_flag == ModeSelect && m_bCtrl && topBoxAt(m_ptDrag) >= 0) {
        // Boxes move in whole units, and m_ptDrag advances only by what was applied, so fractions
        // are not lost. A press at x 10 followed by drags to 13.7 and then 15.2 moves the boxes by
        // 3 and then by 2.
        const QPointF offset(std::trunc(point.x() - m_ptDrag.x()), std::trunc(point.y() - m_ptDrag.y()));
        for (int i : m_selectedIndexs) {
            MyTextView &box = *m_cellArray[i];
            box.setFrame(box.frame().translated(offset));
        }
        m_ptDrag += offset;
        post(Notify::ChangeQuestionContent);
    }
}

void QuestionSetView::mouseUp()
{
    // Releasing during a pen stroke only finishes the stroke.
    if (m_flag == ModePen && m_pds && m_pds->strokeInProgress()) {
        m_pds->mouseUp();
        return;
    }
    MyTextView *pressed = m_pressedBox;
    m_pressedBox = nullptr;
    if (pressed && !pressed->mouseUp())
        return;
    if (!m_bCtrl || m_bInQuiz)
        return;
    if (m_flag == ModeDrawBoxes) {
        // A drawn rectangle becomes a box only when it is both wider and higher than 4 units, so a
        // plain click makes none.
        if (m_rectDrag.width() > 4 && m_rectDrag.height() > 4)
            addNilView(m_rectDrag);
        m_rectDrag = QRectF();
        post(Notify::ChangeQuestionContent);
    } else if (m_flag == ModeSelect) {
        // The marquee adds every visible box lying wholly inside it to the selection. An anchor is
        // chosen only when there was none.
        for (qsizetype i = 0; i < m_cellArray.size(); ++i) {
            const MyTextView &box = *m_cellArray[i];
            if (!box.isHidden() && m_rectDrag.contains(box.frame()) && !m_rectDrag.isEmpty()
                && !m_selectedIndexs.contains(int(i)))
                m_selectedIndexs.append(int(i));
        }
        if (!m_selectedIndexs.isEmpty() && m_selIndex < 0)
            m_selIndex = m_selectedIndexs.last();
        selectedView();
        m_rectDrag = QRectF();
    }
}

bool QuestionSetView::keyDown(int key, const QString &text, bool command)
{
    if (key == Qt::Key_Up) {
        post(Notify::SmallQuestionCtrl, {{Notify::Key::PageQuestionNo, -1}, {Notify::Key::CtrlType, 1}});
    } else if (key == Qt::Key_Down) {
        post(Notify::SmallQuestionCtrl, {{Notify::Key::PageQuestionNo, -2}, {Notify::Key::CtrlType, 1}});
    } else if ((text == QLatin1String("c") && command) || text == QLatin1String("C")) {
        copySelect();
    } else if ((text == QLatin1String("v") && command) || text == QLatin1String("V")) {
        pasteSelect();
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace || text == QString(QChar(127))) {
        if (m_bInQuiz)
            return true;
        // In free-style mode Delete only hides capture boxes and removes nothing. Otherwise boxes
        // are deleted only when m_bDelete allows it.
        if (m_bFreeStyle && m_bCtrl) {
            for (int i : m_selectedIndexs)
                if (m_cellArray[i]->toolTipNo() == MyTextView::RoleCapture)
                    m_cellArray[i]->setHidden(true);
            post(Notify::ChangeQuestionContent);
        } else if (m_bDelete && m_bCtrl) {
            deleteSelectView(m_selectedIndexs);
            m_selIndex = -1;
            post(Notify::ChangeQuestionContent);
        }
    } else {
        // Unhandled keys return false, so the caller can pass them on.
        return false;
    }
    return true;
}

void QuestionSetView::copySelect()
{
    if (m_selectedIndexs.isEmpty())
        return;
    QList<MyTextViewPtr> copies;
    // The clipboard gets copies, so later edits to these boxes do not change it.
    for (int i : m_selectedIndexs)
        copies.append(m_cellArray[i]->copy());
    PageEditAppDelegate::setCopyObjects(copies);
}

void QuestionSetView::pasteSelect()
{
    if (!m_bCtrl)
        return;
    const quint64 generation = PageEditAppDelegate::copyGeneration();
    // Repeated pastes of one clipboard land further away each time: the first lands 10 right of
    // and 10 below the source (y grows upwards), the second 20 and 20. A new clipboard generation
    // starts again at 10.
    if (generation != m_pasteGeneration) {
        m_nTime = 1;
        m_pasteGeneration = generation;
    }
    for (const auto &source : PageEditAppDelegate::copyObjects()) {
        auto box = source->copy();
        // Pasted boxes lose their role, so no role is held twice on a page.
        box->setToolTipNo(MyTextView::RoleNone);
        box->setFrame(source->frame().translated(10.0 * m_nTime, -10.0 * m_nTime));
        box->setBoundsOrigin(source->bounds().topLeft());
        takeBox(box);
    }
    ++m_nTime;
    post(Notify::ChangeQuestionContent);
}

void QuestionSetView::applyToSelection(const std::function<void(MyTextView &, const MyTextView &)> &change)
{
    // The anchor is the reference and is never changed itself.
    const MyTextView *anchor = anchorBox();
    if (!anchor)
        return;
    for (int i : m_selectedIndexs)
        if (m_cellArray[i].get() != anchor)
            change(*m_cellArray[i], *anchor);
}

void QuestionSetView::alignLeft()
{
    applyToSelection([](MyTextView &b, const MyTextView &a) { b.setFrame(QRectF(QPointF(a.frame().x(), b.frame().y()), b.frame().size())); });
}

void QuestionSetView::alignRight()
{
    applyToSelection([](MyTextView &b, const MyTextView &a) {
        b.setFrame(QRectF(QPointF(a.frame().x() + a.frame().width() - b.frame().width(), b.frame().y()), b.frame().size()));
    });
}

void QuestionSetView::alignTop()
{
    // With y growing upwards, a frame's top edge is y + height. A box 30 high, aligned to an
    // anchor at y 100 with height 50, gets y 120.
    applyToSelection([](MyTextView &b, const MyTextView &a) {
        b.setFrame(QRectF(QPointF(b.frame().x(), a.frame().y() + a.frame().height() - b.frame().height()), b.frame().size()));
    });
}

void QuestionSetView::alignBottom()
{
    // The bottom edge is the smaller y, which is the frame's own y.
    applyToSelection([](MyTextView &b, const MyTextView &a) { b.setFrame(QRectF(QPointF(b.frame().x(), a.frame().y()), b.frame().size())); });
}

void QuestionSetView::makeSameHeight()
{
    applyToSelection([](MyTextView &b, const MyTextView &a) { b.setFrame(QRectF(b.frame().topLeft(), QSizeF(b.frame().width(), a.frame().height()))); });
}

void QuestionSetView::makeSameWidth()
{
    applyToSelection([](MyTextView &b, const MyTextView &a) { b.setFrame(QRectF(b.frame().topLeft(), QSizeF(a.frame().width(), b.frame().height()))); });
}

void QuestionSetView::makeSameSize()
{
    applyToSelection([](MyTextView &b, const MyTextView &a) { b.setFrame(QRectF(b.frame().topLeft(), a.frame().size())); });
}

void QuestionSetView::setOptionHide(int deviceType)
{
    // A negative device type asks the application delegate for the current one, and gives 0 when
    // there is no delegate.
    if (deviceType < 0) {
        AppDelegateBase *app = AppDelegateBase::getAppDelegate();
        deviceType = app ? app->currentDeviceType() : 0;
    }
    const int type = m_nQuestionType;
    for (const auto &box : m_cellArray) {
        const int role = box->toolTipNo();
        // Roles up to 1 are left as they are. Type 5 shows only roles 2 and 3. On device type 1
        // the other roles show only for type 0. Otherwise they are hidden for types 2, 3 and 4.
        if (role <= 1)
            continue;
        bool show;
        if (type == 5)
            show = role == 2 || role == 3;
        else if (deviceType == 1)
            show = type == 0;
        else
            show = !(type == 2 || type == 3 || type == 4);
        box->setHidden(!show);
    }
    post(Notify::ChangeQuestionContent);
}

bool QuestionSetView::getOptionHide(int role) const
{
    // The hidden state of the box of that role, wherever it stands in the list.
    MyTextView *box = boxWithRole(role);
    return box && box->isHidden();
}

void QuestionSetView::setVisibilityOfSelectView(const QList<int> &indexes, bool visible)
{
    // Only capture boxes change; other indexes and out-of-range ones are ignored.
    for (int i : indexes)
        if (i >= 0 && i < m_cellArray.size() && m_cellArray[i]->toolTipNo() == MyTextView::RoleCapture)
            m_cellArray[i]->setHidden(!visible);
}

void QuestionSetView::fitToRect(const QRectF &target)
{
    // The page keeps 2 units less than the target in each direction, as in createTemplate, and
    // boxes scale about the page origin. A page of 500 by 400 fitted to 1002 by 802 doubles, so
    // the box (10,20,30,40) becomes (20,40,60,80). An old size of zero scales by 1.
    const QSizeF size(target.width() - 2, target.height() - 2);
    const QSizeF old = frame().size();
    const double sx = old.width() > 0 ? size.width() / old.width() : 1.0;
    const double sy = old.height() > 0 ? size.height() / old.height() : 1.0;
    AuthoringView::setFrame(QRectF(target.topLeft(), size));
    setCursor(); // pending pen strokes become boxes before the boxes scale

    // The page frame is already set; when the size is unchanged the boxes are left untouched.
    if (sx == 1.0 && sy == 1.0)
        return;
    for (const auto &box : m_cellArray) {
        const QRectF f = box->frame();
        box->setFrame(QRectF(f.x() * sx, f.y() * sy, f.width() * sx, f.height() * sy));
    }
}

void QuestionSetView::draw(QPainter &painter) const
{
    // Draws its layers from back to front: the white page, a blue 12-wide border when selected,
    // the faint question number when read-only, loose strokes with y flipped, the drag rectangle,
    // the boxes in list order, and the pen layer on top.
    const double H = frame().height();
    const QRectF page(QPointF(0, 0), frame().size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(page, Qt::white);
    if (m_bSel) {
        painter.setPen(QPen(Qt::blue, 12));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(page);
    }
    if (!m_bCtrl) {
        QFont font(QStringLiteral("Times"));
        font.setPixelSize(400);
        const QString number = QString::number(m_nQuNo);
        const QFontMetricsF fm(font);
        const double w = std::trunc(fm.horizontalAdvance(number));
        const double h = std::trunc(fm.height());
        painter.setFont(font);
        QColor blue(Qt::blue);
        blue.setAlphaF(0.1);
        painter.setPen(blue);
        painter.drawText(flipped(QRectF((page.width() - w) / 2, (page.height() - h) / 2, w + 100, h), H),
                         Qt::AlignLeft | Qt::AlignTop, number);
    }
    painter.save();
    painter.translate(0, H);
    painter.scale(1, -1);
    for (const auto &stroke : m_bpArray)
        stroke->draw(painter);
    painter.restore();
    if (!m_rectDrag.isEmpty()) {
        if (m_flag == ModeDrawBoxes) {
            painter.setPen(QPen(Qt::gray, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(flipped(m_rectDrag, H));
        } else if (m_flag == ModeSelect && m_dragFromEmpty) {
            QColor fill(Qt::blue);
            fill.setAlphaF(0.1);
            painter.fillRect(flipped(m_rectDrag, H), fill);
        }
    }
    for (const auto &box : m_cellArray)
        box->draw(painter, H);
    if (m_pds)
        m_pds->draw(painter, H);
    painter.restore();
}

QImage QuestionSetView::renderImage(double scale) const
{
    const QSize size = (frame().size() * scale).toSize();
    // The image is at least 1 by 1, and the painter is scaled so that draw works in page units.
    // Scale 2 turns a 500 by 400 page into 1000 by 800 pixels.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    return image;
}

bool QuestionSetView::isEqualTo(const QuestionSetView &other) const
{
    // Boxes are compared in order, so the same boxes in another order count as a change.
    if (m_cellArray.size() != other.m_cellArray.size())
        return false;
    for (qsizetype i = 0; i < m_cellArray.size(); ++i)
        if (!m_cellArray[i]->isEqualTo(*other.m_cellArray[i]))
            return false;
    // The answer and every stroke (loose, or still on the pen layer) count as content too.
    const BezierPathObject::List penA = m_pds ? m_pds->bezierPathObjects() : BezierPathObject::List();
    const BezierPathObject::List penB = other.m_pds ? other.m_pds->bezierPathObjects() : BezierPathObject::List();
    return m_nQuestionActionMode == other.m_nQuestionActionMode && m_nQuestionType == other.m_nQuestionType
           && m_nQuestionDifficulty == other.m_nQuestionDifficulty
           && m_nQuestionCorrectAnswer == other.m_nQuestionCorrectAnswer
           && m_strMultipleAnswer == other.m_strMultipleAnswer && m_strOtherAnswer == other.m_strOtherAnswer
           && m_strAnswer == other.m_strAnswer && m_nQuestionPoint == other.m_nQuestionPoint
           && m_nQuestionTimeLimit == other.m_nQuestionTimeLimit && m_nQuestionDePoint == other.m_nQuestionDePoint
           && m_nQuestionRushTimeLimit == other.m_nQuestionRushTimeLimit
           && m_strStandardCode == other.m_strStandardCode && m_strStandardTitle == other.m_strStandardTitle
           && BezierPathObject::listsEqual(m_bpArray, other.m_bpArray) && BezierPathObject::listsEqual(penA, penB);
}

std::shared_ptr<QuestionSetView> QuestionSetView::copy() const
{
    auto c = std::make_shared<QuestionSetView>(frame());
    c->copyViewFrom(*this);
    // takeBox points each copied box at the copy. The selection and the pressed box are not
    // carried over.
    for (const auto &box : m_cellArray)
        c->takeBox(box->copy());
    c->m_flag = m_flag;
    c->m_bpArray = BezierPathObject::copyList(m_bpArray);
    if (m_pds)
        c->m_pds = m_pds->copy();
    c->m_bSel = m_bSel;
    c->m_colorSet = m_colorSet;
    c->m_nPenSize = m_nPenSize;
    c->m_nQuestionActionMode = m_nQuestionActionMode;
    c->m_nQuestionType = m_nQuestionType;
    c->m_nQuestionDifficulty = m_nQuestionDifficulty;
    c->m_nQuestionCorrectAnswer = m_nQuestionCorrectAnswer;
    c->m_strMultipleAnswer = m_strMultipleAnswer;
    c->m_strOtherAnswer = m_strOtherAnswer;
    c->m_strAnswer = m_strAnswer; // the snapshot must see answer edits
    c->m_nQuestionPoint = m_nQuestionPoint;
    c->m_nQuestionTimeLimit = m_nQuestionTimeLimit;
    c->m_nQuestionDePoint = m_nQuestionDePoint;
    c->m_nQuestionRushTimeLimit = m_nQuestionRushTimeLimit;
    c->m_strStandardCode = m_strStandardCode;
    c->m_strStandardTitle = m_strStandardTitle;
    return c;
}

void QuestionSetView::addArchiveClasses(KeyedUnarchiver::ClassTable &table)
{
    table.insert(QStringLiteral("QuestionSetView"), [] { return std::make_shared<QuestionSetView>(); });
    MyTextView::addArchiveClasses(table);
}

QStringList QuestionSetView::archiveClassNames() const
{
    return {QStringLiteral("QuestionSetView"), QStringLiteral("NSView"), QStringLiteral("NSResponder"),
            QStringLiteral("NSObject")};
}

QList<const KeyedArchiveObject *> QuestionSetView::archivedSubviews() const
{
    return KeyedArchiver::objects(m_cellArray);
}

void QuestionSetView::encodeWithCoder(KeyedArchiver &coder) const
{
    encodeView(coder);
    coder.encodeObjectArray(KeyedArchiver::objects(m_cellArray));
    // Writes empty viewFrame and selection slots so the value order stays fixed; initWithCoder
    // reads them and drops them.
    coder.encodeRect(QRectF()); // viewFrame: nothing sets it
    coder.encodeIntArray({});   // selectedIndexs: a written page has no selection
    coder.encodeObjectArray(KeyedArchiver::objects(m_bpArray));
    coder.encodeInt(m_nQuestionActionMode);
    coder.encodeInt(m_nQuestionDifficulty);
    coder.encodeInt(m_nQuestionCorrectAnswer);
    coder.encodeString(m_strMultipleAnswer);
    coder.encodeString(m_strOtherAnswer);
    coder.encodeString(m_strAnswer);
    coder.encodeInt(m_nQuestionPoint);
    coder.encodeInt(m_nQuestionTimeLimit);
    coder.encodeInt(m_nQuestionDePoint);
    coder.encodeInt(m_nQuestionRushTimeLimit);
    coder.encodeInt(m_nQuestionType);
    coder.encodeString(m_strStandardCode);
    coder.encodeString(m_strStandardTitle);
}

void QuestionSetView::initWithCoder(KeyedUnarchiver &coder)
{
    decodeView(coder);
    auto boxes = coder.decodeArrayOfClass<MyTextView>();
    coder.decodeRect();
    coder.decodeIntArray();
    const auto strokes = coder.decodeArrayOfClass<BezierPathObject>();
    // The three numbers are action mode, difficulty and correct answer. The five limits are
    // m_nQuestionPoint, time limit, m_nQuestionDePoint, rush time limit and question type,
    // matching the write order.
    qint64 numbers[3];
    for (qint64 &n : numbers)
        n = coder.decodeInt();
    const QString multiple = coder.decodeString();
    const QString other = coder.decodeString();
    const QString answer = coder.decodeString();
    qint64 limits[5];
    for (qint64 &n : limits)
        n = coder.decodeInt();
    const QString code = coder.decodeString();
    const QString title = coder.decodeString();
    if (coder.failed())
        return;
    for (qint64 n : numbers)
        if (!fitsInt32(n))
            return coder.fail(QStringLiteral("number out of range"));
    for (qint64 n : limits)
        if (!fitsInt32(n))
            return coder.fail(QStringLiteral("number out of range"));
    // Question types run from 0 to 5.
    if (limits[4] < 0 || limits[4] > 5)
        return coder.fail(QStringLiteral("unknown question type"));

    // All checks have passed here, so the page changes only when the whole read succeeded.
    m_cellArray.clear();
    // A box listed twice on this same page also becomes two boxes, since indexOfBox finds the
    // first one already taken.
    for (auto box : boxes) {
        // A box that the file also places elsewhere becomes a box of its own here.
        if (box->archivedSuperviewObject() && box->archivedSuperviewObject() != this)
            box = box->copy();
        else if (indexOfBox(box.get()) >= 0)
            box = box->copy();
        takeBox(box);
    }
    m_bpArray = strokes;
    m_nQuestionActionMode = int(numbers[0]);
    m_nQuestionDifficulty = int(numbers[1]);
    m_nQuestionCorrectAnswer = int(numbers[2]);
    m_strMultipleAnswer = multiple.isNull() ? QString() : multiple;
    m_strOtherAnswer = other.isNull() ? QString() : other;
    // A missing answer is read as "nocorrect".
    m_strAnswer = answer.isNull() ? QStringLiteral("nocorrect") : answer;
    m_nQuestionPoint = int(limits[0]);
    m_nQuestionTimeLimit = int(limits[1]);
    m_nQuestionDePoint = int(limits[2]);
    m_nQuestionRushTimeLimit = int(limits[3]);
    m_nQuestionType = int(limits[4]);
    m_strStandardCode = code.isNull() ? QString() : code;
    m_strStandardTitle = title.isNull() ? QString() : title;
}
