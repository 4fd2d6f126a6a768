// Tests of the factorizer's multivariate integer polynomials and their images in one variable.
#include "factorizer/FactorizerDMPZ.h"

#include "factorizer/FactorizerDUPFp.h"
#include "factorizer/FactorizerErrors.h"
#include "factorizer/FactorizerFp.h"
#include "factorizer/FactorizerHolders.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// A term list in the given order, without sorting or merging: coefficient and exponents.
MPoly Raw(const std::vector<std::pair<long, std::vector<DMPZexp>>>& terms)
{
    MPoly result;
    for (auto it = terms.rbegin(); it != terms.rend(); ++it) {
        DMPZexp* exps = DMPZnew_exps();
        std::copy(it->second.begin(), it->second.end(), exps);
        result.reset(DMPZprepend(mpzref(ZZ(it->first)), exps, result.release()));
    }
    return result;
}

TEST(FactorizerDMPZ, ExactDivisionKnownAnswers)
{
    DMPZVarsScope scope(2);
    struct Case
    {
        const char* myF;
        const char* myG;
        const char* myQuotient; // null when g does not divide f
    };
    const std::vector<Case> cases = {
        {"x^2 - 1", "x - 1", "x + 1"},
        {"x^2 + 1", "x - 1", nullptr},
        {"2*x", "4", nullptr}, // the floor division of the coefficients leaves a remainder
        {"x", "y", nullptr},   // a negative exponent difference
        {"(x*y + 3)^3*(x - y^2)", "x*y + 3", "(x*y + 3)^2*(x - y^2)"},
        {"6*x^2*y", "-3*x*y", "-2*x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.myF) + " / " + c.myG);
        MPoly f = ReadPoly(c.myF), g = ReadPoly(c.myG);
        MPoly q(DMPZdiv(f.get(), g.get()));
        if (c.myQuotient == nullptr) {
            EXPECT_EQ(q, nullptr);
            continue;
        }
        MPoly expected = ReadPoly(c.myQuotient);
        EXPECT_EQ(Show(q.get()), Show(expected.get()));
        // The quotient comes sorted degree-lexicographically.
        for (const DMPZnode* t = q.get(); t != nullptr && t->myNext != nullptr; t = t->myNext)
            EXPECT_GT(DMPZcmp_deglex(t->myExps, t->myNext->myExps), 0);
    }
    MPoly f = ReadPoly("x");
    Quietly([&] {
        ExpectError([&] { MPoly q(DMPZdiv(f.get(), nullptr)); }, ERR::DivByZero, "DMPZdiv");
    });
    EXPECT_EQ(FactorizerLastError(), FactorizerErr::DivByZero);
}

// A random polynomial in NVARS variables of total degree at most deg with about n terms, whose
// coefficients have up to bits bits and either sign.
MPoly RandomPoly(std::mt19937_64& gen, int n, int deg, int bits)
{
    MPoly result;
    for (int k = 0; k < n; ++k) {
        DMPZexp* exps = DMPZnew_exps();
        int left = deg;
        for (std::int32_t i = 0; i < NVARS && left > 0; ++i) {
            exps[i] = static_cast<DMPZexp>(gen() % static_cast<unsigned>(left + 1));
            left -= exps[i];
        }
        ZZ c = ZZ(static_cast<long>(gen() % 2000)) - 1000;
        for (int b = 32; b < bits; b += 32)
            c = c * ZZ(std::numeric_limits<std::uint32_t>::max()) +
                static_cast<std::uint32_t>(gen());
        if (IsZero(c))
            c = 1;
        result.reset(DMPZprepend(mpzref(c), exps, result.release()));
    }
    return MPoly(DMPZsort(result.release(), DMPZcmp_lex));
}

// The dense division over the box of exponents and the heap division agree with the general
// one by merging on random exact quotients, on dividends that are not multiples and on divisors
// that do not divide the leading term.
TEST(FactorizerDMPZ, DenseAndHeapDivisionsAgreeWithDivisionByMerging)
{
    const unsigned seed = 20261227;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const auto expectSameQuotients = [](const DMPZnode* f, const DMPZnode* g) {
        MPoly general(DMPZdivBy(f, g, DMPZdivMethod::Merging));
        for (const DMPZdivMethod method :
             {DMPZdivMethod::Automatic, DMPZdivMethod::DenseBox, DMPZdivMethod::Heap}) {
            MPoly q(DMPZdivBy(f, g, method));
            EXPECT_EQ(DMPZtoString(q.get()), DMPZtoString(general.get()))
                << "method " << static_cast<int>(method);
        }
        return general;
    };
    for (int round = 0; round < 80; ++round) {
        DMPZVarsScope scope(1 + round % 4);
        SCOPED_TRACE("round " + std::to_string(round));
        // Every fourth round a dense dividend, whose box is small for its number of terms.
        MPoly q = RandomPoly(gen, round % 4 == 3 ? 60 : 1 + round % 17, 1 + round % 9,
                             round % 3 == 0 ? 200 : 20);
        MPoly g = RandomPoly(gen, 1 + round % 11, round % 6, round % 5 == 0 ? 150 : 20);
        if (g == nullptr)
            continue;
        MPoly f(DMPZmul(q.get(), g.get()));
        MPoly general = expectSameQuotients(f.get(), g.get());
        MPoly expected(DMPZsort(DMPZcopy(q.get()), DMPZcmp_deglex));
        EXPECT_EQ(DMPZtoString(general.get()), DMPZtoString(expected.get()));
        // f + r is a multiple of g only by chance, f + 1 only for a unit g.
        MPoly r = RandomPoly(gen, 1 + round % 3, 1 + round % 7, 20);
        MPoly other(DMPZadd(f.get(), r.get()));
        expectSameQuotients(other.get(), g.get());
        MPoly one(DMPZone());
        MPoly plusOne(DMPZadd(f.get(), one.get()));
        expectSameQuotients(plusOne.get(), g.get());
        // f by a multiple of g: a divisor of higher degree.
        MPoly bigger(DMPZmul(g.get(), r.get()));
        expectSameQuotients(f.get(), bigger.get());
    }
}

TEST(FactorizerDMPZ, DivisionInMachineWordsAgreesAtItsBounds)
{
    // The dense division takes 128-bit accumulators while the coefficients are small enough and
    // big integers otherwise: at and beyond each bound (dividend 63 bits, divisor 32 bits,
    // quotient 62 bits) both give the quotient of the general division.
    DMPZVarsScope scope(2);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"(4611686018427387903*x + 5)*(x + y + 1)", "x + y + 1"},
        {"(-4611686018427387903*x*y + 3)*(x - 2*y)", "x - 2*y"},
        {"(4611686018427387903*x + 5)*(x*y + 2*y + 1)", "x*y + 2*y + 1"},
        {"(4611686018427387904*x - 3)*(x + y + 1)", "x + y + 1"},
        {"(4611686018427387905*x*y + 7)*(x - y)", "x - y"},
        {"(x^2 + 3*y)*(4294967295*x - 4294967295*y + 4294967295)",
         "4294967295*x - 4294967295*y + 4294967295"},
        {"(x^2 + 3*y)*(4294967296*x + y - 1)", "4294967296*x + y - 1"},
        {"(1073741823*x + 1073741823*y + 1073741823)*(1073741823*x - y)", "1073741823*x - y"},
        {"9223372036854775807*x^2 + 9223372036854775807*x", "x + 1"},
        {"9223372036854775808*x^2 + 9223372036854775808*x", "x + 1"},
        {"-9223372036854775807*x*y + 1", "x*y - 1"},
        {"(2*x + 1)*(x + y)*(x - y) + 1", "x + y"},
        {"(3*x^3 + 2*x*y - 1)*(-2*x^2 + 5*y^2 - y + 4)", "-2*x^2 + 5*y^2 - y + 4"},
    };
    const std::vector<std::string> vars = {"x", "y"};
    for (const auto& [fText, gText] : cases) {
        SCOPED_TRACE(fText + " / " + gText);
        MPoly f = ReadPoly(fText, vars), g = ReadPoly(gText, vars);
        MPoly general(DMPZdivBy(f.get(), g.get(), DMPZdivMethod::Merging));
        MPoly dense(DMPZdivBy(f.get(), g.get(), DMPZdivMethod::DenseBox));
        EXPECT_EQ(DMPZtoString(dense.get()), DMPZtoString(general.get()));
        if (general != nullptr) {
            MPoly back(DMPZmul(general.get(), g.get()));
            MPoly sorted(DMPZsort(DMPZcopy(f.get()), DMPZcmp_lex));
            EXPECT_EQ(DMPZtoString(back.get()), DMPZtoString(sorted.get()));
        }
    }
}

