// A small ring of residues with its ideals and composition of maps, for the tests of the
// abstract ring, its handles and its clients (ideals, homomorphisms, matrices) on a ring the
// tests control.
#ifndef ZARTA_TESTS_RESIDUERING_H
#define ZARTA_TESTS_RESIDUERING_H

#include "Zarta/FieldIdeal.h"
#include "Zarta/MemPool.h"
#include "Zarta/OpenMath.h"
#include "Zarta/RingHom.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::Testing {

// The integers modulo m (2 <= m < 2^31), one 64-bit word per value in [0, m); a field, and then
// a GCD domain with the field's gcds, when m is prime.  The ideals of a field are field ideals,
// the others the ideals (d) for the divisors d of m; division searches all residues, which is
// honest and fast enough for the small moduli of the tests.  It may name one value by a symbol,
// and it counts its destructions and the powers that reach its power algorithm.
class ResidueRing : public RingBase
{
public:
    static inline int ourDestroyedCount = 0;

    explicit ResidueRing(std::int64_t modulus, const std::string& symbolName = "",
                         std::int64_t namedValue = 0)
        : myModulus(modulus), myIsPrime(IsPrimeNumber(modulus)), myNamedValue(namedValue),
          myMemMgr(sizeof(std::int64_t), "ResidueRing.myMemMgr"), myZeroElem(ring(this)),
          myOneElem(ring(this), 1)
    {
        // Raised after the stored elements exist, to see that a half-built ring is not deleted
        // by their releases.
        if (modulus < 2 || modulus >= (std::int64_t{1} << 31))
            ZARTA_THROW(ERR::BadArg, "ResidueRing(m)");
        if (!symbolName.empty())
            mySyms.emplace_back(symbolName);
        myRefCountZero();
    }
    ~ResidueRing() override { ++ourDestroyedCount; }

    using RingBase::myAssign;
    using RingBase::myNew;

    // Calls of myPowerSmallExp, to see which powers reach the ring's power algorithm.
    mutable int myPowerCalls = 0;
    // Calls of myCompose, to see that composition asks the domain of the inner map.
    mutable int myComposeCalls = 0;

    std::int64_t myMod() const { return myModulus; }
    static std::int64_t Value(ConstRawPtr x)
    {
        return *static_cast<const std::int64_t*>(x.myRawPtr());
    }
    static std::int64_t& Value(RawPtr x) { return *static_cast<std::int64_t*>(x.myRawPtr()); }
    std::int64_t Reduce(std::int64_t n) const { return ((n % myModulus) + myModulus) % myModulus; }
    static bool IsPrimeNumber(std::int64_t n)
    {
        for (std::int64_t d = 2; d * d <= n; ++d)
            if (n % d == 0)
                return false;
        return n >= 2;
    }

    void myCharacteristic(ZZ& C) const override { C = myModulus; }
    bool myIsCommutative() const override { return true; }
    bool myIsIntegralDomain() const override { return myIsPrime; }
    bool myIsGCDDomain() const override { return myIsPrime; }
    bool myIsField() const override { return myIsPrime; }
    ConstRefRingElem myZero() const override { return myZeroElem; }
    ConstRefRingElem myOne() const override { return myOneElem; }

