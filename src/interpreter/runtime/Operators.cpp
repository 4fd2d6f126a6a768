// The two-operand operators of the language: the thirteen dispatch tables with their 76
// handlers, the dispatch with untagging and promotion, and the conversion of lists into ring
// elements for the built-ins.
#include "runtime/Operators.h"

#include "core/InterruptHookScope.h"
#include "core/RuntimeException.h"
#include "core/RuntimeServices.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "frontend/AST.h"
#include "runtime/PolynomialSum.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/MatrixArith.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include <array>
#include <functional>
#include <utility>

namespace Zarta::InterpreterNS {

namespace {

constexpr std::int32_t typeIndex(ValueType type)
{
    return static_cast<std::int32_t>(type);
}

// The operand as the class its cell guarantees.
template <typename T> const T& as(const RightValuePtr& value)
{
    // The cast checks nothing in itself. A handler may rely on it because makeTables puts the
    // handler only in cells of the matching types, and evalBinaryOperator has untagged and
    // promoted the operands before the call.
    ZARTA_DEBUG_ASSERT(dynamic_cast<const T*>(value.get()) != nullptr);
    return static_cast<const T&>(*value);
}

const ZZ& zz(const RightValuePtr& value)
{
    return as<ZZValue>(value).getZZ();
}

const QQ& qq(const RightValuePtr& value)
{
    return as<QQValue>(value).getQQ();
}

const RingElem& elem(const RightValuePtr& value)
{
    return as<RingElemValue>(value).getRingElem();
}

const ideal& idealOf(const RightValuePtr& value)
{
    return as<IdealValue>(value).getIdeal();
}

const std::string& text(const RightValuePtr& value)
{
    return as<StringValue>(value).getString();
}

const ListValue& list(const RightValuePtr& value)
{
    return as<ListValue>(value);
}

RightValuePtr boolean(bool b)
{
    return BoolValue::fromBool(b);
}

// An integral rational as an INT, any other as a RAT.
RightValuePtr normalised(QQ q)
{
    // Brings whole results back to INT: 1/2 + 1/2 gives the INT 1, while 1/2 + 1/3 gives the RAT
    // 5/6.
    if (IsIntegral(q))
        return new ZZValue(num(q));
    return new QQValue(std::move(q));
}

const matrix& matrixOf(const RightValuePtr& value)
{
    return as<MatrixValue>(value).getMatrix();
}

// Where the outermost element-wise list operator of this thread began on the native stack; 0
// when none is running. Nested ones measure how much stack lies between them and it.
thread_local std::uintptr_t operatorStackBase = 0;

// Element-wise list operators recurse through evalBinaryOperator once per nesting level, so a very
// deep list could use up the native stack. Each of them holds one guard while it runs, and too
// much use becomes an ordinary language error instead of a crash.
class NestingGuard
{
public:
    NestingGuard(const LexerNS::SourcePosition& begin, const LexerNS::SourcePosition& end)
    {
        // NB: the frame address, not the address of a local, which a sanitizer may move to a
        // heap-allocated frame.
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        if (operatorStackBase == 0) {
            operatorStackBase = here;
            myOutermost = true;
            return;
        }
        const std::uintptr_t used =
            operatorStackBase > here ? operatorStackBase - here : here - operatorStackBase;
        // When the constructor throws, this guard's destructor does not run. The mark is cleared
        // when the unwinding reaches the outermost guard.
        if (used > maxOperatorStackBytes)
            throw RuntimeException("The values are nested too deeply for this operation", begin,
                                   end);
    }
    ~NestingGuard()
    {
        // Inner guards leave the mark alone; if they cleared it, the next list at their level
        // would count as outermost and measure from too deep a point.
        if (myOutermost)
            operatorStackBase = 0;
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    bool myOutermost = false;
};

// ---------------------------------------------------------------------------------------------
// Typed handlers

#define ZARTA_HANDLER(name)                                                                        \
    RightValuePtr name(RuntimeServices& runtime, const RightValuePtr& left,                        \
                       const RightValuePtr& right, const LexerNS::SourcePosition& begin,           \
                       const LexerNS::SourcePosition& end)
// The signature is fixed by the handler type of the tables, so handlers that need only their
// operands mark the rest as used here. A handler may still use them afterwards, as
// compareRingElems does with the range.
#define ZARTA_UNUSED_HANDLER_ARGUMENTS                                                             \
    static_cast<void>(runtime);                                                                    \
    static_cast<void>(begin);                                                                      \
    static_cast<void>(end)

// Whether the integer is below 2^62 in absolute value, with its value in value then; the sum
// or difference of two such integers fits a machine integer.
bool isSmallInteger(mpz_srcptr integer, std::int64_t& value)
{
#if GMP_LIMB_BITS == 64 && GMP_NAIL_BITS == 0
    // GMP keeps the sign of the number in the sign of _mp_size and the count of limbs in its
    // absolute value. Zero has size 0 and its limb must not be read, hence the separate branch.
    const int size = integer->_mp_size;
    if (size == 0) {
        value = 0;
        return true;
    }
    if (size != 1 && size != -1)
        return false;
    const mp_limb_t limb = integer->_mp_d[0];
    // The largest accepted value is 2^62 - 1; twice that is 2^63 - 2, which still fits a signed
    // 64-bit integer.
    if (limb >= (mp_limb_t{1} << 62))
        return false;
    // The limb is converted before the minus is applied, so that the negation is a signed one:
    // size -1 with limb 5 gives -5.
    value = size > 0 ? static_cast<std::int64_t>(limb) : -static_cast<std::int64_t>(limb);
    return true;
#else
    static_cast<void>(integer);
    static_cast<void>(value);
    return false;
#endif
}

ZARTA_HANDLER(sumIntegers)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    std::int64_t a = 0;
    std::int64_t b = 0;
    // If either test fails, a and b may not hold the operands and are not used. Small operands
    // such as 3 and 4 give 7 by machine addition; for larger ones GMP writes the sum into the
    // result it is handed.
    if (isSmallInteger(mpzref(zz(left)), a) && isSmallInteger(mpzref(zz(right)), b))
        return ZZValue::fromMachineInteger(a + b);
    return ZZValue::computed(
        [&left, &right](mpz_ptr result) { mpz_add(result, mpzref(zz(left)), mpzref(zz(right))); });
}

ZARTA_HANDLER(sumRationals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return normalised(qq(left) + qq(right));
}

ZARTA_HANDLER(concatenateStrings)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new StringValue(text(left) + text(right));
}

// The operands may belong to different rings. The handlers leave that, like a zero divisor or
// matrices of unequal shape, to the library; an ErrorInfo it throws becomes a language error in
// evalBinaryOperator.
ZARTA_HANDLER(sumRingElems)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new RingElemValue(elem(left) + elem(right));
}

