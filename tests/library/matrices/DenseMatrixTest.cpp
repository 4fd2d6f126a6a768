// Tests of the dense matrix: its factories, entry writing, resizing, and row and column
// operations, with the ownership of its entries.
#include "Zarta/DenseMatrix.h"

#include "Zarta/QQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "MatrixTesting.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Rows = std::vector<std::vector<std::int32_t>>;

// The returned handle owns the new ring. Its counters belong to that one object, so a test with
// its own ring counts from zero.
ring NewCountingRing(std::int64_t modulus)
{
    return ring(new CountingRing(modulus));
}

TEST(DenseMatrix, NewMatrixIsZero)
{
    const ring Z = NewRingZZ();
    const matrix M = NewDenseMat(Z, 2, 3);
    EXPECT_EQ(NumRows(M), 2);
    EXPECT_EQ(NumCols(M), 3);
    EXPECT_EQ(RingOf(M), Z);
    // The factory must keep no reference of its own, or the matrix would outlive its last handle.
    EXPECT_EQ(M->myRefCount(), 1);
    EXPECT_EQ(Entries(M), std::vector<std::int32_t>(6, 0));
    const matrix empty = NewDenseMat(Z, 0, 0);
    EXPECT_EQ(NumRows(empty), 0);
    EXPECT_EQ(NumCols(empty), 0);
    EXPECT_EQ(Text(empty), "matrix(ZZ)(0, 0)\n[\n]\n");
}

