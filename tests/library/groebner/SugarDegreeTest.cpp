// Tests of the sugar degrees: starting values, the contributions of power products, products,
// updates by engine polynomials and inside reduction cogs, comparisons, output and the
// wrong-kind errors.
#include "Zarta/SugarDegree.h"
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "Zarta/DenseMatrix.h"
#include "Zarta/DivMask.h"
#include "Zarta/GPoly.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ReadPoly;
using Testing::RingFor;
using Testing::Text;

// x, y graded by their exponents: the weighted degree of x^a*y^b is (a, b).
SparsePolyRing BiGraded()
{
    // The two ones complete an identity matrix: the first row weighs x alone, the second y alone.
    // Degrees are compared by their first component first, so x^3 of degree (3, 0) stands above
    // x^2*y^5 of degree (2, 5).
    matrix M = NewDenseMat(RingZ(), 2, 2);
    SetEntry(M, 0, 0, 1);
    SetEntry(M, 1, 1, 1);
    return NewPolyRing(RingQ(), {symbol("x"), symbol("y")}, NewMatrixOrdering(2, 2, M));
}

// The cast throws for a multi-degree sugar, so s must be of an integer kind. It reaches the degree
// that this kind gives to a power product, apart from any maximum or sum.
std::int32_t Contribution(const SugarDegree& s, ConstRefPPMonoidElem pp)
{
    return dynamic_cast<const SugarTypes::StdDegBase&>(*s).myDeg(pp);
}

TEST(SugarDegree, StartsFromTheLeadingPowerProduct)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,h", "drl");
    const RingElem zero(P);
    const RingElem f = ReadPoly(P, "x^2*h^3+y");
    // The zero polynomial has no leading power product, so its sugar starts at 0.
    EXPECT_EQ(NewStdDegPlain(zero)->myStdSugar(), 0);
    EXPECT_EQ(NewStdDegPlain(f)->myStdSugar(), 5);
    // The saturating kind leaves out the last indeterminate, here h: 5 - 3 = 2.
    EXPECT_EQ(NewStdDegSat(f)->myStdSugar(), 2);
    // The index names an indeterminate to leave out: without y, x*y^4 counts 1. The saturating
    // form in the next check leaves out both x and h, and nothing of x^2*h^3 remains.
    EXPECT_EQ(NewStdDegNoIdx(ReadPoly(P, "x*y^4"), 1)->myStdSugar(), 1);
    EXPECT_EQ(NewStdDegNoIdxSat(f, 0)->myStdSugar(), 0);
    EXPECT_EQ(Contribution(NewStdDegSat(zero), LPP(f)), 2);
    EXPECT_EQ(Contribution(NewStdDegNoIdx(zero, 1), LPP(ReadPoly(P, "x*y^4"))), 1);
    // The ring is graded by one degree, so these multi-degrees have a single component. The
    // parentheses set them apart from the integer sugars, which print bare.
    EXPECT_EQ(Text(NewWDeg1CompTmp(zero)), "(0)");
    EXPECT_EQ(Text(NewWDegConst(zero)), "(0)");
    EXPECT_EQ(Text(NewWDegPlain(f)), "(5)");
    EXPECT_EQ(Text(NewWDegSat(f)), "(2)");
    EXPECT_EQ(Text(NewWDegConst(f)), "(5)");
    EXPECT_EQ(Text(SugarDegree()), "uninitialized");
    EXPECT_EQ(Text(NewStdDegPlain(f)), "5");
}

TEST(SugarDegree, ProductsAndUpdates)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const GRingInfo env(P, false, false, NewDivMaskEvenPowers());
    GPoly g(ReadPoly(P, "y^2+z"), env, 0);
    const RingElem xPoly = ReadPoly(P, "x");
    // This refers into xPoly, which therefore has to stay alive as long as x is used.
    const ConstRefPPMonoidElem x = LPP(xPoly);
    SugarDegree s = NewStdDegPlain(ReadPoly(P, "x^3*y^4"));
    EXPECT_EQ(s->myStdSugar(), 7);
    // The update offers deg(x) plus the sugar of g, 1 + 5 = 6, and the larger 7 stays. With x^7
    // below it offers 1 + 7 = 8 and wins. The sugar set on g counts, not the degree of its
    // polynomial.
    g.mySetSugar(NewStdDegPlain(ReadPoly(P, "x^5")));
    s->myUpdate(x, g);
    EXPECT_EQ(s->myStdSugar(), 7);
    g.mySetSugar(NewStdDegPlain(ReadPoly(P, "x^7")));
    s->myUpdate(x, g);
    EXPECT_EQ(s->myStdSugar(), 8);
    // A product adds the degree and takes no maximum: 8 + 2 = 10.
    s->myMul(LPP(ReadPoly(P, "x*y")));
    EXPECT_EQ(s->myStdSugar(), 10);
    // The copy must own its value: s moves on to 11 while the copy remains at 10, which the
    // comparisons then confirm.
    const SugarDegree copy(s);
    s->myMul(x);
    EXPECT_EQ(copy->myStdSugar(), 10);
    EXPECT_EQ(s->myCmp(*copy), 1);
    EXPECT_EQ(copy->myCmp(*s), -1);
    EXPECT_EQ(copy->myCmp(*copy), 0);
}

