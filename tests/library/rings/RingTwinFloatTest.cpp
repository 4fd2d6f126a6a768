// Tests of the twin-float rings: construction and clamping, the twins of new values, checked
// arithmetic and comparisons, recognition of rationals, output and the maps out of these rings.
#include "Zarta/RingTwinFloat.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/OpenMath.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The twins of an element, read from the documented layout of its raw value.
mpf_srcptr Twin0(ConstRefRingElem x)
{
    return static_cast<mpf_srcptr>(raw(x).myRawPtr());
}

// The raw value holds its two mpf numbers side by side, so stepping the mpf pointer by one from
// the first twin reaches the second.
mpf_srcptr Twin1(ConstRefRingElem x)
{
    return static_cast<mpf_srcptr>(raw(x).myRawPtr()) + 1;
}

// A non-const element picks this overload, which gives write access to the second twin. The tests
// use it to force twins that disagree, a state that the constructors do not produce.
mpf_ptr Twin1(RingElem& x)
{
    return static_cast<mpf_ptr>(raw(x).myRawPtr()) + 1;
}

ZZ Pow2(long e)
{
    return power(ZZ(2), ZZ(e));
}

QQ Q(const ZZ& n, const ZZ& d)
{
    return QQ(n, d);
}

// Calls with plain integer literals land here, because a conversion to long is preferred to one
// through ZZ. Values too large for a long go through the ZZ overload.
QQ Q(long n, long d)
{
    return QQ(ZZ(n), ZZ(d));
}

const RingTwinFloatImpl& Impl(const ring& R)
{
    // The cast to a reference throws std::bad_cast when R is some other kind of ring, so a wrong
    // argument ends the test instead of reading a foreign object. The result refers into R's
    // object and must not outlive it.
    return dynamic_cast<const RingTwinFloatImpl&>(*R.myRawPtr());
}

// Runs f and checks that it raises RingTwinFloat::InsufficientPrecision.
template <typename F> void ExpectInsufficientPrecision(F f)
{
    // Only the precision error is caught. An exception of another type leaves this function and is
    // reported by the test framework as a failure of the calling test.
    try {
        f();
        ADD_FAILURE() << "no InsufficientPrecision raised";
    } catch (const RingTwinFloat::InsufficientPrecision& err) {
        EXPECT_EQ(err.myCode(), ERR::InsuffPrec);
        EXPECT_EQ(err.myWhere(), "RingTwinFloat arithmetic");
    }
}

// The map of a twin-float ring into the rationals Q sending each value to its recognised
// rational.
class RationalPartHom : public RingHomBase
{
public:
    RationalPartHom(const ring& RR, const ring& Q) : RingHomBase(RR, Q) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        QQ q;
        // The rational is found before image is written, so an InsufficientPrecision raised by the
        // recognition leaves image as it was. The returned flag is not needed here, since q is
        // what gets assigned.
        myDomain()->myIsRational(q, arg);
        myCodomain()->myAssign(image, q);
    }
};

TEST(RingTwinFloat, OneArgumentFactoryDerivesAndClampsThePrecisions)
{
    struct Case
    {
        std::int64_t A;
        std::int32_t accuracy, buffer, noise;
    };
    // The buffer equals the accuracy, and the noise is a quarter of A held between 32 and 1024.
    // For A = 1000 the noise is 250, for 5000 the quarter 1250 is cut to 1024, and for 127 the
    // quarter 31 is raised to 32. The accuracy itself is held between 8 and 8388608, which is
    // 2^23.
    const Case cases[] = {
        {64, 64, 64, 32}, {1000, 1000, 1000, 250}, {5000, 5000, 5000, 1024},
        {0, 8, 8, 32},    {127, 127, 127, 32},     {2147483647, 8388608, 8388608, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A);
        const ring R = NewRingTwinFloat(c.A);
        EXPECT_EQ(AccuracyBits(AsRingTwinFloat(R)), c.accuracy);
        EXPECT_EQ(Impl(R).myBufferBits(), c.buffer);
        EXPECT_EQ(Impl(R).myNoiseBits(), c.noise);
        // The working precision is the sum of the three parts after clamping, for example 64 + 64
        // + 32 = 160 bits.
        EXPECT_EQ(Impl(R).myWorkingPrecision(), c.accuracy + c.buffer + c.noise);
        EXPECT_EQ(Text(R), "RingTwinFloat(AccuracyBits=" + std::to_string(c.accuracy) +
                               ", BufferBits=" + std::to_string(c.buffer) +
                               ", NoiseBits=" + std::to_string(c.noise) + ")");
    }
    ExpectError([] { NewRingTwinFloat(-1); }, ERR::NotNonNegative, "NewRingTwinFloat(A)");
    // 2147483648 is one more than the largest accepted argument, 2147483647, which the last row of
    // the table uses. It is refused with the same error as a negative one.
    ExpectError([] { NewRingTwinFloat(2147483648u); }, ERR::NotNonNegative, "NewRingTwinFloat(A)");
}

