// Tests of the routes of the normal remainder: over the rationals the steps over the integers
// and the mixed steps give the remainder of the steps over the field, on both sides of the
// switch from one to the other; the checks that choose the routes refuse what they exist to
// refuse.
#include "polynomials/NormalRemainder.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;
using namespace NormalRemainder;

class NormalRemainders : public testing::Test
{
protected:
    NormalRemainders()
        : manager(std::make_unique<GlobalManager>()),
          Qlex(NewPolyRing(RingQ(), SymbolList("x", "y", "z"), lex)),
          Qdrl(NewPolyRing(RingQ(), SymbolList("x", "y", "z")))
    {}

    std::unique_ptr<GlobalManager> manager;
    const SparsePolyRing Qlex;
    const SparsePolyRing Qdrl;
};

// The three routes and NR agree; the mixed route switches to the integers where expected.
void ExpectRoutesAgree(ConstRefRingElem f, const std::vector<RingElem>& L, bool switches)
{
    ASSERT_TRUE(TakesIntegerSteps(f, L));
    const RingElem expected = ByFieldSteps(f, L);
    EXPECT_EQ(ByIntegerSteps(f, L), expected);
    bool switched = !switches;
    EXPECT_EQ(ByMixedSteps(f, L, &switched), expected);
    EXPECT_EQ(switched, switches);
    EXPECT_EQ(NR(f, L), expected);
}

