// The matrix built-ins: matrices made over a ring, filled, transposed, cut, concatenated and
// multiplied as tensors; their sizes, shapes and linear algebra; their rows and columns read
// and their entries changed in place. Every matrix they return is a new dense matrix with
// entries of its own.
#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"
#include "builtins/ZartaLibSupplement.h"

#include "Zarta/MatrixArith.h"
#include "Zarta/MatrixConcat.h"
#include "Zarta/MatrixSpecial.h"
#include "Zarta/MatrixViews.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

// A copy of the integer of argument i (fetched as an INT).
ZZ zzArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<ZZValue>(call, i, runtimeEnv)->getZZ();
}

// The ring of argument i (fetched as a RING).
ring ringArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<RingValue>(call, i, runtimeEnv)->getRing();
}

// The matrix value of argument i (fetched as a MAT), held while its matrix is read.
boost::intrusive_ptr<MatrixValue> matArg(const Call& call, std::size_t i,
                                         RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<MatrixValue>(call, i, runtimeEnv);
}

// The integer of value when it is an INT: WrongTypeException expecting INT at argument i
// otherwise.
const ZZ& requireInt(const RightValuePtr& value, const Call& call, std::size_t i)
{
    if (!isA<ZZValue>(*value))
        throw WrongTypeException("INT", typeNameOf(*value), argExpression(call, i));
    return static_cast<const ZZValue&>(*value).getZZ();
}

// A size of NewMat's integer form: message at argument i unless it is an INT that fits a
// machine integer and is not negative.
std::int32_t sizeOf(const RightValuePtr& value, const Call& call, std::size_t i,
                    const char* message)
{
    std::int32_t n = 0;
    if (!fitsMachineInteger(n, requireInt(value, call, i)) || n < 0)
        throw RuntimeException(message, argExpression(call, i));
    return n;
}

// The 0-based indices of argument i, a list of 1-based INTs: message at the argument for an
// entry that does not fit a machine integer or is negative (0 becomes -1, which the library
// refuses).
std::vector<std::int32_t> indicesArg(const Call& call, std::size_t i,
                                     RuntimeEnvironment* runtimeEnv, const char* message)
{
    std::vector<std::int32_t> indices;
    for (const ZZ& entry : evalArgAsListOfZZ(call, i, runtimeEnv)) {
        std::int32_t n = 0;
        if (!fitsMachineInteger(n, entry) || n < 0)
            throw RuntimeException(message, argExpression(call, i));
        indices.push_back(n - 1);
    }
    return indices;
}

// A built-in of two matrices fetched from the second to the first, combined by make.
template <typename Make>
RightValuePtr twoMatrices(const Call& call, RuntimeEnvironment* runtimeEnv, Make make)
{
    checkNumberOfArgs(call, 2);
    const boost::intrusive_ptr<MatrixValue> B = matArg(call, 1, runtimeEnv);
    const boost::intrusive_ptr<MatrixValue> A = matArg(call, 0, runtimeEnv);
    return Value::from(make(ConstMatrixView(A->getMatrix()), ConstMatrixView(B->getMatrix())));
}

// The index of argument i of IsZeroRow and IsZeroCol, 0-based: message at the argument unless
// it fits a machine integer.
std::int32_t lineIndexArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv,
                          const char* message)
{
    std::int32_t n = 0;
    if (!fitsMachineInteger(n, zzArg(call, i, runtimeEnv)))
        throw RuntimeException(message, argExpression(call, i));
    return ZeroBasedIndex(n);
}

} // namespace

namespace BuiltInNS {

using Call = AST::InvocationExpression;

// --- Construction

// NewMat(Ring, Rows, Cols): a zero matrix; NewMat(Rows, Cols, Entry): every entry Entry, over
// Entry's ring, or the integers or rationals for an INT or a RAT.
RightValuePtr NewMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    if (checkNumberOfArgsInRange(call, 2, 3) == 2)
        throw RuntimeException(
            "NewMat(R,C) not allowed, use NewMat(Ring,R,C) or NewMat(R,C,Entry) instead",
            argExpression(call, 0));
    const RightValuePtr first = evalArgByValue(call, 0, runtimeEnv);
    const RightValuePtr second = evalArgByValue(call, 1, runtimeEnv);
    const RightValuePtr third = evalArgByValue(call, 2, runtimeEnv);
    if (isA<RingValue>(*first))
        return Value::from(ZeroMat_forZ5(static_cast<const RingValue&>(*first).getRing(),
                                         requireInt(second, call, 1), requireInt(third, call, 2)));
    if (!isA<ZZValue>(*first))
        throw WrongTypeException("RING or INT", typeNameOf(*first), argExpression(call, 0));
    const std::int32_t rows = sizeOf(first, call, 0, "invalid rows len");
    const std::int32_t cols = sizeOf(second, call, 1, "invalid cols len");
    switch (static_cast<ValueType>(third->getTypeIndex())) {
    case ValueType::RINGELEM: {
        const Zarta::RingElem& x = static_cast<const RingElemValue&>(*third).getRingElem();
        return Value::from(Zarta::FilledMat(owner(x), rows, cols, x));
    }
    case ValueType::INT:
        return Value::from(Zarta::FilledMat(Zarta::RingZ(), rows, cols,
                                            static_cast<const ZZValue&>(*third).getZZ()));
    case ValueType::RAT:
        return Value::from(Zarta::FilledMat(Zarta::RingQ(), rows, cols,
                                            static_cast<const QQValue&>(*third).getQQ()));
    default:
        throw WrongTypeException("RINGELEM or INT or RAT", typeNameOf(*third),
                                 argExpression(call, 2));
    }
}

