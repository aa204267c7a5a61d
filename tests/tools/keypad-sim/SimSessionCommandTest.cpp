#include "SimReceiver.h"
#include "SimSessionCommand.h"
#include "SimTeacherSession.h"

#include "platform/serial/SerialPort.h"
#include "support/EventWait.h"
#include "support/TestPaths.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace keypadsim;

// A session recorded on the teacher keypad, typed on the simulator's standard input and handed in
// frame by frame as the keypad hands it in.
namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray text(const char *s)
{
    return QByteArray(s) + char(0xEE);
}

std::string described(const QList<QByteArray> &frames)
{
    QByteArrayList out;
    for (const QByteArray &f : frames)
        out << f.toHex(' ');
    return out.join(" | ").toStdString();
}

std::string framesOf(const QString &line)
{
    QString why;
    const auto recorded = SimSessionCommand::parse(line.split(QLatin1Char(' '), Qt::SkipEmptyParts), &why);
    if (!recorded)
        return why.toStdString();
    QList<QByteArray> out;
    for (const SimTeacherSession::Step &step : SimTeacherSession::steps(*recorded))
        out << step.data;
    return described(out);
}

SimReceiver::Options unpacedDravel()
{
    SimReceiver::Options o;
    o.model = Model::Dravel;
    o.paceLine = false;
    return o;
}

// The host's acknowledgement of a frame from the teacher keypad (FB, its address, 02, state, revision).
QByteArray ackFor(const QByteArray &data)
{
    quint8 state = 0xE0, revision = 0;
    switch (quint8(data[0])) {
    case 0x0B:
        state = 0xE1;
        break;
    case 0x0C:
        state = 0xE2;
        revision = quint8(data[2]) ? quint8(data[3]) : 1;
        break;
    case 0x0E:
        state = 0xE3;
        revision = quint8(data[1]) + 1;
        break;
    }
    QByteArray ack = hex("FB01EF02");
    ack.append(char(state)).append(char(revision));
    ack.append(char(SimReceiver::xorOf(ack)));
    return ack;
}

// The data of the next whole F8 frame from the teacher keypad on the line; empty while none is whole.
QByteArray nextFrame(SerialPort &port, QByteArray &line)
{
    char buffer[256];
    const int n = port.readSome(buffer, sizeof buffer);
    if (n > 0)
        line.append(buffer, n);
    if (line.size() < 4 || line.size() < quint8(line[3]) + 5)
        return {};
    const QByteArray frame = line.left(quint8(line[3]) + 5);
    line.remove(0, frame.size());
    EXPECT_EQ(frame.left(3), hex("F801EF"));
    return frame.mid(4, frame.size() - 5);
}

} // namespace

