// Tests of RandomSource: repeatable sequences, copies and reseeding, bounds of RandomZZ and
// RandomLong, their errors, and the printed form.
#include "Zarta/RandomSource.h"

#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

static_assert(std::is_copy_constructible_v<RandomSource> && std::is_copy_assignable_v<RandomSource>,
              "a source is a copyable value");

// Every seed is fixed so that each run draws the same values.
const std::int32_t seeds[] = {0, 1, -2, 12345, -2147483647 - 1, 2147483647};

// The text of n draws alternating between RandomZZ over a wide interval and RandomLong over a
// small one, so that a comparison covers both functions and their interleaving.
std::string Draws(RandomSource& src, int n)
{
    // The ends are far beyond 64 bits, so nearly every draw of RandomZZ here is a number of
    // several words.
    const ZZ lwb = -power(ZZ(10), 40);
    const ZZ upb = power(ZZ(10), 50);
    std::string result;
    for (int i = 0; i < n; ++i)
        result += Text(RandomZZ(src, lwb, upb)) + " " + Text(RandomLong(src, -1000, 1000)) + " ";
    return result;
}

TEST(RandomSource, SameSeedGivesSameSequence)
{
    for (const std::int32_t seed : seeds) {
        SCOPED_TRACE(seed);
        RandomSource a(seed);
        RandomSource b(seed);
        // A seed given as a ZZ must start the same sequence as the equal machine integer, also for
        // the negative seeds.
        RandomSource c{ZZ(seed)};
        const std::string expected = Draws(a, 50);
        EXPECT_EQ(Draws(b, 50), expected);
        EXPECT_EQ(Draws(c, 50), expected);
    }
}

TEST(RandomSource, DifferentSeedsGiveDifferentSequences)
{
    std::set<std::string> sequences;
    for (const std::int32_t seed : seeds) {
        RandomSource src(seed);
        sequences.insert(Draws(src, 10));
    }
    // This seed does not fit a machine word, and its low 32 bits are those of seed 1. A source
    // that kept only those bits would repeat the sequence of seed 1, and the set would hold 6
    // texts, not 7.
    RandomSource big(power(ZZ(2), 200) + 1);
    sequences.insert(Draws(big, 10));
    EXPECT_EQ(sequences.size(), std::size(seeds) + 1);
}

TEST(RandomSource, CopyContinuesTheSequenceIndependently)
{
    RandomSource src(2024);
    // The source is moved off its start first, so a copy that took over the seed but not the
    // position would restart the sequence and fail the comparison.
    Draws(src, 7);
    RandomSource copy(src);
    const std::string expected = Draws(src, 20);
    EXPECT_EQ(Draws(copy, 20), expected);

    // The target has its own seed and position, and the assignment must replace both: the text
    // shows the seed, the draws show the position.
    RandomSource assigned(99);
    Draws(assigned, 3);
    assigned = src;
    EXPECT_EQ(Text(assigned), "RandomSource(seed=2024, state=unprintable)");
    const std::string next = Draws(src, 20);
    EXPECT_EQ(Draws(assigned, 20), next);

    // Drawing from one no longer moves the other.
    Draws(assigned, 5);
    RandomSource witness(src);
    EXPECT_EQ(Draws(src, 5), Draws(witness, 5));
}

TEST(RandomSource, SelfAssignmentLeavesTheSourceUnchanged)
{
    RandomSource src(31);
    Draws(src, 4);
    // The witness keeps the position reached after four rounds, from which src must go on after
    // the assignment.
    RandomSource witness(src);
    // The reference makes this a self-assignment without the form src = src, which some compilers
    // warn about.
    RandomSource& alias = src;
    src = alias;
    EXPECT_EQ(Text(src), "RandomSource(seed=31, state=unprintable)");
    EXPECT_EQ(Draws(src, 10), Draws(witness, 10));
}

TEST(RandomSource, ReseedRestartsTheSequence)
{
    RandomSource src(7);
    const std::string first = Draws(src, 20);
    // The source stands 20 rounds into its sequence here, so reseeding must drop the position even
    // though the seed stays the same.
    src.myReseed(7);
    EXPECT_EQ(Draws(src, 20), first);
    src.myReseed(ZZ(7));
    EXPECT_EQ(Draws(src, 20), first);

    RandomSource fresh(-5);
    src.myReseed(-5);
    EXPECT_EQ(Text(src), "RandomSource(seed=-5, state=unprintable)");
    EXPECT_EQ(Draws(src, 20), Draws(fresh, 20));
}

