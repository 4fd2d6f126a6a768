// Multivariate gcds: integer and monomial contents split off, the variables of the gcd found
// from modular images, and the gcd of the primitive parts reconstructed from a univariate gcd at
// a random point, directly or by multivariate Hensel lifting.
#include "FactorizerDMPZgcd.h"

#include "FactorizerDUPFp.h"
#include "FactorizerErrors.h"
#include "FactorizerFp.h"
#include "FactorizerHolders.h"
#include "FactorizerModSolve.h"
#include "FactorizerMultiHensel.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

struct DMPZDeleter
{
    void operator()(DMPZnode* f) const noexcept { DMPZdtor(f); }
};
using DMPZHolder = std::unique_ptr<DMPZnode, DMPZDeleter>;

struct MultiHenselDeleter
{
    void operator()(MultiHensel* S) const noexcept { MultiHenselFree(S); }
};
using MultiHenselHolder = std::unique_ptr<MultiHensel, MultiHenselDeleter>;

// The random points tried for the reconstruction of one gcd before giving up: each draw fails
// only on a proper subvariety, with the value range growing, so this many failures mean the
// input is beyond what the method can reach.
constexpr int MaxGcdPoints = 200;

bool IsConstant(const DMPZnode* f) noexcept
{
    for (; f != nullptr; f = f->myNext)
        for (std::int32_t i = 0; i < NVARS; ++i)
            if (f->myExps[i] != 0)
                return false;
    return true;
}

bool IsUnitConstant(const DMPZnode* f) noexcept
{
    return f != nullptr && f->myNext == nullptr && IsConstant(f) &&
           mpz_cmpabs_ui(f->myCoeff, 1) == 0;
}

bool Uses(const DMPZnode* f, std::int32_t i) noexcept
{
    for (; f != nullptr; f = f->myNext)
        if (f->myExps[i] > 0)
            return true;
    return false;
}

// Whether g divides f exactly (f non-zero).
bool DividesExactly(const DMPZnode* g, const DMPZnode* f)
{
    DMPZHolder q(DMPZdiv(f, g));
    return q != nullptr;
}

// The gcd of a and b, both primitive (integer content 1), without monomial factors, and using
// the same variables, at least two of them.
DMPZ PrimitiveGcd(DMPZHolder a, DMPZHolder b);

// The gcd of a and b, primitive and free of monomial factors: makes them use the same variables
// and dispatches on their number.
DMPZ ReducedGcd(DMPZHolder a, DMPZHolder b)
{
    // Variables used by only one of them cannot be in the gcd: go to the content there.
    for (std::int32_t i = 0; i < NVARS;) {
        const bool inA = Uses(a.get(), i);
        const bool inB = Uses(b.get(), i);
        if (inA == inB) {
            ++i;
            continue;
        }
        if (inA)
            a.reset(DMPZcontent_in(a.get(), i));
        else
            b.reset(DMPZcontent_in(b.get(), i));
        i = 0;
    }
    std::int32_t used = 0;
    std::int32_t var = -1;
    for (std::int32_t i = 0; i < NVARS; ++i)
        if (Uses(a.get(), i)) {
            ++used;
            var = i;
        }
    if (used == 0)
        return DMPZone();
    if (used == 1) {
        DUPZHolder u(DMPZtoDUPZ(a.get(), var));
        DUPZHolder w(DMPZtoDUPZ(b.get(), var));
        DUPZHolder g(DUPZgcd(u.get(), w.get()));
        return DUPZtoDMPZ(g.get(), var);
    }
    return PrimitiveGcd(std::move(a), std::move(b));
}

