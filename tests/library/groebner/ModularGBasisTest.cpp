// Tests of the reduced Groebner bases over the rationals from modular images: the bases of
// orderings without grading and the ideal operations of weighted orderings against the plain
// engine (the same polynomials in the same order) for small and large coefficients, wrong
// images and wrong proofs refused, and the interrupt request.
#include "groebner/ModularGBasis.h"

#include "groebner/GBasisConversion.h"

#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::IdealOperations;
using Testing::ListText;
using Testing::NamedIdealOp;
using Testing::ReadPolys;
using Testing::RingFor;

// The ring QQ[x,y,z] under the ordering of the matrix rows with the grading dimension given.
SparsePolyRing MatrixRing(const std::vector<std::vector<std::int32_t>>& rows, std::int32_t dim)
{
    matrix M = NewDenseMat(RingZ(), 3, 3);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            SetEntry(M, i, j, rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    return NewPolyRing(RingQ(), {symbol("x"), symbol("y"), symbol("z")},
                       NewMatrixOrdering(3, dim, M));
}

struct NamedRing
{
    const char* name;
    SparsePolyRing ring;
};

// Orderings without grading: lex, an elimination ordering of x, a random matrix.
std::vector<NamedRing> UngradedRings()
{
    return {{"lex", RingFor(0, "x,y,z", "lex")},
            {"elim-x", MatrixRing({{1, 0, 0}, {0, 1, 1}, {0, 0, -1}}, 0)},
            {"matrix", MatrixRing({{2, 1, 3}, {1, 0, 2}, {0, 3, 1}}, 0)}};
}

// Weighted orderings with grading dimensions 1 and 2.
std::vector<NamedRing> GradedRings()
{
    return {{"weights-312", MatrixRing({{3, 1, 2}, {0, 0, -1}, {0, -1, 0}}, 1)},
            {"grading-2", MatrixRing({{1, 2, 1}, {2, 1, 1}, {0, 0, 1}}, 2)}};
}

// Coefficients of three sizes: below 10, near 2^63 and of 100 digits.
RingElem Coefficient(const SparsePolyRing& P, std::mt19937_64& gen, int size)
{
    const std::int64_t small = static_cast<std::int64_t>(gen() % 19) - 9;
    if (size == 0 || small == 0)
        return RingElem(CoeffRing(P), small);
    const ZZ base = size == 1 ? ZZ("9223372036854775808") : power(ZZ(10), 99);
    return RingElem(CoeffRing(P), (base - static_cast<std::int64_t>(gen() % 1000)) * small);
}

// A random ideal of P of dimension 0 (kind 0: x^a + f, y^b + g, z^c + h, f, g, h of lower
// degree), mostly 1 (kind 1: two polynomials) or 2 (kind 2: a product and another multiple of
// a common factor plus a third polynomial, two of which share a factor).
PolyList RandomIdeal(const SparsePolyRing& P, std::mt19937_64& gen, int kind, int size)
{
    const auto coefficient = [&P, size](std::mt19937_64& g) { return Coefficient(P, g, size); };
    PolyList F;
    if (kind == 0) {
        for (std::int32_t i = 0; i < 3; ++i) {
            const std::int32_t a = 2 + static_cast<std::int32_t>(gen() % 2);
            F.push_back(power(indet(P, i), a) + Testing::RandomPoly(P, gen, 4, a - 1, coefficient));
        }
    } else if (kind == 1) {
        for (int i = 0; i < 2; ++i)
            F.push_back(Testing::RandomPoly(P, gen, 4, 2, coefficient) + indet(P, i) + 1);
    } else {
        const RingElem h = Testing::RandomPoly(P, gen, 3, 2, coefficient) + indet(P, 2);
        F.push_back(h * (indet(P, 0) + Testing::RandomPoly(P, gen, 2, 1, coefficient)));
        F.push_back(h * (indet(P, 1) + 1));
    }
    return F;
}

class SwitchGuard
{
public:
    explicit SwitchGuard(void (*set)(bool) noexcept) : mySet(set) {}
    ~SwitchGuard() { mySet(true); }
    SwitchGuard(const SwitchGuard&) = delete;
    SwitchGuard& operator=(const SwitchGuard&) = delete;

private:
    void (*mySet)(bool) noexcept;
};

void SetModular(bool on) noexcept
{
    SetModularGBasis(on);
}

// The basis by the engine alone (route 0), by the engine while its coefficients stay moderate
// (1, the default) or by the modular route from the start (2).
PolyList BasisWith(int route, const PolyList& F)
{
    const SwitchGuard guard(SetModular);
    SetModularGBasis(route > 0, route == 2);
    PolyList GB;
    ComputeGBasis(GB, F, ourDefaultStatLevel);
    return GB;
}

// The monic forms of L, in its order.
PolyList Monic(PolyList L)
{
    for (RingElem& f : L)
        f = monic(f);
    return L;
}

TEST(ModularGBasis, UngradedBasesAreThePlainEnginesInItsOrder)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    for (const NamedRing& named : UngradedRings()) {
        ASSERT_EQ(GradingDim(named.ring), 0);
        for (int size = 0; size < 3; ++size)
            for (int kind = 0; kind < 3; ++kind)
                for (int round = 0; round < 2; ++round) {
                    const PolyList F = RandomIdeal(named.ring, gen, kind, size);
                    SCOPED_TRACE(testing::Message() << named.name << " size " << size << " kind "
                                                    << kind << " F " << ListText(F));
                    const PolyList plain = BasisWith(0, F);
                    EXPECT_EQ(ListText(BasisWith(1, F)), ListText(plain));
                    // The modular route gives the elements positive leading coefficients.
                    const PolyList modular = BasisWith(2, F);
                    EXPECT_EQ(ListText(Monic(modular)), ListText(Monic(plain)));
                    for (const RingElem& g : modular)
                        EXPECT_GT(sign(LC(g)), 0) << g;
                }
    }
}

