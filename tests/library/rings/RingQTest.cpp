// Tests of the field of rationals: its kernels on GMP rationals, its fraction-field view and the
// maps induced on it.
#include "Zarta/RingQ.h"

#include "Zarta/FractionField.h"
#include "Zarta/OpenMath.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The reference form of dynamic_cast throws std::bad_cast when the ring is not a RingZImpl, so a
// wrong argument cannot yield a null pointer. The result refers to the object behind the handle
// and must not outlive the last holder of that ring.
const RingZImpl& AsRingZImpl(const ring& R)
{
    return dynamic_cast<const RingZImpl&>(*R.myRawPtr());
}

// Common factors and the sign of d may be passed as they come: the tests give 6/4 and 5/-10 and
// expect 3/2 and -1/2.
QQ Q(long n, long d)
{
    return QQ(ZZ(n), ZZ(d));
}

TEST(RingQ, PropertiesAndPrintedForms)
{
    const FractionField QQField = NewRingQQ(NewRingZZ());
    EXPECT_EQ(characteristic(QQField), 0);
    EXPECT_TRUE(IsField(QQField) && IsCommutative(QQField) && IsIntegralDomain(QQField) &&
                IsOrderedDomain(QQField) && IsGCDDomain(QQField));
    EXPECT_TRUE(IsQQ(QQField) && IsFractionField(QQField));
    EXPECT_FALSE(IsQQ(BaseRing(QQField)));
    EXPECT_TRUE(IsZZ(BaseRing(QQField)));
    EXPECT_EQ(Text(QQField), "QQ");
    EXPECT_TRUE(symbols(QQField).empty());
    EXPECT_EQ(Text(EmbeddingHom(QQField)), "RingHom(ZZ --> QQ)");

    // The log is declared before the output object that records into it, so it is destroyed after
    // it. The rational -6/4 is logged as -3 and 2, which shows that the reduced form is what gets
    // written.
    std::string log;
    OpenMathOutput om(new RecordingOpenMath(log));
    om << QQField;
    om << RingElem(QQField, Q(-6, 4));
    EXPECT_EQ(log, "setname1.Q ( zarta.RingElem setname1.Q ( zarta.NormalizedRational -3 2 ) )");

    ExpectError([] { NewRingQQ(NewResidueRing(3)); }, ERR::NotRingZ, "NewRingQQ");
}

TEST(RingQ, StillInUseCountsOnlyOutsideHolders)
{
    const FractionField QQField = NewRingQQ(NewRingZZ());
    EXPECT_EQ(QQField->myRefCount(), 1);
    EXPECT_FALSE(RingQStillInUse(QQField));
    {
        // The element holds a handle on its field, so it counts as an outside holder until the
        // block ends; the two checks around the block expect the answer to fall back to false.
        const RingElem x(QQField, 1);
        EXPECT_TRUE(RingQStillInUse(QQField));
    }
    EXPECT_FALSE(RingQStillInUse(QQField));
    // The field's own handle on the integers and its embedding's domain.
    EXPECT_EQ(BaseRing(QQField)->myRefCount(), 2);
}

