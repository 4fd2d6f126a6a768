// Integer matrices that define term orderings: standard matrices, tests, the non-negative form,
// completion to a full ordering and elimination matrices.
#include "Zarta/MatrixForOrdering.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/MatrixArith.h"
#include "Zarta/MatrixConcat.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include "powerproducts/IntegerMatrix.h"

#include <cstddef>
#include <utility>

namespace Zarta {

namespace {

using Rows = std::vector<std::vector<ZZ>>;

// The two texts of the ring error, as the functions raise them.
const char* const OverRingZ = "matrix must be over RingZ()";
const char* const OveRingZ = "matrix must be ove RingZ()";

void RequireOverZZ(const ConstMatrixView& M, const char* message, const char* where)
{
    if (!IsZZ(RingOf(M)))
        ZARTA_THROW(message, where);
}

// The entries of M, which is over the integers.
Rows EntriesOf(const ConstMatrixView& M)
{
    Rows rows;
    const bool isInteger = PPOrderingNS::IsIntegerMatrix(rows, M);
    ZARTA_ASSERT(isInteger);
    return rows;
}

// A new dense matrix over R holding rows (all of length numCols).
matrix MatrixOfRows(const ring& R, const Rows& rows, std::int32_t numCols)
{
    matrix M = NewDenseMat(R, len(rows), numCols);
    for (std::int32_t i = 0; i < len(rows); ++i)
        for (std::int32_t j = 0; j < numCols; ++j)
            M->mySetEntry(i, j, rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    return M;
}

bool IsTermOrderingRows(const Rows& rows, std::int32_t numCols)
{
    for (std::size_t j = 0; j < static_cast<std::size_t>(numCols); ++j) {
        std::size_t i = 0;
        while (i < rows.size() && IsZero(rows[i][j]))
            ++i;
        if (i == rows.size() || sign(rows[i][j]) < 0)
            return false;
    }
    return true;
}

// The elimination row: 1 in the columns of IndetsToElim, 0 elsewhere.
std::vector<ZZ> EliminationRow(std::int32_t n, const std::vector<std::int32_t>& IndetsToElim)
{
    std::vector<ZZ> row(static_cast<std::size_t>(n));
    for (const std::int32_t i : IndetsToElim) {
        if (i < 0 || i >= n)
            ZARTA_THROW(ERR::BadIndetIndex, "NewMatElim(n, IndetsToElim)");
        row[static_cast<std::size_t>(i)] = 1;
    }
    return row;
}

} // namespace

matrix StdDegRevLexMat(const MachineInteger& n)
{
    const std::int32_t size = NumericCast<std::int32_t>(n);
    matrix M = NewDenseMat(RingZ(), size, size);
    for (std::int32_t j = 0; j < size; ++j)
        SetEntry(M, 0, j, 1);
    for (std::int32_t j = 1; j < size; ++j)
        SetEntry(M, j, size - j, -1);
    return M;
}

matrix StdDegLexMat(const MachineInteger& n)
{
    const std::int32_t size = NumericCast<std::int32_t>(n);
    matrix M = NewDenseMat(RingZ(), size, size);
    for (std::int32_t j = 0; j < size; ++j)
        SetEntry(M, 0, j, 1);
    for (std::int32_t j = 1; j < size; ++j)
        SetEntry(M, j, j - 1, 1);
    return M;
}

matrix RevLexMat(const MachineInteger& n)
{
    const std::int32_t size = NumericCast<std::int32_t>(n);
    matrix M = NewDenseMat(RingZ(), size, size);
    for (std::int32_t i = 0; i < size; ++i)
        SetEntry(M, i, size - 1 - i, -1);
    return M;
}

matrix XelMat(const MachineInteger& n)
{
    const std::int32_t size = NumericCast<std::int32_t>(n);
    matrix M = NewDenseMat(RingZ(), size, size);
    for (std::int32_t i = 0; i < size; ++i)
        SetEntry(M, i, size - 1 - i, 1);
    return M;
}

bool IsTermOrdering(const ConstMatrixView& M)
{
    RequireOverZZ(M, OverRingZ, "IsTermOrdering");
    for (std::int32_t j = 0; j < NumCols(M); ++j) {
        std::int32_t i = 0;
        while (i < NumRows(M) && IsZero(M->myEntry(i, j)))
            ++i;
        if (i == NumRows(M) || sign(M->myEntry(i, j)) < 0)
            return false;
    }
    return true;
}

bool IsPositiveGrading(const ConstMatrixView& M, const MachineInteger& GrDim)
{
    if (!IsTermOrdering(M))
        return false;
    const std::int64_t rows = AsWideInteger(GrDim);
    // A negative GrDim scans no rows and lets every column pass.
    if (rows < 0)
        return true;
    for (std::int32_t j = 0; j < NumCols(M); ++j) {
        bool positive = false;
        // Through the checked entry access, so that a GrDim beyond the last row fails exactly
        // when the scan needs a row that does not exist.
        for (std::int64_t i = 0; i < rows && !positive; ++i)
            positive = M(static_cast<std::int32_t>(i), j) > 0;
        if (!positive)
            return false;
    }
    return true;
}

bool IsPositiveGrading(const ConstMatrixView& M)
{
    return IsPositiveGrading(M, NumRows(M));
}

matrix NewPositiveMatrix(const ConstMatrixView& M)
{
    RequireOverZZ(M, OveRingZ, "NewPositiveMatrix");
    Rows rows = EntriesOf(M);
    const std::int32_t numCols = NumCols(M);
    if (!IsTermOrderingRows(rows, numCols))
        ZARTA_THROW(ERR::NotTermOrdering, "PositiveMatrix");
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < static_cast<std::size_t>(numCols); ++j) {
            if (sign(rows[i][j]) >= 0)
                continue;
            // The first row with a nonzero entry in column j lies above i, has a positive entry
            // there and, being processed already, no negative entry.  Adding it c times, with c
            // the least count that makes the entry non-negative, is the same as adding it once
            // at a time while the entry stays negative.
            std::size_t k = 0;
            while (IsZero(rows[k][j]))
                ++k;
            const ZZ c = (rows[k][j] - rows[i][j] - 1) / rows[k][j];
            for (std::size_t t = 0; t < static_cast<std::size_t>(numCols); ++t)
                rows[i][t] += c * rows[k][t];
        }
    return MatrixOfRows(RingOf(M), rows, numCols);
}

matrix NewMatMinimize(const ConstMatrixView& M)
{
    RequireOverZZ(M, OveRingZ, "NewMatMinimize");
    const std::int32_t n = NumCols(M);
    if (NumRows(M) < n)
        ZARTA_THROW(ERR::BadMatrixSize, "MatrixMinimize");
    if (rank(M) != n)
        ZARTA_THROW(ERR::NotFullRank, "MatrixMinimize");
    matrix R = NewDenseMat(RingOf(M), n, n);
    std::int32_t j = 0;
    for (std::int32_t i = 0; i < NumRows(M); ++i) {
        // A row that depends on the rows already taken is overwritten by the next one.
        for (std::int32_t k = 0; k < n; ++k)
            SetEntry(R, j, k, M->myEntry(i, k));
        if (rank(R) > j)
            ++j;
        if (j == n)
            break;
    }
    return R;
}

matrix NewMatCompleteOrd(const ConstMatrixView& M, const ConstMatrixView& C)
{
    RequireOverZZ(M, OverRingZ, "NewMatCompleteOrd");
    return NewMatMinimize(NewDenseMat(ConcatVer(M, C)));
}

matrix NewMatCompleteOrd(const ConstMatrixView& M)
{
    RequireOverZZ(M, OverRingZ, "NewMatCompleteOrd");
    return NewMatCompleteOrd(M, RevLexMat(NumCols(M)));
}

namespace {

// The completion of the rows top (each of GradingM's width) over GradingM's ring.
matrix CompleteRows(const ConstMatrixView& GradingM, const Rows& top)
{
    return NewMatCompleteOrd(MatrixOfRows(RingOf(GradingM), top, NumCols(GradingM)));
}

} // namespace

matrix NewMatAElim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim)
{
    RequireOverZZ(GradingM, OveRingZ, "NewMatAElim");
    Rows rows{EliminationRow(NumCols(GradingM), IndetsToElim)};
    for (std::vector<ZZ>& row : EntriesOf(GradingM))
        rows.push_back(std::move(row));
    return CompleteRows(GradingM, rows);
}

