// Tests of ZZ: construction, arithmetic, comparison, floor division, integer functions and output.
#include "Zarta/ZZ.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"
#include "MemoryLimitTesting.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// A random integer with up to maxDigits decimal digits and a random sign, built from digit text
// so that it does not depend on the ZZ arithmetic under test.
ZZ RandomZZ(std::mt19937_64& gen, int maxDigits)
{
    // The length is at least 1, so the text holds at least one digit after the optional minus
    // sign; ConstructsFromText expects an empty string to raise BadConvert. Leading zeros can
    // occur, and so can "0" or "-0". Callers that cannot take zero therefore test for it or add 1
    // to the absolute value.
    std::uniform_int_distribution<int> pickLength(1, maxDigits);
    std::uniform_int_distribution<int> pickDigit(0, 9);
    std::string digits = (gen() & 1u) ? "-" : "";
    const int length = pickLength(gen);
    for (int i = 0; i < length; ++i)
        digits += static_cast<char>('0' + pickDigit(gen));
    return ZZ(digits);
}

TEST(ZZ, ConstructsFromMachineIntegersAtBothEdges)
{
    EXPECT_EQ(Text(ZZ()), "0");
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int:
    // -2147483648 would negate a wider literal and could select another constructor.
    EXPECT_EQ(Text(ZZ(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(Text(ZZ(2147483647)), "2147483647");
    EXPECT_EQ(Text(ZZ(4294967295u)), "4294967295");
    EXPECT_EQ(Text(ZZ(std::int64_t{-2147483648LL})), "-2147483648");
    ZZ N(7);
    N = -2147483647 - 1;
    EXPECT_EQ(Text(N), "-2147483648");
    N = 4294967295u;
    EXPECT_EQ(Text(N), "4294967295");
}

TEST(ZZ, ConstructsFromText)
{
    // Thirty digits are more than a 64-bit word holds, so both the conversion and the addition
    // work on a value of several limbs.
    EXPECT_EQ(ZZ(std::string("-123456789012345678901234567890")) + 1,
              Z("-123456789012345678901234567889"));
    // A null C string is expected to give zero, whereas the empty std::string below is an error.
    // The cast gives the argument the type const char*.
    EXPECT_TRUE(IsZero(ZZ(static_cast<const char*>(nullptr))));
    // The same bad text is expected to raise the same code from both constructors but with
    // different context strings, so the const char* path and the std::string path have to be
    // checked separately.
    ExpectError([] { ZZ N("12a"); }, ERR::BadConvert, "convert(ToType&, const FromType&)");
    ExpectError([] { ZZ N(std::string("12a")); }, ERR::BadConvert, "convert(ZZ,string,base)");
    ExpectError([] { ZZ N(std::string("")); }, ERR::BadConvert, "convert(ZZ,string,base)");
}

TEST(ZZ, CopiesAdoptsAndAssigns)
{
    const ZZ big = Z("98765432109876543210");
    ZZ copy(big);
    copy += 1;
    EXPECT_EQ(big, Z("98765432109876543210")) << "copies are deep";

    mpz_t raw;
    mpz_init_set_si(raw, -42);
    // The copy has to be made before the adoption below. CopyFromMPZ leaves raw owned by the test,
    // while AdoptMPZ takes it over, so raw must be neither used nor cleared after that.
    const ZZ fromRaw(CopyFromMPZ(), raw);
    EXPECT_EQ(fromRaw, -42);
    const ZZ adopted(AdoptMPZ(), raw); // raw is cleared by the constructor
    EXPECT_EQ(adopted, -42);

    ZZ self = big;
    // Assigning through a reference makes source and target the same object, so an assignment that
    // released the target's value before reading the source would be caught here.
    const ZZ& alias = self;
    self = alias;
    EXPECT_EQ(self, big) << "self-assignment";

    ZZ moved(std::move(self));
    EXPECT_EQ(moved, big);
    ZZ other(5);
    swap(moved, other);
    EXPECT_EQ(moved, 5);
    EXPECT_EQ(other, big);
}

TEST(ZZ, Predicates)
{
    struct Case
    {
        const char* N;
        bool zero, one, minusOne, odd;
        int sign;
    };
    // The last entry is 2^64 + 1, whose lowest 64 bits are exactly 1. A predicate that looked only
    // at the low limb would call it one; IsOne has to take the size into account as well.
    const Case cases[] = {
        {"0", true, false, false, false, 0},
        {"1", false, true, false, true, 1},
        {"-1", false, false, true, true, -1},
        {"-2", false, false, false, false, -1},
        {"18446744073709551617", false, false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        const ZZ N(c.N);
        EXPECT_EQ(IsZero(N), c.zero);
        EXPECT_EQ(IsOne(N), c.one);
        EXPECT_EQ(IsMinusOne(N), c.minusOne);
        EXPECT_EQ(IsOdd(N), c.odd);
        EXPECT_EQ(IsEven(N), !c.odd);
        EXPECT_EQ(sign(N), c.sign);
    }
}

TEST(ZZ, ArithmeticWithMachineIntegersMatchesWideArithmetic)
{
    const std::uint64_t seed = 1234567;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // The range joins those of a 32-bit int and a 32-bit unsigned int, so a drawn value may be
    // negative or may lie above 2147483647, where only the unsigned type can hold it.
    std::uniform_int_distribution<std::int64_t> pick(-2147483648LL, 4294967295LL);
    const auto exact = [](std::int64_t v) { return ZZ(std::to_string(v)); };
    for (int i = 0; i < 1000; ++i) {
        // Two values of a in three are divided by 65536, which leaves them between -32768 and
        // 65535, so their product with b fits in 64 bits. Every third one keeps its full size to
        // exercise large sums and comparisons.
        const std::int64_t a = pick(gen) / ((i % 3 == 0) ? 1 : 65536);
        const std::int64_t b = pick(gen);
        const ZZ A = exact(a);
        const MachineInteger mb(b);
        SCOPED_TRACE(testing::Message() << a << " op " << b);
        EXPECT_EQ(A + mb, exact(a + b));
        EXPECT_EQ(mb + A, exact(a + b));
        EXPECT_EQ(A - mb, exact(a - b));
        EXPECT_EQ(mb - A, exact(b - a));
        std::int64_t product = 0;
        // Two full-size operands can overflow: 4294967295 squared is about 1.8e19, above the
        // 64-bit signed limit of about 9.2e18. The builtin returns true then and the product
        // checks are skipped. The sums and differences stay below 2^34 in size and need no such
        // guard.
        if (!__builtin_mul_overflow(a, b, &product)) {
            EXPECT_EQ(A * mb, exact(product));
            EXPECT_EQ(mb * A, exact(product));
            EXPECT_EQ(A * exact(b), exact(product));
        }
        EXPECT_EQ(A + exact(b), exact(a + b));
        EXPECT_EQ(A - exact(b), exact(a - b));
        EXPECT_EQ(-A, exact(-a));
        EXPECT_EQ(abs(A), exact(a < 0 ? -a : a));
        EXPECT_EQ(cmp(A, mb) < 0, a < b);
        EXPECT_EQ(cmp(A, mb) == 0, a == b);
        EXPECT_EQ(A < mb, a < b);
        EXPECT_EQ(mb < A, b < a);
        EXPECT_EQ(mb <= A, b <= a);
        EXPECT_EQ(A >= mb, a >= b);
        EXPECT_EQ(A == mb, a == b);
        EXPECT_EQ(mb != A, a != b);
    }
}

TEST(ZZ, InPlaceOperationsAcceptAliasedOperands)
{
    ZZ x = Z("-123456789123456789");
    const ZZ original = x;
    // Here the target is also both factors. The product needs more limbs than x has, so x's old
    // value must survive until the multiplication has finished reading it. The in-place forms
    // below put the same demand on *= and +=.
    x = x * x;
    EXPECT_EQ(x, Z("15241578780673678515622620750190521"));
    x = original;
    x *= x;
    EXPECT_EQ(x, original * original);
    x = original;
    x += x;
    EXPECT_EQ(x, 2 * original);
    const ZZ& sameX = x;
    x -= sameX;
    EXPECT_TRUE(IsZero(x));
    x = original;
    ++x;
    --x;
    --x;
    EXPECT_EQ(x, original - 1);
    x = original;
    // These steps mix a negative int, an unsigned value above the int range and a negative factor.
    // The expected value is built from ZZ operands, so the machine-integer overloads are checked
    // against the ZZ ones.
    x += -5;
    x -= 4294967295u;
    x *= -3;
    EXPECT_EQ(x, (original - 5 - Z("4294967295")) * Z("-3"));
}

TEST(ZZ, ComparesWithSignedAndUnsignedMachineIntegers)
{
    const ZZ N(4294967295u);
    // In 32 bits, 4294967295u and -1 have the same bit pattern. The comparison gives the right
    // answer only if the machine integer keeps its signedness along with its bits.
    EXPECT_GT(cmp(N, -1), 0);
    EXPECT_TRUE(N > -1);
    EXPECT_TRUE(-1 < N);
    EXPECT_EQ(cmp(N, 4294967295u), 0);
    EXPECT_TRUE(N == 4294967295u);
    EXPECT_TRUE(4294967295u == N);
    EXPECT_TRUE(ZZ(-1) < ZZ(0));
    // This is -2^64, whose lowest 64 bits are all zero, so the order must come from the sign and
    // the size and not from the low limb alone.
    EXPECT_TRUE(Z("-18446744073709551616") < -2147483647 - 1);
    EXPECT_TRUE(Z("18446744073709551616") > 4294967295u);
    EXPECT_TRUE(Z("5") <= Z("5") && Z("5") >= Z("5") && !(Z("5") != Z("5")));
}

TEST(ZZ, FloorDivisionKnownAnswers)
{
    struct Case
    {
        const char* N;
        const char* D;
        const char* q;
        const char* r;
    };
    // Quotients round towards minus infinity: -7 by 2 gives -4, not -3, and the remainder is -7 -
    // (-4)*2 = 1. Negative divisors appear here only where they divide exactly, as 4 by -2 does;
    // DivisionErrors covers the inexact ones.
    const Case cases[] = {
        {"-7", "2", "-4", "1"},
        {"7", "2", "3", "1"},
        {"-1", "2", "-1", "1"},
        {"1", "-1", "-1", "0"},
        {"4", "-2", "-2", "0"},
        {"7", "-7", "-1", "0"},
        {"-7", "3", "-3", "2"},
        {"0", "5", "0", "0"},
        {"0", "-5", "0", "0"},
        {"-100000000000000000000", "3", "-33333333333333333334", "2"},
        {"100000000000000000000", "-100000000000", "-1000000000", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " by " << c.D);
        const ZZ N(c.N), D(c.D), q(c.q), r(c.r);
        EXPECT_EQ(N / D, q);
        EXPECT_EQ(N % D, r);
        ZZ lhs;
        div(lhs, N, D);
        EXPECT_EQ(lhs, q);
        mod(lhs, N, D);
        EXPECT_EQ(lhs, r);
        ZZ M = N;
        M /= D;
        EXPECT_EQ(M, q);
        // This ties the table's own quotient and remainder together, so a mistyped row fails here
        // even if the operators are right.
        EXPECT_EQ(N, q * D + r);
    }
}

TEST(ZZ, FloorDivisionByMachineIntegers)
{
    struct Case
    {
        const char* N;
        MachineInteger d;
        const char* q;
        std::uint32_t r;
    };
    // The sixth row is -2^65 divided by -2^31, which gives 2^34 = 17179869184 with remainder 0, so
    // the smallest int works as a divisor when it divides exactly. The fifth row has the largest
    // int as divisor and the largest remainder it allows, 2147483646.
    const Case cases[] = {
        {"-7", 2, "-4", 1u},
        {"7", -7, "-1", 0u},
        {"0", -3, "0", 0u},
        {"-10", -5, "2", 0u},
        {"-1", 2147483647, "-1", 2147483646u},
        {"-36893488147419103232", -2147483647 - 1, "17179869184", 0u},
        {"12345678901234567890", 1000, "12345678901234567", 890u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " by " << AsWideInteger(c.d));
        const ZZ N(c.N);
        EXPECT_EQ(N / c.d, Z(c.q));
        EXPECT_EQ(N % c.d, c.r);
        // Both outputs start at 99, a value that is no quotient or remainder in the table, so an
        // output that quorem failed to write would be noticed.
        ZZ q(99), r(99);
        quorem(q, r, N, c.d);
        EXPECT_EQ(q, Z(c.q));
        EXPECT_EQ(r, c.r);
    }
    // A divisor above the signed word range is fine for the quotient.
    EXPECT_EQ(Z("-1") / 4294967295u, -1);
}

TEST(ZZ, DivisionErrors)
{
    const ZZ seven(7), zero(0), minusTwo(-2);
    // The three targets get distinct values that no call below would produce, so the checks at the
    // end show whether any failing call wrote to one of them before raising.
    ZZ lhs(11), q(12), r(13);
    ExpectError([&] { return seven / zero; }, ERR::DivByZero, "ZZ / ZZ");
    // The divisor's sign alone is not an error. Seven is not a multiple of two, so the division by
    // -2 is inexact, and that is what raises IntDivByNeg; 4 / -2 is accepted in
    // FloorDivisionKnownAnswers.
    ExpectError([&] { return seven / minusTwo; }, ERR::IntDivByNeg, "ZZ / ZZ");
    ExpectError([&] { return seven / 0; }, ERR::DivByZero, "ZZ / MachineInteger");
    ExpectError([&] { return seven / -2; }, ERR::IntDivByNeg, "ZZ / MachineInteger");
    ExpectError([&] { lhs /= zero; }, ERR::DivByZero, "ZZ /= ZZ");
    ExpectError([&] { lhs /= minusTwo; }, ERR::IntDivByNeg, "ZZ /= ZZ");
    ExpectError([&] { div(lhs, seven, zero); }, ERR::DivByZero, "div(ZZ, ZZ, ZZ)");
    ExpectError([&] { div(lhs, seven, minusTwo); }, ERR::IntDivByNeg, "div(ZZ, ZZ, ZZ)");
    ExpectError([&] { return seven % zero; }, ERR::ZeroModulus, "ZZ % ZZ");
    ExpectError([&] { return ZZ(1) % minusTwo; }, ERR::IntDivByNeg, "ZZ %/ ZZ");
    ExpectError([&] { return seven % 0; }, ERR::DivByZero, "ZZ % MachineInteger");
    ExpectError([&] { return seven % -2; }, ERR::IntDivByNeg, "ZZ % MachineInteger");
    // 2147483648 is the first value above the signed 32-bit range. The remainder operator refuses
    // it, although the quotient operator accepts divisors up to 4294967295.
    ExpectError([&] { return seven % 2147483648u; }, ERR::ArgTooBig, "ZZ % MachineInteger");
    ExpectError([&] { mod(lhs, seven, zero); }, ERR::ZeroModulus, "mod(ZZ, ZZ, ZZ)");
    ExpectError([&] { mod(lhs, seven, minusTwo); }, ERR::IntDivByNeg, "mod(ZZ, ZZ, ZZ)");
    ExpectError([&] { quorem(q, r, seven, 0); }, ERR::DivByZero,
                "quorem(ZZ, ZZ, ZZ, MachineInteger)");
    ExpectError([&] { quorem(q, r, seven, -2); }, ERR::IntDivByNeg,
                "quorem(ZZ, ZZ, ZZ, MachineInteger)");
    // Quotient and remainder may not share one object, since one result would overwrite the other.
    // An output may still alias the dividend, as DivisionAcceptsAliasedTargets shows.
    ExpectError([&] { quorem(q, q, seven, 2); }, ERR::BadArg, "quorem(ZZ, ZZ, ZZ, MachineInteger)");
    ExpectError([&] { return RoundDiv(seven, zero); }, ERR::DivByZero, "RoundDiv(ZZ,ZZ)");
    EXPECT_EQ(lhs, 11) << "a failed division leaves its target unchanged";
    EXPECT_EQ(q, 12);
    EXPECT_EQ(r, 13);
}

TEST(ZZ, DivisionAcceptsAliasedTargets)
{
    ZZ a(-7);
    // All three arguments are the same object. The divisor is negative but exact, so the result is
    // 1 and no error is raised.
    div(a, a, a);
    EXPECT_EQ(a, 1);
    a = -7;
    mod(a, a, a);
    EXPECT_EQ(a, 0);
    a = -7;
    const ZZ three(3);
    mod(a, a, three);
    EXPECT_EQ(a, 2);
    a = -7;
    div(a, a, three);
    EXPECT_EQ(a, -3);
    ZZ q(-7), r;
    // The quotient is written over the dividend. The remainder 2 comes out right only if it is
    // computed from the old value: -7 = -3*3 + 2.
    quorem(q, r, q, 3);
    EXPECT_EQ(q, -3);
    EXPECT_EQ(r, 2);
    ZZ n(-12), s;
    // Now the remainder target is the dividend, and the divisor is negative but exact: -12 by -4
    // gives 3 and leaves 0.
    quorem(s, n, n, -4);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(n, 0);
    a = 12;
    const ZZ& sameA = a;
    a /= sameA;
    EXPECT_EQ(a, 1);
}

TEST(ZZ, FloorDivisionPropertiesOnRandomOperands)
{
    const std::uint64_t seed = 987654321;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 500; ++i) {
        const ZZ N = RandomZZ(gen, 60);
        // Taking the absolute value and adding 1 keeps D at 1 or more, even when the random text
        // was zero. A positive divisor makes both operators valid whether or not D divides N.
        const ZZ D = abs(RandomZZ(gen, 30)) + 1;
        SCOPED_TRACE(testing::Message() << N << " by " << D);
        const ZZ q = N / D;
        const ZZ r = N % D;
        EXPECT_EQ(N, q * D + r);
        EXPECT_TRUE(0 <= r && r < D);
        // A negative divisor works exactly when it divides.
        const ZZ multiple = N * D;
        // The product is a multiple of D by construction, so dividing it by -D is exact and must
        // give -N. This also holds when N is zero.
        EXPECT_EQ(multiple / -D, -N);
        EXPECT_TRUE(IsZero(multiple % -D));
        // The result lies between 1 and 2147483647. That rules out a zero divisor and stays within
        // the signed 32-bit limit that the remainder operator sets.
        const std::uint32_t d = static_cast<std::uint32_t>(gen() % 2147483647u) + 1;
        ZZ qd, rd;
        quorem(qd, rd, N, d);
        EXPECT_EQ(N, qd * d + rd);
        EXPECT_TRUE(0 <= rd && rd < d);
        EXPECT_EQ(N % d, rd);
        EXPECT_EQ(N / d, qd);
    }
}

TEST(ZZ, RoundDivRoundsHalvesUp)
{
    struct Case
    {
        int N, D, expected;
    };
    // Ties go towards plus infinity, not away from zero: 5/2 = 2.5 gives 3, but -5/2 = -2.5 gives
    // -2, and -2/4 = -0.5 gives 0. Unlike the / operator, RoundDiv also accepts inexact negative
    // divisors: 9/-4 = -2.25 gives -2.
    const Case cases[] = {
        {5, 2, 3}, {-5, 2, -2}, {5, -2, -2}, {-5, -2, 3}, {7, 3, 2},
        {8, 3, 3}, {-7, 3, -2}, {-8, 3, -3}, {0, -9, 0},  {6, 3, 2},
        {1, 4, 0}, {2, 4, 1},   {-2, 4, 0},  {-3, 4, -1}, {9, -4, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " / " << c.D);
        EXPECT_EQ(RoundDiv(ZZ(c.N), ZZ(c.D)), c.expected);
        // The result is the nearest integer: |N/D - result| <= 1/2.
        EXPECT_LE(std::fabs(static_cast<double>(c.N) / c.D - c.expected), 0.5);
    }
}

TEST(ZZ, PowerKnownAnswers)
{
    EXPECT_EQ(power(ZZ(-2), ZZ(3)), -8);
    EXPECT_EQ(power(ZZ(0), ZZ(5)), 0);
    EXPECT_EQ(power(ZZ(7), ZZ(0)), 1);
    EXPECT_EQ(power(ZZ(10), ZZ(30)), Z("1000000000000000000000000000000"));
    // The largest accepted exponent is usable with a base of 1 or -1, because the result does not
    // grow. The exponent is odd, so -1 stays -1.
    EXPECT_EQ(power(ZZ(-1), ZZ(4294967295u)), -1);
    EXPECT_EQ(power(ZZ(1), ZZ(4294967295u)), 1);
    EXPECT_EQ(power(ZZ(-3), 5), -243);
    EXPECT_EQ(power(ZZ(-1), 4294967295u), -1);
    // With two machine integers the result is still a ZZ, so it may exceed the operands' range:
    // here it is -2^63.
    EXPECT_EQ(power(-2, 63), Z("-9223372036854775808"));
    EXPECT_EQ(power(-2147483647 - 1, 2), Z("4611686018427387904"));
    EXPECT_EQ(power(4294967295u, 2), Z("18446744065119617025"));
    EXPECT_EQ(power(0, 3), 0);
}

TEST(ZZ, PowerErrorsInOrder)
{
    const ZZ zero(0), one(1), two(2), minusOne(-1), tooBigExp("4294967296");
    const ZZ huge = power(two, 1000);
    ExpectError([&] { power(zero, zero); }, ERR::BadPwrZero, "power(ZZ, ZZ)");
    // A zero base with a negative exponent reports the negative exponent; BadPwrZero is expected
    // only for zero to the power zero.
    ExpectError([&] { power(zero, minusOne); }, ERR::NegExp, "power(ZZ, ZZ)");
    // The exponent 2^32 is refused even for base 1, where the result would be 1, so this limit
    // applies to the exponent itself and not to the size of the result.
    ExpectError([&] { power(one, tooBigExp); }, ERR::ExpTooBig, "power(ZZ, ZZ)");
    // This exponent is within the limit, but the result would need about 1000 * 2^32 bits, or
    // roughly 4.3e12. The same code is expected, this time because of the size of the result.
    ExpectError([&] { power(huge, ZZ(4294967295u)); }, ERR::ExpTooBig, "power(ZZ, ZZ)");
    ExpectError([&] { power(zero, 0); }, ERR::BadPwrZero, "power(ZZ, MachineInteger)");
    ExpectError([&] { power(zero, -1); }, ERR::NegExp, "power(ZZ, MachineInteger)");
    ExpectError([&] { power(huge, 1u << 31); }, ERR::ExpTooBig, "power(ZZ, MachineInteger)");
    ExpectError([] { power(0, 0); }, ERR::BadPwrZero, "power(MachineInteger, MachineInteger)");
    ExpectError([] { power(2, -1); }, ERR::NegExp, "power(MachineInteger, MachineInteger)");
    ExpectError([] { power(3, 4294967295u); }, ERR::ExpTooBig,
                "power(MachineInteger, MachineInteger)");
}

TEST(ZZ, PowerSatisfiesExponentLaws)
{
    const std::uint64_t seed = 4242;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 100; ++i) {
        // Zero is skipped because a or b may be 0, and zero to the power zero raises an error.
        const ZZ N = RandomZZ(gen, 15);
        if (IsZero(N))
            continue;
        const std::uint32_t a = gen() % 40, b = gen() % 40;
        SCOPED_TRACE(testing::Message() << N << " ^ " << a << ", " << b);
        EXPECT_EQ(power(N, a) * power(N, b), power(N, ZZ(a + b)));
        EXPECT_EQ(power(power(N, a), b), power(N, a * b));
    }
}

TEST(ZZ, Roots)
{
    struct Case
    {
        const char* N;
        const char* r;
        const char* expected;
    };
    // Roots of negative numbers are cut towards zero: the cube root of -9 is about -2.08 and the
    // result is -2, where a floor would give -3. The two 30-digit rows sit on either side of a
    // perfect tenth power, 10^30, so a root that is off by one shows up.
    const Case cases[] = {
        {"-27", "3", "-3"},
        {"-9", "3", "-2"},
        {"10", "1", "10"},
        {"0", "7", "0"},
        {"1000000000000000000000000000000", "10", "1000"},
        {"999999999999999999999999999999", "10", "999"},
        {"-1", "4294967295", "-1"},
        {"123456789", "4294967295", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " root " << c.r);
        EXPECT_EQ(iroot(Z(c.N), Z(c.r)), Z(c.expected));
    }
    EXPECT_EQ(isqrt(ZZ(0)), 0);
    EXPECT_EQ(isqrt(ZZ(15)), 3);
    EXPECT_EQ(isqrt(ZZ(16)), 4);
    EXPECT_EQ(isqrt(Z("100000000000000000000000000000000000000")), Z("10000000000000000000"));
    ExpectError([] { isqrt(ZZ(-1)); }, ERR::NotNonNegative, "isqrt(N)");
    // These cases fix the order of the checks. With -4 and degree -2, the degree below 1 is
    // reported before the even root of a negative number; with -4 and degree 2^32, the size of the
    // degree is reported first.
    ExpectError([] { iroot(ZZ(-4), ZZ(2)); }, ERR::BadArg, "iroot: even root of negative number");
    ExpectError([] { iroot(ZZ(5), ZZ(0)); }, ERR::BadArg, "iroot: 2nd arg must be at least 1");
    ExpectError([] { iroot(ZZ(-4), ZZ(-2)); }, ERR::BadArg, "iroot: 2nd arg must be at least 1");
    ExpectError([] { iroot(ZZ(-4), Z("4294967296")); }, ERR::ArgTooBig,
                "iroot: 2nd arg is too big");
}

TEST(ZZ, RootsBracketTheirArgument)
{
    const std::uint64_t seed = 777;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 200; ++i) {
        const ZZ N = abs(RandomZZ(gen, 50));
        const std::uint32_t r = 1 + gen() % 9;
        SCOPED_TRACE(testing::Message() << N << " root " << r);
        const ZZ root = iroot(N, ZZ(r));
        // The two inequalities admit exactly one non-negative integer, the floor of the true root,
        // so no reference implementation is needed. N may be zero, which gives root 0.
        EXPECT_TRUE(power(root, r) <= N && N < power(root + 1, r));
        const ZZ s = isqrt(N);
        EXPECT_TRUE(s * s <= N && N < (s + 1) * (s + 1));
        // Only odd degrees have a root for a negative argument. Cutting towards zero makes the
        // root of -N the exact negative of the root of N.
        if (r % 2 == 1) {
            EXPECT_EQ(iroot(-N, ZZ(r)), -root);
        }
    }
}

TEST(ZZ, BinomialKnownAnswers)
{
    struct Case
    {
        const char* N;
        const char* R;
        const char* expected;
    };
    // A negative top follows the product formula: -2 choose 2 is (-2)(-3)/2 = 3. A bottom larger
    // than a non-negative top gives 0. In the row with 10^20 over 10^20 - 1 both arguments exceed
    // 64 bits, but the distance between them is 1, so the result is just 10^20.
    const Case cases[] = {
        {"5", "2", "10"},
        {"5", "7", "0"},
        {"-1", "3", "-1"},
        {"-2", "2", "3"},
        {"0", "0", "1"},
        {"-5", "0", "1"},
        {"100000000000000000000", "2", "4999999999999999999950000000000000000000"},
        {"100000000000000000000", "99999999999999999999", "100000000000000000000"},
        {"60", "30", "118264581564861424"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " choose " << c.R);
        EXPECT_EQ(binomial(Z(c.N), Z(c.R)), Z(c.expected));
    }
    ExpectError([] { binomial(ZZ(5), ZZ(-1)); }, ERR::BadArg,
                "binomial(ZZ,ZZ): 2nd arg must be non-neg");
    // Neither 10^10 nor its distance from 10^20 is small, so symmetry cannot bring the smaller
    // argument into range and the call has to be refused.
    ExpectError([] { binomial(Z("100000000000000000000"), Z("10000000000")); }, ERR::ArgTooBig,
                "binomial(ZZ, ZZ)");
    ExpectError([] { binomial(power(ZZ(2), 40), power(ZZ(2), 31)); }, ERR::ArgTooBig,
                "binomial(ZZ, ZZ)");
}

TEST(ZZ, BinomialSatisfiesPascalsRuleForAllTops)
{
    for (int n = -12; n <= 12; ++n) {
        // The bottom starts at 1 because the rule uses k - 1, which must not be negative. The
        // ranges include negative tops, zero, and bottoms above the top. For n = -2, k = 2 the
        // right side is -3 + 6 = 3.
        for (int k = 1; k <= 14; ++k) {
            SCOPED_TRACE(testing::Message() << n << " choose " << k);
            EXPECT_EQ(binomial(ZZ(n), ZZ(k)),
                      binomial(ZZ(n - 1), ZZ(k - 1)) + binomial(ZZ(n - 1), ZZ(k)));
        }
    }
}

TEST(ZZ, FactorialAndRangeFactorial)
{
    EXPECT_EQ(factorial(ZZ(0)), 1);
    EXPECT_EQ(factorial(ZZ(1)), 1);
    EXPECT_EQ(factorial(ZZ(20)), Z("2432902008176640000"));
    ExpectError([] { factorial(ZZ(-1)); }, ERR::NotNonNegative, "factorial(ZZ)");
    // Both this argument and the next raise the same code, for different reasons: 2^32 no longer
    // fits a 32-bit word, while 4294967295 fits but its factorial would be far too large.
    ExpectError([] { factorial(Z("4294967296")); }, ERR::ArgTooBig, "factorial(ZZ)");
    ExpectError([] { factorial(ZZ(4294967295u)); }, ERR::ArgTooBig, "factorial(ZZ)");

    struct Case
    {
        MachineInteger lo, hi;
        int expected;
    };
    // An empty range, with lo above hi, gives 1, the empty product. A range that contains zero
    // gives 0. Otherwise the sign depends on the number of negative factors: -5..-3 has three and
    // gives -60, -4..-3 has two and gives 12.
    const Case cases[] = {
        {3, 5, 60}, {-5, -3, -60}, {-4, -3, 12}, {-2, 3, 0},   {4, 3, 1},
        {0, 0, 0},  {-3, -5, 1},   {7, 7, 7},    {-7, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << AsWideInteger(c.lo) << ".." << AsWideInteger(c.hi));
        EXPECT_EQ(RangeFactorial(c.lo, c.hi), c.expected);
    }
    const ZZ f1000 = factorial(ZZ(1000));
    EXPECT_EQ(RangeFactorial(1, 1000), f1000);
    EXPECT_EQ(RangeFactorial(-1000, -1), f1000);
    EXPECT_EQ(RangeFactorial(-1001, -1), -factorial(ZZ(1001)));
    EXPECT_EQ(RangeFactorial(501, 1000) * factorial(ZZ(500)), f1000);
    // One factor at the very top of the unsigned range: the code must handle this upper end
    // without stepping past it and wrapping round to zero.
    EXPECT_EQ(RangeFactorial(4294967295u, 4294967295u), 4294967295u);
    // The two factors are -2^31 and -(2^31 - 1), so the product is 2^62 - 2^31 and positive.
    // Negating the smallest int in 32 bits would overflow, so the sign has to be taken off in a
    // wider or unsigned type.
    EXPECT_EQ(RangeFactorial(-2147483647 - 1, -2147483647), Z("4611686016279904256"));
    ExpectError([] { RangeFactorial(1, 4294967295u); }, ERR::ArgTooBig,
                "RangeFactorial(MachineInteger, MachineInteger)");
    ExpectError([] { RangeFactorial(-2147483647 - 1, -1); }, ERR::ArgTooBig,
                "RangeFactorial(MachineInteger, MachineInteger)");
}

TEST(ZZ, Fibonacci)
{
    EXPECT_EQ(fibonacci(ZZ(0)), 0);
    EXPECT_EQ(fibonacci(ZZ(1)), 1);
    EXPECT_EQ(fibonacci(ZZ(10)), 55);
    EXPECT_EQ(fibonacci(ZZ(100)), Z("354224848179261915075"));
    for (int n = 2; n < 60; ++n) {
        EXPECT_EQ(fibonacci(ZZ(n)), fibonacci(ZZ(n - 1)) + fibonacci(ZZ(n - 2))) << n;
    }
    // A negative index raises ArgTooBig here, the same code as an index beyond 32 bits, whereas
    // factorial reports NotNonNegative.
    ExpectError([] { fibonacci(ZZ(-1)); }, ERR::ArgTooBig, "fibonacci(ZZ)");
    ExpectError([] { fibonacci(Z("4294967296")); }, ERR::ArgTooBig, "fibonacci(ZZ)");
}

TEST(ZZ, Logarithms)
{
    EXPECT_DOUBLE_EQ(log(ZZ(1)), 0.0);
    EXPECT_DOUBLE_EQ(log(ZZ(-8)), std::log(8.0));
    EXPECT_DOUBLE_EQ(log(ZZ(1000000007)), std::log(1000000007.0));
    // Far beyond the range of a double.
    EXPECT_NEAR(log(power(ZZ(10), 400)), 400 * std::log(10.0), 1e-9);
    ExpectError([] { log(ZZ(0)); }, ERR::LogZero, "log(ZZ)");

    struct Case
    {
        const char* N;
        const char* base;
        std::int32_t expected;
    };
    // The signs of both arguments are ignored and the logarithm is rounded down: -8 to base 2 and
    // 8 to base -2 both give 3, and 999 to base 10 gives 2. A base of -1 is still refused below,
    // since its absolute value is under 2.
    const Case cases[] = {
        {"1000", "10", 3}, {"999", "10", 2}, {"1", "2", 0},  {"-8", "2", 3},
        {"7", "2", 2},     {"8", "-2", 3},   {"1", "10", 0}, {"4294967295", "2", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " base " << c.base);
        EXPECT_EQ(ILogBase(Z(c.N), Z(c.base)), c.expected);
    }
    ExpectError([] { ILogBase(ZZ(0), ZZ(2)); }, ERR::LogZero, "ILogBase");
    ExpectError([] { ILogBase(ZZ(8), ZZ(1)); }, ERR::BadArg, "ILogBase: base must be at least 2");
    ExpectError([] { ILogBase(ZZ(8), ZZ(-1)); }, ERR::BadArg, "ILogBase: base must be at least 2");
}

TEST(ZZ, ILogBaseIsExactAtPowersOfTheBase)
{
    for (const int base : {2, 3, 10, 1000003}) {
        ZZ P(1);
        // P is multiplied along with k, so it equals base^k in each pass. The exact powers are
        // where a result based on a floating-point logarithm could land on the wrong side of an
        // integer.
        for (std::int32_t k = 0; k < 400; ++k, P *= base) {
            SCOPED_TRACE(testing::Message() << base << "^" << k);
            EXPECT_EQ(ILogBase(P, ZZ(base)), k);
            EXPECT_EQ(ILogBase(-P, ZZ(base)), k);
            // For k = 0, P - 1 is zero, which has no logarithm.
            if (k > 0) {
                EXPECT_EQ(ILogBase(P - 1, ZZ(base)), k - 1);
            }
            // This is false only for base 2 at P = 1, where P + 1 = 2 is already the next power
            // and its logarithm is 1, not 0.
            if (P + 1 < base * P) {
                EXPECT_EQ(ILogBase(P + 1, ZZ(base)), k);
            }
        }
    }
}

TEST(ZZ, ILogBaseBracketsItsArgument)
{
    const std::uint64_t seed = 1618;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 300; ++i) {
        const ZZ N = RandomZZ(gen, 70);
        if (IsZero(N))
            continue;
        const ZZ base(2 + static_cast<int>(gen() % 1000));
        const std::int32_t k = ILogBase(N, base);
        SCOPED_TRACE(testing::Message() << N << " base " << base << " gives " << k);
        EXPECT_TRUE(power(base, k) <= abs(N) && abs(N) < power(base, k + 1));
    }
}

