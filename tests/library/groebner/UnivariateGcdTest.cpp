// Tests of the gcd over the rationals in one indeterminate without an engine run: FLINT's gcd
// and the images modulo primes against the engine's basis of the pair, on both sides of the
// bound of FLINT's call; the checks of the images (the bound on the combined coefficients, the
// primes that divide a leading coefficient, the unlucky primes) handed the cases they reject;
// and the interrupt polls of every way.  Over prime fields of a word, FLINT's gcd against the
// engine's basis, known gcds on both sides of the bound of its call in place, and an
// interrupt of the call on a thread of its own.
#include "groebner/UnivariateGcd.h"

#include "GroebnerTesting.h"
#include "InterruptTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"
#include "Zarta/GOperations.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/degree.h"
#include "numbers/DetachedWork.h"

#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Zarta {
namespace {

using Testing::ReadPoly;
using Testing::RingFor;

// Waits until no detached computation is left running, so that a test leaves no work behind.
void AwaitDetachedWork()
{
    while (DetachedWork::NumRunning() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class WayGuard
{
public:
    explicit WayGuard(std::int32_t way) { SetUnivariateGcdWay(way); }
    ~WayGuard() { SetUnivariateGcdWay(0); }
    WayGuard(const WayGuard&) = delete;
    WayGuard& operator=(const WayGuard&) = delete;
};

// The gcd by the way given (0: by the cost, 1: FLINT's, 2: the images).
RingElem GcdBy(std::int32_t way, ConstRefRingElem a, ConstRefRingElem b)
{
    const WayGuard guard(way);
    RingElem g(owner(a));
    EXPECT_TRUE(RationalUnivariateGcd(g, a, b)) << "way " << way;
    return g;
}

// The engine's gcd, the basis of the ideal of the pair, made positive.
RingElem EngineGcd(ConstRefRingElem a, ConstRefRingElem b)
{
    const std::vector<RingElem> GB = GBasis(ideal(a, b));
    EXPECT_EQ(GB.size(), 1U);
    const RingElem g = GB.front();
    if (IsConstant(g))
        return one(owner(a));
    return LC(g) < 0 ? RingElem(-g) : g;
}

// A random polynomial of terms terms (at most) of degree deg with a constant term, with random
// coefficients of bits binary digits, of either sign.
RingElem Sparse(const SparsePolyRing& P, std::mt19937_64& gen, std::int32_t terms, std::int32_t deg,
                std::int32_t bits)
{
    const auto coefficient = [&P, bits](std::mt19937_64& g) {
        // NB: through GMP, the machine integers of the library being of 32 bits.
        ZZ c;
        mpz_set_ui(mpzref(c), 1);
        for (std::int32_t k = 1; k < bits; k += 32) {
            mpz_mul_2exp(mpzref(c), mpzref(c), 32);
            mpz_add_ui(mpzref(c), mpzref(c), static_cast<unsigned long>(g() % 4294967296UL));
        }
        mpz_fdiv_r_2exp(mpzref(c), mpzref(c), static_cast<mp_bitcnt_t>(bits - 1));
        mpz_setbit(mpzref(c), static_cast<mp_bitcnt_t>(bits - 1));
        return RingElem(CoeffRing(P), g() % 2 == 0 ? c : -c);
    };
    RingElem f = monomial(P, coefficient(gen), std::vector<std::int32_t>{deg}) +
                 monomial(P, coefficient(gen), std::vector<std::int32_t>{0});
    for (std::int32_t i = 2; i < terms; ++i) {
        const auto e = static_cast<std::int32_t>(gen() % static_cast<std::uint64_t>(deg));
        f += monomial(P, coefficient(gen), std::vector<std::int32_t>{e});
    }
    return f;
}

// The estimated cost of FLINT's gcd of a and b, by the sizes it is stated in.
double Work(ConstRefRingElem a, ConstRefRingElem b)
{
    const double n = static_cast<double>(std::max(StdDeg(a), StdDeg(b)));
    std::size_t bits = 0;
    ZZ N;
    for (const RingElem& f : {RingElem(a), RingElem(b)})
        for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
            if (IsInteger(N, coeff(it)))
                bits = std::max(bits, mpz_sizeinbase(mpzref(N), 2));
    return (n + 64) * (n + 64) * (static_cast<double>(bits) + 64);
}

TEST(UnivariateGcd, EveryWayIsTheEnginesUpToTheSign)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    for (const char* ordering : {"drl", "lex"}) {
        const SparsePolyRing P = RingFor(0, "x", ordering);
        for (const std::int32_t bits : {3, 64, 126}) {
            for (std::int32_t round = 0; round < 4; ++round) {
                const RingElem c =
                    Sparse(P, gen, 3, 1 + static_cast<std::int32_t>(gen() % 9), bits);
                const RingElem a =
                    c * Sparse(P, gen, 4, 1 + static_cast<std::int32_t>(gen() % 9), bits);
                // NB: round 3 gives coprime polynomials, round 2 fractions.
                RingElem b = Sparse(P, gen, 4, 1 + static_cast<std::int32_t>(gen() % 9), bits);
                if (round < 3)
                    b *= c;
                if (round == 2)
                    b *= RingElem(P, QQ(ZZ(-3), ZZ(7)));
                SCOPED_TRACE(testing::Message() << ordering << " " << a << "; " << b);
                const RingElem engine = EngineGcd(a, b);
                for (const std::int32_t way : {0, 1, 2})
                    EXPECT_EQ(Testing::Text(GcdBy(way, a, b)), Testing::Text(engine))
                        << "way " << way;
                // The gcd of the ring: the engine's where its run is kept, else this one.
                const RingElem g = gcd(a, b);
                EXPECT_TRUE(g == engine || g == -engine) << g;
            }
        }
    }
}

TEST(UnivariateGcd, TheWaysAgreeOnBothSidesOfFlintsBound)
{
    // Products of four-term factors with 126-bit coefficients, of degrees just below and just
    // above the bound of FLINT's call in place: FLINT's gcd here below, on a thread of its own
    // above; each call short, both the images' gcd.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x", "drl");
    std::mt19937_64 gen(20261230);
    for (const std::int32_t degree : {1000, 1050}) {
        SCOPED_TRACE(testing::Message() << "factors of degree " << degree);
        const RingElem c = Sparse(P, gen, 4, degree, 126);
        const RingElem a = c * Sparse(P, gen, 4, degree, 126);
        const RingElem b = c * Sparse(P, gen, 4, degree, 126);
        EXPECT_EQ(Work(a, b) <= MaxUnivariateGcdWork, degree == 1000) << Work(a, b);
        RingElem g(P);
        const std::int64_t started = DetachedWork::NumStarted();
        const Testing::Stretch s = Testing::LongestStretchWithoutAPoll([&] {
            RingElem h(P);
            ASSERT_TRUE(RationalUnivariateGcd(h, a, b));
            g = h;
        });
        EXPECT_LT(s.myLongest, Testing::LongestStretchAllowed) << s.myPolls << " polls";
        EXPECT_EQ(DetachedWork::NumStarted() - started, degree == 1000 ? 0 : 1);
        if (degree == 1000) {
            EXPECT_EQ(s.myPolls, 0U);
        }
        const RingElem expected = monic(c);
        EXPECT_TRUE(monic(g) == expected && LC(g) > 0);
        EXPECT_TRUE(GcdBy(2, a, b) == g);
        // Through the gcd of the ring, the engine's run given up first.
        const Testing::Stretch t =
            Testing::LongestStretchWithoutAPoll([&] { EXPECT_TRUE(gcd(a, b) == g); });
        EXPECT_LT(t.myLongest, Testing::LongestStretchAllowed) << t.myPolls << " polls";
    }
}

TEST(UnivariateGcd, AnInterruptEndsFlintsDetachedCallAndTheImagesBeyondIt)
{
    // Products of four-term factors of degree 10000 with coefficients of 100 and 200 bits: the
    // first within the bound of FLINT's detached call, the second past it (the images, in
    // place); Ctrl-C at the first poll ends either within half a second.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x", "drl");
    std::mt19937_64 gen(20261235);
    for (const std::int32_t bits : {100, 200}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const RingElem c = Sparse(P, gen, 4, 10000, bits);
        const RingElem a = c * Sparse(P, gen, 4, 10000, bits);
        const RingElem b = c * Sparse(P, gen, 4, 10000, bits);
        const bool detached = bits == 100;
        ASSERT_EQ(Work(a, b) <= MaxDetachedUnivariateGcdWork, detached) << Work(a, b);
        ASSERT_GT(Work(a, b), MaxUnivariateGcdWork);
        const std::int64_t started = DetachedWork::NumStarted();
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        RingElem g(P, 7);
        {
            const Testing::HookScope scope([] { return true; });
            EXPECT_THROW(RationalUnivariateGcd(g, a, b), InterruptReceived);
        }
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(),
                  Testing::LongestStretchAllowed);
        EXPECT_EQ(DetachedWork::NumStarted() - started, detached ? 1 : 0);
        EXPECT_TRUE(g == RingElem(P, 7));
    }
    AwaitDetachedWork();
}

// The first two primes of the images.
ulong FirstPrime()
{
    return n_nextprime((ulong{1} << 62) + 1, 1);
}

TEST(UnivariateGcd, TheImagesRejectUnluckyPrimesAndVanishingLeadingCoefficients)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x", "drl");
    const std::string p = std::to_string(FirstPrime());
    const std::string q = std::to_string(n_nextprime(FirstPrime(), 1));
    const struct
    {
        std::vector<std::string> a;
        std::vector<std::string> b;
        std::string gcd;
    } cases[] = {
        // At the first prime the gcd of the images has the factor x + 1 beyond the true gcd.
        {{"x+" + p + "+1"}, {"x+1"}, "1"},
        {{"x+" + p + "+1", "x-3"}, {"x+1", "x-3"}, "x -3"},
        // Lucky at the first prime, unlucky at the second, whose image is left out.
        {{"x+" + q + "+1", "x-3"}, {"x+1", "x-3"}, "x -3"},
        // Unlucky at the first two primes.
        {{"x+" + p + "*" + q + "+1", "2*x-3"}, {"x+1", "2*x-3"}, "2*x -3"},
        // The gcd's leading coefficient vanishes at the first prime, where the images of the
        // cofactors are coprime: that image would prove a and b coprime.
        {{p + "*x+1", "x+3"}, {p + "*x+1", "x+5"}, p + "*x +1"},
        {{p + "*x^2-1", "x^2+3"}, {p + "*x^2-1", "x-5"}, p + "*x^2 -1"},
    };
    const auto product = [&P](const std::vector<std::string>& factors) {
        RingElem f = one(P);
        for (const std::string& factor : factors)
            f *= ReadPoly(P, factor);
        return f;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gcd);
        const RingElem a = product(c.a);
        const RingElem b = product(c.b);
        EXPECT_EQ(Testing::Text(GcdBy(2, a, b)), c.gcd);
        EXPECT_EQ(Testing::Text(EngineGcd(a, b)), c.gcd);
    }
}

