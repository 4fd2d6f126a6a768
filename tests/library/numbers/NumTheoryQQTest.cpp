// Tests of continued fractions: the quotient and convergent iterators and CFApprox.
#include "Zarta/NumTheoryQQ.h"

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

QQ Q(const char* text)
{
    return QQ(text);
}

// Tests for the end before reading, because reading an ended iterator raises IterEnded. Zero
// starts out ended, so its result is an empty vector.
std::vector<ZZ> Quotients(const QQ& q)
{
    std::vector<ZZ> result;
    for (ContFracIter it(q); !IsEnded(it); ++it)
        result.push_back(*it);
    return result;
}

// Precondition: q is non-zero. Building a CFApproximantsIter from zero raises IterEnded, whereas
// Quotients(0) just comes back empty.
std::vector<QQ> Convergents(const QQ& q)
{
    std::vector<QQ> result;
    for (CFApproximantsIter it(q); !IsEnded(it); ++it)
        result.push_back(*it);
    return result;
}

// The value of the continued fraction [a0; a1, ..., an], folded from the back.
QQ Evaluate(const std::vector<ZZ>& quotients)
{
    // Needs at least one quotient, since the last one seeds the fold. For [4; 2, 6, 7] the value
    // runs 7, 6 + 1/7 = 43/7, 2 + 7/43 = 93/43, 4 + 43/93 = 415/93.
    QQ value(quotients.back());
    // Starting one past rbegin() skips the seed; with a single quotient the loop does not run and
    // the integer itself is returned.
    for (auto it = quotients.rbegin() + 1; it != quotients.rend(); ++it)
        value = QQ(*it) + 1 / value;
    return value;
}

