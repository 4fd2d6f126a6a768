// Extended gcds and linear systems over the rationals, solved modulo many small primes and
// recovered by Chinese remaindering and rational reconstruction.
#include "FactorizerModSolve.h"

#include "FactorizerBounds.h"
#include "FactorizerDUPFp.h"
#include "FactorizerErrors.h"
#include "FactorizerFFmat.h"
#include "FactorizerFp.h"
#include "FactorizerHolders.h"
#include "FactorizerRatRecon.h"
#include "FactorizerZZmat.h"

#include "Zarta/error.h"
#include "numbers/FlintHolders.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

constexpr const char* PrimesExhausted = "CRA failed: prime list exhausted";

struct FFmatDeleter
{
    void operator()(FFmat* m) const noexcept { FFmatFree(m); }
};
using FFmatHolder = std::unique_ptr<FFmat, FFmatDeleter>;

struct ZZmatDeleter
{
    void operator()(ZZmat* m) const noexcept { ZZmatFree(m); }
};
using ZZmatHolder = std::unique_ptr<ZZmat, ZZmatDeleter>;

// The fields of the first primes of the prime sequence, kept from one solve to the next: every
// solve starts the sequence afresh, and building a field's tables costs more than a small
// elimination.  Process-wide like the current field; a few hundred kilobytes.
constexpr std::size_t CachedSolveFields = 32;

const FF* SolveField(std::size_t index, std::uint32_t p)
{
    static std::vector<FFHolder> cache;
    if (index >= CachedSolveFields) {
        static FFHolder last;
        last.reset(FFctor(p));
        return last.get();
    }
    while (cache.size() <= index)
        cache.emplace_back();
    if (cache[index] == nullptr || FFchar(cache[index].get()) != p)
        cache[index].reset(FFctor(p));
    return cache[index].get();
}

// Primes below this bound have their fields kept by CachedPrimeField: the tables of all of them
// take a few megabytes at most.
constexpr std::uint32_t CachedPrimeFieldBound = 2048;

} // namespace

const FF* CachedPrimeField(std::uint32_t p)
{
    if (p >= CachedPrimeFieldBound) {
        static FFHolder last;
        if (last == nullptr || FFchar(last.get()) != p)
            last.reset(FFctor(p));
        return last.get();
    }
    static std::vector<FFHolder> cache(CachedPrimeFieldBound);
    FFHolder& field = cache[p];
    if (field == nullptr)
        field.reset(FFctor(p));
    return field.get();
}

namespace {

// The number of pivot columns flagged.
std::int32_t PivotCount(const std::vector<int>& flags) noexcept
{
    std::int32_t count = 0;
    for (int flag : flags)
        count += flag;
    return count;
}

// Whether A*X = B exactly for the integer matrix X (A and B with integer entries).
bool IsIntegerSolution(const ZZmat* X, const QQmat* A, const QQmat* B)
{
    TmpInt sum;
    for (std::int32_t i = 0; i < A->myNumRows; ++i)
        for (std::int32_t l = 0; l < B->myNumCols; ++l) {
            mpz_set_ui(sum.get(), 0);
            for (std::int32_t j = 0; j < A->myNumCols; ++j)
                mpz_addmul(sum.get(), mpq_numref(A->myRows[i][j]), X->myRows[j][l]);
            if (mpz_cmp(sum.get(), mpq_numref(B->myRows[i][l])) != 0)
                return false;
        }
    return true;
}

// The bit length of abs(n), 0 for n = 0.
std::int64_t Bits(mpz_srcptr n) noexcept
{
    return mpz_sgn(n) == 0 ? 0 : static_cast<std::int64_t>(mpz_sizeinbase(n, 2));
}

void CheckFits(const DUPZ* dst, std::int64_t deg, const char* where)
{
    if (deg > dst->myMaxDeg)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DestTooSmall, ERR::BadArraySize, where);
}

// Whether g divides f exactly over the integers.
bool DividesExactly(const DUPZ* g, const DUPZ* f)
{
    DUPZHolder r(DUPZcopy(f));
    DUPZexact_rem(r.get(), g);
    return r->myDeg < 0;
}

// s = s*c for each coefficient, c a positive integer.
void Scale(DUPZ* f, mpz_srcptr c)
{
    if (mpz_cmp_ui(c, 1) != 0)
        DUPZmul_scalar(f, c);
}

} // namespace

