// Tests of geobuckets: bucket choice and cascade, normalisation with cancelling leading terms,
// scalar factors, contents, the reduction steps, and long sums against plain addition.
#include "Zarta/geobucket.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// Polynomials go into geobuckets, and what comes out is compared with the same sum formed by ring
// arithmetic. The fixture supplies Z[x,y], Row for sums of a known number of terms, and Lengths to
// read the bucket table as text. A typical test adds with myAddClear or myAddMul, queries the
// leading term or content, then collects the buckets with AddClear. The manager member must stay
// declared first, so that it outlives the ring and its elements.
class Geobucket : public testing::Test
{
protected:
    Geobucket()
        : manager(std::make_unique<GlobalManager>()), P(NewPolyRing(RingZ(), SymbolList("x", "y"))),
          x(indet(P, 0)), y(indet(P, 1))
    {}

    // The sum of n terms c*x^i*y^shift for i = 0 .. n-1.
    RingElem Row(std::int32_t n, std::int32_t shift, std::int32_t c) const
    {
        // For nonzero c the powers of x differ, so f has exactly n terms, which the length checks
        // rely on: Row(3, 1, 2) is 2x^2y + 2xy + 2y.
        RingElem f(P);
        for (std::int32_t i = n - 1; i >= 0; --i)
            f += c * power(x, i) * power(y, shift);
        return f;
    }

    std::string Lengths(const geobucket& G) const
    {
        std::ostringstream out;
        PrintLengths(out, G);
        return out.str();
    }

    std::unique_ptr<GlobalManager> manager;
    const SparsePolyRing P;
    const RingElem x, y;
};

TEST_F(Geobucket, StartsEmptyWithOneBucket)
{
    geobucket G(P);
    EXPECT_EQ(G.myNumBuckets(), 1);
    EXPECT_TRUE(G.IhaveLMValue());
    EXPECT_TRUE(IsZero(G));
    RingElem f = x + 1;
    // AddClear adds to what f already holds, so an empty geobucket leaves x + 1 as it was.
    AddClear(f, G);
    EXPECT_EQ(f, x + 1);
    EXPECT_EQ(Text(G), "    /*myBuckets[0]*/ +1 * (0)\n\n");
}

TEST_F(Geobucket, ChoosesBucketsByLengthAndAppendsThem)
{
    geobucket G(P);
    EXPECT_EQ(G.myBucketIndex(0), 0);
    EXPECT_EQ(G.myBucketIndex(128), 0);
    EXPECT_EQ(G.myNumBuckets(), 1);
    EXPECT_EQ(G.myBucketIndex(129), 1);
    EXPECT_EQ(G.myNumBuckets(), 2);
    EXPECT_NE(Lengths(G).find("len(myBuckets[1]) MaxLen = 512"), std::string::npos);
    EXPECT_EQ(G.myBucketIndex(513), 2);
    EXPECT_EQ(G.myBucketIndex(512), 1);
    EXPECT_EQ(G.myNumBuckets(), 3);
}

TEST_F(Geobucket, CascadesAFullBucketIntoTheNext)
{
    geobucket G(P);
    const RingElem one(P, 1);
    // Four disjoint sums of 100 terms: the estimate passes 3*128 and the count 2*128.
    for (std::int32_t k = 0; k < 3; ++k)
        G.myAddMul(one, Row(100, k, 1), 100);
    EXPECT_NE(Lengths(G).find("len(myBuckets[0]) MaxLen = 128 ApproxLen = 300 Len = 300"),
              std::string::npos)
        << Lengths(G);
    // At 300 terms bucket 0 was over its MaxLen but stayed put; 400 exceeds both 384 and 256, so
    // everything moves to bucket 1.
    G.myAddMul(one, Row(100, 3, 1), 100);
    const std::string lengths = Lengths(G);
    EXPECT_NE(lengths.find("len(myBuckets[0]) MaxLen = 128 ApproxLen = 0 Len = 0"),
              std::string::npos)
        << lengths;
    EXPECT_NE(lengths.find("len(myBuckets[1]) MaxLen = 512 ApproxLen = 400 Len = 400"),
              std::string::npos)
        << lengths;
    RingElem sum(P);
    AddClear(sum, G);
    EXPECT_EQ(sum, Row(100, 0, 1) + Row(100, 1, 1) + Row(100, 2, 1) + Row(100, 3, 1));
}

TEST_F(Geobucket, FindsTheLeadingTermPastCancellations)
{
    geobucket G(P);
    RingElem small = power(x, 300) + y;
    G.myAddClear(small, 0);
    // A long polynomial goes to bucket 1; its leading term cancels that of bucket 0.
    RingElem big = -power(x, 300) + Row(200, 0, 1);
    G.myAddClear(big, 201);
    EXPECT_EQ(G.myNumBuckets(), 2);
    // No leading term is known right after an addition; LC(G) has to find it, dropping the
    // cancelled x^300 and settling on x^199 from big.
    EXPECT_FALSE(G.IhaveLMValue());
    EXPECT_EQ(LC(G), RingElem(RingZ(), 1));
    EXPECT_EQ(LPP(G), LPP(power(x, 199)));
    RingElem lead(P);
    MoveLM(lead, G);
    EXPECT_EQ(lead, power(x, 199));
    EXPECT_EQ(LPP(G), LPP(power(x, 198)));
    G.myDeleteLM();
    EXPECT_EQ(LPP(G), LPP(power(x, 197)));
    // Everything cancels: the sum is zero.
    geobucket H(P);
    RingElem a = Row(10, 0, 1);
    RingElem b = Row(10, 0, -1);
    H.myAddClear(a, 0);
    // The stated length 300, though b has ten terms, falls in the range of bucket 1 (129 to 512),
    // so the cancellation runs across buckets.
    H.myAddClear(b, 300);
    EXPECT_TRUE(IsZero(H));
    RingElem zero(P);
    AddClear(zero, H);
    EXPECT_TRUE(IsZero(zero));
}

