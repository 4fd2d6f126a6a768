// Ideals of sparse polynomial rings: the kept Groebner basis, membership, the ideal operations
// on the Groebner operations, the monomial shortcuts, and the queries answered from the basis.
#include "Zarta/SparsePolyIdeal.h"

#include "Zarta/DivMask.h"
#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/PolyRing.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

// Keeps an ideal as a list of generators and works out its Groebner basis when it is first needed.
// Operations such as sum, product and intersection build their new generators aside and hand them
// to myReplaceGens, which also drops the kept basis, so that the two stay in step. A flag with
// three values, settled lazily, sends ideals with monomial generators to shortcuts on power
// products. The queries at the end check the ring and read their answers off myGBasis, while
// saturate and elim change a copy of the ideal.
constexpr std::int32_t ourFlagNo = 0;
// Unknown is the state until myAreGensMonomial scans the generators; it costs nothing to set and
// is correct for any list.
constexpr std::int32_t ourFlagUnknown = 1;
constexpr std::int32_t ourFlagYes = 2;

// The products of a product ideal that generate it, in their order: without repetitions (a
// product that is a scalar multiple of an earlier one, the coefficients lying in a field), and
// for monomial products only those whose power product no other divides (the first of equal
// ones).  Without this every power of an ideal would double its generators at each squaring.
void KeepFewProducts(std::vector<RingElem>& out, std::vector<RingElem>& products, bool monomial)
{
    // NB: sorted by leading power product, repetitions and multiples lie in one run, and a
    // term ordering puts each divisor of a power product before it.
    std::vector<std::size_t> order(products.size());
    // Indices are sorted, not the products, so that the survivors can be put out in their first
    // order. With x > y, squaring (x, y) gives x*x, x*y, y*x, y*y, visited as 3, 1, 2, 0; number 2
    // falls to its equal 1, and out becomes x^2, xy, y^2.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<PPMonoidElem> lpps;
    lpps.reserve(products.size());
    // LPP needs a nonzero polynomial, so the caller must have removed zero products; myMul does.
    for (const RingElem& f : products)
        lpps.emplace_back(LPP(f));
    // Stability makes the earliest of several equal products come first in its run, and so be the
    // one kept.
    std::stable_sort(order.begin(), order.end(),
                     [&lpps](std::size_t a, std::size_t b) { return cmp(lpps[a], lpps[b]) < 0; });
    std::vector<bool> keep(products.size(), false);
    std::vector<std::size_t> kept;
    // The monic forms of the kept products of the current run (not monomial products only).
    std::vector<RingElem> runMonic;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        // Scalar multiples share their leading power product, so forms from an earlier run can't
        // match and are forgotten.
        if (k > 0 && lpps[order[k - 1]] != lpps[i])
            runMonic.clear();
        bool redundant = false;
        if (monomial) {
            for (const std::size_t j : kept)
                if (IsDivisible(lpps[i], lpps[j])) {
                    redundant = true;
                    break;
                }
        } else {
            // Dividing by the leading coefficient makes multiples equal: 2x+2 and 3x+3 both become
            // x+1, and the second is dropped.
            RingElem f = monic(products[i]);
            for (const RingElem& g : runMonic)
                if (g == f) {
                    redundant = true;
                    break;
                }
            if (!redundant)
                runMonic.push_back(std::move(f));
        }
        if (!redundant) {
            keep[i] = true;
            kept.push_back(i);
        }
    }
    std::vector<RingElem> ans;
    ans.reserve(kept.size());
    for (std::size_t i = 0; i < products.size(); ++i)
        if (keep[i])
            ans.push_back(std::move(products[i]));
    out.swap(ans);
}

} // namespace

// Nothing is computed here: the flag starts unknown and the basis invalid and empty. Coefficients
// must lie in a field, or the constructor throws.
SparsePolyRingBase::IdealImpl::IdealImpl(const SparsePolyRing& P, const std::vector<RingElem>& gens)
    : myPolyRing(P), myGensValue(gens), myGensAreMonomialFlag(ourFlagUnknown),
      myGBasisIsValidValue(false)
{
    if (!IsField(CoeffRing(P)))
        ZARTA_THROW("NYI ideal of polynomials with coeffs not in a field",
                    "ideal(SparsePolyRing, gens)");
}

