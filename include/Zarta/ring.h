// The abstract ring RingBase, the ring handle `ring`, and the ring elements RingElem, RefRingElem
// and ConstRefRingElem with every operation on them.
//
// Rings and their elements share these files because each needs the other's declarations: a
// ring returns its stored zero and one as element references, and every element operation is a
// call of its ring's virtual operations.
#ifndef ZARTA_RING_H
#define ZARTA_RING_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/KeptValues.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <iosfwd>
#include <new>
#include <type_traits>
#include <vector>

namespace Zarta {

class RingBase;
class ring;
class RingElem;
class RefRingElem;
class ConstRefRingElem;
class ideal;
class RingHom;

namespace RingElemNS {
struct MachineOps;
} // namespace RingElemNS

// A writable, untyped pointer to one value in a ring's own representation; meaningful only
// together with the ring that made it.
class RawPtr
{
public:
    explicit RawPtr(void* value) noexcept : myPtr(value) {}
    void* myRawPtr() const noexcept { return myPtr; }

private:
    void* myPtr;
};

// A read-only, untyped pointer to one value of a ring; every RawPtr converts to it.
class ConstRawPtr
{
public:
    explicit ConstRawPtr(const void* value) noexcept : myPtr(value) {}
    ConstRawPtr(RawPtr value) noexcept : myPtr(value.myRawPtr()) {}
    const void* myRawPtr() const noexcept { return myPtr; }

private:
    const void* myPtr;
};

// The next ring serial number: 1 for the first call of the process, then 2, 3, ...  Not
// thread-safe.
std::int32_t NewRingID() noexcept;

// The interface that every ring implements.  A ring owns the representation of its elements:
// only the ring that made a raw value may copy, change, read, print or free it.  A ring is
// immutable after construction, so every operation is const; operations that write a result
// into a RawPtr lhs accept an lhs that is also one of the inputs.  The my* operations are the
// unchecked kernels: they assume the caller has checked rings, zero divisors and ranges.
//
// A derived class that overrides only some overloads of myNew, myAssign, myOutput, myOutputSelf
// or myAddMulIsZero must bring the others into scope with a using-declaration.
//
// Lifetime: a new ring has count 0; `ring` handles (held directly or by elements) count, and
// the release of the last one deletes the ring.  A concrete ring stores elements of itself (its
// zero and one at least); every concrete constructor calls myRefCountZero() as its last step so
// that those stored elements do not count as holders.  Until then no release deletes the ring,
// so temporary handles to it and a constructor that raises are safe.
class RingBase : protected IntrusiveReferenceCount
{
    friend class ring;
    // The element operations that work inline on the values of a ring of integers.
    friend class RingElem;
    friend struct RingElemNS::MachineOps;
    // Homomorphisms stored in a ring of their own domain or codomain (made while that ring is
    // being built) hold the ring through the handles that are copied from them afterwards.
    friend class RingHomBase;
    friend class RingHom;

public:
    // The ring's serial number, from NewRingID.
    const std::int32_t myID;

    // The number of holders of the ring outside its own stored elements.
    std::int32_t myRefCount() const noexcept;

    // Properties.
    virtual void myCharacteristic(ZZ& C) const = 0;
    virtual bool myIsCommutative() const = 0;
    virtual bool myIsIntegralDomain() const = 0;
    // Whether gcds exist and myGcd computes them.  Default true.
    virtual bool myIsGCDDomain() const;
    // Whether myCmp, mySign and myFloor are meaningful.  Default false.
    virtual bool myIsOrderedDomain() const;
    virtual bool myIsField() const = 0;
    // Read-only references to the ring's stored zero and one.
    virtual ConstRefRingElem myZero() const = 0;
    virtual ConstRefRingElem myOne() const = 0;

    // New values: zero, the image of n, N or q, the element named s, or a copy of x.  The caller
    // frees each with myDelete.  Default myNew(q): the generic embedding, num(q) divided by
    // den(q) in the ring; ERR::EmbedQQFailed (where "RingBase::myNew(QQ) -- generic embedding
    // function") when the quotient does not exist.  Default myNew(s): a copy of mySymbolValue(s);
    // the free-text error "symbol not in ring" (where "myNew(symbol)") when s is not one of
    // mySymbols (see myHasSymbol).
    virtual RawPtr myNew() const = 0;
    virtual RawPtr myNew(const MachineInteger& n) const = 0;
    virtual RawPtr myNew(const ZZ& N) const = 0;
    virtual RawPtr myNew(const QQ& q) const;
    virtual RawPtr myNew(const symbol& s) const;
    virtual RawPtr myNew(ConstRawPtr x) const = 0;
    // Frees a value made by myNew.
    virtual void myDelete(RawPtr x) const = 0;
    virtual void mySwap(RawPtr x, RawPtr y) const = 0;

    // lhs = x, the image of n, N or q, or 0.  Default myAssign(lhs, q): the generic embedding;
    // ERR::EmbedQQFailed (where "RingBase::myAssign(RawPtr,QQ) -- generic embedding function")
    // with lhs unchanged when it fails.
    virtual void myAssign(RawPtr lhs, ConstRawPtr x) const = 0;
    virtual void myAssign(RawPtr lhs, const MachineInteger& n) const = 0;
    virtual void myAssign(RawPtr lhs, const ZZ& N) const = 0;
    virtual void myAssign(RawPtr lhs, const QQ& q) const;
    virtual void myAssignZero(RawPtr lhs) const = 0;

    // Arithmetic.  myDiv requires that the exact quotient exists.  myIsDivisible answers whether
    // y divides x, and then sets lhs = x/y; when it answers false (always for y = 0) lhs may
    // have changed.
    virtual void myNegate(RawPtr lhs, ConstRawPtr x) const = 0;
    virtual void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const = 0;
    virtual void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const = 0;
    virtual void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const = 0;
    virtual void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const = 0;
    virtual bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const = 0;

