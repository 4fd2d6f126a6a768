// Tests of the four reduction cogs: the calling protocol on zero, irreducible and reducible
// polynomials, release, the scaling and content removal of the GCD kinds, and agreement of
// the kinds with the normal remainder over a field.
#include "Zarta/ReductionCog.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using CogFactory = std::function<ReductionCog(const SparsePolyRing&)>;

struct CogKind
{
    std::string name;
    CogFactory make;
    bool overGCDDomain;
};

const std::vector<CogKind>& Kinds()
{
    static const std::vector<CogKind> kinds{{"PolyField", NewPolyFieldCog, false},
                                            {"GeobucketField", NewGeobucketFieldCog, false},
                                            {"PolyGCD", NewPolyGCDCog, true},
                                            {"GeobucketGCD", NewGeobucketGCDCog, true}};
    return kinds;
}

// f reduced fully by L with the cog F, each leading term by the first element of L that
// divides it.
RingElem Reduce(ReductionCog F, ConstRefRingElem f, const std::vector<RingElem>& L)
{
    RingElem active(f);
    F->myAssignReset(active);
    EXPECT_TRUE(IsZero(active));
    while (!F->IamDone()) {
        const RingElem* reducer = nullptr;
        for (const RingElem& g : L)
            if (IsDivisible(F->myActiveLPP(), LPP(g))) {
                reducer = &g;
                break;
            }
        if (reducer != nullptr)
            F->myReduce(*reducer, 0);
        else
            F->myMoveToNextLM();
    }
    RingElem ans(owner(f));
    F->myRelease(ans);
    return ans;
}

class ReductionCogs : public testing::Test
{
protected:
    ReductionCogs()
        : manager(std::make_unique<GlobalManager>()),
          Zxy(NewPolyRing(RingZ(), SymbolList("x", "y"))),
          Qxy(NewPolyRing(RingQ(), SymbolList("x", "y")))
    {}

    std::unique_ptr<GlobalManager> manager;
    const SparsePolyRing Zxy;
    const SparsePolyRing Qxy;
};

TEST_F(ReductionCogs, HandleZeroAndIrreduciblePolynomials)
{
    for (const CogKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const SparsePolyRing& P = kind.overGCDDomain ? Zxy : Qxy;
        const RingElem x = indet(P, 0);
        const RingElem y = indet(P, 1);
        ReductionCog F = kind.make(P);
        RingElem f(P);
        F->myAssignReset(f);
        EXPECT_TRUE(F->IamDone());
        F->myRelease(f);
        EXPECT_TRUE(IsZero(f));
        // Nothing divides: every term passes to the reduced part.
        const RingElem g = 4 * x * x + 6 * y + 2;
        const RingElem r = Reduce(F, g, {x * y * y});
        EXPECT_EQ(r, kind.overGCDDomain ? 2 * x * x + 3 * y + 1 : g);
        // A second release gives zero.
        RingElem again(P);
        F->myRelease(again);
        EXPECT_TRUE(IsZero(again));
        EXPECT_THROW((void)F->myActiveLPP(), ErrorInfo);
    }
}

TEST_F(ReductionCogs, ReduceByTheChosenPolynomials)
{
    const RingElem X = indet(Zxy, 0);
    for (const CogKind& kind : Kinds()) {
        if (!kind.overGCDDomain)
            continue;
        SCOPED_TRACE(kind.name);
        // 2x reduced by x - 1 leaves the constant 2, returned without its content.
        EXPECT_EQ(Reduce(kind.make(Zxy), 2 * X, {X - 1}), RingElem(Zxy, 1));
        EXPECT_EQ(Reduce(kind.make(Zxy), 3 * X * X + X, {2 * X + 1}), RingElem(Zxy, 1));
    }
    const RingElem x = indet(Qxy, 0);
    const RingElem y = indet(Qxy, 1);
    const std::vector<RingElem> L{x * x - y, x * y - 1, y * y - x};
    for (const RingElem& f : {power(x + y, 4), x * x * y * y + 3 * x - 7, power(x, 6) + y}) {
        SCOPED_TRACE(Text(f));
        const RingElem expected = NR(f, L);
        for (const CogKind& kind : Kinds()) {
            SCOPED_TRACE(kind.name);
            if (kind.overGCDDomain)
                continue;
            EXPECT_EQ(Reduce(kind.make(Qxy), f, L), expected);
        }
    }
}

TEST_F(ReductionCogs, DivideOutTheContentEveryFiftiethStep)
{
    const RingElem X = indet(Zxy, 0);
    const RingElem g = X - 1;
    for (const CogKind& kind : Kinds()) {
        if (!kind.overGCDDomain)
            continue;
        SCOPED_TRACE(kind.name);
        ReductionCog F = kind.make(Zxy);
        RingElem f = 2 * power(X, 60);
        F->myAssignReset(f);
        for (int step = 1; step <= 49; ++step) {
            (void)F->myActiveLPP();
            F->myReduce(g, 2);
        }
        // Each step turns 2*x^k into 2*x^(k-1); the content 2 stays until the fiftieth step.
        EXPECT_NE(Text(F).find("2*x^11"), std::string::npos) << Text(F);
        (void)F->myActiveLPP();
        F->myReduce(g, 2);
        const std::string after = Text(F);
        EXPECT_EQ(after.find("2*x^10"), std::string::npos) << after;
        EXPECT_NE(after.find("x^10"), std::string::npos) << after;
        RingElem r(Zxy);
        F->myRelease(r);
        EXPECT_EQ(r, power(X, 10));
    }
}

TEST_F(ReductionCogs, PrintTheirParts)
{
    const RingElem x = indet(Qxy, 0);
    ReductionCog F = NewPolyFieldCog(Qxy);
    RingElem f = x + 1;
    F->myAssignReset(f);
    F->myMoveToNextLM();
    EXPECT_EQ(Text(F), "(x) + (1)");
    ReductionCog G = NewPolyGCDCog(Zxy);
    RingElem g = 2 * indet(Zxy, 0) + 1;
    G->myAssignReset(g);
    EXPECT_EQ(Text(G), "(1)*(0) + (2*x +1)");
}

} // namespace
} // namespace Zarta