// The kept basis and flags go along, so a clone doesn't repeat a computation already done. The
// caller owns the returned object.
IdealBase* SparsePolyRingBase::IdealImpl::myClone() const
{
    auto* copy = new IdealImpl(myPolyRing, myGensValue);
    copy->myPrimeValue = myPrimeValue;
    copy->myMaximalValue = myMaximalValue;
    copy->myGensAreMonomialFlag = myGensAreMonomialFlag;
    copy->myGBasisIsValidValue = myGBasisIsValidValue;
    copy->myGBasisValue = myGBasisValue;
    return copy;
}

// An empty list counts as zero, as does one holding nothing but zero polynomials.
bool SparsePolyRingBase::IdealImpl::myIsZero() const
{
    for (const RingElem& g : myGensValue)
        if (!IsZero(g))
            return false;
    return true;
}

// Works on a copy, so r is unchanged. The remainder by a Groebner basis is zero exactly for
// members of the ideal, which fails for arbitrary generators.
bool SparsePolyRingBase::IdealImpl::myIsElem(ConstRawPtr r) const
{
    RingElem x(ConstRefRingElem(myPolyRing, r));
    myReduceMod(raw(RefRingElem(x)));
    return IsZero(x);
}

void SparsePolyRingBase::IdealImpl::myReduceMod(RawPtr r) const
{
    RingElem x = NR(ConstRefRingElem(myPolyRing, r), myGBasis());
    myPolyRing->mySwap(r, raw(RefRingElem(x)));
}

// The cast is unchecked, so J must already be known to be an ideal of a sparse polynomial ring.
const SparsePolyRingBase::IdealImpl& SparsePolyRingBase::IdealImpl::Impl(const ideal& J)
{
    return *static_cast<const IdealImpl*>(J.myRawPtr());
}

// Generators, flag and basis must change together, or myGBasis would answer for the old ideal. The
// old generators end up in the caller's vector.
void SparsePolyRingBase::IdealImpl::myReplaceGens(std::vector<RingElem>& gens, std::int32_t flag)
{
    myGensValue.swap(gens);
    myGensAreMonomialFlag = flag;
    myGBasisValue.clear();
    myGBasisIsValidValue = false;
}

// Scans at most once per generator list and stores the verdict although the method is const. An
// empty list counts as monomial.
bool SparsePolyRingBase::IdealImpl::myAreGensMonomial() const
{
    if (myGensAreMonomialFlag != ourFlagUnknown)
        return myGensAreMonomialFlag == ourFlagYes;
    myGensAreMonomialFlag = ourFlagYes;
    for (const RingElem& g : myGensValue)
        if (!IsMonomial(g)) {
            myGensAreMonomialFlag = ourFlagNo;
            break;
        }
    return myGensAreMonomialFlag == ourFlagYes;
}

void SparsePolyRingBase::IdealImpl::myAdd(const ideal& J)
{
    const IdealImpl& other = Impl(J);
    std::vector<RingElem> gens(myGensValue);
    gens.insert(gens.end(), other.myGensValue.begin(), other.myGensValue.end());
    // NB: a flag not yet known is decided on the lengthened list, as the sum's own flag.
    std::swap(myGensValue, gens);
    // A known flag is returned without a look at the list; an unknown one is decided with J's
    // generators included. For (x) + (x+y) the scan meets x+y and gives no.
    const bool thisMonomial = myAreGensMonomial();
    std::swap(myGensValue, gens);
    const bool both = thisMonomial && other.myAreGensMonomial();
    myReplaceGens(gens, both ? ourFlagYes : ourFlagUnknown);
}

void SparsePolyRingBase::IdealImpl::myMul(const ideal& J)
{
    const IdealImpl& other = Impl(J);
    std::vector<RingElem> products;
    products.reserve(myGensValue.size() * other.myGensValue.size());
    for (const RingElem& g : myGensValue)
        for (const RingElem& h : other.myGensValue) {
            RingElem gh = g * h;
            if (!IsZero(gh))
                products.push_back(std::move(gh));
        }
    // Both flags must be read before myReplaceGens swaps the factors' generators away, also
    // because J may be this very ideal.
    const bool both = myAreGensMonomial() && other.myAreGensMonomial();
    std::vector<RingElem> gens;
    KeepFewProducts(gens, products, both);
    myReplaceGens(gens, both ? ourFlagYes : ourFlagUnknown);
}