// An integer polynomial of FLINT from its coefficients, the constant first.
class Poly
{
public:
    Poly(std::initializer_list<long> coeffs)
    {
        fmpz_poly_init(myPoly);
        slong k = 0;
        for (const long c : coeffs)
            fmpz_poly_set_coeff_si(myPoly, k++, c);
    }
    ~Poly() { fmpz_poly_clear(myPoly); }
    Poly(const Poly&) = delete;
    Poly& operator=(const Poly&) = delete;
    const fmpz_poly_struct* get() const noexcept { return myPoly; }

private:
    fmpz_poly_t myPoly;
};

TEST(UnivariateGcd, TheBoundOnTheImagesRefusesProductsItCannotProve)
{
    const struct
    {
        Poly H;
        Poly Q;
        Poly C;
        long M;
        bool proved;
    } cases[] = {
        {{1, 1}, {1, 1}, {1, 2, 1}, 11, true},
        // 3*3 = 9 is -1 modulo 10, but 9 is not below 10/2.
        {{3}, {3}, {-1}, 10, false},
        {{3}, {3}, {9}, 19, true},
        // The 1-norm of H counts: (x + 1)(2x - 2) = 2x^2 - 2, and 2 * 2 = 4 reaches 8/2.
        {{1, 1}, {-2, 2}, {-2, 0, 2}, 8, false},
        {{1, 1}, {-2, 2}, {-2, 0, 2}, 9, true},
        // C itself too large for the modulus: 1 = 6 modulo 5.
        {{1}, {1}, {6}, 5, false},
        {{1}, {1}, {1}, 3, true},
        {{1}, {1}, {1}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "M " << c.M);
        fmpz_t M;
        fmpz_init_set_ui(M, static_cast<ulong>(c.M));
        EXPECT_EQ(IsProductBelowModulus(c.H.get(), c.Q.get(), c.C.get(), M), c.proved);
        fmpz_clear(M);
    }
}

