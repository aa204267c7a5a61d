/*
 * Keeps one process-wide list of reset functions; resetAll swaps it out under the lock and runs it
 * newest first with the lock released, so a destructor may create or register a singleton without
 * deadlocking.
 */
#include "Singleton.h"

#include <vector>

namespace {
std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>> &resets()
{
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

void SingletonRegistry::registerReset(std::function<void()> reset)
{
    std::lock_guard lock(registryMutex());
    resets().push_back(std::move(reset));
}

void SingletonRegistry::resetAll()
{
    std::vector<std::function<void()>> todo;
    {
        std::lock_guard lock(registryMutex());
        todo.swap(resets());
    }
    for (auto it = todo.rbegin(); it != todo.rend(); ++it)
        (*it)();
}
