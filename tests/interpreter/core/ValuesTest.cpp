// Tests of the run-time values: type ids and promotion, shared instances, negation, printed
// forms, descriptions, and deep structures.
#include "core/OutputStream.h"
#include "core/Value.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"

#include "ValuesTesting.h"

#include "Zarta/MatrixViews.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Zarta::InterpreterNS::Testing {
namespace {

// Values over the library's rings.
class AlgebraValue : public WithGlobalManager
{};

TEST(TypeValue, BuiltInTypesHaveTheirIdsAndNames)
{
    // The ids are written out as numbers on purpose: reordering the enumeration would go unnoticed
    // if the table used its constants.
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"INT", 0},      {"RAT", 1},      {"RECORD", 2},    {"BOOL", 3},    {"VOID", 4},
        {"STRING", 5},   {"LIST", 6},     {"FUNCTION", 7},  {"TYPE", 8},    {"ERROR", 9},
        {"OSTREAM", 10}, {"ZMOD", 11},    {"RINGELEM", 12}, {"RATFUN", 13}, {"VECTOR", 14},
        {"IDEAL", 15},   {"MODULE", 16},  {"MAT", 17},      {"RING", 18},   {"PACKAGE", 19},
        {"INTMAP", 20},  {"RINGHOM", 21}, {"MATRIXROW", 22}};
    // Stops the test when a type has been added or removed without updating the table.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(TypeValue::NUM_OF_DISPATCHABLE_TYPES));
    for (const auto& [name, id] : expected) {
        SCOPED_TRACE(name);
        const TypeValuePtr& type = TypeValue::get(id);
        EXPECT_EQ(type->getName(), name);
        EXPECT_EQ(type->dispatchIndex, id);
        EXPECT_EQ(valueTypeName(static_cast<ValueType>(id)), name);
        EXPECT_FALSE(type->getParent());
        // Lookup by number and by enumerator must return the same object, since types are compared
        // by address in these tests.
        EXPECT_EQ(type.get(), TypeValue::get(static_cast<ValueType>(id)).get());
        // The type of a type is TYPE, and this holds for TYPE itself as well.
        EXPECT_EQ(type->getType().get(), TypeValue::get(ValueType::TYPE).get());
        EXPECT_EQ(toString(*type), name);
    }
}

TEST(TypeValue, OnlyNumbersAndHomomorphismsArePromoted)
{
    // The relation is listed in full and has a direction: INT goes to RAT, but RAT does not go
    // back to INT.
    const std::vector<std::pair<ValueType, ValueType>> promotions = {
        {ValueType::INT, ValueType::RAT},
        {ValueType::INT, ValueType::RINGELEM},
        {ValueType::RAT, ValueType::RINGELEM},
        {ValueType::RINGHOM, ValueType::FUNCTION}};
    // All 23 * 23 ordered pairs are checked, so an unwanted promotion is caught as well as a
    // missing one. A type paired with itself is expected to be false, because the relation is a
    // proper one.
    for (std::int32_t from = 0; from < TypeValue::NUM_OF_DISPATCHABLE_TYPES; ++from)
        for (std::int32_t to = 0; to < TypeValue::NUM_OF_DISPATCHABLE_TYPES; ++to) {
            bool expected = false;
            for (const auto& promotion : promotions)
                expected = expected || (static_cast<std::int32_t>(promotion.first) == from &&
                                        static_cast<std::int32_t>(promotion.second) == to);
            EXPECT_EQ(TypeValue::get(from)->isProperSubtypeOf(to), expected)
                << TypeValue::get(from)->getName() << " to " << TypeValue::get(to)->getName();
        }
}

