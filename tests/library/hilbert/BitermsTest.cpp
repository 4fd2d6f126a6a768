// Tests of the biterms: the ordering of one indeterminate, reduction, the indexed lists, the pair
// lists, the saturation step, the choice of indices and the pre-reduction.
#include "hilbert/Biterms.h"

#include "hilbert/HilbertNumerator.h"
#include "hilbert/HilbertTerms.h"
#include "hilbert/Toric.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Vec = std::vector<std::int32_t>;

IntVect MakeVect(const Vec& v)
{
    IntVect u = IntVectNew(static_cast<std::int32_t>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i)
        u[i + 1] = v[i];
    return u;
}

Vec Entries(const BitermRecord* b)
{
    return Vec(b->myVect + 1, b->myVect + 1 + b->myVect[0]);
}

Vec LeadExponents(const BitermRecord* b)
{
    return Vec(b->myLead + 1, b->myLead + 1 + EtermNumIndets(b->myLead));
}

// A list of the biterms of the vectors in the ordering of k.
BList MakeList(const std::vector<Vec>& vectors, std::int32_t k)
{
    const auto n = static_cast<std::int32_t>(vectors[0].size());
    BList L = BListNew(2, n);
    for (const Vec& v : vectors)
        if (Biterm b = BitermNew(MakeVect(v), k))
            BListAppend(L, b);
    return L;
}

TEST(Biterms, OrderingOfOneIndeterminate)
{
    ToricInit(3);
    // Zero vector: no biterm.
    EXPECT_EQ(BitermNew(MakeVect({0, 0, 0}), 1), nullptr);
    // With k = 3 and no indices installed, (1, -1, 0) is decided by lex from x_3 down: x_2 leads.
    const IntVect v = MakeVect({1, -1, 0});
    EXPECT_EQ(BitermCompare(v, 3), 2);
    Biterm b = BitermNew(v, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Entries(b), (Vec{-1, 1, 0}));
    EXPECT_EQ(LeadExponents(b), (Vec{0, 1, 0}));
    EXPECT_EQ(BitermDeg(b), 1);
    BitermFree(b);
    // The term with less x_k leads first; then the installed indices, last listed first.
    struct Case
    {
        Vec myVector;
        std::int32_t myK;
        Vec myIndices;
        int myExpected;
    };
    for (const Case& c : std::vector<Case>{{{1, 0, -1}, 3, {}, 1},
                                           {{1, 0, -1}, 1, {}, 2},
                                           {{1, -1, 0}, 3, {1}, 2},
                                           {{1, -1, 0}, 3, {2, 1}, 2},
                                           {{1, -1, 0}, 3, {1, 2}, 1},
                                           {{0, 0, 0}, 2, {1}, 0}}) {
        SCOPED_TRACE(c.myK);
        IntList S = IntListNew(3);
        for (std::int32_t i : c.myIndices)
            S[++S[0]] = i;
        ToricSetIndices(S);
        IntVect u = MakeVect(c.myVector);
        EXPECT_EQ(BitermCompare(u, c.myK), c.myExpected);
        ToricSetIndices(nullptr);
        IntVectFree(u);
        IntListFree(S);
    }
}

// x_2^2 - x_1 x_3 reduces by x_2 - x_1 to x_1^2 - x_1 x_3, which loses its common factor x_1.
TEST(Biterms, ReductionDropsCommonFactors)
{
    ToricInit(3);
    BList L = MakeList({{1, -1, 0}}, 3);
    ASSERT_EQ(L->myCount, 1);
    EXPECT_EQ(Entries(L->myArray[0]), (Vec{-1, 1, 0}));
    Biterm b = BitermReduce(BitermNew(MakeVect({-1, 2, -1}), 3), L, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Entries(b), (Vec{1, 0, -1}));
    EXPECT_EQ(LeadExponents(b), (Vec{1, 0, 0}));
    BitermFree(b);
    // A multiple of the reducer's binomial reduces to nothing.
    EXPECT_EQ(BitermReduce(BitermNew(MakeVect({-2, 2, 0}), 3), L, 3), nullptr);
    BListFree(L);
}

