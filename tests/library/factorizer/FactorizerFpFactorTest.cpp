// Tests of factorization over a small prime field: derivative, square-free decomposition,
// Berlekamp's algorithm, the null space, and modular products and powers.
#include "factorizer/FactorizerFpFactor.h"
#include "factorizer/FactorizerDUPFp.h"
#include "factorizer/FactorizerErrors.h"
#include "factorizer/FactorizerFp.h"
#include "factorizer/FactorizerFpFlint.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

using Vec = std::vector<std::uint32_t>;

// Overload resolution on the pointer type picks the release function, so one deleter serves
// FFHolder, Poly and List. A unique_ptr does not call its deleter on null, so a null list returned
// for a constant can be held like any other.
struct Deleter
{
    void operator()(FF* F) const noexcept { FFdtor(F); }
    void operator()(DUPFF* f) const noexcept { DUPFFfree(f); }
    void operator()(DUPFFlistNode* list) const noexcept { DUPFFlist_free(list); }
};
using FFHolder = std::unique_ptr<FF, Deleter>;
using Poly = std::unique_ptr<DUPFF, Deleter>;
using List = std::unique_ptr<DUPFFlistNode, Deleter>;

// Makes the field of p current for the lifetime of the object.
class Field
{
public:
    // The selection is a side effect on the library's current field, and the destructor does not
    // select the previous one again. The tests therefore make one Field after another, each in its
    // own scope, and do not nest them. Declare it before the polynomials of that field, so that
    // they are destroyed first.
    explicit Field(std::uint32_t p) : myField(FFctor(p)) { FFselect(myField.get()); }

private:
    FFHolder myField;
};

