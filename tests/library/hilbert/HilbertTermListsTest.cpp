// Tests of the mixed term lists: storage, pivots, classes, interreduction and the splittings.
#include "hilbert/HilbertTermLists.h"

#include "Zarta/error.h"
#include "hilbert/HilbertTerms.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Exps = std::vector<std::int32_t>;

// Builds a term through EtermPutIndet, with one call for each nonzero exponent, so that support,
// degree and mask come from the library. The caller owns the term until a list takes it over.
eterm MakeEterm(const Exps& exps)
{
    eterm t = EtermNew(static_cast<std::int32_t>(exps.size()));
    for (std::size_t k = 0; k < exps.size(); ++k)
        if (exps[k] != 0)
            EtermPutIndet(t, static_cast<std::int32_t>(k + 1), exps[k]);
    return t;
}

Exps Exponents(const std::int32_t* t)
{
    return Exps(t + 1, t + 1 + EtermNumIndets(t));
}

// Recomputes degree, mask and support from the exponents and compares them with the values stored
// in the term. Operations that change an exponent must update all three, and a stale one would
// mislead later divisibility tests.
void ExpectConsistent(const std::int32_t* t)
{
    std::int32_t degree = 0;
    std::uint32_t mask = 0;
    std::set<std::int32_t> nonZero;
    for (std::int32_t i = 1; i <= EtermNumIndets(t); ++i)
        if (t[i] != 0) {
            degree += t[i];
            mask |= EtermMaskBit(i);
            nonZero.insert(i);
        }
    EXPECT_EQ(EtermDeg(t), degree);
    EXPECT_EQ(EtermMask(t), mask);
    const std::int32_t* sup = EtermSupport(t);
    // The support may list its indices in any order, so it is compared as a set; the count on the
    // next line then catches an index that is listed twice.
    EXPECT_EQ(std::set<std::int32_t>(sup + 1, sup + 1 + sup[0]), nonZero);
    EXPECT_EQ(static_cast<std::size_t>(sup[0]), nonZero.size());
}

// A list of the generators gens (in this order) for n indeterminates.
MixedTermList MakeList(std::int32_t n, const std::vector<Exps>& gens)
{
    // MTLAddTerm sorts the generators into the list: pure powers are merged into entry 0, the
    // others are appended from entry 1 on. Nothing is interreduced, so redundant mixed terms stay
    // until MTLInterreduce is called. The list owns the terms and MTLFree releases them.
    MixedTermList L = MTLNew(static_cast<std::int32_t>(gens.size()), n);
    for (const Exps& g : gens)
        MTLAddTerm(L, MakeEterm(g));
    return L;
}

std::vector<Exps> MixedTerms(MixedTermList L)
{
    std::vector<Exps> terms;
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        terms.push_back(Exponents(L->myTerms[j]));
    return terms;
}

// For results whose order is not fixed. A multiset, unlike a set, still shows a term that occurs
// twice.
std::multiset<Exps> MixedSet(MixedTermList L)
{
    const std::vector<Exps> terms = MixedTerms(L);
    return std::multiset<Exps>(terms.begin(), terms.end());
}

// The rules each list must keep after an operation: the count within the capacity, all terms
// consistent, entry 0 for the simple powers and no pure power among the mixed terms.
void ExpectListConsistent(MixedTermList L)
{
    // Fatal, since a wrong count would make the loops below read beyond the entries. It leaves
    // just this helper; the calling test goes on.
    ASSERT_LE(L->myCount, L->myCapacity);
    for (std::int32_t j = 0; j <= L->myCount; ++j)
        ExpectConsistent(L->myTerms[j]);
    const std::int32_t* SP = L->myTerms[0];
    for (std::int32_t k = 1; k <= EtermSupportCount(SP); ++k)
        EXPECT_GT(SP[EtermSupport(SP)[k]], 0);
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        EXPECT_NE(EtermSupportCount(L->myTerms[j]), 1) << "mixed terms have two indeterminates";
}

