// The Groebner operations: the choice of the computation ring for each task, the engine runs,
// and the reading back of their bases.
#include "Zarta/GOperations.h"

#include "Zarta/DivMask.h"
#include "Zarta/FractionField.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GReductor.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/NumTheory.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "groebner/ColonCheck.h"
#include "groebner/FpReduction.h"
#include "groebner/GBasisConversion.h"
#include "groebner/ModularGBasis.h"
#include "groebner/ModularIntersection.h"
#include "groebner/ModuleRoutes.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Zarta {

namespace {

constexpr std::int32_t ourAlgorithmCode = 0;
constexpr std::int32_t ourReductorsOption = 1;
constexpr bool ourDynamicFlag = true;

PolyList NonZero(const PolyList& L)
{
    PolyList ans;
    ans.reserve(L.size());
    for (const RingElem& f : L)
        if (!IsZero(f))
            ans.push_back(f);
    return ans;
}

PolyList RunFieldEngine(const GRingInfo& info, const GPolyList& input)
{
    GReductor GR(info, input, ourDefaultStatLevel, ourAlgorithmCode, ourReductorsOption,
                 ourDynamicFlag, AllGBCriteria);
    GR.myDoGBasis();
    PolyList basis;
    GR.myCopyBasis(basis);
    return basis;
}

thread_local bool ourEncodingsOverBaseRing = true;

// Whether the engine run of an encoding over the ring of info takes the base ring: for
// coefficients in the fraction field of a GCD domain (the rationals).
bool IsEncodingOverFractions(const GRingInfo& info)
{
    const ring& K = CoeffRing(info.myNewSPR());
    return ourEncodingsOverBaseRing && IsFractionField(K) &&
           IsGCDDomain(BaseRing(FractionField(K)));
}

// The engine's basis of the encoded input in the ring of info.  Over the fraction field of a
// GCD domain the engine computes, like ComputeGBasis, in a copy of the encoding ring over the
// base ring (denominators cleared, reductions with integer coefficients held inline while
// they fit a machine word) and each element of its basis comes back divided by its leading
// coefficient: over a field every reduced element is made monic, and the two runs take the
// same steps on proportional polynomials, so the basis is the field run's one, in its order.
bool RunWithin(GReductor& GR, double volumeLimit, const LeadsHint* stop);

// As RunEngine, the run over the base ring given up (false, basis untouched) as soon as its
// new basis elements add up to more than volumeLimit (RunWithin; 0: no limit).
bool RunEngineWithin(PolyList& basis, const GRingInfo& info, const GPolyList& input,
                     double volumeLimit);

PolyList RunEngine(const GRingInfo& info, const GPolyList& input)
{
    PolyList ans;
    RunEngineWithin(ans, info, input, 0);
    return ans;
}

bool RunEngineWithin(PolyList& out, const GRingInfo& info, const GPolyList& input,
                     double volumeLimit)
{
    if (input.empty() || !IsEncodingOverFractions(info)) {
        out = RunFieldEngine(info, input);
        return true;
    }
    const SparsePolyRing& NewP = info.myNewSPR();
    const SparsePolyRing& OldP = info.myOldSPR();
    const ring& R = BaseRing(FractionField(CoeffRing(NewP)));
    const SparsePolyRing NewPR = NewPolyRing_DMPI(R, symbols(PPM(NewP)), ordering(PPM(NewP)));
    // NB: only whether the ring is an encoding (distinct from its old ring) matters to the
    // engine; the conversions into and out of the encoding stay with info.
    const SparsePolyRing OldPR =
        info.AmIModule() ? NewPolyRing_DMPI(R, symbols(PPM(OldP)), ordering(PPM(OldP))) : NewPR;
    GRingInfo infoR(NewPR, OldPR, false, false, info.myDivMaskRule());
    infoR.mySetInputAndGrading(info.myInputAndGrading());
    infoR.mySetCoeffKind(GCDDomainCoeffs);
    infoR.mySetFlatZZReduction(true);
    PolyList polys;
    for (const GPoly& g : input)
        polys.push_back(g.myPoly);
    PolyList cleared = PolysOverBaseRing(polys, NewPR);
    GPolyList inputR;
    auto it = input.begin();
    for (RingElem& f : cleared) {
        inputR.emplace_back(f, infoR, clear, it->myAge);
        ++it;
    }
    GReductor GR(infoR, inputR, ourDefaultStatLevel, ourAlgorithmCode, ourReductorsOption,
                 ourDynamicFlag, AllGBCriteria);
    if (!RunWithin(GR, volumeLimit, nullptr))
        return false;
    PolyList basis;
    GR.myCopyBasis(basis);
    PolyList ans = PolysBackFromBaseRing(basis, NewP);
    MonicAll(ans);
    out.swap(ans);
    return true;
}

// The most binary digits of a coefficient of f, a polynomial over the integers.
std::int64_t MaxCoeffBits(ConstRefRingElem f)
{
    std::int64_t ans = 0;
    ZZ N;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
        if (IsInteger(N, coeff(it)))
            ans = std::max(ans, static_cast<std::int64_t>(mpz_sizeinbase(mpzref(N), 2)));
    return ans;
}

// The size of f, a polynomial over the integers, as the work of reductions by it sees it: its
// number of terms times the binary digits of its largest coefficient.
double BitVolume(ConstRefRingElem f)
{
    return static_cast<double>(NumTerms(f)) * static_cast<double>(MaxCoeffBits(f));
}

// Whether every entry of a divides the power product of exponents b.
bool DividesExponents(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] > b[i])
            return false;
    return true;
}