ZARTA_HANDLER(sumIdeals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new IdealValue(idealOf(left) + idealOf(right));
}

ZARTA_HANDLER(sumMatrices)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new MatrixValue(matrixOf(left) + matrixOf(right));
}

ZARTA_HANDLER(subtractIntegers)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (isSmallInteger(mpzref(zz(left)), a) && isSmallInteger(mpzref(zz(right)), b))
        return ZZValue::fromMachineInteger(a - b);
    return ZZValue::computed(
        [&left, &right](mpz_ptr result) { mpz_sub(result, mpzref(zz(left)), mpzref(zz(right))); });
}

ZARTA_HANDLER(subtractRationals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return normalised(qq(left) - qq(right));
}

ZARTA_HANDLER(subtractRingElems)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new RingElemValue(elem(left) - elem(right));
}

ZARTA_HANDLER(subtractMatrices)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new MatrixValue(matrixOf(left) - matrixOf(right));
}

ZARTA_HANDLER(multiplyIntegers)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    // There is no machine shortcut here: two integers just under 2^62 have a product of up to 124
    // bits, so the small-integer test would prove nothing.
    return ZZValue::computed(
        [&left, &right](mpz_ptr result) { mpz_mul(result, mpzref(zz(left)), mpzref(zz(right))); });
}

ZARTA_HANDLER(multiplyRationals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return normalised(qq(left) * qq(right));
}

ZARTA_HANDLER(multiplyRingElems)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new RingElemValue(elem(left) * elem(right));
}

ZARTA_HANDLER(multiplyIdeals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new IdealValue(idealOf(left) * idealOf(right));
}

ZARTA_HANDLER(multiplyMatrices)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new MatrixValue(matrixOf(left) * matrixOf(right));
}

ZARTA_HANDLER(multiplyScalarByMatrix)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    const matrix& M = matrixOf(right);
    // One handler fills three cells, for INT, RAT and RINGELEM on the left, so it has to find out
    // the scalar's type itself. The default branch is the RINGELEM case; a further scalar type in
    // makeTables would need a branch of its own here.
    switch (static_cast<ValueType>(left->getTypeIndex())) {
    case ValueType::INT:
        return new MatrixValue(zz(left) * M);
    case ValueType::RAT:
        return new MatrixValue(qq(left) * M);
    default:
        return new MatrixValue(elem(left) * M);
    }
}

ZARTA_HANDLER(divideIntegers)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return normalised(QQ(zz(left), zz(right)));
}

ZARTA_HANDLER(divideRationals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return normalised(qq(left) / qq(right));
}

ZARTA_HANDLER(divideRingElems)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new RingElemValue(elem(left) / elem(right));
}

ZARTA_HANDLER(quotientRing)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new RingValue(NewQuotientRing(as<RingValue>(left).getRing(), idealOf(right)));
}

ZARTA_HANDLER(colonIdeals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new IdealValue(colon(idealOf(left), idealOf(right)));
}

ZARTA_HANDLER(powerOfInteger)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    // A negative exponent leaves the integers, so the base is made a rational first: 2^-3 gives
    // 1/8. Normalising brings the result back where possible, as in 1^-3, which is the INT 1.
    // Other exponents stay with integer arithmetic.
    if (zz(right) < 0)
        return normalised(power(QQ(zz(left)), zz(right)));
    return new ZZValue(power(zz(left), zz(right)));
}

ZARTA_HANDLER(powerOfRational)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new QQValue(power(qq(left), zz(right)));
}

ZARTA_HANDLER(powerOfRingElem)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new RingElemValue(power(elem(left), zz(right)));
}

ZARTA_HANDLER(powerOfIdeal)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new IdealValue(power(idealOf(left), zz(right)));
}

ZARTA_HANDLER(powerOfMatrix)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return new MatrixValue(power(matrixOf(left), zz(right)));
}

// ---------------------------------------------------------------------------------------------
// Comparisons

