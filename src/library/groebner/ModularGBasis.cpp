// Reduced Groebner bases over the rationals from modular images: the images of one list of
// leading power products are combined prime by prime, the coefficients reconstructed as
// fractions once enough primes are known, the candidate confirmed by the next image and then
// proved over the rationals.
#include "groebner/ModularGBasis.h"

#include "Zarta/GInternalRings.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/NumTheory.h"
#include "Zarta/PolyRing.h"
#include "Zarta/ReductionCog.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "groebner/GBasisConversion.h"
#include "numbers/FlintHolders.h"

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

using Exponents = std::vector<std::int32_t>;

constexpr std::int32_t ourMaxFailedProofs = 3;

// The images combined so far that share one list of leading power products: the residues of
// every coefficient modulo the product of their primes, each in [0, modulus).
struct Combination
{
    std::int32_t myCount = 0;
    ZZ myModulus = ZZ(1);
    std::vector<std::map<Exponents, ZZ>> myPolys;
    // The number of primes at which a fresh combination starts beside this one when no
    // candidate has been confirmed by then: a prime that divides a denominator of the basis
    // may give an image with the right leading power products but other coefficients, and its
    // residues spoil every later reconstruction; the primes are used once each, so a fresh
    // start leaves it behind.  The combination itself goes on, for a basis whose coefficients
    // need more primes than that.
    std::int32_t myRestartAt = 64;
    // The coefficient whose reconstruction failed last, tried first at the next attempt.
    std::size_t myHardPoly = 0;
    Exponents myHardTerm;
};

Exponents ExponentsOf(ConstRefPPMonoidElem pp)
{
    Exponents e;
    exponents(e, pp);
    return e;
}

std::vector<Exponents> LeadsOf(const PolyList& L)
{
    std::vector<Exponents> ans;
    ans.reserve(L.size());
    for (const RingElem& f : L)
        ans.push_back(ExponentsOf(LPP(f)));
    return ans;
}

std::uint32_t Residue(ConstRefRingElem c, std::uint32_t p)
{
    ZZ N;
    if (!IsInteger(N, c))
        ZARTA_THROW(ERR::SERIOUS, "ModularReducedBasis: residue not an integer");
    return static_cast<std::uint32_t>(mpz_fdiv_ui(mpzref(N), p));
}

// Adds the image (a list in a ring modulo p) to C.
void Combine(Combination& C, const PolyList& image, std::uint32_t p)
{
    Exponents e;
    if (C.myCount == 0) {
        C.myPolys.assign(image.size(), {});
        for (std::size_t i = 0; i < image.size(); ++i)
            for (PolyIter it = BeginIter(image[i]); !IsEnded(it); ++it) {
                exponents(e, PP(it));
                C.myPolys[i].emplace(e, ZZ(static_cast<std::int64_t>(Residue(coeff(it), p))));
            }
        C.myModulus = ZZ(static_cast<std::int64_t>(p));
        C.myCount = 1;
        return;
    }
    const std::uint32_t Mp = static_cast<std::uint32_t>(mpz_fdiv_ui(mpzref(C.myModulus), p));
    const std::uint64_t inv = InvMod(static_cast<std::int64_t>(Mp), static_cast<std::int64_t>(p));
    for (std::size_t i = 0; i < image.size(); ++i) {
        std::map<Exponents, std::uint32_t> residues;
        for (PolyIter it = BeginIter(image[i]); !IsEnded(it); ++it) {
            exponents(e, PP(it));
            residues.emplace(e, Residue(coeff(it), p));
        }
        std::map<Exponents, ZZ>& poly = C.myPolys[i];
        // NB: a term missing on either side has the residue 0 there (its coefficient vanished
        // modulo that prime); x = a + M*t with t = (b - a)/M modulo p meets both residues.
        for (auto& [exps, value] : poly) {
            const auto found = residues.find(exps);
            const std::uint64_t b = found == residues.end() ? 0 : found->second;
            if (found != residues.end())
                residues.erase(found);
            const std::uint64_t a = mpz_fdiv_ui(mpzref(value), p);
            const std::uint64_t t = (b + p - a) % p * inv % p;
            mpz_addmul_ui(mpzref(value), mpzref(C.myModulus), static_cast<unsigned long>(t));
        }
        for (const auto& [exps, b] : residues) {
            ZZ value;
            const std::uint64_t t = std::uint64_t{b} * inv % p;
            mpz_mul_ui(mpzref(value), mpzref(C.myModulus), static_cast<unsigned long>(t));
            poly.emplace(exps, std::move(value));
        }
    }
    C.myModulus *= static_cast<std::int64_t>(p);
    ++C.myCount;
}

