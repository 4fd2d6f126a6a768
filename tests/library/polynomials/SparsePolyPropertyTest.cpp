// A randomized comparison of the three sparse representations: the same random polynomials,
// built in a ring of each representation over the same coefficients and ordering, give the same
// results under every operation, and every result satisfies the representation invariants.
#include "Zarta/SparsePolyRing.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/geobucket.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// f, built term by term in the ring P (same coefficient ring, same number of indeterminates).
RingElem Transfer(ConstRefRingElem f, const SparsePolyRing& P)
{
    RingElem ans(P);
    std::vector<std::int32_t> e;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        exponents(e, PP(it));
        P->myPushBack(raw(ans), raw(coeff(it)), e);
    }
    return ans;
}

// f*g as the sum of its terms times g, each a monomial product: a reference for the products
// of long polynomials, which the rings compute otherwise.
RingElem ProductByTerms(ConstRefRingElem f, ConstRefRingElem g)
{
    const SparsePolyRing P(owner(f));
    RingElem ans(P);
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
        ans += monomial(P, coeff(it), PP(it)) * g;
    return ans;
}

// The results of every operation on f, g and h, one text per operation, all computed in the
// ring of f.  h is a monomial.
std::vector<std::string> Results(ConstRefRingElem f, ConstRefRingElem g, ConstRefRingElem h)
{
    const SparsePolyRing P(owner(f));
    std::vector<std::string> out;
    const auto record = [&](const std::string& name, ConstRefRingElem r) {
        EXPECT_TRUE(P->myIsValid(raw(r))) << name << " = " << r;
        out.push_back(name + ": " + Text(r));
    };
    record("f+g", f + g);
    record("f-g", f - g);
    record("f-f", f - f);
    record("-f", -f);
    record("f*g", f * g);
    record("f^3", power(f, 3));
    RingElem sq(P);
    P->mySquare(raw(sq), raw(f));
    record("square", sq);
    if (!IsZero(g))
        record("fg/g", (f * g) / g);
    out.push_back("f|g+1: " + std::to_string(IsDivisible(f, g + 1)));
    RingElem a(f);
    P->myAddMul(raw(a), raw(h), raw(g));
    record("f+h*g", a);
    a = f;
    P->myAddMul(raw(a), raw(h), raw(g), false);
    record("f+h*tail(g)", a);
    a = f;
    RingElem b(g);
    P->myAddClear(raw(a), raw(b));
    record("addclear", a);
    EXPECT_TRUE(IsZero(b));
    if (!IsZero(f) && !IsZero(g) && LPP(f) == LPP(g)) {
        a = f;
        b = g;
        const bool cancelled = P->myIsZeroAddLCs(raw(a), raw(b));
        record("addLCs", a);
        record("addLCs-g", b);
        out.push_back("cancelled: " + std::to_string(cancelled));
    }
    if (!IsZero(f)) {
        const RingElem c(CoeffRing(P), 3);
        a = f;
        P->myMulByCoeff(raw(a), raw(c));
        record("3f", a);
        out.push_back("3f/3: " + std::to_string(P->myDivByCoeff(raw(a), raw(c))));
        record("3f/3", a);
        record("monic", monic(f));
        record("deriv", deriv(f, indet(P, 0)));
        record("deriv2", deriv(f, indet(P, 1) * indet(P, 1)));
        if (GradingDim(P) == 1)
            record("homog", homog(f, indet(P, NumIndets(P) - 1)));
        out.push_back("wdeg: " + Text(wdeg(f)) + " deg " + std::to_string(StdDeg(f)));
        out.push_back("homog?: " + std::to_string(IsHomog(f)));
        out.push_back("cmpLPP: " + std::to_string(P->myCmpLPP(raw(f), raw(h))));
        out.push_back("LT: " + Text(LC(f)) + "*" + Text(LPP(f)));
        if (!IsZero(g)) {
            RingElem d(P);
            P->myDivLM(raw(d), raw(f * g), raw(g));
            record("divLM", d);
        }
        a = f;
        P->myMulByPP(raw(a), raw(LPP(h)));
        record("f*pp", a);
        a = h * g + f;
        if (!IsZero(a) && !IsZero(g) && IsDivisible(LPP(a), LPP(g))) {
            P->myReductionStep(raw(a), raw(g));
            record("reduce", a);
        }
    }
    if (!IsZero(g))
        record("NR", NR(f, {g, h}));
    geobucket G(P);
    RingElem t(f);
    G.myAddClear(t, 0);
    G.myAddMul(h, g, 0);
    RingElem sum(P);
    AddClear(sum, G);
    record("geobucket", sum);
    return out;
}

