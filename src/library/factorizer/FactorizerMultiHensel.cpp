// Multivariate Hensel lifting: for each variable in turn, two-variable lifts at random points of
// the variables already lifted, and interpolation of the coefficients on the support of the
// factor found so far.
#include "FactorizerMultiHensel.h"

#include "FactorizerDMPZgcd.h"
#include "FactorizerDUPFp.h"
#include "FactorizerErrors.h"
#include "FactorizerHolders.h"
#include "FactorizerModSolve.h"
#include "FactorizerQQmat.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

struct DMPZDeleter
{
    void operator()(DMPZnode* f) const noexcept { DMPZdtor(f); }
};
using DMPZHolder = std::unique_ptr<DMPZnode, DMPZDeleter>;

struct QQmatDeleter
{
    void operator()(QQmat* M) const noexcept { QQmatFree(M); }
};
using QQmatHolder = std::unique_ptr<QQmat, QQmatDeleter>;

// Draws of the masked values for one interpolation row before the lifting gives up: a draw fails
// only on a proper subvariety of the values 0..198, so this many failures in a row mean that the
// point of the unlifted variables is unusable.
constexpr int MaxRowDraws = 1000;
// Interpolation systems of too small a rank redrawn for one variable before giving up.
constexpr int MaxRankRetries = 20;
// The values of the masked variables are drawn from 0..198.
constexpr DMPZval RowValueRange = 199;

// An array of polynomials, each with the same capacity, freed with the array.
class PolyVector
{
public:
    PolyVector(std::size_t n, std::int32_t cap) : myPolys(n)
    {
        for (DUPZHolder& p : myPolys)
            p.reset(DUPZnew(cap));
        for (DUPZHolder& p : myPolys)
            myRaw.push_back(p.get());
    }
    DUPZ* operator[](std::size_t i) noexcept { return myRaw[i]; }
    DUPZ* const* myData() const noexcept { return myRaw.data(); }

private:
    std::vector<DUPZHolder> myPolys;
    std::vector<DUPZ*> myRaw;
};

// The polynomials and integers of Correction, made once for all orders of one lift: each holds
// the capacity of the largest intermediate, so that no order allocates its own.
struct CorrectionScratch
{
    explicit CorrectionScratch(std::int32_t capacity)
        : myR(DUPZnew(capacity)), myReduced(DUPZnew(capacity))
    {}
    DUPZHolder myR, myReduced;
    TmpInt myDivisor, myPower, myQuotient;
};

// RemainderInPlace in 64-bit words with overflow checks: false, R unchanged, when a coefficient
// is no word, a value leaves the words or a leading coefficient is not a multiple of lc(g) (the
// general loop then takes it as it does).
bool RemainderByWords(DUPZ* R, const DUPZ* g)
{
    const std::int32_t dg = g->myDeg;
    if (!DUPZwordPathsAllowed || dg < 0 || R->myDeg < dg)
        return false;
    DUPZwords rw, gw;
    std::int64_t* r = rw.myResize(static_cast<std::size_t>(R->myDeg) + 1);
    std::int64_t* b = gw.myResize(static_cast<std::size_t>(dg) + 1);
    int bits = 0;
    if (!DUPZtoWords(R, r, &bits) || !DUPZtoWords(g, b, &bits))
        return false;
    const std::int64_t lc = b[dg];
    const std::int32_t top = R->myDeg;
    std::int32_t deg = top;
    while (deg >= dg) {
        const std::int32_t c = deg - dg;
        const std::int64_t lead = r[deg];
        // NB: lc is not 0 (nor -1 with lead = -2^63, which no word here holds).
        if (lead % lc != 0)
            return false;
        const std::int64_t q = lead / lc;
        r[deg] = 0;
        for (std::int32_t j = 0; j < dg; ++j) {
            std::int64_t product = 0;
            if (__builtin_mul_overflow(q, b[j], &product) ||
                __builtin_sub_overflow(r[c + j], product, &r[c + j]))
                return false;
        }
        while (deg >= 0 && r[deg] == 0)
            --deg;
    }
    for (std::int32_t i = 0; i <= top; ++i)
        mpz_set_si(R->myCoeffs[i], static_cast<long>(r[i]));
    R->myDeg = deg;
    return true;
}