TEST(RandomSource, PrintsTheSeedNotThePosition)
{
    RandomSource src(0);
    EXPECT_EQ(Text(src), "RandomSource(seed=0, state=unprintable)");
    Draws(src, 3);
    EXPECT_EQ(Text(src), "RandomSource(seed=0, state=unprintable)");
    src.myReseed(Z("-123456789012345678901234567890"));
    EXPECT_EQ(Text(src), "RandomSource(seed=-123456789012345678901234567890, state=unprintable)");
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    EXPECT_EQ(Text(RandomSource(-2147483647 - 1)),
              "RandomSource(seed=-2147483648, state=unprintable)");
    // An unsigned seed keeps its value; read as a signed word, this one would print as -1.
    EXPECT_EQ(Text(RandomSource(4294967295u)), "RandomSource(seed=4294967295, state=unprintable)");
}

TEST(RandomSource, RandomZZStaysInItsInterval)
{
    RandomSource src(11);
    struct Case
    {
        ZZ lwb;
        ZZ upb;
    };
    // The cases cover narrow intervals around zero, narrow ones whose ends exceed 64 bits (the
    // third holds 11 values, the last 10), and one of about 2^101 values.
    const Case cases[] = {
        {ZZ(0), ZZ(1)},
        {ZZ(-3), ZZ(3)},
        {Z("-100000000000000000000"), Z("-99999999999999999990")},
        {-power(ZZ(2), 100), power(ZZ(2), 100)},
        {Z("123456789012345678901234567890"), Z("123456789012345678901234567899")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.lwb) + " to " + Text(c.upb));
        for (int i = 0; i < 200; ++i) {
            const ZZ x = RandomZZ(src, c.lwb, c.upb);
            EXPECT_LE(c.lwb, x);
            EXPECT_LE(x, c.upb);
        }
    }
    // With equal bounds the only possible result is the bound itself, for small numbers and for
    // large negative ones.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(RandomZZ(src, 5, 5), 5);
        EXPECT_EQ(RandomZZ(src, Z("-99999999999999999999"), Z("-99999999999999999999")),
                  Z("-99999999999999999999"));
    }
}

TEST(RandomSource, RandomZZMixedBoundOverloadsAgree)
{
    const ZZ lwb(-50);
    // Taken as a signed word this bound would be -1, which still forms a valid interval with -50.
    // No error would show the mistake, only different values.
    const ZZ upb(4294967295u);
    RandomSource a(3);
    RandomSource b(3);
    RandomSource c(3);
    RandomSource d(3);
    // Each overload has its own source with the same seed, as a draw moves the source on.
    // Comparing in every round also shows an overload that uses up its source at a different rate.
    for (int i = 0; i < 50; ++i) {
        const ZZ expected = RandomZZ(a, lwb, upb);
        EXPECT_EQ(RandomZZ(b, -50, upb), expected);
        EXPECT_EQ(RandomZZ(c, lwb, 4294967295u), expected);
        EXPECT_EQ(RandomZZ(d, -50, 4294967295u), expected);
    }
}

TEST(RandomSource, RandomZZHitsEveryValueOfASmallInterval)
{
    RandomSource src(5);
    std::vector<int> counts(10, 0);
    const int draws = 10000;
    for (int i = 0; i < draws; ++i) {
        std::int32_t value = 0;
        ASSERT_TRUE(IsConvertible(value, RandomZZ(src, -5, 4)));
        // Adding 5 maps -5..4 to the positions 0..9. A value outside the interval makes at() throw
        // instead of changing memory beyond the counters.
        ++counts.at(static_cast<std::size_t>(value + 5));
    }
    // Each value is expected 1000 times; the bounds are more than ten standard deviations wide.
    for (std::size_t v = 0; v < counts.size(); ++v) {
        // The standard deviation of a count is sqrt(10000 * 0.1 * 0.9) = 30, so both limits lie
        // 300 / 30 = 10 deviations from the mean.
        EXPECT_GT(counts[v], 700) << v;
        EXPECT_LT(counts[v], 1300) << v;
    }
}

TEST(RandomSource, RandomLongStaysInItsInterval)
{
    RandomSource src(17);
    const std::int32_t lowest = -2147483647 - 1;
    const std::int32_t highest = 2147483647;
    struct Case
    {
        std::int32_t lwb;
        std::int32_t upb;
    };
    // Several intervals are too wide for signed 32-bit arithmetic: for {-1, highest} the
    // difference of the bounds is 2147483648, one more than the largest signed value. Others touch
    // an end of the range, where stepping past a bound would overflow.
    const Case cases[] = {
        {0, 1},      {-3, 3},       {lowest, lowest + 2},  {highest - 2, highest},
        {lowest, 0}, {-1, highest}, {lowest + 1, highest}, {lowest, highest - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lwb) + " to " + std::to_string(c.upb));
        for (int i = 0; i < 500; ++i) {
            const std::int32_t x = RandomLong(src, c.lwb, c.upb);
            EXPECT_LE(c.lwb, x);
            EXPECT_LE(x, c.upb);
        }
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(RandomLong(src, -3, -3), -3);
        EXPECT_EQ(RandomLong(src, lowest, lowest), lowest);
        EXPECT_EQ(RandomLong(src, highest, highest), highest);
    }
}

