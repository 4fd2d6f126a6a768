// Tests of the general quotient ring over the integers, its handle, the quotienting map and
// the induced homomorphisms.
#include "Zarta/QuotientRing.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/KeptValues.h"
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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The integers modulo n, as a general quotient ring of RingZ().
QuotientRing NewZmodGeneral(long n)
{
    // Constructing the implementation directly bypasses the choice made by the factories: a prime
    // such as 7 still gets the general representation, and 0, which NewZmod refuses, is accepted.
    return QuotientRing(new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), n))));
}

// Three moduli cover the three cases. 12 is composite, so 3 * 4 = 0 rules out a domain; 7 is prime
// and gives a field; 0 identifies nothing and leaves a copy of the integers, a domain that is not
// a field.
TEST(QuotientRing, PropertiesOfTheIntegersModulo12And7)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    EXPECT_EQ(Text(Z12), "QuotientRing(ZZ, ideal(12))");
    EXPECT_EQ(characteristic(Z12), 12);
    EXPECT_FALSE(IsIntegralDomain(Z12));
    EXPECT_FALSE(IsField(Z12));
    EXPECT_FALSE(IsGCDDomain(Z12));
    EXPECT_TRUE(IsCommutative(Z12));
    EXPECT_TRUE(BaseRing(Z12) == RingZ());
    EXPECT_TRUE(ReprRing(Z12) == RingZ());
    EXPECT_EQ(Text(DefiningIdeal(Z12)), "ideal(12)");
    EXPECT_EQ(Text(ReducingIdeal(Z12)), "ideal(12)");

    const QuotientRing Z7 = NewZmodGeneral(7);
    EXPECT_EQ(characteristic(Z7), 7);
    EXPECT_TRUE(IsIntegralDomain(Z7));
    EXPECT_TRUE(IsField(Z7));
    EXPECT_TRUE(IsGCDDomain(Z7));
    // In a field a gcd is 1 as soon as one argument is non-zero, and 0 when both are zero.
    EXPECT_EQ(gcd(RingElem(Z7, 3), RingElem(Z7, 5)), 1);
    EXPECT_EQ(gcd(zero(Z7), zero(Z7)), 0);
    // Every non-zero class is a unit, and x / y times y is x.
    for (long a = 1; a < 7; ++a) {
        SCOPED_TRACE(a);
        const RingElem x(Z7, a);
        EXPECT_TRUE(IsInvertible(x));
        // For a = 3 the inverse is 5, because 3 * 5 = 15 = 1 modulo 7.
        EXPECT_EQ((one(Z7) / x) * x, 1);
    }

    const QuotientRing Z0 = NewZmodGeneral(0);
    EXPECT_EQ(characteristic(Z0), 0);
    EXPECT_TRUE(IsIntegralDomain(Z0));
    EXPECT_FALSE(IsField(Z0));
    ExpectError([&] { gcd(RingElem(Z0, 2), RingElem(Z0, 3)); }, ERR::NYI,
                "gcd in generic quotient ring which is not a field");
}

// Elements are stored reduced to 0..11, whichever way they are made. Comparing CanonicalRepr in
// the integers checks the stored value itself; comparing inside Z12 would also accept an unreduced
// one that is merely congruent.
TEST(QuotientRing, ValuesAreReducedRepresentatives)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    const RingElem x(Z12, 29);
    EXPECT_EQ(CanonicalRepr(x), RingElem(RingZ(), 5));
    EXPECT_TRUE(owner(CanonicalRepr(x)) == RingZ());
    EXPECT_EQ(CanonicalRepr(RingElem(Z12, -1)), RingElem(RingZ(), 11));
    // From the square on, powers of 10 are 4 modulo 12, so this value is 4 + 1 = 5.
    EXPECT_EQ(CanonicalRepr(RingElem(Z12, ZZ("1000000000000000000001"))), RingElem(RingZ(), 5));
    EXPECT_EQ(RingElem(Z12, 5) + 7, 0);
    EXPECT_EQ(RingElem(Z12, 5) * 5, 1);
    EXPECT_EQ(-RingElem(Z12, 5), 7);
    EXPECT_EQ(RingElem(Z12, 5) - 7, 10);
    EXPECT_EQ(power(RingElem(Z12, 2), 5), 8);
    // 5 * 5 = 25 = 1 modulo 12, so an odd power of 5 is 5 again, however large the exponent.
    EXPECT_EQ(power(RingElem(Z12, 5), ZZ("100000000000000000001")), 5);
    ZZ N;
    // The integer reported is the reduced representative 5, not the 17 the element was made from.
    EXPECT_TRUE(IsInteger(N, RingElem(Z12, 17)));
    EXPECT_EQ(N, 5);
    QQ q;
    EXPECT_TRUE(IsRational(q, RingElem(Z12, 17)));
    EXPECT_EQ(q, QQ(5));
    EXPECT_TRUE(IsOne(RingElem(Z12, 13)));
    EXPECT_TRUE(IsZero(RingElem(Z12, 24)));
    // Assignment from an integer has to reduce too: 30 becomes 6 and 14 becomes 2.
    RingElem y(Z12, 3);
    y = ZZ(30);
    EXPECT_EQ(CanonicalRepr(y), RingElem(RingZ(), 6));
    y = 14;
    EXPECT_EQ(CanonicalRepr(y), RingElem(RingZ(), 2));
}

