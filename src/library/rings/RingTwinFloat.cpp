// Twin-float rings: values are pairs of GMP floats in pool slices, checked after every operation;
// also the recognition of rationals, the output and the composites of maps out of these rings.
#include "Zarta/RingTwinFloat.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/error.h"

#include <gmp.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>

namespace Zarta {

namespace {

// The twins x0 and x1 of a value.
mpf_ptr Twin0(RawPtr x) noexcept
{
    return static_cast<mpf_ptr>(x.myRawPtr());
}

mpf_ptr Twin1(RawPtr x) noexcept
{
    return static_cast<mpf_ptr>(x.myRawPtr()) + 1;
}

mpf_srcptr Twin0(ConstRawPtr x) noexcept
{
    return static_cast<mpf_srcptr>(x.myRawPtr());
}

mpf_srcptr Twin1(ConstRawPtr x) noexcept
{
    return static_cast<mpf_srcptr>(x.myRawPtr()) + 1;
}

// A GMP float of a given precision for the length of a scope.
class TmpFloat
{
public:
    explicit TmpFloat(std::int64_t precision)
    {
        mpf_init2(myValue, static_cast<mp_bitcnt_t>(precision));
    }
    TmpFloat(const TmpFloat&) = delete;
    TmpFloat& operator=(const TmpFloat&) = delete;
    ~TmpFloat() { mpf_clear(myValue); }

