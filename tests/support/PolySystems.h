// The polynomial systems that Groebner bases are tested and timed on: the cyclic n-roots and
// the Katsura systems, built in any sparse polynomial ring.
#ifndef ZARTA_TESTS_POLYSYSTEMS_H
#define ZARTA_TESTS_POLYSYSTEMS_H

#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Zarta::Testing {

// The cyclic n-roots system in all indeterminates of P.
inline std::vector<RingElem> Cyclic(const SparsePolyRing& P)
{
    const std::int32_t n = NumIndets(P);
    const std::vector<RingElem>& x = indets(P);
    std::vector<RingElem> F;
    for (std::int32_t k = 1; k < n; ++k) {
        RingElem s(P);
        for (std::int32_t i = 0; i < n; ++i) {
            RingElem m(P, 1);
            for (std::int32_t j = 0; j < k; ++j)
                m *= x[static_cast<std::size_t>((i + j) % n)];
            s += m;
        }
        F.push_back(s);
    }
    RingElem m(P, 1);
    for (const RingElem& xi : x)
        m *= xi;
    F.push_back(m - 1);
    return F;
}

// The Katsura system in the NumIndets(P) = n + 1 indeterminates u_0, ..., u_n of P.
inline std::vector<RingElem> Katsura(const SparsePolyRing& P)
{
    const std::int32_t n = NumIndets(P) - 1;
    const std::vector<RingElem>& x = indets(P);
    const auto u = [&](std::int32_t i) {
        i = std::abs(i);
        return i <= n ? x[static_cast<std::size_t>(i)] : RingElem(P);
    };
    std::vector<RingElem> F;
    RingElem lin(P, -1);
    lin += x[0];
    for (std::int32_t i = 1; i <= n; ++i)
        lin += 2 * x[static_cast<std::size_t>(i)];
    F.push_back(lin);
    for (std::int32_t m = 0; m < n; ++m) {
        RingElem s(P);
        for (std::int32_t l = -n; l <= n; ++l)
            s += u(l) * u(m - l);
        F.push_back(s - x[static_cast<std::size_t>(m)]);
    }
    return F;
}

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_POLYSYSTEMS_H
