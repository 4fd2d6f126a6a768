// Tests of rational reconstruction modulo big moduli and of the factorizer's big-integer helpers.
#include "factorizer/FactorizerRatRecon.h"
#include "factorizer/FactorizerFp.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

struct Deleter
{
    void operator()(FF* F) const noexcept { FFdtor(F); }
};

// The result of one reconstruction: the return value and num, den afterwards.
struct Outcome
{
    int result;
    ZZ num;
    ZZ den;
};

// RatRecon with num and den preset to 77 and 88, so that untouched outputs can be seen.
Outcome Recon(const ZZ& B, const ZZ& x, const ZZ& m)
{
    Outcome o{0, ZZ(77), ZZ(88)};
    o.result = RatRecon(mpzref(o.num), mpzref(o.den), mpzref(B), mpzref(x), mpzref(m));
    return o;
}

// x = n/d modulo m, for d invertible modulo m.
ZZ Residue(const ZZ& n, const ZZ& d, const ZZ& m)
{
    ZZ inv, result;
    EXPECT_NE(mpz_invert(mpzref(inv), mpzref(d), mpzref(m)), 0);
    mpz_mul(mpzref(result), mpzref(n), mpzref(inv));
    mpz_mod(mpzref(result), mpzref(result), mpzref(m));
    return result;
}

TEST(FactorizerRatRecon, KnownAnswers)
{
    struct Case
    {
        int B, x, m;
        int result, num, den;
    };
    const std::vector<Case> cases = {
        {1, 3, 5, 0, -2, 1},    // 3 = 1/2 mod 5, but the bound 1 excludes the denominator 2
        {2, 51, 101, 0, 1, 2},  // 51 is the inverse of 2 modulo 101
        {2, 51, -101, 0, 1, 2}, // the sign of m does not matter
        {2, -50, 101, 0, 1, 2}, // nor the representative of x
        {10, 0, 101, 0, 0, 1},
        {50, 0, 101, 0, 0, 1},   // 0 needs no Euclidean step even with the largest bound
        {3, 100, 101, 0, -1, 1}, // the negative representative r - m
        {50, 100, 101, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " mod " << c.m << ", B = " << c.B);
        const Outcome o = Recon(ZZ(c.B), ZZ(c.x), ZZ(c.m));
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.num, ZZ(c.num));
        EXPECT_EQ(o.den, ZZ(c.den));
    }
}

TEST(FactorizerRatRecon, RefusedArgumentsLeaveOutputsUntouched)
{
    struct Case
    {
        int B, m;
    };
    // m = 0, B <= 0, and 2B >= abs(m).
    const std::vector<Case> cases = {{3, 0}, {0, 101}, {-4, 101}, {51, 101}, {51, -101}, {2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "B = " << c.B << ", m = " << c.m);
        const Outcome o = Recon(ZZ(c.B), ZZ(5), ZZ(c.m));
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.num, ZZ(77));
        EXPECT_EQ(o.den, ZZ(88));
    }
    ZZ same(3);
    ExpectError(
        [&] {
            RatRecon(mpzref(same), mpzref(same), mpzref(ZZ(2)), mpzref(ZZ(51)), mpzref(ZZ(101)));
        },
        ERR::BadArg, "RatRecon");
}

// Against every fraction n/d with 0 < d <= B, gcd(n, d) = 1 and 2|n|B < |m|: at most one is
// congruent to x, and RatRecon must find exactly it, or fail when there is none.
TEST(FactorizerRatRecon, ExhaustiveAgainstBruteForceForSmallModuli)
{
    for (int m = 3; m <= 70; ++m) {
        for (int B = 1; 2 * B < m; ++B) {
            std::vector<int> found(static_cast<std::size_t>(m), 0); // 0: none
            std::vector<std::pair<int, int>> fraction(static_cast<std::size_t>(m));
            for (int d = 1; d <= B; ++d)
                for (int n = -(m / (2 * B)) - 1; n <= m / (2 * B) + 1; ++n) {
                    if (2 * std::abs(n) * B >= m || std::gcd(n, d) != 1 || std::gcd(d, m) != 1)
                        continue;
                    ZZ x = Residue(ZZ(n), ZZ(d), ZZ(m));
                    const std::size_t r = static_cast<std::size_t>(mpz_get_si(mpzref(x)));
                    ++found[r];
                    fraction[r] = {n, d};
                }
            for (int x = 0; x < m; ++x) {
                const std::size_t r = static_cast<std::size_t>(x);
                ASSERT_LE(found[r], 1) << "reconstructions are unique";
                const Outcome o = Recon(ZZ(B), ZZ(x - 3 * m), ZZ(m));
                ASSERT_EQ(o.result, found[r] == 1 ? 0 : 1)
                    << x << " mod " << m << ", B = " << B << ": " << o.num << "/" << o.den;
                if (found[r] == 1) {
                    ASSERT_EQ(o.num, ZZ(fraction[r].first)) << x << " mod " << m << ", B = " << B;
                    ASSERT_EQ(o.den, ZZ(fraction[r].second)) << x << " mod " << m << ", B = " << B;
                }
            }
        }
    }
}