// The engine's run of GR, step for step that of myDoGBasis, given up (false) as soon as the
// sizes (BitVolume) of the new basis elements add up to more than volumeLimit (0: no limit).
// The reductions cost about as much as their results are large, so the sum grows with the
// run's work, yet it depends on the input alone, not on the machine.  With stop, the run ends
// early, its basis finalized, once every power product of stop is divisible by the leading
// power product of a basis element: when stop lists the leading power products of the
// ideal's basis, the basis is then complete and the pairs left reduce to zero.
bool RunWithin(GReductor& GR, double volumeLimit, const LeadsHint* stop)
{
    if (volumeLimit == 0 && stop == nullptr) {
        GR.myDoGBasis();
        return true;
    }
    GR.myPrepareGBasis();
    double volume = 0;
    std::size_t left = stop == nullptr ? 0 : stop->size();
    std::vector<bool> covered(left, false);
    std::vector<std::int32_t> e;
    while (!GR.myPairs().empty()) {
        CheckForInterrupt("GReductor");
        GR.myReduceCurrentSPoly();
        if (IsZero(GR.mySPoly()))
            continue;
        if (volumeLimit != 0) {
            volume += BitVolume(GR.mySPoly().myPoly);
            if (volume > volumeLimit)
                return false;
        }
        GR.myUpdateBasisAndPairs();
        if (stop == nullptr)
            continue;
        exponents(e, LPP(GR.myBasisList().back()->myPoly));
        for (std::size_t k = 0; k < covered.size(); ++k)
            if (!covered[k] && DividesExponents(e, (*stop)[k])) {
                covered[k] = true;
                --left;
            }
        if (left == 0)
            break;
    }
    // NB: a run stopped at stop's leading power products holds a Groebner basis when they are
    // those of the ideal (its leading ideal contains that of the ideal); where they are not
    // (a prime unlucky for the ideal), the image's leading power products, its agreement with
    // the next image and the proof over the rationals keep it out of the result.
    GR.myFinalizeGBasis(stop != nullptr && left == 0);
    return true;
}

// basis := the basis of (L), L non-empty without zeros, in the ring of L; false, basis
// untouched, when a run over the rationals, which computes over the integers, is given up
// at volumeLimit (RunWithin; 0: no limit).
bool GBasisOf(PolyList& basis, const PolyList& L, std::int32_t StatLevel, bool saturating,
              const char* where, double volumeLimit = 0, const LeadsHint* stop = nullptr)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(L.front()));
    const ring& K = CoeffRing(P);
    if (!IsField(K))
        ZARTA_THROW("coefficients are not in a field", where);
    const bool homog = AllHomog(L);
    PolyList ans;
    const auto run = [&](const GRingInfo& info, const PolyList& input, double limit) {
        if (!saturating) {
            GReductor GR(info, input, StatLevel, ourAlgorithmCode, ourReductorsOption,
                         ourDynamicFlag, AllGBCriteria);
            if (!RunWithin(GR, limit, stop))
                return false;
            GR.myCopyBasis(ans);
            return true;
        }
        GReductor GR(info, input, StatLevel, 1, ourReductorsOption, ourDynamicFlag, AllGBCriteria);
        GR.myDoSaturatingGBasis();
        GR.myCopyBasis(ans);
        return true;
    };
    if (IsFractionField(K) && IsGCDDomain(BaseRing(FractionField(K)))) {
        const SparsePolyRing NewP =
            NewPolyRing_DMPI(BaseRing(FractionField(K)), symbols(PPM(P)), ordering(PPM(P)));
        GRingInfo info(NewP, homog, saturating, NewDivMaskEvenPowers());
        info.mySetCoeffKind(GCDDomainCoeffs);
        info.mySetFlatZZReduction(true);
        if (!run(info, PolysOverBaseRing(L, NewP), volumeLimit))
            return false;
        basis = PolysBackFromBaseRing(ans, P);
        return true;
    }
    if (IsRingFp(K)) {
        // NB: the engine computes in the representation with machine-word coefficients, whose
        // polynomials are those of P term by term.
        const SparsePolyRing NewP = NewPolyRing_DMPII(K, symbols(PPM(P)), ordering(PPM(P)));
        GRingInfo info(NewP, homog, saturating, NewDivMaskEvenPowers());
        info.mySetFlatFpReduction(true);
        run(info, PolysToRing(L, NewP), 0);
        basis = PolysToRing(ans, P);
        return true;
    }
    if (FpReduction::IsFlatCoeffRing(K)) {
        // NB: a prime field beyond the small primes of RingFp: the engine computes in a ring of
        // inline order vectors, whose full reductions run on flat arrays with residues in a
        // machine word and products formed in 64 bits.  Where an exponent leaves that ring's
        // range (in the input or on the way), the run starts again in P itself.
        try {
            const SparsePolyRing NewP = NewPolyRing_DMPI(K, symbols(PPM(P)), ordering(PPM(P)));
            GRingInfo info(NewP, homog, saturating, NewDivMaskEvenPowers());
            info.mySetFlatFpReduction(true);
            run(info, PolysToRing(L, NewP), 0);
            basis = PolysToRing(ans, P);
            return true;
        } catch (const InterruptReceived&) {
            throw;
        } catch (const ErrorInfo& err) {
            if (err.myCode() != ERR::ExpTooBig && err.myCode() != ERR::BadConvert)
                throw;
            ans.clear();
        }
    }
    GRingInfo info(P, homog, saturating, NewDivMaskEvenPowers());
    run(info, L, 0);
    basis.swap(ans);
    return true;
}

PolyList GBasisOf(const PolyList& L, std::int32_t StatLevel, bool saturating, const char* where)
{
    PolyList basis;
    GBasisOf(basis, L, StatLevel, saturating, where);
    return basis;
}

using EncodingInput = GPolyList (*)(const PolyList&, const PolyList&, const GRingInfo&);

// out := the engine run of a two-component encoding over the ring of F, read back; false, out
// untouched, when a run over the base ring is given up at volumeLimit (RunEngineWithin).
bool TwoComponentRunWithin(PolyList& out, const PolyList& F, bool homog, EncodingInput input,
                           const PolyList& G, double volumeLimit)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
    const SparsePolyRing NewP = NewPolyRingForModule(P, homog);
    GRingInfo info(NewP, P, homog, false, NewDivMaskEvenPowers());
    info.mySetFlatFpReduction(FpReduction::IsFlatCoeffRing(CoeffRing(NewP)));
    PolyList basis;
    if (!RunEngineWithin(basis, info, input(F, G, info), volumeLimit))
        return false;
    out = PolysToOldRing(basis, info, 1);
    return true;
}

// The engine run of a two-component encoding over the ring of F.
PolyList TwoComponentRun(const PolyList& F, bool homog, EncodingInput input, const PolyList& G)
{
    PolyList ans;
    TwoComponentRunWithin(ans, F, homog, input, G, 0);
    return ans;
}

PolyList ColonOf(const PolyList& F, const RingElem& g)
{
    const PolyList G(1, g);
    const bool homog = AllHomog(F) && AllHomog(G);
    return TwoComponentRun(F, homog, ColonInput, G);
}

PolyList IntersectionOf(const PolyList& F, const PolyList& G)
{
    const bool homog = AllHomog(F) && AllHomog(G);
    return TwoComponentRun(F, homog, IntersectionInput, G);
}

PolyList OneOf(const PolyList& F)
{
    return PolyList(1, RingElem(owner(F.front()), 1));
}