    // Arithmetic with the image s' of a scalar s (a MachineInteger, ZZ or QQ): lhs = x + s',
    // x - s', s' - x and x * s', and whether x = s'; lhs may be x.  The defaults build s' with
    // myNew(s) and call the element operation (myAdd(lhs, x, s') and so on), so a rational the
    // ring cannot represent raises what myNew(q) raises, lhs unchanged.  A ring overrides them
    // where it can use the scalar directly, as the integers do with GMP's operations on machine
    // words.  A derived class that overrides only some overloads of a name must bring the others
    // into scope with a using-declaration.
    virtual void myAddScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const;
    virtual void myAddScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const;
    virtual void myAddScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const;
    virtual void mySubScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const;
    virtual void mySubScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const;
    virtual void mySubScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const;
    virtual void myScalarSub(RawPtr lhs, const MachineInteger& n, ConstRawPtr x) const;
    virtual void myScalarSub(RawPtr lhs, const ZZ& N, ConstRawPtr x) const;
    virtual void myScalarSub(RawPtr lhs, const QQ& q, ConstRawPtr x) const;
    virtual void myMulScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const;
    virtual void myMulScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const;
    virtual void myMulScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const;
    virtual bool myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const;
    virtual bool myIsEqualScalar(ConstRawPtr x, const ZZ& N) const;
    virtual bool myIsEqualScalar(ConstRawPtr x, const QQ& q) const;
    // New values x + n', x - n', n' - x and x * n' for the image n' of a machine integer n, each
    // made and computed by one call; the caller frees each with myDelete.  They serve the
    // element operators with a machine integer, which build their result this way instead of
    // making a zero and writing the result into it.  The defaults make a new zero with myNew()
    // and call myAddScalar, mySubScalar, myScalarSub or myMulScalar on it (freeing it again when
    // that raises); a ring overrides them where it can make the result value directly.
    virtual RawPtr myNewAddScalar(ConstRawPtr x, const MachineInteger& n) const;
    virtual RawPtr myNewSubScalar(ConstRawPtr x, const MachineInteger& n) const;
    virtual RawPtr myNewScalarSub(const MachineInteger& n, ConstRawPtr x) const;
    virtual RawPtr myNewMulScalar(ConstRawPtr x, const MachineInteger& n) const;

    // Default: whether x divides one.
    virtual bool myIsInvertible(ConstRawPtr x) const;
    // Default: ERR::SERIOUS (where "RingBase::myIsIrred(rawx)").
    virtual bool myIsIrred(ConstRawPtr x) const;

