// Tests of engine polynomials, the reductor set and the reductions: leading data, the reducer
// search by key, component and mark (with its minimal leading power products asked first),
// indeterminate powers, full and tail reduction over a field and over the integers,
// S-polynomials and the Borel update.
#include "Zarta/GPoly.h"
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "Zarta/DivMask.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ExpectError;
using Testing::ReadPoly;
using Testing::RingFor;
using Testing::Text;

class GPolyTest : public ::testing::Test
{
protected:
    GPoly Make(const std::string& f, std::int32_t age = 0)
    {
        GPoly g(ReadPoly(P, f), env, age);
        g.mySetSugar(env.mySugar(g.myPoly));
        return g;
    }
    // A record whose polynomial is f and whose cog is ready to reduce it.
    ReductionCog CogOf(const std::string& f)
    {
        const ReductionCog cog = ChooseReductionCog(env);
        RingElem p = ReadPoly(P, f);
        cog->myAssignReset(p);
        return cog;
    }

    // NB: first, so that it is destroyed after everything made in its rings.
    std::unique_ptr<GlobalManager> manager = std::make_unique<GlobalManager>();
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const GRingInfo env{P, false, false, NewDivMaskEvenPowers()};
};

TEST_F(GPolyTest, LeadingDataFollowThePolynomial)
{
    GPoly g = Make("2*x^2*y-z+1", 4);
    EXPECT_EQ(g.myLen, 3);
    EXPECT_EQ(Text(g.myLPPForOrd), "x^2*y");
    EXPECT_EQ(Text(PP(g.myLPPForDiv)), "x[0]^2*x[1]");
    EXPECT_EQ(Text(g.myLeadingCoeff), "2");
    EXPECT_EQ(Text(g.myWDegree), "(3)");
    EXPECT_EQ(g.myLPPComp, 0);
    EXPECT_EQ(g.myAge, 4);
    EXPECT_TRUE(g.myIsActive);
    EXPECT_EQ(Text(g),
              "[2*x^2*y -z +1, Record[IsActive=1, Len=3, Deg=(3), Sugar=(3), Age=4 , LPP_Comp=0, "
              "LPPForDiv=x[0]^2*x[1], LPPForOrd=x^2*y, LC=2]]");
    g.myPoly = 0;
    g.myUpdateLenLPPLCDegComp();
    EXPECT_EQ(g.myLen, 0);
    EXPECT_TRUE(IsOne(g.myLPPForOrd));
    EXPECT_TRUE(IsOne(PP(g.myLPPForDiv)));
    EXPECT_TRUE(IsZero(g.myLeadingCoeff));
    EXPECT_EQ(Text(g.myWDegree), "(3)");
    ExpectError([&] { (void)GPoly(RingElem(P), env, 0); }, ERR::ZeroRingElem, "LPP(f)");
    const GPoly empty(env);
    EXPECT_TRUE(IsZero(empty));
    EXPECT_EQ(empty.myLen, 0);
    GPoly h = Make("x+y");
    h.myMulByPP(LPP(g.myPoly = ReadPoly(P, "y*z")));
    EXPECT_TRUE(h.myPoly == ReadPoly(P, "x*y*z+y^2*z"));
    EXPECT_EQ(Text(h.myLPPForOrd), "x*y*z");
    EXPECT_EQ(Text(h.mySugarDeg), "(3)");
    GPoly dst(env);
    AssignClear(dst, h);
    EXPECT_TRUE(dst.myPoly == ReadPoly(P, "x*y*z+y^2*z"));
    EXPECT_TRUE(IsZero(h));
}

TEST_F(GPolyTest, RemovingTheLargestPowerOfAnIndeterminate)
{
    GPoly g = Make("x*y^2+y^3");
    EXPECT_EQ(MinExponent(g, 1), 2);
    EXPECT_EQ(MinExponent(g, 2), 0);
    g.myRemoveIndetPower(1);
    EXPECT_TRUE(g.myPoly == ReadPoly(P, "x+y"));
    EXPECT_EQ(Text(g.myLPPForOrd), "x");
    EXPECT_EQ(Text(g.myWDegree), "(1)");
    EXPECT_EQ(MinExponent(GPoly(env), 0), 2147483647);
}

