// Tests of the flat reduction over a prime field: the packed terms convert back to the same
// polynomials, and full reductions agree with those of the reduction cogs for every number of
// order-vector words, under each kind of ordering, with several reducers, for the narrow
// residues of the small prime fields and the wide ones of the primes above them up to 2^31-1;
// products beyond the exponent range are refused, and so are the moduli and rings beyond the
// wide residues.
#include "groebner/FpReduction.h"
#include "LibraryTesting.h"

#include "Zarta/DivMask.h"
#include "Zarta/GPoly.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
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

// A polynomial of P with up to terms random terms of degree at most deg and residues below p,
// half of them within 100 of p (where products of residues are largest).
RingElem RandomPoly(const SparsePolyRing& P, std::mt19937& rng, std::int32_t terms,
                    std::int32_t deg, std::int64_t p)
{
    const std::int32_t n = NumIndets(P);
    std::uniform_int_distribution<std::int32_t> indet(0, n - 1);
    std::uniform_int_distribution<std::int64_t> residue(1, p - 1);
    std::uniform_int_distribution<std::int64_t> high(p > 101 ? p - 100 : 1, p - 1);
    std::uniform_int_distribution<std::int32_t> degree(0, deg);
    RingElem f(P);
    for (std::int32_t k = 0; k < terms; ++k) {
        std::vector<std::int32_t> exps(static_cast<std::size_t>(n), 0);
        for (std::int32_t d = degree(rng); d > 0; --d)
            ++exps[static_cast<std::size_t>(indet(rng))];
        const std::int64_t c = k % 2 == 0 ? residue(rng) : high(rng);
        f += monomial(P, ZZ(c), PPMonoidElem(PPM(P), exps));
    }
    return f;
}

// The ring of the engine over the integers modulo p in n indeterminates under O: residues in a
// machine word (narrow) for a small prime field, ring elements (wide) for a larger prime.
SparsePolyRing EngineRing(std::int64_t p, std::int32_t n, const PPOrdering& O)
{
    if (p <= 46337)
        return NewPolyRing_DMPII(NewRingFp(ZZ(p)), SymbolRange("x", 0, n - 1), O);
    return NewPolyRing_DMPI(NewZmod(ZZ(p)), SymbolRange("x", 0, n - 1), O);
}

// The moduli on both sides of the small prime fields' largest one, and up to the wide
// residues' largest one.
const std::vector<std::int64_t> ourModuli = {101, 32003, 46337, 46349, 65521, 1000003, 2147483647};

TEST(FpReduction, PackedTermsConvertBack)
{
    const GlobalManager manager;
    std::mt19937 rng(7);
    for (const std::int64_t p : ourModuli) {
        for (const std::int32_t n : {1, 2, 3, 5, 6, 7, 8, 12, 14, 15, 16, 19}) {
            SCOPED_TRACE(std::to_string(p) + " " + std::to_string(n));
            const SparsePolyRing P = EngineRing(p, n, NewStdDegRevLexOrdering(n));
            const FpReduction::Context C(P);
            const bool wide = p > 46337;
            EXPECT_EQ(C.IsWide(), wide);
            // The residue takes one 16-bit field, or two when wide.
            EXPECT_EQ(C.Stride(), static_cast<std::size_t>(n + (wide ? 2 : 1) + 3) / 4);
            const RingElem f = RandomPoly(P, rng, 30, 40, p);
            FpReduction::FlatPoly flat;
            FpReduction::ToFlat(flat, f, C);
            EXPECT_EQ(flat.size(), static_cast<std::size_t>(NumTerms(f)) * C.Stride());
            EXPECT_TRUE(FpReduction::FromFlat(flat, C) == f);
        }
    }
}

TEST(FpReduction, AgreesWithTheReductionCogs)
{
    const GlobalManager manager;
    std::mt19937 rng(2024);
    for (const std::int64_t p : ourModuli)
        for (const std::string ord : {"drl", "dl", "lex"}) {
            for (const std::int32_t n : {1, 2, 3, 4, 6, 7, 8, 11, 12, 16, 19}) {
                SCOPED_TRACE(std::to_string(p) + " " + ord + " " + std::to_string(n));
                const PPOrdering O = ord == "drl"  ? NewStdDegRevLexOrdering(n)
                                     : ord == "dl" ? NewStdDegLexOrdering(n)
                                                   : NewLexOrdering(n);
                const SparsePolyRing P = EngineRing(p, n, O);
                GRingInfo flat(P, false, false, NewDivMaskEvenPowers());
                flat.mySetFlatFpReduction(true);
                const GRingInfo plain(P, false, false, NewDivMaskEvenPowers());
                Reductors RFlat(flat, 1);
                Reductors RPlain(plain, 1);
                ASSERT_TRUE(RFlat.myHasFlatCopies());
                ASSERT_FALSE(RPlain.myHasFlatCopies());
                std::list<GPoly> flatReducers;
                std::list<GPoly> plainReducers;
                for (std::int32_t age = 0; age < 4; ++age) {
                    const RingElem g = RandomPoly(P, rng, 6, 3, p);
                    if (IsZero(g))
                        continue;
                    flatReducers.emplace_back(g, flat, age);
                    plainReducers.emplace_back(g, plain, age);
                    flatReducers.back().mySetSugar(flat.mySugar(g));
                    plainReducers.back().mySetSugar(plain.mySugar(g));
                    RFlat.myInsert(&flatReducers.back(), 0);
                    RPlain.myInsert(&plainReducers.back(), 0);
                }
                for (std::int32_t trial = 0; trial < 5; ++trial) {
                    const RingElem f = RandomPoly(P, rng, 25, 7, p);
                    GPoly a(f, flat, 10);
                    a.mySetSugar(flat.mySugar(a.myPoly));
                    GPoly b(f, plain, 10);
                    b.mySetSugar(plain.mySugar(b.myPoly));
                    a.myReduce(RFlat);
                    b.myReduce(RPlain);
                    EXPECT_TRUE(a.myPoly == b.myPoly) << a.myPoly << "\n" << b.myPoly;
                    EXPECT_EQ(a.myLen, b.myLen);
                    std::ostringstream sugarA;
                    std::ostringstream sugarB;
                    sugarA << a.mySugarDeg;
                    sugarB << b.mySugarDeg;
                    EXPECT_EQ(sugarA.str(), sugarB.str());
                }
            }
        }
}

