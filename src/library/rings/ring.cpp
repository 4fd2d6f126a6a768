// The abstract ring's defaults and helpers, the ring handle, and every operation on ring
// elements, each checked here and then done by the ring's kernels.
#include "Zarta/ring.h"

#include "Zarta/convert.h"
#include "Zarta/error.h"

#include "numbers/GMPLimits.h"

#include <ostream>

namespace Zarta {

namespace {

// A raw value of one ring that is freed when this object goes, also when an error is raised,
// unless it has been released.
class AutoRawValue
{
public:
    explicit AutoRawValue(const RingBase& R) : myRing(R), myValue(R.myNew()) {}
    AutoRawValue(const RingBase& R, RawPtr value) noexcept : myRing(R), myValue(value) {}
    AutoRawValue(const AutoRawValue&) = delete;
    AutoRawValue& operator=(const AutoRawValue&) = delete;
    ~AutoRawValue()
    {
        if (myIsOwner)
            myRing.myDelete(myValue);
    }

    RawPtr get() const noexcept { return myValue; }
    RawPtr release() noexcept
    {
        myIsOwner = false;
        return myValue;
    }

private:
    const RingBase& myRing;
    RawPtr myValue;
    bool myIsOwner = true;
};

void CheckSameRing(const ring& R1, const ring& R2, const char* where)
{
    if (R1 != R2)
        ZARTA_THROW(ERR::MixedRings, where);
}

void CheckOrdered(const ring& R, const char* where)
{
    if (!R->myIsOrderedDomain())
        ZARTA_THROW(ERR::NotOrdDom, where);
}

// t = x^m for m >= 1, squaring the result for m/2; t must not alias x.
void BinaryPowerStep(const RingBase& R, RawPtr t, ConstRawPtr x, std::int32_t m)
{
    if (m == 1) {
        R.myAssign(t, x);
        return;
    }
    if (m == 2) {
        R.myMul(t, x, x);
        return;
    }
    BinaryPowerStep(R, t, x, m / 2);
    R.myMul(t, t, t);
    if (m % 2 != 0)
        R.myMul(t, t, x);
}

// Raises ERR::ExpTooBig (where "power(r,N)") when x is the image of a rational, other than 0, 1
// and -1, in a ring of characteristic 0 and x^e would exceed the largest result that the
// library builds.  NB: the exact rings of characteristic 0 compute such a power with GMP's
// integers (a quotient of the integers by (0), a fraction field over them, ...), and GMP ends
// the process instead of failing when a result grows too large for it; not every such ring
// bounds its own power algorithm.  Precondition: e >= 0.
void CheckPowerSize(const RingBase& R, ConstRawPtr x, const ZZ& e)
{
    if (e < 2 || R.myIsZero(x) || R.myIsOne(x) || R.myIsMinusOne(x))
        return;
    ZZ C;
    R.myCharacteristic(C);
    QQ q;
    if (!IsZero(C) || !R.myIsRational(q, x))
        return;
    // |num(q)| >= 2 or den(q) >= 2, so an exponent beyond 32 bits gives at least 2^32 bits.
    std::uint32_t n;
    if (!IsConvertible(n, e) || GMPLimits::PowerTooBig(mpzref(num(q)), n) ||
        GMPLimits::PowerTooBig(mpzref(den(q)), n))
        ZARTA_THROW(ERR::ExpTooBig, "power(r,N)");
}

std::int32_t ourLastRingID = 0;

} // namespace

std::int32_t NewRingID() noexcept
{
    return ++ourLastRingID;
}

// ---------------------------------------------------------------------------------------------
// RingBase

RingBase::RingBase() noexcept : myID(NewRingID()), myUncountedHolders(ourConstructing) {}

RingBase::~RingBase() = default;

std::int32_t RingBase::myRefCount() const noexcept
{
    const std::int32_t count = IntrusiveReferenceCount::myRefCount();
    return myUncountedHolders < 0 ? count : count - myUncountedHolders;
}

void RingBase::myRefCountZero() const noexcept
{
    myUncountedHolders = IntrusiveReferenceCount::myRefCount();
}

void RingBase::myHolderInc() const noexcept
{
    myRefCountInc();
}

void RingBase::myHolderDec() const noexcept
{
    const std::int32_t count = IntrusiveReferenceCount::myRefCount();
    if (myUncountedHolders >= 0 && count == myUncountedHolders + 1) {
        // NB: the count keeps this last holder, so the releases of the stored elements during
        // the deletion never bring it to 0.
        myUncountedHolders = ourDying;
        delete this;
        return;
    }
    // A half-built ring keeps its last holder in the count instead of being deleted;
    // myRefCountZero discounts it with the others.
    if (myUncountedHolders == ourConstructing && count == 1)
        return;
    myRefCountDec();
}

bool RingBase::myIsGCDDomain() const
{
    return true;
}

bool RingBase::myIsOrderedDomain() const
{
    return false;
}

RawPtr RingBase::myNew(const QQ& q) const
{
    AutoRawValue N(*this, myNew(num(q)));
    bool ok;
    {
        AutoRawValue D(*this, myNew(den(q)));
        ok = myIsDivisible(N.get(), N.get(), D.get());
    }
    if (!ok)
        ZARTA_THROW(ERR::EmbedQQFailed, "RingBase::myNew(QQ) -- generic embedding function");
    return N.release();
}

RawPtr RingBase::myNew(const symbol& s) const
{
    std::vector<symbol> syms;
    mySymbols(syms);
    syms.push_back(s);
    if (AreDistinct(syms))
        ZARTA_THROW("symbol not in ring", "myNew(symbol)");
    const RingElem value = mySymbolValue(s);
    return myNew(raw(value));
}

void RingBase::myAssign(RawPtr lhs, const QQ& q) const
{
    AutoRawValue N(*this, myNew(num(q)));
    bool ok;
    {
        AutoRawValue D(*this, myNew(den(q)));
        ok = myIsDivisible(N.get(), N.get(), D.get());
    }
    if (!ok)
        ZARTA_THROW(ERR::EmbedQQFailed,
                    "RingBase::myAssign(RawPtr,QQ) -- generic embedding function");
    mySwap(lhs, N.get()); // N now holds the old value of lhs and frees it
}

bool RingBase::myIsInvertible(ConstRawPtr x) const
{
    AutoRawValue tmp(*this);
    return myIsDivisible(tmp.get(), raw(myOne()), x);
}

bool RingBase::myIsIrred(ConstRawPtr /*x*/) const
{
    ZARTA_THROW(ERR::SERIOUS, "RingBase::myIsIrred(rawx)");
}

void RingBase::myGcd(RawPtr /*lhs*/, ConstRawPtr /*x*/, ConstRawPtr /*y*/) const
{
    ZARTA_THROW(ERR::SERIOUS, "RingBase::myGcd(,,)");
}

void RingBase::myLcm(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(y) || myIsZero(x)) {
        myAssignZero(lhs);
        return;
    }
    AutoRawValue t(*this);
    myGcd(t.get(), x, y);
    myDiv(t.get(), x, t.get());
    myMul(t.get(), y, t.get());
    mySwap(lhs, t.get());
}

