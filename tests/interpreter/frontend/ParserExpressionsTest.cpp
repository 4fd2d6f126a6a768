// Tests of the expression grammar: precedence levels, primary and postfix expressions, records,
// list literals and comprehensions, ring definitions and indeterminate declarations.
#include "ParserTesting.h"
#include "frontend/AST.h"
#include "frontend/Parser.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace Zarta::ParserNS {
namespace {

using namespace LexerNS; // the token types, tokens and positions
using namespace Testing;
using AST::ParsedObject;

// ---------------------------------------------------------------------------------------------
// A fully bracketed picture of a tree, which shows its shape, unlike the source-like dump.

std::string className(const ParsedObject& node)
{
// Compares exact dynamic types, so an object of a class derived from a listed one does not match
// the base's entry. The second macro parameter is there only because the class list passes two
// values per entry; the expansion ignores it.
#define ZARTA_TEST_CLASS_NAME(Class, acceptKind)                                                   \
    if (typeid(node) == typeid(AST::Class))                                                        \
        return #Class;
    // Expands to one test per class in the list, each returning the bare class name. An unlisted
    // class falls through to the implementation-defined name from typeid, which keeps the picture
    // usable but not portable.
    ZARTA_AST_NODE_CLASSES(ZARTA_TEST_CLASS_NAME)
#undef ZARTA_TEST_CLASS_NAME
    return typeid(node).name();
}

// Both positions are inclusive: the text returned contains the character at end. For a literal
// joined from several pieces this includes whatever stands between the pieces.
std::string sourceText(const SourcePosition& begin, const SourcePosition& end)
{
    return begin.stringTo(end);
}

// The pointer overload is declared before the templates because they and it call one another: a
// node draws its children through the smart-pointer version, which comes back here.
std::string shape(const ParsedObject* node);

// This is the overload that accepts null, drawn as "-". Optional children rely on it, for example
// the characteristic in "RingDefinition(QQ, -, [], QQ)". The call on the raw pointer cannot select
// this template again, since a raw pointer does not match its parameter.
template <typename T> std::string shape(const boost::intrusive_ptr<T>& node)
{
    return node ? shape(node.get()) : "-";
}

// Joins the children with ", " and gives an empty string for an empty list, which is how "[]"
// comes out as "ListExpression()".
template <typename T> std::string shapes(const std::vector<boost::intrusive_ptr<T>>& nodes)
{
    std::string out;
    // The separator goes before each element but the first, so there is neither a leading nor a
    // trailing comma.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        out += (i > 0 ? ", " : "") + shape(nodes[i]);
    return out;
}

// Draws a flat level with its operators between the operands. It needs at least one operand and
// one operator fewer than operands: for a-b+c the operands are a, b, c and the operators -, +,
// giving "a - b + c".
std::string chain(const std::vector<boost::intrusive_ptr<AST::Expression>>& operands,
                  const std::vector<Token>& operators)
{
    std::string out = shape(operands[0]);
    // Operator i - 1 stands between operands i - 1 and i. The operand is drawn with shape, so a
    // nested level shows up with its own class name and brackets and cannot be mistaken for part
    // of this chain.
    for (std::size_t i = 1; i < operands.size(); ++i)
        out += " " + operators[i - 1].getLexeme() + " " + shape(operands[i]);
    return out;
}

// Works as a chain of dynamic_cast tests, and the first that matches decides the form. The node
// must not be null, as it is dereferenced at once; possibly missing children go through the
// smart-pointer overload. Forms that print no class name are literals, identifiers and
// indeterminates, which keeps the expected strings short.
std::string shape(const ParsedObject* node)
{
    const std::string name = className(*node);
    // One test on the base class serves all its binary operators, because the name computed above
    // already tells Sum from Or. The cast accepts derived objects, unlike the exact comparison in
    // className.
    if (const auto* e = dynamic_cast<const AST::BinaryExpression*>(node))
        return name + "(" + shape(e->leftExp) + ", " + shape(e->rightExp) + ")";
    if (const auto* e = dynamic_cast<const AST::UnaryExpression*>(node))
        return name + "(" + shape(e->exp) + ")";
    // Literals appear as they were written, so "2.50" keeps its final zero and two adjacent
    // strings show both pieces. The decoded value of a string is therefore checked separately, in
    // StringLiteralsAreJoined.
    if (dynamic_cast<const AST::LiteralExpression*>(node))
        return sourceText(node->beginSourcePosition, node->endSourcePosition);
    // Only the name is printed. The call arity stored on an identifier does not show in the
    // picture, so the Calls test reads that field directly.
    if (const auto* e = dynamic_cast<const AST::Identifier*>(node))
        return e->identifier;
    if (const auto* e = dynamic_cast<const AST::FullyQualifiedIdentifier*>(node))
        return name + "(" + e->pkgName + ", " + e->id + ")";
    if (const auto* e = dynamic_cast<const AST::FieldAccessExpression*>(node))
        return name + "(" + shape(e->targetExp) + ", " + e->fieldName + ")";
    if (const auto* e = dynamic_cast<const AST::IndexedAccessExpression*>(node))
        return name + "(" + shape(e->targetExp) + ", " + shapes(e->indexes) + ")";
    // Draws the target, then the ellipsis marker if there is one, then the arguments. By-reference
    // arguments carry the prefix "Ref ", so f(1, Ref x) becomes "InvocationExpression(f, 1, Ref
    // x)".
    if (const auto* e = dynamic_cast<const AST::InvocationExpression*>(node)) {
        std::string out = name + "(" + shape(e->targetExp);
        if (e->hasEllipsis)
            out += ", ...";
        for (const AST::Argument& arg : e->args)
            out += std::string(", ") + (arg.byRef ? "Ref " : "") + shape(arg.exp);
        return out + ")";
    }
    if (const auto* e = dynamic_cast<const AST::ListExpression*>(node))
        return name + "(" + shapes(e->exps) + ")";
    if (const auto* e = dynamic_cast<const AST::RecordExpression*>(node)) {
        std::string out = name + "(";
        // Fields are drawn in stored order with repeated names kept. The separator is ":="
        // whichever sign the source used, so a record written with "=" differs in its outcome only
        // by the warning.
        for (std::size_t i = 0; i < e->fields.size(); ++i)
            out += (i > 0 ? ", " : "") + shape(e->fields[i].first) +
                   " := " + shape(e->fields[i].second);
        return out + ")";
    }
    if (const auto* e = dynamic_cast<const AST::CartesianProductExpression*>(node))
        return name + "(" + shapes(e->operands) + ")";
    if (const auto* e = dynamic_cast<const AST::SummationExpression*>(node))
        return name + "(" + chain(e->operands, e->operators) + ")";
    if (const auto* e = dynamic_cast<const AST::MultiplicationExpression*>(node))
        return name + "(" + chain(e->operands, e->operators) + ")";
    // The form [x In L | cond]: the identifier comes first because the variable itself is the
    // element kept. No child is optional in the expected pictures of this form.
    if (const auto* e = dynamic_cast<const AST::IdInExpSuchThatExp*>(node))
        return name + "(" + e->identifier + ", " + shape(e->exp1) + ", " + shape(e->exp2) + ")";
    // The form [e | x In L And cond]. The last child is null when there is no And part, so [x | x
    // In L] ends in ", -)".
    if (const auto* e = dynamic_cast<const AST::ExpSuchThatIdInExpAndExp*>(node))
        return name + "(" + shape(e->exp1) + ", " + e->identifier + ", " + shape(e->exp2) + ", " +
               shape(e->exp3) + ")";
    if (const auto* e = dynamic_cast<const AST::BackwardCompatibleExp*>(node))
        return name + "(" + shape(e->innerExp) + ")";
    if (const auto* e = dynamic_cast<const AST::IsDefinedExp*>(node))
        return name + "(" + shape(e->expId) + ")";
    // An indeterminate without indexes is drawn just like an identifier. With indexes, each entry
    // is a pair whose second half is null for a single index: x[1..2, 3] has one full pair and one
    // half-empty one.
    if (const auto* e = dynamic_cast<const AST::IndeterminateDeclaration*>(node)) {
        std::string out = shape(e->expId);
        if (e->indexRanges.empty())
            return out;
        out += "[";
        for (std::size_t i = 0; i < e->indexRanges.size(); ++i) {
            out += (i > 0 ? ", " : "") + shape(e->indexRanges[i].first);
            if (e->indexRanges[i].second)
                out += ".." + shape(e->indexRanges[i].second);
        }
        return out + "]";
    }
    // The last item is the text of the ordering token, which is not always a keyword. Without
    // modifiers it is the last token of the definition, so QQ[x,y] ends in "])": the token "]"
    // followed by the picture's own bracket.
    if (const auto* e = dynamic_cast<const AST::RingDefinition*>(node))
        return name + "(" + shape(e->baseRing) + ", " + shape(e->characteristic) + ", [" +
               shapes(e->indeterminates) + "], " + e->orderingToken.getLexeme() + ")";
    // Fallback for node classes without a form above: the class name with the node's own dump in
    // braces, a notation that cannot be confused with the bracketed pictures.
    std::ostringstream out;
    node->dumpAsString(out);
    return name + "{" + out.str() + "}";
}

// Both ends are inclusive, lines count from 1 and columns from 0. In "a Or b" the operator
// occupies columns 2 and 3, hence "1:2-1:3". End-of-file tokens come out as "0:0-0:0".
std::string rangeText(const SourcePosition& from, const SourcePosition& to)
{
    return placeText(placeOf(from)) + "-" + placeText(placeOf(to));
}

// What parsing text with rule did: the tree's shape, or "throws <message> @<range>" (with the
// offending token's text when it is an UnexpectedTokenException), then one line per report,
// then, unless the whole input was read, "rest <the next token's text>" (after an exception,
// the token given back, if any).
template <typename Rule> std::string outcomeOf(Harness& h, Rule rule)
{
    std::string out;
    // Handlers are tried in order, so the one that can also show the offending token stands before
    // the general one. Any other exception escapes and fails the test.
    try {
        out = shape(rule(*h.parser));
    } catch (const UnexpectedTokenException& e) {
        out = "throws " + e.reason + " @" + rangeText(e.from, e.to) + " at " + e.token.getLexeme();
    } catch (const ExceptionWithSourcePosition& e) {
        out = "throws " + e.reason + " @" + rangeText(e.from, e.to);
    }
    // Reports are appended after the exception text even though they were made before the throw. A
    // warning followed by an error thus reads "throws ..." first and "warning ..." second.
    for (const RecordingErrorReporter::Report& report : h.reporter->reports)
        out += std::string("\n") + (report.isError ? "error " : "warning ") + report.message +
               " @" + placeText(report.from) + "-" + placeText(report.to);
    // Reading the next token consumes it, so this helper gives a meaningful answer once per
    // harness. The check tells apart errors that give the token back from those that swallow it:
    // "x y" has no "rest" line, while "a + )" ends in "rest )".
    const Token next = h.parser->readToken();
    if (next.getType() != TT_EOF)
        out += "\nrest " + next.getLexeme();
    return out;
}

// Builds a new harness for each call, so reports, scopes and reading position never carry over
// from one input to the next. Tests that must prepare or inspect the parser use outcomeOf or
// expressionIn on their own harness instead.
template <typename Rule>
std::string outcome(const std::string& text, Rule rule, Options options = {})
{
    Harness h(text, options);
    return outcomeOf(h, rule);
}

// For tests that set up scopes or nesting on the harness beforehand, or look at the parser's state
// afterwards.
std::string expressionIn(Harness& h)
{
    return outcomeOf(h, [](Parser& p) { return p.parseExpression(); });
}

// The second argument of outcome is a stateless lambda, so the same text always starts from an
// unprepared parser at the top level.
std::string expression(const std::string& text, Options options = {})
{
    return outcome(
        text, [](Parser& p) { return p.parseExpression(); }, options);
}

std::string ringDefinition(const std::string& text)
{
    return outcome(text, [](Parser& p) { return p.parseRingDefinition(); });
}

// Plain pointers suffice because the tables hold string literals, which outlive the test. Tables
// whose expectations are put together from pieces use their own structs with std::string members.
struct Case
{
    const char* input;
    const char* expected;
};

// Each parse result is compared as a std::string, by content. A mismatch does not stop the loop,
// so one run reports all the failing inputs, and the trace names the input at fault.
template <typename Parse> void checkCases(const std::vector<Case>& cases, Parse parse)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse(c.input), c.expected);
    }
}

