// Big-integer matrices of the kernels and the integer left kernel by unimodular elimination.
#include "FactorizerZZmat.h"

#include "FactorizerErrors.h"
#include "FactorizerHolders.h"

#include "Zarta/error.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

[[noreturn]] void OutOfMemory(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
}

[[noreturn]] void WrongShape(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadMatrixSize, where);
}

struct ZZmatDeleter
{
    void operator()(ZZmat* M) const noexcept { ZZmatFree(M); }
};
using ZZmatHolder = std::unique_ptr<ZZmat, ZZmatDeleter>;

// Exchanges the contents of two matrices of the same shape.
void SwapContents(ZZmat* a, ZZmat* b) noexcept
{
    std::swap(a->myRows, b->myRows);
}

} // namespace

ZZmat* ZZmatNew(std::int32_t r, std::int32_t c)
{
    if (r < 0 || c < 0)
        ZARTA_THROW(ERR::BadArg, "ZZmatNew");
    ZZmat* M = new (std::nothrow) ZZmat{nullptr, 0, c};
    if (M == nullptr)
        OutOfMemory("ZZmatNew");
    M->myRows = new (std::nothrow) mpz_t*[static_cast<std::size_t>(r) + 1]();
    if (M->myRows == nullptr) {
        delete M;
        OutOfMemory("ZZmatNew");
    }
    for (std::int32_t i = 0; i < r; ++i) {
        mpz_t* row = new (std::nothrow) mpz_t[static_cast<std::size_t>(c) + 1];
        if (row == nullptr) {
            ZZmatFree(M);
            OutOfMemory("ZZmatNew");
        }
        for (std::int32_t j = 0; j < c; ++j)
            mpz_init(row[j]);
        M->myRows[i] = row;
        M->myNumRows = i + 1;
    }
    return M;
}

void ZZmatFree(ZZmat* M) noexcept
{
    if (M == nullptr)
        return;
    for (std::int32_t i = 0; i < M->myNumRows; ++i) {
        for (std::int32_t j = 0; j < M->myNumCols; ++j)
            mpz_clear(M->myRows[i][j]);
        delete[] M->myRows[i];
    }
    delete[] M->myRows;
    delete M;
}

void ZZmatSwapRows(ZZmat* M, std::int32_t i, std::int32_t j)
{
    if (i < 0 || j < 0 || i >= M->myNumRows || j >= M->myNumRows)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadRowIndex, "ZZmatSwapRows");
    std::swap(M->myRows[i], M->myRows[j]);
}

void ZZmatSwapCols(ZZmat* M, std::int32_t i, std::int32_t j)
{
    if (i < 0 || j < 0 || i >= M->myNumCols || j >= M->myNumCols)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadColIndex, "ZZmatSwapCols");
    for (std::int32_t r = 0; r < M->myNumRows; ++r)
        mpz_swap(M->myRows[r][i], M->myRows[r][j]);
}

void ZZmatMul(ZZmat* C, const ZZmat* A, const ZZmat* B)
{
    if (A->myNumCols != B->myNumRows || C->myNumRows != A->myNumRows ||
        C->myNumCols != B->myNumCols)
        WrongShape("ZZmatMul");
    // Into a temporary, so that C may be A or B.
    ZZmatHolder product(ZZmatNew(A->myNumRows, B->myNumCols));
    for (std::int32_t i = 0; i < A->myNumRows; ++i)
        for (std::int32_t j = 0; j < B->myNumCols; ++j)
            for (std::int32_t l = 0; l < A->myNumCols; ++l)
                mpz_addmul(product->myRows[i][j], A->myRows[i][l], B->myRows[l][j]);
    SwapContents(C, product.get());
}

void ZZmatMulFF(ZZmat* C, const ZZmat* A, const FFmat* B)
{
    if (A->myNumCols != B->myNumRows || C->myNumRows != A->myNumRows ||
        C->myNumCols != B->myNumCols)
        WrongShape("ZZmatMulFF");
    ZZmatHolder product(ZZmatNew(A->myNumRows, B->myNumCols));
    for (std::int32_t i = 0; i < A->myNumRows; ++i)
        for (std::int32_t j = 0; j < B->myNumCols; ++j)
            for (std::int32_t l = 0; l < A->myNumCols; ++l)
                mpz_addmul_ui(product->myRows[i][j], A->myRows[i][l], B->myRows[l][j]);
    SwapContents(C, product.get());
}

