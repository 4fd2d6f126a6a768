// Differential tests of the long products and powers: shapes on both sides of every threshold of
// the table product (the pairs of runs that make one group, the boxes, the bound of the
// order-vector entries, the widths of the strides), coefficients on both sides of every
// accumulator's bound, in every representation, ordering and coefficient ring, each product
// against a plain product of terms that shares no code with the polynomial products.
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/MatrixForOrdering.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"

#include "LibraryTesting.h"
#include "MemoryLimitTesting.h"
#include "PPMonoidTesting.h"
#include "PolyTesting.h"
#include "polynomials/DenseResidueProduct.h"
#include "polynomials/DigitKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;
using Expv = std::vector<std::int32_t>;
using Terms = std::map<Expv, RingElem>;

// The polynomial of P with the given terms (coefficients in the coefficient ring; zero ones
// left out), appended in decreasing order so that no polynomial arithmetic is involved.
RingElem FromTerms(const SparsePolyRing& P, const Terms& terms)
{
    std::vector<std::pair<PPMonoidElem, const RingElem*>> sorted;
    for (const auto& [e, c] : terms)
        if (!IsZero(c))
            sorted.emplace_back(PPMonoidElem(PPM(P), e), &c);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return b.first < a.first; });
    RingElem ans(P);
    for (const auto& [t, c] : sorted)
        P->myPushBack(raw(ans), raw(*c), raw(t));
    return ans;
}

// f*g from the products of the coefficients and the sums of the exponents, pair by pair.
RingElem PlainProduct(const SparsePolyRing& P, ConstRefRingElem f, ConstRefRingElem g)
{
    const ring K = CoeffRing(P);
    std::vector<Expv> gExps;
    std::vector<RingElem> gCoeffs;
    for (PolyIter j = BeginIter(g); !IsEnded(j); ++j) {
        gExps.emplace_back();
        exponents(gExps.back(), PP(j));
        gCoeffs.push_back(coeff(j));
    }
    Terms sums;
    Expv a;
    Expv e;
    RingElem c(K);
    for (PolyIter i = BeginIter(f); !IsEnded(i); ++i) {
        exponents(a, PP(i));
        const RingElem ci = coeff(i);
        for (std::size_t j = 0; j < gExps.size(); ++j) {
            e = a;
            for (std::size_t k = 0; k < e.size(); ++k)
                e[k] += gExps[j][k];
            K->myMul(raw(c), raw(ci), raw(gCoeffs[j]));
            const auto [it, isNew] = sums.emplace(e, c);
            if (!isNew)
                K->myAdd(raw(it->second), raw(it->second), raw(c));
        }
    }
    return FromTerms(P, sums);
}

// The coefficient rings and representations of the table, each with its number of
// indeterminates and its ordering.
struct RingCase
{
    std::string name;
    std::function<SparsePolyRing()> make;
};

const PPOrderingCtor& OrderingOf(int k)
{
    if (k == 0)
        return lex;
    if (k == 1)
        return StdDegLex;
    return StdDegRevLex;
}

std::vector<RingCase> Rings()
{
    std::vector<RingCase> rings;
    const auto add = [&rings](const std::string& name, std::function<ring()> K, int kind,
                              std::int32_t n, int order) {
        rings.push_back({name + " " + std::to_string(n) + " indets, ordering " +
                             std::to_string(order) + ", representation " + std::to_string(kind),
                         [K, kind, n, order]() {
                             const PPOrderingCtor& ord = OrderingOf(order);
                             if (kind == 0)
                                 return NewPolyRing_DMP(K(), n, ord);
                             if (kind == 1)
                                 return NewPolyRing_DMPI(K(), n, ord);
                             return NewPolyRing_DMPII(K(), n, ord);
                         }});
    };
    const auto ZZ4 = [] { return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 4))); };
    const auto bigPrime = [] {
        return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), power(ZZ(2), 61) - 1)));
    };
    add("ZZ", RingZ, 1, 2, 0);
    add("ZZ", RingZ, 0, 3, 1);
    add("ZZ", RingZ, 1, 4, 0);
    add("ZZ", RingZ, 1, 6, 1);
    add("QQ", RingQ, 1, 2, 2);
    add("QQ", RingQ, 0, 5, 0);
    add("QQ", RingQ, 1, 3, 1);
    add(
        "ZZ/(32003)", [] { return NewRingFp(ZZ(32003)); }, 1, 2, 0);
    add(
        "ZZ/(32003)", [] { return NewRingFp(ZZ(32003)); }, 0, 4, 0);
    add(
        "ZZ/(32003)", [] { return NewRingFp(ZZ(32003)); }, 2, 3, 1);
    add(
        "ZZ/(1000003)", [] { return NewRingFpDouble(ZZ(1000003)); }, 1, 2, 1);
    add("ZZ/(2^61-1)", bigPrime, 1, 3, 2);
    add("ZZ/(4)", ZZ4, 1, 2, 0);
    add("ZZ/(4)", ZZ4, 0, 5, 2);
    return rings;
}