TEST(HilbertTermLists, AddTermKeepsTheSmallestSimplePower)
{
    // A requested capacity of 0 is raised to the small default, so terms can be added at once.
    MixedTermList L = MTLNew(0, 3);
    EXPECT_EQ(L->myCapacity, MTLSmallCapacity);
    // The powers x^3, x^2, x^5 arrive in turn: the second lowers the exponent, the third is a
    // multiple of x^2 and changes nothing. None of them takes up a mixed entry.
    MTLAddTerm(L, MakeEterm({3, 0, 0}));
    MTLAddTerm(L, MakeEterm({2, 0, 0}));
    MTLAddTerm(L, MakeEterm({5, 0, 0}));
    MTLAddTerm(L, MakeEterm({1, 1, 0}));
    EXPECT_EQ(Exponents(L->myTerms[0]), (Exps{2, 0, 0}));
    EXPECT_EQ(MixedTerms(L), (std::vector<Exps>{{1, 1, 0}}));
    ExpectListConsistent(L);
    // A term that is refused remains the property of the caller, which is why it is freed here.
    eterm wrong = EtermNew(4);
    ExpectError([&] { MTLAddTerm(L, wrong); }, ERR::MixedSizes, "MTLAddTerm");
    EtermFree(wrong);
    ExpectError([&] { SimplePowerAdd(4, 1, L->myTerms[0]); }, ERR::BadIndetIndex, "SimplePowerAdd");
    ExpectError([&] { SimplePowerAdd(1, 0, L->myTerms[0]); }, ERR::BadArg, "SimplePowerAdd");
    MTLFree(L);
}

TEST(HilbertTermLists, CapacitiesAndShrinking)
{
    // A capacity above the small default is kept as requested. Interreduction then leaves a single
    // term, few enough for the array to be replaced by a smaller one.
    MixedTermList big = MTLNew(500, 2);
    EXPECT_EQ(big->myCapacity, 500);
    for (int k = 0; k < 40; ++k)
        MTLAddTerm(big, MakeEterm({k + 1, 1}));
    MTLInterreduce(big); // x y divides every other term
    EXPECT_EQ(MixedTerms(big), (std::vector<Exps>{{1, 1}}));
    EXPECT_EQ(big->myCapacity, 1) << "1 * 16 < 500";
    MTLFree(big);

    // Room for 301 pointers of 8 bytes: the entries 1 to 300 for mixed terms and entry 0 for the
    // simple powers. MTLMake takes over the array and both terms, and with one term in 300 entries
    // it shrinks as well.
    auto* array = static_cast<eterm*>(KernelBlockNew(8 * 301));
    array[1] = MakeEterm({1, 1});
    MixedTermList made = MTLMake(EtermNew(2), array, 300, 1);
    EXPECT_EQ(made->myCapacity, 1);
    EXPECT_EQ(MixedTerms(made), (std::vector<Exps>{{1, 1}}));
    MTLFree(made);

    ExpectError([] { MTLNew(-1, 2); }, ERR::BadArg, "MTLNew");
    ExpectError([] { MTLNew(MTLMaxCapacity + 1, 2); }, ERR::ArgTooBig, "MTLNew");
    ExpectError([] { MTLMake(nullptr, nullptr, 3, 4); }, ERR::BadArg, "MTLMake");
    MixedTermList L = MakeList(2, {{1, 1}});
    ExpectError([&] { MTLResize(L, 0); }, ERR::BadArg, "MTLResize");
    // A new term has no indeterminates and is the monomial 1. Splitting there is refused, as the
    // sum J + (1) would be the whole ring.
    eterm one = EtermNew(2);
    ExpectError([&] { MTLSplit(L, one); }, ERR::BadArg, "MTLSplit");
    EtermFree(one);
    MTLFree(L);
    MTLFree(nullptr);
}

