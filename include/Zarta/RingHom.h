// Ring homomorphisms: the abstract homomorphism RingHomBase, the bases of canonical embeddings
// and of induced homomorphisms, the identity, and the handle RingHom with application and
// composition.
#ifndef ZARTA_RINGHOM_H
#define ZARTA_RINGHOM_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>

namespace Zarta {

class ideal;

// The interface of every homomorphism: a map from its domain to its codomain, immutable after
// construction, shared by RingHom handles and deleted by the last one.  A concrete homomorphism
// passes its two rings to the constructor and implements myApply.
//
// A homomorphism keeps both its rings alive.  One made while its domain or codomain is still
// being built (a ring's stored map into or out of itself, such as a quotienting map or an
// embedding) holds that ring without counting, as every stored part of a ring does; the RingHom
// handles copied from it once the ring is built count as holders of the ring instead, so a
// copy handed to a caller keeps the ring alive.
class RingHomBase : protected IntrusiveReferenceCount
{
    friend class RingHom;

public:
    // image := the image of arg.  arg is a value of the domain, image an existing value of the
    // codomain.
    virtual void myApply(RawPtr image, ConstRawPtr arg) const = 0;
    // Writes "RingHom(" domain " --> " codomain, then myOutputSelfDetails, then ")".
    void myOutputSelf(std::ostream& out) const;
    // The text written after the two rings.  Default: nothing.
    virtual void myOutputSelfDetails(std::ostream& out) const;

    const ring& myDomain() const noexcept { return myDomainRing; }
    const ring& myCodomain() const noexcept { return myCodomainRing; }
    // The number of holders of the homomorphism.
    std::int32_t myRefCount() const noexcept { return IntrusiveReferenceCount::myRefCount(); }

protected:
    RingHomBase(const ring& domain, const ring& codomain);
    ~RingHomBase() override;

private:
    // NB: declared in this order so that the codomain is released before the domain.
    const ring myDomainRing;
    const ring myCodomainRing;
    // Whether the domain (codomain) was being built when this map was made, so that the map's
    // own handle of it does not count as a holder.
    const bool myDomainIsUncounted;
    const bool myCodomainIsUncounted;
};

// A handle to a homomorphism, never null; copies share it.  A handle made after the rings of
// the homomorphism are built keeps them alive (see RingHomBase).
class RingHom
{
public:
    // Takes a newly made implementation.  Precondition: ptr is not null.
    explicit RingHom(const RingHomBase* ptr) noexcept;
    RingHom(const RingHom& phi) noexcept;
    RingHom& operator=(const RingHom& phi) noexcept;
    ~RingHom();

    // The image of x.  ERR::BadRingHomArg (where "Applying RingHom to RingElem") unless x
    // belongs to the domain.
    RingElem operator()(ConstRefRingElem x) const;
    // The image of the domain's element n, N or q (which may raise in the domain).
    RingElem operator()(const MachineInteger& n) const;
    RingElem operator()(const ZZ& N) const;
    RingElem operator()(const QQ& q) const;
    // The composite this after theta, made by the domain of theta.  ERR::BadCompose (where
    // "RingHom(RingHom)  i.e. RingHom composition") unless theta's codomain is this domain.
    RingHom operator()(const RingHom& theta) const;

    const RingHomBase* operator->() const noexcept { return myPtr; }
    const RingHomBase* myRawPtr() const noexcept { return myPtr; }

private:
    // Counts one more holder of ptr and, where ptr does not count itself, of its rings; returns
    // which rings this handle then holds.
    static std::uint8_t myAcquire(const RingHomBase* ptr) noexcept;
    // Undoes myAcquire for this handle.
    void myRelease() const noexcept;

    const RingHomBase* myPtr;
    // The rings this handle holds on behalf of its homomorphism: ourHoldsDomain,
    // ourHoldsCodomain or both.
    std::uint8_t myHeldRings;
    static constexpr std::uint8_t ourHoldsDomain = 1;
    static constexpr std::uint8_t ourHoldsCodomain = 2;
};

const ring& domain(const RingHom& phi);
const ring& codomain(const RingHom& phi);
// Writes phi as "RingHom(" domain " --> " codomain details ")".
std::ostream& operator<<(std::ostream& out, const RingHom& phi);

// The identity of R; prints its details as " the identity".
RingHom IdentityHom(const ring& R);

// Whether phi maps every generator of I to zero (true when I has no generators).
// ERR::BadRingHomArg (where "Applying RingHom to RingElem") when I is not an ideal of phi's
// domain and has a generator.
bool IsInKer(const ideal& I, const RingHom& phi);

// Base of the canonical embeddings; prints its details as " canonical embedding".
class RingHomEmbeddingBase : public RingHomBase
{
public:
    void myOutputSelfDetails(std::ostream& out) const override;

protected:
    RingHomEmbeddingBase(const ring& domain, const ring& codomain);
};

// Base of the homomorphisms induced by another one, whose codomain they share; prints its
// details as " induced by " and the inducing homomorphism.  It checks nothing: the factories
// of induced homomorphisms check the inducing one.
class RingHomInducedBase : public RingHomBase
{
public:
    void myOutputSelfDetails(std::ostream& out) const override;

protected:
    RingHomInducedBase(const ring& domain, const RingHom& InducingHom);

    const RingHom myInducingHom;
};

} // namespace Zarta

#endif // ZARTA_RINGHOM_H
