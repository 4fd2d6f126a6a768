// The generic part of every sparse polynomial ring: handles and term iterators, the name check
// of the constructors, multiplication, exact division, powers, recognition, symbols, printing,
// contents, denominators, derivatives, degrees and homogenization, all written once over the
// primitives of the concrete representations.
#include "Zarta/SparsePolyRing.h"

#include "Zarta/FractionField.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/NumTheory.h"
#include "Zarta/QQ.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/geobucket.h"
#include "Zarta/ideal.h"

#include "numbers/SortByRuns.h"
#include "polynomials/CachedCast.h"
#include "polynomials/SparsePolyHom.h"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

const SparsePolyRingBase* AsSparsePtr(const ring& R) noexcept
{
    return CachedDownCast<SparsePolyRingBase>(R);
}

// The sparse ring of f.  ERR::NotElemSparsePolyRing with where unless f lies in one.
const SparsePolyRingBase& SparseRingOfElem(ConstRefRingElem f, const char* where)
{
    const SparsePolyRingBase* P = AsSparsePtr(owner(f));
    if (P == nullptr)
        ZARTA_THROW(ERR::NotElemSparsePolyRing, where);
    return *P;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Handles and iterators

SparsePolyRing::SparsePolyRing(const SparsePolyRingBase* P) noexcept : PolyRing(P) {}

SparsePolyRing::SparsePolyRing(const ring& R) : PolyRing(R)
{
    if (AsSparsePtr(R) == nullptr)
        ZARTA_THROW(ERR::NotSparsePolyRing, "AsSparsePolyRing(ring)");
}

bool IsSparsePolyRing(const ring& R)
{
    return AsSparsePtr(R) != nullptr;
}

SparsePolyRing AsSparsePolyRing(const ring& R)
{
    if (AsSparsePtr(R) == nullptr)
        ZARTA_THROW(ERR::NotSparsePolyRing, "AsSparsePolyRing(ring)");
    return SparsePolyRing(R);
}

const PPMonoid& PPM(const SparsePolyRing& P)
{
    return P->myPPM();
}

std::int32_t GradingDim(const SparsePolyRing& P)
{
    return P->myGradingDim();
}

PolyIter& PolyIter::operator=(const PolyIter& other)
{
    if (this != &other)
        myIter.reset(other.myIter->myClone());
    return *this;
}

PolyIter& PolyIter::operator++()
{
    if (myIter->IamEnded())
        ZARTA_THROW(ERR::PolyIterEnded, "++PolyIter");
    myIter->myForward();
    return *this;
}

bool IsEnded(const PolyIter& it)
{
    return it->IamEnded();
}

ConstRefRingElem coeff(const PolyIter& it)
{
    if (it->IamEnded())
        ZARTA_THROW(ERR::PolyIterEnded, "coeff(PolyIter)");
    return it->myCoeff();
}

ConstRefPPMonoidElem PP(const PolyIter& it)
{
    if (it->IamEnded())
        ZARTA_THROW(ERR::PolyIterEnded, "PP(PolyIter)");
    return it->myPP();
}

bool AreGoodIndetNames(const ring& K, const std::vector<symbol>& IndetNames)
{
    // NB: pointers, sorted by runs: a ring may have a million names, which ranges give in
    // order.
    const std::vector<symbol> coeffNames = symbols(K);
    std::vector<const symbol*> all;
    all.reserve(coeffNames.size() + IndetNames.size());
    for (const symbol& s : coeffNames)
        all.push_back(&s);
    for (const symbol& s : IndetNames)
        all.push_back(&s);
    (void)NumericCast<std::int32_t>(all.size());
    const auto less = [](const symbol* a, const symbol* b) { return cmp(*a, *b) < 0; };
    SortByRuns(all.begin(), all.end(), less);
    for (std::size_t i = 1; i < all.size(); ++i) {
        const symbol& a = *all[i - 1];
        const symbol& b = *all[i];
        if (cmp(a, b) == 0)
            return false;
        if (head(a) == head(b) && NumIndices(a) != NumIndices(b))
            return false;
    }
    return true;
}

ConstRefPPMonoidElem LPP(ConstRefRingElem f)
{
    const SparsePolyRingBase& P = SparseRingOfElem(f, "LPP(f)");
    if (P.myIsZero(raw(f)))
        ZARTA_THROW(ERR::ZeroRingElem, "LPP(f)");
    return P.myLPP(raw(f));
}

PolyIter BeginIter(ConstRefRingElem f)
{
    return SparseRingOfElem(f, "BeginIter(f)").myBeginIter(raw(f));
}

PolyIter EndIter(ConstRefRingElem f)
{
    return SparseRingOfElem(f, "EndIter(f)").myEndIter(raw(f));
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

void SparsePolyRingBase::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(x) || myIsZero(y)) {
        myAssignZero(lhs);
        return;
    }
    const SparsePolyRing P(this);
    if (myIsConstant(x)) {
        RingElem ans(P);
        myAssign(raw(ans), y);
        const RingElem c(myLC(x));
        myMulByCoeff(raw(ans), raw(c));
        mySwap(lhs, raw(ans));
        return;
    }
    if (myIsConstant(y) && myCoeffRing()->myIsCommutative()) {
        myMul(lhs, y, x);
        return;
    }
    const std::int32_t ylen = myNumTerms(y);
    if (myIsCommutative() && ylen < myNumTerms(x)) {
        myMul(lhs, y, x);
        return;
    }
    RingElem ans(P);
    if (myIsMonomial(x)) {
        myAddMul(raw(ans), x, y);
        mySwap(lhs, raw(ans));
        return;
    }
    geobucket G(P);
    RingElem m(P);
    std::uint64_t pairs = 0;
    for (PolyIter it = myBeginIter(x); !IsEnded(it); ++it) {
        // NB: a poll once every 2^16 term products or so, for a long product's interrupt.
        pairs += static_cast<std::uint64_t>(ylen);
        if (pairs >= (std::uint64_t{1} << 16)) {
            pairs = 0;
            CheckForInterrupt("polynomial product");
        }
        myAssignZero(raw(m));
        myPushFront(raw(m), raw(coeff(it)), raw(PP(it)));
        G.myAddMul(m, ConstRefRingElem(P, y), static_cast<std::uint32_t>(ylen));
    }
    AddClear(ans, G);
    mySwap(lhs, raw(ans));
}

