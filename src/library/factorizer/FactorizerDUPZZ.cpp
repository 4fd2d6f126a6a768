// Dense univariate polynomials with big-integer coefficients: the factorizer's integer kernel.
#include "FactorizerDUPZZ.h"

#include "FactorizerDUPFp.h"
#include "FactorizerErrors.h"
#include "FactorizerFp.h"
#include "FactorizerFpFlint.h"

#include "Zarta/error.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mod_poly.h>
#include <flint/fmpz_vec.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

struct DUPZDeleter
{
    void operator()(DUPZ* f) const noexcept { DUPZfree(f); }
};
// Owns a temporary record, so that a raised error does not leak it.
using DUPZHolder = std::unique_ptr<DUPZ, DUPZDeleter>;

struct DUPFFDeleter
{
    void operator()(DUPFF* f) const noexcept { DUPFFfree(f); }
};
using DUPFFHolder = std::unique_ptr<DUPFF, DUPFFDeleter>;

// A GMP integer cleared on scope exit.
class TmpInt
{
public:
    TmpInt() { mpz_init(myValue); }
    explicit TmpInt(mpz_srcptr value) { mpz_init_set(myValue, value); }
    TmpInt(const TmpInt&) = delete;
    TmpInt& operator=(const TmpInt&) = delete;
    ~TmpInt() { mpz_clear(myValue); }
    mpz_ptr get() noexcept { return myValue; }

private:
    mpz_t myValue;
};

[[noreturn]] void DestTooSmall(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::DestTooSmall, ERR::BadArraySize, where);
}

void CheckFits(const DUPZ* dst, std::int64_t deg, const char* where)
{
    if (deg > dst->myMaxDeg)
        DestTooSmall(where);
}

void CheckModulus(mpz_srcptr m, const char* where)
{
    if (mpz_sgn(m) <= 0)
        ZARTA_THROW(ERR::BadModulus, where);
}

void LowerDegree(DUPZ* f) noexcept
{
    while (f->myDeg >= 0 && mpz_sgn(f->myCoeffs[f->myDeg]) == 0)
        --f->myDeg;
}

mpz_srcptr Coeff(const DUPZ* f, std::int32_t i) noexcept
{
    return f->myCoeffs[i];
}

mpz_srcptr LeadingCoeff(const DUPZ* f) noexcept
{
    return f->myCoeffs[f->myDeg];
}

// h = f + sign*g with sign +1 or -1.
void AddOrSub(DUPZ* h, const DUPZ* f, const DUPZ* g, int sign, const char* where)
{
    std::int32_t top = std::max(f->myDeg, g->myDeg);
    if (f->myDeg == g->myDeg) {
        // Skip the top coefficients that cancel, so that the fit test is on the true degree.
        while (top >= 0 && (sign > 0 ? mpz_cmpabs(Coeff(f, top), Coeff(g, top)) == 0 &&
                                           mpz_sgn(Coeff(f, top)) == -mpz_sgn(Coeff(g, top))
                                     : mpz_cmp(Coeff(f, top), Coeff(g, top)) == 0))
            --top;
    }
    CheckFits(h, top, where);
    for (std::int32_t i = 0; i <= top; ++i) {
        const bool inF = i <= f->myDeg;
        const bool inG = i <= g->myDeg;
        if (inF && inG) {
            if (sign > 0)
                mpz_add(h->myCoeffs[i], Coeff(f, i), Coeff(g, i));
            else
                mpz_sub(h->myCoeffs[i], Coeff(f, i), Coeff(g, i));
        } else if (inF) {
            mpz_set(h->myCoeffs[i], Coeff(f, i));
        } else if (sign > 0) {
            mpz_set(h->myCoeffs[i], Coeff(g, i));
        } else {
            mpz_neg(h->myCoeffs[i], Coeff(g, i));
        }
    }
    h->myDeg = top;
    LowerDegree(h);
}

// f += sign*c*x^k*g.
void ShiftAddSigned(DUPZ* f, const DUPZ* g, std::int32_t k, mpz_srcptr c, int sign,
                    const char* where)
{
    if (k < 0)
        ZARTA_THROW(ERR::BadArg, where);
    if (g->myDeg < 0 || mpz_sgn(c) == 0)
        return;
    const std::int64_t top = std::int64_t{k} + g->myDeg;
    CheckFits(f, top, where);
    TmpInt factor(c); // NB c may be a coefficient of f
    if (sign < 0)
        mpz_neg(factor.get(), factor.get());
    for (std::int32_t i = f->myDeg + 1; i <= top; ++i)
        mpz_set_ui(f->myCoeffs[i], 0);
    const std::int32_t gDeg = g->myDeg; // NB g may be f, whose degree changes below
    // Top down, so that when g is f every source coefficient is read before it is overwritten.
    for (std::int32_t j = gDeg; j >= 0; --j)
        mpz_addmul(f->myCoeffs[j + k], g->myCoeffs[j], factor.get());
    f->myDeg = std::max(f->myDeg, static_cast<std::int32_t>(top));
    LowerDegree(f);
}

// Removes the largest power of x dividing f and returns its exponent.
std::int32_t RemoveXPower(DUPZ* f)
{
    std::int32_t i = 0;
    while (i <= f->myDeg && mpz_sgn(Coeff(f, i)) == 0)
        ++i;
    if (i > 0)
        DUPZshift(f, -i);
    return i;
}

bool IsUnit(mpz_srcptr n) noexcept
{
    return mpz_cmpabs_ui(n, 1) == 0;
}