// The frames (F8 data) the keypad sends for a line: the exam (09 count id title), the session (0A
// students mode id name class attendance bits), each question (0B number type options answer),
// the answers (0C), each student (0E position ID first name).
TEST(SimSessionCommand, ALineDescribesTheFramesTheKeypadHandsIn)
{
    struct Case
    {
        const char *line;
        QList<QByteArray> frames;
    };
    const Case cases[] = {
        {"mode=paper exam=258 title=Unit_4 session=7 name=Friday class=7B ids=S001,S002 names=Kid1,Kid2 key=B,AC "
         "1.1=B 2.1=A 1.2=AC",
         {hex("09020201") + text("Unit 4"), hex("0A02010700") + text("Friday") + text("7B") + hex("03"),
          hex("0B010004") + text("B"), hex("0B020104") + text("AC"), hex("0C010101") + text("B") + hex("02") + text("AC"),
          hex("0C020101") + text("A"), hex("0E01") + text("S001") + text("Kid1"), hex("0E02") + text("S002") + text("Kid2")}},
        // Without answers typed, each student who was there answers rightly; the second was away.
        {"students=2 absent=2 key=C",
         {hex("09010100") + text("Quiz"), hex("0A02010100") + text("Session") + text("Class") + hex("01"),
          hex("0B010004") + text("C"), hex("0C010101") + text("C"), hex("0E01") + text("S001") + text("Student1"),
          hex("0E02") + text("S002") + text("Student2")}},
        // The kinds of question a correct answer makes; an attendance sends no answers; by mode
        // number, one question a frame.
        {"mode=attendance students=1 key=ACE,True,-,42",
         {hex("09040100") + text("Quiz"), hex("0A01090100") + text("Session") + text("Class") + hex("01"),
          hex("0B010105") + text("ACE"), hex("0B020502") + text("True"), hex("0B030004") + text("\x01"),
          hex("0B040300") + text("42"), hex("0E01") + text("S001") + text("Student1")}},
        {"mode=3 students=2 key=B 1.1=A 2.1=B",
         {hex("09010100") + text("Quiz"), hex("0A02030100") + text("Session") + text("Class") + hex("03"),
          hex("0B010004") + text("B"), hex("0C010101") + text("A") + hex("02") + text("B"),
          hex("0E01") + text("S001") + text("Student1"), hex("0E02") + text("S002") + text("Student2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(framesOf(QString::fromUtf8(c.line)), described(c.frames));
    }
}

// What the keypad cannot hold, or a word not understood, is refused with the word named.
TEST(SimSessionCommand, WhatTheKeypadCannotHoldIsRefused)
{
    const char *lines[][2] = {
        {"title=Sixteen_bytes_ti", "Sixteen bytes ti"},
        {"students=2 ids=S001,S002,S003", "more IDs or names than the 2 students"},
        {"students=2 3.1=A", "student 3 to question 1"},
        {"key=A 1.2=A", "student 1 to question 2"},
        {"students=3 absent=4", "absent student 4"},
        {"students=0", "students=0"},
        {"key=A,,B", "key=A,,B"},
        {"1.1=", "1.1="},
        {"grade=A", "grade=A"},
        {"key=" "ABCDEFGHABCDEFGHABCDEFGHABCDEFGHA", "longer than the keypad holds (32 bytes)"},
    };
    for (const auto &[line, named] : lines) {
        SCOPED_TRACE(line);
        QString why;
        EXPECT_FALSE(SimSessionCommand::parse(QString::fromUtf8(line).split(QLatin1Char(' ')), &why));
        EXPECT_TRUE(why.contains(QString::fromUtf8(named))) << why.toStdString();
    }
}

// The keypad gives up on a frame nobody takes, after as many sends as it was given, and says so.
TEST(SimSessionCommand, TheKeypadGivesUpOnAFrameNobodyTakes)
{
    SimReceiver sim(unpacedDravel());
    SerialPort port;
    ASSERT_TRUE(sim.start() && port.open(sim.portPath(), 115200)) << qPrintable(sim.errorString());
    std::atomic<int> finished{-1};
    {
        SimTeacherSession keypad(sim, *SimSessionCommand::parse({}, nullptr), 5, 3);
        keypad.setFinished([&](bool handedIn) { finished = handedIn ? 1 : 0; });
        keypad.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.load() >= 0; }, kEventWaitMs));
        EXPECT_EQ(finished.load(), 0);
        EXPECT_EQ(keypad.resends(), 2);
        EXPECT_EQ(keypad.acknowledged(), 0);
    }
    EXPECT_EQ(sim.framesToProgram().size(), 3);
}

