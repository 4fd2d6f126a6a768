// Tests of the Groebner operations on lists of polynomials: bases, intersections, colons,
// saturations, eliminations and syzygies against answers of an independent system, and their
// empty and zero cases.
#include "Zarta/GOperations.h"
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"
#include "Zarta/DenseMatrix.h"
#include "Zarta/FreeModule.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "groebner/FpReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ExpectSameBasis;
using Testing::ReadPoly;
using Testing::ReadPolys;
using Testing::RingFor;

using Op = std::function<void(PolyList&, const PolyList&, const PolyList&)>;

// The operations are overloaded for lists of polynomials and of vectors, and an overloaded name
// cannot initialize an Op directly. The lambda's parameter types choose the polynomial form; the
// wrappers below do the same.
const Op Intersection = [](PolyList& out, const PolyList& F, const PolyList& G) {
    ComputeIntersection(out, F, G);
};
// The operations on lists of polynomials, apart from their forms on submodules.
const Op ColonOp = [](PolyList& out, const PolyList& F, const PolyList& G) {
    ComputeColon(out, F, G);
};
const Op CColonOp = [](PolyList& out, const PolyList& F, const PolyList& G) {
    ComputeCColon(out, F, G);
};
const Op SaturationOp = [](PolyList& out, const PolyList& F, const PolyList& G) {
    ComputeSaturation(out, F, G);
};
const Op SSaturationOp = [](PolyList& out, const PolyList& F, const PolyList& G) {
    ComputeSSaturation(out, F, G);
};

// The polynomials are kept as text because the ring depends on the characteristic and is built
// case by case.
struct OpCase
{
    const char* name;
    std::int32_t characteristic;
    Op op;
    std::vector<std::string> F;
    std::vector<std::string> G;
    std::vector<std::string> expected;
};