    operator mpf_ptr() noexcept { return myValue; }

private:
    mpf_t myValue;
};

// The largest binary exponent, in magnitude, of a twin.  A product or quotient of two values
// within it stays far inside GMP's exponent range (which GMP never checks) on every platform,
// and a result beyond it is refused before it can be used again.
constexpr long ourMaxExponent = 1L << 30;

// The precision bounds of the constructor: accuracy and buffer bits, and noise bits.
constexpr std::int32_t ourMinBits = 8;
constexpr std::int32_t ourMaxBits = 8388608;
constexpr std::int32_t ourMinNoise = 32;
constexpr std::int32_t ourMaxNoise = 1024;

[[noreturn]] void ThrowInsufficientPrecision()
{
    throw RingTwinFloat::InsufficientPrecision();
}

// GMP's mpf_sgn, a macro, as a function that accepts a TmpFloat too.
int Sign(mpf_srcptr f) noexcept
{
    return mpf_sgn(f);
}

// The base-2 exponent e of f = m*2^e with 1/2 <= |m| < 1; 0 for f = 0.
long BinaryExponent(mpf_srcptr f) noexcept
{
    long e = 0;
    mpf_get_d_2exp(&e, f);
    return e;
}

bool IsExponentInRange(mpf_srcptr f) noexcept
{
    const long e = BinaryExponent(f);
    return -ourMaxExponent <= e && e <= ourMaxExponent;
}

// The number of leading bits on which a and b agree, at most limit: from GMP's relative
// difference |a - b|/|a| at 32 bits.
std::int32_t AgreementBits(mpf_srcptr a, mpf_srcptr b, std::int32_t limit)
{
    TmpFloat d(32);
    mpf_reldiff(d, a, b);
    mpf_abs(d, d);
    if (Sign(d) == 0)
        return limit;
    if (mpf_cmp_ui(d, 1) >= 0)
        return 0;
    const long e = BinaryExponent(d);
    if (e == 0)
        return 0;
    return -e < limit ? static_cast<std::int32_t>(-e) : limit;
}

// Writes f with digits decimal digits as "0.ddd" or "-0.ddd", then "*10^E" or "*10^(E)" for
// a non-zero decimal exponent E.  Precondition: digits >= 1.
void OutputDecimal(std::ostream& out, mpf_srcptr f, std::int64_t digits)
{
    // NB: GMP writes digits + 2 characters at most into a caller's buffer; a buffer of its own
    // would come from the memory functions the global manager may have replaced.
    std::string text(static_cast<std::size_t>(digits) + 2, '\0');
    mp_exp_t E = 0;
    mpf_get_str(text.data(), &E, 10, static_cast<std::size_t>(digits), f);
    text.resize(std::char_traits<char>::length(text.c_str()));
    if (Sign(f) < 0)
        out << "-0." << text.substr(1);
    else
        out << "0." << text;
    if (E > 0)
        out << "*10^" << E;
    else if (E < 0)
        out << "*10^(" << E << ")";
}

std::int32_t ClampBits(std::int64_t bits) noexcept
{
    if (bits < ourMinBits)
        return ourMinBits;
    if (bits > ourMaxBits)
        return ourMaxBits;
    return static_cast<std::int32_t>(bits);
}

// Even, 32..1024; an odd N is raised by one.
std::int32_t ClampNoise(std::int64_t N) noexcept
{
    // NB: tested before N + 1 is formed, so that no argument overflows.
    if (N >= ourMaxNoise - 1)
        return ourMaxNoise;
    const std::int64_t half = (N + 1) / 2;
    if (half < ourMinNoise / 2)
        return ourMinNoise;
    return static_cast<std::int32_t>(2 * half);
}

// Whether a MachineInteger lies in 0..2^31 - 1.
bool IsNonNegativeSignedWord(const MachineInteger& n) noexcept
{
    return !IsNegative(n) && IsSignedWord(n);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RingTwinFloatBase, RingTwinFloat and its exception

RingTwinFloatBase::~RingTwinFloatBase() = default;

RingElem RingTwinFloatBase::mySymbolValue(const symbol& /*s*/) const
{
    ZARTA_THROW("This ring has no symbols", "RingTwinFloatBase::mySymbolValue");
}

RingTwinFloat::InsufficientPrecision::InsufficientPrecision()
    : ErrorInfo(ERR::InsuffPrec, "RingTwinFloat arithmetic")
{}

RingTwinFloat::RingTwinFloat(const RingTwinFloatBase* RR) noexcept : ring(RR) {}

// ---------------------------------------------------------------------------------------------
// The composite of two maps, the inner one out of a twin-float ring

class RingTwinFloatImpl::ComposedHomImpl : public RingHomBase
{
public:
    ComposedHomImpl(const RingHom& phi, const RingHom& theta)
        : RingHomBase(domain(theta), codomain(phi)), myPhi(phi), myTheta(theta)
    {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        RingElem middle(codomain(myTheta));
        myTheta->myApply(raw(middle), arg);
        myPhi->myApply(image, raw(middle));
    }

private:
    const RingHom myPhi;
    const RingHom myTheta;
};

// ---------------------------------------------------------------------------------------------
// RingTwinFloatImpl: construction

RingTwinFloatImpl::RandomState::RandomState()
{
    // No seed is ever set: every ring replays the same sequence from its creation.
    gmp_randinit_default(myState);
}

RingTwinFloatImpl::RandomState::~RandomState()
{
    gmp_randclear(myState);
}

RingTwinFloatImpl::RingTwinFloatImpl(std::int64_t A, std::int64_t B, std::int64_t N)
    : myMemMgr(2 * sizeof(__mpf_struct), "RingTwinFloatImpl.myMemMgr"),
      myAccuracyBitsValue(ClampBits(A)), myBufferBitsValue(ClampBits(B)),
      myNoiseBitsValue(ClampNoise(N)),
      myPrecisionBits(myAccuracyBitsValue + myBufferBitsValue + myNoiseBitsValue)
{
    myZeroPtr = std::make_unique<RingElem>(ring(this));
    myOnePtr = std::make_unique<RingElem>(ring(this), 1);
    myMinusOnePtr = std::make_unique<RingElem>(ring(this), -1);
    myRefCountZero();
}

RingTwinFloatImpl::~RingTwinFloatImpl() = default;

// ---------------------------------------------------------------------------------------------
// RingTwinFloatImpl: the perturbation, the check and the fuzzy comparison

void RingTwinFloatImpl::myPerturb(RawPtr x) const
{
    const std::int32_t halfNoise = myNoiseBitsValue / 2;
    TmpFloat u(myNoiseBitsValue);
    while (true) {
        mpf_urandomb(u, myRandomState.myState, static_cast<mp_bitcnt_t>(myNoiseBitsValue));
        if (Sign(u) == 0)
            continue;
        mpf_mul_2exp(u, u, 1);
        mpf_sub_ui(u, u, 1);
        // NB: u = 0 (a draw of exactly 1/2) is drawn again too: it would leave the twins equal,
        // and a value without spread carries no error.
        if (Sign(u) != 0 && -BinaryExponent(u) < halfNoise)
            break;
    }
    mpf_div_2exp(u, u, static_cast<mp_bitcnt_t>(myAccuracyBitsValue + myBufferBitsValue));
    mpf_mul(u, u, Twin0(x));
    mpf_add(Twin1(x), Twin0(x), u);
}

void RingTwinFloatImpl::myCheck(RawPtr x) const
{
    if (!IsExponentInRange(Twin0(x)) || !IsExponentInRange(Twin1(x))) {
        myAssignZero(x);
        ZARTA_THROW(ERR::ExpTooBig, "RingTwinFloat arithmetic");
    }
    if (Sign(Twin0(x)) != Sign(Twin1(x)))
        ThrowInsufficientPrecision();
    const std::int32_t bits = AgreementBits(Twin0(x), Twin1(x), myPrecisionBits);
    if (bits < myAccuracyBitsValue)
        ThrowInsufficientPrecision();
    // Twins that agree too well no longer show the error: make a fresh twin.
    if (bits >= myPrecisionBits - myNoiseBitsValue / 2)
        myPerturb(x);
}

bool RingTwinFloatImpl::myIsFuzzyEqualAbs(ConstRawPtr x, ConstRawPtr y) const
{
    TmpFloat X(myPrecisionBits);
    TmpFloat Y(myPrecisionBits);
    mpf_abs(X, Twin0(x));
    mpf_abs(Y, Twin0(y));
    const int order = mpf_cmp(X, Y);
    if (order == 0)
        return true;
    TmpFloat sx(myPrecisionBits);
    TmpFloat sy(myPrecisionBits);
    mpf_sub(sx, Twin0(x), Twin1(x));
    mpf_abs(sx, sx);
    mpf_sub(sy, Twin0(y), Twin1(y));
    mpf_abs(sy, sy);
    TmpFloat tx(myPrecisionBits);
    TmpFloat ty(myPrecisionBits);
    const auto innerShift = static_cast<mp_bitcnt_t>(myNoiseBitsValue / 2);
    mpf_div_2exp(tx, sx, innerShift);
    mpf_div_2exp(ty, sy, innerShift);
    TmpFloat left(myPrecisionBits);
    TmpFloat right(myPrecisionBits);
    if (order > 0) {
        mpf_sub(left, X, sx);
        mpf_add(right, Y, sy);
        if (mpf_cmp(left, right) >= 0)
            return false;
        mpf_sub(left, X, tx);
        mpf_add(right, Y, ty);
        if (mpf_cmp(left, right) < 0)
            return true;
    } else {
        mpf_add(left, X, sx);
        mpf_sub(right, Y, sy);
        if (mpf_cmp(left, right) <= 0)
            return false;
        mpf_add(left, X, tx);
        mpf_sub(right, Y, ty);
        if (mpf_cmp(left, right) > 0)
            return true;
    }
    ThrowInsufficientPrecision();
}

// ---------------------------------------------------------------------------------------------
// RingTwinFloatImpl: the ring operations

void RingTwinFloatImpl::myCharacteristic(ZZ& C) const
{
    C = 0;
}

bool RingTwinFloatImpl::myIsCommutative() const
{
    return true;
}

bool RingTwinFloatImpl::myIsIntegralDomain() const
{
    return true;
}

bool RingTwinFloatImpl::myIsOrderedDomain() const
{
    return true;
}

bool RingTwinFloatImpl::myIsField() const
{
    return true;
}

ConstRefRingElem RingTwinFloatImpl::myZero() const
{
    return *myZeroPtr;
}

ConstRefRingElem RingTwinFloatImpl::myOne() const
{
    return *myOnePtr;
}

RawPtr RingTwinFloatImpl::myNew() const
{
    void* const slice = myMemMgr.alloc();
    const auto twins = static_cast<mpf_ptr>(slice);
    mpf_init2(twins, static_cast<mp_bitcnt_t>(myPrecisionBits));
    mpf_init2(twins + 1, static_cast<mp_bitcnt_t>(myPrecisionBits));
    return RawPtr(slice);
}

RawPtr RingTwinFloatImpl::myNew(const MachineInteger& n) const
{
    const RawPtr x = myNew();
    myAssign(x, n);
    return x;
}

RawPtr RingTwinFloatImpl::myNew(const ZZ& N) const
{
    if (mpz_sizeinbase(mpzref(N), 2) > static_cast<std::size_t>(ourMaxExponent))
        ZARTA_THROW(ERR::ExpTooBig, "RingTwinFloatImpl::myNew(ZZ)");
    const RawPtr x = myNew();
    myAssignInteger(x, mpzref(N));
    return x;
}

namespace {

// Whether the float of q stays within the exponent range.
bool IsRationalInRange(const QQ& q) noexcept
{
    const auto numBits = static_cast<long>(mpz_sizeinbase(mpq_numref(mpqref(q)), 2));
    const auto denBits = static_cast<long>(mpz_sizeinbase(mpq_denref(mpqref(q)), 2));
    // The exponent of q lies in numBits - denBits .. numBits - denBits + 1.
    return numBits - denBits + 1 <= ourMaxExponent && numBits - denBits >= -ourMaxExponent;
}

} // namespace

RawPtr RingTwinFloatImpl::myNew(const QQ& q) const
{
    if (!IsRationalInRange(q))
        ZARTA_THROW(ERR::ExpTooBig, "RingTwinFloatImpl::myNew(QQ)");
    const RawPtr x = myNew();
    myAssign(x, q);
    return x;
}

RawPtr RingTwinFloatImpl::myNew(ConstRawPtr x) const
{
    const RawPtr copy = myNew();
    myAssign(copy, x);
    return copy;
}

void RingTwinFloatImpl::myDelete(RawPtr x) const
{
    mpf_clear(Twin0(x));
    mpf_clear(Twin1(x));
    myMemMgr.free(x.myRawPtr());
}

void RingTwinFloatImpl::mySwap(RawPtr x, RawPtr y) const
{
    mpf_swap(Twin0(x), Twin0(y));
    mpf_swap(Twin1(x), Twin1(y));
}

void RingTwinFloatImpl::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    mpf_set(Twin0(lhs), Twin0(x));
    mpf_set(Twin1(lhs), Twin1(x));
}

void RingTwinFloatImpl::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    if (uabs(n) == 0) {
        myAssignZero(lhs);
        return;
    }
    if (IsNegative(n))
        mpf_set_si(Twin0(lhs), AsSignedWord(n));
    else
        mpf_set_ui(Twin0(lhs), AsUnsignedWord(n));
    myPerturb(lhs);
}

void RingTwinFloatImpl::myAssignInteger(RawPtr lhs, mpz_srcptr N) const
{
    if (mpz_sgn(N) == 0) {
        myAssignZero(lhs);
        return;
    }
    mpf_set_z(Twin0(lhs), N);
    myPerturb(lhs);
}

void RingTwinFloatImpl::myAssign(RawPtr lhs, const ZZ& N) const
{
    if (mpz_sizeinbase(mpzref(N), 2) > static_cast<std::size_t>(ourMaxExponent))
        ZARTA_THROW(ERR::ExpTooBig, "RingTwinFloatImpl::myAssign(RawPtr,ZZ)");
    myAssignInteger(lhs, mpzref(N));
}

void RingTwinFloatImpl::myAssign(RawPtr lhs, const QQ& q) const
{
    if (!IsRationalInRange(q))
        ZARTA_THROW(ERR::ExpTooBig, "RingTwinFloatImpl::myAssign(RawPtr,QQ)");
    const mpq_srcptr value = mpqref(q);
    if (mpz_cmp_ui(mpq_denref(value), 1) == 0) {
        myAssignInteger(lhs, mpq_numref(value));
        return;
    }
    mpf_set_q(Twin0(lhs), value);
    myPerturb(lhs);
}

void RingTwinFloatImpl::myAssignZero(RawPtr lhs) const
{
    mpf_set_ui(Twin0(lhs), 0);
    mpf_set_ui(Twin1(lhs), 0);
}

void RingTwinFloatImpl::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    mpf_neg(Twin0(lhs), Twin0(x));
    mpf_neg(Twin1(lhs), Twin1(x));
}

void RingTwinFloatImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(x)) {
        myAssign(lhs, y);
        return;
    }
    if (myIsZero(y)) {
        myAssign(lhs, x);
        return;
    }
    if (Sign(Twin0(x)) != Sign(Twin0(y)) && myIsFuzzyEqualAbs(x, y)) {
        myAssignZero(lhs);
        return;
    }
    mpf_add(Twin0(lhs), Twin0(x), Twin0(y));
    mpf_add(Twin1(lhs), Twin1(x), Twin1(y));
    myCheck(lhs);
}

void RingTwinFloatImpl::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(x)) {
        myNegate(lhs, y);
        return;
    }
    if (myIsZero(y)) {
        myAssign(lhs, x);
        return;
    }
    if (Sign(Twin0(x)) == Sign(Twin0(y)) && myIsFuzzyEqualAbs(x, y)) {
        myAssignZero(lhs);
        return;
    }
    mpf_sub(Twin0(lhs), Twin0(x), Twin0(y));
    mpf_sub(Twin1(lhs), Twin1(x), Twin1(y));
    myCheck(lhs);
}

void RingTwinFloatImpl::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(x) || myIsZero(y)) {
        myAssignZero(lhs);
        return;
    }
    mpf_mul(Twin0(lhs), Twin0(x), Twin0(y));
    mpf_mul(Twin1(lhs), Twin1(x), Twin1(y));
    myCheck(lhs);
}

void RingTwinFloatImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    // NB: GMP ends the process on a division by zero, so neither twin of y may be zero.
    if (myIsZero(y))
        ZARTA_THROW(ERR::DivByZero, "RingTwinFloatImpl::myDiv");
    if (Sign(Twin1(y)) == 0)
        ThrowInsufficientPrecision();
    if (myIsZero(x)) {
        myAssignZero(lhs);
        return;
    }
    mpf_div(Twin0(lhs), Twin0(x), Twin0(y));
    mpf_div(Twin1(lhs), Twin1(x), Twin1(y));
    myCheck(lhs);
}

bool RingTwinFloatImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(y))
        return false;
    myDiv(lhs, x, y);
    return true;
}

bool RingTwinFloatImpl::myIsInvertible(ConstRawPtr x) const
{
    return !myIsZero(x);
}

void RingTwinFloatImpl::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myFieldGcd(lhs, x, y);
}

bool RingTwinFloatImpl::myIsOutputWithMinus(ConstRawPtr x) const
{
    return mySign(x) < 0;
}

bool RingTwinFloatImpl::myIsZero(ConstRawPtr x) const
{
    return Sign(Twin0(x)) == 0;
}

bool RingTwinFloatImpl::myIsOne(ConstRawPtr x) const
{
    return myIsEqual(x, raw(*myOnePtr));
}

