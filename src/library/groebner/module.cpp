// Modules and module elements: holder accounting, the element's value management, its
// arithmetic with checks, component access and output.
#include "Zarta/module.h"

#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

// A module starts in the constructing state, so handles and elements that a derived constructor
// makes of the unfinished module can be released without deleting it. The state lasts until
// myRefCountZero runs, and until then no release ends in deletion.
ModuleBase::ModuleBase() noexcept : myUncountedHolders(ourConstructing) {}

ModuleBase::~ModuleBase() = default;

// Reports the raw count less the holders recorded by myRefCountZero, so the module's own
// references to itself don't show. With 2 recorded and a raw count of 3, the answer is 1. A
// negative myUncountedHolders is a state marker rather than a number, so the raw count is then
// returned as it stands.
std::int32_t ModuleBase::myRefCount() const noexcept
{
    const std::int32_t count = IntrusiveReferenceCount::myRefCount();
    return myUncountedHolders < 0 ? count : count - myUncountedHolders;
}

// Ends construction: whatever holds the module now is taken to be the module itself and is
// discounted from here on. The raw count is left alone. If the constructor stored two elements of
// the module, 2 is recorded and myRefCount gives 0 until an outside handle arrives.
void ModuleBase::myRefCountZero() const noexcept
{
    myUncountedHolders = IntrusiveReferenceCount::myRefCount();
}

// Drops one holder and deletes the module when that was the last one beyond the discounted ones.
// With 2 discounted, a release at raw count 3 deletes, while one at raw count 4 just decrements.
void ModuleBase::myHolderDec() const noexcept
{
    // The qualified call reads the raw count; the override in this class has already subtracted
    // the discounted holders, which would spoil the comparison below.
    const std::int32_t count = IntrusiveReferenceCount::myRefCount();
    if (myUncountedHolders >= 0 && count == myUncountedHolders + 1) {
        // NB: the count keeps this last holder, so the releases of the stored elements during
        // the deletion never bring it to 0.
        myUncountedHolders = ourDying;
        // The module must have been created with new. No member may be touched after this line,
        // hence the immediate return.
        delete this;
        return;
    }
    // A half-built module keeps its last holder instead of being deleted; myRefCountZero
    // discounts it with the others.
    if (myUncountedHolders == ourConstructing && count == 1)
        return;
    myRefCountDec();
}

// The pointer must not be null: it is dereferenced here and at every later copy, assignment and
// destruction.
module::module(const ModuleBase* M) noexcept :myPtr(M)
{
    myPtr->myHolderInc();
}

module::module(const module& M) noexcept :myPtr(M.myPtr)
{
    myPtr->myHolderInc();
}

module& module::operator=(const module& M) noexcept
{
    // The new holder is added before the old one is released. In a self-assignment through the
    // only outside handle, the opposite order would delete the module and then keep a pointer to
    // it.
    M.myPtr->myHolderInc();
    myPtr->myHolderDec();
    myPtr = M.myPtr;
    return *this;
}

module::~module()
{
    myPtr->myHolderDec();
}

const ring& RingOf(const module& M)
{
    return M->myRing();
}

std::ostream& operator<<(std::ostream& out, const module& M)
{
    M->myOutputSelf(out);
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& out, const module& M)
{
    M->myOutputSelf(out);
    return out;
}

// The element's own handle on the module is set up first, because the module allocates the value
// and must outlive it.
ModuleElem::ModuleElem(const module& M) : myModule(M)
{
    myModule->myNew(myValue);
}

ModuleElem::ModuleElem(const ModuleElem& copy) : myModule(copy.myModule)
{
    myModule->myNew(myValue, copy.myValue);
}

// The value is given back in the body, while myModule still holds the module; the handle is
// released only afterwards, and that release may delete the module.
ModuleElem::~ModuleElem()
{
    myModule->myDelete(myValue);
}

