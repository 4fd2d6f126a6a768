// Tests of modules and free modules: elements and their checked arithmetic, components,
// output, the graded free modules over sparse polynomial rings with their leading positions,
// weighted degrees and homogeneity, and the checks of the factories.
#include "Zarta/FreeModule.h"
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "RecordingOpenMath.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/ModuleTermOrdering.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ExpectError;
using Testing::Itself;
using Testing::ReadPoly;
using Testing::RingFor;
using Testing::Text;

// Builds a degree with one component, matching the one-dimensional grading of the "drl" ring
// below. Its use is to spell out the shifts of a module's components: Deg1(0) and Deg1(1) leave
// the first component as it is and raise the second by 1.
degree Deg1(std::int32_t d)
{
    degree D(1);
    SetComponent(D, 0, d);
    return D;
}

TEST(FreeModule, ElementsPrintAndCompute)
{
    // Declared first so that it is destroyed last, after the modules and elements that the test
    // creates.
    const GlobalManager manager;
    const FreeModule M = NewFreeModule(RingZ(), 3);
    EXPECT_EQ(Text(M), "FreeModule(" + Text(RingZ()) + ", 3)");
    EXPECT_EQ(NumCompts(M), 3);
    const std::vector<ModuleElem>& e = gens(M);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(Text(e[0]), "[1, 0, 0]");
    EXPECT_EQ(Text(e[1]), "[0, 1, 0]");
    EXPECT_EQ(Text(e[2]), "[0, 0, 1]");
    EXPECT_TRUE(IsZero(M->myZero()));
    // Componentwise this is [1, 0, 0] - 2*[0, 0, 1] = [1, 0, -2].
    ModuleElem u = e[0] - 2 * e[2];
    EXPECT_EQ(Text(u), "[1, 0, -2]");
    EXPECT_TRUE(2 * u == u * 2);
    EXPECT_TRUE(u + u == u * RingElem(RingZ(), 2));
    EXPECT_TRUE(-u == e[2] * 2 - e[0]);
    // From [1, 0, -2] the sum gives [1, 1, -2], and taking e[0] away leaves [0, 1, -2].
    u += e[1];
    u -= e[0];
    EXPECT_EQ(Text(u), "[0, 1, -2]");
    u *= ZZ(3);
    EXPECT_EQ(Text(u), "[0, 3, -6]");
    // Over the integers this works because 3 divides each component: [0, 3, -6] becomes [0, 1,
    // -2].
    u /= 3;
    EXPECT_EQ(Text(u / RingElem(RingZ(), 1)), "[0, 1, -2]");
    u = Itself(u);
    EXPECT_EQ(Text(u), "[0, 1, -2]");
    // Writing through the index changes the element itself: u goes from [0, 1, -2] to [5, 1, -2],
    // and the other components stay.
    u[0] = 5;
    EXPECT_EQ(Text(u[0]), "5");
    EXPECT_EQ(Text(u[2]), "-2");
    EXPECT_FALSE(IsZero(u));
    const ModuleElem copy(u);
    EXPECT_TRUE(copy == u);
    EXPECT_TRUE(copy != e[0]);
    // The owning module is written first, as its ring and number of components, then the
    // components in order: 0, 1, 0.
    EXPECT_EQ(Testing::OpenMathText(e[1]), "( ???.FreeModuleElement ( ???.FreeModule " +
                                               Testing::OpenMathText(RingZ()) + " 3 ) " +
                                               Testing::OpenMathText(RingElem(RingZ(), 0)) + " " +
                                               Testing::OpenMathText(RingElem(RingZ(), 1)) + " " +
                                               Testing::OpenMathText(RingElem(RingZ(), 0)) + " )");
    // Over a field, a non-zero scalar is undone by dividing by it.
    const FreeModule Q2 = NewFreeModule(RingQ(), 2);
    // w is [3/4, 1]; multiplied by -7/5 it is [-21/20, -7/5], and dividing by -7/5 gives [3/4, 1]
    // again.
    const ModuleElem w = QQ(ZZ(3), ZZ(4)) * gens(Q2)[0] + gens(Q2)[1];
    const RingElem r(RingQ(), QQ(ZZ(-7), ZZ(5)));
    EXPECT_TRUE((w * r) / r == w);
}

