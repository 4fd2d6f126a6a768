// Tests of ring definitions and Use: the injected indeterminates and their removal, the checks
// that keep a failed Use from changing anything, and the interrupt before a ring assignment.
#include "runtime/RingDefinitions.h"
#include "InterpreterTesting.h"

#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "runtime/Evaluation.h"
#include "runtime/Functions.h"

#include "Zarta/FractionField.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using Testing::Interpreting;

// Interrupt() asks for an interrupt, as the host's button does.
class InterruptFunction : public FunctionValue
{
public:
    bool canBeCalledWith(std::int64_t n) const override { return n == 0; }
    ValuePtr call(const AST::InvocationExpression&, RuntimeEnvironment* runtimeEnv) const override
    {
        runtimeEnv->getInterpreter()->interruptRequested.store(true);
        return voidValue();
    }
};

// Bound() asks for an interrupt, as the host's button does, and answers a fixed integer: as the
// upper bound of a range it asks while a ring definition is being evaluated.
class InterruptingBound : public FunctionValue
{
public:
    explicit InterruptingBound(std::int64_t bound) : myBound(bound) {}
    bool canBeCalledWith(std::int64_t n) const override { return n == 0; }
    ValuePtr call(const AST::InvocationExpression&, RuntimeEnvironment* runtimeEnv) const override
    {
        runtimeEnv->getInterpreter()->interruptRequested.store(true);
        return new ZZValue(ZZ(myBound));
    }

private:
    const std::int64_t myBound;
};

class RingDefinitions : public Interpreting
{
protected:
    const VariableSlot& slot(const std::string& name)
    {
        const std::int32_t index = environment().findTopLevelVariable(name);
        EXPECT_GE(index, 0) << name;
        return environment().getTopLevelSlot(index < 0 ? 0 : index);
    }

    // What a Use may change: the current ring, and the values and flags of the named slots.
    struct Snapshot
    {
        const RingValue* current;
        std::vector<std::int32_t> injected;
        std::vector<const Value*> values;
        std::vector<std::int32_t> flags;

        bool operator==(const Snapshot& other) const
        {
            return current == other.current && injected == other.injected &&
                   values == other.values && flags == other.flags;
        }
    };
    Snapshot snapshot(const std::vector<std::string>& names)
    {
        Snapshot s{environment().getCurrentRingValue().get(), {}, {}, {}};
        if (s.current != nullptr)
            s.injected = s.current->injectedSlots;
        for (const std::string& name : names) {
            s.values.push_back(slot(name).value.get());
            s.flags.push_back(slot(name).flags);
        }
        return s;
    }
};

