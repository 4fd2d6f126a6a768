// Tests of the integer number theory: gcds, modular inverses and powers, primality, prime
// searches, factorization and the multiplicative functions.
#include "Zarta/NumTheory.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

constexpr std::int32_t maxLong = 2147483647;
// Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that literal
// would involve a wider type.
constexpr std::int32_t minLong = -2147483647 - 1;

// The primality of 0..limit by the sieve of Eratosthenes.
std::vector<bool> Sieve(std::uint32_t limit)
{
    // One extra entry makes index limit itself valid. The limit must be at least 1, as entries 0
    // and 1 are written unconditionally.
    std::vector<bool> isPrime(limit + 1, true);
    isPrime[0] = isPrime[1] = false;
    // The products and steps are 32-bit; with the limits used here, at most 70100, they cannot
    // wrap. Striking starts at p * p because smaller multiples have a smaller prime factor: for 7
    // it starts at 49, with 14 to 42 already struck by 2, 3 and 5.
    for (std::uint32_t p = 2; p * p <= limit; ++p)
        if (isPrime[p])
            for (std::uint32_t k = p * p; k <= limit; k += p)
                isPrime[k] = false;
    return isPrime;
}

// The product of the factors to their exponents times the remaining factor.
template <typename T> ZZ Expand(const factorization<T>& F)
{
    // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that returns a
    // value. For 360 = 2^3 * 3^2 with 5 remaining, the product is 8 * 9 * 5.
    EXPECT_EQ(F.myFactors.size(), F.myExponents.size());
    ZZ product(F.myRemainingFactor);
    for (std::size_t i = 0; i < F.myFactors.size(); ++i)
        product *= power(ZZ(F.myFactors[i]), F.myExponents[i]);
    return product;
}

// Checks that F has exactly the given factors, exponents and remaining factor.
template <typename T>
void ExpectFactorization(const factorization<T>& F, const std::vector<ZZ>& factors,
                         const std::vector<std::int32_t>& exponents, const ZZ& remaining)
{
    // Fatal, because the loop below indexes both lists by the expected size. It leaves this helper
    // but does not stop the calling test.
    ASSERT_EQ(F.myFactors.size(), factors.size());
    // Converting to ZZ lets the same helper serve factorizations over machine integers and over
    // big integers.
    for (std::size_t i = 0; i < factors.size(); ++i)
        EXPECT_EQ(ZZ(F.myFactors[i]), factors[i]) << "factor " << i;
    EXPECT_EQ(F.myExponents, exponents);
    EXPECT_EQ(ZZ(F.myRemainingFactor), remaining);
}

// Checks the invariants of a factorization of N: the product is N, the factors are increasing
// primes with positive exponents, and the remaining factor has the sign of N.
template <typename T> void ExpectFactorizationOf(const factorization<T>& F, const ZZ& N)
{
    EXPECT_EQ(Expand(F), N);
    for (std::size_t i = 0; i < F.myFactors.size(); ++i) {
        EXPECT_TRUE(IsPrime(ZZ(F.myFactors[i]))) << F.myFactors[i];
        EXPECT_GT(F.myExponents[i], 0);
        // The strict comparison also rules out a prime listed twice instead of being counted in
        // its exponent.
        if (i > 0) {
            EXPECT_LT(ZZ(F.myFactors[i - 1]), ZZ(F.myFactors[i]));
        }
    }
    // The factors are positive, so the sign has to live in the remaining factor: -12 is 2^2 * 3
    // with -1 remaining.
    EXPECT_EQ(sign(ZZ(F.myRemainingFactor)), sign(N));
}

// ---- Gcds and lcms ----

TEST(NumTheory, GcdKnownAnswers)
{
    // The arguments are MachineInteger so that one table can hold negative values as well as
    // unsigned ones above maxLong, such as 4294967295.
    struct Case
    {
        MachineInteger a, b;
        std::int32_t g;
    };
    // Results are non-negative, and gcd(0, 0) is 0. In the unsigned row, 4294967295 = 65535 *
    // 65537. In the last row the gcd of 2^31 and 2^30 is 2^30, which still fits the signed result.
    const Case cases[] = {
        {0, 0, 0},
        {-12, 18, 6},
        {12, -18, 6},
        {0, -7, 7},
        {1, 99, 1},
        {7, 7, 7},
        {minLong, 6, 2},
        {maxLong, maxLong - 1, 1},
        {maxLong, 0, maxLong},
        {4294967295u, 65535, 65535},
        {minLong, 1073741824, 1073741824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << AsWideInteger(c.a) << ", " << AsWideInteger(c.b));
        EXPECT_EQ(gcd(c.a, c.b), c.g);
        EXPECT_EQ(gcd(ZZ(c.a), ZZ(c.b)), ZZ(c.g));
        EXPECT_EQ(gcd(c.a, ZZ(c.b)), ZZ(c.g));
        EXPECT_EQ(gcd(ZZ(c.a), c.b), ZZ(c.g));
    }
    EXPECT_EQ(gcd(6, Z("-1000000000000000000004")), 2);
    EXPECT_EQ(gcd(Z("-1000000000000000000000"), Z("24")), 8);
}

TEST(NumTheory, MachineGcdOfTwoToThe31IsRefused)
{
    // The gcd would be 2147483648, the magnitude of minLong and one more than a signed 32-bit
    // result can hold, so the final conversion raises the error.
    ExpectError([] { gcd(minLong, 0); }, ERR::BadConvert, "NumericCast");
    ExpectError([] { gcd(minLong, minLong); }, ERR::BadConvert, "NumericCast");
    // The big-integer result holds it.
    EXPECT_EQ(gcd(minLong, power(ZZ(2), 40)), Z("2147483648"));
    EXPECT_EQ(gcd(ZZ(0), minLong), Z("2147483648"));
}

TEST(NumTheory, LcmKnownAnswers)
{
    // The result is non-negative whatever the signs, and 0 as soon as one argument is 0.
    EXPECT_EQ(lcm(4, -6), 12);
    EXPECT_EQ(lcm(0, 5), 0);
    EXPECT_EQ(lcm(5, 0), 0);
    EXPECT_EQ(lcm(-7, -7), 7);
    // Consecutive numbers are coprime, so the lcm is their product. 46340 * 46341 = 2147441940
    // stays below 2147483647, while 65536 * 65537 = 4295032832 does not.
    EXPECT_EQ(lcm(46340, 46341), 2147441940); // just fits
    EXPECT_EQ(lcm(maxLong, 1), maxLong);
    ExpectError([] { lcm(65536, 65537); }, ERR::ArgTooBig, "lcm(MachineInteger,MachineInteger)");
    ExpectError([] { lcm(minLong, 1); }, ERR::ArgTooBig, "lcm(MachineInteger,MachineInteger)");
    ExpectError([] { lcm(4294967295u, 3); }, ERR::ArgTooBig, "lcm(MachineInteger,MachineInteger)");
    EXPECT_EQ(lcm(Z("4"), Z("-6")), 12);
    EXPECT_EQ(lcm(Z("0"), Z("6")), 0);
    // One big argument is enough to get a big result, so the product refused above is returned
    // here.
    EXPECT_EQ(lcm(65536, ZZ(65537)), Z("4295032832"));
    EXPECT_EQ(lcm(ZZ(65536), 65537), Z("4295032832"));
}

