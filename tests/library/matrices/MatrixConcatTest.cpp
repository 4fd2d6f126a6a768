// Tests of the concatenation and block-matrix views: entries and sizes, writing through to the
// operands, views of views, the builders' errors, lifetimes and the printed form.
#include "Zarta/MatrixConcat.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/MatrixViews.h"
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
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Ints = std::vector<std::int32_t>;
using Rows = std::vector<std::vector<std::int32_t>>;

// Largest value of the size type, 2147483647. A dimension of L is still representable and L + 1 is
// not, so the tests use it to stand exactly on the limit or one past it.
constexpr std::int32_t L = std::numeric_limits<std::int32_t>::max();

// Writable operands give writable views; one read-only operand makes the view read-only.
static_assert(std::is_same_v<decltype(ConcatVer(std::declval<matrix>(), std::declval<matrix>())),
                             MatrixView>);
// The pairs below put the read-only operand second here and first in the ConcatHor check, so the
// result type is seen not to depend on its position. declval is never evaluated, so these checks
// cost nothing at run time and fail the build when an overload changes.
static_assert(
    std::is_same_v<decltype(ConcatVer(std::declval<MatrixView>(), std::declval<ConstMatrixView>())),
                   ConstMatrixView>);
static_assert(
    std::is_same_v<decltype(ConcatHor(std::declval<MatrixView>(), std::declval<MatrixView>())),
                   MatrixView>);
static_assert(
    std::is_same_v<decltype(ConcatHor(std::declval<ConstMatrixView>(), std::declval<MatrixView>())),
                   ConstMatrixView>);
static_assert(std::is_same_v<decltype(BlockMat(std::declval<matrix>(), std::declval<MatrixView>(),
                                               std::declval<matrix>(), std::declval<matrix>())),
                             MatrixView>);
static_assert(
    std::is_same_v<decltype(BlockMat(std::declval<matrix>(), std::declval<MatrixView>(),
                                     std::declval<ConstMatrixView>(), std::declval<matrix>())),
                   ConstMatrixView>);
static_assert(
    std::is_same_v<decltype(ConcatDiag(std::declval<MatrixView>(), std::declval<MatrixView>())),
                   MatrixView>);
static_assert(std::is_same_v<decltype(ConcatAntiDiag(std::declval<ConstMatrixView>(),
                                                     std::declval<ConstMatrixView>())),
                             ConstMatrixView>);

// The writability of every position of M, row by row.
std::vector<bool> Writability(MatrixView& M)
{
    // The flag of position (i, j) lands at index i * NumCols(M) + j, which lets the expected lists
    // below be laid out like the entries of the view.
    std::vector<bool> flags;
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        for (std::int32_t j = 0; j < NumCols(M); ++j)
            flags.push_back(M->myIsWritable(i, j));
    return flags;
}

TEST(MatrixConcat, EntriesAndSizes)
{
    const ring Z = NewRingZZ();
    const matrix A = NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}});
    const matrix B = NewDenseMat(Z, 1, 3, Rows{{7, 8, 9}});
    const matrix col = NewDenseMat(Z, 2, 1, Rows{{7}, {8}});
    const matrix one = NewDenseMat(Z, 1, 1, Rows{{9}});
    const matrix A2 = NewDenseMat(Z, 2, 2, Rows{{1, 2}, {3, 4}});
    const matrix C12 = NewDenseMat(Z, 1, 2, Rows{{5, 6}});
    // An empty operand still has its other dimension, and the builders check it: above a matrix of
    // three columns only 0 x 3 fits, and beside one of two rows only 2 x 0. For a block matrix
    // made of D alone, with D 2 x 2, the neighbours have to be 0 x 0, 0 x 2 and 2 x 0.
    const matrix empty03 = NewDenseMat(Z, 0, 3);
    const matrix empty20 = NewDenseMat(Z, 2, 0);
    const matrix empty00 = NewDenseMat(Z, 0, 0);
    const matrix empty02 = NewDenseMat(Z, 0, 2);
    // Every view is stored as a ConstMatrixView, so one loop can check the results of all the
    // builders whatever type they returned.
    struct Case
    {
        const char* label;
        ConstMatrixView M;
        std::int32_t rows, cols;
        Ints entries;
    };
    // The entries are listed row by row. In the first antidiag case A (2 x 3) sits top right and
    // the 1 x 1 block bottom left, so the width is 1 + 3 = 4: rows 0 and 1 start with one zero,
    // and row 2 is the 9 followed by three zeros.
    const Case cases[] = {
        {"ver", ConcatVer(A, B), 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"ver, empty top", ConcatVer(empty03, B), 1, 3, {7, 8, 9}},
        {"ver, empty bottom", ConcatVer(A, empty03), 2, 3, {1, 2, 3, 4, 5, 6}},
        {"hor", ConcatHor(A, col), 2, 4, {1, 2, 3, 7, 4, 5, 6, 8}},
        {"hor, empty left", ConcatHor(empty20, col), 2, 1, {7, 8}},
        {"block", BlockMat(A2, col, C12, one), 3, 3, {1, 2, 7, 3, 4, 8, 5, 6, 9}},
        {"block, only D", BlockMat(empty00, empty02, empty20, A2), 2, 2, {1, 2, 3, 4}},
        {"diag", ConcatDiag(A, one), 3, 4, {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 9}},
        {"diag, empty A", ConcatDiag(empty00, A2), 2, 2, {1, 2, 3, 4}},
        {"antidiag", ConcatAntiDiag(A, one), 3, 4, {0, 1, 2, 3, 0, 4, 5, 6, 9, 0, 0, 0}},
        {"antidiag, 2x2 and 1x2",
         ConcatAntiDiag(A2, C12),
         3,
         4,
         {0, 0, 1, 2, 0, 0, 3, 4, 5, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RingOf(c.M), Z);
        EXPECT_EQ(NumRows(c.M), c.rows);
        EXPECT_EQ(NumCols(c.M), c.cols);
        EXPECT_EQ(Entries(c.M), c.entries);
        // The handle in the table is the only one left once the builder has returned; a larger
        // count would mean that the builder left a stray reference behind.
        EXPECT_EQ(c.M->myRefCount(), 1);
        // The first index past the end is used, which catches a bound that is off by one. In the
        // column check below, a view without rows would fail on its row index 0 already, hence the
        // choice of the expected code.
        ExpectError([&] { c.M(c.rows, 0); }, ERR::BadRowIndex, "M(i,j)");
        ExpectError([&] { c.M(0, c.cols); }, c.rows == 0 ? ERR::BadRowIndex : ERR::BadColIndex,
                    "M(i,j)");
    }
}

