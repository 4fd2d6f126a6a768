// The public functions on sparse polynomials: the ring constructors, monomials, building term by
// term, weighted degrees and homogeneity, homogenization (the normal remainder is in
// NormalRemainder.cpp).
#include "Zarta/SparsePolyRing.h"

#include "Zarta/PPMonoidEv.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/error.h"

#include "polynomials/CachedCast.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta {

namespace {

// Turns the owner of f into the sparse polynomial interface that the functions below work through,
// or throws with the caller's label in where. The reference is to the ring that owns f, so it must
// not outlive that ring.
const SparsePolyRingBase& SparseRingOfElem(ConstRefRingElem f, const char* where)
{
    const auto* P = CachedDownCast<SparsePolyRingBase>(owner(f));
    if (P == nullptr)
        ZARTA_THROW(ERR::NotElemSparsePolyRing, where);
    return *P;
}

// Coefficients are not converted here: an element of P itself is refused too, even a constant one.
// The check has to come before raw(c) is passed on, because the raw value no longer says which
// ring it belongs to.
void CheckCoeff(const SparsePolyRingBase& P, ConstRefRingElem c, const char* where)
{
    if (owner(c) != P.myCoeffRing())
        ZARTA_THROW(ERR::MixedCoeffRings, where);
}

void CheckPP(const SparsePolyRingBase& P, const ConstRefPPMonoidElem& pp, const char* where)
{
    if (owner(pp) != P.myPPM())
        ZARTA_THROW(ERR::MixedPPMs, where);
}

// Only the length is tested, not the exponents. With three indeterminates {2,0,1} passes and {2,1}
// throws.
void CheckExpv(const SparsePolyRingBase& P, const std::vector<std::int32_t>& expv,
               const char* where)
{
    if (NumericCast<std::int32_t>(expv.size()) != P.myNumIndets())
        ZARTA_THROW(ERR::BadArraySize, where);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ring constructors

SparsePolyRing NewPolyRing(const ring& K, const PPMonoid& PPM)
{
    return NewPolyRing_DMP(K, PPM);
}

SparsePolyRing NewPolyRing(const ring& K, const MachineInteger& NumIndets)
{
    // With no ordering argument, the choice of ordering is left to NewPolyRing_DMP.
    return NewPolyRing_DMP(K, NumIndets);
}

SparsePolyRing NewPolyRing(const ring& K, const MachineInteger& NumIndets,
                           const PPOrderingCtor& OrdCtor)
{
    return NewPolyRing_DMP(K, NumIndets, OrdCtor);
}

SparsePolyRing NewPolyRing(const ring& K, const std::vector<symbol>& IndetNames)
{
    return NewPolyRing_DMP(K, IndetNames);
}

SparsePolyRing NewPolyRing(const ring& K, const std::vector<symbol>& IndetNames,
                           const PPOrderingCtor& OrdCtor)
{
    return NewPolyRing_DMP(K, IndetNames, OrdCtor);
}

SparsePolyRing NewPolyRing(const ring& K, const std::vector<symbol>& IndetNames,
                           const PPOrdering& ord)
{
    return NewPolyRing_DMP(K, IndetNames, ord);
}

// ---------------------------------------------------------------------------------------------
// Monomials

RingElem monomial(const SparsePolyRing& P, ConstRefRingElem c, const ConstRefPPMonoidElem& pp)
{
    // Both checks precede the zero test, so a mismatched pp is reported even when c is zero.
    CheckCoeff(*P.operator->(), c, "monomial(P,c,pp)");
    CheckPP(*P.operator->(), pp, "monomial(P,c,pp)");
    // A zero coefficient gives the zero polynomial, so no term with coefficient 0 is ever
    // requested from myMonomial.
    if (IsZero(c))
        return RingElem(P);
    return P->myMonomial(raw(c), raw(pp));
}

RingElem monomial(const SparsePolyRing& P, ConstRefRingElem c,
                  const std::vector<std::int32_t>& expv)
{
    // Building the power product in PPM(P) makes it pass CheckPP. The length of expv is not tested
    // here but left to the PPMonoidElem constructor.
    return monomial(P, c, PPMonoidElem(PPM(P), expv));
}

// The integer is mapped into the coefficient ring first, and the zero test sees the image: with
// coefficients modulo 5, n = 10 becomes 0 and the result is the zero polynomial.
RingElem monomial(const SparsePolyRing& P, const MachineInteger& n, const ConstRefPPMonoidElem& pp)
{
    return monomial(P, RingElem(CoeffRing(P), n), pp);
}

RingElem monomial(const SparsePolyRing& P, const MachineInteger& n,
                  const std::vector<std::int32_t>& expv)
{
    return monomial(P, RingElem(CoeffRing(P), n), expv);
}

RingElem monomial(const SparsePolyRing& P, const ZZ& N, const ConstRefPPMonoidElem& pp)
{
    return monomial(P, RingElem(CoeffRing(P), N), pp);
}

RingElem monomial(const SparsePolyRing& P, const ZZ& N, const std::vector<std::int32_t>& expv)
{
    return monomial(P, RingElem(CoeffRing(P), N), expv);
}

RingElem monomial(const SparsePolyRing& P, const QQ& q, const ConstRefPPMonoidElem& pp)
{
    // Whether q has an image in the coefficient ring is settled by the RingElem constructor,
    // before any check in monomial runs.
    return monomial(P, RingElem(CoeffRing(P), q), pp);
}

RingElem monomial(const SparsePolyRing& P, const QQ& q, const std::vector<std::int32_t>& expv)
{
    return monomial(P, RingElem(CoeffRing(P), q), expv);
}

// ---------------------------------------------------------------------------------------------
// Building term by term

RefRingElem PushFront(RefRingElem f, ConstRefRingElem c, const ConstRefPPMonoidElem& pp)
{
    const char* where = "PushFront(f, c, pp)";
    const SparsePolyRingBase& P = SparseRingOfElem(f, where);
    CheckCoeff(P, c, where);
    CheckPP(P, pp, where);
    // The new term must be strictly greater than the leading one. If f is x^2+1, then x^3 is
    // accepted, while x^2 and x throw; an equal power product would put two terms with the same
    // one into f. The zero test comes first because a zero polynomial has no leading power
    // product.
    if (!P.myIsZero(raw(f)) && pp <= P.myLPP(raw(f)))
        ZARTA_THROW(ERR::PPOrder, where);
    P.myPushFront(raw(f), raw(c), raw(pp));
    return f;
}

RefRingElem PushFront(RefRingElem f, ConstRefRingElem c, const std::vector<std::int32_t>& expv)
{
    const char* where = "PushFront(f, c, expv)";
    const SparsePolyRingBase& P = SparseRingOfElem(f, where);
    CheckCoeff(P, c, where);
    CheckExpv(P, expv, where);
    // CheckExpv must come before this, as a power product is built from expv for the comparison.
    // It is temporary: myPushFront receives the exponents themselves.
    if (!P.myIsZero(raw(f)) && PPMonoidElem(P.myPPM(), expv) <= P.myLPP(raw(f)))
        ZARTA_THROW(ERR::PPOrder, where);
    P.myPushFront(raw(f), raw(c), expv);
    return f;
}

RefRingElem PushBack(RefRingElem f, ConstRefRingElem c, const ConstRefPPMonoidElem& pp)
{
    const char* where = "PushBack(f, c, pp)";
    const SparsePolyRingBase& P = SparseRingOfElem(f, where);
    CheckCoeff(P, c, where);
    CheckPP(P, pp, where);
    // Unlike PushFront, nothing here compares pp with the terms already in f, so keeping the terms
    // in decreasing order is up to the caller.
    P.myPushBack(raw(f), raw(c), raw(pp));
    return f;
}

RefRingElem PushBack(RefRingElem f, ConstRefRingElem c, const std::vector<std::int32_t>& expv)
{
    const char* where = "PushBack(f, c, expv)";
    const SparsePolyRingBase& P = SparseRingOfElem(f, where);
    CheckCoeff(P, c, where);
    CheckExpv(P, expv, where);
    P.myPushBack(raw(f), raw(c), expv);
    return f;
}

// True when at least one element of L divides pp, stopping at the first that does. For pp = x^2*y
// and L = {y^2, x}, the first fails and x succeeds. An empty L gives false.
bool IsDivisible(const ConstRefPPMonoidElem& pp, const std::vector<PPMonoidElem>& L)
{
    const std::int32_t n = NumericCast<std::int32_t>(L.size());
    for (std::int32_t i = 0; i < n; ++i)
        if (IsDivisible(pp, L[static_cast<std::size_t>(i)]))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Weighted degrees and homogeneity

degree wdeg(ConstRefRingElem f)
{
    const SparsePolyRingBase& P = SparseRingOfElem(f, "wdeg(f)");
    if (P.myIsZero(raw(f)))
        ZARTA_THROW(ERR::ZeroRingElem, "wdeg(f)");
    // Only the leading term is looked at, so this is the largest degree in f provided that the
    // ordering compares weighted degrees first.
    return wdeg(P.myLPP(raw(f)));
}

int CmpWDeg(ConstRefRingElem f1, ConstRefRingElem f2)
{
    const char* where = "CmpWDeg(f1,f2)";
    // Equal owners let the single cast of f1 serve for both arguments, and put both leading power
    // products in the same monoid.
    if (owner(f1) != owner(f2))
        ZARTA_THROW(ERR::MixedRings, where);
    const SparsePolyRingBase& P = SparseRingOfElem(f1, where);
    if (P.myIsZero(raw(f1)) || P.myIsZero(raw(f2)))
        ZARTA_THROW(ERR::ZeroRingElem, where);
    return CmpWDeg(P.myLPP(raw(f1)), P.myLPP(raw(f2)));
}

int CmpWDegPartial(ConstRefRingElem f1, ConstRefRingElem f2, const MachineInteger& i)
{
    const char* where = "CmpWDegPartial(f1,f2,i)";
    if (owner(f1) != owner(f2))
        ZARTA_THROW(ERR::MixedRings, where);
    const SparsePolyRingBase& P = SparseRingOfElem(f1, where);
    if (P.myIsZero(raw(f1)) || P.myIsZero(raw(f2)))
        ZARTA_THROW(ERR::ZeroRingElem, where);
    // The range of i is not tested here; it is handed on as given.
    return CmpWDegPartial(P.myLPP(raw(f1)), P.myLPP(raw(f2)), i);
}

bool IsHomog(ConstRefRingElem f)
{
    // Zero is not refused here as it is in wdeg; the question goes straight to the ring.
    return SparseRingOfElem(f, "IsHomog(f)").myIsHomog(raw(f));
}

bool IsHomogPartial(ConstRefRingElem f, const MachineInteger& n)
{
    const SparsePolyRingBase& P = SparseRingOfElem(f, "IsHomogPartial(f,n)");
    return P.myIsHomogPartial(raw(f), NumericCast<std::int32_t>(n));
}

RingElem homog(ConstRefRingElem f, ConstRefRingElem h)
{
    const char* where = "homog(ConstRefRingElem, ConstRefRingElem)";
    if (owner(f) != owner(h))
        ZARTA_THROW(ERR::MixedRings, where);
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    // This must precede the reading of wdeg(h)[0], which needs a grading with at least one
    // component.
    if (GradingDim(P) != 1)
        ZARTA_THROW("GrDim must be 1", where);
    // Passing this test also means h is nonzero, so wdeg(h) below cannot throw for a zero
    // argument.
    if (!IsIndet(h))
        ZARTA_THROW("second arg must be an indeterminate", where);
    // With weight 1, a term that is d short of the top degree can be filled up by h^d; weight 2
    // could not close an odd gap. With all weights 1, x^2+y becomes x^2+y*h.
    if (wdeg(h)[0] != 1)
        ZARTA_THROW("degree of hom.indet must be 1", where);
    // Starts as zero, which is already the answer when f is zero.
    RingElem ans(P);
    // The zero polynomial is homogeneous already.
    if (!IsZero(f))
        P->myHomog(raw(ans), raw(f), raw(h));
    return ans;
}

} // namespace Zarta
