// Tests of the three concrete sparse rings and their summand lists: the pseudo-constructors and
// their checks, the list primitives (merges, cancellation, moving and adding leading terms,
// scaling, the reduction steps), coefficient rings with zero divisors, and the range checks of
// exponents and order vectors.
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"
#include "polynomials/FastProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The three representations over one coefficient ring, for the typed tests.
struct CleanKind
{
    static constexpr const char* name = "Clean";
    static SparsePolyRing make(const ring& K, std::int32_t n) { return NewPolyRing_DMP(K, n); }
};
struct InlPPKind
{
    static constexpr const char* name = "InlPP";
    static SparsePolyRing make(const ring& K, std::int32_t n) { return NewPolyRing_DMPI(K, n); }
};
struct InlFpPPKind
{
    static constexpr const char* name = "InlFpPP";
    static SparsePolyRing make(const ring& K, std::int32_t n) { return NewPolyRing_DMPII(K, n); }
};

template <typename Kind> class SummandLists : public testing::Test
{
protected:
    SummandLists()
        : manager(std::make_unique<GlobalManager>()), F7(NewRingFp(ZZ(7))),
          myRing(Kind::make(F7, 2)), myX(indet(myRing, 0)), myY(indet(myRing, 1))
    {}

    std::unique_ptr<GlobalManager> manager;
    const ring F7;
    const SparsePolyRing myRing;
    const RingElem myX, myY;
};

using Kinds = testing::Types<CleanKind, InlPPKind, InlFpPPKind>;
// The typed tests' names, after the representation.
struct KindNames
{
    template <typename Kind> static std::string GetName(int) { return Kind::name; }
};
TYPED_TEST_SUITE(SummandLists, Kinds, KindNames);

TYPED_TEST(SummandLists, MergeWithAliasedOperandsAndCancellation)
{
    const SparsePolyRing& P = this->myRing;
    const RingElem& x = this->myX;
    const RingElem& y = this->myY;
    RingElem f = x * x + 3 * y + 1;
    const RingElem g = -x * x + y;
    P->mySub(raw(f), raw(f), raw(f));
    EXPECT_TRUE(IsZero(f));
    f = x * x + 3 * y + 1;
    P->myAdd(raw(f), raw(f), raw(g));
    EXPECT_EQ(f, 4 * y + 1);
    EXPECT_EQ(NumTerms(f), 2);
    RingElem a = x * y + 2;
    RingElem b = -x * y + 5 * x - 2;
    P->myAddClear(raw(a), raw(b));
    EXPECT_EQ(a, 5 * x);
    EXPECT_TRUE(IsZero(b));
    EXPECT_TRUE(P->myIsValid(raw(a)));
    // Assigning 7 gives zero in characteristic 7; pushing a zero coefficient changes nothing.
    EXPECT_TRUE(IsZero(RingElem(P, 7)));
    EXPECT_TRUE(IsZero(RingElem(P, ZZ(14))));
    EXPECT_EQ(RingElem(P, -1), RingElem(P, 6));
    RingElem c = x;
    P->myPushBack(raw(c), raw(zero(this->F7)), std::vector<std::int32_t>{0, 0});
    P->myPushFront(raw(c), raw(zero(this->F7)), std::vector<std::int32_t>{5, 0});
    EXPECT_EQ(c, x);
    RingElem d(P);
    P->myPushBack(raw(d), raw(one(this->F7)), raw(LPP(y)));
    P->myPushBack(raw(d), raw(one(this->F7)), std::vector<std::int32_t>{0, 0});
    EXPECT_EQ(d, y + 1);
    EXPECT_FALSE(x + y == x + y + 1);
    EXPECT_TRUE(d == d);
}

TYPED_TEST(SummandLists, AddsMultiplesOfTheLeadingTerm)
{
    const SparsePolyRing& P = this->myRing;
    const RingElem& x = this->myX;
    const RingElem& y = this->myY;
    const RingElem g = x + 2 * y + 3;
    RingElem f(P);
    P->myAddMul(raw(f), raw(2 * x), raw(g));
    EXPECT_EQ(f, 2 * x * x + 4 * x * y + 6 * x);
    f = RingElem(P);
    P->myAddMul(raw(f), raw(2 * x), raw(g), false);
    EXPECT_EQ(f, 4 * x * y + 6 * x);
    f = y;
    P->myAddMul(raw(f), raw(x), raw(y), false);
    EXPECT_EQ(f, y);
    // 6*6 + 6 = 42 vanishes modulo 7: the term goes.
    f = 6 * x * y + x * x;
    P->myAddMul(raw(f), raw(6 * x), raw(6 * y + 1));
    EXPECT_EQ(f, x * x + 6 * x);
    EXPECT_TRUE(P->myIsValid(raw(f)));
    f = x;
    P->myAddMul(raw(f), raw(RingElem(P)), raw(g));
    EXPECT_EQ(f, x);
    // The multiplier may be the polynomial itself.
    f = x;
    P->myAddMul(raw(f), raw(f), raw(y + 1));
    EXPECT_EQ(f, x * y + 2 * x);
}

