// Power-product monoids: the abstract monoid PPMonoidBase, its handle PPMonoid, the power
// products PPMonoidElem with their read-only and writable references, and every free function
// on power products.
#ifndef ZARTA_PPMONOID_H
#define ZARTA_PPMONOID_H

#include "Zarta/DivMask.h"
#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/ZZ.h"
#include "Zarta/degree.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

class PPMonoid;
class PPMonoidElem;
class ConstRefPPMonoidElem;

// A writable, untyped pointer to one power product in its monoid's own representation;
// meaningful only together with the monoid that made it.
class PPMonoidElemRawPtr
{
public:
    explicit PPMonoidElemRawPtr(void* value) noexcept : myPtr(value) {}
    void* myRawPtr() const noexcept { return myPtr; }

private:
    void* myPtr;
};

// A read-only, untyped pointer to one power product; every writable one converts to it.
class PPMonoidElemConstRawPtr
{
public:
    explicit PPMonoidElemConstRawPtr(const void* value) noexcept : myPtr(value) {}
    PPMonoidElemConstRawPtr(PPMonoidElemRawPtr value) noexcept : myPtr(value.myRawPtr()) {}
    const void* myRawPtr() const noexcept { return myPtr; }

private:
    const void* myPtr;
};

// The monoid of power products x_0^e_0 * ... * x_(n-1)^e_(n-1) in n named indeterminates,
// ordered by a term ordering.  Every exponent is an unsigned 16-bit quantity: the operations
// that produce exponents (products, powers, indeterminate powers, exponent vectors) raise
// ERR::ExpTooBig or ERR::BadConvert instead of producing a value outside the range of the
// representation, and leave their target unchanged then.  The my* operations are the unchecked
// kernels on raw values of this monoid: the free functions below check monoids and indices
// first.  Results may alias arguments (myMul(a, a, a)).
//
// Lifetime: a monoid stores power products of itself (its identity, and each indeterminate once
// it is first asked for); a concrete constructor calls myRefCountZero() as its last step, and
// myDiscountStoredElems follows the power products stored later, so that those do not count,
// and the monoid is deleted when the last handle, element or reference outside it goes.
class PPMonoidBase : protected IntrusiveReferenceCount
{
    friend class PPMonoid;

public:
    using RawPtr = PPMonoidElemRawPtr;
    using ConstRawPtr = PPMonoidElemConstRawPtr;

    // The ordering; its number of indeterminates and grading dimension are the monoid's.
    const PPOrdering& myOrdering() const noexcept { return myOrd; }
    // The number of holders outside the monoid's own stored power products.
    std::int32_t myRefCount() const noexcept;

    virtual std::int32_t myNumIndets() const noexcept = 0;
    // x_0 ... x_(n-1), made on the first call and kept: n values of n exponents each, so a
    // monoid of many indeterminates is made without them.
    virtual const std::vector<PPMonoidElem>& myIndets() const = 0;
    // A reference to the stored x_i, made on its first request (no index check); the same value
    // as element i of myIndets(), whichever is asked for first.
    virtual ConstRefPPMonoidElem myIndet(std::int32_t i) const = 0;
    // The identity, made once at construction.
    virtual const PPMonoidElem& myOne() const noexcept = 0;
    // Appends the n names in index order; the name of x_i (no index check).
    virtual void mySymbols(std::vector<symbol>& names) const = 0;
    virtual const symbol& myIndetSymbol(std::int32_t i) const noexcept = 0;
    // The index of the indeterminate named s, or -1 when none is; logarithmic in n.
    virtual std::int32_t myIndetIndex(const symbol& s) const noexcept = 0;

    // New values (1, a copy, the exponents expv); myDelete gives one back.  myNew(expv): as the
    // vector myAssign.  Precondition: expv has n entries.
    virtual RawPtr myNew() const = 0;
    virtual RawPtr myNew(ConstRawPtr src) const = 0;
    virtual RawPtr myNew(const std::vector<std::int32_t>& expv) const = 0;
    virtual void myDelete(RawPtr rawpp) const noexcept = 0;
    virtual void mySwap(RawPtr a, RawPtr b) const noexcept = 0;
    virtual void myAssignOne(RawPtr rawpp) const noexcept = 0;
    virtual void myAssign(RawPtr dst, ConstRawPtr src) const noexcept = 0;
    // dst := the power product with exponents expv.  ERR::BadConvert (where "NumericCast") for
    // an exponent outside 0 .. 65535; ERR::ExpTooBig (where "OrdvArith::myAssignFromExpv") when
    // an order-vector entry of the representation would exceed 65535.  Precondition: expv has
    // n entries.
    virtual void myAssign(RawPtr dst, const std::vector<std::int32_t>& expv) const = 0;

