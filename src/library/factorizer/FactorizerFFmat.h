// Matrices of residues of the current small prime field and their solver, a Gauss-Jordan
// elimination that keeps the pivot columns from one prime to the next.
#ifndef ZARTA_FACTORIZERFFMAT_H
#define ZARTA_FACTORIZERFFMAT_H

#include "FactorizerFp.h"

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// A matrix of words, row by row; both sizes are at least 1.  The solver reduces the entries
// modulo the current prime as it reads them.
struct FFmat
{
    FFelem** myRows;
    std::int32_t myNumRows;
    std::int32_t myNumCols;
};

// A new matrix with entries 0; null when either size is below 1.  A failing allocation reports
// failure 3 and raises the free error "memory space exhausted" (where "FFmatNew").
FFmat* FFmatNew(std::int32_t nrows, std::int32_t ncols);
// Frees m (nothing for null).
void FFmatFree(FFmat* m) noexcept;

// Solves A*X = B modulo the current prime p, destroying A and B (A is n x k, B n x c, X k x c).
// flags holds one entry per column of A, kept by the caller from prime to prime: 1 marks a column
// that has carried a pivot.  Returns 0 when the pivots fall on the flagged columns; 2 when a new
// pivot column appeared (the flags are updated: that column is set and every later one cleared);
// 1 when a flagged column has no pivot for this prime (X is then not filled).  A column of B
// without a solution is marked by the value p in row 0 of X; other unknowns without a pivot are
// 0.  Mismatched sizes report failure 14 and raise ERR::BadMatrixSize (where "FFmatSolve").
int FFmatSolve(FFmat* X, int* flags, FFmat* A, FFmat* B);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERFFMAT_H
