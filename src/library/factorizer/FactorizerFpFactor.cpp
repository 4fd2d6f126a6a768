// Factorization over the current small prime field: square-free decomposition, Berlekamp's
// algorithm and the null space it needs, with modular products and powers.
#include "FactorizerFpFactor.h"

#include "FactorizerErrors.h"
#include "FactorizerFpFlint.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/error.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

// Whether Berlekamp's matrix comes from FLINT's modular products from FlintBerlekampMinDeg on
// (SetFlintBerlekampRoute).
std::atomic<bool> FlintBerlekampRoute{true};

struct DUPFFDeleter
{
    void operator()(DUPFF* f) const noexcept { DUPFFfree(f); }
};
// Owns a temporary record, so that a raised error does not leak it.
using DUPFFHolder = std::unique_ptr<DUPFF, DUPFFDeleter>;

struct ListDeleter
{
    void operator()(DUPFFlistNode* list) const noexcept { DUPFFlist_free(list); }
};
using ListHolder = std::unique_ptr<DUPFFlistNode, ListDeleter>;

// Appends list2 (taken over) to the list held by list1.
void AppendTo(ListHolder& list1, DUPFFlist list2) noexcept
{
    list1.reset(DUPFFlist_append(list1.release(), list2));
}

// Raises ERR::BadArg unless f is a valid record of the current field: reading coefficients at
// or above p would index the logarithm tables out of range.
void CheckPoly(const DUPFF* f, const char* where)
{
    if (f == nullptr || f->myDeg < -1 || f->myDeg > f->myMaxDeg ||
        (f->myDeg >= 0 && f->myCoeffs == nullptr))
        ZARTA_THROW(ERR::BadArg, where);
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        if (f->myCoeffs[i] >= CurrentFF.myPrime)
            ZARTA_THROW(ERR::BadArg, where);
    if (f->myDeg >= 0 && f->myCoeffs[f->myDeg] == 0)
        ZARTA_THROW(ERR::BadArg, where);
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

// f += a for a residue a.  f must have capacity at least 0.
void AddConstant(DUPFF* f, FFelem a) noexcept
{
    if (a == 0)
        return;
    if (f->myDeg < 0) {
        f->myCoeffs[0] = a;
        f->myDeg = 0;
        return;
    }
    const FFelem sum = f->myCoeffs[0] + a;
    f->myCoeffs[0] = sum >= CurrentFF.myPrime ? sum - CurrentFF.myPrime : sum;
    LowerDegree(f);
}

// A new quotient n div d (d non-zero).
DUPFF* Quotient(const DUPFF* n, const DUPFF* d)
{
    DUPFFHolder q(DUPFFnew(std::max(0, n->myDeg - d->myDeg)));
    DUPFFHolder r(DUPFFnew(std::max(0, n->myDeg)));
    DUPFFdiv4(q.get(), r.get(), n, d);
    return q.release();
}

// A new gcd of f and g (not normalised); f and g are not changed.
DUPFF* Gcd(const DUPFF* f, const DUPFF* g)
{
    DUPFFHolder a(DUPFFcopy(f));
    DUPFFHolder b(DUPFFcopy(g));
    DUPFFgcd2(a.get(), b.get());
    return a.release();
}

// A new derivative of f.
DUPFF* Derivative(const DUPFF* f)
{
    DUPFFHolder d(DUPFFnew(std::max(0, f->myDeg - 1)));
    DUPFFderiv(d.get(), f);
    return d.release();
}

bool IsSquareFree(const DUPFF* f)
{
    DUPFFHolder d(Derivative(f));
    // Only the degree of the gcd is wanted, which the half-gcd gives fast.
    if (f->myDeg >= FlintMinDeg)
        return FlintGcdDegree(f, d.get()) == 0;
    DUPFFHolder g(DUPFFcopy(f));
    DUPFFgcd2(g.get(), d.get());
    return g->myDeg == 0;
}

// Residues of a random element modulo at least this many factors of the list are computed
// together.
constexpr std::size_t RemainderTreeMinCount = 16;

// Splits the factors in the list (their product is the square-free f) until there are k of them,
// with random elements of the null space (k vectors of n residues at basis; vector 0 is the
// constant 1).  For odd p, (v + t)^((p-1)/2) - (-1) separates the factors where v + t is a
// non-residue; for p = 2, v + t itself separates those where it vanishes.  With madeMonic, the
// factors may be left as any non-zero multiples (see Berlekamp).
void SplitFactors(ListHolder& list, std::int32_t k, const FFelem* basis, std::int32_t n,
                  bool madeMonic)
{
    const FFelem p = CurrentFF.myPrime;
    std::int32_t found = 1;
    DUPFFHolder v(DUPFFnew(n - 1));
    while (found < k) {
        CheckForInterrupt("factor");
        for (std::int32_t i = 0; i < n; ++i)
            v->myCoeffs[i] = 0;
        v->myCoeffs[0] = static_cast<FFelem>(std::rand()) % p;
        for (std::int32_t j = 1; j < k; ++j) {
            const FFelem c = static_cast<FFelem>(std::rand()) % p;
            const FFelem* vec = basis + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
            for (std::int32_t i = 0; i < n; ++i) {
                const FFelem sum = v->myCoeffs[i] + MulNoCheck(c, vec[i]);
                v->myCoeffs[i] = sum >= p ? sum - p : sum;
            }
        }
        v->myDeg = n - 1;
        LowerDegree(v.get());
        if (v->myDeg < 1)
            continue; // a constant separates nothing
        // v mod F is the same for the four shifts: (v + t) mod F = (v mod F) + t.  It is
        // recomputed only for the factors that a split has replaced.
        std::vector<std::pair<const DUPFF*, DUPFFHolder>> residues;
        auto residueOf = [&](const DUPFF* F) -> const DUPFF* {
            for (auto& entry : residues)
                if (entry.first == F)
                    return entry.second.get();
            DUPFFHolder r(DUPFFnew(n - 1));
            DUPFFcopy2(r.get(), v.get());
            DUPFFrem2(r.get(), F);
            residues.emplace_back(F, std::move(r));
            return residues.back().second.get();
        };
        for (FFelem t = 0; t < 4 && found < k; ++t) {
            // Many residues still missing come down a tree of products at once.
            std::vector<const DUPFF*> missing;
            for (DUPFFlist node = list.get(); node != nullptr; node = node->myNext)
                if (node->myPoly->myDeg > 1 &&
                    std::none_of(residues.begin(), residues.end(),
                                 [node](const auto& entry) { return entry.first == node->myPoly; }))
                    missing.push_back(node->myPoly);
            if (missing.size() >= RemainderTreeMinCount) {
                std::vector<DUPFF*> out;
                for (const DUPFF* F : missing) {
                    residues.emplace_back(F, DUPFFHolder(DUPFFnew(n - 1)));
                    out.push_back(residues.back().second.get());
                }
                FlintRemainders(v.get(), missing, out);
            }
            ListHolder fresh;
            for (DUPFFlist node = list.get(); node != nullptr && found < k; node = node->myNext) {
                DUPFF* F = node->myPoly;
                if (F->myDeg <= 1)
                    continue;
                DUPFFHolder s(DUPFFnew(F->myDeg - 1)); // F->myDeg >= 2
                DUPFFcopy2(s.get(), residueOf(F));
                AddConstant(s.get(), t % p);
                // Adding t to the constant term keeps s reduced modulo F of positive degree.
                DUPFFHolder r(DUPFFnew(F->myDeg - 1));
                if (p == 2)
                    DUPFFcopy2(r.get(), s.get());
                else
                    DUPFFexpt3mod(r.get(), s.get(), (p - 1) / 2, F);
                if (r->myDeg < 1)
                    continue;
                if (p != 2)
                    AddConstant(r.get(), 1);
                DUPFFHolder h, q;
                if (madeMonic && F->myDeg >= FlintMinDeg) {
                    h.reset(DUPFFnew(F->myDeg));
                    q.reset(DUPFFnew(F->myDeg));
                    FlintGcdAndQuotient(h.get(), q.get(), r.get(), F);
                    if (h->myDeg == 0 || h->myDeg == F->myDeg)
                        continue;
                } else {
                    h.reset(Gcd(r.get(), F));
                    if (h->myDeg == 0 || h->myDeg == F->myDeg)
                        continue;
                    q.reset(Quotient(F, h.get()));
                }
                // The residues of v modulo the two parts, from that modulo F (of lower degree
                // than v): the same remainders, for the shifts still to come.
                DUPFFHolder residueH(DUPFFcopy(residueOf(F)));
                DUPFFHolder residueQ(DUPFFcopy(residueH.get()));
                DUPFFrem2(residueH.get(), h.get());
                DUPFFrem2(residueQ.get(), q.get());
                AppendTo(fresh, DUPFFlist_node(h.get(), 1));
                const DUPFF* hPoly = h.release();
                // NB F is freed: its address may come back for another polynomial.
                residues.erase(std::remove_if(residues.begin(), residues.end(),
                                              [F](const auto& entry) { return entry.first == F; }),
                               residues.end());
                DUPFFfree(node->myPoly);
                node->myPoly = q.release();
                residues.emplace_back(hPoly, std::move(residueH));
                residues.emplace_back(node->myPoly, std::move(residueQ));
                ++found;
            }
            AppendTo(list, fresh.release());
        }
    }
}

// The basis of the null space from an eliminated matrix, one vector per column without a pivot
// (pivotRow[j] < 0): 1 at its own place and minus the eliminated entries, read by entry(row,
// column), at the pivots' places.  Its number of vectors; *out untouched when it is 0.
template <typename Entry>
std::int32_t KernelBasis(FFelem** out, const std::vector<std::int64_t>& pivotRow, FFelem p,
                         Entry entry)
{
    const std::size_t C = pivotRow.size();
    std::size_t dim = 0;
    for (std::size_t j = 0; j < C; ++j)
        if (pivotRow[j] < 0)
            ++dim;
    if (dim == 0)
        return 0;
    FFelem* basis = new (std::nothrow) FFelem[dim * C]();
    if (basis == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "FFkernel");
    std::size_t t = 0;
    for (std::size_t j = 0; j < C; ++j) {
        if (pivotRow[j] >= 0)
            continue;
        FFelem* v = basis + t * C;
        v[j] = 1;
        for (std::size_t i = 0; i < C; ++i)
            if (pivotRow[i] >= 0)
                v[i] = entry(static_cast<std::size_t>(pivotRow[i]), j) % p;
        ++t;
    }
    *out = basis;
    return static_cast<std::int32_t>(dim);
}

} // namespace

