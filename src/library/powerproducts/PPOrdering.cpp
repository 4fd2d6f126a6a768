// Term orderings: the fixed orderings, matrix orderings, their matrices, output and the global
// ordering constructors.
#include "Zarta/PPOrdering.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/MatrixArith.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include "powerproducts/IntegerMatrix.h"

#include <ostream>
#include <utility>
#include <vector>

namespace Zarta {

// Represents term orderings as shared, reference-counted objects behind the PPOrdering handle. The
// factories validate their arguments and create one of four implementations, which differ in
// grading dimension, printed form and the integer matrix that defines them. Queries such as
// NumIndets and OrdMat forward through the handle to the implementation, while the IsLex family
// looks at its dynamic class. The constructor objects at the end allow an ordering to be chosen
// before the number of indeterminates is known.
PPOrderingBase::PPOrderingBase(std::int32_t NumIndets, std::int32_t GradingDim) noexcept
    : myNumIndetsValue(NumIndets), myGradingDimValue(GradingDim)
{}

PPOrderingBase::~PPOrderingBase() = default;

// Adds this handle's share to the count, so ord must not be null. Each constructor adds one share
// and the destructor gives one back.
PPOrdering::PPOrdering(const PPOrderingBase* ord) noexcept : myPtr(ord)
{
    myPtr->myRefCountInc();
}

PPOrdering::PPOrdering(const PPOrdering& other) noexcept : myPtr(other.myPtr)
{
    myPtr->myRefCountInc();
}

PPOrdering& PPOrdering::operator=(const PPOrdering& other) noexcept
{
    // The new object is counted before the old one is given up. On self-assignment a count of 1
    // goes to 2 and back to 1; in the other order it would reach 0 while the object is still in
    // use.
    other.myPtr->myRefCountInc();
    myPtr->myRefCountDec();
    myPtr = other.myPtr;
    return *this;
}

PPOrdering::~PPOrdering()
{
    myPtr->myRefCountDec();
}

namespace PPOrd {

namespace {

// Sends the application of the zarta symbol name to the number of indeterminates.
void SendOrdering(OpenMathOutput& out, const char* name, std::int32_t n)
{
    out->mySendApplyStart();
    out << OpenMathSymbol("zarta", name);
    out << MachineInteger(n);
    out->mySendApplyEnd();
}

} // namespace

class LexImpl final : public PPOrderingBase
{
public:
    // Lex has no grading, hence dimension 0; the two degree orderings pass 1 for their single row
    // of ones.
    explicit LexImpl(std::int32_t n) noexcept : PPOrderingBase(n, 0) {}

    void myOutputSelf(std::ostream& out) const override
    {
        out << "PPOrderingLex(" << myNumIndets() << ")";
    }
    void myOutputSelf(OpenMathOutput& out) const override
    {
        SendOrdering(out, "PPOrderingLex", myNumIndets());
    }
    // The order matrix is the identity: exponents are compared one after another from the first. M
    // must already be n by n, and is cleared first because only nonzero entries are set
    // afterwards.
    void myOrderMatrix(MatrixView& M) const override
    {
        AssignZero(M);
        for (std::int32_t i = 0; i < myNumIndets(); ++i)
            SetEntry(M, i, i, 1);
    }
};

class StdDegLexImpl final : public PPOrderingBase
{
public:
    explicit StdDegLexImpl(std::int32_t n) noexcept : PPOrderingBase(n, 1) {}

    void myOutputSelf(std::ostream& out) const override
    {
        out << "PPOrderingStdDegLex(" << myNumIndets() << ")";
    }
    void myOutputSelf(OpenMathOutput& out) const override
    {
        SendOrdering(out, "PPOrderingStdDegLex", myNumIndets());
    }
    // The degree row comes first, then unit rows for all but the last indeterminate, whose
    // exponent follows from the degree. For n = 3 the rows are (1, 1, 1), (1, 0, 0) and (0, 1, 0).
    void myOrderMatrix(MatrixView& M) const override
    {
        AssignZero(M);
        for (std::int32_t j = 0; j < myNumIndets(); ++j)
            SetEntry(M, 0, j, 1);
        for (std::int32_t a = 1; a < myNumIndets(); ++a)
            SetEntry(M, a, a - 1, 1);
    }
};

class StdDegRevLexImpl final : public PPOrderingBase
{
public:
    explicit StdDegRevLexImpl(std::int32_t n) noexcept : PPOrderingBase(n, 1) {}

