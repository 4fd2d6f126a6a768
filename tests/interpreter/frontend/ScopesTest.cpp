// Tests of the syntax tree's compile-time scopes of variables and of package aliases.
#include "frontend/Scopes.h"
#include "core/OutputStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta::AST {
namespace {

// The cases below push INT32_MAX and INT32_MIN through these two fields and compare them with
// std::int32_t values. A change of type therefore stops the build here instead of reaching the
// tests as silently converted numbers.
static_assert(std::is_same_v<decltype(VarData::depth), std::int32_t>);
static_assert(std::is_same_v<decltype(VarData::index), std::int32_t>);

// Checks every field of actual against the expected values.
void expectVarData(const VarData& actual, std::int32_t depth, std::int32_t index,
                   bool isIterationVar, bool isCapturedValue, bool isImplictlyImported)
{
    EXPECT_EQ(actual.depth, depth);
    EXPECT_EQ(actual.index, index);
    EXPECT_EQ(actual.isIterationVar, isIterationVar);
    EXPECT_EQ(actual.isCapturedValue, isCapturedValue);
    EXPECT_EQ(actual.isImplictlyImported, isImplictlyImported);
}

// The answer for a name that no scope declares.
void expectInTheWild(const VarData& actual)
{
    expectVarData(actual, StaticEnv::IN_THE_WILD, -1, false, false, false);
}

// A stand-in for the runtime environment: only its address is ever used.
InterpreterNS::RuntimeEnvironment* fakeRuntimeEnvironment()
{
    // Being static, the anchor has the same address on every call, so a test can compare the
    // pointer held by a scope with the result of a second call. The object behind the pointer is
    // an int, so nothing may be read through it.
    static int anchor = 0;
    return reinterpret_cast<InterpreterNS::RuntimeEnvironment*>(&anchor);
}

// Records every call made on it, to check that the alias dump writes only through print.
class RecordingStream : public InterpreterNS::OutputStreamValue
{
public:
    RecordingStream() : OutputStreamValue(false) {}

    using OutputStreamValue::print;

    // Returning this creates a new intrusive_ptr to the recorder. The recorder must therefore
    // already be owned by another intrusive_ptr, as in the test that uses it. With no other owner,
    // releasing the returned pointer would destroy the object in mid-use.
    boost::intrusive_ptr<OutputStreamValue> print(const std::string& text) override
    {
        calls.push_back("print:" + text);
        return this;
    }
    boost::intrusive_ptr<OutputStreamValue> newline() override
    {
        calls.emplace_back("newline");
        return this;
    }
    // Like newline, this leaves a bare entry without the "print:" prefix, so a dump that flushed
    // would add an element and fail the comparison of the whole list.
    void flush() override { calls.emplace_back("flush"); }

