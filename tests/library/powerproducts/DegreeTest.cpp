// Tests of degree: construction, component access, arithmetic, comparison, maximum and output.
#include "Zarta/degree.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The degree with the given components, set through SetComponent.
degree Deg(const std::vector<ZZ>& coords)
{
    // The dimension comes from the length of coords, so an empty list gives a degree with no
    // components and the loop below does not run.
    degree d(len(coords));
    for (std::int32_t i = 0; i < len(coords); ++i)
        SetComponent(d, i, coords[i]);
    return d;
}

// Dimension 0 is valid and simply has no components to check. The rejected arguments lie just
// outside the range on either side: -1, and 2147483648, which is one more than the largest
// std::int32_t.
TEST(Degree, ConstructsZeroComponents)
{
    for (std::int32_t dim : {0, 1, 3, 50}) {
        SCOPED_TRACE(dim);
        const degree d(dim);
        EXPECT_EQ(GradingDim(d), dim);
        for (std::int32_t i = 0; i < dim; ++i)
            EXPECT_TRUE(IsZero(d[i]));
    }
    ExpectError([] { degree d(-1); }, ERR::BadArg, "degree(dim)");
    ExpectError([] { degree d(std::uint32_t{2147483648u}); }, ERR::BadArg, "degree(dim)");
}

TEST(Degree, SetComponentWritesOneComponent)
{
    degree d(3);
    SetComponent(d, 1, Z("-123456789012345678901234567890"));
    SetComponent(d, 2, 7);
    // 4294967295 does not fit in a signed 32-bit integer. The check below would see -1 if the
    // unsigned argument were narrowed on its way into the component.
    SetComponent(d, 0, 4294967295u);
    EXPECT_EQ(d[0], Z("4294967295"));
    EXPECT_EQ(d[1], Z("-123456789012345678901234567890"));
    EXPECT_EQ(d[2], 7);
    SetComponent(d, 1, d[2]); // the new value aliases a component of d itself
    EXPECT_EQ(Text(d), "(4294967295, 7, 7)");
}

TEST(Degree, RejectsIndicesOutOfRange)
{
    degree d(2);
    SetComponent(d, 0, 5);
    SetComponent(d, 1, 6);
    // With two components the valid indices are 0 and 1. The list takes the nearest invalid value
    // on each side and then two extremes; 4294967295 would turn into -1 if the index were cut to
    // 32 bits, so the range check has to see the full value.
    for (std::int64_t index : {std::int64_t{-1}, std::int64_t{2}, std::int64_t{-2147483648LL},
                               std::int64_t{4294967295LL}}) {
        SCOPED_TRACE(index);
        ExpectError([&] { (void)d[index]; }, ERR::BadDegIndex, "degree::operator[]");
        ExpectError([&] { SetComponent(d, index, ZZ(1)); }, ERR::BadDegIndex,
                    "SetComponent(degree, index, N)");
        ExpectError([&] { SetComponent(d, index, 1); }, ERR::BadDegIndex,
                    "SetComponent(degree, index, n)");
    }
    EXPECT_EQ(Text(d), "(5, 6)") << "failed writes change nothing";
    // In a degree of dimension 0 even index 0 is out of range.
    const degree empty(0);
    ExpectError([&] { (void)empty[0]; }, ERR::BadDegIndex, "degree::operator[]");
}