    void myOutputSelf(std::ostream& out) const override
    {
        out << "PPOrderingStdDegRevLex(" << myNumIndets() << ")";
    }
    void myOutputSelf(OpenMathOutput& out) const override
    {
        SendOrdering(out, "PPOrderingStdDegRevLex", myNumIndets());
    }
    // After the degree row, ties are broken from the last indeterminate backwards, and the -1
    // makes the smaller exponent win. For n = 3 the rows are (1, 1, 1), (0, 0, -1) and (0, -1, 0).
    // The first indeterminate needs no row, since the degree fixes it.
    void myOrderMatrix(MatrixView& M) const override
    {
        AssignZero(M);
        const std::int32_t n = myNumIndets();
        for (std::int32_t j = 0; j < n; ++j)
            SetEntry(M, 0, j, 1);
        for (std::int32_t i = 1; i < n; ++i)
            SetEntry(M, i, n - i, -1);
    }
};

class MatrixOrderingImpl final : public PPOrderingBase
{
public:
    // Precondition: the factory's checks passed, and every entry of M is an integer.
    MatrixOrderingImpl(std::int32_t n, std::int32_t GradingDim, const ConstMatrixView& M)
        : PPOrderingBase(n, GradingDim), myMatrix(NewDenseMat(M))
    {
        // The matrix must be n by n before its rank is compared with n. These checks live here
        // because the factory tests only the count, the grading dimension and the entries.
        if (NumCols(M) != n)
            ZARTA_THROW(ERR::BadMatrixSize, "MatrixOrderingImpl ctor");
        if (NumRows(M) != n)
            ZARTA_THROW(ERR::BadMatrixSize, "MatrixOrderingImpl ctor");
        if (NumRows(M) < GradingDim)
            ZARTA_THROW(ERR::BadRowIndex, "MatrixOrderingImpl ctor");
        // Full rank makes distinct power products compare as different. Rows (1, 1) and (2, 2)
        // have rank 1 and would give both indeterminates the weights (1, 2), leaving them tied.
        if (rank(myMatrix) != n)
            ZARTA_THROW(ERR::NotFullRank, "MatrixOrderingImpl ctor");
    }

