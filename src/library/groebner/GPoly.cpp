// Engine polynomials, the reductor set with its reducer search, and the reductions of engine
// polynomials: full and tail reduction through reduction cogs, S-polynomials, and the Borel
// update of much-used reductors.
#include "Zarta/GPoly.h"

#include "groebner/FpReduction.h"
#include "groebner/ZZReduction.h"

#include "Zarta/GPair.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <utility>

namespace Zarta {

namespace {

const SparsePolyRingBase& NewRing(const GRingInfo& env)
{
    return *env.myNewSPR().operator->();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GPoly

GPoly::GPoly(const GRingInfo& env)
    : myLPPForDiv(env.myPPM(), env.myDivMaskRule()), myLPPForOrd(PPM(env.myNewSPR())),
      myLeadingCoeff(CoeffRing(env.myNewSPR())), myPoly(env.myNewSPR()), myGRingInfo(&env),
      myIsActive(true), myLen(0), myLPPComp(0), myWDegree(GradingDim(env.myNewSPR())), myAge(0)
{}

// Takes the terms of f by swapping, which leaves f holding the polynomial of the freshly built
// object. The sugar is not set here, so it has to be assigned before a reduction updates it.
GPoly::GPoly(RefRingElem f, const GRingInfo& env, ClearTag, std::int32_t age) : GPoly(env)
{
    if (IsZero(f))
        (void)LPP(f);
    swap(RefRingElem(myPoly), f);
    myAge = age;
    myUpdateLenLPPLCDegComp();
}

GPoly::GPoly(ConstRefRingElem f, const GRingInfo& env, std::int32_t age) : GPoly(env)
{
    if (IsZero(f))
        (void)LPP(f);
    myPoly = f;
    myAge = age;
    myUpdateLenLPPLCDegComp();
}

// The environment pointer is not copied: the target keeps its own, so both sides should belong to
// the same one.
GPoly& GPoly::operator=(const GPoly& rhs)
{
    if (this == &rhs)
        return *this;
    myLPPForDiv = rhs.myLPPForDiv;
    myLPPForOrd = rhs.myLPPForOrd;
    myLeadingCoeff = rhs.myLeadingCoeff;
    myPoly = rhs.myPoly;
    myIsActive = rhs.myIsActive;
    myLen = rhs.myLen;
    myLPPComp = rhs.myLPPComp;
    myWDegree = rhs.myWDegree;
    mySugarDeg = rhs.mySugarDeg;
    myAge = rhs.myAge;
    return *this;
}

// Rebuilds the cached lead data from myPoly and must run whenever the leading term may have
// changed. Age and sugar are not derivable from the polynomial and are left alone.
void GPoly::myUpdateLenLPPLCDegComp()
{
    myLen = NumTerms(myPoly);
    // A zero polynomial has no leading term, so the caches get the neutral values 1 for the power
    // product and 0 for the coefficient. The early return keeps LPP and LC from being asked of
    // zero; myWDegree keeps its former value.
    if (IsZero(myPoly)) {
        myLPPForDiv = PPMonoidElem(myGRingInfo->myPPM());
        AssignOne(myLPPForOrd);
        myLeadingCoeff = 0;
        myLPPComp = 0;
        return;
    }
    myLPPForOrd = LPP(myPoly);
    // The two leading power products live in different monoids, one for ordering and one for
    // divisibility with masks, so the value crosses over as an exponent vector.
    std::vector<std::int32_t> exps;
    exponents(exps, myLPPForOrd);
    myLPPForDiv = exps;
    myLeadingCoeff = LC(myPoly);
    myWDegree = wdeg(myLPPForOrd);
    myLPPComp = myGRingInfo->myComponent(PP(myLPPForDiv));
}

void GPoly::myAppendClear(GPoly& h)
{
    myAppendClear(RefRingElem(h.myPoly));
}

// Moves the terms of p behind those of myPoly. Only the length is refreshed, so myPoly must
// already hold its leading term and the terms of p must all lie below the present ones.
void GPoly::myAppendClear(RefRingElem p)
{
    const SparsePolyRing P(myGRingInfo->myNewSPR());
    P->myAppendClear(raw(RefRingElem(myPoly)), raw(p));
    myLen = NumTerms(myPoly);
}

// Here t belongs to the monoid of the new ring. Multiplying by a power product keeps the order and
// number of terms, so length and leading coefficient need no update, while both leads, the degree
// and a sugar that has been set do.
void GPoly::myMulByPP(ConstRefPPMonoidElem t)
{
    const SparsePolyRing P(myGRingInfo->myNewSPR());
    myLPPForOrd *= t;
    std::vector<std::int32_t> exps;
    exponents(exps, myLPPForOrd);
    myLPPForDiv = exps;
    P->myMulByPP(raw(RefRingElem(myPoly)), raw(t));
    myWDegree = wdeg(myLPPForOrd);
    if (mySugarDeg.IsInitialized())
        mySugarDeg->myMul(t);
}

// Gives the largest power of indeterminate i dividing all terms: for x^3*y + x^2 and i the index
// of x, the result is 2. A zero polynomial yields the maximum of int32, so callers should test for
// zero first.
std::int32_t MinExponent(const GPoly& g, std::int32_t i)
{
    std::int32_t m = std::numeric_limits<std::int32_t>::max();
    for (PolyIter it = BeginIter(g.myPoly); !IsEnded(it); ++it) {
        const std::int32_t e = exponent(PP(it), i);
        if (e < m)
            m = e;
    }
    return m;
}

// Divides the polynomial by the highest power of indeterminate i that divides all its terms, so
// x^3*y + x^2 becomes x*y + 1. The sugar is deliberately not touched by this step, nor are length
// and leading coefficient, which division by a power product cannot change.
void GPoly::myRemoveIndetPower(std::int32_t i)
{
    const SparsePolyRing P(myGRingInfo->myNewSPR());
    if (IsZero(myPoly))
        return;
    const std::int32_t d = MinExponent(*this, i);
    if (d <= 0)
        return;
    const PPMonoidElem t = IndetPower(PPM(P), i, d);
    const RingElem tm = monomial(P, 1, t);
    RingElem result(P);
    RingElem q(P);
    // Dividing by a common power product preserves the order of the terms, so the quotients come
    // out in descending order and can simply be appended. The append empties q, ready for the next
    // term.
    while (!IsZero(myPoly)) {
        P->myDivLM(raw(RefRingElem(q)), raw(ConstRefRingElem(myPoly)), raw(tm));
        P->myDeleteLM(raw(RefRingElem(myPoly)));
        P->myAppendClear(raw(RefRingElem(result)), raw(RefRingElem(q)));
    }
    swap(myPoly, result);
    myLPPForOrd /= t;
    std::vector<std::int32_t> exps;
    exponents(exps, myLPPForOrd);
    myLPPForDiv = exps;
    myWDegree = wdeg(myLPPForOrd);
}

bool IsZero(const GPoly& g)
{
    return IsZero(g.myPoly);
}

// Moves src into dst without copying the polynomial. The two must be different objects, because
// the last step resets src to a fresh zero polynomial, which also discards the old contents of dst
// that the swaps put there.
void AssignClear(GPoly& dst, GPoly& src)
{
    dst.myLPPForDiv = src.myLPPForDiv;
    swap(RefPPMonoidElem(dst.myLPPForOrd), RefPPMonoidElem(src.myLPPForOrd));
    dst.myLeadingCoeff = src.myLeadingCoeff;
    swap(dst.myPoly, src.myPoly);
    dst.myWDegree = src.myWDegree;
    dst.myIsActive = src.myIsActive;
    dst.myLen = src.myLen;
    dst.myAge = src.myAge;
    dst.myLPPComp = src.myLPPComp;
    dst.mySugarDeg = src.mySugarDeg;
    src = GPoly(dst.myEnv());
}

std::ostream& operator<<(std::ostream& out, const GPoly& g)
{
    out << "[" << g.myPoly << ", Record[IsActive=" << (g.myIsActive ? 1 : 0) << ", Len=" << g.myLen
        << ", Deg=" << g.myWDegree << ", Sugar=" << g.mySugarDeg << ", Age=" << g.myAge << " "
        << ", LPP_Comp=" << g.myLPPComp << ", LPPForDiv=" << PP(g.myLPPForDiv)
        << ", LPPForOrd=" << g.myLPPForOrd << ", LC=" << g.myLeadingCoeff << "]]";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Reductors

ReductorData::ReductorData(GPoly* g, std::int32_t component, std::int32_t count)
    : myGPoly(g), myKey(g->myAge), myModuleComp(component), myLPPForDiv(g->myLPPForDiv),
      myCount(count), myIsUpdated(true), myIsExcluded(false)
{}

std::ostream& operator<<(std::ostream& out, const ReductorData& r)
{
    out << "Record[ Key=" << r.myKey << ", Age=" << r.myGPoly->myAge
        << ", LPPForDiv=" << PP(r.myLPPForDiv) << ", LPPForOrd=" << r.myGPoly->myLPPForOrd
        << ", MdCmp=" << r.myModuleComp << ", Upd = " << (r.myIsUpdated ? 1 : 0)
        << ", ToBeUsd = " << (r.myIsExcluded ? 1 : 0) << ", Wdeg=" << r.myGPoly->myWDegree
        << ", Sugar=" << r.myGPoly->mySugarDeg << ", PtrPoly=" << *r.myGPoly << "]";
    return out;
}

// Option 1 switches the Borel list off, and other values switch it on. The flat copies are set up
// only without Borel reductors, and the integer ones additionally need GCD domain coefficients in
// ZZ.
Reductors::Reductors(const GRingInfo& env, std::int32_t option)
    : myUseBorel(option != 1), myGRingInfo(&env), myNumIndets(NumIndets(env.myPPM())),
      myScratchPP(env.myPPM(), env.myDivMaskRule()), myScratchValue(env.myPPM())
{
    myReductors.reserve(10000);
    if (myUseBorel)
        myBorelReductors.reserve(10000);
    if (env.IsFlatFpReduction() && !myUseBorel)
        myFlatContext = std::make_shared<const FpReduction::Context>(env.myNewSPR());
    if (env.IsFlatZZReduction() && !myUseBorel && env.myCoeffKind() == GCDDomainCoeffs &&
        IsZZ(CoeffRing(env.myNewSPR())))
        myZZCopies = ZZReduction::NewCopies(env.myNewSPR());
}

// Dereferences myZZCopies unchecked, so it may be called only when the flat integer copies exist;
// the same holds for myFlatZZCopy.
const ZZReduction::Context& Reductors::myFlatZZContext() const noexcept
{
    return myZZCopies->myContext;
}

const ZZReduction::FlatPoly& Reductors::myFlatZZCopy(std::size_t k) const
{
    return myZZCopies->myPolys[k];
}

// Entry k is spread over parallel arrays that must move together, or the search would test one
// lead and return another polynomial. With 3 indeterminates, the exponents of entry 2 are at
// positions 6 to 8. The indices must differ, since swap_ranges does not allow overlapping ranges.
// The minimal leads are a set without positions and need no swap.
void Reductors::mySwapEntries(std::size_t i, std::size_t j)
{
    std::swap(myReductors[i], myReductors[j]);
    std::swap(myMaskIndex[i], myMaskIndex[j]);
    std::swap(myCompIndex[i], myCompIndex[j]);
    const std::size_t n = static_cast<std::size_t>(myNumIndets);
    if (myFlatContext != nullptr)
        myFlatPolys[i].swap(myFlatPolys[j]);
    if (myZZCopies != nullptr)
        myZZCopies->myPolys[i].swap(myZZCopies->myPolys[j]);
    std::swap_ranges(myExpIndex.begin() + static_cast<std::ptrdiff_t>(i * n),
                     myExpIndex.begin() + static_cast<std::ptrdiff_t>((i + 1) * n),
                     myExpIndex.begin() + static_cast<std::ptrdiff_t>(j * n));
}

// Stores the pointer g, not a copy, so the polynomial must outlive its entry and stay at its
// address. The entry is first appended to all the parallel arrays and then moved to its place by
// key.
void Reductors::myInsert(GPoly* g, std::int32_t count)
{
    myReductors.emplace_back(g, g->myLPPComp, count);
    myMaskIndex.push_back(mask(g->myLPPForDiv).myBits());
    myCompIndex.push_back(g->myLPPComp);
    exponents(myScratchExps, PP(g->myLPPForDiv));
    // The index holds 16-bit exponents, so they have to lie between 0 and 65535 to survive the
    // cast.
    for (const std::int32_t e : myScratchExps)
        myExpIndex.push_back(static_cast<std::uint16_t>(e));
    // The pointer addresses the n exponents just appended. It remains valid during the call
    // because myAddMinimal grows other vectors, not myExpIndex.
    myAddMinimal(myExpIndex.data() + myExpIndex.size() - static_cast<std::size_t>(myNumIndets),
                 g->myLPPComp);
    if (myFlatContext != nullptr) {
        myFlatPolys.emplace_back();
        FpReduction::ToFlat(myFlatPolys.back(), g->myPoly, *myFlatContext);
    }
    if (myZZCopies != nullptr) {
        myZZCopies->myPolys.emplace_back();
        ZZReduction::ToFlat(myZZCopies->myPolys.back(), g->myPoly, myZZCopies->myContext);
    }
    // One pass restores ascending key order, with the last slot carrying the displaced entry
    // along. Keys 1, 3, 5 with 2 appended become 1, 2, 5, 3 and then 1, 2, 3, 5. The strict
    // comparison leaves a new entry behind older ones with the same key.
    const std::size_t n = myReductors.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (myReductors[n - 1].myKey < myReductors[i].myKey)
            mySwapEntries(i, n - 1);
    // Borel reductors work on their own copy of the polynomial, because myBorelUpdate multiplies
    // it in place and the original must not change. The entry points into myBorelGPolys, so that
    // container must keep its elements at fixed addresses as it grows.
    if (myUseBorel) {
        myBorelGPolys.push_back(*g);
        GPoly* copy = &myBorelGPolys.back();
        myBorelReductors.emplace_back(copy, copy->myLPPComp, count);
    }
}

namespace {

// Being thread_local, the switch affects searches of the calling thread only.
thread_local bool ourMinimalLeadsFilter = true;

// How many entries a minimal power product stands for, at least, before the search asks the
// minimal ones first.  Where nearly every entry is minimal (runs under degree orderings) most
// terms have a reducer, and asking first would double the work of finding it; a test of a
// minimal power product costs about as much as the tests of four entries, masks first.
constexpr std::size_t ourMinimalLeadsRatio = 4;

// Whether every entry of a is at most the one of b (n entries).
inline bool AtMost(const std::uint16_t* a, const std::uint16_t* b, std::size_t n) noexcept
{
    for (std::size_t j = 0; j < n; ++j)
        if (a[j] > b[j])
            return false;
    return true;
}

} // namespace

void SetMinimalLeadsFilter(bool on) noexcept
{
    ourMinimalLeadsFilter = on;
}

bool IsMinimalLeadsFilterOn() noexcept
{
    return ourMinimalLeadsFilter;
}

// Keeps the list of leads not divisible by another one of the same component. A lead that an
// existing one divides, a duplicate included, adds nothing. From x^2*y and y^3, inserting x*y
// drops x^2*y and leaves y^3 and x*y.
void Reductors::myAddMinimal(const std::uint16_t* exps, std::int32_t c)
{
    const std::size_t n = static_cast<std::size_t>(myNumIndets);
    if (myHasMinimalDivisor(exps, c))
        return;
    // NB: the minimal ones that the new power product divides are superseded by it: a power
    // product that one of them divides is divisible by the new one.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < myMinimalComps.size(); ++k) {
        const std::uint16_t* e = myMinimalExps.data() + k * n;
        if (myMinimalComps[k] == c && AtMost(exps, e, n))
            continue;
        // Survivors slide down over the dropped entries. As kept is below k here, the source and
        // target blocks cannot overlap.
        if (kept != k) {
            myMinimalComps[kept] = myMinimalComps[k];
            std::copy(e, e + n, myMinimalExps.begin() + static_cast<std::ptrdiff_t>(kept * n));
        }
        ++kept;
    }
    myMinimalComps.resize(kept);
    myMinimalExps.resize(kept * n);
    myMinimalComps.push_back(c);
    myMinimalExps.insert(myMinimalExps.end(), exps, exps + n);
}

// With 40 reductors the filter is used for up to 10 minimal leads; with 11, the product 44 exceeds
// 40 and the plain scan runs alone.
bool Reductors::myUsesMinimalLeads() const noexcept
{
    return ourMinimalLeadsFilter &&
           ourMinimalLeadsRatio * myMinimalComps.size() <= myReductors.size();
}

bool Reductors::myHasMinimalDivisor(const std::uint16_t* active, std::int32_t c) const noexcept
{
    const std::size_t n = static_cast<std::size_t>(myNumIndets);
    const std::uint16_t* e = myMinimalExps.data();
    for (std::size_t k = 0; k < myMinimalComps.size(); ++k, e += n)
        if (myMinimalComps[k] == c && AtMost(e, active, n))
            return true;
    return false;
}

// Returns the number of reductors when g is not in the list, so callers must compare the result
// with the size before indexing.
std::size_t Reductors::myFind(const GPoly* g) const
{
    for (std::size_t i = 0; i < myReductors.size(); ++i)
        if (myReductors[i].myGPoly == g)
            return i;
    return myReductors.size();
}

// Reduces the tail of each reductor by h. The leading power products stay as they are, so masks,
// exponents and minimal leads remain valid, but the flat copies hold the tails as well and must be
// rebuilt.
void Reductors::myReduceTails(GPoly& h) const
{
    for (std::size_t i = myReductors.size(); i > 0; --i) {
        GPoly* g = myReductors[i - 1].myGPoly;
        g->myReduceTail(h);
        if (myFlatContext != nullptr)
            FpReduction::ToFlat(myFlatPolys[i - 1], g->myPoly, *myFlatContext);
        if (myZZCopies != nullptr)
            ZZReduction::ToFlat(myZZCopies->myPolys[i - 1], g->myPoly, myZZCopies->myContext);
    }
}

// Call after the polynomial of g has changed below its lead. Masks, exponents and minimal leads
// are not recomputed, so a changed leading power product would leave the search index stale. If g
// is not in the list, nothing happens.
void Reductors::myRefresh(const GPoly* g)
{
    const std::size_t k = myFind(g);
    if (myFlatContext != nullptr && k < myReductors.size())
        FpReduction::ToFlat(myFlatPolys[k], g->myPoly, *myFlatContext);
    if (myZZCopies != nullptr && k < myReductors.size())
        ZZReduction::ToFlat(myZZCopies->myPolys[k], g->myPoly, myZZCopies->myContext);
}

// With the flag cleared, an entry is used again only after myBorelUpdate has shifted it to the
// term at hand.
void Reductors::myClearBorelUpdates()
{
    for (ReductorData& r : myBorelReductors)
        r.myIsUpdated = false;
}

// All the parallel arrays must be emptied together, and the minimal leads with them, since they
// describe the same entries. Polynomials passed to myInsert are not owned and survive; the Borel
// copies are destroyed, after the entries pointing to them.
void Reductors::myClear()
{
    myReductors.clear();
    myMaskIndex.clear();
    myCompIndex.clear();
    myExpIndex.clear();
    myMinimalComps.clear();
    myMinimalExps.clear();
    myFlatPolys.clear();
    if (myZZCopies != nullptr)
        myZZCopies->myPolys.clear();
    myBorelReductors.clear();
    myBorelGPolys.clear();
}

namespace {

void OutputEntries(std::ostream& out, const std::vector<ReductorData>& v)
{
    if (v.empty()) {
        out << "[]";
        return;
    }
    out << "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0)
            out << ",  ";
        out << v[i];
    }
    out << "]";
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Reductors& R)
{
    out << "TheREDUCTORS := ";
    OutputEntries(out, R.myReductors);
    out << "\n";
    if (R.myUseBorel) {
        out << "The_BOREL_REDUCTORS := ";
        OutputEntries(out, R.myBorelReductors);
        out << "\n";
    }
    return out;
}

namespace {

// The cheap tests come first: component, then mask, and the exact divisibility test only for what
// passes both.
bool Divides(const ReductorData& E, std::int32_t c, const PPWithMask& p)
{
    return E.myModuleComp == c && IsSubset(E.myLPPForDiv.myMask(), p.myMask()) &&
           owner(PP(p))->myIsDivisible(raw(PP(p)), raw(PP(E.myLPPForDiv)));
}

} // namespace

// Finds a reducer for the active term of the cog, or null when there is none or the cog is
// finished. Borel reductors are tried first, then the ordinary list. Although R is const, the
// search writes its scratch buffers and use counts, so two threads must not search the same R at
// once.
GPoly* FindReducer(const ReductionCog& cog, const Reductors& R)
{
    if (cog->IamDone())
        return nullptr;
    const GRingInfo& env = R.myEnv();
    std::vector<std::int32_t>& exps = R.myScratchExps;
    exponents(exps, cog->myActiveLPP());
    if (!R.myBorelReductors.empty()) {
        const std::int32_t c =
            env.AmIModule() ? exps[static_cast<std::size_t>(env.mySpecialIndex())] : 0;
        PPWithMask& p = R.myScratchPP;
        owner(R.myScratchValue)->myAssign(raw(R.myScratchValue), exps);
        p = R.myScratchValue;
        for (ReductorData& E : R.myBorelReductors) {
            if (!Divides(E, c, p))
                continue;
            // An entry already updated is usable as it is. Otherwise the update tries to shift it
            // onto p, and on refusal the loop goes on to the next entry.
            if (E.myIsUpdated || E.myBorelUpdate(p, R)) {
                ++E.myCount;
                return E.myGPoly;
            }
        }
    }
    const std::size_t k = R.myFindReducerIndex(exps);
    return k < R.myReductors.size() ? R.myReductors[k].myGPoly : nullptr;
}

// Returns the first entry in key order whose lead divides the exponents and counts the use, so
// reductors with smaller keys are preferred. A result equal to the number of reductors means none
// was found.
std::size_t Reductors::myFindReducerIndex(const std::vector<std::int32_t>& exps) const
{
    const std::size_t n = exps.size();
    std::vector<std::uint16_t>& active = myScratchExps16;
    active.resize(n);
    for (std::size_t j = 0; j < n; ++j)
        active[j] = static_cast<std::uint16_t>(exps[j]);
    const GRingInfo& env = *myGRingInfo;
    const std::int32_t c =
        env.AmIModule() ? exps[static_cast<std::size_t>(env.mySpecialIndex())] : 0;
    const std::size_t size = myReductors.size();
    // If no minimal lead divides the term, no reductor does, because each inserted lead is a
    // multiple of a minimal one in its component. The reverse is not enough, since the divisor
    // found may belong to an excluded entry, so the scan still decides.
    if (myUsesMinimalLeads() && !myHasMinimalDivisor(active.data(), c))
        return size;
    DivMask dm;
    env.myDivMaskRule()->myAssignFromExpv(dm, active.data(), static_cast<std::int32_t>(n));
    // A bit set in the mask of an entry but not in that of the term proves that the entry cannot
    // divide. For entry mask 0110 and term mask 0010, the AND with the complement leaves 0100 and
    // the entry is skipped.
    const std::uint32_t notActive = ~dm.myBits();
    const std::uint16_t* e = myExpIndex.data();
    for (std::size_t k = 0; k < size; ++k, e += n) {
        if ((myMaskIndex[k] & notActive) != 0 || myCompIndex[k] != c)
            continue;
        std::size_t j = 0;
        while (j < n && e[j] <= active[j])
            ++j;
        if (j < n || myReductors[k].myIsExcluded)
            continue;
        ++myReductors[k].myCount;
        return k;
    }
    return size;
}

// Replaces the reductor by its multiple with lead p, once it has been used at least 100 times and
// p differs from its lead only in the special indeterminate. With special index 2, lead (1,0,2)
// and p = (1,0,5) give the factor (0,0,3), while p = (2,0,5) is refused. The caller must have
// checked that the lead divides p. A refusal leaves the entry and the scratch data of R unchanged,
// so FindReducer can continue its search.
bool ReductorData::myBorelUpdate(const PPWithMask& p, const Reductors& R)
{
    if (myCount <= 99)
        return false;
    const GRingInfo& env = R.myEnv();
    const PPMonoid& M = PPM(env.myNewSPR());
    std::vector<std::int32_t> ep;
    std::vector<std::int32_t> ee;
    exponents(ep, PP(p));
    exponents(ee, PP(myLPPForDiv));
    const std::int32_t s = env.mySpecialIndex();
    for (std::size_t i = 0; i < ep.size(); ++i) {
        ep[i] -= ee[i];
        if (static_cast<std::int32_t>(i) != s && ep[i] != 0)
            return false;
    }
    const PPMonoidElem r(M, ep);
    myGPoly->myMulByPP(r);
    // The lead must be taken over before the tail reduction: FindReducer passes its scratch power
    // product as p, and the searches made by myReduceTail overwrite it. Setting the flag first
    // also keeps those searches from trying to update this entry again.
    myLPPForDiv = p;
    myIsUpdated = true;
    myGPoly->myReduceTail(R);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reduction

ReductionCog ChooseReductionCog(const GRingInfo& env)
{
    // Geobuckets keep partial sums in buckets of growing size, so adding many long multiples does
    // not traverse the whole polynomial each time.
    switch (env.myCoeffKind()) {
    case FieldCoeffs:
        return NewGeobucketFieldCog(env.myNewSPR());
    case GCDDomainCoeffs:
        return NewGeobucketGCDCog(env.myNewSPR());
    default:
        ZARTA_THROW("Don't know what to do with these coefficients", "ChooseReductionCog");
    }
}

// The plain polynomial cogs suit short jobs, such as the single step in myPolySetSPoly, where
// buckets would not pay off.
ReductionCog ChoosePolyReductionCog(const GRingInfo& env)
{
    switch (env.myCoeffKind()) {
    case FieldCoeffs:
        return NewPolyFieldCog(env.myNewSPR());
    case GCDDomainCoeffs:
        return NewPolyGCDCog(env.myNewSPR());
    default:
        ZARTA_THROW("Don't know what to do with these coefficients", "ChooseReductionCog");
    }
}

// The reduction steps of the thread, counted across reductions: one reduction of long
// polynomials runs for seconds, so the interrupt request is polled every few steps.
namespace {
// The counter may wrap without disturbing the polling, as 2^32 is a multiple of 16.
thread_local std::uint32_t ourReductionSteps = 0;
constexpr std::uint32_t ourStepsBetweenPolls = 16;
} // namespace

// Cancels the active leading term again and again until no reductor divides the new one or nothing
// is left.
void ReduceActiveLM(const ReductionCog& cog, SugarDegree& sugar, const Reductors& R)
{
    while (GPoly* g = FindReducer(cog, R)) {
        if (++ourReductionSteps % ourStepsBetweenPolls == 0)
            CheckForInterrupt("GReductor");
        // The sugar is updated while the term to be cancelled is still active in the cog; after
        // myReduce another term has taken its place.
        sugar->myUpdate(cog, *g);
        cog->myReduce(g->myPoly, static_cast<std::uint32_t>(g->myLen));
    }
}

// When the active term has no reducer, it is set aside as part of the result and the next one is
// tried, so the tail is reduced as well as the lead.
void ReduceAll(const ReductionCog& cog, SugarDegree& sugar, const Reductors& R)
{
    for (;;) {
        ReduceActiveLM(cog, sugar, R);
        if (cog->IamDone())
            return;
        cog->myMoveToNextLM();
    }
}

// Full reduction, handed over to the flat versions when R keeps flat copies. Otherwise the cog
// takes over the polynomial, is run until done and gives the result back.
void GPoly::myReduce(const Reductors& R)
{
    if (IsZero(myPoly))
        return;
    if (R.myHasFlatCopies()) {
        FpReduction::ReduceAll(*this, R, R.myFlatReductionContext());
        return;
    }
    if (R.myHasFlatZZCopies()) {
        ZZReduction::ReduceAll(*this, R);
        return;
    }
    const ReductionCog cog = ChooseReductionCog(*myGRingInfo);
    cog->myAssignReset(myPoly, static_cast<std::uint32_t>(myLen));
    ReduceAll(cog, mySugarDeg, R);
    cog->myRelease(myPoly);
    // The lead may have changed or vanished, so all cached data is rebuilt. This has to precede
    // the division below, which uses the new leading coefficient to make the result monic over a
    // field.
    myUpdateLenLPPLCDegComp();
    if (!IsZero(myPoly) && !IsOne(myLeadingCoeff) && myGRingInfo->myCoeffKind() == FieldCoeffs) {
        NewRing(*myGRingInfo)
            .myDivByCoeff(raw(RefRingElem(myPoly)), raw(ConstRefRingElem(myLeadingCoeff)));
        myLeadingCoeff = 1;
    }
}

void GPoly::myReduceTail(const Reductors& R)
{
    if (IsZero(myPoly))
        return;
    const ReductionCog cog = ChooseReductionCog(*myGRingInfo);
    cog->myAssignReset(myPoly, static_cast<std::uint32_t>(myLen));
    // Setting the leading term aside first keeps it out of the reduction. The leading power
    // product therefore stays valid and only the length is recounted.
    cog->myMoveToNextLM();
    ReduceAll(cog, mySugarDeg, R);
    cog->myRelease(myPoly);
    myLen = NumTerms(myPoly);
}

// Reduces by the single polynomial h and stops as soon as the active term is smaller than the lead
// of h: later terms are smaller still, and a multiple of the lead cannot be smaller than it. Terms
// not reached stay in the cog and are returned by its release.
void ReduceByGPoly(const ReductionCog& cog, SugarDegree& sugar, const GPoly& h)
{
    const PPMonoid& M = owner(h.myLPPForOrd);
    const auto below = [&]() {
        // IamDone must be asked first, since a finished cog has no active term to compare.
        return cog->IamDone() || M->myCmp(raw(cog->myActiveLPP()), raw(h.myLPPForOrd)) < 0;
    };
    if (below())
        return;
    const GRingInfo& env = h.myEnv();
    const std::int32_t c = env.myComponent(PP(h.myLPPForDiv));
    PPWithMask p(env.myPPM(), env.myDivMaskRule());
    std::vector<std::int32_t> exps;
    for (;;) {
        exponents(exps, cog->myActiveLPP());
        p = exps;
        const std::int32_t cp = env.myComponent(PP(p));
        if (cp == c && IsSubset(mask(h.myLPPForDiv), mask(p)) &&
            owner(PP(p))->myIsDivisible(raw(PP(p)), raw(PP(h.myLPPForDiv)))) {
            sugar->myUpdate(cog, h);
            cog->myReduce(h.myPoly, static_cast<std::uint32_t>(h.myLen));
        } else {
            cog->myMoveToNextLM();
        }
        if (below())
            return;
    }
}

// For callers that track no sugar: the updates go to a temporary that is thrown away.
void ReduceByGPoly(const ReductionCog& cog, const GPoly& h)
{
    SugarDegree constant = NewWDegConst(RingElem(h.myEnv().myNewSPR()));
    ReduceByGPoly(cog, constant, h);
}

// If the lead is already below that of h, no tail term can be a multiple of it, and the setup of a
// cog is saved. The sugar of this polynomial is not updated.
void GPoly::myReduceTail(const GPoly& h)
{
    const PPMonoid& M = owner(myLPPForOrd);
    if (IsZero(myPoly) || M->myCmp(raw(myLPPForOrd), raw(h.myLPPForOrd)) < 0)
        return;
    const ReductionCog cog = ChooseReductionCog(*myGRingInfo);
    cog->myAssignReset(myPoly, static_cast<std::uint32_t>(myLen));
    cog->myMoveToNextLM();
    ReduceByGPoly(cog, h);
    cog->myRelease(myPoly);
    myLen = NumTerms(myPoly);
}

// Multiplies f so that its lead becomes the LCM, then lets one reduction by g cancel it. For leads
// x^2*y and x*y^3, t is y^2 and the common lead x^2*y^3. Only myPoly is set, so the caller must
// refresh the cached data. This object must not be g, which is read after myPoly has been
// overwritten.
void GPoly::myPolySetSPoly(const GPoly& f, const GPoly& g)
{
    const SparsePolyRing P(myGRingInfo->myNewSPR());
    myPoly = f.myPoly;
    const PPMonoidElem t = colon(g.myLPPForOrd, f.myLPPForOrd);
    P->myMulByPP(raw(RefRingElem(myPoly)), raw(t));
    const ReductionCog cog = ChoosePolyReductionCog(*myGRingInfo);
    // The length of f is still right here, because multiplying by t keeps the number of terms.
    cog->myAssignReset(myPoly, static_cast<std::uint32_t>(f.myLen));
    cog->myReduce(g.myPoly, static_cast<std::uint32_t>(g.myLen));
    cog->myRelease(myPoly);
}

// The sugar comes from the pair, so a pair of two polynomials must have gone through myComplete
// before. For an input pair the polynomial is just copied.
void GPoly::myAssignSPoly(const GPair& pair, std::int32_t age)
{
    myIsActive = true;
    if (pair.IsInputPair())
        myPoly = pair.myFirstGPoly->myPoly;
    else
        myPolySetSPoly(*pair.myFirstGPoly, *pair.mySecondGPoly);
    myUpdateLenLPPLCDegComp();
    myAge = age;
    mySugarDeg = pair.mySugarDeg;
}

} // namespace Zarta
