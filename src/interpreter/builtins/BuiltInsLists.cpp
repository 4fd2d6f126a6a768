// The list, string and record built-ins: lists built, measured, folded, cut and changed in
// place, strings to and from character codes, the fields of a record and printing into a
// string.
#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"

#include "core/OutputStream.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "runtime/Operators.h"
#include "runtime/PolynomialSum.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

// The sum of the list's elements and the start value (when not null) in one pass, where the
// fold of sum adds each element to an ever longer accumulator, quadratic in the number of
// terms: when they are INTs, RATs and polynomials of one sparse polynomial ring with exact
// additions, at least one a polynomial, so that every grouping gives the fold's element. The
// fold takes the start value, then the elements from the end: the numbers before the first
// polynomial it meets add up as numbers, and the polynomial takes their sum into its ring;
// every later number goes into the ring alone. Null, for the fold, otherwise, and where one of
// those numbers is not an element of the ring (the fold's error). Polls the library's
// interrupt.
RightValuePtr sumInOnePass(const ListValue& list, const RightValue* start)
{
    std::vector<const RightValue*> order;
    order.reserve(list.size() + 1);
    if (start != nullptr)
        order.push_back(start);
    for (std::size_t i = list.size(); i-- > 0;)
        order.push_back(list.getValue(i).get());
    const auto firstPolynomial = std::find_if(
        order.begin(), order.end(), [](const RightValue* v) { return isA<RingElemValue>(*v); });
    if (order.size() < 2 || firstPolynomial == order.end())
        return nullptr;
    const ring& R = owner(static_cast<const RingElemValue&>(**firstPolynomial).getRingElem());
    if (!isSummableRing(R))
        return nullptr;
    PolynomialSum total(SparsePolyRing(R), [] { CheckForInterrupt("sum"); });
    RingElem summand(R);
    if (firstPolynomial != order.begin()) {
        QQ numbers;
        for (auto it = order.begin(); it != firstPolynomial; ++it) {
            if (isA<ZZValue>(**it))
                numbers += static_cast<const ZZValue&>(**it).getZZ();
            else if (isA<QQValue>(**it))
                numbers = numbers + static_cast<const QQValue&>(**it).getQQ();
            else
                return nullptr;
        }
        // NB: the number as the fold leaves it, an INT when integral.
        const RightValuePtr number = IsIntegral(numbers)
                                         ? RightValuePtr(new ZZValue(num(numbers)))
                                         : RightValuePtr(new QQValue(std::move(numbers)));
        if (!OperatorChain::isSummand(*number, summand))
            return nullptr;
        total.addClear(summand);
    }
    for (auto it = firstPolynomial; it != order.end(); ++it) {
        if ((it - firstPolynomial) % 2048 == 2047)
            CheckForInterrupt("sum");
        if (!OperatorChain::isSummand(**it, summand))
            return nullptr;
        total.addClear(summand);
    }
    return new RingElemValue(total.takeTotal());
}

// sum and product: L folded from its end, ai op accumulator, through the operator table of op;
// with two arguments the second is the first accumulator. Any failure of an operation but an
// interrupt becomes "Some elements have incompatible types for the <word>" at L.
RightValuePtr fold(const Call& call, RuntimeEnvironment* runtimeEnv, BinaryOperator op,
                   std::int64_t emptyValue, const char* word)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const boost::intrusive_ptr<ListValue> list = evalArgAs<ListValue>(call, 0, runtimeEnv);
    std::size_t next = list->size();
    RightValuePtr accumulator;
    if (arguments == 2)
        accumulator = evalArgByValue(call, 1, runtimeEnv);
    if (op == BinaryOperator::Plus) {
        // NB: the same element as the fold gives, found in one pass.
        const RightValuePtr sum = sumInOnePass(*list, accumulator.get());
        if (sum)
            return sum;
    }
    if (arguments != 2) {
        if (next == 0)
            return ZZValue::fromMachineInteger(emptyValue);
        accumulator = list->getValue(--next);
    }
    const AST::Expression& where = argExpression(call, 0);
    try {
        while (next > 0)
            accumulator = binaryOperator(op, *runtimeEnv, list->getValue(--next), accumulator,
                                         where.beginSourcePosition, where.endSourcePosition);
    } catch (const InterruptException&) {
        throw;
    } catch (const RuntimeException&) {
        throw RuntimeException(std::string("Some elements have incompatible types for the ") + word,
                               where);
    }
    return accumulator;
}

// The length argument of NewList, first and last: "invalid length" at the argument unless it
// is a machine integer of at least 0.
std::size_t lengthArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<ZZValue> length = evalArgAs<ZZValue>(call, i, runtimeEnv);
    std::int32_t n = 0;
    if (!fitsMachineInteger(n, length->getZZ()) || n < 0)
        throw RuntimeException("invalid length", argExpression(call, i));
    return static_cast<std::size_t>(n);
}

