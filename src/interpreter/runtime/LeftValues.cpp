// Places of the language: reading and assigning through variables, fields, elements, cells and
// references, the protection of variables and the copy-on-write of shared values.
#include "runtime/LeftValues.h"

#include "core/ValuesAlgebra.h"
#include "frontend/Lexer.h"

#include <utility>

namespace Zarta::InterpreterNS {

using LexerNS::SourcePosition;

namespace {

// The language's name of the type of value.
std::string typeName(const RightValue& value)
{
    return value.getType()->getName();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LeftValue

LeftValue::~LeftValue() = default;

// Builds a new place on top of this one, so M[2][3] becomes an access with index 3, whose target
// is an access with index 2, whose target is the variable. The intrusive pointer taken here keeps
// this place alive for as long as the new one exists.
ValuePtr LeftValue::indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                                     const SourcePosition& targetBegin,
                                     const SourcePosition& targetEnd,
                                     const SourcePosition& indexBegin,
                                     const SourcePosition& indexEnd) const
{
    // NB: places are never const objects; the new place shares this one.
    return new IntegerIndexedAccess(const_cast<LeftValue*>(this), index->getZZ(), targetBegin,
                                    targetEnd, indexBegin, indexEnd);
}

ValuePtr LeftValue::indexedByString(const boost::intrusive_ptr<StringValue>& name,
                                    const SourcePosition& targetBegin,
                                    const SourcePosition& targetEnd,
                                    const SourcePosition& indexBegin,
                                    const SourcePosition& indexEnd) const
{
    return new StringIndexedAccess(const_cast<LeftValue*>(this), name->getString(), targetBegin,
                                   targetEnd, indexBegin, indexEnd);
}

// The part assignments below write straight into the container they read through their target, and
// none of them makes a copy. If that container may be shared, this function has to run first; the
// later assign walks from the variable again and so finds the clone.
void obtainOwnership(LeftValue& place, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<VariableName> base = place.getBase();
    VariableSlot* const slot = base->findSlot();
    if (slot == nullptr || !slot->value)
        return;
    if (isPlace(slot->value.get())) {
        // A variable that stands for another one: the structure lives there.
        const boost::intrusive_ptr<LeftValue> reference(static_cast<LeftValue*>(slot->value.get()));
        obtainOwnership(*reference, runtimeEnv);
        return;
    }
    // NB: a raw pointer, so that this test does not itself make the value look shared.
    const auto* value = static_cast<const RightValue*>(slot->value.get());
    // Assigning a variable stores the same pointer, so after B := A both can hold one list.
    // Changing B[1] then clones the list into B's slot, and A keeps the old object. If nothing is
    // shared, no copy is made.
    if (value->needsToBeCopiedBeforeChanges())
        slot->value = value->clone();
}

// Returns quietly for an unprotected slot and throws otherwise, so callers put it ahead of the
// store. A given reason wins over the system status: a system-protected slot with a reason shows
// the reason.
void checkProtection(const VariableSlot& slot, const AST::Identifier& identifier)
{
    if (!slot.isProtected())
        return;
    const std::string& name = identifier.identifier;
    std::string message = "Cannot set \"" + name + "\"";
    if (!slot.protectionReason.empty())
        message += " because \"" + slot.protectionReason + "\"";
    else if (slot.isSystemProtected())
        message += " because it is a system variable";
    else
        message += " (no reason given)";
    throw ProtectedVariableException(name, message, identifier);
}

// ---------------------------------------------------------------------------------------------
// VariableName

VariableName::VariableName(RuntimeEnvironment* runtimeEnv, FramePointer frame,
                           std::int32_t slotIndex, boost::intrusive_ptr<AST::Identifier> identifier)
    : myRuntimeEnvironment(runtimeEnv), myFrame(frame), mySlotIndex(slotIndex),
      myIdentifier(std::move(identifier))
{}

VariableName::~VariableName() = default;

// Uses the unchecked pointer so that a place can still be printed after its frame is gone. Output
// looks like <x @ 0x7f10[2]>; a top-level name not looked up yet shows the index -1.
std::ostream& VariableName::dump(std::ostream& out) const
{
    return out << "<" << myIdentifier->identifier << " @ "
               << static_cast<const void*>(myFrame.toPointerOrNull()) << "[" << mySlotIndex << "]>";
}

VariableSlot* VariableName::findSlot() const
{
    Frame* const frame = myFrame.toCheckedPointer(*myIdentifier);
    if (mySlotIndex < 0) {
        const std::int32_t index =
            myRuntimeEnvironment->findTopLevelVariable(myIdentifier->identifier);
        if (index < 0)
            return nullptr;
        // Remembered so that later uses skip the search by name. A failed search leaves the index
        // at -1, and the next use searches again, so a variable defined in between is found.
        mySlotIndex = index;
    }
    return &frame->varSlots[static_cast<std::size_t>(mySlotIndex)];
}

RightValuePtr VariableName::asRightValue() const
{
    const VariableSlot* const slot = findSlot();
    if (slot == nullptr || !slot->value)
        throw myRuntimeEnvironment->variableNotFound(*myIdentifier);
    return slot->value->asRightValue();
}

void VariableName::assign(const RightValuePtr& value, const SourcePosition& from,
                          const SourcePosition& to, RuntimeEnvironment* runtimeEnv)
{
    VariableSlot* const slot = findSlot();
    if (slot == nullptr) {
        // The new variable is created with the value already in it, and its index is kept so that
        // the next use of this place goes directly to the slot.
        mySlotIndex =
            myRuntimeEnvironment->defineTopLevelVariable(myIdentifier->identifier, value, 0);
        return;
    }
    // findSlot has replaced a -1 index by now, which matters because ReferenceVariable uses the
    // index as it is. The protection check is not skipped on this path: the reference checks the
    // same slot before it assigns.
    if (isPlace(slot->value.get())) {
        // The variable stands for another one (a package export): assign through it, the same
        // way on every evaluation.
        const boost::intrusive_ptr<ReferenceVariable> reference(
            new ReferenceVariable(myIdentifier, myFrame, mySlotIndex));
        reference->assign(value, from, to, runtimeEnv);
        return;
    }
    // Comes before the store, so a protected variable still has its old value when the exception
    // leaves.
    checkProtection(*slot, *myIdentifier);
    slot->value = value;
}

// ---------------------------------------------------------------------------------------------
// ReferenceVariable

ReferenceVariable::ReferenceVariable(boost::intrusive_ptr<AST::Identifier> identifier,
                                     FramePointer frame, std::int32_t slotIndex)
    : myIdentifier(std::move(identifier)), myFrame(frame), mySlotIndex(slotIndex)
{}

ReferenceVariable::~ReferenceVariable() = default;

std::ostream& ReferenceVariable::dump(std::ostream& out) const
{
    return out << "<reference to " << static_cast<const void*>(myFrame.toPointerOrNull()) << "["
               << mySlotIndex << "]>";
}

// Returns a reference to an object that the slot owns. Callers that go on to evaluate or assign
// wrap it in an intrusive pointer, so the place survives even if the slot is overwritten
// meanwhile.
LeftValue& ReferenceVariable::referencedPlace() const
{
    Frame* const frame = myFrame.toCheckedPointer(*myIdentifier);
    Value* const value = frame->varSlots[static_cast<std::size_t>(mySlotIndex)].value.get();
    if (!isPlace(value))
        raiseBrokenReference();
    return static_cast<LeftValue&>(*value);
}

void ReferenceVariable::raiseBrokenReference() const
{
    throw RuntimeException("Reference variable \"" + myIdentifier->identifier +
                               "\" references an undefined variable or its underlying structure "
                               "has changed in an incompatible way",
                           *myIdentifier);
}

RightValuePtr ReferenceVariable::asRightValue() const
{
    const boost::intrusive_ptr<LeftValue> place(&referencedPlace());
    // A RuntimeException from further down is replaced by the one message about the broken
    // reference, and its own text is lost. Interrupts pass unchanged through the handler placed
    // ahead of the general one.
    try {
        return place->asRightValue();
    } catch (const InterruptException&) {
        throw;
    } catch (const RuntimeException&) {
        raiseBrokenReference();
    }
}

boost::intrusive_ptr<VariableName> ReferenceVariable::getBase()
{
    return referencedPlace().getBase();
}

bool ReferenceVariable::designatesAPart() const
{
    // Answered by the place behind the reference: a parameter that stands for L[1] designates a
    // part, one that stands for the variable L does not.
    return referencedPlace().designatesAPart();
}

void ReferenceVariable::assign(const RightValuePtr& value, const SourcePosition& from,
                               const SourcePosition& to, RuntimeEnvironment* runtimeEnv)
{
    Frame* const frame = myFrame.toCheckedPointer(*myIdentifier);
    try {
        // The check sits inside the try, so if the reference's own slot is protected, or a
        // variable further along the chain is, the handler below rewrites the message to name this
        // reference and the variable that refused.
        checkProtection(frame->varSlots[static_cast<std::size_t>(mySlotIndex)], *myIdentifier);
        const boost::intrusive_ptr<LeftValue> place(&referencedPlace());
        place->assign(value, from, to, runtimeEnv);
    } catch (const ProtectedVariableException& e) {
        throw ProtectedVariableException(
            e.variableName,
            "Reference variable " + myIdentifier->identifier + " cannot be assigned because " +
                e.variableName + ", its (directly or indirectly) referenced variable, is protected",
            *myIdentifier);
    } catch (const InterruptException&) {
        throw;
    } catch (const RuntimeException&) {
        raiseBrokenReference();
    }
}

// ---------------------------------------------------------------------------------------------
// FieldAccess

FieldAccess::FieldAccess(boost::intrusive_ptr<LeftValue> target, std::string fieldName,
                         boost::intrusive_ptr<AST::FieldAccessExpression> expression)
    : myTarget(std::move(target)), myFieldName(std::move(fieldName)),
      myExpression(std::move(expression))
{
    // Called for its check alone: a target that is no record fails now. The field is not looked up
    // yet, so a missing field shows when the place is read.
    theRecord();
}

FieldAccess::~FieldAccess() = default;

std::ostream& FieldAccess::dump(std::ostream& out) const
{
    out << "<access to field " << myFieldName << " of ";
    return myTarget->dump(out) << ">";
}

// Reads the target afresh and tests the type again, because the variable may have received another
// kind of value since the place was built. The local pointer keeps the record alive until the
// returned one has its own reference.
boost::intrusive_ptr<RecordValue> FieldAccess::theRecord() const
{
    const RightValuePtr value = myTarget->asRightValue();
    if (value->getTypeIndex() == static_cast<std::int32_t>(ValueType::RECORD))
        return static_cast<RecordValue*>(value.get());
    throw WrongTypeException("RECORD", typeName(*value), *myExpression->targetExp);
}

RightValuePtr FieldAccess::asRightValue() const
{
    const LexerNS::Token& field = myExpression->fieldToken;
    return theRecord()->getFieldOrThrow(myFieldName, field.getBegin(), field.getEnd());
}

void FieldAccess::assign(const RightValuePtr& value, const SourcePosition&, const SourcePosition&,
                         RuntimeEnvironment*)
{
    theRecord()->setField(myFieldName, value);
}

// ---------------------------------------------------------------------------------------------
// Indexed places

IndexedAccess::IndexedAccess(boost::intrusive_ptr<LeftValue> target, SourcePosition targetBegin,
                             SourcePosition targetEnd, SourcePosition indexBegin,
                             SourcePosition indexEnd)
    : myTarget(std::move(target)), myTargetBegin(std::move(targetBegin)),
      myTargetEnd(std::move(targetEnd)), myIndexBegin(std::move(indexBegin)),
      myIndexEnd(std::move(indexEnd))
{}

IndexedAccess::~IndexedAccess() = default;

StringIndexedAccess::StringIndexedAccess(boost::intrusive_ptr<LeftValue> target,
                                         std::string fieldName, SourcePosition targetBegin,
                                         SourcePosition targetEnd, SourcePosition indexBegin,
                                         SourcePosition indexEnd)
    : IndexedAccess(std::move(target), std::move(targetBegin), std::move(targetEnd),
                    std::move(indexBegin), std::move(indexEnd)),
      myFieldName(std::move(fieldName))
{
    // The target is tested before the name, so when both are wrong the error is the one about the
    // record.
    theRecord();
    if (!LexerNS::isValidIdentifier(myFieldName))
        throw RuntimeException("Invalid identifier", myIndexBegin, myIndexEnd);
}

StringIndexedAccess::~StringIndexedAccess() = default;

std::ostream& StringIndexedAccess::dump(std::ostream& out) const
{
    out << "<indexed-access to field " << myFieldName << " of ";
    return myTarget->dump(out) << ">";
}

boost::intrusive_ptr<RecordValue> StringIndexedAccess::theRecord() const
{
    const RightValuePtr value = myTarget->asRightValue();
    if (value->getTypeIndex() == static_cast<std::int32_t>(ValueType::RECORD))
        return static_cast<RecordValue*>(value.get());
    throw WrongTypeException("RECORD", typeName(*value), myTargetBegin, myTargetEnd);
}

RightValuePtr StringIndexedAccess::asRightValue() const
{
    return theRecord()->getFieldOrThrow(myFieldName, myIndexBegin, myIndexEnd);
}

void StringIndexedAccess::assign(const RightValuePtr& value, const SourcePosition&,
                                 const SourcePosition&, RuntimeEnvironment*)
{
    theRecord()->setField(myFieldName, value);
}

IntegerIndexedAccess::IntegerIndexedAccess(boost::intrusive_ptr<LeftValue> target, ZZ index,
                                           SourcePosition targetBegin, SourcePosition targetEnd,
                                           SourcePosition indexBegin, SourcePosition indexEnd)
    : IndexedAccess(std::move(target), std::move(targetBegin), std::move(targetEnd),
                    std::move(indexBegin), std::move(indexEnd)),
      myIndex(std::move(index))
{
    // Asks only whether the value takes integer indexes. Whether this index is in range is left to
    // the read or the assignment, since the list may change in between.
    const RightValuePtr value = myTarget->asRightValue();
    if (!value->canBeIndexedByInteger())
        throw NonIntegerIndexableException(typeName(*value), myTargetBegin, myTargetEnd);
}

IntegerIndexedAccess::~IntegerIndexedAccess() = default;

std::ostream& IntegerIndexedAccess::dump(std::ostream& out) const
{
    out << "<access to index " << myIndex << " of ";
    return myTarget->dump(out) << ">";
}

RightValuePtr IntegerIndexedAccess::asRightValue() const
{
    // The value itself does the indexing. Its result is a Value, which the last call turns into a
    // right value; for a matrix M, M[2] gives a row, and that row is what M[2][3] indexes.
    const RightValuePtr value = myTarget->asRightValue();
    return value
        ->indexedByInteger(new ZZValue(myIndex), myTargetBegin, myTargetEnd, myIndexBegin,
                           myIndexEnd)
        ->asRightValue();
}

void IntegerIndexedAccess::assign(const RightValuePtr& value, const SourcePosition& from,
                                  const SourcePosition& to, RuntimeEnvironment* runtimeEnv)
{
    // For M[2][3] := v the target is the place M[2], which reads as a MATRIXROW, so the assignment
    // ends in the row branch; M[2] := v has M as its target and ends in the MAT branch.
    const RightValuePtr target = myTarget->asRightValue();
    switch (target->getTypeIndex()) {
    case static_cast<std::int32_t>(ValueType::LIST): {
        auto& list = static_cast<ListValue&>(*target);
        // The index is checked, and turned into the position that setValue takes, before the call,
        // so a refused index leaves the list as it was.
        list.setValue(list.checkAssignmentIndex(myIndex, myIndexBegin, myIndexEnd), value);
        return;
    }
    case static_cast<std::int32_t>(ValueType::MAT):
        throw RuntimeException("Matrix rows cannot be assigned", myTargetBegin, myIndexEnd);
    case static_cast<std::int32_t>(ValueType::MATRIXROW): {
        auto& row = static_cast<MatrixRowValue&>(*target);
        row.setEntry(row.checkAssignmentIndex(myIndex, myIndexBegin, myIndexEnd), value, from, to,
                     *runtimeEnv);
        return;
    }
    default:
        throw WrongTypeException("LIST, MAT or MATRIXROW", typeName(*target), myTargetBegin,
                                 myTargetEnd);
    }
}

} // namespace Zarta::InterpreterNS
