// Ideals of rings: the abstract ideal IdealBase with its cached primality and maximality, the
// copy-on-write handle `ideal`, and the operations on ideals.
#ifndef ZARTA_IDEAL_H
#define ZARTA_IDEAL_H

#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// The interface of every ideal implementation; each ring kind makes its own through
// RingBase::myNewIdeal.  An object counts the `ideal` handles that hold it and deletes itself
// when the last one goes.  Operations that change the ideal (myAdd, myMul, myIntersect, myColon,
// mySaturate, myElim) are called only on an object that one handle holds alone (see
// ideal::myMakeUnique); their argument J belongs to the same ring and may be the handle of this
// very object.  Raw values are values of myRing().
//
// Primality and maximality are three-valued flags, settled by myPrimeTest and myMaximalTest on
// first demand and cached; a maximal ideal is always prime, a non-prime one never maximal.
class IdealBase
{
    friend class ideal;

public:
    // A three-valued property: known false, not yet known, known true.
    enum class Flag : std::uint8_t
    {
        False = 0,
        Unknown = 1,
        True = 2
    };

    IdealBase(const IdealBase&) = delete;
    IdealBase& operator=(const IdealBase&) = delete;
    virtual ~IdealBase();

    // An independent copy with the same ring, generators and flags.
    virtual IdealBase* myClone() const = 0;
    virtual const ring& myRing() const = 0;
    // Whether the ideal is (0).
    virtual bool myIsZero() const = 0;
    // Whether the ideal is the whole ring.  Default: whether one is an element.
    virtual bool myIsOne() const;
    virtual bool myIsElem(ConstRawPtr r) const = 0;
    // The user's assertion that the ideal is (or is not) maximal, or prime.  Asserting the
    // opposite of a settled flag raises the free-text error "Contradictory user assertion"
    // (where "mySetMaximalFlag", or "IamPrime" for primality).  Maximal implies prime; not
    // prime implies not maximal.
    virtual void mySetMaximalFlag(bool value) const;
    virtual void mySetPrimeFlag(bool value) const;
    // Replaces r by its reduction modulo the ideal.
    virtual void myReduceMod(RawPtr r) const = 0;
    // this := this + J, this * J, this intersected with J, this : J.
    virtual void myAdd(const ideal& J) = 0;
    virtual void myMul(const ideal& J) = 0;
    virtual void myIntersect(const ideal& J) = 0;
    virtual void myColon(const ideal& J) = 0;
    // this := the saturation by J, or the elimination ideal of indets.  Default: ERR::NYI
    // (where "myElim (only for SparsePolyRing)") for both.
    virtual void mySaturate(const ideal& J);
    virtual void myElim(const std::vector<RingElem>& indets);
    // lhs := a q with den*q congruent to num modulo the ideal, or 0 when there is none.
    // Precondition: den is not zero.  An implementation that cannot do it raises ERR::NYI.
    virtual void myDivMod(RawPtr lhs, ConstRawPtr num, ConstRawPtr den) const = 0;
    // The generators in the order supplied (as extended by myAdd), and a normalised generating
    // set of the implementation's choosing.
    virtual const std::vector<RingElem>& myGens() const = 0;
    virtual const std::vector<RingElem>& myTidyGens() const = 0;
    // Default: "ideal(" then the elements of myGens() separated by ", ", then ")".
    virtual void myOutputSelf(std::ostream& out) const;
    // Default: the application of zarta.ideal to the number of generators and to each element
    // of myGens() in order.
    virtual void myOutputSelf(OpenMathOutput& OMOut) const;
    // Decide maximality (primality) and store the flag as known; may store the other flag too.
    virtual void myMaximalTest() const = 0;
    virtual void myPrimeTest() const = 0;

    Flag myPrimeFlag() const noexcept { return myPrimeValue; }
    Flag myMaximalFlag() const noexcept { return myMaximalValue; }
    // The number of handles holding the object.
    std::int32_t myRefCount() const noexcept { return myCount; }

protected:
    // Count 0, both flags not yet known.
    IdealBase() noexcept;
    // Count 0, the flags of copy.
    explicit IdealBase(const IdealBase* copy) noexcept;

private:
    void myRefCountInc() const noexcept { ++myCount; }
    void myRefCountDec() const noexcept;

    mutable std::int32_t myCount;

protected:
    // Settled directly by implementations that know the answer (keep the invariants above).
    mutable Flag myPrimeValue;
    mutable Flag myMaximalValue;
};