// The comparison of two values of one type, as the "<" ... ">=" and "=" cells need it.
enum class Comparison
{
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual
};

template <typename T> bool compare(Comparison how, const T& a, const T& b)
{
    // Built from < and <= alone, so a type needs no other comparison. The last case, not a < b,
    // equals a >= b only for a total order, which integers, rationals and strings have; ring
    // elements go through lessRingElems instead.
    switch (how) {
    case Comparison::Less:
        return a < b;
    case Comparison::LessOrEqual:
        return a <= b;
    case Comparison::Greater:
        return b < a;
    case Comparison::GreaterOrEqual:
        return !(a < b);
    }
    return false;
}

template <Comparison how> ZARTA_HANDLER(compareIntegers)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean(compare(how, zz(left), zz(right)));
}

template <Comparison how> ZARTA_HANDLER(compareRationals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean(compare(how, qq(left), qq(right)));
}

// NB: std::string compares its bytes as unsigned characters, shorter prefix first.
template <Comparison how> ZARTA_HANDLER(compareStrings)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean(compare(how, text(left), text(right)));
}

// a < b (or a <= b) of two ring elements: in an ordered domain by the ring's order; otherwise
// both must be power products (monic monomials) of one polynomial ring, compared in its term
// ordering.
bool lessRingElems(bool orEqual, const RingElem& a, const RingElem& b,
                   const LexerNS::SourcePosition& begin, const LexerNS::SourcePosition& end)
{
    // In an ordered domain the elements compare directly. Otherwise only power products qualify:
    // x^2 and x*y can be compared, 2*x cannot, because its leading coefficient is not 1.
    if (IsOrderedDomain(owner(a)))
        return orEqual ? a <= b : a < b;
    // NB: the four tests in this order, each only after the one before has passed; the monomial
    // test refuses an element that is not in a polynomial ring.
    if (IsMonomial(a) && IsMonomial(b) && IsOne(LC(a)) && IsOne(LC(b)))
        return orEqual ? LPP(a) <= LPP(b) : LPP(a) < LPP(b);
    throw RuntimeException(
        "RINGELEM can be compared only if in ordered domain or if power-products", begin, end);
}

template <Comparison how> ZARTA_HANDLER(compareRingElems)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    switch (how) {
    case Comparison::Less:
        return boolean(lessRingElems(false, elem(left), elem(right), begin, end));
    case Comparison::LessOrEqual:
        return boolean(lessRingElems(true, elem(left), elem(right), begin, end));
    // Greater is Less with the operands exchanged, so one helper serves all four comparisons and
    // the error message stays in one place.
    case Comparison::Greater:
        return boolean(lessRingElems(false, elem(right), elem(left), begin, end));
    case Comparison::GreaterOrEqual:
        return boolean(lessRingElems(true, elem(right), elem(left), begin, end));
    }
    return boolean(false);
}

// Equality of two values whose types have "=" cells. Pairs of plain lists, and of plain
// records, are compared element by element with an explicit stack (so any depth works), in
// the order and with the early exits of the element-wise definition; every other pair goes
// through the "=" table.
bool equalValues(RuntimeServices& runtime, const RightValuePtr& left, const RightValuePtr& right,
                 const LexerNS::SourcePosition& begin, const LexerNS::SourcePosition& end)
{
    // One level of the walk. The raw pointers own nothing; they rely on the outer lists and
    // records to hold their elements until the comparison is over.
    struct Comparing
    {
        const RightValue* left;
        const RightValue* right;
        bool isList;
        std::size_t next;
        std::vector<std::string> names; // the left record's field names, in order
    };
    std::vector<Comparing> work;
    // Starts the comparison of a pair of containers; false when they differ in size.
    const auto open = [&work](const RightValue& a, const RightValue& b) {
        // Only a is looked at, so both values must be of the same type: the table ensures it for
        // the first pair and isContainerPair for the later ones.
        if (a.getTypeIndex() == typeIndex(ValueType::LIST)) {
            const auto& la = static_cast<const ListValue&>(a);
            if (la.size() != static_cast<const ListValue&>(b).size())
                return false;
            work.push_back({&a, &b, true, 0, {}});
            return true;
        }
        const auto& ra = static_cast<const RecordValue&>(a);
        if (ra.numberOfFields() != static_cast<const RecordValue&>(b).numberOfFields())
            return false;
        work.push_back({&a, &b, false, 0, ra.fieldNames()});
        return true;
    };
    const auto isContainerPair = [](const RightValue& a, const RightValue& b) {
        // Tagged values have a negative type index, so they fail this test and go through the
        // table, where they get the warning about implicit untagging.
        const std::int32_t type = a.getTypeIndex();
        return type == b.getTypeIndex() &&
               (type == typeIndex(ValueType::LIST) || type == typeIndex(ValueType::RECORD));
    };
    if (!open(*left, *right))
        return false;
    // Elements are compared with "=" even when the operator is "<>", since equalContainers applies
    // the negation once, to the final answer.
    const BinaryOperatorTable& equalTable = operatorTable(BinaryOperator::Equal);
    while (!work.empty()) {
        Comparing& frame = work.back();
        RightValuePtr a;
        RightValuePtr b;
        if (frame.isList) {
            const auto& la = static_cast<const ListValue&>(*frame.left);
            if (frame.next == la.size()) {
                work.pop_back();
                continue;
            }
            a = la.getValue(frame.next);
            b = static_cast<const ListValue&>(*frame.right).getValue(frame.next);
        } else {
            if (frame.next == frame.names.size()) {
                work.pop_back();
                continue;
            }
            const std::string& name = frame.names[frame.next];
            a = static_cast<const RecordValue&>(*frame.left).getField(name);
            b = static_cast<const RecordValue&>(*frame.right).getField(name);
            // The two records have equally many fields. If each name of the left is found on the
            // right, the sets of names are the same, so no search in the other direction is
            // needed.
            if (!b)
                return false;
        }
        ++frame.next;
        // NB: open may grow work, so frame must not be used after this point.
        if (isContainerPair(*a, *b)) {
            // Descending does not pass through evalBinaryOperator, so the interrupt check it would
            // make is made here.
            runtime.pollInterrupt(begin, end);
            if (!open(*a, *b))
                return false;
            continue;
        }
        // A pair without an "=" cell, such as an INT against a STRING, raises an error instead of
        // counting as unequal. [1, 2] = [3, "a"] is still false, because the walk stops at the
        // first element.
        const RightValuePtr equal = evalBinaryOperator(runtime, a, b, equalTable, begin, end);
        if (!as<BoolValue>(equal).getBool())
            return false;
    }
    return true;
}