void SparsePolyRingBase::IdealImpl::myIntersect(const ideal& J)
{
    const IdealImpl& other = Impl(J);
    std::vector<RingElem> gens;
    if (myAreGensMonomial() && other.myAreGensMonomial()) {
        IntersectMonomialIdeals(gens, myGensValue, other.myGensValue);
        // The flag is yes at this point, since myAreGensMonomial has just settled it, and lcms of
        // monomials are monomial again.
        myReplaceGens(gens, myGensAreMonomialFlag);
        return;
    }
    ComputeIntersection(gens, myGensValue, other.myGensValue);
    myReplaceGens(gens, ourFlagUnknown);
}

void SparsePolyRingBase::IdealImpl::myColon(const ideal& J)
{
    std::vector<RingElem> gens;
    ComputeCColon(gens, myGensValue, Impl(J).myGensValue);
    myReplaceGens(gens, ourFlagUnknown);
}

void SparsePolyRingBase::IdealImpl::mySaturate(const ideal& J)
{
    // Checked here as well as in the free function, since Impl would not notice a foreign ring.
    if (RingOf(J) != myPolyRing)
        ZARTA_THROW(ERR::MixedRings, "saturate(ideal, ideal)");
    std::vector<RingElem> gens;
    ComputeSSaturation(gens, myGensValue, Impl(J).myGensValue);
    myReplaceGens(gens, ourFlagUnknown);
}

void SparsePolyRingBase::IdealImpl::myElim(const std::vector<RingElem>& ElimIndets)
{
    // Starts as 1 and collects the indeterminates to eliminate. An invalid entry throws before any
    // generator is touched.
    PPMonoidElem t(PPM(myPolyRing));
    // NB: IsIndet refuses an element outside a polynomial ring (ERR::NotElemPolyRing), and the
    // product an indeterminate of another ring (ERR::MixedPPMs).
    for (const RingElem& x : ElimIndets) {
        if (!IsIndet(x))
            ZARTA_THROW(ERR::NotIndet, "myElim");
        t *= LPP(x);
    }
    std::vector<RingElem> gens;
    ComputeElim(gens, myGensValue, t);
    myReplaceGens(gens, ourFlagUnknown);
}

void SparsePolyRingBase::IdealImpl::myDivMod(RawPtr /*lhs*/, ConstRawPtr /*num*/,
                                             ConstRawPtr /*den*/) const
{
    ZARTA_THROW(ERR::NYI, "SparsePolyRingBase::IdealImpl::myDivMod");
}

void SparsePolyRingBase::IdealImpl::myMaximalTest() const
{
    ZARTA_THROW(ERR::NYI, "SparsePolyRingBase::IdealImpl::myMaximalTest()");
}

void SparsePolyRingBase::IdealImpl::myPrimeTest() const
{
    ZARTA_THROW(ERR::NYI, "SparsePolyRingBase::IdealImpl::myPrimeTest()");
}

const std::vector<RingElem>& SparsePolyRingBase::IdealImpl::myGBasis() const
{
    // For a zero ideal the value returned is empty: the constructor starts it so and myReplaceGens
    // clears it. The validity flag isn't needed in that case.
    if (myGBasisIsValidValue || myIsZero())
        return myGBasisValue;
    std::vector<RingElem> GB;
    if (myAreGensMonomial())
        MonomialIdealGBasis(GB, myGensValue);
    else
        ComputeGBasis(GB, myGensValue, ourDefaultStatLevel);
    // Stored only after the computation has finished, so an exception leaves no partial basis
    // behind. The returned reference shows the new state once the generators are replaced.
    myGBasisValue.swap(GB);
    myGBasisIsValidValue = true;
    return myGBasisValue;
}

ideal SparsePolyRingBase::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return ideal(new IdealImpl(SparsePolyRing(this), gens));
}

// ---------------------------------------------------------------------------------------------
// Monomial ideals

