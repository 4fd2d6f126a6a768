// The jacobian matrix: derivatives of polynomials with respect to indeterminates, entry by
// entry, after the checks of where the inputs live.
#include "Zarta/jacobian.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/PolyRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"

#include <cstddef>

namespace Zarta {

namespace {

// The matrix of derivatives, over P.
matrix DerivativeMatrix(const PolyRing& P, const std::vector<RingElem>& polys,
                        const std::vector<RingElem>& indets)
{
    // Rows follow polys and columns follow indets: x^2*y with indeterminates x, y gives the row
    // 2*x*y, x^2.
    matrix J = NewDenseMat(P, len(polys), len(indets));
    for (std::size_t i = 0; i < polys.size(); ++i)
        for (std::size_t j = 0; j < indets.size(); ++j)
            SetEntry(J, static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                     deriv(polys[i], indets[j]));
    return J;
}

} // namespace

matrix jacobian(const std::vector<RingElem>& polys, const std::vector<RingElem>& indets)
{
    const char* where = "jacobian";
    // Without an element in either list there is no ring to build the matrix over. Past this test,
    // an empty list implies that the other has a front element.
    if (polys.empty() && indets.empty())
        ZARTA_THROW(ERR::BadArg, where);
    if (!HaveSameOwner(indets))
        ZARTA_THROW(ERR::MixedRings, where);
    if (!HaveSameOwner(polys))
        ZARTA_THROW(ERR::MixedRings, where);
    // The ring has to come from polys here, and the result keeps one row per polynomial with no
    // columns.
    if (indets.empty()) {
        const PolyRing P = AsPolyRing(owner(polys.front()));
        return NewDenseMat(P, len(polys), 0);
    }
    const PolyRing P = AsPolyRing(owner(indets.front()));
    if (polys.empty())
        return NewDenseMat(P, 0, len(indets));
    // The earlier checks compare elements within one list, so the two lists could still belong to
    // different rings.
    if (owner(polys.front()) != P)
        ZARTA_THROW(ERR::MixedRings, where);
    return DerivativeMatrix(P, polys, indets);
}

matrix jacobian(const std::vector<RingElem>& polys)
{
    const char* where = "jacobian(polys)";
    // The indeterminates are taken from the ring of the first polynomial, so an empty list cannot
    // be handled.
    if (polys.empty())
        ZARTA_THROW(ERR::BadArg, where);
    if (!HaveSameOwner(polys))
        ZARTA_THROW(ERR::MixedRings, where);
    const PolyRing P = AsPolyRing(owner(polys.front()));
    return DerivativeMatrix(P, polys, indets(P));
}

} // namespace Zarta