void checkExpressions(const std::vector<Case>& cases)
{
    checkCases(cases, [](const std::string& text) { return expression(text); });
}

// ---------------------------------------------------------------------------------------------
// Precedence levels

TEST(ParserExpressions, PrecedenceAndAssociativity)
{
    // Or groups to the right while And, "=" and "<" group to the left. Two operands of "+" or "*"
    // give a dedicated node such as SumExpression; three or more at one level give one flat
    // Summation or Multiplication node. "><" is flat even with two. A prefix minus is weaker than
    // "^" but stronger than "*": -a^2 is -(a^2), -a*b is (-a)*b. Not is stronger than "=", so "Not
    // a = b" compares the negation of a with b.
    checkExpressions({
        {"x", "x"},
        {"a Or b Or c", "OrExpression(a, OrExpression(b, c))"},
        {"a And b And c", "AndExpression(AndExpression(a, b), c)"},
        {"a Or b And c", "OrExpression(a, AndExpression(b, c))"},
        {"a And b Or c", "OrExpression(AndExpression(a, b), c)"},
        {"a = b = c", "EqualExpression(EqualExpression(a, b), c)"},
        {"a = b IsIn c", "IsInExpression(EqualExpression(a, b), c)"},
        {"a <> b", "NotEqualExpression(a, b)"},
        {"a < b < c", "LessThanExpression(LessThanExpression(a, b), c)"},
        {"a <= b > c >= d",
         "GreaterOrEqualExpression(GreaterThanExpression(LessOrEqualExpression(a, b), c), d)"},
        {"a < b = c", "EqualExpression(LessThanExpression(a, b), c)"},
        {"a >< b >< c", "CartesianProductExpression(a, b, c)"},
        {"a >< b", "CartesianProductExpression(a, b)"},
        {"1..2 >< 3..4",
         "CartesianProductExpression(DotDotExpression(1, 2), DotDotExpression(3, 4))"},
        {"1..n+1", "DotDotExpression(1, SumExpression(n, 1))"},
        {"a-b", "SubtractionExpression(a, b)"},
        {"a+b", "SumExpression(a, b)"},
        {"a-b+c", "SummationExpression(a - b + c)"},
        {"a-b-c", "SummationExpression(a - b - c)"},
        {"a*b", "ProductExpression(a, b)"},
        {"a/b", "DivisionExpression(a, b)"},
        {"a%b", "ModuloExpression(a, b)"},
        {"a:b", "ColonExpression(a, b)"},
        {"a*b*c", "MultiplicationExpression(a * b * c)"},
        {"a*b/c", "MultiplicationExpression(a * b / c)"},
        {"a+b*c", "SumExpression(a, ProductExpression(b, c))"},
        {"2^3^2", "PowerExpression(2, PowerExpression(3, 2))"},
        {"2^(-1)", "PowerExpression(2, UnaryMinusExpression(1))"},
        {"-a^2", "UnaryMinusExpression(PowerExpression(a, 2))"},
        {"-a*b", "ProductExpression(UnaryMinusExpression(a), b)"},
        {"-(-a)", "UnaryMinusExpression(UnaryMinusExpression(a))"},
        {"+a", "UnaryPlusExpression(a)"},
        {"Not a = b", "EqualExpression(NotExpression(a), b)"},
        {"Not Not a", "NotExpression(NotExpression(a))"},
        {"Not -a", "NotExpression(UnaryMinusExpression(a))"},
        {"-Not a", "UnaryMinusExpression(NotExpression(a))"},
        {"a Or Not b And c = d",
         "OrExpression(a, AndExpression(NotExpression(b), EqualExpression(c, d)))"},
    });
}

// The picture made by shape shows neither the operator's token type nor its place in the source,
// so this test reads those fields from the nodes.
TEST(ParserExpressions, OperatorTokensOfTheNodes)
{
    struct OperatorCase
    {
        const char* input;
        TokenType type;
        // Inclusive range of the operator token alone, without the blanks around it.
        const char* operatorRange;
    };
    // Every row has exactly one operator and two operands, so the root is a BinaryExpression.
    // Columns count from 0: in "1..2" the operator fills columns 1 and 2, in "a IsIn b" columns 2
    // to 5. The "and" row also shows that keyword case does not change the token type.
    const OperatorCase binaries[] = {
        {"a Or b", TT_OR, "1:2-1:3"},         {"a and b", TT_AND, "1:2-1:4"},
        {"a IsIn b", TT_ISIN, "1:2-1:5"},     {"a <> b", TT_NOT_EQUAL, "1:2-1:3"},
        {"a <= b", TT_LE, "1:2-1:3"},         {"a >= b", TT_GE, "1:2-1:3"},
        {"a > b", TT_GT, "1:2-1:2"},          {"1..2", TT_DOTDOT, "1:1-1:2"},
        {"a - b", TT_MINUS, "1:2-1:2"},       {"a % b", TT_MOD, "1:2-1:2"},
        {"a : b", TT_COLON, "1:2-1:2"},       {"a ^ b", TT_POWER, "1:2-1:2"},
        {"R :: x", TT_COLONCOLON, "1:2-1:3"},
    };
    for (const OperatorCase& c : binaries) {
        SCOPED_TRACE(c.input);
        Harness h(c.input);
        const auto node =
            boost::dynamic_pointer_cast<AST::BinaryExpression>(h.parser->parseExpression());
        // Must be an ASSERT, since the lines below dereference the pointer. It leaves the whole
        // test on failure, so the remaining rows are then not tried.
        ASSERT_TRUE(node);
        EXPECT_EQ(node->operatorType, c.type);
        EXPECT_EQ(rangeText(node->beginOperatorSourcePosition, node->endOperatorSourcePosition),
                  c.operatorRange);
    }
    // The operator text of a prefix node is the canonical one, whatever the casing written.
    struct UnaryCase
    {
        const char* input;
        const char* op;
    };
    // Both spellings of the keyword must store "Not", so code that reads op can compare it without
    // regard to case.
    const UnaryCase unaries[] = {{"not a", "Not"}, {"Not a", "Not"}, {"-a", "-"}, {"+a", "+"}};
    for (const UnaryCase& c : unaries) {
        SCOPED_TRACE(c.input);
        Harness h(c.input);
        const auto node =
            boost::dynamic_pointer_cast<AST::UnaryExpression>(h.parser->parseExpression());
        ASSERT_TRUE(node);
        EXPECT_EQ(node->op, c.op);
    }
}

