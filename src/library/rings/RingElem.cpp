// Ring elements and every operation on them, each checked here and then done by the ring's
// kernels, with the defaults of the kernels that operate with a scalar.
#include "Zarta/ring.h"

#include "Zarta/convert.h"
#include "Zarta/error.h"

#include "numbers/GMPLimits.h"
#include "rings/AutoRawValue.h"

#include <ostream>
#include <string>
#include <utility>

namespace Zarta {

namespace {

// Two-operand operations call this before any kernel, because a kernel gets bare raw values and
// takes both as values of its own ring. The where text names the operation in the error.
void CheckSameRing(const ring& R1, const ring& R2, const char* where)
{
    if (R1 != R2)
        ZARTA_THROW(ERR::MixedRings, where);
}

// Guards the calls of myCmp, mySign and myFloor, which have a meaning only in an ordered ring. It
// asks about the ring and not the element, so even zero is refused when the ring has no order.
void CheckOrdered(const ring& R, const char* where)
{
    if (!R->myIsOrderedDomain())
        ZARTA_THROW(ERR::NotOrdDom, where);
}

// Raises ERR::ExpTooBig (where "power(r,N)") when x is the image of a rational, other than 0, 1
// and -1, in a ring of characteristic 0 and x^e would exceed the largest result that the
// library builds.  NB: the exact rings of characteristic 0 compute such a power with GMP's
// integers (a quotient of the integers by (0), a fraction field over them, ...), and GMP ends
// the process instead of failing when a result grows too large for it; not every such ring
// bounds its own power algorithm.  A ring that cannot tell its characteristic (a quotient of a
// polynomial ring) counts as one of characteristic 0.  Precondition: e >= 0.
void CheckPowerSize(const RingBase& R, ConstRawPtr x, const ZZ& e)
{
    // For e < 2 the power is 1 or x itself, and the powers of 0, 1 and -1 do not grow, so these
    // cases leave before the dearer tests below.
    if (e < 2 || R.myIsZero(x) || R.myIsOne(x) || R.myIsMinusOne(x))
        return;
    // NB: the rational test first, so that most elements never ask for the characteristic.
    QQ q;
    // An element that is not the image of a rational passes without a size check.
    if (!R.myIsRational(q, x))
        return;
    ZZ C;
    try {
        // An NYI error is swallowed here and C keeps its starting value zero, so a ring that
        // cannot tell its characteristic goes on to the size test. Any other error propagates.
        R.myCharacteristic(C);
    } catch (const ErrorInfo& err) {
        if (err.myCode() != ERR::NYI)
            throw;
    }
    // In nonzero characteristic the image of a rational does not grow with the exponent, so no
    // bound applies.
    if (!IsZero(C))
        return;
    // |num(q)| >= 2 or den(q) >= 2, so an exponent beyond 32 bits gives at least 2^32 bits.
    std::uint32_t n;
    // The order of the tests matters: n holds the exponent only once IsConvertible has succeeded.
    // Numerator and denominator are tested separately because either may be the part that grows:
    // for q = 1/2 the numerator stays 1 while the denominator becomes 2^e.
    if (!IsConvertible(n, e) || GMPLimits::PowerTooBig(mpzref(num(q)), n) ||
        GMPLimits::PowerTooBig(mpzref(den(q)), n))
        ZARTA_THROW(ERR::ExpTooBig, "power(r,N)");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and assignment of elements

RefRingElem& RefRingElem::operator=(const RefRingElem& rhs)
{
    // Assignment through a RefRingElem overwrites the value it refers to and does not make it
    // refer to another. Both sides must therefore lie in the same ring, and the ring of the left
    // side never changes.
    CheckSameRing(owner(*this), owner(rhs), "RefRingElem = RefRingElem (assignment)");
    owner(*this)->myAssign(myValue, rhs.myValue);
    return *this;
}

RefRingElem& RefRingElem::operator=(ConstRefRingElem rhs)
{
    CheckSameRing(owner(*this), owner(rhs), "RefRingElem = ConstRefRingElem (assignment)");
    owner(*this)->myAssign(myValue, raw(rhs));
    return *this;
}

RefRingElem& RefRingElem::operator=(const RingElem& rhs)
{
    // The conversion selects the overload above, which does the ring check and supplies the error
    // text.
    return *this = ConstRefRingElem(rhs);
}

// A scalar belongs to no ring, so the three scalar assignments have no ring check: the kernel of
// the left side's ring brings the scalar in.
RefRingElem& RefRingElem::operator=(const MachineInteger& n)
{
    owner(*this)->myAssign(myValue, n);
    return *this;
}

RefRingElem& RefRingElem::operator=(const ZZ& N)
{
    owner(*this)->myAssign(myValue, N);
    return *this;
}

RefRingElem& RefRingElem::operator=(const QQ& q)
{
    owner(*this)->myAssign(myValue, q);
    return *this;
}

// Each constructor takes its value from the myNew of the ring it stores. If myNew throws,
// construction fails and there is no value left to free.
RingElem::RingElem(const ring& R) : myR(R), myValue(R->myNew()) {}

RingElem::RingElem(const ring& R, const MachineInteger& n) : myR(R), myValue(R->myNew(n)) {}

RingElem::RingElem(const ring& R, const ZZ& N) : myR(R), myValue(R->myNew(N)) {}

RingElem::RingElem(const ring& R, const QQ& q) : myR(R), myValue(R->myNew(q)) {}

RingElem::RingElem(const ring& R, const symbol& s) : myR(R), myValue(R->myNew(s)) {}

// The copy gets a new value of its own in the same ring, so changing one element later leaves the
// other as it was.
RingElem::RingElem(const RingElem& x) : myR(x.myR), myValue(x.myR->myNew(x.myValue)) {}

RingElem::RingElem(ConstRefRingElem x) : myR(owner(x)), myValue(owner(x)->myNew(raw(x))) {}

// A RingElem can have a ring but a null value pointer. The scalar assignments call this first,
// because myAssign writes into an existing value and has nothing to write into otherwise.
void RingElem::myMakeValue()
{
    if (myValue.myRawPtr() == nullptr)
        myValue = myR->myNew();
}

RingElem& RingElem::operator=(const RingElem& rhs)
{
    CheckSameRing(myR, rhs.myR, "RingElem = RingElem (assignment)");
    // The self-assignment test comes before the value is looked at, so assigning an element
    // without a value to itself does nothing instead of copying from a null pointer.
    if (this == &rhs)
        return *this;
    // Without a value on the left, the copy is built directly from the right side, which saves
    // making a default value only to overwrite it.
    if (myValue.myRawPtr() == nullptr)
        myValue = myR->myNew(rhs.myValue);
    else
        myR->myAssign(myValue, rhs.myValue);
    return *this;
}

RingElem& RingElem::operator=(ConstRefRingElem rhs)
{
    CheckSameRing(myR, owner(rhs), "RingElem = (Const)RefRingElem (assignment)");
    if (myValue.myRawPtr() == nullptr)
        myValue = myR->myNew(raw(rhs));
    else
        myR->myAssign(myValue, raw(rhs));
    return *this;
}

RingElem& RingElem::operator=(const MachineInteger& n)
{
    myMakeValue();
    myR->myAssign(myValue, n);
    return *this;
}

RingElem& RingElem::operator=(const ZZ& N)
{
    myMakeValue();
    myR->myAssign(myValue, N);
    return *this;
}

RingElem& RingElem::operator=(const QQ& q)
{
    myMakeValue();
    myR->myAssign(myValue, q);
    return *this;
}

// Gives a failed move the same error code and text as the copy assignment from a RingElem, so a
// caller sees no difference between the two.
void RingElem::ThrowMixedRingsOnMove()
{
    ZARTA_THROW(ERR::MixedRings, "RingElem = RingElem (assignment)");
}

// Both elements own their values, so exchanging the pointers is enough: no kernel runs and no
// content is copied. The ring check keeps each value with the ring that made it, which is also the
// ring that must free it.
void swap(RingElem& x, RingElem& y)
{
    CheckSameRing(x.myR, y.myR, "swap(RingElem, RingElem)");
    std::swap(x.myValue, y.myValue);
}

// ---------------------------------------------------------------------------------------------
// Predicates

bool IsZero(ConstRefRingElem x)
{
    // A reference carries its own ring, so the operations on one element need no ring check and go
    // straight to the kernel.
    return owner(x)->myIsZero(raw(x));
}

bool IsOne(ConstRefRingElem x)
{
    return owner(x)->myIsOne(raw(x));
}

bool IsMinusOne(ConstRefRingElem x)
{
    return owner(x)->myIsMinusOne(raw(x));
}

bool IsInteger(ZZ& N, ConstRefRingElem x)
{
    return owner(x)->myIsInteger(N, raw(x));
}

bool IsRational(QQ& q, ConstRefRingElem x)
{
    return owner(x)->myIsRational(q, raw(x));
}

bool IsDouble(double& d, ConstRefRingElem x)
{
    return owner(x)->myIsDouble(d, raw(x));
}

bool IsInvertible(ConstRefRingElem x)
{
    return owner(x)->myIsInvertible(raw(x));
}

bool IsIrred(ConstRefRingElem x)
{
    return owner(x)->myIsIrred(raw(x));
}

// ---------------------------------------------------------------------------------------------
// Arithmetic of two elements

RingElem operator-(ConstRefRingElem x)
{
    // The result starts as a fresh value of the operand's ring, which the kernel then overwrites.
    // As a RingElem it is freed by its destructor if the kernel throws.
    RingElem ans(owner(x));
    owner(x)->myNegate(raw(ans), raw(x));
    return ans;
}

RingElem operator+(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem + RingElem");
    RingElem ans(owner(x));
    owner(x)->myAdd(raw(ans), raw(x), raw(y));
    return ans;
}

RingElem operator-(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem - RingElem");
    RingElem ans(owner(x));
    owner(x)->mySub(raw(ans), raw(x), raw(y));
    return ans;
}

RingElem operator*(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem * RingElem");
    RingElem ans(owner(x));
    owner(x)->myMul(raw(ans), raw(x), raw(y));
    return ans;
}

RingElem operator/(ConstRefRingElem x, ConstRefRingElem y)
{
    const char* const where = "RingElem / RingElem";
    CheckSameRing(owner(x), owner(y), where);
    const ring& R = owner(x);
    // Zero is tested first so that it gets its own error instead of counting as a failed division.
    if (R->myIsZero(raw(y)))
        ZARTA_THROW(ERR::DivByZero, where);
    RingElem ans(R);
    // myIsDivisible both decides and computes: on true, ans holds the exact quotient. In the
    // integers 6 / 3 gives 2, while 7 / 2 has no quotient in the ring and raises BadQuot.
    if (!R->myIsDivisible(raw(ans), raw(x), raw(y)))
        ZARTA_THROW(ERR::BadQuot, where);
    return ans;
}

RefRingElem operator+=(RefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem += RingElem");
    // The result shares its value with the first operand, and with the second too in x += x, so
    // the kernels must accept a left side that aliases their inputs. The same holds for -= and *=.
    owner(x)->myAdd(raw(x), raw(x), raw(y));
    return x;
}

RefRingElem operator-=(RefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem -= RingElem");
    owner(x)->mySub(raw(x), raw(x), raw(y));
    return x;
}

RefRingElem operator*=(RefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem *= RingElem");
    owner(x)->myMul(raw(x), raw(x), raw(y));
    return x;
}

RefRingElem operator/=(RefRingElem x, ConstRefRingElem y)
{
    const char* const where = "RingElem /= RingElem";
    CheckSameRing(owner(x), owner(y), where);
    const ring& R = owner(x);
    if (R->myIsZero(raw(y)))
        ZARTA_THROW(ERR::DivByZero, where);
    // Here x is both the dividend and the place for the quotient, so the kernel must allow that
    // overlap.
    if (!R->myIsDivisible(raw(x), raw(x), raw(y)))
        ZARTA_THROW(ERR::BadQuot, where);
    return x;
}

bool operator==(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem == RingElem");
    return owner(x)->myIsEqual(raw(x), raw(y));
}

bool operator!=(ConstRefRingElem x, ConstRefRingElem y)
{
    // Going through == brings its ring check along, so comparing elements of different rings
    // raises an error and does not answer true.
    return !(x == y);
}

// References do not own their values, so the contents are exchanged by the ring's kernel, unlike
// the pointer exchange for two RingElem.
void swap(RefRingElem x, RefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "swap(RingElem, RingElem)");
    // Two references to one value need no work, and the kernel is not handed the same value twice.
    if (raw(x).myRawPtr() == raw(y).myRawPtr())
        return;
    owner(x)->mySwap(raw(x), raw(y));
}

bool IsDivisible(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "IsDivisible(RingElem,RingElem)");
    const ring& R = owner(x);
    // Division by zero counts as not divisible, even for 0 by 0, and raises no error as operator/
    // would.
    if (R->myIsZero(raw(y)))
        return false;
    // Zero divided by a nonzero y has quotient zero, so the answer is known without the kernel.
    if (R->myIsZero(raw(x)))
        return true;
    // The kernel needs somewhere to write the quotient, which is thrown away here.
    RingElem tmp(R);
    return R->myIsDivisible(raw(tmp), raw(x), raw(y));
}

RingElem gcd(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "gcd(RingElem, RingElem)");
    // The ring must be a GCD domain before myGcd is called. The ring check comes first, so
    // operands of different rings raise MixedRings even when neither ring has gcds.
    if (!owner(x)->myIsGCDDomain())
        ZARTA_THROW(ERR::NotGCDDomain, "gcd(x,y)");
    RingElem ans(owner(x));
    owner(x)->myGcd(raw(ans), raw(x), raw(y));
    return ans;
}