bool SparsePolyRingBase::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(y))
        return false;
    if (myIsZero(x)) {
        myAssignZero(lhs);
        return true;
    }
    const SparsePolyRing P(this);
    if (myIsConstant(y)) {
        RingElem q(P);
        myAssign(raw(q), x);
        const RingElem c(myLC(y));
        if (!myDivByCoeff(raw(q), raw(c)))
            return false;
        mySwap(lhs, raw(q));
        return true;
    }
    if (!myIsCommutative())
        ZARTA_THROW(ERR::NYI, "SparsePolyRingBase::myDiv non commutative");
    const ring& K = myCoeffRing();
    geobucket G(P);
    {
        RingElem copy(P);
        myAssign(raw(copy), x);
        G.myAddClear(copy, static_cast<std::uint32_t>(myNumTerms(x)));
    }
    const std::uint32_t ylen = static_cast<std::uint32_t>(myNumTerms(y));
    const ConstRefRingElem Y(P, y);
    RingElem Q(P);
    RingElem c(K);
    RingElem t(P);
    // NB: the division of a long polynomial (the lcm's, say) runs for seconds: the interrupt
    // request is polled every few steps, each a product of y by one term.
    constexpr std::uint32_t pollEvery = 16;
    for (std::uint32_t step = 1;; ++step) {
        if (step % pollEvery == 0)
            CheckForInterrupt("polynomial division");
        if (IsZero(G)) {
            mySwap(lhs, raw(Q));
            return true;
        }
        if (!K->myIsDivisible(raw(c), raw(LC(G)), raw(myLC(y))))
            return false;
        const ConstRefPPMonoidElem lppG = LPP(G);
        const ConstRefPPMonoidElem lppY = myLPP(y);
        if (!IsDivisible(lppG, lppY))
            return false;
        const PPMonoidElem quot = lppG / lppY;
        myAssignZero(raw(t));
        myPushFront(raw(t), raw(c), raw(quot));
        RingElem minusT = -t;
        G.myAddMul(minusT, Y, ylen);
        myAppendClear(raw(Q), raw(t));
    }
}

bool SparsePolyRingBase::myIsInvertible(ConstRawPtr f) const
{
    if (myIsZero(f) || !myIsConstant(f))
        return false;
    return myCoeffRing()->myIsInvertible(raw(myLC(f)));
}

