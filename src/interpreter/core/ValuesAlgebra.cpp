// Run-time values that wrap objects of the algebra library: rings, ring elements, ideals,
// matrices, matrix rows and ring homomorphisms.
#include "core/ValuesAlgebra.h"

#include "core/OutputStream.h"
#include "core/RuntimeException.h"
#include "core/RuntimeServices.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <ostream>
#include <sstream>
#include <utility>

namespace Zarta::InterpreterNS {

namespace {

// The 1-based index of a matrix row or column converted to 0-based, with the two messages of
// matrix indexing over the index range.
std::int32_t matrixIndex(const ZZ& index, std::int32_t size, const char* outOfRange,
                         const LexerNS::SourcePosition& indexBegin,
                         const LexerNS::SourcePosition& indexEnd)
{
    // Conversion comes first, so an integer too large for 32 bits gets its own message and the
    // range test reads i only once it is set. With size 3, index 3 returns 2, while 0 and 4 raise
    // outOfRange.
    std::int32_t i = 0;
    if (!IsConvertible(i, index))
        throw RuntimeException("Index is not a machine-integer", indexBegin, indexEnd);
    if (i < 1 || i > size)
        throw RuntimeException(outOfRange, indexBegin, indexEnd);
    return i - 1;
}

} // namespace

// The raw pointer from new converts implicitly to the returned intrusive_ptr, which takes the
// first reference. The two functions below and the other methods here that return new objects work
// the same way.
boost::intrusive_ptr<MatrixValue> Value::from(const ConstMatrixView& M)
{
    return new MatrixValue(NewDenseMat(M));
}

boost::intrusive_ptr<RingValue> Value::from(const ring& R)
{
    return new RingValue(R);
}

boost::intrusive_ptr<IdealValue> Value::from(const ideal& I)
{
    return new IdealValue(I);
}

// ---------------------------------------------------------------------------------------------
// RingValue, RingElemValue, IdealValue

RingValue::RingValue(ring R) : myRing(std::move(R)) {}

RingValue::~RingValue() = default;

std::ostream& RingValue::dump(std::ostream& out) const
{
    return out << myRing;
}

const TypeValuePtr& RingValue::getType() const
{
    return TypeValue::get(ValueType::RING);
}

RingElemValue::RingElemValue(RingElem value) : myValue(std::move(value)) {}

RingElemValue::~RingElemValue() = default;

// Moves the element out without copying it: a fresh element of the same ring is swapped in, so
// this value still holds a usable element afterwards, but no longer the original one. The caller
// must hold the only reference, because any other holder would see its value change.
RingElem RingElemValue::takeRingElem()
{
    ZARTA_FRONT_END_ASSERT_NAMED(getRefCount() == 1, "getRefCount()==1");
    RingElem taken(owner(myValue));
    swap(taken, myValue);
    return taken;
}

std::ostream& RingElemValue::dump(std::ostream& out) const
{
    return out << myValue;
}

RightValuePtr RingElemValue::unaryMinus(const LexerNS::SourcePosition& /*operatorPosition*/,
                                        RuntimeServices& /*runtime*/) const
{
    return new RingElemValue(-myValue);
}

const TypeValuePtr& RingElemValue::getType() const
{
    return TypeValue::get(ValueType::RINGELEM);
}

IdealValue::IdealValue(ideal I) : myIdeal(std::move(I)) {}

IdealValue::~IdealValue() = default;

std::ostream& IdealValue::dump(std::ostream& out) const
{
    return out << myIdeal;
}

const TypeValuePtr& IdealValue::getType() const
{
    return TypeValue::get(ValueType::IDEAL);
}

// ---------------------------------------------------------------------------------------------
// MatrixValue

MatrixValue::MatrixValue(matrix M) : myMatrix(std::move(M)) {}

MatrixValue::~MatrixValue() = default;

std::ostream& MatrixValue::dump(std::ostream& out) const
{
    return out << myMatrix;
}

// The first half of M[i][j]: no entry is copied, the result only remembers the matrix and the
// 0-based row. For M[2][3] this yields row 1, and indexing that row then reads column 2. The row
// holds a counted reference, so while it lives the matrix counts as shared.
ValuePtr MatrixValue::indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                                       const LexerNS::SourcePosition& /*targetBegin*/,
                                       const LexerNS::SourcePosition& /*targetEnd*/,
                                       const LexerNS::SourcePosition& indexBegin,
                                       const LexerNS::SourcePosition& indexEnd) const
{
    const std::int32_t row =
        matrixIndex(index->getZZ(), NumRows(myMatrix), "Invalid row index", indexBegin, indexEnd);
    // The cast is needed because indexing is const while a row must be able to write to its matrix
    // when a cell is assigned.
    return new MatrixRowValue(const_cast<MatrixValue*>(this), row);
}

