// Tests of the matrix views: zero, identity and filled matrices, diagonal, column and row views
// of vectors, transposes and sub-matrices, with their writing rules, errors and lifetimes.
#include "Zarta/MatrixViews.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/QQ.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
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
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Ints = std::vector<std::int32_t>;
using Rows = std::vector<std::vector<std::int32_t>>;

// Views of a const vector or a read-only matrix are read-only handles; views of writable ones
// are writable handles.  A temporary vector cannot be viewed.
static_assert(
    std::is_same_v<decltype(DiagMat(std::declval<std::vector<RingElem>&>())), MatrixView>);
static_assert(std::is_same_v<decltype(DiagMat(std::declval<const std::vector<RingElem>&>())),
                             ConstMatrixView>);
static_assert(std::is_same_v<decltype(RowMat(std::declval<const std::vector<RingElem>&>())),
                             ConstMatrixView>);
// A temporary matrix may be viewed, unlike a temporary vector, because the view holds a counted
// share of the matrix. ViewsKeepWhatTheyViewAlive below checks this at run time.
static_assert(std::is_same_v<decltype(transpose(std::declval<matrix>())), MatrixView>);
static_assert(
    std::is_same_v<decltype(transpose(std::declval<ConstMatrixView>())), ConstMatrixView>);
static_assert(std::is_same_v<decltype(submat(std::declval<ConstMatrixView>(), Ints{}, Ints{})),
                             ConstMatrixView>);

// The fallback answer. It stands when the call in the specialization below does not compile, so a
// refused call becomes the value false and not a compile error.
template <typename F, typename = void> struct AcceptsTemporaryVector : std::false_type
{};
// Chosen when F can be called with a vector that is a non-const rvalue. The call is never run;
// just its type is asked for.
template <typename F>
struct AcceptsTemporaryVector<F, std::void_t<decltype(std::declval<F>()(std::vector<RingElem>{}))>>
    : std::true_type
{};
// Wraps the overloaded name DiagMat in a type that can be passed as a template argument. The call
// stands in the return type so that a refused argument removes the operator quietly. No body is
// needed, since the operator is used in unevaluated expressions alone, and forwarding keeps
// constness and value category.
struct CallDiagMat
{
    template <typename V> auto operator()(V&& v) -> decltype(DiagMat(std::forward<V>(v)));
};
struct CallColMat
{
    template <typename V> auto operator()(V&& v) -> decltype(ColMat(std::forward<V>(v)));
};
// Named vectors must be accepted. Without these two checks the refusals below could also come from
// a wrapper that accepts nothing at all.
static_assert(std::is_invocable_v<CallDiagMat, std::vector<RingElem>&>);
static_assert(std::is_invocable_v<CallColMat, const std::vector<RingElem>&>);
static_assert(!AcceptsTemporaryVector<CallDiagMat>::value);
static_assert(!AcceptsTemporaryVector<CallColMat>::value);
// Nor can a temporary const vector, which would otherwise bind to the read-only overloads.
struct CallRowMat
{
    template <typename V> auto operator()(V&& v) -> decltype(RowMat(std::forward<V>(v)));
};
// A const rvalue needs its own test: it does not bind to a parameter of type vector&&, but it does
// bind to const vector&. Refusing plain temporaries alone would therefore let it through.
template <typename F, typename = void> struct AcceptsTemporaryConstVector : std::false_type
{};
template <typename F>
struct AcceptsTemporaryConstVector<
    F, std::void_t<decltype(std::declval<F>()(std::declval<const std::vector<RingElem>>()))>>
    : std::true_type
{};
// The same control for RowMat: a named const vector is accepted, so the refusals that follow are
// due to the argument being a temporary.
static_assert(std::is_invocable_v<CallRowMat, const std::vector<RingElem>&>);
static_assert(!AcceptsTemporaryVector<CallRowMat>::value);
static_assert(!AcceptsTemporaryConstVector<CallDiagMat>::value);
static_assert(!AcceptsTemporaryConstVector<CallColMat>::value);
static_assert(!AcceptsTemporaryConstVector<CallRowMat>::value);

std::vector<RingElem> Elems(const ring& R, const Ints& values)
{
    // An empty list gives an empty vector, which carries no ring; DiagMat and ColMat refuse such a
    // vector below.
    std::vector<RingElem> v;
    for (std::int32_t n : values)
        v.emplace_back(R, n);
    return v;
}

// The entries of v as integers.
Ints Values(const std::vector<RingElem>& v)
{
    // An element that is not an integer, or does not fit in 32 bits, is recorded as a test
    // failure. The loop still goes on, so the result has one integer for each element of v.
    Ints values;
    for (const RingElem& x : v) {
        ZZ N;
        EXPECT_TRUE(IsInteger(N, x));
        std::int32_t n = 0;
        EXPECT_TRUE(IsConvertible(n, N));
        values.push_back(n);
    }
    return values;
}

// The first n of the values 4, -3, 7, 2 as elements of R.
std::vector<RingElem> Input(const ring& R, std::int32_t n)
{
    // n must lie between 0 and 4, or the end iterator would leave the list. The product test asks
    // for at most one more than its largest dimension, 3 + 1 = 4. The values differ in size and
    // sign, so swapped positions show up in the results.
    const Ints all{4, -3, 7, 2};
    return Elems(R, Ints(all.begin(), all.begin() + n));
}

TEST(MatrixViews, ValueViewsEntriesAndSizes)
{
    const ring Z = NewRingZZ();
    struct Case
    {
        const char* label;
        // The builders return the writable handle type even though these views refuse writes. That
        // a write is not allowed is thus found at run time and not by the compiler.
        MatrixView M;
        std::int32_t rows, cols;
        Ints entries;
    };
    const Case cases[] = {
        {"zero", ZeroMat(Z, 2, 3), 2, 3, {0, 0, 0, 0, 0, 0}},
        {"zero 0x4", ZeroMat(Z, 0, 4), 0, 4, {}},
        {"identity", IdentityMat(Z, 3), 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"identity 0", IdentityMat(Z, 0), 0, 0, {}},
        {"filled", FilledMat(Z, 2, 3, RingElem(Z, 7)), 2, 3, {7, 7, 7, 7, 7, 7}},
        {"filled 3x0", FilledMat(Z, 3, 0, MachineInteger(7)), 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RingOf(c.M), Z);
        EXPECT_EQ(NumRows(c.M), c.rows);
        EXPECT_EQ(NumCols(c.M), c.cols);
        EXPECT_EQ(Entries(c.M), c.entries);
        // The handle in the table is the sole owner, so the builder has kept no share of the view
        // for itself.
        EXPECT_EQ(c.M->myRefCount(), 1);
    }
}

