// Tests of the flat reduction over the integers: packed terms convert back to the same
// polynomials with coefficients on both sides of the machine-word bound, full reductions agree
// with those of the reduction cogs (polynomial, length and sugar), whole engine runs give the
// very bases of the cogs (same polynomials, same signs, same order) on random ideals and on
// cyclic and Katsura ideals, products beyond the exponent range are refused, and contents of
// coefficient arrays with pending multipliers are the gcds of all their products.
#include "groebner/ZZReduction.h"
#include "LibraryTesting.h"

#include "Zarta/DivMask.h"
#include "Zarta/GConversions.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GPoly.h"
#include "Zarta/GReductor.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/NumTheory.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/QQ.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

// Coefficients at and around the bound of the inline form and of a machine word.
std::vector<ZZ> EdgeValues()
{
    const ZZ two(2);
    std::vector<ZZ> v;
    for (const std::int32_t e : {31, 32, 61, 62, 63, 64, 65, 127, 128, 200})
        for (const std::int32_t d : {-1, 0, 1}) {
            const ZZ m = power(two, e) + d;
            v.push_back(m);
            v.push_back(-m);
        }
    v.push_back(ZZ(1));
    v.push_back(ZZ(-1));
    v.push_back(ZZ(3));
    return v;
}

// A polynomial of P with up to terms random terms of degree at most deg; the coefficients
// are drawn from values when not empty, else are random of at most bits bits, either sign.
RingElem RandomPoly(const SparsePolyRing& P, std::mt19937& rng, std::int32_t terms,
                    std::int32_t deg, std::int32_t bits, const std::vector<ZZ>& values = {})
{
    const std::int32_t n = NumIndets(P);
    std::uniform_int_distribution<std::int32_t> indet(0, n - 1);
    std::uniform_int_distribution<std::int32_t> degree(0, deg);
    std::uniform_int_distribution<std::int32_t> coin(0, 1);
    std::uniform_int_distribution<std::size_t> pick(0, values.empty() ? 0 : values.size() - 1);
    std::uniform_int_distribution<std::uint32_t> chunk(0, 0xFFFF);
    RingElem f(P);
    for (std::int32_t k = 0; k < terms; ++k) {
        std::vector<std::int32_t> exps(static_cast<std::size_t>(n), 0);
        for (std::int32_t d = degree(rng); d > 0; --d)
            ++exps[static_cast<std::size_t>(indet(rng))];
        ZZ c;
        if (!values.empty()) {
            c = values[pick(rng)];
        } else {
            for (std::int32_t b = 0; b < bits; b += 16)
                c = c * 65536 + chunk(rng);
            c = c % power(ZZ(2), bits) + 1;
            if (coin(rng) == 1)
                c = -c;
        }
        f += monomial(P, c, PPMonoidElem(PPM(P), exps));
    }
    return f;
}

SparsePolyRing IntegerRing(std::int32_t n, const std::string& ord)
{
    const PPOrdering O = ord == "drl"  ? NewStdDegRevLexOrdering(n)
                         : ord == "dl" ? NewStdDegLexOrdering(n)
                                       : NewLexOrdering(n);
    return NewPolyRing_DMPI(RingZ(), SymbolRange("x", 0, n - 1), O);
}

GRingInfo Environment(const SparsePolyRing& P, bool flat, bool homog = false)
{
    GRingInfo env(P, homog, false, NewDivMaskEvenPowers());
    env.mySetCoeffKind(GCDDomainCoeffs);
    env.mySetFlatZZReduction(flat);
    return env;
}

std::string Text(const SugarDegree& s)
{
    std::ostringstream out;
    out << s;
    return out.str();
}

