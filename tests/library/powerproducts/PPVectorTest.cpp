// Tests of masked power products and power-product vectors: masks kept in step with their power
// products, the monomial-ideal operations, and vectors that meet power products of other
// monoids or rules.
#include "Zarta/PPVector.h"

#include "Zarta/DivMask.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/PPWithMask.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"
#include "PPMonoidTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Expv = std::vector<std::int32_t>;

// The mask of pp under rule, computed afresh.
DivMask MaskOf(const ConstRefPPMonoidElem& pp, const DivMaskRule& rule)
{
    DivMask dm;
    // The mask comes from the monoid's own computation on the raw value, never from a stored mask,
    // so it can serve as the reference for masks held elsewhere.
    owner(pp)->myComputeDivMask(dm, rule, raw(pp));
    return dm;
}

// Keeps the order of the vector and its duplicates, so tests can check both. The call inside names
// Testing explicitly because this overload hides the one for single power products.
std::vector<Expv> ExponentsOf(const PPVector& v)
{
    std::vector<Expv> list;
    for (const PPWithMask& pwm : v.myElems())
        list.push_back(Testing::ExponentsOf(PP(pwm)));
    return list;
}

// Every element of v is of v's monoid with its mask under v's rule.
void ExpectInvariant(const PPVector& v)
{
    for (const PPWithMask& pwm : v.myElems()) {
        EXPECT_EQ(owner(PP(pwm)), PPM(v));
        EXPECT_EQ(mask(pwm), MaskOf(PP(pwm), DMR(v)));
    }
}

// Every test starts with a fresh monoid in x and y under lex, made by the representation being
// tested, and the single-bit mask rule. Tests that need another monoid or rule make it themselves,
// so the clash is visible where it happens.
class PPVectorRepr : public testing::TestWithParam<PPMonoidFactory>
{
protected:
    PPMonoid myPPM = GetParam().make(IndetNames(2), NewLexOrdering(2));
    DivMaskRule myRule = NewDivMaskSingleBit();
};

TEST_P(PPVectorRepr, MaskedPowerProducts)
{
    // The power product 1 has an empty mask under whichever rule is tried here. It divides
    // everything, so its mask must not rule out any multiple.
    const PPWithMask one(myPPM, NewDivMaskEvenPowers());
    EXPECT_EQ(mask(one), DivMask());
    EXPECT_EQ(mask(PPWithMask(PPMonoidElem(myPPM), NewDivMaskHashing())), DivMask());
    PPWithMask x(indet(myPPM, 0), myRule);
    // The single-bit rule sets bit 0 for x and bit 1 for y, whatever the exponent: x gives 1, y^4
    // gives 2 and x^3*y^3 gives 3. Each kind of assignment below must renew the mask, or the old
    // bits would remain.
    EXPECT_EQ(mask(x), DivMask(1u));
    EXPECT_EQ(Text(x), "PPWithMask(x, " + Text(DivMask(1u)) + ", DivMaskSingleBit)");
    x = Expv{0, 4};
    EXPECT_EQ(Text(PP(x)), "y^4");
    EXPECT_EQ(mask(x), DivMask(2u));
    x.myAssign(PPOf(myPPM, {3, 3}));
    EXPECT_EQ(mask(x), DivMask(3u));
    x = PPMonoidElem(myPPM);
    EXPECT_EQ(mask(x), DivMask());
    ExpectError([&] { x = Expv{1}; }, ERR::BadArraySize,
                "PPMonoidElem(PPM, ExpVec)  or  PPMonoidBase::myNewCheckVecSize");

    const PPMonoid other = GetParam().make(IndetNames(2), NewLexOrdering(2));
    PPWithMask y(indet(other, 1), myRule);
    ExpectError([&] { x = y; }, ERR::MixedPPMs, "PPMonoidElem::operator=");
    ExpectError([&] { x.myAssign(PP(y)); }, ERR::MixedPPMs, "PPMonoidElem::operator=");
    // Assigning a bare power product reports the place of swap, while the two calls above report
    // that of operator=.
    ExpectError([&] { x = PP(y); }, ERR::MixedPPMs, "swap(PP,PP)");
    ExpectError([&] { swap(x, y); }, ERR::MixedPPMs, "swap(PP,PP)");
    // x was set to 1 before the refused calls, so this shows that none of them, nor the vector of
    // wrong length, left a partial change.
    EXPECT_TRUE(IsOne(PP(x)));
}