// first and last: one element of L itself, or a new list of N elements of L from its start
// (fromEnd false) or its end, in list order.
RightValuePtr firstOrLast(const Call& call, RuntimeEnvironment* runtimeEnv, bool fromEnd)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const boost::intrusive_ptr<ListValue> list = evalArgAs<ListValue>(call, 0, runtimeEnv);
    if (arguments == 1) {
        if (list->empty())
            throw IndexOutOfRangeException(ZZ(1), 0, argExpression(call, 0));
        return list->getValue(fromEnd ? list->size() - 1 : 0);
    }
    const std::size_t n = lengthArg(call, 1, runtimeEnv);
    if (n > list->size())
        throw RuntimeException("value greater than list length", argExpression(call, 1));
    const std::size_t start = fromEnd ? list->size() - n : 0;
    std::vector<RightValuePtr> elements;
    elements.reserve(n);
    for (std::size_t j = start; j < start + n; ++j)
        elements.push_back(list->getValue(j));
    return new ListValue(std::move(elements));
}

// The byte of a character code: false unless code is an INT in 0..255.
bool byteOf(const RightValue& code, char& byte)
{
    if (!isA<ZZValue>(code))
        return false;
    std::int32_t n = 0;
    if (!fitsMachineInteger(n, static_cast<const ZZValue&>(code).getZZ()) || n < 0 || n > 255)
        return false;
    byte = static_cast<char>(static_cast<unsigned char>(n));
    return true;
}

} // namespace