namespace {

// Polynomials of at most this many terms are raised to a power by expanding (LT + tail)^n: the
// powers of the tail come from products by a polynomial of few terms, and the whole costs about
// as many coefficient operations as the result has terms, where repeated squaring of a dense
// polynomial costs the square of half the result.
constexpr std::int32_t ourExpandedPowerMaxTerms = 8;

// The characteristic of K, 0 when K cannot tell it.
ZZ CharacteristicOrZero(const ring& K)
{
    try {
        return characteristic(K);
    } catch (const ErrorInfo& err) {
        if (err.myCode() != ERR::NYI)
            throw;
    }
    return ZZ(0);
}

// a = unit * part, where part is made of the primes of m and unit is prime to m: found by gcds,
// without factorizing m.  Precondition: a >= 1.
void SplitByModulus(const ZZ& m, std::uint32_t a, std::uint32_t& unit, std::uint32_t& part)
{
    part = 1;
    std::uint32_t g = static_cast<std::uint32_t>(mpz_gcd_ui(nullptr, mpzref(m), a));
    while (g > 1) {
        a /= g;
        part *= g;
        g = std::gcd(a, g);
    }
    unit = a;
}

// The binomial coefficients C(n, j), j = 0 .. last (last <= n), as values of K: computed in K when
// every integer from 1 to n is invertible there; in a characteristic m > 0 modulo m, where
// C(n, j) itself has up to n bits; otherwise as integers mapped into K.
std::vector<RingElem> BinomialCoeffs(const ring& K, std::int32_t n, std::int32_t last)
{
    ZARTA_ASSERT(0 <= last && last <= n);
    std::vector<RingElem> ans;
    ans.reserve(static_cast<std::size_t>(last) + 1);
    const ZZ m = CharacteristicOrZero(K);
    if (IsField(K) && !IsZero(m) && m > n) {
        RingElem c(K, 1);
        ans.push_back(c);
        for (std::int32_t k = 0; k < last; ++k) {
            c *= n - k;
            c /= RingElem(K, k + 1);
            ans.push_back(c);
        }
        return ans;
    }
    if (IsZero(m)) {
        ZZ c(1);
        ans.emplace_back(K, c);
        for (std::int32_t k = 0; k < last; ++k) {
            mpz_mul_ui(mpzref(c), mpzref(c), static_cast<unsigned long>(n - k));
            mpz_divexact_ui(mpzref(c), mpzref(c), static_cast<unsigned long>(k + 1));
            ans.emplace_back(K, c);
        }
        return ans;
    }
    // C(n, j) = unit * part: unit, prime to m, kept modulo m, and part, the exact product of the
    // factors made of the primes of m, small (each prime power in C(n, j) is at most n).
    ZZ unit(1);
    ZZ part(1);
    ZZ c;
    ans.emplace_back(K, 1);
    for (std::int32_t k = 0; k < last; ++k) {
        std::uint32_t numUnit = 0;
        std::uint32_t numPart = 0;
        std::uint32_t denUnit = 0;
        std::uint32_t denPart = 0;
        SplitByModulus(m, static_cast<std::uint32_t>(n - k), numUnit, numPart);
        SplitByModulus(m, static_cast<std::uint32_t>(k + 1), denUnit, denPart);
        mpz_mul_ui(mpzref(unit), mpzref(unit), numUnit);
        if (denUnit != 1) {
            mpz_set_ui(mpzref(c), denUnit);
            const int invertible = mpz_invert(mpzref(c), mpzref(c), mpzref(m));
            ZARTA_ASSERT(invertible != 0);
            mpz_mul(mpzref(unit), mpzref(unit), mpzref(c));
        }
        mpz_mod(mpzref(unit), mpzref(unit), mpzref(m));
        mpz_mul_ui(mpzref(part), mpzref(part), numPart);
        mpz_divexact_ui(mpzref(part), mpzref(part), denPart);
        mpz_mul(mpzref(c), mpzref(unit), mpzref(part));
        mpz_mod(mpzref(c), mpzref(c), mpzref(m));
        ans.emplace_back(K, c);
    }
    return ans;
}

// The coefficients C(n, k) for k in kmin .. kmax, from the shorter end of the row: C(n, k) =
// C(n, n - k).
class BinomialRange
{
public:
    BinomialRange(const ring& K, std::int32_t n, std::int32_t kmin, std::int32_t kmax)
        : myN(n), myMirrored(kmax > n - kmin),
          myValues(BinomialCoeffs(K, n, myMirrored ? n - kmin : kmax))
    {}