TYPED_TEST(SummandLists, MovesAddsAndDividesLeadingTerms)
{
    const SparsePolyRing& P = this->myRing;
    const RingElem& x = this->myX;
    RingElem f = 2 * x + 1;
    RingElem g = -x;
    EXPECT_FALSE(P->myIsZeroAddLCs(raw(f), raw(g)));
    EXPECT_EQ(f, x + 1);
    EXPECT_TRUE(IsZero(g));
    f = x + 1;
    g = -x + 2;
    EXPECT_TRUE(P->myIsZeroAddLCs(raw(f), raw(g)));
    EXPECT_EQ(f, RingElem(P, 1));
    EXPECT_EQ(g, RingElem(P, 2));
    f = RingElem(P);
    g = 3 * x * x + x;
    P->myMoveLM(raw(f), raw(g));
    EXPECT_EQ(f, 3 * x * x);
    EXPECT_EQ(g, x);
    RingElem tail = RingElem(P, 5);
    P->myAppendClear(raw(g), raw(tail));
    EXPECT_EQ(g, x + 5);
    EXPECT_TRUE(IsZero(tail));
    P->myDeleteLM(raw(g));
    EXPECT_EQ(g, RingElem(P, 5));
    RingElem q(P);
    P->myDivLM(raw(q), raw(6 * x * x * this->myY + x), raw(3 * x));
    EXPECT_EQ(q, 2 * x * this->myY);
    EXPECT_EQ(P->myCmpLPP(raw(x * x), raw(x * this->myY)), cmp(LPP(x * x), LPP(x * this->myY)));
    EXPECT_GT(P->myCmpLPP(raw(x), raw(this->myY)), 0);
    EXPECT_EQ(P->myCmpLPP(raw(3 * x), raw(x + 1)), 0);
    // The reduction step over a field: f - (LT(f)/LT(g)) g.
    f = 3 * x * x + this->myY;
    P->myReductionStep(raw(f), raw(2 * x + 1));
    EXPECT_EQ(f, this->myY - RingElem(P, 3) / RingElem(P, 2) * x);
    // Powers of indeterminates overwrite whatever lhs held; zero coefficients make zero.
    RingElem lhs = x + 1;
    P->myIndetPower(raw(lhs), 1, 3);
    EXPECT_EQ(lhs, power(this->myY, 3));
    EXPECT_TRUE(IsZero(P->myMonomial(raw(zero(this->F7)), raw(LPP(x)))));
    EXPECT_EQ(CoeffEmbeddingHom(P)(RingElem(this->F7, 3)), RingElem(P, 3));
    std::vector<std::int32_t> e;
    exponents(e, LPP(x * x * this->myY));
    EXPECT_EQ(e, (std::vector<std::int32_t>{2, 1}));
}

TYPED_TEST(SummandLists, ScalesByCoefficients)
{
    const SparsePolyRing& P = this->myRing;
    const RingElem& x = this->myX;
    RingElem f = 3 * x + 2;
    P->myMulByCoeff(raw(f), raw(one(this->F7)));
    EXPECT_EQ(f, 3 * x + 2);
    EXPECT_TRUE(P->myDivByCoeff(raw(f), raw(one(this->F7))));
    EXPECT_EQ(f, 3 * x + 2);
    P->myMulByCoeff(raw(f), raw(RingElem(this->F7, 5)));
    EXPECT_EQ(f, x + 3);
    EXPECT_FALSE(P->myDivByCoeff(raw(f), raw(zero(this->F7))));
    EXPECT_EQ(f, x + 3);
    RingElem z(P);
    EXPECT_TRUE(P->myDivByCoeff(raw(z), raw(zero(this->F7))));
    EXPECT_TRUE(P->myDivByCoeff(raw(f), raw(RingElem(this->F7, 3))));
    EXPECT_EQ(f, 5 * x + 1);
}

TEST(RingDistrMPoly, ScalesAndDividesOverTheIntegers)
{
    const GlobalManager manager;
    for (const SparsePolyRing& P : {NewPolyRing_DMP(RingZ(), 1), NewPolyRing_DMPI(RingZ(), 1)}) {
        SCOPED_TRACE(Text(P));
        const RingElem x = indet(P, 0);
        RingElem f = 2 * x + 3;
        EXPECT_FALSE(P->myDivByCoeff(raw(f), raw(RingElem(RingZ(), 2))));
        EXPECT_EQ(f, 2 * x + 3);
        f = 2 * x + 4;
        EXPECT_TRUE(P->myDivByCoeff(raw(f), raw(RingElem(RingZ(), 2))));
        EXPECT_EQ(f, x + 2);
        // The reduction step over a GCD domain scales f first.
        RingElem scale(RingZ());
        f = 2 * x;
        P->myReductionStepGCD(raw(f), raw(3 * x), scale);
        EXPECT_EQ(scale, 3);
        EXPECT_TRUE(IsZero(f));
        f = 3 * x + 1;
        P->myReductionStepGCD(raw(f), raw(x), scale);
        EXPECT_EQ(scale, 1);
        EXPECT_EQ(f, RingElem(P, 1));
        f = 4 * x * x + 1;
        P->myReductionStepGCD(raw(f), raw(-6 * x + 1), scale);
        EXPECT_EQ(scale, -3);
        EXPECT_EQ(f, -2 * x - 3);
        // A unit quotient of the leading coefficients is no scale: reducing by -x scales by 1.
        f = 2 * x + 1;
        P->myReductionStepGCD(raw(f), raw(-x), scale);
        EXPECT_EQ(scale, 1);
        EXPECT_EQ(f, RingElem(P, 1));
        f = -2 * x * x + 5;
        P->myReductionStepGCD(raw(f), raw(-x + 1), scale);
        EXPECT_EQ(scale, 1);
        EXPECT_EQ(f, -2 * x + 5);
    }
}