void DUPFFderiv(DUPFF* dst, const DUPFF* f)
{
    CheckPoly(f, "DUPFFderiv");
    const FFelem p = CurrentFF.myPrime;
    std::int32_t d = f->myDeg;
    while (d >= 1 && (f->myCoeffs[d] == 0 || static_cast<std::uint32_t>(d) % p == 0))
        --d;
    if (d < 1) {
        dst->myDeg = -1;
        return;
    }
    if (d - 1 > dst->myMaxDeg)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DestTooSmall, ERR::BadArraySize, "DUPFFderiv");
    // Upwards: dst[i-1] is written after f[i-1] has been read, so dst may be f.
    for (std::int32_t i = 1; i <= d; ++i)
        dst->myCoeffs[i - 1] =
            MulNoCheck(static_cast<FFelem>(static_cast<std::uint32_t>(i) % p), f->myCoeffs[i]);
    dst->myDeg = d - 1;
}

int DUPFFis_sqfree(const DUPFF* f)
{
    CheckPoly(f, "DUPFFis_sqfree");
    return IsSquareFree(f) ? 1 : 0;
}

DUPFFlist DUPFFsqfree_factors(const DUPFF* f)
{
    CheckPoly(f, "DUPFFsqfree_factors");
    const std::int32_t p = static_cast<std::int32_t>(CurrentFF.myPrime);
    ListHolder result;
    DUPFFHolder F(DUPFFcopy(f));
    // Multiplicities found in F(x^(1/p^j)) are scaled by c = p^j.  NB c*p may exceed 2^31 after
    // the last root is taken, so c is 64-bit; every multiplicity stored is at most deg f.
    std::int64_t c = 1;
    while (F->myDeg > 0) {
        // r: the product of the factors whose multiplicity in F is not a multiple of p.
        DUPFFHolder d(Derivative(F.get()));
        DUPFFHolder g(Gcd(F.get(), d.get()));
        DUPFFHolder r(Quotient(F.get(), g.get()));
        F = std::move(g);
        std::int64_t e = c;
        std::int32_t k = 0;
        while (r->myDeg > 0) {
            // Invariant: r is the product of the factors of multiplicity at least k + 1 (not a
            // multiple of p), and F has lost k of each of them.
            ++k;
            if (k % p != 0) {
                DUPFFHolder h(Gcd(r.get(), F.get()));
                if (h->myDeg != r->myDeg) {
                    DUPFFHolder factor(Quotient(r.get(), h.get()));
                    AppendTo(result, DUPFFlist_node(factor.get(), static_cast<std::int32_t>(e)));
                    factor.release();
                }
                r = std::move(h);
            }
            F.reset(Quotient(F.get(), r.get()));
            e += c;
        }
        // Every multiplicity left in F is a multiple of p, so F is a polynomial in x^p; its
        // p-th root has the same coefficients because a^p = a in the prime field.
        const std::int32_t rootDeg = F->myDeg / p;
        for (std::int32_t i = 1; i <= rootDeg; ++i)
            F->myCoeffs[i] = F->myCoeffs[i * p];
        F->myDeg = rootDeg;
        c *= p;
    }
    return result.release();
}