// R := the remainder of R by g in place, where every leading coefficient met on the way is a
// multiple of lc(g) (R is a pseudo-remainder's lc(g)^(deg R - deg g + 1) multiple): the remainder
// of the division with quotient coefficients taken exactly.
void RemainderInPlace(DUPZ* R, const DUPZ* g, mpz_ptr q)
{
    if (RemainderByWords(R, g))
        return;
    const std::int32_t dg = g->myDeg;
    mpz_srcptr lc = g->myCoeffs[dg];
    const bool monic = mpz_cmp_ui(lc, 1) == 0;
    while (R->myDeg >= dg) {
        const std::int32_t c = R->myDeg - dg;
        if (monic)
            mpz_set(q, R->myCoeffs[R->myDeg]);
        else
            mpz_divexact(q, R->myCoeffs[R->myDeg], lc);
        mpz_set_ui(R->myCoeffs[R->myDeg], 0);
        for (std::int32_t j = 0; j < dg; ++j)
            mpz_submul(R->myCoeffs[c + j], q, g->myCoeffs[j]);
        while (R->myDeg >= 0 && mpz_sgn(R->myCoeffs[R->myDeg]) == 0)
            --R->myDeg;
    }
}

// The correction of one factor at order k: with s*g0 + s'*h0 = W, the part of e_k belonging to
// g0 is (e_k*s'/W mod g0) plus the multiple of g0 that gives it the leading coefficient r_k, that
// is g_k = (lc(g0)*((e_k*s'/W) mod g0) + r_k*g0) / lc(g0).  The remainder over the rationals is
// taken exactly as a pseudo-remainder, so that the divisions are exact whenever g_k is integral;
// a factor 1 (monic images, the common case) is neither multiplied nor divided by.
void Correction(DUPZ* result, const DUPZ* ek, const DUPZ* cofactor, const DUPZ* g0, mpz_srcptr W,
                mpz_srcptr rk, CorrectionScratch& scratch)
{
    mpz_srcptr lc = g0->myCoeffs[g0->myDeg];
    const bool monic = mpz_cmp_ui(lc, 1) == 0;
    DUPZ* R = scratch.myR.get();
    if (monic && ek->myDeg >= g0->myDeg) {
        // (e_k*s') mod g0 = ((e_k mod g0)*s') mod g0 for a monic g0: the product and the
        // remainder of the shorter factors cost less than those of e_k.
        DUPZ* reduced = scratch.myReduced.get();
        DUPZcopy2(reduced, ek);
        RemainderInPlace(reduced, g0, scratch.myQuotient.get());
        DUPZmul3(R, reduced, cofactor);
    } else {
        DUPZmul3(R, ek, cofactor);
    }
    mpz_ptr divisor = scratch.myDivisor.get();
    mpz_ptr power = scratch.myPower.get();
    mpz_set(divisor, W);
    if (R->myDeg >= g0->myDeg) {
        if (!monic) {
            const unsigned long delta = static_cast<unsigned long>(R->myDeg - g0->myDeg + 1);
            mpz_pow_ui(power, lc, delta);
            DUPZmul_scalar(R, power);
            mpz_pow_ui(power, lc, delta - 1);
            mpz_mul(divisor, divisor, power);
        }
        RemainderInPlace(R, g0, scratch.myQuotient.get());
    } else if (!monic) {
        DUPZmul_scalar(R, lc);
    }
    if (R->myDeg >= 0 && mpz_cmp_ui(divisor, 1) != 0)
        DUPZdiv_scalar(R, divisor);
    if (rk != nullptr)
        DUPZshift_add(R, g0, 0, rk);
    if (!monic)
        DUPZdiv_scalar(R, lc);
    DUPZcopy2(result, R);
}

// Whether f is the constant 1.  Dividing by it gives f sorted degree-lexicographically, as every
// quotient of DMPZdiv is: the lifting skips that copy for the common content 1.
bool IsOne(const DMPZnode* f) noexcept
{
    if (f == nullptr || f->myNext != nullptr || mpz_cmp_ui(f->myCoeff, 1) != 0)
        return false;
    for (std::int32_t i = 0; i < NVARS; ++i)
        if (f->myExps[i] != 0)
            return false;
    return true;
}

// QQmatSolve(X, A, B) for an interpolation system; with one unknown per column (the first
// variable lifted, whose support is the monomial 1) the solution is B / a itself, which the
// modular solving would reconstruct.
std::int32_t SolveInterpolation(QQmat* X, const QQmat* A, const QQmat* B)
{
    if (A->myNumRows == 1 && A->myNumCols == 1 && X->myNumRows == 1 && B->myNumRows == 1 &&
        X->myNumCols == B->myNumCols && mpq_sgn(A->myRows[0][0]) != 0) {
        for (std::int32_t j = 0; j < B->myNumCols; ++j)
            mpq_div(X->myRows[0][j], B->myRows[0][j], A->myRows[0][0]);
        return 1;
    }
    return QQmatSolve(X, A, B);
}