TEST(NumTheory, ExtendedGcdCofactorsAreSmall)
{
    const std::uint64_t seed = 1618033988;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int64_t> pick(-1000000000000LL, 1000000000000LL);
    for (int i = 0; i < 500; ++i) {
        // The shared factor, 1 to 1000, makes gcds above 1 common; independent draws alone would
        // often be coprime.
        const ZZ common(static_cast<std::int32_t>(gen() % 1000) + 1);
        // The remainders keep the sign of the draw, so a and b can be negative or zero, and they
        // are small enough for the 32-bit casts.
        const ZZ a = ZZ(static_cast<std::int32_t>(pick(gen) % 1000000)) * common *
                     ZZ(static_cast<std::int32_t>(pick(gen) % 100000));
        const ZZ b = ZZ(static_cast<std::int32_t>(pick(gen) % 1000000)) * common;
        SCOPED_TRACE(testing::Message() << a << ", " << b);
        ZZ s, t;
        const ZZ g = ExtendedGcd(s, t, a, b);
        EXPECT_EQ(g, gcd(a, b));
        EXPECT_EQ(s * a + t * b, g);
        // The size bounds are checked just where both arguments are non-zero and differ in
        // magnitude. For equal magnitudes such as -6 and 6, abs(a) / g is 1, which would force t
        // to be 0.
        if (!IsZero(a) && !IsZero(b) && abs(a) != abs(b)) {
            // For 240 and 46, g = 2 and the cofactors -9 and 47 fit: 18 <= 23 + 1 and 94 <= 120.
            // The next choice for s, 14, would give 28 and fail. The + 1 leaves room for s = 1 or
            // -1 when b divides a and abs(b) / g is 1.
            EXPECT_LE(2 * abs(s), abs(b) / g + 1);
            EXPECT_LE(2 * abs(t), abs(a) / g);
        }
    }
}

TEST(NumTheory, ExtendedGcdEdgeCasesAndAliasing)
{
    struct Case
    {
        const char *a, *b;
    };
    // Covers both zero, one zero, equal magnitudes with equal and opposite signs, and the four
    // sign combinations of one ordinary pair.
    const Case cases[] = {{"0", "0"},    {"0", "-5"},    {"7", "0"},     {"-6", "6"},    {"9", "9"},
                          {"240", "46"}, {"-240", "46"}, {"240", "-46"}, {"-240", "-46"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        const ZZ a = Z(c.a), b = Z(c.b);
        ZZ s, t;
        const ZZ g = ExtendedGcd(s, t, a, b);
        EXPECT_EQ(g, gcd(a, b));
        EXPECT_EQ(s * a + t * b, g);
        // The same objects are passed as inputs and as cofactors, so the function must be done
        // with a and b before it overwrites them. The results have to match the call with separate
        // variables.
        ZZ x = a, y = b;
        EXPECT_EQ(ExtendedGcd(x, y, x, y), g) << "cofactors aliasing the arguments";
        EXPECT_EQ(x, s);
        EXPECT_EQ(y, t);
    }
    ZZ s;
    // One object cannot hold two different cofactors, so this aliasing is refused, unlike
    // cofactors that alias the arguments.
    ExpectError([&] { ExtendedGcd(s, s, ZZ(3), ZZ(5)); }, ERR::BadArg,
                "ExtendedGcd(ZZ, ZZ, ZZ, ZZ)");
}

// ---- Modular inverses ----

TEST(NumTheory, InvModKnownAnswersInEveryForm)
{
    struct Case
    {
        std::int32_t r, m;
        std::uint32_t inverse;
    };
    // 0 stands for no inverse, as for 4 mod 8. Residues are reduced first: -3 is 4 mod 7, and 4 *
    // 2 = 8 leaves 1. minLong is -(maxLong + 1), hence -1 mod maxLong, which is its own inverse
    // and appears as maxLong - 1.
    const Case cases[] = {{3, 7, 5},
                          {-3, 7, 2},
                          {4, 8, 0},
                          {0, 5, 0},
                          {1, 2, 1},
                          {10, 7, 5},
                          {maxLong - 1, maxLong, static_cast<std::uint32_t>(maxLong - 1)},
                          {minLong, maxLong, static_cast<std::uint32_t>(maxLong - 1)},
                          {2, maxLong, 1073741824u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " mod " << c.m);
        EXPECT_EQ(InvMod(c.r, c.m), c.inverse);
        EXPECT_EQ(InvMod(ZZ(c.r), c.m), c.inverse);
        EXPECT_EQ(InvMod(c.r, ZZ(c.m)), ZZ(c.inverse));
        EXPECT_EQ(InvMod(ZZ(c.r), ZZ(c.m)), ZZ(c.inverse));
    }
    // Adding the modulus to a negative residue must not change its inverse, even when both are
    // beyond machine size.
    EXPECT_EQ(InvMod(Z("-123456789012345678901"), Z("1000000000000000000000000007")),
              InvMod(Z("1000000000000000000000000007") - Z("123456789012345678901"),
                     Z("1000000000000000000000000007")));
}

TEST(NumTheory, InvModRefusesBadModuli)
{
    const char* where = "InvMod(residue,modulus)";
    // The error code depends on the form: ModulusLT2 when residue and modulus are both big
    // integers, BadModulus as soon as one of them is a machine integer. The text is the same for
    // both.
    ExpectError([] { InvMod(Z("5"), Z("1")); }, ERR::ModulusLT2, where);
    ExpectError([] { InvMod(Z("5"), Z("-7")); }, ERR::ModulusLT2, where);
    ExpectError([] { InvMod(5, Z("1")); }, ERR::BadModulus, where);
    ExpectError([] { InvMod(5, 1); }, ERR::BadModulus, where);
    ExpectError([] { InvMod(5, -7); }, ERR::BadModulus, where);
    // A machine modulus is bounded above too: 2^31 is one more than maxLong and is refused,
    // although it is a valid number to compute with.
    ExpectError([] { InvMod(5, 2147483648u); }, ERR::BadModulus, where);
    ExpectError([] { InvMod(Z("5"), 0); }, ERR::BadModulus, where);
    EXPECT_EQ(InvMod(5, 2), 1u);
}

TEST(NumTheory, InvModInvertsExactlyTheUnits)
{
    const std::uint32_t seed = 271828;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickResidue(minLong, maxLong);
    std::uniform_int_distribution<std::int32_t> pickModulus(2, maxLong);
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t r = pickResidue(gen);
        // Odd rounds use moduli from 2 to 1001, so small moduli are covered as well as ones drawn
        // from the full range.
        const std::int32_t m = (i % 2 == 0) ? pickModulus(gen) : pickModulus(gen) % 1000 + 2;
        SCOPED_TRACE(testing::Message() << r << " mod " << m);
        const std::uint32_t inverse = InvMod(r, m);
        EXPECT_LT(inverse, static_cast<std::uint32_t>(m));
        // 0 is an unambiguous mark for no inverse, since 0 times anything is 0 and cannot be 1
        // modulo m >= 2. In that case the gcd must explain it.
        if (inverse == 0)
            EXPECT_NE(gcd(r, m), 1);
        else {
            ZZ product;
            // The product is formed as a big integer because r * inverse can need more than 32
            // bits.
            mod(product, ZZ(r) * ZZ(inverse), ZZ(m));
            EXPECT_TRUE(IsOne(product));
        }
        EXPECT_EQ(InvMod(ZZ(r), ZZ(m)), ZZ(inverse));
    }
}

// ---- Modular powers ----

