/*
 * Builds the byte frames sent from the program to the keypads, one function per frame, with no
 * state kept between calls. Each function puts a leading command byte and its fields into a
 * payload and hands it to FrameBuilder::longFrame together with a frame command and an address.
 * The address is the everyone address for the question set and the poll, a device-number word
 * address for the answer upload, or a KeypadAddress supplied by the caller. Question lines are
 * reduced to fixed-width byte strings before they are framed.
 */
#include "TransferFrames.h"

#include "core/base/ActivityCodes.h"
#include "core/engine/QuestionText.h"
#include "core/keypad/FrameBuilder.h"

namespace TransferFrames {

namespace {
// Closes the title in examInfo, which is variable length, so it follows the title bytes directly.
constexpr uint8_t kTextEnd = 0xEE;
// Caps the count byte, so a set of 150 questions is announced as 99.
constexpr int kMaxAnnouncedQuestions = 99;

QByteArray toEveryone(const QByteArray &data)
{
    const auto to = ActivityFrames::KeypadAddress::everyone();
    return FrameBuilder::longFrame(0xF8, to.lo, to.hi, data);
}

QByteArray toKeypad(uint8_t cmd, int deviceNo, const QByteArray &data)
{
    const auto to = ActivityFrames::KeypadAddress::word(deviceNo);
    return FrameBuilder::longFrame(cmd, to.lo, to.hi, data);
}

// Maps each character to exactly one byte, so byte positions match character positions. Only 0x21
// to 0x7E are kept, which means a space becomes 00. For example, "A b" gives 'A', 00, 'b',
// followed by zero padding.
QByteArray lineBytes(const QString &line)
{
    QByteArray out;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (u >= 0x21 && u <= 0x7E)
            out += char(u);
        else if (u == 0x2018 || u == 0x2019)
            out += '\'';
        else
            out += '\0';
    }
    // The true argument truncates, so a longer line is cut to kLineLength rather than overflowing
    // into the next line.
    return out.leftJustified(QuestionText::kLineLength, '\0', true);
}
} // namespace

QString examTitle(const QString &title, int deviceType)
{
    // Codes 32 and 128 themselves pass this check; only characters outside that range give "NULL".
    if (title.isEmpty() || title.at(0).unicode() < 32 || title.at(0).unicode() > 128)
        return QStringLiteral("NULL");
    // On Corvel the limit is 8, so a 10-character title is kept whole. An 11-character title
    // becomes its first 8 characters plus "..".
    const int limit = deviceType == DeviceType::Corvel ? 8 : 12;
    if (title.size() > limit + 2)
        return title.left(limit) + QStringLiteral("..");
    return title;
}

QByteArray examInfo(int questionCount, int testID, const QString &title, int deviceType)
{
    if (questionCount <= 0)
        return QByteArray();
    QByteArray data(1, char(0x05));
    data += char(qMin(questionCount, kMaxAnnouncedQuestions));
    // testID 1234 gives 34 and then 12. A quotient above 255 keeps only its low byte.
    data += char((testID % 100) & 0xFF);
    data += char((testID / 100) & 0xFF);
    data += FrameBuilder::textBytes(examTitle(title, deviceType));
    data += char(kTextEnd);
    return toEveryone(data);
}

bool isExamInfo(const QByteArray &frame)
{
    // Builds a frame the same way and keeps its first three bytes, so the comparison follows
    // whatever command and address toEveryone uses. Byte 4 is the first payload byte.
    const QByteArray head = toEveryone(QByteArray(1, char(0x05))).left(3);
    return frame.size() > 4 && frame.startsWith(head) && uint8_t(frame[4]) == 0x05;
}

QByteArray questionTextBytes(const QString &text)
{
    // Only the first two lines count. A missing second line comes through value() as an empty
    // string and so becomes 21 zero bytes.
    const QStringList lines = text.split(QuestionText::kLineEnd);
    return lineBytes(lines.value(0)) + lineBytes(lines.value(1));
}

QByteArray questionText(const QStringList &texts, int n, int questionNo, int questionID)
{
    // n is 1-based, so it selects texts[n - 1].
    if (n < 1 || n > texts.size())
        return QByteArray();
    QByteArray data(1, char(0x01));
    data += char(texts.size());
    data += char(n);
    data += char(questionNo);
    data += char(questionID & 0xFF);
    data += questionTextBytes(texts[n - 1]);
    return toEveryone(data);
}

QByteArray endOfSet()
{
    return toEveryone(QByteArray(1, char(0x06)));
}

QByteArray endOfPass()
{
    return toEveryone(QByteArray(1, char(0x07)));
}

QByteArray poll(int keypad, int questionNo, int quizID)
{
    QByteArray data(1, char(0x03));
    FrameBuilder::appendWord(data, keypad);
    data += char(questionNo);
    FrameBuilder::appendWord(data, quizID);
    return toEveryone(data);
}

QByteArray signalToSend(int deviceNo)
{
    return toKeypad(0xFB, deviceNo, QByteArray(1, char(0xE0)));
}

QByteArray receipt(int deviceNo, bool complete, const QByteArray &bitmap)
{
    QByteArray data(1, char(0xE4));
    data += char(complete ? 0x01 : 0x00);
    // Pads a short bitmap with zeros and truncates a long one, so the field is always
    // kReceiptBytes wide.
    data += bitmap.leftJustified(kReceiptBytes, '\0', true);
    return toKeypad(0xFB, deviceNo, data);
}

QByteArray positionReply(ActivityFrames::KeypadAddress keypad, uint8_t r0, uint8_t r1, int questionNo)
{
    QByteArray data;
    data += char(0xF5);
    data += char(0x00);
    data += char(r0);
    data += char(r1);
    data += char(questionNo & 0xFF);
    return FrameBuilder::longFrame(0xFC, keypad.lo, keypad.hi, data);
}

QByteArray sessionAck(ActivityFrames::KeypadAddress keypad, uint8_t state, uint8_t revision)
{
    QByteArray data;
    data += char(state);
    data += char(revision);
    return FrameBuilder::longFrame(0xFB, keypad.lo, keypad.hi, data);
}

} // namespace TransferFrames