// The gcd of two primitive polynomials of positive degree with non-zero constant coefficients;
// p and q may be reversed in place.  The result is primitive with the sign found.
DUPZ* PrimitiveGcd(DUPZ* p, DUPZ* q, bool& reversed)
{
    mpz_srcptr lcP = LeadingCoeff(p);
    mpz_srcptr lcQ = LeadingCoeff(q);
    mpz_srcptr ccP = Coeff(p, 0);
    mpz_srcptr ccQ = Coeff(q, 0);
    reversed = false;
    if (!IsUnit(lcP) && !IsUnit(lcQ)) {
        if (!IsUnit(ccP) && !IsUnit(ccQ)) {
            TmpInt gl, gc;
            mpz_gcd(gl.get(), lcP, lcQ);
            mpz_gcd(gc.get(), ccP, ccQ);
            reversed = mpz_cmp(gl.get(), gc.get()) > 0;
        } else {
            reversed = true;
        }
    }
    if (reversed) {
        DUPZreverse(p);
        DUPZreverse(q);
    }
    // Leading-coefficient multiple that the reconstructed gcd carries.
    TmpInt c;
    if (IsUnit(LeadingCoeff(p)) || IsUnit(LeadingCoeff(q)))
        mpz_set_ui(c.get(), 1);
    else
        mpz_gcd(c.get(), LeadingCoeff(p), LeadingCoeff(q));

    const std::int32_t cap = std::min(p->myDeg, q->myDeg);
    DUPZHolder h(DUPZnew(cap));
    // NB DUPFFgcd2 exchanges the records of the two images: both need room for either.
    const std::int32_t top = std::max(p->myDeg, q->myDeg);
    DUPZHolder rem(DUPZnew(top));
    DUPFFHolder pImage(DUPFFnew(top));
    DUPFFHolder qImage(DUPFFnew(top));
    TmpInt M, content;
    mpz_set_ui(M.get(), 1);
    // The primes start just above the size of the problem (at most 999).
    std::uint32_t t =
        static_cast<std::uint32_t>(std::min<std::int64_t>(std::int64_t{p->myDeg} + q->myDeg, 999));
    for (;;) {
        t = NextSmallPrime(t);
        if (t == 0)
            ZARTA_THROW(ERR::ArgTooBig, "DUPZgcd2");
        if (mpz_divisible_ui_p(LeadingCoeff(p), t) || mpz_divisible_ui_p(LeadingCoeff(q), t))
            continue;
        FF* field = FFctor(t);
        struct FieldGuard
        {
            FF* myField;
            ~FieldGuard() { FFdtor(myField); }
        } guard{field};
        FFselect(field);
        DUPZtoDUPFF2(pImage.get(), p);
        DUPZtoDUPFF2(qImage.get(), q);
        DUPFFgcd2(pImage.get(), qImage.get());
        DUPFF* g = pImage.get();
        if (g->myDeg == 0) {
            h->myDeg = 0;
            mpz_set_ui(h->myCoeffs[0], 1);
            return h.release();
        }
        if (h->myDeg > 0 && g->myDeg > h->myDeg)
            continue; // unlucky prime
        DUPFFmul_scalar(g, FFdiv(static_cast<FFelem>(mpz_fdiv_ui(c.get(), t)), DUPFFlc(g)));
        if (g->myDeg < h->myDeg) {
            mpz_set_ui(M.get(), 1);
            h->myDeg = -1;
        }
        const bool changed = DUPZcra(h.get(), M.get(), g, t);
        mpz_mul_ui(M.get(), M.get(), t);
        if (changed || mpz_cmp(c.get(), M.get()) > 0)
            continue;
        DUPZcontent(content.get(), h.get());
        DUPZdiv_scalar(h.get(), content.get());
        DUPZcopy2(rem.get(), p);
        DUPZexact_rem(rem.get(), h.get());
        if (rem->myDeg < 0) {
            DUPZcopy2(rem.get(), q);
            DUPZexact_rem(rem.get(), h.get());
            if (rem->myDeg < 0)
                return h.release();
        }
        DUPZmul_scalar(h.get(), content.get());
    }
}

} // namespace

namespace {

// A new array of maxdeg + 1 zero integers, null for maxdeg < 0.
mpz_t* NewCoeffArray(std::int32_t maxdeg, const char* where)
{
    if (maxdeg > DUPZMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, where);
    if (maxdeg < 0)
        return nullptr;
    mpz_t* coeffs = new (std::nothrow) mpz_t[static_cast<std::size_t>(maxdeg) + 1];
    if (coeffs == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
    for (std::int32_t i = 0; i <= maxdeg; ++i)
        mpz_init(coeffs[i]);
    return coeffs;
}

void FreeCoeffArray(mpz_t* coeffs, std::int32_t maxdeg) noexcept
{
    for (std::int32_t i = 0; i <= maxdeg; ++i)
        mpz_clear(coeffs[i]);
    delete[] coeffs;
}

} // namespace

DUPZ* DUPZnew(std::int32_t maxdeg)
{
    mpz_t* coeffs = NewCoeffArray(maxdeg, "DUPZnew");
    DUPZ* f = new (std::nothrow) DUPZ{maxdeg, -1, coeffs};
    if (f == nullptr) {
        FreeCoeffArray(coeffs, maxdeg);
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "DUPZnew");
    }
    return f;
}

void DUPZinit(DUPZ* f, std::int32_t maxdeg)
{
    mpz_t* coeffs = NewCoeffArray(maxdeg, "DUPZinit");
    FreeCoeffArray(f->myCoeffs, f->myMaxDeg);
    f->myMaxDeg = maxdeg;
    f->myDeg = -1;
    f->myCoeffs = coeffs;
}

void DUPZfree(DUPZ* f) noexcept
{
    if (f == nullptr)
        return;
    FreeCoeffArray(f->myCoeffs, f->myMaxDeg);
    delete f;
}

