// Tests of lists, records and matrices with copy-on-write, of field lookup with its similar
// names, and of indexing every value class.
#include "core/NameDistance.h"
#include "core/Value.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "frontend/AST.h"
#include "frontend/ErrorReporter.h"
#include "runtime/Interpreter.h"

#include "ParserTesting.h"
#include "ValuesTesting.h"

#include "Zarta/MatrixViews.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace Zarta::InterpreterNS::Testing {
namespace {

// The in-place change protocol of a variable slot: its value is replaced by its clone when
// the copy-on-write test asks for it.
template <typename T> T& own(RightValuePtr& slot)
{
    // Other holders of the old object keep it unchanged, because only this slot is redirected to
    // the clone. When nothing is shared the object stays in place and is changed directly.
    if (slot->needsToBeCopiedBeforeChanges())
        slot = slot->clone();
    // The cast comes after the possible replacement, so the reference points into the clone and
    // not the old value. It is unchecked: the caller must name the value's real class, and must
    // not use the reference after the slot is assigned again.
    return static_cast<T&>(*slot);
}

ListValue& asList(const RightValuePtr& value)
{
    // Unlike own, this never clones, so a change made through it is seen by every holder of the
    // list. The cast is unchecked.
    return static_cast<ListValue&>(*value);
}

TEST(ListValue, ChangesThroughOneVariableNeverReachAnother)
{
    // L := [1, [2, 3]]; M := L; L[2][1] := 9.
    {
        RightValuePtr L = List({Int(1), List({Int(2), Int(3)})});
        RightValuePtr M = L;
        // Indices here count from zero, so getValue(1) is L[2]. Cloning the outer list also copies
        // the inner one, as that is mutable, so the inner list can be written without a second
        // call of own.
        asList(own<ListValue>(L).getValue(1)).setValue(0, Int(9));
        EXPECT_EQ(toString(*L), "[1, [9, 3]]");
        EXPECT_EQ(toString(*M), "[1, [2, 3]]");
        // And back: M's change leaves L alone.
        own<ListValue>(M).setValue(0, Str("m"));
        EXPECT_EQ(toString(*L), "[1, [9, 3]]");
        EXPECT_EQ(toString(*M), "[\"m\", [2, 3]]");
    }
    // An inner list also held by another variable: both levels are cloned.
    {
        RightValuePtr inner = List({Int(2)});
        RightValuePtr L = List({inner});
        // A raw pointer is kept on purpose: a second RightValuePtr would make the outer list
        // shared, and the clone would no longer prove that sharing of the inner list alone is
        // enough to force it.
        const RightValue* const oldL = L.get();
        asList(own<ListValue>(L).getValue(0)).setValue(0, Int(5));
        // The clone is built while the slot still holds the old list, so the two addresses cannot
        // coincide by reuse of freed memory.
        EXPECT_NE(L.get(), oldL);
        EXPECT_EQ(toString(*L), "[[5]]");
        EXPECT_EQ(toString(*inner), "[2]");
    }
    // An element read out and kept elsewhere (X := L[1]) makes the next change copy.
    {
        RightValuePtr L = List({List({Int(1)}), Int(2)});
        EXPECT_FALSE(L->needsToBeCopiedBeforeChanges());
        // Nothing is written here, yet the extra reference to the inner list turns the answer for
        // the whole outer list from false to true.
        const RightValuePtr X = asList(L).getValue(0);
        EXPECT_TRUE(L->needsToBeCopiedBeforeChanges());
        asList(own<ListValue>(L).getValue(0)).addValue(Int(3));
        EXPECT_EQ(toString(*L), "[[1, 3], 2]");
        EXPECT_EQ(toString(*X), "[1]");
    }
    // L[1] := L stores the old list, so no cycle arises.
    {
        RightValuePtr L = List({Int(1), Int(2)});
        const RightValuePtr value = L;
        // The reference in value makes the list shared, so own puts a clone into L and setValue
        // stores the original inside that clone. Without the clone the list would become its own
        // element.
        own<ListValue>(L).setValue(0, value);
        EXPECT_EQ(toString(*L), "[[1, 2], 2]");
    }
    // Immutable elements are shared by a clone, mutable ones copied.
    {
        const RightValuePtr s = Str("s");
        const RightValuePtr L = List({s, List({})});
        const RightValuePtr copy = L->clone();
        // Addresses are compared since the printed text would be the same whether an element was
        // shared or copied.
        EXPECT_EQ(asList(copy).getValue(0).get(), s.get());
        EXPECT_NE(asList(copy).getValue(1).get(), asList(L).getValue(1).get());
    }
}

TEST(ListValue, InsertRemoveAndReverseKeepTheSharingKnown)
{
    RightValuePtr L = List({Int(1), Int(2)});
    const RightValuePtr inner = List({Int(0)});
    // At this point L has one holder and only integers inside, so the sharing tested next comes
    // from the inserted element alone.
    own<ListValue>(L).insertValue(0, inner); // [[0], 1, 2], inner held twice
    EXPECT_TRUE(L->needsToBeCopiedBeforeChanges());
    // The clone gets its own copy of the inner list, so the variable inner no longer counts as a
    // second holder of anything in L.
    L = L->clone();
    EXPECT_FALSE(L->needsToBeCopiedBeforeChanges());
    // This shares the inner list again. From here on asList is used instead of own, because own
    // would clone L and so remove the very sharing whose tracking is tested.
    const RightValuePtr kept = asList(L).getValue(0);
    asList(L).insertValue(1, Int(7)); // positions move: [[0], 7, 1, 2]
    asList(L).reverse();              // [2, 1, 7, [0]]
    // The shared element has moved from position 0 to position 3, and the answer must follow the
    // element, not the place where it was read.
    EXPECT_TRUE(L->needsToBeCopiedBeforeChanges());
    // Removing the only shared element must clear the answer again, although kept still holds that
    // list.
    asList(L).removeValue(3);
    EXPECT_FALSE(L->needsToBeCopiedBeforeChanges());
    EXPECT_EQ(toString(*L), "[2, 1, 7]");
}

TEST(RecordValue, CopyOnWriteLooksAtFieldsToo)
{
    RightValuePtr R = Record({{"x", Int(1)}, {"l", List({Int(1)})}});
    EXPECT_FALSE(R->needsToBeCopiedBeforeChanges());
    const RightValuePtr l = static_cast<RecordValue&>(*R).getField("l");
    EXPECT_TRUE(R->needsToBeCopiedBeforeChanges());
    asList(own<RecordValue>(R).getField("l")).addValue(Int(2));
    // The fields appear in the order l, x although x was given first; getFieldNames below gives
    // the same order.
    EXPECT_EQ(toString(*R), "Record[l := [1, 2], x := 1]");
    EXPECT_EQ(toString(*l), "[1]");
    EXPECT_EQ(toString(*static_cast<RecordValue&>(*R).getFieldNames()), "[\"l\", \"x\"]");
    // A missing field gives a null pointer here, whereas indexedByString, tested below, throws.
    EXPECT_FALSE(static_cast<RecordValue&>(*R).getField("y"));
}

TEST(RecordValue, AMissingFieldSuggestsSimilarNames)
{
    // Builds a record with the given field names. Every value is 0, as only the names matter to
    // the message.
    const auto fields = [](std::initializer_list<std::string> names) {
        boost::intrusive_ptr<RecordValue> record(new RecordValue);
        for (const std::string& name : names)
            record->setField(name, Int(0));
        return record;
    };
    // Each case holds a record, the name looked up and the full message. "Y" is offered for "y"
    // because case is ignored, "abc" is too far from "xyz" to be offered, and "other" is left out
    // while three near names are listed. The wording changes between one and several suggestions.
    const std::vector<std::tuple<boost::intrusive_ptr<RecordValue>, std::string, std::string>>
        cases = {
            {fields({}), "x",
             "Cannot find a field named \"x\". Note: the record is actually empty; that is, it "
             "has no fields at all"},
            {fields({"x", "Y"}), "y",
             "Cannot find a field named \"y\".\nA similarly named (existing) field is: \"Y\""},
            {fields({"abc"}), "xyz", "Cannot find a field named \"xyz\""},
            {fields({"Degree", "degre", "dgree", "other"}), "degree",
             "Cannot find a field named \"degree\".\nSimilarly named (existing) fields are: "
             "\"Degree\", \"degre\", \"dgree\""}};
    // One source serves all cases, since only its positions are used: the record is at offset 0
    // and the field name at offset 2.
    const SourceText source("R.y");
    for (const auto& [record, name, message] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fieldNotFoundMessage(*record, name), message);
        try {
            // The same message must arrive through the exception. The first two positions delimit
            // the record and the last two the field name, which is where the error must be
            // located.
            record->indexedByString(Str(name), source.at(0), source.at(0), source.at(2),
                                    source.at(2));
            ADD_FAILURE() << "found";
        } catch (const FieldNotFoundException& error) {
            EXPECT_EQ(error.what(), message);
            EXPECT_EQ(error.fieldName, name);
            EXPECT_EQ(error.from, source.at(2));
        }
    }
}