TEST(MatrixConcat, ReadOnlyOperandsGiveTheSameEntries)
{
    const ring Z = NewRingZZ();
    const ConstMatrixView I = IdentityMat(Z, 2);
    const ConstMatrixView F = FilledMat(Z, 2, 1, MachineInteger(5));
    EXPECT_EQ(Entries(ConcatVer(I, transpose(F))), (Ints{1, 0, 0, 1, 5, 5}));
    EXPECT_EQ(Entries(ConcatHor(I, F)), (Ints{1, 0, 5, 0, 1, 5}));
    EXPECT_EQ(Entries(BlockMat(I, F, transpose(F), FilledMat(Z, 1, 1, MachineInteger(3)))),
              (Ints{1, 0, 5, 0, 1, 5, 5, 5, 3}));
    EXPECT_EQ(Entries(ConcatDiag(F, I)), (Ints{5, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(Entries(ConcatAntiDiag(F, I)), (Ints{0, 0, 5, 0, 0, 5, 1, 0, 0, 0, 1, 0}));
}

// Each operand entry shows through at exactly one position, and writability there is the
// operand's at the mapped position; here the blocks' widths differ (cA = 1, cB = 3).
TEST(MatrixConcat, BlockMatMapsEveryPositionToItsBlock)
{
    // The view is 3 x 4, with the split after row 0 and after column 0. Position (2, 3) therefore
    // belongs to D at (2 - 1, 3 - 1) = (1, 2), whose entry is 12. Unequal block widths make a
    // wrong column offset show up as a wrong entry.
    const ring Z = NewRingZZ();
    const MatrixView A = NewTestView(Z, 1, 1, {1});
    const MatrixView B = NewTestView(Z, 1, 3, {2, 3, 4});
    const MatrixView C = NewTestView(Z, 2, 1, {5, 6});
    // D is writable on its diagonal only: (0, 0) and (1, 1).
    MatrixView D = NewTestView(Z, 2, 3, {7, 8, 9, 10, 11, 12}, true);
    MatrixView M = BlockMat(A, B, C, D);
    EXPECT_EQ(NumRows(M), 3);
    EXPECT_EQ(NumCols(M), 4);
    EXPECT_EQ(Entries(M), (Ints{1, 2, 3, 4, 5, 7, 8, 9, 6, 10, 11, 12}));
    EXPECT_EQ(M(2, 3), D(1, 2));
    EXPECT_EQ(M->myIsWritable(2, 3), D->myIsWritable(1, 2));
    // The first row is B and A, all writable, and column 0 below it is C. D's writable positions
    // (0, 0) and (1, 1) appear shifted by one row and one column, at (1, 1) and (2, 2).
    EXPECT_EQ(Writability(M), (std::vector<bool>{true, true, true, true, true, true, false, false,
                                                 true, false, true, false}));
    ExpectError([&] { SetEntry(M, 2, 3, MachineInteger(0)); }, ERR::BadMatrixSetEntry,
                "SetEntry(M,i,j,r)");
    // Position (2, 2) is D's (1, 1), which is on its diagonal, so this write is accepted while the
    // one at (2, 3) is refused.
    SetEntry(M, 2, 2, MachineInteger(-11));
    EXPECT_EQ(D(1, 1), -11);
    // Each kind of value, as well as the direct reference, is sent to a different place: (0, 3) is
    // B's (0, 2), (1, 0) and (2, 0) are C's two entries, and (0, 0) is A. The operands are
    // declared const, which fixes the handles and not the entries they lead to.
    SetEntry(M, 0, 3, QQ(-4));
    SetEntry(M, 1, 0, ZZ(-5));
    SetEntry(M, 2, 0, RingElem(Z, -6));
    M->myRefEntry(0, 0) = -1;
    EXPECT_EQ(Entries(A), (Ints{-1}));
    EXPECT_EQ(Entries(B), (Ints{2, 3, -4}));
    EXPECT_EQ(Entries(C), (Ints{-5, -6}));
}

TEST(MatrixConcat, ZeroRowsAndColumnsAgreeWithADenseCopy)
{
    const ring Z = NewRingZZ();
    // Rows and columns that are zero in one block and not in its neighbour, or in both.
    const matrix A = NewDenseMat(Z, 2, 2, Rows{{0, 0}, {1, 0}});
    const matrix B = NewDenseMat(Z, 2, 1, Rows{{0}, {0}});
    const matrix C = NewDenseMat(Z, 1, 2, Rows{{0, 0}});
    const matrix D = NewDenseMat(Z, 1, 1, Rows{{2}});
    const matrix top = NewDenseMat(Z, 2, 3, Rows{{0, 0, 0}, {0, 3, 0}});
    const matrix bottom = NewDenseMat(Z, 1, 3, Rows{{5, 4, 0}});
    // A row or column of a view is zero only if its part in both neighbouring blocks is. In
    // BlockMat(A, B, C, D) row 0 is zero in A and in B, while row 2 is zero in C but not in D. The
    // last view, made of B and C, is zero throughout.
    const ConstMatrixView views[] = {
        ConcatVer(top, bottom),
        ConcatVer(bottom, top),
        ConcatHor(A, B),
        BlockMat(A, B, C, D),
        BlockMat(D, C, B, transpose(A)),
        ConcatDiag(A, D),
        ConcatAntiDiag(top, bottom),
        ConcatDiag(B, C),
    };
    std::int32_t index = 0;
    for (const ConstMatrixView& V : views) {
        SCOPED_TRACE(index++);
        // The dense copy no longer knows about blocks, so its answers serve as the reference for
        // those the view has to combine from its operands.
        const matrix copy = NewDenseMat(V);
        for (std::int32_t i = 0; i < NumRows(V); ++i)
            EXPECT_EQ(IsZeroRow(V, i), IsZeroRow(copy, i)) << "row " << i;
        for (std::int32_t j = 0; j < NumCols(V); ++j)
            EXPECT_EQ(IsZeroCol(V, j), IsZeroCol(copy, j)) << "column " << j;
    }
    // Row 2 of A above B is zero exactly when B's row 0 is.
    EXPECT_FALSE(IsZeroRow(ConcatVer(top, bottom), 2));
    EXPECT_TRUE(IsZeroRow(ConcatVer(top, NewDenseMat(Z, 1, 3)), 2));
    // The views have three rows and three columns, so index 3 is the first invalid one. The range
    // has to be checked on the whole view, before the index is shifted into a block.
    ExpectError([&] { IsZeroRow(ConcatVer(top, bottom), 3); }, ERR::BadRowIndex, "IsZeroRow(M)");
    ExpectError([&] { IsZeroCol(BlockMat(A, B, C, D), 3); }, ERR::BadColIndex, "IsZeroCol(M)");
}

TEST(MatrixConcat, TheOtherOperationsWorkThroughTheEntries)
{
    const ring Z = NewRingZZ();
    const ConstMatrixView I2 = IdentityMat(Z, 2);
    const ConstMatrixView I1 = IdentityMat(Z, 1);
    // Two identities along the diagonal form the 3 x 3 identity. Along the antidiagonal the ones
    // leave the main diagonal, and two 1 x 1 identities give the rows (0, 1) and (1, 0), which are
    // symmetric.
    EXPECT_TRUE(ConcatDiag(I2, I1)->myIsEqual(IdentityMat(Z, 3)));
    EXPECT_TRUE(IsDiagonal(ConcatDiag(I2, I1)));
    EXPECT_FALSE(IsDiagonal(ConcatAntiDiag(I2, I1)));
    EXPECT_TRUE(IsSymmetric(ConcatAntiDiag(I1, I1)));
    const matrix A = NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}});
    const matrix B = NewDenseMat(Z, 2, 1, Rows{{7}, {8}});
    const ConstMatrixView H = ConcatHor(A, B);
    const matrix copy = NewDenseMat(H);
    EXPECT_TRUE(H->myIsEqual(copy));
    // The vector needs one element for each of the four columns of H and the results one for each
    // of its two rows. Row 0 gives 1*1 + 2*(-1) + 3*2 + 7*3 = 26, which needs both operands, since
    // the last term comes from B.
    const std::vector<RingElem> w{RingElem(Z, 1), RingElem(Z, -1), RingElem(Z, 2), RingElem(Z, 3)};
    std::vector<RingElem> viaView(2, zero(Z));
    std::vector<RingElem> viaCopy(2, zero(Z));
    H->myMulByCol(viaView, w);
    copy->myMulByCol(viaCopy, w);
    EXPECT_EQ(viaView, viaCopy);
    EXPECT_EQ(viaView[0], 26);
}