matrix NewMatHElim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim)
{
    RequireOverZZ(GradingM, OveRingZ, "NewMatHElim");
    std::vector<ZZ> elim = EliminationRow(NumCols(GradingM), IndetsToElim);
    Rows rows = EntriesOf(GradingM);
    rows.push_back(std::move(elim));
    return CompleteRows(GradingM, rows);
}

matrix NewMat0Elim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim)
{
    RequireOverZZ(GradingM, OveRingZ, "NewMat0Elim");
    const std::int32_t n = NumCols(GradingM);
    const Rows rows{EliminationRow(n, IndetsToElim),
                    std::vector<ZZ>(static_cast<std::size_t>(n), ZZ(1))};
    return CompleteRows(GradingM, rows);
}

matrix NewMatElim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim,
                  bool IsHomog)
{
    if (NumRows(GradingM) == 0)
        return NewMat0Elim(GradingM, IndetsToElim);
    if (IsHomog)
        return NewMatHElim(GradingM, IndetsToElim);
    return NewMatAElim(GradingM, IndetsToElim);
}

matrix NewMatElim(const MachineInteger& n, const std::vector<std::int32_t>& IndetsToElim)
{
    const std::int32_t size = NumericCast<std::int32_t>(n);
    matrix M = NewDenseMat(RingZ(), 2, size);
    std::vector<ZZ> elim = EliminationRow(size, IndetsToElim);
    for (std::int32_t j = 0; j < size; ++j) {
        const bool eliminated = !IsZero(elim[static_cast<std::size_t>(j)]);
        SetEntry(M, eliminated ? 0 : 1, j, 1);
    }
    return NewMatCompleteOrd(M);
}

} // namespace Zarta