    // Gcds.  Default myGcd: ERR::SERIOUS (where "RingBase::myGcd(,,)").  Default myLcm:
    // y*(x/gcd(x,y)), and 0 when x or y is 0.  Default myGcdQuot: g = gcd(x,y), xquot = x/g,
    // yquot = y/g, computed in this order, so the outputs must not alias the inputs or each
    // other; all three are 0 when x and y are both 0.  Default myExgcd: ERR::NYI in a GCD
    // domain, else ERR::NotGCDDomain (where "RingBase::myExgcd(,,)" for both).
    virtual void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const;
    virtual void myLcm(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const;
    virtual void myGcdQuot(RawPtr g, RawPtr xquot, RawPtr yquot, ConstRawPtr x,
                           ConstRawPtr y) const;
    virtual void myExgcd(RawPtr g, RawPtr xcofactor, RawPtr ycofactor, ConstRawPtr x,
                         ConstRawPtr y) const;

    // Appends the ring's own symbols to syms.  Default: appends nothing.
    virtual void mySymbols(std::vector<symbol>& syms) const;
    // Whether s is one of mySymbols.  Default: looks through mySymbols; rings of many symbols
    // answer faster.
    virtual bool myHasSymbol(const symbol& s) const;
    // The element of this ring named s.  Precondition: s is one of mySymbols.
    virtual RingElem mySymbolValue(const symbol& s) const = 0;

    // Output.  myIsOutputAtom: x prints as one atom, needing no brackets as a factor or base
    // (default false).  myIsOutputWithMinus: x prints with a leading minus (default false).
    virtual void myOutput(std::ostream& out, ConstRawPtr x) const = 0;
    virtual bool myIsOutputAtom(ConstRawPtr x) const;
    virtual bool myIsOutputWithMinus(ConstRawPtr x) const;
    virtual void myOutputSelf(std::ostream& out) const = 0;
    virtual void myOutputSelf(OpenMathOutput& OMOut) const = 0;
    virtual void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const = 0;

    // Tests.  myIsInteger, myIsRational and myIsDouble answer true, with the out-argument set,
    // when x is the image of such a value.  Default myIsMinusOne: whether -x is one.  Default
    // myIsDouble: 0.0 for zero, else the double of myIsRational's value when that lies in the
    // double range (d is unchanged when the answer is false).
    virtual bool myIsZero(ConstRawPtr x) const = 0;
    virtual bool myIsOne(ConstRawPtr x) const = 0;
    virtual bool myIsMinusOne(ConstRawPtr x) const;
    virtual bool myIsInteger(ZZ& N, ConstRawPtr x) const = 0;
    virtual bool myIsRational(QQ& q, ConstRawPtr x) const = 0;
    virtual bool myIsDouble(double& d, ConstRawPtr x) const;
    // lhs = lhs + y*z; answers whether the new lhs is zero.  The second form may use the
    // caller's scratch value tmp (its value afterwards is unspecified), which must not alias
    // lhs, y or z.
    virtual bool myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const;
    virtual bool myAddMulIsZero(RawPtr lhs, RawPtr tmp, ConstRawPtr y, ConstRawPtr z) const;
    virtual bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const = 0;

    // Order (ordered domains only).  myCmp: negative, zero or positive as x <, =, > y; default
    // ERR::SERIOUS (where "RingBase::myCmp should never be called").  mySign: exactly -1, 0 or
    // 1; default through myCmp.  myFloor: N = floor(x), answering whether x is an integer;
    // default ERR::SERIOUS (where "RingBase::myFloor should never be called").
    virtual int myCmp(ConstRawPtr x, ConstRawPtr y) const;
    virtual int mySign(ConstRawPtr x) const;
    virtual bool myFloor(ZZ& N, ConstRawPtr x) const;

    // A new ideal of this ring generated by gens.  Precondition: every element of gens belongs
    // to this ring (the ideal constructors check it).
    virtual ideal myNewIdeal(const std::vector<RingElem>& gens) const = 0;
    // The composite phi after theta.  Called on the domain of theta; precondition: the codomain
    // of theta is the domain of phi (RingHom composition checks it).
    virtual RingHom myCompose(const RingHom& phi, const RingHom& theta) const = 0;

    // lhs = x^n for 2 < n < 2^31 (through myPower also x not 0, 1 or -1).
    virtual void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const = 0;
    // lhs = x^N for an N beyond 2^31 - 1.  Default: ERR::ExpTooBig (where "power(r,N)").
    virtual void myPowerBigExp(RawPtr lhs, ConstRawPtr x, const ZZ& N) const;

    // lhs = x^n (n >= 0; 0^0 = 1): the exponents 0, 1, 2 and the bases 0, 1, -1 directly, others
    // through myPowerSmallExp, or myPowerBigExp for an N beyond 2^31 - 1.
    void myPower(RawPtr lhs, ConstRawPtr x, std::int32_t n) const;
    void myPower(RawPtr lhs, ConstRawPtr x, const ZZ& N) const;
    // lhs = x^n (n >= 0) by square-and-multiply on myMul; lhs may be x.
    void myBinaryPower(RawPtr lhs, ConstRawPtr x, std::int32_t n) const;
    void myBinaryPower(RawPtr lhs, ConstRawPtr x, const ZZ& N) const;
    // lhs = x^n (n >= 0) by n successive multiplications; lhs may be x.
    void mySequentialPower(RawPtr lhs, ConstRawPtr x, std::int32_t n) const;
    // The gcd in a field: 0 when x and y are both 0, else 1.
    void myFieldGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const;

protected:
    RingBase() noexcept;
    ~RingBase() override;

    // The last step of every concrete ring's constructor: the holders counted so far (the
    // ring's stored elements of itself) stop counting, so myRefCount() is 0 again.  Call once;
    // a ring that never calls it is never deleted.
    void myRefCountZero() const noexcept;
    // Discounts the holders of count elements of itself that the ring stores after
    // construction (made on demand); called once they are stored.
    void myDiscountStoredElems(std::int32_t count) const noexcept;
    // Lets the element operations work on this ring's values inline, without its virtual
    // operations: the destructor of an element keeps its value in kept when kept accepts it, and
    // x + n, x - n, n - x, x * n and their compound forms for a machine integer n compute with
    // GMP's word operations (RingElemNS::IntegerAdd and its kin), on a value taken from kept for
    // a result.  Only for a ring whose raw values are GMP integers that it takes from kept and
    // frees to kept (when kept accepts them), and whose kernels with a machine integer are those
    // operations: the ring of integers, not a ring derived from it that overrides them.
    void mySetInlineIntegers(KeptValues<__mpz_struct>& kept) noexcept { myInlineIntegers = &kept; }

private:
    // Holder accounting for `ring` handles (see myRefCountZero).  Inline, because every element
    // and every element reference holds a handle; the release that may delete the ring, or that
    // meets a ring still being built, is left to myHolderDecRare.
    void myHolderInc() const noexcept { myRefCountInc(); }
    void myHolderDec() const noexcept
    {
        // NB: a count above the uncounted holders plus one means that other holders remain, so
        // this release deletes nothing.
        if (myUncountedHolders >= 0 &&
            IntrusiveReferenceCount::myRefCount() > myUncountedHolders + 1) {
            myRefCountDec();
            return;
        }
        myHolderDecRare();
    }
    void myHolderDecRare() const noexcept;

    // NB: IntrusiveReferenceCount offers no way to set its count back to 0 and deletes at 0, so
    // the holders that myRefCountZero discounts are remembered here instead.  Before
    // myRefCountZero it is ourConstructing; while the ring is being deleted it is ourDying, so
    // the releases of its stored elements delete nothing.
    mutable std::int32_t myUncountedHolders;
    static constexpr std::int32_t ourDying = -1;
    static constexpr std::int32_t ourConstructing = -2;
    // See mySetInlineIntegers; null for every other ring.
    KeptValues<__mpz_struct>* myInlineIntegers = nullptr;
};

// A handle to a ring, never null.  Copying shares the ring; the last holder deletes it.  Two
// handles are equal exactly when they hold the same ring object.
class ring
{
public:
    // Holds the ring R, a new ring from a factory or a ring already held elsewhere.
    // Precondition: R is not null.
    explicit ring(const RingBase* R) noexcept;
    ring(const ring& R) noexcept : myRingPtr(R.myRingPtr) { myRingPtr->myHolderInc(); }
    ring& operator=(const ring& R) noexcept
    {
        // NB: increment first, so that self-assignment never releases the last holder.
        R.myRingPtr->myHolderInc();
        myRingPtr->myHolderDec();
        myRingPtr = R.myRingPtr;
        return *this;
    }
    ~ring() { myRingPtr->myHolderDec(); }

    const RingBase* operator->() const noexcept { return myRingPtr; }
    const RingBase* myRawPtr() const noexcept { return myRingPtr; }

private:
    friend class ReferenceRing;
    struct Uncounted
    {};
    // A handle that is not counted; only ReferenceRing makes one, and never destroys it.
    ring(const RingBase* R, Uncounted) noexcept : myRingPtr(R) {}

