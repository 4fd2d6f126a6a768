// Tests of the ideal handle and the operations on ideals, through the ideals of a small ring of
// residues defined here, and of the ideals of fields.
#include "Zarta/ideal.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/MemPool.h"
#include "Zarta/OpenMath.h"
#include "Zarta/RingHom.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The tidy generator of an ideal of a ResidueRing: the divisor d, or 0 for the zero ideal.
std::int64_t Divisor(const ideal& I)
{
    // The zero ideal has no tidy generators, so front() must not be reached for it.
    if (TidyGens(I).empty())
        return 0;
    // An ideal of the residues modulo n is generated by a single divisor of n, so one number
    // describes it. For generators 4 and 6 modulo 12 it is gcd(4, 6, 12) = 2.
    return ResidueRing::Value(raw(TidyGens(I).front()));
}

// ---------------------------------------------------------------------------------------------
// Construction

TEST(Ideal, ConstructorsKeepTheGeneratorsAsGiven)
{
    const ring R = NewResidueRing(12);
    const RingElem a(R, 4), b(R, 6), c(R, 9), d(R, 8);
    EXPECT_EQ(Text(ideal(a)), "ideal(4)");
    EXPECT_EQ(Text(ideal(a, b)), "ideal(4, 6)");
    EXPECT_EQ(Text(ideal(a, b, c)), "ideal(4, 6, 9)");
    EXPECT_EQ(Text(ideal(b, a, c, d)), "ideal(6, 4, 9, 8)");
    EXPECT_EQ(Text(ideal(R, {b, a})), "ideal(6, 4)");
    EXPECT_EQ(Text(ideal(std::vector<RingElem>{c, d})), "ideal(9, 8)");
    EXPECT_EQ(Divisor(ideal(a, b)), 2);
    // The odd generator 9 brings the gcd of 6, 4, 9, 8 and 12 down to 1, so this is the whole
    // ring.
    EXPECT_EQ(Divisor(ideal(b, a, c, d)), 1);
    // The generators are copies: changing the element leaves the ideal alone.
    RingElem x(R, 3);
    const ideal I(x);
    x = 5;
    EXPECT_EQ(Text(I), "ideal(3)");

    // An empty list cannot tell which ring is meant, so the ring is passed along with it.
    const ideal Z(R, {});
    EXPECT_TRUE(IsZero(Z));
    EXPECT_EQ(Text(Z), "ideal()");
    EXPECT_TRUE(gens(Z).empty());
    EXPECT_TRUE(RingOf(Z) == R);
}

TEST(Ideal, ConstructorsRejectMixedRingsAndAnEmptyList)
{
    const ring R = NewResidueRing(12);
    const ring S = NewResidueRing(12); // built alike, still another ring
    const RingElem r(R, 2), s(S, 2);
    struct Case
    {
        std::function<void()> f;
        std::string where;
    };
    // The foreign element stands last in some lists and first in another, so comparing only
    // neighbours at one end would not do. In ideal(R, {s}) the generators agree among themselves
    // and differ only from R.
    const std::vector<Case> cases = {
        {[&] { ideal(r, s); }, "ideal(r1, r2)"},
        {[&] { ideal(r, r, s); }, "ideal(r1, r2, r3)"},
        {[&] { ideal(s, r, r, r); }, "ideal(r1, r2, r3, r4)"},
        {[&] {
             ideal(R, {r, s});
         },
         "ideal(R, gens)"},
        {[&] { ideal(R, {s}); }, "ideal(R, gens)"},
        {[&] {
             ideal(std::vector<RingElem>{r, s});
         },
         "ideal(gens)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectError(c.f, ERR::MixedRings, c.where);
    }
    // Written out by hand because the message is checked here as well as the code and the place.
    // ADD_FAILURE is reached only if the constructor returns.
    try {
        ideal(std::vector<RingElem>{});
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::nonstandard);
        EXPECT_EQ(err.myMessage(), "Empty list of generators: need ring");
        EXPECT_EQ(err.myWhere(), "ideal(gens)");
    }
    // An empty list passes the owner test because nothing in it disagrees. The constructor from a
    // list therefore needs its separate check for emptiness.
    EXPECT_TRUE(HaveSameOwner({}));
    EXPECT_TRUE(HaveSameOwner({r, r}));
    EXPECT_FALSE(HaveSameOwner({r, r, s}));
}

// ---------------------------------------------------------------------------------------------
// Sharing and copy on write

