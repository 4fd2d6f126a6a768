// Tests of SmallFpDoubleImpl: admissible moduli, known answers at the largest modulus,
// randomized comparison with 64-bit reference arithmetic, exact reductions of integers of every
// width and the export in both residue settings.
#include "Zarta/SmallFpDoubleImpl.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/NumTheory.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using value_t = SmallFpDoubleImpl::value_t;

constexpr ResidueSetting Symmetric = ResidueSetting::SymmetricResidues;
constexpr ResidueSetting NonNegative = ResidueSetting::NonNegativeResidues;

// This is 2^26 - 5, so (p-1)*(p-1) + (p-1) stays below 2^53 and a double holds a product plus an
// addend without rounding.
constexpr std::uint32_t LargestPrime = 67108859; // the largest admissible modulus

// x^n mod p by 64-bit square-and-multiply on the full exponent (0^0 taken as 1).
std::uint64_t RefPower(std::uint64_t x, std::uint64_t n, std::uint64_t p)
{
    // Taking 1 % p rather than 1 keeps the result a residue even for p = 1. For 3^5 mod 7 the
    // exponent bits 1, 0, 1 use x = 3, 2, 4, giving 3 and then 3*4 % 7 = 5. Both factors are below
    // p, so with moduli of at most 32 bits no product overflows.
    std::uint64_t result = 1 % p;
    for (x %= p; n != 0; n >>= 1) {
        if ((n & 1u) != 0)
            result = result * x % p;
        x = x * x % p;
    }
    return result;
}

// Whether n is prime, by trial division independent of the library.
bool RefIsPrime(std::uint32_t n)
{
    if (n < 2)
        return false;
    // The product d*d is a 32-bit value, so n must stay well below 2^32 for the bound to work. The
    // arguments used here end near 2^26, where d stops at about 8192.
    for (std::uint32_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

TEST(SmallFpDoubleImpl, AdmitsThePrimesUpTo67108859)
{
    // The modulus is signed so that the table can hold negative candidates and each entry can be
    // offered in several integer types.
    struct Case
    {
        std::int32_t p;
        bool good;
    };
    // 46337 and 46349 have squares on either side of 2^31. 2147483647 is prime and is refused for
    // its size alone, while 15 is small enough and fails as a composite. LargestPrime is unsigned,
    // but the braces accept it because it is a constant that fits the signed field.
    const Case cases[] = {{2, true},         {7, true},     {46337, true},
                          {46349, true},     {65521, true}, {LargestPrime, true},
                          {67108879, false}, {1, false},    {0, false},
                          {-7, false},       {15, false},   {2147483647, false},
                          {67108863, false}}; // 2^26 - 1 = 3 * 22369621
    const GlobalManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p);
        EXPECT_EQ(SmallFpDoubleImpl::IsGoodCtorArg(c.p), c.good);
        EXPECT_EQ(SmallFpDoubleImpl::IsGoodCtorArg(MachineInteger(c.p)), c.good);
        EXPECT_EQ(SmallFpDoubleImpl::IsGoodCtorArg(ZZ(c.p)), c.good);
        EXPECT_EQ(SmallFpDoubleImpl::IsGoodCtorArg(std::int64_t{c.p}), c.good);
    }
    // Around the upper bound exactly the primes are admitted, and none beyond it.
    for (std::uint32_t n = LargestPrime - 300; n <= LargestPrime + 300; ++n)
        ASSERT_EQ(SmallFpDoubleImpl::IsGoodCtorArg(n), n <= LargestPrime && RefIsPrime(n))
            << "n " << n;
    EXPECT_FALSE(SmallFpDoubleImpl::IsGoodCtorArg(Z("-67108859")));
    EXPECT_FALSE(SmallFpDoubleImpl::IsGoodCtorArg(Z("2147483648")));
    EXPECT_FALSE(SmallFpDoubleImpl::IsGoodCtorArg(Z("340282366920938463463374607431768211507")));
    // The low 32 bits of this value are 7, an admissible prime, so a check that first narrowed its
    // argument would wrongly accept it.
    EXPECT_FALSE(SmallFpDoubleImpl::IsGoodCtorArg(std::uint64_t{4294967296ULL + 7}));
    EXPECT_FALSE(SmallFpDoubleImpl::IsGoodCtorArg(MachineInteger(4294967295u)));
}