namespace {

// DUPFFberlekamp, with the null space from BinomialKernel when binomialDeg > 0 and it applies.
// With madeMonic set, the splitting may leave any non-zero multiple of a factor (the caller makes
// them monic): whether a gcd splits a factor, and so the order of the factors and the draws, do
// not depend on such multiples, which lets the splitting take FLINT's gcds and quotients.
DUPFFlist Berlekamp(const DUPFF* f, std::int32_t binomialDeg, bool plus, bool madeMonic)
{
    CheckPoly(f, "DUPFFberlekamp");
    const std::int32_t n = f->myDeg;
    if (n < 1)
        ZARTA_THROW(ERR::BadArg, "DUPFFberlekamp");
    if (n > BerlekampMaxDeg)
        ZARTA_THROW(ERR::ArgTooBig, "DUPFFberlekamp");
    // Without square-freeness the splitting below would never reach the kernel dimension.
    if (!IsSquareFree(f))
        ZARTA_THROW(ERR::BadArg, "DUPFFberlekamp");
    ListHolder list(DUPFFlist_node(DUPFFcopy(f), 1));
    if (n == 1)
        return list.release();
    if (binomialDeg > 0) {
        FFelem* rawBasis = nullptr;
        const std::int32_t k = BinomialKernel(&rawBasis, f, binomialDeg, plus);
        std::unique_ptr<FFelem[]> basis(rawBasis);
        if (k > 0) {
            SplitFactors(list, k, basis.get(), n, madeMonic);
            return list.release();
        }
    }
    const FFelem p = CurrentFF.myPrime;
    const std::size_t size = static_cast<std::size_t>(n);
    // Q - I, where column i of Q holds the coefficients of x^(i*p) mod f.
    std::unique_ptr<FFelem[]> matrix(new (std::nothrow) FFelem[size * size]());
    if (matrix == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "DUPFFberlekamp");
    if (FlintBerlekampRoute.load() && n >= FlintBerlekampMinDeg) {
        // Stored by columns, which the elimination walks down.
        FlintBerlekampMatrix(matrix.get(), f);
        FFelem* rawBasis = nullptr;
        const std::int32_t k = FFkernelByColumns(&rawBasis, n, n, matrix.get());
        std::unique_ptr<FFelem[]> basis(rawBasis);
        matrix.reset();
        SplitFactors(list, k, basis.get(), n, madeMonic);
        return list.release();
    }
    if (p < static_cast<FFelem>(n)) {
        // Column i from column i - 1 by p multiplications by x modulo f, each a shift and one
        // subtraction of a multiple of the monic f: p*n steps per column instead of a product.
        // The entries stay unreduced within a column (at most p products below 2^31 each, so
        // below 2^47).
        std::vector<FFelem> monic(f->myCoeffs, f->myCoeffs + n);
        const FFelem lcInv = FFdiv(1, f->myCoeffs[n]);
        for (FFelem& c : monic)
            c = MulNoCheck(c, lcInv);
        // The column lives in a window of a longer buffer: a multiplication by x moves the
        // window down by one word instead of moving the words.
        const WordReducer reduce(p);
        const std::size_t shifts = static_cast<std::size_t>(p);
        std::vector<std::uint64_t> buffer(size + shifts, 0);
        buffer[shifts] = 1;
        for (std::int32_t i = 1; i < n; ++i) {
            CheckForInterrupt("factor");
            std::uint64_t* s = buffer.data() + shifts;
            for (std::size_t step = 0; step < shifts; ++step) {
                const std::uint64_t top = reduce(s[size - 1]);
                --s;
                s[0] = 0;
                if (top == 0)
                    continue;
                const std::uint64_t m = p - top;
                for (std::size_t j = 0; j < size; ++j)
                    s[j] += m * monic[j];
            }
            // Back to the top of the buffer; downwards, since the two ranges overlap.
            const std::size_t col = static_cast<std::size_t>(i);
            for (std::size_t j = size; j-- > 0;) {
                const FFelem r = reduce(s[j]);
                buffer[shifts + j] = r;
                matrix[j * size + col] = r;
            }
            FFelem& diag = matrix[col * size + col];
            diag = diag == 0 ? p - 1 : diag - 1;
        }
    } else {
        DUPFFHolder x(DUPFFnew(1));
        x->myCoeffs[1] = 1;
        x->myDeg = 1;
        DUPFFHolder r(DUPFFnew(n - 1));
        DUPFFexpt3mod(r.get(), x.get(), p, f);
        DUPFFHolder s(DUPFFnew(2 * n - 2));
        s->myCoeffs[0] = 1;
        s->myDeg = 0;
        for (std::int32_t i = 1; i < n; ++i) {
            CheckForInterrupt("factor");
            DUPFFmul3mod(s.get(), s.get(), r.get(), f);
            const std::size_t col = static_cast<std::size_t>(i);
            for (std::int32_t j = 0; j <= s->myDeg; ++j)
                matrix[static_cast<std::size_t>(j) * size + col] = s->myCoeffs[j];
            FFelem& diag = matrix[col * size + col];
            diag = diag == 0 ? p - 1 : diag - 1;
        }
    }
    FFelem* rawBasis = nullptr;
    const std::int32_t k = FFkernel(&rawBasis, n, n, matrix.get());
    std::unique_ptr<FFelem[]> basis(rawBasis);
    matrix.reset();
    SplitFactors(list, k, basis.get(), n, madeMonic);
    return list.release();
}

// DUPFFfactor, with the hint and the freedom of Berlekamp for every square-free factor.
DUPFFlist Factor(const DUPFF* f, std::int32_t binomialDeg, bool plus, bool madeMonic)
{
    CheckPoly(f, "DUPFFfactor");
    ListHolder squareFree(DUPFFsqfree_factors(f));
    ListHolder result;
    for (DUPFFlist node = squareFree.get(); node != nullptr; node = node->myNext) {
        DUPFFlist factors = Berlekamp(node->myPoly, binomialDeg, plus, madeMonic);
        for (DUPFFlist g = factors; g != nullptr; g = g->myNext)
            g->myMultiplicity = node->myMultiplicity;
        AppendTo(result, factors);
    }
    return result.release();
}

} // namespace

