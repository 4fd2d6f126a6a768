// Tests of the Hilbert-Poincare numerators of quotients by homogeneous ideals of polynomial
// rings: a table of known numerators through Groebner bases, the shared ring of the univariate
// numerators, multigradings, and the errors.
#include "Zarta/TmpHilbert.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/DenseUPolyRing.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "Zarta/symbol.h"
#include "hilbert/HilbertNumerator.h"

#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// c_0 + c_1 x + ... in the univariate ring P.
RingElem Univariate(const PolyRing& P, const std::vector<long>& c)
{
    // Starts from the zero of P, so an empty c yields the zero polynomial, and an index serves
    // directly as the exponent: {1, 0, -1} becomes 1 - x^2. Zero entries are skipped, which keeps
    // a long sparse list cheap.
    RingElem f(P);
    for (std::size_t k = 0; k < c.size(); ++k)
        if (c[k] != 0)
            f += c[k] * IndetPower(P, 0, static_cast<long>(k));
    return f;
}

// P is handed to the ideal constructor along with the generators, so an empty list still gives an
// ideal of a known ring, the zero ideal.
ideal IdealOf(const SparsePolyRing& P, const std::vector<std::string>& gens)
{
    std::vector<RingElem> g;
    for (const std::string& text : gens)
        g.push_back(ReadPoly(P, text));
    return ideal(P, g);
}

// A row of the table: a ring, generators in its indeterminates and the numerator expected for the
// quotient.
struct HilbertCase
{
    const char* myName;
    const char* myIndets;
    // Passed to RingFor as it stands. The ideal is given by its generators alone, so the same
    // ideal under another ordering must have the same numerator.
    const char* myOrdering;
    std::vector<std::string> myGens;
    // Coefficients by ascending power of the univariate indeterminate, as Univariate reads them;
    // an empty list stands for the zero numerator of the whole ring.
    std::vector<long> myNumerator;
};

// The numerators of the quotients by ideals that are not monomial were computed once by an
// independent system (its Hilbert series of a standard basis).
std::vector<HilbertCase> KnownNumerators()
{
    // For a^2 and b^3 the numerator is (1 - t^2)(1 - t^3) = 1 - t^2 - t^3 + t^5. For a*b and a*c
    // it is 1 - 2t^2 + t^3, the last term from the lcm a*b*c of degree 3. The weighted ring still
    // expects (1 - t^2)^2: both generators have standard degree 2, while under the weights 1, 2, 3
    // the terms x*y and z^2 would differ, 3 against 6.
    return {
        {"zero ideal", "x,y,z", "drl", {}, {1}},
        {"whole ring", "x,y,z", "drl", {"x + 1", "x"}, {}},
        {"maximal ideal", "a,b,c", "drl", {"a", "b", "c"}, {1, -3, 3, -1}},
        {"pure powers", "a,b,c", "drl", {"a^2", "b^3"}, {1, 0, -1, -1, 0, 1}},
        {"one mixed term", "a,b,c", "drl", {"a*b"}, {1, 0, -1}},
        {"two mixed terms", "a,b,c", "drl", {"a*b", "a*c"}, {1, 0, -2, 1}},
        {"complete intersection of degrees 2 and 3",
         "x,y,z",
         "drl",
         {"x^2 + y^2 + z^2", "x^3 + y^3 + z^3"},
         {1, 0, -1, -1, 0, 1}},
        {"complete intersection of three quadrics",
         "x,y,z,w",
         "drl",
         {"x^2 - y*z", "y^2 - x*w", "z^2 - w^2 + x*y"},
         {1, 0, -3, 0, 3, 0, -1}},
        {"the same in lex order",
         "x,y,z,w",
         "lex",
         {"x^2 - y*z", "y^2 - x*w", "z^2 - w^2 + x*y"},
         {1, 0, -3, 0, 3, 0, -1}},
        {"cube of the maximal ideal",
         "x,y,z",
         "drl",
         {"x^3", "x^2*y", "x^2*z", "x*y^2", "x*y*z", "x*z^2", "y^3", "y^2*z", "y*z^2", "z^3"},
         {1, 0, 0, -10, 15, -6}},
        {"edge ideal of a 5-cycle",
         "a,b,c,d,e",
         "drl",
         {"a*b", "b*c", "c*d", "d*e", "e*a"},
         {1, 0, -5, 5, 0, -1}},
        {"edge ideal of a hexagon with a chord",
         "a,b,c,d,e,f",
         "drl",
         {"a*b", "b*c", "c*d", "d*e", "e*f", "f*a", "a*d"},
         {1, 0, -7, 10, -3, -2, 1}},
        {"twisted cubic", "x,y,z,w", "drl", {"x*z - y^2", "x*w - y*z", "y*w - z^2"}, {1, 0, -3, 2}},
        {"twisted cubic in deglex",
         "x,y,z,w",
         "deglex",
         {"x*z - y^2", "x*w - y*z", "y*w - z^2"},
         {1, 0, -3, 2}},
        {"a graded ring with other weights",
         "x,y,z",
         "matrix123",
         {"x*y - z^2", "x^2"},
         {1, 0, -2, 0, 1}},
    };
}

