// The statistics of a Groebner basis computation: level switches, per-degree records and the
// final report.
#include "Zarta/ReductorStats.h"

#include <ostream>

namespace Zarta {

namespace {

// Returns the stream so that calls can be nested in longer chains: in EndLine(out << x) << y, x is
// written first, then the line end and the flush, then y. Flushing at line ends lets a report be
// followed while it is written.
std::ostream& EndLine(std::ostream& out)
{
    return out << "\n" << std::flush;
}

} // namespace

// Starts a record with all counts at zero; myRecordDegree then fills them in.
DegreeStats::DegreeStats(const degree& d)
    : myDegree(d), myPInserted(0), myGMKilled(0), myCopKilled(0), myBKilled(0), myUseful(0),
      myUseless(0), myPairsLeft(0)
{}

DegreeStats::DegreeStats(const degree& d, std::int32_t PInserted, std::int32_t GMKilled,
                         std::int32_t CopKilled, std::int32_t BKilled, std::int32_t useful,
                         std::int32_t useless, std::int32_t PairsLeft)
    : myDegree(d), myPInserted(PInserted), myGMKilled(GMKilled), myCopKilled(CopKilled),
      myBKilled(BKilled), myUseful(useful), myUseless(useless), myPairsLeft(PairsLeft)
{}

// The level goes through mySetLevel and not straight into myLevel, because the trace and report
// flags are derived from it there.
ReductorStats::ReductorStats(std::int32_t NumGens, std::int32_t level) : myNumGens(NumGens)
{
    mySetLevel(level);
}

// Levels add up: each flag but myReductionsLine is on from its threshold through 7. Level 3, for
// example, turns on the degree trace, the pair counts and the final statistics, but neither the
// pair trace (from 4) nor the report by degree (from 6). A level below 0 or above 7 turns
// everything off.
void ReductorStats::mySetLevel(std::int32_t level)
{
    myLevel = level;
    const bool inRange = level >= 0 && level <= 7;
    myPairTrace = inRange && level >= 4;
    myDegreeTrace = inRange && level >= 3;
    myCopTrace = inRange && level >= 5;
    myGMTrace = inRange && level >= 5;
    myPairCountTrace = inRange && level >= 3;
    myNewPairsTrace = inRange && level >= 5;
    myDeletionTrace = inRange && level >= 5;
    myStatsReport = inRange && level >= 1;
    myDegreeReport = inRange && level >= 6;
    // Set at level 0 alone, where the other flags are all off, so the final report is then just
    // the one line of reductions and time.
    myReductionsLine = level == 0;
    myLengthReport = inRange && level >= 6;
}

// The counters of this class are running totals, so the share of one degree is the total less what
// the earlier records hold. If myUseful is 5 at the first call and 8 at the second, the records
// get 5 and 8 - 5 = 3. This needs totals that are not reset between calls.
void ReductorStats::myRecordDegree(const degree& d, std::int32_t PairsLeft)
{
    DegreeStats rec(d);
    rec.myPInserted = myPInserted;
    rec.myGMKilled = myGMKilled;
    rec.myCopKilled = myCopKilled;
    rec.myBKilled = myBKilled;
    rec.myUseful = myUseful;
    rec.myUseless = myUseless;
    for (const DegreeStats& old : myDegreeStats) {
        rec.myPInserted -= old.myPInserted;
        rec.myGMKilled -= old.myGMKilled;
        rec.myCopKilled -= old.myCopKilled;
        rec.myBKilled -= old.myBKilled;
        rec.myUseful -= old.myUseful;
        rec.myUseless -= old.myUseless;
    }
    // The pairs left are a state at the end of the degree and not a running total, so they are
    // stored as given.
    rec.myPairsLeft = PairsLeft;
    // Appended only after the subtraction, so that the loop sees earlier records alone.
    myDegreeStats.push_back(rec);
}

void ReductorStats::myPrint(std::ostream& out) const
{
    if (myDegreeReport && !myDegreeStats.empty()) {
        out << "The degree by degree Stats\n";
        for (const DegreeStats& r : myDegreeStats) {
            out << "Degree " << r.myDegree;
            EndLine(out);
            out << "** Pairs Reduced         " << r.myUseful + r.myUseless << " of which "
                << r.myUseful << " useful and " << r.myUseless << " useless\n";
            out << "** Pairs Inserted        " << r.myPInserted;
            // Pairs killed by GM or Cop are subtracted, those counted in myBKilled are not: 10
            // inserted with 3 and 2 killed gives 5 survived, whatever myBKilled is.
            if (r.myPInserted != 0)
                out << " of which " << r.myPInserted - r.myGMKilled - r.myCopKilled << " survived";
            EndLine(out);
            if (r.myPInserted != 0) {
                EndLine(out << "****  of which GMKilled    " << r.myGMKilled);
                EndLine(out << "****  of which CopKilled   " << r.myCopKilled);
                EndLine(out << "****  of which BKilled     " << r.myBKilled);
            }
            EndLine(out << "Pairs at end of deg      " << r.myPairsLeft) << "\n";
        }
    }
    if (myDegreeReport && myLengthReport) {
        out << "Poly Lens\n"
            << "[[";
        for (const auto& lens : myPolyLens)
            out << ",[" << lens.first << "," << lens.second << "]";
        EndLine(out << "]");
    }
    if (myStatsReport) {
        // The generators are counted among the reductions, hence the split below: 12 reduced with
        // 3 generators prints 12 = (9+3 Gens).
        const std::int32_t reduced = myUseful + myUseless;
        out << "The Stats\n";
        EndLine(out << " Poly in Basis  " << myUseful - myPolyDeleted);
        out << " Pairs Reduced        " << reduced << " = (" << reduced - myNumGens << "+"
            << myNumGens << " Gens)"
            << " of which " << myUseful << " useful and " << myUseless << " useless\n";
        // Written only when no pair was counted in myBKilled. With 12 reduced, 3 generators and 4
        // coprime pairs the number is 12 - 3 + 4 = 13.
        if (myBKilled == 0)
            EndLine(out << " Minimal Pairs" << reduced - myNumGens + myCopKilled << " = (Reduced "
                        << reduced << " + Coprime " << myCopKilled << " - Gens " << myNumGens
                        << ")");
        if (myPolyDeleted != 0)
            EndLine(out << " Poly Deleted         " << myPolyDeleted);
        if (myPolyDehomog != 0) {
            EndLine(out << " Poly Dehomog'ed      " << myPolyDehomog);
            EndLine(out << " Degs dropped           " << myDegsDropped);
        }
        EndLine(out << " Pairs Inserted        " << myPInserted << " + " << myNumGens
                    << " generators"
                    << " of which " << reduced << " survived");
        EndLine(out << "   of which GMKilled     " << myGMKilled);
        EndLine(out << "   of which CopKilled    " << myCopKilled);
        EndLine(out << "   of which BKilled      " << myBKilled);
        EndLine(out << " GM considered pairs   " << myGMConsidered);
        EndLine(out << " Back considered pairs " << myBackConsidered);
    }
    if (myReductionsLine)
        EndLine(out << "[log]  reductions=" << myReductions << "\tTotalTime=" << myTotalTime);
}

} // namespace Zarta
