// The module term orderings: their checks, factories, accessors and output.
#include "Zarta/ModuleTermOrdering.h"

#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

namespace {

// Each shift must have as many components as the grading of PPO. The first one that differs
// throws, while an empty list passes, since there is nothing to compare.
void CheckShifts(const PPOrdering& PPO, const std::vector<degree>& shifts)
{
    for (const degree& d : shifts)
        if (GradingDim(d) != GradingDim(PPO))
            ZARTA_THROW("GradingDim(PPO)!=GradingDim(shifts[i])", "ModuleTermOrderingBase");
}

// Writes "[]" or "[" e0 ",  " e1 ... "]".
template <typename T> void OutputList(std::ostream& out, const std::vector<T>& v)
{
    // Called for the shifts (degree) and for the permutation entries (std::int32_t), so all it
    // asks of T is an operator<<.
    out << "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0)
            out << ",  ";
        out << v[i];
    }
    out << "]";
}

// Builds n equal shifts whose dimension is taken from PPO, so the result passes CheckShifts by
// construction. n must not be negative: the cast to std::size_t would turn -1 into the largest
// size and the vector could not be allocated.
std::vector<degree> ZeroShifts(const PPOrdering& PPO, std::int32_t n)
{
    return std::vector<degree>(static_cast<std::size_t>(n), degree(GradingDim(PPO)));
}

// Turns the caller's count into a 32-bit one. The argument where is the name of the public
// factory, so that the error names the function the user called and not this helper. Zero is
// accepted and leads to an empty shift list.
std::int32_t CheckedNumComponents(const MachineInteger& NumComponents, const char* where)
{
    if (IsNegative(NumComponents))
        ZARTA_THROW(ERR::BadArg, where);
    if (!IsSignedWord(NumComponents))
        ZARTA_THROW(ERR::BadArg, where);
    return AsSignedWord(NumComponents);
}

} // namespace

// Leaves myPermValue empty, which is how myOutputSelf later knows that there is no permutation to
// write.
ModuleTermOrderingBase::ModuleTermOrderingBase(const PPOrdering& PPO,
                                               const std::vector<degree>& shifts)
    : myPPO(PPO)
{
    // Checking comes before storing. A mismatch throws out of the constructor, so no ordering
    // exists whose shifts disagree in dimension with myPPO.
    CheckShifts(PPO, shifts);
    myShiftsValue = shifts;
}

ModuleTermOrderingBase::ModuleTermOrderingBase(const PPOrdering& PPO,
                                               const std::vector<degree>& shifts,
                                               const std::vector<std::int32_t>& perm)
    : myPPO(PPO)
{
    CheckShifts(PPO, shifts);
    if (shifts.size() == perm.size())
        ZARTA_THROW(ERR::NYI, "ModuleTermOrderingBase: check the entries of perm");
    ZARTA_THROW("Shift list and permutation must have the same cardinality",
                "ModuleTermOrderingBase");
}

ModuleTermOrderingBase::~ModuleTermOrderingBase() = default;

// The text form is the name, then the ordering and the shifts in parentheses. With two shifts s0
// and s1 it reads name(PPO, [s0,  s1]). The name comes from myOutputName, which the concrete
// orderings define.
void ModuleTermOrderingBase::myOutputSelf(std::ostream& out) const
{
    myOutputName(out);
    out << "(" << myPPO << ", ";
    OutputList(out, myShiftsValue);
    // An empty permutation is left out altogether, not written as an empty list.
    if (!myPermValue.empty()) {
        out << ", ";
        OutputList(out, myPermValue);
    }
    out << ")";
}

// Sends one OpenMath application made of the name and myPPO. The shifts and the permutation are
// written only by the text form, so orderings that differ just in their shifts give the same
// output here.
void ModuleTermOrderingBase::myOutputSelf(OpenMathOutput& out) const
{
    out->mySendApplyStart();
    myOutputName(out);
    out << myPPO;
    out->mySendApplyEnd();
}

// Each handle holds one count on the shared object, taken here and given back by the destructor.
// ptr is dereferenced at once, so it must not be null.
ModuleTermOrdering::ModuleTermOrdering(const ModuleTermOrderingBase* ptr) noexcept : myPtr(ptr)
{
    myPtr->myRefCountInc();
}

// Copying shares the ordering object and adds a count; the ordering itself is not duplicated.
ModuleTermOrdering::ModuleTermOrdering(const ModuleTermOrdering& other) noexcept
    : myPtr(other.myPtr)
{
    myPtr->myRefCountInc();
}

// The increment must come before the decrement. On self-assignment with a count of 1 the count
// goes 1, 2, 1; the other way round it would drop to 0 while the handle still needs the object.
ModuleTermOrdering& ModuleTermOrdering::operator=(const ModuleTermOrdering& other) noexcept
{
    other.myPtr->myRefCountInc();
    myPtr->myRefCountDec();
    myPtr = other.myPtr;
    return *this;
}

ModuleTermOrdering::~ModuleTermOrdering()
{
    myPtr->myRefCountDec();
}

