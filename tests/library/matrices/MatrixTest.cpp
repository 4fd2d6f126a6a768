// Tests of the abstract matrices and their handles: checked entry access and writing, the
// default predicates and products, and the text and OpenMath output.
#include "Zarta/matrix.h"

#include "Zarta/QQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "MatrixTesting.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// A writable handle holds only a writable object, and only the owning handle can be reassigned,
// so no handle can be made to hold an object of a weaker kind.
static_assert(!std::is_constructible_v<MatrixView, ConstMatrixViewBase*>);
// A read-only handle cannot be turned back into a writable one, since that would open a way to
// write through a view handed out for reading.
static_assert(!std::is_constructible_v<MatrixView, const ConstMatrixView&>);
static_assert(!std::is_constructible_v<matrix, MatrixViewBase*>);
static_assert(!std::is_constructible_v<matrix, const MatrixView&>);
// The opposite direction stays open: a matrix can be read, so it converts to a read-only view.
static_assert(std::is_constructible_v<ConstMatrixView, const matrix&>);
static_assert(!std::is_assignable_v<ConstMatrixView&, const ConstMatrixView&>);
static_assert(!std::is_assignable_v<MatrixView&, const MatrixView&>);
static_assert(std::is_assignable_v<matrix&, const matrix&>);