TEST_F(RingDefinitions, UseInjectsTheIndeterminatesAndTheNextUseReleasesThem)
{
    EXPECT_EQ(run("Use QQ[x[1..2, 1..3], t];\n"), "");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    const auto* x = dynamic_cast<const IntMapValue*>(slot("x").value.get());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(slot("x").flags, VariableSlot::SYSTEM_PROTECTED);
    ASSERT_EQ(x->getMap().size(), 2U);
    for (const auto& [i, row] : x->getMap()) {
        const auto* columns = dynamic_cast<const IntMapValue*>(row.get());
        ASSERT_NE(columns, nullptr);
        ASSERT_EQ(columns->getMap().size(), 3U);
        std::int64_t j = 0;
        for (const auto& [key, element] : columns->getMap()) {
            EXPECT_EQ(key, ++j);
            EXPECT_EQ(toString(*element),
                      "x[" + std::to_string(i) + "," + std::to_string(key) + "]");
        }
    }
    EXPECT_NE(dynamic_cast<const RingElemValue*>(slot("t").value.get()), nullptr);
    const boost::intrusive_ptr<RingValue> first = environment().getCurrentRingValue();
    EXPECT_EQ(first->injectedSlots.size(), 2U);
    EXPECT_EQ(slot("CurrentRing").value.get(), first.get());

    run("Use QQ[a];\n");
    EXPECT_TRUE(first->injectedSlots.empty());
    for (const char* name : {"x", "t"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(slot(name).value) << "the name stays known, without value";
        EXPECT_EQ(slot(name).flags, 0);
    }
    EXPECT_EQ(run("x := 3; PrintLn x;\n"), "3\n");
    // Re-using the current ring injects its indeterminates again.
    EXPECT_EQ(run("A ::= CurrentRing; Use A; PrintLn a^2;\n"), "a^2\n") << myErrors.str();
}

TEST_F(RingDefinitions, AFailedUseChangesNothing)
{
    run("Use R ::= QQ[x,y,z]; P := 1; Protect P; Q := 1; Protect Q; Protect R;\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    const std::vector<std::string> names = {"x", "y", "z", "P", "Q", "R", "CurrentRing"};
    const Snapshot before = snapshot(names);
    struct Case
    {
        const char* use;
        const char* error;
    };
    const Case cases[] = {
        {"Use QQ[It];", "Cannot use the ring because the name It is  protected"},
        {"Use QQ[x, P, Q];", "Cannot use the ring because the names P, Q are  protected"},
        {"Use R ::= QQ[w];", "Cannot set \"R\" (no reason given)"},
        {"Use QQ[x[1], x[1,2]];",
         "Duplicate indet names or varied number of indices for a single name"},
        {"Use QQ[x[2..1]];", "The upper bound is actually smaller than the lower bound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        run(std::string(c.use) + "\n");
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
        EXPECT_TRUE(snapshot(names) == before);
    }
    EXPECT_EQ(run("PrintLn (x+y)^2;\n"), "x^2 +2*x*y +y^2\n");
}

TEST_F(RingDefinitions, IndeterminatesThatVariablesCannotHoldAreRefused)
{
    // The library refuses such rings itself; the check holds for any ring all the same.
    ParserNS::Testing::Harness h("Use QQ[a];");
    const ParserNS::Testing::Outcome parsed = ParserNS::Testing::parseTopLevel(h);
    const auto use = boost::dynamic_pointer_cast<AST::UseStatement>(parsed.statement);
    ASSERT_TRUE(use);
    struct Case
    {
        std::vector<IndeterminateRecord> records;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{{"a", {1}}, {"a", {1, 2}}},
         "Cannot use the ring because its indeterminates named a have different numbers of "
         "indices"},
        {{{"a", {}}, {"a", {1}}},
         "Cannot use the ring because its indeterminates named a have different numbers of "
         "indices"},
        {{{"a", {2}}, {"b", {}}, {"a", {2}}},
         "Cannot use the ring because its indeterminate a[2] appears twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            checkIndeterminates(c.records, environment(), *use->ringDefinition);
            ADD_FAILURE() << "accepted";
        } catch (const RuntimeException& e) {
            EXPECT_EQ(e.reason, c.error);
        }
    }
    EXPECT_NO_THROW(checkIndeterminates({{"a", {1, 1}}, {"a", {1, 2}}, {"b", {}}}, environment(),
                                        *use->ringDefinition));
}

TEST_F(RingDefinitions, AnIndeterminateNamedLikeTheRingOrAVariableIsWarnedAbout)
{
    run("X := 5; Use QQ[X];\n");
    EXPECT_EQ(warnings(), std::vector<std::string>{
                              "The indeterminate X replaces the top-level variable with the same "
                              "name"});
    // The ring is assigned to its name first; the indeterminate then replaces it.
    EXPECT_EQ(run("Use R ::= QQ[R]; PrintLn R^2;\n"), "R^2\n");
    EXPECT_EQ(warnings(), std::vector<std::string>{
                              "The name of an indeterminate corresponds to the name of the ring"});
    // A variable emptied by a previous Use is taken over silently.
    run("Use QQ[X];\n");
    EXPECT_TRUE(warnings().empty()) << myErrors.str();
}

TEST_F(RingDefinitions, ARingAssignmentPollsTheInterruptFirst)
{
    environment().defineTopLevelVariable("Interrupt", new InterruptFunction(),
                                         VariableSlot::SYSTEM_PROTECTED);
    EXPECT_EQ(run("If True Then Interrupt(); S ::= QQ[s]; EndIf;\nPrintLn IsDefined(S);\n"),
              "false\n");
    ASSERT_EQ(errors().size(), 1U);
    EXPECT_NE(myErrors.str().find("*** Interrupted ***"), std::string::npos);
    // Left values of every kind take a ring; the current ring does not change.
    EXPECT_EQ(run("L := [1, 2]; L[2] ::= QQ[s]; Rec := Record[]; Rec.F ::= ZZ/(5)[t];\n"
                  "PrintLn type(L[2]), \" \", IsDefined(s), \" \", IsDefined(t);\n"),
              "RING false false\n")
        << myErrors.str();
    run("3 ::= QQ[s];\n");
    EXPECT_FALSE(errors().empty());
}

TEST_F(RingDefinitions, AUseOfManyIndeterminatesStopsAtAnInterruptAndChangesNothing)
{
    run("Use QQ[a];\n");
    const boost::intrusive_ptr<RingValue> before = environment().getCurrentRingValue();
    struct Case
    {
        const char* statement;
        std::int64_t bound;
    };
    // The ring assignment of 4096 names is stopped by the library's poll while it makes the
    // ring; a Use, or more names, also by the interpreter's own while it lists the names.
    const Case cases[] = {{"S ::= QQ[x[1..Bound()]];", 4096},
                          {"Use QQ[x[1..Bound()]];", 4096},
                          {"Use QQ[x[1..Bound()]];", 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + " " + std::to_string(c.bound));
        environment().defineTopLevelVariable("Bound", new InterruptingBound(c.bound),
                                             VariableSlot::SYSTEM_PROTECTED);
        run(std::string(c.statement) + "\n");
        ASSERT_EQ(errors().size(), 1U) << myErrors.str();
        EXPECT_NE(myErrors.str().find("*** Interrupted ***"), std::string::npos) << myErrors.str();
        EXPECT_EQ(environment().getCurrentRingValue(), before);
        EXPECT_EQ(run("PrintLn IsDefined(S), \" \", IsDefined(x), \" \", a;\n"), "false false a\n");
    }
    // Uninterrupted, the ring comes with all its indeterminates, each made when it is read.
    EXPECT_EQ(
        run("Use QQ[x[1..100000]]; PrintLn x[100000] * x[1], \" \", NumIndets(CurrentRing);\n"),
        "x[1]*x[100000] 100000\n")
        << myErrors.str();
    const auto* x = dynamic_cast<const IntMapValue*>(slot("x").value.get());
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->size(), 100000U);
    EXPECT_EQ(x->keyAt(99999), 100000);
    EXPECT_EQ(toString(*x->valueAt(41)), "x[42]");
    EXPECT_NE(x->valueAt(41), x->valueAt(41)) << "made at each reading, not kept";
}

} // namespace
} // namespace Zarta::InterpreterNS