// Comparing with negated flips the answer when negated is true: equal lists give true != true, so
// "<>" yields false. The other equality handlers use the same form.
template <bool negated> ZARTA_HANDLER(equalContainers)
{
    return boolean(equalValues(runtime, left, right, begin, end) != negated);
}

template <bool negated> ZARTA_HANDLER(equalIntegers)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((zz(left) == zz(right)) != negated);
}

template <bool negated> ZARTA_HANDLER(equalRationals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((qq(left) == qq(right)) != negated);
}

template <bool negated> ZARTA_HANDLER(equalBools)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((as<BoolValue>(left).getBool() == as<BoolValue>(right).getBool()) != negated);
}

template <bool negated> ZARTA_HANDLER(equalStrings)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((text(left) == text(right)) != negated);
}

template <bool negated> ZARTA_HANDLER(equalTypes)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((as<TypeValue>(left).getName() == as<TypeValue>(right).getName()) != negated);
}

template <bool negated> ZARTA_HANDLER(equalRings)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((as<RingValue>(left).getRing() == as<RingValue>(right).getRing()) != negated);
}

template <bool negated> ZARTA_HANDLER(equalRingElems)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((elem(left) == elem(right)) != negated);
}

template <bool negated> ZARTA_HANDLER(equalIdeals)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    return boolean((idealOf(left) == idealOf(right)) != negated);
}

template <bool negated> ZARTA_HANDLER(equalMatrices)
{
    ZARTA_UNUSED_HANDLER_ARGUMENTS;
    const matrix& a = as<MatrixValue>(left).getMatrix();
    const matrix& b = as<MatrixValue>(right).getMatrix();
    // Two matrices that share one representation are equal without a look at their entries; the
    // full comparison runs when the pointers differ.
    const bool equal = a.myRawPtr() == b.myRawPtr() || a->myIsEqual(b);
    return boolean(equal != negated);
}

// A cell for this pair exists so that the user sees this message. With an empty cell the
// dispatcher would report an unknown operator between two types.
ZARTA_HANDLER(compareFunctions)
{
    static_cast<void>(runtime);
    static_cast<void>(left);
    static_cast<void>(right);
    throw RuntimeException("Function values cannot be compared", begin, end);
}

// ---------------------------------------------------------------------------------------------
// Element-wise list operators

// A new list of element i of left op element i of right, through op's table.
RightValuePtr combineLists(BinaryOperator op, const char* sizeMessage, RuntimeServices& runtime,
                           const RightValuePtr& left, const RightValuePtr& right,
                           const LexerNS::SourcePosition& begin, const LexerNS::SourcePosition& end)
{
    const ListValue& a = list(left);
    const ListValue& b = list(right);
    // Sizes are compared before the first element is evaluated, so a mismatch at this level costs
    // no work. Inner lists are checked when the recursion reaches them.
    if (a.size() != b.size())
        throw RuntimeException(sizeMessage, begin, end);
    const NestingGuard guard(begin, end);
    const BinaryOperatorTable& table = operatorTable(op);
    boost::intrusive_ptr<ListValue> result(new ListValue);
    result->reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Own copies of the pointers, because evalBinaryOperator may rebind its operands to
        // untagged or promoted values, and the lists must stay as they are. [1, [2, 3]] + [10,
        // [20, 30]] gives [11, [22, 33]], the inner pair coming back to this function through the
        // table.
        RightValuePtr x = a.getValue(i);
        RightValuePtr y = b.getValue(i);
        result->addValue(evalBinaryOperator(runtime, x, y, table, begin, end));
    }
    return result;
}

ZARTA_HANDLER(sumLists)
{
    return combineLists(BinaryOperator::Plus, "Cannot sum lists of different sizes", runtime, left,
                        right, begin, end);
}

ZARTA_HANDLER(subtractLists)
{
    return combineLists(BinaryOperator::Minus, "Cannot subtract lists of different sizes", runtime,
                        left, right, begin, end);
}