TEST_F(GPolyTest, ReducersByKeyComponentAndMark)
{
    Reductors R(env, 1);
    EXPECT_EQ(Text(R), "TheREDUCTORS := []\n");
    GPoly a = Make("x*y-1", 0);
    GPoly b = Make("x^2+z", 5);
    GPoly c = Make("x+y", 3);
    R.myInsert(&a, 0);
    R.myInsert(&b, 0);
    R.myInsert(&c, 0);
    ASSERT_EQ(R.mySize(), 3);
    EXPECT_EQ(R.myReductors[0].myKey, 0);
    EXPECT_EQ(R.myReductors[1].myKey, 3);
    EXPECT_EQ(R.myReductors[2].myKey, 5);
    EXPECT_EQ(R.myFind(&b), 2u);
    // x^2*y is divisible by all three: the smallest key wins and only its count rises.
    const ReductionCog cog = CogOf("x^2*y+z");
    EXPECT_EQ(FindReducer(cog, R), &a);
    EXPECT_EQ(R.myReductors[0].myCount, 1);
    EXPECT_EQ(R.myReductors[1].myCount + R.myReductors[2].myCount, 0);
    R.myReductors[0].myIsExcluded = true;
    EXPECT_EQ(FindReducer(cog, R), &c);
    R.myReductors[0].myIsExcluded = false;
    EXPECT_EQ(FindReducer(cog, R), &a);
    EXPECT_EQ(FindReducer(CogOf("y*z"), R), nullptr);
    EXPECT_EQ(FindReducer(CogOf("0"), R), nullptr);
    EXPECT_EQ(R.myReductors[0].myCount, 2);
}

// The search asks the minimal leading power products first; a superseded entry, excluded
// entries and entries that are not minimal are still chosen as the oldest divisor.
TEST_F(GPolyTest, MinimalLeadsLeaveTheChoiceOfTheOldestReducer)
{
    GPoly a = Make("x^2*y+z", 1);
    GPoly b = Make("x*y-1", 2);
    GPoly c = Make("x^3*y^2+y", 3);
    GPoly d = Make("z^2+x", 4);
    GPoly e = Make("x^2*y^3+z", 5);
    GPoly f = Make("x*y*z+1", 6);
    GPoly g = Make("x^4*y-y", 7);
    GPoly h = Make("x*y^2*z+x", 8);
    Reductors R(env, 1);
    for (GPoly* p : {&a, &b, &c, &d, &e, &f, &g, &h})
        R.myInsert(p, 0);
    const auto choice = [&R, this](const std::string& t) { return FindReducer(CogOf(t), R); };
    for (const bool filter : {true, false}) {
        SCOPED_TRACE(filter);
        SetMinimalLeadsFilter(filter);
        EXPECT_EQ(R.myUsesMinimalLeads(), filter);
        // b supersedes a among the minimal ones, yet a is older; c is not minimal.
        EXPECT_EQ(choice("x^2*y*z"), &a);
        EXPECT_EQ(choice("x*y*z"), &b);
        EXPECT_EQ(choice("x^3*y^2"), &a);
        EXPECT_EQ(choice("x*z^2"), &d);
        EXPECT_EQ(choice("x*z"), nullptr);
        EXPECT_EQ(choice("y^5*z"), nullptr);
        // With a and b excluded, their power products still stand for c among the minimal
        // ones: the filter drops nothing that an excluded entry covers.
        R.myReductors[0].myIsExcluded = true;
        R.myReductors[1].myIsExcluded = true;
        EXPECT_EQ(choice("x^3*y^2*z"), &c);
        EXPECT_EQ(choice("x^2*y"), nullptr);
        EXPECT_EQ(choice("x^2*y*z"), &f);
        R.myReductors[0].myIsExcluded = false;
        R.myReductors[1].myIsExcluded = false;
    }
    SetMinimalLeadsFilter(true);
    EXPECT_TRUE(IsMinimalLeadsFilterOn());
    R.myClear();
    EXPECT_EQ(choice("x^2*y*z"), nullptr);
}

