// The default operations of the abstract matrices, the matrix handles, and the checked free
// functions on matrices.
#include "Zarta/matrix.h"

#include "Zarta/error.h"
#include "matrices/MatrixArithKernels.h"

#include <ostream>

namespace Zarta {

// ---------------------------------------------------------------------------------------------
// ConstMatrixViewBase defaults: every entry is read through myEntry, so they work for any view.

ConstMatrixViewBase::~ConstMatrixViewBase() = default;
MatrixViewBase::~MatrixViewBase() = default;
MatrixBase::~MatrixBase() = default;

// Compares shapes first and then entries, stopping at the first difference. The shape test also
// keeps the checked access M2(i, j) in range, and two empty matrices of the same shape are equal.
bool ConstMatrixViewBase::myIsEqual(const ConstMatrixView& M2) const
{
    if (myNumRows() != NumRows(M2) || myNumCols() != NumCols(M2))
        return false;
    for (std::int32_t i = 0; i < myNumRows(); ++i)
        for (std::int32_t j = 0; j < myNumCols(); ++j)
            if (myEntry(i, j) != M2(i, j))
                return false;
    return true;
}

// Tests only the pairs above the diagonal against their mirror images. It needs a square matrix:
// with more columns than rows, myEntry(i, a) would be asked for a row that does not exist. The
// free function IsSymmetric checks this before calling.
bool ConstMatrixViewBase::myIsSymmetric() const
{
    for (std::int32_t a = 0; a < myNumRows(); ++a)
        for (std::int32_t i = a + 1; i < myNumCols(); ++i)
            if (myEntry(a, i) != myEntry(i, a))
                return false;
    return true;
}

bool ConstMatrixViewBase::myIsAntiSymmetric() const
{
    // The diagonal needs its own test for zero. In characteristic 2 every x equals -x, so
    // comparing an entry with its own negative would accept a nonzero diagonal.
    for (std::int32_t i = 0; i < myNumRows(); ++i)
        if (!IsZero(myEntry(i, i)))
            return false;
    for (std::int32_t a = 0; a < myNumRows(); ++a)
        for (std::int32_t j = a + 1; j < myNumCols(); ++j)
            if (myEntry(a, j) != -myEntry(j, a))
                return false;
    return true;
}

// Unlike the two symmetry tests, this one never mirrors an index, so it stays in range for any
// shape; it is IsDiagonal that insists on a square matrix.
bool ConstMatrixViewBase::myIsDiagonal() const
{
    for (std::int32_t i = 0; i < myNumRows(); ++i)
        for (std::int32_t j = 0; j < myNumCols(); ++j)
            if (i != j && !IsZero(myEntry(i, j)))
                return false;
    return true;
}

// Expects i to be in range already, as IsZeroRow ensures. A row of a matrix without columns counts
// as zero.
bool ConstMatrixViewBase::myIsZeroRow(std::int32_t i) const
{
    for (std::int32_t j = 0; j < myNumCols(); ++j)
        if (!IsZero(myEntry(i, j)))
            return false;
    return true;
}

bool ConstMatrixViewBase::myIsZeroCol(std::int32_t j) const
{
    for (std::int32_t i = 0; i < myNumRows(); ++i)
        if (!IsZero(myEntry(i, j)))
            return false;
    return true;
}

// The products are summed into a scratch vector first and only then exchanged into lhs, so lhs
// may be v and an error in the ring arithmetic leaves lhs unchanged.
void ConstMatrixViewBase::myMulByRow(std::vector<RingElem>& lhs,
                                     const std::vector<RingElem>& v) const
{
    const std::int32_t rows = myNumRows();
    const std::int32_t cols = myNumCols();
    // For the product v*M, v needs exactly one entry per row, while lhs may be longer than the
    // number of columns; its surplus entries keep their values. With a 2 by 3 matrix, v has 2
    // entries and lhs at least 3.
    if (len(v) != rows || len(lhs) < cols)
        ZARTA_THROW(ERR::BadArraySize, "ConstMatrixViewBase::myMulByRow");
    std::vector<RingElem> scratch(cols, zero(myRing()));
    // Entry j is the sum of v[i]*M(i,j) over the rows: v = (1, 2) and rows (3, 4), (5, 6) give 1*3
    // + 2*5 = 13 and 1*4 + 2*6 = 16. The factor from v stays on the left, which matters if the
    // ring is not commutative.
    for (std::int32_t j = 0; j < cols; ++j)
        for (std::int32_t i = 0; i < rows; ++i)
            scratch[j] += v[i] * myEntry(i, j);
    for (std::int32_t j = 0; j < cols; ++j)
        swap(lhs[j], scratch[j]);
}

void ConstMatrixViewBase::myMulByCol(std::vector<RingElem>& lhs,
                                     const std::vector<RingElem>& v) const
{
    const std::int32_t rows = myNumRows();
    const std::int32_t cols = myNumCols();
    // The mirror image of the test in myMulByRow: v matches the columns exactly, and lhs must hold
    // at least one entry per row.
    if (len(v) != cols || len(lhs) < rows)
        ZARTA_THROW(ERR::BadArraySize, "ConstMatrixViewBase::myMulByCol");
    std::vector<RingElem> scratch(rows, zero(myRing()));
    // Here the matrix entry is the left factor. Rows (3, 4), (5, 6) times the column (1, 2) give
    // 3*1 + 4*2 = 11 and 5*1 + 6*2 = 17.
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j)
            scratch[i] += myEntry(i, j) * v[j];
    for (std::int32_t i = 0; i < rows; ++i)
        swap(lhs[i], scratch[i]);
}

