// Tests of power-product monoids in each of the three representations: factories, output, known
// products, tests and comparisons, the errors of every free function, the range of exponents,
// and the lifetime of monoids and their stored power products.
#include "Zarta/PPMonoid.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/MatrixForOrdering.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PPMonoidEvOv.h"
#include "Zarta/PPMonoidOv.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"
#include "MatrixTesting.h"
#include "PPMonoidTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Expv = std::vector<std::int32_t>;

// Every test of this fixture runs once per factory, with the same expected values, so a
// representation that differs in a result, an error code or an error text fails under its own
// name. The tests get their monoids from Make, or call the factory directly when the names matter.
class PPMonoidRepr : public testing::TestWithParam<PPMonoidFactory>
{
protected:
    // Takes the number of names from the ordering, so the factory's count check passes whatever
    // ordering a test picks. Two calls with equal orderings give two different monoids, which the
    // tests of mixed monoids rely on.
    PPMonoid Make(const PPOrdering& ord) const
    {
        return GetParam().make(IndetNames(NumIndets(ord)), ord);
    }
    // The place a factory must report in its errors, built from the parameter's name: PPMonoidEv
    // gives "NewPPMonoidEv(IndetNames,ord)".
    std::string Where() const { return std::string("New") + GetParam().name + "(IndetNames,ord)"; }

    // The global manager serves the matrix orderings (their matrices are over RingZ()).
    const std::unique_ptr<GlobalManager> myManager = std::make_unique<GlobalManager>();
};

TEST_P(PPMonoidRepr, FactoryChecksTheNames)
{
    const PPOrdering two = NewLexOrdering(2);
    ExpectError([&] { GetParam().make(IndetNames(3), two); }, ERR::BadNumIndets, Where());
    ExpectError(
        [&] {
            GetParam().make({symbol("x"), symbol("x")}, two);
        },
        ERR::BadIndetNames, Where());
    // The two symbols differ, yet they share the head x with one index against two, and that is
    // refused as well.
    ExpectError(
        [&] {
            GetParam().make({symbol("x", 1), symbol("x", 1, 2)}, two);
        },
        ERR::BadIndetNames, Where());
    // The same head is fine when the number of indices agrees and the indices differ.
    EXPECT_EQ(NumIndets(GetParam().make({symbol("x", 1), symbol("x", 2)}, two)), 2);
}

TEST_P(PPMonoidRepr, PrintsMonoidAndPowerProducts)
{
    const PPMonoid PPM = Make(NewLexOrdering(3));
    EXPECT_EQ(Text(PPM), std::string(GetParam().name) + "(3, PPOrderingLex(3))");
    EXPECT_EQ(Text(PPMonoidElem(PPM)), "1");
    // A zero exponent drops its factor and an exponent of 1 prints without "^1", so {1, 3, 0}
    // gives "x*y^3".
    EXPECT_EQ(Text(PPOf(PPM, {1, 3, 0})), "x*y^3");
    EXPECT_EQ(Text(PPOf(PPM, {2, 1, 10})), "x^2*y*z^10");
    // Factors come in index order, whatever the order of the product.
    EXPECT_EQ(Text(indet(PPM, 2) * indet(PPM, 0)), "x*z");
    // Unlike the plain text, the OpenMath form writes the exponent 1 of y out and names no
    // indeterminates.
    EXPECT_EQ(OpenMathText(PPOf(PPM, {2, 1, 10})), "( zarta.PPExponents 2 1 10 )");
    // With four indeterminates the names are indexed from 0 instead of being x, y, z, so exponent
    // 5 at index 1 prints as x[1]^5.
    EXPECT_EQ(Text(PPOf(Make(NewLexOrdering(4)), {0, 5, 0, 1})), "x[1]^5*x[3]");
}

