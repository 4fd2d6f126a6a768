// Tests of toric ideals of integer matrices and of saturations of binomial ideals as ideals of a
// given polynomial ring: a table of known ideals, the conversions at both ends, and the errors.
#include "Zarta/TmpToric.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QQ.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "hilbert/Biterms.h"
#include "hilbert/HilbertTerms.h"
#include "hilbert/Toric.h"

#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using IntRows = std::vector<std::vector<std::int32_t>>;

// Takes the generators as text; an empty list gives the zero ideal of P, the expected result for a
// matrix of full column rank.
ideal IdealOf(const SparsePolyRing& P, const std::vector<std::string>& gens)
{
    std::vector<RingElem> g;
    for (const std::string& text : gens)
        g.push_back(ReadPoly(P, text));
    return ideal(P, g);
}

// The width is read from the first row, so rows must not be empty. Entries have 32 bits; larger or
// fractional ones are put in with SetEntry by the tests that need them.
matrix MatrixOf(const IntRows& rows)
{
    return NewDenseMat(RingZ(), static_cast<std::int32_t>(rows.size()),
                       static_cast<std::int32_t>(rows[0].size()), rows);
}

// Every generator is x^a - x^b with coefficients 1 and -1.
void ExpectPureBinomials(const ideal& I)
{
    // Checks the form of the generators, which equality of ideals does not see. The zero ideal may
    // have no generators and then passes.
    for (const RingElem& g : gens(I)) {
        // Leaves the helper on a mismatch, so the iterator below is not read beyond the terms that
        // exist.
        ASSERT_EQ(NumTerms(g), 2) << g;
        PolyIter it = BeginIter(g);
        const RingElem c1(coeff(it));
        ++it;
        const RingElem c2(coeff(it));
        // Either term may come first, depending on the ordering and on the sign of the generator.
        EXPECT_TRUE((IsOne(c1) && IsMinusOne(c2)) || (IsMinusOne(c1) && IsOne(c2))) << g;
    }
}

// A matrix with the toric ideal expected for it in the ring of myIndets.
struct ToricRingCase
{
    const char* myName;
    const char* myIndets;
    // Column j belongs to indeterminate j. There may be fewer columns than indeterminates, and
    // those left over do not occur in the ideal.
    IntRows myMatrix;
    std::vector<std::string> myIdeal;
};

// Worked out by hand (the minors of the matrices of the curves and of the tables).
std::vector<ToricRingCase> KnownToricIdeals()
{
    // A binomial x^a - x^b belongs to the ideal when the matrix sends a - b to zero. For the
    // twisted cubic x*z - y^2 gives (1, -2, 1, 0), with 3 - 4 + 1 = 0 and 0 - 2 + 2 = 0; for the
    // row (1 2) x^2 - y gives (2, -1), with 2 - 2 = 0.
    return {
        {"twisted cubic",
         "x,y,z,w",
         {{3, 2, 1, 0}, {0, 1, 2, 3}},
         {"x*z - y^2", "x*w - y*z", "y*w - z^2"}},
        {"rational normal curve of degree 4",
         "a,b,c,d,e",
         {{4, 3, 2, 1, 0}, {0, 1, 2, 3, 4}},
         {"a*c - b^2", "a*d - b*c", "a*e - b*d", "b*d - c^2", "b*e - c*d", "c*e - d^2"}},
        {"2x2 independence model",
         "p,q,r,s",
         {{1, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}},
         {"p*s - q*r"}},
        {"2x3 independence model",
         "a,b,c,d,e,f",
         {{1, 1, 1, 0, 0, 0},
          {0, 0, 0, 1, 1, 1},
          {1, 0, 0, 1, 0, 0},
          {0, 1, 0, 0, 1, 0},
          {0, 0, 1, 0, 0, 1}},
         {"a*e - b*d", "a*f - c*d", "b*f - c*e"}},
        {"a negative entry", "x,y,z", {{1, -1, 0}, {1, 1, 1}}, {"x*y - z^2"}},
        {"one row of ones", "x,y,z", {{1, 1, 1}}, {"x - y", "y - z"}},
        {"the row (1 2)", "x,y", {{1, 2}}, {"x^2 - y"}},
        {"full column rank", "x,y", {{1, 0}, {0, 1}}, {}},
        {"fewer columns than indeterminates", "x,y,z,w", {{1, 1, 1}}, {"x - y", "y - z"}},
    };
}

TEST(MatKerToBListAndIndices, KnownIdeals)
{
    const GlobalManager manager;
    for (const ToricRingCase& c : KnownToricIdeals()) {
        SCOPED_TRACE(c.myName);
        const SparsePolyRing P = RingFor(0, c.myIndets, "drl");
        const ideal I = MatKerToBListAndIndices(P, MatrixOf(c.myMatrix));
        EXPECT_TRUE(RingOf(I) == P);
        ExpectPureBinomials(I);
        // Compares ideals and not lists, so the computation may return other generators, in
        // another order or with other signs.
        EXPECT_TRUE(I == IdealOf(P, c.myIdeal)) << I;
    }
}

TEST(MatKerToBListAndIndices, GeneratorsDependOnTheMatrixAlone)
{
    // The random pivots of the lattice bases come from a generator of the computation's own:
    // draws from the process's random source in between change nothing.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z,w,v", "drl");
    // Two independent rows over five columns leave a kernel of rank 3, so there is a real choice
    // of lattice basis.
    const matrix M = MatrixOf({{1, 2, 3, 4, 5}, {0, 1, 5, 7, 2}});
    const std::vector<RingElem> first = gens(MatKerToBListAndIndices(P, M));
    for (unsigned seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        // Reseeds the process's source and draws from it, so its state differs from round to
        // round.
        std::srand(seed);
        for (int i = 0; i < 10; ++i)
            (void)std::rand();
        const std::vector<RingElem> again = gens(MatKerToBListAndIndices(P, M));
        // Compares the lists element by element, so order and signs count here, unlike in the test
        // of known ideals.
        EXPECT_EQ(again, first);
    }
}

TEST(MatKerToBListAndIndices, Errors)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    ExpectError(
        [] {
            MatKerToBListAndIndices(RingQ(), MatrixOf({{1, 1}}));
        },
        ERR::NotSparsePolyRing, "AsSparsePolyRing(ring)");
    ExpectMessage(
        [&] {
            // Four columns do not fit three indeterminates; the opposite case, fewer columns, is
            // accepted in the table above.
            MatKerToBListAndIndices(P, MatrixOf({{1, 1, 1, 1}}));
        },
        "wrong number of indeterminates", "MatKerToBListAndIndices");
    matrix half = NewDenseMat(RingQ(), 1, 3);
    SetEntry(half, 0, 0, QQ(ZZ(1), ZZ(2)));
    ExpectError([&] { MatKerToBListAndIndices(P, half); }, ERR::BadArg,
                "Toric/MatKerToBListAndIndices");
    matrix big = NewDenseMat(RingZ(), 1, 3);
    // This is 2^31, one more than the largest 32-bit integer, so the entry is given as text and
    // not through MatrixOf.
    SetEntry(big, 0, 0, Z("2147483648"));
    ExpectError([&] { MatKerToBListAndIndices(P, big); }, ERR::BadArg,
                "Toric/MatKerToBListAndIndices");
    // Column sums beyond 32 bits.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    ExpectError(
        [&] {
            // Each entry fits by itself, but the first column adds up to 2 * 2147483647 =
            // 4294967294.
            MatKerToBListAndIndices(P, MatrixOf({{top, 1, 1}, {top, 1, 1}}));
        },
        ERR::ArgTooBig, "Toric/MatKerToBListAndIndices");
    // The kernel holds (1, 0, 1): no grading makes x*z - 1 homogeneous.
    ExpectMessage(
        [&] {
            // Multiples of the single row (1, 1, -1) have opposite signs in the first and last
            // places, or are zero, so none is strictly positive.
            MatKerToBListAndIndices(P, MatrixOf({{1, 1, -1}}));
        },
        "no strictly positive vector in the row space", "Toric/MatKerToBListAndIndices");
    // The matrix is harmless here; the integer coefficients are refused when the resulting ideal
    // is built, as the place of the error shows.
    const SparsePolyRing Z3 = NewPolyRing(RingZ(), 3);
    ExpectMessage(
        [&] {
            MatKerToBListAndIndices(Z3, MatrixOf({{1, 1, 1}}));
        },
        "NYI ideal of polynomials with coeffs not in a field", "ideal(SparsePolyRing, gens)");
}

TEST(MatKerToBListAndIndices, InterruptedAndRunAgain)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z,w", "drl");
    const matrix M = MatrixOf({{3, 2, 1, 0}, {0, 1, 2, 3}});
    // Set before the call, so the interrupt is met without any dependence on timing; it is cleared
    // before the repeated run.
    RequestInterrupt();
    EXPECT_THROW(MatKerToBListAndIndices(P, M), InterruptReceived);
    ClearInterrupt();
    EXPECT_TRUE(MatKerToBListAndIndices(P, M) ==
                IdealOf(P, {"x*z - y^2", "x*w - y*z", "y*w - z^2"}));
}

// Binomial generators, the indeterminates to saturate by, and the ideal expected afterwards.
struct SaturationCase
{
    const char* myName;
    const char* myIndets;
    std::vector<std::string> myGens;
    // Counted from 0; an empty list leaves the choice to SequentialToric.
    std::vector<long> myIndices;
    std::vector<std::string> myIdeal;
};

// The saturations were worked out by hand: lattice basis ideals saturate to the toric ideals of
// their lattices; a common factor in a saturated indeterminate goes.
std::vector<SaturationCase> KnownSaturations()
{
    // For the twisted cubic, y*(x*w - y*z) = x*(y*w - z^2) + z*(x*z - y^2), so saturating by y,
    // index 1, brings in the missing binomial. In x*z - x*y = x*(z - y) the factor x goes because
    // index 0 is saturated. The scaled generators are both multiples of x*y - z^2.
    return {
        {"no generators", "x,y,z", {}, {}, {}},
        {"twisted cubic from a lattice basis",
         "x,y,z,w",
         {"x*z - y^2", "y*w - z^2"},
         {},
         {"x*z - y^2", "x*w - y*z", "y*w - z^2"}},
        {"the same by the indices chosen here",
         "x,y,z,w",
         {"x*z - y^2", "y*w - z^2"},
         {1, 2},
         {"x*z - y^2", "x*w - y*z", "y*w - z^2"}},
        {"2x3 minors from a lattice basis",
         "a,b,c,d,e,f",
         {"a*e - b*d", "b*f - c*e"},
         {},
         {"a*e - b*d", "a*f - c*d", "b*f - c*e"}},
        {"a common factor in a saturated indeterminate", "x,y,z", {"x*z - x*y"}, {0}, {"z - y"}},
        {"scaled binomials", "x,y,z", {"2*x*y - 2*z^2", "3*z^2 - 3*x*y"}, {}, {"x*y - z^2"}},
        {"a prime binomial stays", "x,y,z", {"x*y - z^2"}, {2}, {"x*y - z^2"}},
        {"weights found for the binomials", "x,y", {"x^2 - y"}, {}, {"x^2 - y"}},
    };
}

TEST(SequentialToric, KnownSaturations)
{
    const GlobalManager manager;
    for (const SaturationCase& c : KnownSaturations()) {
        SCOPED_TRACE(c.myName);
        const SparsePolyRing P = RingFor(0, c.myIndets, "drl");
        const ideal I = SequentialToric(IdealOf(P, c.myGens), c.myIndices);
        EXPECT_TRUE(RingOf(I) == P);
        ExpectPureBinomials(I);
        EXPECT_TRUE(I == IdealOf(P, c.myIdeal)) << I;
    }
}

TEST(SequentialToric, Errors)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const ideal I = IdealOf(P, {"x*y - z^2"});
    // With three indeterminates the valid indices are 0 to 2. The lists hold one beyond the end, a
    // negative one, and repetitions both adjacent and apart.
    for (const std::vector<long>& indices : {std::vector<long>{3}, std::vector<long>{-1},
                                             std::vector<long>{0, 0}, std::vector<long>{2, 1, 2}}) {
        SCOPED_TRACE(indices.size());
        ExpectError([&] { SequentialToric(I, indices); }, ERR::BadIndetIndex, "SequentialToric");
    }
    // Three terms, a single term, coefficients that are not opposite, and three terms again,
    // though homogeneous: the form of a scaled pure binomial is required.
    for (const char* g : {"x + y + z", "x", "x*y - 2*z^2", "x^2 - x*y + y^2"}) {
        SCOPED_TRACE(g);
        ExpectError([&] { SequentialToric(IdealOf(P, {g}), {}); }, ERR::BadArg, "SequentialToric");
    }
    // The common factor x would be lost by saturating only with respect to y.
    ExpectError([&] { SequentialToric(IdealOf(P, {"x*z - x*y"}), {1}); }, ERR::BadArg,
                "SequentialToric");
    // The weights of x and y would have to add up to 0, the degree of 1, which positive weights
    // cannot do.
    ExpectMessage([&] { SequentialToric(IdealOf(P, {"x*y - 1"}), {}); },
                  "binomials not homogeneous for any positive grading", "SequentialToric");
    ExpectError([] { SequentialToric(ideal(RingElem(RingQ(), 2)), {}); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");
}

TEST(ToricConversions, IdealToBListAndBack)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    BList L = IdealToBList(IdealOf(P, {"x*y - z^2", "0", "3*z - 3*y"}));
    // The zero generator leaves no biterm, so three generators give two.
    ASSERT_EQ(L->myCount, 2);
    const std::vector<long> ones(3, 1);
    // With all weights 1 the entries of the biterm are the exponents themselves. The sign of a
    // biterm is left open, hence the two accepted orientations.
    const RingElem f = BitermToRingElem(P, L->myArray[0]->myVect, ones);
    EXPECT_TRUE(f == ReadPoly(P, "x*y - z^2") || f == ReadPoly(P, "z^2 - x*y")) << f;
    const RingElem g = BitermToRingElem(P, L->myArray[1]->myVect, ones);
    EXPECT_TRUE(g == ReadPoly(P, "z - y") || g == ReadPoly(P, "y - z")) << g;
    // The list is the caller's to free, once its vectors have been read.
    BListFree(L);
    ExpectError([&] { IdealToBList(IdealOf(P, {"x + y + z"})); }, ERR::BadArg, "IdealToBList");

    // The biterm (2, -2) of weights (1, 2) is x^2 - y.
    IntVect v = IntVectNew(2);
    // Entries are numbered from 1. Positive ones go to one monomial and negative ones to the
    // other, and each is divided by its weight: 2/1 = 2 for x and 2/2 = 1 for y. The third
    // indeterminate of P is not needed.
    v[1] = 2;
    v[2] = -2;
    EXPECT_EQ(BitermToRingElem(P, v, {1, 2}), ReadPoly(P, "x^2 - y"));
    IntVectFree(v);
    IntVect w = IntVectNew(4);
    for (std::int32_t i = 1; i <= 4; ++i)
        w[i] = 0;
    // Four entries exceed the three indeterminates of P, even though they are all zero. The vector
    // stays with the caller, which frees it after the error.
    ExpectMessage(
        [&] {
            BitermToRingElem(P, w, {1, 1, 1, 1});
        },
        "wrong number of indeterminates", "BitermToRingElem");
    IntVectFree(w);
}

} // namespace
} // namespace Zarta
