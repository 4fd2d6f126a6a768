// Module term orderings: how the terms of a free module over a polynomial ring are ordered, by
// a term ordering of power products, a degree shift per component, and the order in which the
// weighted degree, the position and the term ordering are consulted.
#ifndef ZARTA_MODULETERMORDERING_H
#define ZARTA_MODULETERMORDERING_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/degree.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

class ModuleTermOrdering;

// An immutable module term ordering: a PPOrdering, one shift per component (each with the
// grading dimension of the PPOrdering), and a permutation of the positions that stays empty in
// every ordering that can be built.  The kind of an ordering is its class.
class ModuleTermOrderingBase : protected IntrusiveReferenceCount
{
    friend class ModuleTermOrdering;

public:
    const PPOrdering& myPPOrdering() const noexcept { return myPPO; }
    const std::vector<degree>& myShifts() const noexcept { return myShiftsValue; }
    const std::vector<std::int32_t>& myPerm() const noexcept { return myPermValue; }

    // The name, "(", the PPOrdering, ", ", the shifts as "[]" or "[" s0 ",  " s1 ... "]", then
    // ", " and the permutation when it is not empty, and ")".
    virtual void myOutputSelf(std::ostream& out) const;
    // The application of the name to the PPOrdering; the shifts are not sent.
    virtual void myOutputSelf(OpenMathOutput& out) const;
    virtual void myOutputName(std::ostream& out) const = 0;
    virtual void myOutputName(OpenMathOutput& out) const = 0;

protected:
    // The free-text error "GradingDim(PPO)!=GradingDim(shifts[i])" (where
    // "ModuleTermOrderingBase") for a shift of another grading dimension.
    ModuleTermOrderingBase(const PPOrdering& PPO, const std::vector<degree>& shifts);
    // Orderings with a permutation of the positions are not provided: after the shift check,
    // ERR::NYI (where "ModuleTermOrderingBase: check the entries of perm") when shifts and perm
    // have the same length, else the free-text error "Shift list and permutation must have the
    // same cardinality" (where "ModuleTermOrderingBase").
    ModuleTermOrderingBase(const PPOrdering& PPO, const std::vector<degree>& shifts,
                           const std::vector<std::int32_t>& perm);
    ~ModuleTermOrderingBase() override;

private:
    PPOrdering myPPO;
    std::vector<degree> myShiftsValue;
    std::vector<std::int32_t> myPermValue;
};

// A counted handle of a module term ordering, never null.
class ModuleTermOrdering
{
public:
    // Takes a newly made (or already held) ordering.  Precondition: not null.
    explicit ModuleTermOrdering(const ModuleTermOrderingBase* ptr) noexcept;
    ModuleTermOrdering(const ModuleTermOrdering& other) noexcept;
    ModuleTermOrdering& operator=(const ModuleTermOrdering& other) noexcept;
    ~ModuleTermOrdering();

    const ModuleTermOrderingBase* operator->() const noexcept { return myPtr; }
    const ModuleTermOrderingBase* myRawPtr() const noexcept { return myPtr; }

private:
    const ModuleTermOrderingBase* myPtr;
};

namespace ModuleTermOrd {

// Weighted degree plus shift first, then position, then the term ordering.
class WDegPosTOImpl final : public ModuleTermOrderingBase
{
public:
    WDegPosTOImpl(const PPOrdering& PPO, const std::vector<degree>& shifts)
        : ModuleTermOrderingBase(PPO, shifts)
    {}
    WDegPosTOImpl(const PPOrdering& PPO, const std::vector<degree>& shifts,
                  const std::vector<std::int32_t>& perm)
        : ModuleTermOrderingBase(PPO, shifts, perm)
    {}
    void myOutputName(std::ostream& out) const override;
    void myOutputName(OpenMathOutput& out) const override;
};

// Weighted degree plus shift first, then the term ordering, then position.
class WDegTOPosImpl final : public ModuleTermOrderingBase
{
public:
    WDegTOPosImpl(const PPOrdering& PPO, const std::vector<degree>& shifts)
        : ModuleTermOrderingBase(PPO, shifts)
    {}
    WDegTOPosImpl(const PPOrdering& PPO, const std::vector<degree>& shifts,
                  const std::vector<std::int32_t>& perm)
        : ModuleTermOrderingBase(PPO, shifts, perm)
    {}
    void myOutputName(std::ostream& out) const override;
    void myOutputName(OpenMathOutput& out) const override;
};

// Position first; built, queried and printed, but refused by every graded free module.
class PosWDegTOImpl final : public ModuleTermOrderingBase
{
public:
    PosWDegTOImpl(const PPOrdering& PPO, const std::vector<degree>& shifts)
        : ModuleTermOrderingBase(PPO, shifts)
    {}
    PosWDegTOImpl(const PPOrdering& PPO, const std::vector<degree>& shifts,
                  const std::vector<std::int32_t>& perm)
        : ModuleTermOrderingBase(PPO, shifts, perm)
    {}
    void myOutputName(std::ostream& out) const override;
    void myOutputName(OpenMathOutput& out) const override;
};

} // namespace ModuleTermOrd

// Orderings with NumComponents zero shifts (ERR::BadArg, where "NewWDegPosTO", "NewWDegTOPos",
// "NewPosWDegTO", for NumComponents < 0), or with a copy of the shifts given (the shift check
// of the base constructor).
ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const MachineInteger& NumComponents);
ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const MachineInteger& NumComponents);
ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const MachineInteger& NumComponents);
ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const std::vector<degree>& shifts);
ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const std::vector<degree>& shifts);
ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const std::vector<degree>& shifts);
// With a permutation of the positions (and one zero shift per entry when no shifts are given):
// always refused, as the base constructor with a permutation says.
ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const std::vector<degree>& shifts,
                                const std::vector<std::int32_t>& perm);
ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const std::vector<degree>& shifts,
                                const std::vector<std::int32_t>& perm);
ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const std::vector<degree>& shifts,
                                const std::vector<std::int32_t>& perm);
ModuleTermOrdering NewWDegPosTO(const PPOrdering& PPO, const std::vector<std::int32_t>& perm);
ModuleTermOrdering NewWDegTOPos(const PPOrdering& PPO, const std::vector<std::int32_t>& perm);
ModuleTermOrdering NewPosWDegTO(const PPOrdering& PPO, const std::vector<std::int32_t>& perm);

const PPOrdering& ordering(const ModuleTermOrdering& Ord) noexcept;
const std::vector<degree>& shifts(const ModuleTermOrdering& Ord) noexcept;
std::int32_t GradingDim(const ModuleTermOrdering& Ord) noexcept;
std::int32_t NumComponents(const ModuleTermOrdering& Ord);
bool IsWDegPosTO(const ModuleTermOrdering& Ord) noexcept;
bool IsWDegTOPos(const ModuleTermOrdering& Ord) noexcept;
bool IsPosWDegTO(const ModuleTermOrdering& Ord) noexcept;

std::ostream& operator<<(std::ostream& out, const ModuleTermOrdering& Ord);
OpenMathOutput& operator<<(OpenMathOutput& out, const ModuleTermOrdering& Ord);

} // namespace Zarta

#endif // ZARTA_MODULETERMORDERING_H
