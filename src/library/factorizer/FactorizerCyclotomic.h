// Recombination of the modular factors of x^n - 1 and x^n + 1, whose factors over the integers
// are known: the cyclotomic polynomials Phi_d of the orders d of their roots.
#ifndef ZARTA_FACTORIZERCYCLOTOMIC_H
#define ZARTA_FACTORIZERCYCLOTOMIC_H

#include "FactorizerDUPZZ.h"
#include "FactorizerDUPZfactor.h"

#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// Whether g is x^n - 1 (plus false) or x^n + 1 (plus true) with n >= 1; n and plus are set then.
bool IsBinomial(const DUPZ* g, std::int32_t& n, bool& plus) noexcept;

// The orders d > 2 of the roots of x^n - 1 (the divisors of n) or of x^n + 1 (the divisors of 2n
// that do not divide n), increasing.
std::vector<std::int32_t> BinomialOrders(std::int32_t n, bool plus);

// The cyclotomic polynomial Phi_d (d >= 1), from the products of x^k - 1 over the divisors k of
// d with the Moebius function's signs.
DUPZ* CyclotomicPoly(std::int32_t d);

// Records the factors of the state's polynomial, which must be the product of the cyclotomic
// polynomials of the given orders (up to its sign), without lifting: each modular factor of the
// chosen prime is matched with the Phi_d it divides, and the Phi_d are added to the state's
// result record in the order in which the subset search of Recombine would add them (by the
// number of modular factors, then by their sorted positions, the last one as what is left).
// Every Phi_d is checked to divide the polynomial exactly before anything is recorded; false
// (nothing recorded) when a check fails.  On success the state's polynomial becomes a constant.
bool CyclotomicRecombine(DUPZfactorState& state, const std::vector<std::int32_t>& orders);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERCYCLOTOMIC_H