    const RingElem& operator[](std::int32_t k) const
    {
        return myValues[static_cast<std::size_t>(myMirrored ? myN - k : k)];
    }

private:
    std::int32_t myN;
    bool myMirrored;
    std::vector<RingElem> myValues;
};

// The powers x^from, x^(from + 1), ... up to x^to or to the first one that is zero (x a zero
// divisor), from repeated products; x^from by binary powering.  Precondition: 0 <= from <= to.
std::vector<RingElem> PowersUntilZero(ConstRefRingElem x, std::int32_t from, std::int32_t to)
{
    std::vector<RingElem> ans;
    ans.push_back(power(x, from));
    for (std::int32_t k = from; k < to && !IsZero(ans.back()); ++k)
        ans.push_back(IsOne(x) ? ans.back() : ans.back() * x);
    if (IsZero(ans.back()))
        ans.pop_back();
    return ans;
}

// An expansion of (A + B)^n keeps the powers of A and B up to A^n and B^n, and C(n, k), and
// costs about n coefficient operations however many of its terms vanish.  Where the
// coefficients have zero divisors or a characteristic other than 0, most of them may vanish and
// the power be far smaller than n terms: past this exponent, where those values would take
// hundreds of megabytes, the power is left to repeated squaring, whose memory is that of the
// results, unless a power of a coefficient A or B vanishes by then.  NB: below it, squaring a
// power with all of its n + 1 terms would cost about n^2 operations against n.
constexpr std::int32_t ourExpandedPowerMaxExponent = 1 << 20;

// Whether (A + B)^n is better expanded than squared, with A, and B when a coefficient, as in
// ourExpandedPowerMaxExponent.
bool WorthExpanding(const ring& K, std::int32_t n, ConstRefRingElem A, const RingElem* B)
{
    if (n <= ourExpandedPowerMaxExponent)
        return true;
    const bool mayShrink = !IsIntegralDomain(K) || !IsZero(CharacteristicOrZero(K));
    return !mayShrink || IsZero(power(A, ourExpandedPowerMaxExponent)) ||
           (B != nullptr && IsZero(power(*B, ourExpandedPowerMaxExponent)));
}

// The exponents k, myMin .. myMax, of the terms C(n, k) A^k B^(n-k) of (A + B)^n that may be
// nonzero, and the powers A^k and B^(n-k) they need: A^k vanishes from the first zero power of A
// on, B^(n-k) likewise, so over a ring with zero divisors only a few terms may remain.
struct PowerTerms
{
    std::int32_t myMin = 0;
    std::int32_t myMax = -1;   // below myMin: every term vanishes
    std::vector<RingElem> myA; // A^k at k - myMin
    std::vector<RingElem> myB; // B^j at j - (n - myMax)
};

// The powers of A and B grow side by side until one of them vanishes, and the other one's are
// then taken from the exponent where the terms may be nonzero.  Precondition: n >= 1.
PowerTerms FindPowerTerms(ConstRefRingElem A, ConstRefRingElem B, std::int32_t n)
{
    PowerTerms ans;
    std::vector<RingElem> a{power(A, 0)};
    std::vector<RingElem> b{power(B, 0)};
    if (IsZero(a.back()))
        return ans; // the zero ring
    for (std::int32_t k = 0; k < n && !IsZero(a.back()) && !IsZero(b.back()); ++k) {
        a.push_back(IsOne(A) ? a.back() : a.back() * A);
        b.push_back(IsOne(B) ? b.back() : b.back() * B);
    }
    if (IsZero(a.back())) {
        // A^k = 0 from k = a.size() - 1 on: B^j is needed from j = n - (a.size() - 2) only.
        a.pop_back();
        ans.myMax = static_cast<std::int32_t>(a.size()) - 1;
        ans.myB = PowersUntilZero(B, n - ans.myMax, n);
        if (ans.myB.empty()) {
            ans.myMax = -1;
            return ans;
        }
        ans.myMin = ans.myMax - static_cast<std::int32_t>(ans.myB.size()) + 1;
        a.erase(a.begin(), a.begin() + ans.myMin);
        ans.myA = std::move(a);
        return ans;
    }
    ans.myMax = n;
    if (IsZero(b.back())) {
        // B^j = 0 from j = b.size() - 1 on: A^k is needed from k = n - (b.size() - 2) only.
        b.pop_back();
        ans.myMin = n - (static_cast<std::int32_t>(b.size()) - 1);
        ans.myA = PowersUntilZero(A, ans.myMin, n);
        if (ans.myA.empty()) {
            ans.myMax = -1;
            return ans;
        }
        // NB: A^k may vanish before A^n; the terms from there on are dropped.
        ans.myMax = ans.myMin + static_cast<std::int32_t>(ans.myA.size()) - 1;
        b.erase(b.begin(), b.begin() + (n - ans.myMax));
        ans.myB = std::move(b);
        return ans;
    }
    ans.myMin = 0;
    ans.myA = std::move(a);
    ans.myB = std::move(b);
    return ans;
}

// (a*t + b*u)^n for t > u, n >= 1: the terms C(n, k) a^k b^(n-k) t^k u^(n-k), k = n .. 0, come in
// decreasing order; those whose coefficient vanishes (zero divisors) are left out.
RingElem BinomialPower(const SparsePolyRing& P, ConstRefRingElem f, std::int32_t n)
{
    PolyIter it = BeginIter(f);
    const RingElem a(coeff(it));
    const PPMonoidElem t(PP(it));
    ++it;
    const RingElem b(coeff(it));
    const PPMonoidElem u(PP(it));
    RingElem ans(P);
    if (!WorthExpanding(CoeffRing(P), n, a, &b)) {
        P->myBinaryPower(raw(ans), raw(f), n);
        return ans;
    }
    const PowerTerms terms = FindPowerTerms(a, b, n);
    if (terms.myMax < terms.myMin)
        return ans;
    const BinomialRange binom(CoeffRing(P), n, terms.myMin, terms.myMax);
    // NB: the power product of a term whose coefficient vanishes may lie beyond the exponent
    // range; it is made only for the terms kept, by a step from the last one when adjacent.
    PPMonoidElem pp(PPM(P));
    std::int32_t ppExponent = -1;
    RingElem c(CoeffRing(P));
    for (std::int32_t k = terms.myMax; k >= terms.myMin; --k) {
        c = binom[k] * terms.myA[static_cast<std::size_t>(k - terms.myMin)] *
            terms.myB[static_cast<std::size_t>(terms.myMax - k)];
        if (IsZero(c))
            continue;
        if (ppExponent == k + 1)
            pp = pp / t * u;
        else
            pp = power(t, k) * power(u, n - k);
        ppExponent = k;
        P->myPushBack(raw(ans), raw(c), raw(pp));
    }
    return ans;
}

// (LT + g)^n, n >= 1, as the sum of C(n, k) LT^k g^(n-k), with g^j from products by g.
RingElem ExpandedPower(const SparsePolyRing& P, ConstRefRingElem f, std::int32_t n)
{
    RingElem g(f);
    P->myDeleteLM(raw(g));
    RingElem ans(P);
    if (!WorthExpanding(CoeffRing(P), n, LC(f), nullptr)) {
        P->myBinaryPower(raw(ans), raw(f), n);
        return ans;
    }
    const PowerTerms terms = FindPowerTerms(LC(f), g, n);
    if (terms.myMax < terms.myMin)
        return ans;
    const BinomialRange binom(CoeffRing(P), n, terms.myMin, terms.myMax);
    const PPMonoidElem lpp(LPP(f));
    PPMonoidElem lpppow = power(lpp, terms.myMin);
    geobucket G(P);
    for (std::int32_t k = terms.myMin; k <= terms.myMax; ++k) {
        const RingElem c = binom[k] * terms.myA[static_cast<std::size_t>(k - terms.myMin)];
        if (!IsZero(c)) {
            const RingElem m = monomial(P, c, lpppow);
            const RingElem& h = terms.myB[static_cast<std::size_t>(terms.myMax - k)];
            G.myAddMul(m, h, static_cast<std::uint32_t>(NumTerms(h)));
        }
        if (k == terms.myMax)
            break;
        // NB: LPP^(n+1) may lie beyond the exponent range even where x^n does not.
        lpppow *= lpp;
    }
    AddClear(ans, G);
    return ans;
}

} // namespace

