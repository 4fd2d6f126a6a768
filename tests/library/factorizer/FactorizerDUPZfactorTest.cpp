// Tests of the factorizer's univariate factorization over the integers.
#include "factorizer/FactorizerDUPZfactor.h"

#include "factorizer/FactorizerCyclotomic.h"
#include "factorizer/FactorizerDUPFp.h"
#include "factorizer/FactorizerFp.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

using Factors = UFactors;

using FactorList = std::vector<std::pair<std::string, std::int32_t>>;

// Keeps the stored order of the linked list, so comparing two of these lists checks the order of
// the factors as well as the factors. The texts and multiplicities are copies; the list still
// belongs to the caller's holder.
FactorList ListOf(const DUPZfactors* r)
{
    FactorList list;
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext)
        list.emplace_back(ShowU(node->myPoly), node->myMultiplicity);
    return list;
}

// content * prod factor^m == f, and every factor has a positive leading coefficient.
void ExpectProductIsInput(const DUPZ* f, const DUPZfactors* r)
{
    // Starts as the constant 1 only to get storage; its coefficient is then overwritten with the
    // content, so that the multiplications below begin from the content.
    UPoly product(DUPZconst(1));
    mpz_set(product->myCoeffs[0], r->myContent);
    // The zero polynomial has degree -1, here and in FromCoeffs. Left at degree 0, the product for
    // input 0 would have a zero leading coefficient and not be in the form of the input it is
    // compared with.
    product->myDeg = mpz_sgn(r->myContent) == 0 ? -1 : 0;
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext) {
        // A factorization is fixed only up to signs, so all signs are pushed into the content:
        // -2*x^2 + 2 is -2 times (x + 1)(x - 1), not 2 times (x + 1)(1 - x).
        EXPECT_GT(mpz_sgn(node->myPoly->myCoeffs[node->myPoly->myDeg]), 0);
        // DUPZmul builds a new polynomial from the old product before reset releases it, so the
        // old one is still alive while it is read.
        for (std::int32_t k = 0; k < node->myMultiplicity; ++k)
            product.reset(DUPZmul(product.get(), node->myPoly));
    }
    // Compared as text, so a failure prints both polynomials. This proves that the product is
    // right, not that the factors are irreducible; the tests with expected factors cover that.
    EXPECT_EQ(ShowU(product.get()), ShowU(f));
}