TEST(NumTheory, PowerModKnownAnswersInEveryForm)
{
    struct Case
    {
        std::int32_t b, e, m, power;
    };
    // Results are least non-negative residues: (-2)^3 = -8 gives 2 mod 5. A negative exponent goes
    // through the inverse: -3 is 4 mod 7 with inverse 2, and 2^3 = 8 gives 1. An exponent of 0
    // gives 1, even for base 0.
    const Case cases[] = {
        {2, 10, 1000, 24},
        {-2, 3, 5, 2},
        {-2, 2, 5, 4},
        {3, -1, 7, 5},
        {0, 0, 7, 1},
        {5, 0, 2, 1},
        {0, 5, 7, 0},
        {-3, -3, 7, 1},
        {10, 1, 7, 3},
        {65534, 2, 65535, 1},
        {65535, 3, 65536, 65535},
        {maxLong - 1, 2, maxLong, 1},
        {3, maxLong - 1, maxLong, 1},
        {minLong, maxLong, maxLong, maxLong - 1},
        {7, minLong, maxLong, 1796874072}, // 7^(-2^31) = 7^-2 by Fermat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << "^" << c.e << " mod " << c.m);
        const ZZ expected(c.power);
        // The eight calls run through the combinations of big and machine integers for base,
        // exponent and modulus, which must agree on one expected value.
        EXPECT_EQ(PowerMod(ZZ(c.b), ZZ(c.e), ZZ(c.m)), expected);
        EXPECT_EQ(PowerMod(c.b, ZZ(c.e), ZZ(c.m)), expected);
        EXPECT_EQ(PowerMod(ZZ(c.b), c.e, ZZ(c.m)), expected);
        EXPECT_EQ(PowerMod(c.b, c.e, ZZ(c.m)), expected);
        EXPECT_EQ(PowerMod(ZZ(c.b), ZZ(c.e), c.m), c.power);
        EXPECT_EQ(PowerMod(c.b, ZZ(c.e), c.m), c.power);
        EXPECT_EQ(PowerMod(ZZ(c.b), c.e, c.m), c.power);
        EXPECT_EQ(PowerMod(c.b, c.e, c.m), static_cast<std::uint32_t>(c.power));
    }
}

TEST(NumTheory, PowerModOfBigIntegers)
{
    const ZZ p = power(ZZ(10), 30) + 57; // prime
    // m is composite, so the laws checked with it below rest on exponent arithmetic and
    // invertibility and not on a prime modulus.
    const ZZ m = p * Z("100000000000000000039");
    const ZZ b = Z("-123456789012345678901234567890");
    // The magnitude of b is below p, so p cannot divide b and Fermat's theorem applies.
    EXPECT_EQ(PowerMod(b, p - 1, p), 1) << "Fermat";
    const ZZ e1 = Z("98765432109876543210"), e2 = Z("1234567");
    ZZ product;
    // The product of two residues can exceed m, so it is reduced before being compared with the
    // residue for the summed exponent.
    mod(product, PowerMod(b, e1, m) * PowerMod(b, e2, m), m);
    EXPECT_EQ(PowerMod(b, e1 + e2, m), product);
    // The negative exponent requires b to be coprime to m; otherwise PowerMod raises DivByZero.
    mod(product, PowerMod(b, -e1, m) * PowerMod(b, e1, m), m);
    EXPECT_EQ(product, 1);
    EXPECT_EQ(PowerMod(b, -1, m), InvMod(b, m));
    EXPECT_EQ(PowerMod(3, e1, m), PowerMod(ZZ(3), e1, m));
}

TEST(NumTheory, PowerModErrors)
{
    const char* noInverse = "PowerMod: negative exponent & non invertible base";
    // 2 and 4 share the factor 2, so 2 has no inverse to raise to a power. The eight argument
    // forms have to report this with the same code and text.
    ExpectError([] { PowerMod(ZZ(2), ZZ(-1), ZZ(4)); }, ERR::DivByZero, noInverse);
    ExpectError([] { PowerMod(2, ZZ(-1), ZZ(4)); }, ERR::DivByZero, noInverse);
    ExpectError([] { PowerMod(ZZ(2), -1, ZZ(4)); }, ERR::DivByZero, noInverse);
    ExpectError([] { PowerMod(2, -1, ZZ(4)); }, ERR::DivByZero, noInverse);
    ExpectError([] { PowerMod(ZZ(2), ZZ(-1), 4); }, ERR::DivByZero, noInverse);
    ExpectError([] { PowerMod(2, ZZ(-1), 4); }, ERR::DivByZero, noInverse);
    ExpectError([] { PowerMod(ZZ(2), -1, 4); }, ERR::DivByZero, noInverse);
    ExpectError([] { PowerMod(2, -1, 4); }, ERR::DivByZero, noInverse);

    ExpectError([] { PowerMod(ZZ(2), ZZ(-1), ZZ(1)); }, ERR::BadModulus, "PowerMod(ZZ, ZZ, ZZ)");
    ExpectError([] { PowerMod(2, ZZ(3), ZZ(0)); }, ERR::BadModulus,
                "PowerMod(MachineInteger, ZZ, ZZ)");
    ExpectError([] { PowerMod(ZZ(2), 3, ZZ(-5)); }, ERR::BadModulus,
                "PowerMod(ZZ, MachineInteger, ZZ)");
    // With a machine base and a machine exponent, the expected text is that of the all-big form,
    // whereas the two mixed forms above carry their own signatures.
    ExpectError([] { PowerMod(2, 3, ZZ(1)); }, ERR::BadModulus, "PowerMod(ZZ, ZZ, ZZ)");
    // A zero modulus is refused by every form, negative exponents included, before any power.
    for (const std::int32_t e : {3, 0, -1}) {
        SCOPED_TRACE(e);
        ExpectError([&] { PowerMod(ZZ(2), ZZ(e), ZZ(0)); }, ERR::BadModulus,
                    "PowerMod(ZZ, ZZ, ZZ)");
        ExpectError([&] { PowerMod(2, ZZ(e), ZZ(0)); }, ERR::BadModulus,
                    "PowerMod(MachineInteger, ZZ, ZZ)");
        ExpectError([&] { PowerMod(ZZ(2), e, ZZ(0)); }, ERR::BadModulus,
                    "PowerMod(ZZ, MachineInteger, ZZ)");
        ExpectError([&] { PowerMod(2, e, ZZ(0)); }, ERR::BadModulus, "PowerMod(ZZ, ZZ, ZZ)");
    }
    ExpectError([] { InvMod(ZZ(3), ZZ(0)); }, ERR::ModulusLT2, "InvMod(residue,modulus)");
    ExpectError([] { InvMod(3, ZZ(0)); }, ERR::BadModulus, "InvMod(residue,modulus)");
    const char* machine = "PowerMod(base,exponent,modulus)";
    // When the modulus is a machine integer the text no longer depends on the types of base and
    // exponent. An upper limit applies as well, so 2147483648 is refused along with values below
    // 2.
    ExpectError([] { PowerMod(ZZ(2), ZZ(3), 1); }, ERR::BadModulus, machine);
    ExpectError([] { PowerMod(2, ZZ(3), -5); }, ERR::BadModulus, machine);
    ExpectError([] { PowerMod(ZZ(2), 3, 2147483648u); }, ERR::BadModulus, machine);
    // The modulus is judged before the inverse is looked for, so this is BadModulus and not
    // DivByZero.
    ExpectError([] { PowerMod(2, -1, 0); }, ERR::BadModulus, machine);
}

