// Tests of the factorizer's entry on term lists: the classical table of cases, contents, signs,
// constants, rational coefficients and the errors of bad input.
#include "factorizer/FactorizerEntry.h"

#include "factorizer/FactorizerDMPZ.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// Runs the factorizer's entry on term lists and checks the answers independently. ToTerms and
// FromTerms carry polynomials between the entry's term lists and the linked DMPZ lists, on which
// the tests multiply, sort and print. The DMPZ helpers work with the current variable count NVARS,
// so a DMPZVarsScope of the right size must be open before anything is converted or shown.
// ExpectFactorization is the central check: it multiplies the result back together and compares
// text with the input. Other tests compare two runs of the factorizer with each other, or expect a
// given error.
const std::vector<std::string> Vars = {"x", "y", "z", "w"};

TermList<ZZ> ToTerms(const DMPZnode* f)
{
    // The coefficients and exponents are copied, so f stays with the caller and the terms may
    // outlive it. A null f, the zero polynomial, gives an empty list, and each term gets exactly
    // NVARS exponents.
    TermList<ZZ> terms;
    for (; f != nullptr; f = f->myNext)
        terms.push_back(
            {ZZ(CopyFromMPZ(), f->myCoeff), std::vector<long>(f->myExps, f->myExps + NVARS)});
    return terms;
}

MPoly FromTerms(const TermList<ZZ>& terms)
{
    // Each term needs at least NVARS exponents, since that many are read without a check.
    // Prepending reverses the terms, but the sort at the end sets the lexicographic order whatever
    // order came in.
    MPoly result;
    for (const PolyTerm<ZZ>& t : terms) {
        DMPZexp* exps = DMPZnew_exps();
        for (std::int32_t i = 0; i < NVARS; ++i)
            exps[i] = static_cast<DMPZexp>(t.myExps[static_cast<std::size_t>(i)]);
        // The release comes first, so the old list passes into the new node as its tail and reset
        // finds nothing to free. The node also takes over exps, which is why they are not freed
        // here.
        result.reset(DMPZprepend(mpzref(t.myCoeff), exps, result.release()));
    }
    return MPoly(DMPZsort(result.release(), DMPZcmp_lex));
}

MPoly Constant(const ZZ& c)
{
    // Zero is the null list in this representation, so it must not become a term with coefficient
    // 0. A zero myRemaining therefore makes the whole product in ExpectFactorization null.
    if (IsZero(c))
        return MPoly();
    return MPoly(DMPZterm(mpzref(c), DMPZnew_exps()));
}

// Whether f is linear in some variable v, f = a*v + b, with a or b a single term c*m whose
// monomial m shares no variable with every term of the other, and f has integer content 1:
// then gcd(a, b) = 1 and f is irreducible.
bool IsVisiblyIrreducible(const DMPZnode* f)
{
    // Starting from 0 works because gcd(0, c) is |c|: for 4*x - 6 the content goes 0, 4, 2, and
    // the function answers false. The zero polynomial keeps content 0 and is turned down too.
    ZZ content(0);
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        content = gcd(content, ZZ(CopyFromMPZ(), t->myCoeff));
    if (content != 1)
        return false;
    // With content 1, a polynomial of total degree 1 could only split off a constant, and that
    // constant would have to be 1 or -1.
    if (DMPZtotal_deg(f) == 1)
        return true;
    // For x^3 + y, variable x has degree 3 and is skipped; y has degree 1 with a = 1 and b = x^3,
    // and the single term 1 has no variables to share, so the answer is true.
    for (std::int32_t v = 0; v < NVARS; ++v) {
        if (DMPZdeg(f, v) != 1)
            continue;
        MPoly a(DMPZcoeff(f, v, 1));
        MPoly b(DMPZcoeff(f, v, 0));
        // Either part may be the single term, so both are tried in that role.
        for (const DMPZnode* single : {a.get(), b.get()}) {
            const DMPZnode* other = single == a.get() ? b.get() : a.get();
            // A null part means there is no term free of v, so v divides f. For x*y, b is null for
            // both variables, and the result is false, as it must be for a product.
            if (single == nullptr || single->myNext != nullptr || other == nullptr)
                continue;
            bool coprime = true;
            for (std::int32_t i = 0; i < NVARS && coprime; ++i) {
                if (single->myExps[i] == 0)
                    continue;
                // A variable of the single term is a common divisor only if it occurs in every
                // term of the other part. With single = y, the part y^2 + 1 is coprime because of
                // the term 1, while y^2 + y is not. A common integer factor is already excluded by
                // the content test.
                bool someTermWithout = false;
                for (const DMPZnode* t = other; t != nullptr; t = t->myNext)
                    someTermWithout = someTermWithout || t->myExps[i] == 0;
                coprime = someTermWithout;
            }
            if (coprime)
                return true;
        }
    }
    // False means only that this test proves nothing: x^2 + 1 ends here although it is
    // irreducible. Such factors have to be listed in the known table.
    return false;
}