TEST(NameDistance, IgnoresCaseAndCountsLateTranspositionsOnce)
{
    // A swap of the first two letters costs 2 ("ab", "ba"), while a later swap costs 1 ("abcd",
    // "abdc"). "kitten" to "sitting" takes two replacements and one added letter, so 3.
    const std::vector<std::tuple<std::string, std::string, std::size_t>> cases = {
        {"ab", "ba", 2}, {"abcd", "abdc", 1},      {"Name", "name", 0}, {"", "abc", 3},
        {"abc", "", 3},  {"kitten", "sitting", 3}, {"abc", "abc", 0},   {"x", "y", 1}};
    for (const auto& [a, b, distance] : cases) {
        SCOPED_TRACE(a + " " + b);
        EXPECT_EQ(nameDistance(a, b), distance);
        // The distance must not depend on which name was typed and which one exists.
        EXPECT_EQ(nameDistance(b, a), distance);
    }
    // The tolerance grows with the length of the name. A single letter allows 0, so it can match
    // only a name that differs in case; otherwise any one-letter field would resemble any other.
    EXPECT_EQ(allowedNameDistance(1), 0U);
    EXPECT_EQ(allowedNameDistance(2), 1U);
    EXPECT_EQ(allowedNameDistance(4), 1U);
    EXPECT_EQ(allowedNameDistance(5), 2U);
}

