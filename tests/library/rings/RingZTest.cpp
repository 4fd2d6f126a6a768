// Tests of the ring of integers: its arithmetic kernels, its ideals and its canonical maps.
#include "Zarta/RingZ.h"

#include "Zarta/OpenMath.h"
#include "Zarta/RingHom.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <ios>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef ZARTA_KEPTVALUES_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace Zarta {
namespace {

using namespace Testing;

const RingZImpl& AsRingZImpl(const ring& R)
{
    // Some calls below, such as myNewZZEmbeddingHom, are made on the implementation class. The
    // cast throws std::bad_cast when R is not a RingZImpl.
    return dynamic_cast<const RingZImpl&>(*R.myRawPtr());
}

// A random integer: small, of up to 63 bits, or of up to 320 bits, with either sign.
ZZ RandomInteger(std::mt19937_64& gen)
{
    const std::uint64_t kind = gen() % 3;
    // Small values run from -10 to 10, since the remainder lies in 0..20. This range makes zeros,
    // units and equal pairs likely.
    if (kind == 0)
        return ZZ(static_cast<std::int32_t>(gen() % 21) - 10);
    ZZ N;
    const int chunks = kind == 1 ? 2 : 10;
    // Each step multiplies by 2^32 - 1 and adds 32 random bits, which keeps the magnitude below
    // 2^32 for each step taken. Two steps stay below 2^64 and ten below 2^320.
    for (int i = 0; i < chunks; ++i)
        N = N * ZZ(4294967295u) + ZZ(static_cast<std::uint32_t>(gen()));
    // The sign takes one more draw, so each call uses up a varying number of draws. Adding or
    // removing a call changes all the values that follow it.
    return (gen() % 2 == 0) ? N : -N;
}

// ---------------------------------------------------------------------------------------------
// The ring

TEST(RingZ, PropertiesAndPrintedForms)
{
    const ring Z = NewRingZZ();
    EXPECT_EQ(characteristic(Z), 0);
    EXPECT_TRUE(IsCommutative(Z) && IsIntegralDomain(Z) && IsGCDDomain(Z) && IsOrderedDomain(Z));
    EXPECT_FALSE(IsField(Z));
    EXPECT_TRUE(IsZZ(Z));
    EXPECT_EQ(Text(Z), "ZZ");
    EXPECT_TRUE(symbols(Z).empty());
    EXPECT_TRUE(IsZero(zero(Z)) && IsOne(one(Z)));

    std::string log;
    OpenMathOutput om(new RecordingOpenMath(log));
    // The ring writes just its own symbol. An element writes an application that names the ring
    // before the value, so a reader can tell which ring it belongs to.
    om << Z;
    om << RingElem(Z, -12);
    EXPECT_EQ(log, "setname1.Z ( zarta.RingElem setname1.Z -12 )");

    // Two rings of integers are different rings.
    const ring other = NewRingZZ();
    EXPECT_TRUE(IsZZ(other));
    EXPECT_TRUE(Z != other);
    // Equal printed names are not enough for arithmetic: both operands must be owned by the same
    // ring object.
    ExpectError([&] { RingElem(Z, 1) + RingElem(other, 1); }, ERR::MixedRings,
                "RingElem + RingElem");
}

TEST(RingZ, HoldersAndStillInUse)
{
    const ring Z = NewRingZZ();
    EXPECT_EQ(Z->myRefCount(), 1);
    const ring second(Z), third(Z);
    // Further handles do not count as use. Only with the element x in the block below does the
    // answer become true.
    EXPECT_FALSE(RingZStillInUse(Z));
    {
        const RingElem x(Z, 5);
        EXPECT_TRUE(RingZStillInUse(Z));
        const ideal I(x);
        // Three handles and x; I's ring, generator and tidy generator.
        EXPECT_EQ(Z->myRefCount(), 7);
    }
    // Leaving the block gives back the references held by x and by the ideal, so only the three
    // handles remain.
    EXPECT_EQ(Z->myRefCount(), 3);
}

TEST(RingZ, MakesElementsFromScalars)
{
    const ring Z = NewRingZZ();
    // The smallest int is written as a difference because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal has got its type.
    EXPECT_EQ(Text(RingElem(Z, -2147483647 - 1)), "-2147483648");
    EXPECT_EQ(Text(RingElem(Z, 4294967295u)), "4294967295");
    EXPECT_EQ(Text(RingElem(Z, ZZ("-123456789012345678901234567890"))),
              "-123456789012345678901234567890");
    // The rational -4/2 reduces to -2 and so has an image among the integers. 1/2 has none and
    // raises.
    EXPECT_EQ(RingElem(Z, QQ(ZZ(-4), ZZ(2))), -2);
    ExpectError([&] { RingElem(Z, QQ(ZZ(1), ZZ(2))); }, ERR::EmbedQQFailed,
                "RingBase::myNew(QQ) -- generic embedding function");
    RingElem x(Z, 3);
    ExpectError([&] { x = QQ(ZZ(1), ZZ(2)); }, ERR::EmbedQQFailed,
                "RingBase::myAssign(RawPtr,QQ) -- generic embedding function");
    // The refused assignment leaves the old value in place.
    EXPECT_EQ(x, 3);
    ExpectError([&] { RingElem(Z, symbol("x")); }, ERR::nonstandard, "myNew(symbol)");
    ExpectError([&] { Z->mySymbolValue(symbol("x")); }, ERR::nonstandard,
                "RingZImpl::mySymbolValue");
    // ExpectError is given only the code and the place, so the message text is checked in a
    // handler of its own.
    try {
        Z->mySymbolValue(symbol("x"));
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "This ring has no symbols");
    }
}

// ---------------------------------------------------------------------------------------------
// Division, units and gcds

