// Tests of the toric ideals of integer matrices and of the saturation of binomial ideals: known
// ideals checked by lattice membership and Hilbert-Poincare numerator, the grading, the checks
// of the input and the errors.
#include "hilbert/Toric.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/QQ.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"
#include "hilbert/HilbertNumerator.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using IntRows = std::vector<std::vector<std::int32_t>>;
using MGTerms = std::vector<std::pair<std::vector<long>, long>>;

IntRows Independence(std::int32_t r, std::int32_t c)
{
    IntRows rows;
    for (std::int32_t i = 0; i < r; ++i) {
        rows.emplace_back();
        for (std::int32_t a = 0; a < r; ++a)
            for (std::int32_t b = 0; b < c; ++b)
                rows.back().push_back(a == i ? 1 : 0);
    }
    for (std::int32_t j = 0; j < c; ++j) {
        rows.emplace_back();
        for (std::int32_t a = 0; a < r; ++a)
            for (std::int32_t b = 0; b < c; ++b)
                rows.back().push_back(b == j ? 1 : 0);
    }
    return rows;
}

// The columns are the 4 x 4 permutation matrices, the vertices of the Birkhoff polytope.
IntRows Birkhoff4()
{
    std::vector<std::int32_t> p = {0, 1, 2, 3};
    std::vector<std::vector<std::int32_t>> perms;
    do
        perms.push_back(p);
    while (std::next_permutation(p.begin(), p.end()));
    IntRows rows;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::int32_t j = 0; j < 4; ++j) {
            rows.emplace_back();
            for (const std::vector<std::int32_t>& q : perms)
                rows.back().push_back(q[i] == j ? 1 : 0);
        }
    return rows;
}

// The two-way margins of an I x J x K table (the no-3-way-interaction model).
IntRows NoThreeWay(std::int32_t I, std::int32_t J, std::int32_t K)
{
    IntRows rows;
    const auto margin = [&](auto inMargin) {
        rows.emplace_back();
        for (std::int32_t i = 0; i < I; ++i)
            for (std::int32_t j = 0; j < J; ++j)
                for (std::int32_t k = 0; k < K; ++k)
                    rows.back().push_back(inMargin(i, j, k) ? 1 : 0);
    };
    for (std::int32_t a = 0; a < I; ++a)
        for (std::int32_t b = 0; b < J; ++b)
            margin([=](std::int32_t i, std::int32_t j, std::int32_t) { return i == a && j == b; });
    for (std::int32_t a = 0; a < I; ++a)
        for (std::int32_t c = 0; c < K; ++c)
            margin([=](std::int32_t i, std::int32_t, std::int32_t k) { return i == a && k == c; });
    for (std::int32_t b = 0; b < J; ++b)
        for (std::int32_t c = 0; c < K; ++c)
            margin([=](std::int32_t, std::int32_t j, std::int32_t k) { return j == b && k == c; });
    return rows;
}

IntRows NormalCurve(std::int32_t d)
{
    IntRows rows(2);
    for (std::int32_t i = 0; i <= d; ++i) {
        rows[0].push_back(d - i);
        rows[1].push_back(i);
    }
    return rows;
}

// The matrix of rows over the columns cols of n, the other columns free: past 64 indeterminates
// the support masks of terms fold, x_65 onto x_1, x_66 onto x_2 and so on.
IntRows Spread(const IntRows& rows, const std::vector<std::size_t>& cols, std::size_t n)
{
    IntRows spread(rows.size(), std::vector<std::int32_t>(n, 0));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t i = 0; i < cols.size(); ++i)
            spread[r][cols[i]] = rows[r][i];
    for (std::size_t j = 0; j < n; ++j)
        if (std::find(cols.begin(), cols.end(), j) == cols.end()) {
            spread.emplace_back(n, 0);
            spread.back()[j] = 1;
        }
    return spread;
}

