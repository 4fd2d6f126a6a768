// The Hilbert numerators of monomial ideals and the proof from them that a colon leaves an
// ideal over the rationals unchanged.
#include "groebner/ColonCheck.h"

#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/symbol.h"
#include "groebner/ModularGBasis.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Zarta {

namespace {

using Exponents = std::vector<std::int32_t>;
// A polynomial in t by its coefficients, degree by degree.
using Series = std::vector<ZZ>;

// The images of the sums tried; a prime that divides the wrong coefficients only makes the
// series larger, so the next one is tried.
constexpr std::int32_t ourPrimesTried = 2;

void Trim(Series& s)
{
    while (!s.empty() && IsZero(s.back()))
        s.pop_back();
}

// out += sign * t^shift * s.
void AddShifted(Series& out, const Series& s, std::size_t shift, int sign)
{
    if (out.size() < s.size() + shift)
        out.resize(s.size() + shift);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (sign > 0)
            out[i + shift] += s[i];
        else
            out[i + shift] -= s[i];
    }
}

// s * (1 - t^d).
Series TimesOneMinus(const Series& s, std::size_t d)
{
    Series ans(s);
    AddShifted(ans, s, d, -1);
    Trim(ans);
    return ans;
}

std::size_t Degree(const Exponents& e)
{
    std::size_t d = 0;
    for (const std::int32_t k : e)
        d += static_cast<std::size_t>(k);
    return d;
}

bool Divides(const Exponents& a, const Exponents& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] > b[i])
            return false;
    return true;
}

// L := its minimal elements under divisibility, each once, by increasing degree.
void Minimalize(std::vector<Exponents>& L)
{
    std::stable_sort(L.begin(), L.end(),
                     [](const Exponents& a, const Exponents& b) { return Degree(a) < Degree(b); });
    std::vector<Exponents> kept;
    for (Exponents& e : L) {
        bool divisible = false;
        for (const Exponents& k : kept)
            if (Divides(k, e)) {
                divisible = true;
                break;
            }
        if (!divisible)
            kept.push_back(std::move(e));
    }
    L.swap(kept);
}

// The numerator of the monomial ideal of L, by the pivot rule N(I) = N(I + (p)) + t^deg(p)
// N(I : p) (from 0 -> R/(I:p)(-deg p) -> R/I -> R/(I+p) -> 0) on a pure power p of the
// indeterminate in most generators, of its least positive exponent among them: I + (p) then
// has that indeterminate in one generator only, and I : p lowers its exponents, so the two
// branches end.  Generators without common indeterminates give the product of the 1 - t^deg.
Series Numerator(std::vector<Exponents> L, std::size_t n)
{
    CheckForInterrupt("HilbertNumeratorOfLeads");
    Minimalize(L);
    if (L.empty())
        return Series{ZZ(1)};
    if (Degree(L.front()) == 0)
        return Series{};
    std::vector<std::size_t> count(n, 0);
    for (const Exponents& e : L)
        for (std::size_t i = 0; i < n; ++i)
            if (e[i] > 0)
                ++count[i];
    const std::size_t best =
        static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
    if (count[best] <= 1) {
        Series ans{ZZ(1)};
        for (const Exponents& e : L)
            ans = TimesOneMinus(ans, Degree(e));
        return ans;
    }
    std::int32_t a = 0;
    for (const Exponents& e : L)
        if (e[best] > 0 && (a == 0 || e[best] < a))
            a = e[best];
    std::vector<Exponents> quotient(L);
    for (Exponents& e : quotient)
        e[best] = std::max(e[best] - a, 0);
    Exponents pivot(n, 0);
    pivot[best] = a;
    L.push_back(pivot);
    Series ans = Numerator(std::move(L), n);
    AddShifted(ans, Numerator(std::move(quotient), n), static_cast<std::size_t>(a), 1);
    Trim(ans);
    return ans;
}

// The homogenizations of the polynomials of L (over a field, in n indeterminates) in H, whose
// last indeterminate is the homogenizing one.
PolyList Homogenized(const PolyList& L, const SparsePolyRing& H)
{
    PolyList ans;
    Exponents e;
    std::vector<std::pair<PPMonoidElem, RingElem>> terms;
    for (const RingElem& f : L) {
        std::size_t D = 0;
        for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
            D = std::max(D, static_cast<std::size_t>(StdDeg(PP(it))));
        terms.clear();
        for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
            exponents(e, PP(it));
            e.push_back(static_cast<std::int32_t>(D - Degree(e)));
            terms.emplace_back(PPMonoidElem(PPM(H), e), RingElem(coeff(it)));
        }
        std::sort(terms.begin(), terms.end(),
                  [](const auto& a, const auto& b) { return cmp(a.first, b.first) > 0; });
        RingElem g(H);
        for (const auto& [pp, c] : terms)
            H->myPushBack(raw(RefRingElem(g)), raw(c), raw(pp));
        ans.push_back(std::move(g));
    }
    return ans;
}

std::vector<Exponents> LeadsOf(const PolyList& L)
{
    std::vector<Exponents> ans;
    Exponents e;
    for (const RingElem& f : L) {
        if (IsZero(f))
            continue;
        exponents(e, LPP(f));
        ans.push_back(e);
    }
    return ans;
}

} // namespace

std::vector<ZZ> HilbertNumeratorOfLeads(const std::vector<std::vector<std::int32_t>>& Leads,
                                        std::int32_t n)
{
    for (const Exponents& e : Leads)
        if (static_cast<std::int32_t>(e.size()) != n)
            ZARTA_THROW(ERR::BadArraySize, "HilbertNumeratorOfLeads");
    return Numerator(Leads, static_cast<std::size_t>(n));
}

bool IsColonUnchanged(const PolyList& A, const RingElem& h)
{
    if (A.empty() || IsZero(h))
        return false;
    const SparsePolyRing P = AsSparsePolyRing(owner(A.front()));
    if (owner(h) != P || !IsQQ(CoeffRing(P)) || !IsStdDegRevLex(ordering(PPM(P))))
        return false;
    const std::int32_t n = NumIndets(P);
    const Series target =
        TimesOneMinus(HilbertNumeratorOfLeads(LeadsOf(A), n), static_cast<std::size_t>(StdDeg(h)));
    PolyList L(A);
    L.push_back(h);
    ModularPrimes primes = PrimesAvoiding(L, PolyList(), ourColonCheckPrime);
    for (std::int32_t k = 0; k < ourPrimesTried; ++k) {
        CheckForInterrupt("IsColonUnchanged");
        const std::uint64_t p = primes.myNext();
        if (p == 0)
            return false;
        const ring Fp = NewRingFp(ZZ(p));
        const SparsePolyRing Pp = NewPolyRing(Fp, symbols(PPM(P)), ordering(PPM(P)));
        PolyList Lp;
        if (!PolysModulo(Lp, L, Pp))
            continue;
        const SparsePolyRing H = NewPolyRing(Fp, SymbolRange("h", 0, n));
        PolyList GS;
        ComputeGBasis(GS, Homogenized(Lp, H), ourDefaultStatLevel);
        if (HilbertNumeratorOfLeads(LeadsOf(GS), n + 1) == target)
            return true;
    }
    return false;
}

} // namespace Zarta