TEST_P(PPMonoidRepr, ComparesUnderTheFixedOrderings)
{
    struct Case
    {
        PPOrdering ord;
        Expv a, b;
        int sign;
    };
    // Both x*z and y^2 have degree 2, so the tie rule decides. StdDegRevLex looks at the last
    // indeterminate first and the larger exponent loses: z has 1 against 0, so x*z is smaller.
    // StdDegLex looks at x first and the larger exponent wins: 1 against 0, so x*z is greater.
    const Case cases[] = {
        {NewStdDegRevLexOrdering(3), {1, 0, 1}, {0, 2, 0}, -1}, // x*z < y^2
        {NewStdDegRevLexOrdering(3), {2, 0, 0}, {0, 2, 0}, 1},  // x^2 > y^2
        {NewStdDegRevLexOrdering(3), {0, 2, 0}, {1, 0, 1}, 1},  // y^2 > x*z
        {NewStdDegRevLexOrdering(3), {0, 0, 3}, {1, 1, 0}, 1},  // degree first
        {NewStdDegLexOrdering(3), {1, 0, 1}, {0, 2, 0}, 1},     // x*z > y^2
        {NewStdDegLexOrdering(3), {0, 0, 5}, {1, 1, 1}, 1},
        {NewLexOrdering(3), {1, 0, 0}, {0, 100, 0}, 1}, // x > y^100
        {NewLexOrdering(3), {1, 2, 3}, {1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ord << " " << testing::PrintToString(c.a) << " "
                                        << testing::PrintToString(c.b));
        const PPMonoid PPM = Make(c.ord);
        const PPMonoidElem a = PPOf(PPM, c.a);
        const PPMonoidElem b = PPOf(PPM, c.b);
        // The value is compared with the sign itself, so cmp must give exactly -1, 0 or 1 here and
        // not just a number of the right sign.
        EXPECT_EQ(cmp(a, b), c.sign);
        // Exchanging the arguments must negate the result. The six operators below must then agree
        // with the same sign, which catches one that takes a different path from cmp.
        EXPECT_EQ(cmp(b, a), -c.sign);
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a != b, c.sign != 0);
        EXPECT_EQ(a < b, c.sign < 0);
        EXPECT_EQ(a <= b, c.sign <= 0);
        EXPECT_EQ(a > b, c.sign > 0);
        EXPECT_EQ(a >= b, c.sign >= 0);
    }
}

TEST_P(PPMonoidRepr, ArithmeticKnownAnswers)
{
    const PPMonoid PPM = Make(NewStdDegRevLexOrdering(3));
    const PPMonoidElem a = PPOf(PPM, {3, 0, 2});
    const PPMonoidElem b = PPOf(PPM, {1, 4, 2});
    EXPECT_EQ(ExponentsOf(a * b), (Expv{4, 4, 4}));
    EXPECT_EQ(ExponentsOf(a / PPOf(PPM, {1, 0, 2})), (Expv{2, 0, 0}));
    // colon subtracts exponent by exponent and stops at zero: 3-1 = 2, 0-4 becomes 0, 2-2 = 0.
    // This is why it works although b does not divide a, where a / b would be an error.
    EXPECT_EQ(ExponentsOf(colon(a, b)), (Expv{2, 0, 0}));
    // gcd takes the smaller exponent at every place and lcm the larger, so (3,0,2) and (1,4,2)
    // give (1,0,2) and (3,4,2).
    EXPECT_EQ(ExponentsOf(gcd(a, b)), (Expv{1, 0, 2}));
    EXPECT_EQ(ExponentsOf(lcm(a, b)), (Expv{3, 4, 2}));
    EXPECT_EQ(ExponentsOf(radical(b)), (Expv{1, 1, 1}));
    EXPECT_EQ(ExponentsOf(power(a, 3)), (Expv{9, 0, 6}));
    EXPECT_EQ(ExponentsOf(power(a, ZZ(2))), (Expv{6, 0, 4}));
    EXPECT_TRUE(IsOne(power(a, 0)));
    EXPECT_TRUE(IsOne(power(PPMonoidElem(PPM), 7)));
    // The exponent 2^100 fits no machine integer, but a power of 1 is 1, so this must succeed
    // where the same call on an indeterminate raises ExpTooBig.
    EXPECT_TRUE(IsOne(power(PPMonoidElem(PPM), power(ZZ(2), 100))));
    EXPECT_TRUE(IsDivisible(a, PPOf(PPM, {3, 0, 1})));
    EXPECT_FALSE(IsDivisible(a, b));
    // a and b share x and z, so they are not coprime, although neither divides the other.
    EXPECT_FALSE(IsCoprime(a, b));
    EXPECT_TRUE(IsCoprime(PPOf(PPM, {1, 0, 0}), PPOf(PPM, {0, 5, 7})));
    EXPECT_TRUE(IsRadical(PPOf(PPM, {1, 0, 1})));
    EXPECT_FALSE(IsRadical(a));
    EXPECT_EQ(StdDeg(b), 7);
    // The weighted degree is a vector with one entry per grading row. StdDegRevLex has one such
    // row, the total degree 1+4+2 = 7.
    EXPECT_EQ(Text(wdeg(b)), "(7)");
    EXPECT_EQ(exponent(b, 1), 4);
    EXPECT_EQ(ZZExponent(b, 1), 4);
    // The vector starts with five entries of 9, so the result shows that exponents both overwrites
    // the old values and cuts the length to the three indeterminates.
    std::vector<ZZ> big(5, ZZ(9));
    exponents(big, b);
    EXPECT_EQ(big, (std::vector<ZZ>{ZZ(1), ZZ(4), ZZ(2)}));
    Expv longer(6, 9);
    exponents(longer, b);
    EXPECT_EQ(longer, (Expv{1, 4, 2}));

    PPMonoidElem c = a;
    c *= b;
    EXPECT_EQ(ExponentsOf(c), (Expv{4, 4, 4}));
    // Dividing the product by a must give b back exactly: (4,4,4) - (3,0,2) = (1,4,2).
    c /= a;
    EXPECT_EQ(c, b);
    // Target and factor are the same object here, so the product must not read an exponent after a
    // partial write has changed it. The result is b squared.
    c *= c;
    EXPECT_EQ(ExponentsOf(c), (Expv{2, 8, 4}));
    AssignOne(c);
    EXPECT_TRUE(IsOne(c));
}

