// Tests of QQ: normalisation, arithmetic, comparison, rounding, powers, logarithms and output.
#include "Zarta/QQ.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// Checks exact rational arithmetic mainly by comparing results with values worked out another way:
// fixed tables for edge cases, and integer cross-multiplication or defining inequalities for
// random ones. Text inputs go through the short Q helper, random ones through RandomQQ, and
// results through IsCanonical, because a value can look right and still be stored unreduced. The
// random tests use fixed seeds and put the seed and operands in the failure trace, so a failing
// case can be reproduced. Error tests compare both the error code and the reported context string.
QQ Q(const char* text)
{
    return QQ(text);
}

// Whether q is in lowest terms with a positive denominator.
::testing::AssertionResult IsCanonical(const QQ& q)
{
    // gcd(0, d) is d, so zero passes only when it is stored as 0/1; 0/5 would give a common factor
    // of 5 and fail.
    ZZ common;
    mpz_gcd(mpzref(common), mpzref(num(q)), mpzref(den(q)));
    if (sign(den(q)) > 0 && IsOne(common))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << num(q) << " over " << den(q) << " is not canonical";
}

// A random rational with numerator and denominator of up to maxDigits decimal digits.
QQ RandomQQ(std::mt19937_64& gen, int maxDigits)
{
    std::uniform_int_distribution<int> pickLength(1, maxDigits);
    std::uniform_int_distribution<int> pickDigit(0, 9);
    const auto randomDigits = [&] {
        std::string digits;
        const int length = pickLength(gen);
        for (int i = 0; i < length; ++i)
            digits += static_cast<char>('0' + pickDigit(gen));
        return digits;
    };
    const ZZ numerator((gen() & 1u ? "-" : "") + randomDigits());
    // Adding 1 keeps the denominator from being zero, even when the digits are all zeros. With
    // maxDigits of 2 it therefore runs from 1 to 100. The numerator can still be zero, so callers
    // that divide or take logarithms must check for it.
    return QQ(numerator, ZZ(randomDigits()) + 1);
}

TEST(QQ, ConstructionNormalises)
{
    struct Case
    {
        const char* N1;
        const char* N2;
        const char* num;
        const char* den;
    };
    // The sign must end up on the numerator, common factors must go, and zero must become 0/1
    // whatever its denominator: 4/-6 gives -2/3 and 0/-5 gives 0/1.
    const Case cases[] = {
        {"4", "-6", "-2", "3"},
        {"-4", "-6", "2", "3"},
        {"-4", "6", "-2", "3"},
        {"0", "-5", "0", "1"},
        {"6", "3", "2", "1"},
        {"-7", "1", "-7", "1"},
        {"100000000000000000000", "-300000000000000000000", "-1", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N1 << " / " << c.N2);
        const QQ q(Z(c.N1), Z(c.N2));
        EXPECT_EQ(num(q), Z(c.num));
        EXPECT_EQ(den(q), Z(c.den));
    }
    // The flag promises that there is no common factor, but the sign is still normalised: 3/-4
    // becomes -3/4. Zero over -5 must likewise still come out as 0/1.
    const QQ reduced(ZZ(3), ZZ(-4), QQ::ReducedFlag::AlreadyReduced);
    EXPECT_EQ(num(reduced), -3);
    EXPECT_EQ(den(reduced), 4);
    EXPECT_TRUE(IsCanonical(QQ(ZZ(0), ZZ(-5), QQ::ReducedFlag::AlreadyReduced)));
    ExpectError([] { QQ q(ZZ(1), ZZ(0)); }, ERR::DivByZero, "QQ(N1,N2)");
    EXPECT_EQ(QQ(ZZ(1), ZZ(2)), QQ(ZZ(2), ZZ(4)));
}

