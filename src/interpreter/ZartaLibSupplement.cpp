// The adapters between the built-in functions and the algebra library.
#include "ZartaLibSupplement.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/MatrixViews.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <ctime>

namespace Zarta {

// --- Numbers

ZZ NextPrime_forZ5(const ZZ& N)
{
    // Zero is refused along with the negatives, and before the conversion, so a negative N reports
    // NotNonNegative and not ArgTooBig.
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::NotNonNegative, "NextPrime_forZ5");
    std::uint32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ArgTooBig, "NextPrime_forZ5");
    const std::int32_t p = NextPrime(MachineInteger(n));
    // A result of 0 means the library has no prime to give, so it becomes an error instead of
    // reaching the user as a number; for n = 7 the call gives 11.
    if (p == 0)
        ZARTA_THROW(ERR::ArgTooBig, "NextPrime_forZ5");
    return ZZ(p);
}

factorization<std::int32_t> SmoothFactor_forZ5(const ZZ& N, const ZZ& TrialLimit)
{
    std::uint32_t n = 0;
    // The unsigned target makes this conversion the sign check as well: -1 fails here, while
    // 4294967295 still fits.
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ArgTooBig, "SmoothFactor_forZ5");
    std::uint32_t limit = 0;
    if (!IsConvertible(limit, TrialLimit))
        ZARTA_THROW(ERR::ArgTooBig, "SmoothFactor_forZ5");
    return SmoothFactor(MachineInteger(n), MachineInteger(limit));
}

RingElem gcd_forZ5(const std::vector<RingElem>& v)
{
    // Starting from the first element means a vector of one comes back unchanged, without a gcd
    // call. The integers 12, 18, 8 fold to 6 and then to 2. On an empty vector front() is
    // undefined, hence the precondition.
    RingElem result = v.front();
    for (std::size_t i = 1; i < v.size(); ++i)
        result = gcd(result, v[i]);
    return result;
}

RingElem lcm_forZ5(const std::vector<RingElem>& v)
{
    // The same left fold as in gcd_forZ5: 4, 6, 10 gives 12 and then 60.
    RingElem result = v.front();
    for (std::size_t i = 1; i < v.size(); ++i)
        result = lcm(result, v[i]);
    return result;
}

// --- Rings

std::vector<std::int32_t> ConvertToLongs(const std::vector<ZZ>& values, const std::string& caller)
{
    std::vector<std::int32_t> result;
    result.reserve(values.size());
    for (const ZZ& N : values) {
        std::int32_t n = 0;
        // The first value outside -2147483648..2147483647 ends the conversion under the caller's
        // name, and the part already converted is dropped.
        if (!IsConvertible(n, N))
            ZARTA_THROW(ERR::BadSymbolRange, caller);
        result.push_back(n);
    }
    return result;
}

// --- Matrices

namespace {

// The value of N as a machine integer, or the error code with where.
std::int32_t machineIntegerOr(const ZZ& N, ERR::ID code, const char* where)
{
    std::int32_t n = 0;
    // Only the width is tested, so negative numbers pass. The caller chooses the code because the
    // same overflow is a bad index in one place and a bad size in another.
    if (!IsConvertible(n, N))
        ZARTA_THROW(code, where);
    return n;
}

// The checks of SetRow_forZ5 and SetCol_forZ5 for the row (column) index that lies in a
// dimension of size length, before anything is written: the 0-based index.
std::int32_t checkedLine(const ConstMatrixView& M, const ZZ& index, bool isRow,
                         const std::vector<RingElem>& elements, const char* where)
{
    const ERR::ID code = isRow ? ERR::BadRowIndex : ERR::BadColIndex;
    const std::int32_t i = ZeroBasedIndex(machineIntegerOr(index, code, where));
    const std::int32_t count = isRow ? NumCols(M) : NumRows(M);
    // A line without entries leaves nothing to write: the index and the elements go unchecked, and
    // the caller's loop runs zero times.
    if (count == 0)
        return i;
    const std::int32_t lines = isRow ? NumRows(M) : NumCols(M);
    if (i < 0 || i >= lines)
        ZARTA_THROW(code, where);
    // A longer list is accepted; its surplus elements are neither compared below nor written by
    // the callers.
    if (elements.size() < static_cast<std::size_t>(count))
        ZARTA_THROW(ERR::BadArraySize, where);
    // All rings are compared before the caller's first SetEntry, so a foreign element near the end
    // cannot leave the line half overwritten.
    for (std::int32_t k = 0; k < count; ++k)
        if (owner(elements[static_cast<std::size_t>(k)]) != RingOf(M))
            ZARTA_THROW(ERR::MixedRings, where);
    return i;
}

} // namespace

