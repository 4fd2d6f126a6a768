// Tests of the two-operand operators: the tables, the dispatch with untagging and promotion,
// what each cell computes, and the errors with their ranges.
#include "runtime/Operators.h"
#include "core/Value.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "frontend/AST.h"

#include "ValuesTesting.h"

#include "Zarta/MatrixArith.h"
#include "Zarta/MatrixViews.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Zarta::InterpreterNS::Testing {
namespace {

using O = BinaryOperator;

// A function value that is neither built-in nor a homomorphism.
class SomeFunction : public FunctionValue
{
public:
    // Accepts whatever number of arguments, since the tests use such a value as an operand and do
    // not call it.
    bool canBeCalledWith(std::int64_t /*n*/) const override { return true; }
    ValuePtr call(const AST::InvocationExpression& /*invocation*/,
                  RuntimeEnvironment* /*runtimeEnv*/) const override
    {
        // A placeholder result: the override is needed so that the class can be instantiated.
        return VoidValue::instance();
    }
};

// Evaluates left op right with the operator's range at the symbol in "left op right".
class Operators : public WithGlobalManager
{
protected:
    // Shared by the evaluations of one test, so warnings and library errors pile up until the test
    // clears them, and a pending interrupt request stays until a poll takes it.
    RecordingRuntime myRuntime;

    // Lets a RuntimeException pass to the caller. Tests that expect an error use failure()
    // instead, which also checks the range.
    RightValuePtr eval(O op, const RightValuePtr& left, const RightValuePtr& right)
    {
        const std::string symbol = binaryOperatorSymbol(op);
        const SourceText source("A " + symbol + " B");
        return binaryOperator(op, myRuntime, left, right, source.begin(symbol), source.end(symbol));
    }
    // The message of the error left op right raises, checking that it lies on the operator.
    std::string failure(O op, const RightValuePtr& left, const RightValuePtr& right)
    {
        // The operand names A and B contain no operator symbol, so searching the text for the
        // symbol finds the operator itself.
        const std::string symbol = binaryOperatorSymbol(op);
        const SourceText source("A " + symbol + " B");
        try {
            binaryOperator(op, myRuntime, left, right, source.begin(symbol), source.end(symbol));
        } catch (const RuntimeException& error) {
            // Both ends are checked here, so each expected error in the tests below also proves
            // its range without saying so.
            EXPECT_EQ(error.from, source.begin(symbol));
            EXPECT_EQ(error.to, source.end(symbol));
            return error.what();
        }
        // Returned when nothing was thrown. It matches no expected message, so the comparison in
        // the caller fails and shows what happened.
        return "no error";
    }