TEST(RingZ, DivisibilityLeavesTheTruncatedQuotient)
{
    const ring Z = NewRingZZ();
    struct Case
    {
        long x, y;
        bool divisible;
        long lhs; // afterwards, starting from 99
    };
    // Division truncates towards zero: -7 by 2 leaves -3, where flooring would give -4. The
    // quotient is stored even when the answer is false. Only a zero divisor leaves lhs untouched,
    // which the starting value 99 shows.
    const std::vector<Case> cases = {
        {7, 0, false, 99}, {7, 2, false, 3},   {-7, 7, true, -1}, {-7, 2, false, -3},
        {0, 5, true, 0},   {12, -4, true, -3}, {5, 12, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " / " << c.y);
        RingElem lhs(Z, 99);
        const RingElem x(Z, c.x), y(Z, c.y);
        EXPECT_EQ(Z->myIsDivisible(raw(lhs), raw(x), raw(y)), c.divisible);
        EXPECT_EQ(lhs, c.lhs);
        EXPECT_EQ(IsDivisible(x, y), c.divisible);
    }
    // The quotient may be written over an operand.
    RingElem x(Z, 42);
    // The target is also the dividend, so the kernel has to finish reading x before the quotient
    // replaces it.
    EXPECT_TRUE(Z->myIsDivisible(raw(x), raw(x), raw(RingElem(Z, 6))));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(RingElem(Z, 12) / RingElem(Z, -4), -3);
    // The operator turns a false answer from the divisibility test into an error, and tells a
    // division that is not exact from one by zero.
    ExpectError([&] { RingElem(Z, 7) / RingElem(Z, 2); }, ERR::BadQuot, "RingElem / RingElem");
    ExpectError([&] { RingElem(Z, 7) / RingElem(Z); }, ERR::DivByZero, "RingElem / RingElem");
}

TEST(RingZ, UnitsAndGcds)
{
    const ring Z = NewRingZZ();
    for (long n : {-2, -1, 0, 1, 2}) {
        SCOPED_TRACE(n);
        // The only units among the integers are 1 and -1.
        EXPECT_EQ(IsInvertible(RingElem(Z, n)), n == 1 || n == -1);
        EXPECT_EQ(IsMinusOne(RingElem(Z, n)), n == -1);
    }
    EXPECT_EQ(gcd(RingElem(Z, 0), RingElem(Z, 0)), 0);
    EXPECT_EQ(gcd(RingElem(Z, -4), RingElem(Z, 6)), 2);
    // The gcd is never negative, whatever the signs: for -4 and 0 it is 4.
    EXPECT_EQ(gcd(RingElem(Z, -4), RingElem(Z, 0)), 4);
    EXPECT_EQ(lcm(RingElem(Z, 4), RingElem(Z, 6)), 12);
    EXPECT_EQ(lcm(RingElem(Z, 0), RingElem(Z, 6)), 0);
    RingElem g(Z), xq(Z), yq(Z);
    // The quotients keep the signs of the operands while the gcd is positive: 12 = 6 * 2 and -18 =
    // 6 * -3.
    GcdQuot(g, xq, yq, RingElem(Z, 12), RingElem(Z, -18));
    EXPECT_EQ(g, 6);
    EXPECT_EQ(xq, 2);
    EXPECT_EQ(yq, -3);
}

TEST(RingZ, ExtendedGcdGivesCofactors)
{
    const ring Z = NewRingZZ();
    const std::uint64_t seed = 31415926;
    std::mt19937_64 gen(seed);
    // The seed is fixed and printed with a failure, so the same sequence of pairs can be replayed.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 200; ++i) {
        const RingElem x(Z, RandomInteger(gen)), y(Z, RandomInteger(gen));
        SCOPED_TRACE(testing::Message() << "x = " << x << ", y = " << y);
        RingElem g(Z), s(Z), t(Z);
        Z->myExgcd(raw(g), raw(s), raw(t), raw(x), raw(y));
        EXPECT_EQ(g, gcd(x, y));
        EXPECT_GE(sign(g), 0);
        // The cofactors are checked only through this identity, because a gcd has many valid
        // pairs: s and t can be shifted by multiples of the reduced operands.
        EXPECT_EQ(g, s * x + t * y);
        // Outputs that are the inputs.
        RingElem a(x), b(y), c(Z);
        // The gcd and the first cofactor overwrite the inputs a and b, so the kernel must not read
        // an input after it has stored an output. The check below uses x and y, which still hold
        // the old values.
        Z->myExgcd(raw(a), raw(b), raw(c), raw(a), raw(b));
        EXPECT_EQ(a, g);
        EXPECT_EQ(a, b * x + c * y);
    }
}

// ---------------------------------------------------------------------------------------------
// Order, conversion, powers and output

TEST(RingZ, OrderAndConversions)
{
    const ring Z = NewRingZZ();
    // 10^20 is larger than 2^64, about 1.8 * 10^19, so the tests with it go beyond one 64-bit
    // limb.
    const RingElem big(Z, ZZ("100000000000000000000"));
    EXPECT_GT(cmp(big, RingElem(Z, 3)), 0);
    EXPECT_LT(cmp(RingElem(Z, -3), RingElem(Z, 3)), 0);
    EXPECT_EQ(cmp(RingElem(Z, 3), RingElem(Z, 3)), 0);
    EXPECT_EQ(sign(RingElem(Z, -30)), -1);
    EXPECT_EQ(sign(big), 1);
    EXPECT_EQ(sign(RingElem(Z)), 0);
    EXPECT_EQ(floor(RingElem(Z, -7)), -7);
    EXPECT_EQ(ceil(RingElem(Z, -7)), -7);
    EXPECT_EQ(Text(abs(RingElem(Z, -7))), "7");
    ZZ N;
    QQ q;
    EXPECT_TRUE(IsInteger(N, big));
    EXPECT_EQ(N, ZZ("100000000000000000000"));
    EXPECT_TRUE(IsRational(q, RingElem(Z, -5)));
    EXPECT_EQ(q, QQ(-5));

    struct Case
    {
        ZZ value;
        bool ok;
        double d;
    };
    // 2^1024 is the first integer too large for a double. The largest double is 2^1024 - 2^971, so
    // 2^1024 - 1 fits only because the conversion truncates; rounding to nearest would overflow.
    const ZZ two1024 = power(ZZ(2), 1024);
    const std::vector<Case> cases = {
        {ZZ(0), true, 0.0},
        {ZZ(-3), true, -3.0},
        {ZZ("100000000000000000000"), true, 1e20},
        {two1024 - 1, true, DBL_MAX}, // truncated to 53 bits
        {-(two1024 - 1), true, -DBL_MAX},
        {two1024, false, 0.5}, // beyond the doubles: d holds the mantissa
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        double d = 42.0;
        // A failed conversion still writes to d here: 2^1024 equals 0.5 * 2^1025, so 0.5 is left
        // in place of the starting 42.
        EXPECT_EQ(IsDouble(d, RingElem(Z, c.value)), c.ok);
        EXPECT_EQ(d, c.d);
    }
}