namespace ModuleTermOrd {

// These overrides supply only the name; the surrounding output is built by myOutputSelf in the
// base. The stream and the OpenMath version of a class use the same name, so a renaming has to
// touch both.
void WDegPosTOImpl::myOutputName(std::ostream& out) const
{
    out << "ModuleTermOrderingWDegPosTO";
}

void WDegPosTOImpl::myOutputName(OpenMathOutput& out) const
{
    out << OpenMathSymbol("zarta", "ModuleTermOrderingWDegPosTO");
}

void WDegTOPosImpl::myOutputName(std::ostream& out) const
{
    out << "ModuleTermOrderingWDegTOPos";
}

void WDegTOPosImpl::myOutputName(OpenMathOutput& out) const
{
    out << OpenMathSymbol("zarta", "ModuleTermOrderingWDegTOPos");
}

void PosWDegTOImpl::myOutputName(std::ostream& out) const
{
    out << "ModuleTermOrderingPosWDegTO";
}

void PosWDegTOImpl::myOutputName(OpenMathOutput& out) const
{
    out << OpenMathSymbol("zarta", "ModuleTermOrderingPosWDegTO");
}

} // namespace ModuleTermOrd

ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const MachineInteger& NumComponents)
{
    // The count is checked before ZeroShifts runs, because that function casts it to an unsigned
    // size.
    const std::int32_t n = CheckedNumComponents(NumComponents, "NewWDegPosTO");
    return ModuleTermOrdering(new ModuleTermOrd::WDegPosTOImpl(PPO, ZeroShifts(PPO, n)));
}

ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const MachineInteger& NumComponents)
{
    const std::int32_t n = CheckedNumComponents(NumComponents, "NewWDegTOPos");
    return ModuleTermOrdering(new ModuleTermOrd::WDegTOPosImpl(PPO, ZeroShifts(PPO, n)));
}

ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const MachineInteger& NumComponents)
{
    const std::int32_t n = CheckedNumComponents(NumComponents, "NewPosWDegTO");
    return ModuleTermOrdering(new ModuleTermOrd::PosWDegTOImpl(PPO, ZeroShifts(PPO, n)));
}

// The length of shifts fixes the number of components. If the base constructor rejects a shift,
// the exception leaves the new expression, which frees the memory, and no handle is made.
ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const std::vector<degree>& shifts)
{
    return ModuleTermOrdering(new ModuleTermOrd::WDegPosTOImpl(PPO, shifts));
}

ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const std::vector<degree>& shifts)
{
    return ModuleTermOrdering(new ModuleTermOrd::WDegTOPosImpl(PPO, shifts));
}

ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const std::vector<degree>& shifts)
{
    return ModuleTermOrdering(new ModuleTermOrd::PosWDegTOImpl(PPO, shifts));
}

ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const std::vector<degree>& shifts,
                                const std::vector<std::int32_t>& perm)
{
    return ModuleTermOrdering(new ModuleTermOrd::WDegPosTOImpl(PPO, shifts, perm));
}

ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const std::vector<degree>& shifts,
                                const std::vector<std::int32_t>& perm)
{
    return ModuleTermOrdering(new ModuleTermOrd::WDegTOPosImpl(PPO, shifts, perm));
}

ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const std::vector<degree>& shifts,
                                const std::vector<std::int32_t>& perm)
{
    return ModuleTermOrdering(new ModuleTermOrd::PosWDegTOImpl(PPO, shifts, perm));
}

ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const std::vector<std::int32_t>& perm)
{
    return NewWDegPosTO(PPO, ZeroShifts(PPO, static_cast<std::int32_t>(perm.size())), perm);
}

ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const std::vector<std::int32_t>& perm)
{
    return NewWDegTOPos(PPO, ZeroShifts(PPO, static_cast<std::int32_t>(perm.size())), perm);
}

ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const std::vector<std::int32_t>& perm)
{
    return NewPosWDegTO(PPO, ZeroShifts(PPO, static_cast<std::int32_t>(perm.size())), perm);
}

// The reference points into the ordering object that the handles share, so it may be used only
// while some handle still holds that object.
const PPOrdering& ordering(const ModuleTermOrdering& Ord) noexcept
{
    return Ord->myPPOrdering();
}

const std::vector<degree>& shifts(const ModuleTermOrdering& Ord) noexcept
{
    return Ord->myShifts();
}

// Read from the power product ordering alone; CheckShifts has made sure that the shifts have the
// same dimension.
std::int32_t GradingDim(const ModuleTermOrdering& Ord) noexcept
{
    return GradingDim(Ord->myPPOrdering());
}

// The number of components is not stored on its own but is the length of the shift list: three
// shifts mean three components, even when all three are equal.
std::int32_t NumComponents(const ModuleTermOrdering& Ord)
{
    return NumericCast<std::int32_t>(Ord->myShifts().size());
}

// The three tests go by the concrete class of the shared object, so the shifts play no part in the
// answer. A further kind of ordering needs its own class and its own test.
bool IsWDegPosTO(const ModuleTermOrdering& Ord) noexcept
{
    return dynamic_cast<const ModuleTermOrd::WDegPosTOImpl*>(Ord.myRawPtr()) != nullptr;
}

bool IsWDegTOPos(const ModuleTermOrdering& Ord) noexcept
{
    return dynamic_cast<const ModuleTermOrd::WDegTOPosImpl*>(Ord.myRawPtr()) != nullptr;
}

bool IsPosWDegTO(const ModuleTermOrdering& Ord) noexcept
{
    return dynamic_cast<const ModuleTermOrd::PosWDegTOImpl*>(Ord.myRawPtr()) != nullptr;
}

// Both output operators go through myOutputSelf, so the concrete class behind the handle decides
// which name is written.
std::ostream& operator<<(std::ostream& out, const ModuleTermOrdering& Ord)
{
    Ord->myOutputSelf(out);
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& out, const ModuleTermOrdering& Ord)
{
    Ord->myOutputSelf(out);
    return out;
}

} // namespace Zarta
