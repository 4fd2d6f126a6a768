// The interpreter's run-time values: the class tree with its virtual operations, the 23 type
// ids and their shared TypeValues, and the scalar values (integers, rationals, booleans,
// strings, void, errors) with the shared instances.
//
// How the pieces fit (the interface other parts of the interpreter code against):
//  - Value.h (this file): Value, RightValue, ImmutableRightValue, TypeValue and the type ids
//    (ZARTA_VALUE_TYPES), ZZValue, QQValue, BoolValue, StringValue, VoidValue, ErrorValue, and
//    the abstract FunctionValue (canBeCalledWith, call) from which BuiltInFunction,
//    UserDefinedFunction and RingHomValue derive.
//  - ValuesContainers.h: ListValue, RecordValue (copy-on-write, field lookup with its message),
//    IntMapValue, TaggedValue. NameDistance.h: the name distance of the suggestions.
//  - ValuesAlgebra.h: RingValue, RingElemValue, IdealValue, MatrixValue, MatrixRowValue (with
//    the cell assignment M[i][j] := v), RingHomValue (apply; its call is defined with the
//    other calls).
//  - OutputStream.h: OutputStreamValue (printValue, close), CppOutputStreamValue,
//    OutputFileStreamValue, OutputStringStreamValue.
//  - Operators.h: the thirteen operator tables and evalBinaryOperator, the dispatch.
//  - RuntimeServices.h: what values need of the interpreter (interrupt poll, warnings, library
//    error report, tagged printing); the runtime environment implements it.
//
// Copy-on-write (before an in-place change of the value a variable holds): when
// slot->needsToBeCopiedBeforeChanges() is true, store slot->clone() in the slot and change the
// clone. The test is cheap (it looks only at elements that may have been shared since the last
// test), so an in-place change of an unshared list costs no copy and no full walk: appending n
// elements one by one costs O(n) in all.
//
// The rule: a container is copied exactly when some holder besides the changing variable's slot
// holds it or a mutable value inside it: another variable, another container, It, a
// function's argument, a value being evaluated. Only those count. NB: the interpreter itself
// keeps no reference to a variable's value between statements or while it finds the place to
// change (obtainOwnership reads the slot through a raw pointer), so the count, and with it the
// outcome, is the same whether the statements share a line or not.
//
// Deep structures: destroying, cloning, printing, the copy-on-write test and "=" work without
// recursion, so a list nested a million deep is safe; the other element-wise operators stop
// with a run-time error before they exhaust the stack (maxOperatorStackBytes).
#ifndef ZARTA_INTERPRETER_VALUE_H
#define ZARTA_INTERPRETER_VALUE_H

#include "core/ReferenceCountedObject.h"
#include "core/SourcePosition.h"

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Zarta {
class ConstMatrixView;
class ideal;
class ring;
} // namespace Zarta

namespace Zarta::AST {
class InvocationExpression;
} // namespace Zarta::AST

namespace Zarta::InterpreterNS {

class Value;
class RightValue;
class TypeValue;
class ZZValue;
class StringValue;
class OutputStreamValue;
class RuntimeServices;
class RuntimeEnvironment;
class MatrixValue;
class RingValue;
class IdealValue;

using ValuePtr = boost::intrusive_ptr<Value>;
using RightValuePtr = boost::intrusive_ptr<RightValue>;
using TypeValuePtr = boost::intrusive_ptr<TypeValue>;
using OutputStreamPtr = boost::intrusive_ptr<OutputStreamValue>;

// The 23 built-in types: X(name, id). The id is the type's dispatchIndex, the index of the
// operator tables.
#define ZARTA_VALUE_TYPES(X)                                                                       \
    X(INT, 0)                                                                                      \
    X(RAT, 1)                                                                                      \
    X(RECORD, 2)                                                                                   \
    X(BOOL, 3)                                                                                     \
    X(VOID, 4)                                                                                     \
    X(STRING, 5)                                                                                   \
    X(LIST, 6)                                                                                     \
    X(FUNCTION, 7)                                                                                 \
    X(TYPE, 8)                                                                                     \
    X(ERROR, 9)                                                                                    \
    X(OSTREAM, 10)                                                                                 \
    X(ZMOD, 11)                                                                                    \
    X(RINGELEM, 12)                                                                                \
    X(RATFUN, 13)                                                                                  \
    X(VECTOR, 14)                                                                                  \
    X(IDEAL, 15)                                                                                   \
    X(MODULE, 16)                                                                                  \
    X(MAT, 17)                                                                                     \
    X(RING, 18)                                                                                    \
    X(PACKAGE, 19)                                                                                 \
    X(INTMAP, 20)                                                                                  \
    X(RINGHOM, 21)                                                                                 \
    X(MATRIXROW, 22)

enum class ValueType : std::int32_t
{
#define ZARTA_VALUE_TYPE_ENUMERATOR(name, id) name = id,
    ZARTA_VALUE_TYPES(ZARTA_VALUE_TYPE_ENUMERATOR)
#undef ZARTA_VALUE_TYPE_ENUMERATOR
};

// The name of a built-in type: "INT" for ValueType::INT.
const char* valueTypeName(ValueType type);

// Base of every run-time value. Values live on the heap and are held only through
// boost::intrusive_ptr; the last release deletes them.
class Value : public LexerNS::ReferenceCountedObject
{
public:
    ~Value() override;

