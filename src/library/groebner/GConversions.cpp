// Conversions into and out of the engine's encoding rings, the engine inputs of syzygies,
// intersections and colons, homogenization and small list operations.
#include "Zarta/GConversions.h"

#include "Zarta/GInternalRings.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

namespace Zarta {

namespace {

// Ideal and module problems are rewritten here as lists of polynomials in which an extra
// indeterminate e records the component: component c carries e^(ourComponentBase - c), so a later
// component has a smaller power. The input builders put the generators in the first components and
// tags or copies in later ones, so that combinations whose first components cancel carry the
// answer in the later ones. PolysToOldRing and PolysToModuleElems select those elements by leading
// power product and map them back. The remaining functions homogenize, test and normalize without
// any encoding.
RingElem EPower(const GRingInfo& info, std::int32_t exp)
{
    return power(indet(info.myNewSPR(), info.mySpecialIndex()), exp);
}

GPoly MakeGPoly(RingElem f, const GRingInfo& info)
{
    return GPoly(f, info, clear, 0);
}

} // namespace

GPoly ModuleElemToGPoly(const ModuleElem& v, const GRingInfo& info, std::int32_t a)
{
    const FreeModule M(owner(v));
    const std::int32_t n = NumCompts(M);
    // The last component used is n + a - 1, so the shift counts towards the limit too: with a = n,
    // as in IntersectionInput, a module of 5001 components is refused because 10002 > 10000.
    CheckEncodableComponents(std::int64_t{n} + a, "ModuleElemToGPoly");
    const RingElem ea = EPower(info, a);
    RingElem f(info.myNewSPR());
    for (std::int32_t k = 0; k < n; ++k) {
        if (IsZero(v[k]))
            continue;
        // Dividing by e^a lowers the power of e and so moves entry k to component k + a.
        f += info.myOldP2NewP()(v[k]) * (info.myEY()[static_cast<std::size_t>(k)] / ea);
    }
    return MakeGPoly(f, info);
}

GPolyList ModuleElemsToGPolys(const VectorList& V, const GRingInfo& info, std::int32_t a)
{
    GPolyList ans;
    for (const ModuleElem& v : V)
        ans.push_back(ModuleElemToGPoly(v, info, a));
    return ans;
}

GPoly PolyToGPoly(ConstRefRingElem f, const GRingInfo& info, std::int32_t c)
{
    CheckEncodableComponents(std::int64_t{c} + 1, "PolyToGPoly");
    return MakeGPoly(info.myOldP2NewP()(f) * EPower(info, ourComponentBase - c), info);
}

GPolyList PolyToGPoly(const PolyList& F, const GRingInfo& info, std::int32_t c)
{
    GPolyList ans;
    for (const RingElem& f : F)
        ans.push_back(PolyToGPoly(f, info, c));
    return ans;
}

GPoly PolyToShiftedGPoly(ConstRefRingElem f, const GRingInfo& info, const degree& d, std::int32_t c)
{
    CheckEncodableComponents(std::int64_t{c} + 1, "PolyToShiftedGPoly");
    return MakeGPoly(info.myOldP2NewP()(f) * EPower(info, ourComponentBase - c) * info.myY(d),
                     info);
}

GPolyList PolyToShiftedGPoly(const PolyList& F, const GRingInfo& info, const degree& d,
                             std::int32_t c)
{
    GPolyList ans;
    for (const RingElem& f : F)
        ans.push_back(PolyToShiftedGPoly(f, info, d, c));
    return ans;
}

// With B = ourComponentBase and the degree factors left out, polynomial k becomes g_k = f_k*e^B +
// e^(B-1-k). A combination that cancels component 0 then shows its multipliers in the later ones:
// f1*g0 - f0*g1 leaves f1*e^(B-1) - f0*e^(B-2), the syzygy (f1, -f0).
GPolyList SyzygyInput(const PolyList& F, const GRingInfo& info)
{
    GPolyList ans;
    CheckEncodableComponents(static_cast<std::int64_t>(F.size()) + 1, "SyzygyInput");
    const bool shifted = info.myInputAndGrading() != GradedAffineInput;
    std::int32_t k = 0;
    for (const RingElem& f : F) {
        RingElem g = info.myOldP2NewP()(f) * EPower(info, ourComponentBase);
        RingElem t = EPower(info, ourComponentBase - 1 - k);
        // A zero polynomial has no degree to match, so its tag stands alone; that is enough, since
        // its basis vector is itself a syzygy.
        if (shifted && !IsZero(g))
            t *= info.myY(wdeg(g));
        ans.push_back(MakeGPoly(g + t, info));
        ++k;
    }
    return ans;
}

GPolyList SyzygyInput(const VectorList& V, const GRingInfo& info)
{
    GPolyList ans;
    if (V.empty())
        return ans;
    const std::int32_t n = NumCompts(info.myFreeModule());
    CheckEncodableComponents(std::int64_t{n} + static_cast<std::int64_t>(V.size()), "SyzygyInput");
    const bool shifted = info.myInputAndGrading() != GradedAffineInput;
    std::int32_t k = 0;
    for (const ModuleElem& v : V) {
        GPoly g = ModuleElemToGPoly(v, info, 0);
        // The tags start behind the n components of the module: with n = 3, vectors 0 and 1 are
        // tagged in components 3 and 4.
        RingElem t = EPower(info, ourComponentBase - n - k);
        if (shifted)
            t *= info.myY(g.myWDegree);
        ans.push_back(MakeGPoly(g.myPoly + t, info));
        ++k;
    }
    return ans;
}

GPolyList IntersectionInput(const PolyList& F, const PolyList& G, const GRingInfo& info)
{
    GPolyList ans = PolyToGPoly(F, info, 0);
    const RingElem e0 = EPower(info, ourComponentBase);
    const RingElem e1 = EPower(info, ourComponentBase - 1);
    // Each g stands in components 0 and 1 at once. When a combination cancels component 0, its g
    // part equals minus its F part, so what remains in component 1 lies in both ideals.
    for (const RingElem& g : G) {
        const RingElem h = info.myOldP2NewP()(g);
        ans.push_back(MakeGPoly(h * e0 + h * e1, info));
    }
    return ans;
}

GPolyList IntersectionInput(const VectorList& V, const VectorList& W, const GRingInfo& info)
{
    GPolyList ans = ModuleElemsToGPolys(V, info, 0);
    // The second copy of each w begins at component n, so it cannot overlap the first. V must not
    // be empty, as n is read from its first element.
    const std::int32_t n = NumCompts(FreeModule(owner(V.front())));
    for (const ModuleElem& w : W) {
        GPoly a = ModuleElemToGPoly(w, info, 0);
        const GPoly b = ModuleElemToGPoly(w, info, n);
        ans.push_back(MakeGPoly(a.myPoly + b.myPoly, info));
    }
    return ans;
}

// If a multiple q of the tagged g cancels against F in component 0, then q*g lies in (F), and q is
// what remains in component 1: an element of the colon ideal. Only the first element of G enters
// the input, so G must not be empty unless F is.
GPolyList ColonInput(const PolyList& F, const PolyList& G, const GRingInfo& info)
{
    GPolyList ans;
    if (F.empty())
        return ans;
    ans = PolyToGPoly(F, info, 0);
    const RingElem& g = G.front();
    const RingElem h = info.myOldP2NewP()(g) * EPower(info, ourComponentBase) +
                       EPower(info, ourComponentBase - 1) * info.myY(wdeg(g));
    ans.push_back(MakeGPoly(h, info));
    return ans;
}

GPolyList ColonInput(const VectorList& V, const VectorList& W, const GRingInfo& info)
{
    GPolyList ans;
    if (V.empty())
        return ans;
    ans = ModuleElemsToGPolys(V, info, 0);
    const std::int32_t n = NumCompts(FreeModule(owner(V.front())));
    const ModuleElem& w = W.front();
    const GPoly a = ModuleElemToGPoly(w, info, 0);
    // The tag is the constant 1 in component n, the first one free behind the module's own,
    // shifted by the degree of w to match it.
    const GPoly b = PolyToShiftedGPoly(one(info.myOldSPR()), info, wdeg(w), n);
    ans.push_back(MakeGPoly(a.myPoly + b.myPoly, info));
    return ans;
}

RingElem ToOldRing(ConstRefRingElem f, const GRingInfo& info)
{
    return info.myNewP2OldP()(f);
}

void ToOldRing(RefRingElem out, const GPoly& g)
{
    out = g.myEnv().myNewP2OldP()(g.myPoly);
}

namespace {

// For a = 1 this rejects e^ourComponentBase and accepts the next lower power. Only the leading
// power product is read, so the answer holds for all of f only if no other term has a higher power
// of e.
bool InComponentAtLeast(ConstRefRingElem f, const GRingInfo& info, std::int32_t a)
{
    if (!info.AmIModule())
        return true;
    return exponent(LPP(f), info.mySpecialIndex()) <= ourComponentBase - a;
}

} // namespace

PolyList PolysToOldRing(const PolyList& F, const GRingInfo& info, std::int32_t a)
{
    PolyList ans;
    for (const RingElem& f : F)
        if (!IsZero(f) && InComponentAtLeast(f, info, a))
            ans.push_back(ToOldRing(f, info));
    return ans;
}

ModuleElem PolyToModuleElem(ConstRefRingElem f, const GRingInfo& info, std::int32_t a)
{
    const FreeModule& M = info.myOutputFreeModule();
    const std::vector<ModuleElem>& e = gens(M);
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    ModuleElem v(M);
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        // The component is read from the power product before the term is mapped back, and counted
        // from a. A term below component a would give a negative k and an index out of range, so
        // callers filter first.
        const std::int32_t k = info.myComponentIndex(PP(it)) - a;
        const RingElem term = monomial(P, coeff(it), PP(it));
        v += ToOldRing(term, info) * e[static_cast<std::size_t>(k)];
    }
    return v;
}