bool LPPLess(const RingElem& a, const RingElem& b)
{
    return LPP(a) < LPP(b);
}

// F and G without zeros, F not empty: the intersection of the colons by the elements of G.
PolyList CColonOfEach(const PolyList& F, const PolyList& G)
{
    if (F.empty() || G.empty())
        return F.empty() ? F : OneOf(F);
    PolyList R = ColonOf(F, G.front());
    for (std::size_t i = 1; i < G.size(); ++i) {
        const PolyList T = ColonOf(F, G[i]);
        R = IntersectionOf(R, T);
        if (R.empty())
            break;
    }
    return R;
}

thread_local bool ourUngradedThroughDegree = true;

// Whether an operation of the ring of F computes its auxiliary bases in a copy of the ring
// under degree-reverse-lex: for a ring whose ordering has no grading (lex and the like) over a
// field of exact values, and for any other ordering than degree-reverse-lex over the
// rationals.  The standard constructions eliminate a tag or a component, and under lex or a
// weighted ordering their bases grow coefficients and degrees far beyond those of the result;
// under a degree ordering they stay small, and the result's basis in the ring's ordering is
// computed from them once.
bool ThroughDegreeOrdering(const PolyList& F)
{
    if (!ourUngradedThroughDegree || F.empty())
        return false;
    const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
    const ring& K = CoeffRing(P);
    if (NumIndets(P) == 0 || !IsField(K) || IsRingTwinFloat(K))
        return false;
    return GradingDim(P) == 0 || (IsQQ(K) && !IsStdDegRevLex(ordering(PPM(P))));
}

// Switches the detour through degree-reverse-lex off while it lives (for the runs that the
// detour falls back on).
class NoDetour
{
public:
    NoDetour() : myOld(ourUngradedThroughDegree) { ourUngradedThroughDegree = false; }
    ~NoDetour() { ourUngradedThroughDegree = myOld; }
    NoDetour(const NoDetour&) = delete;
    NoDetour& operator=(const NoDetour&) = delete;

private:
    bool myOld;
};

SparsePolyRing DegreeOrderingCopy(const SparsePolyRing& P)
{
    return NewPolyRing(CoeffRing(P), symbols(PPM(P)));
}

constexpr double ourBaseVolumeLimit = 1 << 18;
constexpr double ourVolumeFactor = 64;

// Whether route (a way to a basis other than the engine's run in the ring itself) gave one: an
// error on that way (exponents beyond the range of the small prime fields' representation,
// say) sends the caller to the plain engine, which raises whatever error the input deserves;
// an interrupt passes.
template <typename Route> bool Tried(Route route)
{
    try {
        return route();
    } catch (const InterruptReceived&) {
        throw;
    } catch (const ErrorInfo&) {
        return false;
    }
}

thread_local bool ourModularGBasis = true;
thread_local bool ourAlwaysModular = false;

// f over the rationals made integral and free of content, with a positive leading
// coefficient: the form of the engine's bases over the rationals, up to the sign.  The engine
// over the integers scales the polynomial it reduces by the leading coefficient of each
// reducer (over its gcd with the reduced one) and divides out positive contents, so the sign of
// each element it keeps is the product of the signs of its reducers' leading coefficients and
// of the leading coefficient that its own reduction leaves, a rational value of the field's run
// with monic reducers.  Those values are as large as the intermediate coefficients, far larger
// than the reduced basis where the run is given up, and a prime shows nothing of their signs:
// recovering them would take their reconstruction from many more primes than the basis needs,
// with no proof short of the run itself.  So the signs here are positive.
RingElem ContentFree(const RingElem& f)
{
    const RingElem g = monic(f);
    ZZ L(1);
    QQ q;
    for (PolyIter it = BeginIter(g); !IsEnded(it); ++it) {
        if (!IsRational(q, coeff(it)))
            ZARTA_THROW(ERR::SERIOUS, "ContentFree: coefficient not a rational");
        L = lcm(L, den(q));
    }
    return g * RingElem(owner(g), L);
}

// Whether the bases of P take the modular route: over the rationals under an ordering without
// grading (lex and the like), where the engine's coefficients grow far beyond those of the
// result.
bool TakesModularRoute(const SparsePolyRing& P)
{
    return ourModularGBasis && IsQQ(CoeffRing(P)) && GradingDim(P) == 0 && NumIndets(P) > 0;
}

// GB := the reduced basis of (L) (non-empty, without zeros) in the ring P of L, monic, listed
// in the engine's order, by the degree-reverse-lex basis and modular images in P, when
// TakesModularRoute(P); false, GB untouched, elsewhere or when the images find no proved
// basis.
bool ModularGBasis(PolyList& GB, const PolyList& L)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(L.front()));
    if (!TakesModularRoute(P))
        return false;
    const SparsePolyRing D = DegreeOrderingCopy(P);
    PolyList G;
    ComputePlainGBasis(G, PolysToRing(L, D));
    if (G.size() == 1 && IsConstant(G.front())) {
        GB = OneOf(L);
        return true;
    }
    const auto image = [&L](PolyList& o, const SparsePolyRing& Pp, const LeadsHint* hint) {
        PolyList Lp;
        if (!PolysModulo(Lp, L, Pp))
            return false;
        const PolyList gens = NonZero(Lp);
        o.clear();
        if (!gens.empty())
            GBasisOf(o, gens, ourDefaultStatLevel, false, "ComputeGBasis", 0, hint);
        return true;
    };
    PolyList B;
    if (!Tried([&] { return ModularReducedBasis(B, P, image, G, PrimesAvoiding(L)); }))
        return false;
    GB.swap(B);
    return true;
}

// The sizes (BitVolume, added up over the new basis elements) that the engine's run over the
// integers may reach before ComputeGBasis takes the modular route instead: the run gives the
// basis with the engine's own signs, so it is kept where it stays cheap, and given up early
// where its coefficients explode (a few milliseconds of work at the default size).
double VolumeLimit(const PolyList& L)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(L.front()));
    const SparsePolyRing Z = NewPolyRing_DMPI(RingZ(), symbols(PPM(P)), ordering(PPM(P)));
    double input = 0;
    for (const RingElem& f : PolysOverBaseRing(L, Z))
        input += BitVolume(f);
    return ourBaseVolumeLimit + ourVolumeFactor * input;
}