TEST(ParserExpressions, GivesBackTheFirstTokenThatDoesNotBelong)
{
    // An expression stops at the first token that cannot continue it and leaves that token for the
    // caller, which is how statements find their ";", "Then" or ":=". A range does not chain:
    // after 1..3 the second ".." is left unread. In "(x) )" the first ")" belongs to the
    // expression and only the second remains.
    checkExpressions({
        {"1..3..5", "DotDotExpression(1, 3)\nrest .."},
        {"a + b; c", "SumExpression(a, b)\nrest ;"},
        {"f(x) Then", "InvocationExpression(f, x)\nrest Then"},
        {"a := 1", "a\nrest :="},
        {"(x) )", "x\nrest )"},
    });
}

TEST(ParserExpressions, DivisionWarnings)
{
    // The messages start with a newline because outcomeOf puts each report on its own line; they
    // can then be appended directly to the expected picture.
    const std::string repeated = "\nwarning Using two or more operators \"/\" or \":\" at the "
                                 "same level is potentially ambiguous; please parenthesize";
    const std::string mixed = "\nwarning Using operators \"*\" or \"%\" after \"/\" or \":\" is "
                              "potentially ambiguous; please parenthesize";
    struct WarningCase
    {
        std::string input;
        std::string expected;
    };
    // The judgement concerns one flat level, read from left to right. In a/b:c*d the ":" is a
    // second division and the "*" follows a division, so both warnings appear, in that order and
    // with the same range 1:0-1:6. In x+(a)/b*c the range starts at column 3, on the a, because
    // parentheses make no node and do not widen the operand.
    const WarningCase cases[] = {
        {"a/b", "DivisionExpression(a, b)"},
        {"a*b/c", "MultiplicationExpression(a * b / c)"},
        {"a/b/c", "MultiplicationExpression(a / b / c)" + repeated + " @1:0-1:4"},
        {"a:b:c", "MultiplicationExpression(a : b : c)" + repeated + " @1:0-1:4"},
        {"a/b*c", "MultiplicationExpression(a / b * c)" + mixed + " @1:0-1:4"},
        {"a:b%c", "MultiplicationExpression(a : b % c)" + mixed + " @1:0-1:4"},
        {"a/b:c*d",
         "MultiplicationExpression(a / b : c * d)" + repeated + " @1:0-1:6" + mixed + " @1:0-1:6"},
        // "*" before the first "/" does not count; a later "*" does.
        {"a*b/c*d", "MultiplicationExpression(a * b / c * d)" + mixed + " @1:0-1:6"},
        // The range is that of the operands at the level, not of the whole expression.
        {"x+(a)/b*c",
         "SumExpression(x, MultiplicationExpression(a / b * c))" + mixed + " @1:3-1:8"},
        // Each level judges only its own operators.
        {"(a/b)/c", "DivisionExpression(DivisionExpression(a, b), c)"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.input);
        // Level 1 warnings: shown from warning level 1 on, never at level 0.
        EXPECT_EQ(expression(c.input, Options{false, 1}), c.expected);
        // Cutting at the first newline removes the warnings and leaves the picture. For rows
        // without warnings find returns npos and substr keeps the whole string, so those rows must
        // give the same outcome at both levels.
        EXPECT_EQ(expression(c.input, Options{false, 0}),
                  c.expected.substr(0, c.expected.find('\n')));
    }
}

// With the first option set to true, a reported error becomes an exception instead of a recorded
// report. The "rest" text then reveals how far the parser had read when it reported.
TEST(ParserExpressions, ReportedErrorsThrowWhenTheLexerThrowsErrors)
{
    struct ThrowCase
    {
        const char* input;
        const char* expected;
    };
    // The point of the report differs by row. For f(...) nothing is left, so the ")" was already
    // read. For "$" the dot is still unread, whereas for $TopLevel.x the whole name is consumed
    // and "+" comes next. For "+ -a" the second operator has been given back.
    const ThrowCase cases[] = {
        {"f(...)", "throws Ellipsis can be only used inside fn-procs with a variable number of "
                   "arguments @1:2-1:4"},
        {"$.x", "throws Cannot use the special package-identifier \"$\" outside a package "
                "@1:0-1:0\nrest ."},
        {"$TopLevel.x + 1", "throws $TopLevel it's not a real package, use TopLevel declarations "
                            "to import top-level names @1:0-1:8\nrest +"},
        {"+ -a", "throws Using two unary operators in a row is not allowed; please check your "
                 "expression and parenthesize its inner sub-expression if this is really what "
                 "you want @1:0-1:2\nrest -"},
        // Warnings do not throw.
        {"Record[a = 1]", "RecordExpression(a := 1)\nwarning You should use \":=\" instead of "
                          "\"=\" inside records @1:9-1:9"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.input);
        // The level is 1 so that the record row can show its warning; that row still yields a
        // tree, as the option turns only errors into exceptions.
        EXPECT_EQ(expression(c.input, Options{true, 1}), c.expected);
    }
}

TEST(ParserExpressions, TwoUnaryOperatorsInARow)
{
    // This text is specific to minus followed by minus; all other pairs of signs get the general
    // message. The inputs write "- -a" with a blank, because "--" without one would start a
    // comment, which is the very confusion the message describes.
    const std::string minus = "error Using two unary minus operators in a row is not allowed "
                              "because it looks suspiciously like as a mistyped single-line "
                              "comment; please parenthesize the inner expression or remove the "
                              "blank(s) to make your intentions clear";
    const std::string two = "error Using two unary operators in a row is not allowed; please "
                            "check your expression and parenthesize its inner sub-expression if "
                            "this is really what you want";
    // With errors merely recorded, parsing goes on and both nodes are built. The range runs from
    // the first operator to the second, blanks included: columns 0 and 2 here, 0 and 1 for "-+a".
    EXPECT_EQ(expression("- -a"),
              "UnaryMinusExpression(UnaryMinusExpression(a))\n" + minus + " @1:0-1:2");
    EXPECT_EQ(expression("-+a"),
              "UnaryMinusExpression(UnaryPlusExpression(a))\n" + two + " @1:0-1:1");
    EXPECT_EQ(expression("+-a"),
              "UnaryPlusExpression(UnaryMinusExpression(a))\n" + two + " @1:0-1:1");
    EXPECT_EQ(expression("+ +a"),
              "UnaryPlusExpression(UnaryPlusExpression(a))\n" + two + " @1:0-1:2");
    // Shows that the range covers the two signs only, at columns 4 and 6, and not the product
    // around them.
    EXPECT_EQ(expression("x * - -a"), "ProductExpression(x, UnaryMinusExpression("
                                      "UnaryMinusExpression(a)))\n" +
                                          minus + " @1:4-1:6");
    // When errors are thrown, the first one ends the parse.
    EXPECT_EQ(expression("- -a", Options{true, 3}),
              "throws " + minus.substr(6) + " @1:0-1:2\nrest -");
}

// Outside compatibility markers two neighbouring operands are never multiplied silently;
// BackwardCompatibleExpressions covers the place where they are.
TEST(ParserExpressions, IdentifierAfterAnOperand)
{
    const std::string message = "Unexpected identifier, are you forgetting a \"*\" or a \";\" ?";
    // There is no "rest" line: the identifier is named in the exception but not given back, so end
    // of file follows.
    EXPECT_EQ(expression("x y"), "throws " + message + " @1:2-1:2 at y");
}

// ---------------------------------------------------------------------------------------------
// Primary and postfix expressions

TEST(ParserExpressions, PrimaryExpressions)
{
    // Parentheses only group and leave no node. Neighbouring string literals merge into one. "::"
    // nests to the right, R::(x::y), and its result is taken as a unit by "[1]" and "^2": R::x[1]
    // indexes the scoped expression, not x alone. The right side may be parenthesized, as in
    // R::(x+1).
    checkExpressions({
        {"42", "42"},
        {"2.50", "2.50"},
        {"True", "True"},
        {"False", "False"},
        {"(x)", "x"},
        {"((x))", "x"},
        {"(a+b)*c", "ProductExpression(SumExpression(a, b), c)"},
        {"\"ab\" \"cd\"", "\"ab\" \"cd\""},
        {"\"ab\")", "\"ab\"\nrest )"},
        {"IsDefined(x)", "IsDefinedExp(x)"},
        {"$pkg.x", "FullyQualifiedIdentifier($pkg, x)"},
        {"R::x", "ScopedExpression(R, x)"},
        {"R::x::y", "ScopedExpression(R, ScopedExpression(x, y))"},
        {"R::x^2", "PowerExpression(ScopedExpression(R, x), 2)"},
        {"R::x[1]", "IndexedAccessExpression(ScopedExpression(R, x), 1)"},
        {"R::(x+1)", "ScopedExpression(R, SumExpression(x, 1))"},
        {"$pkg.f::y", "ScopedExpression(FullyQualifiedIdentifier($pkg, f), y)"},
    });
}

