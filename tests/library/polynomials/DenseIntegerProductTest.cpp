// Tests of the dense univariate products over the integers and the rationals by FLINT: they
// agree with the sparse paths on both sides of the bounds that choose them (coefficient bits,
// density, term pairs, one indeterminate), across blocks, cancellations and gaps, and poll the
// interrupt between their blocks.
#include "polynomials/DenseIntegerProduct.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QQ.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"

#include "InterruptTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The product with the dense route turned off, and whether the route was taken with it on.
struct Products
{
    RingElem dense;
    RingElem sparse;
    bool tookDenseRoute;
};

Products BothProducts(ConstRefRingElem f, ConstRefRingElem g)
{
    const std::uint64_t runs = DistrMPolyNS::ourDenseIntegerRuns.load();
    const RingElem dense = f * g;
    const bool took = DistrMPolyNS::ourDenseIntegerRuns.load() != runs;
    DistrMPolyNS::ourDenseIntegerProductAllowed.store(false);
    const RingElem sparse = f * g;
    DistrMPolyNS::ourDenseIntegerProductAllowed.store(true);
    return {dense, sparse, took};
}

// A random integer of about bits bits, of either sign.
ZZ RandomInteger(std::mt19937_64& gen, std::int32_t bits)
{
    ZZ n(1);
    for (std::int32_t b = 0; b < bits; b += 16)
        n = n * ZZ(65536) + ZZ(static_cast<std::int32_t>(gen() % 65536));
    return gen() % 2 == 0 ? n : -n;
}

// Sum of the terms c*x^e, e from lo to hi, of about bits bits each (over the rationals divided
// by 1 to 12), every step-th exponent present, an exponent dropped now and then.
RingElem RandomDense(const SparsePolyRing& P, std::mt19937_64& gen, std::int32_t lo,
                     std::int32_t hi, std::int32_t bits, std::int32_t step, bool rational)
{
    RingElem f(P);
    std::vector<std::int32_t> expv(static_cast<std::size_t>(NumIndets(P)), 0);
    for (std::int32_t e = lo; e <= hi; e += step) {
        if (gen() % 7 == 0 && e != lo && e != hi)
            continue;
        RingElem c(CoeffRing(P), RandomInteger(gen, bits));
        if (rational)
            c /= RingElem(CoeffRing(P), static_cast<std::int32_t>(gen() % 12 + 1));
        expv[0] = e;
        PushFront(f, c, expv);
    }
    return f;
}

class DenseIntegerProducts : public testing::Test
{
protected:
    DenseIntegerProducts()
        : manager(std::make_unique<GlobalManager>()), Zx(NewPolyRing(RingZ(), SymbolList("x"))),
          Qx(NewPolyRing(RingQ(), SymbolList("x"))), Zxy(NewPolyRing(RingZ(), SymbolList("x", "y")))
    {}

    std::unique_ptr<GlobalManager> manager;
    const SparsePolyRing Zx;
    const SparsePolyRing Qx;
    const SparsePolyRing Zxy;
};

TEST_F(DenseIntegerProducts, AgreeWithTheSparsePathsOnBothSidesOfTheBounds)
{
    std::mt19937_64 gen(20261228);
    const std::int32_t bits = static_cast<std::int32_t>(DistrMPolyNS::ourDenseIntegerMinBits);
    struct Case
    {
        std::string name;
        bool rational;
        std::int32_t length;
        std::int32_t bits;
        std::int32_t step;
        bool dense;
    };
    const std::vector<Case> cases{
        {"integers at the bound of bits", false, 60, bits, 1, true},
        {"integers below the bound of bits", false, 60, bits - 40, 1, false},
        {"rationals, integers over their denominators at the bound", true, 60, bits + 20, 1, true},
        {"rationals below the bound", true, 60, bits - 80, 1, false},
        // One exponent in every three: three slots a pair of terms is still dense, one in
        // every nine is not.
        {"every third exponent", false, 150, bits, 3, true},
        {"every ninth exponent", false, 450, bits, 9, false},
        // 21 by 21 terms are fewer pairs than the sparse paths' least.
        {"too few pairs", false, 21, bits + 100, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SparsePolyRing& P = c.rational ? Qx : Zx;
        const RingElem f = RandomDense(P, gen, 3, 3 + c.length - 1, c.bits, c.step, c.rational);
        const RingElem g = RandomDense(P, gen, 0, c.length - 1, c.bits, c.step, c.rational);
        const Products p = BothProducts(f, g);
        EXPECT_EQ(p.dense, p.sparse);
        EXPECT_EQ(p.tookDenseRoute, c.dense);
    }
    // Dense factors whose product's exponents would pass 2^31 - 1 stay with the sparse paths,
    // which report it; up to that bound they are dense.
    DistrMPolyNS::IntegerTerms high;
    for (std::int32_t k = 0; k < 60; ++k) {
        high.myExps.push_back((1 << 30) - 1 - k);
        high.myCoeffs.push_back(RandomInteger(gen, bits + 100));
    }
    EXPECT_TRUE(DistrMPolyNS::IsDenseIntegerProduct(high, high));
    ++high.myExps.front();
    EXPECT_FALSE(DistrMPolyNS::IsDenseIntegerProduct(high, high));
    // Two indeterminates stay with the sparse paths.
    const RingElem f = RandomDense(Zxy, gen, 0, 59, bits + 100, 1, false);
    EXPECT_FALSE(BothProducts(f, f).tookDenseRoute);
}

// The terms of f over the integers, in decreasing order of exponent.
DistrMPolyNS::IntegerTerms TermsOf(ConstRefRingElem f)
{
    DistrMPolyNS::IntegerTerms t;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        t.myExps.push_back(exponent(PP(it), 0));
        t.myCoeffs.emplace_back();
        IsInteger(t.myCoeffs.back(), coeff(it));
    }
    return t;
}

