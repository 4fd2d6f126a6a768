// The evaluation of every expression of the syntax tree, the debugger hook around it, and the
// typed evaluation.
#include "runtime/Evaluation.h"

#include "core/OutputStream.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "runtime/Functions.h"
#include "runtime/Interpreter.h"
#include "runtime/LeftValues.h"
#include "runtime/Operators.h"
#include "runtime/PowerProducts.h"

#include "Zarta/PolyRing.h"
#include "Zarta/ideal.h"

#include <array>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

using LexerNS::SourcePosition;

namespace {

// Case labels for the switches over getTypeIndex(), which gives a plain integer and not a
// ValueType.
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
    ScopeFrame(RuntimeEnvironment* runtimeEnv, const AST::ParsedObject& block)
        : myRuntimeEnvironment(runtimeEnv), myFrame(runtimeEnv->pushBlockFrame(block))
    {}
    // Pops whatever frame is on top, so scopes must end in the reverse order of their creation, as
    // local objects do. Since it is a destructor, the frame also goes when a condition or a mapped
    // expression throws.
    ~ScopeFrame() { myRuntimeEnvironment->popFrame(); }
    // A copy would pop a second frame when it is destroyed.
    ScopeFrame(const ScopeFrame&) = delete;
    ScopeFrame& operator=(const ScopeFrame&) = delete;

    // The slot of the scope's variable.
    VariableSlot& variable() { return myFrame->varSlots[0]; }

private:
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
    // The package has a top-level variable of its own, tested first so that a missing package is
    // not reported as a missing member.
    if (runtimeEnv->findTopLevelVariable(packageName) < 0)
        throw RuntimeException("Cannot find package \"" + packageName + "\"",
                               packageToken.getBegin(), packageToken.getEnd());
    // Members are ordinary top-level variables with a joined name: for package $p and member f the
    // lookup is for "$p.f".
    const std::int32_t index = runtimeEnv->findTopLevelVariable(packageName + "." + member);
    if (index < 0)
        throw RuntimeException("Package " + packageName + " doesn't have a member named " + member,
                               memberToken.getBegin(), memberToken.getEnd());
    // VariableName wants an identifier node, and the tree has only a token for the member, so a
    // node is made from it.
    const boost::intrusive_ptr<AST::Identifier> name(new AST::Identifier(memberToken));
    return new VariableName(runtimeEnv, FramePointer(runtimeEnv->getTopLevelFrame()), index, name);
}

// The frame of identifier's variable; DeadEnviromentException when a frame on the way is gone.
Frame* frameOf(const AST::Identifier& identifier, RuntimeEnvironment* runtimeEnv)
{
    Frame* const frame =
        findFrame(identifier.varData, runtimeEnv->getTopFrame(), runtimeEnv->getTopLevelFrame());
    if (frame == nullptr)
        throw DeadEnviromentException(identifier.identifier, identifier);
    return frame;
}

// The slot index of identifier in frame, looking up (and caching in the identifier) a
// top-level name; -1 when the top-level name has no variable.
std::int32_t slotIndexOf(const AST::Identifier& identifier, RuntimeEnvironment* runtimeEnv)
{
    std::int32_t index = identifier.varData.index;
    // Only top-level names are searched for by name. For another depth a negative index is
    // returned as it is, and the callers have to expect it.
    if (index < 0 && identifier.varData.depth == AST::StaticEnv::TOP_LEVEL) {
        index = runtimeEnv->findTopLevelVariable(identifier.identifier);
        // NB: top-level slots are never removed, so the index stays right for every later
        // evaluation; the tree is not const, only the evaluation's view of it.
        if (index >= 0)
            const_cast<AST::Identifier&>(identifier).varData.index = index;
    }
    return index;
}

ValuePtr evalIdentifier(const AST::Identifier& identifier, RuntimeEnvironment* runtimeEnv)
{
    Frame* const frame = frameOf(identifier, runtimeEnv);
    // Captured values belong to the function value that the frame runs, so varData.index must not
    // be used on the frame's slots here.
    if (identifier.varData.isCapturedValue)
        return frame->userdefinedFun
            ->getCapturedValues()[static_cast<std::size_t>(identifier.varData.index)];
    const std::int32_t index = slotIndexOf(identifier, runtimeEnv);
    auto* const name = const_cast<AST::Identifier*>(&identifier);
    // A slot that holds a place (a by-reference parameter, a package export) is reached
    // through it, whether or not the index was known before.
    if (index >= 0 && isPlace(frame->varSlots[static_cast<std::size_t>(index)].value.get()))
        return new ReferenceVariable(name, FramePointer(frame), index);
    // The index may still be -1: a place is made for a name without a variable, and no error is
    // raised at this point. Reading the name through evalIdentifierValue does raise one.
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
    if (index < 0)
        throw runtimeEnv->variableNotFound(identifier);
    // There are two ways to have no value: no slot at all, handled above, and a slot that exists
    // but is still empty. Both give the same error.
    const Value* const value = frame->varSlots[static_cast<std::size_t>(index)].value.get();
    if (value == nullptr)
        throw runtimeEnv->variableNotFound(identifier);
    // The slot refers to another variable, so the value is read through a temporary reference. The
    // result must be a right value, and returning the slot's content would hand out the place.
    if (isPlace(value)) {
        const boost::intrusive_ptr<ReferenceVariable> reference(new ReferenceVariable(
            const_cast<AST::Identifier*>(&identifier), FramePointer(frame), index));
        return reference->asRightValue();
    }
    // NB: a right value; no virtual call is needed to give it.
    return const_cast<RightValue*>(static_cast<const RightValue*>(value));
}

