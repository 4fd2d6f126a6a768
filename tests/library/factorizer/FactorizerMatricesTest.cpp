// Tests of the factorizer's kernel matrices: residue matrices and their solver, integer matrices
// with the left kernel, and rational matrices.
#include "factorizer/FactorizerErrors.h"
#include "factorizer/FactorizerFFmat.h"
#include "factorizer/FactorizerHolders.h"
#include "factorizer/FactorizerQQmat.h"
#include "factorizer/FactorizerZZmat.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// Exercises the residue, integer and rational matrix kernels on small systems worked out by hand,
// and on random ones whose results are checked by multiplying back or by a separate elimination.
// Raw matrices are held by unique_ptr with a deleter for each kind, and FF and Z fill new ones
// from nested vectors. Residue calls work in the field last passed to FFselect, so each test that
// uses them first creates a field, keeps it in an FFHolder and selects it. The integer tests also
// seed std::rand before their first kernel call, so that runs repeat.
struct FFmatDeleter
{
    void operator()(FFmat* m) const noexcept { FFmatFree(m); }
};
using FFMatrix = std::unique_ptr<FFmat, FFmatDeleter>;
struct ZZmatDeleter
{
    void operator()(ZZmat* m) const noexcept { ZZmatFree(m); }
};
using ZZMatrix = std::unique_ptr<ZZmat, ZZmatDeleter>;
struct QQmatDeleter
{
    void operator()(QQmat* m) const noexcept { QQmatFree(m); }
};
using QQMatrix = std::unique_ptr<QQmat, QQmatDeleter>;

// The width comes from the first row, so rows must not be empty and no later row may be longer.
// Entries are stored as given, without reduction: callers pass values already below the prime.
FFMatrix FF(const std::vector<std::vector<FFelem>>& rows)
{
    FFMatrix m(FFmatNew(static_cast<std::int32_t>(rows.size()),
                        static_cast<std::int32_t>(rows[0].size())));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m->myRows[i][j] = rows[i][j];
    return m;
}

// With cols left at -1 the width is that of the first row, which must then exist. An explicit cols
// avoids reading rows[0], and a row shorter than the width leaves its remaining entries as
// ZZmatNew made them.
ZZMatrix Z(const std::vector<std::vector<long>>& rows, std::int32_t cols = -1)
{
    const std::int32_t c = cols >= 0 ? cols : static_cast<std::int32_t>(rows[0].size());
    ZZMatrix m(ZZmatNew(static_cast<std::int32_t>(rows.size()), c));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            mpz_set_si(m->myRows[i][j], rows[i][j]);
    return m;
}

TEST(FactorizerFFmat, SolverTracksThePivotColumns)
{
    FFHolder field(FFctor(7));
    FFselect(field.get());
    // Zero rows give a null pointer, whereas the kernel test below relies on ZZmatNew accepting
    // zero columns.
    EXPECT_EQ(FFmatNew(0, 3), nullptr);
    // A = [[1, 2], [3, 4]] is invertible modulo 7: X = A^-1 B, and the first prime sets both
    // flags.
    std::vector<int> flags(2, 0);
    FFMatrix X(FFmatNew(2, 1));
    FFMatrix A = FF({{1, 2}, {3, 4}}), B = FF({{5}, {6}});
    // The result is a status and not a rank: the rank 1 system A4 and the 12 by 12 system of the
    // next test return 2 as well. In these cases 2 goes with newly set flags.
    EXPECT_EQ(FFmatSolve(X.get(), flags.data(), A.get(), B.get()), 2);
    EXPECT_EQ(flags, (std::vector<int>{1, 1}));
    // 1*x + 2*y = 5 and 3*x + 4*y = 6 modulo 7: x = 3, y = 1.
    EXPECT_EQ(X->myRows[0][0], 3u);
    EXPECT_EQ(X->myRows[1][0], 1u);
    // Rebuilt operands keep this call independent of what the first solve left in A and B. The
    // flags are already {1, 1} and the pivots are the same, hence 0.
    FFMatrix A2 = FF({{1, 2}, {3, 4}}), B2 = FF({{5}, {6}});
    EXPECT_EQ(FFmatSolve(X.get(), flags.data(), A2.get(), B2.get()), 0);
    // Singular modulo 7: the flagged second column loses its pivot.
    FFMatrix A3 = FF({{1, 2}, {3, 6}}), B3 = FF({{1}, {3}});
    // The second row is 3 times the first, so elimination leaves 0 in column 1 although flags[1]
    // is still 1 from the earlier solves. That lost pivot is reported as 1.
    EXPECT_EQ(FFmatSolve(X.get(), flags.data(), A3.get(), B3.get()), 1);
    // An inconsistent right-hand side column is marked by p in row 0.
    std::vector<int> fresh(2, 0);
    FFMatrix X2(FFmatNew(2, 2));
    FFMatrix A4 = FF({{1, 2}, {2, 4}}), B4 = FF({{1, 1}, {2, 3}});
    EXPECT_EQ(FFmatSolve(X2.get(), fresh.data(), A4.get(), B4.get()), 2);
    EXPECT_EQ(fresh, (std::vector<int>{1, 0}));
    // Subtracting twice the first row from the second leaves 0 = 0 for this column. The unknown
    // without a pivot is taken as 0, so x = 1 and y = 0.
    EXPECT_EQ(X2->myRows[0][0], 1u);
    EXPECT_EQ(X2->myRows[1][0], 0u);
    // The same subtraction gives 3 - 2*1 = 1 against a zero row. Residues lie in 0..6, so 7 cannot
    // be mistaken for a solution.
    EXPECT_EQ(X2->myRows[0][1], 7u);
    // X needs a row for each column of A; here it has 3 against 2.
    FFMatrix wrong(FFmatNew(3, 1));
    Quietly([&] {
        ExpectError([&] { FFmatSolve(wrong.get(), flags.data(), A.get(), B.get()); },
                    ERR::BadMatrixSize, "FFmatSolve");
    });
    EXPECT_EQ(FactorizerLastError(), FactorizerErr::MatrixSize);
}