// Assignment copies the value only and never moves an element to another module: different owners
// throw before anything is changed.
ModuleElem& ModuleElem::operator=(const ModuleElem& rhs)
{
    if (this == &rhs)
        return *this;
    if (myModule != rhs.myModule)
        ZARTA_THROW(ERR::MixedModules, "Mvector = Mvector");
    myModule->myAssign(myValue, rhs.myValue);
    return *this;
}

namespace {

// Gives null when the module isn't finitely generated in the sense of FGModuleBase; the callers
// turn that into an error.
const FGModuleBase* AsFG(const module& M) noexcept
{
    return dynamic_cast<const FGModuleBase*>(M.myRawPtr());
}

std::int32_t CheckedPos(const FGModuleBase* M, const MachineInteger& pos)
{
    // The tests run in this order so that AsSignedWord is applied only to a value known to fit.
    // With 3 components, positions 0 to 2 pass, and -1 and 3 both throw.
    if (IsNegative(pos) || !IsSignedWord(pos) || AsSignedWord(pos) >= M->myNumCompts())
        ZARTA_THROW(ERR::BadComptIndex, "ModuleElem[pos]");
    return AsSignedWord(pos);
}

void CheckSameModule(const ModuleElem& u, const ModuleElem& w, const char* where)
{
    if (owner(u) != owner(w))
        ZARTA_THROW(ERR::MixedModules, where);
}

// The scalar must already lie in the module's own ring; no mapping from another ring is tried.
void CheckRing(const ModuleElem& u, ConstRefRingElem r, const char* where)
{
    if (owner(r) != RingOf(owner(u)))
        ZARTA_THROW(ERR::MixedRings, where);
}

} // namespace

ConstRefRingElem ModuleElem::operator[](const MachineInteger& pos) const
{
    const FGModuleBase* M = AsFG(myModule);
    // This must come before CheckedPos, which dereferences M.
    if (M == nullptr)
        ZARTA_THROW(ERR::NotFGModule, "ModuleElem[pos]");
    return M->myCompt(myValue, CheckedPos(M, pos));
}

RefRingElem ModuleElem::operator[](const MachineInteger& pos)
{
    const FGModuleBase* M = AsFG(myModule);
    if (M == nullptr)
        ZARTA_THROW(ERR::NotFreeModule, "ModuleElem[pos]");
    return M->myCompt(myValue, CheckedPos(M, pos));
}

bool IsZero(const ModuleElem& v)
{
    return owner(v)->myIsZero(v.myRawVector());
}

ModuleElem operator-(const ModuleElem& u)
{
    ModuleElem ans(owner(u));
    owner(u)->myNegate(ans.myRawVector(), u.myRawVector());
    return ans;
}

ModuleElem operator+(const ModuleElem& u, const ModuleElem& w)
{
    CheckSameModule(u, w, "Mvector + Mvector");
    ModuleElem ans(owner(u));
    owner(u)->myAdd(ans.myRawVector(), u.myRawVector(), w.myRawVector());
    return ans;
}

ModuleElem operator-(const ModuleElem& u, const ModuleElem& w)
{
    CheckSameModule(u, w, "Mvector - Mvector");
    ModuleElem ans(owner(u));
    owner(u)->mySub(ans.myRawVector(), u.myRawVector(), w.myRawVector());
    return ans;
}

// u is both the result and the first operand, so a module's myAdd has to work when its output
// aliases an input. The same holds for mySub, myMul and myDiv in the other in-place operators.
ModuleElem& operator+=(ModuleElem& u, const ModuleElem& w)
{
    CheckSameModule(u, w, "Mvector += Mvector");
    owner(u)->myAdd(u.myRawVector(), u.myRawVector(), w.myRawVector());
    return u;
}

ModuleElem& operator-=(ModuleElem& u, const ModuleElem& w)
{
    CheckSameModule(u, w, "Mvector -= Mvector");
    owner(u)->mySub(u.myRawVector(), u.myRawVector(), w.myRawVector());
    return u;
}

ModuleElem operator*(ConstRefRingElem r, const ModuleElem& u)
{
    CheckRing(u, r, "RingElem * Mvector");
    ModuleElem ans(owner(u));
    owner(u)->myMul(ans.myRawVector(), raw(r), u.myRawVector());
    return ans;
}

// The scalar on the right goes through the same myMul call as the scalar on the left, so both
// orders give the same element.
ModuleElem operator*(const ModuleElem& u, ConstRefRingElem r)
{
    CheckRing(u, r, "Mvector * RingElem");
    ModuleElem ans(owner(u));
    owner(u)->myMul(ans.myRawVector(), raw(r), u.myRawVector());
    return ans;
}

ModuleElem& operator*=(ModuleElem& u, ConstRefRingElem r)
{
    CheckRing(u, r, "Mvector *= RingElem");
    owner(u)->myMul(u.myRawVector(), raw(r), u.myRawVector());
    return u;
}

// Only the ring of r is checked here; a zero r, or one that doesn't divide u, is left for the
// module's myDiv to deal with.
ModuleElem operator/(const ModuleElem& u, ConstRefRingElem r)
{
    CheckRing(u, r, "Mvector / RingElem");
    ModuleElem ans(owner(u));
    owner(u)->myDiv(ans.myRawVector(), raw(r), u.myRawVector());
    return ans;
}

ModuleElem& operator/=(ModuleElem& u, ConstRefRingElem r)
{
    CheckRing(u, r, "Mvector /= RingElem");
    owner(u)->myDiv(u.myRawVector(), raw(r), u.myRawVector());
    return u;
}

namespace {

// Builds x as an element of the ring under u's module, so the result passes CheckRing in the
// operators above. Whether a value such as a fraction has an image in that ring is decided by the
// RingElem constructor.
template <typename Scalar> RingElem ScalarIn(const ModuleElem& u, const Scalar& x)
{
    return RingElem(RingOf(owner(u)), x);
}

} // namespace

// Defines the five scalar operators for one type T by converting x and forwarding to the RingElem
// versions. In the in-place forms the conversion finishes before u is touched, so if it throws, u
// keeps its value.
#define ZARTA_MODULE_SCALAR_OPS(T)                                                                 \
    ModuleElem operator*(const T& x, const ModuleElem& u)                                          \
    {                                                                                              \
        return ScalarIn(u, x) * u;                                                                 \
    }                                                                                              \
    ModuleElem operator*(const ModuleElem& u, const T& x)                                          \
    {                                                                                              \
        return ScalarIn(u, x) * u;                                                                 \
    }                                                                                              \
    ModuleElem& operator*=(ModuleElem& u, const T& x)                                              \
    {                                                                                              \
        return u *= ScalarIn(u, x);                                                                \
    }                                                                                              \
    ModuleElem operator/(const ModuleElem& u, const T& x)                                          \
    {                                                                                              \
        return u / ScalarIn(u, x);                                                                 \
    }                                                                                              \
    ModuleElem& operator/=(ModuleElem& u, const T& x)                                              \
    {                                                                                              \
        return u /= ScalarIn(u, x);                                                                \
    }

ZARTA_MODULE_SCALAR_OPS(MachineInteger)
ZARTA_MODULE_SCALAR_OPS(ZZ)
ZARTA_MODULE_SCALAR_OPS(QQ)

#undef ZARTA_MODULE_SCALAR_OPS

bool operator==(const ModuleElem& u, const ModuleElem& w)
{
    // Elements of different modules are an error rather than unequal, and operator!= throws
    // likewise because it is built on this one.
    CheckSameModule(u, w, "Mvector == Mvector");
    return owner(u)->myIsEqual(u.myRawVector(), w.myRawVector());
}

bool operator!=(const ModuleElem& u, const ModuleElem& w)
{
    return !(u == w);
}

std::ostream& operator<<(std::ostream& out, const ModuleElem& v)
{
    owner(v)->myOutput(out, v.myRawVector());
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& out, const ModuleElem& v)
{
    owner(v)->myOutput(out, v.myRawVector());
    return out;
}

} // namespace Zarta