TEST_F(NormalRemainders, RoutesAgreeOnBothSidesOfTheSwitch)
{
    struct Case
    {
        bool lex;
        std::vector<std::string> reducers;
        std::string f;
        std::int64_t power;
        bool switches;
    };
    // A shape basis whose leading coefficients have nineteen digits piles their powers up in
    // the denominators, which cancel in the remainder; with one of a single digit and a short
    // dividend the coefficients stay small and the steps stay over the field.
    const std::string big = "2305843009213693951";
    const std::vector<Case> cases{
        {true,
         {big + "*x - 5*z^11 + 3*z^7 - 2*z^3 - z + 1", big + "*y - z^12 - 7*z^5 + 4*z^2 - 3",
          "3*z^13 - z^4 + 2*z - 5"},
         "x + y + z + 1",
         10,
         true},
        // Over 1000 integer steps, after which the active part, sum of 2 and multiples of
        // (2y + 2)^j, has the content 2 that the integer steps divide out.
        {true, {"x - 2*y - 2", "3*z - 1"}, "x^60 + 2", 1, false},
        {true,
         {"3*x - 5*z^11 + 3*z^7 - 2*z^3 - z + 1", "3*y - z^12 - 7*z^5 + 4*z^2 - 3",
          "3*z^13 - z^4 + 2*z - 5"},
         "x + y + z + 1",
         4,
         false},
        // Reducers over the rationals, and a dividend with denominators of its own.
        {false,
         {"3/7*x^2 + 5*y*z - 7/2*z + 1", "2*y^2 - 3/11*x*z + 11*z^2 + 2", "5/13*z^3 - 7*x*y + 3"},
         "1/3*x^4*y^3 + 2/5*x*y*z^5 - 7/9*y^6 + z^2 - 1/2",
         1,
         false},
        // A reducer that is its own remainder's leading term: the remainder is zero.
        {false, {"2*x + 3*y - 5", "7*y^2 - 1"}, "2*x + 3*y - 5", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const SparsePolyRing& P = c.lex ? Qlex : Qdrl;
        std::vector<RingElem> L;
        for (const std::string& g : c.reducers)
            L.push_back(ReadPoly(P, g));
        ExpectRoutesAgree(power(ReadPoly(P, c.f), c.power), L, c.switches);
    }
}

TEST_F(NormalRemainders, RoutesAgreeOnRandomPolynomials)
{
    std::mt19937_64 gen(20261228);
    const auto coeff = [](std::mt19937_64& g) {
        const std::int32_t n = static_cast<std::int32_t>(g() % 41) - 20;
        const std::int32_t d = static_cast<std::int32_t>(g() % 9) + 1;
        return RingElem(RingQ(), Q(n, d));
    };
    std::int32_t tried = 0;
    for (std::int32_t round = 0; round < 200; ++round) {
        const SparsePolyRing& P = round % 2 == 0 ? Qlex : Qdrl;
        std::vector<RingElem> L;
        for (std::int32_t i = 0; i < 3; ++i) {
            const RingElem g = RandomPoly(P, gen, 4, 3, coeff);
            if (!IsZero(g))
                L.push_back(g);
        }
        const RingElem f = RandomPoly(P, gen, 8, 6, coeff);
        if (!TakesIntegerSteps(f, L))
            continue;
        ++tried;
        const RingElem expected = ByFieldSteps(f, L);
        EXPECT_EQ(ByIntegerSteps(f, L), expected) << f << " by " << L.size();
        EXPECT_EQ(NR(f, L), expected);
    }
    EXPECT_GT(tried, 100);
}

TEST_F(NormalRemainders, TakeTheIntegerStepsOnlyWhereTheyApply)
{
    const RingElem x = indet(Qdrl, 0);
    const RingElem y = indet(Qdrl, 1);
    const SparsePolyRing other = NewPolyRing(RingQ(), SymbolList("x", "y", "z"));
    const SparsePolyRing Fp = NewPolyRing(NewRingFp(ZZ(7)), SymbolList("x", "y"));
    const SparsePolyRing Zxy = NewPolyRing(RingZ(), SymbolList("x", "y"));
    const RingElem f = x * x * y + 1;
    struct Refused
    {
        std::string why;
        RingElem f;
        std::vector<RingElem> L;
    };
    const std::vector<Refused> refused{
        {"zero dividend", RingElem(Qdrl), {3 * x + 1}},
        {"no reducer", f, {}},
        {"a zero reducer", f, {3 * x + 1, RingElem(Qdrl)}},
        {"a reducer of another ring", f, {3 * x + 1, indet(other, 0)}},
        {"every coefficient a multiple of the leading one", f, {2 * x + 4 * y - 6, x * y - 1}},
        {"a prime field", indet(Fp, 0) + 1, {3 * indet(Fp, 0) + 1}},
        {"the integers", indet(Zxy, 0) + 1, {3 * indet(Zxy, 0) + 1}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        EXPECT_FALSE(TakesIntegerSteps(r.f, r.L));
        ExpectError([&] { (void)ByIntegerSteps(r.f, r.L); }, ERR::BadArg,
                    "NormalRemainder::ByIntegerSteps");
        ExpectError([&] { (void)ByMixedSteps(r.f, r.L); }, ERR::BadArg,
                    "NormalRemainder::ByMixedSteps");
    }
    EXPECT_TRUE(TakesIntegerSteps(f, {2 * x + 4 * y - 6, 3 * x * y - 1}));
    EXPECT_TRUE(TakesIntegerSteps(f, {x + RingElem(Qdrl, Q(1, 2))}));
    // The refused reducers still reach the field steps, which raise their errors when reached.
    EXPECT_EQ(NR(f, {2 * x + 4 * y - 6, x * y - 1}),
              ByFieldSteps(f, {2 * x + 4 * y - 6, x * y - 1}));
    ExpectError([&] { (void)NR(f, {RingElem(Qdrl), 3 * x + 1}); }, ERR::ZeroRingElem, "LPP(f)");
}

TEST_F(NormalRemainders, WeighTheIntegerStepsByTheBitsOfTheCoefficients)
{
    const RingElem x = indet(Qdrl, 0);
    const RingElem y = indet(Qdrl, 1);
    const RingElem one(Qdrl, 1);
    const RingElem D = power(RingElem(Qdrl, 10), 60);
    // Small rationals: the field steps stay.
    EXPECT_FALSE(IsWorthIntegerSteps(x / 3 + y / 7 + 1));
    // One large denominator shared by small numerators: the primitive multiple is small.
    EXPECT_TRUE(IsWorthIntegerSteps((x + 2 * y + 3) / D));
    // Large denominators that differ from term to term: the common denominator makes the
    // integer multiple three times as large as the rationals.
    const std::vector<std::int64_t> shifts{7, 11, 13, 17};
    const RingElem f = one / (D + shifts[0]) * x * x + one / (D + shifts[1]) * x * y +
                       one / (D + shifts[2]) * y * y + one / (D + shifts[3]);
    EXPECT_FALSE(IsWorthIntegerSteps(f));
}

} // namespace
} // namespace Zarta
