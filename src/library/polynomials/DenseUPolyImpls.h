// The ideals, homomorphisms and coefficient embedding of dense univariate polynomial rings,
// shared by the generic code and the concrete ring.
#ifndef ZARTA_POLYNOMIALS_DENSEUPOLYIMPLS_H
#define ZARTA_POLYNOMIALS_DENSEUPOLYIMPLS_H

#include "Zarta/DenseUPolyRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <iosfwd>
#include <vector>

namespace Zarta {

// The ideals of a dense ring over a coefficient field, all principal: the generators as given
// and, on demand, one tidy generator, their gcd (none for the zero ideal).
class DenseUPolyRingBase::IdealImpl : public IdealBase
{
public:
    // The free-text error "NYI ideal of polynomials with coeffs not in a field" (where
    // "ideal(DenseUPolyRing, gens)") unless the coefficient ring is a field; ERR::MixedRings
    // (where "DenseUPolyRingBase::IdealImpl ctor") for a generator of another ring.
    IdealImpl(const DenseUPolyRing& P, const std::vector<RingElem>& gens);

    IdealImpl* myClone() const override;
    const ring& myRing() const override;
    bool myIsZero() const override;
    bool myIsElem(ConstRawPtr r) const override;
    void myReduceMod(RawPtr r) const override;
    void myAdd(const ideal& J) override;
    // ERR::NYI (where "DenseUPolyRingBase::IdealImpl::mul").
    void myMul(const ideal& J) override;
    void myIntersect(const ideal& J) override;
    void myColon(const ideal& J) override;
    // ERR::NYI (where "DenseUPolyRingBase::IdealImpl::myDivMod").
    void myDivMod(RawPtr lhs, ConstRawPtr num, ConstRawPtr den) const override;
    const std::vector<RingElem>& myGens() const override;
    const std::vector<RingElem>& myTidyGens() const override;
    void myMaximalTest() const override;
    void myPrimeTest() const override;

private:
    IdealImpl(const IdealImpl& copy);
    // Replaces the generators by the single element g; the tidy generator is out of date.
    void mySetGenerator(const RingElem& g);

    DenseUPolyRing myPolyRing;
    std::vector<RingElem> myGensValue;
    mutable bool myTidyGensIsValid;
    mutable std::vector<RingElem> myTidyGensValue;
};

// The map P -> codomain fixed by myCoeffHom on coefficients and the image of x, applied term by
// term.
class DenseUPolyRingBase::HomImpl : public RingHomBase
{
public:
    HomImpl(const DenseUPolyRing& P, const ring& codomain, const RingHom& CoeffHom,
            ConstRefRingElem IndetImage);
    void myApply(RawPtr image, ConstRawPtr arg) const override;
    // " sending (x |--> image)".
    void myOutputSelfDetails(std::ostream& out) const override;

private:
    RingHom myCoeffHom;
    RingElem myIndetImage;
};

// The constant polynomials: K -> P.
class DenseUPolyRingBase::CoeffEmbeddingHomImpl : public RingHomEmbeddingBase
{
public:
    CoeffEmbeddingHomImpl(const ring& K, const ring& P);
    void myApply(RawPtr image, ConstRawPtr arg) const override;
};

} // namespace Zarta

#endif // ZARTA_POLYNOMIALS_DENSEUPOLYIMPLS_H