TEST_F(AlgebraValue, EachValueReportsItsSharedType)
{
    // Kept in a variable because the matrix row below is a view of an existing matrix value.
    const boost::intrusive_ptr<MatrixValue> matrixValue = Value::from(IdentityMat(RingQ(), 2));
    const std::vector<std::pair<RightValuePtr, ValueType>> cases = {
        {Int(3), ValueType::INT},
        {Rat(1, 2), ValueType::RAT},
        {new RecordValue, ValueType::RECORD},
        {BoolValue::fromBool(true), ValueType::BOOL},
        {VoidValue::instance(), ValueType::VOID},
        {Str("a"), ValueType::STRING},
        {List({}), ValueType::LIST},
        {TypeValue::get(ValueType::INT), ValueType::TYPE},
        {new ErrorValue("e"), ValueType::ERROR},
        {new OutputStringStreamValue, ValueType::OSTREAM},
        {new RingElemValue(RingElem(RingZ(), 5)), ValueType::RINGELEM},
        {Value::from(ideal(RingElem(RingZ(), 2))), ValueType::IDEAL},
        {matrixValue, ValueType::MAT},
        {Value::from(RingZ()), ValueType::RING},
        {new IntMapValue({}), ValueType::INTMAP},
        {new RingHomValue(IdentityHom(RingZ())), ValueType::RINGHOM},
        {new MatrixRowValue(matrixValue, 0), ValueType::MATRIXROW}};
    for (const auto& [value, type] : cases) {
        SCOPED_TRACE(valueTypeName(type));
        // The type object and the index are two separate ways to learn a value's type, and they
        // have to agree.
        EXPECT_EQ(value->getType().get(), TypeValue::get(type).get());
        EXPECT_EQ(value->getTypeIndex(), static_cast<std::int32_t>(type));
    }
    // Two integers report the very same type object.
    EXPECT_EQ(Int(3)->getType().get(), Int(4)->getType().get());
}

TEST(Value, SharedInstancesAreSharedAndOthersAreNew)
{
    // These three integers have shared instances, so two requests must return one object.
    for (const std::int64_t n : {-1, 0, 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ZZValue::fromMachineInteger(n).get(), ZZValue::fromMachineInteger(n).get());
        EXPECT_EQ(ZZValue::fromMachineInteger(n)->getZZ(), ZZ(n));
    }
    // Both temporaries live until the comparison is finished, so different addresses really mean
    // two objects and not one piece of memory used twice.
    EXPECT_NE(ZZValue::fromMachineInteger(2).get(), ZZValue::fromMachineInteger(2).get());
    EXPECT_EQ(ZZValue::fromMachineInteger(-7)->getZZ(), ZZ(-7));
    EXPECT_EQ(BoolValue::fromBool(true).get(), BoolValue::fromBool(true).get());
    EXPECT_NE(BoolValue::fromBool(true).get(), BoolValue::fromBool(false).get());
    EXPECT_EQ(VoidValue::instance().get(), VoidValue::instance().get());
    EXPECT_EQ(StringValue::empty()->getString(), "");
    // The lists made from vectors hold new integers, never the shared ones.
    const ListValue fromMachine(std::vector<std::int64_t>{0, 1, -1});
    EXPECT_NE(fromMachine.getValue(0).get(), ZZValue::fromMachineInteger(0).get());
    EXPECT_EQ(toString(fromMachine), "[0, 1, -1]");
}