RingElem lcm(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "lcm(RingElem, RingElem)");
    if (!owner(x)->myIsGCDDomain())
        ZARTA_THROW(ERR::NotGCDDomain, "lcm(x,y)");
    RingElem ans(owner(x));
    owner(x)->myLcm(raw(ans), raw(x), raw(y));
    return ans;
}

void GcdQuot(RefRingElem g, RefRingElem xquot, RefRingElem yquot, ConstRefRingElem x,
             ConstRefRingElem y)
{
    const char* const where = "GcdQuot(g,xq,yq,x,y)";
    const ring& R = owner(x);
    // All five arguments must share one ring, since the results are exchanged into the outputs by
    // that ring's mySwap.
    if (owner(g) != R || owner(xquot) != R || owner(yquot) != R || owner(y) != R)
        ZARTA_THROW(ERR::MixedRings, where);
    const void* const gp = raw(g).myRawPtr();
    const void* const xqp = raw(xquot).myRawPtr();
    const void* const yqp = raw(yquot).myRawPtr();
    // The three outputs must be distinct values, or a later swap below would replace a result
    // already delivered. An output may still be the same value as x or y.
    if (gp == xqp || gp == yqp || xqp == yqp)
        ZARTA_THROW(ERR::BadArg, where);
    if (!R->myIsGCDDomain())
        ZARTA_THROW(ERR::NotGCDDomain, where);
    // The kernel reads x and y after writing g, so outputs that alias inputs go through
    // temporaries.
    RingElem gcdValue(R), xq(R), yq(R);
    R->myGcdQuot(raw(gcdValue), raw(xq), raw(yq), raw(x), raw(y));
    // The outputs change only from here on, after the kernel has finished with x and y. If the
    // kernel throws, g, xquot and yquot keep their old contents.
    R->mySwap(raw(g), raw(gcdValue));
    R->mySwap(raw(xquot), raw(xq));
    R->mySwap(raw(yquot), raw(yq));
}

