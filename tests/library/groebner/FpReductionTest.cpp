// Tests of the flat reduction over a small prime field: the packed terms convert back to the
// same polynomials, and full reductions agree with those of the reduction cogs for every number
// of order-vector words, under each kind of ordering, with several reducers; products beyond
// the exponent range are refused.
#include "groebner/FpReduction.h"
#include "LibraryTesting.h"

#include "Zarta/DivMask.h"
#include "Zarta/GPoly.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingFp.h"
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

// A polynomial of P with up to terms random terms of degree at most deg and residues below p.
RingElem RandomPoly(const SparsePolyRing& P, std::mt19937& rng, std::int32_t terms,
                    std::int32_t deg, std::int32_t p)
{
    const std::int32_t n = NumIndets(P);
    std::uniform_int_distribution<std::int32_t> indet(0, n - 1);
    std::uniform_int_distribution<std::int32_t> residue(1, p - 1);
    std::uniform_int_distribution<std::int32_t> degree(0, deg);
    RingElem f(P);
    for (std::int32_t k = 0; k < terms; ++k) {
        std::vector<std::int32_t> exps(static_cast<std::size_t>(n), 0);
        for (std::int32_t d = degree(rng); d > 0; --d)
            ++exps[static_cast<std::size_t>(indet(rng))];
        f += monomial(P, residue(rng), PPMonoidElem(PPM(P), exps));
    }
    return f;
}

TEST(FpReduction, PackedTermsConvertBack)
{
    const GlobalManager manager;
    std::mt19937 rng(7);
    for (const std::int32_t n : {1, 2, 3, 6, 7, 8, 12, 15, 16, 19}) {
        SCOPED_TRACE(n);
        const SparsePolyRing P = NewPolyRing_DMPII(NewRingFp(ZZ(46337)), SymbolRange("x", 0, n - 1),
                                                   NewStdDegRevLexOrdering(n));
        const FpReduction::Context C(P);
        EXPECT_EQ(C.Stride(), static_cast<std::size_t>(n + 4) / 4);
        const RingElem f = RandomPoly(P, rng, 30, 40, 46337);
        FpReduction::FlatPoly flat;
        FpReduction::ToFlat(flat, f, C);
        EXPECT_EQ(flat.size(), static_cast<std::size_t>(NumTerms(f)) * C.Stride());
        EXPECT_TRUE(FpReduction::FromFlat(flat, C) == f);
    }
}

TEST(FpReduction, AgreesWithTheReductionCogs)
{
    const GlobalManager manager;
    std::mt19937 rng(2024);
    const std::int32_t p = 32003;
    for (const std::string ord : {"drl", "dl", "lex"}) {
        for (const std::int32_t n : {1, 2, 3, 4, 7, 8, 11, 12, 16, 19}) {
            SCOPED_TRACE(ord + " " + std::to_string(n));
            const PPOrdering O = ord == "drl"  ? NewStdDegRevLexOrdering(n)
                                 : ord == "dl" ? NewStdDegLexOrdering(n)
                                               : NewLexOrdering(n);
            const SparsePolyRing P =
                NewPolyRing_DMPII(NewRingFp(ZZ(p)), SymbolRange("x", 0, n - 1), O);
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
    const SparsePolyRing P =
        NewPolyRing_DMPII(NewRingFp(ZZ(101)), SymbolRange("x", 0, 1), NewLexOrdering(2));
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

} // namespace
} // namespace Zarta