TEST(Ideal, CopiesShareUntilOneChanges)
{
    const ring R = NewResidueRing(12);
    ideal I(RingElem(R, 4));
    const ideal copy(I);
    EXPECT_EQ(I.myRawPtr(), copy.myRawPtr());
    EXPECT_EQ(I->myRefCount(), 2);

    // The implementation has two holders, so += must clone it before appending. Changing it in
    // place would add 6 to copy as well.
    I += ideal(RingElem(R, 6));
    EXPECT_NE(I.myRawPtr(), copy.myRawPtr());
    EXPECT_EQ(Text(I), "ideal(4, 6)");
    EXPECT_EQ(Text(copy), "ideal(4)");
    EXPECT_EQ(copy->myRefCount(), 1);

    // A handle that holds its implementation alone changes it in place.
    const IdealBase* const before = I.myRawPtr();
    // (4, 6) is the ideal (2), and its product with (3) is (6). The handle is now the sole holder,
    // so no clone is made and the address stays the same.
    I *= ideal(RingElem(R, 3));
    EXPECT_EQ(I.myRawPtr(), before);
    EXPECT_EQ(Divisor(I), 6);
    EXPECT_EQ(I.myMakeUnique(), before);
}

TEST(Ideal, BinaryOperationsLeaveTheirOperandsAndTheirSharersAlone)
{
    const ring R = NewResidueRing(12);
    const ideal I(RingElem(R, 4));
    const ideal J(RingElem(R, 6));
    const ideal sharesI(I), sharesJ(J);
    struct Case
    {
        std::string name;
        ideal result;
        std::int64_t divisor;
    };
    // The colon I:J holds each r with 6r in (4), which means r is even, hence 2. For J:I, 4r must
    // lie in (6), so r is a multiple of 3.
    const std::vector<Case> cases = {
        {"I+J", I + J, 2},
        {"I*J", I * J, 0},                 // 24 = 0 modulo 12
        {"intersect", intersect(I, J), 0}, // lcm 12 is 0 modulo 12
        {"colon I:J", colon(I, J), 2},
        {"colon J:I", colon(J, I), 3},
        {"I+I", I + I, 4},
        {"I*I", I * I, 4}, // 16 = 4 modulo 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Divisor(c.result), c.divisor);
    }
    // A sum joins the two generator lists without simplifying or removing duplicates; only the
    // tidy generators are reduced.
    EXPECT_EQ(Text(I + J), "ideal(4, 6)");
    EXPECT_EQ(Text(I + I), "ideal(4, 4)");
    EXPECT_EQ(Text(I), "ideal(4)");
    EXPECT_EQ(Text(J), "ideal(6)");
    EXPECT_EQ(I.myRawPtr(), sharesI.myRawPtr());
    EXPECT_EQ(J.myRawPtr(), sharesJ.myRawPtr());
    EXPECT_EQ(I->myRefCount(), 2);
}

TEST(Ideal, AddingAnIdealToItselfAliasesTheArgument)
{
    const ring R = NewResidueRing(12);
    ideal I(RingElem(R, 4), RingElem(R, 8));
    // The generators being read are the ones being extended. Appending to a vector can move its
    // storage, so iterating over the argument while growing the target would read freed memory.
    I += I;
    EXPECT_EQ(Text(I), "ideal(4, 8, 4, 8)");
    I *= I;
    // Each generator is a multiple of 4, and 4 * 4 = 16 = 4 modulo 12, so the square is the same
    // ideal.
    EXPECT_EQ(Divisor(I), 4);
}

