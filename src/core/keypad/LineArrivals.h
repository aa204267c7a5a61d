#pragma once

#include "platform/serial/SerialPort.h"

#include <QList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// When the bytes read from a receiver's port reached it. The link reads the port on the GUI
// thread when it is readable; while that thread is busy (a slide drawn, a question started) the
// bytes wait on the port, and the moment they are read says nothing of when the keypad sent
// them. A thread of its own watches the port, through a descriptor of its own, and notes as bytes
// come how many are waiting and since when; each read then learns when its bytes came.
class LineArrivals
{
public:
    // `bytes` bytes came at `ms` (SteadyClock).
    struct Span
    {
        int bytes = 0;
        qint64 ms = 0;
    };

    LineArrivals() = default;
    ~LineArrivals();
    LineArrivals(const LineArrivals &) = delete;
    LineArrivals &operator=(const LineArrivals &) = delete;

    // Watches the port until stop() (a port watched before is let go of first).
    void watch(SerialPort &port);
    // Ends the watch: the thread has ended and let go of its descriptor when this returns.
    void stop();
    // Runs `read` (which reads what waits on the port and answers how many bytes it read) and
    // tells when those bytes came: spans in order that add up to what was read. Bytes the watch
    // had not seen yet came now.
    QList<Span> read(const std::function<int()> &read);

private:
    void run(int fd, int wakeFd);
    // How many bytes wait on the port now; called with the lock held.
    void note(int fd);

    std::unique_ptr<SerialPort::Duplicate> m_port;
    int m_wakeFd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    // The bytes waiting unread, oldest first, and their sum.
    std::deque<Span> m_waiting;
    int m_noted = 0;
    bool m_stopping = false;
};
