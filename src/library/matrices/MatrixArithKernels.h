// The determinant and rank kernels on matrix objects, for the matrices' own myDet and myRank,
// which have no handle of themselves to pass to the public functions.
#ifndef ZARTA_MATRICES_MATRIXARITHKERNELS_H
#define ZARTA_MATRICES_MATRIXARITHKERNELS_H

#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <vector>

namespace Zarta::MatrixArithKernels {

// As det2x2, det3x3, DetByGauss and RankByGauss of MatrixArith.h, with the same checks and
// where-texts, on the object M itself.
void Det2x2(RefRingElem d, const ConstMatrixViewBase& M);
void Det3x3(RefRingElem d, const ConstMatrixViewBase& M);
void DetByGauss(RefRingElem d, const ConstMatrixViewBase& M);
std::int32_t RankByGauss(std::vector<std::int32_t>& v, const ConstMatrixViewBase& M);

} // namespace Zarta::MatrixArithKernels

#endif // ZARTA_MATRICES_MATRIXARITHKERNELS_H
