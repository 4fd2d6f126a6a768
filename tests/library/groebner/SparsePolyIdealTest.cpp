// Tests of the ideals of sparse polynomial rings: the kept basis, membership, sums, products,
// intersections, colons, saturations and eliminations with their zero and empty cases, the
// monomial shortcuts, the queries answered from the basis, and interrupted computations.
#include "Zarta/SparsePolyIdeal.h"
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ExpectError;
using Testing::ExpectSameBasis;
using Testing::ReadPoly;
using Testing::ReadPolys;
using Testing::RingFor;
using Testing::Text;

const SparsePolyRingBase::IdealImpl& Impl(const ideal& I)
{
    return *static_cast<const SparsePolyRingBase::IdealImpl*>(I.myRawPtr());
}

class SparsePolyIdeal : public ::testing::Test
{
protected:
    ideal Ideal(const std::vector<std::string>& gens) const { return ideal(P, ReadPolys(P, gens)); }
    RingElem Poly(const std::string& f) const { return ReadPoly(P, f); }
    // Both sides go through GBasis, so the expected list need only generate the ideal; it does not
    // have to be a Groebner basis itself.
    void ExpectIdeal(const ideal& I, const std::vector<std::string>& basis) const
    {
        ExpectSameBasis(GBasis(I), GBasis(Ideal(basis)));
    }

    // NB: first, so that it is destroyed after the rings.
    std::unique_ptr<GlobalManager> manager = std::make_unique<GlobalManager>();
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
};

TEST_F(SparsePolyIdeal, MembershipAndNormalForms)
{
    const ideal I = Ideal({"x^2-y", "x*y-1"});
    EXPECT_TRUE(IsElem(Poly("x^3-x*y"), I));
    // y*(x^2-y) - x*(x*y-1) = x - y^2, so this is a member, although its leading term y^2 is
    // divisible by neither x^2 nor x*y. Reducing by the given generators alone would miss it.
    EXPECT_TRUE(IsElem(Poly("y^2-x"), I));
    EXPECT_FALSE(IsElem(Poly("x+y"), I));
    EXPECT_FALSE(IsOne(I));
    EXPECT_FALSE(IsZero(I));
    // Modulo I, x^3*z goes to x*y*z and then to z, and y^2 goes to x, so the normal form is 2*x +
    // z + 1.
    const RingElem f = Poly("x^3*z+y^2+x+1");
    const RingElem r = f % I;
    EXPECT_TRUE(IsElem(f - r, I));
    // A normal form must be a fixed point: reducing it once more by the basis changes nothing.
    EXPECT_TRUE(r == NR(r, GBasis(I)));
    // 1 = y*x - (x*y-1), so the two generators give the whole ring.
    EXPECT_TRUE(IsOne(Ideal({"x*y-1", "x"})));
}

TEST_F(SparsePolyIdeal, ZeroIdealsAndKeptBasis)
{
    // A list without generators and a list holding just zeros must behave alike.
    for (const ideal& Z : {Ideal({}), Ideal({"0", "0"})}) {
        EXPECT_TRUE(IsZero(Z));
        EXPECT_TRUE(GBasis(Z).empty());
        // The flag stays false for a zero ideal even though GBasis has just answered, so a false
        // flag does not prove that the basis was never asked for.
        EXPECT_FALSE(Impl(Z).myGBasisIsValid());
        EXPECT_FALSE(IsElem(Poly("x"), Z));
    }
    const ideal I = Ideal({"x^2-y", "x*y-1"});
    // Held by reference so that the addresses can be compared below: a second call has to hand out
    // the same kept vector and not a fresh computation. Its three elements have the leading terms
    // x^2, x*y and y^2.
    const std::vector<RingElem>& first = Impl(I).myGBasis();
    EXPECT_TRUE(Impl(I).myGBasisIsValid());
    EXPECT_EQ(&first, &Impl(I).myGBasis());
    EXPECT_EQ(Impl(I).myGBasis().size(), 3u);
    // Generators stay as given: zeros and repetitions included.
    EXPECT_EQ(gens(Ideal({"x", "0", "x"})).size(), 3u);
}