    // r := a*b.  ERR::ExpTooBig (where "PP * PP") when an exponent or entry would exceed 65535.
    virtual void myMul(RawPtr r, ConstRawPtr a, ConstRawPtr b) const = 0;
    // rawpp := rawpp * x_i^e.  ERR::ExpTooBig (where "IndetPower/myMulIndetPower") when an
    // exponent or entry would exceed 65535 (or e < 0).  Precondition: 0 <= i < n.
    virtual void myMulIndetPower(RawPtr rawpp, std::int32_t i, std::int32_t e) const = 0;
    // As above for a big exponent: ERR::ArgTooBig (where "IndetPower/myMulIndetPower") when EXP
    // does not fit a signed 32-bit word.
    virtual void myMulIndetPower(RawPtr rawpp, std::int32_t i, const ZZ& EXP) const;
    // r := a/b.  Precondition: b divides a (the result is meaningless otherwise).
    virtual void myDiv(RawPtr r, ConstRawPtr a, ConstRawPtr b) const noexcept = 0;
    // Exponent-wise max(a_i - b_i, 0), min, max, and every nonzero exponent made 1.
    virtual void myColon(RawPtr r, ConstRawPtr a, ConstRawPtr b) const = 0;
    virtual void myGcd(RawPtr r, ConstRawPtr a, ConstRawPtr b) const = 0;
    virtual void myLcm(RawPtr r, ConstRawPtr a, ConstRawPtr b) const = 0;
    virtual void myRadical(RawPtr r, ConstRawPtr a) const = 0;
    // r := a^k (k >= 0).  ERR::ExpTooBig (where "power(pp, n)") when an exponent or entry would
    // exceed 65535.
    virtual void myPowerSmallExp(RawPtr r, ConstRawPtr a, std::int32_t k) const = 0;
    // Always ERR::ExpTooBig (where "power(pp,N)"): N does not fit a machine word.
    virtual void myPower(RawPtr r, ConstRawPtr a, const ZZ& N) const;

    virtual bool myIsOne(ConstRawPtr a) const noexcept = 0;
    // True, with i set, when a is an indeterminate.
    virtual bool myIsIndet(std::int32_t& i, ConstRawPtr a) const = 0;
    // For a != 1: true when exactly one exponent is nonzero; then i (and the exponent) are set.
    virtual bool myIsIndetPosPower(std::int32_t& i, ZZ& EXP, ConstRawPtr a) const;
    virtual bool myIsIndetPosPower(std::int32_t& i, std::int32_t& e, ConstRawPtr a) const;
    virtual bool myIsIndetPosPower(ConstRawPtr a) const;
    virtual bool myIsCoprime(ConstRawPtr a, ConstRawPtr b) const = 0;
    // Default myCmp(a, b) == 0.
    virtual bool myIsEqual(ConstRawPtr a, ConstRawPtr b) const;
    // Whether b divides a.
    virtual bool myIsDivisible(ConstRawPtr a, ConstRawPtr b) const = 0;
    virtual bool myIsRadical(ConstRawPtr a) const = 0;
    // -1, 0 or +1 in the term ordering.
    virtual int myCmp(ConstRawPtr a, ConstRawPtr b) const = 0;
    // The sum of the exponents.  ERR::BadConvert (where "NumericCast") above 2147483647.
    virtual std::int32_t myStdDeg(ConstRawPtr a) const = 0;
    // d (of GradingDim components) := the weighted degree of a.
    virtual void myWDeg(degree& d, ConstRawPtr a) const = 0;
    // Compare all (the first k) grading components; only the sign is meaningful.
    virtual int myCmpWDeg(ConstRawPtr a, ConstRawPtr b) const = 0;
    virtual int myCmpWDegPartial(ConstRawPtr a, ConstRawPtr b, std::int32_t k) const = 0;
    // The exponent of x_i (no index check); all exponents into v of n entries.
    virtual std::int32_t myExponent(ConstRawPtr a, std::int32_t i) const = 0;
    virtual void myBigExponent(ZZ& EXP, ConstRawPtr a, std::int32_t i) const = 0;
    virtual void myExponents(std::vector<std::int32_t>& v, ConstRawPtr a) const = 0;
    virtual void myBigExponents(std::vector<ZZ>& v, ConstRawPtr a) const = 0;
    virtual void myComputeDivMask(DivMask& dm, const DivMaskRule& rule, ConstRawPtr a) const = 0;