TEST(NumTheory, MachinePowerModAgreesWithBigIntegers)
{
    const std::uint32_t seed = 8675309;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickAny(minLong, maxLong);
    // The values around 2^16 sit where intermediate products outgrow 32 bits: modulo 65536 the
    // largest square is 65535^2 = 4294836225, but modulo 65537 it is 65536^2 = 2^32.
    const std::int32_t moduli[] = {2, 3, 1000, 65535, 65536, 65537, 1000003, maxLong};
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t b = pickAny(gen);
        // Two rounds in three use exponents from -99 to 99, since the remainder keeps the sign of
        // the draw.
        const std::int32_t e = (i % 3 == 0) ? pickAny(gen) : pickAny(gen) % 100;
        // Even rounds cycle through the eight listed moduli. In odd rounds the mask clears the
        // sign bit and setting bit 1 guarantees a modulus of at least 2.
        const std::int32_t m = (i % 2 == 0) ? moduli[i / 2 % 8] : (pickAny(gen) & maxLong) | 2;
        SCOPED_TRACE(testing::Message() << b << "^" << e << " mod " << m);
        // These draws would raise DivByZero instead of giving a value to compare.
        if (e < 0 && gcd(b, m) != 1)
            continue;
        const ZZ expected = PowerMod(ZZ(b), ZZ(e), ZZ(m));
        EXPECT_EQ(ZZ(PowerMod(b, e, m)), expected);
        EXPECT_EQ(ZZ(PowerMod(ZZ(b), e, m)), expected);
        if (e >= 0) {
            ZZ direct;
            // An independent reference: the power is computed in full and reduced once. Exponents
            // below 50 keep it to about 1500 bits for a 32-bit base.
            mod(direct, power(ZZ(b), ZZ(e % 50)), ZZ(m));
            EXPECT_EQ(ZZ(PowerMod(b, e % 50, m)), direct);
        }
    }
}

// ---- Primality ----

TEST(NumTheory, IsPrimeAgreesWithTheSieveAcrossTheSmallTestBound)
{
    // Chosen above 2^16, so that the run passes the bound where IsPrime changes its method for
    // words.
    const std::uint32_t limit = 70000;
    const std::vector<bool> isPrime = Sieve(limit);
    for (std::uint32_t n = 1; n <= limit; ++n) {
        ASSERT_EQ(IsPrime(n), isPrime[n]) << n;
        // The big-integer form is sampled at multiples of 97 and then checked without gaps from
        // 65501 on, around the change of method.
        if (n % 97 == 0 || n > 65500) {
            ASSERT_EQ(IsPrime(ZZ(n)), isPrime[n]) << n;
        }
    }
}

TEST(NumTheory, IsPrimeOfLargeNumbers)
{
    struct Case
    {
        const char* N;
        bool isPrime;
    };
    // The numbers ending in 111 and 113 are 2^89 - 1 and 2^89 + 1; the latter is divisible by 3,
    // like 2^31 + 1 above.
    const Case cases[] = {
        {"2147483647", true},                  // 2^31-1
        {"2147483649", false},                 // 3 * 715827883
        {"3215031751", false},                 // strong pseudoprime to bases 2, 3, 5 and 7
        {"2305843009213693951", true},         // 2^61-1
        {"618970019642690137449562111", true}, // 2^89-1
        {"618970019642690137449562113", false},
        {"100000000000000000039", true},
        {"341550071728321", false}, // strong pseudoprime to all bases up to 17
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        EXPECT_EQ(IsPrime(Z(c.N)), c.isPrime);
        EXPECT_EQ(IsProbPrime(Z(c.N), 25), c.isPrime);
    }
    EXPECT_TRUE(IsPrime(maxLong));
    // This word is above maxLong, so the argument has to be taken as unsigned and not as -1, which
    // would be refused.
    EXPECT_FALSE(IsPrime(4294967295u));
    EXPECT_TRUE(LucasTest(Z("2305843009213693951")));
    // The smallest arguments leave little to work with: N - 1 is 0 for N = 1, and 1, with no prime
    // factor, for N = 2.
    EXPECT_FALSE(LucasTest(ZZ(1)));
    EXPECT_TRUE(LucasTest(ZZ(2)));
    EXPECT_TRUE(LucasTest(ZZ(3)));
}

TEST(NumTheory, LucasTestAgreesWithTheSieve)
{
    // Composites pass the order conditions for some base when a^(N-1) != 1 is not checked:
    // 2 has order 6 modulo 9, which no (N-1)/q = 4 reaches.
    EXPECT_FALSE(LucasTest(ZZ(9)));
    // For a Carmichael number a^(N-1) = 1 holds for the bases coprime to N, so 561 must be
    // rejected by the order conditions or by a base sharing a factor with it.
    EXPECT_FALSE(LucasTest(ZZ(561)));  // Carmichael number
    // 2^11 = 2048 leaves 1 mod 2047, and 11 divides 2046, so base 2 gives 2^2046 = 1 although 2047
    // = 23 * 89.
    EXPECT_FALSE(LucasTest(ZZ(2047))); // strong pseudoprime to base 2
    EXPECT_FALSE(LucasTest(Z("3215031751")));
    const std::uint32_t limit = 5000;
    const std::vector<bool> isPrime = Sieve(limit);
    for (std::uint32_t n = 1; n <= limit; ++n)
        ASSERT_EQ(LucasTest(ZZ(n)), isPrime[n]) << n;
}

TEST(NumTheory, IsPrimeOfWordsAgreesWithGMP)
{
    // Words above the small-test bound are decided by strong tests to fixed bases; GMP's test is
    // exact below 2^64, so it serves as the reference.
    const std::uint32_t known[] = {65537u,      1373653u,    25326001u,   3215031751u,
                                   4294967291u, 4294967279u, 4294967293u, 2147483647u,
                                   2147483649u, 3825123056u, 1000000007u, 999999937u};
    for (const std::uint32_t n : known) {
        SCOPED_TRACE(n);
        EXPECT_EQ(IsPrime(n), IsProbPrime(ZZ(n), 25));
        EXPECT_EQ(IsPrime(ZZ(n)), IsProbPrime(ZZ(n), 25));
    }
    EXPECT_TRUE(IsPrime(4294967291u)); // the largest prime below 2^32
    EXPECT_FALSE(IsPrime(3215031751u));
    const std::uint32_t seed = 1618033;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    int primes = 0;
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds take odd words from the whole 32-bit range. Even rounds replace the draw with
        // a number from 65537 to 2065536, just above the small-test bound, where primes are
        // denser.
        std::uint32_t n = static_cast<std::uint32_t>(gen()) | 1u;
        if (i % 2 == 0)
            n = 65537u + n % 2000000u;
        const bool expected = IsProbPrime(ZZ(n), 25);
        ASSERT_EQ(IsPrime(n), expected) << n;
        primes += expected ? 1 : 0;
    }
    // Guards against a run that saw almost only composites, in which a test answering false too
    // often could go unnoticed.
    EXPECT_GT(primes, 500);
    // Squares of primes and products of two primes near 2^16 have no small factor.
    for (const std::uint32_t p : {65521u, 65519u, 65497u})
        for (const std::uint32_t q : {65521u, 65537u, 65539u}) {
            // The products stay within 32 bits: the largest is 65521 * 65539 = 4294180819, below
            // 2^32. The pair 65521, 65521 supplies the square of a prime.
            ASSERT_FALSE(IsPrime(p * q)) << p << " * " << q;
            ASSERT_FALSE(IsPrime(ZZ(p) * q)) << p << " * " << q;
        }
}

