// The field of rationals: its values are GMP rationals in pool slices; also the maps induced on
// it by maps out of the integers, and the global field's accessor.
#include "Zarta/RingQ.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "numbers/GMPLimits.h"
#include "rings/RecycledValues.h"

#include <gmp.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace Zarta {

namespace {

// The cast is unchecked: x must be a value of this ring, as made by one of the myNew functions.
mpq_ptr Import(RawPtr x) noexcept
{
    return static_cast<mpq_ptr>(x.myRawPtr());
}

mpq_srcptr Import(ConstRawPtr x) noexcept
{
    return static_cast<mpq_srcptr>(x.myRawPtr());
}

using GMPLimits::PowerTooBig;

// lhs = x, for kernels that then change lhs in place.
void SetUnlessSame(RawPtr lhs, ConstRawPtr x) noexcept
{
    // When lhs is x the value is already in place, and the copy is saved.
    if (lhs.myRawPtr() != x.myRawPtr())
        mpq_set(Import(lhs), Import(x));
}

// A read-only view of an integer (N, or a machine integer) as a rational with denominator 1, for
// GMP's rational operations; it owns no limbs, and the integer must outlive it.
class IntegerAsRational
{
public:
    explicit IntegerAsRational(mpz_srcptr N) noexcept
    {
        const mp_size_t size = static_cast<mp_size_t>(mpz_size(N));
        // GMP takes the sign of a number from the sign of its size, so the limbs of N can be
        // borrowed as they are: N = -5 is the limb 5 with size -1.
        mpz_roinit_n(mpq_numref(myValue), mpz_limbs_read(N), mpz_sgn(N) < 0 ? -size : size);
        mpz_roinit_n(mpq_denref(myValue), &ourOne, 1);
    }
    explicit IntegerAsRational(const MachineInteger& n) noexcept : myLimb(uabs(n))
    {
        // Zero has no limbs in GMP, hence size 0. For n = -7 the limb is 7 and the size passed on
        // is -1.
        const mp_size_t size = myLimb == 0 ? 0 : 1;
        mpz_roinit_n(mpq_numref(myValue), &myLimb, IsNegative(n) ? -size : size);
        mpz_roinit_n(mpq_denref(myValue), &ourOne, 1);
    }
    // A copy would be wrong: its numerator would still point at the limb inside the object it was
    // copied from.
    IntegerAsRational(const IntegerAsRational&) = delete;
    IntegerAsRational& operator=(const IntegerAsRational&) = delete;

    mpq_srcptr get() const noexcept { return myValue; }

private:
    // Static, so that the denominator of each view points at a limb that outlives it.
    static inline const mp_limb_t ourOne = 1;
    mp_limb_t myLimb = 0;
    mpq_t myValue;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The maps induced by maps out of the integers

class RingQImpl::InducedHomImpl : public RingHomBase
{
public:
    InducedHomImpl(const FractionField& Q, const RingHom& phi)
        : RingHomBase(Q, codomain(phi)), myPhi(phi)
    {}