TEST(SparsePolyRepresentations, AgreeOnEveryOperation)
{
    const GlobalManager manager;
    const std::uint64_t seed = 20261223;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const std::vector<symbol> names = SymbolList("x", "y", "z", "t");
    const std::vector<PPOrdering> orders{NewStdDegRevLexOrdering(4), NewLexOrdering(4),
                                         NewStdDegLexOrdering(4)};
    const ring Fp = NewRingFp(ZZ(32003));
    const auto residue = [&](std::mt19937_64& g) {
        return RingElem(Fp, static_cast<std::int64_t>(g() % 32003) - 16001);
    };
    const auto rational = [&](std::mt19937_64& g) {
        const std::int32_t n = static_cast<std::int32_t>(g() % 41) - 20;
        const std::int32_t d = static_cast<std::int32_t>(g() % 5) + 1;
        return RingElem(RingQ(), Q(n, d));
    };
    for (const PPOrdering& ord : orders) {
        SCOPED_TRACE(Text(ord));
        // Over a small prime field all three representations apply; over the rationals two.
        const std::vector<SparsePolyRing> primeRings{NewPolyRing_DMP(Fp, NewPPMonoidEv(names, ord)),
                                                     NewPolyRing_DMPI(Fp, names, ord),
                                                     NewPolyRing_DMPII(Fp, names, ord)};
        const std::vector<SparsePolyRing> rationalRings{
            NewPolyRing_DMP(RingQ(), NewPPMonoidEv(names, ord)),
            NewPolyRing_DMPI(RingQ(), names, ord)};
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            for (const auto* rings : {&primeRings, &rationalRings}) {
                const SparsePolyRing& P0 = rings->front();
                const bool prime = rings == &primeRings;
                const auto coefficient = [&](std::mt19937_64& g) {
                    return prime ? residue(g) : rational(g);
                };
                const RingElem f = RandomPoly(P0, gen, 8, 5, coefficient);
                RingElem g = RandomPoly(P0, gen, 6, 4, coefficient);
                if (round % 5 == 0)
                    g = f - monomial(P0, coefficient(gen), RandomExponents(gen, 4, 3));
                RingElem h = monomial(P0, coefficient(gen), RandomExponents(gen, 4, 3));
                if (IsZero(h))
                    h = monomial(P0, 1, RandomExponents(gen, 4, 3));
                const std::vector<std::string> expected = Results(f, g, h);
                for (std::size_t r = 1; r < rings->size(); ++r) {
                    const SparsePolyRing& P = (*rings)[r];
                    SCOPED_TRACE(Text(P) + " on f = " + Text(f) + ", g = " + Text(g) +
                                 ", h = " + Text(h));
                    EXPECT_EQ(Results(Transfer(f, P), Transfer(g, P), Transfer(h, P)), expected);
                }
            }
        }
        // Long products, which the representations with inline order vectors compute in
        // tables: over the prime field, over the rationals with integer, huge integer and
        // fractional coefficients, and over the integers modulo 6, with zero divisors.
        const ring Z6 = NewZmod(6);
        const std::vector<SparsePolyRing> sixRings{NewPolyRing_DMP(Z6, NewPPMonoidEv(names, ord)),
                                                   NewPolyRing_DMPI(Z6, names, ord)};
        const auto integer = [&](std::mt19937_64& g) {
            return RingElem(RingQ(), static_cast<std::int64_t>(g() % 2001) - 1000);
        };
        const auto huge = [&](std::mt19937_64& g) {
            return RingElem(RingQ(), power(ZZ(3), static_cast<std::int32_t>(g() % 60)) -
                                         ZZ(static_cast<std::int32_t>(g() % 100)));
        };
        const auto sixth = [&](std::mt19937_64& g) {
            return RingElem(Z6, static_cast<std::int64_t>(g() % 6));
        };
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message() << "long product, round " << round);
            const auto compare = [&](const std::vector<SparsePolyRing>& rings, auto coefficient) {
                const SparsePolyRing& P0 = rings.front();
                // Odd rounds: dense factors (a power of 1+x+y+z+t plus random terms), whose
                // products fill consecutive slots of the tables.
                RingElem dense(P0, 1);
                for (const RingElem& x : indets(P0))
                    dense += x;
                const RingElem base = round % 2 == 1 ? power(dense, 4 + round % 3) : RingElem(P0);
                const RingElem f = base + RandomPoly(P0, gen, 40, 7, coefficient);
                const RingElem g = base * 2 + RandomPoly(P0, gen, 40, 7, coefficient) + 1;
                const RingElem fg = ProductByTerms(f, g);
                const RingElem ff = ProductByTerms(f, f);
                for (std::size_t r = 0; r < rings.size(); ++r) {
                    const SparsePolyRing& P = rings[r];
                    SCOPED_TRACE(Text(P) + " on f = " + Text(f) + ", g = " + Text(g));
                    const RingElem F = Transfer(f, P);
                    const RingElem G = Transfer(g, P);
                    RingElem H = F * G;
                    EXPECT_TRUE(P->myIsValid(raw(H)));
                    EXPECT_EQ(Text(H), Text(fg));
                    EXPECT_EQ(Text(F * F), Text(ff));
                    // The product may overwrite a factor.
                    P->myMul(raw(H), raw(F), raw(F));
                    EXPECT_EQ(Text(H), Text(ff));
                }
            };
            compare(primeRings, residue);
            compare(rationalRings, integer);
            compare(rationalRings, huge);
            compare(rationalRings, rational);
            compare(sixRings, sixth);
        }
    }
}

