#include "core/keypad/AnswerAmongFrames.h"

#include "SimReceiver.h"

#include <gtest/gtest.h>

// A probe's answer among what the receiver sends around it: the keypad frames of a class pressing
// keys, a frame cut short as the port opened, or the other family's bytes read at this speed.
using keypadsim::SimReceiver;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Large family: a keypad's answer "B" (F7, address 5, two bytes of its own, the text), a teacher
// key, and the version answer naming a Dravel (F0 ?? ?? 9F ??, no check byte).
const QByteArray kAnswerB = SimReceiver::longFrame(0xF7, 5, hex("123442"));
const QByteArray kTeacherKey = SimReceiver::shortFrame(0xF4, 0x01, 0xEF, 0x81);
const QByteArray kVersion = hex("F012349F56");
// Small family: keypads 1 and 2 answering, a teacher key, and the identify answer 7B ?? FB.
const QByteArray kSmallKeys = hex("2081A1" "2082A2");
const QByteArray kSmallTeacher = hex("008585");
const QByteArray kIdentify = hex("7B3CFB");

struct Case
{
    const char *name;
    int family;
    QList<QByteArray> reads; // as the port gives them
    QByteArray answer;       // empty: none may be taken
    bool heard = true;
};

} // namespace

TEST(AnswerAmongFrames, IsTakenOnlyWhereItStandsInStepWithTheReceiversFrames)
{
    const Case cases[] = {
        {"alone", 1, {kVersion}, kVersion},
        {"among keypad frames, split across reads", 1,
         {kAnswerB + kTeacherKey + kVersion.left(2), kVersion.mid(2) + kAnswerB}, kVersion},
        {"its look inside a keypad's answer text", 1,
         {SimReceiver::longFrame(0xF7, 5, hex("1234F012349F56")) + kAnswerB}, {}},
        {"after bytes passed over (another family's noise)", 1, {hex("21F2D3C0") + kVersion}, {}},
        {"after an error mark (FF) passed over", 1, {hex("FF") + kVersion}, {}},
        // The tail of a frame cut as the port opened swallows the first answer; the one asked for
        // again comes in step behind whole frames.
        {"hidden behind a frame cut short, then asked again", 1,
         {hex("11223304") + kVersion, kAnswerB.left(3), kAnswerB.mid(3) + hex("F0ABCD7F01")},
         hex("F0ABCD7F01")},
        {"small family, among keypad and teacher frames", 0, {kSmallKeys + kSmallTeacher + kIdentify + kSmallKeys},
         kIdentify},
        {"small family, the look of it in a large-family receiver's frames", 0,
         {SimReceiver::longFrame(0xF7, 5, hex("7B11FB")) + SimReceiver::longFrame(0xF7, 6, hex("7B22FB"))}, {}},
        {"silence", 1, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerAmongFrames heard(c.family, [&](const DataOfFrame &f) {
            return c.family == 1 ? f.cmd() == 0xF0 : f.data()[0] == 0x7B;
        });
        bool told = false;
        for (const QByteArray &bytes : c.reads)
            told = heard.hear(bytes);
        EXPECT_EQ(told, !c.answer.isEmpty());
        EXPECT_EQ(heard.answer() ? heard.answer()->bytes() : QByteArray(), c.answer);
        EXPECT_EQ(heard.heardAnything(), c.heard);
    }
}

namespace {

struct KeysCase
{
    const char *name;
    int family;
    QList<QByteArray> reads;
    QList<QByteArray> keys; // the keypad frames heard, in order
    QByteArray rest;        // what the link's reader takes on from
};

} // namespace

// The keypads' frames heard while the probe listens are answers like any other once the receiver
// is known: every whole frame in step before the answer, in order, and every byte behind it, from
// where the answer ends. Nothing out of step is taken: it may be noise.
TEST(AnswerAmongFrames, KeepsTheKeypadsFramesHeardAroundTheAnswer)
{
    const QByteArray kAnswerC = SimReceiver::longFrame(0xF7, 6, hex("123443"));
    const KeysCase cases[] = {
        {"before the answer and behind it, split across reads", 1,
         {kAnswerB + kTeacherKey.left(2), kTeacherKey.mid(2) + kVersion + kAnswerC.left(3), kAnswerC.mid(3)},
         {kAnswerB, kTeacherKey},
         kAnswerC},
        {"without an answer: the frame begun is left for the reader", 1, {kAnswerB + kAnswerC.left(4)}, {kAnswerB},
         kAnswerC.left(4)},
        // The frame behind the byte passed over puts the line back in step, but may have begun
        // anywhere itself.
        {"out of step after a byte passed over", 1, {hex("FF") + kAnswerB + kTeacherKey + kVersion}, {kTeacherKey}, {}},
        {"small family", 0, {kSmallKeys + kSmallTeacher + kIdentify + kSmallKeys.left(4)},
         {kSmallKeys.left(3), kSmallKeys.mid(3), kSmallTeacher}, kSmallKeys.left(4)},
    };
    for (const KeysCase &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerAmongFrames heard(c.family, [&](const DataOfFrame &f) {
            return c.family == 1 ? f.cmd() == 0xF0 : f.data()[0] == 0x7B;
        });
        for (const QByteArray &bytes : c.reads)
            heard.hear(bytes);
        QList<QByteArray> keys;
        for (const DataOfFrame &f : heard.keypadFrames())
            keys << f.bytes();
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(heard.rest(), c.rest);
    }
}

namespace {

// What reaches a run from a probe: the keypad frames heard before the receiver's answer, then
// what the link's parser of the family makes of the bytes behind it. When the first question's
// answer is not among the reads, the question is asked again and `again` is read.
struct Handed
{
    QByteArray answer;
    QList<QByteArray> before;
    QList<QByteArray> after;
};

Handed probeThenRun(int family, const QList<QByteArray> &reads, const QByteArray &again = {})
{
    AnswerAmongFrames heard(family, [&](const DataOfFrame &f) {
        return family == 1 ? f.cmd() == 0xF0 : f.data()[0] == 0x7B;
    });
    for (const QByteArray &bytes : reads)
        heard.hear(bytes);
    if (!heard.answer())
        heard.hear(again);
    Handed out;
    out.answer = heard.answer() ? heard.answer()->bytes() : QByteArray();
    for (const DataOfFrame &f : heard.keypadFrames())
        out.before << f.bytes();
    FrameParser run(family, 100);
    QList<DataOfFrame> frames = run.feed(heard.rest(), 0);
    run.expire(1000);
    frames += run.takeRecovered();
    for (const DataOfFrame &f : frames)
        out.after << f.bytes();
    return out;
}

// Whether every frame of `part` is one of `whole`, in the same order, none twice.
bool inOrderOnce(const QList<QByteArray> &part, const QList<QByteArray> &whole)
{
    qsizetype at = 0;
    for (const QByteArray &f : part) {
        while (at < whole.size() && whole.at(at) != f)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

// Large family, as a class pressing keys sends them while a receiver is plugged in: a frame the
// port opened inside of (F1 FB 16 0E 12 read from its second byte on), a keypad frame, the
// receiver's version answer, and two keypad frames behind it.
const QByteArray kCutShort = hex("fb160e12");
const QByteArray kRegistration = hex("f6bc1b010555");
const QByteArray kPlugVersion = hex("f089d97f72");
const QByteArray kShortKey = hex("f1fb160e12");
const QByteArray kLongAnswer = hex("f5fa000903f804000541335ebc6c");
const QByteArray kAnswerOf6 = SimReceiver::longFrame(0xF7, 6, hex("123443"));

} // namespace

// The bytes behind the answer go to the run from where the answer ends, even when one byte
// completed the answer and frames behind it: each frame behind it whole, once, in order, and no
// frame whose check byte is wrong.
TEST(AnswerAmongFrames, TheRunGetsTheFramesBehindTheAnswerWholeOnceInOrder)
{
    struct RunCase
    {
        const char *name;
        int family;
        QList<QByteArray> reads;
        QByteArray answer;
        QList<QByteArray> before;
        QList<QByteArray> after;
    };
    const RunCase cases[] = {
        {"a frame cut short as the port opened reaches over the answer, as a plug cuts the reads", 1,
         {kCutShort, kRegistration, kPlugVersion, kShortKey, kLongAnswer},
         kPlugVersion,
         {},
         {kShortKey, kLongAnswer}},
        {"the same, in one read", 1, {kCutShort + kRegistration + kPlugVersion + kShortKey + kLongAnswer}, kPlugVersion,
         {}, {kShortKey, kLongAnswer}},
        {"the frame behind the answer begun in the read that completed it", 1,
         {kCutShort + kRegistration + kPlugVersion + kShortKey + kLongAnswer.left(5), kLongAnswer.mid(5)},
         kPlugVersion,
         {},
         {kShortKey, kLongAnswer}},
        {"small family, one frame a byte", 0,
         {kSmallKeys.mid(1) + kSmallTeacher + kIdentify + kSmallKeys.left(2), kSmallKeys.mid(2) + kSmallTeacher},
         kIdentify,
         {kSmallTeacher},
         {kSmallKeys.left(3), kSmallKeys.mid(3), kSmallTeacher}},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Handed handed = probeThenRun(c.family, c.reads);
        EXPECT_EQ(handed.answer, c.answer);
        EXPECT_EQ(handed.before, c.before);
        EXPECT_EQ(handed.after, c.after);
    }
}

// The keypads' bytes after the open cut into two reads at every point, the answer anywhere among
// the frames, behind a frame cut short or not: the run gets every frame behind the answer taken,
// whole, once, in order; of the frames before it, only whole ones, once, in order, and all of them
// when no frame was cut short. When the cut frame hid the answer, the question asked again is.
TEST(AnswerAmongFrames, EveryCutOfTheLineGivesTheRunEachFrameOnceInOrder)
{
    struct Line
    {
        const char *name;
        int family;
        QList<QByteArray> frames;
        QList<QByteArray> cutFrom; // frames whose tails may stand first
        QByteArray answer;
        QByteArray answerAgain;
    };
    const Line lines[] = {
        {"large family", 1, {kAnswerB, kTeacherKey, kRegistration, kShortKey, kLongAnswer, kAnswerB},
         {kShortKey, kLongAnswer, kAnswerB}, kPlugVersion, kVersion},
        {"small family", 0, {kSmallKeys.left(3), kSmallTeacher, kSmallKeys.mid(3), kSmallKeys.left(3)},
         {kSmallKeys.left(3), kSmallTeacher}, kIdentify, hex("7B51FB")},
    };
    for (const Line &line : lines) {
        SCOPED_TRACE(line.name);
        QList<QByteArray> tails{QByteArray()};
        for (const QByteArray &f : line.cutFrom)
            for (qsizetype from = 1; from < f.size(); ++from)
                tails << f.mid(from);
        const QList<QByteArray> askedAgain{kAnswerOf6, kTeacherKey};
        const QList<QByteArray> smallAskedAgain{kSmallTeacher, kSmallKeys.mid(3)};
        const QList<QByteArray> &behindAgain = line.family == 1 ? askedAgain : smallAskedAgain;
        int failures = 0;
        for (const QByteArray &tail : tails) {
            for (qsizetype answerAt = 0; answerAt <= line.frames.size(); ++answerAt) {
                const QList<QByteArray> sentBefore = line.frames.mid(0, answerAt);
                const QList<QByteArray> sentBehind = line.frames.mid(answerAt);
                const QByteArray bytes = tail + sentBefore.join() + line.answer + sentBehind.join();
                for (qsizetype cut = 0; cut <= bytes.size() && failures < 3; ++cut) {
                    const Handed handed = probeThenRun(line.family, {bytes.left(cut), bytes.mid(cut)},
                                                       line.answerAgain + behindAgain.join());
                    const bool first = handed.answer == line.answer;
                    const bool ok = (first || (!tail.isEmpty() && handed.answer == line.answerAgain)) &&
                                    handed.after == (first ? sentBehind : behindAgain) &&
                                    inOrderOnce(handed.before, first ? sentBefore : line.frames) &&
                                    (!tail.isEmpty() || handed.before == sentBefore);
                    if (!ok) {
                        ++failures;
                        ADD_FAILURE() << "tail " << tail.toHex().constData() << ", answer after " << answerAt
                                      << " frames, cut at " << cut << ": answer " << handed.answer.toHex().constData()
                                      << ", before " << handed.before.join().toHex(' ').constData() << ", after "
                                      << handed.after.join().toHex(' ').constData();
                    }
                }
            }
        }
    }
}
