#pragma once

#include <QElapsedTimer>

// One clock for moments that different parts of the program compare: when a frame reached the
// receiver's port, when the teacher clicked. Milliseconds of the system's monotonic clock, the
// same in every thread and for every object, whenever it was first asked.
namespace SteadyClock {

inline qint64 nowMs()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

} // namespace SteadyClock