// Computes each numerator along up to three routes and compares them with the same table entry, so
// a disagreement shows which route is at fault.
TEST(HilbertNumQuot, KnownNumerators)
{
    const GlobalManager manager;
    for (const HilbertCase& c : KnownNumerators()) {
        SCOPED_TRACE(c.myName);
        const SparsePolyRing P = RingFor(0, c.myIndets, c.myOrdering);
        const ideal I = IdealOf(P, c.myGens);
        const RingElem N = HilbertNumQuot(I);
        // The ring is checked apart from the value, because later comparisons build their expected
        // polynomials in HilbertHSRing().
        EXPECT_TRUE(owner(N) == HilbertHSRing());
        EXPECT_EQ(N, Univariate(HilbertHSRing(), c.myNumerator)) << N;
        // The kernel's own univariate polynomials give the same numerator.
        const SparsePolyRing T = RingFor(0, "t", "drl");
        // Here the caller supplies the univariate ring, so the expected polynomial has to be built
        // in T and not in the shared ring.
        EXPECT_EQ(HilbertNumQuot_C(T, I), Univariate(T, c.myNumerator));
        // So does the recursion in the arithmetic of the shared ring.
        if (!GBasis(I).empty()) {
            // HPNumerator is called directly here, so the kernels are first set up for the number
            // of indeterminates of P. The zero ideal has an empty Groebner basis and does not take
            // this route.
            InitHilbertKernels(NumIndets(P));
            EXPECT_EQ(HPNumerator(HilbertHSRing(), HPTermListFromLPPs(GBasis(I))),
                      Univariate(HilbertHSRing(), c.myNumerator));
        }
    }
}

TEST(HilbertNumQuot, ModuloAPrime)
{
    const GlobalManager manager;
    // The ideal lives over the field with 32003 elements, yet its numerator is expected in the
    // same shared ring and with the same coefficients as for the twisted cubic over Q.
    const SparsePolyRing P = RingFor(32003, "x,y,z,w", "drl");
    const ideal I = IdealOf(P, {"x*z - y^2", "x*w - y*z", "y*w - z^2"});
    EXPECT_EQ(HilbertNumQuot(I), Univariate(HilbertHSRing(), {1, 0, -3, 2}));
}

// Checks the stored powers of 1 - x against freshly computed ones, then goes one step past the
// stored range, and finally starts again under a second manager.
TEST(HilbertNumQuot, PowerListAndItsRing)
{
    std::vector<symbol> names;
    // 101 names, one more than the highest stored power, so that the ideal of all the
    // indeterminates needs an exponent the list does not hold.
    for (int i = 0; i < 101; ++i)
        names.emplace_back("x", i);
    {
        // The inner block ends this manager's life before the second one is made. The rings and
        // elements declared after it are destroyed first, in reverse order of declaration.
        const GlobalManager manager;
        const DenseUPolyRing HS = HilbertHSRing();
        EXPECT_TRUE(HS == HilbertHSRing());
        EXPECT_EQ(HPPowerListMaxDeg(), 100);
        const RingElem oneMinusX = 1 - indet(HS, 0);
        EXPECT_EQ(HPPowerList(0), RingElem(HS, 1));
        EXPECT_EQ(HPPowerList(7), power(oneMinusX, 7));
        EXPECT_EQ(HPPowerList(100), power(oneMinusX, 100));
        // One factor beyond the list's end.
        const SparsePolyRing P = NewPolyRing(RingQ(), names);
        const ideal I(P, indets(P));
        // The quotient by all 101 indeterminates has the numerator (1 - x)^101, a factor 1 - x for
        // each of them.
        EXPECT_EQ(HilbertNumQuot(I), power(oneMinusX, 101));
        std::vector<RingElem> v;
        MakeHPPowerList(v, HS, 3);
        // The bound 3 is included: the list holds the powers 0 to 3, hence four entries, and the
        // index equals the exponent.
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[3], power(oneMinusX, 3));
        ExpectError([&] { MakeHPPowerList(v, HS, -1); }, ERR::BadArg, "MakeHPPowerList");
    }
    // A later manager makes a list and a ring of its own.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    // The expected value is built in the ring that HilbertHSRing() returns now; HS from the block
    // above belonged to the earlier manager.
    EXPECT_EQ(HilbertNumQuot(IdealOf(P, {"x*y"})), Univariate(HilbertHSRing(), {1, 0, -1}));
}