    // "PPMonoidEv(", "PPMonoidOv(" or "PPMonoidEvOv(", then n, ", ", the ordering and ")".
    virtual void myOutputSelf(std::ostream& out) const = 0;
    // The power product as x^2*y*z^10, "1" for the identity.
    virtual void myOutput(std::ostream& out, ConstRawPtr a) const;
    // The application of zarta.PPExponents to the n exponents.
    virtual void myOutput(OpenMathOutput& out, ConstRawPtr a) const;

protected:
    explicit PPMonoidBase(const PPOrdering& ord);
    ~PPMonoidBase() override;

    // The last step of every concrete constructor (see Lifetime above).  Call once.
    void myRefCountZero() const noexcept;
    // Discounts the holders of count power products of this monoid that it stores after
    // construction; called once they are stored.
    void myDiscountStoredElems(std::int32_t count) const noexcept;

private:
    // Holder accounting for handles (see myRefCountZero).  The count of the reference-count
    // base holds one extra reference of the monoid itself from construction to deletion, so
    // that it never reaches 0 and the monoid is deleted here, by the release of its last
    // outside holder.
    void myHolderInc() const noexcept { myRefCountInc(); }
    void myHolderDec() const noexcept
    {
        if (IntrusiveReferenceCount::myRefCount() == myUncountedHolders + 1)
            myDestroy();
        else
            myRefCountDec();
    }
    void myDestroy() const noexcept;

    PPOrdering myOrd;
    // The holders that myRefCountZero discounts; ourConstructing before it, ourDying while the
    // monoid is being deleted (so the releases of its stored power products delete nothing).
    mutable std::int32_t myUncountedHolders;
    static constexpr std::int32_t ourDying = -1;
    static constexpr std::int32_t ourConstructing = -2;
};

// A handle to a monoid, never null.  Copying shares the monoid.  Two handles are equal exactly
// when they hold the same monoid object: monoids made alike are still different monoids.
class PPMonoid
{
public:
    // Holds PPM, a new monoid from a factory or one already held.  Precondition: not null.
    explicit PPMonoid(const PPMonoidBase* PPM) noexcept : myPtr(PPM) { myPtr->myHolderInc(); }
    PPMonoid(const PPMonoid& other) noexcept : myPtr(other.myPtr) { myPtr->myHolderInc(); }
    PPMonoid& operator=(const PPMonoid& other) noexcept
    {
        other.myPtr->myHolderInc();
        myPtr->myHolderDec();
        myPtr = other.myPtr;
        return *this;
    }
    ~PPMonoid() { myPtr->myHolderDec(); }

    const PPMonoidBase* operator->() const noexcept { return myPtr; }
    const PPMonoidBase* myRawPtr() const noexcept { return myPtr; }

    // The stored indeterminate named s.  The free-text error "unknown symbol in PPM" (where
    // "PPMonoid::mySymbolValue") when no indeterminate has that name.
    ConstRefPPMonoidElem mySymbolValue(const symbol& s) const;

private:
    const PPMonoidBase* myPtr;
};

inline bool operator==(const PPMonoid& M1, const PPMonoid& M2) noexcept
{
    return M1.myRawPtr() == M2.myRawPtr();
}
inline bool operator!=(const PPMonoid& M1, const PPMonoid& M2) noexcept
{
    return !(M1 == M2);
}

std::int32_t NumIndets(const PPMonoid& PPM) noexcept;
std::int32_t GradingDim(const PPMonoid& PPM) noexcept;
const PPOrdering& ordering(const PPMonoid& PPM) noexcept;
// The n names in index order.
std::vector<symbol> symbols(const PPMonoid& PPM);
// Writes the monoid's description (its myOutputSelf).
std::ostream& operator<<(std::ostream& out, const PPMonoid& PPM);

// A read-only reference to a power product owned elsewhere.  It holds its monoid but not the
// value, so it must not outlive the value.  Never allocates.
class ConstRefPPMonoidElem
{
public:
    ConstRefPPMonoidElem(const PPMonoid& PPM, PPMonoidElemConstRawPtr rawpp) noexcept
        : myPPM(PPM), myPtr(const_cast<void*>(rawpp.myRawPtr()))
    {}
    ConstRefPPMonoidElem(const ConstRefPPMonoidElem&) noexcept = default;
    ConstRefPPMonoidElem& operator=(const ConstRefPPMonoidElem&) = delete;
    ~ConstRefPPMonoidElem() = default;

