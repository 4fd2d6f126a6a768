// The abstract ring's defaults, and the ring handle with its queries.
#include "Zarta/ring.h"

#include "Zarta/convert.h"
#include "Zarta/error.h"

#include "rings/AutoRawValue.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

namespace Zarta {

namespace {

// t = x^m for m >= 1, squaring the result for m/2; t must not alias x.
void BinaryPowerStep(const RingBase& R, RawPtr t, ConstRawPtr x, std::int32_t m)
{
    // For m = 13 the recursion visits 13, 6, 3, 1; on the way back t becomes x, x^3 (squared,
    // times x), x^6 (squared) and x^13 (squared, times x).
    if (m == 1) {
        R.myAssign(t, x);
        return;
    }
    // Squaring x directly saves the copy into t that going down to m = 1 would make.
    if (m == 2) {
        R.myMul(t, x, x);
        return;
    }
    BinaryPowerStep(R, t, x, m / 2);
    R.myMul(t, t, t);
    // x is read here after t has been overwritten, hence the ban on aliasing.
    if (m % 2 != 0)
        R.myMul(t, t, x);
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
    // With a raw count of 5 and 3 uncounted holders the answer is 2. A negative myUncountedHolders
    // marks a state instead of a number, so nothing is subtracted then.
    const std::int32_t count = IntrusiveReferenceCount::myRefCount();
    return myUncountedHolders < 0 ? count : count - myUncountedHolders;
}

void RingBase::myRefCountZero() const noexcept
{
    // The raw count itself stays as it is; it merely becomes the baseline, so myRefCount() reports
    // 0 from here until another holder arrives.
    myUncountedHolders = IntrusiveReferenceCount::myRefCount();
}

void RingBase::myDiscountStoredElems(std::int32_t count) const noexcept
{
    // Before myRefCountZero every holder is discounted there anyway.
    if (myUncountedHolders >= 0)
        myUncountedHolders += count;
}

void RingBase::myHolderDecRare() const noexcept
{
    // The test comes before the decrement, hence the + 1: with 3 uncounted holders and a raw count
    // of 4, the holder now leaving is the last one from outside, and the ring is deleted.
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
    // A release that arrives while the ring is being deleted also ends here: ourDying fails both
    // tests above, so the deletion cannot start a second time.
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
    // The fraction is embedded as numerator divided by denominator inside the ring: 3/2 fails in
    // the integers, but modulo 5 it would be 4, as 2*4 = 3 there. The wrapper frees N if anything
    // below throws.
    AutoRawValue N(*this, myNew(num(q)));
    bool ok;
    {
        AutoRawValue D(*this, myNew(den(q)));
        ok = myIsDivisible(N.get(), N.get(), D.get());
    }
    if (!ok)
        ZARTA_THROW(ERR::EmbedQQFailed, "RingBase::myNew(QQ) -- generic embedding function");
    // Ownership passes to the caller; without release() the wrapper would free the value on
    // return.
    return N.release();
}

RawPtr RingBase::myNew(const symbol& s) const
{
    // By default mySymbols lists nothing, so a ring that does not override it, or myHasSymbol,
    // rejects every symbol here.
    if (!myHasSymbol(s))
        ZARTA_THROW("symbol not in ring", "myNew(symbol)");
    // The named element keeps the raw value alive while myNew reads it, and frees its own value on
    // return.
    const RingElem value = mySymbolValue(s);
    return myNew(raw(value));
}

void RingBase::myAssign(RawPtr lhs, const QQ& q) const
{
    // The quotient is built apart from lhs, so lhs keeps its old value if the embedding throws.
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
    // Only the answer matters; the quotient, which would be the inverse of x, is discarded.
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
    // This must come first: for two zeros the gcd is 0, and the division below would be by zero.
    if (myIsZero(y) || myIsZero(x)) {
        myAssignZero(lhs);
        return;
    }
    AutoRawValue t(*this);
    myGcd(t.get(), x, y);
    // Dividing before multiplying keeps the intermediate value small: for 12 and 18, 12/6 = 2 and
    // then 18*2 = 36, never 216. Working in t leaves x and y intact even if lhs is one of them.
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
    // g is written before x and y are last read, so it must alias neither; likewise xquot must not
    // be y or g, which the second division still needs. For 12 and 18 the results are 6, 2 and 3.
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

bool RingBase::myHasSymbol(const symbol& s) const
{
    std::vector<symbol> syms;
    mySymbols(syms);
    return std::find(syms.begin(), syms.end(), s) != syms.end();
}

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
    // In characteristic 2 this also holds for one, since there -1 = 1.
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
    // The value goes through an exact rational, so an element that is not rational is refused, not
    // approximated.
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
    // The caller lends tmp, which saves an allocation per call; its old value is lost, and it must
    // not be lhs, which is still to be added.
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
    // myCmp may return any negative or positive number; callers of mySign get exactly -1, 0 or 1.
    // An ordered ring must override myCmp for this to work.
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
    // myPower comes here only when N does not fit in 32 bits and x is not 0, 1 or -1.
    ZARTA_THROW(ERR::ExpTooBig, "power(r,N)");
}

void RingBase::myPower(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    ZARTA_ASSERT(n >= 0);
    // Testing the exponent before the base makes 0^0 equal to 1.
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
    // From both overloads of myPower, myPowerSmallExp receives an exponent of at least 3 and a
    // base other than 0, 1 and -1.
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
    // Parity alone decides, so even an exponent far beyond 32 bits gives an answer here instead of
    // reaching myPowerBigExp.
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
    // The separate t meets the no-alias rule of BinaryPowerStep even when lhs is x.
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
    // Starting from x accounts for the top bit of N. For N = 13, binary 1101, the remaining bits
    // 1, 0, 1 give x^3, x^6 and x^13.
    AutoRawValue t(*this, myNew(x));
    const std::size_t bits = mpz_sizeinbase(mpzref(N), 2);
    // The decrement within the test makes the body run from bits - 2 down to 0 without the
    // unsigned index wrapping inside it.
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
    // Starting from one takes n multiplications, each with x on the left.
    AutoRawValue t(*this, myNew(raw(myOne())));
    for (std::int32_t i = 0; i < n; ++i)
        myMul(t.get(), x, t.get());
    mySwap(lhs, t.get());
}

void RingBase::myFieldGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    // Every nonzero element of a field divides every other, so one serves as the gcd unless both
    // arguments are zero.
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
    // Each handle made from a raw pointer registers as a holder, which keeps the ring from being
    // deleted under it.
    myRingPtr->myHolderInc();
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

// NB: the ring's own references may borrow the handle of the stored element; the caller's
// reference holds a counted handle, so that it keeps the ring, and so the value, alive.
ConstRefRingElem zero(const ring& R)
{
    return ConstRefRingElem(R, raw(R->myZero()));
}

ConstRefRingElem one(const ring& R)
{
    return ConstRefRingElem(R, raw(R->myOne()));
}

std::vector<symbol> symbols(const ring& R)
{
    // mySymbols fills the caller's vector; the result is empty for a ring that keeps the default.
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

} // namespace Zarta