TEST(FactorizerRatRecon, RecoversLargeFractions)
{
    const unsigned seed = 271828;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto randomBits = [&](int bits) {
        ZZ result;
        for (int b = 0; b < bits; b += 60) {
            mpz_mul_2exp(mpzref(result), mpzref(result), 60);
            mpz_add_ui(mpzref(result), mpzref(result), gen() >> 4);
        }
        mpz_fdiv_r_2exp(mpzref(result), mpzref(result), static_cast<mp_bitcnt_t>(bits));
        return result;
    };
    // m = 2^401 - 1: 2 * 2^200 * 2^199 < m, so numerators below 2^199 are recoverable.
    ZZ m, twoTo200;
    mpz_setbit(mpzref(twoTo200), 200);
    mpz_setbit(mpzref(m), 401);
    mpz_sub_ui(mpzref(m), mpzref(m), 1);
    for (int round = 0; round < 40; ++round) {
        ZZ n = randomBits(1 + static_cast<int>(gen() % 199));
        ZZ d = randomBits(1 + static_cast<int>(gen() % 200));
        if (gen() & 1u)
            mpz_neg(mpzref(n), mpzref(n));
        ZZ g;
        mpz_gcd(mpzref(g), mpzref(n), mpzref(d));
        if (mpz_sgn(mpzref(d)) == 0 || mpz_cmp_ui(mpzref(g), 1) != 0)
            continue;
        ZZ inv;
        if (mpz_invert(mpzref(inv), mpzref(d), mpzref(m)) == 0)
            continue;
        const ZZ x = Residue(n, d, m);
        ZZ num, den;
        ASSERT_EQ(RatRecon2exp(mpzref(num), mpzref(den), 200, mpzref(x), mpzref(m)), 0);
        EXPECT_EQ(num, n);
        EXPECT_EQ(den, d);
        // Outputs sharing their records with the inputs.
        ZZ alias = x;
        ZZ den2;
        ASSERT_EQ(RatRecon(mpzref(alias), mpzref(den2), mpzref(twoTo200), mpzref(alias), mpzref(m)),
                  0);
        EXPECT_EQ(alias, n);
        EXPECT_EQ(den2, d);
    }
}

TEST(FactorizerRatRecon, PowerOfTwoBoundEdges)
{
    ZZ num(77), den(88);
    const ZZ m(101); // 7 bits
    // 2^5 = 32: 2*32 < 101; 2^6 = 64 and every larger bound is refused without forming 2^e.
    EXPECT_EQ(RatRecon2exp(mpzref(num), mpzref(den), 5, mpzref(ZZ(51)), mpzref(m)), 0);
    EXPECT_EQ(num, ZZ(1));
    EXPECT_EQ(den, ZZ(2));
    for (std::int64_t e :
         {std::int64_t{6}, std::int64_t{7}, std::int64_t{1} << 40, std::int64_t{-1}}) {
        SCOPED_TRACE(e);
        num = 77;
        den = 88;
        EXPECT_EQ(RatRecon2exp(mpzref(num), mpzref(den), e, mpzref(ZZ(51)), mpzref(m)), 1);
        EXPECT_EQ(num, ZZ(77));
        EXPECT_EQ(den, ZZ(88));
    }
    // m = 128 = 2^7: e = 6 gives 2B = 128 = m, refused; e = 5 accepted.
    EXPECT_EQ(RatRecon2exp(mpzref(num), mpzref(den), 6, mpzref(ZZ(3)), mpzref(ZZ(128))), 1);
    EXPECT_EQ(RatRecon2exp(mpzref(num), mpzref(den), 5, mpzref(ZZ(3)), mpzref(ZZ(128))), 1)
        << "2 * 3 * 32 >= 128";
    EXPECT_EQ(RatRecon2exp(mpzref(num), mpzref(den), 5, mpzref(ZZ(-1)), mpzref(ZZ(128))), 0);
    EXPECT_EQ(num, ZZ(-1));
    EXPECT_EQ(den, ZZ(1));
}

TEST(FactorizerRatRecon, RationalToResidue)
{
    std::unique_ptr<FF, Deleter> field(FFctor(7));
    FFselect(field.get());
    struct Case
    {
        ZZ n, d;
        int result;
        FFelem residue;
    };
    const std::vector<Case> cases = {
        {ZZ(3), ZZ(5), 1, 2},  // 3 * 3 = 9
        {ZZ(-1), ZZ(2), 1, 3}, // -1/2 = 6 * 4 = 24
        {ZZ(4), ZZ(-3), 1, 1}, // 4/4
        {ZZ(0), ZZ(9), 1, 0},
        {Z("1000000000000000000000000000007"), Z("-100000000000000000000000000000000000000000"), 1,
         4}, // 1/2
        {ZZ(1), ZZ(14), 0, 99},
        {ZZ(5), ZZ(0), 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "/" << c.d);
        FFelem out = 99;
        EXPECT_EQ(RatToFF(&out, mpzref(c.n), mpzref(c.d)), c.result);
        if (c.result == 1) {
            // out * d = n modulo 7.
            EXPECT_LT(out, 7u);
            EXPECT_EQ((out * mpz_fdiv_ui(mpzref(c.d), 7)) % 7, mpz_fdiv_ui(mpzref(c.n), 7));
        }
        EXPECT_EQ(out, c.residue);
    }
}

TEST(FactorizerRatRecon, CompareAbsoluteValues)
{
    struct Case
    {
        ZZ x, y;
        int sign;
    };
    const std::vector<Case> cases = {
        {ZZ(3), ZZ(-3), 0},
        {ZZ(-4), ZZ(3), 1},
        {ZZ(0), ZZ(-1), -1},
        {ZZ(0), ZZ(0), 0},
        {Z("-123456789012345678901234567890"), Z("123456789012345678901234567891"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " vs " << c.y);
        EXPECT_EQ(BigCmpAbs(mpzref(c.x), mpzref(c.y)), c.sign);
        EXPECT_EQ(BigCmpAbs(mpzref(c.y), mpzref(c.x)), -c.sign);
    }
}

} // namespace
} // namespace Zarta