    const RingBase* myRingPtr;
};

inline bool operator==(const ring& R1, const ring& R2) noexcept
{
    return R1.myRawPtr() == R2.myRawPtr();
}
inline bool operator!=(const ring& R1, const ring& R2) noexcept
{
    return !(R1 == R2);
}

bool IsCommutative(const ring& R);
bool IsIntegralDomain(const ring& R);
bool IsGCDDomain(const ring& R);
bool IsOrderedDomain(const ring& R);
bool IsField(const ring& R);
ZZ characteristic(const ring& R);
ConstRefRingElem zero(const ring& R);
ConstRefRingElem one(const ring& R);
// The ring's own symbols, in the ring's order.
std::vector<symbol> symbols(const ring& R);
// Writes (sends) a description of R.
std::ostream& operator<<(std::ostream& out, const ring& R);
OpenMathOutput& operator<<(OpenMathOutput& OMOut, const ring& R);

// The ring handle of an element reference.  A reference made from a RingElem borrows the
// element's own handle without counting it: the value it refers to is owned by an element of
// that ring, which holds the ring for as long as the value exists, and a reference must not
// outlive its value.  Every other reference holds a counted handle of its own.  So passing
// elements to the operations, which take references, touches no reference count.
class ReferenceRing
{
public:
    struct Borrowed
    {};
    explicit ReferenceRing(const ring& R) noexcept : myIsCounted(true) { new (&myRing) ring(R); }
    ReferenceRing(const ring& R, Borrowed) noexcept : myIsCounted(false)
    {
        new (&myRing) ring(R.myRawPtr(), ring::Uncounted{});
    }
    ReferenceRing(const ReferenceRing& R) noexcept : myIsCounted(R.myIsCounted)
    {
        if (myIsCounted)
            new (&myRing) ring(R.myRing);
        else
            new (&myRing) ring(R.myRing.myRawPtr(), ring::Uncounted{});
    }
    ReferenceRing& operator=(const ReferenceRing&) = delete;
    ~ReferenceRing()
    {
        if (myIsCounted)
            myRing.~ring();
    }

    const ring& get() const noexcept { return myRing; }

private:
    // NB: a union, so that an uncounted handle is never destroyed (its release would count).
    union
    {
        ring myRing;
    };
    bool myIsCounted;
};

// A read-only reference to a value owned elsewhere (by a RingElem or by its ring); it keeps the
// ring alive but not the value, so it must not outlive the value.  Passed by value.
class ConstRefRingElem
{
public:
    ConstRefRingElem(const ring& R, ConstRawPtr x) noexcept : myR(R), myValue(x) {}
    ConstRefRingElem(const ConstRefRingElem&) = default;
    ConstRefRingElem& operator=(const ConstRefRingElem&) = delete;
    ~ConstRefRingElem() = default;

    friend const ring& owner(const ConstRefRingElem& x) noexcept { return x.myR.get(); }
    friend ConstRawPtr raw(const ConstRefRingElem& x) noexcept { return x.myValue; }

private:
    friend class RefRingElem;
    friend class RingElem;
    // A reference with the handle R (a borrowed one, see ReferenceRing).
    ConstRefRingElem(const ReferenceRing& R, ConstRawPtr x) noexcept : myR(R), myValue(x) {}

    ReferenceRing myR;
    ConstRawPtr myValue;
};

// A writable reference to a value owned elsewhere; copying it copies the reference, assigning
// to it assigns to the referenced value.  Must not outlive the value.
class RefRingElem
{
public:
    RefRingElem(const ring& R, RawPtr x) noexcept : myR(R), myValue(x) {}
    RefRingElem(const RefRingElem&) = default;
    ~RefRingElem() = default;

    // Assign to the referenced value, which keeps its ring.  ERR::MixedRings (where "RefRingElem
    // = RefRingElem (assignment)", or "RefRingElem = ConstRefRingElem (assignment)" for the
    // other element forms) when rhs is of another ring.  ERR::EmbedQQFailed, the value
    // unchanged, when the ring cannot represent q.
    RefRingElem& operator=(const RefRingElem& rhs);
    RefRingElem& operator=(ConstRefRingElem rhs);
    RefRingElem& operator=(const RingElem& rhs);
    RefRingElem& operator=(const MachineInteger& n);
    RefRingElem& operator=(const ZZ& N);
    RefRingElem& operator=(const QQ& q);

    operator ConstRefRingElem() const noexcept { return ConstRefRingElem(myR, myValue); }

    friend const ring& owner(const RefRingElem& x) noexcept { return x.myR.get(); }
    friend RawPtr raw(const RefRingElem& x) noexcept { return x.myValue; }

private:
    friend class RingElem;
    // A reference with the handle R (a borrowed one, see ReferenceRing).
    RefRingElem(const ReferenceRing& R, RawPtr x) noexcept : myR(R), myValue(x) {}

    ReferenceRing myR;
    RawPtr myValue;
};

// An element of a ring, owning its value; it belongs to one ring for its whole life.
//
// Moving an element hands its value over without copying it, so that vectors of elements grow
// and sort at the cost of pointer moves.  An element moved from (by the move constructor) keeps
// its ring but holds no value: it may only be assigned to (any assignment below gives it a
// value again), swapped with another element by swap(RingElem&, RingElem&), or destroyed;
// anything else is undefined.  Copy assignment writes into the element's own value, so
// references to it stay valid; move assignment and swap exchange value pointers instead.
class RingElem
{
public:
    // Zero, the image of n, N or q, or the element of R named s.  ERR::EmbedQQFailed when R
    // cannot represent q; the free-text error "symbol not in ring" when s is not one of R's
    // symbols.  A failed construction holds nothing.
    explicit RingElem(const ring& R);
    RingElem(const ring& R, const MachineInteger& n);
    RingElem(const ring& R, const ZZ& N);
    RingElem(const ring& R, const QQ& q);
    RingElem(const ring& R, const symbol& s);
    // A copy of x in x's ring.
    RingElem(const RingElem& x);
    RingElem(ConstRefRingElem x);
    // Takes over x's value; x is left moved from (see above).
    RingElem(RingElem&& x) noexcept : myR(x.myR), myValue(x.myValue)
    {
        x.myValue = RawPtr(nullptr);
    }
    ~RingElem()
    {
        if (myValue.myRawPtr() == nullptr)
            return;
        // NB: a ring of integers keeps the value without a call (see mySetInlineIntegers).
        KeptValues<__mpz_struct>* const kept = myR->myInlineIntegers;
        if (kept == nullptr || !kept->myTryKeep(static_cast<__mpz_struct*>(myValue.myRawPtr())))
            myR->myDelete(myValue);
    }