TEST(RingTwinFloat, ThreeArgumentFactoryAndConstructorClampEveryArgument)
{
    struct Case
    {
        std::int64_t A, B, N;
        std::int32_t accuracy, buffer, noise;
    };
    const std::int64_t big = 2147483647;
    // Accuracy and buffer are clamped independently of each other, so 10 and 20 both stay. The
    // noise is also rounded up to an even number: 33 becomes 34 and 1023 becomes 1024, while 1025
    // ends at the upper limit 1024.
    const Case cases[] = {
        {3, 3, 3, 8, 8, 32},
        {64, 64, 33, 64, 64, 34},
        {64, 64, 2000, 64, 64, 1024},
        {10, 20, 64, 10, 20, 64},
        {64, 64, 30, 64, 64, 32},
        {64, 64, 1023, 64, 64, 1024},
        {8388609, 9000000, 1025, 8388608, 8388608, 1024},
        {big, big, big, 8388608, 8388608, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " " << c.B << " " << c.N);
        const ring R = NewRingTwinFloat(c.A, c.B, c.N);
        EXPECT_EQ(AccuracyBits(AsRingTwinFloat(R)), c.accuracy);
        EXPECT_EQ(Impl(R).myBufferBits(), c.buffer);
        EXPECT_EQ(Impl(R).myNoiseBits(), c.noise);
    }
    // The constructor itself takes any value, even those whose noise + 1 would overflow.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    // The lowest accuracy is raised to 8 and the highest noise cut to 1024. The noise has to be
    // limited before it is rounded up to even, because adding 1 to the largest 64-bit value would
    // overflow.
    const ring extreme(new RingTwinFloatImpl(lowest, 16, highest));
    EXPECT_EQ(Text(extreme), "RingTwinFloat(AccuracyBits=8, BufferBits=16, NoiseBits=1024)");
    const ring lowNoise(new RingTwinFloatImpl(64, 64, lowest));
    EXPECT_EQ(Impl(lowNoise).myNoiseBits(), 32);

    // The factory gives the same message whichever argument is out of range, also for one that is
    // too large rather than negative.
    const char* const where = "NewRingTwinFloat(A,B,N): args must be non negative";
    ExpectError([] { NewRingTwinFloat(-1, 64, 64); }, ERR::BadArg, where);
    ExpectError([] { NewRingTwinFloat(64, -1, 64); }, ERR::BadArg, where);
    ExpectError([] { NewRingTwinFloat(64, 64, -1); }, ERR::BadArg, where);
    ExpectError([] { NewRingTwinFloat(64, 64, 2147483648u); }, ERR::BadArg, where);
}

TEST(RingTwinFloat, PropertiesHandleAndSymbols)
{
    const ring RR = NewRingTwinFloat(64);
    EXPECT_EQ(RR->myRefCount(), 1);
    EXPECT_EQ(characteristic(RR), 0);
    EXPECT_TRUE(IsField(RR) && IsCommutative(RR) && IsIntegralDomain(RR) && IsOrderedDomain(RR) &&
                IsGCDDomain(RR));
    EXPECT_TRUE(IsRingTwinFloat(RR));
    EXPECT_FALSE(IsRingTwinFloat(NewRingZZ()));
    // Converting the handle keeps the identity of the ring. Equality means the same ring object,
    // which is why a second ring of equal precision on the next line compares different.
    EXPECT_TRUE(AsRingTwinFloat(RR) == RR);
    EXPECT_TRUE(NewRingTwinFloat(64) != RR);
    ExpectError([] { AsRingTwinFloat(NewRingZZ()); }, ERR::NotRingTwinFloat,
                "AsRingTwinFloat(ring)");

    EXPECT_TRUE(symbols(RR).empty());
    // A twin-float ring has no symbols, so asking for the value of one raises, and so does
    // building an element from one.
    ExpectError([&] { RR->mySymbolValue(symbol("x")); }, ERR::nonstandard,
                "RingTwinFloatBase::mySymbolValue");
    ExpectError([&] { RingElem(RR, symbol("x")); }, ERR::nonstandard, "myNew(symbol)");

    const RingTwinFloat::InsufficientPrecision err;
    EXPECT_EQ(err.myCode(), ERR::InsuffPrec);
    EXPECT_EQ(err.myWhere(), "RingTwinFloat arithmetic");
    EXPECT_EQ(err.myMessage(), ERR::InsuffPrec.myMessage());
    EXPECT_EQ(err.myFile(), "");
    EXPECT_EQ(err.myLine(), 0);
}

