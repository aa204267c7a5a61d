/*
 * Records when bytes reach a serial port, so a reader that takes them later learns when each
 * arrived. A thread polls a duplicate of the port, asks how many bytes wait and queues each new
 * amount with the time it was seen; read() pays out what it takes oldest first with those times.
 * Queue and count are shared under one mutex, and stop() joins the thread before dropping the
 * port.
 */
#include "LineArrivals.h"

#include "platform/base/SteadyClock.h"
#include "platform/base/Uninterrupted.h"

#include <chrono>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// While bytes wait unread the port stays readable, so the watch looks again this often for more.
constexpr std::chrono::milliseconds kLookAgain(2);
} // namespace

LineArrivals::~LineArrivals()
{
    stop();
}

void LineArrivals::watch(SerialPort &port)
{
    stop();
    m_port = std::make_unique<SerialPort::Duplicate>(port);
    m_wakeFd = Uninterrupted::call([] { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); });
    if (!m_port->isOpen() || m_wakeFd < 0) {
        // Unwatched, every read's bytes came when they were read.
        stop();
        return;
    }
    m_thread = std::thread([this, fd = m_port->fd(), wake = m_wakeFd] { run(fd, wake); });
}

void LineArrivals::stop()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_cond.notify_all();
        const quint64 one = 1;
        // The eventfd write wakes the thread from poll; the condition notify wakes it from its
        // waits.
        [[maybe_unused]] const ssize_t n = Uninterrupted::call([&] { return ::write(m_wakeFd, &one, sizeof one); });
        m_thread.join();
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_wakeFd = -1;
    m_port.reset();
    std::lock_guard lock(m_mutex);
    m_stopping = false;
    m_waiting.clear();
    m_noted = 0;
}

QList<LineArrivals::Span> LineArrivals::read(const std::function<int()> &read)
{
    std::lock_guard lock(m_mutex);
    // The read runs under the lock, so the watch cannot note bytes between the read and the
    // accounting below.
    int left = read();
    QList<Span> spans;
    // Example: with 3 bytes queued at 10 ms and 5 at 12 ms, a 6-byte read gives spans {3, 10} and
    // {3, 12}, leaving 2 at 12.
    while (left > 0 && !m_waiting.empty()) {
        Span &oldest = m_waiting.front();
        const int taken = std::min(left, oldest.bytes);
        spans.append({taken, oldest.ms});
        left -= taken;
        m_noted -= taken;
        oldest.bytes -= taken;
        if (oldest.bytes == 0)
            m_waiting.pop_front();
    }
    // Bytes read before the watch noted them are timed now.
    if (left > 0)
        spans.append({left, SteadyClock::nowMs()});
    m_cond.notify_all();
    return spans;
}

void LineArrivals::note(int fd)
{
    int waiting = 0;
    if (Uninterrupted::call([&] { return ::ioctl(fd, FIONREAD, &waiting); }) != 0)
        return;
    // Fewer than noted: another reader took the oldest (the link's worker, for a query of its own).
    for (int gone = m_noted - waiting; gone > 0 && !m_waiting.empty();) {
        Span &oldest = m_waiting.front();
        const int taken = std::min(gone, oldest.bytes);
        gone -= taken;
        m_noted -= taken;
        oldest.bytes -= taken;
        if (oldest.bytes == 0)
            m_waiting.pop_front();
    }
    // Example: with 8 noted and 10 waiting, a span of 2 is queued at the current time.
    if (waiting > m_noted) {
        m_waiting.push_back({waiting - m_noted, SteadyClock::nowMs()});
        m_noted = waiting;
    }
}

void LineArrivals::run(int fd, int wakeFd)
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_noted == 0) {
            lock.unlock();
            pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const int ready = Uninterrupted::call([&] { return ::poll(fds, 2, -1); });
            lock.lock();
            if (m_stopping)
                break;
            if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
                // The receiver went: the line stays "readable" until the link closes the port.
                m_cond.wait(lock, [this] { return m_stopping; });
                break;
            }
        }
        note(fd);
        // A read notifies and ends this wait early, so a drained queue goes back to blocking in
        // poll.
        if (m_noted > 0)
            m_cond.wait_for(lock, kLookAgain);
    }
}