void SparsePolyRingBase::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    if (n == 0 || myIsZero(x)) {
        mySequentialPower(lhs, x, n);
        return;
    }
    if (myIsMonomial(x)) {
        if (!myIsCommutative()) {
            myBinaryPower(lhs, x, n);
            return;
        }
        // NB: a vanishing coefficient (a zero divisor) makes the power zero, even where the
        // power product would leave the exponent range.
        const RingElem c = power(myLC(x), n);
        if (IsZero(c)) {
            myAssignZero(lhs);
            return;
        }
        const PPMonoidElem t = power(myLPP(x), n);
        RingElem ans = myMonomial(raw(c), raw(t));
        mySwap(lhs, raw(ans));
        return;
    }
    // The coefficient of LPP(x)^n in x^n is LC(x)^n, as no other product of n terms gives it:
    // unless that vanishes (LC(x) a zero divisor), LPP(x)^n is the leading power product of x^n,
    // and when it leaves the range of the representation, fail at once instead of after the
    // products.
    if (myCoeffRing()->myIsIntegralDomain() || !IsZero(power(myLC(x), n)))
        (void)power(myLPP(x), n);
    // Over the rationals, (d*x)^n / d^n for the common denominator d of x: the powers of a
    // polynomial with integer coefficients take the integer products, and the quotients are
    // brought to lowest terms once, at the end.
    if (IsQQ(myCoeffRing()) && n > 1) {
        ZZ d(1);
        QQ q;
        for (PolyIter it = myBeginIter(x); !IsEnded(it); ++it)
            if (IsRational(q, coeff(it)) && !IsOne(den(q)))
                d = lcm(d, den(q));
        if (!IsOne(d)) {
            const SparsePolyRing P(this);
            RingElem scaled(P);
            myAssign(raw(scaled), x);
            const RingElem D(myCoeffRing(), d);
            myMulByCoeff(raw(scaled), raw(D));
            RingElem ans(P);
            myPowerSmallExp(raw(ans), raw(scaled), n);
            const RingElem Dn = power(D, n);
            (void)myDivByCoeff(raw(ans), raw(Dn));
            mySwap(lhs, raw(ans));
            return;
        }
    }
    // NB: twin-float coefficients round differently in another order of products; they keep
    // the successive products.
    if (!myIsCommutative() || IsRingTwinFloat(myCoeffRing())) {
        mySequentialPower(lhs, x, n);
        return;
    }
    const SparsePolyRing P(this);
    const ConstRefRingElem f(P, x);
    const std::int32_t terms = myNumTerms(x);
    if (terms == 2) {
        RingElem ans = BinomialPower(P, f, n);
        mySwap(lhs, raw(ans));
        return;
    }
    if (terms <= ourExpandedPowerMaxTerms) {
        RingElem ans = ExpandedPower(P, f, n);
        mySwap(lhs, raw(ans));
        return;
    }
    if (n == 2) {
        mySquare(lhs, x);
        return;
    }
    myBinaryPower(lhs, x, n);
}

