// Tests of the Groebner operations built on the others: colons of submodules, the
// homogenization of an ideal, the radical-membership test, and the module forms that are not
// built.
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PPMonoidTesting.h"
#include "PolyParsing.h"
#include "Zarta/FreeModule.h"
#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ExpectSameBasis;
using Testing::ReadPoly;
using Testing::ReadPolys;
using Testing::RingFor;

// The reduced basis of (L), to compare ideals whatever generators an operation gives.
PolyList Reduced(const PolyList& L)
{
    PolyList GB;
    // Two lists can generate one ideal and still differ element by element, so the tests bring an
    // operation's result to a basis here before comparing it. Where a test hands the raw output to
    // ExpectSameBasis instead, it also asserts that the operation returns a basis by itself.
    ComputeGBasis(GB, L, ourDefaultStatLevel);
    return GB;
}

TEST(GDerivedOperations, ColonsOfSubmodules)
{
    // Declared before the rings and elements, so that by the reverse order of destruction it
    // outlives them; the other tests keep the same order.
    const GlobalManager manager;
    for (const std::int32_t p : {0, 32003}) {
        SCOPED_TRACE(p);
        const SparsePolyRing P = RingFor(p, "x,y,z", "drl");
        const FreeModule M = NewFreeModule(P, 2);
        const std::vector<ModuleElem>& e = gens(M);
        const RingElem x = indet(P, 0);
        const RingElem y = indet(P, 1);
        const RingElem z = indet(P, 2);
        struct Case
        {
            VectorList V;
            VectorList W;
            PolyList colon;
        };
        // p*(e0 + e1) in (x*e0, y*e1) asks p in (x) and (y); p*e1 = a*(x*e0 + y*e1) + b*z*e0
        // asks a*x = -b*z, so a = z*c and p = y*z*c.
        const std::vector<Case> cases = {
            {{x * e[0], y * e[1]}, {e[0] + e[1]}, {x * y}},
            {{x * e[0] + y * e[1], z * e[0]}, {e[0]}, {z}},
            {{x * e[0] + y * e[1], z * e[0]}, {e[1]}, {y * z}},
            {{x * e[0] + y * e[1], z * e[0]}, {x * e[0] + y * e[1]}, {RingElem(P, 1)}},
            {{x * e[0] + y * e[1], z * e[0]}, {e[0], e[1]}, {z}},
        };
        // In the second case p*e0 = a*(x*e0 + y*e1) + b*z*e0 forces a*y = 0, so a = 0 and p = b*z.
        // In the fourth the divisor is itself a generator of V, so 1 is in the colon. The last
        // case has W = {e0, e1} and still expects z, the answer for e0 alone: ComputeColon divides
        // by the first element of W and ignores the rest.
        for (const Case& c : cases) {
            PolyList colon;
            ComputeColon(colon, c.V, c.W);
            ExpectSameBasis(Reduced(colon), c.colon);
        }
        PolyList all;
        // ComputeCColon takes the whole of W: the colons by e0 and by e1 are (z) and (y*z) by the
        // cases above, and their intersection is (y*z).
        ComputeCColon(all, {x * e[0] + y * e[1], z * e[0]}, {e[0], e[1]});
        ExpectSameBasis(Reduced(all), {y * z});
        // The colon is a Groebner basis itself.
        PolyList colon;
        ComputeColon(colon, {x * e[0], y * e[1]}, {e[0] + e[1]});
        ExpectSameBasis(colon, {x * y});
    }
}

TEST(GDerivedOperations, ColonsInAModuleOfRankOneAreThoseOfIdeals)
{
    const GlobalManager manager;
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"x^2*y-z^3", "x*y^2-y*z^2", "x^3-y^2*z"}, {"x*y", "z^2"}},
        {{"x^3", "y^3", "x*y*z"}, {"x*y", "x^2+y^2"}},
        {{"x^2-y*z", "x*y-z^2"}, {"x", "y"}},
        {{"x^2-y", "y^2-z*x+1"}, {"x+z", "y"}},
    };
    // Under lex every element is homogeneous (there is no grading), so the colons of
    // non-homogeneous polynomials are computed too.
    for (const std::int32_t p : {0, 32003}) {
        for (const char* ord : {"drl", "lex"}) {
            SCOPED_TRACE(std::string(ord) + " " + std::to_string(p));
            const SparsePolyRing P = RingFor(p, "x,y,z", ord);
            const FreeModule M = NewFreeModule(P, 1);
            const ModuleElem& e = gens(M).front();
            // f -> f*e carries the ideals of P to the submodules of the rank one module and keeps
            // inclusions, so the colon of the images must be the colon of the ideals. The ideal
            // form therefore serves as the reference for the module form.
            const auto embed = [&](const PolyList& F) {
                VectorList V;
                for (const RingElem& f : F)
                    V.push_back(f * e);
                return V;
            };
            for (const auto& [f, g] : cases) {
                const PolyList F = ReadPolys(P, f);
                const PolyList G = ReadPolys(P, g);
                // The module form refuses non-homogeneous input. Under drl this skips the fourth
                // pair, because of x^2-y among others, while the first three are homogeneous and
                // run; under lex all four run.
                if (!AllHomog(F) || !AllHomog(G))
                    continue;
                PolyList expected;
                ComputeColon(expected, F, G);
                PolyList actual;
                ComputeColon(actual, embed(F), embed(G));
                ExpectSameBasis(Reduced(actual), Reduced(expected));
                // Both lists still hold the colons by the first generator; the operations replace
                // the contents of their output, so they can be reused for the colons by the whole
                // of G.
                ComputeCColon(expected, F, G);
                ComputeCColon(actual, embed(F), embed(G));
                ExpectSameBasis(Reduced(actual), Reduced(expected));
            }
        }
    }
}