bool RingTwinFloatImpl::myIsMinusOne(ConstRawPtr x) const
{
    return myIsEqual(x, raw(*myMinusOnePtr));
}

bool RingTwinFloatImpl::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    return myCmp(x, y) == 0;
}

int RingTwinFloatImpl::myCmp(ConstRawPtr x, ConstRawPtr y) const
{
    const int sx = Sign(Twin0(x));
    const int sy = Sign(Twin0(y));
    if (sy == 0)
        return sx;
    if (sx == 0)
        return -sy;
    if (sx != sy)
        return sx;
    if (myIsFuzzyEqualAbs(x, y))
        return 0;
    return mpf_cmp(Twin0(x), Twin0(y)) > 0 ? 1 : -1;
}

int RingTwinFloatImpl::mySign(ConstRawPtr x) const
{
    return Sign(Twin0(x));
}

ideal RingTwinFloatImpl::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return NewFieldIdeal(ring(this), gens);
}

RingHom RingTwinFloatImpl::myCompose(const RingHom& phi, const RingHom& theta) const
{
    return RingHom(new ComposedHomImpl(phi, theta));
}

void RingTwinFloatImpl::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    myBinaryPower(lhs, x, n);
}

std::int32_t RingTwinFloatImpl::myAccuracyBits() const
{
    return myAccuracyBitsValue;
}