// Checks that remaining * prod factor^e is f, that the factors are distinct, normalised
// (positive leading coefficient in the degree-lexicographic order) and irreducible as far as an
// independent check reaches: visibly (see above) or by being in the table known.
void ExpectFactorization(const DMPZnode* f, const TermListFactorization<ZZ>& r,
                         const std::vector<std::string>& known)
{
    // The loop indexes both vectors with i, so unequal sizes must stop it. The fatal assertion
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(r.myFactors.size(), r.myExponents.size());
    MPoly product = Constant(r.myRemaining);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < r.myFactors.size(); ++i) {
        MPoly g = FromTerms(r.myFactors[i]);
        const std::string text = Show(g.get(), Vars);
        SCOPED_TRACE(text);
        // The printed text stands for the polynomial, so a factor returned twice instead of once
        // with a higher exponent is caught here, although the product would still be right.
        EXPECT_TRUE(seen.insert(text).second) << "repeated factor";
        EXPECT_GE(r.myExponents[i], 1);
        EXPECT_GE(DMPZtotal_deg(g.get()), 1);
        // DMPZsort takes over the list it is given, so a copy is sorted and g stays usable for the
        // products below. After the sort the first node holds the leading term.
        MPoly sorted(DMPZsort(DMPZcopy(g.get()), DMPZcmp_deglex));
        EXPECT_GT(mpz_sgn(sorted->myCoeff), 0);
        bool inTable = false;
        // The comparison is textual, so entries of known must be spelled exactly as Show prints
        // them.
        for (const std::string& k : known)
            inTable = inTable || k == text;
        EXPECT_TRUE(inTable || IsVisiblyIrreducible(g.get())) << "not known to be irreducible";
        // An exponent of 2 multiplies g in twice; the product thus checks exponents and the
        // remaining constant as well as the factors.
        for (long e = 0; e < r.myExponents[i]; ++e)
            product.reset(DMPZmul(product.get(), g.get()));
    }
    EXPECT_EQ(Show(product.get(), Vars), Show(f, Vars));
}

std::vector<std::string> Texts(const std::vector<Dense>& polys)
{
    std::vector<std::string> texts;
    // The scope is opened here so that the function does not depend on the caller having one for a
    // single variable.
    DMPZVarsScope scope(1);
    for (const Dense& p : polys) {
        MPoly m = ToMPoly(p);
        texts.push_back(Show(m.get(), Vars));
    }
    return texts;
}

// The table of irreducibles may be incomplete. A factor missing from it passes only if
// IsVisiblyIrreducible accepts it, which in one variable means degree 1 and content 1; that is why
// Wilkinson 20 can have an empty table.
struct UnivariateCase
{
    std::string myName;
    Dense myInput;
    // The irreducible factors, as a table of known irreducibles.
    std::vector<Dense> myIrreducibles;
    // The number of distinct factors expected.
    std::size_t myNumFactors;
};

std::vector<Dense> CyclotomicFactors(int n)
{
    // Uses the identity that x^n - 1 is the product of the cyclotomic polynomials of the divisors
    // of n. As 105 = 3*5*7 has 8 divisors and 1155 = 3*5*7*11 has 16, those are the factor counts
    // expected below.
    std::vector<Dense> result;
    for (int d = 1; d <= n; ++d)
        if (n % d == 0)
            result.push_back(Cyclotomic(d));
    return result;
}