    // Maps numerator and denominator separately and divides in the codomain. If phi goes to the
    // integers modulo 5, then 2/3 gives 2 and 3, and the image is 4 because 3*4 = 12 = 2. The
    // value 1/5 has no image there, as its denominator goes to 0.
    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        const FractionField Q(myDomain());
        RingElem N(BaseRing(Q));
        RingElem D(BaseRing(Q));
        Q->myGetNum(raw(N), arg);
        Q->myGetDen(raw(D), arg);
        const RingElem pN = myPhi(N);
        const RingElem pD = myPhi(D);
        const ring& S = myCodomain();
        // The codomain need not be a field, so the division can fail for a non-zero denominator
        // too: with the integers as codomain 4/1 has an image and 1/2 throws.
        if (S->myIsZero(raw(pD)) || !S->myIsDivisible(image, raw(pN), raw(pD)))
            ZARTA_THROW(ERR::BadRingHomArg2, "RingQImpl::InducedHomImpl::myApply");
    }

private:
    // NB: a member of this class, so it is released before the codomain and the domain.
    const RingHom myPhi;
};

// ---------------------------------------------------------------------------------------------
// RingQImpl

RingQImpl::RingQImpl(const ring& Z)
    : myZZ(Z), myMemMgr(sizeof(__mpq_struct), "RingQImpl.myMemMgr"),
      myRecycled(std::make_unique<RecycledValues<__mpq_struct>>(myMemMgr)), myZeroElem(ring(this)),
      myOneElem(ring(this), 1),
      myEmbeddingHomValue(
          dynamic_cast<const RingZImpl&>(*Z.myRawPtr()).myNewZZEmbeddingHom(ring(this)))
{
    // This comes last: the zero, the one and the embedding were built with handles of this very
    // ring, and if those stayed counted, the ring would keep itself alive for ever.
    myRefCountZero();
}

RingQImpl::~RingQImpl() = default;

void RingQImpl::myCharacteristic(ZZ& C) const
{
    C = 0;
}

bool RingQImpl::myIsCommutative() const
{
    return true;
}

bool RingQImpl::myIsIntegralDomain() const
{
    return true;
}

bool RingQImpl::myIsOrderedDomain() const
{
    return true;
}

bool RingQImpl::myIsField() const
{
    return true;
}

ConstRefRingElem RingQImpl::myZero() const
{
    return myZeroElem;
}

ConstRefRingElem RingQImpl::myOne() const
{
    return myOneElem;
}

RawPtr RingQImpl::myNew() const
{
    // No mpq_init follows, so myTake must hand out a rational that is already initialised. Its old
    // contents are not relied on, which is why zero is written explicitly.
    mpq_ptr const x = myRecycled->myTake();
    mpq_set_ui(x, 0, 1);
    return RawPtr(x);
}

RawPtr RingQImpl::myNew(const MachineInteger& n) const
{
    const RawPtr x(myRecycled->myTake());
    myAssign(x, n);
    return x;
}

RawPtr RingQImpl::myNew(const ZZ& N) const
{
    mpq_ptr const x = myRecycled->myTake();
    mpq_set_z(x, mpzref(N));
    return RawPtr(x);
}

RawPtr RingQImpl::myNew(const QQ& q) const
{
    mpq_ptr const x = myRecycled->myTake();
    mpq_set(x, mpqref(q));
    return RawPtr(x);
}

RawPtr RingQImpl::myNew(ConstRawPtr x) const
{
    mpq_ptr const copy = myRecycled->myTake();
    mpq_set(copy, Import(x));
    return RawPtr(copy);
}

void RingQImpl::myDelete(RawPtr x) const
{
    // No mpq_clear here: the value goes back whole, to be handed out again, so x must not be used
    // afterwards.
    myRecycled->myGive(Import(x));
}

void RingQImpl::mySwap(RawPtr x, RawPtr y) const
{
    // What mpq_swap does, without the call: a GMP value is its fields.
    std::swap(*Import(x), *Import(y));
}

void RingQImpl::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    mpq_set(Import(lhs), Import(x));
}

void RingQImpl::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    // Two GMP calls are needed because the signed one cannot take the largest unsigned values.
    // With denominator 1 the result is in lowest terms at once.
    if (IsNegative(n))
        mpq_set_si(Import(lhs), AsSignedWord(n), 1);
    else
        mpq_set_ui(Import(lhs), AsUnsignedWord(n), 1);
}

void RingQImpl::myAssign(RawPtr lhs, const ZZ& N) const
{
    mpq_set_z(Import(lhs), mpzref(N));
}

void RingQImpl::myAssign(RawPtr lhs, const QQ& q) const
{
    mpq_set(Import(lhs), mpqref(q));
}

void RingQImpl::myAssignZero(RawPtr lhs) const
{
    mpq_set_ui(Import(lhs), 0, 1);
}

void RingQImpl::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    mpq_neg(Import(lhs), Import(x));
}

void RingQImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    // GMP lets lhs be x or y, and keeps the result in lowest terms as long as the operands are.
    // Many tests in this class rely on that form.
    mpq_add(Import(lhs), Import(x), Import(y));
}