// The operator tables by operator, found once before main runs: looking one up by operator
// goes through a guarded first use each time.
const std::array<const BinaryOperatorTable*, numberOfBinaryOperators> operatorTables = [] {
    // The position in the array is the operator's enumerator value, so the enumerators must run
    // from 0 to numberOfBinaryOperators - 1 without gaps.
    std::array<const BinaryOperatorTable*, numberOfBinaryOperators> found{};
    for (std::int32_t i = 0; i < numberOfBinaryOperators; ++i)
        found[static_cast<std::size_t>(i)] = &operatorTable(static_cast<BinaryOperator>(i));
    return found;
}();

const BinaryOperatorTable& tableOf(BinaryOperator op)
{
    return *operatorTables[static_cast<std::size_t>(op)];
}

RightValuePtr evalBinary(const AST::BinaryExpression& node, BinaryOperator op,
                         RuntimeEnvironment* runtimeEnv, const SourcePosition& begin,
                         const SourcePosition& end)
{
    // The right operand first.
    RightValuePtr right = evalRightValue(*node.rightExp, runtimeEnv);
    // Two statements fix the order; as two arguments of one call, C++ would leave it open. For f()
    // - g() the call of g runs first, and the language's side effects and error messages depend on
    // that.
    RightValuePtr left = evalRightValue(*node.leftExp, runtimeEnv);
    return evalBinaryOperator(*runtimeEnv, left, right, tableOf(op), begin, end);
}

RightValuePtr evalBinary(const AST::BinaryExpression& node, BinaryOperator op,
                         RuntimeEnvironment* runtimeEnv)
{
    return evalBinary(node, op, runtimeEnv, node.beginOperatorSourcePosition,
                      node.endOperatorSourcePosition);
}

template <typename Chain>
RightValuePtr evalChain(const Chain& node, BinaryOperator (*operatorOf)(LexerNS::TokenType),
                        RuntimeEnvironment* runtimeEnv)
{
    // A chain has one operator fewer than operands. For a + b - c the fold starts with a, applies
    // Plus with b and then Minus with c. Unlike evalBinary, the operands are evaluated from left
    // to right, and c only after the step with b has returned.
    auto expression = node.operands.begin();
    ZARTA_FRONT_END_ASSERT_NAMED(expression != node.operands.end(), "expIt!=expEnd");
    OperatorChain chain(evalRightValue(**expression, runtimeEnv));
    auto op = node.operators.begin();
    for (++expression; expression != node.operands.end(); ++expression, ++op) {
        ZARTA_FRONT_END_ASSERT_NAMED(op != node.operators.end(), "opIt!=operators.end()");
        chain.apply(*runtimeEnv, tableOf(operatorOf(op->getType())),
                    evalRightValue(**expression, runtimeEnv), op->getBegin(), op->getEnd());
    }
    return chain.result();
}

// ---------------------------------------------------------------------------------------------
// Products of power products
//
// A product of powers of indeterminates such as x^2*y*z^3 is collected as one power product
// (PowerProductProduct) instead of one polynomial per factor and per partial product. The
// operands are evaluated in the order of the operators, each operator polls the interrupt at
// its range, and an operand the product refuses goes on through the operators, so the result,
// the warnings and the errors are those of the operators.

// Evaluates factor into product when the product takes it: a power base^exponent (its exponent
// first, as the operator evaluates it) or any other expression whose value is a power product.
// Null when the factor went into the product; otherwise the factor's value, a refused power
// evaluated by its operator. While single-stepping every factor goes through the debugger's
// hook, a power too.
RightValuePtr evalFactor(PowerProductProduct& product, const AST::Expression& factor,
                         RuntimeEnvironment* runtimeEnv)
{
    // typeid matches the exact class, which makes the static_cast below valid and keeps any
    // derived class on the general route.
    if (typeid(factor) == typeid(AST::PowerExpression) && !runtimeEnv->isSingleStepping()) {
        const auto& power = static_cast<const AST::PowerExpression&>(factor);
        RightValuePtr right = evalRightValue(*power.rightExp, runtimeEnv);
        RightValuePtr left = evalRightValue(*power.leftExp, runtimeEnv);
        const SourcePosition& begin = power.beginOperatorSourcePosition;
        const SourcePosition& end = power.endOperatorSourcePosition;
        runtimeEnv->pollInterrupt(begin, end);
        // When the product refuses the power, the values already computed go to the operator.
        // Evaluating the node again instead would run the side effects of its operands twice.
        if (product.multiplyByPower(*left, *right))
            return nullptr;
        return evalBinaryOperator(*runtimeEnv, left, right, tableOf(BinaryOperator::Power), begin,
                                  end);
    }
    RightValuePtr value = evalRightValue(factor, runtimeEnv);
    if (product.multiplyBy(*value))
        return nullptr;
    return value;
}

