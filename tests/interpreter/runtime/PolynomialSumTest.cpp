// Tests of the one-pass sum of many polynomials: the element the plain fold gives for every
// number and length of summands across the partial sums' capacities, its polls, and the rings
// it refuses.
#include "runtime/PolynomialSum.h"

#include "ValuesTesting.h"

#include "Zarta/DenseUPolyRing.h"
#include "Zarta/FractionField.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"

#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS::Testing {
namespace {

// Renders an element for the failure messages of expectTheFold.
std::string text(ConstRefRingElem f)
{
    std::ostringstream out;
    out << f;
    return out.str();
}

class PolynomialSums : public WithGlobalManager
{
protected:
    // Sums the summands in one pass and by the plain fold, and compares.
    void expectTheFold(const SparsePolyRing& P, const std::vector<RingElem>& summands)
    {
        // The fold starts from the zero of P, so an empty list of summands has zero as its
        // expected total.
        RingElem folded(P);
        for (const RingElem& f : summands)
            folded += f;
        std::int64_t polls = 0;
        PolynomialSum sum(P, [&polls] { ++polls; });
        // The loop copies each summand because addClear empties its argument. The caller's list
        // must survive, since the first test builds its cancelling list from the same summands
        // afterwards.
        for (RingElem f : summands) {
            sum.addClear(f);
            EXPECT_TRUE(IsZero(f));
        }
        const RingElem total = sum.takeTotal();
        // The total must belong to P even when nothing was added.
        EXPECT_EQ(owner(total), P);
        EXPECT_TRUE(total == folded) << text(total) << " against " << text(folded);
        // Taking the total also empties the sum, so a second take gives zero.
        EXPECT_TRUE(IsZero(sum.takeTotal()));
        // A merge of partial sums polls first: a few merges for every 8 terms at most.
        EXPECT_LE(polls, 1 + static_cast<std::int64_t>(summands.size()));
    }
};

TEST_F(PolynomialSums, GiveTheFoldsElementAcrossTheCapacitiesOfTheirPartialSums)
{
    // The three rings differ in what can go wrong: rational coefficients, coefficients modulo 6
    // where nonzero ones can add up to zero (3 + 3), and integers under a lexicographic ordering
    // instead of the default one.
    const SparsePolyRing Qxyz = NewPolyRing(RingQ(), SymbolList("x", "y", "z"));
    const SparsePolyRing Z6 =
        NewPolyRing(NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 6))), SymbolList("x", "y"));
    const SparsePolyRing Zx = NewPolyRing(RingZ(), SymbolList("x", "y"), NewLexOrdering(2));
    // A fixed seed makes a failure repeatable.
    std::mt19937_64 gen(20261228);
    const auto smallInteger = [](const ring& K) {
        // Coefficients run from -3 to 3. The cast comes before the subtraction because the
        // generator's numbers are unsigned and would wrap below zero. Zero can be drawn too, so a
        // summand may have fewer terms than asked for.
        return
            [K](std::mt19937_64& g) { return RingElem(K, static_cast<std::int64_t>(g() % 7) - 3); };
    };
    const std::vector<std::pair<const char*, SparsePolyRing>> rings = {
        {"QQ[x,y,z]", Qxyz}, {"ZZ/(6)[x,y]", Z6}, {"ZZ[x,y], Lex", Zx}};
    for (const auto& [name, P] : rings) {
        SCOPED_TRACE(name);
        // Counts and lengths on both sides of 8, 32, 128 and 512 terms.
        for (const std::int32_t count : {0, 1, 2, 7, 8, 9, 40, 300, 1500}) {
            for (const std::int32_t maxTerms : {1, 9, 40, 700}) {
                // Bounds the running time by the total number of terms: 1500 summands of 9 terms
                // (13500) still run, 1500 of 40 (60000) do not, and 700 terms are tried with at
                // most 9 summands.
                if (static_cast<std::int64_t>(count) * maxTerms > 15000)
                    continue;
                SCOPED_TRACE(std::to_string(count) + " summands of up to " +
                             std::to_string(maxTerms) + " terms");
                std::vector<RingElem> summands;
                for (std::int32_t i = 0; i < count; ++i)
                    summands.push_back(Zarta::Testing::RandomPoly(P, gen, maxTerms, 12,
                                                                  smallInteger(CoeffRing(P))));
                expectTheFold(P, summands);
                // Every summand cancelled by its negative, in an interleaved order: the
                // partial sums' length bounds count terms that are gone.
                std::vector<RingElem> cancelling;
                for (std::size_t i = 0; i < summands.size(); ++i) {
                    cancelling.push_back(summands[i]);
                    // After each group of three come its negatives: f0, f1, f2, -f0, -f1, -f2, f3
                    // and so on. Nine summands therefore sum to zero, while of eight the last two,
                    // f6 and f7, remain.
                    if (i % 3 == 2)
                        for (std::size_t j = i - 2; j <= i; ++j)
                            cancelling.push_back(-summands[j]);
                }
                expectTheFold(P, cancelling);
            }
        }
    }
}