TEST(RingZ, Powers)
{
    const ring Z = NewRingZZ();
    EXPECT_EQ(power(RingElem(Z, 3), 40), power(ZZ(3), 40));
    EXPECT_EQ(power(RingElem(Z, -2), 63), -power(ZZ(2), 63));
    // An exponent of zero gives 1 for each base, zero included.
    EXPECT_EQ(power(RingElem(Z, 0), 0), 1);
    // Powers of -1 depend only on whether the exponent is even or odd, so an exponent far beyond a
    // machine word is accepted. 2^40 + 1 is odd.
    EXPECT_EQ(power(RingElem(Z, -1), power(ZZ(2), 40) + 1), -1);
    RingElem x(Z, 7);
    // Source and target are the same element: 7^5 = 16807 must be formed from the old value.
    Z->myPowerSmallExp(raw(x), raw(x), 5);
    EXPECT_EQ(x, 16807);
    ExpectError([&] { power(RingElem(Z, 2), power(ZZ(2), 31)); }, ERR::ExpTooBig, "power(r,N)");
    // A result of more than 2^32 bits is refused before GMP is asked for it.
    ExpectError([&] { power(RingElem(Z, power(ZZ(2), 40)), 2147483647); }, ERR::ExpTooBig,
                "power(r,N)");
    // A negative exponent needs the inverse of the base. 2 has none among the integers, so the
    // division raises.
    ExpectError([&] { power(RingElem(Z, 2), -1); }, ERR::BadQuot, "RingElem /= RingElem");
}

TEST(RingZ, PrintsDecimalDigitsWhateverTheStreamFlags)
{
    const ring Z = NewRingZZ();
    std::ostringstream out;
    // Were the flags obeyed, 12 would appear in base 16 with a prefix and a plus sign. The element
    // prints plain decimal digits all the same.
    out << std::hex << std::showpos << std::showbase << RingElem(Z, -12) << " " << RingElem(Z, 12)
        << " " << RingElem(Z);
    EXPECT_EQ(out.str(), "-12 12 0");
    EXPECT_TRUE(Z->myIsOutputAtom(raw(RingElem(Z, 0))));
    EXPECT_TRUE(Z->myIsOutputAtom(raw(RingElem(Z, 5))));
    // A negative number does not count as an atom, so a printer can tell that it may need brackets
    // inside a product.
    EXPECT_FALSE(Z->myIsOutputAtom(raw(RingElem(Z, -5))));
    EXPECT_TRUE(Z->myIsOutputWithMinus(raw(RingElem(Z, -5))));
    EXPECT_FALSE(Z->myIsOutputWithMinus(raw(RingElem(Z, 5))));
}

// ---------------------------------------------------------------------------------------------
// Ideals

TEST(RingZ, IdealsKeepTheirGeneratorsAndOneTidyGenerator)
{
    const ring Z = NewRingZZ();
    const ideal I(RingElem(Z, -6), RingElem(Z, 4));
    EXPECT_EQ(Text(I), "ideal(-6, 4)");
    // The generators are kept and printed as given, while the tidy form holds the single
    // non-negative gcd: gcd(-6, 4) = 2.
    ASSERT_EQ(TidyGens(I).size(), 1u);
    EXPECT_EQ(TidyGens(I).front(), 2);
    // The braces are needed: with round brackets this line would be read as the declaration of a
    // function whose parameters are named Z.
    const ideal zeroIdeal{RingElem(Z), RingElem(Z)};
    EXPECT_TRUE(IsZero(zeroIdeal));
    // The zero ideal has no tidy generator at all, although it keeps its two zeros as generators.
    // Code must test for this before it calls front().
    EXPECT_TRUE(TidyGens(zeroIdeal).empty());
    EXPECT_EQ(gens(zeroIdeal).size(), 2u);
    EXPECT_TRUE(IsOne(ideal(RingElem(Z, 6), RingElem(Z, -35))));
    EXPECT_FALSE(IsOne(I));

    // The remainder is the least non-negative one: -7 = -3 * 3 + 2 gives 2, where truncated
    // division would give -1. The sign of the generator makes no difference.
    EXPECT_EQ(RingElem(Z, -7) % ideal(RingElem(Z, 3)), 2);
    EXPECT_EQ(RingElem(Z, -7) % ideal(RingElem(Z, -3)), 2);
    EXPECT_EQ(RingElem(Z, -7) % ideal(RingElem(Z, 1)), 0);
    // Reduction modulo the zero ideal changes nothing, since only equal elements differ by zero.
    EXPECT_EQ(RingElem(Z, -7) % zeroIdeal, -7);
    EXPECT_EQ(ZZ(100) % I, 0);
    EXPECT_TRUE(IsElem(0, zeroIdeal));
    EXPECT_FALSE(IsElem(5, zeroIdeal));
    EXPECT_TRUE(IsElem(-12, ideal(RingElem(Z, 4))));
    EXPECT_FALSE(IsElem(-12, ideal(RingElem(Z, 5))));
}

