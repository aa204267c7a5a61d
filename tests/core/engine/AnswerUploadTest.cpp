/*
 * Feeds hand-built received frames straight into upload-capable modes and checks what they send
 * back through the fixture's sent() log. The AnswerUpload fixture seats four logged-in students
 * and supplies the frame builders. setUploadTiming comes before modeStart, and modeStart before
 * any request, so the background upload runs with the short waits. BrevelPaperQuiz adds the key
 * and answer frames of Brevel's per-keypad navigation. The static bitmap helpers of
 * AnswerUploadMode are also tested directly, without a mode.
 */
#include "EngineFixture.h"

#include "core/engine/Brevel_PaperQuiz.h"
#include "core/engine/Corvel_HomeWork.h"
#include "core/engine/Dravel_PaperQuiz.h"
#include "core/engine/QuizModeFactory.h"
#include "core/engine/TransferFrames.h"

// The answer upload of homework and paper quiz (Corvel, Dravel) with the frames captured: the
// queue, the receipts with their bitmap, the resend of what is missing, the time-outs moving on to
// the next keypad; Brevel's per-keypad navigation; and the asked list of the whole-set activities.
namespace {

class AnswerUpload : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        makeClass(4, true);
        QuizParticipantData::shareManager()->loginWholeClass(true);
    }

    void setQuestions(int n)
    {
        // Odd-numbered questions get type 0 and even ones type 1, the multiple-answer kind that
        // question 2 relies on in the first test.
        for (int q = 1; q <= n; ++q)
            QuizQuestions::shareManager()->addQuestion(question(q % 2 ? 0 : 1, 4, QStringLiteral("A")));
    }

    // The time-outs of a test: short, and the signal tries as the keypad expects them.
    static AnswerUploadMode::Timing fast()
    {
        AnswerUploadMode::Timing t;
        t.signalWaitMs = 40;
        t.frameWaitMs = 60;
        t.pauseMs = 20;
        return t;
    }

    // The upload request from device d, in the form these tests feed it.
    static ReceivedFrame request(int d)
    {
        return ReceivedFrame::large(0xFB, uint8_t(d), 0x00, QByteArray(1, char(0x0E)));
    }
    // FA with two unread bytes, then the answers chained "q text EE".
    static ReceivedFrame answers(int d, const QList<QPair<int, QByteArray>> &entries)
    {
        QByteArray data(2, char(0x55));
        for (const auto &[q, text] : entries)
            data += char(q) + text + char(0xEE);
        return ReceivedFrame::large(0xFA, uint8_t(d), 0x00, data);
    }

    // Selects sent FB frames by byte 4; in these tests 0xE0 frames are the signals and 0xE4 frames
    // are the receipts. The size check keeps short frames from being indexed.
    QList<QByteArray> sentOfKind(uint8_t kind)
    {
        QList<QByteArray> out;
        for (const QByteArray &f : sent())
            if (uint8_t(f[0]) == 0xFB && f.size() > 4 && uint8_t(f[4]) == kind)
                out << f;
        return out;
    }
};

TEST_F(AnswerUpload, TenAnswersInOneFrameCompleteTheKeypadWithOneReceipt)
{
    setQuestions(10);
    Corvel_HomeWork mode;
    mode.setUploadTiming(fast());
    mode.modeStart(1);
    // Homework asks the whole set at once on start.
    EXPECT_EQ(QuizData::shareManager()->arrayAlreadyTestQuestionNo(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    feed(mode, request(2));
    // The first frame the queue sends is a signal addressed to keypad 2.
    ASSERT_TRUE(waitUntil([&] { return !sentOfKind(0xE0).isEmpty(); }));
    EXPECT_EQ(toHex(sentOfKind(0xE0).first()), toHex(frameHex("FB 02 00 01 E0")));

    QList<QPair<int, QByteArray>> all;
    for (int q = 1; q <= 10; ++q)
        all.append({q, QByteArray(1, char('a' + q - 1))});
    all[1].second = "ca"; // a multiple-answer question: upper-cased and sorted
    // All ten answers arrive in one frame, so one receipt follows.
    feed(mode, answers(2, all));

    const QList<QByteArray> receipts = sentOfKind(0xE4);
    ASSERT_EQ(receipts.size(), 1);
    // Byte 5 is 01 because every question came in. The bitmap FF 03 sets one bit for each of
    // questions 1 to 8 and then 9 and 10, and the remaining bytes are zero.
    EXPECT_EQ(toHex(receipts[0]), toHex(frameHex("FB 02 00 0F E4 01 FF 03 00 00 00 00 00 00 00 00 00 00 00")));
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(1, 2), QStringLiteral("A"));
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(2, 2), QStringLiteral("AC"));
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(10, 2), QStringLiteral("J"));
    // Keys pressed as in a live question neither replace what was uploaded nor count anyone again.
    feed(mode, answerF7(2, "D"));
    feed(mode, answerF7(3, "D"));
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(1, 2), QStringLiteral("A"));
    EXPECT_TRUE(QuizData::shareManager()->getStudentAnswer(1, 3).isEmpty());
    // Keypad 2 is counted once and only one answer notification is posted, despite the later key
    // presses.
    EXPECT_EQ(mode.nAnsweredNum(), 1);
    EXPECT_EQ(notes(QStringLiteral("STUDENTANSWERMESSAGE")).size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !mode.isUploadThreadRunning(); }));
    // With the queue empty, the thread returns to Idle and no keypad is marked as sending.
    EXPECT_EQ(mode.threadState(), AnswerUploadMode::Idle);
    EXPECT_EQ(mode.studentSendingAnswer(), 0);
}