// ---------------------------------------------------------------------------------------------
// Powers

RingElem power(ConstRefRingElem x, const MachineInteger& n)
{
    const ring& R = owner(x);
    // A negative power is computed as a positive power of the inverse: over the rationals 2^-3
    // becomes (1/2)^3 = 1/8.
    if (IsNegative(n)) {
        if (R->myIsZero(raw(x)))
            ZARTA_THROW(ERR::BadPwrZero, "power(RingElem, n)");
        RingElem inv(R, 1);
        // This division raises BadQuot when x has no inverse in R, so no separate test for a unit
        // is made.
        inv /= x;
        RingElem ans(R);
        const std::uint32_t magnitude = uabs(n);
        // The size check gets the inverse, since that is the element whose power is computed. For
        // x = 2 it sees 1/2, whose denominator grows.
        CheckPowerSize(*R.myRawPtr(), raw(inv), ZZ(magnitude));
        // NB: the magnitude of the most negative exponent, 2^31, needs the big-exponent path.
        if (magnitude <= 2147483647u)
            R->myPower(raw(ans), raw(inv), static_cast<std::int32_t>(magnitude));
        else
            R->myPower(raw(ans), raw(inv), ZZ(magnitude));
        return ans;
    }
    // An exponent above 2^31 - 1, such as 3000000000, does not fit the signed word of the kernel
    // below, so the ZZ overload takes over, with its own size check.
    if (!IsSignedWord(n))
        return power(x, ZZ(n));
    CheckPowerSize(*R.myRawPtr(), raw(x), ZZ(n));
    RingElem ans(R);
    R->myPower(raw(ans), raw(x), AsSignedWord(n));
    return ans;
}

