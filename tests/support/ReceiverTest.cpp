/*
 * Drives simulated keypad receivers through the program's one shared DeviceController. SetUp
 * installs fast link timing before the base fixture starts. TearDown lets the base end the link
 * before the simulators are destroyed, then restores the default timing. makeReceiver starts a
 * simulator and keeps it in receivers, and plugIn adds a probe on top. Every wait helper polls
 * that controller through QTest::qWaitFor.
 */
#include "ReceiverTest.h"

#include "core/keypad/DeviceController.h"
#include "core/keypad/LinkTiming.h"
#include "platform/base/Singleton.h"

#include <QTest>

void ReceiverTest::SetUp()
{
    // The timing is set before the base fixture resets the singletons, so the objects made afresh
    // there see the short pauses.
    LinkTiming::setCurrent(LinkTiming::fast());
    PollixTest::SetUp();
}

void ReceiverTest::TearDown()
{
    PollixTest::TearDown(); // ends the link before the receivers go
    receivers.clear();
    DeviceController::setAlertHandler({});
    LinkTiming::setCurrent(LinkTiming());
}

keypadsim::SimReceiver *ReceiverTest::makeReceiver(keypadsim::Model model, keypadsim::SimReceiver::Options options)
{
    options.model = model;
    // Every receiver starts with paceLine off, whatever the caller passed.
    options.paceLine = false;
    auto sim = std::make_unique<keypadsim::SimReceiver>(options);
    // A simulator that fails to start is destroyed here, and the caller gets nullptr.
    if (!sim->start())
        return nullptr;
    receivers.push_back(std::move(sim));
    return receivers.back().get();
}

keypadsim::SimReceiver *ReceiverTest::plugIn(keypadsim::Model model, keypadsim::SimReceiver::Options options)
{
    keypadsim::SimReceiver *sim = makeReceiver(model, options);
    return sim && probe(sim) ? sim : nullptr;
}

bool ReceiverTest::probe(keypadsim::SimReceiver *sim)
{
    DeviceController *link = DeviceController::ShareDeviceController();
    // Only this one port is scanned.
    link->scanPorts({sim->portPath()});
    waitIdle();
    // An answer handed over late by a busy machine comes among the next family's wait, and the
    // port is probed again shortly.
    while (link->probesAgain(sim->portPath()) && waitFor([&] { return !link->probesAgain(sim->portPath()); }))
        waitIdle();
    // Only a non-empty refusal fails the test. A port that was probed and found to be no receiver
    // of its kind still gives true.
    if (const QString why = link->refusalOf(sim->portPath()); !why.isEmpty()) {
        ADD_FAILURE() << "the program could not open the simulated receiver: " << why.toStdString();
        return false;
    }
    return true;
}

void ReceiverTest::startLinkNaming(const QStringList &ports)
{
    // The ports are joined with colons, so {"/dev/pts/3", "/dev/pts/4"} becomes
    // "/dev/pts/3:/dev/pts/4".
    qputenv("POLLIX_SERIAL_PORTS", ports.join(QLatin1Char(':')).toUtf8());
    SingletonRegistry::resetAll();
    DeviceController::ShareDeviceController(); // discovers at creation
    // The variable is cleared once the controller exists, so it is read only by the controller
    // created here.
    qunsetenv("POLLIX_SERIAL_PORTS");
}

bool ReceiverTest::restartLinkNaming(const QStringList &ports)
{
    startLinkNaming(ports);
    DeviceController *link = DeviceController::ShareDeviceController();
    // As a start waits before it asks for the system: a receiver whose answer came late is asked
    // again shortly, and listened to long.
    return waitIdle() && waitFor([&] { return link->getBHaveDevice() || !link->stillLooking(); }) && waitIdle();
}

bool ReceiverTest::waitIdle(int timeoutMs)
{
    return DeviceController::ShareDeviceController()->waitUntilIdle(timeoutMs);
}

QList<QByteArray> ReceiverTest::programFrames(const keypadsim::SimReceiver *sim)
{
    QList<QByteArray> out;
    for (const auto &f : sim->framesFromProgram())
        out << f.bytes;
    return out;
}

bool ReceiverTest::waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    return QTest::qWaitFor(pred, timeoutMs);
}

quint64 ReceiverTest::framesHandedOn()
{
    return DeviceController::ShareDeviceController()->framesDelivered();
}

bool ReceiverTest::waitHandedOn(quint64 before, int count)
{
    auto *link = DeviceController::ShareDeviceController();
    // Both conditions must hold together. For example, with before 10 and count 2, this waits
    // until 12 frames are delivered and the queue is empty.
    return waitFor([&] { return link->framesDelivered() >= before + quint64(count) && link->queuedFrameCount() == 0; });
}

bool ReceiverTest::keypadsLoggedIn(const keypadsim::SimReceiver *sim, int first, int count)
{
    // The loop checks ids first through first + count - 1. A count of 0 gives true.
    for (int id = first; id < first + count; ++id)
        if (!sim->keypad(id).loggedIn)
            return false;
    return true;
}

void ReceiverTest::setSameChannelWait(int ms)
{
    // Copies the whole current timing and changes one field, so values set earlier by setSettle or
    // setSameChannelWait survive.
    LinkTiming timing = LinkTiming::current();
    timing.sameChannelWaitMs = ms;
    LinkTiming::setCurrent(timing);
}

void ReceiverTest::setSettle(int ms)
{
    LinkTiming timing = LinkTiming::current();
    timing.settleMs = ms;
    LinkTiming::setCurrent(timing);
}