TEST(ListValue, CheckIndexConvertsOneBasedIndicesOrRefusesThem)
{
    const SourceText source("insert(L, I, 0)");
    // The node serves only to give errors a source range, that of the argument I, so its kind does
    // not matter.
    const boost::intrusive_ptr<AST::Expression> expression(
        new AST::StringLiteral(source.begin("I"), source.end("I"), "I"));
    const boost::intrusive_ptr<ListValue> list = List({Int(1), Int(2), Int(3)});
    EXPECT_EQ(ListValue::checkIndex(*list, Int(1), *expression), 0U);
    EXPECT_EQ(ListValue::checkIndex(*list, Int(3), *expression), 2U);
    // The big integer does not fit into 64 bits, so it must be refused with all its digits shown
    // and not be cut down to a small index. A rational is refused by its type before any range is
    // considered.
    const std::vector<std::pair<RightValuePtr, std::string>> refused = {
        {Int(0), "The index 0 is not in the range 1..3"},
        {Int(-1), "The index -1 is not in the range 1..3"},
        {Int(4), "The index 4 is not in the range 1..3"},
        {BigInt("1180591620717411303424"),
         "The index 1180591620717411303424 is not in the range 1..3"},
        {Rat(1, 2), "Expecting type INT, but found type RAT"}};
    for (const auto& [index, message] : refused) {
        SCOPED_TRACE(message);
        try {
            ListValue::checkIndex(*list, index, *expression);
            ADD_FAILURE() << "accepted";
        } catch (const RuntimeException& error) {
            EXPECT_EQ(error.what(), message);
            EXPECT_EQ(error.from, expression->beginSourcePosition);
        }
    }
    // An empty list has no valid range to quote, so even index 1 gets a message of its own.
    ExpectRuntimeError<IndexOutOfRangeException>(
        [&] { ListValue::checkIndex(ListValue(), Int(1), *expression); },
        "Cannot index an empty list");
}