TEST(DenseMatrix, NewMatrixSizeErrors)
{
    const ring Z = NewRingZZ();
    struct Case
    {
        std::int32_t rows, cols;
        ERR::ID code;
    };
    // Rows are tested before columns, so -1 x -1 reports the row. The entry count needs more than
    // 32 bits: 65536 * 65536 is 2^32, which would wrap to 0 and look like an empty matrix.
    const Case cases[] = {
        {-1, 0, ERR::BadRowIndex},       {-1, -1, ERR::BadRowIndex},
        {0, -1, ERR::BadColIndex},       {3, -5, ERR::BadColIndex},
        {65536, 65536, ERR::ArgTooBig},  {65536, 32768, ERR::ArgTooBig}, // 2^31 entries
        {2147483647, 2, ERR::ArgTooBig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        ExpectError([&] { NewDenseMat(Z, c.rows, c.cols); }, c.code, "NewDenseMat(R,n,m,M)");
    }
}

TEST(DenseMatrix, FromRowsOfIntegers)
{
    const ring Z = NewRingZZ();
    // The smallest 32-bit integer is written as a difference because 2147483648 on its own does
    // not fit an int.
    const matrix M = NewDenseMat(Z, 2, 3, Rows{{1, -2, 3}, {4, 5, -2147483647 - 1}});
    EXPECT_EQ(Text(M), "matrix(ZZ)(2, 3)\n[\n [1, -2, 3],\n [4, 5, -2147483648]\n]\n");
    // Entries are mapped into the ring: modulo 5, 7 becomes 2 and -1 becomes 4.
    const matrix F = NewDenseMat(NewResidueRing(5), 1, 2, Rows{{7, -1}});
    EXPECT_EQ(Entries(F), (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(Text(NewDenseMat(Z, 2, 0, Rows{{}, {}})), "matrix(ZZ)(2, 0)\n[\n [],\n []\n]\n");

    // All cases share this ring, so a value leaked by one of them would also show in the cases
    // after it.
    const ring C = NewCountingRing(7);
    struct Case
    {
        const char* label;
        std::int32_t n, m;
        Rows rows;
        ERR::ID code;
    };
    // The number of rows has to equal n and the length of each row m. In the last case there is no
    // row whose length could disagree, so m itself must be tested for being negative.
    const Case cases[] = {
        {"too few rows", 3, 2, Rows{{1, 2}, {3, 4}}, ERR::BadRowIndex},
        {"too many rows", 1, 2, Rows{{1, 2}, {3, 4}}, ERR::BadRowIndex},
        {"negative n", -1, 2, Rows{}, ERR::BadRowIndex},
        {"a long row", 2, 2, Rows{{1, 2}, {3, 4, 5}}, ERR::BadColIndex},
        {"a short row", 2, 2, Rows{{1}, {3, 4}}, ERR::BadColIndex},
        {"no rows, negative m", 0, -1, Rows{}, ERR::BadColIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError([&] { NewDenseMat(C, c.n, c.m, c.rows); }, c.code, "NewDenseMat(R,n,m,M)");
        EXPECT_EQ(AsCountingRing(C).myLive, 0); // nothing was made
    }
}

TEST(DenseMatrix, CopySharesNoValue)
{
    const ring Z = NewRingZZ();
    matrix M = NewDenseMat(Z, 2, 2, Rows{{1, 2}, {3, 4}});
    // Building from a matrix makes new entries, whereas copying the handle would share them.
    const matrix copy = NewDenseMat(M);
    EXPECT_NE(copy.myRawPtr(), M.myRawPtr());
    EXPECT_TRUE(copy->myIsEqual(M));
    SetEntry(M, 0, 0, MachineInteger(9));
    EXPECT_EQ(copy(0, 0), 1);

    // Any view can be copied; the copy is writable everywhere.
    const MatrixView V = NewTestView(Z, 2, 3, {1, 2, 3, 4, 5, 6}, /*diagonalOnly=*/true);
    matrix D = NewDenseMat(V);
    EXPECT_EQ(Entries(D), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    // The view allows writing on its diagonal alone. The copy must not inherit that limit, and the
    // write must not reach the view.
    SetEntry(D, 0, 1, MachineInteger(0));
    EXPECT_EQ(V(0, 1), 2);
    EXPECT_EQ(Text(NewDenseMat(NewDenseMat(Z, 0, 3))), "matrix(ZZ)(0, 3)\n[\n]\n");
}

TEST(DenseMatrix, WritingEntries)
{
    const ring F = NewResidueRing(7);
    matrix M = NewDenseMat(F, 2, 2);
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 2; ++j)
            EXPECT_TRUE(M->myIsWritable(i, j));
    SetEntry(M, 0, 0, RingElem(F, 3));
    // Each kind of value is mapped into the ring first, so -1 is stored as 6.
    SetEntry(M, 0, 1, MachineInteger(-1));
    SetEntry(M, 1, 0, ZZ("100000000000000000000")); // 10^20 = 2 modulo 7
    SetEntry(M, 1, 1, QQ(ZZ(1), ZZ(3)));            // 3*5 = 1 modulo 7
    EXPECT_EQ(Entries(M), (std::vector<std::int32_t>{3, 6, 2, 5}));
    // myRefEntry gives access to the stored entry itself, so the assignment changes the matrix.
    M->myRefEntry(0, 0) = RingElem(F, 4);
    EXPECT_EQ(M(0, 0), 4);
    ExpectError([&] { SetEntry(M, 2, 0, MachineInteger(1)); }, ERR::BadRowIndex,
                "SetEntry(M,i,j,n)");
    // An element of another ring is refused and not converted, even where a map between the rings
    // would exist.
    ExpectError([&] { SetEntry(M, 0, 0, RingElem(NewRingZZ(), 1)); }, ERR::MixedRings,
                "SetEntry(M,i,j,r)");
    AssignZero(M);
    EXPECT_EQ(Entries(M), std::vector<std::int32_t>(4, 0));
}

TEST(DenseMatrix, MatrixHandleAssignment)
{
    const ring Z = NewRingZZ();
    matrix A = NewDenseMat(Z, 1, 1, Rows{{1}});
    matrix B = NewDenseMat(Z, 1, 1, Rows{{2}});
    // Assigning a handle shares the matrix: A lets go of its old one, and the count of B's matrix
    // rises to 2.
    A = B;
    EXPECT_EQ(A.myRawPtr(), B.myRawPtr());
    EXPECT_EQ(B->myRefCount(), 2);
    // Self-assignment must leave the count as it was; losing a reference here would free the
    // matrix too early.
    A = Itself(A);
    EXPECT_EQ(B->myRefCount(), 2);
    EXPECT_EQ(A(0, 0), 2);
    // A matrix handle serves where a view handle is expected.
    MatrixView& V = A;
    // V refers to the handle A, whose matrix B shares, so the write is seen through B.
    SetEntry(V, 0, 0, MachineInteger(5));
    EXPECT_EQ(B(0, 0), 5);
}

// A 3 x 3 integer matrix with rows 1 2 3 / 4 5 6 / 7 8 10.
matrix Sample(const ring& R)
{
    return NewDenseMat(R, 3, 3, Rows{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
}

TEST(DenseMatrix, RowAndColumnOperations)
{
    const ring Z = NewRingZZ();
    const RingElem two(Z, 2);
    const RingElem minusOne(Z, -1);
    struct Case
    {
        const char* label;
        std::function<void(matrix&)> op;
        // The nine entries after the operation, row by row.
        std::vector<std::int32_t> expected;
    };
    // In the Add operations the first index is the target and the second the source: AddRowMul(2,
    // 0, -1) turns 7 8 10 into 6 6 7. In the last four cases the multiplier refers to an entry
    // being overwritten, so its old value must be used throughout. RowMul by M(1, 0) = 4 gives 16,
    // 20, 24; reading the entry again after the first product would give 16 * 5 = 80 in second
    // place.
    const Case cases[] = {
        {"RowMul", [&](matrix& M) { M->myRowMul(1, two); }, {1, 2, 3, 8, 10, 12, 7, 8, 10}},
        {"RowMul by one", [&](matrix& M) { M->myRowMul(1, one(Z)); }, {1, 2, 3, 4, 5, 6, 7, 8, 10}},
        {"RowMul by zero",
         [&](matrix& M) { M->myRowMul(0, zero(Z)); },
         {0, 0, 0, 4, 5, 6, 7, 8, 10}},
        {"ColMul", [&](matrix& M) { M->myColMul(2, minusOne); }, {1, 2, -3, 4, 5, -6, 7, 8, -10}},
        {"AddRowMul",
         [&](matrix& M) { M->myAddRowMul(2, 0, minusOne); },
         {1, 2, 3, 4, 5, 6, 6, 6, 7}},
        {"AddRowMul by zero",
         [&](matrix& M) { M->myAddRowMul(2, 0, zero(Z)); },
         {1, 2, 3, 4, 5, 6, 7, 8, 10}},
        {"AddRowMul to itself",
         [&](matrix& M) { M->myAddRowMul(0, 0, two); },
         {3, 6, 9, 4, 5, 6, 7, 8, 10}},
        {"AddColMul",
         [&](matrix& M) { M->myAddColMul(0, 1, two); },
         {5, 2, 3, 14, 5, 6, 23, 8, 10}},
        {"AddColMul to itself",
         [&](matrix& M) { M->myAddColMul(1, 1, minusOne); },
         {1, 0, 3, 4, 0, 6, 7, 0, 10}},
        {"SwapRows", [&](matrix& M) { M->mySwapRows(0, 2); }, {7, 8, 10, 4, 5, 6, 1, 2, 3}},
        {"SwapRows with itself",
         [&](matrix& M) { M->mySwapRows(1, 1); },
         {1, 2, 3, 4, 5, 6, 7, 8, 10}},
        {"SwapCols", [&](matrix& M) { M->mySwapCols(0, 1); }, {2, 1, 3, 5, 4, 6, 8, 7, 10}},
        {"SwapCols with itself",
         [&](matrix& M) { M->mySwapCols(2, 2); },
         {1, 2, 3, 4, 5, 6, 7, 8, 10}},
        // The multiplier is an entry that the operation itself changes.
        {"RowMul by its own entry",
         [&](matrix& M) { M->myRowMul(1, M(1, 0)); },
         {1, 2, 3, 16, 20, 24, 7, 8, 10}},
        {"ColMul by its own entry",
         [&](matrix& M) { M->myColMul(0, M(2, 0)); },
         {7, 2, 3, 28, 5, 6, 49, 8, 10}},
        {"AddRowMul by a target entry",
         [&](matrix& M) { M->myAddRowMul(0, 1, M(0, 0)); },
         {5, 7, 9, 4, 5, 6, 7, 8, 10}},
        {"AddColMul to itself by its own entry",
         [&](matrix& M) { M->myAddColMul(2, 2, M(0, 2)); },
         {1, 2, 12, 4, 5, 24, 7, 8, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh matrix for each case keeps the expected values independent of the order of the
        // cases.
        matrix M = Sample(Z);
        c.op(M);
        EXPECT_EQ(Entries(M), c.expected);
    }
}

TEST(DenseMatrix, RowAndColumnOperationErrors)
{
    const ring Z = NewRingZZ();
    const RingElem c(Z, 2);
    const RingElem other(NewResidueRing(5), 2);
    matrix M = NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}});
    struct Case
    {
        std::function<void()> call;
        ERR::ID code;
        const char* where;
    };
    // Indices are tested before the ring: row -1 with a multiplier from the wrong ring reports
    // BadRowIndex. Source and target index are both tested, and an index equal to the size is
    // already out of range.
    const Case cases[] = {
        {[&] { M->myRowMul(2, c); }, ERR::BadRowIndex, "DenseMatImpl::myRowMul"},
        {[&] { M->myRowMul(-1, other); }, ERR::BadRowIndex, "DenseMatImpl::myRowMul"},
        {[&] { M->myRowMul(0, other); }, ERR::MixedRings, "DenseMatImpl::myRowMul"},
        {[&] { M->myColMul(3, c); }, ERR::BadColIndex, "DenseMatImpl::myColMul"},
        {[&] { M->myColMul(0, other); }, ERR::MixedRings, "DenseMatImpl::myColMul"},
        {[&] { M->myAddRowMul(2, 0, c); }, ERR::BadRowIndex, "DenseMatImpl::myAddRowMul"},
        {[&] { M->myAddRowMul(0, -1, other); }, ERR::BadRowIndex, "DenseMatImpl::myAddRowMul"},
        {[&] { M->myAddRowMul(0, 1, other); }, ERR::MixedRings, "DenseMatImpl::myAddRowMul"},
        {[&] { M->myAddColMul(0, 3, c); }, ERR::BadColIndex, "DenseMatImpl::myAddColMul"},
        {[&] { M->myAddColMul(-1, 0, c); }, ERR::BadColIndex, "DenseMatImpl::myAddColMul"},
        {[&] { M->myAddColMul(0, 1, other); }, ERR::MixedRings, "DenseMatImpl::myAddColMul"},
        {[&] { M->mySwapRows(0, 2); }, ERR::BadRowIndex, "DenseMatImpl::mySwapRows"},
        {[&] { M->mySwapRows(-1, 0); }, ERR::BadRowIndex, "DenseMatImpl::mySwapRows"},
        {[&] { M->mySwapCols(3, 0); }, ERR::BadColIndex, "DenseMatImpl::mySwapCols"},
        {[&] { M->mySwapCols(0, -1); }, ERR::BadColIndex, "DenseMatImpl::mySwapCols"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        ExpectError(k.call, k.code, k.where);
        // All cases work on the same matrix, so a refused call that had changed an entry would be
        // caught here.
        EXPECT_EQ(Entries(M), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    }
    // The index tests are the matrix family's own; the ring test is the dense matrix's.
    const std::pair<std::function<void()>, const char*> sites[] = {
        {[&] { M->myRowMul(5, c); }, "matrix"},
        {[&] { M->myRowMul(0, other); }, "DenseMatrix"},
        {[&] { NewDenseMat(Z, -1, 0); }, "DenseMatrix"},
    };
    for (const auto& [call, file] : sites) {
        SCOPED_TRACE(file);
        // The error is caught by hand because its source file is of interest here.
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& err) {
            // Searches for the name within the path, since the directories before it depend on the
            // build.
            EXPECT_NE(err.myFile().find(std::string(file) + ".cpp"), std::string::npos)
                << err.myFile();
        }
    }
}

TEST(DenseMatrix, RingFailureInAnOperationChangesNothing)
{
    const ring C = NewCountingRing(7);
    matrix M = NewDenseMat(C, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}});
    const RingElem c(C, 3);
    // Counts the six entries and c, before any row operation has made scratch values.
    const std::int32_t live = AsCountingRing(C).myLive;
    AsCountingRing(C).myFailAfter = 5; // inside the row's scratch values or products
    try {
        M->myRowMul(0, c);
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "planned failure");
    }
    // Turns the planned failure off before the ring is used again.
    AsCountingRing(C).myFailAfter = -1;
    EXPECT_EQ(Entries(M), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    // Besides its entries the matrix now keeps the scratch row of its row operations.
    EXPECT_EQ(AsCountingRing(C).myLive, live + 3);
    // The same call now succeeds, with 3 * 3 = 9 stored as 2. The scratch row that survived the
    // failure is used again, so the number of live values stays the same.
    M->myRowMul(0, c);
    EXPECT_EQ(Entries(M), (std::vector<std::int32_t>{3, 6, 2, 4, 5, 6}));
    EXPECT_EQ(AsCountingRing(C).myLive, live + 3);
}

// Row and column operations keep one scratch row, as long as the longest one needed, and make
// no values once it exists; their results are those of plain residue arithmetic.
TEST(DenseMatrix, RowOperationsReuseOneScratchRow)
{
    const ring C = NewCountingRing(11);
    const CountingRing& R = AsCountingRing(C);
    const Rows start{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 0, 1}};
    matrix M = NewDenseMat(C, 3, 4, start);
    // The reference values are 64-bit integers that are reduced modulo 11 at the end of each step,
    // so no product can overflow.
    std::vector<std::vector<std::int64_t>> expected(3, std::vector<std::int64_t>(4));
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 4; ++j)
            expected[i][j] = start[i][j];
    const std::vector<RingElem> multipliers{RingElem(C, 2), RingElem(C, 7), RingElem(C, 10)};
    // The longest operations come first: a row of 4 entries and its product value.
    M->myAddRowMul(0, 1, multipliers[0]);
    M->myAddColMul(0, 1, multipliers[0]);
    for (std::int32_t j = 0; j < 4; ++j)
        expected[0][j] += 2 * expected[1][j];
    // This follows the row update because the matrix did it in that order: the column operation
    // already sees the new first row.
    for (std::int32_t i = 0; i < 3; ++i)
        expected[i][0] += 2 * expected[i][1];
    // Both counters are read once the scratch row exists. From here on they must not move.
    const std::int32_t made = R.myNewCalls;
    const std::int32_t live = R.myLive;
    // The pair a, b repeats after 9 steps and the operation after 4. As 9 and 4 have no common
    // factor, 36 steps meet each combination of a, b and operation exactly once.
    for (std::int32_t step = 0; step < 36; ++step) {
        const std::int32_t a = step % 3;
        const std::int32_t b = (step / 3) % 3;
        const RingElem& c = multipliers[step % 3];
        // The same multiplier as a plain integer, for the reference values.
        const std::int64_t m = step % 3 == 0 ? 2 : (step % 3 == 1 ? 7 : 10);
        switch (step % 4) {
        case 0:
            M->myRowMul(a, c);
            for (std::int64_t& x : expected[a])
                x *= m;
            break;
        case 1:
            // The column b + 1 runs from 1 to 3, so the last column, which has no row of the same
            // index, is reached too.
            M->myColMul(b + 1, c);
            for (std::vector<std::int64_t>& row : expected)
                row[b + 1] *= m;
            break;
        case 2: {
            // For a equal to b the row is added to itself, which multiplies it by 1 + m.
            M->myAddRowMul(a, b, c);
            const std::vector<std::int64_t> source = expected[b];
            for (std::int32_t j = 0; j < 4; ++j)
                expected[a][j] += m * source[j];
            break;
        }
        default: {
            // Target and source are the same column when b equals a + 1; the column is then
            // multiplied by 1 + m.
            M->myAddColMul(b, a + 1, c);
            for (std::vector<std::int64_t>& row : expected)
                row[b] += m * row[a + 1];
            break;
        }
        }
        for (std::vector<std::int64_t>& row : expected)
            for (std::int64_t& x : row)
                x %= 11;
    }
    EXPECT_EQ(R.myNewCalls, made);
    EXPECT_EQ(R.myLive, live);
    std::vector<std::int32_t> flat;
    for (const std::vector<std::int64_t>& row : expected)
        for (std::int64_t x : row)
            flat.push_back(static_cast<std::int32_t>(x));
    EXPECT_EQ(Entries(M), flat);
    // The scratch row goes with the matrix.
    M = NewDenseMat(C, 0, 0);
    EXPECT_EQ(R.myLive, 3);
}

TEST(DenseMatrix, ValuesAreFreedWithTheMatrix)
{
    const ring C = NewCountingRing(11);
    // The counters can be changed through a const reference, which is how the failures are planned
    // below.
    const CountingRing& R = AsCountingRing(C);
    {
        const matrix M = NewDenseMat(C, 3, 4);
        EXPECT_EQ(R.myLive, 12);
        // The clone adds 2 * 5 = 10 values to the 12 of M. The handle takes over the new matrix
        // and frees it at the end of the block.
        const matrix clone(M->myZeroClone(C, 2, 5));
        EXPECT_EQ(R.myLive, 22);
    }
    EXPECT_EQ(R.myLive, 0);

    // A failure part way through construction frees what was made and makes nothing.
    for (std::int32_t failAfter : {0, 1, 5, 11}) {
        SCOPED_TRACE(failAfter);
        R.myFailAfter = failAfter;
        try {
            NewDenseMat(C, 3, 4);
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myMessage(), "planned failure");
        }
        R.myFailAfter = -1;
        // The constructor did not finish, so no destructor of the matrix runs; the values made so
        // far must be freed all the same.
        EXPECT_EQ(R.myLive, 0);
    }
}

TEST(DenseMatrix, ZeroCloneOverAnotherRing)
{
    const ring Z = NewRingZZ();
    const ring F = NewResidueRing(3);
    const matrix M = NewDenseMat(Z, 2, 2, Rows{{1, 2}, {3, 4}});
    // Ring and size come from the arguments; M decides just the kind of matrix.
    const matrix clone(M->myZeroClone(F, 1, 3));
    EXPECT_EQ(RingOf(clone), F);
    EXPECT_EQ(Text(clone), "matrix(Residues(3))(1, 3)\n[\n [0, 0, 0]\n]\n");
    ExpectError([&] { M->myZeroClone(F, -1, 0); }, ERR::BadRowIndex, "DenseMatImpl::myZeroClone");
    ExpectError([&] { M->myZeroClone(F, 0, -1); }, ERR::BadColIndex, "DenseMatImpl::myZeroClone");
}

TEST(DenseMatrix, ResizeKeepsTheCommonBlock)
{
    const ring C = NewCountingRing(101);
    const CountingRing& R = AsCountingRing(C);
    struct Case
    {
        std::int32_t rows, cols;
        std::vector<std::int32_t> expected;
    };
    // An entry keeps its row and column if both still exist, and new places become zero. For 4 x 2
    // the first two entries of the three old rows stay and a zero row follows. A plain cut of the
    // stored sequence would give 1, 2, 3, 4 instead.
    const Case cases[] = {
        {2, 4, {1, 2, 3, 0, 4, 5, 6, 0}},
        {0, 0, {}},
        {3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {4, 2, {1, 2, 4, 5, 7, 8, 0, 0}},
        {1, 1, {1}},
        {3, 0, {}},
        {5, 4, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        matrix M = NewDenseMat(C, 3, 3, Rows{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        M->myResize(c.rows, c.cols);
        EXPECT_EQ(NumRows(M), c.rows);
        EXPECT_EQ(NumCols(M), c.cols);
        EXPECT_EQ(Entries(M), c.expected);
        // The count is exact: dropped entries are freed at once and nothing is kept in reserve.
        EXPECT_EQ(R.myLive, c.rows * c.cols);
        // The new entries are ordinary zeros that can be written.
        if (c.rows > 0 && c.cols > 0) {
            // The last corner is a new entry when the matrix grows and an old one when it shrinks.
            SetEntry(M, c.rows - 1, c.cols - 1, MachineInteger(42));
            EXPECT_EQ(M(c.rows - 1, c.cols - 1), 42);
        }
    }
    EXPECT_EQ(R.myLive, 0);
}

TEST(DenseMatrix, ResizeFailureChangesNothing)
{
    const ring C = NewCountingRing(101);
    const CountingRing& R = AsCountingRing(C);
    matrix M = NewDenseMat(C, 2, 2, Rows{{1, 2}, {3, 4}});
    // Growing from 2 x 2 to 3 x 3 needs at least five new values, so the failure comes when some
    // of them have been made.
    R.myFailAfter = 3;
    try {
        M->myResize(3, 3);
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "planned failure");
    }
    R.myFailAfter = -1;
    EXPECT_EQ(NumRows(M), 2);
    EXPECT_EQ(NumCols(M), 2);
    EXPECT_EQ(Entries(M), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // The new values made before the failure are freed again, and the four old entries are still
    // in place.
    EXPECT_EQ(R.myLive, 4);

    ExpectError([&] { M->myResize(-1, 2); }, ERR::BadRowIndex, "DenseMatImpl::myResize");
    ExpectError([&] { M->myResize(2, -1); }, ERR::BadColIndex, "DenseMatImpl::myResize");
    // The size is refused before anything is changed, as the entries read afterwards show.
    ExpectError([&] { M->myResize(65536, 65536); }, ERR::ArgTooBig, "DenseMatImpl::myResize");
    EXPECT_EQ(Entries(M), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(DenseMatrix, BigIntegerEntriesAreOwned)
{
    // Entries with many limbs: a leak or a double free shows under AddressSanitizer.
    const ring Z = NewRingZZ();
    // This is -(2^128 + 1), too large for a machine word, so the integer needs memory of its own.
    const ZZ big("-340282366920938463463374607431768211457");
    matrix M = NewDenseMat(Z, 2, 2);
    SetEntry(M, 0, 0, big);
    SetEntry(M, 1, 1, big * big);
    // Adds big times row 1 to row 0, which puts big * big * big beside big. The swap then brings
    // it to the front and moves big * big to the start of row 1.
    M->myAddRowMul(0, 1, RingElem(Z, big));
    M->mySwapCols(0, 1);
    EXPECT_EQ(M(0, 0), big * big * big);
    EXPECT_EQ(M(0, 1), big);
    const matrix copy = NewDenseMat(M);
    // Shrinking frees three entries of M. The copy was made before and must still hold its own
    // values.
    M->myResize(1, 1);
    EXPECT_EQ(copy(1, 0), big * big);
    EXPECT_TRUE(IsZero(copy(1, 1)));
}

} // namespace
} // namespace Zarta
