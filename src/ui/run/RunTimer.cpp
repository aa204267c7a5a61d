/*
 * Runs a callable once a second on a QTimer and keeps every live instance in one static list. This
 * lets setManualClock() stop or restart all active timers at once, and lets advance() fire them by
 * hand. start() stamps each timer with a fresh serial, which advance() uses to tell a timer
 * restarted during a simulated second from the one it collected.
 */
#include "RunTimer.h"

#include "platform/base/SteadyClock.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

namespace {

bool g_manual = false;
// Raised by each start(), so a timer's serial changes whenever it is restarted.
quint64 g_serial = 0;
// The manual clock's reading. Only advance() moves it, 1000 per second, and switching the manual
// clock off does not reset it.
qint64 g_advancedMs = 0;

QList<RunTimer *> &allTimers()
{
    static QList<RunTimer *> timers;
    return timers;
}

} // namespace

RunTimer::RunTimer(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RunTimer::fire);
    allTimers().append(this);
}

RunTimer::~RunTimer()
{
    allTimers().removeAll(this);
}

void RunTimer::start(std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_active = true;
    m_serial = ++g_serial;
    // Under the manual clock the QTimer stays idle, and m_active alone marks the timer for
    // advance().
    if (g_manual)
        m_timer.stop();
    else
        m_timer.start();
}

void RunTimer::stop()
{
    m_active = false;
    m_timer.stop();
}

void RunTimer::fire()
{
    if (!m_active || !m_tick)
        return;
    // The tick may restart or stop this timer; keep the callable alive while it runs.
    const std::function<void()> tick = m_tick;
    tick();
}

void RunTimer::after(int ms, QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(g_manual ? 0 : ms, context, std::move(fn));
}

void RunTimer::setManualClock(bool on)
{
    g_manual = on;
    for (RunTimer *t : std::as_const(allTimers())) {
        if (!t->m_active)
            continue;
        if (on)
            t->m_timer.stop();
        else
            t->m_timer.start();
    }
}

qint64 RunTimer::now()
{
    // Started on the first call to now(), so the steady reading counts from that call.
    static const QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return g_manual ? g_advancedMs : steady.elapsed();
}

qint64 RunTimer::at(qint64 steadyMs)
{
    // Example: a moment 250 ms before the steady clock's now maps to now() - 250.
    return now() - (SteadyClock::nowMs() - steadyMs);
}

bool RunTimer::manualClock()
{
    return g_manual;
}

void RunTimer::advance(int seconds)
{
    for (int s = 0; s < seconds; ++s) {
        g_advancedMs += 1000;
        struct Due
        {
            QPointer<RunTimer> timer;
            quint64 serial;
        };
        // Timers are gathered before any of them fires, since a tick may create, delete, start or
        // stop timers; QPointer drops any deleted in the meantime.
        QList<Due> due;
        for (RunTimer *t : std::as_const(allTimers()))
            if (t->m_active)
                due.append({t, t->m_serial});
        for (const Due &d : due)
            // A timer stopped or restarted earlier in this second waits for the next one.
            if (d.timer && d.timer->m_active && d.timer->m_serial == d.serial)
                d.timer->fire();
    }
}
