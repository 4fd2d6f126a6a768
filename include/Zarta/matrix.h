// The abstract matrices of ZartaLib (read-only views, writable views and owning matrices), their
// counted handles, checked entry access and writing, predicates, and text and OpenMath output.
#ifndef ZARTA_MATRIX_H
#define ZARTA_MATRIX_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

class ConstMatrixView;

// A read-only rectangular array of elements of one ring, numbered from (0, 0); it need not own
// its entries.  Entry operations never test indices: the free functions and handles do.  A new
// object has count 0; the first handle that takes it makes it 1, and the last one deletes it.
class ConstMatrixViewBase : protected IntrusiveReferenceCount
{
    friend class ConstMatrixView;

public:
    // The number of handles (and views) holding this object.
    using IntrusiveReferenceCount::myRefCount;

    virtual const ring& myRing() const = 0;
    virtual std::int32_t myNumRows() const = 0;
    virtual std::int32_t myNumCols() const = 0;
    // Entry (i, j).  Precondition: (i, j) is a valid position.
    virtual ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const = 0;

    // Whether M2 has the same shape and equal entries; different shapes answer false without
    // reading entries.  ERR::MixedRings (where "RingElem == RingElem") when entries of different
    // rings are compared.
    virtual bool myIsEqual(const ConstMatrixView& M2) const;
    // Entry (i, j) equals entry (j, i), respectively minus it with a zero diagonal.
    // Precondition: the matrix is square.
    virtual bool myIsSymmetric() const;
    virtual bool myIsAntiSymmetric() const;
    // Every entry off the diagonal is zero; any shape.
    virtual bool myIsDiagonal() const;
    // Every entry of row i (column j) is zero.  Precondition: i (j) is a valid index.
    virtual bool myIsZeroRow(std::int32_t i) const;
    virtual bool myIsZeroCol(std::int32_t j) const;
    // lhs = v*M (row vector times matrix), written to lhs[0 .. NumCols-1]; later elements of lhs
    // are untouched.  lhs may be v.  ERR::BadArraySize (where "ConstMatrixViewBase::myMulByRow")
    // unless v has NumRows elements and lhs at least NumCols; ERR::MixedRings (from the ring
    // arithmetic) for elements of another ring.  lhs is unchanged when an error is raised.
    virtual void myMulByRow(std::vector<RingElem>& lhs, const std::vector<RingElem>& v) const;
    // lhs = M*v (matrix times column vector), written to lhs[0 .. NumRows-1]; as myMulByRow, with
    // where "ConstMatrixViewBase::myMulByCol", v of NumCols and lhs of at least NumRows elements.
    virtual void myMulByCol(std::vector<RingElem>& lhs, const std::vector<RingElem>& v) const;
    // d = the determinant.  Preconditions: the matrix is square and d is an element of its ring.
    // Default: DetByGauss, which needs an integral domain.
    virtual void myDet(RefRingElem d) const;
    // The rank.  Precondition: the ring is an integral domain.  Default: RankByGauss.
    virtual std::int32_t myRank() const;
    // The text form: "matrix(" ring ")(" rows ", " cols ")\n[\n", one line " [" entries "]" per
    // row (a "," after every row but the last), then "]\n".
    virtual void myOutput(std::ostream& out) const;
    // The OpenMath form: linalg2.matrix applied to the ring, the two sizes, and one
    // linalg2.matrixrow application per row.
    virtual void myOutput(OpenMathOutput& OMOut) const;

protected:
    ConstMatrixViewBase() noexcept = default;
    ~ConstMatrixViewBase() override;
};

// A view whose entries may (some or all) be written.
class MatrixViewBase : public ConstMatrixViewBase
{
public:
    // Sets every writable entry to zero.
    virtual void myAssignZero() = 0;
    // Whether entry (i, j) may be written.  Precondition: (i, j) is a valid position.
    virtual bool myIsWritable(std::int32_t i, std::int32_t j) = 0;
    // A writable reference to entry (i, j).  Precondition: (i, j) is valid and writable.
    virtual RefRingElem myRefEntry(std::int32_t i, std::int32_t j) = 0;
    // Entry (i, j) = r, or the image of n, N or q in the ring.  Preconditions: (i, j) is valid and
    // writable, and r belongs to the ring.  Errors of the ring's embedding pass through.
    virtual void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) = 0;
    virtual void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) = 0;
    virtual void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) = 0;
    virtual void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) = 0;

protected:
    MatrixViewBase() noexcept = default;
    ~MatrixViewBase() override;
};

// A matrix that owns its entries; it can be resized and changed by row and column operations.
class MatrixBase : public MatrixViewBase
{
public:
    // A new zero matrix of the same kind over R with the given size, for the caller to wrap in
    // a matrix handle.
    virtual MatrixBase* myZeroClone(const ring& R, std::int32_t NumRows,
                                    std::int32_t NumCols) const = 0;
    // Changes the size, keeping the entries inside both shapes; new entries are zero.
    virtual void myResize(std::int32_t NumRows, std::int32_t NumCols) = 0;
    // Row i = c*row i; column j = c*column j.
    virtual void myRowMul(std::int32_t i, ConstRefRingElem c) = 0;
    virtual void myColMul(std::int32_t j, ConstRefRingElem c) = 0;
    // Row i1 = row i1 + c*row i2; column j1 = column j1 + c*column j2.
    virtual void myAddRowMul(std::int32_t i1, std::int32_t i2, ConstRefRingElem c) = 0;
    virtual void myAddColMul(std::int32_t j1, std::int32_t j2, ConstRefRingElem c) = 0;
    // Exchanges two rows, or two columns.
    virtual void mySwapRows(std::int32_t i1, std::int32_t i2) = 0;
    virtual void mySwapCols(std::int32_t j1, std::int32_t j2) = 0;

protected:
    MatrixBase() noexcept = default;
    ~MatrixBase() override;
};