TEST(Ideal, OperationsOfTwoIdealsRejectMixedRingsAndChangeNothing)
{
    const ring R = NewResidueRing(12);
    const ring S = NewResidueRing(12);
    ideal I(RingElem(R, 4));
    const IdealBase* const before = I.myRawPtr();
    const ideal K(RingElem(S, 4));
    struct Case
    {
        std::function<void()> f;
        std::string where;
    };
    // Equality and containment are decided by testing generators for membership, which is why
    // their errors name IsElem. Assignment is refused too: an ideal handle cannot be moved to
    // another ring.
    const std::vector<Case> cases = {
        {[&] { I + K; }, "ideal+ideal"},
        {[&] { I* K; }, "ideal*ideal"},
        {[&] { intersect(I, K); }, "intersect(ideal,ideal)"},
        {[&] { colon(I, K); }, "colon(ideal,ideal)"},
        {[&] { I += K; }, "ideal+=ideal"},
        {[&] { I *= K; }, "ideal*=ideal"},
        {[&] { I = K; }, "ideal=ideal (assignment)"},
        {[&] { IsElem(RingElem(S, 4), I); }, "IsElem(r, I)"},
        {[&] { (void)(I == K); }, "IsElem(r, I)"},
        {[&] { IsContained(I, K); }, "IsElem(r, I)"},
        {[&] { RingElem(S, 5) % I; }, "r%I  -- reduction of RingElem modulo an ideal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectError(c.f, ERR::MixedRings, c.where);
    }
    // The mixed-ring check comes before any change, so the failed +=, *= and = leave both the
    // implementation and its generators as they were.
    EXPECT_EQ(I.myRawPtr(), before);
    EXPECT_EQ(Text(I), "ideal(4)");
}

TEST(Ideal, AssignmentSharesAndSurvivesSelfAssignment)
{
    const ring R = NewResidueRing(12);
    ideal I(RingElem(R, 4));
    const ideal J(RingElem(R, 3));
    I = J;
    EXPECT_EQ(I.myRawPtr(), J.myRawPtr());
    EXPECT_EQ(J->myRefCount(), 2);
    ideal alone(RingElem(R, 6));
    // The count is 1, so an assignment that released the old implementation before taking hold of
    // the new one would destroy the very object it is about to keep. Writing *& avoids a compiler
    // warning about plain self-assignment.
    alone = *&alone;
    EXPECT_EQ(alone->myRefCount(), 1);
    EXPECT_EQ(Text(alone), "ideal(6)");
}

// ---------------------------------------------------------------------------------------------
// Powers

TEST(Ideal, PowersAgreeWithRepeatedProducts)
{
    const ring R = NewResidueRing(192); // 2^6 * 3
    const ideal I(RingElem(R, 2), RingElem(R, 6));
    // The whole ring is the empty product, matching power(I, 0).
    ideal product(RingElem(R, 1));
    for (std::int32_t n = 0; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const ideal P = power(I, n);
        EXPECT_EQ(Divisor(P), Divisor(product));
        EXPECT_TRUE(P == product);
        EXPECT_EQ(Divisor(power(I, ZZ(n))), Divisor(product));
        // Multiplying at the end of the pass means that product is I^n whenever the comparisons
        // above run.
        product *= I;
    }
    EXPECT_EQ(Divisor(power(I, 5)), 32);
    // The first power needs no multiplication, so the result simply shares I's implementation.
    EXPECT_EQ(power(I, 1).myRawPtr(), I.myRawPtr());
    EXPECT_EQ(Text(I), "ideal(2, 6)");

    const ideal Z(R, {});
    // Exponent 0 gives the whole ring even for the zero ideal.
    EXPECT_TRUE(IsOne(power(Z, 0)));
    EXPECT_TRUE(IsZero(power(Z, 3)));
}

TEST(Ideal, PowerRejectsNegativeAndHugeExponents)
{
    const ring R = NewResidueRing(12);
    const ideal I(RingElem(R, 2));
    ExpectError([&] { power(I, -1); }, ERR::NotNonNegative, "power(I,n)");
    ExpectError([&] { power(I, ZZ(-3)); }, ERR::NotNonNegative, "power(I,n)");
    // This is one more than a 32-bit exponent can hold, so it is refused before any conversion to
    // the narrower type.
    ExpectError([&] { power(I, ZZ(2147483647) + 1); }, ERR::ExpTooBig, "power(I,N)");
    // The value is -2147483649, below the 32-bit range. It reports ExpTooBig and not
    // NotNonNegative, so the range is tested before the sign; -3 above fits and fails on its sign.
    ExpectError([&] { power(I, -ZZ(2147483647) - 2); }, ERR::ExpTooBig, "power(I,N)");
    // The exponent 2^31 - 1 is accepted; the square-and-multiply loop needs 31 steps.
    EXPECT_EQ(Divisor(power(I, ZZ(2147483647))), 4);
}

// ---------------------------------------------------------------------------------------------
// Elements, containment, reduction

TEST(Ideal, MembershipAndReduction)
{
    const ring R = NewResidueRing(12);
    const ideal I(RingElem(R, 8)); // the ideal (4)
    EXPECT_TRUE(IsElem(RingElem(R, 4), I));
    EXPECT_FALSE(IsElem(RingElem(R, 6), I));
    // Integers and rationals are first mapped into the ring of I: 16 becomes 4 and -4 becomes 8,
    // both multiples of 4.
    EXPECT_TRUE(IsElem(16, I));
    EXPECT_TRUE(IsElem(ZZ(-4), I));
    EXPECT_TRUE(IsElem(QQ(20), I));
    EXPECT_FALSE(IsElem(ZZ(2), I));
    EXPECT_EQ(RingElem(R, 7) % I, 3);
    EXPECT_EQ(14 % I, 2);
    // -1 is 11 modulo 12, and reducing 11 by the generator 4 leaves 3.
    EXPECT_EQ(ZZ(-1) % I, 3);
    EXPECT_EQ(QQ(ZZ(1), ZZ(5)) % I, 1); // 1/5 is 5 modulo 12
    // 2 has no inverse modulo 12, so the failure happens while 1/2 is being converted, before any
    // reduction by I.
    ExpectError([&] { QQ(ZZ(1), ZZ(2)) % I; }, ERR::EmbedQQFailed,
                "RingBase::myNew(QQ) -- generic embedding function");
    const RingElem x(R, 11);
    // Reduction returns a new element and leaves x as it was.
    const RingElem reduced = x % I;
    EXPECT_EQ(x, 11);
    EXPECT_EQ(reduced, 3);
    EXPECT_FALSE(IsOne(I));
    EXPECT_TRUE(IsOne(ideal(RingElem(R, 8), RingElem(R, 3))));
}

TEST(Ideal, ContainmentAndEquality)
{
    const ring R = NewResidueRing(12);
    const ring S = NewResidueRing(12);
    const ideal twoThree(RingElem(R, 2), RingElem(R, 3));
    const ideal whole(RingElem(R, 1));
    // 3 - 2 = 1 lies in the first ideal. Equality means containment both ways, so different
    // generators do not matter.
    EXPECT_TRUE(twoThree == whole);
    // The larger divisor gives the smaller ideal: each multiple of 4 is a multiple of 2, but 2 is
    // no multiple of 4.
    EXPECT_TRUE(IsContained(ideal(RingElem(R, 4)), ideal(RingElem(R, 2))));
    EXPECT_FALSE(IsContained(ideal(RingElem(R, 2)), ideal(RingElem(R, 4))));
    EXPECT_TRUE(ideal(RingElem(R, 4)) != ideal(RingElem(R, 2)));
    // No generators: contained in every ideal, even of another ring, without a test.
    EXPECT_TRUE(IsContained(ideal(S, {}), twoThree));
    EXPECT_TRUE(ideal(R, {}) == ideal(RingElem(R, 0)));
    // Ideals of different rings are never equal, not even two without generators.
    const ideal cases[][2] = {
        {ideal(R, {}), ideal(S, {})},
        {ideal(R, {}), ideal(RingElem(S, 2))},
        {twoThree, ideal(RingElem(S, 1))},
    };
    for (const auto& pair : cases) {
        // NB: named references, since a lambda may not capture structured bindings in C++17.
        const ideal& I = pair[0];
        const ideal& J = pair[1];
        SCOPED_TRACE(Text(I) + " == " + Text(J));
        // With no generators to test, containment alone would accept the first pair, so equality
        // has to compare the rings itself. != raises the same error instead of answering true.
        ExpectError([&] { (void)(I == J); }, ERR::MixedRings, "IsElem(r, I)");
        ExpectError([&] { (void)(I != J); }, ERR::MixedRings, "IsElem(r, I)");
    }
}

// ---------------------------------------------------------------------------------------------
// Primality and maximality flags

TEST(Ideal, FlagsAreTestedOnceAndCached)
{
    const ring R = NewResidueRing(12);
    const ideal I(RingElem(R, 3));
    const ideal J(RingElem(R, 6));
    // The counters are static and other tests may have raised them already, so only the increase
    // since this point is compared.
    const int primeTests = ResidueIdeal::ourPrimeTests;
    const int maximalTests = ResidueIdeal::ourMaximalTests;
    EXPECT_TRUE(IsMaximal(I));
    EXPECT_TRUE(IsPrime(I)); // settled by the maximality test
    EXPECT_FALSE(IsPrime(J));
    EXPECT_FALSE(IsPrime(J));
    EXPECT_FALSE(IsMaximal(J)); // settled by the primality test
    // One primality test, for J, although IsPrime was called three times; one maximality test, for
    // I. The other answers came from stored flags.
    EXPECT_EQ(ResidueIdeal::ourPrimeTests, primeTests + 1);
    EXPECT_EQ(ResidueIdeal::ourMaximalTests, maximalTests + 1);
    // A clone keeps the flags.
    ideal copy(I);
    // copy shares I's implementation until this call, which therefore has to clone it.
    EXPECT_NE(copy.myMakeUnique(), I.myRawPtr());
    EXPECT_EQ(copy->myMaximalFlag(), IdealBase::Flag::True);
    EXPECT_EQ(copy->myPrimeFlag(), IdealBase::Flag::True);
}

TEST(Ideal, UserAssertionsSetFlagsAndRejectContradictions)
{
    const ring R = NewResidueRing(12);
    const int tests = ResidueIdeal::ourPrimeTests + ResidueIdeal::ourMaximalTests;
    const ideal I(RingElem(R, 2));
    // Asserting that an ideal is maximal also settles that it is prime, so neither question below
    // runs a test.
    I->mySetMaximalFlag(true);
    EXPECT_TRUE(IsPrime(I));
    EXPECT_TRUE(IsMaximal(I));
    const ideal J(RingElem(R, 4));
    // The implication works in reverse as well: an ideal that is not prime is not maximal.
    J->mySetPrimeFlag(false);
    EXPECT_FALSE(IsMaximal(J));
    const ideal K(RingElem(R, 6));
    // Primality says nothing about maximality, so that flag stays unknown. An assertion is taken
    // at its word: 6 generates no prime ideal modulo 12, yet IsPrime answers true afterwards.
    K->mySetPrimeFlag(true);
    EXPECT_EQ(K->myMaximalFlag(), IdealBase::Flag::Unknown);
    K->mySetMaximalFlag(false);
    EXPECT_TRUE(IsPrime(K));
    EXPECT_EQ(ResidueIdeal::ourPrimeTests + ResidueIdeal::ourMaximalTests, tests);

    struct Case
    {
        std::function<void()> f;
        std::string where;
    };
    // The second and third cases contradict flags that were only derived: J's not maximal from not
    // prime, and I's prime from maximal.
    const std::vector<Case> cases = {
        {[&] { I->mySetMaximalFlag(false); }, "mySetMaximalFlag"},
        {[&] { J->mySetMaximalFlag(true); }, "mySetMaximalFlag"},
        {[&] { I->mySetPrimeFlag(false); }, "IamPrime"},
        {[&] { J->mySetPrimeFlag(true); }, "IamPrime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        try {
            c.f();
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myCode(), ERR::nonstandard);
            EXPECT_EQ(err.myMessage(), "Contradictory user assertion");
            EXPECT_EQ(err.myWhere(), c.where);
        }
    }
    // A refused assertion leaves the earlier flags in force.
    EXPECT_TRUE(IsMaximal(I));
    EXPECT_FALSE(IsPrime(J));
}