TEST_P(PPVectorRepr, CopiedMaskStaysInStepWithItsRule)
{
    // The target keeps its own rule, so its mask is made by that rule.
    PPWithMask target(PPMonoidElem(myPPM), NewDivMaskEvenPowers());
    const PPWithMask source(PPOf(myPPM, {5, 1}), NewDivMaskSingleBit());
    target = source;
    EXPECT_EQ(PP(target), PP(source));
    EXPECT_EQ(Text(rule(target)), "DivMaskEvenPowers");
    EXPECT_EQ(mask(target), MaskOf(PP(target), rule(target)));
    // The two rules give different masks for x^5*y, so copying the source's mask along with its
    // value would leave target with a wrong one.
    EXPECT_NE(mask(target), mask(source));
    PPWithMask moved(PPMonoidElem(myPPM), NewDivMaskHashing());
    // Assignment from a temporary must also keep the target's rule, even though it could take over
    // the source's contents.
    moved = PPWithMask(source);
    EXPECT_EQ(mask(moved), MaskOf(PP(source), rule(moved)));
    // With one rule the mask is copied as it is.
    PPWithMask same(PPMonoidElem(myPPM), rule(source));
    same = source;
    EXPECT_EQ(mask(same), mask(source));
    // Swapping across rules: the masks follow the power products under each one's rule.
    PPWithMask a(PPOf(myPPM, {2, 0}), NewDivMaskEvenPowers());
    PPWithMask b(PPOf(myPPM, {0, 7}), NewDivMaskHashing());
    // The power products change places but the rules stay: a now holds y^7 with a mask under the
    // even-powers rule it began with.
    swap(a, b);
    EXPECT_EQ(Testing::ExponentsOf(PP(a)), (Expv{0, 7}));
    EXPECT_EQ(mask(a), MaskOf(PP(a), rule(a)));
    EXPECT_EQ(mask(b), MaskOf(PP(b), rule(b)));
}

TEST_P(PPVectorRepr, PrintsAndInterreduces)
{
    PPVector v(myPPM, myRule);
    EXPECT_EQ(Text(v), "[]");
    EXPECT_TRUE(IsEmpty(v));
    v.myPushBack(indet(myPPM, 0));
    v.myPushBack(indet(myPPM, 1));
    // The elements are separated by a comma and two spaces. The expected text is put together from
    // their own texts, so it does not depend on how a mask prints.
    EXPECT_EQ(Text(v), "[" + Text(v.myElems()[0]) + ",  " + Text(v.myElems()[1]) + "]");
    v.myClear();
    // x*y and x^2 are multiples of x and must go. x itself comes twice, and one copy has to stay:
    // dropping both because each divides the other would lose a generator.
    for (const Expv& e : {Expv{1, 1}, Expv{1, 0}, Expv{2, 0}, Expv{0, 3}, Expv{1, 0}})
        v.myPushBack(PPOf(myPPM, e));
    EXPECT_EQ(len(v), 5);
    interreduce(v);
    // Under lex with x > y, y^3 comes before x.
    EXPECT_EQ(ExponentsOf(v), (std::vector<Expv>{{0, 3}, {1, 0}}));
    ExpectInvariant(v);
    PPVector empty(myPPM, myRule);
    interreduce(empty);
    EXPECT_TRUE(IsEmpty(empty));
    v.mySort();
    EXPECT_EQ(ExponentsOf(v), (std::vector<Expv>{{0, 3}, {1, 0}}));
}

