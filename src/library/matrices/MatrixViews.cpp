// The matrix views over values, vectors and other matrices, and the builders that make them.
#include "Zarta/MatrixViews.h"

#include "Zarta/error.h"
#include "Zarta/ideal.h"

#include <utility>

namespace Zarta {

namespace {

// The size tests of myMulByRow and myMulByCol, as the defaults make them, so that an override
// never reads or writes past the end of either vector.
void RequireMulByRowSizes(const ConstMatrixViewBase& A, const std::vector<RingElem>& lhs,
                          const std::vector<RingElem>& w)
{
    // The length of w must match exactly, but lhs may be longer than the result: for a 2 x 3 view,
    // w needs 2 entries and lhs at least 3. The where-text names the base class because the
    // overrides report under the default's name.
    if (len(w) != A.myNumRows() || len(lhs) < A.myNumCols())
        ZARTA_THROW(ERR::BadArraySize, "ConstMatrixViewBase::myMulByRow");
}

void RequireMulByColSizes(const ConstMatrixViewBase& A, const std::vector<RingElem>& lhs,
                          const std::vector<RingElem>& w)
{
    // The mirror of the row test: for a 2 x 3 view, w needs exactly 3 entries and lhs at least 2.
    if (len(w) != A.myNumCols() || len(lhs) < A.myNumRows())
        ZARTA_THROW(ERR::BadArraySize, "ConstMatrixViewBase::myMulByCol");
}

// Sets lhs[0 .. n-1] to machine-integer zero.
void AssignZeros(std::vector<RingElem>& lhs, std::int32_t n)
{
    // Entries of lhs from position n on keep their values. Both callers test the length of lhs
    // first, so n cannot run past its end.
    for (std::int32_t k = 0; k < n; ++k)
        lhs[k] = MachineInteger(0);
}

// ---------------------------------------------------------------------------------------------
// Value views

// Raises the refusal of a write into a value view.
[[noreturn]] void RefuseWrite(const std::string& where)
{
    ZARTA_THROW(ERR::ConstMatEntry, where);
}

// A value view none of whose entries can be written: each write raises ERR::ConstMatEntry
// with a where-text that names the view.
class UnwritableMatBase : public MatrixViewBase
{
public:
    // Answers false instead of raising, so a caller can ask before it writes; the write operations
    // below raise for each position, whatever the indices.
    bool myIsWritable(std::int32_t, std::int32_t) override { return false; }
    RefRingElem myRefEntry(std::int32_t, std::int32_t) override
    {
        // RefuseWrite is [[noreturn]], which is why this body can end without returning a
        // reference.
        RefuseWrite(myName + "->myRefEntry(i,j)");
    }
    void mySetEntry(std::int32_t, std::int32_t, ConstRefRingElem) override
    {
        RefuseWrite("SetEntry(" + myName + ",i,j,RingElem)");
    }
    void mySetEntry(std::int32_t, std::int32_t, const MachineInteger&) override
    {
        RefuseWrite("SetEntry(" + myName + ",i,j,n)");
    }
    void mySetEntry(std::int32_t, std::int32_t, const ZZ&) override
    {
        RefuseWrite("SetEntry(" + myName + ",i,j,ZZ)");
    }
    void mySetEntry(std::int32_t, std::int32_t, const QQ&) override
    {
        RefuseWrite("SetEntry(" + myName + ",i,j,QQ)");
    }

protected:
    explicit UnwritableMatBase(const char* name) : myName(name) {}

private:
    // The view's name as it stands in the where-texts: "ZeroMat" here makes a refused integer
    // write report "SetEntry(ZeroMat,i,j,n)". The derived constructor supplies it.
    const std::string myName;
};

// Stores a ring and a shape but no entries; each answer follows from these alone. The shape may
// have no rows or no columns, and the determinant and equality treat that case apart.
class ZeroMatImpl final : public UnwritableMatBase
{
public:
    ZeroMatImpl(const ring& R, std::int32_t rows, std::int32_t cols)
        : UnwritableMatBase("ZeroMat"), myR(R), myRows(rows), myCols(cols)
    {}

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myRows; }
    std::int32_t myNumCols() const override { return myCols; }
    ConstRefRingElem myEntry(std::int32_t, std::int32_t) const override { return zero(myR); }
    // Defined further down, after the view classes, because it asks for N's exact class by
    // dynamic_cast, which needs those classes to be complete.
    bool myIsEqual(const ConstMatrixView& N) const override;
    bool myIsSymmetric() const override { return true; }
    bool myIsAntiSymmetric() const override { return true; }
    bool myIsDiagonal() const override { return true; }
    bool myIsZeroRow(std::int32_t) const override { return true; }
    bool myIsZeroCol(std::int32_t) const override { return true; }
    void myMulByRow(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByRowSizes(*this, lhs, w);
        AssignZeros(lhs, myCols);
    }
    void myMulByCol(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByColSizes(*this, lhs, w);
        AssignZeros(lhs, myRows);
    }
    // The determinant of a 0 x 0 matrix is the empty product, so it is 1 even for a zero matrix;
    // from size 1 up it is 0.
    void myDet(RefRingElem d) const override { d = MachineInteger(myRows == 0 ? 1 : 0); }
    std::int32_t myRank() const override { return 0; }