void RingBase::myGcdQuot(RawPtr g, RawPtr xquot, RawPtr yquot, ConstRawPtr x, ConstRawPtr y) const
{
    // gcd(0,0) is 0, and any quotient satisfies x = xquot*g; zeros avoid a division by zero.
    if (myIsZero(x) && myIsZero(y)) {
        myAssignZero(g);
        myAssignZero(xquot);
        myAssignZero(yquot);
        return;
    }
    myGcd(g, x, y);
    myDiv(xquot, x, g);
    myDiv(yquot, y, g);
}

void RingBase::myExgcd(RawPtr /*g*/, RawPtr /*xcofactor*/, RawPtr /*ycofactor*/, ConstRawPtr /*x*/,
                       ConstRawPtr /*y*/) const
{
    if (myIsGCDDomain())
        ZARTA_THROW(ERR::NYI, "RingBase::myExgcd(,,)");
    ZARTA_THROW(ERR::NotGCDDomain, "RingBase::myExgcd(,,)");
}

void RingBase::mySymbols(std::vector<symbol>& /*syms*/) const {}

bool RingBase::myIsOutputAtom(ConstRawPtr /*x*/) const
{
    return false;
}

bool RingBase::myIsOutputWithMinus(ConstRawPtr /*x*/) const
{
    return false;
}

bool RingBase::myIsMinusOne(ConstRawPtr x) const
{
    AutoRawValue tmp(*this);
    myNegate(tmp.get(), x);
    return myIsOne(tmp.get());
}

bool RingBase::myIsDouble(double& d, ConstRawPtr x) const
{
    if (myIsZero(x)) {
        d = 0.0;
        return true;
    }
    QQ q;
    if (!myIsRational(q, x))
        return false;
    return IsConvertible(d, q);
}

bool RingBase::myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const
{
    AutoRawValue tmp(*this);
    myMul(tmp.get(), y, z);
    myAdd(lhs, lhs, tmp.get());
    return myIsZero(lhs);
}

bool RingBase::myAddMulIsZero(RawPtr lhs, RawPtr tmp, ConstRawPtr y, ConstRawPtr z) const
{
    myMul(tmp, y, z);
    myAdd(lhs, lhs, tmp);
    return myIsZero(lhs);
}

int RingBase::myCmp(ConstRawPtr /*x*/, ConstRawPtr /*y*/) const
{
    ZARTA_THROW(ERR::SERIOUS, "RingBase::myCmp should never be called");
}