TEST(HilbertNumQuot, HugeExponentsTakeLittleMemory)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const ideal I = IdealOf(P, {"x^60000*y", "x^60000*z"});
    // x^N (y, z): 1 - 2 t^(N+1) + t^(N+2).
    std::vector<long> c(60003, 0);
    // With N = 60000 both generators have degree 60001 and their lcm x^60000*y*z has degree 60002,
    // which is why the list needs 60003 entries. Univariate turns just these three into terms.
    c[0] = 1;
    c[60001] = -2;
    c[60002] = 1;
    EXPECT_EQ(HilbertNumQuot(I), Univariate(HilbertHSRing(), c));
}

TEST(HilbertNumQuot, InterruptedAndRunAgain)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "a,b,c,d,e,f,g,h", "drl");
    std::vector<std::string> squareFree;
    const std::string names = "abcdefgh";
    // The strictly increasing indices i < j < k pick each set of three letters once, which gives
    // 8*7*6/6 = 56 generators, the coefficient of t^3 below up to sign.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            for (std::size_t k = j + 1; k < names.size(); ++k)
                squareFree.push_back(std::string(1, names[i]) + "*" + names[j] + "*" + names[k]);
    const ideal I = IdealOf(P, squareFree);
    // The request is already pending when the computation starts, so the test does not depend on
    // timing.
    RequestInterrupt();
    EXPECT_THROW(HilbertNumQuot(I), InterruptReceived);
    // Withdraws the request, so that the second run on the same ideal object can go to its end and
    // show that the interrupted one left nothing harmful behind.
    ClearInterrupt();
    // The square-free monomials of degree 3 in 8 indeterminates: 1 - 56 t^3 + 210 t^4 - 336 t^5
    // + 280 t^6 - 120 t^7 + 21 t^8.
    EXPECT_EQ(HilbertNumQuot(I),
              Univariate(HilbertHSRing(), {1, 0, 0, -56, 210, -336, 280, -120, 21}));
}

// Q[x0, x1, y0, y1] graded by (1, 0) for the x and (0, 1) for the y.
SparsePolyRing BigradedRing()
{
    // The first two rows are the grading; the last two, picking out x0 and y0, make the matrix
    // invertible, so that different monomials are told apart.
    const matrix M = NewDenseMat(RingZ(), 4, 4,
                                 std::vector<std::vector<std::int32_t>>{
                                     {1, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}});
    // The arguments 4 and 2 are the number of indeterminates and of grading rows. Thus x[0]*y[1]
    // has the degree (1, 1), written s*t in a numerator.
    return NewPolyRing(RingQ(), {symbol("x", 0), symbol("x", 1), symbol("y", 0), symbol("y", 1)},
                       NewMatrixOrdering(4, 2, M));
}