TEST(FpReduction, ProductsOutsideTheExponentRangeAreRefused)
{
    const GlobalManager manager;
    for (const std::int64_t p : {101, 2147483647}) {
        SCOPED_TRACE(p);
        const SparsePolyRing P = EngineRing(p, 2, NewLexOrdering(2));
        GRingInfo env(P, false, false, NewDivMaskEvenPowers());
        env.mySetFlatFpReduction(true);
        Reductors R(env, 1);
        const RingElem x = indet(P, 0);
        const RingElem y = indet(P, 1);
        GPoly r(x - power(y, 40000), env, 0);
        r.mySetSugar(env.mySugar(r.myPoly));
        R.myInsert(&r, 0);
        // x*y^30000 - y^30000*(x - y^40000) = y^70000, beyond the largest exponent.
        GPoly f(x * power(y, 30000), env, 1);
        f.mySetSugar(env.mySugar(f.myPoly));
        Testing::ExpectError([&] { f.myReduce(R); }, ERR::ExpTooBig, "PP * PP");
        // The reducer's copy is intact: a reduction within the range still works.
        GPoly g(x * y + y, env, 2);
        g.mySetSugar(env.mySugar(g.myPoly));
        g.myReduce(R);
        EXPECT_TRUE(g.myPoly == power(y, 40001) + y) << g.myPoly;
    }
}

TEST(FpReduction, WideResiduesRefuseTheModuliBeyondThem)
{
    const GlobalManager manager;
    // 2147483659 is the smallest prime above 2^31.
    EXPECT_NO_THROW(FpReduction::WideFp(2147483647));
    for (const std::uint64_t p : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2147483648},
                                  std::uint64_t{2147483659}, std::uint64_t{4294967311}})
        Testing::ExpectError([&] { FpReduction::WideFp F(p); }, ERR::SERIOUS,
                             "FpReduction::WideFp");
    for (const std::int64_t p : ourModuli)
        EXPECT_TRUE(FpReduction::IsFlatCoeffRing(NewZmod(ZZ(p)))) << p;
    EXPECT_TRUE(FpReduction::IsFlatCoeffRing(NewRingFp(ZZ(46337))));
    // Beyond the wide residues, rings that are no prime fields, and other fields.
    const std::vector<ring> refused = {NewZmod(ZZ(2147483659)), NewZmod(ZZ(65536)), RingQ(),
                                       NewZmod(ZZ(2147483647) * ZZ(2147483659))};
    for (const ring& K : refused) {
        SCOPED_TRACE(K);
        EXPECT_FALSE(FpReduction::IsFlatCoeffRing(K));
        const SparsePolyRing P = NewPolyRing_DMPI(K, SymbolRange("x", 0, 1), NewLexOrdering(2));
        Testing::ExpectError([&] { FpReduction::Context C(P); }, ERR::SERIOUS,
                             "FpReduction::Context");
    }
}

TEST(FpReduction, WideResiduesMultiplyAndDivideModuloThePrime)
{
    // Products of residues close to p, where they come closest to 2^62, and inverses, against
    // the integers' arithmetic.
    for (const std::uint64_t p : {std::uint64_t{46349}, std::uint64_t{65521},
                                  std::uint64_t{1000003}, std::uint64_t{2147483647}}) {
        SCOPED_TRACE(p);
        const FpReduction::WideFp F(p);
        for (const std::uint64_t x : {std::uint64_t{1}, std::uint64_t{2}, p / 2, p - 2, p - 1})
            for (const std::uint64_t y : {std::uint64_t{1}, std::uint64_t{3}, p / 2 + 1, p - 1}) {
                const auto a = static_cast<std::uint32_t>(x);
                const auto b = static_cast<std::uint32_t>(y);
                EXPECT_EQ(F.myMul(a, b), x * y % p);
                EXPECT_EQ(F.myAdd(a, b), (x + y) % p);
                EXPECT_EQ(F.myAdd(a, F.myNegate(a)), 0u);
                EXPECT_EQ(F.myMul(F.myDiv(a, b), b), a);
            }
        std::mt19937_64 rng(p);
        for (int k = 0; k < 10000; ++k) {
            const std::uint64_t x = rng() % p;
            const std::uint64_t y = rng() % p;
            ASSERT_EQ(F.myMul(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
                      x * y % p)
                << x << " " << y;
        }
        EXPECT_EQ(F.myDiv(5, 0), 0u);
    }
}

} // namespace
} // namespace Zarta
