// Contents and greatest common divisors of multivariate integer polynomials.
#ifndef ZARTA_FACTORIZERDMPZGCD_H
#define ZARTA_FACTORIZERDMPZGCD_H

#include "FactorizerDMPZ.h"

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// A new polynomial, the gcd of the coefficients of f read as a polynomial in variable i (the
// zero polynomial for f = 0).  Its sign is not normalised.
DMPZ DMPZcontent_in(const DMPZnode* f, std::int32_t i);

// A new greatest common divisor of f and g (a copy of the other when one is zero), found from
// modular images and a univariate gcd at random integer points, lifted when needed.  Its sign is
// not normalised.  Raises the free error "no suitable evaluation point" (where "DMPZgcd") when
// the bounded number of random points all fail, and "CRA failed: prime list exhausted" when the
// small primes run out.  Draws from std::rand and changes the current prime field.
DMPZ DMPZgcd(const DMPZnode* f, const DMPZnode* g);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERDMPZGCD_H
