// Helpers of the tests of interrupt polls: a scope with an interrupt hook, and the longest CPU
// time a computation runs between two polls of the interrupt.
#ifndef ZARTA_TESTS_INTERRUPTTESTING_H
#define ZARTA_TESTS_INTERRUPTTESTING_H

#include "MemoryLimitTesting.h"

#include "Zarta/LibraryInterrupt.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <utility>

namespace Zarta::Testing {

// The thread's CPU time in seconds.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Installs a hook for the scope; the previous one comes back at the end.
class HookScope
{
public:
    explicit HookScope(std::function<bool()> hook) : myPrevious(SetInterruptHook(std::move(hook)))
    {
        ClearInterrupt();
    }
    ~HookScope()
    {
        SetInterruptHook(std::move(myPrevious));
        ClearInterrupt();
    }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

private:
    std::function<bool()> myPrevious;
};

// The longest CPU time between two polls of the interrupt (or before the first or after the
// last) while work runs, and the number of polls.
struct Stretch
{
    double myLongest = 0;
    std::uint64_t myPolls = 0;
};

template <typename Work> Stretch LongestStretchWithoutAPoll(Work&& work)
{
    Stretch s;
    double last = ThreadSeconds();
    {
        HookScope scope([&s, &last] {
            const double now = ThreadSeconds();
            s.myLongest = std::max(s.myLongest, now - last);
            last = now;
            ++s.myPolls;
            return false;
        });
        work();
    }
    s.myLongest = std::max(s.myLongest, ThreadSeconds() - last);
    return s;
}

// The CPU time between polls that Ctrl-C may wait for.  Sanitizers slow everything down several
// times over; the optimized builds need a tenth of the limit.
#ifdef ZARTA_TEST_WITH_ASAN
inline constexpr double LongestStretchAllowed = 2.5;
#else
inline constexpr double LongestStretchAllowed = 0.25;
#endif

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_INTERRUPTTESTING_H
