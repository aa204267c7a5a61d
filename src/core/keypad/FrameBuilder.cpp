/*
 * Builds outgoing frames: a command byte, two address bytes, then one data byte (short frame) or a
 * length byte and the data (long frame), closed by a check byte that is the XOR of every byte
 * before it. Text and 16-bit values are packed into data bytes here too.
 */
#include "FrameBuilder.h"

#include "platform/base/Log.h"

uint8_t FrameBuilder::getCRC(const QByteArray &bytes, int len, bool *ok)
{
    if (len < 0 || len > kMaxFrameBytes || len > bytes.size()) {
        PollixLog(QStringLiteral("Error data or length."));
        if (ok)
            *ok = false;
        return 0;
    }
    uint8_t crc = 0;
    for (int i = 0; i < len; ++i)
        crc ^= uint8_t(bytes[i]);
    if (ok)
        *ok = true;
    return crc;
}

QByteArray FrameBuilder::withCheck(const QByteArray &head)
{
    bool ok = false;
    const uint8_t crc = getCRC(head, int(head.size()), &ok);
    // A head longer than kMaxFrameBytes fails the check and the frame comes back empty.
    if (!ok)
        return QByteArray();
    QByteArray out = head;
    out.append(char(crc));
    return out;
}

QByteArray FrameBuilder::longFrame(uint8_t cmd, uint8_t addrLo, uint8_t addrHi, const QByteArray &data)
{
    if (data.size() > kMaxFrameBytes) {
        PollixLog(QStringLiteral("Error data or length."));
        return QByteArray();
    }
    QByteArray head;
    head.reserve(int(data.size()) + 5);
    head.append(char(cmd));
    head.append(char(addrLo));
    head.append(char(addrHi));
    head.append(char(data.size()));
    head.append(data);
    return withCheck(head);
}

QByteArray FrameBuilder::shortFrame(uint8_t cmd, uint8_t addrLo, uint8_t addrHi, uint8_t data)
{
    QByteArray head;
    head.append(char(cmd));
    head.append(char(addrLo));
    head.append(char(addrHi));
    head.append(char(data));
    // Example: F1 01 00 41 gets F1^01^00^41 = B1 and goes out as F1 01 00 41 B1.
    return withCheck(head);
}

QByteArray FrameBuilder::textBytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // Only the low byte of each UTF-16 unit is kept, so U+0141 is sent as 41.
    for (QChar c : text)
        out.append(char(c.unicode() & 0xFF));
    return out;
}

QByteArray FrameBuilder::nameBytes(const QString &name)
{
    if (name.size() <= 14)
        return textBytes(name);
    // A 20-character name becomes its first 12 characters and "..", 14 bytes, the same as the
    // longest name sent whole.
    return textBytes(name.left(12)) + QByteArray("..");
}

void FrameBuilder::appendWord(QByteArray &out, int value)
{
    // Low byte first: 0x1234 appends 34 then 12.
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}
