// Multivariate Hensel lifting of a factorization of a univariate image of an integer polynomial,
// one variable at a time, with the coefficients in the variables already lifted recovered by
// interpolation on the support of the factor found so far.
#ifndef ZARTA_FACTORIZERMULTIHENSEL_H
#define ZARTA_FACTORIZERMULTIHENSEL_H

#include "FactorizerDMPZ.h"
#include "FactorizerDUPZZ.h"
#include "FactorizerQQmat.h"

#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// One factor of a two-factor lifting.
struct MultiHenselFactor
{
    // Its univariate image at the current point (null until the first row is drawn).
    DUPZ* myImage = nullptr;
    // The factor itself; at first the given image read as a polynomial in the main variable.
    DMPZ myFactor = nullptr;
    // The leading coefficient of F in the main variable.
    DMPZ myLC = nullptr;
    // The distinct monomials of the factor in the other variables, coefficient 1.
    DMPZ mySupport = nullptr;
    // Its current lift in the main variable and the variable being lifted.
    DMPZ myLift = nullptr;
};

// The state of one lifting of F = g*h.
struct MultiHensel
{
    MultiHensel() = default;
    MultiHensel(const MultiHensel&) = delete;
    MultiHensel& operator=(const MultiHensel&) = delete;
    ~MultiHensel();

    // The polynomial to split (not owned) and F times its leading coefficient in the main
    // variable (built on first use).
    const DMPZnode* myF = nullptr;
    DMPZ myFlc = nullptr;
    std::int32_t myMainVar = 0;
    std::int32_t myVar = -1;
    std::vector<DMPZexp> myMaxExps;
    std::vector<DMPZval> myPoint;
    MultiHenselFactor myFactor1;
    MultiHenselFactor myFactor2;
    // 1 for the main variable, for variables that do not occur in F and for those lifted.
    std::vector<int> myMask;
    // -1 point not yet tested, 0 lifting (or done), 1 failed.
    int myStatus = -1;
};

// A new state for splitting F, whose image at point (every variable but t substituted) is g*h up
// to a constant.  ERR::BadIndetIndex (where "MultiHenselCtor") for t out of range.
MultiHensel* MultiHenselCtor(const DMPZnode* F, const DUPZ* g, const DUPZ* h, const DMPZval* point,
                             std::int32_t t);
// Lifts until every variable of F is lifted (status 0) or the lifting fails (status 1): the
// lifted factors are then myFactor1.myFactor and myFactor2.myFactor, primitive in t.  Two images
// that the extended gcd finds not coprime report failure 11 and raise the free error "Hensel
// error: factors not coprime" (where "MultiHenselLift").  Draws from std::rand and changes the
// current prime field.
void MultiHenselLift(MultiHensel* S);
// Frees the state (nothing for null).
void MultiHenselFree(MultiHensel* S) noexcept;

// A new list of the distinct exponent arrays of f with the exponent of t set to 0, coefficient 1,
// in reverse order of first appearance.
DMPZ DMPZsupport(const DMPZnode* f, std::int32_t t);
// A new DMPZ from the polynomials P[0..n]: coefficient k of P[i] becomes the term with exponent
// k at t and i at v.
DMPZ DUPZvecToDMPZ(DUPZ* const* P, std::int32_t n, std::int32_t t, std::int32_t v);
// Reads P[0..n] as the coefficients of a polynomial in v and replaces v by v + a.  Every P[i]
// needs the capacity of the largest degree among them.
void DUPZvec_translate(DUPZ* const* P, std::int32_t n, mpz_srcptr a);
// e = e - (g[1]*h[k-1] + g[2]*h[k-2] + ... + g[k-1]*h[1]), accumulated coefficient by coefficient
// instead of through a product polynomial for each term.  e needs the capacity of each product.
void DUPZvec_sub_convolution(DUPZ* e, const DUPZ* const* g, const DUPZ* const* h, std::int32_t k);
// QQmatSolve(X, A, B) (the interpolation's solver), solved on the columns of B that are not zero
// only (at least one), which are the fewer by far: most columns stand for degrees that the lift
// does not reach.  X and the rank are those of QQmatSolve on the whole of B: the solution of a
// zero column is zero, and the solver treats each column on its own, its choice of primes not
// depending on a zero column.  B is left with those columns set to zero.
std::int32_t QQmatSolveUsedColumns(QQmat* X, const QQmat* A, QQmat* B);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERMULTIHENSEL_H