TEST(RingZ, IdealReductionAndGeneratorsAgreeWithGcds)
{
    const ring Z = NewRingZZ();
    const std::uint64_t seed = 2718281828;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 100; ++i) {
        const RingElem a(Z, RandomInteger(gen)), b(Z, RandomInteger(gen));
        const RingElem r(Z, RandomInteger(gen));
        SCOPED_TRACE(testing::Message() << "a = " << a << ", b = " << b << ", r = " << r);
        const ideal I(a, b);
        const RingElem g = gcd(a, b);
        // The gcd is zero only when a and b both are. The checks below would then read a tidy
        // generator that does not exist and reduce to a range 0..g-1 that is empty.
        if (IsZero(g)) {
            EXPECT_TRUE(IsZero(I));
            continue;
        }
        EXPECT_EQ(TidyGens(I).front(), g);
        const RingElem reduced = r % I;
        EXPECT_TRUE(reduced >= 0 && reduced < g);
        EXPECT_TRUE(IsElem(r - reduced, I));
        // An element lies in the ideal exactly when the gcd divides it, so membership is checked
        // against a second way of computing it.
        EXPECT_EQ(IsElem(r, I), IsDivisible(r, g));
        // Ideals are equal when they contain the same elements: the lists a, b and g may differ
        // while the tidy generator agrees.
        EXPECT_TRUE(I == ideal(g));
    }
}