TEST(RingDistrMPoly, NeverStoresAVanishingProduct)
{
    const GlobalManager manager;
    const ring Z6 = NewZmod(6);
    for (const SparsePolyRing& P : {NewPolyRing_DMP(Z6, 1), NewPolyRing_DMPI(Z6, 1)}) {
        SCOPED_TRACE(Text(P));
        const RingElem x = indet(P, 0);
        const RingElem product = (2 * x + 1) * (3 * x + 1);
        EXPECT_EQ(product, 5 * x + 1);
        EXPECT_EQ(NumTerms(product), 2);
        EXPECT_TRUE(P->myIsValid(raw(product)));
        EXPECT_TRUE(IsZero(2 * (3 * x)));
        EXPECT_TRUE(IsZero(RingElem(P, 2) * (3 * x + 3)));
        EXPECT_TRUE(IsZero(power(2 * x + 4, 1) * (3 * x * x + 3)));
        RingElem f = 3 * x + 1;
        P->myMulByCoeff(raw(f), raw(RingElem(Z6, 4)));
        EXPECT_EQ(f, RingElem(P, 4));
        EXPECT_EQ(NumTerms(f), 1);
        f = RingElem(P);
        P->myAddMul(raw(f), raw(2 * x), raw(3 * x * x + x + 3));
        EXPECT_EQ(f, 2 * x * x);
        EXPECT_TRUE(P->myIsValid(raw(f)));
        f = x;
        P->myAddMul(raw(f), raw(3 * x), raw(2 * x * x + 2));
        EXPECT_EQ(f, x);
        EXPECT_EQ(power(2 * x + 2, 2), 4 * x * x + 2 * x + 4);
    }
}

// Whether P keeps its power products as inline order vectors.
bool IsInlineOrdv(const SparsePolyRing& P)
{
    return Text(P).rfind("RingDistrMPolyInl", 0) == 0;
}

TEST(RingDistrMPoly, RefusesExponentsOutsideTheRepresentation)
{
    const GlobalManager manager;
    const std::vector<SparsePolyRing> rings{NewPolyRing_DMP(RingQ(), 2),
                                            NewPolyRing_DMPI(RingQ(), 2),
                                            NewPolyRing_DMPII(NewRingFp(ZZ(101)), 2)};
    for (const SparsePolyRing& P : rings) {
        SCOPED_TRACE(Text(P));
        const ConstRefRingElem c = one(CoeffRing(P));
        const RingElem big = IndetPower(P, 0, 40000);
        // Under degree-reverse-lex the entries are degrees: 80000 does not fit 16 bits.
        ExpectError([&] { (void)(big * big); }, ERR::ExpTooBig, "PP * PP");
        ExpectError([&] { (void)(big * (big + 1)); }, ERR::ExpTooBig, "PP * PP");
        RingElem f = big + indet(P, 1);
        const RingElem before = f;
        ExpectError([&] { P->myMulByPP(raw(f), raw(LPP(big))); }, ERR::ExpTooBig, "PP * PP");
        EXPECT_EQ(f, before);
        EXPECT_TRUE(P->myIsValid(raw(f)));
        RingElem g(P);
        EXPECT_THROW(P->myPushFront(raw(g), raw(c), std::vector<std::int32_t>{70000, 0}),
                     ErrorInfo);
        EXPECT_TRUE(IsZero(g));
        // An order vector of degree 80000 does not fit; exponent vectors take each exponent
        // up to 65535.
        const std::vector<std::int32_t> wide{40000, 40000};
        if (IsInlineOrdv(P)) {
            EXPECT_THROW(P->myPushFront(raw(g), raw(c), wide), ErrorInfo);
            EXPECT_TRUE(IsZero(g));
        } else {
            P->myPushFront(raw(g), raw(c), wide);
            EXPECT_EQ(StdDeg(g), 80000);
        }
        EXPECT_THROW((void)IndetPower(P, 1, 65536), ErrorInfo);
        EXPECT_THROW((void)power(indet(P, 0) + 1, 70000), ErrorInfo);
    }
    // Under lex the entries are the exponents: 65535 is the largest.
    const SparsePolyRing L = NewPolyRing_DMPI(RingQ(), 2, lex);
    const RingElem top = IndetPower(L, 0, 65535);
    EXPECT_EQ(StdDeg(top), 65535);
    ExpectError([&] { (void)(top * indet(L, 0)); }, ERR::ExpTooBig, "PP * PP");
    EXPECT_EQ(StdDeg(top * indet(L, 1)), 65536);
}

