#include "core/keypad/FrameParser.h"
#include "support/LogLines.h"

#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

// Frames damaged on the line during a run: one damaged frame may be lost or misread, but the
// frames that arrived whole around it are all taken.
namespace {

QByteArray frame(const char *hexWithoutCheck)
{
    QByteArray bytes = QByteArray::fromHex(hexWithoutCheck);
    char x = 0;
    for (char c : bytes)
        x ^= c;
    return bytes + x;
}

// A student's answer (F7, keypad d, "A") and the teacher's keys, whole.
QByteArray answer(int d)
{
    return frame(QByteArray("F7").append(QByteArray::number(d, 16).rightJustified(2, '0')).append("0003112241").constData());
}
const QByteArray kStopKey = frame("F401EF8B");

QStringList described(const QList<DataOfFrame> &frames)
{
    QStringList out;
    for (const DataOfFrame &f : frames)
        out << QString::fromLatin1(f.bytes().toHex().toUpper());
    return out;
}

QStringList expected(const QList<QByteArray> &frames)
{
    QStringList out;
    for (const QByteArray &f : frames)
        out << QString::fromLatin1(f.toHex().toUpper());
    return out;
}

} // namespace

TEST(DamagedFrames, ALengthByteTooLargeSwallowsNothingThatArrivedWhole)
{
    // The first answer's length 03 became 13: it reaches over the next two answers.
    QByteArray damaged = answer(1);
    damaged[3] = char(0x13);
    const QByteArray line = damaged + answer(2) + answer(3) + answer(4) + kStopKey;
    FrameParser parser(1, 100);
    EXPECT_EQ(described(parser.feed(line, 0)), expected({answer(2), answer(3), answer(4), kStopKey}));
    EXPECT_FALSE(parser.hasPartialFrame());
    EXPECT_EQ(parser.discardedBytes(), 8);

    // The same, arriving a few bytes at a time.
    FrameParser slow(1, 100);
    QList<DataOfFrame> got;
    for (int i = 0; i < line.size(); i += 3)
        got += slow.feed(line.mid(i, 3), i);
    EXPECT_EQ(described(got), expected({answer(2), answer(3), answer(4), kStopKey}));
}

TEST(DamagedFrames, AHeadThatNeverCompletesGivesBackTheFramesBehindItAfterSilence)
{
    // A length of 40 that the line never fills: after the silence the whole frames behind it come.
    QByteArray damaged = answer(1);
    damaged[3] = char(40);
    FrameParser parser(1, 100);
    EXPECT_TRUE(parser.feed(damaged + answer(2) + kStopKey, 0).isEmpty());
    EXPECT_FALSE(parser.expire(50));
    EXPECT_TRUE(parser.expire(100));
    EXPECT_EQ(described(parser.takeRecovered()), expected({answer(2), kStopKey}));
    EXPECT_TRUE(parser.takeRecovered().isEmpty());
    EXPECT_FALSE(parser.hasPartialFrame());
    // And nothing behind it: the head alone is dropped, as before.
    EXPECT_TRUE(parser.feed(damaged.left(6), 200).isEmpty());
    EXPECT_TRUE(parser.expire(300));
    EXPECT_TRUE(parser.takeRecovered().isEmpty());
}

TEST(DamagedFrames, ADamagedCommandByteLosesOnlyItsOwnFrame)
{
    // F7 became F3: the answer's first five bytes read as a short frame, its tail is garbage.
    QByteArray damaged = answer(1);
    damaged[0] = char(0xF3);
    FrameParser parser(1, 100);
    const QList<DataOfFrame> got = parser.feed(damaged + answer(2) + answer(3) + kStopKey + answer(4), 0);
    const QStringList text = described(got);
    ASSERT_GE(text.size(), 4);
    EXPECT_EQ(text.mid(text.size() - 4), expected({answer(2), answer(3), kStopKey, answer(4)}));
}

