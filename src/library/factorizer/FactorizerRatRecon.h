// Rational reconstruction from a residue modulo a big modulus, and small big-integer utilities of
// the factorizer's modular kernels.
#ifndef ZARTA_FACTORIZERRATRECON_H
#define ZARTA_FACTORIZERRATRECON_H

#include "FactorizerFp.h"

#include <gmp.h>

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// Finds num/den congruent to x modulo m with 0 < den <= B, gcd(num, den) = 1 and
// 2*abs(num)*B < abs(m), the unique such fraction when it exists.  Returns 0 on success and 1 on
// failure.  Fails with num and den untouched when m = 0, B <= 0 or 2*abs(B) >= abs(m); on a later
// failure num and den hold the last candidate.  num and den may be any of B, x, m, but not each
// other (ERR::BadArg, where "RatRecon").
int RatRecon(mpz_ptr num, mpz_ptr den, mpz_srcptr B, mpz_srcptr x, mpz_srcptr m);

// RatRecon with the bound B = 2^e; a negative e fails (no denominator is at most 2^e < 1), and so
// does an e that makes 2B >= abs(m), without B ever being formed.
int RatRecon2exp(mpz_ptr num, mpz_ptr den, std::int64_t e, mpz_srcptr x, mpz_srcptr m);

// 0 when the current prime p divides d (n/d has no residue); otherwise 1, with *out =
// (n mod p)/(d mod p) in the current field.
int RatToFF(FFelem* out, mpz_srcptr n, mpz_srcptr d);

// The sign (-1, 0 or 1) of abs(x) - abs(y).
int BigCmpAbs(mpz_srcptr x, mpz_srcptr y) noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERRATRECON_H
