// Tests of the abstract ring, the ring handle and ring elements, through two small rings
// defined here: integers modulo a small number, and integers or rationals on QQ values.
#include "Zarta/ring.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/MemPool.h"
#include "Zarta/OpenMath.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The integers or the rationals, one QQ per value.  Ordered; its comparison answers -5, 0 or 5
// so that callers that must reduce it to -1, 0, 1 are seen to do so.  The integers' divisibility
// test leaves the truncated quotient behind when it fails.  Rationals come in through the
// generic embedding of the abstract ring.
class OrderedTestRing : public RingBase
{
public:
    // Both kinds store their values in a QQ. The choice changes the field property, division, gcd
    // and the printed name. No kernel checks that a value of the Integers kind is integral: it
    // stays so because the generic embedding raises for fractions and the division kernel stores
    // truncated quotients.
    enum class Kind
    {
        Integers,
        Rationals
    };

    // Building the stored zero and one already calls myNew, so the kind and the pool must be ready
    // first. These two elements hold handles on the ring itself; the count is reset after they
    // exist, since otherwise the ring would keep itself alive and the last outside holder could
    // not destroy it.
    explicit OrderedTestRing(Kind kind)
        : myKind(kind), myMemMgr(sizeof(QQ), "OrderedTestRing.myMemMgr"), myZeroElem(ring(this)),
          myOneElem(ring(this), 1)
    {
        myRefCountZero();
    }

    using RingBase::myAssign;
    using RingBase::myNew;

    void myCharacteristic(ZZ& C) const override { C = 0; }
    bool myIsCommutative() const override { return true; }
    bool myIsIntegralDomain() const override { return true; }
    bool myIsOrderedDomain() const override { return true; }
    bool myIsField() const override { return myKind == Kind::Rationals; }
    ConstRefRingElem myZero() const override { return myZeroElem; }
    ConstRefRingElem myOne() const override { return myOneElem; }

    // The four overloads all go through NewValue, so there is a single place where a slot is taken
    // and filled. Declaring them hides the base class overloads of the same name, which the
    // using-declaration above makes visible again, among them the generic one for QQ.
    RawPtr myNew() const override { return NewValue(QQ()); }
    RawPtr myNew(const MachineInteger& n) const override { return NewValue(QQ(n)); }
    RawPtr myNew(const ZZ& N) const override { return NewValue(QQ(N)); }
    RawPtr myNew(ConstRawPtr x) const override { return NewValue(Value(x)); }
    // The value was built by placement new, so its destructor has to be run by hand before the
    // slot goes back to the pool. Reversing the two steps would destroy an object in memory
    // already given up.
    void myDelete(RawPtr x) const override
    {
        Value(x).~QQ();
        myMemMgr.free(x.myRawPtr());
    }
    void mySwap(RawPtr x, RawPtr y) const override { swap(Value(x), Value(y)); }
    void myAssign(RawPtr lhs, ConstRawPtr x) const override { Value(lhs) = Value(x); }
    void myAssign(RawPtr lhs, const MachineInteger& n) const override { Value(lhs) = n; }
    void myAssign(RawPtr lhs, const ZZ& N) const override { Value(lhs) = QQ(N); }
    void myAssignZero(RawPtr lhs) const override { Value(lhs) = 0; }

    void myNegate(RawPtr lhs, ConstRawPtr x) const override { Value(lhs) = -Value(x); }
    // The right side is computed before the assignment to lhs, so lhs may be the same element as x
    // or y. The subtraction and multiplication kernels below follow the same pattern.
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        Value(lhs) = Value(x) + Value(y);
    }
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        Value(lhs) = Value(x) - Value(y);
    }
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        Value(lhs) = Value(x) * Value(y);
    }
    // The caller must have made sure that the quotient exists. The divisibility call stays outside
    // the assertion because it also writes the quotient to lhs: inside, it would vanish in a build
    // where assertions expand to nothing.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        const bool ok = myIsDivisible(lhs, x, y);
        ZARTA_ASSERT(ok);
    }
    // A zero divisor is refused first, with lhs untouched. In the rationals any other divisor
    // works. In the integers lhs is written before the answer is known: 7 by 2 stores 3 and
    // returns false because the remainder is 1, while 6 by 2 stores 3 and returns true.
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        if (IsZero(Value(y)))
            return false;
        if (myKind == Kind::Rationals) {
            Value(lhs) = Value(x) / Value(y);
            return true;
        }
        // Quotient and remainder go to local variables, so x and y are still intact while GMP
        // reads them, even if one of them is lhs. The numerators suffice because integral values
        // have denominator 1.
        ZZ q, r;
        mpz_tdiv_qr(mpzref(q), mpzref(r), mpzref(num(Value(x))), mpzref(num(Value(y))));
        Value(lhs) = QQ(q);
        return IsZero(r);
    }
    // GMP returns a nonnegative gcd, and 0 for two zeros, so the integers need no sign correction:
    // 4 and 6 give 2. The rationals use the field helper, whose result is 0 for two zeros and 1
    // otherwise.
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        if (myKind == Kind::Rationals) {
            myFieldGcd(lhs, x, y);
            return;
        }
        ZZ g;
        mpz_gcd(mpzref(g), mpzref(num(Value(x))), mpzref(num(Value(y))));
        Value(lhs) = QQ(g);
    }

    // This ring has no symbols, and the lookup test expects the error to name myNew(symbol), not
    // this method: the constructor from a symbol is refused before a value is asked for.
    RingElem mySymbolValue(const symbol& /*s*/) const override
    {
        ZARTA_THROW("symbol not in ring", "OrderedTestRing::mySymbolValue");
    }

    void myOutput(std::ostream& out, ConstRawPtr x) const override { out << Value(x); }
    void myOutputSelf(std::ostream& out) const override
    {
        out << (myKind == Kind::Integers ? "TestZZ" : "TestQQ");
    }
    void myOutputSelf(OpenMathOutput& OMOut) const override
    {
        OMOut << OpenMathSymbol("testing", myKind == Kind::Integers ? "TestZZ" : "TestQQ");
    }
    // Numerator and denominator are both written, also when the denominator is 1. The ring's own
    // name is not written here; it comes from myOutputSelf.
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override
    {
        OMOut << num(Value(x)) << den(Value(x));
    }

    bool myIsZero(ConstRawPtr x) const override { return IsZero(Value(x)); }
    bool myIsOne(ConstRawPtr x) const override { return IsOne(Value(x)); }
    // N is written after the integrality test has passed, so a false answer leaves the caller's
    // number as it was.
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override
    {
        if (!IsIntegral(Value(x)))
            return false;
        N = num(Value(x));
        return true;
    }
    bool myIsRational(QQ& q, ConstRawPtr x) const override
    {
        q = Value(x);
        return true;
    }
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override { return Value(x) == Value(y); }
    // The comparison of the two values is first reduced to its sign and then scaled, so the answer
    // is one of -5, 0 and 5, whatever magnitude the underlying cmp returns.
    int myCmp(ConstRawPtr x, ConstRawPtr y) const override
    {
        const int c = cmp(Value(x), Value(y));
        return c < 0 ? -5 : (c > 0 ? 5 : 0);
    }
    // N receives the floor in both cases; the return value tells whether it is exact. For -7/2
    // that is -4 with false, for 3 it is 3 with true.
    bool myFloor(ZZ& N, ConstRawPtr x) const override
    {
        N = floor(Value(x));
        return IsIntegral(Value(x));
    }

    ideal myNewIdeal(const std::vector<RingElem>& /*gens*/) const override
    {
        ZARTA_THROW(ERR::NYI, "OrderedTestRing::myNewIdeal");
    }
    RingHom myCompose(const RingHom& /*phi*/, const RingHom& /*theta*/) const override
    {
        ZARTA_THROW(ERR::NYI, "OrderedTestRing::myCompose");
    }

    // No limit on the size of the result is set here. The tests of powers that are too large
    // depend on this: the refusal they expect must come from the code that calls this kernel.
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override
    {
        mySequentialPower(lhs, x, n);
    }

private:
    // The casts are unchecked, so the raw pointer must come from NewValue of a ring of this class.
    // Elements of another ring class would be misread without notice, which is why rings are
    // compared before a kernel is called.
    static QQ& Value(RawPtr x) { return *static_cast<QQ*>(x.myRawPtr()); }
    static const QQ& Value(ConstRawPtr x) { return *static_cast<const QQ*>(x.myRawPtr()); }
    // The slice object guards the slot while the copy constructor runs: if that throws, the slot
    // returns to the pool. Ownership is released once the value exists, and from then on myDelete
    // must be called for it.
    RawPtr NewValue(const QQ& q) const
    {
        AutoPtrSlice slice(myMemMgr, myMemMgr.alloc());
        new (slice.mySlice()) QQ(q);
        return RawPtr(slice.myRelease());
    }

    // Members are built in this order and destroyed in reverse, so the pool exists before the
    // first element takes a slot and is still there when the two stored elements give theirs back.
    // Moving the pool below them would break both ends.
    const Kind myKind;
    // It is mutable because the kernels that allocate and free are const methods.
    mutable MemPoolFast myMemMgr;
    RingElem myZeroElem;
    RingElem myOneElem;
};

// The returned handle is the first outside holder of the new object, and the ring dies with its
// last holder. Two calls give two different rings whose elements must not be mixed.
ring NewTestZZ()
{
    return ring(new OrderedTestRing(OrderedTestRing::Kind::Integers));
}

ring NewTestQQ()
{
    return ring(new OrderedTestRing(OrderedTestRing::Kind::Rationals));
}

// The fraction may be given unreduced or with a negative denominator; a test below builds 4/-6 and
// expects it to print as -2/3.
QQ Frac(long n, long d)
{
    return QQ(ZZ(n), ZZ(d));
}