int RingBase::mySign(ConstRawPtr x) const
{
    const int c = myCmp(x, raw(myZero()));
    if (c < 0)
        return -1;
    if (c > 0)
        return 1;
    return 0;
}

bool RingBase::myFloor(ZZ& /*N*/, ConstRawPtr /*x*/) const
{
    ZARTA_THROW(ERR::SERIOUS, "RingBase::myFloor should never be called");
}

void RingBase::myPowerBigExp(RawPtr /*lhs*/, ConstRawPtr /*x*/, const ZZ& /*N*/) const
{
    ZARTA_THROW(ERR::ExpTooBig, "power(r,N)");
}

void RingBase::myPower(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    ZARTA_ASSERT(n >= 0);
    if (n == 0) {
        myAssign(lhs, MachineInteger(1));
        return;
    }
    if (n == 1 || myIsOne(x) || myIsZero(x)) {
        myAssign(lhs, x);
        return;
    }
    if (myIsMinusOne(x)) {
        if (n % 2 != 0)
            myAssign(lhs, x);
        else
            myAssign(lhs, MachineInteger(1));
        return;
    }
    if (n == 2) {
        myMul(lhs, x, x);
        return;
    }
    myPowerSmallExp(lhs, x, n);
}

void RingBase::myPower(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    ZARTA_ASSERT(sign(N) >= 0);
    if (IsZero(N)) {
        myAssign(lhs, MachineInteger(1));
        return;
    }
    if (IsOne(N) || myIsOne(x) || myIsZero(x)) {
        myAssign(lhs, x);
        return;
    }
    if (myIsMinusOne(x)) {
        if (IsOdd(N))
            myAssign(lhs, x);
        else
            myAssign(lhs, MachineInteger(1));
        return;
    }
    if (N == 2) {
        myMul(lhs, x, x);
        return;
    }
    std::int32_t n;
    if (IsConvertible(n, N))
        myPowerSmallExp(lhs, x, n);
    else
        myPowerBigExp(lhs, x, N);
}

void RingBase::myBinaryPower(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    ZARTA_ASSERT(n >= 0);
    if (n == 0 || myIsOne(x)) {
        myAssign(lhs, raw(myOne()));
        return;
    }
    if (myIsZero(x)) {
        myAssignZero(lhs);
        return;
    }
    if (n == 1) {
        myAssign(lhs, x);
        return;
    }
    AutoRawValue t(*this);
    BinaryPowerStep(*this, t.get(), x, n);
    mySwap(lhs, t.get());
}

void RingBase::myBinaryPower(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    ZARTA_ASSERT(sign(N) >= 0);
    if (IsZero(N) || myIsOne(x)) {
        myAssign(lhs, MachineInteger(1));
        return;
    }
    if (myIsZero(x)) {
        myAssignZero(lhs);
        return;
    }
    if (IsOne(N)) {
        myAssign(lhs, x);
        return;
    }
    AutoRawValue t(*this, myNew(x));
    const std::size_t bits = mpz_sizeinbase(mpzref(N), 2);
    for (std::size_t bit = bits - 1; bit-- > 0;) {
        myMul(t.get(), t.get(), t.get());
        if (mpz_tstbit(mpzref(N), bit) != 0)
            myMul(t.get(), t.get(), x);
    }
    mySwap(lhs, t.get());
}

void RingBase::mySequentialPower(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    ZARTA_ASSERT(n >= 0);
    if (n == 0 || myIsOne(x)) {
        myAssign(lhs, MachineInteger(1));
        return;
    }
    if (myIsZero(x)) {
        myAssignZero(lhs);
        return;
    }
    AutoRawValue t(*this, myNew(raw(myOne())));
    for (std::int32_t i = 0; i < n; ++i)
        myMul(t.get(), x, t.get());
    mySwap(lhs, t.get());
}

void RingBase::myFieldGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(x) && myIsZero(y))
        myAssignZero(lhs);
    else
        myAssign(lhs, raw(myOne()));
}

// ---------------------------------------------------------------------------------------------
// ring

ring::ring(const RingBase* R) noexcept : myRingPtr(R)
{
    ZARTA_ASSERT(R != nullptr);
    myRingPtr->myHolderInc();
}

ring::ring(const ring& R) noexcept : myRingPtr(R.myRingPtr)
{
    myRingPtr->myHolderInc();
}

ring& ring::operator=(const ring& R) noexcept
{
    // NB: increment first, so that self-assignment never releases the last holder.
    R.myRingPtr->myHolderInc();
    myRingPtr->myHolderDec();
    myRingPtr = R.myRingPtr;
    return *this;
}

ring::~ring()
{
    myRingPtr->myHolderDec();
}

bool IsCommutative(const ring& R)
{
    return R->myIsCommutative();
}

bool IsIntegralDomain(const ring& R)
{
    return R->myIsIntegralDomain();
}

