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
#include "numbers/DetachedWork.h"

#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef ZARTA_TEST_WITH_ASAN
#include <sanitizer/lsan_interface.h>
#endif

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

TEST(ModuleRoutes, TheGcdOfTheRouteIsTheQuotientByTheSyzygysSecondComponent)
{
    // Without the division where FLINT's gcd gives the generator (way 0 and 1), by it where the
    // images do (way 2): a/v1 for the generator v of the syzygies, to the last coefficient, in
    // every ordering family and over the prime fields.
    const GlobalManager manager;
    std::mt19937_64 gen(20261234);
    for (const NamedRing& named : Rings()) {
        const SparsePolyRing& P = named.ring;
        for (int kind = 0; kind < 2; ++kind) {
            const PolyList L = RandomPair(P, gen, kind, IsQQ(CoeffRing(P)) ? 2 : 0);
            if (!TakesSyzygyRoute(L))
                continue;
            SCOPED_TRACE(testing::Message() << named.name << " kind " << kind << " L "
                                            << Testing::Text(L[0]) << "; " << Testing::Text(L[1]));
            for (int way = 0; way <= 2; ++way) {
                if (way == 2 && !IsQQ(CoeffRing(P)))
                    continue;
                const VectorList v = SyzWith(way, L);
                ASSERT_EQ(v.size(), 1U);
                const RoutesGuard guard;
                SetSyzygyWay(way);
                RingElem q(P, 5);
                ASSERT_TRUE(RankOneGcd(q, L[0], L[1])) << "way " << way;
                EXPECT_EQ(Testing::Text(q), Testing::Text(L[0] / v.front()[1])) << "way " << way;
            }
        }
    }
    const PolyList L = ReadPolys(RingFor(0, "x,y,z", "lex"), {"0", "x+y"});
    RingElem q(owner(L[1]), 5);
    EXPECT_FALSE(RankOneGcd(q, L[1], L[0]));
    EXPECT_TRUE(q == RingElem(owner(L[1]), 5));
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

// The random factors C, F, G in the indeterminates of P with terms terms each, every exponent
// at most m, and coefficients of digits decimal digits of either sign.
PolyList ProductFactors(const SparsePolyRing& P, std::uint64_t seed, std::int32_t terms,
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
    // NB: the elements of a braced list are made in their order.
    return {factor(), factor(), factor()};
}

// The product pair C*F, C*G of those factors.
PolyList ProductPair(const SparsePolyRing& P, std::uint64_t seed, std::int32_t terms,
                     std::int32_t m, std::int32_t digits)
{
    const PolyList f = ProductFactors(P, seed, terms, m, digits);
    return {f[0] * f[1], f[0] * f[2]};
}

// Waits until no detached computation is left running, so that a test leaves no work behind.
void AwaitDetachedWork()
{
    while (DetachedWork::NumRunning() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Whether LeakSanitizer finds memory lost so far (false where it does not run).
bool LeaksFound()
{
#ifdef ZARTA_TEST_WITH_ASAN
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

// The detached bounds for a test, restored at the end.
class DetachedBoundsGuard
{
public:
    DetachedBoundsGuard(double integers, double image) { SetDetachedGcdBounds(integers, image); }
    ~DetachedBoundsGuard() { SetDetachedGcdBounds(MaxDetachedGcdWork, MaxDetachedImageWork); }
    DetachedBoundsGuard(const DetachedBoundsGuard&) = delete;
    DetachedBoundsGuard& operator=(const DetachedBoundsGuard&) = delete;
};

// The bounds of FLINT's calls modulo the characteristic p (0: the rationals, whose bounds are
// those over the integers) in place, and the detached ones the tests set: three times those,
// modulo a prime only (over the rationals, the images beyond must stay within theirs).
double InPlaceBound(std::int32_t p)
{
    return p == 0 ? MaxGcdWork : MaxImageWork;
}
double DetachedBoundForTests(std::int32_t p)
{
    return 3 * InPlaceBound(p);
}

double CostOf(std::int32_t p, const PolyList& L)
{
    const GcdCosts c = GcdWork(L[0], L[1]);
    return p == 0 ? c.myIntegers : c.myImage;
}

// The largest exponent bound of ProductFactors(P, 20261228, 17, m, 60) whose pair costs at most
// bound.
std::int32_t LargestDegreeWithin(std::int32_t p, const SparsePolyRing& P, double bound)
{
    std::int32_t m = 10;
    while (CostOf(p, ProductPair(P, 20261228, 17, m + 1, 60)) <= bound)
        ++m;
    return m;
}

// Whether out is the syzygy module of C*F, C*G with F, G coprime: one generator (s0, s1) with
// s0 a constant times G and s0*C*F + s1*C*G = 0.
bool IsTheSyzygyOf(const VectorList& out, const PolyList& f)
{
    if (out.size() != 1)
        return false;
    const RingElem s0 = out.front()[0];
    const RingElem s1 = out.front()[1];
    return !IsZero(s0) && monic(s0) == monic(f[2]) && IsZero(s0 * f[1] + s1 * f[2]);
}

TEST(ModuleRoutes, FlintsCallsAreBoundedByTheirCostsWithTheKnownSyzygiesOnEverySide)
{
    // Products of 17-term factors with 60-digit coefficients under lex, of the largest degrees
    // whose cost is within FLINT's bound in place, and of the next: the first in one call that
    // stays short and polls nothing, the second on a thread of its own; the same across the
    // bound of the detached calls (set to three times the first here, to keep the calls short):
    // beyond it, over the rationals, the images, each detached.  Modulo a prime, beyond both the
    // engine's run in the ring itself, which the next test interrupts.
    const GlobalManager manager;
    for (const std::int32_t p : {0, 32003}) {
        SCOPED_TRACE(testing::Message() << "characteristic " << p);
        const DetachedBoundsGuard bounds(p == 0 ? DetachedBoundForTests(p) : MaxDetachedGcdWork,
                                         p == 0 ? MaxDetachedImageWork : DetachedBoundForTests(p));
        const SparsePolyRing P = RingFor(p, "x,y,z,w", "lex");
        const std::int32_t m1 = LargestDegreeWithin(p, P, InPlaceBound(p));
        const std::int32_t m2 = LargestDegreeWithin(p, P, DetachedBoundForTests(p));
        for (const std::int32_t degree : {m1, m1 + 1, m2, m2 + 1}) {
            SCOPED_TRACE(testing::Message() << "exponents up to " << degree);
            const PolyList f = ProductFactors(P, 20261228, 17, degree, 60);
            const PolyList L = {f[0] * f[1], f[0] * f[2]};
            const double cost = CostOf(p, L);
            ASSERT_EQ(cost <= InPlaceBound(p), degree == m1);
            ASSERT_EQ(cost <= DetachedBoundForTests(p), degree <= m2);
            if (p != 0 && degree > m2)
                continue;
            const std::int64_t started = DetachedWork::NumStarted();
            VectorList out;
            const Testing::Stretch s =
                Testing::LongestStretchWithoutAPoll([&] { ComputeSyz(out, L); });
            EXPECT_LT(s.myLongest, Testing::LongestStretchAllowed);
            EXPECT_TRUE(IsTheSyzygyOf(out, f)) << Text(out);
            const std::int64_t threads = DetachedWork::NumStarted() - started;
            if (degree == m1) {
                EXPECT_EQ(s.myPolls, 0U);
                EXPECT_EQ(threads, 0);
            } else if (degree <= m2) {
                EXPECT_EQ(threads, 1);
            } else {
                // The images: a thread for each, interrupt polls between them.
                EXPECT_GT(threads, 1);
                EXPECT_GT(s.myPolls, 0U);
            }
        }
    }
    AwaitDetachedWork();
}

TEST(ModuleRoutes, AnInterruptEndsFlintsCallsWithinHalfASecondOnEverySideOfTheirBounds)
{
    // The pairs of the test above past the bound in place: Ctrl-C at the first poll while the
    // detached call runs, or a tenth of a second into what comes beyond the detached bound (the
    // images, or modulo a prime the engine's run), ends the computation within half a second
    // and leaves the output alone; the abandoned threads free all they made.
    const GlobalManager manager;
    for (const std::int32_t p : {0, 32003}) {
        SCOPED_TRACE(testing::Message() << "characteristic " << p);
        const DetachedBoundsGuard bounds(p == 0 ? DetachedBoundForTests(p) : MaxDetachedGcdWork,
                                         p == 0 ? MaxDetachedImageWork : DetachedBoundForTests(p));
        const SparsePolyRing P = RingFor(p, "x,y,z,w", "lex");
        const std::int32_t m1 = LargestDegreeWithin(p, P, InPlaceBound(p));
        const std::int32_t m2 = LargestDegreeWithin(p, P, DetachedBoundForTests(p));
        const VectorList kept = SyzWith(0, ReadPolys(P, {"x", "y"}));
        for (const std::int32_t degree : {m1 + 1, m2, m2 + 1}) {
            SCOPED_TRACE(testing::Message() << "exponents up to " << degree);
            const PolyList L = ProductPair(P, 20261228, 17, degree, 60);
            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            Clock::time_point requested{};
            const double delay = degree > m2 ? 0.1 : 0.0;
            VectorList out = kept;
            {
                const Testing::HookScope scope([&] {
                    const Clock::time_point now = Clock::now();
                    if (requested == Clock::time_point{} &&
                        std::chrono::duration<double>(now - start).count() >= delay)
                        requested = now;
                    return requested != Clock::time_point{};
                });
                EXPECT_THROW(ComputeSyz(out, L), InterruptReceived);
            }
            ASSERT_NE(requested, Clock::time_point{});
            EXPECT_LT(std::chrono::duration<double>(Clock::now() - requested).count(),
                      Testing::LongestStretchAllowed);
            EXPECT_EQ(Text(out), Text(kept));
        }
    }
    AwaitDetachedWork();
    EXPECT_FALSE(LeaksFound());
}

TEST(ModuleRoutes, FourIndeterminatesOfHighDegreesTakeFlintsDetachedCall)
{
    // Factors of 17 terms with exponents up to 150 and 60-digit coefficients under lex: beyond
    // the bound in place by a few times, within the detached one, a third of a second on a
    // thread of FLINT's gcd where the degree-reverse-lex copy ran for minutes.
    const GlobalManager manager;
    for (const char* ordering : {"lex", "drl"}) {
        SCOPED_TRACE(ordering);
        const SparsePolyRing P = RingFor(0, "x,y,z,w", ordering);
        const PolyList f = ProductFactors(P, 20261230, 17, 150, 60);
        const PolyList L = {f[0] * f[1], f[0] * f[2]};
        const GcdCosts costs = GcdWork(L[0], L[1]);
        ASSERT_GT(costs.myIntegers, MaxGcdWork);
        ASSERT_LE(costs.myIntegers, MaxDetachedGcdWork);
        const std::int64_t started = DetachedWork::NumStarted();
        EXPECT_TRUE(monic(gcd(L[0], L[1])) == monic(f[0]));
        EXPECT_EQ(DetachedWork::NumStarted(), started + 1);
    }
    AwaitDetachedWork();
}

} // namespace
} // namespace Zarta
