// The ideals of dense univariate rings over a coefficient field: principal, with the gcd of the
// generators as tidy generator, reduction by it, sums, intersections, colons and the prime and
// maximal tests.
#include "polynomials/DenseUPolyImpls.h"

#include "Zarta/error.h"

namespace Zarta {

// An ideal keeps the generators it was given and, computed on demand, a tidy list of at most one
// element: their gcd, which generates the whole ideal because the coefficients form a field.
// Reduction, membership, intersection, colon and the prime test work from that element, while a
// sum only appends generators. Code that changes the generators must also reset or replace the
// tidy list, since myTidyGens returns it as it is while myTidyGensIsValid is set. The zero ideal
// has an empty list, so its element 0 is read only after a test for zero.
DenseUPolyRingBase::IdealImpl::IdealImpl(const DenseUPolyRing& P, const std::vector<RingElem>& gens)
    : myPolyRing(P), myGensValue(gens), myTidyGensIsValid(false)
{
    if (!IsField(CoeffRing(P)))
        ZARTA_THROW("NYI ideal of polynomials with coeffs not in a field",
                    "ideal(DenseUPolyRing, gens)");
    for (const RingElem& g : gens)
        if (owner(g) != P)
            ZARTA_THROW(ERR::MixedRings, "DenseUPolyRingBase::IdealImpl ctor");
}

// A gcd already computed goes along with the copy, so a clone need not compute it again.
DenseUPolyRingBase::IdealImpl::IdealImpl(const IdealImpl& copy)
    : IdealBase(&copy), myPolyRing(copy.myPolyRing), myGensValue(copy.myGensValue),
      myTidyGensIsValid(copy.myTidyGensIsValid), myTidyGensValue(copy.myTidyGensValue)
{}

DenseUPolyRingBase::IdealImpl* DenseUPolyRingBase::IdealImpl::myClone() const
{
    return new IdealImpl(*this);
}

const ring& DenseUPolyRingBase::IdealImpl::myRing() const
{
    return myPolyRing;
}

bool DenseUPolyRingBase::IdealImpl::myIsZero() const
{
    // Without a tidy list the generators are scanned, which answers the question without a gcd.
    if (myTidyGensIsValid)
        return myTidyGensValue.empty();
    for (const RingElem& g : myGensValue)
        if (!IsZero(g))
            return false;
    return true;
}

bool DenseUPolyRingBase::IdealImpl::myIsElem(ConstRawPtr r) const
{
    // Reduction overwrites its argument, so it runs on a copy; r is a member exactly when the
    // remainder is zero.
    RingElem copy(ConstRefRingElem(myPolyRing, r));
    myReduceMod(raw(copy));
    return IsZero(copy);
}

void DenseUPolyRingBase::IdealImpl::myReduceMod(RawPtr r) const
{
    if (myPolyRing->myIsZero(r) || myIsZero())
        return;
    // The remainder is swapped in at the end, so r keeps its value if a division throws.
    RingElem copy(ConstRefRingElem(myPolyRing, r));
    RemInPlace(copy, myTidyGens()[0]);
    myPolyRing->mySwap(r, raw(copy));
}

void DenseUPolyRingBase::IdealImpl::myAdd(const ideal& J)
{
    // Taken as a copy, so the inserted range stays valid even if J's generators are the vector
    // that grows.
    const std::vector<RingElem> other = gens(J);
    myGensValue.insert(myGensValue.end(), other.begin(), other.end());
    myTidyGensIsValid = false;
    myTidyGensValue.clear();
}

void DenseUPolyRingBase::IdealImpl::myMul(const ideal& /*J*/)
{
    ZARTA_THROW(ERR::NYI, "DenseUPolyRingBase::IdealImpl::mul");
}

void DenseUPolyRingBase::IdealImpl::mySetGenerator(const RingElem& g)
{
    myGensValue.assign(1, g);
    myTidyGensIsValid = false;
    myTidyGensValue.clear();
}

void DenseUPolyRingBase::IdealImpl::myIntersect(const ideal& J)
{
    if (myIsZero())
        return;
    // The intersection is then zero, whose tidy list is known to be empty, so it is marked valid
    // at once.
    if (IsZero(J)) {
        myGensValue.clear();
        myTidyGensValue.clear();
        myTidyGensIsValid = true;
        return;
    }
    if (!IsField(CoeffRing(myPolyRing)))
        ZARTA_THROW(ERR::NYI, "DenseUPolyRingBase::IdealImpl::intersect non-field CoeffRing");
    const RingElem f = myTidyGens()[0];
    const RingElem g = TidyGens(J)[0];
    // The least common multiple: x^2 - x and x^2 - 1 have gcd x - 1 and give x^3 - x.
    mySetGenerator((g * f) / gcd(f, g));
}

void DenseUPolyRingBase::IdealImpl::myColon(const ideal& J)
{
    if (!IsField(CoeffRing(myPolyRing)))
        ZARTA_THROW(ERR::NYI, "DenseUPolyRingBase::IdealImpl::colon non-field CoeffRing");
    if (myIsZero())
        return;
    // Every multiple of zero lies in this ideal, so the colon is the whole ring, generated by 1.
    if (IsZero(J)) {
        mySetGenerator(RingElem(myPolyRing, 1));
        return;
    }
    const RingElem f = myTidyGens()[0];
    const RingElem g = TidyGens(J)[0];
    // h * g is a multiple of f exactly when h is one of f / gcd(f, g); x^2 - x and x^2 - 1 give x.
    mySetGenerator(f / gcd(f, g));
}

void DenseUPolyRingBase::IdealImpl::myDivMod(RawPtr /*lhs*/, ConstRawPtr /*num*/,
                                             ConstRawPtr /*den*/) const
{
    ZARTA_THROW(ERR::NYI, "DenseUPolyRingBase::IdealImpl::myDivMod");
}

const std::vector<RingElem>& DenseUPolyRingBase::IdealImpl::myGens() const
{
    return myGensValue;
}

const std::vector<RingElem>& DenseUPolyRingBase::IdealImpl::myTidyGens() const
{
    if (!IsField(CoeffRing(myPolyRing)))
        ZARTA_THROW(ERR::NYI, "DenseUPolyRingBase::IdealImpl::myTidyGens non-field CoeffRing");
    if (!myTidyGensIsValid) {
        // Starting from zero, the first step yields the first generator up to a unit, and zero or
        // repeated generators change nothing.
        RingElem g(myPolyRing);
        for (const RingElem& h : myGensValue)
            myPolyRing->myGcd(raw(g), raw(g), raw(h));
        myTidyGensValue.clear();
        if (!IsZero(g))
            myTidyGensValue.push_back(g);
        myTidyGensIsValid = true;
    }
    return myTidyGensValue;
}

void DenseUPolyRingBase::IdealImpl::myMaximalTest() const
{
    // The prime test sets both flags.
    myPrimeTest();
}

void DenseUPolyRingBase::IdealImpl::myPrimeTest() const
{
    if (!IsField(CoeffRing(myPolyRing)))
        ZARTA_THROW(ERR::NYI, "DenseUPolyRingBase::IdealImpl::myPrimeTest() non-field CoeffRing");
    // The ring is a domain, so zero is prime; it is not maximal, as the ideal of the indeterminate
    // lies strictly between it and the ring.
    if (myIsZero()) {
        myPrimeValue = Flag::True;
        myMaximalValue = Flag::False;
        return;
    }
    const RingElem& g = myTidyGens()[0];
    // A nonzero constant generates the whole ring and is sorted out before IsIrred. Over a field a
    // nonzero prime ideal is also maximal, so one answer serves both flags.
    const bool irreducible = !IsConstant(g) && IsIrred(g);
    myPrimeValue = irreducible ? Flag::True : Flag::False;
    myMaximalValue = myPrimeValue;
}

} // namespace Zarta