// A chain of "*", "/", "%" and ":": its leading run of "*" between power products is collected
// as one power product, and the rest is the fold of OperatorChain.
RightValuePtr evalProductChain(const AST::MultiplicationExpression& node,
                               RuntimeEnvironment* runtimeEnv)
{
    auto expression = node.operands.begin();
    ZARTA_FRONT_END_ASSERT_NAMED(expression != node.operands.end(), "expIt!=expEnd");
    auto op = node.operators.begin();
    PowerProductProduct product;
    RightValuePtr accumulator = evalFactor(product, **expression, runtimeEnv);
    // A null accumulator means that all factors so far are in product. Take a*b*c/d with c
    // refused: a and b are collected, ab is multiplied by c through the operator, and the loop
    // ends with expression at d and op at the "/" for the fold below.
    for (++expression; !accumulator && expression != node.operands.end(); ++expression, ++op) {
        ZARTA_FRONT_END_ASSERT_NAMED(op != node.operators.end(), "opIt!=operators.end()");
        // The break skips the loop's increments, so expression and op still stand at this operator
        // and its operand, neither of them used yet. For a*b/c the fold below therefore starts
        // with "/" and c.
        if (op->getType() != LexerNS::TT_STAR) {
            accumulator = product.take();
            break;
        }
        RightValuePtr factor = evalFactor(product, **expression, runtimeEnv);
        if (!factor) {
            // The collected step runs no operator, so the interrupt is polled here at the range of
            // "*". Without it a long product could not be interrupted between its factors.
            runtimeEnv->pollInterrupt(op->getBegin(), op->getEnd());
            continue;
        }
        // The factor that was refused is the right operand and the collected product the left one,
        // which keeps the written order.
        RightValuePtr collected = product.take();
        accumulator =
            evalBinaryOperator(*runtimeEnv, collected, factor, tableOf(BinaryOperator::Times),
                               op->getBegin(), op->getEnd());
    }
    // Every operand went into the product, including the case of a single operand.
    if (!accumulator)
        return product.take();
    // From here on each operand goes through the operators, even if it is a power product again:
    // collecting more would change the order of the steps, and "/", "%" and ":" depend on that
    // order.
    OperatorChain chain(std::move(accumulator));
    for (; expression != node.operands.end(); ++expression, ++op) {
        ZARTA_FRONT_END_ASSERT_NAMED(op != node.operators.end(), "opIt!=operators.end()");
        chain.apply(*runtimeEnv, tableOf(multiplicativeOperator(op->getType())),
                    evalRightValue(**expression, runtimeEnv), op->getBegin(), op->getEnd());
    }
    return chain.result();
}

// left * right, the right operand first as for every two-operand operator.
RightValuePtr evalProduct(const AST::ProductExpression& node, RuntimeEnvironment* runtimeEnv)
{
    const SourcePosition& begin = node.beginOperatorSourcePosition;
    const SourcePosition& end = node.endOperatorSourcePosition;
    PowerProductProduct product;
    RightValuePtr right = evalFactor(product, *node.rightExp, runtimeEnv);
    // The right factor was refused, so product is still empty and there is nothing to collect;
    // left is evaluated in the plain way and the operator does the rest.
    if (right) {
        RightValuePtr left = evalRightValue(*node.leftExp, runtimeEnv);
        return evalBinaryOperator(*runtimeEnv, left, right, tableOf(BinaryOperator::Times), begin,
                                  end);
    }
    RightValuePtr left = evalFactor(product, *node.leftExp, runtimeEnv);
    if (!left) {
        runtimeEnv->pollInterrupt(begin, end);
        return product.take();
    }
    // Only the right factor was collected. It is taken out as a value again and stays the right
    // operand.
    RightValuePtr collected = product.take();
    return evalBinaryOperator(*runtimeEnv, left, collected, tableOf(BinaryOperator::Times), begin,
                              end);
}

// base ^ exponent: a power of a power product by the power-product route, else the operator.
RightValuePtr evalPower(const AST::PowerExpression& node, RuntimeEnvironment* runtimeEnv)
{
    PowerProductProduct product;
    RightValuePtr value = evalFactor(product, node, runtimeEnv);
    if (value)
        return value;
    runtimeEnv->pollInterrupt(node.beginOperatorSourcePosition, node.endOperatorSourcePosition);
    return product.take();
}