DUPFFlist DUPFFberlekamp(const DUPFF* f)
{
    return Berlekamp(f, 0, false, false);
}

bool SetFlintBerlekampRoute(bool on) noexcept
{
    return FlintBerlekampRoute.exchange(on);
}

DUPFFlist DUPFFfactor(const DUPFF* f)
{
    return Factor(f, 0, false, false);
}

DUPFFlist DUPFFfactorMonic(const DUPFF* f, std::int32_t binomialDeg, bool plus)
{
    if (binomialDeg < 0)
        ZARTA_THROW(ERR::BadArg, "DUPFFfactor");
    ListHolder result(Factor(f, binomialDeg, plus, true));
    for (DUPFFlist node = result.get(); node != nullptr; node = node->myNext)
        DUPFFmake_monic(node->myPoly);
    return result.release();
}

void DUPFFmul3mod(DUPFF* h, const DUPFF* f, const DUPFF* g, const DUPFF* m)
{
    CheckPoly(f, "DUPFFmul3mod");
    CheckPoly(g, "DUPFFmul3mod");
    CheckPoly(m, "DUPFFmul3mod");
    if (h == m)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::Aliasing, ERR::BadArg, "DUPFFmul3mod");
    if (m->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPFFmul3mod");
    if (f->myDeg >= 0 && g->myDeg >= 0 && std::int64_t{f->myDeg} + g->myDeg > h->myMaxDeg)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DestTooSmall, ERR::BadArraySize, "DUPFFmul3mod");
    DUPFFmul3(h, f, g);
    DUPFFrem2(h, m);
}