    // The image of the integer n in R, so n may lie outside the usual representatives: 7 in the
    // integers modulo 5 is equal to 2.
    RightValuePtr element(const ring& R, std::int64_t n)
    {
        return new RingElemValue(RingElem(R, n));
    }
};

TEST(OperatorTables, HoldTheirCells)
{
    // The number of cells each operator's table must have. Modulo has none, so the operator has an
    // entry but no pair of operands it can evaluate, which the error test below shows with 5 % 3.
    const std::vector<std::pair<O, std::int32_t>> counts = {
        {O::Plus, 7},           {O::Minus, 5},       {O::Times, 14}, {O::Divide, 4},
        {O::Less, 4},           {O::LessOrEqual, 4}, {O::Equal, 12}, {O::NotEqual, 12},
        {O::GreaterOrEqual, 4}, {O::Greater, 4},     {O::Power, 5},  {O::Modulo, 0},
        {O::Colon, 1}};
    std::int32_t total = 0;
    // This test has no fixture and reads the tables directly, without an evaluation, so it sees to
    // it itself that they are filled before counting.
    fillOperatorTables();
    for (const auto& [op, count] : counts) {
        SCOPED_TRACE(binaryOperatorSymbol(op));
        EXPECT_EQ(numberOfFilledCells(op), count);
        // The table has to know its own operator, because callers such as OperatorChain get just
        // the table and not the operator.
        EXPECT_EQ(operatorTable(op).op, op);
        total += count;
    }
    // The counts above add up to 76. Adding or removing a cell means changing both its count and
    // this total.
    EXPECT_EQ(total, 76);
    // Spot checks of the maps from lexer tokens to operators; a wrong entry there would evaluate a
    // different operator from the one typed.
    EXPECT_EQ(additiveOperator(LexerNS::TT_MINUS), O::Minus);
    EXPECT_EQ(multiplicativeOperator(LexerNS::TT_MOD), O::Modulo);
    EXPECT_EQ(multiplicativeOperator(LexerNS::TT_COLON), O::Colon);
}

TEST_F(Operators, ComputeWithNumbersStringsAndLists)
{
    // Sums, products and quotients of rationals become INT when the value is whole: 1/2 + 1/2 is
    // the INT 1, while 7 / 2 stays a RAT. Powers of a RAT do not: (1/2)^(-1) is a RAT that prints
    // as 2. The first large sum is 2^62 - 1 added to itself, 2^63 - 2, just inside a signed 64-bit
    // integer. Lists are added and subtracted entry by entry, and a number multiplies the entries
    // at all depths.
    const std::vector<std::tuple<O, RightValuePtr, RightValuePtr, std::string, ValueType>> cases = {
        {O::Plus, Rat(1, 2), Rat(1, 2), "1", ValueType::INT},
        {O::Minus, Rat(3, 4), Rat(1, 4), "1/2", ValueType::RAT},
        {O::Times, Rat(2, 3), Rat(3, 2), "1", ValueType::INT},
        {O::Divide, Int(6), Int(3), "2", ValueType::INT},
        {O::Divide, Int(7), Int(2), "7/2", ValueType::RAT},
        {O::Divide, Int(-4), Int(-6), "2/3", ValueType::RAT},
        {O::Divide, Rat(1, 2), Rat(1, 4), "2", ValueType::INT},
        {O::Plus, Int(1), Rat(1, 2), "3/2", ValueType::RAT},
        // Sums and differences on both sides of 2^62 and 2^64, where machine arithmetic ends.
        {O::Plus, BigInt("4611686018427387903"), BigInt("4611686018427387903"),
         "9223372036854775806", ValueType::INT},
        {O::Minus, BigInt("-4611686018427387903"), BigInt("4611686018427387903"),
         "-9223372036854775806", ValueType::INT},
        {O::Plus, BigInt("4611686018427387904"), Int(-1), "4611686018427387903", ValueType::INT},
        {O::Minus, BigInt("-4611686018427387904"), Int(1), "-4611686018427387905", ValueType::INT},
        {O::Plus, BigInt("18446744073709551615"), Int(1), "18446744073709551616", ValueType::INT},
        {O::Minus, Int(5), BigInt("18446744073709551616"), "-18446744073709551611", ValueType::INT},
        {O::Minus, Int(7), Int(7), "0", ValueType::INT},
        {O::Plus, Int(-3), Int(2), "-1", ValueType::INT},
        {O::Minus, Int(-3), Int(-5), "2", ValueType::INT},
        {O::Minus, Rat(1, 2), Int(1), "-1/2", ValueType::RAT},
        {O::Times, BigInt("123456789123456789"), Int(-1000), "-123456789123456789000",
         ValueType::INT},
        {O::Power, Int(2), Int(10), "1024", ValueType::INT},
        {O::Power, Int(2), Int(-2), "1/4", ValueType::RAT},
        {O::Power, Int(1), Int(-3), "1", ValueType::INT},
        {O::Power, Int(-1), Int(-3), "-1", ValueType::INT},
        {O::Power, Rat(1, 2), Int(-1), "2", ValueType::RAT},
        {O::Power, Rat(2, 3), Int(2), "4/9", ValueType::RAT},
        {O::Plus, Str("ab"), Str("cd"), "\"abcd\"", ValueType::STRING},
        {O::Plus, List({Int(1), Int(2)}), List({Int(3), Rat(1, 2)}), "[4, 5/2]", ValueType::LIST},
        {O::Minus, List({List({Int(5)}), Int(2)}), List({List({Int(1)}), Int(2)}), "[[4], 0]",
         ValueType::LIST},
        {O::Plus, List({}), List({}), "[]", ValueType::LIST},
        {O::Times, List({List({Int(1), Int(2)}), Int(3)}), Int(2), "[[2, 4], 6]", ValueType::LIST},
        {O::Times, List({}), Int(5), "[]", ValueType::LIST},
        {O::Times, Rat(1, 2), List({Int(1), Int(4)}), "[1/2, 2]", ValueType::LIST}};
    for (const auto& [op, left, right, expected, type] : cases) {
        SCOPED_TRACE(toString(*left) + " " + binaryOperatorSymbol(op) + " " + toString(*right));
        const RightValuePtr result = eval(op, left, right);
        EXPECT_EQ(toString(*result), expected);
        // The text alone is not enough, since the INT 2 and the RAT 2 print alike.
        EXPECT_EQ(result->getTypeIndex(), static_cast<std::int32_t>(type));
    }
    // (1/2)^(-1) is a RAT equal to the INT 2.
    EXPECT_EQ(eval(O::Equal, eval(O::Power, Rat(1, 2), Int(-1)), Int(2)).get(),
              BoolValue::fromBool(true).get());
}

TEST_F(Operators, CompareByOrderAndByStructure)
{
    // Made as RightValuePtr so that they fit the tuples below. The expected value is the shared
    // object itself, not just an equal one.
    const auto t = [] { return RightValuePtr(BoolValue::fromBool(true)); };
    const auto f = [] { return RightValuePtr(BoolValue::fromBool(false)); };
    const ring Z5 = NewZmod(5);
    // Rings are equal when they are the same ring, not when they are built alike: the table
    // expects this one to equal another value made from Z5 but to differ from a second NewZmod(5).
    const RightValuePtr someRing = Value::from(Z5);
    // Kept in a variable so that one case can compare the object with itself. Matrices built
    // separately must be equal as well when size and entries agree, unlike rings.
    const boost::intrusive_ptr<MatrixValue> M = Value::from(IdentityMat(RingQ(), 2));
    // Strings compare as unsigned bytes: with signed characters "\x80" would be -128 and come
    // before "\x7f". Lists are decided by their length and then by the first unequal entry, so [1,
    // "a"] = [2, 3] is false without comparing "a" with 3, and [1] = ["a", "b"] is false without
    // comparing 1 with "a". Records compare by field name, whatever the order in which the fields
    // were given.
    const std::vector<std::tuple<O, RightValuePtr, RightValuePtr, RightValuePtr>> cases = {
        {O::Less, Str("ab"), Str("abc"), t()},
        {O::Less, Str(""), Str("a"), t()},
        {O::Less, Str("Z"), Str("a"), t()},
        {O::Less, Str("\x7f"), Str("\x80"), t()},
        {O::GreaterOrEqual, Str("b"), Str("b"), t()},
        {O::Greater, Str("b"), Str("ba"), f()},
        {O::LessOrEqual, Int(3), Int(3), t()},
        {O::Greater, Rat(1, 3), Rat(1, 2), f()},
        {O::Less, Int(1), Rat(3, 2), t()},
        {O::Less, element(RingZ(), -2), element(RingZ(), 1), t()},
        {O::GreaterOrEqual, element(RingQ(), 2), Int(2), t()},
        {O::Equal, List({Int(1), Int(2)}), List({Int(1), Int(2)}), t()},
        {O::Equal, List({Int(1), Int(2)}), List({Int(1), Int(3)}), f()},
        {O::Equal, List({Int(1), Int(2)}), List({Int(1), Int(2), Int(3)}), f()},
        {O::Equal, List({Int(1), Str("a")}), List({Int(2), Int(3)}), f()},
        {O::Equal, List({Int(1)}), List({Str("a"), Str("b")}), f()},
        {O::Equal, List({Int(1), Rat(1, 2)}), List({Rat(1, 1), Rat(2, 4)}), t()},
        {O::NotEqual, List({List({Int(1)})}), List({List({Int(1)})}), f()},
        {O::Equal, Record({{"x", Int(1)}, {"y", Str("s")}}),
         Record({{"y", Str("s")}, {"x", Int(1)}}), t()},
        {O::Equal, Record({{"x", Int(1)}}), Record({{"x", Int(1)}, {"y", Int(2)}}), f()},
        {O::Equal, Record({{"x", Int(1)}}), Record({{"z", Int(1)}}), f()},
        {O::NotEqual, Record({}), Record({}), f()},
        {O::Equal, BoolValue::fromBool(true), BoolValue::fromBool(true), t()},
        {O::Equal, TypeValue::get(ValueType::INT), TypeValue::get(ValueType::INT), t()},
        {O::NotEqual, TypeValue::get(ValueType::INT), TypeValue::get(ValueType::RAT), t()},
        {O::Equal, someRing, Value::from(Z5), t()},
        {O::Equal, someRing, Value::from(NewZmod(5)), f()},
        {O::Equal, M, M, t()},
        {O::Equal, M, Value::from(IdentityMat(RingQ(), 2)), t()},
        {O::Equal, M, Value::from(IdentityMat(RingQ(), 3)), f()},
        {O::Equal, Value::from(ideal(RingElem(RingZ(), 2), RingElem(RingZ(), 3))),
         Value::from(ideal(RingElem(RingZ(), 1))), t()},
        {O::Equal, element(Z5, 7), Int(2), t()},
        {O::NotEqual, Int(1), element(Z5, 6), f()}};
    for (const auto& [op, left, right, expected] : cases) {
        SCOPED_TRACE(toString(*left) + " " + binaryOperatorSymbol(op) + " " + toString(*right));
        // Compares pointers, which also shows that a comparison returns the shared truth value and
        // not a new object.
        EXPECT_EQ(eval(op, left, right).get(), expected.get());
    }
}

TEST_F(Operators, WorkWithRingElementsIdealsAndRings)
{
    const ring Q = RingQ();
    const RightValuePtr half(new RingElemValue(RingElem(Q, QQ(ZZ(1), ZZ(2)))));
    // A number combined with a ring element is first mapped into its ring, so the result is a
    // RINGELEM even when it is whole: (1/2)^(-2) prints as 4 but is no INT. The sum of ideals
    // keeps the generators of both sides, hence ideal(4, 6) and not ideal(2).
    const std::vector<std::tuple<O, RightValuePtr, RightValuePtr, std::string, ValueType>> cases = {
        {O::Plus, half, Int(1), "3/2", ValueType::RINGELEM},
        {O::Plus, Int(1), half, "3/2", ValueType::RINGELEM},
        {O::Times, Rat(2, 3), half, "1/3", ValueType::RINGELEM},
        {O::Divide, half, element(Q, 4), "1/8", ValueType::RINGELEM},
        {O::Power, half, Int(-2), "4", ValueType::RINGELEM},
        {O::Times, half, List({Int(2), Int(4)}), "[1, 2]", ValueType::LIST},
        {O::Plus, Value::from(ideal(RingElem(RingZ(), 4))),
         Value::from(ideal(RingElem(RingZ(), 6))), "ideal(4, 6)", ValueType::IDEAL},
        {O::Power, Value::from(ideal(RingElem(RingZ(), 2))), Int(1), "ideal(2)", ValueType::IDEAL},
        {O::Divide, Value::from(RingZ()), Value::from(ideal(RingElem(RingZ(), 7))),
         Zarta::Testing::Text(NewZmod(7)), ValueType::RING}};
    for (const auto& [op, left, right, expected, type] : cases) {
        SCOPED_TRACE(toString(*left) + " " + binaryOperatorSymbol(op) + " " + toString(*right));
        const RightValuePtr result = eval(op, left, right);
        EXPECT_EQ(toString(*result), expected);
        EXPECT_EQ(result->getTypeIndex(), static_cast<std::int32_t>(type));
    }
    // The colon ideal holds the n for which 4 * n is a multiple of 12, so it is generated by 3. It
    // is compared by the operator = and not by its text, which depends on the generators chosen.
    const RightValuePtr colon = eval(O::Colon, Value::from(ideal(RingElem(RingZ(), 12))),
                                     Value::from(ideal(RingElem(RingZ(), 4))));
    EXPECT_EQ(eval(O::Equal, colon, Value::from(ideal(RingElem(RingZ(), 3)))).get(),
              BoolValue::fromBool(true).get());
}

TEST_F(Operators, ComputeWithMatrices)
{
    const ring Q = RingQ();
    // A lambda, so that each use makes its own matrix and no two operands of a case share one.
    const auto I = [&Q] { return IdentityMat(Q, 2); };
    const RightValuePtr half(new RingElemValue(RingElem(Q, QQ(ZZ(1), ZZ(2)))));
    // The expected texts come from the library's own matrix arithmetic, so the cases check that
    // the right operation is reached with its operands in the right order. The power is checked by
    // (2I)^3 = 8I.
    const std::vector<std::tuple<O, RightValuePtr, RightValuePtr, std::string>> cases = {
        {O::Plus, Value::from(I()), Value::from(I()), Zarta::Testing::Text(I() + I())},
        {O::Minus, Value::from(I()), Value::from(I()), Zarta::Testing::Text(I() - I())},
        {O::Times, Value::from(I()), Value::from(I()), Zarta::Testing::Text(I() * I())},
        {O::Times, Int(3), Value::from(I()), Zarta::Testing::Text(ZZ(3) * I())},
        {O::Times, Rat(1, 3), Value::from(I()), Zarta::Testing::Text(QQ(ZZ(1), ZZ(3)) * I())},
        {O::Times, half, Value::from(I()),
         Zarta::Testing::Text(RingElem(Q, QQ(ZZ(1), ZZ(2))) * I())},
        {O::Power, Value::from(ZZ(2) * I()), Int(3), Zarta::Testing::Text(ZZ(8) * I())}};
    for (const auto& [op, left, right, expected] : cases) {
        SCOPED_TRACE(binaryOperatorSymbol(op));
        const RightValuePtr result = eval(op, left, right);
        EXPECT_EQ(toString(*result), expected);
        EXPECT_EQ(result->getTypeIndex(), static_cast<std::int32_t>(ValueType::MAT));
        // The returned pointer must be the sole owner of the result. A count above 1 would mean
        // that something else still holds the matrix.
        EXPECT_EQ(result->getRefCount(), 1);
    }
}

TEST_F(Operators, ReportWhatTheyCannotDoAtTheOperator)
{
    // A homomorphism is a function value with a type of its own. Two of them fail in the table
    // lookup, while one compared with SomeFunction reaches the cell that refuses to compare
    // functions.
    const RightValuePtr phi(new RingHomValue(IdentityHom(RingZ())));
    const ring Z2 = NewZmod(2);
    // The types named in a message are those at the point of failure: a tagged string is reported
    // as STRING, because untagging comes before the lookup, and two lists whose second entries do
    // not compare are reported as STRING and INT. The large exponents are 2^40, its negative, and
    // 4000000000, which fits an unsigned 32-bit integer but not a signed one. MAT * INT has no
    // cell although INT * MAT has one.
    const std::vector<std::tuple<O, RightValuePtr, RightValuePtr, std::string>> cases = {
        {O::Equal, Int(3), Str("a"),
         "I don't know how to evaluate operator = between INT and STRING"},
        {O::Power, Int(2), Rat(1, 2),
         "I don't know how to evaluate operator ^ between INT and RAT"},
        {O::Modulo, Int(5), Int(3), "I don't know how to evaluate operator % between INT and INT"},
        {O::Times, List({Int(1)}), List({Int(1)}),
         "I don't know how to evaluate operator * between LIST and LIST"},
        {O::Plus, new TaggedValue(Str("s"), "t"), Int(1),
         "I don't know how to evaluate operator + between STRING and INT"},
        {O::Equal, phi, phi, "I don't know how to evaluate operator = between RINGHOM and RINGHOM"},
        {O::Equal, phi, new SomeFunction, "Function values cannot be compared"},
        {O::NotEqual, new SomeFunction, new SomeFunction, "Function values cannot be compared"},
        {O::Plus, List({Int(1), Int(2)}), List({Int(1)}), "Cannot sum lists of different sizes"},
        {O::Minus, List({Int(1)}), List({}), "Cannot subtract lists of different sizes"},
        {O::Equal, List({Int(1), Str("a")}), List({Int(1), Int(2)}),
         "I don't know how to evaluate operator = between STRING and INT"},
        {O::Divide, Int(1), Int(0), "Division by zero or by a zero-divisor"},
        {O::Divide, Rat(1, 2), Int(0), "Division by zero or by a zero-divisor"},
        {O::Power, Int(0), Int(0), ErrorInfo(ERR::BadPwrZero, "").what()},
        {O::Power, Int(0), Int(-1), ErrorInfo(ERR::BadPwrZero, "").what()},
        {O::Power, Int(2), BigInt("1099511627776"), "Exponent is too large"},
        {O::Power, Int(3), Int(4000000000), "Exponent is too large"},
        {O::Power, Rat(1, 3), BigInt("-1099511627776"), "Exponent is too large"},
        {O::Power, element(RingQ(), 3), BigInt("1099511627776"), "Exponent is too large"},
        {O::Power, Value::from(ideal(RingElem(RingZ(), 2))), BigInt("1099511627776"),
         "Exponent is too large"},
        {O::Plus, element(RingZ(), 1), element(Z2, 1), ErrorInfo(ERR::MixedRings, "").what()},
        {O::Plus, Rat(1, 2), element(Z2, 1), ErrorInfo(ERR::EmbedQQFailed, "").what()},
        {O::Less, element(Z2, 1), element(Z2, 0), "RingElem is not in a polynomial ring"},
        {O::Divide, Value::from(RingZ()), Value::from(ideal(RingElem(RingZ(), 1))),
         ErrorInfo(ERR::BadQuotRing, "").what()},
        {O::Plus, Value::from(IdentityMat(RingQ(), 2)), Value::from(IdentityMat(RingQ(), 3)),
         ErrorInfo(ERR::BadMatrixSize, "").what()},
        {O::Times, Value::from(IdentityMat(RingQ(), 2)), Value::from(IdentityMat(RingZ(), 2)),
         ErrorInfo(ERR::MixedRings, "").what()},
        {O::Power, Value::from(ZeroMat(RingQ(), 2, 3)), Int(2),
         ErrorInfo(ERR::BadMatrixSize, "").what()},
        {O::Power, Value::from(IdentityMat(RingQ(), 2)), Int(-1), ErrorInfo(ERR::NYI, "").what()},
        {O::Power, Value::from(IdentityMat(RingQ(), 2)), BigInt("1099511627776"),
         "Exponent is too large"},
        {O::Times, Value::from(IdentityMat(RingQ(), 2)), Int(2),
         "I don't know how to evaluate operator * between MAT and INT"}};
    for (const auto& [op, left, right, message] : cases) {
        SCOPED_TRACE(message);
        // Clears what the previous case reported, so the record does not grow over the table.
        myRuntime.libraryErrors.clear();
        EXPECT_EQ(failure(op, left, right), message);
    }
    // Library errors are reported through the interpreter once before they are raised.
    myRuntime.libraryErrors.clear();
    // The message is not looked at here; the call is made for what it leaves in the runtime's
    // record.
    failure(O::Divide, Int(1), Int(0));
    EXPECT_EQ(myRuntime.libraryErrors,
              std::vector<std::string>{"Division by zero or by a zero-divisor"});
}

TEST_F(Operators, UntagTheirOperandsWithOneWarningEach)
{
    // The last number is the count of warnings: one for each tagged operand, and none when both
    // are plain. The tags are different in one case to show that they play no part in the sum.
    const std::vector<std::tuple<RightValuePtr, RightValuePtr, std::size_t>> cases = {
        {new TaggedValue(Int(2), "t"), Int(3), 1},
        {Int(2), new TaggedValue(Int(3), "t"), 1},
        {new TaggedValue(Int(2), "t"), new TaggedValue(Int(3), "u"), 2},
        {Int(2), Int(3), 0}};
    for (const auto& [left, right, warnings] : cases) {
        SCOPED_TRACE(toString(*left) + " + " + toString(*right));
        // Without this the warnings of earlier cases would be counted again.
        myRuntime.warnings.clear();
        const RightValuePtr sum = eval(O::Plus, left, right);
        EXPECT_EQ(toString(*sum), "5");
        EXPECT_EQ(sum->getTypeIndex(), static_cast<std::int32_t>(ValueType::INT));
        EXPECT_EQ(myRuntime.warnings.size(), warnings);
    }
    myRuntime.warnings.clear();
    eval(O::Plus, new TaggedValue(Int(2), "t"), new TaggedValue(Int(3), "t"));
    // The warnings must come left operand first and must name the side, as the tags themselves are
    // not mentioned.
    EXPECT_EQ(myRuntime.warnings,
              (std::vector<std::string>{
                  "I'm implicitly untagging the left operand; use untagged() to avoid this warning",
                  "I'm implicitly untagging the right operand; use untagged() to avoid this "
                  "warning"}));
}

TEST_F(Operators, SeeAnInterruptBeforeAnyHandlerRuns)
{
    // The request is pending before the evaluation starts, so even a sum as short as 1 + 2 must
    // give no result.
    myRuntime.interruptRequested = true;
    ExpectRuntimeError<InterruptException>([&] { eval(O::Plus, Int(1), Int(2)); },
                                           "\n\n\n*** Interrupted ***\n\n\n");
    EXPECT_FALSE(myRuntime.interruptRequested);
    // The same sum evaluated again gives 3, which shows that the interrupt left nothing behind in
    // the runtime.
    EXPECT_EQ(toString(*eval(O::Plus, Int(1), Int(2))), "3");
}

TEST_F(Operators, PromoteNumbersToTheOtherOperand)
{
    // Only the type and the ring of this element matter to the conversion; its value 5 must not
    // show up in the results.
    const RightValuePtr x(new RingElemValue(RingElem(RingQ(), 5)));
    // The first value is converted to the type of the second. Since 3 prints alike as INT, RAT and
    // RINGELEM, the expected type is what tells whether a conversion took place.
    const std::vector<std::tuple<RightValuePtr, RightValuePtr, std::string, ValueType>> cases = {
        {Int(3), Rat(1, 2), "3", ValueType::RAT},
        {Int(3), x, "3", ValueType::RINGELEM},
        {Rat(1, 2), x, "1/2", ValueType::RINGELEM}};
    for (const auto& [from, to, expected, type] : cases) {
        SCOPED_TRACE(expected);
        const RightValuePtr converted = convertToTypeOf(from, to);
        EXPECT_EQ(toString(*converted), expected);
        EXPECT_EQ(converted->getTypeIndex(), static_cast<std::int32_t>(type));
    }
    const RightValuePtr phi(new RingHomValue(IdentityHom(RingZ())));
    // Where there is no conversion the value comes back as the very same object, so a caller can
    // compare pointers to see that nothing was promoted.
    EXPECT_EQ(convertToTypeOf(phi, new SomeFunction).get(), phi.get());
}

TEST_F(Operators, CompareDeepListsWithoutRecursionAndStopDeepSums)
{
    // Builds the list from the inside outwards in a loop, so that making it needs no deep stack.
    // The innermost list counts as well: nested(3, 1) is [[[[1]]]], with four pairs of brackets.
    const auto nested = [](std::size_t depth, std::int64_t leaf) {
        RightValuePtr list = List({Int(leaf)});
        for (std::size_t i = 0; i < depth; ++i)
            list = List({list});
        return list;
    };
    // A million levels, far too many for a function that calls itself once per level. The operands
    // are temporaries, so releasing them at the end of each statement has to manage this depth
    // too.
    constexpr std::size_t depth = 1000000;
    EXPECT_EQ(eval(O::Equal, nested(depth, 1), nested(depth, 1)).get(),
              BoolValue::fromBool(true).get());
    // The lists differ only in the innermost number, so the comparison has to go down to the last
    // level before it can answer.
    EXPECT_EQ(eval(O::NotEqual, nested(depth, 1), nested(depth, 2)).get(),
              BoolValue::fromBool(true).get());
    // The element-wise operators do have a depth limit. Passing it must raise an ordinary error at
    // the operator, which the program can report, and not exhaust the stack.
    EXPECT_EQ(failure(O::Plus, nested(depth, 1), nested(depth, 1)),
              "The values are nested too deeply for this operation");
    EXPECT_EQ(failure(O::Times, nested(depth, 1), Int(2)),
              "The values are nested too deeply for this operation");
    // Below the limit the element-wise operators work at every level.
    EXPECT_EQ(toString(*eval(O::Plus, nested(3, 1), nested(3, 2))), "[[[[3]]]]");
}

TEST_F(Operators, ConvertListsIntoRingElements)
{
    const SourceText source("f(L)");
    // The expression the list is supposed to come from. It supplies the source range for an error;
    // its own value is not the list that is converted.
    const boost::intrusive_ptr<AST::Expression> argument(
        new AST::StringLiteral(source.begin("L"), source.end("L"), "L"));
    // An element of a ring other than the one passed to listToRingElems, to tell elements that are
    // converted from elements that are taken over.
    const RightValuePtr x(new RingElemValue(RingElem(NewZmod(3), 2)));
    std::vector<RingElem> result;
    // Numbers are mapped into the ring given last, here the rationals, while ring elements keep
    // the ring they have. The results may therefore lie in different rings, as the owners checked
    // below show.
    listToRingElems(result, static_cast<const ListValue&>(*List({Int(1), Rat(1, 2), x})), *argument,
                    RingQ());
    // Must stop the test when it fails, because the lines after it index the vector.
    ASSERT_EQ(result.size(), 3U);
    EXPECT_EQ(Zarta::Testing::Text(result[0]), "1");
    EXPECT_EQ(Zarta::Testing::Text(result[1]), "1/2");
    EXPECT_TRUE(owner(result[1]) == RingQ());
    EXPECT_TRUE(owner(result[2]) == owner(static_cast<const RingElemValue&>(*x).getRingElem()));
    // Starts the failing call with an empty vector, so that it does not depend on the three
    // elements above.
    result.clear();
    ExpectRuntimeError(
        [&] {
            // The integer is acceptable and the string after it is not, so the error must also be
            // raised when the conversion has already begun.
            listToRingElems(result, static_cast<const ListValue&>(*List({Int(1), Str("s")})),
                            *argument, RingQ());
        },
        "A list containing RINGELEM, ZZ or QQ values is required");
    // An empty list has no entry of a wrong type, so it must be accepted without an error.
    listToRingElems(result, ListValue(), *argument, RingQ());
}

} // namespace
} // namespace Zarta::InterpreterNS::Testing