// A new list of every element of the list times the scalar, the scalar kept on its side.
RightValuePtr scaleList(bool scalarOnLeft, RuntimeServices& runtime, const ListValue& elements,
                        const RightValuePtr& scalar, const LexerNS::SourcePosition& begin,
                        const LexerNS::SourcePosition& end)
{
    const NestingGuard guard(begin, end);
    const BinaryOperatorTable& table = operatorTable(BinaryOperator::Times);
    boost::intrusive_ptr<ListValue> result(new ListValue);
    result->reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        RightValuePtr element = elements.getValue(i);
        // Taken anew for each element, since a promotion lasts in the variable. In [x, 3] * 2 the
        // first product turns factor into a ring element; the second must start from the INT 2
        // again to give the INT 6.
        RightValuePtr factor = scalar;
        result->addValue(scalarOnLeft
                             ? evalBinaryOperator(runtime, factor, element, table, begin, end)
                             : evalBinaryOperator(runtime, element, factor, table, begin, end));
    }
    return result;
}

ZARTA_HANDLER(multiplyListByScalar)
{
    return scaleList(false, runtime, list(left), right, begin, end);
}

ZARTA_HANDLER(multiplyScalarByList)
{
    return scaleList(true, runtime, list(right), left, begin, end);
}

#undef ZARTA_UNUSED_HANDLER_ARGUMENTS
#undef ZARTA_HANDLER

// ---------------------------------------------------------------------------------------------
// The tables

using Tables = std::array<BinaryOperatorTable, numberOfBinaryOperators>;

void set(Tables& tables, BinaryOperator op, ValueType left, ValueType right,
         BinaryOperatorHandler handler)
{
    // The row is the left operand's type and the column the right one's. A second call for the
    // same cell would silently replace the first handler.
    tables[static_cast<std::size_t>(op)]
        .cells[static_cast<std::size_t>(left)][static_cast<std::size_t>(right)] = handler;
}

template <Comparison how> void setComparison(Tables& tables, BinaryOperator op)
{
    set(tables, op, ValueType::INT, ValueType::INT, compareIntegers<how>);
    set(tables, op, ValueType::RAT, ValueType::RAT, compareRationals<how>);
    set(tables, op, ValueType::STRING, ValueType::STRING, compareStrings<how>);
    set(tables, op, ValueType::RINGELEM, ValueType::RINGELEM, compareRingElems<how>);
}

template <bool negated> void setEquality(Tables& tables, BinaryOperator op)
{
    set(tables, op, ValueType::INT, ValueType::INT, equalIntegers<negated>);
    set(tables, op, ValueType::RAT, ValueType::RAT, equalRationals<negated>);
    set(tables, op, ValueType::BOOL, ValueType::BOOL, equalBools<negated>);
    set(tables, op, ValueType::STRING, ValueType::STRING, equalStrings<negated>);
    set(tables, op, ValueType::TYPE, ValueType::TYPE, equalTypes<negated>);
    set(tables, op, ValueType::RING, ValueType::RING, equalRings<negated>);
    set(tables, op, ValueType::RINGELEM, ValueType::RINGELEM, equalRingElems<negated>);
    set(tables, op, ValueType::IDEAL, ValueType::IDEAL, equalIdeals<negated>);
    set(tables, op, ValueType::MAT, ValueType::MAT, equalMatrices<negated>);
    set(tables, op, ValueType::LIST, ValueType::LIST, equalContainers<negated>);
    set(tables, op, ValueType::RECORD, ValueType::RECORD, equalContainers<negated>);
    set(tables, op, ValueType::FUNCTION, ValueType::FUNCTION, compareFunctions);
}

