// Tests of the canonical homomorphisms: each rule of the choice, the failures, the chains of
// constructions, and the lifetime of the rings of a canonical map handed to a caller.
#include "Zarta/CanonicalHom.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/FractionField.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// A polynomial ring in no indeterminates over C: its values are those of C, computed by C, and
// it keeps its coefficient embedding as every polynomial ring does.  A true polynomial ring is
// never a field, so this one can be made to report itself not a field, which lets it have a
// fraction field as a polynomial ring over a field has.
class ConstantPolyRing : public PolyRingBase
{
public:
    // The number of these rings in existence.
    static inline int ourLiveRings = 0;

    ConstantPolyRing(const ring& C, bool reportsField)
        : myCoeffs(C), myReportsField(reportsField), myZeroElem(ring(this)),
          myOneElem(ring(this), 1), myEmbedding(new EmbeddingImpl(C, ring(this)))
    {
        myRefCountZero();
        ++ourLiveRings;
    }
    ~ConstantPolyRing() override { --ourLiveRings; }

    using RingBase::myAssign;
    using RingBase::myNew;
    using RingBase::myOutput;

    const ring& myCoeffRing() const override { return myCoeffs; }
    const RingHom& myCoeffEmbeddingHom() const override { return myEmbedding; }

    // Polynomials in no indeterminates are their constant coefficients.
    using PolyRingBase::myIndets;
    std::int32_t myNumIndets() const override { return 0; }
    const std::vector<RingElem>& myIndets() const override { return myNoIndets; }
    const symbol& myIndetSymbol(std::int32_t /*idx*/) const override
    {
        ZARTA_THROW(ERR::SERIOUS, "ConstantPolyRing has no indeterminates");
    }
    void myIndetPower(RawPtr /*lhs*/, std::int32_t /*var*/, std::int32_t /*exp*/) const override
    {
        ZARTA_THROW(ERR::SERIOUS, "ConstantPolyRing has no indeterminates");
    }
    std::int32_t myNumTerms(ConstRawPtr x) const override { return myIsZero(x) ? 0 : 1; }
    bool myIsConstant(ConstRawPtr /*x*/) const override { return true; }
    bool myIsIndet(std::int32_t& /*index*/, ConstRawPtr /*x*/) const override { return false; }
    bool myIsIndetPosPower(ConstRawPtr /*x*/) const override { return false; }
    bool myIsMonomial(ConstRawPtr x) const override { return !myIsZero(x); }
    std::int32_t myStdDeg(ConstRawPtr /*x*/) const override { return 0; }
    std::int32_t myMaxExponent(ConstRawPtr /*x*/, std::int32_t /*var*/) const override { return 0; }
    ConstRefRingElem myLC(ConstRawPtr x) const override { return ConstRefRingElem(myCoeffs, x); }
    void myContent(RawPtr lhs, ConstRawPtr x) const override { myCoeffs->myAssign(lhs, x); }
    void myCommonDenom(RawPtr lhs, ConstRawPtr /*x*/) const override
    {
        myCoeffs->myAssign(lhs, MachineInteger(1));
    }
    void myClearDenom(RawPtr lhs, ConstRawPtr x) const override { myAssign(lhs, x); }
    void myRemoveBigContent(RawPtr x) const override { myAssign(x, MachineInteger(1)); }
    bool myIsValid(ConstRawPtr /*x*/) const override { return true; }
    void myMulByCoeff(RawPtr f, ConstRawPtr c) const override { myCoeffs->myMul(f, f, c); }
    bool myDivByCoeff(RawPtr f, ConstRawPtr c) const override
    {
        return myCoeffs->myIsDivisible(f, f, c);
    }
    void myDeriv(RawPtr lhs, ConstRawPtr /*f*/, ConstRawPtr /*x*/) const override
    {
        myAssignZero(lhs);
    }
    RingHom myHomCtor(const ring& /*codomain*/, const RingHom& /*CoeffHom*/,
                      const std::vector<RingElem>& /*IndetImages*/) const override
    {
        ZARTA_THROW(ERR::SERIOUS, "ConstantPolyRing has no homomorphisms of its own");
    }