TEST(ZZ, NumDigits)
{
    EXPECT_EQ(NumDigits(ZZ(0), 10), 1);
    EXPECT_EQ(NumDigits(ZZ(255), 16), 2);
    EXPECT_EQ(NumDigits(ZZ(-256), 16), 3);
    EXPECT_EQ(NumDigits(power(ZZ(2), 100), 2), 101);
    // The number has exactly 50 decimal digits, but the count may be one too high for base 10, so
    // both answers are accepted. For the power-of-two bases above, the exact count is required.
    const std::int32_t decimal = NumDigits(power(ZZ(10), 50) - 1, 10);
    EXPECT_TRUE(decimal == 50 || decimal == 51);
    ExpectError([] { NumDigits(ZZ(5), 37); }, ERR::BadNumBase, "NumDigits(ZZ,base)");
    ExpectError([] { NumDigits(ZZ(5), 1); }, ERR::BadNumBase, "NumDigits(ZZ,base)");
}

TEST(ZZ, RandomStaysInRange)
{
    EXPECT_EQ(random(ZZ(3), ZZ(3)), 3);
    ExpectError([] { random(ZZ(4), ZZ(3)); }, ERR::BadArg, "random(lo,hi)");
    std::set<long> seen;
    // Both ends of the range belong to it. With even chances, 200 draws would all give the same
    // value with probability 2^-199, so requiring both values to appear does not make the test
    // flaky.
    for (int i = 0; i < 200; ++i) {
        const ZZ value = random(ZZ(0), ZZ(1));
        EXPECT_TRUE(value == 0 || value == 1) << value;
        seen.insert(value == 0 ? 0 : 1);
        const ZZ small = random(ZZ(-5), ZZ(5));
        EXPECT_TRUE(-5 <= small && small <= 5) << small;
    }
    EXPECT_EQ(seen.size(), 2u) << "both values of random(0, 1) appear";
    // The bounds have different signs and sizes, and the span between them exceeds a machine word,
    // so the offset and the range must both be computed as long integers.
    const ZZ lo = -power(ZZ(10), 40), hi = power(ZZ(10), 50);
    for (int i = 0; i < 50; ++i) {
        const ZZ value = random(lo, hi);
        EXPECT_TRUE(lo <= value && value <= hi) << value;
    }
}