TEST_F(AlgebraValue, NegationNegatesNumbersAndElementsAndRefusesTheRest)
{
    const SourceText source("X := -Y");
    // The operator's position is handed in by the caller, and a refusal must be reported there,
    // with the same position as both ends of the range.
    const SourcePosition minus = source.begin("-");
    RecordingRuntime runtime;
    const std::vector<std::pair<RightValuePtr, std::string>> negatable = {
        {Int(0), "0"},
        {Int(5), "-5"},
        {Rat(-3, 4), "3/4"},
        {new RingElemValue(RingElem(RingQ(), QQ(ZZ(1), ZZ(2)))), "-1/2"}};
    for (const auto& [value, expected] : negatable) {
        SCOPED_TRACE(expected);
        const RightValuePtr negated = value->unaryMinus(minus, runtime);
        EXPECT_EQ(toString(*negated), expected);
        EXPECT_EQ(negated->getType().get(), value->getType().get());
        // Negation must build a new value even for 0, where the result equals the operand;
        // changing the operand in place would alter it for its other holders.
        EXPECT_NE(negated.get(), value.get());
    }
    // The tagged string is refused as a STRING, not under its tag's type name, so the tag is
    // removed before the operation is tried.
    const std::vector<std::pair<RightValuePtr, std::string>> refused = {
        {BoolValue::fromBool(true), "BOOL"},
        {Str("a"), "STRING"},
        {List({Int(1)}), "LIST"},
        {new TaggedValue(Str("a"), "t"), "STRING"}};
    for (const auto& [value, type] : refused) {
        SCOPED_TRACE(type);
        try {
            value->unaryMinus(minus, runtime);
            ADD_FAILURE() << "negated";
        } catch (const RuntimeException& error) {
            EXPECT_EQ(error.what(), "I don't know how to \"negate\" a " + type);
            EXPECT_EQ(error.from, minus);
            EXPECT_EQ(error.to, minus);
        }
    }
    // A tagged value is negated untagged, with one warning.
    runtime.warnings.clear();
    // The tagged value is a temporary that ends with this statement, while the result is used
    // after it. The tag is not put back: the result is a plain INT.
    const RightValuePtr negated = TaggedValue(Int(5), "t").unaryMinus(minus, runtime);
    EXPECT_EQ(toString(*negated), "-5");
    EXPECT_EQ(negated->getTypeIndex(), static_cast<std::int32_t>(ValueType::INT));
    EXPECT_EQ(runtime.warnings,
              std::vector<std::string>{"Performing this operation requires an implicit "
                                       "untagging; use untagged() to avoid this warning"});
}

TEST_F(AlgebraValue, PrintedFormsReadLikeSource)
{
    const boost::intrusive_ptr<MatrixValue> matrixValue = Value::from(IdentityMat(RingQ(), 2));
    // Key 3 is inserted before -1, yet the expected text lists -1 first: entries print in key
    // order, not in insertion order.
    IntMapValue::Map entries;
    entries[3] = Int(30);
    entries[-1] = Str("m");
    // Some forms are normalized: 6/-4 prints as -3/2, reduced and with the sign in front. Record
    // fields are sorted with capitals before small letters, so B comes before a and b. In strings
    // the quotes, the backslash and the listed control characters are escaped, while the bytes
    // 0x01 and 0xff pass through unchanged.
    const std::vector<std::pair<RightValuePtr, std::string>> cases = {
        {BigInt("-123456789012345678901234567890"), "-123456789012345678901234567890"},
        {Rat(6, -4), "-3/2"},
        {BoolValue::fromBool(false), "false"},
        {Str(""), "\"\""},
        {Str("\\"), "\"\\\\\""},
        {Str("a\a\t\n\r\"'\\b"), "\"a\\a\\t\\n\\r\\\"\\'\\\\b\""},
        {Str(std::string("\x01\xff", 2)), "\"\x01\xff\""},
        {VoidValue::instance(), "<void>"},
        {new ErrorValue("bad \"x\""), "error(\"bad \\\"x\\\"\")"},
        {List({}), "[]"},
        {List({Str("a"), Int(1)}), "[\"a\", 1]"},
        {List({List({Int(1), List({})}), Int(2)}), "[[1, []], 2]"},
        {new RecordValue, "Record[]"},
        {Record({{"b", Int(2)}, {"a", Str("x")}, {"B", List({})}}),
         "Record[B := [], a := \"x\", b := 2]"},
        {new IntMapValue(entries), "{-1 -> \"m\", 3 -> 30}"},
        {new IntMapValue({}), "{}"},
        {new TaggedValue(Int(3), "pt"), "tagged(3, \"pt\")"},
        {List({new TaggedValue(List({Int(1)}), "a\"b")}), "[tagged([1], \"a\\\"b\")]"},
        {new OutputStringStreamValue, "<out-stream>"},
        {new MatrixRowValue(matrixValue, 1), "<matrix-row>"},
        {TypeValue::get(ValueType::MATRIXROW), "MATRIXROW"},
        {TaggedValue::getTypeForTag("pt"), "TAGGED(\"pt\")"},
        {new RingElemValue(RingElem(RingQ(), QQ(ZZ(2), ZZ(3)))), "2/3"},
        {Value::from(RingZ()), Zarta::Testing::Text(RingZ())},
        {matrixValue, Zarta::Testing::Text(matrixValue->getMatrix())},
        {Value::from(ideal(RingElem(RingZ(), 6))), "ideal(6)"},
        {new RingHomValue(IdentityHom(RingQ())), Zarta::Testing::Text(IdentityHom(RingQ()))}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(toString(*value), expected);
        std::ostringstream viaOperator;
        // Streaming goes through the general value pointer, hence the conversion, and must give
        // the same text as toString.
        viaOperator << ValuePtr(value);
        EXPECT_EQ(viaOperator.str(), expected);
    }
}

