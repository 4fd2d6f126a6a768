// The vertical concatenation and block-matrix views, and the builders that make them and the
// horizontal, diagonal and anti-diagonal concatenations from them.
#include "Zarta/MatrixConcat.h"

#include "Zarta/MatrixViews.h"
#include "Zarta/error.h"

#include <cstdint>
#include <limits>

namespace Zarta {

namespace {

// The largest number of rows or columns a matrix can have: indices are 32-bit signed.
constexpr std::int32_t MaxSize = std::numeric_limits<std::int32_t>::max();

// Whether n + m exceeds MaxSize, for non-negative n and m; tested without overflowing.
bool SumTooBig(std::int32_t n, std::int32_t m)
{
    return n > MaxSize - m;
}

// ---------------------------------------------------------------------------------------------
// Views.  Entries are read through the operands' index-testing accessor; every other call goes
// straight to the operand's own operation, the outer indices having been tested by the public
// operation.  Handle is MatrixView or ConstMatrixView.  NB: the members are declared ring first
// and operands in order, so destruction releases the operands in reverse order, then the ring.

// A above B.
template <typename Base, typename Handle> class ConcatVerCommon : public Base
{
public:
    // Precondition: A and B are over the same ring, with equal numbers of columns, and the
    // total number of rows is at most MaxSize.
    ConcatVerCommon(const Handle& A, const Handle& B)
        : myR(RingOf(A)), myRows(NumRows(A) + NumRows(B)), myCols(NumCols(A)), myRowsA(NumRows(A)),
          myA(A), myB(B)
    {}

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myRows; }
    std::int32_t myNumCols() const override { return myCols; }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override
    {
        return i < myRowsA ? myA(i, j) : myB(i - myRowsA, j);
    }
    bool myIsZeroRow(std::int32_t i) const override
    {
        return i < myRowsA ? myA->myIsZeroRow(i) : myB->myIsZeroRow(i - myRowsA);
    }
    bool myIsZeroCol(std::int32_t j) const override
    {
        return myA->myIsZeroCol(j) && myB->myIsZeroCol(j);
    }

protected:
    const ring myR;
    const std::int32_t myRows;
    const std::int32_t myCols;
    const std::int32_t myRowsA;
    Handle myA;
    Handle myB;
};

class ConcatVerImpl final : public ConcatVerCommon<MatrixViewBase, MatrixView>
{
public:
    using ConcatVerCommon::ConcatVerCommon;

    void myAssignZero() override
    {
        myA->myAssignZero();
        myB->myAssignZero();
    }
    bool myIsWritable(std::int32_t i, std::int32_t j) override
    {
        return i < myRowsA ? myA->myIsWritable(i, j) : myB->myIsWritable(i - myRowsA, j);
    }
    RefRingElem myRefEntry(std::int32_t i, std::int32_t j) override
    {
        return i < myRowsA ? myA->myRefEntry(i, j) : myB->myRefEntry(i - myRowsA, j);
    }
    // Written through the reference, so the assignment's own ring test applies.
    void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) override
    {
        myRefEntry(i, j) = r;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) override
    {
        myRefEntry(i, j) = n;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) override { myRefEntry(i, j) = N; }
    void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) override { myRefEntry(i, j) = q; }
};

class ConstConcatVerImpl final : public ConcatVerCommon<ConstMatrixViewBase, ConstMatrixView>
{
public:
    using ConcatVerCommon::ConcatVerCommon;
};