bool MatrixValue::canBeIndexedByInteger() const
{
    return true;
}

RightValuePtr MatrixValue::clone() const
{
    const std::int32_t rows = NumRows(myMatrix);
    const std::int32_t cols = NumCols(myMatrix);
    // The matrix object itself supplies the zero matrix of the same size over the same ring, and
    // the loops then fill it entry by entry. With no rows or no columns the loops do nothing and
    // the dimensions are still kept.
    matrix copy(myMatrix->myZeroClone(RingOf(myMatrix), rows, cols));
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j)
            copy->mySetEntry(i, j, myMatrix->myEntry(i, j));
    return new MatrixValue(std::move(copy));
}

// The count alone decides, with no walk over the entries: they are ring elements inside the
// library matrix, not run-time values that another holder could share. A living row value of this
// matrix adds to the count too.
bool MatrixValue::needsToBeCopiedBeforeChanges() const
{
    return getRefCount() > 1;
}

bool MatrixValue::isMutable() const
{
    return true;
}

const TypeValuePtr& MatrixValue::getType() const
{
    return TypeValue::get(ValueType::MAT);
}

// ---------------------------------------------------------------------------------------------
// MatrixRowValue

MatrixRowValue::MatrixRowValue(boost::intrusive_ptr<MatrixValue> matrixValue, std::int32_t row)
    : myMatrixValue(std::move(matrixValue)), myRow(row)
{
    // The null test must precede the range test, which dereferences the pointer. The row is
    // 0-based here, as matrixIndex returns it.
    ZARTA_FRONT_END_ASSERT_NAMED(myMatrixValue, "matrixValue");
    ZARTA_FRONT_END_ASSERT_NAMED(row >= 0 && row < NumRows(myMatrixValue->getMatrix()),
                                 "0<=row && row<NumRows(M)");
}

MatrixRowValue::~MatrixRowValue() = default;

// Turns the 1-based column of an assignment into the 0-based one that setEntry takes. Unlike
// matrixIndex, it raises the same exception for an integer that does not fit 32 bits as for one
// outside the columns: with 4 columns, 4 gives 3, while 0, 5 and 2^40 all raise it.
std::int32_t MatrixRowValue::checkAssignmentIndex(const ZZ& index,
                                                  const LexerNS::SourcePosition& indexBegin,
                                                  const LexerNS::SourcePosition& indexEnd) const
{
    std::int32_t j = 0;
    const std::int32_t cols = NumCols(myMatrixValue->getMatrix());
    if (!IsConvertible(j, index) || j < 1 || j > cols)
        throw IndexOutOfRangeException(index, cols, indexBegin, indexEnd);
    return j - 1;
}

// Writes straight into the matrix this row refers to, so every holder of that matrix sees the
// change. Nothing here tests for sharing: the caller must first replace the row by its clone when
// needsToBeCopiedBeforeChanges says so.
void MatrixRowValue::setEntry(std::int32_t column, const RightValuePtr& value,
                              const LexerNS::SourcePosition& valueBegin,
                              const LexerNS::SourcePosition& valueEnd, RuntimeServices& runtime)
{
    matrix& M = myMatrixValue->getWritableMatrix();
    try {
        // A tagged value has type index -1, which matches no case, so it is refused below even
        // when the value under the tag is a number.
        switch (static_cast<ValueType>(value->getTypeIndex())) {
        case ValueType::RINGELEM:
            SetEntry(M, myRow, column, static_cast<const RingElemValue&>(*value).getRingElem());
            return;
        case ValueType::INT:
            SetEntry(M, myRow, column, static_cast<const ZZValue&>(*value).getZZ());
            return;
        case ValueType::RAT:
            SetEntry(M, myRow, column, static_cast<const QQValue&>(*value).getQQ());
            return;
        default:
            break;
        }
    } catch (const ErrorInfo& error) {
        // The library error is reported first, then turned into a run-time error placed at the
        // assigned value.
        runtime.reportLibraryError(error);
        throw RuntimeException(libraryErrorMessage(error), valueBegin, valueEnd);
    }
    throw RuntimeException(value->getType()->getName() + " cannot be assigned to matrix cells",
                           valueBegin, valueEnd);
}