TEST(UnivariateGcd, TheCheckOfFlintsResultRefusesANonDivisor)
{
    const Poly A{-1, 0, 1};
    const Poly B{1, 1};
    EXPECT_TRUE(DividesBoth(Poly{1, 1}.get(), A.get(), B.get()));
    EXPECT_TRUE(DividesBoth(Poly{-1}.get(), A.get(), B.get()));
    EXPECT_FALSE(DividesBoth(Poly{-1, 1}.get(), A.get(), B.get()));
    EXPECT_FALSE(DividesBoth(Poly{2, 1}.get(), A.get(), B.get()));
    EXPECT_FALSE(DividesBoth(Poly{2}.get(), A.get(), B.get()));
}

TEST(UnivariateGcd, AnInterruptAtAnyPollEndsTheImages)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x", "drl");
    std::mt19937_64 gen(20261231);
    const RingElem c = Sparse(P, gen, 4, 300, 400);
    const RingElem a = c * Sparse(P, gen, 4, 300, 400);
    const RingElem b = c * Sparse(P, gen, 4, 300, 400);
    const WayGuard guard(2);
    for (const std::int32_t n : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << "poll " << n);
        std::int32_t polls = 0;
        const Testing::HookScope scope([&polls, n] { return ++polls >= n; });
        RingElem g(P, 7);
        EXPECT_THROW(RationalUnivariateGcd(g, a, b), InterruptReceived);
        EXPECT_EQ(polls, n);
        EXPECT_TRUE(g == RingElem(P, 7));
    }
}