TEST(FactorizerFFmat, SolverAgreesWithAProductAtTheLargestPrime)
{
    // Many pivots at 46337, where the delayed reduction runs after every one.
    FFHolder field(FFctor(46337));
    FFselect(field.get());
    std::mt19937 gen(11);
    const std::int32_t n = 12;
    std::vector<std::vector<FFelem>> a(n, std::vector<FFelem>(n)), b(n, std::vector<FFelem>(2));
    for (auto& row : a)
        for (FFelem& x : row)
            x = gen() % 46337;
    for (auto& row : b)
        for (FFelem& x : row)
            x = gen() % 46337;
    std::vector<int> flags(n, 0);
    FFMatrix X(FFmatNew(n, 2));
    FFMatrix A = FF(a), B = FF(b);
    ASSERT_EQ(FFmatSolve(X.get(), flags.data(), A.get(), B.get()), 2);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t l = 0; l < 2; ++l) {
            // The check multiplies the vectors a and b, not A and B, so it holds even if the
            // solver eliminates in place. A term is below 46337^2 < 2^31, and reducing at each
            // step keeps the 64-bit sum far from overflow.
            std::uint64_t sum = 0;
            for (std::int32_t j = 0; j < n; ++j)
                sum = (sum + std::uint64_t{a[i][j]} * X->myRows[j][l]) % 46337;
            EXPECT_EQ(sum, b[i][l]);
        }
}

TEST(FactorizerZZmat, LeftKernelKnownAnswers)
{
    std::srand(5);
    // (2) and (3): k = 1, the first row of T is +-(3, -2).
    ZZMatrix M = Z({{2}, {3}});
    ZZmat* rawT = nullptr;
    EXPECT_EQ(ZZmatLeftKernel(&rawT, M.get()), 1);
    ZZMatrix T(rawT);
    const ZZ a(CopyFromMPZ(), T->myRows[0][0]), b(CopyFromMPZ(), T->myRows[0][1]);
    // 3*2 - 2*3 = 0, and the negated row is an equally good basis, so both signs are accepted.
    EXPECT_TRUE((a == 3 && b == -2) || (a == -3 && b == 2)) << a << ", " << b;
    // No columns: the identity, k = rows.
    ZZMatrix empty(ZZmatNew(3, 0));
    // T already owns the first matrix, so rawT can be reused for the next one, which the caller
    // must free in turn.
    EXPECT_EQ(ZZmatLeftKernel(&rawT, empty.get()), 3);
    ZZMatrix identity(rawT);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            EXPECT_EQ(mpz_cmp_si(identity->myRows[i][j], i == j ? 1 : 0), 0);
    // An invertible square matrix has no left kernel.
    ZZMatrix square = Z({{2, 1}, {1, 1}});
    EXPECT_EQ(ZZmatLeftKernel(&rawT, square.get()), 0);
    // Even with k = 0 a transformation matrix is handed out and has to be freed.
    ZZmatFree(rawT);
}