TEST(GDerivedOperations, ColonsOfSubmodulesEmptyZeroAndRefused)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    const FreeModule M = NewFreeModule(P, 2);
    const std::vector<ModuleElem>& e = gens(M);
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    const VectorList V = {x * e[0], y * e[1]};
    const VectorList zero = {0 * e[0]};
    // The output starts non-empty, so a result that was appended to the old contents, or not
    // written, would be seen.
    PolyList out = {x};
    // p*0 lies in any submodule, so the colon by a zero element is the whole ring, generated by 1.
    // The next call reaches the same answer with no divisors at all, where the condition on p is
    // vacuous.
    ComputeColon(out, V, zero);
    ExpectSameBasis(out, {RingElem(P, 1)});
    ComputeCColon(out, V, VectorList{});
    ExpectSameBasis(out, {RingElem(P, 1)});
    // Over the zero submodule p*(x*e0) = 0 holds for p = 0 alone, and the zero ideal is returned
    // as an empty list, not as a list holding 0. A list with just a zero vector must behave like
    // the empty one.
    ComputeColon(out, VectorList{}, V);
    EXPECT_TRUE(out.empty());
    out = {x};
    ComputeCColon(out, zero, V);
    EXPECT_TRUE(out.empty());
    // With one list empty the other still supplies the ring and the module; with both empty
    // nothing does, and the call is refused.
    Testing::ExpectError([&] { ComputeCColon(out, VectorList{}, VectorList{}); }, ERR::nonstandard,
                         "ComputeCColon");
    // x*e0 + e1 has components of degrees 1 and 0, so it is not homogeneous. The text names
    // ComputeColon even when the call was to ComputeCColon, and the third call below puts the
    // offending element second in W, so a check of the first divisor alone would not pass.
    const std::string refusal = "ComputeColon(const VectorList&, const VectorList&) Not Yet "
                                "Implemented for non-homogeneous input";
    Testing::ExpectError([&] { ComputeColon(out, {x * e[0] + e[1]}, V); }, ERR::NYI, refusal);
    Testing::ExpectError([&] { ComputeColon(out, V, {x * e[0] + e[1]}); }, ERR::NYI, refusal);
    Testing::ExpectError(
        [&] {
            ComputeCColon(out, V, {e[0], x * e[0] + e[1]});
        },
        ERR::NYI, refusal);
    // N has the same ring and rank as M but comes from another NewFreeModule call. That makes it a
    // different module, and its elements may not be mixed with those of M.
    const FreeModule N = NewFreeModule(P, 2);
    Testing::ExpectError([&] { ComputeColon(out, V, {gens(N)[0]}); }, ERR::MixedModules,
                         "ComputeColon(const VectorList&, const VectorList&)");
}

