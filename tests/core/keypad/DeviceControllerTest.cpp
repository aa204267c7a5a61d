#include "support/LogLines.h"
#include "support/ReceiverTest.h"
#include "support/RecordingListener.h"

#include "LinkTest.h"
#include "SimKeyPresser.h"

#include "core/keypad/DeviceController.h"
#include "core/keypad/LinkTiming.h"
#include "core/keypad/TovArvel.h"
#include "core/keypad/TovDevice.h"
#include "core/keypad/TovDravel.h"
#include "core/keypad/TovSerial.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Singleton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using keypadsim::Model;
using keypadsim::SimFrame;
using keypadsim::SimReceiver;

namespace {

struct ModelCase
{
    Model model;
    int type;
    const char *name;
    int baud;
};

class DiscoveryTest : public LinkTest, public ::testing::WithParamInterface<ModelCase>
{
};

} // namespace

TEST_P(DiscoveryTest, FindsProbesAndOpensTheReceiverAtItsSpeed)
{
    const ModelCase c = GetParam();
    SimReceiver *sim = plugIn(c.model);
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    EXPECT_EQ(app()->currentDeviceType(), c.type);
    EXPECT_EQ(app()->usbDeviceType(), c.type);
    const auto device = app()->currentDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getDeviceDescription(), QString::fromLatin1(c.name));
    EXPECT_EQ(device->getDeviceNameValue(), QString::fromLatin1(c.name));
    // One large-family class serves Corvel, Dravel and Brevel.
    if (c.type == 1)
        EXPECT_TRUE(dynamic_cast<TovArvel *>(device.get()));
    else
        EXPECT_TRUE(dynamic_cast<TovDravel *>(device.get()));
    EXPECT_EQ(device->bsdPath(), sim->portPath());
    EXPECT_EQ(deviceChanged, 1);
    EXPECT_EQ(app()->maxStudentNumberAllowed(), (c.type == 2 || c.type == 3) ? 999 : 400);

    // The port is open at the family's speed: a command is understood, not refused.
    sim->clearLogs();
    const QByteArray version = c.type == 1 ? QByteArray::fromHex("570057") : QByteArray::fromHex("F1000000F1");
    ASSERT_TRUE(device->sendData(version));
    // The open's own question after the same channel may still reach the receiver first.
    ASSERT_TRUE(waitFor([&] { return programFrames(sim).contains(version); }));
    EXPECT_EQ(sim->refusedInputCount(), 0);

    // And the answer comes back through the parser to a listener.
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
    const DataOfFrame answer = listener.frames.first();
    if (c.type == 1) {
        EXPECT_EQ(answer.bytes(), QByteArray::fromHex("570207"));
    } else {
        EXPECT_EQ(answer.cmd(), 0xF1);
        EXPECT_EQ(answer.addr()[1], 2);
        EXPECT_EQ(answer.data()[0], 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, DiscoveryTest,
                         ::testing::Values(ModelCase{Model::Arvel, 1, "TovArvel", 28800},
                                           ModelCase{Model::Corvel, 2, "TovCorvel", 115200},
                                           ModelCase{Model::Dravel, 3, "TovDravel", 115200},
                                           ModelCase{Model::Brevel, 4, "TovBrevel", 115200}));

TEST_F(LinkTest, InfraredReceiverIsRefused)
{
    SimReceiver *sim = plugIn(Model::Envel);
    ASSERT_NE(sim, nullptr);
    EXPECT_FALSE(app()->getBHaveDevice());
    EXPECT_EQ(app()->currentDeviceType(), -1);
    EXPECT_EQ(ctrl()->deviceCount(), 0);
    EXPECT_EQ(deviceChanged, 0);
    // It was asked twice at 28800 baud (identify, then the second question), then at 115200.
    QList<QByteArray> asked;
    for (const auto &f : sim->framesFromProgram())
        asked << f.bytes;
    EXPECT_TRUE(asked.contains(QByteArray::fromHex("5E83DD")));
}

TEST_F(LinkTest, ArvelAnsweringF8ThenSilenceIsAccepted)
{
    SimReceiver::Options o;
    o.arvelProbeAnswersF8 = true;
    plugIn(Model::Arvel, o);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    EXPECT_EQ(app()->currentDeviceType(), 1);
}

// Keys pressed faster than the pause before each open: some always wait on the port when a probe
// opens it, as at a start or a plug while a class presses keys (the hardware's pause is a second).
constexpr int kPressEveryMs = 40;
constexpr int kSettleMs = 4 * kPressEveryMs;

TEST_F(LinkTest, PortsNamedInTheEnvironmentAreFoundAtStart)
{
    SimReceiver *corvel = makeReceiver(Model::Corvel);
    SimReceiver *dravel = makeReceiver(Model::Dravel);
    ASSERT_TRUE(corvel && dravel);
    restartLinkNaming({"/nonexistent/tty", corvel->portPath(), dravel->portPath()});
    // Both are listed, each as its probe ended (the first to end is current meanwhile); the one
    // named last is current once both have, whichever ended first, and the change is told.
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice() && ctrl()->deviceCount() == 2; }));
    EXPECT_EQ(ctrl()->arrayDevices().value(ctrl()->curDeviceIndex()), app()->currentDevice());
    EXPECT_EQ(app()->currentDeviceType(), 3);
    EXPECT_EQ(app()->currentDevice()->bsdPath(), dravel->portPath());
    EXPECT_GE(deviceChanged, 1);
}

