/*
 * Drives the receiver around the activity object got from the modeObject callback: the idle PC
 * state at opening, the wake frame, the end of answering, and the steps after a device change or a
 * receiver plugged in anew. Each step does nothing while there is no activity object. The large
 * family is driven through PC states (2 when not answering, 3 while answering), the small family
 * by opening or closing receipt. A wake waits until 500 ms after the idle state sent at opening,
 * and a pending null byte rides on the next wake only.
 */
#include "RunReceiver.h"

#include "RunTimer.h"

#include "core/base/ActivityCodes.h"
#include "core/engine/QuizMode.h"
#include "platform/base/Log.h"

#include <utility>

namespace {
std::function<void()> &wakeDueHook()
{
    // One hook for the whole process, shared by every RunReceiver; it runs before each wake, even
    // one that is then dropped.
    static std::function<void()> hook;
    return hook;
}
} // namespace

RunReceiver::RunReceiver(std::function<QuizMode *()> modeObject, std::function<bool()> answering, QObject *parent)
    : QObject(parent), m_modeObject(std::move(modeObject)), m_answering(std::move(answering))
{
}

void RunReceiver::setWakeDueHook(std::function<void()> hook)
{
    wakeDueHook() = std::move(hook);
}

void RunReceiver::setIdleAtOpening(int deviceType)
{
    QuizMode *mode = m_modeObject();
    if (!mode || !DeviceType::isLargeFamily(deviceType))
        return;
    mode->settleClassLogout();
    mode->sendPCState(2);
    // Starts the clock that SendWakeUpMessage() waits on.
    m_pcStateSent.start();
}

void RunReceiver::sendNullWithNextWake(int deviceType)
{
    // Only Arvel gets the null byte; any other type clears one still pending.
    m_nullDue = deviceType == DeviceType::Arvel;
}

void RunReceiver::SendWakeUpMessage(int wakeMode, int freeStyleActivity)
{
    if (!m_modeObject())
        return;
    // The keypads need half a second after the idle PC state before the wake frame.
    const qint64 since = m_pcStateSent.isValid() ? m_pcStateSent.elapsed() : 500;
    const auto send = [this, wakeMode, freeStyleActivity] {
        if (wakeDueHook())
            wakeDueHook()();
        QuizMode *mode = m_modeObject();
        if (!mode)
            return;
        // Checked when the send runs, not when it was asked for, since a question can start during
        // the wait.
        if (wakeMode == 0 && m_answering()) {
            PollixLog(QStringLiteral("a question started before the call to log in went out: the call is not sent"));
            return;
        }
        // A negative activity leaves the free mode as it is.
        if (freeStyleActivity >= 0)
            mode->setQFreeMode(freeStyleActivity);
        mode->setWakeUpMode(wakeMode);
        // std::exchange hands over the pending null byte once and clears it, so only this wake
        // carries it.
        mode->sendWakeFrame(std::exchange(m_nullDue, false));
    };
    if (since < 500)
        RunTimer::after(int(500 - since), this, send);
    else
        send();
}

void RunReceiver::stopAnswering(int deviceType)
{
    QuizMode *mode = m_modeObject();
    if (!mode)
        return;
    if (DeviceType::isLargeFamily(deviceType))
        mode->sendPCState(2);
    else
        mode->closeReceiveArvel();
}

void RunReceiver::handleDeviceChanged(int deviceType)
{
    QuizMode *mode = m_modeObject();
    if (!mode)
        return;
    // Read before getNewDevice(), so the new device gets the state the run was in.
    const bool answering = m_answering();
    mode->getNewDevice();
    if (DeviceType::isSmallFamily(deviceType)) {
        if (answering)
            mode->openReceiveArvel();
        else
            mode->closeReceiveArvel();
    } else if (DeviceType::isLargeFamily(deviceType)) {
        mode->sendPCState(answering ? 3 : 2);
    }
}

void RunReceiver::greetAgain(int deviceType, int freeStyleActivity)
{
    QuizMode *mode = m_modeObject();
    if (!mode)
        return;
    const bool answering = m_answering();
    mode->getNewDevice();
    if (DeviceType::isSmallFamily(deviceType)) {
        // A receiver plugged in anew wants its null byte again, with the wake in one write.
        mode->sendWakeFrame(deviceType == DeviceType::Arvel);
        if (answering)
            mode->openReceiveArvel();
        else
            mode->closeReceiveArvel();
    } else if (DeviceType::isLargeFamily(deviceType)) {
        if (answering) {
            mode->sendPCState(3);
        } else {
            // Not answering: the new large-family receiver is set idle and called to log in, and
            // the wake waits its half second after that idle state.
            setIdleAtOpening(deviceType);
            SendWakeUpMessage(0, freeStyleActivity);
        }
    }
}