TEST(HilbertTermLists, SimplePowerColonAndMove)
{
    eterm SP = MakeEterm({2, 5, 0});
    // The colon of a simple power subtracts exponents: x_2^5 : x_2^3 = x_2^2.
    SimplePowerColon(SP, 2, 3);
    EXPECT_EQ(Exponents(SP), (Exps{2, 2, 0}));
    SimplePowerColon(SP, 3, 4); // no power of x3: nothing
    testing::internal::CaptureStdout();
    // Here the divisor x_1^3 exceeds the power x_1^2. The exponent goes to 0 instead of -1, the
    // indeterminate leaves the support, and nothing may be printed on the way.
    SimplePowerColon(SP, 1, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Exponents(SP), (Exps{0, 2, 0}));
    ExpectConsistent(SP);

    // Moves from SP to D the powers of the indeterminates that occur in t. At this point x_2^2 is
    // the one power left in SP, so SP ends up empty although t also names x_1 and x_3.
    eterm D = EtermNew(3);
    eterm t = MakeEterm({1, 1, 1});
    SimplePowersMove(SP, D, t);
    EXPECT_EQ(Exponents(SP), (Exps{0, 0, 0}));
    EXPECT_EQ(Exponents(D), (Exps{0, 2, 0}));
    ExpectConsistent(SP);
    ExpectConsistent(D);
    eterm wide = EtermNew(4);
    ExpectError([&] { SimplePowersMove(SP, wide, t); }, ERR::MixedSizes, "SimplePowersMove");
    for (eterm u : {SP, D, t, wide})
        EtermFree(u);
}

TEST(HilbertTermLists, MostFrequentIndetAndPivots)
{
    // The search for the most frequent indeterminate and the components use shared scratch space,
    // made for a fixed number of indeterminates. It has to be set up first, and a list with
    // another number is refused, as the end of the test shows.
    MTLScratchInit(5);
    EXPECT_EQ(MTLScratchNumIndets(), 5);
    struct Case
    {
        std::vector<Exps> mixed;
        std::int32_t indet;
    };
    // The tied indeterminates are meant from the highest index down. In these cases two tied ones
    // give the first of them and four tied ones the second; when no indeterminate occurs in two
    // terms the answer is 0, meaning no pivot.
    const Case cases[] = {
        {{{1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 0}}, 2}, // xy, xz, yw: ties y, x
        {{{1, 1, 0, 0, 0}, {0, 0, 1, 1, 0}}, 0},                  // no indeterminate twice
        {{{1, 1, 1, 1, 0}, {2, 2, 2, 2, 0}}, 3},                  // ties 4, 3, 2, 1: entry 2
        {{{1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 0, 1}}, 1},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.mixed));
        MixedTermList L = MakeList(5, c.mixed);
        EXPECT_EQ(MostFrequentIndet(L), c.indet);
        // Starts at -1 so that the cases without a pivot prove that SimplePivot writes the 0
        // itself.
        std::int32_t e = -1;
        EXPECT_EQ(SimplePivot(L, e), c.indet);
        eterm x = IndetPivot(L);
        eterm g = GcdPivot(L);
        if (c.indet == 0) {
            EXPECT_EQ(e, 0);
            EXPECT_EQ(x, nullptr);
            EXPECT_EQ(g, nullptr);
        } else {
            EXPECT_EQ(EtermDeg(x), 1);
            EXPECT_EQ(x[c.indet], 1);
            EXPECT_GT(g[c.indet], 0) << "the gcd pivot contains x";
        }
        // Also reached with null pointers when there is no pivot; EtermFree accepts them.
        EtermFree(x);
        EtermFree(g);
        MTLFree(L);
    }

    // x^2y, x^3z, x^4w: the upward search starts at the second term.
    MixedTermList L = MakeList(5, {{2, 1, 0, 0, 0}, {3, 0, 1, 0, 0}, {4, 0, 0, 1, 0}});
    // The exponents of x are 2, 3 and 4, and the pivot gets the middle one, so the split x^3
    // separates the terms on both sides.
    std::int32_t e = 0;
    EXPECT_EQ(SimplePivot(L, e), 1);
    EXPECT_EQ(e, 3);
    eterm g = GcdPivot(L); // gcd(gcd(x^4w, x^2y), x^3z)
    EXPECT_EQ(Exponents(g), (Exps{2, 0, 0, 0, 0}));
    EtermFree(g);
    MixedTermList two = MakeList(5, {{2, 3, 0, 0, 0}, {3, 1, 1, 0, 0}});
    g = GcdPivot(two);
    EXPECT_EQ(Exponents(g), (Exps{2, 1, 0, 0, 0}));
    ExpectConsistent(g);
    EtermFree(g);
    MTLFree(two);

    std::int32_t k = 0;
    // The array counts from 1 like the lists do. Its entries are the list's own terms, so only the
    // array itself is released, with std::free, and the terms stay with L.
    eterm* withX = TermsWithIndet(L, 1, k);
    ASSERT_EQ(k, 3);
    EXPECT_EQ(withX[1], L->myTerms[3]) << "from the last term to the first";
    EXPECT_EQ(withX[3], L->myTerms[1]);
    // x^4w does not divide x^5yz for want of w, but the next entry x^3z does. Passing a count of 1
    // hides that entry and turns the answer to false.
    eterm t = MakeEterm({5, 1, 1, 0, 0});
    EXPECT_TRUE(SomeTermDivides(withX, k, t));
    EXPECT_FALSE(SomeTermDivides(withX, 1, t)) << "only x^4w is looked at";
    std::free(static_cast<void*>(withX));
    EtermFree(t);
    ExpectError([&] { TermsWithIndet(L, 6, k); }, ERR::BadIndetIndex, "TermsWithIndet");
    MTLFree(L);

    MixedTermList other = MTLNew(0, 4);
    ExpectError([&] { MostFrequentIndet(other); }, ERR::BadArg, "MostFrequentIndet");
    ExpectError([&] { MTLComponents(other); }, ERR::BadArg, "MTLComponents");
    MTLFree(other);
    MTLScratchFree();
    EXPECT_EQ(MTLScratchNumIndets(), -1);
}

