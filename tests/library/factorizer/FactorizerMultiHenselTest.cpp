// Tests of the factorizer's multivariate Hensel lifting and its helpers.
#include "factorizer/FactorizerMultiHensel.h"

#include "factorizer/FactorizerHolders.h"
#include "factorizer/FactorizerModSolve.h"

#include "FactorizerTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// Lifts factorizations of products whose factors are known, and compares the helper arithmetic
// with slower computations of the same result. Lift turns two factors into univariate images at a
// point, builds the MultiHensel state from them and runs it; the tests then read the status before
// the lifted factors. Tests on multivariate polynomials open a DMPZVarsScope first, because the
// number of variables has to be set before polynomials are read. The random tests use fixed seeds
// and run two routes on equal inputs: word and general paths, used and whole columns, or a helper
// against its steps written out.
struct MultiHenselDeleter
{
    void operator()(MultiHensel* S) const noexcept { MultiHenselFree(S); }
};
using Lifting = std::unique_ptr<MultiHensel, MultiHenselDeleter>;

// F = a*b = (-a)*(-b), so a lifted factor is fixed only up to sign. Sorting a copy puts the same
// term in front whatever the input order, and its sign decides whether to negate: -x + y and x - y
// then print alike. The null test covers a zero polynomial, which has no first term.
std::string UpToSign(const DMPZnode* f)
{
    MPoly g(DMPZsort(DMPZcopy(f), DMPZcmp_deglex));
    if (g != nullptr && mpz_sgn(g->myCoeff) < 0)
        DMPZneg(g.get());
    return Show(g.get());
}

// Lifts F from the images of its two factors at point (every variable but t substituted).
Lifting Lift(const DMPZnode* F, const char* f1, const char* f2, const std::vector<DMPZval>& point,
             std::int32_t t)
{
    // A 1 in the mask substitutes that variable and the 0 keeps t. The entry point[t] therefore
    // has no part in the images, but it still goes to the lifting and matters there, as
    // PointDroppingADegreeFails shows.
    std::vector<int> mask(static_cast<std::size_t>(NVARS), 1);
    mask[static_cast<std::size_t>(t)] = 0;
    MPoly a = ReadPoly(f1), b = ReadPoly(f2);
    MPoly ia(DMPZsubst(a.get(), point.data(), mask.data()));
    MPoly ib(DMPZsubst(b.get(), point.data(), mask.data()));
    // For the factor x*y + z + 1 at y = 2, z = 5 with t = 0 this gives 2*x + 6.
    UPoly g(DMPZtoDUPZ(ia.get(), t)), h(DMPZtoDUPZ(ib.get(), t));
    Lifting S(MultiHenselCtor(F, g.get(), h.get(), point.data(), t));
    // The outcome is left in S->myStatus, which callers must check before using the factors. The
    // images g and h are freed on return, while F stays with the caller.
    MultiHenselLift(S.get());
    return S;
}

TEST(FactorizerMultiHensel, LiftsKnownFactorizations)
{
    struct Case
    {
        std::int32_t myVars;
        const char* myF1;
        const char* myF2;
        std::vector<DMPZval> myPoint;
        std::int32_t myMainVar;
    };
    // The cases include leading coefficients that depend on other variables (y in x*y + z + 1), a
    // main variable other than x, and a single variable, where nothing is substituted and the
    // images are the factors themselves. In the third case x = 4, y = 2 gives the images z + 9 and
    // -2*z + 19.
    const std::vector<Case> cases = {
        {2, "x - y", "x + y", {0, 3}, 0},
        {3, "x*y + z + 1", "x^2 - y*z + 3", {1, 2, 5}, 0},
        {3, "x*y + z + 1", "x^2 - y*z + 3", {4, 2, 5}, 2},
        {3, "3*x^2*y - 5*z + 2", "x*z^2 + 7*y", {1, 3, 4}, 0},
        {4, "x*w - y*z + 1", "x^3 + y + 2*z*w", {1, 5, 2, 3}, 0},
        {1, "2*x - 1", "x^2 + 3", {0}, 0},
    };
    std::srand(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.myF1) + " * " + c.myF2 + " in " + std::to_string(c.myMainVar));
        // Declared before the polynomials, so it is destroyed after them.
        DMPZVarsScope scope(c.myVars);
        MPoly a = ReadPoly(c.myF1), b = ReadPoly(c.myF2);
        MPoly F(DMPZmul(a.get(), b.get()));
        Lifting S = Lift(F.get(), c.myF1, c.myF2, c.myPoint, c.myMainVar);
        // Stops here on failure, before the factors are read. The checks below also expect each
        // factor in the position of the image it came from.
        ASSERT_EQ(S->myStatus, 0);
        EXPECT_EQ(UpToSign(S->myFactor1.myFactor), UpToSign(a.get()));
        EXPECT_EQ(UpToSign(S->myFactor2.myFactor), UpToSign(b.get()));
    }
}