TEST(FactorizerEntry, ClassicalUnivariateTable)
{
    // The fixed seed makes the random polynomials the same on each run, so a failure can be
    // repeated. Reordering the draws below changes the inputs.
    std::mt19937_64 gen(20240531);
    std::vector<UnivariateCase> cases;
    cases.push_back({"x^105 - 1", XnMinus1(105), CyclotomicFactors(105), 8});
    cases.push_back({"x^1155 - 1", XnMinus1(1155), CyclotomicFactors(1155), 16});
    cases.push_back({"Swinnerton-Dyer S4", SwinnertonDyer(4), {SwinnertonDyer(4)}, 1});
    cases.push_back({"Swinnerton-Dyer S5", SwinnertonDyer(5), {SwinnertonDyer(5)}, 1});
    cases.push_back({"Wilkinson 20", Wilkinson(20), {}, 20});
    {
        // Products of random dense polynomials, irreducible by Eisenstein's criterion.
        const Dense a = RandomEisenstein(gen, 12, 90, 3);
        const Dense b = RandomEisenstein(gen, 17, 60, 5);
        const Dense c = RandomEisenstein(gen, 9, 120, 7);
        cases.push_back({"three random dense", Mul(Mul(a, b), c), {a, b, c}, 3});
        const Dense d = RandomEisenstein(gen, 30, 100, 11);
        const Dense e = RandomEisenstein(gen, 30, 100, 13);
        cases.push_back({"two random degree 30", Mul(d, e), {d, e}, 2});
        // The count is of distinct factors, so a squared and a linear polynomial cubed give 2, not
        // 5. The linear one needs no table entry.
        cases.push_back(
            {"repeated random", Mul(Power(a, 2), Power(Dense{ZZ(-3), ZZ(2)}, 3)), {a}, 2});
    }
    for (const UnivariateCase& c : cases) {
        SCOPED_TRACE(c.myName);
        DMPZVarsScope scope(1);
        MPoly f = ToMPoly(c.myInput);
        const TermListFactorization<ZZ> r = FactorTermList(1, ToTerms(f.get()));
        // A product left unsplit would still multiply back to f; the count exposes it directly,
        // beside the irreducibility check.
        EXPECT_EQ(r.myFactors.size(), c.myNumFactors);
        ExpectFactorization(f.get(), r, Texts(c.myIrreducibles));
    }
}

// A case with an empty factor list does not claim that there are no factors; it merely leaves the
// list itself uncompared.
struct TextCase
{
    std::string myInput;
    ZZ myRemaining;
    // The factors with their exponents, in the order the factorizer finds them; empty to check
    // only the relation and irreducibility.
    std::vector<std::pair<std::string, long>> myFactors;
};