TEST_F(LinkTest, UnplugWhileReadingIsNoticed)
{
    SimReceiver *sim = plugIn(Model::Dravel);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    sim->addKeypad(7);
    sim->answer(7, QStringLiteral("B"));
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
    sim->unplug();
    ASSERT_TRUE(waitFor([&] { return !app()->getBHaveDevice() && deviceChanged == 2; }));
    EXPECT_FALSE(app()->currentDevice());
    EXPECT_EQ(app()->usbDeviceType(), -1);
    EXPECT_EQ(app()->currentDeviceType(), 3); // the model in use stays
    EXPECT_FALSE(ctrl()->isReading());
}

TEST_F(LinkTest, UnpluggingTheCurrentReceiverFallsBackToTheOther)
{
    SimReceiver *first = plugIn(Model::Corvel);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    SimReceiver *second = plugIn(Model::Dravel);
    ASSERT_TRUE(waitFor([&] { return app()->currentDeviceType() == 3 && app()->getBHaveDevice(); }));
    EXPECT_EQ(ctrl()->curDeviceIndex(), 1);
    second->unplug();
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice() && ctrl()->curDeviceIndex() == 0; }));
    EXPECT_EQ(app()->currentDevice()->bsdPath(), first->portPath());
    EXPECT_EQ(app()->usbDeviceType(), 2);
    // Reading resumed on the first receiver.
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    first->pressTeacherKey(0x81);
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
    EXPECT_EQ(listener.frames.first().teacherCommand(), 0x81);
    // The freed slot is reused by the next receiver.
    plugIn(Model::Brevel);
    ASSERT_TRUE(waitFor([&] { return app()->currentDeviceType() == 4 && app()->getBHaveDevice(); }));
    EXPECT_EQ(ctrl()->curDeviceIndex(), 1);
}

// A named port is looked at again while it holds no receiver, and probed when its path leads to
// another device than at its last probe: a receiver pulled out and plugged back on the same path
// is found by itself, and a port that is no receiver is not asked over and over.
TEST_F(LinkTest, NamedPortsAreProbedAgainWhenTheirPathLeadsToANewDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimReceiver::Options o;
    o.linkPath = dir.filePath(QStringLiteral("dravel"));
    SimReceiver *dravel = makeReceiver(Model::Dravel, o);
    o.linkPath = dir.filePath(QStringLiteral("envel"));
    SimReceiver *envel = makeReceiver(Model::Envel, o);
    ASSERT_TRUE(dravel && envel);
    ASSERT_TRUE(restartLinkNaming({dravel->portPath(), envel->portPath()}));
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    EXPECT_EQ(ctrl()->namedPorts(), QStringList({dravel->portPath(), envel->portPath()}));
    const qsizetype envelAsked = envel->framesFromProgram().size();
    ASSERT_GT(envelAsked, 0);

    dravel->unplug();
    ASSERT_TRUE(waitFor([&] { return !app()->getBHaveDevice() && deviceChanged == 2; }));
    // Many looks later: the refused port was not asked again.
    QTest::qWait(10 * LinkTiming::current().lookAgainMs);
    EXPECT_EQ(envel->framesFromProgram().size(), envelAsked);

    ASSERT_TRUE(dravel->plug());
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice() && deviceChanged == 3; }));
    EXPECT_EQ(app()->currentDevice()->bsdPath(), dravel->portPath());
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    dravel->answer(5, QStringLiteral("D"));
    ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
    EXPECT_EQ(listener.frames.first().deviceID(), 5);

    // Behind its path now stands a new device: it is asked again (and refused again).
    envel->unplug();
    ASSERT_TRUE(envel->plug());
    ASSERT_TRUE(waitFor([&] { return envel->framesFromProgram().size() > envelAsked && !ctrl()->isBusy(); }));
    EXPECT_EQ(ctrl()->deviceCount(), 1);
    EXPECT_EQ(app()->currentDevice()->bsdPath(), dravel->portPath());
}

namespace {

qsizetype versionRequests(const SimReceiver *sim)
{
    const QByteArray version = QByteArray::fromHex("F0000000F0");
    qsizetype n = 0;
    for (const SimFrame &f : sim->framesFromProgram())
        n += f.bytes == version ? 1 : 0;
    return n;
}

} // namespace

