// The evaluation of every expression of the syntax tree, the debugger hook around it, and the
// typed evaluation.
#include "Evaluation.h"

#include "Functions.h"
#include "Interpreter.h"
#include "LeftValues.h"
#include "Operators.h"
#include "OutputStream.h"
#include "ValuesAlgebra.h"
#include "ValuesContainers.h"

#include "Zarta/PolyRing.h"
#include "Zarta/ideal.h"

#include <utility>

namespace Zarta::InterpreterNS {

using LexerNS::SourcePosition;

namespace {

// The enumerators are cast once to the integer type that getTypeIndex() results are compared with.
// They have to be constexpr because the switch statements below use them as case labels.
constexpr auto INT_INDEX = static_cast<std::int32_t>(ValueType::INT);
constexpr auto RAT_INDEX = static_cast<std::int32_t>(ValueType::RAT);
constexpr auto STRING_INDEX = static_cast<std::int32_t>(ValueType::STRING);
constexpr auto LIST_INDEX = static_cast<std::int32_t>(ValueType::LIST);
constexpr auto IDEAL_INDEX = static_cast<std::int32_t>(ValueType::IDEAL);
constexpr auto RINGELEM_INDEX = static_cast<std::int32_t>(ValueType::RINGELEM);

// Pops a scope frame when the expression that pushed it ends, however it ends.
class ScopeFrame
{
public:
    // The frame is pushed in the initializer list. If pushBlockFrame throws, the object was not
    // constructed, its destructor does not run, and no frame is popped that was not pushed.
    ScopeFrame(RuntimeEnvironment* runtimeEnv, const AST::ParsedObject& block)
        : myRuntimeEnvironment(runtimeEnv), myFrame(runtimeEnv->pushBlockFrame(block))
    {}
    // Running in the destructor keeps pushes and pops paired even when a condition or a mapped
    // expression throws in the middle of a loop.
    ~ScopeFrame() { myRuntimeEnvironment->popFrame(); }
    // A copy would pop the same frame a second time, so copying is ruled out.
    ScopeFrame(const ScopeFrame&) = delete;
    ScopeFrame& operator=(const ScopeFrame&) = delete;

