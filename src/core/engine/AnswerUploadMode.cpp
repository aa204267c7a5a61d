/*
 * RX_StudentSignal queues a keypad and, when no upload is under way, takes up the queue head in
 * the Signal state and starts the upload thread. threadReceiveAnswer then loops through Signal,
 * Receive and Pause until the queue empties and the state returns to Idle. On the GUI thread,
 * RX_StudentStdExamAnswer parses each answer frame into per-question answers and the receipt
 * bitmap, and bumps m_framesReceived so the waiting thread sees progress. When a frame ends at the
 * expected question it sends a receipt and, once nothing is missing, calls receiveComplete. Both
 * sides change state only under m_mutex and wake each other through m_cond; stopUpload ends
 * everything and joins the thread.
 */
#include "AnswerUploadMode.h"

#include "core/base/ActivityCodes.h"
#include "core/engine/KeypadCommands.h"
#include "core/engine/QuizData.h"
#include "core/engine/QuizQuestions.h"
#include "core/engine/TransferFrames.h"
#include "platform/base/Log.h"

namespace {
// Inside an answer frame each answer's text ends at this byte, and the byte right after it holds
// the next question number.
constexpr uint8_t kTextEnd = 0xEE;
// Questions above this are neither marked nor looked for, and a frame ending at this question or
// later triggers a receipt even when the set is longer.
constexpr int kMaxUploadQuestion = 99;
// A set this long takes two receipts at the end: the keypad may miss the first.
constexpr int kRepeatFinalReceiptAbove = 60;
} // namespace

// receiveState starts as a zeroed bitmap of kReceiptBytes, so every question reads as not received
// until setReceived marks it.
AnswerUploadMode::AnswerUploadMode(int activity, bool dravel, QObject *parent)
    : QuizMode(parent), m_dravel(dravel), receiveState(TransferFrames::kReceiptBytes, '\0')
{
    // The activity code decides the extra PaperQuiz log lines and whether HomeWork on a non-Dravel
    // receiver logs at all.
    m_quizMode = activity;
}

AnswerUploadMode::~AnswerUploadMode()
{
    // Joins the upload thread before the members it uses go away, because the thread's lambda
    // captures this.
    stopUpload();
}

void AnswerUploadMode::setUploadTiming(const Timing &timing)
{
    // The thread reads m_timing under this mutex at each wait, so a change applies from its next
    // wait on.
    std::lock_guard lock(m_mutex);
    m_timing = timing;
}

const char *AnswerUploadMode::threadEndLine() const
{
    return m_quizMode == Activity::PaperQuiz ? "thread exit.  paperquize" : "thread exit.";
}

// ---------------------------------------------------------------- the set

void AnswerUploadMode::modeStart(int n)
{
    // Any upload from an earlier set is stopped and joined first, so the thread cannot write into
    // the answer list while it is resized below.
    stopUpload();
    const int count = qqObject->count();
    // m_nTimeCount sums the quizTime of every question. For example, questions of 30, 45 and 60
    // give 135, which also seeds the screen timer.
    m_nTimeCount = 0;
    for (int q = 1; q <= count; ++q)
        m_nTimeCount += qqObject->quizTime(q);
    m_quizStateScreenTimer = m_nTimeCount;
    m_nQuestionNo = n;
    m_nAnsweredNum = 0;
    qdObject->beginQuestionSet(count);
    // Every question of the set is asked at once.
    askedListWholeSet(count);
    std::lock_guard lock(m_mutex);
    m_questionCount = count;
    // One empty slot per question; question q is written to slot q - 1.
    answerOfQuestions_ = QStringList(count, QString());
    // stopUpload left m_stop set; clearing it lets threadWait succeed again for this set.
    m_stop = false;
}

void AnswerUploadMode::modeStop()
{
    QuizMode::modeStop();
    stopUpload();
    // Keypads that ask later are not taken up: the run's record is about to be saved.
    std::lock_guard lock(m_mutex);
    m_questionCount = 0;
}

void AnswerUploadMode::stopUpload()
{
    {
        std::lock_guard lock(m_mutex);
        // With m_stop set, every threadWait returns false at once, so the thread leaves its loop
        // at its next wake-up.
        m_stop = true;
        studentsWaitForSendAnswer_.clear();
        studentSendingAnswer_ = 0;
        threadState_ = Idle;
        isRevStart = false;
    }
    // The notify and the join happen after the lock is released, because the thread needs the
    // mutex to finish and joining while holding it would deadlock.
    m_cond.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// ---------------------------------------------------------------- state

int AnswerUploadMode::studentSendingAnswer() const
{
    std::lock_guard lock(m_mutex);
    return studentSendingAnswer_;
}

QList<int> AnswerUploadMode::studentsWaitForSendAnswer() const
{
    std::lock_guard lock(m_mutex);
    return studentsWaitForSendAnswer_;
}

int AnswerUploadMode::threadState() const
{
    std::lock_guard lock(m_mutex);
    return threadState_;
}

bool AnswerUploadMode::isUploadThreadRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_threadRunning;
}