TEST(NumTheory, PrimalityErrors)
{
    ExpectError([] { IsPrime(0); }, ERR::BadArg, "IsPrime(n):  n must be strictly positive");
    ExpectError([] { IsPrime(-7); }, ERR::BadArg, "IsPrime(n):  n must be strictly positive");
    ExpectError([] { IsPrime(ZZ(0)); }, ERR::BadArg, "IsPrime(N):  N must be strictly positive");
    ExpectError([] { IsPrime(ZZ(-7)); }, ERR::BadArg, "IsPrime(N):  N must be strictly positive");
    ExpectError([] { LucasTest(ZZ(0)); }, ERR::BadArg, "LucasTest(N):  N must be positive");
    // With both arguments bad the number is reported, not the repetition count, so N is checked
    // first. The texts use N for big integers and n for machine integers.
    ExpectError([] { IsProbPrime(ZZ(0), 0); }, ERR::BadArg,
                "IsProbPrime(N,NumIters):  N must be strictly positive");
    ExpectError([] { IsProbPrime(ZZ(7), 0); }, ERR::BadArg,
                "IsProbPrime(N,NumIters):  NumIters must be strictly positive");
    ExpectError([] { IsProbPrime(ZZ(7), -3); }, ERR::BadArg,
                "IsProbPrime(N,NumIters):  NumIters must be strictly positive");
    ExpectError([] { IsProbPrime(0, 0); }, ERR::BadArg,
                "IsProbPrime(n,NumIters):  n must be strictly positive");
    ExpectError([] { IsProbPrime(7, 0); }, ERR::BadArg,
                "IsProbPrime(n,NumIters):  NumIters must be strictly positive");
    // 1 is a legal argument that is simply not prime, unlike 0 and negative numbers, which raise
    // errors.
    EXPECT_FALSE(IsPrime(1));
    EXPECT_TRUE(IsPrime(2));
    EXPECT_TRUE(IsPrime(65537));
    EXPECT_TRUE(IsProbPrime(97, 1));
    EXPECT_FALSE(IsProbPrime(1, 25));
    // A prime P whose P-1 = 2 * 10000019 * 10000537 cannot be factorized, so it cannot be proved.
    ExpectError([] { IsPrime(Z("200011120020407")); }, ERR::NYI,
                "factor(N) unimplemented in this case -- too many large factors");
    // The probabilistic test does not need the factors of P - 1, so it answers where the proof
    // gives up.
    EXPECT_TRUE(IsProbPrime(Z("200011120020407"), 25));
    // A huge repetition count must not keep the test busy.
    EXPECT_TRUE(IsProbPrime(Z("618970019642690137449562111"), 4294967295u));
}

// ---- Prime searches ----

TEST(NumTheory, NextAndPrevPrimeKnownAnswers)
{
    struct Case
    {
        std::int32_t n, next, prev;
    };
    // Both searches are strict, so a prime does not return itself. 0 means that there is no
    // answer: nothing lies below 2, and the prime after maxLong, 2147483659, does not fit the
    // result type.
    const Case cases[] = {
        {1, 2, 0},
        {2, 3, 0},
        {3, 5, 2},
        {4, 5, 3},
        {5, 7, 3},
        {6, 7, 5},
        {7, 11, 5},
        {8, 11, 7},
        {30, 31, 29},
        {65521, 65537, 65519},
        {65536, 65537, 65521},
        {2147483629, maxLong, 2147483587},
        {maxLong - 1, maxLong, 2147483629},
        {maxLong, 0, 2147483629},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(NextPrime(c.n), c.next);
        EXPECT_EQ(PrevPrime(c.n), c.prev);
        // Big integers have no upper end at maxLong, so the search that returns 0 for machine
        // integers finds 2147483659 here.
        EXPECT_EQ(NextProbPrime(ZZ(c.n), 25), c.next == 0 ? Z("2147483659") : ZZ(c.next));
        EXPECT_EQ(PrevProbPrime(ZZ(c.n), 25), ZZ(c.prev));
    }
}

TEST(NumTheory, NextAndPrevPrimeStepThroughThePrimes)
{
    const std::uint32_t limit = 70000;
    const std::vector<bool> isPrime = Sieve(limit + 100);
    std::vector<std::int32_t> primes;
    // Starts from 1, the smallest argument allowed. As the search is strictly upward, feeding each
    // result back in advances the loop until it passes the limit.
    for (std::int32_t p = NextPrime(1); p <= static_cast<std::int32_t>(limit); p = NextPrime(p))
        primes.push_back(p);
    std::vector<std::int32_t> expected;
    for (std::uint32_t n = 2; n <= limit; ++n)
        if (isPrime[n])
            expected.push_back(static_cast<std::int32_t>(n));
    // Comparing whole lists catches a skipped prime as well as a composite that was let through.
    EXPECT_EQ(primes, expected);
    // Stops at index 1, because primes[0] = 2 has no predecessor in the list.
    for (std::size_t i = primes.size() - 1; i > 0; --i)
        ASSERT_EQ(PrevPrime(primes[i]), primes[i - 1]);
}

TEST(NumTheory, ProbPrimeSearchesBeyondMachineIntegers)
{
    EXPECT_EQ(NextProbPrime(ZZ(maxLong), 25), Z("2147483659"));
    EXPECT_EQ(PrevProbPrime(Z("2147483659"), 25), ZZ(maxLong));
    // Both searches work next to 2^32: upwards from 2^32 - 1 to 2^32 + 15, and downwards from 2^32
    // to 2^32 - 5.
    EXPECT_EQ(NextProbPrime(Z("4294967295"), 25), Z("4294967311"));
    EXPECT_EQ(PrevProbPrime(Z("4294967296"), 25), Z("4294967291"));
    const ZZ N = power(ZZ(10), 30);
    const ZZ next = NextProbPrime(N, 25);
    const ZZ prev = PrevProbPrime(N, 25);
    EXPECT_EQ(next, N + 57);
    EXPECT_TRUE(IsProbPrime(prev, 25));
    // Finding primes on both sides is not enough; the gap between them, N included, must hold no
    // prime that a search stepped over.
    for (ZZ k = prev + 1; k < next; ++k)
        EXPECT_FALSE(IsProbPrime(k, 25)) << k;
    EXPECT_EQ(PrevProbPrime(next, 25), prev);
    EXPECT_EQ(NextProbPrime(prev, 25), next);
}

TEST(NumTheory, PrimeSearchErrors)
{
    ExpectError([] { NextPrime(0); }, ERR::BadArg, "NextPrime(n):  n must be strictly positive");
    ExpectError([] { NextPrime(-5); }, ERR::BadArg, "NextPrime(n):  n must be strictly positive");
    // An argument above maxLong is an error of its own, distinct from the 0 returned when the
    // argument is fine but no next prime fits.
    ExpectError([] { NextPrime(2147483648u); }, ERR::ArgTooBig, "NextPrime(n)");
    ExpectError([] { PrevPrime(0); }, ERR::BadArg, "PrevPrime(n):  n must be strictly positive");
    ExpectError([] { PrevPrime(minLong); }, ERR::BadArg,
                "PrevPrime(n):  n must be strictly positive");
    ExpectError([] { PrevPrime(2147483648u); }, ERR::ArgTooBig, "PrevPrime(n)");
    // The repetition count is invalid too, but the number is reported first, as in IsProbPrime.
    ExpectError([] { NextProbPrime(ZZ(0), 0); }, ERR::BadArg,
                "NextProbPrime(N,NumIters):  N must be strictly positive");
    ExpectError([] { NextProbPrime(ZZ(5), 0); }, ERR::BadArg,
                "NextProbPrime(N,NumIters):  NumIters must be strictly positive");
    ExpectError([] { PrevProbPrime(ZZ(-5), 25); }, ERR::BadArg,
                "PrevProbPrime(N,NumIters):  N must be strictly positive");
    ExpectError([] { PrevProbPrime(ZZ(5), -1); }, ERR::BadArg,
                "PrevProbPrime(N,NumIters):  NumIters must be strictly positive");
    // Numbers of more than 8192 bits are refused: a search there could run for hours.
    const ZZ tooBig = power(ZZ(2), 8192);
    ExpectError([&] { NextProbPrime(tooBig, 25); }, ERR::ArgTooBig, "NextProbPrime(N,NumIters)");
    ExpectError([&] { PrevProbPrime(tooBig, 25); }, ERR::ArgTooBig, "PrevProbPrime(N,NumIters)");
}