TEST(Ideal, SaturationAndEliminationAreNotProvidedByDefault)
{
    const ring R = NewResidueRing(12);
    ideal I(RingElem(R, 2));
    const ideal J(I);
    ExpectError([&] { I.myMakeUnique()->mySaturate(J); }, ERR::NYI,
                "myElim (only for SparsePolyRing)");
    ExpectError([&] { I.myMakeUnique()->myElim({}); }, ERR::NYI,
                "myElim (only for SparsePolyRing)");
}

// ---------------------------------------------------------------------------------------------
// Output

TEST(Ideal, OpenMathFormWrapsTheRingAndTheGenerators)
{
    const ring R = NewResidueRing(12);
    std::string log;
    OpenMathOutput om(new RecordingOpenMath(log));
    om << ideal(RingElem(R, 4), RingElem(R, 6));
    const std::string self = "( testing.Residues 12 )";
    // The outer application pairs the ring with an inner one holding the number of generators and
    // then each generator, which repeats its ring.
    EXPECT_EQ(log, "( zarta.ideal " + self + " ( zarta.ideal 2 ( zarta.RingElem " + self +
                       " 4 ) ( zarta.RingElem " + self + " 6 ) ) )");
    log.clear();
    om << ideal(R, {});
    // With no generators the inner application still appears, with count 0, and the ring is still
    // recorded.
    EXPECT_EQ(log, "( zarta.ideal " + self + " ( zarta.ideal 0 ) )");
}

