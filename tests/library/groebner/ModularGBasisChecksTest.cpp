// Tests that hand the proof of the modular bases the candidates it exists to reject: a basis that
// misses an element of the ideal's basis (more standard monomials in dimension 0, too small an
// ideal in positive dimension), one of another ideal with the same leading power products (as
// many standard monomials, not in the ideal), one that is no Groebner basis, not reduced or not
// monic; and the route given images of such a candidate at every prime, so that only the proof
// can refuse it.
#include "groebner/ModularGBasis.h"

#include "GroebnerTesting.h"
#include "PolyParsing.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ListText;
using Testing::ReadPolys;
using Testing::RingFor;

struct Case
{
    const char* name;
    std::vector<std::string> ideal;     // the ideal I whose basis is sought
    std::vector<std::string> candidate; // the candidate, or the ideal of the images
    bool accepted;
};

// (x - 1/2, y + 3)^2 + (z^2 - 2): its lex basis is x^2 - x + 1/4, x*y + 3*x - 1/2*y - 3/2,
// y^2 + 6*y + 9, z^2 - 2; without its second element it is still zero-dimensional, of 8 standard
// monomials instead of 6.
const std::vector<std::string> ourPoint = {"x^2-x+1/4", "x*y+3*x-1/2*y-3/2", "y^2+6*y+9", "z^2-2"};
// The same without z: a curve.
const std::vector<std::string> ourCurve = {"x^2-x+1/4", "x*y+3*x-1/2*y-3/2", "y^2+6*y+9"};

TEST(ModularGBasisChecks, TheProofRefusesEveryCandidateButTheReducedBasis)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const SparsePolyRing D = RingFor(0, "x,y,z", "drl");
    const std::vector<Case> cases = {
        {"dimension 0, the basis", ourPoint, ourPoint, true},
        {"dimension 0, in another order",
         ourPoint,
         {"z^2-2", "y^2+6*y+9", "x*y+3*x-1/2*y-3/2", "x^2-x+1/4"},
         true},
        {"dimension 0, an element missing", ourPoint, {"x^2-x+1/4", "y^2+6*y+9", "z^2-2"}, false},
        {"dimension 0, one constant other",
         ourPoint,
         {"x^2-x+1/4", "x*y+3*x-1/2*y-3/2", "y^2+6*y+9", "z^2-3"},
         false},
        {"dimension 0, the unit ideal", ourPoint, {"1"}, false},
        {"dimension 0, not monic",
         ourPoint,
         {"x^2-x+1/4", "2*x*y+6*x-y-3", "y^2+6*y+9", "z^2-2"},
         false},
        {"dimension 0, not reduced",
         ourPoint,
         {"x^2-x+1/4", "x*y+3*x-1/2*y-3/2", "y^2+6*y+9", "z^2-2", "x*z^2-2*x"},
         false},
        {"dimension 1, the basis", ourCurve, ourCurve, true},
        {"dimension 1, an element missing", ourCurve, {"x^2-x+1/4", "y^2+6*y+9"}, false},
        {"dimension 1, one constant other",
         ourCurve,
         {"x^2-x+1/4", "x*y+3*x-1/2*y-3/2", "y^2+6*y+8"},
         false},
        {"dimension 1, a larger ideal", ourCurve, {"x-1/2", "y+3"}, false},
        // Reduced, in the ideal and generating it, but not a Groebner basis under lex.
        {"no Groebner basis", {"x-y^2", "y^3-1"}, {"x^2-y", "x*y-1"}, false},
        {"a Groebner basis of a curve, no point", {"x-y^2", "y^3-1"}, {"x-y^2"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyList G;
        ComputePlainGBasis(G, ReadPolys(D, c.ideal));
        EXPECT_EQ(ProvesReducedBasis(ReadPolys(P, c.candidate), P, G), c.accepted);
    }
}

// The images modulo each prime of the polynomials of L, as they are (basis false) or their
// reduced basis.
ModularImage ImagesOf(const PolyList& L, bool basis)
{
    return [L, basis](PolyList& out, const SparsePolyRing& Pp, const LeadsHint*) {
        PolyList Lp;
        if (!PolysModulo(Lp, L, Pp))
            return false;
        if (basis)
            ComputePlainGBasis(out, Lp);
        else
            out.swap(Lp);
        return true;
    };
}

TEST(ModularGBasisChecks, TheRouteRefusesImagesOfAnotherIdealAtEveryPrime)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const SparsePolyRing D = RingFor(0, "x,y,z", "drl");
    // NB: in dimension 0 the basis comes from the change of ordering by linear algebra whenever an
    // image has its leading power products: those below have others.
    const std::vector<Case> cases = {
        {"dimension 0, the ideal's images", ourPoint, ourPoint, true},
        {"dimension 0, an element missing", ourPoint, {"x^2-x+1/4", "y^2+6*y+9", "z^2-2"}, false},
        {"dimension 1, the ideal's images", ourCurve, ourCurve, true},
        {"dimension 1, an element missing", ourCurve, {"x^2-x+1/4", "y^2+6*y+9"}, false},
        {"dimension 1, one constant other",
         ourCurve,
         {"x^2-x+1/4", "x*y+3*x-1/2*y-3/2", "y^2+6*y+8"},
         false},
        // Denominators divisible by the first primes, whose images are left out.
        {"denominators of the first primes",
         {"x-1/46337", "y^2-1/2145357043"},
         {"x-1/46337", "y^2-1/2145357043"},
         true}};
    const PolyList kept = ReadPolys(P, {"x+y"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyList I = ReadPolys(P, c.ideal);
        PolyList G;
        ComputePlainGBasis(G, PolysToRing(I, D));
        for (const bool basis : {true, false}) {
            PolyList out = kept;
            EXPECT_EQ(ModularReducedBasis(out, P, ImagesOf(ReadPolys(P, c.candidate), basis), G,
                                          ModularPrimes(), 12),
                      c.accepted);
            if (c.accepted)
                EXPECT_TRUE(HaveSamePolys(out, I)) << ListText(out);
            else
                EXPECT_EQ(ListText(out), ListText(kept));
        }
    }
}

} // namespace
} // namespace Zarta
