// Engine polynomials and the reductor set of the Buchberger engine: each polynomial of a run
// kept with its leading data (leading power product for order and for divisibility tests,
// leading coefficient, length, degree, component, sugar, age), the reductor entries that point
// to basis elements, the search for a reducer, and the reductions of engine polynomials.
#ifndef ZARTA_GPOLY_H
#define ZARTA_GPOLY_H

#include "Zarta/GRingInfo.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPWithMask.h"
#include "Zarta/ReductionCog.h"
#include "Zarta/SugarDegree.h"
#include "Zarta/degree.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <vector>

namespace Zarta {

class GPair;
class Reductors;
namespace FpReduction {
class Context;
} // namespace FpReduction
namespace ZZReduction {
class Context;
class FlatPoly;
struct Copies;
} // namespace ZZReduction

// Passed to the constructor that takes the value of its polynomial.
struct ClearTag
{};
inline constexpr ClearTag clear{};

// A polynomial of the engine's ring with its leading data.  Invariant: myLPPForOrd,
// myLPPForDiv (with its mask), myLPPComp and myWDegree describe the leading power product of
// myPoly and myLen is its number of terms; a polynomial that became zero keeps its degree.
class GPoly
{
public:
    // The zero record: power products 1, coefficient 0, length 0, component 0, the zero degree.
    explicit GPoly(const GRingInfo& env);
    // Takes the value of the non-zero f (f becomes zero) or a copy of it, with the given age.
    // The errors of LPP and LC for f = 0.
    GPoly(RefRingElem f, const GRingInfo& env, ClearTag, std::int32_t age);
    GPoly(ConstRefRingElem f, const GRingInfo& env, std::int32_t age);
    GPoly(const GPoly& copy) = default;
    // Copies every field but keeps the target's environment.
    GPoly& operator=(const GPoly& rhs);

    // Re-establishes the invariant after myPoly changed.
    void myUpdateLenLPPLCDegComp();
    void mySetSugar(const SugarDegree& s) { mySugarDeg = s; }
    // Appends the terms of h's polynomial (or of p), all smaller than those of myPoly; the
    // argument becomes zero and only myLen is refreshed.
    void myAppendClear(GPoly& h);
    void myAppendClear(RefRingElem p);
    // Multiplies the record by the power product t of the new ring's monoid.
    void myMulByPP(ConstRefPPMonoidElem t);
    // Divides the non-zero polynomial by the largest power of indeterminate i dividing every
    // term; leading coefficient, length, component and sugar stay.
    void myRemoveIndetPower(std::int32_t i);

    // Full reduction by R, then normalisation (monic over a field, content-free over a GCD
    // domain).
    void myReduce(const Reductors& R);
    // Reduction of everything but the leading term by R (not normalised), or by the one
    // element h, stopping below LPP(h) and leaving the sugar alone.
    void myReduceTail(const Reductors& R);
    void myReduceTail(const GPoly& h);
    // myPoly becomes the S-polynomial of f and g (the other fields are not refreshed).
    void myPolySetSPoly(const GPoly& f, const GPoly& g);
    // The record becomes the polynomial of the pair (a copy of the input polynomial for an
    // input pair), with the given age and the pair's sugar.
    void myAssignSPoly(const GPair& pair, std::int32_t age);

    const GRingInfo& myEnv() const noexcept { return *myGRingInfo; }

    PPWithMask myLPPForDiv;
    PPMonoidElem myLPPForOrd;
    RingElem myLeadingCoeff;
    RingElem myPoly;
    const GRingInfo* myGRingInfo;
    bool myIsActive;
    std::int32_t myLen;
    std::int32_t myLPPComp;
    degree myWDegree;
    SugarDegree mySugarDeg;
    std::int32_t myAge;
};

bool IsZero(const GPoly& g);
// dst takes src's data; src becomes an empty record of dst's environment.
void AssignClear(GPoly& dst, GPoly& src);
// The smallest exponent of indeterminate i over the terms of g; 2147483647 for g = 0.
std::int32_t MinExponent(const GPoly& g, std::int32_t i);
// "[" poly ", Record[IsActive=" ... "]]".
std::ostream& operator<<(std::ostream& out, const GPoly& g);

// One entry of the reductor set.
class ReductorData
{
public:
    ReductorData(GPoly* g, std::int32_t component, std::int32_t count);

    // For an entry of the Borel vector whose power product divides p: when chosen at least 100
    // times and p/LPP is a power of the special indeterminate only, the Borel copy becomes its
    // multiple by that power with a reduced tail, the entry's power product becomes p, and the
    // answer is true.
    bool myBorelUpdate(const PPWithMask& p, const Reductors& R);

    GPoly* myGPoly;
    std::int32_t myKey;
    std::int32_t myModuleComp;
    PPWithMask myLPPForDiv;
    std::int32_t myCount;
    bool myIsUpdated;
    bool myIsExcluded;
};

std::ostream& operator<<(std::ostream& out, const ReductorData& r);

// The basis elements ready for reduction, ascending by age.  Entries point to polynomials the
// engine owns (and, with Borel reductors, to copies the set owns).
class Reductors
{
public:
    // Option 1: no Borel reductors; any other value keeps Borel copies.  Both vectors reserve
    // room for 10000 entries.
    Reductors(const GRingInfo& env, std::int32_t option);
    Reductors(const Reductors&) = delete;
    Reductors& operator=(const Reductors&) = delete;

    // Adds the basis element g at its place in key order.
    void myInsert(GPoly* g, std::int32_t count);
    // The position of g's entry, or myReductors.size().
    std::size_t myFind(const GPoly* g) const;
    // Reduces the tail of h by every entry's element, from the last entry to the first.
    void myReduceTails(GPoly& h) const;
    void myClearBorelUpdates();
    void myClear();