// A class presses keys while the teacher starts the program or plugs the receiver in: the probe
// finds the receiver's answer among its keypads' frames, for every model, at the start and plugged
// in again on its path, and the keys go on to the program once it is open. The infrared receiver
// is still refused by its answer, and is not asked again.
TEST_F(LinkTest, ReceiversAreFoundWhileTheirKeypadsPress)
{
    setSettle(kSettleMs);
    const ModelCase cases[] = {{Model::Arvel, 1, "TovArvel", 28800},   {Model::Corvel, 2, "TovCorvel", 115200},
                               {Model::Dravel, 3, "TovDravel", 115200}, {Model::Brevel, 4, "TovBrevel", 115200},
                               {Model::Envel, -1, "TovEnvel", 28800}};
    for (const ModelCase &c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        SimReceiver::Options o;
        o.linkPath = home() + QStringLiteral("tty") + QLatin1String(c.name);
        SimReceiver *sim = makeReceiver(c.model, o);
        ASSERT_TRUE(sim);
        keypadsim::SimKeyPresser pressing(*sim, 4, kPressEveryMs);
        ASSERT_TRUE(waitFor([&] { return pressing.presses() >= 2; })) << "keys wait on the port before the start";
        ASSERT_TRUE(restartLinkNaming({sim->portPath()}));
        if (c.type < 0) {
            EXPECT_FALSE(app()->getBHaveDevice());
            EXPECT_EQ(ctrl()->deviceCount(), 0);
            EXPECT_EQ(log.containing(QStringLiteral("probed again")), QStringList());
            continue;
        }
        const auto foundAndRead = [&] {
            ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
            EXPECT_EQ(app()->currentDeviceType(), c.type);
            EXPECT_EQ(app()->currentDevice()->bsdPath(), sim->portPath());
            RecordingListener listener;
            app()->setObjectToReceiveCommData(&listener);
            ASSERT_TRUE(waitFor([&] { return listener.frames.size() >= 2; }));
            EXPECT_GT(listener.frames.last().deviceID(), 0);
            app()->setObjectToReceiveCommData(nullptr);
        };
        ASSERT_NO_FATAL_FAILURE(foundAndRead()) << "at the start";
        sim->unplug();
        ASSERT_TRUE(waitFor([&] { return !app()->getBHaveDevice(); }));
        ASSERT_TRUE(sim->plug());
        ASSERT_NO_FATAL_FAILURE(foundAndRead()) << "plugged in again";
    }
}

// A port that sends bytes but no answer among them (a receiver whose answer its keypads kept from
// being heard, or a device that is no receiver) is probed again, later each time, whether the
// system's device events found it or its path is named. A few times only, and then not until it
// is plugged in anew.
TEST_F(LinkTest, APortThatSentNoAnswerAmongItsBytesIsProbedAgainAFewTimes)
{
    // Each probe asks each family three times over: the large family's long wait is for a port
    // silent to both, which this one never is.
    LinkTiming timing = LinkTiming::current();
    timing.largeFamilyProbeWaitMs = timing.probeWaitMs;
    LinkTiming::setCurrent(timing);
    const int firstPauseMs = timing.lookAgainMs;
    // A probe of a port that never answers pays its whole wait at each question, for both families,
    // asked three times over: six such probes take far longer than any one event.
    const int sixProbesMs = 6 * 3 * (timing.probeWaitMs + timing.largeFamilyProbeWaitMs) + (firstPauseMs << 5);
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named port" : "found by a device event");
        LogLines log;
        SimReceiver::Options o;
        o.linkPath = home() + (named ? QStringLiteral("ttyNamed") : QStringLiteral("ttyFound"));
        SimReceiver *sim = makeReceiver(Model::Dravel, o);
        ASSERT_TRUE(sim);
        // Its keypads talk all the while, and each version request gets a keypad's frame for an
        // answer until it is let answer.
        const SimReceiver::CommandHandler version = sim->commandHandler(0xF0);
        const auto answers = [&](bool yes) {
            sim->setCommandHandler(0xF0, yes ? version : [](SimReceiver &r, const QByteArray &) {
                r.answer(9, QStringLiteral("A"));
            });
        };
        answers(false);
        keypadsim::SimKeyPresser pressing(*sim, 4, 10);
        ASSERT_TRUE(restartLinkNaming(named ? QStringList{sim->portPath()} : QStringList{}));
        if (!named)
            ctrl()->scanPorts({sim->portPath()});
        const QString heardNoAnswer = QStringLiteral("no answer among what %1 sends: ").arg(sim->portPath());
        const QString again = heardNoAnswer + QStringLiteral("it is probed again in");
        const QString left = heardNoAnswer + QStringLiteral("it is not probed again");

        // Busy at first, it answers at a later probe.
        ASSERT_TRUE(waitFor([&] { return !log.containing(again).isEmpty(); }))
            << qPrintable(log.lines().join(QLatin1Char('\n')));
        answers(true);
        ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
        EXPECT_EQ(app()->currentDevice()->bsdPath(), sim->portPath());
        if (!named)
            continue;

        // Something that never answers, on a path that is also looked at all the while, is asked a
        // few times, each later than the last, and then left alone.
        answers(false);
        sim->unplug();
        ASSERT_TRUE(waitFor([&] { return !app()->getBHaveDevice(); }));
        const qsizetype earlier = log.containing(again).size();
        ASSERT_TRUE(sim->plug());
        ASSERT_TRUE(waitFor([&] { return !log.containing(left).isEmpty(); }, kEventWaitMs + sixProbesMs))
            << qPrintable(log.lines().join(QLatin1Char('\n')));
        const QStringList pauses = log.containing(again).mid(earlier);
        ASSERT_EQ(pauses.size(), 5) << qPrintable(log.lines().join(QLatin1Char('\n')));
        for (int i = 0; i < pauses.size(); ++i)
            EXPECT_TRUE(pauses[i].endsWith(QStringLiteral(" in %1 ms").arg(firstPauseMs << i))) << qPrintable(pauses[i]);
        const qsizetype asked = versionRequests(sim);
        QTest::qWait((firstPauseMs << pauses.size()) + 500); // past when a sixth would come
        EXPECT_EQ(versionRequests(sim), asked) << "asked again after it was left alone";
        EXPECT_FALSE(app()->getBHaveDevice());

        // Plugged in anew, it is probed anew.
        answers(true);
        sim->unplug();
        ASSERT_TRUE(sim->plug());
        ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    }
}