// A residue computed from a huge integer could keep that integer's memory even though its value is
// small. This test measures the allocation behind the element as well as its value, once with a
// tiny modulus and once with one above 2^100.
TEST(QuotientRing, ResiduesOfHugeIntegersHoldOnlyTheLimbsTheyNeed)
{
    const GlobalManager manager;
    const ZZ huge = power(ZZ(3), 100000) + 1; // about 2500 limbs
    const ZZ moduli[] = {ZZ(4), power(ZZ(2), 100) + 7};
    for (const ZZ& m : moduli) {
        SCOPED_TRACE(m);
        const QuotientRing Q(new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), m))));
        ZZ expected;
        // The expected residue is computed independently of the ring. For m = 4, 3^100000 is 1
        // modulo 4, so the value is 2 and the product case gives 2 * 2 = 0.
        mod(expected, huge, m);
        const std::size_t modulusLimbs = mpz_size(mpzref(m));
        // Each way an element is made from an integer, and a product of two of them.
        RingElem assigned(Q, 1);
        assigned = huge;
        const struct
        {
            const char* what;
            RingElem x;
            ZZ value;
        } cases[] = {
            {"made", RingElem(Q, huge), expected},
            {"assigned", assigned, expected},
            {"mapped", QuotientingHom(Q)(RingElem(RingZ(), huge)), expected},
            {"product", RingElem(Q, huge) * RingElem(Q, huge), expected * expected % m},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(CanonicalRepr(c.x), RingElem(RingZ(), c.value));
            // The cast relies on elements over RingZ() being stored as GMP integers. The bound
            // leaves room for small over-allocation: with a one-limb modulus it is 8 limbs, far
            // below the roughly 2500 of the input.
            EXPECT_LE(AllocatedLimbs(*static_cast<mpz_srcptr>(raw(c.x).myRawPtr())),
                      4 * modulusLimbs + 4);
        }
    }
}

TEST(QuotientRing, MinusOneIsRecognisedThroughTheIdeal)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    // The stored form of -1 is 11, which is not -1 as an integer. What counts is whether x + 1
    // lies in the ideal: 11 + 1 = 12 does, while 10 + 1 = 11 and 1 + 1 = 2 do not.
    EXPECT_TRUE(IsMinusOne(RingElem(Z12, 11)));
    EXPECT_TRUE(IsMinusOne(RingElem(Z12, -1)));
    EXPECT_FALSE(IsMinusOne(RingElem(Z12, 10)));
    EXPECT_FALSE(IsMinusOne(one(Z12)));
}