// ---- Factorization ----

TEST(NumTheory, SmoothFactorKnownAnswersInEveryForm)
{
    struct Case
    {
        std::int32_t n, limit;
        std::vector<ZZ> factors;
        std::vector<std::int32_t> exponents;
        std::int32_t remaining;
    };
    // The limit is inclusive: 97 is split off at limit 97 but not at 10. What remains need not be
    // prime, as 49 at limit 6 shows. The sign stays there too: minLong = -2^31 leaves -1, although
    // 2^31 itself would not fit the type.
    const std::vector<Case> cases = {
        {360, 3, {ZZ(2), ZZ(3)}, {3, 2}, 5},
        {-360, 100, {ZZ(2), ZZ(3), ZZ(5)}, {3, 2, 1}, -1},
        {97, 10, {}, {}, 97},
        {97, 97, {ZZ(97)}, {1}, 1},
        {1, 2, {}, {}, 1},
        {-1, 5, {}, {}, -1},
        {2, 2, {ZZ(2)}, {1}, 1},
        {3, 2, {}, {}, 3},
        {49, 6, {}, {}, 49},
        {49, 7, {ZZ(7)}, {2}, 1},
        {minLong, 2, {ZZ(2)}, {31}, -1},
        {maxLong, maxLong, {ZZ(maxLong)}, {1}, 1},
        {maxLong - 1, 10, {ZZ(2), ZZ(3), ZZ(7)}, {1, 2, 1}, 11 * 31 * 151 * 331},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " up to " << c.limit);
        ExpectFactorization(SmoothFactor(c.n, c.limit), c.factors, c.exponents, ZZ(c.remaining));
        ExpectFactorization(SmoothFactor(ZZ(c.n), c.limit), c.factors, c.exponents,
                            ZZ(c.remaining));
        ExpectFactorization(SmoothFactor(ZZ(c.n), ZZ(c.limit)), c.factors, c.exponents,
                            ZZ(c.remaining));
    }
    // With limit 1000 the prime 1000000007 stays in the remaining factor together with the sign;
    // with limit maxLong it becomes a factor and 1 is left.
    const ZZ big = power(ZZ(2), 100) * power(ZZ(3), 5) * Z("1000000007");
    ExpectFactorization(SmoothFactor(-big, 1000), {ZZ(2), ZZ(3)}, {100, 5}, Z("-1000000007"));
    ExpectFactorization(SmoothFactor(big, maxLong), {ZZ(2), ZZ(3), Z("1000000007")}, {100, 5, 1},
                        ZZ(1));
}

TEST(NumTheory, SmoothFactorFindsPrimesAcrossTheSieveTables)
{
    // Primes at the edges of the trial divisors' sources: below and above 2^16, around the trial
    // limit of factor, and around the ends of the first sieved segments above it.  The cofactor
    // M keeps the number above 64 bits, so every prime up to the limit is tried.
    const ZZ M = Z("100000000000000000039");
    // Marks the end of the first sieved stretch, 10065537. The primes chosen just below and just
    // above it, and after one more stretch, would be lost if the hand-over between segments left a
    // gap.
    const std::int32_t segmentEnd = 10000001 + 65536;
    const std::vector<std::int32_t> primes = {65521,
                                              65537,
                                              9999991,
                                              10000019,
                                              PrevPrime(segmentEnd),
                                              NextPrime(segmentEnd),
                                              NextPrime(segmentEnd + 65536)};
    ZZ N = M;
    std::vector<ZZ> factors;
    for (const std::int32_t p : primes) {
        // The primes are multiplied in increasing order, so the list of expected factors is
        // already sorted.
        N *= p;
        factors.push_back(ZZ(p));
    }
    const std::vector<std::int32_t> ones(primes.size(), 1);
    // The limit equals the largest prime, which must therefore still be found. The next call uses
    // one more and a negative number, whose sign ends up on M.
    ExpectFactorization(SmoothFactor(N, primes.back()), factors, ones, M);
    ExpectFactorization(SmoothFactor(-N, primes.back() + 1), factors, ones, -M);
    // A limit just below a prime leaves it in the remaining factor.
    factors.pop_back();
    // Only the expected list was shortened; primes.back() is still the largest prime and still
    // divides N, so it must reappear multiplied into M.
    ExpectFactorization(SmoothFactor(N, primes.back() - 1), factors,
                        std::vector<std::int32_t>(factors.size(), 1), M * primes.back());
    // Divides out the four primes above 10^7, since factor cannot separate them from M by trial
    // division. That leaves the three smaller primes and M as the single large cofactor.
    ExpectFactorization(factor(N / primes.back() / primes[primes.size() - 2] /
                               primes[primes.size() - 3] / primes[3]),
                        {ZZ(65521), ZZ(65537), ZZ(9999991), M}, {1, 1, 1, 1}, ZZ(1));
}

TEST(NumTheory, SmoothFactorErrors)
{
    const char* limitWhere =
        "SmoothFactor(n,TrialLimit):  TrialLimit must be at least 2 and fit into a machine long";
    ExpectError([] { SmoothFactor(0, 5); }, ERR::BadArg,
                "SmoothFactor(n,TrialLimit):  n must be non-zero");
    // The limit is invalid as well, but a zero number is reported first.
    ExpectError([] { SmoothFactor(0, 1); }, ERR::BadArg,
                "SmoothFactor(n,TrialLimit):  n must be non-zero");
    ExpectError([&] { SmoothFactor(6, 1); }, ERR::BadArg, limitWhere);
    ExpectError([&] { SmoothFactor(6, -7); }, ERR::BadArg, limitWhere);
    ExpectError([&] { SmoothFactor(6, 2147483648u); }, ERR::BadArg, limitWhere);
    // Here it is the number, not the limit, that exceeds a signed 32-bit integer, and the code is
    // ArgTooBig instead of BadArg.
    ExpectError([] { SmoothFactor(2147483648u, 5); }, ERR::ArgTooBig,
                "SmoothFactor(n,TrialLimit):  number to be factorized must fit into a machine "
                "long");

    const char* bigLimitWhere =
        "SmoothFactor(N,TrialLimit):  TrialLimit must be at least 2 and fit into a machine long";
    ExpectError([] { SmoothFactor(ZZ(0), 5); }, ERR::BadArg,
                "SmoothFactor(N,TrialLimit):  N must be non-zero");
    ExpectError([&] { SmoothFactor(ZZ(6), 1); }, ERR::BadArg, bigLimitWhere);
    ExpectError([&] { SmoothFactor(ZZ(6), 2147483648u); }, ERR::BadArg, bigLimitWhere);
    ExpectError([] { SmoothFactor(ZZ(0), ZZ(5)); }, ERR::BadArg,
                "SmoothFactor(N,TrialLimit):  N must be non-zero");
    ExpectError([] { SmoothFactor(ZZ(6), ZZ(1)); }, ERR::BadArg,
                "SmoothFactor(N,TrialLimit):  TrialLimit must be at least 2");
    // A big limit beyond maxLong is reported as not implemented, whereas the machine form calls
    // the same value a bad argument.
    ExpectError([] { SmoothFactor(ZZ(6), Z("2147483648")); }, ERR::NYI,
                "SmoothFactor(N,TrialLimit) with TrialLimit greater than largest signed long");
}