RingElem power(ConstRefRingElem x, const ZZ& N)
{
    const ring& R = owner(x);
    if (R->myIsZero(raw(x)) && sign(N) <= 0)
        ZARTA_THROW(ERR::BadPwrZero, "power(RingElem, N)");
    // A negative exponent needs a unit. Testing that before the division below gives the caller
    // NotUnit rather than the BadQuot of a failed quotient.
    if (sign(N) < 0 && !R->myIsInvertible(raw(x)))
        ZARTA_THROW(ERR::NotUnit, "power(RingElem, N) and N < 0");
    RingElem ans(R);
    if (sign(N) >= 0) {
        CheckPowerSize(*R.myRawPtr(), raw(x), N);
        R->myPower(raw(ans), raw(x), N);
        return ans;
    }
    RingElem inv(R, 1);
    inv /= x;
    // N is negative here, so -N is positive, as CheckPowerSize requires. A ZZ has no fixed width,
    // so the negation cannot overflow.
    const ZZ magnitude = -N;
    CheckPowerSize(*R.myRawPtr(), raw(inv), magnitude);
    R->myPower(raw(ans), raw(inv), magnitude);
    return ans;
}

// ---------------------------------------------------------------------------------------------
// Output and sums

std::ostream& operator<<(std::ostream& out, ConstRefRingElem x)
{
    owner(x)->myOutput(out, raw(x));
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& OMOut, ConstRefRingElem x)
{
    // The start and end calls must stay paired around the three parts of the application: the
    // symbol, the ring of x, then the value as the ring writes it.
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "RingElem");
    OMOut << owner(x);
    owner(x)->myOutput(OMOut, raw(x));
    OMOut->mySendApplyEnd();
    return OMOut;
}

