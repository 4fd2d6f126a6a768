// The ring-axiom checks, compiled once for every ring case that runs them.
#include "RingAxioms.h"

#include "LibraryTesting.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Zarta::Testing {

// ASSERT_TRUE returns from this function at once, while the EXPECT checks record a failure and
// carry on with the round. The elements and the later random integers come from one generator, so
// the same seed repeats the same run.
void CheckRingAxioms(const ring& R, const RandomElement& randomElem, std::uint64_t seed, int rounds)
{
    SCOPED_TRACE(testing::Message() << "ring axioms, seed " << seed);
    std::mt19937_64 gen(seed);
    const RingElem zeroElem(zero(R));
    const RingElem oneElem(one(R));
    // Only the zero ring, of characteristic 1, has 1 = 0.
    const bool oneIsZero = IsZero(oneElem);
    EXPECT_EQ(oneIsZero, characteristic(R) == 1);
    // The image of the characteristic must be zero in R. It doesn't depend on the round, so the
    // loop checks it again beside each new x.
    const RingElem charElem(R, characteristic(R));
    for (int i = 0; i < rounds; ++i) {
        const RingElem x = randomElem(gen);
        const RingElem y = randomElem(gen);
        const RingElem z = randomElem(gen);
        SCOPED_TRACE(testing::Message()
                     << "round " << i << ": x = " << x << ", y = " << y << ", z = " << z);
        // The checks below combine these with zeroElem, oneElem and each other, so an element of
        // another ring ends the whole run here.
        ASSERT_TRUE(owner(x) == R && owner(y) == R && owner(z) == R);

        // Equality tells elements apart.
        EXPECT_TRUE(x == x);
        EXPECT_FALSE(x != x);
        // In the zero ring x + 1 is x itself, so these three would fail there.
        if (!oneIsZero) {
            EXPECT_FALSE(x == x + oneElem);
            EXPECT_TRUE(x != x + oneElem);
            EXPECT_FALSE(x - oneElem == x);
        }
        EXPECT_EQ(x == y, IsZero(x - y));
        EXPECT_EQ(y == x, IsZero(x - y));
        EXPECT_EQ(x != y, !IsZero(x - y));
        EXPECT_EQ(x + y == x, IsZero(y));
        EXPECT_TRUE(IsZero(charElem));
        EXPECT_EQ(x + charElem, x);

        EXPECT_EQ((x + y) + z, x + (y + z));
        EXPECT_EQ((x * y) * z, x * (y * z));
        EXPECT_EQ(x + y, y + x);
        if (IsCommutative(R)) {
            EXPECT_EQ(x * y, y * x);
        }
        // Both laws are needed, since neither follows from the other when * does not commute.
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
        // The expected values are always computed from x and y, which stay constant; only a is
        // overwritten.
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
        a -= Itself(a);
        EXPECT_TRUE(IsZero(a));
        a = x;
        // The old a is read three times, so the whole right side must be worked out before a
        // changes.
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
        // The result replaces the subtrahend here. A kernel that first copied x into its result
        // would then compute x - x = 0 instead of x - y.
        R->mySub(raw(a), raw(x), raw(a));
        EXPECT_EQ(a, x - y);
        a = x;
        R->myNegate(raw(a), raw(a));
        EXPECT_EQ(a, -x);

        // The operators with a machine integer, which make their result by one call of the
        // ring's kernel, against the same operations on the integer's image.
        const std::int64_t edges[] = {0, 1, -1, 4294967295, -2147483648LL, 2147483647, 2147483648};
        constexpr int edgeCount = static_cast<int>(sizeof(edges) / sizeof(edges[0]));
        // Rounds 0 to 6 take the edges in order, so fewer than seven rounds leave some out. Later
        // rounds keep the low 32 bits of a draw, read as signed in even rounds and as unsigned in
        // odd ones: all ones gives -1 or 4294967295. Either way n fits a MachineInteger.
        const std::int64_t n =
            i < edgeCount
                ? edges[i]
                : (i % 2 == 0 ? static_cast<std::int64_t>(static_cast<std::int32_t>(gen()))
                              : static_cast<std::int64_t>(static_cast<std::uint32_t>(gen())));
        SCOPED_TRACE(testing::Message() << "n = " << n);
        const RingElem image(R, n);
        EXPECT_EQ(x + n, x + image);
        EXPECT_EQ(n + x, image + x);
        EXPECT_EQ(x - n, x - image);
        EXPECT_EQ(n - x, image - x);
        EXPECT_EQ(x * n, x * image);
        EXPECT_EQ(n * x, image * x);
        a = x;
        a += n;
        EXPECT_EQ(a, x + image);
        a = x;
        a -= n;
        EXPECT_EQ(a, x - image);
        a = x;
        a *= n;
        EXPECT_EQ(a, x * image);
        EXPECT_EQ(x == n, x == image);
        // The result replacing an operand: a = a + n and the like.
        a = x;
        a = a + n;
        EXPECT_EQ(a, x + image);
        a = x;
        a = n - a;
        EXPECT_EQ(a, image - x);
        a = x;
        // Comparing n * a with x * image is right even when * does not commute, because the image
        // of an integer commutes with every element.
        a = n * a;
        EXPECT_EQ(a, x * image);
        a = x;
        a = a - n;
        EXPECT_EQ(a, x - image);
        // A 64-bit argument beyond a machine word is refused, the element unchanged.
        const std::int64_t wide = i % 2 == 0 ? 4294967296LL : -2147483649LL;
        // Even rounds try 2^32 and odd ones -2^31 - 1, each one step outside the accepted range.
        a = x;
        ExpectError([&] { a += wide; }, ERR::ArgTooBig,
                    "MachineInteger(n):  value outside -2147483648..4294967295");
        // No reset of a is needed in between: the error must come before the assignment, and the
        // comparison after both attempts shows that it did.
        ExpectError([&] { a = wide - a; }, ERR::ArgTooBig,
                    "MachineInteger(n):  value outside -2147483648..4294967295");
        EXPECT_EQ(a, x);
    }
}