// Whole bases with the minimal leading power products asked first and without, the same
// polynomials in the same order: random ideals under lex (long runs with many superseded
// elements), deglex and degree-reverse-lex, over three prime fields (the flat reduction) and
// the rationals (the reduction over the integers).
// The minimal power products are asked first from four entries for each of them on: one
// below, at and above that ratio, the choices are those of the full scan.
TEST_F(GPolyTest, MinimalLeadsAreAskedFromFourEntriesEach)
{
    GPoly a = Make("x^3*y+1", 1);
    GPoly b = Make("x^2*y+z", 2);
    GPoly c = Make("x*y-1", 3);
    GPoly d = Make("x^2*y^2+x", 4);
    GPoly e = Make("z^2+y", 5);
    GPoly f = Make("x*y^3*z+1", 6);
    GPoly g = Make("x^4*y+y", 7);
    GPoly h = Make("y*z^2", 8);
    GPoly k = Make("x*z^3+1", 9);
    Reductors R(env, 1);
    const std::vector<std::string> terms = {"x^3*y*z", "x^2*y^2", "x*y*z", "x*z^2",      "y^2*z^3",
                                            "x*z",     "y^4",     "z",     "x^5*y^5*z^5"};
    const auto choices = [&R, &terms, this] {
        std::vector<GPoly*> ans;
        for (const std::string& t : terms)
            ans.push_back(FindReducer(CogOf(t), R));
        return ans;
    };
    // Entries, minimal ones and whether they are asked first, after each insertion.
    const std::vector<bool> asked = {false, false, false, true, false, false, false, true, true};
    std::size_t i = 0;
    for (GPoly* p : {&a, &b, &c, &d, &e, &f, &g, &h, &k}) {
        R.myInsert(p, 0);
        SCOPED_TRACE(i);
        EXPECT_EQ(R.myUsesMinimalLeads(), asked[i]);
        const std::vector<GPoly*> filtered = choices();
        SetMinimalLeadsFilter(false);
        EXPECT_FALSE(R.myUsesMinimalLeads());
        EXPECT_EQ(filtered, choices());
        SetMinimalLeadsFilter(true);
        ++i;
    }
}

TEST(GPolyMinimalLeads, BasesAgreeWithTheFullScan)
{
    const GlobalManager manager;
    std::mt19937 rng(41);
    for (const std::int32_t p : {32003, 101, 7, 0}) {
        for (const std::string ord : {"lex", "deglex", "drl"}) {
            const SparsePolyRing P = RingFor(p, "a,b,c,d", ord);
            for (std::int32_t trial = 0; trial < 6; ++trial) {
                SCOPED_TRACE(std::to_string(p) + " " + ord + " " + std::to_string(trial));
                std::uniform_int_distribution<std::int32_t> indet(0, 3);
                std::uniform_int_distribution<std::int32_t> coeff(-40, 40);
                std::uniform_int_distribution<std::int32_t> degree(0, 3);
                PolyList L;
                const std::int32_t gens = 3 + trial % 2;
                for (std::int32_t k = 0; k < gens; ++k) {
                    RingElem f(P);
                    for (std::int32_t t = 0; t < 4; ++t) {
                        std::vector<std::int32_t> exps(4, 0);
                        for (std::int32_t e = t == 0 ? 3 : degree(rng); e > 0; --e)
                            ++exps[static_cast<std::size_t>(indet(rng))];
                        f += monomial(P, coeff(rng), PPMonoidElem(PPM(P), exps));
                    }
                    L.push_back(f);
                }
                PolyList filtered;
                PolyList scanned;
                SetMinimalLeadsFilter(true);
                ComputeGBasis(filtered, L, -1);
                SetMinimalLeadsFilter(false);
                ComputeGBasis(scanned, L, -1);
                SetMinimalLeadsFilter(true);
                EXPECT_EQ(Testing::ListText(filtered), Testing::ListText(scanned));
            }
        }
    }
}

TEST_F(GPolyTest, ReducersOfAnotherComponentAreNeverChosen)
{
    const SparsePolyRing E = NewPolyRingForModule(P, false);
    const GRingInfo info(E, P, false, false, NewDivMaskEvenPowers());
    GPoly inOne(ReadPoly(E, "x[0]*e^9999"), info, 0);
    GPoly inZero(ReadPoly(E, "x[0]*e^10000"), info, 1);
    EXPECT_EQ(inOne.myLPPComp, 9999);
    Reductors R(info, 1);
    R.myInsert(&inOne, 0);
    const ReductionCog cog = ChooseReductionCog(info);
    RingElem f = ReadPoly(E, "x[0]*x[1]*e^10000");
    cog->myAssignReset(f);
    // e^9999 divides e^10000, but the components differ.
    EXPECT_EQ(FindReducer(cog, R), nullptr);
    R.myInsert(&inZero, 0);
    EXPECT_EQ(FindReducer(cog, R), &inZero);
}