    // The slot of the scope's variable.
    VariableSlot& variable() { return myFrame->varSlots[0]; }

private:
    // Neither pointer is owned: the environment made the frame and gets it back through popFrame,
    // so variable() must not be used once the scope has ended.
    RuntimeEnvironment* myRuntimeEnvironment;
    Frame* myFrame;
};

// The place of member of the package named packageName (its top-level variable
// packageName.member); "Cannot find package" over packageToken when the package does not
// exist, "Package <P> doesn't have a member named <m>" over memberToken when it has no such
// member.
ValuePtr packageMember(RuntimeEnvironment* runtimeEnv, const std::string& packageName,
                       const std::string& member, const LexerNS::Token& packageToken,
                       const LexerNS::Token& memberToken)
{
    // The package is looked up under its own name first, so that a missing package and a missing
    // member give different messages, each over its own token.
    if (runtimeEnv->findTopLevelVariable(packageName) < 0)
        throw RuntimeException("Cannot find package \"" + packageName + "\"",
                               packageToken.getBegin(), packageToken.getEnd());
    // A member lives in one top-level variable whose name joins both parts with a dot: for package
    // "$p" and member "f" the lookup is for "$p.f".
    const std::int32_t index = runtimeEnv->findTopLevelVariable(packageName + "." + member);
    if (index < 0)
        throw RuntimeException("Package " + packageName + " doesn't have a member named " + member,
                               memberToken.getBegin(), memberToken.getEnd());
    // The place needs an identifier node to refer to, so one is made from the member's token and
    // handed over with the slot index.
    const boost::intrusive_ptr<AST::Identifier> name(new AST::Identifier(memberToken));
    return new VariableName(runtimeEnv, FramePointer(runtimeEnv->getTopLevelFrame()), index, name);
}

// The frame of identifier's variable; DeadEnviromentException when a frame on the way is gone.
Frame* frameOf(const AST::Identifier& identifier, RuntimeEnvironment* runtimeEnv)
{
    // The frame is found from the variable data stored in the identifier, starting from the
    // current top frame and the top-level frame.
    Frame* const frame =
        findFrame(identifier.varData, runtimeEnv->getTopFrame(), runtimeEnv->getTopLevelFrame());
    // The null case ends here, so evalIdentifier and evalIdentifierValue can dereference the frame
    // without a test.
    if (frame == nullptr)
        throw DeadEnviromentException(identifier);
    return frame;
}

// The slot index of identifier in frame, looking up (and caching in the identifier) a
// top-level name; -1 when the top-level name has no variable.
std::int32_t slotIndexOf(const AST::Identifier& identifier, RuntimeEnvironment* runtimeEnv)
{
    // An index that is already known is returned as it is. A negative one leads to a lookup by
    // name just for top-level identifiers; at other depths it goes back to the caller unchanged.
    std::int32_t index = identifier.varData.index;
    if (index < 0 && identifier.varData.depth == AST::StaticEnv::TOP_LEVEL) {
        index = runtimeEnv->findTopLevelVariable(identifier.identifier);
        // NB: top-level slots are never removed, so the index stays right for every later
        // evaluation; the tree is not const, only the evaluation's view of it.
        if (index >= 0)
            const_cast<AST::Identifier&>(identifier).varData.index = index;
    }
    return index;
}

// Gives a place that can be read or assigned, except for a captured value, which is returned
// itself. A top-level name without a variable is no error here: it gives a VariableName with index
// -1. evalFieldAccess relies on that for names starting with "$", where packageMember then reports
// the missing package.
ValuePtr evalIdentifier(const AST::Identifier& identifier, RuntimeEnvironment* runtimeEnv)
{
    Frame* const frame = frameOf(identifier, runtimeEnv);
    // For a captured value, varData.index counts in the function's list of captured values and not
    // in the frame's slots. This test must therefore come before the index is used on varSlots.
    if (identifier.varData.isCapturedValue)
        return frame->userdefinedFun
            ->getCapturedValues()[static_cast<std::size_t>(identifier.varData.index)];
    const std::int32_t index = slotIndexOf(identifier, runtimeEnv);
    auto* const name = const_cast<AST::Identifier*>(&identifier);
    // A slot that holds a place (a by-reference parameter, a package export) is reached
    // through it, whether or not the index was known before.
    if (index >= 0 && isPlace(frame->varSlots[static_cast<std::size_t>(index)].value.get()))
        return new ReferenceVariable(name, FramePointer(frame), index);
    return new VariableName(runtimeEnv, FramePointer(frame), index, name);
}

// The value of identifier, without making a place.
RightValuePtr evalIdentifierValue(const AST::Identifier& identifier, RuntimeEnvironment* runtimeEnv)
{
    Frame* const frame = frameOf(identifier, runtimeEnv);
    if (identifier.varData.isCapturedValue)
        return frame->userdefinedFun
            ->getCapturedValues()[static_cast<std::size_t>(identifier.varData.index)];
    const std::int32_t index = slotIndexOf(identifier, runtimeEnv);
    // Unlike evalIdentifier, reading needs an existing variable. The check also keeps -1 from
    // being cast to std::size_t, where it would become a huge subscript.
    if (index < 0)
        throw runtimeEnv->variableNotFound(identifier);
    const Value* const value = frame->varSlots[static_cast<std::size_t>(index)].value.get();
    // A slot can exist and hold nothing yet; reading it gives the same error as a name that has no
    // variable.
    if (value == nullptr)
        throw runtimeEnv->variableNotFound(identifier);
    // The slot holds a place, so its value is read through a temporary ReferenceVariable. The
    // intrusive_ptr owns that object and releases it after the read.
    if (isPlace(value)) {
        const boost::intrusive_ptr<ReferenceVariable> reference(new ReferenceVariable(
            const_cast<AST::Identifier*>(&identifier), FramePointer(frame), index));
        return reference->asRightValue();
    }
    // NB: a right value; no virtual call is needed to give it.
    return const_cast<RightValue*>(static_cast<const RightValue*>(value));
}

// Evaluates both operands to right values, then hands them to the operator's table entry. The
// range from begin to end is passed on with them; the overload below gives the operator's own
// range, while the colon expression gives that of the whole node.
RightValuePtr evalBinary(const AST::BinaryExpression& node, BinaryOperator op,
                         RuntimeEnvironment* runtimeEnv, const SourcePosition& begin,
                         const SourcePosition& end)
{
    // The right operand first.
    RightValuePtr right = evalRightValue(*node.rightExp, runtimeEnv);
    // The order can be observed: in f() - g() the call g() runs first, and if both operands fail,
    // the error of the right one is raised. evalChain goes from left to right instead.
    RightValuePtr left = evalRightValue(*node.leftExp, runtimeEnv);
    return evalBinaryOperator(*runtimeEnv, left, right, operatorTable(op), begin, end);
}

RightValuePtr evalBinary(const AST::BinaryExpression& node, BinaryOperator op,
                         RuntimeEnvironment* runtimeEnv)
{
    return evalBinary(node, op, runtimeEnv, node.beginOperatorSourcePosition,
                      node.endOperatorSourcePosition);
}

// Folds a flat list of operands from the left. For 10 - 3 - 2 the accumulator is 10, then 7, then
// 5; grouping from the right would give 9. The operatorOf function turns the token type between
// two operands into an operator, so sums and products share this code.
template <typename Chain>
RightValuePtr evalChain(const Chain& node, BinaryOperator (*operatorOf)(LexerNS::TokenType),
                        RuntimeEnvironment* runtimeEnv)
{
    auto expression = node.operands.begin();
    ZARTA_FRONT_END_ASSERT_NAMED(expression != node.operands.end(), "expIt!=expEnd");
    // The first operand seeds the fold, so a chain with a single operand gives that operand's
    // value and applies no operator.
    RightValuePtr accumulator = evalRightValue(**expression, runtimeEnv);
    auto op = node.operators.begin();
    // The operator iterator trails the operand iterator by one: operator 0 joins operands 0 and 1,
    // operator 1 brings in operand 2. A chain of n operands therefore needs at least n - 1
    // operators, which the assertion checks step by step.
    for (++expression; expression != node.operands.end(); ++expression, ++op) {
        ZARTA_FRONT_END_ASSERT_NAMED(op != node.operators.end(), "opIt!=operators.end()");
        RightValuePtr operand = evalRightValue(**expression, runtimeEnv);
        // The range is that of the current operator token, so a failure in a long chain is tied to
        // the operator that caused it and not to the whole chain.
        accumulator = evalBinaryOperator(*runtimeEnv, accumulator, operand,
                                         operatorTable(operatorOf(op->getType())), op->getBegin(),
                                         op->getEnd());
    }
    return accumulator;
}

// Evaluates the element, then the container, and lets the container's type choose the test: a
// search by equality in a list, a substring search in a string, or ideal membership.
RightValuePtr evalIsIn(const AST::IsInExpression& node, RuntimeEnvironment* runtimeEnv)
{
    const RightValuePtr element = evalRightValue(*node.leftExp, runtimeEnv);
    const RightValuePtr container = evalRightValue(*node.rightExp, runtimeEnv);
    switch (container->getTypeIndex()) {
    case LIST_INDEX: {
        const auto& list = static_cast<const ListValue&>(*container);
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Both handles are made afresh for each comparison, so element itself stays untouched
            // from one pass to the next.
            RightValuePtr left = element;
            RightValuePtr right = list.getValue(i);
            try {
                const RightValuePtr equal = evalBinaryOperator(
                    *runtimeEnv, left, right, operatorTable(BinaryOperator::Equal),
                    node.beginSourcePosition, node.endSourcePosition);
                // A match needs a BoolValue that is true; an Equal that yields some other type
                // counts as no match.
                const auto* truth = dynamic_cast<const BoolValue*>(equal.get());
                if (truth != nullptr && truth->getBool())
                    return BoolValue::fromBool(true);
            } catch (const InterruptException&) {
                // This handler has to stand before the one for RuntimeException. An interrupt must
                // end the search and must not be taken for two values that cannot be compared.
                throw;
            } catch (const RuntimeException&) {
                // Values that cannot be compared do not match.
            }
        }
        // Reached when no element matched, which includes the empty list.
        return BoolValue::fromBool(false);
    }
    case STRING_INDEX: {
        // Only a string can be looked for in a string. With "bc" in "abcd", find returns 1 and the
        // result is true; an empty string is found at position 0 of whatever text is searched.
        const auto* text = dynamic_cast<const StringValue*>(element.get());
        if (text == nullptr)
            throw WrongTypeException("STRING", typeNameOf(*element), *node.leftExp);
        const std::string& haystack = static_cast<const StringValue&>(*container).getString();
        return BoolValue::fromBool(haystack.find(text->getString()) != std::string::npos);
    }
    case IDEAL_INDEX: {
        const ideal& I = static_cast<const IdealValue&>(*container).getIdeal();
        try {
            // Each accepted element type goes to IsElem with its own library value, so integers
            // and rationals can be tested without first being made ring elements here.
            switch (element->getTypeIndex()) {
            case RINGELEM_INDEX:
                return BoolValue::fromBool(
                    IsElem(static_cast<const RingElemValue&>(*element).getRingElem(), I));
            case INT_INDEX:
                return BoolValue::fromBool(
                    IsElem(static_cast<const ZZValue&>(*element).getZZ(), I));
            case RAT_INDEX:
                return BoolValue::fromBool(
                    IsElem(static_cast<const QQValue&>(*element).getQQ(), I));
            default:
                throw WrongTypeException("RINGELEM or INT or RAT", typeNameOf(*element),
                                         *node.leftExp);
            }
        } catch (const ErrorInfo& error) {
            // The library's error is first reported to the environment and then turned into a
            // RuntimeException over the whole expression, which is the kind of exception the rest
            // of the evaluation handles.
            runtimeEnv->reportLibraryError(error);
            throw RuntimeException(error.what(), node);
        }
    }
    default:
        throw WrongTypeException("LIST or STRING", typeNameOf(*container), *node.rightExp);
    }
}

RightValuePtr evalDotDot(const AST::DotDotExpression& node, RuntimeEnvironment* runtimeEnv)
{
    const RightValuePtr low = evalRightValue(*node.leftExp, runtimeEnv);
    if (low->getTypeIndex() == INT_INDEX) {
        // The left bound has fixed the type, and evalAs demands the same type of the right bound.
        const boost::intrusive_ptr<ZZValue> high = evalAs<ZZValue>(*node.rightExp, runtimeEnv);
        const boost::intrusive_ptr<ListValue> result(new ListValue());
        // Both bounds are included: 2..5 gives [2, 3, 4, 5], and 5..2 gives an empty list because
        // the loop does not start. The counter is a ZZ like the bounds, so they need not fit a
        // machine integer.
        for (ZZ i = static_cast<const ZZValue&>(*low).getZZ(); i <= high->getZZ(); ++i)
            result->addValue(new ZZValue(i));
        return result;
    }
    if (low->getTypeIndex() == RINGELEM_INDEX) {
        const boost::intrusive_ptr<RingElemValue> high =
            evalAs<RingElemValue>(*node.rightExp, runtimeEnv);
        const ring& R = owner(static_cast<const RingElemValue&>(*low).getRingElem());
        if (R != owner(high->getRingElem()))
            throw RuntimeException(
                "Cannot eval the dot-dot notation with ring-elems owned by different rings", node);
        // The library has no polynomial rings whose indeterminates could be ranged over yet.
        throw RuntimeException("The ring is not a PolyRing", node);
    }
    throw WrongTypeException("INT or RINGELEM", typeNameOf(*low), node);
}

// Builds the tuples factor by factor, extending every tuple so far by every element of the next
// list. For [1, 2] and [3, 4] the steps are [[]], then [[1], [2]], then [[1, 3], [1, 4], [2, 3],
// [2, 4]]; the last factor varies fastest.
RightValuePtr evalCartesianProduct(const AST::CartesianProductExpression& node,
                                   RuntimeEnvironment* runtimeEnv)
{
    boost::intrusive_ptr<ListValue> tuples(new ListValue());
    // The single empty tuple is the neutral start. With an empty list instead, there would be
    // nothing to extend and the product would stay empty.
    tuples->addValue(new ListValue());
    for (const boost::intrusive_ptr<AST::Expression>& operand : node.operands) {
        const boost::intrusive_ptr<ListValue> factor = evalAs<ListValue>(*operand, runtimeEnv);
        const boost::intrusive_ptr<ListValue> next(new ListValue());
        next->reserve(tuples->size() * factor->size());
        for (std::size_t t = 0; t < tuples->size(); ++t) {
            for (std::size_t e = 0; e < factor->size(); ++e) {
                // One tuple is extended once per element of the factor, so each extension works on
                // a clone. Adding to the shared tuple would pile all the elements into one list.
                const RightValuePtr tuple = tuples->getValue(t)->clone();
                static_cast<ListValue&>(*tuple).addValue(factor->getValue(e));
                next->addValue(tuple);
            }
        }
        // An empty factor leaves next empty, and the product then stays empty, although the
        // remaining operands are still evaluated and checked to be lists.
        tuples = next;
    }
    return tuples;
}

// Answers whether a variable can be read, turning the errors that a normal read would raise into
// false.
RightValuePtr evalIsDefined(const AST::IsDefinedExp& node, RuntimeEnvironment* runtimeEnv)
{
    const AST::Identifier& identifier = *node.expId;
    // A captured value has no slot of its own to inspect, so the answer is given before
    // findVariableSlot is tried.
    if (identifier.varData.isCapturedValue) {
        runtimeEnv->reportWarning(
            "This expression will be always true, since imported values are always defined",
            node.beginSourcePosition, node.endSourcePosition);
        return BoolValue::fromBool(true);
    }
    const Value* value = nullptr;
    try {
        // The lookup signals an unknown name by an exception, which means "not defined" here and
        // goes no further.
        value = runtimeEnv->findVariableSlot(identifier).value.get();
    } catch (const VariableNotFoundException&) {
        return BoolValue::fromBool(false);
    }
    if (isVoid(value))
        return BoolValue::fromBool(false);
    // A slot that holds a place is defined only if the place can be read, so a trial read decides
    // and its result is thrown away.
    if (const auto* place = dynamic_cast<const LeftValue*>(value)) {
        // The slot was read into a raw pointer, so this holds a reference of its own to the place
        // while the trial read runs.
        const boost::intrusive_ptr<LeftValue> keep(const_cast<LeftValue*>(place));
        try {
            place->asRightValue();
        } catch (const InterruptException&) {
            // An interrupt is passed on; otherwise the handler below would report the variable as
            // undefined.
            throw;
        } catch (const RuntimeException&) {
            return BoolValue::fromBool(false);
        }
    }
    return BoolValue::fromBool(true);
}

// Gives a place when the target is a place, so that a field can be assigned to, and the field's
// value when the target is a plain record. A name starting with "$" stands for a package, and the
// access is then a lookup of a member.
ValuePtr evalFieldAccess(const AST::FieldAccessExpression& node, RuntimeEnvironment* runtimeEnv)
{
    // The target is evaluated without being reduced to a right value; evalRightValue would lose
    // the place needed for an assignment such as r.x := 1.
    const ValuePtr target = evalWithDebugHook(*node.targetExp, runtimeEnv);
    if (auto* place = dynamic_cast<LeftValue*>(target.get())) {
        const auto* variable = dynamic_cast<const VariableName*>(place);
        if (variable != nullptr && !variable->getIdentifier().identifier.empty() &&
            variable->getIdentifier().identifier[0] == '$')
            return packageMember(runtimeEnv, variable->getIdentifier().identifier, node.fieldName,
                                 variable->getIdentifier().token, node.fieldToken);
        // The field is not read here. Whether it exists is left to the later use of the place.
        return new FieldAccess(place, node.fieldName,
                               const_cast<AST::FieldAccessExpression*>(&node));
    }
    // Whatever is not a LeftValue is a right value, which is what makes this cast valid after the
    // test above.
    const auto& value = static_cast<const RightValue&>(*target);
    const auto* record = dynamic_cast<const RecordValue*>(&value);
    if (record == nullptr)
        throw WrongTypeException("RECORD or PACKAGE", typeNameOf(value), *node.targetExp);
    return record->getFieldOrThrow(node.fieldName, node.fieldToken.getBegin(),
                                   node.fieldToken.getEnd());
}

// Applies the indexes from left to right, each to the result of the one before: M[1, 2] takes
// entry 1 of M and then entry 2 of that. Starting from a place keeps the way open for an
// assignment.
ValuePtr evalIndexedAccess(const AST::IndexedAccessExpression& node, RuntimeEnvironment* runtimeEnv)
{
    ValuePtr value = evalWithDebugHook(*node.targetExp, runtimeEnv);
    const SourcePosition& targetBegin = node.targetExp->beginSourcePosition;
    // This is a copy, unlike targetBegin, because the loop moves it.
    SourcePosition targetEnd = node.targetExp->endSourcePosition;
    for (const boost::intrusive_ptr<AST::Expression>& indexExp : node.indexes) {
        const RightValuePtr index = evalRightValue(*indexExp, runtimeEnv);
        const SourcePosition& indexBegin = indexExp->beginSourcePosition;
        const SourcePosition& indexEnd = indexExp->endSourcePosition;
        switch (index->getTypeIndex()) {
        case INT_INDEX:
            // The current value decides what indexing means for it and gets both ranges, that of
            // the target and that of the index, for its messages.
            value = value->indexedByInteger(boost::static_pointer_cast<ZZValue>(index), targetBegin,
                                            targetEnd, indexBegin, indexEnd);
            break;
        case STRING_INDEX:
            value = value->indexedByString(boost::static_pointer_cast<StringValue>(index),
                                           targetBegin, targetEnd, indexBegin, indexEnd);
            break;
        default:
            throw WrongTypeException("INT or STRING", typeNameOf(*index), *indexExp);
        }
        // The next index applies to all that came before it. In M[1, 2] a failure at the second
        // index therefore has "M[1" as its target range.
        targetEnd = indexEnd;
    }
    return value;
}

// Evaluates the target to a function and passes the whole node on. The arguments are not evaluated
// here; that is left to the function's call.
ValuePtr evalInvocation(const AST::InvocationExpression& node, RuntimeEnvironment* runtimeEnv)
{
    // The local pointer keeps the function alive during the call, even if its body assigns a new
    // value to the variable it was called through.
    const RightValuePtr target = evalRightValue(*node.targetExp, runtimeEnv);
    const auto* function = dynamic_cast<const FunctionValue*>(target.get());
    if (function == nullptr)
        throw WrongTypeException("FUNCTION", typeNameOf(*target) + " (maybe you forgot \"*\"?)",
                                 *node.targetExp);
    return function->call(node, runtimeEnv);
}

RightValuePtr evalRecord(const AST::RecordExpression& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<RecordValue> record(new RecordValue());
    for (const auto& [name, valueExp] : node.fields) {
        // The check comes before the field's expression is evaluated, so a repeated name fails
        // without running that expression's side effects.
        if (record->getField(name->identifier))
            throw RuntimeException("Duplicate field", *name);
        record->setField(name->identifier, evalRightValue(*valueExp, runtimeEnv));
    }
    return record;
}

RightValuePtr evalList(const AST::ListExpression& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ListValue> list(new ListValue());
    list->reserve(node.exps.size());
    // Elements are evaluated in written order. evalRightValue throws on void, so a list cannot be
    // built with a void element.
    for (const boost::intrusive_ptr<AST::Expression>& element : node.exps)
        list->addValue(evalRightValue(*element, runtimeEnv));
    return list;
}

// Keeps the elements for which the condition holds, in their order: [1, 2, 3, 4] with the
// condition x > 2 gives [3, 4].
RightValuePtr evalSelection(const AST::IdInExpSuchThatExp& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ListValue> list = evalAs<ListValue>(*node.exp1, runtimeEnv);
    const boost::intrusive_ptr<ListValue> result(new ListValue());
    // The scope is pushed after the list was evaluated, so the list expression runs in the
    // surrounding frame and the condition in the new one.
    ScopeFrame scope(runtimeEnv, node);
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
        scope.variable().value = list->getValue(i);
        // evalAs rejects a condition that is not boolean. The element is then added from the list
        // and not from the slot, so a condition that changed the variable does not change the
        // result.
        if (evalAs<BoolValue>(*node.exp2, runtimeEnv)->getBool())
            result->addValue(list->getValue(i));
    }
    return result;
}