// Modulo 6 there are zero divisors, so divisibility no longer means that the divisor is a unit: 2
// divides 4 without being invertible.
TEST(QuotientRing, DivisionAndUnitsModulo6)
{
    const GlobalManager manager;
    const QuotientRing Z6 = NewZmodGeneral(6);
    EXPECT_TRUE(IsInvertible(RingElem(Z6, 5)));
    EXPECT_FALSE(IsInvertible(RingElem(Z6, 2)));
    EXPECT_TRUE(IsDivisible(RingElem(Z6, 4), RingElem(Z6, 2)));
    const RingElem q = RingElem(Z6, 4) / RingElem(Z6, 2);
    // Both 2 and 5 are quotients here, since 2 * 2 = 4 and 2 * 5 = 10 = 4 modulo 6. Multiplying
    // back accepts either one.
    EXPECT_EQ(RingElem(Z6, 2) * q, 4);
    // The multiples of 2 modulo 6 are 0, 2 and 4, so 3 is not among them.
    EXPECT_FALSE(IsDivisible(RingElem(Z6, 3), RingElem(Z6, 2)));
    EXPECT_TRUE(IsDivisible(zero(Z6), RingElem(Z6, 2)));
    EXPECT_EQ(RingElem(Z6, 1) / RingElem(Z6, 5), 5);
    const RingElem two(Z6, 2);
    ExpectError([&] { gcd(two, two); }, ERR::NotGCDDomain, "gcd(x,y)");
    ExpectError(
        [&] {
            RingElem g(Z6);
            // Calling the ring's own member goes round the check in gcd(x,y), so the
            // implementation has to refuse by itself, with its own text.
            Z6->myGcd(raw(g), raw(two), raw(two));
        },
        ERR::NotGCDDomain, "gcd(lhs, x, y) in a quotient ring");
}

// With the zero ideal, division is exact division of integers, and 7 / 2 has no answer. The
// divisibility test must report that as false; turning it into an error is left to the operators,
// whose texts differ by operator and operand type.
TEST(QuotientRing, DivisionModuloZeroAnswersInsteadOfRaising)
{
    const GlobalManager manager;
    const QuotientRing Z0 = NewZmodGeneral(0);
    const RingElem two(Z0, 2);
    const RingElem seven(Z0, 7);
    EXPECT_FALSE(IsDivisible(seven, two));
    EXPECT_TRUE(IsDivisible(RingElem(Z0, 6), two));
    EXPECT_EQ(RingElem(Z0, 6) / two, 3);
    EXPECT_EQ(RingElem(Z0, -6) / 3, -2);
    ExpectError([&] { seven / two; }, ERR::BadQuot, "RingElem / RingElem");
    ExpectError([&] { seven / 2; }, ERR::BadQuot, "RingElem / MachineInteger");
    RingElem x(seven);
    ExpectError([&] { x /= two; }, ERR::BadQuot, "RingElem /= RingElem");
    // The kernels: no quotient gives false (lhs untouched) or zero.
    RingElem lhs(Z0, 5);
    EXPECT_FALSE(Z0->myIsDivisible(raw(lhs), raw(seven), raw(two)));
    EXPECT_EQ(lhs, 5);
    Z0->myDiv(raw(lhs), raw(seven), raw(two));
    EXPECT_TRUE(IsZero(lhs));
    // Rationals and negative powers go through the same test.
    EXPECT_EQ(RingElem(Z0, QQ(ZZ(4), ZZ(2))), 2);
    ExpectError([&] { RingElem(Z0, QQ(ZZ(1), ZZ(2))); }, ERR::EmbedQQFailed,
                "RingBase::myNew(QQ) -- generic embedding function");
    // The text names the /= operator because a negative power is reached through a division.
    // (-1)^-3 succeeds since -1 is its own inverse.
    ExpectError([&] { power(two, -1); }, ERR::BadQuot, "RingElem /= RingElem");
    EXPECT_EQ(power(RingElem(Z0, -1), -3), -1);
    EXPECT_FALSE(IsInvertible(two));
    EXPECT_TRUE(IsInvertible(RingElem(Z0, -1)));
}