// Coefficient vectors (lowest first, no trailing zeros) serve as the reference arithmetic,
// computed in 64 bits independently of the kernels.
void Trim(Vec& a)
{
    // The zero polynomial ends as the empty vector and {3, 0, 0} as {3}. Rem and Quot compare
    // sizes as degrees, and the tests compare vectors directly, so both rely on this form.
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

// Schoolbook product, reduced after every addition. For residues of the primes used here, up to
// 46337, a product stays below 2^31, so the 64-bit sum cannot overflow.
Vec Mul(const Vec& a, const Vec& b, std::uint32_t p)
{
    // The zero polynomial has no leading term: without this return the length a.size() + b.size()
    // - 1 would wrap around for two empty vectors.
    if (a.empty() || b.empty())
        return {};
    std::vector<std::uint64_t> acc(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            acc[i + j] = (acc[i + j] + std::uint64_t{a[i]} * b[j]) % p;
    Vec result(acc.begin(), acc.end());
    Trim(result);
    return result;
}

// Fermat's little theorem: a^(p-2) is the inverse of a non-zero residue a when p is prime. For a =
// 3, p = 7 the exponent 5 gives result 3, then base 2, then base 4 and result 12 % 7 = 5, and 3 *
// 5 = 15 = 1. For p = 2 the exponent is 0 and the result 1, the inverse of the one unit.
std::uint32_t Inverse(std::uint32_t a, std::uint32_t p)
{
    std::uint64_t result = 1, base = a, e = p - 2;
    for (; e != 0; e >>= 1, base = base * base % p)
        if (e & 1u)
            result = result * base % p;
    return static_cast<std::uint32_t>(result);
}

// a mod b for non-empty b.
Vec Rem(Vec a, const Vec& b, std::uint32_t p)
{
    // Dividing by the leading coefficient here lets b be non-monic. b must be trimmed, since its
    // last entry is inverted.
    const std::uint64_t inv = Inverse(b.back(), p);
    while (a.size() >= b.size()) {
        const std::uint64_t t = a.back() * inv % p;
        const std::size_t shift = a.size() - b.size();
        // Adding (p - t) * b[i] is subtracting t * b[i] modulo p without going below zero in
        // unsigned arithmetic.
        for (std::size_t i = 0; i < b.size(); ++i)
            a[shift + i] = static_cast<std::uint32_t>((a[shift + i] + (p - t) * b[i]) % p);
        // The step above made the leading coefficient 0, so a gets shorter on each pass and the
        // loop ends. Dividing by a constant takes a down to the empty vector.
        Trim(a);
    }
    return a;
}

// Needs a non-empty, trimmed vector, as the last entry is inverted. Modulo 7, {2, 4} is multiplied
// by 2, the inverse of 4, and becomes {4, 1}.
Vec Monic(Vec a, std::uint32_t p)
{
    const std::uint64_t inv = Inverse(a.back(), p);
    for (auto& c : a)
        c = static_cast<std::uint32_t>(c * inv % p);
    return a;
}

// Plain repeated multiplication with no modulus, so the degree grows to n times that of a. An
// exponent of 0 gives the constant 1.
Vec Power(const Vec& a, std::int32_t n, std::uint32_t p)
{
    Vec result{1};
    for (std::int32_t i = 0; i < n; ++i)
        result = Mul(result, a, p);
    return result;
}

// Euclid's algorithm: the pair (a, b) becomes (b, a mod b) until the remainder is empty. The
// result is made monic, so coprime inputs give exactly {1}, which callers test by value or by
// size. Two zero polynomials give the empty vector.
Vec Gcd(Vec a, Vec b, std::uint32_t p)
{
    while (!b.empty()) {
        a = Rem(a, b, p);
        std::swap(a, b);
    }
    return a.empty() ? a : Monic(a, p);
}

// The default cap of -2 stands for "just large enough", and cannot clash with a real capacity
// because n - 1 is at least -1. An explicit cap must be n - 1 or more; it makes destinations that
// are roomy, or too small for a result. Coefficients are copied unreduced, which the tests use to
// pass in words that are no residues.
Poly P(const Vec& c, std::int32_t cap = -2)
{
    const std::int32_t n = static_cast<std::int32_t>(c.size());
    Poly f(DUPFFnew(cap == -2 ? n - 1 : cap));
    for (std::int32_t i = 0; i < n; ++i)
        f->myCoeffs[i] = c[static_cast<std::size_t>(i)];
    f->myDeg = n - 1;
    // Trailing zeros lower the degree but not the capacity, and a vector of zeros ends with degree
    // -1, the zero polynomial.
    while (f->myDeg >= 0 && f->myCoeffs[f->myDeg] == 0)
        --f->myDeg;
    return f;
}

// The inverse of P for trimmed vectors: degree -1 gives an empty range, hence the empty vector
// that the reference arithmetic uses for zero.
Vec Coeffs(const DUPFF* f)
{
    return Vec(f->myCoeffs, f->myCoeffs + (f->myDeg + 1));
}

// x^n + c (c a residue) as a coefficient vector.
Vec XPowerPlus(std::int32_t n, std::uint32_t c)
{
    Vec a(static_cast<std::size_t>(n) + 1, 0);
    a[0] = c;
    // For n = 0 this would overwrite c, so n must be at least 1. With c = 0 the result is x^n
    // itself.
    a.back() = 1;
    return a;
}

// Whether the monic a of degree >= 1 is irreducible: by trial division by every monic
// polynomial of degree up to deg/2 when that is few enough, else by Rabin's test on x^(p^k).
bool IsIrreducible(const Vec& a, std::uint32_t p)
{
    const std::int32_t n = static_cast<std::int32_t>(a.size()) - 1;
    // count becomes p^(n/2), the number of monic candidates of the largest degree tried. It is a
    // double because the power can outgrow an integer type. With p = 101, degree 4 gives 10201 and
    // trial division, degree 6 gives 1030301 and Rabin's test.
    double count = 1;
    for (std::int32_t i = 0; i < n / 2; ++i)
        count *= p;
    if (count <= 20000) {
        // A reducible polynomial of degree n has a factor of degree at most n/2, so larger
        // divisors need no trial. For degree 1 the loop is empty and the answer is true.
        for (std::int32_t d = 1; d <= n / 2; ++d) {
            Vec g(static_cast<std::size_t>(d) + 1, 0);
            g.back() = 1;
            for (;;) {
                if (Rem(a, g, p).empty())
                    return false;
                std::size_t i = 0;
                // Counts through the d lower coefficients as digits in base p, lowest first, while
                // the leading 1 stays put. For p = 3, d = 2, the digits (2, 0) become (0, 1).
                // After (2, 2) each digit wraps to 0, i reaches d and the degree is finished.
                while (i < static_cast<std::size_t>(d) && ++g[i] == p)
                    g[i++] = 0;
                if (i == static_cast<std::size_t>(d))
                    break;
            }
        }
        return true;
    }
    // Frobenius powers x^(p^k) mod a by repeated p-th powers in the reference arithmetic.
    auto powerP = [&](const Vec& y) {
        // Square-and-multiply with exponent p, reducing modulo a after each product so that the
        // vectors stay shorter than a's degree plus one.
        Vec result{1};
        Vec base = y;
        for (std::uint32_t e = p; e != 0; e >>= 1, base = Rem(Mul(base, base, p), a, p))
            if (e & 1u)
                result = Rem(Mul(result, base, p), a, p);
        return result;
    };
    // frob[k] is x^(p^k) mod a. The start x is already reduced, because degree 1 has been answered
    // by the trial division above.
    std::vector<Vec> frob{Vec{0, 1}};
    for (std::int32_t k = 1; k <= n; ++k)
        frob.push_back(powerP(frob.back()));
    auto minusX = [&](Vec y) {
        // A residue may be a constant or zero, with no entry for x, so room is made before 1 is
        // subtracted from that coefficient.
        y.resize(std::max<std::size_t>(y.size(), 2), 0);
        y[1] = (y[1] + p - 1) % p;
        Trim(y);
        return y;
    };
    // First half of Rabin's test: an irreducible a of degree n divides x^(p^n) - x, so the
    // difference must vanish modulo a.
    if (!minusX(frob[static_cast<std::size_t>(n)]).empty())
        return false;
    for (std::int32_t q = 2; q <= n; ++q) {
        bool prime = true;
        for (std::int32_t r = 2; r * r <= q; ++r)
            prime = prime && q % r != 0;
        // Second half: for each prime q dividing n, a must share no factor with x^(p^(n/q)) - x,
        // which rules out factors whose degree divides n/q. For n = 6 the powers checked are k = 3
        // and k = 2. A size of 1 means the gcd is 1; if the difference is zero the gcd is a itself
        // and the test fails as it should.
        if (prime && n % q == 0 &&
            Gcd(minusX(frob[static_cast<std::size_t>(n / q)]), a, p).size() != 1)
            return false;
    }
    return true;
}

// The leading entry is drawn like the others and then set to 1, so deg + 1 values are taken from
// gen in all cases. Degree 0 gives the constant 1.
Vec RandomMonic(std::mt19937& gen, std::int32_t deg, std::uint32_t p)
{
    Vec a(static_cast<std::size_t>(deg) + 1);
    for (auto& c : a)
        c = gen() % p;
    a.back() = 1;
    return a;
}

// Draws until one passes. About one in deg monic polynomials of degree deg is irreducible, so few
// draws are expected for the small degrees used here.
Vec RandomIrreducible(std::mt19937& gen, std::int32_t deg, std::uint32_t p)
{
    for (;;) {
        Vec a = RandomMonic(gen, deg, p);
        if (IsIrreducible(a, p))
            return a;
    }
}

// The factors of a list, made monic, with their multiplicities, sorted.
std::vector<std::pair<Vec, std::int32_t>> Factors(DUPFFlist list, std::uint32_t p)
{
    std::vector<std::pair<Vec, std::int32_t>> result;
    for (; list != nullptr; list = list->myNext) {
        // A constant in the list would be a stray unit, and Monic would hide it by turning it into
        // 1.
        EXPECT_GE(list->myPoly->myDeg, 1);
        result.emplace_back(Monic(Coeffs(list->myPoly), p), list->myMultiplicity);
    }
    // Factors are determined up to a constant and order, so monic form and sorting make the result
    // comparable with a list built in another way.
    std::sort(result.begin(), result.end());
    return result;
}

// The product of the factors raised to their multiplicities.
Vec Expand(const std::vector<std::pair<Vec, std::int32_t>>& factors, std::uint32_t p)
{
    // The factors are monic when they come from Factors, and so is the product. Callers therefore
    // compare it with Monic(f), where the constant of f is gone.
    Vec product{1};
    for (const auto& [g, e] : factors)
        product = Mul(product, Power(g, e, p), p);
    return product;
}

// A term whose exponent is a multiple of p vanishes, so the degree can fall by more than one, and
// the result must have its degree lowered accordingly. Each case runs into a separate destination
// and in place.
TEST(FactorizerFpFactor, DerivativeDropsMultiplesOfP)
{
    Field field(7);
    struct Case
    {
        Vec f;
        Vec derivative;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{5}, {}},
        {{1, 2, 3}, {2, 6}},
        {XPowerPlus(7, 3), {}},                                  // (x^7 + 3)' = 7x^6 = 0
        {{1, 2, 3, 0, 0, 0, 0, 1, 5}, {2, 6, 0, 0, 0, 0, 0, 5}}, // 8*5 = 40 = 5 mod 7
        {{0, 0, 0, 0, 0, 0, 4, 6}, {0, 0, 0, 0, 0, 3}},          // 6*4 = 24 = 3; 7*6 = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.f));
        Poly f = P(c.f);
        Poly d(DUPFFnew(8));
        DUPFFderiv(d.get(), f.get());
        EXPECT_EQ(Coeffs(d.get()), c.derivative);
        DUPFFderiv(f.get(), f.get());
        EXPECT_EQ(Coeffs(f.get()), c.derivative) << "dst the same as f";
    }
    Poly f = P({1, 2, 3, 4});
    // Capacity 1 is one short: the derivative of the cubic is 2 + 6x + 5x^2 modulo 7. The value 6
    // is there to show that a refused call leaves the destination alone.
    Poly small = P({6}, 1);
    testing::internal::CaptureStderr();
    ExpectError([&] { DUPFFderiv(small.get(), f.get()); }, ERR::BadArraySize, "DUPFFderiv");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: maximum deg in destination polynomial too low\n");
    EXPECT_EQ(Coeffs(small.get()), Vec{6}) << "unchanged";
    Poly bad = P({1, 9}); // 9 is not a residue modulo 7
    ExpectError([&] { DUPFFderiv(small.get(), bad.get()); }, ERR::BadArg, "DUPFFderiv");
}

// The expected answers follow from gcd(f, f') being a constant or not. x^11 - x has derivative 10,
// so it is square-free, whereas a polynomial in x^11 has derivative 0 and the gcd is f itself.
// Zero counts as not square-free and a non-zero constant as square-free.
TEST(FactorizerFpFactor, SquareFreeTest)
{
    Field field(11);
    struct Case
    {
        Vec f;
        int expected;
    };
    const Vec xPlus1{1, 1};
    const std::vector<Case> cases = {
        {{}, 0},                                    // gcd(0, 0) = 0
        {{4}, 1},                                   // a non-zero constant
        {XPowerPlus(11, 0), 0},                     // x^11: the derivative is 0, the gcd x^11
        {Mul(xPlus1, xPlus1, 11), 0},               // (x + 1)^2
        {{1, 0, 1}, 1},                             // x^2 + 1, irreducible modulo 11
        {{0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1}, // x^11 - x
        // From FlintMinDeg on, the degree of the gcd comes from FLINT's half-gcd.
        {XPowerPlus(121, 0), 0},                            // x^121
        {Mul(XPowerPlus(60, 3), XPowerPlus(60, 3), 11), 0}, // a square
        {Mul(XPowerPlus(60, 3), XPowerPlus(61, 5), 11), 1}, // coprime square-free factors
        {Mul(XPowerPlus(60, 2), XPowerPlus(1, 5), 11), 1},  // x^60 + 2 is square-free
        {XPowerPlus(121, 10), 0},                           // x^121 - 1 = (x - 1)^121
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.f));
        Poly f = P(c.f);
        EXPECT_EQ(DUPFFis_sqfree(f.get()), c.expected);
        EXPECT_EQ(Coeffs(f.get()), c.f) << "f is not changed";
    }
}

