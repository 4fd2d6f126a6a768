// The Groebner operations built on the others: the homogenization of an ideal, the
// radical-membership test, and the module forms not built yet.
#include "Zarta/GOperations.h"

#include "Zarta/SparsePolyRing.h"
#include "Zarta/degree.h"
#include "Zarta/error.h"

namespace Zarta {

namespace {

// The ring of the polynomials of L and H (L not empty); ERR::MixedRings with where unless all
// lie in it, and the free-text error "coefficients are not in a field" unless its coefficients
// are a field (the colons compute over fields only).
SparsePolyRing FieldPolyRingOf(const PolyList& L, const PolyList& H, const char* where)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(L.front()));
    for (const PolyList* list : {&L, &H})
        for (const RingElem& f : *list)
            if (owner(f) != P)
                ZARTA_THROW(ERR::MixedRings, where);
    if (!IsField(CoeffRing(P)))
        ZARTA_THROW("coefficients are not in a field", where);
    return P;
}

} // namespace

void ComputeHomogenization(PolyList& out, const PolyList& L, const PolyList& H)
{
    if (L.empty()) {
        out.clear();
        return;
    }
    const SparsePolyRing P = FieldPolyRingOf(L, H, "ComputeHomogenization");
    if (static_cast<std::int64_t>(H.size()) > GradingDim(P))
        ZARTA_THROW("more homogenizing indeterminates than grading components",
                    "ComputeHomogenization");
    RingElem product(P, 1);
    for (std::size_t i = 0; i < H.size(); ++i) {
        if (!IsIndet(H[i]))
            ZARTA_THROW(ERR::NotIndet, "ComputeHomogenization");
        // NB: the i-th indeterminate makes up the degree of the i-th grading component only, so
        // it must have degree 1 there and 0 in the others.
        const degree d = wdeg(H[i]);
        for (std::int32_t k = 0; k < GradingDim(P); ++k)
            if (d[k] != (static_cast<std::size_t>(k) == i ? 1 : 0))
                ZARTA_THROW("a homogenizing indeterminate must have degree 1 in its grading "
                            "component and 0 in the others",
                            "ComputeHomogenization");
        product *= H[i];
    }
    PolyList homogenized;
    homogenized.reserve(L.size());
    for (const RingElem& f : L) {
        RingElem g(P);
        Zarta::homogenized(g, f, H);
        homogenized.push_back(g);
    }
    // NB: the homogenized generators generate an ideal that may miss elements of the
    // homogenization (their multiples by the product lie in it); the saturation adds them.
    ComputeSaturation(out, homogenized, PolyList(1, product));
}

bool IsInRadical(ConstRefRingElem f, const PolyList& F)
{
    (void)FieldPolyRingOf(PolyList(1, RingElem(f)), F, "IsInRadical");
    if (IsZero(f))
        return true;
    // NB: over a field the radical of the zero ideal is zero.
    if (F.empty())
        return false;
    // f lies in the radical of (F) exactly when some power of f lies in (F), that is when the
    // saturation (F) : f^infinity is the whole ring.
    PolyList S;
    ComputeSaturation(S, F, PolyList(1, RingElem(f)));
    for (const RingElem& g : S)
        if (IsOne(LPP(g)))
            return true;
    return false;
}

void ComputeLT(VectorList& /*out*/, const VectorList& /*L*/)
{
    ZARTA_THROW(ERR::NYI, "ComputeLT(VectorList)");
}

void ComputeHomogenization(VectorList& /*out*/, const VectorList& /*L*/, const PolyList& /*H*/)
{
    ZARTA_THROW(ERR::NYI, "ComputeHomogenization(VectorList, PolyList)");
}

void ComputeSSaturation(VectorList& /*out*/, const VectorList& /*V*/, const PolyList& /*G*/)
{
    ZARTA_THROW(ERR::NYI, "ComputeSSaturation(VectorList, PolyList)");
}

void ComputeSaturation(VectorList& /*out*/, const VectorList& /*V*/, const PolyList& /*G*/)
{
    ZARTA_THROW(ERR::NYI, "ComputeSaturation(VectorList, PolyList)");
}

void ComputeColon(VectorList& /*out*/, const VectorList& /*V*/, const PolyList& /*G*/)
{
    ZARTA_THROW(ERR::NYI, "ComputeColon(VectorList, PolyList)");
}

void ComputeElim(VectorList& /*out*/, const VectorList& /*V*/, ConstRefPPMonoidElem /*ElimIndets*/)
{
    ZARTA_THROW(ERR::NYI, "ComputeElim(const VectorList& theVL,ConstRefPPMonoidElem)");
}

} // namespace Zarta