TEST(RingDistrMPoly, MultipliesLongPolynomialsUpToTheLargestExponents)
{
    // Long products near the largest degree are exact, and one beyond it raises the error of
    // the power products, whatever way the ring multiplies.
    const GlobalManager manager;
    for (const SparsePolyRing& P : {NewPolyRing_DMP(RingQ(), 2), NewPolyRing_DMP(RingZ(), 2, lex),
                                    NewPolyRing_DMPI(RingQ(), 2)}) {
        SCOPED_TRACE(Text(P));
        const RingElem& x = indet(P, 0);
        const RingElem& y = indet(P, 1);
        RingElem f(P);
        RingElem g(P);
        for (std::int32_t i = 0; i < 40; ++i) {
            f += (i + 1) * power(x, 30000 + i) * power(y, i);
            g += (2 * i - 7) * power(x, 30000 - i) * power(y, 3 * i) + power(y, i);
        }
        RingElem expected(P);
        for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
            expected += monomial(P, coeff(it), PP(it)) * g;
        const RingElem product = f * g;
        EXPECT_EQ(product, expected);
        EXPECT_TRUE(P->myIsValid(raw(product)));
        EXPECT_EQ(StdDeg(product), 30078 + 30078);
        ExpectError([&] { (void)(f * (power(x, 6000) * g)); }, ERR::ExpTooBig, "PP * PP");
    }
}

// f*g term by term: each product of f by one term of g is too short for the table product, so
// the answer does not rest on it.
RingElem ProductByTerms(const SparsePolyRing& P, ConstRefRingElem f, ConstRefRingElem g)
{
    RingElem product(P);
    for (PolyIter it = BeginIter(g); !IsEnded(it); ++it)
        product += monomial(P, coeff(it), PP(it)) * f;
    return product;
}

TEST(RingDistrMPoly, LongIntegerProductsAtTheBoundsOfTheMachineAccumulators)
{
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing_DMPI(RingZ(), 1, lex);
    const RingElem& t = indet(P, 0);
    const ZZ c62 = power(ZZ(2), 62) - 1; // the largest coefficient of 62 bits

    // Sums of 32 products of 62-bit coefficients need 129 bits: beyond the 126 of the
    // 128-bit accumulator, so another product must give the known answer.
    RingElem F(P);
    for (long i = 0; i < 32; ++i)
        F += c62 * power(t, i);
    RingElem expected(P);
    for (long k = 0; k <= 62; ++k)
        expected += (32 - std::abs(31 - k)) * c62 * c62 * power(t, k);
    EXPECT_EQ(F * F, expected);

    // At the bound itself, 61 + 61 + 4 bits (at most 15 products to a slot), the accumulator
    // serves and must be exact.
    const ZZ c61 = power(ZZ(2), 61) - 1;
    RingElem G(P);
    RingElem H(P);
    for (long i = 0; i < 15; ++i)
        G += (i % 2 == 0 ? c61 : -c61) * power(t, i);
    for (long i = 0; i < 64; ++i)
        H += (i % 3 == 0 ? -c61 : c61) * power(t, 2 * i);
    EXPECT_EQ(G * H, ProductByTerms(P, G, H));

    // Coefficients on both sides of the 62-bit bound of the machine values, in one factor only
    // (so that the sums stay within the accumulator): 2^62 - 1 is one, 2^62, 2^63 (whose one
    // limb would read as a negative word) and 2^64 + 3 (two limbs) are not.
    const std::vector<ZZ> edges = {
        c62, -c62, power(ZZ(2), 62), power(ZZ(2), 63), -power(ZZ(2), 63), power(ZZ(2), 64) + 3};
    for (const ZZ& edge : edges) {
        SCOPED_TRACE(edge);
        RingElem A(P);
        RingElem B(P);
        for (long i = 0; i < 24; ++i) {
            A += (i == 5 ? edge : ZZ(i + 1)) * power(t, i);
            B += ZZ(2 * i - 9) * power(t, 3 * i);
        }
        EXPECT_EQ(A * B, ProductByTerms(P, A, B));
    }
}

// A random integer of at most bits bits (uniform in the bit length), with a random sign.
ZZ RandomInteger(std::mt19937_64& gen, std::uint32_t bits)
{
    ZZ N(0);
    const std::uint32_t length = static_cast<std::uint32_t>(gen() % (bits + 1));
    for (std::uint32_t done = 0; done < length; done += 32)
        N = N * power(ZZ(2), 32) + ZZ(static_cast<std::uint32_t>(gen()));
    N = N % power(ZZ(2), std::max<std::uint32_t>(length, 1));
    return gen() % 2 == 0 ? N : -N;
}

