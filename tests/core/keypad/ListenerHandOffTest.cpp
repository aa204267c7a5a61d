// Frames reach the listener that holds the link once and in order, whatever the listener does:
// slow, acknowledging early or late, gone, or handing the role on; and a line that drops or
// damages frames does not stop the link.
#include "LinkTest.h"

#include "support/RecordingListener.h"

#include "core/keypad/LinkTiming.h"
#include "core/keypad/TovSerial.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using keypadsim::Model;
using keypadsim::SimReceiver;

TEST_F(LinkTest, EveryFrameReachesASlowListenerOnceAndInOrder)
{
    SimReceiver *sim = plugIn(Model::Dravel);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    // Acknowledges each frame 30 ms after taking it: far slower than the frames arrive.
    RecordingListener listener(RecordingListener::Ack::LaterMs, 30);
    app()->setObjectToReceiveCommData(&listener);
    sim->addKeypads(1, 20);
    for (int id = 1; id <= 20; ++id)
        sim->answer(id, QString(QChar('A' + id % 4)));
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 20; }));
    QTest::qWait(100);
    ASSERT_EQ(listener.frames.size(), 20);
    EXPECT_EQ(listener.messages, 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(listener.frames[i].deviceID(), i + 1);
}

TEST_F(LinkTest, ListenersAcknowledgingBeforeOrAfterBothGetEveryFrame)
{
    for (auto ack : {RecordingListener::Ack::Before, RecordingListener::Ack::After}) {
        RecordingListener listener(ack);
        app()->setObjectToReceiveCommData(&listener);
        QByteArray burst;
        for (int d = 1; d <= 3; ++d)
            burst += SimReceiver::longFrame(0xF7, d, QByteArray("xxA"));
        ctrl()->receiveBytes(burst);
        ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 3; }));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(listener.frames[i].deviceID(), i + 1);
        app()->setObjectToReceiveCommData(nullptr);
    }
}

TEST_F(LinkTest, FramesWithNoListenerAreDroppedAndLaterOnesStillFlow)
{
    ctrl()->setCurDeviceType(3);
    ctrl()->receiveBytes(SimReceiver::longFrame(0xF7, 1, QByteArray("xxA")));
    ASSERT_TRUE(waitFor([&] { return ctrl()->framesDroppedNoListener() == 1u; }));
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    ctrl()->receiveBytes(SimReceiver::longFrame(0xF7, 2, QByteArray("xxB")));
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
    EXPECT_EQ(listener.frames.first().deviceID(), 2);
}

TEST_F(LinkTest, ListenerThatNeverAcknowledgesIsPassedOverAfterTheGrace)
{
    LinkTiming t = LinkTiming::fast();
    t.ackGraceMs = 50;
    LinkTiming::setCurrent(t);
    RecordingListener listener(RecordingListener::Ack::Never);
    app()->setObjectToReceiveCommData(&listener);
    ctrl()->receiveBytes(SimReceiver::longFrame(0xF7, 1, QByteArray("xxA")) +
                         SimReceiver::longFrame(0xF7, 2, QByteArray("xxB")));
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 2; }));
    EXPECT_EQ(listener.frames[1].deviceID(), 2);
}

TEST_F(LinkTest, HandingTheRoleOnPassesTheNextFrameToTheNewListener)
{
    RecordingListener dialog;
    RecordingListener window(RecordingListener::Ack::Never);
    // The window opens a dialog while handling its frame and has not acknowledged yet.
    window.onFrame = [&](const DataOfFrame &) { app()->setObjectToReceiveCommData(&dialog); };
    app()->setObjectToReceiveCommData(&window);
    ctrl()->receiveBytes(SimReceiver::longFrame(0xF7, 1, QByteArray("xxA")) +
                         SimReceiver::longFrame(0xF7, 2, QByteArray("xxB")));
    ASSERT_TRUE(waitFor([&] { return dialog.frames.size() == 1; }));
    EXPECT_EQ(window.frames.size(), 1);
    EXPECT_EQ(dialog.frames.first().deviceID(), 2);
}

TEST_F(LinkTest, DestroyedListenerIsNotCalled)
{
    auto *listener = new RecordingListener(RecordingListener::Ack::Never);
    app()->setObjectToReceiveCommData(listener);
    ctrl()->receiveBytes(SimReceiver::longFrame(0xF7, 1, QByteArray("xxA")));
    ASSERT_TRUE(waitFor([&] { return listener->frames.size() == 1; }));
    delete listener;
    ctrl()->receiveBytes(SimReceiver::longFrame(0xF7, 2, QByteArray("xxB")));
    ASSERT_TRUE(waitFor([&] { return ctrl()->framesDroppedNoListener() == 1; }));
    EXPECT_EQ(app()->objectToReceiveCommData(), nullptr);
}

TEST_F(LinkTest, PartialFrameOnTheLineIsDroppedAfterSilence)
{
    SimReceiver *sim = plugIn(Model::Corvel);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    sim->sendRaw(QByteArray::fromHex("F7050014414243")); // 20 bytes announced, 3 sent
    // Wait for the drop itself rather than a fixed time: on a busy machine the three bytes may
    // arrive late, and the next frame must not be sent until the silence was noticed.
    ASSERT_TRUE(waitFor([&] { return ctrl()->parser().droppedPartialFrames() == 1; }));
    sim->addKeypad(6);
    sim->answer(6, QStringLiteral("C"));
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
    EXPECT_EQ(listener.frames.first().deviceID(), 6);
    EXPECT_EQ(ctrl()->parser().droppedPartialFrames(), 1);
}

TEST_F(LinkTest, CorruptedAndDroppedFramesDoNotStopTheLink)
{
    SimReceiver *sim = plugIn(Model::Arvel);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    sim->addKeypads(1, 6);
    sim->dropNextFrames(1);
    sim->answer(1, QStringLiteral("A"));
    sim->answer(2, QStringLiteral("B"));
    sim->answer(3, QStringLiteral("C"));
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 2; }));
    EXPECT_EQ(listener.frames[0].deviceID(), 2);
    EXPECT_EQ(listener.frames[1].deviceID(), 3);
    EXPECT_EQ(listener.frames[1].key(), 'C');
}

TEST_F(LinkTest, BusyReaderDoesNotCutAFrameWhoseTailIsAlreadyOnTheLine)
{
    SimReceiver *sim = plugIn(Model::Corvel);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    const QByteArray frame = SimReceiver::longFrame(0xF7, 6, QByteArray("xxC"));
    sim->sendRaw(frame.left(4));
    ASSERT_TRUE(waitFor([&] { return ctrl()->parser().hasPartialFrame(); }));
    // The GUI thread is busy: the tail reaches the port and the silence time passes before the
    // link reads again. The line was never silent, so the frame must arrive whole.
    sim->sendRaw(frame.mid(4));
    ASSERT_TRUE(sim->waitForOutputDrained(5000));
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() <= LinkTiming::current().silenceTimeoutMs + 20)
        QThread::msleep(5);
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
    EXPECT_EQ(listener.frames.first().bytes(), frame);
    EXPECT_EQ(ctrl()->parser().droppedPartialFrames(), 0);
}