bool IsGCDDomain(const ring& R)
{
    return R->myIsGCDDomain();
}

bool IsOrderedDomain(const ring& R)
{
    return R->myIsOrderedDomain();
}

bool IsField(const ring& R)
{
    return R->myIsField();
}

ZZ characteristic(const ring& R)
{
    ZZ C;
    R->myCharacteristic(C);
    return C;
}

ConstRefRingElem zero(const ring& R)
{
    return R->myZero();
}

ConstRefRingElem one(const ring& R)
{
    return R->myOne();
}

std::vector<symbol> symbols(const ring& R)
{
    std::vector<symbol> syms;
    R->mySymbols(syms);
    return syms;
}

std::ostream& operator<<(std::ostream& out, const ring& R)
{
    R->myOutputSelf(out);
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& OMOut, const ring& R)
{
    R->myOutputSelf(OMOut);
    return OMOut;
}

// ---------------------------------------------------------------------------------------------
// Construction and assignment of elements

RefRingElem& RefRingElem::operator=(const RefRingElem& rhs)
{
    CheckSameRing(myR, rhs.myR, "RefRingElem = RefRingElem (assignment)");
    myR->myAssign(myValue, rhs.myValue);
    return *this;
}

RefRingElem& RefRingElem::operator=(ConstRefRingElem rhs)
{
    CheckSameRing(myR, owner(rhs), "RefRingElem = ConstRefRingElem (assignment)");
    myR->myAssign(myValue, raw(rhs));
    return *this;
}

RefRingElem& RefRingElem::operator=(const RingElem& rhs)
{
    return *this = ConstRefRingElem(rhs);
}

RefRingElem& RefRingElem::operator=(const MachineInteger& n)
{
    myR->myAssign(myValue, n);
    return *this;
}

RefRingElem& RefRingElem::operator=(const ZZ& N)
{
    myR->myAssign(myValue, N);
    return *this;
}

RefRingElem& RefRingElem::operator=(const QQ& q)
{
    myR->myAssign(myValue, q);
    return *this;
}

RingElem::RingElem(const ring& R) : myR(R), myValue(R->myNew()) {}

RingElem::RingElem(const ring& R, const MachineInteger& n) : myR(R), myValue(R->myNew(n)) {}

RingElem::RingElem(const ring& R, const ZZ& N) : myR(R), myValue(R->myNew(N)) {}

RingElem::RingElem(const ring& R, const QQ& q) : myR(R), myValue(R->myNew(q)) {}

RingElem::RingElem(const ring& R, const symbol& s) : myR(R), myValue(R->myNew(s)) {}

RingElem::RingElem(const RingElem& x) : myR(x.myR), myValue(x.myR->myNew(x.myValue)) {}

RingElem::RingElem(ConstRefRingElem x) : myR(owner(x)), myValue(owner(x)->myNew(raw(x))) {}

RingElem::~RingElem()
{
    myR->myDelete(myValue);
}

RingElem& RingElem::operator=(const RingElem& rhs)
{
    CheckSameRing(myR, rhs.myR, "RingElem = RingElem (assignment)");
    if (this != &rhs)
        myR->myAssign(myValue, rhs.myValue);
    return *this;
}

RingElem& RingElem::operator=(ConstRefRingElem rhs)
{
    CheckSameRing(myR, owner(rhs), "RingElem = (Const)RefRingElem (assignment)");
    myR->myAssign(myValue, raw(rhs));
    return *this;
}

RingElem& RingElem::operator=(const MachineInteger& n)
{
    myR->myAssign(myValue, n);
    return *this;
}

RingElem& RingElem::operator=(const ZZ& N)
{
    myR->myAssign(myValue, N);
    return *this;
}

RingElem& RingElem::operator=(const QQ& q)
{
    myR->myAssign(myValue, q);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Predicates

bool IsZero(ConstRefRingElem x)
{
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
    if (R->myIsZero(raw(y)))
        ZARTA_THROW(ERR::DivByZero, where);
    RingElem ans(R);
    if (!R->myIsDivisible(raw(ans), raw(x), raw(y)))
        ZARTA_THROW(ERR::BadQuot, where);
    return ans;
}

RefRingElem operator+=(RefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "RingElem += RingElem");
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
    return !(x == y);
}

void swap(RefRingElem x, RefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "swap(RingElem, RingElem)");
    if (raw(x).myRawPtr() == raw(y).myRawPtr())
        return;
    owner(x)->mySwap(raw(x), raw(y));
}

bool IsDivisible(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "IsDivisible(RingElem,RingElem)");
    const ring& R = owner(x);
    if (R->myIsZero(raw(y)))
        return false;
    if (R->myIsZero(raw(x)))
        return true;
    RingElem tmp(R);
    return R->myIsDivisible(raw(tmp), raw(x), raw(y));
}