RightValuePtr evalIsIn(const AST::IsInExpression& node, RuntimeEnvironment* runtimeEnv)
{
    // Here the left operand comes first, unlike in evalBinary.
    const RightValuePtr element = evalRightValue(*node.leftExp, runtimeEnv);
    const RightValuePtr container = evalRightValue(*node.rightExp, runtimeEnv);
    switch (container->getTypeIndex()) {
    case LIST_INDEX: {
        const auto& list = static_cast<const ListValue&>(*container);
        const std::size_t n = list.size();
        // Membership is decided by the "=" operator, element by element, and the first match ends
        // the search. An empty list gives false.
        for (std::size_t i = 0; i < n; ++i) {
            RightValuePtr left = element;
            RightValuePtr right = list.getValue(i);
            try {
                const RightValuePtr equal =
                    evalBinaryOperator(*runtimeEnv, left, right, tableOf(BinaryOperator::Equal),
                                       node.beginSourcePosition, node.endSourcePosition);
                // The type is tested before the cast, which would be invalid for a result that is
                // not a BOOL; such a result counts as no match.
                if (isA<BoolValue>(*equal) && static_cast<const BoolValue&>(*equal).getBool())
                    return BoolValue::fromBool(true);
            } catch (const InterruptException&) {
                // This clause must stay before the one for RuntimeException, which would otherwise
                // swallow the user's interrupt and let the search run on.
                throw;
            } catch (const RuntimeException&) {
                // Values that cannot be compared do not match.
            }
        }
        return BoolValue::fromBool(false);
    }
    case STRING_INDEX: {
        // For a string container the test is for a substring: "ell" is in "hello". The element has
        // to be a string too, and the error points at the left operand.
        const auto* text = dynamic_cast<const StringValue*>(element.get());
        if (text == nullptr)
            throw WrongTypeException("STRING", typeNameOf(*element), *node.leftExp);
        const std::string& haystack = static_cast<const StringValue&>(*container).getString();
        return BoolValue::fromBool(haystack.find(text->getString()) != std::string::npos);
    }
    case IDEAL_INDEX: {
        const ideal& I = static_cast<const IdealValue&>(*container).getIdeal();
        try {
            // The library decides membership for a ring element, an integer or a rational. The
            // type error for other elements is not a library error, so it passes the catch below
            // unchanged.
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
            // The library's error is reported first and then turned into a RuntimeException over
            // the whole expression, which the language's own error handling understands.
            runtimeEnv->reportLibraryError(error);
            throw RuntimeException(libraryErrorMessage(error), node);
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
        // The right bound is evaluated only after the type of the left one is known, and it must
        // have that same type.
        const boost::intrusive_ptr<ZZValue> high = evalAs<ZZValue>(*node.rightExp, runtimeEnv);
        const boost::intrusive_ptr<ListValue> result(new ListValue());
        // Both bounds belong to the range: 2..4 gives [2, 3, 4]. When the lower bound is larger,
        // as in 3..1, the loop does not run and the list is empty.
        for (ZZ i = static_cast<const ZZValue&>(*low).getZZ(); i <= high->getZZ(); ++i)
            result->addValue(new ZZValue(i));
        return result;
    }
    if (low->getTypeIndex() == RINGELEM_INDEX) {
        const boost::intrusive_ptr<RingElemValue> high =
            evalAs<RingElemValue>(*node.rightExp, runtimeEnv);
        const ring& R = owner(static_cast<const RingElemValue&>(*low).getRingElem());
        // The rings must agree before the indices are compared, since an index has a meaning only
        // within its own ring.
        if (R != owner(high->getRingElem()))
            throw RuntimeException(
                "Cannot eval the dot-dot notation with ring-elems owned by different rings", node);
        if (!IsPolyRing(R))
            throw RuntimeException("The ring is not a PolyRing", node);
        std::int32_t first = 0;
        std::int32_t last = 0;
        // IsIndet also writes the index of the indeterminate, so first and last are valid only
        // after both tests have passed.
        if (!IsIndet(first, static_cast<const RingElemValue&>(*low).getRingElem()))
            throw RuntimeException("The lower bound is not an indeterminate", *node.leftExp);
        if (!IsIndet(last, high->getRingElem()))
            throw RuntimeException("The upper bound is not an indeterminate", *node.rightExp);
        // NB: only the indeterminates of the range, which a ring of many makes on demand.
        const PolyRing P = AsPolyRing(R);
        const boost::intrusive_ptr<ListValue> result(new ListValue());
        // With first 1 and last 3 the list holds the indeterminates of index 1, 2 and 3, each made
        // as a first power. If first exceeds last, the list is empty.
        for (std::int32_t i = first; i <= last; ++i)
            result->addValue(new RingElemValue(IndetPower(P, i, 1)));
        return result;
    }
    throw WrongTypeException("INT or RINGELEM", typeNameOf(*low), node);
}

RightValuePtr evalCartesianProduct(const AST::CartesianProductExpression& node,
                                   RuntimeEnvironment* runtimeEnv)
{
    boost::intrusive_ptr<ListValue> tuples(new ListValue());
    // The product starts from one empty tuple; starting from an empty list would leave nothing to
    // extend. For [1, 2] and [3, 4] the tuples become [[1], [2]] and then [[1, 3], [1, 4], [2, 3],
    // [2, 4]].
    tuples->addValue(new ListValue());
    for (const boost::intrusive_ptr<AST::Expression>& operand : node.operands) {
        // Each operand is evaluated even after an empty factor has made the result empty, so its
        // errors and side effects still appear.
        const boost::intrusive_ptr<ListValue> factor = evalAs<ListValue>(*operand, runtimeEnv);
        const boost::intrusive_ptr<ListValue> next(new ListValue());
        next->reserve(tuples->size() * factor->size());
        for (std::size_t t = 0; t < tuples->size(); ++t) {
            for (std::size_t e = 0; e < factor->size(); ++e) {
                // Each new tuple needs its own copy. Adding to the shared one would lengthen it
                // for the following elements of factor too.
                const RightValuePtr tuple = tuples->getValue(t)->clone();
                static_cast<ListValue&>(*tuple).addValue(factor->getValue(e));
                next->addValue(tuple);
            }
        }
        tuples = next;
    }
    return tuples;
}

RightValuePtr evalIsDefined(const AST::IsDefinedExp& node, RuntimeEnvironment* runtimeEnv)
{
    const AST::Identifier& identifier = *node.expId;
    // A captured value was read when the function value was made, so there is no slot to look at,
    // and the answer is known without one.
    if (identifier.varData.isCapturedValue) {
        runtimeEnv->reportWarning(
            "This expression will be always true, since imported values are always defined",
            node.beginSourcePosition, node.endSourcePosition);
        return BoolValue::fromBool(true);
    }
    const Value* value = nullptr;
    try {
        // The variable is looked up without being evaluated: for an unknown name the answer is
        // false, not an error.
        value = runtimeEnv->findVariableSlot(identifier).value.get();
    } catch (const VariableNotFoundException&) {
        return BoolValue::fromBool(false);
    }
    // A variable that holds the void value counts as not defined.
    if (isVoid(value))
        return BoolValue::fromBool(false);
    if (isPlace(value)) {
        const auto* place = static_cast<const LeftValue*>(value);
        // Holds a reference of its own for the time of the read, so that the place stays alive
        // even if the slot is given another value meanwhile.
        const boost::intrusive_ptr<LeftValue> keep(const_cast<LeftValue*>(place));
        try {
            // The result is dropped; what counts is whether reading through the place succeeds. An
            // interrupt passes on, while any other runtime error means that nothing is defined
            // there.
            place->asRightValue();
        } catch (const InterruptException&) {
            throw;
        } catch (const RuntimeException&) {
            return BoolValue::fromBool(false);
        }
    }
    return BoolValue::fromBool(true);
}

ValuePtr evalFieldAccess(const AST::FieldAccessExpression& node, RuntimeEnvironment* runtimeEnv)
{
    // The target is not read to a right value, because for R.a := 1 the result has to be a place
    // inside R that can be assigned to.
    const ValuePtr target = evalWithDebugHook(*node.targetExp, runtimeEnv);
    if (isPlace(target.get())) {
        auto* const place = static_cast<LeftValue*>(target.get());
        // A variable whose name starts with '$' stands for a package, so the field is a member to
        // be looked up at the top level. The test for an empty name comes before the first
        // character is read.
        const auto* variable = dynamic_cast<const VariableName*>(place);
        if (variable != nullptr && !variable->getIdentifier().identifier.empty() &&
            variable->getIdentifier().identifier[0] == '$')
            return packageMember(runtimeEnv, variable->getIdentifier().identifier, node.fieldName,
                                 variable->getIdentifier().token(), node.fieldToken);
        return new FieldAccess(place, node.fieldName,
                               const_cast<AST::FieldAccessExpression*>(&node));
    }
    // No place, as for the result of a function call: the field's value is returned directly. The
    // type is tested before the cast to RecordValue.
    const auto& value = static_cast<const RightValue&>(*target);
    if (value.getTypeIndex() != static_cast<std::int32_t>(ValueType::RECORD))
        throw WrongTypeException("RECORD or PACKAGE", typeNameOf(value), *node.targetExp);
    return static_cast<const RecordValue&>(value).getFieldOrThrow(
        node.fieldName, node.fieldToken.getBegin(), node.fieldToken.getEnd());
}

ValuePtr evalIndexedAccess(const AST::IndexedAccessExpression& node, RuntimeEnvironment* runtimeEnv)
{
    ValuePtr value = evalWithDebugHook(*node.targetExp, runtimeEnv);
    const SourcePosition& targetBegin = node.targetExp->beginSourcePosition;
    // A copy, not a reference like targetBegin, because it moves forward with every index.
    SourcePosition targetEnd = node.targetExp->endSourcePosition;
    for (const boost::intrusive_ptr<AST::Expression>& indexExp : node.indexes) {
        // Each index is evaluated after the previous one has been applied, so in M[i, j] an error
        // from applying i appears before j is evaluated.
        const RightValuePtr index = evalRightValue(*indexExp, runtimeEnv);
        const SourcePosition& indexBegin = indexExp->beginSourcePosition;
        const SourcePosition& indexEnd = indexExp->endSourcePosition;
        switch (index->getTypeIndex()) {
        case INT_INDEX:
            // The cast relies on the case label, which has already established the value's type.
            // The result becomes the target of the next index.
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
        // The next index is applied to what has been indexed so far: for the 2 in M[1, 2] the
        // target's range in messages runs from M to the 1.
        targetEnd = indexEnd;
    }
    return value;
}

ValuePtr evalInvocation(const AST::InvocationExpression& node, RuntimeEnvironment* runtimeEnv)
{
    // Only the target is evaluated here. The arguments are handed over unevaluated with the node,
    // since a by-reference argument must not be reduced to its value.
    const RightValuePtr target = evalRightValue(*node.targetExp, runtimeEnv);
    const std::int32_t type = target->getTypeIndex();
    // NB: the function values are exactly the values of these two types.
    if (type != static_cast<std::int32_t>(ValueType::FUNCTION) &&
        type != static_cast<std::int32_t>(ValueType::RINGHOM))
        throw WrongTypeException("FUNCTION", typeNameOf(*target) + " (maybe you forgot \"*\"?)",
                                 *node.targetExp);
    return static_cast<const FunctionValue&>(*target).call(node, runtimeEnv);
}

RightValuePtr evalRecord(const AST::RecordExpression& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<RecordValue> record(new RecordValue());
    for (const auto& [name, valueExp] : node.fields) {
        // Tested before the field's expression is evaluated, so a duplicate has no side effects.
        // The error points at the second occurrence of the name.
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
    // The elements are evaluated from left to right, and a void element throws, so no partly
    // filled list is ever returned.
    for (const boost::intrusive_ptr<AST::Expression>& element : node.exps)
        list->addValue(evalRightValue(*element, runtimeEnv));
    return list;
}

RightValuePtr evalSelection(const AST::IdInExpSuchThatExp& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ListValue> list = evalAs<ListValue>(*node.exp1, runtimeEnv);
    const boost::intrusive_ptr<ListValue> result(new ListValue());
    // The frame is pushed only after the list has been evaluated, matching the name check, which
    // resolves exp1 outside the variable's scope. Pushed earlier, the depths of the names in exp1
    // would be off by one.
    ScopeFrame scope(runtimeEnv, node);
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
        // One frame serves all the elements: its single slot is overwritten in each pass.
        scope.variable().value = list->getValue(i);
        if (evalAs<BoolValue>(*node.exp2, runtimeEnv)->getBool())
            result->addValue(list->getValue(i));
    }
    return result;
}

RightValuePtr evalMapping(const AST::ExpSuchThatIdInExpAndExp& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ListValue> list = evalAs<ListValue>(*node.exp2, runtimeEnv);
    const boost::intrusive_ptr<ListValue> result(new ListValue());
    ScopeFrame scope(runtimeEnv, node);
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
        scope.variable().value = list->getValue(i);
        // The condition comes before the mapped expression, so an element it rejects never reaches
        // exp1; a condition x <> 0 thus protects an exp1 of 1/x. A missing condition accepts every
        // element.
        if (!node.exp3 || evalAs<BoolValue>(*node.exp3, runtimeEnv)->getBool())
            result->addValue(evalRightValue(*node.exp1, runtimeEnv));
    }
    return result;
}

// The debugger's stop before expression, when single-stepping is on.
template <typename Evaluate>
auto withDebugHook(const AST::ParsedObject& node, RuntimeEnvironment* runtimeEnv, Evaluate evaluate)
{
    Interpreter& interpreter = *runtimeEnv->getInterpreter();
    bool stepOver = false;
    // With an interrupt pending there is no stop, so the computation can go on to the next poll
    // and end there. Nodes that ask to be skipped run without a stop as well.
    if (!interpreter.interruptRequested.load() && !node.skipDebugging())
        stepOver = interpreter.debuggerPause(node);
    // Without a step-over nothing has to be restored afterwards, so the node is evaluated outside
    // the try block.
    if (!stepOver)
        return evaluate();
    try {
        auto result = evaluate();
        // The step-over switched stepping off for the inside of this node; it comes back on here,
        // so the next node stops. If the request has been withdrawn in the meantime, stepping
        // stays as it is.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        return result;
    } catch (const InterruptException&) {
        // An interrupt ends the computation, so stepping is not switched on again.
        throw;
    } catch (const RuntimeException&) {
        // An ordinary error may be handled by the program, for instance in a Try, and the debugger
        // then has to stop at the next node there, as after a normal end.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        throw;
    }
}

} // namespace

ValuePtr evalSteppingThrough(const AST::Expression& expression, RuntimeEnvironment* runtimeEnv)
{
    return withDebugHook(expression, runtimeEnv, [&] { return expression.eval(runtimeEnv); });
}

RightValuePtr evalRightValueSteppingThrough(const AST::Expression& expression,
                                            RuntimeEnvironment* runtimeEnv)
{
    // The test for the void value follows the hook, so the user can stop at the expression before
    // its error is raised. It repeats the test of evalRightValue, which returns early on this
    // route.
    RightValuePtr value = withDebugHook(expression, runtimeEnv,
                                        [&] { return expression.evalToRightValue(runtimeEnv); });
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
    // Made at the first call and deliberately never deleted, so the reference stays valid for
    // static objects that are destroyed late.
    static const auto* const shared = new RightValuePtr(VoidValue::instance());
    return *shared;
}

// isVoid compares addresses, which works only because there is a single void value: a second
// VoidValue object would pass as an ordinary value.
const Value* const theVoidValue = VoidValue::instance().get();

} // namespace Zarta::InterpreterNS

