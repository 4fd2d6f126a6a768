// Tests of MachineInteger, IsInRange, NumericCast, len and SmallPower.
#include "Zarta/MachineInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <random>
#include <vector>

namespace Zarta {
namespace {

// Together these bounds span the values a MachineInteger accepts: from minWord, -2147483648, up to
// maxUnsignedWord, 4294967295. Neither 32-bit type covers that span alone, so the expected values
// below are held in 64 bits.
constexpr std::int32_t minWord = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t maxWord = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t maxUnsignedWord = std::numeric_limits<std::uint32_t>::max();

TEST(MachineInteger, ReadsSignMagnitudeAndValue)
{
    struct Case
    {
        MachineInteger n;
        bool negative;
        std::uint32_t magnitude;
        std::int64_t value;
    };
    // The magnitude needs an unsigned word, because that of minWord is 2147483648, one more than
    // maxWord. The short, unsigned char and 64-bit rows check that the source type does not affect
    // what is read back.
    const Case cases[] = {
        {0, false, 0u, 0},
        {-1, true, 1u, -1},
        {minWord, true, 2147483648u, -2147483648LL},
        {maxWord, false, 2147483647u, 2147483647},
        {maxUnsignedWord, false, 4294967295u, 4294967295LL},
        {static_cast<short>(-7), true, 7u, -7},
        {static_cast<unsigned char>(200), false, 200u, 200},
        {std::int64_t{-2147483648LL}, true, 2147483648u, -2147483648LL},
        {std::uint64_t{4294967295ULL}, false, 4294967295u, 4294967295LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IsNegative(c.n), c.negative);
        EXPECT_EQ(uabs(c.n), c.magnitude);
        EXPECT_EQ(AsWideInteger(c.n), c.value);
        // Comparing with maxWord alone is enough, since no accepted value lies below minWord.
        EXPECT_EQ(IsSignedWord(c.n), c.value <= maxWord);
        // Each signed or unsigned reading is tried only where the value fits it: 200 takes both
        // branches, minWord only this one, and 4294967295 only the next.
        if (IsSignedWord(c.n)) {
            EXPECT_EQ(AsSignedWord(c.n), c.value);
        }
        if (!IsNegative(c.n)) {
            EXPECT_EQ(AsUnsignedWord(c.n), c.value);
        }
    }
}

TEST(MachineInteger, WideValueOutsideTheWordRangeIsAnError)
{
    // The first two values lie just outside either end of the range; the third is the one whose
    // negation overflows even 64 bits.
    for (const std::int64_t wide : {std::int64_t{-2147483649LL}, std::int64_t{4294967296LL},
                                    std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(wide);
        try {
            const MachineInteger n(wide);
            ADD_FAILURE() << "no error for " << AsWideInteger(n);
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myCode(), ERR::ArgTooBig);
            EXPECT_EQ(err.myWhere(), "MachineInteger(n):  value outside -2147483648..4294967295");
        }
    }
    // The largest unsigned 64-bit value needs its own case: converted to a signed 64-bit integer
    // it would become -1, which is in range and would be accepted.
    EXPECT_THROW(
        {
            const MachineInteger n(std::numeric_limits<std::uint64_t>::max());
            static_cast<void>(n);
        },
        ErrorInfo);
}

TEST(MachineInteger, IsInRangeComparesMathematicalValues)
{
    struct Case
    {
        MachineInteger lwb, val, upb;
        bool expected;
    };
    // Several rows would come out wrong if the words were compared with a single signedness. In
    // the first, 4294967295 read as signed is -1, which lies between minWord and maxWord; in {0,
    // -1, maxUnsignedWord}, -1 read as unsigned would equal the upper bound. The last row has its
    // bounds reversed, so the range is empty.
    const Case cases[] = {
        {minWord, maxUnsignedWord, maxWord, false},
        {minWord, -1, maxWord, true},
        {minWord, minWord, maxWord, true},
        {minWord, maxWord, maxWord, true},
        {0, -1, maxUnsignedWord, false},
        {0, maxUnsignedWord, maxUnsignedWord, true},
        {-5, -6, -1, false},
        {-5, -1, -1, true},
        {-5, 0, -1, false},
        {3, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << AsWideInteger(c.lwb) << " <= " << AsWideInteger(c.val)
                                        << " <= " << AsWideInteger(c.upb));
        EXPECT_EQ(IsInRange(c.lwb, c.val, c.upb), c.expected);
    }
}

TEST(MachineInteger, IsInRangeAgreesWithWideComparison)
{
    const std::uint32_t seed = 20261221;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Every drawn value is acceptable to MachineInteger and exact in 64 bits, so the plain
    // comparison below can serve as the reference. The bounds are not sorted, so empty ranges
    // occur too.
    std::uniform_int_distribution<std::int64_t> pick(-2147483648LL, 4294967295LL);
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t a = pick(gen), b = pick(gen), c = pick(gen);
        const auto asMachine = [](std::int64_t v) { return MachineInteger(v); };
        EXPECT_EQ(IsInRange(asMachine(a), asMachine(b), asMachine(c)), a <= b && b <= c)
            << a << " " << b << " " << c;
    }
}

// Takes the cast as a function so that it runs inside the try block; lambdas without captures
// convert to this pointer type.
void ExpectBadNumericCast(void (*cast)())
{
    try {
        cast();
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::BadConvert);
        EXPECT_EQ(err.myWhere(), "NumericCast");
    }
}