TEST(ZZ, OutputFollowsStreamFlags)
{
    using F = std::ios_base;
    struct Case
    {
        const char* N;
        F::fmtflags flags;
        const char* expected;
    };
    // Zero shows neither sign nor prefix, even when both are asked for. Otherwise the sign comes
    // before the prefix, as in "-0x1f" and "+010". The uppercase flag has no effect, and showbase
    // adds nothing in decimal.
    const Case cases[] = {
        {"0", F::showpos | F::showbase | F::hex, "0"},
        {"0", F::dec, "0"},
        {"-31", F::hex | F::showbase, "-0x1f"},
        {"8", F::oct | F::showbase | F::showpos, "+010"},
        {"255", F::dec, "255"},
        {"10", F::showpos, "+10"},
        {"255", F::hex | F::uppercase, "ff"},
        {"255", F::showbase, "255"},
        {"-255", F::oct, "-377"},
        {"-123456789012345678901234567890", F::dec, "-123456789012345678901234567890"},
        {"18446744073709551616", F::hex | F::showbase, "0x10000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " flags " << c.flags);
        std::ostringstream out;
        // This replaces all flags, including the default dec, so the rows that name no base also
        // check that output falls back to decimal.
        out.flags(c.flags);
        out << Z(c.N);
        EXPECT_EQ(out.str(), c.expected);
        EXPECT_EQ(out.flags(), c.flags) << "output leaves the flags alone";
    }
    std::ostringstream padded;
    // The width applies to the sign and digits as one field: "-31" takes three of the six columns
    // and gets three spaces in front.
    padded << std::setw(6) << ZZ(-31) << "|";
    EXPECT_EQ(padded.str(), "   -31|");
}

TEST(ZZ, OutputRoundTripsThroughText)
{
    const std::uint64_t seed = 55555;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 200; ++i) {
        const ZZ N = RandomZZ(gen, 80);
        EXPECT_EQ(ZZ(Text(N)), N);
    }
}