TEST_P(PPVectorRepr, MembershipInTheMonomialIdeal)
{
    PPVector v(myPPM, NewDivMaskEvenPowers());
    v.myPushBack(PPOf(myPPM, {1, 2}));
    v.myPushBack(PPOf(myPPM, {2, 0}));
    // x^2 divides x^2*y, but x*y^2 does not, since y has exponent 1 against 2. The vector w below
    // lacks x^2, and there the answer is false.
    EXPECT_TRUE(IsDivisible(PPOf(myPPM, {2, 1}), v));
    EXPECT_TRUE(IsDivisible(PPWithMask(PPOf(myPPM, {5, 5}), NewDivMaskHashing()), v));
    PPVector w(myPPM, NewDivMaskEvenPowers());
    w.myPushBack(PPOf(myPPM, {1, 2}));
    EXPECT_FALSE(IsDivisible(PPOf(myPPM, {2, 1}), w));
    EXPECT_TRUE(IsDivisible(PPOf(myPPM, {1, 9}), w));
    // A mask from another rule is not compared with this vector's masks.
    EXPECT_TRUE(IsDivisible(PPWithMask(PPOf(myPPM, {1, 2}), NewDivMaskNull()), w));
    const PPMonoid other = GetParam().make(IndetNames(2), NewLexOrdering(2));
    ExpectError(
        [&] {
            IsDivisible(PPOf(other, {3, 3}), w);
        },
        ERR::MixedPPMs, "IsDivisible(PP, PP)");
    // The same foreign power product raises an error against w but is simply not divisible here:
    // an empty vector has no element to compare it with, so the monoids are never tested.
    EXPECT_FALSE(IsDivisible(PPOf(other, {3, 3}), PPVector(myPPM, myRule)));
    EXPECT_TRUE(IsDivisible(PPWithMask(PPOf(myPPM, {2, 2}), myRule),
                            PPWithMask(PPOf(myPPM, {1, 2}), myRule)));
    // Both masks are 3 under the single-bit rule, so the masks cannot rule out division. The
    // exponents must decide: y has 1 against 2.
    EXPECT_FALSE(IsDivisible(PPWithMask(PPOf(myPPM, {2, 1}), myRule),
                             PPWithMask(PPOf(myPPM, {1, 2}), myRule)));
}

TEST_P(PPVectorRepr, LeastCommonMultiples)
{
    const PPMonoid PPM = GetParam().make(IndetNames(3), NewLexOrdering(3));
    PPVector G(PPM, myRule);
    PPVector H(PPM, myRule);
    G.myPushBack(PPOf(PPM, {1, 0, 0}));
    G.myPushBack(PPOf(PPM, {0, 1, 0}));
    H.myPushBack(PPOf(PPM, {1, 1, 0}));
    H.myPushBack(PPOf(PPM, {0, 0, 1}));
    PPVector out(PPM, myRule);
    // The first vector runs in the outer loop: x with x*y, x with z, y with x*y, y with z. The
    // result keeps x*y twice, as lcms does not interreduce.
    lcms(out, G, H);
    EXPECT_EQ(ExponentsOf(out), (std::vector<Expv>{{1, 1, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}}));
    ExpectInvariant(out);
    // G is both input and output, so the result has to be complete before G is overwritten.
    lcms(G, G, H);
    EXPECT_EQ(ExponentsOf(G), ExponentsOf(out));
    PPVector empty(PPM, myRule);
    // An empty input gives no pairs, and the four elements out held before must be gone.
    lcms(out, empty, H);
    EXPECT_TRUE(IsEmpty(out));
}

