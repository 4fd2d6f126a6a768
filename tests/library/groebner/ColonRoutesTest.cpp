// Tests of the routes of colons and saturations over the rationals: the Hilbert numerators of
// monomial ideals against the Hilbert kernel, the check that a colon leaves an ideal unchanged
// on known cases, the colons, saturations and intersections of colons against the plain runs
// (the same polynomials in the same order) for small and large coefficients, and the
// interrupt request.
#include "groebner/ColonCheck.h"

#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"
#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/TmpHilbert.h"
#include "Zarta/ideal.h"
#include "Zarta/time.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ListText;
using Testing::ReadPolys;
using Testing::RingFor;
using Exponents = std::vector<std::int32_t>;

// Writes the coefficients in order of degree, with a space after each one, the last included: 1 -
// 2t^2 + t^3 becomes "1 0 -2 1 ". Expected strings need that trailing space, and zero coefficients
// inside the list are printed.
std::string ListText(const std::vector<ZZ>& N)
{
    std::string out;
    for (const ZZ& c : N) {
        std::ostringstream o;
        o << c << " ";
        out += o.str();
    }
    return out;
}

// N as a polynomial of the Hilbert kernel's ring.
RingElem AsKernelPoly(const std::vector<ZZ>& N)
{
    // The index in N is the degree, so {1, 0, -1} becomes 1 - t^2. Comparing ring elements rather
    // than lists means that zeros at the end of N would make no difference.
    const DenseUPolyRing HS = HilbertHSRing();
    RingElem ans(HS);
    for (std::size_t d = 0; d < N.size(); ++d)
        ans += RingElem(HS, N[d]) * IndetPower(HS, 0, static_cast<std::int64_t>(d));
    return ans;
}