TEST(RingDistrMPoly, LongProductsOfRandomIntegerPolynomialsMatchTheTermwiseProduct)
{
    // Products long enough for the table product, whose coefficients are summed in 64-bit or
    // 128-bit words, or cut into limbs, as their sizes allow (coefficient bits on both sides of
    // 31, 62 and 64, and limbs that a 128-bit or a 192-bit accumulator sums); a few rational
    // coefficients send the product to the ring's arithmetic. Each must equal the sum of the
    // term-by-term products.
    const GlobalManager manager;
    const std::uint64_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const std::vector<SparsePolyRing> rings = {
        NewPolyRing_DMP(RingQ(), 3), NewPolyRing_DMPI(RingQ(), 3), NewPolyRing_DMPI(RingZ(), 4),
        NewPolyRing_DMPI(RingQ(), 2, lex), NewPolyRing_DMP(RingZ(), 3)};
    const std::vector<std::uint32_t> sizes = {8, 24, 31, 40, 61, 62, 63, 64, 70, 120, 130, 180};
    for (const SparsePolyRing& P : rings) {
        SCOPED_TRACE(Text(P));
        for (const std::uint32_t xbits : sizes)
            for (const std::uint32_t ybits : {std::uint32_t{5}, std::uint32_t{30}, xbits}) {
                SCOPED_TRACE(testing::Message() << xbits << " and " << ybits << " bits");
                const RingElem f = RandomPoly(P, gen, 60, 9, [&](std::mt19937_64& g) {
                    return RingElem(CoeffRing(P), RandomInteger(g, xbits));
                });
                RingElem g = RandomPoly(P, gen, 60, 9, [&](std::mt19937_64& r) {
                    return RingElem(CoeffRing(P), RandomInteger(r, ybits));
                });
                if (IsField(CoeffRing(P)) && xbits == 40)
                    g += RingElem(P, QQ(ZZ(1), ZZ(3)));
                const RingElem product = f * g;
                EXPECT_TRUE(P->myIsValid(raw(product)));
                EXPECT_EQ(product, ProductByTerms(P, f, g));
            }
    }
}

TEST(RingDistrMPoly, LongIntegerProductsAtTheBoundOfTheWordAccumulator)
{
    // Every partial sum of a slot is at most min(|f|_1 * max|g|, max|f| * |g|_1): with 32
    // terms of a and 32 of b the middle slot is 32*a*b exactly, so a*b*32 just below 2^63
    // sums in 64-bit words and just above it in 128-bit words; both must be exact, with
    // every sign pattern.
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing_DMPI(RingZ(), 1, lex);
    const RingElem& t = indet(P, 0);
    const ZZ a = power(ZZ(2), 29) - 1;
    for (const ZZ& b : {power(ZZ(2), 29), power(ZZ(2), 29) + 4, power(ZZ(2), 30)}) {
        SCOPED_TRACE(b);
        for (const long signs : {0L, 1L, 2L}) {
            RingElem F(P);
            RingElem G(P);
            for (long i = 0; i < 32; ++i) {
                F += (signs == 1 && i % 2 == 1 ? -a : a) * power(t, i);
                G += (signs == 2 && i % 3 == 0 ? -b : b) * power(t, i);
            }
            const RingElem product = F * G;
            EXPECT_EQ(product, ProductByTerms(P, F, G));
            if (signs == 0) {
                RingElem expected(P);
                for (long k = 0; k <= 62; ++k)
                    expected += (32 - std::abs(31 - k)) * a * b * power(t, k);
                EXPECT_EQ(product, expected);
            }
        }
    }
}

TEST(RingDistrMPoly, LongProductsWithOrderVectorEntriesNextToTheFreeSlotMark)
{
    // Under lex the order-vector entries of x and y share the first word; products whose
    // entries reach 65534 in both make it 0xFFFEFFFE, next to the all-ones mark of a free slot,
    // many of them (they differ in z, spread too widely for the products to be summed in a
    // box), and entries of 65535 must leave the table product.
    const GlobalManager manager;
    for (const ring& K : {RingZ(), NewRingFp(ZZ(32003))}) {
        const SparsePolyRing P = NewPolyRing_DMPI(K, 3, lex);
        SCOPED_TRACE(Text(P));
        const RingElem& x = indet(P, 0);
        const RingElem& y = indet(P, 1);
        const RingElem& z = indet(P, 2);
        for (const long top : {65534L, 65535L}) {
            SCOPED_TRACE(top);
            const RingElem high = power(x, 32767) * power(y, 32767);
            const RingElem rest = power(x, top - 32767) * power(y, top - 32767);
            RingElem A(P);
            RingElem B(P);
            for (long i = 0; i < 32; ++i) {
                A += (i + 1) * high * power(z, 500 * i) + (i % 5 + 1) * power(x, i);
                B += (3 * i - 40) * rest * power(z, 1000 * i) + (i - 7) * power(y, i + 1);
            }
            const RingElem product = A * B;
            EXPECT_EQ(product, ProductByTerms(P, A, B));
            EXPECT_TRUE(P->myIsValid(raw(product)));
            EXPECT_EQ(MaxExponent(product, 0), top);
        }
    }
}

