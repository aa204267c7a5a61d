#include "FrameParser.h"

#include "platform/base/Log.h"

namespace {

// First bytes a three-byte frame may start with: the teacher keypad, student keypads (ids up to
// 415 give 20 to 39), and the receiver's own answers (version "W", keypad-id confirmations 40 to
// 5F, channel and band 59 and 7A, probe answers 7B). No other head is ever received, and the rule
// is what finds the next frame after a lost byte: the tail of one keypad frame and the head of the
// next (81 A1 | 20) pass the check byte, but their first byte (80 and above) is never a head.
bool plausibleSmallHead(uint8_t b)
{
    return b == 0x00 || (b >= 0x20 && b <= 0x5F) || b == 0x7A || b == 0x7B;
}

// The large family's frames begin with their command, F0 to F4 for a short frame and F5 to FE
// for a long one; FF is the receiver's error mark. Keypad ids, lengths, data and check bytes may
// hold any value, so a byte below F0 tells nothing but that no frame begins there.
bool canBeginFrame(uint8_t b)
{
    return b >= 0xF0 && b != 0xFF;
}

bool isShortCommand(uint8_t cmd)
{
    return cmd >= 0xF0 && cmd <= 0xF4;
}

uint8_t xorOf(const uint8_t *p, int n)
{
    uint8_t x = 0;
    for (int i = 0; i < n; ++i)
        x ^= p[i];
    return x;
}

QString hexLine(const char *prefix, const QByteArray &bytes)
{
    QString line = QString::fromLatin1(prefix);
    for (char c : bytes)
        line += QString::asprintf("%02x ", uint8_t(c));
    return line;
}

} // namespace

FrameParser::FrameParser(int family, qint64 silenceTimeoutMs) : m_family(family), m_silenceTimeoutMs(silenceTimeoutMs) {}

void FrameParser::setFamily(int family)
{
    if (family != m_family)
        m_pending.clear();
    m_family = family;
}

bool FrameParser::expire(qint64 nowMs)
{
    if (m_pending.isEmpty() || nowMs - m_lastByteMs < m_silenceTimeoutMs)
        return false;
    if (m_family == 1) {
        // The head announced more than ever came: parsing goes on behind it as after any
        // damaged frame, and a frame begun behind it that the silence leaves short goes too.
        while (!m_pending.isEmpty()) {
            const int next = nextHeadBetween(1, int(m_pending.size()));
            PollixLog(hexLine("partial frame dropped after silence: ", m_pending.left(next)));
            m_discardedBytes += next;
            m_pending.remove(0, next);
            parseLarge(m_recovered);
        }
    } else {
        PollixLog(hexLine("partial frame dropped after silence: ", m_pending));
        m_discardedBytes += int(m_pending.size());
        m_pending.clear();
    }
    ++m_droppedPartial;
    m_waitingLogged = false;
    return true;
}

QList<DataOfFrame> FrameParser::takeRecovered()
{
    QList<DataOfFrame> out;
    out.swap(m_recovered);
    // Whole before the silence that gave them up: they came with the last byte before it.
    for (DataOfFrame &frame : out)
        frame.setArrivedMs(m_lastByteMs);
    return out;
}

int FrameParser::nextHeadBetween(int from, int to) const
{
    const auto *p = reinterpret_cast<const uint8_t *>(m_pending.constData());
    for (int k = from; k < to; ++k) {
        if (p[k] >= 0xF0)
            return k;
    }
    return to;
}

QList<DataOfFrame> FrameParser::feed(const QByteArray &bytes, qint64 nowMs)
{
    QList<DataOfFrame> out;
    if (bytes.isEmpty())
        return out;
    m_lastByteMs = nowMs;
    m_pending.append(bytes);
    if (m_family == 0)
        parseSmall(out);
    else
        parseLarge(out);
    for (DataOfFrame &frame : out)
        frame.setArrivedMs(nowMs);
    return out;
}