TEST(FactorizerEntry, MultivariateContentsSignsAndRepeatedFactors)
{
    // Because factors are normalised to a positive leading coefficient, signs collect in the
    // remaining constant. In (z - y^2)*(x - y^3) both factors are negated, to y^2 - z and y^3 - x,
    // and the two signs cancel to 1; in -x*y - 1 the single sign stays as -1.
    const std::vector<TextCase> cases = {
        {"x^2 - y^2", ZZ(1), {}},
        {"2*x^2*y - 2*y", ZZ(2), {{"y", 1}, {"x + 1", 1}, {"x - 1", 1}}},
        {"(x + y)^2*(x - y)", ZZ(1), {{"x - y", 1}, {"x + y", 2}}},
        {"-x*y - 1", ZZ(-1), {{"x*y + 1", 1}}},
        {"(z - y^2)*(x - y^3)", ZZ(1), {{"y^2 - z", 1}, {"y^3 - x", 1}}},
        {"6*y^2 - 6", ZZ(6), {{"y + 1", 1}, {"y - 1", 1}}},
        {"-6*(x + 1)^2*(x - 2)", ZZ(-6), {{"x - 2", 1}, {"x + 1", 2}}},
        {"-12*(x*y + z + 1)^3*(x^2 - y*z + 3)*(x + y + z)^2", ZZ(-12), {}},
        {"(x*y - 1)^2*(y*z + x)^3*(x + 2)", ZZ(1), {}},
        {"(3*x^2*y - 5*z + 2)*(x*z^2 + 7*y)*(w*x - y*z)^2", ZZ(1), {}},
        {"-(y - z)*(x^3 + y)*(x^3 + y + 1)*z^2", ZZ(-1), {}},
        {"((1 + x + y + z)^4 + 2)*((1 + x + y + z)^2 + 1)", ZZ(1), {}},
        {"0", ZZ(0), {}},
        {"-7", ZZ(-7), {}},
        {"1", ZZ(1), {}},
    };
    DMPZVarsScope scope(4);
    // Irreducible without a visible linear variable: Eisenstein at 2 in x over Q(y, z).
    const std::vector<std::string> known = {
        "x^4 + 4*x^3*y + 4*x^3*z + 6*x^2*y^2 + 12*x^2*y*z + 6*x^2*z^2 + 4*x*y^3 + 12*x*y^2*z + "
        "12*x*y*z^2 + 4*x*z^3 + y^4 + 4*y^3*z + 6*y^2*z^2 + 4*y*z^3 + z^4 + 4*x^3 + 12*x^2*y + "
        "12*x^2*z + 12*x*y^2 + 24*x*y*z + 12*x*z^2 + 4*y^3 + 12*y^2*z + 12*y*z^2 + 4*z^3 + "
        "6*x^2 + 12*x*y + 12*x*z + 6*y^2 + 12*y*z + 6*z^2 + 4*x + 4*y + 4*z + 3",
        "x^2 + 2*x*y + 2*x*z + y^2 + 2*y*z + z^2 + 2*x + 2*y + 2*z + 2", "x^3 + y", "x^3 + y + 1"};
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.myInput);
        MPoly f = ReadPoly(c.myInput, Vars);
        const TermListFactorization<ZZ> r = FactorTermList(4, ToTerms(f.get()));
        EXPECT_EQ(r.myRemaining, c.myRemaining);
        ExpectFactorization(f.get(), r, known);
        if (c.myFactors.empty())
            continue;
        // The next loop reads both lists by the same index, so the order counts: 2*x^2*y - 2*y
        // must give y first, then x + 1, then x - 1.
        ASSERT_EQ(r.myFactors.size(), c.myFactors.size());
        for (std::size_t i = 0; i < c.myFactors.size(); ++i) {
            MPoly g = FromTerms(r.myFactors[i]);
            EXPECT_EQ(Show(g.get(), Vars), c.myFactors[i].first);
            EXPECT_EQ(r.myExponents[i], c.myFactors[i].second);
        }
    }
}

TEST(FactorizerEntry, BenchmarkMultivariateProduct)
{
    // ((1+x+y+z)^10 + 1)((1+x+y+z)^10 + 2): t^10 + 1 = (t^2 + 1)(t^8 - t^6 + t^4 - t^2 + 1).
    DMPZVarsScope scope(3);
    MPoly f = ReadPoly("((1 + x + y + z)^10 + 1)*((1 + x + y + z)^10 + 2)", Vars);
    const TermListFactorization<ZZ> r = FactorTermList(3, ToTerms(f.get()));
    std::vector<std::string> known;
    // The known factors are written in powers of 1 + x + y + z, then expanded by ReadPoly and
    // printed by Show, so that their text can match that of the returned factors. Their degrees 2,
    // 8 and 10 add up to the 20 of f.
    for (const char* text : {"(1 + x + y + z)^2 + 1",
                             "(1 + x + y + z)^8 - (1 + x + y + z)^6 + (1 + x + y + z)^4 - "
                             "(1 + x + y + z)^2 + 1",
                             "(1 + x + y + z)^10 + 2"}) {
        MPoly k = ReadPoly(text, Vars);
        known.push_back(Show(k.get(), Vars));
    }
    EXPECT_EQ(r.myFactors.size(), 3u);
    ExpectFactorization(f.get(), r, known);
    // Every factor is one of the three known ones.
    for (const TermList<ZZ>& factor : r.myFactors) {
        // ExpectFactorization has checked that the factors are distinct, so three factors that all
        // belong to this table of three are exactly the table.
        MPoly g = FromTerms(factor);
        EXPECT_NE(std::find(known.begin(), known.end(), Show(g.get(), Vars)), known.end());
    }
}