TEST(FactorizerFpFactor, SquareFreeDecompositionTakesPthRoots)
{
    const std::uint32_t p = 11;
    Field field(p);
    // (x + 1)^11 (x + 2): x + 2 once, and x + 1 with multiplicity 11 from the p-th root step.
    const Vec f = Mul(Power({1, 1}, 11, p), {2, 1}, p);
    // Modulo 11, f is (x^11 + 1)(x + 2) and its derivative x^11 + 1, so the gcd is x^11 + 1 = (x +
    // 1)^11. That has derivative 0, and x + 1 can be reached only by taking the 11th root. The
    // temporary P(f) dies at the end of this statement, while the list is read after it.
    List list(DUPFFsqfree_factors(P(f).get()));
    const std::vector<std::pair<Vec, std::int32_t>> expected = {{{1, 1}, 11}, {{2, 1}, 1}};
    EXPECT_EQ(Factors(list.get(), p), expected);

    // Zero and constants have no factors of positive degree, and the answer for both is a null
    // list.
    EXPECT_EQ(DUPFFsqfree_factors(P({}).get()), nullptr);
    EXPECT_EQ(DUPFFsqfree_factors(P({3}).get()), nullptr);
}

TEST(FactorizerFpFactor, SquareFreeDecompositionRandomProducts)
{
    const unsigned seed = 1234;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Multiplicities include multiples of p and of p^2, so the p-th root step runs repeatedly.
    for (std::uint32_t p : {2u, 3u, 5u, 101u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (int round = 0; round < 8; ++round) {
            // Starts from a non-zero constant, so f is in general not monic. For p = 2 the draw is
            // modulo 1 and gives 1.
            Vec f{static_cast<std::uint32_t>(1 + gen() % (p - 1))};
            const int parts = 1 + static_cast<int>(gen() % 4);
            for (int i = 0; i < parts; ++i) {
                // Exponents run from 1 to 2p + 2, so p and 2p are among them: for p = 3, from 1 to
                // 8.
                const std::int32_t e = 1 + static_cast<std::int32_t>(gen() % (2 * p + 2));
                f = Mul(f,
                        Power(RandomMonic(gen, 1 + static_cast<std::int32_t>(gen() % 3), p), e, p),
                        p);
            }
            if (f.size() < 2)
                continue;
            SCOPED_TRACE(testing::PrintToString(f));
            List list(DUPFFsqfree_factors(P(f).get()));
            const auto factors = Factors(list.get(), p);
            // The drawn parts may be reducible or share factors, so the decomposition is not known
            // beforehand. The test checks what determines it instead: the product is f up to a
            // constant, each part is square-free, the multiplicities differ, and the parts are
            // pairwise coprime.
            EXPECT_EQ(Expand(factors, p), Monic(f, p));
            std::set<std::int32_t> multiplicities;
            for (std::size_t i = 0; i < factors.size(); ++i) {
                EXPECT_EQ(DUPFFis_sqfree(P(factors[i].first).get()), 1);
                EXPECT_TRUE(multiplicities.insert(factors[i].second).second)
                    << "one factor per multiplicity";
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_EQ(Gcd(factors[i].first, factors[j].first, p), Vec{1});
            }
        }
    }
}

TEST(FactorizerFpFactor, BerlekampKeepsIrreducibleWithoutDrawing)
{
    Field field(101);
    const Vec f{2, 0, 1}; // x^2 + 2: -2 is not a square modulo 101
    // The first value after seeding is recorded, then the same seed is set again. If the call drew
    // anything from std::rand, the value read after it would be a later one of the sequence.
    std::srand(99);
    const int expectedDraw = std::rand();
    std::srand(99);
    List list(DUPFFberlekamp(P(f).get()));
    EXPECT_EQ(std::rand(), expectedDraw) << "no random draw";
    ASSERT_EQ(DUPFFlist_length(list.get()), 1);
    EXPECT_EQ(Coeffs(list->myPoly), f);
    EXPECT_EQ(list->myMultiplicity, 1);
}

TEST(FactorizerFpFactor, BerlekampSplitsXToThePMinusX)
{
    for (std::uint32_t p : {2u, 3u, 11u, 101u}) {
        SCOPED_TRACE(p);
        Field field(p);
        // By Fermat, x^p - x is the product of x - a over the p residues a, so the result must be
        // p linear factors, the largest number a polynomial of this degree can have.
        Vec f = XPowerPlus(static_cast<std::int32_t>(p), 0);
        f[1] = p - 1;
        List list(DUPFFberlekamp(P(f).get()));
        std::vector<std::pair<Vec, std::int32_t>> expected;
        // The constant term is -a written as a residue; the outer reduction matters for a = 0,
        // where p - a would be p.
        for (std::uint32_t a = 0; a < p; ++a)
            expected.push_back({{(p - a) % p, 1}, 1});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Factors(list.get(), p), expected);
    }
}

// A constant, zero and a square are bad arguments, while a degree one above BerlekampMaxDeg has an
// error code of its own. Each P(...) lives until the call it is passed to has returned or thrown.
TEST(FactorizerFpFactor, BerlekampRejectsWhatItCannotSplit)
{
    Field field(7);
    ExpectError([] { DUPFFberlekamp(P({3}).get()); }, ERR::BadArg, "DUPFFberlekamp");
    ExpectError([] { DUPFFberlekamp(P({}).get()); }, ERR::BadArg, "DUPFFberlekamp");
    ExpectError(
        [] {
            DUPFFberlekamp(P(Mul({1, 1}, {1, 1}, 7)).get());
        },
        ERR::BadArg, "DUPFFberlekamp");
    ExpectError([] { DUPFFberlekamp(P(XPowerPlus(BerlekampMaxDeg + 1, 1)).get()); }, ERR::ArgTooBig,
                "DUPFFberlekamp");
}