// Evaluates exp1 for the elements that pass the optional condition exp3. With x^2, the list [1, 2,
// 3] and the condition x > 1 the result is [4, 9]; without a condition it is [1, 4, 9].
RightValuePtr evalMapping(const AST::ExpSuchThatIdInExpAndExp& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ListValue> list = evalAs<ListValue>(*node.exp2, runtimeEnv);
    const boost::intrusive_ptr<ListValue> result(new ListValue());
    ScopeFrame scope(runtimeEnv, node);
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
        scope.variable().value = list->getValue(i);
        // exp1 is not evaluated for a rejected element, so the condition can guard it, for example
        // against a division by zero.
        if (!node.exp3 || evalAs<BoolValue>(*node.exp3, runtimeEnv)->getBool())
            result->addValue(evalRightValue(*node.exp1, runtimeEnv));
    }
    return result;
}

// Has a return type just so that the visit methods can use it like the other helpers; it does not
// return.
RightValuePtr notEvaluable(const AST::Expression& node)
{
    throw RuntimeException("I don't know (yet) how to evaluate this expression", node);
}

// Evaluates the node it visits; one overload per expression class.
class ExpressionEvaluator : public AST::ParsedObjectVisitor, public FakeExpressionVisitor
{
public:
    explicit ExpressionEvaluator(RuntimeEnvironment* runtimeEnv) : myEnv(runtimeEnv) {}
    using AST::ParsedObjectVisitor::visit;