// The prime fields of a word in both representations: small, characteristic 2, and 2^61 - 1.
std::vector<SparsePolyRing> ResidueRings()
{
    const std::vector<symbol> x = {symbol("x")};
    return {RingFor(32003, "x", "drl"), RingFor(2, "x", "drl"),
            NewPolyRing(NewZmod(1000003), x, NewStdDegRevLexOrdering(1)),
            NewPolyRing(NewZmod(ZZ("2305843009213693951")), x, NewStdDegRevLexOrdering(1))};
}

TEST(UnivariateGcd, ResidueGcdIsTheEnginesBasis)
{
    // Random products with a common factor, and coprime pairs: FLINT's monic gcd is the engine's
    // reduced basis of the pair, its sign and all.
    const GlobalManager manager;
    std::mt19937_64 gen(20261232);
    for (const SparsePolyRing& P : ResidueRings()) {
        SCOPED_TRACE(testing::Message() << "characteristic " << characteristic(P));
        const auto coeff = [&P](std::mt19937_64& g) {
            return RingElem(CoeffRing(P), static_cast<std::int32_t>(g() % 1000) - 500);
        };
        for (int trial = 0; trial < 6; ++trial) {
            const RingElem c =
                trial == 5 ? RingElem(one(P)) : Testing::RandomPoly(P, gen, 6, 40, coeff);
            const RingElem a = c * (Testing::RandomPoly(P, gen, 5, 30, coeff) + indet(P, 0));
            const RingElem b = c * (Testing::RandomPoly(P, gen, 5, 30, coeff) + 1);
            if (IsZero(a) || IsZero(b) || IsInvertible(a) || IsInvertible(b))
                continue;
            SCOPED_TRACE(testing::Message() << a << "; " << b);
            const std::vector<RingElem> GB = GBasis(ideal(a, b));
            ASSERT_EQ(GB.size(), 1U);
            RingElem g(P);
            ResidueUnivariateGcd(g, a, b, mpz_get_ui(mpzref(characteristic(P))));
            EXPECT_EQ(Testing::Text(g), Testing::Text(GB.front()));
            EXPECT_EQ(Testing::Text(gcd(a, b)), Testing::Text(GB.front()));
        }
    }
}