    // Entries stand in the order of the calls and accumulate until the test clears them.
    std::vector<std::string> calls;
};

// The text that env's dump writes into a standard string stream.
std::string dumpText(const AliasEnv& env)
{
    std::ostringstream out;
    // The wrapper is built on out, so out is declared first. Locals are destroyed in reverse
    // order, which means the string stream is still there when the wrapper goes away.
    const boost::intrusive_ptr<InterpreterNS::OutputStreamValue> stream(
        new InterpreterNS::CppOutputStreamValue(out));
    env.dump(stream);
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// VarData

TEST(VarData, DefaultIsTheAnswerForAnUndeclaredName)
{
    expectVarData(VarData(), -2, -1, false, false, false);
}

// Each case keeps the two rules that construction asserts: a captured value is not an iteration
// variable, and an iteration variable has index 0. A case such as index 2 with isIterationVar set
// would abort the test program instead of failing one check.
TEST(VarData, ExplicitValuesAreKept)
{
    struct Case
    {
        std::int32_t depth;
        std::int32_t index;
        bool isIterationVar;
        bool isCapturedValue;
        bool isImplictlyImported;
    };
    const std::vector<Case> cases = {
        {0, 0, false, false, false},
        {3, 7, false, false, false},
        {0, 0, true, false, false},
        {0, 2, false, true, false},
        {StaticEnv::TOP_LEVEL, -1, false, false, true},
        {StaticEnv::IN_THE_WILD, -1, false, false, false},
        {INT32_MAX, INT32_MAX, false, false, true},
        {INT32_MIN, INT32_MIN, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " index " << c.index);
        const VarData v(c.depth, c.index, c.isIterationVar, c.isCapturedValue,
                        c.isImplictlyImported);
        expectVarData(v, c.depth, c.index, c.isIterationVar, c.isCapturedValue,
                      c.isImplictlyImported);
        // A copy has to carry all five fields, including the two flags that are set together in
        // the last case.
        const VarData copy = v;
        expectVarData(copy, c.depth, c.index, c.isIterationVar, c.isCapturedValue,
                      c.isImplictlyImported);
    }
}

// EXPECT_DEATH runs its statement in a child process, so the abort does not end the test run. Each
// call breaks one rule alone: the first has index 0, so only the clash of flags can fire; the
// second is not captured, so only index 1 can. The patterns are regular expressions, hence the
// escaped parentheses and bars.
TEST(VarData, InvariantViolationsAreInternalErrors)
{
    EXPECT_DEATH(VarData(0, 0, true, true, false),
                 "Assertion failed: !\\(this->isCapturedValue && this->isIterationVar\\)");
    EXPECT_DEATH(VarData(0, 1, true, false, false),
                 "Assertion failed: !this->isIterationVar \\|\\| this->index==0");
    // addVar builds its VarData with the same checks, also for a name already declared.
    const boost::intrusive_ptr<StaticEnv> top(new StaticEnv(fakeRuntimeEnvironment()));
    const boost::intrusive_ptr<StaticEnv> env(new StaticEnv(top));
    env->addVar("x", 0, 0, false, false, false);
    EXPECT_DEATH(env->addVar("x", 0, 3, true, false, false),
                 "Assertion failed: !this->isIterationVar \\|\\| this->index==0");
}

// ---------------------------------------------------------------------------------------------
// StaticEnv

TEST(StaticEnv, SpecialDepthsHaveFixedValues)
{
    EXPECT_EQ(StaticEnv::TOP_LEVEL, -1);
    EXPECT_EQ(StaticEnv::IN_THE_WILD, -2);
}

// The outermost scope is the one built from a runtime environment instead of a parent. Its lookup
// gives the default answer without consulting its own map, so a walk that starts further in and
// reaches it also ends in the wild. Code that needs a name to be found must declare it in a scope
// with a parent.
TEST(StaticEnv, OutermostScopeAnswersInTheWildForEveryName)
{
    const boost::intrusive_ptr<StaticEnv> top(new StaticEnv(fakeRuntimeEnvironment()));
    EXPECT_EQ(top->getRuntimeEnvironment(), fakeRuntimeEnvironment());
    EXPECT_FALSE(top->getParent());
    EXPECT_TRUE(top->getVariables().empty());

    top->addVar("x", 0, 1, false, false, false);
    top->addVar("it", 0, 0, true, false, false);
    top->addVar("g", StaticEnv::TOP_LEVEL, -1, false, false, true);
    EXPECT_EQ(top->getVariables().size(), 3U); // stored, but never consulted by lookup
    // Three of these names were added above and two were not, yet the answer has to be the same
    // for all five.
    for (const char* name : {"x", "it", "g", "unknown", ""}) {
        SCOPED_TRACE(name);
        expectInTheWild(top->lookup(name));
    }

    const boost::intrusive_ptr<StaticEnv> inner(new StaticEnv(top));
    EXPECT_EQ(inner->getRuntimeEnvironment(), nullptr);
    EXPECT_EQ(inner->getParent(), top);
    expectInTheWild(inner->lookup("x"));
}

// The depth returned is the stored depth plus the number of levels walked, provided the stored
// depth is not one of the negative markers. For example, byRef is stored in b as depth 1, index 5;
// b answers {1, 5}, and c, one level further in, answers {2, 5}. The index and the flags come back
// as stored.
TEST(StaticEnv, LookupWalksOutwardsCountingLevels)
{
    // outermost <- a <- b <- c
    const boost::intrusive_ptr<StaticEnv> top(new StaticEnv(fakeRuntimeEnvironment()));
    const boost::intrusive_ptr<StaticEnv> a(new StaticEnv(top));
    const boost::intrusive_ptr<StaticEnv> b(new StaticEnv(a));
    const boost::intrusive_ptr<StaticEnv> c(new StaticEnv(b));
    top->addVar("onlyTop", 0, 4, false, false, false);
    a->addVar("local", 0, 3, false, false, false);
    // The negative markers must not be counted up. From c, two levels in, adding the distance
    // would turn -1 into 1 here and, for the name "wild" below, -2 into 0, which would look like
    // an ordinary local.
    a->addVar("global", StaticEnv::TOP_LEVEL, -1, false, false, true);
    a->addVar("wild", StaticEnv::IN_THE_WILD, -1, false, false, false);
    a->addVar("shadowed", 0, 1, false, false, false);
    a->addVar("", 0, 6, false, false, false);
    b->addVar("loopVar", 0, 0, true, false, false);
    b->addVar("captured", 0, 2, false, true, false);
    b->addVar("byRef", 1, 5, false, false, false); // a by-reference import of a's slot 5
    // This second declaration, in slot 9, hides the one in a for lookups from c alone. A lookup
    // from b starts outside c and so finds a's slot 1 at depth 1.
    c->addVar("shadowed", 0, 9, false, false, false);

    struct Case
    {
        // A plain pointer is enough because the intrusive pointers above own the scopes for the
        // whole test.
        const StaticEnv* from;
        const char* scopeName;
        std::string name;
        VarData expected;
    };
    const VarData wild;
    const std::vector<Case> cases = {
        {a.get(), "a", "local", {0, 3, false, false, false}},
        {b.get(), "b", "local", {1, 3, false, false, false}},
        {c.get(), "c", "local", {2, 3, false, false, false}},
        {a.get(), "a", "global", {StaticEnv::TOP_LEVEL, -1, false, false, true}},
        {c.get(), "c", "global", {StaticEnv::TOP_LEVEL, -1, false, false, true}},
        {c.get(), "c", "wild", wild},
        {c.get(), "c", "", {2, 6, false, false, false}},
        {b.get(), "b", "loopVar", {0, 0, true, false, false}},
        {c.get(), "c", "loopVar", {1, 0, true, false, false}},
        {c.get(), "c", "captured", {1, 2, false, true, false}},
        {b.get(), "b", "byRef", {1, 5, false, false, false}},
        {c.get(), "c", "byRef", {2, 5, false, false, false}},
        {c.get(), "c", "shadowed", {0, 9, false, false, false}},
        {b.get(), "b", "shadowed", {1, 1, false, false, false}},
        {a.get(), "a", "loopVar", wild}, // declared further in only
        {c.get(), "c", "onlyTop", wild},
        {c.get(), "c", "Local", wild}, // names are case-sensitive
        {c.get(), "c", "unknown", wild},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("from ") + k.scopeName + ": \"" + k.name + "\"");
        const VarData& e = k.expected;
        expectVarData(k.from->lookup(k.name), e.depth, e.index, e.isIterationVar, e.isCapturedValue,
                      e.isImplictlyImported);
    }
}

// A repeated addVar leaves the stored entry untouched, whatever its new values are. Of the three
// declarations of x the one with index 1 survives, and the map ends with two entries, x and imp.
// The order of the addVar calls within one scope therefore decides what a name means.
TEST(StaticEnv, FirstDeclarationInAScopeWins)
{
    const boost::intrusive_ptr<StaticEnv> top(new StaticEnv(fakeRuntimeEnvironment()));
    const boost::intrusive_ptr<StaticEnv> outer(new StaticEnv(top));
    const boost::intrusive_ptr<StaticEnv> env(new StaticEnv(outer));
    env->addVar("x", 0, 1, false, false, false);
    env->addVar("x", 0, 2, false, false, false);
    env->addVar("x", StaticEnv::TOP_LEVEL, -1, false, false, true);
    // An import declared first hides a local of the same name declared after it.
    env->addVar("imp", 0, 0, false, true, false);
    env->addVar("imp", 0, 4, false, false, false);
    // A declaration in the enclosing scope does not replace the inner one either.
    outer->addVar("x", 0, 8, false, false, false);

    expectVarData(env->lookup("x"), 0, 1, false, false, false);
    expectVarData(env->lookup("imp"), 0, 0, false, true, false);
    EXPECT_EQ(env->getVariables().size(), 2U);
    expectVarData(outer->lookup("x"), 0, 8, false, false, false);
}

TEST(StaticEnv, ScopesKeepTheirParentsAlive)
{
    boost::intrusive_ptr<StaticEnv> top(new StaticEnv(fakeRuntimeEnvironment()));
    boost::intrusive_ptr<StaticEnv> a(new StaticEnv(top));
    a->addVar("x", 0, 3, false, false, false);
    boost::intrusive_ptr<StaticEnv> b(new StaticEnv(a));
    boost::intrusive_ptr<StaticEnv> sibling(new StaticEnv(a));
    // The plain pointer adds nothing to the reference count, so the 1 expected after both resets
    // is the link from a, which in turn lives on through b and sibling.
    const StaticEnv* const rawTop = top.get();
    top.reset();
    a.reset();
    EXPECT_EQ(rawTop->getRefCount(), 1);
    expectVarData(b->lookup("x"), 1, 3, false, false, false);

    // Dropping one child leaves the parent that another child still holds, and its names.
    b.reset();
    ASSERT_TRUE(sibling->getParent());
    // After b is gone, sibling holds the one remaining link to a. The count also shows that
    // getParent adds no owner: a pointer returned by value would make it 2 while the expression
    // runs.
    EXPECT_EQ(sibling->getParent()->getRefCount(), 1);
    EXPECT_EQ(sibling->getParent()->getParent().get(), rawTop);
    EXPECT_EQ(sibling->getParent()->getParent()->getRuntimeEnvironment(), fakeRuntimeEnvironment());
    expectVarData(sibling->lookup("x"), 1, 3, false, false, false);
}

TEST(StaticEnv, DeepChainsNeitherRecurseOnLookupNorOnDestruction)
{
    // Deep enough to exhaust the stack if lookup or the destructor recursed once per level.
    const std::int32_t levels = 1000000;
    boost::intrusive_ptr<StaticEnv> env(new StaticEnv(fakeRuntimeEnvironment()));
    const boost::intrusive_ptr<StaticEnv> top = env;
    for (std::int32_t i = 0; i < levels; ++i) {
        // The new scope takes its reference to the old one before env is reassigned, so the chain
        // built so far is not released by the assignment.
        env = new StaticEnv(env);
        if (i == 0)
            env->addVar("first", 0, 7, false, false, false);
    }
    // The name sits in the first scope made inside the outermost one. The innermost scope is the
    // millionth, so the walk covers 999999 levels.
    expectVarData(env->lookup("first"), levels - 1, 7, false, false, false);
    expectInTheWild(env->lookup("missing"));
    // This drops the sole outside owner of the innermost scope, and the release runs along the
    // whole chain. The separate pointer top keeps the outermost scope readable; its count falls to
    // 1 only if the levels inside have let go of it.
    env.reset();
    EXPECT_EQ(top->getRefCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// AliasEnv

TEST(AliasEnv, LookupWalksOutwardsAndInnerAliasesHideOuterOnes)
{
    // top <- middle <- inner
    const boost::intrusive_ptr<AliasEnv> top(new AliasEnv(nullptr));
    // Each scope is given its parent when it is built. The outermost alias scope simply has a null
    // parent and, unlike the outermost StaticEnv, does answer from its own entries.
    const boost::intrusive_ptr<AliasEnv> middle(new AliasEnv(top));
    const boost::intrusive_ptr<AliasEnv> inner(new AliasEnv(middle));
    EXPECT_FALSE(top->getParent());
    EXPECT_EQ(inner->getParent(), middle);
    top->addAlias("A", "TopPackage");
    top->addAlias("Both", "OuterPackage");
    middle->addAlias("M", "MiddlePackage");
    inner->addAlias("Both", "InnerPackage");
    inner->addAlias("", "EmptyAliasPackage");

    struct Case
    {
        const AliasEnv* from;
        const char* scopeName;
        std::string alias;
        bool found;
        std::string packageName; // as left by lookup, which starts from "unchanged"
    };
    // "Both" shows the direction of the walk: inner has its own entry and stops there, while
    // middle has none and goes on to top. "a" and "A " fail because aliases are compared exactly,
    // with case and blanks counting.
    const std::vector<Case> cases = {
        {inner.get(), "inner", "A", true, "TopPackage"},
        {top.get(), "top", "A", true, "TopPackage"},
        {inner.get(), "inner", "M", true, "MiddlePackage"},
        {inner.get(), "inner", "Both", true, "InnerPackage"},
        {middle.get(), "middle", "Both", true, "OuterPackage"},
        {inner.get(), "inner", "", true, "EmptyAliasPackage"},
        {top.get(), "top", "M", false, "unchanged"},
        {inner.get(), "inner", "a", false, "unchanged"},
        {inner.get(), "inner", "A ", false, "unchanged"},
        {inner.get(), "inner", "Missing", false, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from ") + c.scopeName + ": \"" + c.alias + "\"");
        // The variable is reset for each case, so a failed lookup that wrote to its output
        // parameter would be noticed.
        std::string packageName = "unchanged";
        EXPECT_EQ(c.from->lookup(c.alias, packageName), c.found);
        EXPECT_EQ(packageName, c.packageName);
    }
}

// Here a repeated declaration replaces the earlier one, the opposite of StaticEnv::addVar. One
// packageName serves all the lookups, so each success has to overwrite the result before it: Q,
// then R, then Q again.
TEST(AliasEnv, LatestAliasInAScopeWins)
{
    const boost::intrusive_ptr<AliasEnv> top(new AliasEnv(nullptr));
    const boost::intrusive_ptr<AliasEnv> child(new AliasEnv(top));
    top->addAlias("A", "P");
    top->addAlias("A", "Q");
    std::string packageName;
    EXPECT_TRUE(child->lookup("A", packageName));
    EXPECT_EQ(packageName, "Q");
    EXPECT_EQ(top->getAliasToPackage().size(), 1U);

    // Declaring the alias again in the child leaves the parent's entry alone.
    child->addAlias("A", "R");
    EXPECT_TRUE(child->lookup("A", packageName));
    EXPECT_EQ(packageName, "R");
    EXPECT_TRUE(top->lookup("A", packageName));
    EXPECT_EQ(packageName, "Q");
}

TEST(AliasEnv, DumpPrintsThisScopesAliasesInByteOrder)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> aliases; // added in this order
        std::string text;
    };
    // Continuation lines are indented by six blanks, the width of "Alias ". In the last case the
    // first bytes are 42, 5F, 62 and C3 in hexadecimal, giving B, _, b and then the accented name.
    // That name comes last because bytes compare as unsigned; compared as signed values, C3 would
    // be negative and come first.
    const std::vector<Case> cases = {
        {{}, "/* There are no aliases */\n"},
        {{{"A", "P"}}, "Alias A := P;\n"},
        {{{"B", "Q"}, {"A", "P"}}, "Alias A := P,\n      B := Q;\n"},
        {{{"A", "P"}, {"A", "Q"}}, "Alias A := Q;\n"},
        {{{"\xC3\xA9t\xC3\xA9", "E"}, {"b", "L"}, {"B", "U"}, {"_", "S"}},
         "Alias B := U,\n      _ := S,\n      b := L,\n      \xC3\xA9t\xC3\xA9 := E;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // The parent's aliases never appear in the child's dump.
        const boost::intrusive_ptr<AliasEnv> top(new AliasEnv(nullptr));
        top->addAlias("Outer", "OuterPackage");
        const boost::intrusive_ptr<AliasEnv> env(new AliasEnv(top));
        for (const auto& [alias, packageName] : c.aliases)
            env->addAlias(alias, packageName);
        EXPECT_EQ(dumpText(*env), c.text);
    }
}

TEST(AliasEnv, DumpWritesOnlyThroughPrint)
{
    const boost::intrusive_ptr<RecordingStream> recorder(new RecordingStream);
    // This scope lives on the stack, so no intrusive_ptr may be made to it: its release would try
    // to delete a local. It can be dumped but must not serve as a parent.
    AliasEnv empty(nullptr);
    empty.dump(recorder);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"print:/* There are no aliases */\n"});