TEST(MGHilbertNumQuot, KnownNumerators)
{
    const GlobalManager manager;
    const SparsePolyRing P = BigradedRing();
    const SparsePolyRing HS = RingFor(0, "s,t,u", "drl");
    const struct
    {
        // For x[0]^2 and x[0]*y[0] the degrees are (2, 0) and (1, 1), and the lcm x[0]^2*y[0] has
        // (2, 1): this gives 1 - s^2 - s*t + s^2*t.
        std::vector<std::string> myGens;
        const char* myNumerator;
    } cases[] = {
        {{}, "1"},
        {{"x[0]*y[1] - x[1]*y[0]"}, "1 - s*t"},
        {{"x[0]*y[0]", "x[1]*y[1]"}, "1 - 2*s*t + s^2*t^2"},
        {{"x[0]", "y[0]"}, "1 - s - t + s*t"},
        {{"x[0]^2", "x[0]*y[0]"}, "1 - s^2 - s*t + s^2*t"},
        {{"x[0]^2 - x[1]^2", "y[0]*y[1]"}, "1 - s^2 - t^2 + s^2*t^2"},
        {{"1"}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.myNumerator);
        const ideal I = IdealOf(P, c.myGens);
        // The third indeterminate of HS stays out of the numerator.
        EXPECT_EQ(MGHilbertNumQuot(HS, I), ReadPoly(HS, c.myNumerator));
    }
}

TEST(MGHilbertNumQuot, MonomialsOfDegrees)
{
    const GlobalManager manager;
    const SparsePolyRing HS = RingFor(0, "s,t", "drl");
    degree d(2);
    SetComponent(d, 0, 2);
    SetComponent(d, 1, 3);
    // Component i of the degree becomes the exponent of indeterminate i, so (2, 3) gives s^2*t^3.
    EXPECT_EQ(MultidegreeMonomial(HS, d), ReadPoly(HS, "s^2*t^3"));
    EXPECT_EQ(OneMinusMonomial(HS, d), ReadPoly(HS, "1 - s^2*t^3"));
    // A negative component is refused when the power of the indeterminate is formed, which is why
    // the error names IndetPower and not MultidegreeMonomial.
    SetComponent(d, 0, -1);
    ExpectError([&] { MultidegreeMonomial(HS, d); }, ERR::NegExp, "IndetPower(P, var, exp)");
}

TEST(HilbertNumQuot, Errors)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const ideal notHomog = IdealOf(P, {"x^2 - y"});
    ExpectMessage([&] { HilbertNumQuot(notHomog); }, "not homogeneous", "HilbertNumQuot");
    const SparsePolyRing T = RingFor(0, "t", "drl");
    // The variant with a ring of the caller's choice reports the same ideal under its own name and
    // with its own message.
    ExpectMessage([&] { HilbertNumQuot_C(T, notHomog); }, "GBasis not homogeneous",
                  "HilbertNumQuot_C");
    // Homogeneous for the weights 1, 2, 3 but not for the standard grading.
    const SparsePolyRing W = RingFor(0, "x,y,z", "matrix123");
    ExpectMessage([&] { HilbertNumQuot(IdealOf(W, {"x^2 - y"})); }, "not homogeneous",
                  "HilbertNumQuot");
    ExpectError([&] { HilbertNumQuot(ideal(RingElem(RingZ(), 2))); }, ERR::NotPolyRing,
                "AsPolyRing(ring)");
    // A dense univariate ring passes as a polynomial ring but not as a sparse one, so the error
    // differs from that for RingZ.
    const DenseUPolyRing U = NewPolyRing_DUP(RingQ());
    ExpectError([&] { HilbertNumQuot(ideal(indet(U, 0))); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");

    const SparsePolyRing B = BigradedRing();
    const ideal J = IdealOf(B, {"x[0]*y[0]"});
    // T has one indeterminate, but the degrees in B have two components.
    ExpectMessage([&] { MGHilbertNumQuot(T, J); }, "NumIndets(HSRing)<GradingDim(RingOfI)",
                  "MGHilbertNumQuot");
    // P serves as the numerator ring here and has enough indeterminates. The generator fails by
    // its degrees, (1, 1) against (2, 0).
    ExpectMessage([&] { MGHilbertNumQuot(P, IdealOf(B, {"x[0]*y[0] - x[1]^2"})); },
                  "not homogeneous", "MGHilbertNumQuot");
    ExpectError([&] { MGHilbertNumQuot(U, IdealOf(P, {"x*y"})); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");
    ExpectError([&] { MGHilbertNumQuot(P, ideal(indet(U, 0))); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");
    // Lex order does not compare by a degree first. T passes the count of indeterminates that
    // refused J, and the error comes from MGHPNumerator.
    const SparsePolyRing L = RingFor(0, "x,y", "lex");
    ExpectError([&] { MGHilbertNumQuot(T, IdealOf(L, {"x*y"})); }, ERR::NYI, "MGHPNumerator");
}

} // namespace
} // namespace Zarta
