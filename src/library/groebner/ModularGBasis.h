// Reduced Groebner bases over the rationals from their images modulo many small primes: the
// images are combined by Chinese remaindering, the coefficients found by rational
// reconstruction, and the candidate is accepted only once it is proved to be the reduced basis
// of the ideal.  The ideal operations and the bases of orderings under which the engine's
// coefficients grow large over the rationals take this route.
#ifndef ZARTA_MODULARGBASIS_H
#define ZARTA_MODULARGBASIS_H

#include "Zarta/GConversions.h"
#include "Zarta/SparsePolyRing.h"
#include "groebner/ModularPrimes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Zarta {

// The exponents of the leading power products of a basis, in its order.
using LeadsHint = std::vector<std::vector<std::int32_t>>;

// The reduced Groebner basis modulo p, in Pp (P's indeterminates and ordering over the field of
// p elements), of the image of the ideal, listed in the engine's order; false when p does not
// suit the ideal's generators (a denominator divisible by p, a leading coefficient that
// vanishes).  A hint, when given, lists the leading power products that the earlier images
// agree on: the image may stop its run once its basis reaches them.
using ModularImage =
    std::function<bool(PolyList& out, const SparsePolyRing& Pp, const LeadsHint* hint)>;

// out := the reduced Groebner basis in P (over the rationals) of the ideal I, its elements
// monic and listed in the order of the images' lists, when the images of image agree on its
// leading power products for enough primes and the reconstruction passes the check: G, a
// Groebner basis of I over the rationals in any ordering of P's indeterminates, shows that the
// candidate lies in I; each element of G reduces to zero by the candidate; and the engine
// finds the candidate to be its own reduced basis.  The images are those of the primes of
// primes (a copy, drawn from its start), which leaves out the divisors of the coefficients that
// the images map.  false, out untouched, when no candidate passed within maxPrimes primes, or
// when the primes gave up for unlucky images in a row.  Polls the library's interrupt request.
bool ModularReducedBasis(PolyList& out, const SparsePolyRing& P, const ModularImage& image,
                         const PolyList& G, const ModularPrimes& primes = ModularPrimes(),
                         std::int32_t maxPrimes = 3000);

// Whether a candidate (monic, in the ring over the rationals of the reconstruction) is the
// reduced basis sought.
using CandidateProof = std::function<bool(const PolyList& candidate)>;

// As above with the proof given: out := the first candidate that the next image confirms and
// that passes proof; false, out untouched, when none did within maxPrimes primes or the primes
// gave up.  An image agrees (ModularPrimes::myRecordImage) when an earlier one had its leading
// power products; one that cannot be formed, or has new ones, does not.
bool ModularReducedBasis(PolyList& out, const SparsePolyRing& P, const ModularImage& image,
                         const CandidateProof& proof, const ModularPrimes& primes = ModularPrimes(),
                         std::int32_t maxPrimes = 3000);

// Whether every element of F reduces to zero by G (both over the rationals in the ring R, G
// without zeros), by the reduction of a GCD domain.  With component an index of R's
// indeterminates, a leading power product divides a term only with the same exponent of that
// indeterminate: the reduction of module elements encoded by a component indeterminate.
bool AllReduceToZero(const PolyList& F, const PolyList& G, const SparsePolyRing& R,
                     std::int32_t component = -1);

// Whether every S-polynomial of B (over the rationals, in P, not empty) reduces to zero by B:
// Buchberger's criterion, the pairs with coprime leading power products and those with a
// third element whose leading power product divides their lcm, its own two pairs already
// done, left out.  With component as for AllReduceToZero, the criterion of module elements:
// pairs only of leading terms in one component, coprime ones included.
bool HasReducingSPolys(const PolyList& B, const SparsePolyRing& P, std::int32_t component = -1);

// The images that give the order of a basis computed otherwise (InImageOrder and the like).
constexpr std::int32_t ourOrderImages = 3;

// The proof of the route above: whether B (in P, over the rationals) is monic, reduced and the
// reduced Groebner basis of the ideal I of which G (over the rationals, in any ordering of P's
// indeterminates) is a Groebner basis.  B lies in I when each element reduces to zero by G;
// zero-dimensional, it is then I's basis when it has as many standard monomials as G; else when
// each element of G reduces to zero by B and the S-polynomials of B reduce to zero.
bool ProvesReducedBasis(const PolyList& B, const SparsePolyRing& P, const PolyList& G);

// B (a reduced basis in P, over the rationals) listed in the order of the first image, among
// those of the first ourOrderImages primes of primes, that has B's leading power products;
// false, B untouched, when none has: where the engine lists the same leading power products
// modulo p, it has taken the same steps as over the rationals, so that is the order of its
// basis.
bool InImageOrder(PolyList& B, const SparsePolyRing& P, const ModularImage& image,
                  const ModularPrimes& primes = ModularPrimes());

// out := the polynomials of L (over the rationals) mapped to Pp (the same indeterminates over
// a small prime field); false when a denominator of L is divisible by the characteristic or a
// leading coefficient maps to zero.
bool PolysModulo(PolyList& out, const PolyList& L, const SparsePolyRing& Pp);

// The plain engine's reduced basis of (L) in the ring of L, whatever its ordering (the route
// that ComputeGBasis chooses may differ).
void ComputePlainGBasis(PolyList& GB, const PolyList& L);

} // namespace Zarta

#endif // ZARTA_MODULARGBASIS_H