// The factor of VolumeLimit up to which the engine's run of an intersection is kept before the
// modular route: the submodule basis of the encoding holds more than the intersection (the
// basis of the first ideal, coefficients of the input's size and more), so its images need
// many primes, and the engine's run wins up to well beyond the budget of a plain basis (four
// times it, in a second, for the intersections of the ideals with coefficients of 100 digits
// by a linear form); the runs whose coefficients explode pass it fast (sixty times it, in 28
// seconds, where the modular route takes one).
constexpr double ourIntersectionVolumeFactor = 16;

// A Groebner basis of (F) intersected with (G) (non-empty, without zeros) in their ring D, for
// the change of ordering that follows it (its order is of no matter): over the rationals the
// engine's run over the integers while its new basis elements stay small (16 times VolumeLimit
// of both lists), beyond from the images modulo primes (ModularIntersection, at once when the
// modular route is always taken); the engine's full run where those fail, and over other
// fields.
PolyList DegreeCopyIntersection(const PolyList& F, const PolyList& G)
{
    const SparsePolyRing D = AsSparsePolyRing(owner(F.front()));
    const bool homog = AllHomog(F) && AllHomog(G);
    if (ourModularGBasis && IsQQ(CoeffRing(D))) {
        PolyList ans;
        const double limit = ourIntersectionVolumeFactor * (VolumeLimit(F) + VolumeLimit(G));
        if (!ourAlwaysModular && TwoComponentRunWithin(ans, F, homog, IntersectionInput, G, limit))
            return ans;
        if (Tried([&] { return ModularIntersection(ans, F, G); }))
            return ans;
    }
    return TwoComponentRun(F, homog, IntersectionInput, G);
}

// The reduced basis in P of the ideal generated by R (a list of the copy D), in the order of
// the engine's run in P, made monic like the bases that the operations compute in P itself.
PolyList PlainBasisBack(const PolyList& R, const SparsePolyRing& P)
{
    PolyList GB;
    const PolyList gens = NonZero(PolysToRing(R, P));
    if (gens.empty() || ModularGBasis(GB, gens))
        return GB;
    ComputePlainGBasis(GB, gens);
    for (RingElem& g : GB)
        g = monic(g);
    return GB;
}

using Exponents = std::vector<std::int32_t>;

Exponents ExponentsOf(ConstRefPPMonoidElem pp)
{
    Exponents e;
    exponents(e, pp);
    return e;
}

// out := the leading power products, in the engine's order, of the basis in P modulo p of the
// ideal generated by R (rational coefficients); false when a coefficient of R does not map, or
// a leading one maps to zero.  Where no leading coefficient of a reduction vanishes modulo p,
// the engine takes the same steps as over the rationals and lists the same leading power
// products in the same order.
bool EngineOrderModulo(std::vector<Exponents>& out, const PolyList& R, const SparsePolyRing& P,
                       std::uint64_t p)
{
    const ring Fp = NewRingFp(ZZ(p));
    const SparsePolyRing D = AsSparsePolyRing(owner(R.front()));
    const SparsePolyRing Dp = NewPolyRing(Fp, symbols(PPM(D)), ordering(PPM(D)));
    PolyList Rp;
    if (!PolysModulo(Rp, R, Dp))
        return false;
    const SparsePolyRing Pp = NewPolyRing(Fp, symbols(PPM(P)), ordering(PPM(P)));
    PolyList GB;
    ComputeGBasis(GB, PolysToRing(Rp, Pp), ourDefaultStatLevel);
    std::vector<Exponents> ans;
    for (const RingElem& g : GB)
        ans.push_back(ExponentsOf(LPP(g)));
    out.swap(ans);
    return true;
}

// B listed in the engine's order of the basis of (R) in P, when a modular run lists the same
// leading power products; false otherwise.
bool InEngineOrder(PolyList& B, const PolyList& R, const SparsePolyRing& P)
{
    std::map<Exponents, std::size_t> position;
    for (std::size_t i = 0; i < B.size(); ++i)
        position.emplace(ExponentsOf(LPP(B[i])), i);
    ModularPrimes primes = PrimesAvoiding(R);
    for (std::int32_t k = 0; k < ourOrderImages; ++k) {
        const std::uint64_t p = primes.myNext();
        if (p == 0)
            return false;
        std::vector<Exponents> order;
        if (!EngineOrderModulo(order, R, P, p) || order.size() != B.size())
            continue;
        PolyList ans;
        for (const Exponents& e : order) {
            const auto it = position.find(e);
            if (it == position.end())
                break;
            ans.push_back(B[it->second]);
        }
        if (ans.size() == B.size()) {
            B.swap(ans);
            return true;
        }
    }
    return false;
}

// The power product dividing every term of every element of L (non-empty, without zeros).
PPMonoidElem CommonPP(const PolyList& L)
{
    PPMonoidElem g(LPP(L.front()));
    for (const RingElem& f : L)
        for (PolyIter it = BeginIter(f); !IsEnded(it) && !IsOne(g); ++it)
            g = gcd(g, PP(it));
    return g;
}

// The reduced basis in P of the ideal generated by R, a Groebner basis in the copy D (over the
// rationals), by a change of ordering: R = c*J for a common factor c of its elements (the
// factor given, a power product, or both), the basis of the zero-dimensional J in D converted
// to P by linear algebra, multiplied by c and reduced, listed in the engine's order.  False
// when J is not zero-dimensional (or too large) or the order is not found.
bool ConvertedBasisBack(PolyList& out, const PolyList& R, const SparsePolyRing& P,
                        const RingElem* factor)
{
    const SparsePolyRing D = AsSparsePolyRing(owner(R.front()));
    PolyList J;
    for (const RingElem& f : R) {
        if (IsZero(f))
            continue;
        RingElem q(D);
        if (factor != nullptr && !D->myIsDivisible(raw(RefRingElem(q)), raw(f), raw(*factor)))
            return false;
        J.push_back(factor != nullptr ? q : f);
    }
    if (J.empty())
        return false;
    const PPMonoidElem t = CommonPP(J);
    if (!IsOne(t)) {
        const RingElem m = monomial(D, 1, t);
        for (RingElem& f : J)
            f /= m;
    }
    // NB: the operations' results are Groebner bases in D, and so are their quotients by a
    // common factor, whose leading power products tell the dimension before any engine run;
    // the run below makes the basis reduced, and right if a result was not a basis after all.
    if (!IsZeroDimBasis(J))
        return false;
    PolyList GJ;
    ComputeGBasis(GJ, J, ourDefaultStatLevel);
    PolyList B;
    if (GJ.empty() || !ConvertZeroDimBasis(B, GJ, P))
        return false;
    RingElem c = monomial(P, 1, PPMonoidElem(PPM(P), ExponentsOf(t)));
    if (factor != nullptr)
        c *= PolysToRing(PolyList(1, *factor), P).front();
    for (RingElem& g : B)
        g *= c;
    if (!IsMonomial(c)) {
        // NB: the products form a Groebner basis, so the remainder of each tail by all of them
        // is its normal form, and the basis with these tails is the reduced one.
        PolyList reduced;
        for (const RingElem& g : B) {
            const RingElem lead = monomial(P, LC(g), LPP(g));
            reduced.push_back(monic(lead + NR(g - lead, B)));
        }
        B.swap(reduced);
    } else {
        for (RingElem& g : B)
            g = monic(g);
    }
    if (!InEngineOrder(B, R, P))
        return false;
    out.swap(B);
    return true;
}

