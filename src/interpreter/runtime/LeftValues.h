// Places of the language: a variable, a field of a record, an element of a list, a cell of a
// matrix or a by-reference parameter standing for a place of its caller; reading and assigning
// through them, the protection of variables and the copy-on-write of shared values.
#ifndef ZARTA_INTERPRETER_LEFTVALUES_H
#define ZARTA_INTERPRETER_LEFTVALUES_H

#include "core/Value.h"
#include "core/ValuesContainers.h"
#include "frontend/AST.h"
#include "runtime/RuntimeEnvironment.h"

#include "Zarta/ZZ.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <ostream>
#include <string>

namespace Zarta::InterpreterNS {

class VariableName;

// A place that can be read and assigned. Places are short-lived: they locate the place again
// each time they are used and never cache the value they designate.
class LeftValue : public Value
{
public:
    ~LeftValue() override;

    // A new place for element index of this place's value, or for field name of it. The
    // value must be indexable that way at once (NonIntegerIndexableException at the target;
    // for a field, a RECORD and a valid identifier).
    boost::intrusive_ptr<Value> indexedByInteger(
        const boost::intrusive_ptr<ZZValue>& index, const LexerNS::SourcePosition& targetBegin,
        const LexerNS::SourcePosition& targetEnd, const LexerNS::SourcePosition& indexBegin,
        const LexerNS::SourcePosition& indexEnd) const override;
    boost::intrusive_ptr<Value> indexedByString(
        const boost::intrusive_ptr<StringValue>& name, const LexerNS::SourcePosition& targetBegin,
        const LexerNS::SourcePosition& targetEnd, const LexerNS::SourcePosition& indexBegin,
        const LexerNS::SourcePosition& indexEnd) const override;
    bool canBeIndexedByInteger() const override { return true; }
    bool canBeIndexedByString() const override { return true; }

    // The variable at the root of an access chain.
    virtual boost::intrusive_ptr<VariableName> getBase() = 0;
    // Whether this is a part of a variable's value rather than a whole variable.
    virtual bool designatesAPart() const = 0;
    // Stores value into the place; from and to are the right-hand side's range, for messages.
    virtual void assign(const boost::intrusive_ptr<RightValue>& value,
                        const LexerNS::SourcePosition& from, const LexerNS::SourcePosition& to,
                        RuntimeEnvironment* runtimeEnv) = 0;

protected:
    LeftValue() : Value(PlaceTag{}) {}
};

// Whether value is a place rather than a right value. NB: answered by a field every place sets,
// without RTTI or a virtual call, on the hot path of every variable access.
inline bool isPlace(const Value* value)
{
    return value != nullptr && value->isAPlace();
}

// Makes the structure held by the variable at place's root private to it before a part of it
// changes in place: a value that is shared, or holds a shared part, is replaced by its clone.
// Does nothing when the root is a top-level name without a variable.
void obtainOwnership(LeftValue& place, RuntimeEnvironment* runtimeEnv);

// Raises ProtectedVariableException at identifier when slot is protected: "Cannot set "<name>"
// because "<reason>"", "... because it is a system variable", or "... (no reason given)".
void checkProtection(const VariableSlot& slot, const AST::Identifier& identifier);

// A variable: a slot of a frame, or a top-level name looked up when the place is used.
class VariableName : public LeftValue
{
public:
    // slotIndex -1 designates the top-level variable named by identifier, found (or created
    // by assign) when used.
    VariableName(RuntimeEnvironment* runtimeEnv, FramePointer frame, std::int32_t slotIndex,
                 boost::intrusive_ptr<AST::Identifier> identifier);
    ~VariableName() override;

    std::ostream& dump(std::ostream& out) const override;
    // VariableNotFoundException for a top-level name without variable or value.
    boost::intrusive_ptr<RightValue> asRightValue() const override;
    boost::intrusive_ptr<VariableName> getBase() override { return this; }
    bool designatesAPart() const override { return false; }
    // A new top-level name gets a new unprotected variable; otherwise the protection check.
    void assign(const boost::intrusive_ptr<RightValue>& value, const LexerNS::SourcePosition& from,
                const LexerNS::SourcePosition& to, RuntimeEnvironment* runtimeEnv) override;

    // The slot, with its index resolved; null for a top-level name without a variable.
    // DeadEnviromentException when the frame is gone.
    VariableSlot* findSlot() const;
    const AST::Identifier& getIdentifier() const { return *myIdentifier; }

private:
    RuntimeEnvironment* myRuntimeEnvironment;
    FramePointer myFrame;
    mutable std::int32_t mySlotIndex;
    boost::intrusive_ptr<AST::Identifier> myIdentifier;
};

// A by-reference parameter or import: its slot holds the place it stands for.
class ReferenceVariable : public LeftValue
{
public:
    ReferenceVariable(boost::intrusive_ptr<AST::Identifier> identifier, FramePointer frame,
                      std::int32_t slotIndex);
    ~ReferenceVariable() override;