#ifndef ZARTA_TEST_WITH_ASAN
// Whether computing makes GMP run out of memory, raising the library's error from its memory
// functions.
bool RaisesNotEnoughMemory(const std::function<void()>& compute)
{
    try {
        compute();
    } catch (const ErrorInfo& err) {
        // The location is checked as well, so an out-of-memory error raised elsewhere in the
        // library does not count. A computation that finishes, or fails with another library
        // error, gives false.
        return IsNotEnoughMemory(err) && err.myWhere() == "GMP memory allocation";
    }
    return false;
}

// Run in a child process whose address space may grow by only 64 MiB: GMP's allocations fail
// inside a power (a fresh block) and inside repeated squaring (a reallocation).  Exits with 0
// when both raise the library's error and the values made before stay usable.
[[noreturn]] void RunOutOfMemory()
{
    const ZZ kept = power(ZZ(7), 1000) + 1;
    const ZZ copy = kept;
    // From here on the checks are chained with &&, so if the limit could not be set, neither of
    // the huge computations is started and the child exits with 1.
    bool ok = LimitAddressSpaceGrowth(std::uint64_t{64} << 20);
    // The result would have about 3.4e9 bits, over 400 MB, well beyond the 64 MiB allowed. The
    // expected error is the memory one and not ExpTooBig, so the power has to pass the library's
    // own size check and fail in the allocation.
    ok = ok && RaisesNotEnoughMemory([] { (void)power(ZZ(3), std::uint32_t{1} << 31); });
    // This number takes about 128 KiB, and each squaring doubles that. After nine squarings the
    // value alone would need 64 MiB, so the loop runs out of memory well before its twentieth
    // pass.
    ZZ square = power(ZZ(2), 1 << 20) + 1;
    ok = ok && RaisesNotEnoughMemory([&square] {
             for (int i = 0; i < 20; ++i)
                 square *= square;
         });
    // An odd number stays odd when squared, so this check holds whichever squaring failed, as long
    // as the failed one left a whole value behind. The last product shows that GMP can still
    // allocate and compute after the errors.
    ok = ok && kept == copy && IsOdd(square) && kept * kept == copy * copy;
    // _Exit ends the child at once, without running destructors of static objects or exit handlers
    // inherited from the test program.
    std::_Exit(ok ? 0 : 1);
}
#endif