TEST_F(LinkTest, SameChannelReceiverRaisesTheAlert)
{
    QStringList alerts;
    DeviceController::setAlertHandler([&](const QString &title, const QString &text) { alerts << title << text; });
    SimReceiver::Options o;
    o.sameChannelConflict = true;
    setSameChannelWait(kEventWaitMs);
    plugIn(Model::Dravel, o);
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.value(0), QStringLiteral("Pollix ARS"));
    EXPECT_EQ(alerts.value(1), QStringLiteral("Two main receivers have the same channel, please change the "
                                              "channel number for any one of them."));
}

// Asked from a window while the receiver is read: the answer (five bytes that are no frame) is
// taken out, and keypad frames around it still reach the listener whole and in order.
TEST_F(LinkTest, SameChannelQueryWhileReadingKeepsTheKeypadFrames)
{
    SimReceiver::Options o;
    o.channel = 4;
    SimReceiver *sim = plugIn(Model::Dravel, o);
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    const int shortWait = LinkTiming::current().sameChannelWaitMs;
    for (int neighbour : {4, 9}) {
        sim->setNeighbourChannel(neighbour);
        setSameChannelWait(neighbour == 4 ? kEventWaitMs : shortWait);
        listener.frames.clear();
        int answers = 0;
        bool conflict = false;
        sim->answer(1, QStringLiteral("A"));
        ctrl()->checkChannelsOfCurrent([&](bool c) {
            ++answers;
            conflict = c;
        });
        sim->answer(2, QStringLiteral("B"));
        ASSERT_TRUE(waitFor([&] { return answers == 1 && listener.frames.size() == 2; })) << neighbour;
        EXPECT_EQ(conflict, neighbour == 4);
        EXPECT_EQ(listener.frames[0].deviceID(), 1);
        EXPECT_EQ(listener.frames[1].deviceID(), 2);
        EXPECT_EQ(listener.frames[1].cmd(), 0xF7);
    }
    // A small-family receiver is not asked.
    SimReceiver *arvel = plugIn(Model::Arvel);
    ASSERT_TRUE(waitFor([&] { return app()->currentDeviceType() == 1 && app()->getBHaveDevice(); }));
    arvel->clearLogs();
    int calls = 0;
    ctrl()->checkChannelsOfCurrent([&](bool c) { calls += c ? 10 : 1; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(arvel->framesFromProgram().isEmpty());
}

namespace {

// A place where a thread of the link is held once, until released (by the test or at the end of
// the holder's scope, so that a failing test never leaves a thread held).
class LinkHold
{
public:
    LinkHold(const LinkHold &) = delete;
    LinkHold &operator=(const LinkHold &) = delete;
    ~LinkHold()
    {
        release();
        if (DeviceController::exists())
            m_letGo();
    }
    bool held() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->held;
    }
    void release()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->cond.notify_all();
    }

protected:
    struct State
    {
        void hold()
        {
            std::unique_lock lock(mutex);
            if (passed)
                return;
            held = true;
            cond.wait(lock, [&] { return released; });
            passed = true;
        }
        mutable std::mutex mutex;
        std::condition_variable cond;
        bool held = false;
        bool released = false;
        bool passed = false;
    };
    // letGo takes the hook away again.
    explicit LinkHold(std::function<void()> letGo) : m_letGo(std::move(letGo)) {}

    std::shared_ptr<State> m_state = std::make_shared<State>();

private:
    std::function<void()> m_letGo;
};

// Holds the link's worker where it is about to ask the receiver.
class WorkerHold : public LinkHold
{
public:
    explicit WorkerHold(DeviceController *link) : LinkHold([link] { link->setBeforeWorkerUsesPort({}); })
    {
        link->setBeforeWorkerUsesPort([state = m_state](int) { state->hold(); });
    }
};

// Holds the probe of one port where it begins, or once it is done, before its result goes back.
class ProbeHold : public LinkHold
{
public:
    enum class At { Start, End };
    ProbeHold(DeviceController *link, const QString &path, At at = At::Start)
        : LinkHold([link, at] { hookAt(link, at, {}); })
    {
        hookAt(link, at, [state = m_state, path](const QString &probed) {
            if (probed == path)
                state->hold();
        });
    }

private:
    static void hookAt(DeviceController *link, At at, std::function<void(const QString &)> hook)
    {
        if (at == At::Start)
            link->setBeforeProbe(std::move(hook));
        else
            link->setAfterProbe(std::move(hook));
    }
};

// How many descriptors of this process lead to the terminal behind path.
int descriptorsOn(const QString &path)
{
    struct stat port {};
    if (::stat(QFile::encodeName(path).constData(), &port) != 0)
        return -1;
    int n = 0;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        struct stat entry {};
        if (::fstatat(AT_FDCWD, QFile::encodeName(QStringLiteral("/proc/self/fd/") + name).constData(), &entry, 0) == 0
            && S_ISCHR(entry.st_mode) && entry.st_rdev == port.st_rdev)
            ++n;
    }
    return n;
}

} // namespace

