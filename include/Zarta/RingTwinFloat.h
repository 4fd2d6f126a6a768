// Twin-float rings: approximations of the real numbers by pairs of big floating-point values whose
// agreement tracks how many bits of each result can be trusted.
#ifndef ZARTA_RINGTWINFLOAT_H
#define ZARTA_RINGTWINFLOAT_H

#include "Zarta/MachineInteger.h"
#include "Zarta/MemPool.h"
#include "Zarta/OpenMath.h"
#include "Zarta/QQ.h"
#include "Zarta/RingHom.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <gmp.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace Zarta {

// The abstract twin-float ring: an ordered field of characteristic 0 whose values are
// approximations accurate to at least myAccuracyBits() bits.
class RingTwinFloatBase : public RingBase
{
public:
    // The number of leading bits on which a result's twins must agree.
    virtual std::int32_t myAccuracyBits() const = 0;

    // Always raises the free-text error "This ring has no symbols" (where
    // "RingTwinFloatBase::mySymbolValue").
    RingElem mySymbolValue(const symbol& s) const override;

protected:
    RingTwinFloatBase() noexcept = default;
    ~RingTwinFloatBase() override;
};

// A ring handle whose ring is a twin-float ring.
class RingTwinFloat : public ring
{
public:
    // The error raised when a result cannot be trusted to the ring's accuracy, or a comparison
    // or a recognition cannot be decided: code ERR::InsuffPrec, where "RingTwinFloat
    // arithmetic", no source file, line 0.  It is thrown as its own type, so it can be caught
    // alone; catching ErrorInfo catches it too.
    class InsufficientPrecision : public ErrorInfo
    {
    public:
        InsufficientPrecision();
    };

    // Holds the ring RR.  Precondition: RR is not null.
    explicit RingTwinFloat(const RingTwinFloatBase* RR) noexcept;

    const RingTwinFloatBase* operator->() const noexcept
    {
        return static_cast<const RingTwinFloatBase*>(myRawPtr());
    }
};

// The twin-float ring with accuracy A bits, buffer B bits and noise N bits.  A raw value is a
// pool slice holding two initialised GMP floats of precision P = A + B + N bits: the value x0
// and its twin x1.  Zero is x0 = x1 = 0 exactly, and no other value has x0 = 0.  A value made
// from an integer or a rational has x0 equal to it (to P bits) and x1 = x0*(1 + u*2^-(A+B)) for
// a random u with 2^-(N/2) <= |u| < 1; both twins then go through the same arithmetic.
//
// After each sum, difference, product and quotient the twins must have the same sign and agree
// on at least A leading bits, else RingTwinFloat::InsufficientPrecision is raised and the result
// holds the unchecked values; twins that agree on P - N/2 bits or more are perturbed afresh.
// Comparisons decide equality of values whose error intervals overlap closely and raise
// InsufficientPrecision when they cannot decide.  A result whose binary exponent would leave
// -2^30..2^30 raises ERR::ExpTooBig (where "RingTwinFloat arithmetic") and is set to 0, so GMP's
// exponents never overflow.
//
// Every ring replays the same random sequence from its creation (the Mersenne Twister with
// GMP's default seed).  It prints as "RingTwinFloat(AccuracyBits=" A ", BufferBits=" B
// ", NoiseBits=" N ")" and has no symbols.
class RingTwinFloatImpl : public RingTwinFloatBase
{
public:
    // The ring with accuracy A, buffer B and noise N, clamped: A and B to 8..8388608, N to an
    // even number of 32..1024 (an odd N is raised by one).  Any values are accepted.
    RingTwinFloatImpl(std::int64_t A, std::int64_t B, std::int64_t N);
    ~RingTwinFloatImpl() override;

    using RingBase::myNew;

