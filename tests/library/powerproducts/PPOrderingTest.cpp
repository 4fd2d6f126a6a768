// Tests of term orderings: the factories and their errors, the kind predicates, the matrices of
// the orderings, their text and OpenMath forms, and the global ordering constructors.
#include "Zarta/PPOrdering.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"

#include "LibraryTesting.h"
#include "MatrixTesting.h"
#include "PPMonoidTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Rows = std::vector<std::vector<std::int32_t>>;

TEST(PPOrdering, FixedFactoriesRefuseFewerThanOneIndeterminate)
{
    struct Case
    {
        // A plain function pointer lets one loop run the three factories, each paired with the
        // place its error must name.
        PPOrdering (*make)(const MachineInteger&);
        const char* where;
    };
    const Case cases[] = {
        {NewLexOrdering, "NewLexOrdering(n)"},
        {NewStdDegLexOrdering, "NewStdDegLexOrdering(n)"},
        {NewStdDegRevLexOrdering, "NewStdDegRevLexOrdering(n)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Zero is the nearest refused value and the negative ones must not wrap to a large count.
        // One indeterminate, tested after the loop, is the smallest size that works.
        for (const std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-100000}})
            ExpectError([&] { c.make(n); }, ERR::BadArg, c.where);
        EXPECT_EQ(NumIndets(c.make(1)), 1);
    }
}

TEST(PPOrdering, FixedOrderingsKindsGradingAndText)
{
    const PPOrdering lexOrd = NewLexOrdering(3);
    const PPOrdering degLex = NewStdDegLexOrdering(4);
    const PPOrdering degRevLex = NewStdDegRevLexOrdering(5);
    EXPECT_EQ(Text(lexOrd), "PPOrderingLex(3)");
    EXPECT_EQ(Text(degLex), "PPOrderingStdDegLex(4)");
    EXPECT_EQ(Text(degRevLex), "PPOrderingStdDegRevLex(5)");
    EXPECT_EQ(Text(NewLexOrdering(1)), "PPOrderingLex(1)");
    // The grading dimension counts the leading rows that act as degrees: none for lex, and one,
    // the total degree, for the other two.
    EXPECT_EQ(GradingDim(lexOrd), 0);
    EXPECT_EQ(GradingDim(degLex), 1);
    EXPECT_EQ(GradingDim(degRevLex), 1);
    EXPECT_EQ(NumIndets(degRevLex), 5);
    // Exactly one of the three predicates may hold for a fixed ordering, so every line tests the
    // two that must fail as well.
    EXPECT_TRUE(IsLex(lexOrd) && !IsStdDegLex(lexOrd) && !IsStdDegRevLex(lexOrd));
    EXPECT_TRUE(!IsLex(degLex) && IsStdDegLex(degLex) && !IsStdDegRevLex(degLex));
    EXPECT_TRUE(!IsLex(degRevLex) && !IsStdDegLex(degRevLex) && IsStdDegRevLex(degRevLex));
    EXPECT_EQ(OpenMathText(lexOrd), "( zarta.PPOrderingLex 3 )");
    EXPECT_EQ(OpenMathText(degLex), "( zarta.PPOrderingStdDegLex 4 )");
    EXPECT_EQ(OpenMathText(degRevLex), "( zarta.PPOrderingStdDegRevLex 5 )");
}

TEST(PPOrdering, HandlesShareTheOrdering)
{
    PPOrdering a = NewLexOrdering(2);
    const PPOrdering b = NewStdDegLexOrdering(2);
    // Copying a handle shares the ordering behind it, which equal raw pointers show.
    const PPOrdering c(a);
    EXPECT_EQ(c.myRawPtr(), a.myRawPtr());
    a = b;
    EXPECT_EQ(a.myRawPtr(), b.myRawPtr());
    // Assigning to a pointed it at another ordering and did not alter the shared one, so c is
    // still lex.
    EXPECT_TRUE(IsLex(c));
    a = Itself(a);
    EXPECT_TRUE(IsStdDegLex(a));
}