RingElem sum(const std::vector<RingElem>& v)
{
    // An empty list names no ring, so there is no zero element that could be returned.
    if (v.empty())
        ZARTA_THROW("Untyped empty sum", "sum(list or vector)");
    // Starting from a copy of the first element fixes the ring of the sum. Each += below checks
    // its term against it, so a list of mixed rings raises MixedRings under the text of +=.
    RingElem acc(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i)
        acc += v[i];
    return acc;
}

// ---------------------------------------------------------------------------------------------
// Comparisons of two elements

namespace {

// Does the work of cmp and the four order relations. The ring check comes before the order check,
// and callers may use only the sign of the result, which they compare with 0.
int CmpElements(ConstRefRingElem x, ConstRefRingElem y, const char* where)
{
    CheckSameRing(owner(x), owner(y), where);
    CheckOrdered(owner(x), where);
    return owner(x)->myCmp(raw(x), raw(y));
}

} // namespace

int cmp(ConstRefRingElem x, ConstRefRingElem y)
{
    return CmpElements(x, y, "cmp(RingElem, RingElem)");
}
bool operator<(ConstRefRingElem x, ConstRefRingElem y)
{
    return CmpElements(x, y, "RingElem < RingElem") < 0;
}
bool operator<=(ConstRefRingElem x, ConstRefRingElem y)
{
    return CmpElements(x, y, "RingElem <= RingElem") <= 0;
}
bool operator>(ConstRefRingElem x, ConstRefRingElem y)
{
    return CmpElements(x, y, "RingElem > RingElem") > 0;
}
bool operator>=(ConstRefRingElem x, ConstRefRingElem y)
{
    return CmpElements(x, y, "RingElem >= RingElem") >= 0;
}

// ---------------------------------------------------------------------------------------------
// Operations with a scalar: each checks, then calls one kernel of the element's ring, which
// either uses the scalar directly or brings it into the ring first (the defaults below).