// The word paths on and off give the same products, convolutions and lifts (the lifts through
// the remainders of the corrections), and leave the same next random value: coefficients
// below and above 2^63 and sums on both sides of 2^126.
TEST(FactorizerMultiHensel, WordPathsAgreeWithTheGeneralPaths)
{
    // Sets the global switch for one scope and puts the previous value back in the destructor, so
    // an ASSERT that leaves the test early does not change the mode for later tests. Copying is
    // disabled because a second object would restore the switch again.
    struct WordPaths
    {
        explicit WordPaths(bool on) : myPrevious(DUPZwordPathsAllowed)
        {
            DUPZwordPathsAllowed = on;
        }
        WordPaths(const WordPaths&) = delete;
        WordPaths& operator=(const WordPaths&) = delete;
        ~WordPaths() { DUPZwordPathsAllowed = myPrevious; }
        bool myPrevious;
    };
    const unsigned seed = 20261228;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    // A polynomial of degree deg with coefficients of magnitude 2^bits - 1, 2^(bits-1) or at
    // random below 2^bits, of random signs.
    const auto randomPoly = [&gen](std::int32_t deg, std::uint32_t bits) {
        UPoly p(DUPZnew(deg));
        for (std::int32_t i = 0; i <= deg; ++i) {
            mpz_ptr c = p->myCoeffs[i];
            // The first two cases hit the edges of the range: for 64 bits they give 2^64 - 1 and
            // 2^63. The default draws one 64-bit value, so for 65 bits it stays below 2^64 and the
            // larger values come from the other two cases.
            switch (gen() % 3) {
            case 0:
                mpz_ui_pow_ui(c, 2, bits);
                mpz_sub_ui(c, c, 1);
                break;
            case 1:
                mpz_ui_pow_ui(c, 2, bits - 1);
                break;
            default:
                mpz_set_ui(c, gen());
                mpz_fdiv_r_2exp(c, c, std::min<std::uint32_t>(bits, 64));
            }
            if (gen() % 2 == 0)
                mpz_neg(c, c);
        }
        // Only the random case can give 0 here. A zero leading coefficient would contradict myDeg,
        // so 1 takes its place and the degree is exactly deg.
        if (mpz_sgn(p->myCoeffs[deg]) == 0)
            mpz_set_ui(p->myCoeffs[deg], 1);
        p->myDeg = deg;
        return p;
    };
    // With 61 bits and degree 7 a middle coefficient of the convolution adds 3 * 8 = 24 products
    // of nearly 2^122, up to about 1.5 * 2^126, while smaller sizes stay below 2^126. Sizes 63 to
    // 65 move the coefficients themselves across 2^63.
    for (const std::uint32_t bits : {1u, 31u, 61u, 62u, 63u, 64u, 65u})
        for (const std::int32_t deg : {0, 1, 3, 7}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, degree " + std::to_string(deg));
            const std::int32_t k = 4;
            std::vector<UPoly> gs, hs;
            std::vector<const DUPZ*> g, h;
            // The vectors g and h hold raw pointers to polynomials owned by gs and hs. Growing the
            // owning vectors moves the handles and not the polynomials, so the pointers stay
            // valid.
            for (std::int32_t j = 0; j <= k; ++j) {
                gs.push_back(randomPoly(deg, bits));
                hs.push_back(randomPoly(deg, bits));
                g.push_back(gs.back().get());
                h.push_back(hs.back().get());
            }
            UPoly start = randomPoly(2 * deg, bits);
            std::string shown[2][2];
            for (const bool on : {true, false}) {
                const WordPaths paths(on);
                UPoly product(DUPZnew(2 * deg));
                DUPZmul3(product.get(), g[1], h[1]);
                // The convolution is subtracted in place, so each mode starts from its own copy of
                // start.
                UPoly e(DUPZnew(2 * deg));
                DUPZcopy2(e.get(), start.get());
                DUPZvec_sub_convolution(e.get(), g.data(), h.data(), k);
                shown[on ? 1 : 0][0] = ShowU(product.get());
                shown[on ? 1 : 0][1] = ShowU(e.get());
            }
            EXPECT_EQ(shown[1][0], shown[0][0]);
            EXPECT_EQ(shown[1][1], shown[0][1]);
        }
    struct Case
    {
        std::int32_t myVars;
        const char* myF1;
        const char* myF2;
        std::vector<DMPZval> myPoint;
    };
    // The large constants are 2^32 + 15 and 2^63 - 25. At z = 3 the second one is tripled in the
    // image, which takes it past 64 bits, so that lift cannot stay within single words.
    const std::vector<Case> cases = {
        {3, "x*y + z + 1", "x^2 - y*z + 3", {1, 2, 5}},
        {3, "3*x^2*y - 5*z + 2", "x*z^2 + 7*y", {1, 3, 4}},
        {3, "x^3 + 2*x*y^2 + 5*z", "x^2 - 3*y*z + 7", {1, 2, 3}},
        {3, "x^2 + 4294967311*y*z + 1", "x + 9223372036854775783*z - y", {0, 2, 3}},
        {4, "x*w - y*z + 1", "x^3 + y + 2*z*w", {1, 5, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.myF1) + " * " + c.myF2);
        DMPZVarsScope scope(c.myVars);
        MPoly a = ReadPoly(c.myF1), b = ReadPoly(c.myF2);
        MPoly F(DMPZmul(a.get(), b.get()));
        std::string shown[2];
        int next[2] = {0, 0};
        for (const bool on : {false, true}) {
            const WordPaths paths(on);
            // Seeding anew in each mode makes the two lifts start from the same random sequence.
            std::srand(11);
            Lifting S = Lift(F.get(), c.myF1, c.myF2, c.myPoint, 0);
            ASSERT_EQ(S->myStatus, 0);
            // Printed without UpToSign, so the two modes must agree in sign and term order too.
            shown[on ? 1 : 0] = Show(S->myFactor1.myFactor) + " | " + Show(S->myFactor2.myFactor);
            // Equal values here show that both modes left the generator in step; a path that drew
            // more or fewer numbers would change later random choices.
            next[on ? 1 : 0] = std::rand();
            EXPECT_EQ(UpToSign(S->myFactor1.myFactor), UpToSign(a.get()));
            EXPECT_EQ(UpToSign(S->myFactor2.myFactor), UpToSign(b.get()));
        }
        EXPECT_EQ(shown[1], shown[0]);
        EXPECT_EQ(next[1], next[0]);
    }
}