    void myCharacteristic(ZZ& C) const override { myCoeffs->myCharacteristic(C); }
    bool myIsCommutative() const override { return myCoeffs->myIsCommutative(); }
    bool myIsIntegralDomain() const override { return myCoeffs->myIsIntegralDomain(); }
    bool myIsGCDDomain() const override { return myCoeffs->myIsGCDDomain(); }
    bool myIsField() const override { return myReportsField && myCoeffs->myIsField(); }
    ConstRefRingElem myZero() const override { return myZeroElem; }
    ConstRefRingElem myOne() const override { return myOneElem; }
    RawPtr myNew() const override { return myCoeffs->myNew(); }
    RawPtr myNew(const MachineInteger& n) const override { return myCoeffs->myNew(n); }
    RawPtr myNew(const ZZ& N) const override { return myCoeffs->myNew(N); }
    RawPtr myNew(ConstRawPtr x) const override { return myCoeffs->myNew(x); }
    void myDelete(RawPtr x) const override { myCoeffs->myDelete(x); }
    void mySwap(RawPtr x, RawPtr y) const override { myCoeffs->mySwap(x, y); }
    void myAssign(RawPtr lhs, ConstRawPtr x) const override { myCoeffs->myAssign(lhs, x); }
    void myAssign(RawPtr lhs, const MachineInteger& n) const override
    {
        myCoeffs->myAssign(lhs, n);
    }
    void myAssign(RawPtr lhs, const ZZ& N) const override { myCoeffs->myAssign(lhs, N); }
    void myAssignZero(RawPtr lhs) const override { myCoeffs->myAssignZero(lhs); }
    void myNegate(RawPtr lhs, ConstRawPtr x) const override { myCoeffs->myNegate(lhs, x); }
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myCoeffs->myAdd(lhs, x, y);
    }
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myCoeffs->mySub(lhs, x, y);
    }
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myCoeffs->myMul(lhs, x, y);
    }
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myCoeffs->myDiv(lhs, x, y);
    }
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        return myCoeffs->myIsDivisible(lhs, x, y);
    }
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myCoeffs->myGcd(lhs, x, y);
    }
    RingElem mySymbolValue(const symbol& /*s*/) const override
    {
        ZARTA_THROW(ERR::SERIOUS, "ConstantPolyRing has no indeterminates");
    }
    void myOutput(std::ostream& out, ConstRawPtr x) const override { myCoeffs->myOutput(out, x); }
    void myOutputSelf(std::ostream& out) const override
    {
        out << "ConstantPolyRing(" << myCoeffs << ")";
    }
    void myOutputSelf(OpenMathOutput& OMOut) const override
    {
        OMOut << OpenMathSymbol("zarta", "ConstantPolyRing");
    }
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override
    {
        myCoeffs->myOutput(OMOut, x);
    }
    bool myIsZero(ConstRawPtr x) const override { return myCoeffs->myIsZero(x); }
    bool myIsOne(ConstRawPtr x) const override { return myCoeffs->myIsOne(x); }
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override { return myCoeffs->myIsInteger(N, x); }
    bool myIsRational(QQ& q, ConstRawPtr x) const override { return myCoeffs->myIsRational(q, x); }
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override
    {
        return myCoeffs->myIsEqual(x, y);
    }
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override
    {
        return NewFieldIdeal(ring(this), gens);
    }
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override
    {
        return RingHom(new CompositeHom(phi, theta));
    }
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override
    {
        myBinaryPower(lhs, x, n);
    }

private:
    // The values of C are the constants of the polynomial ring.
    class EmbeddingImpl : public RingHomEmbeddingBase
    {
    public:
        EmbeddingImpl(const ring& C, const ring& P) : RingHomEmbeddingBase(C, P) {}
        void myApply(RawPtr image, ConstRawPtr arg) const override
        {
            myDomain()->myAssign(image, arg);
        }
    };

    // NB: the order of construction; the embedding is released first.
    const ring myCoeffs;
    const bool myReportsField;
    RingElem myZeroElem;
    RingElem myOneElem;
    RingHom myEmbedding;
    const std::vector<RingElem> myNoIndets;
};

ring NewConstantPolyRing(const ring& C, bool reportsField = true)
{
    return ring(new ConstantPolyRing(C, reportsField));
}