TEST_P(PPMonoidRepr, IndeterminateTests)
{
    const PPMonoid PPM = Make(NewLexOrdering(3));
    std::int32_t index = -1;
    std::int32_t pow = -1;
    ZZ EXP;
    EXPECT_TRUE(IsIndet(index, indet(PPM, 1)));
    EXPECT_EQ(index, 1);
    // The index is reset so that the later check for -1 shows that failed tests leave the output
    // argument untouched.
    index = -1;
    EXPECT_FALSE(IsIndet(index, PPOf(PPM, {2, 0, 0})));
    EXPECT_FALSE(IsIndet(PPOf(PPM, {1, 1, 0})));
    EXPECT_FALSE(IsIndet(PPMonoidElem(PPM)));
    EXPECT_EQ(index, -1);
    // A single indeterminate to a positive power fills both outputs: z^5 gives index 2 and
    // exponent 5. IsIndet above refuses x^2, since it wants exponent 1.
    EXPECT_TRUE(IsIndetPosPower(index, pow, PPOf(PPM, {0, 0, 5})));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(pow, 5);
    EXPECT_TRUE(IsIndetPosPower(index, EXP, PPOf(PPM, {5, 0, 0})));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(EXP, 5);
    EXPECT_FALSE(IsIndetPosPower(PPOf(PPM, {1, 1, 0})));
    EXPECT_TRUE(IsIndetPosPower(indet(PPM, 0)));
    const PPMonoidElem one(PPM);
    // The power product 1 is an error here, not a false result, while IsIndet answers false for
    // it. The one-argument form reports the same place as the form with a ZZ exponent.
    ExpectError([&] { IsIndetPosPower(one); }, ERR::BadArg, "IsIndetPosPower(idx, EXP, pp)");
    ExpectError([&] { IsIndetPosPower(index, pow, one); }, ERR::BadArg,
                "IsIndetPosPower(idx, pow, pp)");
    ExpectError([&] { IsIndetPosPower(index, EXP, one); }, ERR::BadArg,
                "IsIndetPosPower(idx, EXP, pp)");
}