// The multigraded numerator of the ideal of the leading terms, in the grading by w.
MGTerms LeadTermNumerator(const std::vector<BinomialExponents>& binomials,
                          const std::vector<long>& w)
{
    std::vector<MonomialExponents> leads;
    for (const BinomialExponents& b : binomials)
        leads.push_back(b.myLead);
    MGTerms terms;
    for (const MGNumeratorTerm& t : MGHilbertNumeratorOfMonomials(leads, {w}))
        terms.emplace_back(t.myExps, mpz_get_si(mpzref(t.myCoeff)));
    return terms;
}

MGTerms Univariate(const std::vector<long>& coeffs)
{
    MGTerms terms;
    for (std::size_t k = 0; k < coeffs.size(); ++k)
        if (coeffs[k] != 0)
            terms.emplace_back(std::vector<long>{static_cast<long>(k)}, coeffs[k]);
    return terms;
}

// The binomials are x^a - x^b with disjoint supports, a != b and rows * (a - b) = 0.
void ExpectLatticeBinomials(const std::vector<BinomialExponents>& binomials, const IntRows& rows)
{
    for (const BinomialExponents& b : binomials) {
        ASSERT_EQ(b.myLead.size(), b.myTrail.size());
        EXPECT_NE(b.myLead, b.myTrail);
        for (std::size_t i = 0; i < b.myLead.size(); ++i)
            EXPECT_TRUE(b.myLead[i] == 0 || b.myTrail[i] == 0);
        for (const std::vector<std::int32_t>& row : rows) {
            long dot = 0;
            for (std::size_t i = 0; i < row.size(); ++i)
                dot += row[i] * (b.myLead[i] - b.myTrail[i]);
            EXPECT_EQ(dot, 0);
        }
    }
}

struct ToricCase
{
    std::string myName;
    IntRows myMatrix;
    std::vector<long> myGrading;   // a positive grading making the ideal homogeneous
    std::vector<long> myNumerator; // of the ideal in that grading
};

// The numerators were computed once from Markov bases by an independent system.
std::vector<ToricCase> KnownToricIdeals()
{
    const auto ones = [](std::size_t n) { return std::vector<long>(n, 1); };
    return {
        {"twisted cubic", NormalCurve(3), ones(4), {1, 0, -3, 2}},
        {"normal curve of degree 4", NormalCurve(4), ones(5), {1, 0, -6, 8, -3}},
        {"normal curve of degree 5", NormalCurve(5), ones(6), {1, 0, -10, 20, -15, 4}},
        {"normal curve of degree 6", NormalCurve(6), ones(7), {1, 0, -15, 40, -45, 24, -5}},
        {"2x2 independence", Independence(2, 2), ones(4), {1, 0, -1}},
        {"2x3 independence", Independence(2, 3), ones(6), {1, 0, -3, 2}},
        {"3x3 independence", Independence(3, 3), ones(9), {1, 0, -9, 16, -9, 0, 1}},
        {"4x4 independence",
         Independence(4, 4),
         ones(16),
         {1, 0, -36, 160, -315, 288, 0, -288, 315, -160, 36, 0, -1}},
        {"a negative entry", {{1, -1, 0}, {1, 1, 1}}, ones(3), {1, 0, -1}},
        {"one row of ones", {{1, 1, 1}}, ones(3), {1, -2, 1}},
        {"the row (1 2)", {{1, 2}}, {1, 2}, {1, 0, -1}},
        {"monomial curve 0, 1, 3, 4, 7",
         {{1, 1, 1, 1, 1}, {0, 1, 3, 4, 7}},
         ones(5),
         {1, 0, -3, -1, 6, -3}},
        {"a grading found by optimisation", {{1, 2, -1}, {0, 1, 1}}, {1, 4, 1}, {1, 0, 0, 0, -1}},
        {"full column rank", {{1, 0}, {0, 1}}, ones(2), {1}},
        {"twisted cubic across the mask fold",
         Spread(NormalCurve(3), {0, 64, 1, 65}, 66),
         ones(66),
         {1, 0, -3, 2}},
        {"3x3 independence across the mask fold",
         Spread(Independence(3, 3), {0, 64, 1, 65, 2, 66, 3, 67, 4}, 68),
         ones(68),
         {1, 0, -9, 16, -9, 0, 1}},
        {"Birkhoff polytope B4", Birkhoff4(), ones(24), {1,     0,      -18,   -160,  1837,   -7392,
                                                         15912, -17824, 2002,  25376, -39468, 25376,
                                                         2002,  -17824, 15912, -7392, 1837,   -160,
                                                         -18,   0,      1}},
        {"no-3-way interaction 3x3x3",
         NoThreeWay(3, 3, 3),
         ones(27),
         {1, 0, 0, 0, -27, 0, 0, 324, 27, -1928, 2457, 432, -2709, 1512, 270, -468, 108, 0, 1}},
    };
}