DUPZ* DUPZcopy(const DUPZ* f)
{
    DUPZ* result = DUPZnew(f->myDeg);
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        mpz_set(result->myCoeffs[i], Coeff(f, i));
    result->myDeg = f->myDeg;
    return result;
}

void DUPZcopy2(DUPZ* dst, const DUPZ* src)
{
    if (dst == src)
        return;
    CheckFits(dst, src->myDeg, "DUPZcopy2");
    for (std::int32_t i = 0; i <= src->myDeg; ++i)
        mpz_set(dst->myCoeffs[i], Coeff(src, i));
    dst->myDeg = src->myDeg;
}

void DUPZswap(DUPZ* f, DUPZ* g) noexcept
{
    std::swap(*f, *g);
}

std::int32_t DUPZdeg(const DUPZ* f) noexcept
{
    return f->myDeg;
}

DUPZ* DUPZconst(std::int32_t n)
{
    DUPZ* f = DUPZnew(0);
    mpz_set_si(f->myCoeffs[0], n);
    f->myDeg = n == 0 ? -1 : 0;
    return f;
}

bool DUPZequal(const DUPZ* f, const DUPZ* g) noexcept
{
    const std::int32_t top = std::max(f->myDeg, g->myDeg);
    for (std::int32_t i = 0; i <= top; ++i) {
        const bool inF = i <= f->myDeg;
        const bool inG = i <= g->myDeg;
        if (inF && inG) {
            if (mpz_cmp(Coeff(f, i), Coeff(g, i)) != 0)
                return false;
        } else if (mpz_sgn(inF ? Coeff(f, i) : Coeff(g, i)) != 0) {
            return false;
        }
    }
    return true;
}

void DUPZneg(DUPZ* f) noexcept
{
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        mpz_neg(f->myCoeffs[i], f->myCoeffs[i]);
}

DUPZ* DUPZadd(const DUPZ* f, const DUPZ* g)
{
    DUPZHolder h(DUPZnew(std::max(f->myDeg, g->myDeg)));
    AddOrSub(h.get(), f, g, 1, "DUPZadd");
    return h.release();
}

DUPZ* DUPZsub(const DUPZ* f, const DUPZ* g)
{
    DUPZHolder h(DUPZnew(std::max(f->myDeg, g->myDeg)));
    AddOrSub(h.get(), f, g, -1, "DUPZsub");
    return h.release();
}

void DUPZadd3(DUPZ* h, const DUPZ* f, const DUPZ* g)
{
    AddOrSub(h, f, g, 1, "DUPZadd3");
}

void DUPZsub3(DUPZ* h, const DUPZ* f, const DUPZ* g)
{
    AddOrSub(h, f, g, -1, "DUPZsub3");
}

DUPZ* DUPZmul(const DUPZ* f, const DUPZ* g)
{
    const bool isZero = f->myDeg < 0 || g->myDeg < 0;
    DUPZHolder h(DUPZnew(isZero ? -1 : f->myDeg + g->myDeg));
    DUPZmul3(h.get(), f, g);
    return h.release();
}

namespace {

// Products of at least this many coefficient pairs, with both degrees at least this one, are
// taken by Kronecker substitution: one product of big integers instead of many small ones.
constexpr std::int64_t KroneckerPairs = 400;
constexpr std::int32_t KroneckerMinDeg = 8;

std::size_t MaxBits(const DUPZ* f) noexcept
{
    std::size_t bits = 0;
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        if (mpz_sgn(f->myCoeffs[i]) != 0)
            bits = std::max(bits, mpz_sizeinbase(f->myCoeffs[i], 2));
    return bits;
}

// N = sum of f_i 2^(k i): the positive and the negative coefficients are laid into the k-bit
// slots of two limb arrays (they do not overlap, since |f_i| < 2^k), whose difference is N.
void Pack(mpz_ptr N, const DUPZ* f, std::size_t k)
{
    const std::size_t limbBits = sizeof(mp_limb_t) * 8;
    const std::size_t size = (k * (static_cast<std::size_t>(f->myDeg) + 1)) / limbBits + 2;
    std::vector<mp_limb_t> parts[2] = {std::vector<mp_limb_t>(size, 0),
                                       std::vector<mp_limb_t>(size, 0)};
    for (std::int32_t i = 0; i <= f->myDeg; ++i) {
        mpz_srcptr c = f->myCoeffs[i];
        if (mpz_sgn(c) == 0)
            continue;
        std::vector<mp_limb_t>& target = parts[mpz_sgn(c) > 0 ? 0 : 1];
        const std::size_t bit = k * static_cast<std::size_t>(i);
        const std::size_t first = bit / limbBits;
        const unsigned shift = static_cast<unsigned>(bit % limbBits);
        const mp_limb_t* limbs = mpz_limbs_read(c);
        const std::size_t n = mpz_size(c);
        for (std::size_t j = 0; j < n; ++j) {
            target[first + j] |= limbs[j] << shift;
            if (shift != 0)
                target[first + j + 1] |= limbs[j] >> (limbBits - shift);
        }
    }
    TmpInt negative;
    mpz_import(N, size, -1, sizeof(mp_limb_t), 0, 0, parts[0].data());
    mpz_import(negative.get(), size, -1, sizeof(mp_limb_t), 0, 0, parts[1].data());
    mpz_sub(N, N, negative.get());
}

// The coefficients 0..e of h from H = sum of h_i 2^(k i) with |h_i| < 2^(k-2): the k-bit slots
// of |H| read as signed digits (a slot of 2^(k-1) or more borrows from the next), with the sign
// of H.
void Unpack(DUPZ* h, mpz_srcptr H, std::size_t k, std::int32_t e)
{
    const std::size_t limbBits = sizeof(mp_limb_t) * 8;
    const int sign = mpz_sgn(H);
    const mp_limb_t* limbs = mpz_limbs_read(H);
    const std::size_t size = mpz_size(H);
    TmpInt half, full, slot;
    mpz_setbit(half.get(), static_cast<mp_bitcnt_t>(k - 1));
    mpz_setbit(full.get(), static_cast<mp_bitcnt_t>(k));
    bool borrow = false;
    for (std::int32_t i = 0; i <= e; ++i) {
        const std::size_t bit = k * static_cast<std::size_t>(i);
        const std::size_t first = bit / limbBits;
        mpz_ptr c = h->myCoeffs[i];
        if (first >= size) {
            mpz_set_ui(slot.get(), 0);
        } else {
            const std::size_t count = std::min(size - first, k / limbBits + 2);
            mpz_import(slot.get(), count, -1, sizeof(mp_limb_t), 0, 0, limbs + first);
            mpz_fdiv_q_2exp(slot.get(), slot.get(), static_cast<mp_bitcnt_t>(bit % limbBits));
            mpz_fdiv_r_2exp(slot.get(), slot.get(), static_cast<mp_bitcnt_t>(k));
        }
        if (borrow)
            mpz_add_ui(slot.get(), slot.get(), 1);
        borrow = mpz_cmp(slot.get(), half.get()) >= 0;
        if (borrow)
            mpz_sub(slot.get(), slot.get(), full.get());
        if (sign < 0)
            mpz_neg(c, slot.get());
        else
            mpz_set(c, slot.get());
    }
}

// h = f*g by Kronecker substitution; h is distinct from f and g and can hold the product.
void KroneckerMul(DUPZ* h, const DUPZ* f, const DUPZ* g)
{
    const std::int32_t terms = std::min(f->myDeg, g->myDeg) + 1;
    std::size_t termBits = 0;
    while ((std::int64_t{1} << termBits) < terms)
        ++termBits;
    const std::size_t k = MaxBits(f) + MaxBits(g) + termBits + 2;
    TmpInt F, G;
    Pack(F.get(), f, k);
    Pack(G.get(), g, k);
    mpz_mul(F.get(), F.get(), G.get());
    const std::int32_t e = f->myDeg + g->myDeg;
    Unpack(h, F.get(), k, e);
    h->myDeg = e;
}

} // namespace

