// The homomorphisms out of sparse polynomial rings and the embedding of the coefficient ring,
// shared by the generic code and the concrete rings.
#ifndef ZARTA_POLYNOMIALS_SPARSEPOLYHOM_H
#define ZARTA_POLYNOMIALS_SPARSEPOLYHOM_H

#include "Zarta/RingHom.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"

#include <iosfwd>
#include <vector>

namespace Zarta {

// The map P -> codomain given by myCoeffHom on coefficients and the images of the
// indeterminates (its own copies).  Built without checks by myHomCtor.
class SparsePolyRingBase::HomImpl : public RingHomBase
{
public:
    HomImpl(const SparsePolyRing& domain, const ring& codomain, const RingHom& CoeffHom,
            const std::vector<RingElem>& IndetImages);
    void myApply(RawPtr image, ConstRawPtr arg) const override;
    // " sending (x |--> image) & (y |--> image)".
    void myOutputSelfDetails(std::ostream& out) const override;

private:
    RingHom myCoeffHom;
    std::vector<RingElem> myIndetImages;
};

// The constant polynomials: K -> P, c |-> c*1.
class SparsePolyRingBase::CoeffEmbeddingHomImpl : public RingHomEmbeddingBase
{
public:
    // Precondition: P is a sparse polynomial ring being built or built.
    CoeffEmbeddingHomImpl(const ring& K, const ring& P);
    void myApply(RawPtr image, ConstRawPtr arg) const override;
};

} // namespace Zarta

#endif // ZARTA_POLYNOMIALS_SPARSEPOLYHOM_H