RingElem gcd(ConstRefRingElem x, ConstRefRingElem y)
{
    CheckSameRing(owner(x), owner(y), "gcd(RingElem, RingElem)");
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
    if (owner(g) != R || owner(xquot) != R || owner(yquot) != R || owner(y) != R)
        ZARTA_THROW(ERR::MixedRings, where);
    const void* const gp = raw(g).myRawPtr();
    const void* const xqp = raw(xquot).myRawPtr();
    const void* const yqp = raw(yquot).myRawPtr();
    if (gp == xqp || gp == yqp || xqp == yqp)
        ZARTA_THROW(ERR::BadArg, where);
    if (!R->myIsGCDDomain())
        ZARTA_THROW(ERR::NotGCDDomain, where);
    // The kernel reads x and y after writing g, so outputs that alias inputs go through
    // temporaries.
    RingElem gcdValue(R), xq(R), yq(R);
    R->myGcdQuot(raw(gcdValue), raw(xq), raw(yq), raw(x), raw(y));
    R->mySwap(raw(g), raw(gcdValue));
    R->mySwap(raw(xquot), raw(xq));
    R->mySwap(raw(yquot), raw(yq));
}

// ---------------------------------------------------------------------------------------------
// Powers

RingElem power(ConstRefRingElem x, const MachineInteger& n)
{
    const ring& R = owner(x);
    if (IsNegative(n)) {
        if (R->myIsZero(raw(x)))
            ZARTA_THROW(ERR::BadPwrZero, "power(RingElem, n)");
        RingElem inv(R, 1);
        inv /= x;
        RingElem ans(R);
        const std::uint32_t magnitude = uabs(n);
        CheckPowerSize(*R.myRawPtr(), raw(inv), ZZ(magnitude));
        // NB: the magnitude of the most negative exponent, 2^31, needs the big-exponent path.
        if (magnitude <= 2147483647u)
            R->myPower(raw(ans), raw(inv), static_cast<std::int32_t>(magnitude));
        else
            R->myPower(raw(ans), raw(inv), ZZ(magnitude));
        return ans;
    }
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
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "RingElem");
    OMOut << owner(x);
    owner(x)->myOutput(OMOut, raw(x));
    OMOut->mySendApplyEnd();
    return OMOut;
}

RingElem sum(const std::vector<RingElem>& v)
{
    if (v.empty())
        ZARTA_THROW("Untyped empty sum", "sum(list or vector)");
    RingElem acc(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i)
        acc += v[i];
    return acc;
}

// ---------------------------------------------------------------------------------------------
// Operations with a scalar: each brings the scalar into the element's ring first.

namespace {

template <typename Scalar> RingElem Image(ConstRefRingElem x, const Scalar& s)
{
    return RingElem(owner(x), s);
}

template <typename Scalar> RingElem AddScalar(ConstRefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->myAdd(raw(ans), raw(x), raw(image));
    return ans;
}

template <typename Scalar> RingElem SubScalar(ConstRefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->mySub(raw(ans), raw(x), raw(image));
    return ans;
}

template <typename Scalar> RingElem ScalarSub(const Scalar& s, ConstRefRingElem x)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->mySub(raw(ans), raw(image), raw(x));
    return ans;
}

template <typename Scalar> RingElem MulScalar(ConstRefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->myMul(raw(ans), raw(x), raw(image));
    return ans;
}

template <typename Scalar> RingElem ScalarMul(const Scalar& s, ConstRefRingElem x)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->myMul(raw(ans), raw(image), raw(x));
    return ans;
}

template <typename Scalar> RingElem ScalarAdd(const Scalar& s, ConstRefRingElem x)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->myAdd(raw(ans), raw(image), raw(x));
    return ans;
}

template <typename Scalar> RefRingElem AddAssignScalar(RefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    owner(x)->myAdd(raw(x), raw(x), raw(image));
    return x;
}

template <typename Scalar> RefRingElem SubAssignScalar(RefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    owner(x)->mySub(raw(x), raw(x), raw(image));
    return x;
}

template <typename Scalar> RefRingElem MulAssignScalar(RefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    owner(x)->myMul(raw(x), raw(x), raw(image));
    return x;
}

template <typename Scalar> bool EqualsScalar(ConstRefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    return owner(x)->myIsEqual(raw(x), raw(image));
}

template <typename Scalar> RingElem GcdScalar(ConstRefRingElem x, const Scalar& s)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->myGcd(raw(ans), raw(x), raw(image));
    return ans;
}

template <typename Scalar> RingElem ScalarGcd(const Scalar& s, ConstRefRingElem x)
{
    const RingElem image = Image(x, s);
    RingElem ans(owner(x));
    owner(x)->myGcd(raw(ans), raw(image), raw(x));
    return ans;
}