Tables makeTables()
{
    // The braces set every cell to null, and null means that the operator is not defined for that
    // pair, which is what the dispatcher tests.
    Tables tables{};
    // Each table knows its own operator, since OperatorChain::apply gets the table alone and has
    // to recognise + and -.
    for (std::int32_t op = 0; op < numberOfBinaryOperators; ++op)
        tables[static_cast<std::size_t>(op)].op = static_cast<BinaryOperator>(op);
    using O = BinaryOperator;
    using T = ValueType;

    set(tables, O::Plus, T::INT, T::INT, sumIntegers);
    set(tables, O::Plus, T::RAT, T::RAT, sumRationals);
    set(tables, O::Plus, T::STRING, T::STRING, concatenateStrings);
    set(tables, O::Plus, T::LIST, T::LIST, sumLists);
    set(tables, O::Plus, T::RINGELEM, T::RINGELEM, sumRingElems);
    set(tables, O::Plus, T::IDEAL, T::IDEAL, sumIdeals);
    set(tables, O::Plus, T::MAT, T::MAT, sumMatrices);

    set(tables, O::Minus, T::INT, T::INT, subtractIntegers);
    set(tables, O::Minus, T::RAT, T::RAT, subtractRationals);
    set(tables, O::Minus, T::LIST, T::LIST, subtractLists);
    set(tables, O::Minus, T::RINGELEM, T::RINGELEM, subtractRingElems);
    set(tables, O::Minus, T::MAT, T::MAT, subtractMatrices);

    set(tables, O::Times, T::INT, T::INT, multiplyIntegers);
    set(tables, O::Times, T::RAT, T::RAT, multiplyRationals);
    set(tables, O::Times, T::RINGELEM, T::RINGELEM, multiplyRingElems);
    set(tables, O::Times, T::IDEAL, T::IDEAL, multiplyIdeals);
    set(tables, O::Times, T::MAT, T::MAT, multiplyMatrices);
    // Mixed products need cells of their own, as no promotion turns a number into a list or a
    // matrix. A list takes the scalar on both sides; a matrix takes it on the left.
    for (const T scalar : {T::INT, T::RAT, T::RINGELEM}) {
        set(tables, O::Times, scalar, T::MAT, multiplyScalarByMatrix);
        set(tables, O::Times, scalar, T::LIST, multiplyScalarByList);
        set(tables, O::Times, T::LIST, scalar, multiplyListByScalar);
    }

    set(tables, O::Divide, T::INT, T::INT, divideIntegers);
    set(tables, O::Divide, T::RAT, T::RAT, divideRationals);
    set(tables, O::Divide, T::RINGELEM, T::RINGELEM, divideRingElems);
    set(tables, O::Divide, T::RING, T::IDEAL, quotientRing);

    setComparison<Comparison::Less>(tables, O::Less);
    setComparison<Comparison::LessOrEqual>(tables, O::LessOrEqual);
    setComparison<Comparison::Greater>(tables, O::Greater);
    setComparison<Comparison::GreaterOrEqual>(tables, O::GreaterOrEqual);
    setEquality<false>(tables, O::Equal);
    setEquality<true>(tables, O::NotEqual);

    set(tables, O::Power, T::INT, T::INT, powerOfInteger);
    set(tables, O::Power, T::RAT, T::INT, powerOfRational);
    set(tables, O::Power, T::RINGELEM, T::INT, powerOfRingElem);
    set(tables, O::Power, T::IDEAL, T::INT, powerOfIdeal);
    set(tables, O::Power, T::MAT, T::INT, powerOfMatrix);

    set(tables, O::Colon, T::IDEAL, T::IDEAL, colonIdeals);
    return tables;
}

const Tables& tables()
{
    // Built by the first caller and constant from then on. C++ makes the initialisation of a local
    // static happen once even with several threads, and the references handed out remain valid
    // until the program ends.
    static const Tables filled = makeTables();
    return filled;
}

} // namespace

const char* binaryOperatorSymbol(BinaryOperator op)
{
    // The position in this array is the numeric value of the operator, so the order must follow
    // the enumeration, with "=" and "<>" between "<=" and ">=".
    static constexpr std::array<const char*, numberOfBinaryOperators> symbols = {
        "+", "-", "*", "/", "<", "<=", "=", "<>", ">=", ">", "^", "%", ":"};
    return symbols[static_cast<std::size_t>(op)];
}

BinaryOperator additiveOperator(LexerNS::TokenType tt)
{
    ZARTA_FRONT_END_ASSERT_NAMED(tt == LexerNS::TT_PLUS || tt == LexerNS::TT_MINUS,
                                 "tt==TT_PLUS || tt==TT_MINUS");
    return tt == LexerNS::TT_PLUS ? BinaryOperator::Plus : BinaryOperator::Minus;
}

BinaryOperator multiplicativeOperator(LexerNS::TokenType tt)
{
    switch (tt) {
    case LexerNS::TT_STAR:
        return BinaryOperator::Times;
    case LexerNS::TT_SLASH:
        return BinaryOperator::Divide;
    case LexerNS::TT_MOD:
        return BinaryOperator::Modulo;
    default:
        ZARTA_FRONT_END_ASSERT_NAMED(tt == LexerNS::TT_COLON,
                                     "tt==TT_STAR || tt==TT_SLASH || tt==TT_MOD || tt==TT_COLON");
        return BinaryOperator::Colon;
    }
}

void fillOperatorTables()
{
    // Forces the tables to be built now, so that the first operator evaluated later does not pay
    // for it.
    static_cast<void>(tables());
}

const BinaryOperatorTable& operatorTable(BinaryOperator op)
{
    return tables()[static_cast<std::size_t>(op)];
}

std::int32_t numberOfFilledCells(BinaryOperator op)
{
    std::int32_t filled = 0;
    for (const auto& row : operatorTable(op).cells)
        for (const BinaryOperatorHandler cell : row)
            if (cell != nullptr)
                ++filled;
    return filled;
}

RightValuePtr convertToTypeOf(const RightValuePtr& from, const RightValuePtr& to)
{
    ZARTA_FRONT_END_ASSERT_NAMED(from, "from");
    ZARTA_FRONT_END_ASSERT_NAMED(to, "to");
    const std::int32_t toIndex = to->getTypeIndex();
    ZARTA_FRONT_END_ASSERT_NAMED(
        from->getType()->isProperSubtypeOf(toIndex),
        "from->getType()->isProperSubtypeOf(to->getType()->dispatchIndex)");
    const std::int32_t fromIndex = from->getTypeIndex();
    if (toIndex == typeIndex(ValueType::FUNCTION))
        return from;
    if (toIndex == typeIndex(ValueType::RINGELEM)) {
        // A number has no ring of its own, so it goes into the ring of the other operand. That is
        // why this function takes a value as its target and not just a type.
        const ring& R = owner(elem(to));
        if (fromIndex == typeIndex(ValueType::INT))
            return new RingElemValue(RingElem(R, zz(from)));
        return new RingElemValue(RingElem(R, qq(from)));
    }
    return new QQValue(QQ(zz(from)));
}