TEST_P(PPMonoidRepr, TwoArgumentFunctionsRefuseMixedMonoids)
{
    // Two monoids built alike are still different monoids.
    const PPMonoid M1 = Make(NewLexOrdering(2));
    const PPMonoid M2 = Make(NewLexOrdering(2));
    PPMonoidElem a = PPOf(M1, {2, 1});
    PPMonoidElem b = PPOf(M2, {1, 1});
    // A copy of the starting value, compared with a after every refused call to show that the
    // failed operation changed nothing.
    const PPMonoidElem a0 = a;
    struct Case
    {
        std::function<void()> call;
        const char* where;
    };
    // The calls capture a and b by reference, so the modifying ones work on the very objects
    // checked in the loop. CmpWDegPartial reports the place of CmpWDeg, and the ways of assigning
    // all report PPMonoidElem::operator=.
    const Case cases[] = {
        {[&] { a* b; }, "PP * PP"},
        {[&] { a / b; }, "PP / PP"},
        {[&] { colon(a, b); }, "colon(PP, PP)"},
        {[&] { gcd(a, b); }, "gcd(PP, PP)"},
        {[&] { lcm(a, b); }, "lcm(PP, PP)"},
        {[&] { a *= b; }, "PP *= PP"},
        {[&] { a /= b; }, "PP /= PP"},
        {[&] { swap(a, b); }, "swap(PP,PP)"},
        {[&] { IsCoprime(a, b); }, "IsCoprime(PP, PP)"},
        {[&] { IsDivisible(a, b); }, "IsDivisible(PP, PP)"},
        {[&] { cmp(a, b); }, "cmp(PP,PP)"},
        {[&] { (void)(a == b); }, "PP == PP"},
        {[&] { (void)(a != b); }, "PP != PP"},
        {[&] { (void)(a < b); }, "PP < PP"},
        {[&] { (void)(a <= b); }, "PP <= PP"},
        {[&] { (void)(a > b); }, "PP > PP"},
        {[&] { (void)(a >= b); }, "PP >= PP"},
        {[&] { CmpWDeg(a, b); }, "CmpWDeg(PP,PP)"},
        {[&] { CmpWDegPartial(a, b, 0); }, "CmpWDeg(PP,PP)"},
        {[&] { a = b; }, "PPMonoidElem::operator="},
        {[&] {
             // Assignment through a reference to a writes into a itself, so it needs the same
             // monoid test as assignment to an element.
             RefPPMonoidElem ref(a);
             ref = b;
         },
         "PPMonoidElem::operator="},
        {[&] { a = PPMonoidElem(b); }, "PPMonoidElem::operator="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectError(c.call, ERR::MixedPPMs, c.where);
        EXPECT_EQ(a, a0);
    }
    // The monoid test comes before the divisibility test.
    ExpectError([&] { PPOf(M1, {0, 0}) / PPOf(M2, {5, 5}); }, ERR::MixedPPMs, "PP / PP");
}

TEST_P(PPMonoidRepr, ErrorsOfTheOneMonoidFunctions)
{
    const PPMonoid PPM = Make(NewStdDegLexOrdering(2));
    const PPMonoidElem x = indet(PPM, 0);
    const PPMonoidElem y = indet(PPM, 1);
    // y has exponent 1 where x has 0, so the quotient would need the exponent -1.
    ExpectError([&] { x / y; }, ERR::BadQuot, "PP / PP");
    ExpectError([&] { power(x, -1); }, ERR::NegExp, "power(pp, n) and n < 0");
    ExpectError([&] { power(x, ZZ(-1)); }, ERR::NegExp, "power(pp, N) and N < 0");
    ExpectError([&] { power(x, power(ZZ(2), 40)); }, ERR::ExpTooBig, "power(pp,N)");
    // This value is 2^32 - 1 and positive. If it were narrowed to a signed 32-bit number it would
    // become -1 and raise NegExp instead of ExpTooBig.
    ExpectError([&] { power(x, 4294967295u); }, ERR::ExpTooBig, "power(pp,N)");
    // A negative exponent is refused even for 1, so the sign is tested before the shortcut for
    // powers of 1.
    ExpectError([&] { power(PPMonoidElem(PPM), -1); }, ERR::NegExp, "power(pp, n) and n < 0");
    // Index 2 is the first one past the end with two indeterminates, and -1 the first one below
    // zero. Every function that takes an index must refuse both.
    for (const std::int32_t i : {2, -1}) {
        ExpectError([&] { indet(PPM, i); }, ERR::BadIndetIndex, "indet(PPMonoid, index)");
        ExpectError([&] { exponent(x, i); }, ERR::BadIndetIndex, "exponent(PP)");
        ExpectError([&] { ZZExponent(x, i); }, ERR::BadIndetIndex, "ZZExponent(PP)");
        ExpectError([&] { IndetPower(PPM, i, 1); }, ERR::BadIndetIndex,
                    "IndetPower(PPMonoid, indet, exp)");
        ExpectError([&] { IndetPower(PPM, i, ZZ(1)); }, ERR::BadIndetIndex,
                    "IndetPower(PPMonoid, indet, EXP)");
    }
    // An index too large for a machine integer gets its own code, ArgTooBig, and is not reported
    // as a bad index.
    ExpectError([&] { indet(PPM, power(ZZ(2), 40)); }, ERR::ArgTooBig, "indet(PPMonoid, index)");
    // Equal raw pointers show that indet hands out the monoid's stored indeterminate and makes no
    // new power product, also when the index is a ZZ.
    EXPECT_EQ(raw(indet(PPM, ZZ(1))).myRawPtr(), raw(PPM->myIndets()[1]).myRawPtr());
    // The exponent is tested before the index.
    ExpectError([&] { IndetPower(PPM, 7, -1); }, ERR::NegExp, "IndetPower(PPMonoid, indet, exp)");
    ExpectError([&] { IndetPower(PPM, 7, ZZ(-1)); }, ERR::NegExp,
                "IndetPower(PPMonoid, indet, EXP)");
    // A ZZ exponent that fits no machine integer gives ArgTooBig here, whereas power gives
    // ExpTooBig for the same number. Callers that sort errors by code must expect both.
    ExpectError([&] { IndetPower(PPM, 0, power(ZZ(2), 40)); }, ERR::ArgTooBig,
                "IndetPower/myMulIndetPower");
    EXPECT_TRUE(IsOne(IndetPower(PPM, 1, 0)));
    EXPECT_EQ(ExponentsOf(IndetPower(PPM, 1, ZZ(6))), (Expv{0, 6}));
    ExpectError(
        [&] {
            PPOf(PPM, {1, 2, 3});
        },
        ERR::BadArraySize, "PPMonoidElem(PPM, ExpVec)  or  PPMonoidBase::myNewCheckVecSize");
    ExpectError([&] { PPOf(PPM, {1}); }, ERR::BadArraySize,
                "PPMonoidElem(PPM, ExpVec)  or  PPMonoidBase::myNewCheckVecSize");
    // 65536 is one more than the largest 16-bit exponent. The vector constructor refuses it, and
    // also -1, as a failed conversion, while 65535 below is accepted.
    ExpectError([&] { PPOf(PPM, {65536, 0}); }, ERR::BadConvert, "NumericCast");
    ExpectError([&] { PPOf(PPM, {0, -1}); }, ERR::BadConvert, "NumericCast");
    EXPECT_EQ(exponent(PPOf(PPM, {0, 65535}), 1), 65535);
    // The last argument is the number of grading rows to compare. StdDegLex has one row, so 0 and
    // 1 are valid and 2 is out of range.
    ExpectError([&] { CmpWDegPartial(x, y, 2); }, ERR::nonstandard, "CmpWDegPartial");
    ExpectError([&] { CmpWDegPartial(x, y, -1); }, ERR::nonstandard, "CmpWDegPartial");
    // With no rows to compare, any two power products of the monoid count as equal. With one row,
    // x has degree 1 and x*y degree 2, which gives -1.
    EXPECT_EQ(CmpWDegPartial(x, y, 0), 0);
    EXPECT_EQ(CmpWDegPartial(x, x * y, 1), -1);
    // Weighted degrees are compared without the tie rule of the ordering, so x and y are equal
    // here although x > y under StdDegLex.
    EXPECT_EQ(CmpWDeg(x, y), 0);
    EXPECT_GT(CmpWDeg(x * y, y), 0);
}

TEST_P(PPMonoidRepr, ExponentsNeverWrap)
{
    // Each operation that would leave 16 bits raises an error and leaves its target as it was.
    for (const PPOrdering& ord : {NewLexOrdering(2), NewStdDegRevLexOrdering(2)}) {
        SCOPED_TRACE(Text(ord));
        const PPMonoid PPM = Make(ord);
        ExpectError([&] { IndetPower(PPM, 0, 70000); }, ERR::ExpTooBig,
                    "IndetPower/myMulIndetPower");
        // 40000 fits in 16 bits but its double, 80000, does not. A wrapped sum would be 80000 -
        // 65536 = 14464, a believable but wrong exponent.
        PPMonoidElem big = IndetPower(PPM, 0, 40000);
        const PPMonoidElem big0 = big;
        ExpectError([&] { big* big; }, ERR::ExpTooBig, "PP * PP");
        // An overflow in *= is reported as "PP * PP", unlike its mixed-monoid error, which says
        // "PP *= PP".
        ExpectError([&] { big *= big; }, ERR::ExpTooBig, "PP * PP");
        EXPECT_EQ(big, big0);
        ExpectError([&] { power(big, 2); }, ERR::ExpTooBig, "power(pp, n)");
        // Base and exponent are small, but 300 * 300 = 90000 is too large, so the product has to
        // be tested and not just the two factors.
        ExpectError([&] { power(IndetPower(PPM, 1, 300), 300); }, ERR::ExpTooBig, "power(pp, n)");
        // A ZZ exponent that fits a machine integer reports the place "power(pp, n)". The place
        // "power(pp,N)" belongs to exponents that do not fit.
        ExpectError([&] { power(big, ZZ(2)); }, ERR::ExpTooBig, "power(pp, n)");
        // This works on the raw value in place, so the limit must be tested before writing: 40000
        // + 30000 = 70000 has to leave 40000 behind.
        ExpectError([&] { PPM->myMulIndetPower(raw(big), 0, 30000); }, ERR::ExpTooBig,
                    "IndetPower/myMulIndetPower");
        EXPECT_EQ(big, big0);
        // These two reach the limit exactly and must succeed: 40000 + 25535 = 65535 and 255 * 257
        // = 65535. A test with >= in place of > would refuse them.
        EXPECT_EQ(ExponentsOf(big * IndetPower(PPM, 0, 25535)), (Expv{65535, 0}));
        EXPECT_EQ(ExponentsOf(power(IndetPower(PPM, 1, 255), 257)), (Expv{0, 65535}));
    }
}

TEST_P(PPMonoidRepr, DegreesWithinSixteenBitsAgreeAcrossRepresentations)
{
    const PPMonoid PPM = Make(NewStdDegLexOrdering(2));
    // The exponent 40000 is above 32767, so reading it as a signed 16-bit number would make it
    // negative. The total degree, 60000, stays within 16 bits too.
    const PPMonoidElem a = PPOf(PPM, {40000, 20000});
    EXPECT_EQ(ExponentsOf(a), (Expv{40000, 20000}));
    EXPECT_EQ(StdDeg(a), 60000);
    EXPECT_EQ(Text(a), "x^40000*y^20000");
    // Both have degree 60000, so the exponents of x decide: 40000 against 20000.
    EXPECT_GT(a, PPOf(PPM, {20000, 40000}));
    EXPECT_EQ(ExponentsOf(a / PPOf(PPM, {39999, 0})), (Expv{1, 20000}));
}

TEST_P(PPMonoidRepr, SelfSwapSelfAssignAndSwap)
{
    const PPMonoid PPM = Make(NewStdDegRevLexOrdering(3));
    PPMonoidElem a = PPOf(PPM, {1, 2, 3});
    PPMonoidElem b = PPOf(PPM, {7, 0, 5});
    // Swapping or assigning an element with itself must leave the value alone, so neither may
    // clear its target before reading the source.
    swap(a, a);
    EXPECT_EQ(ExponentsOf(a), (Expv{1, 2, 3}));
    a = Itself(a);
    EXPECT_EQ(ExponentsOf(a), (Expv{1, 2, 3}));
    // An odd number of indeterminates: the order vector's last word is half used.
    swap(a, b);
    EXPECT_EQ(ExponentsOf(a), (Expv{7, 0, 5}));
    EXPECT_EQ(ExponentsOf(b), (Expv{1, 2, 3}));
    // Exponents and comparison are both checked, because a representation may hold an order vector
    // beside the exponents, and a swap that moved one without the other would pass the exponent
    // tests above.
    EXPECT_EQ(a, PPOf(PPM, {7, 0, 5}));
    EXPECT_EQ(b, PPOf(PPM, {1, 2, 3}));
    PPMonoidElem moved(std::move(a));
    EXPECT_EQ(ExponentsOf(moved), (Expv{7, 0, 5}));
    // a has been moved from at this point. Assigning to it must still work and give it a full
    // value again.
    a = b;
    EXPECT_EQ(a, b);
}

TEST_P(PPMonoidRepr, SymbolsAndStoredIndeterminates)
{
    const PPMonoid PPM = GetParam().make({symbol("a"), symbol("b", 2)}, NewLexOrdering(2));
    EXPECT_EQ(symbols(PPM), (std::vector<symbol>{symbol("a"), symbol("b", 2)}));
    EXPECT_EQ(Text(PPM->myIndetSymbol(1)), "b[2]");
    // The lookup by symbol must give the stored indeterminate itself, hence the comparison of raw
    // pointers and not of values.
    EXPECT_EQ(raw(PPM.mySymbolValue(symbol("b", 2))).myRawPtr(),
              raw(PPM->myIndets()[1]).myRawPtr());
    EXPECT_TRUE(IsOne(PPM->myOne()));
    EXPECT_EQ(Text(PPM->myIndets()[0]), "a");
    // The error is caught by hand because its message is compared as well as its code and place.
    // The failure after the call reports a lookup that raises nothing.
    try {
        PPM.mySymbolValue(symbol("c"));
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::nonstandard);
        EXPECT_EQ(err.myMessage(), "unknown symbol in PPM");
        EXPECT_EQ(err.myWhere(), "PPMonoid::mySymbolValue");
    }
}

