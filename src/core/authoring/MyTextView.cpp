/*
 * Implements one box on a question page: its frame is in page coordinates with y growing upwards,
 * and it holds a text field inset by 4 units, an optional picture, a role number, pen strokes and
 * an optional border. The page hands each mouse event to the box first. The box acts only while
 * editable (m_bCtrl) and in tool mode 1, where it resizes through eight handles, and its return
 * value tells the page whether to go on with its own selecting and moving. The archive writes and
 * reads the same values in the same order, and the text field always points back to the box that
 * holds it.
 */
#include "MyTextView.h"

#include "platform/archive/ArchivedBezierPath.h"
#include "platform/archive/ArchivedImage.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QPainter>

#include <cmath>

namespace {
const QColor kKnobColor(0x80, 0x80, 0x80);
}

MyTextView::MyTextView() : MyTextView(QRectF()) {}

// The bounds origin is set to the frame's top-left, so box coordinates start out equal to page
// coordinates. AuthoringView::setFrame is called directly because the text field does not exist
// yet.
MyTextView::MyTextView(const QRectF &rect)
{
    AuthoringView::setFrame(rect);
    setBoundsOrigin(rect.topLeft());
    m_toolTip = toolTipForRole(0);
    m_textview = std::make_shared<BaseTextView>(getTextRect(bounds()));
    m_textview->setArchivedSuperview(this);
}

QString MyTextView::toolTipForRole(int role)
{
    if (role == RoleQuestion)
        return QStringLiteral("Question");
    // Roles inside a range map to letters by their offset: RoleOptionA + 2 gives "OptionC" and
    // RoleTitleA gives "TitleA". A role outside every listed case gives "No Set".
    if (role >= RoleOptionA && role <= RoleOptionJ)
        return QStringLiteral("Option") + QChar(u'A' + (role - RoleOptionA));
    if (role >= RoleTitleA && role <= RoleTitleJ)
        return QStringLiteral("Title") + QChar(u'A' + (role - RoleTitleA));
    if (role == RoleCapture)
        return QStringLiteral("Caputre");
    return QStringLiteral("No Set");
}

void MyTextView::setToolTipNo(int role)
{
    m_toolTipNo = role;
    m_toolTip = toolTipForRole(role);
}

// A new picture drops the cached PNG bytes, so the next encode makes them afresh. A null image
// leaves m_igFlag as it was.
void MyTextView::setIg(const QImage &image)
{
    m_ig = image;
    m_igPng.clear();
    if (!image.isNull())
        m_igFlag = true;
}

// Deselecting a box also ends text editing in its field.
void MyTextView::setBSel(bool selected)
{
    m_bSel = selected;
    if (!selected)
        m_textview->setBCtrl(false);
}

// Mode 0 draws boxes, 1 selects and resizes, and 2 draws with the pen (see the three setters
// below). Any mode change ends text editing.
void MyTextView::setToolMode(int mode)
{
    m_nCursorType = mode;
    m_textview->setBCtrl(false);
}

void MyTextView::setTextFrame() { setToolMode(0); }
void MyTextView::setCursorCtrl() { setToolMode(1); }
void MyTextView::setPen() { setToolMode(2); }

void MyTextView::beginEditing()
{
    layoutTextField();
    m_textview->setBCtrl(true);
}

void MyTextView::setFrame(const QRectF &frame)
{
    AuthoringView::setFrame(frame);
    layoutTextField();
}

// Keeps the field inset 4 units inside the bounds after every frame change, once the field exists.
void MyTextView::layoutTextField()
{
    if (m_textview)
        m_textview->setFrame(getTextRect(bounds()));
}

// Insets 4 units on each side: bounds (0,0,100,50) give (4,4,92,42). A box narrower than 8 gives a
// negative width.
QRectF MyTextView::getTextRect(const QRectF &rect)
{
    return QRectF(rect.x() + 4, rect.y() + 4, rect.width() - 8, rect.height() - 8);
}

QRectF MyTextView::getResizeFrameRect(const QRectF &rect)
{
    return getTextRect(rect);
}

