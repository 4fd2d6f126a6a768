// Tests that hand the proof of the modular intersection the candidates it exists to reject: the
// images, at every prime, of the intersection of one of the ideals with a larger ideal, whose
// encoding holds that of the two ideals and whose basis is a Groebner basis, so that only the
// checks against each of the two ideals can refuse it.
#include "groebner/ModularIntersection.h"

#include "GroebnerTesting.h"
#include "PolyParsing.h"
#include "Zarta/GOperations.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ListText;
using Testing::ReadPolys;
using Testing::RingFor;

TEST(ModularIntersectionChecks, ImagesOfALargerIdealsIntersectionAreRefused)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const PolyList F = ReadPolys(P, {"x^2-1/2*y", "y*z-3"});
    const PolyList G = ReadPolys(P, {"x*y+1/3", "z^2-x"});
    // (F) and (G) with one more generator each: (F) meets (G, x - 5) in f*(x - 5), which is
    // not in (G), and (F, y - 2) meets (G) in g*(y - 2), which is not in (F).
    PolyList Fbig = F;
    Fbig.push_back(ReadPolys(P, {"y-2"}).front());
    PolyList Gbig = G;
    Gbig.push_back(ReadPolys(P, {"x-5"}).front());
    PolyList expected;
    ComputeIntersection(expected, F, G);
    struct Case
    {
        const char* name;
        ModularImage image;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"the images of (F) and (G)", IntersectionImages(F, G), true},
        {"the images of (F) and a larger (G)", IntersectionImages(F, Gbig), false},
        {"the images of a larger (F) and (G)", IntersectionImages(Fbig, G), false},
        {"the images of both larger", IntersectionImages(Fbig, Gbig), false}};
    const PolyList kept = ReadPolys(P, {"x+y"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyList out = kept;
        EXPECT_EQ(ModularIntersection(out, F, G, c.image, 12), c.accepted);
        if (c.accepted)
            Testing::ExpectSameBasis(out, expected);
        else
            EXPECT_EQ(ListText(out), ListText(kept));
    }
}

TEST(ModularIntersectionChecks, ImagesWithoutAnElementOfTheBasisAreRefusedOrRight)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const PolyList F = ReadPolys(P, {"x^2-1/2*y", "y*z-3"});
    const PolyList G = ReadPolys(P, {"x*y+1/3", "z^2-x"});
    PolyList expected;
    ComputeIntersection(expected, F, G);
    const ModularImage images = IntersectionImages(F, G);
    // NB: a basis without one of its elements either misses what the encoding needs, or is no
    // Groebner basis, or (an element the others reduce) gives the same intersection.
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const ModularImage without = [&images, k](PolyList& o, const SparsePolyRing& Ep,
                                                  const LeadsHint* hint) {
            if (!images(o, Ep, hint))
                return false;
            if (k < o.size())
                o.erase(o.begin() + static_cast<std::ptrdiff_t>(k));
            return true;
        };
        PolyList out;
        if (ModularIntersection(out, F, G, without, 12))
            Testing::ExpectSameBasis(out, expected);
    }
}

} // namespace
} // namespace Zarta