// Returns a copy, so a caller on another thread can read it while answers keep arriving.
QStringList AnswerUploadMode::answerOfQuestions() const
{
    std::lock_guard lock(m_mutex);
    return answerOfQuestions_;
}

void AnswerUploadMode::setReceived(QByteArray &bitmap, int q)
{
    // Out-of-range questions are ignored rather than growing the bitmap.
    if (q < 1 || q > kMaxUploadQuestion)
        return;
    // A short bitmap is first padded with zero bytes, so the index below stays in range.
    if (bitmap.size() < TransferFrames::kReceiptBytes)
        bitmap = bitmap.leftJustified(TransferFrames::kReceiptBytes, '\0');
    // For q = 10: byte 9 / 8 = 1, bit 9 % 8 = 1, so byte 1 gets 0x02 ORed in.
    bitmap[(q - 1) / 8] = char(uint8_t(bitmap[(q - 1) / 8]) | (1u << ((q - 1) % 8)));
}

int AnswerUploadMode::questionNoNotReceived(const QByteArray &bitmap, int n)
{
    // Scans downward, so the highest missing question is found first. With n = 5 and bits 1, 2, 3
    // and 5 set, it returns 4.
    for (int q = qMin(n, kMaxUploadQuestion); q >= 1; --q) {
        const int byte = (q - 1) / 8;
        // Bytes past the end of the bitmap count as not received.
        if (byte >= bitmap.size() || !(uint8_t(bitmap[byte]) & (1u << ((q - 1) % 8))))
            return q;
    }
    return 0;
}

// ---------------------------------------------------------------- queue (caller holds the lock)

void AnswerUploadMode::addStudentWaitForSend(int d)
{
    // Duplicates are dropped, so a keypad that asks twice keeps its first place in the queue.
    if (!studentsWaitForSendAnswer_.contains(d))
        studentsWaitForSendAnswer_.append(d);
}

void AnswerUploadMode::removeStudentWaitForSend(int d)
{
    studentsWaitForSendAnswer_.removeAll(d);
}

void AnswerUploadMode::takeUpFirst()
{
    // value(0, 0) yields 0 on an empty queue, and RX_StudentStdExamAnswer then rejects every frame
    // because device 0 is never served.
    studentSendingAnswer_ = studentsWaitForSendAnswer_.value(0, 0);
    for (QString &a : answerOfQuestions_)
        a.clear();
    // The first frame is expected to end at the last question of the set. After each receipt this
    // becomes the highest question still missing.
    queNoNeedReceive = m_questionCount;
    receiveState.fill('\0', TransferFrames::kReceiptBytes);
    timeOutFlag = false;
    m_startReceived = false;
    // Aligns the seen counter, so frames counted for the previous keypad do not look new to the
    // thread.
    m_framesSeen = m_framesReceived;
}

void AnswerUploadMode::receiveComplete()
{
    removeStudentWaitForSend(studentSendingAnswer_);
    // If another keypad waits, it is taken up now, and the thread pauses for pauseMs before
    // signalling it.
    if (!studentsWaitForSendAnswer_.isEmpty()) {
        takeUpFirst();
        threadState_ = Pause;
    } else {
        studentSendingAnswer_ = 0;
        threadState_ = Idle;
        // Clearing isRevStart lets the next request start a fresh upload.
        isRevStart = false;
    }
    // Wakes the thread, which may be waiting for a frame in Receive or Signal.
    m_cond.notify_all();
}

QByteArray AnswerUploadMode::receiptFor(int d) const
{
    // complete tells the keypad whether every question up to m_questionCount is marked.
    const bool complete = questionNoNotReceived(receiveState, m_questionCount) == 0;
    return TransferFrames::receipt(d, complete, receiveState);
}

void AnswerUploadMode::receiveTimeOut(QList<QByteArray> &out)
{
    // timeOutFlag is only reset in takeUpFirst, so only the first time-out for a keypad earns a
    // receipt. The next time-out, even after more frames arrived, drops the keypad.
    if (!timeOutFlag) {
        // The keypad learns what is missing and may send it again.
        out << receiptFor(studentSendingAnswer_);
        timeOutFlag = true;
    } else {
        receiveComplete();
    }
}

// ---------------------------------------------------------------- frames in (GUI thread)