TEST(FactorizerMultiHensel, PointDroppingADegreeFails)
{
    DMPZVarsScope scope(2);
    MPoly a = ReadPoly("x*y + 1"), b = ReadPoly("x + y");
    MPoly F(DMPZmul(a.get(), b.get()));
    // F = (x*y + 1)(x + y) has degree 2 in y; with the main variable x at 0 it keeps only y.
    Lifting S = Lift(F.get(), "x*y + 1", "x + y", {0, 3}, 0);
    // At y = 3 the images 3*x + 1 and x + 3 are coprime and keep their degrees in x. The failure
    // thus comes from the main variable's own value: at x = 0, F becomes y, of degree 1 instead of
    // 2.
    EXPECT_EQ(S->myStatus, 1);
}

TEST(FactorizerMultiHensel, Helpers)
{
    DMPZVarsScope scope(3);
    MPoly f = ReadPoly("2*x^2*y + x*y - 3*y*z + 5*x^3*y*z + 7");
    // The five terms reduce to three monomials: x^2*y and x*y both give y, y*z and x^3*y*z both
    // give y*z, and 7 gives 1.
    MPoly support(DMPZsupport(f.get(), 0));
    // Distinct monomials without x, in reverse order of first appearance.
    std::vector<std::string> monomials;
    for (const DMPZnode* t = support.get(); t != nullptr; t = t->myNext) {
        EXPECT_EQ(mpz_cmp_ui(t->myCoeff, 1), 0);
        MPoly one(DMPZterm(t->myCoeff, DMPZnew_exps()));
        std::copy(t->myExps, t->myExps + 3, one->myExps);
        monomials.push_back(Show(one.get()));
    }
    std::vector<std::string> expected;
    for (const DMPZnode* t = f.get(); t != nullptr; t = t->myNext) {
        // Each term gets its own exponent array, so clearing the exponent of x leaves f unchanged.
        MPoly one(DMPZterm(mpzref(ZZ(1)), DMPZnew_exps()));
        std::copy(t->myExps, t->myExps + 3, one->myExps);
        one->myExps[0] = 0;
        const std::string text = Show(one.get());
        // Inserting at the front on first sight only produces the reversed order without
        // duplicates.
        if (std::find(expected.begin(), expected.end(), text) == expected.end())
            expected.insert(expected.begin(), text);
    }
    EXPECT_EQ(monomials, expected);

    // P = [1 + x, 2x^2, 3] read in v = z is (1 + x) + 2x^2 z + 3 z^2; every entry has the
    // capacity of the largest degree.
    std::vector<UPoly> owned;
    // Translation adds entries into each other in place: P[0] grows from degree 1 to degree 2
    // below, and a polynomial with room for only its own degree could not take that.
    for (const char* text : {"1 + x", "2*x^2", "3"}) {
        UPoly p = ReadUPoly(text);
        UPoly wide(DUPZnew(2));
        DUPZcopy2(wide.get(), p.get());
        owned.push_back(std::move(wide));
    }
    std::vector<DUPZ*> P = {owned[0].get(), owned[1].get(), owned[2].get()};
    // The arguments 2, 0, 2 are the last index of P, the variable x of the entries and the
    // variable z that the index counts.
    MPoly before(DUPZvecToDMPZ(P.data(), 2, 0, 2));
    EXPECT_EQ(Show(before.get()), "2*x^2*z + 3*z^2 + x + 1");
    DUPZvec_translate(P.data(), 2, mpzref(ZZ(2)));
    // f(z + 2) = (1 + x) + 2x^2 (z + 2) + 3 (z + 2)^2 = (13 + x + 4x^2) + (12 + 2x^2) z + 3 z^2.
    EXPECT_EQ(ShowU(P[0]), "4*x^2 + x + 13");
    EXPECT_EQ(ShowU(P[1]), "2*x^2 + 12");
    EXPECT_EQ(ShowU(P[2]), "3");
    // Shifting back by -2 must restore the vector exactly, including the x^2 term of P[0], which
    // has to cancel.
    DUPZvec_translate(P.data(), 2, mpzref(ZZ(-2)));
    MPoly after(DUPZvecToDMPZ(P.data(), 2, 0, 2));
    EXPECT_EQ(Show(after.get()), Show(before.get()));
}

