// Tests of critical pairs and of the Buchberger engine: the pair order, the B test, the
// Gebauer-Moeller insertion, the criteria's effect on the pair list, the store and basis, the
// final interreduction, statistics and trace, and the interrupt poll.
#include "Zarta/GReductor.h"
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "Zarta/DivMask.h"
#include "Zarta/GConversions.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GPair.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ExpectError;
using Testing::ExpectSameBasis;
using Testing::ReadPoly;
using Testing::ReadPolys;
using Testing::RingFor;
using Testing::Text;

// Captures what is written to the log stream while it lives.
class LogCapture
{
public:
    // The call to rdbuf installs the capture buffer and returns the previous one, so one step both
    // redirects std::clog and saves what must be put back. It reads myText, which therefore has to
    // be constructed before myOld.
    LogCapture() : myOld(std::clog.rdbuf(myText.rdbuf())) {}
    // Runs before myText is destroyed, so std::clog is not left pointing at a dead buffer. Nested
    // captures must end in reverse order, since each puts back the buffer it found.
    ~LogCapture() { std::clog.rdbuf(myOld); }
    std::string myLog() const { return myText.str(); }

private:
    // Keep this declared before myOld: members are initialised in declaration order, and the
    // initialiser of myOld uses this stream's buffer.
    std::ostringstream myText;
    std::streambuf* myOld;
};

class GReductorTest : public ::testing::Test
{
protected:
    GPoly Make(const std::string& f, std::int32_t age = 0)
    {
        GPoly g(ReadPoly(P, f), env, age);
        g.mySetSugar(env.mySugar(g.myPoly));
        return g;
    }
    // The GPair constructor for two polynomials leaves the sugar uninitialized; myComplete fills
    // it in, which the pair order needs because it compares sugar first.
    GPair Pair(const GPoly& f, const GPoly& g, std::int32_t i, std::int32_t j)
    {
        GPair p(f, g, i, j);
        p.myComplete();
        return p;
    }
    // Runs one complete computation on F and returns a copy of the basis. The level controls the
    // log: -1 writes nothing, 0 a closing report, 4 also a trace of the pairs.
    std::vector<RingElem> Basis(const std::vector<std::string>& F, std::int32_t level = -1,
                                GBCriteria criteria = AllGBCriteria)
    {
        GReductor GR(env, ReadPolys(P, F), level, 0, 1, true, criteria);
        GR.myDoGBasis();
        std::vector<RingElem> B;
        GR.myCopyBasis(B);
        return B;
    }

    // NB: first, so that it is destroyed after everything made in its rings.
    std::unique_ptr<GlobalManager> manager = std::make_unique<GlobalManager>();
    const SparsePolyRing P = RingFor(0, "x,y,z,w", "drl");
    // Built from P, so it must stay declared after it; it is then also destroyed before the ring
    // and the manager.
    const GRingInfo env{P, false, false, NewDivMaskEvenPowers()};
};

TEST_F(GReductorTest, PairsCacheTheirLCMAndOrderBySugarDegreeKindAndLCM)
{
    const GPoly a = Make("x*y+1");
    const GPoly b = Make("z*w+x");
    // Deliberately not completed: the LCM and the coprime flag come from the constructor. x*y and
    // z*w share no indeterminate, so the LCM is simply their product.
    const GPair coprime(a, b, 0, 1);
    EXPECT_TRUE(coprime.myIsCoprime);
    EXPECT_EQ(Text(PP(coprime.myLCM)), "x[0]*x[1]*x[2]*x[3]");
    EXPECT_EQ(Text(coprime.mySugarDeg), "uninitialized");
    const GPoly c = Make("x^2+z");
    const GPoly d = Make("y^2-w");
    const GPair ordinary = Pair(c, d, 2, 3);
    EXPECT_EQ(Text(ordinary), "<2, 3,Is Special=0,x[0]^2*x[1]^2,COP=1,Deg=(4),Sugar=(4)");
    const GPoly in1 = Make("x^2*y+z^3");
    const GPoly in2 = Make("x^3+w");
    // An input pair holds a single polynomial: its second index is -1, its LCM is that
    // polynomial's leading power product, and its sugar is set without myComplete.
    const GPair input1(in1, 0);
    const GPair input2(in2, 1);
    // x^2 divides x^2*y, yet an input pair still passes; dropping it would lose a generator of the
    // ideal.
    EXPECT_TRUE(input1.myPassesBTest(c.myLPPForDiv));
    EXPECT_EQ(Text(input2), "<1, -1,Is Special=1,x[0]^3,COP=0,Deg=(3),Sugar=(3)");
    // Equal sugar and degree: ordinary before input pairs, inputs by their LCMs.
    const GPoly e = Make("x*z+1");
    // The LCM of x^2 and x*z is x^2*z, so degree and sugar are both 3, tying with the two input
    // pairs and leaving the kind of pair to decide.
    const GPair cubic = Pair(c, e, 2, 4);
    EXPECT_TRUE(cubic < input1);
    EXPECT_FALSE(input1 < cubic);
    EXPECT_TRUE(input1 < input2);
    EXPECT_TRUE(cubic < ordinary);
    GPairList L;
    Insert(L, ordinary);
    Insert(L, input2);
    Insert(L, input1);
    Insert(L, cubic);
    // Compares equal to cubic; the indices 7 and 8 serve just to tell the two apart in the list.
    const GPair same = Pair(c, e, 7, 8);
    Insert(L, same);
    std::vector<std::int32_t> order;
    for (const GPair& p : L)
        order.push_back(p.myFirstIndex);
    // Reads as cubic, same, input1, input2, ordinary. The 7 after the first 2 shows that a pair
    // equal to one in the list goes behind it; the final 2 is the pair of degree 4.
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 7, 0, 1, 2}));
}