TEST(MatrixConcat, WritesReachTheOperands)
{
    const ring Z = NewRingZZ();
    matrix A = NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}});
    matrix B = NewDenseMat(Z, 1, 3, Rows{{7, 8, 9}});
    MatrixView V = ConcatVer(A, B);
    // Rows 0 and 1 of V are A's and row 2 is B's row 0. The writes cover both operands, the public
    // SetEntry with each kind of value, and the direct member calls, which do not go through the
    // tests made by SetEntry.
    SetEntry(V, 0, 0, MachineInteger(-1));
    SetEntry(V, 1, 2, ZZ(-6));
    SetEntry(V, 2, 0, QQ(-7));
    SetEntry(V, 2, 2, RingElem(Z, -9));
    V->myRefEntry(2, 1) = 80;
    V->mySetEntry(0, 1, MachineInteger(20));
    EXPECT_EQ(Entries(A), (Ints{-1, 20, 3, 4, 5, -6}));
    EXPECT_EQ(Entries(B), (Ints{-7, 80, -9}));
    EXPECT_EQ(Writability(V), std::vector<bool>(9, true));

    // Side by side: the transposes pass the writes on.
    matrix P = NewDenseMat(Z, 2, 1);
    // H is 2 x 4 and its column 3 is P's only column, so both writes below must land in P and
    // leave A alone.
    MatrixView H = ConcatHor(A, P);
    SetEntry(H, 1, 3, MachineInteger(11));
    H->mySetEntry(0, 3, ZZ(10));
    EXPECT_EQ(Entries(P), (Ints{10, 11}));

    // A write that a public test would catch first reaches the assignment when made directly:
    // the entry is unchanged either way.
    const ring F = NewResidueRing(7);
    ExpectError([&] { SetEntry(V, 2, 0, RingElem(F, 1)); }, ERR::MixedRings, "SetEntry(M,i,j,r)");
    ExpectError([&] { V->mySetEntry(2, 0, RingElem(F, 1)); }, ERR::MixedRings,
                "RefRingElem = ConstRefRingElem (assignment)");
    EXPECT_EQ(B(0, 0), -7);
    // V has three rows, so row 3 is out of range. The expected place ends in n, the integer form
    // of SetEntry, whereas a refused write to a read-only position is reported under the form
    // ending in r even when the value is an integer.
    ExpectError([&] { SetEntry(V, 3, 0, MachineInteger(0)); }, ERR::BadRowIndex,
                "SetEntry(M,i,j,n)");
    // Another ring object of the same kind is another ring.
    const ring Z2 = NewRingZZ();
    // Position (2, 3) is the single entry of the bottom right block. That matrix is a temporary,
    // so from here on only the view keeps it alive.
    MatrixView block = BlockMat(A, P, B, NewDenseMat(Z, 1, 1));
    ExpectError([&] { block->mySetEntry(2, 3, RingElem(Z2, 1)); }, ERR::MixedRings,
                "RefRingElem = ConstRefRingElem (assignment)");
}

