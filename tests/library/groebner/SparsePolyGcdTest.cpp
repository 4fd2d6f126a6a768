// Tests of the gcd of sparse polynomials: the trivial cases, one and several indeterminates over
// fields, integer coefficients by way of the rationals, and gcds of random products.
#include "GroebnerTesting.h"
#include "InterruptTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace Zarta {
namespace {

using Testing::ReadPoly;
using Testing::RingFor;

// Whether a and b differ by a non-zero constant factor.
bool AreAssociate(ConstRefRingElem a, ConstRefRingElem b)
{
    if (IsZero(a) || IsZero(b))
        return IsZero(a) && IsZero(b);
    return monic(a) == monic(b);
}

TEST(SparsePolyGcd, TrivialCases)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    const RingElem zero(P);
    const RingElem b = ReadPoly(P, "2*x^2+4");
    EXPECT_TRUE(IsZero(gcd(zero, zero)));
    EXPECT_TRUE(gcd(zero, b) == b);
    EXPECT_TRUE(gcd(b, zero) == b);
    EXPECT_TRUE(IsOne(gcd(RingElem(P, 3), ReadPoly(P, "x^2+1"))));
    EXPECT_TRUE(IsOne(gcd(ReadPoly(P, "x^2+y"), ReadPoly(P, "x*y+1"))));
    // The result may be one of the operands.
    RingElem a = ReadPoly(P, "x*y");
    a = gcd(a, ReadPoly(P, "x^2"));
    EXPECT_TRUE(AreAssociate(a, ReadPoly(P, "x")));
}