// q := the fraction n/d with |n|, d at most the square root of half the modulus that is
// congruent to value; false when there is none.
bool Reconstruct(QQ& q, const ZZ& value, const ZZ& modulus)
{
    FlintInteger a;
    FlintInteger m;
    FlintRational r;
    fmpz_set_mpz(a.get(), mpzref(value));
    fmpz_set_mpz(m.get(), mpzref(modulus));
    if (fmpq_reconstruct_fmpz(r.get(), a.get(), m.get()) == 0)
        return false;
    ZZ num;
    ZZ den;
    fmpz_get_mpz(mpzref(num), fmpq_numref(r.get()));
    fmpz_get_mpz(mpzref(den), fmpq_denref(r.get()));
    q = QQ(num, den, QQ::ReducedFlag::AlreadyReduced);
    return true;
}

// out := the polynomials of P whose coefficients are the fractions reconstructed from C; false
// when a coefficient has no reconstruction yet (remembered, to be tried first next time).
bool Reconstruction(PolyList& out, Combination& C, const SparsePolyRing& P)
{
    QQ q;
    if (C.myHardPoly < C.myPolys.size()) {
        const auto it = C.myPolys[C.myHardPoly].find(C.myHardTerm);
        if (it != C.myPolys[C.myHardPoly].end() && !Reconstruct(q, it->second, C.myModulus))
            return false;
    }
    const PPMonoid& M = PPM(P);
    PolyList ans;
    ans.reserve(C.myPolys.size());
    std::vector<std::pair<PPMonoidElem, RingElem>> terms;
    for (std::size_t i = 0; i < C.myPolys.size(); ++i) {
        CheckForInterrupt("ModularReducedBasis");
        terms.clear();
        for (const auto& [exps, value] : C.myPolys[i]) {
            if (IsZero(value))
                continue;
            if (!Reconstruct(q, value, C.myModulus)) {
                C.myHardPoly = i;
                C.myHardTerm = exps;
                return false;
            }
            terms.emplace_back(PPMonoidElem(M, exps), RingElem(CoeffRing(P), q));
        }
        std::sort(terms.begin(), terms.end(),
                  [](const auto& a, const auto& b) { return cmp(a.first, b.first) > 0; });
        RingElem f(P);
        for (const auto& [pp, c] : terms)
            P->myPushBack(raw(RefRingElem(f)), raw(c), raw(pp));
        ans.push_back(std::move(f));
    }
    out.swap(ans);
    return true;
}

// Whether the candidate B maps to the image modulo the prime of Pp, element by element.
bool AgreesWithImage(const PolyList& B, const PolyList& image, const SparsePolyRing& Pp)
{
    PolyList Bp;
    if (B.size() != image.size() || !PolysModulo(Bp, B, Pp))
        return false;
    for (std::size_t i = 0; i < Bp.size(); ++i)
        if (Bp[i] != image[i])
            return false;
    return true;
}

// The polynomials of L over the integers, in the representation over the integers of the
// ring of L.
PolyList OverIntegers(const PolyList& L, const SparsePolyRing& R)
{
    const SparsePolyRing Z = NewPolyRing_DMPI(RingZ(), symbols(PPM(R)), ordering(PPM(R)));
    return PolysOverBaseRing(L, Z);
}

// Whether the power product t is divisible by d as a module term when component is an index
// (the exponents of that indeterminate equal), as a power product otherwise (component < 0).
bool DividesTerm(ConstRefPPMonoidElem t, ConstRefPPMonoidElem d, std::int32_t component)
{
    if (component >= 0 && exponent(t, component) != exponent(d, component))
        return false;
    return IsDivisible(t, d);
}