    friend const PPMonoid& owner(const ConstRefPPMonoidElem& pp) noexcept { return pp.myPPM; }
    friend PPMonoidElemConstRawPtr raw(const ConstRefPPMonoidElem& pp) noexcept
    {
        return PPMonoidElemConstRawPtr(pp.myPtr.myRawPtr());
    }

protected:
    // For the writable kinds: their value pointer is writable.
    ConstRefPPMonoidElem(const PPMonoid& PPM, PPMonoidElemRawPtr rawpp) noexcept
        : myPPM(PPM), myPtr(rawpp)
    {}

    PPMonoid myPPM;
    // NB: stored writable for the derived kinds; this class only ever reads through it.
    PPMonoidElemRawPtr myPtr;
};

// A writable reference: copying it copies the reference; assigning to it assigns the value.
// Must not outlive the value.
class RefPPMonoidElem : public ConstRefPPMonoidElem
{
public:
    RefPPMonoidElem(const PPMonoid& PPM, PPMonoidElemRawPtr rawpp) noexcept
        : ConstRefPPMonoidElem(PPM, rawpp)
    {}
    RefPPMonoidElem(const RefPPMonoidElem&) noexcept = default;
    ~RefPPMonoidElem() = default;

    // The referenced value := rhs's value; the monoid never changes.  ERR::MixedPPMs (where
    // "PPMonoidElem::operator=") for another monoid, the value unchanged.
    RefPPMonoidElem& operator=(const RefPPMonoidElem& rhs);
    RefPPMonoidElem& operator=(const ConstRefPPMonoidElem& rhs);

    friend PPMonoidElemRawPtr raw(RefPPMonoidElem& pp) noexcept { return pp.myPtr; }
};

// A power product owning its value, which its monoid makes and frees; it belongs to one monoid
// for its whole life.
class PPMonoidElem : public RefPPMonoidElem
{
public:
    // The identity of PPM.
    explicit PPMonoidElem(const PPMonoid& PPM);
    // The power product with exponents ExpVec.  ERR::BadArraySize (where "PPMonoidElem(PPM,
    // ExpVec)  or  PPMonoidBase::myNewCheckVecSize") unless ExpVec has NumIndets(PPM) entries;
    // then the errors of the vector myAssign.
    PPMonoidElem(const PPMonoid& PPM, const std::vector<std::int32_t>& ExpVec);
    // Takes over rawpp, a value of PPM that no one else owns.
    PPMonoidElem(const PPMonoid& PPM, PPMonoidElemRawPtr rawpp) noexcept
        : RefPPMonoidElem(PPM, rawpp)
    {}
    PPMonoidElem(const PPMonoidElem& copy);
    PPMonoidElem(const ConstRefPPMonoidElem& copy);
    // Takes over other's value; other may afterwards only be destroyed or assigned to.
    PPMonoidElem(PPMonoidElem&& other) noexcept : RefPPMonoidElem(other.myPPM, other.myPtr)
    {
        other.myPtr = PPMonoidElemRawPtr(nullptr);
    }
    ~PPMonoidElem()
    {
        if (myPtr.myRawPtr() != nullptr)
            myPPM->myDelete(myPtr);
    }

    // As for RefPPMonoidElem; the move form exchanges the two values.
    PPMonoidElem& operator=(const PPMonoidElem& rhs);
    PPMonoidElem& operator=(const ConstRefPPMonoidElem& rhs);
    PPMonoidElem& operator=(PPMonoidElem&& rhs);
};

// In every function of two power products, ERR::MixedPPMs (with the where text given) is raised
// first when their monoids differ.  Results are new power products of the first argument's
// monoid; a failed call changes no argument.