TEST(MatrixConcat, ZeroBlocksAreNotWritable)
{
    const ring Z = NewRingZZ();
    matrix A = NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}});
    matrix B = NewDenseMat(Z, 1, 1, Rows{{9}});
    MatrixView D = ConcatDiag(A, B);
    // D is 3 x 4. A fills rows 0 and 1 up to column 2, B is at (2, 3), and the five remaining
    // positions belong to the zero blocks. The view has the writable type all the same, so
    // writability has to be asked for each position.
    EXPECT_EQ(Writability(D), (std::vector<bool>{true, true, true, false, true, true, true, false,
                                                 false, false, false, true}));
    ExpectError([&] { SetEntry(D, 2, 0, MachineInteger(1)); }, ERR::BadMatrixSetEntry,
                "SetEntry(M,i,j,r)");
    // Past the public test, the zero block's own refusal of the reference.
    ExpectError([&] { D->mySetEntry(2, 0, ZZ(1)); }, ERR::ConstMatEntry,
                "ZeroMat->myRefEntry(i,j)");
    ExpectError([&] { D->myRefEntry(0, 3); }, ERR::ConstMatEntry, "ZeroMat->myRefEntry(i,j)");
    SetEntry(D, 2, 3, MachineInteger(-9));
    SetEntry(D, 1, 1, MachineInteger(-5));
    EXPECT_EQ(B(0, 0), -9);
    EXPECT_EQ(A(1, 1), -5);

    // This second view shares A and B with D. Now A starts at column 1 and B is at (2, 0), so (0,
    // 1) leads to A(0, 0), and B(0, 0) changes from the -9 written through D to 19.
    MatrixView anti = ConcatAntiDiag(A, B);
    EXPECT_EQ(Writability(anti), (std::vector<bool>{false, true, true, true, false, true, true,
                                                    true, true, false, false, false}));
    SetEntry(anti, 2, 0, MachineInteger(19));
    SetEntry(anti, 0, 1, MachineInteger(11));
    EXPECT_EQ(B(0, 0), 19);
    EXPECT_EQ(A(0, 0), 11);
}

