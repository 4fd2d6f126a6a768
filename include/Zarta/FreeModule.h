// Free modules R^n and graded free modules over sparse polynomial rings: the only concrete
// modules, with the weighted degrees, leading power products, leading positions and
// homogeneity of their elements.
#ifndef ZARTA_FREEMODULE_H
#define ZARTA_FREEMODULE_H

#include "Zarta/MachineInteger.h"
#include "Zarta/ModuleTermOrdering.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/degree.h"
#include "Zarta/module.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <vector>

namespace Zarta {

class SparsePolyRing;

// A free module; adds no operation of its own.
class FreeModuleBase : public FGModuleBase
{
protected:
    FreeModuleBase() noexcept = default;
    ~FreeModuleBase() override = default;
};

// A module handle whose module is free.
class FreeModule : public module
{
public:
    // Holds M.  Precondition: not null.
    explicit FreeModule(const FreeModuleBase* M) noexcept;
    // The same module as a free module.  ERR::NotFreeModule (where "AsFreeModule(module)")
    // unless IsFreeModule(M).
    FreeModule(const module& M);

    const FreeModuleBase* operator->() const noexcept
    {
        return static_cast<const FreeModuleBase*>(myRawPtr());
    }
};

// R^n (n >= 1) over any ring; over a sparse polynomial ring the graded free module with n zero
// shifts under WDegTOPos.  ERR::NotNonNegative (where "NewFreeModule(R,n)") for n < 0;
// ERR::MemPoolZero (where "MemPoolFast ctor") for n = 0.
FreeModule NewFreeModule(const ring& R, const MachineInteger& n);
// The graded free module of P with n zero shifts under WDegTOPos.  ERR::NotNonNegative (where
// "NewGradedFreeModule(P,n)") for n < 0.
FreeModule NewGradedFreeModule(const SparsePolyRing& P, const MachineInteger& n);
// The graded free module of R with one component per shift of Ord.  ERR::NotSparsePolyRing
// (where "NewFreeModule(R, Ord)") unless R is a sparse polynomial ring; the free-text error
// "ModuleTermOrdering not implemented" (where "GradedModuleCmpBase") for a PosWDegTO ordering.
FreeModule NewFreeModule(const ring& R, const ModuleTermOrdering& Ord);

bool IsFreeModule(const module& M);
bool IsGradedFreeModule(const module& M);
// ERR::NotFreeModule (where "AsFreeModule(module)"); ERR::NotGradedModule (where
// "AsGradedFreeModule(module)").
FreeModule AsFreeModule(const module& M);
FreeModule AsGradedFreeModule(const module& M);
// The number of components of an element of M.
std::int32_t NumCompts(const FreeModule& M);
// The canonical basis e_0, ..., e_(n-1).
const std::vector<ModuleElem>& gens(const FreeModule& M);
// The module term ordering of a graded free module and its shifts.  ERR::NotGradedModule (where
// "ordering(M)", "shifts(M)") otherwise.
const ModuleTermOrdering& ordering(const FreeModule& M);
const std::vector<degree>& shifts(const FreeModule& M);

// The smallest position with a non-zero component.  The errors of AsFreeModule; the free-text
// error "vector is zero" (where "FirstNonZeroPos(vector)") for the zero vector.
std::int32_t FirstNonZeroPos(const ModuleElem& v);
// In a graded free module, for a non-zero v: the leading position, the leading power product
// (that of the component at the leading position) and the weighted degree (of that component
// plus its shift).  ERR::NotGradedModule (where "LPos(v)", "LPP(v)", "wdeg(v)") outside a graded
// module; the free-text error "vector is zero" (same where) for the zero vector.
std::int32_t LPos(const ModuleElem& v);
ConstRefPPMonoidElem LPP(const ModuleElem& v);
degree wdeg(const ModuleElem& v);
// The comparison of the weighted degrees (shifts not added) of the leading components.
// ERR::MixedModules, then ERR::NotGradedModule, both with where "CmpWDeg(v1, v2)"; the
// free-text error "vector is zero" (same where) for a zero vector.
int CmpWDeg(const ModuleElem& u, const ModuleElem& w);
// Every non-zero component homogeneous, all of the same degree plus shift; true for zero.
// ERR::NotGradedModule (where "IsHomog(v)") outside a graded module.
bool IsHomog(const ModuleElem& v);

} // namespace Zarta

#endif // ZARTA_FREEMODULE_H