// A coefficient of exactly bits bits near the top of its range (2^bits - 1 less a small random
// amount), so that the sums of products meet the bounds of the accumulators; negative with
// the chance signs/2 (0, 1/2 or 1).
ZZ Coefficient(std::mt19937_64& gen, std::uint32_t bits, int signs)
{
    const ZZ top = power(ZZ(2), static_cast<long>(bits)) - 1;
    const ZZ c = bits <= 2 ? top : top - ZZ(static_cast<long>(gen() % 4));
    const bool negative = signs == 2 || (signs == 1 && gen() % 2 == 0);
    return negative ? -c : c;
}

// The exponent vectors of a shape of the table for n indeterminates, from the given side (0 or
// 1) of a product.
using Shape = std::function<std::vector<Expv>(std::int32_t n, int side, std::mt19937_64&)>;

Expv Exps(std::int32_t n, std::initializer_list<std::int32_t> first)
{
    Expv e(static_cast<std::size_t>(n), 0);
    std::size_t k = 0;
    for (const std::int32_t v : first)
        if (k < e.size())
            e[k++] = v;
    return e;
}

// x0^0 .. x0^top: one run per term, so (top+1)^2 pairs of runs.
Shape Powers(std::int32_t top)
{
    return [top](std::int32_t n, int, std::mt19937_64&) {
        std::vector<Expv> v;
        for (std::int32_t i = 0; i <= top; ++i)
            v.push_back(Exps(n, {i}));
        return v;
    };
}

// x0^i * x1^j, i <= top, j <= 1 on the first side (top+1 runs of two terms), x0^i on the
// second.
Shape PowersTimesLinear(std::int32_t top)
{
    return [top](std::int32_t n, int side, std::mt19937_64&) {
        std::vector<Expv> v;
        for (std::int32_t i = 0; i <= top; ++i)
            for (std::int32_t j = 0; j <= (side == 0 ? 1 : 0); ++j)
                v.push_back(Exps(n, {i, j}));
        return v;
    };
}

// Every power product of degree at most d, for the least d that gives at least count of them,
// each kept with the chance percent/100.
Shape Dense(std::uint64_t count, std::uint32_t percent)
{
    return [count, percent](std::int32_t n, int, std::mt19937_64& gen) {
        std::int32_t top = 0;
        // C(n + top, n) power products of degree at most top.
        const auto number = [n](std::int32_t d) {
            std::uint64_t c = 1;
            for (std::int32_t k = 1; k <= n; ++k)
                c = c * static_cast<std::uint64_t>(d + k) / static_cast<std::uint64_t>(k);
            return c;
        };
        while (number(top) < count)
            ++top;
        std::vector<Expv> v;
        Expv e(static_cast<std::size_t>(n), 0);
        for (;;) {
            if (gen() % 100 < percent)
                v.push_back(e);
            std::int32_t sum = 0;
            for (const std::int32_t x : e)
                sum += x;
            std::size_t k = 0;
            while (k < e.size() && sum + 1 > top) {
                sum -= e[k];
                e[k] = 0;
                ++k;
            }
            if (k == e.size())
                return v;
            ++e[k];
        }
    };
}

// count random power products of degree at most degree.
Shape Sparse(std::int32_t count, std::int32_t degree)
{
    return [count, degree](std::int32_t n, int, std::mt19937_64& gen) {
        std::vector<Expv> v;
        for (std::int32_t i = 0; i < count; ++i)
            v.push_back(RandomExponents(gen, n, degree));
        return v;
    };
}

// x1^high * x2^i * x3^(top-i): boxes whose strides and first entries make
// offsets far beyond 32 bits.
Shape WideStrides(std::int32_t high, std::int32_t top)
{
    return [high, top](std::int32_t n, int, std::mt19937_64&) {
        std::vector<Expv> v;
        for (std::int32_t i = 0; i <= top; ++i)
            v.push_back(Exps(n, {0, high, i, top - i}));
        return v;
    };
}

// Terms of degree up to 40 and one of degree high in x_(n-1) on the first side (and high2 on
// the second): the products' entries meet the 16-bit bound, or pass it by one.
Shape EntryBound(std::int32_t high, std::int32_t high2)
{
    return [high, high2](std::int32_t n, int side, std::mt19937_64& gen) {
        std::vector<Expv> v;
        for (std::int32_t i = 0; i < 40; ++i)
            v.push_back(RandomExponents(gen, n, 40));
        Expv e(static_cast<std::size_t>(n), 0);
        e.back() = side == 0 ? high : high2;
        v.push_back(e);
        return v;
    };
}