// The worker asks the current receiver whether another shares its channel, as it opens and when a
// window asks; meanwhile the GUI thread may close the port (the receiver pulled out, the program
// ending), and the number it gives up may go to another file at once. That file is never read or
// written as the receiver, and nothing is left holding the receiver once the question is over.
TEST_F(LinkTest, APortClosedUnderTheWorkerLeavesTheFileThatTakesItsNumberAlone)
{
    struct Case
    {
        const char *name;
        bool asOpening; // else asked from a window
        std::function<void(DeviceController *, SimReceiver *)> close;
    };
    const auto pulledOut = [](DeviceController *link, SimReceiver *sim) { link->deviceRemovedAtPath(sim->portPath()); };
    const auto programEnds = [](DeviceController *link, SimReceiver *) { link->letGoOfReceivers(); };
    const Case cases[] = {
        {"pulled out while a window asks", false, pulledOut},
        {"program ends while a window asks", false, programEnds},
        {"pulled out while it opens", true, pulledOut},
        {"program ends while it opens", true, programEnds},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(restartLinkNaming({}));
        SimReceiver *sim = nullptr;
        bool asked = false;
        std::optional<WorkerHold> hold;
        if (c.asOpening) {
            sim = makeReceiver(Model::Dravel);
            ASSERT_TRUE(sim);
            hold.emplace(ctrl());
            ctrl()->scanPorts({sim->portPath()});
        } else {
            sim = plugIn(Model::Dravel);
            ASSERT_TRUE(sim && waitFor([&] { return app()->getBHaveDevice(); }));
            hold.emplace(ctrl());
            ctrl()->checkChannelsOfCurrent([&](bool) { asked = true; });
        }
        ASSERT_TRUE(waitFor([&] { return hold->held(); }));
        const int number = ctrl()->currentDevice()->fileDescriptor();
        ASSERT_GE(number, 0);
        c.close(ctrl(), sim);
        ASSERT_EQ(::fcntl(number, F_GETFD), -1) << "the port's number is free";

        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair), 0);
        if (pair[0] != number) {
            ASSERT_EQ(::dup3(pair[0], number, O_CLOEXEC), number);
            ::close(pair[0]);
        }
        const QByteArray theirs("another program's bytes");
        ASSERT_EQ(::write(pair[1], theirs.constData(), size_t(theirs.size())), theirs.size());
        hold->release();
        if (c.asOpening)
            EXPECT_TRUE(waitIdle());
        else
            EXPECT_TRUE(waitFor([&] { return asked; }));

        char got[64];
        EXPECT_EQ(::recv(pair[1], got, sizeof got, MSG_DONTWAIT), -1) << "the query went to the other file";
        int unread = 0;
        EXPECT_EQ(::ioctl(number, FIONREAD, &unread), 0);
        EXPECT_EQ(unread, theirs.size()) << "the other file's bytes were read as the receiver's";
        ::close(number);
        ::close(pair[1]);
        hold.reset();
        EXPECT_EQ(descriptorsOn(sim->portPath()), 0) << "the receiver is still held";
    }
}