    // Assign to this element, which keeps its ring; self-assignment is allowed.
    // ERR::MixedRings (where "RingElem = RingElem (assignment)", or "RingElem =
    // (Const)RefRingElem (assignment)" for a reference) when rhs is of another ring.
    // ERR::EmbedQQFailed, the value unchanged, when the ring cannot represent q.
    RingElem& operator=(const RingElem& rhs);
    RingElem& operator=(ConstRefRingElem rhs);
    RingElem& operator=(const MachineInteger& n);
    RingElem& operator=(const ZZ& N);
    RingElem& operator=(const QQ& q);
    // Takes rhs's value by exchanging the two elements' value pointers: rhs is left with this
    // element's former value, or moved from when this element was.  A value follows its
    // pointer, so a reference to this element's former value now refers to rhs's, and becomes
    // invalid when rhs goes (at the end of the statement for a temporary, as in x = y + z).
    // x = std::move(x) changes nothing.  ERR::MixedRings (where "RingElem = RingElem
    // (assignment)"), both unchanged, when rhs is of another ring.
    RingElem& operator=(RingElem&& rhs)
    {
        if (myR != rhs.myR)
            ThrowMixedRingsOnMove();
        const RawPtr value = myValue;
        myValue = rhs.myValue;
        rhs.myValue = value;
        return *this;
    }

    operator ConstRefRingElem() const noexcept
    {
        ZARTA_DEBUG_ASSERT(myValue.myRawPtr() != nullptr);
        return ConstRefRingElem(ReferenceRing(myR, ReferenceRing::Borrowed{}), myValue);
    }
    operator RefRingElem() noexcept
    {
        ZARTA_DEBUG_ASSERT(myValue.myRawPtr() != nullptr);
        return RefRingElem(ReferenceRing(myR, ReferenceRing::Borrowed{}), myValue);
    }

    friend const ring& owner(const RingElem& x) noexcept { return x.myR; }
    friend RawPtr raw(RingElem& x) noexcept { return x.myValue; }
    friend ConstRawPtr raw(const RingElem& x) noexcept { return x.myValue; }
    friend void swap(RingElem& x, RingElem& y);

private:
    friend struct RingElemNS::MachineOps;
    struct Adopt
    {};
    // Takes over value, a new value of R made by one of R's myNew* kernels.
    RingElem(const ring& R, RawPtr value, Adopt) noexcept : myR(R), myValue(value) {}

    // Gives a moved-from element a new zero value, so that an assignment can write into it.
    void myMakeValue();
    // Raises ERR::MixedRings for a move assignment.
    [[noreturn]] static void ThrowMixedRingsOnMove();

