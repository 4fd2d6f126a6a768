// The Buchberger engine that computes every Groebner basis of the library: sugar-ordered
// critical pairs, the criteria Back, Cop, Div and Gebauer-Moeller, reduction by geobucket cogs,
// statistics and trace, and the final interreduction.
#ifndef ZARTA_GREDUCTOR_H
#define ZARTA_GREDUCTOR_H

#include "Zarta/GPair.h"
#include "Zarta/GPoly.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/ReductorStats.h"
#include "Zarta/degree.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <list>
#include <vector>

namespace Zarta {

// The four criteria switches: Back (the B criterion on old pairs), Cop (pairs of coprime
// leading power products dropped), Div (a basis element whose leading power product the new
// one divides made inactive), GM (the Gebauer-Moeller insertion of new pairs).
struct GBCriteria
{
    bool myBack;
    bool myCop;
    bool myDiv;
    bool myGM;
};

inline constexpr GBCriteria AllGBCriteria{true, true, true, true};

// The statistics level of the library's own computations: -1, no statistics and no log.
inline constexpr std::int32_t ourDefaultStatLevel = -1;

// One run of Buchberger's algorithm on polynomials of the environment's new ring.  Construct,
// myDoGBasis, then myCopyBasis.  The trace goes to the process's log stream (std::clog).  The
// engine polls the library's interrupt request before every pair step (CheckForInterrupt,
// where "GReductor"); an interrupted engine is simply abandoned.
class GReductor
{
public:
    // The store becomes a copy of the list, in its order; the records refer to env, which
    // must outlive the engine.
    GReductor(const GRingInfo& env, const std::list<GPoly>& polys, std::int32_t StatLevel,
              std::int32_t AlgorithmCode, std::int32_t ReductorsOption, bool dynamic,
              GBCriteria criteria);
    // Every non-zero polynomial becomes a record of age 0, the store sorted by decreasing
    // leading power product; zero polynomials are skipped but counted as inputs.
    GReductor(const GRingInfo& env, const std::vector<RingElem>& polys, std::int32_t StatLevel,
              std::int32_t AlgorithmCode, std::int32_t ReductorsOption, bool dynamic,
              GBCriteria criteria);
    // Copies the environment, the store, the statistics, the criteria and the flags; pairs,
    // basis and reductors start empty.
    GReductor(const GReductor& copy);
    GReductor& operator=(const GReductor&) = delete;

    void myDoGBasis();
    void myPrepareGBasis();
    void myReduceCurrentSPoly();
    void myUpdateBasisAndPairs();
    // Interreduces the basis.  knownComplete: the caller knows the basis to be a Groebner
    // basis although pairs are left.
    void myFinalizeGBasis(bool knownComplete = false);
    // Whether the leading power product of another non-zero basis element in the component of
    // g divides that of g.
    bool myIsRedundantInBasis(const GPoly& g) const;
    // The loop of the saturating driver: after each non-zero reduction the last indeterminate
    // is divided out.
    void myDoSaturatingGBasis();
    // Always ERR::SERIOUS (where "myDoSATMixGBasis: should not be called!").
    void myDoSATMixGBasis();
    // out becomes the polynomials of the active basis elements, in basis order.
    void myCopyBasis(std::vector<RingElem>& out) const;

    // The pair update of a new basis element.
    void myMakeNewPairs(GPairList& N);
    std::int32_t myGMInsert(GPairList& N, const GPair& P);
    void myApplyBCriterion();

    void myPrintReductors(std::ostream& out) const;
    void myPrintBasis(std::ostream& out) const;
    void myPrintPairs(std::ostream& out) const;

    const GRingInfo& myEnvironment() const noexcept { return myEnv; }
    const ReductorStats& myStatistics() const noexcept { return myStats; }
    const GPairList& myPairs() const noexcept { return myPairList; }
    const std::list<GPoly*>& myBasisList() const noexcept { return myBasis; }
    const std::list<GPoly>& myStore() const noexcept { return myPolyStore; }
    const Reductors& myReductors() const noexcept { return myReductorSet; }
    const GPoly& mySPoly() const noexcept { return myCurrentSPoly; }

    friend std::ostream& operator<<(std::ostream& out, const GReductor& GR);

private:
    // The criteria and trace switches as the constructor leaves them.
    void myApplyCriteriaSwitches();

    GRingInfo myEnv;
    GPairList myPairList;
    Reductors myReductorSet;
    std::list<GPoly*> myBasis;
    std::list<GPoly> myPolyStore;
    GPoly myCurrentSPoly;
    degree myOldDeg;
    degree myCurrentPairDeg;
    ReductorStats myStats;
    bool myPrepared;
    std::int32_t myNextAge;
    bool myDynamicFlag;
    bool myWrongLPPFlag;
    GBCriteria myCriteria;
    std::int32_t myAlgorithmCode;
};

std::ostream& operator<<(std::ostream& out, const GReductor& GR);

} // namespace Zarta

#endif // ZARTA_GREDUCTOR_H