TEST(RingQ, StoresAndPrintsCanonicalForms)
{
    const FractionField QQField = NewRingQQ(NewRingZZ());
    struct Case
    {
        long n, d;
        const char* text;
        // In the table atom is true just for 0 and 3, the nonnegative integers, while withMinus is
        // true for the values whose text starts with a minus sign. The value 3/2 has neither
        // property.
        bool atom, withMinus;
    };
    const Case cases[] = {
        {6, 4, "3/2", false, false},   {-3, 1, "-3", false, true}, {1, 2, "1/2", false, false},
        {5, -10, "-1/2", false, true}, {0, 3, "0", true, false},   {12, 4, "3", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "/" << c.d);
        const RingElem x(QQField, Q(c.n, c.d));
        EXPECT_EQ(Text(x), c.text);
        EXPECT_EQ(QQField->myIsOutputAtom(raw(x)), c.atom);
        EXPECT_EQ(QQField->myIsOutputWithMinus(raw(x)), c.withMinus);
    }
    // Machine integers keep their signedness; stream flags are not used.
    EXPECT_EQ(Text(RingElem(QQField, 4294967295u)), "4294967295");
    EXPECT_EQ(Text(RingElem(QQField, -2147483647 - 1)), "-2147483648");
    std::ostringstream hex;
    // If the stream flags were obeyed, the numerator 31 would come out as 0x1f and the denominator
    // 16 as 0x10.
    hex << std::hex << std::showbase << RingElem(QQField, Q(-31, 16));
    EXPECT_EQ(hex.str(), "-31/16");

    const RingElem x(QQField, Q(-6, 4));
    EXPECT_EQ(num(x), -3);
    EXPECT_EQ(den(x), 2);
    EXPECT_TRUE(owner(den(x)) == BaseRing(QQField));
}

TEST(RingQ, ArithmeticDivisionAndOrder)
{
    const FractionField QQField = NewRingQQ(NewRingZZ());
    const RingElem x(QQField, Q(2, 3));
    const RingElem y(QQField, Q(-3, 4));
    EXPECT_EQ(x + y, RingElem(QQField, Q(-1, 12)));
    EXPECT_EQ(x * y, RingElem(QQField, Q(-1, 2)));
    EXPECT_EQ(x / y, RingElem(QQField, Q(-8, 9)));
    EXPECT_TRUE(IsMinusOne(RingElem(QQField, Q(-5, 5))));
    EXPECT_TRUE(IsOne(x / x));
    ExpectError([&] { x / zero(QQField); }, ERR::DivByZero, "RingElem / RingElem");
    // The failing test is called on a copy of x with a zero divisor, and the output must still
    // equal x afterwards: the zero is detected before anything is written.
    RingElem lhs(x);
    EXPECT_FALSE(QQField->myIsDivisible(raw(lhs), raw(y), raw(zero(QQField))));
    EXPECT_EQ(lhs, x);
    EXPECT_TRUE(IsZero(gcd(zero(QQField), zero(QQField))));
    EXPECT_TRUE(IsOne(gcd(x, y)));
    EXPECT_TRUE(IsOne(ideal(y)));

    EXPECT_TRUE(y < x);
    EXPECT_EQ(sign(y), -1);
    EXPECT_EQ(abs(y), RingElem(QQField, Q(3, 4)));
    EXPECT_EQ(floor(RingElem(QQField, Q(-1, 2))), -1);
    EXPECT_EQ(ceil(RingElem(QQField, Q(-1, 2))), 0);
    // The return value of myFloor tells whether the element was an integer, and N receives the
    // floor in both cases: -3/4 gives -1 with false, 7 gives 7 with true.
    ZZ N;
    EXPECT_FALSE(QQField->myFloor(N, raw(y)));
    EXPECT_EQ(N, -1);
    EXPECT_TRUE(QQField->myFloor(N, raw(RingElem(QQField, 7))));
    EXPECT_EQ(N, 7);
}

TEST(RingQ, Powers)
{
    const FractionField QQField = NewRingQQ(NewRingZZ());
    const RingElem x(QQField, Q(-2, 3));
    EXPECT_EQ(power(x, 3), RingElem(QQField, Q(-8, 27)));
    EXPECT_EQ(power(x, -2), RingElem(QQField, Q(9, 4)));
    RingElem a(x);
    // Output and input are the same element, so the kernel has to cope with overwriting its own
    // base. Exponent 0 must give 1, and exponent 5 gives (-2)^5 / 3^5 = -32/243.
    QQField->myPowerSmallExp(raw(a), raw(a), 0);
    EXPECT_TRUE(IsOne(a));
    a = x;
    QQField->myPowerSmallExp(raw(a), raw(a), 5);
    EXPECT_EQ(a, RingElem(QQField, Q(-32, 243)));
    // A numerator of more than 2^32 bits is refused before anything is computed.
    const RingElem big(QQField, Q(7, 2));
    // 7^2147483647 has about 2.8 * 2^31 bits, roughly 6 * 10^9, which is above the limit of 2^32,
    // about 4.3 * 10^9.
    ExpectError([&] { power(big, 2147483647); }, ERR::ExpTooBig, "power(r,N)");
}

