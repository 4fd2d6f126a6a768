// The intersection of two ideals over the rationals by modular images of the encoding's
// submodule basis.
#include "groebner/ModularIntersection.h"

#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/error.h"
#include "groebner/ModularGBasis.h"

namespace Zarta {

namespace {

// The polynomials of the engine records of L.
PolyList PolysOf(const GPolyList& L)
{
    PolyList ans;
    ans.reserve(L.size());
    for (const GPoly& g : L)
        ans.push_back(g.myPoly);
    return ans;
}

} // namespace

ModularImage IntersectionImages(const PolyList& F, const PolyList& G)
{
    const SparsePolyRing D = AsSparsePolyRing(owner(F.front()));
    return [F, G, D](PolyList& o, const SparsePolyRing& Ep, const LeadsHint*) {
        const SparsePolyRing Dp = NewPolyRing(CoeffRing(Ep), symbols(PPM(D)), ordering(PPM(D)));
        PolyList Fp;
        PolyList Gp;
        if (!PolysModulo(Fp, F, Dp) || !PolysModulo(Gp, G, Dp))
            return false;
        const SparsePolyRing NewP = NewPolyRingForModule(Dp, false);
        GRingInfo infoP(NewP, Dp, false, false, NewDivMaskEvenPowers());
        infoP.mySetFlatFpReduction(true);
        GReductor GR(infoP, IntersectionInput(Fp, Gp, infoP), ourDefaultStatLevel, 0, 1, true,
                     AllGBCriteria);
        GR.myDoGBasis();
        PolyList basis;
        GR.myCopyBasis(basis);
        o = PolysToRing(basis, Ep);
        return true;
    };
}

bool ModularIntersection(PolyList& out, const PolyList& F, const PolyList& G,
                         std::int32_t maxPrimes)
{
    if (F.empty() || G.empty())
        ZARTA_THROW(ERR::SERIOUS, "ModularIntersection: an empty list");
    return ModularIntersection(out, F, G, IntersectionImages(F, G), maxPrimes);
}

bool ModularIntersection(PolyList& out, const PolyList& F, const PolyList& G,
                         const ModularImage& image, std::int32_t maxPrimes)
{
    if (F.empty() || G.empty())
        ZARTA_THROW(ERR::SERIOUS, "ModularIntersection: an empty list");
    const SparsePolyRing D = AsSparsePolyRing(owner(F.front()));
    if (!IsQQ(CoeffRing(D)))
        ZARTA_THROW(ERR::SERIOUS, "ModularIntersection: coefficients not rational");
    // NB: the encoding of inhomogeneous input, whatever F and G are: its runs and its basis
    // depend on the ideals alone, and it has no grading indeterminates.
    const SparsePolyRing E = NewPolyRingForModule(D, false);
    const GRingInfo info(E, D, false, false, NewDivMaskEvenPowers());
    const std::int32_t component = info.mySpecialIndex();
    const PolyList encoded = PolysOf(IntersectionInput(F, G, info));

    // The Groebner bases of (F) and (G), computed once a candidate needs them.
    PolyList GF;
    PolyList GG;
    const auto proof = [&](const PolyList& H) {
        if (!AllReduceToZero(encoded, H, E, component) || !HasReducingSPolys(H, E, component))
            return false;
        const PolyList C = PolysToOldRing(H, info, 1);
        if (C.empty())
            return false;
        if (GF.empty()) {
            ComputeGBasis(GF, F, ourDefaultStatLevel);
            ComputeGBasis(GG, G, ourDefaultStatLevel);
        }
        return AllReduceToZero(C, GF, D) && AllReduceToZero(C, GG, D);
    };
    PolyList H;
    if (!ModularReducedBasis(H, E, image, proof, PrimesAvoiding(F, G), maxPrimes))
        return false;
    PolyList C = PolysToOldRing(H, info, 1);
    for (RingElem& c : C)
        c = monic(c);
    out.swap(C);
    return true;
}

} // namespace Zarta