    void myCharacteristic(ZZ& C) const override;
    bool myIsCommutative() const override;
    bool myIsIntegralDomain() const override;
    bool myIsOrderedDomain() const override;
    bool myIsField() const override;
    ConstRefRingElem myZero() const override;
    ConstRefRingElem myOne() const override;
    RawPtr myNew() const override;
    RawPtr myNew(const MachineInteger& n) const override;
    // ERR::ExpTooBig (where "RingTwinFloatImpl::myNew(ZZ)", "RingTwinFloatImpl::myNew(QQ)")
    // when the value lies beyond the ring's exponent range; nothing is made.
    RawPtr myNew(const ZZ& N) const override;
    RawPtr myNew(const QQ& q) const override;
    RawPtr myNew(ConstRawPtr x) const override;
    void myDelete(RawPtr x) const override;
    void mySwap(RawPtr x, RawPtr y) const override;
    void myAssign(RawPtr lhs, ConstRawPtr x) const override;
    void myAssign(RawPtr lhs, const MachineInteger& n) const override;
    // ERR::ExpTooBig (where "RingTwinFloatImpl::myAssign(RawPtr,ZZ)",
    // "RingTwinFloatImpl::myAssign(RawPtr,QQ)"), lhs unchanged, beyond the exponent range.
    void myAssign(RawPtr lhs, const ZZ& N) const override;
    void myAssign(RawPtr lhs, const QQ& q) const override;
    void myAssignZero(RawPtr lhs) const override;
    void myNegate(RawPtr lhs, ConstRawPtr x) const override;
    // x + y and x - y are exactly 0 when x and y cancel within their errors; a cancellation
    // that cannot be decided raises InsufficientPrecision with lhs unchanged.
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // Precondition: y is not zero; ERR::DivByZero (where "RingTwinFloatImpl::myDiv") when it
    // is, and InsufficientPrecision when the twin of y is zero.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // False for a zero y; otherwise myDiv and true.
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    bool myIsInvertible(ConstRawPtr x) const override;
    // The gcd of a field: 0 when x and y are both zero, else 1.
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // An integer prints as one (through the recognition, when it decides); any other value in
    // decimal as "0." digits "*10^" E, with as many digits as its twins agree on.
    void myOutput(std::ostream& out, ConstRawPtr x) const override;
    bool myIsOutputWithMinus(ConstRawPtr x) const override;
    void myOutputSelf(std::ostream& out) const override;
    // Sends the application of zarta.RingTwinFloat to A, B and N.
    void myOutputSelf(OpenMathOutput& OMOut) const override;
    // Always ERR::NYI (where "Sending Twin Floats via OpenMath not yet properly defined"),
    // raised before anything is sent.
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override;
    // Whether x0 is exactly 0; never raises.
    bool myIsZero(ConstRawPtr x) const override;
    // Comparisons with one and minus one: they may raise InsufficientPrecision.
    bool myIsOne(ConstRawPtr x) const override;
    bool myIsMinusOne(ConstRawPtr x) const override;
    // Through myIsRationalNumDen: true when the recognised rational is an integer (N is its
    // numerator either way); raises InsufficientPrecision when no rational is recognised.
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override;
    // The recognised rational, or InsufficientPrecision; never false.
    bool myIsRational(QQ& q, ConstRawPtr x) const override;
    // From x0 alone: 0.0 below 2^-1022 in magnitude, false from 2^1024 on.
    bool myIsDouble(double& d, ConstRawPtr x) const override;
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override;
    // -1, 0 or 1.  Values of different signs compare by sign alone; values of one sign whose
    // magnitudes agree within their errors are equal; InsufficientPrecision when undecidable.
    int myCmp(ConstRawPtr x, ConstRawPtr y) const override;
    int mySign(ConstRawPtr x) const override;
    // N = floor(x); true when x is recognised as an integer.  InsufficientPrecision when the
    // recognition or the placing of x between two integers cannot be decided.
    bool myFloor(ZZ& N, ConstRawPtr x) const override;
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    // The composite that applies theta and then phi.
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    // Square-and-multiply, each product checked.
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;

    std::int32_t myAccuracyBits() const override;

