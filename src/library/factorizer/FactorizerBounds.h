// Bounds on the coefficients of factors of an integer polynomial, kept as natural logarithms, and
// the logarithmic helpers the factorizer uses.
#ifndef ZARTA_FACTORIZERBOUNDS_H
#define ZARTA_FACTORIZERBOUNDS_H

#include "FactorizerDUPZZ.h"

#include <gmp.h>

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// The bounds for one polynomial f with coefficients a_i; all logarithms natural.
struct FactorBounds
{
    std::int32_t myDeg;       // n = deg f
    double myLogLC;           // ln |lc f|
    double myLogConst;        // ln |a_0|
    std::int32_t myMaxDeg;    // d, the largest degree of a factor still looked for
    double myLogBombieri;     // ln of the Bombieri 2-norm of f
    double myLogNorm2OverLC;  // ln(||f||_2 / |lc f|)
    double myLogRootBound;    // ln of a bound on |root| over the complex roots of f
    double myLogInvRootBound; // ln of a bound on 1/|root|
    double myLogCoeffBound;   // ln of a bound on the coefficients of a factor of degree <= d
    double myLogLiftBound;    // the bound the lifting exponent is taken from (= myLogCoeffBound)
};

// ln n; -infinity for 0.
double LogWord(std::uint64_t n);
// ln abs(x), from the mantissa and binary exponent of x so that any size works; -infinity for 0.
double LogAbs(mpz_srcptr x);
// ln C(n, k); -infinity when k < 0 or k > n.
double LogBinomial(std::int32_t n, std::int32_t k);
// ln(1 + x) for x > -1: the library logarithm above 0.01, otherwise the series to x^5.
double Log1p(double x);
// ln(e^a + e^b), without forming e^a or e^b: the larger when they differ by more than 40.
double LogSumExp(double a, double b);

// ln sqrt(sum |a_j|^2 / C(n, j)), the Bombieri 2-norm; -infinity for the zero polynomial.
double BombieriNormLog(const DUPZ* f);
// ln(||f||_2 / |lc f|); -1 for the zero polynomial.
double Norm2Log(const DUPZ* f);
// ln of a bound on the absolute values of the complex roots of f, the smaller of a
// Fujiwara-type and a binomial-weighted bound; -infinity for a non-zero constant (no roots).
// ERR::BadArg (where "RootBoundLog") for the zero polynomial.
double RootBoundLog(const DUPZ* f);

// A new record for f with largest factor degree d (min(d, deg f) is kept), every field filled.
// ERR::BadArg (where "FactorBoundsCtor") when deg f < 1, f(0) = 0 (the roots must be non-zero
// for the bound on 1/|root|) or d < 0.
FactorBounds* FactorBoundsCtor(const DUPZ* f, std::int32_t d);
// Releases r (nothing for null).
void FactorBoundsDtor(FactorBounds* r) noexcept;
// Makes r valid for a factor g of the polynomial it was made for: degree, leading and constant
// coefficient and norms from g; d = min(old d, new d, deg g); both root bounds become the smaller
// of the old one and g's; the coefficient and lifting bounds are recomputed.  Errors as for
// FactorBoundsCtor, where "FactorBoundsUpdate".
void FactorBoundsUpdate(FactorBounds* r, const DUPZ* g, std::int32_t d);

// The lifting exponent k = floor((ln 2 + ln|lc f| + lifting bound) / ln p) + 1, so that p^k
// exceeds 2*|lc f|*B, and at least 1.  ERR::BadArg (where "LiftExponent") for p < 2;
// ERR::ArgTooBig when k is not finite or exceeds 2^31 - 1.
std::int32_t LiftExponent(const FactorBounds* r, std::uint32_t p);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERBOUNDS_H