TEST(MatrixConcat, AssignZero)
{
    const ring Z = NewRingZZ();
    matrix A = NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}});
    matrix B = NewDenseMat(Z, 1, 1, Rows{{9}});
    MatrixView D = ConcatDiag(A, B);
    // Zeroing the whole view succeeds although its zero blocks refuse single writes: they are zero
    // already, so there is nothing to change in them.
    AssignZero(D);
    EXPECT_EQ(Entries(A), Ints(6, 0));
    EXPECT_EQ(Entries(B), Ints{0});

    // An operand that cannot be zeroed raises its own error; those before it are zeroed and
    // those after it untouched.
    matrix M = NewDenseMat(Z, 1, 2, Rows{{1, 2}});
    // The identity is the upper operand and is reached first, so M must keep its entries.
    MatrixView V = ConcatVer(IdentityMat(Z, 2), M);
    ExpectError([&] { AssignZero(V); }, ERR::ConstMatEntry, "IdentityMat->myAssignZero()");
    EXPECT_EQ(Entries(M), (Ints{1, 2}));
    matrix first = NewDenseMat(Z, 1, 1, Rows{{3}});
    matrix last = NewDenseMat(Z, 1, 1, Rows{{4}});
    // The blocks are zeroed in the order A, B, C, D. first is cleared, the zero block raises no
    // error, the identity in place C raises one, and last keeps its 4. Nothing is rolled back
    // after the error.
    MatrixView block = BlockMat(first, ZeroMat(Z, 1, 1), IdentityMat(Z, 1), last);
    ExpectError([&] { AssignZero(block); }, ERR::ConstMatEntry, "IdentityMat->myAssignZero()");
    EXPECT_EQ(first(0, 0), 0);
    EXPECT_EQ(last(0, 0), 4);
    // Here last comes before the identity, so it is already zero when the error is raised.
    MatrixView H = ConcatHor(last, IdentityMat(Z, 1));
    ExpectError([&] { AssignZero(H); }, ERR::ConstMatEntry, "IdentityMat->myAssignZero()");
    EXPECT_EQ(last(0, 0), 0);
}