// The members are called directly, without the operators in between. A zero divisor gives false
// even for 0 / 0, although any q solves 0 * q = 0, and lhs must keep its old value 1; myDiv writes
// zero instead.
TEST(QuotientRing, KernelDivisionByZeroIsRefused)
{
    const GlobalManager manager;
    const QuotientRing Z6 = NewZmodGeneral(6);
    const RingElem three(Z6, 3);
    RingElem lhs(Z6, 1);
    EXPECT_FALSE(Z6->myIsDivisible(raw(lhs), raw(three), raw(zero(Z6))));
    EXPECT_FALSE(Z6->myIsDivisible(raw(lhs), raw(zero(Z6)), raw(zero(Z6))));
    EXPECT_EQ(lhs, 1);
    Z6->myDiv(raw(lhs), raw(three), raw(zero(Z6)));
    EXPECT_TRUE(IsZero(lhs));
    // A denominator that is zero in the ring cannot be embedded; one that is a unit can.
    ExpectError([&] { RingElem(Z6, QQ(ZZ(1), ZZ(6))); }, ERR::EmbedQQFailed,
                "RingBase::myNew(QQ) -- generic embedding function");
    // 5 is its own inverse modulo 6, because 5 * 5 = 25 = 1, so 1/5 is 5.
    EXPECT_EQ(RingElem(Z6, QQ(ZZ(1), ZZ(5))), 5);
}

// An ideal of Z/12 corresponds to the ideal of the integers generated by the same numbers together
// with 12. Membership, reduction and the tidy generators follow from the gcd of those numbers,
// while printing shows the generators as they were given.
TEST(QuotientRing, IdealsAreKeptAsTheirPreimages)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    const auto cls = [&](long n) { return RingElem(Z12, n); };

    // (8) in Z/12 has the preimage (8, 12) = (4).
    const ideal I(cls(8));
    EXPECT_TRUE(RingOf(I) == Z12);
    // The printed generator is the original 8, shown as the symmetric residue 8 - 12 = -4. The
    // tidy generator below is 4, which differs from it by a unit.
    EXPECT_EQ(Text(I), "ideal(-4)");
    ASSERT_EQ(TidyGens(I).size(), 1u);
    EXPECT_EQ(TidyGens(I)[0], cls(4));
    EXPECT_TRUE(IsElem(cls(4), I));
    EXPECT_TRUE(IsElem(cls(0), I));
    EXPECT_FALSE(IsElem(cls(2), I));
    EXPECT_FALSE(IsZero(I));
    EXPECT_FALSE(IsOne(I));
    // Reducing modulo the preimage (4) takes 7 to 3.
    EXPECT_EQ(cls(7) % I, cls(3));
    EXPECT_TRUE(IsZero(cls(8) % I));

    // (5) is the whole ring, with the tidy generator 1.
    const ideal U(cls(5));
    EXPECT_TRUE(IsOne(U));
    ASSERT_EQ(TidyGens(U).size(), 1u);
    EXPECT_TRUE(IsOne(TidyGens(U)[0]));

    // The class of a multiple of 12 generates the zero ideal: it reduces nothing, and its
    // product with any ideal is itself; the product of a non-zero ideal is not provided.
    const ideal Z(cls(24));
    EXPECT_TRUE(IsZero(Z));
    EXPECT_TRUE(TidyGens(Z).empty());
    EXPECT_EQ(cls(7) % Z, cls(7));
    EXPECT_TRUE(IsZero(Z * I));
    ExpectError([&] { I* Z; }, ERR::NYI, "GeneralQuotientRingImpl::IdealImpl::mul");

    // The sum appends the generators in order; intersection and colon replace them by the new
    // tidy generators.
    const ideal J(cls(6));
    const ideal S = I + J;
    // 6 prints without a minus, as the upper end of the symmetric range modulo 12. The tidy
    // generator is gcd(4, 6, 12) = 2.
    EXPECT_EQ(Text(S), "ideal(-4, 6)");
    ASSERT_EQ(TidyGens(S).size(), 1u);
    EXPECT_EQ(TidyGens(S)[0], cls(2));
    EXPECT_EQ(Text(I), "ideal(-4)");
    ideal T(I);
    T += T;
    EXPECT_EQ(Text(T), "ideal(-4, -4)");
    EXPECT_TRUE(T == I);
    // The least common multiple of 4 and 6 is 12, which is zero in this ring, so no generator is
    // left.
    EXPECT_TRUE(IsZero(intersect(I, J)));
    EXPECT_EQ(Text(intersect(I, J)), "ideal()");
    EXPECT_EQ(Text(intersect(ideal(cls(2)), ideal(cls(3)))), "ideal(6)");
    // 2x lies in (4) exactly when x is even, giving (2). For the zero ideal, 2x must be a multiple
    // of 12, giving (6). Dividing by the zero ideal puts no condition on x, giving the whole ring.
    EXPECT_EQ(Text(colon(I, ideal(cls(2)))), "ideal(2)");
    EXPECT_EQ(Text(colon(Z, ideal(cls(2)))), "ideal(6)");
    EXPECT_TRUE(IsOne(colon(I, Z)));

    // Division modulo the ideal: den * q = num modulo (4).
    RingElem q(Z12);
    // One solution is q = 2, since 3 * 2 - 2 = 4. The check accepts whatever solution is returned,
    // as q is determined only modulo the ideal.
    I->myDivMod(raw(q), raw(cls(2)), raw(cls(3)));
    EXPECT_TRUE(IsElem(cls(3) * q - cls(2), I));

    // An ideal of the ring made by other means still combines with these, through its
    // generators.
    const QuotientRing Z7 = NewZmodGeneral(7);
    // 3 is a unit modulo 7, so this ideal is the whole field: adding it to zero gives everything
    // and intersecting it with zero gives zero.
    const ideal fieldIdeal = NewFieldIdeal(Z7, {RingElem(Z7, 3)});
    EXPECT_TRUE(IsOne(ideal(zero(Z7)) + fieldIdeal));
    EXPECT_TRUE(IsZero(intersect(ideal(zero(Z7)), fieldIdeal)));
}