// left and right refer to the caller's pointers and may be rebound to the untagged or promoted
// operand, so a caller that still needs the originals passes copies. The steps are: poll, untag,
// look up the cell, promote one side if the cell is empty, look up again.
RightValuePtr evalBinaryOperator(RuntimeServices& runtime, RightValuePtr& left,
                                 RightValuePtr& right, const BinaryOperatorTable& table,
                                 const LexerNS::SourcePosition& begin,
                                 const LexerNS::SourcePosition& end)
{
    runtime.pollInterrupt(begin, end);
    std::int32_t leftIndex = left->getTypeIndex();
    // A negative index marks a tagged value, which has no row in the tables. Untagging therefore
    // comes before the assertions and lookups that use the index.
    if (leftIndex < 0) {
        runtime.reportWarning(
            "I'm implicitly untagging the left operand; use untagged() to avoid this warning",
            begin, end);
        left = left->untagged();
        leftIndex = left->getTypeIndex();
    }
    std::int32_t rightIndex = right->getTypeIndex();
    if (rightIndex < 0) {
        runtime.reportWarning(
            "I'm implicitly untagging the right operand; use untagged() to avoid this warning",
            begin, end);
        right = right->untagged();
        rightIndex = right->getTypeIndex();
    }
    ZARTA_FRONT_END_ASSERT_NAMED(leftIndex >= 0 && leftIndex < TypeValue::NUM_OF_DISPATCHABLE_TYPES,
                                 "leftIndex>=0 && leftIndex<TypeValue::NUM_OF_DISPATCHABLE_TYPES");
    ZARTA_FRONT_END_ASSERT_NAMED(
        rightIndex >= 0 && rightIndex < TypeValue::NUM_OF_DISPATCHABLE_TYPES,
        "rightIndex>=0 && rightIndex<TypeValue::NUM_OF_DISPATCHABLE_TYPES");
    const auto cell = [&table](std::int32_t l, std::int32_t r) {
        return table.cells[static_cast<std::size_t>(l)][static_cast<std::size_t>(r)];
    };
    // The library polls the interpreter's request while the operator runs, so that a long
    // product or power stops at Ctrl-C instead of at the next statement.
    const InterruptHookScope hook(runtime);
    try {
        // The loop makes at most one promotion: it requires a filled cell for the target type on
        // both sides, and both indexes are that type afterwards. For 1 + 1/2 the INT, RAT cell is
        // empty, 1 becomes 1/1, and the RAT, RAT cell gives 3/2.
        for (;;) {
            if (const BinaryOperatorHandler handler = cell(leftIndex, rightIndex)) {
                RightValuePtr result = handler(runtime, left, right, begin, end);
                // A request that came while one long library call ran (a GMP product, say)
                // ends the operator when it returns.
                runtime.pollInterrupt(begin, end);
                return result;
            }
            if (TypeValue::get(leftIndex)->isProperSubtypeOf(rightIndex) &&
                cell(rightIndex, rightIndex)) {
                left = convertToTypeOf(left, right);
                leftIndex = rightIndex;
                continue;
            }
            if (TypeValue::get(rightIndex)->isProperSubtypeOf(leftIndex) &&
                cell(leftIndex, leftIndex)) {
                right = convertToTypeOf(right, left);
                rightIndex = leftIndex;
                continue;
            }
            throw RuntimeException("I don't know how to evaluate operator " + begin.stringTo(end) +
                                       " between " + left->getType()->getName() + " and " +
                                       right->getType()->getName(),
                                   begin, end);
        }
    } catch (const InterruptReceived&) {
        // NB: the library stopped because the request is set; the poll clears it and raises.
        runtime.pollInterrupt(begin, end);
        throw InterruptException(begin, end);
    } catch (const ErrorInfo& error) {
        runtime.reportLibraryError(error);
        throw RuntimeException(libraryErrorMessage(error), begin, end);
    }
}

RightValuePtr binaryOperator(BinaryOperator op, RuntimeServices& runtime, RightValuePtr left,
                             RightValuePtr right, const LexerNS::SourcePosition& begin,
                             const LexerNS::SourcePosition& end)
{
    return evalBinaryOperator(runtime, left, right, operatorTable(op), begin, end);
}

// A chain holds its running result in one of two forms: a value in the accumulator, or a running
// sum of polynomials. While a sum is running the accumulator is null.
OperatorChain::OperatorChain(RightValuePtr first) : myAccumulator(std::move(first)) {}

OperatorChain::~OperatorChain() = default;