TEST_F(GPolyTest, FullAndTailReduction)
{
    Reductors none(env, 1);
    GPoly g = Make("2*x+2");
    g.myReduce(none);
    EXPECT_TRUE(g.myPoly == ReadPoly(P, "x+1"));
    EXPECT_TRUE(IsOne(g.myLeadingCoeff));
    GPoly zero(env);
    zero.myReduce(none);
    EXPECT_TRUE(IsZero(zero));

    GPoly a = Make("y^2-z");
    Reductors R(env, 1);
    R.myInsert(&a, 0);
    GPoly f = Make("x*y^2+y^3+z");
    f.myReduceTail(R);
    EXPECT_TRUE(f.myPoly == ReadPoly(P, "x*y^2+y*z+z"));
    EXPECT_EQ(f.myLen, 3);
    f.myReduce(R);
    EXPECT_TRUE(f.myPoly == ReadPoly(P, "x*z+y*z+z"));
    GPoly member = Make("x*y^2-x*z");
    member.myReduce(R);
    EXPECT_TRUE(IsZero(member));
    EXPECT_EQ(member.myLen, 0);

    // By one element: the reduction stops below LPP(h) (z^2 stays), and an h above the leading
    // power product changes nothing.
    GPoly t = Make("x^3+x*y^2+y^2+z^2");
    t.myReduceTail(a);
    EXPECT_TRUE(t.myPoly == ReadPoly(P, "x^3+x*z+z^2+z")) << t.myPoly;
    GPoly small = Make("y+z");
    small.myReduceTail(a);
    EXPECT_TRUE(small.myPoly == ReadPoly(P, "y+z"));

    // Over the integers the result is free of content instead of monic.
    const SparsePolyRing Z = NewPolyRing_DMPI(RingZ(), SymbolRange("x", 0, 1));
    GRingInfo zenv(Z, false, false, NewDivMaskEvenPowers());
    zenv.mySetCoeffKind(GCDDomainCoeffs);
    GPoly i(ReadPoly(Z, "2*x[0]+2"), zenv, 0);
    i.mySetSugar(zenv.mySugar(i.myPoly));
    i.myReduce(Reductors(zenv, 1));
    EXPECT_TRUE(i.myPoly == ReadPoly(Z, "x[0]+1"));
    GRingInfo bad(Z, false, false, NewDivMaskEvenPowers());
    bad.mySetCoeffKind(2);
    try {
        (void)ChooseReductionCog(bad);
        ADD_FAILURE() << "an unknown coefficient kind was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "Don't know what to do with these coefficients");
        EXPECT_EQ(err.myWhere(), "ChooseReductionCog");
    }
}

TEST_F(GPolyTest, SPolynomials)
{
    const GPoly f = Make("x^2-y");
    const GPoly g = Make("x*y-1");
    GPoly s(env);
    s.myPolySetSPoly(f, g);
    EXPECT_TRUE(s.myPoly == ReadPoly(P, "-y^2+x")) << s.myPoly;
}

TEST_F(GPolyTest, BorelUpdateOfMuchUsedReductors)
{
    GPoly g = Make("x*y+x*z+y^2");
    Reductors R(env, 0);
    R.myInsert(&g, 0);
    ASSERT_EQ(R.myBorelReductors.size(), 1u);
    ReductorData& E = R.myBorelReductors.front();
    PPWithMask p(env.myPPM(), env.myDivMaskRule());
    p = std::vector<std::int32_t>{1, 1, 2};
    E.myCount = 99;
    EXPECT_FALSE(E.myBorelUpdate(p, R));
    E.myCount = 100;
    PPWithMask q(env.myPPM(), env.myDivMaskRule());
    q = std::vector<std::int32_t>{2, 1, 0};
    EXPECT_FALSE(E.myBorelUpdate(q, R));
    EXPECT_TRUE(E.myBorelUpdate(p, R));
    EXPECT_TRUE(E.myIsUpdated);
    EXPECT_EQ(Text(PP(E.myLPPForDiv)), "x[0]*x[1]*x[2]^2");
    EXPECT_EQ(Text(E.myGPoly->myLPPForOrd), "x*y*z^2");
    EXPECT_TRUE(g.myPoly == ReadPoly(P, "x*y+x*z+y^2"));
    EXPECT_NE(Text(R).find("The_BOREL_REDUCTORS := [Record[ Key=0"), std::string::npos);
    R.myClearBorelUpdates();
    EXPECT_FALSE(E.myIsUpdated);
}

} // namespace
} // namespace Zarta