    // A visit leaves its result here, and evaluate() moves it out and asserts that it was set. An
    // overload that forgets to assign it fails that assertion.
    ValuePtr myResult;

    void visitFake(const FakeExpression& node) override { myResult = node.getValue(); }

    void visit(AST::IntLiteral* node) override { myResult = node->value; }
    void visit(AST::FloatLiteral* node) override { myResult = node->value; }
    void visit(AST::StringLiteral* node) override { myResult = node->value; }
    void visit(AST::BoolLiteral* node) override { myResult = node->value; }
    void visit(AST::Identifier* node) override { myResult = evalIdentifier(*node, myEnv); }
    void visit(AST::FullyQualifiedIdentifier* node) override
    {
        myResult = packageMember(myEnv, node->pkgName, node->id, node->pkgToken, node->idToken);
    }
    void visit(AST::InvocationExpression* node) override
    {
        myResult = evalInvocation(*node, myEnv);
    }
    void visit(AST::ListExpression* node) override { myResult = evalList(*node, myEnv); }
    void visit(AST::RecordExpression* node) override { myResult = evalRecord(*node, myEnv); }
    void visit(AST::FieldAccessExpression* node) override
    {
        myResult = evalFieldAccess(*node, myEnv);
    }
    void visit(AST::IndexedAccessExpression* node) override
    {
        myResult = evalIndexedAccess(*node, myEnv);
    }
    void visit(AST::IsInExpression* node) override { myResult = evalIsIn(*node, myEnv); }
    void visit(AST::DotDotExpression* node) override { myResult = evalDotDot(*node, myEnv); }
    void visit(AST::CartesianProductExpression* node) override
    {
        myResult = evalCartesianProduct(*node, myEnv);
    }
    void visit(AST::IdInExpSuchThatExp* node) override { myResult = evalSelection(*node, myEnv); }
    void visit(AST::ExpSuchThatIdInExpAndExp* node) override
    {
        myResult = evalMapping(*node, myEnv);
    }
    void visit(AST::AndExpression* node) override
    {
        // The right operand is evaluated only when the left one is true, so the left can guard the
        // right. Both have to be booleans, but a wrong type on the right goes unnoticed when the
        // left is false.
        const boost::intrusive_ptr<BoolValue> left = evalAs<BoolValue>(*node->leftExp, myEnv);
        myResult = left->getBool() ? evalAs<BoolValue>(*node->rightExp, myEnv) : left;
    }
    void visit(AST::OrExpression* node) override
    {
        // The mirror case of And: a left operand that is true is itself the result, and the right
        // one is not evaluated.
        const boost::intrusive_ptr<BoolValue> left = evalAs<BoolValue>(*node->leftExp, myEnv);
        myResult = left->getBool() ? left : evalAs<BoolValue>(*node->rightExp, myEnv);
    }
    void visit(AST::NotExpression* node) override
    {
        myResult = BoolValue::fromBool(!evalAs<BoolValue>(*node->exp, myEnv)->getBool());
    }
    void visit(AST::UnaryMinusExpression* node) override
    {
        myResult = evalRightValue(*node->exp, myEnv)->unaryMinus(node->beginSourcePosition, *myEnv);
    }
    void visit(AST::UnaryPlusExpression* node) override
    {
        // The operand's type is not checked, but the result is a right value, so +x is no longer a
        // place.
        myResult = evalRightValue(*node->exp, myEnv);
    }
    void visit(AST::IsDefinedExp* node) override { myResult = evalIsDefined(*node, myEnv); }
    void visit(AST::LambdaExpression* node) override
    {
        // A new function object is made on every evaluation, from the environment as it is at that
        // moment.
        myResult = new UserDefinedFunction(myEnv, node->fnDecl);
    }
    void visit(AST::BackwardCompatibleExp* node) override
    {
        // A place from the inner expression stays a place, as if the wrapper were not there.
        myResult = evalWithDebugHook(*node->innerExp, myEnv);
    }
    void visit(AST::ScopedExpression* node) override { myResult = notEvaluable(*node); }
    void visit(AST::ModuloExpression* node) override { myResult = notEvaluable(*node); }

