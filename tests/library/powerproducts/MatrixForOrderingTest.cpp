// Tests of the matrices that define orderings: the standard matrices, the term-ordering and
// positive-grading tests, the non-negative form, completion and elimination matrices.
#include "Zarta/MatrixForOrdering.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"

#include "LibraryTesting.h"
#include "PPMonoidTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Rows = std::vector<std::vector<std::int32_t>>;

// The rows of an ordering matrix are weights read from the top: the first row that gives two power
// products different values decides between them. In StdDegRevLexMat(3) the degree comes first,
// then {0, 0, -1} puts the smaller exponent of x_2 ahead.
TEST(MatrixForOrdering, StandardMatrices)
{
    const GlobalManager manager;
    EXPECT_EQ(IntRows(StdDegRevLexMat(3)), (Rows{{1, 1, 1}, {0, 0, -1}, {0, -1, 0}}));
    EXPECT_EQ(IntRows(StdDegLexMat(3)), (Rows{{1, 1, 1}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(IntRows(RevLexMat(3)), (Rows{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}));
    EXPECT_EQ(IntRows(XelMat(3)), (Rows{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
    // Size 0 must still give a matrix over RingZ, because the functions tested below reject other
    // rings, and a negative size throws.
    for (const auto make : {StdDegRevLexMat, StdDegLexMat, RevLexMat, XelMat}) {
        const matrix empty = make(0);
        EXPECT_EQ(NumRows(empty), 0);
        EXPECT_EQ(RingOf(empty), RingZ());
        EXPECT_THROW(make(-1), ErrorInfo);
    }
}

TEST(MatrixForOrdering, IsTermOrdering)
{
    const GlobalManager manager;
    EXPECT_FALSE(IsTermOrdering(RevLexMat(3)));
    EXPECT_TRUE(IsTermOrdering(XelMat(3)));
    EXPECT_TRUE(IsTermOrdering(StdDegRevLexMat(3)));
    EXPECT_TRUE(IsTermOrdering(StdDegLexMat(3)));
    // The first nonzero entry of each column must be positive. Here column 1 is all zero, so x_1
    // would compare equal to 1.
    EXPECT_FALSE(IsTermOrdering(IntMat({{1, 0, 1}, {0, 0, 1}})));
    // Full rank is not required: one row with positive entries is enough.
    EXPECT_TRUE(IsTermOrdering(IntMat({{1, 2, 3}})));
    EXPECT_TRUE(IsTermOrdering(NewDenseMat(RingZ(), 2, 0)));
    // Column 0 reads 0, then -1, so x_0 would be smaller than 1, whatever the 5 beside it.
    EXPECT_FALSE(IsTermOrdering(IntMat({{0, 1}, {-1, 5}})));

    const matrix overQQ = NewDenseMat(RingQ(), 2, 2);
    ExpectError([&] { IsTermOrdering(overQQ); }, ERR::nonstandard, "IsTermOrdering");
    try {
        IsTermOrdering(overQQ);
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "matrix must be over RingZ()");
    }
    try {
        NewPositiveMatrix(overQQ);
        // Without this a call that throws nothing would skip the handler and pass.
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "matrix must be ove RingZ()");
        EXPECT_EQ(err.myWhere(), "NewPositiveMatrix");
    }
}

TEST(MatrixForOrdering, IsPositiveGrading)
{
    const GlobalManager manager;
    EXPECT_TRUE(IsPositiveGrading(StdDegRevLexMat(3)));
    // Only the first GrDim rows count. Row 0 of XelMat(3) is {0, 0, 1}, which leaves x_0 and x_1
    // with weight zero; all three rows together reach every column.
    EXPECT_FALSE(IsPositiveGrading(XelMat(3), 1));
    EXPECT_TRUE(IsPositiveGrading(XelMat(3), 3));
    EXPECT_FALSE(IsPositiveGrading(StdDegRevLexMat(3), 0));
    EXPECT_FALSE(IsPositiveGrading(RevLexMat(3), 3));
    // Row 0 alone would leave column 1 without a positive entry, so -1 cannot mean fewer rows than
    // both.
    EXPECT_TRUE(IsPositiveGrading(IntMat({{1, 0}, {0, 1}}), -1));
    // Every column of a term ordering has a positive entry, so a GrDim beyond the last row
    // never needs a row that does not exist.
    EXPECT_TRUE(IsPositiveGrading(IntMat({{1, 1}}), 5));
    EXPECT_TRUE(IsPositiveGrading(IntMat({{1, 0}, {0, 1}}), 3));
}

TEST(MatrixForOrdering, PositiveMatrixKeepsTheOrdering)
{
    const GlobalManager manager;
    // Adding a multiple of an earlier row to a later one keeps the ordering, since the later row
    // matters only when the earlier ones tie and the added part is then zero.
    struct Case
    {
        Rows in, out;
    };
    // In the third case -5 needs three times the row {2, 1}: -5 + 6 = 1 and 1 + 3 = 4. A zero row
    // stays as it is.
    const Case cases[] = {
        {{{1, 1, 1}, {0, 0, -1}, {0, -1, 0}}, {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}}},
        {{{1, 0}, {-5, 1}}, {{1, 0}, {0, 1}}},
        {{{2, 1}, {-5, 1}}, {{2, 1}, {1, 4}}},
        // A large negative entry is mended by one multiple of the earlier row, not by many
        // single additions.
        {{{1, 0}, {-1000000000, 1}}, {{1, 0}, {0, 1}}},
        {{{3, 4}, {0, 0}}, {{3, 4}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(IntRows(NewPositiveMatrix(IntMat(c.in))), c.out);
    }
    ExpectError([] { NewPositiveMatrix(RevLexMat(2)); }, ERR::NotTermOrdering, "PositiveMatrix");
}

TEST(MatrixForOrdering, MinimizeAndComplete)
{
    const GlobalManager manager;
    // A row that depends on the rows before it is dropped and the rest keep their order: {2, 2} is
    // twice {1, 1}.
    EXPECT_EQ(IntRows(NewMatMinimize(IntMat({{1, 1}, {2, 2}, {0, 1}}))), (Rows{{1, 1}, {0, 1}}));
    EXPECT_EQ(IntRows(NewMatMinimize(IntMat({{0, 1}, {1, 0}, {1, 1}}))), (Rows{{0, 1}, {1, 0}}));
    // Too few rows for the columns is a size error, while enough rows with rank 1, as in the next
    // case, is a rank error.
    ExpectError([] { NewMatMinimize(IntMat({{1, 1}})); }, ERR::BadMatrixSize, "MatrixMinimize");
    ExpectError(
        [] {
            NewMatMinimize(IntMat({{1, 1}, {2, 2}}));
        },
        ERR::NotFullRank, "MatrixMinimize");
    EXPECT_EQ(IntRows(NewMatCompleteOrd(IntMat({{1, 1, 1}}))),
              (Rows{{1, 1, 1}, {0, 0, -1}, {0, -1, 0}}));
    // The candidate rows are appended and the result minimized: {1, 2} and {0, 1} already span {1,
    // 0}, so it goes.
    EXPECT_EQ(IntRows(NewMatCompleteOrd(IntMat({{1, 2}}), IntMat({{0, 1}, {1, 0}}))),
              (Rows{{1, 2}, {0, 1}}));
    const matrix overQQ = NewDenseMat(RingQ(), 1, 2);
    ExpectError([&] { NewMatCompleteOrd(overQQ); }, ERR::nonstandard, "NewMatCompleteOrd");
    // This 1 x 2 shape would also be a size error over RingZ, so the ring must be checked first.
    ExpectError([&] { NewMatMinimize(overQQ); }, ERR::nonstandard, "NewMatMinimize");
    // ConcatVer's own check.
    ExpectError(
        [] {
            NewMatCompleteOrd(IntMat({{1, 2}}), IntMat({{1, 2, 3}}));
        },
        ERR::BadMatrixSize, "ConcatVer(A,B)");
}

TEST(MatrixForOrdering, EliminationMatrices)
{
    const GlobalManager manager;
    // With no grading rows, the column count still tells how many indeterminates there are.
    const matrix noGrading = NewDenseMat(RingZ(), 0, 2);
    EXPECT_EQ(IntRows(NewMatElim(noGrading, {0}, false)), (Rows{{1, 0}, {1, 1}}));
    EXPECT_EQ(IntRows(NewMat0Elim(noGrading, {0})), (Rows{{1, 0}, {1, 1}}));
    const matrix grading = IntMat({{1, 1, 1}});
    // Eliminating x_2 of three: the elimination row first (affine) or the grading first.
    EXPECT_EQ(IntRows(NewMatElim(grading, {2}, false)), (Rows{{0, 0, 1}, {1, 1, 1}, {0, -1, 0}}));
    EXPECT_EQ(IntRows(NewMatAElim(grading, {2})), (Rows{{0, 0, 1}, {1, 1, 1}, {0, -1, 0}}));
    EXPECT_EQ(IntRows(NewMatElim(grading, {2}, true)), (Rows{{1, 1, 1}, {0, 0, 1}, {0, -1, 0}}));
    // A repeated index changes nothing: the weight of x_2 stays 1, not 2.
    EXPECT_EQ(IntRows(NewMatHElim(grading, {2, 2})), (Rows{{1, 1, 1}, {0, 0, 1}, {0, -1, 0}}));
    // Given only a count, the second row weighs just x_1, the one kept, and the last row separates
    // x_0 from x_2.
    EXPECT_EQ(IntRows(NewMatElim(3, {0, 2})), (Rows{{1, 0, 1}, {0, 1, 0}, {0, 0, -1}}));
    for (const std::int32_t bad : {3, -1}) {
        ExpectError([&] { NewMatElim(3, {bad}); }, ERR::BadIndetIndex,
                    "NewMatElim(n, IndetsToElim)");
        ExpectError([&] { NewMatAElim(grading, {bad}); }, ERR::BadIndetIndex,
                    "NewMatElim(n, IndetsToElim)");
    }
    const matrix overQQ = NewDenseMat(RingQ(), 1, 2);
    // The flag also selects the name that the error reports, NewMatHElim or NewMatAElim.
    ExpectError([&] { NewMatElim(overQQ, {0}, true); }, ERR::nonstandard, "NewMatHElim");
    ExpectError([&] { NewMatElim(overQQ, {0}, false); }, ERR::nonstandard, "NewMatAElim");
    ExpectError([&] { NewMat0Elim(overQQ, {0}); }, ERR::nonstandard, "NewMat0Elim");
}

} // namespace
} // namespace Zarta