// x0^high * x1^high (on the second side high2) and terms of degree up to 40 in x0, x1: under
// lex the product's two first entries meet 65535 together, where a key's word is all ones.
Shape EntryPairBound(std::int32_t high, std::int32_t high2)
{
    return [high, high2](std::int32_t n, int side, std::mt19937_64& gen) {
        std::vector<Expv> v;
        for (std::int32_t i = 0; i < 40; ++i)
            v.push_back(RandomExponents(gen, n, 40));
        v.push_back(Exps(n, {side == 0 ? high : high2, side == 0 ? high : high2}));
        return v;
    };
}

struct ShapeCase
{
    std::string name;
    Shape shape;
    // Whether every coefficient size of the table is tried (else one, in turn).
    bool allSizes;
    // The fewest indeterminates that the shape needs.
    std::int32_t minIndets;
    // The indices of the rings (of Rings()) that the shape is tried in; empty: all.
    std::vector<std::size_t> rings;
    // The coefficient sizes tried instead of those of the table, all of one sign; empty: the
    // table's, signs in turn.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {};
};

// The coefficient sizes of the table: bits of the two factors, on both sides of the bounds
// 2^31, 2^52, 2^62, 2^63, 2^126, 2^128, 2^192 and beyond.
const std::vector<std::pair<std::uint32_t, std::uint32_t>>& Sizes()
{
    static const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {
        {1, 1},     {30, 30},   {31, 31},   {32, 32},   {52, 52},   {53, 53},
        {61, 61},   {62, 62},   {63, 63},   {64, 64},   {62, 1},    {125, 125},
        {126, 126}, {127, 127}, {128, 128}, {129, 129}, {62, 193},  {191, 191},
        {192, 192}, {193, 193}, {1, 400},   {400, 400}, {1000, 700}};
    return sizes;
}

// A factor of P on the exponents exps, coefficients of bits bits with the sign pattern signs
// (see Coefficient); over the rationals, divided by denominator.
RingElem Factor(const SparsePolyRing& P, const std::vector<Expv>& exps, std::uint32_t bits,
                int signs, const ZZ& denominator, std::mt19937_64& gen)
{
    const ring K = CoeffRing(P);
    Terms terms;
    for (const Expv& e : exps) {
        RingElem c(K, Coefficient(gen, bits, signs));
        if (IsQQ(K))
            c /= RingElem(K, denominator);
        const auto [it, isNew] = terms.emplace(e, c);
        if (!isNew)
            it->second += c;
    }
    return FromTerms(P, terms);
}