// The reduced basis in P of the ideal generated by R (a list of the copy D), made monic like
// the bases that the operations compute in P itself, and listed in the order of the engine's
// run in P.  Over the rationals a change of ordering by linear algebra gives it when the ideal,
// less a common factor (factor, when given, divides every element of R), is zero-dimensional:
// the engine's basis under lex grows huge coefficients on the way.
PolyList ReducedBasisBack(const PolyList& R, const SparsePolyRing& P,
                          const RingElem* factor = nullptr)
{
    PolyList GB;
    if (!R.empty() && IsQQ(CoeffRing(P)) && ConvertedBasisBack(GB, R, P, factor))
        return GB;
    return PlainBasisBack(R, P);
}

// The single non-zero element of L, or null.
const RingElem* SingleGenerator(const PolyList& L)
{
    const RingElem* ans = nullptr;
    for (const RingElem& f : L) {
        if (IsZero(f))
            continue;
        if (ans != nullptr)
            return nullptr;
        ans = &f;
    }
    return ans;
}

// The reduced basis in P (over the rationals, graded) of the ideal op(F, G), whose Groebner
// basis R in the degree-ordered copy is known, made monic and listed like op's own basis in P:
// the engine's basis of R in P (its ordering has a grading, so the coefficients stay moderate)
// in the order of op's image modulo a prime; else from op's images modulo primes, proved by R;
// where that fails too, op's run in P itself.
template <typename Op>
PolyList GradedBasisBack(const PolyList& R, const SparsePolyRing& P, const PolyList& F,
                         const PolyList& G, Op op)
{
    PolyList GR;
    ComputeGBasis(GR, R, ourDefaultStatLevel);
    if (GR.empty())
        return GR;
    if (GR.size() == 1 && IsConstant(GR.front()))
        return OneOf(PolysToRing(GR, P));
    const auto image = [&F, &G, &op](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
        PolyList Fp;
        PolyList Gp;
        if (!PolysModulo(Fp, F, Pp) || !PolysModulo(Gp, G, Pp))
            return false;
        op(o, Fp, Gp);
        return true;
    };
    PolyList B;
    ComputePlainGBasis(B, PolysToRing(GR, P));
    for (RingElem& b : B)
        b = monic(b);
    const ModularPrimes primes = PrimesAvoiding(F, G);
    if (Tried([&] {
            return InImageOrder(B, P, image, primes) ||
                   ModularReducedBasis(B, P, image, GR, primes);
        }))
        return B;
    const NoDetour plain;
    op(B, F, G);
    return B;
}

// out := op(F, G) computed in the degree-ordered copy of the ring of F (or of G when F is
// empty) and brought back as the reduced basis in the ring itself.  With principalFactor, a
// principal ideal among F and G divides the result (the intersection with it).
// With inner, the basis in the copy comes from inner instead of op: any Groebner basis there
// of op's ideal.
template <typename Op>
void RunThroughDegreeOrdering(PolyList& out, const PolyList& F, const PolyList& G, Op op,
                              bool principalFactor = false,
                              PolyList (*inner)(const PolyList&, const PolyList&) = nullptr)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(F.empty() ? G.front() : F.front()));
    const SparsePolyRing D = DegreeOrderingCopy(P);
    const PolyList FD = PolysToRing(F, D);
    const PolyList GD = PolysToRing(G, D);
    PolyList R;
    if (inner != nullptr)
        R = inner(FD, GD);
    else
        op(R, FD, GD);
    if (GradingDim(P) > 0) {
        PolyList ans = GradedBasisBack(R, P, F, G, op);
        out.swap(ans);
        return;
    }
    const RingElem* factor = nullptr;
    if (principalFactor) {
        factor = SingleGenerator(GD);
        if (factor == nullptr)
            factor = SingleGenerator(FD);
    }
    PolyList ans = ReducedBasisBack(R, P, factor);
    out.swap(ans);
}
thread_local bool ourColonRoutes = true;

// Whether the colons and saturations of the ring of F take the routes below: over the
// rationals under the standard degree-reverse-lex ordering, where the engine's coefficients
// grow most (the other orderings over the rationals compute these operations in such a copy).
bool TakesColonRoutes(const PolyList& F)
{
    if (!ourColonRoutes || F.empty())
        return false;
    const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
    return NumIndets(P) > 0 && IsQQ(CoeffRing(P)) && IsStdDegRevLex(ordering(PPM(P)));
}

// F and G without zeros, F not empty, G of at least two elements: the reduced basis of the
// colon by all of G, made monic, in one engine run.  In the free module with the basis
// e_1 .. e_m (m elements g_j in G), (F) : (G) is the colon of the submodule of the f*e_j by
// the vector of the g_j, whose encoding eliminates the m components from that submodule and
// the vector plus e_{m+1}: the basis elements left in the last component are p*e_{m+1} with
// p*g_j in (F) for every j.  The colons by the g_j one at a time and their intersections
// often cost much more, each colon by one g_j being larger than that by all of them.
PolyList OneRunColonOf(const PolyList& F, const PolyList& G)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
    const std::int32_t m = static_cast<std::int32_t>(G.size());
    const FreeModule M = NewFreeModule(P, m);
    const std::vector<ModuleElem>& e = gens(M);
    VectorList V;
    V.reserve(F.size() * G.size());
    for (const RingElem& f : F)
        for (const ModuleElem& ej : e)
            V.push_back(f * ej);
    ModuleElem w(M);
    for (std::size_t j = 0; j < G.size(); ++j)
        w += G[j] * e[j];
    CheckEncodableComponents(std::int64_t{m} + 1, "ComputeCColon");
    const bool homog = AllHomog(F) && AllHomog(G);
    const SparsePolyRing NewP = NewPolyRingForModule(M, homog);
    GRingInfo info(NewP, P, M, M, homog, false, NewDivMaskEvenPowers());
    info.mySetFlatFpReduction(FpReduction::IsFlatCoeffRing(CoeffRing(NewP)));
    const PolyList basis = RunEngine(info, ColonInput(V, VectorList(1, w), info));
    return PolysToOldRing(basis, info, m);
}