TEST(ToricIdeal, KnownIdeals)
{
    const GlobalManager manager;
    for (const ToricCase& c : KnownToricIdeals()) {
        SCOPED_TRACE(c.myName);
        const matrix M = NewDenseMat(RingZ(), static_cast<std::int32_t>(c.myMatrix.size()),
                                     static_cast<std::int32_t>(c.myMatrix[0].size()), c.myMatrix);
        const std::vector<BinomialExponents> ideal = ToricIdealOfMatrix(M);
        ExpectLatticeBinomials(ideal, c.myMatrix);
        // A lattice ideal inside the toric ideal with its Hilbert series is the toric ideal.
        EXPECT_EQ(LeadTermNumerator(ideal, c.myGrading), Univariate(c.myNumerator));
    }
}

// The Hilbert function of the toric ring of a matrix whose first row is all ones counts, in each
// degree d, the distinct images A u of the exponent vectors u of degree d; it must agree with the
// numerator of the computed ideal's leading terms, for random matrices (fixed seed).
TEST(ToricIdeal, HilbertFunctionCountsFibres)
{
    const GlobalManager manager;
    std::mt19937 random(20241227);
    for (int round = 0; round < 25; ++round) {
        const std::int32_t n = 3 + static_cast<std::int32_t>(random() % 4);
        const std::int32_t m = 2 + static_cast<std::int32_t>(random() % 2);
        IntRows rows(static_cast<std::size_t>(m), std::vector<std::int32_t>(std::size_t(n), 1));
        for (std::size_t i = 1; i < rows.size(); ++i)
            for (std::int32_t& a : rows[i])
                a = static_cast<std::int32_t>(random() % 5);
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<BinomialExponents> ideal =
            ToricIdealOfMatrix(NewDenseMat(RingZ(), m, n, rows));
        ExpectLatticeBinomials(ideal, rows);
        std::vector<MonomialExponents> leads;
        for (const BinomialExponents& b : ideal)
            leads.push_back(b.myLead);
        const std::vector<ZZ> N = HilbertNumeratorOfMonomials(leads, n);
        const long top = 7;
        for (long d = 0; d <= top; ++d) {
            ZZ fromN;
            for (long k = 0; k <= d && k < static_cast<long>(N.size()); ++k) {
                ZZ c(1);
                for (long j = 1; j <= n - 1; ++j)
                    c = c * ZZ(d - k + j) / ZZ(j);
                fromN += N[static_cast<std::size_t>(k)] * c;
            }
            std::set<std::vector<long>> images;
            std::vector<long> u(static_cast<std::size_t>(n), 0);
            std::function<void(std::size_t, long)> walk = [&](std::size_t i, long left) {
                if (i + 1 == u.size()) {
                    u[i] = left;
                    std::vector<long> image;
                    for (const std::vector<std::int32_t>& row : rows) {
                        long dot = 0;
                        for (std::size_t j = 0; j < u.size(); ++j)
                            dot += row[j] * u[j];
                        image.push_back(dot);
                    }
                    images.insert(image);
                    return;
                }
                for (long a = 0; a <= left; ++a) {
                    u[i] = a;
                    walk(i + 1, left - a);
                }
            };
            walk(0, d);
            EXPECT_EQ(fromN, static_cast<long>(images.size())) << "degree " << d;
        }
    }
}