TEST_F(AnswerUpload, AReceiptWithGapsGetsJustTheMissingAnswersAgain)
{
    setQuestions(10);
    Dravel_PaperQuiz mode;
    mode.setUploadTiming(fast());
    mode.modeStart(1);
    // Taken as the keypad's time when its answers are kept (checked at the end).
    mode.setQuizStateScreenTimer(42);
    feed(mode, request(3));
    feed(mode, request(3)); // asked twice: queued once
    EXPECT_EQ(mode.studentsWaitForSendAnswer(), QList<int>({3}));

    QList<QPair<int, QByteArray>> without5;
    for (int q = 1; q <= 10; ++q)
        if (q != 5)
            without5.append({q, "B"});
    feed(mode, answers(3, without5));
    QList<QByteArray> receipts = sentOfKind(0xE4);
    ASSERT_EQ(receipts.size(), 1);
    // EF clears the fifth bit, so question 5 is reported missing and byte 5 stays 00.
    EXPECT_EQ(toHex(receipts[0]), toHex(frameHex("FB 03 00 0F E4 00 EF 03 00 00 00 00 00 00 00 00 00 00 00")));
    // Keypad 3 stays the sending keypad while an answer is still missing.
    EXPECT_EQ(mode.studentSendingAnswer(), 3);

    // An answer from another keypad meanwhile is not this upload's.
    feed(mode, answers(4, {{5, "C"}}));
    EXPECT_TRUE(QuizData::shareManager()->getStudentAnswer(5, 4).isEmpty());

    // The resend carries only question 5; the second receipt then reports complete.
    feed(mode, answers(3, {{5, "D"}}));
    receipts = sentOfKind(0xE4);
    ASSERT_EQ(receipts.size(), 2);
    EXPECT_EQ(uint8_t(receipts[1][5]), 0x01);
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(5, 3), QStringLiteral("D"));
    // The paper quiz keeps the keypad's time under question 1.
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswerTime(1, 3), 42);
}

TEST_F(AnswerUpload, BadQuestionNumbersEndTheFrameAndKeepWhatCameBefore)
{
    setQuestions(3);
    Corvel_HomeWork mode;
    mode.setUploadTiming(fast());
    mode.modeStart(1);
    feed(mode, request(1));
    // Question number 0 ends the frame, so "B" and the following answer to question 2 are dropped
    // while question 1's "A" is kept.
    feed(mode, answers(1, {{1, "A"}, {0, "B"}, {2, "C"}}));
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(1, 1), QStringLiteral("A"));
    EXPECT_TRUE(QuizData::shareManager()->getStudentAnswer(2, 1).isEmpty());
    // 200 exceeds the three questions, so nothing in this frame is stored.
    feed(mode, answers(1, {{200, "A"}}));
    feed(mode, ReceivedFrame::large(0xFA, 1, 0, QByteArray(1, char(0x01)))); // too short for a number
    EXPECT_EQ(mode.answerOfQuestions(), QStringList({QStringLiteral("A"), QString(), QString()}));
}