TEST(FactorizerFpFactor, FactorRecoversKnownIrreducibleFactors)
{
    const unsigned seed = 20261221;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // The splitting takes its random elements from std::rand, not from gen, so both generators
    // must be seeded for a repeatable run.
    std::srand(seed);
    // 46337 is the largest admitted prime: products of residues come closest to 2^31 there.
    for (std::uint32_t p : {2u, 3u, 7u, 101u, 46337u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (int round = 0; round < 5; ++round) {
            std::vector<std::pair<Vec, std::int32_t>> expected;
            const int parts = 1 + static_cast<int>(gen() % 5);
            for (int i = 0; i < parts; ++i) {
                const Vec g = RandomIrreducible(gen, 1 + static_cast<std::int32_t>(gen() % 6), p);
                // A repeated g is dropped: entries (g, 2) and (g, 3) would come back as the single
                // factor (g, 5) and not match the expected list.
                auto same = [&](const auto& entry) { return entry.first == g; };
                // Multiplicities run from 1 to min(p + 2, 9): up to 4 for p = 2, 5 for p = 3 and 9
                // for p = 7. The range thus includes p itself for the three smallest primes, where
                // the p-th root step is needed, while the degree stays moderate for the large
                // ones.
                if (std::none_of(expected.begin(), expected.end(), same))
                    expected.push_back(
                        {g, 1 + static_cast<std::int32_t>(gen() % std::min(p + 2, 9u))});
            }
            std::sort(expected.begin(), expected.end());
            Vec f = Expand(expected, p);
            // A non-zero constant makes f non-monic without changing its factors. It is why the
            // product is compared with Monic(f).
            const std::uint32_t scale = static_cast<std::uint32_t>(1 + gen() % (p - 1));
            f = Mul(f, {scale}, p);
            SCOPED_TRACE(testing::PrintToString(f));
            List list(DUPFFfactor(P(f).get()));
            const auto factors = Factors(list.get(), p);
            EXPECT_EQ(factors, expected);
            EXPECT_EQ(Expand(factors, p), Monic(f, p));
            for (const auto& entry : factors)
                EXPECT_TRUE(IsIrreducible(entry.first, p)) << testing::PrintToString(entry.first);
        }
    }
    Field field(5);
    EXPECT_EQ(DUPFFfactor(P({}).get()), nullptr);
    EXPECT_EQ(DUPFFfactor(P({2}).get()), nullptr);
}

TEST(FactorizerFpFactor, BerlekampOnRandomSquareFreePolynomials)
{
    const unsigned seed = 555;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::srand(seed);
    for (std::uint32_t p : {3u, 13u, 4099u, 32003u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (int round = 0; round < 6; ++round) {
            const Vec f = RandomMonic(gen, 2 + static_cast<std::int32_t>(gen() % 10), p);
            Poly fp = P(f);
            // DUPFFberlekamp refuses input with a repeated factor, and a random polynomial may
            // have one, so such rounds are passed over.
            if (DUPFFis_sqfree(fp.get()) == 0)
                continue;
            SCOPED_TRACE(testing::PrintToString(f));
            List list(DUPFFberlekamp(fp.get()));
            const auto factors = Factors(list.get(), p);
            // f is monic by construction and needs no normalising here. Irreducibility is checked
            // separately, since a splitting that stopped early would still have the right product.
            EXPECT_EQ(Expand(factors, p), f);
            for (const auto& entry : factors) {
                EXPECT_EQ(entry.second, 1);
                EXPECT_TRUE(IsIrreducible(entry.first, p)) << testing::PrintToString(entry.first);
            }
        }
    }
}

TEST(FactorizerFpFactor, ModularProductsAndPowersAgreeWithReference)
{
    const unsigned seed = 8080;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (std::uint32_t p : {2u, 3u, 101u, 46337u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (int round = 0; round < 6; ++round) {
            // The modulus has degree 1 to 12 and the operands 0 to 19, so operands both shorter
            // and longer than the modulus occur.
            const std::int32_t dm = 1 + static_cast<std::int32_t>(gen() % 12);
            const Vec m = RandomMonic(gen, dm, p);
            const Vec f = RandomMonic(gen, static_cast<std::int32_t>(gen() % 20), p);
            const Vec g = RandomMonic(gen, static_cast<std::int32_t>(gen() % 20), p);
            // Capacity 40 leaves room for the unreduced product, of degree 19 + 19 = 38 at most.
            // The aliased operand below gets the same capacity.
            Poly h(DUPFFnew(40));
            DUPFFmul3mod(h.get(), P(f).get(), P(g).get(), P(m).get());
            EXPECT_EQ(Coeffs(h.get()), Rem(Mul(f, g, p), m, p));
            Poly alias = P(f, 40);
            DUPFFmul3mod(alias.get(), alias.get(), P(g).get(), P(m).get());
            EXPECT_EQ(Coeffs(alias.get()), Rem(Mul(f, g, p), m, p)) << "h the same as f";

            const std::int32_t n = 1 + static_cast<std::int32_t>(gen() % 30);
            DUPFFexpt3mod(h.get(), P(f).get(), n, P(m).get());
            // An exponent of 1 is a copy: f comes back unreduced even when its degree exceeds that
            // of m. From 2 on the result is a residue modulo m.
            EXPECT_EQ(Coeffs(h.get()), n == 1 ? f : Rem(Power(f, n, p), m, p)) << n;
        }
    }
    Field field(7);
    Poly f = P({1, 2, 3, 4});
    Poly m = P({1, 1});
    // Capacity 3 is needed because n = 1 copies the cubic f as it stands, although residues modulo
    // m are constants.
    Poly h(DUPFFnew(3));
    DUPFFexpt3mod(h.get(), f.get(), 1, m.get());
    EXPECT_EQ(Coeffs(h.get()), Coeffs(f.get())) << "n = 1 leaves f unreduced";
    DUPFFexpt3mod(h.get(), f.get(), 5, P({3}).get());
    EXPECT_EQ(DUPFFdeg(h.get()), -1) << "everything is 0 modulo a constant";
}

TEST(FactorizerFpFactor, PowersModuloLargePolynomialsAgreeWithReference)
{
    // Moduli of degree FlintMinDeg or more take FLINT's powering: the same residues as repeated
    // reference products reduced at every step, for non-monic moduli and unreduced bases too.
    const unsigned seed = 9091;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (std::uint32_t p : {2u, 43u, 46337u}) {
        SCOPED_TRACE(p);
        Field field(p);
        // One degree below the threshold, the threshold itself and one well above it, so both
        // routes meet the same reference.
        for (std::int32_t dm : {FlintMinDeg - 1, FlintMinDeg, 3 * FlintMinDeg}) {
            Vec m = RandomMonic(gen, dm, p);
            // A random non-zero leading coefficient. For p = 2 it can only be 1, so the non-monic
            // case comes from the larger primes.
            m.back() = 1 + static_cast<std::uint32_t>(gen() % (p - 1));
            const Vec f = RandomMonic(gen, 2 * dm + 3, p);
            // The exponents differ in their binary form: 64 has a single bit set, 3 has both, 21
            // and 97 mix set and clear bits, so squarings occur with and without a multiplication
            // after them.
            for (std::int32_t n : {2, 3, 21, 64, 97}) {
                SCOPED_TRACE(testing::Message() << dm << " " << n);
                Vec expected = Rem(f, m, p);
                const Vec base = expected;
                for (std::int32_t k = 1; k < n; ++k)
                    expected = Rem(Mul(expected, base, p), m, p);
                // A residue modulo m has degree at most dm - 1, so this destination has no spare
                // room.
                Poly h(DUPFFnew(dm - 1));
                DUPFFexpt3mod(h.get(), P(f).get(), n, P(m).get());
                EXPECT_EQ(Coeffs(h.get()), expected);
            }
            // The zero residue stays zero.
            Poly h(DUPFFnew(dm - 1));
            // The base is m * (x + 1), a multiple of the modulus, which is zero once reduced.
            DUPFFexpt3mod(h.get(), P(Mul(m, Vec{1, 1}, p)).get(), 5, P(m).get());
            EXPECT_EQ(DUPFFdeg(h.get()), -1);
        }
    }
}

TEST(FactorizerFpFactor, RemaindersDownTheProductTreeAgreeWithOneByOne)
{
    // The splitting of Berlekamp's algorithm reduces its random element modulo many factors at
    // once, down a tree of their products: each residue must be the one of its own division.
    const unsigned seed = 4242;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (std::uint32_t p : {2u, 43u, 46337u}) {
        SCOPED_TRACE(p);
        Field field(p);
        // Counts of one, powers of two, and numbers such as 3 and 17 that cannot be paired off
        // evenly at each level of a tree.
        for (std::size_t count : {1u, 2u, 3u, 16u, 17u, 40u}) {
            SCOPED_TRACE(count);
            std::vector<Vec> moduli;
            std::vector<Poly> polys, residues;
            std::vector<const DUPFF*> in;
            std::vector<DUPFF*> out;
            for (std::size_t i = 0; i < count; ++i) {
                Vec m = RandomMonic(gen, 1 + static_cast<std::int32_t>(gen() % 9), p);
                m.back() = 1 + static_cast<std::uint32_t>(gen() % (p - 1));
                moduli.push_back(m);
                polys.push_back(P(m));
                // m has degree size - 1, so a residue needs capacity size - 2; for a linear
                // modulus that is 0, a constant.
                residues.emplace_back(DUPFFnew(static_cast<std::int32_t>(m.size()) - 2));
                // in and out are parallel lists of borrowed pointers. They stay valid when polys
                // and residues grow, because moving a unique_ptr does not move the polynomial it
                // owns.
                in.push_back(polys.back().get());
                out.push_back(residues.back().get());
            }
            // The degree runs from 0 to 399, so v may be shorter than a modulus, when it must come
            // back unchanged, or longer than the product of them.
            const Vec v = RandomMonic(gen, static_cast<std::int32_t>(gen() % 400), p);
            FlintRemainders(P(v).get(), in, out);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(Coeffs(out[i]), Rem(v, moduli[i], p)) << i;
        }
    }
}

TEST(FactorizerFpFactor, ModularProductAndPowerErrors)
{
    Field field(7);
    Poly f = P({1, 2, 3});
    Poly m = P({1, 0, 0, 1});
    // Residues modulo the cubic m reach degree 2, one more than small can hold. Its value 5 is the
    // mark that shows whether a refused call wrote to it.
    Poly small = P({5}, 1);
    struct Case
    {
        std::function<void()> call;
        ERR::ID code;
        const char* where;
        int number;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[&] { DUPFFexpt3mod(small.get(), f.get(), 0, m.get()); }, ERR::BadArg, "DUPFFexpt3mod", 12,
         "ERROR: DUPFFexpt3mod: power not positive\n"},
        {[&] { DUPFFexpt3mod(small.get(), f.get(), 3, m.get()); }, ERR::BadArraySize,
         "DUPFFexpt3mod", 4, "ERROR: maximum deg in destination polynomial too low\n"},
        {[&] { DUPFFexpt3mod(m.get(), f.get(), 3, m.get()); }, ERR::BadArg, "DUPFFexpt3mod", 13,
         "ERROR: Illegal argument aliasing\n"},
        {[&] { DUPFFexpt3mod(small.get(), small.get(), 3, m.get()); }, ERR::BadArg, "DUPFFexpt3mod",
         13, "ERROR: Illegal argument aliasing\n"},
        {[&] { DUPFFexpt3mod(small.get(), f.get(), 3, P({}).get()); }, ERR::DivByZero,
         "DUPFFexpt3mod", 1, "ERROR: division by zero\n"},
        {[&] { DUPFFmul3mod(m.get(), f.get(), f.get(), m.get()); }, ERR::BadArg, "DUPFFmul3mod", 13,
         "ERROR: Illegal argument aliasing\n"},
        {[&] { DUPFFmul3mod(small.get(), f.get(), f.get(), m.get()); }, ERR::BadArraySize,
         "DUPFFmul3mod", 4, "ERROR: maximum deg in destination polynomial too low\n"},
        {[&] { DUPFFmul3mod(small.get(), f.get(), f.get(), P({}).get()); }, ERR::DivByZero,
         "DUPFFmul3mod", 1, "ERROR: division by zero\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing::internal::CaptureStderr();
        ExpectError(c.call, c.code, c.where);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(FactorizerLastError(), c.number);
        // small and m are shared by the cases, so these checks also keep one case from changing
        // the input of the next.
        EXPECT_EQ(Coeffs(small.get()), Vec{5}) << "unchanged";
        EXPECT_EQ(Coeffs(m.get()), (Vec{1, 0, 0, 1})) << "unchanged";
    }
}

// The rank of a rows x cols matrix modulo p, by plain elimination in 64 bits.
std::size_t Rank(std::vector<std::uint64_t> a, std::size_t rows, std::size_t cols, std::uint32_t p)
{
    std::size_t rank = 0;
    for (std::size_t j = 0; j < cols && rank < rows; ++j) {
        // Looks for a pivot at or below row rank. If the column has none there, the next column is
        // tried with the same row, and the rank does not grow.
        std::size_t k = rank;
        while (k < rows && a[k * cols + j] == 0)
            ++k;
        if (k == rows)
            continue;
        for (std::size_t c = 0; c < cols; ++c)
            std::swap(a[k * cols + c], a[rank * cols + c]);
        const std::uint64_t inv = Inverse(static_cast<std::uint32_t>(a[rank * cols + j]), p);
        // Clearing below the pivot is enough for counting pivots; a reduced form is not needed.
        // The entries must be residues on entry, because the search compares them with 0.
        for (std::size_t l = rank + 1; l < rows; ++l) {
            const std::uint64_t t = a[l * cols + j] * inv % p;
            for (std::size_t c = 0; c < cols; ++c)
                a[l * cols + c] = (a[l * cols + c] + (p - t) * a[rank * cols + c]) % p;
        }
        ++rank;
    }
    return rank;
}

TEST(FactorizerFpFactor, KernelIsTheNullSpace)
{
    const unsigned seed = 4242;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Delayed-product counts: 1 for 46337, 2 for 32003, 127 for 4099 (reached with 150 pivots).
    struct Shape
    {
        std::uint32_t p;
        std::size_t rows, cols, rank;
    };
    const std::vector<Shape> shapes = {
        {2, 6, 8, 3},        {3, 10, 7, 7},      {101, 12, 12, 5},      {46337, 30, 30, 29},
        {46337, 20, 25, 20}, {32003, 25, 20, 9}, {4099, 160, 160, 150}, {4099, 1, 5, 1}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.p << ": " << s.rows << " x " << s.cols);
        Field field(s.p);
        // A product of random rows x rank and rank x cols matrices, written with arbitrary words
        // congruent to the residues (up to 2^32 - 1).
        std::vector<std::uint64_t> left(s.rows * s.rank), right(s.rank * s.cols);
        for (auto& x : left)
            x = gen() % s.p;
        for (auto& x : right)
            x = gen() % s.p;
        std::vector<std::uint64_t> product(s.rows * s.cols, 0);
        for (std::size_t i = 0; i < s.rows; ++i)
            for (std::size_t k = 0; k < s.rank; ++k)
                for (std::size_t j = 0; j < s.cols; ++j)
                    product[i * s.cols + j] =
                        (product[i * s.cols + j] + left[i * s.rank + k] * right[k * s.cols + j]) %
                        s.p;
        std::vector<FFelem> matrix(product.size());
        // The factor drawn is less than top, so a word is below p * top, which is at most 2^32 - 1
        // less the number of entries. For p = 46337 and 900 entries top is 92689, and words stay
        // below 4294930193.
        const std::uint64_t top = (0xFFFFFFFFull - product.size()) / s.p;
        for (std::size_t i = 0; i < product.size(); ++i)
            matrix[i] = static_cast<FFelem>(product[i] + s.p * (gen() % top));
        // The same words by columns, for FFkernelByColumns, which must give the same basis.
        std::vector<FFelem> byColumns(matrix.size());
        // Entry (i, j) moves from i * cols + j to j * rows + i, which makes each column
        // contiguous. The copy is complete before FFkernel is handed the matrix, and the checks
        // afterwards read product instead of either.
        for (std::size_t i = 0; i < s.rows; ++i)
            for (std::size_t j = 0; j < s.cols; ++j)
                byColumns[j * s.rows + i] = matrix[i * s.cols + j];
        FFelem* basis = nullptr;
        const std::int32_t dim = FFkernel(&basis, static_cast<std::int32_t>(s.rows),
                                          static_cast<std::int32_t>(s.cols), matrix.data());
        std::unique_ptr<FFelem[], void (*)(FFelem*)> owner(basis, FFkernelFree);
        FFelem* columnBasis = nullptr;
        EXPECT_EQ(FFkernelByColumns(&columnBasis, static_cast<std::int32_t>(s.rows),
                                    static_cast<std::int32_t>(s.cols), byColumns.data()),
                  dim);
        std::unique_ptr<FFelem[], void (*)(FFelem*)> columnOwner(columnBasis, FFkernelFree);
        // When the columns are independent dim is 0, and the ranges below are empty.
        const std::size_t words = static_cast<std::size_t>(dim) * s.cols;
        EXPECT_EQ(std::vector<FFelem>(columnBasis, columnBasis + words),
                  std::vector<FFelem>(basis, basis + words));
        // Rank plus nullity is the number of columns. The rank is computed from product, not taken
        // from s.rank, because random factors may happen to give a smaller one.
        EXPECT_EQ(static_cast<std::size_t>(dim), s.cols - Rank(product, s.rows, s.cols, s.p));
        std::vector<std::uint64_t> vectors(static_cast<std::size_t>(dim) * s.cols);
        for (std::size_t t = 0; t < vectors.size(); ++t) {
            ASSERT_LT(basis[t], s.p);
            vectors[t] = basis[t];
        }
        // M v = 0 for every basis vector, and the vectors are independent.
        for (std::int32_t t = 0; t < dim; ++t)
            for (std::size_t i = 0; i < s.rows; ++i) {
                std::uint64_t sum = 0;
                for (std::size_t j = 0; j < s.cols; ++j)
                    sum = (sum + product[i * s.cols + j] * basis[t * s.cols + j]) % s.p;
                ASSERT_EQ(sum, 0u) << "vector " << t << ", row " << i;
            }
        // Independent vectors in the null space, as many as its dimension, form a basis of it.
        // Neither this check nor the product check would be enough alone.
        EXPECT_EQ(Rank(vectors, static_cast<std::size_t>(dim), s.cols, s.p),
                  static_cast<std::size_t>(dim));
    }
    Field field(5);
    FFelem* basis = nullptr;
    // The entries are multiples of 5 but not all the word 0, so the elimination must reduce them
    // before looking for pivots. The null space is then the whole plane.
    FFelem zeros[4] = {0, 5, 10, 0};
    EXPECT_EQ(FFkernel(&basis, 2, 2, zeros), 2) << "all entries are 0 modulo 5";
    EXPECT_EQ(std::vector<FFelem>(basis, basis + 4), (std::vector<FFelem>{1, 0, 0, 1}));
    FFkernelFree(basis);
    FFelem identity[4] = {1, 0, 0, 1};
    // The only solution is zero, so there is no vector to return and the pointer, left over from
    // the basis just freed, must be set to null.
    EXPECT_EQ(FFkernel(&basis, 2, 2, identity), 0);
    EXPECT_EQ(basis, nullptr);
    ExpectError([&] { FFkernel(&basis, -1, 2, identity); }, ERR::BadArg, "FFkernel");
    ExpectError([&] { FFkernelByColumns(&basis, 2, -1, identity); }, ERR::BadArg, "FFkernel");
}

} // namespace
// Berlekamp's matrix by FLINT and its null space by columns against the word loops, on both sides
// of the degree threshold, for primes below the degree (the loops shift by x) and above it (they
// multiply).  The matrix must be the reference Q - I word for word, the basis FFkernel's, and
// the factors the same list in the same order with the same draws from std::rand after them.
TEST(FactorizerFpFactor, FlintBerlekampAgreesWithTheWordLoops)
{
    const unsigned seed = 9191;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    struct Case
    {
        std::uint32_t p;
        std::int32_t deg;
    };
    const std::vector<Case> cases = {{2, 47},     {2, 48},      {3, 49},    {47, 48},
                                     {47, 130},   {4099, 47},   {4099, 48}, {32003, 96},
                                     {46337, 49}, {46337, 200}, {101, 260}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << ", degree " << c.deg);
        Field field(c.p);
        // A product of distinct irreducibles of small degrees (a large null space), completed by
        // one random irreducible factor.
        std::set<Vec> parts;
        std::int32_t deg = 0;
        // The parts have degree 1 to 6 and the loop runs while 9 or more is still to be filled, so
        // 3 to 8 remain for the last factor. The set refuses repeats, and only a new part counts
        // towards the degree.
        while (c.deg - deg > 8) {
            const std::int32_t d = 1 + static_cast<std::int32_t>(gen() % 6);
            Vec g = RandomIrreducible(gen, d, c.p);
            if (parts.insert(g).second)
                deg += d;
        }
        Vec last = RandomIrreducible(gen, c.deg - deg, c.p);
        // The last factor may equal one already taken; a repeat would make f a polynomial with a
        // square, which Berlekamp's algorithm does not accept.
        while (!parts.insert(last).second)
            last = RandomIrreducible(gen, c.deg - deg, c.p);
        Vec f{1};
        for (const Vec& g : parts)
            f = Mul(f, g, c.p);
        ASSERT_EQ(static_cast<std::int32_t>(f.size()) - 1, c.deg);
        // f is monic here; a leading coefficient other than 1 must not matter.
        const std::uint32_t lc = 2 % c.p == 0 ? 1 : 2;
        for (auto& x : f)
            x = static_cast<std::uint32_t>(std::uint64_t{x} * lc % c.p);
        Poly fp = P(f);

        // Q - I from the reference arithmetic, column i holding x^(i*p) mod f.
        const std::size_t n = static_cast<std::size_t>(c.deg);
        std::vector<FFelem> matrix(n * n, 0);
        Vec xp{1};
        // Builds x^p mod f from the bits of p, highest first: square, then multiply by x if the
        // bit is set. For p = 3 the set bits give x and then x^3. Starting at bit 16 covers primes
        // up to 46337, and the leading zero bits merely square 1.
        for (int bit = 16; bit >= 0; --bit) {
            xp = Rem(Mul(xp, xp, c.p), f, c.p);
            if ((c.p >> bit) & 1)
                xp = Rem(Mul(xp, Vec{0, 1}, c.p), f, c.p);
        }
        Vec column{1};
        for (std::size_t i = 0; i < n; ++i) {
            // Column i is column i - 1 times x^p, so x^(i*p) mod f takes a single product and
            // reduction.
            if (i > 0)
                column = Rem(Mul(column, xp, c.p), f, c.p);
            for (std::size_t j = 0; j < column.size(); ++j)
                matrix[j * n + i] = column[j];
            // Subtracts the identity; adding p - 1 keeps the sum from going below zero.
            matrix[i * n + i] = (matrix[i * n + i] + c.p - 1) % c.p;
        }
        // Filled with 7 so that an entry left unwritten would show, zeros included.
        std::vector<FFelem> built(n * n, 7);
        FlintBerlekampMatrix(built.data(), fp.get());
        std::vector<FFelem> byColumns(n * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                byColumns[i * n + j] = matrix[j * n + i];
        EXPECT_EQ(built, byColumns);
        FFelem* expected = nullptr;
        const std::int32_t dim = FFkernel(&expected, c.deg, c.deg, matrix.data());
        std::unique_ptr<FFelem[], void (*)(FFelem*)> expectedOwner(expected, FFkernelFree);
        EXPECT_EQ(dim, static_cast<std::int32_t>(parts.size()));
        FFelem* basis = nullptr;
        EXPECT_EQ(FFkernelByColumns(&basis, c.deg, c.deg, byColumns.data()), dim);
        std::unique_ptr<FFelem[], void (*)(FFelem*)> owner(basis, FFkernelFree);
        const std::size_t words = static_cast<std::size_t>(dim) * n;
        EXPECT_EQ(std::vector<FFelem>(basis, basis + words),
                  std::vector<FFelem>(expected, expected + words));

        std::vector<Vec> order[2];
        int next[2];
        for (int route = 0; route < 2; ++route) {
            // The switch outlasts the loop, so the earlier setting is put back after each run.
            // Route 0 turns FLINT off and route 1 turns it on.
            const bool previous = SetFlintBerlekampRoute(route == 1);
            std::srand(seed);
            List list(DUPFFberlekamp(fp.get()));
            // Equal values here mean that both routes drew equally often, so code that runs later
            // sees the same random sequence whichever was taken.
            next[route] = std::rand();
            SetFlintBerlekampRoute(previous);
            for (DUPFFlist node = list.get(); node != nullptr; node = node->myNext)
                order[route].push_back(Coeffs(node->myPoly));
        }
        EXPECT_EQ(order[1], order[0]);
        EXPECT_EQ(next[1], next[0]);
        EXPECT_EQ(order[1].size(), parts.size());
    }
}

} // namespace Zarta

