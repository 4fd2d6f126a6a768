// The dense matrix, which owns its entries as raw values of its ring stored row by row, and the
// NewDenseMat factories.
#include "Zarta/DenseMatrix.h"

#include "Zarta/error.h"
#include "matrices/MatrixArithKernels.h"

#include <algorithm>
#include <utility>

namespace Zarta {

namespace {

// Entry counts are signed 32-bit quantities, like the sizes themselves.
constexpr std::int64_t ourMaxEntries = 2147483647;

// The size tests of every way to make or resize a dense matrix.
void CheckSize(std::int32_t rows, std::int32_t cols, const char* where)
{
    if (rows < 0)
        ZARTA_THROW(ERR::BadRowIndex, where);
    if (cols < 0)
        ZARTA_THROW(ERR::BadColIndex, where);
    if (static_cast<std::int64_t>(rows) * cols > ourMaxEntries)
        ZARTA_THROW(ERR::ArgTooBig, where);
}

// Rows of raw values of one ring.  The destructor frees every value left, the last row first
// and within a row the last column first, so a table that is only partly built (because the
// ring failed to make a value) is cleaned up as well.
class EntryTable
{
public:
    explicit EntryTable(const RingBase& R) noexcept : myRingRef(R) {}
    EntryTable(const EntryTable&) = delete;
    EntryTable& operator=(const EntryTable&) = delete;
    ~EntryTable()
    {
        while (!myRows.empty()) {
            myFreeTail(myRows.back(), 0);
            myRows.pop_back();
        }
    }

    // Appends a row of cols new zeros.
    void myAppendZeroRow(std::int32_t cols)
    {
        myRows.emplace_back();
        std::vector<RawPtr>& row = myRows.back();
        row.reserve(static_cast<std::size_t>(cols));
        for (std::int32_t j = 0; j < cols; ++j)
            row.push_back(myRingRef.myNew()); // cannot throw: capacity is reserved
    }

    // Frees the values row[from ..] and drops them, the last first.
    void myFreeTail(std::vector<RawPtr>& row, std::int32_t from) const noexcept
    {
        while (row.size() > static_cast<std::size_t>(from)) {
            myRingRef.myDelete(row.back());
            row.pop_back();
        }
    }

    std::vector<std::vector<RawPtr>> myRows;

private:
    const RingBase& myRingRef;
};

// The part of a dense matrix that holds its ring (one reference for the matrix's whole life).
class DenseMatBase : public MatrixBase
{
public:
    const ring& myRing() const override { return myR; }

protected:
    explicit DenseMatBase(const ring& R) noexcept : myR(R) {}
    ~DenseMatBase() override = default;

    const ring myR;
};

class DenseMatImpl : public DenseMatBase
{
public:
    // A rows x cols zero matrix over R.  Precondition: the sizes passed CheckSize.  When the
    // ring fails to make a value, the values made so far are freed and the failure propagates.
    DenseMatImpl(const ring& R, std::int32_t rows, std::int32_t cols);
    // NB: the entries (a member) are freed before the base releases the ring.
    ~DenseMatImpl() override = default;

    using MatrixViewBase::mySetEntry;

    std::int32_t myNumRows() const override { return myRowCount; }
    std::int32_t myNumCols() const override { return myColCount; }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override
    {
        return ConstRefRingElem(myR, myValue(i, j));
    }
    // The closed formulas for up to 3 rows, which need no division; elimination otherwise.
    void myDet(RefRingElem d) const override;

    void myAssignZero() override;
    bool myIsWritable(std::int32_t /*i*/, std::int32_t /*j*/) override { return true; }
    RefRingElem myRefEntry(std::int32_t i, std::int32_t j) override
    {
        return RefRingElem(myR, myValue(i, j));
    }
    void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) override
    {
        myR->myAssign(myValue(i, j), raw(r));
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) override
    {
        myR->myAssign(myValue(i, j), n);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) override
    {
        myR->myAssign(myValue(i, j), N);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) override
    {
        myR->myAssign(myValue(i, j), q);
    }

    MatrixBase* myZeroClone(const ring& R, std::int32_t rows, std::int32_t cols) const override;
    void myResize(std::int32_t rows, std::int32_t cols) override;
    void myRowMul(std::int32_t i, ConstRefRingElem c) override;
    void myColMul(std::int32_t j, ConstRefRingElem c) override;
    void myAddRowMul(std::int32_t i1, std::int32_t i2, ConstRefRingElem c) override;
    void myAddColMul(std::int32_t j1, std::int32_t j2, ConstRefRingElem c) override;
    void mySwapRows(std::int32_t i1, std::int32_t i2) override;
    void mySwapCols(std::int32_t j1, std::int32_t j2) override;

private:
    RawPtr myValue(std::int32_t i, std::int32_t j) const { return myEntries.myRows[i][j]; }
    void myCheckMultiplier(ConstRefRingElem c, const char* where) const;
    // The scratch row with at least count values.  Making them may fail; the values made stay
    // in the scratch row, and the entries are untouched.
    std::vector<RawPtr>& myScratchRow(std::int32_t count);
    // target(k) = c*target(k), respectively target(k) + c*source(k), for k < count, where
    // target and source give the raw values of a row or a column.  All the results are
    // computed into the scratch row before any target changes, so a source or c may be one of
    // the targets, and a failure inside the ring changes nothing.  The old values are then
    // exchanged into the scratch row, which serves the next operation, so no operation makes
    // or frees values once the scratch row is long enough.
    template <typename Target>
    void myMulValues(std::int32_t count, Target target, ConstRefRingElem c);
    template <typename Target, typename Source>
    void myAddMulValues(std::int32_t count, Target target, Source source, ConstRefRingElem c);