void ConvertToPolyList(std::vector<RingElem>& out, const ring& P, const PPVector& v)
{
    const SparsePolyRing R = AsSparsePolyRing(P);
    std::vector<RingElem> ans;
    ans.reserve(v.myElems().size());
    // Power products of P's own monoid are used directly; those of another monoid are carried over
    // by their exponent vectors.
    if (PPM(v) == PPM(R)) {
        for (const PPWithMask& pp : v.myElems())
            ans.push_back(monomial(R, 1, PP(pp)));
    } else {
        std::vector<std::int32_t> exps;
        for (const PPWithMask& pp : v.myElems()) {
            exponents(exps, PP(pp));
            ans.push_back(monomial(R, 1, exps));
        }
    }
    out.swap(ans);
}

void ConvertToPPVector(PPVector& v, const std::vector<RingElem>& L)
{
    // The new vector takes over v's monoid and divisibility mask rule; v's former elements are
    // discarded.
    PPVector ans(PPM(v), DMR(v));
    for (const RingElem& f : L)
        ans.myPushBack(LPP(f));
    v.mySwap(ans);
}

// The S-polynomial of two monomials is zero, so no pairs are needed: dropping multiples is enough.
// Coefficients are lost, so 3x^2, xy, x^2*y give x^2, xy.
void MonomialIdealGBasis(std::vector<RingElem>& GB, const std::vector<RingElem>& gens)
{
    if (gens.empty()) {
        GB.clear();
        return;
    }
    const SparsePolyRing P = AsSparsePolyRing(owner(gens.front()));
    PPVector v(PPM(P), NewDivMaskEvenPowers());
    for (const RingElem& g : gens)
        v.myPushBack(LPP(g));
    interreduce(v);
    ConvertToPolyList(GB, P, v);
}

void IntersectMonomialIdeals(std::vector<RingElem>& out, const std::vector<RingElem>& G,
                             const std::vector<RingElem>& H)
{
    // An empty list generates the zero ideal, whose intersection with anything is zero; front()
    // below also needs an element.
    if (G.empty() || H.empty()) {
        out.clear();
        return;
    }
    const SparsePolyRing P = AsSparsePolyRing(owner(G.front()));
    PPVector g(PPM(P), NewDivMaskEvenPowers());
    PPVector h(PPM(P), NewDivMaskEvenPowers());
    PPVector l(PPM(P), NewDivMaskEvenPowers());
    for (const RingElem& f : G)
        g.myPushBack(LPP(f));
    for (const RingElem& f : H)
        h.myPushBack(LPP(f));
    // The lcms of all pairs generate the intersection: for (x^2, y) and (x) they are x^2 and xy.
    lcms(l, g, h);
    ConvertToPolyList(out, P, l);
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// Unlike Impl, checks the ring before the cast; where names the caller in the error.
const SparsePolyRingBase::IdealImpl& SparseIdeal(const ideal& I, const char* where)
{
    if (!IsSparsePolyRing(RingOf(I)))
        ZARTA_THROW(ERR::NotSparsePolyRing, where);
    return *static_cast<const SparsePolyRingBase::IdealImpl*>(I.myRawPtr());
}

// Appends to QB the power products outside the monomial ideal L (minimal generators, every
// indeterminate from k on having a pure power among them) times t.
void QuotientStep(std::vector<PPMonoidElem>& QB, const std::vector<PPMonoidElem>& L, PPMonoidElem t,
                  std::int32_t k)
{
    const PPMonoid& M = owner(t);
    const std::int32_t n = NumIndets(M);
    if (k == n - 1) {
        if (L.empty())
            return;
        // Only powers of the last indeterminate can remain here, and minimality leaves a single
        // one, so the front element gives the bound.
        const std::int32_t e = exponent(L.front(), k);
        for (std::int32_t i = 0; i < e; ++i) {
            QB.push_back(t);
            t *= indet(M, k);
        }
        return;
    }
    // By minimality the largest exponent is that of the pure power of this indeterminate; from
    // there on every product lies in the ideal.
    std::int32_t m = 0;
    for (const PPMonoidElem& l : L)
        m = std::max(m, exponent(l, k));
    std::vector<PPMonoidElem> A;
    // Slice i fixes the exponent of indeterminate k, and A gathers the generators with exponent up
    // to i, stripped of it. For x^2, xy, y^3: slice 0 has y^3 and yields 1, y, y^2; slice 1 adds
    // y, which drops y^3, and yields x.
    for (std::int32_t i = 0; i < m; ++i) {
        const std::size_t old = A.size();
        const PPMonoidElem xi = IndetPower(M, k, i);
        for (const PPMonoidElem& l : L)
            if (exponent(l, k) == i)
                A.push_back(l / xi);
        std::vector<PPMonoidElem> kept;
        for (std::size_t a = 0; a < A.size(); ++a) {
            bool drop = false;
            // Only older elements can become redundant. If an old one divided a new one, its
            // generator would divide the other in L, against minimality.
            if (a < old)
                for (std::size_t b = old; b < A.size() && !drop; ++b)
                    drop = IsDivisible(A[a], A[b]);
            if (!drop)
                kept.push_back(A[a]);
        }
        A.swap(kept);
        QuotientStep(QB, A, t, k + 1);
        t *= indet(M, k);
    }
}

} // namespace