TEST(ZZ, RunningOutOfMemoryRaisesAndKeepsEarlierValues)
{
#ifdef ZARTA_TEST_WITH_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a small address-space limit";
#else
    // The statement runs in a child process, so the lowered address-space limit does not affect
    // the other tests.
    EXPECT_EXIT(RunOutOfMemory(), testing::ExitedWithCode(0), "");
#endif
}

TEST(ZZ, OutOfMemoryErrorsAreRecognised)
{
    try {
        ThrowNotEnoughMemory("here");
        ADD_FAILURE() << "nothing raised";
    } catch (const ErrorInfo& err) {
        EXPECT_TRUE(IsNotEnoughMemory(err));
        EXPECT_EQ(err.myCode(), ERR::nonstandard);
        EXPECT_EQ(err.myMessage(), "Not enough memory");
        EXPECT_EQ(err.myWhere(), "here");
    }
    // These other two wordings must be recognised by their message text alone. A partial match
    // such as "Not enough" below must not be.
    for (const char* message : {"* mymalloc *", "memory space exhausted"})
        EXPECT_TRUE(IsNotEnoughMemory(ErrorInfo(message, "kernel", nullptr, 0))) << message;
    EXPECT_FALSE(IsNotEnoughMemory(ErrorInfo("Not enough", "kernel", nullptr, 0)));
    EXPECT_FALSE(IsNotEnoughMemory(ErrorInfo(ERR::ArgTooBig, "power")));
}