void DUPFFexpt3mod(DUPFF* h, const DUPFF* f, std::int64_t n, const DUPFF* m)
{
    CheckPoly(f, "DUPFFexpt3mod");
    CheckPoly(m, "DUPFFexpt3mod");
    if (h == f || h == m)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::Aliasing, ERR::BadArg, "DUPFFexpt3mod");
    if (n < 1)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::PowerNotPositive, ERR::BadArg, "DUPFFexpt3mod");
    if (m->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPFFexpt3mod");
    const std::int32_t dm = m->myDeg;
    if ((n == 1 ? f->myDeg : dm - 1) > h->myMaxDeg)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DestTooSmall, ERR::BadArraySize, "DUPFFexpt3mod");
    if (n == 1) {
        DUPFFcopy2(h, f);
        return;
    }
    if (dm == 0) {
        h->myDeg = -1; // everything is 0 modulo a constant
        return;
    }
    // Left-to-right binary powering in temporaries large enough for any product of reduced
    // polynomials; the same result as powering by halves.
    DUPFFHolder base(DUPFFcopy(f));
    DUPFFrem2(base.get(), m);
    if (base->myDeg < 0) {
        h->myDeg = -1; // 0^n = 0 for n >= 2
        return;
    }
    if (dm >= FlintMinDeg) {
        FlintPowMod(h, base.get(), n, m);
        return;
    }
    DUPFFHolder acc(DUPFFnew(2 * dm - 2));
    DUPFFcopy2(acc.get(), base.get());
    int bit = 62;
    while (((n >> bit) & 1) == 0)
        --bit;
    for (--bit; bit >= 0; --bit) {
        DUPFFmul3(acc.get(), acc.get(), acc.get());
        DUPFFrem2(acc.get(), m);
        if ((n >> bit) & 1) {
            DUPFFmul3(acc.get(), acc.get(), base.get());
            DUPFFrem2(acc.get(), m);
        }
    }
    DUPFFcopy2(h, acc.get());
}

std::int32_t FFkernel(FFelem** out, std::int32_t rows, std::int32_t cols, FFelem* matrix)
{
    if (out == nullptr || rows < 0 || cols < 0 ||
        (matrix == nullptr && std::int64_t{rows} * cols > 0))
        ZARTA_THROW(ERR::BadArg, "FFkernel");
    *out = nullptr;
    const FFelem p = CurrentFF.myPrime;
    const std::size_t R = static_cast<std::size_t>(rows);
    const std::size_t C = static_cast<std::size_t>(cols);
    // Most entries are residues already (Berlekamp's matrix has only residues): a division
    // only for those that are not.
    for (std::size_t i = 0; i < R * C; ++i)
        if (matrix[i] >= p)
            matrix[i] %= p;
    auto at = [matrix, C](std::size_t row, std::size_t col) -> FFelem& {
        return matrix[row * C + col];
    };
    std::vector<std::int64_t> pivotRow(C, -1);
    std::vector<bool> used(R, false);
    const std::uint32_t block = CurrentFF.myDelayedProducts;
    const std::uint32_t reduction = CurrentFF.myReductionMultiple;
    std::uint32_t pivotsInBlock = 0;
    for (std::size_t j = 0; j < C; ++j) {
        CheckForInterrupt("factor");
        std::int64_t pivot = -1;
        for (std::size_t l = 0; l < R; ++l) {
            FFelem& entry = at(l, j);
            if (entry >= p)
                entry %= p;
            if (pivot < 0 && !used[l] && entry != 0)
                pivot = static_cast<std::int64_t>(l);
        }
        if (pivot < 0)
            continue;
        const std::size_t k = static_cast<std::size_t>(pivot);
        const FFelem minusInverse = p - FFdiv(1, at(k, j));
        for (std::size_t c = j + 1; c < C; ++c)
            at(k, c) = MulNoCheck(at(k, c) % p, minusInverse);
        for (std::size_t l = 0; l < R; ++l) {
            const FFelem g = at(l, j);
            if (l == k || g == 0)
                continue;
            at(l, j) = 0;
            // Unreduced: each pivot adds below p^2, and the block reduction below keeps the
            // entries under 2^32.
            for (std::size_t c = j + 1; c < C; ++c)
                at(l, c) += g * at(k, c);
        }
        used[k] = true;
        pivotRow[j] = pivot;
        if (++pivotsInBlock >= block) {
            pivotsInBlock = 0;
            for (std::size_t l = 0; l < R; ++l)
                for (std::size_t c = j + 1; c < C; ++c)
                    if (at(l, c) >= reduction)
                        at(l, c) -= reduction;
        }
    }
    return KernelBasis(out, pivotRow, p,
                       [&at](std::size_t row, std::size_t col) { return at(row, col); });
}