TEST(GOperations, IntersectionColonAndSaturationMatchKnownAnswers)
{
    const GlobalManager manager;
    const std::vector<std::string> I = {"x^2-y*z", "x*y-z^2+x"};
    const std::vector<std::string> J = {"x*z-y^2", "y+z-1"};
    const std::vector<std::string> K = {"x^3*y-x*y*z", "x^2*y^2*z-y^2*z^2"};
    const std::vector<std::string> L = {"x^2*y+z^3", "x*z^2-y^2", "y*z-x^3"};
    const std::vector<std::string> H = {"x^2*y^2-z^4", "x*y^3-z^4"};
    // The answer over the prime field is the rational one with its last element divided by 2: -1/2
    // becomes 16001, as 2*16001 = 32002 = -1 modulo 32003, and 3/2 becomes -16000, as -32000 = 3.
    // The saturations can be read off the factors of K, x*y*(x^2-z) and y^2*z*(x^2-z): removing
    // powers of y leaves x*(x^2-z) and z*(x^2-z), and removing powers of x leaves y*(x^2-z).
    const std::vector<OpCase> cases = {
        {"intersection",
         0,
         Intersection,
         I,
         J,
         {"x*y^2+x*y*z-y*z^2-z^3+x*z+z^2-x", "x^2*y+x^2*z-y^2*z-y*z^2-x^2+y*z",
          "x^2*z^2+x*y*z^2-y^2*z^2+x*z^3-y*z^3-z^4-2*x^2*z-2*x*y*z+x*z^2+y*z^2+2*z^3+x*y-2*x*z-"
          "z^2+x",
          "y^3*z-x*y*z^2+y^2*z^2-x*z^3+x*z^2+y*z^2-y*z",
          "x^3*z-y^2*z^2+x*z^3-z^4-2*x*y*z+x*z^2-y*z^2+2*z^3-x^2+x*y-2*x*z+y*z-z^2+x",
          "2*y^2*z^3-2*x*z^4-x*y*z^2+2*y*z^3+z^4+4*x^2*z+3*x*y*z+y^2*z-2*x*z^2-4*y*z^2-3*z^3-2*"
          "x*y+3*x*z+y*z+2*z^2-2*x"}},
        {"intersection over a prime field",
         32003,
         Intersection,
         I,
         J,
         {"x*y^2+x*y*z-y*z^2-z^3+x*z+z^2-x", "x^2*y+x^2*z-y^2*z-y*z^2-x^2+y*z",
          "x^2*z^2+x*y*z^2-y^2*z^2+x*z^3-y*z^3-z^4-2*x^2*z-2*x*y*z+x*z^2+y*z^2+2*z^3+x*y-2*x*z-"
          "z^2+x",
          "y^3*z-x*y*z^2+y^2*z^2-x*z^3+x*z^2+y*z^2-y*z",
          "x^3*z-y^2*z^2+x*z^3-z^4-2*x*y*z+x*z^2-y*z^2+2*z^3-x^2+x*y-2*x*z+y*z-z^2+x",
          "y^2*z^3-x*z^4+16001*x*y*z^2+y*z^3-16001*z^4+2*x^2*z-16000*x*y*z-16001*y^2*z-x*z^2-2*"
          "y*z^2+16000*z^3-x*y-16000*x*z-16001*y*z+z^2-x"}},
        {"homogeneous intersection",
         0,
         Intersection,
         H,
         {"x*y-z^2", "x^2-y^2"},
         {"x^2*y^2-z^4", "x*y^4-x*z^4", "x^2*z^4-y^2*z^4", "x*y^3*z^2+x*y*z^4-y^2*z^4-z^6",
          "x*y^2*z^4-y^3*z^4+x*z^6-y*z^6", "y^4*z^4-z^8"}},
        {"intersection of many generators",
         0,
         Intersection,
         L,
         {"x*y-z", "x^2+y^2+z^2-1"},
         {"x^2*y^2-x^2*y*z-y^3*z-x^2*z^2-y^2*z^2-y*z^3-z^4+x*y^2",
          "x*y*z^3+y^4+y^3*z+x^2*z^2+2*y^2*z^2+y*z^3-x*y^2+x*z^2-y^2",
          "x^2*z^3+y^2*z^3+z^5+x*y^3+x^3*z+2*x*y^2*z+x*z^3-x^2*y-y^2*z-y*z^2-z^3",
          "y^3*z^2+y*z^4-x*y^2*z+x*z^3", "x*y^2*z^2-y*z^3", "x^2*y*z^2-x*y^3-x*z^3+y^2*z",
          "x^3*z^2+x*z^4-y^4-x^2*y*z-y^3*z-x^2*z^2-2*y^2*z^2-z^4+x*y^2-x*z^2+y^2",
          "y^4*z+y^2*z^3-x^3*z-2*x*y^2*z-x*z^3+x^2*y-y^2*z+y*z^2+z^3", "x*y^3*z-y^2*z^2",
          "x^3*y*z-y^4-x^2*y*z-2*y^3*z-2*x^2*z^2-2*y^2*z^2-2*y*z^3-z^4+2*x*y^2-x*z^2+y^2",
          "x^4*z-y^2*z^3-z^5-x^3*y-x*y^3-3*x^3*z-6*x*y^2*z-x*y*z^2-3*x*z^3+3*x^2*y+y^2*z+3*y*"
          "z^2+3*z^3",
          "y^5-y*z^4+x^3*z+4*x*y^2*z+x*y*z^2-x^2*y-y^3-y*z^2-z^3", "x*y^4-y^3*z",
          "x^4*y-x^3*z-x*y^2*z+y*z^2",
          "x^5-x*z^4+2*y^4+x^2*y*z+y^3*z+2*x^2*z^2+4*y^2*z^2+2*z^4-x^3-2*x*y^2+2*x*z^2-2*y^2+y*"
          "z"}},
        {"colon by the first generator",
         0,
         ColonOp,
         I,
         {"x*z-y^2", "x"},
         {"x*y-z^2+x", "x^2-y*z", "y^2*z-x*z^2+y*z"}},
        {"homogeneous colon",
         0,
         ColonOp,
         H,
         {"x*y-z^2"},
         {"x*y+z^2", "y^2*z^2+z^4", "x*z^4-y*z^4"}},
        {"colon by all generators",
         0,
         CColonOp,
         L,
         {"x", "y*z"},
         {"z^3", "x*z^2-y^2", "y^2*z", "x*y^2", "x^2*y", "x^3-y*z", "y^4"}},
        {"colon of a monomial ideal", 0, CColonOp, {"x^2", "x*y"}, {"x", "y"}, {"x"}},
        {"saturation by the first generator",
         0,
         SaturationOp,
         K,
         {"y", "x"},
         {"x^2*z-z^2", "x^3-x*z"}},
        {"saturation by every generator",
         0,
         SSaturationOp,
         K,
         {"x", "y"},
         {"x^2*y*z-y*z^2", "x^3*y-x*y*z"}},
        {"saturation by one variable", 0, SSaturationOp, K, {"x"}, {"x^2*y-y*z"}},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SparsePolyRing P = RingFor(c.characteristic, "x,y,z", "drl");
        PolyList out;
        c.op(out, ReadPolys(P, c.F), ReadPolys(P, c.G));
        // The raw output is compared, without computing a basis of it first: these operations must
        // themselves return a basis.
        ExpectSameBasis(out, ReadPolys(P, c.expected));
    }
}