TEST(FreeModule, ChecksOperandsAndIndices)
{
    const GlobalManager manager;
    // M and N have the same ring and rank but come from separate factory calls. Elements are
    // compatible by the identity of their module, not by its shape, so mixing u and v below is an
    // error.
    const FreeModule M = NewFreeModule(RingZ(), 2);
    const FreeModule N = NewFreeModule(RingZ(), 2);
    ModuleElem u = gens(M)[0];
    const ModuleElem v = gens(N)[0];
    // Each check fixes both the error code and the reported context, so u + v and u += v have to
    // name themselves differently.
    ExpectError([&] { (void)(u + v); }, ERR::MixedModules, "Mvector + Mvector");
    ExpectError([&] { (void)(u - v); }, ERR::MixedModules, "Mvector - Mvector");
    ExpectError([&] { u += v; }, ERR::MixedModules, "Mvector += Mvector");
    ExpectError([&] { u -= v; }, ERR::MixedModules, "Mvector -= Mvector");
    ExpectError([&] { u = v; }, ERR::MixedModules, "Mvector = Mvector");
    // The value 2 also exists in the integers, but it is not converted: a scalar must belong to
    // the module's own ring.
    const RingElem q(RingQ(), 2);
    ExpectError([&] { (void)(q * u); }, ERR::MixedRings, "RingElem * Mvector");
    ExpectError([&] { (void)(u * q); }, ERR::MixedRings, "Mvector * RingElem");
    ExpectError([&] { u *= q; }, ERR::MixedRings, "Mvector *= RingElem");
    ExpectError([&] { (void)(u / q); }, ERR::MixedRings, "Mvector / RingElem");
    ExpectError([&] { u /= q; }, ERR::MixedRings, "Mvector /= RingElem");
    ExpectError([&] { (void)u[2]; }, ERR::BadComptIndex, "ModuleElem[pos]");
    ExpectError([&] { (void)u[-1]; }, ERR::BadComptIndex, "ModuleElem[pos]");
    // Indexing through a const reference must check its range just as the indexing of a modifiable
    // element does.
    const ModuleElem& cu = u;
    ExpectError([&] { (void)cu[2]; }, ERR::BadComptIndex, "ModuleElem[pos]");
    EXPECT_EQ(Text(cu[1]), "0");
    // A negative rank is refused by the factory's own check, while rank 0 passes that check and
    // fails in the memory pool, hence the different context of the next error.
    ExpectError([&] { (void)NewFreeModule(RingZ(), -1); }, ERR::NotNonNegative,
                "NewFreeModule(R,n)");
    ExpectError([&] { (void)NewFreeModule(RingZ(), 0); }, ERR::MemPoolZero, "MemPoolFast ctor");
    ExpectError([&] { (void)NewFreeModule(RingZ(), NewWDegTOPos(NewLexOrdering(1), 1)); },
                ERR::NotSparsePolyRing, "NewFreeModule(R, Ord)");
    // An ungraded module answers none of the graded questions.
    ExpectError([&] { (void)ordering(M); }, ERR::NotGradedModule, "ordering(M)");
    ExpectError([&] { (void)shifts(M); }, ERR::NotGradedModule, "shifts(M)");
    ExpectError([&] { (void)wdeg(u); }, ERR::NotGradedModule, "wdeg(v)");
    ExpectError([&] { (void)LPP(u); }, ERR::NotGradedModule, "LPP(v)");
    ExpectError([&] { (void)LPos(u); }, ERR::NotGradedModule, "LPos(v)");
    ExpectError([&] { (void)IsHomog(u); }, ERR::NotGradedModule, "IsHomog(v)");
    ExpectError([&] { (void)AsGradedFreeModule(M); }, ERR::NotGradedModule,
                "AsGradedFreeModule(module)");
    EXPECT_TRUE(IsFreeModule(M));
    EXPECT_FALSE(IsGradedFreeModule(M));
    try {
        (void)FirstNonZeroPos(M->myZero());
        ADD_FAILURE() << "the zero vector has no non-zero position";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "vector is zero");
        EXPECT_EQ(err.myWhere(), "FirstNonZeroPos(vector)");
    }
    EXPECT_EQ(FirstNonZeroPos(gens(M)[1]), 1);
}

TEST(FreeModule, ModulesLiveAsLongAsTheirElements)
{
    const GlobalManager manager;
    std::vector<ModuleElem> kept;
    {
        const FreeModule M = NewFreeModule(RingZ(), 2);
        // The handle M accounts for the one reference; copying a generator into kept adds the
        // second.
        EXPECT_EQ(M->myRefCount(), 1);
        kept.push_back(gens(M)[1]);
        EXPECT_EQ(M->myRefCount(), 2);
    }
    // The handle M is gone here, so the reference held by the kept element is what keeps the
    // module alive for printing and for owner().
    EXPECT_EQ(Text(kept.front()), "[0, 1]");
    EXPECT_EQ(Text(owner(kept.front())), "FreeModule(" + Text(RingZ()) + ", 2)");
}