void SparsePolyRingBase::mySquare(RawPtr lhs, ConstRawPtr f) const
{
    const std::int32_t n = myNumTerms(f);
    if (!myIsCommutative() || n <= 4) {
        mySequentialPower(lhs, f, 2);
        return;
    }
    const SparsePolyRing P(this);
    const std::int32_t h = n / 2;
    RingElem f1(P);
    RingElem f2(P);
    std::int32_t i = 0;
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it, ++i)
        myPushBack(i < h - 1 ? raw(f1) : raw(f2), raw(coeff(it)), raw(PP(it)));
    RingElem ans = (power(f1, 2) + power(f2, 2)) + (2 * f1) * f2;
    mySwap(lhs, raw(ans));
}

// ---------------------------------------------------------------------------------------------
// Recognition

bool SparsePolyRingBase::myIsConstant(ConstRawPtr f) const
{
    if (myIsZero(f))
        return true;
    return myIsMonomial(f) && IsOne(myLPP(f));
}

bool SparsePolyRingBase::myIsOne(ConstRawPtr f) const
{
    return myIsMonomial(f) && IsOne(myLPP(f)) && IsOne(myLC(f));
}

bool SparsePolyRingBase::myIsMinusOne(ConstRawPtr f) const
{
    return myIsMonomial(f) && IsOne(myLPP(f)) && IsMinusOne(myLC(f));
}

bool SparsePolyRingBase::myIsIndet(std::int32_t& index, ConstRawPtr f) const
{
    if (!myIsMonomial(f) || !IsOne(myLC(f)))
        return false;
    return IsIndet(index, myLPP(f));
}

bool SparsePolyRingBase::myIsIndetPosPower(ConstRawPtr f) const
{
    if (!myIsMonomial(f) || !IsOne(myLC(f)))
        return false;
    const ConstRefPPMonoidElem t = myLPP(f);
    return !IsOne(t) && IsIndetPosPower(t);
}

bool SparsePolyRingBase::myIsInteger(ZZ& N, ConstRawPtr f) const
{
    if (myIsZero(f)) {
        N = 0;
        return true;
    }
    if (!myIsMonomial(f) || !IsOne(myLPP(f)))
        return false;
    return IsInteger(N, myLC(f));
}

bool SparsePolyRingBase::myIsRational(QQ& q, ConstRawPtr f) const
{
    if (myIsZero(f)) {
        q = QQ(0);
        return true;
    }
    if (!myIsMonomial(f) || !IsOne(myLPP(f)))
        return false;
    return IsRational(q, myLC(f));
}

// ---------------------------------------------------------------------------------------------
// Symbols

const symbol& SparsePolyRingBase::myIndetSymbol(std::int32_t idx) const
{
    return myPPM()->myIndetSymbol(idx);
}

std::int32_t SparsePolyRingBase::myGradingDim() const
{
    return GradingDim(myPPM());
}

void SparsePolyRingBase::mySymbols(std::vector<symbol>& syms) const
{
    myCoeffRing()->mySymbols(syms);
    myPPM()->mySymbols(syms);
}

bool SparsePolyRingBase::myHasSymbol(const symbol& s) const
{
    return myPPM()->myIndetIndex(s) >= 0 || myCoeffRing()->myHasSymbol(s);
}

