// The library's clock, read from the system's time-of-day clock.
#include "Zarta/time.h"

#include <sys/time.h>

namespace Zarta {

double CpuTime() noexcept
{
    // A local buffer rather than a static one, so concurrent readings cannot disturb each other.
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

} // namespace Zarta