    void visit(AST::SumExpression* node) override { binary(*node, BinaryOperator::Plus); }
    void visit(AST::SubtractionExpression* node) override { binary(*node, BinaryOperator::Minus); }
    void visit(AST::ProductExpression* node) override { binary(*node, BinaryOperator::Times); }
    void visit(AST::DivisionExpression* node) override { binary(*node, BinaryOperator::Divide); }
    void visit(AST::PowerExpression* node) override { binary(*node, BinaryOperator::Power); }
    void visit(AST::LessThanExpression* node) override { binary(*node, BinaryOperator::Less); }
    void visit(AST::LessOrEqualExpression* node) override
    {
        binary(*node, BinaryOperator::LessOrEqual);
    }
    void visit(AST::EqualExpression* node) override { binary(*node, BinaryOperator::Equal); }
    void visit(AST::NotEqualExpression* node) override { binary(*node, BinaryOperator::NotEqual); }
    void visit(AST::GreaterOrEqualExpression* node) override
    {
        binary(*node, BinaryOperator::GreaterOrEqual);
    }
    void visit(AST::GreaterThanExpression* node) override
    {
        binary(*node, BinaryOperator::Greater);
    }
    void visit(AST::ColonExpression* node) override
    {
        // The whole colon expression is the operator's range.
        myResult = evalBinary(*node, BinaryOperator::Colon, myEnv, node->beginSourcePosition,
                              node->endSourcePosition);
    }
    void visit(AST::SummationExpression* node) override
    {
        myResult = evalChain(*node, additiveOperator, myEnv);
    }
    void visit(AST::MultiplicationExpression* node) override
    {
        myResult = evalChain(*node, multiplicativeOperator, myEnv);
    }

protected:
    // Protected and not private, since the overloads of RightValueEvaluator use it too.
    RuntimeEnvironment* myEnv;

private:
    void binary(const AST::BinaryExpression& node, BinaryOperator op)
    {
        myResult = evalBinary(node, op, myEnv);
    }
};