class Lifter
{
public:
    explicit Lifter(MultiHensel* S) : myS(S), myT(S->myMainVar) {}
    bool myLiftVariable(std::int32_t v);

private:
    bool myDrawRow(std::int32_t v, std::int32_t row, const DMPZnode* s1, QQmat* A,
                   std::int64_t cols, std::int32_t e, DMPZHolder& rowLift);
    std::vector<int> myAllBut(std::int32_t a, std::int32_t b) const
    {
        std::vector<int> mask(static_cast<std::size_t>(NVARS), 1);
        mask[static_cast<std::size_t>(a)] = 0;
        if (b >= 0)
            mask[static_cast<std::size_t>(b)] = 0;
        return mask;
    }

    // The polynomials of one row's two-variable lift, kept from row to row (with their
    // coefficients' limbs) while the degrees stay the same, as they do for one variable.
    struct RowBuffers
    {
        std::int32_t myE = -1, myDegMt = -1, myDg = -1, myDh = -1;
        std::unique_ptr<PolyVector> myMk, myGk, myHk;
        DUPZHolder myEk, myS, mySPrime;
        std::unique_ptr<CorrectionScratch> myScratch;
    };
    RowBuffers& myBuffers(std::int32_t E, std::int32_t degMt, std::int32_t dg, std::int32_t dh)
    {
        RowBuffers& b = myRowBuffers;
        if (b.myE == E && b.myDegMt == degMt && b.myDg == dg && b.myDh == dh)
            return b;
        b.myE = -1; // not valid until all are made
        const std::size_t n = static_cast<std::size_t>(E) + 1;
        b.myMk = std::make_unique<PolyVector>(n, degMt);
        b.myGk = std::make_unique<PolyVector>(n, dg);
        b.myHk = std::make_unique<PolyVector>(n, dh);
        b.myEk.reset(DUPZnew(std::max(degMt, dg + dh)));
        b.myS.reset(DUPZnew(std::max(dh - 1, 0)));
        b.mySPrime.reset(DUPZnew(std::max(dg - 1, 0)));
        b.myScratch =
            std::make_unique<CorrectionScratch>(std::max(degMt, dg + dh) + std::max(dg, dh) + 1);
        b.myE = E;
        b.myDegMt = degMt;
        b.myDg = dg;
        b.myDh = dh;
        return b;
    }

    MultiHensel* myS;
    std::int32_t myT;
    RowBuffers myRowBuffers;
    DMPZHolder myLCv;
    // The two-variable images in t and the variable being lifted of F times its leading
    // coefficient, one for each row.
    std::unique_ptr<DMPZSubstitution> myTwoVarImage;
};

