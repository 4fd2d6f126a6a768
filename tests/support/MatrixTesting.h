// Helpers shared by the matrix tests: a writable view over entries of its own and a ring that
// counts its live values and fails on demand.
#ifndef ZARTA_TESTS_MATRIXTESTING_H
#define ZARTA_TESTS_MATRIXTESTING_H

#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"
#include "ResidueRing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::Testing {

// A rows x cols view over ring elements of its own, given row by row.  When diagonalOnly is
// set only the diagonal positions may be written, as in a diagonal view.
class TestMatView : public MatrixViewBase
{
public:
    TestMatView(const ring& R, std::int32_t rows, std::int32_t cols,
                const std::vector<std::int32_t>& values, bool diagonalOnly)
        : myR(R), myRows(rows), myCols(cols), myDiagonalOnly(diagonalOnly)
    {
        for (std::int32_t k = 0; k < rows * cols; ++k)
            myValues.emplace_back(R, k < len(values) ? values[k] : 0);
    }

    using MatrixViewBase::mySetEntry;

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myRows; }
    std::int32_t myNumCols() const override { return myCols; }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override
    {
        return myValues[myIndex(i, j)];
    }
    void myAssignZero() override
    {
        for (std::int32_t i = 0; i < myRows; ++i)
            for (std::int32_t j = 0; j < myCols; ++j)
                if (myIsWritable(i, j))
                    myValues[myIndex(i, j)] = MachineInteger(0);
    }
    bool myIsWritable(std::int32_t i, std::int32_t j) override { return !myDiagonalOnly || i == j; }
    RefRingElem myRefEntry(std::int32_t i, std::int32_t j) override
    {
        return myValues[myIndex(i, j)];
    }
    void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) override
    {
        myValues[myIndex(i, j)] = r;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) override
    {
        myValues[myIndex(i, j)] = n;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) override
    {
        myValues[myIndex(i, j)] = N;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) override
    {
        myValues[myIndex(i, j)] = q;
    }

private:
    std::size_t myIndex(std::int32_t i, std::int32_t j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(myCols) +
               static_cast<std::size_t>(j);
    }

    ring myR;
    std::int32_t myRows;
    std::int32_t myCols;
    bool myDiagonalOnly;
    std::vector<RingElem> myValues;
};

// A writable view handle over a new TestMatView.
inline MatrixView NewTestView(const ring& R, std::int32_t rows, std::int32_t cols,
                              const std::vector<std::int32_t>& values, bool diagonalOnly = false)
{
    return MatrixView(new TestMatView(R, rows, cols, values, diagonalOnly));
}

// The entries of M row by row, as integers of its ring.
inline std::vector<std::int32_t> Entries(const ConstMatrixView& M)
{
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        for (std::int32_t j = 0; j < NumCols(M); ++j) {
            ZZ N;
            EXPECT_TRUE(IsInteger(N, M(i, j)));
            std::int32_t n = 0;
            EXPECT_TRUE(IsConvertible(n, N));
            values.push_back(n);
        }
    return values;
}

// The integers modulo m, counting the values it has made and not yet freed (its own zero and
// one not included), and all the values it has made.  When myFailAfter reaches 0 the next new value
// or product raises the free-text error "planned failure"; a negative myFailAfter never fails.
class CountingRing : public ResidueRing
{
public:
    explicit CountingRing(std::int64_t modulus) : ResidueRing(modulus) {}

    using ResidueRing::myAssign;
    using ResidueRing::myNew;

    RawPtr myNew() const override
    {
        myMayFail();
        ++myLive;
        ++myNewCalls;
        return ResidueRing::myNew();
    }
    RawPtr myNew(const MachineInteger& n) const override
    {
        myMayFail();
        ++myLive;
        ++myNewCalls;
        return ResidueRing::myNew(n);
    }
    RawPtr myNew(const ZZ& N) const override
    {
        myMayFail();
        ++myLive;
        ++myNewCalls;
        return ResidueRing::myNew(N);
    }
    RawPtr myNew(ConstRawPtr x) const override
    {
        myMayFail();
        ++myLive;
        ++myNewCalls;
        return ResidueRing::myNew(x);
    }
    void myDelete(RawPtr x) const override
    {
        --myLive;
        ResidueRing::myDelete(x);
    }
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myMayFail();
        ResidueRing::myMul(lhs, x, y);
    }

    mutable std::int32_t myLive = 0;
    // The number of values made so far.
    mutable std::int32_t myNewCalls = 0;
    mutable std::int32_t myFailAfter = -1;

private:
    void myMayFail() const
    {
        if (myFailAfter == 0)
            ZARTA_THROW("planned failure", "CountingRing");
        if (myFailAfter > 0)
            --myFailAfter;
    }
};

inline const CountingRing& AsCountingRing(const ring& R)
{
    return dynamic_cast<const CountingRing&>(*R.myRawPtr());
}

} // namespace Zarta::Testing

#endif