TEST(Biterms, ListsIndexLeadingTermsBySupport)
{
    ToricInit(4);
    // Leading terms (k = 4): x_1 x_2 x_3, x_1, x_1 x_2, x_2 x_3.
    BList L = MakeList({{1, 1, 1, -3}, {1, 0, 0, -1}, {1, 1, 0, -2}, {0, 1, 1, -2}}, 4);
    ASSERT_EQ(L->myCount, 4);
    EXPECT_EQ(L->myMaxDeg, 3);
    EXPECT_EQ((Vec{L->myBounds[0], L->myBounds[1], L->myBounds[2], L->myBounds[3]}),
              (Vec{0, 1, 3, 4}));
    for (std::int32_t pos = 0; pos < L->myCount; ++pos) {
        const std::int32_t s = EtermSupportCount(L->myOrdered[pos]->myLead);
        EXPECT_LT(pos, L->myBounds[s]);
        EXPECT_GE(pos, s == 0 ? 0 : L->myBounds[s - 1]);
        EXPECT_EQ(L->myOrderedMasks[pos], L->myOrdered[pos]->myMask);
    }
    // x_1 x_2 x_3 has reducers; the one found divides it.
    eterm t = EtermPosPart(L->myArray[0]->myVect);
    const BitermRecord* r = FindReducer(t, L);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(EtermIsDivisible(t, r->myLead));
    EtermFree(t);
    // The groups of the smallest indeterminates: x_1 x_2 x_3, x_1 and x_1 x_2 in group 1, x_2 x_3
    // in group 2.
    EXPECT_EQ((Vec(L->myIndexStarts, L->myIndexStarts + 6)), (Vec{0, 0, 3, 4, 4, 4}));
    // x_2 x_3^2: only x_2 x_3 divides it.
    IntVect w = MakeVect({0, 1, 2, 0});
    t = EtermPosPart(w);
    r = FindReducer(t, L);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Entries(r), (Vec{0, 1, 1, -2}));
    EtermFree(t);
    // x_4 has no reducer.
    w[2] = w[3] = 0;
    w[4] = 1;
    t = EtermPosPart(w);
    EXPECT_EQ(FindReducer(t, L), nullptr);
    EtermFree(t);
    IntVectFree(w);
    // Sorting by degree keeps the equal degrees in order.
    BListSortByDegree(L);
    EXPECT_EQ(Entries(L->myArray[0]), (Vec{1, 0, 0, -1}));
    EXPECT_EQ(Entries(L->myArray[1]), (Vec{1, 1, 0, -2}));
    EXPECT_EQ(Entries(L->myArray[2]), (Vec{0, 1, 1, -2}));
    EXPECT_EQ(Entries(L->myArray[3]), (Vec{1, 1, 1, -3}));
    BListFree(L);

    BList empty = BListNew(4, 4);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    SetOrderedBiterms(empty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (std::int32_t g = 0; g <= 4; ++g)
        EXPECT_EQ(empty->myBounds[g], 0) << g;
    BListFree(empty);
}

TEST(Biterms, PairListsKeepTheSmallestDegree)
{
    ToricInit(2);
    BList L = MakeList({{1, -1}, {2, -2}}, 2);
    Biterm a = L->myArray[0];
    const auto pair = [&](std::int32_t deg, std::int32_t flag) {
        auto* p = static_cast<BPairRecord*>(KernelBlockNew(sizeof(BPairRecord)));
        *p = BPairRecord{a, a, deg, flag};
        return p;
    };
    BPList P = BPListNew(4);
    BPLInsertBPair(P, pair(5, 0));
    BPLInsertBPair(P, pair(5, 1));
    BPLInsertBPair(P, pair(7, 0));
    EXPECT_EQ(P->myA.myCount, 1);
    EXPECT_EQ(P->myB.myCount, 1);
    EXPECT_EQ(P->myRest.myCount, 1);
    // A pair of lower degree sends the others to the rest list.
    BPLInsertBPair(P, pair(3, 1));
    EXPECT_EQ(P->myA.myCount, 0);
    ASSERT_EQ(P->myB.myCount, 1);
    EXPECT_EQ(P->myB.myPairs[0]->myDeg, 3);
    EXPECT_EQ(P->myRest.myCount, 3);
    // Pairs of the rest list with no pair of the smallest degree: the lists are inconsistent,
    // which raises instead of printing.
    KernelBlockFree(sizeof(BPairRecord), P->myB.myPairs[0]);
    P->myB.myCount = 0;
    BPairRecord* lost = pair(4, 0);
    Testing::ExpectError([&] { BPLInsertBPair(P, lost); }, ERR::SERIOUS, "BPLInsertBPair");
    KernelBlockFree(sizeof(BPairRecord), lost);
    BPListFree(P);
    BListFree(L);
}