TEST(SparsePolyRepresentations, PowersAgreeWithSuccessiveProducts)
{
    // Powers expand binomials and polynomials of few terms and square longer ones; each must be
    // the product of n factors, over fields, the integers, a small prime field whose
    // characteristic divides binomial coefficients, and rings with zero divisors, nilpotent ones
    // among them (2 modulo 4 and 6 modulo 12), which end expansions early.
    const GlobalManager manager;
    const std::uint64_t seed = 20261227;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const std::vector<symbol> names = SymbolList("x", "y", "z");
    const std::vector<ring> coefficients{RingQ(),          RingZ(),    NewRingFp(ZZ(32003)),
                                         NewRingFp(ZZ(7)), NewZmod(6), NewZmod(4),
                                         NewZmod(12)};
    for (const ring& K : coefficients) {
        for (const PPOrdering& ord : {NewStdDegRevLexOrdering(3), NewLexOrdering(3)}) {
            for (const SparsePolyRing& P :
                 {NewPolyRing_DMP(K, NewPPMonoidEv(names, ord)), NewPolyRing_DMPI(K, names, ord)}) {
                SCOPED_TRACE(Text(P));
                const auto coefficient = [&](std::mt19937_64& g) {
                    return RingElem(K, static_cast<std::int64_t>(g() % 61) - 30);
                };
                for (int round = 0; round < 30; ++round) {
                    const std::int32_t maxTerms = round < 10 ? 2 : (round < 20 ? 8 : 14);
                    const RingElem f = RandomPoly(P, gen, maxTerms, 4, coefficient);
                    const auto n = static_cast<std::int32_t>(gen() % (maxTerms == 2 ? 16 : 7));
                    SCOPED_TRACE(testing::Message() << "(" << f << ")^" << n);
                    RingElem expected(P, 1);
                    for (std::int32_t i = 0; i < n; ++i)
                        expected *= f;
                    const RingElem fn = power(f, n);
                    EXPECT_TRUE(P->myIsValid(raw(fn)));
                    EXPECT_EQ(Text(fn), Text(expected));
                    RingElem aliased(f);
                    P->myPowerSmallExp(raw(aliased), raw(aliased), n);
                    EXPECT_EQ(Text(aliased), Text(expected));
                }
            }
        }
    }
}

TEST(SparsePolyRepresentations, LongProductsOfHugeIntegersAgreeWithTermProducts)
{
    // Coefficients of one to several machine words, of both signs, in dense and sparse factors:
    // the table product cuts them into limbs, and the result is the sum of the term products.
    const GlobalManager manager;
    const std::uint64_t seed = 20261228;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    const std::vector<symbol> names = SymbolList("x", "y", "z");
    for (const ring& K : {RingQ(), RingZ()}) {
        for (const SparsePolyRing& P :
             {NewPolyRing_DMPI(K, names, NewStdDegRevLexOrdering(3)),
              NewPolyRing_DMPI(K, names, NewLexOrdering(3)),
              NewPolyRing_DMP(K, NewPPMonoidEv(names, NewStdDegRevLexOrdering(3)))}) {
            SCOPED_TRACE(Text(P));
            for (const std::int32_t bits : {40, 70, 120, 130, 250}) {
                SCOPED_TRACE(testing::Message() << bits << " bits");
                const auto coefficient = [&](std::mt19937_64& g) {
                    const ZZ word = power(ZZ(2), 31);
                    ZZ c(0);
                    for (std::int32_t b = 0; b < bits; b += 31)
                        c = c * word + ZZ(static_cast<std::int32_t>(g() >> 33));
                    if (g() % 2 == 0)
                        c = -c;
                    return RingElem(K, g() % 7 == 0 ? ZZ(static_cast<std::int64_t>(g() % 5)) : c);
                };
                RingElem dense(P, 1);
                for (const RingElem& x : indets(P))
                    dense += x;
                const RingElem base = power(dense, 5);
                RingElem f(P);
                for (PolyIter it = BeginIter(base); !IsEnded(it); ++it)
                    f += monomial(P, coefficient(gen), PP(it));
                const RingElem g = RandomPoly(P, gen, 40, 6, coefficient) + f;
                const RingElem h = RandomPoly(P, gen, 60, 9, coefficient);
                EXPECT_EQ(Text(f * g), Text(ProductByTerms(f, g)));
                EXPECT_EQ(Text(g * h), Text(ProductByTerms(g, h)));
                EXPECT_EQ(Text(f * (-f)), Text(ProductByTerms(f, -f)));
            }
        }
    }
}

} // namespace
} // namespace Zarta