TEST(ParserExpressions, PostfixOperators)
{
    // Postfix operators apply one after another from the left, each taking everything before it as
    // its target, so the last one written is the root. A blank before "(" makes no difference.
    // Being stronger than "^", the index in L[1]^2 belongs to the base.
    checkExpressions({
        {"a.b.c", "FieldAccessExpression(FieldAccessExpression(a, b), c)"},
        {"L[1, 2]", "IndexedAccessExpression(L, 1, 2)"},
        {"L[1][2]", "IndexedAccessExpression(IndexedAccessExpression(L, 1), 2)"},
        {"f()", "InvocationExpression(f)"},
        {"f(1, Ref x)", "InvocationExpression(f, 1, Ref x)"},
        {"f(x).y[2] (z)", "InvocationExpression(IndexedAccessExpression(FieldAccessExpression("
                          "InvocationExpression(f, x), y), 2), z)"},
        {"f(a)(b)", "InvocationExpression(InvocationExpression(f, a), b)"},
        {"$pkg.f(1)", "InvocationExpression(FullyQualifiedIdentifier($pkg, f), 1)"},
        {"L[1]^2", "PowerExpression(IndexedAccessExpression(L, 1), 2)"},
        {"(f)(x)", "InvocationExpression(f, x)"},
    });
}

TEST(ParserExpressions, PrimaryAndPostfixErrors)
{
    // End of file has no place in the text, hence 0:0, and no "rest" line. An exponent and the
    // right side of "::" take no bare prefix operator, so 2^-1 fails where 2^(-1) parses. The
    // ellipsis must be the sole argument, so a comma after it is already an error. An identifier
    // after a complete operand is the exception to giving back: it is consumed, and "x y" leaves
    // nothing.
    checkExpressions({
        {"", "throws Found End-of-File while looking for the start of an expression @0:0-0:0 at "
             "<end of file>"},
        {"a +", "throws Found End-of-File while looking for the start of an expression @0:0-0:0 "
                "at <end of file>"},
        // Every token that cannot start an operand is given back before the error.
        {"a + )", "throws Invalid start of expression @1:4-1:4 at )\nrest )"},
        {"2^-1", "throws Invalid start of expression @1:2-1:2 at -\nrest -"},
        {"2^Not x", "throws Invalid start of expression @1:2-1:4 at Not\nrest Not"},
        {"Lex", "throws Invalid start of expression @1:0-1:2 at Lex\nrest Lex"},
        {"L[]", "throws Invalid start of expression @1:2-1:2 at ]\nrest ]"},
        {"(a", "throws I was expecting a closed parenthesis but I've found \"<end of file>\" "
               "@0:0-0:0 at <end of file>"},
        {"(a]", "throws I was expecting a closed parenthesis but I've found \"]\" @1:2-1:2 at ]"
                "\nrest ]"},
        {"f(1", "throws I was expecting a closed parenthesis but I've found \"<end of file>\" "
                "@0:0-0:0 at <end of file>"},
        {"f(1;", "throws I was expecting a closed parenthesis but I've found \";\" @1:3-1:3 at ;"
                 "\nrest ;"},
        {"f(..., 1)", "throws I was expecting a closed parenthesis but I've found \",\" @1:5-1:5 "
                      "at ,\nrest ,"},
        {"L[1 2]", "throws I was expecting a closed square bracket but I've found \"2\" @1:4-1:4 "
                   "at 2\nrest 2"},
        {"a.1", "throws I was expecting an identifier but I've found \"1\" @1:2-1:2 at 1\nrest 1"},
        {"IsDefined x", "throws I was expecting an open parenthesis but I've found \"x\" "
                        "@1:10-1:10 at x\nrest x"},
        {"IsDefined(x.y)", "throws I was expecting a closed parenthesis but I've found \".\" "
                           "@1:11-1:11 at .\nrest ."},
        {"IsDefined(1)", "throws I was expecting an identifier but I've found \"1\" @1:10-1:10 "
                         "at 1\nrest 1"},
        {"$pkg", "throws A package name must be followed by a member access (that is, a dot "
                 "followed by the member name) @0:0-0:0 at <end of file>"},
        {"$pkg + 1", "throws A package name must be followed by a member access (that is, a dot "
                     "followed by the member name) @1:5-1:5 at +\nrest +"},
        {"$pkg.1", "throws I was expecting an identifier but I've found \"1\" @1:5-1:5 at 1\n"
                   "rest 1"},
        {"R::", "throws Found End-of-File while looking for the start of an expression @0:0-0:0 "
                "at <end of file>"},
        {"R::-x", "throws Invalid start of expression @1:3-1:3 at -\nrest -"},
        {"x y", "throws Unexpected identifier, are you forgetting a \"*\" or a \";\" ? @1:2-1:2 "
                "at y"},
        {"f(x) y", "throws Unexpected identifier, are you forgetting a \"*\" or a \";\" ? "
                   "@1:5-1:5 at y"},
        {"2 x", "throws Unexpected identifier, are you forgetting a \"*\" or a \";\" ? @1:2-1:2 "
                "at x"},
    });
}

TEST(ParserExpressions, PackageNames)
{
    // Both errors are recorded and the node is still built with the name as written, so the parse
    // carries on after them.
    checkExpressions({
        {"$.x", "FullyQualifiedIdentifier($, x)\nerror Cannot use the special package-identifier "
                "\"$\" outside a package @1:0-1:0"},
        {"$TopLevel.x", "FullyQualifiedIdentifier($TopLevel, x)\nerror $TopLevel it's not a real "
                        "package, use TopLevel declarations to import top-level names "
                        "@1:0-1:8"},
    });
    // One input covers both cases: the bare "$" stands for the current package and is stored as
    // "$p", while the explicit "$q" is left as it is.
    Harness h("$.x + $q.y");
    // The name must be set before parsing, because "$" is resolved while the node is built.
    h.parser->setCurrentPackageName("$p");
    EXPECT_EQ(shape(h.parser->parseExpression()),
              "SumExpression(FullyQualifiedIdentifier($p, x), FullyQualifiedIdentifier($q, y))");
    // Inside a package the bare "$" is legal, so the error seen at the top level must not appear.
    EXPECT_TRUE(h.reporter->reports.empty());
}

// Checks the decoded value of a joined literal, which the picture cannot show, together with the
// range from the first opening quote to the last closing quote.
TEST(ParserExpressions, StringLiteralsAreJoined)
{
    struct StringCase
    {
        const char* input;
        // The value with escapes already decoded, not the source spelling.
        const char* text;
        Place end;
    };
    const StringCase cases[] = {
        {"\"a\"\n  \"b\"", "ab", {2, 4}},
        {"\"a\\tb\" \"\\x41\"", "a\tbA", {1, 12}},
        {"\"\"", "", {1, 1}},
        {"\"\"\"multi\"\"\" \"x\"", "multix", {1, 14}},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.input);
        Harness h(c.input);
        const auto literal =
            boost::dynamic_pointer_cast<AST::StringLiteral>(h.parser->parseExpression());
        ASSERT_TRUE(literal);
        EXPECT_EQ(literal->value->getString(), c.text);
        EXPECT_EQ(placeOf(literal->beginSourcePosition), Place(1, 0));
        EXPECT_EQ(placeOf(literal->endSourcePosition), c.end);
        // End of file here proves that all the pieces were consumed, not just the first.
        EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
    }
}

// The source range of the tree that text parses to.
std::string rootRange(const std::string& text)
{
    // The harness has to stay alive while the positions are read, so the text is computed before
    // returning. An input that does not parse throws out of here and fails the test.
    Harness h(text);
    const boost::intrusive_ptr<AST::Expression> e = h.parser->parseExpression();
    return rangeText(e->beginSourcePosition, e->endSourcePosition);
}

TEST(ParserExpressions, SourceRanges)
{
    // A node runs from the start of its first part to the end of its last. Grouping parentheses
    // are left out, so "(a) * b" starts at column 1 and "a + (b)" ends at column 5. Brackets that
    // belong to the construct are included even after blanks: in "f(a, b )" the ")" at column 7 is
    // the end. A keyword or sign that opens a node also counts, as in "Not x" and "Record[ ]".
    checkCases(
        {
            {"a Or  b", "1:0-1:6"},
            {"(a) * b", "1:1-1:6"},
            {"a + (b)", "1:0-1:5"},
            {"a - b + c", "1:0-1:8"},
            {"a / b % c", "1:0-1:8"},
            {"a >< (b)", "1:0-1:6"},
            {"-  x", "1:0-1:3"},
            {"Not x", "1:0-1:4"},
            {"x^2", "1:0-1:2"},
            {"f(a, b )", "1:0-1:7"},
            {"f( ... )", "1:0-1:7"},
            {"L[1 ]", "1:0-1:4"},
            {"a.bc", "1:0-1:3"},
            {"$pkg.xy", "1:0-1:6"},
            {"R::x", "1:0-1:3"},
            {"[ ]", "1:0-1:2"},
            {"[1, 2 ]", "1:0-1:6"},
            {"[x In L | c ]", "1:0-1:12"},
            {"[x | x In L ]", "1:0-1:12"},
            {"Record[ ]", "1:0-1:8"},
            {"Record[a := 1 ]", "1:0-1:14"},
            // The test spans its parentheses, not the keyword.
            {"IsDefined( x )", "1:9-1:13"},
            {"*** x ***", "1:0-1:8"},
            {"12", "1:0-1:1"},
            {"a\n+ b", "1:0-2:2"},
        },
        rootRange);
}

