// Tests of the syzygies of two polynomials from a generator of their module: against the
// engine's own run (the same element, the same components) in every ordering family over the
// rationals with small and large coefficients and over prime fields, for common factors,
// coprime and homogeneous pairs; the way through the degree-reverse-lex copy for degrees
// beyond FLINT's bound; the gcd built on them; and the interrupt request.
#include "groebner/ModuleRoutes.h"

#include "GroebnerTesting.h"
#include "InterruptTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolyTesting.h"
#include "Zarta/FreeModule.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/degree.h"
#include "Zarta/time.h"

#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using Testing::ReadPolys;
using Testing::RingFor;

// The ring over the field of characteristic p (0: the rationals) in x, y, z under the
// ordering of the matrix rows with the grading dimension given.
SparsePolyRing MatrixRing(std::int32_t p, const std::vector<std::vector<std::int32_t>>& rows,
                          std::int32_t dim)
{
    matrix M = NewDenseMat(RingZ(), 3, 3);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            SetEntry(M, i, j, rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    const ring K = p == 0 ? RingQ() : NewRingFp(ZZ(p));
    return NewPolyRing(K, {symbol("x"), symbol("y"), symbol("z")}, NewMatrixOrdering(3, dim, M));
}

struct NamedRing
{
    const char* name;
    SparsePolyRing ring;
};

std::vector<symbol> XYZ()
{
    return {symbol("x"), symbol("y"), symbol("z")};
}

// Every ordering family: without grading (lex, an elimination ordering of x, a matrix), with
// gradings of dimension 1 and 2, and the degree orderings; over the rationals and, for some,
// over prime fields (characteristic 2 among them, and primes of every representation).
std::vector<NamedRing> Rings()
{
    return {
        {"lex", RingFor(0, "x,y,z", "lex")},
        {"elim-x", MatrixRing(0, {{1, 0, 0}, {0, 1, 1}, {0, 0, -1}}, 0)},
        {"matrix", MatrixRing(0, {{2, 1, 3}, {1, 0, 2}, {0, 3, 1}}, 0)},
        {"weights-312", MatrixRing(0, {{3, 1, 2}, {0, 0, -1}, {0, -1, 0}}, 1)},
        {"grading-2", MatrixRing(0, {{1, 2, 1}, {2, 1, 1}, {0, 0, 1}}, 2)},
        {"drl", RingFor(0, "x,y,z", "drl")},
        {"deglex", RingFor(0, "x,y,z", "deglex")},
        {"lex-32003", RingFor(32003, "x,y,z", "lex")},
        {"weights-32003", MatrixRing(32003, {{3, 1, 2}, {0, 0, -1}, {0, -1, 0}}, 1)},
        {"drl-2", RingFor(2, "x,y,z", "drl")},
        {"lex-1000003", NewPolyRing(NewZmod(1000003), XYZ(), NewLexOrdering(3))},
        {"lex-2^61-1", NewPolyRing(NewZmod(ZZ("2305843009213693951")), XYZ(), NewLexOrdering(3))}};
}

// Coefficients of three sizes over the rationals (below 10 with some denominators, near 2^63,
// of 100 digits); small ones over a prime field.
RingElem Coefficient(const SparsePolyRing& P, std::mt19937_64& gen, int size)
{
    const std::int64_t small = static_cast<std::int64_t>(gen() % 19) - 9;
    if (!IsQQ(CoeffRing(P)) || small == 0)
        return RingElem(CoeffRing(P), small);
    if (size == 0)
        return RingElem(CoeffRing(P), QQ(ZZ(small), ZZ(1 + static_cast<std::int64_t>(gen() % 3))));
    const ZZ base = size == 1 ? ZZ("9223372036854775808") : power(ZZ(10), 99);
    return RingElem(CoeffRing(P), (base - static_cast<std::int64_t>(gen() % 1000)) * small);
}

// A random polynomial of P whose terms all have the degree of the first one (of at most
// maxDeg): homogeneous in P's grading.
RingElem RandomHomog(const SparsePolyRing& P, std::mt19937_64& gen, int size)
{
    const std::int32_t maxDeg = 3;
    RingElem f(P);
    const RingElem lead = monomial(P, 1, Testing::RandomExponents(gen, 3, maxDeg));
    const degree d = wdeg(lead);
    f += lead;
    for (int i = 0; i < 12; ++i) {
        // NB: drawn one after the other, so that every compiler draws the same terms (the
        // order in which a call's arguments are evaluated is the compiler's).
        const std::vector<std::int32_t> exponents = Testing::RandomExponents(gen, 3, 6);
        const RingElem t = monomial(P, Coefficient(P, gen, size), exponents);
        // A term that cancels the whole sum would leave the zero polynomial.
        if (!IsZero(t) && cmp(wdeg(t), d) == 0 && !IsZero(f + t))
            f += t;
    }
    return f;
}

// A random pair: with a common factor (kind 0), most likely coprime (1), homogeneous with a
// common factor (2, for a graded ring).
PolyList RandomPair(const SparsePolyRing& P, std::mt19937_64& gen, int kind, int size)
{
    const auto coefficient = [&P, size](std::mt19937_64& g) { return Coefficient(P, g, size); };
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    if (kind == 2) {
        const RingElem g = RandomHomog(P, gen, size);
        return {g * RandomHomog(P, gen, size), g * RandomHomog(P, gen, size)};
    }
    const RingElem a = Testing::RandomPoly(P, gen, 4, 3, coefficient) + x;
    const RingElem b = Testing::RandomPoly(P, gen, 4, 3, coefficient) + y + 1;
    if (kind == 1)
        return {a, b};
    const RingElem g = Testing::RandomPoly(P, gen, 4, 2, coefficient) + indet(P, 2);
    return {g * a, g * b};
}

std::string Text(const VectorList& V)
{
    std::string out;
    for (const ModuleElem& v : V) {
        out += "[";
        for (std::int32_t k = 0; k < NumCompts(AsFreeModule(owner(v))); ++k)
            out += (k == 0 ? "" : ", ") + Testing::Text(v[k]);
        out += "] ";
    }
    return out;
}

class RoutesGuard
{
public:
    RoutesGuard() = default;
    ~RoutesGuard()
    {
        SetModuleRoutes(true);
        SetSyzygyWay(0);
    }
    RoutesGuard(const RoutesGuard&) = delete;
    RoutesGuard& operator=(const RoutesGuard&) = delete;
};

// The plain engine's run (way -1), or the route by sizes (0), FLINT's gcd (1), the images
// modulo primes (2), the degree-reverse-lex copy (3).
constexpr int ourPlain = -1;

VectorList SyzWith(int way, const PolyList& L)
{
    const RoutesGuard guard;
    SetModuleRoutes(way != ourPlain);
    SetSyzygyWay(way == ourPlain ? 0 : way);
    VectorList out;
    ComputeSyz(out, L);
    return out;
}

// Whether the way (1 to 3) itself gives out, with no fallback.
bool WayGives(int way, const PolyList& L, VectorList& out)
{
    const RoutesGuard guard;
    SetSyzygyWay(way);
    return RankOneSyzygies(out, L);
}

// Whether the way applies to the ring: FLINT's gcd everywhere, the images modulo primes over
// the rationals (over a prime field it is FLINT's gcd), the copy over the rationals under
// another ordering than degree-reverse-lex.
bool WayApplies(int way, const SparsePolyRing& P)
{
    return way != 3 || (IsQQ(CoeffRing(P)) && !IsStdDegRevLex(ordering(PPM(P))));
}

std::string GcdWith(int way, const RingElem& a, const RingElem& b)
{
    const RoutesGuard guard;
    SetModuleRoutes(way != ourPlain);
    SetSyzygyWay(way == ourPlain ? 0 : way);
    return Testing::Text(gcd(a, b));
}

TEST(ModuleRoutes, SyzygiesOfPairsAreTheEnginesInEveryOrdering)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    for (const NamedRing& named : Rings()) {
        const SparsePolyRing& P = named.ring;
        const int sizes = IsQQ(CoeffRing(P)) ? 3 : 1;
        for (int size = 0; size < sizes; ++size)
            for (int kind = 0; kind < (GradingDim(P) > 0 ? 3 : 2); ++kind)
                for (int round = 0; round < 2; ++round) {
                    const PolyList L = RandomPair(P, gen, kind, size);
                    SCOPED_TRACE(testing::Message()
                                 << named.name << " size " << size << " kind " << kind << " L "
                                 << Testing::Text(L[0]) << "; " << Testing::Text(L[1]));
                    ASSERT_TRUE(TakesSyzygyRoute(L));
                    const VectorList plain = SyzWith(ourPlain, L);
                    ASSERT_EQ(plain.size(), 1U);
                    EXPECT_EQ(Text(SyzWith(0, L)), Text(plain));
                    for (int way = 1; way <= 3; ++way) {
                        VectorList out;
                        ASSERT_EQ(WayGives(way, L, out), WayApplies(way, P)) << "way " << way;
                        if (WayApplies(way, P)) {
                            EXPECT_EQ(Text(out), Text(plain)) << "way " << way;
                        }
                    }
                    EXPECT_EQ(GcdWith(0, L[0], L[1]), GcdWith(ourPlain, L[0], L[1]));
                }
    }
}