TEST(FactorizerZZmat, LeftKernelIsABasisOnRandomMatrices)
{
    std::srand(9);
    std::mt19937 gen(21);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t r = 2 + static_cast<std::int32_t>(gen() % 5);
        const std::int32_t c = 1 + static_cast<std::int32_t>(gen() % 4);
        std::vector<std::vector<long>> rows(static_cast<std::size_t>(r),
                                            std::vector<long>(static_cast<std::size_t>(c)));
        for (auto& row : rows)
            for (long& x : row)
                x = static_cast<long>(gen() % 41) - 20;
        if (round % 3 == 0 && r > 2)
            rows[2] = rows[0]; // a repeated row makes a kernel vector (1, 0, -1, ...)
        // The kernel works on M, while input keeps the original entries for the product below.
        ZZMatrix input = Z(rows), M = Z(rows);
        ZZmat* rawT = nullptr;
        const std::int32_t k = ZZmatLeftKernel(&rawT, M.get());
        ZZMatrix T(rawT);
        // T is unimodular, so T*input has the rank of input; its last r - k rows are
        // independent and the first k are zero.
        ZZMatrix product(ZZmatNew(r, c));
        ZZmatMul(product.get(), T.get(), input.get());
        for (std::int32_t i = 0; i < k; ++i)
            for (std::int32_t j = 0; j < c; ++j)
                EXPECT_EQ(mpz_sgn(product->myRows[i][j]), 0);
        // The rank is at most c, so a 6 by 4 matrix has at least 2 kernel rows.
        EXPECT_GE(k, r - c);
        // The rank over the rationals, by elimination on doubles of these small entries.
        std::vector<std::vector<double>> a(static_cast<std::size_t>(r),
                                           std::vector<double>(static_cast<std::size_t>(c)));
        for (std::int32_t i = 0; i < r; ++i)
            for (std::int32_t j = 0; j < c; ++j)
                a[i][j] = static_cast<double>(rows[i][j]);
        std::int32_t rank = 0;
        for (std::int32_t j = 0; j < c && rank < r; ++j) {
            // Takes the first usable row as pivot. With at most 4 columns and entries up to 20, a
            // nonzero value here is a ratio of integer minors with a denominator of at most 32000,
            // so 1e-9 separates it from rounding noise.
            std::int32_t piv = rank;
            while (piv < r && std::abs(a[piv][j]) < 1e-9)
                ++piv;
            if (piv == r)
                continue;
            std::swap(a[piv], a[rank]);
            for (std::int32_t i = rank + 1; i < r; ++i) {
                const double f = a[i][j] / a[rank][j];
                for (std::int32_t l = j; l < c; ++l)
                    a[i][l] -= f * a[rank][l];
            }
            ++rank;
        }
        // Zero rows alone would also pass with too small a k; this pins k to the exact dimension
        // of the kernel.
        EXPECT_EQ(k, r - rank);
    }
}