TEST(FactorizerEntry, RationalCoefficients)
{
    // The factors are integer polynomials even for rational input; only myRemaining is rational
    // and takes up the denominators together with sign and content.
    struct Case
    {
        std::vector<PolyTerm<QQ>> myInput;
        QQ myRemaining;
        std::vector<std::string> myFactors;
    };
    auto term = [](long n, long d, std::vector<long> exps) {
        return PolyTerm<QQ>{QQ(ZZ(n), ZZ(d)), std::move(exps)};
    };
    // The third case shows how the constant arises: over the common denominator 12 the input is
    // (-2*x*y + 3*y)/12, and taking out -y leaves 2*x - 3, so the constant is -1/12.
    const std::vector<Case> cases = {
        // (1/2)x - 1/2
        {{term(1, 2, {1, 0}), term(-1, 2, {0, 0})}, QQ(ZZ(1), ZZ(2)), {"x - 1"}},
        // (2/3)x^2 - 2/3 = (2/3)(x - 1)(x + 1)
        {{term(2, 3, {2, 0}), term(-2, 3, {0, 0})}, QQ(ZZ(2), ZZ(3)), {"x + 1", "x - 1"}},
        // -(1/6)x*y + (1/4)y = -(1/12) y (2x - 3)
        {{term(-1, 6, {1, 1}), term(1, 4, {0, 1})}, QQ(ZZ(-1), ZZ(12)), {"y", "2*x - 3"}},
        // 5/7 and 0
        {{term(5, 7, {0, 0})}, QQ(ZZ(5), ZZ(7)), {}},
        {{}, QQ(0), {}},
    };
    for (const Case& c : cases) {
        const TermListFactorization<QQ> r = FactorTermList(2, c.myInput);
        EXPECT_EQ(r.myRemaining, c.myRemaining);
        // Needed for FromTerms and Show, which must read two exponents for each term of the
        // factors.
        DMPZVarsScope scope(2);
        // Multisets make the comparison independent of the order of the factors, yet a factor
        // returned twice would still show.
        std::multiset<std::string> got, expected(c.myFactors.begin(), c.myFactors.end());
        for (const TermList<ZZ>& factor : r.myFactors) {
            MPoly g = FromTerms(factor);
            got.insert(Show(g.get(), Vars));
        }
        EXPECT_EQ(got, expected);
        for (long e : r.myExponents)
            EXPECT_EQ(e, 1);
    }
}

TEST(FactorizerEntry, BadInputIsAnError)
{
    // The cases are a negative variable count, one exponent where two variables are declared, and
    // a negative exponent. The count is refused even though the list holds no terms.
    ExpectError([] { FactorTermList(-1, TermList<ZZ>{}); }, ERR::BadArg, "factor");
    ExpectError([] { FactorTermList(2, TermList<ZZ>{{ZZ(1), {1}}}); }, ERR::BadArg, "factor");
    ExpectError([] { FactorTermList(1, TermList<ZZ>{{ZZ(1), {-1}}}); }, ERR::NegExp, "factor");
    ExpectError(
        [] {
            // The exponent 2^40 is not negative and the vector has the right length, so only its
            // size can cause the error.
            FactorTermList(1, TermList<ZZ>{{ZZ(1), {1L << 40}}});
        },
        ERR::ExpTooBig, "factor");
}

TEST(FactorizerEntry, HugeDegreesAreErrorsNotCrashes)
{
    // x^(2^30) - 1: no dense polynomial of that degree is built.
    ExpectError(
        [] {
            // An exponent of 2^30 is refused later than 2^40 above: the error names the conversion
            // DMPZtoDUPZ and not the entry, and its code is ArgTooBig instead of ExpTooBig.
            FactorTermList(1, TermList<ZZ>{{ZZ(1), {1L << 30}}, {ZZ(-1), {0}}});
        },
        ERR::ArgTooBig, "DMPZtoDUPZ");
    // x*y^(2^30) + 1 is irreducible (linear in x); its image at y = 1 is x + 1, and at a larger
    // value its leading coefficient would be a power beyond the library's integers.
    std::srand(1);
    try {
        const TermListFactorization<ZZ> r =
            FactorTermList(2, TermList<ZZ>{{ZZ(1), {1, 1L << 30}}, {ZZ(1), {0, 0}}});
        EXPECT_EQ(r.myRemaining, 1);
        ASSERT_EQ(r.myFactors.size(), 1u);
        // The one factor must be the input itself, with its two terms.
        EXPECT_EQ(r.myFactors[0].size(), 2u);
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::ArgTooBig);
        EXPECT_EQ(err.myWhere(), "DMPZeval");
    }
}

