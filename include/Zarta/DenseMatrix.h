// Dense matrices: matrices that own all their entries, stored row by row, made by the
// NewDenseMat factories.
#ifndef ZARTA_DENSEMATRIX_H
#define ZARTA_DENSEMATRIX_H

#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// A dense matrix is writable everywhere and implements every MatrixBase operation.  Its row and
// column operations (M->myRowMul and so on) test their indices first (ERR::BadRowIndex,
// ERR::BadColIndex) and then that the multiplier belongs to the matrix's ring (ERR::MixedRings),
// all with where "DenseMatImpl::myRowMul", "DenseMatImpl::myColMul", "DenseMatImpl::myAddRowMul",
// "DenseMatImpl::myAddColMul", "DenseMatImpl::mySwapRows" or "DenseMatImpl::mySwapCols".  The
// multiplier may be an entry of the matrix itself, and myAddRowMul(i, i, c) makes row i (1 + c)
// times row i.  An error, also one raised by the ring, leaves the matrix unchanged.  myResize and
// myZeroClone raise the size errors of NewDenseMat with where "DenseMatImpl::myResize" and
// "DenseMatImpl::myZeroClone".

// A new NumRows x NumCols zero matrix over R.  Where "NewDenseMat(R,n,m,M)": ERR::BadRowIndex
// for NumRows < 0, then ERR::BadColIndex for NumCols < 0, ERR::ArgTooBig when the number of
// entries exceeds 2147483647.
matrix NewDenseMat(const ring& R, std::int32_t NumRows, std::int32_t NumCols);

// A dense copy of M over RingOf(M), sharing no value with M.  ERR::ArgTooBig (where
// "NewDenseMat(R,n,m,M)") when M has more than 2147483647 entries.
matrix NewDenseMat(const ConstMatrixView& M);

// The n x m matrix over R whose entry (i, j) is the image of rows[i][j].  Where
// "NewDenseMat(R,n,m,M)", all tested before anything is made: ERR::BadRowIndex unless rows has
// exactly n rows, ERR::BadColIndex unless every row has exactly m values.
matrix NewDenseMat(const ring& R, std::int32_t n, std::int32_t m,
                   const std::vector<std::vector<std::int32_t>>& rows);

} // namespace Zarta

#endif // ZARTA_DENSEMATRIX_H