// The image modulo the prime of Pp of op(F, G), where F and G map.
template <typename Op> ModularImage ImageOf(const PolyList& F, const PolyList& G, Op op)
{
    return [&F, &G, op](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
        PolyList Fp;
        PolyList Gp;
        if (!PolysModulo(Fp, F, Pp) || !PolysModulo(Gp, G, Pp))
            return false;
        op(o, Fp, Gp);
        return true;
    };
}

// F and G without zeros, F not empty: the colon by all of G, the basis made monic and listed
// in the order of the intersections of the colons by the elements of G.  Where the colon
// routes apply, the basis from one engine run (OneRunColonOf) of a Groebner basis of F (F
// itself when isBasis tells that it is one: the module's run then starts from bases of its
// components and mostly costs much less) in the order of the image of those intersections
// modulo a prime with its leading power products; else, or when no image has them, the
// intersections themselves.
PolyList CColonOf(const PolyList& F, const PolyList& G, bool isBasis = false)
{
    if (G.size() > 1 && TakesColonRoutes(F)) {
        PolyList B;
        const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
        const ModularImage image =
            ImageOf(F, G, [](PolyList& o, const PolyList& a, const PolyList& b) {
                o = CColonOfEach(NonZero(a), NonZero(b));
            });
        if (Tried([&] {
                PolyList GF;
                if (!isBasis)
                    ComputeGBasis(GF, F, ourDefaultStatLevel);
                B = OneRunColonOf(isBasis ? F : GF, G);
                return B.size() <= 1 || InImageOrder(B, P, image, PrimesAvoiding(F, G));
            }))
            return B;
    }
    return CColonOfEach(F, G);
}

// The sum of the elements of G (not empty, without zeros), the i-th times i + 1: an element
// of (G) that lies in no associated prime of an ideal when (G) lies in none, but for special
// choices of the factors.
RingElem CombinationOf(const PolyList& G)
{
    RingElem h(owner(G.front()));
    for (std::size_t i = 0; i < G.size(); ++i)
        h += (static_cast<std::int64_t>(i) + 1) * G[i];
    return h;
}

// Whether the colon op(A, G) of a saturation, A the reduced basis of the last colon and h in
// the ideal by which op takes the colon, is proved to give the ideal of A again (the colon by
// h contains op's and is that of A, IsColonUnchanged); then B := A listed in the order of the
// image of op(A, G) modulo a prime with A's leading power products, which is op's own basis.
// false, B untouched, otherwise: op must then run.
template <typename Op>
bool ColonRepeats(PolyList& B, const PolyList& A, const PolyList& G, const RingElem& h, Op op)
{
    if (!TakesColonRoutes(A))
        return false;
    const SparsePolyRing P = AsSparsePolyRing(owner(A.front()));
    PolyList ordered(A);
    if (!Tried([&] {
            return IsColonUnchanged(A, h) &&
                   InImageOrder(ordered, P, ImageOf(A, G, op), PrimesAvoiding(A, G));
        }))
        return false;
    B.swap(ordered);
    return true;
}

} // namespace

void SetUngradedIdealOpsThroughDegree(bool on) noexcept
{
    ourUngradedThroughDegree = on;
}

void SetColonRoutes(bool on) noexcept
{
    ourColonRoutes = on;
}

void SetEncodingsOverBaseRing(bool on) noexcept
{
    ourEncodingsOverBaseRing = on;
}

bool AreLPPEqual(const PolyList& A, const PolyList& B)
{
    if (A.size() != B.size())
        return false;
    PolyList a(A);
    PolyList b(B);
    std::stable_sort(a.begin(), a.end(), LPPLess);
    std::stable_sort(b.begin(), b.end(), LPPLess);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LPP(a[i]) != LPP(b[i]))
            return false;
    return true;
}

bool HaveSamePolys(const PolyList& A, const PolyList& B)
{
    if (A.size() != B.size())
        return false;
    // NB: equality is an equivalence, so pairing each element of A with the first unpaired
    // equal element of B finds a pairing whenever there is one.
    std::vector<bool> paired(B.size(), false);
    for (const RingElem& a : A) {
        bool found = false;
        for (std::size_t j = 0; j < B.size() && !found; ++j) {
            const RingElem& b = B[j];
            if (paired[j] || owner(b) != owner(a) || NumTerms(b) != NumTerms(a) || b != a)
                continue;
            paired[j] = true;
            found = true;
        }
        if (!found)
            return false;
    }
    return true;
}

void ComputeGBasis(PolyList& GB, const PolyList& L, std::int32_t StatLevel)
{
    const PolyList gens = NonZero(L);
    if (gens.empty()) {
        GB.clear();
        return;
    }
    PolyList ans;
    const SparsePolyRing P = AsSparsePolyRing(owner(gens.front()));
    if (!TakesModularRoute(P)) {
        ans = GBasisOf(gens, StatLevel, false, "ComputeGBasis");
    } else if (ourAlwaysModular ||
               !GBasisOf(ans, gens, StatLevel, false, "ComputeGBasis", VolumeLimit(gens))) {
        if (ModularGBasis(ans, gens)) {
            for (RingElem& g : ans)
                g = ContentFree(g);
        } else {
            ans = GBasisOf(gens, StatLevel, false, "ComputeGBasis");
        }
    }
    GB.swap(ans);
}

bool ComputeGBasisWithin(PolyList& GB, const PolyList& L)
{
    const PolyList gens = NonZero(L);
    return !gens.empty() &&
           GBasisOf(GB, gens, ourDefaultStatLevel, false, "ComputeGBasis", VolumeLimit(gens));
}

void ComputePlainGBasis(PolyList& GB, const PolyList& L)
{
    const PolyList gens = NonZero(L);
    if (gens.empty()) {
        GB.clear();
        return;
    }
    PolyList ans = GBasisOf(gens, ourDefaultStatLevel, false, "ComputeGBasis");
    GB.swap(ans);
}

void SetModularGBasis(bool on, bool always) noexcept
{
    ourModularGBasis = on;
    ourAlwaysModular = on && always;
}

void ComputeSATGBasis(PolyList& GB, const PolyList& L, std::int32_t StatLevel)
{
    const PolyList gens = NonZero(L);
    if (gens.empty()) {
        GB.clear();
        return;
    }
    PolyList ans = GBasisOf(gens, StatLevel, true, "ComputeSATGBasis");
    GB.swap(ans);
}