TEST_P(PPVectorRepr, ElementsOfOtherMonoidsAreCarriedOverByTheirExponents)
{
    // A second monoid of another representation and ordering, with the same indeterminates.
    const PPMonoid other = NewPPMonoidEv(IndetNames(2), NewStdDegRevLexOrdering(2));
    const DivMaskRule otherRule = NewDivMaskHashing();
    PPVector foreign(other, otherRule);
    foreign.myPushBack(PPOf(other, {3, 1}));
    foreign.myPushBack(PPOf(other, {0, 2}));

    PPVector v(myPPM, myRule);
    // The three calls cover a foreign power product, a foreign one with a mask, and one of the
    // right monoid whose mask follows another rule. In the last case the exponents need no
    // conversion but the mask must still be made anew.
    v.myPushBack(PPOf(other, {4, 4}));
    v.myPushBackWithMask(PPWithMask(PPOf(other, {1, 0}), otherRule));
    v.myPushBackWithMask(PPWithMask(PPOf(myPPM, {0, 5}), otherRule));
    EXPECT_EQ(ExponentsOf(v), (std::vector<Expv>{{4, 4}, {1, 0}, {0, 5}}));
    ExpectInvariant(v);
    // This moves the last element: y^2 leaves foreign, which keeps x^3*y, and is rebuilt in v's
    // monoid with a mask under v's rule.
    v.myPushBackLastOf(foreign);
    EXPECT_EQ(len(foreign), 1);
    EXPECT_EQ(Testing::ExponentsOf(PP(v.myElems().back())), (Expv{0, 2}));
    ExpectInvariant(v);

    // Assignment keeps the target's monoid and rule.
    PPVector target(myPPM, myRule);
    target = foreign;
    EXPECT_EQ(PPM(target), myPPM);
    EXPECT_EQ(ExponentsOf(target), (std::vector<Expv>{{3, 1}}));
    ExpectInvariant(target);

    PPVector w(myPPM, myRule);
    w.myPushBack(PPOf(myPPM, {9, 0}));
    // The contents change places, but both vectors keep their own monoid and rule, so every
    // element is rebuilt on either side.
    w.mySwap(foreign);
    EXPECT_EQ(ExponentsOf(w), (std::vector<Expv>{{3, 1}}));
    EXPECT_EQ(ExponentsOf(foreign), (std::vector<Expv>{{9, 0}}));
    ExpectInvariant(w);
    ExpectInvariant(foreign);

    // lcms over vectors of another monoid computes in out's monoid.
    PPVector out(myPPM, myRule);
    // After the swap foreign holds x^9 and w holds x^3*y, so the larger exponents give x^9*y.
    lcms(out, foreign, w);
    EXPECT_EQ(ExponentsOf(out), (std::vector<Expv>{{9, 1}}));
    ExpectInvariant(out);

    // Different numbers of indeterminates cannot be carried over; nothing changes.
    const PPMonoid three = NewPPMonoidEv(IndetNames(3), NewLexOrdering(3));
    PPVector wide(three, myRule);
    wide.myPushBack(PPOf(three, {1, 1, 1}));
    const char* const where = "PPMonoidElem(PPM, ExpVec)  or  PPMonoidBase::myNewCheckVecSize";
    ExpectError([&] { v.myPushBack(PPOf(three, {1, 1, 1})); }, ERR::BadArraySize, where);
    ExpectError([&] { target = wide; }, ERR::BadArraySize, where);
    // A swap has to convert in both directions, so it must not touch either vector until both
    // conversions have succeeded. The checks below find x^3*y still in target and one element in
    // wide.
    ExpectError([&] { target.mySwap(wide); }, ERR::BadArraySize, where);
    ExpectError([&] { lcms(out, wide, wide); }, ERR::BadArraySize, where);
    EXPECT_EQ(ExponentsOf(target), (std::vector<Expv>{{3, 1}}));
    EXPECT_EQ(len(wide), 1);
    EXPECT_EQ(ExponentsOf(out), (std::vector<Expv>{{9, 1}}));
    PPVector none(myPPM, myRule);
    // There is no last element to take from an empty vector, so this is an error and not a call
    // without effect.
    ExpectError([&] { v.myPushBackLastOf(none); }, ERR::BadArg, "PPVector::myPushBackLastOf");
}

INSTANTIATE_TEST_SUITE_P(Representations, PPVectorRepr, testing::ValuesIn(AllPPMonoidFactories()),
                         [](const testing::TestParamInfo<PPMonoidFactory>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace Zarta