TEST(RingDistrMPoly, MultipliesDenseFactorsWhoseTermsLieBelowTheProductBox)
{
    // In three indeterminates the products of one first entry are summed in a box whose corner
    // is the sum of both factors' smallest entries, so a term of one factor alone lies below
    // it.  The product is the sum of the term products whatever the representation.
    const GlobalManager manager;
    const ring F101 = NewRingFp(ZZ(101));
    for (const SparsePolyRing& P :
         {NewPolyRing_DMP(RingQ(), 3), NewPolyRing_DMPI(RingQ(), 3), NewPolyRing_DMPI(RingZ(), 3),
          NewPolyRing_DMPII(F101, 3), NewPolyRing_DMPI(RingQ(), 3, lex)}) {
        SCOPED_TRACE(Text(P));
        const RingElem& x = indet(P, 0);
        const RingElem& y = indet(P, 1);
        const RingElem& z = indet(P, 2);
        for (const RingElem& shift : {RingElem(P, 1), z, y * z + 1}) {
            SCOPED_TRACE(Text(shift));
            const RingElem a = power(x + y + shift, 6);
            const RingElem b = power(x - y + shift, 6);
            RingElem expected(P);
            for (PolyIter it = BeginIter(a); !IsEnded(it); ++it)
                expected += monomial(P, coeff(it), PP(it)) * b;
            const RingElem product = a * b;
            EXPECT_TRUE(P->myIsValid(raw(product)));
            EXPECT_EQ(product, expected);
        }
    }
}

// The switch of the vector kernels' product, set for the life of a scope.
class DigitProductSwitch
{
public:
    explicit DigitProductSwitch(bool allowed)
        : myWas(DistrMPolyNS::ourDigitProductAllowed.exchange(allowed))
    {}
    DigitProductSwitch(const DigitProductSwitch&) = delete;
    DigitProductSwitch& operator=(const DigitProductSwitch&) = delete;
    ~DigitProductSwitch() { DistrMPolyNS::ourDigitProductAllowed = myWas; }

private:
    bool myWas;
};

// An integer of exactly bits bits (its top bit set, the others random), negative with the
// given chance (0, 1/2 or 1).
ZZ IntegerOfBits(std::mt19937_64& gen, std::uint32_t bits, int negativeInTwo)
{
    ZZ N(1);
    for (std::uint32_t done = 1; done < bits; ++done)
        N = 2 * N + ZZ(static_cast<long>(gen() % 2));
    const bool negative = negativeInTwo == 2 || (negativeInTwo == 1 && gen() % 2 == 0);
    return negative ? -N : N;
}

// A dense polynomial: every power product of degree at most degree kept with the given chance
// in percent, each with a coefficient from coeff.
template <typename Coeff>
RingElem DensePoly(const SparsePolyRing& P, std::mt19937_64& gen, std::int32_t degree,
                   std::uint32_t percent, Coeff coeff)
{
    const std::int32_t n = NumIndets(P);
    RingElem f(P);
    std::vector<std::int32_t> expv(static_cast<std::size_t>(n), 0);
    // Every exponent vector of degree at most degree, one after the other.
    for (;;) {
        if (gen() % 100 < percent)
            f += monomial(P, coeff(gen), expv);
        std::int32_t k = 0;
        std::int32_t sum = 0;
        for (const std::int32_t e : expv)
            sum += e;
        while (k < n && sum + 1 > degree) {
            sum -= expv[static_cast<std::size_t>(k)];
            expv[static_cast<std::size_t>(k)] = 0;
            ++k;
        }
        if (k == n)
            return f;
        ++expv[static_cast<std::size_t>(k)];
    }
}