TEST(UnivariateGcd, ResidueGcdIsKnownOnBothSidesOfItsBound)
{
    // c*(x^2 + 3) and c*(x^2 + 4*x) for a monic sparse c: degrees at and past the bound in
    // place (the second on a thread), and the largest exponent of a power product.
    const GlobalManager manager;
    for (const SparsePolyRing& P : {ResidueRings()[0], ResidueRings()[3]}) {
        SCOPED_TRACE(testing::Message() << "characteristic " << characteristic(P));
        const RingElem x = indet(P, 0);
        for (const std::int64_t degree :
             {MaxResidueGcdDegreeInPlace, MaxResidueGcdDegreeInPlace + 1, std::int64_t{65535}}) {
            SCOPED_TRACE(testing::Message() << "degree " << degree);
            const RingElem c = power(x, degree - 2) + 7 * x + 1;
            const RingElem a = c * (x * x + 3);
            const RingElem b = c * (x + 4) * x;
            const std::int64_t started = DetachedWork::NumStarted();
            RingElem g(P, 5);
            ResidueUnivariateGcd(g, a, b, mpz_get_ui(mpzref(characteristic(P))));
            EXPECT_EQ(DetachedWork::NumStarted() - started,
                      degree > MaxResidueGcdDegreeInPlace ? 1 : 0);
            EXPECT_TRUE(g == c);
            EXPECT_TRUE(gcd(a, b) == c);
        }
    }
    AwaitDetachedWork();
}

TEST(UnivariateGcd, AnInterruptEndsTheDetachedResidueGcdAtOnce)
{
    // Sparse polynomials of the largest degree, most likely coprime: FLINT's gcd of their dense
    // images runs for a good part of a second.
    const GlobalManager manager;
    const SparsePolyRing P = ResidueRings()[3];
    std::mt19937_64 gen(20261233);
    const auto sparse = [&P, &gen] {
        RingElem f = power(indet(P, 0), 65535);
        for (int k = 0; k < 8; ++k)
            f += monomial(P, RingElem(CoeffRing(P), static_cast<std::int64_t>(gen() % 1000003)),
                          {static_cast<std::int32_t>(gen() % 65535)});
        return f;
    };
    const RingElem a = sparse();
    const RingElem b = sparse();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    RingElem g(P, 5);
    {
        const Testing::HookScope scope([] { return true; });
        EXPECT_THROW(ResidueUnivariateGcd(g, a, b, mpz_get_ui(mpzref(characteristic(P)))),
                     InterruptReceived);
    }
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(),
              Testing::LongestStretchAllowed);
    EXPECT_TRUE(g == RingElem(P, 5));
    AwaitDetachedWork();
}

} // namespace
} // namespace Zarta