// The integers modulo n, as a general quotient ring of RingZ().
QuotientRing NewZmodGeneral(long n)
{
    return QuotientRing(new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), n))));
}

// The coefficient embedding that the polynomial ring P keeps.
const RingHom& CoeffEmbedding(const ring& P)
{
    return dynamic_cast<const PolyRingBase&>(*P.myRawPtr()).myCoeffEmbeddingHom();
}

bool SameHom(const RingHom& phi, const RingHom& psi)
{
    return phi.myRawPtr() == psi.myRawPtr();
}

TEST(CanonicalHom, FromARingToItselfIsTheIdentity)
{
    const GlobalManager manager;
    const ring rings[] = {RingZ(),
                          RingQ(),
                          NewZmodGeneral(7),
                          NewConstantPolyRing(RingQ()),
                          NewFractionField(NewConstantPolyRing(RingZ())),
                          NewResidueRing(12)};
    for (const ring& R : rings) {
        SCOPED_TRACE(Text(R));
        const RingHom id = CanonicalHom(R, R);
        EXPECT_EQ(Text(id), "RingHom(" + Text(R) + " --> " + Text(R) + " the identity)");
        const RingElem x(R, 5);
        EXPECT_EQ(id(x), x);
    }
}

TEST(CanonicalHom, ReturnsTheMapsTheRingsKeep)
{
    const GlobalManager manager;
    // The integers into the rationals: their stored embedding, not a new map.
    EXPECT_TRUE(SameHom(CanonicalHom(RingZ(), RingQ()), EmbeddingHom(FractionField(RingQ()))));

    const ring P = NewConstantPolyRing(RingZ(), false);
    const FractionField K = NewFractionField(P);
    EXPECT_TRUE(SameHom(CanonicalHom(P, K), EmbeddingHom(K)));

    const ring PQ = NewConstantPolyRing(RingQ());
    const RingHom coeffs = CanonicalHom(RingQ(), PQ);
    EXPECT_TRUE(SameHom(coeffs, CoeffEmbedding(PQ)));
    EXPECT_EQ(coeffs(RingElem(RingQ(), QQ(ZZ(1), ZZ(2)))) * 2, 1);

    const QuotientRing Z7 = NewZmodGeneral(7);
    const RingHom q = CanonicalHom(RingZ(), Z7);
    EXPECT_TRUE(SameHom(q, QuotientingHom(Z7)));
    EXPECT_EQ(q(RingElem(RingZ(), 9)), 2);
}

TEST(CanonicalHom, TheIntegersMapIntoEveryRing)
{
    const GlobalManager manager;
    // Into a polynomial ring over the rationals the general map, not a composite through the
    // coefficients; into a quotient of another ring the general map too.
    const ring PQ = NewConstantPolyRing(RingQ());
    const ring R12 = NewResidueRing(12);
    const QuotientRing Q12 =
        QuotientRing(new GeneralQuotientRingImpl(R12, ideal(RingElem(R12, 4))));
    for (const ring& S : {PQ, R12, ring(Q12)}) {
        SCOPED_TRACE(Text(S));
        const RingHom phi = CanonicalHom(RingZ(), S);
        EXPECT_TRUE(domain(phi) == RingZ() && codomain(phi) == S);
        EXPECT_FALSE(SameHom(phi, IdentityHom(S)));
        EXPECT_EQ(phi(RingElem(RingZ(), 14)), RingElem(S, 14));
    }
    EXPECT_FALSE(SameHom(CanonicalHom(RingZ(), PQ), CoeffEmbedding(PQ)));

    // A ring of integers other than the global one maps out of itself.
    const ring Z2 = NewRingZZ();
    const RingHom fromZ2 = CanonicalHom(Z2, RingQ());
    EXPECT_TRUE(domain(fromZ2) == Z2);
    EXPECT_EQ(fromZ2(RingElem(Z2, -3)), -3);
}