// Indexing target by index, target and index being ranges of the source "T[I]".
class Indexing : public WithGlobalManager
{
protected:
    SourceText mySource{"T[I]"};
    SourcePosition myTarget = mySource.at(0);
    SourcePosition myIndex = mySource.at(2);

    ValuePtr byInteger(const RightValuePtr& target, const RightValuePtr& index) const
    {
        // The cast is unchecked, so index must really be an integer value. Target and index are
        // each one character long, so the same position serves as both ends of a range.
        return target->indexedByInteger(boost::static_pointer_cast<ZZValue>(index), myTarget,
                                        myTarget, myIndex, myIndex);
    }
    // The message of the error indexing raises, checking that it is located at where.
    std::string failure(const std::function<void()>& f, const SourcePosition& where) const
    {
        // Only RuntimeException and its subclasses are turned into text; anything else escapes and
        // fails the test. Without an exception the result is "no error", which then fails the
        // caller's comparison with the expected message.
        try {
            f();
        } catch (const RuntimeException& error) {
            EXPECT_EQ(error.from, where) << error.what();
            return error.what();
        }
        return "no error";
    }
};

TEST_F(Indexing, IntegerIndicesCountFromOne)
{
    const boost::intrusive_ptr<MatrixValue> M = Value::from(IdentityMat(RingQ(), 2));
    IntMapValue::Map entries;
    // A map is looked up by its key as it stands, so 5 is found although the map has a single
    // entry.
    entries[5] = Str("x5");
    const RightValuePtr map(new IntMapValue(entries));
    const RightValuePtr list = List({Int(10), Int(20), Int(30)});
    // MatrixRowValue takes a row number counted from zero, while the index counts from one. Thus
    // row 1 with index 2 is the diagonal entry 1, and row 0 with index 2 is the 0 beside the
    // diagonal.
    const std::vector<std::tuple<RightValuePtr, std::int64_t, std::string>> found = {
        {list, 2, "20"},
        {Str("abc"), 2, "\"b\""},
        {map, 5, "\"x5\""},
        {M, 2, "<matrix-row>"},
        {new MatrixRowValue(M, 1), 2, "1"},
        {new MatrixRowValue(M, 0), 2, "0"}};
    for (const auto& [target, index, expected] : found) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(target->canBeIndexedByInteger());
        EXPECT_FALSE(target->canBeIndexedByString());
        EXPECT_EQ(toString(*byInteger(target, Int(index))), expected);
    }
    // A list element is shared; a string character and a matrix entry are new values.
    EXPECT_EQ(byInteger(list, Int(1)).get(), asList(list).getValue(0).get());
    const auto row = boost::static_pointer_cast<MatrixRowValue>(byInteger(M, Int(2)));
    // Index 2 has become row 1, and the row refers to the matrix itself instead of holding a copy
    // of its entries.
    EXPECT_EQ(row->getRow(), 1);
    EXPECT_EQ(row->getMatrixValue().get(), M.get());
}