TEST(RingQ, IntegersRationalsAndDoubles)
{
    const FractionField QQField = NewRingQQ(NewRingZZ());
    ZZ N(5);
    EXPECT_TRUE(IsInteger(N, RingElem(QQField, Q(4, 2))));
    EXPECT_EQ(N, 2);
    EXPECT_TRUE(IsInteger(N, zero(QQField)));
    EXPECT_EQ(N, 0);
    EXPECT_FALSE(IsInteger(N, RingElem(QQField, Q(1, 2))));
    QQ q;
    EXPECT_TRUE(IsRational(q, RingElem(QQField, Q(-6, 4))));
    EXPECT_EQ(q, Q(-3, 2));

    const ZZ twoTo1100 = power(ZZ(2), 1100);
    struct Case
    {
        QQ value;
        bool ok;
        double d;
    };
    // The largest finite double lies just below 2^1024, so 2^1100 is refused and d must keep its
    // preset 99. 2^-1100 is below the smallest positive double, 2^-1074, and counts as a success
    // with value 0.
    const Case cases[] = {
        {QQ(), true, 0.0},
        {Q(-1, 4), true, -0.25},
        {Q(1, 3), true, 1.0 / 3.0},
        {QQ(twoTo1100), false, 99.0},
        {QQ(-twoTo1100), false, 99.0},
        {QQ(ZZ(1), twoTo1100), true, 0.0},
        {QQ(power(ZZ(2), 1023)), true, std::ldexp(1.0, 1023)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        double d = 99.0;
        EXPECT_EQ(IsDouble(d, RingElem(QQField, c.value)), c.ok);
        EXPECT_EQ(d, c.d);
    }
}

TEST(RingQ, InducedHomsAndComposition)
{
    const FractionField QQField = NewRingQQ(NewRingZZ());
    const ring F7 = NewResidueRing(7);
    const RingHom phi = AsRingZImpl(BaseRing(QQField)).myNewZZEmbeddingHom(F7);
    const RingHom theta = InducedHom(QQField, phi);
    EXPECT_TRUE(domain(theta) == QQField && codomain(theta) == F7);
    EXPECT_EQ(Text(theta), "RingHom(QQ --> Residues(7))");
    // The image is num times the inverse of den modulo 7. For 1/2 the inverse of 2 is 4, as 2*4 =
    // 8; for -3/5 the inverse of 5 is 3, so -3*3 = -9, which is 5. The denominator 7 maps to zero
    // and raises, whereas the numerator 14 may map to zero.
    EXPECT_EQ(theta(RingElem(QQField, Q(1, 2))), 4);
    EXPECT_EQ(theta(RingElem(QQField, Q(-3, 5))), 5);
    ExpectError([&] { theta(RingElem(QQField, Q(1, 7))); }, ERR::BadRingHomArg2,
                "RingQImpl::InducedHomImpl::myApply");
    EXPECT_EQ(theta(RingElem(QQField, Q(14, 3))), 0);

    // Here the codomain is the ring of integers itself, where 2 has no inverse, so -4 has an image
    // and 1/2 raises.
    const RingHom back = InducedHom(QQField, IdentityHom(BaseRing(QQField)));
    EXPECT_EQ(back(RingElem(QQField, -4)), -4);
    ExpectError([&] { back(RingElem(QQField, Q(1, 2))); }, ERR::BadRingHomArg2,
                "RingQImpl::InducedHomImpl::myApply");

    // The identity's domain is a second ring of integers. Handles are equal just for the same
    // object, so it is not the base ring of this field and cannot induce a map from it.
    ExpectError([&] { InducedHom(QQField, IdentityHom(NewRingZZ())); }, ERR::BadInducingHom,
                "InducedHom(FractionField,ring,RingHom)");

    const RingHom composite = IdentityHom(F7)(theta);
    EXPECT_TRUE(domain(composite) == QQField && codomain(composite) == F7);
    EXPECT_EQ(composite(RingElem(QQField, Q(1, 2))), 4);
    EXPECT_EQ(EmbeddingHom(QQField)(RingElem(BaseRing(QQField), -9)), -9);
}

TEST(RingQ, FusedAddMulOfTheIntegersAndRationalsIsTheSumOfTheProduct)
{
    // lhs + y*z through myAddMulIsZero, both forms, in the integers and the rationals: integer
    // values take the fused path, the others the product and the sum; the answer tells whether
    // the result is zero, also when lhs is y or z.
    const FractionField QQField = NewRingQQ(NewRingZZ());
    // This value exceeds a 64-bit word, so the rows that use it run on multi-word integers.
    // Several rows cancel to zero, for instance 12 + 3*(-4) and -big*big + big*big.
    const ZZ big = power(ZZ(2), 100) + 7;
    struct Case
    {
        QQ lhs, y, z;
    };
    const std::vector<Case> cases = {
        {QQ(5), QQ(3), QQ(-4)},        {QQ(12), QQ(3), QQ(-4)},
        {QQ(big), QQ(-big), QQ(1)},    {QQ(-big * big), QQ(big), QQ(big)},
        {QQ(0), QQ(big), QQ(big + 1)}, {QQ(7), QQ(0), QQ(big)},
        {Q(1, 2), QQ(3), QQ(5)},       {QQ(1), Q(-1, 3), QQ(3)},
        {QQ(-1), QQ(3), Q(1, 3)},      {Q(2, 7), Q(-2, 7), QQ(1)}};
    for (const ring& R : {ring(BaseRing(QQField)), ring(QQField)}) {
        SCOPED_TRACE(Text(R));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.lhs << " + " << c.y << "*" << c.z);
            // A row with a fraction has no counterpart in the integers and is skipped there; the
            // last four rows are therefore run in the rationals alone.
            if (IsZZ(R) && !(IsIntegral(c.lhs) && IsIntegral(c.y) && IsIntegral(c.z)))
                continue;
            const auto value = [&R](const QQ& q) {
                return IsZZ(R) ? RingElem(R, num(q)) : RingElem(R, q);
            };
            const RingElem y = value(c.y);
            const RingElem z = value(c.z);
            const RingElem expected = value(c.lhs) + y * z;
            RingElem lhs = value(c.lhs);
            EXPECT_EQ(R->myAddMulIsZero(raw(lhs), raw(y), raw(z)), IsZero(expected));
            EXPECT_EQ(lhs, expected);
            lhs = value(c.lhs);
            // The scratch element starts at 99 so that a kernel which added to its old content,
            // instead of overwriting it, would give a wrong sum.
            RingElem tmp(R, 99);
            EXPECT_EQ(R->myAddMulIsZero(raw(lhs), raw(tmp), raw(y), raw(z)), IsZero(expected));
            EXPECT_EQ(lhs, expected);
            // lhs as one factor: lhs + lhs*z.
            RingElem self = value(c.lhs);
            // The expected value is computed with the plain operators before the kernel runs,
            // because the call overwrites self, which is also a factor.
            const RingElem selfExpected = self + self * z;
            EXPECT_EQ(R->myAddMulIsZero(raw(self), raw(self), raw(z)), IsZero(selfExpected));
            EXPECT_EQ(self, selfExpected);
        }
    }
}

} // namespace
} // namespace Zarta