    std::ostream& dump(std::ostream& out) const override;
    // The referenced place's value; a failure to read it becomes "Reference variable "<name>"
    // references an undefined variable or its underlying structure has changed in an
    // incompatible way".
    boost::intrusive_ptr<RightValue> asRightValue() const override;
    boost::intrusive_ptr<VariableName> getBase() override;
    bool designatesAPart() const override;
    // Through to the referenced place, after the protection check of the own slot.
    void assign(const boost::intrusive_ptr<RightValue>& value, const LexerNS::SourcePosition& from,
                const LexerNS::SourcePosition& to, RuntimeEnvironment* runtimeEnv) override;

private:
    LeftValue& referencedPlace() const;
    [[noreturn]] void raiseBrokenReference() const;

    boost::intrusive_ptr<AST::Identifier> myIdentifier;
    FramePointer myFrame;
    std::int32_t mySlotIndex;
};

// target.name, on a place whose value must be a record.
class FieldAccess : public LeftValue
{
public:
    // Raises WrongTypeException (RECORD) at the target when target's value is no record.
    FieldAccess(boost::intrusive_ptr<LeftValue> target, std::string fieldName,
                boost::intrusive_ptr<AST::FieldAccessExpression> expression);
    ~FieldAccess() override;

    std::ostream& dump(std::ostream& out) const override;
    boost::intrusive_ptr<RightValue> asRightValue() const override;
    boost::intrusive_ptr<VariableName> getBase() override { return myTarget->getBase(); }
    bool designatesAPart() const override { return true; }
    void assign(const boost::intrusive_ptr<RightValue>& value, const LexerNS::SourcePosition& from,
                const LexerNS::SourcePosition& to, RuntimeEnvironment* runtimeEnv) override;

private:
    boost::intrusive_ptr<RecordValue> theRecord() const;

    boost::intrusive_ptr<LeftValue> myTarget;
    std::string myFieldName;
    boost::intrusive_ptr<AST::FieldAccessExpression> myExpression;
};

// A part of a place's value designated by an index.
class IndexedAccess : public LeftValue
{
public:
    ~IndexedAccess() override;
    boost::intrusive_ptr<VariableName> getBase() override { return myTarget->getBase(); }
    bool designatesAPart() const override { return true; }

protected:
    IndexedAccess(boost::intrusive_ptr<LeftValue> target, LexerNS::SourcePosition targetBegin,
                  LexerNS::SourcePosition targetEnd, LexerNS::SourcePosition indexBegin,
                  LexerNS::SourcePosition indexEnd);

    boost::intrusive_ptr<LeftValue> myTarget;
    LexerNS::SourcePosition myTargetBegin;
    LexerNS::SourcePosition myTargetEnd;
    LexerNS::SourcePosition myIndexBegin;
    LexerNS::SourcePosition myIndexEnd;
};

// A field of a record named by a string index.
class StringIndexedAccess : public IndexedAccess
{
public:
    // Raises WrongTypeException (RECORD) at the target range, and "Invalid identifier" at the
    // index range when fieldName is no valid identifier.
    StringIndexedAccess(boost::intrusive_ptr<LeftValue> target, std::string fieldName,
                        LexerNS::SourcePosition targetBegin, LexerNS::SourcePosition targetEnd,
                        LexerNS::SourcePosition indexBegin, LexerNS::SourcePosition indexEnd);
    ~StringIndexedAccess() override;

    std::ostream& dump(std::ostream& out) const override;
    boost::intrusive_ptr<RightValue> asRightValue() const override;
    void assign(const boost::intrusive_ptr<RightValue>& value, const LexerNS::SourcePosition& from,
                const LexerNS::SourcePosition& to, RuntimeEnvironment* runtimeEnv) override;

private:
    boost::intrusive_ptr<RecordValue> theRecord() const;

    std::string myFieldName;
};

// An element of a list, a row of a matrix or a cell of a matrix row, by an integer index.
class IntegerIndexedAccess : public IndexedAccess
{
public:
    // Raises NonIntegerIndexableException at the target range when target's value cannot be
    // indexed by integers.
    IntegerIndexedAccess(boost::intrusive_ptr<LeftValue> target, ZZ index,
                         LexerNS::SourcePosition targetBegin, LexerNS::SourcePosition targetEnd,
                         LexerNS::SourcePosition indexBegin, LexerNS::SourcePosition indexEnd);
    ~IntegerIndexedAccess() override;

    std::ostream& dump(std::ostream& out) const override;
    boost::intrusive_ptr<RightValue> asRightValue() const override;
    // Into a LIST element or a MATRIXROW cell; a whole matrix row cannot be assigned.
    void assign(const boost::intrusive_ptr<RightValue>& value, const LexerNS::SourcePosition& from,
                const LexerNS::SourcePosition& to, RuntimeEnvironment* runtimeEnv) override;

private:
    ZZ myIndex;
};

} // namespace Zarta::InterpreterNS

#endif
