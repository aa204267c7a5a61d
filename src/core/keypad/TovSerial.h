#pragma once

#include "AnswerAmongFrames.h"
#include "TovDevice.h"

#include "platform/serial/SerialPort.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// A receiver on a serial port: raw 8N1, whole-frame writes, reads that never block.
class TovSerial : public TovDevice
{
public:
    TovSerial() = default;
    ~TovSerial() override;

    // Waits the settle time, then opens and configures the port.
    bool openPort(const QString &path, int baudRate);
    // The port to read the receiver through: kept as the probe that found the receiver left it,
    // else opened as openPort does.
    bool openForReading(const QString &path, int baudRate);
    bool closePort();

    void closeDevice() override { closePort(); }
    int readData(char *buffer, int len) override;
    using TovDevice::sendData;
    bool sendData(const unsigned char *bytes, int size) override;
    int readDataWaiting() override;
    bool clearBuf() override;
    int fileDescriptor() const override { return m_port.fd(); }
    bool isOpen() const override { return m_port.isOpen(); }

    SerialPort &port() { return m_port; }
    // A frame sent through a duplicate of the port, logged as every frame sent.
    static bool sendThrough(SerialPort::Duplicate &port, const QByteArray &bytes);

    // What the probes of this object heard: an answer of the family (whatever model it named),
    // nothing at all (an answer that came after the wait, or nobody there), or bytes among which no
    // answer stood (keypad frames that kept it from being heard, or a device that is no receiver):
    // the port is worth asking again later unless an answer was heard.
    // In rising order: of several questions, the one that heard most tells.
    enum class Hearing { Silence, NoAnswerAmongBytes, Answer };
    Hearing probeHearing() const { return m_hearing; }
    // The family (0 small, 1 large) whose answer to its own question stood among the bytes that
    // came in answer to this object's questions, -1 for none: a receiver of that family, held up
    // on its side, answered after its wait (the port was asked the other family's question
    // meanwhile, or was opened again; the bridge kept the answer in between).
    int lateAnswerFamily() const { return m_lateAnswerFamily; }
    // Whether whole keypad frames of the family asked came, but not its answer: only a receiver of
    // that family passes them on, so one is there whose answer is late or was lost among them.
    bool heardKeypadsWithoutAnswer() const { return m_keypadsWithoutAnswer; }
    // Whether whole keypad frames of the other family came (kept in the USB bridge since before
    // the port was opened): a receiver of that family is there.
    bool heardOtherFamilysKeypads() const { return m_otherKeypads; }
    // The answers to each family's identifying question: 7B ?? FB or 7B ?? F8 (small), F0 ?? ??
    // model ?? (large; no keypad frame begins with F0).
    static bool isIdentifyAnswer(const DataOfFrame &frame);
    static bool isVersionAnswer(const DataOfFrame &frame);

    // What the keypads sent while the probe that found the receiver listened, at the receiver's
    // speed, from the open of its port on: the port stays open, and is read on from there.
    struct ProbeKeys
    {
        QList<DataOfFrame> beforeAnswer; // between the open and the receiver's answer
        QList<DataOfFrame> afterAnswer;  // behind it, heard by a later question of the probe
        QByteArray rest;                 // read behind those, not yet a whole frame
    };
    // Taken once; empty after the port was closed. The port may be closed on one thread while
    // they are taken on another.
    ProbeKeys takeProbeKeys();
    // The frames before the answer may have waited in the receiver's USB bridge since before the
    // port was opened: they are dropped unless the receiver was plugged in right before its probe.
    void forgetKeysBeforeAnswer();

    // While the flag is set, a probe or open under way stops waiting and asking: it gives up as
    // soon as it looks (the program is ending and lets go of its ports).
    void setGiveUp(std::shared_ptr<const std::atomic_bool> flag) { m_giveUp = std::move(flag); }
    // A port asked again after it stayed silent, or one whose receiver answered late: each question
    // is listened to for LinkTiming::lateAnswerMs, not only for the answer's due time.
    void setPatient(bool patient) { m_patient = patient; }
    bool givingUp() const { return m_giveUp && m_giveUp->load(); }
    // Whether the port found open leads to a device that has gone (pulled out since it was opened,
    // and maybe plugged in again on its path).
    bool portGone() const;

protected:
    // Opens the port for a probe and empties it of what came before the probe's questions.
    bool openForProbe(const QString &path, int baudRate);
    // Closes the port after a probe that did not find the receiver it looks for.
    void closeAfterProbe();
    // Sends a probe and listens for its answer among the frames the receiver sends meanwhile, for
    // the probe time (AnswerWait); while bytes come but no answer is among them (a frame cut short
    // as the port opened can hide it), the question is asked again, a few times at most. The
    // answer, or none. The keypads' frames heard meanwhile are kept (takeProbeKeys()). The other
    // family's answer heard in step ends the listening: it is taken for that family's late answer
    // (lateAnswerFamily()), and asking this family again would only hear it again.
    std::optional<DataOfFrame> exchange(const QByteArray &request, int family,
                                        const AnswerAmongFrames::IsAnswer &isAnswer);

private:
    static void logSent(const unsigned char *bytes, int size);

    SerialPort m_port;
    Hearing m_hearing = Hearing::Silence;
    int m_lateAnswerFamily = -1;
    bool m_keypadsWithoutAnswer = false;
    bool m_otherKeypads = false;
    mutable std::mutex m_probeKeysMutex; // guards m_probeKeys
    ProbeKeys m_probeKeys;
    std::shared_ptr<const std::atomic_bool> m_giveUp;
    bool m_probeAnswered = false; // an answer was heard since the port was opened
    bool m_patient = false;
    int m_probeBaudRate = 115200;
};