TEST(ModuleRoutes, EdgeCasesAreTheEngines)
{
    // Units, equal and opposite polynomials, a divisor of the other, indeterminates only;
    // a zero and three polynomials do not take the route and give the engine's run.
    const GlobalManager manager;
    const struct
    {
        const char* ring;
        std::vector<std::string> polys;
        bool route;
    } cases[] = {
        {"lex", {"2", "x"}, true},
        {"lex", {"x", "-3/2"}, true},
        {"lex", {"x*y-z", "x*y-z"}, true},
        {"lex", {"x*y-z", "z-x*y"}, true},
        {"elim-x", {"x^2-y^2", "x+y"}, true},
        {"matrix", {"x*y", "x*z"}, true},
        {"weights-312", {"x^2*y+z^3", "-7*x*y*z"}, true},
        {"lex-32003", {"x^2-1", "x+32002"}, true},
        {"drl-2", {"x^2+y^2", "x+y"}, true},
        {"lex", {"0", "x+y"}, false},
        {"lex", {"x", "y", "z"}, false},
    };
    for (const auto& c : cases) {
        SparsePolyRing P = RingFor(0, "x,y,z", "lex");
        for (const NamedRing& named : Rings())
            if (std::string(named.name) == c.ring)
                P = named.ring;
        const PolyList L = ReadPolys(P, c.polys);
        SCOPED_TRACE(testing::Message() << c.ring << " " << c.polys[0] << "; " << c.polys[1]);
        EXPECT_EQ(TakesSyzygyRoute(L), c.route);
        VectorList out;
        EXPECT_EQ(RankOneSyzygies(out, L), c.route);
        const VectorList plain = SyzWith(ourPlain, L);
        for (int way = 0; way <= 3; ++way)
            EXPECT_EQ(Text(SyzWith(way, L)), Text(plain)) << "way " << way;
        if (c.route) {
            EXPECT_EQ(Text(out), Text(plain));
        }
    }
}