// Where "PP * PP"; then the range error of myMul.
PPMonoidElem operator*(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
// Where "PP / PP"; ERR::BadQuot (where "PP / PP") unless b divides a.
PPMonoidElem operator/(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
// Exponent-wise max(a_i - b_i, 0), min and max.  Where "colon(PP, PP)", "gcd(PP, PP)",
// "lcm(PP, PP)".
PPMonoidElem colon(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
PPMonoidElem gcd(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
PPMonoidElem lcm(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
// Every nonzero exponent made 1.
PPMonoidElem radical(const ConstRefPPMonoidElem& pp);
// pp^n.  ERR::NegExp (where "power(pp, n) and n < 0", "power(pp, N) and N < 0") for a negative
// exponent; the power of 1 and the 0-th power are 1; a non-trivial power whose exponent does
// not fit a signed 32-bit word raises ERR::ExpTooBig (where "power(pp,N)"); then the range error
// of myPowerSmallExp.
PPMonoidElem power(const ConstRefPPMonoidElem& pp, const MachineInteger& n);
PPMonoidElem power(const ConstRefPPMonoidElem& pp, const ZZ& N);
// a := a*b (where "PP *= PP", then the range error of myMul) and a := a/b (where "PP /= PP";
// precondition: b divides a).  Return a.
RefPPMonoidElem operator*=(RefPPMonoidElem a, const ConstRefPPMonoidElem& b);
RefPPMonoidElem operator/=(RefPPMonoidElem a, const ConstRefPPMonoidElem& b);
void AssignOne(RefPPMonoidElem pp);
// Exchanges the values.  Where "swap(PP,PP)".
void swap(RefPPMonoidElem a, RefPPMonoidElem b);

bool IsOne(const ConstRefPPMonoidElem& pp);
// Whether pp is an indeterminate; index is set only when it is.
bool IsIndet(std::int32_t& index, const ConstRefPPMonoidElem& pp);
bool IsIndet(const ConstRefPPMonoidElem& pp);
// Whether pp is a positive power of one indeterminate (then index and the exponent are set).
// ERR::BadArg for pp = 1, where "IsIndetPosPower(idx, EXP, pp)" (first and third forms) and
// "IsIndetPosPower(idx, pow, pp)".
bool IsIndetPosPower(const ConstRefPPMonoidElem& pp);
bool IsIndetPosPower(std::int32_t& index, std::int32_t& pow, const ConstRefPPMonoidElem& pp);
bool IsIndetPosPower(std::int32_t& index, ZZ& EXP, const ConstRefPPMonoidElem& pp);
bool IsRadical(const ConstRefPPMonoidElem& pp);
// Where "IsCoprime(PP, PP)", "IsDivisible(PP, PP)" (whether b divides a).
bool IsCoprime(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
bool IsDivisible(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
// -1, 0 or +1 in the term ordering.  Where "cmp(PP,PP)".
int cmp(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
// Where "PP == PP", "PP != PP", "PP < PP", "PP <= PP", "PP > PP", "PP >= PP".
bool operator==(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
bool operator!=(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
bool operator<(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
bool operator<=(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
bool operator>(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
bool operator>=(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);

// The sum of the exponents; the weighted degree (GradingDim components).
std::int32_t StdDeg(const ConstRefPPMonoidElem& pp);
degree wdeg(const ConstRefPPMonoidElem& pp);
// Compare all (the first PartialGradingDim) weighted-degree components; the sign is
// meaningful.  Where "CmpWDeg(PP,PP)" for both; then the free-text error "PartialGradingDim >
// GradingDim" (where "CmpWDegPartial") unless 0 <= PartialGradingDim <= GradingDim.
int CmpWDeg(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b);
int CmpWDegPartial(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b,
                   const MachineInteger& PartialGradingDim);

// The exponent of x_indet.  ERR::BadIndetIndex (where "exponent(PP)", "ZZExponent(PP)") unless
// 0 <= indet < n.
std::int32_t exponent(const ConstRefPPMonoidElem& pp, const MachineInteger& indet);
ZZ ZZExponent(const ConstRefPPMonoidElem& pp, const MachineInteger& indet);
// v := the n exponents (v is resized to n entries first).
void exponents(std::vector<std::int32_t>& v, const ConstRefPPMonoidElem& pp);
void exponents(std::vector<ZZ>& v, const ConstRefPPMonoidElem& pp);

// The stored indeterminate x_index.  ERR::BadIndetIndex (where "indet(PPMonoid, index)")
// unless 0 <= index < n; for a ZZ index first ERR::ArgTooBig (same where) when it does not fit
// a signed 32-bit word.
ConstRefPPMonoidElem indet(const PPMonoid& PPM, const MachineInteger& index);
ConstRefPPMonoidElem indet(const PPMonoid& PPM, const ZZ& index);
// x_indet^exp.  ERR::NegExp then ERR::BadIndetIndex, both with where "IndetPower(PPMonoid,
// indet, exp)" ("IndetPower(PPMonoid, indet, EXP)" for a ZZ exponent); then the errors of
// myMulIndetPower.
PPMonoidElem IndetPower(const PPMonoid& PPM, const MachineInteger& indet,
                        const MachineInteger& exp);
PPMonoidElem IndetPower(const PPMonoid& PPM, const MachineInteger& indet, const ZZ& EXP);

// Writes pp as x^2*y; sends it as OpenMath.
std::ostream& operator<<(std::ostream& out, const ConstRefPPMonoidElem& pp);
OpenMathOutput& operator<<(OpenMathOutput& out, const ConstRefPPMonoidElem& pp);

} // namespace Zarta

#endif // ZARTA_PPMONOID_H