TEST_F(AlgebraValue, DescriptionsEndWithANewline)
{
    // The text for 42 depends on the value and not just its type, as 41 gets the general sentence.
    // A homomorphism describes itself by its printed form.
    const std::vector<std::pair<RightValuePtr, std::string>> cases = {
        {Int(42), "The Answer to the Ultimate Question of Life, the Universe and Everything\n"},
        {Int(41), "A value of type INT\n"},
        {List({}), "A value of type LIST\n"},
        {new TaggedValue(Int(1), "t"), "A value of type TAGGED(\"t\")\n"},
        {new RingHomValue(IdentityHom(RingZ())),
         Zarta::Testing::Text(IdentityHom(RingZ())) + "\n"}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        const boost::intrusive_ptr<OutputStringStreamValue> stream(new OutputStringStreamValue);
        value->describe(stream);
        EXPECT_EQ(stream->getText(), expected);
    }
}

TEST(Value, RecycledMemoryKeepsValuesIntactAcrossRoundsAndThreads)
{
    // Values of every kept size, and a larger one, made and released in turn.
    for (int round = 0; round < 3; ++round) {
        // Declared inside the loop, so its 4000 values are released at the end of a round and the
        // next round can be given their memory again.
        std::vector<RightValuePtr> values;
        for (int i = 0; i < 1000; ++i) {
            values.emplace_back(new ZZValue(ZZ(i)));
            values.emplace_back(new QQValue(QQ(ZZ(i), ZZ(7))));
            // The strings grow from 0 to 999 characters, so the text they own varies in size while
            // the value objects themselves do not.
            values.emplace_back(new StringValue(std::string(static_cast<std::size_t>(i), 'x')));
            values.emplace_back(new OutputStringStreamValue);
        }
        // Four values are added per number, the integer first, so index i holds i / 4: index 8
        // holds 2. Checking after all are made would reveal a value overwritten by a later one.
        for (std::size_t i = 0; i < values.size(); i += 4)
            EXPECT_EQ(toString(*values[i]), std::to_string(i / 4));
    }
    // Values made on one thread and released on another, after the first has ended.
    std::vector<RightValuePtr> made;
    std::thread maker([&made] {
        for (int i = 0; i < 100; ++i)
            made.emplace_back(new ZZValue(ZZ(i)));
        // Released on the maker thread itself as the function ends, so that thread has freed
        // memory of its own when it finishes.
        RightValuePtr dropped(new ZZValue(ZZ(-1)));
    });
    // The vector is filled without a lock, so it may be read only after the join.
    maker.join();
    ASSERT_EQ(made.size(), 100U);
    EXPECT_EQ(toString(*made[42]), "42");
    // The values are released here, on a thread that did not make them.
    made.clear();
}

