// Dense univariate polynomials over the current small prime field, conversions to and from
// integer polynomials, and their Chinese remaindering.
#include "FactorizerDUPFp.h"

#include "FactorizerErrors.h"
#include "FactorizerFpFlint.h"

#include "Zarta/factor.h"

#include "Zarta/error.h"

#include <flint/flint.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

struct DUPFFDeleter
{
    void operator()(DUPFF* f) const noexcept { DUPFFfree(f); }
};
// Owns a temporary record, so that a raised error does not leak it.
using DUPFFHolder = std::unique_ptr<DUPFF, DUPFFDeleter>;

// The words of ReduceBy's remainder, kept from one call to the next; one set per thread, since
// threads may factorize at once. NB: at namespace scope, so that PrepareThreadForFactorizer
// can register its release before the thread's first factorization.
thread_local std::vector<std::uint64_t> theReduceWork;

// FLINT keeps caches of integers per thread (the lattice reduction fills them) and frees them
// only when asked; a thread that factorized and then ends would leave them behind.
struct FlintThreadRelease
{
    FlintThreadRelease() = default;
    FlintThreadRelease(const FlintThreadRelease&) = delete;
    FlintThreadRelease& operator=(const FlintThreadRelease&) = delete;
    ~FlintThreadRelease() { flint_cleanup(); }
};
// NB: made before the thread's other factorizer objects, so that it is destroyed after them.
thread_local FlintThreadRelease theFlintRelease;

[[noreturn]] void DestTooSmall(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::DestTooSmall, ERR::BadArraySize, where);
}

[[noreturn]] void OutOfMemory(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
}

void CheckFits(const DUPFF* dst, std::int64_t deg, const char* where)
{
    if (deg > dst->myMaxDeg)
        DestTooSmall(where);
}

void LowerDegree(DUPFF* f) noexcept
{
    while (f->myDeg >= 0 && f->myCoeffs[f->myDeg] == 0)
        --f->myDeg;
}

FFelem MulNoCheck(FFelem a, FFelem b) noexcept
{
    if (CurrentFF.myLog == nullptr)
        return (a * b) % CurrentFF.myPrime;
    if (a == 0 || b == 0)
        return 0;
    return CurrentFF.myExp[CurrentFF.myLog[a] + CurrentFF.myLog[b]];
}

// dst[j] += a*src[j] for 0 <= j < count, reduced; nothing for a = 0.
void ScaledRangeAdd(FFelem* dst, const FFelem* src, std::int32_t count, FFelem a) noexcept
{
    if (a == 0)
        return;
    const FFelem p = CurrentFF.myPrime;
    if (CurrentFF.myLog == nullptr) {
        for (std::int32_t j = 0; j < count; ++j)
            dst[j] = (a * src[j] + dst[j]) % p;
        return;
    }
    const std::uint32_t logA = CurrentFF.myLog[a];
    for (std::int32_t j = 0; j < count; ++j) {
        if (src[j] == 0)
            continue;
        const FFelem sum = dst[j] + CurrentFF.myExp[CurrentFF.myLog[src[j]] + logA];
        dst[j] = sum >= p ? sum - p : sum;
    }
}

// f = f mod g with g of positive or zero degree; f and g are distinct records.  The running
// remainder is kept in 64-bit words and reduced only where a quotient coefficient is read and at
// the end: each word receives at most deg f + 1 products below 2^31, so it stays below 2^56.
void ReduceBy(DUPFF* f, const DUPFF* g)
{
    const std::int32_t dg = g->myDeg;
    if (f->myDeg < dg)
        return;
    const FFelem lcInv = FFdiv(1, g->myCoeffs[dg]);
    if (dg == 0) {
        f->myDeg = -1;
        return;
    }
    if (dg >= FlintMinDeg && f->myDeg - dg >= FlintMinDeg) {
        FlintRem(f, g);
        return;
    }
    const std::uint64_t p = CurrentFF.myPrime;
    const WordReducer reduce(CurrentFF.myPrime);
    std::vector<std::uint64_t>& work = theReduceWork;
    try {
        work.assign(f->myCoeffs, f->myCoeffs + (f->myDeg + 1));
    } catch (const std::bad_alloc&) {
        OutOfMemory("DUPFFrem2");
    }
    const FFelem* gc = g->myCoeffs;
    for (std::int32_t i = f->myDeg; i >= dg; --i) {
        const FFelem t = reduce(work[static_cast<std::size_t>(i)]);
        if (t == 0)
            continue;
        const std::uint64_t m = p - MulNoCheck(t, lcInv);
        std::uint64_t* w = work.data() + (i - dg);
        for (std::int32_t j = 0; j < dg; ++j)
            w[j] += m * gc[j];
    }
    std::int32_t deg = -1;
    for (std::int32_t j = 0; j < dg; ++j) {
        f->myCoeffs[j] = reduce(work[static_cast<std::size_t>(j)]);
        if (f->myCoeffs[j] != 0)
            deg = j;
    }
    f->myDeg = deg;
}

} // namespace