// A frame whose check byte is wrong reaches no run, whether damaged on the line, one of the
// receiver's answers that carry no check byte heard late, or the tail of a frame taken for a head;
// nor does a byte that can begin no frame begin one. The frames that arrived whole around them
// are all taken, the line read whole, a byte at a time or cut into three reads anywhere.
TEST(DamagedFrames, AFrameWhoseCheckByteIsWrongReachesNoRun)
{
    QByteArray key = kStopKey;
    key[4] = char(key[4] ^ 0x10);
    QByteArray badData = answer(5);
    badData[6] = char(0x42);
    const QByteArray version = QByteArray::fromHex("F012349F56");
    // A whole frame whose data happen to hold a frame stays one frame.
    const QByteArray holder = frame((QByteArray("F7050006") + kStopKey.toHex() + "41").constData());
    // Its length 03 became 13: it reaches over the two answers behind it.
    QByteArray longer = answer(2);
    longer[3] = char(0x13);
    struct Case
    {
        const char *name;
        QByteArray line;
        QList<QByteArray> taken;
        bool versionAnswersKept = false;
        int errorMarks = 0; // the receiver's error marks (FF), each logged once
    };
    const Case cases[] = {
        {"a teacher key", key + answer(6), {answer(6)}},
        {"a student's answer between two whole ones", answer(4) + badData + answer(6), {answer(4), answer(6)}},
        {"the version answer, in a run", version + kStopKey, {kStopKey}},
        {"the version answer, to the probe that asked for it", version + kStopKey, {version, kStopKey}, true},
        {"the same-channel answer, heard late", QByteArray::fromHex("F500C001E1") + answer(2), {answer(2)}},
        {"the tail of a frame the port opened inside", QByteArray::fromHex("0903F804000541335EBC6C") + kStopKey,
         {kStopKey}},
        {"a frame whose data hold a frame", holder + answer(7), {holder, answer(7)}},
        {"a frame cut short, the next one's head where its length should be",
         QByteArray::fromHex("F50064F705000312344295"), {QByteArray::fromHex("F705000312344295")}},
        {"a stray byte before the key of a keypad numbered 256 to 511", QByteArray::fromHex("00F2000155A6"),
         {QByteArray::fromHex("F2000155A6")}},
        {"bytes that can begin no frame", QByteArray(5, '\0') + kStopKey, {kStopKey}},
        {"damage of every kind between whole frames",
         answer(1).left(5) + kStopKey + "\xFF" + longer + answer(3) + answer(4) + key + answer(6) +
             QByteArray::fromHex("0012") + holder + answer(7),
         {kStopKey, answer(3), answer(4), answer(6), holder, answer(7)}, false, 1},
        {"the error mark behind bytes that can begin no frame", QByteArray::fromHex("0012FF") + kStopKey, {kStopKey},
         false, 1},
    };
    const auto errorMarksLogged = [](const LogLines &log) { return log.containing(QStringLiteral("error data.")).size(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<LogLines> log(std::in_place);
        FrameParser whole(1, 100);
        whole.keepVersionAnswers(c.versionAnswersKept);
        EXPECT_EQ(described(whole.feed(c.line, 0)).join(' ').toStdString(), expected(c.taken).join(' ').toStdString());
        EXPECT_EQ(errorMarksLogged(*log), c.errorMarks) << "read whole";
        log.emplace();
        FrameParser slow(1, 100);
        slow.keepVersionAnswers(c.versionAnswersKept);
        QList<DataOfFrame> got;
        for (qsizetype i = 0; i < c.line.size(); ++i)
            got += slow.feed(c.line.mid(i, 1), i);
        EXPECT_EQ(described(got).join(' ').toStdString(), expected(c.taken).join(' ').toStdString());
        EXPECT_FALSE(slow.hasPartialFrame());
        EXPECT_EQ(errorMarksLogged(*log), c.errorMarks) << "read a byte at a time";
        for (qsizetype i = 1; i < c.line.size(); ++i) {
            for (qsizetype j = i; j < c.line.size(); ++j) {
                log.emplace();
                FrameParser cut(1, 100);
                cut.keepVersionAnswers(c.versionAnswersKept);
                QList<DataOfFrame> inThree = cut.feed(c.line.left(i), 0);
                inThree += cut.feed(c.line.mid(i, j - i), 1);
                inThree += cut.feed(c.line.mid(j), 2);
                ASSERT_EQ(described(inThree).join(' ').toStdString(), expected(c.taken).join(' ').toStdString())
                    << "cut at " << i << " and " << j;
                ASSERT_EQ(errorMarksLogged(*log), c.errorMarks) << "cut at " << i << " and " << j;
            }
        }
    }
}