bool Lifter::myDrawRow(std::int32_t v, std::int32_t row, const DMPZnode* s1, QQmat* A,
                       std::int64_t cols, std::int32_t e, DMPZHolder& rowLift)
{
    MultiHensel* S = myS;
    std::vector<DMPZval>& point = S->myPoint;
    const DMPZnode* lcF = S->myFactor1.myLC;
    const DMPZexp degFlcV = DMPZdeg(S->myFlc, v);
    const std::int32_t d = DMPZdeg(S->myFactor1.myFactor, myT);
    const std::vector<int> vOnlyMask = myAllBut(v, -1);
    TmpInt c, value, factor, a;
    for (int draw = 0; draw < MaxRowDraws; ++draw) {
        // The variables left out of the kernel do not occur in F, so they count as masked.
        for (std::int32_t j = 0; j < NVARS; ++j) {
            DMPZskip_draws(j);
            if (S->myMask[static_cast<std::size_t>(j)] != 0)
                point[static_cast<std::size_t>(j)] =
                    static_cast<DMPZval>(std::rand()) % RowValueRange;
        }
        DMPZskip_draws(NVARS);
        DMPZeval(c.get(), lcF, point.data());
        if (mpz_sgn(c.get()) == 0)
            continue;
        DMPZeval(value.get(), myLCv.get(), point.data());
        if (mpz_sgn(value.get()) == 0)
            continue;
        DUPZHolder g0(DMPZevalDUPZ(S->myFactor1.myFactor, myT, point.data()));
        DUPZHolder h0(DMPZevalDUPZ(S->myFactor2.myFactor, myT, point.data()));
        if (g0->myDeg != d || h0->myDeg < 0)
            continue;
        DUPZHolder common(DUPZgcd(g0.get(), h0.get()));
        if (common->myDeg > 0)
            continue;
        // Both images get the leading coefficient c of F at the point.
        bool scalable = true;
        for (DUPZ* img : {g0.get(), h0.get()}) {
            mpz_srcptr lcImg = img->myCoeffs[img->myDeg];
            if (!mpz_divisible_p(c.get(), lcImg)) {
                scalable = false;
                break;
            }
            mpz_divexact(factor.get(), c.get(), lcImg);
            DUPZmul_scalar(img, factor.get());
        }
        if (!scalable)
            continue;
        DMPZHolder M(myTwoVarImage->myApply(point.data()));
        if (DMPZdeg(M.get(), v) < degFlcV)
            continue;

        // The two-variable lift in powers of (v - a).
        mpz_set_si(a.get(), static_cast<long>(point[static_cast<std::size_t>(v)]));
        const std::int32_t E = DMPZdeg(M.get(), v);
        const std::int32_t degMt = DMPZdeg(M.get(), myT);
        const std::int32_t dg = g0->myDeg;
        const std::int32_t dh = h0->myDeg;
        RowBuffers& buffers = myBuffers(E, degMt, dg, dh);
        // M_q, the coefficient of v^q of M as a polynomial in t, for q = 0..E.
        PolyVector& Mk = *buffers.myMk;
        for (std::int32_t q = 0; q <= E; ++q) {
            DUPZ* part = Mk[static_cast<std::size_t>(q)];
            for (std::int32_t k = 0; k <= part->myMaxDeg; ++k)
                mpz_set_ui(part->myCoeffs[k], 0);
            part->myDeg = -1;
        }
        for (const DMPZnode* term = M.get(); term != nullptr; term = term->myNext) {
            DUPZ* part = Mk[static_cast<std::size_t>(term->myExps[v])];
            const std::int32_t k = term->myExps[myT];
            mpz_add(part->myCoeffs[k], part->myCoeffs[k], term->myCoeff);
            part->myDeg = std::max(part->myDeg, k);
        }
        for (std::int32_t q = 0; q <= E; ++q) {
            DUPZ* part = Mk[static_cast<std::size_t>(q)];
            while (part->myDeg >= 0 && mpz_sgn(part->myCoeffs[part->myDeg]) == 0)
                --part->myDeg;
        }
        DUPZvec_translate(Mk.myData(), E, a.get());
        DMPZHolder lcOfV(DMPZsubst(lcF, point.data(), vOnlyMask.data()));
        DUPZHolder r(DMPZtoDUPZ(lcOfV.get(), v));
        DUPZtranslate(r.get(), a.get());

        DUPZ* const s = buffers.myS.get();
        DUPZ* const sPrime = buffers.mySPrime.get();
        DUPZHolder W(DUPZexgcdQ(s, sPrime, g0.get(), h0.get()));
        if (W->myDeg != 0)
            ZARTA_FACTORIZER_FAIL(FactorizerErr::HenselNotCoprime,
                                  "Hensel error: factors not coprime", "MultiHenselLift");
        PolyVector& gk = *buffers.myGk;
        PolyVector& hk = *buffers.myHk;
        DUPZcopy2(gk[0], g0.get());
        DUPZcopy2(hk[0], h0.get());
        DUPZ* const ek = buffers.myEk.get();
        CorrectionScratch& scratch = *buffers.myScratch;
        for (std::int32_t k = 1; k <= E; ++k) {
            DUPZcopy2(ek, Mk[static_cast<std::size_t>(k)]);
            DUPZvec_sub_convolution(ek, gk.myData(), hk.myData(), k);
            mpz_srcptr rk = k <= r->myDeg ? r->myCoeffs[k] : nullptr;
            Correction(gk[static_cast<std::size_t>(k)], ek, sPrime, g0.get(), W->myCoeffs[0], rk,
                       scratch);
            Correction(hk[static_cast<std::size_t>(k)], ek, s, h0.get(), W->myCoeffs[0], rk,
                       scratch);
        }
        mpz_neg(a.get(), a.get());
        DUPZvec_translate(gk.myData(), E, a.get());
        DUPZvec_translate(hk.myData(), E, a.get());
        DMPZHolder lift1(DUPZvecToDMPZ(gk.myData(), E, myT, v));
        DMPZHolder lift2(DUPZvecToDMPZ(hk.myData(), E, myT, v));

        std::int32_t m = 0;
        for (const DMPZnode* mono = s1; mono != nullptr; mono = mono->myNext, ++m) {
            DMPZmonomial_value(value.get(), mono->myExps, point.data());
            mpq_set_z(A->myRows[row][m], value.get());
        }
        for (const DMPZnode* term = lift1.get(); term != nullptr; term = term->myNext) {
            const std::int64_t col = std::int64_t{2 * e + 1} * term->myExps[myT] + term->myExps[v];
            if (col >= cols)
                return false; // a degree beyond the bounds of F: this lift cannot be a factor
        }
        rowLift.reset(DMPZcopy(lift1.get()));
        DUPZfree(S->myFactor1.myImage);
        S->myFactor1.myImage = g0.release();
        DUPZfree(S->myFactor2.myImage);
        S->myFactor2.myImage = h0.release();
        DMPZdtor(S->myFactor1.myLift);
        S->myFactor1.myLift = lift1.release();
        DMPZdtor(S->myFactor2.myLift);
        S->myFactor2.myLift = lift2.release();
        return true;
    }
    return false;
}

