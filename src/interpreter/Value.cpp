// The top of the interpreter's class tree of run-time values.
#include "Value.h"

namespace Zarta::InterpreterNS {

Value::~Value() = default;

RightValue::~RightValue() = default;

ImmutableRightValue::~ImmutableRightValue() = default;

} // namespace Zarta::InterpreterNS