// NewDenseMat(R, Rows, Cols): fetched from the last to the first.
RightValuePtr NewDenseMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const ZZ cols = zzArg(call, 2, runtimeEnv);
    const ZZ rows = zzArg(call, 1, runtimeEnv);
    const ring R = ringArg(call, 0, runtimeEnv);
    return new MatrixValue(NewDenseMat_forZ5(R, rows, cols));
}

RightValuePtr ZeroMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const ZZ cols = zzArg(call, 2, runtimeEnv);
    const ZZ rows = zzArg(call, 1, runtimeEnv);
    const ring R = ringArg(call, 0, runtimeEnv);
    return Value::from(ZeroMat_forZ5(R, rows, cols));
}

RightValuePtr IdentityMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ N = zzArg(call, 1, runtimeEnv);
    const ring R = ringArg(call, 0, runtimeEnv);
    return Value::from(IdentityMat_forZ5(R, N));
}

// FilledMat(R, Rows, Cols, X): X must be a RINGELEM of R.
RightValuePtr FilledMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 4);
    const Zarta::RingElem x = evalArgAs<RingElemValue>(call, 3, runtimeEnv)->getRingElem();
    const ZZ cols = zzArg(call, 2, runtimeEnv);
    const ZZ rows = zzArg(call, 1, runtimeEnv);
    const ring R = ringArg(call, 0, runtimeEnv);
    return Value::from(ZeroMat_forZ5(R, rows, cols, x));
}

RightValuePtr transposed(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return Value::from(transposed_forZ5(M->getMatrix()));
}

// submat(M, Rows, Cols): the rows and columns given, in the orders given.
RightValuePtr submat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    const std::vector<std::int32_t> rows = indicesArg(call, 1, runtimeEnv, "invalid row index");
    const std::vector<std::int32_t> cols = indicesArg(call, 2, runtimeEnv, "invalid col index");
    return Value::from(Zarta::submat(ConstMatrixView(M->getMatrix()), rows, cols));
}

RightValuePtr ConcatVer(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return twoMatrices(call, runtimeEnv, [](const ConstMatrixView& A, const ConstMatrixView& B) {
        return Zarta::ConcatVer(A, B);
    });
}

RightValuePtr ConcatHor(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return twoMatrices(call, runtimeEnv, [](const ConstMatrixView& A, const ConstMatrixView& B) {
        return Zarta::ConcatHor(A, B);
    });
}

RightValuePtr ConcatDiag(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return twoMatrices(call, runtimeEnv, [](const ConstMatrixView& A, const ConstMatrixView& B) {
        return Zarta::ConcatDiag(A, B);
    });
}

RightValuePtr ConcatAntiDiag(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return twoMatrices(call, runtimeEnv, [](const ConstMatrixView& A, const ConstMatrixView& B) {
        return Zarta::ConcatAntiDiag(A, B);
    });
}

// TensorMat(A, B): also when B has no rows or no columns, the empty product of its size.
RightValuePtr TensorMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return twoMatrices(call, runtimeEnv, [](const ConstMatrixView& A, const ConstMatrixView& B) {
        return Zarta::TensorMat(A, B);
    });
}

// BlockMat(A, B, C, D): [A, B; C, D], fetched from the last to the first.
RightValuePtr BlockMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 4);
    const boost::intrusive_ptr<MatrixValue> D = matArg(call, 3, runtimeEnv);
    const boost::intrusive_ptr<MatrixValue> C = matArg(call, 2, runtimeEnv);
    const boost::intrusive_ptr<MatrixValue> B = matArg(call, 1, runtimeEnv);
    const boost::intrusive_ptr<MatrixValue> A = matArg(call, 0, runtimeEnv);
    return Value::from(Zarta::BlockMat(ConstMatrixView(A->getMatrix()), B->getMatrix(),
                                       C->getMatrix(), D->getMatrix()));
}

// --- Queries and linear algebra

RightValuePtr NumRows(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return ZZValue::fromMachineInteger(Zarta::NumRows(matArg(call, 0, runtimeEnv)->getMatrix()));
}

RightValuePtr NumCols(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return ZZValue::fromMachineInteger(Zarta::NumCols(matArg(call, 0, runtimeEnv)->getMatrix()));
}