TEST(SmallFpDoubleImpl, ConstructorRefusesInadmissibleModuli)
{
    const GlobalManager manager;
    // The last entry is 2^32 + 7, which would pass as 7 if the constructor cut it to 32 bits
    // before checking.
    for (const std::int64_t p : {67108879LL, 0LL, 1LL, 15LL, -7LL, 4294967296LL + 7}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        ExpectError([p] { SmallFpDoubleImpl F(p, Symmetric); }, ERR::BadSmallFpChar,
                    "SmallFpDoubleImpl ctor");
    }
    // The exception is caught by hand here because the file name it carries is checked too.
    // ADD_FAILURE is reached only if the constructor returns normally.
    try {
        SmallFpDoubleImpl F(15, NonNegative);
        ADD_FAILURE() << "15 accepted";
    } catch (const ErrorInfo& err) {
        EXPECT_NE(err.myFile().find("SmallFpDoubleImpl"), std::string::npos) << err.myFile();
    }
    EXPECT_EQ(SmallFpDoubleImpl(7, Symmetric).myModulus(), 7.0);
    EXPECT_EQ(SmallFpDoubleImpl(std::uint32_t{LargestPrime}, NonNegative).myModulus(),
              double{LargestPrime});
}

// Results are compared for exact equality: residues are whole numbers stored in doubles, so no
// tolerance is allowed. Most expected values follow from top being congruent to -1.
TEST(SmallFpDoubleImpl, KnownAnswersAtTheLargestModulus)
{
    const GlobalManager manager;
    const SmallFpDoubleImpl F(LargestPrime, Symmetric);
    const double p = LargestPrime;
    const double top = p - 1;
    EXPECT_EQ(F.myMul(top, top), 1.0);
    // Half of 1 is (p + 1) / 2 = 33554430, and doubling it gives p + 1, which reduces to 1.
    EXPECT_EQ(F.myMul(F.myDiv(1, 2), 2), 1.0);
    EXPECT_EQ(F.myDiv(1, 2), (p + 1) / 2);
    // A zero divisor is expected to give 0 and not an error.
    EXPECT_EQ(F.myDiv(5, 0), 0.0);
    EXPECT_EQ(F.myDiv(top, 1), top);
    value_t lhs = top;
    // The accumulator starts at -1 and gains (-1)*(-1) = 1. Before reduction the sum is p*(p-1),
    // an exact nonzero multiple of p, which must still be reported as zero and stored as 0.
    EXPECT_TRUE(F.myIsZeroAddMul(lhs, top, top));
    EXPECT_EQ(lhs, 0.0);
    EXPECT_EQ(F.myAdd(top, top), p - 2);
    EXPECT_EQ(F.mySub(0, top), 1.0);
    EXPECT_EQ(F.myNegate(0), 0.0);
    EXPECT_EQ(F.myNegate(1), top);
    // Zero to the power zero is 0 in this class, whereas RefPower returns 1, so the randomized
    // comparison treats a zero base separately.
    EXPECT_EQ(F.myPower(0, 0), 0.0);
    EXPECT_EQ(F.myPower(1, 0), 1.0);
    EXPECT_EQ(F.myPower(top, LargestPrime - 1), 1.0);
    EXPECT_EQ(F.myPower(3, 0), 1.0);
    EXPECT_EQ(F.myPower(3, 1), 3.0);
    // The exponent exceeds p - 1. By Fermat's theorem 3^(p-1) is 1, so two full cycles drop out
    // and 3^2 = 9 remains.
    EXPECT_EQ(F.myPower(3, 2 * (LargestPrime - 1) + 2), 9.0);
    // Symmetric export around the middle.
    EXPECT_EQ(F.myExport((p - 1) / 2), static_cast<std::int32_t>((LargestPrime - 1) / 2));
    // The cast comes before the minus sign because negating the unsigned constant would wrap. The
    // residue 33554430 is exported as 33554430 - p = -33554429.
    EXPECT_EQ(F.myExport((p + 1) / 2), -static_cast<std::int32_t>((LargestPrime - 1) / 2));
    EXPECT_EQ(F.myExport(top), -1);
    const SmallFpDoubleImpl G(LargestPrime, NonNegative);
    EXPECT_EQ(G.myExport(top), static_cast<std::int32_t>(LargestPrime - 1));
    const SmallFpDoubleImpl F2(2, Symmetric);
    // With modulus 2 the residue 1 is its own negative, and the symmetric export picks 1 over -1.
    EXPECT_EQ(F2.myExport(1), 1);
    EXPECT_EQ(F2.myPower(1, 7), 1.0);
    EXPECT_EQ(F2.myDiv(1, 1), 1.0);
}