TEST(ZZReduction, PackedTermsConvertBack)
{
    const GlobalManager manager;
    std::mt19937 rng(11);
    const std::vector<ZZ> edges = EdgeValues();
    for (const std::int32_t n : {1, 2, 4, 5, 8, 9, 13, 17}) {
        SCOPED_TRACE(n);
        const SparsePolyRing P = IntegerRing(n, "drl");
        const ZZReduction::Context C(P);
        EXPECT_EQ(C.Stride(), static_cast<std::size_t>(n + 3) / 4 + 1);
        for (const bool edge : {false, true}) {
            const RingElem f =
                edge ? RandomPoly(P, rng, 40, 30, 0, edges) : RandomPoly(P, rng, 40, 30, 90);
            ZZReduction::FlatPoly flat;
            ZZReduction::ToFlat(flat, f, C);
            EXPECT_EQ(flat.myNumTerms(), static_cast<std::size_t>(NumTerms(f)));
            EXPECT_TRUE(ZZReduction::FromFlat(flat, C) == f);
            // Exactly the values outside the inline range are big.
            std::size_t k = 0;
            for (PolyIter it = BeginIter(f); !IsEnded(it); ++it, ++k) {
                ZZ c;
                ASSERT_TRUE(IsInteger(c, coeff(it)));
                const ZZ bound = power(ZZ(2), 62);
                const bool inline_ = c > -bound && c < bound;
                EXPECT_EQ(ZZReduction::IsSmall(flat.myTerm(k)[C.Stride() - 1]), inline_) << c;
            }
        }
    }
}

TEST(ZZReduction, ContextRefusesOtherCoefficients)
{
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing_DMPI(RingQ(), SymbolRange("x", 0, 2));
    Testing::ExpectError([&] { ZZReduction::Context C(P); }, ERR::SERIOUS, "ZZReduction::Context");
}

// Reductions of random polynomials by a few random reducers, flat and through the cogs.
void CheckReductions(std::mt19937& rng, const std::string& ord, std::int32_t n, std::int32_t bits,
                     const std::vector<ZZ>& values)
{
    SCOPED_TRACE(ord + " " + std::to_string(n) + " bits " + std::to_string(bits));
    const SparsePolyRing P = IntegerRing(n, ord);
    const GRingInfo flat = Environment(P, true);
    const GRingInfo plain = Environment(P, false);
    Reductors RFlat(flat, 1);
    Reductors RPlain(plain, 1);
    ASSERT_TRUE(RFlat.myHasFlatZZCopies());
    ASSERT_FALSE(RPlain.myHasFlatZZCopies());
    std::list<GPoly> flatReducers;
    std::list<GPoly> plainReducers;
    for (std::int32_t age = 0; age < 5; ++age) {
        const RingElem g = RandomPoly(P, rng, 6, 3, bits, values);
        if (IsZero(g))
            continue;
        flatReducers.emplace_back(g, flat, age);
        plainReducers.emplace_back(g, plain, age);
        flatReducers.back().mySetSugar(flat.mySugar(g));
        plainReducers.back().mySetSugar(plain.mySugar(g));
        RFlat.myInsert(&flatReducers.back(), 0);
        RPlain.myInsert(&plainReducers.back(), 0);
    }
    for (std::int32_t trial = 0; trial < 6; ++trial) {
        // Some long ones, so that the buckets cascade and contents are taken.
        const RingElem f = RandomPoly(P, rng, trial % 2 == 0 ? 30 : 200, 8, bits, values);
        if (IsZero(f))
            continue;
        GPoly a(f, flat, 10);
        a.mySetSugar(flat.mySugar(a.myPoly));
        GPoly b(f, plain, 10);
        b.mySetSugar(plain.mySugar(b.myPoly));
        a.myReduce(RFlat);
        b.myReduce(RPlain);
        EXPECT_TRUE(a.myPoly == b.myPoly) << a.myPoly << "\n" << b.myPoly;
        EXPECT_EQ(a.myLen, b.myLen);
        EXPECT_EQ(Text(a.mySugarDeg), Text(b.mySugarDeg));
    }
}

TEST(ZZReduction, AgreesWithTheReductionCogs)
{
    const GlobalManager manager;
    std::mt19937 rng(2025);
    for (const std::string ord : {"drl", "dl", "lex"})
        for (const std::int32_t n : {1, 2, 3, 5, 8, 9, 13})
            for (const std::int32_t bits : {3, 100})
                CheckReductions(rng, ord, n, bits, {});
}

TEST(ZZReduction, AgreesWithTheReductionCogsAtTheWordBound)
{
    const GlobalManager manager;
    std::mt19937 rng(62);
    const std::vector<ZZ> edges = EdgeValues();
    for (const std::int32_t n : {2, 3, 5})
        CheckReductions(rng, "drl", n, 0, edges);
}

// The basis of F by the engine, flat or through the cogs.
std::vector<RingElem> EngineBasis(const std::vector<RingElem>& F, bool flat, bool homog)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
    const GRingInfo env = Environment(P, flat, homog);
    GReductor GR(env, F, -1, 0, 1, true, AllGBCriteria);
    GR.myDoGBasis();
    std::vector<RingElem> basis;
    GR.myCopyBasis(basis);
    return basis;
}