// ---------------------------------------------------------------------------------------------
// The ring handle

TEST(Ring, NewRingHasOneHolderAlthoughItStoresItsZeroAndOne)
{
    const ring R = NewResidueRing(5);
    EXPECT_EQ(R->myRefCount(), 1);
    {
        // The copied handle raises the count to 2 and the element, which holds a handle of its
        // own, raises it to 3. Both go at the end of the block, and the ring's stored zero and one
        // do not show in the figure.
        const ring copy(R);
        EXPECT_EQ(R->myRefCount(), 2);
        const RingElem x(R, 3);
        EXPECT_EQ(R->myRefCount(), 3);
    }
    EXPECT_EQ(R->myRefCount(), 1);
}

TEST(Ring, LastHolderDestroysTheRingExactlyOnce)
{
    // The counter is static and goes on across tests, so the checks compare with its value at the
    // start instead of with fixed numbers.
    const int before = ResidueRing::ourDestroyedCount;
    {
        ring R = NewResidueRing(7);
        // The element is the second holder of the first ring. Assigning a new ring to R drops one
        // holder, and the product 3*3 = 9 = 2 modulo 7 shows that the first ring still works. Both
        // rings are destroyed at the end of the block, hence the increase by 2.
        RingElem x(R, 3);
        R = NewResidueRing(11); // the first ring lives on in x
        EXPECT_EQ(ResidueRing::ourDestroyedCount, before);
        EXPECT_EQ(Text(owner(x)), "Residues(7)");
        EXPECT_EQ(Text(x * x), "2");
    }
    EXPECT_EQ(ResidueRing::ourDestroyedCount, before + 2);
}

TEST(Ring, ConstructorThatRaisesAfterBuildingItsElementsLeavesNothing)
{
    const int before = ResidueRing::ourDestroyedCount;
    // When a constructor throws, C++ destroys the members already built but does not run the
    // destructor of the class itself, so the counter must not move. The stored elements have by
    // then been made with handles on the unfinished ring.
    ExpectError([] { NewResidueRing(1); }, ERR::BadArg, "ResidueRing(m)");
    EXPECT_EQ(ResidueRing::ourDestroyedCount, before); // its destructor never ran
}

TEST(Ring, TemporaryHandlesMadeByTheRingLeaveItsCount)
{
    // The stored elements are built from temporary handles, and so is a named element.
    const ring R = NewResidueRing(5, "g", 2);
    EXPECT_EQ(R->myRefCount(), 1);
    EXPECT_EQ(Text(RingElem(R, symbol("g"))), "2");
    EXPECT_EQ(R->myRefCount(), 1);
}

TEST(Ring, SelfAssignmentOfTheOnlyHandleKeepsTheRing)
{
    const int before = ResidueRing::ourDestroyedCount;
    ring R = NewResidueRing(3);
    // The reference gives the handle a second name, so the assignment is a self-assignment in
    // disguise. An assignment that released the old ring before taking hold of the new one would
    // destroy it here, as the count is 1.
    const ring& alias = R;
    R = alias;
    EXPECT_EQ(ResidueRing::ourDestroyedCount, before);
    EXPECT_EQ(R->myRefCount(), 1);
}

TEST(Ring, HandlesAreEqualOnlyForTheSameObject)
{
    const ring R = NewResidueRing(5);
    // It has the same modulus as R but is another object, and equality of handles goes by object.
    // Code that compares rings must therefore pass the handle on instead of building an equal ring
    // again.
    const ring S = NewResidueRing(5);
    const ring copy = R;
    EXPECT_TRUE(R == copy);
    EXPECT_FALSE(R != copy);
    EXPECT_FALSE(R == S);
    EXPECT_TRUE(R != S);
    EXPECT_TRUE(owner(RingElem(R)) == R);
}

TEST(Ring, SerialNumbersCountEveryRingOfAnyKind)
{
    // The expected numbers are consecutive, so no other ring may be created between these three
    // lines, not even a temporary one.
    const ring R = NewResidueRing(5);
    const ring S = NewTestQQ();
    const ring T = NewResidueRing(5);
    EXPECT_GE(R->myID, 1);
    EXPECT_EQ(S->myID, R->myID + 1);
    EXPECT_EQ(T->myID, R->myID + 2);
}

TEST(Ring, FreeFunctionsForwardToTheRing)
{
    const ring F = NewResidueRing(5, "g", 2);
    // Six is composite, so 2*3 = 0 in this ring: it has zero divisors and is neither an integral
    // domain nor a field.
    const ring Z6 = NewResidueRing(6);
    const ring Z = NewTestZZ();
    EXPECT_TRUE(IsField(F) && IsIntegralDomain(F) && IsGCDDomain(F) && IsCommutative(F));
    EXPECT_FALSE(IsOrderedDomain(F));
    EXPECT_FALSE(IsField(Z6) || IsIntegralDomain(Z6) || IsGCDDomain(Z6));
    EXPECT_TRUE(IsOrderedDomain(Z) && IsGCDDomain(Z) && !IsField(Z));
    EXPECT_EQ(characteristic(F), 5);
    EXPECT_EQ(characteristic(Z), 0);
    EXPECT_TRUE(IsZero(zero(F)));
    EXPECT_TRUE(IsOne(one(F)));
    EXPECT_TRUE(owner(zero(F)) == F);
    ASSERT_EQ(symbols(F).size(), 1u);
    EXPECT_EQ(Text(symbols(F)[0]), "g");
    EXPECT_TRUE(symbols(Z).empty());
    EXPECT_EQ(Text(F), "Residues(5)");

    EXPECT_EQ(OpenMathText(F), "( testing.Residues 5 )");
}

// ---------------------------------------------------------------------------------------------
// Defaults and helpers of the abstract ring

TEST(Ring, GenericEmbeddingOfRationals)
{
    const ring F3 = NewResidueRing(3);
    const ring F5 = NewResidueRing(5);
    const ring Z = NewTestZZ();
    const ring Q = NewTestQQ();
    // The image is the numerator divided by the denominator in the ring. Modulo 3, 1/2 is 2
    // because 2*2 = 4 = 1. Modulo 5, the inverse of 2 is 3 and -3 is 2, so -3/2 is 2*3 = 6 = 1.
    EXPECT_EQ(Text(RingElem(F3, Frac(1, 2))), "2");
    EXPECT_EQ(Text(RingElem(F5, Frac(-3, 2))), "1");
    EXPECT_EQ(Text(RingElem(Q, Frac(-3, 2))), "-3/2");
    EXPECT_EQ(Text(RingElem(Z, Frac(6, 3))), "2");

    const std::string newWhere = "RingBase::myNew(QQ) -- generic embedding function";
    // The three failures differ: in the integers 2 does not divide 1, whereas modulo 3 and modulo
    // 5 the denominators 3 and 10 become zero.
    ExpectError([&] { RingElem(Z, Frac(1, 2)); }, ERR::EmbedQQFailed, newWhere);
    ExpectError([&] { RingElem(F3, Frac(1, 3)); }, ERR::EmbedQQFailed, newWhere);
    ExpectError([&] { RingElem(F5, Frac(7, 10)); }, ERR::EmbedQQFailed, newWhere);

    // The integers' division kernel writes a truncated quotient even when it fails, and for 1/2
    // that would be 0. That x still prints as 7 shows the quotient is not formed in the target
    // itself.
    RingElem x(Z, 7);
    ExpectError([&] { x = Frac(1, 2); }, ERR::EmbedQQFailed,
                "RingBase::myAssign(RawPtr,QQ) -- generic embedding function");
    EXPECT_EQ(Text(x), "7");
    x = Frac(-8, 2);
    EXPECT_EQ(Text(x), "-4");
}

TEST(Ring, SymbolLookupFindsOnlyTheRingsOwnSymbols)
{
    const ring F = NewResidueRing(7, "g", 3);
    EXPECT_EQ(Text(RingElem(F, symbol("g"))), "3");
    ExpectError([&] { RingElem(F, symbol("h")); }, ERR::nonstandard, "myNew(symbol)");
    ExpectError([&] { RingElem(NewTestZZ(), symbol("g")); }, ERR::nonstandard, "myNew(symbol)");
    try {
        // The symbol has the same head but carries an index, so it is not the ring's g. The error
        // is caught by hand here because its message is to be compared, not just its code and
        // place.
        RingElem(F, symbol("g", 1));
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myMessage(), "symbol not in ring");
    }
}

TEST(Ring, DefaultTestsOfUnitsMinusOneAndDoubles)
{
    const ring Z6 = NewResidueRing(6);
    const ring Z = NewTestZZ();
    struct Case
    {
        ring R;
        long value;
        bool invertible;
        bool minusOne;
    };
    // Modulo 6 the value 5 is both a unit, as 5*5 = 25 = 1, and equal to -1; 3 shares a factor
    // with 6 and has no inverse. In the integers 1 and -1 are the units, so 2 is refused.
    const std::vector<Case> cases = {{Z6, 5, true, true},   {Z6, 3, false, false},
                                     {Z6, 0, false, false}, {Z, -1, true, true},
                                     {Z, 2, false, false},  {Z, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.R) + " " + Text(c.value));
        const RingElem x(c.R, c.value);
        EXPECT_EQ(IsInvertible(x), c.invertible);
        EXPECT_EQ(IsMinusOne(x), c.minusOne);
    }

    double d = 7.5;
    EXPECT_TRUE(IsDouble(d, RingElem(Z)));
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(IsDouble(d, RingElem(NewTestQQ(), Frac(-3, 4))));
    EXPECT_EQ(d, -0.75);
    // The preset value is one that no conversion here could give, so its survival proves that a
    // failed conversion does not write to d. 2^2000 is far beyond the range of a double.
    d = 7.5;
    EXPECT_FALSE(IsDouble(d, RingElem(Z, power(ZZ(2), 2000))));
    EXPECT_EQ(d, 7.5);
}