TEST(MachineInteger, NumericCastAcceptsBothEdgesOfTheWordRange)
{
    EXPECT_EQ(NumericCast<std::int32_t>(MachineInteger(minWord)), minWord);
    EXPECT_EQ(NumericCast<std::int32_t>(MachineInteger(maxWord)), maxWord);
    EXPECT_EQ(NumericCast<std::int32_t>(std::size_t{2147483647u}), maxWord);
    EXPECT_EQ(NumericCast<std::int32_t>(std::int64_t{-2147483648LL}), minWord);
    EXPECT_EQ(NumericCast<std::uint32_t>(MachineInteger(maxUnsignedWord)), maxUnsignedWord);
    EXPECT_EQ(NumericCast<std::int64_t>(MachineInteger(maxUnsignedWord)), 4294967295LL);
    EXPECT_EQ(NumericCast<unsigned char>(255), 255);
}

TEST(MachineInteger, NumericCastRefusesValuesOutsideTheTarget)
{
    // Each value here would wrap to a plausible one if merely truncated: 2147483648 to minWord, -1
    // to the largest unsigned value, 256 to 0 and -129 to 127.
    ExpectBadNumericCast([] { NumericCast<std::int32_t>(std::size_t{2147483648u}); });
    ExpectBadNumericCast([] { NumericCast<std::int32_t>(MachineInteger(2147483648u)); });
    ExpectBadNumericCast([] { NumericCast<std::int32_t>(std::int64_t{-2147483649LL}); });
    ExpectBadNumericCast([] { NumericCast<std::uint32_t>(MachineInteger(-1)); });
    ExpectBadNumericCast([] { NumericCast<std::uint64_t>(-1); });
    ExpectBadNumericCast([] { NumericCast<unsigned char>(256); });
    ExpectBadNumericCast([] { NumericCast<signed char>(-129); });
}

TEST(MachineInteger, LenCountsElements)
{
    EXPECT_EQ(len(std::vector<int>{}), 0);
    EXPECT_EQ(len(std::vector<int>{1, 2, 3}), 3);
    // A list has no random access, so len must not depend on it.
    EXPECT_EQ(len(std::list<double>{1.0, 2.0}), 2);
}

TEST(MachineInteger, SmallPowerKnownAnswers)
{
    struct Case
    {
        MachineInteger base, exp;
        std::int32_t expected;
    };
    // The exponent 4294967295 must be read as unsigned and odd, giving -1 for base -1; one
    // multiplication per unit of exponent would take over four billion steps. (-2)^31 is exactly
    // minWord, although 2^31 would not fit. 46340 is the largest base whose square fits, as 46341
    // squared is 2147488281.
    const Case cases[] = {
        {-2, 3, -8},
        {-2, 4, 16},
        {0, 5, 0},
        {7, 0, 1},
        {-7, 0, 1},
        {1, maxUnsignedWord, 1},
        {-1, maxUnsignedWord, -1},
        {2, 30, 1073741824},
        {-2, 31, minWord},
        {3, 19, 1162261467},
        {46340, 2, 2147395600},
        {maxWord, 1, maxWord},
        {minWord, 1, minWord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << AsWideInteger(c.base) << "^" << AsWideInteger(c.exp));
        EXPECT_EQ(SmallPower(c.base, c.exp), c.expected);
    }
}

TEST(MachineInteger, SmallPowerErrorsInOrder)
{
    struct Case
    {
        MachineInteger base, exp;
        ERR::ID code;
        const char* where;
    };
    // Rows with two faults fix the order of the checks. A negative exponent is reported first,
    // even for base 0 or a base that is too big. An oversized base is then refused even with
    // exponent 0, where the power would be 1.
    const Case cases[] = {
        {2, -1, ERR::NegExp, "SmallPower"},
        {0, -1, ERR::NegExp, "SmallPower"},
        {2147483648u, -1, ERR::NegExp, "SmallPower"},
        {0, 0, ERR::BadPwrZero, "SmallPower"},
        {2147483648u, 2, ERR::BadArg, "SmallPower: base is too big to fit into a long"},
        {2147483648u, 0, ERR::BadArg, "SmallPower: base is too big to fit into a long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << AsWideInteger(c.base) << "^" << AsWideInteger(c.exp));
        try {
            SmallPower(c.base, c.exp);
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myCode(), c.code);
            EXPECT_EQ(err.myWhere(), c.where);
        }
    }
}

TEST(MachineInteger, SmallPowerMatchesRepeatedMultiplication)
{
    const std::uint32_t seed = 31337;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickBase(-40, 40);
    std::uniform_int_distribution<std::int32_t> pickExp(0, 30);
    for (int i = 0; i < 500; ++i) {
        const std::int32_t base = pickBase(gen);
        const std::int32_t exp = pickExp(gen);
        // 0^0 raises an error, which the test above covers.
        if (base == 0 && exp == 0)
            continue;
        std::int64_t expected = 1;
        bool fits = true;
        // Stopping at the first product outside the word range keeps expected within 64 bits, as
        // it never exceeds 40 times 2^31 in magnitude. Later products could not come back into
        // range, because the base is then at least 2 in magnitude. For 40^6 the fifth product,
        // 102400000, fits and the sixth, 4096000000, does not, so that pair is not compared.
        for (std::int32_t k = 0; k < exp && fits; ++k) {
            expected *= base;
            fits = expected >= minWord && expected <= maxWord;
        }
        if (fits) {
            EXPECT_EQ(SmallPower(base, exp), expected) << base << "^" << exp;
        }
    }
}

} // namespace
} // namespace Zarta