// The degree in h of the gcd of the images of a and b modulo a small prime, at a random point
// that keeps both degrees in h.
DMPZexp ModularGcdDegree(const DMPZnode* a, const DMPZnode* b, std::int32_t h)
{
    const DMPZexp degA = DMPZdeg(a, h);
    const DMPZexp degB = DMPZdeg(b, h);
    std::vector<FFelem> vals(static_cast<std::size_t>(NVARS), 0);
    std::uint32_t p = 5;
    for (;;) {
        p = NextSmallPrime(p);
        if (p == 0)
            ZARTA_THROW("CRA failed: prime list exhausted", "DMPZgcd");
        FFselect(CachedPrimeField(p));
        for (std::int32_t i = 0; i < NVARS; ++i) {
            DMPZskip_draws(i);
            vals[static_cast<std::size_t>(i)] = static_cast<FFelem>(std::rand()) % p;
        }
        DMPZskip_draws(NVARS);
        DUPFFHolder imageA(DMPZevalDUPFF(a, h, vals.data()));
        DUPFFHolder imageB(DMPZevalDUPFF(b, h, vals.data()));
        if (imageA->myDeg != degA || imageB->myDeg != degB)
            continue;
        // NB DUPFFgcd2 exchanges the contents of the two records when needed.
        DUPFFgcd2(imageA.get(), imageB.get());
        return imageA->myDeg;
    }
}

DMPZ PrimitiveGcd(DMPZHolder a, DMPZHolder b)
{
    // The variables the gcd depends on; a variable it does not involve is removed by taking the
    // contents there, after which the search starts again.
    std::int32_t v = -1;
    for (std::int32_t h = 0; h < NVARS; ++h) {
        if (!Uses(a.get(), h))
            continue;
        if (ModularGcdDegree(a.get(), b.get(), h) > 0) {
            if (v < 0)
                v = h;
            continue;
        }
        a.reset(DMPZcontent_in(a.get(), h));
        b.reset(DMPZcontent_in(b.get(), h));
        return ReducedGcd(std::move(a), std::move(b));
    }
    if (v < 0)
        return DMPZone();
    DMPZHolder I(DMPZcontent_in(a.get(), v));
    DMPZHolder K(DMPZcontent_in(b.get(), v));
    DMPZHolder A1(DMPZdiv(a.get(), I.get()));
    DMPZHolder B1(DMPZdiv(b.get(), K.get()));
    DMPZHolder C(DMPZgcd(I.get(), K.get()));
    const DMPZexp degA = DMPZdeg(A1.get(), v);
    const DMPZexp degB = DMPZdeg(B1.get(), v);
    std::vector<DMPZval> point(static_cast<std::size_t>(NVARS), 0);
    DMPZval range = 19;
    DMPZHolder P;
    for (int attempt = 0; attempt < MaxGcdPoints && P == nullptr; ++attempt, range += 10) {
        for (std::int32_t i = 0; i < NVARS; ++i) {
            DMPZskip_draws(i);
            point[static_cast<std::size_t>(i)] = static_cast<DMPZval>(std::rand()) % range;
        }
        DMPZskip_draws(NVARS);
        DUPZHolder U(DMPZevalDUPZ(A1.get(), v, point.data()));
        DUPZHolder W(DMPZevalDUPZ(B1.get(), v, point.data()));
        if (U->myDeg < degA || W->myDeg < degB)
            continue;
        DUPZHolder R(DUPZgcd(U.get(), W.get()));
        if (R->myDeg == 0) {
            P.reset(DMPZone());
            break;
        }
        if (R->myDeg == U->myDeg) {
            if (DividesExactly(A1.get(), B1.get()))
                P.reset(DMPZcopy(A1.get()));
            continue;
        }
        if (R->myDeg == W->myDeg) {
            if (DividesExactly(B1.get(), A1.get()))
                P.reset(DMPZcopy(B1.get()));
            continue;
        }
        // Lift R against its cofactor in the image of A1 (or of A1 + k*B1, so that the two are
        // coprime there).
        DUPZHolder Q(DUPZdiv(U.get(), R.get()));
        DUPZHolder S(DUPZdiv(W.get(), R.get()));
        DMPZHolder work(DMPZcopy(A1.get()));
        bool usable = true;
        for (int shifts = 0;; ++shifts) {
            DUPZHolder common(DUPZgcd(Q.get(), R.get()));
            if (common->myDeg == 0)
                break;
            if (shifts >= MaxGcdPoints) {
                usable = false;
                break;
            }
            do {
                work.reset(DMPZadd(work.get(), B1.get()));
                U.reset(DUPZadd(U.get(), W.get()));
                Q.reset(DUPZadd(Q.get(), S.get()));
            } while (U->myDeg < DMPZdeg(work.get(), v));
        }
        if (!usable)
            continue;
        MultiHenselHolder lifting(MultiHenselCtor(work.get(), R.get(), Q.get(), point.data(), v));
        MultiHenselLift(lifting.get());
        if (lifting->myStatus == 1)
            continue;
        if (DividesExactly(lifting->myFactor1.myFactor, B1.get()))
            P.reset(DMPZcopy(lifting->myFactor1.myFactor));
    }
    if (P == nullptr)
        ZARTA_THROW("no suitable evaluation point", "DMPZgcd");
    return DMPZmul(C.get(), P.get());
}

} // namespace