// ---------------------------------------------------------------------------------------------
// RingTwinFloatImpl: recognition of rationals

bool RingTwinFloatImpl::myIsRationalNumDen(ZZ& N, ZZ& D, ConstRawPtr x) const
{
    if (myIsZero(x)) {
        N = 0;
        D = 1;
        return true;
    }
    const std::int64_t precision = std::int64_t{myPrecisionBits} + 32;
    const int sigma = Sign(Twin0(x));
    TmpFloat spread(precision);
    TmpFloat lo(precision);
    TmpFloat hi(precision);
    TmpFloat scratch(precision);
    mpf_sub(spread, Twin0(x), Twin1(x));
    mpf_abs(spread, spread);
    mpf_abs(lo, Twin0(x));
    mpf_sub(lo, lo, spread);
    mpf_abs(hi, Twin0(x));
    mpf_add(hi, hi, spread);
    // An interval that holds two integers holds many simple fractions.
    mpf_ceil(scratch, lo);
    mpf_sub(scratch, hi, scratch);
    if (mpf_cmp_ui(scratch, 1) > 0)
        ThrowInsufficientPrecision();

    // h/k is the newest convergent of the continued fraction of the interval's ends, hPrev/kPrev
    // the one before it.
    ZZ h(1), hPrev(0), k(0), kPrev(1), a, b;
    const auto appendQuotient = [&](const ZZ& quotient) {
        mpz_addmul(mpzref(hPrev), mpzref(quotient), mpzref(h));
        mpz_addmul(mpzref(kPrev), mpzref(quotient), mpzref(k));
        mpz_swap(mpzref(h), mpzref(hPrev));
        mpz_swap(mpzref(k), mpzref(kPrev));
    };
    mpz_set_f(mpzref(a), lo);
    mpz_set_f(mpzref(b), hi);
    // The denominators grow at least like the Fibonacci numbers, so an honest expansion ends
    // well within this bound; rounding must not make one run for ever.
    const std::int64_t maxSteps = 2 * precision + 64;
    std::int64_t steps = 0;
    bool endsAtInteger = false;
    while (mpz_cmp(mpzref(a), mpzref(b)) == 0) {
        appendQuotient(a);
        if (mpf_integer_p(lo) != 0) {
            endsAtInteger = true;
            break;
        }
        if (++steps > maxSteps)
            ThrowInsufficientPrecision();
        mpf_set_z(scratch, mpzref(a));
        mpf_sub(lo, lo, scratch);
        mpf_sub(hi, hi, scratch);
        // NB: GMP ends the process on a division by zero; only a value whose twins disagree
        // wildly gets here.
        if (Sign(lo) == 0 || Sign(hi) == 0)
            ThrowInsufficientPrecision();
        mpf_ui_div(lo, 1, lo);
        mpf_ui_div(hi, 1, hi);
        mpf_swap(lo, hi);
        mpz_set_f(mpzref(a), lo);
        mpz_set_f(mpzref(b), hi);
    }
    if (!endsAtInteger) {
        ZZ c;
        mpf_ceil(scratch, lo);
        mpz_set_f(mpzref(c), scratch);
        appendQuotient(c);
    }
    if (sigma < 0)
        mpz_neg(mpzref(h), mpzref(h));
    if (mpz_sgn(mpzref(k)) <= 0)
        ThrowInsufficientPrecision();

    TmpFloat error(precision);
    mpf_set_z(error, mpzref(h));
    mpf_set_z(scratch, mpzref(k));
    mpf_div(error, error, scratch);
    mpf_sub(error, error, Twin0(x));
    mpf_abs(error, error);
    TmpFloat tolerance(myPrecisionBits);
    mpf_sub(tolerance, Twin0(x), Twin1(x));
    mpf_abs(tolerance, tolerance);
    mpf_div_2exp(tolerance, tolerance, static_cast<mp_bitcnt_t>(myNoiseBitsValue / 2));
    if (mpf_cmp(error, tolerance) > 0)
        ThrowInsufficientPrecision();
    N = h;
    D = k;
    return true;
}

