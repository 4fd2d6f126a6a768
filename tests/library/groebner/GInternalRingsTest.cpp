// Tests of the engine's environment, internal rings and conversions: the module encodings with
// their ordering matrices and names, component keys, the images of shifted basis vectors,
// elimination rings, the passage over the base ring of the rationals, the engine inputs of
// syzygies, and homogenization.
#include "Zarta/GInternalRings.h"
#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "MatrixTesting.h"
#include "PolyParsing.h"
#include "Zarta/DenseMatrix.h"
#include "Zarta/DivMask.h"
#include "Zarta/FreeModule.h"
#include "Zarta/GConversions.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/ModuleTermOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/convert.h"
#include "Zarta/matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ExpectError;
using Testing::ReadPoly;
using Testing::ReadPolys;
using Testing::RingFor;
using Testing::Text;

// The integer entries of row i of M.
std::vector<std::int32_t> Row(const matrix& M, std::int32_t i)
{
    const std::vector<std::int32_t> entries = Testing::Entries(M);
    // The entries come as one list, row after row: with five columns, row 3 starts at position 15.
    // The index i must be a row of M, since it is not checked. The cast widens the product before
    // it is used as an iterator offset.
    const auto begin = entries.begin() + static_cast<std::ptrdiff_t>(i) * NumCols(M);
    return {begin, begin + NumCols(M)};
}

std::string Names(const SparsePolyRing& R)
{
    std::string s;
    for (std::int32_t i = 0; i < NumIndets(R); ++i)
        s += (i == 0 ? "" : ",") + Text(R->myIndetSymbol(i));
    return s;
}

degree Deg1(std::int32_t d)
{
    // A degree with one component, so it fits rings of grading dimension 1 and no others.
    degree D(1);
    SetComponent(D, 0, d);
    return D;
}