TEST(FastProduct, ProductsAndPowersOfEveryShapeMatchThePlainProduct)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const std::vector<ShapeCase> shapes = {
        // 257^2 pairs of runs: past the bound of the groups by run pairs, one group of
        // everything; 256^2 is at the bound.
        {"x^0..x^256", Powers(256), false, 1, {0, 5, 9}},
        {"x^0..x^255", Powers(255), false, 1, {7}},
        {"x^i*y^j, i<=256, j<=1", PowersTimesLinear(256), false, 2, {2}},
        {"dense", Dense(30, 100), true, 1, {0, 1, 3, 5, 8, 9, 10, 11, 12, 13}},
        {"dense, 40%", Dense(75, 40), false, 1, {}},
        {"sparse", Sparse(40, 30), true, 1, {4, 7, 11, 13}},
        {"wide strides", WideStrides(30000, 200), false, 4, {2, 8}},
        {"entries up to 65534", EntryBound(32767, 32767), false, 1, {}},
        {"entries up to 65535", EntryBound(32767, 32768), false, 1, {}},
        {"two entries up to 65535", EntryPairBound(32767, 32768), false, 2, {0, 7, 12}},
        // 131 products in the middle slot, all of one sign, near the top of their sizes: the
        // sums meet the bounds of the 64-bit and 128-bit accumulators and of the limbs.
        {"one full slot",
         Powers(130),
         false,
         1,
         {0},
         {{27, 27}, {28, 28}, {59, 59}, {61, 61}, {120, 120}, {126, 126}, {190, 190}}},
    };
    const std::vector<ZZ> denominators = {ZZ(1), ZZ(3), power(ZZ(2), 64) + 13};
    std::size_t turn = 0;
    const std::vector<RingCase> rings = Rings();
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const RingCase& rc = rings[r];
        SCOPED_TRACE(rc.name);
        const SparsePolyRing P = rc.make();
        const std::int32_t n = NumIndets(P);
        const bool isIntegral = IsZZ(CoeffRing(P)) || IsQQ(CoeffRing(P));
        for (const ShapeCase& sc : shapes) {
            if (n < sc.minIndets ||
                !(sc.rings.empty() || std::count(sc.rings.begin(), sc.rings.end(), r) != 0))
                continue;
            SCOPED_TRACE(sc.name);
            const std::vector<Expv> xs = sc.shape(n, 0, gen);
            const std::vector<Expv> ys = sc.shape(n, 1, gen);
            std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = sc.sizes;
            if (sizes.empty() && sc.allSizes && isIntegral)
                sizes = Sizes();
            else if (sizes.empty())
                sizes.push_back(Sizes()[turn++ % Sizes().size()]);
            for (const auto& [xbits, ybits] : sizes) {
                const int signs = sc.sizes.empty() ? static_cast<int>(turn++ % 3) : 0;
                const ZZ& d = denominators[turn % denominators.size()];
                SCOPED_TRACE(testing::Message() << xbits << " and " << ybits << " bits, signs "
                                                << signs << ", denominator " << d);
                const RingElem f = Factor(P, xs, xbits, signs, d, gen);
                const RingElem g = Factor(P, ys, ybits, signs, d, gen);
                const RingElem product = f * g;
                EXPECT_TRUE(P->myIsValid(raw(product)));
                EXPECT_EQ(product, PlainProduct(P, f, g));
            }
        }
        // Powers, whose squares and products go through the same paths.
        for (const auto& [shape, exponent] :
             std::vector<std::pair<Shape, long>>{{Powers(60), 2}, {Dense(15, 100), 3}}) {
            const auto [bits, unused] = Sizes()[turn++ % Sizes().size()];
            (void)unused;
            SCOPED_TRACE(testing::Message() << "power " << exponent << ", " << bits << " bits");
            const RingElem f = Factor(P, shape(n, 0, gen), bits, 1, denominators[turn % 3], gen);
            RingElem expected = f;
            for (long k = 1; k < exponent; ++k)
                expected = PlainProduct(P, expected, f);
            EXPECT_EQ(power(f, exponent), expected);
        }
    }
}

TEST(FastProduct, SumsOfProductsPastTheSaturated128BitBound)
{
    // C = 2^62 - 1: the coefficient of x^16 in F*F sums 17 products C^2, beyond 127 bits,
    // while the 1-norm bound saturates; with 16 it is just within.
    const GlobalManager manager;
    for (const auto& make : std::vector<std::function<SparsePolyRing()>>{
             [] { return NewPolyRing_DMPI(RingZ(), 2); },
             [] { return NewPolyRing_DMP(RingZ(), 2, lex); },
             [] { return NewPolyRing_DMPI(RingQ(), 2, lex); }}) {
        const SparsePolyRing P = make();
        SCOPED_TRACE(Text(P));
        const RingElem& x = indet(P, 0);
        const RingElem& y = indet(P, 1);
        const ZZ C = power(ZZ(2), 62) - 1;
        for (const long top : {15L, 16L}) {
            RingElem F(P);
            for (long i = 0; i <= top; ++i)
                F += C * power(x, i);
            for (long j = 1; j <= 40; ++j)
                F += power(y, j);
            const RingElem FF = F * F;
            RingElem c(CoeffRing(P));
            for (PolyIter it = BeginIter(FF); !IsEnded(it); ++it)
                if (PP(it) == LPP(power(x, top)))
                    c = coeff(it);
            EXPECT_EQ(c, RingElem(CoeffRing(P), (top + 1) * C * C));
            EXPECT_EQ(FF, PlainProduct(P, F, F));
        }
    }
}

TEST(FastProduct, ProductsInAQuotientRingAreReducedProducts)
{
    // (x+1)^512 in QQ[x,y]/(y^2): the square of 257 terms and more, whose wrong form had terms in
    // y.
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing_DMPI(RingQ(), 2, lex);
    const RingElem& x = indet(P, 0);
    const RingElem& y = indet(P, 1);
    const QuotientRing Q = NewQuotientRing(P, ideal(y * y));
    const RingHom pi = QuotientingHom(Q);
    RingElem expected(P);
    for (long k = 0; k <= 512; ++k)
        expected += binomial(ZZ(512), ZZ(k)) * power(x, k);
    EXPECT_EQ(power(pi(x) + 1, 512), pi(expected));
    EXPECT_EQ(power(pi(x + y) + 1, 3), pi(power(x + 1, 3) + 3 * power(x + 1, 2) * y));
}

