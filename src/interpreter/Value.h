// The top of the interpreter's class tree of run-time values and the immutable values of
// integers, rationals, strings and booleans.
#ifndef ZARTA_INTERPRETER_VALUE_H
#define ZARTA_INTERPRETER_VALUE_H

#include "ReferenceCountedObject.h"

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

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

// An integer of unbounded size.
class ZZValue : public ImmutableRightValue
{
public:
    explicit ZZValue(ZZ value);
    ~ZZValue() override;

    // A copy of the integer held.
    ZZ getZZ() const { return myZZ; }

private:
    const ZZ myZZ;
};

// An exact rational number.
class QQValue : public ImmutableRightValue
{
public:
    explicit QQValue(QQ value);
    ~QQValue() override;

    // A copy of the rational held.
    QQ getQQ() const { return myQQ; }

private:
    const QQ myQQ;
};

// A byte string.
class StringValue : public ImmutableRightValue
{
public:
    explicit StringValue(std::string value);
    ~StringValue() override;

    // A copy of the string held.
    std::string getString() const { return myString; }

private:
    const std::string myString;
};

// A boolean. There are exactly two objects of this class, the shared true and false.
class BoolValue : public ImmutableRightValue
{
public:
    ~BoolValue() override;

    // The shared true value when b is true, else the shared false value. Created on first use,
    // which makes them safe to use from static initialisers, and never freed.
    static const boost::intrusive_ptr<BoolValue>& fromBool(bool b);

    // The boolean held.
    bool getBool() const { return myBool; }

private:
    explicit BoolValue(bool value) : myBool(value) {}

    const bool myBool;
};

} // namespace Zarta::InterpreterNS

#endif