// ---------------------------------------------------------------------------------------------
// Results that reuse the limbs of freed integers

// The raw GMP value of N, for comparing with computations on raw GMP integers.
std::string Digits(mpz_srcptr N)
{
    // With a null buffer, GMP allocates the text through its current memory functions. It must
    // therefore be released through the free function GMP reports, with its full size of digits
    // plus terminator; plain free would be wrong while another allocator is installed.
    char* const text = mpz_get_str(nullptr, 10, N);
    std::string digits(text);
    void (*freeFunction)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &freeFunction);
    freeFunction(text, digits.size() + 1);
    return digits;
}

// A chain of results, each replacing the last (so that each result reuses the limbs the one
// before freed), against the same chain on raw GMP integers; with operands from one limb to
// beyond the limbs kept, and more results alive at once than are kept.
TEST(ZZ, ResultsThatReuseFreedLimbsKeepTheirValues)
{
    std::mt19937_64 gen(20261227);
    SCOPED_TRACE("seed 20261227");
    for (const int digits : {5, 19, 40, 400, 3000}) {
        SCOPED_TRACE(testing::Message() << "digits " << digits);
        for (int round = 0; round < 20; ++round) {
            const ZZ a = RandomZZ(gen, digits), b = RandomZZ(gen, digits);
            const std::int32_t n = static_cast<std::int32_t>(gen());
            const std::uint32_t u = static_cast<std::uint32_t>(gen());
            // c2 repeats each step on c with plain GMP calls, and the two are compared as text, so
            // the ZZ operators under test do not judge themselves.
            mpz_t c2;
            mpz_init(c2);
            ZZ c = a + n;
            mpz_set_si(c2, n);
            mpz_add(c2, c2, mpzref(a));
            EXPECT_EQ(Text(c), Digits(c2));
            c = c * b;
            mpz_mul(c2, c2, mpzref(b));
            EXPECT_EQ(Text(c), Digits(c2));
            c = n - c;
            mpz_neg(c2, c2);
            // The temporary ZZ lives until the end of this full expression, so the reference that
            // mpzref takes into it stays valid during the addition.
            mpz_add(c2, c2, mpzref(ZZ(n)));
            EXPECT_EQ(Text(c), Digits(c2));
            c = u * c;
            mpz_mul_ui(c2, c2, u);
            EXPECT_EQ(Text(c), Digits(c2));
            c = -c + b;
            mpz_sub(c2, mpzref(b), c2);
            EXPECT_EQ(Text(c), Digits(c2));
            c = abs(c) - a;
            mpz_abs(c2, c2);
            mpz_sub(c2, c2, mpzref(a));
            EXPECT_EQ(Text(c), Digits(c2));
            c = c * n;
            mpz_mul_si(c2, c2, n);
            EXPECT_EQ(Text(c), Digits(c2));
            mpz_clear(c2);
        }
        // More results alive than are kept, freed together, then made again.
        const ZZ a = RandomZZ(gen, digits);
        // The vector is destroyed at the end of the first round, which frees all 200 results
        // together. The second round then builds the same values while those freed limbs may be
        // reused.
        for (int round = 0; round < 2; ++round) {
            std::vector<ZZ> results;
            for (int i = 0; i < 200; ++i)
                results.push_back(i % 2 == 0 ? a + i : a * i);
            for (int i = 0; i < 200; ++i)
                ASSERT_EQ(results[i], i % 2 == 0 ? a + ZZ(i) : a * ZZ(i)) << i;
        }
    }
}

