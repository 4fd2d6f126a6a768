// The Buchberger engine: construction, preparation, the pair steps, the basis update with the
// criteria Div, Gebauer-Moeller, Cop and Back, the final interreduction, the saturating loop,
// the trace and the printed state.
#include "Zarta/GReductor.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "Zarta/time.h"

#include <iostream>

namespace Zarta {

namespace {

// All traces and statistics go to std::clog, which is buffered; the progress messages therefore
// flush explicitly to appear before a long reduction ends.
std::ostream& Log()
{
    return std::clog;
}

// Strict comparison, as std::list::sort requires. That sort is stable, so polynomials with equal
// leading power products keep their input order.
bool LPPGreater(const GPoly& a, const GPoly& b)
{
    const PPMonoid& M = owner(a.myLPPForOrd);
    return M->myCmp(raw(a.myLPPForOrd), raw(b.myLPPForOrd)) > 0;
}

} // namespace

// Takes the list as it stands, with no filtering of zeros and no sorting. The reductor set and the
// current S-polynomial are built from the member myEnv, not from the argument, so myEnv must stay
// declared before them in the class.
GReductor::GReductor(const GRingInfo& env, const std::list<GPoly>& polys, std::int32_t StatLevel,
                     std::int32_t AlgorithmCode, std::int32_t ReductorsOption, bool dynamic,
                     GBCriteria criteria)
    : myEnv(env), myReductorSet(myEnv, ReductorsOption), myPolyStore(polys), myCurrentSPoly(myEnv),
      myOldDeg(GradingDim(env.myNewSPR())), myCurrentPairDeg(GradingDim(env.myNewSPR())),
      myStats(NumericCast<std::int32_t>(polys.size()), StatLevel), myPrepared(false), myNextAge(0),
      myDynamicFlag(dynamic), myWrongLPPFlag(false), myCriteria(criteria),
      myAlgorithmCode(AlgorithmCode)
{
    myApplyCriteriaSwitches();
}

GReductor::GReductor(const GRingInfo& env, const std::vector<RingElem>& polys,
                     std::int32_t StatLevel, std::int32_t AlgorithmCode,
                     std::int32_t ReductorsOption, bool dynamic, GBCriteria criteria)
    : myEnv(env), myReductorSet(myEnv, ReductorsOption), myCurrentSPoly(myEnv),
      myOldDeg(GradingDim(env.myNewSPR())), myCurrentPairDeg(GradingDim(env.myNewSPR())),
      myStats(NumericCast<std::int32_t>(polys.size()), StatLevel), myPrepared(false), myNextAge(0),
      myDynamicFlag(dynamic), myWrongLPPFlag(false), myCriteria(criteria),
      myAlgorithmCode(AlgorithmCode)
{
    // Zeros are left out because they have no leading power product to sort on. The size handed to
    // myStats above still counts them: 5 inputs with 1 zero give 5 there and 4 entries in
    // myPolyStore.
    for (const RingElem& f : polys)
        if (!IsZero(f))
            myPolyStore.emplace_back(f, myEnv, 0);
    myPolyStore.sort(LPPGreater);
    myApplyCriteriaSwitches();
}

GReductor::GReductor(const GReductor& copy)
    : myEnv(copy.myEnv), myReductorSet(myEnv, copy.myReductorSet.myUseBorel ? 0 : 1),
      myPolyStore(copy.myPolyStore), myCurrentSPoly(myEnv), myOldDeg(copy.myOldDeg),
      myCurrentPairDeg(copy.myCurrentPairDeg), myStats(copy.myStats), myPrepared(copy.myPrepared),
      myNextAge(copy.myNextAge), myDynamicFlag(copy.myDynamicFlag),
      myWrongLPPFlag(copy.myWrongLPPFlag), myCriteria(copy.myCriteria),
      myAlgorithmCode(copy.myAlgorithmCode)
{}

// A criterion that is switched off has nothing to report, so its trace is silenced too. Must run
// after both myCriteria and myStats are set.
void GReductor::myApplyCriteriaSwitches()
{
    if (!myCriteria.myCop)
        myStats.myCopTrace = false;
    if (!myCriteria.myGM)
        myStats.myGMTrace = false;
}

// Each round takes one pair off the queue inside myReduceCurrentSPoly, so the loop advances even
// when the result is zero. Only a nonzero remainder enters the basis and creates new pairs.
void GReductor::myDoGBasis()
{
    myPrepareGBasis();
    while (!myPairList.empty()) {
        CheckForInterrupt("GReductor");
        myReduceCurrentSPoly();
        if (IsZero(myCurrentSPoly))
            continue;
        myUpdateBasisAndPairs();
    }
    myFinalizeGBasis();
}

void GReductor::myPrepareGBasis()
{
    // The sugar has to be set before the pairs are built, because the pair order reads it.
    for (GPoly& g : myPolyStore)
        g.mySetSugar(myEnv.mySugar(g.myPoly));
    // Each input polynomial is queued as a pair of its own instead of going straight into the
    // basis, so inputs are reduced like S-polynomials. The index here is a position in
    // myPolyStore; pairs made later carry positions in myBasis.
    std::int32_t i = 0;
    for (const GPoly& g : myPolyStore)
        Insert(myPairList, GPair(g, i++));
    myPrepared = true;
    // The coprime criterion does not hold for modules. With f = x*e1 + e2 and g = y*e1 the leading
    // power products are coprime, yet y*f - x*g = y*e2, which neither f nor g can reduce.
    if (myEnv.AmIModule()) {
        myCriteria.myCop = false;
        myStats.myCopTrace = false;
    }
    // Both degrees start at that of the first pair, so a degree change is reported only once the
    // queue really moves to another degree.
    if (!myPairList.empty()) {
        myOldDeg = myPairList.front().myWDegree;
        myCurrentPairDeg = myOldDeg;
    }
    myStats.myLastReductionTime = 0.0;
    // Holds the starting time during the run; myFinalizeGBasis turns it into the elapsed time, so
    // the two calls must come in this order.
    myStats.myTotalTime = CpuTime();
    if (myStats.myDegreeTrace)
        Log() << "\n[log] ********* Starting_Pair_Degree=" << myCurrentPairDeg << "\n";
}

void GReductor::myReduceCurrentSPoly()
{
    if (!myPrepared) {
        Log() << "GReductor: no preparation done ";
        return;
    }
    if (myPolyStore.empty() || myPairList.empty())
        return;
    std::ostream& log = Log();
    if (myStats.myPairCountTrace)
        log << "[log] pair num =" << myPairList.size() << " " << std::flush;
    // A reference into the queue: it must not be read after the pop_front below.
    const GPair& pair = myPairList.front();
    if (myStats.myPairTrace)
        log << "doing=" << pair;
    double reductionTime = 0.0;
    // A coprime pair is discarded without computing anything: the current S-polynomial is set to
    // zero, which the calling loop treats like a reduction to zero. No age is used up.
    if (pair.myIsCoprime && myCriteria.myCop) {
        myCurrentSPoly = GPoly(myEnv);
        if (myStats.myCopTrace)
            log << "COP" << std::flush;
        ++myStats.myCopKilled;
        myStats.myLastReductionTime = 0.0;
    } else {
        myCurrentSPoly.myAssignSPoly(pair, myNextAge);
        ++myNextAge;
        // Records the length before reduction; the second member is filled in with the length
        // afterwards, so nothing else may be appended to myPolyLens in between.
        myStats.myPolyLens.emplace_back(myCurrentSPoly.myLen, 0);
        if (myStats.myPairTrace) {
            if (IsZero(myCurrentSPoly))
                log << "SPOLY IS ZERO BEFORE REDUCTION !\n";
            log << " SPolyLen=" << myCurrentSPoly.myLen << " reduction=" << std::flush;
        }
        const double start = CpuTime();
        myCurrentSPoly.myReduce(myReductorSet);
        reductionTime = CpuTime() - start;
        myStats.myLastReductionTime = reductionTime;
        ++myStats.myReductions;
        myStats.myPolyLens.back().second = myCurrentSPoly.myLen;
        if (IsZero(myCurrentSPoly)) {
            if (myStats.myPairTrace)
                log << "0" << std::flush;
            ++myStats.myUseless;
        } else {
            if (myStats.myPairTrace)
                log << myCurrentSPoly.myLPPForOrd << "+..<" << myBasis.size()
                    << "> Len=" << myCurrentSPoly.myLen << " Comp=" << myCurrentSPoly.myLPPComp
                    << std::flush;
            ++myStats.myUseful;
            if (myStats.myPairTrace && myCurrentSPoly.myLen <= 2)
                log << " EASY REDUCTOR FOUND  LEN=" << myCurrentSPoly.myLen
                    << " DEG=" << myCurrentSPoly.myWDegree << "\n";
        }
    }
    if (myStats.myPairTrace)
        log << " time=" << reductionTime << " \n" << std::flush;
    // The pair is removed whatever the outcome was. The rest of the method only does the degree
    // bookkeeping for the pair that is now in front.
    myPairList.pop_front();
    if (myPairList.empty()) {
        myStats.myRecordDegree(myCurrentPairDeg, 0);
        return;
    }
    myCurrentPairDeg = myPairList.front().myWDegree;
    if (cmp(myCurrentPairDeg, myOldDeg) == 0)
        return;
    if (myStats.myDegreeTrace)
        log << "\n[log] ********* Current_Pair_Degree_Now=" << myCurrentPairDeg
            << "\tSugar = " << myPairList.front().mySugarDeg << "\n";
    // The entry is for the degree just left, with the number of pairs still queued, so it has to
    // be written before myOldDeg is overwritten.
    myStats.myRecordDegree(myOldDeg, NumericCast<std::int32_t>(myPairList.size()));
    myOldDeg = myCurrentPairDeg;
}

void GReductor::myUpdateBasisAndPairs()
{
    // Tails are treated at each update only for GradedHomogInput, the one case in which
    // myFinalizeGBasis skips its own reduction pass.
    if (myEnv.myInputAndGrading() == GradedHomogInput)
        myReductorSet.myReduceTails(myCurrentSPoly);
    // myPolyStore owns the polynomials, while the reductor set and myBasis receive a pointer to
    // the stored element. This relies on a std::list never moving its elements; a vector would
    // leave those pointers dangling when it grows.
    myPolyStore.push_back(myCurrentSPoly);
    GPoly* g = &myPolyStore.back();
    myReductorSet.myInsert(g, 0);
    myBasis.push_back(g);
    GPairList N;
    myMakeNewPairs(N);
    // Runs on the old pairs only, before the merge: the new pairs, which contain the new
    // polynomial themselves, must not be tested against it.
    if (myCriteria.myBack)
        myApplyBCriterion();
    // Completion is put off until here so that no work is spent on pairs the criteria have already
    // removed. It has to precede the sort, which needs the completed data.
    for (GPair& P : N)
        P.myComplete();
    N.sort();
    // merge needs both lists sorted by the same order, and leaves N empty.
    myPairList.merge(N);
}

// Pairs the newest basis element, at position n - 1, with each active earlier one in the same
// component. With n = 4 the loop visits positions 0 to 2 and stops before the new element itself.
void GReductor::myMakeNewPairs(GPairList& N)
{
    const std::int32_t n = NumericCast<std::int32_t>(myBasis.size());
    const GPoly& g = *myBasis.back();
    const std::int32_t c = g.myLPPComp;
    std::ostream& log = Log();
    std::int32_t considered = 0;
    std::int32_t j = 0;
    for (auto it = myBasis.begin(); j < n - 1; ++it, ++j) {
        GPoly& f = **it;
        if (!f.myIsActive || f.myLPPComp != c)
            continue;
        // The mask test is a cheap necessary condition that avoids most exact divisibility tests.
        // When the new leading power product divides that of f, say x against x^2, f is made
        // inactive and forms no pairs in later updates. The pair with g is still made below, since
        // it accounts for what f contributed.
        if (myCriteria.myDiv && IsSubset(mask(g.myLPPForDiv), mask(f.myLPPForDiv)) &&
            owner(PP(f.myLPPForDiv))
                ->myIsDivisible(raw(PP(f.myLPPForDiv)), raw(PP(g.myLPPForDiv)))) {
            if (myStats.myDeletionTrace)
                log << "<" << j << "> " << f.myLPPForOrd << " DELETED BY NEW "
                    << "<" << n - 1 << "> " << g.myLPPForOrd << "\n";
            f.myIsActive = false;
            ++myStats.myPolyDeleted;
        }
        ++considered;
        ++myStats.myPInserted;
        GPair P(f, g, j, n - 1);
        if (myCriteria.myGM) {
            myStats.myGMConsidered += myGMInsert(N, P);
        } else {
            myStats.myGMConsidered = 0;
            // NB: the pair order reads the sugar, so the pair is completed before it is placed.
            P.myComplete();
            Insert(N, P);
        }
    }
    // Counted before the coprime pass, so the two criteria are credited separately. With 5 pairs
    // considered and 3 left here, GM is credited with 2.
    const std::int32_t survivors = NumericCast<std::int32_t>(N.size());
    myStats.myGMKilled += considered - survivors;
    if (myStats.myGMTrace && considered != survivors)
        log << "[GM KILLED " << considered - survivors << " OUT OF " << considered << "]\n";
    // Coprime pairs are removed only now because they first had to serve in myGMInsert, where they
    // can eliminate other pairs. Dropping them earlier would let those others survive.
    if (myCriteria.myCop) {
        std::int32_t removed = 0;
        for (auto it = N.begin(); it != N.end();) {
            if (it->myIsCoprime) {
                it = N.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        if (myStats.myCopTrace && removed != 0)
            log << "[COP KILLED " << removed << " OUT OF " << considered << "]\n";
        myStats.myCopKilled += removed;
    }
    if (myStats.myNewPairsTrace) {
        log << "NEW PAIRS " << N.size() << "  ";
        for (const GPair& P : N)
            log << "<" << P.myFirstIndex << "," << P.mySecondIndex << ">, ";
        log << "\n";
    }
}

// Keeps N free of pairs in one component whose LCMs divide one another. P is therefore either
// rejected by an entry or removes entries, never both: if Q divided P and P divided R, then Q and
// R could not have been in N together. Returns the number of entries examined.
std::int32_t GReductor::myGMInsert(GPairList& N, const GPair& P)
{
    bool insert = true;
    std::int32_t count = 0;
    const PPMonoid& M = owner(PP(P.myLCM));
    for (auto it = N.begin(); it != N.end();) {
        if (!insert)
            break;
        ++count;
        GPair& Q = *it;
        if (Q.myComp != P.myComp) {
            ++it;
            continue;
        }
        if (IsSubset(mask(Q.myLCM), mask(P.myLCM)) &&
            M->myIsDivisible(raw(PP(P.myLCM)), raw(PP(Q.myLCM)))) {
            insert = false;
            // On equal LCMs the coprime pair is preferred. For a new x, the partner x*y gives LCM
            // x*y and is not coprime, while y gives the same LCM and is. The second replaces the
            // first, and the coprime pass then removes it, so neither is reduced.
            if (mask(Q.myLCM) == mask(P.myLCM) &&
                M->myIsEqual(raw(PP(Q.myLCM)), raw(PP(P.myLCM))) && !Q.myIsCoprime && P.myIsCoprime)
                Q = P;
            ++it;
        } else if (IsSubset(mask(P.myLCM), mask(Q.myLCM)) &&
                   M->myIsDivisible(raw(PP(Q.myLCM)), raw(PP(P.myLCM)))) {
            it = N.erase(it);
        } else {
            ++it;
        }
    }
    if (insert)
        N.push_back(P);
    return count;
}

// Reads the new polynomial from the back of myPolyStore, so it must be called after the push and
// before anything else is appended. Pairs in another component are left alone.
void GReductor::myApplyBCriterion()
{
    const GPoly& g = myPolyStore.back();
    const std::int32_t c = g.myLPPComp;
    std::ostream& log = Log();
    for (auto it = myPairList.begin(); it != myPairList.end();) {
        ++myStats.myBackConsidered;
        if (it->myComp == c && !it->myPassesBTest(g.myLPPForDiv)) {
            if (myStats.myDeletionTrace)
                log << *it << " KILLED BY NEW POLY " << g.myLPPForDiv << " BCRIT\n";
            ++myStats.myBKilled;
            it = myPairList.erase(it);
        } else {
            ++it;
        }
    }
}

// Compares addresses to skip g itself, and looks only at what is still in myBasis. Of two elements
// with equal leading power products the first one tested is dropped, and the second then stays.
bool GReductor::myIsRedundantInBasis(const GPoly& g) const
{
    for (const GPoly* h : myBasis)
        if (h != &g && !IsZero(*h) && h->myLPPComp == g.myLPPComp &&
            IsDivisible(g.myLPPForDiv, h->myLPPForDiv))
            return true;
    return false;
}

// Interreduces the basis in place unless the grading is GradedHomogInput. Elements leave myBasis
// only as pointers; the polynomials remain in myPolyStore.
void GReductor::myFinalizeGBasis(bool knownComplete)
{
    myStats.myTotalTime = CpuTime() - myStats.myTotalTime;
    if (myEnv.myInputAndGrading() != GradedHomogInput) {
        // NB: with no pair left (or knownComplete) the basis is a Groebner basis, and so is
        // what remains of it without an element whose leading power product (in its
        // component) is divisible by that of another: that element reduces to zero by the
        // others, and is dropped without the reduction.  Of any other run stopped early
        // nothing is known, and every element is reduced.
        const bool complete = knownComplete || myPairList.empty();
        for (auto it = myBasis.begin(); it != myBasis.end();) {
            if (complete && myIsRedundantInBasis(**it)) {
                // A dropped element is also excluded as a reductor, so that the remaining ones are
                // reduced by others. A position at or past the end means it has no entry.
                const std::size_t pos = myReductorSet.myFind(*it);
                if (pos < myReductorSet.myReductors.size())
                    myReductorSet.myReductors[pos].myIsExcluded = true;
                it = myBasis.erase(it);
                continue;
            }
            const std::size_t pos = myReductorSet.myFind(*it);
            ReductorData* entry =
                pos < myReductorSet.myReductors.size() ? &myReductorSet.myReductors[pos] : nullptr;
            // Without this the element would be reduced by itself to zero. The exclusion is lifted
            // afterwards only if something nonzero remains.
            if (entry != nullptr)
                entry->myIsExcluded = true;
            (*it)->myReduce(myReductorSet);
            // The polynomial was changed in place, so its entry in the reductor set has to be
            // brought up to date before it is used on the next elements.
            myReductorSet.myRefresh(*it);
            if (IsZero(**it)) {
                it = myBasis.erase(it);
            } else {
                if (entry != nullptr)
                    entry->myIsExcluded = false;
                ++it;
            }
        }
    }
    myStats.myPrint(Log());
}

// Same loop as myDoGBasis, but powers of the last indeterminate are divided out of each nonzero
// remainder. With 4 indeterminates that is index 3.
void GReductor::myDoSaturatingGBasis()
{
    myPrepareGBasis();
    const std::int32_t last = NumIndets(myEnv.myNewSPR()) - 1;
    while (!myPairList.empty()) {
        CheckForInterrupt("GReductor");
        myReduceCurrentSPoly();
        if (IsZero(myCurrentSPoly))
            continue;
        // Copied before the removal, which may lower the degree. This must all happen before the
        // basis update, because the new pairs are built from the leading power product left
        // afterwards.
        const degree d = myCurrentSPoly.myWDegree;
        myCurrentSPoly.myRemoveIndetPower(last);
        if (cmp(myCurrentSPoly.myWDegree, d) != 0) {
            ++myStats.myPolyDehomog;
            // Only the first component of the degree is counted: going from 5 to 3 adds 2 to
            // myDegsDropped.
            const ZZ drop = d[0] - myCurrentSPoly.myWDegree[0];
            std::int32_t dropped = 0;
            convert(dropped, drop);
            myStats.myDegsDropped += dropped;
        }
        myUpdateBasisAndPairs();
    }
    myFinalizeGBasis();
}

void GReductor::myDoSATMixGBasis()
{
    ZARTA_THROW(ERR::SERIOUS, "myDoSATMixGBasis: should not be called!");
}

// Leaves out elements made inactive in myMakeNewPairs, which may still be present in myBasis. The
// result is built aside and swapped in, so earlier contents of out are replaced, and are untouched
// if a copy throws.
void GReductor::myCopyBasis(std::vector<RingElem>& out) const
{
    std::vector<RingElem> ans;
    for (const GPoly* g : myBasis)
        if (g->myIsActive)
            ans.push_back(g->myPoly);
    out.swap(ans);
}

void GReductor::myPrintReductors(std::ostream& out) const
{
    out << myReductorSet << "\n";
}

void GReductor::myPrintBasis(std::ostream& out) const
{
    out << "The GBASIS\n";
    for (const GPoly* g : myBasis)
        out << *g << "\n";
    out << "\n";
}

void GReductor::myPrintPairs(std::ostream& out) const
{
    out << "The PAIRS\n";
    if (myPairList.empty()) {
        out << "[]";
    } else {
        out << "[";
        bool first = true;
        for (const GPair& P : myPairList) {
            if (!first)
                out << ",  ";
            first = false;
            out << P;
        }
        out << "]";
    }
    out << "\n";
}

std::ostream& operator<<(std::ostream& out, const GReductor& GR)
{
    out << "The GROBNER REDUCTOR\n";
    // sizeof covers the object itself, not the memory its lists hold, so this figure does not grow
    // with the computation.
    out << "  Reductors Len=" << GR.myReductorSet.mySize() << "  GB Len=" << GR.myBasis.size()
        << "  Pairs Len=" << GR.myPairList.size() << "  Byte Size=" << sizeof(GReductor) << "\n";
    GR.myPrintReductors(out);
    GR.myPrintBasis(out);
    GR.myPrintPairs(out);
    out << "\n";
    out << "The Ring" << GR.myEnv << "\n";
    out << "GradingDim  is " << GradingDim(GR.myEnv.myNewSPR()) << "\n";
    out << "The Ring Special Index " << GR.myEnv.mySpecialIndex() << "\n";
    out << "Age " << GR.myNextAge << "\n";
    out << "Preparation done? " << (GR.myPrepared ? 1 : 0) << "\n";
    out << "myOldDeg " << GR.myOldDeg << "\n";
    out << "myCurrentPairDeg " << GR.myCurrentPairDeg << "\n";
    out << "Is Dynamic Algorithm? " << (GR.myDynamicFlag ? 1 : 0) << "\n";
    out << "Is Wrong LPP been Found? " << (GR.myWrongLPPFlag ? 1 : 0) << "\n";
    out << "Cop Criterion " << (GR.myCriteria.myCop ? 1 : 0) << "\n";
    out << "GM Criteria " << (GR.myCriteria.myGM ? 1 : 0) << "\n";
    out << "Back Criterion " << (GR.myCriteria.myBack ? 1 : 0) << "\n";
    out << "Div Criterion " << (GR.myCriteria.myDiv ? 1 : 0) << "\n";
    out << "Algorithm " << GR.myAlgorithmCode << "\n";
    out << "\n";
    return out;
}

} // namespace Zarta