TEST(MatrixViews, ValueViewBuilderErrors)
{
    const ring Z = NewRingZZ();
    const ring F = NewResidueRing(7);
    const RingElem x(Z, 3);
    const RingElem other(F, 3);
    struct Case
    {
        const char* label;
        std::function<void()> call;
        ERR::ID code;
        const char* where;
    };
    // "zero both" is wrong in both sizes and must report the rows. The last two cases show that
    // FilledMat looks at its sizes before the ring of its value, and that the overload taking a ZZ
    // reports under the same text.
    const Case cases[] = {
        {"zero rows", [&] { ZeroMat(Z, -1, 2); }, ERR::BadRowIndex, "ZeroMat(R,n,m)"},
        {"zero cols", [&] { ZeroMat(Z, 2, -1); }, ERR::BadColIndex, "ZeroMat(R,n,m)"},
        {"zero both", [&] { ZeroMat(Z, -1, -1); }, ERR::BadRowIndex, "ZeroMat(R,n,m)"},
        {"identity", [&] { IdentityMat(Z, -1); }, ERR::BadRowIndex, "IdentityMat(R,dim)"},
        {"filled rows", [&] { FilledMat(Z, -1, 2, x); }, ERR::BadRowIndex, "FilledMat(R,n,m,x)"},
        {"filled cols", [&] { FilledMat(Z, 2, -1, x); }, ERR::BadColIndex, "FilledMat(R,n,m,x)"},
        {"filled mixed", [&] { FilledMat(Z, 2, 2, other); }, ERR::MixedRings, "FilledMat(R,n,m,x)"},
        // The size tests come before the ring test.
        {"filled mixed, bad rows", [&] { FilledMat(Z, -1, 2, other); }, ERR::BadRowIndex,
         "FilledMat(R,n,m,x)"},
        {"filled scalar, bad cols", [&] { FilledMat(Z, 1, -2, ZZ(4)); }, ERR::BadColIndex,
         "FilledMat(R,n,m,x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, c.code, c.where);
    }
    // A rational the ring cannot represent fails while the element is made.
    try {
        // 1/2 has no image in Z. The handler checks the code alone, because this error is raised
        // while the ring makes the element and not by a test of FilledMat.
        FilledMat(Z, 1, 1, QQ(ZZ(1), ZZ(2)));
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::EmbedQQFailed);
    }
}

TEST(MatrixViews, FilledMatKeepsItsOwnCopyOfTheValue)
{
    const ring Q = NewRingQQ(NewRingZZ());
    RingElem x(Q, 5);
    const MatrixView M = FilledMat(Q, 1, 2, x);
    // Changing x after the view is built must not reach M. This is the opposite of the vector
    // views below, which show later changes to the caller's data.
    x = 6;
    EXPECT_EQ(M(0, 1), 5);
    EXPECT_EQ(FilledMat(Q, 1, 1, ZZ(9))(0, 0), 9);
    EXPECT_EQ(FilledMat(Q, 1, 1, QQ(ZZ(1), ZZ(2)))(0, 0), QQ(ZZ(1), ZZ(2)));

    // The copy is freed with the view.
    const ring C(new CountingRing(11));
    {
        const RingElem y(C, 4);
        const MatrixView V = FilledMat(C, 2, 2, y);
        // One live element is y and the other is the copy inside the view. The four entries of the
        // 2x2 view share that single stored value.
        EXPECT_EQ(AsCountingRing(C).myLive, 2);
    }
    EXPECT_EQ(AsCountingRing(C).myLive, 0);
}

