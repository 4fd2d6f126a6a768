// Products, remainders and modular powers of polynomials over the current small prime field by
// FLINT's asymptotically fast algorithms, for the large operands where they beat the word loops
// of the kernels; the results are the same polynomials (products and remainders are unique).
#ifndef ZARTA_FACTORIZERFPFLINT_H
#define ZARTA_FACTORIZERFPFLINT_H

#include "FactorizerDUPFp.h"

#include "numbers/FlintAbort.h"

#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// Operands from which the FLINT routines below are used by the kernels: products whose smaller
// factor has at least this degree, remainders whose divisor and quotient both reach it, and
// powers modulo a polynomial of at least this degree.
inline constexpr std::int32_t FlintMinDeg = 48;

// h = f*g; h may be f or g.  The capacity of h must hold the product.  A failure of FLINT raises
// ERR::nonstandard "memory space exhausted" (where "DUPFFmul3").
void FlintMul(DUPFF* h, const DUPFF* f, const DUPFF* g);
// f = f mod g for g of degree at least 1; f and g are distinct records.  FLINT's failure as for
// FlintMul (where "DUPFFrem2").
void FlintRem(DUPFF* f, const DUPFF* g);
// h = b^n mod m for n >= 1, b reduced modulo m (deg b < deg m, deg m >= 1); h is distinct from b
// and m and can hold deg m - 1.  FLINT's failure as for FlintMul (where "DUPFFexpt3mod").
void FlintPowMod(DUPFF* h, const DUPFF* b, std::int64_t n, const DUPFF* m);

// h = the monic gcd of a and f (f of degree at least 1), by FLINT's half-gcd, and, when
// 0 < deg h < deg f, q = f div h (else q = 0).  The capacities of h and q must hold deg f.
// FLINT's failure as for FlintMul (where "DUPFFgcd2").
void FlintGcdAndQuotient(DUPFF* h, DUPFF* q, const DUPFF* a, const DUPFF* f);
// The degree of gcd(f, g) (-1 when both are zero), by FLINT's half-gcd.  FLINT's failure as for
// FlintMul (where "DUPFFgcd2").
std::int32_t FlintGcdDegree(const DUPFF* f, const DUPFF* g);
// residues[i] = v mod moduli[i] for every i (each modulus of degree at least 1), down a tree of
// the moduli's products, so that all of them cost a few fast products and remainders of the
// size of the product of the moduli instead of one long division of v per modulus.  Each
// residue's capacity must hold the degree of its modulus less one.  FLINT's failure as for
// FlintMul (where "DUPFFrem2").
void FlintRemainders(const DUPFF* v, const std::vector<const DUPFF*>& moduli,
                     const std::vector<DUPFF*>& residues);

// Degrees of f from which Berlekamp's algorithm builds its matrix here: a modular product per
// column instead of p multiplications by x (p < deg f) or the word loops' product.
inline constexpr std::int32_t FlintBerlekampMinDeg = 48;

// Writes Berlekamp's matrix Q - I of f (deg f = n >= 2) column by column into the n*n residues
// at matrix (column i at matrix + i*n): column i of Q holds the coefficients of x^(i*p) mod f.  The
// entries are unique, so they are the words any other construction gives.  Looks at an interrupt
// between columns. FLINT's failure as for FlintMul (where "DUPFFberlekamp").
void FlintBerlekampMatrix(FFelem* matrix, const DUPFF* f);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERFPFLINT_H
