// Matrices of big rationals of the procedural kernels (QQmat): products, reduction modulo the
// current prime and their height.
#ifndef ZARTA_FACTORIZERQQMAT_H
#define ZARTA_FACTORIZERQQMAT_H

#include "FactorizerFFmat.h"

#include <gmp.h>

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// A matrix of GMP rationals, row by row; either size may be 0.  Entries are canonical, except
// that a solver may mark an unusable column by a zero denominator in row 0.
struct QQmat
{
    mpq_t** myRows;
    std::int32_t myNumRows;
    std::int32_t myNumCols;
};

// Conventions as for ZZmat: failure 3 with the free error "memory space exhausted", failure 14
// with ERR::BadMatrixSize, ERR::BadRowIndex or ERR::BadColIndex, where the routine's name, the
// destination unchanged on error.

// A new r by c matrix of zeros.  ERR::BadArg (where "QQmatNew") for a negative size.
QQmat* QQmatNew(std::int32_t r, std::int32_t c);
// Frees M (nothing for null).
void QQmatFree(QQmat* M) noexcept;
void QQmatSwapRows(QQmat* M, std::int32_t i, std::int32_t j);
void QQmatSwapCols(QQmat* M, std::int32_t i, std::int32_t j);
// C = A*B; C must have the rows of A and the columns of B and may be A or B.
void QQmatMul(QQmat* C, const QQmat* A, const QQmat* B);
// y = M*x for arrays of rationals: y has the rows of M, x its columns; y must not be x.
void QQmatMulVec(mpq_t* y, const QQmat* M, const mpq_t* x);
// R = A modulo the current prime p; false as soon as p divides a denominator (R is then partly
// filled), else true.
bool QQmatToFF(FFmat* R, const QQmat* A);
// The largest bits(numerator) + bits(denominator) over the non-zero entries; 0 when all are 0.
std::int64_t QQmatHeight(const QQmat* M) noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERQQMAT_H