bool Lifter::myLiftVariable(std::int32_t v)
{
    MultiHensel* S = myS;
    myLCv.reset(DMPZlc(S->myF, v));
    myTwoVarImage = std::make_unique<DMPZSubstitution>(S->myFlc, myAllBut(myT, v).data());
    const std::int32_t e = S->myMaxExps[static_cast<std::size_t>(v)];
    for (int attempt = 0; attempt < MaxRankRetries; ++attempt) {
        CheckForInterrupt("factor");
        DMPZdtor(S->myFactor1.mySupport);
        S->myFactor1.mySupport = DMPZsupport(S->myFactor1.myFactor, myT);
        DMPZdtor(S->myFactor2.mySupport);
        S->myFactor2.mySupport = DMPZsupport(S->myFactor2.myFactor, myT);
        const DMPZnode* s1 = S->myFactor1.mySupport;
        const std::int32_t n = static_cast<std::int32_t>(DMPZlength(s1));
        const std::int32_t d = DMPZdeg(S->myFactor1.myFactor, myT);
        const std::int64_t cols = std::int64_t{2 * e + 1} * (d + 1);
        if (cols > (1 << 24))
            ZARTA_THROW(ERR::ArgTooBig, "MultiHenselLift");
        QQmatHolder A(QQmatNew(n, n));
        std::vector<DMPZHolder> lifts(static_cast<std::size_t>(n));
        for (std::int32_t row = 0; row < n; ++row)
            if (!myDrawRow(v, row, s1, A.get(), cols, e, lifts[static_cast<std::size_t>(row)]))
                return false;
        // Row i of the right-hand side holds the coefficients of the i-th lift, the term
        // c*t^p*v^q in column (2e + 1)*p + q; only the columns some lift reaches are made and
        // solved, the others having the solution zero (as QQmatSolveUsedColumns does).
        const auto columnOf = [&](const DMPZnode* term) {
            return std::int64_t{2 * e + 1} * term->myExps[myT] + term->myExps[v];
        };
        std::vector<std::int64_t> used;
        for (const DMPZHolder& lift : lifts)
            for (const DMPZnode* term = lift.get(); term != nullptr; term = term->myNext)
                used.push_back(columnOf(term));
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        if (used.empty())
            used.push_back(0);
        const std::int32_t c = static_cast<std::int32_t>(used.size());
        QQmatHolder B(QQmatNew(n, c)), X(QQmatNew(n, c));
        for (std::int32_t row = 0; row < n; ++row)
            for (const DMPZnode* term = lifts[static_cast<std::size_t>(row)].get(); term != nullptr;
                 term = term->myNext) {
                const std::size_t u = static_cast<std::size_t>(
                    std::lower_bound(used.begin(), used.end(), columnOf(term)) - used.begin());
                mpz_ptr entry = mpq_numref(B->myRows[row][u]);
                mpz_add(entry, entry, term->myCoeff);
            }
        if (SolveInterpolation(X.get(), A.get(), B.get()) < n)
            continue;
        S->myMask[static_cast<std::size_t>(v)] = 1;
        // The new factor 1 from the interpolated coefficients, which must be integers.
        DMPZHolder factor1;
        std::int32_t m = 0;
        for (const DMPZnode* mono = s1; mono != nullptr; mono = mono->myNext, ++m) {
            for (std::int32_t u = 0; u < c; ++u) {
                const std::int64_t j = used[static_cast<std::size_t>(u)];
                if (m == 0 && QQmatSolveIsUnsolvable(X.get(), u))
                    return false;
                mpq_srcptr x = X->myRows[m][u];
                if (mpq_sgn(x) == 0)
                    continue;
                if (mpz_cmp_ui(mpq_denref(x), 1) != 0)
                    return false;
                DMPZexp* exps = DMPZnew_exps();
                std::copy(mono->myExps, mono->myExps + NVARS, exps);
                exps[myT] = static_cast<DMPZexp>(j / (2 * e + 1));
                exps[v] = static_cast<DMPZexp>(j % (2 * e + 1));
                factor1.reset(DMPZprepend(mpq_numref(x), exps, factor1.release()));
            }
        }
        factor1.reset(DMPZsort(factor1.release(), DMPZcmp_lex));
        if (factor1 == nullptr)
            return false;
        // The cofactor in F*lc(F) with the variables still unlifted at their values.
        std::vector<int> unlifted(static_cast<std::size_t>(NVARS), 0);
        for (std::int32_t j = 0; j < NVARS; ++j)
            unlifted[static_cast<std::size_t>(j)] = S->myMask[static_cast<std::size_t>(j)] == 0;
        DMPZHolder G(DMPZsubst(S->myFlc, S->myPoint.data(), unlifted.data()));
        DMPZHolder Q(DMPZdiv(G.get(), factor1.get()));
        if (Q == nullptr)
            return false;
        DMPZHolder content(DMPZcontent_in(Q.get(), myT));
        DMPZHolder pp(IsOne(content.get()) ? DMPZsort(Q.release(), DMPZcmp_deglex)
                                           : DMPZdiv(Q.get(), content.get()));
        if (pp == nullptr)
            return false;
        DMPZHolder lcSub(DMPZsubst(S->myFactor1.myLC, S->myPoint.data(), unlifted.data()));
        DMPZHolder lcPP(DMPZlc(pp.get(), myT));
        DMPZHolder scale(DMPZdiv(lcSub.get(), lcPP.get()));
        if (scale == nullptr)
            return false;
        DMPZdtor(S->myFactor2.myFactor);
        S->myFactor2.myFactor = DMPZmul(pp.get(), scale.get());
        DMPZdtor(S->myFactor1.myFactor);
        S->myFactor1.myFactor = factor1.release();
        return true;
    }
    return false;
}