// The numerators follow from inclusion and exclusion over least common multiples, so they can be
// checked by hand. No GlobalManager is needed here, since the function takes plain exponent
// vectors and returns integers.
TEST(ColonRoutes, HilbertNumeratorsOfKnownMonomialIdeals)
{
    struct Case
    {
        const char* name;
        std::vector<Exponents> leads;
        std::int32_t n;
        const char* numerator;
    };
    // For x^2, x*y the two generators give -2t^2 and their lcm x^2*y gives +t^3. For x*y, y*z, z*x
    // the three pairs all have lcm x*y*z, giving +3t^3, and the triple gives -t^3, hence the final
    // 2.
    const std::vector<Case> cases = {
        {"zero ideal", {}, 2, "1 "},
        {"whole ring", {{0, 0}}, 2, ""},
        {"x", {{1, 0}}, 2, "1 -1 "},
        {"x^2, x*y", {{2, 0}, {1, 1}}, 2, "1 0 -2 1 "},
        {"x^2, y^3 (coprime)", {{2, 0}, {0, 3}}, 2, "1 0 -1 -1 0 1 "},
        {"repeated and redundant", {{1, 1}, {2, 1}, {1, 1}}, 2, "1 0 -1 "},
        {"no indeterminates", {}, 0, "1 "},
        {"x*y, y*z, z*x", {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}, 3, "1 0 -3 2 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListText(HilbertNumeratorOfLeads(c.leads, c.n)), c.numerator);
    }
    // An exponent vector must have n entries: two exponents with n = 3 are an error, not padded
    // with a zero.
    EXPECT_THROW(HilbertNumeratorOfLeads({{1, 0}}, 3), ErrorInfo);
}

TEST(ColonRoutes, HilbertNumeratorsAgreeWithTheHilbertKernel)
{
    // Declared before the rings and polynomials, so that it is destroyed after them.
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const SparsePolyRing P = RingFor(0, "x,y,z,w", "drl");
    for (int round = 0; round < 60; ++round) {
        const std::int32_t n = 4;
        std::vector<Exponents> leads;
        PolyList monomials;
        const int count = 1 + static_cast<int>(gen() % 9);
        // Exponents run from 0 to 3 and nothing filters the draws, so repeated monomials,
        // multiples of one another and even the constant 1 can occur. The same vectors go to both
        // sides, so n must stay the number of indeterminates of P.
        for (int k = 0; k < count; ++k) {
            Exponents e(n);
            for (std::int32_t& a : e)
                a = static_cast<std::int32_t>(gen() % 4);
            leads.push_back(e);
            monomials.push_back(monomial(P, 1, e));
        }
        SCOPED_TRACE(ListText(monomials));
        EXPECT_EQ(AsKernelPoly(HilbertNumeratorOfLeads(leads, n)),
                  HilbertNumQuot(ideal(P, monomials)));
    }
}

// The reduced basis in the ring of L of the ideal of L.
PolyList BasisOf(const PolyList& L)
{
    PolyList GB;
    ComputeGBasis(GB, L, ourDefaultStatLevel);
    return GB;
}

// IsColonUnchanged(A, h) is given a reduced basis A and tells whether (A) : h is still (A), that
// is, whether h is no zero divisor modulo (A). The expected answers are also checked against a
// computed colon.
TEST(ColonRoutes, ColonUnchangedOnKnownCases)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    struct Case
    {
        const char* name;
        std::vector<std::string> ideal;
        std::string h;
        bool unchanged;
    };
    // In (x*z, y*z), which is the intersection of (z) and (x, y), x+y lies in the second component
    // and so changes the ideal, while z+1 lies in neither. For (x^2, x*y), the product y*x is in
    // the ideal but x is not, so the colon by y grows. In the large case the coefficient of h does
    // not fit in 64 bits.
    const std::vector<Case> cases = {
        {"(x*y) : x is (y)", {"x*y"}, "x", false},
        {"a unit modulo the ideal", {"x^2+1", "y^3"}, "x", true},
        {"z*(x,y) : (x+y) is (z)", {"x*z", "y*z"}, "x+y", false},
        {"z+1 avoids (z) and (x,y)", {"x*z", "y*z"}, "z+1", true},
        {"a constant", {"x*y-z^2", "x^3"}, "3", true},
        {"the whole ring", {"x-1", "x"}, "y", true},
        {"an embedded component at the origin", {"x^2", "x*y"}, "y", false},
        {"large coefficients",
         {"9223372036854775783*x^2-y*z+1", "y^2-9223372036854775549*z"},
         "x+92233720368547758071*y",
         true},
        {"a power of the colon's variable", {"x^3*y", "y^2"}, "x^2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyList A = BasisOf(ReadPolys(P, c.ideal));
        const RingElem h = ReadPolys(P, {c.h}).front();
        EXPECT_EQ(IsColonUnchanged(A, h), c.unchanged);
        // The colon itself agrees.
        PolyList C;
        ComputeColon(C, A, PolyList(1, h));
        // Comparing leading power products is enough here: the colon contains (A), and two nested
        // ideals with the same leading ideal are equal. C goes through BasisOf first so that both
        // sides are reduced bases.
        EXPECT_EQ(AreLPPEqual(BasisOf(C), A), c.unchanged);
    }
    // Other rings are not for the check.
    for (const SparsePolyRing& Q : {RingFor(32003, "x,y", "drl"), RingFor(0, "x,y", "lex")}) {
        // Here x is a unit modulo x^2+1, so the colon really is unchanged, yet the answer must be
        // false. A false answer therefore does not prove that the colon differs; only true may be
        // relied on.
        const PolyList A = BasisOf(ReadPolys(Q, {"x^2+1", "y^3"}));
        EXPECT_FALSE(IsColonUnchanged(A, ReadPolys(Q, {"x"}).front()));
    }
    const PolyList A = BasisOf(ReadPolys(P, {"x^2+1"}));
    // The colon by zero is the whole ring, which differs from (x^2+1). An empty basis is also
    // answered with false, although the zero ideal is unchanged by x.
    EXPECT_FALSE(IsColonUnchanged(A, RingElem(P)));
    EXPECT_FALSE(IsColonUnchanged(PolyList(), ReadPolys(P, {"x"}).front()));
}

// Coefficients of three sizes: below 10, near 2^63 and of 100 digits.
RingElem Coefficient(const SparsePolyRing& P, std::mt19937_64& gen, int size)
{
    // The factor lies between -9 and 9, and 0 gives a zero coefficient for every size. The second
    // random number is drawn only for a nonzero factor and a size above 0, so the sequence of
    // draws depends on the size.
    const std::int64_t small = static_cast<std::int64_t>(gen() % 19) - 9;
    if (size == 0 || small == 0)
        return RingElem(CoeffRing(P), small);
    const ZZ base = size == 1 ? ZZ("9223372036854775808") : power(ZZ(10), 99);
    return RingElem(CoeffRing(P), (base - static_cast<std::int64_t>(gen() % 1000)) * small);
}

// Switches the colon routes back on when the scope ends, also when an exception leaves it. It sets
// true rather than an earlier value, so a nested guard would turn the routes on inside an outer
// scope that had them off.
class RoutesGuard
{
public:
    RoutesGuard() = default;
    ~RoutesGuard() { SetColonRoutes(true); }
    RoutesGuard(const RoutesGuard&) = delete;
    RoutesGuard& operator=(const RoutesGuard&) = delete;
};

// The operation's arguments are the output list, then F, then G. A plain function pointer suffices
// because the lambdas in ColonOps capture nothing.
struct NamedOp
{
    const char* name;
    void (*op)(PolyList&, const PolyList&, const PolyList&);
};

const std::vector<NamedOp>& ColonOps()
{
    static const std::vector<NamedOp> ops = {
        {"colon", [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeColon(o, F, G); }},
        {"ccolon",
         [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeCColon(o, F, G); }},
        {"saturation",
         [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeSaturation(o, F, G); }},
        {"ssaturation",
         [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeSSaturation(o, F, G); }}};
    return ops;
}

// op(F, G) by the routes (on) or the plain runs.
PolyList RunWith(const NamedOp& op, const PolyList& F, const PolyList& G, bool on)
{
    // The guard comes before the switch is set, so an operation that throws cannot leave the plain
    // runs selected for later tests.
    const RoutesGuard guard;
    SetColonRoutes(on);
    PolyList out;
    op.op(out, F, G);
    return out;
}

// An ideal with components inside the zeros of (G) (powers and products of the elements of G
// times random polynomials, plus one random generator), so that its saturation takes steps.
PolyList IdealAlong(const PolyList& G, std::mt19937_64& gen, int size)
{
    // The ring is taken from G, so G must not be empty, and the ring needs at least three
    // indeterminates because of indet(P, 2).
    const SparsePolyRing P = AsSparsePolyRing(owner(G.front()));
    const auto coefficient = [&P, size](std::mt19937_64& g) { return Coefficient(P, g, size); };
    // With a single element in G, a and b are the same and the first two generators are both
    // multiples of a^2. A generator a^2*p puts a*p into the first colon by a and p only into the
    // second, which is what makes a saturation repeat.
    const RingElem& a = G.front();
    const RingElem& b = G.back();
    PolyList F;
    F.push_back(a * a * (Testing::RandomPoly(P, gen, 3, 1, coefficient) + indet(P, 2)));
    F.push_back(a * b * (Testing::RandomPoly(P, gen, 3, 1, coefficient) + 1));
    F.push_back(Testing::RandomPoly(P, gen, 4, 2, coefficient) + indet(P, 1) * indet(P, 1));
    return F;
}

TEST(ColonRoutes, OperationsAreThePlainOnesInTheirOrder)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261229;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    // Degree-reverse-lex takes the routes directly, lex and a weighted ordering in their
    // degree-reverse-lex copies.
    const std::vector<SparsePolyRing> rings = {
        RingFor(0, "x,y,z", "drl"), RingFor(0, "x,y,z", "lex"), RingFor(0, "x,y,z", "matrix123")};
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const SparsePolyRing& P = rings[r];
        const auto small = [&P](std::mt19937_64& g) { return Coefficient(P, g, 0); };
        for (int size = 0; size < 3; ++size)
            for (int round = 0; round < (r == 0 ? 4 : 1); ++round) {
                PolyList G;
                // Size 0 gives two or three elements in G, the larger sizes one or two, so i stays
                // below the three indeterminates. G has small coefficients throughout; size
                // affects only F.
                for (int i = 0; i < 1 + round % 2 + (size == 0 ? 1 : 0); ++i)
                    G.push_back(Testing::RandomPoly(P, gen, 2, 1, small) + indet(P, i));
                const PolyList F = IdealAlong(G, gen, size);
                for (const NamedOp& op : ColonOps()) {
                    SCOPED_TRACE(testing::Message()
                                 << op.name << " ring " << r << " size " << size << " F "
                                 << ListText(F) << " G " << ListText(G));
                    // The texts are compared, so the order of the polynomials counts as well as
                    // the ideal. RunWith sets the switch itself, so it does not matter which
                    // argument is evaluated first.
                    EXPECT_EQ(ListText(RunWith(op, F, G, true)),
                              ListText(RunWith(op, F, G, false)));
                }
            }
    }
}

