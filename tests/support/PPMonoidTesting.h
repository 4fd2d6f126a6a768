// Helpers shared by the power-product tests: the three monoid representations, indeterminate
// names, power products from exponent lists, and integer matrices from rows.
#ifndef ZARTA_TESTS_PPMONOIDTESTING_H
#define ZARTA_TESTS_PPMONOIDTESTING_H

#include "Zarta/DenseMatrix.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PPMonoidEvOv.h"
#include "Zarta/PPMonoidOv.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/RingZ.h"
#include "Zarta/convert.h"
#include "Zarta/matrix.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Zarta::Testing {

// A monoid factory with the text its monoids start their description with.
struct PPMonoidFactory
{
    PPMonoid (*make)(const std::vector<symbol>&, const PPOrdering&);
    const char* name;
};

// Test names and failure messages show the representation.
inline void PrintTo(const PPMonoidFactory& factory, std::ostream* out)
{
    *out << factory.name;
}

inline const std::vector<PPMonoidFactory>& AllPPMonoidFactories()
{
    static const std::vector<PPMonoidFactory> factories = {
        {NewPPMonoidEv, "PPMonoidEv"},
        {NewPPMonoidOv, "PPMonoidOv"},
        {NewPPMonoidEvOv, "PPMonoidEvOv"},
    };
    return factories;
}

// The names x, y, z (for n <= 3), else x[0] .. x[n-1].
inline std::vector<symbol> IndetNames(std::int32_t n)
{
    if (n <= 3) {
        const char* const heads[] = {"x", "y", "z"};
        std::vector<symbol> names;
        for (std::int32_t i = 0; i < n; ++i)
            names.emplace_back(heads[i]);
        return names;
    }
    std::vector<symbol> names;
    for (std::int32_t i = 0; i < n; ++i)
        names.emplace_back("x", i);
    return names;
}

// The power product of PPM with exponents expv.
inline PPMonoidElem PPOf(const PPMonoid& PPM, const std::vector<std::int32_t>& expv)
{
    return PPMonoidElem(PPM, expv);
}

// The exponents of pp.
inline std::vector<std::int32_t> ExponentsOf(const ConstRefPPMonoidElem& pp)
{
    std::vector<std::int32_t> v;
    exponents(v, pp);
    return v;
}

// The integer matrix with the given rows over RingZ().
inline matrix IntMat(const std::vector<std::vector<std::int32_t>>& rows)
{
    const std::int32_t cols = rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size());
    return NewDenseMat(RingZ(), static_cast<std::int32_t>(rows.size()), cols, rows);
}

// The entries of an integer matrix, row by row.
inline std::vector<std::vector<std::int32_t>> IntRows(const ConstMatrixView& M)
{
    std::vector<std::vector<std::int32_t>> rows;
    for (std::int32_t i = 0; i < NumRows(M); ++i) {
        rows.emplace_back();
        for (std::int32_t j = 0; j < NumCols(M); ++j) {
            ZZ N;
            std::int32_t n = 0;
            if (IsInteger(N, M(i, j)))
                convert(n, N);
            rows.back().push_back(n);
        }
    }
    return rows;
}

} // namespace Zarta::Testing

#endif