DUPFF* DUPFFnew(std::int32_t maxdeg)
{
    if (maxdeg > DUPFFMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "DUPFFnew");
    FFelem* coeffs = nullptr;
    if (maxdeg >= 0) {
        coeffs = new (std::nothrow) FFelem[static_cast<std::size_t>(maxdeg) + 1]();
        if (coeffs == nullptr)
            OutOfMemory("DUPFFnew");
    }
    DUPFF* f = new (std::nothrow) DUPFF{maxdeg, -1, coeffs};
    if (f == nullptr) {
        delete[] coeffs;
        OutOfMemory("DUPFFnew");
    }
    return f;
}

void DUPFFfree(DUPFF* f) noexcept
{
    if (f == nullptr)
        return;
    delete[] f->myCoeffs;
    delete f;
}

DUPFF* DUPFFcopy(const DUPFF* f)
{
    DUPFF* result = DUPFFnew(f->myDeg);
    std::copy(f->myCoeffs, f->myCoeffs + (f->myDeg + 1), result->myCoeffs);
    result->myDeg = f->myDeg;
    return result;
}

void DUPFFcopy2(DUPFF* dst, const DUPFF* src)
{
    if (dst == src)
        return;
    CheckFits(dst, src->myDeg, "DUPFFcopy2");
    std::copy(src->myCoeffs, src->myCoeffs + (src->myDeg + 1), dst->myCoeffs);
    dst->myDeg = src->myDeg;
}

void DUPFFswap(DUPFF* f, DUPFF* g) noexcept
{
    std::swap(*f, *g);
}

std::int32_t DUPFFdeg(const DUPFF* f) noexcept
{
    return f->myDeg;
}

FFelem DUPFFlc(const DUPFF* f) noexcept
{
    return f->myDeg < 0 ? 0 : f->myCoeffs[f->myDeg];
}

void DUPFFmul_scalar(DUPFF* f, FFelem a)
{
    if (a >= CurrentFF.myPrime)
        ZARTA_THROW(ERR::BadArg, "DUPFFmul_scalar");
    if (a == 0) {
        f->myDeg = -1;
        return;
    }
    if (a == 1)
        return;
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        f->myCoeffs[i] = MulNoCheck(f->myCoeffs[i], a);
}