namespace Zarta::InterpreterNS {
namespace {

// The text of an injected value with every element made and printed, as a map without entry
// writers prints.
std::string madeText(const RightValue& value)
{
    const auto* map = dynamic_cast<const IntMapValue*>(&value);
    if (map == nullptr)
        return toString(value);
    std::string text = "{";
    for (std::size_t i = 0; i < map->size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(map->keyAt(i)) + " -> " +
                madeText(*map->valueAt(i));
    return text + "}";
}

// Whether every innermost map of value writes its entries without making them.
bool leavesWriteEntries(const RightValue& value)
{
    const auto* map = dynamic_cast<const IntMapValue*>(&value);
    if (map == nullptr || map->size() == 0)
        return false;
    if (dynamic_cast<const IntMapValue*>(map->valueAt(0).get()) == nullptr)
        return map->writesEntries();
    for (std::size_t i = 0; i < map->size(); ++i)
        if (!leavesWriteEntries(*map->valueAt(i)))
            return false;
    return true;
}

class RingDefinitionsPrinting : public Testing::WithGlobalManager
{};

TEST_F(RingDefinitionsPrinting, OwnIndeterminatesPrintAsTheirSymbolsWithoutBeingMade)
{
    const SparsePolyRing B = NewPolyRing(RingQ(), {symbol("b", 1), symbol("b", 2)});
    const ring K = NewFractionField(B);
    std::vector<symbol> names;
    for (std::int32_t i = 1; i <= 2; ++i)
        for (std::int32_t j = 1; j <= 3; ++j)
            names.emplace_back("x", std::vector<std::int32_t>{i, j});
    names.emplace_back("y", 4);
    names.emplace_back("y", 7);
    const SparsePolyRing P = NewPolyRing(K, names);
    const ring Q = NewQuotientRing(P, ideal(indet(P, 0) - indet(P, 1)));
    struct Case
    {
        ring R;
        std::string head;
        bool writes;
    };
    // The coefficient ring's symbols and those of a quotient ring are elements that may print
    // otherwise (x[1,1] of Q prints as x[1,2]): they are made.
    const std::vector<Case> cases = {
        {P, "x", true}, {P, "y", true}, {P, "b", false}, {Q, "x", false}, {B, "b", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const std::vector<InjectedVariable> variables =
            injectedVariablesOf(c.R, indeterminatesOf(c.R));
        const auto found =
            std::find_if(variables.begin(), variables.end(),
                         [&](const InjectedVariable& v) { return v.head == c.head; });
        ASSERT_NE(found, variables.end());
        EXPECT_EQ(leavesWriteEntries(*found->value), c.writes);
        EXPECT_EQ(toString(*found->value), madeText(*found->value));
    }
}

} // namespace
} // namespace Zarta::InterpreterNS
