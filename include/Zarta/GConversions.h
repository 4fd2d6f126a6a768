// The conversions between the caller's polynomials and module elements and the engine
// polynomials of an encoding ring (component k as e^(10000 - k), shifts as powers of the
// grading indeterminates), the engine inputs of syzygies, intersections and colons, and small
// operations on lists of polynomials.
#ifndef ZARTA_GCONVERSIONS_H
#define ZARTA_GCONVERSIONS_H

#include "Zarta/FreeModule.h"
#include "Zarta/GPoly.h"
#include "Zarta/GRingInfo.h"
#include "Zarta/degree.h"
#include "Zarta/module.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Zarta {

using PolyList = std::vector<RingElem>;
using VectorList = std::vector<ModuleElem>;
using GPolyList = std::list<GPoly>;

// Into the engine (records of age 0; the encodings of a zero element raise the error of LPP).
// The sum over the components k of v of phi(v[k])*EY[k]/e^a: component k goes to k + a.
GPoly ModuleElemToGPoly(const ModuleElem& v, const GRingInfo& info, std::int32_t a);
GPolyList ModuleElemsToGPolys(const VectorList& V, const GRingInfo& info, std::int32_t a = 0);
// phi(f)*e^(10000 - c), and the same times the product E(d) of the grading indeterminates.
GPoly PolyToGPoly(ConstRefRingElem f, const GRingInfo& info, std::int32_t c);
GPolyList PolyToGPoly(const PolyList& F, const GRingInfo& info, std::int32_t c);
GPoly PolyToShiftedGPoly(ConstRefRingElem f, const GRingInfo& info, const degree& d,
                         std::int32_t c);
GPolyList PolyToShiftedGPoly(const PolyList& F, const GRingInfo& info, const degree& d,
                             std::int32_t c);
// f[k]*e_0 + E(deg f[k])*e_(k+1) for every k (no E for computation type 2); for module
// elements v[k] plus the new component n + k.  Empty for an empty list.
GPolyList SyzygyInput(const PolyList& F, const GRingInfo& info);
GPolyList SyzygyInput(const VectorList& V, const GRingInfo& info);
// f*e_0 for f of F, then g*e_0 + g*e_1 for g of G (modules: w plus w shifted by n).
GPolyList IntersectionInput(const PolyList& F, const PolyList& G, const GRingInfo& info);
GPolyList IntersectionInput(const VectorList& V, const VectorList& W, const GRingInfo& info);
// f*e_0 for f of F, then g*e_0 + E(wdeg g)*e_1 for the first g of G; empty for empty F.
GPolyList ColonInput(const PolyList& F, const PolyList& G, const GRingInfo& info);
GPolyList ColonInput(const VectorList& V, const VectorList& W, const GRingInfo& info);

// Out of the engine.
RingElem ToOldRing(ConstRefRingElem f, const GRingInfo& info);
void ToOldRing(RefRingElem out, const GPoly& g);
// psi(f) for the f of F whose leading power product lies in a component >= a.
PolyList PolysToOldRing(const PolyList& F, const GRingInfo& info, std::int32_t a);
// The element of the output module: the sum over the terms c*t of f of psi(c*t) times basis
// vector k - a, k the component of t.
ModuleElem PolyToModuleElem(ConstRefRingElem f, const GRingInfo& info, std::int32_t a = 0);
VectorList PolysToModuleElems(const PolyList& F, const GRingInfo& info, std::int32_t a = 0);

// h becomes f homogenized by the indeterminates of H (one per grading component at most).
void homogenized(RefRingElem h, ConstRefRingElem f, const PolyList& H);
// Always ERR::NYI (where "homogenized(ModuleElem&, ModuleElem&, const GRingInfo").
void homogenized(ModuleElem& h, const ModuleElem& f, const GRingInfo& info);
bool AllHomog(const PolyList& F);
bool AllHomog(const VectorList& V);
FreeModule FreeModuleOf(const VectorList& V);
PolyList SingletonList(ConstRefRingElem f);
VectorList SingletonList(const ModuleElem& v);
// Divides every polynomial by its leading coefficient.
void MonicAll(PolyList& F);

} // namespace Zarta

#endif // ZARTA_GCONVERSIONS_H
