// Tests of SmallFpImpl: admissible moduli, known answers, randomized comparison with 64-bit
// reference arithmetic, reductions of integers and the export in both residue settings.
#include "Zarta/SmallFpImpl.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using value_t = SmallFpImpl::value_t;

// Checks arithmetic modulo small primes by comparing each result with a value found without the
// class under test. The helpers PrimesUpTo, RefPower and RefResidue supply those expectations;
// most tests then build a field for one modulus and work on values kept in 0..p-1. The residue
// setting matters to the tests only at myExport, so either one serves elsewhere. Nothing is shared
// between tests, and the random ones fix their seeds and put them in the failure trace.
constexpr ResidueSetting Symmetric = ResidueSetting::SymmetricResidues;
constexpr ResidueSetting NonNegative = ResidueSetting::NonNegativeResidues;

// The primes up to limit, by a sieve independent of the library.
std::vector<std::uint32_t> PrimesUpTo(std::uint32_t limit)
{
    // One entry more than limit, so that limit itself is a valid index.
    std::vector<bool> composite(limit + 1, false);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t n = 2; n <= limit; ++n) {
        if (composite[n])
            continue;
        primes.push_back(n);
        // Marking can start at the square because smaller multiples of n have a smaller prime
        // factor and are already marked: for n = 5, 10, 15 and 20 are done and 25 is next. The
        // 64-bit counter keeps n * n from wrapping once n reaches 65536.
        for (std::uint64_t m = std::uint64_t{n} * n; m <= limit; m += n)
            composite[m] = true;
    }
    return primes;
}

// x^n mod p by 64-bit square-and-multiply on the full exponent (0^0 taken as 1).
std::uint64_t RefPower(std::uint64_t x, std::uint64_t n, std::uint64_t p)
{
    std::uint64_t result = 1 % p;
    // Reducing x first keeps both products below p^2. For 3^5 mod 7 the exponent is 101 in binary:
    // result becomes 3, x goes 3, 2, 4, and the last bit gives 3 * 4 = 12, hence 5.
    for (x %= p; n != 0; n >>= 1) {
        if ((n & 1u) != 0)
            result = result * x % p;
        x = x * x % p;
    }
    return result;
}

// The residue of n in 0..p-1 in 64-bit signed arithmetic.
std::uint32_t RefResidue(std::int64_t n, std::uint32_t p)
{
    // The C++ remainder takes the sign of n, so -3 with p = 7 leaves -3 and needs p added to give
    // 4.
    const std::int64_t r = n % std::int64_t{p};
    return static_cast<std::uint32_t>(r < 0 ? r + p : r);
}

TEST(SmallFpImpl, AdmitsExactlyThePrimesUpTo46337)
{
    // The sieve runs beyond the largest admitted modulus, so the list also holds primes that must
    // be refused, such as 46349.
    const std::vector<std::uint32_t> primes = PrimesUpTo(50000);
    std::vector<std::uint32_t> admitted;
    for (std::int32_t n = -5; n <= 50000; ++n)
        if (SmallFpImpl::IsGoodCtorArg(n))
            admitted.push_back(static_cast<std::uint32_t>(n));
    // This has to be an ASSERT: front and back need a non-empty list. With the count and both ends
    // fixed, the loop below shows that no prime is skipped and no composite let in.
    ASSERT_EQ(admitted.size(), 4792u);
    EXPECT_EQ(admitted.front(), 2u);
    EXPECT_EQ(admitted.back(), 46337u);
    for (std::size_t i = 0; i < admitted.size(); ++i)
        EXPECT_EQ(admitted[i], primes[i]);
}

TEST(SmallFpImpl, AdmissibilityAgreesForEveryArgumentType)
{
    struct Case
    {
        std::int32_t p;
        bool good;
    };
    // The bound is where p(p-1) still fits a signed 32-bit word: 46337 * 46336 = 2147071232, but
    // 46349 * 46348 = 2148183452 exceeds 2147483647. 46349 and 65521 are primes beyond it, while
    // 46339 = 149 * 311 lies below 46349 but is composite.
    const Case cases[] = {{2, true},      {3, true},      {46337, true},      {46349, false},
                          {65521, false}, {1, false},     {0, false},         {-7, false},
                          {9, false},     {46339, false}, {2147483647, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p);
        EXPECT_EQ(SmallFpImpl::IsGoodCtorArg(c.p), c.good);
        // The same number goes in through a different argument type on each of these lines, and
        // the answer must not depend on the type.
        EXPECT_EQ(SmallFpImpl::IsGoodCtorArg(MachineInteger(c.p)), c.good);
        EXPECT_EQ(SmallFpImpl::IsGoodCtorArg(ZZ(c.p)), c.good);
        EXPECT_EQ(SmallFpImpl::IsGoodCtorArg(std::int64_t{c.p}), c.good);
    }
}

