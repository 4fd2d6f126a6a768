// The field of rationals QQ, the fraction field of the integers whose values are GMP rationals,
// with the maps induced on it and the global field reached through the global manager.
#ifndef ZARTA_RINGQ_H
#define ZARTA_RINGQ_H

#include "Zarta/FractionField.h"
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

// The field of rationals over a ring of integers.  A raw value is a pool slice holding one
// initialised GMP rational, always in lowest terms with a positive denominator; freed values
// are kept for reuse, a bounded number with their limbs (RecycledValues).  It is an
// ordered field: myCmp answers with GMP's comparison (only the sign has meaning).  It prints as
// "QQ", its elements in decimal as n or n/d whatever the stream's format flags, and it has no
// symbols.
class RingQImpl : public FractionFieldBase
{
public:
    // The rationals over the ring of integers Z.  Precondition: IsZZ(Z) (NewRingQQ checks it).
    explicit RingQImpl(const ring& Z);
    ~RingQImpl() override;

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
    RawPtr myNew(const QQ& q) const override;
    RawPtr myNew(ConstRawPtr x) const override;
    void myDelete(RawPtr x) const override;
    void mySwap(RawPtr x, RawPtr y) const override;
    void myAssign(RawPtr lhs, ConstRawPtr x) const override;
    void myAssign(RawPtr lhs, const MachineInteger& n) const override;
    void myAssign(RawPtr lhs, const ZZ& N) const override;
    void myAssign(RawPtr lhs, const QQ& q) const override;
    void myAssignZero(RawPtr lhs) const override;
    void myNegate(RawPtr lhs, ConstRawPtr x) const override;
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // On integers (denominators 1) with GMP's fused multiply-add of the numerators.
    bool myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const override;
    bool myAddMulIsZero(RawPtr lhs, RawPtr tmp, ConstRawPtr y, ConstRawPtr z) const override;
    // Precondition: y is not zero.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // False, with lhs unchanged, when y is zero.
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // With GMP's operations on the scalar itself.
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
    bool myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const override;
    bool myIsEqualScalar(ConstRawPtr x, const ZZ& N) const override;
    bool myIsEqualScalar(ConstRawPtr x, const QQ& q) const override;
    bool myIsInvertible(ConstRawPtr x) const override;
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void myOutput(std::ostream& out, ConstRawPtr x) const override;
    bool myIsOutputAtom(ConstRawPtr x) const override;
    bool myIsOutputWithMinus(ConstRawPtr x) const override;
    void myOutputSelf(std::ostream& out) const override;
    void myOutputSelf(OpenMathOutput& OMOut) const override;
    // Sends the application of zarta.NormalizedRational to the numerator and the denominator.
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override;
    bool myIsZero(ConstRawPtr x) const override;
    bool myIsOne(ConstRawPtr x) const override;
    bool myIsMinusOne(ConstRawPtr x) const override;
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override;
    bool myIsRational(QQ& q, ConstRawPtr x) const override;
    // 0.0 (and true) for values below 2^-1022 in magnitude; false, d unchanged, for values of
    // 2^1024 or more in magnitude.
    bool myIsDouble(double& d, ConstRawPtr x) const override;
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override;
    int myCmp(ConstRawPtr x, ConstRawPtr y) const override;
    int mySign(ConstRawPtr x) const override;
    bool myFloor(ZZ& N, ConstRawPtr x) const override;
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    // ERR::ExpTooBig (where "power(r,N)"), lhs unchanged, when the numerator or the denominator
    // of the result would exceed 2^32 bits.
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;

    const ring& myBaseRing() const override;
    // The numerator (with the sign of x) and the positive denominator.
    void myGetNum(RawPtr numerator, ConstRawPtr x) const override;
    void myGetDen(RawPtr denominator, ConstRawPtr x) const override;
    const RingHom& myEmbeddingHom() const override;
    RingHom myNewInducedHom(const RingHom& phi) const override;

private:
    class InducedHomImpl;

    // NB: the order of these members is the order of construction; the destructor releases
    // them in reverse, the embedding first and the ring of integers last.
    const ring myZZ;
    mutable MemPoolFast myMemMgr;
    const std::unique_ptr<RecycledValues<__mpq_struct>> myRecycled;
    RingElem myZeroElem;
    RingElem myOneElem;
    RingHom myEmbeddingHomValue;
};

// A new field of rationals over the ring of integers Z; the global manager makes the library's
// one field this way.  ERR::NotRingZ (where "NewRingQQ") unless IsZZ(Z).
FractionField NewRingQQ(const ring& Z);

// Whether R is a field of rationals.
bool IsQQ(const ring& R);

// Whether the field of rationals Q has more than the one holder that the global manager keeps.
bool RingQStillInUse(const ring& Q);

// The global manager's field of rationals.  ERR::NoGlobalMgr (where "RingQ()") when no global
// manager is live.
const ring& RingQ();

// The map from the rationals to S induced by the canonical map of the integers into S; applying
// it raises ERR::BadRingHomArg2 where a denominator maps to a non-divisor.  ERR::NoGlobalMgr
// (where "RingQ()") when no global manager is live.
RingHom QQEmbeddingHom(const ring& S);

} // namespace Zarta

#endif // ZARTA_RINGQ_H
