// Tests of the general fraction field, over a ring of integers, and of the fraction-field
// factory.
#include "Zarta/FractionField.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/OpenMath.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// Checks fraction fields over the integers and over polynomials in two variables, then the factory
// that picks a field for a given base ring. The values come from the field's own division, so the
// expected numerators and denominators show the form the kernels leave, not the operands as
// written. The integer tests build their field directly and run without a global manager; tests
// that use RingQ() or RingZ() create a manager first. Homomorphism tests start from the base ring
// stored in the field, since an inducing map must have exactly that ring as its domain.
const RingZImpl& AsRingZImpl(const ring& R)
{
    // A cast to a reference throws std::bad_cast when R is not a RingZImpl. The result owns
    // nothing, so some handle on the ring must outlive its use.
    return dynamic_cast<const RingZImpl&>(*R.myRawPtr());
}

// The general fraction field over a new ring of integers.
FractionField NewFractionsOfZZ()
{
    // The field is built directly because NewFractionField answers any ring of integers with
    // RingQ(), which is another field and needs a live manager.
    return FractionField(new FractionFieldImpl(NewRingZZ()));
}

// The element n/d of K, made by the field's own division.
RingElem Frac(const ring& K, long n, long d)
{
    // Both integers enter K with denominator one, and the division then cancels and fixes the
    // sign: Frac(K, -6, 4) is stored as -3/2. A zero d raises ERR::DivByZero.
    return RingElem(K, n) / RingElem(K, d);
}

// ---------------------------------------------------------------------------------------------
// The field

TEST(FractionField, PropertiesAndPrintedForms)
{
    const FractionField K = NewFractionsOfZZ();
    const ring& Z = BaseRing(K);
    EXPECT_TRUE(IsZZ(Z));
    EXPECT_EQ(characteristic(K), 0);
    EXPECT_TRUE(IsField(K) && IsCommutative(K) && IsIntegralDomain(K) && IsGCDDomain(K));
    EXPECT_FALSE(IsOrderedDomain(K));
    EXPECT_TRUE(IsFractionField(K));
    EXPECT_FALSE(IsFractionField(Z));
    // The values are fractions of integers, yet this field is not the one that IsQQ recognises:
    // the general implementation is a ring of its own.
    EXPECT_FALSE(IsQQ(K));
    EXPECT_EQ(Text(K), "FractionField(ZZ)");
    EXPECT_TRUE(symbols(K).empty());
    EXPECT_TRUE(IsZero(zero(K)) && IsOne(one(K)));
    EXPECT_TRUE(IsOne(den(zero(K))));

    std::string log;
    OpenMathOutput om(new RecordingOpenMath(log));
    om << K;
    om << Frac(K, -3, 4);
    // The first group is the field alone. The second is the element -3/4, written as its ring once
    // more, then numerator and denominator.
    EXPECT_EQ(log, "( setname2.QuotientField setname1.Z ) ( zarta.RingElem ( "
                   "setname2.QuotientField setname1.Z ) -3 4 )");

    // The symbols are the base ring's, so the base ring's error comes through.
    ExpectError([&] { K->mySymbolValue(symbol("x")); }, ERR::nonstandard,
                "RingZImpl::mySymbolValue");
}

TEST(FractionField, ConversionsAndAccessors)
{
    const FractionField K = NewFractionsOfZZ();
    const ring asRing(K);
    // Going back from a plain ring handle is checked at run time. The result equals K because it
    // refers to the same field, not to a new one built alike.
    const FractionField again(asRing);
    EXPECT_TRUE(again == K);
    ExpectError([&] { FractionField(BaseRing(K)); }, ERR::NotFracField, "FractionField(ring)");

    // -6/4 loses the common factor 2, so the accessors see -3 and 2. Both parts are elements of
    // the base ring, not of K.
    const RingElem x = Frac(K, -6, 4);
    EXPECT_EQ(num(x), -3);
    EXPECT_EQ(den(x), 2);
    EXPECT_TRUE(owner(num(x)) == BaseRing(K));
    const RingElem n(BaseRing(K), 5);
    // An element of the base ring is not read as n/1. It has to pass through the embedding before
    // num and den accept it.
    ExpectError([&] { num(n); }, ERR::NotElemFrF, "num(RingElem)");
    ExpectError([&] { den(n); }, ERR::NotElemFrF, "den(RingElem)");

    const RingHom& emb = EmbeddingHom(K);
    EXPECT_TRUE(domain(emb) == BaseRing(K) && codomain(emb) == K);
    EXPECT_EQ(Text(emb), "RingHom(ZZ --> FractionField(ZZ) canonical embedding)");
    const RingElem image = emb(n);
    EXPECT_EQ(image, 5);
    EXPECT_TRUE(IsOne(den(image)));
}