// Each term of the component list has as support the indeterminates of one class. Sets are
// compared, since the order of the classes is left open.
std::set<std::set<std::int32_t>> ClassSupports(MixedTermList G)
{
    std::set<std::set<std::int32_t>> classes;
    for (std::int32_t j = 1; j <= G->myCount; ++j) {
        const std::int32_t* sup = EtermSupport(G->myTerms[j]);
        classes.insert(std::set<std::int32_t>(sup + 1, sup + 1 + sup[0]));
    }
    return classes;
}

// Empties the list that MTLComponents returns without freeing the list itself, which is reused by
// later calls. A call made while it still holds terms raises an error, so each result must be
// released first.
void ReleaseClasses(MixedTermList G)
{
    for (std::int32_t j = 1; j <= G->myCount; ++j)
        EtermFree(G->myTerms[j]);
    G->myCount = 0;
}

TEST(HilbertTermLists, ComponentsAndMovingThem)
{
    MTLScratchInit(5); // x y z w v
    // xy and yv are linked by y and form the class {1, 2, 5}; zw shares nothing with them and
    // forms {3, 4}. The simple powers x^3 and z^2 added next do not link anything, but they must
    // follow their class when it is moved.
    MixedTermList L = MakeList(5, {{1, 1, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 1, 0, 0, 1}});
    MTLAddTerm(L, MakeEterm({3, 0, 0, 0, 0}));
    MTLAddTerm(L, MakeEterm({0, 0, 2, 0, 0}));
    MixedTermList G = MTLComponents(L);
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(ClassSupports(G), (std::set<std::set<std::int32_t>>{{1, 2, 5}, {3, 4}}));
    ExpectError([&] { MTLComponents(L); }, ERR::BadArg, "MTLComponents");

    // The whole of L could move in the extreme case, so its count is enough capacity for D.
    MixedTermList D = MTLNew(L->myCount, 5);
    for (std::int32_t j = 1; j <= G->myCount; ++j)
        if (G->myTerms[j][1] > 0)
            MTLMoveComponent(L, D, G->myTerms[j]);
    ReleaseClasses(G);
    EXPECT_EQ(MixedSet(D), (std::multiset<Exps>{{1, 1, 0, 0, 0}, {0, 1, 0, 0, 1}}));
    EXPECT_EQ(Exponents(D->myTerms[0]), (Exps{3, 0, 0, 0, 0}));
    EXPECT_EQ(MixedTerms(L), (std::vector<Exps>{{0, 0, 1, 1, 0}}));
    EXPECT_EQ(Exponents(L->myTerms[0]), (Exps{0, 0, 2, 0, 0}));
    ExpectListConsistent(L);
    ExpectListConsistent(D);
    MixedTermList wide = MTLNew(0, 6);
    ExpectError([&] { MTLMoveComponent(L, wide, L->myTerms[1]); }, ERR::MixedSizes,
                "MTLMoveComponent");
    MTLFree(wide);
    MTLFree(L);
    MTLFree(D);

    // xy, yz, zw hang together through y and z although the first and the last share nothing. A
    // single class is reported as null, and then there is nothing to release.
    MixedTermList chain = MakeList(5, {{1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}});
    EXPECT_EQ(MTLComponents(chain), nullptr) << "one class";
    EXPECT_EQ(MTLComponents(chain), nullptr) << "the component list was left empty";
    MTLFree(chain);
    MTLScratchFree();
}

