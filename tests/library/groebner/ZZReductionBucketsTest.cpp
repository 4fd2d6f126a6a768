// The flat reduction over the integers against the reduction cogs with reducers long enough to
// fill the larger term arrays: reducers of a few, a few hundred and several hundred terms, so
// that the products of one step land in three arrays at once, and coefficients from a small set
// around the inline bound, so that terms of equal power products in two arrays often sum to
// zero or leave the inline range.
#include "groebner/ZZReduction.h"

#include "Zarta/DivMask.h"
#include "Zarta/GPoly.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/SugarDegree.h"
#include "Zarta/ZZ.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

// c*x^a*y^b*z^c plus terms terms of degree at most deg with coefficients from values.
RingElem LongPoly(const SparsePolyRing& P, std::mt19937& rng, const std::vector<std::int32_t>& lead,
                  std::int32_t terms, std::int32_t deg, const std::vector<ZZ>& values)
{
    std::uniform_int_distribution<std::int32_t> degree(0, deg);
    std::uniform_int_distribution<std::int32_t> indet(0, NumIndets(P) - 1);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    RingElem f(P);
    if (!lead.empty())
        f = monomial(P, 1, PPMonoidElem(PPM(P), lead));
    for (std::int32_t k = 0; k < terms; ++k) {
        std::vector<std::int32_t> exps(static_cast<std::size_t>(NumIndets(P)), 0);
        for (std::int32_t d = degree(rng); d > 0; --d)
            ++exps[static_cast<std::size_t>(indet(rng))];
        f += monomial(P, values[pick(rng)], PPMonoidElem(PPM(P), exps));
    }
    return f;
}

std::string Text(const SugarDegree& s)
{
    std::ostringstream out;
    out << s;
    return out.str();
}

TEST(ZZReductionBuckets, LongReducersAgreeWithTheReductionCogs)
{
    const GlobalManager manager;
    std::mt19937 rng(31);
    const ZZ big = power(ZZ(2), 62);
    const std::vector<ZZ> values = {ZZ(1), ZZ(-1), ZZ(2), ZZ(-2), big, -big, big - 1, 1 - big};
    const SparsePolyRing P =
        NewPolyRing_DMPI(RingZ(), SymbolRange("x", 0, 2), NewStdDegRevLexOrdering(3));
    for (std::int32_t trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        GRingInfo flat(P, false, false, NewDivMaskEvenPowers());
        flat.mySetCoeffKind(GCDDomainCoeffs);
        flat.mySetFlatZZReduction(true);
        GRingInfo plain(P, false, false, NewDivMaskEvenPowers());
        plain.mySetCoeffKind(GCDDomainCoeffs);
        plain.mySetFlatZZReduction(false);
        Reductors RFlat(flat, 1);
        Reductors RPlain(plain, 1);
        ASSERT_TRUE(RFlat.myHasFlatZZCopies());
        // Leading terms x^17, y^17, z^5 above tails of degree 16, 16 and 4.
        const std::vector<RingElem> reducers = {LongPoly(P, rng, {17, 0, 0}, 700, 16, values),
                                                LongPoly(P, rng, {0, 17, 0}, 200, 16, values),
                                                LongPoly(P, rng, {0, 0, 5}, 12, 4, values)};
        std::list<GPoly> flatReducers;
        std::list<GPoly> plainReducers;
        std::int32_t age = 0;
        for (const RingElem& g : reducers) {
            flatReducers.emplace_back(g, flat, age);
            plainReducers.emplace_back(g, plain, age);
            ++age;
            flatReducers.back().mySetSugar(flat.mySugar(g));
            plainReducers.back().mySetSugar(plain.mySugar(g));
            RFlat.myInsert(&flatReducers.back(), 0);
            RPlain.myInsert(&plainReducers.back(), 0);
        }
        const RingElem f = LongPoly(P, rng, {}, 600, 19, values);
        GPoly a(f, flat, 10);
        a.mySetSugar(flat.mySugar(a.myPoly));
        GPoly b(f, plain, 10);
        b.mySetSugar(plain.mySugar(b.myPoly));
        a.myReduce(RFlat);
        b.myReduce(RPlain);
        EXPECT_TRUE(a.myPoly == b.myPoly);
        EXPECT_EQ(a.myLen, b.myLen);
        EXPECT_EQ(Text(a.mySugarDeg), Text(b.mySugarDeg));
    }
}

} // namespace
} // namespace Zarta
