// The statistics of one Groebner basis computation: counters of pairs and reductions, timers,
// per-degree records, the lengths of the reduced S-polynomials, the trace switches that one
// statistics level sets, and the report printed at the end of a run.
#ifndef ZARTA_REDUCTORSTATS_H
#define ZARTA_REDUCTORSTATS_H

#include "Zarta/degree.h"

#include <cstdint>
#include <iosfwd>
#include <list>
#include <utility>

namespace Zarta {

// What happened while the pairs of one degree were processed: the increase of each counter
// during the degree and the pairs left at its end.
class DegreeStats
{
public:
    explicit DegreeStats(const degree& d);
    DegreeStats(const degree& d, std::int32_t PInserted, std::int32_t GMKilled,
                std::int32_t CopKilled, std::int32_t BKilled, std::int32_t useful,
                std::int32_t useless, std::int32_t PairsLeft);

    degree myDegree;
    std::int32_t myPInserted;
    std::int32_t myGMKilled;
    std::int32_t myCopKilled;
    std::int32_t myBKilled;
    std::int32_t myUseful;
    std::int32_t myUseless;
    std::int32_t myPairsLeft;
};

// The counters, timers, lists and switches of a run; the engine changes them directly.
class ReductorStats
{
public:
    // Every counter and both times 0, empty lists, the number of inputs, mySetLevel(level).
    ReductorStats(std::int32_t NumGens, std::int32_t level);

    // Stores the level and sets the trace switches: pair trace 4-7, degree and pair-count
    // traces 3-7, coprime, GM, new-pairs and deletion traces 5-7, stats report 1-7, per-degree
    // and length reports 6-7, the reductions line at 0 only; any other level turns all off.
    void mySetLevel(std::int32_t level);
    // Appends the record of the degree just finished: each count the counter's increase since
    // the records already kept.
    void myRecordDegree(const degree& d, std::int32_t PairsLeft);
    // Prints the report that the switches select.
    void myPrint(std::ostream& out) const;

    std::int32_t myPInserted = 0;
    std::int32_t myGMKilled = 0;
    std::int32_t myCopKilled = 0;
    std::int32_t myUseful = 0;
    std::int32_t myUseless = 0;
    std::int32_t myBKilled = 0;
    std::int32_t myBackConsidered = 0;
    std::int32_t myGMConsidered = 0;
    std::int32_t myPolyDeleted = 0;
    std::int32_t myPolyDehomog = 0;
    std::int32_t myDegsDropped = 0;
    std::int32_t myNumGens = 0;
    std::int32_t myReductions = 0;
    double myLastReductionTime = 0.0;
    // The start time during a run, the elapsed time after it.
    double myTotalTime = 0.0;
    std::list<DegreeStats> myDegreeStats;
    std::list<std::pair<std::int32_t, std::int32_t>> myPolyLens;

    bool myPairTrace = false;
    bool myDegreeTrace = false;
    bool myCopTrace = false;
    bool myGMTrace = false;
    bool myPairCountTrace = false;
    bool myNewPairsTrace = false;
    bool myDeletionTrace = false;
    bool myStatsReport = false;
    bool myDegreeReport = false;
    bool myReductionsLine = false;
    bool myLengthReport = false;

    std::int32_t myLevel = -1;
};

} // namespace Zarta

#endif // ZARTA_REDUCTORSTATS_H