// [[A, B], [C, D]].  Every operation places a position by the row offset rows(A) and the
// column offset columns(A); BlockOf holds that rule for the single-position operations.
template <typename Base, typename Handle> class BlockMatCommon : public Base
{
public:
    // Precondition: all four are over A's ring, rows(A) = rows(B), rows(C) = rows(D),
    // columns(A) = columns(C), columns(B) = columns(D), and both totals are at most MaxSize.
    BlockMatCommon(const Handle& A, const Handle& B, const Handle& C, const Handle& D)
        : myR(RingOf(A)), myRows(NumRows(A) + NumRows(C)), myCols(NumCols(A) + NumCols(B)),
          myRowsA(NumRows(A)), myColsA(NumCols(A)), myA(A), myB(B), myC(C), myD(D)
    {}

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myRows; }
    std::int32_t myNumCols() const override { return myCols; }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override
    {
        const Handle& M = BlockOf(*this, i, j);
        return M(i, j);
    }
    bool myIsZeroRow(std::int32_t i) const override
    {
        if (i < myRowsA)
            return myA->myIsZeroRow(i) && myB->myIsZeroRow(i);
        return myC->myIsZeroRow(i - myRowsA) && myD->myIsZeroRow(i - myRowsA);
    }
    bool myIsZeroCol(std::int32_t j) const override
    {
        if (j < myColsA)
            return myA->myIsZeroCol(j) && myC->myIsZeroCol(j);
        return myB->myIsZeroCol(j - myColsA) && myD->myIsZeroCol(j - myColsA);
    }

protected:
    // The block of self that holds position (i, j); (i, j) becomes the position inside it.  A
    // template so that a const view gives a const handle and a writable one a writable handle.
    template <typename Self> static auto& BlockOf(Self& self, std::int32_t& i, std::int32_t& j)
    {
        const bool top = i < self.myRowsA;
        const bool left = j < self.myColsA;
        if (!top)
            i -= self.myRowsA;
        if (!left)
            j -= self.myColsA;
        if (top)
            return left ? self.myA : self.myB;
        return left ? self.myC : self.myD;
    }

    const ring myR;
    const std::int32_t myRows;
    const std::int32_t myCols;
    const std::int32_t myRowsA;
    const std::int32_t myColsA;
    Handle myA;
    Handle myB;
    Handle myC;
    Handle myD;
};

class BlockMatImpl final : public BlockMatCommon<MatrixViewBase, MatrixView>
{
public:
    using BlockMatCommon::BlockMatCommon;

    void myAssignZero() override
    {
        myA->myAssignZero();
        myB->myAssignZero();
        myC->myAssignZero();
        myD->myAssignZero();
    }
    bool myIsWritable(std::int32_t i, std::int32_t j) override
    {
        MatrixView& M = BlockOf(*this, i, j);
        return M->myIsWritable(i, j);
    }
    RefRingElem myRefEntry(std::int32_t i, std::int32_t j) override
    {
        MatrixView& M = BlockOf(*this, i, j);
        return M->myRefEntry(i, j);
    }
    // Written through the reference, so the assignment's own ring test applies.
    void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) override
    {
        myRefEntry(i, j) = r;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) override
    {
        myRefEntry(i, j) = n;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) override { myRefEntry(i, j) = N; }
    void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) override { myRefEntry(i, j) = q; }
};

class ConstBlockMatImpl final : public BlockMatCommon<ConstMatrixViewBase, ConstMatrixView>
{
public:
    using BlockMatCommon::BlockMatCommon;
};

// ---------------------------------------------------------------------------------------------
// Builder checks, in the documented order: rings, then sizes, then overflow.

void RequireSameRing(const ConstMatrixView& A, const ConstMatrixView& B, const char* where)
{
    if (RingOf(A) != RingOf(B))
        ZARTA_THROW(ERR::MixedRings, where);
}

void RequireConcatVer(const ConstMatrixView& A, const ConstMatrixView& B)
{
    const char* const where = "ConcatVer(A,B)";
    RequireSameRing(A, B, where);
    if (NumCols(A) != NumCols(B))
        ZARTA_THROW(ERR::BadMatrixSize, where);
    if (SumTooBig(NumRows(A), NumRows(B)))
        ZARTA_THROW(ERR::BadRowIndex, where);
}

void RequireConcatHor(const ConstMatrixView& A, const ConstMatrixView& B)
{
    const char* const where = "ConcatHor(A,B)";
    RequireSameRing(A, B, where);
    if (NumRows(A) != NumRows(B))
        ZARTA_THROW(ERR::BadMatrixSize, where);
}

void RequireBlockMat(const ConstMatrixView& A, const ConstMatrixView& B, const ConstMatrixView& C,
                     const ConstMatrixView& D)
{
    const char* const where = "BlockMat(A,B,C,D)";
    RequireSameRing(A, B, where);
    RequireSameRing(A, C, where);
    RequireSameRing(A, D, where);
    if (NumRows(A) != NumRows(B) || NumRows(C) != NumRows(D) || NumCols(A) != NumCols(C) ||
        NumCols(B) != NumCols(D))
        ZARTA_THROW(ERR::BadMatrixSize, where);
    if (SumTooBig(NumCols(A), NumCols(B)))
        ZARTA_THROW(ERR::BadColIndex, where);
    if (SumTooBig(NumRows(A), NumRows(C)))
        ZARTA_THROW(ERR::BadRowIndex, where);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Builders

MatrixView ConcatVer(const MatrixView& A, const MatrixView& B)
{
    RequireConcatVer(A, B);
    return MatrixView(new ConcatVerImpl(A, B));
}

ConstMatrixView ConcatVer(const ConstMatrixView& A, const ConstMatrixView& B)
{
    RequireConcatVer(A, B);
    return ConstMatrixView(new ConstConcatVerImpl(A, B));
}

MatrixView ConcatHor(const MatrixView& A, const MatrixView& B)
{
    RequireConcatHor(A, B);
    return transpose(ConcatVer(transpose(A), transpose(B)));
}

ConstMatrixView ConcatHor(const ConstMatrixView& A, const ConstMatrixView& B)
{
    RequireConcatHor(A, B);
    return transpose(ConcatVer(transpose(A), transpose(B)));
}

MatrixView BlockMat(const MatrixView& A, const MatrixView& B, const MatrixView& C,
                    const MatrixView& D)
{
    RequireBlockMat(A, B, C, D);
    return MatrixView(new BlockMatImpl(A, B, C, D));
}

ConstMatrixView BlockMat(const ConstMatrixView& A, const ConstMatrixView& B,
                         const ConstMatrixView& C, const ConstMatrixView& D)
{
    RequireBlockMat(A, B, C, D);
    return ConstMatrixView(new ConstBlockMatImpl(A, B, C, D));
}

// NB: the zero blocks are made only after the ring test, and their sizes are sizes of A and B,
// so they cannot fail; BlockMat can then fail only on the overflow tests.
MatrixView ConcatDiag(const MatrixView& A, const MatrixView& B)
{
    RequireSameRing(A, B, "ConcatDiag(A,B)");
    const ring& R = RingOf(A);
    return BlockMat(A, ZeroMat(R, NumRows(A), NumCols(B)), ZeroMat(R, NumRows(B), NumCols(A)), B);
}

ConstMatrixView ConcatDiag(const ConstMatrixView& A, const ConstMatrixView& B)
{
    RequireSameRing(A, B, "ConcatDiag(A,B)");
    const ring& R = RingOf(A);
    const ConstMatrixView upperRight = ZeroMat(R, NumRows(A), NumCols(B));
    const ConstMatrixView lowerLeft = ZeroMat(R, NumRows(B), NumCols(A));
    return BlockMat(A, upperRight, lowerLeft, B);
}

MatrixView ConcatAntiDiag(const MatrixView& A, const MatrixView& B)
{
    RequireSameRing(A, B, "ConcatAntiDiag(A,B)");
    const ring& R = RingOf(A);
    return BlockMat(ZeroMat(R, NumRows(A), NumCols(B)), A, B, ZeroMat(R, NumRows(B), NumCols(A)));
}

ConstMatrixView ConcatAntiDiag(const ConstMatrixView& A, const ConstMatrixView& B)
{
    RequireSameRing(A, B, "ConcatAntiDiag(A,B)");
    const ring& R = RingOf(A);
    const ConstMatrixView upperLeft = ZeroMat(R, NumRows(A), NumCols(B));
    const ConstMatrixView lowerRight = ZeroMat(R, NumRows(B), NumCols(A));
    return BlockMat(upperLeft, A, B, lowerRight);
}

} // namespace Zarta
