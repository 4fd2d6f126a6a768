// Matrices of big integers of the procedural kernels (ZZmat): products, reduction modulo the
// current prime, and the integer left kernel.
#ifndef ZARTA_FACTORIZERZZMAT_H
#define ZARTA_FACTORIZERZZMAT_H

#include "FactorizerFFmat.h"

#include <gmp.h>

#include <cstdint>
#include <random>

namespace Zarta {
namespace FactorizerNS {

// A matrix of GMP integers, row by row; either size may be 0.
struct ZZmat
{
    mpz_t** myRows;
    std::int32_t myNumRows;
    std::int32_t myNumCols;
};

// Conventions.  A failing allocation reports failure 3 and raises the free error "memory space
// exhausted".  A shape mismatch reports failure 14 and raises ERR::BadMatrixSize; a row or column
// index out of range reports failure 14 and raises ERR::BadRowIndex or ERR::BadColIndex.  The
// where text is the routine's name; the destination is unchanged on error.

// A new r by c matrix of zeros.  ERR::BadArg (where "ZZmatNew") for a negative size.
ZZmat* ZZmatNew(std::int32_t r, std::int32_t c);
// Frees M (nothing for null).
void ZZmatFree(ZZmat* M) noexcept;
void ZZmatSwapRows(ZZmat* M, std::int32_t i, std::int32_t j);
void ZZmatSwapCols(ZZmat* M, std::int32_t i, std::int32_t j);
// C = A*B; C must have the rows of A and the columns of B and may be A or B.
void ZZmatMul(ZZmat* C, const ZZmat* A, const ZZmat* B);
// C = A*B for a residue matrix B whose entries are taken as non-negative integers.
void ZZmatMulFF(ZZmat* C, const ZZmat* A, const FFmat* B);
// R = A modulo the current prime, entries in 0..p-1; R has the shape of A.
void ZZmatToFF(FFmat* R, const ZZmat* A);

// The row of the next pivot in column col among the rows j with used[j] == 0 and M[j][col] != 0,
// or -1 when there is none.  With two or more candidates it is a random one other than the
// first of largest absolute value, so that an elimination on it is a Euclidean algorithm; the
// choice is drawn from pivots when given, otherwise from std::rand.
std::int32_t ZZmatChoosePivot(const ZZmat* M, std::int32_t col, const int* used,
                              std::minstd_rand* pivots = nullptr);

// The dimension k of the left kernel {v in Z^r : v*M = 0} of the r by c matrix M; *out receives
// a new r by r unimodular matrix T whose first k rows are a basis of it (T times the input M is
// the reduced M, whose rows beyond the pivots are zero).  M is overwritten.  The pivots are
// chosen by ZZmatChoosePivot with pivots.
std::int32_t ZZmatLeftKernel(ZZmat** out, ZZmat* M, std::minstd_rand* pivots = nullptr);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERZZMAT_H