TEST(MatrixConcat, ViewsOfViews)
{
    const ring Z = NewRingZZ();
    matrix M = NewDenseMat(Z, 2, 2, Rows{{1, 2}, {3, 4}});
    // The row and column views below lead to these elements themselves, so v has to outlive every
    // view built on it. Being declared before them, it is destroyed after them.
    std::vector<RingElem> v{RingElem(Z, 5), RingElem(Z, 6)};
    // The transpose of M above the row v, beside the identity, inside a block matrix.
    MatrixView V = ConcatVer(transpose(M), RowMat(v));
    EXPECT_EQ(Entries(V), (Ints{1, 3, 2, 4, 5, 6}));
    // The same view may be used for both operands: rows 0 to 2 and rows 3 to 5 are then the same
    // entries. The selection below takes VV(5, 1) = 6 and VV(0, 1) = 3, in the order in which the
    // rows are listed.
    MatrixView VV = ConcatVer(V, V);
    EXPECT_EQ(NumRows(VV), 6);
    EXPECT_EQ(Entries(submat(VV, {5, 0}, {1})), (Ints{6, 3}));
    const ConstMatrixView H = ConcatHor(ConstMatrixView(V), IdentityMat(Z, 3));
    EXPECT_EQ(Entries(H), (Ints{1, 3, 1, 0, 0, 2, 4, 0, 1, 0, 5, 6, 0, 0, 1}));
    // The diagonal view is 5 x 3, with V in rows 0 to 2 and the column v from (3, 2) on. Rows 2, 3
    // and columns 1, 2 straddle the corner where the blocks meet: 6 from V, two zeros, and v[0] =
    // 5.
    MatrixView S = submat(ConcatDiag(V, ColMat(v)), {2, 3}, {1, 2});
    EXPECT_EQ(Entries(S), (Ints{6, 0, 0, 5}));

    // Writes go down through every level.
    SetEntry(S, 1, 1, MachineInteger(50));
    EXPECT_EQ(v[0], 50);
    // Row 3 of VV is row 0 of the lower V, and V(0, 1) is entry (0, 1) of the transpose of M,
    // hence M(1, 0).
    SetEntry(VV, 3, 1, MachineInteger(30));
    EXPECT_EQ(M(1, 0), 30);
    MatrixView nested = BlockMat(V, ConcatVer(ColMat(v), ZeroMat(Z, 1, 1)), transpose(M),
                                 submat(ConcatHor(M, M), {0, 1}, {3}));
    EXPECT_EQ(NumRows(nested), 5);
    EXPECT_EQ(NumCols(nested), 3);
    // The upper blocks have three rows and the left ones two columns, so (4, 2) is (1, 0) in the
    // bottom right block. This selects column 3 of M beside M, which is column 1 of the second
    // copy: M(1, 1). In the same way (1, 2) is v[1], and (2, 2) falls on the 1 x 1 zero matrix.
    SetEntry(nested, 4, 2, MachineInteger(-4));
    EXPECT_EQ(M(1, 1), -4);
    SetEntry(nested, 1, 2, MachineInteger(60));
    EXPECT_EQ(v[1], 60);
    EXPECT_FALSE(nested->myIsWritable(2, 2));
}