template <typename Scalar>
RingElem DivScalar(ConstRefRingElem x, const Scalar& s, const char* where)
{
    RingElem ans = Image(x, s);
    const ring& R = owner(x);
    if (R->myIsZero(raw(ans)))
        ZARTA_THROW(ERR::DivByZero, where);
    if (!R->myIsDivisible(raw(ans), raw(x), raw(ans)))
        ZARTA_THROW(ERR::BadQuot, where);
    return ans;
}

template <typename Scalar>
RingElem ScalarDiv(const Scalar& s, ConstRefRingElem x, const char* where)
{
    const ring& R = owner(x);
    if (R->myIsZero(raw(x)))
        ZARTA_THROW(ERR::DivByZero, where);
    RingElem ans = Image(x, s);
    if (!R->myIsDivisible(raw(ans), raw(ans), raw(x)))
        ZARTA_THROW(ERR::BadQuot, where);
    return ans;
}

template <typename Scalar>
RefRingElem DivAssignScalar(RefRingElem x, const Scalar& s, const char* where)
{
    const RingElem image = Image(x, s);
    const ring& R = owner(x);
    if (R->myIsZero(raw(image)))
        ZARTA_THROW(ERR::DivByZero, where);
    if (!R->myIsDivisible(raw(x), raw(x), raw(image)))
        ZARTA_THROW(ERR::BadQuot, where);
    return x;
}

// myCmp of x and the image of s, after the ordered-ring test with where.
template <typename Scalar> int CmpScalar(ConstRefRingElem x, const Scalar& s, const char* where)
{
    CheckOrdered(owner(x), where);
    const RingElem image = Image(x, s);
    return owner(x)->myCmp(raw(x), raw(image));
}

// As CmpScalar, but a machine-integer 0 is decided by the sign of x without an image.
int CmpMachineInteger(ConstRefRingElem x, const MachineInteger& n, const char* where)
{
    CheckOrdered(owner(x), where);
    if (!IsNegative(n) && AsUnsignedWord(n) == 0)
        return owner(x)->mySign(raw(x));
    const RingElem image = Image(x, n);
    return owner(x)->myCmp(raw(x), raw(image));
}

int CmpElements(ConstRefRingElem x, ConstRefRingElem y, const char* where)
{
    CheckSameRing(owner(x), owner(y), where);
    CheckOrdered(owner(x), where);
    return owner(x)->myCmp(raw(x), raw(y));
}

} // namespace

RefRingElem operator+=(RefRingElem x, const MachineInteger& n)
{
    return AddAssignScalar(x, n);
}
RefRingElem operator-=(RefRingElem x, const MachineInteger& n)
{
    return SubAssignScalar(x, n);
}
RefRingElem operator*=(RefRingElem x, const MachineInteger& n)
{
    return MulAssignScalar(x, n);
}
RingElem operator+(ConstRefRingElem x, const MachineInteger& n)
{
    return AddScalar(x, n);
}
RingElem operator-(ConstRefRingElem x, const MachineInteger& n)
{
    return SubScalar(x, n);
}
RingElem operator*(ConstRefRingElem x, const MachineInteger& n)
{
    return MulScalar(x, n);
}
RingElem operator+(const MachineInteger& n, ConstRefRingElem x)
{
    return ScalarAdd(n, x);
}
RingElem operator-(const MachineInteger& n, ConstRefRingElem x)
{
    return ScalarSub(n, x);
}
RingElem operator*(const MachineInteger& n, ConstRefRingElem x)
{
    return ScalarMul(n, x);
}
bool operator==(ConstRefRingElem x, const MachineInteger& n)
{
    return EqualsScalar(x, n);
}
bool operator==(const MachineInteger& n, ConstRefRingElem x)
{
    return EqualsScalar(x, n);
}
bool operator!=(ConstRefRingElem x, const MachineInteger& n)
{
    return !EqualsScalar(x, n);
}
bool operator!=(const MachineInteger& n, ConstRefRingElem x)
{
    return !EqualsScalar(x, n);
}

RefRingElem operator+=(RefRingElem x, const ZZ& N)
{
    return AddAssignScalar(x, N);
}
RefRingElem operator-=(RefRingElem x, const ZZ& N)
{
    return SubAssignScalar(x, N);
}
RefRingElem operator*=(RefRingElem x, const ZZ& N)
{
    return MulAssignScalar(x, N);
}
RingElem operator+(ConstRefRingElem x, const ZZ& N)
{
    return AddScalar(x, N);
}
RingElem operator-(ConstRefRingElem x, const ZZ& N)
{
    return SubScalar(x, N);
}
RingElem operator*(ConstRefRingElem x, const ZZ& N)
{
    return MulScalar(x, N);
}
RingElem operator+(const ZZ& N, ConstRefRingElem x)
{
    return ScalarAdd(N, x);
}
RingElem operator-(const ZZ& N, ConstRefRingElem x)
{
    return ScalarSub(N, x);
}
RingElem operator*(const ZZ& N, ConstRefRingElem x)
{
    return ScalarMul(N, x);
}
bool operator==(ConstRefRingElem x, const ZZ& N)
{
    return EqualsScalar(x, N);
}
bool operator==(const ZZ& N, ConstRefRingElem x)
{
    return EqualsScalar(x, N);
}
bool operator!=(ConstRefRingElem x, const ZZ& N)
{
    return !EqualsScalar(x, N);
}
bool operator!=(const ZZ& N, ConstRefRingElem x)
{
    return !EqualsScalar(x, N);
}