std::int32_t FFkernelByColumns(FFelem** out, std::int32_t rows, std::int32_t cols, FFelem* matrix)
{
    if (out == nullptr || rows < 0 || cols < 0 ||
        (matrix == nullptr && std::int64_t{rows} * cols > 0))
        ZARTA_THROW(ERR::BadArg, "FFkernel");
    *out = nullptr;
    const FFelem p = CurrentFF.myPrime;
    const std::size_t R = static_cast<std::size_t>(rows);
    const std::size_t C = static_cast<std::size_t>(cols);
    for (std::size_t i = 0; i < R * C; ++i)
        if (matrix[i] >= p)
            matrix[i] %= p;
    auto column = [matrix, R](std::size_t col) { return matrix + col * R; };
    std::vector<std::int64_t> pivotRow(C, -1);
    std::vector<bool> used(R, false);
    const std::uint32_t block = CurrentFF.myDelayedProducts;
    const std::uint32_t reduction = CurrentFF.myReductionMultiple;
    std::uint32_t pivotsInBlock = 0;
    // The rows that the pivot eliminates from, and their multipliers.
    std::vector<std::size_t> others;
    std::vector<FFelem> multipliers;
    for (std::size_t j = 0; j < C; ++j) {
        CheckForInterrupt("factor");
        FFelem* colJ = column(j);
        std::int64_t pivot = -1;
        for (std::size_t l = 0; l < R; ++l) {
            if (colJ[l] >= p)
                colJ[l] %= p;
            if (pivot < 0 && !used[l] && colJ[l] != 0)
                pivot = static_cast<std::int64_t>(l);
        }
        if (pivot < 0)
            continue;
        const std::size_t k = static_cast<std::size_t>(pivot);
        const FFelem minusInverse = p - FFdiv(1, colJ[k]);
        others.clear();
        multipliers.clear();
        for (std::size_t l = 0; l < R; ++l) {
            if (l == k || colJ[l] == 0)
                continue;
            others.push_back(l);
            multipliers.push_back(colJ[l]);
            colJ[l] = 0;
        }
        // The same sums as FFkernel's, column by column: the pivot row's entry scaled, then
        // added to every other row with a non-zero multiplier (unreduced: each pivot adds below
        // p^2, and the block reduction below keeps the entries under 2^32).
        for (std::size_t c = j + 1; c < C; ++c) {
            FFelem* col = column(c);
            FFelem e = col[k];
            if (e == 0)
                continue;
            if (e >= p)
                e %= p;
            const FFelem m = MulNoCheck(e, minusInverse);
            col[k] = m;
            if (m == 0)
                continue;
            for (std::size_t t = 0; t < others.size(); ++t)
                col[others[t]] += multipliers[t] * m;
        }
        used[k] = true;
        pivotRow[j] = pivot;
        if (++pivotsInBlock >= block) {
            pivotsInBlock = 0;
            for (std::size_t c = j + 1; c < C; ++c) {
                FFelem* col = column(c);
                for (std::size_t l = 0; l < R; ++l)
                    if (col[l] >= reduction)
                        col[l] -= reduction;
            }
        }
    }
    return KernelBasis(out, pivotRow, p,
                       [&column](std::size_t row, std::size_t col) { return column(col)[row]; });
}

void FFkernelFree(FFelem* basis) noexcept
{
    delete[] basis;
}