bool RingTwinFloatImpl::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    ZZ D;
    myIsRationalNumDen(N, D, x);
    return mpz_cmp_ui(mpzref(D), 1) == 0;
}

bool RingTwinFloatImpl::myIsRational(QQ& q, ConstRawPtr x) const
{
    ZZ N, D;
    myIsRationalNumDen(N, D, x);
    q = QQ(N, D, QQ::ReducedFlag::AlreadyReduced);
    return true;
}

bool RingTwinFloatImpl::myIsDouble(double& d, ConstRawPtr x) const
{
    long e = 0;
    const double mantissa = mpf_get_d_2exp(&e, Twin0(x));
    if (e < -1021) {
        d = 0.0;
        return true;
    }
    if (e > 1024)
        return false;
    d = std::ldexp(mantissa, static_cast<int>(e));
    return true;
}

bool RingTwinFloatImpl::myFloor(ZZ& N, ConstRawPtr x) const
{
    if (myIsInteger(N, x))
        return true;
    mpz_set_f(mpzref(N), Twin0(x));
    if (Sign(Twin0(x)) < 0)
        mpz_sub_ui(mpzref(N), mpzref(N), 1);
    // Only to raise InsufficientPrecision when x cannot be placed strictly between N and N + 1.
    const ConstRefRingElem X(ring(this), x);
    if (N < X)
        static_cast<void>(N + 1 > X);
    return false;
}

// ---------------------------------------------------------------------------------------------
// RingTwinFloatImpl: output

void RingTwinFloatImpl::myOutput(std::ostream& out, ConstRawPtr x) const
{
    try {
        ZZ N;
        if (myIsInteger(N, x)) {
            out << N;
            return;
        }
    } catch (const RingTwinFloat::InsufficientPrecision&) {
        // Not recognised: the decimal form below.
    }
    const std::int32_t bits = AgreementBits(Twin0(x), Twin1(x), myPrecisionBits);
    auto digits = static_cast<std::int64_t>(std::ceil(0.30103 * (bits - 1)));
    // NB: GMP takes 0 digits to mean all of them; only a value whose twins disagree gets here.
    if (digits < 1)
        digits = 1;
    OutputDecimal(out, Twin0(x), digits);
}

void RingTwinFloatImpl::myOutputSelf(std::ostream& out) const
{
    out << "RingTwinFloat(AccuracyBits=" << myAccuracyBitsValue
        << ", BufferBits=" << myBufferBitsValue << ", NoiseBits=" << myNoiseBitsValue << ")";
}

void RingTwinFloatImpl::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "RingTwinFloat");
    OMOut << MachineInteger(myAccuracyBitsValue);
    OMOut << MachineInteger(myBufferBitsValue);
    OMOut << MachineInteger(myNoiseBitsValue);
    OMOut->mySendApplyEnd();
}

void RingTwinFloatImpl::myOutput(OpenMathOutput& /*OMOut*/, ConstRawPtr /*x*/) const
{
    ZARTA_THROW(ERR::NYI, "Sending Twin Floats via OpenMath not yet properly defined");
}