// ---------------------------------------------------------------------------------------------
// Ideals of fields

TEST(FieldIdeal, ZeroIdealIsPrimeAndMaximalFromTheStart)
{
    const ring F = NewResidueRing(7);
    // Two ways to write the zero ideal: no generators, and two generators that are both zero,
    // since 7 = 0 modulo 7.
    for (const std::vector<RingElem>& g :
         {std::vector<RingElem>{}, std::vector<RingElem>{RingElem(F), RingElem(F, 7)}}) {
        SCOPED_TRACE(g.size());
        const ideal I = NewFieldIdeal(F, g);
        // Both flags are known straight after construction. In a field the zero ideal is the only
        // proper ideal, so it is prime and maximal.
        EXPECT_EQ(I->myPrimeFlag(), IdealBase::Flag::True);
        EXPECT_EQ(I->myMaximalFlag(), IdealBase::Flag::True);
        EXPECT_TRUE(IsZero(I));
        EXPECT_FALSE(IsOne(I));
        EXPECT_TRUE(TidyGens(I).empty());
        // The supplied zeros are kept as generators and dropped only from the tidy list.
        EXPECT_EQ(gens(I).size(), g.size());
        EXPECT_TRUE(IsPrime(I) && IsMaximal(I));
    }
}

TEST(FieldIdeal, WholeFieldKeepsTheSuppliedGenerators)
{
    const ring F = NewResidueRing(7);
    const ideal I = NewFieldIdeal(F, {RingElem(F, 0), RingElem(F, 3)});
    EXPECT_TRUE(IsOne(I));
    EXPECT_FALSE(IsZero(I));
    EXPECT_EQ(Text(I), "ideal(0, 3)");
    // ASSERT ends the test on failure, so front() below is not called on an empty list.
    ASSERT_EQ(TidyGens(I).size(), 1u);
    EXPECT_TRUE(IsOne(TidyGens(I).front()));
    // Prime and maximal ideals are proper by definition, so the whole field is neither.
    EXPECT_EQ(I->myPrimeFlag(), IdealBase::Flag::False);
    EXPECT_EQ(I->myMaximalFlag(), IdealBase::Flag::False);
    EXPECT_FALSE(IsPrime(I) || IsMaximal(I));
    // Through the ring's own factory.
    EXPECT_TRUE(IsOne(ideal(RingElem(F, 3))));
    EXPECT_TRUE(IsZero(ideal(RingElem(F, 0), RingElem(F, 14))));
}