void RingQImpl::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    mpq_sub(Import(lhs), Import(x), Import(y));
}

void RingQImpl::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    mpq_mul(Import(lhs), Import(x), Import(y));
}

namespace {

// Correct only for values in lowest terms, where an integer has denominator exactly 1; an
// unreduced 6/3 would be missed.
bool IsIntegerValue(mpq_srcptr q) noexcept
{
    return mpz_cmp_ui(mpq_denref(q), 1) == 0;
}

} // namespace

// Adds y*z to lhs and tells whether the sum is zero. With three integers the numerators alone are
// worked on, which avoids the gcds of rational arithmetic, and the denominator stays 1: 6 + (-2)*3
// leaves 0/1 and returns true.
bool RingQImpl::myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const
{
    if (IsIntegerValue(Import(lhs)) && IsIntegerValue(Import(y)) && IsIntegerValue(Import(z))) {
        mpz_addmul(mpq_numref(Import(lhs)), mpq_numref(Import(y)), mpq_numref(Import(z)));
        return mpq_sgn(Import(lhs)) == 0;
    }
    return RingBase::myAddMulIsZero(lhs, y, z);
}

// As above, but the caller lends tmp for the product. It must not be lhs, which would be
// overwritten before the addition. Its contents afterwards are not to be relied on, since the
// integer case leaves it untouched.
bool RingQImpl::myAddMulIsZero(RawPtr lhs, RawPtr tmp, ConstRawPtr y, ConstRawPtr z) const
{
    if (IsIntegerValue(Import(lhs)) && IsIntegerValue(Import(y)) && IsIntegerValue(Import(z))) {
        mpz_addmul(mpq_numref(Import(lhs)), mpq_numref(Import(y)), mpq_numref(Import(z)));
        return mpq_sgn(Import(lhs)) == 0;
    }
    mpq_mul(Import(tmp), Import(y), Import(z));
    mpq_add(Import(lhs), Import(lhs), Import(tmp));
    return mpq_sgn(Import(lhs)) == 0;
}

void RingQImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    // The caller must rule out a zero divisor, on which GMP ends the process. Where y may be zero,
    // myIsDivisible is the function to call.
    ZARTA_DEBUG_ASSERT(mpq_sgn(Import(y)) != 0);
    mpq_div(Import(lhs), Import(x), Import(y));
}

// In a field only a zero divisor fails; lhs is then left unchanged.
bool RingQImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (mpq_sgn(Import(y)) == 0)
        return false;
    mpq_div(Import(lhs), Import(x), Import(y));
    return true;
}

// x + n*1 and x - n*1 change only the numerator, num(x) +- n*den(x), and stay in lowest terms.
void RingQImpl::myAddScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    // Once x is in lhs, both numerator and denominator can be read from lhs: 3/4 + 2 becomes (3 +
    // 2*4)/4 = 11/4. No gcd is needed, because a common factor of the new numerator and the
    // denominator would also divide the old numerator.
    SetUnlessSame(lhs, x);
    // The GMP calls take an unsigned multiplier, so a negative n is subtracted by its magnitude:
    // 3/4 + (-1) gives (3 - 4)/4 = -1/4.
    if (IsNegative(n))
        mpz_submul_ui(mpq_numref(Import(lhs)), mpq_denref(Import(lhs)), uabs(n));
    else
        mpz_addmul_ui(mpq_numref(Import(lhs)), mpq_denref(Import(lhs)), AsUnsignedWord(n));
}

void RingQImpl::myAddScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    SetUnlessSame(lhs, x);
    mpz_addmul(mpq_numref(Import(lhs)), mpq_denref(Import(lhs)), mpzref(N));
}

void RingQImpl::myAddScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    // A rational scalar can change the denominator, as in 1/2 + 1/2 = 1, so the shortcut through
    // the numerator does not apply.
    mpq_add(Import(lhs), Import(x), mpqref(q));
}

