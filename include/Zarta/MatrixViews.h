// Matrix views that copy no entries: zero, identity and filled matrices computed from a value,
// diagonal, column and row matrices over a caller's vector, and transposes and sub-matrices of
// other matrices.
#ifndef ZARTA_MATRIXVIEWS_H
#define ZARTA_MATRIXVIEWS_H

#include "Zarta/MachineInteger.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// Lifetimes.  A transpose or sub-matrix holds a handle to the matrix it views, so it stays
// valid after the caller's own handles are gone.  The value views (zero, identity, filled) hold
// their ring and, for the filled view, a copy of the fill value.  The vector views (diagonal,
// column, row) keep only the address of the caller's vector and its length at construction:
// the caller must keep the vector alive while the view exists.  A change of the vector's length
// is detected and raises ERR::BadArraySize (where "DiagMat(v)" or "ColMat(v)") at the view's
// next use; its entries may change freely, and the view always shows the current ones.
// Temporary vectors, const or not, are refused at compile time.
//
// Writing.  The value views are writable views that refuse every write with
// ERR::ConstMatEntry (only AssignZero of a zero view succeeds, doing nothing); the public
// SetEntry never reaches that refusal, because these views answer that no entry is writable
// and SetEntry raises ERR::BadMatrixSetEntry first.  A writable vector, transpose or sub-matrix
// view writes through to what it views; a diagonal view is writable on its diagonal only.

// The n x m zero matrix over R.  Where "ZeroMat(R,n,m)": ERR::BadRowIndex for n < 0, then
// ERR::BadColIndex for m < 0.
MatrixView ZeroMat(const ring& R, std::int32_t n, std::int32_t m);

// The dim x dim identity matrix over R.  ERR::BadRowIndex (where "IdentityMat(R,dim)") for
// dim < 0.  Its products I->myMulByRow(lhs, w) and myMulByCol make lhs a copy of the whole of w.
MatrixView IdentityMat(const ring& R, std::int32_t dim);

// The n x m matrix over R whose every entry is x (the view keeps its own copy of x).  Where
// "FilledMat(R,n,m,x)": ERR::BadRowIndex for n < 0, then ERR::BadColIndex for m < 0, then
// ERR::MixedRings when x is not an element of R.  The scalar forms first make the element of R
// from the scalar (ERR::EmbedQQFailed when R cannot represent q).  Its products give every
// entry of lhs the value x * (sum of w), which is zero for an empty w.
MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, ConstRefRingElem x);
MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, const MachineInteger& x);
MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, const ZZ& x);
MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, const QQ& x);

// The square diagonal matrix with diagonal v, over the ring of v[0]; writable on its diagonal
// for a non-const v.  Where "DiagMat(v)": the free-text error "Empty vector" for an empty v,
// then ERR::MixedRings unless every entry is of the ring of v[0].  Writes off the diagonal that
// bypass SetEntry's writability test (D->myRefEntry, D->mySetEntry, or a sub-matrix's
// AssignZero) raise ERR::ConstMatEntry, where "DiagMat->myRefEntry(i,j)" or
// "SetEntry(DiagMat,i,j,RingElem)", "SetEntry(DiagMat,i,j,n)", "SetEntry(DiagMat,i,j,ZZ)",
// "SetEntry(DiagMat,i,j,QQ)".
MatrixView DiagMat(std::vector<RingElem>& v);
ConstMatrixView DiagMat(const std::vector<RingElem>& v);
MatrixView DiagMat(std::vector<RingElem>&& v) = delete;
ConstMatrixView DiagMat(const std::vector<RingElem>&& v) = delete;

// The len(v) x 1 matrix with column v, over the ring of v[0]; writable everywhere for a
// non-const v.  Where "ColMat(v)": the free-text error "empty vector of ring elems" for an
// empty v, then ERR::MixedRings unless every entry is of the ring of v[0].
MatrixView ColMat(std::vector<RingElem>& v);
ConstMatrixView ColMat(const std::vector<RingElem>& v);
MatrixView ColMat(std::vector<RingElem>&& v) = delete;
ConstMatrixView ColMat(const std::vector<RingElem>&& v) = delete;

// The 1 x len(v) matrix with row v: the transpose of ColMat(v), with its errors.
MatrixView RowMat(std::vector<RingElem>& v);
ConstMatrixView RowMat(const std::vector<RingElem>& v);
MatrixView RowMat(std::vector<RingElem>&& v) = delete;
ConstMatrixView RowMat(const std::vector<RingElem>&& v) = delete;

// The transpose of M: entry (i, j) is M(j, i).  The writable form writes through to M, and
// entry (i, j) is writable exactly when M's entry (j, i) is.
MatrixView transpose(MatrixView M);
ConstMatrixView transpose(ConstMatrixView M);

// The matrix whose entry (i, j) is M(rows[i], cols[j]); either list may be empty.  The lists
// are copied.  The writable form writes through to M; AssignZero zeroes exactly the selected
// entries of M.  Checked in this order: every row index (ERR::BadRowIndex), then every column
// index (ERR::BadColIndex), both with where "submat(M,rows,cols)"; then a repeated row index,
// ERR::BadRowIndex with where "submat(M,rows,cols):  repeated row indices", and a repeated
// column index, ERR::BadColIndex with where "submat(M,rows,cols):  repeated col indices".
MatrixView submat(MatrixView M, const std::vector<std::int32_t>& rows,
                  const std::vector<std::int32_t>& cols);
ConstMatrixView submat(ConstMatrixView M, const std::vector<std::int32_t>& rows,
                       const std::vector<std::int32_t>& cols);

} // namespace Zarta

#endif // ZARTA_MATRIXVIEWS_H
