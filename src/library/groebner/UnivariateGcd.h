// The gcd of two polynomials over the rationals in one indeterminate without an engine run:
// FLINT's gcd over the integers where its cost, estimated from the degrees and the coefficient
// sizes, keeps one call of it (which does not poll the interrupt request) short; beyond, from
// images modulo primes above 2^62, between which the request is polled, proved by a bound on
// the coefficients of the combined images.
#ifndef ZARTA_UNIVARIATEGCD_H
#define ZARTA_UNIVARIATEGCD_H

#include "Zarta/ring.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstdint>

namespace Zarta {

// g := the gcd of a and b, non-zero polynomials of one ring in one indeterminate over the
// rationals, with integer coefficients free of content and a positive leading coefficient (1
// for coprime a and b).  By FLINT's gcd where UnivariateGcdWork is at most
// MaxUnivariateGcdWork, up to MaxDetachedUnivariateGcdWork on a thread of its own awaited with
// interrupt polls, its result checked to divide both; else from images modulo primes.
// false, g untouched, when the images give no proved gcd within the primes allowed.  Polls
// the interrupt request between the images.
bool RationalUnivariateGcd(RingElem& g, ConstRefRingElem a, ConstRefRingElem b);

// The estimated cost of FLINT's gcd of A and B (non-zero): (n + 64)^2 (bits + 64), n their
// largest degree and bits the binary digits of their largest coefficient.  The modular gcd
// that FLINT runs at these sizes takes images of a cost linear to quadratic in n, as many as
// the coefficients' words, and this product bounds the CPU time measured on the machine of
// the bound below from above by a factor of one to ten.
double UnivariateGcdWork(const fmpz_poly_struct* A, const fmpz_poly_struct* B);
// The largest UnivariateGcdWork given to FLINT: at the slowest rate measured (1.4e10 a second,
// small degrees with large coefficients, on a machine loaded with other builds) a tenth of a
// second, well below the half second that Ctrl-C may wait.
inline constexpr double MaxUnivariateGcdWork = 1.4e9;
// The largest UnivariateGcdWork given to FLINT on a thread of its own, awaited with interrupt
// polls (beyond the bound above): about ten seconds at the slowest rate, which an abandoned
// call may go on for.
inline constexpr double MaxDetachedUnivariateGcdWork = 1.4e11;

// Whether H*Q = C over the integers follows from H*Q = C modulo M (M > 0): true when the
// 1-norm of H times the largest absolute value of Q's coefficients and the largest absolute
// value of C's are both below M/2, for then both sides are their residues of least absolute
// value.  false otherwise (more images are needed).
bool IsProductBelowModulus(const fmpz_poly_struct* H, const fmpz_poly_struct* Q,
                           const fmpz_poly_struct* C, const fmpz* M);

// Whether G (non-zero) divides A and B exactly: the check of FLINT's result.
bool DividesBoth(const fmpz_poly_struct* G, const fmpz_poly_struct* A, const fmpz_poly_struct* B);

// g := the monic gcd of a and b, non-zero polynomials of one ring in one indeterminate over a
// field of integers modulo the prime p below 2^62 (1 for coprime a and b), by FLINT's gcd: in
// place up to the degree MaxResidueGcdDegreeInPlace, beyond on a thread of its own awaited with
// interrupt polls (the degrees of the power products, below 2^16, keep it within seconds).
void ResidueUnivariateGcd(RingElem& g, ConstRefRingElem a, ConstRefRingElem b, ulong p);
// FLINT's gcd modulo a word-size prime takes 0.08 s at degree 20000 (its half-gcd beyond grows
// a little faster than linearly): the largest degree in place.
inline constexpr std::int64_t MaxResidueGcdDegreeInPlace = 16384;

// The way of RationalUnivariateGcd: by the cost (0, the default), else always FLINT's gcd (1)
// or always the images (2); for the calling thread, to test each way.
void SetUnivariateGcdWay(std::int32_t way) noexcept;

} // namespace Zarta

#endif // ZARTA_UNIVARIATEGCD_H