// ---------------------------------------------------------------------------------------------
// The evaluation operations of the expression classes

namespace Zarta::AST {

using InterpreterNS::BinaryOperator;
using InterpreterNS::BoolValue;
using InterpreterNS::evalAs;
using InterpreterNS::evalRightValue;
using InterpreterNS::evalWithDebugHook;
using InterpreterNS::RightValuePtr;
using InterpreterNS::RuntimeEnvironment;
using InterpreterNS::ValuePtr;

ValuePtr Expression::eval(RuntimeEnvironment*) const
{
    // Reached by a class that has no evaluation of its own or that calls this one explicitly.
    throw InterpreterNS::RuntimeException("I don't know (yet) how to evaluate this expression",
                                          *this);
}

RightValuePtr Expression::evalToRightValue(RuntimeEnvironment* runtimeEnv) const
{
    // A class whose eval can yield a place has to override this method, as Identifier and
    // IndexedAccessExpression do; otherwise the cast below would treat a place as a right value.
    // The assertion states that rule.
    ValuePtr value = eval(runtimeEnv);
    ZARTA_DEBUG_ASSERT(!InterpreterNS::isPlace(value.get()));
    // NB: handed over without a count change: the classes that may yield a place read it in
    // their own versions of this operation.
    return RightValuePtr(static_cast<InterpreterNS::RightValue*>(value.detach()), false);
}

ValuePtr IntLiteral::eval(RuntimeEnvironment*) const
{
    // The literal's value belongs to the tree, and every evaluation hands out the same object.
    // Code that receives it must not change it in place, or the literal would be different the
    // next time it runs.
    return value;
}

ValuePtr FloatLiteral::eval(RuntimeEnvironment*) const
{
    return value;
}

ValuePtr StringLiteral::eval(RuntimeEnvironment*) const
{
    return value;
}

ValuePtr BoolLiteral::eval(RuntimeEnvironment*) const
{
    return value;
}

ValuePtr Identifier::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalIdentifier(*this, runtimeEnv);
}

