// A receiver's answer to the probe among the keypad frames around it, and what the run then reads:
// the probe's reader (AnswerAmongFrames) takes the bytes as the port gives them, and the link's
// parser of the family goes on from what the probe left behind the answer.
//
// Input: a control byte, then the frames. Bit 0 of the control byte picks the family (0 small,
// 1 large); bits 1 to 3 say how many bytes of the first frame were sent before the port was opened
// (none: the line starts with a whole frame); the rest seeds how the bytes are cut into reads and
// where the answer stands. Each frame is made of the bytes that follow: the large family's of a
// command byte (F1 to FE), two address bytes, a length and as many data bytes, with its check byte
// added; the small family's of a head (the teacher keypad or a student's) and a key.
//
// What must hold: no large-family frame whose check byte is wrong is handed on; when the line
// starts with a whole frame, the probe takes the answer and every keypad frame before it, and the
// run every keypad frame behind it, each whole, once, in order; and behind a frame cut short, once
// the probe took the large family's answer, the run still gets every frame behind it. The link's
// parser finds the same frames in the line, and in the input's own bytes (damage of every kind),
// whether it reads them whole or cut into reads anywhere.

#include "FuzzSupport.h"

#include "core/keypad/AnswerAmongFrames.h"
#include "core/keypad/FrameParser.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QByteArray withCheck(QByteArray bytes)
{
    char x = 0;
    for (char c : bytes)
        x ^= c;
    return bytes + x;
}

// A large-family keypad frame whose bytes behind the command are all below F0, its check byte
// too (the address's high byte gives way): only a frame's head then looks like one, so a reader
// that lost its step can find it again only where a frame begins.
QByteArray largeFrame(QByteArray bytes)
{
    for (qsizetype i = 1; i < bytes.size(); ++i)
        bytes[i] = char(uint8_t(bytes[i]) % 0xF0);
    uint8_t x = 0;
    for (char c : bytes)
        x ^= uint8_t(c);
    if (x >= 0xF0) {
        // x ^ 40 and x ^ 20 are both below F0; one of them keeps the address byte below F0 too.
        const uint8_t high = uint8_t(bytes[2]);
        bytes[2] = char((high ^ 0x40) < 0xF0 ? high ^ 0x40 : high ^ 0x20);
    }
    return withCheck(bytes);
}

// The keypad frames the input describes.
QList<QByteArray> framesOf(int family, const uint8_t *data, size_t size)
{
    QList<QByteArray> frames;
    size_t pos = 0;
    while (pos < size) {
        if (family == 0) {
            if (size - pos < 2)
                break;
            const uint8_t head = data[pos] % 27 == 26 ? 0x00 : uint8_t(0x20 + data[pos] % 26);
            frames << withCheck(QByteArray(1, char(head)) + char(data[pos + 1]));
            pos += 2;
            continue;
        }
        if (size - pos < 4)
            break;
        const uint8_t cmd = uint8_t(0xF1 + data[pos] % 14);
        QByteArray frame(1, char(cmd));
        frame += QByteArray(reinterpret_cast<const char *>(data + pos + 1), 2);
        pos += 3;
        if (cmd <= 0xF4) {
            frame += char(data[pos++]);
        } else {
            const size_t announced = data[pos++] % (DataOfFrame::MaxDataLen + 1);
            const size_t len = std::min<size_t>(announced, size - pos);
            frame += char(len);
            frame += QByteArray(reinterpret_cast<const char *>(data + pos), qsizetype(len));
            pos += len;
        }
        frames << largeFrame(frame);
    }
    return frames;
}

[[noreturn]] void broken(const char *what, const QByteArray &line)
{
    std::fprintf(stderr, "probe: %s; the line: %s\n", what, line.toHex(' ').constData());
    std::abort();
}

QList<QByteArray> bytesOf(const QList<DataOfFrame> &frames)
{
    QList<QByteArray> out;
    for (const DataOfFrame &f : frames)
        out << f.bytes();
    return out;
}