TEST(SmallFpDoubleImpl, ArithmeticAgreesWithWideReference)
{
    const GlobalManager manager;
    const std::uint32_t seed = 1721;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (const std::uint32_t p : {2u, 3u, 7u, 46349u, 1000003u, 16777213u, LargestPrime}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpDoubleImpl F(p, NonNegative);
        const std::uint64_t P = p;
        std::uniform_int_distribution<std::uint32_t> pickValue(0, p - 1);
        // Without arguments the range is all of 0 to 2^32 - 1, so exponents far above p - 1 are
        // drawn as well.
        std::uniform_int_distribution<std::uint32_t> pickExp;
        for (int j = 0; j < 300; ++j) {
            const std::uint32_t x = pickValue(gen);
            const std::uint32_t y = pickValue(gen);
            const std::uint32_t z = pickValue(gen);
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y << " z " << z);
            ASSERT_EQ(F.myNegate(x), double((P - x) % P));
            ASSERT_EQ(F.myAdd(x, y), double((std::uint64_t{x} + y) % P));
            // P is added before y is subtracted so that the unsigned difference cannot wrap when x
            // < y.
            ASSERT_EQ(F.mySub(x, y), double((std::uint64_t{x} + P - y) % P));
            ASSERT_EQ(F.myMul(x, y), double(std::uint64_t{x} * y % P));
            // The call overwrites its first argument, so z is copied into a fresh accumulator, and
            // both the returned flag and the stored residue are checked.
            value_t lhs = z;
            const std::uint64_t fused = (std::uint64_t{x} * y + z) % P;
            ASSERT_EQ(F.myIsZeroAddMul(lhs, x, y), fused == 0);
            ASSERT_EQ(lhs, double(fused));
            if (y != 0) {
                // The reference inverse is y^(P-2) by Fermat's theorem. For P = 2 the exponent is
                // 0 and the power is 1, which is right because y can only be 1.
                ASSERT_EQ(F.myDiv(x, y), double(std::uint64_t{x} * RefPower(y, P - 2, P) % P));
            }
            const std::uint32_t n = pickExp(gen);
            ASSERT_EQ(F.myPower(x, n), double(x == 0 ? 0 : RefPower(x, n, P))) << "n " << n;
        }
    }
}

// Products one above and one below a multiple of p put the quotient of the reduction next to an
// integer, where an estimate by the reciprocal of p may land on either side; every small modulus
// is checked on all pairs.
TEST(SmallFpDoubleImpl, ProductsNextToAMultipleOfTheModulusReduceExactly)
{
    const GlobalManager manager;
    for (std::uint32_t p = 2; p < 200; ++p) {
        if (!RefIsPrime(p))
            continue;
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpDoubleImpl F(p, NonNegative);
        for (std::uint32_t x = 0; x < p; ++x)
            for (std::uint32_t y = 0; y < p; ++y) {
                ASSERT_EQ(F.myMul(x, y), double(std::uint64_t{x} * y % p)) << x << "*" << y;
                // The accumulator is the additive inverse of the product. With p = 7, x = 3 and y
                // = 5 the product leaves 1, so it starts at 6 and the sum is 21. The outer
                // reduction turns p into 0 when the product is already a multiple.
                value_t lhs = (p - std::uint64_t{x} * y % p) % p;
                ASSERT_TRUE(F.myIsZeroAddMul(lhs, x, y)) << x << "*" << y;
                ASSERT_EQ(lhs, 0.0);
            }
    }
    const std::uint32_t seed = 1811;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (const std::uint32_t p : {46349u, 1000003u, 16777213u, LargestPrime}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        const SmallFpDoubleImpl F(p, NonNegative);
        const std::uint64_t P = p;
        // Zero is left out because it has no inverse.
        std::uniform_int_distribution<std::uint32_t> pickValue(1, p - 1);
        for (int j = 0; j < 2000; ++j) {
            const std::uint64_t x = pickValue(gen);
            const std::uint64_t inverse = RefPower(x, P - 2, P);
            // x*y is k*p + r for each residue r of the table.
            for (const std::uint64_t r : {std::uint64_t{1}, P - 1, std::uint64_t{2}, P - 2}) {
                // Multiplying the inverse of x by r makes x*y congruent to r. In a small case with
                // P = 7 and x = 3, the inverse is 5; r = 6 gives y = 30 % 7 = 2, and 3*2 = 6 is
                // one below a multiple.
                const std::uint64_t y = inverse * r % P;
                SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
                ASSERT_EQ(F.myMul(double(x), double(y)), double(r));
                // Since r lies between 1 and P - 1, P - r is a valid residue, and adding x*y to it
                // gives an exact multiple of P.
                value_t lhs = double(P - r);
                ASSERT_TRUE(F.myIsZeroAddMul(lhs, double(x), double(y)));
                ASSERT_EQ(F.myDiv(double(r), double(x)), double(y));
            }
        }
    }
}

