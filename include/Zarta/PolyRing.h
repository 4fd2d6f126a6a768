// The abstract polynomial ring PolyRingBase, the interface that every polynomial ring (sparse
// or dense univariate) implements beside the operations of a ring.
#ifndef ZARTA_POLYRING_H
#define ZARTA_POLYRING_H

#include "Zarta/RingHom.h"
#include "Zarta/ring.h"

namespace Zarta {

// A polynomial ring over a coefficient ring.  Whether a ring is a polynomial ring is decided by
// the dynamic type of its implementation: a dynamic_cast to PolyRingBase gives null for every
// other ring.
class PolyRingBase : public RingBase
{
public:
    // The ring of the coefficients.
    virtual const ring& myCoeffRing() const = 0;
    // The embedding of the coefficient ring into this ring, which the ring keeps; a copy of the
    // handle shares it.
    virtual const RingHom& myCoeffEmbeddingHom() const = 0;

protected:
    PolyRingBase() noexcept = default;
    ~PolyRingBase() override = default;
};

} // namespace Zarta

#endif // ZARTA_POLYRING_H