    recorder->calls.clear();
    const boost::intrusive_ptr<AliasEnv> env(new AliasEnv(nullptr));
    env->addAlias("B", "Q");
    env->addAlias("A", "P");
    env->dump(recorder);
    // The comparison fixes the division into calls as well as the text. Each alias takes three
    // prints, for the name, " := " and the package, followed by one for the separator or the final
    // semicolon. Joining two pieces into one print would fail here though the text stayed the
    // same.
    const std::vector<std::string> expected = {
        "print:Alias ", "print:A",    "print: := ", "print:P",  "print:,\n      ",
        "print:B",      "print: := ", "print:Q",    "print:;\n"};
    EXPECT_EQ(recorder->calls, expected);
}

TEST(AliasEnv, ScopesKeepTheirParentsAliveAndDeepChainsDoNotRecurse)
{
    // Deep enough to exhaust the stack if lookup or the destructor recursed once per level.
    const std::int32_t levels = 1000000;
    boost::intrusive_ptr<AliasEnv> env(new AliasEnv(nullptr));
    env->addAlias("A", "P");
    const AliasEnv* const rawTop = env.get();
    for (std::int32_t i = 0; i < levels; ++i)
        env = new AliasEnv(env);
    // The count of 1 is the link from the scope just inside; rawTop itself owns nothing and
    // dangles once the chain has been destroyed below.
    EXPECT_EQ(rawTop->getRefCount(), 1);
    std::string packageName;
    EXPECT_TRUE(env->lookup("A", packageName));
    EXPECT_EQ(packageName, "P");
    // A missing alias has to be sought through all the levels up to the null parent.
    EXPECT_FALSE(env->lookup("B", packageName));
    env.reset(); // destroys the whole chain
}

} // namespace
} // namespace Zarta::AST
