#include "TovSerial.h"

#include "AnswerWait.h"
#include "LinkTiming.h"

#include "platform/base/Log.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

TovSerial::~TovSerial()
{
    closePort();
}

bool TovSerial::openPort(const QString &path, int baudRate)
{
    // The settle pause is a second on the hardware: a program that ends meanwhile does not wait it out.
    constexpr int kLookEveryMs = 10;
    for (int left = LinkTiming::current().settleMs; left > 0; left -= kLookEveryMs) {
        if (givingUp())
            return false;
        QThread::msleep(ulong(std::min(left, kLookEveryMs)));
    }
    if (givingUp())
        return false;
    return m_port.open(path, baudRate);
}

bool TovSerial::openForReading(const QString &path, int baudRate)
{
    // The probe that found the receiver keeps its port: no pause in which keys go unheard, and no
    // flush of the keys that came since it listened.
    if (m_port.isOpen())
        return true;
    return openPort(path, baudRate);
}

bool TovSerial::closePort()
{
    m_port.close();
    std::lock_guard lock(m_probeKeysMutex);
    m_probeKeys = {};
    return true;
}

bool TovSerial::portGone() const
{
    return m_port.gone(m_bsdPath);
}

int TovSerial::readData(char *buffer, int len)
{
    const int n = m_port.readSome(buffer, len);
    return n < 0 ? 0 : n;
}

void TovSerial::logSent(const unsigned char *bytes, int size)
{
    if (lcPollixFrames().isDebugEnabled()) {
        QString line = QStringLiteral("Send:");
        for (int i = 0; i < size; ++i)
            line += QString::asprintf("%02x ", bytes[i]);
        PollixFrameLog(line);
    }
}

bool TovSerial::sendData(const unsigned char *bytes, int size)
{
    if (!bytes || size <= 0)
        return false;
    logSent(bytes, size);
    return m_port.write(reinterpret_cast<const char *>(bytes), size);
}

bool TovSerial::sendThrough(SerialPort::Duplicate &port, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    logSent(reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    return port.write(bytes.constData(), int(bytes.size()));
}

int TovSerial::readDataWaiting()
{
    return m_port.bytesWaiting();
}

bool TovSerial::clearBuf()
{
    return m_port.flush();
}

bool TovSerial::isIdentifyAnswer(const DataOfFrame &frame)
{
    return frame.type() == 0 && frame.data()[0] == 0x7B && (frame.data()[2] == 0xFB || frame.data()[2] == 0xF8);
}

bool TovSerial::isVersionAnswer(const DataOfFrame &frame)
{
    return frame.type() == 1 && frame.cmd() == 0xF0;
}

bool TovSerial::openForProbe(const QString &path, int baudRate)
{
    m_hearing = Hearing::Silence;
    m_lateAnswerFamily = -1;
    m_keypadsWithoutAnswer = false;
    m_otherKeypads = false;
    m_probeAnswered = false;
    {
        std::lock_guard lock(m_probeKeysMutex);
        m_probeKeys = {};
    }
    m_probeBaudRate = baudRate;
    if (!openPort(path, baudRate))
        return false;
    // What the port holds now came before the port was set to this speed, or before the program
    // asked: bytes the USB bridge took at its own speed (noise, frames cut short), or keys that
    // waited since before the program started, which must not steer it now.
    clearBuf();
    return true;
}

void TovSerial::closeAfterProbe()
{
    clearBuf();
    closePort();
}

TovSerial::ProbeKeys TovSerial::takeProbeKeys()
{
    std::lock_guard lock(m_probeKeysMutex);
    return std::exchange(m_probeKeys, {});
}

void TovSerial::forgetKeysBeforeAnswer()
{
    std::lock_guard lock(m_probeKeysMutex);
    m_probeKeys.beforeAnswer.clear();
}

std::optional<DataOfFrame> TovSerial::exchange(const QByteArray &request, int family,
                                              const AnswerAmongFrames::IsAnswer &isAnswer)
{
    // A receiver answers at once; asking again serves a class pressing keys meanwhile, and ends.
    constexpr int kMostAsks = 3;
    constexpr qsizetype kMostBytes = 64 * 1024; // far more than a class sends in a probe's time
    AnswerAmongFrames heard(family, isAnswer);
    // The same bytes as the other family's frames: a receiver of that family, held up, answers the
    // question it was asked before this one. The bytes came whole as they waited in the bridge.
    AnswerAmongFrames otherFamily(1 - family, family == 0 ? isVersionAnswer : isIdentifyAnswer);
    // An earlier question's bytes behind its answer come first: the frames go on from there.
    {
        std::unique_lock lock(m_probeKeysMutex);
        const QByteArray rest = std::exchange(m_probeKeys.rest, {});
        lock.unlock();
        heard.hear(rest);
    }
    qsizetype taken = 0;
    char buffer[256];
    bool failed = false;
    const auto lateAnswer = [&] { return otherFamily.answer().has_value(); };
    for (int ask = 0; ask < kMostAsks && !failed && !heard.answer() && !lateAnswer(); ++ask) {
        if (ask > 0) {
            heard.askedAgain();
            otherFamily.askedAgain();
        }
        if (!sendData(request))
            break;
        const LinkTiming timing = LinkTiming::current();
        const int familyMostMs = family == 1 ? timing.largeFamilyProbeWaitMs : timing.probeWaitMs;
        const int mostMs = m_patient ? std::max(familyMostMs, timing.lateAnswerMs) : familyMostMs;
        AnswerWait wait(m_patient ? mostMs : timing.answerDueMs, mostMs, m_probeBaudRate);
        for (;;) {
            // A port that answers with an error (unplugged meanwhile) has nothing more to tell.
            const int n = m_port.readSome(buffer, sizeof buffer);
            if (n < 0) {
                PollixLog(QStringLiteral("The port answered the probe with an error: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(errno))));
                failed = true;
                break;
            }
            if (n > 0) {
                taken += n;
                wait.heard(n);
                const QByteArray bytes(buffer, n);
                if (heard.hear(bytes) || (!otherFamily.answer() && otherFamily.hear(bytes)))
                    break;
                // More waits behind a full read: every byte that waits is heard before the wait
                // may end, so that an answer among them is not flushed with the port.
                if (n == int(sizeof buffer) && taken < kMostBytes)
                    continue;
            }
            if (wait.over() || taken >= kMostBytes)
                break;
            if (givingUp()) {
                failed = true;
                break;
            }
            wait.nap(fileDescriptor());
        }
        // Silence: nobody of this family is there to answer a question asked again.
        if (heard.answer() || !heard.heardAnything() || taken >= kMostBytes)
            break;
    }
    if (!heard.answer() && lateAnswer())
        m_lateAnswerFamily = 1 - family;
    m_keypadsWithoutAnswer = m_keypadsWithoutAnswer || (!heard.answer() && !heard.keypadFrames().isEmpty());
    m_otherKeypads = m_otherKeypads || (!heard.answer() && !otherFamily.keypadFrames().isEmpty());
    {
        std::lock_guard lock(m_probeKeysMutex);
        (m_probeAnswered ? m_probeKeys.afterAnswer : m_probeKeys.beforeAnswer) += heard.keypadFrames();
        m_probeKeys.rest = heard.rest();
    }
    m_probeAnswered = m_probeAnswered || heard.answer().has_value();
    const Hearing hearing = heard.answer() ? Hearing::Answer
                            : heard.heardAnything() ? Hearing::NoAnswerAmongBytes
                                                    : Hearing::Silence;
    m_hearing = std::max(m_hearing, hearing);
    return heard.answer();
}