void RingTwinFloatImpl::myDebugPrint(std::ostream& out, ConstRawPtr x) const
{
    if (myIsZero(x)) {
        out << "0";
        return;
    }
    const auto digits = static_cast<std::int64_t>(std::ceil(0.30103 * myPrecisionBits)) + 2;
    out << "TwinFloat component 0: ";
    OutputDecimal(out, Twin0(x), digits);
    out << std::endl;
    out << "TwinFloat component 1: ";
    OutputDecimal(out, Twin1(x), digits);
    out << std::endl;
    TmpFloat difference(32);
    mpf_sub(difference, Twin0(x), Twin1(x));
    mpf_abs(difference, difference);
    const double absDiff = mpf_get_d(difference);
    out << "Abs diff: " << absDiff << std::endl;
    mpf_reldiff(difference, Twin0(x), Twin1(x));
    mpf_abs(difference, difference);
    const double relDiff = mpf_get_d(difference);
    out << "Rel diff: " << relDiff << std::endl;
    out << "log2(..): " << std::log(relDiff) / std::log(2.0) << std::endl;
    out << "Semiwidth of inner interval: " << std::ldexp(absDiff, -(myNoiseBitsValue / 2))
        << std::endl;
}

// ---------------------------------------------------------------------------------------------
// Free functions

ring NewRingTwinFloat(const MachineInteger& A)
{
    if (!IsNonNegativeSignedWord(A))
        ZARTA_THROW(ERR::NotNonNegative, "NewRingTwinFloat(A)");
    const std::int64_t accuracy = AsWideInteger(A);
    const std::int64_t noise = accuracy / 4 >= ourMinNoise ? accuracy / 4 : ourMinNoise;
    return ring(new RingTwinFloatImpl(accuracy, accuracy, noise));
}

ring NewRingTwinFloat(const MachineInteger& A, const MachineInteger& B, const MachineInteger& N)
{
    if (!IsNonNegativeSignedWord(A) || !IsNonNegativeSignedWord(B) || !IsNonNegativeSignedWord(N))
        ZARTA_THROW(ERR::BadArg, "NewRingTwinFloat(A,B,N): args must be non negative");
    return ring(new RingTwinFloatImpl(AsWideInteger(A), AsWideInteger(B), AsWideInteger(N)));
}

bool IsRingTwinFloat(const ring& R)
{
    return dynamic_cast<const RingTwinFloatImpl*>(R.myRawPtr()) != nullptr;
}

RingTwinFloat AsRingTwinFloat(const ring& R)
{
    const auto* const RR = dynamic_cast<const RingTwinFloatImpl*>(R.myRawPtr());
    if (RR == nullptr)
        ZARTA_THROW(ERR::NotRingTwinFloat, "AsRingTwinFloat(ring)");
    return RingTwinFloat(RR);
}

std::int32_t AccuracyBits(const RingTwinFloat& RR)
{
    return RR->myAccuracyBits();
}

bool IsPracticallyEqual(ConstRefRingElem x, ConstRefRingElem y)
{
    const char* const where = "IsPracticallyEqual(RingElem,RingElem)";
    if (owner(x) != owner(y))
        ZARTA_THROW(ERR::MixedRings, where);
    if (!IsRingTwinFloat(owner(x)))
        ZARTA_THROW(ERR::NotRingTwinFloat, where);
    try {
        return owner(x)->myIsEqual(raw(x), raw(y));
    } catch (const RingTwinFloat::InsufficientPrecision&) {
        return false;
    }
}

void DebugPrint(std::ostream& out, ConstRefRingElem x)
{
    const auto* const RR = dynamic_cast<const RingTwinFloatImpl*>(owner(x).myRawPtr());
    if (RR == nullptr)
        ZARTA_THROW("Only for elems of RingTwinFloat", "DebugPrint");
    RR->myDebugPrint(out, raw(x));
}

} // namespace Zarta