VectorList PolysToModuleElems(const PolyList& F, const GRingInfo& info, std::int32_t a)
{
    VectorList ans;
    for (const RingElem& f : F)
        if (!IsZero(f) && InComponentAtLeast(f, info, a))
            ans.push_back(PolyToModuleElem(f, info, a));
    return ans;
}

// D becomes the componentwise maximum of the term degrees, and each term is multiplied by the
// powers of H it lacks: in the standard grading x^2 + y has D = 2 and becomes x^2 + y*h. The
// exponents cannot be negative, since D bounds every d. H may have at most as many elements as the
// grading has components.
void homogenized(RefRingElem h, ConstRefRingElem f, const PolyList& H)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    RingElem ans(P);
    degree D(GradingDim(P));
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
        D = top(D, wdeg(PP(it)));
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        RingElem m = monomial(P, coeff(it), PP(it));
        const degree d = wdeg(PP(it));
        for (std::size_t i = 0; i < H.size(); ++i)
            m *= power(H[i], D[static_cast<std::int32_t>(i)] - d[static_cast<std::int32_t>(i)]);
        ans += m;
    }
    // Assigned only at the end, so h may be the same element as f; a zero f gives zero.
    h = ans;
}

void homogenized(ModuleElem& /*h*/, const ModuleElem& /*f*/, const GRingInfo& /*info*/)
{
    ZARTA_THROW(ERR::NYI, "homogenized(ModuleElem&, ModuleElem&, const GRingInfo");
}

bool AllHomog(const PolyList& F)
{
    for (const RingElem& f : F)
        if (!IsHomog(f))
            return false;
    return true;
}

bool AllHomog(const VectorList& V)
{
    for (const ModuleElem& v : V)
        if (!IsHomog(v))
            return false;
    return true;
}

FreeModule FreeModuleOf(const VectorList& V)
{
    return AsFreeModule(owner(V.front()));
}

PolyList SingletonList(ConstRefRingElem f)
{
    return PolyList(1, RingElem(f));
}

VectorList SingletonList(const ModuleElem& v)
{
    return VectorList(1, v);
}

// Zero polynomials have no leading coefficient and stay as they are; for the others the leading
// coefficient must be invertible.
void MonicAll(PolyList& F)
{
    for (RingElem& f : F)
        if (!IsZero(f))
            f /= CoeffEmbeddingHom(PolyRing(owner(f)))(LC(f));
}

} // namespace Zarta