namespace BuiltInNS {

using Call = AST::InvocationExpression;

// len(X): the bytes of a STRING, the elements of a LIST, the terms of a polynomial.
RightValuePtr len(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr value = evalArgByValue(call, 0, runtimeEnv);
    switch (static_cast<ValueType>(value->getTypeIndex())) {
    case ValueType::STRING:
        return ZZValue::fromMachineInteger(
            static_cast<std::int64_t>(static_cast<const StringValue&>(*value).getString().size()));
    case ValueType::LIST:
        return ZZValue::fromMachineInteger(
            static_cast<std::int64_t>(static_cast<const ListValue&>(*value).size()));
    case ValueType::RINGELEM:
        return ZZValue::fromMachineInteger(
            Zarta::NumTerms(static_cast<const RingElemValue&>(*value).getRingElem()));
    case ValueType::MAT:
        throw RuntimeException("len(Matrix) not allowed, use NumRows(matrix) instead",
                               argExpression(call, 0));
    case ValueType::MATRIXROW:
        throw RuntimeException("len(MatrixRow) not allowed, use NumCols(matrix) instead",
                               argExpression(call, 0));
    default:
        throw WrongTypeException("LIST or RINGELEM or STRING", typeNameOf(*value),
                                 argExpression(call, 0));
    }
}

RightValuePtr sum(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return fold(call, runtimeEnv, BinaryOperator::Plus, 0, "sum");
}

RightValuePtr product(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return fold(call, runtimeEnv, BinaryOperator::Times, 1, "product");
}

// NewList(N) or NewList(N, V): a new list of N times V (the integer 0 by default), the same
// value in every position. V is not evaluated when N is refused.
RightValuePtr NewList(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const std::size_t n = lengthArg(call, 0, runtimeEnv);
    const RightValuePtr filler = arguments == 2 ? evalArgAs<RightValue>(call, 1, runtimeEnv)
                                                : RightValuePtr(ZZValue::fromMachineInteger(0));
    return new ListValue(std::vector<RightValuePtr>(n, filler));
}

RightValuePtr first(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return firstOrLast(call, runtimeEnv, false);
}

RightValuePtr last(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return firstOrLast(call, runtimeEnv, true);
}

// ScalarProduct(L1, L2): 0 + L1[1]*L2[1] + ... in this order.
RightValuePtr ScalarProduct(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const boost::intrusive_ptr<ListValue> left = evalArgAs<ListValue>(call, 0, runtimeEnv);
    const boost::intrusive_ptr<ListValue> right = evalArgAs<ListValue>(call, 1, runtimeEnv);
    const LexerNS::SourcePosition& begin = argExpression(call, 0).beginSourcePosition;
    const LexerNS::SourcePosition& end = argExpression(call, 1).endSourcePosition;
    if (left->size() != right->size())
        throw RuntimeException("The arguments must be lists of the same size", begin, end);
    RightValuePtr accumulator = ZZValue::fromMachineInteger(0);
    try {
        for (std::size_t j = 0; j < left->size(); ++j) {
            RightValuePtr term = binaryOperator(BinaryOperator::Times, *runtimeEnv,
                                                left->getValue(j), right->getValue(j), begin, end);
            accumulator = binaryOperator(BinaryOperator::Plus, *runtimeEnv, accumulator,
                                         std::move(term), begin, end);
        }
    } catch (const InterruptException&) {
        throw;
    } catch (const RuntimeException&) {
        throw RuntimeException("Some elements have incompatible types for the scalar product",
                               begin, end);
    }
    return accumulator;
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

// reversed(L): a new list of L's elements from the last to the first.
RightValuePtr reversed(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<ListValue> list = evalArgAs<ListValue>(call, 0, runtimeEnv);
    std::vector<RightValuePtr> elements;
    elements.reserve(list->size());
    for (std::size_t j = list->size(); j > 0; --j)
        elements.push_back(list->getValue(j - 1));
    return new ListValue(std::move(elements));
}

// reverse(ref L): L reversed in place.
RightValuePtr reverse(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    evalRefArgAs<ListValue>(call, 0, runtimeEnv)->reverse();
    return voidValue();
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

// remove(ref L, I): element I of L removed.
RightValuePtr remove(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const RightValuePtr index = evalArgAs<RightValue>(call, 1, runtimeEnv);
    const boost::intrusive_ptr<ListValue> list = evalRefArgAs<ListValue>(call, 0, runtimeEnv);
    list->removeValue(ListValue::checkIndex(*list, index, argExpression(call, 1)));
    return voidValue();
}

// insert(ref L, I, V): V inserted before element I of L.
RightValuePtr insert(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const RightValuePtr index = evalArgAs<RightValue>(call, 1, runtimeEnv);
    RightValuePtr value = evalArgAs<RightValue>(call, 2, runtimeEnv);
    const boost::intrusive_ptr<ListValue> list = evalRefArgAs<ListValue>(call, 0, runtimeEnv);
    list->insertValue(ListValue::checkIndex(*list, index, argExpression(call, 1)),
                      std::move(value));
    return voidValue();
}

// ConcatList([L1, L2, ...]): a new list of the elements of the lists, in order.
RightValuePtr ConcatList(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<ListValue> lists = evalArgAs<ListValue>(call, 0, runtimeEnv);
    const boost::intrusive_ptr<ListValue> result(new ListValue());
    for (std::size_t i = 0; i < lists->size(); ++i) {
        const RightValue& entry = *lists->getValue(i);
        if (!isA<ListValue>(entry))
            throw RuntimeException("The argument is not a list of lists", argExpression(call, 0));
        const auto& list = static_cast<const ListValue&>(entry);
        for (std::size_t j = 0; j < list.size(); ++j)
            result->addValue(list.getValue(j));
    }
    return result;
}

// fields(R): the field names of a record, in byte order.
RightValuePtr fields(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<RecordValue>(call, 0, runtimeEnv)->getFieldNames();
}

// ascii(X): the codes of a string's bytes, or the string of one code or of a list of codes.
RightValuePtr ascii(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr value = evalArgByValue(call, 0, runtimeEnv);
    if (isA<StringValue>(*value)) {
        const std::string& text = static_cast<const StringValue&>(*value).getString();
        std::vector<std::int64_t> codes;
        codes.reserve(text.size());
        for (const char c : text)
            codes.push_back(static_cast<unsigned char>(c));
        return new ListValue(codes);
    }
    if (isA<ZZValue>(*value)) {
        char byte = 0;
        if (!byteOf(*value, byte))
            throw RuntimeException(
                "When the argument is an integer, it must be in the range [0..255]",
                argExpression(call, 0));
        return newString(std::string(1, byte));
    }
    if (isA<ListValue>(*value)) {
        const auto& codes = static_cast<const ListValue&>(*value);
        std::string text;
        text.reserve(codes.size());
        for (std::size_t j = 0; j < codes.size(); ++j) {
            char byte = 0;
            if (!byteOf(*codes.getValue(j), byte))
                throw RuntimeException("When the argument is a list, it must be a list of "
                                       "integers only in the range [0..255]",
                                       argExpression(call, 0));
            text.push_back(byte);
        }
        return newString(std::move(text));
    }
    throw WrongTypeException("LIST, STRING or INT", typeNameOf(*value), argExpression(call, 0));
}

// sprint(V): V as Print would write it, without a line end.
RightValuePtr sprint(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<OutputStringStreamValue> stream(new OutputStringStreamValue());
    const RightValuePtr value = evalArgAs<RightValue>(call, 0, runtimeEnv);
    stream->printValue(*runtimeEnv, value, argExpression(call, 0));
    return stream->close(*runtimeEnv, call);
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS
