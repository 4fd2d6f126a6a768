// Tests of matrix arithmetic and linear algebra: sums, products, powers and norms, and
// determinants, ranks, inverses, adjugates and pseudo-inverses over every kind of ring.
#include "Zarta/MatrixArith.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/FractionField.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/MatrixConcat.h"
#include "Zarta/MatrixSpecial.h"
#include "Zarta/MatrixViews.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QQ.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include "InterruptTesting.h"
#include "LibraryTesting.h"
#include "MatrixTesting.h"
#include "PolyTesting.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Ints = std::vector<std::int32_t>;
using Rows = std::vector<std::vector<std::int32_t>>;

// Takes the column count from the first row, so an empty list gives a 0x0 matrix. A shape such as
// 0x3 cannot be written as rows; tests that need one call NewDenseMat or ZeroMat with explicit
// sizes.
matrix IntMat(const ring& R, const Rows& rows)
{
    const std::int32_t n = len(rows);
    return NewDenseMat(R, n, n == 0 ? 0 : len(rows[0]), rows);
}

// The determinant by expansion along the first row: an oracle that uses nothing but ring
// additions and multiplications.
RingElem Laplace(const ConstMatrixView& M)
{
    // Sums M(0,j) times the minor without row 0 and column j, with signs alternating from plus.
    // For {{1,2},{3,4}} that is 1*4 - 2*3 = -2. The work grows like n!, so callers keep n small,
    // at most 6 here.
    const std::int32_t n = NumRows(M);
    // The empty product ends the recursion: a 1x1 matrix leaves a 0x0 minor, whose determinant has
    // to be 1 for the entry itself to come out.
    if (n == 0)
        return RingElem(one(RingOf(M)));
    // A ring element built from the ring alone is zero, the right start for the sum. A matrix
    // whose first row is zero therefore returns 0 without any recursion.
    RingElem d(RingOf(M));
    for (std::int32_t j = 0; j < n; ++j) {
        // A zero entry contributes nothing, and skipping it saves computing a whole minor.
        if (IsZero(M(0, j)))
            continue;
        Ints rows;
        // The rows kept are 1 .. n-1 and the columns kept are all but j. Both stay in increasing
        // order, since a permuted minor could flip the sign of the term.
        Ints cols;
        for (std::int32_t k = 1; k < n; ++k)
            rows.push_back(k);
        for (std::int32_t k = 0; k < n; ++k)
            if (k != j)
                cols.push_back(k);
        const RingElem term = M(0, j) * Laplace(submat(M, rows, cols));
        if (j % 2 == 0)
            d += term;
        else
            d -= term;
    }
    return d;
}

// Whether A and B have the same shape and entries; prints both when they differ.
::testing::AssertionResult SameMatrix(const ConstMatrixView& A, const ConstMatrixView& B)
{
    // The matrices are printed only on failure, so comparing large equal matrices costs no
    // formatting. Returning an AssertionResult lets EXPECT_TRUE show that text.
    if (A->myIsEqual(B))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(A) << "differs from\n" << Text(B);
}

// A rows x cols matrix over R with entries in -bound .. bound.
matrix RandomMat(const ring& R, std::int32_t rows, std::int32_t cols, std::mt19937& gen,
                 std::int32_t bound)
{
    // Entries are drawn row by row from the caller's generator, so the matrix depends on the seed
    // and on each draw made before it. Adding or reordering calls in a test changes the later
    // matrices. The standard does not fix the distribution's algorithm, so another standard
    // library may give other matrices for the same seed.
    std::uniform_int_distribution<std::int32_t> pick(-bound, bound);
    matrix M = NewDenseMat(R, rows, cols);
    // The integer is mapped into R, so over a small ring different draws can coincide: in ZZ/(6)
    // both -3 and 3 give the same element.
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j)
            SetEntry(M, i, j, MachineInteger(pick(gen)));
    return M;
}

// A random n x n matrix over R of rank at most r: r random rows, the others combinations of
// them.  A negative r counts as 0.
matrix RandomMatOfRank(const ring& R, std::int32_t n, std::int32_t r, std::mt19937& gen)
{
    // Tests ask for rank n - 1 or n - 2 starting from n = 0, so r can arrive as -1 or -2. With r =
    // 0 each row is cleared and the result is the zero matrix.
    r = std::max(r, 0);
    // All n rows are filled, but only the first r survive; the loop below overwrites the rest.
    matrix M = RandomMat(R, n, n, gen, 4);
    std::uniform_int_distribution<std::int32_t> pick(-2, 2);
    // Row i becomes the sum of c_k times row k for k < r. Since the rows k are never written here,
    // the combinations use the original random rows. The rank can fall below r when those rows are
    // themselves dependent, so callers may rely only on the upper bound.
    for (std::int32_t i = r; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j)
            SetEntry(M, i, j, MachineInteger(0));
        for (std::int32_t k = 0; k < r; ++k) {
            // One coefficient serves the whole row k; drawing a new one for each entry would
            // destroy the linear dependence. Coefficients may be 0, so a dependent row can be
            // entirely zero.
            const RingElem c(R, pick(gen));
            for (std::int32_t j = 0; j < n; ++j)
                SetEntry(M, i, j, M(i, j) + c * M(k, j));
        }
    }
    // Mix the rows so that the dependent ones are not all at the bottom.
    for (std::int32_t i = n - 1; i > 0; --i)
        M->mySwapRows(i, std::uniform_int_distribution<std::int32_t>(0, i)(gen));
    return M;
}

// The rings the linear algebra must work over, with what they are.
struct RingCase
{
    // Shown in the trace of a failing check, as the random matrices alone do not tell which ring
    // was in use.
    const char* name;
    // A factory rather than a ring, so that each ring is created when its case runs, while the
    // test's GlobalManager is alive.
    std::function<ring()> make;
    // Set by hand, it selects the expected behaviour: where it is false, determinants by
    // elimination must be refused and the rank test skips the ring.
    bool isDomain;
};

// The list mixes fields, domains that are not fields (ZZ and ZZ/(0)) and rings with zero divisors.
// In ZZ/(6) 2*3 = 0, and in ZZ/(4) 2*2 = 0. The modulus 2147483659 lies just above 2^31, so its
// residues do not all fit a signed 32-bit integer. The random tests share one generator over the
// list, so inserting a ring changes the matrices of the rings after it.
std::vector<RingCase> AllRings()
{
    return {
        {"ZZ", [] { return RingZ(); }, true},
        {"QQ", [] { return RingQ(); }, true},
        {"FFp(32003)", [] { return NewRingFp(ZZ(32003)); }, true},
        {"FFp(7)", [] { return NewRingFp(ZZ(7)); }, true},
        {"FFpDouble(1000003)", [] { return NewRingFpDouble(ZZ(1000003)); }, true},
        {"ZZ/(2147483659)",
         [] { return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), Z("2147483659")))); }, true},
        // A domain that is no field and whose gcd is not provided.
        {"ZZ/(0)", [] { return NewQuotientRing(RingZ(), ideal(zero(RingZ()))); }, true},
        {"FractionField(ZZ)", [] { return FractionField(new FractionFieldImpl(NewRingZZ())); },
         true},
        {"ZZ/(6)", [] { return NewZmod(6); }, false},
        {"ZZ/(4)", [] { return NewZmod(4); }, false},
    };
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

TEST(MatrixArith, SumsDifferencesAndProducts)
{
    // Declared first so that it is destroyed last, after the rings and matrices that the test
    // creates. The other tests follow the same order.
    const GlobalManager manager;
    const ring& Z = RingZ();
    const matrix A = IntMat(Z, {{1, 2, 3}, {4, 5, 6}});
    const matrix B = IntMat(Z, {{0, -1, 2}, {7, 0, 1}});
    const matrix C = IntMat(Z, {{1, 0}, {2, 1}, {0, -1}});
    struct Case
    {
        // The label names the case in failure traces. The computation is a lambda so that it runs
        // inside the loop, under that trace.
        const char* label;
        std::function<matrix()> compute;
        Rows expected;
    };
    // The entry (0,0) of A*C is 1*1 + 2*2 + 3*0 = 5. The scalar 4/2 equals 2, so it is accepted
    // over the integers. A 2x0 times a 0x3 matrix has empty sums as entries, hence a 2x3 zero
    // matrix, while 0x2 times 2x0 is 0x0, which the empty row list also gives.
    const Case cases[] = {
        {"A+B", [&] { return A + B; }, {{1, 1, 5}, {11, 5, 7}}},
        {"A-B", [&] { return A - B; }, {{1, 3, 1}, {-3, 5, 5}}},
        {"A*C", [&] { return A * C; }, {{5, -1}, {14, -1}}},
        {"C*A", [&] { return C * A; }, {{1, 2, 3}, {6, 9, 12}, {-4, -5, -6}}},
        {"x*A", [&] { return RingElem(Z, -2) * A; }, {{-2, -4, -6}, {-8, -10, -12}}},
        {"n*A", [&] { return MachineInteger(3) * A; }, {{3, 6, 9}, {12, 15, 18}}},
        {"N*A", [&] { return ZZ(-1) * A; }, {{-1, -2, -3}, {-4, -5, -6}}},
        {"q*A", [&] { return QQ(ZZ(4), ZZ(2)) * A; }, {{2, 4, 6}, {8, 10, 12}}},
        // Views are operands like any matrix.
        {"transpose(A)+C", [&] { return transpose(A) + C; }, {{2, 4}, {4, 6}, {3, 5}}},
        {"A*I", [&] { return A * IdentityMat(Z, 3); }, {{1, 2, 3}, {4, 5, 6}}},
        {"2x0 * 0x3", [&] { return ZeroMat(Z, 2, 0) * ZeroMat(Z, 0, 3); }, {{0, 0, 0}, {0, 0, 0}}},
        {"0x2 * 2x0", [&] { return ZeroMat(Z, 0, 2) * ZeroMat(Z, 2, 0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const matrix result = c.compute();
        EXPECT_TRUE(RingOf(result) == Z);
        EXPECT_TRUE(SameMatrix(result, IntMat(Z, c.expected)));
    }
    // Operands are never changed.
    EXPECT_TRUE(SameMatrix(A, IntMat(Z, {{1, 2, 3}, {4, 5, 6}})));

    // A rational scalar the ring cannot represent is refused by the ring.
    EXPECT_THROW(QQ(ZZ(1), ZZ(2)) * A, ErrorInfo);
}

// Each call must fail with a given code and a given place. Where an input breaks two rules, the
// expected code also fixes the order of the checks.
TEST(MatrixArith, ArithmeticErrors)
{
    const GlobalManager manager;
    // This local name hides the helper function Z of the Testing namespace, which is why the huge
    // exponent below is written Testing::Z.
    const ring& Z = RingZ();
    const ring F = NewRingFp(ZZ(5));
    const matrix A23 = NewDenseMat(Z, 2, 3);
    const matrix A32 = NewDenseMat(Z, 3, 2);
    const matrix A22 = NewDenseMat(Z, 2, 2);
    const matrix F22 = NewDenseMat(F, 2, 2);
    // Not const, because mul writes its result here. It starts at zero, and the comparison after
    // the loop shows whether a refused mul wrote anything.
    matrix lhs = NewDenseMat(Z, 2, 2);
    struct Case
    {
        const char* label;
        std::function<void()> call;
        ERR::ID code;
        // The place the error must report, which need not be the name of the function called: the
        // column norm is expected to report the row norm's name.
        const char* where;
    };
    // In the second mul case A32 * A23 is a valid 3x3 product, but it does not fit the 2x2 lhs. A
    // 0th power still needs a square matrix, because its result is an identity. The exponent
    // 1099511627776 is 2^40, beyond 32 bits, and is reported under the big-integer signature,
    // whereas the big exponent -3 is reported under the small one.
    const Case cases[] = {
        {"sum of sizes", [&] { A23 + A32; }, ERR::BadMatrixSize, "Mat1+Mat2"},
        {"sum of rings", [&] { A22 + F22; }, ERR::MixedRings, "Mat1+Mat2"},
        // The sizes are compared before the rings.
        {"sum of both", [&] { A23 + F22; }, ERR::BadMatrixSize, "Mat1+Mat2"},
        {"difference of sizes", [&] { A22 - A23; }, ERR::BadMatrixSize, "Mat1-Mat2"},
        {"difference of rings", [&] { F22 - A22; }, ERR::MixedRings, "Mat1-Mat2"},
        {"scalar of another ring", [&] { RingElem(F, 1) * A22; }, ERR::MixedRings, "x*M"},
        {"product of sizes", [&] { A23* A23; }, ERR::BadMatrixSize, "Mat1*Mat2"},
        {"product of rings", [&] { A22* F22; }, ERR::MixedRings, "Mat1*Mat2"},
        {"mul of sizes", [&] { mul(lhs, A23, A23); }, ERR::BadMatrixSize, "mul(Mat1, Mat2)"},
        {"mul into the wrong size", [&] { mul(lhs, A32, A23); }, ERR::BadMatrixSize,
         "mul(Mat1, Mat2)"},
        {"mul of rings", [&] { mul(lhs, A22, F22); }, ERR::MixedRings, "mul(Mat1, Mat2)"},
        {"power of a non-square", [&] { power(A23, 2); }, ERR::BadMatrixSize, "power(M,n)"},
        {"zeroth power of a non-square", [&] { power(A23, 0); }, ERR::BadMatrixSize, "power(M,n)"},
        {"negative power", [&] { power(A22, -1); }, ERR::NYI, "power(M,n)"},
        {"negative big power", [&] { power(A22, ZZ(-3)); }, ERR::NYI, "power(M,n)"},
        {"huge power", [&] { power(A22, Testing::Z("1099511627776")); }, ERR::ExpTooBig,
         "power(M,N)"},
        {"norm over a finite field", [&] { OperatorNormInfinity(F22); }, ERR::NotOrdDom,
         "OperatorNormInfinity(Mat)"},
        {"column norm over a finite field", [&] { OperatorNormOne(F22); }, ERR::NotOrdDom,
         "OperatorNormInfinity(Mat)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, c.code, c.where);
    }
    // A failed mul leaves lhs as it was.
    EXPECT_TRUE(SameMatrix(lhs, NewDenseMat(Z, 2, 2)));
}

// Checks that mul gives the right product when the destination is also an operand, and that other
// handles to the old matrix keep their values.
TEST(MatrixArith, MulMayAliasItsOperands)
{
    const GlobalManager manager;
    const ring& Z = RingZ();
    matrix A = IntMat(Z, {{1, 2}, {3, 4}});
    const matrix B = IntMat(Z, {{0, 1}, {1, 1}});
    matrix kept = A; // shares A's old matrix, which mul must not change
    // The entry (0,1) of the square is 1*2 + 2*4 = 10. If the new entry (0,0), which is 7, had
    // already replaced the 1, it would come out as 7*2 + 2*4 = 22.
    mul(A, A, A);
    EXPECT_TRUE(SameMatrix(A, IntMat(Z, {{7, 10}, {15, 22}})));
    EXPECT_TRUE(SameMatrix(kept, IntMat(Z, {{1, 2}, {3, 4}})));
    // Here only the left operand is the destination. The row (7, 10) times B gives (10, 17).
    mul(A, A, B);
    EXPECT_TRUE(SameMatrix(A, IntMat(Z, {{10, 17}, {22, 37}})));
    matrix C = NewDenseMat(Z, 2, 2);
    // The operands are swapped, with no aliasing. The result differs from A*B, so a mix-up of the
    // factors would show.
    mul(C, B, A);
    EXPECT_TRUE(SameMatrix(C, IntMat(Z, {{22, 37}, {32, 54}})));
}

// Compares both exponent types of power with a running product, over the integers, a prime field
// and the rationals.
TEST(MatrixArith, PowersAgreeWithRepeatedProducts)
{
    const GlobalManager manager;
    for (const ring& R : {RingZ(), NewRingFp(ZZ(101)), RingQ()}) {
        SCOPED_TRACE(Text(R));
        const matrix M = IntMat(R, {{1, 1, 0}, {1, 0, 2}, {0, -1, 1}});
        // Starts at the zeroth power. The loop compares first and multiplies afterwards, so at the
        // top of step n this holds M^n.
        matrix expected = NewDenseMat(IdentityMat(R, 3));
        // The range includes exponents with different binary patterns: 15 has only ones, 16 a
        // single one, and 17 a one at both ends.
        for (std::int32_t n = 0; n <= 17; ++n) {
            SCOPED_TRACE(n);
            EXPECT_TRUE(SameMatrix(power(M, n), expected));
            EXPECT_TRUE(SameMatrix(power(M, ZZ(n)), expected));
            expected = expected * M;
        }
    }
    const ring& Z = RingZ();
    const matrix empty = NewDenseMat(Z, 0, 0);
    // The zeroth power of the 0x0 matrix is the 0x0 identity, so the shape is all there is to
    // check.
    EXPECT_EQ(NumRows(power(empty, 0)), 0);
    // The first power is a copy that shares nothing with M.
    const matrix M = IntMat(Z, {{2, 0}, {0, 3}});
    matrix P = power(M, 1);
    SetEntry(P, 0, 0, MachineInteger(5));
    EXPECT_TRUE(SameMatrix(M, IntMat(Z, {{2, 0}, {0, 3}})));
}

TEST(MatrixArith, NormsAndSumOfSquares)
{
    const GlobalManager manager;
    // The infinity norm is the largest row sum of absolute values and the one norm the largest
    // column sum. Here the row sums are 3 and 4 and the column sums 4 and 3, so both norms are 4
    // and this matrix cannot tell them apart.
    const matrix M = IntMat(RingZ(), {{1, -2}, {-3, 1}});
    EXPECT_EQ(OperatorNormInfinity(M), 4);
    EXPECT_EQ(OperatorNormOne(M), 4);
    // This one can: its row sums are 8 and 4, its column sums 4, 3 and 5.
    const matrix W = IntMat(RingZ(), {{1, -2, 5}, {-3, 1, 0}});
    EXPECT_EQ(OperatorNormInfinity(W), 8);
    EXPECT_EQ(OperatorNormOne(W), 5);
    // With no rows the maximum is taken over nothing and must be 0.
    EXPECT_EQ(OperatorNormInfinity(NewDenseMat(RingZ(), 0, 3)), 0);
    EXPECT_EQ(SumOfSquaredEntries(IntMat(RingZ(), {{1, 2}, {3, 4}})), 30);
    // H is {{1/2, -3/2}, {1, 0}}. Its row sums are 2 and 1, both column sums are 3/2, and the
    // squares add up to 1/4 + 9/4 + 1 = 7/2.
    const matrix H = QQ(ZZ(1), ZZ(2)) * IntMat(RingQ(), {{1, -3}, {2, 0}});
    EXPECT_EQ(OperatorNormInfinity(H), QQ(ZZ(2)));
    EXPECT_EQ(OperatorNormOne(H), QQ(ZZ(3), ZZ(2)));
    EXPECT_EQ(SumOfSquaredEntries(H), QQ(ZZ(7), ZZ(2)));
    // Over any ring.
    EXPECT_EQ(SumOfSquaredEntries(IntMat(NewZmod(6), {{1, 2}, {3, 4}})), 0);
}

// ---------------------------------------------------------------------------------------------
// Determinant and rank

TEST(MatrixArith, DeterminantKnownAnswers)
{
    // Hand-made matrices with known determinants are checked over the integers, over the
    // rationals, transposed and with scaled rows. The expansion is checked against the same
    // values, since later tests use it as their reference.
    const GlobalManager manager;
    const ring& Z = RingZ();
    struct Case
    {
        const char* label;
        Rows rows;
        std::int32_t expected;
    };
    // The antidiagonal matrix takes two exchanges to become diagonal, so its determinant is
    // +2*3*5*7 = 210. In the last case the second row is twice the first, which forces 0. The
    // empty row list is the 0x0 matrix, of determinant 1.
    const Case cases[] = {
        {"0x0", {}, 1},
        {"1x1", {{-7}}, -7},
        {"2x2", {{1, 2}, {3, 4}}, -2},
        {"3x3", {{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}, 6},
        {"zero first column", {{0, 1, 2, 3}, {0, 4, 5, 6}, {0, 7, 8, 9}, {0, 1, 1, 1}}, 0},
        {"one exchange", {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, -1},
        {"pivots below the diagonal",
         {{0, 0, 0, 2}, {0, 0, 3, 0}, {0, 5, 0, 0}, {7, 0, 0, 0}},
         210},
        {"5x5",
         {{3, 1, 4, 1, 5}, {9, 2, 6, 5, 3}, {5, 8, 9, 7, 9}, {3, 2, 3, 8, 4}, {6, 2, 6, 4, 3}},
         -1813},
        {"rank 3 of 4", {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 1, 1}, {1, 0, 0, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const matrix M = IntMat(Z, c.rows);
        EXPECT_EQ(det(M), c.expected);
        EXPECT_EQ(Laplace(M), c.expected);
        // The same matrix over the rationals, scaled row by row, and as a view.
        const matrix Q = apply(ZZEmbeddingHom(RingQ()), M);
        EXPECT_EQ(det(Q), c.expected);
        EXPECT_EQ(det(transpose(M)), c.expected);
        // The 0x0 matrix has no row to scale, so it is left out.
        if (NumRows(M) > 0) {
            // Works on a dense copy, so Q itself stays unscaled.
            matrix S = NewDenseMat(Q);
            QQ product(1);
            for (std::int32_t i = 0; i < NumRows(S); ++i) {
                // The factors are 1/3, 2/5, 3/7 and so on, and scaling a row multiplies the
                // determinant by its factor. For the 2x2 case the product is 2/15, so -2 becomes
                // -4/15.
                const QQ s(ZZ(i + 1), ZZ(2 * i + 3));
                product = product * s;
                S->myRowMul(i, RingElem(RingQ(), s));
            }
            // The expected integer is turned into a rational before the multiplication, so the
            // whole comparison is exact.
            EXPECT_EQ(det(S), product * QQ(c.expected));
        }
    }
}

TEST(MatrixArith, DeterminantOverEveryRingAgreesWithExpansion)
{
    // Rounds 0 and 1 use random matrices, rounds 2 and 3 matrices of rank at most n-1 and n-2. For
    // n = 0 those ranks are negative, which the generator treats as 0.
    const GlobalManager manager;
    // A fixed seed makes a failure repeatable; the failing matrix is printed too.
    std::mt19937 gen(20240611);
    for (const RingCase& rc : AllRings()) {
        SCOPED_TRACE(rc.name);
        const ring R = rc.make();
        for (std::int32_t n = 0; n <= 6; ++n)
            for (std::int32_t round = 0; round < 4; ++round) {
                SCOPED_TRACE(n);
                const matrix M = round < 2 ? RandomMat(R, n, n, gen, 9)
                                           : RandomMatOfRank(R, n, n - 1 - (round - 2), gen);
                // Up to three rows a dense matrix uses formulas without division, which hold in a
                // ring with zero divisors as well. From four rows on the determinant comes from
                // elimination, which refuses such a ring.
                if (rc.isDomain || n <= 3)
                    EXPECT_EQ(det(M), Laplace(M)) << Text(M);
                else
                    ExpectError([&] { det(M); }, ERR::NotIntegralDomain, "DetByGauss(d,Mat)");
            }
    }
}

TEST(MatrixArith, DeterminantErrors)
{
    // The expected place tells which layer refused the input: the general det, one of the closed
    // formulas or the elimination.
    const GlobalManager manager;
    const ring& Z = RingZ();
    const ring Z6 = NewZmod(6);
    const matrix A23 = NewDenseMat(Z, 2, 3);
    // Receives results over the integers. The elimination case over ZZ/(6) makes its own element,
    // since this one belongs to another ring.
    RingElem d(Z);
    struct Case
    {
        const char* label;
        std::function<void()> call;
        ERR::ID code;
        const char* where;
    };
    // The closed formulas compare rows with columns before they look at the size: a 3x3 matrix
    // given to det2x2 is square, so it fails on its row count instead.
    const Case cases[] = {
        {"det of a non-square", [&] { det(A23); }, ERR::NotSquareMatrix, "det(Mat)"},
        {"det2x2 of a non-square", [&] { det2x2(d, A23); }, ERR::NotSquareMatrix, "det2x2(d,Mat)"},
        {"det2x2 of 3 rows", [&] { det2x2(d, NewDenseMat(Z, 3, 3)); }, ERR::BadRowIndex,
         "det2x2(d,Mat)"},
        {"det3x3 of a non-square", [&] { det3x3(d, NewDenseMat(Z, 3, 2)); }, ERR::NotSquareMatrix,
         "det3x3(d,Mat)"},
        {"det3x3 of 2 rows", [&] { det3x3(d, NewDenseMat(Z, 2, 2)); }, ERR::BadRowIndex,
         "det3x3(d,Mat)"},
        // The dense matrix's own determinant picks the formula by its number of rows.
        {"myDet of a dense 2x3", [&] { A23->myDet(d); }, ERR::NotSquareMatrix, "det2x2(d,Mat)"},
        {"DetByGauss of a non-square", [&] { DetByGauss(d, A23); }, ERR::NotSquareMatrix,
         "DetByGauss(d,Mat)"},
        {"DetByGauss over ZZ/(6)",
         [&] {
             RingElem e(Z6);
             DetByGauss(e, NewDenseMat(Z6, 2, 2));
         },
         ERR::NotIntegralDomain, "DetByGauss(d,Mat)"},
        {"det of a 4x4 over ZZ/(6)", [&] { det(NewDenseMat(Z6, 4, 4)); }, ERR::NotIntegralDomain,
         "DetByGauss(d,Mat)"},
        // A view has no closed formulas.
        {"det of a 2x2 view over ZZ/(6)",
         [&] {
             // The selection covers the whole matrix, so the entries are those of the dense 2x2
             // matrix. Only being a view sends it to the elimination and so to the error.
             det(submat(NewDenseMat(Z6, 2, 2), {0, 1}, {0, 1}));
         },
         ERR::NotIntegralDomain, "DetByGauss(d,Mat)"},
        {"rank over ZZ/(6)", [&] { rank(NewDenseMat(Z6, 2, 2)); }, ERR::NotIntegralDomain,
         "rank(Mat)"},
        {"RankByGauss over ZZ/(6)",
         [&] {
             std::vector<std::int32_t> v;
             RankByGauss(v, NewDenseMat(Z6, 2, 2));
         },
         ERR::NotIntegralDomain, "RankByGauss(v,Mat)  over non-integral domain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, c.code, c.where);
    }
    // Dense 2x2 and 3x3 determinants over a ring with zero divisors use the closed formulas.
    EXPECT_EQ(det(IntMat(Z6, {{2, 3}, {1, 5}})), 1);
    // The upper left block is the matrix of the line above, with determinant 2*5 - 3*1 = 7 = 1
    // modulo 6. The last diagonal entry multiplies it to 5.
    EXPECT_EQ(det(IntMat(Z6, {{2, 3, 0}, {1, 5, 0}, {0, 0, 5}})), 5);
}

TEST(MatrixArith, RankKnownAnswers)
{
    const GlobalManager manager;
    struct Case
    {
        const char* label;
        // The sizes are given separately because the entries of a 0x4 matrix do not show its
        // number of columns.
        std::int32_t rows;
        std::int32_t cols;
        Rows entries;
        // One value serves each domain in the list, so entries must be chosen with the small
        // characteristics in mind: a pivot divisible by 7 would lower the rank over FFp(7).
        std::int32_t expected;
    };
    // In "skipped columns" subtracting 2 and 3 times the first row leaves (0,0,0,0,1) and
    // (0,0,0,1,1). The pivots are then in columns 1, 3 and 4, so the elimination must pass over
    // columns without a pivot and still find rank 3.
    const Case cases[] = {
        {"3x3 of rank 2", 3, 3, {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}, 2},
        {"0x4", 0, 4, {}, 0},
        {"4x0", 4, 0, {{}, {}, {}, {}}, 0},
        {"zero", 2, 3, {{0, 0, 0}, {0, 0, 0}}, 0},
        {"full row rank", 2, 4, {{0, 0, 1, 2}, {0, 3, 4, 5}}, 2},
        {"skipped columns", 3, 5, {{0, 1, 2, 0, 1}, {0, 2, 4, 0, 3}, {0, 3, 6, 1, 4}}, 3},
        {"tall", 4, 2, {{1, 2}, {2, 4}, {3, 6}, {0, 1}}, 2},
        {"tall of rank one", 4, 2, {{1, 2}, {2, 4}, {3, 6}, {-1, -2}}, 1},
        // Singular modulo the prime 2^31-1, which divides an entry, but not over the integers.
        {"full rank with a large prime entry", 2, 2, {{2147483647, 0}, {0, 1}}, 2},
        {"wide with a large prime entry", 2, 3, {{2147483647, 0, 0}, {0, 1, 1}}, 2},
    };
    for (const RingCase& rc : AllRings()) {
        // Rank is refused over a ring with zero divisors; the error test covers that.
        if (!rc.isDomain)
            continue;
        SCOPED_TRACE(rc.name);
        const ring R = rc.make();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            const matrix M = NewDenseMat(R, c.rows, c.cols, c.entries);
            EXPECT_EQ(rank(M), c.expected);
            EXPECT_EQ(rank(transpose(M)), c.expected);
            // Filled with junk, more entries than any case has rows, to show that RankByGauss
            // replaces the old contents instead of appending to them.
            std::vector<std::int32_t> v{7, 7, 7, 7, 7, 7, 7};
            EXPECT_EQ(RankByGauss(v, M), c.expected);
            std::vector<std::int32_t> expectedRows;
            // The expected list is 0 .. rank-1, and it does not name independent rows of M. In the
            // 3x3 case row 1 is twice row 0, so rows 0 and 2 are the independent ones, yet the
            // list must be 0, 1.
            for (std::int32_t i = 0; i < c.expected; ++i)
                expectedRows.push_back(i);
            EXPECT_EQ(v, expectedRows);
        }
    }
}

// The rank is known from the construction: a product through an inner size of r cannot have rank
// above r. For r = 0 the product is the 7x9 zero matrix.
TEST(MatrixArith, RankOfRandomProductsOverTheRationals)
{
    const GlobalManager manager;
    std::mt19937 gen(314159);
    const ring& Q = RingQ();
    for (std::int32_t r = 0; r <= 6; ++r) {
        SCOPED_TRACE(r);
        // A (7 x r) times (r x 9) matrix of random fractions has rank r, almost surely.
        matrix A = RandomMat(Q, 7, r, gen, 50);
        const matrix B = RandomMat(Q, r, 9, gen, 50);
        // Divides row i by i + 2, so that P has real fractions. A nonzero factor does not change
        // the rank, and with r = 0 there are no entries to scale.
        for (std::int32_t i = 0; i < 7 && r > 0; ++i)
            A->myRowMul(i, RingElem(Q, QQ(ZZ(1), ZZ(i + 2))));
        const matrix P = A * B;
        EXPECT_EQ(rank(P), r);
        EXPECT_EQ(rank(transpose(P)), r);
        // The integer matrix with the same rows, each cleared of its denominators.
        matrix N = NewDenseMat(RingZ(), 7, 9);
        for (std::int32_t i = 0; i < 7; ++i)
            for (std::int32_t j = 0; j < 9; ++j) {
                // Row i of P is an integer row divided by i + 2, so multiplying it back must give
                // integers. IsInteger both checks this and stores the value; a failure ends the
                // test, since N would be meaningless.
                ZZ entry;
                ASSERT_TRUE(IsInteger(entry, P(i, j) * MachineInteger(i + 2)));
                SetEntry(N, i, j, entry);
            }
        // The rows of N are nonzero multiples of those of P, so the integer rank must equal the
        // rational one.
        EXPECT_EQ(rank(N), r);
    }
}

TEST(MatrixArith, DeterminantIsARingHomomorphismInvariant)
{
    // A ring homomorphism commutes with sums and products, so mapping the entries and then taking
    // the determinant must equal mapping the determinant. This compares the algorithms of four
    // rings on matrices too large for the expansion.
    const GlobalManager manager;
    std::mt19937 gen(2718);
    const ring& Z = RingZ();
    const ring F = NewRingFp(ZZ(32003));
    const ring G = NewRingFpDouble(ZZ(1000003));
    const RingHom toF = ZZEmbeddingHom(F);
    const RingHom toG = ZZEmbeddingHom(G);
    const RingHom toQ = ZZEmbeddingHom(RingQ());
    for (std::int32_t n : {8, 15, 24}) {
        SCOPED_TRACE(n);
        // Entries reach 2^20 = 1048576, above both 32003 and 1000003, so mapping them to the
        // finite fields really reduces some of them.
        matrix M = RandomMat(Z, n, n, gen, 1 << 20);
        const RingElem d = det(M);
        EXPECT_EQ(det(apply(toF, M)), toF(d));
        EXPECT_EQ(det(apply(toG, M)), toG(d));
        EXPECT_EQ(det(apply(toQ, M)), toQ(d));
        // Adding a multiple of one row to another keeps the determinant.
        M->myAddRowMul(0, n - 1, RingElem(Z, 12345));
        EXPECT_EQ(det(M), d);
        // M has changed since d was computed, but adding a row multiple keeps the rank. A zero
        // determinant proves only that the rank is below n; that it is exactly n-1 is what one
        // expects of random matrices with such large entries.
        EXPECT_EQ(rank(M), IsZero(d) ? n - 1 : n);
    }
}

TEST(MatrixArith, MultiModularDeterminantsAgreeWithFractionFreeElimination)
{
    // From twelve rows on integer and rational determinants come from word primes; the
    // fraction-free elimination of the same matrix over ZZ[t] (constant entries) is the
    // reference: small and huge entries, singular matrices, unimodular ones with large entries.
    const GlobalManager manager;
    const std::uint32_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 gen(seed);
    const ring& Z = RingZ();
    const SparsePolyRing Zt = NewPolyRing(Z, 1);
    const RingHom toZt = CoeffEmbeddingHom(Zt);
    const RingHom toQ = ZZEmbeddingHom(RingQ());
    // The constants are embedded in ZZ[t], and the determinant there must be a constant again.
    // EXPECT is used because a lambda that returns a value cannot contain an ASSERT.
    const auto reference = [&](const matrix& M) {
        ZZ N;
        EXPECT_TRUE(IsInteger(N, det(apply(toZt, M))));
        return RingElem(Z, N);
    };
    // The sizes 11, 12 and 13 lie on both sides of the switch to word primes; 20 and 33 are well
    // beyond it.
    for (const std::int32_t n : {11, 12, 13, 20, 33}) {
        SCOPED_TRACE(testing::Message() << n << " rows");
        // The positions matter, as the checks below select cases by index: 2 is the singular
        // matrix and 4 the unimodular product. Append new cases after those.
        std::vector<matrix> cases{RandomMat(Z, n, n, gen, 1 << 10), RandomMat(Z, n, n, gen, 3),
                                  RandomMatOfRank(Z, n, n - 1, gen)};
        // Entries of about 200 bits.
        matrix H = RandomMat(Z, n, n, gen, 1 << 20);
        // The matrix is updated in place, row by row, so below the diagonal H(j, i) is already an
        // enlarged entry. For i > j the result is H(i,j)*3^120 plus that new value. Since 3^120
        // has 191 bits and the factors up to 21, the entries come to about 210.
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j)
                SetEntry(H, i, j, H(i, j) * power(RingElem(Z, 3), 120) + H(j, i));
        cases.push_back(H);
        // Unimodular: a product of unit triangular matrices, entries far above its determinant.
        matrix L = RandomMat(Z, n, n, gen, 1 << 12);
        matrix U = RandomMat(Z, n, n, gen, 1 << 12);
        // Clears L above the diagonal and U below it. The diagonals are set afterwards, which
        // makes both determinants products of units.
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                if (j > i)
                    SetEntry(L, i, j, 0);
                if (j < i)
                    SetEntry(U, i, j, 0);
            }
        for (std::int32_t i = 0; i < n; ++i) {
            SetEntry(L, i, i, 1);
            // The signs alternate, so the determinant of U is -1 to the number of odd indices
            // below n.
            SetEntry(U, i, i, i % 2 == 0 ? 1 : -1);
        }
        // The factor entries reach 2^12, so the product can have entries above 2^24 although its
        // determinant is 1 or -1. Small determinants of large matrices are a hard case for a
        // method that decides how many primes it needs.
        cases.push_back(L * U);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "case " << c);
            const matrix& M = cases[c];
            const RingElem d = det(M);
            EXPECT_EQ(d, reference(M));
            if (c == 2) {
                EXPECT_TRUE(IsZero(d));
            }
            if (c == 4) {
                // There are n/2 odd indices, rounded down. For n = 13 that is 6, giving 1; for n =
                // 11 it is 5, giving -1.
                EXPECT_EQ(d, RingElem(Z, n / 2 % 2 == 0 ? 1 : -1));
            }
            // Over the rationals, with the rows scaled by 1/2, 1/3, ...: det(M) / n!.
            matrix Q = apply(toQ, M);
            // Collects the product of the divisors. The first row is divided by 1 and the last by
            // n, so it ends as n!.
            RingElem factorial(RingQ(), 1);
            for (std::int32_t i = 0; i < n; ++i) {
                Q->myRowMul(i, RingElem(RingQ(), 1) / (i + 1));
                factorial *= i + 1;
            }
            EXPECT_EQ(det(Q), toQ(d) / factorial);
        }
    }
}

TEST(MatrixArith, DeterminantAndRankOfViews)
{
    // Compares the determinant and rank of each view with known values, and then with those of its
    // dense copy, which can take another route.
    const GlobalManager manager;
    const ring& Q = RingQ();
    const RingElem x(Q, QQ(ZZ(3), ZZ(2)));
    // The zero in v makes its diagonal matrix singular with rank 3. The list u has no zero and
    // gives 2 * -3 * 7 = -42.
    std::vector<RingElem> v{RingElem(Q, 2), RingElem(Q, -3), RingElem(Q, 0), RingElem(Q, 5)};
    std::vector<RingElem> u{RingElem(Q, 2), RingElem(Q, -3), RingElem(Q, 7)};
    std::vector<RingElem> w{RingElem(Q, 4)};
    const matrix M = IntMat(Q, {{1, 2, 0}, {3, 4, 1}, {0, 5, 6}});
    struct Case
    {
        const char* label;
        ConstMatrixView view;
        QQ det;
        std::int32_t rank;
    };
    // The submatrix takes rows 2 and 0 in that order, so it is {{5, 6}, {2, 0}} with determinant
    // -12; in the natural row order it would be 12. ConcatDiag multiplies the determinants, -17 *
    // -42 = 714. The block matrix is lower triangular with diagonal 1, 1, 4.
    const Case cases[] = {
        {"ZeroMat 0x0", ZeroMat(Q, 0, 0), QQ(1), 0},
        {"ZeroMat 3x3", ZeroMat(Q, 3, 3), QQ(0), 0},
        {"IdentityMat 0", IdentityMat(Q, 0), QQ(1), 0},
        {"IdentityMat 4", IdentityMat(Q, 4), QQ(1), 4},
        {"FilledMat 0x0", FilledMat(Q, 0, 0, x), QQ(1), 0},
        {"FilledMat 1x1", FilledMat(Q, 1, 1, x), QQ(ZZ(3), ZZ(2)), 1},
        {"FilledMat 3x3", FilledMat(Q, 3, 3, x), QQ(0), 1},
        {"FilledMat of zero", FilledMat(Q, 2, 2, MachineInteger(0)), QQ(0), 0},
        {"DiagMat", DiagMat(v), QQ(0), 3},
        {"DiagMat without zero", DiagMat(u), QQ(-42), 3},
        {"ColMat 1x1", ColMat(w), QQ(4), 1},
        {"transpose", transpose(M), QQ(-17), 3},
        {"transpose of a view", transpose(DiagMat(u)), QQ(-42), 3},
        {"submat", submat(M, {2, 0}, {1, 2}), QQ(-12), 2},
        {"ConcatDiag", ConcatDiag(M, DiagMat(u)), QQ(714), 6},
        {"BlockMat",
         BlockMat(IdentityMat(Q, 2), ZeroMat(Q, 2, 1), FilledMat(Q, 1, 2, x), DiagMat(w)), QQ(4),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(det(c.view), c.det);
        EXPECT_EQ(rank(c.view), c.rank);
        EXPECT_EQ(det(NewDenseMat(c.view)), c.det);
        EXPECT_EQ(rank(NewDenseMat(c.view)), c.rank);
    }
    // Rectangular views have a rank too.
    EXPECT_EQ(rank(FilledMat(Q, 2, 3, x)), 1);
    // A filled matrix has rank 1 only if the fill value is nonzero and there is at least one row
    // and one column; this line and the next cover both exceptions.
    EXPECT_EQ(rank(FilledMat(Q, 2, 3, MachineInteger(0))), 0);
    EXPECT_EQ(rank(FilledMat(Q, 0, 5, x)), 0);
    EXPECT_EQ(rank(ColMat(u)), 1);
    EXPECT_EQ(rank(RowMat(u)), 1);
    EXPECT_EQ(rank(ZeroMat(Q, 2, 5)), 0);
}

// ---------------------------------------------------------------------------------------------
// Inverse, adjugate and pseudo-inverse

// n x n identity scaled by d, as a dense matrix.
matrix ScalarMat(ConstRefRingElem d, std::int32_t n)
{
    // The ring comes from d, so the result can be compared directly with M times its adjugate.
    return d * IdentityMat(owner(d), n);
}

TEST(MatrixArith, AdjugateAndInverseOverEveryRing)
{
    // Rounds 0 to 2 use random matrices, and rounds 3 and 4 matrices of rank at most n-1 and n-2.
    // The determinant comes from the expansion, so it does not depend on the elimination under
    // test.
    const GlobalManager manager;
    std::mt19937 gen(161803);
    for (const RingCase& rc : AllRings()) {
        SCOPED_TRACE(rc.name);
        const ring R = rc.make();
        for (std::int32_t n = 0; n <= 5; ++n)
            for (std::int32_t round = 0; round < 5; ++round) {
                SCOPED_TRACE(n);
                SCOPED_TRACE(round);
                // Full rank, rank n-1 (a rank-one adjugate) and rank n-2 (a zero adjugate).
                const matrix M = round < 3 ? RandomMat(R, n, n, gen, 5)
                                           : RandomMatOfRank(R, n, n - 1 - (round - 3), gen);
                const RingElem d = Laplace(M);
                const matrix adj = adjoint(M);
                // When d is zero these products alone do not determine the adjugate, since the
                // zero matrix satisfies them as well. The comparison with the matrix of minors
                // closes that gap.
                EXPECT_TRUE(SameMatrix(M * adj, ScalarMat(d, n)));
                EXPECT_TRUE(SameMatrix(adj * M, ScalarMat(d, n)));
                EXPECT_TRUE(SameMatrix(adj, AdjointByMinors(M)));
                // Over a ring that is no field, a nonzero determinant is not enough: 2 over ZZ and
                // 3 in ZZ/(6) have no inverse. The place of the error depends on the ring, too: a
                // field reports it from the elimination, other rings from inverse itself.
                if (IsInvertible(d) || n == 0) {
                    const matrix inv = inverse(M);
                    EXPECT_TRUE(SameMatrix(M * inv, IdentityMat(R, n)));
                    EXPECT_TRUE(SameMatrix(inv * M, IdentityMat(R, n)));
                } else if (IsField(R))
                    ExpectError([&] { inverse(M); }, ERR::NotInvMatrix, "InverseByGauss(Mat)");
                else
                    ExpectError([&] { inverse(M); }, ERR::NotInvMatrix, "inverse(Mat)");
            }
    }
}

// A rows x cols matrix over the rationals with numerators in -bound .. bound and denominators in
// 1 .. denominators, every entry of the first column below row zeroRows zero (the elimination then
// exchanges rows).
matrix RandomRationalMat(std::int32_t n, std::mt19937& gen, std::int32_t bound,
                         std::int32_t denominators, std::int32_t zeroRows)
{
    std::uniform_int_distribution<std::int32_t> num(-bound, bound);
    // Denominators start at 1, so none is zero.
    std::uniform_int_distribution<std::int32_t> den(1, denominators);
    matrix M = NewDenseMat(RingQ(), n, n);
    // In column 0 the rows 0 .. zeroRows-1 are skipped and keep the zero of the new matrix. With
    // zeroRows = n-1 only the last row can supply the first pivot, and with zeroRows = n the whole
    // column is zero and the matrix singular.
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j)
            if (j > 0 || i >= zeroRows)
                SetEntry(M, i, j, RingElem(RingQ(), QQ(ZZ(num(gen)), ZZ(den(gen)))));
    return M;
}

// Over the rationals the inverse and the adjugate take the fraction-free elimination over the
// integers of the rows cleared of their denominators; they agree with the elimination over the
// field, and a singular matrix is refused with the field's error.
TEST(MatrixArith, RationalInversesAgreeWithTheEliminationOverTheField)
{
    const GlobalManager manager;
    std::mt19937 gen(271828);
    // Round 0 has small fractions, round 1 forces a row exchange for the first pivot, round 2 has
    // denominator 1 throughout, so plain integers, and round 3 has numerators up to a million.
    for (std::int32_t n = 1; n <= 14; ++n)
        for (std::int32_t round = 0; round < 4; ++round) {
            SCOPED_TRACE(n);
            SCOPED_TRACE(round);
            const std::int32_t zeroRows = round == 1 ? n - 1 : 0;
            const matrix M =
                RandomRationalMat(n, gen, round == 3 ? 1000000 : 9, round == 2 ? 1 : 12, zeroRows);
            // A random matrix may be singular, and then both inverses would throw. Such matrices
            // have their own loop below.
            if (IsZero(det(M)))
                continue;
            const matrix inv = inverse(M);
            EXPECT_TRUE(SameMatrix(inv, InverseByGauss(M)));
            EXPECT_TRUE(SameMatrix(M * inv, IdentityMat(RingQ(), n)));
            // For an invertible matrix the adjugate is the determinant times the inverse, which
            // gives a second reference at sizes where minors would be slow.
            EXPECT_TRUE(SameMatrix(adjoint(M), det(M) * InverseByGauss(M)));
            // The minors are compared only up to five rows, to keep the running time down.
            if (n <= 5) {
                EXPECT_TRUE(SameMatrix(adjoint(M), AdjointByMinors(M)));
            }
        }
    // Singular: a zero column, two equal rows, and rank n - 1 whose last pivot column is empty.
    for (std::int32_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        matrix zeroCol = RandomRationalMat(n, gen, 9, 12, n);
        ExpectError([&] { inverse(zeroCol); }, ERR::NotInvMatrix, "InverseByGauss(Mat)");
        // The rank is at most n-1; for n = 1 this is the zero matrix, whose adjugate is still
        // {{1}}. A singular matrix has no inverse but does have an adjugate, so the last check
        // must not throw.
        const matrix lower = RandomMatOfRank(RingQ(), n, n - 1, gen);
        ExpectError([&] { inverse(lower); }, ERR::NotInvMatrix, "InverseByGauss(Mat)");
        EXPECT_TRUE(SameMatrix(adjoint(lower), AdjointByMinors(lower)));
    }
}

// The inverse of a large rational matrix polls the interrupt often enough that Ctrl-C ends it
// quickly.
TEST(MatrixArith, InversesOfLargeRationalMatricesPollTheInterruptOften)
{
    const GlobalManager manager;
    std::mt19937 gen(34);
    // No leading zeros are requested, so nothing in the construction makes the matrix singular.
    const matrix M = RandomRationalMat(60, gen, 100, 12, 0);
    // A first, undisturbed run counts the polls and finds the longest gap between them. The second
    // run below uses the same matrix, so the count tells where its middle is.
    const Stretch s = LongestStretchWithoutAPoll([&M] { (void)inverse(M); });
    // Needed for the second half as well: with fewer than two polls, half the count would be 0 and
    // the counter, which is incremented first, would never match it.
    EXPECT_GT(s.myPolls, 1U);
    EXPECT_LT(s.myLongest, LongestStretchAllowed) << s.myPolls << " polls";
    std::uint64_t polls = 0;
    // The hook answers true at one poll only, halfway through, so the interrupt arrives in the
    // middle of the computation. It stays installed until the end of the test.
    HookScope scope([&polls, &s] { return ++polls == s.myPolls / 2; });
    EXPECT_THROW((void)inverse(M), InterruptReceived);
}

TEST(MatrixArith, AdjugateKnownAnswers)
{
    // The same expected matrix is checked for each way of computing the adjugate that the ring
    // allows.
    const GlobalManager manager;
    const ring& Q = RingQ();
    const ring& Z = RingZ();
    const ring Z6 = NewZmod(6);
    struct Case
    {
        const char* label;
        // Each case carries its own ring, since the same integers can have different adjugates:
        // over ZZ/(6) an entry -3 becomes 3.
        ring R;
        Rows rows;
        Rows expected;
    };
    // A 1x1 matrix has adjugate {{1}} whatever its entry, as its only minor is the empty one. For
    // the 3x3 matrix 1 .. 9 the entry (0,0) is 5*9 - 6*8 = -3, and (0,1) is -(2*9 - 3*8) = 6: the
    // cofactors are transposed.
    const Case cases[] = {
        {"0x0", Q, {}, {}},
        {"1x1", Z, {{5}}, {{1}}},
        // The adjugate of a singular matrix is no error.
        {"1x1 zero", Q, {{0}}, {{1}}},
        {"2x2", Q, {{1, 2}, {3, 4}}, {{4, -2}, {-3, 1}}},
        {"2x2 singular", Q, {{1, 2}, {2, 4}}, {{4, -2}, {-2, 1}}},
        {"2x2 over ZZ", Z, {{2, 1}, {7, 4}}, {{4, -1}, {-7, 2}}},
        {"3x3 of rank 2 over ZZ",
         Z,
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
         {{-3, 6, -3}, {6, -12, 6}, {-3, 6, -3}}},
        {"3x3 of rank 1", Q, {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"zero row", Z, {{1, 2, 0}, {0, 0, 0}, {3, 1, 1}}, {{0, -2, 0}, {0, 1, 0}, {0, 5, 0}}},
        // Rings with zero divisors.
        {"2x2 over ZZ/(6)", Z6, {{2, 3}, {1, 5}}, {{5, 3}, {5, 2}}},
        {"4x4 over ZZ/(6)",
         Z6,
         {{1, 2, 0, 3}, {0, 1, 4, 0}, {2, 0, 1, 1}, {3, 3, 0, 1}},
         {{1, 1, 2, 1}, {2, 4, 2, 4}, {1, 1, 4, 5}, {3, 3, 0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const matrix M = IntMat(c.R, c.rows);
        EXPECT_TRUE(SameMatrix(adjoint(M), IntMat(c.R, c.expected)));
        EXPECT_TRUE(SameMatrix(AdjointByMinors(M), IntMat(c.R, c.expected)));
        // AdjointByInverse refuses a ring with zero divisors, so it is compared only over domains.
        if (IsIntegralDomain(c.R)) {
            EXPECT_TRUE(SameMatrix(AdjointByInverse(M), IntMat(c.R, c.expected)));
        }
    }
}

TEST(MatrixArith, InverseKnownAnswers)
{
    // All these matrices have a determinant that is a unit in their ring, so inverse must succeed
    // even where the ring is no field.
    const GlobalManager manager;
    const ring& Q = RingQ();
    const ring& Z = RingZ();
    const ring Z4 = NewZmod(4);
    struct Case
    {
        const char* label;
        ring R;
        Rows rows;
        Rows expected;
    };
    // In the ZZ/(4) case the adjugate {{0, -1}, {-1, 2}} is multiplied by the inverse of -1, which
    // is -1 itself. That gives {{0, 1}, {1, -2}}, and -2 is 2 modulo 4.
    const Case cases[] = {
        {"0x0", Q, {}, {}},
        {"over QQ", Q, {{2, 1}, {1, 1}}, {{1, -1}, {-1, 2}}},
        // Integer matrices of determinant 1 and -1 have integer inverses.
        {"over ZZ", Z, {{2, 1}, {1, 1}}, {{1, -1}, {-1, 2}}},
        {"over ZZ, determinant -1",
         Z,
         {{0, 1, 0}, {1, 0, 0}, {3, 4, 1}},
         {{0, 1, 0}, {1, 0, 0}, {-4, -3, 1}}},
        {"over ZZ/(0)", NewQuotientRing(Z, ideal(zero(Z))), {{3, 5}, {1, 2}}, {{2, -5}, {-1, 3}}},
        // Its first pivot 2 is no unit, but the determinant -1 is.
        {"over ZZ/(4)", Z4, {{2, 1}, {1, 0}}, {{0, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(SameMatrix(inverse(IntMat(c.R, c.rows)), IntMat(c.R, c.expected)));
    }
    // Gauss-Jordan elimination alone divides by its first pivot.
    ExpectError(
        [&] {
            // The determinant is 1 and the inverse is integral, but the elimination needs 1/2 for
            // its first pivot, which the integers do not have.
            InverseByGauss(IntMat(Z, {{2, 1}, {1, 1}}));
        },
        ERR::BadQuot, "MachineInteger / RingElem");
    // This one works over the integers: the zero in the corner forces an exchange, after which
    // both pivots are 1.
    EXPECT_TRUE(
        SameMatrix(InverseByGauss(IntMat(Z, {{0, 1}, {1, 3}})), IntMat(Z, {{-3, 1}, {1, 0}})));
}

TEST(MatrixArith, InverseAndAdjugateErrors)
{
    // Separates the reasons for a refusal: wrong shape, singular matrix, determinant that is no
    // unit, and unsuitable ring.
    const GlobalManager manager;
    const ring& Q = RingQ();
    const ring& Z = RingZ();
    const ring Z6 = NewZmod(6);
    struct Case
    {
        const char* label;
        std::function<void()> call;
        ERR::ID code;
        const char* where;
    };
    const Case cases[] = {
        {"inverse of a non-square", [&] { inverse(NewDenseMat(Q, 2, 3)); }, ERR::NotSquareMatrix,
         "inverse(Mat)"},
        {"inverse of a singular matrix over a field",
         [&] {
             // The second row is twice the first, so the elimination finds no second pivot.
             inverse(IntMat(Q, {{1, 2}, {2, 4}}));
         },
         ERR::NotInvMatrix, "InverseByGauss(Mat)"},
        {"inverse of determinant 2 over ZZ",
         [&] {
             // The matrix is nonsingular, but its inverse would contain 1/2.
             inverse(IntMat(Z, {{2, 0}, {0, 1}}));
         },
         ERR::NotInvMatrix, "inverse(Mat)"},
        {"inverse of a zero divisor determinant",
         [&] {
             // The determinant 2 is nonzero, but 2*3 = 0 in this ring, so it cannot be a unit.
             inverse(IntMat(Z6, {{2, 0}, {0, 1}}));
         },
         ERR::NotInvMatrix, "inverse(Mat)"},
        {"InverseByGauss of a non-square", [&] { InverseByGauss(NewDenseMat(Q, 1, 2)); },
         ERR::NotSquareMatrix, "InverseByGauss(Mat)"},
        {"InverseByGauss of a singular matrix", [&] { InverseByGauss(NewDenseMat(Q, 3, 3)); },
         ERR::NotInvMatrix, "InverseByGauss(Mat)"},
        {"adjoint of a non-square", [&] { adjoint(NewDenseMat(Z, 3, 2)); }, ERR::NotSquareMatrix,
         "adjoint(Mat)"},
        {"AdjointByInverse of a non-square", [&] { AdjointByInverse(NewDenseMat(Z, 3, 2)); },
         ERR::NotSquareMatrix, "AdjointByInverse(Mat)"},
        {"AdjointByInverse over ZZ/(6)", [&] { AdjointByInverse(NewDenseMat(Z6, 2, 2)); },
         ERR::NotIntegralDomain, "AdjointByInverse(Mat)"},
        {"AdjointByMinors of a non-square", [&] { AdjointByMinors(NewDenseMat(Z6, 3, 2)); },
         ERR::NotSquareMatrix, "AdjointByMinors(Mat)"},
        {"PseudoInverse over ZZ",
         [&] {
             // The matrix has full rank, so it is the ring alone that is refused.
             PseudoInverse(IntMat(Z, {{1, 1}}));
         },
         ERR::NotField, "PseudoInverse(Mat)"},
        {"PseudoInverse of rank 0", [&] { PseudoInverse(NewDenseMat(Q, 2, 2)); }, ERR::NYI,
         "PseudoInverse of non full rank matrix"},
        {"PseudoInverse of a square singular matrix",
         [&] {
             // A square singular matrix is reported as lacking full rank, not as a matrix without
             // an inverse.
             PseudoInverse(IntMat(Q, {{1, 2}, {2, 4}}));
         },
         ERR::NYI, "PseudoInverse of non full rank matrix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, c.code, c.where);
    }
}

TEST(MatrixArith, PseudoInverseIsAOneSidedInverse)
{
    const GlobalManager manager;
    const ring& Q = RingQ();
    const RingElem half(Q, QQ(ZZ(1), ZZ(2)));
    // For a wide matrix of full rank the pseudo-inverse is transposed(M) times the inverse of
    // M*transposed(M). Here M*transposed(M) is 2, so both entries are 1/2.
    const matrix P = PseudoInverse(IntMat(Q, {{1, 1}}));
    ASSERT_EQ(NumRows(P), 2);
    ASSERT_EQ(NumCols(P), 1);
    EXPECT_EQ(P(0, 0), half);
    EXPECT_EQ(P(1, 0), half);

    std::mt19937 gen(577);
    for (const ring& R : {RingQ(), NewRingFp(ZZ(32003))}) {
        SCOPED_TRACE(Text(R));
        const matrix tall = RandomMat(R, 5, 3, gen, 20);
        const matrix wide = RandomMat(R, 2, 4, gen, 20);
        const matrix square = RandomMat(R, 3, 3, gen, 20);
        // The products below are identities only at full rank. The random matrices are therefore
        // checked first, and an unlucky draw stops the test here instead of looking like a wrong
        // pseudo-inverse.
        ASSERT_EQ(rank(tall), 3);
        ASSERT_EQ(rank(wide), 2);
        ASSERT_FALSE(IsZero(det(square)));
        // A tall matrix has only a left inverse, a wide one only a right inverse, so each is
        // multiplied on the side where the small identity appears. For an invertible square matrix
        // both must agree with the ordinary inverse.
        EXPECT_TRUE(SameMatrix(PseudoInverse(tall) * tall, IdentityMat(R, 3)));
        EXPECT_TRUE(SameMatrix(wide * PseudoInverse(wide), IdentityMat(R, 2)));
        EXPECT_TRUE(SameMatrix(PseudoInverse(square), inverse(square)));
    }
}

TEST(MatrixArith, PseudoInverseSaysWhichProductIsSingular)
{
    // Over ZZ/(5) the row [1, 2] has full rank but is orthogonal to itself: 1 + 4 = 0.
    const GlobalManager manager;
    const ring F5 = NewRingFp(ZZ(5));
    ExpectMessage(
        [&] {
            // The rank check passes, and the failure comes only when the 1x1 product, which is 0,
            // has to be inverted.
            PseudoInverse(IntMat(F5, {{1, 2}}));
        },
        "M*transposed(M) is not invertible", "PseudoInverse(Mat)");
    ExpectMessage(
        [&] {
            // The same entries as a column use the other product, and the message must name that
            // one.
            PseudoInverse(IntMat(F5, {{1}, {2}}));
        },
        "transposed(M)*M is not invertible", "PseudoInverse(Mat)");
    // With a third entry the product is 1 + 4 + 1, invertible.
    const matrix wide = IntMat(F5, {{1, 2, 1}});
    EXPECT_TRUE(SameMatrix(wide * PseudoInverse(wide), IdentityMat(F5, 1)));
}

TEST(MatrixArith, TwinFloatsWhereTheValuesAreDecided)
{
    const GlobalManager manager;
    // Twin floats are approximate, so values are compared with IsPracticallyEqual, against
    // references computed exactly over the integers.
    const ring RR = NewRingTwinFloat(MachineInteger(64));
    const Rows rows{{3, 1, 4, 1}, {5, 9, 2, 6}, {5, 3, 5, 8}, {9, 7, 9, 3}};
    const matrix M = IntMat(RR, rows);
    // The exact determinant is 98. It is far from zero, so the rank over the twin floats must come
    // out as the full 4.
    ZZ exactDet;
    ASSERT_TRUE(IsInteger(exactDet, det(IntMat(RingZ(), rows))));
    const RingElem exact(RR, exactDet);
    EXPECT_TRUE(IsPracticallyEqual(det(M), exact));
    EXPECT_EQ(rank(M), 4);
    // Rounding may leave tiny values off the diagonal, so each entry is compared with 1 or 0
    // separately instead of comparing whole matrices.
    const matrix product = M * inverse(M);
    for (std::int32_t i = 0; i < 4; ++i)
        for (std::int32_t j = 0; j < 4; ++j)
            EXPECT_TRUE(IsPracticallyEqual(product(i, j), RingElem(RR, i == j ? 1 : 0)));
    const matrix adj = adjoint(M);
    const matrix exactAdj = adjoint(IntMat(RingZ(), rows));
    for (std::int32_t i = 0; i < 4; ++i)
        for (std::int32_t j = 0; j < 4; ++j) {
            // The adjugate of an integer matrix is integral, so each exact entry can be moved into
            // the twin-float ring as an integer.
            ZZ N;
            ASSERT_TRUE(IsInteger(N, exactAdj(i, j)));
            EXPECT_TRUE(IsPracticallyEqual(adj(i, j), RingElem(RR, N)));
        }
}

TEST(MatrixArith, ErrorsRecordTheirSourceFile)
{
    const GlobalManager manager;
    const ring& Z = RingZ();
    // One failing call for each kind of operation, including a determinant asked directly of a
    // dense matrix. The results do not matter, as none of the calls may return.
    const std::function<void()> calls[] = {
        [&] { NewDenseMat(Z, 1, 2) + NewDenseMat(Z, 2, 1); },
        [&] { power(NewDenseMat(Z, 1, 2), 3); },
        [&] { det(NewDenseMat(Z, 1, 2)); },
        [&] { inverse(IntMat(Z, {{2}})); },
        [&] { NewDenseMat(Z, 1, 2)->myDet(RingElem(Z)); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // Reached only if the call returned normally. Without it a missing error would pass
            // unnoticed, since the check in the handler would never run.
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& err) {
            // Searches for the file name inside the recorded path, so the directory in which the
            // library was built does not matter.
            EXPECT_NE(err.myFile().find("MatrixArith.cpp"), std::string::npos) << err.myFile();
        }
    }
}

// The determinants of large matrices over the integers and the rationals poll the interrupt often
// enough that Ctrl-C ends them quickly: a modular elimination of a large matrix takes seconds.
TEST(MatrixArith, DeterminantsOfLargeMatricesPollTheInterruptOften)
{
    const GlobalManager manager;
    std::mt19937 gen(33);
    const ring& Z = RingZ();
    // With 200 rows this is far above the size at which integer determinants switch to word
    // primes.
    const matrix M = RandomMat(Z, 200, 200, gen, 1000);
    // The determinant is also checked to be nonzero, so the time measured is that of a matrix of
    // full rank.
    const Stretch s = LongestStretchWithoutAPoll([&M] { EXPECT_FALSE(IsZero(det(M))); });
    EXPECT_GT(s.myPolls, 1U);
    EXPECT_LT(s.myLongest, LongestStretchAllowed) << s.myPolls << " polls";
    // The count starts again for the second run, which must be cut off halfway through the polls
    // of the first.
    std::uint64_t polls = 0;
    HookScope scope([&polls, &s] { return ++polls == s.myPolls / 2; });
    EXPECT_THROW((void)det(M), InterruptReceived);
}

} // namespace
} // namespace Zarta