void RingQImpl::mySubScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    SetUnlessSame(lhs, x);
    // The calls are the reverse of those in myAddScalar: taking away a negative n adds its
    // magnitude.
    if (IsNegative(n))
        mpz_addmul_ui(mpq_numref(Import(lhs)), mpq_denref(Import(lhs)), uabs(n));
    else
        mpz_submul_ui(mpq_numref(Import(lhs)), mpq_denref(Import(lhs)), AsUnsignedWord(n));
}

void RingQImpl::mySubScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    SetUnlessSame(lhs, x);
    mpz_submul(mpq_numref(Import(lhs)), mpq_denref(Import(lhs)), mpzref(N));
}

void RingQImpl::mySubScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    mpq_sub(Import(lhs), Import(x), mpqref(q));
}

void RingQImpl::myScalarSub(RawPtr lhs, const MachineInteger& n, ConstRawPtr x) const
{
    // Computes n - x as -(x - n): for n = 2 and x = 3/4 the first step leaves -5/4 and the
    // negation 5/4.
    mySubScalar(lhs, x, n);
    mpq_neg(Import(lhs), Import(lhs));
}

void RingQImpl::myScalarSub(RawPtr lhs, const ZZ& N, ConstRawPtr x) const
{
    mySubScalar(lhs, x, N);
    mpq_neg(Import(lhs), Import(lhs));
}

void RingQImpl::myScalarSub(RawPtr lhs, const QQ& q, ConstRawPtr x) const
{
    mpq_sub(Import(lhs), mpqref(q), Import(x));
}

void RingQImpl::myMulScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    // Unlike a sum with an integer, a product may need reducing, as 5/6 * 3 = 5/2 does, so it goes
    // through GMP's rational product. The view spares building a rational for n.
    const IntegerAsRational image(n);
    mpq_mul(Import(lhs), Import(x), image.get());
}

void RingQImpl::myMulScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    const IntegerAsRational image(mpzref(N));
    mpq_mul(Import(lhs), Import(x), image.get());
}

void RingQImpl::myMulScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    mpq_mul(Import(lhs), Import(x), mpqref(q));
}

bool RingQImpl::myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const
{
    // Each sign has its own comparison, so that n is passed in a type that can hold it.
    if (IsNegative(n))
        return mpq_cmp_si(Import(x), AsSignedWord(n), 1) == 0;
    return mpq_cmp_ui(Import(x), AsUnsignedWord(n), 1) == 0;
}

bool RingQImpl::myIsEqualScalar(ConstRawPtr x, const ZZ& N) const
{
    return mpq_cmp_z(Import(x), mpzref(N)) == 0;
}

bool RingQImpl::myIsEqualScalar(ConstRawPtr x, const QQ& q) const
{
    return mpq_equal(Import(x), mpqref(q)) != 0;
}

bool RingQImpl::myIsInvertible(ConstRawPtr x) const
{
    return mpq_sgn(Import(x)) != 0;
}

void RingQImpl::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myFieldGcd(lhs, x, y);
}

void RingQImpl::myOutput(std::ostream& out, ConstRawPtr x) const
{
    const mpq_srcptr q = Import(x);
    // The 3 extra characters are for a minus sign, the slash and the terminating null: -3/4 needs
    // 1 + 1 + 3 = 5.
    std::string text(mpz_sizeinbase(mpq_numref(q), 10) + mpz_sizeinbase(mpq_denref(q), 10) + 3,
                     '\0');
    mpq_get_str(text.data(), 10, q);
    // The size was an upper bound, as an integer has no slash and the digit counts may be one too
    // high; the unused tail must not be printed.
    text.resize(std::char_traits<char>::length(text.c_str()));
    out << text;
}

bool RingQImpl::myIsOutputAtom(ConstRawPtr x) const
{
    // Only non-negative integers such as 7 qualify; 3/4 and -2 do not.
    return mpz_cmp_ui(mpq_denref(Import(x)), 1) == 0 && mpq_sgn(Import(x)) >= 0;
}

bool RingQImpl::myIsOutputWithMinus(ConstRawPtr x) const
{
    return mpq_sgn(Import(x)) < 0;
}

void RingQImpl::myOutputSelf(std::ostream& out) const
{
    out << "QQ";
}