TEST(FactorizerEntry, TermsAddAndCancel)
{
    // x + x - 2x + y*y: equal terms add, cancelled ones vanish.
    const TermListFactorization<ZZ> r = FactorTermList(
        2, TermList<ZZ>{{ZZ(1), {1, 0}}, {ZZ(1), {1, 0}}, {ZZ(-2), {1, 0}}, {ZZ(3), {0, 2}}});
    // The x terms sum to 1 + 1 - 2 = 0, which leaves 3*y^2: the constant 3 and one factor with
    // exponent 2.
    EXPECT_EQ(r.myRemaining, 3);
    ASSERT_EQ(r.myFactors.size(), 1u);
    EXPECT_EQ(r.myExponents[0], 2);
}

// The terms of f (in the variables 0..n-1) with variable i moved to position places[i] of nvars.
TermList<ZZ> Spread(const TermList<ZZ>& f, const std::vector<std::size_t>& places, long nvars)
{
    TermList<ZZ> result;
    for (const PolyTerm<ZZ>& t : f) {
        // All exponents start at 0, so the positions not named in places stay absent from the
        // polynomial. With places {1, 4, 5} and nvars 7, exponents (a, b, c) become (0, a, 0, 0,
        // b, c, 0). Each place must be below nvars.
        PolyTerm<ZZ> spread{t.myCoeff, std::vector<long>(static_cast<std::size_t>(nvars), 0)};
        for (std::size_t i = 0; i < places.size(); ++i)
            spread.myExps[places[i]] = t.myExps[i];
        result.push_back(std::move(spread));
    }
    return result;
}

// The terms of a product of three random polynomials in three variables.
TermList<ZZ> RandomProduct(std::mt19937& gen)
{
    DMPZVarsScope scope(3);
    MPoly product(DMPZone());
    for (int k = 0; k < 3; ++k) {
        MPoly g;
        // Gives 2 to 5 draws for each factor, with exponents from 0 to 2 and coefficients from -9
        // to 9. Draws of coefficient 0 are dropped, so a factor may end up with fewer terms.
        const int terms = 2 + static_cast<int>(gen() % 4);
        for (int j = 0; j < terms; ++j) {
            DMPZexp* exps = DMPZnew_exps();
            for (std::int32_t i = 0; i < 3; ++i)
                exps[i] = static_cast<DMPZexp>(gen() % 3);
            const ZZ c(static_cast<long>(gen() % 19) - 9);
            if (IsZero(c)) {
                // No node has taken over the exponents at this point, so they have to be freed by
                // hand.
                DMPZfree_exps(exps);
                continue;
            }
            g.reset(DMPZprepend(mpzref(c), exps, g.release()));
        }
        g.reset(DMPZsort(g.release(), DMPZcmp_lex));
        // If every coefficient drawn was 0, g is null; skipping it keeps the product from
        // collapsing to zero.
        if (g != nullptr)
            product.reset(DMPZmul(product.get(), g.get()));
    }
    // The terms are copies, so they stay valid after product is freed and the scope of three
    // variables ends.
    return ToTerms(product.get());
}

TEST(FactorizerEntry, VariablesThatDoNotOccurLeaveTheResultUnchanged)
{
    // The kernel on the variables that occur only, against the kernel on all of them: with the
    // same random state both give the same factors in the same order, and leave the random
    // generator in the same state.
    const unsigned seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 gen(seed);
    // Each layout names the places of three variables among seven and is used in four of the
    // twenty rounds. The layout {6, 2, 4} also changes their order, so the first variable becomes
    // the last.
    const std::vector<std::vector<std::size_t>> layouts = {
        {0, 1, 2}, {1, 4, 5}, {0, 3, 6}, {6, 2, 4}, {2, 3, 4}};
    for (int round = 0; round < 20; ++round) {
        const TermList<ZZ> f = RandomProduct(gen);
        const std::vector<std::size_t>& places = layouts[static_cast<std::size_t>(round) % 5];
        const TermList<ZZ> spread = Spread(f, places, 7);
        SCOPED_TRACE(testing::Message() << "round " << round);
        const unsigned state = static_cast<unsigned>(gen());
        // Both runs start from the same generator state. Each nextFast or nextGeneral must be
        // drawn straight after its run: if one run had used more random numbers than the other,
        // the next values would be expected to differ.
        std::srand(state);
        const TermListFactorization<ZZ> fast = FactorTermList(7, spread);
        const int nextFast = std::rand();
        std::srand(state);
        const TermListFactorization<ZZ> general = FactorTermListAllVars(7, spread);
        const int nextGeneral = std::rand();
        EXPECT_EQ(nextFast, nextGeneral);
        EXPECT_EQ(fast.myRemaining, general.myRemaining);
        EXPECT_EQ(fast.myExponents, general.myExponents);
        // Equal sizes are required before the index loops, which then compare factor by factor and
        // term by term, with no allowance for a different order.
        ASSERT_EQ(fast.myFactors.size(), general.myFactors.size());
        for (std::size_t i = 0; i < fast.myFactors.size(); ++i) {
            ASSERT_EQ(fast.myFactors[i].size(), general.myFactors[i].size());
            for (std::size_t k = 0; k < fast.myFactors[i].size(); ++k) {
                EXPECT_EQ(fast.myFactors[i][k].myCoeff, general.myFactors[i][k].myCoeff);
                EXPECT_EQ(fast.myFactors[i][k].myExps, general.myFactors[i][k].myExps);
            }
        }
    }
}