TEST(SugarDegree, MultiDegreesTakeMaximaTheirOwnWay)
{
    const GlobalManager manager;
    const SparsePolyRing P = BiGraded();
    const GRingInfo env(P, false, false, NewDivMaskEvenPowers());
    // Every kind starts at (2, 5) (the saturating one lowers the first component by the
    // exponent of y); the update adds x, (1, 0), to g's sugar (2, 1), giving (3, 1).
    GPoly g(ReadPoly(P, "x*y"), env, 0);
    // Set apart from the degree (1, 1) of g's own polynomial, so that an update using the wrong
    // one would show.
    g.mySetSugar(NewWDegPlain(ReadPoly(P, "x^2*y")));
    const RingElem xPoly = ReadPoly(P, "x");
    const ConstRefPPMonoidElem x = LPP(xPoly);
    struct Case
    {
        const char* name;
        std::function<SugarDegree(ConstRefRingElem)> make;
        const char* start;
        const char* updated;
        const char* multiplied;
    };
    // The plain kind takes the maximum in each component: (2, 5) and (3, 1) give (3, 5). The
    // saturating and one-component kinds take the larger degree whole, (3, 1). The constant kind
    // ignores updates. Multiplying by x*y then adds (1, 1), but (0, 1) for the saturating kind,
    // where the exponent of y is taken off the first component.
    const Case cases[] = {
        {"plain", NewWDegPlain, "x^2*y^5", "(3, 5)", "(4, 6)"},
        {"saturating", NewWDegSat, "x^7*y^5", "(3, 1)", "(3, 2)"},
        {"one component", NewWDeg1CompTmp, "x^2*y^5", "(3, 1)", "(4, 2)"},
        {"constant", NewWDegConst, "x^2*y^5", "(2, 5)", "(3, 6)"},
    };
    const RingElem start = ReadPoly(P, "x^2*y^5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SugarDegree s = c.make(ReadPoly(P, c.start));
        EXPECT_EQ(Text(s), "(2, 5)");
        s->myUpdate(x, g);
        EXPECT_EQ(Text(s), c.updated);
        s->myMul(LPP(ReadPoly(P, "x*y")));
        EXPECT_EQ(Text(s), c.multiplied);
        // Integer and multi-degree sugars share one interface, and asking for the value of the
        // other kind throws, naming the base class that refused.
        try {
            (void)s->myStdSugar();
            ADD_FAILURE() << "a multi-degree sugar answered an integer";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myMessage(), "Wrong type for this sugar");
            EXPECT_EQ(err.myWhere(), "SugarTypes::WDegBase");
        }
    }
    // (2, 5) lies below (3, 0) although its components sum to more: the first component decides.
    const SugarDegree a = NewWDegPlain(ReadPoly(P, "x^2*y^5"));
    const SugarDegree b = NewWDegPlain(ReadPoly(P, "x^3"));
    EXPECT_LT(a->myCmp(*b), 0);
    EXPECT_GT(b->myCmp(*a), 0);
    try {
        (void)NewStdDegPlain(start)->myWSugar();
        ADD_FAILURE() << "an integer sugar answered a degree";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "Wrong type for this sugar");
        EXPECT_EQ(err.myWhere(), "SugarTypes::StdDegBase");
    }
}

TEST(SugarDegree, UpdatesInsideAReductionCog)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const GRingInfo env(P, false, false, NewDivMaskEvenPowers());
    GPoly g(ReadPoly(P, "x+z"), env, 0);
    // The sugar 4 is well above the degree 1 of x+z. With the degree the update would offer 2 + 1
    // = 3, equal to the starting sugar of s, and a wrong choice would pass unseen.
    g.mySetSugar(NewStdDegPlain(ReadPoly(P, "x^4")));
    const ReductionCog cog = ChooseReductionCog(env);
    RingElem f = ReadPoly(P, "x^2*y+1");
    cog->myAssignReset(f);
    // The active power product x^2*y over LPP(g) = x leaves x*y, of degree 2: 2 + 4 = 6.
    SugarDegree s = NewStdDegPlain(ReadPoly(P, "y^3"));
    s->myUpdate(cog, g);
    EXPECT_EQ(s->myStdSugar(), 6);
    // The constant kind ignores this form of the update too and keeps the degree 3 of y^3.
    SugarDegree w = NewWDegConst(ReadPoly(P, "y^3"));
    w->myUpdate(cog, g);
    EXPECT_EQ(Text(w), "(3)");
}

} // namespace
} // namespace Zarta
