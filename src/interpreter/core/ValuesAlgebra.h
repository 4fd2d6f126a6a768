// Run-time values that wrap objects of the algebra library: rings, ring elements, ideals,
// matrices, matrix rows and ring homomorphisms.
#ifndef ZARTA_INTERPRETER_VALUESALGEBRA_H
#define ZARTA_INTERPRETER_VALUESALGEBRA_H

#include "core/Value.h"

#include "Zarta/RingHom.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Zarta::InterpreterNS {

struct Frame;

// A ring. Two ring values are equal exactly when they hold the same ring object.
class RingValue : public ImmutableRightValue
{
public:
    explicit RingValue(ring R);
    ~RingValue() override;

    const ring& getRing() const { return myRing; }

    // The top-level slots that hold this ring's indeterminates while it is the current ring.
    std::vector<std::int32_t> injectedSlots;

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

private:
    const ring myRing;
};

// An element of a ring.
class RingElemValue : public ImmutableRightValue
{
public:
    explicit RingElemValue(RingElem value);
    ~RingElemValue() override;

    const RingElem& getRingElem() const { return myValue; }
    // The element, leaving zero of its ring in its place. Only for the holder of the one
    // pointer to the value (getRefCount() == 1, asserted), which drops it afterwards: nobody
    // else can see the value change.
    RingElem takeRingElem();

    std::ostream& dump(std::ostream& out) const override;
    // The negated element, in the same ring.
    RightValuePtr unaryMinus(const LexerNS::SourcePosition& operatorPosition,
                             RuntimeServices& runtime) const override;
    const TypeValuePtr& getType() const override;

private:
    // NB: not const only for takeRingElem; every other member leaves it as it was made.
    RingElem myValue;
};

// An ideal (the handle shares the library's ideal).
class IdealValue : public ImmutableRightValue
{
public:
    explicit IdealValue(ideal I);
    ~IdealValue() override;

    const ideal& getIdeal() const { return myIdeal; }

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

private:
    const ideal myIdeal;
};

// A matrix that owns its entries, changed in place only by the holder of its only reference
// (copy-on-write, as lists are).
class MatrixValue : public RightValue
{
public:
    // Precondition: nobody else changes M (Value::from makes a private copy of a view).
    explicit MatrixValue(matrix M);
    ~MatrixValue() override;

    const matrix& getMatrix() const { return myMatrix; }
    // For in-place changes, after the copy-on-write test.
    matrix& getWritableMatrix() { return myMatrix; }

    std::ostream& dump(std::ostream& out) const override;
    // A new MatrixRowValue of row index - 1; RuntimeException "Index is not a machine-integer"
    // or "Invalid row index" over the index range.
    ValuePtr indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                              const LexerNS::SourcePosition& targetBegin,
                              const LexerNS::SourcePosition& targetEnd,
                              const LexerNS::SourcePosition& indexBegin,
                              const LexerNS::SourcePosition& indexEnd) const override;
    bool canBeIndexedByInteger() const override;
    // A new matrix of the same kind, ring and size with copies of all entries.
    RightValuePtr clone() const override;
    // True when the value is held more than once (a matrix row holds it too).
    bool needsToBeCopiedBeforeChanges() const override;
    bool isMutable() const override;
    const TypeValuePtr& getType() const override;

private:
    matrix myMatrix;
};

// Row M[i] of a matrix value: the matrix value (shared) and the 0-based row; copies no entries.
// Since the row holds a reference to the matrix value, changing the matrix through its variable
// clones it first, so the row keeps the entries it had. Writing a cell through the row
// (Row[j] := v) first makes the row's matrix private to the row (needsToBeCopiedBeforeChanges
// and clone), so no other variable's matrix changes.
class MatrixRowValue : public RightValue
{
public:
    // Precondition (asserted): 0 <= row < number of rows of the matrix.
    MatrixRowValue(boost::intrusive_ptr<MatrixValue> matrixValue, std::int32_t row);
    ~MatrixRowValue() override;

    const boost::intrusive_ptr<MatrixValue>& getMatrixValue() const { return myMatrixValue; }
    std::int32_t getRow() const { return myRow; }

    // The 1-based column index of an assignment Row[j] := v converted to 0-based:
    // IndexOutOfRangeException over the index range unless 1 <= index <= number of columns.
    std::int32_t checkAssignmentIndex(const ZZ& index, const LexerNS::SourcePosition& indexBegin,
                                      const LexerNS::SourcePosition& indexEnd) const;
    // Writes value (RINGELEM, INT or RAT) into the cell (row, column) of the row's matrix.
    // RuntimeException "<TYPE> cannot be assigned to matrix cells" for another type; a library
    // error of the write is reported through runtime and becomes a RuntimeException with its
    // message. Both over the right-hand range. Precondition: the copy-on-write test has been
    // made (the matrix is not shared with another holder).
    void setEntry(std::int32_t column, const RightValuePtr& value,
                  const LexerNS::SourcePosition& valueBegin,
                  const LexerNS::SourcePosition& valueEnd, RuntimeServices& runtime);

    std::ostream& dump(std::ostream& out) const override;
    // A new RingElemValue with a copy of entry (row, index - 1); RuntimeException "Index is not
    // a machine-integer" or "Invalid column index" over the index range.
    ValuePtr indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                              const LexerNS::SourcePosition& targetBegin,
                              const LexerNS::SourcePosition& targetEnd,
                              const LexerNS::SourcePosition& indexBegin,
                              const LexerNS::SourcePosition& indexEnd) const override;
    bool canBeIndexedByInteger() const override;
    // A new row over a clone of the matrix.
    RightValuePtr clone() const override;
    // True when the row or its matrix value is held by anyone else.
    bool needsToBeCopiedBeforeChanges() const override;
    bool isMutable() const override;
    const TypeValuePtr& getType() const override;

private:
    const boost::intrusive_ptr<MatrixValue> myMatrixValue;
    const std::int32_t myRow;
};

// A ring homomorphism; called with one argument it maps it (apply). Its type is RINGHOM.
// RingHomValue::call, defined with the other calls, checks that there is one argument,
// evaluates it by value and returns apply(argument, argument range, runtime environment).
class RingHomValue : public FunctionValue
{
public:
    explicit RingHomValue(RingHom phi);
    ~RingHomValue() override;

    const RingHom& getRingHom() const { return myRingHom; }

    // The image of a RINGELEM, INT or RAT value, or the composite with a RINGHOM value
    // (this after it). WrongTypeException (expected "RINGELEM or INT or RAT or RINGHOM") over
    // the argument's range for any other value; a library error is reported through runtime
    // and becomes a RuntimeException with its message over the call's range.
    RightValuePtr apply(const RightValuePtr& argument, const LexerNS::SourcePosition& argBegin,
                        const LexerNS::SourcePosition& argEnd,
                        const LexerNS::SourcePosition& callBegin,
                        const LexerNS::SourcePosition& callEnd, RuntimeServices& runtime) const;

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;
    // The homomorphism's printed form.
    void describe(const OutputStreamPtr& stream) const override;
    // n == 1.
    bool canBeCalledWith(std::int64_t n) const override;
    ValuePtr call(const AST::InvocationExpression& invocation,
                  RuntimeEnvironment* runtimeEnv) const override;

private:
    const RingHom myRingHom;
};

} // namespace Zarta::InterpreterNS

#endif
