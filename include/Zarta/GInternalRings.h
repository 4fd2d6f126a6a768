// The rings the Buchberger engine computes in: the encoding rings of free modules (components
// as powers of one extra indeterminate e, ordered to realise a module term ordering), the
// elimination rings, the fast internal representations, and the passage of polynomials over a
// fraction field to and from its base ring.
#ifndef ZARTA_GINTERNALRINGS_H
#define ZARTA_GINTERNALRINGS_H

#include "Zarta/FreeModule.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/module.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// The ordering kinds of an encoding ring: position first (like PosWDegTO), weighted degree
// then term ordering then position (like WDegTOPos), weighted degree then position then term
// ordering (like WDegPosTO); 0 asks for the kind of the module's own ordering.
enum ModuleEncodingKind : std::int32_t
{
    FromModuleKind = 0,
    PosFirstKind = 1,
    WDegTOPosKind = 2,
    WDegPosTOKind = 3
};

// The encoding ring of M's polynomial ring P (N indeterminates, grading dimension G): the
// indeterminates x[0]..x[N-1], the grading indeterminates (s, or s[0]..s[G-1]; none for kind
// 1) and e, with the matrix ordering of the kind; component k of M is e^(10000 - k).  The bool
// forms ask for kind 3 when homog, else kind 1; the forms without kind take it from M (a
// free module of rank 2 with zero shifts over P for the ring forms).  ERR::NotGradedModule
// (where "ordering(M)") unless M is graded; ERR::NotSparsePolyRing (where
// "AsSparsePolyRing(ring)") unless its ring is sparse.
SparsePolyRing NewPolyRingForModule(const FreeModule& M, std::int32_t kind);
SparsePolyRing NewPolyRingForModule(const FreeModule& M, bool homog);
SparsePolyRing NewPolyRingForModule(const FreeModule& M);
SparsePolyRing NewPolyRingForModule(const SparsePolyRing& P, std::int32_t kind);
SparsePolyRing NewPolyRingForModule(const SparsePolyRing& P, bool homog);
SparsePolyRing NewPolyRingForModule(const SparsePolyRing& P);
// 2 for a WDegTOPos ordering of M, 3 for WDegPosTO, 1 otherwise.
std::int32_t ModuleOrderingKind(const FreeModule& M);

// A ring of the fast internal representations: small-prime residues when IsRingFp(K), else
// bare coefficients of K, both with inline order vectors.
SparsePolyRing NewInternalPolyRing(const ring& K, const std::vector<symbol>& IndetNames,
                                   const PPOrdering& ord);
// P's coefficients and indeterminates x[0]..x[N-1] under the elimination ordering for the
// indeterminates with the given indices, compatible with P's grading (kept when homog).
SparsePolyRing NewElimPolyRing(const SparsePolyRing& P, const std::vector<std::int32_t>& indices,
                               bool homog);
// The increasing list of the indices of the indeterminates that divide t.
std::vector<std::int32_t> IndicesOfIndets(ConstRefPPMonoidElem t);

// The polynomials of F (over a fraction field) cleared of denominators and rebuilt in Q, a
// ring over the base ring with as many indeterminates; and the way back into P.
std::vector<RingElem> PolysOverBaseRing(const std::vector<RingElem>& F, const ring& Q);
std::vector<RingElem> PolysBackFromBaseRing(const std::vector<RingElem>& F, const ring& P);
// The polynomials of F rebuilt term by term in Q (same coefficient ring, as many
// indeterminates, any ordering: the terms are sorted afresh unless F's ring has Q's ordering).
std::vector<RingElem> PolysToRing(const std::vector<RingElem>& F, const SparsePolyRing& Q);

// The free module of the syzygies of F (of V): one component per element, ordered by
// WDegPosTO with the shifts wdeg(f) (the zero degree for a zero element); over the integers of
// rank 1 for an empty list.
FreeModule SyzygyFreeModule(const std::vector<RingElem>& F);
FreeModule SyzygyFreeModule(const std::vector<ModuleElem>& V);

// The largest number of components an encoded module may have.
inline constexpr std::int32_t ourMaxEncodedComponents = 10000;
// The free-text error "too many module components: at most 10000" (where where) when n
// exceeds ourMaxEncodedComponents.
void CheckEncodableComponents(std::int64_t n, const char* where);

} // namespace Zarta

#endif // ZARTA_GINTERNALRINGS_H