void ConstMatrixViewBase::myDet(RefRingElem d) const
{
    MatrixArithKernels::DetByGauss(d, *this);
}

std::int32_t ConstMatrixViewBase::myRank() const
{
    // The kernel reports its pivot rows through this vector; only the rank is wanted here, so they
    // are dropped.
    std::vector<std::int32_t> pivotRows;
    return MatrixArithKernels::RankByGauss(pivotRows, *this);
}

void ConstMatrixViewBase::myOutput(std::ostream& out) const
{
    out << "matrix(" << myRing() << ")(" << myNumRows() << ", " << myNumCols() << ")\n[\n";
    for (std::int32_t i = 0; i < myNumRows(); ++i) {
        out << " [";
        for (std::int32_t j = 0; j < myNumCols(); ++j) {
            if (j > 0)
                out << ", ";
            out << myEntry(i, j);
        }
        out << "]";
        // Rows are separated by commas, with none after the last: rows (1, 2) and (3, 4) print as
        // " [1, 2]," and " [3, 4]" on lines of their own between the outer brackets.
        if (i + 1 < myNumRows())
            out << ",";
        out << "\n";
    }
    out << "]\n";
}

void ConstMatrixViewBase::myOutput(OpenMathOutput& OMOut) const
{
    // The matrix is one application holding the ring, the two dimensions and then one nested
    // application per row. Each start must be matched by its end, or the elements that follow
    // would land inside the wrong application.
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("linalg2", "matrix");
    OMOut << myRing();
    OMOut << MachineInteger(myNumRows()) << MachineInteger(myNumCols());
    for (std::int32_t i = 0; i < myNumRows(); ++i) {
        OMOut->mySendApplyStart();
        OMOut << OpenMathSymbol("linalg2", "matrixrow");
        for (std::int32_t j = 0; j < myNumCols(); ++j)
            OMOut << myEntry(i, j);
        OMOut->mySendApplyEnd();
    }
    OMOut->mySendApplyEnd();
}

// ---------------------------------------------------------------------------------------------
// Handles

ConstMatrixView::ConstMatrixView(const ConstMatrixViewBase* M) noexcept : myPtr(M)
{
    // Every handle holds one count on the object it points to, taken here and given back in the
    // destructor. M must not be null, since it is dereferenced at once.
    myPtr->myRefCountInc();
}

ConstMatrixView::ConstMatrixView(const ConstMatrixView& M) noexcept : myPtr(M.myPtr)
{
    myPtr->myRefCountInc();
}

ConstMatrixView::~ConstMatrixView()
{
    myPtr->myRefCountDec();
}

// NB: increment before decrement, so that self-assignment cannot delete the object.
void ConstMatrixView::myAssign(const ConstMatrixView& M) noexcept
{
    M.myPtr->myRefCountInc();
    myPtr->myRefCountDec();
    // Only the pointer is replaced: no entries are copied, and both handles now refer to the same
    // matrix.
    myPtr = M.myPtr;
}

ConstRefRingElem ConstMatrixView::operator()(std::int32_t i, std::int32_t j) const
{
    // Indices are tested here, for callers from outside; the default operations above call myEntry
    // directly, with loop bounds that already keep their indices in range.
    RequireRowIndex(*myPtr, i, "M(i,j)");
    RequireColIndex(*myPtr, j, "M(i,j)");
    return myPtr->myEntry(i, j);
}

// ---------------------------------------------------------------------------------------------
// Free functions

std::int32_t NumRows(const ConstMatrixView& M)
{
    return M->myNumRows();
}

std::int32_t NumCols(const ConstMatrixView& M)
{
    return M->myNumCols();
}

