/*
 * Broadcasts one question's frames on a thread of its own: a number of rounds, optional extra
 * rounds after a pause, then a settling wait and an optional end callback. Every wait goes through
 * threadWait, which stop() ends at once by setting m_stop under the mutex and notifying the
 * condition before joining.
 */
#include "QuestionBroadcast.h"

#include "platform/base/Log.h"

QuestionBroadcast::QuestionBroadcast(Sender send) : QuestionBroadcast(std::move(send), Timing())
{
}

QuestionBroadcast::QuestionBroadcast(Sender send, Timing timing) : m_send(std::move(send)), m_timing(timing)
{
}

QuestionBroadcast::~QuestionBroadcast()
{
    stop();
}

bool QuestionBroadcast::start(Pass pass)
{
    // m_running is cleared by the thread when it ends, so a finished pass may still leave a thread
    // that must be joined.
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // the last pass has ended; its thread is only being let go
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_running = true;
    m_questionNo = pass.questionNo;
    m_thread = std::thread([this, pass = std::move(pass)] { threadSendQuestion(pass); });
    return true;
}

void QuestionBroadcast::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    conStartReceive_mode.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
}

bool QuestionBroadcast::threadWait(int ms)
{
    std::unique_lock lock(m_mutex);
    // wait_for returns true once m_stop holds, so this returns true only when ms passed with no
    // stop; with 0 ms it just checks the flag.
    return !conStartReceive_mode.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; });
}

void QuestionBroadcast::threadSendQuestion(const Pass &pass)
{
    for (int i = 0; i < pass.rounds && threadWait(0); ++i)
        sendQuestionContent(pass);
    // Extra rounds need frames and a positive count, and they start only if no stop came during
    // extraPauseMs.
    if (!pass.frames.isEmpty() && pass.extraRounds > 0 && threadWait(m_timing.extraPauseMs)) {
        for (int i = 0; i < pass.extraRounds && threadWait(0); ++i)
            sendQuestionContent(pass);
    }
    // atEnd runs only when no stop arrives during settleMs.
    if (threadWait(m_timing.settleMs) && pass.atEnd)
        pass.atEnd();
    PollixFrameLog(QStringLiteral("thread exit."));
    m_running = false;
}

void QuestionBroadcast::sendQuestionContent(const Pass &pass)
{
    for (qsizetype n = 0; n < pass.frames.size(); ++n) {
        PollixFrameLog(QStringLiteral("strContent:%1").arg(pass.texts.value(n)));
        m_send(pass.frames[n]);
        // A stop during the gap cuts the round short, and the caller's threadWait(0) then ends its
        // loop too.
        if (!threadWait(m_timing.frameGapMs))
            return;
    }
}
