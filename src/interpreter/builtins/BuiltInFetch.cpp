// The fetches of built-in arguments beyond the plain typed ones: lists of integers and ring
// elements, and arguments of one of several classes.
#include "builtins/BuiltInFetch.h"

#include "runtime/Interpreter.h"
#include "runtime/Operators.h"

#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"

namespace Zarta::InterpreterNS {

RightValuePtr evalArgByValue(const AST::InvocationExpression& invocation, std::size_t i,
                             RuntimeEnvironment* runtimeEnv)
{
    // The cast is unchecked: it relies on evalArg, called with true, delivering a right value.
    return boost::static_pointer_cast<RightValue>(runtimeEnv->evalArg(invocation.args[i], true));
}

namespace {

// The entries of argument i when they are all Ts, through take; "List of <T> is required" at
// the argument at the first entry of another class.
template <typename T, typename Object, typename Take>
std::vector<Object> listOf(const AST::InvocationExpression& invocation, std::size_t i,
                           RuntimeEnvironment* runtimeEnv, Take take)
{
    // The argument is evaluated once, here; the loop below only reads the entries of the resulting
    // list. An empty list gives an empty vector, whatever T is.
    const boost::intrusive_ptr<ListValue> list = evalArgAs<ListValue>(invocation, i, runtimeEnv);
    std::vector<Object> result;
    result.reserve(list->size());
    for (std::size_t j = 0; j < list->size(); ++j) {
        const RightValuePtr& entry = list->getValue(j);
        // This test is what makes the static_cast below valid. The error points at the whole
        // argument, not at the entry that failed.
        if (!isA<T>(*entry))
            throw RuntimeException(std::string("List of ") + expectedTypeName<T>() + " is required",
                                   argExpression(invocation, i));
        result.push_back(take(static_cast<const T&>(*entry)));
    }
    return result;
}

} // namespace

std::vector<ZZ> evalArgAsListOfZZ(const AST::InvocationExpression& invocation, std::size_t i,
                                  RuntimeEnvironment* runtimeEnv)
{
    return listOf<ZZValue, ZZ>(invocation, i, runtimeEnv,
                               [](const ZZValue& value) { return value.getZZ(); });
}

std::vector<RingElem> evalArgAsListOfRingElem(const AST::InvocationExpression& invocation,
                                              std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return listOf<RingElemValue, RingElem>(
        invocation, i, runtimeEnv, [](const RingElemValue& value) { return value.getRingElem(); });
}

// The first RINGELEM decides, even when numbers stand before it: [1, 2/3, x] gives the ring of x,
// [1, 2/3] the rationals, and [1, 2] or an empty list the integers.
ring ringForListOfRingElems(const ListValue& list)
{
    bool hasRational = false;
    for (std::size_t j = 0; j < list.size(); ++j) {
        const RightValue& entry = *list.getValue(j);
        if (isA<RingElemValue>(entry))
            return owner(static_cast<const RingElemValue&>(entry).getRingElem());
        // The flag cannot return at once, because a later RINGELEM still takes precedence over a
        // RAT. Entries of other classes are passed over here; refusing them is left to the
        // conversion of the list.
        hasRational = hasRational || isA<QQValue>(entry);
    }
    return hasRational ? RingQ() : RingZ();
}

std::vector<RingElem> evalArgAsListOfRingElems(const AST::InvocationExpression& invocation,
                                               std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ListValue> list = evalArgAs<ListValue>(invocation, i, runtimeEnv);
    std::vector<RingElem> result;
    // The ring is chosen from the list already evaluated, so the argument's side effects happen
    // once.
    listToRingElems(result, *list, argExpression(invocation, i), ringForListOfRingElems(*list));
    return result;
}

std::vector<RingElem> evalArgAsListOfRingElems(const AST::InvocationExpression& invocation,
                                               std::size_t i, RuntimeEnvironment* runtimeEnv,
                                               const ring& R)
{
    const boost::intrusive_ptr<ListValue> list = evalArgAs<ListValue>(invocation, i, runtimeEnv);
    std::vector<RingElem> result;
    // R replaces the search for a ring, so a list of plain numbers also lands in the ring the
    // caller wants.
    listToRingElems(result, *list, argExpression(invocation, i), R);
    return result;
}

RightValuePtr evalArgAsNumberOrRingElem(const AST::InvocationExpression& invocation, std::size_t i,
                                        RuntimeEnvironment* runtimeEnv, int& which)
{
    RightValuePtr value = evalArgByValue(invocation, i, runtimeEnv);
    // The code in which tells the caller which static_cast fits the returned value. It is set only
    // on success; when the exception is thrown it keeps its old content.
    if (isA<ZZValue>(*value))
        which = 1;
    else if (isA<QQValue>(*value))
        which = 2;
    else if (isA<RingElemValue>(*value))
        which = 3;
    else
        throw WrongTypeException("INT, RAT or RINGELEM", typeNameOf(*value),
                                 argExpression(invocation, i));
    return value;
}

} // namespace Zarta::InterpreterNS