TEST(ColonRoutes, HomogeneousOperationsAreThePlainOnesInTheirOrder)
{
    // Homogeneous input takes the encodings graded by degree before position; three
    // polynomials in G give a module of three components.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z,w", "drl");
    struct Case
    {
        std::vector<std::string> F;
        std::vector<std::string> G;
    };
    // The last case has coefficients beyond 64 bits in both F and G, and its G mixes degrees 1 and
    // 2.
    const std::vector<Case> cases = {
        {{"x^2*y-z^3", "x*y*z-w^3", "y^2*w-x*z^2"}, {"x", "y"}},
        {{"x^3*z-5*y^2*w^2", "x*y^3-7*z^2*w^2", "x^2*w^2*z-y^3*w"}, {"x*y", "z*w", "x+y+z"}},
        {{"92233720368547758071*x^2*y*w-z^4", "x*z^3-3*y^2*w^2", "y*z*w^2-x^4"},
         {"x-92233720368547758073*w", "y^2-z*w"}}};
    for (const Case& c : cases) {
        const PolyList F = ReadPolys(P, c.F);
        const PolyList G = ReadPolys(P, c.G);
        for (const NamedOp& op : ColonOps()) {
            SCOPED_TRACE(testing::Message()
                         << op.name << " F " << ListText(F) << " G " << ListText(G));
            EXPECT_EQ(ListText(RunWith(op, F, G, true)), ListText(RunWith(op, F, G, false)));
        }
    }
}