TEST(SmallFpImpl, AdmissibilityRefusesWideValuesWithoutError)
{
    // Values that are not signed 32-bit words are refused, never truncated.
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(MachineInteger(4294967295u)));
    // Written as a difference because 2147483648 does not fit an int, so its negation would have a
    // wider type.
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(MachineInteger(-2147483647 - 1)));
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(std::uint32_t{4294967291u})); // -5 as a word
    // The low 32 bits are 7, a good modulus, so a check that truncated first would wrongly accept
    // this value; the next line does the same with 46337.
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(std::int64_t{4294967296LL + 7}));
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(std::uint64_t{4294967296ULL + 46337}));
    EXPECT_TRUE(SmallFpImpl::IsGoodCtorArg(std::uint64_t{46337}));
    EXPECT_TRUE(SmallFpImpl::IsGoodCtorArg(std::int16_t{7}));
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(Z("-7")));
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(Z("2147483648")));
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(Z("4294967296")));
    // This is 2^128 + 51, far wider than a machine word, tried with both signs.
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(Z("340282366920938463463374607431768211507")));
    EXPECT_FALSE(SmallFpImpl::IsGoodCtorArg(Z("-340282366920938463463374607431768211507")));
}

TEST(SmallFpImpl, ConstructorRefusesInadmissibleModuli)
{
    // The last two entries would pass if the high bits or the sign were dropped.
    const std::int64_t refused[] = {46349, 65521, 1, 0, -7, 9, 4294967296LL + 7, -46337};
    for (const std::int64_t p : refused) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        ExpectError([p] { SmallFpImpl F(p, Symmetric); }, ERR::BadSmallFpChar, "SmallFpImpl ctor");
    }
    // 4294967289 is the 32-bit pattern of -7, passed here as an unsigned word.
    ExpectError([] { SmallFpImpl F(std::uint32_t{4294967289u}, NonNegative); }, ERR::BadSmallFpChar,
                "SmallFpImpl ctor");
    // Caught by hand because the message text and the reporting file are checked too; the explicit
    // failure covers the case where nothing is thrown.
    try {
        SmallFpImpl F(46349, NonNegative);
        ADD_FAILURE() << "46349 accepted";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(),
                  "Characteristic (for small finite field) too large or not prime");
        EXPECT_NE(err.myFile().find("SmallFpImpl.cpp"), std::string::npos) << err.myFile();
    }
    EXPECT_EQ(SmallFpImpl(46337, Symmetric).myModulus(), 46337u);
    EXPECT_EQ(SmallFpImpl(std::uint32_t{2}, NonNegative).myModulus(), 2u);
}

TEST(SmallFpImpl, KnownAnswersModulo7)
{
    const SmallFpImpl F(7, NonNegative);
    // Zero must map to 0 and not to 7, since results stay in 0..6.
    EXPECT_EQ(F.myNegate(0), 0u);
    EXPECT_EQ(F.myNegate(3), 4u);
    EXPECT_EQ(F.myAdd(5, 6), 4u);
    EXPECT_EQ(F.myAdd(3, 4), 0u);
    EXPECT_EQ(F.mySub(2, 5), 4u);
    EXPECT_EQ(F.mySub(5, 2), 3u);
    EXPECT_EQ(F.myMul(3, 5), 1u);
    EXPECT_EQ(F.myMul(6, 6), 1u);
    // 3 * 5 = 15 = 1 mod 7, so the inverse of 3 is 5. Likewise the inverse of 5 is 3, and 6/5
    // below is 6 * 3 = 18 = 4.
    EXPECT_EQ(F.myDiv(1, 3), 5u);
    EXPECT_EQ(F.myDiv(4, 2), 2u);
    EXPECT_EQ(F.myDiv(6, 5), 4u);
    EXPECT_EQ(F.myPower(3, 2), 2u);
    EXPECT_EQ(F.myPower(3, 5), 5u);
    EXPECT_EQ(F.myPower(3, 6), 1u);
    EXPECT_EQ(F.myPower(3, 0), 1u);
    EXPECT_EQ(F.myPower(2, 1000003), 2u); // 1000003 = 1 mod 6
    EXPECT_EQ(F.myReduceWord(42), 0u);
    EXPECT_EQ(F.myReduceWord(41), 6u);
    // myIsZeroAddMul overwrites lhs with the reduced sum and returns whether it is zero, so the
    // second call starts from the 0 left by the first.
    value_t lhs = 2;
    EXPECT_TRUE(F.myIsZeroAddMul(lhs, 3, 4)); // 2 + 12 = 14
    EXPECT_EQ(lhs, 0u);
    EXPECT_FALSE(F.myIsZeroAddMul(lhs, 5, 6)); // 0 + 30
    EXPECT_EQ(lhs, 2u);
}