RefRingElem operator+=(RefRingElem x, const QQ& q)
{
    return AddAssignScalar(x, q);
}
RefRingElem operator-=(RefRingElem x, const QQ& q)
{
    return SubAssignScalar(x, q);
}
RefRingElem operator*=(RefRingElem x, const QQ& q)
{
    return MulAssignScalar(x, q);
}
RingElem operator+(ConstRefRingElem x, const QQ& q)
{
    return AddScalar(x, q);
}
RingElem operator-(ConstRefRingElem x, const QQ& q)
{
    return SubScalar(x, q);
}
RingElem operator*(ConstRefRingElem x, const QQ& q)
{
    return MulScalar(x, q);
}
RingElem operator+(const QQ& q, ConstRefRingElem x)
{
    return ScalarAdd(q, x);
}
RingElem operator-(const QQ& q, ConstRefRingElem x)
{
    return ScalarSub(q, x);
}
RingElem operator*(const QQ& q, ConstRefRingElem x)
{
    return ScalarMul(q, x);
}
bool operator==(ConstRefRingElem x, const QQ& q)
{
    return EqualsScalar(x, q);
}
bool operator==(const QQ& q, ConstRefRingElem x)
{
    return EqualsScalar(x, q);
}
bool operator!=(ConstRefRingElem x, const QQ& q)
{
    return !EqualsScalar(x, q);
}
bool operator!=(const QQ& q, ConstRefRingElem x)
{
    return !EqualsScalar(x, q);
}

RingElem gcd(ConstRefRingElem x, const MachineInteger& n)
{
    return GcdScalar(x, n);
}
RingElem gcd(const MachineInteger& n, ConstRefRingElem x)
{
    return ScalarGcd(n, x);
}
RingElem gcd(ConstRefRingElem x, const ZZ& N)
{
    return GcdScalar(x, N);
}
RingElem gcd(const ZZ& N, ConstRefRingElem x)
{
    return ScalarGcd(N, x);
}
bool IsDivisible(ConstRefRingElem x, const MachineInteger& n)
{
    return IsDivisible(x, Image(x, n));
}
bool IsDivisible(const MachineInteger& n, ConstRefRingElem x)
{
    return IsDivisible(Image(x, n), x);
}
bool IsDivisible(ConstRefRingElem x, const ZZ& N)
{
    return IsDivisible(x, Image(x, N));
}
bool IsDivisible(const ZZ& N, ConstRefRingElem x)
{
    return IsDivisible(Image(x, N), x);
}

RingElem operator/(ConstRefRingElem x, const MachineInteger& n)
{
    return DivScalar(x, n, "RingElem / MachineInteger");
}
RingElem operator/(const MachineInteger& n, ConstRefRingElem x)
{
    return ScalarDiv(n, x, "MachineInteger / RingElem");
}
RefRingElem operator/=(RefRingElem x, const MachineInteger& n)
{
    return DivAssignScalar(x, n, "RingElem /= MachineInteger");
}
RingElem operator/(ConstRefRingElem x, const ZZ& N)
{
    return DivScalar(x, N, "RingElem / ZZ");
}
RingElem operator/(const ZZ& N, ConstRefRingElem x)
{
    return ScalarDiv(N, x, "ZZ / RingElem");
}
RefRingElem operator/=(RefRingElem x, const ZZ& N)
{
    return DivAssignScalar(x, N, "RingElem /= ZZ");
}
RingElem operator/(ConstRefRingElem x, const QQ& q)
{
    return DivScalar(x, q, "RingElem / QQ");
}
RingElem operator/(const QQ& q, ConstRefRingElem x)
{
    return ScalarDiv(q, x, "QQ / RingElem");
}
RefRingElem operator/=(RefRingElem x, const QQ& q)
{
    return DivAssignScalar(x, q, "RingElem /= QQ");
}

// ---------------------------------------------------------------------------------------------
// Comparisons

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