// As ExpressionEvaluator, but every result is a right value: a plain name, a field access or
// an indexing gives its value rather than a place (a name without making one).
class RightValueEvaluator final : public ExpressionEvaluator
{
public:
    using ExpressionEvaluator::ExpressionEvaluator;
    using ExpressionEvaluator::visit;

    // Here a name without a value raises an error at once, whereas the base class gives a place
    // that fails only when it is read.
    void visit(AST::Identifier* node) override { myResult = evalIdentifierValue(*node, myEnv); }
    void visit(AST::FieldAccessExpression* node) override
    {
        myResult = evalFieldAccess(*node, myEnv)->asRightValue();
    }
    void visit(AST::IndexedAccessExpression* node) override
    {
        myResult = evalIndexedAccess(*node, myEnv)->asRightValue();
    }
    void visit(AST::BackwardCompatibleExp* node) override
    {
        myResult = evalWithDebugHook(*node->innerExp, myEnv)->asRightValue();
    }
};

ValuePtr evaluate(ExpressionEvaluator& evaluator, const AST::Expression& expression)
{
    // NB: the tree is not const; accept only is not a const operation.
    const_cast<AST::Expression&>(expression).accept(&evaluator);
    // Guards against a visit that left no result; the callers use the pointer without testing it.
    ZARTA_FRONT_END_ASSERT_NAMED(evaluator.myResult, "evaluation has a result");
    return std::move(evaluator.myResult);
}