    // Accepted, not refused as in the other value views, because the entries are zero already and
    // nothing has to be written.
    void myAssignZero() override {}

private:
    const ring myR;
    const std::int32_t myRows;
    const std::int32_t myCols;
};

// Stores only the ring and the dimension; entries are made from the comparison i == j. Products
// with a vector return that vector, so the overrides copy w instead of adding up rows or columns.
class IdentityMatImpl final : public UnwritableMatBase
{
public:
    IdentityMatImpl(const ring& R, std::int32_t dim)
        : UnwritableMatBase("IdentityMat"), myR(R), myDim(dim)
    {}

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myDim; }
    std::int32_t myNumCols() const override { return myDim; }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override
    {
        return i == j ? one(myR) : zero(myR);
    }
    bool myIsEqual(const ConstMatrixView& N) const override;
    bool myIsSymmetric() const override { return true; }
    // Anti-symmetry here demands a zero diagonal, so only the 0 x 0 identity has it. Over a ring
    // of characteristic 2, where 1 equals -1, the answer is still false from dimension 1 up.
    bool myIsAntiSymmetric() const override { return myDim == 0; }
    bool myIsDiagonal() const override { return true; }
    bool myIsZeroRow(std::int32_t) const override { return false; }
    bool myIsZeroCol(std::int32_t) const override { return false; }
    // NB: lhs becomes a copy of the whole of w, so its length afterwards is dim.
    void myMulByRow(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByRowSizes(*this, lhs, w);
        lhs = w;
    }
    void myMulByCol(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByColSizes(*this, lhs, w);
        lhs = w;
    }
    void myDet(RefRingElem d) const override { d = MachineInteger(1); }
    std::int32_t myRank() const override { return myDim; }

    void myAssignZero() override { RefuseWrite("IdentityMat->myAssignZero()"); }

private:
    const ring myR;
    const std::int32_t myDim;
};

// One element stands for every position, so the tests look at that element and the shape instead
// of at entries. Shapes with no rows or no columns are decided before the element matters, since
// such a matrix has no entry that could be non-zero.
class FilledMatImpl final : public UnwritableMatBase
{
public:
    // Precondition: x belongs to R.
    FilledMatImpl(const ring& R, std::int32_t rows, std::int32_t cols, ConstRefRingElem x)
        : UnwritableMatBase("FilledMat"), myR(R), myRows(rows), myCols(cols), myX(x)
    {}

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myRows; }
    std::int32_t myNumCols() const override { return myCols; }
    ConstRefRingElem myEntry(std::int32_t, std::int32_t) const override { return myX; }
    bool myIsEqual(const ConstMatrixView& N) const override;
    bool myIsSymmetric() const override { return true; }
    bool myIsAntiSymmetric() const override { return myRows == 0 || IsZero(myX); }
    // Looking at the row count alone is right for a square shape: a 1 x 1 matrix has no
    // off-diagonal position, while from 2 x 2 up each off-diagonal entry is x, so x must be zero.
    bool myIsDiagonal() const override { return myRows < 2 || IsZero(myX); }
    // A row without columns has no entries and so counts as zero, whatever x is; the column test
    // below does the same for a column without rows.
    bool myIsZeroRow(std::int32_t) const override { return myCols == 0 || IsZero(myX); }
    bool myIsZeroCol(std::int32_t) const override { return myRows == 0 || IsZero(myX); }
    void myMulByRow(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByRowSizes(*this, lhs, w);
        // Each column holds the same x, so each entry of the product is the same number and only
        // the count differs: columns here, rows in myMulByCol.
        myAssignScaledSum(lhs, w, myCols);
    }
    void myMulByCol(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByColSizes(*this, lhs, w);
        myAssignScaledSum(lhs, w, myRows);
    }
    void myDet(RefRingElem d) const override
    {
        // From size 2 up two rows are equal, so the determinant is 0 without any arithmetic. For
        // size 0 it is the empty product 1, and for size 1 it is the only entry.
        if (myRows == 0)
            d = MachineInteger(1);
        else if (myRows == 1)
            d = myX;
        else
            d = MachineInteger(0);
    }
    std::int32_t myRank() const override
    {
        // With a non-zero x all rows are equal and not zero, so together they count as one
        // independent row.
        return (myRows == 0 || myCols == 0 || IsZero(myX)) ? 0 : 1;
    }

    void myAssignZero() override { RefuseWrite("FilledMatImpl->myAssignZero()"); }

