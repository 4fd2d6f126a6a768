// Modules over rings: the abstract module ModuleBase, the finitely generated module
// FGModuleBase, the handle `module`, and the module elements ModuleElem with their arithmetic,
// component access and output.
#ifndef ZARTA_MODULE_H
#define ZARTA_MODULE_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

class module;
class ModuleElem;
class FreeModule;

// An opaque pointer to one module element's value in its module's own representation;
// meaningful only together with that module.
class RawVector
{
public:
    RawVector() noexcept : myPtr(nullptr) {}
    explicit RawVector(void* value) noexcept : myPtr(value) {}
    void* myRawPtr() const noexcept { return myPtr; }

private:
    void* myPtr;
};

// The interface of every module.  A module owns the representation of its values: only the
// module that made a raw vector copies, combines, prints or frees it.  The operations do not
// check that their operands are values of this module (the ModuleElem operators do); a result
// may alias an operand.  x is a raw value of the module's ring.
//
// Lifetime: module handles (held directly or by elements) count; a concrete module that stores
// elements of itself calls myRefCountZero() as the last step of its constructor so that those
// do not count, and the release of the last outside holder deletes the module.
class ModuleBase : protected IntrusiveReferenceCount
{
    friend class module;

public:
    virtual const ring& myRing() const = 0;
    virtual const ModuleElem& myZero() const = 0;
    virtual void myNew(RawVector& out) const = 0;
    virtual void myNew(RawVector& out, const RawVector& u) const = 0;
    virtual void myDelete(RawVector& u) const = 0;
    virtual void mySwap(RawVector& u, RawVector& w) const = 0;
    virtual void myAssign(RawVector& lhs, const RawVector& u) const = 0;
    virtual void myNegate(RawVector& lhs, const RawVector& u) const = 0;
    virtual void myAdd(RawVector& lhs, const RawVector& u, const RawVector& w) const = 0;
    virtual void mySub(RawVector& lhs, const RawVector& u, const RawVector& w) const = 0;
    // lhs = x*u and lhs = u/x (every component divided by the scalar x).
    virtual void myMul(RawVector& lhs, ConstRawPtr x, const RawVector& u) const = 0;
    virtual void myDiv(RawVector& lhs, ConstRawPtr x, const RawVector& u) const = 0;
    virtual void myOutput(std::ostream& out, const RawVector& u) const = 0;
    virtual void myOutputSelf(std::ostream& out) const = 0;
    virtual void myOutput(OpenMathOutput& out, const RawVector& u) const = 0;
    virtual void myOutputSelf(OpenMathOutput& out) const = 0;
    virtual bool myIsZero(const RawVector& u) const = 0;
    virtual bool myIsEqual(const RawVector& u, const RawVector& w) const = 0;

    // The number of holders outside the module's own stored elements.
    std::int32_t myRefCount() const noexcept;

protected:
    ModuleBase() noexcept;
    ~ModuleBase() override;
    // The last step of a constructor that stores elements of its own module (see Lifetime).
    void myRefCountZero() const noexcept;

private:
    void myHolderInc() const noexcept { myRefCountInc(); }
    void myHolderDec() const noexcept;

    // The holders that myRefCountZero discounts; ourConstructing before it, ourDying while the
    // module is being deleted, so that the releases of its stored elements delete nothing.
    mutable std::int32_t myUncountedHolders;
    static constexpr std::int32_t ourDying = -1;
    static constexpr std::int32_t ourConstructing = -2;
};

// A finitely generated module whose values are vectors of myNumCompts components.  myCompt does
// not check pos (0 <= pos < myNumCompts); ModuleElem::operator[] does.
class FGModuleBase : public ModuleBase
{
public:
    virtual std::int32_t myNumCompts() const = 0;
    virtual ConstRefRingElem myCompt(const RawVector& u, std::int32_t pos) const = 0;
    virtual RefRingElem myCompt(RawVector& u, std::int32_t pos) const = 0;
    virtual FreeModule myAmbientFreeModule() const = 0;
    virtual const std::vector<ModuleElem>& myGens() const = 0;
    virtual const std::vector<ModuleElem>& myTidyGens() const = 0;

protected:
    FGModuleBase() noexcept = default;
    ~FGModuleBase() override = default;
};

// A handle to a module, never null.  Two modules are the same only when their handles hold the
// same object: modules are never compared by structure.
class module
{
public:
    // Holds M.  Precondition: not null.
    explicit module(const ModuleBase* M) noexcept;
    module(const module& M) noexcept;
    module& operator=(const module& M) noexcept;
    ~module();

