// Tests of the factorizer's small prime fields, current field and small-prime supply.
#include "factorizer/FactorizerFp.h"
#include "factorizer/FactorizerErrors.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// Releases a field through FFdtor when a holder leaves scope, so a test that stops early at a
// failed ASSERT still frees it. A holder may go out of scope while its field is the selected one;
// FFdtor then makes the field of 2 current.
struct FFDeleter
{
    void operator()(FF* F) const noexcept { FFdtor(F); }
};
using FFHolder = std::unique_ptr<FF, FFDeleter>;

// Primality of 0..SmallPrimeBound by a sieve, independent of the code under test.
const std::vector<bool>& Sieve()
{
    // A function-local static, so the table is built on the first call and shared by the later
    // tests.
    static const std::vector<bool> isPrime = [] {
        std::vector<bool> table(SmallPrimeBound + 1, true);
        table[0] = table[1] = false;
        // Crossing out starts at i * i because a smaller multiple of i has a smaller prime factor
        // and is already marked.
        for (std::uint32_t i = 2; i * i <= SmallPrimeBound; ++i)
            if (table[i])
                for (std::uint32_t j = i * i; j <= SmallPrimeBound; j += i)
                    table[j] = false;
        return table;
    }();
    return isPrime;
}

// Square-and-multiply reference for FFpower. Exponent 52 is 110100 in binary, so the result
// collects base^4, base^16 and base^32. The modulus must be nonzero and at most 2^32, or the
// 64-bit products could wrap.
std::uint64_t PowMod64(std::uint64_t base, std::uint64_t exp, std::uint64_t mod)
{
    std::uint64_t result = 1 % mod;
    base %= mod;
    for (; exp != 0; exp >>= 1) {
        if (exp & 1u)
            result = result * base % mod;
        base = base * base % mod;
    }
    return result;
}

TEST(FactorizerFp, ConstructsFieldsUpToTheBound)
{
    FFHolder largest(FFctor(46337));
    EXPECT_EQ(FFchar(largest.get()), 46337u);
    // 4294967295 / 46337 is 92689, which holds 46337 twice, and half of that is 1. The reduction
    // multiple is 46337 * 46344 = 2147441928, still below 2^31.
    EXPECT_EQ(largest->myDelayedProducts, 1u);
    EXPECT_EQ(largest->myReductionMultiple, 46337u * ((4294967295u / 46337u) / 2));

    FFHolder two(FFctor(2));
    // The field of 2 carries no log or exp table, so the four operations below must work with both
    // pointers null.
    EXPECT_EQ(two->myLog, nullptr);
    EXPECT_EQ(two->myExp, nullptr);
    EXPECT_EQ(two->myDelayedProducts, 536870911u);
    EXPECT_EQ(two->myReductionMultiple, 2147483646u);
    // The arithmetic functions take no field argument and work in the selected field, so this has
    // to come first.
    FFselect(two.get());
    EXPECT_EQ(FFmul(1, 1), 1u);
    EXPECT_EQ(FFdiv(1, 1), 1u);
    EXPECT_EQ(FFadd(1, 1), 0u);
    EXPECT_EQ(FFsub(0, 1), 1u);
}

TEST(FactorizerFp, RefusesNonPrimesAndPrimesAboveTheBound)
{
    // 0, 1, 9 and 46341 are not prime; 46349, 65521 and 4294967291 are prime but too large. Both
    // kinds must give the same error.
    for (std::uint32_t p : {0u, 1u, 9u, 46341u, 46349u, 65521u, 4294967291u}) {
        SCOPED_TRACE(p);
        testing::internal::CaptureStderr();
        ExpectError([p] { FFctor(p); }, ERR::BadSmallFpChar, "FFctor");
        // Fetching the text also ends the capture, which lets the next pass start a new one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: argument to FFctor not an odd prime or greater than 65535\n");
        EXPECT_EQ(FactorizerLastError(), 2);
    }
}