bool DUPZwordPathsAllowed = true;

int DUPZbits(std::uint64_t magnitude) noexcept
{
    return magnitude == 0 ? 0 : 64 - __builtin_clzll(magnitude);
}

bool DUPZtoWords(const DUPZ* f, std::int64_t* v, int* bits) noexcept
{
    std::uint64_t all = 0;
    for (std::int32_t i = 0; i <= f->myDeg; ++i) {
        mpz_srcptr c = f->myCoeffs[i];
        const mp_size_t size = c->_mp_size;
        if (size == 0) {
            v[i] = 0;
            continue;
        }
        if (size != 1 && size != -1)
            return false;
        const mp_limb_t limb = mpz_getlimbn(c, 0);
        if (limb >> 63 != 0)
            return false;
        all |= limb;
        v[i] = size < 0 ? -static_cast<std::int64_t>(limb) : static_cast<std::int64_t>(limb);
    }
    *bits = DUPZbits(all);
    return true;
}

void DUPZsetWide(mpz_ptr z, DUPZwide v)
{
    __extension__ using Unsigned = unsigned __int128;
    const Unsigned u = v < 0 ? Unsigned(0) - static_cast<Unsigned>(v) : static_cast<Unsigned>(v);
    const auto low = static_cast<std::uint64_t>(u);
    const auto high = static_cast<std::uint64_t>(u >> 64);
    const mp_size_t size = high != 0 ? 2 : (low != 0 ? 1 : 0);
    if (size == 0) {
        mpz_set_ui(z, 0);
        return;
    }
    mp_limb_t* limbs = mpz_limbs_write(z, size);
    limbs[0] = low;
    if (size == 2)
        limbs[1] = high;
    mpz_limbs_finish(z, v < 0 ? -size : size);
}

namespace {

// h = f*g in 128-bit sums when the coefficients are words whose products, summed, stay below
// 2^126 in magnitude; false (h unchanged) otherwise.  Precondition: h is neither f nor g, and
// holds deg f + deg g.
bool MulByWords(DUPZ* h, const DUPZ* f, const DUPZ* g)
{
    if (!DUPZwordPathsAllowed)
        return false;
    DUPZwords fw, gw;
    std::int64_t* a = fw.myResize(static_cast<std::size_t>(f->myDeg) + 1);
    std::int64_t* b = gw.myResize(static_cast<std::size_t>(g->myDeg) + 1);
    int fbits = 0, gbits = 0;
    if (!DUPZtoWords(f, a, &fbits) || !DUPZtoWords(g, b, &gbits))
        return false;
    // NB: each coefficient sums at most min(deg f, deg g) + 1 products.
    const auto terms = static_cast<std::uint64_t>(std::min(f->myDeg, g->myDeg)) + 1;
    if (fbits + gbits + DUPZbits(terms) > 126)
        return false;
    const std::int32_t e = f->myDeg + g->myDeg;
    std::vector<DUPZwide> sums(static_cast<std::size_t>(e) + 1, 0);
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        for (std::int32_t j = 0; j <= g->myDeg; ++j)
            sums[static_cast<std::size_t>(i + j)] += DUPZwide{a[i]} * b[j];
    for (std::int32_t i = 0; i <= e; ++i)
        DUPZsetWide(h->myCoeffs[i], sums[static_cast<std::size_t>(i)]);
    h->myDeg = e;
    return true;
}

} // namespace

void DUPZmul3(DUPZ* h, const DUPZ* f, const DUPZ* g)
{
    if (f->myDeg < 0 || g->myDeg < 0) {
        h->myDeg = -1;
        return;
    }
    const std::int64_t e = std::int64_t{f->myDeg} + g->myDeg;
    CheckFits(h, e, "DUPZmul3");
    // The product is taken of copies when h is a factor; one copy serves for a square.
    DUPZHolder fCopy, gCopy;
    if (h == f || h == g) {
        if (f == g) {
            fCopy.reset(DUPZcopy(f));
            f = g = fCopy.get();
        } else if (h == f) {
            fCopy.reset(DUPZcopy(f));
            f = fCopy.get();
        } else {
            gCopy.reset(DUPZcopy(g));
            g = gCopy.get();
        }
    }
    if (std::min(f->myDeg, g->myDeg) >= KroneckerMinDeg &&
        (std::int64_t{f->myDeg} + 1) * (std::int64_t{g->myDeg} + 1) >= KroneckerPairs) {
        KroneckerMul(h, f, g);
        return;
    }
    if (MulByWords(h, f, g))
        return;
    for (std::int32_t i = 0; i <= e; ++i)
        mpz_set_ui(h->myCoeffs[i], 0);
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        for (std::int32_t j = 0; j <= g->myDeg; ++j)
            mpz_addmul(h->myCoeffs[i + j], Coeff(f, i), Coeff(g, j));
    h->myDeg = static_cast<std::int32_t>(e);
}

void DUPZsquare(DUPZ* f)
{
    DUPZmul3(f, f, f);
}

void DUPZmul_scalar(DUPZ* f, mpz_srcptr c)
{
    if (mpz_cmp_ui(c, 1) == 0)
        return;
    if (mpz_sgn(c) == 0) {
        f->myDeg = -1;
        return;
    }
    TmpInt factor(c); // NB c may be a coefficient of f
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        mpz_mul(f->myCoeffs[i], f->myCoeffs[i], factor.get());
}