TEST(FastProduct, PowersBeyondTheExponentRangeFailAtOnceOverEveryRing)
{
    // Over ZZ/(4) the leading coefficient -1 of 2 - x^6 has no vanishing power, so x^(6n)
    // is in the power and the range check must fail before any product (which took all the
    // memory first); where the leading coefficient is nilpotent the power is computed.
    const GlobalManager manager;
    const ring ZZ4 = NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 4)));
    for (const SparsePolyRing& P : {NewPolyRing_DMPI(ZZ4, 1), NewPolyRing_DMP(ZZ4, 1)}) {
        SCOPED_TRACE(Text(P));
        const RingElem& x = indet(P, 0);
        for (const long n : {(1L << 17), 2147483647L}) {
            const auto start = std::chrono::steady_clock::now();
            ExpectError([&] { (void)power(2 - power(x, 6), n); }, ERR::ExpTooBig, "power(pp, n)");
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        }
        EXPECT_EQ(power(2 * x + 1, 9), 2 * x + 1);
    }
}

// The integers modulo n in the representation NewQuotientRing chooses (a small prime field, one
// on doubles, a general quotient ring).
ring IntegersModulo(const ZZ& n)
{
    return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), n)));
}

// A factor modulo n on exps whose residues r have lifts (the integers nearest zero) at the top
// of their range: r = floor(n/2) - k (or its negative) for small random k, and the residues
// n - 1 (the lift -1) and 1 in a few terms; all lifts of one sign for signs 0 and 1.
RingElem TopResidues(const SparsePolyRing& P, const std::vector<Expv>& exps, const ZZ& n, int signs,
                     std::mt19937_64& gen)
{
    const ring K = CoeffRing(P);
    const ZZ half = n / 2;
    Terms terms;
    for (const Expv& e : exps) {
        const auto k = static_cast<long>(gen() % 8);
        ZZ lift = half - (half > k ? ZZ(k) : ZZ(0));
        if (gen() % 16 == 0)
            lift = ZZ(1);
        const bool negative = signs == 1 || (signs == 2 && gen() % 2 == 0);
        terms.insert_or_assign(e, RingElem(K, negative ? -lift : lift));
    }
    return FromTerms(P, terms);
}

TEST(FastProduct, ProductsModuloAWordMatchThePlainProduct)
{
    // Modulo n the long products are the products of the lifts of the coefficients over the
    // integers, each reduced once: moduli on both sides of 2^16, of the largest small prime
    // field and the largest one on doubles, of 2^31, 2^32, 2^63 and 2^64, composite ones (4,
    // 2^64) and one far beyond a word; the lifts at the top of their range, of one sign or
    // mixed, whose sums pass the bounds of the machine words, the digits and the limbs of the
    // integer paths; dense boxes (where a vector path, if the processor has one, must be
    // taken), sparse products, and entries at and past the bound of the order vectors; in both
    // representations with ring-element coefficients and every ordering.
    const GlobalManager manager;
    std::mt19937_64 gen(20261228);
    const ZZ two(2);
    const std::vector<ZZ> moduli = {ZZ(2),
                                    ZZ(4),
                                    ZZ(65521),
                                    ZZ(65536),
                                    ZZ(65537),
                                    ZZ(46337),
                                    ZZ(46349),
                                    ZZ(67108859),
                                    ZZ(67108879),
                                    power(two, 31) - 1,
                                    power(two, 31) + 11,
                                    power(two, 32) - 5,
                                    power(two, 32),
                                    power(two, 32) + 15,
                                    power(two, 63) - 25,
                                    power(two, 63),
                                    power(two, 63) + 29,
                                    power(two, 64) - 59,
                                    power(two, 64),
                                    power(two, 64) + 13,
                                    power(two, 200) + 235};
    struct ShapeOf
    {
        std::string name;
        Shape shape;
        bool isBox;
    };
    const std::vector<ShapeOf> shapes = {{"dense", Dense(60, 100), true},
                                         {"sparse", Sparse(40, 30), false},
                                         {"entries up to 65535", EntryBound(32767, 32768), false}};
    std::size_t turn = 0;
    for (const ZZ& n : moduli) {
        SCOPED_TRACE(testing::Message() << "modulo " << n);
        const ring K = IntegersModulo(n);
        for (int kind = 0; kind < 2; ++kind) {
            const int order = static_cast<int>(turn++ % 3);
            const std::int32_t indets = 2 + static_cast<std::int32_t>(turn % 2);
            const SparsePolyRing P = kind == 0 ? NewPolyRing_DMP(K, indets, OrderingOf(order))
                                               : NewPolyRing_DMPI(K, indets, OrderingOf(order));
            SCOPED_TRACE(Text(P));
            for (const ShapeOf& sc : shapes) {
                const int signs = static_cast<int>(turn++ % 3);
                SCOPED_TRACE(testing::Message() << sc.name << ", signs " << signs);
                const RingElem f = TopResidues(P, sc.shape(indets, 0, gen), n, signs, gen);
                const RingElem g = TopResidues(P, sc.shape(indets, 1, gen), n, signs, gen);
                const std::uint64_t runs = DistrMPolyNS::ourDigitProductRuns.load();
                const RingElem product = f * g;
                EXPECT_TRUE(P->myIsValid(raw(product)));
                EXPECT_EQ(product, PlainProduct(P, f, g));
                // NB: lifts of at most 156 bits, the most the vector paths take.
                if (sc.isBox &&
                    DistrMPolyNS::ChosenDigitPath() != DistrMPolyNS::DigitPath::Scalar &&
                    n < power(two, 157)) {
                    EXPECT_NE(DistrMPolyNS::ourDigitProductRuns.load(), runs);
                }
            }
        }
    }
}