TEST(FactorizerZZmat, ShapesPivotsAndResidues)
{
    std::srand(1);
    ZZMatrix M = Z({{0}, {5}, {3}, {0}});
    const std::vector<int> none(4, 0);
    // Candidates 5 and 3: never the largest while there is a choice.
    EXPECT_EQ(ZZmatChoosePivot(M.get(), 0, none.data()), 2);
    const std::vector<int> usedThree = {0, 0, 1, 0};
    // With row 2 used up, 5 is the one nonzero candidate left and is taken although it is the
    // largest.
    EXPECT_EQ(ZZmatChoosePivot(M.get(), 0, usedThree.data()), 1);
    const std::vector<int> all(4, 1);
    EXPECT_EQ(ZZmatChoosePivot(M.get(), 0, all.data()), -1);
    ZZMatrix A = Z({{1, -2}, {3, 4}}), B = Z({{5}, {-6}});
    ZZMatrix C(ZZmatNew(2, 1));
    ZZmatMul(C.get(), A.get(), B.get());
    EXPECT_EQ(mpz_get_si(C->myRows[0][0]), 17);
    EXPECT_EQ(mpz_get_si(C->myRows[1][0]), -9);
    Quietly([&] {
        ExpectError([&] { ZZmatMul(C.get(), B.get(), A.get()); }, ERR::BadMatrixSize, "ZZmatMul");
        ExpectError([&] { ZZmatSwapRows(A.get(), 0, 2); }, ERR::BadRowIndex, "ZZmatSwapRows");
        ExpectError([&] { ZZmatSwapCols(A.get(), -1, 0); }, ERR::BadColIndex, "ZZmatSwapCols");
    });
    // The refused swaps must have left A alone: it becomes [[-2, 1], [4, 3]], which the remaining
    // checks use.
    ZZmatSwapCols(A.get(), 0, 1);
    EXPECT_EQ(mpz_get_si(A->myRows[1][0]), 4);
    FFHolder field(FFctor(5));
    FFselect(field.get());
    FFMatrix R(FFmatNew(2, 2));
    ZZmatToFF(R.get(), A.get());
    EXPECT_EQ(R->myRows[0][0], 3u); // -2 mod 5
    FFMatrix Bff = FF({{4}, {2}});
    ZZmatMulFF(C.get(), A.get(), Bff.get());
    // -2*4 + 1*2 = -6: the residues act as plain integers and the product is not reduced modulo 5.
    EXPECT_EQ(mpz_get_si(C->myRows[0][0]), -6);
    EXPECT_EQ(mpz_get_si(C->myRows[1][0]), 22);
}

TEST(FactorizerQQmat, ProductsResiduesAndHeight)
{
    // Entry (1, 0) is not set below; the expected values rely on QQmatNew filling the matrix with
    // zeros.
    QQMatrix A(QQmatNew(2, 2));
    mpq_set_si(A->myRows[0][0], 1, 7);
    mpq_set_si(A->myRows[0][1], -3, 2);
    mpq_set_si(A->myRows[1][1], 5, 9);
    EXPECT_EQ(QQmatHeight(A.get()), 7); // 5/9: 3 + 4 bits; 1/7 and -3/2: 4
    QQMatrix empty(QQmatNew(1, 1));
    // A zero entry adds nothing to the height, not even the one bit of its denominator 1.
    EXPECT_EQ(QQmatHeight(empty.get()), 0);
    QQMatrix C(QQmatNew(2, 2));
    QQmatMul(C.get(), A.get(), A.get());
    // [[1/7, -3/2], [0, 5/9]]^2 = [[1/49, -3/14 - 5/6], [0, 25/81]].
    EXPECT_EQ(mpq_cmp_si(C->myRows[0][0], 1, 49), 0);
    EXPECT_EQ(mpq_cmp_si(C->myRows[0][1], -22, 21), 0);
    EXPECT_EQ(mpq_cmp_si(C->myRows[1][1], 25, 81), 0);
    mpq_t x[2], y[2];
    for (int i = 0; i < 2; ++i) {
        mpq_init(x[i]);
        mpq_init(y[i]);
    }
    mpq_set_si(x[0], 7, 1);
    mpq_set_si(x[1], 2, 3);
    QQmatMulVec(y, A.get(), x);
    // (1/7)*7 - (3/2)*(2/3) = 1 - 1 = 0, so the sum has to cancel exactly.
    EXPECT_EQ(mpq_cmp_si(y[0], 0, 1), 0);
    EXPECT_EQ(mpq_cmp_si(y[1], 10, 27), 0);
    for (int i = 0; i < 2; ++i) {
        mpq_clear(x[i]);
        mpq_clear(y[i]);
    }
    FFHolder field(FFctor(7));
    FFselect(field.get());
    FFMatrix R(FFmatNew(2, 2));
    EXPECT_FALSE(QQmatToFF(R.get(), A.get())); // 1/7 has no residue modulo 7
    // Both fields live until the test ends; selecting the second one changes the modulus for R,
    // which was allocated under the first.
    FFHolder other(FFctor(11));
    FFselect(other.get());
    EXPECT_TRUE(QQmatToFF(R.get(), A.get()));
    EXPECT_EQ(R->myRows[0][0], 8u); // 1/7 = 8 modulo 11
    EXPECT_EQ(R->myRows[0][1], 4u); // -3/2 = 4 modulo 11
    Quietly([&] {
        FFMatrix wrong(FFmatNew(1, 2));
        ExpectError([&] { QQmatToFF(wrong.get(), A.get()); }, ERR::BadMatrixSize, "QQmatToFF");
    });
}

} // namespace
} // namespace Zarta
