// Tests of packages: the list of top-level functions, and the printing of tagged values through
// the printing procedures of the top level and of packages.
#include "runtime/Packages.h"
#include "InterpreterTesting.h"

#include "core/ValuesContainers.h"
#include "runtime/Functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using Testing::Interpreting;

// Tag(V, "name") tags V with the package in which the call is written and the name, as the
// language's tagging does.
class TagFunction : public FunctionValue
{
public:
    // The tests only ever write Tag with a value and a name, so two is the one count accepted.
    bool canBeCalledWith(std::int64_t n) const override { return n == 2; }
    ValuePtr call(const AST::InvocationExpression& invocation,
                  RuntimeEnvironment* runtimeEnv) const override
    {
        const RightValuePtr value = runtimeEnv->evalArg(invocation.args[0], true)->asRightValue();
        // The name must evaluate to a string, because the static_cast below converts without
        // checking the type.
        const RightValuePtr name = runtimeEnv->evalArg(invocation.args[1], true)->asRightValue();
        // The package comes from the call expression, not from the caller at run time: a Tag(X,
        // "pt") written inside $geo gives the tag "$geo.pt" even when the function around it is
        // called from the top level.
        return new TaggedValue(value, invocation.packageName + "." +
                                          static_cast<const StringValue&>(*name).getString());
    }
};

// Defines Tag before a test runs any program. The default warning level 2 is the one at which the
// untagging warnings appear; TaggingQuietly lowers it.
class Tagging : public Interpreting
{
protected:
    explicit Tagging(int warningLevel = 2) : Interpreting(warningLevel)
    {
        environment().defineTopLevelVariable("Tag", new TagFunction(),
                                             VariableSlot::SYSTEM_PROTECTED);
    }
};

class TaggingQuietly : public Tagging
{
protected:
    TaggingQuietly() : Tagging(1) {}
};

TEST(PackageNames, ThePrintingProcedurePrefixIsThePackageOfTheTag)
{
    // The top level has no prefix, so its procedures are looked up under plain "PrintTagged".
    EXPECT_EQ(printingProcedurePrefix("$TopLevel.point"), "");
    EXPECT_EQ(printingProcedurePrefix("$geo/plane.point"), "$geo/plane.");
    // The cut is at the first dot, so a dot in the tag's own name stays out of the prefix:
    // "$p.a.b" splits into "$p." and "a.b".
    EXPECT_EQ(printingProcedurePrefix("$p.a.b"), "$p.");
}

