// The abstract homomorphism's printed form, the RingHom handle with application and
// composition, the identity homomorphism and the two intermediate bases.
#include "Zarta/RingHom.h"

#include "Zarta/error.h"
#include "Zarta/ideal.h"

#include <ostream>

namespace Zarta {

namespace {

// The identity of one ring: image := a copy of arg.
class IdentityRingHomImpl : public RingHomBase
{
public:
    explicit IdentityRingHomImpl(const ring& R) : RingHomBase(R, R) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override { myDomain()->myAssign(image, arg); }
    void myOutputSelfDetails(std::ostream& out) const override { out << " the identity"; }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// RingHomBase and the intermediate bases

RingHomBase::RingHomBase(const ring& domain, const ring& codomain)
    : myDomainRing(domain), myCodomainRing(codomain),
      myDomainIsUncounted(domain->myUncountedHolders == RingBase::ourConstructing),
      myCodomainIsUncounted(codomain->myUncountedHolders == RingBase::ourConstructing)
{}

RingHomBase::~RingHomBase() = default;

void RingHomBase::myOutputSelf(std::ostream& out) const
{
    out << "RingHom(" << myDomainRing << " --> " << myCodomainRing;
    myOutputSelfDetails(out);
    out << ")";
}

void RingHomBase::myOutputSelfDetails(std::ostream& /*out*/) const {}

RingHomEmbeddingBase::RingHomEmbeddingBase(const ring& domain, const ring& codomain)
    : RingHomBase(domain, codomain)
{}

void RingHomEmbeddingBase::myOutputSelfDetails(std::ostream& out) const
{
    out << " canonical embedding";
}

RingHomInducedBase::RingHomInducedBase(const ring& domain, const RingHom& InducingHom)
    : RingHomBase(domain, codomain(InducingHom)), myInducingHom(InducingHom)
{}

void RingHomInducedBase::myOutputSelfDetails(std::ostream& out) const
{
    out << " induced by ";
    myInducingHom->myOutputSelf(out);
}

// ---------------------------------------------------------------------------------------------
// RingHom

std::uint8_t RingHom::myAcquire(const RingHomBase* ptr) noexcept
{
    ptr->myRefCountInc();
    std::uint8_t held = 0;
    // NB: while a ring is being built, every holder it gets is one of its own parts and is
    // discounted when it is finished; only handles made afterwards hold it.
    const RingBase* const D = ptr->myDomainRing.myRawPtr();
    if (ptr->myDomainIsUncounted && D->myUncountedHolders != RingBase::ourConstructing) {
        D->myHolderInc();
        held |= ourHoldsDomain;
    }
    const RingBase* const C = ptr->myCodomainRing.myRawPtr();
    if (ptr->myCodomainIsUncounted && C->myUncountedHolders != RingBase::ourConstructing) {
        C->myHolderInc();
        held |= ourHoldsCodomain;
    }
    return held;
}

void RingHom::myRelease() const noexcept
{
    const RingBase* const D = myPtr->myDomainRing.myRawPtr();
    const RingBase* const C = myPtr->myCodomainRing.myRawPtr();
    // NB: the map first; the rings held here outlive it, and releasing one of them may delete
    // the ring and with it the ring's own handle of the map.
    myPtr->myRefCountDec();
    if ((myHeldRings & ourHoldsCodomain) != 0)
        C->myHolderDec();
    if ((myHeldRings & ourHoldsDomain) != 0)
        D->myHolderDec();
}

RingHom::RingHom(const RingHomBase* ptr) noexcept : myPtr(ptr), myHeldRings(0)
{
    ZARTA_ASSERT(ptr != nullptr);
    myHeldRings = myAcquire(myPtr);
}

RingHom::RingHom(const RingHom& phi) noexcept : myPtr(phi.myPtr), myHeldRings(myAcquire(phi.myPtr))
{}

RingHom& RingHom::operator=(const RingHom& phi) noexcept
{
    // NB: acquire first, so that self-assignment never releases the last holder.
    const std::uint8_t held = myAcquire(phi.myPtr);
    myRelease();
    myPtr = phi.myPtr;
    myHeldRings = held;
    return *this;
}

RingHom::~RingHom()
{
    myRelease();
}

RingElem RingHom::operator()(ConstRefRingElem x) const
{
    if (owner(x) != myPtr->myDomain())
        ZARTA_THROW(ERR::BadRingHomArg, "Applying RingHom to RingElem");
    RingElem image(myPtr->myCodomain());
    myPtr->myApply(raw(image), raw(x));
    return image;
}

RingElem RingHom::operator()(const MachineInteger& n) const
{
    return (*this)(RingElem(myPtr->myDomain(), n));
}

RingElem RingHom::operator()(const ZZ& N) const
{
    return (*this)(RingElem(myPtr->myDomain(), N));
}

RingElem RingHom::operator()(const QQ& q) const
{
    return (*this)(RingElem(myPtr->myDomain(), q));
}

RingHom RingHom::operator()(const RingHom& theta) const
{
    if (theta->myCodomain() != myPtr->myDomain())
        ZARTA_THROW(ERR::BadCompose, "RingHom(RingHom)  i.e. RingHom composition");
    return theta->myDomain()->myCompose(*this, theta);
}

const ring& domain(const RingHom& phi)
{
    return phi->myDomain();
}

const ring& codomain(const RingHom& phi)
{
    return phi->myCodomain();
}

std::ostream& operator<<(std::ostream& out, const RingHom& phi)
{
    phi->myOutputSelf(out);
    return out;
}

RingHom IdentityHom(const ring& R)
{
    return RingHom(new IdentityRingHomImpl(R));
}

bool IsInKer(const ideal& I, const RingHom& phi)
{
    for (const RingElem& g : gens(I))
        if (!IsZero(phi(g)))
            return false;
    return true;
}

} // namespace Zarta