TEST(RingZ, PrimeAndMaximalIdeals)
{
    const ring Z = NewRingZZ();
    struct Case
    {
        long g;
        bool maximal;
        bool prime;
    };
    // Zero is prime but not maximal, because the integers have no zero divisors but are not a
    // field. 1 gives the whole ring, which is neither, and 91 = 7 * 13 is composite.
    const std::vector<Case> cases = {
        {7, true, true},   {1, false, false},        {0, false, true},  {91, false, false},
        {-13, true, true}, {2147483647, true, true}, {4, false, false}, {1000003, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        // A fresh ideal is built for each question, so an answer stored in one cannot help the
        // other.
        EXPECT_EQ(IsMaximal(ideal(RingElem(Z, c.g))), c.maximal);
        EXPECT_EQ(IsPrime(ideal(RingElem(Z, c.g))), c.prime);
        const ideal I(RingElem(Z, c.g));
        // Only primality is asked of I, so whatever is known about its maximality afterwards was
        // stored by this call.
        EXPECT_EQ(IsPrime(I), c.prime);
        // Primality of a non-zero ideal is decided by maximality, which is then known too.
        if (c.g != 0) {
            EXPECT_EQ(I->myMaximalFlag(),
                      c.maximal ? IdealBase::Flag::True : IdealBase::Flag::False);
        }
    }
    const ideal big(RingElem(Z, ZZ("170141183460469231731687303715884105727"))); // 2^127 - 1
    EXPECT_TRUE(IsMaximal(big));
}

TEST(RingZ, SumsIntersectionsAndColonsOfIdeals)
{
    const ring Z = NewRingZZ();
    // Each call makes a new ideal with one generator and no question asked of it yet.
    const auto I = [&](long n) { return ideal(RingElem(Z, n)); };
    struct Case
    {
        std::string name;
        ideal result;
        long tidy; // 0 for the zero ideal
        std::string printed;
    };
    // A sum lists both sets of generators, while meets and colons make a single new one. The colon
    // (12):(8) is 12 / gcd(12, 8) = 12 / 4 = 3. Meeting with zero depends on the order: (6) meet
    // (0) ends with no generator, (0) meet (6) keeps the generator 0.
    const std::vector<Case> cases = {
        {"(4)+(6)", I(4) + I(6), 2, "ideal(4, 6)"},
        {"(4)+(0)", I(4) + I(0), 4, "ideal(4, 0)"},
        {"(0)+(7)", I(0) + I(7), 7, "ideal(0, 7)"},
        {"(4) meet (6)", intersect(I(4), I(6)), 12, "ideal(12)"},
        {"(6) meet (0)", intersect(I(6), I(0)), 0, "ideal()"},
        {"(0) meet (6)", intersect(I(0), I(6)), 0, "ideal(0)"},
        {"(6) meet (1)", intersect(I(6), I(1)), 6, "ideal(6)"},
        {"(12):(8)", colon(I(12), I(8)), 3, "ideal(3)"},
        {"(12):(0)", colon(I(12), I(0)), 1, "ideal(1)"},
        {"(0):(0)", colon(I(0), I(0)), 1, "ideal(1)"},
        {"(0):(5)", colon(I(0), I(5)), 0, "ideal(0)"},
        {"(0)*(5)", I(0) * I(5), 0, "ideal(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zero ideal needs its own branch because its tidy list is empty and front() must not
        // be called on it.
        if (c.tidy == 0) {
            EXPECT_TRUE(IsZero(c.result));
            EXPECT_TRUE(TidyGens(c.result).empty());
        } else {
            ASSERT_EQ(TidyGens(c.result).size(), 1u);
            EXPECT_EQ(TidyGens(c.result).front(), c.tidy);
        }
        EXPECT_EQ(Text(c.result), c.printed);
    }
    // The colon by zero is the whole ring, known neither prime nor maximal.
    const ideal whole = colon(I(12), I(0));
    EXPECT_EQ(whole->myPrimeFlag(), IdealBase::Flag::False);
    EXPECT_EQ(whole->myMaximalFlag(), IdealBase::Flag::False);
    // Meeting the zero ideal gives the zero ideal, known prime.
    const ideal met = intersect(I(6), I(0));
    EXPECT_EQ(met->myPrimeFlag(), IdealBase::Flag::True);
    EXPECT_EQ(met->myMaximalFlag(), IdealBase::Flag::False);
    // (0) + J takes J's maximality as both flags.
    const ideal seven = I(7);
    // The question is asked first so that the answer is stored in the ideal before the sum takes
    // it over.
    ASSERT_TRUE(IsMaximal(seven));
    const ideal sum = I(0) + seven;
    EXPECT_EQ(sum->myPrimeFlag(), IdealBase::Flag::True);
    EXPECT_EQ(sum->myMaximalFlag(), IdealBase::Flag::True);
    const ideal mixed = seven + I(14);
    // Adding two non-zero ideals drops what was known about either, since the gcd can be a new
    // number. Here gcd(7, 14) is 7, so a fresh test finds the sum maximal again.
    EXPECT_EQ(mixed->myMaximalFlag(), IdealBase::Flag::Unknown);
    EXPECT_TRUE(IsMaximal(mixed));
    // Adding an ideal to itself.
    ideal J(RingElem(Z, 6), RingElem(Z, 10));
    // Both operands share one generator list, so the append must not walk over a list that it is
    // lengthening. Each generator appears exactly twice afterwards.
    J += J;
    EXPECT_EQ(Text(J), "ideal(6, 10, 6, 10)");
    EXPECT_EQ(TidyGens(J).front(), 2);
}

TEST(RingZ, ProductsOfNonZeroIdealsAreNotProvided)
{
    const ring Z = NewRingZZ();
    ideal I(RingElem(Z, 3));
    ExpectError([&] { I* ideal(RingElem(Z, 5)); }, ERR::NYI, "RingZImpl::IdealImpl::mul");
    ExpectError([&] { I *= I; }, ERR::NYI, "RingZImpl::IdealImpl::mul");
    ExpectError([&] { power(I, 2); }, ERR::NYI, "RingZImpl::IdealImpl::mul");
    EXPECT_EQ(Text(I), "ideal(3)");
    EXPECT_TRUE(IsOne(power(I, 0)));
    // The first power multiplies nothing and hands back the same underlying object.
    EXPECT_EQ(power(I, 1).myRawPtr(), I.myRawPtr());
    // A product with the zero ideal is zero without multiplying any generators, so this case works
    // where the others raise.
    EXPECT_TRUE(IsZero(power(ideal(RingElem(Z)), 3)));
}

TEST(RingZ, IdealDivMod)
{
    const ring Z = NewRingZZ();
    struct Case
    {
        long modulus; // the ideal's generator
        long num, den;
        long lhs;
    };
    // The result is not reduced modulo the ideal. For 4/2 mod 9 the inverse of 2 is -4, as 2 * -4
    // = -8 leaves 1, and 4 * -4 = -16. An exact quotient is taken directly: 6/3 = 2. When no
    // quotient exists, as for 1/3 mod 9, the result is 0.
    const std::vector<Case> cases = {
        {9, 6, 3, 2}, {9, 1, 3, 0}, {9, 4, 2, -16}, {7, 3, 5, 9}, {1, 5, 3, 0}, {0, 6, -3, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " mod " << c.modulus);
        const ideal I(RingElem(Z, c.modulus));
        RingElem lhs(Z, 99);
        I->myDivMod(raw(lhs), raw(RingElem(Z, c.num)), raw(RingElem(Z, c.den)));
        EXPECT_EQ(lhs, c.lhs);
        // A zero can mean that there is no quotient, so the defining property den * lhs = num
        // modulo the ideal is checked only for other results.
        if (c.modulus > 1 && !IsZero(lhs)) {
            EXPECT_TRUE(IsElem(RingElem(Z, c.den) * lhs - c.num, I));
        }
    }
    RingElem lhs(Z);
    // Modulo the zero ideal only exact division will do. 7/2 is not exact, and here it raises
    // instead of giving 0.
    ExpectError(
        [&] { ideal(RingElem(Z))->myDivMod(raw(lhs), raw(RingElem(Z, 7)), raw(RingElem(Z, 2))); },
        ERR::BadQuot, "RingZImpl::IdealImpl::DivMod");
}

// ---------------------------------------------------------------------------------------------
// Maps out of the integers

TEST(RingZ, EmbeddingsAndComposition)
{
    const ring Z = NewRingZZ();
    const ring Z2 = NewRingZZ();
    const ring Z3 = NewRingZZ();
    const RingHom id = AsRingZImpl(Z).myNewZZEmbeddingHom(Z);
    EXPECT_EQ(Text(id), "RingHom(ZZ --> ZZ the identity)");
    // The map starts in Z and lands in Z2. Only when both are the same ring object, as above, is
    // the identity made.
    const RingHom theta = AsRingZImpl(Z).myNewZZEmbeddingHom(Z2);
    const RingHom phi = AsRingZImpl(Z2).myNewZZEmbeddingHom(Z3);
    EXPECT_EQ(Text(theta), "RingHom(ZZ --> ZZ)");
    const RingElem image = theta(RingElem(Z, ZZ("-98765432109876543210")));
    EXPECT_TRUE(owner(image) == Z2);
    EXPECT_EQ(Text(image), "-98765432109876543210");
    EXPECT_EQ(theta(-5), RingElem(Z2, -5));

    // The inner map acts first, so the composite starts where theta starts and ends where phi
    // ends.
    const RingHom both = phi(theta);
    EXPECT_TRUE(domain(both) == Z);
    EXPECT_TRUE(codomain(both) == Z3);
    EXPECT_EQ(both(RingElem(Z, 17)), RingElem(Z3, 17));
    EXPECT_EQ(Text(id(id)), "RingHom(ZZ --> ZZ the identity)");
    EXPECT_TRUE(codomain(theta(id)) == Z2);
    // phi ends in Z3 while theta starts in Z. Both are rings of integers, but they are different
    // objects, so the maps do not fit together.
    ExpectError([&] { theta(phi); }, ERR::BadCompose, "RingHom(RingHom)  i.e. RingHom composition");

    EXPECT_TRUE(IsInKer(ideal(RingElem(Z)), theta));
    // All generators must map to zero for the ideal to lie in the kernel. The 2 does not, and the
    // 0 before it must not settle the answer.
    EXPECT_FALSE(IsInKer(ideal(RingElem(Z, 0), RingElem(Z, 2)), theta));
}

TEST(RingZ, RingOutlivesItsLastHandleWhileElementsRemain)
{
    // The only handle dies when the lambda returns. The element alone must keep the ring alive,
    // because the arithmetic below still works through it.
    RingElem x = [] {
        const ring Z = NewRingZZ();
        return RingElem(Z, 41);
    }();
    x += 1;
    EXPECT_EQ(x, 42);
    EXPECT_EQ(owner(x)->myRefCount(), 1);
    const ideal I(x);
    // The owner found through the element serves as a full ring handle: ideals and maps can still
    // be built on it.
    const RingHom id = AsRingZImpl(owner(x)).myNewZZEmbeddingHom(owner(x));
    EXPECT_EQ(id(x), 42);
}

// ---------------------------------------------------------------------------------------------
// The cost of element arithmetic

// A ring of integers that counts the values it makes and frees and the values it copies, to see
// which element operations make values and which copy them.
class CountingRingZ : public RingZImpl
{
public:
    // Each call adds to these totals and nothing resets them, so a test compares two snapshots
    // taken around an operation.
    struct Counts
    {
        int made = 0;
        int copied = 0;
        int freed = 0;
    };

    using RingZImpl::myAssign;
    using RingZImpl::myNew;

    // Overriding some of the overloads hides the rest of that name in this class, so the
    // using-declarations above bring them back. The qualified calls in the bodies go straight to
    // the base class; a plain call would come back here without end.
    RawPtr myNew() const override
    {
        ++myCounts.made;
        return RingZImpl::myNew();
    }
    RawPtr myNew(const MachineInteger& n) const override
    {
        ++myCounts.made;
        return RingZImpl::myNew(n);
    }
    RawPtr myNew(const ZZ& N) const override
    {
        ++myCounts.made;
        return RingZImpl::myNew(N);
    }
    // This overload makes a value and copies one, so it counts towards both totals.
    RawPtr myNew(ConstRawPtr x) const override
    {
        ++myCounts.made;
        ++myCounts.copied;
        return RingZImpl::myNew(x);
    }
    void myAssign(RawPtr lhs, ConstRawPtr x) const override
    {
        ++myCounts.copied;
        RingZImpl::myAssign(lhs, x);
    }
    void myDelete(RawPtr x) const override
    {
        ++myCounts.freed;
        RingZImpl::myDelete(x);
    }
    // This and the next three make a result from an element and a machine integer in a single
    // call, so each counts one new value and no copy.
    RawPtr myNewAddScalar(ConstRawPtr x, const MachineInteger& n) const override
    {
        ++myCounts.made;
        return RingZImpl::myNewAddScalar(x, n);
    }
    RawPtr myNewSubScalar(ConstRawPtr x, const MachineInteger& n) const override
    {
        ++myCounts.made;
        return RingZImpl::myNewSubScalar(x, n);
    }
    RawPtr myNewScalarSub(const MachineInteger& n, ConstRawPtr x) const override
    {
        ++myCounts.made;
        return RingZImpl::myNewScalarSub(n, x);
    }
    RawPtr myNewMulScalar(ConstRawPtr x, const MachineInteger& n) const override
    {
        ++myCounts.made;
        return RingZImpl::myNewMulScalar(x, n);
    }

    // The counters must change inside the const member functions that the ring interface
    // prescribes.
    mutable Counts myCounts;
};

const CountingRingZ& AsCounting(const ring& R)
{
    // The reference stays valid only while some handle or element keeps the ring alive.
    return dynamic_cast<const CountingRingZ&>(*R.myRawPtr());
}

// An operation on a result element makes exactly one value, the result's; one that writes into
// an element makes none; none copies a value, and every value made is freed again.
TEST(RingElem, ArithmeticMakesOneValuePerResultAndCopiesNone)
{
    const ring R(new CountingRingZ());
    const CountingRingZ& counting = AsCounting(R);
    const ZZ N = Z("-123456789012345678901234567890");
    // The rational reduces to -7, so it has an image in the ring.
    const QQ q(ZZ(-14), ZZ(2));
    const RingElem x(R, Z("98765432109876543210")), y(R, -3);
    RingElem z(R), w(R, 5);
    struct Case
    {
        std::string name;
        std::function<void()> f;
        int made;
        ZZ expected; // of z (one value made) or w (none)
    };
    const ZZ X = Z("98765432109876543210");
    // The lambdas refer to z and w and run later, in the loop. The rows that make no value change
    // w, the others replace z.
    const std::vector<Case> cases = {
        {"z = x + y", [&] { z = x + y; }, 1, X - 3},
        {"z = x - y", [&] { z = x - y; }, 1, X + 3},
        {"z = x * y", [&] { z = x * y; }, 1, X * -3},
        {"z = -x", [&] { z = -x; }, 1, -X},
        {"z = x + 7", [&] { z = x + 7; }, 1, X + 7},
        {"z = 7 - x", [&] { z = 7 - x; }, 1, 7 - X},
        {"z = -7 - x", [&] { z = -7 - x; }, 1, -7 - X},
        {"z = x * -7", [&] { z = x * -7; }, 1, X * -7},
        {"z = 4294967295 * x", [&] { z = 4294967295u * x; }, 1, X * ZZ(4294967295u)},
        {"z = x + N", [&] { z = x + N; }, 1, X + N},
        {"z = N - x", [&] { z = N - x; }, 1, N - X},
        {"z = x * N", [&] { z = x * N; }, 1, X * N},
        {"z = q + x", [&] { z = q + x; }, 1, X - 7},
        {"z = x * q", [&] { z = x * q; }, 1, X * -7},
        {"w += x", [&] { w += x; }, 0, 5 + X},
        {"w -= y", [&] { w -= y; }, 0, ZZ(8)},
        {"w *= y", [&] { w *= y; }, 0, ZZ(-15)},
        {"w += 7", [&] { w += 7; }, 0, ZZ(12)},
        {"w -= -7", [&] { w -= -7; }, 0, ZZ(12)},
        {"w *= N", [&] { w *= N; }, 0, 5 * N},
        {"w -= N", [&] { w -= N; }, 0, 5 - N},
        {"w *= q", [&] { w *= q; }, 0, ZZ(-35)},
        {"w = 3", [&] { w = 3; }, 0, ZZ(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from w = 5 again. This happens before the first snapshot, so its cost is
        // not counted.
        w = 5;
        const CountingRingZ::Counts before = counting.myCounts;
        c.f();
        const CountingRingZ::Counts after = counting.myCounts;
        EXPECT_EQ(after.made - before.made, c.made);
        // For a new result one value is freed as well: the old value of z, which the assignment
        // gives up. The number of live values stays the same.
        EXPECT_EQ(after.freed - before.freed, c.made);
        EXPECT_EQ(after.copied - before.copied, 0);
        EXPECT_EQ(c.made == 1 ? z : w, c.expected);
    }
    // Comparisons with a scalar make nothing either.
    const CountingRingZ::Counts before = counting.myCounts;
    // The chain stops at the first false comparison, so a true result proves that all five were
    // evaluated. The last one compares y with -6/2 = -3.
    EXPECT_TRUE(x != 7 && y == -3 && y != N && N != y && y == QQ(ZZ(-6), ZZ(2)));
    EXPECT_EQ(counting.myCounts.made, before.made);
}

TEST(RingElem, VectorsGrowAndSortWithoutCopyingValues)
{
    const ring R(new CountingRingZ());
    const CountingRingZ& counting = AsCounting(R);
    std::mt19937_64 gen(20261222);
    SCOPED_TRACE("seed 20261222");
    std::vector<RingElem> v;
    std::vector<ZZ> expected;
    for (int i = 0; i < 300; ++i) {
        const ZZ N = RandomInteger(gen);
        v.push_back(RingElem(R, N));
        expected.push_back(N);
    }
    // A growing vector moves its elements only if their move cannot throw, and copies them
    // otherwise. The zero here shows that the reallocations during 300 insertions just moved them.
    EXPECT_EQ(counting.myCounts.copied, 0);
    const CountingRingZ::Counts before = counting.myCounts;
    std::sort(v.begin(), v.end());
    // Removing the first element shifts all the others down by moving them, and just the one value
    // that falls out is freed.
    v.erase(v.begin());
    EXPECT_EQ(counting.myCounts.made, before.made);
    EXPECT_EQ(counting.myCounts.copied, 0);
    EXPECT_EQ(counting.myCounts.freed, before.freed + 1);

    std::sort(expected.begin(), expected.end());
    expected.erase(expected.begin());
    ASSERT_EQ(v.size(), expected.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i], expected[i]) << i;
    v.clear();
    // Once the vector is empty, each counted value has been freed again.
    EXPECT_EQ(counting.myCounts.made, counting.myCounts.freed);
}

// ---------------------------------------------------------------------------------------------
// The inline element operations with a machine integer

// The value of an element of a ring of integers.
ZZ ValueOf(ConstRefRingElem x)
{
    ZZ N;
    // Reading the value out as a ZZ lets results from two different rings be compared with one
    // expected number; comparing the elements directly would raise for mixed rings.
    EXPECT_TRUE(IsInteger(N, x));
    return N;
}

// 2^bits + offset.
ZZ PowerOfTwoPlus(int bits, std::int64_t offset)
{
    return power(ZZ(2), bits) + ZZ(offset);
}

// Every form of element arithmetic with a machine integer, in a ring from NewRingZZ (whose
// element operations work on its values inline) and in a RingZImpl built directly (whose
// element operations call its kernels), against ZZ's own arithmetic.  The values lie at the
// edges of GMP's limbs and of the machine words, where a result gains or loses a limb or
// changes sign, and beyond the size of the values that a ring keeps for reuse.
TEST(RingZ, InlineMachineArithmeticAgreesWithTheKernels)
{
    const ring inlined = NewRingZZ();
    const ring plain(new RingZImpl());
    std::vector<ZZ> xs = {
        ZZ(0),           ZZ(1),           ZZ(-1), ZZ(2147483647), ZZ(-2147483647 - 1),
        ZZ(4294967295u), -ZZ(4294967295u)};
    // With 64-bit limbs, 2^64 - 1 fills one limb and 2^64 needs two, so adding or subtracting 1
    // there carries or borrows across the edge. 2^9000 takes 141 limbs.
    for (const int bits : {32, 64, 128, 9000})
        for (const std::int64_t offset : {-1, 0, 1})
            for (const int s : {1, -1})
                xs.push_back(s * PowerOfTwoPlus(bits, offset));
    std::mt19937_64 gen(20261227);
    SCOPED_TRACE("seed 20261227");
    for (int i = 0; i < 20; ++i)
        xs.push_back(RandomInteger(gen));
    // The arguments are held as 64-bit integers so that one list can cover both the signed range
    // down to -2^31 and the unsigned one up to 2^32 - 1.
    std::vector<std::int64_t> ns = {
        0, 1, -1, 2, -2, 2147483647, 2147483648, -2147483647, -2147483648LL, 4294967295};
    // The draws alternate between the two ranges, each keeping the low 32 bits of a random number.
    for (int i = 0; i < 10; ++i)
        ns.push_back(i % 2 == 0 ? static_cast<std::int64_t>(static_cast<std::int32_t>(gen()))
                                : static_cast<std::int64_t>(static_cast<std::uint32_t>(gen())));

    // A form pairs an operation on elements with the same operation on ZZ, so one loop can run
    // both and compare them.
    struct Form
    {
        const char* name;
        std::function<RingElem(const RingElem&, std::int64_t)> f;
        std::function<ZZ(const ZZ&, const ZZ&)> expected;
    };
    const std::vector<Form> forms = {
        {"x + n", [](const RingElem& x, std::int64_t n) { return x + n; },
         [](const ZZ& X, const ZZ& N) { return X + N; }},
        {"n + x", [](const RingElem& x, std::int64_t n) { return n + x; },
         [](const ZZ& X, const ZZ& N) { return X + N; }},
        {"x - n", [](const RingElem& x, std::int64_t n) { return x - n; },
         [](const ZZ& X, const ZZ& N) { return X - N; }},
        {"n - x", [](const RingElem& x, std::int64_t n) { return n - x; },
         [](const ZZ& X, const ZZ& N) { return N - X; }},
        {"x * n", [](const RingElem& x, std::int64_t n) { return x * n; },
         [](const ZZ& X, const ZZ& N) { return X * N; }},
        {"n * x", [](const RingElem& x, std::int64_t n) { return n * x; },
         [](const ZZ& X, const ZZ& N) { return X * N; }},
        {"a += n",
         [](const RingElem& x, std::int64_t n) {
             // The argument is const, so the compound forms work on a copy of it.
             RingElem a(x);
             a += n;
             return a;
         },
         [](const ZZ& X, const ZZ& N) { return X + N; }},
        {"a -= n",
         [](const RingElem& x, std::int64_t n) {
             RingElem a(x);
             a -= n;
             return a;
         },
         [](const ZZ& X, const ZZ& N) { return X - N; }},
        {"a *= n",
         [](const RingElem& x, std::int64_t n) {
             RingElem a(x);
             a *= n;
             return a;
         },
         [](const ZZ& X, const ZZ& N) { return X * N; }},
        {"a = a + n",
         [](const RingElem& x, std::int64_t n) {
             RingElem a(x);
             // The target is also an operand, and the temporary result takes the place of the
             // value it was computed from.
             a = a + n;
             return a;
         },
         [](const ZZ& X, const ZZ& N) { return X + N; }},
        {"a = n - a",
         [](const RingElem& x, std::int64_t n) {
             RingElem a(x);
             // The element is on the right of the minus sign and is the target too: with a = 5 and
             // n = 2 the result must be -3, not 3.
             a = n - a;
             return a;
         },
         [](const ZZ& X, const ZZ& N) { return N - X; }},
        {"a = a * n",
         [](const RingElem& x, std::int64_t n) {
             RingElem a(x);
             a = a * n;
             return a;
         },
         [](const ZZ& X, const ZZ& N) { return X * N; }},
        {"ref += n, ref *= n",
         [](const RingElem& x, std::int64_t n) {
             RingElem a(x);
             // The reference changes the value held by a, so returning a returns what was done
             // through ref. With x = 1 and n = 2 that is (1 + 2) * 2 = 6.
             RefRingElem ref(a);
             ref += n;
             ref *= n;
             return a;
         },
         [](const ZZ& X, const ZZ& N) { return (X + N) * N; }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        for (const ZZ& X : xs)
            for (const std::int64_t n : ns) {
                SCOPED_TRACE(testing::Message() << "x = " << X << ", n = " << n);
                const ZZ expected = form.expected(X, ZZ(n));
                EXPECT_EQ(ValueOf(form.f(RingElem(inlined, X), n)), expected);
                // Both rings are checked against the independent ZZ result and not against each
                // other, so an error common to both would still show.
                EXPECT_EQ(ValueOf(form.f(RingElem(plain, X), n)), expected);
            }
    }
}

// Results made inline while more of them live than the ring keeps (so that new ones are made),
// and freed while more are freed than it keeps (so that the rest are cleared), keep their
// values; so do results too large to be kept.
TEST(RingZ, InlineResultsOutnumberTheKeptValues)
{
    const ring Z = NewRingZZ();
    // 60 bits fit in one limb, while 9000 bits lie beyond the size that is kept for reuse.
    for (const int bits : {60, 9000}) {
        SCOPED_TRACE(testing::Message() << "bits " << bits);
        const ZZ X = PowerOfTwoPlus(bits, -1);
        const RingElem x(Z, X);
        for (int round = 0; round < 2; ++round) {
            // The vector lives for one round only, so all its values are freed together at the
            // end. The second round can then reuse what the first one gave back, and leftovers in
            // a reused value would show as a wrong result.
            std::vector<RingElem> results;
            for (int i = 0; i < 300; ++i)
                results.push_back(i % 2 == 0 ? x + i : i * x);
            // Even positions hold sums and odd ones products, in step with the loop that made
            // them. The check runs while all 300 are alive, so two results sharing storage would
            // be noticed.
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ(ValueOf(results[i]), i % 2 == 0 ? X + i : i * X) << i;
        }
    }
}

// In AddressSanitizer builds the kept values are poisoned, and LeakSanitizer does not look into
// poisoned memory: the limbs of kept values must be seen as reachable all the same, or every
// leak check (as the fuzzer's after each input) reports them.
TEST(RingZ, KeptValuesAreNoLeaks)
{
#ifndef ZARTA_KEPTVALUES_ASAN
    GTEST_SKIP() << "values are poisoned only under AddressSanitizer";
#else
    const ring Z = NewRingZZ();
    {
        // Values of about 100 limbs, which the ring keeps, with limbs beyond the pool's slices.
        std::vector<RingElem> values;
        // Values of 6000 bits and more take at least 94 limbs of 64 bits. The loop makes 64 of
        // them and holds them all at once.
        for (int i = 0; i < 64; ++i)
            values.push_back(RingElem(Z, PowerOfTwoPlus(6000 + i, -1)) + i);
    }
    // By now the vector is gone but Z is still alive, so the check runs while the ring holds the
    // freed values. This form of the check returns non-zero for a leak and lets the process go on.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// A 64-bit argument beyond a machine word raises before anything is made or changed.
TEST(RingZ, WideMachineArgumentsAreRefused)
{
    const ring Z = NewRingZZ();
    const std::string where = "MachineInteger(n):  value outside -2147483648..4294967295";
    // The first two lie one step outside the accepted range on either side. The two extremes would
    // overflow if the code negated or narrowed them before checking.
    for (const std::int64_t n :
         {std::int64_t{4294967296}, std::int64_t{-2147483649LL},
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        RingElem a(Z, 7);
        // The exception leaves before the assignment takes place, so a keeps 7 for the lines that
        // follow and for the final check.
        ExpectError([&] { a = a + n; }, ERR::ArgTooBig, where);
        ExpectError([&] { a = n - a; }, ERR::ArgTooBig, where);
        ExpectError([&] { a = a * n; }, ERR::ArgTooBig, where);
        ExpectError([&] { a += n; }, ERR::ArgTooBig, where);
        ExpectError([&] { a *= n; }, ERR::ArgTooBig, where);
        EXPECT_EQ(a, 7);
    }
    // The value decides and not the type: a 64-bit argument is accepted as long as it is within
    // the range, and 7 + 4294967295 = 4294967302.
    EXPECT_EQ(RingElem(Z, 7) + std::uint64_t{4294967295u}, ZZ("4294967302"));
}

} // namespace
} // namespace Zarta