TEST(SparsePolyGcd, SeveralIndeterminatesAndOne)
{
    const GlobalManager manager;
    struct Case
    {
        std::int32_t p;
        const char* indets;
        const char* a;
        const char* b;
        const char* g;
    };
    const Case cases[] = {
        {0, "x,y,z", "x*y", "x*z", "x"},         {0, "x,y,z", "x^2*y-y^3", "x^2-2*x*y+y^2", "x-y"},
        {0, "x,y,z", "x+y+z", "x+y+z", "x+y+z"}, {101, "x,y", "x^3-y^3", "x^2-y^2", "x-y"},
        {0, "x", "x^4-1", "x^6-1", "x^2-1"},     {7, "x", "x^2+1", "x^3+x", "x^2+1"},
        {0, "x", "x^2+1", "x-1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        const SparsePolyRing P = RingFor(c.p, c.indets, "drl");
        const RingElem g = gcd(ReadPoly(P, c.a), ReadPoly(P, c.b));
        EXPECT_TRUE(AreAssociate(g, ReadPoly(P, c.g))) << g;
        if (NumIndets(P) == 1) {
            EXPECT_TRUE(IsOne(LC(g)) || IsOne(g)) << g;
        }
    }
}

TEST(SparsePolyGcd, IntegerCoefficientsThroughTheRationals)
{
    const GlobalManager manager;
    const SparsePolyRing Zx = NewPolyRing(RingZ(), SymbolRange("x", 0, 0));
    const RingElem x = indet(Zx, 0);
    EXPECT_TRUE(gcd(2 * x, 4 * x) == 2 * x);
    EXPECT_TRUE(gcd(RingElem(Zx, 2), RingElem(Zx, 4)) == 2);
    EXPECT_TRUE(gcd(6 * x * x - 6, 4 * x + 4) == 2 * x + 2);
    const SparsePolyRing Zxy = NewPolyRing(RingZ(), SymbolRange("x", 0, 1));
    const RingElem u = indet(Zxy, 0);
    const RingElem v = indet(Zxy, 1);
    const RingElem g = gcd(3 * u * v - 3 * v * v, 6 * u * u - 6 * v * v);
    EXPECT_TRUE(g == 3 * u - 3 * v || g == 3 * v - 3 * u) << g;
}

TEST(SparsePolyGcd, RandomProductsShareTheirFactor)
{
    const GlobalManager manager;
    std::mt19937_64 gen(20240611);
    for (const std::int32_t p : {0, 32003}) {
        for (const char* indets : {"x", "x,y", "x,y,z"}) {
            SCOPED_TRACE(std::string(indets) + " p=" + std::to_string(p));
            const SparsePolyRing P = RingFor(p, indets, "drl");
            const auto coeff = [&P](std::mt19937_64& g) {
                return RingElem(CoeffRing(P), static_cast<std::int32_t>(g() % 19) - 9);
            };
            for (int trial = 0; trial < 4; ++trial) {
                const RingElem f = Testing::RandomPoly(P, gen, 3, 3, coeff) + indet(P, 0);
                const RingElem a = f * (Testing::RandomPoly(P, gen, 3, 2, coeff) + 1);
                const RingElem b = f * (Testing::RandomPoly(P, gen, 3, 2, coeff) - 1);
                const RingElem g = gcd(a, b);
                EXPECT_TRUE(IsZero(a % ideal(g)) && IsZero(b % ideal(g))) << g;
                // f divides the gcd: the gcd of the cofactors, generically 1, makes up the rest.
                RingElem q(P);
                EXPECT_TRUE(P->myIsDivisible(raw(q), raw(g), raw(f))) << f << " and " << g;
            }
        }
    }
}

TEST(SparsePolyGcd, EveryRouteOfTheGcdAndTheLcmPollsOften)
{
    // One pair for each way the gcd takes: one indeterminate over the rationals (the engine's
    // run given up, then FLINT's gcd or the images), over a prime field (FLINT's gcd), several
    // over the rationals (FLINT's gcd, the images, the degree-reverse-lex copy), over the
    // integers (through the rationals); the lcm divides the product by the gcd.
    const GlobalManager manager;
    struct Case
    {
        std::int32_t p;
        const char* indets;
        const char* ordering;
        const char* c;
        const char* f;
        const char* g;
        std::int32_t power;
    };
    const Case cases[] = {
        {0, "x", "drl", "123456789123456789123*x^3-987654321987654321*x+5", "x^2-7*x+3", "x-11",
         40},
        {32003, "x", "drl", "x^7-3*x+5", "x^5-7*x+3", "x^3-11", 60},
        {0, "x,y,z,w", "lex", "x*y-3*z*w+123456789123456789", "x^2+y*z-w+1", "x-y^2+z*w-2", 6},
        {0, "x,y,z", "lex", "x^90*y+y^90+2*y*z-1", "x*y-3*z+1", "y^2+x-5*z^2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.indets << " " << c.ordering);
        const SparsePolyRing P = RingFor(c.p, c.indets, c.ordering);
        const RingElem common = power(ReadPoly(P, c.c), c.power);
        const RingElem a = common * power(ReadPoly(P, c.f), c.power);
        const RingElem b = common * power(ReadPoly(P, c.g), c.power);
        RingElem g(P);
        RingElem l(P);
        const Testing::Stretch s0 = Testing::LongestStretchWithoutAPoll([&] { g = gcd(a, b); });
        const Testing::Stretch s = Testing::LongestStretchWithoutAPoll([&] { l = lcm(a, b); });
        EXPECT_LT(s0.myLongest, Testing::LongestStretchAllowed) << s0.myPolls << " polls";
        EXPECT_LT(s.myLongest, Testing::LongestStretchAllowed) << s.myPolls << " polls";
        EXPECT_TRUE(AreAssociate(g, common)) << g;
        EXPECT_TRUE(AreAssociate(l * g, a * b));
        // An interrupt at the first poll ends either, where it polls.
        for (const bool isGcd : {true, false}) {
            const Testing::HookScope scope([] { return true; });
            RingElem out(P, 5);
            if ((isGcd ? s0 : s).myPolls > 0) {
                EXPECT_THROW(out = isGcd ? gcd(a, b) : lcm(a, b), InterruptReceived);
                EXPECT_TRUE(out == RingElem(P, 5));
            }
        }
    }
}

} // namespace
} // namespace Zarta