namespace {

// The null default marks a type without a name. InfixWhere and RelationWhere make a std::string
// from it, so a new scalar type needs a specialisation here before its errors can be reported.
template <typename S> constexpr const char* ScalarName = nullptr;
template <> constexpr const char* ScalarName<MachineInteger> = "MachineInteger";
template <> constexpr const char* ScalarName<ZZ> = "ZZ";
template <> constexpr const char* ScalarName<QQ> = "QQ";

// The where text "RingElem op S", or "S op RingElem" when scalarFirst; built only for an error.
template <typename S> std::string InfixWhere(const char* op, bool scalarFirst)
{
    const std::string name = ScalarName<S>;
    if (scalarFirst)
        return name + " " + op + " RingElem";
    return std::string("RingElem ") + op + " " + name;
}

// The where text of a comparison with a scalar. Less with QQ and scalarFirst gives "QQ <
// RingElem", while Cmp leaves the switch and gives the call form "cmp(QQ, RingElem)".
template <typename S> std::string RelationWhere(RingElemNS::Relation relation, bool scalarFirst)
{
    switch (relation) {
    case RingElemNS::Relation::Less:
        return InfixWhere<S>("<", scalarFirst);
    case RingElemNS::Relation::LessEq:
        return InfixWhere<S>("<=", scalarFirst);
    case RingElemNS::Relation::Greater:
        return InfixWhere<S>(">", scalarFirst);
    case RingElemNS::Relation::GreaterEq:
        return InfixWhere<S>(">=", scalarFirst);
    case RingElemNS::Relation::Cmp:
        break;
    }
    const std::string name = ScalarName<S>;
    return scalarFirst ? "cmp(" + name + ", RingElem)" : "cmp(RingElem, " + name + ")";
}

// The image of s in R, as a raw value freed on leaving the scope.
template <typename S> struct ScalarImage : AutoRawValue
{
    // The image is made by the ring's own myNew, and the AutoRawValue base is given that same ring
    // to free it with.
    ScalarImage(const RingBase& R, const S& s) : AutoRawValue(R, R.myNew(s)) {}
};

bool IsMachineZero(const MachineInteger& n) noexcept
{
    // The sign is tested first, so the unsigned reading is taken only of a value that is not
    // negative.
    return !IsNegative(n) && AsUnsignedWord(n) == 0;
}

} // namespace

// The defaults of the ring's scalar kernels: bring the scalar in, then the element operation.

void RingBase::myAddScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    // The temporary image lives until the end of the full expression, so its raw value stays valid
    // throughout the call of myAdd and is freed after it, also when myAdd throws. The other
    // defaults rely on the same lifetime.
    myAdd(lhs, x, ScalarImage(*this, n).get());
}
void RingBase::myAddScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    myAdd(lhs, x, ScalarImage(*this, N).get());
}
void RingBase::myAddScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    myAdd(lhs, x, ScalarImage(*this, q).get());
}
void RingBase::mySubScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    mySub(lhs, x, ScalarImage(*this, n).get());
}
void RingBase::mySubScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    mySub(lhs, x, ScalarImage(*this, N).get());
}
void RingBase::mySubScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    mySub(lhs, x, ScalarImage(*this, q).get());
}
void RingBase::myScalarSub(RawPtr lhs, const MachineInteger& n, ConstRawPtr x) const
{
    // The scalar is the minuend here, the reverse of mySubScalar: with n = 5 and x = 3 this gives
    // 2 where mySubScalar gives -2.
    mySub(lhs, ScalarImage(*this, n).get(), x);
}
void RingBase::myScalarSub(RawPtr lhs, const ZZ& N, ConstRawPtr x) const
{
    mySub(lhs, ScalarImage(*this, N).get(), x);
}
void RingBase::myScalarSub(RawPtr lhs, const QQ& q, ConstRawPtr x) const
{
    mySub(lhs, ScalarImage(*this, q).get(), x);
}
void RingBase::myMulScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    myMul(lhs, x, ScalarImage(*this, n).get());
}
void RingBase::myMulScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    myMul(lhs, x, ScalarImage(*this, N).get());
}
void RingBase::myMulScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    myMul(lhs, x, ScalarImage(*this, q).get());
}
bool RingBase::myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const
{
    return myIsEqual(x, ScalarImage(*this, n).get());
}
bool RingBase::myIsEqualScalar(ConstRawPtr x, const ZZ& N) const
{
    return myIsEqual(x, ScalarImage(*this, N).get());
}
bool RingBase::myIsEqualScalar(ConstRawPtr x, const QQ& q) const
{
    return myIsEqual(x, ScalarImage(*this, q).get());
}

// Returns a new value that the caller owns and must free with this ring. Until release() the
// AutoRawValue holds it, so a throwing kernel leaks nothing. The three functions after it work the
// same way.
RawPtr RingBase::myNewAddScalar(ConstRawPtr x, const MachineInteger& n) const
{
    AutoRawValue ans(*this);
    myAddScalar(ans.get(), x, n);
    return ans.release();
}
RawPtr RingBase::myNewSubScalar(ConstRawPtr x, const MachineInteger& n) const
{
    AutoRawValue ans(*this);
    mySubScalar(ans.get(), x, n);
    return ans.release();
}
RawPtr RingBase::myNewScalarSub(const MachineInteger& n, ConstRawPtr x) const
{
    AutoRawValue ans(*this);
    myScalarSub(ans.get(), n, x);
    return ans.release();
}
RawPtr RingBase::myNewMulScalar(ConstRawPtr x, const MachineInteger& n) const
{
    AutoRawValue ans(*this);
    myMulScalar(ans.get(), x, n);
    return ans.release();
}