struct QQmatDeleter
{
    void operator()(QQmat* M) const noexcept { QQmatFree(M); }
};
using QQmatHolder = std::unique_ptr<QQmat, QQmatDeleter>;

// The interpolation's solver on the used columns only agrees with the whole solver on random
// systems with many zero columns, singular ones included.
TEST(FactorizerMultiHensel, SolvingOnUsedColumnsAgreesWithTheWholeSolver)
{
    const unsigned seed = 20261229;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int32_t n = 1 + round % 6;
        const std::int32_t c = 1 + round % 13;
        QQmatHolder A(QQmatNew(n, n)), B(QQmatNew(n, c)), copy(QQmatNew(n, c));
        // In the singular rounds every row after the first is a copy of it. These rounds have n =
        // 3 or 6, so the rank is at most 1 and a nonzero column of B will usually have no
        // solution.
        for (std::int32_t r = 0; r < n; ++r) {
            for (std::int32_t j = 0; j < n; ++j)
                mpq_set_si(A->myRows[r][j], static_cast<long>(gen() % 41) - 20, 1);
            // Every third round a row repeats the first: a singular system.
            if (round % 3 == 2 && r > 0)
                for (std::int32_t j = 0; j < n; ++j)
                    mpq_set(A->myRows[r][j], A->myRows[0][j]);
        }
        for (std::int32_t j = 0; j < c; ++j) {
            // About two columns in three are zero, and in round 0 all are.
            if (round == 0 || gen() % 3 != 0)
                continue;
            for (std::int32_t r = 0; r < n; ++r) {
                // Only the numerator is written and the denominator stays 1, so the fraction
                // remains in lowest terms. Values reach about 1000 * 2^89, well past one word.
                mpz_set_si(mpq_numref(B->myRows[r][j]), static_cast<long>(gen() % 2001) - 1000);
                mpz_mul_2exp(mpq_numref(B->myRows[r][j]), mpq_numref(B->myRows[r][j]),
                             static_cast<mp_bitcnt_t>(gen() % 90));
            }
        }
        // Each solver gets its own right-hand side. A is shared, so the second solve relies on the
        // first leaving it unchanged.
        for (std::int32_t r = 0; r < n; ++r)
            for (std::int32_t j = 0; j < c; ++j)
                mpq_set(copy->myRows[r][j], B->myRows[r][j]);
        QQmatHolder whole(QQmatNew(n, c)), used(QQmatNew(n, c));
        const std::int32_t wholeRank = QQmatSolve(whole.get(), A.get(), copy.get());
        const std::int32_t usedRank = QQmatSolveUsedColumns(used.get(), A.get(), B.get());
        // In round 0 no column of B is used, yet the rank must still be that of A.
        EXPECT_EQ(usedRank, wholeRank);
        for (std::int32_t r = 0; r < n; ++r)
            for (std::int32_t j = 0; j < c; ++j) {
                // Numerators and denominators are compared as separate integers, so columns
                // without a solution must also match, whatever the solver stores in them.
                EXPECT_EQ(mpz_cmp(mpq_numref(used->myRows[r][j]), mpq_numref(whole->myRows[r][j])),
                          0)
                    << "entry " << r << ", " << j;
                EXPECT_EQ(mpz_cmp(mpq_denref(used->myRows[r][j]), mpq_denref(whole->myRows[r][j])),
                          0)
                    << "entry " << r << ", " << j;
            }
    }
}

