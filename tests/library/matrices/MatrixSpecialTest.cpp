// Tests of the tensor product of matrices and of the image of a matrix under a ring
// homomorphism.
#include "Zarta/MatrixSpecial.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/MatrixArith.h"
#include "Zarta/MatrixViews.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "MatrixTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Ints = std::vector<std::int32_t>;
using Rows = std::vector<std::vector<std::int32_t>>;

// Largest row or column count of type std::int32_t. The cases below use it for both dimensions of
// a zero matrix, which works because ZeroMat is a view without stored entries; a dense matrix of
// that size could not be allocated.
constexpr std::int32_t ourLargest = std::numeric_limits<std::int32_t>::max();

TEST(MatrixSpecial, TensorProductKnownAnswers)
{
    const GlobalManager manager;
    const ring& Z = RingZ();
    const matrix row = NewDenseMat(Z, 1, 2, Rows{{1, 2}});
    const matrix A = NewDenseMat(Z, 2, 2, Rows{{1, -1}, {0, 3}});
    // Both operands are held as view handles, which share ownership, so the temporary matrices
    // written in the table live as long as the table does.
    struct Case
    {
        const char* label;
        ConstMatrixView left;
        ConstMatrixView right;
        std::int32_t rows;
        std::int32_t cols;
        Ints entries;
    };
    // In "A (x) row", the first row of A, (1, -1), gives 1*(1, 2) and -1*(1, 2), that is 1, 2, -1,
    // -2. The first two cases have the same factors in opposite order and differ. A dimension of
    // zero does not erase the other one: 2x3 (x) 0x4 has 2*0 = 0 rows but still 3*4 = 12 columns.
    const Case cases[] = {
        {"identity (x) row", IdentityMat(Z, 2), row, 2, 4, {1, 2, 0, 0, 0, 0, 1, 2}},
        {"row (x) identity", row, IdentityMat(Z, 2), 2, 4, {1, 0, 2, 0, 0, 1, 0, 2}},
        {"A (x) row", A, row, 2, 4, {1, 2, -1, -2, 0, 0, 3, 6}},
        {"2x3 (x) 0x4", ZeroMat(Z, 2, 3), ZeroMat(Z, 0, 4), 0, 12, {}},
        {"2x3 (x) 4x0", ZeroMat(Z, 2, 3), ZeroMat(Z, 4, 0), 8, 0, {}},
        {"0x0 (x) A", ZeroMat(Z, 0, 0), A, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const matrix T = TensorMat(c.left, c.right);
        EXPECT_EQ(NumRows(T), c.rows);
        EXPECT_EQ(NumCols(T), c.cols);
        EXPECT_EQ(Entries(T), c.entries);
    }
    // Block (i, j) is A(i, j) times B, and the determinant of a tensor product of square
    // matrices is det(A)^rows(B) * det(B)^rows(A).
    const matrix B = NewDenseMat(Z, 3, 3, Rows{{2, 0, 1}, {1, 1, 0}, {0, 4, 1}});
    const matrix T = TensorMat(A, B);
    // B has three rows and columns, so block (i, j) starts at row 3*i and column 3*j. For i = 1, j
    // = 0 it covers rows 3 to 5 and columns 0 to 2, where A(1, 0) = 0 makes the block zero.
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 2; ++j)
            EXPECT_TRUE(submat(T, {3 * i, 3 * i + 1, 3 * i + 2}, {3 * j, 3 * j + 1, 3 * j + 2})
                            ->myIsEqual(A(i, j) * B));
    // Here det(A) = 1*3 - (-1)*0 = 3 and det(B) = 2*1 + 1*4 = 6, so both sides are 27 * 36 = 972.
    EXPECT_EQ(det(T), power(det(A), 3) * power(det(B), 2));
}

TEST(MatrixSpecial, TensorProductErrors)
{
    const GlobalManager manager;
    const ring& Z = RingZ();
    const ring F = NewRingFp(ZZ(7));
    struct Case
    {
        const char* label;
        std::function<void()> call;
        ERR::ID code;
    };
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits and look like a valid empty size.
    // The last two cases break several rules at once, so the code they expect fixes the order of
    // the tests: rings, then columns, then rows.
    const Case cases[] = {
        {"rings differ", [&] { TensorMat(NewDenseMat(Z, 1, 1), NewDenseMat(F, 1, 1)); },
         ERR::MixedRings},
        // The sizes are tested without reading any entry and without overflow.
        {"too many columns", [&] { TensorMat(ZeroMat(Z, 1, 65536), ZeroMat(Z, 1, 65536)); },
         ERR::BadColIndex},
        {"too many rows", [&] { TensorMat(ZeroMat(Z, 65536, 1), ZeroMat(Z, 65536, 1)); },
         ERR::BadRowIndex},
        {"columns tested first",
         [&] { TensorMat(ZeroMat(Z, ourLargest, ourLargest), ZeroMat(Z, 2, 2)); },
         ERR::BadColIndex},
        {"rings tested first",
         [&] { TensorMat(ZeroMat(Z, ourLargest, ourLargest), ZeroMat(F, 2, 2)); }, ERR::MixedRings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, c.code, "TensorMat(A,B)");
    }
    // The first call of the table again, this time for the file name stored in the error. The name
    // is matched as a substring, so a directory in front of it does not matter, and the name of
    // this test file cannot match.
    try {
        TensorMat(NewDenseMat(Z, 1, 1), NewDenseMat(F, 1, 1));
    } catch (const ErrorInfo& err) {
        EXPECT_NE(err.myFile().find("MatrixSpecial.cpp"), std::string::npos) << err.myFile();
    }
}

TEST(MatrixSpecial, ApplyMapsEveryEntry)
{
    const GlobalManager manager;
    const ring& Z = RingZ();
    const ring& Q = RingQ();
    const ring F = NewRingFp(ZZ(7));
    const matrix M = NewDenseMat(Z, 2, 3, Rows{{1, -2, 9}, {0, 14, -8}});

    const matrix toQ = apply(ZZEmbeddingHom(Q), M);
    EXPECT_TRUE(RingOf(toQ) == Q);
    EXPECT_EQ(Entries(toQ), (Ints{1, -2, 9, 0, 14, -8}));

    // Modulo 7, 9 becomes 2, 14 becomes 0 and -8 becomes -1. The expected integers are the
    // representatives nearest zero, so -2 stays -2 and is not 5.
    const matrix toF = apply(ZZEmbeddingHom(F), M);
    EXPECT_TRUE(RingOf(toF) == F);
    EXPECT_EQ(Entries(toF), (Ints{1, -2, 2, 0, 0, -1}));

    // Views are mapped like any matrix; M is unchanged.
    EXPECT_EQ(Entries(apply(ZZEmbeddingHom(F), transpose(M))), (Ints{1, 0, -2, 0, 2, -1}));
    EXPECT_EQ(Entries(M), (Ints{1, -2, 9, 0, 14, -8}));

    // An entry outside the domain is refused by the application; a matrix without entries is
    // only given the codomain.
    ExpectError([&] { apply(ZZEmbeddingHom(F), toQ); }, ERR::BadRingHomArg,
                "Applying RingHom to RingElem");
    // This matrix is over Q although the homomorphism starts at Z. With 0*3 = 0 entries nothing is
    // applied, so no error arises and the shape is kept.
    const matrix empty = apply(ZZEmbeddingHom(F), NewDenseMat(Q, 0, 3));
    EXPECT_TRUE(RingOf(empty) == F);
    EXPECT_EQ(NumRows(empty), 0);
    EXPECT_EQ(NumCols(empty), 3);
}

} // namespace
} // namespace Zarta