TEST(FactorizerDMPZ, ProductByOneTermAgreesWithTheGeneralProduct)
{
    // A product with a one-term factor is made term by term; by distributivity it must agree
    // with the general product by a two-term factor, in either order of the factors and for an
    // unsorted other factor.
    const unsigned seed = 20261228;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 40; ++round) {
        DMPZVarsScope scope(1 + round % 4);
        SCOPED_TRACE("round " + std::to_string(round));
        MPoly f = RandomPoly(gen, 1 + round % 13, 1 + round % 6, round % 3 == 0 ? 150 : 20);
        MPoly m = RandomPoly(gen, 1, 1 + round % 5, 20);
        MPoly n = RandomPoly(gen, 1, 1 + round % 4, 20);
        MPoly sum(DMPZadd(m.get(), n.get()));
        if (f == nullptr || DMPZlength(m.get()) != 1 || DMPZlength(n.get()) != 1 ||
            DMPZlength(sum.get()) != 2)
            continue;
        MPoly fm(DMPZmul(f.get(), m.get())), mf(DMPZmul(m.get(), f.get()));
        MPoly fn(DMPZmul(f.get(), n.get()));
        MPoly general(DMPZmul(f.get(), sum.get()));
        MPoly bySum(DMPZadd(fm.get(), fn.get()));
        EXPECT_EQ(DMPZtoString(bySum.get()), DMPZtoString(general.get()));
        EXPECT_EQ(DMPZtoString(mf.get()), DMPZtoString(fm.get()));
        MPoly sorted(DMPZsort(DMPZcopy(fm.get()), DMPZcmp_lex));
        EXPECT_EQ(DMPZtoString(sorted.get()), DMPZtoString(fm.get()));
        MPoly reversed(DMPZreverse(DMPZcopy(f.get())));
        MPoly fromReversed(DMPZmul(reversed.get(), m.get()));
        EXPECT_EQ(DMPZtoString(fromReversed.get()), DMPZtoString(fm.get()));
    }
}