// Whether substituting the point for every variable but j keeps the degree of f in j: whether
// the leading coefficient of f in j does not vanish at the point.
bool KeepsDegree(const DMPZnode* f, const std::vector<DMPZval>& point, std::int32_t j)
{
    if (f == nullptr)
        return true;
    DMPZHolder lc(DMPZlc(f, j));
    TmpInt value;
    DMPZeval(value.get(), lc.get(), point.data());
    return mpz_sgn(value.get()) != 0;
}

// Replaces f by its primitive part with respect to t.
void MakePrimitive(DMPZ* f, std::int32_t t)
{
    DMPZHolder content(DMPZcontent_in(*f, t));
    if (content == nullptr)
        return;
    if (IsOne(content.get())) {
        *f = DMPZsort(*f, DMPZcmp_deglex);
        return;
    }
    DMPZ q = DMPZdiv(*f, content.get());
    if (q == nullptr)
        return;
    DMPZdtor(*f);
    *f = q;
}

void FreeFactor(MultiHenselFactor& f) noexcept
{
    DUPZfree(f.myImage);
    DMPZdtor(f.myFactor);
    DMPZdtor(f.myLC);
    DMPZdtor(f.mySupport);
    DMPZdtor(f.myLift);
    f = MultiHenselFactor{};
}

} // namespace

std::int32_t QQmatSolveUsedColumns(QQmat* X, const QQmat* A, QQmat* B)
{
    std::vector<std::int32_t> used;
    for (std::int32_t j = 0; j < B->myNumCols; ++j)
        for (std::int32_t r = 0; r < B->myNumRows; ++r)
            if (mpq_sgn(B->myRows[r][j]) != 0) {
                used.push_back(j);
                break;
            }
    if (used.empty() && B->myNumCols > 0)
        used.push_back(0);
    const std::int32_t c = static_cast<std::int32_t>(used.size());
    QQmatHolder usedB(QQmatNew(B->myNumRows, c));
    QQmatHolder usedX(QQmatNew(X->myNumRows, c));
    for (std::int32_t r = 0; r < B->myNumRows; ++r)
        for (std::int32_t u = 0; u < c; ++u)
            mpq_swap(usedB->myRows[r][u], B->myRows[r][used[static_cast<std::size_t>(u)]]);
    const std::int32_t rank = SolveInterpolation(usedX.get(), A, usedB.get());
    for (std::int32_t r = 0; r < X->myNumRows; ++r) {
        for (std::int32_t j = 0; j < X->myNumCols; ++j)
            mpq_set_ui(X->myRows[r][j], 0, 1);
        for (std::int32_t u = 0; u < c; ++u)
            mpq_swap(X->myRows[r][used[static_cast<std::size_t>(u)]], usedX->myRows[r][u]);
    }
    return rank;
}

MultiHensel::~MultiHensel()
{
    DMPZdtor(myFlc);
    FreeFactor(myFactor1);
    FreeFactor(myFactor2);
}

