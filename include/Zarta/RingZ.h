// The ring of integers ZZ, whose elements are big integers, with its ideals and its maps into
// other rings.
#ifndef ZARTA_RINGZ_H
#define ZARTA_RINGZ_H

#include "Zarta/MemPool.h"
#include "Zarta/RingHom.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace Zarta {

template <typename Value> class RecycledValues;

// The ring of integers.  A raw value is a pool slice holding one initialised GMP integer; freed
// values are kept for reuse, a bounded number with their limbs (RecycledValues).  It is
// an ordered GCD domain: gcds are non-negative, myCmp answers with GMP's magnitude, and
// myIsDivisible divides with truncation towards zero, leaving the quotient in lhs whenever the
// divisor is not zero.  It prints as "ZZ" and has no symbols.  Its ideals are principal and keep
// one tidy generator g >= 1 (none for the zero ideal); products of non-zero ideals are not
// provided.
class RingZImpl : public RingBase
{
public:
    RingZImpl();
    ~RingZImpl() override;

    using RingBase::myAssign;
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
    RawPtr myNew(const ZZ& N) const override;
    RawPtr myNew(ConstRawPtr x) const override;
    void myDelete(RawPtr x) const override;
    void mySwap(RawPtr x, RawPtr y) const override;
    void myAssign(RawPtr lhs, ConstRawPtr x) const override;
    void myAssign(RawPtr lhs, const MachineInteger& n) const override;
    void myAssign(RawPtr lhs, const ZZ& N) const override;
    void myAssignZero(RawPtr lhs) const override;
    void myNegate(RawPtr lhs, ConstRawPtr x) const override;
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // With GMP's fused multiply-add: no product is formed on its own.
    bool myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const override;
    bool myAddMulIsZero(RawPtr lhs, RawPtr tmp, ConstRawPtr y, ConstRawPtr z) const override;
    // Precondition: y divides x.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // With GMP's operations on the scalar itself; a rational that is not an integer goes to
    // RingBase's default, which raises.
    void myAddScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const override;
    void myAddScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;
    void myAddScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const override;
    void mySubScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const override;
    void mySubScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;
    void mySubScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const override;
    void myScalarSub(RawPtr lhs, const MachineInteger& n, ConstRawPtr x) const override;
    void myScalarSub(RawPtr lhs, const ZZ& N, ConstRawPtr x) const override;
    void myScalarSub(RawPtr lhs, const QQ& q, ConstRawPtr x) const override;
    void myMulScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const override;
    void myMulScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;
    void myMulScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const override;
    // Each a recycled value written by GMP's operation on the machine word directly.
    RawPtr myNewAddScalar(ConstRawPtr x, const MachineInteger& n) const override;
    RawPtr myNewSubScalar(ConstRawPtr x, const MachineInteger& n) const override;
    RawPtr myNewScalarSub(const MachineInteger& n, ConstRawPtr x) const override;
    RawPtr myNewMulScalar(ConstRawPtr x, const MachineInteger& n) const override;
    bool myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const override;
    bool myIsEqualScalar(ConstRawPtr x, const ZZ& N) const override;
    bool myIsEqualScalar(ConstRawPtr x, const QQ& q) const override;
    // True exactly for 1 and -1.
    bool myIsInvertible(ConstRawPtr x) const override;
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // g = gcd(x, y) >= 0 = xcofactor*x + ycofactor*y; the three outputs must be distinct values.
    void myExgcd(RawPtr g, RawPtr xcofactor, RawPtr ycofactor, ConstRawPtr x,
                 ConstRawPtr y) const override;
    // Always raises the free-text error "This ring has no symbols" (where
    // "RingZImpl::mySymbolValue").
    RingElem mySymbolValue(const symbol& s) const override;
    // The decimal digits, after a "-" for a negative x, whatever the stream's format flags.
    void myOutput(std::ostream& out, ConstRawPtr x) const override;
    bool myIsOutputAtom(ConstRawPtr x) const override;
    bool myIsOutputWithMinus(ConstRawPtr x) const override;
    void myOutputSelf(std::ostream& out) const override;
    void myOutputSelf(OpenMathOutput& OMOut) const override;
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override;
    bool myIsZero(ConstRawPtr x) const override;
    bool myIsOne(ConstRawPtr x) const override;
    bool myIsMinusOne(ConstRawPtr x) const override;
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override;
    bool myIsRational(QQ& q, ConstRawPtr x) const override;
    // False, with d the mantissa of x, when x lies beyond the range of doubles.
    bool myIsDouble(double& d, ConstRawPtr x) const override;
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override;
    int myCmp(ConstRawPtr x, ConstRawPtr y) const override;
    int mySign(ConstRawPtr x) const override;
    bool myFloor(ZZ& N, ConstRawPtr x) const override;
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    // Every map out of the integers is the canonical one: the embedding into the codomain of phi.
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    // ERR::ExpTooBig (where "power(r,N)") when the result would exceed 2^32 bits.
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;

    // The canonical map n -> n*1 into S: the identity when S is this ring.
    virtual RingHom myNewZZEmbeddingHom(const ring& S) const;

    // Lets the element operations take, write and free this ring's values inline (see
    // RingBase::mySetInlineIntegers).  NewRingZZ calls it; a ring derived from this one that
    // overrides how values are made or freed, or the kernels with a machine integer, must not.
    void myUseInlineArithmetic() noexcept;

private:
    class IdealImpl;
    class HomImpl;

    // NB: the pool and the kept values are declared before the stored elements, so that they
    // are destroyed after them (the kept values, which the elements' values join, first).
    mutable MemPoolFast myMemMgr;
    const std::unique_ptr<RecycledValues<__mpz_struct>> myRecycled;
    RingElem myZeroElem;
    RingElem myOneElem;
};

// A new ring of integers.  The library's one global ring of integers, RingZ(), is made by the
// global manager; other rings made here are different rings.
ring NewRingZZ();

// The global manager's ring of integers.  ERR::NoGlobalMgr (where "RingZ()") when no global
// manager is live.
const ring& RingZ();

// The canonical map n -> n*1 from RingZ() into S: the identity when S is RingZ().
// ERR::NoGlobalMgr (where "RingZ()") when no global manager is live.
RingHom ZZEmbeddingHom(const ring& S);

// Whether R is a ring of integers.
bool IsZZ(const ring& R);

// Whether the ring of integers Z has more than the 3 holders that the global manager keeps.
bool RingZStillInUse(const ring& Z);

} // namespace Zarta

#endif // ZARTA_RINGZ_H
