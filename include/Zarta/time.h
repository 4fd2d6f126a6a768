// CpuTime, the library's clock for timing computations.
#ifndef ZARTA_TIME_H
#define ZARTA_TIME_H

namespace Zarta {

// The current time in seconds since the start of 1970 (UTC), with microsecond resolution.  Time a
// computation by the difference of two readings.  This is elapsed time, not processor time: it
// includes time spent waiting.  The calendar clock is read once, at the first call; later
// readings advance from it by a monotonic clock, so a reading never goes backwards, even when
// the system clock is set back (the readings then drift from the calendar by the amount it was
// set).  Safe to call from several threads.
double CpuTime() noexcept;

} // namespace Zarta

#endif // ZARTA_TIME_H