void ZZmatToFF(FFmat* R, const ZZmat* A)
{
    if (R->myNumRows != A->myNumRows || R->myNumCols != A->myNumCols)
        WrongShape("ZZmatToFF");
    for (std::int32_t i = 0; i < A->myNumRows; ++i)
        for (std::int32_t j = 0; j < A->myNumCols; ++j)
            R->myRows[i][j] = static_cast<FFelem>(mpz_fdiv_ui(A->myRows[i][j], CurrentFF.myPrime));
}

std::int32_t ZZmatChoosePivot(const ZZmat* M, std::int32_t col, const int* used,
                              std::minstd_rand* pivots)
{
    if (col < 0 || col >= M->myNumCols)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::MatrixSize, ERR::BadColIndex, "ZZmatChoosePivot");
    std::vector<std::int32_t> candidates;
    std::int32_t largest = -1;
    for (std::int32_t j = 0; j < M->myNumRows; ++j) {
        if (used[j] != 0 || mpz_sgn(M->myRows[j][col]) == 0)
            continue;
        candidates.push_back(j);
        if (largest < 0 || mpz_cmpabs(M->myRows[j][col], M->myRows[largest][col]) > 0)
            largest = j;
    }
    if (candidates.empty())
        return -1;
    if (candidates.size() == 1)
        return candidates[0];
    const int draw = pivots != nullptr ? static_cast<int>((*pivots)() & 0x7fffffff) : std::rand();
    const int n = draw % static_cast<int>(candidates.size() - 1) + 1;
    // The n-th candidate in row order, the largest not counted.
    int seen = 0;
    for (std::int32_t j : candidates) {
        if (j == largest)
            continue;
        if (++seen == n)
            return j;
    }
    return -1; // not reached: there are size - 1 candidates besides the largest
}

std::int32_t ZZmatLeftKernel(ZZmat** out, ZZmat* M, std::minstd_rand* pivots)
{
    const std::int32_t r = M->myNumRows;
    const std::int32_t c = M->myNumCols;
    ZZmatHolder T(ZZmatNew(r, r));
    for (std::int32_t i = 0; i < r; ++i)
        mpz_set_ui(T->myRows[i][i], 1);
    std::int32_t k = r;
    if (c < 1 || r == 0) {
        *out = T.release();
        return k;
    }
    std::vector<int> used(static_cast<std::size_t>(r), 0);
    TmpInt q, rem;
    for (std::int32_t col = 0; col < c && k > 0; ++col) {
        for (;;) {
            const std::int32_t b = ZZmatChoosePivot(M, col, used.data(), pivots);
            if (b < 0)
                break;
            mpz_t* rowB = M->myRows[b];
            if (mpz_sgn(rowB[col]) < 0) {
                for (std::int32_t j = col; j < c; ++j)
                    mpz_neg(rowB[j], rowB[j]);
                for (std::int32_t j = 0; j < r; ++j)
                    mpz_neg(T->myRows[b][j], T->myRows[b][j]);
            }
            bool changed = false;
            for (std::int32_t g = 0; g < r; ++g) {
                if (g == b || used[static_cast<std::size_t>(g)] != 0)
                    continue;
                mpz_t* rowG = M->myRows[g];
                mpz_fdiv_qr(q.get(), rem.get(), rowG[col], rowB[col]);
                mpz_swap(rowG[col], rem.get());
                if (mpz_sgn(q.get()) == 0)
                    continue;
                changed = true;
                for (std::int32_t j = 0; j < r; ++j)
                    mpz_submul(T->myRows[g][j], q.get(), T->myRows[b][j]);
                for (std::int32_t j = col + 1; j < c; ++j)
                    mpz_submul(rowG[j], q.get(), rowB[j]);
            }
            // A pass changes nothing only when b was the last non-zero entry among the free
            // rows: the pivot choice never takes the largest while there is a choice.
            if (!changed) {
                used[static_cast<std::size_t>(b)] = 1;
                --k;
                break;
            }
        }
    }
    if (k > 0) {
        std::int32_t j = 0;
        for (std::int32_t i = 0; i < r; ++i)
            if (used[static_cast<std::size_t>(i)] == 0)
                ZZmatSwapRows(T.get(), i, j++);
    }
    *out = T.release();
    return k;
}

} // namespace FactorizerNS
} // namespace Zarta