const ring& RingOf(const ConstMatrixView& M)
{
    return M->myRing();
}

void RequireRowIndex(const ConstMatrixViewBase& M, std::int32_t i, const char* where)
{
    // Valid rows run from 0 to myNumRows() - 1: with 3 rows, 2 passes while 3 and -1 throw. A
    // matrix without rows refuses every index.
    if (i < 0 || i >= M.myNumRows())
        ZARTA_THROW(ERR::BadRowIndex, where);
}

void RequireColIndex(const ConstMatrixViewBase& M, std::int32_t j, const char* where)
{
    if (j < 0 || j >= M.myNumCols())
        ZARTA_THROW(ERR::BadColIndex, where);
}

void RequireRowIndex(const ConstMatrixView& M, std::int32_t i, const char* where)
{
    // Unwraps the handle and forwards, so both overloads share one range test.
    RequireRowIndex(*M.myRawPtr(), i, where);
}

void RequireColIndex(const ConstMatrixView& M, std::int32_t j, const char* where)
{
    RequireColIndex(*M.myRawPtr(), j, where);
}

namespace {

// The index and writability tests shared by the SetEntry overloads.
void CheckSetEntry(MatrixView& M, std::int32_t i, std::int32_t j, const char* indexWhere)
{
    // The range tests come first, so that myIsWritable is asked only about positions that exist.
    RequireRowIndex(M, i, indexWhere);
    RequireColIndex(M, j, indexWhere);
    if (!M->myIsWritable(i, j))
        ZARTA_THROW(ERR::BadMatrixSetEntry, "SetEntry(M,i,j,r)");
}

} // namespace

void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, ConstRefRingElem r)
{
    // An element must belong to the matrix's own ring. This is tested before the indices, so a
    // call wrong in both ways reports MixedRings. The overloads for integers and rationals have no
    // owner ring to compare.
    if (owner(r) != RingOf(M))
        ZARTA_THROW(ERR::MixedRings, "SetEntry(M,i,j,r)");
    CheckSetEntry(M, i, j, "SetEntry(M,i,j,r)");
    M->mySetEntry(i, j, r);
}

void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, const MachineInteger& n)
{
    // All tests precede the write, so a refused call leaves the matrix as it was.
    CheckSetEntry(M, i, j, "SetEntry(M,i,j,n)");
    M->mySetEntry(i, j, n);
}

void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, const ZZ& N)
{
    CheckSetEntry(M, i, j, "SetEntry(M,i,j,N)");
    M->mySetEntry(i, j, N);
}

void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, const QQ& q)
{
    CheckSetEntry(M, i, j, "SetEntry(M,i,j,N)");
    M->mySetEntry(i, j, q);
}

void AssignZero(MatrixView& M)
{
    M->myAssignZero();
}

bool IsSymmetric(const ConstMatrixView& M)
{
    // A matrix that is not square is an error here, not a false answer, and the throw protects the
    // default myIsSymmetric from reading outside the matrix.
    if (NumRows(M) != NumCols(M))
        ZARTA_THROW(ERR::NotSquareMatrix, "IsSymmetric");
    return M->myIsSymmetric();
}

bool IsAntiSymmetric(const ConstMatrixView& M)
{
    if (NumRows(M) != NumCols(M))
        ZARTA_THROW(ERR::NotSquareMatrix, "IsAntiSymmetric");
    return M->myIsAntiSymmetric();
}

bool IsDiagonal(const ConstMatrixView& M)
{
    if (NumRows(M) != NumCols(M))
        ZARTA_THROW(ERR::NotSquareMatrix, "IsDiagonal");
    return M->myIsDiagonal();
}

bool IsZeroRow(const ConstMatrixView& M, std::int32_t i)
{
    // The index must be tested here, because the default myIsZeroRow passes it to myEntry
    // unchecked.
    RequireRowIndex(M, i, "IsZeroRow(M)");
    return M->myIsZeroRow(i);
}

bool IsZeroCol(const ConstMatrixView& M, std::int32_t j)
{
    RequireColIndex(M, j, "IsZeroCol(M)");
    return M->myIsZeroCol(j);
}

bool IsZero(const std::vector<RingElem>& v)
{
    for (const RingElem& x : v)
        if (!IsZero(x))
            return false;
    // Also reached for an empty vector, which therefore counts as zero.
    return true;
}

std::ostream& operator<<(std::ostream& out, const ConstMatrixView& M)
{
    // Printing is left to the matrix's own myOutput; the stream is returned so that insertions can
    // be chained.
    M->myOutput(out);
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& OMOut, const ConstMatrixView& M)
{
    M->myOutput(OMOut);
    return OMOut;
}

} // namespace Zarta