    // Writes the printed form (no end of line) and returns out.
    virtual std::ostream& dump(std::ostream& out) const = 0;
    // A right value: itself; a place (left value): the value it designates now.
    virtual RightValuePtr asRightValue() const = 0;
    // target[index] and target[name]. The four positions are the target's range and the
    // index's range. Right values without the capability raise NonIntegerIndexableException
    // ("<TYPE> cannot be indexed by integers") and NonStringIndexableException ("... by
    // strings") over the target's range; places build the place of the element or field.
    virtual ValuePtr indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                                      const LexerNS::SourcePosition& targetBegin,
                                      const LexerNS::SourcePosition& targetEnd,
                                      const LexerNS::SourcePosition& indexBegin,
                                      const LexerNS::SourcePosition& indexEnd) const;
    virtual ValuePtr indexedByString(const boost::intrusive_ptr<StringValue>& name,
                                     const LexerNS::SourcePosition& targetBegin,
                                     const LexerNS::SourcePosition& targetEnd,
                                     const LexerNS::SourcePosition& indexBegin,
                                     const LexerNS::SourcePosition& indexEnd) const;
    // Default false.
    virtual bool canBeIndexedByInteger() const;
    virtual bool canBeIndexedByString() const;

    // New values of library objects. A matrix view is copied into a new dense matrix, so the
    // value never shares entries with the object it came from; a ring or an ideal is shared.
    static boost::intrusive_ptr<MatrixValue> from(const ConstMatrixView& matrix);
    static boost::intrusive_ptr<RingValue> from(const ring& R);
    static boost::intrusive_ptr<IdealValue> from(const ideal& I);

    // Values of up to 64 bytes are recycled through per-thread lists of freed blocks.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    // Whether this is a place rather than a right value: a field test, since every variable
    // access asks it.
    bool isAPlace() const { return myTypeIndex == placeTypeIndex; }

protected:
    struct PlaceTag
    {};

    Value() = default;
    // A place.
    explicit Value(PlaceTag) : myTypeIndex(placeTypeIndex) {}

    static constexpr std::int32_t unknownTypeIndex = -2;
    static constexpr std::int32_t placeTypeIndex = -3;
    // A right value's dispatch index once read (see RightValue::getTypeIndex), unknownTypeIndex
    // before; placeTypeIndex for a place. NB: kept here rather than in RightValue, where it
    // would take the same room.
    mutable std::int32_t myTypeIndex = unknownTypeIndex;
};

// Writes value's printed form (dump). Precondition: value is not empty.
std::ostream& operator<<(std::ostream& out, const Value& value);
std::ostream& operator<<(std::ostream& out, const ValuePtr& value);
// The printed form as a string.
std::string toString(const Value& value);

// A value that can be computed and stored, as opposed to a place that names one.
class RightValue : public Value
{
public:
    ~RightValue() override;

    RightValuePtr asRightValue() const override;

