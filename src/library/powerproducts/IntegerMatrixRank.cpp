// Integer entries of a matrix, and the rank of an integer matrix by fraction-free elimination.
#include "powerproducts/IntegerMatrixRank.h"

#include "Zarta/error.h"
#include "Zarta/ring.h"

#include <cstddef>
#include <utility>

namespace Zarta::PPOrderingNS {

bool IsIntegerMatrix(std::vector<std::vector<ZZ>>& rows, const ConstMatrixView& M)
{
    const std::int32_t r = NumRows(M);
    const std::int32_t c = NumCols(M);
    rows.assign(static_cast<std::size_t>(r), std::vector<ZZ>(static_cast<std::size_t>(c)));
    for (std::int32_t i = 0; i < r; ++i)
        for (std::int32_t j = 0; j < c; ++j)
            if (!IsInteger(rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                           M->myEntry(i, j)))
                return false;
    return true;
}

std::int32_t IntegerMatrixRank(std::vector<std::vector<ZZ>> rows)
{
    // Bareiss elimination: after step k every entry below the pivots is a minor of order k+1
    // of the original matrix, so the division by the previous pivot is exact and the entries
    // stay as short as those minors.  Columns without a pivot are skipped.
    const std::size_t numRows = rows.size();
    const std::size_t numCols = numRows == 0 ? 0 : rows[0].size();
    std::size_t rank = 0;
    ZZ previous(1);
    for (std::size_t col = 0; col < numCols && rank < numRows; ++col) {
        std::size_t pivot = rank;
        while (pivot < numRows && IsZero(rows[pivot][col]))
            ++pivot;
        if (pivot == numRows)
            continue;
        std::swap(rows[pivot], rows[rank]);
        const ZZ& p = rows[rank][col];
        for (std::size_t i = rank + 1; i < numRows; ++i) {
            for (std::size_t j = col + 1; j < numCols; ++j)
                rows[i][j] = (p * rows[i][j] - rows[i][col] * rows[rank][j]) / previous;
            rows[i][col] = 0;
        }
        previous = p;
        ++rank;
    }
    return static_cast<std::int32_t>(rank);
}

std::int32_t IntegerMatrixRank(const ConstMatrixView& M)
{
    std::vector<std::vector<ZZ>> rows;
    if (!IsIntegerMatrix(rows, M))
        ZARTA_THROW(ERR::BadArg, "rank(M)");
    return IntegerMatrixRank(std::move(rows));
}

} // namespace Zarta::PPOrderingNS