RightValuePtr Identifier::evalToRightValue(RuntimeEnvironment* runtimeEnv) const
{
    // Reads the slot directly instead of making a place and reading that, which matters because
    // names are read so often.
    return InterpreterNS::evalIdentifierValue(*this, runtimeEnv);
}

ValuePtr FullyQualifiedIdentifier::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::packageMember(runtimeEnv, pkgName, id, pkgToken, idToken);
}

RightValuePtr FullyQualifiedIdentifier::evalToRightValue(RuntimeEnvironment* runtimeEnv) const
{
    return eval(runtimeEnv)->asRightValue();
}

ValuePtr FieldAccessExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalFieldAccess(*this, runtimeEnv);
}

RightValuePtr FieldAccessExpression::evalToRightValue(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalFieldAccess(*this, runtimeEnv)->asRightValue();
}

ValuePtr IndexedAccessExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalIndexedAccess(*this, runtimeEnv);
}

RightValuePtr IndexedAccessExpression::evalToRightValue(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalIndexedAccess(*this, runtimeEnv)->asRightValue();
}

ValuePtr InvocationExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalInvocation(*this, runtimeEnv);
}

ValuePtr ListExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalList(*this, runtimeEnv);
}

ValuePtr RecordExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalRecord(*this, runtimeEnv);
}