TEST(HilbertTermLists, InterreduceRemovesRedundantTerms)
{
    MixedTermList L = MakeList(
        3,
        {{3, 1, 0}, {1, 1, 0}, {1, 2, 1}, {0, 1, 2}, {0, 1, 2}, {0, 3, 3}, {1, 0, 1}, {2, 0, 0}});
    // x^3y and xy^2z are multiples of xy, y^3z^3 is one of yz^2, and of the two equal terms yz^2
    // one must survive. The simple power x^2 would remove x^3y too.
    MTLInterreduce(L);
    EXPECT_EQ(Exponents(L->myTerms[0]), (Exps{2, 0, 0}));
    EXPECT_EQ(MixedSet(L), (std::multiset<Exps>{{1, 1, 0}, {0, 1, 2}, {1, 0, 1}}));
    ExpectListConsistent(L);

    eterm terms[4] = {nullptr, MakeEterm({1, 1, 0}), MakeEterm({2, 2, 0}), MakeEterm({0, 1, 1})};
    // The degrees 2, 4, 2 are put in falling order. The array counts from 1, so entry 0 stays
    // null.
    MTLSortByDegree(terms, 3, 4);
    EXPECT_EQ(Exponents(terms[1]), (Exps{2, 2, 0}));
    EXPECT_EQ(Exponents(terms[2]), (Exps{1, 1, 0})) << "stable";
    EXPECT_EQ(Exponents(terms[3]), (Exps{0, 1, 1}));
    ExpectError([&] { MTLSortByDegree(terms, 3, 3); }, ERR::BadArg, "MTLSortByDegree");
    for (int k = 1; k <= 3; ++k)
        EtermFree(terms[k]);
    MTLFree(L);
}