// The convolution of the Hensel corrections accumulated coefficient by coefficient agrees with
// the sum of the products, zero polynomials and cancellations included.
TEST(FactorizerMultiHensel, ConvolutionAgreesWithTheSumOfProducts)
{
    const unsigned seed = 20261230;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const auto randomPoly = [&gen](std::int32_t capacity) {
        // Coefficients reach 100 * 2^69, so sizes on both sides of 64 bits occur.
        UPoly p(DUPZnew(capacity));
        // A random degree up to the capacity, or the zero polynomial one time in five.
        const std::int32_t deg =
            gen() % 5 == 0 ? -1 : static_cast<std::int32_t>(gen() % (capacity + 1));
        for (std::int32_t i = 0; i <= deg; ++i) {
            mpz_set_si(p->myCoeffs[i], static_cast<long>(gen() % 201) - 100);
            mpz_mul_2exp(p->myCoeffs[i], p->myCoeffs[i], static_cast<mp_bitcnt_t>(gen() % 70));
        }
        if (deg >= 0 && mpz_sgn(p->myCoeffs[deg]) == 0)
            mpz_set_ui(p->myCoeffs[deg], 1);
        p->myDeg = deg;
        return p;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // For k = 4 the sum is g1*h3 + g2*h2 + g3*h1; entries 0 and k exist but take no part. For
        // k = 1 the sum is empty and the start must come back unchanged.
        const std::int32_t k = 1 + round % 7;
        const std::int32_t dg = round % 5, dh = round % 4;
        std::vector<UPoly> gs, hs;
        std::vector<const DUPZ*> g, h;
        for (std::int32_t j = 0; j <= k; ++j) {
            gs.push_back(randomPoly(dg));
            hs.push_back(randomPoly(dh));
            g.push_back(gs.back().get());
            h.push_back(hs.back().get());
        }
        // The products have degree at most dg + dh. The two extra places let the start reach above
        // them, where its coefficients must pass through untouched.
        UPoly start = randomPoly(dg + dh + 2);
        UPoly fast(DUPZnew(dg + dh + 2)), general(DUPZnew(dg + dh + 2));
        DUPZcopy2(fast.get(), start.get());
        DUPZcopy2(general.get(), start.get());
        // One round in three the start is the sum of the products: the result cancels to 0.
        if (round % 3 == 0) {
            // Degree -1 makes both polynomials zero before the products are added up.
            fast->myDeg = general->myDeg = -1;
            for (std::int32_t j = 1; j < k; ++j) {
                UPoly product(
                    DUPZmul(g[static_cast<std::size_t>(j)], h[static_cast<std::size_t>(k - j)]));
                DUPZadd3(fast.get(), fast.get(), product.get());
            }
            DUPZcopy2(general.get(), fast.get());
        }
        DUPZvec_sub_convolution(fast.get(), g.data(), h.data(), k);
        for (std::int32_t j = 1; j < k; ++j) {
            UPoly product(
                DUPZmul(g[static_cast<std::size_t>(j)], h[static_cast<std::size_t>(k - j)]));
            DUPZsub3(general.get(), general.get(), product.get());
        }
        EXPECT_EQ(ShowU(fast.get()), ShowU(general.get()));
        EXPECT_TRUE(DUPZequal(fast.get(), general.get()));
        if (round % 3 == 0) {
            // After full cancellation the degree itself must fall to -1; zero coefficients under
            // an old degree would not do.
            EXPECT_EQ(fast->myDeg, -1);
        }
    }
}

