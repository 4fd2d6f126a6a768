// CpuTime, the library's clock for timing computations.
#ifndef ZARTA_TIME_H
#define ZARTA_TIME_H

namespace Zarta {

// The current time of day in seconds since the start of 1970 (UTC), with microsecond
// resolution.  Time a computation by the difference of two readings.  This is calendar time, not
// processor time: it includes time spent waiting, and it moves if the system clock is set.
double CpuTime() noexcept;

} // namespace Zarta

#endif // ZARTA_TIME_H