TEST(MatrixConcat, BuilderErrors)
{
    const ring Z = NewRingZZ();
    const ring F = NewResidueRing(7);
    // Over another ring object of the same kind.
    const ring F2 = NewResidueRing(7);
    const MatrixView z23 = ZeroMat(Z, 2, 3);
    const MatrixView z13 = ZeroMat(Z, 1, 3);
    const MatrixView z22 = ZeroMat(Z, 2, 2);
    const MatrixView z33 = ZeroMat(Z, 3, 3);
    const MatrixView z11 = ZeroMat(Z, 1, 1);
    const MatrixView z21 = ZeroMat(Z, 2, 1);
    const MatrixView z12 = ZeroMat(Z, 1, 2);
    const MatrixView f22 = ZeroMat(F, 2, 2);
    const MatrixView f11 = ZeroMat(F, 1, 1);
    const MatrixView g13 = ZeroMat(F2, 1, 3);
    // Zero matrices make these sizes possible: a dense matrix of L x L entries could not be
    // stored, and the builders' checks need only the ring and the dimensions.
    const MatrixView tallest = ZeroMat(Z, L, 1);
    const MatrixView widest = ZeroMat(Z, 1, L);
    const MatrixView hugeA = ZeroMat(Z, L, L);
    enum Builder
    {
        Ver,
        Hor,
        Block,
        Diag,
        AntiDiag
    };
    // One row of the table names a builder, its two or four operands, and the expected error code
    // and place. The place is the function that detects the error, which need not be the one
    // called.
    struct Case
    {
        const char* label;
        Builder builder;
        std::vector<MatrixView> ops;
        ERR::ID code;
        const char* where;
    };
    // Several rows fix the order of the checks. Rings come before sizes, and in BlockMat the
    // column count comes before the row count: with hugeA, tallest, widest and z11 both totals are
    // L + 1, and the column error is expected. ConcatHor works on transposes through ConcatVer, so
    // too many columns are reported there as a row error. ConcatDiag and ConcatAntiDiag test the
    // rings themselves and leave overflow to BlockMat.
    const Case cases[] = {
        {"ver sizes", Ver, {z23, z22}, ERR::BadMatrixSize, "ConcatVer(A,B)"},
        {"ver rings before sizes", Ver, {z23, f22}, ERR::MixedRings, "ConcatVer(A,B)"},
        {"ver same kind of ring", Ver, {z13, g13}, ERR::MixedRings, "ConcatVer(A,B)"},
        {"ver rows overflow", Ver, {tallest, z11}, ERR::BadRowIndex, "ConcatVer(A,B)"},
        {"ver rows overflow below", Ver, {z11, tallest}, ERR::BadRowIndex, "ConcatVer(A,B)"},
        {"hor sizes", Hor, {z23, z33}, ERR::BadMatrixSize, "ConcatHor(A,B)"},
        {"hor rings before sizes", Hor, {z23, f11}, ERR::MixedRings, "ConcatHor(A,B)"},
        {"hor columns overflow", Hor, {widest, z11}, ERR::BadRowIndex, "ConcatVer(A,B)"},
        {"block ring of B", Block, {z11, f11, z11, z11}, ERR::MixedRings, "BlockMat(A,B,C,D)"},
        {"block ring of C", Block, {z11, z11, f11, z11}, ERR::MixedRings, "BlockMat(A,B,C,D)"},
        {"block ring of D", Block, {z11, z11, z11, f22}, ERR::MixedRings, "BlockMat(A,B,C,D)"},
        {"block rows of A, B",
         Block,
         {z11, z21, z11, z11},
         ERR::BadMatrixSize,
         "BlockMat(A,B,C,D)"},
        {"block rows of C, D",
         Block,
         {z11, z11, z11, z21},
         ERR::BadMatrixSize,
         "BlockMat(A,B,C,D)"},
        {"block cols of A, C",
         Block,
         {z11, z11, z12, z11},
         ERR::BadMatrixSize,
         "BlockMat(A,B,C,D)"},
        {"block cols of B, D",
         Block,
         {z11, z11, z11, z12},
         ERR::BadMatrixSize,
         "BlockMat(A,B,C,D)"},
        {"block cols overflow",
         Block,
         {widest, z11, widest, z11},
         ERR::BadColIndex,
         "BlockMat(A,B,C,D)"},
        {"block cols first",
         Block,
         {hugeA, tallest, widest, z11},
         ERR::BadColIndex,
         "BlockMat(A,B,C,D)"},
        {"block rows overflow",
         Block,
         {tallest, tallest, z11, z11},
         ERR::BadRowIndex,
         "BlockMat(A,B,C,D)"},
        {"block mixed and bad sizes",
         Block,
         {hugeA, z11, f11, z11},
         ERR::MixedRings,
         "BlockMat(A,B,C,D)"},
        {"diag rings", Diag, {z23, f11}, ERR::MixedRings, "ConcatDiag(A,B)"},
        {"diag rows overflow", Diag, {tallest, z11}, ERR::BadRowIndex, "BlockMat(A,B,C,D)"},
        {"diag cols overflow", Diag, {widest, z11}, ERR::BadColIndex, "BlockMat(A,B,C,D)"},
        {"antidiag rings", AntiDiag, {z23, f11}, ERR::MixedRings, "ConcatAntiDiag(A,B)"},
        {"antidiag rows overflow", AntiDiag, {z11, tallest}, ERR::BadRowIndex, "BlockMat(A,B,C,D)"},
        {"antidiag cols overflow", AntiDiag, {z11, widest}, ERR::BadColIndex, "BlockMat(A,B,C,D)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<MatrixView>& w = c.ops;
        // The same operands as read-only handles, to reach the other overloads. These copies raise
        // the reference counts, so they have to exist before the counts are first taken.
        const std::vector<ConstMatrixView> r(w.begin(), w.end());
        std::vector<std::int32_t> countsBefore;
        for (const MatrixView& op : w)
            countsBefore.push_back(op->myRefCount());
        // The calls are only prepared in the switch and run later by ExpectError. They capture w
        // and r by reference, which is valid because both live until the end of this pass of the
        // loop.
        std::function<void()> writable, readOnly;
        switch (c.builder) {
        case Ver:
            writable = [&] { ConcatVer(w[0], w[1]); };
            readOnly = [&] { ConcatVer(r[0], r[1]); };
            break;
        case Hor:
            writable = [&] { ConcatHor(w[0], w[1]); };
            readOnly = [&] { ConcatHor(r[0], r[1]); };
            break;
        case Block:
            writable = [&] { BlockMat(w[0], w[1], w[2], w[3]); };
            readOnly = [&] { BlockMat(r[0], r[1], r[2], r[3]); };
            break;
        case Diag:
            writable = [&] { ConcatDiag(w[0], w[1]); };
            readOnly = [&] { ConcatDiag(r[0], r[1]); };
            break;
        case AntiDiag:
            writable = [&] { ConcatAntiDiag(w[0], w[1]); };
            readOnly = [&] { ConcatAntiDiag(r[0], r[1]); };
            break;
        }
        ExpectError(writable, c.code, c.where);
        ExpectError(readOnly, c.code, c.where);
        // A failing builder keeps no handle to its operands.
        std::vector<std::int32_t> countsAfter;
        for (const MatrixView& op : w)
            countsAfter.push_back(op->myRefCount());
        // Before and after are compared instead of a fixed number, because the fixtures, the table
        // and r all hold handles, and some operands occur several times in one case.
        EXPECT_EQ(countsAfter, countsBefore);
    }
}

TEST(MatrixConcat, LargestSizesAreAccepted)
{
    const ring Z = NewRingZZ();
    // L - 1 rows and one more make exactly L, the largest total allowed, so an overflow check that
    // is one too strict would fail here. The last valid index is L - 1, and it must reach the
    // second operand without overflowing on the way.
    const ConstMatrixView V = ConcatVer(ZeroMat(Z, L - 1, 1), ZeroMat(Z, 1, 1));
    EXPECT_EQ(NumRows(V), L);
    EXPECT_TRUE(IsZero(V(L - 1, 0)));
    const ConstMatrixView H = ConcatHor(ZeroMat(Z, 1, L - 1), IdentityMat(Z, 1));
    EXPECT_EQ(NumCols(H), L);
    EXPECT_TRUE(IsOne(H(0, L - 1)));
    const ConstMatrixView D = ConcatDiag(ZeroMat(Z, L - 2, L - 2), IdentityMat(Z, 2));
    EXPECT_EQ(NumRows(D), L);
    EXPECT_EQ(NumCols(D), L);
    EXPECT_TRUE(IsOne(D(L - 1, L - 1)));
    // The last row lies in the 2 x 2 identity: subtracting the offset L - 2 turns (L - 1, L - 2)
    // into (1, 0), which is off its diagonal.
    EXPECT_TRUE(IsZero(D(L - 1, L - 2)));
}

TEST(MatrixConcat, ViewsKeepWhatTheyViewAlive)
{
    // C is the only handle to this ring at the start, and the ring counts its live elements, so a
    // leaked matrix or view shows up in one of the two counts checked after each block.
    const ring C(new CountingRing(11));
    {
        // The matrices are temporaries that end with their statements, so from then on the views
        // alone own them. The live elements are 2 + 4 + 3 + 1 = 10; the zero blocks add none.
        MatrixView V = ConcatVer(NewDenseMat(C, 1, 2), NewDenseMat(C, 2, 2));
        MatrixView H = ConcatHor(V, NewDenseMat(C, 3, 1));
        MatrixView D = ConcatDiag(H, NewDenseMat(C, 1, 1));
        MatrixView A = ConcatAntiDiag(D, V);
        EXPECT_EQ(AsCountingRing(C).myLive, 10);
        // A is 7 x 6, with the 4 x 4 D top right and the 3 x 2 V bottom left. Row 6 is therefore
        // row 6 - 4 = 2 of V, and column 1 needs no shift.
        SetEntry(A, 6, 1, MachineInteger(4));
        EXPECT_EQ(V(2, 1), 4);
        // V is held by this handle, by the transpose inside H and by A.
        EXPECT_EQ(V->myRefCount(), 3);
        // One reference is the handle H, the other is held by D.
        EXPECT_EQ(H->myRefCount(), 2);
    }
    EXPECT_EQ(AsCountingRing(C).myLive, 0);
    EXPECT_EQ(C->myRefCount(), 1);
    {
        const matrix M = NewDenseMat(C, 1, 1);
        // The column total 1 + L overflows only inside ConcatVer, when handles to the operands
        // have already been passed on. They must all be released while the error propagates, which
        // the count of M then confirms.
        ExpectError([&] { ConcatHor(M, ZeroMat(C, 1, L)); }, ERR::BadRowIndex, "ConcatVer(A,B)");
        EXPECT_EQ(M->myRefCount(), 1);
    }
    EXPECT_EQ(AsCountingRing(C).myLive, 0);
    EXPECT_EQ(C->myRefCount(), 1);
}

TEST(MatrixConcat, PrintedForm)
{
    const ring Z = NewRingZZ();
    const matrix A = NewDenseMat(Z, 1, 2, Rows{{1, -2}});
    const matrix B = NewDenseMat(Z, 1, 1, Rows{{3}});
    EXPECT_EQ(Text(ConcatDiag(A, B)), "matrix(ZZ)(2, 3)\n[\n [1, -2, 0],\n [0, 0, 3]\n]\n");
    EXPECT_EQ(Text(ConcatHor(A, B)), "matrix(ZZ)(1, 3)\n[\n [1, -2, 3]\n]\n");
    // With no rows the header still gives the two columns, and the brackets enclose nothing.
    EXPECT_EQ(Text(ConcatVer(NewDenseMat(Z, 0, 2), NewDenseMat(Z, 0, 2))),
              "matrix(ZZ)(0, 2)\n[\n]\n");
    // The lower operand is 1 x 0, so it adds a row but no column. The result is 2 x 1: B's 3 above
    // an entry of the zero block that fills the bottom right.
    EXPECT_EQ(Text(ConcatAntiDiag(B, ZeroMat(Z, 1, 0))), "matrix(ZZ)(2, 1)\n[\n [3],\n [0]\n]\n");
}

} // namespace
} // namespace Zarta