namespace Zarta {
namespace {

// a div b for non-empty b, in the reference arithmetic.
Vec Quot(Vec a, const Vec& b, std::uint32_t p)
{
    if (a.size() < b.size())
        return {};
    const std::uint64_t inv = Inverse(b.back(), p);
    // Starts as zeros because one step can shorten a by several degrees, and the powers passed
    // over have coefficient 0 in the quotient. Modulo 7, {6, 0, 1} by {6, 1} sets q[1] = 1, leaves
    // {6, 1}, then sets q[0] = 1. A remainder, if there is one, is dropped.
    Vec q(a.size() - b.size() + 1, 0);
    while (a.size() >= b.size()) {
        const std::uint64_t t = a.back() * inv % p;
        const std::size_t shift = a.size() - b.size();
        q[shift] = static_cast<std::uint32_t>(t);
        for (std::size_t i = 0; i < b.size(); ++i)
            a[shift + i] = static_cast<std::uint32_t>((a[shift + i] + (p - t) * b[i]) % p);
        a.pop_back(); // the leading coefficient is now 0
        Trim(a);
    }
    return q;
}

// The cyclotomic polynomial Phi_d modulo p: x^d - 1 divided by Phi_e for the proper divisors e
// (those already made are kept in known, by (p, e)).
Vec CyclotomicModP(std::int32_t d, std::uint32_t p)
{
    // Kept for the whole run and keyed by the prime too, since the same d has other residues for
    // another p. The recursion below adds the divisors it meets.
    static std::map<std::pair<std::uint32_t, std::int32_t>, Vec> known;
    const auto it = known.find({p, d});
    if (it != known.end())
        return it->second;
    // x^d - 1 is the product of Phi_e over the divisors e of d, so dividing out the proper ones
    // leaves Phi_d. For d = 6 the divisions by Phi_1, Phi_2 and Phi_3 leave x^2 - x + 1.
    Vec phi = XPowerPlus(d, p - 1);
    for (std::int32_t e = 1; e < d; ++e)
        if (d % e == 0)
            phi = Quot(phi, CyclotomicModP(e, p), p);
    known.emplace(std::make_pair(p, d), phi);
    return phi;
}

// Divisors of x^n - 1 (plus: x^n + 1) modulo p: the binomial itself, without its factors x - 1
// and x + 1, that reversed and scaled by 2, and random products of its cyclotomic factors.
std::vector<Vec> BinomialDivisors(std::int32_t n, bool plus, std::uint32_t p, std::mt19937& gen)
{
    const Vec binomial = XPowerPlus(n, plus ? 1 : p - 1);
    std::vector<Vec> phis;
    // x^n - 1 is the product of Phi_d for d dividing n, and x^n + 1 that for d dividing 2n but not
    // n. For n = 6 the latter are d = 4 and 12: (x^2 + 1)(x^4 - x^2 + 1) = x^6 + 1.
    for (std::int32_t d = 1; d <= 2 * n; ++d)
        if ((2 * n) % d == 0 && (plus ? n % d != 0 : n % d == 0))
            phis.push_back(CyclotomicModP(d, p));
    std::vector<Vec> result{binomial};
    Vec stripped = binomial;
    // One factor x - 1 and one x + 1 are taken out, each if it divides. For x^2 - 1 this leaves
    // the constant 1, so callers must expect a constant among the results.
    for (const Vec& linear : {Vec{p - 1, 1}, Vec{1, 1}})
        if (Rem(stripped, linear, p).empty())
            stripped = Quot(stripped, linear, p);
    result.push_back(stripped);
    // Reversing the coefficients inverts the roots, and the inverse of a root of x^n = 1 or x^n =
    // -1 is again one, so this still divides the binomial. The factor 2 makes it non-monic, which
    // requires an odd p.
    Vec reversed(stripped.rbegin(), stripped.rend());
    for (auto& c : reversed)
        c = static_cast<std::uint32_t>(std::uint64_t{c} * 2 % p);
    result.push_back(reversed);
    for (int k = 0; k < 3; ++k) {
        Vec product{1};
        for (const Vec& phi : phis)
            if (gen() % 2 == 0)
                product = Mul(product, phi, p);
        // Products of degree below 2 are left out, so the list holds three to six polynomials.
        if (product.size() >= 3)
            result.push_back(product);
    }
    return result;
}

TEST(FactorizerFpFactor, BinomialKernelIsBerlekampsNullSpace)
{
    struct Case
    {
        std::uint32_t p;
        std::int32_t n;
        bool plus;
    };
    const std::vector<Case> cases = {
        {11, 12, false},  {11, 30, true},  {13, 36, false}, {13, 45, true},     {17, 60, false},
        {17, 64, true},   {19, 90, false}, {23, 105, true}, {29, 120, false},   {31, 77, true},
        {37, 100, false}, {3, 32, true},   {5, 84, false},  {46337, 40, false}, {101, 63, true},
    };
    std::mt19937 gen(20261228);
    std::size_t checked = 0;
    for (const Case& c : cases) {
        Field field(c.p);
        for (const Vec& f : BinomialDivisors(c.n, c.plus, c.p, gen)) {
            SCOPED_TRACE(::testing::Message()
                         << "p=" << c.p << " n=" << c.n << (c.plus ? " x^n+1" : " x^n-1")
                         << " deg f=" << f.size() - 1);
            Poly fp = P(f);
            const std::size_t size = f.size() - 1;
            std::vector<FFelem> matrix(size * size);
            FlintBerlekampMatrix(matrix.data(), fp.get());
            FFelem* expected = nullptr;
            const std::int32_t dim =
                FFkernelByColumns(&expected, static_cast<std::int32_t>(size),
                                  static_cast<std::int32_t>(size), matrix.data());
            std::unique_ptr<FFelem[], void (*)(FFelem*)> expectedOwner(expected, FFkernelFree);
            FFelem* basis = nullptr;
            // When n exceeds the degree of f by more than BinomialKernelMaxExcess the function
            // declines with -1 instead of computing, and the caller is left to use the matrix.
            // Random products of few cyclotomic factors can reach this.
            if (c.n - static_cast<std::int32_t>(size) > BinomialKernelMaxExcess) {
                EXPECT_EQ(BinomialKernel(&basis, fp.get(), c.n, c.plus), -1);
                continue;
            }
            ++checked;
            ASSERT_EQ(BinomialKernel(&basis, fp.get(), c.n, c.plus), dim);
            std::unique_ptr<FFelem[], void (*)(FFelem*)> owner(basis, FFkernelFree);
            const std::size_t words = static_cast<std::size_t>(dim) * size;
            // The two bases must agree word for word, not merely span the same space, because the
            // splitting combines the vectors in their order and another basis would lead to other
            // draws.
            EXPECT_EQ(std::vector<FFelem>(basis, basis + words),
                      std::vector<FFelem>(expected, expected + words));
        }
    }
    // Each case's binomial, stripped and reversed divisors at least.
    EXPECT_GE(checked, 3 * cases.size());
}

TEST(FactorizerFpFactor, BinomialKernelDeclinesWhatItCannotProve)
{
    Field field(13);
    // (x^12 - 1)/(x - 1) divides x^12 - 1 but not x^11 - 1, x^13 - 1 or x^12 + 1.
    const Vec f = Quot(XPowerPlus(12, 12), {12, 1}, 13);
    Poly fp = P(f);
    struct Case
    {
        const char* what;
        const DUPFF* f;
        std::int32_t n;
        bool plus;
    };
    Poly phi3 = P(CyclotomicModP(3, 13));
    Poly linear = P({12, 1});
    // The polynomial is x^2 - 1, with -1 written as 12.
    Poly quadratic = P({12, 0, 1});
    Poly notSquareFree = P(Mul(Vec{1, 1}, Vec{1, 1}, 13));
    const std::vector<Case> cases = {
        {"another exponent", fp.get(), 11, false},
        {"the next exponent", fp.get(), 13, false},
        {"the other sign", fp.get(), 12, true},
        // x^2 - 1 divides x^26 - 1 = (x^2 - 1)^13, where the orbits do not give the null space.
        {"p divides the order", quadratic.get(), 26, false},
        {"exponent far above the degree", phi3.get(), 3 * (BinomialKernelMaxExcess + 1), false},
        {"degree 1", linear.get(), 12, false},
        // (x + 1)^2 divides x^26 - 1 = (x^2 - 1)^13 modulo 13, which is not square-free.
        {"a square modulo p", notSquareFree.get(), 26, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FFelem word = 0;
        // Starts as a non-null pointer, so finding null afterwards shows that a declined call
        // cleared it.
        FFelem* basis = &word;
        EXPECT_EQ(BinomialKernel(&basis, c.f, c.n, c.plus), -1);
        EXPECT_EQ(basis, nullptr);
    }
    // The exponent of phi3 just inside the excess allowed still applies.
    FFelem* basis = nullptr;
    // The integer division makes the exponent a multiple of 3 not above BinomialKernelMaxExcess,
    // and Phi_3 divides x^n - 1 for such n. The dimension is 2 because x^2 + x + 1 has the roots 3
    // and 9 modulo 13.
    EXPECT_EQ(BinomialKernel(&basis, phi3.get(), 3 * (BinomialKernelMaxExcess / 3), false), 2);
    FFkernelFree(basis);
    // Misuse is an error, unlike the -1 for input that the method merely does not cover: a null
    // output, an exponent of 0, and the coefficient 20, which is no residue modulo 13.
    ExpectError([&] { BinomialKernel(nullptr, fp.get(), 12, false); }, ERR::BadArg,
                "BinomialKernel");
    ExpectError([&] { BinomialKernel(&basis, fp.get(), 0, false); }, ERR::BadArg, "BinomialKernel");
    Poly notResidues = P({20, 1});
    ExpectError([&] { BinomialKernel(&basis, notResidues.get(), 12, false); }, ERR::BadArg,
                "BinomialKernel");
    ExpectError([&] { DUPFFfactorMonic(fp.get(), -1, false); }, ERR::BadArg, "DUPFFfactor");
}

TEST(FactorizerFpFactor, FactorOfBinomialDivisorsIsFactorMadeMonic)
{
    // The factors, their order and the next random value against DUPFFfactor's, for divisors
    // of binomials and for polynomials that divide no binomial of the exponent given (which
    // take Berlekamp's matrix through the same code).
    std::mt19937 gen(1228);
    unsigned seed = 0;
    for (const std::uint32_t p : {11u, 13u, 17u, 29u, 37u, 3u}) {
        Field field(p);
        // The step of 1 to 9 comes from gen, so the exponents tried depend on the draws made
        // inside the loop. Where p divides n the binomial is a p-th power, and multiplicities
        // above 1 are compared too.
        for (std::int32_t n = 2; n <= 150; n += 1 + static_cast<std::int32_t>(gen() % 9)) {
            for (const bool plus : {false, true}) {
                std::vector<Vec> inputs = BinomialDivisors(n, plus, p, gen);
                inputs.push_back(RandomMonic(gen, 2 + static_cast<std::int32_t>(gen() % 60), p));
                for (const Vec& f : inputs) {
                    SCOPED_TRACE(::testing::Message()
                                 << "p=" << p << " n=" << n << (plus ? " x^n+1" : " x^n-1")
                                 << " deg f=" << f.size() - 1);
                    Poly fp = P(f);
                    // Stripping x - 1 and x + 1 may leave a constant, which has no factors to
                    // compare.
                    if (fp->myDeg < 1)
                        continue;
                    // A new seed for each input, set before both calls, so that the two
                    // factorizations start from the same random state.
                    ++seed;
                    std::srand(seed);
                    List expected(DUPFFfactor(fp.get()));
                    const int expectedNext = std::rand();
                    std::srand(seed);
                    List list(DUPFFfactorMonic(fp.get(), n, plus));
                    EXPECT_EQ(std::rand(), expectedNext);
                    DUPFFlist a = expected.get();
                    DUPFFlist b = list.get();
                    for (; a != nullptr && b != nullptr; a = a->myNext, b = b->myNext) {
                        // The left side is not normalised, so the factors of DUPFFfactorMonic must
                        // already be monic. Walking the two lists in step also compares their
                        // order.
                        EXPECT_EQ(Coeffs(b->myPoly), Monic(Coeffs(a->myPoly), p));
                        EXPECT_EQ(b->myMultiplicity, a->myMultiplicity);
                    }
                    EXPECT_TRUE(a == nullptr && b == nullptr) << "lists of different lengths";
                }
            }
        }
    }
}

} // namespace
} // namespace Zarta
