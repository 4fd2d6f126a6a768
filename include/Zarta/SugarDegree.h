// Sugar degrees of the Buchberger engine: the estimate, carried by every engine polynomial and
// critical pair, of the degree a polynomial would have in a homogeneous computation.  Integer
// kinds (the standard degree, possibly leaving out one indeterminate or the last one) and
// multi-degree kinds (weighted degrees with several update rules), made by factories and held
// by the owning handle SugarDegree.
#ifndef ZARTA_SUGARDEGREE_H
#define ZARTA_SUGARDEGREE_H

#include "Zarta/PPMonoid.h"
#include "Zarta/degree.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>

namespace Zarta {

class GPoly;
class ReductionCog;

// The interface of a sugar; every object belongs to exactly one SugarDegree handle.  In the
// update operations g is an engine polynomial whose own sugar is of the same kind.
class SugarDegreeBase
{
public:
    virtual ~SugarDegreeBase() = default;
    virtual SugarDegreeBase* myClone() const = 0;
    // The sugar as a degree (multi-degree kinds) or as an integer (integer kinds); the other
    // family raises the free-text error "Wrong type for this sugar" (where
    // "SugarTypes::StdDegBase" or "SugarTypes::WDegBase", the class family asked).
    virtual const degree& myWSugar() const = 0;
    virtual std::int32_t myStdSugar() const = 0;
    // The sugar of the polynomial multiplied by the power product pp.
    virtual void myMul(ConstRefPPMonoidElem pp) = 0;
    // The sugar after a reduction step of the cog's active part by g: myUpdate(t, g) with t the
    // active leading power product divided by LPP(g).
    virtual void myUpdate(const ReductionCog& cog, const GPoly& g);
    // The sugar after adding pp times g.
    virtual void myUpdate(ConstRefPPMonoidElem pp, const GPoly& g) = 0;
    // Negative, zero or positive as this sugar is below, equal to or above other (of the same
    // kind).
    virtual int myCmp(const SugarDegreeBase& other) const = 0;
    virtual void myOutput(std::ostream& out) const = 0;

protected:
    SugarDegreeBase() = default;
    SugarDegreeBase(const SugarDegreeBase&) = default;
    SugarDegreeBase& operator=(const SugarDegreeBase&) = default;
};

namespace SugarTypes {

// An integer sugar: mySugar, raised to myDeg(pp) + sugar(g) by an update that exceeds it.
class StdDegBase : public SugarDegreeBase
{
public:
    const degree& myWSugar() const override;
    std::int32_t myStdSugar() const override { return mySugar; }
    void myMul(ConstRefPPMonoidElem pp) override;
    void myUpdate(ConstRefPPMonoidElem pp, const GPoly& g) override;
    using SugarDegreeBase::myUpdate;
    int myCmp(const SugarDegreeBase& other) const override;
    void myOutput(std::ostream& out) const override;
    // The degree contribution of a power product.
    virtual std::int32_t myDeg(ConstRefPPMonoidElem pp) const = 0;
    // 0 for f = 0, else myDeg(LPP(f)).
    virtual std::int32_t myInitialSugar(ConstRefRingElem f) const;

    std::int32_t mySugar = 0;
};

// The standard degree.
class StdDegPlain final : public StdDegBase
{
public:
    SugarDegreeBase* myClone() const override { return new StdDegPlain(*this); }
    std::int32_t myDeg(ConstRefPPMonoidElem pp) const override;
};

// The standard degree without the last indeterminate.
class StdDegSat final : public StdDegBase
{
public:
    SugarDegreeBase* myClone() const override { return new StdDegSat(*this); }
    std::int32_t myDeg(ConstRefPPMonoidElem pp) const override;
};

// The standard degree without the indeterminate myIndex.
class StdDegNoIdx final : public StdDegBase
{
public:
    explicit StdDegNoIdx(std::int32_t index) : myIndex(index) {}
    SugarDegreeBase* myClone() const override { return new StdDegNoIdx(*this); }
    std::int32_t myDeg(ConstRefPPMonoidElem pp) const override;

    std::int32_t myIndex;
};

// The standard degree without the indeterminate myIndex and the last one.
class StdDegNoIdxSat final : public StdDegBase
{
public:
    explicit StdDegNoIdxSat(std::int32_t index) : myIndex(index) {}
    SugarDegreeBase* myClone() const override { return new StdDegNoIdxSat(*this); }
    std::int32_t myDeg(ConstRefPPMonoidElem pp) const override;