TEST_F(Geobucket, KeepsScalarFactorsPerBucket)
{
    geobucket G(P);
    RingElem f = 2 * x + 4;
    G.myAddClear(f, 0);
    RingElem g = Row(150, 1, 6);
    G.myAddClear(g, 150);
    G.myMulByCoeff(RingElem(RingZ(), 1));
    G.myDivByCoeff(RingElem(RingZ(), 1));
    // The content is taken across the buckets: gcd(2, 6) = 2, and tripling makes it 6. Dividing
    // that out turns 6x + 12 into x + 2 and the row's 18 into 3.
    EXPECT_EQ(content(G), RingElem(RingZ(), 2));
    G.myMulByCoeff(RingElem(RingZ(), 3));
    EXPECT_EQ(content(G), RingElem(RingZ(), 6));
    RemoveBigContent(G);
    EXPECT_TRUE(IsOne(content(G)));
    RingElem sum(P);
    AddClear(sum, G);
    EXPECT_EQ(sum, x + 2 + Row(150, 1, 3));
    geobucket H(P);
    EXPECT_TRUE(IsZero(content(H)));
}

TEST_F(Geobucket, ReducesItsLeadingTerm)
{
    const SparsePolyRing Qxy(NewPolyRing(RingQ(), SymbolList("x", "y")));
    const RingElem X = indet(Qxy, 0);
    const RingElem Y = indet(Qxy, 1);
    geobucket G(Qxy);
    RingElem f = 3 * X * X * Y + X + 1;
    G.myAddClear(f, 0);
    (void)LC(G);
    // The multiplier is 3x^2y / (2xy) = (3/2)x; subtracting its product with -1 adds (3/2)x to the
    // x already there, giving (5/2)x.
    ReductionStep(G, 2 * X * Y - 1, 0);
    RingElem r(Qxy);
    AddClear(r, G);
    EXPECT_EQ(r, RingElem(Qxy, Q(5, 2)) * X + 1);

    // Over the integers: leading coefficients 4 and 6 give the scale 3.
    geobucket H(P);
    RingElem h = 4 * x * x + y;
    H.myAddClear(h, 0);
    RingElem scale(RingZ());
    ReductionStepGCD(H, 6 * x + 1, scale, 0);
    EXPECT_EQ(scale, 3);
    RingElem s(P);
    AddClear(s, H);
    EXPECT_EQ(s, 3 * (4 * x * x + y) - 2 * x * (6 * x + 1));
    geobucket U(P);
    RingElem u = 4 * x * x + y;
    U.myAddClear(u, 0);
    // A leading coefficient of -1 divides 4, so the scale is 1, not -1: 4x^2 + y + 4x(-x + 1) = 4x
    // + y.
    ReductionStepGCD(U, -x + 1, scale, 0);
    EXPECT_EQ(scale, 1);
    // s still holds the previous result and AddClear would add to it, hence the reset to zero.
    AddClear(s = RingElem(P), U);
    EXPECT_EQ(s, 4 * x + y);
}

TEST_F(Geobucket, SumsLikePlainAddition)
{
    const SparsePolyRing F = NewPolyRing_DMPII(NewRingFp(ZZ(101)), SymbolList("a", "b", "c"));
    const std::uint64_t seed = 20261224;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const auto coefficient = [&](std::mt19937_64& g) {
        return RingElem(CoeffRing(F), static_cast<std::int64_t>(g() % 101));
    };
    geobucket G(F);
    RingElem expected(F);
    for (int i = 0; i < 400; ++i) {
        const RingElem m = RandomPoly(F, gen, 1, 3, coefficient);
        const RingElem g = RandomPoly(F, gen, 60, 8, coefficient);
        if (IsZero(m))
            continue;
        G.myAddMul(m, g, 0);
        expected += m * g;
        if (i % 50 == 0) {
            // Querying the leading term midway makes later additions start from a geobucket
            // already normalised. Zero is ruled out first, since a zero sum has no leading power
            // product.
            ASSERT_EQ(IsZero(G), IsZero(expected));
            if (!IsZero(expected)) {
                EXPECT_EQ(LPP(G), LPP(expected));
            }
        }
    }
    RingElem sum(F);
    AddClear(sum, G);
    EXPECT_EQ(sum, expected);
    EXPECT_TRUE(F->myIsValid(raw(sum)));
}

} // namespace
} // namespace Zarta