TEST(GInternalRings, ModuleEncodingsRealiseTheirOrderings)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "a,b,c", "drl");
    const matrix W = OrdMat(ordering(PPM(P)));
    const SparsePolyRing R3 = NewPolyRingForModule(P, true);
    // Three indeterminates for those of P, then s for the one grading and e for the module
    // component. The expected matrix rows below list their columns in this order.
    EXPECT_EQ(Names(R3), "x[0],x[1],x[2],s,e");
    EXPECT_EQ(GradingDim(R3), 1);
    const matrix B3 = OrdMat(ordering(PPM(R3)));
    // The first row is the degree with s counted in, the second is the exponent of e: among terms
    // of equal degree the component decides before the rest of P's ordering is asked.
    EXPECT_EQ(Row(B3, 0), (std::vector<std::int32_t>{1, 1, 1, 1, 0}));
    EXPECT_EQ(Row(B3, 1), (std::vector<std::int32_t>{0, 0, 0, 0, 1}));
    // Starts at 1 because row 0 of W, the degree, is already in row 0 of B3, extended by s. The
    // rows move down by one to leave place for that of e, and get zeros for s and e.
    for (std::int32_t i = 1; i < 3; ++i) {
        std::vector<std::int32_t> w = Row(W, i);
        w.push_back(0);
        w.push_back(0);
        EXPECT_EQ(Row(B3, i + 1), w);
    }
    // The degree without s completes five independent rows; without it, terms that differ by
    // trading an x against s could not be fully told apart.
    EXPECT_EQ(Row(B3, 4), (std::vector<std::int32_t>{1, 1, 1, 0, 0}));
    const SparsePolyRing R1 = NewPolyRingForModule(P, false);
    EXPECT_EQ(Names(R1), "x[0],x[1],x[2],e");
    EXPECT_EQ(GradingDim(R1), 0);
    // Without a grading there is no s, and the exponent of e comes first: the component decides
    // before any comparison of the polynomial parts.
    EXPECT_EQ(Row(OrdMat(ordering(PPM(R1))), 0), (std::vector<std::int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(ModuleOrderingKind(NewFreeModule(P, 2)), 2);
    EXPECT_EQ(ModuleOrderingKind(NewFreeModule(P, NewWDegPosTO(ordering(PPM(P)), 2))), 3);
    // A search with rfind from position 0 can match at the start alone, so this tests a prefix.
    // The printed name shows which implementation was chosen: over the rationals another than over
    // the prime field below.
    EXPECT_EQ(Text(R3).rfind("RingDistrMPolyInlPP(", 0), 0u) << R3;
    const SparsePolyRing Fp = RingFor(32003, "a,b", "drl");
    EXPECT_EQ(Text(NewPolyRingForModule(Fp, true)).rfind("RingDistrMPolyInlFpPP(", 0), 0u);
    // Two grading rows give two grading indeterminates.
    matrix M = NewDenseMat(RingZ(), 2, 2);
    // With two gradings the names carry an index, s[0] and s[1], where a single one is plain s.
    SetEntry(M, 0, 0, 1);
    SetEntry(M, 1, 1, 1);
    const SparsePolyRing P2 =
        NewPolyRing(CoeffRing(P), SymbolRange("x", 0, 1), NewMatrixOrdering(2, 2, M));
    EXPECT_EQ(Names(NewPolyRingForModule(P2, true)), "x[0],x[1],s[0],s[1],e");
    // A free module over the integers has no polynomial ring under it and so no module term
    // ordering to encode.
    ExpectError([&] { (void)NewPolyRingForModule(NewFreeModule(RingZ(), 2), 1); },
                ERR::NotGradedModule, "ordering(M)");
}

TEST(GInternalRings, EnvironmentsOfPlainAndEncodedRings)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "a,b,c", "drl");
    const GRingInfo plain(P, true, false, NewDivMaskEvenPowers());
    EXPECT_FALSE(plain.AmIModule());
    EXPECT_TRUE(plain.myEY().empty());
    EXPECT_EQ(plain.myInputAndGrading(), GradedHomogInput);
    // In a plain ring the exponent of the last indeterminate is an ordinary one: c^3 must not be
    // read as component 3.
    EXPECT_EQ(plain.myComponent(LPP(ReadPoly(P, "c^3"))), 0);
    EXPECT_EQ(plain.myComponentIndex(LPP(ReadPoly(P, "c^3"))), 0);
    const RingElem f = ReadPoly(P, "a*b+c");
    // With the same ring on both sides, the two conversions leave a polynomial as it is.
    EXPECT_TRUE(plain.myOldP2NewP()(f) == f && plain.myNewP2OldP()(f) == f);
    EXPECT_EQ(Text(plain.myY(degree(1))), "1");

    // The arguments are the grading dimension, homogeneity and saturation. Without a grading,
    // homogeneity changes nothing unless saturation is asked for.
    EXPECT_EQ(DetermineComputationType(0, true, false), UngradedInput);
    EXPECT_EQ(DetermineComputationType(0, false, false), UngradedInput);
    EXPECT_EQ(DetermineComputationType(1, false, false), GradedAffineInput);
    EXPECT_EQ(DetermineComputationType(1, true, true), SatGradedHomogInput);
    EXPECT_EQ(DetermineComputationType(0, true, true), SatUngradedHomogInput);
    // Saturation needs homogeneous input, with or without a grading.
    for (std::int32_t dim : {0, 1})
        ExpectError([&] { (void)DetermineComputationType(dim, false, true); }, ERR::SERIOUS,
                    "DetermineComputationType");

    const SparsePolyRing E = NewPolyRingForModule(P, true);
    // The shifts of the three basis vectors. Vector i is encoded as s to its shift times
    // e^(10000-i), so the third, of shift 3, becomes s^3*e^9998.
    const std::vector<degree> s = {Deg1(0), Deg1(1), Deg1(3)};
    const FreeModule FM = NewFreeModule(P, NewWDegPosTO(ordering(PPM(P)), s));
    const GRingInfo info(E, P, FM, FM, true, false, NewDivMaskEvenPowers());
    EXPECT_TRUE(info.AmIModule());
    ASSERT_EQ(info.myEY().size(), 3u);
    EXPECT_EQ(Text(info.myEY()[0]), "e^10000");
    EXPECT_EQ(Text(info.myEY()[1]), "s*e^9999");
    EXPECT_EQ(Text(info.myEY()[2]), "s^3*e^9998");
    const RingElem t = ReadPoly(E, "x[0]*e^9998");
    // myComponent gives the raw exponent of e, myComponentIndex the basis vector: 10000 - 9998 =
    // 2. The special index is the position of e itself, after x[0], x[1], x[2] and s.
    EXPECT_EQ(info.myComponent(LPP(t)), 9998);
    EXPECT_EQ(info.myComponentIndex(LPP(t)), 2);
    EXPECT_EQ(info.mySpecialIndex(), 4);
    // The way back sends s and e to 1, so it forgets the component; a caller who needs it must
    // read it first.
    EXPECT_TRUE(info.myNewP2OldP()(ReadPoly(E, "x[0]*s^2*e^3+x[1]")) == ReadPoly(P, "a+b"));
    EXPECT_TRUE(info.myOldP2NewP()(ReadPoly(P, "a*c")) == ReadPoly(E, "x[0]*x[2]"));
    const std::string text = Text(info);
    EXPECT_EQ(text.rfind("the ring is ", 0), 0u);
    EXPECT_NE(text.find(" AmIModule 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" embedding grading  EY=\ne^10000\ns*e^9999\n"), std::string::npos) << text;
}

TEST(GInternalRings, ConversionsIntoAndOutOfTheEngine)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "a,b,c", "drl");
    const SparsePolyRing E = NewPolyRingForModule(P, true);
    const GRingInfo info(E, P, true, false, NewDivMaskEvenPowers());
    EXPECT_EQ(Text(PolyToGPoly(one(P), info, 1).myPoly), "e^9999");
    EXPECT_EQ(Text(PolyToShiftedGPoly(one(P), info, Deg1(3), 1).myPoly), "s^3*e^9999");
    // Each polynomial goes into component 0 and gets a marker in a component of its own,
    // multiplied by s to the polynomial's degree so that the sum stays homogeneous. Larger powers
    // of e come first, so a basis element whose leading term has left component 0 is a relation,
    // written in the markers.
    const GPolyList syz = SyzygyInput(ReadPolys(P, {"a", "b"}), info);
    ASSERT_EQ(syz.size(), 2u);
    EXPECT_EQ(Text(syz.front().myPoly), "x[0]*e^10000 +s*e^9999");
    EXPECT_EQ(Text(syz.back().myPoly), "x[1]*e^10000 +s*e^9998");
    const PolyList F = ReadPolys(E, {"x[0]*e^10000", "x[1]*e^9999 +x[2]*e^9999"});
    // The last argument is the lowest component index kept. The first element lies in component 0
    // and is dropped; the second, in component 1, returns without its e.
    const PolyList back = PolysToOldRing(F, info, 1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back.front() == ReadPoly(P, "b+c"));
    EXPECT_EQ(PolysToOldRing(F, info, 0).size(), 2u);
    // Indices run from 0 to 9999; index 10000 would need the exponent 0 of e.
    try {
        (void)PolyToGPoly(one(P), info, 10000);
        ADD_FAILURE() << "a component beyond the encoding was taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "too many module components: at most 10000");
    }
    // The 10000 polynomials need as many markers besides component 0, which makes 10001
    // components, one too many.
    std::vector<RingElem> many(10000, ReadPoly(P, "a"));
    try {
        (void)SyzygyInput(many, info);
        ADD_FAILURE() << "10001 components were taken";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "too many module components: at most 10000");
        EXPECT_EQ(err.myWhere(), "SyzygyInput");
    }
}