void DUPFFdiv_scalar(DUPFF* f, FFelem a)
{
    if (a >= CurrentFF.myPrime)
        ZARTA_THROW(ERR::BadArg, "DUPFFdiv_scalar");
    if (a == 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPFFdiv_scalar");
    if (a == 1)
        return;
    DUPFFmul_scalar(f, FFdiv(1, a));
}

void DUPFFmake_monic(DUPFF* f)
{
    DUPFFdiv_scalar(f, DUPFFlc(f));
}

void DUPFFshift_add(DUPFF* f, const DUPFF* g, std::int32_t k, FFelem a)
{
    if (k < 0 || a >= CurrentFF.myPrime)
        ZARTA_THROW(ERR::BadArg, "DUPFFshift_add");
    if (g->myDeg < 0 || a == 0)
        return;
    const std::int64_t top = std::int64_t{k} + g->myDeg;
    CheckFits(f, top, "DUPFFshift_add");
    const std::int32_t newTop = static_cast<std::int32_t>(top);
    for (std::int32_t i = f->myDeg + 1; i <= newTop; ++i)
        f->myCoeffs[i] = 0;
    const std::int32_t gDeg = g->myDeg; // NB g may be f, whose degree changes below
    if (f == g && k > 0) {
        // Top down, so that every source coefficient is read before it is overwritten.
        for (std::int32_t j = gDeg; j >= 0; --j)
            f->myCoeffs[j + k] = FFadd(f->myCoeffs[j + k], MulNoCheck(a, f->myCoeffs[j]));
    } else {
        ScaledRangeAdd(f->myCoeffs + k, g->myCoeffs, gDeg + 1, a);
    }
    f->myDeg = std::max(f->myDeg, newTop);
    LowerDegree(f);
}

void DUPFFmul3(DUPFF* h, const DUPFF* f, const DUPFF* g)
{
    if (f->myDeg < 0 || g->myDeg < 0) {
        h->myDeg = -1;
        return;
    }
    const std::int32_t df = f->myDeg;
    const std::int32_t dg = g->myDeg;
    CheckFits(h, std::int64_t{df} + dg, "DUPFFmul3");
    const std::int32_t e = df + dg;
    if (std::min(df, dg) >= FlintMinDeg) {
        FlintMul(h, f, g);
        return;
    }
    const std::uint64_t p = CurrentFF.myPrime;
    // Each coefficient is a sum of at most 2^24 products below 2^31: a 64-bit accumulator needs
    // no reduction before the end.  From the top down: h[i] is written after every f[j], g[j]
    // with j <= i has been read, so h may share its record with f or g.
    const FFelem* fc = f->myCoeffs;
    const FFelem* gc = g->myCoeffs;
    for (std::int32_t i = e; i >= 0; --i) {
        const std::int32_t lo = std::max(0, i - dg);
        const std::int32_t hi = std::min(i, df);
        std::uint64_t acc = 0;
        for (std::int32_t j = lo; j <= hi; ++j)
            acc += std::uint64_t{fc[j]} * gc[i - j];
        h->myCoeffs[i] = static_cast<FFelem>(acc % p);
    }
    h->myDeg = e;
}

void DUPFFrem2(DUPFF* f, const DUPFF* g)
{
    if (g->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPFFrem2");
    if (f == g) {
        f->myDeg = -1;
        return;
    }
    ReduceBy(f, g);
}

void DUPFFgcd2(DUPFF* f, DUPFF* g)
{
    if (f == g)
        return;
    if (f->myDeg < g->myDeg)
        DUPFFswap(f, g);
    while (g->myDeg >= 1) {
        ReduceBy(f, g);
        DUPFFswap(f, g);
    }
    if (g->myDeg == 0)
        DUPFFswap(f, g);
}

DUPFF* DUPFFexgcd(DUPFF** a, DUPFF** b, const DUPFF* f, const DUPFF* g)
{
    const bool exchanged = f->myDeg < g->myDeg;
    const DUPFF* a0 = exchanged ? g : f;
    const DUPFF* b0 = exchanged ? f : g;
    // Cofactor degrees stay below deg a0 + deg b0.
    const std::int32_t cap = std::max(0, a0->myDeg + std::max(0, b0->myDeg));
    DUPFFHolder A(DUPFFnew(std::max(a0->myDeg, 0)));
    DUPFFHolder B(DUPFFnew(std::max(a0->myDeg, 0)));
    DUPFFcopy2(A.get(), a0);
    DUPFFcopy2(B.get(), b0);
    DUPFFHolder sA(DUPFFnew(cap)), tA(DUPFFnew(cap)), sB(DUPFFnew(cap)), tB(DUPFFnew(cap));
    sA->myCoeffs[0] = 1;
    sA->myDeg = 0;
    tB->myCoeffs[0] = 1;
    tB->myDeg = 0;
    const FFelem p = CurrentFF.myPrime;
    while (B->myDeg > 0) {
        const FFelem c = FFdiv(1, DUPFFlc(B.get()));
        while (A->myDeg >= B->myDeg) {
            const FFelem e = MulNoCheck(DUPFFlc(A.get()), c);
            const std::int32_t k = A->myDeg - B->myDeg;
            DUPFFshift_add(A.get(), B.get(), k, p - e);
            DUPFFshift_add(sA.get(), sB.get(), k, p - e);
            DUPFFshift_add(tA.get(), tB.get(), k, p - e);
        }
        std::swap(A, B);
        std::swap(sA, sB);
        std::swap(tA, tB);
    }
    if (B->myDeg == 0) {
        std::swap(A, B);
        std::swap(sA, sB);
        std::swap(tA, tB);
    }
    if (exchanged)
        std::swap(sA, tA);
    *a = sA.release();
    *b = tA.release();
    return A.release();
}

void DUPFFdiv4(DUPFF* q, DUPFF* r, const DUPFF* n, const DUPFF* d)
{
    if (q == r || q == d || r == d)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::Div4Sharing, ERR::BadArg, "DUPFFdiv4");
    if (d->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPFFdiv4");
    const std::int32_t dn = n->myDeg;
    const std::int32_t dd = d->myDeg;
    if (dn < dd) {
        DUPFFcopy2(r, n);
        q->myDeg = -1;
        return;
    }
    const std::int32_t k = dn - dd;
    CheckFits(q, k, "DUPFFdiv4");
    const FFelem p = CurrentFF.myPrime;
    const std::uint32_t reduction = CurrentFF.myReductionMultiple;
    // The work array holds the running remainder below position j + dd and, from there up, the
    // quotient coefficients already found.
    const bool inPlace = r->myMaxDeg >= dn;
    std::unique_ptr<FFelem[]> fresh;
    FFelem* work = r->myCoeffs;
    if (!inPlace) {
        fresh.reset(new (std::nothrow) FFelem[static_cast<std::size_t>(dn) + 1]);
        if (fresh == nullptr)
            OutOfMemory("DUPFFdiv4");
        work = fresh.get();
    }
    if (work != n->myCoeffs)
        std::copy(n->myCoeffs, n->myCoeffs + (dn + 1), work);
    const FFelem c = FFdiv(1, d->myCoeffs[dd]);
    std::uint32_t block = CurrentFF.myDelayedProducts;
    if (static_cast<std::uint32_t>(dd) < block)
        block = static_cast<std::uint32_t>(k) + 1;
    std::uint32_t steps = 0;
    for (std::int32_t j = k; j >= 0; --j) {
        const FFelem t = work[j + dd] % p;
        const FFelem qj = t == 0 ? 0 : MulNoCheck(t, c);
        work[j + dd] = qj;
        if (qj == 0)
            continue;
        const std::uint32_t m = p - qj;
        for (std::int32_t i = 0; i < dd; ++i)
            work[j + i] += m * d->myCoeffs[i];
        // Every live entry grew by at most one product per step: after block steps they are
        // brought back below the reduction multiple, so none can pass 2^32.
        if (++steps == block) {
            steps = 0;
            for (std::int32_t i = 0; i < dd; ++i)
                if (work[j + i] >= reduction)
                    work[j + i] -= reduction;
        }
    }
    std::int32_t remDeg = -1;
    for (std::int32_t i = 0; i < dd; ++i) {
        work[i] %= p;
        if (work[i] != 0)
            remDeg = i;
    }
    if (!inPlace)
        CheckFits(r, remDeg, "DUPFFdiv4");
    // NB n may be q: the quotient is read from the work array, which is never q's array.
    std::copy(work + dd, work + dn + 1, q->myCoeffs);
    q->myDeg = k;
    if (!inPlace)
        std::copy(work, work + dd, r->myCoeffs);
    r->myDeg = remDeg;
}

DUPFF* DUPZtoDUPFF(const DUPZ* f)
{
    DUPFFHolder result(DUPFFnew(f->myDeg));
    DUPZtoDUPFF2(result.get(), f);
    return result.release();
}

void DUPZtoDUPFF2(DUPFF* dst, const DUPZ* f)
{
    std::int32_t deg = f->myDeg;
    while (deg >= 0 && mpz_fdiv_ui(f->myCoeffs[deg], CurrentFF.myPrime) == 0)
        --deg;
    CheckFits(dst, deg, "DUPZtoDUPFF2");
    for (std::int32_t i = 0; i <= deg; ++i)
        dst->myCoeffs[i] = static_cast<FFelem>(mpz_fdiv_ui(f->myCoeffs[i], CurrentFF.myPrime));
    dst->myDeg = deg;
}

DUPZ* DUPFFtoDUPZ(const DUPFF* f)
{
    DUPZ* result = DUPZnew(f->myDeg);
    DUPFFtoDUPZ2(result, f);
    return result;
}

void DUPFFtoDUPZ2(DUPZ* dst, const DUPFF* f)
{
    if (f->myDeg > dst->myMaxDeg)
        DestTooSmall("DUPFFtoDUPZ2");
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        mpz_set_ui(dst->myCoeffs[i], f->myCoeffs[i]);
    dst->myDeg = f->myDeg;
}

DUPFF* DMPZevalDUPFF(const DMPZnode* F, std::int32_t v, const FFelem* vals)
{
    if (v < 0 || v >= NVARS)
        ZARTA_THROW(ERR::BadIndetIndex, "DMPZevalDUPFF");
    for (std::int32_t i = 0; i < NVARS; ++i)
        if (i != v && vals[i] >= CurrentFF.myPrime)
            ZARTA_THROW(ERR::BadArg, "DMPZevalDUPFF");
    const DMPZexp d = DMPZdeg(F, v);
    if (d > DUPFFMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "DMPZevalDUPFF");
    DUPFFHolder result(DUPFFnew(d));
    FFelem* coeffs = result->myCoeffs;
    for (const DMPZnode* t = F; t != nullptr; t = t->myNext) {
        FFelem c = static_cast<FFelem>(mpz_fdiv_ui(t->myCoeff, CurrentFF.myPrime));
        for (std::int32_t i = 0; i < NVARS && c != 0; ++i)
            if (i != v && t->myExps[i] != 0)
                c = MulNoCheck(c, FFpower(vals[i], t->myExps[i]));
        if (c != 0)
            coeffs[t->myExps[v]] = FFadd(coeffs[t->myExps[v]], c);
    }
    result->myDeg = d;
    LowerDegree(result.get());
    return result.release();
}

DUPZ* DMPZevalDUPZ(const DMPZnode* F, std::int32_t v, const DMPZval* vals)
{
    if (v < 0 || v >= NVARS)
        ZARTA_THROW(ERR::BadIndetIndex, "DMPZevalDUPZ");
    const DMPZexp d = DMPZdeg(F, v);
    if (d > DUPZMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "DMPZevalDUPZ");
    const DMPZPowerTable powers(F, vals, nullptr, v);
    DUPZ* result = DUPZnew(F == nullptr ? -1 : d);
    mpz_t c;
    mpz_init(c);
    for (const DMPZnode* t = F; t != nullptr; t = t->myNext) {
        mpz_set(c, t->myCoeff);
        for (std::int32_t i = 0; i < NVARS && mpz_sgn(c) != 0; ++i)
            if (i != v && t->myExps[i] != 0)
                mpz_mul(c, c, powers.myPower(i, t->myExps[i]));
        mpz_add(result->myCoeffs[t->myExps[v]], result->myCoeffs[t->myExps[v]], c);
    }
    mpz_clear(c);
    result->myDeg = result->myMaxDeg;
    while (result->myDeg >= 0 && mpz_sgn(result->myCoeffs[result->myDeg]) == 0)
        --result->myDeg;
    return result;
}

namespace {

void CheckCRAArgs(mpz_srcptr m, std::uint32_t p, const char* where)
{
    if (p != CurrentFF.myPrime || mpz_sgn(m) <= 0)
        ZARTA_THROW(ERR::BadArg, where);
    if (mpz_divisible_ui_p(m, p))
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, where);
}

// CRAword with mModP = m mod p (non-zero) already computed.
bool CRAwordMod(mpz_ptr x, mpz_srcptr m, FFelem mModP, FFelem r)
{
    const FFelem p = CurrentFF.myPrime;
    if (mpz_cmp_ui(m, 1) == 0)
        mpz_set_ui(x, 0);
    const FFelem c = static_cast<FFelem>(mpz_fdiv_ui(x, p));
    const FFelem diff = r >= c ? r - c : r + p - c;
    // diff / mModP in the current field; mModP is non-zero.
    const FFelem t = diff == 0 ? 0 : MulNoCheck(diff, FFdiv(1, mModP));
    if (t > p / 2)
        mpz_submul_ui(x, m, p - t);
    else
        mpz_addmul_ui(x, m, t);
    return c != r;
}

} // namespace

bool CRAword(mpz_ptr x, mpz_srcptr m, FFelem r, std::uint32_t p)
{
    CheckCRAArgs(m, p, "CRAword");
    if (r >= p)
        ZARTA_THROW(ERR::BadArg, "CRAword");
    return CRAwordMod(x, m, static_cast<FFelem>(mpz_fdiv_ui(m, p)), r);
}

bool DUPZcra(DUPZ* F, mpz_srcptr m, const DUPFF* g, std::uint32_t p)
{
    CheckCRAArgs(m, p, "DUPZcra");
    if (g->myDeg > F->myMaxDeg)
        DestTooSmall("DUPZcra");
    const FFelem mModP = static_cast<FFelem>(mpz_fdiv_ui(m, p));
    for (std::int32_t i = F->myDeg + 1; i <= g->myDeg; ++i)
        mpz_set_ui(F->myCoeffs[i], 0);
    const std::int32_t top = std::max(F->myDeg, g->myDeg);
    bool changed = false;
    for (std::int32_t i = 0; i <= top; ++i) {
        const FFelem r = i <= g->myDeg ? g->myCoeffs[i] : 0;
        if (CRAwordMod(F->myCoeffs[i], m, mModP, r))
            changed = true;
    }
    F->myDeg = top;
    while (F->myDeg >= 0 && mpz_sgn(F->myCoeffs[F->myDeg]) == 0)
        --F->myDeg;
    return changed;
}

namespace {

template <typename Node> Node* AppendNodes(Node* list1, Node* list2) noexcept
{
    if (list1 == nullptr)
        return list2;
    Node* last = list1;
    while (last->myNext != nullptr)
        last = last->myNext;
    last->myNext = list2;
    return list1;
}

// Merges two lists sorted by degree; on equal degrees the second list's head goes first.
DUPFFlist MergeByDegree(DUPFFlist first, DUPFFlist second) noexcept
{
    DUPFFlistNode head{nullptr, 0, nullptr};
    DUPFFlistNode* tail = &head;
    while (first != nullptr && second != nullptr) {
        if (first->myPoly->myDeg >= second->myPoly->myDeg) {
            tail->myNext = second;
            second = second->myNext;
        } else {
            tail->myNext = first;
            first = first->myNext;
        }
        tail = tail->myNext;
    }
    tail->myNext = first != nullptr ? first : second;
    return head.myNext;
}

} // namespace

DUPFFlist DUPFFlist_node(DUPFF* poly, std::int32_t multiplicity)
{
    DUPFFlist node = new (std::nothrow) DUPFFlistNode{poly, multiplicity, nullptr};
    if (node == nullptr) {
        DUPFFfree(poly);
        OutOfMemory("DUPFFlist_node");
    }
    return node;
}

DUPFFlist DUPFFlist_append(DUPFFlist list1, DUPFFlist list2) noexcept
{
    return AppendNodes(list1, list2);
}

std::int32_t DUPFFlist_length(DUPFFlist list) noexcept
{
    std::int32_t length = 0;
    for (; list != nullptr; list = list->myNext)
        ++length;
    return length;
}

void DUPFFlist_free(DUPFFlist list) noexcept
{
    while (list != nullptr) {
        DUPFFlist next = list->myNext;
        DUPFFfree(list->myPoly);
        delete list;
        list = next;
    }
}

DUPFFlist DUPFFlist_sort(DUPFFlist list) noexcept
{
    const std::int32_t length = DUPFFlist_length(list);
    if (length <= 1)
        return list;
    // The first half has ceil(length/2) nodes.
    DUPFFlist cut = list;
    for (std::int32_t i = 1; i < (length + 1) / 2; ++i)
        cut = cut->myNext;
    DUPFFlist second = cut->myNext;
    cut->myNext = nullptr;
    return MergeByDegree(DUPFFlist_sort(list), DUPFFlist_sort(second));
}

DUPZlist DUPZlist_node(DUPZ* poly, std::int32_t multiplicity)
{
    DUPZlist node = new (std::nothrow) DUPZlistNode{poly, multiplicity, nullptr};
    if (node == nullptr) {
        DUPZfree(poly);
        OutOfMemory("DUPZlist_node");
    }
    return node;
}

DUPZlist DUPZlist_append(DUPZlist list1, DUPZlist list2) noexcept
{
    return AppendNodes(list1, list2);
}

void DUPZlist_free(DUPZlist list) noexcept
{
    while (list != nullptr) {
        DUPZlist next = list->myNext;
        DUPZfree(list->myPoly);
        delete list;
        list = next;
    }
}

} // namespace FactorizerNS

void PrepareThreadForFactorizer()
{
    // NB: the first use of a thread-local object in a thread registers its release.
    static_cast<void>(&FactorizerNS::theFlintRelease);
    static_cast<void>(&FactorizerNS::theReduceWork);
}

} // namespace Zarta