    std::int32_t myRowCount;
    std::int32_t myColCount;
    EntryTable myEntries;
    // Values of the ring owned by the matrix, as long as its longest row or column operation
    // needed; their contents mean nothing between operations.
    EntryTable myScratch;
};

DenseMatImpl::DenseMatImpl(const ring& R, std::int32_t rows, std::int32_t cols)
    : DenseMatBase(R), myRowCount(rows), myColCount(cols), myEntries(*R.myRawPtr()),
      myScratch(*R.myRawPtr())
{
    myEntries.myRows.reserve(static_cast<std::size_t>(rows));
    for (std::int32_t i = 0; i < rows; ++i)
        myEntries.myAppendZeroRow(cols);
}

void DenseMatImpl::myAssignZero()
{
    for (const std::vector<RawPtr>& row : myEntries.myRows)
        for (RawPtr x : row)
            myR->myAssignZero(x);
}

MatrixBase* DenseMatImpl::myZeroClone(const ring& R, std::int32_t rows, std::int32_t cols) const
{
    CheckSize(rows, cols, "DenseMatImpl::myZeroClone");
    return new DenseMatImpl(R, rows, cols);
}

// Every new value is made first, in tables of their own; only then is the matrix changed, by
// steps that cannot fail, so a failure leaves the matrix as it was.
void DenseMatImpl::myResize(std::int32_t rows, std::int32_t cols)
{
    CheckSize(rows, cols, "DenseMatImpl::myResize");
    const std::int32_t keptRows = std::min(rows, myRowCount);
    std::vector<std::vector<RawPtr>>& table = myEntries.myRows;

    EntryTable widening(*myR.myRawPtr());
    if (cols > myColCount) {
        widening.myRows.reserve(static_cast<std::size_t>(keptRows));
        for (std::int32_t i = 0; i < keptRows; ++i)
            widening.myAppendZeroRow(cols - myColCount);
    }
    EntryTable newRows(*myR.myRawPtr());
    newRows.myRows.reserve(static_cast<std::size_t>(std::max(rows - myRowCount, 0)));
    for (std::int32_t i = myRowCount; i < rows; ++i)
        newRows.myAppendZeroRow(cols);
    table.reserve(static_cast<std::size_t>(rows));
    for (std::int32_t i = 0; i < keptRows; ++i)
        table[i].reserve(static_cast<std::size_t>(cols));

    // From here on nothing can fail: every push_back has its capacity reserved.
    while (len(table) > rows) {
        myEntries.myFreeTail(table.back(), 0);
        table.pop_back();
    }
    if (cols > myColCount)
        for (std::int32_t i = 0; i < keptRows; ++i) {
            for (RawPtr x : widening.myRows[i])
                table[i].push_back(x);
            widening.myRows[i].clear(); // the values now belong to the matrix
        }
    if (cols < myColCount)
        for (std::vector<RawPtr>& row : table)
            myEntries.myFreeTail(row, cols);
    for (std::vector<RawPtr>& row : newRows.myRows)
        table.push_back(std::move(row)); // leaves row empty, so newRows frees nothing
    myRowCount = rows;
    myColCount = cols;
}

void DenseMatImpl::myDet(RefRingElem d) const
{
    // No ring needs an elimination for 0 or 1 rows either.
    if (myRowCount == 0 && myColCount == 0)
        d = MachineInteger(1);
    else if (myRowCount == 1 && myColCount == 1)
        d = ConstRefRingElem(myR, myValue(0, 0));
    else if (myRowCount == 2)
        MatrixArithKernels::Det2x2(d, *this);
    else if (myRowCount == 3)
        MatrixArithKernels::Det3x3(d, *this);
    else
        MatrixArithKernels::DetByGauss(d, *this);
}

void DenseMatImpl::myCheckMultiplier(ConstRefRingElem c, const char* where) const
{
    if (owner(c) != myR)
        ZARTA_THROW(ERR::MixedRings, where);
}

std::vector<RawPtr>& DenseMatImpl::myScratchRow(std::int32_t count)
{
    if (myScratch.myRows.empty())
        myScratch.myRows.emplace_back();
    std::vector<RawPtr>& row = myScratch.myRows.front();
    row.reserve(static_cast<std::size_t>(count));
    while (len(row) < count)
        row.push_back(myR->myNew()); // cannot throw after myNew: capacity is reserved
    return row;
}

template <typename Target>
void DenseMatImpl::myMulValues(std::int32_t count, Target target, ConstRefRingElem c)
{
    std::vector<RawPtr>& scratch = myScratchRow(count);
    for (std::int32_t k = 0; k < count; ++k)
        myR->myMul(scratch[k], raw(c), target(k));
    for (std::int32_t k = 0; k < count; ++k)
        myR->mySwap(scratch[k], target(k));
}

template <typename Target, typename Source>
void DenseMatImpl::myAddMulValues(std::int32_t count, Target target, Source source,
                                  ConstRefRingElem c)
{
    // One more scratch value holds each product.
    std::vector<RawPtr>& scratch = myScratchRow(count + 1);
    const RawPtr product = scratch[count];
    for (std::int32_t k = 0; k < count; ++k) {
        myR->myAssign(scratch[k], target(k));
        myR->myAddMulIsZero(scratch[k], product, raw(c), source(k));
    }
    for (std::int32_t k = 0; k < count; ++k)
        myR->mySwap(scratch[k], target(k));
}

void DenseMatImpl::myRowMul(std::int32_t i, ConstRefRingElem c)
{
    const char* const where = "DenseMatImpl::myRowMul";
    RequireRowIndex(*this, i, where);
    myCheckMultiplier(c, where);
    if (IsOne(c))
        return;
    myMulValues(
        myColCount, [this, i](std::int32_t k) { return myValue(i, k); }, c);
}

void DenseMatImpl::myColMul(std::int32_t j, ConstRefRingElem c)
{
    const char* const where = "DenseMatImpl::myColMul";
    RequireColIndex(*this, j, where);
    myCheckMultiplier(c, where);
    if (IsOne(c))
        return;
    myMulValues(
        myRowCount, [this, j](std::int32_t k) { return myValue(k, j); }, c);
}

void DenseMatImpl::myAddRowMul(std::int32_t i1, std::int32_t i2, ConstRefRingElem c)
{
    const char* const where = "DenseMatImpl::myAddRowMul";
    RequireRowIndex(*this, i1, where);
    RequireRowIndex(*this, i2, where);
    myCheckMultiplier(c, where);
    if (IsZero(c))
        return;
    myAddMulValues(
        myColCount, [this, i1](std::int32_t k) { return myValue(i1, k); },
        [this, i2](std::int32_t k) { return myValue(i2, k); }, c);
}

void DenseMatImpl::myAddColMul(std::int32_t j1, std::int32_t j2, ConstRefRingElem c)
{
    const char* const where = "DenseMatImpl::myAddColMul";
    RequireColIndex(*this, j1, where);
    RequireColIndex(*this, j2, where);
    myCheckMultiplier(c, where);
    if (IsZero(c))
        return;
    myAddMulValues(
        myRowCount, [this, j1](std::int32_t k) { return myValue(k, j1); },
        [this, j2](std::int32_t k) { return myValue(k, j2); }, c);
}

void DenseMatImpl::mySwapRows(std::int32_t i1, std::int32_t i2)
{
    const char* const where = "DenseMatImpl::mySwapRows";
    RequireRowIndex(*this, i1, where);
    RequireRowIndex(*this, i2, where);
    if (i1 == i2)
        return;
    for (std::int32_t j = 0; j < myColCount; ++j)
        myR->mySwap(myValue(i1, j), myValue(i2, j));
}

void DenseMatImpl::mySwapCols(std::int32_t j1, std::int32_t j2)
{
    const char* const where = "DenseMatImpl::mySwapCols";
    RequireColIndex(*this, j1, where);
    RequireColIndex(*this, j2, where);
    if (j1 == j2)
        return;
    for (std::int32_t i = 0; i < myRowCount; ++i)
        myR->mySwap(myValue(i, j1), myValue(i, j2));
}

} // namespace