// The substitution that sums each group of terms in place agrees with the one that makes every
// term and sorts them, for every mask, on random polynomials (values 0 and -1 included, which
// cancel terms).
TEST(FactorizerDMPZ, GroupedSubstitutionAgreesWithSubstitutionByMerging)
{
    const unsigned seed = 20261228;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 40; ++round) {
        const std::int32_t n = 1 + round % 4;
        DMPZVarsScope scope(n);
        SCOPED_TRACE("round " + std::to_string(round));
        MPoly f = RandomPoly(gen, 1 + round * 3, 2 + round % 8, round % 4 == 0 ? 130 : 20);
        std::vector<DMPZval> vals(static_cast<std::size_t>(n));
        for (DMPZval& v : vals)
            v = static_cast<DMPZval>(gen() % 7) - 3;
        for (unsigned bits = 0; bits < (1u << n); ++bits) {
            std::vector<int> mask(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i)
                mask[static_cast<std::size_t>(i)] = (bits >> i) & 1;
            MPoly fast(DMPZsubst(f.get(), vals.data(), mask.data()));
            MPoly general(DMPZsubstByMerging(f.get(), vals.data(), mask.data()));
            EXPECT_EQ(DMPZtoString(fast.get()), DMPZtoString(general.get())) << "mask " << bits;
        }
    }
}