// The answers about primality and maximality are cached in flags on the ideal. An operation that
// changes the ideal must drop them, or an answer for the old ideal would be reported for the new
// one.
TEST(QuotientRing, IdealFlagsAreTestedAnewAfterEveryChange)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    const auto cls = [&](long n) { return RingElem(Z12, n); };
    EXPECT_TRUE(IsMaximal(ideal(cls(2))));
    EXPECT_TRUE(IsPrime(ideal(cls(3))));
    EXPECT_FALSE(IsPrime(ideal(cls(4))));
    // 12 gives the zero ideal, which is not prime because Z/12 has zero divisors.
    EXPECT_FALSE(IsPrime(ideal(cls(12))));

    ideal I(cls(4));
    EXPECT_FALSE(IsPrime(I));
    // The False found for (4) must not survive: gcd(4, 6, 12) = 2, and (2) is prime. Reading the
    // flag before calling IsPrime shows that it was cleared, not recomputed.
    I += ideal(cls(6)); // (2)
    EXPECT_EQ(I->myPrimeFlag(), IdealBase::Flag::Unknown);
    EXPECT_TRUE(IsPrime(I));
    const ideal M = intersect(I, ideal(cls(3))); // (6)
    EXPECT_EQ(M->myMaximalFlag(), IdealBase::Flag::Unknown);
    EXPECT_FALSE(IsMaximal(M));
    // 2x lies in (6) exactly when x is a multiple of 3, so a non-maximal ideal yields a maximal
    // one.
    const ideal C = colon(M, ideal(cls(2))); // (3)
    EXPECT_TRUE(IsMaximal(C));

    // A contradictory assertion is refused by the preimage and leaves the flag as it was.
    const ideal N(cls(4));
    // This call stores False first, so the refused assertion has a known answer to contradict and
    // to leave in place.
    EXPECT_FALSE(IsMaximal(N));
    ExpectError([&] { N->mySetMaximalFlag(true); }, ERR::nonstandard, "mySetMaximalFlag");
    EXPECT_EQ(N->myMaximalFlag(), IdealBase::Flag::False);
    // gcd(9, 12) = 3, so 9 generates a prime ideal even though 9 itself is not prime.
    const ideal P(cls(9)); // (3)
    EXPECT_TRUE(IsPrime(P));
    ExpectError([&] { P->mySetPrimeFlag(false); }, ERR::nonstandard, "IamPrime");
    EXPECT_EQ(P->myPrimeFlag(), IdealBase::Flag::True);
    // An assertion that is consistent is kept, and maximality implies primality.
    const ideal Q(cls(3));
    // No test has run on this ideal yet, so the flags read below come from the assertion alone.
    Q->mySetMaximalFlag(true);
    EXPECT_EQ(Q->myMaximalFlag(), IdealBase::Flag::True);
    EXPECT_EQ(Q->myPrimeFlag(), IdealBase::Flag::True);
}