// The command on the simulator's standard input: the keypad sends each frame, the host takes it
// (FB, the keypad's address, 02, state, revision), and the tool says when all were taken.
TEST(SimSessionCommand, TheToolHandsInTheSessionTypedOnItsInput)
{
    QProcess tool;
    tool.start(TestPaths::binaryDir() + QStringLiteral("/tools/keypad-sim/pollix-keypad-sim"),
               {QStringLiteral("--model"), QStringLiteral("dravel"), QStringLiteral("--quiet"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(tool.waitForStarted(kEventWaitMs));
    ASSERT_TRUE(tool.waitForReadyRead(kEventWaitMs));
    SerialPort port;
    ASSERT_TRUE(port.open(QString::fromLocal8Bit(tool.readLine()).trimmed(), 115200));
    tool.write("tsession students=2 key=B,AC 1.1=B 2.2=CA\n");
    ASSERT_TRUE(tool.waitForBytesWritten(kEventWaitMs));

    QByteArray line, told;
    QList<QByteArray> taken;
    QElapsedTimer clock;
    clock.start();
    while (!told.contains("session handed in") && clock.elapsed() < kEventWaitMs) {
        const QByteArray data = nextFrame(port, line);
        if (data.isEmpty()) {
            tool.waitForReadyRead(5);
            told += tool.readAllStandardError();
            continue;
        }
        if (taken.isEmpty() || taken.last() != data)
            taken << data;
        const QByteArray ack = ackFor(data);
        ASSERT_TRUE(port.write(ack.constData(), int(ack.size())));
    }
    EXPECT_TRUE(told.contains("teacher keypad: session handed in (8 frames)")) << told.constData();
    ASSERT_EQ(taken.size(), 8);
    EXPECT_EQ(taken[4], hex("0C010101") + text("B"));
    EXPECT_EQ(taken[5], hex("0C020102") + text("CA"));
    tool.write("quit\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(kEventWaitMs));
    EXPECT_EQ(tool.exitCode(), 0);
}

// --help names the command with the others.
TEST(SimSessionCommand, HelpNamesTheCommand)
{
    QProcess tool;
    tool.start(TestPaths::binaryDir() + QStringLiteral("/tools/keypad-sim/pollix-keypad-sim"), {QStringLiteral("--help")});
    ASSERT_TRUE(tool.waitForFinished(kEventWaitMs));
    EXPECT_EQ(tool.exitCode(), 0);
    const QByteArray help = tool.readAllStandardOutput();
    EXPECT_TRUE(help.contains("usage: pollix-keypad-sim --model"));
    EXPECT_TRUE(help.contains("tsession [WORD=VALUE...]"));
}

// A host too slow for the keypad's wait answers a frame and its second sending together. The
// exam (09) and the session (0A) share one acknowledgement, as the questions (0B) do: the answer
// to the second sending is no acknowledgement of a frame the keypad has not sent yet, so no frame
// is skipped and the host gets each one.
TEST(SimSessionCommand, AnAcknowledgementOfAFrameSentTwiceSkipsNoFrameThatSharesIt)
{
    SimReceiver sim(unpacedDravel());
    SerialPort port;
    ASSERT_TRUE(sim.start() && port.open(sim.portPath(), 115200)) << qPrintable(sim.errorString());
    const auto recorded = SimSessionCommand::parse(QStringLiteral("students=2 key=B,AC 1.1=B 2.2=CA").split(' '), nullptr);
    ASSERT_TRUE(recorded);
    SimTeacherSession keypad(sim, *recorded, 20);
    keypad.start();
    QByteArray line;
    QList<QByteArray> taken;
    QElapsedTimer clock;
    clock.start();
    while (!keypad.done() && clock.elapsed() < kEventWaitMs) {
        const QByteArray data = nextFrame(port, line);
        if (data.isEmpty()) {
            QTest::qWait(1);
        } else if (taken.isEmpty() || taken.last() != data) {
            taken << data;
        } else {
            const QByteArray both = ackFor(data) + ackFor(data);
            ASSERT_TRUE(port.write(both.constData(), int(both.size())));
        }
    }
    QList<QByteArray> sent;
    for (const SimTeacherSession::Step &step : SimTeacherSession::steps(*recorded))
        sent << step.data;
    EXPECT_TRUE(keypad.done());
    EXPECT_EQ(described(taken), described(sent));
}