// A Groebner basis of the lattice basis binomials x_1 x_3 - x_2^2 and x_2 x_4 - x_3^2 of the
// twisted cubic, in the ordering of any indeterminate, has the three quadrics of the curve as its
// leading terms' numerator: the S-biterm of the two loses its common factor, which gives
// x_1 x_4 - x_2 x_3 even where the saturation by x_k alone would not.
TEST(Biterms, SaturationStep)
{
    ToricInit(4);
    for (std::int32_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        BList L = MakeList({{1, -2, 1, 0}, {0, 1, -2, 1}}, 1);
        BList G = SaturationStep(L, k);
        std::vector<MonomialExponents> leads;
        for (std::int32_t j = 0; j < G->myCount; ++j) {
            const Vec lead = LeadExponents(G->myArray[j]);
            leads.emplace_back(lead.begin(), lead.end());
            EXPECT_EQ(G->myArray[j]->myVect[k] > 0, false) << "x_k is never in a leading term";
        }
        EXPECT_EQ(HilbertNumeratorOfMonomials(leads, 4),
                  (std::vector<ZZ>{ZZ(1), ZZ(0), ZZ(-3), ZZ(2)}));
        BListFree(G);
        BListFree(L);
    }
}

TEST(Biterms, ChooseIndicesCoversTheSmallerSides)
{
    ToricInit(3);
    BList L = MakeList({{1, 1, -2}, {0, 1, -1}}, 3);
    IntList S = ChooseIndices(L);
    EXPECT_EQ((Vec(S + 1, S + 1 + S[0])), (Vec{3}));
    IntListFree(S);
    BListFree(L);
    // Two vectors with disjoint supports: each contributes its smaller side.
    ToricInit(5);
    L = MakeList({{1, 1, -1, 0, 0}, {0, 0, 0, 2, -2}}, 1);
    S = ChooseIndices(L);
    std::vector<std::int32_t> chosen(S + 1, S + 1 + S[0]);
    std::sort(chosen.begin(), chosen.end());
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0], 3);
    EXPECT_TRUE(chosen[1] == 4 || chosen[1] == 5);
    IntListFree(S);
    BListFree(L);
}

TEST(Biterms, PreReduceCountsDroppedDegrees)
{
    ToricInit(3);
    BList L = MakeList({{1, -1, 0}, {-1, 2, -1}, {2, -2, 0}}, 3);
    IntList S = IntListNew(1);
    S[++S[0]] = 3;
    ToricSetIndices(S);
    std::int32_t count = -1;
    BList R = PreReduce(L, S, count);
    ToricSetIndices(nullptr);
    EXPECT_EQ(count, 1); // x_2^2 - x_1 x_3 drops to x_1 - x_3; the multiple of x_2 - x_1 goes
    ASSERT_EQ(R->myCount, 2);
    EXPECT_EQ(BitermDeg(R->myArray[0]), 1);
    EXPECT_EQ(BitermDeg(R->myArray[1]), 1);
    BListFree(R);
    IntListFree(S);
}

TEST(Biterms, PositiveOrthogonalVector)
{
    const auto row = [](std::vector<long> r) { return std::vector<ZZ>(r.begin(), r.end()); };
    EXPECT_EQ(PositiveOrthogonalVector({}, 3, "test"), (std::vector<long>{1, 1, 1}));
    EXPECT_EQ(PositiveOrthogonalVector({row({3, -1, 1})}, 3, "test"), (std::vector<long>{1, 4, 1}));
    EXPECT_EQ(
        PositiveOrthogonalVector({row({3, -1, 0}), row({0, 2, -1}), row({3, 1, -1})}, 3, "test"),
        (std::vector<long>{1, 3, 6}));
    EXPECT_TRUE(PositiveOrthogonalVector({row({1, 1})}, 2, "test").empty());
    EXPECT_TRUE(PositiveOrthogonalVector({row({1, 0, 0})}, 3, "test").empty());
    // The least positive solution (2^31, 1) of w_1 = 2^31 w_2 does not fit 32 bits.
    Testing::ExpectError(
        [&] {
            PositiveOrthogonalVector({row({1, -(1L << 31)})}, 2, "test");
        },
        ERR::ArgTooBig, "test");
}

} // namespace
} // namespace Zarta
