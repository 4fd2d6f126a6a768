// Exact computations over the rationals by small primes, Chinese remaindering and rational
// reconstruction: reconstruction of rational polynomials, the extended gcd of two integer
// polynomials, and the solution of rational linear systems.
#ifndef ZARTA_FACTORIZERMODSOLVE_H
#define ZARTA_FACTORIZERMODSOLVE_H

#include "FactorizerDUPZZ.h"
#include "FactorizerFp.h"
#include "FactorizerQQmat.h"

#include <gmp.h>

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// The field record of the small prime p, made on the first call for p and kept for the process
// (for p < 2048; a larger p keeps its record until the next such call), so that the short runs of
// small primes the extended gcd and the multivariate gcd go through again and again do not build
// the same tables each time.  The errors of FFctor for p not a small prime.
const FF* CachedPrimeField(std::uint32_t p);

// From F known modulo M, finds the integer polynomial R and the positive integer d with R/d the
// rational polynomial whose coefficients reconstruct those of F (denominators of at most
// bits(M)/2 - 10 bits, their lcm at most 2^(bits(M)/2)).  Returns 1 on success, 0 on failure (also
// when M has 21 bits or fewer).  A capacity of R below deg F reports failure 4 and raises
// ERR::BadArraySize (where "DUPZratrecon").
int DUPZratrecon(DUPZ* R, mpz_ptr d, const DUPZ* F, mpz_srcptr M);

// A new integer polynomial h, a positive integer multiple of the monic gcd of f and g over the
// rationals, with integer cofactors s*f + t*g = h written into s and t.  s needs capacity
// deg g - 1 and t capacity deg f - 1 (at least 0), else failure 4 and ERR::BadArraySize; f and g
// must be non-zero (ERR::BadArg).  When the small primes run out, raises the free error "CRA
// failed: prime list exhausted".  Where "DUPZexgcdQ".  Changes the current prime field.
DUPZ* DUPZexgcdQ(DUPZ* s, DUPZ* t, const DUPZ* f, const DUPZ* g);
// Whether DUPZexgcdQ may take coprime f and g through FLINT's resultant and cofactors (tests turn
// it off to compare with the images modulo primes, which it falls back to otherwise).  Both give
// the same h, s and t: the cofactors of least degree are unique, and h is the least common
// denominator of their rational forms.
extern bool DUPZexgcdByResultantAllowed;

// Fills X (columns of A by columns of B) with a solution of A*X = B over the rationals and
// returns the rank of A found modulo the primes.  Unknowns without a pivot are 0.  A column of B
// without a solution is marked by a zero denominator in row 0 of X (that entry is then not a
// valid rational; its numerator is 0).  Shapes that do not fit report failure 14 and raise
// ERR::BadMatrixSize; when the primes run out, the free error "CRA failed: prime list
// exhausted".  Where "QQmatSolve".  Changes the current prime field.
std::int32_t QQmatSolve(QQmat* X, const QQmat* A, const QQmat* B);

// Whether column col of a solution of QQmatSolve is marked as having no solution.
bool QQmatSolveIsUnsolvable(const QQmat* X, std::int32_t col) noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERMODSOLVE_H