TEST(GDerivedOperations, HomogenizationSaturatesTheHomogenizedGenerators)
{
    const GlobalManager manager;
    for (const std::int32_t p : {0, 101}) {
        SCOPED_TRACE(p);
        const SparsePolyRing P = RingFor(p, "x,y,z,h", "drl");
        const RingElem h = indet(P, 3);
        // The twisted cubic: its homogenized generators x^2-y*h, x^3-z*h^2 miss x*y-z*h and
        // y^2-x*z, whose products with h lie in their ideal.
        PolyList out;
        // The element x*y-z*h shows why saturation is needed: h*(x*y-z*h) = (x^3-z*h^2) -
        // x*(x^2-y*h), so it enters the ideal only once a factor h may be cancelled.
        ComputeHomogenization(out, ReadPolys(P, {"y-x^2", "z-x^3"}), {h});
        ExpectSameBasis(Reduced(out), ReadPolys(P, {"x^2-y*h", "x*y-z*h", "y^2-x*z"}));
        // With a single generator no element has to be added: filling each term up to degree 2
        // gives x^2+y*h+h^2.
        ComputeHomogenization(out, ReadPolys(P, {"x^2+y+1"}), {h});
        ExpectSameBasis(Reduced(out), ReadPolys(P, {"x^2+y*h+h^2"}));
        ComputeHomogenization(out, {}, {h});
        EXPECT_TRUE(out.empty());
    }
    const SparsePolyRing P = RingFor(0, "x,y,h", "drl");
    const RingElem x = indet(P, 0);
    const RingElem h = indet(P, 2);
    PolyList out;
    // The second list must hold indeterminates of the ring, and a sum of two is not one.
    Testing::ExpectError([&] { ComputeHomogenization(out, {x + 1}, {x + h}); }, ERR::NotIndet,
                         "ComputeHomogenization");
    // The ordering drl gives one grading, which takes one homogenizing indeterminate; two valid
    // ones are refused with another error code than a wrong one.
    Testing::ExpectError(
        [&] {
            ComputeHomogenization(out, {x + 1}, {x, h});
        },
        ERR::nonstandard, "ComputeHomogenization");
    // Under the weights (1, 1, 2) h is of degree 2: homogenizing by it would not homogenize.
    const SparsePolyRing W =
        NewPolyRing(RingQ(), SymbolList("x", "y", "h"),
                    NewMatrixOrdering(3, 1, Testing::IntMat({{1, 1, 2}, {0, 0, 1}, {0, 1, 0}})));
    // In x+1 the constant is one degree short of x, and powers of h raise a degree by 2, 4 and so
    // on, so no power of h fills the gap.
    Testing::ExpectError([&] { ComputeHomogenization(out, {indet(W, 0) + 1}, {indet(W, 2)}); },
                         ERR::nonstandard, "ComputeHomogenization");
    // Built by the same call as P, yet a separate ring: its h is not an indeterminate of the
    // generators' ring.
    const SparsePolyRing Q = RingFor(0, "x,y,h", "drl");
    Testing::ExpectError([&] { ComputeHomogenization(out, {x + 1}, {indet(Q, 2)}); },
                         ERR::MixedRings, "ComputeHomogenization");
    const SparsePolyRing Z = NewPolyRing(RingZ(), 2);
    Testing::ExpectError([&] { ComputeHomogenization(out, {indet(Z, 0) + 1}, {indet(Z, 1)}); },
                         ERR::nonstandard, "ComputeHomogenization");
}

TEST(GDerivedOperations, RadicalMembership)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    struct Case
    {
        std::vector<std::string> F;
        const char* f;
        bool member;
    };
    // A few of the answers by hand: each term of (x+y)^4 has x^2 or y^3 as a factor; x+1 takes the
    // value 1 at the origin, where x^2 and y^3 vanish; x^2 = y*z gives x^6 = y^3*z^3, which is in
    // the ideal; z stays free on x = y = 0. The last is in the ideal itself, as (x^2+y^2-1) +
    // (x+y)*(x-y) = 2*x^2-1. The radical of the zero ideal is zero.
    const std::vector<Case> cases = {
        {{"x^2", "y^3"}, "x+y", true},
        {{"x^2", "y^3"}, "x+1", false},
        {{"x^2", "y^3"}, "0", true},
        {{"x*y"}, "x", false},
        {{"x*y"}, "x^2*y^3", true},
        {{"x^2-y*z", "y^3"}, "x", true},
        {{"x^2-y*z", "y^3"}, "z", false},
        {{}, "0", true},
        {{}, "x", false},
        {{"x^2+y^2-1", "x-y"}, "2*x^2-1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInRadical(ReadPoly(P, c.f), ReadPolys(P, c.F)), c.member) << c.f;
    const SparsePolyRing Q = RingFor(0, "x,y,z", "drl");
    Testing::ExpectError([&] { (void)IsInRadical(indet(Q, 0), {indet(P, 0)}); }, ERR::MixedRings,
                         "IsInRadical");
    // Here the coefficients are integers, not a field, and the call is refused even though the
    // empty list of generators has nothing in it to compute with.
    const SparsePolyRing Z = NewPolyRing(RingZ(), 1);
    Testing::ExpectError([&] { (void)IsInRadical(indet(Z, 0), {}); }, ERR::nonstandard,
                         "IsInRadical");
}

TEST(GDerivedOperations, ModuleFormsNotBuiltSaySo)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    const FreeModule M = NewFreeModule(P, 2);
    const VectorList V = {indet(P, 0) * gens(M)[0]};
    const PolyList G = {indet(P, 1)};
    VectorList out;
    // The calls are stored and run later inside ExpectError, so the lambdas hold references to
    // out, V and G, which outlive the loop. The second member is the place the error must report;
    // it tells these forms from those that work, such as ComputeColon on two lists of vectors.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { ComputeLT(out, V); }, "ComputeLT(VectorList)"},
        {[&] { ComputeHomogenization(out, V, G); }, "ComputeHomogenization(VectorList, PolyList)"},
        {[&] { ComputeSSaturation(out, V, G); }, "ComputeSSaturation(VectorList, PolyList)"},
        {[&] { ComputeSaturation(out, V, G); }, "ComputeSaturation(VectorList, PolyList)"},
        {[&] { ComputeColon(out, V, G); }, "ComputeColon(VectorList, PolyList)"},
        {[&] { ComputeElim(out, V, LPP(indet(P, 0))); },
         "ComputeElim(const VectorList& theVL,ConstRefPPMonoidElem)"},
    };
    for (const auto& [call, where] : cases)
        Testing::ExpectError(call, ERR::NYI, where);
}

} // namespace
} // namespace Zarta