TEST(RingTwinFloat, NewValuesAreExactWithAPerturbedTwin)
{
    const ring RR = NewRingTwinFloat(64); // A + B = 128, N/2 = 16
    struct Case
    {
        const char* label;
        RingElem x;
        ZZ exact;
    };
    // The rows go through the different element constructors: signed and unsigned machine integers
    // at the ends of their ranges, a big integer and a rational.
    const Case cases[] = {
        {"3", RingElem(RR, 3), ZZ(3)},
        {"-7", RingElem(RR, -7), ZZ(-7)},
        {"-2^31", RingElem(RR, std::numeric_limits<std::int32_t>::min()), -Pow2(31)},
        {"2^32-1", RingElem(RR, 4294967295u), Pow2(32) - 1},
        {"2^100+1", RingElem(RR, Pow2(100) + 1), Pow2(100) + 1},
        {"6/2", RingElem(RR, Q(6, 2)), ZZ(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mpf_t exact, relative;
        // 256 bits hold each expected integer without rounding; the longest, 2^100 + 1, needs 101.
        // The comparison with the first twin is therefore exact.
        mpf_init2(exact, 256);
        mpf_init2(relative, 64);
        mpf_set_z(exact, mpzref(c.exact));
        EXPECT_EQ(mpf_cmp(Twin0(c.x), exact), 0);
        mpf_reldiff(relative, Twin0(c.x), Twin1(c.x));
        // mpf_reldiff divides the absolute difference by its first operand, so the result is
        // negative for values such as -7 and the sign has to be dropped.
        mpf_abs(relative, relative);
        // Scaling by powers of two turns the bounds into comparisons with 1. The difference times
        // 2^128 must be below 1, and after 16 more bits at least 1, so the relative difference
        // lies from 2^-144 up to but not including 2^-128. A smaller one would leave the twins too
        // alike to show errors.
        mpf_mul_2exp(relative, relative, 128);
        EXPECT_LT(mpf_cmp_ui(relative, 1), 0);
        mpf_mul_2exp(relative, relative, 16);
        EXPECT_GE(mpf_cmp_ui(relative, 1), 0);
        mpf_clear(exact);
        mpf_clear(relative);
    }

    // Zero gets no perturbation whichever way it is made: both twins are exactly zero. The
    // perturbation is relative to the value, so there is nothing to scale.
    for (const RingElem& z : {RingElem(RR), RingElem(RR, 0), RingElem(RR, ZZ(0)),
                              RingElem(RR, QQ(0)), RingElem(zero(RR))}) {
        EXPECT_TRUE(IsZero(z));
        EXPECT_EQ(mpf_sgn(Twin0(z)), 0);
        EXPECT_EQ(mpf_sgn(Twin1(z)), 0);
    }

    // Every ring replays the same random sequence from its creation.
    const ring R1 = NewRingTwinFloat(64);
    const ring R2 = NewRingTwinFloat(64);
    const RingElem a1(R1, 5);
    const RingElem a2(R2, 5);
    const RingElem b1(R1, 5);
    EXPECT_EQ(mpf_cmp(Twin1(a1), Twin1(a2)), 0);
    // The second 5 made in R1 takes the next number of the sequence, so its second twin differs
    // from that of the first 5.
    EXPECT_NE(mpf_cmp(Twin1(a1), Twin1(b1)), 0);
}

TEST(RingTwinFloat, CancellationWithinTheErrorsIsExactlyZero)
{
    const ring RR = NewRingTwinFloat(64);
    const RingElem x(RR, Q(1, 3));
    const RingElem y(RR, Q(1, 3)); // the same value with another perturbation
    EXPECT_NE(mpf_cmp(Twin1(x), Twin1(y)), 0);
    // In x - x both twins cancel exactly. In x - y the first twins cancel but the second ones
    // leave a remainder of the size of the perturbation, which must be taken as zero and not kept
    // as a tiny value.
    for (const RingElem& d : {x - x, x + (-x), x - y, y - x, x + (-y), -x + y}) {
        EXPECT_TRUE(IsZero(d));
        EXPECT_EQ(mpf_sgn(Twin1(d)), 0);
    }
    RingElem a(x);
    // Here a is operand and target at once, so the result must not depend on reading a after it
    // has been written.
    a -= Itself(a);
    EXPECT_TRUE(IsZero(a));

    const RingElem threeHalves(RR, Q(3, 2));
    // The second twin of the sum is still off by its perturbation, yet the sum must be recognised
    // and printed as the integer 3.
    const RingElem three = threeHalves + threeHalves;
    EXPECT_EQ(Text(three), "3");
    ZZ N;
    EXPECT_TRUE(IsInteger(N, three));
    EXPECT_EQ(N, 3);
}

TEST(RingTwinFloat, UndecidableResultsRaiseInsufficientPrecision)
{
    const ring RR = NewRingTwinFloat(64);
    const RingElem x(RR, 1);
    // y differs from 1 by 2^-140: less than the twins' spread (about 2^-128), more than the
    // inner tolerance (the spread over 2^16).
    const RingElem y(RR, Q(Pow2(140) + 1, Pow2(140)));
    // The difference of the first twins is 2^-140, too large to be called zero and too small
    // against the spread to be trusted as non-zero. The subtraction raises instead of choosing.
    ExpectInsufficientPrecision([&] { x - y; });
    ExpectInsufficientPrecision([&] { y - x; });
    ExpectInsufficientPrecision([&] { x + (-y); });
    ExpectInsufficientPrecision([&] { static_cast<void>(x == y); });
    ExpectInsufficientPrecision([&] { IsOne(y); });
    // The negation moves y next to -1, so this test meets the same doubt as IsOne does for y.
    ExpectInsufficientPrecision([&] { IsMinusOne(-y); });
    ExpectInsufficientPrecision([&] { cmp(x, y); });
    // Caught as the library's one error type too.
    try {
        static_cast<void>(x < y);
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::InsuffPrec);
    }
    EXPECT_FALSE(IsZero(y)); // never raises

    // This comparison answers where == raises: it gives false for the doubtful pair x and y, and
    // true only where the difference counts as zero.
    EXPECT_FALSE(IsPracticallyEqual(x, y));
    EXPECT_TRUE(IsPracticallyEqual(x, RingElem(RR, 1)));
    EXPECT_TRUE(IsPracticallyEqual(y, y));
    EXPECT_FALSE(IsPracticallyEqual(x, RingElem(RR, 2)));
    const char* const where = "IsPracticallyEqual(RingElem,RingElem)";
    // The other ring has the same precision but is a different object, so the operands do not
    // belong together.
    ExpectError([&] { IsPracticallyEqual(x, RingElem(NewRingTwinFloat(64), 1)); }, ERR::MixedRings,
                where);
    const ring Z = NewRingZZ();
    // Both operands lie in one ring here, so the check for mixed rings passes and the kind of the
    // ring is what gets refused.
    ExpectError([&] { IsPracticallyEqual(RingElem(Z, 1), RingElem(Z, 1)); }, ERR::NotRingTwinFloat,
                where);
}

TEST(RingTwinFloat, RepeatedSquaringRunsOutOfPrecision)
{
    const ring RR = NewRingTwinFloat(64);
    // Close to 1, so that the value stays small while each squaring doubles the twins'
    // relative difference.
    RingElem x(RR, Q(Pow2(70) + 1, Pow2(70)));
    int squarings = 0;
    try {
        // The counter goes up only after a squaring that succeeded, because a raise leaves the
        // loop first. The limit of 200 ends the test if no raise comes.
        for (; squarings < 200; ++squarings)
            x *= x;
        ADD_FAILURE() << "no error after 200 squarings";
    } catch (const RingTwinFloat::InsufficientPrecision&) {
    }
    // The twins start with 128 to 144 agreeing bits and must keep 64.
    EXPECT_GE(squarings, 60);
    EXPECT_LE(squarings, 85);
}

TEST(RingTwinFloat, ResultsBeyondTheExponentRangeRaiseExpTooBig)
{
    const ring RR = NewRingTwinFloat(64);
    ExpectError([&] { power(RingElem(RR, 2), 2147483647); }, ERR::ExpTooBig,
                "RingTwinFloat arithmetic");
    // Powers of 1/2 shrink towards zero, and leaving the exponent range at that end raises the
    // same error. The value is not rounded to zero.
    ExpectError([&] { power(RingElem(RR, Q(1, 2)), 2147483647); }, ERR::ExpTooBig,
                "RingTwinFloat arithmetic");
    // 2^(2^29) is still accepted, while its square 2^(2^30) is not, so the limit of the exponent
    // lies between the two.
    RingElem x = power(RingElem(RR, 2), 1 << 29);
    EXPECT_EQ(sign(x), 1);
    ExpectError([&] { x *= x; }, ERR::ExpTooBig, "RingTwinFloat arithmetic");
    EXPECT_TRUE(IsZero(x)); // the refused result is not kept
}

TEST(RingTwinFloat, ComparisonsDecideBySignsFirst)
{
    const ring RR = NewRingTwinFloat(64);
    const RingElem third(RR, Q(1, 3));
    // Equal magnitudes: only the signs decide.
    EXPECT_EQ(cmp(third, -third), 1);
    EXPECT_EQ(cmp(-third, third), -1);
    EXPECT_EQ(cmp(RingElem(RR), -third), 1);
    EXPECT_EQ(cmp(RingElem(RR), third), -1);
    EXPECT_EQ(cmp(third, RingElem(RR)), 1);
    EXPECT_EQ(cmp(RingElem(RR, 2), RingElem(RR, 3)), -1);
    // For two negative values the order of the magnitudes is reversed: 2 is less than 3, but -2 is
    // greater than -3.
    EXPECT_EQ(cmp(RingElem(RR, -2), RingElem(RR, -3)), 1);
    // The two threes carry different perturbations, so equality has to come from the tolerance and
    // not from equal twins.
    EXPECT_EQ(cmp(RingElem(RR, 3), RingElem(RR, Q(6, 2))), 0);
    EXPECT_TRUE(RingElem(RR, 1) < RingElem(RR, Q(3, 2)));
    EXPECT_TRUE(third == Q(1, 3));
    EXPECT_TRUE(IsOne(RingElem(RR, 1)));
    // The quotient 1/3 is rounded, so the product need not be exactly 1 in either twin. It must
    // still be close enough to count as one.
    EXPECT_TRUE(IsOne((RingElem(RR, 1) / RingElem(RR, 3)) * RingElem(RR, 3)));
    EXPECT_TRUE(IsMinusOne(RingElem(RR, -1)));
    EXPECT_FALSE(IsOne(RingElem(RR, 2)));
    EXPECT_EQ(sign(-third), -1);
    EXPECT_TRUE(RR->myIsOutputWithMinus(raw(-third)));
    EXPECT_FALSE(RR->myIsOutputWithMinus(raw(third)));
    // A value such as 1/3 does not count as an atom in output even without a minus sign.
    EXPECT_FALSE(RR->myIsOutputAtom(raw(third)));
}

TEST(RingTwinFloat, RecognisesTheSimplestRationalWithinTheError)
{
    const ring RR = NewRingTwinFloat(64);
    struct Case
    {
        const char* label;
        RingElem x;
        QQ expected;
    };
    const RingElem one(RR, 1);
    const RingElem three(RR, 3);
    // The fraction 1/(2^100 + 1) is found although its denominator is long. The relative error
    // below 2^-128 moves the reciprocal by less than about 2^-28, so only one integer fits as the
    // denominator.
    const Case cases[] = {
        {"1/3", RingElem(RR, Q(1, 3)), Q(1, 3)},
        {"-22/7", RingElem(RR, Q(-22, 7)), Q(-22, 7)},
        {"355/113", RingElem(RR, Q(355, 113)), Q(355, 113)},
        {"1/(2^100+1)", RingElem(RR, Q(ZZ(1), Pow2(100) + 1)), Q(ZZ(1), Pow2(100) + 1)},
        {"3", three, QQ(3)},
        {"-12", RingElem(RR, -12), QQ(-12)},
        {"0", RingElem(RR), QQ(0)},
        {"1/3 computed", one / three, Q(1, 3)},
        {"(1/3)*3 computed", (one / three) * three, QQ(1)},
        {"3/2 + 3/2", RingElem(RR, Q(3, 2)) + RingElem(RR, Q(3, 2)), QQ(3)},
        {"(2/7)^5", power(RingElem(RR, Q(2, 7)), 5), Q(32, 16807)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QQ q;
        EXPECT_TRUE(IsRational(q, c.x));
        EXPECT_EQ(q, c.expected);
        ZZ N, D;
        EXPECT_TRUE(Impl(RR).myIsRationalNumDen(N, D, raw(c.x)));
        EXPECT_EQ(QQ(N, D), c.expected);
        // The sign belongs to the numerator, so -22/7 must come back with a positive denominator.
        EXPECT_GT(D, 0);
        ZZ M;
        // IsInteger writes the numerator even when it returns false: for 355/113 it gives false
        // and leaves 355 in M. Callers must look at the flag before they use M.
        EXPECT_EQ(IsInteger(M, c.x), D == 1);
        EXPECT_EQ(M, N); // the numerator in both cases
    }

    // A fraction whose denominator lies far beyond the twins' agreement is not the simplest
    // fraction in its error interval, and the simplest one lies too far from it.
    const RingElem messy(RR, Q(Pow2(79) + 12345, power(ZZ(3), ZZ(50))));
    QQ q;
    ZZ N;
    ExpectInsufficientPrecision([&] { IsRational(q, messy); });
    ExpectInsufficientPrecision([&] { IsInteger(N, messy); });
    // Printing needs no recognition and still works: 2^79 is about 6.045 * 10^23 and 3^50 about
    // 7.179 * 10^23, which gives 0.84.
    EXPECT_EQ(Text(messy).substr(0, 4), "0.84");
    // An interval that holds many integers.
    const RingElem huge(RR, Pow2(200));
    ExpectInsufficientPrecision([&] { IsInteger(N, huge); });
}

TEST(RingTwinFloat, FloorAndCeilingThroughTheRecognition)
{
    const ring RR = NewRingTwinFloat(64);
    struct Case
    {
        QQ value;
        long floor, ceil;
    };
    // The pairs for 5/2 and -5/2 tell flooring from cutting off the fraction: the floor of -5/2 is
    // -3, where truncation would give -2.
    const Case cases[] = {
        {Q(5, 2), 2, 3}, {Q(-5, 2), -3, -2}, {QQ(3), 3, 3}, {QQ(-7), -7, -7},
        {Q(1, 3), 0, 1}, {Q(-1, 3), -1, 0},  {QQ(0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.value));
        const RingElem x(RR, c.value);
        EXPECT_EQ(floor(x), c.floor);
        EXPECT_EQ(ceil(x), c.ceil);
    }

    // Recognised as 3 although its first twin lies just below 3.
    const RingElem nearlyThree = RingElem(RR, 3) - RingElem(RR, Q(ZZ(1), Pow2(170)));
    EXPECT_LT(mpf_cmp_ui(Twin0(nearlyThree), 3), 0);
    EXPECT_EQ(floor(nearlyThree), 3);
    ZZ N;
    // The flag tells whether the value itself is an integer. N receives the floor either way, as
    // the 7/2 below shows: it returns false and leaves 3.
    EXPECT_TRUE(RR->myFloor(N, raw(nearlyThree)));
    EXPECT_EQ(N, 3);
    EXPECT_FALSE(RR->myFloor(N, raw(RingElem(RR, Q(7, 2)))));
    EXPECT_EQ(N, 3);

    // 2^-100 below 3: neither 3 nor a fraction near it can be trusted.
    const RingElem tooClose(RR, Q(3 * Pow2(100) - 1, Pow2(100)));
    ExpectInsufficientPrecision([&] { floor(tooClose); });
}

TEST(RingTwinFloat, DoubleValueFromTheFirstTwin)
{
    const ring RR = NewRingTwinFloat(64);
    struct Case
    {
        const char* label;
        RingElem x;
        bool ok;
        double d;
    };
    // 2^-1022 is the smallest normal double. One step lower the result becomes 0 and still counts
    // as a success. From 2^1024 upwards the conversion fails and leaves d alone.
    const Case cases[] = {
        {"0", RingElem(RR), true, 0.0},
        {"1/4", RingElem(RR, Q(1, 4)), true, 0.25},
        {"-3", RingElem(RR, -3), true, -3.0},
        {"2^-1022", RingElem(RR, Q(ZZ(1), Pow2(1022))), true, std::ldexp(1.0, -1022)},
        {"2^-1023", RingElem(RR, Q(ZZ(1), Pow2(1023))), true, 0.0},
        {"2^1023", RingElem(RR, Pow2(1023)), true, std::ldexp(1.0, 1023)},
        {"2^1024", RingElem(RR, Pow2(1024)), false, 7.5},
        {"2^1025", RingElem(RR, Pow2(1025)), false, 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // 7.5 is no row's converted value, so finding it afterwards proves that a failed
        // conversion did not write to d.
        double d = 7.5;
        EXPECT_EQ(IsDouble(d, c.x), c.ok);
        EXPECT_EQ(d, c.d);
    }
    double d = 0;
    EXPECT_TRUE(IsDouble(d, RingElem(RR, Q(1, 3))));
    // The conversion may cut off bits where the division of doubles rounds, so a few units in the
    // last place are allowed.
    EXPECT_DOUBLE_EQ(d, 1.0 / 3.0);
}

TEST(RingTwinFloat, PrintsIntegersExactlyAndOtherValuesWithTheirAgreeingDigits)
{
    const ring RR = NewRingTwinFloat(64);
    EXPECT_EQ(Text(RingElem(RR, 3)), "3");
    EXPECT_EQ(Text(RingElem(RR, -12)), "-12");
    EXPECT_EQ(Text(RingElem(RR)), "0");
    // 2^100 is below the 128 agreeing bits, so its error is less than 1 and the integer is printed
    // in full.
    EXPECT_EQ(Text(RingElem(RR, Pow2(100))), Text(Pow2(100)));

    // The twins agree on 128 to 144 bits: 39 to 44 decimal digits.
    struct Case
    {
        QQ value;
        const char* pattern;
    };
    // The mantissa is written as 0.ddd, so 1000/3 needs the exponent 3, and 1/3000 the exponent -3
    // in brackets. An exponent of 0 is left out. The final 7 in the row for 2/3 shows that the
    // last digit is rounded and not cut off.
    const Case cases[] = {
        {Q(1, 3), R"(0\.(3{39,44}))"},           {Q(-1, 3), R"(-0\.(3{39,44}))"},
        {Q(1000, 3), R"(0\.(3{39,44})\*10\^3)"}, {Q(1, 3000), R"(0\.(3{39,44})\*10\^\(-3\))"},
        {Q(2, 3), R"(0\.(6{38,43}7))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.value));
        EXPECT_TRUE(std::regex_match(Text(RingElem(RR, c.value)), std::regex(c.pattern)))
            << Text(RingElem(RR, c.value));
    }
    // Not recognised as an integer: the decimal form with a positive exponent.
    const std::string big = Text(RingElem(RR, Pow2(200)));
    EXPECT_TRUE(std::regex_match(big, std::regex(R"(0\.16069380442589902755\d{17,22}\*10\^61)")))
        << big;

    EXPECT_EQ(Text(RR), "RingTwinFloat(AccuracyBits=64, BufferBits=64, NoiseBits=32)");
    std::string log;
    OpenMathOutput om(new RecordingOpenMath(log));
    om << RR;
    EXPECT_EQ(log, "( zarta.RingTwinFloat 64 64 32 )");
    log.clear();
    // The log stays empty because the error comes before anything has been sent to the output.
    ExpectError([&] { RR->myOutput(om, raw(RingElem(RR, 1))); }, ERR::NYI,
                "Sending Twin Floats via OpenMath not yet properly defined");
    EXPECT_EQ(log, "");
}

TEST(RingTwinFloat, DebugPrintShowsBothTwinsAndTheirDifferences)
{
    const ring RR = NewRingTwinFloat(64); // P = 160: 51 digits
    const RingElem x(RR, Q(1, 3));
    std::ostringstream out;
    DebugPrint(out, x);
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "TwinFloat component 0: 0." + std::string(51, '3'));
    std::getline(lines, line);
    // The twins agree on at least 37 digits; trailing zeros are not written.
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(TwinFloat component 1: 0\.3{37}\d{0,14})")))
        << line;

    // Each call reads the next line of the output, so the calls below must come in the order in
    // which DebugPrint writes its lines.
    const auto value = [&](const std::string& label) {
        std::getline(lines, line);
        EXPECT_EQ(line.substr(0, label.size()), label);
        return std::stod(line.substr(label.size()));
    };
    const double absDiff = value("Abs diff: ");
    const double relDiff = value("Rel diff: ");
    const double log2Rel = value("log2(..): ");
    const double semiwidth = value("Semiwidth of inner interval: ");
    // The relative difference is the absolute one divided by the value 1/3, hence the factor 3.
    // The tolerances allow for digits lost in printing.
    EXPECT_NEAR(relDiff, 3 * absDiff, relDiff * 1e-4);
    EXPECT_GE(relDiff, std::ldexp(1.0, -144));
    EXPECT_LT(relDiff, std::ldexp(1.0, -128));
    EXPECT_NEAR(log2Rel, std::log2(relDiff), 1e-3);
    // The inner interval is narrower than the spread of the twins by half the noise bits: 32 / 2 =
    // 16, so a factor of 2^16.
    EXPECT_NEAR(semiwidth, std::ldexp(absDiff, -16), semiwidth * 1e-4);
    EXPECT_FALSE(std::getline(lines, line));

    std::ostringstream zeroOut;
    DebugPrint(zeroOut, RingElem(RR));
    EXPECT_EQ(zeroOut.str(), "0");
    ExpectError([] { DebugPrint(std::cout, RingElem(NewRingZZ(), 1)); }, ERR::nonstandard,
                "DebugPrint");
}

TEST(RingTwinFloat, GcdOfAFieldAndDivision)
{
    const ring RR = NewRingTwinFloat(64);
    const RingElem four(RR, 4);
    const RingElem six(RR, 6);
    const RingElem zeroElem(RR);
    // In a field each non-zero element divides each other one, so the gcd is 1 unless both
    // arguments are zero.
    EXPECT_TRUE(IsOne(gcd(four, six)));
    EXPECT_TRUE(IsOne(gcd(four, zeroElem)));
    EXPECT_TRUE(IsZero(gcd(zeroElem, zeroElem)));
    EXPECT_TRUE(IsOne(gcd(four, 6)));
    EXPECT_TRUE(IsOne(gcd(ZZ(6), four)));
    // With a gcd of 1 the lcm is the plain product, 4 * 6 = 24, and not 12 as it would be over the
    // integers.
    EXPECT_EQ(Text(lcm(four, six)), "24");
    RingElem g(RR), xq(RR), yq(RR);
    // The quotients by a gcd of 1 are the operands themselves.
    GcdQuot(g, xq, yq, four, six);
    EXPECT_TRUE(IsOne(g));
    EXPECT_EQ(Text(xq), "4");
    EXPECT_EQ(Text(yq), "6");

    EXPECT_TRUE(IsInvertible(four));
    EXPECT_FALSE(IsInvertible(zeroElem));
    EXPECT_TRUE(IsDivisible(four, six));
    EXPECT_FALSE(IsDivisible(four, zeroElem));
    QQ q;
    EXPECT_TRUE(IsRational(q, four / six));
    EXPECT_EQ(q, Q(2, 3));
    EXPECT_TRUE(IsZero(zeroElem / six));
    EXPECT_TRUE(IsRational(q, power(RingElem(RR, 3), -2)));
    EXPECT_EQ(q, Q(1, 9));
    EXPECT_EQ(Text(power(RingElem(RR, 3), 5)), "243");
    ExpectError([&] { four / zeroElem; }, ERR::DivByZero, "RingElem / RingElem");
    RingElem r(RR);
    // The ring's own division checks for zero as well and names itself as the place, so a direct
    // call does not rely on the check in the operator.
    ExpectError([&] { RR->myDiv(raw(r), raw(four), raw(zeroElem)); }, ERR::DivByZero,
                "RingTwinFloatImpl::myDiv");
}

TEST(RingTwinFloat, ValuesWhoseTwinsDisagreeNeitherCrashNorHang)
{
    const ring RR = NewRingTwinFloat(64);
    // Such values are left behind by operations that raised InsufficientPrecision.
    RingElem zeroTwin(RR, Q(1, 3));
    // Now the first twin is about 1/3 and the second is zero. Dividing by the second without a
    // check would be a division by zero inside GMP.
    mpf_set_ui(Twin1(zeroTwin), 0);
    RingElem oppositeTwin(RR, Q(1, 3));
    // The twins now have opposite signs, so the interval around them contains zero and no rational
    // in it can be trusted.
    mpf_neg(Twin1(oppositeTwin), Twin1(oppositeTwin));
    const RingElem one(RR, 1);

    ExpectInsufficientPrecision([&] { one / zeroTwin; });
    ExpectInsufficientPrecision([&] { one / oppositeTwin; });
    ExpectInsufficientPrecision([&] { zeroTwin* one; });
    QQ q;
    ExpectInsufficientPrecision([&] { IsRational(q, zeroTwin); });
    ExpectInsufficientPrecision([&] { IsRational(q, oppositeTwin); });
    // No digit agrees, so one digit is printed.
    EXPECT_EQ(Text(zeroTwin), "0.3");
    EXPECT_EQ(Text(oppositeTwin), "0.3");
}

TEST(RingTwinFloat, CompositesOfMapsOutOfTheRing)
{
    // The manager is declared first so that it is destroyed last, after the maps and elements
    // below that refer to the shared RingQ().
    const GlobalManager manager;
    const ring RR = NewRingTwinFloat(64);
    const RingElem third(RR, Q(1, 3));

    const RingHom id = IdentityHom(RR);
    const RingHom idid = id(id);
    EXPECT_TRUE(domain(idid) == RR && codomain(idid) == RR);
    EXPECT_EQ(cmp(idid(third), third), 0);

    const RingHom toQQ(new RationalPartHom(RR, RingQ()));
    // Applying a map to a map composes them, the inner one acting first: id goes from RR to RR,
    // then toQQ goes on to the rationals.
    const RingHom toQQAfterId = toQQ(id);
    EXPECT_TRUE(domain(toQQAfterId) == RR && codomain(toQQAfterId) == RingQ());
    EXPECT_EQ(toQQAfterId(RingElem(RR, Q(22, 7))), Q(22, 7));
    EXPECT_EQ(Text(toQQAfterId), "RingHom(" + Text(RR) + " --> QQ)");

    // Through the rationals and back: RR -> QQ -> RR.
    const RingHom roundTrip = QQEmbeddingHom(RR)(toQQ);
    EXPECT_TRUE(domain(roundTrip) == RR && codomain(roundTrip) == RR);
    QQ q;
    // On the way back the element is made anew from 1/3, with its own perturbation. The check
    // therefore goes through the recognised rational and not through the twins.
    EXPECT_TRUE(IsRational(q, roundTrip(third)));
    EXPECT_EQ(q, Q(1, 3));

    EXPECT_EQ(Text(ZZEmbeddingHom(RR)(5)), "5");
    EXPECT_TRUE(IsRational(q, QQEmbeddingHom(RR)(Q(-5, 4))));
    EXPECT_EQ(q, Q(-5, 4));

    // A non-zero element of a field is invertible, so it generates the whole ring.
    EXPECT_TRUE(IsOne(ideal(third)));
    EXPECT_TRUE(IsZero(ideal(RingElem(RR))));
}

} // namespace
} // namespace Zarta