// The binomial x^(u+) - x^(u-) of a lattice vector comes back with its own exponents, not the
// scaled ones; for (1 2) it is x_1^2 - x_2 up to orientation.
TEST(ToricIdeal, WeightsAreDividedOut)
{
    const GlobalManager manager;
    const std::vector<BinomialExponents> ideal =
        ToricIdealOfMatrix(NewDenseMat(RingZ(), 1, 2, {{1, 2}}));
    ASSERT_EQ(ideal.size(), 1u);
    const bool forward = ideal[0].myLead == std::vector<long>{2, 0};
    EXPECT_EQ(forward ? ideal[0].myTrail : ideal[0].myLead, (std::vector<long>{0, 1}));
    EXPECT_EQ(forward ? ideal[0].myLead : ideal[0].myTrail, (std::vector<long>{2, 0}));

    // The matrix with rows (1, -1, 0) and (1, 1, 1) has the toric ideal (xy - z^2).
    const std::vector<BinomialExponents> neg =
        ToricIdealOfMatrix(NewDenseMat(RingZ(), 2, 3, {{1, -1, 0}, {1, 1, 1}}));
    ASSERT_EQ(neg.size(), 1u);
    const std::vector<long> xy{1, 1, 0}, zz{0, 0, 2};
    EXPECT_TRUE((neg[0].myLead == xy && neg[0].myTrail == zz) ||
                (neg[0].myLead == zz && neg[0].myTrail == xy));
}

TEST(ToricIdeal, MatrixErrors)
{
    const GlobalManager manager;
    const char* where = "Toric/MatKerToBListAndIndices";
    matrix half = NewDenseMat(RingQ(), 1, 2, {{1, 1}});
    SetEntry(half, 0, 1, QQ(ZZ(1), ZZ(2)));
    ExpectError([&] { ToricIdealOfMatrix(half); }, ERR::BadArg, where);
    matrix big = NewDenseMat(RingZ(), 1, 2, {{1, 1}});
    SetEntry(big, 0, 0, ZZ(1L << 31));
    ExpectError([&] { ToricIdealOfMatrix(big); }, ERR::BadArg, where);
    // Column sums beyond 32 bits.
    const std::int32_t large = 2147483647;
    ExpectError(
        [&] {
            ToricIdealOfMatrix(NewDenseMat(RingZ(), 2, 2, {{large, 1}, {1, 1}}));
        },
        ERR::ArgTooBig, where);
    // Every lattice vector scaled by the weights (1, 2^30, 2^30) has a degree beyond 32 bits.
    ExpectError(
        [&] {
            ToricIdealOfMatrix(NewDenseMat(RingZ(), 1, 3, {{1, 1 << 30, 1 << 30}}));
        },
        ERR::ArgTooBig, where);
    // Kernels with a non-negative vector: no positive grading.
    for (const IntRows& rows : {IntRows{{1, -1}}, IntRows{{1, -1, 2}}, IntRows{{0, 0}}}) {
        SCOPED_TRACE(rows[0].size());
        try {
            ToricIdealOfMatrix(
                NewDenseMat(RingZ(), 1, static_cast<std::int32_t>(rows[0].size()), rows));
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myWhere(), where);
            EXPECT_NE(std::string(err.what()).find("no strictly positive vector"),
                      std::string::npos)
                << err.what();
        }
    }
    // No columns, or an invertible matrix: the zero ideal.
    EXPECT_TRUE(ToricIdealOfMatrix(NewDenseMat(RingZ(), 1, 0, {{}})).empty());
    EXPECT_TRUE(ToricIdealOfMatrix(NewDenseMat(RingZ(), 2, 2, {{2, 1}, {1, 1}})).empty());
}