TEST(FractionField, HoldersAndDistinctFields)
{
    const FractionField K = NewFractionsOfZZ();
    EXPECT_EQ(K->myRefCount(), 1);
    {
        const RingElem x(K, 2);
        // An element holds its ring, so the count rises from 1 to 2 while x lives and falls back
        // when the inner scope ends.
        EXPECT_EQ(K->myRefCount(), 2);
    }
    EXPECT_EQ(K->myRefCount(), 1);
    // The base ring is held by the handle, the field and the embedding.
    EXPECT_EQ(BaseRing(K)->myRefCount(), 2);

    // Two fields over the same base ring are different rings.
    const FractionField L(new FractionFieldImpl(BaseRing(K)));
    EXPECT_TRUE(K != L);
    // The two operands print alike, but rings are compared by identity, so the sum is refused
    // instead of being formed in either field.
    ExpectError([&] { RingElem(K, 1) + RingElem(L, 1); }, ERR::MixedRings, "RingElem + RingElem");
}

// ---------------------------------------------------------------------------------------------
// Arithmetic and representation

TEST(FractionField, SumsAreNormalisedProductsCancelledAndDenominatorsNotNegative)
{
    const FractionField K = NewFractionsOfZZ();
    // Denominators one: no gcd, and the result has denominator one.
    const RingElem sumOfIntegers = RingElem(K, 7) + RingElem(K, -7);
    EXPECT_TRUE(IsZero(sumOfIntegers));
    EXPECT_TRUE(IsOne(den(sumOfIntegers)));
    // a/b + (-a)/b is 0/1.
    const RingElem zeroSum = Frac(K, 5, 6) + Frac(K, -5, 6);
    // The gcd of 0 and b is b, so taking it out of both parts leaves denominator 1. Without that
    // step zero would have many representations.
    EXPECT_TRUE(IsZero(zeroSum));
    EXPECT_TRUE(IsOne(den(zeroSum)));
    // Over the product of the denominators this is 3/18 - 6/18 = -3/18, and the gcd 3 leaves -1/6.
    const RingElem difference = Frac(K, 1, 6) - Frac(K, 1, 3);
    EXPECT_EQ(num(difference), -1);
    EXPECT_EQ(den(difference), 6);

    // A quotient by a negative value moves the sign to the numerator.
    const RingElem half = RingElem(K, 1) / RingElem(K, -2);
    EXPECT_EQ(num(half), -1);
    EXPECT_EQ(den(half), 2);
    EXPECT_EQ(half, Frac(K, -1, 2) * RingElem(K, 1));
    EXPECT_EQ(Text(half), "-1/2");
    // Cancelled across: (-1/2) * 2 is -1/1.
    const RingElem product = half * RingElem(K, 2);
    EXPECT_EQ(num(product), -1);
    EXPECT_EQ(den(product), 1);
    EXPECT_TRUE(IsMinusOne(product));
    EXPECT_EQ(Text(product), "-1");
    // A sum is normalised by the gcd, which is positive over the integers.
    const RingElem twice = half + half;
    // Over the denominator 4 the sum is -4/4. The gcd is positive, so dividing by it cannot push
    // the sign back into the denominator.
    EXPECT_EQ(num(twice), -1);
    EXPECT_EQ(den(twice), 1);
}

TEST(FractionField, OneAndMinusOneWhateverTheRepresentation)
{
    const FractionField K = NewFractionsOfZZ();
    // (-3)/(-3) cancels to (-1)/(-1), whose signs then move out of the denominator.
    const RingElem c = RingElem(K, -3) / RingElem(K, -3);
    EXPECT_EQ(num(c), 1);
    EXPECT_EQ(den(c), 1);
    EXPECT_TRUE(IsOne(c));
    // Had -1 over -1 been left in place, a look at the numerator alone would take this value for
    // minus one.
    EXPECT_FALSE(IsMinusOne(c));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(Text(c), "1");
    ZZ N;
    // IsInteger needs denominator one to succeed, which holds here once the signs have cancelled;
    // it then stores the numerator in N.
    EXPECT_TRUE(IsInteger(N, c));
    EXPECT_EQ(N, 1);
}

