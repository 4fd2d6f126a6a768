// An ideal of a quotient of a polynomial ring is built from a Groebner basis in the ring
// quotiented: that computation polls the interrupt often enough for Ctrl-C to end it at once.
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"
#include "Zarta/symbol.h"

#include "InterruptTesting.h"
#include "PolyParsing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// x^40, y^40, z^40 modulo one cubic: a basis of minutes, stopped after a second and a half of
// CPU time, with the longest stretch between two polls measured meanwhile.
TEST(QuotientIdealInterrupt, TheBasisOfAnIdealOfAQuotientPollsOften)
{
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y", "z"));
    const ring Q = NewQuotientRing(P, ideal(ReadPoly(P, "3*y^2*z - 3*x^2*z^2 - 2*y*z^2 + 5*y*z")));
    const RingHom phi = QuotientingHom(QuotientRing(Q));
    std::vector<RingElem> gens;
    for (const char* g : {"x^40", "y^40", "z^40"})
        gens.push_back(phi(ReadPoly(P, g)));
    const double start = ThreadSeconds();
    double last = start;
    double longest = 0;
    const HookScope scope([&] {
        const double now = ThreadSeconds();
        longest = std::max(longest, now - last);
        last = now;
        return now - start > 1.5;
    });
    EXPECT_THROW((void)ideal(gens), InterruptReceived);
    EXPECT_LT(longest, LongestStretchAllowed);
}

} // namespace
} // namespace Zarta