TEST(MatrixViews, ValueViewsRefuseWrites)
{
    const ring Z = NewRingZZ();
    MatrixView zeroM = ZeroMat(Z, 2, 2);
    MatrixView identity = IdentityMat(Z, 2);
    MatrixView filled = FilledMat(Z, 2, 2, MachineInteger(3));
    const RingElem r(Z, 1);
    struct Case
    {
        const char* label;
        std::function<void()> call;
        const char* where;
    };
    // These calls go straight to the member functions and skip the writability question that the
    // public SetEntry asks first. Each class must therefore refuse by itself, and the text names
    // the class and the kind of value. AssignZero on the zero matrix is missing from the list
    // because it is allowed.
    const Case cases[] = {
        {"identity zero", [&] { AssignZero(identity); }, "IdentityMat->myAssignZero()"},
        {"filled zero", [&] { AssignZero(filled); }, "FilledMatImpl->myAssignZero()"},
        {"zero ref", [&] { zeroM->myRefEntry(0, 0); }, "ZeroMat->myRefEntry(i,j)"},
        {"identity ref", [&] { identity->myRefEntry(0, 0); }, "IdentityMat->myRefEntry(i,j)"},
        {"filled ref", [&] { filled->myRefEntry(0, 0); }, "FilledMat->myRefEntry(i,j)"},
        {"zero r", [&] { zeroM->mySetEntry(0, 1, r); }, "SetEntry(ZeroMat,i,j,RingElem)"},
        {"zero n", [&] { zeroM->mySetEntry(0, 1, MachineInteger(1)); }, "SetEntry(ZeroMat,i,j,n)"},
        {"zero N", [&] { zeroM->mySetEntry(0, 1, ZZ(1)); }, "SetEntry(ZeroMat,i,j,ZZ)"},
        {"zero q", [&] { zeroM->mySetEntry(0, 1, QQ(1)); }, "SetEntry(ZeroMat,i,j,QQ)"},
        {"identity r", [&] { identity->mySetEntry(0, 1, r); },
         "SetEntry(IdentityMat,i,j,RingElem)"},
        {"identity n", [&] { identity->mySetEntry(0, 1, MachineInteger(1)); },
         "SetEntry(IdentityMat,i,j,n)"},
        {"identity N", [&] { identity->mySetEntry(0, 1, ZZ(1)); }, "SetEntry(IdentityMat,i,j,ZZ)"},
        {"identity q", [&] { identity->mySetEntry(0, 1, QQ(1)); }, "SetEntry(IdentityMat,i,j,QQ)"},
        {"filled r", [&] { filled->mySetEntry(0, 1, r); }, "SetEntry(FilledMat,i,j,RingElem)"},
        {"filled n", [&] { filled->mySetEntry(0, 1, MachineInteger(1)); },
         "SetEntry(FilledMat,i,j,n)"},
        {"filled N", [&] { filled->mySetEntry(0, 1, ZZ(1)); }, "SetEntry(FilledMat,i,j,ZZ)"},
        {"filled q", [&] { filled->mySetEntry(0, 1, QQ(1)); }, "SetEntry(FilledMat,i,j,QQ)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, ERR::ConstMatEntry, c.where);
    }
    // Zeroing the zero matrix does nothing; the public SetEntry asks about writability first.
    AssignZero(zeroM);
    // Position (1, 1) lies inside each of these 2x2 views, so the refusal can come from nothing
    // but writability. It now carries the code of the public function and not ConstMatEntry.
    for (MatrixView* M : {&zeroM, &identity, &filled}) {
        EXPECT_FALSE((*M)->myIsWritable(1, 1));
        ExpectError([&] { SetEntry(*M, 1, 1, r); }, ERR::BadMatrixSetEntry, "SetEntry(M,i,j,r)");
    }
    // After all the refused writes the views still show their defining values.
    EXPECT_EQ(Entries(identity), (Ints{1, 0, 0, 1}));
    EXPECT_EQ(Entries(filled), (Ints{3, 3, 3, 3}));
}

TEST(MatrixViews, ValueViewPredicates)
{
    const ring Z = NewRingZZ();
    struct Case
    {
        const char* label;
        ConstMatrixView M;
        bool symmetric, antiSymmetric, diagonal, zeroRow0, zeroCol0;
    };
    // A filled matrix is diagonal when it has no entry off the diagonal, as with 1x1, or when its
    // value is zero. The 2x2 matrix of fours fails both ways. The identity is not antisymmetric
    // because 1 differs from -1 in Z.
    const Case cases[] = {
        {"zero", ZeroMat(Z, 2, 2), true, true, true, true, true},
        {"identity", IdentityMat(Z, 2), true, false, true, false, false},
        {"filled", FilledMat(Z, 2, 2, MachineInteger(4)), true, false, false, false, false},
        {"filled 1x1", FilledMat(Z, 1, 1, MachineInteger(4)), true, false, true, false, false},
        {"filled with zero", FilledMat(Z, 3, 3, MachineInteger(0)), true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The dense copy stores its entries and has no defining value to answer from, so it serves
        // as an independent reference.
        const matrix dense = NewDenseMat(c.M);
        EXPECT_EQ(IsSymmetric(c.M), c.symmetric);
        EXPECT_EQ(IsAntiSymmetric(c.M), c.antiSymmetric);
        EXPECT_EQ(IsDiagonal(c.M), c.diagonal);
        EXPECT_EQ(IsZeroRow(c.M, 0), c.zeroRow0);
        EXPECT_EQ(IsZeroCol(c.M, 0), c.zeroCol0);
        // The answers from the defining data agree with those of a dense copy.
        EXPECT_EQ(IsAntiSymmetric(dense), c.antiSymmetric);
        EXPECT_EQ(IsDiagonal(dense), c.diagonal);
        EXPECT_EQ(IsZeroRow(dense, 0), c.zeroRow0);
    }
    // Without entries there is nothing to contradict the predicate, so the size must be looked at
    // before the defining value. A rule such as "the identity is never antisymmetric" would be
    // wrong for dimension 0.
    EXPECT_TRUE(IsAntiSymmetric(IdentityMat(Z, 0)));
    EXPECT_TRUE(IsAntiSymmetric(FilledMat(Z, 0, 0, MachineInteger(4))));
    EXPECT_TRUE(IsZeroRow(FilledMat(Z, 2, 0, MachineInteger(4)), 1));
}

TEST(MatrixViews, Equality)
{
    const ring Z = NewRingZZ();
    const ring F = NewResidueRing(7);
    // The diagonal views in the table refer to these three vectors without copying them, so the
    // vectors are declared before the table and outlive it. zeros is const and gives read-only
    // views; the other two give writable ones.
    std::vector<RingElem> ones = Elems(Z, {1, 1});
    std::vector<RingElem> diag = Elems(Z, {1, 2});
    const std::vector<RingElem> zeros = Elems(Z, {0, 0});
    struct Case
    {
        const char* label;
        ConstMatrixView A, B;
        bool equal;
    };
    // Several pairs appear in both orders because the call is dispatched on the left operand, and
    // each class has to recognise the others. Matrices of the same shape over different rings are
    // simply unequal in these cases, where the default comparison of test views throws MixedRings.
    // Two 0x0 matrices are equal whatever kind of view they come from.
    const Case cases[] = {
        {"zero 0x0, identity 0", ZeroMat(Z, 0, 0), IdentityMat(Z, 0), true},
        {"identity 0, zero 0x0", IdentityMat(Z, 0), ZeroMat(Z, 0, 0), true},
        {"zero, identity", ZeroMat(Z, 2, 2), IdentityMat(Z, 2), false},
        {"identity, zero", IdentityMat(Z, 2), ZeroMat(Z, 2, 2), false},
        {"zero, zero", ZeroMat(Z, 2, 3), ZeroMat(Z, 2, 3), true},
        {"zero, other shape", ZeroMat(Z, 2, 3), ZeroMat(Z, 3, 2), false},
        {"zero, other ring", ZeroMat(Z, 2, 2), ZeroMat(F, 2, 2), false},
        {"zero, dense other ring", ZeroMat(Z, 1, 1), NewDenseMat(F, 1, 1), false},
        {"zero, dense zero", ZeroMat(Z, 2, 2), NewDenseMat(Z, 2, 2), true},
        {"zero, dense", ZeroMat(Z, 2, 2), NewDenseMat(Z, 2, 2, Rows{{0, 0}, {0, 1}}), false},
        {"zero, filled 0", ZeroMat(Z, 2, 2), FilledMat(Z, 2, 2, MachineInteger(0)), true},
        {"zero, filled 1", ZeroMat(Z, 2, 2), FilledMat(Z, 2, 2, MachineInteger(1)), false},
        {"zero, const diag 0", ZeroMat(Z, 2, 2), DiagMat(zeros), true},
        {"zero, diag", ZeroMat(Z, 2, 2), DiagMat(diag), false},
        {"identity, identity", IdentityMat(Z, 2), IdentityMat(Z, 2), true},
        {"identity, diag of ones", IdentityMat(Z, 2), DiagMat(ones), true},
        {"identity, diag", IdentityMat(Z, 2), DiagMat(diag), false},
        {"identity, dense", IdentityMat(Z, 2), NewDenseMat(Z, 2, 2, Rows{{1, 0}, {0, 1}}), true},
        {"identity, other ring", IdentityMat(Z, 1), IdentityMat(F, 1), false},
        {"filled, filled", FilledMat(Z, 2, 2, MachineInteger(3)),
         FilledMat(Z, 2, 2, MachineInteger(3)), true},
        {"filled, filled other", FilledMat(Z, 2, 2, MachineInteger(3)),
         FilledMat(Z, 2, 2, MachineInteger(4)), false},
        {"filled 0, zero", FilledMat(Z, 2, 2, MachineInteger(0)), ZeroMat(Z, 2, 2), true},
        {"filled, zero", FilledMat(Z, 2, 2, MachineInteger(3)), ZeroMat(Z, 2, 2), false},
        {"filled no rows, identity", FilledMat(Z, 0, 0, MachineInteger(3)), IdentityMat(Z, 0),
         true},
        {"filled, dense", FilledMat(Z, 1, 2, MachineInteger(3)), NewDenseMat(Z, 1, 2, Rows{{3, 3}}),
         true},
        {"filled, other ring", FilledMat(Z, 1, 1, MachineInteger(3)),
         FilledMat(F, 1, 1, MachineInteger(3)), false},
        {"diag of ones, identity", DiagMat(ones), IdentityMat(Z, 2), true},
        {"diag, diag", DiagMat(diag), DiagMat(diag), true},
        {"diag, const diag", DiagMat(diag), DiagMat(zeros), false},
        {"const diag 0, zero", DiagMat(zeros), ZeroMat(Z, 2, 2), true},
        {"diag, dense", DiagMat(diag), NewDenseMat(Z, 2, 2, Rows{{1, 0}, {0, 2}}), true},
        {"diag, dense off diagonal", DiagMat(diag), NewDenseMat(Z, 2, 2, Rows{{1, 1}, {0, 2}}),
         false},
        {"diag, other ring", DiagMat(diag), ZeroMat(F, 2, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.A->myIsEqual(c.B), c.equal);
    }
}

TEST(MatrixViews, ProductsAgreeWithADenseCopy)
{
    const ring Z = NewRingZZ();
    // The views made from d and col refer to these vectors, which must stay alive and unchanged
    // while the table is in use.
    std::vector<RingElem> d = Elems(Z, {2, -1, 3});
    std::vector<RingElem> col = Elems(Z, {1, 0, -2});
    struct Case
    {
        const char* label;
        ConstMatrixView M;
        // A transpose hands each product to the other product of the matrix it views, whose
        // size error names that product.
        bool transposed;
    };
    // The row view is marked as transposed too, since its size errors name the other product. The
    // sub-matrix takes rows 2 and 0 of the identity in that order, so its rows are (0, 0, 1) and
    // (1, 0, 0).
    const Case cases[] = {
        {"zero", ZeroMat(Z, 2, 3), false},
        {"identity", IdentityMat(Z, 3), false},
        {"filled", FilledMat(Z, 2, 3, MachineInteger(5)), false},
        {"filled with zero", FilledMat(Z, 3, 2, MachineInteger(0)), false},
        {"filled without rows", FilledMat(Z, 0, 2, MachineInteger(5)), false},
        {"filled without columns", FilledMat(Z, 2, 0, MachineInteger(5)), false},
        {"diag", DiagMat(d), false},
        {"col", ColMat(col), false},
        {"row", RowMat(col), true},
        {"transpose of filled", transpose(FilledMat(Z, 2, 3, MachineInteger(-2))), true},
        {"transpose of dense", transpose(NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {4, 5, 6}})), true},
        {"submat of identity", submat(IdentityMat(Z, 3), {2, 0}, {0, 1, 2}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The same entries stored one by one. Products of this copy give the expected values, so
        // no result has to be worked out by hand for each view.
        const matrix dense = NewDenseMat(c.M);
        const std::int32_t rows = NumRows(c.M);
        const std::int32_t cols = NumCols(c.M);
        {
            const std::vector<RingElem> w = Input(Z, rows);
            // Both results start at 99. A position that the view forgets to write keeps 99 and
            // differs from the dense result. This matters most for a matrix without rows, where w
            // is empty.
            std::vector<RingElem> got(cols, RingElem(Z, 99));
            std::vector<RingElem> want(cols, RingElem(Z, 99));
            c.M->myMulByRow(got, w);
            dense->myMulByRow(want, w);
            EXPECT_EQ(Values(got), Values(want));
        }
        {
            // The column product reads one element for each column and writes one for each row, so
            // the two lengths are exchanged compared with the block above.
            const std::vector<RingElem> w = Input(Z, cols);
            std::vector<RingElem> got(rows, RingElem(Z, 99));
            std::vector<RingElem> want(rows, RingElem(Z, 99));
            c.M->myMulByCol(got, w);
            dense->myMulByCol(want, w);
            EXPECT_EQ(Values(got), Values(want));
        }
        // Wrong lengths are refused before anything is read or written.
        std::vector<RingElem> tooLong = Input(Z, rows + 1);
        // One element more than the product needs, which is allowed. The error expected from the
        // first call is therefore due to the operand alone, which has rows + 1 elements.
        std::vector<RingElem> lhs(cols + 1, RingElem(Z, 1));
        const char* rowWhere =
            c.transposed ? "ConstMatrixViewBase::myMulByCol" : "ConstMatrixViewBase::myMulByRow";
        const char* colWhere =
            c.transposed ? "ConstMatrixViewBase::myMulByRow" : "ConstMatrixViewBase::myMulByCol";
        ExpectError([&] { c.M->myMulByRow(lhs, tooLong); }, ERR::BadArraySize, rowWhere);
        // With no rows a result vector cannot be too short, and rows - 1 would turn into a huge
        // unsigned length.
        if (rows > 0) {
            std::vector<RingElem> shortLhs(rows - 1, RingElem(Z, 1));
            const std::vector<RingElem> w = Input(Z, cols);
            // The operand has the right length here, so the short result vector is what must be
            // refused.
            ExpectError([&] { c.M->myMulByCol(shortLhs, w); }, ERR::BadArraySize, colWhere);
        }
    }
    // The output may be the input.
    std::vector<RingElem> w = Elems(Z, {1, 2, 3});
    // Entry by entry, 1*2, 2*(-1) and 3*3.
    DiagMat(d)->myMulByCol(w, w);
    EXPECT_EQ(Values(w), (Ints{2, -2, 9}));
    // Each result is 2*(2 - 2 + 9) = 18. The sum has to be complete before w is written: with 18
    // already stored in w[0], a second sum would give 2*(18 - 2 + 9) = 50.
    FilledMat(Z, 3, 3, MachineInteger(2))->myMulByRow(w, w);
    EXPECT_EQ(Values(w), (Ints{18, 18, 18}));
}

TEST(MatrixViews, DiagMatViewsTheCallersVector)
{
    const ring Z = NewRingZZ();
    std::vector<RingElem> v = Elems(Z, {3, 0, 5});
    MatrixView D = DiagMat(v);
    EXPECT_EQ(NumRows(D), 3);
    EXPECT_EQ(NumCols(D), 3);
    EXPECT_EQ(RingOf(D), Z);
    EXPECT_EQ(Entries(D), (Ints{3, 0, 0, 0, 0, 0, 0, 0, 5}));
    EXPECT_TRUE(IsSymmetric(D));
    EXPECT_TRUE(IsDiagonal(D));
    // On the diagonal antisymmetry needs x = -x, which 3 and 5 do not satisfy in Z.
    EXPECT_FALSE(IsAntiSymmetric(D));
    EXPECT_FALSE(IsZeroRow(D, 0));
    // The second element of v is 0, so row 1 and column 1 of the view hold nothing but zeros.
    EXPECT_TRUE(IsZeroRow(D, 1));
    EXPECT_TRUE(IsZeroCol(D, 1));
    EXPECT_FALSE(IsZeroCol(D, 2));

    // Only the diagonal is writable; a write changes the caller's vector.
    EXPECT_FALSE(D->myIsWritable(0, 1));
    EXPECT_TRUE(D->myIsWritable(1, 1));
    // The public SetEntry asks myIsWritable and refuses before the view is told to write. The
    // position itself is valid.
    ExpectError([&] { SetEntry(D, 0, 1, MachineInteger(4)); }, ERR::BadMatrixSetEntry,
                "SetEntry(M,i,j,r)");
    SetEntry(D, 1, 1, MachineInteger(4));
    EXPECT_EQ(Values(v), (Ints{3, 4, 5}));
    // One write for each remaining kind of value: -1 from a big integer, 6/3 = 2 from a rational,
    // and 8 from a ring element, which replaces the 4 just written.
    SetEntry(D, 0, 0, ZZ(-1));
    SetEntry(D, 2, 2, QQ(ZZ(6), ZZ(3)));
    SetEntry(D, 1, 1, RingElem(Z, 8));
    EXPECT_EQ(Values(v), (Ints{-1, 8, 2}));
    // The reference leads straight to the element of v, so this assignment does not go through
    // SetEntry.
    D->myRefEntry(2, 2) = 9;
    EXPECT_EQ(v[2], 9);
    // The view shows the vector's current entries.
    v[0] = 7;
    EXPECT_EQ(D(0, 0), 7);
    // A ring element of another ring is refused, leaving the entry as it was.
    const ring F = NewResidueRing(7);
    // Called on the view directly, so the free SetEntry with its ring test is not involved. Just
    // the type of the exception is checked here.
    EXPECT_THROW(D->mySetEntry(1, 1, RingElem(F, 1)), ErrorInfo);
    EXPECT_EQ(v[1], 8);

    // Unlike a sub-matrix, the diagonal view can zero itself without meeting its fixed zeros: it
    // clears the three elements of v and raises no error.
    AssignZero(D);
    EXPECT_EQ(Values(v), (Ints{0, 0, 0}));
    // The same view answered false further up. The predicates look at the vector at the time of
    // the call and keep no earlier answer.
    EXPECT_TRUE(IsAntiSymmetric(D));
}

TEST(MatrixViews, ConstDiagMatReads)
{
    const ring Z = NewRingZZ();
    const std::vector<RingElem> v = Elems(Z, {0, 2});
    const ConstMatrixView D = DiagMat(v);
    EXPECT_EQ(Entries(D), (Ints{0, 0, 0, 2}));
    // v[0] is 0 and v[1] is 2, so row 0 is zero and column 1 is not.
    EXPECT_TRUE(IsZeroRow(D, 0));
    EXPECT_FALSE(IsZeroCol(D, 1));
    EXPECT_TRUE(IsDiagonal(D));
    EXPECT_EQ(Text(D), "matrix(ZZ)(2, 2)\n[\n [0, 0],\n [0, 2]\n]\n");
}

TEST(MatrixViews, VectorViewBuilderErrors)
{
    const ring Z = NewRingZZ();
    const ring F = NewResidueRing(7);
    // The builders take no ring argument, so the ring has to come from the elements, and an empty
    // vector has none to give.
    std::vector<RingElem> empty;
    const std::vector<RingElem> constEmpty;
    // The foreign element comes second here and third in constMixed, so comparing just the first
    // two elements would not be enough.
    std::vector<RingElem> mixed{RingElem(Z, 1), RingElem(F, 1)};
    const std::vector<RingElem> constMixed{RingElem(Z, 1), RingElem(Z, 2), RingElem(F, 1)};
    struct Case
    {
        const char* label;
        std::function<void()> call;
        ERR::ID code;
        const char* where;
    };
    // The errors of RowMat carry the text ColMat(v). That fits the product test above, where a row
    // view behaves as the transpose of a column view.
    const Case cases[] = {
        {"diag empty", [&] { DiagMat(empty); }, ERR::nonstandard, "DiagMat(v)"},
        {"const diag empty", [&] { DiagMat(constEmpty); }, ERR::nonstandard, "DiagMat(v)"},
        {"diag mixed", [&] { DiagMat(mixed); }, ERR::MixedRings, "DiagMat(v)"},
        {"const diag mixed", [&] { DiagMat(constMixed); }, ERR::MixedRings, "DiagMat(v)"},
        {"col empty", [&] { ColMat(empty); }, ERR::nonstandard, "ColMat(v)"},
        {"const col empty", [&] { ColMat(constEmpty); }, ERR::nonstandard, "ColMat(v)"},
        {"col mixed", [&] { ColMat(mixed); }, ERR::MixedRings, "ColMat(v)"},
        {"const col mixed", [&] { ColMat(constMixed); }, ERR::MixedRings, "ColMat(v)"},
        {"row empty", [&] { RowMat(empty); }, ERR::nonstandard, "ColMat(v)"},
        {"row mixed", [&] { RowMat(constMixed); }, ERR::MixedRings, "ColMat(v)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError(c.call, c.code, c.where);
    }
    // The code nonstandard does not tell the reason, so for this case the message is checked as
    // well. DiagMat and ColMat use different wording.
    try {
        DiagMat(empty);
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "Empty vector");
    }
    try {
        ColMat(empty);
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "empty vector of ring elems");
    }
}

TEST(MatrixViews, VectorViewsRefuseAVectorWhoseLengthChanged)
{
    const ring Z = NewRingZZ();
    std::vector<RingElem> v = Elems(Z, {1, 2});
    const MatrixView D = DiagMat(v);
    const MatrixView C = ColMat(v);
    // v itself is not const, so the cast is needed to reach the overload that gives a read-only
    // row.
    const ConstMatrixView R = RowMat(static_cast<const std::vector<RingElem>&>(v));
    // The views now expect 2 elements and find 3. The length is compared when an entry is read, so
    // the error appears at the access and not here.
    v.emplace_back(Z, 3);
    ExpectError([&] { D(0, 0); }, ERR::BadArraySize, "DiagMat(v)");
    ExpectError([&] { C(0, 0); }, ERR::BadArraySize, "ColMat(v)");
    ExpectError([&] { R(0, 1); }, ERR::BadArraySize, "ColMat(v)");
    // With the old length back the views work again. emplace_back may have moved the elements in
    // memory, so a view may not hold on to their earlier addresses.
    v.pop_back();
    EXPECT_EQ(D(1, 1), 2);
}

TEST(MatrixViews, ColMatAndRowMatViewTheCallersVector)
{
    const ring Z = NewRingZZ();
    std::vector<RingElem> v = Elems(Z, {1, 0, 3, 4});
    // C and R view the same vector, so what is written through one can be read through the other.
    MatrixView C = ColMat(v);
    MatrixView R = RowMat(v);
    EXPECT_EQ(NumRows(C), 4);
    EXPECT_EQ(NumCols(C), 1);
    EXPECT_EQ(NumRows(R), 1);
    EXPECT_EQ(NumCols(R), 4);
    EXPECT_EQ(RingOf(R), Z);
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(C(k, 0), v[k]);
        EXPECT_EQ(R(0, k), v[k]);
    }
    // Element 1 of v is 0: it forms row 1 of the column view and column 1 of the row view.
    EXPECT_TRUE(IsZeroRow(C, 1));
    EXPECT_FALSE(IsZeroCol(C, 0));
    EXPECT_TRUE(IsZeroCol(R, 1));
    EXPECT_FALSE(IsZeroRow(R, 0));

    // Every entry is writable, through the column and through the row.
    SetEntry(C, 1, 0, MachineInteger(5));
    SetEntry(R, 0, 2, ZZ(6));
    SetEntry(R, 0, 3, QQ(ZZ(-4), ZZ(2)));
    SetEntry(C, 0, 0, RingElem(Z, 8));
    // Positions 0 and 1 were written through the column, 2 and 3 through the row; the last value
    // is -4/2 = -2.
    EXPECT_EQ(Values(v), (Ints{8, 5, 6, -2}));
    R->myRefEntry(0, 1) = 11;
    EXPECT_EQ(v[1], 11);
    // Position (1, 0) exists in C but not in R, and (0, 1) below exists in R but not in C. Each
    // index is judged by the shape of the view that is written.
    ExpectError([&] { SetEntry(R, 1, 0, MachineInteger(1)); }, ERR::BadRowIndex,
                "SetEntry(M,i,j,n)");
    ExpectError([&] { SetEntry(C, 0, 1, MachineInteger(1)); }, ERR::BadColIndex,
                "SetEntry(M,i,j,n)");
    AssignZero(R);
    EXPECT_EQ(Values(v), (Ints{0, 0, 0, 0}));
    // The row was zeroed, and the column sees it because both read v.
    EXPECT_TRUE(IsZeroCol(C, 0));

    // A const vector can be viewed both ways as well, but both results are read-only.
    const std::vector<RingElem> w = Elems(Z, {2, 3});
    const ConstMatrixView CW = ColMat(w);
    EXPECT_EQ(Entries(CW), (Ints{2, 3}));
    EXPECT_EQ(Entries(RowMat(w)), (Ints{2, 3}));
    EXPECT_EQ(Text(RowMat(w)), "matrix(ZZ)(1, 2)\n[\n [2, 3]\n]\n");
    EXPECT_EQ(Text(CW), "matrix(ZZ)(2, 1)\n[\n [2],\n [3]\n]\n");
}

TEST(MatrixViews, TransposeSwapsRowsAndColumns)
{
    const ring Z = NewRingZZ();
    matrix M = NewDenseMat(Z, 2, 3, Rows{{1, 2, 3}, {0, 0, 0}});
    MatrixView T = transpose(M);
    EXPECT_EQ(NumRows(T), 3);
    EXPECT_EQ(NumCols(T), 2);
    EXPECT_EQ(RingOf(T), Z);
    EXPECT_EQ(Entries(T), (Ints{1, 0, 2, 0, 3, 0}));
    // A zero row of M is a zero column of the transpose.
    EXPECT_TRUE(IsZeroCol(T, 1));
    EXPECT_FALSE(IsZeroCol(T, 0));
    // Row 2 of T is column 2 of M, which holds 3 and 0.
    EXPECT_FALSE(IsZeroRow(T, 2));
    EXPECT_EQ(Text(T), "matrix(ZZ)(3, 2)\n[\n [1, 0],\n [2, 0],\n [3, 0]\n]\n");

    // Writing entry (i, j) of the transpose writes M(j, i).
    SetEntry(T, 2, 1, MachineInteger(7));
    SetEntry(T, 0, 1, ZZ(8));
    SetEntry(T, 1, 1, QQ(9));
    SetEntry(T, 1, 0, RingElem(Z, -2));
    T->myRefEntry(0, 0) = 5;
    // T(2, 1) = 7 went to M(1, 2), T(0, 1) = 8 to M(1, 0), T(1, 1) = 9 to M(1, 1), T(1, 0) = -2 to
    // M(0, 1) and T(0, 0) = 5 to M(0, 0). M(0, 2) was not written and keeps 3.
    EXPECT_EQ(Entries(M), (Ints{5, -2, 3, 8, 9, 7}));
    // T is 3x2, so column 2 is out of range. The error speaks of a column of T and not of a row of
    // M, because the indices are tested before they are exchanged.
    ExpectError([&] { SetEntry(T, 0, 2, MachineInteger(1)); }, ERR::BadColIndex,
                "SetEntry(M,i,j,n)");

    // The transpose of the transpose is M again.
    EXPECT_TRUE(transpose(T)->myIsEqual(M));
    AssignZero(T);
    // The round brackets matter: Ints(6, 0) is six zeros, whereas Ints{6, 0} would be the two
    // numbers 6 and 0.
    EXPECT_EQ(Entries(M), Ints(6, 0));

    // A read-only transpose of a read-only view.
    const ConstMatrixView C = transpose(ConstMatrixView(IdentityMat(Z, 2)));
    EXPECT_EQ(Entries(C), (Ints{1, 0, 0, 1}));
    EXPECT_FALSE(IsZeroRow(C, 0));
}

TEST(MatrixViews, TransposeAsksWritabilityAtTheMirroredPosition)
{
    const ring Z = NewRingZZ();
    // Over a view writable on its diagonal only, the sub-matrix of rows {0, 1} and columns
    // {1, 2} is writable at (1, 0) only, so its transpose only at (0, 1).
    const MatrixView V = NewTestView(Z, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true);
    // S(1, 0) is V(1, 1), the one diagonal entry of V inside the selection. The others are V(0,
    // 1), V(0, 2) and V(1, 2).
    MatrixView S = submat(V, {0, 1}, {1, 2});
    MatrixView T = transpose(S);
    EXPECT_TRUE(S->myIsWritable(1, 0));
    EXPECT_FALSE(S->myIsWritable(0, 1));
    EXPECT_TRUE(T->myIsWritable(0, 1));
    EXPECT_FALSE(T->myIsWritable(1, 0));
    EXPECT_FALSE(T->myIsWritable(0, 0));
    // T(1, 0) is S(0, 1), which is V(0, 2) and off the diagonal. A transpose that asked S about
    // (1, 0) without exchanging the indices would wrongly allow this write.
    ExpectError([&] { SetEntry(T, 1, 0, MachineInteger(0)); }, ERR::BadMatrixSetEntry,
                "SetEntry(M,i,j,r)");
    SetEntry(T, 0, 1, MachineInteger(0));
    // The one permitted write passed through two views: T(0, 1) is S(1, 0), which is V(1, 1), and
    // there 5 became 0.
    EXPECT_EQ(Entries(V), (Ints{1, 2, 3, 4, 0, 6, 7, 8, 9}));
}

TEST(MatrixViews, SubmatSelectsEntries)
{
    const ring Z = NewRingZZ();
    matrix M = NewDenseMat(Z, 3, 3, Rows{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The lists fix the order as well as the choice: row 0 of S is row 2 of M and row 1 of S is
    // row 0 of M. S(0, 0) is thus M(2, 1) = 8.
    MatrixView S = submat(M, {2, 0}, {1, 2});
    EXPECT_EQ(NumRows(S), 2);
    EXPECT_EQ(NumCols(S), 2);
    EXPECT_EQ(RingOf(S), Z);
    EXPECT_EQ(Entries(S), (Ints{8, 9, 2, 3}));
    EXPECT_EQ(Text(S), "matrix(ZZ)(2, 2)\n[\n [8, 9],\n [2, 3]\n]\n");

    SetEntry(S, 0, 0, MachineInteger(-8));
    SetEntry(S, 1, 1, ZZ(-3));
    SetEntry(S, 0, 1, QQ(-9));
    SetEntry(S, 1, 0, RingElem(Z, -2));
    // S(0, 0) went to M(2, 1), S(1, 1) to M(0, 2), S(0, 1) to M(2, 2) and S(1, 0) to M(0, 1). Row
    // 1 and column 0 of M were not selected and are unchanged.
    EXPECT_EQ(Entries(M), (Ints{1, -2, -3, 4, 5, 6, 7, -8, -9}));
    S->myRefEntry(1, 0) = 20;
    EXPECT_EQ(M(0, 1), 20);

    // Zeroing a sub-matrix zeroes exactly the selected entries of M.
    MatrixView row1 = submat(M, {1}, {0, 2});
    AssignZero(row1);
    // Just M(1, 0) and M(1, 2) were selected. The 5 between them stays, so zeroing may not sweep
    // over the whole range from the first to the last index.
    EXPECT_EQ(Entries(M), (Ints{1, 20, -3, 0, 5, 0, 7, -8, -9}));

    // Empty lists make views with no rows or no columns.
    const ConstMatrixView noRows = submat(ConstMatrixView(M), {}, {0});
    // The list that is not empty still sets its dimension, so this view is 0x1 and not 0x0.
    EXPECT_EQ(NumRows(noRows), 0);
    EXPECT_EQ(NumCols(noRows), 1);
    EXPECT_EQ(NumCols(submat(M, {1, 2}, {})), 0);

    // A sub-matrix of a sub-matrix, and of a read-only view.
    EXPECT_EQ(Entries(submat(S, {1}, {1, 0})), (Ints{-3, 20}));
    EXPECT_EQ(Entries(submat(ConstMatrixView(IdentityMat(Z, 3)), {1, 2}, {1})), (Ints{1, 0}));
}

TEST(MatrixViews, SubmatErrors)
{
    const ring Z = NewRingZZ();
    const matrix M = NewDenseMat(Z, 3, 3);
    const ConstMatrixView C(M);
    struct Case
    {
        const char* label;
        Ints rows, cols;
        ERR::ID code;
        const char* where;
    };
    // Repeated indices would make two positions of the view stand for one entry of M, so that
    // writing one changed the other. The repetition in {0, 2, 0} is not between neighbours, so
    // comparing adjacent indices would miss it. When both lists repeat, the rows are reported
    // first.
    const Case cases[] = {
        {"row too big", {0, 5}, {1}, ERR::BadRowIndex, "submat(M,rows,cols)"},
        {"negative row", {-1}, {1}, ERR::BadRowIndex, "submat(M,rows,cols)"},
        {"col too big", {0}, {3}, ERR::BadColIndex, "submat(M,rows,cols)"},
        // Every index is tested before any repetition.
        {"repeat, then bad row", {0, 0, 5}, {1}, ERR::BadRowIndex, "submat(M,rows,cols)"},
        {"repeat, then bad col", {0, 0}, {1, 7}, ERR::BadColIndex, "submat(M,rows,cols)"},
        {"repeated row",
         {0, 2, 0},
         {1},
         ERR::BadRowIndex,
         "submat(M,rows,cols):  repeated row indices"},
        {"repeated col",
         {0},
         {1, 2, 1},
         ERR::BadColIndex,
         "submat(M,rows,cols):  repeated col indices"},
        {"repeated both",
         {1, 1},
         {2, 2},
         ERR::BadRowIndex,
         "submat(M,rows,cols):  repeated row indices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectError([&] { submat(M, c.rows, c.cols); }, c.code, c.where);
        // The read-only overload makes the same tests in the same order and reports the same text.
        ExpectError([&] { submat(C, c.rows, c.cols); }, c.code, c.where);
    }
}

TEST(MatrixViews, WritesThroughViewsOfValueViewsAreRefused)
{
    const ring Z = NewRingZZ();
    MatrixView T = transpose(IdentityMat(Z, 2));
    // The transpose passes the whole request to the matrix it views, so the error names
    // IdentityMat->myAssignZero().
    ExpectError([&] { AssignZero(T); }, ERR::ConstMatEntry, "IdentityMat->myAssignZero()");
    ExpectError([&] { T->mySetEntry(0, 1, ZZ(1)); }, ERR::ConstMatEntry,
                "SetEntry(IdentityMat,i,j,ZZ)");
    MatrixView S = submat(ZeroMat(Z, 3, 3), {0, 1}, {2});
    // A sub-matrix zeroes its entries one at a time, so the error is that of setting an entry to
    // an integer. It is raised even though zeroing the whole zero matrix is allowed and the entry
    // is already 0.
    ExpectError([&] { AssignZero(S); }, ERR::ConstMatEntry, "SetEntry(ZeroMat,i,j,n)");
    ExpectError([&] { S->myRefEntry(0, 0); }, ERR::ConstMatEntry, "ZeroMat->myRefEntry(i,j)");
    MatrixView F = submat(FilledMat(Z, 2, 2, MachineInteger(1)), {1}, {1});
    // The free function asks the sub-matrix about writability, which asks the filled matrix in
    // turn. The two direct calls that follow skip the question and meet the refusal of the filled
    // matrix itself.
    ExpectError([&] { SetEntry(F, 0, 0, MachineInteger(0)); }, ERR::BadMatrixSetEntry,
                "SetEntry(M,i,j,r)");
    ExpectError([&] { F->mySetEntry(0, 0, QQ(1)); }, ERR::ConstMatEntry,
                "SetEntry(FilledMat,i,j,QQ)");
    ExpectError([&] { F->mySetEntry(0, 0, RingElem(Z, 1)); }, ERR::ConstMatEntry,
                "SetEntry(FilledMat,i,j,RingElem)");
    // A diagonal view refuses writes off its diagonal, which a sub-matrix's zeroing reaches
    // without asking; the entries zeroed before the refusal stay zero.
    std::vector<RingElem> v = Elems(Z, {1, 2});
    // With both lists reversed, D(0, 0) is diagonal entry (1, 1), the 2. It is zeroed first; D(0,
    // 1) is then position (1, 0), which throws. That leaves v as (1, 0), and the 1 is never
    // reached.
    MatrixView D = submat(DiagMat(v), {1, 0}, {1, 0});
    ExpectError([&] { AssignZero(D); }, ERR::ConstMatEntry, "SetEntry(DiagMat,i,j,n)");
    EXPECT_EQ(Values(v), (Ints{1, 0}));
    // A single entry, position (0, 1) of the diagonal view. The calls below go past the public
    // SetEntry, and even the value 0 is refused there.
    MatrixView offDiagonal = submat(DiagMat(v), {0}, {1});
    ExpectError([&] { offDiagonal->myRefEntry(0, 0); }, ERR::ConstMatEntry,
                "DiagMat->myRefEntry(i,j)");
    ExpectError([&] { offDiagonal->mySetEntry(0, 0, RingElem(Z, 0)); }, ERR::ConstMatEntry,
                "SetEntry(DiagMat,i,j,RingElem)");
    ExpectError([&] { offDiagonal->mySetEntry(0, 0, ZZ(0)); }, ERR::ConstMatEntry,
                "SetEntry(DiagMat,i,j,ZZ)");
    ExpectError([&] { offDiagonal->mySetEntry(0, 0, QQ(0)); }, ERR::ConstMatEntry,
                "SetEntry(DiagMat,i,j,QQ)");
    EXPECT_EQ(Values(v), (Ints{1, 0}));
    // Zeroing a sub-matrix of off-diagonal positions never reaches the diagonal.
    std::vector<RingElem> w = Elems(Z, {4, 5, 6});
    // The four selections cover (0, 1); then (2, 1) and (0, 1); then (1, 0) and (1, 2); then (0,
    // 2) and (1, 2). In none of them is the row equal to the column.
    for (const auto& [rows, cols] :
         {std::pair<Ints, Ints>{{0}, {1}}, {{2, 0}, {1}}, {{1}, {0, 2}}, {{0, 1}, {2}}}) {
        // block keeps the temporary diagonal view alive, but neither of them owns w, which must
        // outlive both.
        MatrixView block = submat(DiagMat(w), rows, cols);
        ExpectError([&] { AssignZero(block); }, ERR::ConstMatEntry, "SetEntry(DiagMat,i,j,n)");
        EXPECT_EQ(Values(w), (Ints{4, 5, 6}));
    }
}

TEST(MatrixViews, ErrorsRecordTheirSourceFile)
{
    const ring Z = NewRingZZ();
    std::vector<RingElem> empty;
    // Each call breaks one rule: a negative size, a value from another ring, an empty vector, a
    // repeated index, and a write to a fixed matrix.
    const std::function<void()> calls[] = {
        [&] { ZeroMat(Z, -1, 0); },
        [&] { FilledMat(Z, 1, 1, RingElem(NewResidueRing(3))); },
        [&] { DiagMat(empty); },
        [&] {
            submat(IdentityMat(Z, 2), {0, 0}, {});
        },
        [&] { IdentityMat(Z, 1)->myAssignZero(); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& err) {
            // The match is on part of the path, so the directory does not matter. The name of this
            // test file does not contain the text looked for, so an error recorded with the place
            // of the call would fail here.
            EXPECT_NE(err.myFile().find("MatrixViews.cpp"), std::string::npos) << err.myFile();
        }
    }
}

TEST(MatrixViews, ViewsKeepWhatTheyViewAlive)
{
    const ring C(new CountingRing(11));
    {
        // The dense matrix is a temporary. After this statement the share held by T is all that
        // keeps its 2*3 = 6 entries alive.
        MatrixView T = transpose(NewDenseMat(C, 2, 3));
        MatrixView S = submat(T, {2}, {0, 1});
        // S(0, 1) is T(2, 1), which is entry (1, 2) of the dense matrix, so the write passes
        // through both views.
        SetEntry(S, 0, 1, MachineInteger(4));
        EXPECT_EQ(T(2, 1), 4);
        // One share belongs to the variable T and one to S.
        EXPECT_EQ(T->myRefCount(), 2);
        // Six elements belong to the dense matrix. The two views add none, since they store no
        // entries of their own.
        EXPECT_EQ(AsCountingRing(C).myLive, 6);
    }
    // S and T are gone, and the matrix behind them was freed with the last view.
    EXPECT_EQ(AsCountingRing(C).myLive, 0);
    // The variable C is the last owner of the ring, so the matrix, the views and the elements have
    // given back their shares of it too.
    EXPECT_EQ(C->myRefCount(), 1);
}

TEST(MatrixViews, PrintedForm)
{
    const ring Z = NewRingZZ();
    // These views store no table of entries, yet they print in the same form as a matrix that
    // does.
    EXPECT_EQ(Text(ZeroMat(Z, 2, 2)), "matrix(ZZ)(2, 2)\n[\n [0, 0],\n [0, 0]\n]\n");
    EXPECT_EQ(Text(IdentityMat(Z, 2)), "matrix(ZZ)(2, 2)\n[\n [1, 0],\n [0, 1]\n]\n");
    EXPECT_EQ(Text(FilledMat(Z, 1, 3, MachineInteger(-4))),
              "matrix(ZZ)(1, 3)\n[\n [-4, -4, -4]\n]\n");
    // The two empty shapes print differently: no rows gives nothing between the brackets, while
    // two rows without columns give two lines with [].
    EXPECT_EQ(Text(ZeroMat(Z, 0, 3)), "matrix(ZZ)(0, 3)\n[\n]\n");
    EXPECT_EQ(Text(ZeroMat(Z, 2, 0)), "matrix(ZZ)(2, 0)\n[\n [],\n []\n]\n");
}

} // namespace
} // namespace Zarta