int cmp(ConstRefRingElem x, const MachineInteger& n)
{
    return CmpMachineInteger(x, n, "cmp(RingElem, MachineInteger)");
}
int cmp(const MachineInteger& n, ConstRefRingElem x)
{
    return -CmpMachineInteger(x, n, "cmp(MachineInteger, RingElem)");
}
bool operator<(ConstRefRingElem x, const MachineInteger& n)
{
    return CmpMachineInteger(x, n, "RingElem < MachineInteger") < 0;
}
bool operator<=(ConstRefRingElem x, const MachineInteger& n)
{
    return CmpMachineInteger(x, n, "RingElem <= MachineInteger") <= 0;
}
bool operator>(ConstRefRingElem x, const MachineInteger& n)
{
    return CmpMachineInteger(x, n, "RingElem > MachineInteger") > 0;
}
bool operator>=(ConstRefRingElem x, const MachineInteger& n)
{
    return CmpMachineInteger(x, n, "RingElem >= MachineInteger") >= 0;
}
bool operator<(const MachineInteger& n, ConstRefRingElem x)
{
    return CmpMachineInteger(x, n, "MachineInteger < RingElem") > 0;
}
bool operator<=(const MachineInteger& n, ConstRefRingElem x)
{
    return CmpMachineInteger(x, n, "MachineInteger <= RingElem") >= 0;
}
bool operator>(const MachineInteger& n, ConstRefRingElem x)
{
    return CmpMachineInteger(x, n, "MachineInteger > RingElem") < 0;
}
bool operator>=(const MachineInteger& n, ConstRefRingElem x)
{
    return CmpMachineInteger(x, n, "MachineInteger >= RingElem") <= 0;
}

int cmp(ConstRefRingElem x, const ZZ& N)
{
    return CmpScalar(x, N, "cmp(RingElem, ZZ)");
}
int cmp(const ZZ& N, ConstRefRingElem x)
{
    return -CmpScalar(x, N, "cmp(ZZ, RingElem)");
}
bool operator<(ConstRefRingElem x, const ZZ& N)
{
    return CmpScalar(x, N, "RingElem < ZZ") < 0;
}
bool operator<=(ConstRefRingElem x, const ZZ& N)
{
    return CmpScalar(x, N, "RingElem <= ZZ") <= 0;
}
bool operator>(ConstRefRingElem x, const ZZ& N)
{
    return CmpScalar(x, N, "RingElem > ZZ") > 0;
}
bool operator>=(ConstRefRingElem x, const ZZ& N)
{
    return CmpScalar(x, N, "RingElem >= ZZ") >= 0;
}
bool operator<(const ZZ& N, ConstRefRingElem x)
{
    return CmpScalar(x, N, "ZZ < RingElem") > 0;
}
bool operator<=(const ZZ& N, ConstRefRingElem x)
{
    return CmpScalar(x, N, "ZZ <= RingElem") >= 0;
}
bool operator>(const ZZ& N, ConstRefRingElem x)
{
    return CmpScalar(x, N, "ZZ > RingElem") < 0;
}
bool operator>=(const ZZ& N, ConstRefRingElem x)
{
    return CmpScalar(x, N, "ZZ >= RingElem") <= 0;
}

int cmp(ConstRefRingElem x, const QQ& q)
{
    return CmpScalar(x, q, "cmp(RingElem, QQ)");
}
int cmp(const QQ& q, ConstRefRingElem x)
{
    return -CmpScalar(x, q, "cmp(QQ, RingElem)");
}
bool operator<(ConstRefRingElem x, const QQ& q)
{
    return CmpScalar(x, q, "RingElem < QQ") < 0;
}
bool operator<=(ConstRefRingElem x, const QQ& q)
{
    return CmpScalar(x, q, "RingElem <= QQ") <= 0;
}
bool operator>(ConstRefRingElem x, const QQ& q)
{
    return CmpScalar(x, q, "RingElem > QQ") > 0;
}
bool operator>=(ConstRefRingElem x, const QQ& q)
{
    return CmpScalar(x, q, "RingElem >= QQ") >= 0;
}
bool operator<(const QQ& q, ConstRefRingElem x)
{
    return CmpScalar(x, q, "QQ < RingElem") > 0;
}
bool operator<=(const QQ& q, ConstRefRingElem x)
{
    return CmpScalar(x, q, "QQ <= RingElem") >= 0;
}
bool operator>(const QQ& q, ConstRefRingElem x)
{
    return CmpScalar(x, q, "QQ > RingElem") < 0;
}
bool operator>=(const QQ& q, ConstRefRingElem x)
{
    return CmpScalar(x, q, "QQ >= RingElem") <= 0;
}

int RingElemNS::CmpWithDouble(ConstRefRingElem x, double z)
{
    QQ q;
    convert(q, z);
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
    if (!owner(x)->myFloor(N, raw(x)))
        ++N;
    return N;
}

ZZ NearestInteger(ConstRefRingElem x)
{
    CheckOrdered(owner(x), "NearestInteger(RingElem)");
    const RingElem two(owner(x), 2);
    if (IsInvertible(two))
        return floor(x + 1 / two);
    return floor(two * x + 1) / 2;
}

} // namespace Zarta