RingElem SparsePolyRingBase::mySymbolValue(const symbol& s) const
{
    const std::int32_t i = myPPM()->myIndetIndex(s);
    if (i >= 0) {
        // NB: made afresh rather than from the stored indeterminates, so that looking up many
        // names keeps nothing in the ring.
        RingElem x{SparsePolyRing(this)};
        myIndetPower(raw(x), i, 1);
        return x;
    }
    std::vector<symbol> names = symbols(myPPM());
    names.push_back(s);
    if (!AreArityConsistent(names))
        ZARTA_THROW(ERR::BadIndetNames, "SparsePolyRingBase::mySymbolValue");
    return myCoeffEmbeddingHom()(myCoeffRing()->mySymbolValue(s));
}

// ---------------------------------------------------------------------------------------------
// Printing

bool SparsePolyRingBase::myCoeffsPrintAsNumbers() const
{
    const ring& K = myCoeffRing();
    if (IsZZ(K) || IsRingTwinFloat(K))
        return true;
    return IsQuotientRing(K) && IsZZ(BaseRing(QuotientRing(K)));
}

void SparsePolyRingBase::myOutput(std::ostream& out, ConstRawPtr f) const
{
    if (myIsZero(f)) {
        out << "0";
        return;
    }
    const RingBase& K = *myCoeffRing().myRawPtr();
    const bool plain = myCoeffsPrintAsNumbers();
    bool first = true;
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
        const ConstRefRingElem c = coeff(it);
        const ConstRefPPMonoidElem t = PP(it);
        const bool neg = K.myIsOutputWithMinus(raw(c));
        if (!first) {
            out << " ";
            if (!neg)
                out << "+";
        }
        if (IsOne(t))
            out << c;
        else if (IsOne(c))
            out << t;
        else if (neg && IsMinusOne(c))
            out << "-" << t;
        else if (plain || K.myIsOutputAtom(raw(c)) || (neg && K.myIsOutputAtom(raw(-c))))
            out << c << "*" << t;
        else {
            if (!first && neg)
                out << "+";
            out << "(" << c << ")*" << t;
        }
        first = false;
    }
}

bool SparsePolyRingBase::myIsOutputAtom(ConstRawPtr f) const
{
    // The zero polynomial prints as the atom "0".
    if (myIsZero(f))
        return true;
    std::int32_t index;
    if (myIsIndet(index, f))
        return true;
    if (!myIsConstant(f))
        return false;
    return myCoeffRing()->myIsOutputAtom(raw(myLC(f)));
}

bool SparsePolyRingBase::myIsOutputWithMinus(ConstRawPtr f) const
{
    if (myIsZero(f))
        return false;
    return myCoeffRing()->myIsOutputWithMinus(raw(myLC(f)));
}

void SparsePolyRingBase::myOutput(OpenMathOutput& OMOut, ConstRawPtr f) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "DMPSummands");
    OMOut << MachineInteger(myNumTerms(f));
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
        OMOut << coeff(it);
        OMOut << PP(it);
    }
    OMOut->mySendApplyEnd();
}

// ---------------------------------------------------------------------------------------------
// Contents and denominators

void SparsePolyRingBase::myContent(RawPtr lhs, ConstRawPtr f) const
{
    const ring& K = myCoeffRing();
    RingElem g(K);
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
        K->myGcd(raw(g), raw(g), raw(coeff(it)));
        if (IsOne(g))
            break;
    }
    K->mySwap(lhs, raw(g));
}

void SparsePolyRingBase::myCommonDenom(RawPtr lhs, ConstRawPtr f) const
{
    const FractionField K(myCoeffRing());
    const ring& B = BaseRing(K);
    RingElem d(one(B));
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
        const RingElem e = den(coeff(it));
        d = d * (e / gcd(d, e));
    }
    B->mySwap(lhs, raw(d));
}

void SparsePolyRingBase::myClearDenom(RawPtr lhs, ConstRawPtr f) const
{
    const FractionField K(myCoeffRing());
    RingElem D(BaseRing(K));
    myCommonDenom(raw(D), f);
    const RingElem c = EmbeddingHom(K)(D);
    RingElem ans(SparsePolyRing(this));
    myAssign(raw(ans), f);
    myMulByCoeff(raw(ans), raw(c));
    mySwap(lhs, raw(ans));
}

void SparsePolyRingBase::myRemoveBigContent(RawPtr f) const
{
    if (myIsZero(f))
        return;
    RingElem c(myCoeffRing());
    myContent(raw(c), f);
    (void)myDivByCoeff(f, raw(c));
}

