// The built-in functions of the language: their one registration list, the tests of the
// number of arguments, and the bodies of the list, string, stream, type and error built-ins.
#include "BuiltIns.h"

#include "Functions.h"
#include "OutputStream.h"
#include "ValuesAlgebra.h"
#include "ValuesContainers.h"

#include "Zarta/convert.h"

#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

std::int64_t checkNumberOfArgs(const AST::InvocationExpression& invocation, std::int64_t n)
{
    return checkNumberOfArgsInRange(invocation, n, n);
}

std::int64_t checkNumberOfArgsInRange(const AST::InvocationExpression& invocation, std::int64_t min,
                                      std::int64_t max)
{
    const auto found = static_cast<std::int64_t>(invocation.args.size());
    if (found < min || found > max)
        throw WrongNumberOfArgumentsException(invocation, found, min, max);
    return found;
}

namespace {

using Call = AST::InvocationExpression;

constexpr auto STRING_INDEX = static_cast<std::int32_t>(ValueType::STRING);
constexpr auto LIST_INDEX = static_cast<std::int32_t>(ValueType::LIST);
constexpr auto MAT_INDEX = static_cast<std::int32_t>(ValueType::MAT);
constexpr auto MATRIXROW_INDEX = static_cast<std::int32_t>(ValueType::MATRIXROW);

// --- Argument-count predicates, one per kind of built-in

bool argCountIs0(std::int64_t n)
{
    return n == 0;
}
bool argCountIs1(std::int64_t n)
{
    return n == 1;
}
bool argCountIs2(std::int64_t n)
{
    return n == 2;
}
bool argCountIs3(std::int64_t n)
{
    return n == 3;
}
bool argCountIs1or2(std::int64_t n)
{
    return n == 1 || n == 2;
}
bool argCountIsAny(std::int64_t)
{
    return true;
}

} // namespace

// The bodies, each under its built-in's name.
namespace BuiltInNS {

// len(STRING or LIST): the number of bytes or elements.
RightValuePtr len(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr value =
        boost::static_pointer_cast<RightValue>(runtimeEnv->evalArg(call.args[0], true));
    switch (value->getTypeIndex()) {
    case STRING_INDEX:
        return ZZValue::fromMachineInteger(
            static_cast<std::int64_t>(static_cast<const StringValue&>(*value).getString().size()));
    case LIST_INDEX:
        return ZZValue::fromMachineInteger(
            static_cast<std::int64_t>(static_cast<const ListValue&>(*value).size()));
    case MAT_INDEX:
        throw RuntimeException("len(Matrix) not allowed, use NumRows(matrix) instead", call);
    case MATRIXROW_INDEX:
        throw RuntimeException("len(MatrixRow) not allowed, use NumCols(matrix) instead", call);
    default:
        throw WrongTypeException("STRING or LIST", typeNameOf(*value), *call.args[0].exp);
    }
}

// append(ref L, V): V added at the end of the list L.
RightValuePtr append(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    // NB: the value first, so that append(L, L) adds the old L to the new one.
    RightValuePtr value = evalArgAs<RightValue>(call, 1, runtimeEnv);
    evalRefArgAs<ListValue>(call, 0, runtimeEnv)->addValue(std::move(value));
    return voidValue();
}

// insert(ref L, I, V): V inserted before element I of L.
RightValuePtr insert(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const RightValuePtr index = evalArgAs<RightValue>(call, 1, runtimeEnv);
    RightValuePtr value = evalArgAs<RightValue>(call, 2, runtimeEnv);
    const boost::intrusive_ptr<ListValue> list = evalRefArgAs<ListValue>(call, 0, runtimeEnv);
    list->insertValue(ListValue::checkIndex(*list, index, *call.args[1].exp), std::move(value));
    return voidValue();
}

// remove(ref L, I): element I of L removed.
RightValuePtr remove(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const RightValuePtr index = evalArgAs<RightValue>(call, 1, runtimeEnv);
    const boost::intrusive_ptr<ListValue> list = evalRefArgAs<ListValue>(call, 0, runtimeEnv);
    list->removeValue(ListValue::checkIndex(*list, index, *call.args[1].exp));
    return voidValue();
}

// reverse(ref L): L reversed in place.
RightValuePtr reverse(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    evalRefArgAs<ListValue>(call, 0, runtimeEnv)->reverse();
    return voidValue();
}

// NewList(N) or NewList(N, V): a new list of N times V (the integer 0 by default), the same
// value in every position.
RightValuePtr NewList(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const ZZ length = evalArgAs<ZZValue>(call, 0, runtimeEnv)->getZZ();
    std::int32_t n = 0;
    if (!IsConvertible(n, length) || n < 0)
        throw RuntimeException("invalid length", *call.args[0].exp);
    const RightValuePtr filler = arguments == 2 ? evalArgAs<RightValue>(call, 1, runtimeEnv)
                                                : RightValuePtr(ZZValue::fromMachineInteger(0));
    return new ListValue(std::vector<RightValuePtr>(static_cast<std::size_t>(n), filler));
}

// concat(L1, L2, ...): a new list of the elements of all the lists, in order.
RightValuePtr concat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ListValue> result(new ListValue());
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        const boost::intrusive_ptr<ListValue> list = evalArgAs<ListValue>(call, i, runtimeEnv);
        for (std::size_t j = 0; j < list->size(); ++j)
            result->addValue(list->getValue(j));
    }
    return result;
}