TEST(HilbertTermLists, SmallOperationsOnSimplePowers)
{
    // With 34 indeterminates some indices lie beyond 32, which SimplePowersNotInMixed treats
    // differently from the lower ones.
    MixedTermList L = MakeList(34, {});
    for (std::int32_t i : {1, 2, 3, 33})
        MTLAddTerm(L, [&] {
            Exps e(34, 0);
            e[static_cast<std::size_t>(i - 1)] = i == 2 ? 4 : 1;
            return MakeEterm(e);
        }());
    Exps mixed(34, 0);
    mixed[0] = 1;
    mixed[33] = 1;
    MTLAddTerm(L, MakeEterm(mixed)); // x1 x34
    Exps a(35, 0);                   // addressed by index 1..34
    a[2] = 4;
    // Takes bare exponents, not a term with support and mask. x_2^4 is the power that can divide
    // here: the exponent 4 is just enough and 3 is not.
    EXPECT_TRUE(SimplePowerDivides(L, a.data()));
    a[2] = 3;
    EXPECT_FALSE(SimplePowerDivides(L, a.data()));

    eterm moved = SimplePowersNotInMixed(L); // x2^4 and x3; x1 is in a mixed term, x33 > 32
    EXPECT_EQ(moved[2], 4);
    EXPECT_EQ(moved[3], 1);
    EXPECT_EQ(EtermDeg(moved), 5);
    ExpectConsistent(moved);
    // x_1 and x_33 stay behind, each with exponent 1. EtermStripOnes then removes exactly such
    // powers and returns how many there were, 2.
    EXPECT_EQ(EtermDeg(L->myTerms[0]), 2);
    EXPECT_EQ(EtermStripOnes(L), 2);
    EXPECT_EQ(EtermDeg(L->myTerms[0]), 0);
    ExpectListConsistent(L);

    eterm extra[3] = {nullptr, MakeEterm(mixed), moved};
    // The last entry goes in first: after the one mixed term already present, moved becomes entry
    // 2 and x_1 x_34 entry 3. The list holds the same pointers, so MTLFree releases them and the
    // test must not.
    MTLAppendReversed(L, extra, 2);
    EXPECT_EQ(L->myTerms[2], moved);
    EXPECT_EQ(L->myTerms[3], extra[1]);
    MTLFree(L);

    std::int32_t dst[6] = {0, 7, 0, 0, 0, 0};
    std::int32_t count = 1;
    const std::int32_t src[4] = {0, 1, 2, 3};
    // Entries 1 to 3 of the source are appended after the 7, last first, and the count is advanced
    // from 1 to 4. Entry 0 of both arrays is not used.
    IntArrayAppendReversed(dst, count, src, 3);
    EXPECT_EQ(count, 4);
    EXPECT_EQ((std::vector<std::int32_t>(dst + 1, dst + 5)),
              (std::vector<std::int32_t>{7, 3, 2, 1}));
}

TEST(HilbertTermLists, SplitBySimplePowerKnownAnswer)
{
    // (x^2y, xz, yz) at x^1.
    MixedTermList L = MakeList(3, {{2, 1, 0}, {1, 0, 1}, {0, 1, 1}});
    // L turns into J + (x) = (x, yz), as x^2y and xz are multiples of x. The returned list is J :
    // x = (xy, z, yz), where yz drops out because of z, which has become a simple power.
    MixedTermList C = MTLSplitBySimplePower(L, 1, 1);
    EXPECT_EQ(Exponents(L->myTerms[0]), (Exps{1, 0, 0}));
    EXPECT_EQ(MixedTerms(L), (std::vector<Exps>{{0, 1, 1}}));
    EXPECT_EQ(Exponents(C->myTerms[0]), (Exps{0, 0, 1}));
    EXPECT_EQ(MixedTerms(C), (std::vector<Exps>{{1, 1, 0}}));
    ExpectListConsistent(L);
    ExpectListConsistent(C);
    MTLFree(C);
    ExpectError([&] { MTLSplitBySimplePower(L, 4, 1); }, ERR::BadIndetIndex,
                "MTLSplitBySimplePower");
    ExpectError([&] { MTLSplitBySimplePower(L, 1, 0); }, ERR::BadArg, "MTLSplitBySimplePower");
    MTLFree(L);
}