TEST(ColonRoutes, KnownSaturations)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    struct Case
    {
        const char* name;
        std::vector<std::string> F;
        std::vector<std::string> G;
        const char* saturation;
    };
    // In the second case, a product of three factors from x, y contains x^2 or y^2, so its
    // multiple by z is in the ideal and z is in the saturation. In the last, x*y = 1 makes x a
    // unit, so x^3 = 0 gives 1.
    const std::vector<Case> cases = {
        {"x*y*(x,y) : x^infinity", {"x^2*y", "x*y^2"}, {"x"}, "y; "},
        {"by two elements", {"x^2*z", "y^2*z", "x*y*z^2"}, {"x", "y"}, "z; "},
        {"nothing to remove", {"x^2+y^2-1", "z"}, {"x", "y"}, "z; x^2 +y^2 -1; "},
        {"the whole ring", {"x^3", "x*y-1"}, {"x"}, "1; "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyList S;
        // The output is compared without passing through BasisOf, so the operation itself must
        // deliver these polynomials in this order and scaling.
        ComputeSSaturation(S, ReadPolys(P, c.F), ReadPolys(P, c.G));
        EXPECT_EQ(ListText(S), c.saturation);
    }
}

TEST(ColonRoutes, InterruptsLeaveTheOutputAlone)
{
    // The saturation of the cliff problem (two dense generators of the colon), stopped at
    // polls spread over the engine runs, the check and the images; and once after a while,
    // which must end it within half a second.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z,t", "drl");
    const PolyList I =
        ReadPolys(P, {"5*y^3*z^3+5*x^4*y^2*z^4*t+6*x^2*y^4*z^3*t",
                      "4*x^4*y^2*z^4*t^2-9*x^3*z+x^2*y^4*t^2", "7*x^2*y*t^2-2*x^3*y^4*z^3*t^2"});
    const PolyList J =
        ReadPolys(P, {"6*x^4*y^3*t^2-2*x*y^4*z^3*t", "y^3*z^3*t-6*x^3*y*z^2*t^4-x^2*y^2*t^2"});
    const PolyList kept = ReadPolys(P, {"x+y"});
    // The hook counts the polls and asks for a stop from the n-th on. It keeps answering true, so
    // a request is not lost if polling goes on after it.
    for (const std::int32_t n : {1, 20, 400, 4000}) {
        SCOPED_TRACE(testing::Message() << "poll " << n);
        std::int32_t polls = 0;
        const auto previous = SetInterruptHook([&polls, n] { return ++polls >= n; });
        PolyList out = kept;
        bool interrupted = false;
        try {
            ComputeSSaturation(out, I, J);
        } catch (const InterruptReceived&) {
            interrupted = true;
        }
        // The hook refers to the local counter, so it must be replaced before this round ends.
        SetInterruptHook(previous);
        if (interrupted) {
            EXPECT_EQ(ListText(out), ListText(kept));
        }
        // With n = 1 the first poll must stop the run, which shows that polling takes place.
        // Larger n may exceed the number of polls, and then a normal finish is accepted.
        EXPECT_TRUE(interrupted || n > 1);
    }
    const double start = CpuTime();
    double requested = 0;
    // The first poll after 0.05 seconds of CPU time records the moment of the request; requested
    // then doubles as the flag that keeps the answer true.
    const auto previous = SetInterruptHook([&requested, start] {
        if (requested == 0 && CpuTime() - start > 0.05)
            requested = CpuTime();
        return requested != 0;
    });
    PolyList out = kept;
    // This relies on the saturation needing more than 0.05 seconds of CPU time; a run that
    // finished earlier would not throw and the test would fail.
    EXPECT_THROW(ComputeSSaturation(out, I, J), InterruptReceived);
    SetInterruptHook(previous);
    EXPECT_GT(requested, 0);
    // The delay is CPU time from the request until control is back here, so it includes unwinding
    // the computation.
    EXPECT_LT(CpuTime() - requested, 0.5);
    EXPECT_EQ(ListText(out), ListText(kept));
}

} // namespace
} // namespace Zarta