TEST(SmallFpImpl, KnownAnswersModulo2)
{
    const SmallFpImpl F(2, Symmetric);
    for (value_t x = 0; x < 2; ++x)
        for (value_t y = 0; y < 2; ++y) {
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            EXPECT_EQ(F.myAdd(x, y), (x + y) % 2);
            // Modulo 2 subtraction and addition coincide, which also avoids a negative difference
            // of unsigned values.
            EXPECT_EQ(F.mySub(x, y), (x + y) % 2);
            EXPECT_EQ(F.myMul(x, y), x * y);
            value_t lhs = x;
            EXPECT_EQ(F.myIsZeroAddMul(lhs, x, y), (x + x * y) % 2 == 0);
            EXPECT_EQ(lhs, (x + x * y) % 2);
        }
    EXPECT_EQ(F.myNegate(1), 1u);
    EXPECT_EQ(F.myDiv(1, 1), 1u);
    // Division by zero gives 0 instead of raising an error.
    EXPECT_EQ(F.myDiv(1, 0), 0u);
    EXPECT_EQ(F.myPower(1, 0), 1u);
    EXPECT_EQ(F.myPower(0, 5), 0u);
    EXPECT_EQ(F.myPower(1, 4294967295u), 1u);
    EXPECT_EQ(F.myReduce(MachineInteger(-3)), 1u);
    EXPECT_EQ(F.myReduce(Z("-340282366920938463463374607431768211456")), 0u);
}

TEST(SmallFpImpl, LargestValuesAtEveryAdmissibleModulus)
{
    for (const std::uint32_t p : PrimesUpTo(46337)) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpImpl F(p, NonNegative);
        // top stands for -1, which gives the expected values below: its square is 1, it is its own
        // inverse, and top * top + top = p(p-1) reduces to 0.
        const value_t top = p - 1;
        ASSERT_EQ(F.myMul(top, top), 1u);
        value_t lhs = top;
        ASSERT_TRUE(F.myIsZeroAddMul(lhs, top, top));
        ASSERT_EQ(lhs, 0u);
        // Both ends of the reduction's range, p(p-1) being the largest product plus a value.
        ASSERT_EQ(F.myReduceWord(p * top), 0u);
        // p(p-1) - 1 = p(p-2) + (p-1), so the remainder is the largest possible one.
        ASSERT_EQ(F.myReduceWord(p * top - 1), top);
        ASSERT_EQ(F.myReduceWord(top * top), 1u);
        ASSERT_EQ(F.myReduceWord(0), 0u);
        ASSERT_EQ(F.myDiv(1, top), top);
        ASSERT_EQ(F.myAdd(top, top), p == 2 ? 0u : p - 2);
        ASSERT_EQ(F.mySub(0, top), 1u);
        ASSERT_EQ(F.myPower(top, p - 1), 1u);
    }
}

TEST(SmallFpImpl, ReduceWordIsExactOverTheWholeRangeForSmallModuli)
{
    for (const std::uint32_t p : {2u, 3u, 5u, 7u, 251u, 1009u}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpImpl F(p, NonNegative);
        // The upper end is included. At p = 1009 it is 1017072, small enough to try every value;
        // at 46337 there would be over two billion.
        for (std::uint32_t a = 0; a <= p * (p - 1); ++a)
            ASSERT_EQ(F.myReduceWord(a), a % p) << "a " << a;
    }
}

TEST(SmallFpImpl, DivisionInvertsEveryNonZeroValue)
{
    for (const std::uint32_t p : {2u, 3u, 32749u, 46337u}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpImpl F(p, Symmetric);
        for (value_t y = 1; y < p; ++y) {
            const value_t inv = F.myDiv(1, y);
            // Checked before the product, so that an unreduced inverse is reported as such and
            // never handed to myMul.
            ASSERT_LT(inv, p);
            ASSERT_EQ(F.myMul(inv, y), 1u) << "y " << y;
        }
        // The braced list compiles only if its entries share one type, so value_t has to be the
        // type of p - 1, std::uint32_t.
        for (const value_t x : {value_t{0}, value_t{1}, p - 1, p / 2}) {
            EXPECT_EQ(F.myDiv(x, 1), x);
            EXPECT_EQ(F.myDiv(x, 0), 0u);
        }
    }
}