void FrameParser::parseSmall(QList<DataOfFrame> &out)
{
    int pos = 0;
    const int n = int(m_pending.size());
    const auto *p = reinterpret_cast<const uint8_t *>(m_pending.constData());
    while (n - pos >= 3) {
        const uint8_t b0 = p[pos], b1 = p[pos + 1], b2 = p[pos + 2];
        // "W" answers carry the version in bytes 1 and 2 and no check byte; the answers to the
        // identify probe (7B ?? F8, 7B ?? FB) carry a byte the receiver fills as it likes and none
        // either. A keypad frame never starts with 7B, nor holds F8 or FB two bytes after one.
        const bool identifyAnswer = b0 == 0x7B && (b2 == 0xF8 || b2 == 0xFB);
        if (b0 == 0x57 || identifyAnswer || (b2 == uint8_t(b0 ^ b1) && plausibleSmallHead(b0))) {
            DataOfFrame frame = DataOfFrame::DataOfFrameArvel();
            const uint8_t three[3] = {b0, b1, b2};
            frame.setData(three, 3);
            out.append(frame);
            PollixFrameLogf("receive data : %02x\t%02x\t%02x\n", b0, b1, b2);
            pos += 3;
        } else {
            // Slide one byte: only the damaged frame is lost, not the answers queued behind it.
            ++m_discardedBytes;
            ++pos;
        }
    }
    m_pending.remove(0, pos);
}

void FrameParser::parseLarge(QList<DataOfFrame> &out)
{
    int pos = 0;
    const int n = int(m_pending.size());
    const auto *p = reinterpret_cast<const uint8_t *>(m_pending.constData());
    while (pos < n) {
        const uint8_t cmd = p[pos];
        if (cmd == 0xFF) {
            PollixLog(QStringLiteral("error data."));
            ++m_discardedBytes;
            ++pos;
            continue;
        }
        if (!canBeginFrame(cmd)) {
            // No receiver's frame begins so: the rest of one that was damaged, cut short or begun
            // before the port opened, or noise. Taken for a head, it would read a frame into
            // the bytes of the next one.
            const int next = nextHeadBetween(pos + 1, n);
            if (lcPollixFrames().isDebugEnabled())
                PollixFrameLog(hexLine("bytes outside a frame dropped: ", m_pending.mid(pos, next - pos)));
            m_discardedBytes += next - pos;
            pos = next;
            continue;
        }
        const bool shortFrame = isShortCommand(cmd);
        if (n - pos < (shortFrame ? 5 : 4))
            break;
        const int len = shortFrame ? 1 : p[pos + 3];
        const int size = shortFrame ? 5 : len + 5;
        if (len <= DataOfFrame::MaxDataLen && n - pos < size) {
            m_waitingLogged = true;
            break;
        }
        const bool versionAnswer = m_keepVersionAnswers && cmd == 0xF0;
        if (len > DataOfFrame::MaxDataLen || (xorOf(p + pos, size - 1) != p[pos + size - 1] && !versionAnswer)) {
            // A length no receiver sends or a wrong check byte: damaged, cut short (the next
            // frame's head stands where its length or a data byte should), or begun before the
            // first byte read. The next frame may begin anywhere behind the head, so parsing goes
            // on from the next byte that can begin one. Each step reads only bytes that have
            // come, so the frames found do not depend on how the line's bytes were cut into reads.
            const int next = nextHeadBetween(pos + 1, n);
            // Noise (a device that is no receiver, probed) is all such frames: only the frame
            // trace tells each.
            if (lcPollixFrames().isDebugEnabled())
                PollixFrameLog(hexLine("damaged frame dropped: ", m_pending.mid(pos, next - pos)));
            m_discardedBytes += next - pos;
            m_waitingLogged = false;
            pos = next;
            continue;
        }
        DataOfFrame frame = DataOfFrame::DataOfFrameCorvel();
        frame.setCmd(cmd);
        frame.setAddr(p[pos + 1], p[pos + 2]);
        frame.setData(p + pos + (shortFrame ? 3 : 4), len);
        frame.setCrc(p[pos + size - 1]);
        out.append(frame);
        if (shortFrame) {
            PollixFrameLogf("Receive:%02x  %02x %02x  %02x  %02x\n", cmd, p[pos + 1], p[pos + 2], p[pos + 3], p[pos + 4]);
        } else if (lcPollixFrames().isDebugEnabled()) {
            QString line = QString::asprintf("%sReceive:%02x  %02x %02x  %02x  ",
                                             m_waitingLogged ? "!bIsReceiveComplete " : "", cmd, p[pos + 1],
                                             p[pos + 2], uint8_t(len));
            for (int i = 0; i < len; ++i)
                line += QString::asprintf("%02x ", p[pos + 4 + i]);
            line += QString::asprintf(" %02x\n", p[pos + 4 + len]);
            PollixFrameLog(line);
        }
        m_waitingLogged = false;
        pos += size;
    }
    m_pending.remove(0, pos);
}