// Covers what the picture of a call leaves out: the arity noted on the called identifier, the
// stored ellipsis token and the package name.
TEST(ParserExpressions, Calls)
{
    struct CallCase
    {
        const char* input;
        // Number of arguments written, or -1 when the count is not known because an ellipsis
        // stands for them.
        std::int32_t callArity;
        bool hasEllipsis;
    };
    // In f(g(1, 2, 3)) the outer f has arity 1: the arguments of the inner call do not count for
    // it.
    const CallCase cases[] = {
        {"f()", 0, false},
        {"f(1, Ref x)", 2, false},
        {"f(g(1, 2, 3))", 1, false},
        {"f(...)", -1, true},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.input);
        Harness h(c.input);
        const auto call =
            boost::dynamic_pointer_cast<AST::InvocationExpression>(h.parser->parseExpression());
        ASSERT_TRUE(call);
        // The arity lives on the callee identifier rather than on the call, so the target has to
        // be an Identifier for this check.
        const auto callee = boost::dynamic_pointer_cast<AST::Identifier>(call->targetExp);
        ASSERT_TRUE(callee);
        EXPECT_EQ(callee->callArity, c.callArity);
        EXPECT_EQ(call->hasEllipsis, c.hasEllipsis);
        // The flag and the optional token must agree: the token is present exactly when the flag
        // is set.
        EXPECT_EQ(static_cast<bool>(call->ellipsis), c.hasEllipsis);
        if (call->ellipsis) {
            // The marker is a copy of the call's "(".
            EXPECT_EQ(call->ellipsis->getType(), TT_OPEN_PAREN);
            EXPECT_EQ(placeOf(call->ellipsis->getBegin()), Place(1, 1));
        }
        // Arguments that appear in the source are not marked synthetic.
        for (const AST::Argument& arg : call->args)
            EXPECT_FALSE(arg.synthetic);
        // The value recorded when no package name has been set on the parser.
        EXPECT_EQ(call->packageName, "$TopLevel");
    }
    // Only an identifier that is itself the target counts as called.
    Harness h("a.b(1)");
    const auto call =
        boost::dynamic_pointer_cast<AST::InvocationExpression>(h.parser->parseExpression());
    ASSERT_TRUE(call);
    // Here the target of the call is the field access, and the identifier a is one step further
    // down.
    const auto access = boost::dynamic_pointer_cast<AST::FieldAccessExpression>(call->targetExp);
    ASSERT_TRUE(access);
    // The arity stays -1, the same value as for an ellipsis call, so -1 alone does not tell
    // whether an identifier is called.
    EXPECT_EQ(boost::dynamic_pointer_cast<AST::Identifier>(access->targetExp)->callArity, -1);
}

// The call keeps the package that was current while it was parsed, so setCurrentPackageName has to
// come before parseExpression.
TEST(ParserExpressions, CallsRecordThePackage)
{
    Harness h("f(x)");
    h.parser->setCurrentPackageName("$p");
    const auto call =
        boost::dynamic_pointer_cast<AST::InvocationExpression>(h.parser->parseExpression());
    ASSERT_TRUE(call);
    EXPECT_EQ(call->packageName, "$p");
}

TEST(ParserExpressions, EllipsisNeedsAVariableNumberOfArguments)
{
    const std::string error = "error Ellipsis can be only used inside fn-procs with a variable "
                              "number of arguments @1:2-1:4";
    // First case: the top level, which has no argument list that the ellipsis could stand for.
    EXPECT_EQ(expression("f(...)"), "InvocationExpression(f, ...)\n" + error);
    // A package scope never qualifies, and a fn-proc scope does not qualify by its type alone: the
    // flag on its data must be set as well.
    for (const ScopeData::ScopeType type : {ScopeData::ST_PACKAGE, ScopeData::ST_DEFINE}) {
        SCOPED_TRACE(type);
        Harness h("f(...)");
        // The guard opens the scope for the rest of the loop body. It is declared after the
        // harness and so is destroyed before the parser it refers to.
        const ScopeDataGuard scope(*h.parser, type);
        EXPECT_EQ(shape(h.parser->parseExpression()), "InvocationExpression(f, ...)");
        ASSERT_EQ(h.reporter->reports.size(), 1u);
        EXPECT_EQ(h.reporter->reports[0].message,
                  "Ellipsis can be only used inside fn-procs with a variable number of "
                  "arguments");
    }
    Harness h("f(...)");
    const ScopeDataGuard scope(*h.parser, ScopeData::ST_DEFINE);
    // Set by hand in place of parsing a real parameter list. It must follow the guard, because
    // getScopeData returns the innermost scope.
    h.parser->getScopeData().hasVariableNumberOfArgs = true;
    EXPECT_EQ(shape(h.parser->parseExpression()), "InvocationExpression(f, ...)");
    EXPECT_TRUE(h.reporter->reports.empty());
}

TEST(ParserExpressions, CallTargetsAreInvokedNamesOfFnProcs)
{
    // Only f, k and m qualify. a.g, $p.h and R::n are not plain identifiers. In k(1)(2) the inner
    // call contributes k, while the outer one has a call as its target and adds nothing. (m)(3)
    // counts because the parentheses leave no node.
    const char* const text = "f(x) + a.g(1) + $p.h(2) + k(1)(2) + (m)(3) + R::n(4)";
    // Both kinds of function scope collect the names in the same way.
    for (const ScopeData::ScopeType type : {ScopeData::ST_DEFINE, ScopeData::ST_LAMBDA}) {
        SCOPED_TRACE(type);
        Harness h(text);
        const ScopeDataGuard scope(*h.parser, type);
        h.parser->parseExpression();
        EXPECT_EQ(h.parser->getScopeData().invokedNames, (std::set<std::string>{"f", "k", "m"}));
    }
    // These scopes collect nothing, although the text contains the same calls.
    for (const ScopeData::ScopeType type : {ScopeData::ST_TOPLEVEL, ScopeData::ST_PACKAGE}) {
        SCOPED_TRACE(type);
        Harness h(text);
        // The parser starts in a top-level scope, so only the package case needs a push. The scope
        // is not popped; it ends with the harness.
        if (type != ScopeData::ST_TOPLEVEL)
            h.parser->pushScopeData(type);
        h.parser->parseExpression();
        EXPECT_TRUE(h.parser->getScopeData().invokedNames.empty());
    }
}

// A by-reference argument can be changed by the callee, so inside a fn-proc or lambda its name is
// entered among the assigned names, unless it is an iteration variable, which is refused.
TEST(ParserExpressions, ReferenceArguments)
{
    struct RefCase
    {
        ScopeData::ScopeType scope;
        const char* input;
        const char* expected;
        // What the scope must hold afterwards. Refused names and arguments that are not plain
        // identifiers do not appear in it.
        std::set<std::string> assignedNames;
    };
    // The error points at the identifier and not at the Ref keyword: in "f(Ref  i)" that is column
    // 7, and "f(Ref (i))" gives the same column because the parentheses vanish. At the top level
    // iteration variables are refused too, but accepted names are not collected.
    const std::vector<RefCase> cases = {
        {ScopeData::ST_DEFINE,
         "f(Ref x, y, Ref z)",
         "InvocationExpression(f, Ref x, y, Ref z)",
         {"x", "z"}},
        {ScopeData::ST_LAMBDA, "f(Ref x)", "InvocationExpression(f, Ref x)", {"x"}},
        {ScopeData::ST_DEFINE,
         "f(Ref  i)",
         "InvocationExpression(f, Ref i)\nerror This variable cannot be passed by-reference "
         "@1:7-1:7",
         {}},
        // Parentheses make no node: the argument is still the identifier.
        {ScopeData::ST_DEFINE,
         "f(Ref (i))",
         "InvocationExpression(f, Ref i)\nerror This variable cannot be passed by-reference "
         "@1:7-1:7",
         {}},
        // Any other form passes untested.
        {ScopeData::ST_DEFINE,
         "f(Ref L[1], Ref i.b, Ref i+1)",
         "InvocationExpression(f, Ref IndexedAccessExpression(L, 1), Ref "
         "FieldAccessExpression(i, b), Ref SumExpression(i, 1))",
         {}},
        {ScopeData::ST_TOPLEVEL, "f(Ref x)", "InvocationExpression(f, Ref x)", {}},
        {ScopeData::ST_TOPLEVEL,
         "f(1, Ref i)",
         "InvocationExpression(f, 1, Ref i)\nerror This variable cannot be passed by-reference "
         "@1:9-1:9",
         {}},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.input);
        Harness h(c.input);
        if (c.scope != ScopeData::ST_TOPLEVEL)
            h.parser->pushScopeData(c.scope);
        // Filled in after the push, since the data belongs to the innermost scope. Both names
        // count as running loop variables for the parse below.
        h.parser->getScopeData().iterationVars = {"j", "i"};
        // A refused argument is only reported: the tree still contains it with its Ref mark.
        EXPECT_EQ(expressionIn(h), c.expected);
        EXPECT_EQ(h.parser->getScopeData().assignedNames, c.assignedNames);
    }
}

TEST(ParserExpressions, LambdaExpressionsAreOperands)
{
    // Two lambdas as arguments: the first is called on the spot with (2), the second has neither
    // parameters nor a body. The first runs from column 2 to the last letter of EndLambda at
    // column 33, and the "(2)" after it is outside its range.
    Harness h("f(Lambda(x) Return g(x); EndLambda (2), Lambda() EndLambda)");
    const ScopeDataGuard scope(*h.parser, ScopeData::ST_DEFINE);
    const auto call =
        boost::dynamic_pointer_cast<AST::InvocationExpression>(h.parser->parseExpression());
    ASSERT_TRUE(call);
    ASSERT_EQ(call->args.size(), 2u);
    // The postfix call applies to the lambda.
    const auto inner = boost::dynamic_pointer_cast<AST::InvocationExpression>(call->args[0].exp);
    ASSERT_TRUE(inner);
    const auto lambda = boost::dynamic_pointer_cast<AST::LambdaExpression>(inner->targetExp);
    ASSERT_TRUE(lambda);
    EXPECT_EQ(rangeText(lambda->beginSourcePosition, lambda->endSourcePosition), "1:2-1:33");
    EXPECT_TRUE(boost::dynamic_pointer_cast<AST::LambdaExpression>(call->args[1].exp));
    // Calls in the lambda's body belong to the lambda, not to the enclosing fn-proc.
    EXPECT_EQ(h.parser->getScopeData().invokedNames, std::set<std::string>{"f"});
    // One level is the parser's own top-level scope and one the guard's, so both lambda scopes
    // have been removed again.
    EXPECT_EQ(h.parser->getScopeDepth(), 2u);
    // Levels taken while parsing the arguments and the lambdas must all be released once the
    // expression is complete.
    EXPECT_EQ(h.parser->getNestingDepth(), 0);
    EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
}