RightValuePtr IsSymmetric(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return boolValue(Zarta::IsSymmetric(matArg(call, 0, runtimeEnv)->getMatrix()));
}

RightValuePtr IsDiagonal(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return boolValue(Zarta::IsDiagonal(matArg(call, 0, runtimeEnv)->getMatrix()));
}

RightValuePtr IsAntiSymmetric(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return boolValue(Zarta::IsAntiSymmetric(matArg(call, 0, runtimeEnv)->getMatrix()));
}

// IsZeroRow(M, I): whether row I is all zero.
RightValuePtr IsZeroRow(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    const std::int32_t i = lineIndexArg(call, 1, runtimeEnv, "invalid row index");
    return boolValue(Zarta::IsZeroRow(M->getMatrix(), i));
}

RightValuePtr IsZeroCol(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    const std::int32_t j = lineIndexArg(call, 1, runtimeEnv, "invalid col index");
    return boolValue(Zarta::IsZeroCol(M->getMatrix(), j));
}

// rank, det, inverse, adjoint and PseudoInverse eliminate in the library, which stops at an
// interrupt request between two steps; the argument matrix is left as it was.

RightValuePtr rank(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return ZZValue::fromMachineInteger(Zarta::rank(M->getMatrix()));
}

// det(M): a RINGELEM of M's ring, also over the integers and the rationals.
RightValuePtr det(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return newRingElem(Zarta::det(M->getMatrix()));
}

RightValuePtr inverse(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return RightValuePtr(new MatrixValue(Zarta::inverse(M->getMatrix())));
}

RightValuePtr adjoint(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return RightValuePtr(new MatrixValue(Zarta::adjoint(M->getMatrix())));
}

RightValuePtr PseudoInverse(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return RightValuePtr(new MatrixValue(Zarta::PseudoInverse(M->getMatrix())));
}

// --- Rows, columns and entries

// GetRow(M, I): new ring elements, the entries of row I; I is fetched first.
RightValuePtr GetRow(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ I = zzArg(call, 1, runtimeEnv);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return new ListValue(GetRow_forZ5(M->getMatrix(), I));
}

RightValuePtr GetCol(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ J = zzArg(call, 1, runtimeEnv);
    const boost::intrusive_ptr<MatrixValue> M = matArg(call, 0, runtimeEnv);
    return new ListValue(GetCol_forZ5(M->getMatrix(), J));
}

// SetEntry(ref M, I, J, X): entry (I, J) of the matrix held by M becomes X, an INT, RAT or
// RINGELEM of M's ring.
RightValuePtr SetEntry(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 4);
    const boost::intrusive_ptr<MatrixValue> M = evalRefArgAs<MatrixValue>(call, 0, runtimeEnv);
    const ZZ I = zzArg(call, 1, runtimeEnv);
    const ZZ J = zzArg(call, 2, runtimeEnv);
    int which = 0;
    const RightValuePtr X = evalArgAsNumberOrRingElem(call, 3, runtimeEnv, which);
    Zarta::RingElem x(Zarta::RingOf(M->getMatrix()));
    if (which == 1)
        x = static_cast<const ZZValue&>(*X).getZZ();
    else if (which == 2)
        x = static_cast<const QQValue&>(*X).getQQ();
    else
        x = static_cast<const RingElemValue&>(*X).getRingElem();
    SetEntry_forZ5(M->getWritableMatrix(), I, J, x);
    return voidValue();
}

// SetRow(ref M, I, L) and SetCol(ref M, J, L): the row (column) becomes the entries of L, which
// are all checked before the first is written.
RightValuePtr SetRow(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const boost::intrusive_ptr<MatrixValue> M = evalRefArgAs<MatrixValue>(call, 0, runtimeEnv);
    const ZZ I = zzArg(call, 1, runtimeEnv);
    const std::vector<Zarta::RingElem> elements =
        evalArgAsListOfRingElems(call, 2, runtimeEnv, Zarta::RingOf(M->getMatrix()));
    SetRow_forZ5(M->getWritableMatrix(), I, elements);
    return voidValue();
}

RightValuePtr SetCol(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const boost::intrusive_ptr<MatrixValue> M = evalRefArgAs<MatrixValue>(call, 0, runtimeEnv);
    const ZZ J = zzArg(call, 1, runtimeEnv);
    const std::vector<Zarta::RingElem> elements =
        evalArgAsListOfRingElems(call, 2, runtimeEnv, Zarta::RingOf(M->getMatrix()));
    SetCol_forZ5(M->getWritableMatrix(), J, elements);
    return voidValue();
}

// AssignZero(ref M): every entry of the matrix held by M becomes zero.
RightValuePtr AssignZero(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    Zarta::AssignZero(evalRefArgAs<MatrixValue>(call, 0, runtimeEnv)->getWritableMatrix());
    return voidValue();
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS
