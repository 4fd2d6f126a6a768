// The gcd of two polynomials over the rationals in one indeterminate by FLINT's gcd, bounded by
// its estimated cost, or from images modulo primes with a proof by the size of the combined
// coefficients.
#include "groebner/UnivariateGcd.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/NumTheory.h"
#include "Zarta/QQ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "numbers/DetachedWork.h"
#include "numbers/FlintHolders.h"

#include <flint/nmod_poly.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Zarta {

namespace {

thread_local std::int32_t ourUnivariateGcdWay = 0;

// The first prime of the images is the one after this, above 2^62; the images are combined up
// to this many beyond the number that the bound on the gcd's coefficients asks for (primes
// that divide a leading coefficient, or unlucky ones, whose gcd has a larger degree).
constexpr ulong ourFirstPrime = (ulong{1} << 62) + 1;
constexpr std::int64_t ourSparePrimes = 64;

class FlintPoly
{
public:
    FlintPoly() { fmpz_poly_init(myPoly); }
    ~FlintPoly() { fmpz_poly_clear(myPoly); }
    FlintPoly(const FlintPoly&) = delete;
    FlintPoly& operator=(const FlintPoly&) = delete;
    fmpz_poly_struct* get() noexcept { return myPoly; }

private:
    fmpz_poly_t myPoly;
};

class ResiduePoly
{
public:
    explicit ResiduePoly(ulong p) { nmod_poly_init(myPoly, p); }
    ~ResiduePoly() { nmod_poly_clear(myPoly); }
    ResiduePoly(const ResiduePoly&) = delete;
    ResiduePoly& operator=(const ResiduePoly&) = delete;
    nmod_poly_struct* get() noexcept { return myPoly; }

private:
    nmod_poly_t myPoly;
};

// A := f cleared of denominators and made primitive, f a polynomial in one indeterminate over
// the rationals.
void ToFlint(FlintPoly& A, ConstRefRingElem f)
{
    ZZ d(1);
    QQ q;
    std::int64_t degree = 0;
    std::vector<std::int32_t> e;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        if (!IsRational(q, coeff(it)))
            ZARTA_THROW(ERR::SERIOUS, "RationalUnivariateGcd: coefficient not a rational");
        d = lcm(d, den(q));
        exponents(e, PP(it));
        degree = std::max<std::int64_t>(degree, e.front());
    }
    fmpz_poly_zero(A.get());
    fmpz_poly_fit_length(A.get(), degree + 1);
    FlintInteger c;
    ZZ N;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        IsRational(q, coeff(it));
        N = num(q) * (d / den(q));
        fmpz_set_mpz(c.get(), mpzref(N));
        exponents(e, PP(it));
        fmpz_poly_set_coeff_fmpz(A.get(), e.front(), c.get());
    }
    fmpz_poly_primitive_part(A.get(), A.get());
}

// G as a polynomial of P (one indeterminate, over the rationals).
RingElem FromFlint(FlintPoly& G, const SparsePolyRing& P)
{
    RingElem f(P);
    FlintInteger c;
    ZZ N;
    std::vector<std::int32_t> e(1);
    for (slong k = fmpz_poly_degree(G.get()); k >= 0; --k) {
        fmpz_poly_get_coeff_fmpz(c.get(), G.get(), k);
        if (fmpz_is_zero(c.get()))
            continue;
        fmpz_get_mpz(mpzref(N), c.get());
        e.front() = static_cast<std::int32_t>(k);
        const PPMonoidElem pp(PPM(P), e);
        P->myPushBack(raw(RefRingElem(f)), raw(RingElem(CoeffRing(P), N)), raw(pp));
    }
    return f;
}

// G made primitive with a positive leading coefficient, as the result.
RingElem Normalised(FlintPoly& G, const SparsePolyRing& P)
{
    fmpz_poly_primitive_part(G.get(), G.get());
    return FromFlint(G, P);
}

// The largest absolute value of the coefficients of A.
void MaxNorm(fmpz* out, const fmpz_poly_struct* A)
{
    fmpz_zero(out);
    for (slong k = 0; k < A->length; ++k)
        if (fmpz_cmpabs(A->coeffs + k, out) > 0)
            fmpz_abs(out, A->coeffs + k);
}

