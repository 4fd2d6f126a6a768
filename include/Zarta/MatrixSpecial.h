// Matrices made from other matrices: the tensor (Kronecker) product, and the image of a matrix
// under a ring homomorphism entry by entry.
#ifndef ZARTA_MATRIXSPECIAL_H
#define ZARTA_MATRIXSPECIAL_H

#include "Zarta/RingHom.h"
#include "Zarta/matrix.h"

namespace Zarta {

// A (x) B: the new dense (rows(A)*rows(B)) x (cols(A)*cols(B)) matrix whose block (i, j), of
// B's size, is A(i, j)*B.  Where "TensorMat(A,B)", in this order: ERR::MixedRings unless A and
// B are over the same ring; ERR::BadColIndex when the number of columns, then ERR::BadRowIndex
// when the number of rows, would exceed 2147483647.  A size of zero always passes.
matrix TensorMat(const ConstMatrixView& A, const ConstMatrixView& B);

// The new dense matrix over the codomain of phi, of M's size, whose entry (i, j) is
// phi(M(i, j)).  ERR::BadRingHomArg (from the application) when M has an entry and is not over
// the domain of phi; a matrix without entries gives an empty matrix over the codomain.
matrix apply(const RingHom& phi, const ConstMatrixView& M);

} // namespace Zarta

#endif // ZARTA_MATRIXSPECIAL_H