TEST(RingDistrMPoly, DenseProductsMatchTheGeneralProductWithAndWithoutTheVectorKernels)
{
    // Dense factors, whose products the table product sums in a box by direct addressing:
    // with the vector kernels (where the processor has them) one word per slot while every sum
    // fits a signed word, else one sum per 52-bit digit for coefficients of up to three such
    // limbs, else the 128-bit, 192-bit or limb accumulators; sparse factors take the hash
    // table.  Coefficient sizes on both sides of every switch (62 bits and the word bound, 52,
    // 104 and 156 bits), of one sign or mixed, in every representation and over the integers,
    // the rationals (a non-integer sends the product to the ring's arithmetic) and a small
    // prime field.  Each product, either way, must equal the sum of the term-by-term products.
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const ring F32003 = NewRingFp(ZZ(32003));
    struct Case
    {
        SparsePolyRing ring;
        std::int32_t degree;
    };
    const std::vector<Case> rings = {
        {NewPolyRing_DMPI(RingZ(), 3), 7},       {NewPolyRing_DMP(RingQ(), 3), 7},
        {NewPolyRing_DMPI(RingQ(), 2, lex), 14}, {NewPolyRing_DMPI(RingZ(), 4), 5},
        {NewPolyRing_DMPI(RingZ(), 8), 2},       {NewPolyRing_DMPII(F32003, 3), 7}};
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {
        {20, 20},  {31, 31},  {52, 52},  {53, 20},   {40, 104}, {20, 156}, {104, 104},
        {60, 150}, {105, 60}, {150, 30}, {156, 156}, {157, 10}, {200, 120}};
    for (const Case& c : rings) {
        const SparsePolyRing& P = c.ring;
        SCOPED_TRACE(Text(P));
        const bool isIntegral = IsZZ(CoeffRing(P)) || IsQQ(CoeffRing(P));
        for (const auto& size : sizes) {
            const std::uint32_t xbits = size.first;
            const std::uint32_t ybits = size.second;
            if (!isIntegral && xbits != 20 && xbits != 104)
                continue;
            // Of one sign and dense, of mixed signs dense and sparse.
            for (const auto& [signOf, percent] :
                 std::vector<std::pair<int, std::uint32_t>>{{0, 100}, {1, 100}, {1, 35}}) {
                const int signs = signOf;
                SCOPED_TRACE(testing::Message() << xbits << " and " << ybits << " bits, signs "
                                                << signs << ", " << percent << "%");
                const RingElem f = DensePoly(P, gen, c.degree, percent, [&](auto& g) {
                    return RingElem(CoeffRing(P), IntegerOfBits(g, xbits, signs));
                });
                RingElem g = DensePoly(P, gen, c.degree, percent, [&](auto& r) {
                    return RingElem(CoeffRing(P), IntegerOfBits(r, ybits, signs));
                });
                if (IsQQ(CoeffRing(P)) && xbits == 53)
                    g += RingElem(P, QQ(ZZ(1), ZZ(3)));
                const RingElem expected = ProductByTerms(P, f, g);
                for (const bool allowed : {true, false}) {
                    const DigitProductSwitch use(allowed);
                    const RingElem product = f * g;
                    EXPECT_TRUE(P->myIsValid(raw(product)));
                    EXPECT_EQ(product, expected) << "vector kernels " << allowed;
                }
            }
        }
    }
}

TEST(RingDistrMPoly, DenseProductsWhoseDigitSumsCarryMoreThanOnce)
{
    // 2100 terms a side, each slot of the middle summing up to 2100 products: beyond the 2047
    // products of 52-bit limbs that a digit of unsigned sums holds before its carries, and the
    // 1023 of signed ones; coefficients of one, two and three full limbs, all of one sign,
    // all negative on one side, or alternating; and the word sums at their bound, n*a*b just
    // below 2^63 and just above it.  The products, whatever way summed, are the known ones:
    // the coefficient of y^k is a*b times the sum of the sign products of the pairs i + j = k.
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing_DMPI(RingZ(), 2, lex);
    const long n = 2100;
    const ZZ wordA = power(ZZ(2), 26) - 1;
    const ZZ wordB = (power(ZZ(2), 63) - 1) / (n * wordA);
    const std::vector<std::pair<ZZ, ZZ>> coefficients = {
        {power(ZZ(2), 52) - 1, power(ZZ(2), 52) - 1},
        {power(ZZ(2), 104) - 1, power(ZZ(2), 52) - 3},
        {power(ZZ(2), 156) - 1, power(ZZ(2), 156) - 5},
        {wordA, wordB},
        {wordA, wordB + 1}};
    for (const auto& [a, b] : coefficients) {
        for (const int pattern : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << a << " and " << b << ", pattern " << pattern);
            // The signs of the terms of f and of g.
            std::vector<int> s(static_cast<std::size_t>(n), 1);
            std::vector<int> t(static_cast<std::size_t>(n), 1);
            for (long i = 0; i < n; ++i) {
                if (pattern == 1)
                    s[static_cast<std::size_t>(i)] = -1;
                if (pattern == 2) {
                    s[static_cast<std::size_t>(i)] = i % 2 == 0 ? 1 : -1;
                    t[static_cast<std::size_t>(i)] = i % 3 == 0 ? -1 : 1;
                }
            }
            // NB: the terms appended in decreasing order, so that building the factors and the
            // expected product takes no merges.
            RingElem f(P);
            RingElem g(P);
            for (long i = n - 1; i >= 0; --i) {
                const auto e = static_cast<std::int32_t>(i);
                PushBack(f, RingElem(RingZ(), s[static_cast<std::size_t>(i)] * a), {1, e});
                PushBack(g, RingElem(RingZ(), t[static_cast<std::size_t>(i)] * b), {0, e});
            }
            RingElem expected(P);
            for (long k = 2 * n - 2; k >= 0; --k) {
                long count = 0;
                for (long i = std::max(0L, k - n + 1); i <= std::min(k, n - 1); ++i)
                    count += s[static_cast<std::size_t>(i)] * t[static_cast<std::size_t>(k - i)];
                PushBack(expected, RingElem(RingZ(), count * a * b),
                         {1, static_cast<std::int32_t>(k)});
            }
            for (const bool allowed : {true, false}) {
                const DigitProductSwitch use(allowed);
                EXPECT_EQ(f * g, expected) << "vector kernels " << allowed;
            }
        }
    }
}