TEST(Matrix, HandlesShareOneCountedObject)
{
    const ring Z = NewRingZZ();
    // The values are given row by row, so entry (i, j) of this 2x3 view is number 3*i + j of the
    // list, and V(1, 2) is number 5, the value 6.
    const MatrixView V = NewTestView(Z, 2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(V->myRefCount(), 1);
    {
        const ConstMatrixView C(V);
        const MatrixView W(V);
        EXPECT_EQ(C.myRawPtr(), V.myRawPtr());
        // V, C and W each hold one share. Making the read-only C from the writable V copies no
        // entries; both point to the same object.
        EXPECT_EQ(V->myRefCount(), 3);
    }
    // The inner block has ended, so C and W have given back their shares. A count other than 1
    // would mean a leaked object or one freed too early.
    EXPECT_EQ(V->myRefCount(), 1);
    EXPECT_EQ(NumRows(V), 2);
    EXPECT_EQ(NumCols(V), 3);
    EXPECT_EQ(RingOf(V), Z);
    EXPECT_EQ(Entries(V), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(V(1, 2), 6);
}

TEST(Matrix, EntryAccessChecksRowThenColumn)
{
    const ring Z = NewRingZZ();
    const MatrixView V = NewTestView(Z, 2, 3, {});
    const MatrixView empty = NewTestView(Z, 0, 0, {});
    struct Case
    {
        // Points at V or empty, both of which outlive the table. Storing pointers also keeps the
        // reference counts as they are.
        const ConstMatrixView* M;
        std::int32_t i, j;
        ERR::ID code;
    };
    // The pairs (-1, -1) and (5, 7) are wrong in both indices and must report the row. In the 0x0
    // view even (0, 0) is out of range, and again the row test answers first.
    const Case cases[] = {
        {&V, -1, 0, ERR::BadRowIndex},    {&V, 2, 0, ERR::BadRowIndex},
        {&V, -1, -1, ERR::BadRowIndex},   {&V, 5, 7, ERR::BadRowIndex},
        {&V, 0, 3, ERR::BadColIndex},     {&V, 1, -1, ERR::BadColIndex},
        {&empty, 0, 0, ERR::BadRowIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << ", " << c.j);
        ExpectError([&] { (*c.M)(c.i, c.j); }, c.code, "M(i,j)");
    }
}

TEST(Matrix, SetEntryWritesEveryKindOfValue)
{
    const ring Z = NewRingZZ();
    MatrixView V = NewTestView(Z, 2, 2, {});
    SetEntry(V, 0, 0, RingElem(Z, 5));
    SetEntry(V, 0, 1, MachineInteger(-7));
    // Thirty digits do not fit in 64 bits, so this entry would come out wrong if the big integer
    // passed through a machine integer on its way.
    SetEntry(V, 1, 0, ZZ("123456789012345678901234567890"));
    // 8/2 is the integer 4 and so has an image in Z; a fraction such as 1/2 would be refused by
    // the ring.
    SetEntry(V, 1, 1, QQ(ZZ(8), ZZ(2)));
    EXPECT_EQ(V(0, 0), 5);
    EXPECT_EQ(V(0, 1), -7);
    EXPECT_EQ(V(1, 0), ZZ("123456789012345678901234567890"));
    EXPECT_EQ(V(1, 1), 4);
    // An entry may be set to another entry of the same view, or to itself.
    SetEntry(V, 0, 1, V(0, 0));
    // Source and target are the same entry here, so the write must not destroy the old value
    // before it has been read.
    SetEntry(V, 0, 0, V(0, 0));
    EXPECT_EQ(V(0, 0), 5);
    EXPECT_EQ(V(0, 1), 5);

    const ring F = NewResidueRing(7);
    MatrixView W = NewTestView(F, 1, 1, {});
    SetEntry(W, 0, 0, QQ(ZZ(1), ZZ(5))); // 5*3 = 1 modulo 7
    EXPECT_EQ(W(0, 0), 3);
}

TEST(Matrix, SetEntryErrorsLeaveTheViewUnchanged)
{
    const ring Z = NewRingZZ();
    const ring F = NewResidueRing(7);
    // The last argument restricts writing to (0, 0) and (1, 1). The table can therefore tell a
    // refusal by the view from a bad index or a wrong ring.
    MatrixView V = NewTestView(Z, 2, 2, {1, 2, 3, 4}, /*diagonalOnly=*/true);
    const RingElem r(Z, 9);
    const RingElem other(F, 1);
    struct Case
    {
        const char* label;
        std::function<void()> call;
        ERR::ID code;
        const char* where;
    };
    // The location text is part of what is tested. Index errors name the overload by r, n or N,
    // and the rational overload also reports N. A refused write reports SetEntry(M,i,j,r) for each
    // of the four kinds of value.
    const Case cases[] = {
        // The ring test comes before the index tests.
        {"mixed", [&] { SetEntry(V, 0, 0, other); }, ERR::MixedRings, "SetEntry(M,i,j,r)"},
        {"mixed, bad row", [&] { SetEntry(V, -1, 0, other); }, ERR::MixedRings,
         "SetEntry(M,i,j,r)"},
        {"r row", [&] { SetEntry(V, 2, 0, r); }, ERR::BadRowIndex, "SetEntry(M,i,j,r)"},
        {"r col", [&] { SetEntry(V, 0, -1, r); }, ERR::BadColIndex, "SetEntry(M,i,j,r)"},
        {"n row", [&] { SetEntry(V, -1, 5, MachineInteger(1)); }, ERR::BadRowIndex,
         "SetEntry(M,i,j,n)"},
        {"n col", [&] { SetEntry(V, 1, 2, MachineInteger(1)); }, ERR::BadColIndex,
         "SetEntry(M,i,j,n)"},
        {"N row", [&] { SetEntry(V, 2, 0, ZZ(1)); }, ERR::BadRowIndex, "SetEntry(M,i,j,N)"},
        {"N col", [&] { SetEntry(V, 0, 2, ZZ(1)); }, ERR::BadColIndex, "SetEntry(M,i,j,N)"},
        {"q row", [&] { SetEntry(V, 2, 0, QQ(1)); }, ERR::BadRowIndex, "SetEntry(M,i,j,N)"},
        {"q col", [&] { SetEntry(V, 0, 2, QQ(1)); }, ERR::BadColIndex, "SetEntry(M,i,j,N)"},
        // Off the diagonal the view forbids writing, whatever the kind of value.
        {"r forbidden", [&] { SetEntry(V, 0, 1, r); }, ERR::BadMatrixSetEntry, "SetEntry(M,i,j,r)"},
        {"n forbidden", [&] { SetEntry(V, 1, 0, MachineInteger(1)); }, ERR::BadMatrixSetEntry,
         "SetEntry(M,i,j,r)"},
        {"N forbidden", [&] { SetEntry(V, 0, 1, ZZ(1)); }, ERR::BadMatrixSetEntry,
         "SetEntry(M,i,j,r)"},
        {"q forbidden", [&] { SetEntry(V, 1, 0, QQ(1)); }, ERR::BadMatrixSetEntry,
         "SetEntry(M,i,j,r)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, c.code, c.where);
        // Checked after each call and not once at the end, so a partial write is reported under
        // the label of the case that caused it.
        EXPECT_EQ(Entries(V), (std::vector<std::int32_t>{1, 2, 3, 4}));
    }
    // A writable diagonal entry can be set.
    SetEntry(V, 1, 1, r);
    // Shows that the refusals above come from the position and not from a view that refuses every
    // write.
    EXPECT_EQ(V(1, 1), 9);
}

TEST(Matrix, SetEntryPassesTheRingsEmbeddingErrorThrough)
{
    // 2 has no inverse modulo 6, because the two share the factor 2, so 1/2 has no image in this
    // ring.
    const ring R = NewResidueRing(6);
    MatrixView V = NewTestView(R, 1, 1, {5});
    try {
        SetEntry(V, 0, 0, QQ(ZZ(1), ZZ(2)));
        // Reached when SetEntry returns normally; without this line a missing error would go
        // unnoticed. The handler compares the code alone, as the error comes from the ring and not
        // from SetEntry.
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::EmbedQQFailed);
    }
    EXPECT_EQ(V(0, 0), 5);
}

TEST(Matrix, AssignZeroClearsTheWritableEntries)
{
    const ring Z = NewRingZZ();
    MatrixView V = NewTestView(Z, 2, 2, {1, 2, 3, 4}, /*diagonalOnly=*/true);
    AssignZero(V);
    // The entries 2 and 3 off the diagonal are skipped without an error: AssignZero on this view
    // clears what may be written and leaves the rest.
    EXPECT_EQ(Entries(V), (std::vector<std::int32_t>{0, 2, 3, 0}));
}

TEST(Matrix, ShapePredicates)
{
    const ring Z = NewRingZZ();
    const ring F2 = NewResidueRing(2);
    struct Case
    {
        const char* label;
        ring R;
        std::int32_t n;
        std::vector<std::int32_t> values;
        bool symmetric, antiSymmetric, diagonal;
    };
    // Antisymmetric means M(i, j) = -M(j, i) for each pair, as with 2 and -2, -3 and 3, 4 and -4
    // below. On the diagonal it demands x = -x, which over Z holds just for 0, so a single 1 there
    // spoils it. "lower entry only" catches a predicate that looks above the diagonal alone.
    const Case cases[] = {
        {"empty", Z, 0, {}, true, true, true},
        {"zero", Z, 2, {0, 0, 0, 0}, true, true, true},
        {"diagonal", Z, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}, true, false, true},
        {"symmetric", Z, 2, {1, 5, 5, 2}, true, false, false},
        {"antisymmetric", Z, 3, {0, 2, -3, -2, 0, 4, 3, -4, 0}, false, true, false},
        {"antisymmetric but a diagonal entry", Z, 2, {1, 2, -2, 0}, false, false, false},
        {"upper triangular", Z, 2, {1, 2, 0, 1}, false, false, false},
        {"lower entry only", Z, 2, {0, 0, 1, 0}, false, false, false},
        // Modulo 2 minus is the identity: symmetric with zero diagonal is antisymmetric.
        {"characteristic 2", F2, 2, {0, 1, 1, 0}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ConstMatrixView M = NewTestView(c.R, c.n, c.n, c.values);
        EXPECT_EQ(IsSymmetric(M), c.symmetric);
        EXPECT_EQ(IsAntiSymmetric(M), c.antiSymmetric);
        EXPECT_EQ(IsDiagonal(M), c.diagonal);
    }
}

TEST(Matrix, ShapePredicatesRequireASquareMatrix)
{
    const ring Z = NewRingZZ();
    // The ones stand at (0, 0) and (1, 1) and the rest is zero, so the matrix is diagonal in every
    // respect but its shape. That separates the squareness test of the free functions from the
    // work of the member operation.
    const ConstMatrixView M = NewTestView(Z, 2, 3, {1, 0, 0, 0, 1, 0});
    ExpectError([&] { IsSymmetric(M); }, ERR::NotSquareMatrix, "IsSymmetric");
    ExpectError([&] { IsAntiSymmetric(M); }, ERR::NotSquareMatrix, "IsAntiSymmetric");
    ExpectError([&] { IsDiagonal(M); }, ERR::NotSquareMatrix, "IsDiagonal");
    // The operation itself does not insist on a square shape.
    EXPECT_TRUE(M->myIsDiagonal());
    // The 7 stands at (2, 1), in the row beyond the square part. A loop bounded by the smaller
    // dimension would miss it.
    const ConstMatrixView N = NewTestView(Z, 3, 2, {1, 0, 0, 1, 0, 7});
    EXPECT_FALSE(N->myIsDiagonal());
}

TEST(Matrix, ZeroRowsAndColumns)
{
    const ring Z = NewRingZZ();
    const ConstMatrixView M = NewTestView(Z, 2, 3, {0, 0, 0, 0, 5, 0});
    EXPECT_TRUE(IsZeroRow(M, 0));
    EXPECT_FALSE(IsZeroRow(M, 1));
    EXPECT_TRUE(IsZeroCol(M, 0));
    EXPECT_FALSE(IsZeroCol(M, 1));
    EXPECT_TRUE(IsZeroCol(M, 2));
    // Index 2 is a valid column of this 2x3 matrix but not a valid row, so the test must use the
    // number of rows.
    ExpectError([&] { IsZeroRow(M, 2); }, ERR::BadRowIndex, "IsZeroRow(M)");
    ExpectError([&] { IsZeroRow(M, -1); }, ERR::BadRowIndex, "IsZeroRow(M)");
    ExpectError([&] { IsZeroCol(M, 3); }, ERR::BadColIndex, "IsZeroCol(M)");
    ExpectError([&] { IsZeroCol(M, -1); }, ERR::BadColIndex, "IsZeroCol(M)");

    // A row without entries counts as zero because nothing in it differs from zero. Column 0, in
    // contrast, does not exist and is an index error.
    const ConstMatrixView noCols = NewTestView(Z, 2, 0, {});
    EXPECT_TRUE(IsZeroRow(noCols, 0));
    EXPECT_TRUE(IsZeroRow(noCols, 1));
    ExpectError([&] { IsZeroCol(noCols, 0); }, ERR::BadColIndex, "IsZeroCol(M)");
}

TEST(Matrix, IsZeroOfAVector)
{
    const ring Z = NewRingZZ();
    EXPECT_TRUE(IsZero(std::vector<RingElem>{}));
    EXPECT_TRUE(IsZero(std::vector<RingElem>{RingElem(Z), RingElem(Z)}));
    // The nonzero element comes last, so the scan may not stop at the first zero it meets.
    EXPECT_FALSE(IsZero(std::vector<RingElem>{RingElem(Z), RingElem(Z, -1)}));
}

TEST(Matrix, EqualityComparesShapeThenEntries)
{
    const ring Z = NewRingZZ();
    const ring F = NewResidueRing(5);
    const ConstMatrixView A = NewTestView(Z, 2, 2, {1, 2, 3, 4});
    EXPECT_TRUE(A->myIsEqual(A));
    EXPECT_TRUE(A->myIsEqual(NewTestView(Z, 2, 2, {1, 2, 3, 4})));
    EXPECT_FALSE(A->myIsEqual(NewTestView(Z, 2, 2, {1, 2, 3, 5})));
    // The same four values in the same order, so the shape alone tells the two apart.
    EXPECT_FALSE(A->myIsEqual(NewTestView(Z, 1, 4, {1, 2, 3, 4})));
    // Different shapes answer without reading an entry, so even mixed rings give false.
    EXPECT_FALSE(A->myIsEqual(NewTestView(F, 2, 1, {1, 2})));
    // Two empty matrices over different rings are equal here: the rings themselves are never
    // compared, and there is no pair of entries to compare.
    EXPECT_TRUE(NewTestView(Z, 0, 0, {})->myIsEqual(NewTestView(F, 0, 0, {})));
    // With equal shapes the first pair of entries is compared, and it is the == of the ring
    // elements that throws.
    ExpectError([&] { NewTestView(Z, 1, 1, {1})->myIsEqual(NewTestView(F, 1, 1, {1})); },
                ERR::MixedRings, "RingElem == RingElem");
}

std::vector<RingElem> Vec(const ring& R, const std::vector<std::int32_t>& values)
{
    // Each element is built in R itself, so the result never mixes rings; an empty list gives an
    // empty vector.
    std::vector<RingElem> v;
    for (std::int32_t x : values)
        v.emplace_back(R, x);
    return v;
}

TEST(Matrix, ProductsWithVectors)
{
    const ring Z = NewRingZZ();
    const ConstMatrixView M = NewTestView(Z, 2, 3, {1, 2, 3, 4, 5, 6});

    std::vector<RingElem> lhs = Vec(Z, {0, 0, 0, 99});
    // (1, -1) times M is (1-4, 2-5, 3-6) = (-3, -3, -3). The result vector may be longer than
    // needed, but not shorter.
    M->myMulByRow(lhs, Vec(Z, {1, -1}));
    EXPECT_EQ(lhs, Vec(Z, {-3, -3, -3, 99})); // the element beyond NumCols is untouched

    lhs = Vec(Z, {0, 0});
    // The two rows give 1*1 + 3*2 = 7 and 4*1 + 6*2 = 16.
    M->myMulByCol(lhs, Vec(Z, {1, 0, 2}));
    EXPECT_EQ(lhs, Vec(Z, {7, 16}));

    // The result may overwrite the operand.
    const ConstMatrixView S = NewTestView(Z, 2, 2, {0, 1, 1, 1});
    std::vector<RingElem> v = Vec(Z, {2, 3});
    // The new v is (3, 2+3) = (3, 5). Storing the 3 before the second sum was formed would give
    // 3+3 = 6 there, so the product must be finished before the operand is overwritten.
    S->myMulByCol(v, v);
    EXPECT_EQ(v, Vec(Z, {3, 5}));
    S->myMulByRow(v, v);
    EXPECT_EQ(v, Vec(Z, {5, 8}));

    lhs = Vec(Z, {0, 0});
    // Both lengths are wrong here: the operand has 3 elements for 2 rows, and lhs has 2 for 3
    // columns.
    ExpectError(
        [&] {
            M->myMulByRow(lhs, Vec(Z, {1, 2, 3}));
        },
        ERR::BadArraySize, "ConstMatrixViewBase::myMulByRow");
    // Now lhs has the right length and the operand alone is too short, with 2 elements for 3
    // columns.
    ExpectError(
        [&] {
            M->myMulByCol(lhs, Vec(Z, {1, 2}));
        },
        ERR::BadArraySize, "ConstMatrixViewBase::myMulByCol");
    // The other half of the size test: the operand fits, but lhs has room for one of the two
    // results.
    lhs = Vec(Z, {0});
    ExpectError(
        [&] {
            M->myMulByCol(lhs, Vec(Z, {1, 2, 3}));
        },
        ERR::BadArraySize, "ConstMatrixViewBase::myMulByCol");
    // Elements of another ring meet the ring arithmetic's own test; lhs stays as it was.
    const ring F = NewResidueRing(5);
    // Lengths 3 and 2 are right for this product, so the size test passes and the error must come
    // from the first multiplication.
    lhs = Vec(Z, {4, 4, 4});
    ExpectError(
        [&] {
            M->myMulByRow(lhs, Vec(F, {1, 1}));
        },
        ERR::MixedRings, "RingElem * RingElem");
    EXPECT_EQ(lhs, Vec(Z, {4, 4, 4}));
}

TEST(Matrix, PrintedForm)
{
    const ring Z = NewRingZZ();
    struct Case
    {
        std::int32_t rows, cols;
        std::vector<std::int32_t> values;
        const char* text;
    };
    // Rows are separated by commas with none after the last. A row without columns still prints as
    // [], while a matrix without rows prints just the outer brackets, so its column count shows in
    // the heading alone.
    const Case cases[] = {
        {2, 2, {1, 2, 3, 4}, "matrix(ZZ)(2, 2)\n[\n [1, 2],\n [3, 4]\n]\n"},
        {0, 0, {}, "matrix(ZZ)(0, 0)\n[\n]\n"},
        {2, 0, {}, "matrix(ZZ)(2, 0)\n[\n [],\n []\n]\n"},
        {1, 3, {-1, 0, 10}, "matrix(ZZ)(1, 3)\n[\n [-1, 0, 10]\n]\n"},
        {0, 3, {}, "matrix(ZZ)(0, 3)\n[\n]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(NewTestView(Z, c.rows, c.cols, c.values)), c.text);
    }
    // The ring prints its own name in the heading, and 9 appears reduced modulo 7 as 2.
    EXPECT_EQ(Text(NewTestView(NewResidueRing(7), 1, 2, {3, 9})),
              "matrix(Residues(7))(1, 2)\n[\n [3, 2]\n]\n");
}

TEST(Matrix, OpenMathForm)
{
    const ring Z = NewRingZZ();
    const ConstMatrixView M = NewTestView(Z, 2, 2, {1, 2, 3, 4});
    // Takes the form of a single element from the ring's own output, so this test fixes how the
    // matrix is put together and not how an integer is written.
    auto e = [&](std::int32_t n) { return OpenMathText(RingElem(Z, n)); };
    // The ring comes first, then the two sizes, then one matrixrow for each row.
    const std::string expected = "( linalg2.matrix " + OpenMathText(Z) +
                                 " 2 2 ( linalg2.matrixrow " + e(1) + " " + e(2) +
                                 " ) ( linalg2.matrixrow " + e(3) + " " + e(4) + " ) )";
    EXPECT_EQ(OpenMathText(M), expected);
    EXPECT_EQ(OpenMathText(NewTestView(Z, 0, 0, {})),
              "( linalg2.matrix " + OpenMathText(Z) + " 0 0 )");
    // One row without columns still gives one empty matrixrow, whereas the 0x0 matrix above gives
    // none.
    EXPECT_EQ(OpenMathText(NewTestView(Z, 1, 0, {})),
              "( linalg2.matrix " + OpenMathText(Z) + " 1 0 ( linalg2.matrixrow ) )");
}

} // namespace
} // namespace Zarta