// The debugger's stop before expression, when single-stepping is on.
template <typename Evaluate>
auto withDebugHook(const AST::ParsedObject& node, RuntimeEnvironment* runtimeEnv, Evaluate evaluate)
{
    Interpreter& interpreter = *runtimeEnv->getInterpreter();
    // This runs for every expression, so the usual case without single-stepping costs one relaxed
    // load and a branch.
    if (!interpreter.singleStepping.load(std::memory_order_relaxed))
        return evaluate();
    bool stepOver = false;
    // No stop is made once an interrupt is pending or when the node opts out of debugging;
    // evaluation then goes on as for a plain step.
    if (!interpreter.interruptRequested.load() && !node.skipDebugging())
        stepOver = interpreter.debuggerPause(node);
    if (!stepOver)
        return evaluate();
    try {
        auto result = evaluate();
        // Stepping over means that stepping resumes after the expression. It is switched on again
        // here if the request still stands by then.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        return result;
    } catch (const InterruptException&) {
        throw;
    } catch (const RuntimeException&) {
        // The same is done on failure, so that stepping resumes in the code that catches the
        // error. The interrupt handler above leaves the flag alone.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        throw;
    }
}

} // namespace

// For callers that need the place itself, or that accept a void result: nothing is converted or
// checked here.
ValuePtr evalWithDebugHook(const AST::Expression& expression, RuntimeEnvironment* runtimeEnv)
{
    return withDebugHook(expression, runtimeEnv, [&] {
        ExpressionEvaluator evaluator(runtimeEnv);
        return evaluate(evaluator, expression);
    });
}

// The usual way to get an operand's value. The void check at its end is the one that spares its
// callers a check of their own.
RightValuePtr evalRightValue(const AST::Expression& expression, RuntimeEnvironment* runtimeEnv)
{
    RightValuePtr value = withDebugHook(expression, runtimeEnv, [&] {
        RightValueEvaluator evaluator(runtimeEnv);
        // NB: every result of this evaluator is a right value; its reference is handed over
        // as it is.
        return RightValuePtr(static_cast<RightValue*>(evaluate(evaluator, expression).detach()),
                             false);
    });
    // An expression without a value, such as a call that returns nothing, is rejected here with
    // its own source range.
    if (isVoid(value.get()))
        throw VoidIsNotValueException(expression);
    return value;
}

std::string typeNameOf(const RightValue& value)
{
    return value.getType()->getName();
}

const RightValuePtr& voidValue()
{
    // The pointer is made on the first call and not deleted, so the reference stays valid even
    // while static objects are destroyed at exit.
    static const auto* const shared = new RightValuePtr(VoidValue::instance());
    return *shared;
}

bool isVoid(const Value* value)
{
    // Compares addresses and not types, which relies on there being one shared void object.
    return value == VoidValue::instance().get();
}

} // namespace Zarta::InterpreterNS