TEST(PPOrdering, MatricesOfTheFixedOrderings)
{
    const GlobalManager manager;
    EXPECT_EQ(IntRows(OrdMat(NewLexOrdering(3))), (Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    // The third row of the identity is not needed: once the degree and the exponents of x and y
    // agree, that of z agrees too. Leaving it out keeps the matrix square and of full rank.
    EXPECT_EQ(IntRows(OrdMat(NewStdDegLexOrdering(3))), (Rows{{1, 1, 1}, {1, 0, 0}, {0, 1, 0}}));
    // For x*z the rows give (2, -1, 0) and for y^2 they give (2, 0, -2). The degrees tie and -1 <
    // 0 makes x*z the smaller, as StdDegRevLex demands.
    EXPECT_EQ(IntRows(OrdMat(NewStdDegRevLexOrdering(3))),
              (Rows{{1, 1, 1}, {0, 0, -1}, {0, -1, 0}}));
    // With one indeterminate the three orderings coincide, and the degree row alone fills the
    // matrix.
    for (const auto make : {NewLexOrdering, NewStdDegLexOrdering, NewStdDegRevLexOrdering})
        EXPECT_EQ(IntRows(OrdMat(make(1))), (Rows{{1}}));
    const matrix M = OrdMat(NewLexOrdering(2));
    EXPECT_EQ(RingOf(M), RingZ());
}

TEST(PPOrdering, MatrixOrderingKeepsItsMatrixAndIsNoFixedKind)
{
    const GlobalManager manager;
    matrix M = IntMat({{1, 0}, {0, 1}});
    const PPOrdering ord = NewMatrixOrdering(2, 0, M);
    // The ordering keeps its own copy: changing M afterwards changes nothing.
    SetEntry(M, 0, 0, 7);
    // The identity matrix orders power products just as lex does, yet IsLex is false: the
    // predicates go by how the ordering was made, not by what its matrix says.
    EXPECT_FALSE(IsLex(ord) || IsStdDegLex(ord) || IsStdDegRevLex(ord));
    EXPECT_EQ(GradingDim(ord), 0);
    EXPECT_EQ(IntRows(OrdMat(ord)), (Rows{{1, 0}, {0, 1}}));
    EXPECT_EQ(Text(ord), "PPOrderingMatrix(GrDim=0, " + Text(IntMat({{1, 0}, {0, 1}})) + ")");
    // The OpenMath form gives the number of indeterminates and the grading dimension but leaves
    // out the entries, so two different matrix orderings can share it.
    EXPECT_EQ(OpenMathText(ord), "( zarta.PPOrderingMatrix 2 0 )");

    const PPOrdering graded = NewMatrixOrdering(3, 2, IntMat({{1, 1, 1}, {2, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(GradingDim(graded), 2);
    EXPECT_EQ(IntRows(OrdMat(graded)), (Rows{{1, 1, 1}, {2, 0, 1}, {0, 1, 0}}));

    // Integral entries over another ring are taken as integers.
    matrix overQQ = NewDenseMat(RingQ(), 1, 1);
    // The entry 3 is a rational number here, and the ordering must hand it back as the integer 3.
    SetEntry(overQQ, 0, 0, 3);
    EXPECT_EQ(IntRows(OrdMat(NewMatrixOrdering(1, 1, overQQ))), (Rows{{3}}));
}

TEST(PPOrdering, MatrixOrderingErrors)
{
    const GlobalManager manager;
    const char* const factory = "NewMatrixOrdering(n,gd,M)";
    const char* const ctor = "MatrixOrderingImpl ctor";
    struct Case
    {
        std::int32_t n, gd;
        Rows rows;
        ERR::ID code;
        const char* where;
    };
    // Bad values of n and gd are refused by the factory, and a matrix of wrong shape or rank by
    // the constructor, hence the two places. The shapes tried are too few columns, too many
    // columns and too many rows. In the first rank case the last row (2,1,1) is the sum of the
    // other two.
    const Case cases[] = {
        {0, 0, {}, ERR::BadArg, factory},
        {-1, 0, {{1}}, ERR::BadArg, factory},
        {2, 3, {{1, 0}, {0, 1}}, ERR::BadArg, factory},
        {2, -1, {{1, 0}, {0, 1}}, ERR::BadArg, factory},
        {3, 1, {{1, 0}, {0, 1}, {1, 1}}, ERR::BadMatrixSize, ctor},
        {2, 1, {{1, 0, 0}, {0, 1, 0}}, ERR::BadMatrixSize, ctor},
        {2, 1, {{1, 0}, {0, 1}, {1, 1}}, ERR::BadMatrixSize, ctor},
        {3, 1, {{1, 1, 1}, {1, 0, 0}, {2, 1, 1}}, ERR::NotFullRank, ctor},
        {2, 0, {{0, 0}, {0, 0}}, ERR::NotFullRank, ctor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.gd << " " << c.where);
        // An empty row list stands for a 0 by 0 matrix, which has the right shape for n = 0, so
        // the refusal is due to n itself.
        const matrix M = c.rows.empty() ? NewDenseMat(RingZ(), 0, 0) : IntMat(c.rows);
        ExpectError([&] { NewMatrixOrdering(c.n, c.gd, M); }, c.code, c.where);
    }
    // A fractional entry cannot be a weight.
    matrix half = NewDenseMat(RingQ(), 1, 1);
    // The entry 1/2 has no integer value. The matrix has the right shape and full rank, so nothing
    // else can cause the error.
    SetEntry(half, 0, 0, QQ(ZZ(1), ZZ(2)));
    ExpectError([&] { NewMatrixOrdering(1, 0, half); }, ERR::BadArg, factory);
}

TEST(PPOrdering, GlobalConstructorsMakeTheFixedOrderings)
{
    // The calls go through references to the common type PPOrderingCtor, the way code that accepts
    // any ordering constructor would use them.
    const PPOrderingCtor& ctorLex = lex;
    const PPOrderingCtor& ctorDegLex = StdDegLex;
    const PPOrderingCtor& ctorDegRevLex = StdDegRevLex;
    EXPECT_TRUE(IsLex(ctorLex(3)));
    EXPECT_TRUE(IsStdDegLex(ctorDegLex(2)));
    const PPOrdering ord = ctorDegRevLex(4);
    EXPECT_TRUE(IsStdDegRevLex(ord));
    EXPECT_EQ(GradingDim(ord), 1);
    EXPECT_EQ(NumIndets(ord), 4);
    // The constructor passes the size on to the factory, so the error names NewLexOrdering.
    ExpectError([&] { ctorLex(0); }, ERR::BadArg, "NewLexOrdering(n)");
}

} // namespace
} // namespace Zarta