TEST(FactorizerFp, TablesOfSeven)
{
    FFHolder F(FFctor(7));
    // Powers of 3 modulo 7, with the cycle of six written twice. The sum of two logs is at most
    // 10, so it indexes the table without reduction: 4 * 5 has logs 4 + 5 = 9, and entry 9 is 6,
    // which is 20 mod 7.
    const std::uint32_t expected[] = {1, 3, 2, 6, 4, 5, 1, 3, 2, 6, 4, 5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(F->myExp[i], expected[i]) << i;
    EXPECT_EQ(F->myLog[3], 1u);
    EXPECT_EQ(F->myLog[6], 3u);
    for (std::uint32_t r = 1; r < 7; ++r)
        EXPECT_EQ(F->myExp[F->myLog[r]], r);
}

TEST(FactorizerFp, DelayedProductBoundsHoldForEveryPrime)
{
    // Kernels add myDelayedProducts products to an accumulator below the reduction multiple and
    // then subtract it once: that must neither pass 2^32 nor leave the accumulator above it.
    for (std::uint64_t p = 2; p <= SmallPrimeBound; ++p) {
        if (!Sieve()[p])
            continue;
        const std::uint64_t B = ((4294967295u / p) / p) / 2;
        const std::uint64_t R = p * ((4294967295u / p) / 2);
        // Largest growth from B products of residues, computed in 64 bits so that an overflow
        // would show instead of wrapping. For p = 46337 it is 46336^2 = 2147024896, and adding R
        // gives 4294466824, just under 2^32.
        const std::uint64_t grow = B * (p - 1) * (p - 1);
        ASSERT_GE(B, 1u) << p;
        ASSERT_LT(R, 2147483648u) << p;
        // An accumulator below R that grows by at most R stays below 2R, so a single subtraction
        // brings it back below R.
        ASSERT_LE(grow, R) << p;
        ASSERT_LE(R + grow, 4294967295u) << p;
        ASSERT_LE(R + (p - 1) * (p - 1), 4294967295u) << p;
    }
}

TEST(FactorizerFp, ArithmeticAgreesWithWideIntegerArithmetic)
{
    // The fixed seed makes a run repeatable with the same standard library; the distribution's
    // output may differ between libraries.
    const unsigned seed = 20261221;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (std::uint32_t p : {2u, 3u, 5u, 7u, 101u, 32003u, 46337u}) {
        SCOPED_TRACE(p);
        FFHolder F(FFctor(p));
        FFselect(F.get());
        std::uniform_int_distribution<std::uint32_t> pick(0, p - 1);
        for (int k = 0; k < 300; ++k) {
            const std::uint32_t a = pick(gen);
            const std::uint32_t b = pick(gen);
            EXPECT_EQ(FFadd(a, b), (std::uint64_t{a} + b) % p);
            // Adding p before subtracting b keeps the unsigned value from going below zero.
            EXPECT_EQ(FFsub(a, b), (std::uint64_t{a} + p - b) % p);
            EXPECT_EQ(FFmul(a, b), std::uint64_t{a} * b % p);
            if (b != 0) {
                const std::uint32_t quotient = FFdiv(a, b);
                // The quotient is checked by multiplying back, which needs no separate inverse.
                EXPECT_EQ(std::uint64_t{quotient} * b % p, a);
            }
            // Gives exponents from -1000 to 999. The cast comes before the subtraction, which
            // would otherwise wrap as unsigned.
            const std::int32_t e = static_cast<std::int32_t>(gen() % 2000) - 1000;
            if (a != 0) {
                // By Fermat's little theorem a^(p-2) is the inverse of a. For p = 2 the exponent
                // is 0 and the result 1, which is right for a = 1.
                const std::uint64_t inverse = PowMod64(a, p - 2, p);
                const std::uint64_t expected =
                    e >= 0 ? PowMod64(a, static_cast<std::uint64_t>(e), p)
                           : PowMod64(inverse, static_cast<std::uint64_t>(-e), p);
                EXPECT_EQ(FFpower(a, e), expected) << a << "^" << e;
            }
        }
    }
}

// Covers zero bases and the extreme exponents. The smallest 32-bit exponent matters because its
// negation does not fit in 32 bits.
TEST(FactorizerFp, PowerEdgeCases)
{
    FFHolder F(FFctor(101));
    FFselect(F.get());
    EXPECT_EQ(FFpower(0, 0), 1u);
    EXPECT_EQ(FFpower(0, 5), 0u);
    EXPECT_EQ(FFmul(FFpower(7, -1), 7), 1u);
    // a^(p-1) = 1, so a^n depends on n mod 100; -2^31 = 52 mod 100 and 2^31 - 1 = 47 mod 100.
    EXPECT_EQ(FFpower(3, std::numeric_limits<std::int32_t>::min()), PowMod64(3, 52, 101));
    EXPECT_EQ(FFpower(3, std::numeric_limits<std::int32_t>::max()), PowMod64(3, 47, 101));
    testing::internal::CaptureStderr();
    // A negative power of zero is a division by zero and is reported under the name FFdiv, not
    // FFpower.
    ExpectError([] { FFpower(0, -1); }, ERR::DivByZero, "FFdiv");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: division by zero\n");
    EXPECT_EQ(FactorizerLastError(), 1);
}

// Residues must lie in 0..p-1. Even 7, congruent to 0 here, is refused instead of being reduced,
// and the bad value is tried on either side across the operations.
TEST(FactorizerFp, ResiduesOutsideTheFieldAreRefused)
{
    FFHolder F(FFctor(7));
    FFselect(F.get());
    ExpectError([] { FFmul(7, 1); }, ERR::BadArg, "FFmul");
    ExpectError([] { FFdiv(1, 9); }, ERR::BadArg, "FFdiv");
    ExpectError([] { FFadd(0, 7); }, ERR::BadArg, "FFadd");
    ExpectError([] { FFsub(8, 0); }, ERR::BadArg, "FFsub");
    ExpectError([] { FFpower(7, 2); }, ERR::BadArg, "FFpower");
    ExpectError([] { FFselect(nullptr); }, ERR::BadArg, "FFselect");
}

TEST(FactorizerFp, FreeingTheCurrentFieldFallsBackToTwo)
{
    // A raw pointer, because the test frees the field itself and a holder would free it a second
    // time.
    FF* F = FFctor(13);
    FFselect(F);
    EXPECT_EQ(FFmul(5, 6), 4u);
    FFdtor(F);
    EXPECT_EQ(CurrentFF.myPrime, 2u);
    EXPECT_EQ(FFmul(1, 1), 1u);
}

TEST(FactorizerFp, IsSmallPrimeIsExactUpToTheBound)
{
    for (std::uint32_t n = 0; n <= SmallPrimeBound; ++n)
        ASSERT_EQ(IsSmallPrime(n), Sieve()[n]) << n;
    // Strong pseudoprimes to base 2, refused by base 5 or 7.
    EXPECT_FALSE(IsSmallPrime(2047));
    EXPECT_FALSE(IsSmallPrime(3277));
    // Past the bound the answer is an error, not false.
    ExpectError([] { IsSmallPrime(46342); }, ERR::ArgTooBig, "IsSmallPrime");
}

TEST(FactorizerFp, NextAndPreviousPrimes)
{
    EXPECT_EQ(NextSmallPrime(0), 2u);
    EXPECT_EQ(NextSmallPrime(1), 2u);
    EXPECT_EQ(NextSmallPrime(46327), 46337u);
    EXPECT_EQ(NextSmallPrime(46337), 0u);
    EXPECT_EQ(NextSmallPrime(46341), 0u);
    // n + 1 would wrap to 0 here, so this guards against a search that starts again at 2.
    EXPECT_EQ(NextSmallPrime(4294967295u), 0u);
    EXPECT_EQ(PrevSmallPrime(8), 7u);
    EXPECT_EQ(PrevSmallPrime(2), 0u);
    EXPECT_EQ(PrevSmallPrime(46341), 46337u);
    // The two directions differ: above the bound NextSmallPrime returns 0, while PrevSmallPrime
    // raises an error.
    ExpectError([] { PrevSmallPrime(46342); }, ERR::ArgTooBig, "PrevSmallPrime");

    std::uint32_t next = 0; // smallest prime above n, 0 past the bound
    // The test precedes the decrement, so the body runs from SmallPrimeBound down to 0 without
    // unsigned wrap. Updating next after the assertion keeps the comparison strict: at n = 7 the
    // answer is still 11.
    for (std::uint32_t n = SmallPrimeBound + 1; n-- > 0;) {
        ASSERT_EQ(NextSmallPrime(n), next) << n;
        if (Sieve()[n])
            next = n;
    }
    std::uint32_t prev = 0; // largest prime below n
    for (std::uint32_t n = 0; n <= SmallPrimeBound; ++n) {
        ASSERT_EQ(PrevSmallPrime(n), prev) << n;
        if (Sieve()[n])
            prev = n;
    }
}

TEST(FactorizerFp, PrimitiveRoots)
{
    struct Case
    {
        std::uint32_t p;
        std::uint32_t root;
    };
    // The group of 2 has one element, so its root is 1. Non-primes and the prime 46349 above the
    // bound yield 0 without an error.
    const Case cases[] = {{2, 1},     {3, 2}, {7, 3}, {23, 5}, {41, 6},
                          {46337, 3}, {0, 0}, {1, 0}, {9, 0},  {46349, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PrimitiveRoot(c.p), c.root) << c.p;
    // The least root, checked by brute force: r has order p-1 and no smaller r does.
    for (std::uint32_t p = 3; p < 2000; ++p) {
        if (!Sieve()[p])
            continue;
        // Multiplies by r until the product is 1. Modulo 7, 2 gives 2, 4, 1 and order 3, while 3
        // needs six steps and is the least root. r must not be divisible by p, or the loop would
        // never reach 1.
        auto order = [p](std::uint32_t r) {
            std::uint32_t k = 1;
            for (std::uint64_t x = r; x != 1; x = x * r % p)
                ++k;
            return k;
        };
        const std::uint32_t g = PrimitiveRoot(p);
        ASSERT_EQ(order(g), p - 1) << p;
        for (std::uint32_t r = 2; r < g; ++r)
            ASSERT_NE(order(r), p - 1) << p;
    }
}

// The sequence climbs from just above myStart to the bound, then descends from 15450 to 2. The
// start value 15451 lies in neither range and is not expected.
TEST(FactorizerFp, PrimeSequenceHandsOutEveryPrimeOnceThenFails)
{
    PrimeSeq* s = PrimeSeqCtor();
    EXPECT_EQ(s->myStart, 15451u);
    std::vector<std::uint32_t> seen;
    testing::internal::CaptureStderr();
    for (std::uint32_t q = PrimeSeqNext(s); q != 0; q = PrimeSeqNext(s))
        seen.push_back(q);
    // Drops the message printed by the call that ended the loop; the next call must fail again
    // with the same text.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(FactorizerLastError(), 15);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PrimeSeqNext(s), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: CRA failed: prime list exhausted\n");
    // Freed before the ASSERT below, which would leave the test early and leak the sequence.
    PrimeSeqDtor(s);

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 15461u);
    EXPECT_EQ(seen.back(), 2u);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t n = 15452; n <= SmallPrimeBound; ++n)
        if (Sieve()[n])
            expected.push_back(n);
    for (std::uint32_t n = 15450; n >= 2; --n)
        if (Sieve()[n])
            expected.push_back(n);
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace Zarta