DMPZ DMPZcontent_in(const DMPZnode* f, std::int32_t i)
{
    if (f == nullptr)
        return nullptr;
    // Only the exponents that occur have non-zero coefficients: a huge degree with few terms
    // costs no more than a small one.
    std::vector<DMPZexp> exps;
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        exps.push_back(t->myExps[i]);
    std::sort(exps.begin(), exps.end(), std::greater<DMPZexp>());
    exps.erase(std::unique(exps.begin(), exps.end()), exps.end());
    DMPZHolder g;
    for (DMPZexp n : exps) {
        DMPZHolder c(DMPZcoeff(f, i, n));
        if (g == nullptr) {
            g = std::move(c);
        } else {
            g.reset(DMPZgcd(g.get(), c.get()));
        }
        // Once the running gcd is a unit it stays one.
        if (IsUnitConstant(g.get()))
            break;
    }
    return g.release();
}

DMPZ DMPZgcd(const DMPZnode* f, const DMPZnode* g)
{
    if (f == nullptr)
        return DMPZcopy(g);
    if (g == nullptr)
        return DMPZcopy(f);
    DMPZHolder a(DMPZcopy(f));
    DMPZHolder b(DMPZcopy(g));
    TmpInt contentA, contentB, D;
    DMPZcontent(contentA.get(), a.get());
    DMPZcontent(contentB.get(), b.get());
    // Primitive inputs, the common case, are neither divided by 1 nor shifted by x^0.
    if (mpz_cmp_ui(contentA.get(), 1) != 0)
        DMPZdiv_scalar(a.get(), contentA.get());
    if (mpz_cmp_ui(contentB.get(), 1) != 0)
        DMPZdiv_scalar(b.get(), contentB.get());
    mpz_gcd(D.get(), contentA.get(), contentB.get());
    // The monomial part: the smaller of the two smallest exponents of each variable.
    DMPZexpsHolder minA(DMPZnew_exps()), minB(DMPZnew_exps()), mono(DMPZnew_exps());
    DMPZmin_exps(minA.get(), a.get());
    DMPZmin_exps(minB.get(), b.get());
    for (std::int32_t i = 0; i < NVARS; ++i) {
        mono[i] = std::min(minA[i], minB[i]);
        minA[i] = -minA[i];
        minB[i] = -minB[i];
    }
    const auto isZero = [](const DMPZexp* e) {
        return std::all_of(e, e + NVARS, [](DMPZexp x) { return x == 0; });
    };
    if (!isZero(minA.get()))
        DMPZmul_monomial(a.get(), minA.get());
    if (!isZero(minB.get()))
        DMPZmul_monomial(b.get(), minB.get());
    DMPZHolder P(ReducedGcd(std::move(a), std::move(b)));
    if (mpz_cmp_ui(D.get(), 1) != 0)
        DMPZmul_scalar(P.get(), D.get());
    if (!isZero(mono.get()))
        DMPZmul_monomial(P.get(), mono.get());
    return P.release();
}

} // namespace FactorizerNS
} // namespace Zarta