TEST_F(SparsePolyIdeal, MonomialIdealsTakeShortcuts)
{
    const ideal I = Ideal({"3*x^2", "x^3*y", "y^2"});
    EXPECT_TRUE(AreGensMonomial(I));
    // x^3*y is a multiple of 3*x^2 and drops out, 3*x^2 comes back with coefficient 1, and the
    // smaller term y^2 stands first.
    const std::vector<RingElem> GB = GBasis(I);
    ASSERT_EQ(GB.size(), 2u);
    EXPECT_TRUE(GB[0] == Poly("y^2"));
    EXPECT_TRUE(GB[1] == Poly("x^2"));
    // The generators are the least common multiples of the pairs: x with x gives x, x with y gives
    // x*y. They are not made minimal, so x*y stays although x divides it.
    const ideal meet = intersect(Ideal({"x"}), Ideal({"x", "y"}));
    EXPECT_EQ(Text(gens(meet).size()), "2");
    EXPECT_TRUE(gens(meet)[0] == Poly("x") && gens(meet)[1] == Poly("x*y"));
    EXPECT_TRUE(IsZero(intersect(Ideal({}), Ideal({"x"}))));
    ideal sum = Ideal({"x"}) + Ideal({"x+y"});
    // The answer depends on the generators and not on the ideal: this sum equals (x, y), which is
    // monomial, yet the generator x+y is not. A coefficient such as the 2 in 2*y^3 does no harm.
    EXPECT_FALSE(AreGensMonomial(sum));
    ExpectIdeal(sum, {"x", "y"});
    EXPECT_TRUE(AreGensMonomial(Ideal({"x"}) + Ideal({"2*y^3"})));
}