// The frames the parser finds, before and after the silence that ends the line, read whole and
// read in the pieces cutAt gives: the same.
void sameFramesHoweverCut(int family, const QByteArray &line, const std::function<qsizetype()> &cutAt)
{
    FrameParser whole(family, 100), cut(family, 100);
    QList<QByteArray> wholeFrames = bytesOf(whole.feed(line, 0)), cutFrames;
    for (qsizetype pos = 0; pos < line.size();) {
        const qsizetype chunk = std::min<qsizetype>(line.size() - pos, cutAt());
        cutFrames += bytesOf(cut.feed(line.mid(pos, chunk), 0));
        pos += chunk;
    }
    if (wholeFrames != cutFrames || whole.partialFrame() != cut.partialFrame())
        broken("the frames found depend on how the line was cut into reads", line);
    whole.expire(1000);
    cut.expire(1000);
    if (bytesOf(whole.takeRecovered()) != bytesOf(cut.takeRecovered()))
        broken("the frames found after the silence depend on how the line was cut into reads", line);
}

} // namespace

QList<QByteArray> fuzzSeeds()
{
    const auto seed = [](uint8_t control, const char *hex) { return QByteArray(1, char(control)) + QByteArray::fromHex(hex); };
    return {
        // Keypad answers and a teacher key, the line starting with a whole frame.
        seed(0x01, "060500" "03" "123442" "0301ef" "81" "060600" "03" "123443"),
        // The same, the port opened after the first frame's first byte.
        seed(0x03, "060500" "03" "123442" "0301ef" "81" "060600" "03" "123443"),
        // Frames whose data look like frames and the version answer.
        seed(0x07, "000bfb" "0e" "0c12" "050b1b" "01" "05" "060200" "06" "f089d97f72ee" "090000" "04" "f4000000"),
        // Small family: students' keys and a teacher key.
        seed(0x00, "0081" "0182" "1a85" "0581"),
        seed(0x02, "0081" "0182" "1a85" "0581"),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    const int family = control & 1;
    const int cutShort = (control >> 1) & 7;
    const QList<QByteArray> frames = framesOf(family, data + 1, size - 1);
    if (frames.isEmpty())
        return 0;
    quint32 rng = 0x9E3779B9u * (quint32(control >> 4) + 1) + quint32(size);
    const auto next = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };
    const QByteArray answer =
        family == 1 ? QByteArray::fromHex("f0123497") + char(next() % 0xF0) : QByteArray::fromHex("7b3cfb");
    const QByteArray tail = frames.first().mid(std::min<qsizetype>(cutShort, frames.first().size() - 1));
    // Behind the frame cut short, if there is one.
    const qsizetype first = cutShort > 0 ? 1 : 0;
    const qsizetype answerAt = first + qsizetype(next() % quint32(frames.size() - first + 1));
    const QList<QByteArray> before = frames.mid(first, answerAt - first);
    const QList<QByteArray> behind = frames.mid(answerAt);
    const QByteArray line = (first > 0 ? tail : QByteArray()) + before.join() + answer + behind.join();

    AnswerAmongFrames heard(family, [family](const DataOfFrame &f) {
        return family == 1 ? f.cmd() == 0xF0 : f.data()[0] == 0x7B;
    });
    for (qsizetype pos = 0; pos < line.size();) {
        const qsizetype chunk = std::min<qsizetype>(line.size() - pos, 1 + qsizetype(next() % 32));
        heard.hear(line.mid(pos, chunk));
        pos += chunk;
    }
    const auto cutAt = [&next] { return 1 + qsizetype(next() % 32); };
    sameFramesHoweverCut(family, line, cutAt);
    sameFramesHoweverCut(family, QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)), cutAt);

    FrameParser run(family, 100);
    QList<DataOfFrame> got = run.feed(heard.rest(), 0);
    run.expire(1000);
    got += run.takeRecovered();

    QList<QByteArray> keypadFrames, runFrames;
    for (const DataOfFrame &f : heard.keypadFrames() + got) {
        if (family == 1 && !f.checkByteRight())
            broken("a frame whose check byte is wrong was handed on", line);
    }
    for (const DataOfFrame &f : heard.keypadFrames())
        keypadFrames << f.bytes();
    for (const DataOfFrame &f : got)
        runFrames << f.bytes();
    if (first > 0) {
        // Behind a frame cut short the probe finds its step again where it can (the tail itself
        // may pass for a frame), and the answer may be lost in it. But an answer taken is the
        // one sent (no other byte is F0), and the run goes on from where it ends.
        if (family == 1 && heard.answer() && runFrames != behind)
            broken("the run did not get the frames behind the answer", line);
        return 0;
    }
    if (!heard.answer() || heard.answer()->bytes() != answer)
        broken("the answer was not taken", line);
    if (keypadFrames != before)
        broken("the probe did not keep the frames before the answer", line);
    if (runFrames != behind)
        broken("the run did not get the frames behind the answer", line);
    return 0;
}