void ComputeIntersection(PolyList& out, const PolyList& F, const PolyList& G)
{
    if (ThroughDegreeOrdering(F) && !G.empty() && owner(G.front()) == owner(F.front())) {
        RunThroughDegreeOrdering(
            out, F, G,
            [](PolyList& o, const PolyList& a, const PolyList& b) { ComputeIntersection(o, a, b); },
            true,
            [](const PolyList& a, const PolyList& b) {
                const PolyList f = NonZero(a);
                const PolyList g = NonZero(b);
                return f.empty() || g.empty() ? PolyList() : DegreeCopyIntersection(f, g);
            });
        return;
    }
    const PolyList f = NonZero(F);
    const PolyList g = NonZero(G);
    PolyList ans;
    if (!f.empty() && !g.empty())
        ans = IntersectionOf(f, g);
    out.swap(ans);
}

void ComputeColon(PolyList& out, const PolyList& F, const PolyList& G)
{
    if (ThroughDegreeOrdering(F) && !G.empty() && owner(G.front()) == owner(F.front())) {
        RunThroughDegreeOrdering(out, F, G, [](PolyList& o, const PolyList& a, const PolyList& b) {
            ComputeColon(o, a, b);
        });
        return;
    }
    const PolyList f = NonZero(F);
    const PolyList g = NonZero(G);
    PolyList ans;
    if (g.empty()) {
        if (!F.empty())
            ans = OneOf(F);
        else if (!G.empty())
            ans = OneOf(G);
    } else if (!f.empty()) {
        ans = ColonOf(f, g.front());
    }
    out.swap(ans);
}

namespace {

// ComputeCColon, told whether F is a Groebner basis of its ideal.
void CColonFor(PolyList& out, const PolyList& F, const PolyList& G, bool isBasis)
{
    if (ThroughDegreeOrdering(F) && !G.empty() && owner(G.front()) == owner(F.front())) {
        RunThroughDegreeOrdering(out, F, G, [](PolyList& o, const PolyList& a, const PolyList& b) {
            ComputeCColon(o, a, b);
        });
        return;
    }
    if (F.empty() && G.empty())
        ZARTA_THROW("One argument must be non empty", "ComputeCColon");
    const PolyList f = NonZero(F);
    const PolyList g = NonZero(G);
    PolyList ans;
    if (g.empty())
        ans = OneOf(F.empty() ? G : F);
    else if (!f.empty())
        ans = CColonOf(f, g, isBasis);
    out.swap(ans);
}

} // namespace

void ComputeCColon(PolyList& out, const PolyList& F, const PolyList& G)
{
    CColonFor(out, F, G, false);
}

void ComputeSaturation(PolyList& out, const PolyList& F, const PolyList& G)
{
    if (ThroughDegreeOrdering(F) && !G.empty() && owner(G.front()) == owner(F.front())) {
        RunThroughDegreeOrdering(out, F, G, [](PolyList& o, const PolyList& a, const PolyList& b) {
            ComputeSaturation(o, a, b);
        });
        return;
    }
    const auto colon = [](PolyList& o, const PolyList& a, const PolyList& b) {
        ComputeColon(o, a, b);
    };
    const PolyList g = NonZero(G);
    PolyList A;
    ComputeColon(A, F, G);
    PolyList B;
    // NB: the colons grow until one gives its ideal again, and that last colon's basis is the
    // result; where that is proved beforehand, the last run is spared.
    for (;;) {
        if (!g.empty() && ColonRepeats(B, A, G, g.front(), colon))
            break;
        ComputeColon(B, A, G);
        if (AreLPPEqual(A, B))
            break;
        A.swap(B);
    }
    out.swap(B);
}

void ComputeSSaturation(PolyList& out, const PolyList& F, const PolyList& G)
{
    if (ThroughDegreeOrdering(F) && !G.empty() && owner(G.front()) == owner(F.front())) {
        RunThroughDegreeOrdering(out, F, G, [](PolyList& o, const PolyList& a, const PolyList& b) {
            ComputeSSaturation(o, a, b);
        });
        return;
    }
    if (F.empty() && G.empty())
        ZARTA_THROW("One argument must be non empty", "ComputeSSaturation");
    const PolyList g = NonZero(G);
    PolyList A;
    ComputeCColon(A, F, g.empty() ? G : g);
    if (g.empty() || A.empty()) {
        out.swap(A);
        return;
    }
    const auto colon = [](PolyList& o, const PolyList& a, const PolyList& b) {
        ComputeCColon(o, a, b);
    };
    const RingElem h = CombinationOf(g);
    PolyList B;
    for (;;) {
        if (ColonRepeats(B, A, g, h, colon))
            break;
        // NB: A, the result of a colon, is a reduced basis.
        CColonFor(B, A, g, true);
        if (AreLPPEqual(A, B))
            break;
        A.swap(B);
    }
    out.swap(B);
}

void ComputeElim(PolyList& out, const PolyList& F, ConstRefPPMonoidElem ElimIndets)
{
    const PolyList f = NonZero(F);
    if (f.empty()) {
        out.clear();
        return;
    }
    const SparsePolyRing P = AsSparsePolyRing(owner(f.front()));
    if (owner(ElimIndets) != PPM(P))
        ZARTA_THROW(ERR::MixedPPMs, "ComputeElim");
    const SparsePolyRing E = NewElimPolyRing(P, IndicesOfIndets(ElimIndets), AllHomog(f));
    const PolyList t = PolysToRing(PolyList(1, monomial(P, 1, ElimIndets)), E);
    PolyList GB;
    ComputeGBasis(GB, PolysToRing(f, E), ourDefaultStatLevel);
    PolyList kept;
    for (const RingElem& g : GB)
        if (IsCoprime(LPP(g), LPP(t.front())))
            kept.push_back(g);
    PolyList ans = PolysToRing(kept, P);
    out.swap(ans);
}

void ComputeSyz(VectorList& out, const PolyList& L)
{
    if (L.empty()) {
        out.clear();
        return;
    }
    if (TakesSyzygyRoute(L) && Tried([&] { return RankOneSyzygies(out, L); }))
        return;
    const SparsePolyRing P = AsSparsePolyRing(owner(L.front()));
    const bool homog = AllHomog(L);
    const SparsePolyRing NewP = NewPolyRingForModule(P, homog);
    const FreeModule F = SyzygyFreeModule(L);
    GRingInfo info(NewP, P, F, homog, false, NewDivMaskEvenPowers());
    info.mySetFlatFpReduction(FpReduction::IsFlatCoeffRing(CoeffRing(NewP)));
    const PolyList basis = RunEngine(info, SyzygyInput(L, info));
    VectorList ans = PolysToModuleElems(basis, info, 1);
    out.swap(ans);
}

