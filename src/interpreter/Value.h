// The top of the interpreter's class tree of run-time values.
#ifndef ZARTA_INTERPRETER_VALUE_H
#define ZARTA_INTERPRETER_VALUE_H

#include "LineProviders.h"

namespace Zarta::InterpreterNS {

// Base of every run-time value. Values live on the heap and are held only through
// boost::intrusive_ptr; the last release deletes them.
class Value : public LexerNS::ReferenceCountedObject
{
public:
    ~Value() override;

protected:
    Value() = default;
};

// A value that can be computed and stored, as opposed to a place that names one.
class RightValue : public Value
{
public:
    ~RightValue() override;

protected:
    RightValue() = default;
};

// A right value that never changes after construction, so it is shared, never cloned.
class ImmutableRightValue : public RightValue
{
public:
    ~ImmutableRightValue() override;

protected:
    ImmutableRightValue() = default;
};

} // namespace Zarta::InterpreterNS

#endif
