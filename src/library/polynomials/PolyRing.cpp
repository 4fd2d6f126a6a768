// What every polynomial ring shares: the bodies PolyRingBase gives to ring operations, the
// handle, the checked free functions on polynomials, and the builders of homomorphisms.
#include "Zarta/PolyRing.h"

#include "Zarta/CanonicalHom.h"
#include "Zarta/DenseUPolyRing.h"
#include "Zarta/FractionField.h"
#include "Zarta/NumTheory.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include "polynomials/CachedCast.h"

#include <cstddef>

namespace Zarta {

namespace {

// A null result is the only sign that R is no polynomial ring; IsPolyRing turns it into false, the
// other callers into an error naming the function the user called.
const PolyRingBase* AsPolyPtr(const ring& R) noexcept
{
    return CachedDownCast<PolyRingBase>(R);
}

// The polynomial ring of f.  ERR::NotElemPolyRing with where unless f lies in one.
const PolyRingBase& PolyRingOfElem(ConstRefRingElem f, const char* where)
{
    // The pointer does not keep the ring alive, so the reference returned is good only while f, or
    // another handle on its ring, exists.
    const PolyRingBase* P = AsPolyPtr(owner(f));
    if (P == nullptr)
        ZARTA_THROW(ERR::NotElemPolyRing, where);
    return *P;
}

// Whether every entry of v lies in R.
bool AllIn(const std::vector<RingElem>& v, const ring& R)
{
    // An empty v passes, so a caller that needs one entry per indeterminate must compare the
    // lengths as well.
    for (const RingElem& x : v)
        if (owner(x) != R)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PolyRingBase

void PolyRingBase::myCharacteristic(ZZ& C) const
{
    // The coefficients embed in the polynomials with the same 1, so adding 1 to itself reaches
    // zero after the same number of steps in both rings.
    myCoeffRing()->myCharacteristic(C);
}

bool PolyRingBase::myIsCommutative() const
{
    return true;
}

// Without zero divisors among the coefficients, the product of two leading coefficients is
// nonzero, and so is the product of the polynomials.
bool PolyRingBase::myIsIntegralDomain() const
{
    return myCoeffRing()->myIsIntegralDomain();
}

// By Gauss's lemma, gcds of coefficients are enough to give gcds of polynomials.
bool PolyRingBase::myIsGCDDomain() const
{
    return myCoeffRing()->myIsGCDDomain();
}

// An indeterminate has no inverse, so the answer does not depend on the coefficients, even when
// they form a field.
bool PolyRingBase::myIsField() const
{
    return false;
}

// The divisibility test does the division itself: it leaves the quotient in lhs and returns
// whether it was exact. Thus x^2-1 by x-1 gives x+1, while x by x-1 throws. A zero divisor is
// caught first, so that it gets its own error.
void PolyRingBase::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(y))
        ZARTA_THROW(ERR::DivByZero, "PolyRingBase::myDiv");
    if (!myIsDivisible(lhs, x, y))
        ZARTA_THROW("Inexact division", "PolyRingBase::myDiv");
}

// Requires 0 <= idx < myNumIndets(), which is not tested here; indet and deriv call
// CheckIndetIndex before they come here.
const RingElem& PolyRingBase::myIndet(std::int32_t idx) const
{
    return myIndets()[static_cast<std::size_t>(idx)];
}

// Keeps the order of the indices: with indeterminates x[0], y, x[1] the head x gives x[0], x[1]. A
// head that matches none gives an empty vector, not an error.
std::vector<RingElem> PolyRingBase::myIndets(const std::string& head) const
{
    // NB: by name first, so that only the indeterminates asked for are made.
    std::vector<RingElem> ans;
    for (std::int32_t i = 0; i < myNumIndets(); ++i)
        if (Zarta::head(myIndetSymbol(i)) == head)
            ans.push_back(myIndet(i));
    return ans;
}

// Works on a copy and swaps it into lhs at the end, so an inexact division leaves lhs as it was.
// Over the rationals 2x+4 becomes x+2; over the integers 2x+3 throws, since 3 is not a multiple of
// 2.
void PolyRingBase::myMonic(RawPtr lhs, ConstRawPtr f) const
{
    if (myIsZero(f))
        ZARTA_THROW(ERR::ZeroRingElem, "PolyRingBase::myMonic");
    RingElem ans(ring(this));
    myAssign(raw(ans), f);
    const RingElem lc(myLC(f));
    if (!myDivByCoeff(raw(ans), raw(lc)))
        ZARTA_THROW("Inexact division", "PolyRingBase::myMonic");
    mySwap(lhs, raw(ans));
}

// ---------------------------------------------------------------------------------------------
// The handle

PolyRing::PolyRing(const PolyRingBase* P) noexcept : ring(P) {}

// The check sits in the constructor, so a PolyRing cannot be made from another kind of ring, and
// the functions taking one call its members without testing again.
PolyRing::PolyRing(const ring& R) : ring(R)
{
    if (AsPolyPtr(R) == nullptr)
        ZARTA_THROW(ERR::NotPolyRing, "AsPolyRing(ring)");
}

bool IsPolyRing(const ring& R)
{
    return AsPolyPtr(R) != nullptr;
}

PolyRing AsPolyRing(const ring& R)
{
    return PolyRing(R);
}

std::int32_t NumIndets(const PolyRing& P)
{
    return P->myNumIndets();
}

const ring& CoeffRing(const PolyRing& P)
{
    return P->myCoeffRing();
}

const std::vector<RingElem>& indets(const PolyRing& P)
{
    return P->myIndets();
}

void CheckIndetIndex(const PolyRing& P, const MachineInteger& var, const char* where)
{
    // The order matters: AsSignedWord is reached only once the value is known to fit a signed
    // word. With three indeterminates 0, 1 and 2 pass, while -1 and 3 are refused.
    if (IsNegative(var) || !IsSignedWord(var) || AsSignedWord(var) >= P->myNumIndets())
        ZARTA_THROW(ERR::BadIndetIndex, where);
}

const RingElem& indet(const PolyRing& P, const MachineInteger& var)
{
    CheckIndetIndex(P, var, "indet(R, var)");
    return P->myIndet(AsSignedWord(var));
}

RingElem IndetPower(const PolyRing& P, const MachineInteger& var, const MachineInteger& exp)
{
    const char* where = "IndetPower(P, var, exp)";
    CheckIndetIndex(P, var, where);
    // The sign is tested before the size, so a negative exponent is reported as NegExp however
    // large its magnitude.
    if (IsNegative(exp))
        ZARTA_THROW(ERR::NegExp, where);
    if (!IsSignedWord(exp))
        ZARTA_THROW(ERR::ExpTooBig, where);
    RingElem ans(P, 1);
    P->myIndetPower(raw(ans), AsSignedWord(var), AsSignedWord(exp));
    return ans;
}

const RingHom& CoeffEmbeddingHom(const PolyRing& P)
{
    return P->myCoeffEmbeddingHom();
}

// ---------------------------------------------------------------------------------------------
// Free functions on polynomials

bool IsIndet(ConstRefRingElem f)
{
    // Needed only as the place the member function writes to; the overload below hands the index
    // to its caller.
    std::int32_t index;
    return PolyRingOfElem(f, "IsIndet(f)").myIsIndet(index, raw(f));
}

bool IsIndet(std::int32_t& index, ConstRefRingElem f)
{
    return PolyRingOfElem(f, "IsIndet(index,f)").myIsIndet(index, raw(f));
}

bool IsIndetPosPower(ConstRefRingElem f)
{
    return PolyRingOfElem(f, "IsIndetPosPower(f)").myIsIndetPosPower(raw(f));
}

bool IsConstant(ConstRefRingElem f)
{
    return PolyRingOfElem(f, "IsConstant(f)").myIsConstant(raw(f));
}

bool IsMonomial(ConstRefRingElem f)
{
    return PolyRingOfElem(f, "IsMonomial(f)").myIsMonomial(raw(f));
}

std::int32_t NumTerms(ConstRefRingElem f)
{
    return PolyRingOfElem(f, "NumTerms(f)").myNumTerms(raw(f));
}

ConstRefRingElem LC(ConstRefRingElem f)
{
    const PolyRingBase& P = PolyRingOfElem(f, "LC(f)");
    if (P.myIsZero(raw(f)))
        ZARTA_THROW(ERR::ZeroRingElem, "LC(f)");
    return P.myLC(raw(f));
}

std::int32_t StdDeg(ConstRefRingElem f)
{
    const PolyRingBase& P = PolyRingOfElem(f, "StdDeg(f)");
    if (P.myIsZero(raw(f)))
        ZARTA_THROW(ERR::ZeroRingElem, "StdDeg(f)");
    return P.myStdDeg(raw(f));
}

std::int32_t MaxExponent(ConstRefRingElem f, const MachineInteger& var)
{
    const char* where = "MaxExponent(f,var)";
    const PolyRingBase& P = PolyRingOfElem(f, where);
    // The index is checked before f, so a bad index is reported even when f is zero. A zero f then
    // gives LogZero, unlike StdDeg, which gives ZeroRingElem.
    CheckIndetIndex(PolyRing(owner(f)), var, where);
    if (P.myIsZero(raw(f)))
        ZARTA_THROW(ERR::LogZero, where);
    return P.myMaxExponent(raw(f), AsSignedWord(var));
}

RingElem deriv(ConstRefRingElem f, ConstRefRingElem x)
{
    const PolyRing P = AsPolyRing(owner(f));
    if (owner(x) != P)
        ZARTA_THROW(ERR::MixedRings, "deriv(f, x)");
    // Any single term gets through, such as x*y, not just an indeterminate. Zero (no terms) and
    // x+1 (two terms) are refused.
    if (P->myNumTerms(raw(x)) != 1)
        ZARTA_THROW("Nonsensical derivative", "deriv(f, x)");
    RingElem ans(P);
    P->myDeriv(raw(ans), raw(f), raw(x));
    return ans;
}

RingElem deriv(ConstRefRingElem f, const MachineInteger& var)
{
    const PolyRing P = AsPolyRing(owner(f));
    CheckIndetIndex(P, var, "deriv(f, x)");
    // The indeterminate comes from P itself and is a single term, so the ring and term tests of
    // the other overload pass.
    return deriv(f, P->myIndet(AsSignedWord(var)));
}

RingElem content(ConstRefRingElem f)
{
    const PolyRingBase& P = PolyRingOfElem(f, "content(f)");
    const ring& K = P.myCoeffRing();
    // Tested before anything else, so even the zero polynomial is refused when the coefficients
    // have no gcds.
    if (!K->myIsGCDDomain())
        ZARTA_THROW(ERR::NotElemGCDDomain, "content(f)");
    RingElem ans(K);
    // The new element is zero, which is the content of the zero polynomial; this must precede the
    // field case, which would answer 1.
    if (P.myIsZero(raw(f)))
        return ans;
    // In a field every nonzero element is a unit, so the content is 1 and no gcd is computed: 6x+4
    // has content 1 over the rationals, but 2 over the integers.
    if (K->myIsField()) {
        ans = 1;
        return ans;
    }
    P.myContent(raw(ans), raw(f));
    return ans;
}

RingElem monic(ConstRefRingElem f)
{
    const PolyRing P = AsPolyRing(owner(f));
    RingElem ans(P);
    P->myMonic(raw(ans), raw(f));
    return ans;
}

namespace {

// The checks of CommonDenom and ClearDenom; the base ring of the coefficient field.
const ring& CheckedDenominatorRing(const PolyRingBase& P, const char* coeffWhere,
                                   const char* baseWhere)
{
    // Denominators exist only in a fraction field, and combining them takes gcds in its base ring,
    // hence two tests with separate places to report.
    const ring& K = P.myCoeffRing();
    if (!IsFractionField(K))
        ZARTA_THROW(ERR::NotElemGCDDomain, coeffWhere);
    const ring& B = BaseRing(FractionField(K));
    if (!IsGCDDomain(B))
        ZARTA_THROW(ERR::NotGCDDomain, baseWhere);
    return B;
}

} // namespace

RingElem CommonDenom(ConstRefRingElem f)
{
    const PolyRingBase& P = PolyRingOfElem(f, "CommonDenom(f)");
    const ring B = CheckedDenominatorRing(P, "CoeffRing inside CommonDenom(f)",
                                          "BaseRing of CoeffRing inside CommonDenom(f)");
    // The result lies in the base ring, not in the coefficient field. For x/2 + 1/3 it is 6; zero
    // has no denominators and keeps the initial 1.
    RingElem ans(one(B));
    if (!P.myIsZero(raw(f)))
        P.myCommonDenom(raw(ans), raw(f));
    return ans;
}

RingElem ClearDenom(ConstRefRingElem f)
{
    const PolyRingBase& P = PolyRingOfElem(f, "ClearDenom(f)");
    (void)CheckedDenominatorRing(P, "CoeffRing inside ClearDenom(f)",
                                 "BaseRing of CoeffRing inside ClearDenom(f)");
    // The result stays in the ring of f, its coefficients being fractions with denominator 1: x/2
    // + 1/3 becomes 3x+2. Zero stays zero.
    RingElem ans(owner(f));
    if (!P.myIsZero(raw(f)))
        P.myClearDenom(raw(ans), raw(f));
    return ans;
}

// ---------------------------------------------------------------------------------------------
// Homomorphisms

RingHom PolyAlgebraHom(const PolyRing& Rx, const ring& Ry, const std::vector<RingElem>& IndetImages)
{
    const char* where = "PolyAlgebraHom(Rx,Ry,IndetImages)";
    if (len(IndetImages) != NumIndets(Rx))
        ZARTA_THROW(ERR::BadPolyRingHomImages, where);
    if (!AllIn(IndetImages, Ry))
        ZARTA_THROW(ERR::BadPolyRingHomImages, where);
    // Built only after the images have passed, so an error about the coefficient map means that
    // the images were acceptable.
    return Rx->myHomCtor(Ry, CanonicalHom(CoeffRing(Rx), Ry), IndetImages);
}

RingHom PolyRingHom(const PolyRing& Rx, const ring& S, const RingHom& CoeffHom,
                    const std::vector<RingElem>& IndetImages)
{
    const char* where = "PolyRingHom(Rx,S,CoeffHom,IndetImages)";
    if (domain(CoeffHom) != CoeffRing(Rx))
        ZARTA_THROW(ERR::MixedCoeffRings, where);
    // Each mapped coefficient is multiplied by images of indeterminates, so the coefficient map
    // must end in the ring the images lie in.
    if (codomain(CoeffHom) != S)
        ZARTA_THROW(ERR::BadCodomain, where);
    if (len(IndetImages) != NumIndets(Rx) || !AllIn(IndetImages, S))
        ZARTA_THROW(ERR::BadPolyRingHomImages, where);
    return Rx->myHomCtor(S, CoeffHom, IndetImages);
}

RingHom EvalHom(const PolyRing& Rx, const std::vector<RingElem>& IndetImages)
{
    const char* where = "EvalHom(Rx,IndetImages)";
    const ring& K = CoeffRing(Rx);
    if (len(IndetImages) != NumIndets(Rx) || !AllIn(IndetImages, K))
        ZARTA_THROW(ERR::BadPolyRingHomImages, where);
    // Coefficients map to themselves, so the result is the value at a point of K: with the image 3
    // for x, x^2+1 goes to 10.
    return Rx->myHomCtor(K, IdentityHom(K), IndetImages);
}

} // namespace Zarta