TEST(NumTheoryQQ, QuotientsKnownAnswers)
{
    struct Case
    {
        const char* q;
        std::vector<ZZ> quotients;
    };
    // The first quotient is the floor, so a negative number still has positive later quotients:
    // -7/2 = -4 + 1/2 gives [-4; 2], not [-3; -2]. Zero has the empty expansion.
    const std::vector<Case> cases = {
        {"7/2", {ZZ(3), ZZ(2)}},
        {"-7/2", {ZZ(-4), ZZ(2)}},
        {"1/2", {ZZ(0), ZZ(2)}},
        {"-1/2", {ZZ(-1), ZZ(2)}},
        {"5", {ZZ(5)}},
        {"-5", {ZZ(-5)}},
        {"415/93", {ZZ(4), ZZ(2), ZZ(6), ZZ(7)}},
        {"0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        EXPECT_EQ(Quotients(Q(c.q)), c.quotients);
    }
}

TEST(NumTheoryQQ, ConvergentsKnownAnswers)
{
    // These are the values of the growing prefixes of [4; 2, 6, 7]: 4, 4 + 1/2 = 9/2, 4 + 6/13 =
    // 58/13, and last the number itself.
    const std::vector<QQ> expected = {Q("4"), Q("9/2"), Q("58/13"), Q("415/93")};
    EXPECT_EQ(Convergents(Q("415/93")), expected);
    EXPECT_EQ(Convergents(Q("5")), std::vector<QQ>{Q("5")});
    EXPECT_EQ(Convergents(Q("-7/2")), (std::vector<QQ>{Q("-4"), Q("-7/2")}));
    EXPECT_EQ(Convergents(Q("1/2")), (std::vector<QQ>{Q("0"), Q("1/2")}));

    // Starting from a partly used quotient iterator follows the remaining quotients.
    ContFracIter cf(Q("415/93"));
    // Dropping the leading 4 leaves [2; 6, 7], whose first two convergents are 2 and 2 + 1/6 =
    // 13/6.
    ++cf;
    CFApproximantsIter it(cf);
    EXPECT_EQ(*it, Q("2"));
    ++it;
    EXPECT_EQ(*it, Q("13/6"));
}

TEST(NumTheoryQQ, EndedIteratorsRaiseAndStayUnchanged)
{
    ContFracIter cf(Q("7/2"));
    // 7/2 = [3; 2] has two quotients, so the second increment reaches the end.
    ++cf;
    ++cf;
    EXPECT_TRUE(IsEnded(cf));
    ExpectError([&] { ++cf; }, ERR::IterEnded, "ContFracIter::operator++");
    ExpectError([&] { cf++; }, ERR::IterEnded, "ContFracIter::operator++");
    ExpectError([&] { *cf; }, ERR::IterEnded, "ContFracIter::operator*");
    EXPECT_TRUE(IsEnded(cf));

    const ContFracIter zero(Q("0"));
    EXPECT_TRUE(IsEnded(zero));
    ExpectError([&] { *zero; }, ERR::IterEnded, "ContFracIter::operator*");
    // The failure surfaces in the constructor, which needs a first quotient; that is why the
    // expected text names the quotient iterator's operator* and not the convergent iterator.
    ExpectError([] { CFApproximantsIter it(Q("0")); }, ERR::IterEnded, "ContFracIter::operator*");
    ExpectError([&] { CFApproximantsIter it(cf); }, ERR::IterEnded, "ContFracIter::operator*");

    CFApproximantsIter approx(Q("5")); // ends after its only convergent
    ++approx;
    EXPECT_TRUE(IsEnded(approx));
    ExpectError([&] { ++approx; }, ERR::IterEnded, "CFApproximantsIter::operator++");
    ExpectError([&] { approx++; }, ERR::IterEnded, "CFApproximantsIter::operator++");
    EXPECT_TRUE(IsEnded(approx));
}

TEST(NumTheoryQQ, PostIncrementReturnsThePreviousPosition)
{
    ContFracIter cf(Q("415/93"));
    const ContFracIter old = cf++;
    EXPECT_EQ(*old, 4);
    EXPECT_EQ(*cf, 2);

    CFApproximantsIter it(Q("415/93"));
    const CFApproximantsIter before = it++;
    EXPECT_EQ(*before, Q("4"));
    EXPECT_EQ(*it, Q("9/2"));
    // Moves the live iterator once more, so that a copy sharing its state would show up in the
    // next check.
    ++it;
    EXPECT_EQ(*before, Q("4")) << "copies are independent";
}

TEST(NumTheoryQQ, OutputIsFixedText)
{
    ContFracIter cf(Q("7/2"));
    EXPECT_EQ(Text(cf), "ContFracIter(...)");
    // Runs the iterator to its end to show that the printed text does not depend on the position.
    ++cf;
    ++cf;
    EXPECT_EQ(Text(cf), "ContFracIter(...)");
    EXPECT_EQ(Text(CFApproximantsIter(Q("7/2"))), "CFApproximantsIter(...)");
}

TEST(NumTheoryQQ, ExpansionsRebuildTheirNumberAndConvergentsApproach)
{
    const std::uint64_t seed = 141421356;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int64_t> pickNum(-1000000000000LL, 1000000000000LL);
    std::uniform_int_distribution<std::int64_t> pickDen(1, 1000000000LL);
    for (int i = 0; i < 300; ++i) {
        // Numerators reach 10^12, beyond 32 bits, so the draws are handed over as decimal text.
        const QQ q(ZZ(std::to_string(pickNum(gen))), ZZ(std::to_string(pickDen(gen))));
        SCOPED_TRACE(testing::Message() << q);
        // Zero has no quotients, so front() and Evaluate would have nothing to work on.
        if (IsZero(q))
            continue;
        const std::vector<ZZ> quotients = Quotients(q);
        ASSERT_FALSE(quotients.empty());
        EXPECT_EQ(quotients.front(), floor(q));
        for (std::size_t k = 1; k < quotients.size(); ++k)
            EXPECT_GE(quotients[k], 1);
        EXPECT_EQ(Evaluate(quotients), q);

        const std::vector<QQ> convergents = Convergents(q);
        ASSERT_EQ(convergents.size(), quotients.size());
        EXPECT_EQ(convergents.back(), q);
        for (std::size_t k = 0; k + 1 < convergents.size(); ++k) {
            // Strict inequality holds up to the last step, where the distance becomes 0.
            EXPECT_LT(abs(q - convergents[k + 1]), abs(q - convergents[k]));
            // Successive convergents lie on opposite sides of q, apart by 1/(d_k d_(k+1)).
            EXPECT_EQ(abs(convergents[k + 1] - convergents[k]),
                      QQ(ZZ(1), den(convergents[k]) * den(convergents[k + 1])));
        }
        // Takes the first half of the quotients, rounded up so that it is not empty: 4 quotients
        // give 2, and 1 gives 1. Its value must equal the convergent at the same depth.
        const std::vector<ZZ> prefix(quotients.begin(),
                                     quotients.begin() + (quotients.size() + 1) / 2);
        EXPECT_EQ(convergents[prefix.size() - 1], Evaluate(prefix));
    }
}

TEST(NumTheoryQQ, CFApproxKnownAnswers)
{
    struct Case
    {
        const char *q, *err, *approx;
    };
    // The error is relative to q. For 415/93 and 1/100 the allowance is about 0.0446: 4 is off by
    // 0.46, but 9/2 only by 7/186 = 0.0376. With error 1 the answer is 0, although the first
    // convergent is 4.
    const Case cases[] = {
        {"415/93", "1/100", "9/2"},
        {"415/93", "1/1000", "58/13"},
        {"415/93", "1/10000", "415/93"},
        {"7/2", "1/10", "7/2"},
        {"-7/2", "1/10", "-7/2"},
        {"10/3", "1/2", "3"},
        {"-10/3", "1/2", "-4"},
        {"415/93", "1", "0"},
        {"415/93", "0", "415/93"},
        {"0", "1/2", "0"},
        {"0", "1", "0"},
        {"1/3", "1/2", "1/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q << " within " << c.err);
        EXPECT_EQ(CFApprox(Q(c.q), Q(c.err)), Q(c.approx));
    }
}

TEST(NumTheoryQQ, CFApproxStaysWithinTheRelativeError)
{
    const std::uint64_t seed = 2718281828;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int64_t> pickNum(-1000000000000LL, 1000000000000LL);
    std::uniform_int_distribution<std::int64_t> pickDen(1, 1000000000LL);
    for (int i = 0; i < 300; ++i) {
        const QQ q(ZZ(std::to_string(pickNum(gen))), ZZ(std::to_string(pickDen(gen))));
        // The denominator is at least 2, so err lies above 0 and at most at 1/2. That leaves out
        // error 1, where the answer can be a 0 that is not a convergent.
        const QQ err(ZZ(1), ZZ(std::to_string(pickDen(gen) + 1)));
        SCOPED_TRACE(testing::Message() << q << " within " << err);
        const QQ approx = CFApprox(q, err);
        EXPECT_LE(abs(q - approx), abs(q * err));
        // No earlier convergent is close enough.
        for (CFApproximantsIter it(q); *it != approx; ++it) {
            ASSERT_FALSE(IsEnded(it));
            EXPECT_GT(abs(q - *it), abs(q * err));
        }
    }
}

TEST(NumTheoryQQ, CFApproxRefusesRelativeErrorsOutsideZeroToOne)
{
    const char* where = "CFApprox: relative error must be between 0 and 1";
    ExpectError([] { CFApprox(Q("415/93"), Q("-1/2")); }, ERR::BadArg, where);
    ExpectError([] { CFApprox(Q("415/93"), Q("3/2")); }, ERR::BadArg, where);
    // A zero number does not bypass the range check on the error.
    ExpectError([] { CFApprox(Q("0"), Q("-1")); }, ERR::BadArg, where);
}

} // namespace
} // namespace Zarta
