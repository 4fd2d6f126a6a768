// Tests of the sort of sequences that come as increasing runs: every number of runs around the
// limit up to which the runs are merged, runs of one element, equal elements across runs, and
// the lists of names whose duplicates only a complete sort brings side by side.
#include "numbers/SortByRuns.h"

#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

// runs increasing runs of random lengths (from 1 to maxLength) of values below range, each run
// starting below the end of the one before, so that the runs interleave and share values.
std::vector<std::int32_t> Runs(std::mt19937& rng, std::int32_t runs, std::int32_t maxLength,
                               std::int32_t range)
{
    std::uniform_int_distribution<std::int32_t> length(1, maxLength);
    std::uniform_int_distribution<std::int32_t> value(0, range - 1);
    std::vector<std::int32_t> all;
    for (std::int32_t r = 0; r < runs; ++r) {
        std::vector<std::int32_t> run(static_cast<std::size_t>(length(rng)));
        for (std::int32_t& v : run)
            v = value(rng);
        std::sort(run.begin(), run.end());
        // NB: a run must not continue the one before, or the two would be one run.
        if (!all.empty() && run.front() >= all.back())
            run.insert(run.begin(), all.back() - 1);
        all.insert(all.end(), run.begin(), run.end());
    }
    return all;
}

TEST(SortByRuns, SortsEveryNumberOfRunsAroundTheMergeLimit)
{
    std::mt19937 rng(1631);
    for (const std::int32_t runs : {0, 1, 2, 3, 15, 16, 17, 18, 40})
        for (const std::int32_t maxLength : {1, 3, 50})
            for (std::int32_t trial = 0; trial < 20; ++trial) {
                std::vector<std::int32_t> v = Runs(rng, runs, maxLength, 100);
                std::vector<std::int32_t> expected = v;
                std::sort(expected.begin(), expected.end());
                SortByRuns(v.begin(), v.end(), std::less<std::int32_t>());
                ASSERT_EQ(v, expected) << runs << " runs of at most " << maxLength;
            }
}

TEST(SortByRuns, SortsDecreasingSequencesAndLeavesSortedOnes)
{
    for (const std::int32_t n : {2, 16, 17, 18, 1000}) {
        std::vector<std::int32_t> v(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i)
            v[static_cast<std::size_t>(i)] = n - i;
        std::vector<std::int32_t> expected = v;
        std::sort(expected.begin(), expected.end());
        SortByRuns(v.begin(), v.end(), std::less<std::int32_t>());
        EXPECT_EQ(v, expected) << n;
        SortByRuns(v.begin(), v.end(), std::less<std::int32_t>());
        EXPECT_EQ(v, expected) << n;
    }
}

// k ranges of indexed names, the later ranges first, so that the list is k increasing runs,
// and a name of the first range repeated at the very end: only a complete sort puts the two
// copies side by side.
TEST(SortByRuns, NamesRepeatedAcrossManyRunsAreFound)
{
    for (const std::int32_t k : {1, 2, 15, 16, 17, 18, 33}) {
        std::vector<symbol> names;
        for (std::int32_t r = k; r-- > 0;) {
            const std::vector<symbol> range = SymbolRange("x", 10 * r, 10 * r + 9);
            names.insert(names.end(), range.begin(), range.end());
        }
        EXPECT_TRUE(AreDistinct(names)) << k;
        names.emplace_back("x", 10 * (k - 1) + 3);
        EXPECT_FALSE(AreDistinct(names)) << k;
        names.back() = symbol("x", 10 * (k - 1) + 3, 1);
        EXPECT_TRUE(AreDistinct(names)) << k;
        EXPECT_FALSE(AreArityConsistent(names)) << k;
    }
}

} // namespace
} // namespace Zarta