private:
    // lhs[0 .. n-1] = x * (sum of w).  An empty w sums to zero (the shapes with no rows, or no
    // columns, and the other size positive).  Every result is made before lhs changes.
    void myAssignScaledSum(std::vector<RingElem>& lhs, const std::vector<RingElem>& w,
                           std::int32_t n) const
    {
        if (n == 0)
            return;
        RingElem s(myR);
        // For x = 3 and w = (1, 2) over the integers, s becomes 3 * 3 = 9 and each of the n
        // results is 9. The test keeps sum from being called on an empty w and skips the work when
        // x is zero; in both cases s stays as built from the ring.
        if (!IsZero(myX) && !w.empty())
            s = myX * sum(w);
        std::vector<RingElem> t(n, s);
        // Only the first n positions are exchanged; a longer lhs keeps its tail. Since s was
        // computed before this loop, lhs and w may be the same vector.
        for (std::int32_t k = 0; k < n; ++k)
            swap(lhs[k], t[k]);
    }

    const ring myR;
    const std::int32_t myRows;
    const std::int32_t myCols;
    // Kept as an element of the view's own, where the vector views below hold a pointer to the
    // caller's data.
    const RingElem myX;
};

// ---------------------------------------------------------------------------------------------
// Vector views.  The reading operations are shared by the writable and the read-only class; Vec is
// the vector type (const for the read-only view) and Base the matrix interface implemented.

// The current entries of the viewed vector, after testing that its length is still the one it
// had when the view was built.
template <typename Vec> Vec& CheckedVector(Vec* v, std::int32_t length, const char* where)
{
    // The views keep a pointer to the vector, not a copy, and the public index tests use the
    // length recorded at building. If the vector has shrunk since, an index that passed those
    // tests could run past its end, so the length is compared at each access. Changed entries in a
    // vector of unchanged length are not an error: the view simply shows the new values.
    if (len(*v) != length)
        ZARTA_THROW(ERR::BadArraySize, where);
    return *v;
}

// A square view with the vector on its diagonal and zeros elsewhere. Access to the vector goes
// through myVec, which repeats the length test, while the ring and the dimension are fixed at
// building and can be asked without touching the vector.
template <typename Base, typename Vec> class DiagMatCommon : public Base
{
public:
    // Precondition: v is not empty and all its entries are of the ring of v[0].
    explicit DiagMatCommon(Vec& v) : myR(owner(v[0])), myDim(len(v)), myV(&v) {}

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myDim; }
    std::int32_t myNumCols() const override { return myDim; }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override
    {
        // Only a diagonal position reads the vector, so only there is its length tested; an
        // off-diagonal read returns the ring's zero straight away.
        if (i == j)
            return myVec()[i];
        return zero(myR);
    }
    bool myIsEqual(const ConstMatrixView& N) const override;
    bool myIsSymmetric() const override { return true; }
    bool myIsAntiSymmetric() const override
    {
        // The off-diagonal zeros satisfy the condition already, so only the diagonal counts, and
        // it must be zero. A non-zero entry gives false even in characteristic 2, where it equals
        // its own negative.
        for (const RingElem& x : myVec())
            if (!IsZero(x))
                return false;
        return true;
    }
    bool myIsDiagonal() const override { return true; }
    // Row i has no entry that can be non-zero except the one on the diagonal, so one test decides
    // it; the same holds for column j.
    bool myIsZeroRow(std::int32_t i) const override { return IsZero(myVec()[i]); }
    bool myIsZeroCol(std::int32_t j) const override { return IsZero(myVec()[j]); }
    void myMulByRow(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByRowSizes(*this, lhs, w);
        myAssignProducts(lhs, w);
    }
    void myMulByCol(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        RequireMulByColSizes(*this, lhs, w);
        myAssignProducts(lhs, w);
    }
    void myDet(RefRingElem d) const override
    {
        // The product is built in a local element and d is written once at the end, so d may refer
        // to an entry of the viewed vector without disturbing the factors still to be read.
        RingElem product(one(myR));
        for (const RingElem& x : myVec())
            product *= x;
        d = product;
    }
    std::int32_t myRank() const override
    {
        // The rank is the number of non-zero diagonal entries: (2, 0, 3) gives 2, while its
        // determinant is 0.
        std::int32_t r = 0;
        for (const RingElem& x : myVec())
            if (!IsZero(x))
                ++r;
        return r;
    }