int DUPZratrecon(DUPZ* R, mpz_ptr d, const DUPZ* F, mpz_srcptr M)
{
    const std::int64_t c = Bits(M);
    if (c <= 21)
        return 0;
    CheckFits(R, F->myDeg, "DUPZratrecon");
    if (F->myDeg < 0) {
        R->myDeg = -1;
        mpz_set_ui(d, 1);
        return 1;
    }
    TmpInt bound, lcm, g;
    mpz_setbit(bound.get(), static_cast<mp_bitcnt_t>(c / 2));
    mpz_set_ui(lcm.get(), 1);
    const std::size_t n = static_cast<std::size_t>(F->myDeg) + 1;
    std::vector<TmpInt> nums(n), dens(n);
    for (std::size_t j = 0; j < n; ++j) {
        mpz_set_ui(dens[j].get(), 1);
        RatRecon(nums[j].get(), dens[j].get(), bound.get(), F->myCoeffs[j], M);
        if (Bits(dens[j].get()) > c / 2 - 10)
            return 0;
        mpz_lcm(lcm.get(), lcm.get(), dens[j].get());
        if (mpz_cmp(lcm.get(), bound.get()) > 0)
            return 0;
    }
    for (std::size_t j = 0; j < n; ++j) {
        mpz_divexact(g.get(), lcm.get(), dens[j].get());
        mpz_mul(R->myCoeffs[j], nums[j].get(), g.get());
    }
    R->myDeg = F->myDeg;
    while (R->myDeg >= 0 && mpz_sgn(R->myCoeffs[R->myDeg]) == 0)
        --R->myDeg;
    mpz_set(d, lcm.get());
    return 1;
}

bool DUPZexgcdByResultantAllowed = true;

namespace {

// An fmpz_poly for the life of a scope.
class FlintPoly
{
public:
    FlintPoly() { fmpz_poly_init(myPoly); }
    explicit FlintPoly(const DUPZ* f)
    {
        fmpz_poly_init2(myPoly, f->myDeg + 1);
        for (std::int32_t i = 0; i <= f->myDeg; ++i)
            fmpz_set_mpz(myPoly->coeffs + i, f->myCoeffs[i]);
        _fmpz_poly_set_length(myPoly, f->myDeg + 1);
        _fmpz_poly_normalise(myPoly);
    }
    FlintPoly(const FlintPoly&) = delete;
    FlintPoly& operator=(const FlintPoly&) = delete;
    ~FlintPoly() { fmpz_poly_clear(myPoly); }
    fmpz_poly_struct* get() noexcept { return myPoly; }
    std::int32_t myDeg() const noexcept { return static_cast<std::int32_t>(myPoly->length) - 1; }

private:
    fmpz_poly_t myPoly;
};

// DUPZexgcdQ for coprime f and g from their resultant r and FLINT's cofactors u*f + v*g = r:
// the rational cofactors u/r and v/r have the least common denominator |r|/c, c the gcd of r
// and of the coefficients of u and v, so h = |r|/c, s = u/c and t = v/c, signs taken from r.
// Null, s and t unchanged, for a constant, when f and g have a common factor (r = 0) or the
// cofactors are not of least degree or fail the identity; the images modulo primes then take them.
DUPZ* ExgcdByResultant(DUPZ* s, DUPZ* t, const DUPZ* f, const DUPZ* g)
{
    // NB: a constant is left to the images, whose cofactors are then trivial.
    if (!DUPZexgcdByResultantAllowed || f->myDeg < 1 || g->myDeg < 1)
        return nullptr;
    FlintPoly F(f), G(g), U, V;
    FlintInteger r, c;
    fmpz_poly_xgcd(r.get(), U.get(), V.get(), F.get(), G.get());
    if (fmpz_is_zero(r.get()) || U.myDeg() > std::max(g->myDeg - 1, 0) ||
        V.myDeg() > std::max(f->myDeg - 1, 0))
        return nullptr;
    {
        FlintPoly UF, VG;
        fmpz_poly_mul(UF.get(), U.get(), F.get());
        fmpz_poly_mul(VG.get(), V.get(), G.get());
        fmpz_poly_add(UF.get(), UF.get(), VG.get());
        if (UF.myDeg() != 0 || !fmpz_equal(UF.get()->coeffs, r.get()))
            return nullptr;
    }
    fmpz_set(c.get(), r.get());
    for (slong i = 0; i < U.get()->length; ++i)
        fmpz_gcd(c.get(), c.get(), U.get()->coeffs + i);
    for (slong i = 0; i < V.get()->length; ++i)
        fmpz_gcd(c.get(), c.get(), V.get()->coeffs + i);
    // NB: fmpz_gcd is non-negative, and not 0 since r is not.
    if (fmpz_sgn(r.get()) < 0)
        fmpz_neg(c.get(), c.get());
    fmpz_divexact(r.get(), r.get(), c.get());
    fmpz_poly_scalar_divexact_fmpz(U.get(), U.get(), c.get());
    fmpz_poly_scalar_divexact_fmpz(V.get(), V.get(), c.get());
    DUPZHolder h(DUPZnew(0));
    fmpz_get_mpz(h->myCoeffs[0], r.get());
    h->myDeg = 0;
    const auto store = [](DUPZ* dst, FlintPoly& P) {
        for (std::int32_t i = 0; i <= P.myDeg(); ++i)
            fmpz_get_mpz(dst->myCoeffs[i], P.get()->coeffs + i);
        dst->myDeg = P.myDeg();
    };
    store(s, U);
    store(t, V);
    return h.release();
}

} // namespace