// Whether f reduces to zero by the reducers L (non-zero, over the integers, in f's ring), by
// the reduction cog of a GCD domain: false at the first term that no leading power product
// divides (DividesTerm), which stays in the remainder.
bool ReducesToZero(RingElem f, const PolyList& L, const std::vector<PPMonoidElem>& leads,
                   const ReductionCog& F, std::int32_t component)
{
    F->myAssignReset(f);
    while (!F->IamDone()) {
        CheckForInterrupt("ModularReducedBasis");
        const ConstRefPPMonoidElem active = F->myActiveLPP();
        std::size_t i = 0;
        while (i < L.size() && !DividesTerm(active, leads[i], component))
            ++i;
        if (i == L.size())
            return false;
        F->myReduce(L[i]);
    }
    return true;
}

} // namespace

bool AllReduceToZero(const PolyList& F, const PolyList& G, const SparsePolyRing& R,
                     std::int32_t component)
{
    if (F.empty())
        return true;
    if (G.empty())
        return false;
    const PolyList FZ = OverIntegers(F, R);
    const PolyList GZ = OverIntegers(G, R);
    std::vector<PPMonoidElem> leads;
    for (const RingElem& g : GZ)
        leads.emplace_back(LPP(g));
    const ReductionCog cog = NewGeobucketGCDCog(AsSparsePolyRing(owner(GZ.front())));
    for (const RingElem& f : FZ)
        if (!ReducesToZero(f, GZ, leads, cog, component))
            return false;
    return true;
}

bool HasReducingSPolys(const PolyList& B, const SparsePolyRing& P, std::int32_t component)
{
    const PolyList BZ = OverIntegers(B, P);
    const SparsePolyRing Z = AsSparsePolyRing(owner(BZ.front()));
    const std::size_t n = BZ.size();
    std::vector<PPMonoidElem> leads;
    for (const RingElem& b : BZ)
        leads.emplace_back(LPP(b));
    const ReductionCog cog = NewGeobucketGCDCog(Z);
    std::vector<std::vector<bool>> done(n, std::vector<bool>(n, false));
    for (std::size_t j = 1; j < n; ++j)
        for (std::size_t i = 0; i < j; ++i) {
            CheckForInterrupt("ModularReducedBasis");
            done[i][j] = done[j][i] = true;
            // NB: terms of two components form no pair; nor do coprime power products of
            // polynomials (of module terms they do, in one component).
            if (component >= 0 && exponent(leads[i], component) != exponent(leads[j], component))
                continue;
            if (component < 0 && IsCoprime(leads[i], leads[j]))
                continue;
            const PPMonoidElem l = lcm(leads[i], leads[j]);
            bool chain = false;
            for (std::size_t k = 0; k < n && !chain; ++k)
                chain = k != i && k != j && done[i][k] && done[j][k] &&
                        DividesTerm(l, leads[k], component);
            if (chain)
                continue;
            const RingElem& f = BZ[i];
            const RingElem& g = BZ[j];
            ZZ cf;
            ZZ cg;
            if (!IsInteger(cf, LC(f)) || !IsInteger(cg, LC(g)))
                ZARTA_THROW(ERR::SERIOUS, "ModularReducedBasis: coefficient not an integer");
            const ZZ c = gcd(cf, cg);
            const RingElem a = monomial(Z, cg / c, l / leads[i]);
            const RingElem b = monomial(Z, cf / c, l / leads[j]);
            if (!ReducesToZero(a * f - b * g, BZ, leads, cog, component))
                return false;
        }
    return true;
}