TEST(ModuleRoutes, TheCheckOfTheImagesCandidateRefusesNonSyzygies)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const PolyList f = ReadPolys(P, {"2/3*x*y-z+1", "x^2-7*y", "y*z+5/2", "x+1"});
    const RingElem a = f[0] * f[1];
    const RingElem b = f[0] * f[2];
    const struct
    {
        RingElem s0;
        RingElem s1;
        bool passes;
    } cases[] = {
        {f[2], -f[1], true},
        {-3 * f[2], 3 * f[1], true},
        {f[2], f[1], false},
        {f[2] + 1, -f[1], false},
        {b, -a, true},
        // A multiple of the generator whose first component does not divide b.
        {f[3] * f[2], -f[3] * f[1], false},
        {RingElem(P, 0), f[1], false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s0 << "; " << c.s1);
        EXPECT_EQ(PassesSyzygyCheck(c.s0, c.s1, a, b), c.passes);
    }
}

// Two polynomials of degree beyond the bounds of FLINT's calls (the cost of one call over the
// integers and of one image), with a common factor: their syzygies come
// from the degree-reverse-lex copy.
PolyList HighDegreePair(const SparsePolyRing& P)
{
    const PolyList f = ReadPolys(P, {"x^1400*y+y^1400+2*y*z-1", "x*y-3*z+1", "y^2+x-5*z^2"});
    return {f[0] * f[1], f[0] * f[2]};
}