matrix NewDenseMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols)
{
    // A count that does not fit is reported as a bad row or column index here, while ZeroMat_forZ5
    // reports BadMatrixSize. Negative counts convert and reach the library call.
    const std::int32_t n = machineIntegerOr(Rows, ERR::BadRowIndex, "NewDenseMat_forZ5");
    const std::int32_t m = machineIntegerOr(Cols, ERR::BadColIndex, "NewDenseMat_forZ5");
    return NewDenseMat(R, n, m);
}

MatrixView ZeroMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols)
{
    const std::int32_t n = machineIntegerOr(Rows, ERR::BadMatrixSize, "ZeroMat_forZ5");
    const std::int32_t m = machineIntegerOr(Cols, ERR::BadMatrixSize, "ZeroMat_forZ5");
    return ZeroMat(R, n, m);
}

MatrixView ZeroMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols, ConstRefRingElem x)
{
    const std::int32_t n = machineIntegerOr(Rows, ERR::BadMatrixSize, "ZeroMat_forZ5");
    const std::int32_t m = machineIntegerOr(Cols, ERR::BadMatrixSize, "ZeroMat_forZ5");
    // Unlike the overload without x, this one fills the matrix with x; its conversion errors carry
    // the same where-text.
    return FilledMat(R, n, m, x);
}

MatrixView IdentityMat_forZ5(const ring& R, const ZZ& N)
{
    return IdentityMat(R, machineIntegerOr(N, ERR::BadMatrixSize, "IdentityMat_forZ5"));
}

ConstMatrixView transposed_forZ5(const ConstMatrixView& M)
{
    return transpose(M);
}

std::vector<RingElem> GetRow_forZ5(const ConstMatrixView& M, const ZZ& I)
{
    const std::int32_t i = ZeroBasedIndex(machineIntegerOr(I, ERR::BadRowIndex, "GetRow_forZ5"));
    std::vector<RingElem> row;
    // With no columns the loop never reads M, so any index that converts gives an empty vector.
    for (std::int32_t j = 0; j < NumCols(M); ++j)
        row.emplace_back(M(i, j));
    return row;
}

std::vector<RingElem> GetCol_forZ5(const ConstMatrixView& M, const ZZ& J)
{
    const std::int32_t j = ZeroBasedIndex(machineIntegerOr(J, ERR::BadColIndex, "GetCol_forZ5"));
    std::vector<RingElem> column;
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        column.emplace_back(M(i, j));
    return column;
}

void SetEntry_forZ5(MatrixView& M, const ZZ& I, const ZZ& J, ConstRefRingElem x)
{
    // The row is converted first, so when neither index fits, the error is BadRowIndex.
    const std::int32_t i = machineIntegerOr(I, ERR::BadRowIndex, "SetEntry_forZ5");
    const std::int32_t j = machineIntegerOr(J, ERR::BadColIndex, "SetEntry_forZ5");
    SetEntry(M, ZeroBasedIndex(i), ZeroBasedIndex(j), x);
}

void SetRow_forZ5(MatrixView& M, const ZZ& I, const std::vector<RingElem>& elements)
{
    const std::int32_t i = checkedLine(M, I, true, elements, "SetRow_forZ5");
    for (std::int32_t j = 0; j < NumCols(M); ++j)
        SetEntry(M, i, j, elements[static_cast<std::size_t>(j)]);
}

void SetCol_forZ5(MatrixView& M, const ZZ& J, const std::vector<RingElem>& elements)
{
    const std::int32_t j = checkedLine(M, J, false, elements, "SetCol_forZ5");
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        SetEntry(M, i, j, elements[static_cast<std::size_t>(i)]);
}

// --- System

QQ CpuTime_forZ5()
{
    // NB: the processor time of the process, not the calendar: a computation that waits (sleep,
    // a pause in the debugger) does not advance it.
    const double seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    // The conversion keeps the exact value of the double: 1.25 seconds becomes 5/4.
    QQ result;
    IsConvertible(result, seconds);
    return result;
}

std::string LibraryBuildDate(const std::string& dateText, const std::string& timeText)
{
    // The blank at index 6 is used twice, once on each side of the time: "Jun  5 2011" splits into
    // "Jun  5 " and " 2011".
    return "    " + dateText.substr(0, 7) + timeText + dateText.substr(6);
}

std::string LibraryBuildDate()
{
    // Both macros expand when this source is compiled, so rebuilding only other sources leaves the
    // date as it was.
    return LibraryBuildDate(__DATE__, __TIME__);
}

} // namespace Zarta
