// Tests of the products of polynomials whose integer coefficients are cut into limbs of B bits
// (B below the 64 bits of a word): a limb that reaches into the next word of the coefficient, by
// as little as one bit, takes that bit from there.  Coefficients with every bit set, of every
// length in words, and shapes whose sums of products ask for limbs of every width that the
// products choose, so that some limb ends exactly on the first bit of a word.
#include "Zarta/GlobalManager.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include "LibraryTesting.h"
#include "polynomials/DigitKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Zarta {
namespace {

// c * (x^(n-1) + ... + x + 1) * t.
RingElem Dense(const SparsePolyRing& P, const ZZ& c, std::int32_t n, ConstRefRingElem t)
{
    RingElem f(P);
    for (std::int32_t i = n - 1; i >= 0; --i)
        f += power(indet(P, 0), i);
    return RingElem(P, c) * f * t;
}

// Whether f*g, f = c*(1 + x + ... + x^(n-1))*t and g = d*(1 + x + ... + x^(m-1)) (t a power
// product), is c*d*k*x^j*t with k the number of ways j = i + l, i < n, l < m.
::testing::AssertionResult IsProductOfDense(ConstRefRingElem h, const ZZ& cd, std::int32_t n,
                                            std::int32_t m, ConstRefRingElem t)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(h));
    if (NumTerms(h) != n + m - 1)
        return ::testing::AssertionFailure() << NumTerms(h) << " terms";
    std::int32_t j = n + m - 2;
    for (PolyIter it = BeginIter(h); !IsEnded(it); ++it, --j) {
        const std::int32_t ways = std::min({j + 1, n, m, n + m - 1 - j});
        const RingElem expected = RingElem(P, cd * ways) * power(indet(P, 0), j) * t;
        if (monomial(P, coeff(it), PP(it)) != expected)
            return ::testing::AssertionFailure() << "the term of x^" << j << " is wrong";
    }
    return ::testing::AssertionSuccess();
}