// A handle to a read-only matrix or view, never null; copying shares the object.  A handle is
// not assignable (only `matrix` is), so a reference to this base part of a writable handle can
// never be made to hold an object that cannot be written.
class ConstMatrixView
{
public:
    // Holds M (new from a factory or already held).  Precondition: M is not null.
    explicit ConstMatrixView(const ConstMatrixViewBase* M) noexcept;
    ConstMatrixView(const ConstMatrixView& M) noexcept;
    ~ConstMatrixView();

    const ConstMatrixViewBase* operator->() const noexcept { return myPtr; }
    const ConstMatrixViewBase* myRawPtr() const noexcept { return myPtr; }

    // Entry (i, j).  ERR::BadRowIndex, then ERR::BadColIndex (where "M(i,j)") for an index out
    // of range.  The reference is valid while the matrix lives and the entry is not changed.
    ConstRefRingElem operator()(std::int32_t i, std::int32_t j) const;

protected:
    // Shares M's object; used by the assignable handle `matrix` only.
    void myAssign(const ConstMatrixView& M) noexcept;
    ConstMatrixView& operator=(const ConstMatrixView&) = delete;

    // NB: a MatrixView or matrix stores here an object that was given to it as writable, so
    // those handles may cast the const away again.
    const ConstMatrixViewBase* myPtr;
};

// A handle to a writable view; usable wherever a ConstMatrixView is expected.
class MatrixView : public ConstMatrixView
{
public:
    // Holds M.  Precondition: M is not null.
    explicit MatrixView(MatrixViewBase* M) noexcept : ConstMatrixView(M) {}
    MatrixView(const MatrixView& M) noexcept = default;
    MatrixView& operator=(const MatrixView&) = delete;
    ~MatrixView() = default;

    const MatrixViewBase* operator->() const noexcept
    {
        return static_cast<const MatrixViewBase*>(myPtr);
    }
    MatrixViewBase* operator->() noexcept
    {
        return const_cast<MatrixViewBase*>(static_cast<const MatrixViewBase*>(myPtr));
    }
};

// A handle to a matrix that owns its entries; usable wherever a MatrixView or ConstMatrixView
// is expected.  Assignment shares the other matrix; self-assignment is safe.
class matrix : public MatrixView
{
public:
    // Holds M.  Precondition: M is not null.
    explicit matrix(MatrixBase* M) noexcept : MatrixView(M) {}
    matrix(const matrix& M) noexcept = default;
    matrix& operator=(const matrix& M) noexcept
    {
        myAssign(M);
        return *this;
    }
    ~matrix() = default;

    const MatrixBase* operator->() const noexcept { return static_cast<const MatrixBase*>(myPtr); }
    MatrixBase* operator->() noexcept
    {
        return const_cast<MatrixBase*>(static_cast<const MatrixBase*>(myPtr));
    }
};

// The size and the ring of M.
std::int32_t NumRows(const ConstMatrixView& M);
std::int32_t NumCols(const ConstMatrixView& M);
const ring& RingOf(const ConstMatrixView& M);

// Pass when 0 <= i < NumRows(M) (0 <= j < NumCols(M)); else ERR::BadRowIndex (ERR::BadColIndex)
// with the where text given.  The overloads on the object serve the matrices' own operations.
void RequireRowIndex(const ConstMatrixView& M, std::int32_t i, const char* where);
void RequireColIndex(const ConstMatrixView& M, std::int32_t j, const char* where);
void RequireRowIndex(const ConstMatrixViewBase& M, std::int32_t i, const char* where);
void RequireColIndex(const ConstMatrixViewBase& M, std::int32_t j, const char* where);

// Entry (i, j) of M = r, or the image of n, N or q.  Checked in this order, the matrix unchanged
// on error: ERR::MixedRings (where "SetEntry(M,i,j,r)") when r is of another ring; the row and
// then column index (ERR::BadRowIndex, ERR::BadColIndex, where "SetEntry(M,i,j,r)",
// "SetEntry(M,i,j,n)", or "SetEntry(M,i,j,N)" for both ZZ and QQ); ERR::BadMatrixSetEntry (where
// "SetEntry(M,i,j,r)" for all four) when the view forbids writing the entry.  Errors of the
// ring's embedding (a rational it cannot represent) pass through.
void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, ConstRefRingElem r);
void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, const MachineInteger& n);
void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, const ZZ& N);
void SetEntry(MatrixView& M, std::int32_t i, std::int32_t j, const QQ& q);

// Sets every writable entry of M to zero.
void AssignZero(MatrixView& M);

// ERR::NotSquareMatrix (where "IsSymmetric", "IsAntiSymmetric", "IsDiagonal") unless M is
// square.
bool IsSymmetric(const ConstMatrixView& M);
bool IsAntiSymmetric(const ConstMatrixView& M);
bool IsDiagonal(const ConstMatrixView& M);
// Whether row i (column j) of M is zero.  ERR::BadRowIndex (where "IsZeroRow(M)"), respectively
// ERR::BadColIndex (where "IsZeroCol(M)"), for an index out of range.
bool IsZeroRow(const ConstMatrixView& M, std::int32_t i);
bool IsZeroCol(const ConstMatrixView& M, std::int32_t j);
// Whether every element of v is zero (true for an empty v).
bool IsZero(const std::vector<RingElem>& v);

// Writes (sends) M in its text (OpenMath) form.
std::ostream& operator<<(std::ostream& out, const ConstMatrixView& M);
OpenMathOutput& operator<<(OpenMathOutput& OMOut, const ConstMatrixView& M);

} // namespace Zarta

#endif // ZARTA_MATRIX_H