namespace {

// Whether the monic B is reduced: no term of an element is divisible by the leading power
// product of another.
bool IsReducedList(const PolyList& B)
{
    for (std::size_t i = 0; i < B.size(); ++i)
        for (std::size_t j = 0; j < B.size(); ++j) {
            if (i == j)
                continue;
            for (PolyIter it = BeginIter(B[i]); !IsEnded(it); ++it)
                if (IsDivisible(PP(it), LPP(B[j])))
                    return false;
        }
    return true;
}

// The most standard monomials counted to prove a zero-dimensional candidate.
constexpr std::int64_t ourMaxCountedMonomials = 200000;

// Whether B (monic, in P) is the reduced Groebner basis of the ideal I of which G (in a ring D
// over the rationals with P's indeterminates) is a Groebner basis.  B lies in I when each
// element reduces to zero by G, and then LT(B) lies in LT(I).  For a zero-dimensional I the
// two have as many standard monomials (the dimension of the quotient, whatever the ordering)
// just when they are equal, that is when B is a Groebner basis of I.  Otherwise I lies in (B)
// when each element of G reduces to zero by B, and B is a Groebner basis when its
// S-polynomials reduce to zero.  Monic and reduced, it is then the reduced basis.
bool IsReducedBasisOf(const PolyList& B, const SparsePolyRing& P, const PolyList& G)
{
    if (B.empty() || G.empty() || !IsReducedList(B))
        return false;
    for (const RingElem& b : B)
        if (!IsOne(LC(b)))
            return false;
    const SparsePolyRing D = AsSparsePolyRing(owner(G.front()));
    if (!AllReduceToZero(PolysToRing(B, D), G, D))
        return false;
    const std::int32_t n = NumIndets(P);
    if (IsZeroDimBasis(G) && IsZeroDimBasis(B)) {
        const std::int64_t dim = NumStandardMonomials(LeadsOf(G), n, ourMaxCountedMonomials);
        if (dim <= ourMaxCountedMonomials)
            return NumStandardMonomials(LeadsOf(B), n, dim) == dim;
    }
    return AllReduceToZero(PolysToRing(G, P), B, P) && HasReducingSPolys(B, P);
}

// out := the reduced basis in P of the zero-dimensional ideal of which G is a Groebner basis
// (over the rationals, another ordering), by the change of ordering by linear algebra, listed
// in the order of an image with the same leading power products; false, out untouched, when
// the quotient is too large or no image of the first primes lists those leading power
// products.  The linear algebra is exact: its basis needs no proof, and for the small
// quotients it takes on it costs less than the many primes that its large coefficients need.
bool ConvertedInImageOrder(PolyList& out, const SparsePolyRing& P, const ModularImage& image,
                           const PolyList& G, const ModularPrimes& primes)
{
    PolyList GM(G);
    for (RingElem& g : GM)
        g = monic(g);
    PolyList B;
    if (!ConvertZeroDimBasis(B, GM, P) || !InImageOrder(B, P, image, primes))
        return false;
    out.swap(B);
    return true;
}

} // namespace

bool ProvesReducedBasis(const PolyList& B, const SparsePolyRing& P, const PolyList& G)
{
    return IsReducedBasisOf(B, P, G);
}

bool InImageOrder(PolyList& B, const SparsePolyRing& P, const ModularImage& image,
                  const ModularPrimes& primes)
{
    std::map<Exponents, std::size_t> position;
    for (std::size_t i = 0; i < B.size(); ++i)
        position.emplace(ExponentsOf(LPP(B[i])), i);
    ModularPrimes drawn(primes);
    for (std::int32_t k = 0; k < ourOrderImages; ++k) {
        CheckForInterrupt("ModularReducedBasis");
        const std::uint64_t p = drawn.myNext();
        if (p == 0)
            return false;
        const SparsePolyRing Pp = NewPolyRing(NewRingFp(ZZ(p)), symbols(PPM(P)), ordering(PPM(P)));
        PolyList img;
        if (!image(img, Pp, nullptr) || img.size() != B.size())
            continue;
        PolyList ans;
        for (const RingElem& f : img) {
            const auto it = position.find(ExponentsOf(LPP(f)));
            if (it == position.end())
                break;
            ans.push_back(B[it->second]);
        }
        if (ans.size() == B.size()) {
            B.swap(ans);
            return true;
        }
    }
    return false;
}

bool PolysModulo(PolyList& out, const PolyList& L, const SparsePolyRing& Pp)
{
    const ring& Fp = CoeffRing(Pp);
    const ZZ p = characteristic(Fp);
    PolyList ans;
    ans.reserve(L.size());
    Exponents exps;
    QQ q;
    for (const RingElem& f : L) {
        RingElem g(Pp);
        for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
            if (!IsRational(q, coeff(it)))
                ZARTA_THROW(ERR::SERIOUS, "PolysModulo: coefficient not a rational");
            if (mpz_divisible_p(mpq_denref(mpqref(q)), mpzref(p)) != 0)
                return false;
            const RingElem c(Fp, q);
            if (IsZero(c)) {
                if (IsZero(g))
                    return false;
                continue;
            }
            exponents(exps, PP(it));
            Pp->myPushBack(raw(RefRingElem(g)), raw(c), exps);
        }
        ans.push_back(std::move(g));
    }
    out.swap(ans);
    return true;
}