namespace {

// high[(i - D)*D ...] := x^i mod f for D = deg f <= i <= n, each from the one before by a shift
// and a multiple of x^D mod f; false unless x^n is 1 (plus: -1) modulo f, so that
// x^j = +-x^(j mod n) modulo f for every j.  Precondition: 2 <= D <= n.
bool BinomialHighPowers(std::vector<FFelem>& high, const DUPFF* f, std::int32_t n, bool plus)
{
    const std::int32_t D = f->myDeg;
    const std::uint64_t p = CurrentFF.myPrime;
    const std::size_t size = static_cast<std::size_t>(D);
    const WordReducer reduce(CurrentFF.myPrime);
    const std::size_t highCount = static_cast<std::size_t>(n - D) + 1;
    high.assign(highCount * size, 0);
    const std::uint64_t lcInv = FFdiv(1, f->myCoeffs[D]);
    for (std::size_t j = 0; j < size; ++j)
        high[j] = reduce((p - f->myCoeffs[j]) * lcInv);
    for (std::size_t h = 1; h < highCount; ++h) {
        const FFelem* prev = high.data() + (h - 1) * size;
        FFelem* cur = high.data() + h * size;
        const std::uint64_t top = prev[size - 1];
        cur[0] = reduce(top * high[0]);
        for (std::size_t j = 1; j < size; ++j)
            cur[j] = reduce(prev[j - 1] + top * high[j]);
    }
    const FFelem* xn = high.data() + (highCount - 1) * size;
    const FFelem unit = plus ? static_cast<FFelem>(p - 1) : 1;
    return xn[0] == unit && std::none_of(xn + 1, xn + size, [](FFelem c) { return c != 0; });
}

// a -= c*b on b's positions 0..top (b is 0 above top), for residues a, b and c.
void SubtractMultiple(FFelem* a, const FFelem* b, std::size_t top, FFelem c,
                      const WordReducer& reduce)
{
    const std::uint64_t m = CurrentFF.myPrime - c;
    for (std::size_t j = 0; j <= top; ++j)
        if (b[j] != 0)
            a[j] = reduce(a[j] + m * b[j]);
}

// a := the sum of x^j over the orbit of start under j -> p*j modulo order (n, or 2n for plus),
// reduced modulo f of degree a.size() by the powers of BinomialHighPowers, with x^j = -x^(j-n)
// for n <= j < 2n (plus); the orbit is marked in seen.
void OrbitSum(std::vector<FFelem>& a, std::int64_t start, std::vector<char>& seen,
              const std::vector<FFelem>& high, std::int32_t n, std::int64_t order,
              const WordReducer& reduce)
{
    const std::uint64_t p = CurrentFF.myPrime;
    const std::size_t size = a.size();
    std::fill(a.begin(), a.end(), 0);
    std::int64_t j = start;
    do {
        seen[static_cast<std::size_t>(j)] = 1;
        const bool negative = j >= n;
        const std::size_t i = static_cast<std::size_t>(negative ? j - n : j);
        if (i < size) {
            a[i] = negative ? (a[i] == 0 ? static_cast<FFelem>(p - 1) : a[i] - 1)
                            : reduce(std::uint64_t{a[i]} + 1);
        } else {
            const FFelem* x = high.data() + (i - size) * size;
            SubtractMultiple(a.data(), x, size - 1, negative ? 1 : static_cast<FFelem>(p - 1),
                             reduce);
        }
        j = static_cast<std::int64_t>((static_cast<std::uint64_t>(j) * p) %
                                      static_cast<std::uint64_t>(order));
    } while (j != start);
}

} // namespace

std::int32_t BinomialKernel(FFelem** out, const DUPFF* f, std::int32_t n, bool plus)
{
    if (out == nullptr || n < 1)
        ZARTA_THROW(ERR::BadArg, "BinomialKernel");
    CheckPoly(f, "BinomialKernel");
    *out = nullptr;
    const std::int32_t D = f->myDeg;
    const std::uint64_t p = CurrentFF.myPrime;
    const std::int64_t order = plus ? 2 * std::int64_t{n} : std::int64_t{n};
    if (D < 2 || D > BerlekampMaxDeg || n < D || n - D > BinomialKernelMaxExcess ||
        order % static_cast<std::int64_t>(p) == 0)
        return -1;
    const std::size_t size = static_cast<std::size_t>(D);
    const WordReducer reduce(CurrentFF.myPrime);
    std::vector<FFelem> high;
    if (!BinomialHighPowers(high, f, n, plus))
        return -1;

    // The reduced basis, by the highest non-zero position of each vector (its pivot): every
    // vector is 1 at its pivot and 0 at the other vectors' pivots.
    std::vector<std::vector<FFelem>> vectors;
    std::vector<std::int32_t> pivots;
    std::vector<std::int32_t> owner(size, -1);
    std::vector<char> seen(static_cast<std::size_t>(order), 0);
    std::vector<FFelem> a(size);
    for (std::int64_t start = 0; start < order; ++start) {
        if (seen[static_cast<std::size_t>(start)] != 0)
            continue;
        CheckForInterrupt("factor");
        OrbitSum(a, start, seen, high, n, order, reduce);
        // Zero at every pivot: b is 0 at the other pivots, so one pass suffices.
        for (std::size_t i = 0; i < size; ++i) {
            if (a[i] == 0 || owner[i] < 0)
                continue;
            const std::size_t b = static_cast<std::size_t>(owner[i]);
            SubtractMultiple(a.data(), vectors[b].data(), i, a[i], reduce);
        }
        std::int64_t top = static_cast<std::int64_t>(size) - 1;
        while (top >= 0 && a[static_cast<std::size_t>(top)] == 0)
            --top;
        if (top < 0)
            continue; // a combination of the vectors already found
        const std::size_t t = static_cast<std::size_t>(top);
        // NB a pivot found twice would count a vector twice, and the splitting would never
        // reach that many factors: it cannot happen after the pass above, but is not trusted.
        if (owner[t] >= 0)
            return -1;
        const std::uint64_t inverse = FFdiv(1, a[t]);
        std::vector<FFelem> v(t + 1);
        for (std::size_t i = 0; i <= t; ++i)
            v[i] = reduce(a[i] * inverse);
        for (std::size_t b = 0; b < vectors.size(); ++b) {
            std::vector<FFelem>& w = vectors[b];
            if (t < w.size() && w[t] != 0)
                SubtractMultiple(w.data(), v.data(), t, w[t], reduce);
        }
        owner[t] = static_cast<std::int32_t>(vectors.size());
        pivots.push_back(static_cast<std::int32_t>(t));
        vectors.push_back(std::move(v));
    }
    // By increasing pivots, the order of the columns without pivot in the elimination.
    const std::size_t dim = vectors.size();
    // NB: held until it is handed out, since the check below polls the interrupt.
    std::unique_ptr<FFelem[]> basis(new (std::nothrow) FFelem[dim * size]());
    if (!basis)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "BinomialKernel");
    std::size_t row = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (owner[i] < 0)
            continue;
        const std::vector<FFelem>& v = vectors[static_cast<std::size_t>(owner[i])];
        std::copy(v.begin(), v.end(), basis.get() + row * size);
        ++row;
    }
    // NB: the elimination is checked: a basis too large would let the splitting seek more
    // factors than there are, for ever, and one too small would stop it with a reducible factor;
    // the matrix's route is taken instead.
    if (!IsBinomialKernelBasis(basis.get(), static_cast<std::int32_t>(dim), f, n, plus))
        return -1;
    *out = basis.release();
    return static_cast<std::int32_t>(dim);
}