TEST(HilbertTermLists, SplitByTermKnownAnswer)
{
    // (x^2y^2, xyz) at xy.
    MixedTermList L = MakeList(3, {{2, 2, 0}, {1, 1, 1}});
    eterm p = MakeEterm({1, 1, 0});
    // J + (xy) is (xy) alone, since both generators are multiples. In the colon x^2y^2 becomes xy
    // and xyz becomes z, which goes to the simple powers.
    MixedTermList C = MTLSplitByTerm(L, p);
    EXPECT_EQ(MixedTerms(L), (std::vector<Exps>{{1, 1, 0}}));
    EXPECT_EQ(L->myTerms[1], p) << "L takes p over";
    EXPECT_EQ(Exponents(C->myTerms[0]), (Exps{0, 0, 1}));
    EXPECT_EQ(MixedTerms(C), (std::vector<Exps>{{1, 1, 0}}));
    ExpectListConsistent(C);
    MTLFree(C);

    // A pure power is refused here; MTLSplitBySimplePower is the function for those, while
    // MTLSplit takes either kind.
    eterm single = MakeEterm({0, 0, 2});
    ExpectError([&] { MTLSplitByTerm(L, single); }, ERR::BadArg, "MTLSplitByTerm");
    eterm wide = MakeEterm({1, 1, 0, 0});
    ExpectError([&] { MTLSplitByTerm(L, wide); }, ERR::MixedSizes, "MTLSplitByTerm");
    // The degree 2147483001 still fits 32 signed bits, so the term can be built and the error
    // comes from the split.
    eterm huge = MakeEterm({2147483000, 1, 0});
    ExpectError([&] { MTLSplitByTerm(L, huge); }, ERR::ExpTooBig, "MTLSplitByTerm");
    // A pivot is taken over only by a split that succeeds, so these three are still the test's to
    // free.
    for (eterm t : {single, wide, huge})
        EtermFree(t);
    MTLFree(L);
}

// Whether some generator of L divides the monomial m (exponents m[0..n-1]).
bool InIdeal(MixedTermList L, const Exps& m)
{
    eterm t = MakeEterm(m);
    const bool in =
        EtermIsDivByAPower(t, L->myTerms[0]) || SomeTermDivides(L->myTerms, L->myCount, t);
    EtermFree(t);
    return in;
}

bool InGenerators(const std::vector<Exps>& gens, const Exps& m)
{
    // Compares exponents directly and uses none of the term functions, which makes it an
    // independent yardstick for InIdeal. An empty set of generators contains nothing.
    return std::any_of(gens.begin(), gens.end(), [&](const Exps& g) {
        for (std::size_t i = 0; i < m.size(); ++i)
            if (m[i] < g[i])
                return false;
        return true;
    });
}

// No generator of L divides another.
void ExpectMinimal(MixedTermList L)
{
    const std::int32_t* SP = L->myTerms[0];
    // Pure powers need no test of their own: there is one exponent per indeterminate, and a mixed
    // term with two indeterminates cannot divide a pure power. Two equal mixed terms fail, since
    // each divides the other.
    for (std::int32_t j = 1; j <= L->myCount; ++j) {
        const std::int32_t* q = L->myTerms[j];
        EXPECT_FALSE(EtermIsDivByAPower(q, SP)) << testing::PrintToString(Exponents(q));
        for (std::int32_t k = 1; k <= L->myCount; ++k)
            if (k != j) {
                EXPECT_FALSE(EtermIsDivisible(q, L->myTerms[k]))
                    << testing::PrintToString(Exponents(L->myTerms[k])) << " divides "
                    << testing::PrintToString(Exponents(q));
            }
    }
}