DUPZ* DUPZexgcdQ(DUPZ* s, DUPZ* t, const DUPZ* f, const DUPZ* g)
{
    if (f->myDeg < 0 || g->myDeg < 0)
        ZARTA_THROW(ERR::BadArg, "DUPZexgcdQ");
    CheckFits(s, std::max(g->myDeg - 1, 0), "DUPZexgcdQ");
    CheckFits(t, std::max(f->myDeg - 1, 0), "DUPZexgcdQ");
    if (DUPZ* h = ExgcdByResultant(s, t, f, g))
        return h;
    const std::int32_t cap = f->myDeg + g->myDeg;
    DUPZHolder G(DUPZnew(cap)), S(DUPZnew(cap)), T(DUPZnew(cap));
    DUPZHolder H(DUPZnew(cap)), SR(DUPZnew(cap)), TR(DUPZnew(cap));
    DUPFFHolder fImage(DUPFFnew(f->myDeg)), gImage(DUPFFnew(g->myDeg));
    TmpInt M(1), dH, dS, dT, L, factor;
    bool haveG = false;
    std::int64_t i = 0, j = 0;
    // The cofactors of least degree are unique, so any primes serve; those above 1000 carry
    // ten bits each instead of the few of the primes just above the degree, and their fields
    // are kept (CachedPrimeField).
    std::uint32_t p = 1000;
    mpz_srcptr lcF = f->myCoeffs[f->myDeg];
    mpz_srcptr lcG = g->myCoeffs[g->myDeg];
    for (;;) {
        p = NextSmallPrime(p);
        if (p == 0)
            ZARTA_THROW(PrimesExhausted, "DUPZexgcdQ");
        if (mpz_divisible_ui_p(lcF, p) || mpz_divisible_ui_p(lcG, p))
            continue;
        FFselect(CachedPrimeField(p));
        DUPZtoDUPFF2(fImage.get(), f);
        DUPZtoDUPFF2(gImage.get(), g);
        DUPFF* rawA = nullptr;
        DUPFF* rawB = nullptr;
        DUPFFHolder d(DUPFFexgcd(&rawA, &rawB, fImage.get(), gImage.get()));
        DUPFFHolder a(rawA), b(rawB);
        ++i;
        ++j;
        if (haveG && d->myDeg > G->myDeg)
            continue; // an unlucky prime
        const FFelem inverse = FFdiv(1, DUPFFlc(d.get()));
        DUPFFmul_scalar(d.get(), inverse);
        DUPFFmul_scalar(a.get(), inverse);
        DUPFFmul_scalar(b.get(), inverse);
        if (!haveG || d->myDeg < G->myDeg) {
            mpz_set_ui(M.get(), 1);
            G->myDeg = S->myDeg = T->myDeg = -1;
            i = j = 0;
            haveG = true;
        }
        DUPZcra(G.get(), M.get(), d.get(), p);
        DUPZcra(S.get(), M.get(), a.get(), p);
        DUPZcra(T.get(), M.get(), b.get(), p);
        mpz_mul_ui(M.get(), M.get(), p);
        if (i * i < j)
            continue;
        i = 0;
        if (DUPZratrecon(H.get(), dH.get(), G.get(), M.get()) == 0)
            continue;
        if (H->myDeg < 0 || !DividesExactly(H.get(), f) || !DividesExactly(H.get(), g))
            continue;
        if (DUPZratrecon(SR.get(), dS.get(), S.get(), M.get()) == 0 ||
            DUPZratrecon(TR.get(), dT.get(), T.get(), M.get()) == 0)
            continue;
        mpz_lcm(L.get(), dH.get(), dS.get());
        mpz_lcm(L.get(), L.get(), dT.get());
        mpz_divexact(factor.get(), L.get(), dH.get());
        Scale(H.get(), factor.get());
        mpz_divexact(factor.get(), L.get(), dS.get());
        Scale(SR.get(), factor.get());
        mpz_divexact(factor.get(), L.get(), dT.get());
        Scale(TR.get(), factor.get());
        DUPZHolder sf(DUPZmul(SR.get(), f));
        DUPZHolder tg(DUPZmul(TR.get(), g));
        DUPZHolder sum(DUPZadd(sf.get(), tg.get()));
        if (!DUPZequal(sum.get(), H.get()))
            continue;
        DUPZcopy2(s, SR.get());
        DUPZcopy2(t, TR.get());
        return DUPZcopy(H.get());
    }
}