TEST(Degree, PrintsComponentsInParentheses)
{
    struct Case
    {
        std::vector<ZZ> coords;
        const char* text;
    };
    // The expected text separates components with a comma and a space, and an empty degree still
    // prints its parentheses.
    const Case cases[] = {
        {{}, "()"},
        {{ZZ(0)}, "(0)"},
        {{ZZ(3), ZZ(-1)}, "(3, -1)"},
        {{Z("100000000000000000000"), ZZ(0), ZZ(-2)}, "(100000000000000000000, 0, -2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(Deg(c.coords)), c.text);
    }
    std::ostringstream hex;
    hex << std::hex << Deg({ZZ(255), ZZ(16)});
    EXPECT_EQ(hex.str(), "(ff, 10)") << "components follow the stream's base flags";
}

TEST(Degree, AddsAndSubtractsComponentWise)
{
    // The last components are chosen to carry: 99999999999999999999 is already beyond 64 bits, and
    // adding 1 gives a number with one more digit. The first two mix signs, for example 3 + (-5) =
    // -2 and -1 - 4 = -5.
    const degree d1 = Deg({ZZ(3), ZZ(-1), Z("99999999999999999999")});
    const degree d2 = Deg({ZZ(-5), ZZ(4), ZZ(1)});
    EXPECT_EQ(Text(d1 + d2), "(-2, 3, 100000000000000000000)");
    EXPECT_EQ(Text(d1 - d2), "(8, -5, 99999999999999999998)");
    EXPECT_EQ(Text(d2 - d1), "(-8, 5, -99999999999999999998)");

    degree acc = d1;
    // Comparing addresses shows that the compound operators return the left operand itself and not
    // a copy. Adding d2 and then subtracting it must bring acc back to d1.
    EXPECT_EQ(&(acc += d2), &acc);
    EXPECT_EQ(cmp(acc, d1 + d2), 0);
    EXPECT_EQ(&(acc -= d2), &acc);
    EXPECT_EQ(cmp(acc, d1), 0);

    const degree none(0);
    EXPECT_EQ(GradingDim(none + none), 0);
    EXPECT_EQ(GradingDim(none - none), 0);
}

TEST(Degree, ArithmeticAcceptsAliasedOperands)
{
    degree d = Deg({ZZ(3), ZZ(-1)});
    const degree& alias = d;
    // Both operands are the same object here, so each component is read and written through one
    // place. (3, -1) doubles to (6, -2), and the later self-subtraction must leave zeros.
    d += alias;
    EXPECT_EQ(Text(d), "(6, -2)");
    EXPECT_EQ(Text(d + alias), "(12, -4)");
    EXPECT_EQ(Text(d - alias), "(0, 0)");
    d -= alias;
    EXPECT_EQ(Text(d), "(0, 0)");
}

TEST(Degree, RandomSumsAndDifferencesAreInverse)
{
    // The seed is fixed and appears in the failure trace. The engine's sequence is set by the C++
    // standard but the distributions are not, so another standard library may draw different
    // values.
    const std::uint32_t seed = 4346;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Dimension 0 can be drawn too; the component loops are then skipped and the comparisons run
    // on empty degrees.
    std::uniform_int_distribution<std::int32_t> pickDim(0, 6);
    std::uniform_int_distribution<std::int32_t> pickValue(-1000000, 1000000);
    for (int round = 0; round < 200; ++round) {
        const std::int32_t dim = pickDim(gen);
        degree d1(dim);
        degree d2(dim);
        for (std::int32_t i = 0; i < dim; ++i) {
            // Cubes push the values past one machine word.
            const ZZ a(pickValue(gen));
            const ZZ b(pickValue(gen));
            SetComponent(d1, i, a * a * a);
            SetComponent(d2, i, b);
        }
        // The sum is checked in three ways: subtracting d2 must give back d1, += must agree with
        // +, and each component must equal the sum of the two ZZ values.
        const degree sum = d1 + d2;
        EXPECT_EQ(cmp(sum - d2, d1), 0) << d1 << " " << d2;
        degree acc = d1;
        acc += d2;
        EXPECT_EQ(cmp(acc, sum), 0);
        for (std::int32_t i = 0; i < dim; ++i)
            EXPECT_EQ(sum[i], d1[i] + d2[i]);
    }
}

TEST(Degree, ComparesLexicographically)
{
    struct Case
    {
        std::vector<ZZ> d1;
        std::vector<ZZ> d2;
        int expected;
    };
    // The first differing component decides, whatever follows it: (1, 5) is below (2, 0) because 1
    // < 2. In the row with 100000000000000000000 the first components differ by one, so the 0 and
    // -9 behind them play no part.
    const Case cases[] = {
        {{}, {}, 0},
        {{ZZ(1), ZZ(5)}, {ZZ(2), ZZ(0)}, -1},
        {{ZZ(2), ZZ(0)}, {ZZ(1), ZZ(5)}, 1},
        {{ZZ(2), ZZ(5)}, {ZZ(2), ZZ(5)}, 0},
        {{ZZ(2), ZZ(4)}, {ZZ(2), ZZ(5)}, -1},
        {{ZZ(-3)}, {ZZ(-4)}, 1},
        {{Z("100000000000000000000"), ZZ(0)}, {Z("100000000000000000001"), ZZ(-9)}, -1},
        {{ZZ(0), Z("-100000000000000000000")}, {ZZ(0), ZZ(0)}, -1},
    };
    for (const Case& c : cases) {
        const degree d1 = Deg(c.d1);
        const degree d2 = Deg(c.d2);
        SCOPED_TRACE(Text(d1) + " vs " + Text(d2));
        EXPECT_EQ(cmp(d1, d2), c.expected);
        // Swapping the operands must flip the sign. Since the values are compared exactly, cmp has
        // to return -1, 0 or 1 and not just some number with the right sign.
        EXPECT_EQ(cmp(d2, d1), -c.expected);
        EXPECT_EQ(cmp(d1, d1), 0);
    }
}

TEST(Degree, TopTakesComponentWiseMaximum)
{
    struct Case
    {
        std::vector<ZZ> d1;
        std::vector<ZZ> d2;
        const char* top;
    };
    // The maximum may take components from both operands, so the result can equal neither: (-1,
    // -7) and (-2, -3) give (-1, -3).
    const Case cases[] = {
        {{}, {}, "()"},
        {{ZZ(1), ZZ(5)}, {ZZ(2), ZZ(0)}, "(2, 5)"},
        {{ZZ(-1), ZZ(-7)}, {ZZ(-2), ZZ(-3)}, "(-1, -3)"},
        {{Z("100000000000000000000")}, {ZZ(4)}, "(100000000000000000000)"},
    };
    for (const Case& c : cases) {
        const degree d1 = Deg(c.d1);
        const degree d2 = Deg(c.d2);
        SCOPED_TRACE(Text(d1) + " vs " + Text(d2));
        EXPECT_EQ(Text(top(d1, d2)), c.top);
        EXPECT_EQ(Text(top(d2, d1)), c.top);
        EXPECT_EQ(cmp(top(d1, d1), d1), 0);
    }
}

TEST(Degree, RejectsMixedGradingDimensions)
{
    degree d1 = Deg({ZZ(4)});
    degree d2 = Deg({ZZ(1), ZZ(2)});
    // The lambdas capture d1 and d2 by reference, so the operators act on the real objects. += and
    // -= run in both directions to cover a left operand that is shorter and one that is longer.
    // The last entry shows that an empty degree is not accepted as a prefix of a longer one.
    const std::vector<std::pair<std::function<void()>, const char*>> ops = {
        {[&] { d1 += d2; }, "degree += degree"},
        {[&] { d2 += d1; }, "degree += degree"},
        {[&] { d1 -= d2; }, "degree -= degree"},
        {[&] { d2 -= d1; }, "degree -= degree"},
        {[&] { (void)(d1 + d2); }, "degree + degree"},
        {[&] { (void)(d1 - d2); }, "degree - degree"},
        {[&] { (void)cmp(d1, d2); }, "cmp(degree, degree)"},
        {[&] { (void)top(d2, d1); }, "top"},
        {[&] { (void)cmp(degree(0), d1); }, "cmp(degree, degree)"},
    };
    for (const auto& [op, where] : ops) {
        SCOPED_TRACE(where);
        ExpectError(op, ERR::MixedDegrees, where);
    }
    // The rejected += and -= calls must leave both operands as they were, so the dimension check
    // has to come before any component is written.
    EXPECT_EQ(Text(d1), "(4)");
    EXPECT_EQ(Text(d2), "(1, 2)");
}

TEST(Degree, CopiesAreIndependent)
{
    const degree original = Deg({ZZ(1), ZZ(2)});
    degree copy = original;
    // Writing to the copy must not show in the original. Assigning the original back must then
    // replace the changed component.
    SetComponent(copy, 0, 9);
    EXPECT_EQ(Text(original), "(1, 2)");
    EXPECT_EQ(Text(copy), "(9, 2)");
    copy = original;
    EXPECT_EQ(cmp(copy, original), 0);
}

} // namespace
} // namespace Zarta