// A handle to an ideal, never null.  Copies share the implementation; operations that change
// the ideal first give the handle an implementation of its own (copy on write), so no other
// handle sees the change.
class ideal
{
public:
    // Takes a newly made implementation.  Precondition: ptr is not null.
    explicit ideal(IdealBase* ptr) noexcept;
    // The principal ideal of r.
    explicit ideal(ConstRefRingElem r);
    // The ideal of the elements given, in this order.  ERR::MixedRings (where "ideal(r1, r2)",
    // "ideal(r1, r2, r3)", "ideal(r1, r2, r3, r4)") unless all belong to one ring.
    ideal(ConstRefRingElem r1, ConstRefRingElem r2);
    ideal(ConstRefRingElem r1, ConstRefRingElem r2, ConstRefRingElem r3);
    ideal(ConstRefRingElem r1, ConstRefRingElem r2, ConstRefRingElem r3, ConstRefRingElem r4);
    // The ideal of R generated by gens; the zero ideal for an empty gens.  ERR::MixedRings
    // (where "ideal(R, gens)") when an element belongs to another ring.
    ideal(const ring& R, const std::vector<RingElem>& gens);
    // The ideal generated by gens in their ring.  The free-text error "Empty list of
    // generators: need ring" (where "ideal(gens)") for an empty gens; ERR::MixedRings (where
    // "ideal(gens)") for elements of more than one ring.
    explicit ideal(const std::vector<RingElem>& gens);
    ideal(const ideal& I) noexcept;
    // Shares J's implementation.  ERR::MixedRings (where "ideal=ideal (assignment)") unless J
    // belongs to the same ring; this handle is then unchanged.  Self-assignment is safe.
    ideal& operator=(const ideal& J);
    ~ideal();

    const IdealBase* operator->() const noexcept { return myPtr; }
    const IdealBase* myRawPtr() const noexcept { return myPtr; }
    // The implementation, first cloned when other handles share it; the one way to reach an
    // operation that changes the ideal.
    IdealBase* myMakeUnique();

    // this := this + J, this * J.  ERR::MixedRings (where "ideal+=ideal", "ideal*=ideal")
    // unless J belongs to the same ring; J may be this handle.
    ideal& operator+=(const ideal& J);
    ideal& operator*=(const ideal& J);

private:
    IdealBase* myPtr;
};

// Whether v is empty or all its elements belong to the ring of its first element.
bool HaveSameOwner(const std::vector<RingElem>& v);

// New ideals; I and J are unchanged.  ERR::MixedRings (where "ideal+ideal", "ideal*ideal",
// "intersect(ideal,ideal)", "colon(ideal,ideal)") unless I and J belong to the same ring.
ideal operator+(const ideal& I, const ideal& J);
ideal operator*(const ideal& I, const ideal& J);
ideal intersect(const ideal& I, const ideal& J);
ideal colon(const ideal& I, const ideal& J);
// I^n by square-and-multiply; I^0 is the whole ring and I^1 shares I.  ERR::NotNonNegative
// (where "power(I,n)") for n < 0; ERR::ExpTooBig (where "power(I,N)") for N outside
// -2^31..2^31-1.
ideal power(const ideal& I, const MachineInteger& n);
ideal power(const ideal& I, const ZZ& N);

// r reduced modulo I, a new element.  ERR::MixedRings (where "r%I  -- reduction of RingElem
// modulo an ideal") unless r belongs to I's ring.  A scalar is first made an element of I's
// ring (which may raise there).
RingElem operator%(ConstRefRingElem r, const ideal& I);
RingElem operator%(const MachineInteger& n, const ideal& I);
RingElem operator%(const ZZ& N, const ideal& I);
RingElem operator%(const QQ& q, const ideal& I);
// Whether r lies in I.  ERR::MixedRings (where "IsElem(r, I)") unless r belongs to I's ring.
bool IsElem(ConstRefRingElem r, const ideal& I);
bool IsElem(const MachineInteger& n, const ideal& I);
bool IsElem(const ZZ& N, const ideal& I);
bool IsElem(const QQ& q, const ideal& I);
// Whether every generator of I lies in J (stopping at the first that does not); errors as
// IsElem.  I == J: containment both ways, the second tested only when the first holds;
// ERR::MixedRings (where "IsElem(r, I)") for ideals of different rings, whatever their
// generators.
bool IsContained(const ideal& I, const ideal& J);
bool operator==(const ideal& I, const ideal& J);
bool operator!=(const ideal& I, const ideal& J);

// Primality and maximality, each tested at most once per implementation and then cached.
bool IsPrime(const ideal& I);
bool IsMaximal(const ideal& I);
bool IsZero(const ideal& I);
bool IsOne(const ideal& I);
const ring& RingOf(const ideal& I);
const std::vector<RingElem>& gens(const ideal& I);
const std::vector<RingElem>& TidyGens(const ideal& I);

// Writes I as its implementation does ("ideal(" ... ")" by default).
std::ostream& operator<<(std::ostream& out, const ideal& I);
// Sends the application of zarta.ideal to I's ring and to I's own OpenMath form.
OpenMathOutput& operator<<(OpenMathOutput& OMOut, const ideal& I);

} // namespace Zarta

#endif // ZARTA_IDEAL_H