// Every product takes the digit path given (none: the fastest this processor has) for the life
// of a scope: the vector kernels take the dense products that they can, the limbs and the word
// sums the others, and on processors without them all.
class PathScope
{
public:
    explicit PathScope(std::optional<DistrMPolyNS::DigitPath> path)
    {
        (void)DistrMPolyNS::ForceDigitPath(path);
    }
    ~PathScope() { (void)DistrMPolyNS::ForceDigitPath(std::nullopt); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
};

const std::optional<DistrMPolyNS::DigitPath> ourPaths[] = {std::nullopt,
                                                           DistrMPolyNS::DigitPath::Scalar};

struct Shape
{
    std::int32_t n;         // terms of f
    std::int32_t m;         // terms of g
    std::int32_t firstWord; // f's coefficients of firstWord to lastWord words
    std::int32_t lastWord;
};

// One digit path (the fastest this processor has, or the scalar one) and one coefficient ring
// (the integers, or the rationals) a test, so that each stays short under the sanitizers.
class LimbProductOnAPath : public ::testing::TestWithParam<std::tuple<int, bool>>
{};

TEST_P(LimbProductOnAPath, LimbsEndingOnTheFirstBitOfAWord)
{
    const GlobalManager manager;
    const std::optional<DistrMPolyNS::DigitPath> path = ourPaths[std::get<0>(GetParam())];
    const ring K = std::get<1>(GetParam()) ? RingQ() : RingZ();
    // NB: the number of products summed in one term (min(n, m)) sets the limbs' width B: 61
    // bits for up to 3 (ending on bit 1280 in the 21st limb), 57 from 256 to 511 (bit 512, the
    // ninth limb; 58 bits below 256, which end on no word's first bit).  The limbs pay only while
    // their products are few (at most 21 per term pair), so g has small coefficients, one limb
    // each.  The smallest product that shows a limb leaving out the one bit it takes from the
    // next word has the fewest pairs that the table product takes (512): 2^1280 (1 + x + ... +
    // x^255) y times x + 1.
    const std::vector<Shape> shapes = {{256, 2, 21, 22}, {512, 1, 21, 21}, {171, 3, 21, 21},
                                       {128, 4, 21, 21}, {256, 256, 9, 9}, {300, 256, 9, 9},
                                       {256, 255, 9, 9}};
    const PathScope scope(path);
    const SparsePolyRing P = NewPolyRing(K, {symbol("x"), symbol("y")});
    const RingElem y = indet(P, 1);
    for (const ZZ& d : {ZZ(1), power(ZZ(2), 40) - 1}) {
        for (const Shape& s : shapes) {
            const RingElem g = Dense(P, d, s.m, one(P));
            for (std::int32_t words = s.firstWord; words <= s.lastWord; ++words) {
                SCOPED_TRACE(std::to_string(s.n) + " by " + std::to_string(s.m) + " terms, " +
                             std::to_string(words) + " words");
                const ZZ top = power(ZZ(2), 64 * (words - 1));
                for (const ZZ& c : {top, 2 * top - 1}) {
                    const RingElem f = Dense(P, c, s.n, y);
                    EXPECT_TRUE(IsProductOfDense(f * g, c * d, s.n, s.m, y));
                    EXPECT_TRUE(IsProductOfDense(g * f, c * d, s.n, s.m, y));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PathsAndRings, LimbProductOnAPath,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Bool()));

TEST(LimbProduct, WordProductsAtTheBoundOfTheirAccumulators)
{
    const GlobalManager manager;
    // NB: coefficients of 62 bits sum in 64-bit accumulators below 2^63 and in 128-bit ones
    // below 2^127: each term sums min(n, m) products of about 2^124, 8 of which stay below
    // 2^127 and 9 do not; past it the limbs (or GMP) take them.  With 17 and 31 terms the bounds
    // |f|_1 max|g| and |g|_1 max|f| are just beyond 2^128, where a product that wraps around
    // would look small.
    const std::vector<Shape> shapes = {{64, 8, 0, 0},  {64, 9, 0, 0},  {128, 8, 0, 0},
                                       {32, 16, 0, 0}, {16, 32, 0, 0}, {64, 64, 0, 0},
                                       {512, 1, 0, 0}, {256, 2, 0, 0}, {17, 31, 0, 0},
                                       {31, 17, 0, 0}, {20, 30, 0, 0}};
    const ZZ top = power(ZZ(2), 62) - 1;
    for (const auto& path : ourPaths)
        for (const ring& K : {RingZ(), RingQ()}) {
            const PathScope scope(path);
            const SparsePolyRing P = NewPolyRing(K, {symbol("x"), symbol("y")});
            const RingElem y = indet(P, 1);
            for (const Shape& s : shapes)
                for (const ZZ& c : {top, -top, power(ZZ(2), 61), ZZ(3037000499)}) {
                    SCOPED_TRACE(std::to_string(s.n) + " by " + std::to_string(s.m) + " terms, " +
                                 Testing::Text(c));
                    const RingElem f = Dense(P, c, s.n, y);
                    const RingElem g = Dense(P, top, s.m, one(P));
                    EXPECT_TRUE(IsProductOfDense(f * g, c * top, s.n, s.m, y));
                    EXPECT_TRUE(IsProductOfDense(g * f, c * top, s.n, s.m, y));
                }
        }
}

TEST(LimbProduct, KaratsubaLimbsAtTheBoundOfTheirAccumulators)
{
    const GlobalManager manager;
    // NB: both factors of many limbs: the sums of two limbs, one bit wider, are multiplied, and
    // a term sums min(n, m) of their products, which the limbs' width keeps below 2^127 just
    // when every bit of that count is taken into account (511 terms: 9 bits, limbs of 57).
    const std::vector<std::int32_t> lengths = {511};
    for (const auto& path : ourPaths)
        for (const ring& K : {RingZ(), RingQ()}) {
            const PathScope scope(path);
            const SparsePolyRing P = NewPolyRing(K, {symbol("x"), symbol("y")});
            const RingElem y = indet(P, 1);
            for (const std::int32_t n : lengths)
                for (const std::int32_t bits : {330, 342}) {
                    SCOPED_TRACE(std::to_string(n) + " terms, " + std::to_string(bits) + " bits");
                    const ZZ c = power(ZZ(2), bits) - 1;
                    const RingElem f = Dense(P, c, n, y);
                    const RingElem g = Dense(P, -c, n, one(P));
                    EXPECT_TRUE(IsProductOfDense(f * g, -c * c, n, n, y));
                }
        }
}

} // namespace
} // namespace Zarta
