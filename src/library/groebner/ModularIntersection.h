// The intersection of two ideals over the rationals from its images modulo small primes: the
// basis of the two-component submodule whose second component eliminates to the intersection,
// reconstructed from its modular images and proved over the rationals.  The engine's run over
// the integers grows coefficients far beyond those of its basis on such encodings; the
// modular runs do not.
#ifndef ZARTA_MODULARINTERSECTION_H
#define ZARTA_MODULARINTERSECTION_H

#include "Zarta/GConversions.h"
#include "groebner/ModularGBasis.h"

namespace Zarta {

// out := the reduced Groebner basis of (F) intersected with (G), monic, in the ring of F (over
// the rationals, F and G non-empty without zeros, in one ring); its order is that of the
// elements of the submodule basis, not necessarily the engine's.  The candidate is accepted
// only when it is proved: the encoded generators reduce to zero by the submodule basis, its
// S-polynomials do too (so it is a Groebner basis of a submodule holding the encoding, whose
// elimination contains the intersection), and every element of the eliminated part reduces
// to zero by Groebner bases of (F) and of (G) (so lies in the intersection).  The primes that
// divide a coefficient of F or G are left out.  false, out untouched, when no candidate passed
// within maxPrimes primes, or after unlucky images in a row (ModularPrimes).  Polls the
// library's interrupt request.
bool ModularIntersection(PolyList& out, const PolyList& F, const PolyList& G,
                         std::int32_t maxPrimes = 3000);

// As above from the images given (those of IntersectionImages(F, G) above), the candidates
// proved alike: a test hands the proof images of other ideals' intersections.
bool ModularIntersection(PolyList& out, const PolyList& F, const PolyList& G,
                         const ModularImage& image, std::int32_t maxPrimes = 3000);

// The images modulo each prime of the submodule basis of the encoding of (F) and (G) (non-empty
// lists without zeros, over the rationals, in one ring), computed by the engine modulo p.
ModularImage IntersectionImages(const PolyList& F, const PolyList& G);

} // namespace Zarta

#endif // ZARTA_MODULARINTERSECTION_H