void ExpectSameBases(const std::vector<RingElem>& F, bool homog = false)
{
    const std::vector<RingElem> a = EngineBasis(F, true, homog);
    const std::vector<RingElem> b = EngineBasis(F, false, homog);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i] == b[i]) << i << ": " << a[i] << "\n" << b[i];
}

TEST(ZZReduction, EngineBasesOfRandomIdealsAreThoseOfTheCogs)
{
    const GlobalManager manager;
    std::mt19937 rng(4711);
    const std::vector<ZZ> edges = EdgeValues();
    for (const std::string ord : {"drl", "lex"})
        for (const std::int32_t n : {2, 3, 4})
            for (const std::int32_t bits : {0, 2, 70}) {
                if (ord == "lex" && n == 4)
                    continue;
                SCOPED_TRACE(ord + " " + std::to_string(n) + " bits " + std::to_string(bits));
                const SparsePolyRing P = IntegerRing(n, ord);
                std::vector<RingElem> F;
                for (std::int32_t k = 0; k < n; ++k)
                    F.push_back(bits == 0 ? RandomPoly(P, rng, 4, 3, 0, edges)
                                          : RandomPoly(P, rng, 4, 3, bits));
                ExpectSameBases(F);
            }
}

std::vector<RingElem> Cyclic(const SparsePolyRing& P)
{
    const std::int32_t n = NumIndets(P);
    std::vector<RingElem> F;
    for (std::int32_t d = 1; d < n; ++d) {
        RingElem f(P);
        for (std::int32_t i = 0; i < n; ++i) {
            RingElem m(P, 1);
            for (std::int32_t j = 0; j < d; ++j)
                m *= indet(P, (i + j) % n);
            f += m;
        }
        F.push_back(f);
    }
    RingElem last(P, 1);
    for (std::int32_t i = 0; i < n; ++i)
        last *= indet(P, i);
    F.push_back(last - 1);
    return F;
}

std::vector<RingElem> Katsura(const SparsePolyRing& P)
{
    const std::int32_t n = NumIndets(P) - 1;
    const auto x = [&](std::int32_t i) {
        const std::int32_t a = i < 0 ? -i : i;
        return a <= n ? indet(P, a) : RingElem(P, 0);
    };
    std::vector<RingElem> F;
    RingElem sum = -RingElem(P, 1);
    for (std::int32_t i = -n; i <= n; ++i)
        sum += x(i);
    F.push_back(sum);
    for (std::int32_t m = 0; m < n; ++m) {
        RingElem f = -x(m);
        for (std::int32_t i = -n; i <= n; ++i)
            f += x(i) * x(m - i);
        F.push_back(f);
    }
    return F;
}

TEST(ZZReduction, EngineBasesOfCyclicAndKatsuraAreThoseOfTheCogs)
{
    const GlobalManager manager;
    for (const std::int32_t n : {5, 6}) {
        SCOPED_TRACE("cyclic " + std::to_string(n));
        ExpectSameBases(Cyclic(IntegerRing(n, "drl")));
    }
    for (const std::int32_t n : {5, 6}) {
        SCOPED_TRACE("katsura " + std::to_string(n));
        ExpectSameBases(Katsura(IntegerRing(n + 1, "drl")));
    }
}

