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

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

struct Shape
{
    std::int32_t n;         // terms of f
    std::int32_t m;         // terms of g
    std::int32_t firstWord; // f's coefficients of firstWord to lastWord words
    std::int32_t lastWord;
};

TEST(LimbProduct, LimbsEndingOnTheFirstBitOfAWord)
{
    const GlobalManager manager;
    // NB: the number of products summed in one term (min(n, m)) sets the limbs' width B: 61
    // bits for up to 3 (ending on bit 1280 in the 21st limb), 57 from 256 to 511 (bit 512, the
    // ninth limb; 58 bits below 256, which end on no word's first bit).  The limbs pay only while
    // their products are few (at most 21 per term pair), so g has small coefficients, one limb
    // each.  The smallest product that shows a limb leaving out the one bit it takes from the
    // next word has the fewest pairs that the table product takes (512): 2^1280 (1 + x + ... +
    // x^255) y times x + 1.
    const std::vector<Shape> shapes = {{256, 2, 20, 22}, {512, 1, 21, 21}, {171, 3, 21, 21},
                                       {128, 4, 19, 21}, {256, 256, 9, 9}, {300, 256, 9, 9},
                                       {256, 255, 9, 9}};
    for (const ring& K : {RingZ(), RingQ()}) {
        const SparsePolyRing P = NewPolyRing(K, {symbol("x"), symbol("y")});
        const RingElem y = indet(P, 1);
        for (const ZZ& d : {ZZ(1), power(ZZ(2), 40) - 1}) {
            for (const Shape& s : shapes) {
                const RingElem g = Dense(P, d, s.m, one(P));
                for (std::int32_t words = s.firstWord; words <= s.lastWord; ++words) {
                    SCOPED_TRACE(std::to_string(s.n) + " by " + std::to_string(s.m) + " terms, " +
                                 std::to_string(words) + " words");
                    const ZZ top = power(ZZ(2), 64 * (words - 1));
                    for (const ZZ& c : {top, 2 * top - 1, 3 * top - 1}) {
                        const RingElem f = Dense(P, c, s.n, y);
                        EXPECT_TRUE(IsProductOfDense(f * g, c * d, s.n, s.m, y));
                        EXPECT_TRUE(IsProductOfDense(g * f, c * d, s.n, s.m, y));
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace Zarta