TEST(GInternalRings, EliminationRingsAndTheBaseRing)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "a,b,c", "drl");
    // The list holds the positions of the indeterminates to eliminate, here a and c.
    const SparsePolyRing E = NewElimPolyRing(P, {0, 2}, false);
    EXPECT_EQ(Names(E), "x[0],x[1],x[2]");
    // Any term in a or c is above every term in b alone.
    const PolyList F = PolysToRing(ReadPolys(P, {"b^5+c", "b^7+a*b"}), E);
    // Under drl b^5 leads b^5+c; in the elimination ring c leads, since it is to be eliminated.
    // The polynomial is the same, but its terms are sorted anew in the target ring.
    EXPECT_EQ(Text(F[0]), "x[2] +x[1]^5");
    EXPECT_EQ(Text(F[1]), "x[0]*x[1] +x[1]^7");
    EXPECT_TRUE(PolysToRing(F, P)[1] == ReadPoly(P, "b^7+a*b"));
    EXPECT_EQ(IndicesOfIndets(LPP(ReadPoly(P, "a*c^3"))), (std::vector<std::int32_t>{0, 2}));
    EXPECT_TRUE(IndicesOfIndets(LPP(one(P))).empty());
    // Symbols and ordering are those of P; just the coefficients change, so leading terms agree on
    // both sides.
    const SparsePolyRing Z = NewInternalPolyRing(RingZ(), symbols(PPM(P)), ordering(PPM(P)));
    // The common denominator of 1/2 and 1/3 is 6, and 6*(1/2*a+1/3*b) = 3*a+2*b. The way back does
    // not divide by 6 again: it returns a multiple of the input, which generates the same ideal.
    const PolyList integral = PolysOverBaseRing(ReadPolys(P, {"1/2*a+1/3*b"}), Z);
    EXPECT_EQ(Text(integral.front()), "3*a +2*b");
    EXPECT_TRUE(PolysBackFromBaseRing(integral, P).front() == ReadPoly(P, "3*a+2*b"));
    RingElem h(P);
    // The homogenizing indeterminate c is already one of P: b gets a factor c and 1 becomes c^2,
    // to match a^2.
    homogenized(h, ReadPoly(P, "a^2+b+1"), {indet(P, 2)});
    EXPECT_TRUE(h == ReadPoly(P, "a^2+b*c+c^2"));
    PolyList m = ReadPolys(P, {"2*a+4", "0", "-3*b^2+b"});
    // A zero polynomial has no leading coefficient to divide by; it stays in its place, so the
    // positions of the others do not move.
    MonicAll(m);
    EXPECT_TRUE(m[0] == ReadPoly(P, "a+2") && IsZero(m[1]) && m[2] == ReadPoly(P, "b^2-1/3*b"));
    EXPECT_TRUE(AllHomog(ReadPolys(P, {"a*b", "c^2+a*c"})));
    EXPECT_FALSE(AllHomog(ReadPolys(P, {"a*b", "c+1"})));
}

} // namespace
} // namespace Zarta