    const ModuleBase* operator->() const noexcept { return myPtr; }
    const ModuleBase* myRawPtr() const noexcept { return myPtr; }

private:
    const ModuleBase* myPtr;
};

inline bool operator==(const module& M1, const module& M2) noexcept
{
    return M1.myRawPtr() == M2.myRawPtr();
}
inline bool operator!=(const module& M1, const module& M2) noexcept
{
    return !(M1 == M2);
}

const ring& RingOf(const module& M);
std::ostream& operator<<(std::ostream& out, const module& M);
OpenMathOutput& operator<<(OpenMathOutput& out, const module& M);

// An element of a module, owning its value; it belongs to one module for its whole life and
// keeps that module alive.
class ModuleElem
{
public:
    // The zero element of M.
    explicit ModuleElem(const module& M);
    ModuleElem(const ModuleElem& copy);
    ~ModuleElem();
    // Does nothing for self-assignment.  ERR::MixedModules (where "Mvector = Mvector") for
    // elements of different modules.
    ModuleElem& operator=(const ModuleElem& rhs);

    // Component pos (0 <= pos < n) of an element of a finitely generated module.  Read-only:
    // ERR::NotFGModule, writable: ERR::NotFreeModule, both with where "ModuleElem[pos]", when
    // the module is not finitely generated; then ERR::BadComptIndex (same where) for pos out
    // of range.
    ConstRefRingElem operator[](const MachineInteger& pos) const;
    RefRingElem operator[](const MachineInteger& pos);

    const RawVector& myRawVector() const noexcept { return myValue; }
    RawVector& myRawVector() noexcept { return myValue; }

    friend const module& owner(const ModuleElem& v) noexcept { return v.myModule; }

private:
    module myModule;
    RawVector myValue;
};

bool IsZero(const ModuleElem& v);
// The operands must lie in one module (ERR::MixedModules, where "Mvector + Mvector" and so on)
// and a ring scalar in the module's ring (ERR::MixedRings, where "RingElem * Mvector",
// "Mvector * RingElem", "Mvector *= RingElem", "Mvector / RingElem", "Mvector /= RingElem").
// Numeric scalars are first made elements of the module's ring; u * x and x * u both go
// through the form r * u.
ModuleElem operator-(const ModuleElem& u);
ModuleElem operator+(const ModuleElem& u, const ModuleElem& w);
ModuleElem operator-(const ModuleElem& u, const ModuleElem& w);
ModuleElem& operator+=(ModuleElem& u, const ModuleElem& w);
ModuleElem& operator-=(ModuleElem& u, const ModuleElem& w);
ModuleElem operator*(ConstRefRingElem r, const ModuleElem& u);
ModuleElem operator*(const ModuleElem& u, ConstRefRingElem r);
ModuleElem& operator*=(ModuleElem& u, ConstRefRingElem r);
ModuleElem operator/(const ModuleElem& u, ConstRefRingElem r);
ModuleElem& operator/=(ModuleElem& u, ConstRefRingElem r);
ModuleElem operator*(const MachineInteger& n, const ModuleElem& u);
ModuleElem operator*(const ModuleElem& u, const MachineInteger& n);
ModuleElem& operator*=(ModuleElem& u, const MachineInteger& n);
ModuleElem operator/(const ModuleElem& u, const MachineInteger& n);
ModuleElem& operator/=(ModuleElem& u, const MachineInteger& n);
ModuleElem operator*(const ZZ& N, const ModuleElem& u);
ModuleElem operator*(const ModuleElem& u, const ZZ& N);
ModuleElem& operator*=(ModuleElem& u, const ZZ& N);
ModuleElem operator/(const ModuleElem& u, const ZZ& N);
ModuleElem& operator/=(ModuleElem& u, const ZZ& N);
ModuleElem operator*(const QQ& q, const ModuleElem& u);
ModuleElem operator*(const ModuleElem& u, const QQ& q);
ModuleElem& operator*=(ModuleElem& u, const QQ& q);
ModuleElem operator/(const ModuleElem& u, const QQ& q);
ModuleElem& operator/=(ModuleElem& u, const QQ& q);
// Whether u and w are equal; ERR::MixedModules (where "Mvector == Mvector") across modules.
bool operator==(const ModuleElem& u, const ModuleElem& w);
bool operator!=(const ModuleElem& u, const ModuleElem& w);

std::ostream& operator<<(std::ostream& out, const ModuleElem& v);
OpenMathOutput& operator<<(OpenMathOutput& out, const ModuleElem& v);

} // namespace Zarta

#endif // ZARTA_MODULE_H
