// Tests of the change of ordering of zero-dimensional Groebner bases by linear algebra, and of
// the ideal operations of rings without grading that use it: against the engine's bases in the
// target ordering on random ideals, and against known answers.
#include "groebner/GBasisConversion.h"
#include "groebner/ModularGBasis.h"

#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ListText;
using Testing::MonicSorted;
using Testing::ReadPolys;
using Testing::RingFor;

const std::vector<symbol>& XYZ()
{
    static const std::vector<symbol> names = {symbol("x"), symbol("y"), symbol("z")};
    return names;
}

// The polynomial ring in x, y, z over K under the ordering named as in RingFor, or "ungraded":
// an ordering without grading that is not lex.
SparsePolyRing TargetRing(const ring& K, const std::string& ord)
{
    if (ord != "ungraded")
        return NewPolyRing(K, XYZ(), Testing::OrderingNamed(ord, 3));
    matrix M = NewDenseMat(RingZ(), 3, 3);
    const std::int32_t rows[3][3] = {{0, 0, 1}, {1, 1, 0}, {1, 0, 0}};
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            SetEntry(M, i, j, rows[i][j]);
    return NewPolyRing(K, XYZ(), NewMatrixOrdering(3, 0, M));
}

ring Coefficients(std::int32_t p)
{
    return p == 0 ? RingQ() : NewRingFp(ZZ(p));
}

// Random ideals of P: with round even, x^a + f, y^b + g, z^c + h with f, g, h of lower degree
// (zero-dimensional); with round odd, two or three random polynomials (often not).
PolyList RandomIdeal(const SparsePolyRing& P, std::mt19937_64& gen, int round)
{
    const auto coefficient = [&P](std::mt19937_64& g) {
        return RingElem(CoeffRing(P), static_cast<std::int64_t>(g() % 19) - 9);
    };
    PolyList F;
    if (round % 2 == 0) {
        for (std::int32_t i = 0; i < 3; ++i) {
            const std::int32_t a = 2 + static_cast<std::int32_t>(gen() % 2);
            F.push_back(power(indet(P, i), a) + Testing::RandomPoly(P, gen, 4, a - 1, coefficient));
        }
    } else {
        for (int i = 0; i < 2 + round % 4 / 2; ++i)
            F.push_back(Testing::RandomPoly(P, gen, 4, 2, coefficient) + 1);
    }
    return F;
}

TEST(GBasisConversion, ConvertedBasesAreTheEngineBasesOfTheTarget)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    int zeroDim = 0;
    int positiveDim = 0;
    for (const std::int32_t p : {0, 32003}) {
        const ring K = Coefficients(p);
        const SparsePolyRing D = TargetRing(K, "drl");
        for (const std::string ord : {"lex", "deglex", "matrix123", "ungraded"}) {
            const SparsePolyRing P = TargetRing(K, ord);
            for (int round = 0; round < 8; ++round) {
                const PolyList F = RandomIdeal(D, gen, round);
                SCOPED_TRACE(testing::Message()
                             << ord << " p " << p << " round " << round << " F " << ListText(F));
                PolyList GB;
                ComputeGBasis(GB, F, ourDefaultStatLevel);
                if (GB.empty())
                    continue;
                PolyList direct;
                ComputeGBasis(direct, PolysToRing(F, P), ourDefaultStatLevel);
                PolyList converted;
                if (!IsZeroDimBasis(GB)) {
                    ++positiveDim;
                    EXPECT_FALSE(ConvertZeroDimBasis(converted, GB, P));
                    EXPECT_TRUE(converted.empty());
                    continue;
                }
                ++zeroDim;
                ASSERT_TRUE(ConvertZeroDimBasis(converted, GB, P));
                const PolyList expected = MonicSorted(direct);
                ASSERT_EQ(converted.size(), expected.size()) << ListText(converted);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(owner(converted[i]), P);
                    EXPECT_TRUE(converted[i] == expected[i])
                        << i << ": " << converted[i] << " expected " << expected[i];
                }
            }
        }
    }
    EXPECT_GT(zeroDim, 0);
    EXPECT_GT(positiveDim, 0);
}

TEST(GBasisConversion, UnitIdealsLargeQuotientsAndWrongRings)
{
    const GlobalManager manager;
    const SparsePolyRing D = RingFor(0, "x,y,z", "drl");
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    PolyList out;
    ASSERT_TRUE(ConvertZeroDimBasis(out, {one(D)}, P));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(IsOne(out.front()));
    // The quotient by (x^3, y^3, z^3) has 27 dimensions.
    const PolyList cube = ReadPolys(D, {"x^3", "y^3", "z^3"});
    PolyList kept(1, one(P));
    EXPECT_FALSE(ConvertZeroDimBasis(kept, cube, P, 26));
    EXPECT_EQ(kept.size(), 1u);
    ASSERT_TRUE(ConvertZeroDimBasis(kept, cube, P, 27));
    EXPECT_EQ(ListText(kept), "z^3; y^3; x^3; ");
    EXPECT_FALSE(IsZeroDimBasis(ReadPolys(D, {"x^3", "y^3", "x*z"})));
    try {
        ConvertZeroDimBasis(out, cube, RingFor(32003, "x,y,z", "lex"));
        ADD_FAILURE() << "another coefficient ring was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::MixedCoeffRings);
        EXPECT_EQ(err.myWhere(), "ConvertZeroDimBasis");
    }
    try {
        ConvertZeroDimBasis(out, cube, RingFor(0, "x,y", "lex"));
        ADD_FAILURE() << "another number of indeterminates was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::MixedPPMs);
        EXPECT_EQ(err.myWhere(), "ConvertZeroDimBasis");
    }
}

using Testing::IdealOperations;
using Testing::NamedIdealOp;
using Op = Testing::IdealOp;

// The operation computed as it was before the change of ordering by linear algebra: in the
// degree-reverse-lex copy of P, and the plain engine's reduced basis of the result in P, made
// monic.
PolyList ByTheEngine(const Op& op, const PolyList& F, const PolyList& G, const SparsePolyRing& P)
{
    const SparsePolyRing D = NewPolyRing(CoeffRing(P), symbols(PPM(P)));
    PolyList R;
    op(R, PolysToRing(F, D), PolysToRing(G, D));
    PolyList GB;
    if (!R.empty())
        ComputePlainGBasis(GB, PolysToRing(R, P));
    for (RingElem& g : GB)
        g = monic(g);
    return GB;
}

TEST(GBasisConversion, UngradedIdealOperationsKeepTheEngineBasesInTheirOrder)
{
    // Intersections with principal and other ideals, colons and saturations of random ideals,
    // zero-dimensional or not: the same polynomials in the same order as the engine's.
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    for (const std::int32_t p : {0, 32003}) {
        for (const std::string ord : {"lex", "ungraded"}) {
            const SparsePolyRing P = TargetRing(Coefficients(p), ord);
            ASSERT_EQ(GradingDim(P), 0);
            const auto coefficient = [&P](std::mt19937_64& g) {
                return RingElem(CoeffRing(P), static_cast<std::int64_t>(g() % 19) - 9);
            };
            for (int round = 0; round < 6; ++round) {
                const PolyList F = RandomIdeal(P, gen, round);
                PolyList G;
                for (int i = 0; i < 1 + round % 3; ++i)
                    G.push_back(Testing::RandomPoly(P, gen, 3, 2, coefficient) +
                                indet(P, round % 3));
                for (const NamedIdealOp& named : IdealOperations()) {
                    SCOPED_TRACE(testing::Message()
                                 << named.name << " " << ord << " p " << p << " round " << round
                                 << " F " << ListText(F) << " G " << ListText(G));
                    PolyList fast;
                    named.op(fast, F, G);
                    EXPECT_EQ(ListText(fast), ListText(ByTheEngine(named.op, F, G, P)));
                }
            }
        }
    }
}

TEST(GBasisConversion, LexOperationsOfTheBenchmarkProblems)
{
    // The number of generators of each result, and its equality with the engine's basis.
    const GlobalManager manager;
    struct Case
    {
        const char* name;
        const char* indets;
        std::vector<std::string> F;
        std::vector<std::string> G;
        std::size_t expected;
    };
    const std::vector<std::string> curve = {"6*x*z-8*y-z*t-8*z+1", "9*x^2-3*x*z+7*y^2+y-4*t",
                                            "-6*x^2-6*x*z+9*y*z+2*y*t+4*z^2"};
    const std::vector<Case> cases = {
        {"intersection",
         "x,y,z",
         {"3*x^2*y - 5*z^2 + 7", "2*y^2*z + x*z - 4*y + 1", "x*z^2 - 6*y^3 + 2*x - 3"},
         {"y"},
         3},
        {"colon", "x,y,z,t", curve, {"-2*x*y + 8*y", "z"}, 8},
        {"saturation", "x,y,z,t", curve, {"-2*x*y + 8*y", "z"}, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SparsePolyRing P = RingFor(0, c.indets, "lex");
        const PolyList F = ReadPolys(P, c.F);
        const PolyList G = ReadPolys(P, c.G);
        const NamedIdealOp& named = std::string(c.name) == "intersection" ? IdealOperations()[0]
                                    : std::string(c.name) == "colon"      ? IdealOperations()[1]
                                                                          : IdealOperations()[3];
        PolyList fast;
        named.op(fast, F, G);
        EXPECT_EQ(fast.size(), c.expected);
        EXPECT_EQ(ListText(fast), ListText(ByTheEngine(named.op, F, G, P)));
    }
}

TEST(GBasisConversion, LexIntersectionOfThreeDenseCubicsWithAPrincipalIdeal)
{
    // I of three dense cubics in QQ[x,y,z] has 27 points, none on y = 0, so the intersection
    // with (y) is y*I, whose reduced lex basis another system gives as y*z^27 + ... with the
    // coefficient -15189097477603491282031275/118785714765889258372001 at y, y^2 + ... and
    // x*y + ...
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const PolyList I = ReadPolys(
        P,
        {"3+9*z-4*z^2-3*z^3-4*y-3*y*z-4*y*z^2-7*y^2-5*y^2*z-9*x+5*x*z+5*x*z^2-6*x*y-9*x*y*z+7*x*"
         "y^2-4*x^2+6*x^2*z+5*x^2*y",
         "6-7*z-z^2-4*z^3+y-7*y*z^2+8*y^2+2*y^2*z-8*y^3-3*x+x*z+x*z^2-7*x*y-6*x*y^2-2*x^2-5*x^2*"
         "z+6*x^2*y",
         "-1+8*z-z^2-3*z^3-7*y+9*y*z+6*y*z^2-5*y^2-5*y^2*z+y^3+6*x-3*x*z-5*x*z^2+6*x*y+7*x*y*z-x*"
         "y^2+7*x^2-2*x^2*z+8*x^2*y-2*x^3"});
    const RingElem y = indet(P, 1);
    PolyList B;
    ComputeIntersection(B, I, {y});
    ASSERT_EQ(B.size(), 3u);
    const PolyList leads = ReadPolys(P, {"x*y", "y^2", "y*z^27"});
    for (std::size_t i = 0; i < B.size(); ++i) {
        EXPECT_EQ(LPP(B[i]), LPP(leads[i])) << i;
        EXPECT_TRUE(IsOne(LC(B[i])));
        EXPECT_EQ(NumTerms(B[i]), 28);
    }
    RingElem coeffOfY(RingQ());
    for (PolyIter it = BeginIter(B[2]); !IsEnded(it); ++it)
        if (PP(it) == LPP(y))
            coeffOfY = coeff(it);
    EXPECT_EQ(coeffOfY, RingElem(RingQ(), QQ(ZZ("-15189097477603491282031275"),
                                             ZZ("118785714765889258372001"))));
    // Each element lies in I (by the basis of I in a degree ordering) and in (y); y*I lies in
    // the ideal of B.
    const SparsePolyRing D = RingFor(0, "x,y,z", "drl");
    PolyList GI;
    ComputeGBasis(GI, PolysToRing(I, D), ourDefaultStatLevel);
    for (const RingElem& b : B) {
        EXPECT_TRUE(IsZero(NR(PolysToRing({b}, D).front(), GI)));
        EXPECT_TRUE(IsDivisible(b, y));
    }
    for (const RingElem& f : I)
        EXPECT_TRUE(IsZero(NR(y * f, B)));
}

} // namespace
} // namespace Zarta