TEST(QQ, ConstructsFromMachineIntegersZZAndText)
{
    EXPECT_TRUE(IsZero(QQ()));
    EXPECT_EQ(Text(QQ(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(Text(QQ(4294967295u)), "4294967295");
    EXPECT_EQ(Text(QQ(Z("-123456789012345678901"))), "-123456789012345678901");
    EXPECT_EQ(Text(Q("6/-4")), "-3/2");
    // The cast selects the text constructor, for which a null pointer means zero.
    EXPECT_TRUE(IsZero(QQ(static_cast<const char*>(nullptr))));
    ExpectError([] { QQ q("1/2x"); }, ERR::BadConvert, "convert(ToType&, const FromType&)");
    QQ q(ZZ(7), ZZ(3));
    // Assigning through a reference makes source and target the same object, so the value must
    // survive being copied onto itself.
    const QQ& alias = q;
    q = alias;
    EXPECT_EQ(Text(q), "7/3") << "self-assignment";
    q = -5;
    EXPECT_EQ(Text(q), "-5");
    QQ moved(std::move(q));
    EXPECT_EQ(moved, -5);
}

TEST(QQ, Predicates)
{
    struct Case
    {
        const char* q;
        bool zero, one, minusOne, integral;
        int sign;
    };
    // The predicates must judge the reduced value: 3/3 counts as one and 4/2 as integral, although
    // neither is written that way.
    const Case cases[] = {
        {"0", true, false, false, true, 0},    {"1", false, true, false, true, 1},
        {"-1", false, false, true, true, -1},  {"-1/2", false, false, false, false, -1},
        {"4/2", false, false, false, true, 1}, {"3/3", false, true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        const QQ q(c.q);
        EXPECT_EQ(IsZero(q), c.zero);
        EXPECT_EQ(IsOne(q), c.one);
        EXPECT_EQ(IsMinusOne(q), c.minusOne);
        EXPECT_EQ(IsIntegral(q), c.integral);
        EXPECT_EQ(sign(q), c.sign);
    }
}

TEST(QQ, ArithmeticMatchesCrossMultiplication)
{
    const std::uint64_t seed = 8675309;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 300; ++i) {
        const QQ a = RandomQQ(gen, 25);
        const QQ b = RandomQQ(gen, 25);
        SCOPED_TRACE(testing::Message() << a << " and " << b);
        // Copies of the parts let the expected values be built from ZZ arithmetic and the
        // normalising constructor alone, without the rational operators under test.
        const ZZ na = num(a), da = den(a), nb = num(b), db = den(b);
        const QQ sum = a + b, difference = a - b, product = a * b;
        EXPECT_EQ(sum, QQ(na * db + nb * da, da * db));
        EXPECT_EQ(difference, QQ(na * db - nb * da, da * db));
        EXPECT_EQ(product, QQ(na * nb, da * db));
        EXPECT_TRUE(IsCanonical(sum));
        EXPECT_TRUE(IsCanonical(difference));
        EXPECT_TRUE(IsCanonical(product));
        if (!IsZero(b)) {
            const QQ quotient = a / b;
            EXPECT_EQ(quotient, QQ(na * db, da * nb));
            EXPECT_TRUE(IsCanonical(quotient));
            // Exact arithmetic lets division be undone without a tolerance.
            EXPECT_EQ(quotient * b, a);
        }
        EXPECT_EQ(-a + a, QQ(0));
        EXPECT_EQ(abs(a), sign(a) < 0 ? -a : a);
        // Mixed operands agree with the all-rational forms.
        EXPECT_EQ(a + nb, a + QQ(nb));
        EXPECT_EQ(a - nb, a - QQ(nb));
        EXPECT_EQ(a * nb, a * QQ(nb));
        EXPECT_TRUE(IsCanonical(a + nb));
        EXPECT_TRUE(IsCanonical(a * nb));
        // Comparison agrees with the sign of the cross-multiplied difference.
        EXPECT_EQ(cmp(a, b) < 0, na * db < nb * da);
        EXPECT_EQ(a < b, na * db < nb * da);
        EXPECT_EQ(a >= b, !(a < b));
        EXPECT_EQ(a <= b, !(a > b));
        EXPECT_EQ(cmp(a, nb) < 0, na < nb * da);
        EXPECT_EQ(a > nb, na > nb * da);
        // A rational can equal an integer only if its denominator is 1, so the numerators alone do
        // not decide it.
        EXPECT_EQ(a == nb, IsIntegral(a) && na == nb);
    }
}

TEST(QQ, InPlaceOperationsAcceptAliasedOperands)
{
    QQ q = Q("-2/3");
    // The same object is both operands and the destination, so no part of it may be overwritten
    // while it is still needed. The steps go -2/3, 4/9, 16/81 and then 1.
    q = q * q;
    EXPECT_EQ(Text(q), "4/9");
    q *= q;
    EXPECT_EQ(Text(q), "16/81");
    const QQ& sameQ = q;
    q /= sameQ;
    EXPECT_TRUE(IsOne(q));
    q = Q("5/7");
    q += ZZ(2);
    EXPECT_EQ(Text(q), "19/7");
    q -= ZZ(3);
    EXPECT_EQ(Text(q), "-2/7");
    ++q;
    EXPECT_EQ(Text(q), "5/7");
    --q;
    --q;
    EXPECT_EQ(Text(q), "-9/7");
    // The factor 14 shares 7 with the denominator of -9/7, so the product must be reduced to -18.
    // Dividing by -4 then has to move the sign to the numerator and cancel a 2, giving 9/2.
    q *= ZZ(14);
    EXPECT_EQ(Text(q), "-18");
    q /= ZZ(-4);
    EXPECT_EQ(Text(q), "9/2");
    q /= Q("3/4");
    EXPECT_EQ(Text(q), "6");
    EXPECT_EQ(Text(1 / Q("-3/5")), "-5/3");
    EXPECT_TRUE(IsCanonical(q));
}

TEST(QQ, DivisionByZeroIsRefusedBeforeWriting)
{
    const QQ zero;
    // A nonzero target shared by the failing calls; the last check proves that the two in-place
    // divisions threw before changing it.
    QQ target = Q("1/3");
    ExpectError([&] { return target / zero; }, ERR::DivByZero, "Q1/Q2");
    ExpectError([&] { return 1 / zero; }, ERR::DivByZero, "n/Q");
    ExpectError([&] { target /= zero; }, ERR::DivByZero, "q1 /= q2");
    ExpectError([&] { target /= ZZ(0); }, ERR::DivByZero, "Q /= N");
    EXPECT_EQ(Text(target), "1/3");
}

TEST(QQ, ComparesWithMachineIntegersAndZZ)
{
    EXPECT_TRUE(Q("4/2") == 2);
    EXPECT_FALSE(Q("5/2") == 2);
    EXPECT_TRUE(Q("5/2") != 2);
    EXPECT_TRUE(Q("5/2") > 2 && Q("5/2") < 3 && Q("5/2") >= 2 && Q("5/2") <= 3);
    EXPECT_TRUE(Q("-1/2") > -2147483647 - 1);
    // 8589934591/2 is 4294967295.5, just above the largest unsigned value, so a comparison that
    // dropped the fraction would wrongly find them equal.
    EXPECT_TRUE(Q("8589934591/2") > 4294967295u);
    EXPECT_GT(cmp(Q("1/2"), -1), 0);
    EXPECT_EQ(cmp(Q("6/3"), 2), 0);
    EXPECT_TRUE(Q("6/3") == ZZ(2));
    EXPECT_TRUE(Q("7/3") != ZZ(2));
    EXPECT_TRUE(Q("7/3") > ZZ(2) && Q("7/3") < ZZ(3));
    EXPECT_TRUE(Q("1/2") == Q("2/4"));
    EXPECT_TRUE(Q("1/3") < Q("1/2") && Q("-1/2") < Q("-1/3"));
}

TEST(QQ, ComparesEqualValuesAsEqual)
{
    // Equal values in different forms: every non-strict comparison holds, every strict one
    // fails (random pairs are never equal, so they cannot show this).
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"1/2", "2/4"},  {"-1/2", "-3/6"},
        {"0", "0/5"},    {"6/3", "2"},
        {"-7", "-14/2"}, {"123456789012345678901234567890/7", "246913578024691357802469135780/14"}};
    for (const auto& [left, right] : pairs) {
        SCOPED_TRACE(left + " and " + right);
        const QQ a = Q(left.c_str());
        const QQ b = Q(right.c_str());
        EXPECT_TRUE(a <= b && b <= a && a >= b && b >= a && a == b);
        EXPECT_FALSE(a < b || b < a || a > b || b > a || a != b);
        EXPECT_EQ(cmp(a, b), 0);
        EXPECT_EQ(cmp(a, a), 0);
        EXPECT_TRUE(a <= a && a >= a);
        // Pairs with an integral value are also compared with a plain ZZ, which covers the mixed
        // operators at equality.
        if (IsIntegral(a)) {
            const ZZ n = num(a);
            EXPECT_TRUE(a <= n && a >= n && !(a < n) && !(a > n));
            EXPECT_EQ(cmp(a, n), 0);
        }
    }
    EXPECT_TRUE(Q("-6/3") <= -2 && Q("-6/3") >= -2 && !(Q("-6/3") < -2) && !(Q("-6/3") > -2));
}

TEST(QQ, RoundsToIntegers)
{
    struct Case
    {
        const char* q;
        int floor, ceil, round;
    };
    // Halves round towards positive infinity, not away from zero: 5/2 gives 3, but -5/2 gives -2
    // and -7/2 gives -3. Other values go to the nearest integer, so -8/3 gives -3.
    const Case cases[] = {
        {"-7/2", -4, -3, -3}, {"7/2", 3, 4, 4},   {"-1/3", -1, 0, 0}, {"5/2", 2, 3, 3},
        {"-5/2", -3, -2, -2}, {"7/3", 2, 3, 2},   {"8/3", 2, 3, 3},   {"-8/3", -3, -2, -3},
        {"3", 3, 3, 3},       {"-3", -3, -3, -3}, {"0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        const QQ q(c.q);
        EXPECT_EQ(floor(q), c.floor);
        EXPECT_EQ(ceil(q), c.ceil);
        EXPECT_EQ(round(q), c.round);
    }
}

TEST(QQ, Powers)
{
    EXPECT_EQ(Text(power(Q("2/3"), ZZ(0))), "1");
    EXPECT_EQ(Text(power(Q("-1/2"), ZZ(-3))), "-8");
    // A negative exponent swaps numerator and denominator, and the sign must then move back to the
    // top: (-2/3)^-3 is -27/8, while the even power -2 gives 9/4.
    EXPECT_EQ(Text(power(Q("-2/3"), ZZ(-3))), "-27/8");
    EXPECT_EQ(Text(power(Q("-2/3"), ZZ(3))), "-8/27");
    EXPECT_EQ(Text(power(Q("-2/3"), ZZ(-2))), "9/4");
    EXPECT_EQ(Text(power(QQ(0), ZZ(3))), "0");
    EXPECT_TRUE(IsCanonical(power(QQ(0), ZZ(3))));
    // Zero to the power zero is refused by the integer power, hence its context string, whereas a
    // negative power of zero is refused by the rational one.
    ExpectError([] { power(QQ(0), ZZ(0)); }, ERR::BadPwrZero, "power(ZZ, ZZ)");
    ExpectError([] { power(QQ(0), ZZ(-1)); }, ERR::BadPwrZero, "power(QQ,ZZ)");
    // The exponent is 2^32. Its negative fails with the same error and context, so the size limit
    // applies to the magnitude.
    ExpectError([] { power(Q("1/2"), Z("4294967296")); }, ERR::ExpTooBig, "power(ZZ, ZZ)");
    ExpectError([] { power(Q("1/2"), Z("-4294967296")); }, ERR::ExpTooBig, "power(ZZ, ZZ)");

    const std::uint64_t seed = 2718;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 100; ++i) {
        const QQ q = RandomQQ(gen, 8);
        // Zero is skipped because the exponents may be zero or negative, and both are errors for
        // it.
        if (IsZero(q))
            continue;
        // The remainder is cast to int before 10 is subtracted; in unsigned arithmetic a remainder
        // below 10 would wrap round. The exponents run from -10 to 10.
        const int a = static_cast<int>(gen() % 21) - 10;
        const int b = static_cast<int>(gen() % 21) - 10;
        SCOPED_TRACE(testing::Message() << q << " ^ " << a << ", " << b);
        EXPECT_EQ(power(q, ZZ(a)) * power(q, ZZ(b)), power(q, ZZ(a + b)));
        EXPECT_TRUE(IsCanonical(power(q, ZZ(a))));
    }
}

TEST(QQ, Logarithms)
{
    EXPECT_DOUBLE_EQ(log(Q("1/8")), -std::log(8.0));
    // The logarithm is taken of the absolute value, so a negative argument is accepted and only
    // zero is refused.
    EXPECT_DOUBLE_EQ(log(Q("-3/2")), std::log(1.5));
    ExpectError([] { log(QQ(0)); }, ERR::BadArg, "log(Q)");

    struct Case
    {
        const char* q;
        int base;
        std::int32_t expected;
    };
    // The expected value is the floor of the logarithm, with the signs of both argument and base
    // ignored. For 1/9 in base 2, 1/16 <= 1/9 < 1/8 gives -4, not the -3 that truncation would
    // give; for 5/2 in base -3, 1 <= 5/2 < 3 gives 0.
    const Case cases[] = {
        {"1/8", 2, -3}, {"1/9", 2, -4},  {"3/2", 2, 0},  {"8", 2, 3},        {"5/2", -3, 0},
        {"1", 2, 0},    {"-1/8", 2, -3}, {"7/8", 2, -1}, {"1/1000", 10, -3}, {"999/1000", 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q << " base " << c.base);
        EXPECT_EQ(ILogBase(Q(c.q), ZZ(c.base)), c.expected);
    }
    ExpectError([] { ILogBase(QQ(0), ZZ(2)); }, ERR::BadArg, "ILogBase: cannot compute log(0)");
    ExpectError([] { ILogBase(Q("1/2"), ZZ(1)); }, ERR::BadArg,
                "ILogBase: base must be at least 2");
}

TEST(QQ, ILogBaseBracketsItsArgument)
{
    for (const int base : {2, 3, 10}) {
        for (int k = -60; k <= 60; ++k) {
            SCOPED_TRACE(testing::Message() << base << "^" << k);
            const QQ P = power(QQ(base), ZZ(k));
            EXPECT_EQ(ILogBase(P, ZZ(base)), k);
            // Slightly below the power the floor must drop by one, and slightly above it must stay
            // at k. The factors are far closer to 1 than the smallest base, 2, so neither can
            // cross a second power.
            EXPECT_EQ(ILogBase(P * Q("999999/1000000"), ZZ(base)), k - 1);
            EXPECT_EQ(ILogBase(P * Q("1000001/1000000"), ZZ(base)), k);
        }
    }
    const std::uint64_t seed = 161803;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 200; ++i) {
        const QQ q = RandomQQ(gen, 30);
        if (IsZero(q))
            continue;
        // Bases run from 2 to 16, which keeps clear of the refused base 1.
        const int base = 2 + static_cast<int>(gen() % 15);
        const std::int32_t k = ILogBase(q, ZZ(base));
        SCOPED_TRACE(testing::Message() << q << " base " << base << " gives " << k);
        // These two inequalities define the result: k is the only integer with base^k <= |q| <
        // base^(k+1). They are checked in exact arithmetic, so no rounding can hide an answer that
        // is off by one.
        EXPECT_TRUE(power(QQ(base), ZZ(k)) <= abs(q));
        EXPECT_TRUE(abs(q) < power(QQ(base), ZZ(k + 1)));
    }
}