bool QQmatSolveIsUnsolvable(const QQmat* X, std::int32_t col) noexcept
{
    return mpz_sgn(mpq_denref(X->myRows[0][col])) == 0;
}

std::int32_t QQmatSolve(QQmat* X, const QQmat* A, const QQmat* B)
{
    const std::int32_t n = A->myNumRows;
    const std::int32_t k = A->myNumCols;
    const std::int32_t c = B->myNumCols;
    if (B->myNumRows != n || X->myNumRows != k || X->myNumCols != c)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadMatrixSize, "QQmatSolve");
    for (std::int32_t r = 0; r < k; ++r)
        for (std::int32_t l = 0; l < c; ++l)
            mpq_set_ui(X->myRows[r][l], 0, 1);
    if (k == 0 || c == 0 || n == 0)
        return 0; // nothing to solve: every unknown is 0
    // A size estimate of the solution, in the logarithm of its entries.
    std::int64_t rowBits = 0;
    TmpInt q;
    for (std::int32_t r = 0; r < n; ++r) {
        mpz_set_ui(q.get(), 1);
        std::int64_t w = 0;
        bool any = false;
        for (std::int32_t l = 0; l < k; ++l) {
            mpq_srcptr x = A->myRows[r][l];
            if (mpq_sgn(x) == 0)
                continue;
            mpz_lcm(q.get(), q.get(), mpq_denref(x));
            const std::int64_t v = Bits(mpq_numref(x)) - Bits(mpq_denref(x)) + 1;
            w = any ? std::max(w, v) : v;
            any = true;
        }
        rowBits = std::max(rowBits, w + Bits(q.get()) + 1);
    }
    const double bound = LogWord(static_cast<std::uint64_t>(k)) + double(rowBits) * std::log(2.0);

    bool integral = true;
    for (const QQmat* m : {A, B})
        for (std::int32_t r = 0; r < m->myNumRows && integral; ++r)
            for (std::int32_t l = 0; l < m->myNumCols && integral; ++l)
                integral = mpz_cmp_ui(mpq_denref(m->myRows[r][l]), 1) == 0;
    FFmatHolder Ap(FFmatNew(n, k)), Bp(FFmatNew(n, c)), Xp(FFmatNew(k, c));
    ZZmatHolder acc(ZZmatNew(k, c));
    std::vector<int> flags(static_cast<std::size_t>(k), 0);
    PrimeSeqHolder primes(PrimeSeqCtor());
    TmpInt M(1), num, den, g, qq;
    int countdown = 3;
    int step = 3;
    double logSum = 0;
    std::vector<bool> unsolvable(static_cast<std::size_t>(c), false);
    for (std::size_t index = 0;; ++index) {
        const std::uint32_t p = PrimeSeqNext(primes.get());
        if (p == 0)
            ZARTA_THROW(PrimesExhausted, "QQmatSolve");
        FFselect(SolveField(index, p));
        if (!QQmatToFF(Ap.get(), A) || !QQmatToFF(Bp.get(), B))
            continue;
        const int pattern = FFmatSolve(Xp.get(), flags.data(), Ap.get(), Bp.get());
        if (pattern == 1)
            continue;
        if (pattern == 2) {
            mpz_set_ui(M.get(), 1);
            for (std::int32_t r = 0; r < k; ++r)
                for (std::int32_t l = 0; l < c; ++l) {
                    mpz_set_ui(acc->myRows[r][l], 0);
                    mpq_set_ui(X->myRows[r][l], 0, 1);
                }
            std::fill(unsolvable.begin(), unsolvable.end(), false);
            countdown = step = 3;
            logSum = 0;
        }
        bool changed = false;
        bool anyUnsolvable = false;
        for (std::int32_t l = 0; l < c; ++l) {
            if (unsolvable[static_cast<std::size_t>(l)]) {
                anyUnsolvable = true;
                continue;
            }
            if (Xp->myRows[0][l] == p) {
                unsolvable[static_cast<std::size_t>(l)] = true;
                anyUnsolvable = true;
                continue;
            }
            for (std::int32_t r = 0; r < k; ++r)
                changed = CRAword(acc->myRows[r][l], M.get(), Xp->myRows[r][l], p) || changed;
        }
        const bool stable = !changed && mpz_cmp_ui(M.get(), 1) != 0;
        mpz_mul_ui(M.get(), M.get(), p);
        // Integers that one more prime left unchanged are likely the solution itself: with every
        // unknown a pivot the solution is unique, so when they satisfy the system exactly they
        // are what the reconstruction would give, with far fewer primes.
        if (stable && integral && !anyUnsolvable && PivotCount(flags) == k &&
            IsIntegerSolution(acc.get(), A, B)) {
            for (std::int32_t r = 0; r < k; ++r)
                for (std::int32_t l = 0; l < c; ++l)
                    mpq_set_z(X->myRows[r][l], acc->myRows[r][l]);
            break;
        }
        logSum += LogWord(p);
        if (--countdown > 0)
            continue;
        ++step;
        countdown = step;
        if (logSum <= 2 * bound + 40 || mpz_cmp_ui(M.get(), 1) == 0 || Bits(M.get()) < 40)
            continue;
        const std::int64_t h = Bits(M.get()) / 2 - 20;
        bool ok = true;
        for (std::int32_t l = 0; l < c && ok; ++l) {
            if (unsolvable[static_cast<std::size_t>(l)])
                continue;
            mpz_set_ui(q.get(), 1);
            std::int64_t e = -999999;
            for (std::int32_t r = 0; r < k && ok; ++r) {
                if (mpz_sgn(acc->myRows[r][l]) == 0) {
                    mpq_set_ui(X->myRows[r][l], 0, 1);
                    continue;
                }
                mpz_mul(qq.get(), q.get(), acc->myRows[r][l]);
                const std::int64_t exponent = Bits(M.get()) / 2 - 21 - Bits(q.get());
                // NB a refused reconstruction leaves num and den as they were: it is a failure.
                if (RatRecon2exp(num.get(), den.get(), exponent, qq.get(), M.get()) != 0 ||
                    Bits(num.get()) + 1 >= h) {
                    ok = false;
                    break;
                }
                mpz_gcd(g.get(), num.get(), q.get());
                mpz_divexact(mpq_numref(X->myRows[r][l]), num.get(), g.get());
                mpz_mul(mpq_denref(X->myRows[r][l]), den.get(), q.get());
                mpz_divexact(mpq_denref(X->myRows[r][l]), mpq_denref(X->myRows[r][l]), g.get());
                mpq_canonicalize(X->myRows[r][l]);
                const std::int64_t oldQBits = Bits(q.get());
                mpz_mul(q.get(), q.get(), den.get());
                if (Bits(q.get()) >= h) {
                    ok = false;
                    break;
                }
                e = std::max(e, Bits(num.get()) - Bits(den.get()) - oldQBits + 1);
                if (Bits(q.get()) + e >= h)
                    ok = false;
            }
        }
        if (!ok)
            continue;
        for (std::int32_t l = 0; l < c; ++l) {
            if (!unsolvable[static_cast<std::size_t>(l)])
                continue;
            for (std::int32_t r = 0; r < k; ++r)
                mpq_set_ui(X->myRows[r][l], 0, 1);
            mpz_set_ui(mpq_denref(X->myRows[0][l]), 0);
        }
        break;
    }
    return PivotCount(flags);
}

} // namespace FactorizerNS
} // namespace Zarta