TEST(ParserExpressions, BackwardCompatibleExpressions)
{
    // Between the markers neighbouring operands are multiplied. The implied "*" has the rank of a
    // written one: 2 x^2 is 2*(x^2), three factors make one flat node, and a/b c gets the warning
    // for "*" after "/". The marked expression is an ordinary operand afterwards, so "+1" may
    // follow it.
    checkExpressions({
        {"*** x ***", "BackwardCompatibleExp(x)"},
        {"*** x y ***", "BackwardCompatibleExp(ProductExpression(x, y))"},
        {"*** 2 x y ***", "BackwardCompatibleExp(MultiplicationExpression(2 * x * y))"},
        {"*** 2 x^2 ***", "BackwardCompatibleExp(ProductExpression(2, PowerExpression(x, 2)))"},
        {"*** a/b c ***", "BackwardCompatibleExp(MultiplicationExpression(a / b * c))\nwarning "
                          "Using operators \"*\" or \"%\" after \"/\" or \":\" is potentially "
                          "ambiguous; please parenthesize @1:4-1:8"},
        {"*** x ***+1", "SumExpression(BackwardCompatibleExp(x), 1)"},
        // After the closing marker an identifier after an operand is an error again.
        {"*** x *** y", "throws Unexpected identifier, are you forgetting a \"*\" or a \";\" ? "
                        "@1:10-1:10 at y"},
        {"*** x", "throws I was expecting a compatibility marker but I've found \"<end of "
                  "file>\" @0:0-0:0 at <end of file>"},
    });
}

// An implied "*" has no place in the source, but the node still needs operator positions; this
// checks the stand-alone line they point to.
TEST(ParserExpressions, ImplicitProductsUseTheSyntheticOperator)
{
    // Two separately marked products, so the test can compare the operator lines of independent
    // nodes.
    Harness h("*** x y *** + *** 2 z ***");
    const auto sum = boost::dynamic_pointer_cast<AST::SumExpression>(h.parser->parseExpression());
    ASSERT_TRUE(sum);
    std::vector<boost::intrusive_ptr<AST::ProductExpression>> products;
    // Unwraps each side of the sum down to its product. The check on the last element follows the
    // push, so a wrong node type stops the test before anything dereferences it.
    for (const auto& side : {sum->leftExp, sum->rightExp}) {
        const auto marked = boost::dynamic_pointer_cast<AST::BackwardCompatibleExp>(side);
        ASSERT_TRUE(marked);
        products.push_back(boost::dynamic_pointer_cast<AST::ProductExpression>(marked->innerExp));
        ASSERT_TRUE(products.back());
    }
    const boost::intrusive_ptr<Line>& line = products[0]->beginOperatorSourcePosition.getLine();
    // Source lines count from 1, so number 0 marks a line that is not part of the input.
    EXPECT_EQ(line->number, 0);
    // The line holds the operator's text, so taking the lexeme at this position gives "*" as for a
    // written one.
    EXPECT_EQ(line->chars, "*");
    EXPECT_FALSE(line->provider);
    EXPECT_EQ(products[0]->beginOperatorSourcePosition.getPositionInLine(), 0);
    // The operator is a single character, so its inclusive range begins and ends at the same
    // position.
    EXPECT_TRUE(products[0]->endOperatorSourcePosition == products[0]->beginOperatorSourcePosition);
    EXPECT_EQ(products[0]->operatorType, TT_STAR);
    // One shared line for every implicit product.
    EXPECT_EQ(products[1]->beginOperatorSourcePosition.getLine(), line);
    // The operands keep their own ranges.
    EXPECT_EQ(rangeText(products[0]->beginSourcePosition, products[0]->endSourcePosition),
              "1:4-1:6");
}

TEST(ParserExpressions, Records)
{
    // Fields keep their order and repeated names are not merged: the second a is stored next to
    // the first. "=" is accepted with a warning that points at the sign. A comma must be followed
    // by another field, so a trailing one fails on "]". In "a := 1 b := 2" the b is consumed by
    // the expression error, which is why the rest starts at ":=".
    checkExpressions({
        {"Record[]", "RecordExpression()"},
        {"Record[ ]", "RecordExpression()"},
        {"Record[a := 1]", "RecordExpression(a := 1)"},
        {"Record[a := 1, b := x+1, a := Record[]]",
         "RecordExpression(a := 1, b := SumExpression(x, 1), a := RecordExpression())"},
        {"Record[a := 1].a", "FieldAccessExpression(RecordExpression(a := 1), a)"},
        {"Record[a = 1]", "RecordExpression(a := 1)\nwarning You should use \":=\" instead of "
                          "\"=\" inside records @1:9-1:9"},
        {"Record[a := 1 2 := 2]", "throws Expected a comma or a closed square bracket to end the "
                                  "record definition @1:14-1:14 at 2\nrest 2"},
        // A field name right after a value is caught by the value's own expression first.
        {"Record[a := 1 b := 2]", "throws Unexpected identifier, are you forgetting a \"*\" or "
                                  "a \";\" ? @1:14-1:14 at b\nrest :="},
        {"Record[a := 1;", "throws Expected a comma or a closed square bracket to end the record "
                           "definition @1:13-1:13 at ;\nrest ;"},
        {"Record[a 1]", "throws Expected \":=\" before the field initialization expression "
                        "@1:9-1:9 at 1\nrest 1"},
        {"Record[a := 1,]", "throws I was expecting an identifier but I've found \"]\" "
                            "@1:14-1:14 at ]\nrest ]"},
        {"Record[1]", "throws I was expecting an identifier but I've found \"1\" @1:7-1:7 at 1\n"
                      "rest 1"},
        {"Record(a)", "throws I was expecting an open square bracket but I've found \"(\" "
                      "@1:6-1:6 at (\nrest ("},
    });
}

// ---------------------------------------------------------------------------------------------
// List literals and comprehensions

TEST(ParserExpressions, ListsAndComprehensions)
{
    // A leading identifier does not settle the form: "[x, y]" and "[x.a, y]" are lists, and only a
    // following In starts a filter. In that filter the source runs up to the pipe and may contain
    // Or. After "e | x In" the source stops before And or Or, so an Or there needs parentheses.
    // Everything after the And is one condition: "x > 2 Or x = 0" stays together.
    checkExpressions({
        {"[]", "ListExpression()"},
        {"[ ]", "ListExpression()"},
        {"[[]]", "ListExpression(ListExpression())"},
        {"[x]", "ListExpression(x)"},
        {"[x, y]", "ListExpression(x, y)"},
        {"[x.a, y]", "ListExpression(FieldAccessExpression(x, a), y)"},
        {"[a, b+1, f(c)]", "ListExpression(a, SumExpression(b, 1), InvocationExpression(f, c))"},
        {"[1, [2, 3]][2]", "IndexedAccessExpression(ListExpression(1, ListExpression(2, 3)), 2)"},
        {"[x In L | True]", "IdInExpSuchThatExp(x, L, True)"},
        {"[x In L Or M | x > 0 And x < 5 Or y]",
         "IdInExpSuchThatExp(x, OrExpression(L, M), OrExpression(AndExpression("
         "GreaterThanExpression(x, 0), LessThanExpression(x, 5)), y))"},
        {"[x | x In L]", "ExpSuchThatIdInExpAndExp(x, x, L, -)"},
        {"[x^2 | x In L And x > 0]",
         "ExpSuchThatIdInExpAndExp(PowerExpression(x, 2), x, L, GreaterThanExpression(x, 0))"},
        {"[x+1 | x In 1..10 And x > 2 Or x = 0]",
         "ExpSuchThatIdInExpAndExp(SumExpression(x, 1), x, DotDotExpression(1, 10), "
         "OrExpression(GreaterThanExpression(x, 2), EqualExpression(x, 0)))"},
        {"[x | x In L = M]", "ExpSuchThatIdInExpAndExp(x, x, EqualExpression(L, M), -)"},
        {"[x | x In (L Or M)]", "ExpSuchThatIdInExpAndExp(x, x, OrExpression(L, M), -)"},
        {"[a Or b | x In L]", "ExpSuchThatIdInExpAndExp(OrExpression(a, b), x, L, -)"},
    });
}

TEST(ParserExpressions, ListErrors)
{
    // What is expected depends on what has been read. After a first element with no comma only a
    // pipe can follow, so "[1 2]" asks for one. After a comma the input is known to be a list, so
    // "[1, 2 3]" asks for "]". "[e | x In L Or M]" fails at Or because the source ends there. In
    // "[e f]" the f is swallowed and "]" is left.
    checkExpressions({
        {"[1, 2 3]", "throws I was expecting a closed square bracket but I've found \"3\" "
                     "@1:6-1:6 at 3\nrest 3"},
        {"[1 2]", "throws I was expecting a pipe (\"|\") but I've found \"2\" @1:3-1:3 at 2\n"
                  "rest 2"},
        {"[x In L]", "throws I was expecting a pipe (\"|\") but I've found \"]\" @1:7-1:7 at ]\n"
                     "rest ]"},
        {"[e | 1 In L]", "throws I was expecting an identifier but I've found \"1\" @1:5-1:5 at "
                         "1\nrest 1"},
        {"[e | x L]", "throws I was expecting \"In\" but I've found \"L\" @1:7-1:7 at L\nrest L"},
        {"[e | x In L Or M]", "throws I was expecting a closed square bracket but I've found "
                              "\"Or\" @1:12-1:13 at Or\nrest Or"},
        {"[e f]", "throws Unexpected identifier, are you forgetting a \"*\" or a \";\" ? "
                  "@1:3-1:3 at f\nrest ]"},
        {"[1, 2,]", "throws Invalid start of expression @1:6-1:6 at ]\nrest ]"},
        {"[x", "throws I was expecting a pipe (\"|\") but I've found \"<end of file>\" @0:0-0:0 "
               "at <end of file>"},
        {"[x In L | c", "throws I was expecting a closed square bracket but I've found \"<end "
                        "of file>\" @0:0-0:0 at <end of file>"},
    });
}

// ---------------------------------------------------------------------------------------------
// Ring definitions and indeterminate declarations

TEST(ParserExpressions, RingDefinitions)
{
    // The last item of each picture is the ordering token: the keyword when one is given,
    // otherwise the final token of the definition, such as "QQ", "]" or ")". Without an
    // indeterminate list the comma is not taken, so "QQ, Lex" leaves it for the caller.
    checkCases(
        {
            {"QQ", "RingDefinition(QQ, -, [], QQ)"},
            {"QQ; x", "RingDefinition(QQ, -, [], QQ)\nrest ;"},
            {"QQ[x,y]", "RingDefinition(QQ, -, [x, y], ])"},
            {"ZZ/(7)[x,y]", "RingDefinition(ZZ, 7, [x, y], ])"},
            {"ZZ/(p+1)", "RingDefinition(ZZ, SumExpression(p, 1), [], ))"},
            {"QQ[x[1..3], y]", "RingDefinition(QQ, -, [x[1..3], y], ])"},
            {"QQ[x[1..2, 0..1]]", "RingDefinition(QQ, -, [x[1..2, 0..1]], ])"},
            {"QQ[x[n+1]]", "RingDefinition(QQ, -, [x[SumExpression(n, 1)]], ])"},
            {"QQ[x,y], Lex", "RingDefinition(QQ, -, [x, y], Lex)"},
            {"QQ[x], DegLex", "RingDefinition(QQ, -, [x], DegLex)"},
            {"QQ[x], DegRevLex", "RingDefinition(QQ, -, [x], DegRevLex)"},
            // Modifiers follow only a bracketed list of indeterminates.
            {"QQ, Lex", "RingDefinition(QQ, -, [], QQ)\nrest ,"},
            {"ZZ/(7), Lex", "RingDefinition(ZZ, 7, [], ))\nrest ,"},
        },
        ringDefinition);
}

TEST(ParserExpressions, RingModifiers)
{
    // Issued for a recognized modifier other than the three supported ones, whether it is the
    // first or a later one.
    const std::string unsupported = "warning We currently support only Lex, DegLex and "
                                    "DegRevLex; others are recognized but *ignored*";
    // Issued for each modifier after the first, even a supported one.
    const std::string ignored = "warning This modifier will be ignored (only the first one is "
                                "currently considered)";
    const std::string bad = "throws Expecting PosTo, ToPos, Lex, Xel, DegLex, DegRevLex, Ord, "
                            "Elim or Weights";
    struct ModifierCase
    {
        std::string input;
        std::string expected;
    };
    // For a later unsupported modifier "ignored" comes before "unsupported", both on the keyword:
    // Xel at 12-14, Weights at 17-23. These warnings precede the parsing of arguments, so a broken
    // Elim or Ord still shows them. Keywords match in any case and keep their spelling, as "lex"
    // shows. A modifier with arguments has its closing parenthesis as the ordering token. For
    // "Lex, Use" the warning was recorded before the bad token was refused; the outcome merely
    // lists the exception first.
    const ModifierCase cases[] = {
        {"QQ[x], PosTo", "RingDefinition(QQ, -, [x], PosTo)\n" + unsupported + " @1:7-1:11"},
        {"QQ[x], ToPos", "RingDefinition(QQ, -, [x], ToPos)\n" + unsupported + " @1:7-1:11"},
        {"QQ[x], Xel", "RingDefinition(QQ, -, [x], Xel)\n" + unsupported + " @1:7-1:9"},
        {"QQ[x,y], Weights(1, 2)",
         "RingDefinition(QQ, -, [x, y], ))\n" + unsupported + " @1:9-1:15"},
        {"QQ[x,y,z], Elim(x..y)",
         "RingDefinition(QQ, -, [x, y, z], ))\n" + unsupported + " @1:11-1:14"},
        {"QQ[x[1..4]], ELIM(x[1]..x[2])",
         "RingDefinition(QQ, -, [x[1..4]], ))\n" + unsupported + " @1:13-1:16"},
        {"QQ[x], ord(x)", "RingDefinition(QQ, -, [x], ))\n" + unsupported + " @1:7-1:9"},
        {"QQ[x,y], Lex, DegLex", "RingDefinition(QQ, -, [x, y], Lex)\n" + ignored + " @1:14-1:19"},
        {"QQ[x,y], Elim(x), Lex", "RingDefinition(QQ, -, [x, y], ))\n" + unsupported +
                                      " @1:9-1:12\n" + ignored + " @1:18-1:20"},
        {"QQ[x], Lex, Xel, Weights(1)",
         "RingDefinition(QQ, -, [x], Lex)\n" + ignored + " @1:12-1:14\n" + unsupported +
             " @1:12-1:14\n" + ignored + " @1:17-1:23\n" + unsupported + " @1:17-1:23"},
        {"QQ[x], Lex; y", "RingDefinition(QQ, -, [x], Lex)\nrest ;"},
        // A bad modifier is given back, for recovery to start at it.
        {"QQ[x], Foo;", bad + " @1:7-1:9 at Foo\nrest Foo"},
        {"QQ[x], 3", bad + " @1:7-1:7 at 3\nrest 3"},
        {"QQ[x], \"Lex\"", bad + " @1:7-1:11 at \"Lex\"\nrest \"Lex\""},
        {"QQ[x], Lex, Use", bad + " @1:12-1:14 at Use\n" + ignored + " @1:12-1:14\nrest Use"},
        {"QQ[x], lex", "RingDefinition(QQ, -, [x], lex)"},
        {"QQ[x], Elim x", "throws I was expecting an open parenthesis but I've found \"x\" "
                          "@1:12-1:12 at x\n" +
                              unsupported + " @1:7-1:10\nrest x"},
        // Inside Elim and Ord indeterminates take no ranges.
        {"QQ[x], Ord(x[1..2])",
         "throws I was expecting a closed square bracket but I've found \"..\" @1:14-1:15 at ..\n" +
             unsupported + " @1:7-1:9\nrest .."},
        {"QQ[x], Elim(x..y..z)", "throws I was expecting a closed parenthesis but I've found "
                                 "\"..\" @1:16-1:17 at ..\n" +
                                     unsupported + " @1:7-1:10\nrest .."},
        {"QQ[x], Weights()", "throws Invalid start of expression @1:15-1:15 at )\n" + unsupported +
                                 " @1:7-1:13\nrest )"},
    };
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(c.input);
        // Level 1 is enough for both warnings to be recorded.
        EXPECT_EQ(
            outcome(
                c.input, [](Parser& p) { return p.parseRingDefinition(); }, Options{false, 1}),
            c.expected);
    }
}

TEST(ParserExpressions, RingDefinitionErrors)
{
    // The base ring must be a plain identifier and the characteristic must be in parentheses, so
    // ZZ/7 fails at the 7. An opened list needs at least one indeterminate. An index takes at most
    // one "..", so in x[1..2..3] the second one stands where "]" is expected.
    checkCases(
        {
            {"ZZ/7[x]", "throws I was expecting an open parenthesis but I've found \"7\" @1:3-1:3 "
                        "at 7\nrest 7"},
            {"ZZ/(7][x]", "throws I was expecting a closed parenthesis but I've found \"]\" "
                          "@1:5-1:5 at ]\nrest ]"},
            {"1[x]", "throws I was expecting an identifier but I've found \"1\" @1:0-1:0 at 1\n"
                     "rest 1"},
            {"QQ[]", "throws I was expecting an identifier but I've found \"]\" @1:3-1:3 at ]\n"
                     "rest ]"},
            {"QQ[x y]", "throws I was expecting a closed square bracket but I've found \"y\" "
                        "@1:5-1:5 at y\nrest y"},
            {"QQ[x; y]", "throws I was expecting a closed square bracket but I've found \";\" "
                         "@1:4-1:4 at ;\nrest ;"},
            {"QQ[x[1 2]]", "throws I was expecting a closed square bracket but I've found \"2\" "
                           "@1:7-1:7 at 2\nrest 2"},
            {"QQ[x[a b]]", "throws Unexpected identifier, are you forgetting a \"*\" or a \";\" ? "
                           "@1:7-1:7 at b\nrest ]"},
            {"QQ[x[1..2..3]]", "throws I was expecting a closed square bracket but I've found "
                               "\"..\" @1:9-1:10 at ..\nrest .."},
        },
        ringDefinition);
}

