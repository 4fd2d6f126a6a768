// The environment of a Groebner computation: the ring the engine computes in and the caller's
// ring, the homomorphisms between them, the free modules whose components the engine's ring
// encodes, the divisibility-mask rule, and the computation and coefficient kinds.
#ifndef ZARTA_GRINGINFO_H
#define ZARTA_GRINGINFO_H

#include "Zarta/DivMask.h"
#include "Zarta/FreeModule.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/RingHom.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/SugarDegree.h"
#include "Zarta/degree.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// The computation types: homogeneous input in a graded ring, a ring of grading dimension 0,
// non-homogeneous input in a graded ring, and the saturating algorithm with homogeneous input
// in a graded or an ungraded ring.
enum ComputationInputAndGradingType : std::int32_t
{
    GradedHomogInput = 0,
    UngradedInput = 1,
    GradedAffineInput = 2,
    SatGradedHomogInput = 3,
    SatUngradedHomogInput = 4
};

// The coefficient kinds: a field (reduced polynomials are monic), or a GCD domain (reduced
// polynomials are free of content).
enum CoeffEncoding : std::int32_t
{
    FieldCoeffs = 0,
    GCDDomainCoeffs = 1
};

// The exponent of the component indeterminate that marks component 0 of an encoded module;
// component k is its power ourComponentBase - k, so no index exceeds it.
inline constexpr std::int32_t ourComponentBase = 10000;

// A value type; copies share the rings, monoid, modules, homomorphisms and rule.  Every engine
// polynomial and critical pair refers to one environment, which must outlive it.
class GRingInfo
{
public:
    // The engine computes in P itself: identities both ways, no encoding.
    GRingInfo(const SparsePolyRing& P, bool IsHomog, bool IsSat, const DivMaskRule& rule);
    // The engine computes in P for the caller's ring OldP (an encoding ring when P is not
    // OldP: P has NumIndets(OldP) + GradingDim(P) + 1 indeterminates), results are read back
    // into OutFM, and the module FM supplies the shifts of the encoded basis vectors.
    GRingInfo(const SparsePolyRing& P, const SparsePolyRing& OldP, bool IsHomog, bool IsSat,
              const DivMaskRule& rule);
    GRingInfo(const SparsePolyRing& P, const SparsePolyRing& OldP, const FreeModule& OutFM,
              bool IsHomog, bool IsSat, const DivMaskRule& rule);
    GRingInfo(const SparsePolyRing& P, const SparsePolyRing& OldP, const FreeModule& FM,
              const FreeModule& OutFM, bool IsHomog, bool IsSat, const DivMaskRule& rule);

    const SparsePolyRing& myNewSPR() const noexcept { return myNewRing; }
    const SparsePolyRing& myOldSPR() const noexcept { return myOldRing; }
    const PPMonoid& myPPM() const noexcept { return myPPMValue; }
    const FreeModule& myFreeModule() const noexcept { return myFM; }
    const FreeModule& myOutputFreeModule() const noexcept { return myOutFM; }
    const RingHom& myNewP2OldP() const noexcept { return myNewToOld; }
    const RingHom& myOldP2NewP() const noexcept { return myOldToNew; }
    const DivMaskRule& myDivMaskRule() const noexcept { return myRule; }
    bool AmIModule() const noexcept { return myIsModule; }
    const std::vector<RingElem>& myEY() const noexcept { return myEYValue; }
    std::int32_t myCoeffKind() const noexcept { return myCoeffKindValue; }
    std::int32_t myInputAndGrading() const noexcept { return myInputAndGradingValue; }
    bool myGradingPosPlusValue() const noexcept { return myGradingPosPlus; }

    // Sets the coefficient kind (FieldCoeffs or GCDDomainCoeffs).
    void mySetCoeffKind(std::int32_t kind) noexcept { myCoeffKindValue = kind; }

    // The index of the last indeterminate of the new ring (0 without indeterminates).
    std::int32_t mySpecialIndex() const noexcept { return mySpecialIndexValue; }
    // The component key of a power product of myPPM or of the new ring's monoid: the exponent
    // of the special indeterminate in an encoding, else 0.
    std::int32_t myComponent(ConstRefPPMonoidElem pp) const;
    // The number k of the component e^(ourComponentBase - k); 0 outside an encoding.
    std::int32_t myComponentIndex(ConstRefPPMonoidElem pp) const;
    // The product of the grading indeterminates raised to the components of d (GradingDim
    // components); 1 without grading.
    RingElem myY(const degree& d) const;
    // The starting sugar of f, of the kind the computation type asks for.  ERR::SERIOUS (where
    // "GRingInfo::mySugar") for a type outside 0 to 4.
    SugarDegree mySugar(ConstRefRingElem f) const;

    // For the engine's use: the computation type (tests of the sugar kinds set it directly).
    void mySetInputAndGrading(std::int32_t type) noexcept { myInputAndGradingValue = type; }
    // Whether full reductions may run on flat arrays of residues and order vectors: set by the
    // Groebner operations for the rings over a prime field of modulus below 2^31 they make
    // themselves (NewInternalPolyRing, NewPolyRing_DMPII over a small prime field and
    // NewPolyRing_DMPI over a larger one), never otherwise.
    bool IsFlatFpReduction() const noexcept { return myFlatFp; }
    void mySetFlatFpReduction(bool flat) noexcept { myFlatFp = flat; }
    // Whether full reductions may run on flat arrays of order vectors and integers held in a
    // machine word while they fit one: set by the Groebner operations for the rings over the
    // base ring of a fraction field they make themselves (NewPolyRing_DMPI, GCD-domain
    // coefficients), never otherwise, and used when that ring is the integers.  The bases are
    // those of the reduction cogs.
    bool IsFlatZZReduction() const noexcept { return myFlatZZ; }
    void mySetFlatZZReduction(bool flat) noexcept { myFlatZZ = flat; }

private:
    void myBuildHoms();

    SparsePolyRing myNewRing;
    SparsePolyRing myOldRing;
    PPMonoid myPPMValue;
    FreeModule myFM;
    FreeModule myOutFM;
    RingHom myNewToOld;
    RingHom myOldToNew;
    DivMaskRule myRule;
    bool myIsModule;
    std::vector<RingElem> myEYValue;
    std::int32_t myCoeffKindValue;
    std::int32_t myInputAndGradingValue;
    bool myGradingPosPlus;
    std::int32_t mySpecialIndexValue;
    bool myFlatFp = false;
    bool myFlatZZ = false;
};

// The computation type: without IsSat, 1 for GrDim 0, else 0 for homogeneous and 2 for other
// input; with IsSat and IsHomog, 4 for GrDim 0, else 3.  ERR::SERIOUS (where
// "DetermineComputationType") for IsSat without IsHomog.
std::int32_t DetermineComputationType(std::int32_t GrDim, bool IsHomog, bool IsSat);

// "the ring is " ... then the EY list; booleans as 0 or 1.
std::ostream& operator<<(std::ostream& out, const GRingInfo& info);

} // namespace Zarta

#endif // ZARTA_GRINGINFO_H