TEST_F(PolynomialSums, AddOneMonomialAtATimeInBothOrders)
{
    // The chains that were quadratic: each summand below, or above, every term so far.
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y"));
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    std::vector<RingElem> rising;
    std::vector<RingElem> falling;
    // Each summand brings a new power and a constant that meets the constants before it, so both
    // lists end at 1201 terms: 1200 powers and one constant. The exponent in falling stops at 1,
    // so no power merges with the constant.
    for (std::int64_t i = 0; i < 1200; ++i) {
        rising.push_back(power(x, i) * y + i);
        falling.push_back(power(y, 1200 - i) - i);
    }
    expectTheFold(P, rising);
    expectTheFold(P, falling);
}

TEST_F(PolynomialSums, StopAtAPollThatThrows)
{
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x"));
    std::int64_t polls = 0;
    // The poll throws at its fifth call, in the middle of the additions; the 1000 distinct
    // monomials below are enough to get there.
    PolynomialSum sum(P, [&polls] {
        if (++polls == 5)
            throw InterruptReceived("test");
    });
    bool stopped = false;
    try {
        for (std::int64_t i = 0; i < 1000; ++i) {
            RingElem f = power(indet(P, 0), i);
            sum.addClear(f);
        }
    } catch (const InterruptReceived&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    // Exactly five shows that the exception left addClear at once, with no further poll on the way
    // out.
    EXPECT_EQ(polls, 5);
}

TEST_F(PolynomialSums, TakeOnlySparsePolynomialRingsWithExactAdditions)
{
    const ring twin = NewRingTwinFloat(64);
    const SparsePolyRing Qx = NewPolyRing(RingQ(), SymbolList("x"));
    const SparsePolyRing overTwin = NewPolyRing(twin, SymbolList("u"));
    // Adds exactly but is itself no sparse polynomial ring, so it separates the two conditions.
    const ring quotient = NewQuotientRing(Qx, ideal(indet(Qx, 0) * indet(Qx, 0) + 1));
    // The refusals have different reasons: RingQ, the quotient and the dense univariate ring are
    // of the wrong kind, while the last two are sparse polynomial rings with twin-float
    // coefficients, directly or one polynomial ring further down.
    const std::vector<std::pair<ring, bool>> cases = {
        {Qx, true},
        {NewPolyRing(NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 6))), SymbolList("w")), true},
        {NewPolyRing(NewFractionField(Qx), SymbolList("y")), true},
        {RingQ(), false},
        {quotient, false},
        {NewPolyRing_DUP(RingQ(), symbol("t")), false},
        {overTwin, false},
        {NewPolyRing(NewPolyRing(twin, SymbolList("a")), SymbolList("y")), false}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(isSummableRing(cases[i].first), cases[i].second);
    }
    // Checks the exactness condition alone: the quotient passes it, so its refusal above is due to
    // the kind of ring.
    EXPECT_FALSE(hasExactAdditions(twin));
    EXPECT_TRUE(hasExactAdditions(quotient));
}

} // namespace
} // namespace Zarta::InterpreterNS::Testing