// The translation of a coefficient vector agrees with the same steps through DUPZshift_add, on
// random vectors with zero entries and cancellations.
TEST(FactorizerMultiHensel, TranslationAgreesWithShiftAndAdd)
{
    const unsigned seed = 20261231;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The last index is n, so the vector has n + 1 entries. With n = 0 there is just the
        // constant entry, which a translation leaves alone.
        const std::int32_t n = round % 6;
        const std::int32_t cap = round % 5;
        std::vector<UPoly> fast, general;
        for (std::int32_t i = 0; i <= n; ++i) {
            UPoly p(DUPZnew(cap));
            const std::int32_t deg =
                gen() % 4 == 0 ? -1 : static_cast<std::int32_t>(gen() % (cap + 1));
            // Coefficients from -3 to 3 with shifts from -5 to 5 make cancellations frequent.
            for (std::int32_t k = 0; k <= deg; ++k)
                mpz_set_si(p->myCoeffs[k], static_cast<long>(gen() % 7) - 3);
            p->myDeg = deg;
            // A random leading coefficient may be 0, so the degree is lowered to the last nonzero
            // one, or to -1 for the zero polynomial.
            while (p->myDeg >= 0 && mpz_sgn(p->myCoeffs[p->myDeg]) == 0)
                --p->myDeg;
            UPoly q(DUPZnew(cap));
            DUPZcopy2(q.get(), p.get());
            fast.push_back(std::move(p));
            general.push_back(std::move(q));
        }
        std::vector<DUPZ*> P, Q;
        for (std::int32_t i = 0; i <= n; ++i) {
            P.push_back(fast[static_cast<std::size_t>(i)].get());
            Q.push_back(general[static_cast<std::size_t>(i)].get());
        }
        const ZZ a(static_cast<long>(gen() % 11) - 5);
        DUPZvec_translate(P.data(), n, mpzref(a));
        // Repeated Horner steps: for n = 2 the pass j = 1 turns c1 into c1 + a*c2, and the pass j
        // = 0 gives c0 + a*c1 + a^2*c2 and then c1 + 2*a*c2. The inner loop has to run upwards, so
        // that each entry adds its neighbour's value from the previous pass. A shift of 0 changes
        // nothing and is skipped.
        if (!IsZero(a))
            for (std::int32_t j = n - 1; j >= 0; --j)
                for (std::int32_t i = j; i < n; ++i)
                    DUPZshift_add(Q[static_cast<std::size_t>(i)],
                                  Q[static_cast<std::size_t>(i + 1)], 0, mpzref(a));
        for (std::int32_t i = 0; i <= n; ++i)
            EXPECT_TRUE(DUPZequal(P[static_cast<std::size_t>(i)], Q[static_cast<std::size_t>(i)]))
                << "entry " << i << ": " << ShowU(P[static_cast<std::size_t>(i)]) << " against "
                << ShowU(Q[static_cast<std::size_t>(i)]);
    }
}

} // namespace
} // namespace Zarta