TEST(QQ, MixedOperationsWithIntegersMatchRationalArithmetic)
{
    const std::uint64_t seed = 27182818;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Held in 64 bits because no 32-bit type contains both -2147483648 and 4294967295.
    const std::int64_t machineEdges[] = {0, 1, -1, -2147483648LL, 2147483647, 4294967295LL};
    for (int i = 0; i < 300; ++i) {
        // Zero is forced in regularly, as random digits rarely produce it: q is zero every 25th
        // round and N every 20th, so both are zero in rounds 0, 100 and 200.
        const QQ q = (i % 25 == 0) ? QQ() : RandomQQ(gen, 25);
        const QQ r = RandomQQ(gen, 25);
        const ZZ N = (i % 20 == 0) ? ZZ() : num(r) * den(r);
        // The first six rounds take the edge values by index; later ones keep only 32 bits of the
        // generator's output, so n still fits a machine integer.
        const std::int64_t n = (i < 6) ? machineEdges[i] : static_cast<std::int32_t>(gen());
        SCOPED_TRACE(testing::Message() << q << " with " << N << " and " << n);
        const QQ QN(N);
        for (const QQ& result : {q + N, q - N, q * N}) {
            EXPECT_TRUE(IsCanonical(result));
        }
        EXPECT_EQ(q + N, q + QN);
        EXPECT_EQ(q - N, q - QN);
        EXPECT_EQ(q * N, q * QN);
        QQ updated = q;
        updated *= N;
        EXPECT_EQ(updated, q * QN);
        EXPECT_TRUE(IsCanonical(updated));
        if (!IsZero(N)) {
            // Start again from q, since the in-place multiplication above has changed the value.
            updated = q;
            updated /= N;
            EXPECT_EQ(updated, q / QN);
            EXPECT_TRUE(IsCanonical(updated));
        }
        if (!IsZero(q)) {
            const QQ quotient = MachineInteger(n) / q;
            // Dividing a machine integer directly must agree with converting it to a rational
            // first, and multiplying back must recover it exactly.
            EXPECT_EQ(quotient, QQ(MachineInteger(n)) / q);
            EXPECT_EQ(quotient * q, QQ(MachineInteger(n)));
            EXPECT_TRUE(IsCanonical(quotient));
        }
    }
}