namespace RingElemNS {

template <typename S> RingElem ScalarOps<S>::Add(ConstRefRingElem x, const S& s)
{
    // A MachineInteger leaves through MachineOps; ZZ and QQ go on to the kernel below. Sub,
    // SubFrom, Mul and the assigning forms divide the work in the same way.
    if constexpr (std::is_same_v<S, MachineInteger>)
        return MachineOps::Add(x, s);
    RingElem ans(owner(x));
    owner(x)->myAddScalar(raw(ans), raw(x), s);
    return ans;
}

template <typename S> RingElem ScalarOps<S>::Sub(ConstRefRingElem x, const S& s)
{
    if constexpr (std::is_same_v<S, MachineInteger>)
        return MachineOps::Sub(x, s);
    RingElem ans(owner(x));
    owner(x)->mySubScalar(raw(ans), raw(x), s);
    return ans;
}

template <typename S> RingElem ScalarOps<S>::SubFrom(const S& s, ConstRefRingElem x)
{
    if constexpr (std::is_same_v<S, MachineInteger>)
        return MachineOps::SubFrom(s, x);
    RingElem ans(owner(x));
    owner(x)->myScalarSub(raw(ans), s, raw(x));
    return ans;
}

template <typename S> RingElem ScalarOps<S>::Mul(ConstRefRingElem x, const S& s)
{
    if constexpr (std::is_same_v<S, MachineInteger>)
        return MachineOps::Mul(x, s);
    RingElem ans(owner(x));
    owner(x)->myMulScalar(raw(ans), raw(x), s);
    return ans;
}

template <typename S> void ScalarOps<S>::AddAssign(RefRingElem x, const S& s)
{
    if constexpr (std::is_same_v<S, MachineInteger>)
        MachineOps::AddAssign(x, s);
    else
        owner(x)->myAddScalar(raw(x), raw(x), s);
}

template <typename S> void ScalarOps<S>::SubAssign(RefRingElem x, const S& s)
{
    if constexpr (std::is_same_v<S, MachineInteger>)
        MachineOps::SubAssign(x, s);
    else
        owner(x)->mySubScalar(raw(x), raw(x), s);
}

template <typename S> void ScalarOps<S>::MulAssign(RefRingElem x, const S& s)
{
    if constexpr (std::is_same_v<S, MachineInteger>)
        MachineOps::MulAssign(x, s);
    else
        owner(x)->myMulScalar(raw(x), raw(x), s);
}

template <typename S> bool ScalarOps<S>::IsEqual(ConstRefRingElem x, const S& s)
{
    return owner(x)->myIsEqualScalar(raw(x), s);
}

template <typename S> RingElem ScalarOps<S>::Div(ConstRefRingElem x, const S& s)
{
    const ring& R = owner(x);
    // ans first holds the image of the scalar and is then overwritten by the quotient, which saves
    // a second value. The kernel must therefore accept a result that aliases the divisor.
    RingElem ans(R, s);
    // The image is tested, not the scalar, because a nonzero scalar can vanish in R: dividing by 5
    // in a ring of characteristic 5 raises DivByZero.
    if (R->myIsZero(raw(ans)))
        ZARTA_THROW(ERR::DivByZero, InfixWhere<S>("/", false));
    if (!R->myIsDivisible(raw(ans), raw(x), raw(ans)))
        ZARTA_THROW(ERR::BadQuot, InfixWhere<S>("/", false));
    return ans;
}

template <typename S> RingElem ScalarOps<S>::DivInto(const S& s, ConstRefRingElem x)
{
    const ring& R = owner(x);
    // The divisor is tested before the scalar is brought into the ring, so a zero x is reported
    // first, whatever s is.
    if (R->myIsZero(raw(x)))
        ZARTA_THROW(ERR::DivByZero, InfixWhere<S>("/", true));
    RingElem ans(R, s);
    if (!R->myIsDivisible(raw(ans), raw(ans), raw(x)))
        ZARTA_THROW(ERR::BadQuot, InfixWhere<S>("/", true));
    return ans;
}

template <typename S> void ScalarOps<S>::DivAssign(RefRingElem x, const S& s)
{
    const ring& R = owner(x);
    // The image has its own storage here, because x must keep the dividend until the kernel has
    // read it.
    const ScalarImage<S> image(*R.myRawPtr(), s);
    if (R->myIsZero(image.get()))
        ZARTA_THROW(ERR::DivByZero, InfixWhere<S>("/=", false));
    if (!R->myIsDivisible(raw(x), raw(x), image.get()))
        ZARTA_THROW(ERR::BadQuot, InfixWhere<S>("/=", false));
}

// The result is the comparison of x with s in that order, also when scalarFirst is set: for x = 2
// and s = 5 it is negative either way. The arguments relation and scalarFirst only shape the error
// text, so a caller with the scalar on the left must reverse the sense itself.
template <typename S>
int ScalarOps<S>::Cmp(ConstRefRingElem x, const S& s, Relation relation, bool scalarFirst)
{
    const ring& R = owner(x);
    if (!R->myIsOrderedDomain())
        ZARTA_THROW(ERR::NotOrdDom, RelationWhere<S>(relation, scalarFirst));
    if constexpr (std::is_same_v<S, MachineInteger>)
        if (IsMachineZero(s))
            return R->mySign(raw(x));
    const ScalarImage<S> image(*R.myRawPtr(), s);
    return R->myCmp(raw(x), image.get());
}

template <typename S> RingElem ScalarOps<S>::Gcd(ConstRefRingElem x, const S& s, bool scalarFirst)
{
    const ring& R = owner(x);
    const ScalarImage<S> image(*R.myRawPtr(), s);
    RingElem ans(R);
    // The operands reach the kernel in the order the caller wrote them, since a gcd is determined
    // only up to a unit and a kernel may depend on the order.
    if (scalarFirst)
        R->myGcd(raw(ans), image.get(), raw(x));
    else
        R->myGcd(raw(ans), raw(x), image.get());
    return ans;
}

template <typename S>
bool ScalarOps<S>::IsDivisible(ConstRefRingElem x, const S& s, bool scalarFirst)
{
    const RingElem image(owner(x), s);
    // With scalarFirst the question is whether x divides the scalar, otherwise whether the scalar
    // divides x. The qualified name is needed because the member IsDivisible hides the free
    // function, which also handles zero operands.
    if (scalarFirst)
        return Zarta::IsDivisible(image, x);
    return Zarta::IsDivisible(x, image);
}

// The member templates are defined in this source file, so these instantiations provide the code
// that other sources link to. A further scalar type needs a line here too.
template struct ScalarOps<MachineInteger>;
template struct ScalarOps<ZZ>;
template struct ScalarOps<QQ>;

} // namespace RingElemNS

