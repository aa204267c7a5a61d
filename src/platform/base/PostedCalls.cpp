/*
 * Hands calls to this object's thread: post queues them under the mutex and asks Qt for a queued
 * runPosted only when no wake is pending, and runPosted drains the queue one call at a time,
 * running each outside the lock.
 */
#include "PostedCalls.h"

PostedCalls::PostedCalls(QObject *parent) : QObject(parent)
{
}

void PostedCalls::post(std::function<void()> call)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        wake = !m_wakePending;
        m_wakePending = true;
    }
    if (wake)
        QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
}

void PostedCalls::runPosted()
{
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_calls.empty()) {
                // Cleared under the same lock as the empty check, so a post racing this return
                // sees no pending wake and sends a fresh one.
                m_wakePending = false;
                return;
            }
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        call();
    }
}
