// Factorization of polynomials over the current small prime field: derivative, square-free
// decomposition, Berlekamp's algorithm with its null-space computation, and modular products and
// powers.
#ifndef ZARTA_FACTORIZERFPFACTOR_H
#define ZARTA_FACTORIZERFPFACTOR_H

#include "FactorizerDUPFp.h"
#include "FactorizerFp.h"

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// Conventions as for DUPFF.  Polynomial arguments must be valid records of the current field
// (degree within capacity, coefficients below p, non-zero leading coefficient), else ERR::BadArg
// with the routine's name as where.  Results in lists are not normalised (not made monic).

// The largest degree Berlekamp's algorithm accepts: its matrix has deg^2 entries.
inline constexpr std::int32_t BerlekampMaxDeg = 32767;

// dst = f'; dst may be f.  When dst cannot hold f', reports failure 4 and raises
// ERR::BadArraySize (where "DUPFFderiv") with dst unchanged.
void DUPFFderiv(DUPFF* dst, const DUPFF* f);

// 1 when gcd(f, f') has degree exactly 0, else 0 (so 0 for the zero polynomial and for every
// p-th power of positive degree).  f is not changed.
int DUPFFis_sqfree(const DUPFF* f);

// A new list of square-free factors of f with their multiplicities: f is a non-zero constant
// times the product of the factors raised to their multiplicities, and factors of different
// multiplicities are coprime.  Empty (null) for the zero polynomial and for constants.
DUPFFlist DUPFFsqfree_factors(const DUPFF* f);

// A new list of the irreducible factors of the square-free f of degree at least 1, multiplicity
// 1 each.  The splitting draws from std::rand, so the order of the factors depends on its state.
// ERR::BadArg (where "DUPFFberlekamp") when deg f < 1 or f is not square-free; ERR::ArgTooBig
// when deg f > BerlekampMaxDeg.
DUPFFlist DUPFFberlekamp(const DUPFF* f);
// Whether DUPFFberlekamp builds its matrix by FLINT's modular products from degree
// FlintBerlekampMinDeg on (the default) or by its own loops (the same matrix, so the same factors
// in the same order); returns the previous setting.
bool SetFlintBerlekampRoute(bool on) noexcept;

// A new list of the irreducible factors of f with multiplicities: the square-free factors, each
// split by DUPFFberlekamp, whose factors take its multiplicity.  Empty for the zero polynomial and
// for constants.  Errors as for DUPFFberlekamp (ERR::ArgTooBig for a square-free factor of degree
// above BerlekampMaxDeg).
DUPFFlist DUPFFfactor(const DUPFF* f);

// h = f*g mod m; h may be f or g but not m.  h = m reports failure 13 and raises ERR::BadArg;
// a capacity of h below deg f + deg g reports failure 4 and raises ERR::BadArraySize; the zero m
// reports failure 1 and raises ERR::DivByZero.  Where "DUPFFmul3mod"; h is unchanged on error.
void DUPFFmul3mod(DUPFF* h, const DUPFF* f, const DUPFF* g, const DUPFF* m);

// h = f^n mod m for n >= 1; for n = 1, h = f without reduction.  h must be a record distinct from
// f and m (else failure 13, ERR::BadArg).  n < 1 reports failure 12 and raises ERR::BadArg; a
// capacity of h below the result's possible degree (deg f for n = 1, else deg m - 1) reports
// failure 4 and raises ERR::BadArraySize; the zero m reports failure 1 and raises
// ERR::DivByZero.  Where "DUPFFexpt3mod"; h is unchanged on error.
void DUPFFexpt3mod(DUPFF* h, const DUPFF* f, std::int64_t n, const DUPFF* m);

// The dimension c of the null space {v : M v = 0} of the rows x cols matrix M over the current
// field, stored row by row in matrix (any words: they are reduced modulo p first).  The matrix is
// destroyed.  *out receives a new array of c*cols residues holding a basis, vector j at
// *out + j*cols, or null when c = 0; release it with FFkernelFree.  Vector j has 1 at the j-th
// column without pivot and 0 at the other such columns.  ERR::BadArg (where "FFkernel") for
// negative sizes or a null matrix with rows*cols > 0.
std::int32_t FFkernel(FFelem** out, std::int32_t rows, std::int32_t cols, FFelem* matrix);
// FFkernel for the matrix stored column by column (column j at matrix + j*rows): the same
// dimension and the same basis, by the same sums, with the walks down a column contiguous and the
// zero entries of a pivot row skipped.  Errors as for FFkernel (where "FFkernel").
std::int32_t FFkernelByColumns(FFelem** out, std::int32_t rows, std::int32_t cols, FFelem* matrix);
// Releases a basis made by FFkernel (nothing for null).
void FFkernelFree(FFelem* basis) noexcept;

// The largest excess n - deg f for which BinomialKernel applies: the powers x^i mod f for
// deg f <= i <= n are kept as dense vectors.
inline constexpr std::int32_t BinomialKernelMaxExcess = 32;

// The null space of Berlekamp's matrix Q - I of f without the matrix, for f square-free of degree
// at least 2 dividing x^n - 1 (plus false) or x^n + 1 (plus true) over the current field: the
// polynomials v with v^p = v mod f are the sums of x^j over the orbits of j -> p*j on the
// exponents modulo the order N (n, or 2n for plus) reduced modulo f, which an elimination brings
// to the basis FFkernel gives (vector j has 1 at the j-th column without pivot and 0 at the other
// such columns; it is unique).  The same dimension and basis in *out as FFkernel of the matrix,
// released with FFkernelFree.  Returns -1 with *out null when it does not apply: x^n is not 1
// (plus: -1) modulo f, p divides N, deg f is below 2 or above BerlekampMaxDeg, or n - deg f is
// negative or above BinomialKernelMaxExcess.  ERR::BadArg (where "BinomialKernel") for a null out,
// a record that is not valid in the current field, or n < 1.
std::int32_t BinomialKernel(FFelem** out, const DUPFF* f, std::int32_t n, bool plus);
// BinomialKernel's check of its basis, which it returns only when this holds: whether the dim
// vectors of deg f entries each at basis (row after row) are independent in BinomialKernel's
// form (each 1 at its highest non-zero position, these positions increasing, and 0 at the
// others' positions), each v satisfies v^p = v modulo f, and the sum of x^j over each orbit of
// j -> p*j modulo the order, reduced modulo f, lies in their span (those sums span the null
// space, so together: the vectors are a basis of the whole null space, not of a part), for f
// dividing x^n - 1 (plus false) or x^n + 1 (plus true) over the current field.  False also
// where BinomialKernel does not apply.  ERR::BadArg (where "IsBinomialKernelBasis") for a record
// not valid in the current field.
bool IsBinomialKernelBasis(const FFelem* basis, std::int32_t dim, const DUPFF* f, std::int32_t n,
                           bool plus);

// The factors of DUPFFfactor made monic, in the same order, after the same random draws, by
// faster means: the splitting takes FLINT's gcds and quotients for large factors (whether a gcd
// splits does not depend on the multiples of the factors it leaves), and when binomialDeg = n > 0
// says that f divides x^n - 1 (plus false) or x^n + 1 (plus true), the null spaces of the
// square-free factors come from BinomialKernel (from Berlekamp's matrix where it does not apply,
// as for a false hint).  Errors as for DUPFFfactor; ERR::BadArg (where "DUPFFfactor") for
// binomialDeg < 0.
DUPFFlist DUPFFfactorMonic(const DUPFF* f, std::int32_t binomialDeg = 0, bool plus = false);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERFPFACTOR_H
