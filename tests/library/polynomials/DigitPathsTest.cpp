// Tests of the paths that sum the dense products over the integers and the rationals: the scalar
// loops, the AVX2 kernels and the AVX-512 IFMA kernels, each forced in turn on the same
// products, which must equal the sum of the term-by-term products.  A path the processor lacks
// is skipped.
#include "Zarta/GlobalManager.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"
#include "polynomials/DigitKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;
using DistrMPolyNS::DigitPath;

std::string NameOf(DigitPath path)
{
    switch (path) {
    case DigitPath::Scalar:
        return "Scalar";
    case DigitPath::Avx2:
        return "Avx2";
    default:
        return "Avx512Ifma";
    }
}

// Every product takes the path for the life of a scope.
class ForcedPath
{
public:
    explicit ForcedPath(DigitPath path) : myIsForced(DistrMPolyNS::ForceDigitPath(path)) {}
    ForcedPath(const ForcedPath&) = delete;
    ForcedPath& operator=(const ForcedPath&) = delete;
    ~ForcedPath() { (void)DistrMPolyNS::ForceDigitPath(std::nullopt); }
    bool myIsForced;
};

// The test of one path, skipped where the processor lacks it.
class DigitPathTest : public testing::TestWithParam<DigitPath>
{
protected:
    void SetUp() override
    {
        if (!DistrMPolyNS::HasDigitPath(GetParam()))
            GTEST_SKIP() << "this processor has no " << NameOf(GetParam()) << " instructions";
    }
};

// f*g term by term: each product of f by one term of g is too short for the table product.
RingElem ProductOfTerms(const SparsePolyRing& P, ConstRefRingElem f, ConstRefRingElem g)
{
    RingElem product(P);
    for (PolyIter it = BeginIter(g); !IsEnded(it); ++it)
        product += monomial(P, coeff(it), PP(it)) * f;
    return product;
}

// A magnitude at the top of bits bits: 2^bits - 1, 2^(bits-1), one of bits bits at random, or a
// small one.
ZZ MagnitudeOfBits(std::mt19937_64& gen, std::uint32_t bits)
{
    switch (gen() % 4) {
    case 0:
        return power(ZZ(2), bits) - 1;
    case 1:
        return power(ZZ(2), bits - 1);
    case 2: {
        ZZ n(1);
        for (std::uint32_t done = 1; done < bits; ++done)
            n = 2 * n + ZZ(static_cast<long>(gen() % 2));
        return n;
    }
    default:
        return ZZ(static_cast<long>(1 + gen() % 255));
    }
}

// The terms of support, each kept with the chance percent, with coefficients from
// MagnitudeOfBits: positive (signs 0), negative (1) or of random signs (2).
RingElem Spread(const SparsePolyRing& P, ConstRefRingElem support, std::mt19937_64& gen,
                std::uint32_t bits, int signs, std::uint32_t percent)
{
    RingElem f(P);
    for (PolyIter it = BeginIter(support); !IsEnded(it); ++it) {
        if (gen() % 100 >= percent)
            continue;
        const ZZ m = MagnitudeOfBits(gen, bits);
        const bool negative = signs == 1 || (signs == 2 && gen() % 2 == 0);
        f += monomial(P, RingElem(CoeffRing(P), negative ? -m : m), PP(it));
    }
    return f;
}