// Handles 0 to 2 lie on the text rect's top edge (left, centre, right), 3 and 4 on its middle row
// (left, right), and 5 to 7 on its bottom edge. Each handle is an 8 by 8 square centred on its
// point and truncated. For the text rect (4,4,92,42), handle 0 centres on (4,46) and becomes
// (0,42,8,8).
QRectF MyTextView::handleRect(int dragType) const
{
    const QRectF r = getResizeFrameRect(bounds());
    const double xs[3] = {r.left(), r.center().x(), r.right()};
    const double ys[3] = {r.bottom(), r.center().y(), r.top()}; // top is the larger y
    static const int col[8] = {0, 1, 2, 0, 2, 0, 1, 2};
    static const int row[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    if (dragType < 0 || dragType > 7)
        return QRectF();
    // QRectF::bottom() is y + height, the larger y: the page's top.
    return QRectF(std::trunc(xs[col[dragType]] - 4), std::trunc(ys[row[dragType]] - 4), 8, 8);
}

bool MyTextView::mouseDown(const QPointF &pagePoint, int clickCount)
{
    // Returning true lets the page select and move. The box itself handles nothing unless it is
    // editable and in mode 1.
    if (!m_bCtrl || m_nCursorType == 0 || m_nCursorType == 2)
        return true;
    // A double click starts editing the text and keeps the page from acting on the click.
    if (clickCount > 1) {
        beginEditing();
        return false;
    }
    m_ptDrag = pagePoint;
    const QPointF p = fromHolder(pagePoint);
    // Handles are tested only outside the text rect, in box coordinates. A press inside the text
    // rect, or on no handle, is a body press that the page will move.
    if (!getTextRect(bounds()).contains(p)) {
        for (int h = 0; h < 8; ++h) {
            if (!handleRect(h).contains(p))
                continue;
            m_dragType = h;
            const QRectF f = frame();
            const double px[3] = {f.left(), f.center().x(), f.right()};
            const double py[3] = {f.top(), f.center().y(), f.bottom()}; // min y, mid, max y
            // The peg is the frame point opposite the grabbed handle, and it stays fixed while
            // dragging. Handle 0 (top-left, largest y) pegs the right end of the smallest y;
            // handle 3 (middle-left) pegs the right middle.
            static const int pegX[8] = {2, 1, 0, 2, 0, 2, 1, 0};
            static const int pegY[8] = {0, 0, 0, 1, 1, 2, 2, 2};
            m_ptPeg = QPointF(px[pegX[h]], py[pegY[h]]);
            return false;
        }
    }
    m_dragType = DragBody;
    m_bSel = true;
    return true;
}

bool MyTextView::mouseDragged(const QPointF &pagePoint)
{
    if (!m_bCtrl)
        return false;
    if (m_nCursorType == 0 || m_nCursorType == 2)
        return true;
    // Body drags go to the page for moving, except while the text is being edited.
    if (m_dragType == DragBody)
        return !isEditing();
    // The new frame spans from peg to pointer in whole units. Peg (200,100) and pointer
    // (150.7,160.2) give dx −49 and dy 60, so a corner handle gives the frame (151,100,49,60).
    // Edge handles change one axis only and keep the other from the current frame.
    const double dx = std::trunc(pagePoint.x() - m_ptPeg.x());
    const double dy = std::trunc(pagePoint.y() - m_ptPeg.y());
    QRectF f = frame();
    const double cornerX = dx < 0 ? m_ptPeg.x() - std::fabs(dx) : m_ptPeg.x();
    const double cornerY = dy < 0 ? m_ptPeg.y() + dy : m_ptPeg.y();
    switch (m_dragType) {
    case DragLeftTop:
    case DragRightTop:
    case DragLeftBottom:
    case DragRightBottom:
        f = QRectF(cornerX, cornerY, std::fabs(dx), std::fabs(dy));
        break;
    case DragCenterTop:
    case DragCenterBottom:
        f = QRectF(f.x(), cornerY, f.width(), std::fabs(dy));
        break;
    default: // left and right middle
        f = QRectF(cornerX, f.y(), std::fabs(dx), f.height());
        break;
    }
    setFrame(f);
    return false;
}

bool MyTextView::mouseUp()
{
    if (!m_bCtrl)
        return false;
    if (m_nCursorType == 0 || m_nCursorType == 2)
        return true;
    // Ends any resize, so the next drag is a body drag again.
    m_dragType = DragBody;
    return false;
}

void MyTextView::draw(QPainter &painter, double pageHeight) const
{
    if (isHidden())
        return;
    painter.save();
    // Strokes in the box's own coordinates, y up.
    painter.save();
    painter.translate(0, pageHeight);
    painter.scale(1, -1);
    painter.translate(frame().topLeft() - bounds().topLeft());
    painter.setClipRect(bounds());
    for (const auto &stroke : m_bpArray)
        stroke->draw(painter);
    painter.restore();

    // The border is 1 wide while the box is editable and 3 wide otherwise. The rectangles below
    // are in page coordinates and pass through flipped with the page height.
    const double lineWidth = m_bCtrl ? 1 : 3;
    const QRectF pageText = getTextRect(frame());
    if (m_igFlag && !m_ig.isNull())
        painter.drawImage(flipped(pageText, pageHeight), m_ig);

    const QRectF outline = flipped(frame(), pageHeight);
    if (m_bSel) {
        // The anchor of a selection (m_bLastSel) shows its handles and outline in blue; other
        // selected boxes show them in grey. A selected box draws this outline, inset by 3, in
        // place of its border.
        const QColor c = m_bLastSel ? QColor(Qt::blue) : kKnobColor;
        for (int h = 0; h < 8; ++h) {
            const QRectF hr = flipped(QRectF(toHolder(handleRect(h).topLeft()), QSizeF(8, 8)), pageHeight);
            painter.fillRect(hr.toAlignedRect(), c);
        }
        painter.setPen(QPen(c, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline.adjusted(3, 3, -3, -3));
    } else if (m_bHaveFrame) {
        painter.setPen(QPen(Qt::black, lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline);
    }
    // While the field is being edited the editor's own text widget shows the text.
    if (!isEditing())
        m_textview->drawText(painter, flipped(pageText, pageHeight));
    painter.restore();
}

bool MyTextView::isEqualTo(const MyTextView &other) const
{
    // Everything the file keeps of a box is compared (pictures, roles, strokes, the hidden state
    // and the border too): an edit of any of them is an unsaved change.
    return frame() == other.frame() && m_textview->hasEqualText(*other.m_textview)
           && m_toolTipNo == other.m_toolTipNo && m_igFlag == other.m_igFlag && m_ig == other.m_ig
           && isHidden() == other.isHidden() && m_bHaveFrame == other.m_bHaveFrame
           && BezierPathObject::listsEqual(m_bpArray, other.m_bpArray);
}

// The copy gets its own deep copies of the text field and the strokes, with the field pointing
// back to the copy. The cached PNG is carried over, so it is not encoded again.
std::shared_ptr<MyTextView> MyTextView::copy() const
{
    auto c = std::make_shared<MyTextView>(frame());
    c->copyViewFrom(*this);
    c->m_strText = m_strText;
    c->m_ig = m_ig;
    c->m_igPng = m_igPng;
    c->m_igFlag = m_igFlag;
    c->m_textview = m_textview->copy();
    c->m_textview->setArchivedSuperview(c.get());
    c->setToolTipNo(m_toolTipNo);
    c->m_bpArray = BezierPathObject::copyList(m_bpArray);
    c->m_bHaveFrame = m_bHaveFrame;
    c->m_nPenSize = m_nPenSize;
    c->m_nCursorType = m_nCursorType;
    c->m_viewFrame = m_viewFrame;
    return c;
}

void MyTextView::addArchiveClasses(KeyedUnarchiver::ClassTable &table)
{
    table.insert(QStringLiteral("MyTextView"), [] { return std::make_shared<MyTextView>(); });
    table.insert(QStringLiteral("NSImage"), [] { return std::make_shared<ArchivedImage>(); });
    table.insert(QStringLiteral("BezierPathObject"), [] { return std::make_shared<BezierPathObject>(); });
    table.insert(QStringLiteral("NSBezierPath"), [] { return std::make_shared<ArchivedBezierPath>(); });
    BaseTextView::addArchiveClasses(table);
}

QStringList MyTextView::archiveClassNames() const
{
    return {QStringLiteral("MyTextView"), QStringLiteral("NSView"), QStringLiteral("NSResponder"),
            QStringLiteral("NSObject")};
}

void MyTextView::encodeWithCoder(KeyedArchiver &coder) const
{
    encodeView(coder);
    coder.encodeString(m_strText);
    coder.encodeRect(frame());
    coder.encodeInt(m_toolTipNo);
    // The PNG bytes are made once and then cached. A box without a picture writes nil in that
    // slot, so the later values keep their places.
    if (m_igFlag && !m_ig.isNull()) {
        if (m_igPng.isEmpty())
            m_igPng = ArchivedImage::pngBytes(m_ig);
        coder.encodeValueObject(ArchivedImage(m_ig, m_igPng));
    }
    else
        coder.encodeNil();
    coder.encodeObject(m_textview.get());
    coder.encodeObjectArray(KeyedArchiver::objects(m_bpArray));
    coder.encodeInt(m_bHaveFrame ? 1 : 0);
}

void MyTextView::initWithCoder(KeyedUnarchiver &coder)
{
    decodeView(coder);
    const QString text = coder.decodeString();
    const QRectF rect = coder.decodeRect();
    const qint64 role = coder.decodeInt();
    auto image = coder.decodeObjectOfClass<ArchivedImage>();
    auto field = coder.decodeObjectOfClass<BaseTextView>(false);
    const auto strokes = coder.decodeArrayOfClass<BezierPathObject>();
    const qint64 border = coder.decodeInt();
    // All values are read before any is checked or stored, so a failed read changes nothing.
    if (coder.failed())
        return;
    // Roles run from 0 to RoleCapture, and a negative width or height is refused.
    if (role < 0 || role > RoleCapture || rect.width() < 0 || rect.height() < 0) {
        coder.fail(QStringLiteral("box out of range"));
        return;
    }
    m_strText = text.isNull() ? QString() : text;
    // The frame read from the file is kept as m_viewFrame, which the page's reloadQuestion puts
    // back as the frame.
    m_viewFrame = rect;
    m_toolTipNo = int(role); // the role alone; the tooltip text stays as created
    if (image) {
        setIg(image->image());
        m_igPng = image->png();
    }
    // A field claimed by another box in the file is not shared: editing one would edit both.
    m_textview = field->archivedSuperviewObject() && field->archivedSuperviewObject() != this ? field->copy() : field;
    m_textview->setArchivedSuperview(this);
    m_bpArray = strokes;
    m_bHaveFrame = border != 0;
}