TEST_P(PPMonoidRepr, PowerProductsKeepTheirMonoidAlive)
{
    PPMonoid PPM = Make(NewLexOrdering(2));
    // The monoid stores its own 1 and indeterminates, and these must not add to the count. If they
    // did, the monoid would keep itself alive and never be destroyed.
    EXPECT_EQ(PPM->myRefCount(), 1);
    {
        const PPMonoidElem x = indet(PPM, 0);
        const ConstRefPPMonoidElem one = PPM->myOne();
        // The handle PPM, the element x and the reference to 1 hold the monoid, which makes 3.
        // Leaving the block releases two of them.
        EXPECT_EQ(PPM->myRefCount(), 3);
    }
    EXPECT_EQ(PPM->myRefCount(), 1);
    PPMonoidElem survivor = PPOf(PPM, {3, 4});
    // The assignment drops the last handle to the first monoid, so from here on only survivor
    // holds it.
    PPM = Make(NewLexOrdering(2));
    // The first monoid lives on through the power product.
    EXPECT_EQ(owner(survivor)->myRefCount(), 1);
    EXPECT_EQ(Text(survivor * survivor), "x^6*y^8");
}

TEST_P(PPMonoidRepr, GradingsOfMatrixOrderings)
{
    const PPOrdering ord = NewMatrixOrdering(3, 2, IntMat({{1, 2, 3}, {0, 0, 1}, {0, 1, 0}}));
    const PPMonoid PPM = Make(ord);
    const PPMonoidElem a = PPOf(PPM, {3, 1, 1});
    const PPMonoidElem b = PPOf(PPM, {0, 1, 2});
    // The first two matrix rows are the grading. For (3,1,1) they give 1*3 + 2*1 + 3*1 = 8 and 1;
    // for (0,1,2) they give 2 + 6 = 8 and 2.
    EXPECT_EQ(Text(wdeg(a)), "(8, 1)");
    EXPECT_EQ(Text(wdeg(b)), "(8, 2)");
    // The first row ties at 8, and the second row, 1 against 2, makes a the smaller. Comparing one
    // row and then two shows that the count limits how far the comparison goes.
    EXPECT_EQ(CmpWDegPartial(a, b, 1), 0);
    EXPECT_LT(CmpWDegPartial(a, b, 2), 0);
    EXPECT_LT(CmpWDeg(a, b), 0);
    EXPECT_LT(a, b);
    // Lex has no grading rows, so the weighted degree is an empty vector, not a zero.
    EXPECT_EQ(Text(wdeg(PPMonoidElem(Make(NewLexOrdering(2))))), "()");
}

// The last argument names the test instances after the representation. Google Test needs these
// names to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Representations, PPMonoidRepr, testing::ValuesIn(AllPPMonoidFactories()),
                         [](const testing::TestParamInfo<PPMonoidFactory>& p) {
                             return std::string(p.param.name);
                         });

TEST(PPMonoid, DefaultFactoryIsTheCombinedRepresentation)
{
    // Searching backwards from position 0 can match at the start of the text alone, so this is a
    // test for the prefix.
    for (const PPOrdering& ord : {NewLexOrdering(2), NewStdDegRevLexOrdering(2)})
        EXPECT_EQ(Text(NewPPMonoid(IndetNames(2), ord)).rfind("PPMonoidEvOv(", 0), 0u);
    // Here an ordering constructor is passed instead of an ordering, and the number of names
    // supplies its size: two names give PPOrderingStdDegLex(2).
    EXPECT_EQ(Text(NewPPMonoid(IndetNames(2), StdDegLex)),
              "PPMonoidEvOv(2, PPOrderingStdDegLex(2))");
    EXPECT_EQ(Text(NewPPMonoidEv(IndetNames(3), lex)), "PPMonoidEv(3, PPOrderingLex(3))");
    EXPECT_EQ(Text(NewPPMonoidOv(IndetNames(1), StdDegRevLex)),
              "PPMonoidOv(1, PPOrderingStdDegRevLex(1))");
    EXPECT_EQ(Text(NewPPMonoidEvOv(IndetNames(2), lex)), "PPMonoidEvOv(2, PPOrderingLex(2))");
    // With no names the ordering is asked for zero indeterminates, so the error comes from
    // NewLexOrdering and not from the monoid factory.
    ExpectError([] { NewPPMonoidEv({}, lex); }, ERR::BadArg, "NewLexOrdering(n)");
}

