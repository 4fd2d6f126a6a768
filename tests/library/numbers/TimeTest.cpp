// Tests of CpuTime: calendar time, never decreasing over short runs, microsecond resolution.
#include "Zarta/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

namespace Zarta {
namespace {

TEST(CpuTime, ReadingIsSecondsSince1970)
{
    const double before = static_cast<double>(std::time(nullptr));
    const double reading = CpuTime();
    const double after = static_cast<double>(std::time(nullptr));
    // std::time counts whole seconds of a coarse reading of the same clock, which may lag the
    // fine one by a tick: next to a second's boundary it can show the previous second, so allow
    // for the truncation and for that lag.
    EXPECT_GE(reading, before - 1.0);
    EXPECT_LE(reading, after + 2.0);
    EXPECT_GT(reading, 1.0e9) << "not calendar time";
}

TEST(CpuTime, SuccessiveReadingsDoNotDecrease)
{
    const double first = CpuTime();
    double previous = first;
    for (int i = 0; i < 1000; ++i) {
        const double reading = CpuTime();
        ASSERT_GE(reading, previous) << "reading " << i;
        previous = reading;
    }
    EXPECT_LT(previous - first, 10.0);
}

TEST(CpuTime, DifferenceMeasuresASleep)
{
    const double start = CpuTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double elapsed = CpuTime() - start;
    // Rough bounds only: the sleep lasts at least 50 ms, and a loaded machine may add much more.
    EXPECT_GE(elapsed, 0.025);
    EXPECT_LT(elapsed, 60.0);
}

TEST(CpuTime, FractionIsWholeMicroseconds)
{
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const double reading = CpuTime();
        const double micros = (reading - std::floor(reading)) * 1.0e6;
        // The sum of seconds and microseconds is rounded to a double: allow half its spacing.
        const double spacing =
            std::nextafter(reading, std::numeric_limits<double>::infinity()) - reading;
        EXPECT_NEAR(micros, std::round(micros), spacing / 2 * 1.0e6 + 1.0e-6);
    }
}

} // namespace
} // namespace Zarta
