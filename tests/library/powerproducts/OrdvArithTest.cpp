// Tests of the order-vector arithmetic: packing, the order vectors of every kind of ordering and
// the recovery of exponents from them, range errors, word arithmetic and the matrix kind's
// construction errors.
#include "Zarta/OrdvArith.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/MatrixForOrdering.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/degree.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"
#include "PPMonoidTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;
using OrdvArith::OrdvWord;

// Packs exponents into a new order vector. The buffer gets its full word count first because
// myAssignFromExpv sees only a raw pointer; its range errors pass through to the caller.
std::vector<OrdvWord> OrdvOf(const OrdvArith::handle& A, const std::vector<std::int32_t>& expv)
{
    std::vector<OrdvWord> ordv(static_cast<std::size_t>(A->myOrdvWords()));
    A->myAssignFromExpv(ordv.data(), expv);
    return ordv;
}

// The inverse of OrdvOf: recovering the exponents of a packed vector must give back the exponents
// that went in.
std::vector<std::int32_t> ExpvOf(const OrdvArith::handle& A, const std::vector<OrdvWord>& ordv)
{
    std::vector<std::int32_t> expv(static_cast<std::size_t>(A->myNumIndets()));
    A->myComputeExpv(expv, ordv.data());
    return expv;
}

// Unpacks the stored 16-bit entries as they are, without turning them into exponents. Under a
// degree ordering the first entry is the degree, so this shows the layout that ExpvOf hides.
std::vector<std::uint32_t> Entries(const OrdvArith::handle& A, const std::vector<OrdvWord>& ordv)
{
    std::vector<std::uint32_t> v(static_cast<std::size_t>(A->myNumIndets()));
    A->myDecompress(v, ordv.data(), A->myNumIndets());
    return v;
}

TEST(OrdvArith, PacksTwoEntriesPerWordFirstInTheHighHalf)
{
    const OrdvArith::handle A = NewOrdvArith(NewLexOrdering(3));
    EXPECT_EQ(A->myOrdvWords(), 2);
    EXPECT_EQ(A->myOrdvWordsForCmp(), 2);
    // Three entries fill one word and the high half of a second, whose low half must be zero
    // because whole words are compared.
    EXPECT_EQ(OrdvOf(A, {2, 3, 5}), (std::vector<OrdvWord>{2 * 65536 + 3, 5 * 65536}));
    const std::vector<OrdvWord> ordv = OrdvOf(A, {2, 3, 5});
    for (std::int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(OrdvArith::base::myOrdvEntry(ordv.data(), k),
                  (std::vector<std::uint32_t>{2, 3, 5})[k]);
}

TEST(OrdvArith, OrderVectorsAndExponentsOfTheFixedOrderings)
{
    struct Case
    {
        PPOrdering ord;
        std::vector<std::uint32_t> entries;
        const char* text;
    };
    const std::vector<std::int32_t> expv{2, 3, 5};
    // For the exponents 2, 3, 5 both degree orderings store 10 first. StdDegLex then keeps 2 and 3
    // and recovers x_2 as 10 - 2 - 3. StdDegRevLex keeps 10 - 5 = 5 and 10 - 3 = 7, so x_0 is 5 +
    // 7 - 10 = 2.
    const Case cases[] = {
        {NewLexOrdering(3), {2, 3, 5}, "OrdvArith::LexImpl(3)"},
        {NewStdDegLexOrdering(3), {10, 2, 3}, "OrdvArith::StdDegLexImpl(3)"},
        {NewStdDegRevLexOrdering(3), {10, 5, 7}, "OrdvArith::StdDegRevLexImpl(3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const OrdvArith::handle A = NewOrdvArith(c.ord);
        EXPECT_EQ(Text(A), c.text);
        const std::vector<OrdvWord> ordv = OrdvOf(A, expv);
        EXPECT_EQ(Entries(A, ordv), c.entries);
        EXPECT_EQ(ExpvOf(A, ordv), expv);
        for (std::int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(A->myExponent(ordv.data(), i), expv[static_cast<std::size_t>(i)]);
        // Lex stores no degree, yet its standard degree must be 10 as well; only the weighted
        // degree is empty, as its grading dimension is 0.
        EXPECT_EQ(A->myStdDeg(ordv.data()), 10);
        EXPECT_EQ(A->myGradingDim(), GradingDim(c.ord));
        degree d(A->myGradingDim());
        A->myWDeg(d, ordv.data());
        EXPECT_EQ(Text(d), A->myGradingDim() == 0 ? "()" : "(10)");
    }
    // One indeterminate: every kind stores x_0 in the high half of one word.
    for (const PPOrdering& ord :
         {NewLexOrdering(1), NewStdDegLexOrdering(1), NewStdDegRevLexOrdering(1)})
        EXPECT_EQ(OrdvOf(NewOrdvArith(ord), {7}), (std::vector<OrdvWord>{7 * 65536}));
}

TEST(OrdvArith, IndeterminateTestAndPartialComparison)
{
    const OrdvArith::handle A = NewOrdvArith(NewStdDegRevLexOrdering(3));
    // The sentinel shows that a failed test leaves index untouched: 1, x_0 squared and x_0 * x_1
    // are all no indeterminates.
    std::int32_t index = -1;
    for (const std::vector<std::int32_t>& e :
         {std::vector<std::int32_t>{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}) {
        EXPECT_FALSE(A->myIsIndet(index, OrdvOf(A, e).data()));
        EXPECT_EQ(index, -1);
    }
    EXPECT_TRUE(A->myIsIndet(index, OrdvOf(A, {0, 1, 0}).data()));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(A->myIsZero(OrdvOf(A, {0, 0, 0}).data()));

    // Hand-made words, with entries 5, 1, 2, 0 in a, 5, 9, 1, 0 in b and 6, 0, 1, 0 in c.
    const OrdvWord a[] = {0x00050001u, 0x00020000u};
    const OrdvWord b[] = {0x00050009u, 0x00010000u};
    const OrdvWord c[] = {0x00060000u, 0x00010000u};
    EXPECT_EQ(A->myCmpWDegPartial(a, c, 0), 0);
    // Over one entry only the high halves of word 0 count.
    EXPECT_EQ(A->myCmpWDegPartial(a, b, 1), 0);
    EXPECT_LT(A->myCmpWDegPartial(a, b, 2), 0);
    EXPECT_LT(A->myCmpWDegPartial(a, c, 1), 0);
    EXPECT_GT(A->myCmpWDegPartial(c, a, 1), 0);
    // Word 0 decides, although word 1 of a is the larger one.
    EXPECT_LT(A->myCmp(a, b), 0);
    EXPECT_EQ(A->myCmp(a, a), 0);
}

TEST(OrdvArith, RangeErrorsLeaveTheTargetUnchanged)
{
    const OrdvArith::handle lexA = NewOrdvArith(NewLexOrdering(2));
    const OrdvArith::handle degA = NewOrdvArith(NewStdDegLexOrdering(2));
    std::vector<OrdvWord> ordv = OrdvOf(degA, {1, 2});
    // The copy is compared after all three failures, so a conversion that wrote part of its result
    // before throwing would show.
    const std::vector<OrdvWord> before = ordv;
    ExpectError(
        [&] {
            degA->myAssignFromExpv(ordv.data(), {70000, 0});
        },
        ERR::BadConvert, "NumericCast");
    ExpectError(
        [&] {
            degA->myAssignFromExpv(ordv.data(), {-1, 0});
        },
        ERR::BadConvert, "NumericCast");
    // Each exponent fits 16 bits, the degree does not.
    ExpectError(
        [&] {
            degA->myAssignFromExpv(ordv.data(), {40000, 40000});
        },
        ERR::ExpTooBig, "OrdvArith::myAssignFromExpv");
    EXPECT_EQ(ordv, before);

    struct Case
    {
        std::vector<std::int32_t> a, b;
        bool fits;
    };
    // Overflow of a high half, of a low half, and sums that just fit.
    const Case cases[] = {
        {{65535, 0}, {1, 0}, false},
        {{0, 65535}, {0, 1}, false},
        {{65534, 1}, {1, 65534}, true},
        {{40000, 30000}, {25535, 35535}, true},
    };
    // In the second case plain word addition would carry out of the low half and yield the
    // exponents 1, 0, a wrong product that looks valid. The third case fills both halves to 65535
    // without a carry.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a));
        std::vector<OrdvWord> r = OrdvOf(lexA, c.a);
        const std::vector<OrdvWord> b = OrdvOf(lexA, c.b);
        const std::vector<OrdvWord> r0 = r;
        if (c.fits) {
            // The target is also an operand here and in the division, so both must work in place.
            lexA->myMul(r.data(), r.data(), b.data());
            EXPECT_EQ(ExpvOf(lexA, r),
                      (std::vector<std::int32_t>{c.a[0] + c.b[0], c.a[1] + c.b[1]}));
            lexA->myDiv(r.data(), r.data(), b.data());
            EXPECT_EQ(r, r0);
        } else {
            ExpectError([&] { lexA->myMul(r.data(), r.data(), b.data()); }, ERR::ExpTooBig,
                        "PP * PP");
            EXPECT_EQ(r, r0);
        }
    }
    std::vector<OrdvWord> x = OrdvOf(lexA, {3, 0});
    lexA->myMulIndetPower(x.data(), 1, 65535);
    EXPECT_EQ(ExpvOf(lexA, x), (std::vector<std::int32_t>{3, 65535}));
    // One too many: 3 + 65533 = 65536. The next call fails because 70000 alone does not fit an
    // entry.
    ExpectError([&] { lexA->myMulIndetPower(x.data(), 0, 65533); }, ERR::ExpTooBig,
                "IndetPower/myMulIndetPower");
    ExpectError([&] { lexA->myMulIndetPower(x.data(), 0, 70000); }, ERR::ExpTooBig,
                "IndetPower/myMulIndetPower");
    EXPECT_EQ(ExpvOf(lexA, x), (std::vector<std::int32_t>{3, 65535}));
    std::vector<OrdvWord> y = OrdvOf(degA, {3, 4});
    // The degree is the tightest limit: 7 * 9000 = 63000 fits. Squaring again would need 126000,
    // so it must throw and leave y alone.
    degA->myPowerSmallExp(y.data(), y.data(), 9000);
    EXPECT_EQ(ExpvOf(degA, y), (std::vector<std::int32_t>{27000, 36000}));
    ExpectError([&] { degA->myPowerSmallExp(y.data(), y.data(), 2); }, ERR::ExpTooBig,
                "power(pp, n)");
    EXPECT_EQ(ExpvOf(degA, y), (std::vector<std::int32_t>{27000, 36000}));
}

TEST(OrdvArith, MatrixKindRecoversEveryExponentOfAValidOrderVector)
{
    const GlobalManager manager;
    const OrdvArith::handle A = NewOrdvArith(NewMatrixOrdering(2, 0, IntMat({{1, 0}, {0, 1}})));
    EXPECT_EQ(Text(A), "OrdvArith::MatrixOrdering(GradingDim=0, matrix([[1, 0], [0, 1]]))");
    // Exponents above 32749 come back exactly.
    for (const std::vector<std::int32_t>& e :
         {std::vector<std::int32_t>{40000, 65535}, {32749, 0}, {0, 46338}}) {
        EXPECT_EQ(ExpvOf(A, OrdvOf(A, e)), e);
        EXPECT_EQ(A->myExponent(OrdvOf(A, e).data(), 1), e[1]);
    }

    // Degree-reverse-lex as a matrix: stored in its non-negative form.
    const OrdvArith::handle D = NewOrdvArith(NewMatrixOrdering(3, 1, StdDegRevLexMat(3)));
    // The first row has been added to each of the other two, so every stored weight is 0 or 1.
    EXPECT_EQ(Text(D),
              "OrdvArith::MatrixOrdering(GradingDim=1, matrix([[1, 1, 1], [1, 1, 0], [1, 0, 1]]))");
    // The fixed seed makes a failure repeatable. The bound 21845 is a third of 65535, so the
    // degree of three exponents still fits an entry, and the other rows give partial sums of it.
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<std::int32_t> exps(0, 21845);
    for (std::int32_t t = 0; t < 200; ++t) {
        const std::vector<std::int32_t> e{exps(gen), exps(gen), exps(gen)};
        const std::vector<OrdvWord> ordv = OrdvOf(D, e);
        EXPECT_EQ(ExpvOf(D, ordv), e);
        // The grading row is all ones, so the standard and the weighted degree must agree.
        EXPECT_EQ(D->myStdDeg(ordv.data()), e[0] + e[1] + e[2]);
        degree d(1);
        D->myWDeg(d, ordv.data());
        EXPECT_EQ(d[0], e[0] + e[1] + e[2]);
    }

    // A determinant divisible by the first prime above 2^17 is no obstacle.
    const OrdvArith::handle P =
        NewOrdvArith(NewMatrixOrdering(2, 0, IntMat({{131101, 0}, {0, 1}})));
    const auto* impl = dynamic_cast<const OrdvArith::MatrixOrderingModPImpl*>(P.myRawPtr());
    // A fatal assertion, as the pointer is dereferenced next.
    ASSERT_NE(impl, nullptr);
    // The determinant is 131101, which is zero modulo that prime, and a matrix has no inverse
    // modulo a divisor of its determinant. The constructor must therefore move on to a larger
    // prime.
    EXPECT_GT(impl->myPrime(), 131101u);
    EXPECT_EQ(ExpvOf(P, OrdvOf(P, {0, 900})), (std::vector<std::int32_t>{0, 900}));
    // The limit applies to the weighted entry, not the exponent: x_0 alone already gives 131101,
    // above 65535.
    ExpectError([&] { OrdvOf(P, {1, 0}); }, ERR::ExpTooBig, "OrdvArith::myAssignFromExpv");
}

TEST(OrdvArith, MatrixKindConstructionErrors)
{
    const GlobalManager manager;
    // Column 1 holds 0, then -1, so x_1 would be smaller than 1.
    ExpectError(
        [] {
            NewOrdvArith(NewMatrixOrdering(2, 0, IntMat({{1, 0}, {0, -1}})));
        },
        ERR::NotTermOrdering, "OrdvArith::MatrixOrderingModPImpl::MatrixOrderingModPImpl");
    // With grading dimension 2 the row {1, -1} is part of the grading, and adding another row to
    // it would change the weighted degrees, so it is refused.
    ExpectError(
        [] {
            NewOrdvArith(NewMatrixOrdering(2, 2, IntMat({{0, 1}, {1, -1}})));
        },
        ERR::NYI, "MatrixOrderingModPImpl: temporarily forcing weights to be non-negative");
    // A negative weight outside the grading is made non-negative instead.
    const OrdvArith::handle A = NewOrdvArith(NewMatrixOrdering(2, 1, IntMat({{0, 1}, {1, -1}})));
    // Only row 0 is the grading now, so {1, -1} + {0, 1} = {1, 0} replaces the second row.
    EXPECT_EQ(Text(A), "OrdvArith::MatrixOrdering(GradingDim=1, matrix([[0, 1], [1, 0]]))");
}

} // namespace
} // namespace Zarta