TEST_F(AnswerUpload, ASilentKeypadGetsOneReceiptAndIsGivenUpForTheNext)
{
    setQuestions(4);
    Corvel_HomeWork mode;
    mode.setUploadTiming(fast());
    mode.modeStart(1);
    feed(mode, request(1));
    feed(mode, request(2));
    // Keypad 1 never answers: three signals, a receipt, three more signals, then keypad 2.
    ASSERT_TRUE(waitUntil([&] { return mode.studentSendingAnswer() == 2; }));
    int signalsTo1 = 0;
    for (const QByteArray &f : sentOfKind(0xE0))
        signalsTo1 += uint8_t(f[1]) == 1 ? 1 : 0;
    // Three signals before the receipt and three after it are sent to keypad 1.
    EXPECT_EQ(signalsTo1, 6);
    ASSERT_EQ(sentOfKind(0xE4).size(), 1);
    // Nothing came from keypad 1, so its receipt reports the set as incomplete.
    EXPECT_EQ(uint8_t(sentOfKind(0xE4)[0][5]), 0x00);

    // Keypad 2 is only fed its answers once a signal has been addressed to it.
    ASSERT_TRUE(waitUntil([&] { return !sentOfKind(0xE0).isEmpty() && uint8_t(sentOfKind(0xE0).last()[1]) == 2; }));
    feed(mode, answers(2, {{1, "A"}, {2, "B"}}));
    // Questions 3 and 4 never come: after the receipt and a second time-out keypad 2 is done too.
    ASSERT_TRUE(waitUntil([&] { return mode.threadState() == AnswerUploadMode::Idle && !mode.isUploadThreadRunning(); }));
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(2, 2), QStringLiteral("B"));
    EXPECT_TRUE(mode.studentsWaitForSendAnswer().isEmpty());
}

TEST_F(AnswerUpload, StoppingTheActivityEndsTheUploadAndRefusesLaterOnes)
{
    setQuestions(4);
    Dravel_PaperQuiz mode;
    AnswerUploadMode::Timing slow = fast();
    slow.signalWaitMs = 10000; // a wait the stop must cut short
    mode.setUploadTiming(slow);
    mode.modeStart(1);
    feed(mode, request(1));
    ASSERT_TRUE(waitUntil([&] { return !sentOfKind(0xE0).isEmpty(); }));
    QElapsedTimer t;
    t.start();
    mode.modeStop();
    EXPECT_LT(t.elapsed(), slow.signalWaitMs); // cut short, however busy the machine
    EXPECT_FALSE(mode.isUploadThreadRunning());
    // After the stop, a new request is not queued.
    feed(mode, request(2));
    EXPECT_TRUE(mode.studentsWaitForSendAnswer().isEmpty());
}

TEST_F(AnswerUpload, SeventyQuestionsEndWithTwoReceipts)
{
    setQuestions(70);
    Corvel_HomeWork mode;
    mode.setUploadTiming(fast());
    mode.modeStart(1);
    feed(mode, request(1));
    QList<QPair<int, QByteArray>> chunk;
    for (int q = 1; q <= 70; ++q) {
        chunk.append({q, "A"});
        // The answers are fed in four frames of 20, 20, 20 and 10.
        if (chunk.size() == 20 || q == 70) {
            feed(mode, answers(1, chunk));
            chunk.clear();
        }
    }
    const QList<QByteArray> receipts = sentOfKind(0xE4);
    ASSERT_EQ(receipts.size(), 2);
    // The two receipts are identical and both report the set complete.
    EXPECT_EQ(receipts[0], receipts[1]);
    EXPECT_EQ(uint8_t(receipts[0][5]), 0x01);
    // The 13 bitmap bytes start at offset 6, after the kind and the completion byte.
    EXPECT_EQ(AnswerUploadMode::questionNoNotReceived(receipts[0].mid(6, 13), 70), 0);
}

TEST(AnswerUploadBitmap, QuestionsAbove99AreNeitherMarkedNorAwaited)
{
    QByteArray bitmap;
    for (int q = 1; q <= 120; ++q)
        AnswerUploadMode::setReceived(bitmap, q);
    // Thirteen bytes cover questions 1 to 104 at one bit each, although marks stop at 99.
    EXPECT_EQ(bitmap.size(), 13);
    EXPECT_EQ(uint8_t(bitmap[12]), 0x07); // 97, 98, 99
    // Questions above 99 are not awaited, so a 120-question set reports nothing missing.
    EXPECT_EQ(AnswerUploadMode::questionNoNotReceived(bitmap, 120), 0);
    // 0xEF clears the fifth bit of the first byte, which stands for question 5.
    bitmap[0] = char(0xEF);
    EXPECT_EQ(AnswerUploadMode::questionNoNotReceived(bitmap, 120), 5);
}

// ---------------------------------------------------------------- Brevel paper quiz