void RingQImpl::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut << OpenMathSymbol("setname1", "Q");
}

void RingQImpl::myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "NormalizedRational");
    // Both parts are sent even for an integer, so 5 goes out as 5 and 1.
    OMOut << ZZ(CopyFromMPZ(), mpq_numref(Import(x)));
    OMOut << ZZ(CopyFromMPZ(), mpq_denref(Import(x)));
    OMOut->mySendApplyEnd();
}

bool RingQImpl::myIsZero(ConstRawPtr x) const
{
    return mpq_sgn(Import(x)) == 0;
}

bool RingQImpl::myIsOne(ConstRawPtr x) const
{
    return mpq_cmp_ui(Import(x), 1, 1) == 0;
}

bool RingQImpl::myIsMinusOne(ConstRawPtr x) const
{
    return mpq_cmp_si(Import(x), -1, 1) == 0;
}

bool RingQImpl::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    if (mpq_sgn(Import(x)) == 0) {
        N = 0;
        return true;
    }
    // N keeps its old value when the answer is false.
    if (mpz_cmp_ui(mpq_denref(Import(x)), 1) != 0)
        return false;
    mpz_set(mpzref(N), mpq_numref(Import(x)));
    return true;
}

bool RingQImpl::myIsRational(QQ& q, ConstRawPtr x) const
{
    mpq_set(mpqref(q), Import(x));
    return true;
}

// Numerator and denominator are each split into mantissa and exponent, since either may be far
// beyond the doubles while their quotient is not. The mantissas are truncated to doubles before
// the division, so d is an approximation and need not be the nearest double.
bool RingQImpl::myIsDouble(double& d, ConstRawPtr x) const
{
    if (mpq_sgn(Import(x)) == 0) {
        d = 0.0;
        return true;
    }
    long numExponent = 0;
    long denExponent = 0;
    const double numMantissa = mpz_get_d_2exp(&numExponent, mpq_numref(Import(x)));
    const double denMantissa = mpz_get_d_2exp(&denExponent, mpq_denref(Import(x)));
    // For 3/4 the parts are 0.75*2^2 and 0.5*2^3, giving mantissa 1.5 and exponent -1; the halving
    // below turns this into 0.75 and 0.
    double mantissa = numMantissa / denMantissa;
    long exponent = numExponent - denExponent;
    // Both mantissas lie in [0.5, 1) in magnitude; halving brings the quotient there too, so
    // that the bounds below are those of the normal doubles.
    if (std::fabs(mantissa) >= 1.0) {
        mantissa /= 2.0;
        ++exponent;
    }
    // The smallest normal double is 2^-1022 = 0.5*2^-1021. Anything smaller in magnitude counts as
    // zero and still succeeds, so true does not mean that x is zero when d is.
    if (exponent < -1021) {
        d = 0.0;
        return true;
    }
    // A mantissa below 1 times 2^1024 still fits a double; beyond that the call fails and d is not
    // written.
    if (exponent > 1024)
        return false;
    d = std::ldexp(mantissa, static_cast<int>(exponent));
    return true;
}

bool RingQImpl::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    return mpq_equal(Import(x), Import(y)) != 0;
}

int RingQImpl::myCmp(ConstRawPtr x, ConstRawPtr y) const
{
    // Only the sign of the result has a meaning, not its size.
    return mpq_cmp(Import(x), Import(y));
}

int RingQImpl::mySign(ConstRawPtr x) const
{
    return mpq_sgn(Import(x));
}

// Returns whether x is an integer, with its floor in N either way. The division rounds towards
// minus infinity, so -7/2 gives -4 and not -3.
bool RingQImpl::myFloor(ZZ& N, ConstRawPtr x) const
{
    const mpq_srcptr q = Import(x);
    if (mpz_cmp_ui(mpq_denref(q), 1) == 0) {
        mpz_set(mpzref(N), mpq_numref(q));
        return true;
    }
    mpz_fdiv_q(mpzref(N), mpq_numref(q), mpq_denref(q));
    return false;
}

ideal RingQImpl::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return NewFieldIdeal(ring(this), gens);
}