// A list nested depth deep: [[[...[]...]]].
boost::intrusive_ptr<ListValue> nestedList(std::size_t depth)
{
    // The loop starts from one empty list and wraps it depth times, which makes depth + 1 lists;
    // depth 0 gives [].
    boost::intrusive_ptr<ListValue> list(new ListValue);
    for (std::size_t i = 0; i < depth; ++i) {
        boost::intrusive_ptr<ListValue> outer(new ListValue);
        // Moving hands over the single reference. A copy would leave a second holder for a while;
        // here the finished structure has exactly one reference to each inner list, which the
        // copy-on-write checks below rely on.
        outer->addValue(std::move(list));
        list = std::move(outer);
    }
    return list;
}

TEST(ListValue, AMillionLevelsDeepArePrintedClonedTestedAndFreed)
{
    // Deep enough that one nested function call per level would exhaust a usual stack, so
    // printing, cloning, testing and freeing all have to work without such recursion.
    constexpr std::size_t depth = 1000000;
    boost::intrusive_ptr<ListValue> deep = nestedList(depth);
    const std::string printed = toString(*deep);
    // One opening and one closing bracket for each of the depth + 1 lists: depth 2 would give
    // [[[]]], 6 characters.
    EXPECT_EQ(printed.size(), 2 * (depth + 1));
    EXPECT_EQ(printed.substr(0, 3), "[[[");
    EXPECT_EQ(printed.substr(printed.size() - 3), "]]]");

    EXPECT_FALSE(deep->needsToBeCopiedBeforeChanges());
    // Holding the innermost list elsewhere makes the whole structure need a copy.
    const ListValue* level = deep.get();
    // Stops at the list that holds the innermost one, after depth - 1 steps. Raw pointers are used
    // so that the walk itself adds no references.
    for (std::size_t i = 0; i + 1 < depth; ++i)
        level = static_cast<const ListValue*>(level->getValue(0).get());
    // This is the second reference to the innermost list, and it alone turns the answer of the
    // next check around.
    const RightValuePtr innermost = level->getValue(0);
    EXPECT_TRUE(deep->needsToBeCopiedBeforeChanges());

    const RightValuePtr copy = deep->clone();
    EXPECT_EQ(toString(*copy), printed);
    // The clone made its own copy at every level; had it taken over the innermost list, that one
    // would still be shared and the answer would be true.
    EXPECT_FALSE(copy->needsToBeCopiedBeforeChanges());
    deep.reset();
    // One reference is left, the local one: the freed structure gave up its own, and the clone,
    // which is still alive, holds none.
    EXPECT_EQ(innermost->getRefCount(), 1);
}

TEST(ListValue, AppendingToAnUnsharedListNeverCopies)
{
    // Each step is the in-place protocol: the copy-on-write test, then the change.
    const auto appendAll = [](std::size_t n, bool nested) {
        RightValuePtr slot(new ListValue);
        // A raw pointer, because a counted one would make the list shared and force the very copy
        // this test rules out.
        const RightValue* const original = slot.get();
        for (std::size_t i = 0; i < n; ++i) {
            // If this branch were taken, slot would point to a new list and the address check
            // after the loop would fail.
            if (slot->needsToBeCopiedBeforeChanges())
                slot = slot->clone();
            // The element is fresh in each pass and its temporary pointer is gone before the next
            // check, so the list stays its only holder. This matters for nested lists, since a
            // shared inner list would call for a copy of the whole.
            static_cast<ListValue&>(*slot).addValue(nested ? RightValuePtr(List({Int(1)}))
                                                           : RightValuePtr(Int(1)));
        }
        EXPECT_EQ(slot.get(), original);
        EXPECT_EQ(static_cast<const ListValue&>(*slot).size(), n);
    };
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "lists of lists" : "lists of integers");
        // With this many appends, a check that scanned all elements each time would visit about 5
        // billion of them, so such a cost would show in the running time.
        appendAll(100000, nested);
    }
}

} // namespace
} // namespace Zarta::InterpreterNS::Testing