TEST(FastProduct, SumsModuloAWordAtTheBoundOfTheMachineWords)
{
    // Modulo 2^32 + 1 the lifts reach 2^31 in magnitude.  A box row of 2 terms times one of
    // 300: each slot sums at most 2 products, and the bound of the word sums (the least of
    // |x|_1 max|y| and max|x| |y|_1) is 2^63 - 2^31 with lifts 2^31 and 2^31 - 1, just within,
    // and 2^63 with two lifts 2^31, where the word sums must not be taken; the sums themselves
    // reach 2^63 - 2^31 and 2^63 (negated for the negative lifts).
    const GlobalManager manager;
    const ZZ n = power(ZZ(2), 32) + 1;
    const ZZ top = power(ZZ(2), 31);
    for (const SparsePolyRing& P :
         {NewPolyRing_DMP(IntegersModulo(n), 2, lex), NewPolyRing_DMPI(IntegersModulo(n), 2)}) {
        SCOPED_TRACE(Text(P));
        const RingElem& x = indet(P, 0);
        const RingElem& y = indet(P, 1);
        for (const ZZ& second : {top - 1, top})
            for (const long sign : {1L, -1L}) {
                SCOPED_TRACE(testing::Message() << second << ", sign " << sign);
                const RingElem f = sign * (top * x + second * x * y);
                RingElem g(P);
                for (long j = 0; j < 300; ++j)
                    g += sign * top * power(y, j);
                g *= x;
                EXPECT_EQ(f * g, PlainProduct(P, f, g));
            }
    }
}

// The dense products are off for the life of a scope.
class NoDenseProducts
{
public:
    NoDenseProducts() { DistrMPolyNS::ourDenseResidueProductAllowed.store(false); }
    NoDenseProducts(const NoDenseProducts&) = delete;
    NoDenseProducts& operator=(const NoDenseProducts&) = delete;
    ~NoDenseProducts() { DistrMPolyNS::ourDenseResidueProductAllowed.store(true); }
};

TEST(FastProduct, RingsThatAreNotTheIntegersModuloAWordKeepTheirProducts)
{
    // The routes modulo n take only quotients of the integers by a nonzero ideal: not the
    // integers modulo 0 (the integers themselves, whose reduction would divide by zero), while
    // a quotient of a quotient of the integers is one (modulo 4 here).
    const GlobalManager manager;
    const ring ZZ12 = IntegersModulo(ZZ(12));
    const std::vector<ring> rings = {NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 0))),
                                     NewQuotientRing(ZZ12, ideal(RingElem(ZZ12, 8)))};
    std::mt19937_64 gen(7);
    for (const ring& K : rings) {
        for (const SparsePolyRing& P : {NewPolyRing_DMP(K, 2), NewPolyRing_DMPI(K, 2)}) {
            SCOPED_TRACE(Text(P));
            const RingElem f = Factor(P, Dense(40, 100)(2, 0, gen), 40, 2, ZZ(1), gen);
            const RingElem g = Factor(P, Dense(40, 100)(2, 1, gen), 40, 2, ZZ(1), gen);
            EXPECT_EQ(f * g, PlainProduct(P, f, g));
            // Dense enough for the dense route (1201^2 pairs, 2401 slots), against the other
            // routes (modulo 4 only: modulo 0 the generic product takes far longer).
            if (IsZero(characteristic(K)))
                continue;
            const RingElem h = Factor(P, Powers(1200)(2, 0, gen), 3, 2, ZZ(1), gen);
            RingElem expected(P);
            {
                const NoDenseProducts off;
                expected = h * h;
            }
            EXPECT_EQ(h * h, expected);
        }
    }
    EXPECT_EQ(characteristic(rings[0]), 0);
    EXPECT_EQ(characteristic(rings[1]), 4);
}

