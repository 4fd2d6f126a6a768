// The run-time value tree's defaults, the built-in types, and the scalar values with their
// shared instances.
#include "core/Value.h"

#include "core/OutputStream.h"
#include "core/RuntimeException.h"
#include "core/RuntimeServices.h"

#include "Zarta/convert.h"

#include <array>
#include <new>
#include <ostream>
#include <sstream>
#include <utility>

namespace Zarta::InterpreterNS {

namespace {

// Supplies the fallback behaviour of run-time values and the concrete type, integer, rational,
// string, boolean, void and error values. getType leads to one shared table of TypeValues, and
// dump writes the text that the stream operators and toString pass on. Indexing or negating a
// value whose class does not override the operation raises an error naming its type. Small
// integers recycle their GMP memory through a per-thread stack: ~ZZValue pushes, the SpareInteger
// constructor pops, and an object destroyed at thread end frees the rest. The names below are
// looked up by ValueType, so the macro's list must keep the enumerators' order.
constexpr std::array<const char*, TypeValue::NUM_OF_DISPATCHABLE_TYPES> typeNames = {
#define ZARTA_VALUE_TYPE_NAME(name, id) #name,
    ZARTA_VALUE_TYPES(ZARTA_VALUE_TYPE_NAME)
#undef ZARTA_VALUE_TYPE_NAME
};

// NB: the shared instances below are deliberately leaked, so that no static destructor can
// release a value that a syntax tree or another static object still holds.
const std::array<TypeValuePtr, TypeValue::NUM_OF_DISPATCHABLE_TYPES>& builtInTypes()
{
    // The lambda runs once, on first use, and each entry gets its own array position as dispatch
    // index. TypeValue::get and isProperSubtypeOf both depend on that match.
    static const auto* const types = [] {
        auto* result = new std::array<TypeValuePtr, TypeValue::NUM_OF_DISPATCHABLE_TYPES>();
        for (std::int32_t i = 0; i < TypeValue::NUM_OF_DISPATCHABLE_TYPES; ++i)
            (*result)[static_cast<std::size_t>(i)] =
                new TypeValue(typeNames[static_cast<std::size_t>(i)], i);
        return result;
    }();
    return *types;
}

} // namespace

// Unlike TypeValue::get(std::int32_t), this does not check the range: type must be one of the
// dispatchable enumerators.
const char* valueTypeName(ValueType type)
{
    return typeNames[static_cast<std::size_t>(type)];
}

// ---------------------------------------------------------------------------------------------
// Value

Value::~Value() = default;

// Reached when a class has no integer indexing of its own. The error covers the target rather than
// the index, and asRightValue comes first so that the type named is that of the underlying right
// value.
ValuePtr Value::indexedByInteger(const boost::intrusive_ptr<ZZValue>& /*index*/,
                                 const LexerNS::SourcePosition& targetBegin,
                                 const LexerNS::SourcePosition& targetEnd,
                                 const LexerNS::SourcePosition& /*indexBegin*/,
                                 const LexerNS::SourcePosition& /*indexEnd*/) const
{
    throw NonIntegerIndexableException(asRightValue()->getType()->getName(), targetBegin,
                                       targetEnd);
}

ValuePtr Value::indexedByString(const boost::intrusive_ptr<StringValue>& /*name*/,
                                const LexerNS::SourcePosition& targetBegin,
                                const LexerNS::SourcePosition& targetEnd,
                                const LexerNS::SourcePosition& /*indexBegin*/,
                                const LexerNS::SourcePosition& /*indexEnd*/) const
{
    throw NonStringIndexableException(asRightValue()->getType()->getName(), targetBegin, targetEnd);
}

// Answers without raising anything, and has to agree with indexedByInteger: StringValue overrides
// the two together.
bool Value::canBeIndexedByInteger() const
{
    return false;
}

bool Value::canBeIndexedByString() const
{
    return false;
}

std::ostream& operator<<(std::ostream& out, const Value& value)
{
    return value.dump(out);
}

// Prints the value pointed to, not the address; the pointer must not be empty.
std::ostream& operator<<(std::ostream& out, const ValuePtr& value)
{
    return value->dump(out);
}

// Gives the dump form, so a string value comes back with its quotes and escapes, not as its bare
// text.
std::string toString(const Value& value)
{
    std::ostringstream out;
    value.dump(out);
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// RightValue and ImmutableRightValue

RightValue::~RightValue() = default;

// Shares this object instead of copying it. The cast is needed because the method is const while
// RightValuePtr points to a non-const value.
RightValuePtr RightValue::asRightValue() const
{
    return const_cast<RightValue*>(this);
}

RightValuePtr RightValue::untagged() const
{
    return const_cast<RightValue*>(this);
}

// The default for types without negation; the error covers just the operator's single character,
// used as both ends of the range.
RightValuePtr RightValue::unaryMinus(const LexerNS::SourcePosition& operatorPosition,
                                     RuntimeServices& /*runtime*/) const
{
    throw RuntimeException("I don't know how to \"negate\" a " + getType()->getName(),
                           operatorPosition, operatorPosition);
}

// Returning the same object is sound as long as nobody can change it, which fits the false
// defaults of isMutable and needsToBeCopiedBeforeChanges. A class with changeable contents must
// override clone as well.
RightValuePtr RightValue::clone() const
{
    return const_cast<RightValue*>(this);
}

bool RightValue::needsToBeCopiedBeforeChanges() const
{
    return false;
}

bool RightValue::isMutable() const
{
    return false;
}

void RightValue::describe(const OutputStreamPtr& stream) const
{
    stream->print("A value of type " + getType()->getName());
    stream->newline();
}

ImmutableRightValue::~ImmutableRightValue() = default;

// ---------------------------------------------------------------------------------------------
// TypeValue

TypeValue::TypeValue(std::string name, std::int32_t index)
    : dispatchIndex(index), myName(std::move(name))
{}

TypeValue::~TypeValue() = default;

const TypeValuePtr& TypeValue::get(ValueType type)
{
    return builtInTypes()[static_cast<std::size_t>(type)];
}

// For indices that come as plain numbers, hence the assertion that the ValueType overload does
// without. The reference stays valid until the program ends, since the table is never freed.
const TypeValuePtr& TypeValue::get(std::int32_t index)
{
    ZARTA_FRONT_END_ASSERT_NAMED(index >= 0 && index < NUM_OF_DISPATCHABLE_TYPES,
                                 "index>=0 && index<TypeValue::NUM_OF_DISPATCHABLE_TYPES");
    return builtInTypes()[static_cast<std::size_t>(index)];
}

// Encodes two chains: INT below RAT below RINGELEM, and RINGHOM below FUNCTION. The relation is
// proper, so INT against INT is false. Nothing is followed transitively here, which is why INT
// lists RINGELEM explicitly; a new type in a chain must be added to each case beneath it.
bool TypeValue::isProperSubtypeOf(std::int32_t other) const
{
    ZARTA_FRONT_END_ASSERT_NAMED(dispatchIndex >= 0 && dispatchIndex < NUM_OF_DISPATCHABLE_TYPES,
                                 "dispatchIndex>=0 && dispatchIndex<NUM_OF_DISPATCHABLE_TYPES");
    switch (static_cast<ValueType>(dispatchIndex)) {
    case ValueType::INT:
        return other == static_cast<std::int32_t>(ValueType::RAT) ||
               other == static_cast<std::int32_t>(ValueType::RINGELEM);
    case ValueType::RAT:
        return other == static_cast<std::int32_t>(ValueType::RINGELEM);
    case ValueType::RINGHOM:
        return other == static_cast<std::int32_t>(ValueType::FUNCTION);
    default:
        return false;
    }
}

std::ostream& TypeValue::dump(std::ostream& out) const
{
    return out << myName;
}

// The type of a type is TYPE, and so TYPE is its own type.
const TypeValuePtr& TypeValue::getType() const
{
    return get(ValueType::TYPE);
}

// ---------------------------------------------------------------------------------------------
// ZZValue and QQValue

namespace {

// The integers left behind by released ZZValues, for new ones. Trivially destructible, so it
// stays usable after the thread's cleanup has run.
struct SpareIntegers
{
    // Only integers of at most this many limbs are kept, and at most this many of them.
    static constexpr int maxLimbs = 2;
    static constexpr int capacity = 64;

    // Used as a stack: slots 0 to count-1 own their limb memory. A slot at or above count may hold
    // a stale copy whose memory now belongs to a ZZValue, so it must not be cleared.
    __mpz_struct values[capacity];
    int count;
    // Set once the thread's cleanup has run; from then on ~ZZValue must not store anything,
    // because nobody would free it.
    bool released;
};

// Zero-initialised, so a thread starts with count 0 and released false.
thread_local SpareIntegers spareIntegers{};

// Frees the kept integers when the thread ends.
struct SpareIntegersRelease
{
    ~SpareIntegersRelease()
    {
        while (spareIntegers.count > 0)
            mpz_clear(&spareIntegers.values[--spareIntegers.count]);
        spareIntegers.released = true;
    }
};

// Its destructor runs only in threads that have initialised it, and a thread-local may be
// initialised as late as its first use. That is why the code below names it without needing its
// value.
thread_local SpareIntegersRelease spareIntegersRelease;

} // namespace

// Taking the address is enough to have the destructor registered for the calling thread.
void detail::registerSpareIntegers()
{
    static_cast<void>(&spareIntegersRelease);
}

ZZValue::ZZValue(const ZZ& value) : myZZ(value) {}

ZZValue::ZZValue(ZZ&& value) : myZZ(std::move(value)) {}

// Builds myZZ in place, from the most recently stored spare if there is one. The spare's old
// number is not reset, so the user of this constructor must write the integer before reading it,
// as the callback in fromMachineInteger does.
ZZValue::ZZValue(SpareInteger)
{
    SpareIntegers& spares = spareIntegers;
    if (spares.count == 0)
        new (&myZZ) ZZ();
    else
        new (&myZZ) ZZ(AdoptMPZ{}, &spares.values[--spares.count]);
}

ZZValue::~ZZValue()
{
    // A small integer's memory is handed over to the spares as it is; any other is destroyed.
    const mpz_ptr integer = mpzref(myZZ);
    SpareIntegers& spares = spareIntegers;
    // _mp_alloc counts the limbs allocated, not those in use: a small number in an integer that
    // once grew to 3 limbs is destroyed, not kept. With 0 limbs there is no memory worth keeping.
    if (spares.released || spares.count == SpareIntegers::capacity || integer->_mp_alloc == 0 ||
        integer->_mp_alloc > SpareIntegers::maxLimbs) {
        myZZ.~ZZ();
        return;
    }
    // Must come before the integer is stored, or a thread that had not yet registered the cleanup
    // could end without freeing it.
    static_cast<void>(&spareIntegersRelease);
    // Copies the GMP header, limb pointer included, so ownership moves to the slot. myZZ's
    // destructor must not run on this path, or the limbs would be freed while the spare still
    // refers to them.
    spares.values[spares.count++] = *integer;
}

// Shares the instances for -1, 0 and 1, found at n + 1: -1 is at 0 and 1 is at 2. Other numbers
// get a value of their own, so equal integers need not be the same object.
boost::intrusive_ptr<ZZValue> ZZValue::fromMachineInteger(std::int64_t n)
{
    static const auto* const shared = new std::array<boost::intrusive_ptr<ZZValue>, 3>{
        new ZZValue(ZZ(-1)), new ZZValue(ZZ(0)), new ZZValue(ZZ(1))};
    if (n >= -1 && n <= 1)
        return (*shared)[static_cast<std::size_t>(n + 1)];
    return computed([n](mpz_ptr integer) {
        // Where long has only 32 bits, mpz_set_si would cut off larger numbers, so the other
        // branch goes through a ZZ.
        if constexpr (sizeof(long) >= sizeof(std::int64_t))
            mpz_set_si(integer, static_cast<long>(n));
        else
            mpz_set(integer, mpzref(ZZ(MachineInteger(n))));
    });
}

std::ostream& ZZValue::dump(std::ostream& out) const
{
    return out << myZZ;
}

// Makes a new object even when the result is -1, 0 or 1; the shared instances are not consulted.
RightValuePtr ZZValue::unaryMinus(const LexerNS::SourcePosition& /*operatorPosition*/,
                                  RuntimeServices& /*runtime*/) const
{
    return new ZZValue(-myZZ);
}

const TypeValuePtr& ZZValue::getType() const
{
    return TypeValue::get(ValueType::INT);
}

void ZZValue::describe(const OutputStreamPtr& stream) const
{
    // This one number gets its own sentence and returns early, so the usual type line is not
    // printed for it.
    if (myZZ == ZZ(42)) {
        stream->print("The Answer to the Ultimate Question of Life, the Universe and Everything");
        stream->newline();
        return;
    }
    RightValue::describe(stream);
}

QQValue::QQValue(QQ value) : myQQ(std::move(value)) {}

QQValue::~QQValue() = default;

std::ostream& QQValue::dump(std::ostream& out) const
{
    return out << myQQ;
}

RightValuePtr QQValue::unaryMinus(const LexerNS::SourcePosition& /*operatorPosition*/,
                                  RuntimeServices& /*runtime*/) const
{
    return new QQValue(-myQQ);
}

const TypeValuePtr& QQValue::getType() const
{
    return TypeValue::get(ValueType::RAT);
}

// ---------------------------------------------------------------------------------------------
// StringValue

StringValue::StringValue(std::string value) : myString(std::move(value)) {}

StringValue::~StringValue() = default;

const boost::intrusive_ptr<StringValue>& StringValue::empty()
{
    static const auto* const shared = new boost::intrusive_ptr<StringValue>(new StringValue(""));
    return *shared;
}

// Characters not listed, other control characters included, pass through unchanged. The three
// characters a, double quote and newline become seven: the two outer quotes, a, and two escapes of
// two characters each.
std::ostream& writeQuotedString(std::ostream& out, const std::string& text)
{
    out << '"';
    for (const char c : text) {
        switch (c) {
        case '\a':
            out << "\\a";
            break;
        case '\t':
            out << "\\t";
            break;
        case '\n':
            out << "\\n";
            break;
        case '\r':
            out << "\\r";
            break;
        case '"':
            out << "\\\"";
            break;
        case '\'':
            out << "\\'";
            break;
        case '\\':
            out << "\\\\";
            break;
        default:
            out << c;
        }
    }
    return out << '"';
}

std::ostream& StringValue::dump(std::ostream& out) const
{
    return writeQuotedString(out, myString);
}

// Indices start at 1 and count chars, so on "abc" index 3 reads myString[2] and gives "c", while 0
// and 4 raise the error with size 3. The error covers the index, not the target.
ValuePtr StringValue::indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                                       const LexerNS::SourcePosition& /*targetBegin*/,
                                       const LexerNS::SourcePosition& /*targetEnd*/,
                                       const LexerNS::SourcePosition& indexBegin,
                                       const LexerNS::SourcePosition& indexEnd) const
{
    std::int32_t i = 0;
    const auto size = static_cast<std::int64_t>(myString.size());
    // The conversion is tested first: an integer too large for 32 bits fails there, and i is not
    // looked at.
    if (!IsConvertible(i, index->getZZ()) || i < 1 || i > size)
        throw IndexOutOfRangeException(index->getZZ(), size, indexBegin, indexEnd);
    return new StringValue(std::string(1, myString[static_cast<std::size_t>(i - 1)]));
}

bool StringValue::canBeIndexedByInteger() const
{
    return true;
}

const TypeValuePtr& StringValue::getType() const
{
    return TypeValue::get(ValueType::STRING);
}

// ---------------------------------------------------------------------------------------------
// BoolValue, VoidValue, ErrorValue

BoolValue::~BoolValue() = default;

// Hands out the same two objects on every call, so no allocation follows the first use.
const boost::intrusive_ptr<BoolValue>& BoolValue::fromBool(bool b)
{
    static const auto* const trueValue = new boost::intrusive_ptr<BoolValue>(new BoolValue(true));
    static const auto* const falseValue = new boost::intrusive_ptr<BoolValue>(new BoolValue(false));
    return b ? *trueValue : *falseValue;
}

std::ostream& BoolValue::dump(std::ostream& out) const
{
    return out << (myBool ? "true" : "false");
}

const TypeValuePtr& BoolValue::getType() const
{
    return TypeValue::get(ValueType::BOOL);
}

VoidValue::~VoidValue() = default;

const boost::intrusive_ptr<VoidValue>& VoidValue::instance()
{
    static const auto* const shared = new boost::intrusive_ptr<VoidValue>(new VoidValue());
    return *shared;
}

std::ostream& VoidValue::dump(std::ostream& out) const
{
    return out << "<void>";
}

const TypeValuePtr& VoidValue::getType() const
{
    return TypeValue::get(ValueType::VOID);
}

ErrorValue::ErrorValue(std::string message) : myMessage(std::move(message)) {}

ErrorValue::~ErrorValue() = default;

// Quotes the message as a string value would be, so quotes or newlines inside it stay
// distinguishable from the surrounding error("...").
std::ostream& ErrorValue::dump(std::ostream& out) const
{
    out << "error(";
    writeQuotedString(out, myMessage);
    return out << ')';
}

const TypeValuePtr& ErrorValue::getType() const
{
    return TypeValue::get(ValueType::ERROR);
}

// ---------------------------------------------------------------------------------------------
// FunctionValue and RuntimeServices

FunctionValue::~FunctionValue() = default;

std::ostream& FunctionValue::dump(std::ostream& out) const
{
    return out << "<function>";
}

const TypeValuePtr& FunctionValue::getType() const
{
    return TypeValue::get(ValueType::FUNCTION);
}

RuntimeServices::~RuntimeServices() = default;

// An implementation that keeps this default gives the library's long computations no reason to
// stop early; pollInterrupt is separate and has to be implemented anyway.
bool RuntimeServices::isInterruptRequested() const
{
    return false;
}

} // namespace Zarta::InterpreterNS
