// Factorization of multivariate integer polynomials: content, content in the first variable,
// square-free decomposition, a univariate image at a random point, its factorization, and
// multivariate Hensel lifting of the image factors.
#ifndef ZARTA_FACTORIZERDMPZFACTOR_H
#define ZARTA_FACTORIZERDMPZFACTOR_H

#include "FactorizerDMPZ.h"

#include <gmp.h>

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// The result of a factorization: content times the product of the factors raised to their
// multiplicities is the input; every factor is sorted degree-lexicographically and has a
// positive leading coefficient in that order.
struct DMPZfactors
{
    mpz_t myContent;
    // The factors with multiplicities, in the order found.
    DMPZlist myFactors;
    // The multiplicity given to the factors added next.
    std::int32_t myPower;
};

// A new record: content 1, no factors, power 1.
DMPZfactors* DMPZfactors_ctor();
// Frees the record with its factors (nothing for null).
void DMPZfactorsDtor(DMPZfactors* L) noexcept;
void DMPZfactors_set_power(DMPZfactors* L, std::int32_t m) noexcept;
void DMPZfactors_mul_content(DMPZfactors* L, mpz_srcptr c);
// Appends a copy of g, sorted degree-lexicographically and negated when its leading coefficient
// is negative, with multiplicity power; the content is not changed.
void DMPZfactors_add(DMPZfactors* L, const DMPZnode* g);
// Negates the content when the power is odd.
void DMPZfactors_negate(DMPZfactors* L) noexcept;
std::int64_t DMPZfactors_multiplicity_sum(const DMPZfactors* L) noexcept;

// A new factorization of f (not changed).  The zero polynomial gives content 0 and a constant c
// content c, both without factors; the sign of the content is that of the leading coefficient of
// f in the degree-lexicographic order.  Errors of the univariate factorizer pass through; the
// random points and the restarts after failed liftings are bounded, and past the bound the free
// error "no suitable evaluation point" is raised (where "DMPZfactor").  Draws from std::rand,
// changes the current prime field, and reads NVARS.
DMPZfactors* DMPZfactor(const DMPZnode* f);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERDMPZFACTOR_H