// Keys pressed while the receiver is being opened (the worker asks it about its channel, and reads
// the port meanwhile) are not lost: they reach the listener once it is read.
TEST_F(LinkTest, KeysPressedWhileTheReceiverOpensReachTheListener)
{
    SimReceiver *sim = makeReceiver(Model::Dravel);
    ASSERT_TRUE(sim);
    RecordingListener listener;
    app()->setObjectToReceiveCommData(&listener);
    WorkerHold hold(ctrl());
    ctrl()->scanPorts({sim->portPath()});
    ASSERT_TRUE(waitFor([&] { return hold.held(); })) << "the port is open, the channel query comes next";
    sim->addKeypad(7);
    sim->answer(7, QStringLiteral("C"));
    ASSERT_TRUE(sim->waitForOutputDrained(kEventWaitMs));
    hold.release();
    ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice() && listener.frames.size() == 1; }));
    EXPECT_EQ(listener.frames.first().deviceID(), 7);
    EXPECT_EQ(listener.frames.first().cmd(), 0xF7);
}

// A port that sends bytes but no answer takes long to be refused, and is probed again now and then
// while a run reads the receiver. The receiver's keys never wait for that probe: not as they are
// read, not while the receiver is asked about its channel, not when it is pulled out and plugged
// back meanwhile.
TEST_F(LinkTest, TheReceiversKeysNeverWaitForAnotherPortsProbe)
{
    struct Case
    {
        const char *name;
        std::function<void(SimReceiver *)> meanwhile;
        bool asksChannel = false;
    };
    bool asked = false;
    const Case cases[] = {
        {"read as it is", [](SimReceiver *) {}},
        {"asked about its channel", [&](SimReceiver *) { ctrl()->checkChannelsOfCurrent([&](bool) { asked = true; }); },
         true},
        {"pulled out and plugged back",
         [&](SimReceiver *sim) {
             sim->unplug();
             ASSERT_TRUE(waitFor([&] { return !app()->getBHaveDevice(); }));
             ASSERT_TRUE(sim->plug());
             ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); })) << "found again beside the probe held";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimReceiver::Options o;
        o.linkPath = home() + QStringLiteral("ttyReceiver");
        SimReceiver *sim = makeReceiver(Model::Dravel, o);
        ASSERT_TRUE(sim && restartLinkNaming({sim->portPath()}) && app()->getBHaveDevice());
        // The other port's probe is held where it begins, as long as a babbling port's goes on.
        SimReceiver *other = makeReceiver(Model::Dravel);
        ASSERT_TRUE(other);
        RecordingListener listener;
        app()->setObjectToReceiveCommData(&listener);

        ProbeHold hold(ctrl(), other->portPath());
        ctrl()->scanPorts({other->portPath()});
        ASSERT_TRUE(waitFor([&] { return hold.held(); }));
        asked = false;
        ASSERT_NO_FATAL_FAILURE(c.meanwhile(sim));
        sim->addKeypad(6);
        sim->answer(6, QStringLiteral("B"));
        ASSERT_TRUE(waitFor([&] { return !listener.frames.isEmpty() && listener.frames.last().deviceID() == 6; }))
            << "the key waits while the other port is probed";
        EXPECT_EQ(asked, c.asksChannel);
        other->unplug(); // its probe, let go, ends at once
        hold.release();
        app()->setObjectToReceiveCommData(nullptr);
    }
}

// Ports probed together: a receiver is taken up, and read, as soon as its own probe ends, whether
// a port named before or after it is still being asked (one that sends bytes and no answer is
// asked for seconds).
TEST_F(LinkTest, AReceiverIsTakenUpAsItsOwnProbeEnds)
{
    for (bool receiverFirst : {false, true}) {
        SCOPED_TRACE(receiverFirst ? "named before the other port" : "named after the other port");
        ASSERT_TRUE(restartLinkNaming({}));
        SimReceiver *receiver = makeReceiver(Model::Dravel);
        SimReceiver *other = makeReceiver(Model::Dravel);
        ASSERT_TRUE(receiver && other);
        RecordingListener listener;
        app()->setObjectToReceiveCommData(&listener);
        ProbeHold hold(ctrl(), other->portPath());
        ctrl()->scanPorts(receiverFirst ? QStringList{receiver->portPath(), other->portPath()}
                                        : QStringList{other->portPath(), receiver->portPath()});
        ASSERT_TRUE(waitFor([&] { return hold.held() && app()->getBHaveDevice(); }))
            << "the receiver waits for the other port's probe";
        EXPECT_EQ(app()->currentDevice()->bsdPath(), receiver->portPath());
        receiver->addKeypad(4);
        receiver->answer(4, QStringLiteral("C"));
        ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; }));
        EXPECT_EQ(listener.frames.first().deviceID(), 4);
        other->unplug();
        hold.release();
        EXPECT_TRUE(waitIdle());
        EXPECT_EQ(app()->currentDevice()->bsdPath(), receiver->portPath());
        app()->setObjectToReceiveCommData(nullptr);
    }
}