TEST_P(DigitPathTest, DenseProductsEqualTheTermByTermProducts)
{
    // Box shapes of two to four indeterminates, dense or with gaps, shifted off the origin, one
    // long run, in both representations and over the integers and the rationals, and six
    // indeterminates, whose groups the boxes may not take; coefficients at 2^31 (the narrow
    // word product), 2^52 (the digit of a limb), 2^62, 2^63, 2^126, 2^128, 2^156 (three limbs,
    // the most the vector kernels take) and 2^192, one of each size a side or mixed, of one
    // sign or mixed.  In a box and up to three limbs a side the forced vector path must be
    // taken, beyond that the scalar one.
    const GlobalManager manager;
    const std::uint64_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    struct Shape
    {
        SparsePolyRing ring;
        std::int32_t degree;
        std::uint32_t percent;
        std::vector<std::int32_t> shift;
        // The first indeterminate of the support (the sum of the others and 1 to the degree).
        std::int32_t from;
        bool isBox;
    };
    const std::vector<Shape> shapes = {
        {NewPolyRing_DMPI(RingZ(), 3), 7, 100, {0, 0, 0}, 0, true},
        // Runs of one to five slots: pieces on both sides of the short ones (four slots).
        {NewPolyRing_DMPI(RingQ(), 3), 4, 100, {0, 0, 0}, 0, true},
        {NewPolyRing_DMP(RingQ(), 4), 5, 100, {2, 0, 1, 0}, 0, true},
        {NewPolyRing_DMPI(RingZ(), 2, lex), 14, 100, {3, 40}, 0, true},
        {NewPolyRing_DMPI(RingQ(), 2, lex), 150, 100, {7, 0}, 1, true},
        {NewPolyRing_DMPI(RingZ(), 3), 9, 50, {0, 0, 0}, 0, true},
        {NewPolyRing_DMPI(RingZ(), 6), 3, 100, {0, 1, 0, 0, 0, 2}, 0, false}};
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {
        {31, 20},   {32, 20},   {31, 31},   {32, 32},  {52, 52},   {53, 53},
        {53, 10},   {62, 62},   {63, 63},   {64, 64},  {104, 104}, {105, 52},
        {127, 127}, {128, 129}, {156, 156}, {157, 30}, {193, 193}, {10, 193}};
    const ForcedPath forced(GetParam());
    ASSERT_TRUE(forced.myIsForced);
    for (const Shape& shape : shapes) {
        const SparsePolyRing& P = shape.ring;
        SCOPED_TRACE(testing::Message() << Text(P) << ", degree " << shape.degree);
        RingElem support = one(P);
        for (std::int32_t k = shape.from; k < NumIndets(P); ++k)
            support += indet(P, k);
        support = power(support, shape.degree) * monomial(P, 1, shape.shift);
        for (const auto& [xbits, ybits] : sizes)
            for (const int signs : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << xbits << " and " << ybits << " bits, signs " << signs);
                const RingElem f = Spread(P, support, gen, xbits, signs, shape.percent);
                const RingElem g = Spread(P, support, gen, ybits, signs, shape.percent);
                const RingElem expected = ProductOfTerms(P, f, g);
                const std::uint64_t runs = DistrMPolyNS::ourDigitProductRuns.load();
                const RingElem product = f * g;
                const bool isVector = DistrMPolyNS::ourDigitProductRuns.load() != runs;
                EXPECT_TRUE(P->myIsValid(raw(product)));
                EXPECT_EQ(product, expected);
                if (shape.isBox || GetParam() == DigitPath::Scalar) {
                    EXPECT_EQ(isVector,
                              GetParam() != DigitPath::Scalar && xbits <= 156 && ybits <= 156);
                }
            }
    }
}

TEST_P(DigitPathTest, LongRunsWhoseDigitSumsCarryManyTimes)
{
    // 2100 terms a side in one box row, so that a slot of the middle sums 2100 products,
    // beyond the products a digit holds before its carries (about 2047 of one sign, 1023 of
    // mixed signs, fewer for more limbs); full limbs of one, two and three 52-bit digits and
    // words at 2^31.  f = a*s and g = b*t for polynomials s and t of coefficients 1 and -1, so
    // that f*g = a*b*(s*t), with s*t summed term by term in machine integers.
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing_DMPI(RingZ(), 2, lex);
    const long n = 2100;
    const ForcedPath forced(GetParam());
    ASSERT_TRUE(forced.myIsForced);
    for (const int pattern : {0, 1, 2}) {
        std::vector<long> sv(static_cast<std::size_t>(n));
        std::vector<long> tv(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i) {
            sv[static_cast<std::size_t>(i)] =
                pattern == 0 ? 1 : (pattern == 1 ? -1 : (i % 2 == 0 ? 1 : -1));
            tv[static_cast<std::size_t>(i)] = pattern == 2 && i % 3 == 0 ? -1 : 1;
        }
        std::vector<long> stv(static_cast<std::size_t>(2 * n - 1), 0);
        for (std::size_t i = 0; i < sv.size(); ++i)
            for (std::size_t j = 0; j < tv.size(); ++j)
                stv[i + j] += sv[i] * tv[j];
        // NB: the terms appended in decreasing order, which takes no merges.
        RingElem s(P);
        RingElem t(P);
        RingElem st(P);
        for (long i = 2 * n - 2; i >= 0; --i) {
            const auto e = static_cast<std::int32_t>(i);
            const auto ui = static_cast<std::size_t>(i);
            if (i < n) {
                PushBack(s, RingElem(RingZ(), sv[ui]), {1, e});
                PushBack(t, RingElem(RingZ(), tv[ui]), {0, e});
            }
            if (stv[ui] != 0)
                PushBack(st, RingElem(RingZ(), stv[ui]), {1, e});
        }
        for (const auto& [a, b] :
             std::vector<std::pair<ZZ, ZZ>>{{power(ZZ(2), 31) - 1, power(ZZ(2), 31) - 1},
                                            {power(ZZ(2), 52) - 1, power(ZZ(2), 52) - 1},
                                            {power(ZZ(2), 104) - 1, power(ZZ(2), 63)},
                                            {power(ZZ(2), 156) - 1, power(ZZ(2), 156) - 1}}) {
            SCOPED_TRACE(testing::Message() << a << " and " << b << ", pattern " << pattern);
            const RingElem f = a * s;
            const RingElem g = b * t;
            const std::uint64_t runs = DistrMPolyNS::ourDigitProductRuns.load();
            const RingElem product = f * g;
            EXPECT_EQ(DistrMPolyNS::ourDigitProductRuns.load() != runs,
                      GetParam() != DigitPath::Scalar);
            EXPECT_EQ(product, (a * b) * st);
        }
    }
}