protected:
    // A const method that can still hand out a writable vector: whether the entries may be changed
    // depends on Vec, not on the constness of the view.
    Vec& myVec() const { return CheckedVector(myV, myDim, "DiagMat(v)"); }

    const ring myR;
    const std::int32_t myDim;
    // Points at the caller's vector and does not own it, so that vector must outlive the view and
    // stay at the same address.
    Vec* const myV;

private:
    // lhs[k] = w[k] * v[k] for k < dim; all products are made before lhs changes.
    void myAssignProducts(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const
    {
        // The length is tested once, before the loops, and v is then used directly. A diagonal
        // matrix gives the same product from either side, so both multiplications share this
        // method.
        const Vec& v = myVec();
        std::vector<RingElem> t(myDim, zero(myR));
        for (std::int32_t k = 0; k < myDim; ++k)
            t[k] = w[k] * v[k];
        // If lhs is the same vector as w, the factors have all been read by now. Positions of lhs
        // from the dimension on are left alone.
        for (std::int32_t k = 0; k < myDim; ++k)
            swap(lhs[k], t[k]);
    }
};

class DiagMatImpl final : public DiagMatCommon<MatrixViewBase, std::vector<RingElem>>
{
public:
    using DiagMatCommon::DiagMatCommon;

    void myAssignZero() override
    {
        // This clears the caller's own vector. The off-diagonal entries are zero already and are
        // not touched, so the refusal used by the single writes does not come into play.
        for (RingElem& x : myVec())
            x = zero(myR);
    }
    bool myIsWritable(std::int32_t i, std::int32_t j) override { return i == j; }
    // NB: callers that ask myIsWritable first reach these on the diagonal only, but a
    // sub-matrix's myAssignZero writes every selected position without asking, so an
    // off-diagonal position is refused rather than taken for the diagonal entry of its row.
    RefRingElem myRefEntry(std::int32_t i, std::int32_t j) override
    {
        // The position is tested before the vector is looked at, so an off-diagonal write is
        // refused as such even if the vector's length has changed.
        myRequireDiagonal(i, j, "DiagMat->myRefEntry(i,j)");
        return myVec()[i];
    }
    void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) override
    {
        myRequireDiagonal(i, j, "SetEntry(DiagMat,i,j,RingElem)");
        myVec()[i] = r;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) override
    {
        myRequireDiagonal(i, j, "SetEntry(DiagMat,i,j,n)");
        myVec()[i] = n;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) override
    {
        myRequireDiagonal(i, j, "SetEntry(DiagMat,i,j,ZZ)");
        myVec()[i] = N;
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) override
    {
        myRequireDiagonal(i, j, "SetEntry(DiagMat,i,j,QQ)");
        myVec()[i] = q;
    }

private:
    static void myRequireDiagonal(std::int32_t i, std::int32_t j, const char* where)
    {
        if (i != j)
            RefuseWrite(where);
    }
};

class ConstDiagMatImpl final
    : public DiagMatCommon<ConstMatrixViewBase, const std::vector<RingElem>>
{
public:
    using DiagMatCommon::DiagMatCommon;
};

// Shows a vector as a matrix with one column, the vector's position being the row index. Row views
// are made from it by transposing, so a change here reaches them as well.
template <typename Base, typename Vec> class ColMatCommon : public Base
{
public:
    // Precondition: v is not empty and all its entries are of the ring of v[0].
    explicit ColMatCommon(Vec& v) : myR(owner(v[0])), myLength(len(v)), myV(&v) {}

    const ring& myRing() const override { return myR; }
    std::int32_t myNumRows() const override { return myLength; }
    std::int32_t myNumCols() const override { return 1; }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t) const override { return myVec()[i]; }
    bool myIsZeroRow(std::int32_t i) const override { return IsZero(myVec()[i]); }
    // The only column is column 0, so j need not be looked at.
    bool myIsZeroCol(std::int32_t) const override
    {
        for (const RingElem& x : myVec())
            if (!IsZero(x))
                return false;
        return true;
    }
    // A square column view is 1 x 1.
    void myDet(RefRingElem d) const override { d = myVec()[0]; }
    // One column has rank 0 or 1, so the rank follows from whether that column is zero;
    // myIsZeroCol also makes the length test.
    std::int32_t myRank() const override { return myIsZeroCol(0) ? 0 : 1; }