TEST(QQ, ILogBaseIsExactNextToPowersOfTheBase)
{
    // The logarithm estimate cannot tell these from the power itself.
    EXPECT_EQ(ILogBase(Q("199999999999999999999/100000000000000000000"), ZZ(2)), 0);
    EXPECT_EQ(ILogBase(Q("200000000000000000001/100000000000000000000"), ZZ(2)), 1);
    EXPECT_EQ(ILogBase(Q("99999999999999999999/100000000000000000000"), ZZ(7)), -1);
    EXPECT_EQ(ILogBase(Q("100000000000000000001/100000000000000000000"), ZZ(7)), 0);
    // A relative offset of 10^-30 is far below double precision, which is about 10^-16, so only an
    // exact comparison can place the argument on the right side of the power.
    const QQ tiny = power(QQ(10), ZZ(-30));
    for (const int base : {2, 3, 10, -6}) {
        for (int k = -40; k <= 40; ++k) {
            SCOPED_TRACE(testing::Message() << base << "^" << k);
            // The logarithm uses the magnitude of the base, so for -6 the neighbouring powers are
            // those of 6.
            const QQ P = power(QQ(base < 0 ? -base : base), ZZ(k));
            EXPECT_EQ(ILogBase(P * (QQ(1) - tiny), ZZ(base)), k - 1);
            // The negated argument also checks that its sign is ignored while the boundary is
            // being resolved.
            EXPECT_EQ(ILogBase(-P * (QQ(1) + tiny), ZZ(base)), k);
        }
    }
}

TEST(QQ, OutputAppliesTheFlagsToBothParts)
{
    using F = std::ios_base;
    struct Case
    {
        const char* q;
        F::fmtflags flags;
        const char* expected;
    };
    // Base prefixes and plus signs appear on the denominator as well as the numerator. An integral
    // value prints no denominator, and zero gets no plus sign. In octal, -10/7 prints as -12/7.
    const Case cases[] = {
        {"3", F::dec, "3"},
        {"-3/4", F::dec, "-3/4"},
        {"-3/4", F::hex | F::showbase, "-0x3/0x4"},
        {"1/2", F::showpos, "+1/+2"},
        {"0", F::showpos, "0"},
        {"-10/7", F::oct, "-12/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q << " flags " << c.flags);
        std::ostringstream out;
        // This replaces the whole flag set, so a case such as showpos alone runs with no base flag
        // set and still prints in decimal.
        out.flags(c.flags);
        out << Q(c.q);
        EXPECT_EQ(out.str(), c.expected);
    }
}

} // namespace
} // namespace Zarta