TEST(GOperations, EmptyAndZeroInputs)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    const RingElem zero(P);
    const PolyList none;
    struct Case
    {
        const char* name;
        Op op;
        // One ring serves the whole table here, so the cases can hold polynomials instead of
        // texts.
        PolyList F, G, expected;
    };
    // Two rules cover the table. The zero ideal is returned as an empty list, whether it was given
    // as {0} or as no generators. A colon or saturation by zero puts no condition on the quotient
    // and gives the whole ring, {1}. Zero generators beside others are skipped: (x*y) : (0, y) is
    // (x*y) : (y) = (x).
    const std::vector<Case> cases = {
        {"intersection with the zero ideal", Intersection, {x, zero}, {zero}, {}},
        {"intersection skips zero generators", Intersection, {x, zero}, {y}, {x * y}},
        {"intersection of nothing", Intersection, none, {y}, {}},
        {"colon by zero", ColonOp, {x}, {zero}, {RingElem(P, 1)}},
        {"colon of zero", ColonOp, {zero}, {x}, {}},
        {"colon by no generators", CColonOp, {x}, none, {RingElem(P, 1)}},
        {"colon of no generators", CColonOp, none, {x}, {}},
        {"colon skips zero generators", CColonOp, {x * y}, {zero, y}, {x}},
        {"saturation by zero", SSaturationOp, {x}, {zero}, {RingElem(P, 1)}},
        {"saturation of zero", SSaturationOp, {zero}, {x}, {}},
        {"saturation by the first generator of zero",
         SaturationOp,
         {x * y},
         {zero},
         {RingElem(P, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with an element that is in no expected answer, so old contents left in the output
        // would be noticed.
        PolyList out{RingElem(P, 7)};
        c.op(out, c.F, c.G);
        ExpectSameBasis(out, c.expected);
    }
    // With both lists empty no element tells the ring in which the answer 1 would have to be
    // built, so the call must fail instead of returning an empty list.
    for (const Op& op : {Op(CColonOp), Op(SSaturationOp)}) {
        PolyList out;
        try {
            op(out, none, none);
            ADD_FAILURE() << "two empty lists were taken";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myMessage(), "One argument must be non empty");
        }
    }
    // Starts non-empty, so the check below shows that the output is cleared even when there is
    // nothing to compute.
    PolyList GB{x};
    ComputeGBasis(GB, none, -1);
    EXPECT_TRUE(GB.empty());
    ComputeGBasis(GB, {zero, zero}, -1);
    EXPECT_TRUE(GB.empty());
    ComputeElim(GB, {zero}, LPP(x));
    EXPECT_TRUE(GB.empty());
}

TEST(GOperations, OutputMayBeAnInput)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    PolyList F = ReadPolys(P, {"x^2-y", "x*y-1"});
    // The output is the input list. The new element comes from y*(x^2-y) - x*(x*y-1) = x-y^2.
    ComputeGBasis(F, F, -1);
    ExpectSameBasis(F, ReadPolys(P, {"y^2-x", "x*y-1", "x^2-y"}));
    PolyList G = ReadPolys(P, {"x*y"});
    // Here the output is the second input: clearing it before reading would make that ideal zero
    // and the intersection empty, instead of (x) and (x*y) meeting in (x*y).
    ComputeIntersection(G, ReadPolys(P, {"x"}), G);
    ExpectSameBasis(G, ReadPolys(P, {"x*y"}));
}

TEST(GOperations, BasesOverTheRationalsHaveIntegralCoefficients)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    PolyList GB;
    ComputeGBasis(GB, ReadPolys(P, {"1/2*x^2-1/3*y", "2/5*x*y-1/7"}), -1);
    ASSERT_FALSE(GB.empty());
    for (const RingElem& g : GB) {
        SCOPED_TRACE(Testing::Text(g));
        // Over a field a basis element is determined up to a factor; over the rationals the factor
        // must be one that makes all coefficients integers.
        for (PolyIter it = BeginIter(g); !IsEnded(it); ++it) {
            ZZ n;
            EXPECT_TRUE(IsInteger(n, coeff(it)));
        }
        // The coefficients must also have no common factor. The content may be -1 as well as 1,
        // since the sign is left open.
        EXPECT_TRUE(IsOne(content(ClearDenom(g))) || IsMinusOne(content(ClearDenom(g))));
    }
    // The inputs times 6 and 35 are 3*x^2-2*y and 14*x*y-5. From them 3*x*(14*x*y-5) -
    // 14*y*(3*x^2-2*y) = 28*y^2-15*x, again without a common factor.
    ExpectSameBasis(GB, ReadPolys(P, {"28*y^2-15*x", "14*x*y-5", "3*x^2-2*y"}));
}

