/*
 * Turns a pen path into packed element records and back, and writes it with its line width as
 * keyed values. elementsData writes each QPainterPath element as a type byte and two big-endian
 * doubles. pathFromElements rebuilds a path from those records and refuses any sequence that is
 * cut short, badly ordered or not finite. initWithCoder turns that refusal, or a negative or
 * non-finite width, into a failed unarchiver.
 */
#include "ArchivedBezierPath.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>

namespace {
// Bytes per record: one type byte plus two 8-byte doubles, so three elements take 51 bytes.
constexpr int kRecord = 17;
}

QByteArray ArchivedBezierPath::elementsData(const QPainterPath &path)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        out << quint8(e.type) << double(e.x) << double(e.y);
    }
    return data;
}

bool ArchivedBezierPath::pathFromElements(const QByteArray &data, QPainterPath *path)
{
    // A length that is not a whole number of records cannot be read; empty data passes and gives
    // an empty path.
    if (data.size() % kRecord != 0)
        return false;
    QDataStream in(data);
    in.setByteOrder(QDataStream::BigEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Built aside so that *path changes only when every record has been read.
    QPainterPath p;
    const int count = int(data.size() / kRecord);
    for (int i = 0; i < count; ++i) {
        quint8 type = 0;
        double x = 0, y = 0;
        in >> type >> x >> y;
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        switch (type) {
        case QPainterPath::MoveToElement:
            p.moveTo(x, y);
            break;
        case QPainterPath::LineToElement:
            // A line needs a point before it, so it cannot be the first record.
            if (i == 0)
                return false;
            p.lineTo(x, y);
            break;
        case QPainterPath::CurveToElement: {
            // A curve needs a start point before it and its two control records after it; i + 2 >=
            // count catches data that ends too soon.
            if (i == 0 || i + 2 >= count)
                return false;
            double cx[2], cy[2];
            for (int k = 0; k < 2; ++k) {
                quint8 t = 0;
                in >> t >> cx[k] >> cy[k];
                if (t != QPainterPath::CurveToDataElement || !std::isfinite(cx[k]) || !std::isfinite(cy[k]))
                    return false;
            }
            p.cubicTo(x, y, cx[0], cy[0], cx[1], cy[1]);
            // Skips the two control records already read, keeping i in step with the stream.
            i += 2;
            break;
        }
        default:
            // Unknown types, and a control record met on its own, make the whole data invalid.
            return false;
        }
    }
    *path = p;
    return true;
}

QStringList ArchivedBezierPath::archiveClassNames() const
{
    return {QStringLiteral("NSBezierPath"), QStringLiteral("NSObject")};
}

void ArchivedBezierPath::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeReal(QStringLiteral("PXLineWidth"), m_lineWidth);
    coder.encodeData(QStringLiteral("PXElements"), elementsData(m_path));
}

void ArchivedBezierPath::initWithCoder(KeyedUnarchiver &coder)
{
    m_lineWidth = coder.decodeReal(QStringLiteral("PXLineWidth"));
    const QByteArray data = coder.decodeData(QStringLiteral("PXElements"));
    if (coder.failed())
        return;
    // Missing or wrong-kind values have already failed the coder; only damage found in the values
    // themselves is reported here.
    if (!std::isfinite(m_lineWidth) || m_lineWidth < 0 || !pathFromElements(data, &m_path))
        coder.fail(QStringLiteral("damaged path"));
}