BinomialExponents Bin(std::vector<long> a, std::vector<long> b)
{
    return {std::move(a), std::move(b)};
}

// The lattice basis ideal of the twisted cubic, saturated with indices chosen automatically or
// given, is the twisted cubic's ideal.
TEST(BinomialSaturation, LatticeBasisIdeals)
{
    const IntRows cubic = NormalCurve(3);
    // x_1 x_3 - x_2^2 and x_2 x_4 - x_3^2: their saturation adds x_1 x_4 - x_2 x_3.
    const std::vector<BinomialExponents> basis = {Bin({1, 0, 1, 0}, {0, 2, 0, 0}),
                                                  Bin({0, 1, 0, 1}, {0, 0, 2, 0})};
    for (const std::vector<long>& indices :
         {std::vector<long>{}, std::vector<long>{1, 2}, std::vector<long>{0, 1, 2, 3},
          std::vector<long>{2, 1}}) {
        SCOPED_TRACE(indices.size());
        const std::vector<BinomialExponents> sat = SaturateBinomials(basis, 4, indices);
        ExpectLatticeBinomials(sat, cubic);
        EXPECT_EQ(LeadTermNumerator(sat, {1, 1, 1, 1}), Univariate({1, 0, -3, 2}));
    }
    // The 3x3 independence model from the four adjacent 2x2 minors.
    const IntRows model = Independence(3, 3);
    std::vector<BinomialExponents> minors;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            std::vector<long> a(9, 0), b(9, 0);
            a[std::size_t(3 * i + j)] = a[std::size_t(3 * (i + 1) + j + 1)] = 1;
            b[std::size_t(3 * i + j + 1)] = b[std::size_t(3 * (i + 1) + j)] = 1;
            minors.push_back(Bin(a, b));
        }
    const std::vector<BinomialExponents> sat = SaturateBinomials(minors, 9, {});
    ExpectLatticeBinomials(sat, model);
    EXPECT_EQ(LeadTermNumerator(sat, std::vector<long>(9, 1)),
              Univariate({1, 0, -9, 16, -9, 0, 1}));
}

// Saturating by one indeterminate only: (x_1 x_2 - x_3 x_4, x_1 x_5 - x_3 x_6) saturated by x_1
// gains x_2 x_6 - x_4 x_5 and nothing of lower degree.
TEST(BinomialSaturation, OneIndeterminate)
{
    const std::vector<BinomialExponents> gens = {Bin({1, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0}),
                                                 Bin({1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1})};
    const std::vector<BinomialExponents> sat = SaturateBinomials(gens, 6, {0});
    bool found = false;
    for (const BinomialExponents& b : sat) {
        long deg = 0;
        for (long e : b.myLead)
            deg += e;
        EXPECT_EQ(deg, 2);
        found = found ||
                (b.myLead == std::vector<long>{0, 1, 0, 0, 0, 1} &&
                 b.myTrail == std::vector<long>{0, 0, 0, 1, 1, 0}) ||
                (b.myTrail == std::vector<long>{0, 1, 0, 0, 0, 1} &&
                 b.myLead == std::vector<long>{0, 0, 0, 1, 1, 0});
    }
    EXPECT_TRUE(found);
    // The same ideal is homogeneous, its saturation has three quadrics as initial terms' ideal.
    EXPECT_EQ(LeadTermNumerator(sat, std::vector<long>(6, 1)), Univariate({1, 0, -3, 2}));
}

