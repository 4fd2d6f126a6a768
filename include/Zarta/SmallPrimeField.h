// The small prime fields ZZ/(p) as one class over the residue arithmetic that holds their values
// (32-bit residues or doubles); RingFp.h and RingFpDouble.h name the two fields and their
// factories.
#ifndef ZARTA_SMALLPRIMEFIELD_H
#define ZARTA_SMALLPRIMEFIELD_H

#include "Zarta/GlobalManager.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/MemPool.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/ZZ.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace Zarta {

// The field ZZ/(p) for the ideal I = (p) of the integers, p a prime that the arithmetic Arith
// accepts.  Base and representation ring are the ring of I (RingZ() for the factories' own
// ideals), defining and reducing ideal I.  A raw value is a pool slice holding a residue in
// 0..p-1 as Arith::value_t.  Values export (print, convert, map to other rings) as symmetric or
// non-negative residues as the setting given at construction says; the global setting is never
// read afterwards.  Prints as "FFp(" p ")".
template <typename Arith> class SmallPrimeFieldImpl : public QuotientRingBase
{
public:
    // ZZ/I.  Precondition: I is an ideal of a ring of integers.  ERR::BadSmallFpChar (where
    // "SmallFpImpl ctor") unless I's generator is a prime the arithmetic accepts.
    SmallPrimeFieldImpl(const ideal& I, ResidueSetting setting);
    ~SmallPrimeFieldImpl() override;

    using RingBase::myAssign;
    using RingBase::myNew;
    using RingBase::myOutput;

    void myCharacteristic(ZZ& C) const override;
    bool myIsCommutative() const override;
    bool myIsIntegralDomain() const override;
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
    // lhs = x / y; 0 for y = 0.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // False, lhs unchanged, for y = 0.
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // With the residue of the integer; rationals go to RingBase's defaults.
    void myAddScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const override;
    void myAddScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;
    void mySubScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const override;
    void mySubScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;
    void myScalarSub(RawPtr lhs, const MachineInteger& n, ConstRawPtr x) const override;
    void myScalarSub(RawPtr lhs, const ZZ& N, ConstRawPtr x) const override;
    void myMulScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const override;
    void myMulScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;
    bool myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const override;
    bool myIsEqualScalar(ConstRawPtr x, const ZZ& N) const override;
    using RingBase::myAddScalar;
    using RingBase::myIsEqualScalar;
    using RingBase::myMulScalar;
    using RingBase::myScalarSub;
    using RingBase::mySubScalar;
    bool myIsInvertible(ConstRawPtr x) const override;
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void myOutput(std::ostream& out, ConstRawPtr x) const override;
    bool myIsOutputAtom(ConstRawPtr x) const override;
    bool myIsOutputWithMinus(ConstRawPtr x) const override;
    void myOutputSelf(std::ostream& out) const override;
    // Sends the application of setname2.GFp to p.
    void myOutputSelf(OpenMathOutput& OMOut) const override;
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override;
    bool myIsZero(ConstRawPtr x) const override;
    bool myIsOne(ConstRawPtr x) const override;
    bool myIsMinusOne(ConstRawPtr x) const override;
    // Always true, with the exported residue.
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override;
    bool myIsRational(QQ& q, ConstRawPtr x) const override;
    bool myIsDouble(double& d, ConstRawPtr x) const override;
    bool myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const override;
    using RingBase::myAddMulIsZero;
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override;
    // The ideals of a field (NewFieldIdeal).
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;
    // Through Fermat: the exponent is reduced modulo p - 1.
    void myPowerBigExp(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;

    // The exported residue as an integer.
    RingElem myCanonicalRepr(ConstRawPtr x) const override;
    void myReduction(RawPtr lhs, ConstRawPtr x) const override;
    const RingHom& myQuotientingHom() const override;
    // The map sending each class to the image of its exported residue in codomain(phi).
    RingHom myNewInducedHom(const RingHom& phi) const override;

private:
    class InducedHomImpl;

    using value_t = typename Arith::value_t;
    // The name of the memory pool of the values.
    static const char* ourPoolName() noexcept;
    static value_t& Value(RawPtr x) noexcept { return *static_cast<value_t*>(x.myRawPtr()); }
    static value_t Value(ConstRawPtr x) noexcept
    {
        return *static_cast<const value_t*>(x.myRawPtr());
    }
    // A new slice holding v.
    RawPtr myNewValue(value_t v) const;

    // NB: the order of destruction is the reverse: the map, the one and the zero return what
    // they hold before the pool goes.
    const std::uint32_t myModulusValue;
    const Arith myImpl;
    mutable MemPoolFast myMemMgr;
    std::unique_ptr<RingElem> myZeroPtr;
    std::unique_ptr<RingElem> myOnePtr;
    std::unique_ptr<RingHom> myQuotientingHomPtr;
};

} // namespace Zarta

#endif