// ---------------------------------------------------------------------------------------------
// Derivatives, degrees and homogeneity

void SparsePolyRingBase::myDeriv(RawPtr lhs, ConstRawPtr f, ConstRawPtr x) const
{
    if (myIsOne(x)) {
        myAssign(lhs, f);
        return;
    }
    const SparsePolyRing P(this);
    const ring& K = myCoeffRing();
    const ConstRefPPMonoidElem s = myLPP(x);
    std::vector<std::int32_t> e;
    exponents(e, s);
    std::vector<std::int32_t> d;
    RingElem ans(P);
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
        exponents(d, PP(it));
        ZZ k(1);
        for (std::size_t i = 0; i < e.size(); ++i) {
            if (e[i] == 0)
                continue;
            if (d[i] < e[i]) {
                k = 0;
                break;
            }
            k *= RangeFactorial(d[i] - e[i] + 1, d[i]);
        }
        if (IsZero(k))
            continue;
        const RingElem c = RingElem(K, k) * coeff(it);
        if (IsZero(c))
            continue;
        const PPMonoidElem t = PP(it) / s;
        RingElem m = myMonomial(raw(c), raw(t));
        myAppendClear(raw(ans), raw(m));
    }
    mySwap(lhs, raw(ans));
}

std::int32_t SparsePolyRingBase::myStdDeg(ConstRawPtr f) const
{
    if (myIsZero(f))
        ZARTA_THROW(ERR::ZeroRingElem, "myStdDeg(rawf)");
    std::int32_t d = 0;
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it)
        d = std::max(d, StdDeg(PP(it)));
    return d;
}

std::int32_t SparsePolyRingBase::myMaxExponent(ConstRawPtr f, std::int32_t var) const
{
    if (myIsZero(f))
        ZARTA_THROW(ERR::ZeroRingElem, "myMaxExponent(rawf, index)");
    std::int32_t d = 0;
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it)
        d = std::max(d, exponent(PP(it), var));
    return d;
}

bool SparsePolyRingBase::myIsValid(ConstRawPtr f) const
{
    if (myIsZero(f))
        return true;
    PolyIter it = myBeginIter(f);
    if (IsZero(coeff(it)))
        return false;
    PPMonoidElem prev(PP(it));
    for (++it; !IsEnded(it); ++it) {
        if (IsZero(coeff(it)) || prev <= PP(it))
            return false;
        prev = PP(it);
    }
    return true;
}

bool SparsePolyRingBase::myIsHomog(ConstRawPtr f) const
{
    if (myIsZero(f))
        return true;
    const ConstRefPPMonoidElem first = myLPP(f);
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it)
        if (CmpWDeg(first, PP(it)) != 0)
            return false;
    return true;
}

bool SparsePolyRingBase::myIsHomogPartial(ConstRawPtr f, std::int32_t n) const
{
    if (myIsZero(f))
        return true;
    const ConstRefPPMonoidElem first = myLPP(f);
    PolyIter it = myBeginIter(f);
    for (++it; !IsEnded(it); ++it)
        if (CmpWDegPartial(first, PP(it), n) != 0)
            return false;
    return true;
}

void SparsePolyRingBase::myHomog(RawPtr lhs, ConstRawPtr f, ConstRawPtr h) const
{
    if (myIsZero(f)) {
        myAssignZero(lhs);
        return;
    }
    const SparsePolyRing P(this);
    const ZZ D = wdeg(myLPP(f))[0];
    const ConstRefPPMonoidElem hpp = myLPP(h);
    geobucket G(P);
    for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
        const ZZ d = wdeg(PP(it))[0];
        const PPMonoidElem t = PP(it) * power(hpp, D - d);
        RingElem m = myMonomial(raw(coeff(it)), raw(t));
        G.myAddClear(m, 1);
    }
    RingElem ans(P);
    AddClear(ans, G);
    mySwap(lhs, raw(ans));
}

// ---------------------------------------------------------------------------------------------
// Ideals and homomorphisms

RingHom SparsePolyRingBase::myHomCtor(const ring& codomain, const RingHom& CoeffHom,
                                      const std::vector<RingElem>& IndetImages) const
{
    return RingHom(new HomImpl(SparsePolyRing(this), codomain, CoeffHom, IndetImages));
}

RingHom SparsePolyRingBase::myCompose(const RingHom& phi, const RingHom& theta) const
{
    std::vector<RingElem> images;
    for (const RingElem& x : myIndets())
        images.push_back(phi(theta(x)));
    const RingHom coeffHom = phi(theta(myCoeffEmbeddingHom()));
    return myHomCtor(codomain(phi), coeffHom, images);
}

} // namespace Zarta