TEST(FieldIdeal, FactoryNeedsAFieldAndItsElements)
{
    const ring R = NewResidueRing(12);
    const ring F = NewResidueRing(7);
    const ring G = NewResidueRing(7);
    // The empty list is refused as well, so the ring is checked whatever the generators are.
    ExpectError([&] { NewFieldIdeal(R, {}); }, ERR::NotField, "NewFieldIdeal");
    ExpectError([&] { NewFieldIdeal(R, {RingElem(F, 1)}); }, ERR::NotField, "NewFieldIdeal");
    ExpectError(
        [&] {
            NewFieldIdeal(F, {RingElem(F, 1), RingElem(G, 1)});
        },
        ERR::MixedRings, "NewFieldIdeal");
}

TEST(FieldIdeal, SumsIntersectionsAndColons)
{
    const ring F = NewResidueRing(7);
    const ideal zero = NewFieldIdeal(F, {RingElem(F, 0)});
    const ideal five = NewFieldIdeal(F, {RingElem(F, 5)});
    const ideal whole = NewFieldIdeal(F, {RingElem(F, 1)});
    struct Case
    {
        std::string name;
        ideal result;
        bool isZero;
        std::string printed;
    };
    // Sums print the joined generator lists, while intersections and colons print the tidy form,
    // ideal() or ideal(1). (0):(0) is the whole field because each element times 0 is 0; (0):(5)
    // is zero because 5 is invertible.
    const std::vector<Case> cases = {
        {"(0)+(0)", zero + zero, true, "ideal(0, 0)"},
        {"(0)+(5)", zero + five, false, "ideal(0, 5)"},
        {"(5)+(0)", five + zero, false, "ideal(5, 0)"},
        {"(1) meet (0)", intersect(whole, zero), true, "ideal()"},
        {"(0) meet (1)", intersect(zero, whole), true, "ideal()"},
        {"(5) meet (1)", intersect(five, whole), false, "ideal(1)"},
        {"(0):(0)", colon(zero, zero), false, "ideal(1)"},
        {"(0):(5)", colon(zero, five), true, "ideal()"},
        {"(5):(0)", colon(five, zero), false, "ideal(1)"},
        {"(5):(5)", colon(five, five), false, "ideal(1)"},
        {"(0)*(5)", zero * five, true, "ideal(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsZero(c.result), c.isZero);
        EXPECT_EQ(TidyGens(c.result).empty(), c.isZero);
        EXPECT_EQ(Text(c.result), c.printed);
        // The flags must follow the result and not the operands: (0)+(5) starts from an ideal
        // flagged prime and maximal and ends as neither.
        const IdealBase::Flag flag = c.isZero ? IdealBase::Flag::True : IdealBase::Flag::False;
        EXPECT_EQ(c.result->myPrimeFlag(), flag);
        EXPECT_EQ(c.result->myMaximalFlag(), flag);
    }
    EXPECT_EQ(Text(zero), "ideal(0)");
    EXPECT_EQ(Text(five), "ideal(5)");
    ideal I = five;
    I += I;
    EXPECT_EQ(Text(I), "ideal(5, 5)");
    EXPECT_TRUE(five == whole);
    EXPECT_TRUE(zero != whole);
}

TEST(FieldIdeal, ProductOfTheWholeFieldIsNotProvided)
{
    const ring F = NewResidueRing(7);
    ideal whole = NewFieldIdeal(F, {RingElem(F, 2)});
    ExpectError([&] { whole *= whole; }, ERR::NYI, "FieldIdealImpl::mul");
    // Squaring reaches the same kernel as *=, hence the same reported place.
    ExpectError([&] { power(whole, 2); }, ERR::NYI, "FieldIdealImpl::mul");
    EXPECT_EQ(Text(whole), "ideal(2)");
    // Exponent 1 multiplies nothing and so succeeds even for the whole field; powers of the zero
    // ideal do go through the product.
    EXPECT_TRUE(IsOne(power(whole, 1)));
    EXPECT_TRUE(IsZero(power(NewFieldIdeal(F, {}), 4)));
}

TEST(FieldIdeal, ReductionDivisionAndAssertions)
{
    const ring F = NewResidueRing(7);
    const ideal zero = NewFieldIdeal(F, {});
    const ideal whole = NewFieldIdeal(F, {RingElem(F, 6)});
    const RingElem x(F, 3);
    // Only 0 is a multiple of 0, so reduction by the zero ideal changes nothing. Modulo the whole
    // field each element reduces to 0.
    EXPECT_EQ(x % zero, 3);
    EXPECT_EQ(x % whole, 0);
    EXPECT_TRUE(IsElem(0, zero));
    EXPECT_FALSE(IsElem(x, zero));
    EXPECT_TRUE(IsElem(x, whole));

    RingElem q(F, 5);
    zero->myDivMod(raw(q), raw(x), raw(RingElem(F, 2)));
    EXPECT_EQ(q, 5); // 2*5 = 3 modulo 7
    // q is reset so that the next result must come from the call: 1/3 is 5, since 3 * 5 = 15 = 1
    // modulo 7.
    q = 4;
    zero->myDivMod(raw(q), raw(RingElem(F, 1)), raw(RingElem(F, 3)));
    EXPECT_EQ(q, 5);
    // Modulo the whole field all elements are equivalent, and the kernel answers with the
    // representative 0.
    whole->myDivMod(raw(q), raw(x), raw(RingElem(F, 2)));
    EXPECT_EQ(q, 0);

    // Construction settles both flags, so an opposite assertion is a contradiction at once,
    // without a test having run. The agreeing ones below are accepted.
    ExpectError([&] { zero->mySetMaximalFlag(false); }, ERR::nonstandard, "mySetMaximalFlag");
    ExpectError([&] { zero->mySetPrimeFlag(false); }, ERR::nonstandard, "IamPrime");
    ExpectError([&] { whole->mySetPrimeFlag(true); }, ERR::nonstandard, "IamPrime");
    ExpectError([&] { whole->mySetMaximalFlag(true); }, ERR::nonstandard, "mySetMaximalFlag");
    zero->mySetMaximalFlag(true);
    whole->mySetPrimeFlag(false);
    EXPECT_TRUE(IsMaximal(zero));
    EXPECT_FALSE(IsMaximal(whole));
}

} // namespace
} // namespace Zarta