    // Writes both twins with all their digits, their absolute and relative differences, the
    // binary logarithm of the latter and the semiwidth of the inner interval, one per line.
    virtual void myDebugPrint(std::ostream& out, ConstRawPtr x) const;
    // Recognises x as the simplest fraction N/D (D > 0, coprime) inside its error interval;
    // raises InsufficientPrecision when the interval holds two integers or the fraction lies
    // farther from x0 than the inner tolerance.  Never answers false.
    virtual bool myIsRationalNumDen(ZZ& N, ZZ& D, ConstRawPtr x) const;

    std::int32_t myBufferBits() const noexcept { return myBufferBitsValue; }
    std::int32_t myNoiseBits() const noexcept { return myNoiseBitsValue; }
    // The precision P of both twins of every value.
    std::int32_t myWorkingPrecision() const noexcept { return myPrecisionBits; }

private:
    class ComposedHomImpl;

    // The GMP random state of the perturbations, cleared by its destructor.
    class RandomState
    {
    public:
        RandomState();
        RandomState(const RandomState&) = delete;
        RandomState& operator=(const RandomState&) = delete;
        ~RandomState();

        gmp_randstate_t myState;
    };

    // x1 := x0*(1 + u*2^-(A+B)) for a new random u.
    void myPerturb(RawPtr x) const;
    // The test after an arithmetic operation on the result x (see the class comment).
    void myCheck(RawPtr x) const;
    // Whether |x| and |y| are equal within their errors: true equal, false different;
    // InsufficientPrecision when it cannot be decided.
    bool myIsFuzzyEqualAbs(ConstRawPtr x, ConstRawPtr y) const;
    // lhs := the value of N (ZZ form of myAssign without the range test).
    void myAssignInteger(RawPtr lhs, mpz_srcptr N) const;

    // NB: the order of these members is the order of construction; the destructor runs in
    // reverse: the random state is cleared first, then minus one, one and zero are freed, and
    // the memory pool goes last.
    mutable MemPoolFast myMemMgr;
    std::unique_ptr<RingElem> myZeroPtr;
    std::unique_ptr<RingElem> myOnePtr;
    std::unique_ptr<RingElem> myMinusOnePtr;
    const std::int32_t myAccuracyBitsValue;
    const std::int32_t myBufferBitsValue;
    const std::int32_t myNoiseBitsValue;
    const std::int32_t myPrecisionBits;
    mutable RandomState myRandomState;
};

// A new twin-float ring with accuracy A bits, buffer A bits and noise A/4 bits (at least 32),
// clamped as RingTwinFloatImpl does.  ERR::NotNonNegative (where "NewRingTwinFloat(A)") unless
// 0 <= A <= 2^31 - 1.  Every call makes a different ring.
ring NewRingTwinFloat(const MachineInteger& A);
// A new twin-float ring with accuracy A, buffer B and noise N bits, clamped.  ERR::BadArg
// (where "NewRingTwinFloat(A,B,N): args must be non negative") unless each lies in
// 0..2^31 - 1.
ring NewRingTwinFloat(const MachineInteger& A, const MachineInteger& B, const MachineInteger& N);

// Whether R is a twin-float ring.
bool IsRingTwinFloat(const ring& R);
// The same ring as a twin-float ring.  ERR::NotRingTwinFloat (where "AsRingTwinFloat(ring)")
// unless IsRingTwinFloat(R).
RingTwinFloat AsRingTwinFloat(const ring& R);
// The ring's accuracy A after clamping.
std::int32_t AccuracyBits(const RingTwinFloat& RR);

// Whether x and y are equal within their errors: false, not an error, when the comparison
// cannot decide.  ERR::MixedRings, then ERR::NotRingTwinFloat (both where
// "IsPracticallyEqual(RingElem,RingElem)") unless x and y belong to one twin-float ring.
bool IsPracticallyEqual(ConstRefRingElem x, ConstRefRingElem y);

// Writes the twin-float ring's debugging dump of x.  The free-text error "Only for elems of
// RingTwinFloat" (where "DebugPrint") for an element of any other ring.
void DebugPrint(std::ostream& out, ConstRefRingElem x);

} // namespace Zarta

#endif // ZARTA_RINGTWINFLOAT_H