ValuePtr CartesianProductExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalCartesianProduct(*this, runtimeEnv);
}

ValuePtr SummationExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalChain(*this, InterpreterNS::additiveOperator, runtimeEnv);
}

ValuePtr MultiplicationExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalProductChain(*this, runtimeEnv);
}

ValuePtr IdInExpSuchThatExp::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalSelection(*this, runtimeEnv);
}

ValuePtr ExpSuchThatIdInExpAndExp::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalMapping(*this, runtimeEnv);
}

ValuePtr LambdaExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    // Only the function value is made here; the body runs when the value is called.
    return new InterpreterNS::UserDefinedFunction(runtimeEnv, fnDecl);
}

ValuePtr BackwardCompatibleExp::eval(RuntimeEnvironment* runtimeEnv) const
{
    // The inner expression goes through the hook, so the debugger can stop at it separately from
    // this wrapper.
    return evalWithDebugHook(*innerExp, runtimeEnv);
}

RightValuePtr BackwardCompatibleExp::evalToRightValue(RuntimeEnvironment* runtimeEnv) const
{
    // A void result is not refused here; evalRightValue, when it evaluates this node, makes that
    // test.
    return evalWithDebugHook(*innerExp, runtimeEnv)->asRightValue();
}

ValuePtr IsDefinedExp::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalIsDefined(*this, runtimeEnv);
}