TEST(FactorizerEntry, ManyVariablesBeyondTheKernelsBound)
{
    // 100000 variables, of which 0, 5 and 99999 occur: the factors are those of the same
    // polynomial in three variables, spread back.
    const long n = 100000;
    const std::vector<std::size_t> places = {0, 5, 99999};
    // Three variables are enough, because only the small polynomials are turned into DMPZ lists;
    // the factors in 100000 variables are first reduced to three exponents.
    DMPZVarsScope scope(3);
    for (const char* text : {"-(x*z + 1)^2", "(x^2 - z^2)*(y + 3)", "6*x^2*z - 6*z"}) {
        SCOPED_TRACE(text);
        MPoly f = ReadPoly(text, Vars);
        const TermListFactorization<ZZ> small = FactorTermList(3, ToTerms(f.get()));
        const TermListFactorization<ZZ> big =
            FactorTermList(n, Spread(ToTerms(f.get()), places, n));
        EXPECT_EQ(big.myRemaining, small.myRemaining);
        std::multiset<std::pair<std::string, long>> expected, got;
        for (std::size_t i = 0; i < small.myFactors.size(); ++i) {
            MPoly g = FromTerms(small.myFactors[i]);
            expected.insert({Show(g.get(), Vars), small.myExponents[i]});
        }
        for (std::size_t i = 0; i < big.myFactors.size(); ++i) {
            TermList<ZZ> back;
            // Undoes Spread by reading the exponents at places in order, so that x, y and z get
            // their own names back and the texts can be compared.
            for (const PolyTerm<ZZ>& t : big.myFactors[i]) {
                ASSERT_EQ(t.myExps.size(), static_cast<std::size_t>(n));
                std::vector<long> exps;
                for (std::size_t place : places)
                    exps.push_back(t.myExps[place]);
                back.push_back({t.myCoeff, exps});
            }
            MPoly g = FromTerms(back);
            got.insert({Show(g.get(), Vars), big.myExponents[i]});
        }
        EXPECT_EQ(got, expected);
    }
}

TEST(FactorizerEntry, VariablesOfTheTermsAreChecked)
{
    // This is x*y + 1, with two exponents in each term, so a valid list of variables names two
    // places. The rejected lists are in turn not increasing, outside 0..2, negative and too short.
    const TermList<ZZ> f = {{ZZ(1), {1, 1}}, {ZZ(1), {0, 0}}};
    ExpectError([&] { FactorTermListOn(3, {2, 1}, f); }, ERR::BadArg, "factor");
    ExpectError([&] { FactorTermListOn(3, {0, 3}, f); }, ERR::BadArg, "factor");
    ExpectError([&] { FactorTermListOn(3, {-1, 0}, f); }, ERR::BadArg, "factor");
    ExpectError([&] { FactorTermListOn(3, {0}, f); }, ERR::BadArg, "factor");
    ExpectError([] { FactorTermListAllVars(DMPZMaxVars + 1, TermList<ZZ>{}); }, ERR::BadArg,
                "factor");
    const TermListFactorization<ZZ> r = FactorTermListOn(3, {0, 2}, f);
    ASSERT_EQ(r.myFactors.size(), 1u);
    // The factors are expressed in the listed variables only: two exponents, although the
    // polynomial ring has three variables.
    EXPECT_EQ(r.myFactors[0][0].myExps.size(), 2u);
}

} // namespace
} // namespace Zarta
