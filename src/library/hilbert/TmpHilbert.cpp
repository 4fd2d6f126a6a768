// Hilbert-Poincare numerators of quotients by homogeneous ideals of polynomial rings: the checks,
// the shared ring of the univariate numerators with its power list, and the conversion of the
// leading power products of a Groebner basis into a term list for the kernels.
#include "Zarta/TmpHilbert.h"

#include "HilbertNumerator.h"
#include "HilbertTermLists.h"
#include "Unipoly.h"
#include "Zarta/DenseUPolyRing.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/degree.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <new>
#include <vector>

namespace Zarta {

namespace {

// Whether every term of f has the same total degree.
bool IsStdHomog(ConstRefRingElem f)
{
    PolyIter it = BeginIter(f);
    if (IsEnded(it))
        return true;
    const std::int32_t d = StdDeg(PP(it));
    for (++it; !IsEnded(it); ++it)
        if (StdDeg(PP(it)) != d)
            return false;
    return true;
}

bool AreStdHomog(const std::vector<RingElem>& GB)
{
    for (const RingElem& g : GB)
        if (!IsStdHomog(g))
            return false;
    return true;
}

// Whether the grading of P is the standard one: one component, every indeterminate of degree 1.
bool IsStandardGraded(const SparsePolyRing& P)
{
    if (GradingDim(P) != 1)
        return false;
    for (std::int32_t i = 0; i < NumIndets(P); ++i)
        if (wdeg(indet(PPM(P), i))[0] != 1)
            return false;
    return true;
}

// Whether I is homogeneous in the standard grading, through IsHomog when that is the ring's
// grading and through the Groebner basis otherwise (a reduced basis of an ideal homogeneous in a
// grading consists of homogeneous elements, whatever the term ordering).
bool IsStdHomog(const ideal& I, const SparsePolyRing& P)
{
    if (IsStandardGraded(P))
        return IsHomog(I);
    return AreStdHomog(TidyGens(I));
}

SparsePolyRing SparseRingOfIdeal(const ideal& I)
{
    const ring& R = RingOf(I);
    AsPolyRing(R);
    return AsSparsePolyRing(R);
}

// The coefficient k of u as a big integer.
ZZ UnipolyCoeff(const UnipolySlot* u, std::int32_t k)
{
    return UnipolyIsBig(u) ? ZZ(CopyFromMPZ(), u[k].myBig) : ZZ(u[k].myWord);
}

// The polynomial of P, a dense univariate ring over the integers, with the coefficients of u;
// u is freed.
RingElem UnipolyToDense(const DenseUPolyRing& P, unipoly u)
{
    try {
        RingElem f(P);
        const std::int32_t d = UnipolyDeg(u);
        if (d >= 0)
            P->myResize(raw(f), d + 1);
        for (std::int32_t k = 0; k <= d; ++k) {
            const ZZ c = UnipolyCoeff(u, k);
            if (!IsZero(c))
                P->myAssignNonZeroCoeff(raw(f), raw(RingElem(CoeffRing(P), c)), k);
        }
        UnipolyFree(u);
        return f;
    } catch (...) {
        UnipolyFree(u);
        throw;
    }
}

} // namespace

MixedTermList HPTermListFromLPPs(const std::vector<RingElem>& GB)
{
    if (GB.empty())
        ZARTA_THROW(ERR::BadArg, "HPTermListFromLPPs");
    const SparsePolyRing P = AsSparsePolyRing(owner(GB[0]));
    const std::int32_t n = NumIndets(P);
    std::vector<MonomialExponents> gens;
    gens.reserve(GB.size());
    std::vector<std::int32_t> e;
    for (const RingElem& f : GB) {
        exponents(e, LPP(f));
        gens.emplace_back(e.begin(), e.end());
    }
    // The leading power products of a reduced Groebner basis generate their ideal minimally.
    return HPTermListFromExponents(gens, n, true);
}

void MakeHPPowerList(std::vector<RingElem>& v, const DenseUPolyRing& P, long MaxDeg)
{
    if (MaxDeg < 0)
        ZARTA_THROW(ERR::BadArg, "MakeHPPowerList");
    std::vector<RingElem> powers;
    powers.reserve(static_cast<std::size_t>(MaxDeg) + 1);
    RingElem f(P, 1);
    powers.push_back(f);
    for (long k = 1; k <= MaxDeg; ++k) {
        P->myMulBy1MinusXExp(raw(f), 1);
        powers.push_back(f);
    }
    v.swap(powers);
}

void MakeGlobalHPPowerList(const DenseUPolyRing& P)
{
    GlobalManager* manager = GlobalManagerPtr("MakeGlobalHPPowerList");
    std::vector<RingElem> powers;
    MakeHPPowerList(powers, P, HPPowerListMaxDeg());
    manager->mySetHPPowerList(std::move(powers));
}

DenseUPolyRing HilbertHSRing()
{
    // The list belongs to the live manager, so a later manager makes its own.
    if (!GlobalManagerPtr("MakeGlobalHPPowerList")->myHasHPPowerList())
        MakeGlobalHPPowerList(NewPolyRing_DUP(RingZ()));
    return AsDenseUPolyRing(owner(HPPowerList(1)));
}

RingElem MultidegreeMonomial(const SparsePolyRing& HSRing, const degree& d)
{
    RingElem m(HSRing, 1);
    for (std::int32_t j = 0; j < GradingDim(d); ++j) {
        if (IsZero(d[j]))
            continue;
        std::int32_t e = 0;
        if (!IsConvertible(e, d[j]))
            ZARTA_THROW(ERR::ExpTooBig, "IndetPower(P, var, exp)");
        m *= IndetPower(HSRing, j, e);
    }
    return m;
}

RingElem OneMinusMonomial(const SparsePolyRing& HSRing, const degree& d)
{
    return 1 - MultidegreeMonomial(HSRing, d);
}

RingElem HilbertNumQuot(const ideal& I)
{
    const SparsePolyRing P = SparseRingOfIdeal(I);
    try {
        if (!IsStdHomog(I, P))
            ZARTA_THROW("not homogeneous", "HilbertNumQuot");
        InitKernels(NumIndets(P));
        const DenseUPolyRing HS = HilbertHSRing();
        const std::vector<RingElem>& GB = TidyGens(I);
        if (IsZero(I) || GB.empty())
            return RingElem(HS, 1);
        // The kernel's own polynomials compute in machine integers while the coefficients
        // allow, which is quicker than the ring's arithmetic (HPNumerator) by a fair factor.
        return UnipolyToDense(HS, HPNumeratorUnipoly(HPTermListFromLPPs(GB)));
    } catch (const std::bad_alloc&) {
        ZARTA_THROW("* mymalloc *", "HilbertNumQuot");
    }
}

RingElem MGHilbertNumQuot(const PolyRing& HSRing, const ideal& I)
{
    const SparsePolyRing P = AsSparsePolyRing(RingOf(I));
    try {
        if (!IsHomog(I))
            ZARTA_THROW("not homogeneous", "MGHilbertNumQuot");
        if (NumIndets(HSRing) < GradingDim(P))
            ZARTA_THROW("NumIndets(HSRing)<GradingDim(RingOfI)", "MGHilbertNumQuot");
        InitHilbertKernels(NumIndets(P));
        if (IsZero(I))
            return RingElem(HSRing, 1);
        const std::vector<RingElem>& GB = TidyGens(I);
        const SparsePolyRing HS = AsSparsePolyRing(HSRing);
        return MGHPNumerator(HS, PPM(P), HPTermListFromLPPs(GB));
    } catch (const std::bad_alloc&) {
        ZARTA_THROW("* mymalloc *", "MGHilbertNumQuot");
    }
}

RingElem HilbertNumQuot_C(const PolyRing& HSRing, const ideal& I)
{
    try {
        if (IsZero(I))
            return RingElem(HSRing, 1);
        const SparsePolyRing P = SparseRingOfIdeal(I);
        const std::vector<RingElem>& GB = TidyGens(I);
        if (!AreStdHomog(GB))
            ZARTA_THROW("GBasis not homogeneous", "HilbertNumQuot_C");
        InitKernels(NumIndets(P));
        if (GB.empty())
            return RingElem(HSRing, 1);
        unipoly u = HPNumeratorUnipoly(HPTermListFromLPPs(GB));
        RingElem result(HSRing);
        try {
            for (std::int32_t k = UnipolyDeg(u); k >= 0; --k) {
                const ZZ c = UnipolyCoeff(u, k);
                if (!IsZero(c))
                    result += c * IndetPower(HSRing, 0, k);
            }
        } catch (...) {
            UnipolyFree(u);
            throw;
        }
        UnipolyFree(u);
        return result;
    } catch (const std::bad_alloc&) {
        ZARTA_THROW("* mymalloc *", "HilbertNumQuot_C");
    }
}

} // namespace Zarta
