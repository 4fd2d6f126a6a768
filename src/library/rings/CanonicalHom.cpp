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

// Whether R contains the rationals: a field of characteristic 0, or a polynomial ring or a
// quotient ring over a ring that contains them.  NB: every other ring of the library (the
// integers, the small prime fields, quotients and polynomial rings over those) is finitely
// generated over the integers or has positive characteristic, and so contains no inverse of
// some prime.
bool ContainsRationals(const ring& R)
{
    if (const PolyRingBase* P = AsPolyRingPtr(R))
        return ContainsRationals(P->myCoeffRing());
    if (IsQuotientRing(R))
        return ContainsRationals(BaseRing(QuotientRing(R)));
    return IsField(R) && IsZero(characteristic(R));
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
    // NB: the map induced by the integers is a homomorphism only into a ring that contains the
    // rationals; into any other it would fail on the elements whose denominators are not units.
    if (IsQQ(R1) && ContainsRationals(R2)) {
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