void DUPZdiv_scalar(DUPZ* f, mpz_srcptr c)
{
    if (mpz_sgn(c) == 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPZdiv_scalar");
    if (mpz_cmp_ui(c, 1) == 0)
        return;
    TmpInt divisor(c); // NB c may be a coefficient of f
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        mpz_fdiv_q(f->myCoeffs[i], f->myCoeffs[i], divisor.get());
    LowerDegree(f);
}

void DUPZmul_scalar_mod(DUPZ* h, const DUPZ* f, mpz_srcptr c, mpz_srcptr m)
{
    CheckModulus(m, "DUPZmul_scalar_mod");
    CheckFits(h, f->myDeg, "DUPZmul_scalar_mod");
    TmpInt factor(c), modulus(m);
    for (std::int32_t i = 0; i <= f->myDeg; ++i) {
        mpz_fdiv_r(h->myCoeffs[i], Coeff(f, i), modulus.get());
        mpz_mul(h->myCoeffs[i], h->myCoeffs[i], factor.get());
        mpz_fdiv_r(h->myCoeffs[i], h->myCoeffs[i], modulus.get());
    }
    h->myDeg = f->myDeg;
    LowerDegree(h);
}

void DUPZreduce_mod(DUPZ* f, mpz_srcptr m)
{
    CheckModulus(m, "DUPZreduce_mod");
    TmpInt modulus(m);
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        mpz_fdiv_r(f->myCoeffs[i], f->myCoeffs[i], modulus.get());
    LowerDegree(f);
}

void DUPZshift(DUPZ* f, std::int32_t n)
{
    if (f->myDeg < 0 || n == 0)
        return;
    const std::int64_t top = std::int64_t{f->myDeg} + n;
    if (top < 0) {
        f->myDeg = -1;
        return;
    }
    CheckFits(f, top, "DUPZshift");
    if (n > 0) {
        for (std::int32_t i = f->myDeg; i >= 0; --i)
            mpz_swap(f->myCoeffs[i + n], f->myCoeffs[i]);
        for (std::int32_t i = 0; i < n; ++i)
            mpz_set_ui(f->myCoeffs[i], 0);
    } else {
        for (std::int32_t i = 0; i <= top; ++i)
            mpz_swap(f->myCoeffs[i], f->myCoeffs[i - n]);
    }
    f->myDeg = static_cast<std::int32_t>(top);
    LowerDegree(f);
}

void DUPZshift_add(DUPZ* f, const DUPZ* g, std::int32_t k, mpz_srcptr c)
{
    ShiftAddSigned(f, g, k, c, 1, "DUPZshift_add");
}

void DUPZshift_sub(DUPZ* f, const DUPZ* g, std::int32_t k, mpz_srcptr c)
{
    ShiftAddSigned(f, g, k, c, -1, "DUPZshift_sub");
}

DUPZ* DUPZderiv(const DUPZ* f)
{
    DUPZHolder h(DUPZnew(std::max(-1, f->myDeg - 1)));
    DUPZderiv2(h.get(), f);
    return h.release();
}

void DUPZderiv2(DUPZ* h, const DUPZ* f)
{
    if (f->myDeg < 1) {
        h->myDeg = -1;
        return;
    }
    CheckFits(h, f->myDeg - 1, "DUPZderiv2");
    // Upwards, so that h may be f: coefficient i-1 is written after it was read.
    for (std::int32_t i = 1; i <= f->myDeg; ++i)
        mpz_mul_si(h->myCoeffs[i - 1], Coeff(f, i), i);
    h->myDeg = f->myDeg - 1;
    LowerDegree(h);
}

void DUPZtranslate(DUPZ* f, mpz_srcptr a)
{
    if (mpz_sgn(a) == 0 || f->myDeg < 1)
        return;
    // The coefficients of f(x + a) have at most maxBits + deg*(bits(a) + 2) bits; refuse results
    // beyond 2^32 bits (the library's bound for big-integer results) before GMP would abort.
    std::uint64_t maxBits = 0;
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        maxBits = std::max<std::uint64_t>(maxBits, mpz_sizeinbase(Coeff(f, i), 2));
    const std::uint64_t bound =
        maxBits + std::uint64_t(f->myDeg) * (std::uint64_t{mpz_sizeinbase(a, 2)} + 2);
    if (bound > (std::uint64_t{1} << 32))
        ZARTA_THROW(ERR::ArgTooBig, "DUPZtranslate");
    TmpInt shift(a); // NB a may be a coefficient of f
    for (std::int32_t k = f->myDeg - 1; k >= 0; --k)
        for (std::int32_t i = k; i < f->myDeg; ++i)
            mpz_addmul(f->myCoeffs[i], f->myCoeffs[i + 1], shift.get());
}

void DUPZreverse(DUPZ* f)
{
    if (f->myDeg < 0)
        return;
    if (mpz_sgn(Coeff(f, 0)) == 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::ReverseZeroConstant, ERR::BadArg, "DUPZreverse");
    for (std::int32_t i = 0, j = f->myDeg; i < j; ++i, --j)
        mpz_swap(f->myCoeffs[i], f->myCoeffs[j]);
}

void DUPZdiv4(DUPZ* q, DUPZ* r, const DUPZ* f, const DUPZ* g)
{
    if (q == r || q == g || r == g)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::Div4Sharing, ERR::BadArg, "DUPZdiv4");
    if (g->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPZdiv4");
    if (f->myDeg < 0) {
        q->myDeg = -1;
        r->myDeg = -1;
        return;
    }
    if (f->myDeg < g->myDeg) {
        DUPZcopy2(r, f);
        q->myDeg = -1;
        return;
    }
    const std::int32_t k = f->myDeg - g->myDeg;
    CheckFits(q, k, "DUPZdiv4");
    // Quotient and remainder are built in temporaries, so that f may be q or r and an error
    // leaves both destinations unchanged.
    DUPZHolder R(DUPZcopy(f));
    DUPZHolder Q(DUPZnew(k));
    TmpInt rest;
    for (std::int32_t c = R->myDeg - g->myDeg; c >= 0; c = R->myDeg - g->myDeg) {
        mpz_fdiv_qr(Q->myCoeffs[c], rest.get(), LeadingCoeff(R.get()), LeadingCoeff(g));
        if (mpz_sgn(Q->myCoeffs[c]) != 0) {
            // NB the quotient coefficient lies in Q, not in R, so R can be updated freely.
            ShiftAddSigned(R.get(), g, c, Q->myCoeffs[c], -1, "DUPZdiv4");
        }
        if (mpz_sgn(rest.get()) != 0)
            break;
    }
    Q->myDeg = k;
    LowerDegree(Q.get());
    CheckFits(r, R->myDeg, "DUPZdiv4");
    DUPZcopy2(q, Q.get());
    DUPZcopy2(r, R.get());
}

DUPZ* DUPZdiv(const DUPZ* f, const DUPZ* g)
{
    if (g->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPZdiv");
    DUPZHolder q(DUPZnew(std::max(-1, f->myDeg - g->myDeg)));
    DUPZHolder r(DUPZnew(f->myDeg));
    DUPZdiv4(q.get(), r.get(), f, g);
    return q.release();
}

DUPZ* DUPZrem(const DUPZ* f, const DUPZ* g)
{
    if (g->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPZrem");
    DUPZHolder q(DUPZnew(std::max(-1, f->myDeg - g->myDeg)));
    DUPZHolder r(DUPZnew(f->myDeg));
    DUPZdiv4(q.get(), r.get(), f, g);
    // Capacity deg g - 1, or the remainder's own degree when an inexact step ended the division
    // early.
    DUPZHolder result(DUPZnew(std::max(g->myDeg - 1, r->myDeg)));
    DUPZcopy2(result.get(), r.get());
    return result.release();
}

void DUPZexact_rem(DUPZ* f, const DUPZ* g)
{
    if (g->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPZexact_rem");
    if (f == g) {
        f->myDeg = -1;
        return;
    }
    TmpInt quot, rest;
    while (f->myDeg >= g->myDeg) {
        mpz_tdiv_qr(quot.get(), rest.get(), LeadingCoeff(f), LeadingCoeff(g));
        if (mpz_sgn(quot.get()) != 0)
            ShiftAddSigned(f, g, f->myDeg - g->myDeg, quot.get(), -1, "DUPZexact_rem");
        if (mpz_sgn(rest.get()) != 0)
            break;
    }
}

namespace {

// Divisions by a monic polynomial of at least this degree, with a quotient of at least this
// degree, go through FLINT's divide-and-conquer division, whose block products are fast
// products of large polynomials; below, they are too small to gain over the synthetic division.
constexpr std::int32_t FlintDivisionMinDeg = 64;

// A vector of FLINT integers, cleared on scope exit.
class FmpzVec
{
public:
    explicit FmpzVec(slong length) : myLength(length), myCoeffs(_fmpz_vec_init(length)) {}
    FmpzVec(const FmpzVec&) = delete;
    FmpzVec& operator=(const FmpzVec&) = delete;
    ~FmpzVec() { _fmpz_vec_clear(myCoeffs, myLength); }
    fmpz* get() noexcept { return myCoeffs; }
    fmpz* operator+(slong i) noexcept { return myCoeffs + i; }

private:
    slong myLength;
    fmpz* myCoeffs;
};

// MonicDivideMod by FLINT, for deg f >= deg g >= 1 and m > 1: the same quotient and remainder,
// which are unique modulo m for a monic divisor.
void FlintMonicDivideMod(DUPZ* f, const DUPZ* g, mpz_srcptr m, const char* where)
{
    InstallFlintAbortHandler();
    try {
        const slong lenA = f->myDeg + 1;
        const slong lenB = g->myDeg + 1;
        const slong lenQ = lenA - lenB + 1;
        FmpzVec modulus(1), one(1), A(lenA), B(lenB), Q(lenQ), R(lenB - 1);
        fmpz_set_mpz(modulus.get(), m);
        fmpz_one(one.get());
        for (slong i = 0; i < lenA; ++i) {
            fmpz_set_mpz(A + i, f->myCoeffs[i]);
            fmpz_mod(A + i, A + i, modulus.get());
        }
        for (slong i = 0; i < lenB; ++i) {
            fmpz_set_mpz(B + i, g->myCoeffs[i]);
            fmpz_mod(B + i, B + i, modulus.get());
        }
        _fmpz_mod_poly_divrem_divconquer(Q.get(), R.get(), A.get(), lenA, B.get(), lenB, one.get(),
                                         modulus.get());
        for (slong i = 0; i < lenQ; ++i)
            fmpz_get_mpz(f->myCoeffs[lenB - 1 + i], Q + i);
        for (slong i = 0; i + 1 < lenB; ++i)
            fmpz_get_mpz(f->myCoeffs[i], R + i);
    } catch (const FlintFailure&) {
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
    }
}

// Synthetic division of f by the monic g modulo m: afterwards the coefficients of f from deg g
// up hold the quotient and those below the remainder, all in 0..m-1.
void MonicDivideMod(DUPZ* f, const DUPZ* g, mpz_srcptr m, const char* where)
{
    CheckModulus(m, where);
    if (g->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, where);
    if (mpz_cmp_ui(LeadingCoeff(g), 1) != 0)
        ZARTA_THROW(ERR::BadArg, where);
    const std::int32_t dg = g->myDeg;
    if (dg >= FlintDivisionMinDeg && f->myDeg - dg >= FlintDivisionMinDeg && mpz_cmp_ui(m, 1) > 0) {
        FlintMonicDivideMod(f, g, m, where);
        return;
    }
    TmpInt modulus(m);
    for (std::int32_t i = f->myDeg; i >= 0; --i) {
        mpz_fdiv_r(f->myCoeffs[i], f->myCoeffs[i], modulus.get());
        if (i < dg || mpz_sgn(f->myCoeffs[i]) == 0)
            continue;
        for (std::int32_t j = 0; j < dg; ++j)
            mpz_submul(f->myCoeffs[i - dg + j], f->myCoeffs[i], Coeff(g, j));
    }
}

} // namespace

void DUPZdiv_monic_mod(DUPZ* f, const DUPZ* g, mpz_srcptr m)
{
    DUPZHolder gCopy;
    if (f == g) {
        gCopy.reset(DUPZcopy(g));
        g = gCopy.get();
    }
    MonicDivideMod(f, g, m, "DUPZdiv_monic_mod");
    if (f->myDeg < g->myDeg) {
        f->myDeg = -1;
        return;
    }
    const std::int32_t dg = g->myDeg;
    for (std::int32_t i = dg; i <= f->myDeg; ++i)
        mpz_swap(f->myCoeffs[i - dg], f->myCoeffs[i]);
    f->myDeg -= dg;
    LowerDegree(f);
}

void DUPZrem_monic_mod(DUPZ* f, const DUPZ* g, mpz_srcptr m)
{
    DUPZHolder gCopy;
    if (f == g) {
        gCopy.reset(DUPZcopy(g));
        g = gCopy.get();
    }
    MonicDivideMod(f, g, m, "DUPZrem_monic_mod");
    f->myDeg = std::min(f->myDeg, g->myDeg - 1);
    LowerDegree(f);
}

// The divisor and the inverse of its reversal modulo x^(deg g + 1) and m, as FLINT's vectors.
struct MonicRemainder::Inverse
{
    explicit Inverse(slong length)
        : myLength(length), myModulus(_fmpz_vec_init(1)), myB(_fmpz_vec_init(length)),
          myInverse(_fmpz_vec_init(length))
    {}
    Inverse(const Inverse&) = delete;
    Inverse& operator=(const Inverse&) = delete;
    ~Inverse()
    {
        _fmpz_vec_clear(myInverse, myLength);
        _fmpz_vec_clear(myB, myLength);
        _fmpz_vec_clear(myModulus, 1);
    }
    slong myLength;
    fmpz* myModulus;
    fmpz* myB;
    fmpz* myInverse;
};

MonicRemainder::MonicRemainder(const DUPZ* g, mpz_srcptr m) : myG(g), myM(m), myInverse(nullptr)
{
    CheckModulus(m, "DUPZrem_monic_mod");
    if (g->myDeg < 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DUPZrem_monic_mod");
    if (mpz_cmp_ui(LeadingCoeff(g), 1) != 0)
        ZARTA_THROW(ERR::BadArg, "DUPZrem_monic_mod");
    if (g->myDeg < FlintDivisionMinDeg || mpz_cmp_ui(m, 1) == 0)
        return;
    InstallFlintAbortHandler();
    try {
        const slong lenB = g->myDeg + 1;
        std::unique_ptr<Inverse> inverse(new Inverse(lenB));
        fmpz_set_mpz(inverse->myModulus, m);
        FmpzVec one(1), reversed(lenB);
        fmpz_one(one.get());
        for (slong i = 0; i < lenB; ++i) {
            fmpz_set_mpz(inverse->myB + i, g->myCoeffs[i]);
            fmpz_mod(inverse->myB + i, inverse->myB + i, inverse->myModulus);
        }
        for (slong i = 0; i < lenB; ++i)
            fmpz_set(reversed + i, inverse->myB + (lenB - 1 - i));
        _fmpz_mod_poly_inv_series_newton(inverse->myInverse, reversed.get(), lenB, one.get(),
                                         inverse->myModulus);
        myInverse = inverse.release();
    } catch (const FlintFailure&) {
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted",
                              "DUPZrem_monic_mod");
    }
}

MonicRemainder::~MonicRemainder()
{
    delete myInverse;
}

void MonicRemainder::myRem(DUPZ* f) const
{
    const slong lenA = f->myDeg + 1;
    const slong lenB = myG->myDeg + 1;
    // NB the Newton division takes dividends of fewer than 2 lenB - 1 terms only.
    if (myInverse == nullptr || lenA < lenB || lenA > 2 * lenB - 1 || f == myG) {
        DUPZrem_monic_mod(f, myG, myM);
        return;
    }
    InstallFlintAbortHandler();
    try {
        FmpzVec A(lenA), Q(lenA - lenB + 1), R(lenB - 1);
        for (slong i = 0; i < lenA; ++i) {
            fmpz_set_mpz(A + i, f->myCoeffs[i]);
            fmpz_mod(A + i, A + i, myInverse->myModulus);
        }
        _fmpz_mod_poly_divrem_newton_n_preinv(Q.get(), R.get(), A.get(), lenA, myInverse->myB, lenB,
                                              myInverse->myInverse, lenB, myInverse->myModulus);
        for (slong i = 0; i + 1 < lenB; ++i)
            fmpz_get_mpz(f->myCoeffs[i], R + i);
        f->myDeg = static_cast<std::int32_t>(lenB - 2);
        LowerDegree(f);
    } catch (const FlintFailure&) {
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted",
                              "DUPZrem_monic_mod");
    }
}

void DUPZcontent(mpz_ptr N, const DUPZ* f)
{
    if (f->myDeg < 0) {
        mpz_set_ui(N, 0);
        return;
    }
    // Start from a short coefficient: the gcd then shrinks quickly.
    std::int32_t start = 0;
    for (std::int32_t i = 1; i <= f->myDeg; ++i) {
        if (mpz_sgn(Coeff(f, i)) == 0)
            continue;
        if (mpz_sgn(Coeff(f, start)) == 0 ||
            mpz_sizeinbase(Coeff(f, i), 2) < mpz_sizeinbase(Coeff(f, start), 2)) {
            start = i;
            break;
        }
    }
    TmpInt result(Coeff(f, start));
    for (std::int32_t i = 0; i <= f->myDeg && mpz_cmp_ui(result.get(), 1) != 0; ++i) {
        if (i == start || mpz_sgn(Coeff(f, i)) == 0)
            continue;
        mpz_gcd(result.get(), result.get(), Coeff(f, i));
    }
    // NB when the start coefficient is the only non-zero one below the top, no gcd was taken.
    if (f->myDeg > 0)
        mpz_abs(result.get(), result.get());
    mpz_set(N, result.get());
}

DUPZ* DUPZgcd(const DUPZ* f, const DUPZ* g)
{
    if (f->myDeg < 0)
        return DUPZcopy(g);
    if (g->myDeg < 0)
        return DUPZcopy(f);
    DUPZHolder h(DUPZnew(std::min(f->myDeg, g->myDeg)));
    DUPZgcd2(h.get(), f, g);
    return h.release();
}

void DUPZgcd2(DUPZ* h, const DUPZ* f, const DUPZ* g)
{
    if (h->myMaxDeg < 0)
        DestTooSmall("DUPZgcd2");
    if (f->myDeg < 0) {
        DUPZcopy2(h, g);
        return;
    }
    if (g->myDeg < 0) {
        DUPZcopy2(h, f);
        return;
    }
    DUPZHolder p(DUPZcopy(f));
    DUPZHolder q(DUPZcopy(g));
    const std::int32_t xPower = std::min(RemoveXPower(p.get()), RemoveXPower(q.get()));
    TmpInt contentP, contentQ, cg;
    DUPZcontent(contentP.get(), p.get());
    DUPZcontent(contentQ.get(), q.get());
    DUPZdiv_scalar(p.get(), contentP.get());
    DUPZdiv_scalar(q.get(), contentQ.get());
    mpz_gcd(cg.get(), contentP.get(), contentQ.get());

    DUPZHolder result;
    bool reversed = false;
    if (p->myDeg == 0 || q->myDeg == 0) {
        result.reset(DUPZnew(0));
        mpz_set_ui(result->myCoeffs[0], 1);
        result->myDeg = 0;
    } else {
        result.reset(PrimitiveGcd(p.get(), q.get(), reversed));
    }
    if (reversed)
        DUPZreverse(result.get());
    if (mpz_sgn(LeadingCoeff(result.get())) < 0)
        mpz_neg(cg.get(), cg.get());
    DUPZmul_scalar(result.get(), cg.get());
    CheckFits(h, std::int64_t{result->myDeg} + xPower, "DUPZgcd2");
    DUPZcopy2(h, result.get());
    DUPZshift(h, xPower);
}

} // namespace FactorizerNS
} // namespace Zarta