    const GRingInfo& myEnv() const noexcept { return *myGRingInfo; }
    std::int32_t mySize() const noexcept { return static_cast<std::int32_t>(myReductors.size()); }

    // The position of the entry that reduces the power product with exponents exps (of the
    // environment's myPPM), as FindReducer chooses it among the entries of myReductors (its
    // count rises), or myReductors.size() when none does.
    std::size_t myFindReducerIndex(const std::vector<std::int32_t>& exps) const;
    // Flat copies of the reducers' polynomials, kept when the environment asks for flat
    // reductions (IsFlatFpReduction) and the set has no Borel reductors.
    bool myHasFlatCopies() const noexcept { return myFlatContext != nullptr; }
    const FpReduction::Context& myFlatReductionContext() const noexcept { return *myFlatContext; }
    const std::vector<std::uint64_t>& myFlatCopy(std::size_t k) const { return myFlatPolys[k]; }
    // Flat copies over the integers, kept when the environment asks for them
    // (IsFlatZZReduction) and the set has no Borel reductors.
    bool myHasFlatZZCopies() const noexcept { return myZZCopies != nullptr; }
    const ZZReduction::Context& myFlatZZContext() const noexcept;
    const ZZReduction::FlatPoly& myFlatZZCopy(std::size_t k) const;
    // Whether the search asks the minimal power products of the entries first: with the
    // thread's filter on (SetMinimalLeadsFilter), when there are at least four entries for
    // each minimal power product.
    bool myUsesMinimalLeads() const noexcept;
    // Renews the flat copy of g's entry after g's polynomial changed.
    void myRefresh(const GPoly* g);

    // NB: mutable because choosing a reducer counts the choice in the entry.
    mutable std::vector<ReductorData> myReductors;
    mutable std::vector<ReductorData> myBorelReductors;
    mutable std::list<GPoly> myBorelGPolys;
    bool myUseBorel;
    const GRingInfo* myGRingInfo;

private:
    friend GPoly* FindReducer(const ReductionCog& cog, const Reductors& R);
    // Exchanges entries i and j of myReductors with their index data.
    void mySwapEntries(std::size_t i, std::size_t j);
    // Adds the power product exps (component c) of a new entry to the minimal ones.
    void myAddMinimal(const std::uint16_t* exps, std::int32_t c);
    // Whether a minimal power product of component c divides active.
    bool myHasMinimalDivisor(const std::uint16_t* active, std::int32_t c) const noexcept;

    // An index of myReductors in flat arrays, so that a search scans a few words per entry:
    // the mask bits, the component key and the exponents (NumIndets per entry) of each entry's
    // power product.
    std::int32_t myNumIndets;
    std::vector<std::uint32_t> myMaskIndex;
    std::vector<std::int32_t> myCompIndex;
    std::vector<std::uint16_t> myExpIndex;
    // The minimal power products of the entries: of every entry, excluded or not, the same
    // exponents (as myExpIndex holds them) and component as an entry whose power product
    // divides it in its component, and of no two the one dividing the other.  A power product
    // that none of them divides has no reducer, which spares the scan of every entry for most
    // terms of a long tail: most entries of a long run are superseded elements.
    std::vector<std::int32_t> myMinimalComps;
    std::vector<std::uint16_t> myMinimalExps;
    std::shared_ptr<const FpReduction::Context> myFlatContext;
    mutable std::vector<std::vector<std::uint64_t>> myFlatPolys;
    std::shared_ptr<ZZReduction::Copies> myZZCopies;
    // The active power product of a search, kept to spare allocations.
    mutable PPWithMask myScratchPP;
    mutable PPMonoidElem myScratchValue;
    mutable std::vector<std::int32_t> myScratchExps;
    mutable std::vector<std::uint16_t> myScratchExps16;
};

std::ostream& operator<<(std::ostream& out, const Reductors& R);

// Whether the reducer search of the thread may first ask the minimal power products of the
// reductor set (the default; Reductors::myUsesMinimalLeads); off, every search scans every
// entry, as the tests that compare both ask.
void SetMinimalLeadsFilter(bool on) noexcept;
bool IsMinimalLeadsFilterOn() noexcept;

// The reducer of the active leading term of cog (null when the cog is done or none divides
// it): a usable Borel entry first, then the oldest non-excluded entry of the same component
// whose power product divides; its count rises.
GPoly* FindReducer(const ReductionCog& cog, const Reductors& R);

// A new geobucket cog (ChooseReductionCog) or plain cog (ChoosePolyReductionCog) over the
// environment's new ring for its coefficient kind.  The free-text error "Don't know what to do
// with these coefficients" (where "ChooseReductionCog") for any other kind.
ReductionCog ChooseReductionCog(const GRingInfo& env);
ReductionCog ChoosePolyReductionCog(const GRingInfo& env);
// Reduction of the cog's active leading term (ReduceActiveLM) or of its whole active part
// (ReduceAll) by R, the sugar updated before each step.
void ReduceActiveLM(const ReductionCog& cog, SugarDegree& sugar, const Reductors& R);
void ReduceAll(const ReductionCog& cog, SugarDegree& sugar, const Reductors& R);
// Reduction of the active part by h down to LPP(h); the second form with a constant sugar.
void ReduceByGPoly(const ReductionCog& cog, SugarDegree& sugar, const GPoly& h);
void ReduceByGPoly(const ReductionCog& cog, const GPoly& h);

} // namespace Zarta

#endif // ZARTA_GPOLY_H