RingHom RingQImpl::myCompose(const RingHom& phi, const RingHom& theta) const
{
    // A map out of the rationals is fixed by its values on the integers. The composite is
    // therefore restricted to them through the embedding, and a new map is induced from that,
    // instead of keeping phi and theta as a chain.
    return myNewInducedHom(phi(theta(myEmbeddingHomValue)));
}

void RingQImpl::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    ZARTA_DEBUG_ASSERT(n >= 0);
    // Tested before any work, because GMP ends the process when a number outgrows its limits. Both
    // parts are checked, as either may be the large one.
    if (PowerTooBig(mpq_numref(Import(x)), n) || PowerTooBig(mpq_denref(Import(x)), n))
        ZARTA_THROW(ERR::ExpTooBig, "power(r,N)");
    // Powers of coprime parts are coprime and the denominator stays positive, so the result is
    // in lowest terms without a canonicalisation.
    // Through ZZ's power, which can be interrupted while a large one runs.
    ZZ numerator;
    ZZ denominator;
    // The parts are copied out first, so lhs may be x. For x = -2/3 and n = 3 the powers are -8
    // and 27; n = 0 gives 1/1 for every x, zero included.
    mpz_set(mpzref(numerator), mpq_numref(Import(x)));
    mpz_set(mpzref(denominator), mpq_denref(Import(x)));
    ZZ top = power(numerator, n);
    ZZ bottom = power(denominator, n);
    // Swapping hands over the limbs without a copy. As lhs is first touched here, an exception
    // from the powers above leaves it as it was.
    mpz_swap(mpq_numref(Import(lhs)), mpzref(top));
    mpz_swap(mpq_denref(Import(lhs)), mpzref(bottom));
}

const ring& RingQImpl::myBaseRing() const
{
    return myZZ;
}

void RingQImpl::myGetNum(RawPtr numerator, ConstRawPtr x) const
{
    // The target is a value of the ring of integers, whose layout is left to that ring, so it is
    // written through that ring's own myAssign. The numerator carries the sign of x.
    myZZ->myAssign(numerator, ZZ(CopyFromMPZ(), mpq_numref(Import(x))));
}

void RingQImpl::myGetDen(RawPtr denominator, ConstRawPtr x) const
{
    // The denominator is positive, and it is 1 when x is zero.
    myZZ->myAssign(denominator, ZZ(CopyFromMPZ(), mpq_denref(Import(x))));
}

const RingHom& RingQImpl::myEmbeddingHom() const
{
    return myEmbeddingHomValue;
}

RingHom RingQImpl::myNewInducedHom(const RingHom& phi) const
{
    // Nothing about phi is tested here: a denominator that it sends to zero shows only when the
    // map is applied to such a value.
    return RingHom(new InducedHomImpl(FractionField(this), phi));
}

// ---------------------------------------------------------------------------------------------
// Free functions

FractionField NewRingQQ(const ring& Z)
{
    // Must precede the construction, which casts Z to RingZImpl by reference and would otherwise
    // fail with a bare std::bad_cast.
    if (!IsZZ(Z))
        ZARTA_THROW(ERR::NotRingZ, "NewRingQQ");
    return FractionField(new RingQImpl(Z));
}

bool IsQQ(const ring& R)
{
    // Goes by the implementation class, so any ring made by NewRingQQ is recognised, not just the
    // global one.
    return dynamic_cast<const RingQImpl*>(R.myRawPtr()) != nullptr;
}

bool RingQStillInUse(const ring& Q)
{
    // One reference is taken to be the handle Q itself; a higher count means that something else
    // still holds the ring.
    return static_cast<std::uint32_t>(Q->myRefCount()) > 1u;
}

const ring& RingQ()
{
    return GlobalManagerPtr("RingQ()")->myRingQ();
}

RingHom QQEmbeddingHom(const ring& S)
{
    // NB: RingQ() first, so that without a manager the error names it whatever the compiler's
    // order of evaluating arguments.
    const FractionField Q(RingQ());
    return InducedHom(Q, ZZEmbeddingHom(S));
}

} // namespace Zarta