TEST(ModularGBasis, UnitIdealsAndTheTableProblem)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z,w,u,v", "lex");
    const PolyList unit = ReadPolys(
        P, {"6*z*w-5*z-4*w*v+9", "-y*v+2*y+2*u+6", "-9*x*z+7*y*v+5*w*v+9*u", "-5*x*y+4*z*v-7*u+9",
            "4*x*y+5*y*w+4*z-9*u", "-8*x+8*z-7*w-2", "7*x*y-5*y*z-9*z^2-6"});
    PolyList GB;
    ComputeGBasis(GB, unit, ourDefaultStatLevel);
    EXPECT_EQ(ListText(GB), "1; ");
    // A unit ideal whose degree-reverse-lex basis is [1] only after some steps.
    const SparsePolyRing Q = RingFor(0, "x,y,z", "lex");
    const PolyList F = ReadPolys(Q, {"x*y-1", "x^2-z", "y*z-3", "x-2"});
    // The engine's own run ends in -1, the modular route in 1.
    EXPECT_EQ(ListText(BasisWith(1, F)), "-1; ");
    EXPECT_EQ(ListText(BasisWith(0, F)), "-1; ");
    EXPECT_EQ(ListText(BasisWith(2, F)), "1; ");
}

TEST(ModularGBasis, GradedOperationsAreTheDirectOnesInTheirOrder)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    for (const NamedRing& named : GradedRings()) {
        const SparsePolyRing& P = named.ring;
        ASSERT_GT(GradingDim(P), 0);
        for (int size = 0; size < 3; ++size)
            for (int kind = 0; kind < 3; ++kind) {
                const PolyList F = RandomIdeal(P, gen, kind, size);
                const auto coefficient = [&P, size](std::mt19937_64& g) {
                    return Coefficient(P, g, size);
                };
                PolyList G;
                for (int i = 0; i < 1 + kind % 2; ++i)
                    G.push_back(Testing::RandomPoly(P, gen, 3, 1, coefficient) + indet(P, i));
                for (const NamedIdealOp& op : IdealOperations()) {
                    SCOPED_TRACE(testing::Message()
                                 << op.name << " " << named.name << " size " << size << " F "
                                 << ListText(F) << " G " << ListText(G));
                    PolyList fast;
                    op.op(fast, F, G);
                    PolyList direct;
                    {
                        const SwitchGuard guard(SetUngradedIdealOpsThroughDegree);
                        SetUngradedIdealOpsThroughDegree(false);
                        op.op(direct, F, G);
                    }
                    EXPECT_EQ(ListText(fast), ListText(direct));
                }
            }
    }
}

// The reduced lex basis, modulo the prime of Pp, of the ideal of L.
bool PlainImage(PolyList& out, const PolyList& L, const SparsePolyRing& Pp)
{
    PolyList Lp;
    if (!PolysModulo(Lp, L, Pp))
        return false;
    ComputePlainGBasis(out, Lp);
    return true;
}

TEST(ModularGBasis, WrongImagesAndWrongProofsAreRefused)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const SparsePolyRing D = RingFor(0, "x,y,z", "drl");
    // A curve: its basis needs the images (the change of ordering by linear algebra serves
    // zero-dimensional ideals only).
    const PolyList I = ReadPolys(P, {"x^2-3*y*z+1/2", "y^2*x-5*z+7"});
    const PolyList other = ReadPolys(P, {"x^2-3*y*z+1/3", "y^2*x-5*z+7"});
    PolyList GI;
    ComputePlainGBasis(GI, PolysToRing(I, D));
    const PolyList expected = BasisWith(0, I);
    const PolyList kept = ReadPolys(P, {"x+y"});
    struct Case
    {
        const char* name;
        ModularImage image;
        PolyList proof;
        bool accepted;
    };
    PolyList bigger = GI;
    bigger.push_back(indet(D, 0));
    std::int32_t calls = 0;
    const std::vector<Case> cases = {
        {"right images and proof",
         [&I](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
             return PlainImage(o, I, Pp);
         },
         GI, true},
        // A few unlucky primes, whose images have other leading power products.
        {"first images of another ideal",
         [&](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
             return PlainImage(o, ++calls <= 2 ? ReadPolys(P, {"x", "y", "z"}) : I, Pp);
         },
         GI, true},
        // Every image, the proof alike, is of another ideal's basis.
        {"images of another ideal",
         [&other](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
             return PlainImage(o, other, Pp);
         },
         GI, false},
        // The proof's ideal holds the candidate but not the other way round.
        {"proof of a larger ideal",
         [&I](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
             return PlainImage(o, I, Pp);
         },
         bigger, false},
        {"no usable prime",
         [](PolyList&, const SparsePolyRing&, const LeadsHint*) { return false; }, GI, false}};
    ASSERT_FALSE(IsZeroDimBasis(GI));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyList out = kept;
        const bool accepted = ModularReducedBasis(out, P, c.image, c.proof, ModularPrimes(), 200);
        EXPECT_EQ(accepted, c.accepted);
        if (!accepted) {
            EXPECT_EQ(ListText(out), ListText(kept));
            continue;
        }
        ASSERT_EQ(out.size(), expected.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(out[i] == monic(expected[i])) << i << ": " << out[i];
    }
}