MultiHensel* MultiHenselCtor(const DMPZnode* F, const DUPZ* g, const DUPZ* h, const DMPZval* point,
                             std::int32_t t)
{
    if (t < 0 || t >= NVARS)
        ZARTA_THROW(ERR::BadIndetIndex, "MultiHenselCtor");
    std::unique_ptr<MultiHensel> S(new (std::nothrow) MultiHensel);
    if (S == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "MultiHenselCtor");
    const std::size_t n = static_cast<std::size_t>(NVARS);
    S->myF = F;
    S->myMainVar = t;
    S->myMaxExps.assign(n, 0);
    DMPZmax_exps(S->myMaxExps.data(), F);
    S->myPoint.assign(point, point + n);
    S->myFactor1.myFactor = DUPZtoDMPZ(g, t);
    S->myFactor2.myFactor = DUPZtoDMPZ(h, t);
    S->myFactor1.myLC = DMPZlc(F, t);
    S->myFactor2.myLC = DMPZlc(F, t);
    S->myMask.assign(n, 0);
    for (std::size_t j = 0; j < n; ++j)
        if (static_cast<std::int32_t>(j) == t || S->myMaxExps[j] == 0)
            S->myMask[j] = 1;
    S->myStatus = -1;
    return S.release();
}

void MultiHenselLift(MultiHensel* S)
{
    if (S->myStatus == 1)
        return;
    const std::int32_t t = S->myMainVar;
    if (S->myStatus == -1) {
        S->myStatus = 0;
        for (std::int32_t j = 0; j < NVARS; ++j) {
            if (j == t || S->myMaxExps[static_cast<std::size_t>(j)] == 0)
                continue;
            if (!KeepsDegree(S->myF, S->myPoint, j) ||
                !KeepsDegree(S->myFactor1.myLC, S->myPoint, j)) {
                S->myStatus = 1;
                return;
            }
        }
        DMPZdtor(S->myFlc);
        S->myFlc = DMPZmul(S->myF, S->myFactor1.myLC);
    }
    Lifter lifter(S);
    for (;;) {
        std::int32_t v = -1;
        for (std::int32_t j = 0; j < NVARS && v < 0; ++j)
            if (S->myMask[static_cast<std::size_t>(j)] == 0)
                v = j;
        if (v < 0)
            break;
        S->myVar = v;
        if (!lifter.myLiftVariable(v)) {
            S->myStatus = 1;
            return;
        }
    }
    MakePrimitive(&S->myFactor1.myFactor, t);
    MakePrimitive(&S->myFactor2.myFactor, t);
}

void MultiHenselFree(MultiHensel* S) noexcept
{
    delete S;
}

DMPZ DMPZsupport(const DMPZnode* f, std::int32_t t)
{
    std::set<std::vector<DMPZexp>> seen;
    DMPZHolder result;
    TmpInt one(1);
    for (; f != nullptr; f = f->myNext) {
        std::vector<DMPZexp> key(f->myExps, f->myExps + NVARS);
        key[static_cast<std::size_t>(t)] = 0;
        if (!seen.insert(key).second)
            continue;
        DMPZexp* exps = DMPZnew_exps();
        std::copy(key.begin(), key.end(), exps);
        result.reset(DMPZprepend(one.get(), exps, result.release()));
    }
    return result.release();
}

DMPZ DUPZvecToDMPZ(DUPZ* const* P, std::int32_t n, std::int32_t t, std::int32_t v)
{
    DMPZHolder result;
    for (std::int32_t i = n; i >= 0; --i) {
        const DUPZ* p = P[i];
        for (std::int32_t k = p->myDeg; k >= 0; --k) {
            if (mpz_sgn(p->myCoeffs[k]) == 0)
                continue;
            DMPZexp* exps = DMPZnew_exps();
            exps[t] = k;
            exps[v] = i;
            result.reset(DMPZprepend(p->myCoeffs[k], exps, result.release()));
        }
    }
    return result.release();
}