// The blocks of the factors give the product of one block, also where whole blocks are zero
// and where the coefficients cancel.
TEST_F(DenseIntegerProducts, CancelAcrossBlocksAndGaps)
{
    std::mt19937_64 gen(161803);
    const std::int32_t bits = 200;
    const RingElem f = RandomDense(Zx, gen, 5, 300, bits, 1, false);
    // f(x) * f(-x) is even: every odd coefficient cancels.
    RingElem g(Zx);
    std::vector<std::int32_t> expv(1);
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        expv[0] = exponent(PP(it), 0);
        PushBack(g, expv[0] % 2 == 0 ? RingElem(coeff(it)) : -coeff(it), expv);
    }
    // A factor whose middle is zero over several blocks.
    const RingElem h = RandomDense(Zx, gen, 0, 40, bits, 1, false) +
                       RandomDense(Zx, gen, 250, 290, bits, 1, false);
    for (const auto& [a, b] : {std::pair{f, g}, std::pair{h, f}, std::pair{g, h}}) {
        const DistrMPolyNS::IntegerTerms one =
            DistrMPolyNS::DenseIntegerProduct(TermsOf(a), TermsOf(b), std::int64_t{1} << 20);
        for (const std::int64_t block : {1, 7, 64, 100}) {
            SCOPED_TRACE(block);
            const DistrMPolyNS::IntegerTerms p =
                DistrMPolyNS::DenseIntegerProduct(TermsOf(a), TermsOf(b), block);
            EXPECT_EQ(p.myExps, one.myExps);
            EXPECT_EQ(p.myCoeffs, one.myCoeffs);
        }
        RingElem product(Zx);
        for (std::size_t k = 0; k < one.myExps.size(); ++k) {
            expv[0] = one.myExps[k];
            PushBack(product, RingElem(RingZ(), one.myCoeffs[k]), expv);
        }
        EXPECT_EQ(product, BothProducts(a, b).sparse);
    }
    const DistrMPolyNS::IntegerTerms even =
        DistrMPolyNS::DenseIntegerProduct(TermsOf(f), TermsOf(g), 16);
    for (const std::int32_t e : even.myExps)
        EXPECT_EQ(e % 2, 0);
}

TEST_F(DenseIntegerProducts, PollTheInterruptBetweenBlocks)
{
    std::mt19937_64 gen(31415);
    const DistrMPolyNS::IntegerTerms t = TermsOf(RandomDense(Zx, gen, 0, 99, 100, 1, false));
    std::uint64_t polls = 0;
    {
        HookScope count([&polls] {
            ++polls;
            return false;
        });
        (void)DistrMPolyNS::DenseIntegerProduct(t, t, 10);
    }
    // Ten blocks of each factor: a hundred products, a poll before each.
    EXPECT_EQ(polls, 100U);
    std::uint64_t seen = 0;
    HookScope scope([&seen] { return ++seen == 10; });
    EXPECT_THROW((void)DistrMPolyNS::DenseIntegerProduct(t, t, 10), InterruptReceived);
}

} // namespace
} // namespace Zarta
