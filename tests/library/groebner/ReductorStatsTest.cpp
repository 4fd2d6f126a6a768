// Tests of the engine statistics: the switches each level sets, the per-degree records and the
// sections of the report.
#include "Zarta/ReductorStats.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Zarta {
namespace {

// The statistics object is driven here by hand: a level passed to the constructor fixes the
// switches, the tests write the running counters directly, and myRecordDegree turns them into
// per-degree records. This helper captures what myPrint writes, so the report can be compared as
// text. Counters must be set before the record or report that is meant to show them.
std::string Report(const ReductorStats& s)
{
    std::ostringstream out;
    s.myPrint(out);
    return out.str();
}

degree Deg1(std::int32_t d)
{
    degree D(1);
    SetComponent(D, 0, d);
    return D;
}

TEST(ReductorStats, LevelsSetTheirSwitches)
{
    struct Case
    {
        std::int32_t level;
        bool pair, deg, cop, count, stats, perDeg, reductions;
    };
    // Levels 3 to 7 only add switches, but level 0 stands apart: it alone turns on the reductions
    // line and leaves the statistics report off. Values outside 0 to 7 turn everything off.
    const Case cases[] = {
        {-1, false, false, false, false, false, false, false},
        {0, false, false, false, false, false, false, true},
        {1, false, false, false, false, true, false, false},
        {2, false, false, false, false, true, false, false},
        {3, false, true, false, true, true, false, false},
        {4, true, true, false, true, true, false, false},
        {5, true, true, true, true, true, false, false},
        {6, true, true, true, true, true, true, false},
        {7, true, true, true, true, true, true, false},
        {8, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const ReductorStats s(3, c.level);
        // An out-of-range level is stored as given, not clamped.
        EXPECT_EQ(s.myLevel, c.level);
        EXPECT_EQ(s.myPairTrace, c.pair);
        EXPECT_EQ(s.myDegreeTrace, c.deg);
        // The next four traces share one column because they switch on together, from level 5.
        EXPECT_EQ(s.myCopTrace, c.cop);
        EXPECT_EQ(s.myGMTrace, c.cop);
        EXPECT_EQ(s.myNewPairsTrace, c.cop);
        EXPECT_EQ(s.myDeletionTrace, c.cop);
        EXPECT_EQ(s.myPairCountTrace, c.count);
        EXPECT_EQ(s.myStatsReport, c.stats);
        EXPECT_EQ(s.myDegreeReport, c.perDeg);
        EXPECT_EQ(s.myLengthReport, c.perDeg);
        EXPECT_EQ(s.myReductionsLine, c.reductions);
        if (c.level < 0 || c.level > 7) {
            EXPECT_EQ(Report(s), "");
        }
    }
}

TEST(ReductorStats, DegreeRecordsHoldTheIncreasesSinceThePreviousOne)
{
    ReductorStats s(2, 6);
    s.myPInserted = 4;
    s.myGMKilled = 1;
    s.myUseful = 2;
    s.myUseless = 1;
    // The first record has no predecessor, so its increases equal the counters themselves.
    s.myRecordDegree(Deg1(2), 5);
    s.myPInserted = 7;
    s.myCopKilled = 2;
    s.myUseful = 3;
    s.myUseless = 4;
    // The counters are running totals, so this record holds differences: inserted 7-4=3, GMKilled
    // 1-1=0, useful 3-2=1, useless 4-1=3.
    s.myRecordDegree(Deg1(3), 0);
    // A fatal assertion, since front() and back() on an empty container are undefined.
    ASSERT_EQ(s.myDegreeStats.size(), 2u);
    const DegreeStats& first = s.myDegreeStats.front();
    const DegreeStats& second = s.myDegreeStats.back();
    EXPECT_EQ(first.myPInserted, 4);
    // Pairs left is the number passed in, not a difference.
    EXPECT_EQ(first.myPairsLeft, 5);
    EXPECT_EQ(second.myPInserted, 3);
    EXPECT_EQ(second.myGMKilled, 0);
    EXPECT_EQ(second.myCopKilled, 2);
    EXPECT_EQ(second.myUseful, 1);
    EXPECT_EQ(second.myUseless, 3);
    EXPECT_EQ(first.myUseful + second.myUseful, s.myUseful);
    EXPECT_EQ(first.myUseless + second.myUseless, s.myUseless);
    const std::string report = Report(s);
    // Derived figures: reduced is 2+1=3, and survivors are 4 inserted less 1 killed, giving 3.
    EXPECT_NE(report.find("The degree by degree Stats\nDegree (2)\n** Pairs Reduced         3 of "
                          "which 2 useful and 1 useless\n** Pairs Inserted        4 of which 3 "
                          "survived\n****  of which GMKilled    1\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Pairs at end of deg      0\n\n"), std::string::npos) << report;
}

TEST(ReductorStats, ReportSections)
{
    ReductorStats s(2, 6);
    s.myUseful = 1;
    s.myUseless = 1;
    s.myPolyLens = {{5, 3}, {7, 0}};
    std::string report = Report(s);
    EXPECT_NE(report.find("Poly Lens\n[[,[5,3],[7,0]]\n"), std::string::npos) << report;
    // The constructor's 2 is the generator count. Reduced is 1+1=2, minimal pairs are 2+0-2=0, and
    // survivors are 0+2=2.
    EXPECT_NE(report.find("The Stats\n Poly in Basis  1\n Pairs Reduced        2 = (0+2 Gens) of "
                          "which 1 useful and 1 useless\n Minimal Pairs0 = (Reduced 2 + Coprime "
                          "0 - Gens 2)\n Pairs Inserted        0 + 2 generators of which 2 "
                          "survived\n"),
              std::string::npos)
        << report;
    // Once a pair is BKilled, the minimal pairs line disappears and a BKilled line takes its place
    // in the report.
    s.myBKilled = 1;
    report = Report(s);
    EXPECT_EQ(report.find("Minimal Pairs"), std::string::npos) << report;
    EXPECT_NE(report.find("   of which BKilled      1\n"), std::string::npos) << report;

    ReductorStats zero(1, 0);
    zero.myReductions = 4;
    // Full equality, unlike the searches above, proves that level 0 prints this one line and
    // nothing else.
    EXPECT_EQ(Report(zero), "[log]  reductions=4\tTotalTime=0\n");
}

} // namespace
} // namespace Zarta