// Residues are stored in 0..5 and the setting affects only how they print. The symmetric form
// subtracts 6 from values above 3, so 5 prints as -1 and 4 as -2, while 3 stays 3. The input -7 is
// stored as 5 and prints like it.
TEST(QuotientRing, ResiduesPrintAsTheSettingSays)
{
    struct Case
    {
        long value;
        const char* symmetric;
        const char* nonNegative;
        bool withMinus;
    };
    const Case cases[] = {{5, "-1", "5", true},
                          {3, "3", "3", false},
                          {4, "-2", "4", true},
                          {0, "0", "0", false},
                          {-7, "-1", "5", true}};
    {
        // The setting is supplied when the manager is constructed, so each block has its own, and
        // the braces end this one before the next begins.
        const GlobalManager manager;
        const QuotientRing Z6 = NewZmodGeneral(6);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            const RingElem x(Z6, c.value);
            EXPECT_EQ(Text(x), c.symmetric);
            EXPECT_EQ(Z6->myIsOutputWithMinus(raw(x)), c.withMinus);
            // The two predicates must agree with the printed text: a value shown with a leading
            // minus is not an atom.
            EXPECT_EQ(Z6->myIsOutputAtom(raw(x)), !c.withMinus);
        }
    }
    {
        const GlobalManager manager(
            GlobalSettings().mySetResidueSetting(ResidueSetting::NonNegativeResidues));
        const QuotientRing Z6 = NewZmodGeneral(6);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            const RingElem x(Z6, c.value);
            EXPECT_EQ(Text(x), c.nonNegative);
            // The withMinus column belongs to the symmetric form. With non-negative residues no
            // value prints a minus, so the answer is false throughout.
            EXPECT_FALSE(Z6->myIsOutputWithMinus(raw(x)));
        }
    }
}

// A quotient of a quotient computes directly in the innermost representation ring. BaseRing and
// DefiningIdeal still refer to Z7, where the quotient was taken, while ReprRing and ReducingIdeal
// refer to the integers, where values are stored and reduced.
TEST(QuotientRing, QuotientOfAQuotientIsFlattened)
{
    const GlobalManager manager;
    const QuotientRing Z7 = NewZmodGeneral(7);
    // The ideals of the field Z7 are (0) and (1).
    const QuotientRing Q(new GeneralQuotientRingImpl(Z7, ideal(zero(Z7))));
    EXPECT_TRUE(BaseRing(Q) == Z7);
    EXPECT_TRUE(ReprRing(Q) == RingZ());
    EXPECT_TRUE(RingOf(ReducingIdeal(Q)) == RingZ());
    EXPECT_TRUE(RingOf(DefiningIdeal(Q)) == Z7);
    EXPECT_EQ(characteristic(Q), 7);
    EXPECT_TRUE(IsField(Q));
    EXPECT_EQ(CanonicalRepr(RingElem(Q, 9)), RingElem(RingZ(), 2));
    EXPECT_EQ(Text(Q), "QuotientRing(QuotientRing(ZZ, ideal(7)), ideal(0))");
    // The map starts from Z7, not from the integers; 3 and 10 are the same class modulo 7.
    EXPECT_EQ(QuotientingHom(Q)(RingElem(Z7, 3)), RingElem(Q, 10));

    // 3 is a unit modulo 7, so this is the zero ring, which NewQuotientRing would refuse but the
    // constructor accepts. Everything is congruent modulo 1, hence 5 counts as one.
    const QuotientRing Q1(new GeneralQuotientRingImpl(Z7, ideal(RingElem(Z7, 3))));
    EXPECT_TRUE(IsOne(ReducingIdeal(Q1)));
    EXPECT_EQ(characteristic(Q1), 1);
    EXPECT_TRUE(IsOne(RingElem(Q1, 5)));
}