TEST(SmallFpDoubleImpl, ReducesIntegersOfEveryWidthExactly)
{
    const GlobalManager manager;
    const SmallFpDoubleImpl F(LargestPrime, Symmetric);
    const std::uint64_t P = LargestPrime;
    // The residue of an integer through the big-integer reduction, for comparison.
    const auto viaZZ = [&](const char* decimal) { return F.myReduce(ZZ(decimal)); };

    EXPECT_EQ(F.myReduce(MachineInteger(-1)), double(P - 1));
    EXPECT_EQ(F.myReduce(MachineInteger(-static_cast<std::int32_t>(LargestPrime))), 0.0);
    EXPECT_EQ(F.myReduce(ZZ(-static_cast<std::int32_t>(LargestPrime))), 0.0);
    EXPECT_EQ(F.myReduce(ZZ(-1)), double(P - 1));
    // Since 2^32 = 64*P + 320, the expected residue is 319. Reading the argument as a signed
    // 32-bit -1 would give P - 1 instead.
    EXPECT_EQ(F.myReduce(MachineInteger(4294967295u)), double(4294967295ULL % P));
    // The most negative 32-bit value is written as a difference because 2147483648 does not fit an
    // int. As 2^31 = 32*P + 160, the result is P - 160.
    EXPECT_EQ(F.myReduce(MachineInteger(-2147483647 - 1)), double(P - 2147483648ULL % P));

    // Integers beyond 2^53, which a double cannot hold: 2^53 + 1 rounds to 2^53 as a double.
    const std::int64_t beyond = (std::int64_t{1} << 53) + 1;
    // The exact residue is 51, because 2^53 leaves 50. A conversion to double before the reduction
    // would give 50.
    EXPECT_EQ(F.myReduce(beyond), viaZZ("9007199254740993"));
    EXPECT_EQ(F.myReduce(-beyond), viaZZ("-9007199254740993"));
    EXPECT_EQ(F.myReduce(std::numeric_limits<std::int64_t>::max()), viaZZ("9223372036854775807"));
    // The minimum has no positive counterpart in 64 bits, so a reduction that simply negated its
    // argument would overflow here.
    EXPECT_EQ(F.myReduce(std::numeric_limits<std::int64_t>::min()), viaZZ("-9223372036854775808"));
    EXPECT_EQ(F.myReduce(std::numeric_limits<std::uint64_t>::max()), viaZZ("18446744073709551615"));
    EXPECT_EQ(F.myReduce(std::int64_t(P) * 123456789), 0.0);
    EXPECT_EQ(F.myReduce(std::int16_t{-3}), double(P - 3));

    const std::uint32_t seed = 1784;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int j = 0; j < 500; ++j) {
        // The raw 64 random bits are reinterpreted as signed, so both signs and very large
        // magnitudes occur.
        const std::int64_t n = static_cast<std::int64_t>(gen());
        const std::string text = std::to_string(n);
        ASSERT_EQ(F.myReduce(n), F.myReduce(ZZ(text.c_str()))) << "n " << n;
        // For negative n the magnitude is formed by unsigned subtraction from zero, which is
        // defined even for the minimum. For n = -1 it is 1 and the residue is P - 1; the outer
        // reduction maps P to 0 for multiples of P.
        const std::uint64_t r =
            n < 0 ? (P - (std::uint64_t{0} - static_cast<std::uint64_t>(n)) % P) % P
                  : static_cast<std::uint64_t>(n) % P;
        ASSERT_EQ(F.myReduce(n), double(r)) << "n " << n;
    }
}

} // namespace
} // namespace Zarta
