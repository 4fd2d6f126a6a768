// Residue matrices and their Gauss-Jordan solver with delayed reduction.
#include "FactorizerFFmat.h"

#include "FactorizerErrors.h"

#include "Zarta/error.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

// Allocates matrices of residues modulo the current prime and solves A X = B over that field, with
// several right-hand sides at once. The solver brings A to reduced echelon form in place, applies
// the same row operations to B and reads X off the result, so both inputs are overwritten. The
// prime, the log tables and the limits for delayed reduction come from the shared CurrentFF, which
// must be set beforehand and stay the same throughout a solve.
[[noreturn]] void OutOfMemory(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
}

// Both arguments must already be residues. With tables the product is exp(log a + log b); the sum
// of logs is not reduced, so myExp has to cover it.
FFelem MulNoCheck(FFelem a, FFelem b) noexcept
{
    if (CurrentFF.myLog == nullptr)
        return (a * b) % CurrentFF.myPrime;
    // Zero has no logarithm, so it must not reach the tables.
    if (a == 0 || b == 0)
        return 0;
    return CurrentFF.myExp[CurrentFF.myLog[a] + CurrentFF.myLog[b]];
}

} // namespace

FFmat* FFmatNew(std::int32_t nrows, std::int32_t ncols)
{
    if (nrows < 1 || ncols < 1)
        return nullptr;
    FFmat* m = new (std::nothrow) FFmat{nullptr, nrows, ncols};
    if (m == nullptr)
        OutOfMemory("FFmatNew");
    // The trailing () sets every row pointer to null, which lets FFmatFree release a matrix whose
    // rows are only partly allocated.
    m->myRows = new (std::nothrow) FFelem*[static_cast<std::size_t>(nrows)]();
    if (m->myRows == nullptr) {
        delete m;
        OutOfMemory("FFmatNew");
    }
    for (std::int32_t i = 0; i < nrows; ++i) {
        m->myRows[i] = new (std::nothrow) FFelem[static_cast<std::size_t>(ncols)]();
        if (m->myRows[i] == nullptr) {
            FFmatFree(m);
            OutOfMemory("FFmatNew");
        }
    }
    return m;
}

void FFmatFree(FFmat* m) noexcept
{
    if (m == nullptr)
        return;
    for (std::int32_t i = 0; i < m->myNumRows; ++i)
        delete[] m->myRows[i];
    delete[] m->myRows;
    delete m;
}

// Returns 0 when the pivot columns of A are exactly those marked 1 in flags, 1 when a marked
// column has no pivot (X and flags are then untouched), and 2 when a pivot turns up in an unmarked
// column, with flags updated to the new pattern.
int FFmatSolve(FFmat* X, int* flags, FFmat* A, FFmat* B)
{
    if (X == nullptr || A == nullptr || B == nullptr || flags == nullptr ||
        A->myNumRows != B->myNumRows || X->myNumRows != A->myNumCols ||
        X->myNumCols != B->myNumCols)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadMatrixSize, "FFmatSolve");
    const FFelem p = CurrentFF.myPrime;
    const std::int32_t n = A->myNumRows;
    const std::int32_t k = A->myNumCols;
    const std::int32_t c = B->myNumCols;
    const std::uint32_t block = std::max<std::uint32_t>(CurrentFF.myDelayedProducts, 1);
    const std::uint32_t reduction = CurrentFF.myReductionMultiple;
    // Reduced first, so that the unreduced sums below start from residues.
    for (std::int32_t r = 0; r < n; ++r) {
        for (std::int32_t col = 0; col < k; ++col)
            A->myRows[r][col] %= p;
        for (std::int32_t col = 0; col < c; ++col)
            B->myRows[r][col] %= p;
    }
    std::vector<std::int32_t> pivotColOfRow;
    int result = 0;
    std::int32_t i = 0;
    std::uint32_t pivotsInBlock = 0;
    for (std::int32_t j = 0; j < k; ++j) {
        std::int32_t pivot = -1;
        for (std::int32_t r = i; r < n; ++r) {
            A->myRows[r][j] %= p;
            if (pivot < 0 && A->myRows[r][j] != 0)
                pivot = r;
        }
        if (pivot < 0) {
            if (flags[j] == 1)
                return 1;
            continue;
        }
        if (flags[j] == 0) {
            flags[j] = 1;
            result = 2;
            // Marks to the right belonged to the old pattern, so they are dropped and can no
            // longer cause a return of 1. With flags 1,0,1 and pivots in columns 0 and 1, flags
            // become 1,1,0 before column 2 is examined.
            std::fill(flags + j + 1, flags + k, 0);
        }
        pivotColOfRow.push_back(j);
        std::swap(A->myRows[pivot], A->myRows[i]);
        std::swap(B->myRows[pivot], B->myRows[i]);
        FFelem* rowA = A->myRows[i];
        FFelem* rowB = B->myRows[i];
        // Scales the pivot to 1. For p = 7, row (2 1) with right side 3 has inverse 4 and becomes
        // (1 4) with right side 5.
        const FFelem inverse = FFdiv(1, rowA[j]);
        rowA[j] = 1;
        for (std::int32_t col = j + 1; col < k; ++col)
            rowA[col] = MulNoCheck(rowA[col] % p, inverse);
        for (std::int32_t col = 0; col < c; ++col)
            rowB[col] = MulNoCheck(rowB[col] % p, inverse);
        // Rows above the pivot are cleared too, so no back substitution is needed.
        for (std::int32_t r = 0; r < n; ++r) {
            if (r == i)
                continue;
            const FFelem g = A->myRows[r][j] % p;
            A->myRows[r][j] = 0;
            if (g == 0)
                continue;
            // Unreduced: each pivot adds less than p^2, and the block reduction below keeps
            // every entry under 2^32.
            const FFelem m = p - g;
            FFelem* otherA = A->myRows[r];
            FFelem* otherB = B->myRows[r];
            for (std::int32_t col = j + 1; col < k; ++col)
                otherA[col] += m * rowA[col];
            for (std::int32_t col = 0; col < c; ++col)
                otherB[col] += m * rowB[col];
        }
        ++i;
        if (++pivotsInBlock >= block) {
            pivotsInBlock = 0;
            for (std::int32_t r = 0; r < n; ++r) {
                // Columns up to j are finished and never read again, so only those to the right
                // need reducing.
                for (std::int32_t col = j + 1; col < k; ++col)
                    if (A->myRows[r][col] >= reduction)
                        A->myRows[r][col] %= p;
                for (std::int32_t col = 0; col < c; ++col)
                    if (B->myRows[r][col] >= reduction)
                        B->myRows[r][col] %= p;
            }
        }
    }
    for (std::int32_t l = 0; l < c; ++l) {
        bool consistent = true;
        // Rows from i on are zero in A, so a non-zero right side there means that this column has
        // no solution.
        for (std::int32_t r = i; r < n && consistent; ++r)
            if (B->myRows[r][l] % p != 0)
                consistent = false;
        if (!consistent) {
            // p is not a residue, so it marks column l as unsolvable; the column's other entries
            // are left as they were.
            X->myRows[0][l] = p;
            continue;
        }
        for (std::int32_t d = 0; d < k; ++d)
            X->myRows[d][l] = 0;
        // Free variables stay 0, so each pivot variable equals its row's right side.
        for (std::int32_t e = 0; e < i; ++e)
            X->myRows[pivotColOfRow[static_cast<std::size_t>(e)]][l] = B->myRows[e][l] % p;
    }
    return result;
}

} // namespace FactorizerNS
} // namespace Zarta
