// Tests of the factorizer's Hensel lifting tree and of the recombination of lifted factors, on
// states set up at a chosen prime.
#include "factorizer/FactorizerHenselTree.h"

#include "factorizer/FactorizerDUPZfactor.h"
#include "factorizer/FactorizerErrors.h"
#include "factorizer/FactorizerHolders.h"
#include "factorizer/FactorizerRecombine.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

using Factors = UFactors;

// A state for f with the prime p chosen (p must give a square-free image and divide neither the
// leading nor the constant coefficient), its bounds and the target exponent as the univariate
// factorizer sets them, or the target given.
struct StateAtPrime
{
    StateAtPrime(const DUPZ* f, std::uint32_t p, std::int32_t target = 0)
        : myResult(DUPZfactors_ctor()), myState(f, myResult.get())
    {
        myState.myLastPrimeTried = p - 1;
        TryNextPrime(myState);
        EXPECT_EQ(FFchar(myState.myFields[0].get()), p) << "the prime was skipped";
        FFselect(myState.myFields[0].get());
        myState.myPrime = p;
        myState.myPrimeIndex = 0;
        myState.myFactorList = myState.myLists[0].get();
        myState.myCurrentExponent = 1;
        myState.myMaxFactorDeg = f->myDeg / 2;
        mpz_set_ui(myState.myModulus.get(), p);
        mpz_mod(myState.myInverseLC.get(), f->myCoeffs[f->myDeg], myState.myModulus.get());
        mpz_invert(myState.myInverseLC.get(), myState.myInverseLC.get(), myState.myModulus.get());
        myState.myBounds = FactorBoundsCtor(f, myState.myMaxFactorDeg);
        myState.myTargetExponent = target > 0 ? target : LiftExponent(myState.myBounds, p);
        BuildHenselTree(myState);
    }
    Factors myResult;
    DUPZfactorState myState;
};

std::int32_t ListLength(DUPFFlist list)
{
    return DUPFFlist_length(list);
}

TEST(FactorizerHenselTree, LiftedLeavesMultiplyToTheMonicImage)
{
    struct Case
    {
        const char* myF;
        std::uint32_t myPrime;
        std::int32_t myTarget;
    };
    const std::vector<Case> cases = {
        {"(x^2 + 1)*(x^2 + 2)", 17, 0},
        {"3*(x^3 - 5*x + 7)*(2*x^2 + x - 4)*(x^4 + 13)", 17, 9},
        {"x^4 + 1", 17, 1},
        {"(7*x^5 - x + 3)*(x^3 + 2*x^2 + 9)", 13, 24},
    };
    std::srand(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myF);
        UPoly f = ReadUPoly(c.myF);
        StateAtPrime s(f.get(), c.myPrime, c.myTarget);
        const std::int32_t factors = ListLength(s.myState.myFactorList);
        HenselLift(s.myState);
        // The modulus is p^(2 ceil(b/2)), at least p^b; nothing was lifted for b = 1.
        ZZ M(CopyFromMPZ(), s.myState.myModulus.get());
        const std::int32_t b = s.myState.myCurrentExponent;
        EXPECT_GE(b, c.myTarget > 0 ? c.myTarget : 1);
        EXPECT_EQ(M, power(ZZ(c.myPrime), b == 1 ? 1 : 2 * ((b + 1) / 2)));
        std::vector<DUPZ*> leaves = CollectLeaves(s.myState.myTree);
        EXPECT_EQ(static_cast<std::int32_t>(leaves.size()), factors);
        // prod(leaves) == f / lc(f) modulo M.
        UPoly product(DUPZconst(1));
        for (DUPZ* leaf : leaves) {
            EXPECT_EQ(mpz_cmp_ui(leaf->myCoeffs[leaf->myDeg], 1), 0);
            product.reset(DUPZmul(product.get(), leaf));
            DUPZreduce_mod(product.get(), mpzref(M));
        }
        ZZ inverse = InvMod(ZZ(CopyFromMPZ(), f->myCoeffs[f->myDeg]), M);
        UPoly monic(DUPZnew(DUPZdeg(f.get())));
        DUPZmul_scalar_mod(monic.get(), f.get(), mpzref(inverse), mpzref(M));
        EXPECT_EQ(ShowU(product.get()), ShowU(monic.get()));
    }
}