TEST(CanonicalHom, TheRationalsMapIntoRingsThatContainThem)
{
    const GlobalManager manager;
    const RingElem half(RingQ(), QQ(ZZ(1), ZZ(2)));
    // A fraction field over a polynomial ring over the rationals is not built on the
    // rationals directly: the rationals' general map applies.
    const FractionField K = NewFractionField(NewConstantPolyRing(RingQ(), false));
    const ring PK = NewConstantPolyRing(K);
    for (const ring& S : {ring(K), PK}) {
        SCOPED_TRACE(Text(S));
        const RingHom phi = CanonicalHom(RingQ(), S);
        EXPECT_TRUE(domain(phi) == RingQ() && codomain(phi) == S);
        EXPECT_EQ(phi(half) * 4, 2);
    }
    // A second field of rationals maps out of itself, without the global one.
    const FractionField Q2 = NewRingQQ(NewRingZZ());
    const RingHom fromQ2 = CanonicalHom(Q2, RingQ());
    EXPECT_TRUE(domain(fromQ2) == Q2);
    EXPECT_EQ(fromQ2(RingElem(Q2, QQ(ZZ(3), ZZ(4)))), QQ(ZZ(3), ZZ(4)));
}

TEST(CanonicalHom, FailsWhenNoRuleApplies)
{
    const GlobalManager manager;
    const QuotientRing Z7 = NewZmodGeneral(7);
    const ring R12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    const std::vector<std::pair<ring, ring>> cases = {
        {Z7, RingZ()}, {R12, R4}, {NewZmodGeneral(7), Z7}, // an isomorphic copy is another ring
    };
    for (const auto& pair : cases) {
        // NB: named references, since a lambda may not capture structured bindings in C++17.
        const ring& R1 = pair.first;
        const ring& R2 = pair.second;
        SCOPED_TRACE(Text(R1) + " -> " + Text(R2));
        ExpectError([&] { CanonicalHom(R1, R2); }, ERR::CanonicalHomFail, "CanonicalHom(R1,R2)");
    }
}

// The rationals map into every ring; an element whose denominator has no suitable image there
// fails only when it is mapped.
TEST(CanonicalHom, TheRationalsMapIntoEveryRingAsFarAsTheirElementsAllow)
{
    const GlobalManager manager;
    const QuotientRing Z7 = NewZmodGeneral(7);
    const ring PZ = NewConstantPolyRing(RingZ());
    const auto q = [](long n, long d) { return RingElem(RingQ(), QQ(ZZ(n), ZZ(d))); };
    const RingHom toZ7 = CanonicalHom(RingQ(), Z7);
    EXPECT_TRUE(domain(toZ7) == RingQ() && codomain(toZ7) == Z7);
    EXPECT_EQ(toZ7(q(1, 2)), 4);
    EXPECT_EQ(toZ7(q(-3, 5)), RingElem(Z7, 5));
    for (const ring& S : {ring(Z7), RingZ(), PZ}) {
        SCOPED_TRACE(Text(S));
        const RingHom phi = CanonicalHom(RingQ(), S);
        EXPECT_EQ(phi(q(14, 2)), RingElem(S, 7));
        ExpectError([&] { phi(q(1, 7)); }, ERR::BadRingHomArg2,
                    "RingQImpl::InducedHomImpl::myApply");
    }
    ExpectError([&] { CanonicalHom(RingQ(), RingZ())(q(1, 2)); }, ERR::BadRingHomArg2,
                "RingQImpl::InducedHomImpl::myApply");
}

