// Tests of module term orderings: kinds, shifts and their check, the refused permutations,
// and the text and OpenMath forms.
#include "Zarta/ModuleTermOrdering.h"
#include "LibraryTesting.h"
#include "RecordingOpenMath.h"
#include "Zarta/PPOrdering.h"

#include <gtest/gtest.h>

namespace Zarta {
namespace {

using Testing::ExpectError;
using Testing::OpenMathText;
using Testing::Text;

// These tests build orderings through the three factories and check them through query functions,
// exact printed text and the errors raised. The factories take a component count, a list of
// shifts, or a permutation with or without shifts. This helper makes the one-component shifts that
// fit a degree-compatible ordering whose grading dimension is 1.
degree Deg1(std::int32_t d)
{
    degree D(1);
    SetComponent(D, 0, d);
    return D;
}

TEST(ModuleTermOrdering, FactoriesMakeTheirKindWithZeroShifts)
{
    const PPOrdering PPO = NewStdDegRevLexOrdering(3);
    struct Case
    {
        ModuleTermOrdering ord;
        bool wdegpos, wdegtopos, poswdeg;
    };
    const Case cases[] = {{NewWDegPosTO(PPO, 2), true, false, false},
                          {NewWDegTOPos(PPO, 2), false, true, false},
                          {NewPosWDegTO(PPO, 2), false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.ord));
        EXPECT_EQ(IsWDegPosTO(c.ord), c.wdegpos);
        EXPECT_EQ(IsWDegTOPos(c.ord), c.wdegtopos);
        EXPECT_EQ(IsPosWDegTO(c.ord), c.poswdeg);
        EXPECT_EQ(NumComponents(c.ord), 2);
        EXPECT_EQ(GradingDim(c.ord), 1);
        // Comparing raw pointers requires the very same ordering object, not merely an equal one.
        EXPECT_EQ(ordering(c.ord).myRawPtr(), PPO.myRawPtr());
        for (const degree& d : shifts(c.ord))
            EXPECT_EQ(cmp(d, degree(1)), 0);
    }
}

TEST(ModuleTermOrdering, PrintsNameOrderingAndShifts)
{
    const PPOrdering PPO = NewStdDegRevLexOrdering(2);
    EXPECT_EQ(Text(NewWDegTOPos(PPO, 0)), "ModuleTermOrderingWDegTOPos(" + Text(PPO) + ", [])");
    EXPECT_EQ(Text(NewWDegPosTO(PPO, {Deg1(0), Deg1(2)})),
              "ModuleTermOrderingWDegPosTO(" + Text(PPO) + ", [(0),  (2)])");
    // Lex has grading dimension 0, so its single zero shift has no components and prints as "()".
    EXPECT_EQ(Text(NewPosWDegTO(NewLexOrdering(2), 1)),
              "ModuleTermOrderingPosWDegTO(PPOrderingLex(2), [()])");
}

TEST(ModuleTermOrdering, OpenMathSendsNameAndOrderingOnly)
{
    const PPOrdering PPO = NewLexOrdering(2);
    // Three components are requested, yet neither their count nor their shifts appear in the
    // expected text.
    EXPECT_EQ(OpenMathText(NewWDegTOPos(PPO, 3)),
              "( zarta.ModuleTermOrderingWDegTOPos " + OpenMathText(PPO) + " )");
}

TEST(ModuleTermOrdering, RefusesBadSizesShiftsAndPermutations)
{
    const PPOrdering PPO = NewStdDegRevLexOrdering(2);
    ExpectError([&] { NewWDegPosTO(PPO, -1); }, ERR::BadArg, "NewWDegPosTO");
    ExpectError([&] { NewWDegTOPos(PPO, -1); }, ERR::BadArg, "NewWDegTOPos");
    ExpectError([&] { NewPosWDegTO(PPO, -1); }, ERR::BadArg, "NewPosWDegTO");
    try {
        // The shift has two components while this ordering grades by one, so construction must
        // throw.
        NewWDegTOPos(PPO, {degree(2)});
        ADD_FAILURE() << "a shift of the wrong grading dimension was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "GradingDim(PPO)!=GradingDim(shifts[i])");
        EXPECT_EQ(err.myWhere(), "ModuleTermOrderingBase");
    }
    ExpectError(
        [&] {
            // {1, 0} is a valid permutation of the two components and is still refused as not
            // implemented.
            NewWDegPosTO(PPO, {Deg1(0), Deg1(1)}, {1, 0});
        },
        ERR::NYI, "ModuleTermOrderingBase: check the entries of perm");
    // The vector type is spelled out because a bare {0} could also initialise the integer
    // component count.
    ExpectError([&] { NewWDegTOPos(PPO, std::vector<std::int32_t>{0}); }, ERR::NYI,
                "ModuleTermOrderingBase: check the entries of perm");
    try {
        // One shift against two permutation entries: the length error must win over the
        // not-implemented one, so lengths are compared first.
        NewPosWDegTO(PPO, {Deg1(0)}, {1, 0});
        ADD_FAILURE() << "a permutation of another length was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "Shift list and permutation must have the same cardinality");
        EXPECT_EQ(err.myWhere(), "ModuleTermOrderingBase");
    }
}

} // namespace
} // namespace Zarta
