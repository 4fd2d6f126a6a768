// The library's interrupt flag and hook, and the poll that raises InterruptReceived.
#include "Zarta/LibraryInterrupt.h"

#include <atomic>
#include <utility>

namespace Zarta {

namespace {

std::atomic<bool> ourInterruptFlag{false};

// Built on first call, so static initializers elsewhere can already use it.
std::function<bool()>& Hook()
{
    static std::function<bool()> hook;
    return hook;
}

} // namespace

InterruptReceived::InterruptReceived(const std::string& where)
    : ErrorInfo("Interrupted", where, __FILE__, __LINE__)
{}

void RequestInterrupt() noexcept
{
    ourInterruptFlag.store(true);
}

void ClearInterrupt() noexcept
{
    ourInterruptFlag.store(false);
}

std::function<bool()> SetInterruptHook(std::function<bool()> hook)
{
    std::function<bool()> previous = std::move(Hook());
    // The move above leaves the stored hook unspecified, so this assignment is needed even for an
    // empty hook.
    Hook() = std::move(hook);
    return previous;
}

bool IsInterruptRequested()
{
    if (ourInterruptFlag.load(std::memory_order_relaxed))
        return true;
    const std::function<bool()>& hook = Hook();
    // Reached only with the flag clear; an empty hook means no request, since calling it would
    // throw std::bad_function_call.
    return hook && hook();
}

void CheckForInterrupt(const char* where)
{
    if (!IsInterruptRequested())
        return;
    // Cleared before throwing, so the next poll does not raise the same request again; a hook
    // still returning true does.
    ourInterruptFlag.store(false);
    throw InterruptReceived(where);
}

} // namespace Zarta