    RawPtr myNew() const override { return NewValue(0); }
    RawPtr myNew(const MachineInteger& n) const override
    {
        return NewValue(Reduce(AsWideInteger(n)));
    }
    RawPtr myNew(const ZZ& N) const override { return NewValue(N % MachineInteger(myModulus)); }
    RawPtr myNew(ConstRawPtr x) const override { return NewValue(Value(x)); }
    void myDelete(RawPtr x) const override { myMemMgr.free(x.myRawPtr()); }
    void mySwap(RawPtr x, RawPtr y) const override { std::swap(Value(x), Value(y)); }
    void myAssign(RawPtr lhs, ConstRawPtr x) const override { Value(lhs) = Value(x); }
    void myAssign(RawPtr lhs, const MachineInteger& n) const override
    {
        Value(lhs) = Reduce(AsWideInteger(n));
    }
    void myAssign(RawPtr lhs, const ZZ& N) const override
    {
        Value(lhs) = N % MachineInteger(myModulus);
    }
    void myAssignZero(RawPtr lhs) const override { Value(lhs) = 0; }
    void myNegate(RawPtr lhs, ConstRawPtr x) const override { Value(lhs) = Reduce(-Value(x)); }
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        Value(lhs) = Reduce(Value(x) + Value(y));
    }
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        Value(lhs) = Reduce(Value(x) - Value(y));
    }
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        Value(lhs) = Reduce(Value(x) * Value(y));
    }
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        const bool ok = myIsDivisible(lhs, x, y);
        ZARTA_ASSERT(ok);
    }
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        // Read both first: lhs may be x or y.
        const std::int64_t a = Value(x);
        const std::int64_t b = Value(y);
        for (std::int64_t z = 0; b != 0 && z < myModulus; ++z)
            if (Reduce(z * b) == a) {
                Value(lhs) = z;
                return true;
            }
        return false;
    }
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        if (!myIsPrime)
            RingBase::myGcd(lhs, x, y);
        myFieldGcd(lhs, x, y);
    }
    void mySymbols(std::vector<symbol>& syms) const override
    {
        syms.insert(syms.end(), mySyms.begin(), mySyms.end());
    }
    RingElem mySymbolValue(const symbol& s) const override
    {
        if (mySyms.empty() || s != mySyms.front())
            ZARTA_THROW("symbol not in ring", "ResidueRing::mySymbolValue");
        return RingElem(ring(this), myNamedValue);
    }
    void myOutput(std::ostream& out, ConstRawPtr x) const override { out << Value(x); }
    void myOutputSelf(std::ostream& out) const override { out << "Residues(" << myModulus << ")"; }
    void myOutputSelf(OpenMathOutput& OMOut) const override
    {
        OMOut->mySendApplyStart();
        OMOut << OpenMathSymbol("testing", "Residues");
        OMOut << MachineInteger(myModulus);
        OMOut->mySendApplyEnd();
    }
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override
    {
        OMOut << MachineInteger(Value(x));
    }
    bool myIsZero(ConstRawPtr x) const override { return Value(x) == 0; }
    bool myIsOne(ConstRawPtr x) const override { return Value(x) == 1; }
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override
    {
        N = Value(x);
        return true;
    }
    bool myIsRational(QQ& q, ConstRawPtr x) const override
    {
        q = Value(x);
        return true;
    }
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override { return Value(x) == Value(y); }
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override
    {
        ++myPowerCalls;
        myBinaryPower(lhs, x, n);
    }

private:
    RawPtr NewValue(std::int64_t v) const
    {
        void* slice = myMemMgr.alloc();
        *static_cast<std::int64_t*>(slice) = v;
        return RawPtr(slice);
    }

    const std::int64_t myModulus;
    const bool myIsPrime;
    std::vector<symbol> mySyms;
    const std::int64_t myNamedValue;
    mutable MemPoolFast myMemMgr;
    // NB: declared after the pool, so that they are destroyed before it.
    RingElem myZeroElem;
    RingElem myOneElem;
};

inline const ResidueRing& AsResidueRing(const ring& R)
{
    return dynamic_cast<const ResidueRing&>(*R.myRawPtr());
}

// The ideal (d) of the integers modulo m, for the divisor d = gcd(m, generators) of m; d = m is
// the zero ideal.  It counts its primality and maximality tests.
class ResidueIdeal : public IdealBase
{
public:
    static inline int ourPrimeTests = 0;
    static inline int ourMaximalTests = 0;

    ResidueIdeal(const ring& R, const std::vector<RingElem>& gens)
        : myR(R), myGensList(gens), myDivisor(AsResidueRing(R).myMod())
    {
        for (const RingElem& g : gens)
            myDivisor = std::gcd(myDivisor, ResidueRing::Value(raw(g)));
        myTidy();
    }