TEST(NumTheory, FactorKnownAnswers)
{
    // A complete factorization leaves just the sign, 1 or -1, as the remaining factor. The numbers
    // 1 and -1 have empty factor lists.
    ExpectFactorization(factor(-12), {ZZ(2), ZZ(3)}, {2, 1}, ZZ(-1));
    ExpectFactorization(factor(1), {}, {}, ZZ(1));
    ExpectFactorization(factor(-1), {}, {}, ZZ(-1));
    ExpectFactorization(factor(maxLong), {ZZ(maxLong)}, {1}, ZZ(1));
    ExpectFactorization(factor(minLong), {ZZ(2)}, {31}, ZZ(-1));
    ExpectFactorization(factor(ZZ(-12)), {ZZ(2), ZZ(3)}, {2, 1}, ZZ(-1));
    ExpectFactorization(factor(ZZ(1)), {}, {}, ZZ(1));

    const ZZ p = Z("100000000000000000039"); // a prime above 10^14
    ExpectFactorization(factor(p), {p}, {1}, ZZ(1));
    ExpectFactorization(factor(-p), {p}, {1}, ZZ(-1));
    // No test is needed because 10^14 is the square of the trial limit 10^7: a composite cofactor
    // below it would have a prime factor below 10^7, which trial division would have removed.
    const ZZ q = Z("99999999999973"); // a prime below 10^14, accepted without a test
    ExpectFactorization(factor(ZZ(6) * q), {ZZ(2), ZZ(3), q}, {1, 1, 1}, ZZ(1));
    const ZZ m61 = Z("2305843009213693951");
    // 9999991 lies just below the trial limit, so its square is removed by division with exponent
    // 2, and the cofactor 2^61 - 1 is then the one large prime.
    ExpectFactorization(factor(power(ZZ(9999991), 2) * m61), {ZZ(9999991), m61}, {2, 1}, ZZ(1));
}

TEST(NumTheory, FactorErrors)
{
    ExpectError([] { factor(0); }, ERR::BadArg, "factor(n):  n must be non-zero");
    ExpectError([] { factor(2147483648u); }, ERR::ArgTooBig,
                "factor(n):  n must fit into a signed long");
    ExpectError([] { factor(ZZ(0)); }, ERR::BadArg, "factor(N):  N must be non-zero");
    // Two primes just above the trial limit of 10^7.
    const ZZ p(NextPrime(10000000));
    const ZZ q(NextPrime(NextPrime(10000000)));
    ExpectError([&] { factor(p * q); }, ERR::NYI,
                "factor(N) unimplemented in this case -- too many large factors");
    // EulerPhi works from the factorization, so the error raised by factor reaches the caller
    // unchanged.
    ExpectError([&] { EulerPhi(p * q); }, ERR::NYI,
                "factor(N) unimplemented in this case -- too many large factors");
}

TEST(NumTheory, FactorizationsMultiplyBackToTheirNumber)
{
    const std::uint32_t seed = 5772156;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickAny(minLong, maxLong);
    for (int i = 0; i < 300; ++i) {
        std::int32_t n = pickAny(gen);
        // A third of the draws are brought below 100000 in magnitude, where repeated small factors
        // leave little else.
        if (i % 3 == 0)
            n %= 100000;
        // factor and SmoothFactor raise an error for 0.
        if (n == 0)
            continue;
        SCOPED_TRACE(n);
        const factorization<std::int32_t> F = factor(n);
        ExpectFactorizationOf(F, ZZ(n));
        EXPECT_EQ(abs(ZZ(F.myRemainingFactor)), 1);
        // The remainder lies between -999 and 999, so the limit lies between 3 and 2001 and meets
        // the minimum of 2.
        const std::int32_t limit = pickAny(gen) % 1000 + 1002;
        ExpectFactorizationOf(SmoothFactor(n, limit), ZZ(n));
    }
    // Big integers built from known primes, so the expected factorization is known too.
    std::uniform_int_distribution<std::int32_t> pickPrime(3, 1000000);
    for (int i = 0; i < 20; ++i) {
        // The ordered map sorts the primes as factor lists them and merges repeated draws: 7 drawn
        // with exponents 2 and 3 becomes one entry with exponent 5.
        std::map<std::int32_t, std::int32_t> primes;
        ZZ N((i % 2 == 0) ? 1 : -1);
        for (int k = 0; k < 4; ++k) {
            // Draws start at 3 because PrevPrime(2) is 0; from 3 the smallest prime obtained is 2.
            const std::int32_t p = PrevPrime(pickPrime(gen));
            const auto e = static_cast<std::int32_t>(gen() % 8) + 1;
            primes[p] += e;
            N *= power(ZZ(p), e);
        }
        std::vector<ZZ> factors;
        std::vector<std::int32_t> exponents;
        for (const auto& [p, e] : primes) {
            factors.push_back(ZZ(p));
            exponents.push_back(e);
        }
        if (i % 10 == 0) {
            const ZZ big = Z("100000000000000000039"); // prime, far above the trial limit
            N *= big;
            // Can be appended at the end without sorting, since the other primes are below 10^6.
            factors.push_back(big);
            exponents.push_back(1);
        }
        SCOPED_TRACE(testing::Message() << N);
        ExpectFactorization(factor(N), factors, exponents, ZZ(sign(N)));
    }
}

// ---- Multiplicative functions ----

TEST(NumTheory, EulerPhiKnownAnswersAndCount)
{
    // For 36 = 2^2 * 3^2 the value is 36 * 1/2 * 2/3 = 12; for a prime it is one less than the
    // prime; for 10^20 it is 10^20 * 1/2 * 4/5 = 4 * 10^19.
    EXPECT_EQ(EulerPhi(1), 1);
    EXPECT_EQ(EulerPhi(36), 12);
    EXPECT_EQ(EulerPhi(maxLong), maxLong - 1);
    EXPECT_EQ(EulerPhi(1073741824), 536870912);
    EXPECT_EQ(EulerPhi(ZZ(36)), 12);
    EXPECT_EQ(EulerPhi(Z("2305843009213693951")), Z("2305843009213693950"));
    EXPECT_EQ(EulerPhi(power(ZZ(10), 20)), Z("40000000000000000000"));
    // Compares with the definition, the count of k from 1 to n that are coprime to n. Including k
    // = n matters for n = 1, where gcd(1, 1) = 1 gives the count 1.
    for (std::int32_t n = 1; n <= 300; ++n) {
        std::int32_t count = 0;
        for (std::int32_t k = 1; k <= n; ++k)
            count += gcd(k, n) == 1;
        ASSERT_EQ(EulerPhi(n), count) << n;
        ASSERT_EQ(EulerPhi(ZZ(n)), count) << n;
    }
    ExpectError([] { EulerPhi(0); }, ERR::BadArg, "EulerPhi(n):  n must be strictly positive");
    ExpectError([] { EulerPhi(-4); }, ERR::BadArg, "EulerPhi(n):  n must be strictly positive");
    ExpectError([] { EulerPhi(2147483648u); }, ERR::ArgTooBig, "EulerPhi(n)");
    ExpectError([] { EulerPhi(ZZ(0)); }, ERR::BadArg, "EulerPhi(N):  N must be strictly positive");
}