TEST(RingDistrMPoly, MakesRingsWithCheckedArguments)
{
    const GlobalManager manager;
    const ring F7 = NewRingFp(ZZ(7));
    EXPECT_EQ(Text(NewPolyRing_DMP(RingQ(), 3)), "RingDistrMPolyClean(QQ, 3)");
    EXPECT_EQ(Text(NewPolyRing_DMPI(RingQ(), 5)), "RingDistrMPolyInlPP(QQ, 5)");
    EXPECT_EQ(Text(NewPolyRing_DMPII(F7, 2)), "RingDistrMPolyInlFpPP(FFp(7), 2)");
    const SparsePolyRing P5 = NewPolyRing_DMPI(RingQ(), 5);
    EXPECT_EQ(Text(indet(P5, 0)) + " " + Text(indet(P5, 4)), "x[0] x[4]");
    EXPECT_TRUE(IsStdDegRevLex(ordering(PPM(P5))));
    ExpectError([] { (void)NewPolyRing_DMP(RingQ(), 0); }, ERR::BadNumIndets,
                "NewPolyRing_DMP(CoeffRing, NumIndets)");
    ExpectError([] { (void)NewPolyRing_DMP(RingQ(), -2, lex); }, ERR::BadNumIndets,
                "NewPolyRing_DMP(CoeffRing, NumIndets, ord)");
    ExpectError([] { (void)NewPolyRing_DMPI(RingQ(), SymbolList("a", "b"), NewLexOrdering(3)); },
                ERR::BadNumIndets, "NewPolyRing_DMPI pseudo ctor");
    ExpectError([] { (void)NewPolyRing_DMPI(RingQ(), 0); }, ERR::BadNumIndets,
                "NewPolyRing_DMPI(CoeffRing, NumIndets)");
    ExpectError([] { (void)NewPolyRing_DMPI(RingQ(), SymbolList("a", "a")); }, ERR::BadIndetNames,
                "NewPolyRing_DMPI pseudo ctor");
    ExpectError([] { (void)NewPolyRing_DMPII(RingQ(), 2); }, ERR::NotQuotientRing,
                "NewPolyRing_DMPII pseudo ctor");
    const ring generalZ7 =
        QuotientRing(new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), 7))));
    ExpectError([&] { (void)NewPolyRing_DMPII(generalZ7, 2); }, ERR::NotQuotientRing,
                "NewPolyRing_DMPII pseudo ctor");
    ExpectError([&] { (void)NewPolyRing_DMPII(F7, 0); }, ERR::BadNumIndets,
                "NewPolyRing_DMPII(CoeffRing, NumIndets)");
    ExpectError([&] { (void)NewPolyRing_DMPII(F7, SymbolList("a", "b"), NewLexOrdering(3)); },
                ERR::BadNumIndets, "NewPolyRing_DMPII pseudo ctor");
    const SparsePolyRing A = NewPolyRing(RingQ(), SymbolList("a"));
    ExpectError([&] { (void)NewPolyRing_DMP(A, SymbolList("a")); }, ERR::BadIndetNames,
                "NewPolyRing_DMP(R, PPM) pseudo ctor");
    // Only a small-prime ring refuses the reduction over a GCD domain, whatever f and g are.
    const SparsePolyRing F = NewPolyRing_DMPII(F7, 1);
    RingElem f = 2 * indet(F, 0);
    RingElem scale(F7);
    ExpectMessage([&] { F->myReductionStepGCD(raw(f), raw(indet(F, 0)), scale); },
                  "It does not make sense", "DistrMPolyInlFpPP::ReductionStepGCD");
    // The ring with inline order vectors multiplies by one term at a time.
    const SparsePolyRing I = NewPolyRing_DMPI(RingQ(), 1);
    RingElem g = indet(I, 0);
    ExpectError([&] { I->myAddMul(raw(g), raw(g + 1), raw(g)); }, ERR::NYI,
                "DistrMPolyInlPP::myAddMul first argument len>1");
    // The largest small prime: 46336*46336 + 46336 still fits 32 bits and vanishes.
    const ring Fbig = NewRingFp(ZZ(46337));
    const SparsePolyRing B = NewPolyRing_DMPII(Fbig, 1);
    const RingElem t = indet(B, 0);
    RingElem h = -t * t;
    B->myAddMul(raw(h), raw(-t), raw(-t));
    EXPECT_TRUE(IsZero(h));
}

} // namespace
} // namespace Zarta