std::ostream& MatrixRowValue::dump(std::ostream& out) const
{
    return out << "<matrix-row>";
}

ValuePtr MatrixRowValue::indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                                          const LexerNS::SourcePosition& /*targetBegin*/,
                                          const LexerNS::SourcePosition& /*targetEnd*/,
                                          const LexerNS::SourcePosition& indexBegin,
                                          const LexerNS::SourcePosition& indexEnd) const
{
    const matrix& M = myMatrixValue->getMatrix();
    const std::int32_t column =
        matrixIndex(index->getZZ(), NumCols(M), "Invalid column index", indexBegin, indexEnd);
    // The entry is copied into an element of its own, so the result keeps no tie to the matrix and
    // later cell assignments do not alter it.
    return new RingElemValue(RingElem(M(myRow, column)));
}

bool MatrixRowValue::canBeIndexedByInteger() const
{
    return true;
}

// Clones the whole matrix, not just one row, and refers to the same row number in the copy. The
// cast holds because MatrixValue::clone returns a MatrixValue. The new row is the only holder of
// the new matrix.
RightValuePtr MatrixRowValue::clone() const
{
    return new MatrixRowValue(boost::static_pointer_cast<MatrixValue>(myMatrixValue->clone()),
                              myRow);
}

// Both counts matter. After R := M[1] the row may have a single holder, but its matrix is held by
// M and by the row, so the count of 2 forces a copy before R changes and M keeps its entries.
bool MatrixRowValue::needsToBeCopiedBeforeChanges() const
{
    return getRefCount() > 1 || myMatrixValue->getRefCount() > 1;
}

bool MatrixRowValue::isMutable() const
{
    return true;
}

const TypeValuePtr& MatrixRowValue::getType() const
{
    return TypeValue::get(ValueType::MATRIXROW);
}

// ---------------------------------------------------------------------------------------------
// RingHomValue

RingHomValue::RingHomValue(RingHom phi) : myRingHom(std::move(phi)) {}

RingHomValue::~RingHomValue() = default;

// Applies the homomorphism to a number or ring element, giving a ring element. Given another
// homomorphism, it returns their composition, in which the argument acts first. Library errors are
// placed over the whole call, a wrong argument type over the argument alone.
RightValuePtr
RingHomValue::apply(const RightValuePtr& argument, const LexerNS::SourcePosition& argBegin,
                    const LexerNS::SourcePosition& argEnd, const LexerNS::SourcePosition& callBegin,
                    const LexerNS::SourcePosition& callEnd, RuntimeServices& runtime) const
{
    try {
        switch (static_cast<ValueType>(argument->getTypeIndex())) {
        case ValueType::RINGELEM:
            return new RingElemValue(
                myRingHom(static_cast<const RingElemValue&>(*argument).getRingElem()));
        case ValueType::INT:
            return new RingElemValue(myRingHom(static_cast<const ZZValue&>(*argument).getZZ()));
        case ValueType::RAT:
            return new RingElemValue(myRingHom(static_cast<const QQValue&>(*argument).getQQ()));
        case ValueType::RINGHOM:
            return new RingHomValue(
                myRingHom(static_cast<const RingHomValue&>(*argument).getRingHom()));
        default:
            break;
        }
    } catch (const ErrorInfo& error) {
        runtime.reportLibraryError(error);
        throw RuntimeException(libraryErrorMessage(error), callBegin, callEnd);
    }
    throw WrongTypeException("RINGELEM or INT or RAT or RINGHOM", argument->getType()->getName(),
                             argBegin, argEnd);
}

std::ostream& RingHomValue::dump(std::ostream& out) const
{
    return out << myRingHom;
}

const TypeValuePtr& RingHomValue::getType() const
{
    return TypeValue::get(ValueType::RINGHOM);
}

// Replaces the default type sentence with the same text that dump writes.
void RingHomValue::describe(const OutputStreamPtr& stream) const
{
    stream->print(toString(*this));
    stream->newline();
}

// Exactly one argument, matching the single one that apply takes.
bool RingHomValue::canBeCalledWith(std::int64_t n) const
{
    return n == 1;
}

} // namespace Zarta::InterpreterNS
