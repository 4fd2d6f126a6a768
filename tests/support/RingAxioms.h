// A check of the ring axioms and of operand aliasing on random elements, for the tests of every
// concrete ring.
#ifndef ZARTA_TESTS_RINGAXIOMS_H
#define ZARTA_TESTS_RINGAXIOMS_H

#include "LibraryTesting.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace Zarta::Testing {

// Checks, on rounds triples of elements of R drawn by randomElem(gen) from a std::mt19937_64
// seeded with seed (reported with every failure): associativity and commutativity of + and *
// (commutativity of * only when R is commutative), both distributive laws, the identities 0 and
// 1, negation, and that the operators and the ring's kernels give the same results when the
// result is one of the operands (x = x*y, x *= x, x -= x, and the kernels called with lhs equal
// to an input).  RandomElem is any callable taking std::mt19937_64& and returning a RingElem of R.
template <typename RandomElem>
void CheckRingAxioms(const ring& R, RandomElem randomElem, std::uint64_t seed, int rounds = 100)
{
    SCOPED_TRACE(testing::Message() << "ring axioms, seed " << seed);
    std::mt19937_64 gen(seed);
    const RingElem zeroElem(zero(R));
    const RingElem oneElem(one(R));
    for (int i = 0; i < rounds; ++i) {
        const RingElem x = randomElem(gen);
        const RingElem y = randomElem(gen);
        const RingElem z = randomElem(gen);
        SCOPED_TRACE(testing::Message()
                     << "round " << i << ": x = " << x << ", y = " << y << ", z = " << z);
        ASSERT_TRUE(owner(x) == R && owner(y) == R && owner(z) == R);

        EXPECT_EQ((x + y) + z, x + (y + z));
        EXPECT_EQ((x * y) * z, x * (y * z));
        EXPECT_EQ(x + y, y + x);
        if (IsCommutative(R)) {
            EXPECT_EQ(x * y, y * x);
        }
        EXPECT_EQ(x * (y + z), x * y + x * z);
        EXPECT_EQ((x + y) * z, x * z + y * z);
        EXPECT_EQ(x + zeroElem, x);
        EXPECT_EQ(x * oneElem, x);
        EXPECT_EQ(oneElem * x, x);
        EXPECT_TRUE(IsZero(x * zeroElem));
        EXPECT_TRUE(IsZero(x + (-x)));
        EXPECT_EQ(x - y, x + (-y));
        EXPECT_EQ(-(-x), x);

        // Results aliasing an operand, through the operators.
        RingElem a(x);
        a = a * y;
        EXPECT_EQ(a, x * y);
        a = x;
        a = y * a;
        EXPECT_EQ(a, y * x);
        a = x;
        a *= a;
        EXPECT_EQ(a, x * x);
        a = x;
        a += a;
        EXPECT_EQ(a, x + x);
        a = x;
        a -= a;
        EXPECT_TRUE(IsZero(a));
        a = x;
        a = a - a * a;
        EXPECT_EQ(a, x - x * x);

        // Results aliasing an operand, through the kernels.
        a = x;
        R->myMul(raw(a), raw(a), raw(a));
        EXPECT_EQ(a, x * x);
        a = x;
        R->myMul(raw(a), raw(a), raw(y));
        EXPECT_EQ(a, x * y);
        a = y;
        R->myMul(raw(a), raw(x), raw(a));
        EXPECT_EQ(a, x * y);
        a = y;
        R->myAdd(raw(a), raw(x), raw(a));
        EXPECT_EQ(a, x + y);
        a = y;
        R->mySub(raw(a), raw(x), raw(a));
        EXPECT_EQ(a, x - y);
        a = x;
        R->myNegate(raw(a), raw(a));
        EXPECT_EQ(a, -x);
    }
}

// Checks, on rounds pairs of elements drawn as for CheckRingAxioms: exact division where
// IsDivisible says it is possible (q*y == x, and x/x == 1 in an integral domain), small powers,
// gcds in GCD domains, swap, and that the kernels give the same results when the result is one of
// the operands; and that printing depends on the value only (equal elements and copies print alike,
// and every element prints something).
template <typename RandomElem>
void CheckDivisionPowersAndPrinting(const ring& R, RandomElem randomElem, std::uint64_t seed,
                                    int rounds = 100)
{
    SCOPED_TRACE(testing::Message() << "division, powers and printing, seed " << seed);
    std::mt19937_64 gen(seed);
    for (int i = 0; i < rounds; ++i) {
        const RingElem x = randomElem(gen);
        const RingElem y = randomElem(gen);
        SCOPED_TRACE(testing::Message() << "round " << i << ": x = " << x << ", y = " << y);

        if (IsDivisible(x, y)) {
            const RingElem q = x / y;
            EXPECT_EQ(q * y, x);
            RingElem a(x);
            R->myDiv(raw(a), raw(a), raw(y));
            EXPECT_EQ(a, q);
            a = y;
            R->myDiv(raw(a), raw(x), raw(a));
            EXPECT_EQ(a, q);
            a = x;
            a /= y;
            EXPECT_EQ(a, q);
        }
        if (IsIntegralDomain(R) && !IsZero(x)) {
            RingElem a(x);
            R->myDiv(raw(a), raw(a), raw(a));
            EXPECT_TRUE(IsOne(a));
        }

        const RingElem cube = power(x, 3);
        EXPECT_EQ(cube, x * x * x);
        EXPECT_TRUE(IsOne(power(x, 0)));
        RingElem a(x);
        R->myPowerSmallExp(raw(a), raw(a), 3);
        EXPECT_EQ(a, cube);
        EXPECT_EQ(power(x, ZZ(3)), cube);

        // Some GCD domains (a quotient ring such as ZZ/(0)) do not compute gcds yet: NYI.
        bool gcdIsComputed = IsGCDDomain(R);
        if (gcdIsComputed) {
            try {
                (void)gcd(x, y);
            } catch (const ErrorInfo& err) {
                if (!(err.myCode() == ERR::NYI))
                    throw;
                gcdIsComputed = false;
            }
        }
        if (gcdIsComputed) {
            const RingElem g = gcd(x, y);
            EXPECT_EQ(g, gcd(y, x));
            if (!IsZero(g)) {
                EXPECT_TRUE(IsDivisible(x, g));
                EXPECT_TRUE(IsDivisible(y, g));
            }
            a = x;
            R->myGcd(raw(a), raw(a), raw(y));
            EXPECT_EQ(a, g);
            a = y;
            R->myGcd(raw(a), raw(x), raw(a));
            EXPECT_EQ(a, g);
        }

        RingElem s(x), t(y);
        swap(s, t);
        EXPECT_EQ(s, y);
        EXPECT_EQ(t, x);

        const std::string printed = Text(x);
        EXPECT_FALSE(printed.empty());
        EXPECT_EQ(Text(RingElem(x)), printed);
        if (x == y) {
            EXPECT_EQ(Text(y), printed);
        }
        EXPECT_EQ(Text(x + zero(R)), printed);
    }
}

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_RINGAXIOMS_H