TEST_F(Indexing, BadIndicesFailAtTheIndexAndUnindexableValuesAtTheTarget)
{
    const boost::intrusive_ptr<MatrixValue> M = Value::from(IdentityMat(RingQ(), 2));
    IntMapValue::Map entries;
    entries[5] = Str("x5");
    const RightValuePtr map(new IntMapValue(entries));
    const RightValuePtr list = List({Int(1), Int(2), Int(3)});
    const RightValuePtr huge = BigInt("1180591620717411303424");
    // Lists quote an oversized index in full, whereas matrices, rows and maps reject it as no
    // machine integer before looking anything up. An empty string shares the message of an empty
    // list.
    const std::vector<std::tuple<RightValuePtr, RightValuePtr, std::string>> atIndex = {
        {list, Int(0), "The index 0 is not in the range 1..3"},
        {list, Int(4), "The index 4 is not in the range 1..3"},
        {list, Int(-1), "The index -1 is not in the range 1..3"},
        {list, huge, "The index 1180591620717411303424 is not in the range 1..3"},
        {List({}), Int(1), "Cannot index an empty list"},
        {Str(""), Int(1), "Cannot index an empty list"},
        {Str("abc"), Int(4), "The index 4 is not in the range 1..3"},
        {M, Int(3), "Invalid row index"},
        {M, Int(0), "Invalid row index"},
        {M, huge, "Index is not a machine-integer"},
        {new MatrixRowValue(M, 1), Int(3), "Invalid column index"},
        {new MatrixRowValue(M, 1), huge, "Index is not a machine-integer"},
        {map, Int(4), "Invalid index"},
        {map, huge, "Index is not a machine-integer"}};
    for (const auto& c : atIndex) {
        // NB: named references, since a lambda may not capture structured bindings in C++17.
        const RightValuePtr& target = std::get<0>(c);
        const RightValuePtr& index = std::get<1>(c);
        const std::string& message = std::get<2>(c);
        SCOPED_TRACE(message);
        EXPECT_EQ(failure([&] { byInteger(target, index); }, myIndex), message);
    }
    const std::vector<std::pair<RightValuePtr, std::string>> unindexable = {
        {Int(5), "INT"},
        {new RecordValue, "RECORD"},
        {new TaggedValue(List({Int(1)}), "t"), "TAGGED(\"t\")"},
        {BoolValue::fromBool(true), "BOOL"}};
    for (const auto& c : unindexable) {
        const RightValuePtr& target = c.first;
        const std::string& type = c.second;
        SCOPED_TRACE(type);
        EXPECT_FALSE(target->canBeIndexedByInteger());
        // The index 1 is harmless in itself, so the error belongs to the target and must be
        // located there.
        EXPECT_EQ(failure([&] { byInteger(target, Int(1)); }, myTarget),
                  type + " cannot be indexed by integers");
    }
    // The elements are wrapped as RightValuePtr because a braced list in a range-based for needs
    // one common type.
    for (const RightValuePtr& target : {list, RightValuePtr(Str("abc")), RightValuePtr(M)}) {
        SCOPED_TRACE(toString(*target->getType()));
        EXPECT_EQ(
            failure(
                [&] { target->indexedByString(Str("x"), myTarget, myTarget, myIndex, myIndex); },
                myTarget),
            target->getType()->getName() + " cannot be indexed by strings");
    }
}

TEST_F(Indexing, RowsAndCellsOfAMatrixKeepOtherVariablesApart)
{
    // M := IdentityMat(QQ, 2); N := M; Row := M[1]; Row[2] := 5.
    RecordingRuntime runtime;
    RightValuePtr M = Value::from(IdentityMat(RingQ(), 2));
    const RightValuePtr N = M;
    RightValuePtr Row = byInteger(M, Int(1))->asRightValue();
    // The row has a single holder, but the matrix behind it is also held by M and N, so writing
    // through the row would change them.
    EXPECT_TRUE(Row->needsToBeCopiedBeforeChanges());
    auto& ownRow = own<MatrixRowValue>(Row);
    // checkAssignmentIndex turns the one-based 2 into column 1, the zero-based form setEntry
    // expects.
    ownRow.setEntry(ownRow.checkAssignmentIndex(ZZ(2), myIndex, myIndex), Int(5), myIndex, myIndex,
                    runtime);
    EXPECT_EQ(toString(*byInteger(Row, Int(2))), "5");
    EXPECT_EQ(toString(*byInteger(byInteger(N, Int(1))->asRightValue(), Int(2))), "0");
    // The write went to a matrix belonging to the cloned row alone, so M and N were never
    // separated and still share one object.
    EXPECT_EQ(M.get(), N.get());

    // R := M[1]; M[1][1] := 7: M is cloned first (the row holds it), so R keeps the old row.
    const RightValuePtr R = byInteger(M, Int(1))->asRightValue();
    EXPECT_TRUE(M->needsToBeCopiedBeforeChanges());
    // Called only for its effect on the slot: M now holds a fresh matrix, while N and R stay with
    // the old one.
    own<MatrixValue>(M);
    EXPECT_FALSE(M->needsToBeCopiedBeforeChanges());
    const RightValuePtr cellRow = byInteger(M, Int(1))->asRightValue();
    // Written without own on purpose. The matrix is held by both M and cellRow, so own would clone
    // the row with its matrix and the new entry would never reach M.
    static_cast<MatrixRowValue&>(*cellRow).setEntry(0, Rat(7, 2), myIndex, myIndex, runtime);
    EXPECT_EQ(toString(*byInteger(byInteger(M, Int(1))->asRightValue(), Int(1))), "7/2");
    EXPECT_EQ(toString(*byInteger(R, Int(1))), "1");
    EXPECT_EQ(toString(*byInteger(byInteger(N, Int(1))->asRightValue(), Int(1))), "1");
}

