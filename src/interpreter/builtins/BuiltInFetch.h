// The fetches that built-in bodies use beyond evalArgAs and evalRefArgAs: lists of integers or
// ring elements, arguments of one of several classes, and the small helpers that every body
// shares (argument by value, machine integers of user numbers, new values of results).
#ifndef ZARTA_INTERPRETER_BUILTINFETCH_H
#define ZARTA_INTERPRETER_BUILTINFETCH_H

#include "builtins/BuiltIns.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "runtime/Evaluation.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/ring.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {

class ErrorValue;
class QQValue;
class RecordValue;

template <> struct TypeOf<QQValue>
{
    static constexpr ValueType type = ValueType::RAT;
};
template <> struct TypeOf<RecordValue>
{
    static constexpr ValueType type = ValueType::RECORD;
};
template <> struct TypeOf<ErrorValue>
{
    static constexpr ValueType type = ValueType::ERROR;
};
template <> struct TypeOf<IdealValue>
{
    static constexpr ValueType type = ValueType::IDEAL;
};
template <> struct TypeOf<MatrixValue>
{
    static constexpr ValueType type = ValueType::MAT;
};
template <> struct TypeOf<RingHomValue>
{
    static constexpr ValueType type = ValueType::RINGHOM;
};

// Argument i of invocation evaluated by value: its right value, never VOID.
RightValuePtr evalArgByValue(const AST::InvocationExpression& invocation, std::size_t i,
                             RuntimeEnvironment* runtimeEnv);

// The expression of argument i, for messages.
inline const AST::Expression& argExpression(const AST::InvocationExpression& invocation,
                                            std::size_t i)
{
    return *invocation.args[i].exp;
}

// Argument i as a list whose entries are all INTs: their integers in list order. A value that
// is no LIST fails as evalArgAs does; an entry of another class raises "List of INT is
// required" at the argument.
std::vector<ZZ> evalArgAsListOfZZ(const AST::InvocationExpression& invocation, std::size_t i,
                                  RuntimeEnvironment* runtimeEnv);
// The same for RINGELEM entries: copies of their elements, rings not compared ("List of
// RINGELEM is required").
std::vector<RingElem> evalArgAsListOfRingElem(const AST::InvocationExpression& invocation,
                                              std::size_t i, RuntimeEnvironment* runtimeEnv);

// Argument i as a list of RINGELEM, INT or RAT entries turned into ring elements: a RINGELEM
// unchanged, a number as an element of the ring of the first RINGELEM entry, else of the
// rationals when an entry is a RAT, else of the integers. "A list containing RINGELEM, ZZ or QQ
// values is required" at the argument for any other entry.
std::vector<RingElem> evalArgAsListOfRingElems(const AST::InvocationExpression& invocation,
                                               std::size_t i, RuntimeEnvironment* runtimeEnv);
// The same with the numbers mapped into R.
std::vector<RingElem> evalArgAsListOfRingElems(const AST::InvocationExpression& invocation,
                                               std::size_t i, RuntimeEnvironment* runtimeEnv,
                                               const ring& R);
// The ring that the one-argument form above chooses for list.
ring ringForListOfRingElems(const ListValue& list);

// Argument i as a T1 (isT1 set) or a T2 (isT1 cleared); WrongTypeException expecting
// "<T1> or <T2>" at the argument otherwise.
template <typename T1, typename T2>
RightValuePtr evalArgAsT1orT2(const AST::InvocationExpression& invocation, std::size_t i,
                              RuntimeEnvironment* runtimeEnv, bool& isT1)
{
    RightValuePtr value = evalArgByValue(invocation, i, runtimeEnv);
    isT1 = isA<T1>(*value);
    if (isT1 || isA<T2>(*value))
        return value;
    throw WrongTypeException(std::string(expectedTypeName<T1>()) + " or " + expectedTypeName<T2>(),
                             typeNameOf(*value), argExpression(invocation, i));
}

// Argument i as an INT (which = 1), a RAT (2) or a RINGELEM (3); WrongTypeException expecting
// "INT, RAT or RINGELEM" at the argument otherwise.
RightValuePtr evalArgAsNumberOrRingElem(const AST::InvocationExpression& invocation, std::size_t i,
                                        RuntimeEnvironment* runtimeEnv, int& which);

// The value of N as a machine integer (-2^31..2^31-1) in n, answering whether it fits.
inline bool fitsMachineInteger(std::int32_t& n, const ZZ& N)
{
    return IsConvertible(n, N);
}

// Result makers: a new INT, RAT, RINGELEM or STRING; the shared booleans.
inline RightValuePtr newInt(ZZ N)
{
    return new ZZValue(std::move(N));
}
inline RightValuePtr newRat(QQ q)
{
    return new QQValue(std::move(q));
}
inline RightValuePtr newRingElem(RingElem x)
{
    return new RingElemValue(std::move(x));
}
inline RightValuePtr newString(std::string s)
{
    return new StringValue(std::move(s));
}
inline RightValuePtr boolValue(bool b)
{
    return BoolValue::fromBool(b);
}

} // namespace Zarta::InterpreterNS

#endif
