// Tests of the grammar rules of fn-proc definitions (Define, Lambda, parameters, imports, locals)
// and of package declarations.
#include "ParserTesting.h"
#include "frontend/AST.h"
#include "frontend/Parser.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {
namespace {

using namespace LexerNS; // the token types, tokens and positions
using namespace Testing;

// ---------------------------------------------------------------------------------------------
// Helpers

// A parameter list as "a Ref:b Opt:c".
std::string describeParams(const std::vector<AST::Param>& params)
{
    std::string result;
    for (const AST::Param& p : params) {
        if (!result.empty())
            result += ' ';
        result += std::string(p.byRef ? "Ref:" : "") + (p.opt ? "Opt:" : "") + p.name;
    }
    return result;
}

// An import list as "TopLevel:a ByRef:b ByValue#0:c Implicit:d".
std::string describeImports(const std::vector<AST::Import>& imports)
{
    std::string result;
    for (const AST::Import& i : imports) {
        if (!result.empty())
            result += ' ';
        if (i.implicit) {
            EXPECT_FALSE(i.expId);
            EXPECT_EQ(i.type, AST::Import::IT_TOPLEVEL);
            result += "Implicit:";
        } else if (i.type == AST::Import::IT_TOPLEVEL) {
            result += "TopLevel:";
        } else if (i.type == AST::Import::IT_BYREF) {
            result += "ByRef:";
        } else {
            result += "ByValue#" + std::to_string(i.byValueIndex) + ":";
        }
        if (i.type != AST::Import::IT_BYVALUE) {
            EXPECT_EQ(i.byValueIndex, -1);
        }
        if (!i.implicit) {
            EXPECT_TRUE(i.expId);
            if (i.expId) {
                EXPECT_EQ(i.expId->identifier, i.name);
            }
        }
        result += i.name;
    }
    return result;
}

// The fn-proc declaration of a top-level Define, or of the Lambda assigned by a top-level
// assignment.
boost::intrusive_ptr<AST::FunctionDeclaration>
declarationOf(const boost::intrusive_ptr<AST::Statement>& statement)
{
    if (const auto define = boost::dynamic_pointer_cast<AST::DefineStatement>(statement))
        return define->fnDecl;
    if (const auto assignment = boost::dynamic_pointer_cast<AST::AssignmentStatement>(statement))
        if (const auto lambda =
                boost::dynamic_pointer_cast<AST::LambdaExpression>(assignment->rightExp))
            return lambda->fnDecl;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST(ParserDefinitions, ParameterLists)
{
    struct Case
    {
        std::string text; // what follows "("
        std::string params;
        std::int32_t nMandatory;
        std::vector<ExpectedReport> reports;
        std::string thrown;
        std::string nextToken; // the token left for the caller
    };
    const std::string mixedOrder = "Mandatory parameters cannot follow optional ones";
    const Case cases[] = {
        {")", "", 0, {}, "", ")"},
        {"a, Ref b, Opt c)", "a Ref:b Opt:c", 2, {}, "", ")"},
        {"a, Ref b,)", "a Ref:b", 2, {}, "", ")"},
        {"Var x)",
         "Ref:x",
         1,
         {{false, "Interpreting Var as Ref (use the latter one to avoid this warning)", "Var"}},
         "",
         ")"},
        {"Opt a, b)", "Opt:a", 0, {{true, mixedOrder, "b"}}, "", ")"},
        // The name after a misplaced Ref is left unread: the list ends before it.
        {"Opt a, Ref b)", "Opt:a", 0, {{true, mixedOrder, "Ref"}}, "", "b"},
        {"Opt a, Var b)",
         "Opt:a",
         0,
         {{false, "Interpreting Var as Ref (use the latter one to avoid this warning)", "Var"},
          {true, mixedOrder, "Var"}},
         "",
         "b"},
        {"a, Opt b, Opt c)", "a Opt:b Opt:c", 1, {}, "", ")"},
        {"a, b, a)", "a b a", 3, {{true, "Duplicated parameter name", "a", 2}}, "", ")"},
        {"a, Opt a)", "a Opt:a", 1, {{true, "Duplicated parameter name", "a", 2}}, "", ")"},
        {"a b)", "a", 1, {}, "", "b"},
        {"1)", "", 0, {}, "Expecting an identifier or a closed round parenthesis", ")"},
        {"a, ...)", "", 0, {}, "Expecting an identifier or a closed round parenthesis", ")"},
        {"Opt )", "", 0, {}, "I was expecting an identifier but I've found \")\"", ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        std::int32_t nMandatory = 0;
        std::set<std::string> names;
        try {
            const std::vector<AST::Param> params =
                h.parser->parseFnProcParameters(nMandatory, names);
            EXPECT_EQ(c.thrown, "");
            EXPECT_EQ(describeParams(params), c.params);
            EXPECT_EQ(nMandatory, c.nMandatory);
            for (const AST::Param& p : params)
                EXPECT_EQ(names.count(p.name), 1u);
        } catch (const UnexpectedTokenException& e) {
            EXPECT_EQ(e.reason, c.thrown);
        }
        EXPECT_EQ(rangedReportsOf(h), expectedReports(c.text, c.reports));
        EXPECT_EQ(h.parser->readToken().getLexeme(), c.nextToken);
    }
}

// ---------------------------------------------------------------------------------------------
// Imports

TEST(ParserDefinitions, ImportDeclarations)
{
    struct Case
    {
        std::string text;
        std::string fnName;
        std::string imports;
        std::vector<ExpectedReport> reports;
        std::string thrown;
        std::string nextToken;
    };
    const Case cases[] = {
        {"X", "F", "", {}, "", "X"},
        {"TopLevel a, b; ImportByRef c; ImportByValue d, e; ImportByValue f; X",
         "F",
         "TopLevel:a TopLevel:b ByRef:c ByValue#0:d ByValue#1:e ByValue#2:f",
         {},
         "",
         "X"},
        {"TopLevel a; ImportByRef a; X",
         "F",
         "TopLevel:a ByRef:a",
         {{true, "Duplicated import", "a", 2}},
         "",
         "X"},
        {"ImportByValue q; X",
         "F",
         "ByValue#0:q",
         {{true, "The name conflicts with a parameter name", "q"}},
         "",
         "X"},
        {"TopLevel ARGV; X",
         "F",
         "TopLevel:ARGV",
         {{true, "The name conflicts with a parameter name", "ARGV"}},
         "",
         "X"},
        {"ImportByValue F; X",
         "F",
         "ByValue#0:F",
         {{true, "Importing by value the fn-proc name is not allowed", "F"}},
         "",
         "X"},
        // A lambda has no name to clash with, and importing the own name otherwise is fine.
        {"ImportByValue F; X", "", "ByValue#0:F", {}, "", "X"},
        {"TopLevel F; ImportByRef G; X", "F", "TopLevel:F ByRef:G", {}, "", "X"},
        // Before a block keyword the semicolon is only warned about.
        {"TopLevel a EndDefine",
         "F",
         "TopLevel:a",
         {{false, "A semicolon should be inserted here", "a E"}},
         "",
         "EndDefine"},
        {"TopLevel a b;", "F", "", {}, "I was expecting a semicolon but I've found \"b\"", "b"},
        {"TopLevel ;", "F", "", {}, "I was expecting an identifier but I've found \";\"", ";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        const std::set<std::string> params = {"q", "ARGV"};
        std::vector<AST::Import> imports;
        try {
            h.parser->parseImports(c.fnName, params, imports);
            EXPECT_EQ(c.thrown, "");
            EXPECT_EQ(describeImports(imports), c.imports);
        } catch (const UnexpectedTokenException& e) {
            EXPECT_EQ(e.reason, c.thrown);
        }
        EXPECT_EQ(rangedReportsOf(h), expectedReports(c.text, c.reports));
        EXPECT_EQ(h.parser->readToken().getLexeme(), c.nextToken);
    }
}

// ---------------------------------------------------------------------------------------------
// Locals and implicit imports

TEST(ParserDefinitions, CompletionNumbersLocalsInNameOrderAfterTheParameters)
{
    Harness h("( g");
    Parser& p = *h.parser;
    const Token open = p.readToken();
    const Token g = p.readToken();
    const ScopeDataGuard scope(p, ScopeData::ST_DEFINE);
    ScopeData& sd = p.getScopeData();
    sd.assignedNames = {"z", "b", "p", "g", "a"};
    sd.invokedNames = {"h", "g", "b", "Len"};
    // An explicit import of g: it becomes neither a local nor an implicit import.
    std::vector<AST::Import> imports;
    imports.emplace_back(new AST::Identifier(g), "g", AST::Import::IT_TOPLEVEL, false);
    const boost::intrusive_ptr<AST::FunctionDeclaration> declaration = new AST::FunctionDeclaration(
        open.getBegin(), false, false, 2, {{"p", false, false}, {"q", true, false}}, imports,
        new AST::Statements(open.getEnd(), {}));
    p.completeFnProcDeclaration(*declaration, "f");

    const std::map<std::string, std::int32_t> locals = {
        {"p", 0}, {"q", 1}, {"a", 2}, {"b", 3}, {"z", 4}};
    EXPECT_EQ(declaration->locals, locals);
    ASSERT_EQ(declaration->imports.size(), 4u);
    EXPECT_EQ(declaration->imports[0].name, "g");
    EXPECT_FALSE(declaration->imports[0].implicit);
    // Byte order: upper case first; b is a local, g imported explicitly.
    const char* implicitNames[] = {"Len", "f", "h"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(declaration->imports[i + 1].name, implicitNames[i]);
        EXPECT_TRUE(declaration->imports[i + 1].implicit);
    }
    // The own name was added to the scope's invoked names.
    EXPECT_EQ(sd.invokedNames.count("f"), 1u);
}

TEST(ParserDefinitions, DefinitionsGetLocalsAndImplicitImports)
{
    struct Case
    {
        std::string text;
        std::map<std::string, std::int32_t> locals;
        std::string imports;
        bool returnsValue;
        bool variadic;
        std::int32_t nMandatory;
    };
    const Case cases[] = {
        {"Define F() b := 1; a := 2; EndDefine",
         {{"a", 0}, {"b", 1}},
         "Implicit:F",
         false,
         false,
         0},
        // Assigning a parameter adds no local.
        {"Define F(p) b := 1; a := 2; p := 3; EndDefine",
         {{"p", 0}, {"a", 1}, {"b", 2}},
         "Implicit:F",
         false,
         false,
         1},
        {"Define F(a, a) EndDefine", {{"a", 0}}, "Implicit:F", false, false, 2},
        {"Define f() h(); g(); f(); EndDefine",
         {},
         "Implicit:f Implicit:g Implicit:h",
         false,
         false,
         0},
        {"Define f() TopLevel g; h(); g(); f(); EndDefine",
         {},
         "TopLevel:g Implicit:f Implicit:h",
         false,
         false,
         0},
        {"Define f(g) h(); g(); f(); EndDefine",
         {{"g", 0}},
         "Implicit:f Implicit:h",
         false,
         false,
         1},
        // An assigned name that is imported explicitly stays an import.
        {"Define F() ImportByRef X; X := 1; EndDefine", {}, "ByRef:X Implicit:F", false, false, 0},
        {"Define F(...) Return Len(ARGV); EndDefine",
         {{"ARGV", 0}},
         "Implicit:F Implicit:Len",
         true,
         true,
         0},
        {"Define F(a, Opt b) Return; EndDefine",
         {{"a", 0}, {"b", 1}},
         "Implicit:F",
         false,
         false,
         1},
        // A fn-proc that is a local of its own body is not imported.
        {"Define F() F := 1; Return F(); EndDefine", {{"F", 0}}, "", true, false, 0},
        {"L := Lambda(x) y := x; Return G(y); EndLambda;",
         {{"x", 0}, {"y", 1}},
         "Implicit:G",
         true,
         false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        const Outcome outcome = parseTopLevel(h);
        EXPECT_EQ(outcome.thrown, "");
        const boost::intrusive_ptr<AST::FunctionDeclaration> declaration =
            declarationOf(outcome.statement);
        ASSERT_TRUE(declaration);
        EXPECT_EQ(declaration->locals, c.locals);
        EXPECT_EQ(describeImports(declaration->imports), c.imports);
        EXPECT_EQ(declaration->returnsValue, c.returnsValue);
        EXPECT_EQ(declaration->hasVariableNumberOfArgs, c.variadic);
        EXPECT_EQ(declaration->nMandatoryParameters, c.nMandatory);
        expectParserAtRest(*h.parser);
    }
}

// ---------------------------------------------------------------------------------------------
// Define and Lambda

TEST(ParserDefinitions, DefineAndLambdaStatements)
{
    struct Case
    {
        std::string text;
        std::string dump;
        std::vector<ExpectedReport> reports;
        std::string thrown;
    };
    const std::string inferredF = "TopLevel /* (inferred) */ F; ";
    const Case cases[] = {
        {"Define F(a, Ref b, Opt c) Return a; EndDefine",
         "Define F(a, Ref b, Opt c) " + inferredF + "Return a;  EndDefine",
         {},
         ""},
        {"Define F() End",
         "Define F() " + inferredF + "EndDefine",
         {{false, "Interpreting End as EndDefine", "End"}},
         ""},
        {"Define F(x) TopLevel a, b; ImportByValue d; Return a; EndDefine",
         "Define F(x) TopLevel a; TopLevel b; ImportByValue d; /* byValueIndex=0 source=d */" +
             inferredF + "Return a;  EndDefine",
         {},
         ""},
        {"Define ARGV(...) EndDefine",
         "Define ARGV(...) EndDefine",
         {{true, "An fn-proc with a variable named of arguments cannot be called ARGV", "ARGV"}},
         ""},
        {"Define F(Var x) EndDefine",
         "Define F(Ref x) " + inferredF + "EndDefine",
         {{false, "Interpreting Var as Ref (use the latter one to avoid this warning)", "Var"}},
         ""},
        {"Define F(q) TopLevel a; ImportByRef a; TopLevel q; ImportByValue F; EndDefine",
         "Define F(q) TopLevel a; ImportByRef a; TopLevel q; ImportByValue F; /* byValueIndex=0 "
         "source=F */EndDefine",
         {{true, "Duplicated import", "a", 2},
          {true, "The name conflicts with a parameter name", "q", 2},
          {true, "Importing by value the fn-proc name is not allowed", "F", 2}},
         ""},
        {"Define F() EndFor", "", {}, "I was expecting \"EndDefine\" but I've found \"EndFor\""},
        {"Define F(Opt a, Ref b) EndDefine",
         "",
         {{true, "Mandatory parameters cannot follow optional ones", "Ref"}},
         "I was expecting a closed parenthesis but I've found \"b\""},
        {"Define F(1) EndDefine", "", {}, "Expecting an identifier or a closed round parenthesis"},
        {"Define (x) EndDefine", "", {}, "I was expecting an identifier but I've found \"(\""},
        {"Define F x EndDefine",
         "",
         {},
         "I was expecting an open parenthesis but I've found \"x\""},
        {"L := Lambda(x) Return x; EndLambda;", "L := Lambda (x) Return x;  EndLambda; ", {}, ""},
        // The name is dropped; the parameters are kept.
        {"L := Lambda F(x) Return x; End;",
         "L := Lambda (x) Return x;  EndLambda; ",
         {{true, "Unexpected identifier; lambda expressions define anonymous fn-procs", "Lambda F"},
          {false, "Interpreting End as EndLambda", "End"}},
         ""},
        {"L := Lambda() ImportByValue F; Return F; EndLambda;",
         "L := Lambda () ImportByValue F; /* byValueIndex=0 source=F */Return F;  EndLambda; ",
         {},
         ""},
        {"L := Lambda() EndDefine;",
         "",
         {},
         "I was expecting \"EndLambda\" but I've found \"EndDefine\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        const Outcome outcome = parseTopLevel(h);
        EXPECT_EQ(outcome.thrown, c.thrown);
        EXPECT_EQ(dumpOf(outcome.statement), c.dump);
        EXPECT_EQ(rangedReportsOf(h), expectedReports(c.text, c.reports));
        expectParserAtRest(*h.parser);
    }
}

TEST(ParserDefinitions, DefineSpansItsTextAndNamesItsDeclaration)
{
    Harness h("Define Foo(x)\n  EndDefine\n");
    const Outcome outcome = parseTopLevel(h);
    const auto define = boost::dynamic_pointer_cast<AST::DefineStatement>(outcome.statement);
    ASSERT_TRUE(define);
    EXPECT_EQ(define->name, "Foo");
    EXPECT_EQ(define->expId->identifier, "Foo");
    EXPECT_EQ(placeOf(define->expId->beginSourcePosition), Place(1, 7));
    EXPECT_EQ(placeOf(define->beginSourcePosition), Place(1, 0));
    EXPECT_EQ(placeOf(define->endSourcePosition), Place(2, 10));
    const AST::FunctionDeclaration& declaration = *define->fnDecl;
    EXPECT_EQ(declaration.fnName, "Foo");
    EXPECT_EQ(placeOf(declaration.beginSourcePosition), Place(1, 0));
    EXPECT_EQ(placeOf(declaration.endSourcePosition), Place(2, 10));
    // An empty body lies at the end of ")".
    EXPECT_TRUE(declaration.statements->statements.empty());
    EXPECT_EQ(placeOf(declaration.statements->beginSourcePosition), Place(1, 12));
    EXPECT_EQ(placeOf(declaration.statements->endSourcePosition), Place(1, 12));
    EXPECT_TRUE(h.reporter->reports.empty());
}

TEST(ParserDefinitions, WrongCloserIsGivenBackForRecovery)
{
    Harness h("Define F() EndFor");
    const Outcome outcome = parseTopLevel(h);
    EXPECT_EQ(outcome.thrown, "I was expecting \"EndDefine\" but I've found \"EndFor\"");
    expectParserAtRest(*h.parser);
    EXPECT_EQ(h.parser->readToken().getType(), TT_ENDFOR);
}

TEST(ParserDefinitions, LambdaSpansItsTextAndHasNoName)
{
    Harness h("L := Lambda(x) EndLambda;");
    const Outcome outcome = parseTopLevel(h);
    const boost::intrusive_ptr<AST::FunctionDeclaration> declaration =
        declarationOf(outcome.statement);
    ASSERT_TRUE(declaration);
    EXPECT_EQ(declaration->fnName, "");
    EXPECT_TRUE(declaration->imports.empty());
    EXPECT_EQ(placeOf(declaration->beginSourcePosition), Place(1, 5));
    EXPECT_EQ(placeOf(declaration->endSourcePosition), Place(1, 23));
    EXPECT_EQ(placeOf(declaration->statements->beginSourcePosition), Place(1, 13));
}

// A fn-proc body has a scope record of its own: nothing of the code around it reaches in, and
// nothing of its body gets out.
TEST(ParserDefinitions, FnProcBodiesHaveTheirOwnScope)
{
    {
        const std::string text = "Define F() G := Lambda() a := 1; Return a; EndLambda; Return "
                                 "G(); EndDefine";
        Harness h(text);
        const Outcome outcome = parseTopLevel(h);
        const boost::intrusive_ptr<AST::FunctionDeclaration> outer =
            declarationOf(outcome.statement);
        ASSERT_TRUE(outer);
        EXPECT_EQ(outer->locals, (std::map<std::string, std::int32_t>{{"G", 0}}));
        EXPECT_EQ(describeImports(outer->imports), "Implicit:F");
        EXPECT_TRUE(outer->returnsValue);
        const auto assignment =
            boost::dynamic_pointer_cast<AST::AssignmentStatement>(outer->statements->statements[0]);
        ASSERT_TRUE(assignment);
        const boost::intrusive_ptr<AST::FunctionDeclaration> inner = declarationOf(assignment);
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->locals, (std::map<std::string, std::int32_t>{{"a", 0}}));
        EXPECT_TRUE(inner->imports.empty());
        EXPECT_TRUE(h.reporter->reports.empty());
    }
    {
        // The loop variable can be assigned inside a lambda within the loop, where it is a
        // local, and Break there is outside any loop.
        const std::string text = "For I := 1 To 2 Do F := Lambda() I := 3; Break; Return I; "
                                 "EndLambda; EndFor";
        Harness h(text);
        const Outcome outcome = parseTopLevel(h);
        EXPECT_EQ(outcome.thrown, "");
        EXPECT_EQ(rangedReportsOf(h),
                  expectedReports(text, {{true,
                                          "Break (and Continue) statements can be only used "
                                          "inside loops",
                                          "Break;"}}));
        const auto loop = boost::dynamic_pointer_cast<AST::ForStatement>(outcome.statement);
        ASSERT_TRUE(loop);
        const boost::intrusive_ptr<AST::FunctionDeclaration> lambda =
            declarationOf(loop->body->statements.at(0));
        ASSERT_TRUE(lambda);
        EXPECT_EQ(lambda->locals, (std::map<std::string, std::int32_t>{{"I", 0}}));
        expectParserAtRest(*h.parser);
    }
    {
        // A lambda left open by a wrong closer pops its record before the Define goes on.
        const std::string text = "Define F() G := Lambda() EndDefine";
        Harness h(text);
        const Outcome outcome = parseTopLevel(h);
        EXPECT_EQ(outcome.thrown, "");
        EXPECT_EQ(dumpOf(outcome.statement), "Define F() TopLevel /* (inferred) */ F; EndDefine");
        EXPECT_EQ(rangedReportsOf(h),
                  expectedReports(
                      text, {{true, "I was expecting \"EndLambda\" but I've found \"EndDefine\"",
                              "EndDefine"}}));
        expectParserAtRest(*h.parser);
    }
}

// ---------------------------------------------------------------------------------------------
// Packages

TEST(ParserDefinitions, PackageDeclarations)
{
    struct Case
    {
        std::string text;
        std::string dump;
        std::vector<ExpectedReport> reports;
        std::string thrown;
    };
    const std::string noExports = "No export declarations found inside the package declaration; "
                                  "no members will be exported to top-level";
    const std::string defineF = "Define F() TopLevel /* (inferred) */ F; EndDefine ";
    const std::string notFound = "Cannot find a definition for the exported name ";
    const Case cases[] = {
        {"Package $p Export F, X; Alias A := $q; Define F() EndDefine X := 1; ; EndPackage",
         "Package $p Alias A := $q;  " + defineF + "X := 1;  EndPackage ",
         {},
         ""},
        {"Package $p Define F() EndDefine EndPackage",
         "Package $p " + defineF + "EndPackage ",
         {{false, noExports, "Package $p"}},
         ""},
        {"Package $p End",
         "Package $p EndPackage ",
         {{false, "Interpreting End as EndPackage", "End"}, {false, noExports, "Package $p"}},
         ""},
        // A late export is still recorded and checked.
        {"Package $p Define F() EndDefine Export F, G; EndPackage",
         "Package $p " + defineF + "EndPackage ",
         {{true, "All exports must be declared at the beginning of the package", "Export"},
          {true, notFound + "\"G\"", "G"}},
         ""},
        {"Package $p Export F, F; Define F() EndDefine EndPackage",
         "Package $p " + defineF + "EndPackage ",
         {{true, "Duplicated export", "F", 2}},
         ""},
        // A late alias is no member, but its name still clashes.
        {"Package $p Export X; Define F() EndDefine Alias X := $q; X := 1; EndPackage",
         "Package $p " + defineF + "EndPackage ",
         {{true,
           "All aliases must be declared at the beginning of the package, after the export "
           "declarations (if any)",
           "Alias X := $q;"},
          {true, "The variable name conflicts with an alias", "X", 3},
          {true, notFound + "\"X\"", "X"}},
         ""},
        {"Package $p Export B; Alias B := $q; Alias B := $r; Define B() EndDefine EndPackage",
         "Package $p Alias B := $q;  Alias B := $r;  Define B() TopLevel /* (inferred) */ B; "
         "EndDefine EndPackage ",
         {{true, "Duplicated alias", "B", 3},
          {true, "The function name conflicts with an alias", "B", 4}},
         ""},
        {"Package $p Export F; Define F() EndDefine Define F() End EndPackage",
         "Package $p " + defineF + defineF + "EndPackage ",
         {{false, "Interpreting End as EndDefine", "End", 2},
          {true, "The function name has been already used in this package", "F", 3}},
         ""},
        {"Package $p Export F; Define F() EndDefine F := 1; EndPackage",
         "Package $p " + defineF + "EndPackage ",
         {{true, "The variable name has been already used in this package", "F", 3}},
         ""},
        {"Package $p Export F; F := 1; Define F() EndDefine EndPackage",
         "Package $p F := 1;  " + defineF + "EndPackage ",
         {{true, "The function name has been already used in this package", "F", 3}},
         ""},
        {"Package $p Export X; X := 1; X := 2; EndPackage",
         "Package $p X := 1;  EndPackage ",
         {{true, "The variable name has been already used in this package", "X", 3}},
         ""},
        // An alias is no definition.
        {"Package $p Export A; Alias A := $q; EndPackage",
         "Package $p Alias A := $q;  EndPackage ",
         {{true, notFound + "\"A\"", "A"}},
         ""},
        // "$" inside the package stands for it.
        {"Package $p Export F; Alias A := $; Define F() EndDefine EndPackage",
         "Package $p Alias A := $p;  " + defineF + "EndPackage ",
         {},
         ""},
        {"Package $ Export X; X := 1; EndPackage",
         "Package $ X := 1;  EndPackage ",
         {{true, "Invalid package name", "$"}},
         ""},
        {"Package $TopLevel Export X; X := 1; EndPackage",
         "Package $TopLevel X := 1;  EndPackage ",
         {{true, "Reserved package name", "$TopLevel"}},
         ""},
        {"Package $p Export X; X := 1 EndPackage",
         "Package $p X := 1;  EndPackage ",
         {{false, "A semicolon should be inserted here", "1 E"}},
         ""},
        {"Package $p Package $q EndPackage EndPackage",
         "",
         {},
         "Package declarations cannot be nested"},
        {"Package $p Print 1; EndPackage",
         "",
         {},
         "Package members can be Alias, Define and simple assignments"},
        {"Package $p If C Then EndIf EndPackage",
         "",
         {},
         "Package members can be Alias, Define and simple assignments"},
        {"Package $p X = 1; EndPackage",
         "",
         {},
         "I was expecting an assignment operator (\":=\") but I've found \"=\""},
        {"Package Export X; EndPackage",
         "",
         {},
         "I was expecting a package name but I've found \"Export\""},
        {"Package $p Export 1; EndPackage",
         "",
         {},
         "I was expecting an identifier but I've found \"1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        const Outcome outcome = parseTopLevel(h);
        EXPECT_EQ(outcome.thrown, c.thrown);
        EXPECT_EQ(dumpOf(outcome.statement), c.dump);
        EXPECT_EQ(rangedReportsOf(h), expectedReports(c.text, c.reports));
        expectParserAtRest(*h.parser);
    }
}

TEST(ParserDefinitions, PackageStatementHoldsExportsDefinitionsAndMembers)
{
    const std::string text = "Package $pkg Export G, X; Alias A := $q; X := 1; ; Define G() "
                             "EndDefine EndPackage";
    Harness h(text);
    const Outcome outcome = parseTopLevel(h);
    const auto package = boost::dynamic_pointer_cast<AST::PackageStatement>(outcome.statement);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->pkgName, "$pkg");
    EXPECT_EQ(package->pkgToken.getLexeme(), "$pkg");
    ASSERT_EQ(package->exports.size(), 2u);
    EXPECT_EQ(package->exports[0].getLexeme(), "G");
    EXPECT_EQ(package->exports[1].getLexeme(), "X");
    EXPECT_EQ(package->definedNames, (std::set<std::string>{"G", "X"}));
    const std::vector<boost::intrusive_ptr<AST::Statement>>& members =
        package->statements->statements;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_TRUE(boost::dynamic_pointer_cast<AST::AliasStatement>(members[0]));
    const auto assignment = boost::dynamic_pointer_cast<AST::AssignmentStatement>(members[1]);
    ASSERT_TRUE(assignment);
    // An assignment member ends at the begin of its semicolon.
    const std::size_t x = text.find("X :=");
    EXPECT_EQ(placeOf(assignment->beginSourcePosition), Place(1, static_cast<std::int32_t>(x)));
    EXPECT_EQ(placeOf(assignment->endSourcePosition), Place(1, static_cast<std::int32_t>(x + 6)));
    EXPECT_TRUE(boost::dynamic_pointer_cast<AST::DefineStatement>(members[2]));
    EXPECT_EQ(placeOf(package->beginSourcePosition), Place(1, 0));
    EXPECT_EQ(placeOf(package->endSourcePosition),
              Place(1, static_cast<std::int32_t>(text.length() - 1)));
    EXPECT_TRUE(h.reporter->reports.empty());
}

TEST(ParserDefinitions, EmptyPackageMembersLieAtThePackageName)
{
    Harness h("Package $p ; EndPackage");
    const Outcome outcome = parseTopLevel(h);
    const auto package = boost::dynamic_pointer_cast<AST::PackageStatement>(outcome.statement);
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->statements->statements.empty());
    EXPECT_TRUE(package->exports.empty());
    EXPECT_EQ(placeOf(package->statements->beginSourcePosition), Place(1, 9));
    EXPECT_EQ(placeOf(package->statements->endSourcePosition), Place(1, 9));
}

TEST(ParserDefinitions, PackageKnowsItsNameOnlyWhileItIsParsed)
{
    Harness h("Package $p Export F; Define F() Return $.G(); EndDefine EndPackage $.G();");
    const Outcome package = parseTopLevel(h);
    EXPECT_EQ(package.thrown, "");
    EXPECT_TRUE(h.reporter->reports.empty());
    EXPECT_EQ(h.parser->getCurrentPackageName(), "");
    const Outcome after = parseTopLevel(h);
    ASSERT_EQ(h.reporter->reports.size(), 1u);
    EXPECT_EQ(h.reporter->reports[0].message,
              "Cannot use the special package-identifier \"$\" outside a package");
}

// A misplaced package inside a member is reported and parsed; afterwards "$" still stands for
// the package around it.
TEST(ParserDefinitions, MisplacedPackageKeepsTheOuterPackageName)
{
    const std::string text = "Package $p Export F; Define F() Package $q End Return $.G(); "
                             "EndDefine EndPackage";
    Harness h(text);
    const Outcome outcome = parseTopLevel(h);
    EXPECT_EQ(outcome.thrown, "");
    EXPECT_EQ(
        rangedReportsOf(h),
        expectedReports(text, {{true, "Packages can be declared only at top-level", "Package", 2},
                               {false, "Interpreting End as EndPackage", "End", 1},
                               {false,
                                "No export declarations found inside the package "
                                "declaration; no members will be exported to top-level",
                                "Package $q"}}));
    const auto package = boost::dynamic_pointer_cast<AST::PackageStatement>(outcome.statement);
    ASSERT_TRUE(package);
    const auto define =
        boost::dynamic_pointer_cast<AST::DefineStatement>(package->statements->statements.at(0));
    ASSERT_TRUE(define);
    EXPECT_EQ(dumpOf(define), "Define F() TopLevel /* (inferred) */ F; Return $p.G();  EndDefine");
    expectParserAtRest(*h.parser);
}

} // namespace
} // namespace Zarta::ParserNS
