// The entries of a matrix read as integers.
#include "powerproducts/IntegerMatrix.h"

#include "Zarta/ring.h"

#include <cstddef>
#include <cstdint>

namespace Zarta::PPOrderingNS {

bool IsIntegerMatrix(std::vector<std::vector<ZZ>>& rows, const ConstMatrixView& M)
{
    const std::int32_t r = NumRows(M);
    const std::int32_t c = NumCols(M);
    // Sizing rows first discards old contents and lets IsInteger write each entry in place.
    // Reading stops at the first non-integer, and a matrix without entries gives true.
    rows.assign(static_cast<std::size_t>(r), std::vector<ZZ>(static_cast<std::size_t>(c)));
    for (std::int32_t i = 0; i < r; ++i)
        for (std::int32_t j = 0; j < c; ++j)
            if (!IsInteger(rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                           M->myEntry(i, j)))
                return false;
    return true;
}

} // namespace Zarta::PPOrderingNS