TEST(FactorizerHenselTree, BalancedTreeLiftsTheChainsLeavesInItsOrder)
{
    // The factorizer lifts along a balanced tree: its leaves, collected, must be the chain's
    // leaves in the chain's order, for every target and when lifted further afterwards.
    struct Case
    {
        const char* myF;
        std::uint32_t myPrime;
    };
    const std::vector<Case> cases = {
        {"(x^2 + 1)*(x^2 + 2)", 17},
        {"3*(x^3 - 5*x + 7)*(2*x^2 + x - 4)*(x^4 + 13)", 17},
        {"x^60 - 1", 43},
        {"x^105 - 1", 13},
        {"(7*x^5 - x + 3)*(x^3 + 2*x^2 + 9)*(x^16 + x + 1)*(5*x^9 - 3)", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myF);
        UPoly f = ReadUPoly(c.myF);
        // The square-free part without the roots 1 and -1 that x^n - 1 has.
        UPoly g(DUPZcopy(f.get()));
        for (const char* root : {"x - 1", "x + 1"}) {
            UPoly r = ReadUPoly(root);
            UPoly q(DUPZnew(g->myDeg)), rem(DUPZnew(g->myDeg));
            DUPZdiv4(q.get(), rem.get(), g.get(), r.get());
            if (rem->myDeg < 0)
                g.reset(q.release());
        }
        // The same draws give both states the same modular factors in the same order.
        std::srand(11);
        StateAtPrime chain(g.get(), c.myPrime);
        std::srand(11);
        StateAtPrime balanced(g.get(), c.myPrime);
        BuildBalancedHenselTree(balanced.myState);
        for (std::int32_t target :
             {2, 5, chain.myState.myTargetExponent, 2 * chain.myState.myTargetExponent + 1}) {
            SCOPED_TRACE(target);
            HenselLiftTo(chain.myState, target);
            HenselLiftTo(balanced.myState, target);
            const std::vector<DUPZ*> a = CollectLeaves(chain.myState.myTree);
            const std::vector<DUPZ*> b = CollectLeaves(balanced.myState.myTree);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                EXPECT_EQ(ShowU(a[i]), ShowU(b[i])) << i;
            EXPECT_EQ(mpz_cmp(chain.myState.myModulus.get(), balanced.myState.myModulus.get()), 0);
            EXPECT_EQ(mpz_cmp(chain.myState.myInverseLC.get(), balanced.myState.myInverseLC.get()),
                      0);
        }
    }
}

TEST(FactorizerHenselTree, TwoModularFactorsMakeOneNode)
{
    // x^2 - 3 splits modulo 11 (5^2 = 3).
    UPoly f = ReadUPoly("x^2 - 3");
    StateAtPrime s(f.get(), 11);
    ASSERT_NE(s.myState.myTree, nullptr);
    EXPECT_EQ(s.myState.myTree->myUTree, nullptr);
    EXPECT_EQ(s.myState.myTree->myWTree, nullptr);
}

TEST(FactorizerHenselTree, FactorsNotCoprimeAreAnError)
{
    FFHolder field(FFctor(7));
    FFselect(field.get());
    DUPFFHolder g(DUPFFnew(2)), h(DUPFFnew(1));
    // (x + 1)(x + 2) and x + 1.
    g->myCoeffs[0] = 2;
    g->myCoeffs[1] = 3;
    g->myCoeffs[2] = 1;
    g->myDeg = 2;
    h->myCoeffs[0] = 1;
    h->myCoeffs[1] = 1;
    h->myDeg = 1;
    const std::string report = Quietly([&] {
        ExpectError([&] { HenselTreeFree(HenselNodeCtor(g.get(), h.get(), nullptr, nullptr)); },
                    ERR::nonstandard, "HenselNodeCtor");
    });
    EXPECT_EQ(report, "ERROR: Hensel error: factors not coprime\n");
    EXPECT_EQ(FactorizerLastError(), FactorizerErr::HenselNotCoprime);
}

TEST(FactorizerRecombine, SubsetsFindTheFactorsOverTheIntegers)
{
    struct Case
    {
        const char* myF;
        std::uint32_t myPrime;
        std::vector<std::string> myFactors; // in the order found
        std::int32_t myModularFactors;
    };
    const std::vector<Case> cases = {
        // Four linear factors modulo 17, no subset is a factor: irreducible.
        {"x^4 + 1", 17, {"x^4 + 1"}, 4},
        // Four linear factors; a pair of them is x^2 + 1 or x^2 + 2, the other pair is left.
        {"(x^2 + 1)*(x^2 + 2)", 17, {}, 4},
        // x^5 + x + 3 stays irreducible modulo 19 while x^2 + 3 splits: the quintic, more than
        // half the degree, is the first factor found, the quadratic what is left.
        {"(x^5 + x + 3)*(x^2 + 3)", 19, {"x^5 + x + 3", "x^2 + 3"}, 3},
        {"-(2*x^3 - 3*x + 5)*(3*x^2 + 7)", 13, {"3*x^2 + 7", "2*x^3 - 3*x + 5"}, 2},
    };
    std::srand(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myF);
        UPoly f = ReadUPoly(c.myF);
        StateAtPrime s(f.get(), c.myPrime);
        if (c.myModularFactors > 0) {
            EXPECT_EQ(ListLength(s.myState.myFactorList), c.myModularFactors);
        }
        HenselLift(s.myState);
        EXPECT_EQ(DUPZdeg(s.myState.myF.get()), 0);
        std::vector<std::string> found;
        UPoly product(DUPZconst(1));
        mpz_set(product->myCoeffs[0], s.myResult->myContent);
        for (DUPZlist node = s.myResult->myFactors; node != nullptr; node = node->myNext) {
            found.push_back(ShowU(node->myPoly));
            product.reset(DUPZmul(product.get(), node->myPoly));
        }
        EXPECT_EQ(ShowU(product.get()), ShowU(f.get()));
        if (!c.myFactors.empty()) {
            EXPECT_EQ(found, c.myFactors);
        } else {
            EXPECT_EQ(found.size(), 2u);
        }
    }
}

} // namespace
} // namespace Zarta