std::vector<RingElem> GBasis(const ideal& I)
{
    return SparseIdeal(I, "GBasis(I)").myGBasis();
}

ideal LT(const ideal& I)
{
    const SparsePolyRingBase::IdealImpl& impl = SparseIdeal(I, "LT(I)");
    const SparsePolyRing P = AsSparsePolyRing(RingOf(I));
    std::vector<RingElem> gens;
    // The given generators would not do: for (x^2, x^2+y) with x^2 > y, both lead with x^2, yet y
    // is in the ideal.
    for (const RingElem& g : impl.myGBasis())
        gens.push_back(monomial(P, 1, LPP(g)));
    return ideal(P, gens);
}

bool AreGensMonomial(const ideal& I)
{
    return SparseIdeal(I, "AreGensMonomial(I)").myAreGensMonomial();
}

bool IsHomog(const ideal& I)
{
    const SparsePolyRingBase::IdealImpl& impl = SparseIdeal(I, "IsHomog(I)");
    if (impl.myIsZero() || impl.myIsOne())
        return true;
    // The basis is tested, not the generators, since (x+y^2, y^2) is homogeneous although its
    // first generator isn't.
    for (const RingElem& g : impl.myGBasis())
        if (!IsHomog(g))
            return false;
    return true;
}

bool IsZeroDim(const ideal& I)
{
    const SparsePolyRingBase::IdealImpl& impl = SparseIdeal(I, "IsZeroDim(I)");
    if (impl.myIsZero() || impl.myIsOne())
        return false;
    const SparsePolyRing P = AsSparsePolyRing(RingOf(I));
    // Counts pure powers among the leading power products, relying on at most one per
    // indeterminate. With x^2, xy, y^3 the count is 2, as many as the indeterminates.
    std::int32_t count = 0;
    for (const RingElem& g : impl.myGBasis())
        if (IsIndetPosPower(LPP(g)))
            ++count;
    return count == NumIndets(P);
}

std::vector<PPMonoidElem> QuotientBasis(const ideal& I)
{
    const SparsePolyRingBase::IdealImpl& impl = SparseIdeal(I, "QuotientBasis(I)");
    // QuotientStep needs a pure power of each indeterminate. The zero and unit ideals are refused
    // too, as IsZeroDim is false for both.
    if (!IsZeroDim(I))
        ZARTA_THROW("ideal must be 0-dimensional", "QuotientBasis");
    const SparsePolyRing P = AsSparsePolyRing(RingOf(I));
    std::vector<PPMonoidElem> L;
    for (const RingElem& g : impl.myGBasis())
        L.emplace_back(LPP(g));
    std::vector<PPMonoidElem> QB;
    QuotientStep(QB, L, PPMonoidElem(PPM(P)), 0);
    return QB;
}

ideal saturate(const ideal& I, const ideal& J)
{
    if (RingOf(I) != RingOf(J))
        ZARTA_THROW(ERR::MixedRings, "saturate(ideal, ideal)");
    ideal ans(I);
    ans.myMakeUnique()->mySaturate(J);
    return ans;
}

ideal elim(const ideal& I, const std::vector<RingElem>& ElimIndets)
{
    ideal ans(I);
    ans.myMakeUnique()->myElim(ElimIndets);
    return ans;
}

} // namespace Zarta