// Keys pressed while the program did not hold the port wait in the receiver's USB bridge, which
// keeps what it holds room for and loses the rest, so that its last frame is cut short. The
// receiver's answer comes behind that cut frame, out of step with it, and is heard when the
// question is asked again: the receiver is found at the first probe, of either family, and the
// old keys steer nothing.
TEST_F(LinkTest, AReceiverBehindKeysCutShortInItsBridgeIsFoundAtTheFirstProbe)
{
    const struct
    {
        Model model;
        int type;
    } cases[] = {{Model::Arvel, 1}, {Model::Dravel, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(restartLinkNaming({}));
        // A model in use of the receiver's family has its question asked first: the bridge hands
        // its bytes to that question.
        ctrl()->setCurDeviceType(c.type);
        LogLines log;
        SimReceiver *sim = makeReceiver(c.model);
        ASSERT_TRUE(sim);
        sim->addKeypads(1, 4);
        for (int press = 0; sim->bytesLostWithoutProgram() == 0; ++press) {
            ASSERT_LT(press, SimReceiver::kHeldWithoutProgram) << "the bridge never filled";
            sim->answer(1 + press % 4, QString(QChar(u'A' + press % 4)));
        }
        ctrl()->scanPorts({sim->portPath()});
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(app()->getBHaveDevice());
        EXPECT_EQ(app()->currentDeviceType(), c.type);
        EXPECT_EQ(log.containing(QStringLiteral("probed again")), QStringList());
        EXPECT_EQ(ctrl()->framesParsed(), 0u) << "a key pressed before the program asked steers it";
    }
}

// A run whose receiver was pulled out waits for one of its model. Keys pressed once it is plugged
// back, before the program has asked what it is, wait in its USB bridge, and reach the run with
// the keys pressed later, once each and in order: the returning port is asked the run's family's
// question first, at that family's speed, where the other family's would make them noise. So too
// with a receiver that answers late (with the link's own timings): the keys its first questions
// heard go on to the question that finds it.
TEST_F(LinkTest, KeysPressedBeforeTheReturningReceiverIsAskedReachTheRun)
{
    LinkTiming links;
    links.settleMs = 0;
    const struct
    {
        Model model;
        int type;
        int lateMs = 0;
    } cases[] = {{Model::Dravel, 3}, {Model::Corvel, 2}, {Model::Arvel, 1},
                 {Model::Dravel, 3, 600}, {Model::Arvel, 1, 600}, {Model::Dravel, 3, 1000}, {Model::Arvel, 1, 1000}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.lateMs);
        if (c.lateMs > 0)
            LinkTiming::setCurrent(links);
        ASSERT_TRUE(restartLinkNaming({}));
        SimReceiver::Options o;
        o.linkPath = home() + QStringLiteral("ttyBack%1").arg(++n);
        o.replyDelayMs = c.lateMs;
        SimReceiver *sim = makeReceiver(c.model, o);
        ASSERT_TRUE(sim && probe(sim) && app()->getBHaveDevice());
        sim->addKeypads(1, 3);
        RecordingListener listener;
        app()->setObjectToReceiveCommData(&listener);
        sim->unplug();
        ctrl()->deviceRemovedAtPath(sim->portPath());
        ASSERT_TRUE(waitFor([&] { return !app()->getBHaveDevice(); }));
        ASSERT_EQ(app()->currentDeviceType(), c.type) << "the run's model";

        ProbeHold hold(ctrl(), sim->portPath());
        ASSERT_TRUE(sim->plug());
        ctrl()->scanPorts({sim->portPath()}, true); // as the plug's device event does
        ASSERT_TRUE(waitFor([&] { return hold.held(); }));
        sim->answer(1, QStringLiteral("A"));
        sim->answer(2, QStringLiteral("B"));
        hold.release();
        ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice(); }));
        sim->answer(3, QStringLiteral("C"));
        const auto heard = [&] {
            QStringList ids;
            for (const DataOfFrame &f : listener.frames)
                ids << QString::number(f.deviceID());
            return ids.join(QLatin1Char(' ')).toStdString();
        };
        ASSERT_TRUE(waitFor([&] { return listener.frames.size() >= 3; })) << heard();
        ASSERT_TRUE(waitHandedOn(framesHandedOn(), 0));
        ASSERT_EQ(listener.frames.size(), 3) << heard();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(listener.frames[i].deviceID(), i + 1) << i;
        app()->setObjectToReceiveCommData(nullptr);
    }
}