TEST(NumTheory, PrimitiveRootKnownAnswers)
{
    struct Case
    {
        std::int32_t p, root;
    };
    // The least root is expected, not just some root: modulo 7 the base 2 fails because 2^3 = 8
    // leaves 1, so the answer is 3. For p = 2 the group has the single element 1.
    const Case cases[] = {{2, 1}, {3, 2}, {7, 3}, {41, 6}, {65537, 3}, {maxLong, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(PrimitiveRoot(c.p), c.root);
        EXPECT_EQ(PrimitiveRoot(ZZ(c.p)), c.root);
    }
    EXPECT_EQ(PrimitiveRoot(Z("2305843009213693951")), 37);
}

TEST(NumTheory, PrimitiveRootIsTheLeastGenerator)
{
    // Starts at 3 because for p = 2 the root is 1, below the range of h. For odd p the candidate 1
    // can be left out, as its order is 1.
    for (std::int32_t p = 3; p < 2000; p = NextPrime(p)) {
        const std::int32_t g = PrimitiveRoot(p);
        // A generator has the full order p - 1; the loop below then shows that the smaller
        // candidates fall short of it.
        ASSERT_EQ(MultiplicativeOrderMod(g, p), static_cast<std::uint32_t>(p - 1)) << p;
        for (std::int32_t h = 2; h < g; ++h)
            ASSERT_LT(MultiplicativeOrderMod(h, p), static_cast<std::uint32_t>(p - 1)) << p;
    }
}

TEST(NumTheory, PrimitiveRootErrors)
{
    const char* where = "PrimitiveRoot(p):  p must be a (positive) prime";
    ExpectError([&] { PrimitiveRoot(9); }, ERR::BadArg, where);
    ExpectError([&] { PrimitiveRoot(0); }, ERR::BadArg, where);
    ExpectError([&] { PrimitiveRoot(-7); }, ERR::BadArg, where);
    // 2147483659 is prime but does not fit a signed 32-bit integer, and the machine form refuses
    // it with the same error as a composite.
    ExpectError([&] { PrimitiveRoot(2147483659u); }, ERR::BadArg, where);
    const char* bigWhere = "PrimitiveRoot(P):  P must be a (positive) prime";
    ExpectError([&] { PrimitiveRoot(ZZ(9)); }, ERR::BadArg, bigWhere);
    ExpectError([&] { PrimitiveRoot(ZZ(-7)); }, ERR::BadArg, bigWhere);
    ExpectError([&] { PrimitiveRoot(ZZ(1)); }, ERR::BadArg, bigWhere);
}

TEST(NumTheory, MultiplicativeOrderKnownAnswersInEveryForm)
{
    struct Case
    {
        std::int32_t r;
        std::uint32_t m, order;
    };
    // Moduli go up to nearly 2^32 here, unlike in InvMod and PowerMod. Since 2^31 is 1 mod 2^31 -
    // 1 and 2^32 is 1 mod 2^32 - 1, the orders of 2 are 31 and 32. Modulo 65536 the largest
    // possible order is 2^14 = 16384, which 3 attains.
    const Case cases[] = {{2, 7, 3},
                          {3, 100, 20},
                          {-1, 100, 2},
                          {1, 2, 1},
                          {3, 65536, 16384},
                          {3, 65537, 65536},
                          {-3, 65537, 65536},
                          {10, 65541, 156},
                          {2, 2147483647u, 31},
                          {2, 4294967295u, 32},
                          {5, 4294967291u, 2147483645u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " mod " << c.m);
        EXPECT_EQ(MultiplicativeOrderMod(c.r, c.m), c.order);
        EXPECT_EQ(MultiplicativeOrderMod(ZZ(c.r), c.m), c.order);
        EXPECT_EQ(MultiplicativeOrderMod(c.r, ZZ(c.m)), ZZ(c.order));
        EXPECT_EQ(MultiplicativeOrderMod(ZZ(c.r), ZZ(c.m)), ZZ(c.order));
    }
    EXPECT_EQ(MultiplicativeOrderMod(ZZ(2), Z("2305843009213693951")), 61);
    // The order modulo a product of coprime parts is the lcm of the orders: 7 has order 2^17
    // modulo 2^20 and 4 * 5^18 modulo 5^20, which gives 2^17 * 5^18 = 5 * 10^17.
    EXPECT_EQ(MultiplicativeOrderMod(ZZ(7), power(ZZ(10), 20)), Z("500000000000000000"));
}

TEST(NumTheory, MultiplicativeOrderIsTheLeastExponent)
{
    const std::uint32_t seed = 1234577;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickResidue(minLong, maxLong);
    std::uniform_int_distribution<std::int32_t> pickModulus(2, 200000);
    for (int i = 0; i < 300; ++i) {
        const std::int32_t r = pickResidue(gen);
        const std::int32_t m = pickModulus(gen);
        // Without a common factor of 1 no power of r can be 1 modulo m, and the call would raise
        // an error.
        if (gcd(r, m) != 1)
            continue;
        SCOPED_TRACE(testing::Message() << r << " mod " << m);
        const std::uint32_t order = MultiplicativeOrderMod(r, m);
        EXPECT_EQ(PowerMod(r, order, m), 1u);
        // Exponents that give 1 are multiples of the true order, so a smaller order would divide
        // order / q for some prime q. Testing these quotients is enough: for 20 they are 10 and 4.
        // An order of 1 has no prime factors and nothing left to test.
        for (const std::int32_t q : factor(order).myFactors)
            EXPECT_NE(PowerMod(r, order / static_cast<std::uint32_t>(q), m), 1u) << q;
        EXPECT_EQ(ZZ(order), MultiplicativeOrderMod(ZZ(r), ZZ(m)));
    }
}

TEST(NumTheory, MultiplicativeOrderErrors)
{
    const char* modulus = "MultiplicativeOrderMod: must have modulus >= 2";
    const char* coprime = "MultiplicativeOrderMod: residue must be coprime to modulus";
    // The smallest legal modulus is 2. Both signs, zero and the big and machine forms share one
    // code and one text.
    ExpectError([&] { MultiplicativeOrderMod(1, 1); }, ERR::BadArg, modulus);
    ExpectError([&] { MultiplicativeOrderMod(1, -7); }, ERR::BadArg, modulus);
    ExpectError([&] { MultiplicativeOrderMod(ZZ(1), 0); }, ERR::BadArg, modulus);
    ExpectError([&] { MultiplicativeOrderMod(ZZ(1), ZZ(1)); }, ERR::BadArg, modulus);
    ExpectError([&] { MultiplicativeOrderMod(1, ZZ(-7)); }, ERR::BadArg, modulus);
    ExpectError([&] { MultiplicativeOrderMod(2, 8); }, ERR::BadArg, coprime);
    ExpectError([&] { MultiplicativeOrderMod(ZZ(-2), 8); }, ERR::BadArg, coprime);
    ExpectError([&] { MultiplicativeOrderMod(2, ZZ(8)); }, ERR::BadArg, coprime);
    // gcd(0, m) is m itself, so a zero residue is not coprime to a modulus of 2 or more, not even
    // to a prime one.
    ExpectError([&] { MultiplicativeOrderMod(ZZ(0), Z("100000000000000000039")); }, ERR::BadArg,
                coprime);
    // 6 and 4294967295 share the factor 3; the modulus itself is acceptable although it is above
    // maxLong.
    ExpectError([&] { MultiplicativeOrderMod(6, 4294967295u); }, ERR::BadArg, coprime);
}

} // namespace
} // namespace Zarta