TEST(ModuleRoutes, HighDegreesGoThroughTheDegreeOrderingCopy)
{
    const GlobalManager manager;
    for (const NamedRing& named : Rings()) {
        if (!IsQQ(CoeffRing(named.ring)) || GradingDim(named.ring) > 0)
            continue;
        SCOPED_TRACE(named.name);
        const PolyList L = HighDegreePair(named.ring);
        const VectorList plain = SyzWith(ourPlain, L);
        ASSERT_EQ(plain.size(), 1U);
        EXPECT_EQ(Text(SyzWith(0, L)), Text(plain));
        VectorList out;
        ASSERT_TRUE(WayGives(2, L, out));
        EXPECT_EQ(Text(out), Text(plain));
        EXPECT_EQ(GcdWith(0, L[0], L[1]), GcdWith(ourPlain, L[0], L[1]));
    }
}

TEST(ModuleRoutes, InterruptsEndTheRoutesAndLeaveTheOutputAlone)
{
    // The copy's engine run and the images modulo primes poll the interrupt request.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const PolyList L = HighDegreePair(P);
    const VectorList kept = SyzWith(0, ReadPolys(P, {"x", "y"}));
    for (const auto& [way, n] : {std::pair{0, 1}, {0, 3}, {2, 1}, {2, 2}}) {
        SCOPED_TRACE(testing::Message() << "way " << way << " poll " << n);
        const RoutesGuard guard;
        SetSyzygyWay(way);
        std::int32_t polls = 0;
        // NB: a structured binding is not captured by a lambda in C++17.
        const std::int32_t limit = n;
        const auto previous = SetInterruptHook([&polls, limit] { return ++polls >= limit; });
        VectorList out = kept;
        EXPECT_THROW(ComputeSyz(out, L), InterruptReceived);
        SetInterruptHook(previous);
        EXPECT_GE(polls, limit);
        EXPECT_EQ(Text(out), Text(kept));
    }
}

TEST(ModuleRoutes, AnInterruptEndsTheImagesOfALargePairWithinHalfASecond)
{
    // Products of dense factors with coefficients near 2^63, past FLINT's bound over the
    // integers: the images modulo primes, each far shorter than half a second.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z,w", "lex");
    std::mt19937_64 gen(20261229);
    const auto coefficient = [&P](std::mt19937_64& g) { return Coefficient(P, g, 1); };
    const RingElem g = Testing::RandomPoly(P, gen, 200, 10, coefficient) + indet(P, 3);
    const PolyList L = {g * (Testing::RandomPoly(P, gen, 200, 10, coefficient) + indet(P, 0)),
                        g * (Testing::RandomPoly(P, gen, 200, 10, coefficient) + indet(P, 1))};
    const RoutesGuard guard;
    SetSyzygyWay(2);
    const double start = CpuTime();
    double requested = 0;
    const auto previous = SetInterruptHook([&requested, start] {
        if (requested == 0 && CpuTime() - start > 0.01)
            requested = CpuTime();
        return requested != 0;
    });
    VectorList out;
    EXPECT_THROW(ComputeSyz(out, L), InterruptReceived);
    SetInterruptHook(previous);
    EXPECT_GT(requested, 0);
    EXPECT_LT(CpuTime() - requested, 0.5);
    EXPECT_TRUE(out.empty());
}

TEST(ModuleRoutes, TheImagesLeaveOutUnluckyPrimesAndVanishingLeadingCoefficients)
{
    // x + (p + 1)*y and x + y agree modulo the first prime p of the images, where the gcd of the
    // images has a factor more than the true gcd; the leading coefficient of b vanishes modulo
    // p in the last case.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const std::string p = std::to_string(n_nextprime((ulong{1} << 62) + 1, 1));
    const std::string q = std::to_string(n_nextprime(n_nextprime((ulong{1} << 62) + 1, 1), 1));
    const struct
    {
        std::vector<std::string> a;
        std::vector<std::string> b;
    } cases[] = {
        {{"x+" + p + "*y+y", "x-3*z"}, {"x+y", "x-3*z"}},
        {{"x+" + q + "*y+y", "x-3*z"}, {"x+y", "x-3*z"}},
        {{"x+" + p + "*" + q + "*y+y", "x*y-z+1"}, {"x+y", "x*y-z+1"}},
        {{"x+y+z"}, {p + "*x^2+y", "x+y+z"}},
    };
    const auto product = [&P](const std::vector<std::string>& factors) {
        RingElem f = one(P);
        for (const std::string& factor : factors)
            f *= Testing::ReadPoly(P, factor);
        return f;
    };
    for (const auto& c : cases) {
        const PolyList L = {product(c.a), product(c.b)};
        SCOPED_TRACE(testing::Message() << L[0] << "; " << L[1]);
        const VectorList plain = SyzWith(ourPlain, L);
        VectorList out;
        ASSERT_TRUE(WayGives(2, L, out));
        EXPECT_EQ(Text(out), Text(plain));
        EXPECT_EQ(GcdWith(2, L[0], L[1]), GcdWith(ourPlain, L[0], L[1]));
    }
}