TEST_F(Indexing, ProgramsWritingThroughRowsChangeOnlyTheirOwnMatrix)
{
    std::ostringstream output;
    std::ostringstream errors;
    const boost::intrusive_ptr<Interpreter> interpreter(
        new Interpreter(false, new ParserNS::Testing::TextLineProvider(""),
                        new LexerNS::DefaultErrorReporter(2, new CppOutputStreamValue(errors)),
                        new CppOutputStreamValue(output), false));
    // The matrix is built here and handed over as a variable, so the program needs no matrix
    // constructor of its own.
    interpreter->getRuntimeEnvironment().defineTopLevelVariable(
        "M", Value::from(IdentityMat(RingQ(), 2)), 0);
    const std::string program =
        "N := M; Row := M[1]; Row[2] := 5;\n"
        "PrintLn N[1][2], M[1][2], Row[2];\n"
        "R := M[2]; M[2][1] := 7; PrintLn R[1], M[2][1], N[2][1];\n"
        "L := [M[1], M[1]]; L[1][1] := 3; PrintLn L[1][1], L[2][1], M[1][1];\n"
        "M[1] := 1;\n"
        "M[1][2] := \"s\";\n";
    interpreter->runScript(new ParserNS::Testing::TextLineProvider(program));
    // PrintLn puts nothing between its arguments, so each digit is one value. Line one: N and M
    // keep 0, Row has 5. Line two: R keeps 0, M has 7, N keeps 0. Line three: L[1] has 3, while
    // L[2] and M keep 1, so two rows taken from one matrix are independent too.
    EXPECT_EQ(output.str(), "005\n070\n311\n");
    // Both messages must be present, which shows that the script goes on after the first failing
    // assignment. Only a part of the text is searched for, as the reporter may write more around
    // it.
    EXPECT_NE(errors.str().find("ERROR: Matrix rows cannot be assigned"), std::string::npos)
        << errors.str();
    EXPECT_NE(errors.str().find("ERROR: STRING cannot be assigned to matrix cells"),
              std::string::npos)
        << errors.str();
}

TEST_F(Indexing, MatrixCellsTakeNumbersAndElementsOfTheirRingOnly)
{
    RecordingRuntime runtime;
    const boost::intrusive_ptr<MatrixValue> M = Value::from(IdentityMat(RingQ(), 2));
    MatrixRowValue row(M, 0);
    // Assignment names the valid range, unlike reading past the last column, which only says
    // "Invalid column index".
    EXPECT_EQ(failure([&] { row.checkAssignmentIndex(ZZ(3), myIndex, myIndex); }, myIndex),
              "The index 3 is not in the range 1..2");
    row.setEntry(1, new RingElemValue(RingElem(RingQ(), 4)), myIndex, myIndex, runtime);
    // The entry is read through a newly made row, which proves that setEntry wrote into M and not
    // into something private to the first row.
    EXPECT_EQ(toString(*byInteger(RightValuePtr(new MatrixRowValue(M, 0)), Int(2))), "4");
    EXPECT_EQ(failure([&] { row.setEntry(1, Str("s"), myTarget, myTarget, runtime); }, myTarget),
              "STRING cannot be assigned to matrix cells");
    // The element 1 of RingZ is refused by a matrix over RingQ: elements must come from the
    // matrix's own ring, even where the number itself would fit.
    const std::string mixed = failure(
        [&] {
            row.setEntry(1, new RingElemValue(RingElem(RingZ(), 1)), myTarget, myTarget, runtime);
        },
        myTarget);
    // The recorded list must hold exactly the message that was thrown. This also shows that the
    // refused index and the refused string before it were not recorded as library errors.
    EXPECT_EQ(runtime.libraryErrors, std::vector<std::string>{mixed});
}

} // namespace
} // namespace Zarta::InterpreterNS::Testing
