// The choice of the canonical homomorphism between two rings, and its composition through
// chains of fraction fields, polynomial rings and quotient rings.
#include "Zarta/CanonicalHom.h"

#include "Zarta/FractionField.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

namespace Zarta {

namespace {

// R's implementation as a polynomial ring, or null when R is not one.
const PolyRingBase* AsPolyRingPtr(const ring& R) noexcept
{
    return dynamic_cast<const PolyRingBase*>(R.myRawPtr());
}

// The canonical map from the ring of integers Z into S, made by Z itself so that its domain is
// Z also when Z is not the global ring of integers.  Precondition: IsZZ(Z).
RingHom NewIntegersHom(const ring& Z, const ring& S)
{
    return dynamic_cast<const RingZImpl&>(*Z.myRawPtr()).myNewZZEmbeddingHom(S);
}

} // namespace

RingHom CanonicalHom(const ring& R1, const ring& R2)
{
    if (R1 == R2)
        return IdentityHom(R1);
    // The construction R2 is built by, when R1 is the ring it is built on.
    if (IsFractionField(R2)) {
        const FractionField K(R2);
        if (BaseRing(K) == R1)
            return EmbeddingHom(K);
    } else if (const PolyRingBase* P = AsPolyRingPtr(R2)) {
        if (P->myCoeffRing() == R1)
            return P->myCoeffEmbeddingHom();
    } else if (IsQuotientRing(R2)) {
        const QuotientRing QR(R2);
        if (BaseRing(QR) == R1)
            return QuotientingHom(QR);
    }
    if (IsZZ(R1))
        return NewIntegersHom(R1, R2);
    // NB: made for every R2: into a ring that does not contain the rationals (a prime field, the
    // integers) it maps a fraction whenever the image of its denominator divides that of its
    // numerator there, and an element without an image fails when it is applied.
    if (IsQQ(R1)) {
        const FractionField Q(R1);
        return InducedHom(Q, NewIntegersHom(BaseRing(Q), R2));
    }
    ZARTA_THROW(ERR::CanonicalHomFail, "CanonicalHom(R1,R2)");
}

RingHom TmpChainCanonicalHom(const ring& R1, const ring& R2)
{
    try {
        return CanonicalHom(R1, R2);
    } catch (const ErrorInfo& err) {
        if (err.myCode() != ERR::CanonicalHomFail)
            throw;
    }
    if (IsFractionField(R2)) {
        const FractionField K(R2);
        return EmbeddingHom(K)(TmpChainCanonicalHom(R1, BaseRing(K)));
    }
    if (const PolyRingBase* P = AsPolyRingPtr(R2))
        return P->myCoeffEmbeddingHom()(TmpChainCanonicalHom(R1, P->myCoeffRing()));
    if (IsQuotientRing(R2)) {
        const QuotientRing QR(R2);
        return QuotientingHom(QR)(TmpChainCanonicalHom(R1, BaseRing(QR)));
    }
    ZARTA_THROW(ERR::CanonicalHomFail, "TmpChainCanonicalHom(R1,R2)");
}

} // namespace Zarta
