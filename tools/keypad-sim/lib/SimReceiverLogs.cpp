// The receiver's logs of what crossed the line, which the tests read while its thread appends.
#include "SimReceiver.h"

#include <cstdio>

namespace keypadsim {

namespace {

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

// A copy of a log made while the lock is held and sharing no buffer with it. A copy that still
// shared would be detached by the caller's first non-const use, outside the lock, while the
// receiver's thread appends to the log.
QList<SimFrame> unsharedCopy(const QList<SimFrame> &log)
{
    QList<SimFrame> copy = log;
    copy.detach();
    return copy;
}

} // namespace

void SimReceiver::logEntry(const SimFrame &entry)
{
    m_bytes.append(entry);
    if (m_trace) {
        const char *dir = entry.direction == SimFrame::FromProgram ? "<-" : "->";
        const char *note = entry.refused ? " (refused)" : entry.dropped ? " (dropped)" : entry.corrupted ? " (corrupted)" : "";
        std::fprintf(m_trace, "%12.6f %s %s%s\n", entry.timeNs / 1e9, dir, qPrintable(hex(entry.bytes)), note);
        std::fflush(m_trace);
    }
}

QList<SimFrame> SimReceiver::framesFromProgram() const
{
    std::lock_guard lock(m_mutex);
    return unsharedCopy(m_fromProgram);
}

QList<SimFrame> SimReceiver::framesToProgram() const
{
    std::lock_guard lock(m_mutex);
    return unsharedCopy(m_toProgram);
}

QList<SimFrame> SimReceiver::byteLog() const
{
    std::lock_guard lock(m_mutex);
    return unsharedCopy(m_bytes);
}

int SimReceiver::refusedInputCount() const
{
    std::lock_guard lock(m_mutex);
    return m_refused;
}

void SimReceiver::clearLogs()
{
    std::lock_guard lock(m_mutex);
    m_fromProgram.clear();
    m_toProgram.clear();
    m_bytes.clear();
    m_refused = 0;
}

bool SimReceiver::waitForFramesFromProgram(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_fromProgram.size() >= count; });
}

void SimReceiver::setTrace(FILE *out)
{
    std::lock_guard lock(m_mutex);
    m_trace = out;
}

} // namespace keypadsim