TEST(FractionField, DenominatorsOfPolynomialsHaveAPositiveLeadingCoefficient)
{
    // Declared first so that it is destroyed last. RingQ() needs it alive, and P, K and their
    // elements must release the rationals before it goes.
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y"));
    const FractionField K = NewFractionField(P);
    // The indeterminates belong to P. Embedding them gives x/1 and y/1, so the divisions below
    // take place in K.
    const RingElem x = EmbeddingHom(K)(indet(P, 0));
    const RingElem y = EmbeddingHom(K)(indet(P, 1));
    struct Case
    {
        RingElem value;
        std::string text;
    };
    // In the third case -2*x + y has leading coefficient -2, so both parts change sign. In the
    // fourth each factor already has numerator -1, and the product of the two is 1.
    const Case cases[] = {
        // The gcd of the sum's parts leaves -1 in the denominator.
        {1 / (x * y) + 1 / x, "(y +1)/(x*y)"},
        {1 / (-x), "-1/x"},
        {(x + y) / (-2 * x + y), "(-x -y)/(2*x -y)"},
        {(1 / (-x)) * (1 / (-y)), "1/(x*y)"},
        {(1 / x) / (-y), "-1/(x*y)"},
        {x / (-x), "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(c.value), c.text);
        // Nonzero rationals are units of P, so one fraction can be written with many scalings. A
        // positive leading coefficient settles the sign, which is what makes the printed forms
        // predictable.
        EXPECT_GT(LC(den(c.value)), 0);
    }
}

TEST(FractionField, PrintsNumeratorsAndDenominators)
{
    const FractionField K = NewFractionsOfZZ();
    struct Case
    {
        long n, d;
        const char* text;
        bool atom, withMinus;
    };
    // An atom prints with neither a slash nor a minus sign, so 3 and 0 qualify but -3 and 1/2 do
    // not. The answers follow the stored form, not the input: 3/-1 counts as -3, and 12/30 loses
    // its gcd 6 and prints as 2/5.
    const Case cases[] = {
        {3, 1, "3", true, false},      {-3, 1, "-3", false, true},   {1, 2, "1/2", false, false},
        {-1, 2, "-1/2", false, true},  {-3, 2, "-3/2", false, true}, {3, -1, "-3", false, true},
        {12, 30, "2/5", false, false}, {0, 5, "0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "/" << c.d);
        const RingElem x = Frac(K, c.n, c.d);
        EXPECT_EQ(Text(x), c.text);
        EXPECT_EQ(K->myIsOutputAtom(raw(x)), c.atom);
        EXPECT_EQ(K->myIsOutputWithMinus(raw(x)), c.withMinus);
    }
}

TEST(FractionField, DivisionAndDivisibility)
{
    const FractionField K = NewFractionsOfZZ();
    const RingElem x = Frac(K, 4, 9);
    const RingElem y = Frac(K, -2, 3);
    // Multiplying across gives 12 over -18. The factor 6 cancels and the sign moves up, which
    // leaves -2/3.
    EXPECT_EQ(x / y, Frac(K, -2, 3));
    EXPECT_TRUE(IsDivisible(x, y));
    EXPECT_FALSE(IsDivisible(x, zero(K)));
    EXPECT_TRUE(IsInvertible(y));
    EXPECT_FALSE(IsInvertible(zero(K)));
    ExpectError([&] { x / zero(K); }, ERR::DivByZero, "RingElem / RingElem");

    // The quotient kernel with lhs equal to either operand.
    RingElem a(x);
    // The result overwrites an operand here and in the next two calls. The kernel must finish
    // reading both fractions before it stores a part of the answer, or it would divide by a
    // half-changed value.
    K->myDiv(raw(a), raw(a), raw(y));
    EXPECT_EQ(a, x / y);
    a = y;
    K->myDiv(raw(a), raw(x), raw(a));
    EXPECT_EQ(a, x / y);
    a = y;
    K->myDiv(raw(a), raw(a), raw(a));
    EXPECT_TRUE(IsOne(a));

    // In a field each nonzero element is a unit, so a gcd is zero when both arguments are zero and
    // one otherwise.
    EXPECT_TRUE(IsZero(gcd(zero(K), zero(K))));
    EXPECT_TRUE(IsOne(gcd(x, zero(K))));
    EXPECT_TRUE(IsOne(ideal(x)));
    EXPECT_TRUE(IsZero(ideal(zero(K))));
}

TEST(FractionField, PowersAndScalars)
{
    const FractionField K = NewFractionsOfZZ();
    const RingElem x = Frac(K, -2, 3);
    EXPECT_EQ(power(x, 3), Frac(K, -8, 27));
    EXPECT_EQ(den(power(x, 3)), 27);
    EXPECT_TRUE(IsOne(power(x, 0)));
    // A negative exponent inverts first: (-2/3)^-2 is (-3/2)^2 = 9/4.
    EXPECT_EQ(power(x, -2), Frac(K, 9, 4));
    RingElem a(x);
    // The base is also the destination. Numerator and denominator are raised separately, (-2)^5 =
    // -32 and 3^5 = 243, and need no new cancelling.
    K->myPowerSmallExp(raw(a), raw(a), 5);
    EXPECT_EQ(a, Frac(K, -32, 243));

    EXPECT_EQ(RingElem(K, QQ(ZZ(6), ZZ(-4))), Frac(K, -3, 2));
    // The value does not fit in 64 bits, so it takes the big-integer route. It is 3 *
    // 41152263004115226300 + 1, hence the extra 1/3.
    EXPECT_EQ(RingElem(K, ZZ("123456789012345678901")) / 3,
              RingElem(K, ZZ("41152263004115226300")) + Frac(K, 1, 3));
    RingElem b(K, 5);
    // Assigning an integer changes the value but not the ring: b stays in K, and den still accepts
    // it.
    b = ZZ(-7);
    EXPECT_EQ(b, -7);
    EXPECT_TRUE(IsOne(den(b)));
}

TEST(FractionField, IntegersAndRationals)
{
    const FractionField K = NewFractionsOfZZ();
    struct Case
    {
        long n, d;
        bool isInteger;
        long integer;
    };
    const Case cases[] = {{4, 2, true, 2}, {3, -1, true, -3}, {1, 2, false, 0}, {0, 7, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "/" << c.d);
        const RingElem x = RingElem(K, c.n) / RingElem(K, c.d);
        // No case expects 99, so a call that answers true without storing its result would show
        // up.
        ZZ N(99);
        EXPECT_EQ(IsInteger(N, x), c.isInteger);
        if (c.isInteger) {
            EXPECT_EQ(N, c.integer);
        }
        QQ q;
        EXPECT_TRUE(IsRational(q, x));
        // QQ reduces its arguments as well, so the unreduced pair can be compared directly with
        // what the field stored.
        EXPECT_EQ(q, QQ(ZZ(c.n), ZZ(c.d)));
    }
    double d = 0.0;
    // -1/4 is exact in binary, so the comparison below needs no tolerance.
    EXPECT_TRUE(IsDouble(d, Frac(K, 1, -4)));
    EXPECT_EQ(d, -0.25);
}

// ---------------------------------------------------------------------------------------------
// Induced maps and composition

TEST(FractionField, InducedHomMapsOrRefusesEachElement)
{
    const FractionField K = NewFractionsOfZZ();
    const ring F7 = NewResidueRing(7);
    // The map is requested from K's own base ring. ZZEmbeddingHom would start at the global
    // RingZ(), which needs a manager and is a different domain.
    const RingHom phi = AsRingZImpl(BaseRing(K)).myNewZZEmbeddingHom(F7);
    const RingHom theta = InducedHom(K, phi);
    EXPECT_TRUE(domain(theta) == K && codomain(theta) == F7);
    EXPECT_EQ(Text(theta),
              "RingHom(FractionField(ZZ) --> Residues(7) induced by RingHom(ZZ --> Residues(7)))");
    // The image is phi(num)/phi(den). Modulo 7 the inverse of 2 is 4, and -3/5 becomes 4 * 3 = 12
    // = 5.
    EXPECT_EQ(theta(Frac(K, 1, 2)), 4);
    EXPECT_EQ(theta(Frac(K, -3, 5)), 5);
    // 7 maps to 0, so the image of the denominator divides nothing. A numerator that maps to 0, as
    // in 14/3 below, is harmless.
    ExpectError([&] { theta(Frac(K, 1, 7)); }, ERR::BadRingHomArg2,
                "FractionFieldImpl::InducedHomImpl::myApply");
    EXPECT_EQ(theta(Frac(K, 14, 3)), 0);

    // The identity of the integers induces a partial map back to the integers.
    const RingHom back = InducedHom(K, IdentityHom(BaseRing(K)));
    // -8/2 is stored as -4/1, so the division in the integers succeeds. 1/2 fails there because 2
    // does not divide 1.
    EXPECT_EQ(back(Frac(K, -8, 2)), -4);
    ExpectError([&] { back(Frac(K, 1, 2)); }, ERR::BadRingHomArg2,
                "FractionFieldImpl::InducedHomImpl::myApply");

    // The inducing map must start at the base ring itself.
    const ring otherZ = NewRingZZ();
    ExpectError([&] { InducedHom(K, IdentityHom(otherZ)); }, ERR::BadInducingHom,
                "InducedHom(FractionField,ring,RingHom)");
}

TEST(FractionField, CompositionIsInducedFromTheBaseRing)
{
    const FractionField K = NewFractionsOfZZ();
    const ring F7 = NewResidueRing(7);
    const RingHom theta = InducedHom(K, AsRingZImpl(BaseRing(K)).myNewZZEmbeddingHom(F7));
    // Applying a map to a map composes them: theta acts first, then the identity of F7.
    const RingHom composite = IdentityHom(F7)(theta);
    EXPECT_TRUE(domain(composite) == K && codomain(composite) == F7);
    EXPECT_EQ(composite(Frac(K, 1, 2)), 4);
    EXPECT_EQ(composite(Frac(K, 3, 4)), theta(Frac(K, 3, 4)));
}

// ---------------------------------------------------------------------------------------------
// The factory

TEST(FractionField, FactoryAnswersTheIntegersWithTheRationals)
{
    {
        // The inner scope ends this manager's life before the last check, which needs none to be
        // alive.
        const GlobalManager manager;
        const FractionField Q = NewFractionField(RingZ());
        EXPECT_TRUE(Q == RingQ());
        EXPECT_TRUE(IsQQ(Q));
        // Any ring of integers gives the global rationals.
        EXPECT_TRUE(NewFractionField(NewRingZZ()) == RingQ());
        ExpectError([] { NewFractionField(RingQ()); }, ERR::NotGCDDomain,
                    "NewFractionField (pseudo ctor)");
        // The residues modulo 5 form a field. Fields get the same error code as rings without
        // gcds, even though a field can itself answer true to IsGCDDomain.
        ExpectError([] { NewFractionField(NewResidueRing(5)); }, ERR::NotGCDDomain,
                    "NewFractionField (pseudo ctor)");
        // A fraction field of a fraction field is refused as well: it is a field.
        ExpectError([] { NewFractionField(NewFractionsOfZZ()); }, ERR::NotGCDDomain,
                    "NewFractionField (pseudo ctor)");
    }
    // The ring of integers is acceptable in itself; the error comes from the call to RingQ(), as
    // the reported place shows.
    ExpectError([] { NewFractionField(NewRingZZ()); }, ERR::NoGlobalMgr, "RingQ()");
}

// A ring of residues that claims not to be commutative, to reach the factory's first test.
class NonCommutativeResidues : public ResidueRing
{
public:
    NonCommutativeResidues() : ResidueRing(4) {}
    // Only the claim changes. The arithmetic inherited from ResidueRing stays commutative.
    bool myIsCommutative() const override { return false; }
};

TEST(FractionField, FactoryRefusesUnsuitableRings)
{
    // Residues modulo 4 would fail the gcd test too, so this error code shows that commutativity
    // is examined first.
    ExpectError([] { NewFractionField(ring(new NonCommutativeResidues())); }, ERR::NotCommutative,
                "NewFractionField (pseudo ctor)");
    // Not a GCD domain (the residues modulo 4 say so).
    ExpectError([] { NewFractionField(NewResidueRing(4)); }, ERR::NotGCDDomain,
                "NewFractionField (pseudo ctor)");
}

} // namespace
} // namespace Zarta