// type(V): V's type.
RightValuePtr type(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<RightValue>(call, 0, runtimeEnv)->getType();
}

// CurrentTypes(): the types bound at the top level, then the tag types.
RightValuePtr CurrentTypes(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 0);
    return runtimeEnv->getCurrentTypes();
}

// OpenOString(): a new string stream.
RightValuePtr OpenOString(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return new OutputStringStreamValue();
}

// close(S): closes the stream; a string stream gives its text.
RightValuePtr close(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<OutputStreamValue>(call, 0, runtimeEnv)->close(*runtimeEnv, call);
}

// sprint(V): V as Print would write it.
RightValuePtr sprint(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr value = evalArgAs<RightValue>(call, 0, runtimeEnv);
    const boost::intrusive_ptr<OutputStringStreamValue> stream(new OutputStringStreamValue());
    stream->printValue(*runtimeEnv, value, *call.args[0].exp);
    return stream->close(*runtimeEnv, call);
}

// error(Msg): raises a run-time error with the text Msg at the call.
RightValuePtr error(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const std::string message = evalArgAs<StringValue>(call, 0, runtimeEnv)->getString();
    throw RuntimeException(message.empty() ? std::string("error") : message, call);
}

// GetErrMesg(E): the message of the error E.
RightValuePtr GetErrMesg(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const ValuePtr value = runtimeEnv->evalArg(call.args[0], true);
    const auto* error = dynamic_cast<const ErrorValue*>(value.get());
    if (error == nullptr)
        throw WrongTypeException("ERROR", typeNameOf(static_cast<RightValue&>(*value)),
                                 *call.args[0].exp);
    return new StringValue(error->getMessage());
}

} // namespace BuiltInNS

namespace {

// The built-ins, in registration order: the name (also the body's in BuiltInNS) and the
// argument-count predicate.
#define ZARTA_BUILT_INS(X)                                                                         \
    X(len, argCountIs1)                                                                            \
    X(NewList, argCountIs1or2)                                                                     \
    X(concat, argCountIsAny)                                                                       \
    X(reverse, argCountIs1)                                                                        \
    X(append, argCountIs2)                                                                         \
    X(remove, argCountIs2)                                                                         \
    X(insert, argCountIs3)                                                                         \
    X(sprint, argCountIs1)                                                                         \
    X(GetErrMesg, argCountIs1)                                                                     \
    X(close, argCountIs1)                                                                          \
    X(OpenOString, argCountIs0)                                                                    \
    X(type, argCountIs1)                                                                           \
    X(CurrentTypes, argCountIs0)                                                                   \
    X(error, argCountIs1)

using BuiltInList = std::vector<std::pair<std::string, boost::intrusive_ptr<BuiltInFunction>>>;

BuiltInList* makeBuiltIns()
{
    auto* list = new BuiltInList();
#define ZARTA_REGISTER_BUILT_IN(name, predicate)                                                   \
    list->emplace_back(#name, new BuiltInFunction(BuiltInNS::name, predicate));
    ZARTA_BUILT_INS(ZARTA_REGISTER_BUILT_IN)
#undef ZARTA_REGISTER_BUILT_IN
    return list;
}

} // namespace

const BuiltInList& builtIns()
{
    // NB: deliberately leaked, so that no static destructor releases a function that a
    // runtime environment of another static object still binds.
    static const BuiltInList* const list = makeBuiltIns();
    return *list;
}

} // namespace Zarta::InterpreterNS
