#pragma once

#include "DataOfFrame.h"

#include <QByteArray>
#include <QList>

// Turns the byte stream of a receiver into frames. Bytes are fed as they are read; every complete
// frame is returned at once (a burst drains at the speed of the line, not one frame per tick).
//
// A frame whose tail does not come within the silence time-out is dropped by expire(), and parsing
// resynchronises on the bytes that follow. Only the reader knows whether the line was silent or it
// was merely late itself, so feed() never drops a frame for want of its tail: the reader takes
// every byte waiting on the port before it calls expire().
//
// Large family: a frame whose check byte is wrong, or whose length no receiver sends, is dropped,
// never handed on, so that no listener takes a damaged key or answer, or the bytes of a frame the
// port was opened inside of. Parsing goes on from the next byte behind its head that can begin a
// frame (F0 to FE), within its bytes or behind them (its length byte was damaged and it reached
// over the frames behind it, or it was cut short by the next frame's head), and a byte that can
// begin none begins none. So the answers and keys that arrived whole are kept, and the frames
// handed on are the same whether the line comes whole, a byte at a time or cut anywhere: every
// step waits for the bytes it reads. Small family: a three-byte frame passes by its check byte or
// as one of the receiver's answers that carry none.
class FrameParser
{
public:
    // family: 0 small (three-byte frames), 1 large (short and long frames).
    explicit FrameParser(int family = 1, qint64 silenceTimeoutMs = 100);

    int family() const { return m_family; }
    void setFamily(int family);
    // The large family's version answer (F0) carries no check byte: only a probe that asks for it
    // takes it; to everyone else it is a damaged frame.
    void keepVersionAnswers(bool keep) { m_keepVersionAnswers = keep; }
    void setSilenceTimeout(qint64 ms) { m_silenceTimeoutMs = ms; }

    // nowMs: a monotonic clock in milliseconds (injected so tests need not wait), when the bytes
    // came; the frames they complete carry it as their arrival.
    QList<DataOfFrame> feed(const QByteArray &bytes, qint64 nowMs);
    // Drops a partial frame once the line has been silent for the time-out; true when it did.
    // Whole frames found behind the dropped head wait in takeRecovered().
    bool expire(qint64 nowMs);
    QList<DataOfFrame> takeRecovered();
    bool hasPartialFrame() const { return !m_pending.isEmpty(); }
    // The bytes of the frame begun and not yet whole.
    QByteArray partialFrame() const { return m_pending; }
    void reset() { m_pending.clear(); }

    // Counters for tests and diagnostics.
    int droppedPartialFrames() const { return m_droppedPartial; }
    int discardedBytes() const { return m_discardedBytes; }

private:
    void parseSmall(QList<DataOfFrame> &out);
    void parseLarge(QList<DataOfFrame> &out);
    // Offset of the first byte in [from, to) that a receiver's frame can begin with (F0 to FE)
    // or that is its error mark (FF), or to.
    int nextHeadBetween(int from, int to) const;

    int m_family;
    bool m_keepVersionAnswers = false;
    qint64 m_silenceTimeoutMs;
    QByteArray m_pending;
    qint64 m_lastByteMs = 0;
    bool m_waitingLogged = false;
    int m_droppedPartial = 0;
    int m_discardedBytes = 0;
    QList<DataOfFrame> m_recovered;
};
