// The library's clock: calendar time that never runs backwards.
#include "Zarta/time.h"

#include <chrono>
#include <cstdint>

namespace Zarta {

namespace {

using Microseconds = std::chrono::microseconds;

std::int64_t MicrosecondsSinceEpoch(std::chrono::system_clock::time_point t) noexcept
{
    return std::chrono::duration_cast<Microseconds>(t.time_since_epoch()).count();
}

// The calendar reading and the monotonic reading taken together at the first call; later
// readings advance from the first by the monotonic clock only.
struct ClockAnchor
{
    std::int64_t myCalendarMicroseconds;
    std::chrono::steady_clock::time_point mySteadyStart;
};

} // namespace

double CpuTime() noexcept
{
    // NB a function-local static is initialised exactly once even with concurrent first calls,
    // and nothing is written afterwards, so readings from several threads cannot interfere.
    static const ClockAnchor anchor{MicrosecondsSinceEpoch(std::chrono::system_clock::now()),
                                    std::chrono::steady_clock::now()};
    const std::int64_t elapsed = std::chrono::duration_cast<Microseconds>(
                                     std::chrono::steady_clock::now() - anchor.mySteadyStart)
                                     .count();
    const std::int64_t reading = anchor.myCalendarMicroseconds + elapsed;
    const std::int64_t seconds = reading / 1000000;
    const std::int64_t micros = reading % 1000000;
    return static_cast<double>(seconds) + static_cast<double>(micros) / 1000000.0;
}

} // namespace Zarta