namespace {

// DUPZvec_sub_convolution in 128-bit sums, when every coefficient is a word and the sums stay
// below 2^126 in magnitude; false (e unchanged) otherwise.  top: the degree e takes before its
// leading zeros are dropped.
bool SubConvolutionByWords(DUPZ* e, const DUPZ* const* g, const DUPZ* const* h, std::int32_t k,
                           std::int32_t top)
{
    if (!DUPZwordPathsAllowed)
        return false;
    // The words of e, then of g[j] and h[k - j] for each j, at offsets[j].
    std::size_t size = static_cast<std::size_t>(std::max(e->myDeg, 0)) + 1;
    std::vector<std::size_t> offsets(static_cast<std::size_t>(k), 0);
    for (std::int32_t j = 1; j < k; ++j) {
        offsets[static_cast<std::size_t>(j)] = size;
        size += static_cast<std::size_t>(std::max(g[static_cast<std::size_t>(j)]->myDeg, 0)) +
                static_cast<std::size_t>(std::max(h[static_cast<std::size_t>(k - j)]->myDeg, 0)) +
                2;
    }
    DUPZwords words;
    std::int64_t* const w = words.myResize(size);
    int bits = 0;
    if (!DUPZtoWords(e, w, &bits))
        return false;
    int products = 0;
    std::uint64_t terms = 1;
    for (std::int32_t j = 1; j < k; ++j) {
        const DUPZ* a = g[static_cast<std::size_t>(j)];
        const DUPZ* b = h[static_cast<std::size_t>(k - j)];
        if (a->myDeg < 0 || b->myDeg < 0)
            continue;
        std::int64_t* av = w + offsets[static_cast<std::size_t>(j)];
        std::int64_t* bv = av + a->myDeg + 1;
        int abits = 0, bbits = 0;
        if (!DUPZtoWords(a, av, &abits) || !DUPZtoWords(b, bv, &bbits))
            return false;
        products = std::max(products, abits + bbits);
        terms += static_cast<std::uint64_t>(std::min(a->myDeg, b->myDeg)) + 1;
    }
    // NB: each coefficient sums e's and at most terms - 1 products.
    if (std::max(bits, products) + DUPZbits(terms) > 126)
        return false;
    std::vector<DUPZwide> sums(static_cast<std::size_t>(std::max(top, 0)) + 1, 0);
    for (std::int32_t i = 0; i <= e->myDeg; ++i)
        sums[static_cast<std::size_t>(i)] = w[i];
    for (std::int32_t j = 1; j < k; ++j) {
        const DUPZ* a = g[static_cast<std::size_t>(j)];
        const DUPZ* b = h[static_cast<std::size_t>(k - j)];
        if (a->myDeg < 0 || b->myDeg < 0)
            continue;
        const std::int64_t* av = w + offsets[static_cast<std::size_t>(j)];
        const std::int64_t* bv = av + a->myDeg + 1;
        for (std::int32_t p = 0; p <= a->myDeg; ++p)
            for (std::int32_t q = 0; q <= b->myDeg; ++q)
                sums[static_cast<std::size_t>(p + q)] -= DUPZwide{av[p]} * bv[q];
    }
    for (std::int32_t i = 0; i <= top; ++i)
        DUPZsetWide(e->myCoeffs[i], sums[static_cast<std::size_t>(i)]);
    e->myDeg = top;
    while (e->myDeg >= 0 && mpz_sgn(e->myCoeffs[e->myDeg]) == 0)
        --e->myDeg;
    return true;
}

} // namespace

void DUPZvec_sub_convolution(DUPZ* e, const DUPZ* const* g, const DUPZ* const* h, std::int32_t k)
{
    std::int32_t top = e->myDeg;
    for (std::int32_t j = 1; j < k; ++j) {
        const DUPZ* a = g[static_cast<std::size_t>(j)];
        const DUPZ* b = h[static_cast<std::size_t>(k - j)];
        if (a->myDeg >= 0 && b->myDeg >= 0)
            top = std::max(top, a->myDeg + b->myDeg);
    }
    if (SubConvolutionByWords(e, g, h, k, top))
        return;
    for (std::int32_t i = e->myDeg + 1; i <= top; ++i)
        mpz_set_ui(e->myCoeffs[i], 0);
    e->myDeg = top;
    for (std::int32_t j = 1; j < k; ++j) {
        const DUPZ* a = g[static_cast<std::size_t>(j)];
        const DUPZ* b = h[static_cast<std::size_t>(k - j)];
        for (std::int32_t p = 0; p <= a->myDeg; ++p)
            for (std::int32_t q = 0; q <= b->myDeg; ++q)
                mpz_submul(e->myCoeffs[p + q], a->myCoeffs[p], b->myCoeffs[q]);
    }
    while (e->myDeg >= 0 && mpz_sgn(e->myCoeffs[e->myDeg]) == 0)
        --e->myDeg;
}

void DUPZvec_translate(DUPZ* const* P, std::int32_t n, mpz_srcptr a)
{
    if (mpz_sgn(a) == 0)
        return;
    TmpInt shift(a);
    for (std::int32_t j = n - 1; j >= 0; --j)
        for (std::int32_t i = j; i < n; ++i) {
            DUPZ* f = P[i];
            const DUPZ* g = P[i + 1];
            if (g->myDeg > f->myMaxDeg) {
                DUPZshift_add(f, g, 0, shift.get()); // raises the capacity error
                continue;
            }
            // f += shift * g, as DUPZshift_add does, without its copy of the factor each time.
            for (std::int32_t k = f->myDeg + 1; k <= g->myDeg; ++k)
                mpz_set_ui(f->myCoeffs[k], 0);
            for (std::int32_t k = 0; k <= g->myDeg; ++k)
                mpz_addmul(f->myCoeffs[k], g->myCoeffs[k], shift.get());
            f->myDeg = std::max(f->myDeg, g->myDeg);
            while (f->myDeg >= 0 && mpz_sgn(f->myCoeffs[f->myDeg]) == 0)
                --f->myDeg;
        }
}

} // namespace FactorizerNS
} // namespace Zarta