// G := the gcd of the primitive A and B from images modulo primes above 2^62: at each prime p
// that divides neither leading coefficient, FLINT's monic gcd g of the images and the
// cofactors A/g and B/g modulo p.  With c = gcd(lc(A), lc(B)), c*g is the image of the
// multiple H of the gcd G with leading coefficient c (integral: lc(G) divides c), and
// H * (c*A/H) = c*A, H * (c*B/H) = c*B with integral cofactors.  The images of least degree
// are combined (a gcd modulo p is a multiple of the image of G, of larger degree at the
// primes that divide a resultant of the cofactors); once the combined H, Qa, Qb satisfy
// IsProductBelowModulus for c*A and c*B, H*Qa = c*A and H*Qb = c*B over the integers, so H
// divides the gcd; its degree, that of the images, is at least the gcd's: H is the gcd.  An
// image of degree 0 proves A and B coprime at once.  false when the primes allowed run out.
bool ModularGcd(FlintPoly& G, FlintPoly& A, FlintPoly& B)
{
    FlintInteger c;
    fmpz_gcd(c.get(), fmpz_poly_lead(A.get()), fmpz_poly_lead(B.get()));
    FlintPoly cA;
    FlintPoly cB;
    fmpz_poly_scalar_mul_fmpz(cA.get(), A.get(), c.get());
    fmpz_poly_scalar_mul_fmpz(cB.get(), B.get(), c.get());
    // NB: the combined values need at most the bits of the bound of IsProductBelowModulus for
    // the true gcd: by Mignotte's bound, a factor of c*A has coefficients below
    // |c| * 2^deg(A) * ||A||_2, and its 1-norm adds the bits of the degree once more.
    const slong n = std::max(fmpz_poly_degree(A.get()), fmpz_poly_degree(B.get()));
    const slong bits = std::max(fmpz_poly_max_bits(cA.get()), fmpz_poly_max_bits(cB.get()));
    const std::int64_t needed = (2 * (std::abs(bits) + n + 64) + 2) / 62 + 1;
    const std::int64_t allowed = needed + ourSparePrimes;
    FlintPoly H;
    FlintPoly Qa;
    FlintPoly Qb;
    FlintInteger M;
    slong degree = -1;
    ulong p = ourFirstPrime;
    for (std::int64_t used = 0; used < allowed; ++used) {
        CheckForInterrupt("gcd");
        p = n_nextprime(p, 1);
        if (fmpz_fdiv_ui(fmpz_poly_lead(A.get()), p) == 0 ||
            fmpz_fdiv_ui(fmpz_poly_lead(B.get()), p) == 0)
            continue;
        ResiduePoly Ap(p);
        ResiduePoly Bp(p);
        fmpz_poly_get_nmod_poly(Ap.get(), A.get());
        fmpz_poly_get_nmod_poly(Bp.get(), B.get());
        ResiduePoly g(p);
        nmod_poly_gcd(g.get(), Ap.get(), Bp.get());
        const slong d = nmod_poly_degree(g.get());
        if (d == 0) {
            fmpz_poly_one(G.get());
            return true;
        }
        if (degree >= 0 && d > degree)
            continue;
        if (degree < 0 || d < degree) {
            // NB: a gcd of smaller degree shows the earlier images unlucky.
            degree = d;
            fmpz_one(M.get());
        }
        ResiduePoly qa(p);
        ResiduePoly qb(p);
        nmod_poly_div(qa.get(), Ap.get(), g.get());
        nmod_poly_div(qb.get(), Bp.get(), g.get());
        nmod_poly_scalar_mul_nmod(g.get(), g.get(), fmpz_fdiv_ui(c.get(), p));
        if (fmpz_is_one(M.get())) {
            fmpz_poly_set_nmod_poly(H.get(), g.get());
            fmpz_poly_set_nmod_poly(Qa.get(), qa.get());
            fmpz_poly_set_nmod_poly(Qb.get(), qb.get());
        } else {
            fmpz_poly_CRT_ui(H.get(), H.get(), M.get(), g.get(), 1);
            fmpz_poly_CRT_ui(Qa.get(), Qa.get(), M.get(), qa.get(), 1);
            fmpz_poly_CRT_ui(Qb.get(), Qb.get(), M.get(), qb.get(), 1);
        }
        fmpz_mul_ui(M.get(), M.get(), p);
        if (IsProductBelowModulus(H.get(), Qa.get(), cA.get(), M.get()) &&
            IsProductBelowModulus(H.get(), Qb.get(), cB.get(), M.get())) {
            fmpz_poly_swap(G.get(), H.get());
            return true;
        }
    }
    return false;
}

// FLINT's gcd of A and B over the integers, checked to divide both; the operands and the result
// belong to the work, so that a thread abandoned at an interrupt reads nothing of its caller's.
class RationalGcdWork final : public DetachedWork::Work
{
public:
    FlintPoly myA;
    FlintPoly myB;
    FlintPoly myG;
    bool myIsFound = false;

private:
    void myCompute() override
    {
        fmpz_poly_gcd(myG.get(), myA.get(), myB.get());
        myIsFound = !fmpz_poly_is_zero(myG.get()) && DividesBoth(myG.get(), myA.get(), myB.get());
    }
};

// FLINT's monic gcd of A and B modulo a prime; the operands and the result belong to the
// work, so that a thread abandoned at an interrupt reads nothing of its caller's.
class ResidueGcdWork final : public DetachedWork::Work
{
public:
    explicit ResidueGcdWork(ulong p) : myA(p), myB(p), myG(p) {}
    ResiduePoly myA;
    ResiduePoly myB;
    ResiduePoly myG;

private:
    void myCompute() override { nmod_poly_gcd(myG.get(), myA.get(), myB.get()); }
};

// The largest exponent of f, a polynomial in one indeterminate.
std::int64_t MaxExponent(ConstRefRingElem f)
{
    std::int64_t degree = 0;
    std::vector<std::int32_t> e;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        exponents(e, PP(it));
        degree = std::max<std::int64_t>(degree, e.front());
    }
    return degree;
}

// A := f modulo p, f a polynomial in one indeterminate over a field of integers modulo p.
void ToFlint(ResiduePoly& A, ConstRefRingElem f, ulong p)
{
    ZZ N;
    std::vector<std::int32_t> e;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        if (!IsInteger(N, coeff(it)))
            ZARTA_THROW(ERR::SERIOUS, "ResidueUnivariateGcd: residue not an integer");
        exponents(e, PP(it));
        nmod_poly_set_coeff_ui(A.get(), e.front(), mpz_fdiv_ui(mpzref(N), p));
    }
}

// G as a polynomial of P (one indeterminate over the integers modulo p).
RingElem FromFlint(ResiduePoly& G, const SparsePolyRing& P)
{
    RingElem f(P);
    ZZ N;
    std::vector<std::int32_t> e(1);
    for (slong k = nmod_poly_degree(G.get()); k >= 0; --k) {
        const ulong c = nmod_poly_get_coeff_ui(G.get(), k);
        if (c == 0)
            continue;
        // NB: through GMP: a residue may exceed the range of the machine integers.
        mpz_set_ui(mpzref(N), c);
        e.front() = static_cast<std::int32_t>(k);
        const PPMonoidElem pp(PPM(P), e);
        P->myPushBack(raw(RefRingElem(f)), raw(RingElem(CoeffRing(P), N)), raw(pp));
    }
    return f;
}

} // namespace

double UnivariateGcdWork(const fmpz_poly_struct* A, const fmpz_poly_struct* B)
{
    const double n = static_cast<double>(std::max(fmpz_poly_degree(A), fmpz_poly_degree(B)));
    const double bits = static_cast<double>(
        std::max(std::abs(fmpz_poly_max_bits(A)), std::abs(fmpz_poly_max_bits(B))));
    return (n + 64) * (n + 64) * (bits + 64);
}

bool IsProductBelowModulus(const fmpz_poly_struct* H, const fmpz_poly_struct* Q,
                           const fmpz_poly_struct* C, const fmpz* M)
{
    // NB: |v| < M/2 as 2|v| < M, exact for an odd or even M.
    FlintInteger norm;
    MaxNorm(norm.get(), C);
    fmpz_mul_2exp(norm.get(), norm.get(), 1);
    if (fmpz_cmp(norm.get(), M) >= 0)
        return false;
    FlintInteger oneNorm;
    for (slong k = 0; k < H->length; ++k) {
        fmpz_abs(norm.get(), H->coeffs + k);
        fmpz_add(oneNorm.get(), oneNorm.get(), norm.get());
    }
    MaxNorm(norm.get(), Q);
    fmpz_mul(norm.get(), norm.get(), oneNorm.get());
    fmpz_mul_2exp(norm.get(), norm.get(), 1);
    return fmpz_cmp(norm.get(), M) < 0;
}

bool DividesBoth(const fmpz_poly_struct* G, const fmpz_poly_struct* A, const fmpz_poly_struct* B)
{
    FlintPoly Q;
    return fmpz_poly_divides(Q.get(), A, G) != 0 && fmpz_poly_divides(Q.get(), B, G) != 0;
}

void SetUnivariateGcdWay(std::int32_t way) noexcept
{
    ourUnivariateGcdWay = way;
}

bool RationalUnivariateGcd(RingElem& g, ConstRefRingElem a, ConstRefRingElem b)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(a));
    const auto work = std::make_shared<RationalGcdWork>();
    FlintPoly& A = work->myA;
    FlintPoly& B = work->myB;
    ToFlint(A, a);
    ToFlint(B, b);
    const std::int32_t way = ourUnivariateGcdWay;
    const double cost = UnivariateGcdWork(A.get(), B.get());
    if (way == 1 || (way == 0 && cost <= MaxDetachedUnivariateGcdWork)) {
        DetachedWork::Run(work, "gcd", cost > MaxUnivariateGcdWork);
        if (work->myIsFound) {
            g = Normalised(work->myG, P);
            return true;
        }
        if (way == 1)
            return false;
    }
    FlintPoly G;
    if (!ModularGcd(G, A, B))
        return false;
    g = Normalised(G, P);
    return true;
}

void ResidueUnivariateGcd(RingElem& g, ConstRefRingElem a, ConstRefRingElem b, ulong p)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(a));
    const std::int64_t degree = std::max(MaxExponent(a), MaxExponent(b));
    const auto work = std::make_shared<ResidueGcdWork>(p);
    ToFlint(work->myA, a, p);
    ToFlint(work->myB, b, p);
    DetachedWork::Run(work, "gcd", degree > MaxResidueGcdDegreeInPlace);
    g = FromFlint(work->myG, P);
}

} // namespace Zarta