TEST(FactorizerDMPZ, SortingMergesAndDropsCancelledTerms)
{
    DMPZVarsScope scope(2);
    // 2x, -2x, y gives y alone.
    MPoly f = Raw({{2, {1, 0}}, {-2, {1, 0}}, {1, {0, 1}}});
    MPoly sorted(DMPZsort(f.release(), DMPZcmp_lex));
    EXPECT_EQ(Show(sorted.get()), "y");
    // Terms in a scrambled order: lex puts x before any power of y, deglex the higher degree.
    MPoly g = Raw({{1, {0, 3}}, {5, {0, 0}}, {-1, {1, 0}}, {2, {1, 1}}, {1, {0, 3}}});
    MPoly lex(DMPZsort(DMPZcopy(g.get()), DMPZcmp_lex));
    EXPECT_EQ(DMPZtoString(lex.get()), "+2*x(0)*x(1)-1*x(0)+2*x(1)^3+5\n");
    MPoly deglex(DMPZsort(g.release(), DMPZcmp_deglex));
    EXPECT_EQ(DMPZtoString(deglex.get()), "+2*x(1)^3+2*x(0)*x(1)-1*x(0)+5\n");
    EXPECT_EQ(DMPZtoString(nullptr), "0\n");
}

TEST(FactorizerDMPZ, DegreesContentsAndCoefficients)
{
    DMPZVarsScope scope(3);
    EXPECT_EQ(DMPZdeg(nullptr, 1), 0);
    EXPECT_EQ(DMPZnum_vars(nullptr), 0);
    EXPECT_EQ(DMPZtotal_deg(nullptr), -1);
    MPoly f = ReadPoly("6*x + 10*y - 4");
    ZZ c;
    DMPZcontent(mpzref(c), f.get());
    EXPECT_EQ(c, 2);
    DMPZcontent(mpzref(c), nullptr);
    EXPECT_EQ(c, 0);
    MPoly g = ReadPoly("3*x^2*y + x*y^2*z^4 - 2");
    EXPECT_EQ(DMPZdeg(g.get(), 0), 2);
    EXPECT_EQ(DMPZdeg(g.get(), 2), 4);
    EXPECT_EQ(DMPZtotal_deg(g.get()), 7);
    EXPECT_EQ(DMPZnum_vars(g.get()), 3);
    std::vector<DMPZexp> mins(3), maxs(3);
    DMPZmin_exps(mins.data(), g.get());
    DMPZmax_exps(maxs.data(), g.get());
    EXPECT_EQ(mins, (std::vector<DMPZexp>{0, 0, 0}));
    EXPECT_EQ(maxs, (std::vector<DMPZexp>{2, 2, 4}));
    MPoly lc(DMPZlc(g.get(), 1));
    EXPECT_EQ(Show(lc.get()), "x*z^4");
    MPoly c1(DMPZcoeff(g.get(), 1, 1));
    EXPECT_EQ(Show(c1.get()), "3*x^2");
    std::int32_t count = 0;
    DMPZ* parts = DMPZsplit(g.get(), 0, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(Show(parts[0]), "-2");
    EXPECT_EQ(Show(parts[1]), "y^2*z^4");
    EXPECT_EQ(Show(parts[2]), "3*y");
    DMPZsplit_free(parts, count);
    MPoly d(DMPZderiv(g.get(), 0));
    EXPECT_EQ(Show(d.get()), "y^2*z^4 + 6*x*y");
    ExpectError([&] { DMPZdeg(g.get(), 3); }, ERR::BadIndetIndex, "DMPZdeg");
}

TEST(FactorizerDMPZ, ArithmeticAgreesWithEvaluation)
{
    DMPZVarsScope scope(3);
    std::mt19937_64 gen(3);
    const std::vector<std::string> polys = {"(x - 2*y + 7*z)^3 - 5*x*y", "x^4*y - y^3*z^2 + 11",
                                            "-(3*x + y^2 - z)^2*(x*y*z - 1)", "0", "13"};
    for (const std::string& a : polys)
        for (const std::string& b : polys) {
            SCOPED_TRACE(a + " and " + b);
            MPoly f = ReadPoly(a), g = ReadPoly(b);
            MPoly sum(DMPZadd(f.get(), g.get()));
            MPoly product(DMPZmul(f.get(), g.get()));
            for (int k = 0; k < 3; ++k) {
                const std::vector<DMPZval> point = {static_cast<DMPZval>(gen() % 21) - 10,
                                                    static_cast<DMPZval>(gen() % 21) - 10,
                                                    static_cast<DMPZval>(gen() % 21) - 10};
                ZZ vf, vg, vs, vp;
                DMPZeval(mpzref(vf), f.get(), point.data());
                DMPZeval(mpzref(vg), g.get(), point.data());
                DMPZeval(mpzref(vs), sum.get(), point.data());
                DMPZeval(mpzref(vp), product.get(), point.data());
                EXPECT_EQ(vs, vf + vg);
                EXPECT_EQ(vp, vf * vg);
            }
            if (g != nullptr) {
                MPoly q(DMPZdiv(product.get(), g.get()));
                EXPECT_EQ(Show(q.get()), Show(f.get()));
            }
        }
}

TEST(FactorizerDMPZ, SubstitutionAndUnivariateImages)
{
    DMPZVarsScope scope(3);
    MPoly f = ReadPoly("3*x^2*y + x*y^2 - 2");
    // The exponents of y are ignored when reading f in x alone.
    UPoly u(DMPZtoDUPZ(f.get(), 0));
    EXPECT_EQ(ShowU(u.get()), "3*x^2 + x - 2");
    // A value 0 drops every term with that variable.
    const std::vector<DMPZval> vals = {5, 0, 9};
    const std::vector<int> maskY = {0, 1, 0};
    MPoly s(DMPZsubst(f.get(), vals.data(), maskY.data()));
    EXPECT_EQ(Show(s.get()), "-2");
    const std::vector<DMPZval> vals2 = {-2, 3, 0};
    const std::vector<int> maskX = {1, 0, 0};
    MPoly s2(DMPZsubst(f.get(), vals2.data(), maskX.data()));
    EXPECT_EQ(Show(s2.get()), "-2*y^2 + 12*y - 2");
    ZZ m;
    const std::vector<DMPZexp> exps = {3, 2, 0};
    DMPZmonomial_value(mpzref(m), exps.data(), vals2.data());
    EXPECT_EQ(m, -72);
    // The images in one variable at integer and at residue values.
    UPoly image(DMPZevalDUPZ(f.get(), 1, vals2.data()));
    EXPECT_EQ(ShowU(image.get()), "-2*x^2 + 12*x - 2");
    UPoly zero(DMPZevalDUPZ(nullptr, 1, vals2.data()));
    EXPECT_EQ(DUPZdeg(zero.get()), -1);
    FFHolder field(FFctor(7));
    FFselect(field.get());
    const std::vector<FFelem> residues = {5, 0, 0};
    DUPFFHolder modular(DMPZevalDUPFF(f.get(), 1, residues.data()));
    // 5y^2 + 75y - 2 = 5y^2 + 5y + 5 modulo 7.
    ASSERT_EQ(DUPFFdeg(modular.get()), 2);
    EXPECT_EQ(modular->myCoeffs[0], 5u);
    EXPECT_EQ(modular->myCoeffs[1], 5u);
    EXPECT_EQ(modular->myCoeffs[2], 5u);
    const std::vector<FFelem> bad = {7, 0, 0};
    ExpectError([&] { DUPFFHolder h(DMPZevalDUPFF(f.get(), 1, bad.data())); }, ERR::BadArg,
                "DMPZevalDUPFF");
    ExpectError([&] { UPoly h(DMPZevalDUPZ(f.get(), 3, vals.data())); }, ERR::BadIndetIndex,
                "DMPZevalDUPZ");
    MPoly back(DUPZtoDMPZ(u.get(), 2));
    EXPECT_EQ(Show(back.get()), "3*z^2 + z - 2");
}

TEST(FactorizerDMPZ, ScalarsMonomialsAndLists)
{
    DMPZVarsScope scope(2);
    MPoly f = ReadPoly("4*x^2 - 6*y");
    DMPZdiv_scalar(f.get(), mpzref(ZZ(-2)));
    EXPECT_EQ(Show(f.get()), "-2*x^2 + 3*y");
    ExpectError([&] { DMPZdiv_scalar(f.get(), mpzref(ZZ(2))); }, ERR::BadQuot, "DMPZdiv_scalar");
    EXPECT_EQ(Show(f.get()), "-2*x^2 + 3*y");
    const std::vector<DMPZexp> e = {1, 2};
    DMPZmul_monomial(f.get(), e.data());
    EXPECT_EQ(Show(f.get()), "-2*x^3*y^2 + 3*x*y^3");
    DMPZneg(f.get());
    DMPZmul_scalar(f.get(), mpzref(ZZ(5)));
    EXPECT_EQ(Show(f.get()), "10*x^3*y^2 - 15*x*y^3");
    DMPZ sum = nullptr;
    MPoly a = ReadPoly("x + 1"), b = ReadPoly("x - 1");
    DMPZadd2(&sum, a.get(), b.get());
    DMPZadd2(&sum, sum, a.get());
    MPoly ownSum(sum);
    EXPECT_EQ(Show(ownSum.get()), "3*x + 1");
    DMPZlist list = DMPZlist_append(DMPZlist_node(DMPZone(), 2), DMPZlist_node(DMPZone(), 3));
    list = DMPZlist_append(list, nullptr);
    EXPECT_EQ(DMPZlist_length(list), 2);
    EXPECT_EQ(list->myNext->myMultiplicity, 3);
    DMPZlist_free(list);
}

TEST(FactorizerDMPZ, DenseInitialisationReplacesTheArray)
{
    UPoly f = ReadUPoly("x^3 + 2");
    DUPZinit(f.get(), 5);
    EXPECT_EQ(f->myMaxDeg, 5);
    EXPECT_EQ(DUPZdeg(f.get()), -1);
    for (std::int32_t i = 0; i <= 5; ++i)
        EXPECT_EQ(mpz_sgn(f->myCoeffs[i]), 0);
    DUPZinit(f.get(), -1);
    EXPECT_EQ(f->myMaxDeg, -1);
    EXPECT_EQ(f->myCoeffs, nullptr);
    ExpectError([&] { DUPZinit(f.get(), DUPZMaxCapacity + 1); }, ERR::ArgTooBig, "DUPZinit");
    EXPECT_EQ(f->myMaxDeg, -1);
}

TEST(FactorizerDMPZ, ScopeOfTheVariableCount)
{
    const std::int32_t before = NVARS;
    {
        DMPZVarsScope scope(5);
        EXPECT_EQ(NVARS, 5);
    }
    EXPECT_EQ(NVARS, before);
    ExpectError([] { DMPZVarsScope scope(-1); }, ERR::BadArg, "NVARS");
    ExpectError([] { DMPZVarsScope scope(DMPZMaxVars + 1); }, ERR::BadArg, "NVARS");
}

TEST(FactorizerDMPZ, SkippedDrawsTakeTheDrawsOfTheVariablesLeftOut)
{
    // Two kernel variables standing for variables 2 and 4 of six: two draws are skipped before
    // the first, one between them and one after the second.
    DMPZVarsScope scope(2);
    std::srand(11);
    std::vector<int> all;
    for (int k = 0; k < 8; ++k)
        all.push_back(std::rand());
    std::srand(11);
    std::vector<int> kept;
    {
        DMPZSkippedDrawsScope draws({2, 1, 1});
        for (std::int32_t i = 0; i < NVARS; ++i) {
            DMPZskip_draws(i);
            kept.push_back(std::rand());
        }
        DMPZskip_draws(NVARS);
        kept.push_back(std::rand());
    }
    EXPECT_EQ(kept, (std::vector<int>{all[2], all[4], all[6]}));
    // Without a layout nothing is skipped.
    std::srand(11);
    DMPZskip_draws(0);
    EXPECT_EQ(std::rand(), all[0]);
    ExpectError([] { DMPZSkippedDrawsScope draws({1, 1}); }, ERR::BadArg, "NVARS");
    ExpectError([] { DMPZSkippedDrawsScope draws({1, -1, 0}); }, ERR::BadArg, "NVARS");
}

} // namespace
} // namespace Zarta