protected:
    Vec& myVec() const { return CheckedVector(myV, myLength, "ColMat(v)"); }

    const ring myR;
    const std::int32_t myLength;
    // Not owned: the vector has to live at least as long as the view. Its entries are read at each
    // call, so later changes to them show through.
    Vec* const myV;
};

class ColMatImpl final : public ColMatCommon<MatrixViewBase, std::vector<RingElem>>
{
public:
    using ColMatCommon::ColMatCommon;

    void myAssignZero() override
    {
        // The entries of the caller's vector are set to zero; its length stays the same, so the
        // view remains usable.
        for (RingElem& x : myVec())
            x = MachineInteger(0);
    }
    bool myIsWritable(std::int32_t, std::int32_t) override { return true; }
    RefRingElem myRefEntry(std::int32_t i, std::int32_t) override { return myVec()[i]; }
    void mySetEntry(std::int32_t i, std::int32_t, ConstRefRingElem r) override { myVec()[i] = r; }
    void mySetEntry(std::int32_t i, std::int32_t, const MachineInteger& n) override
    {
        myVec()[i] = n;
    }
    void mySetEntry(std::int32_t i, std::int32_t, const ZZ& N) override { myVec()[i] = N; }
    void mySetEntry(std::int32_t i, std::int32_t, const QQ& q) override { myVec()[i] = q; }
};

class ConstColMatImpl final : public ColMatCommon<ConstMatrixViewBase, const std::vector<RingElem>>
{
public:
    using ColMatCommon::ColMatCommon;
};

// ---------------------------------------------------------------------------------------------
// Rearranging views.  Entries of M are read through its index-testing accessor; every other
// call goes straight to M's own operation, the outer view's indices having been tested by the
// public operation.  Handle is MatrixView or ConstMatrixView.

template <typename Base, typename Handle> class TrasposeMatCommon : public Base
{
public:
    // Keeps a handle to M and swaps the two indices at each call instead of copying entries.
    // Transposing a transpose therefore adds a second layer and does not give back the first
    // object.
    explicit TrasposeMatCommon(const Handle& M) : myM(M) {}

    const ring& myRing() const override { return RingOf(myM); }
    std::int32_t myNumRows() const override { return NumCols(myM); }
    std::int32_t myNumCols() const override { return NumRows(myM); }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override { return myM(j, i); }
    bool myIsZeroRow(std::int32_t i) const override { return myM->myIsZeroCol(i); }
    bool myIsZeroCol(std::int32_t j) const override { return myM->myIsZeroRow(j); }
    void myMulByRow(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        // Multiplying a row by the transpose of M gives the same entries as multiplying M by that
        // vector as a column, so the two products change places. The size tests are left to M: for
        // a 2 x 3 matrix M the view is 3 x 2, and w needs 3 entries either way.
        myM->myMulByCol(lhs, w);
    }
    void myMulByCol(std::vector<RingElem>& lhs, const std::vector<RingElem>& w) const override
    {
        myM->myMulByRow(lhs, w);
    }
    // Determinant and rank do not change under transposition, so M's own operations answer,
    // including any shortcut its class has.
    void myDet(RefRingElem d) const override { myM->myDet(d); }
    std::int32_t myRank() const override { return myM->myRank(); }

protected:
    Handle myM;
};

class TrasposeMatImpl final : public TrasposeMatCommon<MatrixViewBase, MatrixView>
{
public:
    using TrasposeMatCommon::TrasposeMatCommon;

    void myAssignZero() override { myM->myAssignZero(); }
    bool myIsWritable(std::int32_t i, std::int32_t j) override { return myM->myIsWritable(j, i); }
    RefRingElem myRefEntry(std::int32_t i, std::int32_t j) override
    {
        return myM->myRefEntry(j, i);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) override
    {
        myM->mySetEntry(j, i, r);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) override
    {
        myM->mySetEntry(j, i, n);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) override
    {
        myM->mySetEntry(j, i, N);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) override
    {
        myM->mySetEntry(j, i, q);
    }
};

class ConstTrasposeMatImpl final : public TrasposeMatCommon<ConstMatrixViewBase, ConstMatrixView>
{
public:
    using TrasposeMatCommon::TrasposeMatCommon;
};