TEST(QuotientRing, QuotientingAndInducedHoms)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    const RingHom& pi = QuotientingHom(Z12);
    EXPECT_TRUE(domain(pi) == RingZ());
    EXPECT_TRUE(codomain(pi) == Z12);
    EXPECT_EQ(pi(RingElem(RingZ(), 29)), RingElem(Z12, 5));
    EXPECT_EQ(pi(-1), RingElem(Z12, 11));
    EXPECT_EQ(Text(pi), "RingHom(ZZ --> QuotientRing(ZZ, ideal(12)) canonical quotient)");

    const QuotientRing Z4 = NewZmodGeneral(4);
    // A map out of the integers passes to Z12 only if it sends 12 to zero. Here 12 = 3 * 4 is zero
    // in Z4, so the class of a goes to a modulo 4 whichever representative is used.
    const RingHom phi = InducedHom(Z12, QuotientingHom(Z4));
    EXPECT_TRUE(domain(phi) == Z12);
    EXPECT_TRUE(codomain(phi) == Z4);
    for (long a = 0; a < 12; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(phi(RingElem(Z12, a)), RingElem(Z4, a));
    }
    // The description contains that of the inducing map in full, so a change to the quotienting
    // map's text shows here as well.
    EXPECT_EQ(Text(phi), "RingHom(QuotientRing(ZZ, ideal(12)) --> QuotientRing(ZZ, ideal(4)) "
                         "induced by RingHom(ZZ --> QuotientRing(ZZ, ideal(4)) canonical "
                         "quotient))");

    // Composition made by the quotient ring: Z12 -> Z4 -> Z2.
    const QuotientRing Z2 = NewZmodGeneral(2);
    const RingHom psi = InducedHom(Z4, QuotientingHom(Z2));
    // phi is applied first, then psi: 7 goes to 3 in Z4 and then to 1 in Z2.
    const RingHom composite = psi(phi);
    EXPECT_TRUE(domain(composite) == Z12);
    EXPECT_TRUE(codomain(composite) == Z2);
    for (long a = 0; a < 12; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(composite(RingElem(Z12, a)), RingElem(Z2, a));
    }
}

TEST(QuotientRing, ErrorsAndTheirWhereTexts)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    ExpectError([] { const QuotientRing Q(RingZ()); }, ERR::NotQuotientRing, "QuotientRing(ring)");
    ExpectError([] { CanonicalRepr(RingElem(RingZ(), 3)); }, ERR::NotElemQuotientRing,
                "CanonicalRepr(r)");
    // A map out of another copy of the integers has the wrong domain.
    const ring otherZZ = NewRingZZ();
    const QuotientRing Z4other(new GeneralQuotientRingImpl(otherZZ, ideal(RingElem(otherZZ, 4))));
    // Since 4 divides 12 the kernel would be suitable; what fails is that the domain is otherZZ
    // and not the base ring of Z12, which is a different ring object.
    ExpectError([&] { InducedHom(Z12, QuotientingHom(Z4other)); }, ERR::BadInducingHom,
                "InducedHom(QuotientRing,hom)");
    // Z -> Z/5 does not vanish on 12.
    const QuotientRing Z5 = NewZmodGeneral(5);
    // The domain is right this time, but 12 maps to 2 in Z5. The text is the same as above, so the
    // error code alone tells the two refusals apart.
    ExpectError([&] { InducedHom(Z12, QuotientingHom(Z5)); }, ERR::BadInducingHomKer,
                "InducedHom(QuotientRing,hom)");
    ExpectError([&] { RingElem(Z12, 1) + RingElem(Z5, 1); }, ERR::MixedRings,
                "RingElem + RingElem");
    ExpectError([&] { ideal(RingElem(Z12, 2)) * ideal(RingElem(Z12, 3)); }, ERR::NYI,
                "GeneralQuotientRingImpl::IdealImpl::mul");
}

// Flattening depends on the base being a QuotientRing. The ring from NewResidueRing is not one, so
// it serves as the representation ring and the values stay elements of it, with 7 reduced to 3
// modulo 4.
TEST(QuotientRing, ResidueRingBaseIsNotFlattened)
{
    const GlobalManager manager;
    // A ring that is not a quotient ring is its own representation ring, even when it is one
    // mathematically; values there print in brackets.
    const ring Z12 = NewResidueRing(12);
    const QuotientRing Q(new GeneralQuotientRingImpl(Z12, ideal(RingElem(Z12, 4))));
    EXPECT_TRUE(ReprRing(Q) == Z12);
    EXPECT_EQ(Text(RingElem(Q, 7)), "(3)");
    EXPECT_FALSE(Q->myIsOutputWithMinus(raw(RingElem(Q, 7))));
    // 3 * 3 = 9 = 1 modulo 4, whereas the multiples of 2 are 0 and 2.
    EXPECT_TRUE(IsInvertible(RingElem(Q, 3)));
    EXPECT_FALSE(IsInvertible(RingElem(Q, 2)));
    ExpectError([&] { characteristic(Q); }, ERR::NYI, "GeneralQuotientRingImpl::characteristic");
    // Powers are products, also where the characteristic is not known.
    EXPECT_EQ(power(RingElem(Q, 3), 3), RingElem(Q, 27));
    EXPECT_EQ(power(RingElem(Q, 3), ZZ(5)), RingElem(Q, 243));
}