    IdealBase* myClone() const override { return new ResidueIdeal(*this); }
    const ring& myRing() const override { return myR; }
    bool myIsZero() const override { return myDivisor == Mod(); }
    bool myIsElem(ConstRawPtr r) const override { return ResidueRing::Value(r) % myDivisor == 0; }
    void myReduceMod(RawPtr r) const override { ResidueRing::Value(r) %= myDivisor; }
    void myAdd(const ideal& J) override
    {
        const ResidueIdeal& other = Of(J);
        const std::int64_t e = other.myDivisor;
        const std::vector<RingElem> more = other.myGensList; // J may be this ideal
        myGensList.insert(myGensList.end(), more.begin(), more.end());
        myDivisor = std::gcd(myDivisor, e);
        myTidy();
    }
    void myMul(const ideal& J) override
    {
        mySetDivisor(std::gcd(myDivisor * Of(J).myDivisor, Mod()));
    }
    void myIntersect(const ideal& J) override
    {
        mySetDivisor(std::lcm(myDivisor, Of(J).myDivisor));
    }
    void myColon(const ideal& J) override
    {
        mySetDivisor(myDivisor / std::gcd(myDivisor, Of(J).myDivisor));
    }
    void myDivMod(RawPtr lhs, ConstRawPtr num, ConstRawPtr den) const override
    {
        ResidueRing::Value(lhs) = 0;
        for (std::int64_t q = 0; q < myDivisor; ++q)
            if ((q * ResidueRing::Value(den) - ResidueRing::Value(num)) % myDivisor == 0) {
                ResidueRing::Value(lhs) = q;
                return;
            }
    }
    const std::vector<RingElem>& myGens() const override { return myGensList; }
    const std::vector<RingElem>& myTidyGens() const override { return myTidyList; }
    void myMaximalTest() const override
    {
        ++ourMaximalTests;
        mySetMaximalFlag(ResidueRing::IsPrimeNumber(myDivisor));
    }
    void myPrimeTest() const override
    {
        ++ourPrimeTests;
        mySetPrimeFlag(ResidueRing::IsPrimeNumber(myDivisor));
    }

private:
    ResidueIdeal(const ResidueIdeal& copy)
        : IdealBase(&copy), myR(copy.myR), myGensList(copy.myGensList), myTidyList(copy.myTidyList),
          myDivisor(copy.myDivisor)
    {}

    static const ResidueIdeal& Of(const ideal& J)
    {
        return dynamic_cast<const ResidueIdeal&>(*J.myRawPtr());
    }
    std::int64_t Mod() const { return AsResidueRing(myR).myMod(); }
    void myTidy()
    {
        myTidyList.clear();
        if (!myIsZero())
            myTidyList.emplace_back(myR, myDivisor);
        myPrimeValue = Flag::Unknown;
        myMaximalValue = Flag::Unknown;
    }
    void mySetDivisor(std::int64_t d)
    {
        myDivisor = d;
        myTidy();
        myGensList = myTidyList;
    }

    ring myR;
    std::vector<RingElem> myGensList;
    std::vector<RingElem> myTidyList;
    std::int64_t myDivisor;
};

inline ideal ResidueRing::myNewIdeal(const std::vector<RingElem>& gens) const
{
    if (myIsField())
        return NewFieldIdeal(ring(this), gens);
    return ideal(new ResidueIdeal(ring(this), gens));
}

inline ring NewResidueRing(std::int64_t modulus, const std::string& symbolName = "",
                           std::int64_t namedValue = 0)
{
    return ring(new ResidueRing(modulus, symbolName, namedValue));
}

// phi after theta, applying both in turn.
class CompositeHom : public RingHomBase
{
public:
    CompositeHom(const RingHom& phi, const RingHom& theta)
        : RingHomBase(domain(theta), codomain(phi)), myPhi(phi), myTheta(theta)
    {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        RingElem middle(codomain(myTheta));
        myTheta->myApply(raw(middle), arg);
        myPhi->myApply(image, raw(middle));
    }
    void myOutputSelfDetails(std::ostream& out) const override { out << " composite"; }

private:
    const RingHom myPhi;
    const RingHom myTheta;
};

inline RingHom ResidueRing::myCompose(const RingHom& phi, const RingHom& theta) const
{
    ++myComposeCalls;
    return RingHom(new CompositeHom(phi, theta));
}

} // namespace Zarta::Testing

#endif