TEST(CanonicalHom, MapsKeepTheirRingsAlive)
{
    const GlobalManager manager;
    const int liveBefore = ConstantPolyRing::ourLiveRings;
    {
        const RingHom phi = CanonicalHom(RingZ(), NewConstantPolyRing(RingZ()));
        const RingHom psi = CanonicalHom(domain(phi), NewConstantPolyRing(RingZ()));
        EXPECT_EQ(ConstantPolyRing::ourLiveRings, liveBefore + 2);
        EXPECT_EQ(phi(RingElem(RingZ(), 4)), 4);
    }
    // The last holders gone, the rings go too.
    EXPECT_EQ(ConstantPolyRing::ourLiveRings, liveBefore);

    // Each ring is made in a temporary: only the map handed out holds it afterwards.
    const RingHom toQuotient = CanonicalHom(RingZ(), NewZmodGeneral(7));
    const RingHom toFractions = [] {
        const ring P = NewConstantPolyRing(RingZ(), false);
        return CanonicalHom(P, NewFractionField(P));
    }();
    const RingHom toPolys = CanonicalHom(RingQ(), NewConstantPolyRing(RingQ()));
    EXPECT_EQ(codomain(toQuotient)->myRefCount(), 1);
    EXPECT_EQ(toQuotient(RingElem(RingZ(), 10)), 3);
    EXPECT_EQ(Text(codomain(toQuotient)), "QuotientRing(ZZ, ideal(7))");
    EXPECT_EQ(toFractions(RingElem(domain(toFractions), 6)) / 4,
              RingElem(codomain(toFractions), QQ(ZZ(3), ZZ(2))));
    EXPECT_EQ(toPolys(RingElem(RingQ(), 5)), 5);
    {
        RingHom copy = toQuotient;
        EXPECT_EQ(codomain(toQuotient)->myRefCount(), 2);
        copy = toPolys;
        EXPECT_EQ(codomain(toQuotient)->myRefCount(), 1);
    }
    // The image outlives the map, and the ring with it.
    const RingElem image = [] {
        const RingHom phi = CanonicalHom(RingZ(), NewZmodGeneral(5));
        return phi(RingElem(RingZ(), 7));
    }();
    EXPECT_EQ(image * image, 4);
}

TEST(TmpChainCanonicalHom, ComposesThroughTheConstructions)
{
    const GlobalManager manager;
    const QuotientRing Z7 = NewZmodGeneral(7);
    // A polynomial ring over the fraction field of a polynomial ring over ZZ/(7).
    const ring P1 = NewConstantPolyRing(Z7, false);
    const FractionField K = NewFractionField(P1);
    const ring P2 = NewConstantPolyRing(K);
    ExpectError([&] { CanonicalHom(Z7, P2); }, ERR::CanonicalHomFail, "CanonicalHom(R1,R2)");
    const RingHom chain = TmpChainCanonicalHom(Z7, P2);
    EXPECT_TRUE(domain(chain) == Z7 && codomain(chain) == P2);
    for (long n : {0L, 1L, 3L, 6L, 10L}) {
        SCOPED_TRACE(n);
        const RingElem x(Z7, n);
        const RingElem expected = CoeffEmbedding(P2)(EmbeddingHom(K)(CanonicalHom(Z7, P1)(x)));
        EXPECT_EQ(chain(x), expected);
        EXPECT_EQ(chain(x), RingElem(P2, n));
    }

    // A chain through a quotient ring: ZZ/(7) into a quotient of a polynomial ring over it.
    const ring F = NewConstantPolyRing(Z7);
    const QuotientRing QF = QuotientRing(new GeneralQuotientRingImpl(F, ideal(F, {})));
    const RingHom throughQuotient = TmpChainCanonicalHom(Z7, QF);
    EXPECT_TRUE(domain(throughQuotient) == Z7 && codomain(throughQuotient) == QF);
    EXPECT_EQ(throughQuotient(RingElem(Z7, 9)), 2);

    // When a canonical map exists, the chain is that map.
    EXPECT_TRUE(SameHom(TmpChainCanonicalHom(RingZ(), Z7), QuotientingHom(Z7)));
    EXPECT_TRUE(SameHom(TmpChainCanonicalHom(Z7, P1), CoeffEmbedding(P1)));
}

TEST(TmpChainCanonicalHom, FailsWhenNoChainIsFound)
{
    const GlobalManager manager;
    const ring R12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    // Unrelated rings of none of the three kinds, and chains that end at such a ring.
    const std::vector<std::pair<ring, ring>> cases = {
        {R12, R4},
        {R12, NewFractionField(NewConstantPolyRing(RingZ(), false))},
        {R4, QuotientRing(new GeneralQuotientRingImpl(R12, ideal(RingElem(R12, 4))))},
    };
    for (const auto& pair : cases) {
        // NB: named references, since a lambda may not capture structured bindings in C++17.
        const ring& R1 = pair.first;
        const ring& R2 = pair.second;
        SCOPED_TRACE(Text(R1) + " -> " + Text(R2));
        ExpectError([&] { TmpChainCanonicalHom(R1, R2); }, ERR::CanonicalHomFail,
                    "TmpChainCanonicalHom(R1,R2)");
    }
}

} // namespace
} // namespace Zarta
