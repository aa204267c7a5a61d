#pragma once

#include <cerrno>
#include <type_traits>

// A system call that a signal cut short (EINTR) is made again, but not for ever: kMostInARow
// interruptions in a row end it with EINTR as its error, so that a stream of signals cannot hold a
// read or a write of the disk or the line in a loop. Any other answer is the call's own. Every
// system call of the sources is made through call() (a source check holds them to it), but close():
// the descriptor is gone whatever close answers, and closing it again may close another thread's.
namespace Uninterrupted {

inline constexpr int kMostInARow = 100;

template <typename SystemCall>
auto call(SystemCall &&systemCall)
{
    for (int interrupted = 1;; ++interrupted) {
        // Cleared first: a listing's end (readdir's null) leaves errno as it was.
        errno = 0;
        const auto result = systemCall();
        bool failed = false;
        if constexpr (std::is_pointer_v<std::remove_const_t<decltype(result)>>)
            failed = result == nullptr;
        else
            failed = result < 0;
        if (!failed || errno != EINTR || interrupted >= kMostInARow)
            return result;
    }
}

} // namespace Uninterrupted