// A receiver that answered its probe and was pulled out before its result was taken up is not
// taken up, dead: the device that comes back on the path (its device event spent while the probe
// ran) is probed and read, and one that does not come back leaves no receiver behind, nor a
// change told.
TEST_F(LinkTest, AReceiverPulledOutAfterItAnsweredIsNotTakenUpAndWhatComesBackIs)
{
    for (bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "plugged back" : "left out");
        ASSERT_TRUE(restartLinkNaming({}));
        deviceChanged = 0;
        SimReceiver::Options o;
        o.linkPath = home() + (comesBack ? QStringLiteral("ttyBack") : QStringLiteral("ttyOut"));
        SimReceiver *sim = makeReceiver(Model::Dravel, o);
        ASSERT_TRUE(sim);
        std::optional<ProbeHold> hold;
        hold.emplace(ctrl(), sim->portPath(), ProbeHold::At::End);
        ctrl()->scanPorts({sim->portPath()});
        ASSERT_TRUE(waitFor([&] { return hold->held(); }));
        sim->unplug();
        ctrl()->deviceRemovedAtPath(sim->portPath());
        if (comesBack) {
            ASSERT_TRUE(sim->plug());
            ctrl()->scanPorts({sim->portPath()}, true);
        }
        hold.reset(); // released, and the next probe is not held
        ASSERT_TRUE(waitIdle());
        if (!comesBack) {
            EXPECT_EQ(ctrl()->deviceCount(), 0);
            EXPECT_FALSE(app()->currentDevice());
            EXPECT_EQ(deviceChanged, 0);
            continue;
        }
        ASSERT_TRUE(app()->getBHaveDevice());
        RecordingListener listener;
        app()->setObjectToReceiveCommData(&listener);
        sim->addKeypad(5);
        sim->answer(5, QStringLiteral("D"));
        ASSERT_TRUE(waitFor([&] { return listener.frames.size() == 1; })) << "the receiver back is not read";
        EXPECT_EQ(listener.frames.first().deviceID(), 5);
        EXPECT_EQ(ctrl()->deviceCount(), 1);
        app()->setObjectToReceiveCommData(nullptr);
    }
}

// The keys a probe heard are taken by the worker that opens the receiver while the window's thread
// may close its port (another receiver became current): the two never meet halfway.
TEST_F(LinkTest, ProbeKeysAreTakenWhileThePortIsClosedElsewhere)
{
    SimReceiver *sim = makeReceiver(Model::Dravel);
    ASSERT_TRUE(sim);
    keypadsim::SimKeyPresser pressing(*sim, 4, 5);
    auto device = std::make_shared<TovDravel>();
    ASSERT_TRUE(device->detectDevice(sim->portPath()));
    std::atomic_bool go{false};
    TovSerial::ProbeKeys taken;
    std::thread worker([&] {
        while (!go.load()) {
        }
        taken = device->takeProbeKeys();
    });
    go.store(true);
    device->closePort();
    worker.join();
    EXPECT_TRUE(device->takeProbeKeys().beforeAnswer.isEmpty());
    EXPECT_FALSE(device->isOpen());
}

// The program ends while ports are probed: the probes give up at once and their threads end before
// the link has let go, with no port left open and nothing asked after, whether the probe was
// asking a port that talks but never answers, listening long to one that stayed silent, or waiting
// for a port to settle.
TEST_F(LinkTest, LettingGoOfTheReceiversEndsTheProbesUnderWay)
{
    const struct
    {
        const char *name;
        int settleMs;
        int keysEveryMs; // 0: a port that stays silent, asked again and listened to long
    } cases[] = {{"asking", 0, 10}, {"settling", 10 * kEventWaitMs, 10}, {"asking a silent port again", 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(restartLinkNaming({}));
        setSettle(c.settleMs);
        SimReceiver *sim = makeReceiver(Model::Dravel);
        ASSERT_TRUE(sim);
        sim->setCommandsIgnored(true);
        std::optional<keypadsim::SimKeyPresser> pressing;
        if (c.keysEveryMs > 0)
            pressing.emplace(*sim, 4, c.keysEveryMs);
        std::atomic_bool begun{false};
        ctrl()->setBeforeProbe([&](const QString &) { begun.store(true); });
        ctrl()->scanPorts({sim->portPath()});
        if (c.keysEveryMs == 0)
            ASSERT_TRUE(waitFor([&] { return sim->framesFromProgram().size() >= 2 && ctrl()->isBusy(); }))
                << "asked again";
        else if (c.settleMs == 0)
            ASSERT_TRUE(waitFor([&] { return !sim->framesFromProgram().isEmpty(); })) << "the probe asks";
        else
            ASSERT_TRUE(waitFor([&] { return begun.load(); }));
        ctrl()->letGoOfReceivers();
        ctrl()->setBeforeProbe({});
        EXPECT_EQ(descriptorsOn(sim->portPath()), 0) << "a probe still holds the port";
        const qsizetype asked = sim->framesFromProgram().size();
        EXPECT_TRUE(waitIdle());
        EXPECT_EQ(sim->framesFromProgram().size(), asked);
        EXPECT_EQ(ctrl()->deviceCount(), 0);
        pressing.reset();
        setSettle(0);
    }
}