// Generators that are not homogeneous in the standard grading are saturated in a positive grading
// that makes them homogeneous; without one there is an error.
TEST(BinomialSaturation, Gradings)
{
    // x_1^3 - x_2 and x_2^2 - x_3: homogeneous for the weights (1, 3, 6).
    const std::vector<BinomialExponents> chain = {Bin({3, 0, 0}, {0, 1, 0}),
                                                  Bin({0, 2, 0}, {0, 0, 1})};
    const std::vector<BinomialExponents> sat = SaturateBinomials(chain, 3, {});
    ExpectLatticeBinomials(sat, {{1, 3, 6}});
    EXPECT_EQ(LeadTermNumerator(sat, {1, 3, 6}),
              (MGTerms{{{0}, 1}, {{3}, -1}, {{6}, -1}, {{9}, 1}}));
    try {
        SaturateBinomials({Bin({1, 0}, {0, 0})}, 2, {});
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myWhere(), "SequentialToric");
    }
}

TEST(BinomialSaturation, InputChecks)
{
    const GlobalManager manager;
    const char* where = "SequentialToric";
    const std::vector<BinomialExponents> gens = {Bin({1, 0, 1}, {0, 2, 0})};
    for (const std::vector<long>& indices : {std::vector<long>{3}, std::vector<long>{-1},
                                             std::vector<long>{1, 1}, std::vector<long>{0, 2, 0}}) {
        SCOPED_TRACE(indices.size());
        ExpectError([&] { SaturateBinomials(gens, 3, indices); }, ERR::BadIndetIndex, where);
    }
    ExpectError([&] { SaturateBinomials({Bin({1, 0}, {0, 1, 0})}, 3, {}); }, ERR::BadArg, where);
    ExpectError(
        [&] {
            SaturateBinomials({Bin({1, -1, 0}, {0, 0, 0})}, 3, {});
        },
        ERR::BadArg, where);
    // A common factor x_2 outside the saturation by x_1 cannot be dropped.
    ExpectError(
        [&] {
            SaturateBinomials({Bin({1, 1, 0}, {0, 1, 1})}, 3, {0});
        },
        ERR::BadArg, where);
    // Within the indices, or with the automatic choice, it becomes a unit: x_2 (x_1 - x_3).
    for (const std::vector<long>& indices : {std::vector<long>{}, std::vector<long>{1}}) {
        const std::vector<BinomialExponents> sat =
            SaturateBinomials({Bin({1, 1, 0}, {0, 1, 1})}, 3, indices);
        ASSERT_EQ(sat.size(), 1u);
        EXPECT_EQ(sat[0].myLead[1] + sat[0].myTrail[1], 0);
    }
    EXPECT_TRUE(SaturateBinomials(std::vector<BinomialExponents>{}, 3, {}).empty());
    EXPECT_TRUE(SaturateBinomials({Bin({1, 2, 0}, {1, 2, 0})}, 3, {}).empty());

    // Generators by their terms: c (x^a - x^b) with c and -c, or zero.
    const RingElem two(RingQ(), 2), minusTwo(RingQ(), -2), one(RingQ(), 1);
    const std::vector<PolyTerms> good = {
        {{two, {1, 0, 1}}, {minusTwo, {0, 2, 0}}},
        {},
        {{RingElem(RingQ()), {1, 0, 0}}, {RingElem(RingQ()), {0, 1, 0}}}};
    const std::vector<BinomialExponents> sat = SaturateBinomials(good, 3, {});
    ASSERT_EQ(sat.size(), 1u);
    for (const std::vector<PolyTerms>& bad :
         {std::vector<PolyTerms>{{{one, {1, 0, 0}}}},
          std::vector<PolyTerms>{{{one, {1, 0, 0}}, {one, {0, 1, 0}}}},
          std::vector<PolyTerms>{{{one, {1, 0, 0}}, {-one, {0, 1, 0}}, {one, {0, 0, 1}}}}}) {
        SCOPED_TRACE(bad[0].size());
        ExpectError([&] { SaturateBinomials(bad, 3, {}); }, ERR::BadArg, where);
    }
}

} // namespace
} // namespace Zarta