// The rationals' bases, which the engine computes over the integers with the flat path: those
// of an engine run through the cogs on the same polynomials.
TEST(ZZReduction, BasesOverTheRationalsAreThoseOfTheCogs)
{
    const GlobalManager manager;
    std::mt19937 rng(1234);
    std::vector<std::vector<RingElem>> ideals;
    const SparsePolyRing P5 =
        NewPolyRing_DMPI(RingQ(), SymbolRange("x", 0, 4), NewStdDegRevLexOrdering(5));
    ideals.push_back(Cyclic(P5));
    const SparsePolyRing P6 =
        NewPolyRing_DMPI(RingQ(), SymbolRange("x", 0, 5), NewStdDegRevLexOrdering(6));
    ideals.push_back(Katsura(P6));
    for (const std::string ord : {"drl", "lex"}) {
        const PPOrdering O = ord == "drl" ? NewStdDegRevLexOrdering(3) : NewLexOrdering(3);
        const SparsePolyRing P = NewPolyRing_DMPI(RingQ(), SymbolRange("x", 0, 2), O);
        std::vector<RingElem> F;
        for (std::int32_t k = 0; k < 3; ++k)
            F.push_back(RandomPoly(P, rng, 3, 2, 40) * RingElem(P, QQ(ZZ(1), ZZ(3 + k))) +
                        RandomPoly(P, rng, 2, 2, 70) * RingElem(P, QQ(ZZ(5), ZZ(7))));
        ideals.push_back(F);
    }
    for (const std::vector<RingElem>& F : ideals) {
        const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
        SCOPED_TRACE(F.front());
        std::vector<RingElem> GB;
        ComputeGBasis(GB, F, ourDefaultStatLevel);
        const SparsePolyRing Z = NewPolyRing_DMPI(RingZ(), symbols(PPM(P)), ordering(PPM(P)));
        const std::vector<RingElem> expected =
            PolysBackFromBaseRing(EngineBasis(PolysOverBaseRing(F, Z), false, AllHomog(F)), P);
        ASSERT_EQ(GB.size(), expected.size());
        for (std::size_t i = 0; i < GB.size(); ++i)
            EXPECT_TRUE(GB[i] == expected[i]) << i << ": " << GB[i] << "\n" << expected[i];
    }
}

// Homogeneous input: the tails of the reductors are reduced by each new element (through the
// cogs) and the flat copies renewed.
TEST(ZZReduction, EngineBasesOfHomogeneousIdealsAreThoseOfTheCogs)
{
    const GlobalManager manager;
    for (const std::int32_t n : {4, 5}) {
        SCOPED_TRACE("homogenized cyclic " + std::to_string(n));
        const SparsePolyRing P = IntegerRing(n + 1, "drl");
        const SparsePolyRing Q = IntegerRing(n, "drl");
        std::vector<RingElem> F;
        for (const RingElem& f : Cyclic(Q)) {
            RingElem g(P);
            for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
                std::vector<std::int32_t> exps;
                exponents(exps, PP(it));
                exps.push_back(0);
                g += monomial(P, coeff(it), PPMonoidElem(PPM(P), exps));
            }
            F.push_back(homog(g, indet(P, n)));
        }
        ExpectSameBases(F, true);
    }
    std::mt19937 rng(99);
    const SparsePolyRing P = IntegerRing(4, "drl");
    std::vector<RingElem> F;
    for (std::int32_t k = 0; k < 4; ++k)
        F.push_back(homog(RandomPoly(P, rng, 5, 3, 70), indet(P, 3)));
    ExpectSameBases(F, true);
}

TEST(ZZReduction, ProductsOutsideTheExponentRangeAreRefused)
{
    const GlobalManager manager;
    const SparsePolyRing P = IntegerRing(2, "lex");
    const GRingInfo env = Environment(P, true);
    Reductors R(env, 1);
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
    GPoly r(3 * x - power(y, 40000), env, 0);
    r.mySetSugar(env.mySugar(r.myPoly));
    R.myInsert(&r, 0);
    // 3*x*y^30000 - y^30000*(3*x - y^40000) = y^70000, beyond the largest exponent.
    GPoly f(3 * x * power(y, 30000), env, 1);
    f.mySetSugar(env.mySugar(f.myPoly));
    Testing::ExpectError([&] { f.myReduce(R); }, ERR::ExpTooBig, "PP * PP");
    // The reducer's copy is intact: a reduction within the range still works.
    GPoly g(2 * x * y + y, env, 2);
    g.mySetSugar(env.mySugar(g.myPoly));
    g.myReduce(R);
    EXPECT_TRUE(g.myPoly == 2 * power(y, 40001) + 3 * y) << g.myPoly;
}

// The word of v, its integer (if any) from pool.
ZZReduction::Word WordOf(ZZReduction::BigPool& pool, const ZZ& v)
{
    const ZZ bound = power(ZZ(2), 62) - 1;
    if (v <= bound && v >= -bound)
        return ZZReduction::MakeSmall(mpz_get_si(mpzref(v)));
    const mpz_ptr x = pool.myTake();
    mpz_set(x, mpzref(v));
    return reinterpret_cast<ZZReduction::Word>(x);
}

ZZ ValueOf(ZZReduction::Word w)
{
    ZZ v;
    if (ZZReduction::IsSmall(w))
        mpz_set_si(mpzref(v), static_cast<long>(ZZReduction::SmallValue(w)));
    else
        mpz_set(mpzref(v), ZZReduction::BigValue(w));
    return v;
}