    ring myR;
    RawPtr myValue;
};

// Exchanges the values of x and y by exchanging their pointers; either may be moved from.
// ERR::MixedRings (where "swap(RingElem, RingElem)") when they belong to different rings.
void swap(RingElem& x, RingElem& y);

// In every operation on two elements, ERR::MixedRings (with the operation's where text, below)
// is raised first when their rings differ.  A scalar (MachineInteger, ZZ, QQ) meets an element
// as its image RingElem(owner(x), s), so mixed operations raise ERR::EmbedQQFailed for a
// rational the ring cannot represent.  Results are new elements of the operands' ring, and
// every operation accepts operands that are the same element (x = x*x, x *= x).

bool IsZero(ConstRefRingElem x);
bool IsOne(ConstRefRingElem x);
bool IsMinusOne(ConstRefRingElem x);
// True, with the out-argument set, when x is the image of an integer, a rational or a double.
bool IsInteger(ZZ& N, ConstRefRingElem x);
bool IsRational(QQ& q, ConstRefRingElem x);
bool IsDouble(double& d, ConstRefRingElem x);
bool IsInvertible(ConstRefRingElem x);
// Raises ERR::SERIOUS in a ring that does not supply an irreducibility test.
bool IsIrred(ConstRefRingElem x);

// Where "RingElem + RingElem", "RingElem - RingElem", "RingElem * RingElem", "RingElem /
// RingElem".  Division: ERR::DivByZero for y = 0, ERR::BadQuot when the quotient does not
// exist in the ring; the operands are unchanged.
RingElem operator-(ConstRefRingElem x);
RingElem operator+(ConstRefRingElem x, ConstRefRingElem y);
RingElem operator-(ConstRefRingElem x, ConstRefRingElem y);
RingElem operator*(ConstRefRingElem x, ConstRefRingElem y);
RingElem operator/(ConstRefRingElem x, ConstRefRingElem y);
// Where "RingElem += RingElem" and so on; return x.  x /= y: ERR::DivByZero for y = 0,
// ERR::BadQuot when the quotient does not exist, and then x holds what the ring's
// divisibility test left there.
RefRingElem operator+=(RefRingElem x, ConstRefRingElem y);
RefRingElem operator-=(RefRingElem x, ConstRefRingElem y);
RefRingElem operator*=(RefRingElem x, ConstRefRingElem y);
RefRingElem operator/=(RefRingElem x, ConstRefRingElem y);
// Where "RingElem == RingElem" for both.
bool operator==(ConstRefRingElem x, ConstRefRingElem y);
bool operator!=(ConstRefRingElem x, ConstRefRingElem y);
// Exchanges the values.  Where "swap(RingElem, RingElem)".
void swap(RefRingElem x, RefRingElem y);

// Whether y divides x: false for y = 0, true for x = 0 and y != 0.  Where
// "IsDivisible(RingElem,RingElem)".
bool IsDivisible(ConstRefRingElem x, ConstRefRingElem y);
// A gcd and an lcm, normalised as the ring's myGcd does.  Where "gcd(RingElem, RingElem)" and
// "lcm(RingElem, RingElem)" for mixed rings; ERR::NotGCDDomain (where "gcd(x,y)", "lcm(x,y)")
// unless the ring is a GCD domain.
RingElem gcd(ConstRefRingElem x, ConstRefRingElem y);
RingElem lcm(ConstRefRingElem x, ConstRefRingElem y);
// g = gcd(x,y), xquot = x/g, yquot = y/g (all 0 when x = y = 0).  g, xquot and yquot may be x
// or y but must be three different values.  All errors with where "GcdQuot(g,xq,yq,x,y)":
// ERR::MixedRings unless all five are of one ring, ERR::BadArg when two outputs are the same
// value, ERR::NotGCDDomain unless the ring is a GCD domain.
void GcdQuot(RefRingElem g, RefRingElem xquot, RefRingElem yquot, ConstRefRingElem x,
             ConstRefRingElem y);

// x^n, with 0^0 = 1.  Where "power(RingElem, n)": ERR::BadPwrZero for x = 0 and n < 0.  A
// negative n inverts x first, raising ERR::BadQuot (where "RingElem /= RingElem") for a
// non-unit x.  Exponents of 2^31 or more, either sign, are passed on as a ZZ.
RingElem power(ConstRefRingElem x, const MachineInteger& n);
// x^N.  ERR::BadPwrZero (where "power(RingElem, N)") for x = 0 and N <= 0, so 0^0 is an error
// here; ERR::NotUnit (where "power(RingElem, N) and N < 0") for N < 0 and a non-unit x;
// ERR::ExpTooBig (where "power(r,N)") for N beyond 2^31 - 1 in a ring without big powers.
// Both forms: ERR::ExpTooBig (where "power(r,N)") when x (or its inverse) is a rational value,
// other than 0, 1 and -1, of a ring of characteristic 0 and the result would have 2^32 bits or
// more.
RingElem power(ConstRefRingElem x, const ZZ& N);

// Prints x as its ring does.
std::ostream& operator<<(std::ostream& out, ConstRefRingElem x);
// Sends x as the application of the symbol zarta.RingElem to its ring and its value.
OpenMathOutput& operator<<(OpenMathOutput& OMOut, ConstRefRingElem x);

// The sum of the entries in order.  The free-text error "Untyped empty sum" (where "sum(list or
// vector)") for an empty v; ERR::MixedRings (where "RingElem += RingElem") for entries of
// different rings.
RingElem sum(const std::vector<RingElem>& v);

// Comparisons in an ordered ring.  Each form raises, with its own where text ("cmp(RingElem,
// RingElem)", "RingElem < MachineInteger", "ZZ >= RingElem", ...): ERR::MixedRings for two
// elements of different rings, then ERR::NotOrdDom unless the ring is ordered.  cmp answers
// negative, zero or positive as the ring's myCmp does; against a machine-integer 0 it answers
// exactly -1, 0 or 1.
int cmp(ConstRefRingElem x, ConstRefRingElem y);
bool operator<(ConstRefRingElem x, ConstRefRingElem y);
bool operator<=(ConstRefRingElem x, ConstRefRingElem y);
bool operator>(ConstRefRingElem x, ConstRefRingElem y);
bool operator>=(ConstRefRingElem x, ConstRefRingElem y);

// ---------------------------------------------------------------------------------------------
// Operations with a scalar s: a built-in integer (bool excluded) or a MachineInteger, which
// meet an element as a MachineInteger, or a ZZ, or a QQ.  Each operation is one template over
// the scalar's type, only so that it is no candidate for operands of other types; in the
// descriptions "S" stands for MachineInteger, ZZ or QQ.

namespace RingElemNS {

// Whether T is the type of a scalar operand, or of an integer one.
template <typename T>
constexpr bool
    IsScalar = (std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
               std::is_same_v<T, MachineInteger> || std::is_same_v<T, ZZ> || std::is_same_v<T, QQ>;
template <typename T> constexpr bool IsIntegerScalar = IsScalar<T> && !std::is_same_v<T, QQ>;
// R for a scalar (integer) operand type T, and no type otherwise.
template <typename T, typename R> using IfScalar = std::enable_if_t<IsScalar<T>, R>;
template <typename T, typename R> using IfIntegerScalar = std::enable_if_t<IsIntegerScalar<T>, R>;

// The comparison forms, for their where texts.
enum class Relation
{
    Cmp,
    Less,
    LessEq,
    Greater,
    GreaterEq
};

// The operations with a scalar of type S (MachineInteger, ZZ or QQ), defined once for the three
// and made for each in the library.  Each checks as the operator it serves says, then calls one
// kernel of the element's ring.
template <typename S> struct ScalarOps
{
    static RingElem Add(ConstRefRingElem x, const S& s);
    static RingElem Sub(ConstRefRingElem x, const S& s);
    static RingElem SubFrom(const S& s, ConstRefRingElem x);
    static RingElem Mul(ConstRefRingElem x, const S& s);
    static void AddAssign(RefRingElem x, const S& s);
    static void SubAssign(RefRingElem x, const S& s);
    static void MulAssign(RefRingElem x, const S& s);
    static bool IsEqual(ConstRefRingElem x, const S& s);
    static RingElem Div(ConstRefRingElem x, const S& s);
    static RingElem DivInto(const S& s, ConstRefRingElem x);
    static void DivAssign(RefRingElem x, const S& s);
    // The ring's myCmp of x and the image of s (the sign of x for a machine-integer 0), after
    // the ordered-ring test, whose where text names relation with s written first when
    // scalarFirst.
    static int Cmp(ConstRefRingElem x, const S& s, Relation relation, bool scalarFirst);
    // gcd(x, s), or gcd(s, x) when scalarFirst.
    static RingElem Gcd(ConstRefRingElem x, const S& s, bool scalarFirst);
    // Whether s divides x, or x divides s when scalarFirst.
    static bool IsDivisible(ConstRefRingElem x, const S& s, bool scalarFirst);
};

extern template struct ScalarOps<MachineInteger>;
extern template struct ScalarOps<ZZ>;
extern template struct ScalarOps<QQ>;

// The operations for an operand of scalar type T.
template <typename T>
using OpsOf = ScalarOps<
    std::conditional_t<std::is_same_v<T, ZZ> || std::is_same_v<T, QQ>, T, MachineInteger>>;

// lhs = x + n, x - n, n - x and x * n on GMP integers, with GMP's operations on the machine word
// |n|: what the rings of integers compute.  lhs may be x.
inline void IntegerAdd(mpz_ptr lhs, mpz_srcptr x, const MachineInteger& n)
{
    if (IsNegative(n))
        mpz_sub_ui(lhs, x, uabs(n));
    else
        mpz_add_ui(lhs, x, AsUnsignedWord(n));
}
inline void IntegerSub(mpz_ptr lhs, mpz_srcptr x, const MachineInteger& n)
{
    if (IsNegative(n))
        mpz_add_ui(lhs, x, uabs(n));
    else
        mpz_sub_ui(lhs, x, AsUnsignedWord(n));
}
inline void IntegerSubFrom(mpz_ptr lhs, const MachineInteger& n, mpz_srcptr x)
{
    if (IsNegative(n)) {
        // n - x = -(x + |n|)
        mpz_add_ui(lhs, x, uabs(n));
        mpz_neg(lhs, lhs);
    } else
        mpz_ui_sub(lhs, AsUnsignedWord(n), x);
}
inline void IntegerMul(mpz_ptr lhs, mpz_srcptr x, const MachineInteger& n)
{
    mpz_mul_ui(lhs, x, uabs(n));
    if (IsNegative(n))
        mpz_neg(lhs, lhs);
}

// x + n, x - n, n - x and x * n for a machine integer n, and the compound forms, inline: a
// result is built in place by one call of the ring's kernel that makes the result value, not as
// a zero that the operation then overwrites.  In a ring of integers (see
// RingBase::mySetInlineIntegers) the result takes a kept value and GMP writes it, and the
// compound forms call GMP on the element's value, with no call of the ring at all.
struct MachineOps
{
    static RingElem Add(ConstRefRingElem x, const MachineInteger& n)
    {
        const ring& R = owner(x);
        if (__mpz_struct* const v = TakeInlineInteger(R)) {
            InlineResult ans(R, v);
            IntegerAdd(v, Integer(raw(x)), n);
            return ans.myElem();
        }
        return RingElem(R, R->myNewAddScalar(raw(x), n), RingElem::Adopt{});
    }
    static RingElem Sub(ConstRefRingElem x, const MachineInteger& n)
    {
        const ring& R = owner(x);
        if (__mpz_struct* const v = TakeInlineInteger(R)) {
            InlineResult ans(R, v);
            IntegerSub(v, Integer(raw(x)), n);
            return ans.myElem();
        }
        return RingElem(R, R->myNewSubScalar(raw(x), n), RingElem::Adopt{});
    }
    static RingElem SubFrom(const MachineInteger& n, ConstRefRingElem x)
    {
        const ring& R = owner(x);
        if (__mpz_struct* const v = TakeInlineInteger(R)) {
            InlineResult ans(R, v);
            IntegerSubFrom(v, n, Integer(raw(x)));
            return ans.myElem();
        }
        return RingElem(R, R->myNewScalarSub(n, raw(x)), RingElem::Adopt{});
    }
    static RingElem Mul(ConstRefRingElem x, const MachineInteger& n)
    {
        const ring& R = owner(x);
        if (__mpz_struct* const v = TakeInlineInteger(R)) {
            InlineResult ans(R, v);
            IntegerMul(v, Integer(raw(x)), n);
            return ans.myElem();
        }
        return RingElem(R, R->myNewMulScalar(raw(x), n), RingElem::Adopt{});
    }
    static void AddAssign(RefRingElem x, const MachineInteger& n)
    {
        const ring& R = owner(x);
        if (R->myInlineIntegers != nullptr)
            IntegerAdd(Integer(raw(x)), Integer(raw(x)), n);
        else
            R->myAddScalar(raw(x), raw(x), n);
    }
    static void SubAssign(RefRingElem x, const MachineInteger& n)
    {
        const ring& R = owner(x);
        if (R->myInlineIntegers != nullptr)
            IntegerSub(Integer(raw(x)), Integer(raw(x)), n);
        else
            R->mySubScalar(raw(x), raw(x), n);
    }
    static void MulAssign(RefRingElem x, const MachineInteger& n)
    {
        const ring& R = owner(x);
        if (R->myInlineIntegers != nullptr)
            IntegerMul(Integer(raw(x)), Integer(raw(x)), n);
        else
            R->myMulScalar(raw(x), raw(x), n);
    }

private:
    // A kept value of R for a result when R is a ring of integers that has one, else null.
    static __mpz_struct* TakeInlineInteger(const ring& R) noexcept
    {
        KeptValues<__mpz_struct>* const kept = R->myInlineIntegers;
        return kept == nullptr ? nullptr : kept->myTryTake();
    }
    // The value of a result while GMP writes it, freed again when GMP fails (runs out of
    // memory), else made the result element.  NB: the element is made only once the value is
    // written, as a returned temporary, so that no element is moved and no handle is counted
    // twice.
    class InlineResult
    {
    public:
        InlineResult(const ring& R, __mpz_struct* value) noexcept : myR(R), myValue(value) {}
        InlineResult(const InlineResult&) = delete;
        InlineResult& operator=(const InlineResult&) = delete;
        ~InlineResult()
        {
            if (myValue != nullptr)
                myR->myDelete(RawPtr(myValue));
        }
        RingElem myElem() noexcept
        {
            __mpz_struct* const value = myValue;
            myValue = nullptr;
            return RingElem(myR, RawPtr(value), RingElem::Adopt{});
        }

    private:
        const ring& myR;
        __mpz_struct* myValue;
    };
    static mpz_srcptr Integer(ConstRawPtr x) noexcept
    {
        return static_cast<mpz_srcptr>(x.myRawPtr());
    }
    static mpz_ptr Integer(RawPtr x) noexcept { return static_cast<mpz_ptr>(x.myRawPtr()); }
};

// The arithmetic (+, -, * and their compound forms) for an operand of scalar type T.
template <typename T>
using ArithmeticOf =
    std::conditional_t<std::is_same_v<T, ZZ> || std::is_same_v<T, QQ>, ScalarOps<T>, MachineOps>;

} // namespace RingElemNS

// Arithmetic and equality; s - x is the image of s minus x.  The compound forms return x.
template <typename T> RingElemNS::IfScalar<T, RingElem> operator+(ConstRefRingElem x, const T& s)
{
    return RingElemNS::ArithmeticOf<T>::Add(x, s);
}
template <typename T> RingElemNS::IfScalar<T, RingElem> operator-(ConstRefRingElem x, const T& s)
{
    return RingElemNS::ArithmeticOf<T>::Sub(x, s);
}
template <typename T> RingElemNS::IfScalar<T, RingElem> operator*(ConstRefRingElem x, const T& s)
{
    return RingElemNS::ArithmeticOf<T>::Mul(x, s);
}
template <typename T> RingElemNS::IfScalar<T, RingElem> operator+(const T& s, ConstRefRingElem x)
{
    return RingElemNS::ArithmeticOf<T>::Add(x, s);
}
template <typename T> RingElemNS::IfScalar<T, RingElem> operator-(const T& s, ConstRefRingElem x)
{
    return RingElemNS::ArithmeticOf<T>::SubFrom(s, x);
}
template <typename T> RingElemNS::IfScalar<T, RingElem> operator*(const T& s, ConstRefRingElem x)
{
    return RingElemNS::ArithmeticOf<T>::Mul(x, s);
}
template <typename T> RingElemNS::IfScalar<T, RefRingElem> operator+=(RefRingElem x, const T& s)
{
    RingElemNS::ArithmeticOf<T>::AddAssign(x, s);
    return x;
}
template <typename T> RingElemNS::IfScalar<T, RefRingElem> operator-=(RefRingElem x, const T& s)
{
    RingElemNS::ArithmeticOf<T>::SubAssign(x, s);
    return x;
}
template <typename T> RingElemNS::IfScalar<T, RefRingElem> operator*=(RefRingElem x, const T& s)
{
    RingElemNS::ArithmeticOf<T>::MulAssign(x, s);
    return x;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator==(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::IsEqual(x, s);
}
template <typename T> RingElemNS::IfScalar<T, bool> operator==(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::IsEqual(x, s);
}
template <typename T> RingElemNS::IfScalar<T, bool> operator!=(ConstRefRingElem x, const T& s)
{
    return !RingElemNS::OpsOf<T>::IsEqual(x, s);
}
template <typename T> RingElemNS::IfScalar<T, bool> operator!=(const T& s, ConstRefRingElem x)
{
    return !RingElemNS::OpsOf<T>::IsEqual(x, s);
}

// Gcd and divisibility with an integer, in the order written.  gcd makes no GCD-domain test:
// the ring's own myGcd answers (its default raises ERR::SERIOUS).
template <typename T> RingElemNS::IfIntegerScalar<T, RingElem> gcd(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::Gcd(x, s, false);
}
template <typename T> RingElemNS::IfIntegerScalar<T, RingElem> gcd(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::Gcd(x, s, true);
}
template <typename T>
RingElemNS::IfIntegerScalar<T, bool> IsDivisible(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::IsDivisible(x, s, false);
}
template <typename T>
RingElemNS::IfIntegerScalar<T, bool> IsDivisible(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::IsDivisible(x, s, true);
}

// Division by or of a scalar, where "RingElem / S", "S / RingElem" and "RingElem /= S".
// ERR::DivByZero when the divisor (the scalar's image, or x) is zero, ERR::BadQuot when the
// quotient does not exist.  s / x tests x before bringing s in; x /= s leaves x as the ring's
// divisibility test left it.
template <typename T> RingElemNS::IfScalar<T, RingElem> operator/(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::Div(x, s);
}
template <typename T> RingElemNS::IfScalar<T, RingElem> operator/(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::DivInto(s, x);
}
template <typename T> RingElemNS::IfScalar<T, RefRingElem> operator/=(RefRingElem x, const T& s)
{
    RingElemNS::OpsOf<T>::DivAssign(x, s);
    return x;
}

// Comparisons with a scalar in an ordered ring, where "cmp(RingElem, S)", "cmp(S, RingElem)",
// "RingElem < S", "S >= RingElem" and so on, as the comparisons of two elements describe.
template <typename T> RingElemNS::IfScalar<T, int> cmp(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::Cmp, false);
}
template <typename T> RingElemNS::IfScalar<T, int> cmp(const T& s, ConstRefRingElem x)
{
    return -RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::Cmp, true);
}
template <typename T> RingElemNS::IfScalar<T, bool> operator<(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::Less, false) < 0;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator<=(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::LessEq, false) <= 0;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator>(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::Greater, false) > 0;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator>=(ConstRefRingElem x, const T& s)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::GreaterEq, false) >= 0;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator<(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::Less, true) > 0;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator<=(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::LessEq, true) >= 0;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator>(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::Greater, true) < 0;
}
template <typename T> RingElemNS::IfScalar<T, bool> operator>=(const T& s, ConstRefRingElem x)
{
    return RingElemNS::OpsOf<T>::Cmp(x, s, RingElemNS::Relation::GreaterEq, true) <= 0;
}

namespace RingElemNS {
int CmpWithDouble(ConstRefRingElem x, double z);
} // namespace RingElemNS

// The sign of x - z, computed exactly: den(z)*x compared with num(z).  ERR::BadConvert (where
// "convert(ToType&, const FromType&)") for a z that is not finite; ERR::NotOrdDom (where
// "cmp(RingElem, ZZ)").  Only a double z selects this form (an integer z is a MachineInteger).
template <typename Double, std::enable_if_t<std::is_same_v<Double, double>, int> = 0>
int cmp(ConstRefRingElem x, Double z)
{
    return RingElemNS::CmpWithDouble(x, z);
}

// Functions of one element of an ordered ring; ERR::NotOrdDom (where "sign(RingElem)",
// "abs(RingElem)", "floor(RingElem)", "ceil(RingElem)", "NearestInteger(RingElem)") unless the
// ring is ordered.  NearestInteger rounds halves up (towards plus infinity).
int sign(ConstRefRingElem x);
RingElem abs(ConstRefRingElem x);
ZZ floor(ConstRefRingElem x);
ZZ ceil(ConstRefRingElem x);
ZZ NearestInteger(ConstRefRingElem x);

} // namespace Zarta

#endif // ZARTA_RING_H