void OperatorChain::apply(RuntimeServices& runtime, const BinaryOperatorTable& table,
                          RightValuePtr operand, const LexerNS::SourcePosition& begin,
                          const LexerNS::SourcePosition& end)
{
    // For f1 + f2 - f3 in a suitable polynomial ring the terms are collected in one sum, instead
    // of a complete new polynomial after each operator. The remaining cases fall through to the
    // plain evaluation at the end.
    if (table.op == BinaryOperator::Plus || table.op == BinaryOperator::Minus) {
        myRuntime = &runtime;
        // Addresses, not copies: the positions and the runtime must live until result has been
        // called, because the sum's interrupt check and the final poll use them.
        myBegin = &begin;
        myEnd = &end;
        if (const ring* R = mySummableRing()) {
            // NB: the poll the fold makes at this operator.
            runtime.pollInterrupt(begin, end);
            RingElem summand(*R);
            // NB: an operand that only this chain holds (a product just computed, say) gives
            // its element up instead of a copy; nobody else can see it.
            const bool owned = operand->getRefCount() == 1 &&
                               operand->getTypeIndex() == typeIndex(ValueType::RINGELEM) &&
                               owner(elem(operand)) == *R;
            // From here on the operand no longer has its element, so it must not reach the plain
            // evaluation. The || in the next test sees to that: an owned operand is accepted
            // without asking isSummand.
            if (owned)
                summand = static_cast<RingElemValue&>(*operand).takeRingElem();
            if (owned || isSummand(*operand, summand)) {
                // Subtraction becomes addition of the negative, changed in place; summand is
                // private by now, either taken over or copied.
                if (table.op == BinaryOperator::Minus)
                    owner(summand)->myNegate(raw(summand), raw(summand));
                // NB: R may be the accumulator's ring, which the start releases.
                if (!isSumming())
                    myStartSum();
                // The sum starts only after an operand has been accepted, so a refused one finds
                // the accumulator untouched. summand is given up to the sum and not read again.
                mySum->addClear(summand);
                // NB: as the fold, which polls again when an operator returns.
                runtime.pollInterrupt(begin, end);
                return;
            }
            // The operand did not fit. The sum so far is turned back into an ordinary value, on
            // which the plain evaluation can promote, warn or fail as usual.
            myEndSum();
        }
    }
    // Operators other than + and - get here without ending a sum, so they belong in a chain where
    // none is running.
    myAccumulator = evalBinaryOperator(runtime, myAccumulator, operand, table, begin, end);
}

const ring* OperatorChain::mySummableRing() const
{
    // Asked first, since the accumulator is null while a sum runs.
    if (isSumming())
        return &mySum->polyRing();
    if (myAccumulator->getTypeIndex() != typeIndex(ValueType::RINGELEM))
        return nullptr;
    const ring& R = owner(elem(myAccumulator));
    return isSummableRing(R) ? &R : nullptr;
}

void OperatorChain::myStartSum()
{
    const RingElem& f = elem(myAccumulator);
    // The callback captures this chain and reads its current pointers, so an interrupt is placed
    // at the operator applied last, and the chain must stay at its address while the sum lives.
    mySum = std::make_unique<PolynomialSum>(SparsePolyRing(owner(f)),
                                            [this] { myRuntime->pollInterrupt(*myBegin, *myEnd); });
    // The accumulator's value may also be held by a variable, so the sum gets a copy it can empty.
    // f refers into the accumulator, which is why the release comes last.
    RingElem copy(f);
    mySum->addClear(copy);
    myAccumulator.reset();
}

bool OperatorChain::isSummand(const RightValue& operand, RingElem& summand)
{
    // summand comes in as an element of the sum's ring and so tells which ring is meant; on
    // success it is replaced by the operand's value in that ring. On false nothing is reported.
    const ring& R = owner(summand);
    try {
        switch (static_cast<ValueType>(operand.getTypeIndex())) {
        case ValueType::RINGELEM: {
            // NB: a polynomial of another ring is the fold's error, a tagged one (of another
            // type index) its warning.
            const RingElem& f = static_cast<const RingElemValue&>(operand).getRingElem();
            if (owner(f) != R)
                return false;
            summand = f;
            return true;
        }
        // The numbers as the fold promotes them (convertToTypeOf).
        case ValueType::INT:
            summand = RingElem(R, static_cast<const ZZValue&>(operand).getZZ());
            return true;
        case ValueType::RAT:
            // The ring may have no image for the number: in characteristic 2 there is none for
            // 1/2. The library then throws, and the answer is false.
            summand = RingElem(R, static_cast<const QQValue&>(operand).getQQ());
            return true;
        default:
            return false;
        }
    } catch (const ErrorInfo&) {
        // NB: a rational the ring cannot hold is the fold's error; the fold reports it.
        return false;
    }
}

void OperatorChain::myEndSum()
{
    if (!isSumming())
        return;
    myAccumulator = new RingElemValue(mySum->takeTotal());
    mySum.reset();
}

RightValuePtr OperatorChain::result()
{
    // A chain without a sum has been polled by each evaluation already. Here building the total
    // can take time, so a request made meanwhile is honoured before the value is returned. With no
    // operator applied, the first operand comes back as it was.
    if (isSumming()) {
        myEndSum();
        myRuntime->pollInterrupt(*myBegin, *myEnd);
    }
    return myAccumulator;
}

void listToRingElems(std::vector<RingElem>& result, const ListValue& elements,
                     const AST::Expression& expression, const ring& R)
{
    // Appends to result and leaves what it already holds. If an element is refused, the ones
    // before it have been added by then.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const RightValuePtr& element = elements.getValue(i);
        switch (static_cast<ValueType>(element->getTypeIndex())) {
        case ValueType::RINGELEM:
            result.push_back(elem(element));
            break;
        case ValueType::INT:
            result.emplace_back(R, zz(element));
            break;
        case ValueType::RAT:
            result.emplace_back(R, qq(element));
            break;
        default:
            throw RuntimeException("A list containing RINGELEM, ZZ or QQ values is required",
                                   expression.beginSourcePosition, expression.endSourcePosition);
        }
    }
}

} // namespace Zarta::InterpreterNS