ZZ RandomInteger(std::mt19937& rng, std::int32_t bits)
{
    std::uniform_int_distribution<std::uint32_t> chunk(0, 0xFFFF);
    ZZ c;
    for (std::int32_t b = 0; b < bits; b += 16)
        c = c * 65536 + chunk(rng);
    return c % power(ZZ(2), bits) + 1;
}

// Contents of random parts against the gcd taken term by term with the multipliers multiplied
// out: common factors of many sizes (also none and powers of 2), cofactors and multipliers of
// mixed sizes and signs (units, values at the inline bound, zeros), bounds of every kind.
TEST(ZZReduction, ContentsAreTheGcdsOfAllCoefficients)
{
    const GlobalManager manager;
    std::mt19937 rng(34);
    ZZReduction::BigPool pool;
    std::uniform_int_distribution<std::int32_t> pick(0, 9);
    const std::vector<ZZ> edges = EdgeValues();
    std::uniform_int_distribution<std::size_t> edge(0, edges.size() - 1);
    // A cofactor or multiplier: a unit, an edge value, zero, or random of a few sizes.
    const auto factor = [&](bool zero) {
        const std::int32_t k = pick(rng);
        if (k == 0)
            return ZZ(pick(rng) < 5 ? 1 : -1);
        if (k == 1)
            return edges[edge(rng)];
        if (k == 2 && zero)
            return ZZ(0);
        ZZ c = RandomInteger(rng, k < 6 ? 8 * k : 60 * k);
        return pick(rng) < 5 ? c : -c;
    };
    for (std::int32_t trial = 0; trial < 600; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::size_t stride = 2 + static_cast<std::size_t>(trial % 3);
        const std::int32_t kind = trial % 6;
        const ZZ common = kind == 0   ? ZZ(1)
                          : kind == 1 ? power(ZZ(2), pick(rng) * 20)
                          : kind == 2 ? RandomInteger(rng, 10)
                          : kind == 3 ? RandomInteger(rng, 64)
                                      : RandomInteger(rng, 100 * (kind - 2));
        const std::size_t NumParts = static_cast<std::size_t>(pick(rng) % 4);
        std::vector<std::vector<ZZReduction::Word>> terms(NumParts);
        std::vector<ZZReduction::ContentPart> parts;
        ZZ bound = pick(rng) < 4 ? ZZ(0) : factor(false);
        if (pick(rng) < 3)
            bound *= common;
        ZZ expected = abs(bound);
        for (std::size_t p = 0; p < NumParts; ++p) {
            const ZZ m = pick(rng) < 4 ? ZZ(1) : (pick(rng) < 5 ? common : ZZ(1)) * factor(false);
            const std::size_t n = static_cast<std::size_t>(pick(rng) * 2);
            for (std::size_t k = 0; k < n; ++k) {
                // An order word that looks like one, and a zero now and then.
                terms[p].push_back(0x0001000200030004ull * k);
                for (std::size_t w = 2; w < stride; ++w)
                    terms[p].push_back(0);
                const ZZ c = common * factor(true);
                terms[p].push_back(WordOf(pool, c));
                expected = gcd(expected, m * c);
            }
            parts.push_back({terms[p].data(), terms[p].data() + terms[p].size(), WordOf(pool, m)});
        }
        const ZZReduction::Word b = WordOf(pool, bound);
        const ZZReduction::Word c = ZZReduction::Content(pool, b, parts, stride);
        EXPECT_EQ(ValueOf(c), expected);
        // The one form of the value: inline exactly when it fits.
        EXPECT_EQ(ZZReduction::IsSmall(c), expected < power(ZZ(2), 62));
        for (const ZZReduction::Word w : {b, c})
            if (!ZZReduction::IsSmall(w))
                pool.myGive(ZZReduction::BigValue(w));
        for (std::size_t p = 0; p < NumParts; ++p) {
            if (!ZZReduction::IsSmall(parts[p].myCoeff))
                pool.myGive(ZZReduction::BigValue(parts[p].myCoeff));
            for (std::size_t k = stride - 1; k < terms[p].size(); k += stride)
                if (!ZZReduction::IsSmall(terms[p][k]))
                    pool.myGive(ZZReduction::BigValue(terms[p][k]));
        }
    }
}

} // namespace
} // namespace Zarta