TEST(GOperations, EliminationOfParametrisedCurves)
{
    const GlobalManager manager;
    struct Case
    {
        const char* name;
        std::vector<std::string> F;
        std::vector<std::string> expected;
    };
    // The nodal cubic by hand: x = t^2-1 and y = t^3-t = t*x, so y^2 = t^2*x^2 = (x+1)*x^2. In the
    // line t does not occur, so eliminating it must leave the ideal as it was.
    const std::vector<Case> cases = {
        {"twisted cubic", {"x-t", "y-t^2", "z-t^3"}, {"y^2-x*z", "x*y-z", "x^2-y"}},
        {"nodal cubic", {"x-t^2+1", "y-t^3+t"}, {"x^3+x^2-y^2"}},
        {"circle", {"x*(1+t^2)-(1-t^2)", "y*(1+t^2)-2*t"}, {"x^2+y^2-1"}},
        {"line", {"x-y", "y-z"}, {"x-y", "y-z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One ordering with a grading and one without, so that elimination is tried in both kinds
        // of ring.
        for (const char* ord : {"drl", "lex"}) {
            SCOPED_TRACE(ord);
            const SparsePolyRing P = RingFor(0, "t,x,y,z", ord);
            PolyList F;
            for (const std::string& f : c.F) {
                // The parser has no brackets: expand the two products by hand.
                std::string text = f;
                if (text == "x*(1+t^2)-(1-t^2)")
                    text = "x+x*t^2-1+t^2";
                else if (text == "y*(1+t^2)-2*t")
                    text = "y+y*t^2-2*t";
                F.push_back(ReadPoly(P, text));
            }
            PolyList out;
            // The indeterminates to eliminate are given as a power product; here it is t, at index
            // 0.
            ComputeElim(out, F, LPP(indet(P, 0)));
            // Freedom from t is tested on leading terms. The comparison after it covers the full
            // polynomials, as the expected ones do not contain t.
            for (const RingElem& g : out)
                EXPECT_EQ(exponent(LPP(g), 0), 0) << g;
            // Both sides go through GBasis, because the output need not be the same list as the
            // expected generators, which moreover are written without regard to which of the two
            // orderings is in use.
            ExpectSameBasis(GBasis(ideal(P, out)), GBasis(ideal(P, ReadPolys(P, c.expected))));
        }
    }
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    PolyList out;
    // Eliminating an indeterminate that does occur: x-y is lost and y-z, free of x, remains.
    ComputeElim(out, ReadPolys(P, {"x-y", "y-z"}), LPP(indet(P, 0)));
    ExpectSameBasis(out, ReadPolys(P, {"y-z"}));
}

TEST(GOperations, SyzygiesGenerateTheRelations)
{
    const GlobalManager manager;
    for (const char* ord : {"drl", "lex"}) {
        SCOPED_TRACE(ord);
        const SparsePolyRing P = RingFor(0, "x,y,z", ord);
        struct Case
        {
            std::vector<std::string> L;
            std::size_t count;
        };
        // The counts by hand: two coprime polynomials have one relation, (b, -a); x, y, z have the
        // three exchanges of two of them; x*y, x*z, y*z have two, such as z*(x*y) = y*(x*z). A
        // zero in the list adds a relation of its own, the unit vector at its place, to the single
        // one of the coprime pair before it.
        const std::vector<Case> cases = {
            {{"x^2+y", "y*z-1"}, 1},
            {{"x", "y", "z"}, 3},
            {{"x*y", "x*z", "y*z"}, 2},
            {{"x^2-y", "x*y-z", "0"}, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.L.front());
            const PolyList L = ReadPolys(P, c.L);
            VectorList syz;
            ComputeSyz(syz, L);
            EXPECT_EQ(syz.size(), c.count);
            // Each syzygy has one component per element of L, in the same order. The sum must
            // vanish for it to be a relation, and the zero vector, which would pass that
            // trivially, is excluded.
            for (const ModuleElem& s : syz) {
                RingElem sum(P);
                for (std::size_t i = 0; i < L.size(); ++i)
                    sum += s[static_cast<std::int32_t>(i)] * L[i];
                EXPECT_TRUE(IsZero(sum)) << s;
                EXPECT_FALSE(IsZero(s));
            }
        }
        // Two coprime polynomials: one generator, a multiple of (b, -a).
        const RingElem a = ReadPoly(P, "x^2+y");
        const RingElem b = ReadPoly(P, "y*z-1");
        VectorList syz;
        ComputeSyz(syz, {a, b});
        ASSERT_EQ(syz.size(), 1u);
        // A generator is determined up to a nonzero constant, so the constant is read off the
        // first component and then required in the second. If c were not constant, the result
        // would be a true relation that does not generate the others.
        const RingElem c = syz.front()[0] / b;
        EXPECT_TRUE(IsConstant(c) && !IsZero(c));
        EXPECT_TRUE(syz.front()[1] == -c * a);
    }
}

TEST(GOperations, ModuleBasesSyzygiesAndIntersections)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    const FreeModule M = NewFreeModule(P, 2);
    const std::vector<ModuleElem>& e = gens(M);
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    // The relations of (x, y), (y, 0) and (0, x) are the multiples of (x*y, -x^2, -y^2).
    const VectorList V = {x * e[0] + y * e[1], y * e[0], x * e[1]};
    VectorList GB;
    ComputeGBasis(GB, V);
    ASSERT_FALSE(GB.empty());
    VectorList syz;
    ComputeSyz(syz, V);
    // The relations have a single generator, so its factor c can be found from the first component
    // alone.
    ASSERT_EQ(syz.size(), 1u);
    const ModuleElem& s = syz.front();
    // The components of the syzygy multiply elements of V, so the sum is taken in M and not in P.
    EXPECT_TRUE(IsZero(s[0] * V[0] + s[1] * V[1] + s[2] * V[2])) << s;
    const RingElem c = s[0] / (x * y);
    EXPECT_TRUE(IsConstant(c) && !IsZero(c)) << s;
    EXPECT_TRUE(s[1] == -c * x * x && s[2] == -c * y * y) << s;
    VectorList both;
    // The submodules split by component, so the intersection does too: (x) and (y) meet in (x*y)
    // on e0, and (y) and (x) on e1.
    ComputeIntersection(both, {x * e[0], y * e[1]}, {y * e[0], x * e[1]});
    ASSERT_EQ(both.size(), 2u);
    for (const ModuleElem& v : both)
        EXPECT_TRUE(v == x * y * e[0] || v == x * y * e[1]) << v;
    // x*e0 + e1 mixes degrees 1 and 0. The module form of ComputeSyz refuses this, while the form
    // on polynomials takes non-homogeneous input such as x^2+y.
    try {
        ComputeSyz(syz, {x * e[0] + e[1]});
        ADD_FAILURE() << "a non-homogeneous element was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "Not Yet Tested for non-homogeneous input");
    }
}

TEST(GOperations, WrongRingsAndCoefficients)
{
    const GlobalManager manager;
    PolyList GB;
    // An integer is no polynomial at all. The reported place is the conversion to a polynomial
    // ring, not ComputeGBasis, unlike the error for integer coefficients below.
    Testing::ExpectError([&] { ComputeGBasis(GB, {RingElem(RingZ(), 2)}, -1); },
                         ERR::NotSparsePolyRing, "AsSparsePolyRing(ring)");
    const SparsePolyRing ZX = NewPolyRing(RingZ(), SymbolRange("x", 0, 1));
    try {
        ComputeGBasis(GB, {indet(ZX, 0)}, -1);
        ADD_FAILURE() << "integer coefficients were taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "coefficients are not in a field");
        EXPECT_EQ(err.myWhere(), "ComputeGBasis");
    }
}

TEST(GOperations, UngradedOperationsThroughADegreeOrderingGiveTheDirectBases)
{
    // Under lex the intersections, colons and saturations are computed through a copy of the
    // ring under degree-reverse-lex; computed directly in the ring they give the same reduced
    // bases on random ideals.
    const GlobalManager manager;
    // A fixed seed, printed with a failure, makes the random ideals the same in each run.
    const std::uint64_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    // The elements' texts in increasing order: the engine lists a basis in the order its
    // elements arose, which differs between the two ways.
    const auto text = [](const PolyList& L) {
        std::vector<std::string> texts;
        for (const RingElem& f : L)
            texts.push_back(Testing::Text(f));
        std::sort(texts.begin(), texts.end());
        std::string out;
        for (const std::string& t : texts)
            out += t + "; ";
        return out;
    };
    for (const std::int32_t p : {0, 32003}) {
        const SparsePolyRing P = RingFor(p, "x,y,z", "lex");
        // The comparison needs a ring without a grading; should lex ever get one, the test stops
        // here instead of passing without testing its subject.
        ASSERT_EQ(GradingDim(P), 0);
        const auto coefficient = [&](std::mt19937_64& g) {
            // Values from -9 to 9. The cast comes before the subtraction, as the generator's
            // result is unsigned and would wrap below zero. Zero can occur, so a polynomial may
            // have fewer terms than asked for.
            return RingElem(CoeffRing(P), static_cast<std::int64_t>(g() % 19) - 9);
        };
        // The sizes of F (2 or 3) and G (1 to 3) follow the remainders of the round by 2 and by 3,
        // so six rounds go through all six combinations and twelve do so twice.
        for (int round = 0; round < 12; ++round) {
            PolyList F;
            PolyList G;
            for (int i = 0; i < 2 + round % 2; ++i)
                F.push_back(Testing::RandomPoly(P, gen, 4, 3, coefficient));
            for (int i = 0; i < 1 + round % 3; ++i)
                G.push_back(Testing::RandomPoly(P, gen, 3, 2, coefficient));
            for (const Testing::NamedIdealOp& named : Testing::IdealOperations()) {
                SCOPED_TRACE(testing::Message() << named.name << " round " << round << " p " << p
                                                << " F " << text(F) << " G " << text(G));
                PolyList direct;
                // The switch is global. It is turned off for the direct run first and on for the
                // second, so it is on when the loop ends and later tests find it so.
                SetUngradedIdealOpsThroughDegree(false);
                named.op(direct, F, G);
                SetUngradedIdealOpsThroughDegree(true);
                PolyList through;
                named.op(through, F, G);
                EXPECT_EQ(text(through), text(direct));
            }
        }
    }
}

// The element texts of a list, in its order.
template <typename List> std::string TextsInOrder(const List& L)
{
    // The order of the list is part of the text, which makes comparisons of such texts stricter
    // than those of sorted ones. An empty list gives an empty string, which callers use to reject
    // an empty result.
    std::ostringstream out;
    for (const auto& f : L)
        out << f << "; ";
    return out.str();
}

// A random polynomial of P homogeneous of degree d for the standard grading of three
// indeterminates, with up to maxTerms terms.
RingElem RandomHomog(const SparsePolyRing& P, std::mt19937_64& gen, std::int32_t maxTerms,
                     std::int32_t d)
{
    // The first exponent is drawn from 0 to d, the second from what is left, and the third takes
    // the rest, so each term has degree d: for d = 2, a = 1 and b = 0 give x*z. The degree d must
    // not be negative.
    RingElem f(P);
    for (std::int32_t i = 0; i < maxTerms; ++i) {
        const std::int32_t a = static_cast<std::int32_t>(gen() % static_cast<std::uint64_t>(d + 1));
        const std::int32_t b =
            static_cast<std::int32_t>(gen() % static_cast<std::uint64_t>(d - a + 1));
        const std::vector<std::int32_t> exps = {a, b, d - a - b};
        // Coefficients run from -6 to 6; a zero one, or terms that cancel, shorten the polynomial,
        // which may even become zero.
        f += monomial(P, RingElem(CoeffRing(P), static_cast<std::int64_t>(gen() % 13) - 6), exps);
    }
    return f;
}

TEST(GOperations, EncodingsOverTheIntegersGiveTheFieldsBases)
{
    // Over the rationals the encodings of intersections, colons, saturations, syzygies and
    // submodules run the engine with integer coefficients; run over the field itself they give
    // the same elements in the same order, on random ideals (zero- and positive-dimensional,
    // coefficients with denominators) under graded, lex and matrix orderings.
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    // Runs f both ways and expects the same texts; the switch is on again afterwards.
    const auto bothWays = [](const auto& f) {
        // Field first, integers second, so the switch ends in its on position.
        SetEncodingsOverBaseRing(false);
        const std::string field = f();
        SetEncodingsOverBaseRing(true);
        const std::string integers = f();
        EXPECT_EQ(integers, field);
        // Two empty lists would agree without showing anything, so an empty result is a failure.
        EXPECT_FALSE(integers.empty());
    };
    for (const char* ord : {"drl", "lex", "deglex", "matrix123"}) {
        const SparsePolyRing P = RingFor(0, "x,y,z", ord);
        const auto coefficient = [&](std::mt19937_64& g) {
            const RingElem n(CoeffRing(P), static_cast<std::int64_t>(g() % 19) - 9);
            // Denominators run from 1 to 4, so division by zero cannot occur, and the way over the
            // integers has real denominators to clear.
            return n / RingElem(CoeffRing(P), static_cast<std::int64_t>(1 + g() % 4));
        };
        for (int round = 0; round < 4; ++round) {
            PolyList F;
            PolyList G;
            // Two generators in three indeterminates: a positive-dimensional ideal; three: as
            // a rule a zero-dimensional one.
            for (int i = 0; i < 2 + round % 2; ++i)
                F.push_back(Testing::RandomPoly(P, gen, 4, 3, coefficient) + indet(P, i));
            // Takes the indeterminates from the last one down, where F takes them from the first
            // one up. With at most three generators in each list, both indices stay within x, y,
            // z.
            for (int i = 0; i < 1 + round % 3; ++i)
                G.push_back(Testing::RandomPoly(P, gen, 3, 2, coefficient) + indet(P, 2 - i));
            for (const Testing::NamedIdealOp& named : Testing::IdealOperations()) {
                SCOPED_TRACE(testing::Message()
                             << named.name << " " << ord << " round " << round << " F "
                             << TextsInOrder(F) << " G " << TextsInOrder(G));
                // The lambda builds its own output, so the second run cannot see anything of the
                // first.
                bothWays([&] {
                    PolyList out;
                    named.op(out, F, G);
                    return TextsInOrder(out);
                });
            }
            SCOPED_TRACE(testing::Message() << "modules " << ord << " round " << round << " F "
                                            << TextsInOrder(F) << " G " << TextsInOrder(G));
            bothWays([&] {
                VectorList syz;
                ComputeSyz(syz, F);
                return TextsInOrder(syz);
            });
            const FreeModule M = NewFreeModule(P, 2);
            const std::vector<ModuleElem>& e = gens(M);
            const RingElem x = indet(P, 0);
            const RingElem y = indet(P, 1);
            const RingElem z = indet(P, 2);
            // F has at least two elements and G at least one, so these positions exist. When G has
            // a single element, G[0] and G.back() are the same, and V and W share it.
            const VectorList V = {G[0] * e[0] + x * e[1], y * e[0] - z * e[1], F[0] * e[1]};
            const VectorList W = {x * e[0] + G.back() * e[1], z * z * e[1] + y * e[0]};
            bothWays([&] {
                VectorList GB;
                ComputeGBasis(GB, V);
                return TextsInOrder(GB);
            });
            // NB: under lex and the weighted ordering the intersection of submodules grows
            // huge coefficients either way.
            if (GradingDim(P) == 1 && std::string(ord) != "matrix123")
                bothWays([&] {
                    VectorList both;
                    ComputeIntersection(both, V, W);
                    return TextsInOrder(both);
                });
            if (GradingDim(P) == 1 && std::string(ord) != "matrix123") {
                // Syzygies of homogeneous module elements of equal degrees.
                VectorList H;
                // Both components are of degree 2, so each element is homogeneous, as syzygies of
                // module elements require. RandomHomog works for the standard grading, which is
                // another reason to keep the weighted ordering out. Three elements in a module of
                // rank 2 have a nonzero relation, so the result cannot rightly be empty.
                for (int i = 0; i < 3; ++i)
                    H.push_back(RandomHomog(P, gen, 3, 2) * e[0] +
                                RandomHomog(P, gen, 3, 2) * e[1]);
                bothWays([&] {
                    VectorList syz;
                    ComputeSyz(syz, H);
                    return TextsInOrder(syz);
                });
            }
        }
    }
}

TEST(GOperations, BasesModuloLargerPrimesAreTheGeneralEngines)
{
    // Modulo the primes above the small prime fields the engine computes in a ring of inline
    // order vectors with wide residues; with them switched off it computes in the ring itself
    // with the reduction cogs.  Both give the same elements in the same order, on random
    // ideals with residues close to p, on both sides of 46337 and of 2^31 (2147483659 takes
    // the general engine either way), under graded, lex and matrix orderings.
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const auto bothWays = [](const auto& f) {
        // The general engine runs first and the switch is left on, as for the encodings above. It
        // is a global setting too.
        FpReduction::SetWideResidues(false);
        const std::string general = f();
        FpReduction::SetWideResidues(true);
        const std::string wide = f();
        EXPECT_EQ(wide, general);
        EXPECT_FALSE(wide.empty());
    };
    // Products of two residues lie on both sides of 2^31 here: 46337 squared is 2147117569, just
    // below 2^31 = 2147483648, and 46349 squared is 2148229801, above it.
    for (const std::int64_t p :
         std::vector<std::int64_t>{46337, 46349, 65521, 1000003, 2147483647, 2147483659}) {
        // The limit is sharp: 2147483647 is still taken as a flat coefficient ring and 2147483659
        // is not. For the latter the two runs below compare the general engine with itself.
        EXPECT_EQ(FpReduction::IsFlatCoeffRing(NewZmod(ZZ(p))), p < 2147483648) << p;
        for (const char* ord : {"drl", "lex", "matrix123"}) {
            // The rational ring is built for its symbols and its ordering alone; the ring of the
            // test combines these with the larger prime.
            const SparsePolyRing P0 = RingFor(0, "x,y,z", ord);
            const SparsePolyRing P =
                NewPolyRing(NewZmod(ZZ(p)), symbols(PPM(P0)), ordering(PPM(P0)));
            const auto coefficient = [&](std::mt19937_64& g) {
                // c runs from -100 to 99. A negative c stands for p+c and another one becomes
                // p-1-c, so -3 gives p-3 and 3 gives p-4: the residues lie between p-100 and p-1
                // and are never zero.
                const std::int64_t c = static_cast<std::int64_t>(g() % 200) - 100;
                return RingElem(CoeffRing(P), c < 0 ? c : p - 1 - c);
            };
            for (int round = 0; round < 3; ++round) {
                PolyList F;
                PolyList G;
                // F has two or three generators and G one or two; three rounds suffice for each
                // size to occur.
                for (int i = 0; i < 2 + round % 2; ++i)
                    F.push_back(Testing::RandomPoly(P, gen, 4, 3, coefficient) + indet(P, i));
                for (int i = 0; i < 1 + round % 2; ++i)
                    G.push_back(Testing::RandomPoly(P, gen, 3, 2, coefficient) + indet(P, 2 - i));
                SCOPED_TRACE(testing::Message() << p << " " << ord << " round " << round << " F "
                                                << TextsInOrder(F) << " G " << TextsInOrder(G));
                bothWays([&] {
                    PolyList out;
                    ComputeGBasis(out, F, -1);
                    return TextsInOrder(out);
                });
                // The operations are compared as well as the plain basis, since they build inputs
                // of their own for the engine.
                for (const Testing::NamedIdealOp& named : Testing::IdealOperations()) {
                    SCOPED_TRACE(named.name);
                    bothWays([&] {
                        PolyList out;
                        named.op(out, F, G);
                        return TextsInOrder(out);
                    });
                }
                bothWays([&] {
                    VectorList syz;
                    ComputeSyz(syz, F);
                    return TextsInOrder(syz);
                });
            }
        }
    }
}

TEST(GOperations, OrderVectorsBeyondTheInlineRangeTakeTheRingItself)
{
    // Under an ordering of weight 1000 on x, x^70 has a weighted degree beyond the 16 bits of
    // the inline order vectors, which the exponent vectors of the ring itself do not store:
    // the engine's ring of inline order vectors refuses the input, and the basis comes from
    // the run in the ring itself.
    const GlobalManager manager;
    matrix M = NewDenseMat(RingZ(), 2, 2);
    // The first row weighs x by 1000 and y by 1, so x^70 has weight 70000, above 65535, the
    // largest value of 16 bits. The second row breaks ties by the exponent of y.
    SetEntry(M, 0, 0, 1000);
    SetEntry(M, 0, 1, 1);
    SetEntry(M, 1, 1, 1);
    // The grading dimension is 0: the rows order the terms, but the ring has no grading.
    const PPOrdering O = NewMatrixOrdering(2, 0, M);
    const SparsePolyRing P =
        NewPolyRing_DMP(NewZmod(ZZ(65521)), NewPPMonoidEv(SymbolRange("x", 0, 1), O));
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    const PolyList L = {power(x, 70) - y, power(y, 2) * x - 3};
    bool refused = false;
    // Checks the premise of the test: the polynomials cannot be carried into a ring of inline
    // order vectors. Without this, a change in the range of those vectors would let the test pass
    // without reaching the run in the ring itself. Either of the two error codes counts as a
    // refusal.
    try {
        (void)PolysToRing(L, NewPolyRing_DMPI(CoeffRing(P), symbols(PPM(P)), O));
    } catch (const ErrorInfo& err) {
        refused = err.myCode() == ERR::BadConvert || err.myCode() == ERR::ExpTooBig;
    }
    EXPECT_TRUE(refused);
    PolyList wide;
    // Wide residues are on here, so this run has to notice the refusal by itself and still give a
    // basis; the second run, with them off, is the reference.
    ComputeGBasis(wide, L, -1);
    FpReduction::SetWideResidues(false);
    PolyList general;
    ComputeGBasis(general, L, -1);
    FpReduction::SetWideResidues(true);
    EXPECT_EQ(TextsInOrder(wide), TextsInOrder(general));
    // By hand: x*y^2 = 3 turns x^70 = y into y^141 = 3^70, which is 16324 modulo 65521. Then x =
    // 3*y^139/16324, and as 22714*16324 = -3 modulo 65521, this is x = -22714*y^139. The term x[0]
    // leads because its weight 1000 exceeds the 139 of the other.
    EXPECT_EQ(TextsInOrder(wide), "x[0] +22714*x[1]^139; x[1]^141 -16324; ");
}

} // namespace
} // namespace Zarta