TEST(FreeModule, GradedModulesFindLeadingPositions)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    const FreeModule F = NewFreeModule(P, 2);
    EXPECT_TRUE(IsGradedFreeModule(F));
    EXPECT_TRUE(IsWDegTOPos(ordering(F)));
    EXPECT_EQ(shifts(F).size(), 2u);
    const PPOrdering& PPO = ordering(PPM(P));
    // Case::module indexes this array: 0 compares terms before positions at equal degree, 1
    // compares positions first.
    const FreeModule zeroShifts[] = {NewFreeModule(P, NewWDegTOPos(PPO, 2)),
                                     NewFreeModule(P, NewWDegPosTO(PPO, 2))};
    struct Case
    {
        std::int32_t module;
        RingElem a, b;
        std::int32_t lpos;
    };
    // For [y, x] both degrees are 1: term first picks x at position 1, position first picks
    // position 0. For [y, x*y] the degree 2 beats 1, so position 1 leads. A zero component is
    // passed over, as in [0, x].
    const Case cases[] = {
        {0, x, y, 0},     {1, x, y, 0},     {0, y, x, 1},           {1, y, x, 0},
        {0, y, x * y, 1}, {1, x * y, y, 0}, {1, RingElem(P), x, 1},
    };
    for (const Case& c : cases) {
        const FreeModule& M = zeroShifts[c.module];
        const ModuleElem v = c.a * gens(M)[0] + c.b * gens(M)[1];
        SCOPED_TRACE(Text(ordering(M)) + " " + Text(v));
        EXPECT_EQ(LPos(v), c.lpos);
        // The leading term of the vector is that of the component at the leading position; with
        // zero shifts the degrees agree too.
        EXPECT_TRUE(LPP(v) == LPP(v[c.lpos]));
        EXPECT_EQ(cmp(wdeg(v), wdeg(v[c.lpos])), 0);
    }
    // With these shifts x*e0 has degree 1 + 0 and e1 has degree 0 + 1, so x*e0 + e1 is homogeneous
    // of degree 1, whereas y*e0 + x*e1 mixes degrees 1 and 2.
    const std::vector<degree> s = {Deg1(0), Deg1(1)};
    for (const FreeModule& M :
         {NewFreeModule(P, NewWDegTOPos(PPO, s)), NewFreeModule(P, NewWDegPosTO(PPO, s))}) {
        SCOPED_TRACE(Text(ordering(M)));
        const ModuleElem v = x * gens(M)[0] + gens(M)[1];
        EXPECT_EQ(Text(wdeg(v)), "(1)");
        EXPECT_EQ(LPos(v), 0);
        EXPECT_TRUE(IsHomog(v));
        EXPECT_FALSE(IsHomog(y * gens(M)[0] + x * gens(M)[1]));
        // Zero counts as homogeneous although it has no degree: asking for one throws, as checked
        // below.
        EXPECT_TRUE(IsHomog(M->myZero()));
        EXPECT_EQ(CmpWDeg(gens(M)[1], v), -1);
        try {
            (void)wdeg(M->myZero());
            ADD_FAILURE() << "the zero vector has no degree";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myMessage(), "vector is zero");
        }
    }
    // Without the shift of 1 on the second component, the same vector has terms of degrees 1 and
    // 0.
    EXPECT_FALSE(IsHomog(x * gens(F)[0] + gens(F)[1]));
    ExpectError([&] { (void)CmpWDeg(gens(F)[0], gens(zeroShifts[0])[0]); }, ERR::MixedModules,
                "CmpWDeg(v1, v2)");
    // The graded factory accepts orderings that compare the weighted degree first; one that puts
    // the position before the degree is refused while the comparison object is set up.
    try {
        (void)NewFreeModule(P, NewPosWDegTO(PPO, 2));
        ADD_FAILURE() << "a position-first ordering was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "ModuleTermOrdering not implemented");
        EXPECT_EQ(err.myWhere(), "GradedModuleCmpBase");
    }
    ExpectError([&] { (void)NewGradedFreeModule(P, -2); }, ERR::NotNonNegative,
                "NewGradedFreeModule(P,n)");
}

} // namespace
} // namespace Zarta