TEST(ModularGBasis, InterruptsEndTheRouteAndLeaveTheOutputAlone)
{
    // Katsura-4 under lex less its last equation (a curve) needs many primes; an interrupt
    // requested at any poll (those of the engine runs, of the images and of the proof) ends
    // the computation with the output list untouched, and one requested after a while ends it
    // within half a second.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z,t,u", "lex");
    PolyList F = Testing::Katsura(P);
    F.pop_back();
    const PolyList kept = ReadPolys(P, {"x+y"});
    const SwitchGuard guard(SetModular);
    SetModularGBasis(true, true);
    for (const std::int32_t n : {1, 3, 50, 400}) {
        SCOPED_TRACE(testing::Message() << "poll " << n);
        std::int32_t polls = 0;
        const auto previous = SetInterruptHook([&polls, n] { return ++polls >= n; });
        PolyList out = kept;
        EXPECT_THROW(ComputeGBasis(out, F, ourDefaultStatLevel), InterruptReceived);
        SetInterruptHook(previous);
        EXPECT_EQ(ListText(out), ListText(kept));
    }
    const double start = CpuTime();
    double requested = 0;
    const auto previous = SetInterruptHook([&requested, start] {
        if (requested == 0 && CpuTime() - start > 0.05)
            requested = CpuTime();
        return requested != 0;
    });
    PolyList out = kept;
    EXPECT_THROW(ComputeGBasis(out, F, ourDefaultStatLevel), InterruptReceived);
    SetInterruptHook(previous);
    EXPECT_GT(requested, 0);
    EXPECT_LT(CpuTime() - requested, 0.5);
    EXPECT_EQ(ListText(out), ListText(kept));
}

TEST(ModularGBasis, InterruptedOperationsLeaveTheirOutputAlone)
{
    // The intersection of the table under lex and under a weighted ordering (grading
    // dimension 1), stopped at polls spread over the routes: the output list keeps its value,
    // and the operation run afterwards gives its basis.
    const GlobalManager manager;
    matrix M = NewDenseMat(RingZ(), 4, 4);
    const std::int32_t rows[4][4] = {{3, 1, 2, 1}, {0, 0, 0, -1}, {0, 0, -1, 0}, {0, -1, 0, 0}};
    for (std::int32_t i = 0; i < 4; ++i)
        for (std::int32_t j = 0; j < 4; ++j)
            SetEntry(M, i, j, rows[i][j]);
    const std::vector<symbol> names = {symbol("x"), symbol("y"), symbol("z"), symbol("w")};
    const std::vector<NamedRing> rings = {
        {"lex", RingFor(0, "x,y,z,w", "lex")},
        {"weights-3121", NewPolyRing(RingQ(), names, NewMatrixOrdering(4, 1, M))}};
    for (const NamedRing& named : rings) {
        const SparsePolyRing& P = named.ring;
        const PolyList I = ReadPolys(P, {"x^2-y*z+1", "y^2-z*w", "z^2-x-w", "w^2-x*y+2"});
        const PolyList J = ReadPolys(P, {"x*y-z*w", "x*z-y^2", "y*w-z^2"});
        PolyList expected;
        ComputeIntersection(expected, I, J);
        for (const std::int32_t n : {1, 10, 100, 1000}) {
            SCOPED_TRACE(testing::Message() << named.name << " poll " << n);
            std::int32_t polls = 0;
            const auto previous = SetInterruptHook([&polls, n] { return ++polls >= n; });
            PolyList out = I;
            bool interrupted = false;
            try {
                ComputeIntersection(out, I, J);
            } catch (const InterruptReceived&) {
                interrupted = true;
            }
            SetInterruptHook(previous);
            EXPECT_EQ(ListText(out), ListText(interrupted ? I : expected));
            if (n == 1) {
                EXPECT_TRUE(interrupted);
            }
        }
        PolyList again;
        ComputeIntersection(again, I, J);
        EXPECT_EQ(ListText(again), ListText(expected));
    }
}

} // namespace
} // namespace Zarta