TEST(RandomSource, RandomLongHitsEveryValueOfASmallInterval)
{
    RandomSource src(8);
    std::vector<int> counts(7, 0);
    const int draws = 7000;
    for (int i = 0; i < draws; ++i)
        ++counts.at(static_cast<std::size_t>(RandomLong(src, -3, 3) + 3));
    // Each value is expected 1000 times; the bounds are more than ten standard deviations wide.
    for (std::size_t v = 0; v < counts.size(); ++v) {
        // The standard deviation of a count is sqrt(7000 * 1/7 * 6/7), about 29.3, so a distance
        // of 300 is about 10.2 deviations.
        EXPECT_GT(counts[v], 700) << v;
        EXPECT_LT(counts[v], 1300) << v;
    }
}

TEST(RandomSource, RandomLongDrawsFromTheWholeSignedRange)
{
    RandomSource src(23);
    const std::int32_t lowest = -2147483647 - 1;
    const std::int32_t highest = 2147483647;
    int negatives = 0;
    int belowMinusBillion = 0;
    int aboveBillion = 0;
    const int draws = 4000;
    // Every 32-bit result lies within these bounds, so checking them would prove nothing; the
    // counts show how the values spread instead. The interval has 2^32 values, a number that wraps
    // to 0 in an unsigned 32-bit word.
    for (int i = 0; i < draws; ++i) {
        const std::int32_t x = RandomLong(src, lowest, highest);
        negatives += x < 0;
        belowMinusBillion += x < -1000000000;
        aboveBillion += x > 1000000000;
    }
    // Expected about 2000, 1068 and 1068 (out of 4000); each bound leaves ten standard deviations.
    EXPECT_GT(negatives, 1700);
    EXPECT_LT(negatives, 2300);
    EXPECT_GT(belowMinusBillion, 800);
    EXPECT_GT(aboveBillion, 800);
}

TEST(RandomSource, RefusedDrawsRaiseBadArgAndDrawNothing)
{
    RandomSource src(41);
    // The witness has the same seed and takes no part in the refused calls. If one of them used up
    // random numbers before raising its error, the final comparison would differ.
    RandomSource witness(41);
    const std::string fit = "RandomLong: lwb & upb must each fit into a long";
    const std::string order = "RandomLong: must have lwb <= upb";
    const std::string zzOrder = "RandomZZ: must have lwb <= upb";
    ExpectError([&] { RandomZZ(src, 6, 5); }, ERR::BadArg, zzOrder);
    ExpectError([&] { RandomZZ(src, Z("100000000000000000001"), Z("100000000000000000000")); },
                ERR::BadArg, zzOrder);
    ExpectError([&] { RandomZZ(src, ZZ(0), -1); }, ERR::BadArg, zzOrder);
    ExpectError([&] { RandomZZ(src, 0, ZZ(-1)); }, ERR::BadArg, zzOrder);
    ExpectError([&] { RandomLong(src, 0, 3000000000u); }, ERR::BadArg, fit);
    ExpectError([&] { RandomLong(src, 3000000000u, 0); }, ERR::BadArg, fit);
    // Equal bounds satisfy lwb <= upb, so this call can only be refused because 2147483648 is one
    // above the largest signed 32-bit value.
    ExpectError([&] { RandomLong(src, 2147483648u, 2147483648u); }, ERR::BadArg, fit);
    ExpectError([&] { RandomLong(src, 0, 2147483648u); }, ERR::BadArg, fit);
    // The fit checks come before the order check.
    ExpectError([&] { RandomLong(src, 2147483648u, -1); }, ERR::BadArg, fit);
    ExpectError([&] { RandomLong(src, 1, 0); }, ERR::BadArg, order);
    // The difference upb - lwb is -4294967295, which wraps to 1 in 32 bits, so an order check by
    // subtraction would accept these bounds.
    ExpectError([&] { RandomLong(src, 2147483647, -2147483647 - 1); }, ERR::BadArg, order);
    EXPECT_EQ(Draws(src, 10), Draws(witness, 10));
}

} // namespace
} // namespace Zarta
