// The top of the interpreter's class tree of run-time values and the immutable values of
// integers, rationals, strings and booleans.
#include "Value.h"

#include <utility>

namespace Zarta::InterpreterNS {

Value::~Value() = default;

RightValue::~RightValue() = default;

ImmutableRightValue::~ImmutableRightValue() = default;

ZZValue::ZZValue(ZZ value) : myZZ(std::move(value)) {}

ZZValue::~ZZValue() = default;

QQValue::QQValue(QQ value) : myQQ(std::move(value)) {}

QQValue::~QQValue() = default;

StringValue::StringValue(std::string value) : myString(std::move(value)) {}

StringValue::~StringValue() = default;

BoolValue::~BoolValue() = default;

const boost::intrusive_ptr<BoolValue>& BoolValue::fromBool(bool b)
{
    // NB: deliberately leaked, so that no static destructor can release a value that a
    // syntax tree or another static object still holds.
    static const auto* const trueValue = new boost::intrusive_ptr<BoolValue>(new BoolValue(true));
    static const auto* const falseValue = new boost::intrusive_ptr<BoolValue>(new BoolValue(false));
    return b ? *trueValue : *falseValue;
}

} // namespace Zarta::InterpreterNS