TEST_F(GReductorTest, TheBTest)
{
    const GPoly f = Make("x^2*y+1");
    const GPoly g = Make("y*z^2+1");
    const GPair p = Pair(f, g, 0, 1);
    // Exponents are given in the order x, y, z, w. The mask rule is the one env uses, so the
    // divisibility masks can be compared with those of the pair.
    const auto pp = [this](const std::vector<std::int32_t>& e) {
        PPWithMask m(env.myPPM(), env.myDivMaskRule());
        m = e;
        return m;
    };
    // LCM x^2*y*z^2: x*y*z divides it and neither lcm with the pair's power products is it.
    EXPECT_FALSE(p.myPassesBTest(pp({1, 1, 1, 0})));
    // x^2*z: lcm(x^2*y, x^2*z) is x^2*y*z, but lcm(y*z^2, x^2*z) = x^2*y*z^2 is the LCM.
    EXPECT_TRUE(p.myPassesBTest(pp({2, 0, 1, 0})));
    // w does not divide the LCM, so this power product cannot make the pair superfluous. Passing
    // the test means that the pair is kept.
    EXPECT_TRUE(p.myPassesBTest(pp({0, 0, 0, 1})));
}

TEST_F(GReductorTest, GebauerMoellerInsertion)
{
    // No generators are needed, because myGMInsert works on the list passed to it. Its result
    // counts the pairs discarded, whether taken out of the list or refused entry.
    GReductor GR(env, std::vector<RingElem>{}, -1, 0, 1, true, AllGBCriteria);
    const GPoly a = Make("x*y+1");
    const GPoly b = Make("x*z+1");
    const GPoly c = Make("y*z+1");
    const GPoly d = Make("z*w+1");
    GPairList N;
    EXPECT_EQ(GR.myGMInsert(N, GPair(a, d, 0, 4)), 0);
    ASSERT_EQ(N.size(), 1u);
    // The LCM x*y*z*w is a multiple of x*y*z: the candidate with the larger LCM goes.
    EXPECT_EQ(GR.myGMInsert(N, GPair(b, c, 1, 2)), 1);
    ASSERT_EQ(N.size(), 1u);
    EXPECT_EQ(N.front().myFirstIndex, 1);
    // A proper multiple of a candidate's LCM is not inserted.
    EXPECT_EQ(GR.myGMInsert(N, GPair(a, d, 0, 4)), 1);
    EXPECT_EQ(N.size(), 1u);
    // Equal LCMs, the first not coprime and the new one coprime: one pair stays, the coprime.
    GPairList M;
    const GPoly e = Make("x*y^2+1");
    const GPoly f = Make("z^2+1");
    const GPoly h = Make("x*y*z^2+1");
    GR.myGMInsert(M, GPair(e, h, 5, 6));
    // Both LCMs are x*y^2*z^2. Keeping the coprime pair pays off: its S-polynomial is known to
    // reduce to zero, so this one pair lets the whole group of equal LCMs be skipped.
    GR.myGMInsert(M, GPair(e, f, 5, 7));
    ASSERT_EQ(M.size(), 1u);
    EXPECT_TRUE(M.front().myIsCoprime);
    EXPECT_EQ(M.front().mySecondIndex, 7);
}

TEST_F(GReductorTest, StoreOrderAndZeroInputs)
{
    GPolyList L;
    L.push_back(Make("z+1"));
    L.push_back(Make("x^2"));
    // A GPolyList is stored in the order given: z stays in front although x^2 is larger.
    const GReductor fromList(env, L, -1, 0, 1, true, AllGBCriteria);
    EXPECT_EQ(Text(fromList.myStore().front().myLPPForOrd), "z");
    // A vector of ring elements is treated differently: the zero is dropped and the rest sorted
    // with the largest leading power product first. The generator count still includes the zero,
    // hence 4 against a store of 3.
    const GReductor fromVector(env, ReadPolys(P, {"z+1", "0", "x^2", "y"}), -1, 0, 1, true,
                               AllGBCriteria);
    ASSERT_EQ(fromVector.myStore().size(), 3u);
    EXPECT_EQ(Text(fromVector.myStore().front().myLPPForOrd), "x^2");
    EXPECT_EQ(Text(fromVector.myStore().back().myLPPForOrd), "z");
    EXPECT_EQ(fromVector.myStatistics().myNumGens, 4);
    GReductor nothing(env, std::vector<RingElem>{RingElem(P)}, -1, 0, 1, true, AllGBCriteria);
    nothing.myDoGBasis();
    // Starts non-empty to show that myCopyBasis replaces the old contents instead of appending to
    // them.
    std::vector<RingElem> B{RingElem(P, 1)};
    nothing.myCopyBasis(B);
    EXPECT_TRUE(B.empty());
    ExpectError([&] { nothing.myDoSATMixGBasis(); }, ERR::SERIOUS,
                "myDoSATMixGBasis: should not be called!");
}

TEST_F(GReductorTest, CriteriaAndCounters)
{
    GReductor GR(env, ReadPolys(P, {"x^2-y", "x*y-1", "x*z", "w^3+1"}), -1, 0, 1, true,
                 AllGBCriteria);
    GR.myDoGBasis();
    // A reference into GR, so the counters read here are those after the run.
    const ReductorStats& s = GR.myStatistics();
    EXPECT_EQ(s.myUseful + s.myUseless, s.myReductions);
    // w^3 has no indeterminate in common with x^2, x*y or x*z, so this input is bound to offer
    // coprime pairs.
    EXPECT_GT(s.myCopKilled, 0);
    EXPECT_GT(s.myUseless, 0);
    EXPECT_TRUE(GR.myPairs().empty());
    std::vector<RingElem> B;
    GR.myCopyBasis(B);
    for (const GPoly* g : GR.myBasisList())
        EXPECT_TRUE(g->myIsActive);
    const std::vector<RingElem> expected =
        GBasis(ideal(P, ReadPolys(P, {"x^2-y", "x*y-1", "x*z", "w^3+1"})));
    ExpectSameBasis(B, expected);
    // With every criterion off the same basis comes out of more reductions.
    GReductor plain(env, ReadPolys(P, {"x^2-y", "x*y-1", "x*z", "w^3+1"}), -1, 0, 1, true,
                    GBCriteria{false, false, false, false});
    plain.myDoGBasis();
    std::vector<RingElem> C;
    plain.myCopyBasis(C);
    ExpectSameBasis(C, expected);
    EXPECT_GT(plain.myStatistics().myReductions, s.myReductions);
    EXPECT_EQ(plain.myStatistics().myCopKilled, 0);
    // A new element whose leading power product divides an older one's retires it.
    GReductor div(env, ReadPolys(P, {"x^2*y-x", "x^2*z-x"}), -1, 0, 1, true, AllGBCriteria);
    div.myDoGBasis();
    EXPECT_GE(div.myStatistics().myPolyDeleted, 1);
    std::vector<RingElem> D;
    div.myCopyBasis(D);
    ExpectSameBasis(D, GBasis(ideal(P, ReadPolys(P, {"x^2*y-x", "x^2*z-x"}))));
}

TEST_F(GReductorTest, HomogeneousInputStaysTailReducedWithoutInterreduction)
{
    const GRingInfo homog(P, true, false, NewDivMaskEvenPowers());
    EXPECT_EQ(homog.myInputAndGrading(), GradedHomogInput);
    // Under this order the leading power products are y^2, y*z and z^2. The S-polynomials reduce
    // to zero and no tail term is divisible by a leading one, so the input is already its own
    // reduced basis.
    const std::vector<RingElem> F = ReadPolys(P, {"x*z-y^2", "x*w-y*z", "y*w-z^2"});
    GReductor GR(homog, F, -1, 0, 1, true, AllGBCriteria);
    GR.myDoGBasis();
    std::vector<RingElem> B;
    GR.myCopyBasis(B);
    ExpectSameBasis(B, F);
}

TEST_F(GReductorTest, TraceAndReportFollowTheLevel)
{
    {
        // Each capture has its own block so that the stream is restored, and the text starts
        // empty, before the next level is tried.
        LogCapture log;
        Basis({"x^2-y", "x*y-1"});
        EXPECT_EQ(log.myLog(), "");
    }
    {
        LogCapture log;
        Basis({"x^2-y", "x*y-1"}, 0);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(log.myLog().rfind("[log]  reductions=", 0), 0u) << log.myLog();
    }
    {
        LogCapture log;
        Basis({"x^2-y", "x*y-1"}, 4);
        const std::string text = log.myLog();
        EXPECT_NE(text.find("[log] ********* Starting_Pair_Degree=(2)"), std::string::npos);
        // Generators pass through the pair list as well: the second pair handled is the input pair
        // of generator 1.
        EXPECT_NE(text.find("[log] pair num =2 doing=<1, -1,Is Special=1"), std::string::npos);
        EXPECT_NE(text.find("The Stats\n"), std::string::npos);
    }
    GReductor GR(env, ReadPolys(P, {"x^2-y"}), -1, 0, 1, true, AllGBCriteria);
    LogCapture log;
    // Called before any preparation, this just logs a message and returns, even at level -1. The
    // generator has not yet entered the reductors, the basis or the pairs, so the lengths below
    // are 0.
    GR.myReduceCurrentSPoly();
    EXPECT_EQ(log.myLog(), "GReductor: no preparation done ");
    const std::string state = Text(GR);
    EXPECT_EQ(state.rfind("The GROBNER REDUCTOR\n  Reductors Len=0  GB Len=0  Pairs Len=0", 0), 0u);
    EXPECT_NE(state.find("The PAIRS\n[]\n"), std::string::npos) << state;
    EXPECT_NE(state.find("Preparation done? 0\n"), std::string::npos) << state;
}

TEST_F(GReductorTest, PollsTheInterruptBeforeEveryPair)
{
    std::int32_t polls = 0;
    // Returning false lets the computation go on; returning true makes it throw InterruptReceived.
    // The hook refers to the local counter, so it must be replaced before this test ends.
    const auto previous = SetInterruptHook([&polls] {
        ++polls;
        return false;
    });
    GReductor GR(env, ReadPolys(P, {"x^2-y", "x*y-1"}), -1, 0, 1, true, AllGBCriteria);
    GR.myDoGBasis();
    // A pair taken from the list is either reduced or dropped as coprime, so the two counters
    // together give the number of polls.
    EXPECT_EQ(polls, GR.myStatistics().myReductions + GR.myStatistics().myCopKilled);
    SetInterruptHook([] { return true; });
    GReductor stopped(env, ReadPolys(P, {"x^2-y", "x*y-1"}), -1, 0, 1, true, AllGBCriteria);
    EXPECT_THROW(stopped.myDoGBasis(), InterruptReceived);
    // Without this the hook that returns true would stay installed and stop later computations in
    // the same process.
    SetInterruptHook(previous);
}

TEST_F(GReductorTest, SaturatingRunDividesOutTheLastIndeterminate)
{
    // w, the last indeterminate, is divided out of every new basis element.
    const GRingInfo sat(P, true, true, NewDivMaskEvenPowers());
    EXPECT_EQ(sat.myInputAndGrading(), SatGradedHomogInput);
    // Reducing y^3-x*w^2 by y^2-x*w gives x*y*w-x*w^2, which is w*(x*y-x*w); the run keeps
    // x*y-x*w. Both generators are homogeneous, as the flags of sat declare.
    GReductor GR(sat, ReadPolys(P, {"x*w^2-y^3", "x*w-y^2"}), -1, 1, 1, true, AllGBCriteria);
    GR.myDoSaturatingGBasis();
    std::vector<RingElem> B;
    GR.myCopyBasis(B);
    // Indeterminates are numbered from 0, so 3 is w. A remainder of zero modulo this ideal would
    // mean that w still divides the element.
    const ideal W(indet(P, 3));
    ASSERT_FALSE(B.empty());
    for (const RingElem& b : B)
        EXPECT_FALSE(IsZero(b % W)) << b;
    EXPECT_GE(GR.myStatistics().myPolyDehomog, 1);
}

} // namespace
} // namespace Zarta
