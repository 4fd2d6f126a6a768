// Big-rational matrices of the kernels.
#include "FactorizerQQmat.h"

#include "FactorizerErrors.h"
#include "FactorizerRatRecon.h"

#include "Zarta/error.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace Zarta {
namespace FactorizerNS {

namespace {

[[noreturn]] void OutOfMemory(const char* where)
{
    // Raised as failure 3. Callers must free what they hold before coming here, since control does
    // not return to them.
    ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
}

[[noreturn]] void WrongShape(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadMatrixSize, where);
}

// Lets a matrix held in a QQmatHolder be released through QQmatFree on scope exit, entries
// included.
struct QQmatDeleter
{
    void operator()(QQmat* M) const noexcept { QQmatFree(M); }
};
using QQmatHolder = std::unique_ptr<QQmat, QQmatDeleter>;

} // namespace

QQmat* QQmatNew(std::int32_t r, std::int32_t c)
{
    if (r < 0 || c < 0)
        ZARTA_THROW(ERR::BadArg, "QQmatNew");
    // The row count starts at 0 while the column count is already final, so QQmatFree can be
    // called on a partly built matrix at any later point.
    QQmat* M = new (std::nothrow) QQmat{nullptr, 0, c};
    if (M == nullptr)
        OutOfMemory("QQmatNew");
    // The extra element keeps the array non-empty when r is 0.
    M->myRows = new (std::nothrow) mpq_t*[static_cast<std::size_t>(r) + 1]();
    if (M->myRows == nullptr) {
        delete M;
        OutOfMemory("QQmatNew");
    }
    for (std::int32_t i = 0; i < r; ++i) {
        mpq_t* row = new (std::nothrow) mpq_t[static_cast<std::size_t>(c) + 1];
        if (row == nullptr) {
            QQmatFree(M);
            OutOfMemory("QQmatNew");
        }
        // mpq_init sets each entry to 0/1, which makes the new matrix the zero matrix.
        for (std::int32_t j = 0; j < c; ++j)
            mpq_init(row[j]);
        M->myRows[i] = row;
        // A row is counted only once all its entries are initialised. If the allocation for i = 2
        // fails, the count is 2 and QQmatFree clears exactly rows 0 and 1.
        M->myNumRows = i + 1;
    }
    return M;
}

void QQmatFree(QQmat* M) noexcept
{
    if (M == nullptr)
        return;
    for (std::int32_t i = 0; i < M->myNumRows; ++i) {
        for (std::int32_t j = 0; j < M->myNumCols; ++j)
            mpq_clear(M->myRows[i][j]);
        delete[] M->myRows[i];
    }
    delete[] M->myRows;
    delete M;
}

void QQmatSwapRows(QQmat* M, std::int32_t i, std::int32_t j)
{
    if (i < 0 || j < 0 || i >= M->myNumRows || j >= M->myNumRows)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadRowIndex, "QQmatSwapRows");
    // Only the row pointers move, so the cost does not depend on the number of columns.
    std::swap(M->myRows[i], M->myRows[j]);
}

void QQmatSwapCols(QQmat* M, std::int32_t i, std::int32_t j)
{
    if (i < 0 || j < 0 || i >= M->myNumCols || j >= M->myNumCols)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadColIndex, "QQmatSwapCols");
    // Rows are separate arrays, so a column swap has to visit every row; mpq_swap exchanges the
    // numbers without copying their digits.
    for (std::int32_t r = 0; r < M->myNumRows; ++r)
        mpq_swap(M->myRows[r][i], M->myRows[r][j]);
}

void QQmatMul(QQmat* C, const QQmat* A, const QQmat* B)
{
    if (A->myNumCols != B->myNumRows || C->myNumRows != A->myNumRows ||
        C->myNumCols != B->myNumCols)
        WrongShape("QQmatMul");
    // The product is built in a separate matrix because C may be A or B, whose entries are still
    // being read. It also leaves C unchanged if this allocation fails.
    QQmatHolder product(QQmatNew(A->myNumRows, B->myNumCols));
    mpq_t term;
    mpq_init(term);
    for (std::int32_t i = 0; i < A->myNumRows; ++i)
        for (std::int32_t j = 0; j < B->myNumCols; ++j)
            for (std::int32_t l = 0; l < A->myNumCols; ++l) {
                mpq_mul(term, A->myRows[i][l], B->myRows[l][j]);
                mpq_add(product->myRows[i][j], product->myRows[i][j], term);
            }
    mpq_clear(term);
    // The shapes were checked equal, so exchanging the row arrays is enough; the holder then frees
    // the former rows of C.
    std::swap(C->myRows, product->myRows);
}

void QQmatMulVec(mpq_t* y, const QQmat* M, const mpq_t* x)
{
    mpq_t term;
    mpq_init(term);
    for (std::int32_t i = 0; i < M->myNumRows; ++i) {
        // y[i] is cleared before x is read for this row, which is why y must not be x. With no
        // columns, y becomes zero.
        mpq_set_ui(y[i], 0, 1);
        for (std::int32_t j = 0; j < M->myNumCols; ++j) {
            mpq_mul(term, M->myRows[i][j], x[j]);
            mpq_add(y[i], y[i], term);
        }
    }
    mpq_clear(term);
}

bool QQmatToFF(FFmat* R, const QQmat* A)
{
    if (R->myNumRows != A->myNumRows || R->myNumCols != A->myNumCols)
        WrongShape("QQmatToFF");
    for (std::int32_t i = 0; i < A->myNumRows; ++i)
        for (std::int32_t j = 0; j < A->myNumCols; ++j)
            if (RatToFF(&R->myRows[i][j], mpq_numref(A->myRows[i][j]),
                        mpq_denref(A->myRows[i][j])) == 0)
                return false;
    return true;
}

std::int64_t QQmatHeight(const QQmat* M) noexcept
{
    std::int64_t height = 0;
    for (std::int32_t i = 0; i < M->myNumRows; ++i)
        for (std::int32_t j = 0; j < M->myNumCols; ++j) {
            mpq_srcptr x = M->myRows[i][j];
            // Zero is skipped because GMP gives it size 1, so 0/1 would otherwise count as 2 bits.
            if (mpq_sgn(x) == 0)
                continue;
            // The sign does not count: -3/4 gives 2 + 3 = 5.
            const std::int64_t h = static_cast<std::int64_t>(mpz_sizeinbase(mpq_numref(x), 2) +
                                                             mpz_sizeinbase(mpq_denref(x), 2));
            height = std::max(height, h);
        }
    return height;
}

} // namespace FactorizerNS
} // namespace Zarta