    void myOutputSelf(std::ostream& out) const override
    {
        out << "PPOrderingMatrix(GrDim=" << myGradingDim() << ", " << myMatrix << ")";
    }
    void myOutputSelf(OpenMathOutput& out) const override
    {
        out->mySendApplyStart();
        out << OpenMathSymbol("zarta", "PPOrderingMatrix");
        out << MachineInteger(myNumIndets()) << MachineInteger(myGradingDim());
        out->mySendApplyEnd();
    }
    void myOrderMatrix(MatrixView& M) const override
    {
        // The stored matrix keeps the ring it was given in, so each entry is converted to ZZ
        // before it goes into M. N is reused for all of them.
        ZZ N;
        for (std::int32_t i = 0; i < myNumIndets(); ++i)
            for (std::int32_t j = 0; j < myNumIndets(); ++j) {
                // Every entry was checked to be an integer when the ordering was made.
                const bool isInteger = IsInteger(N, myMatrix->myEntry(i, j));
                ZARTA_ASSERT(isInteger);
                SetEntry(M, i, j, N);
            }
    }

private:
    const matrix myMatrix;
};

} // namespace PPOrd

namespace {

// Returns the count as a 32-bit value, or throws with the caller's name in where. The range tests
// come before the comparison with 1, because AsSignedWord is meaningful only for a value that
// fits; zero is refused too.
std::int32_t CheckedNumIndets(const MachineInteger& NumIndets, const char* where)
{
    if (IsNegative(NumIndets) || !IsSignedWord(NumIndets) || AsSignedWord(NumIndets) < 1)
        ZARTA_THROW(ERR::BadArg, where);
    return AsSignedWord(NumIndets);
}

} // namespace

PPOrdering NewLexOrdering(const MachineInteger& NumIndets)
{
    return PPOrdering(new PPOrd::LexImpl(CheckedNumIndets(NumIndets, "NewLexOrdering(n)")));
}

PPOrdering NewStdDegLexOrdering(const MachineInteger& NumIndets)
{
    return PPOrdering(
        new PPOrd::StdDegLexImpl(CheckedNumIndets(NumIndets, "NewStdDegLexOrdering(n)")));
}

PPOrdering NewStdDegRevLexOrdering(const MachineInteger& NumIndets)
{
    return PPOrdering(
        new PPOrd::StdDegRevLexImpl(CheckedNumIndets(NumIndets, "NewStdDegRevLexOrdering(n)")));
}

PPOrdering NewMatrixOrdering(const MachineInteger& NumIndets, const MachineInteger& GradingDim,
                             const ConstMatrixView& M)
{
    const char* const where = "NewMatrixOrdering(n,gd,M)";
    const std::int32_t n = CheckedNumIndets(NumIndets, where);
    const std::int64_t gd = AsWideInteger(GradingDim);
    // The grading dimension is compared in 64 bits, and having passed it is at most the number of
    // rows, so the later cast to 32 bits loses nothing. Zero is allowed and means no grading.
    if (gd < 0 || gd > NumRows(M))
        ZARTA_THROW(ERR::BadArg, where);
    // The ordering compares by integer weights, so every entry must be an integer.
    std::vector<std::vector<ZZ>> rows;
    // This must pass before the ordering is made, because myOrderMatrix counts on each entry
    // converting to an integer.
    if (!PPOrderingNS::IsIntegerMatrix(rows, M))
        ZARTA_THROW(ERR::BadArg, where);
    return PPOrdering(new PPOrd::MatrixOrderingImpl(n, static_cast<std::int32_t>(gd), M));
}

std::int32_t NumIndets(const PPOrdering& ord) noexcept
{
    return ord->myNumIndets();
}

std::int32_t GradingDim(const PPOrdering& ord) noexcept
{
    return ord->myGradingDim();
}

// The answer depends on how the ordering was made, not on how it compares: a matrix ordering built
// from the identity matrix is not reported as lex. The two tests that follow work the same way.
bool IsLex(const PPOrdering& ord) noexcept
{
    return dynamic_cast<const PPOrd::LexImpl*>(ord.myRawPtr()) != nullptr;
}

bool IsStdDegLex(const PPOrdering& ord) noexcept
{
    return dynamic_cast<const PPOrd::StdDegLexImpl*>(ord.myRawPtr()) != nullptr;
}

bool IsStdDegRevLex(const PPOrdering& ord) noexcept
{
    return dynamic_cast<const PPOrd::StdDegRevLexImpl*>(ord.myRawPtr()) != nullptr;
}

// Makes a new matrix over the integers for each call, so the caller may change the result without
// affecting the ordering.
matrix OrdMat(const PPOrdering& ord)
{
    const std::int32_t n = NumIndets(ord);
    matrix M = NewDenseMat(RingZ(), n, n);
    ord->myOrderMatrix(M);
    return M;
}

std::ostream& operator<<(std::ostream& out, const PPOrdering& ord)
{
    ord->myOutputSelf(out);
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& out, const PPOrdering& ord)
{
    ord->myOutputSelf(out);
    return out;
}

// Defers the choice of size: a monoid factory given such an object calls it with the number of
// names, and the checks of NewLexOrdering apply at that point.
PPOrdering LexCtor::operator()(const MachineInteger& NumIndets) const
{
    return NewLexOrdering(NumIndets);
}

PPOrdering StdDegLexCtor::operator()(const MachineInteger& NumIndets) const
{
    return NewStdDegLexOrdering(NumIndets);
}

PPOrdering StdDegRevLexCtor::operator()(const MachineInteger& NumIndets) const
{
    return NewStdDegRevLexOrdering(NumIndets);
}

// Ready-made objects to pass where a PPOrderingCtor is expected, such as the second argument of
// NewPPMonoid.
const LexCtor lex;
const StdDegLexCtor StdDegLex;
const StdDegRevLexCtor StdDegRevLex;

} // namespace Zarta