// sum of c_j y^j for j < length, c_j near n - 1 for even j and small for odd j, all odd so that
// none vanishes modulo 2 or 4.
RingElem RowOfResidues(const SparsePolyRing& P, long length, const ZZ& n)
{
    RingElem f(P);
    for (long j = 0; j < length; ++j) {
        const ZZ c = j % 2 == 0 ? n - 1 - 2 * (j % 5) : ZZ(1 + 2 * (j % 3));
        f += monomial(P, RingElem(CoeffRing(P), c), Expv{0, static_cast<std::int32_t>(j)});
    }
    return f;
}

TEST(FastProduct, DenseProductsModuloAWordOnBothSidesOfTheirBounds)
{
    // A row of 1024 terms times one of 1023: 1047552 term pairs, 512 for each of the 2046
    // slots of the box, exactly at the bound of density, so the dense route is taken; times a
    // row of 1022, just past the bound, the other routes.  Moduli on both sides of 2^16, 2^32
    // and 2^64 (the dense route takes every modulus below 2^64, and only those); the
    // coefficients near n - 1, whose products FLINT reduces.  Each against the other routes,
    // and modulo 2^64 - 59 against the plain product.
    const GlobalManager manager;
    const ZZ two(2);
    for (const ZZ& n : {ZZ(2), ZZ(4), ZZ(65537), power(two, 31) - 1, power(two, 32) + 15,
                        power(two, 64) - 59, power(two, 64)}) {
        const SparsePolyRing P = NewPolyRing_DMPI(IntegersModulo(n), 2);
        SCOPED_TRACE(Text(P));
        const RingElem f = RowOfResidues(P, 1024, n) * indet(P, 0);
        for (const long length : {1023L, 1022L}) {
            SCOPED_TRACE(testing::Message() << "1024 by " << length);
            const RingElem g = RowOfResidues(P, length, n);
            const std::uint64_t runs = DistrMPolyNS::ourDenseResidueRuns.load();
            const RingElem product = f * g;
            EXPECT_EQ(DistrMPolyNS::ourDenseResidueRuns.load() != runs,
                      length == 1023 && n < power(two, 64));
            RingElem expected(P);
            {
                const NoDenseProducts off;
                expected = f * g;
            }
            EXPECT_EQ(product, expected);
            if (n == power(two, 64) - 59 && length == 1023) {
                EXPECT_EQ(product, PlainProduct(P, f, g));
            }
        }
    }
}

TEST(FastProduct, DenseProductsModuloAWordInEveryOrderingAndRepresentation)
{
    // Boxes of 46 by 46 terms (4477456 pairs, 8281 slots), with the dense route on and off,
    // under every ordering and in both representations with ring-element coefficients: the
    // dense route's terms, which come in lexicographic order, must be sorted into the ring's.
    const GlobalManager manager;
    std::mt19937_64 gen(11);
    const ZZ n = power(ZZ(2), 31) - 1;
    std::vector<Expv> exps;
    for (std::int32_t i = 0; i < 46 * 46; ++i)
        exps.push_back(Expv{i / 46, i % 46});
    for (int order = 0; order < 3; ++order)
        for (int kind = 0; kind < 2; ++kind) {
            const SparsePolyRing P =
                kind == 0 ? NewPolyRing_DMP(IntegersModulo(n), 2, OrderingOf(order))
                          : NewPolyRing_DMPI(IntegersModulo(n), 2, OrderingOf(order));
            SCOPED_TRACE(Text(P));
            const RingElem f = TopResidues(P, exps, n, 2, gen);
            const RingElem g = TopResidues(P, exps, n, 2, gen);
            RingElem expected(P);
            {
                const NoDenseProducts off;
                expected = f * g;
            }
            const std::uint64_t runs = DistrMPolyNS::ourDenseResidueRuns.load();
            const RingElem product = f * g;
            EXPECT_NE(DistrMPolyNS::ourDenseResidueRuns.load(), runs);
            EXPECT_TRUE(P->myIsValid(raw(product)));
            EXPECT_EQ(product, expected);
        }
}

TEST(FastProduct, TheDenseRouteRefusesOtherOrderings)
{
    // Under a matrix ordering (a weighted degree first) the dense product at its bound of
    // density is not taken, and the product is still the plain one.
    const GlobalManager manager;
    const ZZ n(65537);
    const SparsePolyRing P = NewPolyRing_DMP(
        IntegersModulo(n),
        NewPPMonoidEv(SymbolList("x", "y"), NewMatrixOrdering(2, 0, IntMat({{1, 2}, {0, 1}}))));
    const RingElem f = RowOfResidues(P, 1024, n) * indet(P, 0);
    const RingElem g = RowOfResidues(P, 1023, n);
    const std::uint64_t runs = DistrMPolyNS::ourDenseResidueRuns.load();
    const RingElem product = f * g;
    EXPECT_EQ(DistrMPolyNS::ourDenseResidueRuns.load(), runs);
    EXPECT_EQ(product, PlainProduct(P, f, g));
}