// Each case is checked for its content, for its factors in the exact order returned, and for its
// product. In the listed answers a factor of lower multiplicity stands before one of higher
// multiplicity, as x^3 + 2 before (3*x - 1)^2.
TEST(FactorizerDUPZfactor, KnownAnswersInTheirOrder)
{
    struct Case
    {
        std::string myInput;
        ZZ myContent;
        // An empty list switches the comparison of factors off, and the case then rests on its
        // content and its product.
        FactorList myFactors;
    };
    const std::vector<Case> cases = {
        {"0", ZZ(0), {}},
        {"-7", ZZ(-7), {}},
        {"-2*x^2 + 2", ZZ(-2), {{"x + 1", 1}, {"x - 1", 1}}},
        {"x^2*(x + 1)^3", ZZ(1), {{"x", 2}, {"x + 1", 3}}},
        // 2x - 1 from the reversed small-root pass; x^2 + 1 proven irreducible at 11.
        {"(2*x - 1)*(x^2 + 1)", ZZ(1), {{"2*x - 1", 1}, {"x^2 + 1", 1}}},
        {"x^4 + 1", ZZ(1), {{"x^4 + 1", 1}}},
        {"-(3*x - 1)^2*(x^3 + 2)", ZZ(-1), {{"x^3 + 2", 1}, {"3*x - 1", 2}}},
        {"12*(x^2 + x + 1)^3*x", ZZ(12), {{"x", 1}, {"x^2 + x + 1", 3}}},
        {"(x^5 + x + 3)*(x^2 + 3)*(5*x^3 - 7)", ZZ(1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myInput);
        UPoly f = ReadUPoly(c.myInput);
        Factors r(DUPZfactor(f.get()));
        EXPECT_EQ(ZZ(CopyFromMPZ(), r->myContent), c.myContent);
        // Without this condition the last case, whose factors are not spelled out, would be
        // compared with an empty list and fail.
        if (!c.myFactors.empty()) {
            EXPECT_EQ(ListOf(r.get()), c.myFactors);
        }
        ExpectProductIsInput(f.get(), r.get());
    }
}

// Checks the helper SwinnertonDyer against fixed coefficients, so that tests which take their
// input from it do not rest on the helper alone.
TEST(FactorizerDUPZfactor, SwinnertonDyerBuilderGivesTheKnownCoefficients)
{
    // Computed once with an independent system as resultants over sqrt(2), ..., sqrt(11).
    const std::vector<std::vector<const char*>> known = {
        {"1", "0", "-136", "0", "6476", "0", "-141912", "0", "1513334", "0", "-7453176", "0",
         "13950764", "0", "-5596840", "0", "46225"},
        {"1",
         "0",
         "-448",
         "0",
         "84864",
         "0",
         "-9028096",
         "0",
         "602397952",
         "0",
         "-26625650688",
         "0",
         "801918722048",
         "0",
         "-16665641517056",
         "0",
         "239210760462336",
         "0",
         "-2349014746136576",
         "0",
         "15459151516270592",
         "0",
         "-65892492886671360",
         "0",
         "172580952324702208",
         "0",
         "-255690851718529024",
         "0",
         "183876928237731840",
         "0",
         "-44660812492570624",
         "0",
         "2000989041197056"}};
    for (int n : {4, 5}) {
        const Dense S = SwinnertonDyer(n);
        // The first row belongs to n = 4, with 17 coefficients for degree 16, and the second to n
        // = 5, with 33 for degree 32.
        const std::vector<const char*>& data = known[static_cast<std::size_t>(n - 4)];
        // An assertion that ends the test, because the loop below indexes data by the size of S
        // and would read past its end if S were longer.
        ASSERT_EQ(S.size(), data.size());
        // The known rows run from the leading coefficient down and S from the constant term up, so
        // index i of one meets index size - 1 - i of the other. For n = 4, data[16] = 46225 is
        // compared with S[0].
        for (std::size_t i = 0; i < S.size(); ++i)
            EXPECT_EQ(S[S.size() - 1 - i], Z(data[i])) << "n = " << n << ", i = " << i;
    }
}

// Multiplies known irreducible polynomials with chosen powers and a constant, factorizes the
// result, and expects the same ingredients back up to sign and order.
TEST(FactorizerDUPZfactor, RandomProductsWithContentsSignsAndMultiplicities)
{
    // A fixed seed gives the same stream of draws in each run; the rounds share the generator, so
    // a round's polynomials depend on the rounds before it.
    std::mt19937_64 gen(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Eisenstein factors are irreducible; lead and constant coefficients of very different
        // sizes make both orientations occur.
        std::vector<Dense> irreducible = {RandomEisenstein(gen, 3 + round, 20 + 30 * round, 3),
                                          RandomEisenstein(gen, 8, 40, 5),
                                          RandomEisenstein(gen, 2 + 2 * round, 10, 7)};
        // Reversing the coefficients swaps the leading and constant ones. It keeps the polynomial
        // irreducible because an Eisenstein polynomial has a nonzero constant term. The new
        // leading coefficient may be negative, which is why signs are handled below.
        if (round % 2 == 1)
            std::reverse(irreducible[0].begin(), irreducible[0].end());
        // The middle power runs through 1, 2, 3 as the round advances, so the powers are 1, 1, 2
        // in round 0 and 1, 3, 2 in round 2. Factors of equal and of different multiplicity both
        // occur.
        const std::vector<int> powers = {1, 1 + round % 3, 2};
        // A one-element list is a constant polynomial, so the whole product carries the factor -6
        // in even rounds and 35 in odd ones.
        Dense f{ZZ(round % 2 == 0 ? -6 : 35)};
        for (std::size_t i = 0; i < irreducible.size(); ++i)
            f = Mul(f, Power(irreducible[i], powers[i]));
        UPoly u = ToUPoly(f);
        Factors r(DUPZfactor(u.get()));
        ExpectProductIsInput(u.get(), r.get());
        // The content carries the sign of the leading coefficient.
        const ZZ scale(round % 2 == 0 ? -6 : 35);
        // Irreducible factors over the integers have content 1, so the magnitude is that of the
        // scale alone. If the leading coefficients, counted with their powers, give a negative
        // sign in an odd round, f.back() is negative and the content must be -35.
        EXPECT_EQ(ZZ(CopyFromMPZ(), r->myContent), f.back() < 0 ? -abs(scale) : abs(scale));
        // Sets rather than lists, since the order of random factors is not known in advance;
        // multisets, so that a factor reported twice is not merged into one.
        std::multiset<std::pair<std::string, std::int32_t>> expected, got;
        for (std::size_t i = 0; i < irreducible.size(); ++i) {
            Dense g = irreducible[i];
            // The factorizer returns factors with positive leading coefficients, so a generated
            // factor with a negative one is expected in its negated form.
            if (g.back() < 0)
                for (ZZ& c : g)
                    c = -c;
            UPoly gu = ToUPoly(g);
            expected.emplace(ShowU(gu.get()), powers[i]);
        }
        for (const auto& factor : ListOf(r.get()))
            got.insert(factor);
        EXPECT_EQ(got, expected);
    }
}

// The parts are only separated by multiplicity, not split further: in x^3*(x + 5)^3 both factors
// have multiplicity 3 and stay together as x^2 + 5*x. Constants are dropped, so 7 gives no parts
// and the 4 of the third case appears nowhere. The parts come in rising multiplicity.
TEST(FactorizerDUPZfactor, SquareFreeDecomposition)
{
    struct Case
    {
        std::string myInput;
        FactorList myParts;
    };
    const std::vector<Case> cases = {
        {"7", {}},
        {"x^2 + 1", {{"x^2 + 1", 1}}},
        {"4*(x + 1)^2*(x - 1)^3*(x^2 + 2)", {{"x^2 + 2", 1}, {"x + 1", 2}, {"x - 1", 3}}},
        {"x^3*(x + 5)^3", {{"x^2 + 5*x", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myInput);
        UPoly f = ReadUPoly(c.myInput);
        DUPZlistHolder parts(DUPZsqfree_factors(f.get()));
        FactorList got;
        for (DUPZlist node = parts.get(); node != nullptr; node = node->myNext)
            got.emplace_back(ShowU(node->myPoly), node->myMultiplicity);
        EXPECT_EQ(got, c.myParts);
    }
}

// Feeds made-up degree patterns of two modular factorizations of a quartic to
// UpdatePossibleDegrees and follows how they jointly rule out every proper factor.
TEST(FactorizerDUPZfactor, PossibleDegreesProveIrreducibility)
{
    FFHolder field(FFctor(11));
    // The field of 11 elements is made current before the polynomials over it are built.
    FFselect(field.get());
    // Builds a list of the monomials x^d, each with multiplicity 1. They are not irreducible, but
    // they stand in for modular factors because only their degrees count here.
    auto list = [](std::vector<std::int32_t> degrees) {
        DUPFFlist result = nullptr;
        for (std::int32_t d : degrees) {
            DUPFF* g = DUPFFnew(d);
            g->myCoeffs[d] = 1;
            g->myDeg = d;
            result = DUPFFlist_append(result, DUPFFlist_node(g, 1));
        }
        return DUPFFlistHolder(result);
    };
    // Entry d tells whether a factor of degree d over the integers is still possible. Degree 4
    // needs the five entries 0 to 4, all open at the start.
    std::vector<char> flags(5, 1);
    DUPFFlistHolder first = list({1, 3});
    // Factors of degrees 1 and 3 combine to degrees 0, 1, 3 and 4, so only entry 2 is closed.
    // Degrees 1 and 3 remain possible, nothing is proven, and the result is 0.
    EXPECT_EQ(UpdatePossibleDegrees(flags, first.get()), 0);
    EXPECT_EQ(flags, (std::vector<char>{1, 1, 0, 1, 1}));
    DUPFFlistHolder second = list({2, 2});
    // Degrees 2 and 2 combine to 0, 2 and 4. Of these, 2 was closed by the first list, and 1 and 3
    // are closed now, so just the trivial degrees 0 and 4 remain and the result is 1. Neither list
    // would prove this alone.
    EXPECT_EQ(UpdatePossibleDegrees(flags, second.get()), 1);
    EXPECT_EQ(flags, (std::vector<char>{1, 0, 0, 0, 1}));
}

// The table of polynomials: deterministic from one linear congruential generator, every draw in
// a statement of its own so that the order of draws does not depend on the compiler.
class TableRandom
{
public:
    // Returns a value from lo to hi, both included; hi must not be below lo. The shift keeps the
    // upper 31 bits, because the low bits of a generator modulo 2^64 repeat with short periods.
    // The widest range used here, -1000000000 to 1000000000, has 2000000001 values and still fits
    // below 2^31.
    std::int64_t operator()(std::int64_t lo, std::int64_t hi)
    {
        // Unsigned arithmetic wraps modulo 2^64, which is the modulus of the generator and well
        // defined.
        myState = myState * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo +
               static_cast<std::int64_t>((myState >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
    }

private:
    // The digests of the table test depend on this start value: another one changes the random
    // polynomials from the first draw on.
    std::uint64_t myState = 12345;
};

// Takes the coefficients from the constant term up: {1, 0, -10, 0, 1} is x^4 - 10x^2 + 1. Zeros at
// the end are allowed and dropped, so {5, 0, 0} is the constant 5, and an empty or all-zero list
// gives the zero polynomial.
UPoly FromCoeffs(const std::vector<long>& c)
{
    std::int32_t d = static_cast<std::int32_t>(c.size()) - 1;
    // Keeps the rule that the coefficient at myDeg is nonzero; for the zero polynomial the loop
    // runs down to -1.
    while (d >= 0 && c[static_cast<std::size_t>(d)] == 0)
        --d;
    // The zero polynomial has d = -1 but still gets storage for one coefficient.
    UPoly f(DUPZnew(std::max(d, 0)));
    for (std::int32_t i = 0; i <= d; ++i)
        mpz_set_si(f->myCoeffs[i], c[static_cast<std::size_t>(i)]);
    f->myDeg = d;
    return f;
}

UPoly Times(const UPoly& a, const UPoly& b)
{
    return UPoly(DUPZmul(a.get(), b.get()));
}

// Multiplies m times starting from 1, so m = 0 gives the constant 1 and the argument is left
// unchanged.
UPoly ToThe(const UPoly& a, std::int64_t m)
{
    UPoly r = FromCoeffs({1});
    for (std::int64_t i = 0; i < m; ++i)
        r = Times(r, a);
    return r;
}

// x^n + c.
UPoly Binomial(std::int32_t n, long c)
{
    // n must be at least 1; at 0 both assignments below would hit the same entry and c would be
    // lost.
    std::vector<long> coeffs(static_cast<std::size_t>(n) + 1, 0);
    coeffs[0] = c;
    coeffs[static_cast<std::size_t>(n)] = 1;
    return FromCoeffs(coeffs);
}

// The n-th cyclotomic polynomial: x^n - 1 divided by those of the proper divisors of n.
UPoly CyclotomicU(std::int32_t n)
{
    // Uses only division of binomials and not CyclotomicPoly, so the table does not depend on the
    // function that another test here checks. For n = 6, x^6 - 1 is divided by x - 1, x + 1 and
    // x^2 + x + 1, which leaves x^2 - x + 1.
    UPoly f = Binomial(n, -1);
    for (std::int32_t d = 1; d < n; ++d) {
        if (n % d != 0)
            continue;
        // The recursion ends at n = 1, where no proper divisor exists and x - 1 is returned as it
        // is.
        UPoly g = CyclotomicU(d);
        // The division is exact, since x^n - 1 is the product of the cyclotomic polynomials of all
        // divisors of n.
        f.reset(DUPZdiv(f.get(), g.get()));
    }
    return f;
}

// Draws deg + 1 coefficients from the constant term up, each from -bound to bound.
UPoly RandomPoly(TableRandom& rnd, std::int32_t deg, long bound)
{
    std::vector<long> c(static_cast<std::size_t>(deg) + 1);
    for (long& x : c)
        x = rnd(-bound, bound);
    // Makes the degree exactly deg. The replacement takes no further draw, so the number of draws
    // depends on deg alone.
    if (c.back() == 0)
        c.back() = 1;
    return FromCoeffs(c);
}

// The position of a case becomes the seed of its factorization, and the draws run through all
// cases, so inserting, removing or reordering cases or draws changes what the digests of later
// cases stand for. New cases belong at the end.
std::vector<std::pair<std::string, UPoly>> FactorizationTable(bool large)
{
    TableRandom rnd;
    std::vector<std::pair<std::string, UPoly>> cases;
    for (std::int32_t n :
         {2, 6, 12, 15, 30, 36, 60, 64, 90, 105, 120, 180, 210, 231, 240, 330, 385, 420, 462}) {
        cases.emplace_back("x^" + std::to_string(n) + "-1", Binomial(n, -1));
        cases.emplace_back("x^" + std::to_string(n) + "+1", Binomial(n, 1));
    }
    // These two take no draws, so the random polynomials stay the same, but each later case moves
    // two positions on: cyc0 is the 39th without them and the 41st with them.
    if (large) {
        cases.emplace_back("x^1155-1", Binomial(1155, -1));
        cases.emplace_back("x^1000+1", Binomial(1000, 1));
    }
    // Products of cyclotomic polynomials, some with multiplicities, times random factors and x^k.
    for (int k = 0; k < 40; ++k) {
        UPoly f = FromCoeffs({1});
        const std::int64_t parts = rnd(2, 6);
        for (std::int64_t j = 0; j < parts; ++j) {
            const std::int64_t n = rnd(1, 70);
            // When k is not a multiple of 3 the range is 1 to 1, which gives multiplicity 1 but
            // still advances the generator. Skipping the draw would change all that follow.
            const std::int64_t m = rnd(1, k % 3 == 0 ? 3 : 1);
            f = Times(f, ToThe(CyclotomicU(static_cast<std::int32_t>(n)), m));
        }
        if (k % 2 == 1) {
            const std::int64_t d = rnd(1, 8);
            f = Times(f, RandomPoly(rnd, static_cast<std::int32_t>(d), 20));
        }
        // The factor is x + c. A drawn 0 is replaced by 3, so that it does not turn into plain x.
        if (k % 5 == 0) {
            const std::int64_t c = rnd(-12, 12);
            f = Times(f, FromCoeffs({c == 0 ? 3 : c, 1}));
        }
        cases.emplace_back("cyc" + std::to_string(k), std::move(f));
    }
    for (int k = 0; k < 60; ++k) {
        // The degree is drawn in its own statement; the call below then holds a single argument
        // that draws, so the order in which its arguments are evaluated does not matter.
        const std::int64_t d = rnd(1, 45);
        cases.emplace_back("rand" + std::to_string(k), RandomPoly(rnd, static_cast<std::int32_t>(d),
                                                                  k % 3 == 0 ? 1000000000 : 30));
    }
    // Products of random factors with multiplicities and a content.
    for (int k = 0; k < 60; ++k) {
        // The constant contributes a content of 1 to 6, to which the random factors may add their
        // own common divisors.
        UPoly f = FromCoeffs({static_cast<long>(rnd(1, 6))});
        const std::int64_t parts = rnd(2, 6);
        for (std::int64_t j = 0; j < parts; ++j) {
            const std::int64_t d = rnd(1, 14);
            // Small coefficients for odd k and large ones for even k. The factor is drawn before
            // its multiplicity, and this order is part of the table.
            UPoly g = RandomPoly(rnd, static_cast<std::int32_t>(d), k % 2 ? 5 : 100000);
            const std::int64_t m = rnd(1, k % 4 == 0 ? 3 : 1);
            f = Times(f, ToThe(g, m));
        }
        cases.emplace_back("prod" + std::to_string(k), std::move(f));
    }
    // Rational roots and reciprocals of integers.
    for (int k = 0; k < 20; ++k) {
        const std::int64_t d = rnd(2, 10);
        UPoly f = RandomPoly(rnd, static_cast<std::int32_t>(d), 50);
        for (int j = 0; j < 3; ++j) {
            const std::int64_t c0 = rnd(-10, 10);
            // The leading coefficient is at least 1, so the factor c1*x + c0 stays linear with
            // root -c0/c1: c0 = -3 and c1 = 2 give 2x - 3 with root 3/2.
            const std::int64_t c1 = rnd(1, 12);
            f = Times(f, FromCoeffs({c0, c1}));
        }
        cases.emplace_back("roots" + std::to_string(k), std::move(f));
    }
    // The minimal polynomials of sqrt(2) + sqrt(3) and of sqrt(2) + sqrt(3) + sqrt(5). They are
    // irreducible over the integers, yet modulo any prime they split into factors of degree at
    // most 2, so the modular factors must be recombined.
    cases.emplace_back("sd2", FromCoeffs({1, 0, -10, 0, 1}));
    cases.emplace_back("sd3", FromCoeffs({576, 0, -960, 0, 352, 0, -40, 0, 1}));
    cases.emplace_back("x^4+1", FromCoeffs({1, 0, 0, 0, 1}));
    // The product of the 24th and the 8th cyclotomic polynomials, both of which split modulo every
    // prime.
    cases.emplace_back("(x^8-x^4+1)(x^4+1)", Times(FromCoeffs({1, 0, 0, 0, -1, 0, 0, 0, 1}),
                                                   FromCoeffs({1, 0, 0, 0, 1})));
    return cases;
}

// The text of a factorization with the next value of std::rand, which shows how many draws it
// took: content, then every factor's coefficients with its multiplicity, in order.
std::string FactorizationText(const DUPZfactors* r)
{
    // Given no buffer, GMP allocates the string itself. The holder releases it with std::free,
    // which matches GMP's default allocation by malloc, also if the copy into std::string throws.
    auto text = [](mpz_srcptr c) {
        std::unique_ptr<char, void (*)(void*)> s(mpz_get_str(nullptr, 10, c), std::free);
        return std::string(s.get());
    };
    std::string s = text(r->myContent) + ";";
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext) {
        // Coefficients run from the constant term up, so 2x - 1 taken once is written [-1,2]^1;
        // and -2*x^2 + 2 begins with -2;[1,1]^1;[-1,1]^1;.
        s += "[";
        for (std::int32_t i = 0; i <= node->myPoly->myDeg; ++i)
            s += (i > 0 ? "," : "") + text(node->myPoly->myCoeffs[i]);
        s += "]^" + std::to_string(node->myMultiplicity) + ";";
    }
    // This takes a draw itself, so the text must be made once for each factorization, and a second
    // call on the same factors gives a different ending.
    return s + "rand=" + std::to_string(std::rand());
}

TEST(FactorizerDUPZfactor, TableOfFactorizationsIsUnchanged)
{
    // Digests of FactorizationText for the table's polynomials (those factorized in a few
    // milliseconds), each factorized after std::srand(i) with i its position from 1, as the
    // factorizer gave them with its word-loop kernels alone: the fast products, remainders and
    // powers must give the same factors in the same order after the same random draws.
    const std::map<std::string, std::uint64_t> expected = {
        {"x^2-1", 0x3fac301b83d6501eULL},
        {"x^2+1", 0xa9c9ec4ef6fec116ULL},
        {"x^6-1", 0x663da2b8e225fa68ULL},
        {"x^6+1", 0xe687e78c953272d0ULL},
        {"x^12-1", 0x6813173ddf1afbfdULL},
        {"x^12+1", 0x8cabf7cbbcddea79ULL},
        {"x^15-1", 0x74cfe159f8c8a44cULL},
        {"x^15+1", 0x973a0f2add5fd172ULL},
        {"x^30-1", 0x0d9477b12c10ba28ULL},
        {"x^30+1", 0xd7e38b351797ca45ULL},
        {"x^36-1", 0x5a8f50750a92c2c1ULL},
        {"x^36+1", 0x53c6790ee4b4c452ULL},
        {"x^60-1", 0x0d8a08e058844056ULL},
        {"x^60+1", 0xe4a132e4241bb323ULL},
        {"x^64-1", 0x0c12df10860a4cd0ULL},
        {"x^64+1", 0x16bfedf5cc766bb8ULL},
        {"x^90-1", 0x8477b171deb74349ULL},
        {"x^90+1", 0xd6855b8e403799f3ULL},
        {"x^105-1", 0xdb3e8f7ec8da2d96ULL},
        {"x^105+1", 0xf5ef323fb775860aULL},
        {"x^120-1", 0x94aabc18f2a78815ULL},
        {"x^180-1", 0xa204017b789806dfULL},
        {"x^180+1", 0x3e376c988f2851cdULL},
        {"x^210-1", 0x30bd41491a2cfe94ULL},
        {"x^210+1", 0x3c911998a62417a0ULL},
        {"x^231-1", 0x5eb7012a0f2c3238ULL},
        {"x^231+1", 0xd43eba0369332672ULL},
        {"cyc0", 0xb847fc064167f67bULL},
        {"cyc1", 0x02fdb19e802d1694ULL},
        {"cyc2", 0xc70343d532b2787bULL},
        {"cyc3", 0x718d3a53c29115ddULL},
        {"cyc4", 0x4f06df07c2db635fULL},
        {"cyc5", 0x9fd9bbd44c09aa1cULL},
        {"cyc6", 0x7a7f97e4b337e403ULL},
        {"cyc7", 0xbeb68154cc2e3718ULL},
        {"cyc8", 0x7976aaf5ac47b5faULL},
        {"cyc9", 0xedfb406be49cfd01ULL},
        {"cyc10", 0xc2ffda7702e675ecULL},
        {"cyc11", 0x1806da515d8e17deULL},
        {"cyc12", 0x3e178f7869a3f231ULL},
        {"cyc13", 0x118c2f2f90adf8ccULL},
        {"cyc14", 0xd431ba41f287c163ULL},
        {"cyc15", 0x84c00e84e72181b6ULL},
        {"cyc16", 0x7735736ee6caa18dULL},
        {"cyc17", 0x8e3a1e499c7dbe78ULL},
        {"cyc18", 0x99690d274898d989ULL},
        {"cyc19", 0x2415dd7f32a2a0b1ULL},
        {"cyc20", 0x7021126c814465d6ULL},
        {"cyc21", 0x291b47bda3b1e9b1ULL},
        {"cyc22", 0xd10f148089c87c0dULL},
        {"cyc23", 0xaf8aec469b26cf6dULL},
        {"cyc24", 0xe463650eb36733faULL},
        {"cyc25", 0xf6e109d40d3f4c9bULL},
        {"cyc26", 0x186b6c002c8c7c79ULL},
        {"cyc27", 0x968e5b3f1e8413fcULL},
        {"cyc28", 0xb3b6796eaba0463fULL},
        {"cyc29", 0x10c010c2d0340b37ULL},
        {"cyc30", 0x3845ce369fb617e1ULL},
        {"cyc31", 0x8b344574dd554e93ULL},
        {"cyc32", 0x4aa4e76b721c1632ULL},
        {"cyc33", 0xcf5b98e3750bdb7bULL},
        {"cyc34", 0xfa774d2447784accULL},
        {"cyc35", 0x84e8e70907d5b42dULL},
        {"cyc36", 0xb5c3e93d2067c359ULL},
        {"cyc37", 0x6f46a706fbaf5110ULL},
        {"cyc38", 0x1fa448f6bbe1c762ULL},
        {"cyc39", 0x4681e034c77b6a78ULL},
        {"rand0", 0x117f55b664f8c345ULL},
        {"rand1", 0xe28206b13aab9de5ULL},
        {"rand2", 0x8a52ab9e91f50844ULL},
        {"rand3", 0x35ffdd9628ded9f4ULL},
        {"rand4", 0x19e04f65e9b145c7ULL},
        {"rand5", 0xe7269491ca968ad2ULL},
        {"rand6", 0xc61880c38ee8af03ULL},
        {"rand7", 0xa76c2aa152e0acffULL},
        {"rand8", 0xeff08da9ef76c8caULL},
        {"rand9", 0xef346c9638fd80a7ULL},
        {"rand10", 0x332f425086fc5cf4ULL},
        {"rand11", 0x47228fc3450ed5cbULL},
        {"rand12", 0xe4db855335b8b8b0ULL},
        {"rand13", 0x0a4fab0507f44cc3ULL},
        {"rand14", 0xfbc950d1c42fe708ULL},
        {"rand15", 0x432ec684463a140aULL},
        {"rand16", 0x1753abe3b770be53ULL},
        {"rand17", 0x9b6776c3eeebfdf3ULL},
        {"rand18", 0xd4ae35f93ec7adf0ULL},
        {"rand19", 0xdb4d2468d8ea1e3cULL},
        {"rand20", 0xa624a709a2d0df86ULL},
        {"rand21", 0x59a798e3d76d3096ULL},
        {"rand22", 0x51e805f0ec620966ULL},
        {"rand23", 0xe1b9cd61d1eef758ULL},
        {"rand24", 0x31156ff55e0283d2ULL},
        {"rand25", 0x48549e3d9c5656c3ULL},
        {"rand26", 0x0021ad6427818d6cULL},
        {"rand27", 0x85cde919e60292e7ULL},
        {"rand28", 0x3c6c444a2b740a1fULL},
        {"rand29", 0x741506fe9912937aULL},
        {"rand30", 0xbc4169b426602a55ULL},
        {"rand31", 0x14b0c508aa6199f3ULL},
        {"rand32", 0x98b36f66231ea430ULL},
        {"rand33", 0xe4a830ae13bc5443ULL},
        {"rand34", 0xb7b81bf961a435d6ULL},
        {"rand35", 0x3504355895b47d2cULL},
        {"rand36", 0xb726a10fead24e80ULL},
        {"rand37", 0x89b2bc75c3230e59ULL},
        {"rand38", 0x358ca3bb0df45585ULL},
        {"rand39", 0xcb657fffcbcd1317ULL},
        {"rand40", 0x8cd4ef1bde3212c6ULL},
        {"rand41", 0xf85645a4ebc0c96eULL},
        {"rand42", 0x6331d99a3761e125ULL},
        {"rand43", 0x07de458358429477ULL},
        {"rand44", 0x8e12fd61a1adb565ULL},
        {"rand45", 0x38cb790054518d1dULL},
        {"rand46", 0xd21826349fb4b25bULL},
        {"rand47", 0x4e4dcd2963c6a15fULL},
        {"rand48", 0xe2dbacf25f3e2259ULL},
        {"rand49", 0xc4ae98c5ba242db6ULL},
        {"rand50", 0x57ce228bbfcf77baULL},
        {"rand51", 0x8a3966cd39294d93ULL},
        {"rand52", 0xfa43c92160643affULL},
        {"rand53", 0x0c93c6c10ec1a58aULL},
        {"rand54", 0xbd1a32ccee486cf2ULL},
        {"rand55", 0x0957f22bbea1ea21ULL},
        {"rand56", 0xa32164ea28f11f03ULL},
        {"rand57", 0x70bc328ac3aa5ee5ULL},
        {"rand58", 0x65564809f5436c9eULL},
        {"rand59", 0x52b3acb5df8d4615ULL},
        {"prod0", 0xd6bda7bc1cad2fe2ULL},
        {"prod1", 0x1fb146aeca3ed415ULL},
        {"prod2", 0x0d5c8d5557a03e5eULL},
        {"prod3", 0x442e94fccac056beULL},
        {"prod4", 0xebfe5f7b76e55e71ULL},
        {"prod5", 0x4ff3bd1fe2bc15a4ULL},
        {"prod6", 0x3bb62232cb7450adULL},
        {"prod7", 0xd98ea7b7b128e895ULL},
        {"prod8", 0xaa586413ebf59372ULL},
        {"prod9", 0x5388027c0da40b44ULL},
        {"prod10", 0xa294534c62322649ULL},
        {"prod11", 0x1a504a2396a49d8bULL},
        {"prod12", 0x420652af0238a6b3ULL},
        {"prod13", 0x29950a138fe60b7fULL},
        {"prod14", 0xc42b1afc754e43eeULL},
        {"prod15", 0xdf70ac5c73b441a5ULL},
        {"prod16", 0xe288f9235bbbb2d9ULL},
        {"prod17", 0x55b3ce94d82ffa9aULL},
        {"prod18", 0x95fefc024f8bab8fULL},
        {"prod19", 0xdbf3ef4ea749ef44ULL},
        {"prod20", 0x2f34db00166fb93eULL},
        {"prod21", 0xb00c8d608635b9c9ULL},
        {"prod22", 0x6f9a7fb767d62751ULL},
        {"prod23", 0x2d2aba512bd6f189ULL},
        {"prod24", 0x648421716027c966ULL},
        {"prod25", 0x54c2470dcde32466ULL},
        {"prod26", 0x5c4ae852e2fbf76eULL},
        {"prod27", 0x9a61c10a3562fb9aULL},
        {"prod28", 0x7d6226cfda61bb3eULL},
        {"prod29", 0x953cbe8863a9e82fULL},
        {"prod30", 0x2df0919d04098ec9ULL},
        {"prod31", 0x19cf5b12cc801da6ULL},
        {"prod32", 0xa3f30baa319d0b33ULL},
        {"prod33", 0xcf386b91c8834594ULL},
        {"prod34", 0x3d3e12ac737e7b83ULL},
        {"prod35", 0xb2b53c6bc4dcdce7ULL},
        {"prod36", 0xf772100950c70e02ULL},
        {"prod37", 0x5efce294dc2732a7ULL},
        {"prod38", 0x3271837189f60810ULL},
        {"prod39", 0xa27bb3fa9ad10145ULL},
        {"prod40", 0xec4c75e0df433558ULL},
        {"prod41", 0x8c386565312d015aULL},
        {"prod42", 0xd9dd22d9aad203acULL},
        {"prod43", 0xa0631569d7108c7aULL},
        {"prod44", 0x4a12f6821206a2b5ULL},
        {"prod45", 0xe3c9760808758338ULL},
        {"prod46", 0xffca4e2fca978875ULL},
        {"prod47", 0x95965a99cc35572cULL},
        {"prod48", 0x997a1ebf975efb72ULL},
        {"prod49", 0x03c6536768a8838aULL},
        {"prod50", 0x98af6157bbc79a3fULL},
        {"prod51", 0xcde256b07c537d04ULL},
        {"prod52", 0xaa96dae1e8b87ccfULL},
        {"prod53", 0xd4698635743890dfULL},
        {"prod54", 0xb71187a198e65135ULL},
        {"prod55", 0x14609a3980a989d5ULL},
        {"prod56", 0xce2bbaeda5ffa47cULL},
        {"prod57", 0x8096fd5c4c694f4dULL},
        {"prod58", 0x68c39b96a864fee5ULL},
        {"prod59", 0x28f7953d9801dca9ULL},
        {"roots0", 0x362716f98dbbb719ULL},
        {"roots1", 0xb3248a907135f688ULL},
        {"roots2", 0x9c1029036411c045ULL},
        {"roots3", 0x9ef5da51730d5487ULL},
        {"roots4", 0x935bfa4980ede9bdULL},
        {"roots5", 0x5c63eb37e84376baULL},
        {"roots6", 0xadf7b2e9c7c11678ULL},
        {"roots7", 0x23354e941cb643eaULL},
        {"roots8", 0x905e5514487b6e05ULL},
        {"roots9", 0x908c86029bc2e70aULL},
        {"roots10", 0xcb8c00cc034f7fd9ULL},
        {"roots11", 0xc82670aecd449e8bULL},
        {"roots12", 0xa1a50696fe6c49f5ULL},
        {"roots13", 0x350938207d21d319ULL},
        {"roots14", 0x0d0a4d70d5d230f3ULL},
        {"roots15", 0x5b4fff187a903e81ULL},
        {"roots16", 0x2824e1a3d56e1cdeULL},
        {"roots17", 0xfa635447702cce04ULL},
        {"roots18", 0xa5ee220b1bffced4ULL},
        {"roots19", 0x122439c52e0c83eeULL},
        {"sd2", 0xfc92de39ef74c6ccULL},
        {"sd3", 0x95b67fc36843ab5cULL},
        {"x^4+1", 0xd8318134776aa319ULL},
        {"(x^8-x^4+1)(x^4+1)", 0xedffe7b4bc8f9da5ULL},
    };
    // Counts the cases that were really compared, for the check after the loop.
    std::size_t checked = 0;
    unsigned position = 0;
    for (const auto& [name, f] : FactorizationTable(false)) {
        // Advances before the lookup, so cases without a digest keep their place: x^120+1 is the
        // 22nd and is skipped, and x^180-1 still gets seed 23.
        ++position;
        const auto it = expected.find(name);
        if (it == expected.end())
            continue;
        SCOPED_TRACE(name);
        // Reseeding for each case makes its draws independent of the cases before it, so one
        // changed factorization does not upset the digests of the rest.
        std::srand(position);
        Factors r(DUPZfactor(f.get()));
        // Checked before the digest so that a wrong product shows up in readable form. Nothing
        // between the factorization and FactorizationText may draw from std::rand, or the value at
        // the end of the text changes.
        ExpectProductIsInput(f.get(), r.get());
        EXPECT_EQ(Digest(FactorizationText(r.get())), it->second);
        ++checked;
    }
    // A digest whose name is no longer in the table would otherwise go unnoticed, since the loop
    // only looks up names that the table has.
    EXPECT_EQ(checked, expected.size());
}

// Covers the pieces of the cyclotomic route one by one: the polynomials, the orders that occur in
// a binomial, and the recognition of a binomial.
TEST(FactorizerDUPZfactor, CyclotomicPolynomialsAndTheOrdersOfBinomials)
{
    const std::vector<std::pair<std::int32_t, std::string>> known = {
        {1, "x - 1"},
        {2, "x + 1"},
        {4, "x^2 + 1"},
        {6, "x^2 - x + 1"},
        {12, "x^4 - x^2 + 1"},
        {15, "x^8 - x^7 + x^5 - x^4 + x^3 - x + 1"},
        {30, "x^8 + x^7 - x^5 - x^4 - x^3 + x + 1"},
    };
    for (const auto& [d, text] : known) {
        SCOPED_TRACE(d);
        UPoly phi(CyclotomicPoly(d));
        EXPECT_EQ(ShowU(phi.get()), text);
    }
    // Phi_105 is the first with a coefficient outside -1..1: -2 at x^7 and x^41.
    UPoly phi105(CyclotomicPoly(105));
    // The degree is Euler's function of 105 = 3*5*7, which is 2*4*6 = 48. The coefficients are
    // symmetric, so those at 7 and 48 - 7 = 41 agree.
    EXPECT_EQ(phi105->myDeg, 48);
    EXPECT_EQ(mpz_get_si(phi105->myCoeffs[7]), -2);
    EXPECT_EQ(mpz_get_si(phi105->myCoeffs[41]), -2);
    // The divisors of 12 without 1 and 2, whose polynomials x - 1 and x + 1 are linear and are
    // left out of the orders.
    EXPECT_EQ(BinomialOrders(12, false), (std::vector<std::int32_t>{3, 4, 6, 12}));
    // The factors of x^n + 1 belong to the divisors of 2n that do not divide n: for n = 6 these
    // are 4 and 12. For n = 5 they are 2 and 10, and 2 is again left out as linear.
    EXPECT_EQ(BinomialOrders(6, true), (std::vector<std::int32_t>{4, 12}));
    EXPECT_EQ(BinomialOrders(5, true), (std::vector<std::int32_t>{10}));
    // Only x^n - 1 and x^n + 1 themselves are binomials here.
    std::int32_t n = 0;
    bool plus = false;
    // The temporary polynomial lives until the end of the full statement, so the pointer from
    // get() is valid during the call. The degree and the sign come back through n and plus.
    EXPECT_TRUE(IsBinomial(Binomial(7, 1).get(), n, plus));
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(plus);
    EXPECT_TRUE(IsBinomial(Binomial(1, -1).get(), n, plus));
    EXPECT_FALSE(plus);
    // These three fail by a constant term other than 1 or -1, by a leading coefficient other than
    // 1, and by a term in the middle. After a false result n and plus are not looked at.
    EXPECT_FALSE(IsBinomial(FromCoeffs({-2, 0, 1}).get(), n, plus));
    EXPECT_FALSE(IsBinomial(FromCoeffs({-1, 0, 2}).get(), n, plus));
    EXPECT_FALSE(IsBinomial(FromCoeffs({1, 1, 1}).get(), n, plus));
}

// The cyclotomic route for x^n - 1 and x^n + 1 gives the factorization of the lifting and the
// recombination, in the same order and after the same draws, for every n up to 100 and for
// some with many divisors beyond, from several seeds.
TEST(FactorizerDUPZfactor, CyclotomicRouteAgreesWithTheRecombination)
{
    // Seeds just before factorizing, so two runs with equal seeds can be compared as text: a route
    // that took a different number of draws would usually end in another value of std::rand.
    const auto text = [](const DUPZ* f, bool route, unsigned seed) {
        CyclotomicRouteScope scope(route);
        std::srand(seed);
        Factors r(DUPZfactor(f));
        return FactorizationText(r.get());
    };
    std::vector<std::int32_t> degrees;
    for (std::int32_t n = 1; n <= 100; ++n)
        degrees.push_back(n);
    for (std::int32_t n : {105, 120, 144, 168, 180, 210, 240, 252, 360})
        degrees.push_back(n);
    for (std::int32_t n : degrees) {
        for (int sign : {-1, 1}) {
            SCOPED_TRACE("x^" + std::to_string(n) + (sign < 0 ? "-1" : "+1"));
            UPoly f = Binomial(n, sign);
            // Gives seeds from 1 to 7, the same for both routes of one binomial: n = 13 gets 7 and
            // n = 14 gets 1.
            const unsigned seed = static_cast<unsigned>(n % 7 + 1);
            const std::string fast = text(f.get(), true, seed);
            EXPECT_EQ(fast, text(f.get(), false, seed));
            // Equal texts only show that the routes agree, so the product is also checked, on a
            // factorization made outside the scopes of the lambda.
            Factors r(DUPZfactor(f.get()));
            ExpectProductIsInput(f.get(), r.get());
        }
    }
}

// The null spaces from the orbits of the exponents give the factorizations of Berlekamp's
// matrix, in the same order and after the same draws, through the cyclotomic route and through
// the lifting, for x^n - 1 and x^n + 1 and their multiples by constants.
TEST(FactorizerDUPZfactor, BinomialKernelRouteAgreesWithTheMatrix)
{
    // The two switches are independent: the first chooses how null spaces are found, the second
    // whether the cyclotomic route is taken at all.
    const auto text = [](const DUPZ* f, bool kernelRoute, bool cyclotomicRoute, unsigned seed) {
        CyclotomicRouteScope scope(cyclotomicRoute);
        // The setter hands back the former value. It has no scope object here, so the lambda puts
        // that value back by hand on both ways out.
        const bool previous = SetBinomialKernelRoute(kernelRoute);
        std::srand(seed);
        std::string result;
        try {
            Factors r(DUPZfactor(f));
            result = FactorizationText(r.get());
        } catch (...) {
            // Without this, a factorization that throws would leave the switch changed for the
            // tests that run after it in the same process.
            SetBinomialKernelRoute(previous);
            throw;
        }
        SetBinomialKernelRoute(previous);
        return result;
    };
    std::vector<std::pair<std::int32_t, bool>> degrees; // (n, also through the lifting)
    for (std::int32_t n = 1; n <= 100; ++n)
        degrees.emplace_back(n, n <= 48);
    // These larger degrees are compared through the cyclotomic route only.
    for (std::int32_t n : {144, 180, 210, 240, 360, 420, 720})
        degrees.emplace_back(n, false);
    for (const auto& [n, lifting] : degrees) {
        for (long sign : {-1L, 1L}) {
            SCOPED_TRACE("x^" + std::to_string(n) + (sign < 0 ? "-1" : "+1"));
            // Gives seeds from 3 to 7, shared by all the runs compared for this n.
            const unsigned seed = static_cast<unsigned>(n % 5 + 3);
            UPoly f = Binomial(n, sign);
            EXPECT_EQ(text(f.get(), true, true, seed), text(f.get(), false, true, seed));
            if (lifting) {
                // With the cyclotomic route off, the null spaces serve the lifting and the
                // recombination instead, so the kernel is tried under its second user.
                EXPECT_EQ(text(f.get(), true, false, seed), text(f.get(), false, false, seed));
            }
            // -3x^n - 3*sign: content -3 and the same binomial.
            UPoly g = Times(f, FromCoeffs({-3}));
            EXPECT_EQ(text(g.get(), true, true, seed), text(g.get(), false, true, seed));
        }
    }
}

// The degree is 2^15. The input is otherwise harmless, so the error comes from its size and not
// from repeated factors.
TEST(FactorizerDUPZfactor, DegreeBeyondTheModularFactorizationIsAnError)
{
    // x^32768 + 3 is square-free, but Berlekamp's matrix cannot take its images.
    UPoly f(DUPZnew(32768));
    // Only the two end coefficients are written; those between rely on DUPZnew having set them to
    // zero.
    mpz_set_ui(f->myCoeffs[0], 3);
    mpz_set_ui(f->myCoeffs[32768], 1);
    f->myDeg = 32768;
    // The holder inside the lambda releases the result if the call returns after all, so a failing
    // test does not leak it.
    ExpectError([&] { Factors r(DUPZfactor(f.get())); }, ERR::ArgTooBig, "DUPZfactor");
}

TEST(FactorizerDUPZfactor, RunningOutOfSmallPrimesIsAnError)
{
    // x^2 - N with N the product of all primes from 11 to 46337: every small prime divides the
    // constant coefficient, so none gives a usable image.
    ZZ N(1);
    // NextSmallPrime returns 0 after its last prime, which ends the loop. The primes 2, 3, 5 and 7
    // are not in N, so the expected error also relies on the factorizer not trying them.
    for (std::uint32_t p = 11; p != 0; p = NextSmallPrime(p))
        N *= static_cast<long>(p);
    UPoly f(DUPZnew(2));
    // N has no repeated prime, so x^2 - N is square-free over the integers, while modulo each
    // prime in N it becomes x^2, a square. The failure therefore comes from the images and not
    // from the input.
    mpz_neg(f->myCoeffs[0], mpzref(N));
    mpz_set_ui(f->myCoeffs[2], 1);
    f->myDeg = 2;
    ExpectError([&] { Factors r(DUPZfactor(f.get())); }, ERR::nonstandard, "DUPZfactor");
}

} // namespace
} // namespace Zarta
