// Factor coefficient bounds from root bounds, the Bombieri norm and Mignotte's bound, all in
// logarithms so that huge coefficients never overflow a double.
#include "FactorizerBounds.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

constexpr double MinusInfinity = -std::numeric_limits<double>::infinity();
const double Ln2 = std::log(2.0);

// Beyond this difference of logarithms e^(min - max) no longer changes a double sum noticeably.
constexpr double LogSumCutoff = 40;

double LogCoeff(const DUPZ* f, std::int32_t i)
{
    return LogAbs(f->myCoeffs[i]);
}

void CheckFactorPoly(const DUPZ* f, std::int32_t d, const char* where)
{
    if (f == nullptr || f->myDeg < 1 || mpz_sgn(f->myCoeffs[0]) == 0 || d < 0)
        ZARTA_THROW(ERR::BadArg, where);
}

// ln C(n, k) for k = 0..n, as LogBinomial computes them: LogBinomial(n, k) is the running sum
// of its terms up to min(k, n - k), so one pass over the terms gives every value with the same
// bits at linear cost instead of quadratic.
class LogBinomialRow
{
public:
    explicit LogBinomialRow(std::int32_t n) : myN(n), mySums(static_cast<std::size_t>(n / 2) + 1)
    {
        double result = 0;
        mySums[0] = 0;
        for (std::int32_t i = 1; i <= n / 2; ++i) {
            result += std::log(static_cast<double>(n - i + 1)) - std::log(static_cast<double>(i));
            mySums[static_cast<std::size_t>(i)] = result;
        }
    }
    // ln C(n, k) for 0 <= k <= n.
    double operator()(std::int32_t k) const noexcept
    {
        return mySums[static_cast<std::size_t>(std::min(k, myN - k))];
    }

private:
    std::int32_t myN;
    std::vector<double> mySums;
};

// Fills the fields that depend on f alone: degree, leading and constant coefficient, norms.
void SetFromPoly(FactorBounds* r, const DUPZ* f)
{
    r->myDeg = f->myDeg;
    r->myLogLC = LogCoeff(f, f->myDeg);
    r->myLogConst = LogCoeff(f, 0);
    r->myLogBombieri = BombieriNormLog(f);
    r->myLogNorm2OverLC = Norm2Log(f);
}

// ln of the root bound of the reversal x^n f(1/x), that is a bound on 1/|root| of f.
double InverseRootBoundLog(const DUPZ* f)
{
    struct Deleter
    {
        void operator()(DUPZ* g) const noexcept { DUPZfree(g); }
    };
    std::unique_ptr<DUPZ, Deleter> reversed(DUPZcopy(f));
    DUPZreverse(reversed.get());
    return RootBoundLog(reversed.get());
}

// The smallest of three bounds on the coefficients of a factor of degree at most d.
void SetCoefficientBound(FactorBounds* r)
{
    const std::int32_t n = r->myDeg;
    const std::int32_t d = r->myMaxDeg;
    // Beauzamy-type bound from the Bombieri norm.
    const double beauzamy =
        (LogBinomial(n, d) + LogBinomial(d, d / 2) - Ln2) / 2 + r->myLogBombieri;
    // Per coefficient of x^i: from the roots, |lc| C(d, i) R^(d-i); from the reciprocal roots,
    // |a_0| C(d, i) R'^i.
    double roots = 0;
    const LogBinomialRow binomial(d);
    for (std::int32_t i = 0; i <= d; ++i) {
        const double top = r->myLogLC + (d - i) * r->myLogRootBound + binomial(d - i);
        const double bottom = r->myLogConst + i * r->myLogInvRootBound + binomial(i);
        roots = std::max(roots, std::min(top, bottom));
    }
    // Mignotte: ln(2^d ||f||_2).
    const double mignotte = d * Ln2 + r->myLogNorm2OverLC + r->myLogLC;
    r->myLogCoeffBound = std::min({beauzamy, roots, mignotte});
    r->myLogLiftBound = r->myLogCoeffBound;
}

} // namespace

double LogWord(std::uint64_t n)
{
    return n == 0 ? MinusInfinity : std::log(static_cast<double>(n));
}

double LogAbs(mpz_srcptr x)
{
    if (mpz_sgn(x) == 0)
        return MinusInfinity;
    long e = 0;
    const double m = mpz_get_d_2exp(&e, x);
    return std::log(std::fabs(m)) + static_cast<double>(e) * Ln2;
}

double LogBinomial(std::int32_t n, std::int32_t k)
{
    if (k < 0 || k > n)
        return MinusInfinity;
    const std::int32_t m = std::min(k, n - k);
    double result = 0;
    for (std::int32_t i = 1; i <= m; ++i)
        result += std::log(static_cast<double>(n - i + 1)) - std::log(static_cast<double>(i));
    return result;
}