TEST(SmallFpImpl, PowerSpecialCases)
{
    const std::uint32_t maxExp = std::numeric_limits<std::uint32_t>::max();
    for (const std::uint32_t p : {2u, 3u, 13u, 46337u}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpImpl F(p, NonNegative);
        for (const std::uint32_t n : {0u, 1u, 2u, p - 1, p, maxExp}) {
            // The exponents include 0, so this fixes 0^0 as 0 here, unlike RefPower, which gives
            // 1.
            EXPECT_EQ(F.myPower(0, n), 0u) << "n " << n;
            EXPECT_EQ(F.myPower(1, n), 1u) << "n " << n;
        }
        // x^(k(p-1)) = 1 for non-zero x, up to the largest such exponent below 2^32.
        const std::uint32_t largestMultiple = maxExp - maxExp % (p - 1);
        // For odd p, p / 2 + 1 is the inverse of 2: 7 for p = 13. For p = 2 it reduces to 0, where
        // the identity fails, hence the skip. At p = 13 the largest exponent tried is 4294967295 -
        // 3 = 4294967292.
        for (const value_t x : {value_t{1}, p - 1, (p / 2 + 1) % p}) {
            if (x == 0)
                continue;
            for (const std::uint32_t n : {p - 1, 2 * (p - 1), 7 * (p - 1), largestMultiple})
                EXPECT_EQ(F.myPower(x, n), 1u) << "x " << x << " n " << n;
            EXPECT_EQ(F.myPower(x, 0), 1u);
            EXPECT_EQ(F.myPower(x, 1), x);
        }
    }
}

TEST(SmallFpImpl, ArithmeticAgreesWithWideReference)
{
    const std::uint32_t seed = 46337;
    // The generator's sequence is fixed by the standard, but the distributions' algorithms are
    // not, so the same seed can give other cases with another standard library.
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::vector<std::uint32_t> allPrimes = PrimesUpTo(46337);
    std::vector<std::uint32_t> moduli = {2, 3, 5, 7, 251, 32749, 46327, 46337};
    std::uniform_int_distribution<std::size_t> pickPrime(0, allPrimes.size() - 1);
    for (int i = 0; i < 40; ++i)
        moduli.push_back(allPrimes[pickPrime(gen)]);
    for (const std::uint32_t p : moduli) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        // Both settings get exercised, for example Symmetric at 46337 and NonNegative at 7, with
        // the same expectations, since these operations work on 0..p-1 either way.
        const SmallFpImpl F(p, (p % 4 == 1) ? Symmetric : NonNegative);
        const std::uint64_t P = p;
        std::uniform_int_distribution<value_t> pickValue(0, p - 1);
        std::uniform_int_distribution<std::uint32_t> pickWord(0, p * (p - 1));
        std::uniform_int_distribution<std::uint32_t> pickExp;
        for (int j = 0; j < 300; ++j) {
            const value_t x = pickValue(gen);
            const value_t y = pickValue(gen);
            const value_t z = pickValue(gen);
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y << " z " << z);
            ASSERT_EQ(F.myNegate(x), (P - x) % P);
            ASSERT_EQ(F.myAdd(x, y), (std::uint64_t{x} + y) % P);
            // P is added before y is taken away because the unsigned difference would wrap: 2 - 5
            // mod 7 is computed as 2 + 7 - 5 = 4.
            ASSERT_EQ(F.mySub(x, y), (std::uint64_t{x} + P - y) % P);
            ASSERT_EQ(F.myMul(x, y), std::uint64_t{x} * y % P);
            value_t lhs = z;
            const std::uint64_t fused = (std::uint64_t{x} * y + z) % P;
            ASSERT_EQ(F.myIsZeroAddMul(lhs, x, y), fused == 0);
            ASSERT_EQ(lhs, fused);
            if (y != 0) {
                // By Fermat's little theorem y^(P-2) is the inverse of y. For 6/5 mod 7, 5^5 = 3
                // and 6 * 3 = 18 = 4.
                ASSERT_EQ(F.myDiv(x, y), std::uint64_t{x} * RefPower(y, P - 2, P) % P);
            }
            const std::uint32_t n = pickExp(gen);
            // Zero is handled apart because the two functions differ on 0^0.
            ASSERT_EQ(F.myPower(x, n), x == 0 ? 0 : RefPower(x, n, P)) << "n " << n;
            const std::uint32_t a = pickWord(gen);
            ASSERT_EQ(F.myReduceWord(a), a % p) << "a " << a;
        }
    }
}