ValuePtr AndExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    const boost::intrusive_ptr<BoolValue> left = evalAs<BoolValue>(*leftExp, runtimeEnv);
    // A false left operand decides the result, and the right one is neither evaluated nor checked
    // for its type: False And 3 gives false, while True And 3 is a type error.
    if (!left->getBool())
        return left;
    return evalAs<BoolValue>(*rightExp, runtimeEnv);
}

ValuePtr OrExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    const boost::intrusive_ptr<BoolValue> left = evalAs<BoolValue>(*leftExp, runtimeEnv);
    // The mirror image of And: a true left operand is returned without touching the right one.
    if (left->getBool())
        return left;
    return evalAs<BoolValue>(*rightExp, runtimeEnv);
}

ValuePtr NotExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return BoolValue::fromBool(!evalAs<BoolValue>(*exp, runtimeEnv)->getBool());
}

ValuePtr UnaryMinusExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return evalRightValue(*exp, runtimeEnv)->unaryMinus(beginSourcePosition, *runtimeEnv);
}

ValuePtr UnaryPlusExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    // Any value passes unchanged, whatever its type; only the void value is refused, by
    // evalRightValue.
    return evalRightValue(*exp, runtimeEnv);
}

ValuePtr IsInExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalIsIn(*this, runtimeEnv);
}

ValuePtr DotDotExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalDotDot(*this, runtimeEnv);
}

ValuePtr ColonExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    // The whole colon expression is the operator's range.
    return InterpreterNS::evalBinary(*this, BinaryOperator::Colon, runtimeEnv, beginSourcePosition,
                                     endSourcePosition);
}

ValuePtr ScopedExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return Expression::eval(runtimeEnv);
}

ValuePtr ProductExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalProduct(*this, runtimeEnv);
}

ValuePtr PowerExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::evalPower(*this, runtimeEnv);
}

ValuePtr ModuloExpression::eval(RuntimeEnvironment* runtimeEnv) const
{
    return Expression::eval(runtimeEnv);
}

// The two-operand operators with a table, each over its operator's range.
#define ZARTA_BINARY_OPERATOR_EVAL(Class, op)                                                      \
    ValuePtr Class::eval(RuntimeEnvironment* runtimeEnv) const                                     \
    {                                                                                              \
        return InterpreterNS::evalBinary(*this, BinaryOperator::op, runtimeEnv);                   \
    }
// Each line defines eval for one class by way of evalBinary, so these operators evaluate their
// right operand first. Product, power and colon are absent because they have their own versions
// above.
ZARTA_BINARY_OPERATOR_EVAL(SumExpression, Plus)
ZARTA_BINARY_OPERATOR_EVAL(SubtractionExpression, Minus)
ZARTA_BINARY_OPERATOR_EVAL(DivisionExpression, Divide)
ZARTA_BINARY_OPERATOR_EVAL(LessThanExpression, Less)
ZARTA_BINARY_OPERATOR_EVAL(LessOrEqualExpression, LessOrEqual)
ZARTA_BINARY_OPERATOR_EVAL(EqualExpression, Equal)
ZARTA_BINARY_OPERATOR_EVAL(NotEqualExpression, NotEqual)
ZARTA_BINARY_OPERATOR_EVAL(GreaterOrEqualExpression, GreaterOrEqual)
ZARTA_BINARY_OPERATOR_EVAL(GreaterThanExpression, Greater)
#undef ZARTA_BINARY_OPERATOR_EVAL

} // namespace Zarta::AST