// Reads the ordering token, its type and the full range directly; the picture shows only the
// token's text.
TEST(ParserExpressions, RingDefinitionFields)
{
    struct RingCase
    {
        const char* input;
        TokenType orderingType;
        const char* range;
    };
    const RingCase cases[] = {
        {"QQ", TT_IDENTIFIER, "1:0-1:1"},
        {"ZZ/(7)", TT_CLOSED_PAREN, "1:0-1:5"},
        {"QQ[x, y ]", TT_CLOSED_SQUARE, "1:0-1:8"},
        {"QQ[x], Lex", TT_LEX, "1:0-1:9"},
        {"QQ[x], DegLex", TT_DEGLEX, "1:0-1:12"},
        {"QQ[x], DegRevLex", TT_DEGREVLEX, "1:0-1:15"},
        {"QQ[x], Xel", TT_XEL, "1:0-1:9"},
        // The range covers every modifier, the ordering only the first.
        {"QQ[x], Lex, Weights(1, 2 )", TT_LEX, "1:0-1:25"},
        {"ZZ/(7)[x],\n Elim(x)", TT_CLOSED_PAREN, "1:0-2:7"},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.input);
        // Level 0 keeps the modifier warnings out; the reports are of no interest here.
        Harness h(c.input, Options{false, 0});
        const boost::intrusive_ptr<AST::RingDefinition> ring = h.parser->parseRingDefinition();
        // The type is stored both on the node and in the token, and the two must agree.
        EXPECT_EQ(ring->orderingType, c.orderingType);
        EXPECT_EQ(ring->orderingToken.getType(), c.orderingType);
        EXPECT_EQ(rangeText(ring->beginSourcePosition, ring->endSourcePosition), c.range);
    }
}

TEST(ParserExpressions, IndeterminateDeclarations)
{
    struct IndeterminateCase
    {
        const char* input;
        // Passed on to the parser: true forbids ".." between the brackets, as inside Elim and Ord,
        // but several single indexes remain allowed.
        bool rangesNotAllowed;
        const char* expected;
        // Null for inputs that throw, as there is then no node to measure.
        const char* range;
    };
    // A ".." after the declaration is left unread, which lets Elim(x..y) read its two ends as
    // separate declarations. Each index bound is an arithmetic expression: n+1 and m-1 are taken
    // whole, but "=" ends it, so x[1 = 2] fails at the sign. The range closes on the "]", column
    // 20 in the long row.
    const IndeterminateCase cases[] = {
        {"x", false, "x", "1:0-1:0"},
        {"xy..z", false, "xy\nrest ..", "1:0-1:1"},
        {"x[1..n]", false, "x[1..n]", "1:0-1:6"},
        {"x[1..n+1, 2, m-1..3 ]", false,
         "x[1..SumExpression(n, 1), 2, SubtractionExpression(m, 1)..3]", "1:0-1:20"},
        {"x[1..2]", true,
         "throws I was expecting a closed square bracket but I've found \"..\" @1:3-1:4 at ..\n"
         "rest ..",
         nullptr},
        {"x[1, 2]..y", true, "x[1, 2]\nrest ..", "1:0-1:6"},
        {"x[1 = 2]", false,
         "throws I was expecting a closed square bracket but I've found \"=\" @1:4-1:4 at =\n"
         "rest =",
         nullptr},
        {"(x)", false,
         "throws I was expecting an identifier but I've found \"(\" @1:0-1:0 at (\nrest (",
         nullptr},
    };
    for (const IndeterminateCase& c : cases) {
        SCOPED_TRACE(c.input);
        const bool rangesNotAllowed = c.rangesNotAllowed;
        EXPECT_EQ(outcome(c.input,
                          [rangesNotAllowed](Parser& p) {
                              return p.parseIndeterminateDeclaration(rangesNotAllowed);
                          }),
                  c.expected);
        if (c.range) {
            // A second harness is needed because outcome used up its own and returned only text.
            Harness h(c.input);
            const auto declaration = h.parser->parseIndeterminateDeclaration(rangesNotAllowed);
            EXPECT_EQ(rangeText(declaration->beginSourcePosition, declaration->endSourcePosition),
                      c.range);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Nesting

TEST(ParserExpressions, DeepNestingIsAnErrorNotACrash)
{
    // Far beyond the bound, so a parser that recursed or built trees without counting would run
    // out of stack instead of reporting.
    const std::size_t deep = 100000;
    const std::string tooMany = "throws Too many nested expressions or statements";
    struct NestingCase
    {
        std::string input;
        std::string expected;
    };
    // The 201st level is refused at the token that opens it.
    const NestingCase cases[] = {
        {repeated("(", deep), tooMany + " @1:200-1:200 at ("},
        {repeated("[", deep), tooMany + " @1:200-1:200 at ["},
        {repeated("Not ", deep) + "x", tooMany + " @1:800-1:802 at Not"},
        // A unary operator and a parenthesis are a level each.
        {repeated("-(", deep), tooMany + " @1:200-1:200 at -"},
        {"2" + repeated("^2", deep), tooMany + " @1:401-1:401 at ^"},
        {"a" + repeated(" And a", deep), tooMany + " @1:1202-1:1204 at And"},
        {"a" + repeated(" Or a", deep), tooMany + " @1:1002-1:1003 at Or"},
        {"a" + repeated("=a", deep), tooMany + " @1:401-1:401 at ="},
        {"a" + repeated("<a", deep), tooMany + " @1:401-1:401 at <"},
        {"f" + repeated("(1)", deep), tooMany + " @1:601-1:601 at ("},
        {"a" + repeated(".b", deep), tooMany + " @1:401-1:401 at ."},
        {"L" + repeated("[1]", deep), tooMany + " @1:601-1:601 at ["},
        {repeated("R::", deep) + "x", tooMany + " @1:601-1:602 at ::"},
        {repeated("f(", deep), tooMany + " @1:401-1:401 at ("},
        {repeated("Record[a:=", deep), tooMany + " @1:2000-1:2005 at Record"},
        {repeated("[x In ", deep), tooMany + " @1:1200-1:1200 at ["},
        {repeated("*** ", deep), tooMany + " @1:800-1:802 at ***"},
    };
    for (const NestingCase& c : cases) {
        // Only the first characters go into the trace, since the inputs are up to a million
        // characters long.
        SCOPED_TRACE(c.input.substr(0, 12));
        Harness h(c.input);
        std::string out = outcomeOf(h, [](Parser& p) { return p.parseExpression(); });
        // The token left after the refusal varies between the forms and is not the subject here,
        // so it is cut off.
        out = out.substr(0, out.find("\nrest"));
        EXPECT_EQ(out, c.expected);
        // All levels must be released while the exception unwinds, or later parsing with the same
        // parser would start with less room.
        EXPECT_EQ(h.parser->getNestingDepth(), 0);
    }
}

TEST(ParserExpressions, NestingUpToTheBoundIsAccepted)
{
    // Taken from the parser, so these inputs follow the bound if it changes; the columns in the
    // previous test are fixed for 200.
    const auto depth = static_cast<std::size_t>(Parser::maxNestingDepth);
    // The nested inputs use exactly the permitted number of levels; "-(" is repeated half as often
    // because each pair takes two. The flat ones hold ten times as many operands, which is
    // possible because "+", "*", "><" and list elements are collected in one node's vector instead
    // of nesting.
    const std::string inputs[] = {
        repeated("(", depth) + "x" + repeated(")", depth),
        repeated("[", depth) + repeated("]", depth),
        repeated("-(", depth / 2) + "x" + repeated(")", depth / 2),
        "a" + repeated(" And a", depth),
        "f" + repeated("(1)", depth),
        // Flat levels do not nest at all.
        "a" + repeated("+a", 10 * depth),
        "a" + repeated("*a", 10 * depth),
        "a" + repeated("><a", 10 * depth),
        "[" + repeated("1,", 10 * depth) + "1]",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 12));
        Harness h(input);
        EXPECT_TRUE(h.parser->parseExpression());
        // Proves that the whole input was accepted and that the parser did not just stop early.
        EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
        EXPECT_TRUE(h.reporter->reports.empty());
        EXPECT_EQ(h.parser->getNestingDepth(), 0);
    }
    // Nesting counts from where the caller already is.
    Harness h("(x)");
    // The guards need a token to blame. Reading the first one and giving it back supplies it and
    // leaves the input complete for the parse below.
    const Token token = h.skipTo(0);
    h.parser->ungetToken(token);
    // Declared after the harness, so the guards are destroyed first and the parser still exists
    // when they release their levels. Holding them by pointer spares the vector from having to
    // move a guard when it grows.
    std::vector<std::unique_ptr<NestingGuard>> levels;
    // Takes up all the levels there are, without exceeding the bound; one more would throw.
    for (std::int32_t i = 0; i < Parser::maxNestingDepth; ++i)
        levels.push_back(std::make_unique<NestingGuard>(*h.parser, token));
    // The same "(x)" that parses on its own now fails at its first token. The refused "(" is not
    // given back, hence "rest x".
    EXPECT_EQ(expressionIn(h),
              "throws Too many nested expressions or statements @1:0-1:0 at (\nrest x");
}

} // namespace
} // namespace Zarta::ParserNS