// A product C*F and C*G of random factors in the indeterminates of P with terms terms each, every
// exponent at most m, and coefficients of digits decimal digits of either sign.
PolyList ProductPair(const SparsePolyRing& P, std::uint64_t seed, std::int32_t terms,
                     std::int32_t m, std::int32_t digits)
{
    std::mt19937_64 gen(seed);
    const ZZ base = power(ZZ(10), digits - 1);
    const auto factor = [&] {
        RingElem f(P);
        while (NumTerms(f) < terms) {
            std::vector<std::int32_t> e(static_cast<std::size_t>(NumIndets(P)));
            for (std::int32_t& k : e)
                k = static_cast<std::int32_t>(gen() % static_cast<std::uint64_t>(m + 1));
            ZZ c = base * (1 + static_cast<std::int64_t>(gen() % 8));
            c += static_cast<std::int64_t>(gen() % 1000000);
            f += monomial(P, gen() % 2 == 0 ? c : -c, e);
        }
        // NB: a constant term keeps a power product out of the gcd.
        return f + 1;
    };
    const RingElem c = factor();
    return {c * factor(), c * factor()};
}

TEST(ModuleRoutes, FlintsCallIsBoundedByItsCostAndTheInterruptEndsWhatComesBeyond)
{
    // Products of 17-term factors with 60-digit coefficients under lex, of the largest degrees
    // whose cost is within FLINT's bound, and of the next: the first in one call of FLINT's
    // gcd that stays short, the second by the engine's run in the degree-reverse-lex copy over
    // the rationals, in the ring itself modulo a prime, which an interrupt ends at once.
    const GlobalManager manager;
    for (const std::int32_t p : {0, 32003}) {
        SCOPED_TRACE(testing::Message() << "characteristic " << p);
        const SparsePolyRing P = RingFor(p, "x,y,z,w", "lex");
        // The cost that FLINT's bound applies to.
        const auto cost = [p](const PolyList& L) {
            const GcdCosts c = GcdWork(L[0], L[1]);
            return p == 0 ? c.myIntegers : c.myImage;
        };
        const double bound = p == 0 ? MaxGcdWork : MaxImageWork;
        std::int32_t m = 10;
        while (cost(ProductPair(P, 20261228, 17, m + 1, 60)) <= bound)
            ++m;
        for (const std::int32_t degree : {m, m + 1}) {
            SCOPED_TRACE(testing::Message() << "exponents up to " << degree);
            const PolyList L = ProductPair(P, 20261228, 17, degree, 60);
            const bool below = degree == m;
            ASSERT_EQ(cost(L) <= bound, below);
            if (below) {
                VectorList flint;
                const Testing::Stretch s =
                    Testing::LongestStretchWithoutAPoll([&] { ComputeSyz(flint, L); });
                EXPECT_LT(s.myLongest, Testing::LongestStretchAllowed);
                EXPECT_EQ(s.myPolls, 0U);
                if (p == 0) {
                    VectorList images;
                    ASSERT_TRUE(WayGives(2, L, images));
                    EXPECT_EQ(Text(flint), Text(images));
                }
                continue;
            }
            ASSERT_GT(GcdWork(L[0], L[1]).myImage, MaxImageWork);
            // Ctrl-C after a tenth of a second.
            const double start = Testing::ThreadSeconds();
            double requested = 0;
            double longest = 0;
            double last = start;
            VectorList out;
            {
                const Testing::HookScope scope([&] {
                    const double now = Testing::ThreadSeconds();
                    longest = std::max(longest, now - last);
                    last = now;
                    if (requested == 0 && now - start > 0.1)
                        requested = now;
                    return requested != 0;
                });
                EXPECT_THROW(ComputeSyz(out, L), InterruptReceived);
            }
            EXPECT_GT(requested, 0);
            EXPECT_LT(Testing::ThreadSeconds() - requested, Testing::LongestStretchAllowed);
            EXPECT_LT(longest, Testing::LongestStretchAllowed);
            EXPECT_TRUE(out.empty());
        }
    }
}

} // namespace
} // namespace Zarta