TEST(QuotientRing, PowersInAQuotientOfAPolynomialRing)
{
    // Square-and-multiply on the ring's product; its characteristic is not known.
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x"));
    const RingElem x = indet(P, 0);
    const QuotientRing Q = NewQuotientRing(P, ideal(x * x - 2));
    const RingElem a = QuotientingHom(Q)(x);
    ExpectError([&] { characteristic(Q); }, ERR::NYI, "GeneralQuotientRingImpl::characteristic");
    EXPECT_EQ(a * a, RingElem(Q, 2));
    // The relation is a * a = 2, so even powers are constants and odd powers are constants times
    // a: a^3 = 2a, a^10 = 2^5 = 32 and a^11 = 32a.
    EXPECT_EQ(power(a, 3), 2 * a);
    EXPECT_EQ(power(a, 10), RingElem(Q, 32));
    EXPECT_EQ(power(a, ZZ(11)), 32 * a);
    EXPECT_EQ(power(RingElem(Q, 3), 4), RingElem(Q, 81));
    // The rational elements are bounded as in any ring of characteristic 0.
    ExpectError([&] { power(RingElem(Q, 3), power(ZZ(2), 40)); }, ERR::ExpTooBig, "power(r,N)");
}

TEST(QuotientRing, OpenMathFormsAndSymbols)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    std::string log;
    // The recorder writes into log, so log is declared first and outlives om. The separator added
    // between the two outputs goes straight into the string.
    OpenMathOutput om(new RecordingOpenMath(log));
    om << Z12;
    log += " |";
    om << RingElem(Z12, 17);
    const std::string self = "( zarta.QuotientRing setname1.Z ( zarta.ideal setname1.Z ( "
                             "zarta.ideal 1 ( zarta.RingElem setname1.Z 12 ) ) ) )";
    // An element's form repeats the whole form of its ring before its value, and that value is the
    // reduced 5, not 17.
    EXPECT_EQ(log, self + " | ( zarta.RingElem " + self + " 5 )");
    EXPECT_TRUE(symbols(Z12).empty());
    // The symbols are the integers', so their error comes through.
    ExpectError([&] { Z12->mySymbolValue(symbol("x")); }, ERR::nonstandard,
                "RingZImpl::mySymbolValue");
}

TEST(QuotientRing, ExactQuotientsInAQuotientOfAPolynomialRing)
{
    // The ideals of polynomial rings cannot solve den*q = num modulo themselves, but exact
    // quotients of the representation ring still give quotients: rationals embed, and
    // division by constants and by divisors works.
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x"));
    const RingElem x = indet(P, 0);
    const QuotientRing Q = NewQuotientRing(P, ideal(x * x * x - 2));
    const RingHom pi = QuotientingHom(Q);
    const RingElem a = pi(x);
    // Embedding 3/7 needs a quotient by 7, which the rational coefficients supply exactly;
    // multiplying by 7 then leaves 3a.
    EXPECT_EQ(RingElem(Q, QQ(ZZ(3), ZZ(7))) * a * 7, 3 * a);
    EXPECT_EQ(a / 3 * 3, a);
    // x divides x^2 + x exactly in the polynomial ring, with quotient x + 1, so the relation x^3 =
    // 2 is not needed.
    EXPECT_EQ(pi(x * x + x) / a, pi(x + 1));
    EXPECT_EQ(a / a, one(Q));
    // A quotient that only exists modulo the ideal (1/x = x^2/2 here) still needs the ideal.
    ExpectError([&] { one(Q) / a; }, ERR::NYI, "SparsePolyRingBase::IdealImpl::myDivMod");
}

} // namespace
} // namespace Zarta
