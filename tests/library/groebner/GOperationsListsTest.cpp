// Tests of the equality of two lists of polynomials counted with multiplicity, in any order.
#include "GroebnerTesting.h"
#include "PolyParsing.h"
#include "Zarta/GOperations.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ReadPolys;
using Testing::RingFor;

TEST(GOperationsLists, SamePolysCountedWithMultiplicityInAnyOrder)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    struct Case
    {
        const char* name;
        std::vector<std::string> a;
        std::vector<std::string> b;
        bool same;
    };
    // The cases are near misses for simpler tests: {x, x, y} and {x, y, y} agree in length and in
    // the set of elements and differ in counts alone; x^2+y and x^2+z agree in the leading term;
    // 2*x+2*y generates the same ideal as x+y but is another polynomial.
    const std::vector<Case> cases = {
        {"both empty", {}, {}, true},
        {"one empty", {"x"}, {}, false},
        {"the same order", {"x+y", "z^2-1/2"}, {"x+y", "z^2-1/2"}, true},
        {"another order", {"x+y", "z^2-1/2", "3*x*y"}, {"3*x*y", "x+y", "z^2-1/2"}, true},
        {"a scalar multiple", {"x+y", "z"}, {"2*x+2*y", "z"}, false},
        {"one coefficient other", {"x+y+1/2"}, {"x+y+1/3"}, false},
        {"same leading terms, other tails", {"x^2+y", "y^2"}, {"x^2+z", "y^2"}, false},
        {"a repeated element twice each", {"x", "x", "y"}, {"x", "y", "x"}, true},
        {"other multiplicities, one length", {"x", "x", "y"}, {"x", "y", "y"}, false},
        {"other lengths, one set", {"x", "y"}, {"x", "y", "y"}, false},
        {"zero polynomials", {"0", "x", "0"}, {"x", "0", "0"}, true},
        {"a zero for a polynomial", {"0", "x"}, {"x", "x"}, false},
        {"zeros counted", {"0", "x"}, {"0", "0", "x"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyList A = ReadPolys(P, c.a);
        const PolyList B = ReadPolys(P, c.b);
        EXPECT_EQ(HaveSamePolys(A, B), c.same);
        // Asked both ways round, since a search of one list in the other could accept {x, y}
        // against {x, y, y} in one direction.
        EXPECT_EQ(HaveSamePolys(B, A), c.same);
        // Equality with itself must also hold for lists with repeated or zero elements.
        EXPECT_TRUE(HaveSamePolys(A, A));
    }
}

TEST(GOperationsLists, PolynomialsOfOtherRingsAreDifferent)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    // Q differs from P in the ordering alone, F in the coefficients alone; the same text read in
    // them gives polynomials that must not count as equal.
    const SparsePolyRing Q = RingFor(0, "x,y", "lex");
    const SparsePolyRing F = RingFor(7, "x,y", "drl");
    const PolyList A = ReadPolys(P, {"x+y", "1"});
    EXPECT_FALSE(HaveSamePolys(A, ReadPolys(Q, {"x+y", "1"})));
    EXPECT_FALSE(HaveSamePolys(A, ReadPolys(F, {"1", "x+y"})));
    // Even zero belongs to a ring: two zero polynomials of different rings are different.
    EXPECT_FALSE(HaveSamePolys(ReadPolys(P, {"0"}), ReadPolys(Q, {"0"})));
}

} // namespace
} // namespace Zarta