// Random monomial ideals J and pivots p: after a split, L describes J + (p) and the new list
// J : p, both minimal, checked monomial by monomial against the generators.
TEST(HilbertTermLists, RandomSplitsDescribeSumAndColon)
{
    const std::uint32_t seed = 777;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    constexpr std::int32_t n = 4;
    constexpr std::int32_t top = 6; // monomials with exponents below top are checked
    MTLScratchInit(n);
    std::uniform_int_distribution<std::int32_t> pickExp(0, 3), pickCount(1, 9), pickKind(0, 2);
    for (int round = 0; round < 150; ++round) {
        std::vector<Exps> gens;
        const std::int32_t numGens = pickCount(gen);
        for (std::int32_t g = 0; g < numGens; ++g) {
            Exps e(n);
            for (auto& x : e)
                x = pickExp(gen);
            // The monomial 1 is left out, because it would make the ideal the whole ring and leave
            // no pivot outside it.
            if (std::any_of(e.begin(), e.end(), [](std::int32_t x) { return x > 0; }))
                gens.push_back(e);
        }
        if (gens.empty())
            continue;
        MixedTermList L = MakeList(n, gens);
        // The split expects a minimal list, and the lists made from random generators are not
        // minimal yet.
        MTLInterreduce(L);
        ExpectMinimal(L);

        eterm p = nullptr;
        const std::int32_t kind = pickKind(gen);
        std::int32_t e = 0;
        const std::int32_t x = SimplePivot(L, e);
        // Three kinds of pivot: a pure power from SimplePivot, the gcd pivot, and a random term.
        // The last also stands in when no indeterminate occurs in two mixed terms and the other
        // two have nothing to offer.
        if (kind == 0 && x != 0) {
            Exps pe(n, 0);
            pe[static_cast<std::size_t>(x - 1)] = e;
            p = MakeEterm(pe);
        } else if (kind == 1 && x != 0)
            p = GcdPivot(L);
        else {
            Exps pe(n);
            // Halving maps 0 and 1 to 0, and 2 and 3 to 1, so the random pivots are square-free.
            // If all exponents come out 0 the pivot becomes x_1, as a split at 1 raises an error.
            for (auto& v : pe)
                v = pickExp(gen) / 2;
            if (std::all_of(pe.begin(), pe.end(), [](std::int32_t v) { return v == 0; }))
                pe[0] = 1;
            p = MakeEterm(pe);
        }
        // Copied before the split, which takes p over; the term may no longer be used or freed
        // here afterwards.
        const Exps pExps = Exponents(p);
        if (InGenerators(gens, pExps)) { // splitting needs p outside J
            EtermFree(p);
            MTLFree(L);
            continue;
        }
        SCOPED_TRACE(testing::PrintToString(gens) + " split by " + testing::PrintToString(pExps));
        MixedTermList C = MTLSplit(L, p);
        ExpectListConsistent(L);
        ExpectListConsistent(C);
        ExpectMinimal(L);
        ExpectMinimal(C);
        std::vector<Exps> sumGens = gens;
        sumGens.push_back(pExps);
        Exps m(n, 0);
        // The digits of code in base 6 are the exponents, 6^4 = 1296 monomials; code 8 gives (2,
        // 1, 0, 0). No generator or pivot has an exponent above 3, so larger exponents than those
        // tried would add nothing new.
        for (std::int32_t code = 0; code < top * top * top * top; ++code) {
            std::int32_t rest = code;
            for (auto& v : m) {
                v = rest % top;
                rest /= top;
            }
            // m lies in J : p exactly when m * p lies in J, so the colon can be tested against the
            // original generators alone.
            Exps mp = m;
            for (std::size_t i = 0; i < mp.size(); ++i)
                mp[i] += pExps[i];
            // Together with the minimality tested above, agreement on membership settles the
            // generators, since a monomial ideal has just one minimal set of them.
            ASSERT_EQ(InIdeal(L, m), InGenerators(sumGens, m)) << testing::PrintToString(m);
            ASSERT_EQ(InIdeal(C, m), InGenerators(gens, mp)) << testing::PrintToString(m);
        }
        MTLFree(L);
        MTLFree(C);
    }
    MTLScratchFree();
}

} // namespace
} // namespace Zarta