TEST(FastProduct, TheDenseRouteRefusesBoxesBeyondItsBound)
{
    // 65536 terms a side, 2^32 pairs: dense enough for boxes of up to 2^23 slots, but the box
    // may hold at most 2^22: univariate boxes of 2^22 - 1, 2^22 and 2^22 + 1 slots; and eight
    // indeterminates of 2^20 values each, whose box has more slots than a word counts.
    using DistrMPolyNS::DenseResidueProduct;
    using DistrMPolyNS::ResidueTerms;
    const auto spread = [](std::int32_t top, std::int32_t indets) {
        ResidueTerms t;
        for (std::int32_t i = 0; i < 65536; ++i) {
            const std::int32_t e = i + 1 == 65536 ? top : i * 32;
            for (std::int32_t k = 0; k < indets; ++k)
                t.myExps.push_back(e);
            t.myResidues.push_back(1);
        }
        return t;
    };
    const std::int32_t half = 1 << 21;
    const ResidueTerms x = spread(half - 1, 1);
    for (const auto& [top, isDense] : std::vector<std::pair<std::int32_t, bool>>{
             {half - 1, true}, {half, true}, {half + 1, false}}) {
        SCOPED_TRACE(testing::Message() << "top " << top);
        EXPECT_EQ(DenseResidueProduct(1, 7, x, spread(top, 1)).IamDense(), isDense);
    }
    const ResidueTerms wide = spread(1 << 20, 8);
    EXPECT_FALSE(DenseResidueProduct(8, 7, wide, wide).IamDense());
}

TEST(FastProduct, ALongProductStopsOnAnInterrupt)
{
    // Products that take far longer than the test waits (the box sums of machine coefficients,
    // GMP's sums in the table, the rationals, the geobucket product of more indeterminates
    // than the table takes, the integers modulo a word through the integers or by a dense
    // product), interrupted from another thread: each must raise
    // InterruptReceived within half a second, its factors unchanged.
    const GlobalManager manager;
    struct Case
    {
        std::function<SparsePolyRing()> make;
        Shape shape;
        std::uint32_t bits;
    };
    const std::vector<Case> cases = {
        {[] { return NewPolyRing_DMPI(RingZ(), 3); }, Dense(40000, 100), 20},
        {[] { return NewPolyRing_DMPI(RingZ(), 3); }, Dense(30000, 100), 300},
        {[] { return NewPolyRing_DMP(RingQ(), 3); }, Dense(30000, 100), 20},
        {[] { return NewPolyRing_DMPI(RingZ(), 9); }, Sparse(20000, 30), 20},
        // Modulo a word through the integers, in both representations, and by a dense
        // product (a univariate product in blocks).
        {[] { return NewPolyRing_DMP(IntegersModulo(power(ZZ(2), 31) - 1), 6); }, Sparse(20000, 30),
         20},
        {[] { return NewPolyRing_DMPI(IntegersModulo(power(ZZ(2), 64)), 3); }, Dense(30000, 100),
         62},
        {[] { return NewPolyRing_DMPI(IntegersModulo(power(ZZ(2), 64) - 59), 2); },
         Dense(200000, 100), 40}};
    for (const Case& c : cases) {
        const SparsePolyRing P = c.make();
        SCOPED_TRACE(testing::Message() << Text(P) << ", " << c.bits << " bits");
        std::mt19937_64 gen(5);
        const RingElem f = Factor(P, c.shape(NumIndets(P), 0, gen), c.bits, 1, ZZ(3), gen);
        const RingElem copy = f;
        ClearInterrupt();
        std::chrono::steady_clock::time_point requested;
        std::thread stopper([&requested] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            requested = std::chrono::steady_clock::now();
            RequestInterrupt();
        });
        bool interrupted = false;
        try {
            (void)(f * f);
        } catch (const InterruptReceived&) {
            interrupted = true;
        }
        const auto stopped = std::chrono::steady_clock::now();
        stopper.join();
        ClearInterrupt();
        EXPECT_TRUE(interrupted);
        // NB: the sanitizers slow the polls' stretches and the unwinding several times over.
#ifdef ZARTA_TEST_WITH_ASAN
        EXPECT_LT(stopped - requested, std::chrono::milliseconds(2500));
#else
        EXPECT_LT(stopped - requested, std::chrono::milliseconds(500));
#endif
        EXPECT_EQ(f, copy);
    }
}

} // namespace
} // namespace Zarta