// Selects rows and columns of M by index lists, in the order given: with rows (2, 0) and cols (1),
// position (0, 0) is M(2, 1) and position (1, 0) is M(0, 1). An empty list gives a matrix with no
// rows or no columns, whose ring is still known from M.
template <typename Base, typename Handle> class SubmatCommon : public Base
{
public:
    // Precondition: every index is valid for M, and neither list repeats one.
    SubmatCommon(const Handle& M, const std::vector<std::int32_t>& rows,
                 const std::vector<std::int32_t>& cols)
        : myM(M), myRows(rows), myCols(cols)
    {}

    const ring& myRing() const override { return RingOf(myM); }
    std::int32_t myNumRows() const override { return len(myRows); }
    std::int32_t myNumCols() const override { return len(myCols); }
    ConstRefRingElem myEntry(std::int32_t i, std::int32_t j) const override
    {
        return myM(myRows[i], myCols[j]);
    }

protected:
    Handle myM;
    // The lists are the view's own copies, so the caller may change or drop the originals. Their
    // lengths are the view's dimensions.
    const std::vector<std::int32_t> myRows;
    const std::vector<std::int32_t> myCols;
};

class SubmatImpl final : public SubmatCommon<MatrixViewBase, MatrixView>
{
public:
    using SubmatCommon::SubmatCommon;

    // Only the selected entries of M become zero; a refusal by M keeps the earlier changes.
    void myAssignZero() override
    {
        // M's own myAssignZero would also clear entries outside the selection, so the positions
        // are written one by one. Take a diagonal view as M with rows (0) and cols (0, 1): the
        // write at (0, 0) succeeds, then (0, 1) raises ERR::ConstMatEntry, and the first diagonal
        // entry stays zero.
        for (std::int32_t i = 0; i < len(myRows); ++i)
            for (std::int32_t j = 0; j < len(myCols); ++j)
                mySetEntry(i, j, MachineInteger(0));
    }
    bool myIsWritable(std::int32_t i, std::int32_t j) override
    {
        return myM->myIsWritable(myRows[i], myCols[j]);
    }
    RefRingElem myRefEntry(std::int32_t i, std::int32_t j) override
    {
        return myM->myRefEntry(myRows[i], myCols[j]);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, ConstRefRingElem r) override
    {
        myM->mySetEntry(myRows[i], myCols[j], r);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const MachineInteger& n) override
    {
        myM->mySetEntry(myRows[i], myCols[j], n);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const ZZ& N) override
    {
        myM->mySetEntry(myRows[i], myCols[j], N);
    }
    void mySetEntry(std::int32_t i, std::int32_t j, const QQ& q) override
    {
        myM->mySetEntry(myRows[i], myCols[j], q);
    }
};

class ConstSubmatImpl final : public SubmatCommon<ConstMatrixViewBase, ConstMatrixView>
{
public:
    using SubmatCommon::SubmatCommon;
};

// ---------------------------------------------------------------------------------------------
// Equality of the value and diagonal views

// Whether N's object is exactly of class T (the view classes are final).
template <typename T> bool IsImplOf(const ConstMatrixView& N)
{
    // Only the outermost object is examined. The transpose of a zero matrix is a transposed view,
    // not a ZeroMatImpl, so equality with it goes through the general comparison.
    return dynamic_cast<const T*>(N.myRawPtr()) != nullptr;
}

bool IsZeroMat(const ConstMatrixView& N)
{
    return IsImplOf<ZeroMatImpl>(N);
}
bool IsIdentityMat(const ConstMatrixView& N)
{
    return IsImplOf<IdentityMatImpl>(N);
}
bool IsFilledMat(const ConstMatrixView& N)
{
    return IsImplOf<FilledMatImpl>(N);
}
bool IsDiagMat(const ConstMatrixView& N)
{
    return IsImplOf<DiagMatImpl>(N);
}
bool IsConstDiagMat(const ConstMatrixView& N)
{
    return IsImplOf<ConstDiagMatImpl>(N);
}

// The first two steps of every equality below: N over another ring object, or of another
// shape, is never equal, and no ring error is raised.
bool SameRingAndShape(const ConstMatrixViewBase& A, const ConstMatrixView& N)
{
    // Must come first in each equality: it rules out comparing elements of different rings, and it
    // ensures that an index valid for one matrix is valid for the other.
    return RingOf(N) == A.myRing() && NumRows(N) == A.myNumRows() && NumCols(N) == A.myNumCols();
}