    // The value without its tag; itself for every value that is not tagged.
    virtual RightValuePtr untagged() const;
    // -value. Numbers and ring elements negate; every other value raises RuntimeException "I
    // don't know how to \"negate\" a <TYPE>" at the operator's position (both ends).
    virtual RightValuePtr unaryMinus(const LexerNS::SourcePosition& operatorPosition,
                                     RuntimeServices& runtime) const;
    // A copy that can be changed without affecting any other holder; immutable values return
    // themselves.
    virtual RightValuePtr clone() const;
    // Whether the value must be replaced by its clone before an in-place change by the holder
    // of one reference: for a container, when it or a mutable value inside it is held
    // elsewhere too. Immutable values: false.
    virtual bool needsToBeCopiedBeforeChanges() const;
    // Whether the value can ever answer true to needsToBeCopiedBeforeChanges (containers,
    // matrices, matrix rows and tagged values); the containers track only such elements.
    virtual bool isMutable() const;
    // The value's type: one of the shared built-in types, or a tag type.
    virtual const TypeValuePtr& getType() const = 0;
    // The type's dispatchIndex: 0..22, or -1 for a tagged value. Read from getType once, then
    // kept, since a value never changes its type.
    std::int32_t getTypeIndex() const;
    // Writes the Describe text and a newline on stream. Default: "A value of type <TYPE>".
    virtual void describe(const OutputStreamPtr& stream) const;

protected:
    RightValue() = default;
};

// A right value that never changes after construction, so it is shared, never cloned.
class ImmutableRightValue : public RightValue
{
public:
    ~ImmutableRightValue() override;

protected:
    ImmutableRightValue() = default;
};

// A type of the language: one shared object per built-in type, and one per tag.
class TypeValue : public ImmutableRightValue
{
public:
    // The number of built-in types, the size of each dimension of an operator table.
    static constexpr std::int32_t NUM_OF_DISPATCHABLE_TYPES = 23;

    // 0..22 for a built-in type, -1 for a tag type.
    const std::int32_t dispatchIndex;

    // A type named name with no parent. Only the built-in types and the tag types are made.
    TypeValue(std::string name, std::int32_t dispatchIndex);
    ~TypeValue() override;

    // The shared type object of a built-in type. Made on first use and never freed.
    static const TypeValuePtr& get(ValueType type);
    // The same for a dispatch index 0..22 (asserted).
    static const TypeValuePtr& get(std::int32_t dispatchIndex);

    const std::string& getName() const { return myName; }
    // Always empty for the types the system makes.
    const TypeValuePtr& getParent() const { return myParent; }
    // Whether a value of this type may be promoted to the type dispatchIndex: INT to RAT and
    // RINGELEM, RAT to RINGELEM, RINGHOM to FUNCTION. Precondition (asserted): this is a
    // built-in type.
    bool isProperSubtypeOf(std::int32_t otherDispatchIndex) const;

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

private:
    const std::string myName;
    const TypeValuePtr myParent;
};

inline std::int32_t RightValue::getTypeIndex() const
{
    if (myTypeIndex == unknownTypeIndex)
        myTypeIndex = getType()->dispatchIndex;
    return myTypeIndex;
}

// An integer of unbounded size.
class ZZValue : public ImmutableRightValue
{
public:
    explicit ZZValue(const ZZ& value);
    explicit ZZValue(ZZ&& value);
    ~ZZValue() override;

    // The shared values for 0, 1 and -1, a new value otherwise.
    static boost::intrusive_ptr<ZZValue> fromMachineInteger(std::int64_t n);
    // A new value whose integer compute(mpz_ptr) sets, in the memory of an integer a released
    // ZZValue of this thread left behind when there is one (so the integer compute receives
    // holds an unspecified value).
    template <typename Compute> static boost::intrusive_ptr<ZZValue> computed(Compute compute)
    {
        boost::intrusive_ptr<ZZValue> value(new ZZValue(SpareInteger{}));
        compute(mpzref(value->myZZ));
        return value;
    }

    // NB: a reference into the value, like every payload accessor of the values: it dangles
    // once the last pointer to the value is dropped, so copy the result of a call on a value
    // that only a temporary holds (const ZZ n = evalAs(...)->getZZ()).
    const ZZ& getZZ() const { return myZZ; }

    std::ostream& dump(std::ostream& out) const override;
    RightValuePtr unaryMinus(const LexerNS::SourcePosition& operatorPosition,
                             RuntimeServices& runtime) const override;
    const TypeValuePtr& getType() const override;
    // The Answer for 42, else the default text.
    void describe(const OutputStreamPtr& stream) const override;

private:
    struct SpareInteger
    {};
    // An integer of unspecified value: a spare one, else zero.
    explicit ZZValue(SpareInteger);

