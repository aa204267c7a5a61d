/*
 * Turns a recorded session into the frames the teacher keypad sends, each paired with the
 * acknowledgement state and revision it waits for. Sending then happens one step at a time on a
 * thread of its own. The constructor takes over the receiver's FB handler, and onFB advances
 * m_next when an FB frame matches the step just sent. run sends a step, then waits up to
 * m_resendMs for that advance and sends the step again on a timeout. m_next, m_sent, m_resends and
 * m_stop are shared by onFB, run and the getters under m_mutex, with m_cond waking run.
 */
#include "SimTeacherSession.h"

namespace keypadsim {

namespace {
// Ends every text and every chained answer inside a frame.
constexpr char kEnd = char(0xEE);
constexpr int kMaxData = 60; // answers per frame are cut to keep within a long frame

bool onePerStudent(quint8 mode)
{
    return mode == 1 || mode == 2; // paper quiz and homework
}

// Chained answers: key text EE key text EE ..., cut into frames that fit.
QList<QByteArray> chainedFrames(quint8 head, const QList<QPair<int, QString>> &entries)
{
    QList<QByteArray> out;
    QByteArray data;
    for (const auto &[key, text] : entries) {
        const QByteArray entry = text.toUtf8() + kEnd;
        // A frame that already holds entries is closed once adding this entry and its key byte
        // would pass 60 bytes. For example, 50 bytes of data plus "ABCDEFGHI" with its end byte
        // (10 bytes) plus the key makes 61, so a new frame starts.
        if (!data.isEmpty() && data.size() + entry.size() + 1 > kMaxData) {
            out << data;
            data.clear();
        }
        // Every answer frame starts 0C, head (the student or question number), 01, then the first
        // entry's key. Later entries add only their key byte and text.
        if (data.isEmpty())
            data = QByteArray(1, char(0x0C)) + char(head) + char(0x01) + char(key) + entry;
        else
            data += char(key) + entry;
    }
    // With no entries at all, no frame is produced, so a student or question without answers sends
    // nothing.
    if (!data.isEmpty())
        out << data;
    return out;
}
} // namespace

QList<SimTeacherSession::Step> SimTeacherSession::steps(const Recorded &s)
{
    QList<Step> out;
    QByteArray exam(1, char(0x09));
    exam += char(s.questions.size());
    // The ID goes low byte first: exam 258 is sent as 02 01.
    exam += char(s.examID & 0xFF);
    exam += char((s.examID >> 8) & 0xFF);
    exam += s.examTitle.toUtf8() + kEnd;
    out << Step{exam, 0xE0, 0};

    QByteArray info(1, char(0x0A));
    info += char(s.students.size());
    info += char(s.mode);
    info += char(s.sessionID & 0xFF);
    info += char((s.sessionID >> 8) & 0xFF);
    info += s.sessionName.toUtf8() + kEnd + s.className.toUtf8() + kEnd;
    // Presence is one bit per student, low bit first. With 3 students and the second absent,
    // present is {true, false, true}, which gives the byte 05. value() past the end yields false,
    // so padding bits stay 0, and 10 students take (10+7)/8 = 2 bytes.
    for (int byte = 0; byte < (s.students.size() + 7) / 8; ++byte) {
        quint8 bits = 0;
        for (int b = 0; b < 8; ++b)
            if (s.present.value(8 * byte + b))
                bits |= quint8(1u << b);
        info += char(bits);
    }
    out << Step{info, 0xE0, 0};

    for (int q = 1; q <= s.questions.size(); ++q) {
        const Question &question = s.questions[q - 1];
        QByteArray data(1, char(0x0B));
        data += char(q);
        data += char(question.type);
        data += char(question.options);
        data += question.answer + kEnd;
        out << Step{data, 0xE1, 0};
    }

    // Modes 1 and 2 group the answers by student and key each entry by question number. Other
    // modes group by question and key each entry by student position. Mode 9 sends no answer
    // frames at all.
    if (onePerStudent(s.mode)) {
        for (int p = 1; p <= s.students.size(); ++p) {
            QList<QPair<int, QString>> entries;
            for (int q = 1; q <= s.questions.size(); ++q)
                if (s.answers.contains({p, q}))
                    entries.append({q, s.answers.value({p, q})});
            for (const QByteArray &data : chainedFrames(quint8(p), entries))
                out << Step{data, 0xE2, quint8(data[3])};
        }
    } else if (s.mode != 9) {
        for (int q = 1; q <= s.questions.size(); ++q) {
            QList<QPair<int, QString>> entries;
            for (int p = 1; p <= s.students.size(); ++p)
                if (s.answers.contains({p, q}))
                    entries.append({p, s.answers.value({p, q})});
            for (const QByteArray &data : chainedFrames(quint8(q), entries))
                out << Step{data, 0xE2, quint8(data[3])};
        }
    }

    for (int p = 1; p <= s.students.size(); ++p) {
        QByteArray data(1, char(0x0E));
        data += char(p);
        data += s.students[p - 1].id.toUtf8() + kEnd;
        data += s.students[p - 1].firstName.toUtf8() + kEnd;
        // Student frames wait for revision p+1, so position 1 waits for revision 2.
        out << Step{data, 0xE3, quint8(p + 1)};
    }
    return out;
}

SimTeacherSession::SimTeacherSession(SimReceiver &receiver, Recorded recorded, int resendMs, int mostSends)
    : m_sim(receiver), m_steps(steps(recorded)), m_resendMs(resendMs), m_mostSends(mostSends)
{
    // The previous FB handler is saved so that FB frames this session does not take still reach
    // it, and so the destructor can put it back.
    m_previousFB = m_sim.commandHandler(0xFB);
    m_sim.setCommandHandler(0xFB, [this](SimReceiver &r, const QByteArray &f) { onFB(r, f); });
}

SimTeacherSession::~SimTeacherSession()
{
    // The handler is restored before stopping, so onFB can no longer be called on an object that
    // is going away.
    m_sim.setCommandHandler(0xFB, m_previousFB);
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cond.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SimTeacherSession::start()
{
    m_thread = std::thread([this] { run(); });
}

bool SimTeacherSession::done() const
{
    std::lock_guard lock(m_mutex);
    return m_next >= m_steps.size();
}

int SimTeacherSession::resends() const
{
    std::lock_guard lock(m_mutex);
    return m_resends;
}

int SimTeacherSession::acknowledged() const
{
    std::lock_guard lock(m_mutex);
    return m_next;
}

// FB T EF 02 state revision: the host took the frame.
void SimTeacherSession::onFB(SimReceiver &r, const QByteArray &f)
{
    // Only 7-byte frames with EF at index 2 are acknowledgements. Anything else goes to the
    // previous handler, if one was set.
    if (f.size() != 7 || quint8(f[2]) != 0xEF) {
        if (m_previousFB)
            m_previousFB(r, f);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // 09 and 0A share one acknowledgement, as 0B frames do: the host's answer to a frame sent
        // twice must not be taken for the next frame's before that frame was ever sent.
        if (m_next < m_steps.size() && m_sent == m_next && quint8(f[4]) == m_steps[m_next].state
            && quint8(f[5]) == m_steps[m_next].revision)
            ++m_next;
    }
    m_cond.notify_all();
}

void SimTeacherSession::run()
{
    std::unique_lock lock(m_mutex);
    int sends = 0;
    int sent = -1; // the step sent last
    while (!m_stop && m_next < m_steps.size()) {
        const int step = m_next;
        // sends counts consecutive sends of the same step and restarts at 1 when m_next moves on.
        // With mostSends 20, the 21st attempt ends the loop instead of sending.
        sends = step == sent ? sends + 1 : 1;
        sent = step;
        if (m_mostSends > 0 && sends > m_mostSends)
            break;
        if (sends > 1)
            ++m_resends;
        const QByteArray data = m_steps[step].data;
        // m_sent is set before the lock is released, so an acknowledgement handled while
        // teacherFrame runs is already accepted.
        m_sent = step;
        lock.unlock();
        m_sim.teacherFrame(0xF8, data);
        lock.lock();
        // The predicate also covers an acknowledgement that arrived before the wait began. On a
        // timeout the loop sends the same step again.
        m_cond.wait_for(lock, std::chrono::milliseconds(m_resendMs), [&] { return m_stop || m_next != step; });
    }
    const bool handedIn = m_next >= m_steps.size();
    const bool stopped = m_stop;
    lock.unlock();
    // The callback runs only when sending ended by itself, not when the destructor stopped it, and
    // runs with the lock released.
    if (!stopped && m_finished)
        m_finished(handedIn);
}

} // namespace keypadsim