bool ZeroMatImpl::myIsEqual(const ConstMatrixView& N) const
{
    if (!SameRingAndShape(*this, N))
        return false;
    // Empty shapes are settled here, before the filled-matrix case reads N(0, 0), which exists
    // only if there is at least one row and one column.
    if (myRows == 0 || myCols == 0 || IsZeroMat(N))
        return true;
    if (IsIdentityMat(N))
        return false;
    if (IsFilledMat(N))
        return IsZero(N(0, 0));
    // Off the diagonal such an N is zero by construction, so k x k positions need only k reads.
    // The shape test has made N as large as this matrix, hence myRows bounds the diagonal.
    if (IsDiagMat(N) || IsConstDiagMat(N)) {
        for (std::int32_t k = 0; k < myRows; ++k)
            if (!IsZero(N(k, k)))
                return false;
        return true;
    }
    // For any other class of N nothing is known about its entries, so each one is read until a
    // non-zero one turns up.
    for (std::int32_t i = 0; i < myRows; ++i)
        for (std::int32_t j = 0; j < myCols; ++j)
            if (!IsZero(N(i, j)))
                return false;
    return true;
}

bool IdentityMatImpl::myIsEqual(const ConstMatrixView& N) const
{
    if (!SameRingAndShape(*this, N))
        return false;
    // Identity and zero matrix agree here only when there are no entries at all, that is, for
    // dimension 0.
    if (IsZeroMat(N))
        return NumCols(N) == 0;
    if (IsIdentityMat(N))
        return true;
    // Both sides are zero off the diagonal, so it is enough that each diagonal entry of N is one.
    if (IsDiagMat(N) || IsConstDiagMat(N)) {
        for (std::int32_t k = 0; k < myDim; ++k)
            if (!IsOne(N(k, k)))
                return false;
        return true;
    }
    // Filled matrices and the remaining classes have no shortcut here and are handed to the base
    // class's comparison.
    return ConstMatrixViewBase::myIsEqual(N);
}

bool FilledMatImpl::myIsEqual(const ConstMatrixView& N) const
{
    if (!SameRingAndShape(*this, N))
        return false;
    // Two empty matrices of one shape over one ring are equal whatever their fill elements are;
    // this must precede the element tests, since N(0, 0) would not exist.
    if (myCols == 0 || myRows == 0)
        return true;
    if (IsZeroMat(N))
        return IsZero(myX);
    if (IsFilledMat(N))
        return N(0, 0) == myX;
    return ConstMatrixViewBase::myIsEqual(N);
}

template <typename Base, typename Vec>
bool DiagMatCommon<Base, Vec>::myIsEqual(const ConstMatrixView& N) const
{
    if (!SameRingAndShape(*this, N))
        return false;
    // Each of these classes is zero off the diagonal, as this view is, so comparing the diagonals
    // decides. The shape test has already ensured that a zero matrix met here is square.
    if (IsZeroMat(N) || IsIdentityMat(N) || IsDiagMat(N) || IsConstDiagMat(N)) {
        const Vec& v = myVec();
        for (std::int32_t k = 0; k < myDim; ++k)
            if (v[k] != N(k, k))
                return false;
        return true;
    }
    return ConstMatrixViewBase::myIsEqual(N);
}

// ---------------------------------------------------------------------------------------------
// Builder checks

void RequireSizes(std::int32_t n, std::int32_t m, const char* where)
{
    // Zero is allowed for either size. Rows are tested first, so two negative sizes are reported
    // as a bad row index.
    if (n < 0)
        ZARTA_THROW(ERR::BadRowIndex, where);
    if (m < 0)
        ZARTA_THROW(ERR::BadColIndex, where);
}

void RequireVectorOfOneRing(const std::vector<RingElem>& v, const char* emptyMessage,
                            const char* where)
{
    // Must precede the construction of a vector view, which takes its ring from v[0]; an empty
    // vector has no such entry and names no ring. The message is passed in because the diagonal
    // and column builders word it differently.
    if (v.empty())
        ZARTA_THROW(emptyMessage, where);
    if (!HaveSameOwner(v))
        ZARTA_THROW(ERR::MixedRings, where);
}

// Whether some value occurs twice in list.
bool HasRepeat(const std::vector<std::int32_t>& list)
{
    // Compares each pair once, so the work grows with the square of the length. In (2, 0, 2) the
    // match is found at p = 0, q = 2; lists of length 0 or 1 have no pair and give false.
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::size_t q = p + 1; q < list.size(); ++q)
            if (list[p] == list[q])
                return true;
    return false;
}