    std::int32_t myIndex;
};

// A multi-degree sugar (one component per grading row).
class WDegBase : public SugarDegreeBase
{
public:
    explicit WDegBase(std::int32_t GradingDim) : mySugar(GradingDim) {}
    const degree& myWSugar() const override { return mySugar; }
    std::int32_t myStdSugar() const override;
    void myMul(ConstRefPPMonoidElem pp) override;
    // The componentwise maximum of the sugar and myWDeg(pp) + sugar(g).
    void myUpdate(ConstRefPPMonoidElem pp, const GPoly& g) override;
    using SugarDegreeBase::myUpdate;
    int myCmp(const SugarDegreeBase& other) const override;
    void myOutput(std::ostream& out) const override;
    // The degree contribution of a power product.
    virtual degree myWDeg(ConstRefPPMonoidElem pp) const;
    // myWDeg(LPP(f)), or myWDeg(1) for f = 0.
    degree myInitialWSugar(ConstRefRingElem f) const;

    degree mySugar;
};

class WDegPlain final : public WDegBase
{
public:
    using WDegBase::WDegBase;
    SugarDegreeBase* myClone() const override { return new WDegPlain(*this); }
};

// Contribution wdeg(pp) with component 0 lowered by the exponent of the last indeterminate;
// updates take the lexicographically greater vector.
class WDegSat final : public WDegBase
{
public:
    using WDegBase::WDegBase;
    SugarDegreeBase* myClone() const override { return new WDegSat(*this); }
    degree myWDeg(ConstRefPPMonoidElem pp) const override;
    // The free-text error "TMP: use StdDeg for PosTO" (where "WDeg1CompTmp::myUpdate") in an
    // environment whose grading-position flag is set.
    void myUpdate(ConstRefPPMonoidElem pp, const GPoly& g) override;
    using WDegBase::myUpdate;
};

// Constant under updates; myMul still adds.
class WDegConst final : public WDegBase
{
public:
    using WDegBase::WDegBase;
    SugarDegreeBase* myClone() const override { return new WDegConst(*this); }
    void myUpdate(ConstRefPPMonoidElem pp, const GPoly& g) override;
    void myUpdate(const ReductionCog& cog, const GPoly& g) override;
};

// Updates take the lexicographically greater vector.
class WDeg1CompTmp final : public WDegBase
{
public:
    explicit WDeg1CompTmp(std::int32_t GradingDim) : WDegBase(GradingDim), myCandidate(GradingDim)
    {}
    SugarDegreeBase* myClone() const override { return new WDeg1CompTmp(*this); }
    // The free-text error "TMP: use StdDeg for PosTO" (where "WDeg1CompTmp::myUpdate") in an
    // environment whose grading-position flag is set.
    void myUpdate(ConstRefPPMonoidElem pp, const GPoly& g) override;
    using WDegBase::myUpdate;

private:
    // wdeg(pp) + sugar(g) of an update, kept so that the update of every reduction step
    // reuses its storage.
    degree myCandidate;
};

} // namespace SugarTypes

// The owning handle of one sugar object, possibly null.  Copies clone the object.
class SugarDegree
{
public:
    SugarDegree() noexcept : myPtr(nullptr) {}
    // Takes ownership of ptr.
    explicit SugarDegree(SugarDegreeBase* ptr) noexcept : myPtr(ptr) {}
    SugarDegree(const SugarDegree& other);
    SugarDegree& operator=(const SugarDegree& other);
    SugarDegree(SugarDegree&& other) noexcept : myPtr(other.myPtr) { other.myPtr = nullptr; }
    SugarDegree& operator=(SugarDegree&& other) noexcept;
    ~SugarDegree();

    bool IsInitialized() const noexcept { return myPtr != nullptr; }
    SugarDegreeBase* operator->() noexcept { return myPtr; }
    const SugarDegreeBase* operator->() const noexcept { return myPtr; }
    SugarDegreeBase& operator*() noexcept { return *myPtr; }
    const SugarDegreeBase& operator*() const noexcept { return *myPtr; }

private:
    SugarDegreeBase* myPtr;
};

// "uninitialized" for a null handle, else the sugar's own output.
std::ostream& operator<<(std::ostream& out, const SugarDegree& s);

// New sugars of a polynomial f of a sparse polynomial ring, with their starting values.
SugarDegree NewStdDegPlain(ConstRefRingElem f);
SugarDegree NewStdDegSat(ConstRefRingElem f);
SugarDegree NewStdDegNoIdx(ConstRefRingElem f, std::int32_t index);
SugarDegree NewStdDegNoIdxSat(ConstRefRingElem f, std::int32_t index);
SugarDegree NewWDegPlain(ConstRefRingElem f);
SugarDegree NewWDegSat(ConstRefRingElem f);
SugarDegree NewWDeg1CompTmp(ConstRefRingElem f);
// wdeg(LPP(f)), or the zero degree for f = 0.
SugarDegree NewWDegConst(ConstRefRingElem f);

} // namespace Zarta

#endif // ZARTA_SUGARDEGREE_H
