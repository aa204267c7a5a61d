/*
 * Writes and reads the keyed view values common to every AuthoringView subclass, and copies them
 * from one view to another. Subclasses call encodeView and decodeView before their own fields, and
 * copyViewFrom when they copy themselves.
 */
#include "AuthoringView.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

void AuthoringView::encodeView(KeyedArchiver &coder) const
{
    coder.encodeRect(QStringLiteral("PXFrame"), m_frame);
    coder.encodeRect(QStringLiteral("PXBounds"), bounds());
    coder.encodeInt(QStringLiteral("PXHidden"), m_hidden ? 1 : 0);
    coder.encodeObjectArray(QStringLiteral("PXSubviews"), archivedSubviews());
    coder.encodeObject(QStringLiteral("PXSuperview"), m_superview);
}

void AuthoringView::decodeView(KeyedUnarchiver &coder)
{
    m_frame = coder.decodeRect(QStringLiteral("PXFrame"));
    // Only the origin is kept, because the size of the bounds always follows the frame.
    m_boundsOrigin = coder.decodeRect(QStringLiteral("PXBounds")).topLeft();
    m_hidden = coder.decodeInt(QStringLiteral("PXHidden")) != 0;
    // Read to check the graph and to resolve shared objects; the holder rebuilds both links.
    coder.decodeObjectArray(QStringLiteral("PXSubviews"));
    auto superview = coder.decodeObject(QStringLiteral("PXSuperview"));
    // A holder that decodes to something other than a view fails the whole read.
    if (superview && !std::dynamic_pointer_cast<AuthoringView>(superview))
        coder.fail(QStringLiteral("a view's holder is no view"));
    if (m_frame.width() < 0 || m_frame.height() < 0)
        coder.fail(QStringLiteral("negative view size"));
}

// The holder link is not copied. The copy's owner sets it.
void AuthoringView::copyViewFrom(const AuthoringView &other)
{
    m_frame = other.m_frame;
    m_boundsOrigin = other.m_boundsOrigin;
    m_hidden = other.m_hidden;
}