// Integers made and freed before, while and after a global manager serves GMP from its pool
// keep their values: limbs taken from the C library are never handed to the pool's hooks, nor
// the pool's slices to the C library (AddressSanitizer builds report either).
TEST(ZZ, ResultsKeepTheirValuesAcrossThePoolAllocator)
{
    const ZZ big = power(ZZ(7), 300);
    const auto churn = [&big] {
        // The value grows from one limb to several over the 100 steps, and d is larger still, so
        // limbs of different sizes are taken and freed. The result is the same in each run, which
        // lets the later calls be compared with the first.
        ZZ c(5);
        for (int i = 1; i <= 100; ++i) {
            c = c + i;
            c = c * 3;
            const ZZ d = big + c;
            EXPECT_EQ(d - c, big);
        }
        return c;
    };
    const ZZ expected = churn();
    ZZ held;
    {
        const GlobalManager manager(SettingPoolGMPAllocator(64));
        // The run before this one has already freed integers that came from the C library's
        // allocator, so limbs from there may still be kept when the pool takes over.
        EXPECT_EQ(churn(), expected);
        held = expected + 1; // in a slice of the pool, which stays in service while it lives
    }
    // The manager is gone by now, but held still lives in the pool. This run makes and frees
    // integers in that in-between state, before held is released.
    EXPECT_EQ(churn(), expected);
    EXPECT_EQ(held - 1, expected);
    held = ZZ(); // frees the slice: the pool goes, and the library's memory functions return
    EXPECT_EQ(churn(), expected);
}

// Integers made on one thread and freed on another, and the limbs a thread kept, which its end
// frees (leak checkers report them otherwise).
TEST(ZZ, ResultsCrossThreads)
{
    const ZZ a = power(ZZ(3), 100);
    std::vector<ZZ> made;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i)
            made.push_back(a + i);
        ZZ churn(1);
        for (int i = 0; i < 100; ++i)
            churn = churn * 2 + a;
        EXPECT_GT(churn, a);
    });
    // The join is what makes it correct to read made here: the vector has no lock and the maker
    // thread was filling it until then.
    maker.join();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(made[i] - a, i);
    // This frees on the main thread the integers that the maker thread created, after that thread
    // has ended.
    made.clear();
    // This thread reads a, which belongs to the main thread, and frees its own 200 or more results
    // when local goes out of scope, just before it ends.
    std::thread freer([&] {
        std::vector<ZZ> local;
        for (int i = 0; i < 100; ++i)
            local.push_back(a * i);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(local[i], a * ZZ(i));
    });
    freer.join();
}
} // namespace
} // namespace Zarta