class BrevelPaperQuiz : public AnswerUpload
{
protected:
    // In these tests key 0 moves back, key 1 moves forward, and any other key leaves the position
    // unchanged.
    static ReceivedFrame key(int d, uint8_t k)
    {
        return ReceivedFrame::large(0xF8, uint8_t(d), 0x00, QByteArray(1, char(0xF5)) + char(0) + char(k));
    }
    static ReceivedFrame answerFrame(int d, const QByteArray &text)
    {
        // The six filler bytes come before the answer text.
        return ReceivedFrame::large(0xF7, uint8_t(d), 0x00, QByteArray(6, char(0x11)) + text);
    }
    int lastPosition()
    {
        const QList<QByteArray> all = sent();
        // Byte 8 of the last sent frame holds the keypad's position, or -1 when nothing has been
        // sent.
        return all.isEmpty() ? -1 : uint8_t(all.last()[8]);
    }
};

TEST_F(BrevelPaperQuiz, NavigationWrapsBothWaysAndEveryKeyIsAnsweredWithThePosition)
{
    QuizQuestions::shareManager()->addQuestion(question(0, 4, QStringLiteral("A")));
    QuizQuestions::shareManager()->addQuestion(question(4, 0, QString())); // a teaching plan
    for (int q = 0; q < 4; ++q)
        QuizQuestions::shareManager()->addQuestion(question(q == 2 ? 1 : 0, 4, QStringLiteral("A")));
    QuizParticipantData::shareManager()->removeActivityRecord();
    Brevel_PaperQuiz mode;
    mode.modeStart(1);
    // Six questions were added but five are asked, since the teaching plan gets no number.
    EXPECT_EQ(QuizData::shareManager()->arrayAlreadyTestQuestionNo(), QList<int>({1, 2, 3, 4, 5}));

    // Moving back from question 1 wraps round to 5.
    feed(mode, key(2, 0)); // previous from 1
    EXPECT_EQ(lastPosition(), 5);
    // Every key gets a 10-byte reply, even when the position does not move.
    ASSERT_EQ(sent().last().size(), 10);
    EXPECT_EQ(toHex(sent().last().left(6)), toHex(hexBytes("FC 02 00 05 F5 00")));
    feed(mode, key(2, 1)); // next from 5
    EXPECT_EQ(lastPosition(), 1);
    feed(mode, key(2, 7)); // no move: the position all the same, nothing posted
    EXPECT_EQ(lastPosition(), 1);
    EXPECT_EQ(notes(QStringLiteral("STUDENTNEXTPREMESSAGE")).size(), 2);

    for (int i = 0; i < 3; ++i)
        feed(mode, key(2, 1)); // on to question 4, a multiple-answer question
    // The second answer replaces the first, and its letters are sorted: "db" is stored as "bd".
    feed(mode, answerFrame(2, "ca"));
    feed(mode, answerFrame(2, "db"));
    EXPECT_EQ(QuizData::shareManager()->getStudentAnswer(4, 2), QStringLiteral("bd"));
    // Answering question 4 twice still counts the keypad as answered once.
    EXPECT_EQ(mode.nAnsweredNum(), 1);
    feed(mode, key(2, 0));
    const Notification n = notes(QStringLiteral("STUDENTNEXTPREMESSAGE")).last();
    // Moving back lands on question 3, which keypad 2 has not answered, so ANSWERSTATE is 0.
    EXPECT_EQ(n.userInfo.value(QStringLiteral("QUESTIONNO")).toInt(), 3);
    EXPECT_EQ(n.userInfo.value(QStringLiteral("ANSWERSTATE")).toInt(), 0);
    // A keypad that is no student of the class has no question to move through.
    const int before = int(sent().size());
    feed(mode, key(40, 1));
    EXPECT_EQ(sent().size(), before);
}

TEST_F(BrevelPaperQuiz, WholeSetActivitiesAskEveryQuestionAtOnce)
{
    for (int q = 0; q < 3; ++q)
        QuizQuestions::shareManager()->addQuestion(question(0, 4, QStringLiteral("A")));
    // Homework and the paper quiz on Corvel and Dravel, and the paper quiz on Brevel.
    for (const auto &[activity, type] : QList<QPair<int, int>>{{1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}}) {
        // A preset list of {3} must be replaced by the whole set, not extended, in every
        // combination.
        QuizData::shareManager()->setArrayAlreadyTestQuestionNo({3});
        auto mode = QuizModeFactory::create(activity, type);
        ASSERT_TRUE(mode) << activity << " " << type;
        mode->modeStart(2);
        EXPECT_EQ(QuizData::shareManager()->arrayAlreadyTestQuestionNo(), QList<int>({1, 2, 3})) << activity << " " << type;
        EXPECT_EQ(QuizData::shareManager()->recordCount(), 3);
    }
}

} // namespace
