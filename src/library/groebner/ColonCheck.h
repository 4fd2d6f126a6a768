// The proof that a colon leaves an ideal over the rationals unchanged, from Hilbert series: the
// series of the ideal's leading power products, exact, and that of a sum of ideals modulo a
// prime, which can only be larger than over the rationals.
#ifndef ZARTA_GROEBNER_COLONCHECK_H
#define ZARTA_GROEBNER_COLONCHECK_H

#include "Zarta/GConversions.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// The numerator N of the Hilbert series N(t)/(1-t)^n of the quotient of the polynomial ring in
// n indeterminates (standard grading) by the monomial ideal of the power products whose
// exponents Leads lists (each of n entries; none gives N = 1, the power product 1 gives
// N = 0): its coefficients by degree, without trailing zeros.  Polls the library's interrupt
// request.
std::vector<ZZ> HilbertNumeratorOfLeads(const std::vector<std::vector<std::int32_t>>& Leads,
                                        std::int32_t n);

// The first prime of the sums' images, the later ones below it, those that divide a
// coefficient of A or h left out (ModularPrimes).
constexpr std::uint64_t ourColonCheckPrime = 32003;

// Whether (A) : h = (A) is proved, where A (not empty) is a Groebner basis of its ideal in a
// ring over the rationals under the standard degree-reverse-lex ordering and h is in that ring.
// With the homogenizations (A)^h, h^h and e the degree of h, the sequence
// 0 -> R/((A)^h : h^h)(-e) -> R/(A)^h -> R/((A)^h + (h^h)) -> 0 is exact, and
// ((A) : h)^h = (A)^h : h^h; as (A) lies in (A) : h, the series of R/((A)^h + (h^h)) is at
// least (1 - t^e) times that of R/(A)^h, with equality just when the colon is (A).  The
// series modulo a prime of the sum, from a homogeneous basis there, is never below the
// rational one, so its equality to (1 - t^e) times the exact series of (A)^h (from A's leading
// power products) proves the colon unchanged.  false when no prime tried shows it (the colon
// is larger, or the primes were unlucky), or for any other ring.  Polls the library's
// interrupt request.
bool IsColonUnchanged(const PolyList& A, const RingElem& h);

} // namespace Zarta

#endif // ZARTA_GROEBNER_COLONCHECK_H