double Log1p(double x)
{
    if (x > 0.01)
        return std::log(1 + x);
    const double x2 = x * x;
    return x - x2 / 2 + x2 * x / 3 - x2 * x2 / 4 + x2 * x2 * x / 5;
}

double LogSumExp(double a, double b)
{
    if (b - LogSumCutoff > a)
        return b;
    if (b < a - LogSumCutoff)
        return a;
    if (a == MinusInfinity) // NB then b is too: -inf - -inf below would be NaN
        return MinusInfinity;
    const double hi = std::max(a, b);
    const double lo = std::min(a, b);
    return hi + Log1p(std::exp(lo - hi));
}

double BombieriNormLog(const DUPZ* f)
{
    const std::int32_t n = f->myDeg;
    if (n < 0)
        return MinusInfinity;
    double c = 2 * LogCoeff(f, 0);
    double logBinomial = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
        logBinomial += std::log(static_cast<double>(n - j + 1)) - std::log(static_cast<double>(j));
        if (mpz_sgn(f->myCoeffs[j]) != 0)
            c = LogSumExp(c, 2 * LogCoeff(f, j) - logBinomial);
    }
    return c / 2;
}

double Norm2Log(const DUPZ* f)
{
    const std::int32_t n = f->myDeg;
    if (n < 0)
        return -1;
    const double logLC = LogCoeff(f, n);
    double c = 2 * logLC;
    for (std::int32_t j = 0; j < n; ++j)
        if (mpz_sgn(f->myCoeffs[j]) != 0)
            c = LogSumExp(c, 2 * LogCoeff(f, j));
    return c / 2 - logLC;
}

double RootBoundLog(const DUPZ* f)
{
    const std::int32_t n = f->myDeg;
    if (n < 0)
        ZARTA_THROW(ERR::BadArg, "RootBoundLog");
    if (n == 0)
        return MinusInfinity;
    const double L = LogCoeff(f, n);
    // Fujiwara-type: 2 max |a_i / lc|^(1/(n-i)).
    double A = -L;
    for (std::int32_t i = 0; i < n; ++i)
        if (mpz_sgn(f->myCoeffs[i]) != 0)
            A = std::max(A, (LogCoeff(f, i) - L) / (n - i));
    const double B1 = Ln2 + A;
    // With binomial weights: M / (2^(1/n) - 1), M = max (|a_(n-k)| / (|lc| C(n, k)))^(1/k).
    double M = -L - n * Ln2;
    const LogBinomialRow binomial(n);
    for (std::int32_t k = 1; k <= n; ++k)
        if (mpz_sgn(f->myCoeffs[n - k]) != 0)
            M = std::max(M, (LogCoeff(f, n - k) - L - binomial(k)) / k);
    const double B2 = M - std::log(std::pow(2.0, 1.0 / n) - 1);
    return std::min(B1, B2);
}

FactorBounds* FactorBoundsCtor(const DUPZ* f, std::int32_t d)
{
    CheckFactorPoly(f, d, "FactorBoundsCtor");
    std::unique_ptr<FactorBounds> r(new FactorBounds{});
    SetFromPoly(r.get(), f);
    r->myMaxDeg = std::min(d, f->myDeg);
    r->myLogRootBound = RootBoundLog(f);
    r->myLogInvRootBound = InverseRootBoundLog(f);
    SetCoefficientBound(r.get());
    return r.release();
}

void FactorBoundsDtor(FactorBounds* r) noexcept
{
    delete r;
}

void FactorBoundsUpdate(FactorBounds* r, const DUPZ* g, std::int32_t d)
{
    CheckFactorPoly(g, d, "FactorBoundsUpdate");
    if (r == nullptr)
        ZARTA_THROW(ERR::BadArg, "FactorBoundsUpdate");
    // Computed before anything changes, so that an error leaves r as it was.
    const double rootBound = RootBoundLog(g);
    const double inverseRootBound = InverseRootBoundLog(g);
    SetFromPoly(r, g);
    r->myMaxDeg = std::min({r->myMaxDeg, d, g->myDeg});
    r->myLogRootBound = std::min(r->myLogRootBound, rootBound);
    r->myLogInvRootBound = std::min(r->myLogInvRootBound, inverseRootBound);
    SetCoefficientBound(r);
}

std::int32_t LiftExponent(const FactorBounds* r, std::uint32_t p)
{
    if (p < 2)
        ZARTA_THROW(ERR::BadArg, "LiftExponent");
    const double k = std::floor((Ln2 + r->myLogLC + r->myLogLiftBound) / LogWord(p)) + 1;
    // NB the comparisons are false for NaN, which is refused with the infinities.
    if (!(k > -std::numeric_limits<double>::max() &&
          k <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        ZARTA_THROW(ERR::ArgTooBig, "LiftExponent");
    return k < 1 ? 1 : static_cast<std::int32_t>(k);
}

} // namespace FactorizerNS
} // namespace Zarta