    // NB: a union member is destroyed only explicitly, so the destructor can hand the
    // integer's memory over to the spares instead. Never changed once the value is made.
    union
    {
        ZZ myZZ;
    };
};

// An exact rational number, always reduced (never normalised to an integer here: the
// operators decide whether a result is an INT or a RAT).
class QQValue : public ImmutableRightValue
{
public:
    explicit QQValue(QQ value);
    ~QQValue() override;

    const QQ& getQQ() const { return myQQ; }

    std::ostream& dump(std::ostream& out) const override;
    RightValuePtr unaryMinus(const LexerNS::SourcePosition& operatorPosition,
                             RuntimeServices& runtime) const override;
    const TypeValuePtr& getType() const override;

private:
    const QQ myQQ;
};

// A byte string. Prints quoted, with the escapes \a \t \n \r \" \' \\.
class StringValue : public ImmutableRightValue
{
public:
    explicit StringValue(std::string value);
    ~StringValue() override;

    // The shared empty string.
    static const boost::intrusive_ptr<StringValue>& empty();

    const std::string& getString() const { return myString; }

    std::ostream& dump(std::ostream& out) const override;
    // The byte at index - 1 as a new one-character string; IndexOutOfRangeException over the
    // index range for an index outside 1..length.
    ValuePtr indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                              const LexerNS::SourcePosition& targetBegin,
                              const LexerNS::SourcePosition& targetEnd,
                              const LexerNS::SourcePosition& indexBegin,
                              const LexerNS::SourcePosition& indexEnd) const override;
    bool canBeIndexedByInteger() const override;
    const TypeValuePtr& getType() const override;

private:
    const std::string myString;
};

// Writes text as a string prints: quoted, with escapes.
std::ostream& writeQuotedString(std::ostream& out, const std::string& text);

// A boolean. There are exactly two objects of this class, the shared true and false.
class BoolValue : public ImmutableRightValue
{
public:
    ~BoolValue() override;

    // The shared true value when b is true, else the shared false value. Created on first use,
    // which makes them safe to use from static initialisers, and never freed.
    static const boost::intrusive_ptr<BoolValue>& fromBool(bool b);

    bool getBool() const { return myBool; }

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

private:
    explicit BoolValue(bool value) : myBool(value) {}

    const bool myBool;
};

// The result of a procedure and the value of a fresh variable slot; prints "<void>". There is
// exactly one object of this class.
class VoidValue : public ImmutableRightValue
{
public:
    ~VoidValue() override;

    // The shared void value, made on first use and never freed.
    static const boost::intrusive_ptr<VoidValue>& instance();

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

private:
    VoidValue() = default;
};

// The error caught by a Try statement; prints error("<message>").
class ErrorValue : public ImmutableRightValue
{
public:
    explicit ErrorValue(std::string message);
    ~ErrorValue() override;

    const std::string& getMessage() const { return myMessage; }

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

private:
    const std::string myMessage;
};

// A value that can be called: built-in functions, user-defined functions and ring
// homomorphisms. Prints "<function>"; its type is FUNCTION unless a subclass says otherwise.
class FunctionValue : public ImmutableRightValue
{
public:
    ~FunctionValue() override;

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

    // Whether a call with n arguments is admissible (used by the name suggestions).
    virtual bool canBeCalledWith(std::int64_t n) const = 0;
    // Runs the call; the result may be the shared VOID.
    virtual ValuePtr call(const AST::InvocationExpression& invocation,
                          RuntimeEnvironment* runtimeEnv) const = 0;

protected:
    FunctionValue() = default;
};

// Registers the end-of-thread cleanup of the values this thread keeps for reuse (blocks, spare
// integers, values waiting to be destroyed). A thread that runs programs calls it first: the C
// library takes memory to register such a cleanup, and ends the process when it has none, so
// the registration must not wait until a program has used up the memory.
void prepareThreadForValues();

// The parts of prepareThreadForValues kept by the units of the values they register.
namespace detail {
void registerSpareIntegers();
void registerGraveyard();
} // namespace detail

} // namespace Zarta::InterpreterNS

#endif