void AnswerUploadMode::RX_StudentSignal()
{
    const ReceivedFrame &f = m_frameToHandle;
    // Logging is skipped only for HomeWork on a non-Dravel receiver.
    if (!(m_quizMode == Activity::HomeWork && !m_dravel))
        PollixLog(QStringLiteral("RX_StudentSignal"));
    // Only a student command whose first data byte is 0x0E queues the keypad; any other frame is
    // dropped.
    if (f.dataLen() < 1 || f.at(0) != 0x0E || !f.isStudentCommand())
        return;
    const int d = f.deviceID();
    bool start = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_questionCount == 0)
            return; // the set has not started: there is nothing to take answers for
        addStudentWaitForSend(d);
        // Only when no upload is under way does this take up the queue head, which is not
        // necessarily d, and enter Signal. Otherwise the keypad waits its turn.
        if (threadState_ == Idle && !isRevStart) {
            takeUpFirst();
            threadState_ = Signal;
            isRevStart = true;
            m_stop = false;
            // A running thread checks its loop under this same mutex, so it will see Signal and
            // carry on. A new thread starts only after the old one has left its loop.
            start = !m_threadRunning;
        }
    }
    m_cond.notify_all();
    if (start)
        startUploadThread();
}

void AnswerUploadMode::RX_StudentNormalAnswer()
{
    PollixLogf("a key from keypad %d while answers are uploaded: ignored.", m_frameToHandle.deviceID());
}

void AnswerUploadMode::RX_StudentStdExamAnswer()
{
    const ReceivedFrame &f = m_frameToHandle;
    if (!(m_quizMode == Activity::HomeWork && !m_dravel))
        PollixLog(QStringLiteral("RX_StudentStdExamAnswer"));
    const int d = f.deviceID();
    const QByteArray data = f.bytes();
    QList<QByteArray> out;
    bool completed = false;
    struct Stored
    {
        int q;
        QString answer;
    };
    QList<Stored> stored;
    {
        std::lock_guard lock(m_mutex);
        // Frames from any keypad other than the one being served, or frames arriving when none is
        // served, are dropped without a receipt.
        if (d == 0 || d != studentSendingAnswer_) {
            PollixLog(QStringLiteral("device no error."));
            return;
        }
        // In Signal, this tells the thread the keypad has begun sending, which ends its signal
        // retries.
        if (threadState_ == Signal)
            m_startReceived = true;

        const int n = m_questionCount;
        const auto valid = [n](int q) { return q >= 1 && q <= n && q <= kMaxUploadQuestion; };
        // Byte 2 is the first question number, and its text starts at byte 3.
        int q = data.size() > 2 ? uint8_t(data[2]) : 0;
        int lastQ = 0;
        int start = 3;
        bool ok = valid(q);
        if (!ok)
            PollixLogf("count error: %d", n);
        // Walks the frame as question number, text, kTextEnd, repeated. For example, bytes 1, 'A',
        // kTextEnd, 2, 'B', kTextEnd from index 2 store A for question 1 and B for question 2,
        // leaving lastQ = 2. An invalid number stops the walk.
        for (int i = 3; ok && i < data.size(); ++i) {
            // The i >= start test keeps a question-number byte equal to kTextEnd from being read
            // as an end; read as a number, it then fails valid().
            if (uint8_t(data[i]) == kTextEnd && i >= start) {
                const QString text = KeypadCommands::text(data.mid(start, i - start));
                // A null text leaves the question unmarked, so the receipt still shows it as
                // missing, but lastQ moves on.
                if (!text.isNull()) {
                    const QString answer = KeypadCommands::answerForType(text, qqObject->questionType(q), true);
                    // valid() has already checked q, so slot q - 1 lies inside the list sized at
                    // modeStart.
                    answerOfQuestions_[q - 1] = answer;
                    stored << Stored{q, answer};
                    setReceived(receiveState, q);
                }
                lastQ = q;
                start = i + 2;
            } else if (i == start - 1 && uint8_t(data[i - 1]) == kTextEnd) {
                q = uint8_t(data[i]);
                if (!valid(q)) {
                    PollixLogf("count error: %d", n);
                    ok = false;
                }
            }
        }
        // A receipt goes out only when the frame ends at the question the keypad was expected to
        // reach (the whole set at first, then the highest missing one) or at question 99. Frames
        // in between get no receipt.
        if (lastQ != 0 && (lastQ == queNoNeedReceive || lastQ >= kMaxUploadQuestion)) {
            if (m_quizMode == Activity::PaperQuiz)
                PollixLog(QStringLiteral("sendResultOfReceiveAnswer"));
            out << receiptFor(d);
            queNoNeedReceive = questionNoNotReceived(receiveState, n);
            if (queNoNeedReceive == 0) {
                if (n > kRepeatFinalReceiptAbove)
                    out << receiptFor(d);
                receiveComplete();
                completed = true;
            }
        }
        // Counted for every frame from the served keypad, so a thread waiting in Receive restarts
        // its frameWaitMs wait.
        ++m_framesReceived;
    }
    m_cond.notify_all();

    // Storing and posting happen outside the lock, from the copies collected above.
    for (const Stored &s : stored)
        qdObject->setStudentAnswer(s.q, d, s.answer);
    // The keypad counts, on the grid as in the count, from its first answer kept: an upload that
    // ends short of the whole set (the keypad gave up, or the run was stopped) is saved with the
    // answers that came, and the grid and the count say so.
    const bool counted = !stored.isEmpty() && !m_arrAnswerStu.contains(d);
    if (counted) {
        m_arrAnswerStu.append(d);
        ++m_nAnsweredNum;
    }
    sendAll(out);
    if (counted || completed)
        PostStudentAnswerState(d);
    // For a paper quiz, the screen timer is recorded under question 1, and only once the whole
    // upload is in.
    if (completed && m_quizMode == Activity::PaperQuiz)
        qdObject->setStudentAnswerTime(1, d, m_quizStateScreenTimer);
}

// ---------------------------------------------------------------- upload thread

void AnswerUploadMode::startUploadThread()
{
    if (m_thread.joinable())
        m_thread.join(); // a thread that has seen the queue empty is only being let go
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock before the thread exists, so RX_StudentSignal and
        // isUploadThreadRunning see it as running from now on.
        m_threadRunning = true;
    }
    m_thread = std::thread([this] { threadReceiveAnswer(); });
}

template<class Pred>
bool AnswerUploadMode::threadWait(std::unique_lock<std::mutex> &lock, int ms, Pred pred)
{
    // The predicate is rechecked after spurious wake-ups. It includes m_stop so stopUpload ends
    // any wait at once; on a time-out the call simply returns with pred still false.
    m_cond.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stop || pred(); });
    return !m_stop;
}

void AnswerUploadMode::sendAll(const QList<QByteArray> &frames)
{
    for (const QByteArray &frame : frames)
        sendFrame(frame);
}

void AnswerUploadMode::threadReceiveAnswer()
{
    // The lock is held throughout, except while frames are sent, so state is never changed between
    // a check and its use.
    std::unique_lock lock(m_mutex);
    while (!m_stop && threadState_ != Idle) {
        QList<QByteArray> out;
        if (threadState_ == Pause) {
            PollixLog(QStringLiteral("sleep a moment."));
            // After pauseMs, unless something else changed the state, the keypad taken up by
            // receiveComplete is signalled.
            if (!threadWait(lock, m_timing.pauseMs, [this] { return threadState_ != Pause; }))
                break;
            if (threadState_ == Pause)
                threadState_ = Signal;
            continue;
        }
        if (threadState_ == Signal) {
            bool started = false;
            // Up to signalTries signals, each followed by a wait of up to signalWaitMs. With the
            // defaults, that is 3 × 200 ms before giving up.
            for (int i = 0; i < m_timing.signalTries && !started; ++i) {
                const int d = studentSendingAnswer_;
                PollixLogf("send signal to student : %d", d);
                // Unlocked while sending, so frame handling on the GUI thread is not held up by
                // the send.
                lock.unlock();
                sendFrame(TransferFrames::signalToSend(d));
                lock.lock();
                if (!threadWait(lock, m_timing.signalWaitMs, [this] { return m_startReceived || threadState_ != Signal; }))
                    break;
                if (threadState_ != Signal)
                    break; // the keypad sent everything in one go, or the upload moved on
                started = m_startReceived;
            }
            if (m_stop || threadState_ != Signal)
                continue;
            if (started) {
                PollixLog(QStringLiteral("start to receive."));
                threadState_ = Receive;
            } else {
                // The first failure sends a receipt and the loop signals again; a second failure
                // drops the keypad through receiveComplete.
                PollixLog(QStringLiteral("wack up to send answer failed."));
                receiveTimeOut(out);
            }
        } else if (threadState_ == Receive) {
            if (!threadWait(lock, m_timing.frameWaitMs,
                            [this] { return m_framesReceived != m_framesSeen || threadState_ != Receive; }))
                break;
            // A new frame restarts the frameWaitMs wait. Only a full silent wait counts as a
            // time-out.
            if (m_framesReceived != m_framesSeen) {
                m_framesSeen = m_framesReceived;
                PollixLog(QStringLiteral("receive a frame of answer."));
            } else if (threadState_ == Receive) {
                PollixLog(QStringLiteral("receive time out."));
                receiveTimeOut(out);
            }
        }
        if (!out.isEmpty()) {
            lock.unlock();
            sendAll(out);
            lock.lock();
        }
    }
    // Cleared while the lock is still held, so RX_StudentSignal never sees a thread that has left
    // its loop as running.
    m_threadRunning = false;
    PollixLog(QString::fromLatin1(threadEndLine()));
}
