// The environment of a Groebner computation: its rings, homomorphisms, modules, the images of
// encoded basis vectors, component keys and starting sugars.
#include "Zarta/GRingInfo.h"

#include "Zarta/PPMonoidEv.h"
#include "Zarta/PolyRing.h"
#include "Zarta/error.h"
#include "Zarta/symbol.h"

#include <ostream>

namespace Zarta {

namespace {

// Gives the monoid one indeterminate for each of P's, under P's own ordering, so an index means
// the same in both and power products compare alike.
PPMonoid NewDivPPM(const SparsePolyRing& P)
{
    return NewPPMonoidEv(SymbolRange("x", 0, NumIndets(P) - 1), ordering(PPM(P)));
}

std::ostream& EndLine(std::ostream& out)
{
    return out << "\n" << std::flush;
}

} // namespace

// Without saturation, a grading dimension of 0 settles the type whatever IsHomog says. With
// saturation, inhomogeneous input throws, which also ends the constructors that call this. The
// result later picks the kind of sugar in mySugar.
std::int32_t DetermineComputationType(std::int32_t GrDim, bool IsHomog, bool IsSat)
{
    if (!IsSat) {
        if (GrDim == 0)
            return UngradedInput;
        return IsHomog ? GradedHomogInput : GradedAffineInput;
    }
    if (!IsHomog)
        ZARTA_THROW(ERR::SERIOUS, "DetermineComputationType");
    return GrDim == 0 ? SatUngradedHomogInput : SatGradedHomogInput;
}

// P serves as its own old ring, so myIsModule becomes false and both homomorphisms stay
// identities.
GRingInfo::GRingInfo(const SparsePolyRing& P, bool IsHomog, bool IsSat, const DivMaskRule& rule)
    : GRingInfo(P, P, NewFreeModule(P, 1), IsHomog, IsSat, rule)
{}

GRingInfo::GRingInfo(const SparsePolyRing& P, const SparsePolyRing& OldP, bool IsHomog, bool IsSat,
                     const DivMaskRule& rule)
    : GRingInfo(P, OldP, NewFreeModule(P, 1), IsHomog, IsSat, rule)
{}

// With no FM given, myFM has rank 1 and myEYValue stays empty, even when P and OldP differ. The
// last indeterminate is the special one; a ring without indeterminates gets index 0 instead of -1.
GRingInfo::GRingInfo(const SparsePolyRing& P, const SparsePolyRing& OldP, const FreeModule& OutFM,
                     bool IsHomog, bool IsSat, const DivMaskRule& rule)
    : myNewRing(P), myOldRing(OldP), myPPMValue(NewDivPPM(P)), myFM(NewFreeModule(P, 1)),
      myOutFM(OutFM), myNewToOld(IdentityHom(P)), myOldToNew(IdentityHom(P)), myRule(rule),
      myIsModule(P != OldP), myCoeffKindValue(FieldCoeffs),
      myInputAndGradingValue(DetermineComputationType(GradingDim(P), IsHomog, IsSat)),
      myGradingPosPlus(false), mySpecialIndexValue(NumIndets(P) == 0 ? 0 : NumIndets(P) - 1)
{
    myBuildHoms();
}

GRingInfo::GRingInfo(const SparsePolyRing& P, const SparsePolyRing& OldP, const FreeModule& FM,
                     const FreeModule& OutFM, bool IsHomog, bool IsSat, const DivMaskRule& rule)
    : myNewRing(P), myOldRing(OldP), myPPMValue(NewDivPPM(P)), myFM(FM), myOutFM(OutFM),
      myNewToOld(IdentityHom(P)), myOldToNew(IdentityHom(P)), myRule(rule), myIsModule(P != OldP),
      myCoeffKindValue(FieldCoeffs),
      myInputAndGradingValue(DetermineComputationType(GradingDim(P), IsHomog, IsSat)),
      myGradingPosPlus(false), mySpecialIndexValue(NumIndets(P) == 0 ? 0 : NumIndets(P) - 1)
{
    myBuildHoms();
    const std::int32_t n = NumCompts(FM);
    const std::vector<degree>& s = shifts(FM);
    const std::int32_t N = NumIndets(OldP);
    const std::int32_t G = GradingDim(P);
    const RingElem& e = indet(P, mySpecialIndexValue);
    myEYValue.reserve(static_cast<std::size_t>(n));
    // P must list the N old indeterminates first, then the G grading ones, then the component one,
    // and each shift needs at least G entries. With N = 3 and G = 1, component 2 of shift 5
    // becomes indeterminate 3 to the power 5 times indeterminate 4 to the power ourComponentBase -
    // 2.
    for (std::int32_t k = 0; k < n; ++k) {
        RingElem y = power(e, ourComponentBase - k);
        for (std::int32_t i = 0; i < G; ++i)
            y *= power(indet(P, N + i), s[static_cast<std::size_t>(k)][i]);
        myEYValue.push_back(y);
    }
}

void GRingInfo::myBuildHoms()
{
    // The identities set by the initializer lists already fit this case.
    if (myNewRing == myOldRing)
        return;
    const std::int32_t NOld = NumIndets(myOldRing);
    std::vector<RingElem> images;
    for (std::int32_t i = 0; i < NOld; ++i)
        images.push_back(indet(myNewRing, i));
    myOldToNew = PolyRingHom(myOldRing, myNewRing, CoeffEmbeddingHom(myNewRing), images);
    images.clear();
    // The images follow the index order of the new ring: old indeterminates return to themselves,
    // the grading ones and the component one go to 1. Mapping back thus forgets the component,
    // which has to be read from the power product beforehand.
    for (std::int32_t i = 0; i < NOld; ++i)
        images.push_back(indet(myOldRing, i));
    for (std::int32_t i = 0; i < GradingDim(myNewRing); ++i)
        images.push_back(RingElem(myOldRing, 1));
    images.push_back(RingElem(myOldRing, 1));
    myNewToOld = PolyRingHom(myNewRing, myOldRing, CoeffEmbeddingHom(myOldRing), images);
}

std::int32_t GRingInfo::myComponent(ConstRefPPMonoidElem pp) const
{
    if (!myIsModule)
        return 0;
    // This is the raw exponent, which falls as the component number rises; myComponentIndex turns
    // it into the number.
    return exponent(pp, mySpecialIndexValue);
}

// Undoes the encoding of myEYValue: the exponent ourComponentBase - k gives back k. A power
// product free of the component indeterminate, such as one mapped by myOldToNew, yields
// ourComponentBase itself.
std::int32_t GRingInfo::myComponentIndex(ConstRefPPMonoidElem pp) const
{
    if (!myIsModule)
        return 0;
    return ourComponentBase - exponent(pp, mySpecialIndexValue);
}

RingElem GRingInfo::myY(const degree& d) const
{
    const std::int32_t N = NumIndets(myNewRing);
    const std::int32_t G = GradingDim(myNewRing);
    RingElem y(myNewRing, 1);
    // In the module layout N - G - 1 is the first grading indeterminate: 5 indeterminates and G =
    // 1 give index 3, the one that carries the shifts in myEYValue. With G = 0 the product stays
    // 1.
    for (std::int32_t i = 0; i < G; ++i)
        y *= power(indet(myNewRing, N - G - 1 + i), d[i]);
    return y;
}

SugarDegree GRingInfo::mySugar(ConstRefRingElem f) const
{
    switch (myInputAndGradingValue) {
    case GradedHomogInput:
        return NewWDegConst(f);
    case UngradedInput:
        // Of the five types, this one alone distinguishes modules, handing over the index of the
        // component indeterminate.
        if (myIsModule)
            return NewStdDegNoIdx(f, mySpecialIndexValue);
        return NewStdDegPlain(f);
    case GradedAffineInput:
        return NewWDeg1CompTmp(f);
    case SatGradedHomogInput:
        return NewWDegSat(f);
    case SatUngradedHomogInput:
        return NewStdDegSat(f);
    default:
        ZARTA_THROW(ERR::SERIOUS, "GRingInfo::mySugar");
    }
}

std::ostream& operator<<(std::ostream& out, const GRingInfo& info)
{
    EndLine(out << "the ring is " << info.myNewSPR());
    EndLine(out << " the old ring is " << info.myOldSPR());
    EndLine(out << " AmIModule " << (info.AmIModule() ? 1 : 0));
    EndLine(out << " myInputAndGrading = " << info.myInputAndGrading());
    EndLine(out << " myGradingPosPlusValue = " << (info.myGradingPosPlusValue() ? 1 : 0));
    out << " embedding grading "
        << " EY=\n";
    // Prints nothing for an object built without FM, whose list is empty.
    for (const RingElem& y : info.myEY())
        EndLine(out << y);
    return EndLine(out);
}

} // namespace Zarta