int RingElemNS::CmpWithDouble(ConstRefRingElem x, double z)
{
    QQ q;
    convert(q, z);
    // Both sides are multiplied by the denominator, which is positive and so keeps the order. For
    // z = 0.75, q is 3/4 and 4*x is compared with 3, so the ring need not contain fractions.
    return cmp(den(q) * x, num(q));
}

// ---------------------------------------------------------------------------------------------
// Functions of one element of an ordered ring

int sign(ConstRefRingElem x)
{
    CheckOrdered(owner(x), "sign(RingElem)");
    return owner(x)->mySign(raw(x));
}

RingElem abs(ConstRefRingElem x)
{
    CheckOrdered(owner(x), "abs(RingElem)");
    // A negative x is negated into a new element; zero and positive values are copied. The
    // argument itself is left unchanged.
    if (owner(x)->mySign(raw(x)) < 0)
        return -x;
    return RingElem(x);
}

ZZ floor(ConstRefRingElem x)
{
    CheckOrdered(owner(x), "floor(RingElem)");
    ZZ N;
    owner(x)->myFloor(N, raw(x));
    return N;
}

ZZ ceil(ConstRefRingElem x)
{
    CheckOrdered(owner(x), "ceil(RingElem)");
    ZZ N;
    // myFloor returns true when x is itself an integer, and then floor and ceiling agree.
    // Otherwise the ceiling is one more: 7/2 has floor 3 and ceiling 4, and -7/2 has -4 and -3.
    if (!owner(x)->myFloor(N, raw(x)))
        ++N;
    return N;
}

ZZ NearestInteger(ConstRefRingElem x)
{
    CheckOrdered(owner(x), "NearestInteger(RingElem)");
    const RingElem two(owner(x), 2);
    // Where 1/2 exists in the ring, adding it before taking the floor rounds to the nearest
    // integer and sends halves upwards: 5/2 gives 3 and -5/2 gives -2.
    if (IsInvertible(two))
        return floor(x + 1 / two);
    return floor(two * x + 1) / 2;
}

} // namespace Zarta