void RequireSubmatIndices(const ConstMatrixView& M, const std::vector<std::int32_t>& rows,
                          const std::vector<std::int32_t>& cols)
{
    // Both range tests come before both repeat tests, so an out-of-range column is reported ahead
    // of a repeated row. Without the repeat tests, two positions of the view could stand for one
    // entry of M, and writing one would change the other.
    for (std::int32_t i : rows)
        RequireRowIndex(M, i, "submat(M,rows,cols)");
    for (std::int32_t j : cols)
        RequireColIndex(M, j, "submat(M,rows,cols)");
    if (HasRepeat(rows))
        ZARTA_THROW(ERR::BadRowIndex, "submat(M,rows,cols):  repeated row indices");
    if (HasRepeat(cols))
        ZARTA_THROW(ERR::BadColIndex, "submat(M,rows,cols):  repeated col indices");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Builders

MatrixView ZeroMat(const ring& R, std::int32_t n, std::int32_t m)
{
    RequireSizes(n, m, "ZeroMat(R,n,m)");
    return MatrixView(new ZeroMatImpl(R, n, m));
}

MatrixView IdentityMat(const ring& R, std::int32_t dim)
{
    if (dim < 0)
        ZARTA_THROW(ERR::BadRowIndex, "IdentityMat(R,dim)");
    return MatrixView(new IdentityMatImpl(R, dim));
}

MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, ConstRefRingElem x)
{
    RequireSizes(n, m, "FilledMat(R,n,m,x)");
    // An element of another ring is refused, not mapped into R. This keeps the precondition of
    // FilledMatImpl, whose entries are handed out as elements of R.
    if (owner(x) != R)
        ZARTA_THROW(ERR::MixedRings, "FilledMat(R,n,m,x)");
    return MatrixView(new FilledMatImpl(R, n, m, x));
}

MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, const MachineInteger& x)
{
    // The number is turned into an element of R first, so the ring test in the called builder
    // passes. Since arguments are evaluated before the call, an error raised by the conversion
    // comes ahead of the size tests.
    return FilledMat(R, n, m, RingElem(R, x));
}

MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, const ZZ& x)
{
    return FilledMat(R, n, m, RingElem(R, x));
}

MatrixView FilledMat(const ring& R, std::int32_t n, std::int32_t m, const QQ& x)
{
    return FilledMat(R, n, m, RingElem(R, x));
}

MatrixView DiagMat(std::vector<RingElem>& v)
{
    RequireVectorOfOneRing(v, "Empty vector", "DiagMat(v)");
    // The view refers to v itself: writes through the matrix change the caller's vector, and
    // resizing v makes later access raise ERR::BadArraySize.
    return MatrixView(new DiagMatImpl(v));
}

ConstMatrixView DiagMat(const std::vector<RingElem>& v)
{
    RequireVectorOfOneRing(v, "Empty vector", "DiagMat(v)");
    return ConstMatrixView(new ConstDiagMatImpl(v));
}

MatrixView ColMat(std::vector<RingElem>& v)
{
    RequireVectorOfOneRing(v, "empty vector of ring elems", "ColMat(v)");
    return MatrixView(new ColMatImpl(v));
}

ConstMatrixView ColMat(const std::vector<RingElem>& v)
{
    RequireVectorOfOneRing(v, "empty vector of ring elems", "ColMat(v)");
    return ConstMatrixView(new ConstColMatImpl(v));
}

MatrixView RowMat(std::vector<RingElem>& v)
{
    // Since v is not const, the writable ColMat and transpose are chosen, and writing position (0,
    // j) changes v[j]. The tests are ColMat's, so an empty or mixed vector is reported with the
    // where-text "ColMat(v)".
    return transpose(ColMat(v));
}

ConstMatrixView RowMat(const std::vector<RingElem>& v)
{
    return transpose(ColMat(v));
}

MatrixView transpose(MatrixView M)
{
    return MatrixView(new TrasposeMatImpl(M));
}

ConstMatrixView transpose(ConstMatrixView M)
{
    return ConstMatrixView(new ConstTrasposeMatImpl(M));
}

MatrixView submat(MatrixView M, const std::vector<std::int32_t>& rows,
                  const std::vector<std::int32_t>& cols)
{
    // The tests run before the view is built because the view does not repeat them: it uses the
    // stored indices as they are, for reading and for writing.
    RequireSubmatIndices(M, rows, cols);
    return MatrixView(new SubmatImpl(M, rows, cols));
}

ConstMatrixView submat(ConstMatrixView M, const std::vector<std::int32_t>& rows,
                       const std::vector<std::int32_t>& cols)
{
    RequireSubmatIndices(M, rows, cols);
    return ConstMatrixView(new ConstSubmatImpl(M, rows, cols));
}

} // namespace Zarta