void ComputeLT(PolyList& out, const PolyList& L)
{
    PolyList GB;
    ComputeGBasis(GB, L, ourDefaultStatLevel);
    PolyList ans;
    for (const RingElem& g : GB)
        ans.push_back(monomial(AsSparsePolyRing(owner(g)), 1, LPP(g)));
    out.swap(ans);
}

namespace {

VectorList NonZero(const VectorList& L)
{
    VectorList ans;
    for (const ModuleElem& v : L)
        if (!IsZero(v))
            ans.push_back(v);
    return ans;
}

} // namespace

void ComputeGBasis(VectorList& GB, const VectorList& L)
{
    const VectorList gens = NonZero(L);
    if (gens.empty()) {
        GB.clear();
        return;
    }
    const FreeModule M = FreeModuleOf(gens);
    const SparsePolyRing P = AsSparsePolyRing(RingOf(M));
    if (!IsField(CoeffRing(P)))
        ZARTA_THROW("coefficients are not in a field", "ComputeGBasis");
    CheckEncodableComponents(NumCompts(M), "ComputeGBasis");
    const bool homog = AllHomog(gens);
    const SparsePolyRing NewP = NewPolyRingForModule(M);
    const GRingInfo info(NewP, P, M, M, homog, false, NewDivMaskEvenPowers());
    const PolyList basis = RunEngine(info, ModuleElemsToGPolys(gens, info, 0));
    VectorList ans = PolysToModuleElems(basis, info, 0);
    GB.swap(ans);
}

void ComputeSyz(VectorList& out, const VectorList& L)
{
    if (!AllHomog(L))
        ZARTA_THROW("Not Yet Tested for non-homogeneous input", "ComputeSyz(const VectorList&)");
    if (L.empty()) {
        out.clear();
        return;
    }
    const FreeModule M = FreeModuleOf(L);
    const SparsePolyRing P = AsSparsePolyRing(RingOf(M));
    const std::int32_t n = NumCompts(M);
    const FreeModule F = SyzygyFreeModule(L);
    const SparsePolyRing NewP = NewPolyRingForModule(M, true);
    const GRingInfo info(NewP, P, M, F, true, false, NewDivMaskEvenPowers());
    const PolyList basis = RunEngine(info, SyzygyInput(L, info));
    VectorList ans = PolysToModuleElems(basis, info, n);
    out.swap(ans);
}

void ComputeIntersection(VectorList& out, const VectorList& F, const VectorList& G)
{
    const VectorList f = NonZero(F);
    const VectorList g = NonZero(G);
    VectorList ans;
    if (!f.empty() && !g.empty()) {
        const FreeModule M = FreeModuleOf(f);
        const SparsePolyRing P = AsSparsePolyRing(RingOf(M));
        const std::int32_t n = NumCompts(M);
        CheckEncodableComponents(2 * std::int64_t{n}, "ComputeIntersection");
        const bool homog = AllHomog(f) && AllHomog(g);
        const SparsePolyRing NewP = NewPolyRingForModule(M, homog);
        const GRingInfo info(NewP, P, M, M, homog, false, NewDivMaskEvenPowers());
        const PolyList basis = RunEngine(info, IntersectionInput(f, g, info));
        ans = PolysToModuleElems(basis, info, n);
    }
    out.swap(ans);
}

namespace {

// The list holding the one of the ring of the module of V (not empty).
PolyList OneOf(const VectorList& V)
{
    return PolyList(1, RingElem(RingOf(FreeModuleOf(V)), 1));
}

// V and the first element w of W without zeros, all homogeneous: a Groebner basis of
// (V) : (w).  The engine eliminates V's n components from the submodule of V and w + e_n; the
// basis elements left in the last component are p*e_n with p*w in (V).
PolyList ColonOf(const VectorList& V, const ModuleElem& w)
{
    const FreeModule M = FreeModuleOf(V);
    if (FreeModuleOf(VectorList(1, w)) != M)
        ZARTA_THROW(ERR::MixedModules, "ComputeColon(const VectorList&, const VectorList&)");
    const SparsePolyRing P = AsSparsePolyRing(RingOf(M));
    const std::int32_t n = NumCompts(M);
    CheckEncodableComponents(std::int64_t{n} + 1, "ComputeColon");
    const SparsePolyRing NewP = NewPolyRingForModule(M, true);
    const GRingInfo info(NewP, P, M, M, true, false, NewDivMaskEvenPowers());
    const PolyList basis = RunEngine(info, ColonInput(V, VectorList(1, w), info));
    return PolysToOldRing(basis, info, n);
}

} // namespace

void ComputeColon(PolyList& out, const VectorList& F, const VectorList& G)
{
    if (!AllHomog(F) || !AllHomog(G))
        ZARTA_THROW(ERR::NYI, "ComputeColon(const VectorList&, const VectorList&) Not Yet "
                              "Implemented for non-homogeneous input");
    const VectorList f = NonZero(F);
    const VectorList g = NonZero(G);
    PolyList ans;
    if (g.empty()) {
        if (!F.empty())
            ans = OneOf(F);
        else if (!G.empty())
            ans = OneOf(G);
    } else if (!f.empty()) {
        ans = ColonOf(f, g.front());
    }
    out.swap(ans);
}

void ComputeCColon(PolyList& out, const VectorList& F, const VectorList& G)
{
    if (F.empty() && G.empty())
        ZARTA_THROW("One argument must be non empty", "ComputeCColon");
    if (!AllHomog(F) || !AllHomog(G))
        ZARTA_THROW(ERR::NYI, "ComputeColon(const VectorList&, const VectorList&) Not Yet "
                              "Implemented for non-homogeneous input");
    const VectorList f = NonZero(F);
    const VectorList g = NonZero(G);
    PolyList ans;
    if (g.empty()) {
        ans = OneOf(F.empty() ? G : F);
    } else if (!f.empty()) {
        ans = ColonOf(f, g.front());
        for (std::size_t i = 1; i < g.size() && !ans.empty(); ++i) {
            const PolyList T = ColonOf(f, g[i]);
            ans = IntersectionOf(ans, T);
        }
    }
    out.swap(ans);
}

} // namespace Zarta