TEST(PPMonoid, NegativeGradingWeightsOnlyInTheExponentRepresentation)
{
    // The manager must exist before IntMat and the matrix ordering are used, since their matrices
    // are over RingZ(). These plain tests have no fixture to hold it.
    const GlobalManager manager;
    // A term ordering whose second grading row has a negative weight.
    const PPOrdering ord = NewMatrixOrdering(2, 2, IntMat({{0, 1}, {1, -1}}));
    const PPMonoid PPM = NewPPMonoidEv(IndetNames(2), ord);
    // The rows (0,1) and (1,-1) applied to (1,3) give 3 and 1-3 = -2, so a weighted degree may
    // have negative entries here.
    EXPECT_EQ(Text(wdeg(PPOf(PPM, {1, 3}))), "(3, -2)");
    // The first row ties at 1 and the second decides with a negative value: 5-1 = 4 against 0-1 =
    // -1. An unsigned comparison would turn this round.
    EXPECT_GT(PPOf(PPM, {5, 1}), PPOf(PPM, {0, 1}));
    EXPECT_LT(PPOf(PPM, {0, 2}), PPOf(PPM, {9, 1}) * PPOf(PPM, {0, 1}));
    const char* const where =
        "MatrixOrderingModPImpl: temporarily forcing weights to be non-negative";
    // The same ordering is valid and works above, but the two representations with order vectors
    // refuse it when the monoid is made, before any power product exists.
    ExpectError([&] { NewPPMonoidOv(IndetNames(2), ord); }, ERR::NYI, where);
    ExpectError([&] { NewPPMonoidEvOv(IndetNames(2), ord); }, ERR::NYI, where);
    // The second row gives y the value -1, so y would be smaller than 1, which a term ordering
    // forbids. NewMatrixOrdering accepts the matrix all the same; the error comes when the monoid
    // is made.
    const PPOrdering notTerm = NewMatrixOrdering(2, 0, IntMat({{1, 0}, {0, -1}}));
    ExpectError([&] { NewPPMonoidOv(IndetNames(2), notTerm); }, ERR::NotTermOrdering,
                "OrdvArith::MatrixOrderingModPImpl::MatrixOrderingModPImpl");
}

} // namespace
} // namespace Zarta