TEST(Ring, AddMulIsZeroAddsTheProduct)
{
    const ring F = NewResidueRing(7);
    RingElem lhs(F, 1), y(F, 3), z(F, 2), tmp(F);
    // First 1 + 3*2 = 7 = 0. The second call starts from that zero and gives 0 + 6 = 6, so it
    // depends on the first. The form with a scratch element leaves the product in it, here also 6.
    EXPECT_TRUE(F->myAddMulIsZero(raw(lhs), raw(y), raw(z)));
    EXPECT_TRUE(IsZero(lhs));
    EXPECT_FALSE(F->myAddMulIsZero(raw(lhs), raw(tmp), raw(y), raw(z)));
    EXPECT_EQ(lhs, 6);
    EXPECT_EQ(tmp, 6);
}

TEST(Ring, DefaultsThatRaise)
{
    const ring F = NewResidueRing(5);
    const ring Z6 = NewResidueRing(6);
    RingElem a(F, 2), b(F, 3), c(F), d(F);
    RingElem u(Z6, 2), v(Z6, 3), w(Z6);
    ZZ N;
    struct Case
    {
        std::function<void()> f;
        ERR::ID code;
        std::string where;
    };
    // The extended gcd raises different codes: modulo 5 the ring is a GCD domain and the operation
    // is merely not implemented, modulo 6 the ring fails the GCD-domain test. The sign reports the
    // comparison's error because the default sign is found by comparing with zero.
    const std::vector<Case> cases = {
        {[&] { IsIrred(a); }, ERR::SERIOUS, "RingBase::myIsIrred(rawx)"},
        {[&] { Z6->myGcd(raw(w), raw(u), raw(v)); }, ERR::SERIOUS, "RingBase::myGcd(,,)"},
        {[&] { F->myExgcd(raw(c), raw(d), raw(w), raw(a), raw(b)); }, ERR::NYI,
         "RingBase::myExgcd(,,)"},
        {[&] { Z6->myExgcd(raw(w), raw(w), raw(w), raw(u), raw(v)); }, ERR::NotGCDDomain,
         "RingBase::myExgcd(,,)"},
        {[&] { F->myCmp(raw(a), raw(b)); }, ERR::SERIOUS, "RingBase::myCmp should never be called"},
        {[&] { F->mySign(raw(a)); }, ERR::SERIOUS, "RingBase::myCmp should never be called"},
        {[&] { F->myFloor(N, raw(a)); }, ERR::SERIOUS, "RingBase::myFloor should never be called"},
        {[&] { F->myPowerBigExp(raw(c), raw(a), power(ZZ(2), 40)); }, ERR::ExpTooBig, "power(r,N)"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Several rows expect the same place text, so the index is what tells them apart in a
        // failure report.
        SCOPED_TRACE(i);
        ExpectError(cases[i].f, cases[i].code, cases[i].where);
    }
}

TEST(Ring, DefaultSignIsExactlyMinusOneZeroOrOne)
{
    const ring Q = NewTestQQ();
    const RingElem x(Q, Frac(-7, 2));
    // The raw comparison gives -5 for this ring, and the sign made from it must be -1. Both are
    // checked so that the second result is seen to be a reduction of the first.
    EXPECT_EQ(Q->myCmp(raw(x), raw(zero(Q))), -5);
    EXPECT_EQ(Q->mySign(raw(x)), -1);
    EXPECT_EQ(Q->mySign(raw(-x)), 1);
    EXPECT_EQ(Q->mySign(raw(zero(Q))), 0);
}

TEST(Ring, GenericLcmAndGcdQuot)
{
    const ring Z = NewTestZZ();
    const RingElem four(Z, 4), six(Z, 6), zeroZ(Z);
    EXPECT_EQ(lcm(four, six), 12);
    EXPECT_EQ(lcm(zeroZ, six), 0);
    EXPECT_EQ(lcm(six, zeroZ), 0);

    RingElem g(Z), xq(Z), yq(Z);
    GcdQuot(g, xq, yq, four, six);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(xq * g, four);
    EXPECT_EQ(yq * g, six);
    // For two zeros the gcd is zero, so the quotients cannot be found by division; all three
    // outputs must simply be zero.
    GcdQuot(g, xq, yq, zeroZ, zeroZ);
    EXPECT_TRUE(IsZero(g) && IsZero(xq) && IsZero(yq));

    // Outputs that are the inputs themselves.
    RingElem x(Z, 12), y(Z, 18), h(Z);
    // The first output is x and the second is y, which are also the inputs. The results are gcd 6
    // in x, 12/6 = 2 in y and 18/6 = 3 in h, so neither input may be overwritten while it is still
    // needed. Using one element for two outputs is refused below.
    GcdQuot(x, y, h, x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(h, 3);

    ExpectError([&] { GcdQuot(g, g, yq, four, six); }, ERR::BadArg, "GcdQuot(g,xq,yq,x,y)");

    const ring F = NewResidueRing(7);
    RingElem fg(F), fx(F), fy(F);
    // In a field the gcd of 3 and 0 is 1, so the quotients are the two elements themselves.
    GcdQuot(fg, fx, fy, RingElem(F, 3), RingElem(F));
    EXPECT_EQ(fg, 1);
    EXPECT_EQ(fx, 3);
    EXPECT_EQ(fy, 0);
}

TEST(Ring, FieldGcdIsZeroOnlyForTwoZeros)
{
    const ring F = NewResidueRing(7);
    // The output starts at 5, so a zero result must really have been written by the call.
    RingElem lhs(F, 5);
    const RingElem zeroF(F), three(F, 3);
    F->myFieldGcd(raw(lhs), raw(zeroF), raw(zeroF));
    EXPECT_TRUE(IsZero(lhs));
    F->myFieldGcd(raw(lhs), raw(zeroF), raw(three));
    EXPECT_TRUE(IsOne(lhs));
    EXPECT_EQ(gcd(three, RingElem(F, 2)), 1);
}

TEST(Ring, MyPowerHandlesTrivialCasesWithoutThePowerAlgorithm)
{
    const ring F = NewResidueRing(11);
    const ResidueRing& impl = AsResidueRing(F);
    struct Case
    {
        long base;
        long exponent;
        long expected;
    };
    // The exponents 0 and 1, the bases 0, 1 and -1, and squaring need no general algorithm. Modulo
    // 11 the value 10 is -1, so the parity of the exponent decides: 10^7 is 10 and 10^8 is 1.
    const std::vector<Case> cases = {{0, 0, 1}, {3, 0, 1},   {3, 1, 3},  {0, 5, 0},
                                     {1, 9, 1}, {10, 7, 10}, {10, 8, 1}, {3, 2, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.base) + "^" + Text(c.exponent));
        const RingElem x(F, c.base);
        RingElem lhs(F, 4), bigLhs(F, 4);
        // The ring counts the calls that reach its own power algorithm. The count is reset for
        // each row, and both the machine exponent and the ZZ exponent must leave it at 0.
        impl.myPowerCalls = 0;
        F->myPower(raw(lhs), raw(x), static_cast<std::int32_t>(c.exponent));
        F->myPower(raw(bigLhs), raw(x), ZZ(c.exponent));
        EXPECT_EQ(lhs, c.expected);
        EXPECT_EQ(bigLhs, c.expected);
        EXPECT_EQ(impl.myPowerCalls, 0);
    }
    const RingElem minusOne(F, -1);
    RingElem lhs(F);
    // The exponent has 101 bits and could not be passed as a machine integer, but for base -1 its
    // parity is enough, and 2^100 + 1 is odd.
    F->myPower(raw(lhs), raw(minusOne), power(ZZ(2), 100) + 1);
    EXPECT_TRUE(IsMinusOne(lhs));
    EXPECT_EQ(impl.myPowerCalls, 0);

    F->myPower(raw(lhs), raw(RingElem(F, 2)), ZZ(10));
    EXPECT_EQ(lhs, 1); // 2^10 = 1024 = 93*11 + 1
    EXPECT_EQ(impl.myPowerCalls, 1);
    // The base 2 is no trivial case modulo 11, so the exponent matters: 2^31 is one more than the
    // largest value of a signed 32-bit integer.
    ExpectError([&] { F->myPower(raw(lhs), raw(RingElem(F, 2)), power(ZZ(2), 31)); },
                ERR::ExpTooBig, "power(r,N)");
}

TEST(Ring, BinaryAndSequentialPowersMatchRepeatedMultiplication)
{
    const ring F = NewResidueRing(101);
    // Besides 0 and 1 the bases include 100, which is -1 modulo 101. Exponent 0 is tried for each
    // of them, so 0^0 = 1 is part of what the three algorithms must agree on.
    for (long base : {0L, 1L, 2L, 57L, 100L}) {
        RingElem expected(F, 1);
        const RingElem x(F, base);
        for (std::int32_t n = 0; n <= 40; ++n) {
            SCOPED_TRACE(Text(base) + "^" + Text(n));
            RingElem bin(F), big(F), seq(F), aliased(x);
            F->myBinaryPower(raw(bin), raw(x), n);
            F->myBinaryPower(raw(big), raw(x), ZZ(n));
            F->mySequentialPower(raw(seq), raw(x), n);
            // The output is the base itself, so the algorithm must keep the base somewhere else
            // before it starts writing the result.
            F->myBinaryPower(raw(aliased), raw(aliased), n);
            EXPECT_EQ(bin, expected);
            EXPECT_EQ(big, expected);
            EXPECT_EQ(seq, expected);
            EXPECT_EQ(aliased, expected);
            // This comes after the checks, so at the top of the loop expected equals x^n. It is
            // plain repeated multiplication and independent of the power algorithms under test.
            expected *= x;
        }
    }
    // A big exponent: 3^(2^40) mod 101 by Fermat, 2^40 = 100*k + 76 and 3^76 mod 101.
    RingElem big(F), small(F);
    // As 101 is prime and does not divide 3, 3^100 = 1 modulo 101, so just the last two digits of
    // 2^40 = 1099511627776 count, which are 76.
    F->myBinaryPower(raw(big), raw(RingElem(F, 3)), power(ZZ(2), 40));
    F->myBinaryPower(raw(small), raw(RingElem(F, 3)), std::int32_t{76});
    EXPECT_EQ(big, small);
}

// ---------------------------------------------------------------------------------------------
// Ring elements

TEST(RingElem, ConstructsFromScalarsAndCopies)
{
    const ring F = NewResidueRing(7);
    const ring Q = NewTestQQ();
    EXPECT_EQ(Text(RingElem(F)), "0");
    EXPECT_EQ(Text(RingElem(F, -1)), "6");
    EXPECT_EQ(Text(RingElem(F, 4294967295u)), "3");
    EXPECT_EQ(Text(RingElem(F, Z("-100000000000000000000"))), "5");
    EXPECT_EQ(Text(RingElem(Q, Frac(4, -6))), "-2/3");
    const RingElem x(Q, 5);
    RingElem copy(x);
    // The braces matter: with round brackets, ConstRefRingElem(x) here would be read as a
    // parameter named x, and the line would declare a function.
    const RingElem fromRef(ConstRefRingElem{x});
    copy += 1;
    EXPECT_EQ(x, 5);
    EXPECT_EQ(copy, 6);
    EXPECT_EQ(fromRef, 5);
    EXPECT_TRUE(owner(copy) == Q);
}

TEST(RingElem, ScalarAssignmentKeepsTheRing)
{
    const ring F = NewResidueRing(7);
    RingElem x(F, 2);
    // Assigning a scalar replaces the value and leaves the owner alone, so the scalar is brought
    // into the ring the element already has: 10 becomes 3, -1 becomes 6 and 1/2 becomes 4 modulo
    // 7.
    x = 10;
    EXPECT_EQ(Text(x), "3");
    x = ZZ(-1);
    EXPECT_EQ(Text(x), "6");
    x = Frac(1, 2);
    EXPECT_EQ(Text(x), "4");
    EXPECT_TRUE(owner(x) == F);
}

TEST(RingElem, ReferencesReadAndWriteTheReferencedValue)
{
    const ring F = NewResidueRing(7);
    RingElem x(F, 2), y(F, 5);
    // The reference is bound to x here for good. Later assignments to rx write into x instead of
    // making rx refer to something else, which is why the checks read x.
    RefRingElem rx = x;
    const RefRingElem ry = y;
    rx = ry;
    EXPECT_EQ(x, 5);
    rx = 3;
    EXPECT_EQ(x, 3);
    rx = ZZ(4);
    rx = ConstRefRingElem(y);
    EXPECT_EQ(x, 5);
    rx = one(F);
    EXPECT_EQ(x, 1);
    rx = RingElem(F, 6);
    EXPECT_EQ(x, 6);
    // Compound operations write through the reference too: 6 + 5 = 11 = 4 modulo 7.
    rx += y;
    EXPECT_EQ(x, 4);
}

TEST(RingElem, MixedRingsAreRaisedBeforeAnyOtherTest)
{
    // Built alike, yet different rings; y is zero, so a division would also fail.
    const ring R = NewResidueRing(5);
    const ring S = NewResidueRing(5);
    RingElem x(R, 2), y(S), g(R);
    RefRingElem rx = x;
    const RefRingElem ry = y;
    const ring Z1 = NewTestZZ();
    const ring Z2 = NewTestZZ();
    const RingElem a(Z1, 1), b(Z2, 2);
    struct Case
    {
        std::function<void()> f;
        std::string where;
    };
    // The place text belongs to the operation that finds the mismatch, which is not always the one
    // written: != reports as ==, sum reports as +=, and assigning an element to a reference
    // reports as the form taking a ConstRefRingElem.
    const std::vector<Case> cases = {
        {[&] { x = y; }, "RingElem = RingElem (assignment)"},
        {[&] { x = ConstRefRingElem(y); }, "RingElem = (Const)RefRingElem (assignment)"},
        {[&] { x = ry; }, "RingElem = (Const)RefRingElem (assignment)"},
        {[&] { rx = ry; }, "RefRingElem = RefRingElem (assignment)"},
        {[&] { rx = ConstRefRingElem(y); }, "RefRingElem = ConstRefRingElem (assignment)"},
        {[&] { rx = y; }, "RefRingElem = ConstRefRingElem (assignment)"},
        {[&] { x + y; }, "RingElem + RingElem"},
        {[&] { x - y; }, "RingElem - RingElem"},
        {[&] { x* y; }, "RingElem * RingElem"},
        {[&] { x / y; }, "RingElem / RingElem"},
        {[&] { x += y; }, "RingElem += RingElem"},
        {[&] { x -= y; }, "RingElem -= RingElem"},
        {[&] { x *= y; }, "RingElem *= RingElem"},
        {[&] { x /= y; }, "RingElem /= RingElem"},
        {[&] { (void)(x == y); }, "RingElem == RingElem"},
        {[&] { (void)(x != y); }, "RingElem == RingElem"},
        {[&] { swap(x, y); }, "swap(RingElem, RingElem)"},
        {[&] { IsDivisible(x, y); }, "IsDivisible(RingElem,RingElem)"},
        {[&] { gcd(x, y); }, "gcd(RingElem, RingElem)"},
        {[&] { lcm(x, y); }, "lcm(RingElem, RingElem)"},
        {[&] { GcdQuot(g, g, g, x, y); }, "GcdQuot(g,xq,yq,x,y)"},
        {[&] {
             sum({x, y});
         },
         "RingElem += RingElem"},
        // Not ordered: the ring check still comes first.
        {[&] { cmp(x, y); }, "cmp(RingElem, RingElem)"},
        {[&] { (void)(x < y); }, "RingElem < RingElem"},
        // Ordered rings are mixed all the same.
        {[&] { cmp(a, b); }, "cmp(RingElem, RingElem)"},
        {[&] { (void)(a < b); }, "RingElem < RingElem"},
        {[&] { (void)(a <= b); }, "RingElem <= RingElem"},
        {[&] { (void)(a > b); }, "RingElem > RingElem"},
        {[&] { (void)(a >= b); }, "RingElem >= RingElem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectError(c.f, ERR::MixedRings, c.where);
    }
    // The rows above include assignments, a swap and compound operations on x. Its value is still
    // 2 and y is still zero, so the ring test comes before any write.
    EXPECT_EQ(x, 2);
    EXPECT_TRUE(IsZero(y));
}

TEST(RingElem, ArithmeticOfTwoElements)
{
    const ring F = NewResidueRing(7);
    for (long a = 0; a < 7; ++a)
        for (long b = 0; b < 7; ++b) {
            SCOPED_TRACE(Text(a) + ", " + Text(b));
            const RingElem x(F, a), y(F, b);
            // The right side is a plain integer that the comparison brings into the ring, so a - b
            // may be negative and a * b may exceed 6. Seven is prime, so a nonzero b has an
            // inverse and the quotient exists.
            EXPECT_EQ(x + y, a + b);
            EXPECT_EQ(x - y, a - b);
            EXPECT_EQ(-x + x, 0);
            EXPECT_EQ(x * y, a * b);
            if (b != 0) {
                EXPECT_EQ((x / y) * y, x);
            }
        }
}

TEST(RingElem, DivisionErrorsAndExactQuotients)
{
    const ring Z = NewTestZZ();
    const RingElem seven(Z, 7), six(Z, 6), two(Z, 2), zeroZ(Z), five(Z, 5);
    EXPECT_EQ(six / two, 3);
    EXPECT_EQ(zeroZ / five, 0);
    ExpectError([&] { seven / two; }, ERR::BadQuot, "RingElem / RingElem");
    ExpectError([&] { seven / zeroZ; }, ERR::DivByZero, "RingElem / RingElem");

    RingElem x(Z, 7);
    // Division by zero is found before the kernel writes, so x keeps its 7. Compare the next call,
    // where the divisor is not zero and the failing test has already changed x.
    ExpectError([&] { x /= zeroZ; }, ERR::DivByZero, "RingElem /= RingElem");
    EXPECT_EQ(x, 7);
    ExpectError([&] { x /= two; }, ERR::BadQuot, "RingElem /= RingElem");
    EXPECT_EQ(x, 3); // the integers' test leaves the truncated quotient
    x = 12;
    x /= two;
    EXPECT_EQ(x, 6);
}

TEST(RingElem, OperationsAcceptTheSameElementTwice)
{
    const ring F = NewResidueRing(7);
    RingElem x(F, 3), y(F, 5);
    // Through a second name, so that the compiler accepts the deliberate self-operations.
    RingElem& same = x;
    // The modulus is 7, so 3*5 = 15 gives 1. In the steps below 3*3 = 9 gives 2, 2 + 2 is 4, and
    // 4/4 is 1; an operation that wrote to x before it had finished reading it would spoil one of
    // these.
    x = x * y;
    EXPECT_EQ(x, 1);
    x = 3;
    x *= same;
    EXPECT_EQ(x, 2);
    x += same;
    EXPECT_EQ(x, 4);
    x /= same;
    EXPECT_EQ(x, 1);
    x = 3;
    x = x / same;
    EXPECT_EQ(x, 1);
    x -= same;
    EXPECT_TRUE(IsZero(x));
    x = 3;
    x = same;
    swap(x, same);
    EXPECT_EQ(x, 3);
    x = power(x, 3);
    EXPECT_EQ(x, 6);
    x = -x;
    EXPECT_EQ(x, 1);
    x = 3;
    x = x - 10;
    EXPECT_EQ(x, 0);
}

TEST(RingElem, DivisibilityTest)
{
    const ring Z = NewTestZZ();
    const RingElem zeroZ(Z), six(Z, 6), four(Z, 4), two(Z, 2);
    // Zero divides nothing here, not even zero, although 0 = q*0 has solutions: the quotient would
    // not be unique. The reverse case, zero divided by 4, is accepted.
    EXPECT_FALSE(IsDivisible(zeroZ, zeroZ));
    EXPECT_FALSE(IsDivisible(six, zeroZ));
    EXPECT_TRUE(IsDivisible(zeroZ, four));
    EXPECT_TRUE(IsDivisible(six, two));
    EXPECT_FALSE(IsDivisible(six, four));
    EXPECT_TRUE(IsDivisible(six, 3));
    EXPECT_FALSE(IsDivisible(3, six));
    EXPECT_TRUE(IsDivisible(ZZ(12), six));
    EXPECT_FALSE(IsDivisible(six, ZZ(0)));
}

TEST(RingElem, PowersWithMachineAndBigExponents)
{
    const ring F = NewResidueRing(7);
    const ring Z = NewTestZZ();
    const ring Q = NewTestQQ();
    EXPECT_EQ(power(RingElem(F, 3), 5), 5); // 243 = 34*7 + 5
    EXPECT_EQ(power(RingElem(F, 3), ZZ(5)), 5);
    // A negative exponent inverts the base: 3*5 = 15 = 1 modulo 7, so 3^-1 is 5 and 3^-2 is 25 =
    // 4.
    EXPECT_EQ(power(RingElem(F, 3), -1), 5);
    EXPECT_EQ(power(RingElem(F, 3), ZZ(-2)), 4);
    EXPECT_EQ(power(RingElem(Z), 0), 1);
    EXPECT_EQ(power(RingElem(Q, Frac(2, 3)), 3), Frac(8, 27));
    EXPECT_EQ(power(RingElem(Q, 2), -1), Frac(1, 2));
    EXPECT_EQ(power(RingElem(Q, 2), ZZ(-1)), Frac(1, 2));

    // The two exponent types treat zero to the power 0 differently: the machine form above returns
    // 1, the ZZ form raises. Their errors for 2^-1 differ too: the machine form fails in a
    // division, the ZZ form in a test for a unit.
    ExpectError([&] { power(RingElem(Z), ZZ(0)); }, ERR::BadPwrZero, "power(RingElem, N)");
    ExpectError([&] { power(RingElem(Z), ZZ(-3)); }, ERR::BadPwrZero, "power(RingElem, N)");
    ExpectError([&] { power(RingElem(Z), -1); }, ERR::BadPwrZero, "power(RingElem, n)");
    ExpectError([&] { power(RingElem(Z, 2), -1); }, ERR::BadQuot, "RingElem /= RingElem");
    ExpectError([&] { power(RingElem(Z, 2), ZZ(-1)); }, ERR::NotUnit,
                "power(RingElem, N) and N < 0");

    const RingElem minusOne(F, -1);
    const ResidueRing& impl = AsResidueRing(F);
    // From here the base is -1, and the counter shows that no power algorithm runs. Parity alone
    // decides, also for negative exponents: 4294967295 is odd and gives -1, -2147483648 is even
    // and gives 1.
    impl.myPowerCalls = 0;
    EXPECT_EQ(power(minusOne, 7), -1);
    EXPECT_EQ(power(minusOne, -8), 1);
    EXPECT_EQ(power(minusOne, 4294967295u), -1);
    EXPECT_EQ(power(minusOne, -2147483647 - 1), 1);
    EXPECT_EQ(power(minusOne, power(ZZ(2), 100)), 1);
    EXPECT_EQ(power(minusOne, -power(ZZ(2), 100) - 1), -1);
    EXPECT_EQ(impl.myPowerCalls, 0);

    // Exponents of 2^31 or more reach the ring's big-exponent power, absent here.
    ExpectError([&] { power(RingElem(F, 3), 4294967295u); }, ERR::ExpTooBig, "power(r,N)");
    ExpectError([&] { power(RingElem(F, 3), -2147483647 - 1); }, ERR::ExpTooBig, "power(r,N)");
    ExpectError([&] { power(RingElem(F, 3), power(ZZ(2), 31)); }, ERR::ExpTooBig, "power(r,N)");
    // 3^6 = 1 modulo 7, so exponents may be reduced modulo 6. 2147483647 is the largest machine
    // exponent the ring's own algorithm accepts, and it leaves 1, so both sides are 3.
    EXPECT_EQ(power(RingElem(F, 3), 2147483647), power(RingElem(F, 3), 2147483647 % 6));
}

TEST(RingElem, PowersTooLargeToBuildRaiseAnError)
{
    // Rational values of a ring of characteristic 0 whose own power algorithm sets no bound.
    const ring Z = NewTestZZ();
    const ring Q = NewTestQQ();
    const RingElem big(Z, power(ZZ(2), 1 << 20));
    const RingElem third(Q, Frac(1, 3));
    // The first base is 2^(2^20), and its 4096th power would be 2^(2^32). In the last row the
    // inverted base has numerator 2^30, which gives 2^(30 * 2^28), about 8 * 10^9 bits. The
    // negative exponents show that the denominator counts too once the base is inverted.
    const std::function<void()> tooBig[] = {
        [&] { power(big, 4096); },
        [&] { power(big, ZZ(4096)); },
        [&] { power(RingElem(Z, 3), power(ZZ(2), 40)); },
        [&] { power(RingElem(Z, 3), 4294967295u); },
        [&] { power(third, -2147483647 - 1); },
        [&] { power(third, -power(ZZ(2), 33)); },
        [&] { power(RingElem(Q, Frac(3, 1 << 30)), -(1 << 28)); },
    };
    for (std::size_t i = 0; i < std::size(tooBig); ++i) {
        SCOPED_TRACE(i);
        ExpectError(tooBig[i], ERR::ExpTooBig, "power(r,N)");
    }
    // Powers within the bound, and of 0, 1 and -1, are computed.
    EXPECT_EQ(power(big, 2), RingElem(Z, power(ZZ(2), 1 << 21)));
    EXPECT_EQ(power(third, -3), 27);
    EXPECT_EQ(power(RingElem(Z, -1), power(ZZ(2), 40) + 1), -1);
    EXPECT_EQ(power(RingElem(Q, 1), 4294967295u), 1);
    {
        // The integers modulo (0) compute powers by repeated squaring of their integers.
        const GlobalManager manager;
        const QuotientRing Z0(new GeneralQuotientRingImpl(RingZ(), ideal(RingZ(), {})));
        ExpectError([&] { power(RingElem(Z0, 3), power(ZZ(2), 40)); }, ERR::ExpTooBig,
                    "power(r,N)");
        ExpectError([&] { power(RingElem(Z0, power(ZZ(2), 1000)), 2147483647); }, ERR::ExpTooBig,
                    "power(r,N)");
        EXPECT_EQ(power(RingElem(Z0, 3), 5), 243);
    }
    // Values that are not rationals, and rings of positive characteristic, set their own limits.
    const ring F = NewResidueRing(7);
    EXPECT_EQ(power(RingElem(F, 3), 2147483647), power(RingElem(F, 3), 2147483647 % 6));
}

TEST(RingElem, GcdAndLcmNeedAGCDDomain)
{
    const ring Z6 = NewResidueRing(6);
    const RingElem x(Z6, 2), y(Z6, 3);
    RingElem g(Z6), xq(Z6), yq(Z6);
    ExpectError([&] { gcd(x, y); }, ERR::NotGCDDomain, "gcd(x,y)");
    ExpectError([&] { lcm(x, y); }, ERR::NotGCDDomain, "lcm(x,y)");
    ExpectError([&] { GcdQuot(g, xq, yq, x, y); }, ERR::NotGCDDomain, "GcdQuot(g,xq,yq,x,y)");
    // With a scalar no GCD-domain test comes first: the ring's own gcd answers.
    ExpectError([&] { gcd(x, 3); }, ERR::SERIOUS, "RingBase::myGcd(,,)");

    const ring Z = NewTestZZ();
    const RingElem four(Z, 4);
    EXPECT_EQ(gcd(four, 6), 2);
    EXPECT_EQ(gcd(6, four), 2);
    EXPECT_EQ(gcd(four, ZZ(10)), 2);
    EXPECT_EQ(gcd(ZZ(0), four), 4);
    EXPECT_EQ(gcd(four, RingElem(Z, 6)), 2);
}

TEST(RingElem, SumAddsInOrder)
{
    const ring F = NewResidueRing(7);
    try {
        // An empty list names no ring, so there is no zero to return. The error is examined by
        // hand because the message is checked as well as the code and the place.
        sum({});
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::nonstandard);
        EXPECT_EQ(err.myMessage(), "Untyped empty sum");
        EXPECT_EQ(err.myWhere(), "sum(list or vector)");
    }
    const std::vector<RingElem> one{RingElem(F, 4)};
    // The sum of a single element must be a copy: adding 1 to it may not change the 4 in the
    // vector.
    RingElem single = sum(one);
    single += 1;
    EXPECT_EQ(one[0], 4);
    EXPECT_EQ(single, 5);
    EXPECT_EQ(sum({RingElem(F, 4), RingElem(F, 5), RingElem(F, 6)}), 1);
}

TEST(RingElem, ArithmeticWithScalarsOnEitherSide)
{
    const ring Z = NewTestZZ();
    const ring Q = NewTestQQ();
    const RingElem x(Z, 10);
    EXPECT_EQ(x * 3, 3 * x);
    EXPECT_EQ(x * 3, 30);
    EXPECT_EQ(x - 3, 7);
    EXPECT_EQ(3 - x, -7);
    EXPECT_EQ(x + 3, 13);
    EXPECT_EQ(3 + x, 13);
    EXPECT_EQ(ZZ(3) - x, -7);
    EXPECT_EQ(x - ZZ(3), 7);
    EXPECT_EQ(x + ZZ(3), ZZ(13));
    EXPECT_EQ(ZZ(2) * x, x * ZZ(2));
    // 4/2 is the integer 2, so it has an image in the integers and the operation succeeds. The
    // halves further down have none.
    EXPECT_EQ(x + Frac(4, 2), 12);
    EXPECT_EQ(Frac(4, 2) - x, -8);
    EXPECT_EQ(Frac(4, 2) * x, 20);
    EXPECT_TRUE(x == 10 && 10 == x && x != 11 && 11 != x);
    EXPECT_TRUE(x == ZZ(10) && ZZ(10) == x && x != ZZ(11) && ZZ(11) != x);
    EXPECT_TRUE(x == Frac(20, 2) && Frac(20, 2) == x && x != Frac(21, 3) && Frac(21, 3) != x);

    const std::string embed = "RingBase::myNew(QQ) -- generic embedding function";
    ExpectError([&] { x + Frac(1, 2); }, ERR::EmbedQQFailed, embed);
    // Comparing with a rational that has no image raises an error; it does not answer false.
    // Callers that just want to know must test integrality first.
    ExpectError([&] { (void)(x == Frac(1, 2)); }, ERR::EmbedQQFailed, embed);

    // The value runs through 5, 3 and 6 here, then through 12, 14 and 13, using machine integers,
    // ZZ and QQ in turn.
    RingElem y(Z, 1);
    y += 4;
    y -= ZZ(2);
    y *= Frac(6, 3);
    EXPECT_EQ(y, 6);
    y *= ZZ(2);
    y += Frac(2, 1);
    y -= 1;
    EXPECT_EQ(y, 13);

    const RingElem h(Q, Frac(1, 2));
    EXPECT_EQ(h + Frac(1, 3), Frac(5, 6));
    EXPECT_EQ(Frac(1, 3) - h, Frac(-1, 6));
    EXPECT_EQ(h * 4, 2);
    EXPECT_TRUE(h == Frac(1, 2));
}

TEST(RingElem, DivisionByAndOfScalars)
{
    const ring Z = NewTestZZ();
    const ring F5 = NewResidueRing(5);
    const RingElem seven(Z, 7), zeroZ(Z), x(F5, 3), zeroF(F5);
    EXPECT_EQ(RingElem(Z, 6) / 2, 3);
    EXPECT_EQ(12 / RingElem(Z, 4), 3);
    EXPECT_EQ(RingElem(Z, 6) / ZZ(-3), -2);
    EXPECT_EQ(ZZ(12) / RingElem(Z, 4), 3);
    EXPECT_EQ(RingElem(Z, 6) / Frac(2, 1), 3);
    EXPECT_EQ(Frac(12, 1) / RingElem(Z, 4), 3);
    // Modulo 5 the inverse of 2 is 3, so 3/2 is 9 = 4, and the inverse of 3 is 2, so 2/3 is 4. The
    // scalar 1/2 has image 3, and 3/3 is 1.
    EXPECT_EQ(x / 2, 4);
    EXPECT_EQ(2 / x, 4);
    EXPECT_EQ(x / Frac(1, 2), 1);

    struct Case
    {
        std::function<void()> f;
        ERR::ID code;
        std::string where;
    };
    const std::string embed = "RingBase::myNew(QQ) -- generic embedding function";
    // These two are not const because the compound rows act on them. The rows fail on a zero
    // divisor or on bringing the scalar in, both before the kernel writes, so 7 and 3 are found
    // again after the loop.
    RingElem y(Z, 7);
    RingElem u(F5, 3);
    const std::vector<Case> cases = {
        {[&] { seven / 2; }, ERR::BadQuot, "RingElem / MachineInteger"},
        {[&] { seven / 0; }, ERR::DivByZero, "RingElem / MachineInteger"},
        {[&] { 7 / RingElem(Z, 2); }, ERR::BadQuot, "MachineInteger / RingElem"},
        {[&] { 7 / zeroZ; }, ERR::DivByZero, "MachineInteger / RingElem"},
        {[&] { y /= 0; }, ERR::DivByZero, "RingElem /= MachineInteger"},
        {[&] { seven / ZZ(2); }, ERR::BadQuot, "RingElem / ZZ"},
        {[&] { seven / ZZ(0); }, ERR::DivByZero, "RingElem / ZZ"},
        {[&] { ZZ(7) / RingElem(Z, 2); }, ERR::BadQuot, "ZZ / RingElem"},
        {[&] { ZZ(7) / zeroZ; }, ERR::DivByZero, "ZZ / RingElem"},
        {[&] { y /= ZZ(0); }, ERR::DivByZero, "RingElem /= ZZ"},
        {[&] { seven / Frac(0, 1); }, ERR::DivByZero, "RingElem / QQ"},
        {[&] { Frac(7, 1) / RingElem(Z, 2); }, ERR::BadQuot, "QQ / RingElem"},
        {[&] { y /= Frac(0, 1); }, ERR::DivByZero, "RingElem /= QQ"},
        // The image of 5 is zero in characteristic 5.
        {[&] { x / 5; }, ERR::DivByZero, "RingElem / MachineInteger"},
        {[&] { u /= 5; }, ERR::DivByZero, "RingElem /= MachineInteger"},
        {[&] { x / ZZ(10); }, ERR::DivByZero, "RingElem / ZZ"},
        {[&] { x / Frac(5, 2); }, ERR::DivByZero, "RingElem / QQ"},
        {[&] { 5 / zeroF; }, ERR::DivByZero, "MachineInteger / RingElem"},
        // s / x tests x before bringing s in; x / s and x /= s bring s in first.
        {[&] { Frac(1, 2) / zeroZ; }, ERR::DivByZero, "QQ / RingElem"},
        {[&] { Frac(1, 5) / zeroF; }, ERR::DivByZero, "QQ / RingElem"},
        {[&] { seven / Frac(1, 2); }, ERR::EmbedQQFailed, embed},
        {[&] { y /= Frac(1, 2); }, ERR::EmbedQQFailed, embed},
        {[&] { Frac(1, 2) / seven; }, ERR::EmbedQQFailed, embed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectError(c.f, c.code, c.where);
    }
    EXPECT_EQ(y, 7);
    EXPECT_EQ(u, 3);
    ExpectError([&] { y /= 2; }, ERR::BadQuot, "RingElem /= MachineInteger");
    EXPECT_EQ(y, 3); // the integers' test leaves the truncated quotient
    // This starts from the 3 that the previous failure left behind, so 3 by 2 leaves 1. The two
    // failures must stay in this order.
    ExpectError([&] { y /= ZZ(2); }, ERR::BadQuot, "RingElem /= ZZ");
    EXPECT_EQ(y, 1);
    y = 8;
    y /= 2;
    y /= ZZ(2);
    y /= Frac(2, 1);
    EXPECT_EQ(y, 1);
}

TEST(RingElem, ComparisonsInAnOrderedRing)
{
    const ring Q = NewTestQQ();
    const RingElem third(Q, Frac(1, 3)), half(Q, Frac(1, 2)), minusTwo(Q, -2);
    EXPECT_EQ(cmp(third, RingElem(Q, Frac(1, 3))), 0);
    EXPECT_TRUE(half < 1);
    EXPECT_TRUE(half == Frac(1, 2));
    // The ring's own magnitude passes through; a machine-integer zero gives exactly -1, 0, 1.
    EXPECT_EQ(cmp(third, half), -5);
    EXPECT_EQ(cmp(minusTwo, 0), -1);
    EXPECT_EQ(cmp(0, minusTwo), 1);
    EXPECT_EQ(cmp(RingElem(Q), 0), 0);
    // With a scalar other than a machine zero the ring's own comparison answers, so -2 against -3
    // gives 5, and swapping the operands gives the opposite sign. Callers may rely on the sign of
    // cmp, not on its size.
    EXPECT_EQ(cmp(minusTwo, -3), 5);
    EXPECT_EQ(cmp(-3, minusTwo), -5);
    EXPECT_EQ(cmp(minusTwo, ZZ(0)), -5);
    EXPECT_EQ(cmp(ZZ(0), minusTwo), 5);
    EXPECT_EQ(cmp(half, Frac(1, 2)), 0);
    EXPECT_EQ(cmp(Frac(1, 3), half), -5);

    struct Case
    {
        bool value;
        bool expected;
    };
    // The comparisons run while the table is being built, before the loop starts. A wrong one is
    // reported by its index alone, and an error thrown by one ends the test before the first
    // check.
    const std::vector<Case> cases = {
        {third < half, true},         {third <= third, true},       {half > third, true},
        {half >= half, true},         {half < third, false},        {minusTwo < -1, true},
        {minusTwo <= -2, true},       {minusTwo > 0, false},        {minusTwo >= -2, true},
        {-3 < minusTwo, true},        {-2 <= minusTwo, true},       {0 > minusTwo, true},
        {-2 >= minusTwo, true},       {half < ZZ(1), true},         {half <= ZZ(0), false},
        {half > ZZ(0), true},         {half >= ZZ(1), false},       {ZZ(0) < half, true},
        {ZZ(1) <= half, false},       {ZZ(1) > half, true},         {ZZ(0) >= half, false},
        {third < Frac(1, 2), true},   {third <= Frac(1, 3), true},  {third > Frac(1, 4), true},
        {third >= Frac(1, 2), false}, {Frac(1, 4) < third, true},   {Frac(1, 3) <= third, true},
        {Frac(1, 2) > third, true},   {Frac(1, 4) >= third, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].value, cases[i].expected);
    }
}

TEST(RingElem, ComparisonWithADoubleIsExact)
{
    const ring Z = NewTestZZ();
    const ring Q = NewTestQQ();
    // 0.5 is exact in binary, so it equals 1/2 exactly. If elements were turned into doubles for
    // the comparison, 1/3 would compare equal to 1.0/3.0; here it must come out greater.
    EXPECT_EQ(cmp(RingElem(Q, Frac(1, 2)), 0.5), 0);
    EXPECT_GT(cmp(RingElem(Z, 1), 0.5), 0);
    EXPECT_LT(cmp(RingElem(Z, -1), -0.75), 0);
    EXPECT_GT(cmp(RingElem(Q, Frac(1, 3)), 1.0 / 3.0), 0); // the double is a little below 1/3
    // NaN is no rational number, so it fails in the conversion instead of giving some arbitrary
    // order.
    ExpectError([&] { cmp(RingElem(Z, 1), std::numeric_limits<double>::quiet_NaN()); },
                ERR::BadConvert, "convert(ToType&, const FromType&)");
    ExpectError([&] { cmp(RingElem(NewResidueRing(5), 1), 0.5); }, ERR::NotOrdDom,
                "cmp(RingElem, ZZ)");
}

TEST(RingElem, ComparisonsNeedAnOrderedRing)
{
    const ring F = NewResidueRing(5);
    const RingElem x(F, 1), y(F, 2);
    const ZZ N(1);
    const QQ q(1);
    struct Case
    {
        std::function<void()> f;
        std::string where;
    };
    // The place texts follow the operator and the operand order as written. A form such as 1 < x
    // that passed the work on to x > 1 without keeping its own text would fail its row.
    const std::vector<Case> cases = {
        {[&] { cmp(x, y); }, "cmp(RingElem, RingElem)"},
        {[&] { (void)(x < y); }, "RingElem < RingElem"},
        {[&] { (void)(x <= y); }, "RingElem <= RingElem"},
        {[&] { (void)(x > y); }, "RingElem > RingElem"},
        {[&] { (void)(x >= y); }, "RingElem >= RingElem"},
        {[&] { cmp(x, 0); }, "cmp(RingElem, MachineInteger)"},
        {[&] { cmp(1, x); }, "cmp(MachineInteger, RingElem)"},
        {[&] { (void)(x < 1); }, "RingElem < MachineInteger"},
        {[&] { (void)(x <= 1); }, "RingElem <= MachineInteger"},
        {[&] { (void)(x > 1); }, "RingElem > MachineInteger"},
        {[&] { (void)(x >= 0); }, "RingElem >= MachineInteger"},
        {[&] { (void)(1 < x); }, "MachineInteger < RingElem"},
        {[&] { (void)(1 <= x); }, "MachineInteger <= RingElem"},
        {[&] { (void)(1 > x); }, "MachineInteger > RingElem"},
        {[&] { (void)(0 >= x); }, "MachineInteger >= RingElem"},
        {[&] { cmp(x, N); }, "cmp(RingElem, ZZ)"},
        {[&] { cmp(N, x); }, "cmp(ZZ, RingElem)"},
        {[&] { (void)(x < N); }, "RingElem < ZZ"},
        {[&] { (void)(x <= N); }, "RingElem <= ZZ"},
        {[&] { (void)(x > N); }, "RingElem > ZZ"},
        {[&] { (void)(x >= N); }, "RingElem >= ZZ"},
        {[&] { (void)(N < x); }, "ZZ < RingElem"},
        {[&] { (void)(N <= x); }, "ZZ <= RingElem"},
        {[&] { (void)(N > x); }, "ZZ > RingElem"},
        {[&] { (void)(N >= x); }, "ZZ >= RingElem"},
        {[&] { cmp(x, q); }, "cmp(RingElem, QQ)"},
        {[&] { cmp(q, x); }, "cmp(QQ, RingElem)"},
        {[&] { (void)(x < q); }, "RingElem < QQ"},
        {[&] { (void)(x <= q); }, "RingElem <= QQ"},
        {[&] { (void)(x > q); }, "RingElem > QQ"},
        {[&] { (void)(x >= q); }, "RingElem >= QQ"},
        {[&] { (void)(q < x); }, "QQ < RingElem"},
        {[&] { (void)(q <= x); }, "QQ <= RingElem"},
        {[&] { (void)(q > x); }, "QQ > RingElem"},
        {[&] { (void)(q >= x); }, "QQ >= RingElem"},
        {[&] { sign(x); }, "sign(RingElem)"},
        {[&] { abs(x); }, "abs(RingElem)"},
        {[&] { floor(x); }, "floor(RingElem)"},
        {[&] { ceil(x); }, "ceil(RingElem)"},
        {[&] { NearestInteger(x); }, "NearestInteger(RingElem)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectError(c.f, ERR::NotOrdDom, c.where);
    }
    // The ordered-ring test comes before the rational is brought in.
    ExpectError([&] { (void)(x < Frac(1, 5)); }, ERR::NotOrdDom, "RingElem < QQ");
}

TEST(RingElem, FunctionsOfAnOrderedRing)
{
    const ring Z = NewTestZZ();
    const ring Q = NewTestQQ();
    struct Case
    {
        ring R;
        QQ value;
        int sign;
        const char* abs;
        long floor;
        long ceil;
        long nearest;
    };
    // The halves show the rounding rule for the nearest integer: ties go up, so 5/2 gives 3 and
    // -5/2 gives -2, not -3. The value 7/3 is no tie and gives 2.
    const std::vector<Case> cases = {
        {Q, Frac(5, 2), 1, "5/2", 2, 3, 3}, {Q, Frac(-5, 2), -1, "5/2", -3, -2, -2},
        {Q, Frac(7, 3), 1, "7/3", 2, 3, 2}, {Q, Frac(3, 1), 1, "3", 3, 3, 3},
        {Q, Frac(0, 1), 0, "0", 0, 0, 0},   {Z, Frac(-3, 1), -1, "3", -3, -3, -3},
        {Z, Frac(7, 1), 1, "7", 7, 7, 7},   {Z, Frac(0, 1), 0, "0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.R) + " " + Text(c.value));
        const RingElem x(c.R, c.value);
        EXPECT_EQ(sign(x), c.sign);
        EXPECT_EQ(Text(abs(x)), c.abs);
        EXPECT_EQ(floor(x), c.floor);
        EXPECT_EQ(ceil(x), c.ceil);
        EXPECT_EQ(NearestInteger(x), c.nearest);
    }
}

TEST(RingElem, PredicatesAndValues)
{
    const ring F = NewResidueRing(7);
    const ring Q = NewTestQQ();
    EXPECT_TRUE(IsZero(RingElem(F, 7)));
    EXPECT_TRUE(IsOne(RingElem(F, 8)));
    EXPECT_TRUE(IsMinusOne(RingElem(F, 6)));
    EXPECT_FALSE(IsMinusOne(RingElem(F, 1)));
    ZZ N;
    QQ q;
    // The integer reported for a residue is the representative from 0 to 6, so -1 comes back as 6.
    EXPECT_TRUE(IsInteger(N, RingElem(F, -1)));
    EXPECT_EQ(N, 6);
    EXPECT_FALSE(IsInteger(N, RingElem(Q, Frac(1, 2))));
    EXPECT_TRUE(IsInteger(N, RingElem(Q, Frac(-4, 2))));
    EXPECT_EQ(N, -2);
    EXPECT_TRUE(IsRational(q, RingElem(Q, Frac(1, 2))));
    EXPECT_EQ(q, Frac(1, 2));
    EXPECT_TRUE(IsInvertible(RingElem(F, 3)));
    EXPECT_FALSE(IsInvertible(RingElem(F)));
}

TEST(RingElem, PrintsPlainAndInOpenMath)
{
    const ring Q = NewTestQQ();
    const RingElem x(Q, Frac(-3, 4));
    EXPECT_EQ(Text(x), "-3/4");
    std::ostringstream out;
    out << x << " " << RingElem(Q, 2);
    EXPECT_EQ(out.str(), "-3/4 2");

    // The ring's name comes from its OpenMath myOutputSelf and the two numbers from its OpenMath
    // myOutput; the symbol zarta.RingElem and the brackets are added around them.
    EXPECT_EQ(OpenMathText(x), "( zarta.RingElem testing.TestQQ -3 4 )");
}

// ---------------------------------------------------------------------------------------------
// Moves and operations with scalars

// What an operation gives: its printed result, or the code and where text of its error.
template <typename F> std::string Outcome(F f)
{
    // The callable is run inside the try block, so callers must pass the operation unevaluated; an
    // operation evaluated earlier would throw past this function. Exceptions other than ErrorInfo
    // are not caught, and the message is not part of the result.
    try {
        return Text(f());
    } catch (const ErrorInfo& err) {
        std::ostringstream out;
        out << "error " << err.myCode() << " at " << err.myWhere();
        return out.str();
    }
}

// Each ring has its own kernels for operations with a scalar, or the defaults that bring the
// scalar in; either way every operation must give what the scalar's image gives, errors
// included, also when the result is the operand itself (x += s).
TEST(RingElem, OperationsWithAScalarAgreeWithTheScalarsImage)
{
    // Declared before the table that holds RingZ() and RingQ(), so it is destroyed after those
    // handles.
    const GlobalManager manager;
    struct RingCase
    {
        std::string name;
        ring R;
    };
    const std::vector<RingCase> rings = {
        {"ZZ", RingZ()},
        {"QQ", RingQ()},
        {"FFp(7)", NewRingFp(ZZ(7))},
        {"FFp(101) doubles", NewRingFpDouble(ZZ(101))},
        {"Residues(9)", NewResidueRing(9)},
        {"TestQQ", NewTestQQ()},
    };
    // Along with small values these are the least signed and the greatest unsigned 32-bit
    // integers, where a kernel that mixes up signedness would go wrong. The last ZZ below is 2^64,
    // one more than a 64-bit word can hold.
    const std::vector<MachineInteger> machine = {0, 1, -1, 3, -2147483647 - 1, 4294967295u};
    const std::vector<ZZ> big = {ZZ(0), ZZ(-5), Z("-98765432109876543210"),
                                 Z("18446744073709551616")};
    // The fractions succeed or fail depending on the ring: 1/7 has no image modulo 7, -7/3 is zero
    // modulo 7, and it has no image modulo 9, where 3 is not invertible. 6/3 and 0/5 are integers
    // in disguise and have images everywhere.
    const std::vector<QQ> rational = {Frac(6, 3), Frac(-7, 3), Frac(1, 7), Frac(0, 5)};

    for (const RingCase& rc : rings) {
        SCOPED_TRACE(rc.name);
        const ring& R = rc.R;
        std::vector<RingElem> xs = {RingElem(R), RingElem(R, 1), RingElem(R, -1), RingElem(R, 5),
                                    RingElem(R, Z("123456789012345678901"))};
        // Just the fields get this fraction as an operand, because building it would raise in the
        // integers and modulo 9.
        if (IsField(R))
            xs.emplace_back(R, Frac(-7, 3));
        const auto check = [&](const auto& s) {
            for (const RingElem& x : xs) {
                SCOPED_TRACE(Text(x));
                // The image is built anew at each use and inside Outcome, so a failure to bring
                // the scalar in becomes part of the text compared instead of ending the test.
                const auto image = [&] { return RingElem(R, s); };
                EXPECT_EQ(Outcome([&] { return x + s; }), Outcome([&] { return x + image(); }));
                EXPECT_EQ(Outcome([&] { return s + x; }), Outcome([&] { return image() + x; }));
                EXPECT_EQ(Outcome([&] { return x - s; }), Outcome([&] { return x - image(); }));
                EXPECT_EQ(Outcome([&] { return s - x; }), Outcome([&] { return image() - x; }));
                EXPECT_EQ(Outcome([&] { return x * s; }), Outcome([&] { return x * image(); }));
                EXPECT_EQ(Outcome([&] { return s * x; }), Outcome([&] { return image() * x; }));
                EXPECT_EQ(Outcome([&] { return x == s; }), Outcome([&] { return x == image(); }));
                EXPECT_EQ(Outcome([&] { return s != x; }), Outcome([&] { return image() != x; }));
                // Each compound operation works on a fresh copy of x and returns it, so its
                // outcome can be compared with that of the plain operator. This covers the case
                // where the kernel's output is also its operand.
                const auto inPlace = [&](auto op) {
                    RingElem y(x);
                    op(y);
                    return y;
                };
                EXPECT_EQ(Outcome([&] { return inPlace([&](RingElem& y) { y += s; }); }),
                          Outcome([&] { return x + image(); }));
                EXPECT_EQ(Outcome([&] { return inPlace([&](RingElem& y) { y -= s; }); }),
                          Outcome([&] { return x - image(); }));
                EXPECT_EQ(Outcome([&] { return inPlace([&](RingElem& y) { y *= s; }); }),
                          Outcome([&] { return x * image(); }));
                // A failed compound operation leaves the element as it was.
                RingElem y(x);
                try {
                    y += s;
                } catch (const ErrorInfo&) {
                    EXPECT_EQ(y, x);
                }
            }
        };
        for (const MachineInteger& n : machine) {
            SCOPED_TRACE(AsWideInteger(n));
            check(n);
        }
        for (const ZZ& N : big) {
            SCOPED_TRACE(N);
            check(N);
        }
        for (const QQ& q : rational) {
            SCOPED_TRACE(q);
            check(q);
        }
    }
}

TEST(RingElem, MovesHandOverTheValue)
{
    const ring F = NewResidueRing(7);
    RingElem a(F, 3);
    // The address of the stored value is kept so that a move can be told from a copy: a copy would
    // give an equal value at another address.
    const void* const value = raw(a).myRawPtr();
    RingElem b(std::move(a));
    EXPECT_EQ(raw(b).myRawPtr(), value);
    EXPECT_EQ(b, 3);
    // A moved-from element has no value left but still knows its ring. The assignments below need
    // that, since a scalar has to be brought into some ring.
    EXPECT_TRUE(owner(a) == F);

    // A moved-from element takes every kind of assignment, and then holds a value again.
    const RingElem five(F, 5);
    // Each assignment gives 5 modulo 7, also 12 and ZZ(-2), so one check serves all rows.
    const std::vector<std::pair<std::string, std::function<void(RingElem&)>>> assignments = {
        {"element", [&](RingElem& e) { e = five; }},
        {"reference", [&](RingElem& e) { e = ConstRefRingElem(five); }},
        {"machine integer", [&](RingElem& e) { e = 12; }},
        {"ZZ", [&](RingElem& e) { e = ZZ(-2); }},
        {"QQ", [&](RingElem& e) { e = Frac(5, 1); }},
        {"moved element", [&](RingElem& e) { e = RingElem(F, 5); }},
    };
    for (const auto& [name, assign] : assignments) {
        SCOPED_TRACE(name);
        RingElem from(F, 1);
        RingElem to(std::move(from));
        assign(from);
        EXPECT_EQ(from, 5);
        // The element that received the value must still be 1, which shows that refilling the
        // source made a value of its own and did not write into the one handed over.
        EXPECT_EQ(to, 1);
        EXPECT_TRUE(owner(from) == F);
    }

    // Swapping with a moved-from element hands the value over; both may then be destroyed.
    RingElem c(F, 4);
    RingElem d(std::move(c));
    RingElem e(F, 6);
    // After this c holds 6 and e is the one without a value. Assigning c + 1 = 7 = 0 fills e
    // again.
    swap(c, e);
    EXPECT_EQ(c, 6);
    e = c + 1;
    EXPECT_EQ(e, 0);
    RingElem f(std::move(d));
    d = std::move(f);
    EXPECT_EQ(d, 4);
}

TEST(RingElem, SelfMoveSelfSwapAndMixedRings)
{
    const ring F = NewResidueRing(7);
    const ring G = NewResidueRing(7);
    RingElem x(F, 3);
    RingElem& same = x;
    x = std::move(same);
    EXPECT_EQ(x, 3);
    swap(x, same);
    EXPECT_EQ(x, 3);
    // This leaves x without a value. The self-move and the self-swap that follow must cope with
    // that, and the assignment of 2 must then make x usable again.
    RingElem moved(std::move(x));
    RingElem& alsoMoved = x;
    x = std::move(alsoMoved);
    swap(x, alsoMoved);
    x = 2;
    EXPECT_EQ(x, 2);

    RingElem y(G, 4);
    // The owner of an element does not change by assignment or swap, so even a move is refused
    // between rings of equal modulus. Both values must survive the refusal.
    ExpectError([&] { x = std::move(y); }, ERR::MixedRings, "RingElem = RingElem (assignment)");
    ExpectError([&] { swap(x, y); }, ERR::MixedRings, "swap(RingElem, RingElem)");
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
    EXPECT_TRUE(owner(y) == G);
}

TEST(RingElem, CopyAssignmentKeepsTheValueAndMoveAssignmentExchangesIt)
{
    const ring F = NewResidueRing(7);
    RingElem x(F, 3);
    RingElem y(F, 4);
    const void* const xValue = raw(x).myRawPtr();
    const void* const yValue = raw(y).myRawPtr();
    // The reference is taken before the copy assignment and read right after it. It still sees x's
    // new value because copying writes into the existing storage; a move assignment would have
    // handed that storage to y.
    const RefRingElem r = x;
    x = y;
    EXPECT_EQ(r, 4);
    EXPECT_EQ(raw(x).myRawPtr(), xValue);
    y = 5;
    // Moving exchanges the two stored values, so y is not left empty: it gets x's old storage with
    // the 4 in it. The swap below brings both addresses back to their first owners.
    x = std::move(y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(raw(x).myRawPtr(), yValue);
    EXPECT_EQ(raw(y).myRawPtr(), xValue);
    swap(x, y);
    EXPECT_EQ(raw(x).myRawPtr(), xValue);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
}

TEST(RingElem, VectorsOfElementsGrowAndSort)
{
    const ring Q = NewTestQQ();
    std::vector<RingElem> v;
    std::vector<QQ> expected;
    for (int i = 0; i < 100; ++i) {
        // 37 and 101 have no common factor, so the 100 numerators are different and lie between
        // -50 and 50, in scattered order. The denominators run from 1 to 7, which gives negative
        // values and unreduced fractions.
        const QQ q(ZZ((i * 37) % 101 - 50), ZZ(i % 7 + 1));
        v.emplace_back(Q, q);
        expected.push_back(q);
    }
    std::vector<const void*> values;
    for (const RingElem& x : v)
        values.push_back(raw(x).myRawPtr());
    // Inserting at the front shifts the elements up by one place, hence the index i + 1 below.
    // Whether the vector reallocates or shifts within its capacity, the stored values must travel
    // with their elements.
    v.insert(v.begin(), RingElem(Q, Frac(1, 1000)));
    expected.push_back(Frac(1, 1000));
    // Growing moved the values: the elements hold the very values they held before.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(raw(v[i + 1]).myRawPtr(), values[i]) << i;

    // Sorting uses the ring's ordering, which answers -5, 0 or 5, and moves elements about within
    // the vector. The rationals in expected are sorted separately, so the two sequences must agree
    // place by place.
    std::sort(v.begin(), v.end());
    std::sort(expected.begin(), expected.end(), [](const QQ& a, const QQ& b) { return a < b; });
    ASSERT_EQ(v.size(), expected.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i], expected[i]) << i;
        EXPECT_TRUE(owner(v[i]) == Q);
    }
}

} // namespace
} // namespace Zarta