TEST_F(SparsePolyIdeal, ProductsUseEveryPairOfGenerators)
{
    // Summing the generators first would lose x*y here: (x + y)*(x - y) = x^2 - y^2.
    const ideal product = Ideal({"x", "y"}) * Ideal({"x", "-y"});
    EXPECT_TRUE(IsElem(Poly("x*y"), product));
    ExpectIdeal(product, {"x^2", "x*y", "y^2"});
    // -x*y and x*y generate the same: one of them is kept.
    EXPECT_EQ(gens(product).size(), 3u);
    struct Case
    {
        std::vector<std::string> I, J, expected;
    };
    // An empty list stands for an ideal without generators, which makes the product zero on either
    // side. A zero beside other generators adds nothing: (x, 0)*(y) = (x*y).
    const std::vector<Case> cases = {
        {{"x"}, {"y"}, {"x*y"}},
        {{"x-1", "y"}, {"x+1"}, {"x^2-1", "x*y+y"}},
        {{}, {"x"}, {}},
        {{"x"}, {}, {}},
        {{"x", "0"}, {"y"}, {"x*y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.I.size()) + " by " + Text(c.J.size()));
        // The strings are parsed anew for each ring, because elements of one ring cannot generate
        // an ideal of another.
        for (const SparsePolyRing& R : {P, RingFor(101, "x,y,z", "drl")}) {
            const ideal I(R, ReadPolys(R, c.I));
            const ideal J(R, ReadPolys(R, c.J));
            const ideal IJ = I * J;
            ExpectSameBasis(GBasis(IJ), GBasis(ideal(R, ReadPolys(R, c.expected))));
            EXPECT_EQ(IsZero(IJ), c.expected.empty());
        }
    }
}

TEST_F(SparsePolyIdeal, ProductsAndPowersKeepFewGenerators)
{
    // Products drop zeros and scalar multiples of earlier products, in their order; of monomial
    // products only the minimal ones stay.
    struct Case
    {
        std::vector<std::string> I, J, gens;
    };
    // The first ideal's generators form the outer loop. In the first case the products are x^2,
    // x*y, 2*x^2, 2*x*y, x*y and y^2, of which the first, second and last stay. In the second,
    // y^3*x is dropped because x*y^2 divides it. The last has no monomial generators, so just the
    // repeated product (y^3+z)*(x^2+y) goes.
    const std::vector<Case> cases = {
        {{"x", "2*x", "y"}, {"x", "y"}, {"x^2", "x*y", "y^2"}},
        {{"x^2", "x*y", "y^3"}, {"x", "y"}, {"x^3", "x^2*y", "x*y^2", "y^4"}},
        {{"x+y", "0", "3*x+3*y"}, {"x-z", "2*x-2*z"}, {"x^2+x*y-x*z-y*z"}},
        {{"x^2+y", "y^3+z"},
         {"y^3+z", "x^2+y"},
         {"x^2*y^3+y^4+x^2*z+y*z", "x^4+2*x^2*y+y^2", "y^6+2*y^3*z+z^2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.I.front() + " times " + c.J.front());
        const ideal IJ = Ideal(c.I) * Ideal(c.J);
        const std::vector<RingElem> expected = ReadPolys(P, c.gens);
        // A fatal check, since the loop below indexes both lists by the length of the expected
        // one.
        ASSERT_EQ(gens(IJ).size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(gens(IJ)[i] == expected[i]) << i;
    }

    // A power has one generator per distinct product: e + 1 for two generators.
    for (const long e : {2L, 5L, 20L, 24L}) {
        SCOPED_TRACE(e);
        // The products are x^(2*i)*y^(e-i) for i from 0 to e. None divides another, so all e + 1
        // are minimal and must be kept.
        const ideal monomials = power(Ideal({"x^2", "y"}), e);
        ASSERT_EQ(gens(monomials).size(), static_cast<std::size_t>(e + 1));
        EXPECT_TRUE(AreGensMonomial(monomials));
        for (long i = 0; i <= e; ++i)
            EXPECT_TRUE(IsElem(power(Poly("x^2"), i) * power(Poly("y"), e - i), monomials)) << i;
        // Just short of membership: a pure power of x needs the exponent 2*e, and y^(e-1) needs a
        // factor x^2 where the next line offers x. For e = 2 these are x^3 and x*y against (x^4,
        // x^2*y, y^2).
        EXPECT_FALSE(IsElem(power(Poly("x"), 2 * e - 1), monomials));
        EXPECT_FALSE(IsElem(Poly("x") * power(Poly("y"), e - 1), monomials));
        if (e <= 5) {
            const ideal binomials = power(Ideal({"x^2+y", "y^3+z"}), e);
            EXPECT_EQ(gens(binomials).size(), static_cast<std::size_t>(e + 1));
            // The comparison value grows from the unit ideal by one factor per round, as E*(f, g)
            // = E*(f) + E*(g). It multiplies by single generators and so does not rest on power
            // itself.
            ideal expected = Ideal({"1"});
            for (long i = 0; i < e; ++i)
                expected = ideal(P, gens(expected * Ideal({"x^2+y"}))) +
                           ideal(P, gens(expected * Ideal({"y^3+z"})));
            ExpectSameBasis(GBasis(binomials), GBasis(expected));
        }
    }
    // The monomials of degree 10 in three indeterminates number 12*11/2 = 66.
    EXPECT_EQ(gens(power(Ideal({"x", "y", "z"}), 10)).size(), 66u);
}

TEST_F(SparsePolyIdeal, IntersectionsSkipZeroGenerators)
{
    ExpectIdeal(intersect(Ideal({"x", "0"}), Ideal({"y"})), {"x*y"});
    // x^2-y shares no factor with the second ideal's components, so the intersection is the
    // product: x^2-y times x*y and times z.
    ExpectIdeal(intersect(Ideal({"x^2-y"}), Ideal({"x*y", "z"})), {"x^3*y-x*y^2", "x^2*z-y*z"});
    EXPECT_TRUE(IsZero(intersect(Ideal({"x+y"}), Ideal({"0"}))));
}

TEST_F(SparsePolyIdeal, Colons)
{
    // Anything times 0 lies in (x), so the colon is the whole ring. The zero in the third case
    // below must likewise impose no condition.
    ExpectIdeal(colon(Ideal({"x"}), Ideal({"0"})), {"1"});
    // By x the colon is (x, y), by y it is (x), and the answer is the intersection of the two.
    // Stopping after the first generator would give too large an ideal.
    ExpectIdeal(colon(Ideal({"x^2", "x*y"}), Ideal({"x", "y"})), {"x"});
    ExpectIdeal(colon(Ideal({"x^2*y+z^3", "x*z^2-y^2", "y*z-x^3"}), Ideal({"x", "y*z", "0"})),
                {"z^3", "x*z^2-y^2", "y^2*z", "x*y^2", "x^2*y", "x^3-y*z", "y^4"});
    ExpectIdeal(colon(Ideal({"x"}), Ideal({})), {"1"});
    EXPECT_TRUE(IsZero(colon(Ideal({}), Ideal({"x"}))));
    // One ideal without generators is accepted on either side, as the two checks above show; the
    // refusal is for both at once.
    try {
        (void)colon(Ideal({}), Ideal({}));
        ADD_FAILURE() << "two empty ideals were taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "One argument must be non empty");
    }
}

TEST_F(SparsePolyIdeal, SaturationUsesEveryGenerator)
{
    // Saturating by x alone gives (y) and by y alone gives (x); their intersection is (x*y) again.
    // Using one of the generators would enlarge the ideal wrongly.
    ExpectIdeal(saturate(Ideal({"x*y"}), Ideal({"x", "y"})), {"x*y"});
    ExpectIdeal(saturate(Ideal({"x*y"}), Ideal({"x"})), {"y"});
    // One colon by y frees x^3-x*z, but the second generator carries y^2 and needs another step
    // before x^2*z-z^2 appears.
    ExpectIdeal(saturate(Ideal({"x^3*y-x*y*z", "x^2*y^2*z-y^2*z^2"}), Ideal({"y"})),
                {"x^2*z-z^2", "x^3-x*z"});
    ExpectIdeal(saturate(Ideal({"x^2", "x*y^3"}), Ideal({"y"})), {"x"});
    // Saturations that need many colon steps before the ideal stops growing: by x, five; by
    // x*y, three.
    ExpectIdeal(saturate(Ideal({"x^5*y-x^5", "x^3*z+x^3"}), Ideal({"x"})), {"y-1", "z+1"});
    // Freed of powers of x and y, the generators are z-1 and z*(z-1), and the second adds nothing
    // to the first.
    ExpectIdeal(saturate(Ideal({"x^2*y^3*z-x^2*y^3", "x^4*y*z^2-x^4*y*z"}), Ideal({"x*y"})),
                {"z-1"});
    ExpectIdeal(saturate(Ideal({"x"}), Ideal({"0"})), {"1"});
    EXPECT_TRUE(IsZero(saturate(Ideal({"0"}), Ideal({"x"}))));
    // The x of this ring prints like the x of P but belongs to another ring, which has to be
    // refused.
    const SparsePolyRing Q = RingFor(0, "x,y", "drl");
    ExpectError([&] { (void)saturate(Ideal({"x"}), ideal(Q, {indet(Q, 0)})); }, ERR::MixedRings,
                "saturate(ideal, ideal)");
    ideal I = Ideal({"x"});
    // The member function is called directly here and must report the same place as the free
    // function.
    ExpectError([&] { I.myMakeUnique()->mySaturate(ideal(Q, {indet(Q, 0)})); }, ERR::MixedRings,
                "saturate(ideal, ideal)");
}

TEST_F(SparsePolyIdeal, Elimination)
{
    const SparsePolyRing R = RingFor(0, "t,x,y,z", "drl");
    const std::vector<RingElem>& v = indets(R);
    // The curve x = t, y = t^2, z = t^3 as an ideal. Eliminating t leaves relations such as x*y -
    // z, which holds because t*t^2 = t^3.
    const ideal cubic(R, ReadPolys(R, {"x-t", "y-t^2", "z-t^3"}));
    const ideal E = elim(cubic, {v[0]});
    ExpectSameBasis(GBasis(E), GBasis(ideal(R, ReadPolys(R, {"x^2-y", "x*y-z", "y^2-x*z"}))));
    EXPECT_TRUE(IsZero(elim(ideal(R, ReadPolys(R, {"0"})), {v[0]})));
    EXPECT_TRUE(IsZero(elim(ideal(R, std::vector<RingElem>{}), {v[0]})));
    // Index 1 is x in this ring, so of x-y and y-z just the relation free of x survives.
    ExpectSameBasis(GBasis(elim(ideal(R, ReadPolys(R, {"x-y", "y-z"})), {v[1]})),
                    ReadPolys(R, {"y-z"}));
    // Two indeterminates at once: the twisted cubic from its parametrisation (s^3, s^2 t,
    // s t^2, t^3).
    const SparsePolyRing S = RingFor(0, "s,t,x,y,z,w", "drl");
    const std::vector<RingElem>& u = indets(S);
    // The expected quadrics follow by substitution: x*z = s^4*t^2 = y^2, y*w = s^2*t^4 = z^2 and
    // x*w = s^3*t^3 = y*z.
    const ideal param(S, ReadPolys(S, {"x-s^3", "y-s^2*t", "z-s*t^2", "w-t^3"}));
    ExpectSameBasis(GBasis(elim(param, {u[0], u[1]})),
                    GBasis(ideal(S, ReadPolys(S, {"x*z-y^2", "y*w-z^2", "x*w-y*z"}))));
    // Three of four: the curve (t, t^2, t^3) seen in z alone is the whole line.
    EXPECT_TRUE(IsZero(elim(cubic, {v[0], v[1], v[2]})));
    // With t and x gone, y = t^2 and z = t^3 still satisfy y^3 = z^2 = t^6.
    ExpectSameBasis(GBasis(elim(cubic, {v[0], v[1]})), ReadPolys(R, {"y^3-z^2"}));
    ideal I = cubic;
    ExpectError([&] { I.myMakeUnique()->myElim({v[0] * v[1]}); }, ERR::NotIndet, "myElim");
    EXPECT_EQ(gens(I).size(), 3u);
    EXPECT_TRUE(gens(I)[0] == ReadPoly(R, "x-t"));
}

TEST_F(SparsePolyIdeal, RefusesWhatItCannotDo)
{
    const SparsePolyRing ZX = NewPolyRing(RingZ(), SymbolRange("x", 0, 1));
    // The refusal comes at construction, so no ideal with integer coefficients ever reaches the
    // basis code.
    try {
        (void)ideal(ZX, {indet(ZX, 0)});
        ADD_FAILURE() << "an ideal over the integers was made";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "NYI ideal of polynomials with coeffs not in a field");
        EXPECT_EQ(err.myWhere(), "ideal(SparsePolyRing, gens)");
    }
    const ideal I = Ideal({"x"});
    ExpectError([&] { (void)IsPrime(I); }, ERR::NYI,
                "SparsePolyRingBase::IdealImpl::myPrimeTest()");
    ExpectError([&] { (void)IsMaximal(I); }, ERR::NYI,
                "SparsePolyRingBase::IdealImpl::myMaximalTest()");
    RingElem r(P);
    // The temporary polynomials live until the call ends, so their raw values remain valid
    // throughout it.
    ExpectError([&] { I->myDivMod(raw(r), raw(Poly("x")), raw(Poly("y"))); }, ERR::NYI,
                "SparsePolyRingBase::IdealImpl::myDivMod");
    ExpectError([&] { (void)GBasis(ideal(RingElem(RingZ(), 2))); }, ERR::NotSparsePolyRing,
                "GBasis(I)");
}

TEST_F(SparsePolyIdeal, Queries)
{
    // A zero-dimensional ideal has a pure power of each indeterminate among its leading terms.
    // (x*y, z) has none of x or y, and the zero ideal has none at all.
    EXPECT_TRUE(IsZeroDim(Ideal({"x^2", "y^3", "z"})));
    EXPECT_FALSE(IsZeroDim(Ideal({"x*y", "z"})));
    EXPECT_FALSE(IsZeroDim(Ideal({})));
    // The unit ideal counts as not zero-dimensional here, although its quotient is finite.
    EXPECT_FALSE(IsZeroDim(Ideal({"1"})));
    const SparsePolyRing R = RingFor(0, "x,y", "drl");
    const ideal I(R, ReadPolys(R, {"x^2", "y^3"}));
    std::vector<std::string> qb;
    for (const PPMonoidElem& t : QuotientBasis(I))
        qb.push_back(Text(t));
    // Exponents of x below 2 and of y below 3 give 2*3 = 6 power products, with x as the more
    // significant indeterminate.
    EXPECT_EQ(qb, (std::vector<std::string>{"1", "y", "y^2", "x", "x*y", "x*y^2"}));
    const ideal J(R, ReadPolys(R, {"x^2-y", "x*y-1"}));
    EXPECT_EQ(QuotientBasis(J).size(), 3u);
    try {
        (void)QuotientBasis(ideal(R, ReadPolys(R, {"x*y"})));
        ADD_FAILURE() << "a positive-dimensional ideal was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "ideal must be 0-dimensional");
        EXPECT_EQ(err.myWhere(), "QuotientBasis");
    }
    // The leading terms x^2 and y^2 have no common factor, so the generators are already a basis
    // and the leading terms can be read from them.
    const ideal lt = LT(ideal(R, ReadPolys(R, {"x^2+y", "y^2"})));
    ExpectSameBasis(GBasis(lt), ReadPolys(R, {"x^2", "y^2"}));
    EXPECT_FALSE(IsHomog(Ideal({"x^2+y"})));
    EXPECT_TRUE(IsHomog(Ideal({"x^2+y*z", "x*y"})));
    EXPECT_TRUE(IsHomog(Ideal({})));
    // Homogeneity is judged on the ideal: x+1 is not homogeneous, but with x it generates 1.
    // AreGensMonomial below differs, looking at the generators as given.
    EXPECT_TRUE(IsHomog(Ideal({"x+1", "x"})));
    EXPECT_FALSE(AreGensMonomial(Ideal({"x", "x+y"})));
}

TEST_F(SparsePolyIdeal, QuotientBasisListsThePowerProductsInLexOrder)
{
    // The leading terms of the basis are x^2, x*y, y^2 and z^2: x*y lies in the ideal.
    std::vector<std::string> qb;
    // x*y*(1+z)*(1-z) = x*y - x*y*z^2, so together with z^2 the ideal holds x*y. Read from the
    // given generators, with leading term x*y*z, the list would wrongly include x*y.
    for (const PPMonoidElem& t : QuotientBasis(Ideal({"x^2", "y^2-x", "z^2", "x*y+x*y*z"})))
        qb.push_back(Text(t));
    EXPECT_EQ(qb, (std::vector<std::string>{"1", "z", "y", "y*z", "x", "x*z"}));
}

TEST_F(SparsePolyIdeal, QueriesRefuseIdealsOutsideSparsePolynomialRings)
{
    // An ideal of the integers. Each query has to check the ring under its own name: LT must
    // report LT(I), not an error passed up from GBasis.
    const ideal I(RingElem(RingZ(), 2));
    ExpectError([&] { (void)GBasis(I); }, ERR::NotSparsePolyRing, "GBasis(I)");
    ExpectError([&] { (void)LT(I); }, ERR::NotSparsePolyRing, "LT(I)");
    ExpectError([&] { (void)AreGensMonomial(I); }, ERR::NotSparsePolyRing, "AreGensMonomial(I)");
    ExpectError([&] { (void)IsHomog(I); }, ERR::NotSparsePolyRing, "IsHomog(I)");
    ExpectError([&] { (void)IsZeroDim(I); }, ERR::NotSparsePolyRing, "IsZeroDim(I)");
    ExpectError([&] { (void)QuotientBasis(I); }, ERR::NotSparsePolyRing, "QuotientBasis(I)");
}

TEST_F(SparsePolyIdeal, InterruptedComputationsLeaveTheIdealAsItWas)
{
    ideal I(P, Testing::Cyclic(P));
    const std::vector<RingElem> before = gens(I);
    std::int32_t polls = 0;
    // The first poll passes and the second interrupts. The count is not reset, so the later
    // computations are stopped at their first poll. The hook refers to the local polls, hence the
    // previous hook must be put back before the test ends.
    const auto previous = SetInterruptHook([&polls] { return ++polls > 1; });
    try {
        (void)GBasis(I);
        ADD_FAILURE() << "the interrupt was not seen";
    } catch (const InterruptReceived& err) {
        EXPECT_EQ(err.myMessage(), "Interrupted");
        EXPECT_EQ(err.myWhere(), "GReductor");
    }
    // A stopped run must not leave a partial basis marked as complete.
    EXPECT_FALSE(Impl(I).myGBasisIsValid());
    EXPECT_THROW(I = intersect(I, Ideal({"x*y*z-1"})), InterruptReceived);
    ideal J = I;
    // These members change the ideal in place, so they may replace the generators of J only once
    // the whole computation has succeeded.
    EXPECT_THROW(J.myMakeUnique()->myIntersect(Ideal({"x+1"})), InterruptReceived);
    EXPECT_THROW(J.myMakeUnique()->mySaturate(Ideal({"x"})), InterruptReceived);
    SetInterruptHook(previous);
    ASSERT_EQ(gens(J).size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(gens(J)[i] == before[i]);
    // With the hook gone, the ideal that went through the interrupts must give a basis as large as
    // that of a fresh ideal with the same generators.
    EXPECT_EQ(GBasis(J).size(), GBasis(ideal(P, before)).size());
    // A request made ahead of a computation stays pending, ends the next one and is used up by it,
    // so the same basis can then be computed.
    RequestInterrupt();
    EXPECT_THROW((void)GBasis(Ideal({"x^2-y", "x*y-1"})), InterruptReceived);
    EXPECT_FALSE(IsInterruptRequested());
    EXPECT_EQ(GBasis(Ideal({"x^2-y", "x*y-1"})).size(), 3u);
}

} // namespace
} // namespace Zarta