matrix NewDenseMat(const ring& R, std::int32_t NumRows, std::int32_t NumCols)
{
    CheckSize(NumRows, NumCols, "NewDenseMat(R,n,m,M)");
    return matrix(new DenseMatImpl(R, NumRows, NumCols));
}

matrix NewDenseMat(const ConstMatrixView& M)
{
    CheckSize(NumRows(M), NumCols(M), "NewDenseMat(R,n,m,M)");
    matrix copy(new DenseMatImpl(RingOf(M), NumRows(M), NumCols(M)));
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        for (std::int32_t j = 0; j < NumCols(M); ++j)
            SetEntry(copy, i, j, M(i, j));
    return copy;
}

matrix NewDenseMat(const ring& R, std::int32_t n, std::int32_t m,
                   const std::vector<std::vector<std::int32_t>>& rows)
{
    const char* const where = "NewDenseMat(R,n,m,M)";
    if (len(rows) != n)
        ZARTA_THROW(ERR::BadRowIndex, where);
    for (const std::vector<std::int32_t>& row : rows)
        if (len(row) != m)
            ZARTA_THROW(ERR::BadColIndex, where);
    matrix M = NewDenseMat(R, n, m);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < m; ++j)
            SetEntry(M, i, j, MachineInteger(rows[i][j]));
    return M;
}

} // namespace Zarta