bool ModularReducedBasis(PolyList& out, const SparsePolyRing& P, const ModularImage& image,
                         const PolyList& G, const ModularPrimes& primes, std::int32_t maxPrimes)
{
    if (!IsQQ(CoeffRing(P)))
        ZARTA_THROW(ERR::SERIOUS, "ModularReducedBasis: coefficients not rational");
    if (!G.empty() && IsZeroDimBasis(G) && ConvertedInImageOrder(out, P, image, G, primes))
        return true;
    return ModularReducedBasis(
        out, P, image, [&P, &G](const PolyList& B) { return IsReducedBasisOf(B, P, G); }, primes,
        maxPrimes);
}

bool ModularReducedBasis(PolyList& out, const SparsePolyRing& P, const ModularImage& image,
                         const CandidateProof& proof, const ModularPrimes& primes,
                         std::int32_t maxPrimes)
{
    if (!IsQQ(CoeffRing(P)))
        ZARTA_THROW(ERR::SERIOUS, "ModularReducedBasis: coefficients not rational");
    // The combinations of each list of leading power products: one, or the oldest and a
    // fresh one started beside it (Combination::myRestartAt).
    std::map<std::vector<Exponents>, std::vector<Combination>> combinations;
    // The candidate awaiting the confirmation of the next image with its leading power
    // products.
    PolyList candidate;
    const std::vector<Exponents>* candidateLeads = nullptr;
    // A candidate that the next image confirms but that fails the proof has wrong coefficients
    // (a reconstruction that happens to fit): more primes mend that, yet each proof costs a
    // reduction over the rationals, so few are tried.
    std::int32_t failedProofs = 0;
    ModularPrimes drawn(primes);
    for (std::int32_t used = 0; used < maxPrimes; ++used) {
        CheckForInterrupt("ModularReducedBasis");
        // NB: a run of images that agree with no earlier one is a run of unlucky primes (a
        // lucky one agrees with every other lucky one); where it persists, the primes drawn
        // are those that the ideal's intermediate coefficients are built from, and the
        // caller's plain engine costs less than the images still to come.
        if (drawn.IamGivenUp())
            return false;
        const std::uint64_t p = drawn.myNext();
        if (p == 0)
            return false;
        const SparsePolyRing Pp = NewPolyRing(NewRingFp(ZZ(p)), symbols(PPM(P)), ordering(PPM(P)));
        // NB: a run stopped at the hint's leading power products is the full run's for a prime
        // whose basis has them; one that ends with other leading power products is done again
        // in full.
        const LeadsHint* hint = nullptr;
        std::int32_t hintCount = 1;
        for (const auto& [key, Cs] : combinations)
            if (Cs.front().myCount > hintCount) {
                hint = &key;
                hintCount = Cs.front().myCount;
            }
        PolyList img;
        if (!image(img, Pp, hint) ||
            (hint != nullptr && LeadsOf(img) != *hint && !image(img, Pp, nullptr))) {
            drawn.myRecordImage(false);
            continue;
        }
        const std::vector<Exponents> leads = LeadsOf(img);
        drawn.myRecordImage(combinations.count(leads) > 0);
        if (candidateLeads != nullptr && *candidateLeads == leads) {
            if (AgreesWithImage(candidate, img, Pp)) {
                if (proof(candidate)) {
                    out.swap(candidate);
                    return true;
                }
                if (++failedProofs == ourMaxFailedProofs)
                    return false;
            }
        }
        candidateLeads = nullptr;
        const auto [it, inserted] = combinations.try_emplace(leads, 1);
        std::vector<Combination>& Cs = it->second;
        for (Combination& C : Cs)
            Combine(C, img, static_cast<std::uint32_t>(p));
        // NB: a reconstruction is tried after every image, the oldest combination's first; one
        // that fails mostly fails at the coefficient that failed last time, tried first, so it
        // costs little.
        bool reconstructed = false;
        for (Combination& C : Cs)
            if (Reconstruction(candidate, C, P)) {
                reconstructed = true;
                break;
            }
        if (reconstructed) {
            candidateLeads = &it->first;
        } else if (Cs.back().myCount >= Cs.back().myRestartAt) {
            Combination fresh;
            fresh.myRestartAt = 2 * Cs.back().myRestartAt;
            if (Cs.size() == 2)
                Cs.erase(Cs.begin());
            Cs.push_back(std::move(fresh));
        }
    }
    return false;
}

} // namespace Zarta