TEST_F(Interpreting, TopLevelFunctionsListsFunctionsByNameWithTheirExportMark)
{
    // One exported and one unexported function, a package variable, a top-level function and a
    // top-level variable, so that both the filter and the export mark have something to tell
    // apart.
    run("Package $p Export F; Define F() EndDefine; Define G() EndDefine; V := 1; EndPackage;\n"
        "Define H() EndDefine; N := 3;\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    const boost::intrusive_ptr<ListValue> functions = environment().getTopLevelFunctions();
    std::vector<std::string> names;
    std::string previous;
    for (std::size_t i = 0; i < functions->size(); ++i) {
        const auto& record = static_cast<const RecordValue&>(*functions->getValue(i));
        const std::string name =
            static_cast<const StringValue&>(*record.getField("Name")).getString();
        // The strict comparison checks the order and also rules out duplicate names. It relies on
        // previous starting empty, which sorts before any real name.
        EXPECT_LT(previous, name) << "byte-wise order";
        previous = name;
        const bool exported =
            static_cast<const BoolValue&>(*record.getField("IsExported")).getBool();
        // The built-ins are skipped here. F, N and $p.V are let through on purpose: if the list
        // wrongly held one of them, it would turn up in names and break the comparison below.
        if (name == "$p.F" || name == "$p.G" || name == "H" || name == "F" || name == "N" ||
            name == "$p.V")
            names.push_back(name + (exported ? "+" : ""));
    }
    // The short name F holds a reference to $p.F, not a function; variables are no functions.
    EXPECT_EQ(names, (std::vector<std::string>{"$p.F+", "$p.G", "H"}));
    // The built-ins are top-level functions too.
    EXPECT_GT(functions->size(), 3U);
}

TEST_F(Tagging, ATaggedValuePrintsThroughThePrintingProcedureOfItsPackage)
{
    // Both records have a field pt, so only the package part of the tag can decide which procedure
    // runs. The top-level one prints V whole, the one in $geo prints the two entries of a list.
    run("PrintTagged := Record[pt := Lambda(S, V) Print \"<\", V, \">\" On S; EndLambda];\n"
        "Package $geo\n"
        "  Export MakePoint;\n"
        "  Define MakePoint(X) Return Tag(X, \"pt\"); EndDefine;\n"
        "  PrintTagged := Record[pt := Lambda(S, V) Print \"(\", V[1], \",\", V[2], \")\" On S; "
        "EndLambda];\n"
        "EndPackage;\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    // The top-level tag and the package's tag of the same name print differently.
    EXPECT_EQ(run("PrintLn Tag(3, \"pt\"), \" \", MakePoint([1, 2]);\n"), "<3> (1,2)\n");
    // A top-level expression prints its value the same way.
    EXPECT_EQ(run("MakePoint([5, 6]);\n"), "(5,6)\n");
    // An empty list of warnings shows that no value was printed by falling back to its untagged
    // form.
    EXPECT_TRUE(warnings().empty()) << myErrors.str();
}

TEST_F(Tagging, WithoutAUsableProcedureTheValueIsUntaggedWithAWarning)
{
    struct Case
    {
        const char* setUp;
        const char* warning;
    };
    // The cases follow the lookup step by step: the variable, its type, the field, the field's
    // type, the number of parameters, and by-ref parameters in either position. Each set-up passes
    // the checks before the one it is meant to fail.
    const Case cases[] = {
        {"", "Cannot find \"PrintTagged\", so I'm implicitly untagging the value"},
        {"PrintTagged := 3;",
         "The variable \"PrintTagged\" is not a record, so I'm implicitly untagging the value"},
        {"PrintTagged := Record[other := 1];",
         "The variable \"PrintTagged\" does not contain a field named \"pt\", so I'm implicitly "
         "untagging the value"},
        {"PrintTagged := Record[pt := 1];",
         "PrintTagged.pt does not contain a function, so I'm implicitly untagging the value"},
        {"PrintTagged := Record[pt := Lambda(S) EndLambda];",
         "The function PrintTagged.pt cannot receive two arguments, so I'm implicitly untagging "
         "the value"},
        {"PrintTagged := Record[pt := Lambda(S, Ref V) EndLambda];",
         "The function PrintTagged.pt expects a by-ref argument, so I'm implicitly untagging the "
         "value"},
        {"PrintTagged := Record[pt := Lambda(Ref S, V) EndLambda];",
         "The function PrintTagged.pt expects a by-ref argument, so I'm implicitly untagging the "
         "value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUp);
        // The assignment of 0 replaces the record of the previous case and makes sure that the
        // variable exists, so its slot can be found below.
        run(std::string("PrintTagged := 0;") + c.setUp + "\n");
        // Taking the value out of the slot leaves the variable without one, which is what the
        // "Cannot find" case needs. With the 0 left in place the warning would be that it is not a
        // record.
        if (*c.setUp == '\0')
            environment()
                .getTopLevelSlot(environment().findTopLevelVariable("PrintTagged"))
                .value.reset();
        // The output is that of the bare list, so a procedure that cannot be used costs the tag
        // but not the value.
        EXPECT_EQ(run("PrintLn Tag([1, \"a\"], \"pt\");\n"), "[1, \"a\"]\n");
        // Comparing the whole list demands exactly one warning for one printed value.
        EXPECT_EQ(warnings(), std::vector<std::string>{c.warning});
        EXPECT_TRUE(errors().empty()) << myErrors.str();
    }
}

TEST_F(Tagging, APrintingProcedureMustNotReturnAValue)
{
    run("PrintTagged := Record[pt := Lambda(S, V) Print \"P\" On S; Return 1; EndLambda];\n");
    // The "P" was written before the Return was reached, so it stays in the output. The line end
    // of PrintLn is missing because the error ends the statement first.
    EXPECT_EQ(run("PrintLn Tag(3, \"pt\");\n"), "P");
    EXPECT_EQ(errors(), std::vector<std::string>{"Printing-procedures must not return any value"});
    // A variadic procedure that accepts two arguments is called.
    run("PrintTagged := Record[pt := Lambda(...) Print ARGV[2] + 1 On ARGV[1]; EndLambda];\n");
    // ARGV[1] is the stream and ARGV[2] the untagged value, so 3 + 1 prints as 4.
    EXPECT_EQ(run("PrintLn Tag(3, \"pt\");\n"), "4\n") << myErrors.str();
    // Errors of the procedure itself reach the user unchanged.
    run("PrintTagged := Record[pt := Lambda(S, V) Print 1/0 On S; EndLambda];\n");
    run("PrintLn Tag(3, \"pt\");\n");
    EXPECT_EQ(errors(), std::vector<std::string>{"Division by zero or by a zero-divisor"});
}

TEST_F(TaggingQuietly, BelowWarningLevelTwoTheValueIsUntaggedSilently)
{
    // PrintTagged is never defined here, the same situation that gives the "Cannot find" warning
    // at level 2. The value still prints untagged.
    EXPECT_EQ(run("PrintLn Tag(3, \"pt\");\n"), "3\n");
    EXPECT_TRUE(myErrors.str().empty()) << myErrors.str();
}

} // namespace
} // namespace Zarta::InterpreterNS