// Checks that need no random element come first. In the rounds, division, powers, swap and
// printing run for every ring, but the gcd block is skipped for None and NotYetImplemented.
void CheckDivisionPowersAndPrinting(const ring& R, const RandomElement& randomElem,
                                    std::uint64_t seed, GcdSupport gcds, int rounds)
{
    SCOPED_TRACE(testing::Message() << "division, powers and printing, seed " << seed);
    std::mt19937_64 gen(seed);

    // What R says of its gcds must be what the caller says of them.
    EXPECT_EQ(IsGCDDomain(R), gcds != GcdSupport::None);
    if (gcds == GcdSupport::None) {
        ExpectError([&] { gcd(one(R), one(R)); }, ERR::NotGCDDomain, "gcd(x,y)");
        ExpectError([&] { lcm(one(R), one(R)); }, ERR::NotGCDDomain, "lcm(x,y)");
    }
    if (gcds == GcdSupport::NotYetImplemented) {
        // Only the error code is compared, so a ring may raise ERR::NYI from any place; the place
        // is just printed on failure.
        try {
            (void)gcd(one(R), one(R));
            ADD_FAILURE() << "gcd computed; the ring's case says it is not implemented yet";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myCode(), ERR::NYI) << err.myWhere();
        }
    }
    if (gcds == GcdSupport::Gcd || gcds == GcdSupport::GcdUpToUnits) {
        RingElem g(R), s(R), t(R);
        ExpectError([&] { R->myExgcd(raw(g), raw(s), raw(t), raw(one(R)), raw(one(R))); }, ERR::NYI,
                    "RingBase::myExgcd(,,)");
    }
    ExpectError([&] { one(R) / zero(R); }, ERR::DivByZero, "RingElem / RingElem");
    // IsDivisible answers false for a zero divisor, where the operator above raises an error.
    EXPECT_FALSE(IsDivisible(one(R), zero(R)));

    for (int i = 0; i < rounds; ++i) {
        const RingElem x = randomElem(gen);
        const RingElem y = randomElem(gen);
        const RingElem q = randomElem(gen);
        const RingElem c = randomElem(gen);
        SCOPED_TRACE(testing::Message() << "round " << i << ": x = " << x << ", y = " << y
                                        << ", q = " << q << ", c = " << c);

        // Exact division of a dividend made as a multiple of y.
        const RingElem p = q * y;
        // Here p is 0 as well. Although 0 = q * 0 has solutions, 0 does not count as divisible by
        // 0.
        if (IsZero(y)) {
            EXPECT_FALSE(IsDivisible(p, y));
        } else {
            EXPECT_TRUE(IsDivisible(p, y));
            // The quotient is unique in an integral domain; otherwise any quotient will do.
            const auto expectQuotient = [&](const RingElem& a, const char* how) {
                SCOPED_TRACE(how);
                // Modulo 6, q = 4 and y = 2 give p = 2, and 1 is as good a quotient as 4, since 1
                // * 2 = 2. Only the product can be compared there.
                if (IsIntegralDomain(R))
                    EXPECT_EQ(a, q);
                else
                    EXPECT_EQ(a * y, p);
            };
            RingElem a(R);
            EXPECT_NO_THROW(a = p / y);
            expectQuotient(a, "p / y");
            a = p;
            // The result replaces the dividend here and the divisor in the next call, so a kernel
            // must read both operands before it writes.
            R->myDiv(raw(a), raw(a), raw(y));
            expectQuotient(a, "myDiv(a, a, y) with a = p");
            a = y;
            R->myDiv(raw(a), raw(p), raw(a));
            expectQuotient(a, "myDiv(a, p, a) with a = y");
            a = p;
            EXPECT_NO_THROW(a /= y);
            expectQuotient(a, "a /= y with a = p");
            a = p;
            // On success myIsDivisible also stores the quotient, so it is held to the same check
            // as myDiv.
            EXPECT_TRUE(R->myIsDivisible(raw(a), raw(a), raw(y)));
            expectQuotient(a, "myIsDivisible(a, a, y) with a = p");
            a = y;
            EXPECT_TRUE(R->myIsDivisible(raw(a), raw(p), raw(a)));
            expectQuotient(a, "myIsDivisible(a, p, a) with a = y");
        }

        // Division of any x by y.
        if (IsDivisible(x, y)) {
            EXPECT_EQ((x / y) * y, x);
        } else if (!IsZero(y)) {
            // A zero y is left out because it raises ERR::DivByZero rather than ERR::BadQuot.
            ExpectError([&] { x / y; }, ERR::BadQuot, "RingElem / RingElem");
        }
        // With zero divisors x / x need not be 1: modulo 6, 4 * 2 = 2, so 4 is also a quotient of
        // 2 by 2.
        if (IsIntegralDomain(R) && !IsZero(x)) {
            RingElem a(x);
            R->myDiv(raw(a), raw(a), raw(a));
            EXPECT_TRUE(IsOne(a));
        }

        const RingElem cube = power(x, 3);
        EXPECT_EQ(cube, x * x * x);
        // This holds for x = 0 too: the power with exponent 0 is 1.
        EXPECT_TRUE(IsOne(power(x, 0)));
        RingElem a(x);
        // The result replaces the base, which the algorithm may still need after its first write.
        R->myPowerSmallExp(raw(a), raw(a), 3);
        EXPECT_EQ(a, cube);
        EXPECT_EQ(power(x, ZZ(3)), cube);

        if (gcds == GcdSupport::Gcd || gcds == GcdSupport::GcdAndCofactors ||
            gcds == GcdSupport::GcdUpToUnits || gcds == GcdSupport::GcdAndCofactorsUpToUnits) {
            // The shared factor c gives the gcd a known divisor. In the integers, x = 4, y = 6 and
            // c = 5 give 20 and 30 with gcd 10; the cofactors 2 and 3 have gcd 1, and 5 divides
            // 10.
            const RingElem xc = x * c;
            const RingElem yc = y * c;
            const RingElem g = gcd(xc, yc);
            if (gcds == GcdSupport::GcdUpToUnits || gcds == GcdSupport::GcdAndCofactorsUpToUnits) {
                const RingElem g2 = gcd(yc, xc);
                EXPECT_EQ(IsZero(g2), IsZero(g));
                if (!IsZero(g)) {
                    // Dividing each other both ways makes the two associates. Zero was compared
                    // separately, since nothing is divisible by it.
                    EXPECT_TRUE(IsDivisible(g, g2) && IsDivisible(g2, g)) << g << " and " << g2;
                }
            } else {
                EXPECT_EQ(g, gcd(yc, xc));
            }
            if (IsZero(g)) {
                EXPECT_TRUE(IsZero(xc) && IsZero(yc));
            } else {
                EXPECT_TRUE(IsDivisible(xc, g));
                EXPECT_TRUE(IsDivisible(yc, g));
                // Asking for a unit rather than 1 also suits the rings whose gcds are fixed only
                // up to a unit.
                EXPECT_TRUE(IsInvertible(gcd(xc / g, yc / g)));
            }
            // Greatest: the common divisor c divides it.
            if (!IsZero(c)) {
                // This also holds when x and y are both 0, as g = 0 is divisible by any nonzero c.
                EXPECT_TRUE(IsDivisible(g, c));
            }
            RingElem h(R), xq(R), yq(R);
            GcdQuot(h, xq, yq, xc, yc);
            // The operands come in the same order as for g, so h must equal g exactly, even where
            // gcds are fixed only up to a unit.
            EXPECT_EQ(h, g);
            if (!IsZero(g)) {
                EXPECT_EQ(xq * g, xc);
                EXPECT_EQ(yq * g, yc);
            }
            if (gcds == GcdSupport::GcdAndCofactors) {
                RingElem s(R), t(R);
                R->myExgcd(raw(h), raw(s), raw(t), raw(xc), raw(yc));
                EXPECT_EQ(h, g);
                // Cofactors are not unique, so only the identity is tested: for 20 and 30, both
                // -1, 1 and 2, -1 give 10.
                EXPECT_EQ(s * xc + t * yc, g);
                // The outputs may be the inputs.
                RingElem u(xc), v(yc);
                R->myExgcd(raw(h), raw(u), raw(v), raw(u), raw(v));
                EXPECT_EQ(h, g);
                EXPECT_EQ(u * xc + v * yc, g);
            }
            if (gcds == GcdSupport::GcdAndCofactorsUpToUnits) {
                RingElem s(R), t(R);
                R->myExgcd(raw(h), raw(s), raw(t), raw(xc), raw(yc));
                // The identity is held against h, not g, because myExgcd may return another
                // associate, such as -10 for 10 in the integers.
                EXPECT_EQ(s * xc + t * yc, h);
                EXPECT_EQ(IsZero(h), IsZero(g));
                if (!IsZero(g)) {
                    EXPECT_TRUE(IsDivisible(h, g) && IsDivisible(g, h)) << h << " and " << g;
                }
                RingElem u(xc), v(yc);
                R->myExgcd(raw(h), raw(u), raw(v), raw(u), raw(v));
                // The products use xc and yc because u and v now hold the cofactors. The second
                // call has replaced h too, so the identity is tested against the new one.
                EXPECT_EQ(u * xc + v * yc, h);
            }

            const RingElem gxy = gcd(x, y);
            a = x;
            R->myGcd(raw(a), raw(a), raw(y));
            // Operand order matches gcd(x, y), so exact equality is required in every ring that
            // gets here.
            EXPECT_EQ(a, gxy);
            a = y;
            R->myGcd(raw(a), raw(x), raw(a));
            EXPECT_EQ(a, gxy);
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
        // Adding zero computes the value afresh, so a result stored in a different form from x
        // would show up as different text.
        EXPECT_EQ(Text(x + zero(R)), printed);
    }
}

} // namespace Zarta::Testing