TEST_P(DigitPathTest, ProductsWhoseRowsLieBelowTheBox)
{
    // Within a group the box starts at the sum of the least entries of both factors' runs, so
    // an x term whose entries are its run's least lies below the box by the y run's least
    // entries: its row is negative modulo 2^64, and only its sum with the first slot of a
    // piece is a slot.  These products (of two and three limbs a side, in the rings the
    // interpreter makes, which go through inline order vectors, and in those rings
    // themselves) must equal the scalar path's, and a forced vector path must be taken.
    const GlobalManager manager;
    const std::vector<SparsePolyRing> rings2 = {NewPolyRing(RingQ(), SymbolList("x", "y")),
                                                NewPolyRing_DMPI(RingQ(), 2),
                                                NewPolyRing_DMPI(RingZ(), 2, lex)};
    const std::vector<SparsePolyRing> rings3 = {NewPolyRing(RingQ(), SymbolList("x", "y", "z")),
                                                NewPolyRing_DMPI(RingZ(), 3)};
    std::vector<RingElem> factors;
    for (const SparsePolyRing& P : rings2) {
        const RingElem x = indet(P, 0);
        const RingElem y = indet(P, 1);
        factors.push_back(power(3 - 4 * x * y + power(y, 3), 32));
    }
    for (const SparsePolyRing& P : rings3) {
        const RingElem x = indet(P, 0);
        const RingElem y = indet(P, 1);
        factors.push_back(power(power(ZZ(2), 31) * power(x, 3) - 8 + 3 * power(y, 5) + 6 * y, 4));
    }
    // The squares and the products f*(f+1) on the scalar path.
    std::vector<RingElem> expected;
    {
        const ForcedPath scalar(DigitPath::Scalar);
        for (const RingElem& f : factors) {
            expected.push_back(f * f);
            expected.push_back(f * (f + 1));
        }
    }
    const ForcedPath forced(GetParam());
    ASSERT_TRUE(forced.myIsForced);
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const RingElem& f = factors[i];
        SCOPED_TRACE(testing::Message() << Text(owner(f)) << ", " << NumTerms(f) << " terms");
        const RingElem g = f + 1;
        const std::uint64_t runs = DistrMPolyNS::ourDigitProductRuns.load();
        EXPECT_EQ(f * f, expected[2 * i]);
        EXPECT_EQ(f * g, expected[2 * i + 1]);
        EXPECT_EQ(DistrMPolyNS::ourDigitProductRuns.load() - runs,
                  GetParam() == DigitPath::Scalar ? 0u : 2u);
    }
    EXPECT_EQ(NumTerms(expected[0]), 2145);
    EXPECT_EQ(NumTerms(expected[6]), 145);
}

TEST(DigitPaths, APathTheProcessorLacksIsRefused)
{
    // Forcing a path the processor lacks changes nothing; the automatic choice is the fastest
    // path it has.
    for (const DigitPath path : {DigitPath::Scalar, DigitPath::Avx2, DigitPath::Avx512Ifma}) {
        SCOPED_TRACE(NameOf(path));
        const bool has = DistrMPolyNS::HasDigitPath(path);
        EXPECT_EQ(DistrMPolyNS::ForceDigitPath(path), has);
        EXPECT_EQ(DistrMPolyNS::ChosenDigitPath() == path, has);
        EXPECT_TRUE(DistrMPolyNS::ForceDigitPath(std::nullopt));
    }
    const DigitPath fastest = DistrMPolyNS::HasDigitMultiplyAdd() ? DigitPath::Avx512Ifma
                              : DistrMPolyNS::HasAvx2()           ? DigitPath::Avx2
                                                                  : DigitPath::Scalar;
    EXPECT_EQ(DistrMPolyNS::ChosenDigitPath(), fastest);
}

INSTANTIATE_TEST_SUITE_P(DigitPaths, DigitPathTest,
                         testing::Values(DigitPath::Scalar, DigitPath::Avx2, DigitPath::Avx512Ifma),
                         [](const testing::TestParamInfo<DigitPath>& param) {
                             return NameOf(param.param);
                         });

} // namespace
} // namespace Zarta