bool IsBinomialKernelBasis(const FFelem* basis, std::int32_t dim, const DUPFF* f, std::int32_t n,
                           bool plus)
{
    CheckPoly(f, "IsBinomialKernelBasis");
    const std::int32_t D = f->myDeg;
    const std::uint64_t p = CurrentFF.myPrime;
    const std::int64_t order = plus ? 2 * std::int64_t{n} : std::int64_t{n};
    if (basis == nullptr || dim < 1 || D < 2 || dim > D || D > BerlekampMaxDeg || n < D ||
        n - D > BinomialKernelMaxExcess || order % static_cast<std::int64_t>(p) == 0)
        return false;
    std::vector<FFelem> high;
    if (!BinomialHighPowers(high, f, n, plus))
        return false;
    const std::size_t size = static_cast<std::size_t>(D);
    const auto row = [basis, size](std::size_t r) { return basis + r * size; };
    // Each vector 1 at its pivot (its highest non-zero position), the pivots increasing, and 0 at
    // the other vectors' pivots: the vectors are independent.
    std::vector<std::size_t> pivots;
    for (std::size_t r = 0; r < static_cast<std::size_t>(dim); ++r) {
        const FFelem* v = row(r);
        std::size_t top = size;
        for (std::size_t i = size; i-- > 0;)
            if (v[i] != 0) {
                top = i;
                break;
            }
        if (top == size || v[top] != 1 || (!pivots.empty() && top <= pivots.back()))
            return false;
        pivots.push_back(top);
    }
    for (std::size_t r = 0; r < pivots.size(); ++r)
        for (std::size_t q = 0; q < pivots.size(); ++q)
            if (q != r && row(r)[pivots[q]] != 0)
                return false;
    // v^p = v(x^p) for coefficients in the prime field, and x^(j p) = +-x^(j p mod n) modulo f:
    // every vector is checked, not one combination of them (two wrong vectors may cancel in it).
    const WordReducer reduce(p);
    std::vector<FFelem> image(size);
    for (std::size_t r = 0; r < pivots.size(); ++r) {
        const FFelem* v = row(r);
        std::fill(image.begin(), image.end(), 0);
        for (std::size_t j = 0; j < size; ++j) {
            if (v[j] == 0)
                continue;
            const auto e = static_cast<std::int64_t>((static_cast<std::uint64_t>(j) * p) %
                                                     static_cast<std::uint64_t>(order));
            const bool negative = e >= n;
            const std::size_t i = static_cast<std::size_t>(negative ? e - n : e);
            const std::uint64_t c = negative ? p - v[j] : v[j];
            if (i < size) {
                image[i] = reduce(image[i] + c);
                continue;
            }
            const FFelem* x = high.data() + (i - size) * size;
            for (std::size_t k = 0; k < size; ++k)
                image[k] = reduce(image[k] + c * x[k]);
        }
        if (!std::equal(image.begin(), image.end(), v))
            return false;
    }
    // The vectors lie in the null space and are independent; they span it when every orbit sum
    // reduced modulo f lies in their span, as those sums span it: v -> v^p permutes the powers
    // of x modulo x^order - 1 (square-free, as p does not divide the order), so the sums span
    // the v with v^p = v there, and by the Chinese remainder theorem these map onto the v with
    // v^p = v modulo f.  Without this, a proper subspace passes, and the splitting stops with a
    // reducible factor taken for irreducible.  One pass removes the multiple of each vector at
    // its pivot, since each vector is 0 at the others' pivots.
    std::vector<char> seen(static_cast<std::size_t>(order), 0);
    for (std::int64_t start = 0; start < order; ++start) {
        if (seen[static_cast<std::size_t>(start)] != 0)
            continue;
        CheckForInterrupt("factor");
        OrbitSum(image, start, seen, high, n, order, reduce);
        for (std::size_t r = 0; r < pivots.size(); ++r) {
            const FFelem c = image[pivots[r]];
            if (c != 0)
                SubtractMultiple(image.data(), row(r), pivots[r], c, reduce);
        }
        if (std::any_of(image.begin(), image.end(), [](FFelem c) { return c != 0; }))
            return false;
    }
    return true;
}

} // namespace FactorizerNS
} // namespace Zarta