TEST(SmallFpImpl, ReducesMachineAndBigIntegers)
{
    const std::uint32_t seed = 1294;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickSigned(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<std::uint32_t> pickUnsigned;
    for (const std::uint32_t p : {2u, 3u, 7u, 32749u, 46337u}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpImpl F(p, Symmetric);
        // A signed copy is needed for -sp below; negating the unsigned p would wrap to 2^32 - p.
        const std::int32_t sp = static_cast<std::int32_t>(p);
        EXPECT_EQ(F.myReduce(MachineInteger(-1)), p - 1);
        EXPECT_EQ(F.myReduce(MachineInteger(-sp)), 0u);
        EXPECT_EQ(F.myReduce(MachineInteger(sp)), 0u);
        EXPECT_EQ(F.myReduce(MachineInteger(0)), 0u);
        EXPECT_EQ(F.myReduce(MachineInteger(-2147483647 - 1)), RefResidue(-2147483648LL, p));
        EXPECT_EQ(F.myReduce(MachineInteger(4294967295u)), RefResidue(4294967295LL, p));
        EXPECT_EQ(F.myReduce(ZZ(-1)), p - 1);
        EXPECT_EQ(F.myReduce(ZZ(-sp)), 0u);
        EXPECT_EQ(F.myReduce(ZZ()), 0u);
        const std::uint32_t twoTo32 = RefResidue(4294967296LL, p);
        for (int j = 0; j < 200; ++j) {
            const std::int32_t s = pickSigned(gen);
            const std::uint32_t u = pickUnsigned(gen);
            ASSERT_EQ(F.myReduce(MachineInteger(s)), RefResidue(s, p)) << "n " << s;
            ASSERT_EQ(F.myReduce(MachineInteger(u)), RefResidue(u, p)) << "n " << u;
            // N = s * 2^32 + u, beyond any machine word.
            const ZZ N = ZZ(s) * Z("4294967296") + ZZ(u);
            // Each part is reduced before combining, so the sum stays below p^2 and fits 64 bits.
            // With p = 7, s = -1 and u = 5, the residues are 6, 4 for 2^32, and 5: 6 * 4 + 5 = 29
            // = 1, which matches -4294967291 mod 7.
            const std::uint64_t expected =
                (std::uint64_t{RefResidue(s, p)} * twoTo32 + u % p) % std::uint64_t{p};
            ASSERT_EQ(F.myReduce(N), expected) << "N " << Text(N);
        }
    }
}

TEST(SmallFpImpl, ExportsInBothResidueSettings)
{
    struct Case
    {
        std::uint32_t p;
        ResidueSetting setting;
        std::vector<std::int32_t> exported; // the export of 0, 1, ..., p-1
    };
    // In the symmetric setting values above p / 2 come out as x - p, so 4 mod 7 becomes -3. For p
    // = 2 the value 1 is not above 1 and stays positive.
    const Case cases[] = {{7, Symmetric, {0, 1, 2, 3, -3, -2, -1}},
                          {7, NonNegative, {0, 1, 2, 3, 4, 5, 6}},
                          {2, Symmetric, {0, 1}},
                          {2, NonNegative, {0, 1}},
                          {3, Symmetric, {0, 1, -1}},
                          {3, NonNegative, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "p " << c.p << " setting " << static_cast<std::int32_t>(c.setting));
        const SmallFpImpl F(c.p, c.setting);
        for (value_t x = 0; x < c.p; ++x)
            EXPECT_EQ(F.myExport(x), c.exported[x]) << "x " << x;
    }
    const SmallFpImpl symmetric(46337, Symmetric);
    const SmallFpImpl nonNegative(46337, NonNegative);
    // 46337 / 2 rounds down to 23168, the last value exported unchanged; its successor becomes
    // -23168.
    EXPECT_EQ(symmetric.myExport(23168), 23168);
    EXPECT_EQ(symmetric.myExport(23169), 23169 - 46337);
    EXPECT_EQ(symmetric.myExport(46336), -1);
    EXPECT_EQ(nonNegative.myExport(23169), 23169);
    EXPECT_EQ(nonNegative.myExport(46336), 46336);
}

} // namespace
} // namespace Zarta
