// Tests of the syntax-tree nodes: fields, source ranges, the answers of the common queries,
// literal values, ownership and the consistency checks of the constructors.
#include "SyntaxTreeTesting.h"
#include "core/Value.h"
#include "frontend/AST.h"

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta::AST {
namespace {

using LexerNS::SourcePosition;
using LexerNS::Token;
using Testing::assertionFailure;
using Testing::Source;

using ExpPtr = boost::intrusive_ptr<Expression>;
using StmtPtr = boost::intrusive_ptr<Statement>;

// These checks run at compile time: a field whose width or container changes stops the build here,
// before any test runs. The fields are compared for the exact type, so a type that merely converts
// to std::int32_t does not pass.
static_assert(std::is_same_v<decltype(Identifier::callArity), std::int32_t>);
static_assert(std::is_same_v<decltype(FunctionDeclaration::nMandatoryParameters), std::int32_t>);
static_assert(
    std::is_same_v<decltype(FunctionDeclaration::locals), std::map<std::string, std::int32_t>>);
static_assert(std::is_same_v<decltype(Import::type), std::int32_t>);
static_assert(std::is_same_v<decltype(Import::byValueIndex), std::int32_t>);
// An abstract class cannot be created by itself, which is why the tests work through concrete
// nodes and why QuietExpression below has to define accept.
static_assert(std::is_abstract_v<ParsedObject> && std::is_abstract_v<Expression> &&
              std::is_abstract_v<Statement> && std::is_abstract_v<LiteralExpression>);

// Checks that node spans the characters from first through last of source's line.
void expectRange(const ParsedObject& node, const Source& source, std::int32_t first,
                 std::int32_t last)
{
    // Both ends are inclusive. A node of one character has first equal to last, and a node over a
    // whole text ends at size() - 1, not at size().
    EXPECT_EQ(node.beginSourcePosition, source.at(first));
    EXPECT_EQ(node.endSourcePosition, source.at(last));
}

// An expression whose skipDebugging answer is chosen, as the interpreter core's own
// expression classes may choose theirs.
class QuietExpression : public Expression
{
public:
    // The node covers the single character at index, so the same position serves as its begin and
    // its end.
    QuietExpression(const Source& source, std::int32_t index, bool skip)
        : Expression(source.at(index), source.at(index)), mySkip(skip)
    {}
    // Without this definition the class would stay abstract. It can be empty because the test
    // using this class only asks for skipDebugging and sends no visitor.
    void accept(ParsedObjectVisitor*) override {}
    bool skipDebugging() const override { return mySkip; }

private:
    // Fixed at construction, so a test that wants both answers has to make two nodes.
    bool mySkip;
};

// A function declaration with an empty body at index of source.
boost::intrusive_ptr<FunctionDeclaration> emptyFunction(const Source& source, std::int32_t index)
{
    // The two empty lists are the parameters and the imports, and zero mandatory parameters agrees
    // with them. The empty body stands at index too, so the declaration starts out as the single
    // position index. The returned raw pointer becomes an owning intrusive_ptr on the way out.
    return new FunctionDeclaration(source.at(index), false, false, 0, {}, {},
                                   new Statements(source.at(index), {}));
}

// ---------------------------------------------------------------------------------------------
// Base classes

TEST(SyntaxTree, PositionsMustNotBeEndOfFile)
{
    const Source source("x");
    // The end-of-file position is a valid object to pass around, but no node may begin or end with
    // it, since a node has to cover real characters.
    const SourcePosition eof = LexerNS::endOfFilePosition();
    // EXPECT_DEATH runs its statement in a child process, so the failed assertion ends only that
    // child and the test goes on. The expected message tells which check fired, not just that some
    // check did.
    EXPECT_DEATH(EmptyStatement(eof, source.at(0)), assertionFailure("*beginSourcePosition"));
    EXPECT_DEATH(EmptyStatement(source.at(0), eof), assertionFailure("*endSourcePosition"));
    // Both ends are bad here and the message names the begin, so the begin is checked first.
    EXPECT_DEATH(ListExpression(eof, eof, {}), assertionFailure("*beginSourcePosition"));
}

// A node's range comes from its operands. The parentheses at 0 and 4 add nothing to the sum, which
// spans 1 to 3, and the product takes its begin from the sum, so it starts at 1 and its range
// reads "a+b)*c".
TEST(SyntaxTree, ParenthesesBelongToNoNode)
{
    // (a+b)*c
    const Source source("(a+b)*c");
    // The operator position is given twice because it is a range as well; a one-character operator
    // begins and ends at the same index.
    const ExpPtr sum = new SumExpression(source.identifier(1, 1), source.at(2), source.at(2),
                                         LexerNS::TT_PLUS, source.identifier(3, 3));
    const boost::intrusive_ptr<ProductExpression> product = new ProductExpression(
        sum, source.at(5), source.at(5), LexerNS::TT_STAR, source.identifier(6, 6));
    expectRange(*sum, source, 1, 3);
    expectRange(*product, source, 1, 6);
    EXPECT_EQ(product->beginOperatorSourcePosition, source.at(5));
    EXPECT_EQ(product->endOperatorSourcePosition, source.at(5));
    EXPECT_EQ(product->operatorType, LexerNS::TT_STAR);
    // This compares pointers: the product holds the very node it was given, not a copy.
    EXPECT_EQ(product->leftExp, sum);
}

// Positions own their lines by reference count, so a node can be read after everyone else has let
// go of the source text. Otherwise the queries after the two resets would read freed lines.
TEST(SyntaxTree, RangeOverSeveralLinesKeepsTheLinesAlive)
{
    boost::intrusive_ptr<LexerNS::Line> first = new LexerNS::Line(1, "x :=\n", nullptr);
    boost::intrusive_ptr<LexerNS::Line> second = new LexerNS::Line(2, "  y;\n", nullptr);
    // The lines have to be chained before the last check, because the text of a range over two
    // lines is gathered by going from the first line to the next.
    first->next = second;
    const boost::intrusive_ptr<Identifier> x = new Identifier(
        Token(LexerNS::TT_IDENTIFIER, SourcePosition(first, 0), SourcePosition(first, 0)));
    const boost::intrusive_ptr<Identifier> y = new Identifier(
        Token(LexerNS::TT_IDENTIFIER, SourcePosition(second, 2), SourcePosition(second, 2)));
    const boost::intrusive_ptr<AssignmentStatement> assignment =
        new AssignmentStatement(x, y, SourcePosition(second, 3));
    // From here on only the positions inside the nodes, and the link from the first line to the
    // second, keep the lines alive.
    first.reset();
    second.reset();
    EXPECT_EQ(assignment->beginSourcePosition.getLine()->number, 1);
    EXPECT_EQ(assignment->endSourcePosition.getLine()->number, 2);
    EXPECT_EQ(assignment->beginSourcePosition.stringTo(assignment->endSourcePosition),
              "x :=\n  y;");
}

// Reference counts make the ownership visible: a call owns its arguments, and dropping it gives
// back its share without destroying a node that has another owner.
TEST(SyntaxTree, DroppingTheRootFreesAllButNodesHeldElsewhere)
{
    const Source source("f(a)");
    const boost::intrusive_ptr<Identifier> kept = source.identifier(2, 2);
    boost::intrusive_ptr<InvocationExpression> call = new InvocationExpression(
        source.identifier(0, 0), nullptr, {{false, kept, false}}, source.at(3), "");
    // One reference is the local variable kept, the other is the call's argument entry. The
    // temporaries used to build the argument list are already gone, so the count is exactly 2.
    EXPECT_EQ(kept->getRefCount(), 2);
    // A new call has no static environment; code that reads staticEnv must expect null until
    // something sets it.
    EXPECT_EQ(call->staticEnv, nullptr);
    call.reset();
    // The count falls from 2 to 1, not to 0, so the identifier can still be read below.
    EXPECT_EQ(kept->getRefCount(), 1);
    EXPECT_EQ(kept->identifier, "a");
}

// Nodes are cut from slabs of the thread that makes them: many thousands of nodes of several
// sizes, released in another order than they were made and while new ones are made, keep their
// contents; nodes made by a thread that has ended are released by another.
TEST(SyntaxTree, NodesOutliveTheOrderAndTheThreadThatMadeThem)
{
    // The name lies at 0 to 3, the plus at 5 and the number at 7 to 11. All nodes of the test are
    // cut from this one line, so their text tells whether their contents are still intact.
    const Source source("name + 12345");
    std::vector<boost::intrusive_ptr<Expression>> nodes;
    for (std::int32_t i = 0; i < 30000; ++i) {
        // Three kinds of node alternate so that blocks of different sizes are requested in turn.
        // The sum made at i takes nodes.back(), the literal made at i - 1, as its right operand:
        // the sum at 2 holds the literal at 1. Such a literal then has two owners, the vector and
        // the sum.
        if (i % 3 == 0)
            nodes.push_back(source.identifier(0, 3));
        else if (i % 3 == 1)
            nodes.push_back(new IntLiteral(source.token(LexerNS::TT_INT_LITERAL, 7, 11)));
        else
            nodes.push_back(new SumExpression(source.identifier(0, 3), source.at(5), source.at(5),
                                              LexerNS::TT_PLUS, nodes.back()));
    }
    // Every other node goes, then as many new ones are made in the gaps of the slabs' order.
    for (std::size_t i = 0; i < nodes.size(); i += 2)
        nodes[i].reset();
    // Clearing an even slot does not always free its node. Slot 4 held a literal that the sum in
    // slot 5 still owns, while clearing slot 2 frees a sum together with its left identifier and
    // leaves the literal in slot 1. The new identifiers are therefore made while old nodes of
    // other kinds live on between them.
    for (std::size_t i = 0; i < nodes.size(); i += 2)
        nodes[i] = source.identifier(0, 3);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        // ASSERT rather than EXPECT, because the next statement dereferences the pointer.
        ASSERT_TRUE(nodes[i]);
        const std::string text =
            nodes[i]->beginSourcePosition.stringTo(nodes[i]->endSourcePosition);
        // An even slot now reads "name". An odd slot keeps its first node, so it may show any of
        // the three texts; slot 5, for example, is a sum and reads "name + 12345".
        EXPECT_TRUE(text == "name" || text == "12345" || text == "name + 12345") << text;
    }

    // Declared outside the thread so that the nodes outlive their maker and are released by the
    // main thread.
    std::vector<boost::intrusive_ptr<Expression>> made;
    // The thread works on made and source by reference. That needs no lock because the main thread
    // touches neither of them between starting the thread and joining it.
    std::thread maker([&] {
        for (std::int32_t i = 0; i < 20000; ++i)
            made.push_back(source.identifier(0, 3));
    });
    // The join must come before the loop below: it makes the writes of the thread visible here,
    // and it ensures that the thread has ended before its nodes are released.
    maker.join();
    for (const auto& node : made)
        EXPECT_EQ(static_cast<const Identifier&>(*node).identifier, "name");
    // The last references go here, on a thread other than the one that created these nodes.
    made.clear();
    nodes.clear();
    // One more node is made after the mass release, to show that creation still works and yields
    // correct contents.
    EXPECT_EQ(source.identifier(0, 3)->identifier, "name");
}

// The cast accepts only a non-null pointer to an object of the requested type. It never hands back
// null, so callers can use the result without testing it.
TEST(SyntaxTree, CheckedPointerCast)
{
    const Source source("x");
    const ExpPtr asExpression = source.identifier(0, 0);
    const boost::intrusive_ptr<Identifier> asIdentifier =
        checkedPointerCast<Identifier>(asExpression);
    EXPECT_EQ(asIdentifier.get(), asExpression.get());
    // The cast result shares the object, so the count is 2: asExpression and asIdentifier.
    EXPECT_EQ(asExpression->getRefCount(), 2);
    EXPECT_DEATH(checkedPointerCast<IntLiteral>(asExpression),
                 assertionFailure("boost::dynamic_pointer_cast<T>(p)"));
    // A null input fails with the same message as a wrong type, because the check is made on the
    // result of the dynamic cast and that is null in both cases.
    EXPECT_DEATH(checkedPointerCast<Identifier>(ExpPtr()),
                 assertionFailure("boost::dynamic_pointer_cast<T>(p)"));
}

// ---------------------------------------------------------------------------------------------
// Literals

TEST(SyntaxTree, IntLiteralValue)
{
    // The texts and values are paired by index. Leading zeros do not change the value, and the
    // last number has 39 digits, far beyond 64 bits, so it would be damaged by any detour through
    // a built-in integer type.
    const std::vector<std::string> texts = {"0", "42", "007",
                                            "123456789012345678901234567890123456789"};
    const std::vector<std::string> values = {"0", "42", "7",
                                             "123456789012345678901234567890123456789"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const Source source(texts[i]);
        // The last index is inclusive: "007" has size 3 and its token runs from 0 to 2.
        const auto last = static_cast<std::int32_t>(texts[i].size() - 1);
        const IntLiteral literal(source.token(LexerNS::TT_INT_LITERAL, 0, last));
        expectRange(literal, source, 0, last);
        // A null value has to stop the test here, since the comparison after it dereferences the
        // pointer.
        ASSERT_TRUE(literal.value);
        EXPECT_EQ(literal.value->getZZ(), ZZ(values[i]));
    }
}

// The value is exact and in lowest terms, and its class depends on the result: "10.50" is
// 1050/100, which reduces to 21/2 and stays rational, while "2.0" is 20/10, which reduces to 2 and
// becomes an integer value.
TEST(SyntaxTree, FloatLiteralIsTheExactRational)
{
    struct Case
    {
        std::string text;
        // Tells which value class is expected. When it is true, the denominator of the case is not
        // looked at.
        bool isInteger;
        std::string numerator;
        std::string denominator;
    };
    // The last two cases have more digits than a double can hold. 12345678901234567890.5 is
    // 123456789012345678905/10, which reduces by 5 to 24691357802469135781/2; any rounding on the
    // way would change the numerator.
    const std::vector<Case> cases = {
        {"2.0", true, "2", "1"},
        {"3.000", true, "3", "1"},
        {"0.0", true, "0", "1"},
        {"0.25", false, "1", "4"},
        {"10.50", false, "21", "2"},
        {"0.001", false, "1", "1000"},
        {"12345678901234567890.5", false, "24691357802469135781", "2"},
        {"1.00000000000000000000000000000000000000001", false,
         "100000000000000000000000000000000000000001",
         "100000000000000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Source source(c.text);
        const auto last = static_cast<std::int32_t>(c.text.size() - 1);
        const FloatLiteral literal(source.token(LexerNS::TT_FLOAT_LITERAL, 0, last));
        expectRange(literal, source, 0, last);
        // Both casts are tried so that the two checks below can require one class and rule out the
        // other.
        const auto* integer = dynamic_cast<const InterpreterNS::ZZValue*>(literal.value.get());
        const auto* rational = dynamic_cast<const InterpreterNS::QQValue*>(literal.value.get());
        // These have to be ASSERTs: with the wrong class, integer or rational would be null and
        // the branch below would dereference it.
        ASSERT_EQ(integer != nullptr, c.isInteger);
        ASSERT_EQ(rational != nullptr, !c.isInteger);
        if (c.isInteger) {
            EXPECT_EQ(integer->getZZ(), ZZ(c.numerator));
        } else {
            EXPECT_EQ(num(rational->getQQ()), ZZ(c.numerator));
            EXPECT_EQ(den(rational->getQQ()), ZZ(c.denominator));
        }
    }
}

// The token type is forced to a float literal although the texts are not complete floats, so it is
// the constructor itself, not the lexer, that has to refuse them.
TEST(SyntaxTree, FloatLiteralNeedsDigitsAfterADot)
{
    const Source noDot("25");
    EXPECT_DEATH(FloatLiteral(noDot.token(LexerNS::TT_FLOAT_LITERAL, 0, 1)),
                 assertionFailure("dotPos!=l.npos"));
    const Source dotLast("2.");
    EXPECT_DEATH(FloatLiteral(dotLast.token(LexerNS::TT_FLOAT_LITERAL, 0, 1)),
                 assertionFailure("l.length()-dotPos>0"));
}

TEST(SyntaxTree, StringAndBoolLiterals)
{
    // In the source the literal is six characters long, quotes and backslash included, at 0 to 5.
    // True follows at 7 to 10 and False at 12 to 16.
    const Source source("\"a\\tb\" True False");
    // The constructor is given the text with its escape already resolved: three characters with a
    // real tab. The range still covers the six characters of the source, so the value and the
    // range differ in length.
    const StringLiteral text(source.at(0), source.at(5), "a\tb");
    expectRange(text, source, 0, 5);
    EXPECT_EQ(text.value->getString(), "a\tb");

    const BoolLiteral yes(source.at(7), source.at(10), LexerNS::TT_TRUE);
    const BoolLiteral alsoYes(source.at(7), source.at(10), LexerNS::TT_TRUE);
    const BoolLiteral no(source.at(12), source.at(16), LexerNS::TT_FALSE);
    expectRange(no, source, 12, 16);
    EXPECT_TRUE(yes.value->getBool());
    EXPECT_FALSE(no.value->getBool());
    // One shared object per truth value.
    EXPECT_EQ(yes.value, alsoYes.value);
    // These compare pointers, not truth values, so a literal that made its own value object would
    // fail here.
    EXPECT_EQ(yes.value, InterpreterNS::BoolValue::fromBool(true));
    EXPECT_EQ(no.value, InterpreterNS::BoolValue::fromBool(false));
    // The positions do spell True, but the truth value is chosen by the token type, so any other
    // type is refused.
    EXPECT_DEATH(BoolLiteral(source.at(7), source.at(10), LexerNS::TT_IDENTIFIER),
                 assertionFailure("tokenType==LexerNS::TT_TRUE || tokenType==LexerNS::TT_FALSE"));
}

// ---------------------------------------------------------------------------------------------
// Operators

TEST(SyntaxTree, EveryBinaryOperatorClass)
{
    using Make =
        std::function<ExpPtr(ExpPtr, SourcePosition, SourcePosition, LexerNS::TokenType, ExpPtr)>;
    // One row per operator class. The loop below derives all positions from the text, so a new row
    // needs only the text, the token type and the maker.
    struct Case
    {
        std::string text; // "a", the operator, "b"
        LexerNS::TokenType type;
        // A constructor cannot be stored in a table, so each row keeps a function that calls it
        // and returns the node as a plain expression.
        Make make;
    };
// Writes the maker for one class. The operator type is a parameter and not part of the macro, so
// the loop passes the type of the same row to the constructor.
#define ZARTA_TEST_MAKE(Class)                                                                     \
    [](ExpPtr l, SourcePosition b, SourcePosition e, LexerNS::TokenType t, ExpPtr r) -> ExpPtr {   \
        return new Class(std::move(l), std::move(b), std::move(e), t, std::move(r));               \
    }
    const std::vector<Case> cases = {
        {"a Or b", LexerNS::TT_OR, ZARTA_TEST_MAKE(OrExpression)},
        {"a And b", LexerNS::TT_AND, ZARTA_TEST_MAKE(AndExpression)},
        {"a = b", LexerNS::TT_EQUAL, ZARTA_TEST_MAKE(EqualExpression)},
        {"a <> b", LexerNS::TT_NOT_EQUAL, ZARTA_TEST_MAKE(NotEqualExpression)},
        {"a IsIn b", LexerNS::TT_ISIN, ZARTA_TEST_MAKE(IsInExpression)},
        {"a < b", LexerNS::TT_LT, ZARTA_TEST_MAKE(LessThanExpression)},
        {"a <= b", LexerNS::TT_LE, ZARTA_TEST_MAKE(LessOrEqualExpression)},
        {"a > b", LexerNS::TT_GT, ZARTA_TEST_MAKE(GreaterThanExpression)},
        {"a >= b", LexerNS::TT_GE, ZARTA_TEST_MAKE(GreaterOrEqualExpression)},
        {"a .. b", LexerNS::TT_DOTDOT, ZARTA_TEST_MAKE(DotDotExpression)},
        {"a + b", LexerNS::TT_PLUS, ZARTA_TEST_MAKE(SumExpression)},
        {"a - b", LexerNS::TT_MINUS, ZARTA_TEST_MAKE(SubtractionExpression)},
        {"a * b", LexerNS::TT_STAR, ZARTA_TEST_MAKE(ProductExpression)},
        {"a / b", LexerNS::TT_SLASH, ZARTA_TEST_MAKE(DivisionExpression)},
        {"a % b", LexerNS::TT_MOD, ZARTA_TEST_MAKE(ModuloExpression)},
        {"a : b", LexerNS::TT_COLON, ZARTA_TEST_MAKE(ColonExpression)},
        {"a ^ b", LexerNS::TT_POWER, ZARTA_TEST_MAKE(PowerExpression)},
        {"a :: b", LexerNS::TT_COLONCOLON, ZARTA_TEST_MAKE(ScopedExpression)},
    };
#undef ZARTA_TEST_MAKE
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Source source(c.text);
        const auto last = static_cast<std::int32_t>(c.text.size() - 1);
        // With one blank on each side, the operator runs from 2 to last - 2. For "a IsIn b" last
        // is 7, so the operator is at 2 to 5, and the substring expected below has length 8 - 4 =
        // 4. A row with other spacing would break both calculations.
        const ExpPtr node = c.make(source.identifier(0, 0), source.at(2), source.at(last - 2),
                                   c.type, source.identifier(last, last));
        // The cast doubles as a check: it fails if a class in the table does not derive from
        // BinaryExpression.
        const auto binary = checkedPointerCast<BinaryExpression>(node);
        expectRange(*binary, source, 0, last);
        EXPECT_EQ(binary->beginOperatorSourcePosition.stringTo(binary->endOperatorSourcePosition),
                  c.text.substr(2, c.text.size() - 4));
        EXPECT_EQ(binary->operatorType, c.type);
        // An operator's result is a new value, so it cannot be assigned to, whatever its operands
        // are.
        EXPECT_FALSE(binary->isLeftValue());
        EXPECT_FALSE(binary->skipDebugging());
    }
}

// Each call leaves out one operand and gives a valid other one, so the message shows that the two
// are checked separately.
TEST(SyntaxTree, BinaryExpressionNeedsBothOperands)
{
    const Source source("a+b");
    EXPECT_DEATH(SumExpression(nullptr, source.at(1), source.at(1), LexerNS::TT_PLUS,
                               source.identifier(2, 2)),
                 assertionFailure("leftExp"));
    EXPECT_DEATH(SumExpression(source.identifier(0, 0), source.at(1), source.at(1),
                               LexerNS::TT_PLUS, nullptr),
                 assertionFailure("rightExp"));
}

// A unary node begins at its operator and ends where its operand ends. In "Not -x" the minus spans
// 4 to 5, and the negation around it spans 0 to 5.
TEST(SyntaxTree, UnaryExpressions)
{
    const Source source("Not -x");
    const boost::intrusive_ptr<UnaryMinusExpression> minus =
        new UnaryMinusExpression(source.at(4), source.identifier(5, 5), "-");
    const NotExpression negation(source.at(0), minus, "Not");
    expectRange(*minus, source, 4, 5);
    expectRange(negation, source, 0, 5);
    EXPECT_EQ(negation.op, "Not");
    EXPECT_EQ(negation.exp, minus);
    // The character at 4 is a minus, yet the node reports a plus: op is the string passed in and
    // is not read back from the source.
    const UnaryPlusExpression plus(source.at(4), source.identifier(5, 5), "+");
    EXPECT_EQ(plus.op, "+");
    EXPECT_DEATH(UnaryMinusExpression(source.at(4), nullptr, "-"), assertionFailure("exp"));
    EXPECT_DEATH(UnaryMinusExpression(source.at(4), source.identifier(5, 5), ""),
                 assertionFailure("op.length()>0"));
}

// A chain keeps its operands in one flat list instead of nesting pairs. Operator i stands between
// operands i and i + 1, so there is one operator fewer than operands, and the range runs from the
// first operand to the last.
TEST(SyntaxTree, FlatChains)
{
    // a + b - c
    const Source source("a + b - c * d / e % f : g");
    const SummationExpression sum(
        {source.identifier(0, 0), source.identifier(4, 4), source.identifier(8, 8)},
        {source.token(LexerNS::TT_PLUS, 2, 2), source.token(LexerNS::TT_MINUS, 6, 6)});
    expectRange(sum, source, 0, 8);
    ASSERT_EQ(sum.operators.size(), 2U);
    EXPECT_EQ(sum.operators[0].getType(), LexerNS::TT_PLUS);
    EXPECT_EQ(sum.operators[1].getType(), LexerNS::TT_MINUS);

    // c * d / e % f : g
    const MultiplicationExpression product(
        {source.identifier(8, 8), source.identifier(12, 12), source.identifier(16, 16),
         source.identifier(20, 20), source.identifier(24, 24)},
        {source.token(LexerNS::TT_STAR, 10, 10), source.token(LexerNS::TT_SLASH, 14, 14),
         source.token(LexerNS::TT_MOD, 18, 18), source.token(LexerNS::TT_COLON, 22, 22)});
    expectRange(product, source, 8, 24);

    // This class takes no operator tokens and accepts a single operand, whose range it then has.
    // The two chains above need at least three.
    const CartesianProductExpression single({source.identifier(4, 4)});
    expectRange(single, source, 4, 4);
}

// Two operands do not make a chain; that case is left to the plain binary nodes. Each call breaks
// one rule and keeps the others, so the message identifies the rule.
TEST(SyntaxTree, FlatChainChecks)
{
    const Source source("a + b - c");
    const auto a = source.identifier(0, 0);
    const auto b = source.identifier(4, 4);
    const auto c = source.identifier(8, 8);
    const Token plus = source.token(LexerNS::TT_PLUS, 2, 2);
    const Token minus = source.token(LexerNS::TT_MINUS, 6, 6);
    // Placed where the text has a minus, which does not matter: the operator check looks at the
    // token type only.
    const Token star = source.token(LexerNS::TT_STAR, 6, 6);
    EXPECT_DEATH(SummationExpression({a, b}, {plus}), assertionFailure("operands.size()>2"));
    EXPECT_DEATH(SummationExpression({a, b, c}, {plus}),
                 assertionFailure("operators.size()==(operands.size()-1)"));
    // The first operator is allowed and the second is not, so the check has to go through the
    // whole list. The same holds for the product chain below.
    EXPECT_DEATH(SummationExpression({a, b, c}, {plus, star}),
                 assertionFailure("tt==LexerNS::TT_PLUS || tt==LexerNS::TT_MINUS"));
    EXPECT_DEATH(MultiplicationExpression({a, b}, {star}), assertionFailure("operands.size()>2"));
    EXPECT_DEATH(MultiplicationExpression({a, b, c}, {star, minus}),
                 assertionFailure("tt==LexerNS::TT_STAR || tt==LexerNS::TT_SLASH || "
                                  "tt==LexerNS::TT_MOD || tt==LexerNS::TT_COLON"));
    EXPECT_DEATH(CartesianProductExpression({}), assertionFailure("operands.size()>0"));
}

// ---------------------------------------------------------------------------------------------
// Names, access and calls

TEST(SyntaxTree, Identifier)
{
    const Source source("count");
    const Identifier name(source.token(LexerNS::TT_IDENTIFIER, 0, 4));
    expectRange(name, source, 0, 4);
    EXPECT_EQ(name.identifier, "count");
    EXPECT_EQ(name.token().getType(), LexerNS::TT_IDENTIFIER);
    // A new identifier is not yet tied to a variable. IN_THE_WILD, the index -1 and the call arity
    // -1 are the marks for "not determined yet", and code that reads these fields has to allow for
    // them.
    EXPECT_EQ(name.varData.depth, StaticEnv::IN_THE_WILD);
    EXPECT_EQ(name.varData.index, -1);
    EXPECT_FALSE(name.varData.isIterationVar);
    EXPECT_FALSE(name.varData.isCapturedValue);
    EXPECT_FALSE(name.varData.isImplictlyImported);
    EXPECT_EQ(name.callArity, -1);
    EXPECT_TRUE(name.isLeftValue());
    EXPECT_FALSE(name.skipDebugging());
}

TEST(SyntaxTree, FullyQualifiedIdentifier)
{
    const Source source("$P.x");
    const Token pkg = source.token(LexerNS::TT_PACKAGE_NAME, 0, 1);
    const Token member = source.token(LexerNS::TT_IDENTIFIER, 3, 3);
    // The package name is passed next to its token, so the node keeps the string it is given,
    // while id comes from the member token.
    const FullyQualifiedIdentifier name(pkg, "$P", member);
    expectRange(name, source, 0, 3);
    EXPECT_EQ(name.pkgName, "$P");
    EXPECT_EQ(name.id, "x");
    EXPECT_TRUE(name.isLeftValue());
    EXPECT_DEATH(FullyQualifiedIdentifier(pkg, "", member),
                 assertionFailure("this->pkgName.length()>0"));
}

// An access is assignable only if what it reaches into is. The question passes down the targets:
// x.a[2].b asks x.a[2], then x.a, then x, which says yes. The target of f(x)[1] is a call, which
// says no, although the outer node is of the same kind as in x[1].
TEST(SyntaxTree, IsLeftValue)
{
    // x, $P.x, x[1], x.a[2].b, f(x)[1], x+1, Record[a:=1].a, f(x).b
    const Source source("x $P.x x[1] x.a[2].b f(x)[1] x+1 Record[a:=1].a f(x).b");
    // Makes a literal of one digit, so a single index is enough.
    const auto literal = [&](std::int32_t index) -> ExpPtr {
        return new IntLiteral(source.token(LexerNS::TT_INT_LITERAL, index, index));
    };
    // Fits only a call of the form f(x) with one-letter names: the name is at first, the argument
    // at first + 2 and the closing parenthesis at first + 3. For call(21) these are 21, 23 and 24.
    const auto call = [&](std::int32_t first) -> ExpPtr {
        return new InvocationExpression(source.identifier(first, first), nullptr,
                                        {{false, source.identifier(first + 2, first + 2), false}},
                                        source.at(first + 3), "");
    };
    // The nodes for x.a[2].b are built from the inside out: x.a spans 12 to 14, x.a[2] spans 12 to
    // 17, and the field access in the table extends it to 19.
    const ExpPtr xa = new FieldAccessExpression(source.identifier(12, 12),
                                                source.token(LexerNS::TT_IDENTIFIER, 14, 14));
    const ExpPtr xa2 = new IndexedAccessExpression(xa, {literal(16)}, source.at(17));
    const ExpPtr record = new RecordExpression(source.at(33), source.at(44),
                                               {{source.identifier(40, 40), literal(43)}});
    struct Case
    {
        std::string text;
        ExpPtr exp;
        bool isLeftValue;
    };
    const std::vector<Case> cases = {
        {"x", source.identifier(0, 0), true},
        {"$P.x",
         new FullyQualifiedIdentifier(source.token(LexerNS::TT_PACKAGE_NAME, 2, 3), "$P",
                                      source.token(LexerNS::TT_IDENTIFIER, 5, 5)),
         true},
        {"x[1]", new IndexedAccessExpression(source.identifier(7, 7), {literal(9)}, source.at(10)),
         true},
        {"x.a[2].b", new FieldAccessExpression(xa2, source.token(LexerNS::TT_IDENTIFIER, 19, 19)),
         true},
        {"f(x)[1]", new IndexedAccessExpression(call(21), {literal(26)}, source.at(27)), false},
        {"x+1",
         new SumExpression(source.identifier(29, 29), source.at(30), source.at(30),
                           LexerNS::TT_PLUS, literal(31)),
         false},
        {"Record[a:=1].a",
         new FieldAccessExpression(record, source.token(LexerNS::TT_IDENTIFIER, 46, 46)), false},
        {"f(x).b",
         new FieldAccessExpression(call(48), source.token(LexerNS::TT_IDENTIFIER, 53, 53)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Guards the table itself: a mistyped index would give a node whose range does not spell
        // the text of its row.
        EXPECT_EQ(c.exp->beginSourcePosition.stringTo(c.exp->endSourcePosition), c.text);
        EXPECT_EQ(c.exp->isLeftValue(), c.isLeftValue);
    }
}

TEST(SyntaxTree, FieldAndIndexedAccess)
{
    const Source source("r.name");
    // The access begins with its target at 0 and ends with the field name at 5; the name is taken
    // from the token.
    const FieldAccessExpression field(source.identifier(0, 0),
                                      source.token(LexerNS::TT_IDENTIFIER, 2, 5));
    expectRange(field, source, 0, 5);
    EXPECT_EQ(field.fieldName, "name");
    EXPECT_DEATH(FieldAccessExpression(nullptr, source.token(LexerNS::TT_IDENTIFIER, 2, 5)),
                 assertionFailure("targetExp"));
    // An access needs at least one index. The target is valid here, so the message can only come
    // from the empty list.
    EXPECT_DEATH(IndexedAccessExpression(source.identifier(0, 0), {}, source.at(5)),
                 assertionFailure("indexes.size()>0"));
    EXPECT_DEATH(IndexedAccessExpression(nullptr, {source.identifier(2, 5)}, source.at(5)),
                 assertionFailure("targetExp"));
}

TEST(SyntaxTree, Invocation)
{
    // f(...) g(Ref a, b)
    const Source source("f(...) g(Ref a, b)");
    // The token is at the opening parenthesis, index 1, and not at the dots. Being non-null is
    // what marks the call as one with an ellipsis.
    const auto paren = std::make_shared<Token>(source.token(LexerNS::TT_OPEN_PAREN, 1, 1));
    const InvocationExpression variadic(source.identifier(0, 0), paren, {}, source.at(5), "");
    expectRange(variadic, source, 0, 5);
    EXPECT_TRUE(variadic.hasEllipsis);
    ASSERT_TRUE(variadic.ellipsis);
    EXPECT_EQ(variadic.ellipsis->getBegin(), source.at(1));
    EXPECT_TRUE(variadic.args.empty());
    EXPECT_EQ(variadic.packageName, "$TopLevel");

    // Each argument is listed as by-reference flag, expression and synthetic flag. Only the first
    // argument was written with Ref, so the flags of the two differ.
    const InvocationExpression call(
        source.identifier(7, 7), nullptr,
        {{true, source.identifier(13, 13), false}, {false, source.identifier(16, 16), false}},
        source.at(17), "$P");
    expectRange(call, source, 7, 17);
    EXPECT_FALSE(call.hasEllipsis);
    EXPECT_EQ(call.packageName, "$P");
    ASSERT_EQ(call.args.size(), 2U);
    EXPECT_TRUE(call.args[0].byRef);
    EXPECT_FALSE(call.args[1].byRef);
    EXPECT_FALSE(call.args[1].synthetic);
    EXPECT_DEATH(InvocationExpression(nullptr, nullptr, {}, source.at(5), ""),
                 assertionFailure("targetExp"));
}

TEST(SyntaxTree, SkipDebuggingOfACallFollowsItsTarget)
{
    // f(x)(y): the outer call asks the inner one, which asks its target.
    const Source source("f(x)(y)");
    // Both answers are tried, because a call that always gave the same answer would pass for one
    // of them.
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        // Stands in for f at index 0. An ordinary identifier always answers false, so it could not
        // show that the answer is passed on.
        const ExpPtr target = new QuietExpression(source, 0, skip);
        const ExpPtr inner = new InvocationExpression(
            target, nullptr, {{false, source.identifier(2, 2), false}}, source.at(3), "");
        const InvocationExpression outer(inner, nullptr, {{false, source.identifier(5, 5), false}},
                                         source.at(6), "");
        EXPECT_EQ(inner->skipDebugging(), skip);
        EXPECT_EQ(outer.skipDebugging(), skip);
    }
}

// ---------------------------------------------------------------------------------------------
// Collections, comprehensions and other expressions

TEST(SyntaxTree, Comprehensions)
{
    // [x In L | C] and [E | x In L And C]
    const Source source("[x In L | C] [E | x In L And C]");
    // The two expressions are the list L at 6 and the condition C at 10; the range is given by the
    // brackets, not taken from them.
    const IdInExpSuchThatExp select(source.at(0), source.at(11),
                                    source.token(LexerNS::TT_IDENTIFIER, 1, 1),
                                    source.identifier(6, 6), source.identifier(10, 10));
    expectRange(select, source, 0, 11);
    EXPECT_EQ(select.identifier, "x");
    // The first expression is the result E, written before the variable, and the second is the
    // list. The third, the condition, may be null, and that is accepted although the text has one.
    const ExpSuchThatIdInExpAndExp map(
        source.at(13), source.at(30), source.token(LexerNS::TT_IDENTIFIER, 18, 18),
        source.identifier(14, 14), source.identifier(23, 23), nullptr);
    EXPECT_EQ(map.identifier, "x");
    EXPECT_FALSE(map.exp3);
    const Token x = source.token(LexerNS::TT_IDENTIFIER, 1, 1);
    EXPECT_DEATH(
        IdInExpSuchThatExp(source.at(0), source.at(11), x, nullptr, source.identifier(10, 10)),
        assertionFailure("exp1"));
    EXPECT_DEATH(
        IdInExpSuchThatExp(source.at(0), source.at(11), x, source.identifier(6, 6), nullptr),
        assertionFailure("exp2"));
    EXPECT_DEATH(ExpSuchThatIdInExpAndExp(source.at(13), source.at(30), x,
                                          source.identifier(14, 14), nullptr, nullptr),
                 assertionFailure("exp2"));
}

// The lambda changes the declaration it is given: the shared node starts at 6 to 9, from the
// parenthesis to its body, and is widened to 0 to 27. Whoever holds the declaration sees the new
// range.
TEST(SyntaxTree, LambdaTakesOverTheFunctionRange)
{
    // Lambda() Return 1; EndLambda
    const Source source("Lambda() Return 1; EndLambda");
    // A raw pointer with no owner until the next statement hands it to the declaration, so nothing
    // may come between the two that could leave it behind.
    const auto body = new Statements(source.at(9), {});
    const boost::intrusive_ptr<FunctionDeclaration> declaration =
        new FunctionDeclaration(source.at(6), true, false, 0, {}, {}, body);
    const LambdaExpression lambda(source.at(0), source.at(27), declaration);
    expectRange(*declaration, source, 0, 27);
    // A lambda has no name to give, unlike a Define, which fills in fnName.
    EXPECT_TRUE(declaration->fnName.empty());
    EXPECT_DEATH(BackwardCompatibleExp(source.at(0), source.at(1), nullptr),
                 assertionFailure("innerExp"));
}

TEST(SyntaxTree, RingDefinition)
{
    // QQ/(7)[x[1..n], y], Lex
    const Source source("QQ/(7)[x[1..n], y], Lex");
    const ExpPtr one = new IntLiteral(source.token(LexerNS::TT_INT_LITERAL, 9, 9));
    // The pair holds the lower and upper bound of one index range, here 1 and n. With ranges the
    // declaration ends at the closing bracket, 13; y below has none and ends at its own character.
    const boost::intrusive_ptr<IndeterminateDeclaration> x = new IndeterminateDeclaration(
        source.identifier(7, 7), {{one, source.identifier(12, 12)}}, source.at(13));
    expectRange(*x, source, 7, 13);
    const boost::intrusive_ptr<IndeterminateDeclaration> y =
        new IndeterminateDeclaration(source.identifier(16, 16), {}, source.at(16));
    // The ring begins with its base ring and ends at the position passed last. The ordering is
    // read from the type of the token, here Lex.
    const RingDefinition ring(source.identifier(0, 1),
                              new IntLiteral(source.token(LexerNS::TT_INT_LITERAL, 4, 4)), {x, y},
                              source.token(LexerNS::TT_LEX, 20, 22), source.at(22));
    expectRange(ring, source, 0, 22);
    EXPECT_EQ(ring.orderingType, LexerNS::TT_LEX);
    EXPECT_EQ(ring.indeterminates.size(), 2U);
    EXPECT_DEATH(
        RingDefinition(nullptr, nullptr, {}, source.token(LexerNS::TT_LEX, 20, 22), source.at(22)),
        assertionFailure("baseRing"));
}

// ---------------------------------------------------------------------------------------------
// Statements

TEST(SyntaxTree, StatementSequences)
{
    const Source source("a; b;");
    // With no statement to take a range from, the sequence uses the position it is given for both
    // ends.
    const Statements empty(source.at(2), {});
    expectRange(empty, source, 2, 2);
    const StmtPtr first = new EvalStatement(source.identifier(0, 0), source.at(1));
    const StmtPtr second = new EvalStatement(source.identifier(3, 3), source.at(4));
    // The same position 2 is passed as above but is not used: the range goes from the begin of the
    // first statement, 0, to the end of the last, 4.
    const Statements both(source.at(2), {first, second});
    expectRange(both, source, 0, 4);
    expectRange(*first, source, 0, 1);
    EXPECT_DEATH(EvalStatement(nullptr, source.at(1)), assertionFailure("exp"));
}

TEST(SyntaxTree, SkipDebugging)
{
    const Source source("x;");
    // An evaluation is skipped even though its identifier answers false to the same question, so
    // the statement does not simply pass on the answer of its expression as a call does with its
    // target.
    const std::vector<std::pair<StmtPtr, bool>> cases = {
        {new Statements(source.at(0), {}), true},
        {new EvalStatement(source.identifier(0, 0), source.at(1)), true},
        {new EmptyStatement(source.at(1), source.at(1)), true},
        {new SkipStatement(source.at(0), source.at(1)), false},
        {new ReturnStatement(source.at(0), source.at(1), nullptr), false},
        {new BreakStatement(source.at(0), source.at(1), ""), false},
        {new AssignmentStatement(source.identifier(0, 0), source.identifier(0, 0), source.at(1)),
         false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].first->skipDebugging(), cases[i].second);
    }
}

// The search text is what remains after removing the question mark, the blanks after it, and the
// blanks and semicolons at the end. "?  Foo ;  " gives "Foo", the inner blank of "ab c" stays, and
// a vertical tab counts as a blank.
TEST(SyntaxTree, HelpStatementSearchText)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"?  Foo ;  ", "Foo"},   {"?", ""},     {"?Foo", "Foo"},
        {"?\tab c\t;;", "ab c"}, {"? ;; ", ""}, {"? \v x", "x"},
    };
    for (const auto& [text, searchText] : cases) {
        SCOPED_TRACE(text);
        const Source source(text);
        const auto last = static_cast<std::int32_t>(text.size() - 1);
        const HelpStatement help(source.token(LexerNS::TT_HELP, 0, last));
        expectRange(help, source, 0, last);
        // The full text is kept beside the trimmed one, so nothing of the original input is lost.
        EXPECT_EQ(help.lexeme, text);
        EXPECT_EQ(help.searchText, searchText);
    }
    // The token claims to be a help request, but the constructor looks at the first character and
    // refuses a text that does not begin with a question mark.
    const Source notHelp("Foo");
    EXPECT_DEATH(HelpStatement(notHelp.token(LexerNS::TT_HELP, 0, 2)),
                 assertionFailure("lexeme.length() && lexeme[0]=='?'"));
}

TEST(SyntaxTree, SourceStatementKeywords)
{
    const Source source("Source \"f\";");
    const ExpPtr file = new StringLiteral(source.at(7), source.at(9), "f");
    // Three keywords share this one class, and ttype records which was used. The file expression
    // is shared by the three statements in turn, and file keeps it alive between them.
    for (const auto type : {LexerNS::TT_SOURCE, LexerNS::TT_SOURCE_AS_LSHIFT, LexerNS::TT_LOAD}) {
        const SourceStatement statement(source.at(0), source.at(10), file, type);
        EXPECT_EQ(statement.ttype, type);
    }
    EXPECT_DEATH(SourceStatement(source.at(0), source.at(10), file, LexerNS::TT_PRINT),
                 assertionFailure("this->ttype==LexerNS::TT_SOURCE || "
                                  "this->ttype==LexerNS::TT_SOURCE_AS_LSHIFT || "
                                  "this->ttype==LexerNS::TT_LOAD"));
    EXPECT_DEATH(SourceStatement(source.at(0), source.at(10), nullptr, LexerNS::TT_SOURCE),
                 assertionFailure("exp"));
    EXPECT_DEATH(DescribeStatement(source.at(0), source.at(10), nullptr), assertionFailure("exp"));
}

TEST(SyntaxTree, AssignmentsAndTime)
{
    // Time R ::= QQ[x];
    const Source source("Time R ::= QQ[x];");
    // The raw pointer gets its first owner in the next statement. Later uses of ring are valid
    // only because ringAssign lives to the end of the test; each new owner just raises the count
    // stored in the node.
    const auto ring = new RingDefinition(
        source.identifier(11, 12), nullptr,
        {new IndeterminateDeclaration(source.identifier(14, 14), {}, source.at(14))},
        source.token(LexerNS::TT_CLOSED_SQUARE, 15, 15), source.at(15));
    const StmtPtr ringAssign =
        new RingAssignStatement(source.identifier(5, 5), ring, source.at(16));
    expectRange(*ringAssign, source, 5, 16);
    // Without an ordering in the text, the closing bracket serves as the ordering token, and it
    // must not be mistaken for Lex.
    EXPECT_NE(ring->orderingType, LexerNS::TT_LEX);
    // The begin is the keyword Time at 0, and the end is that of the timed statement, 16.
    const TimeStatement timed(source.at(0), ringAssign);
    expectRange(timed, source, 0, 16);
    EXPECT_DEATH(TimeStatement(source.at(0), nullptr), assertionFailure("stmt"));
    EXPECT_DEATH(RingAssignStatement(nullptr, ring, source.at(16)), assertionFailure("leftExp"));
    EXPECT_DEATH(AssignmentStatement(source.identifier(5, 5), nullptr, source.at(16)),
                 assertionFailure("rightExp"));
    EXPECT_DEATH(AssignmentStatement(nullptr, source.identifier(5, 5), source.at(16)),
                 assertionFailure("leftExp"));

    // Use QQ[x]; has no name, Use R ::= QQ[x]; has one.
    const UseStatement anonymous(source.at(0), source.at(16), nullptr, ring);
    EXPECT_FALSE(anonymous.expId);
    // The same ring node gets another owner here, besides the assignment and the anonymous
    // statement.
    const UseStatement named(source.at(0), source.at(16), source.identifier(5, 5), ring);
    EXPECT_EQ(named.expId->identifier, "R");
}

TEST(SyntaxTree, CompoundStatements)
{
    // For i := a To b Do EndFor
    const Source source("For i := a To b Do EndFor");
    const Token i = source.token(LexerNS::TT_IDENTIFIER, 4, 4);
    // Makes a new body on each call, so no two statements share one. Call it only as an argument,
    // where the constructor takes ownership at once.
    const auto body = [&]() { return new Statements(source.at(19), {}); };
    // The null argument is the step, which may be left out; the begin and end expressions may not,
    // as the checks further down show.
    const ForStatement loop(source.at(0), source.at(24), i, source.identifier(9, 9),
                            source.identifier(14, 14), nullptr, body(), "outer");
    expectRange(loop, source, 0, 24);
    EXPECT_EQ(loop.varName, "i");
    EXPECT_EQ(loop.label, "outer");
    EXPECT_FALSE(loop.stepExp);
    // Built over the text of the For loop. That works because the constructor takes its positions
    // and parts as given and does not compare them with the source.
    const ForeachStatement each(source.at(0), source.at(24), i, source.identifier(9, 9), body(),
                                "");
    EXPECT_EQ(each.varName, "i");
    const TryStatement attempt(source.at(0), source.at(24), i, body(), body());
    EXPECT_EQ(attempt.varName, "i");

    // If A Then S1 Else S2 EndIf has two branches, the second without condition.
    const IfStatement branches(source.at(0), source.at(24),
                               {{source.identifier(9, 9), body()}, {nullptr, body()}});
    ASSERT_EQ(branches.branches.size(), 2U);
    // A null condition marks the Else branch, so code that walks the branches has to test the
    // condition before using it.
    EXPECT_FALSE(branches.branches[1].first);

    EXPECT_DEATH(IfStatement(source.at(0), source.at(24), {}),
                 assertionFailure("branches.size()>=1"));
    EXPECT_DEATH(ForStatement(source.at(0), source.at(24), i, nullptr, source.identifier(14, 14),
                              nullptr, body(), ""),
                 assertionFailure("beginExp"));
    EXPECT_DEATH(ForStatement(source.at(0), source.at(24), i, source.identifier(9, 9), nullptr,
                              nullptr, body(), ""),
                 assertionFailure("endExp"));
    EXPECT_DEATH(ForeachStatement(source.at(0), source.at(24), i, nullptr, body(), ""),
                 assertionFailure("inExp"));
    EXPECT_DEATH(WhileStatement(source.at(0), source.at(24), nullptr, body(), ""),
                 assertionFailure("exp"));
    // The two bodies are checked separately, and each call leaves out just one of them.
    EXPECT_DEATH(TryStatement(source.at(0), source.at(24), i, nullptr, body()),
                 assertionFailure("this->tryStatements"));
    EXPECT_DEATH(TryStatement(source.at(0), source.at(24), i, body(), nullptr),
                 assertionFailure("this->uponErrorStatements"));
}

TEST(SyntaxTree, PackageStatement)
{
    const Source source("Package $P Export f; EndPackage");
    const Token pkg = source.token(LexerNS::TT_PACKAGE_NAME, 8, 9);
    // The exports are tokens and keep their place in the source, while the defined names are plain
    // strings. The two lists are independent: g is defined here without being exported.
    const PackageStatement package(source.at(0), source.at(30), pkg,
                                   new Statements(source.at(20), {}),
                                   {source.token(LexerNS::TT_IDENTIFIER, 18, 18)}, {"g", "f"});
    EXPECT_EQ(package.pkgName, "$P");
    // The names are a set, so the order g, f in which they were given is not kept.
    EXPECT_EQ(package.definedNames, (std::set<std::string>{"f", "g"}));
    ASSERT_EQ(package.exports.size(), 1U);
    EXPECT_EQ(package.exports[0].getLexeme(), "f");
    EXPECT_DEATH(PackageStatement(source.at(0), source.at(30), pkg, nullptr, {}, {}),
                 assertionFailure("statements"));
}

// ---------------------------------------------------------------------------------------------
// Function declarations

TEST(SyntaxTree, ImportChecks)
{
    const Source source("x");
    // An explicit import has the identifier it was written with and the matching name. An implicit
    // one, like the next, has no identifier and must be of the top-level type.
    const Import explicitImport(source.identifier(0, 0), "x", Import::IT_BYVALUE, false);
    // -1 says that no index has been assigned to the by-value import yet.
    EXPECT_EQ(explicitImport.byValueIndex, -1);
    const Import implicitImport(nullptr, "f", Import::IT_TOPLEVEL, true);
    EXPECT_TRUE(implicitImport.implicit);

    // An implicit import with the wrong type fails, as does one with an identifier in the next
    // check, although each meets the other half of the condition.
    EXPECT_DEATH(Import(nullptr, "f", Import::IT_BYREF, true),
                 assertionFailure("!this->implicit || (!this->expId && this->type==IT_TOPLEVEL)"));
    EXPECT_DEATH(Import(source.identifier(0, 0), "x", Import::IT_TOPLEVEL, true),
                 assertionFailure("!this->implicit || (!this->expId && this->type==IT_TOPLEVEL)"));
    EXPECT_DEATH(Import(nullptr, "x", Import::IT_TOPLEVEL, false),
                 assertionFailure("this->implicit || this->expId"));
    // The name is stored twice, in the import and in its identifier, and the two must agree.
    EXPECT_DEATH(Import(source.identifier(0, 0), "y", Import::IT_BYREF, false),
                 assertionFailure("!this->expId || this->expId->identifier==this->name"));
}

TEST(SyntaxTree, FunctionDeclarationParameters)
{
    const Source source("Define f(a, Opt b) EndDefine");
    const auto body = [&]() { return new Statements(source.at(19), {}); };
    // The parenthesis, not the keyword Define: a declaration covers its parameters and body until
    // an enclosing statement widens it.
    const SourcePosition begin = source.at(8);

    // (a, Opt b) has one mandatory parameter; the range ends with the body.
    const FunctionDeclaration declaration(begin, false, false, 1,
                                          {{"a", true, false}, {"b", false, true}}, {}, body());
    expectRange(declaration, source, 8, 19);
    // The parameters a and b are not entered as locals by the constructor, so the map stays empty
    // until something fills it.
    EXPECT_TRUE(declaration.locals.empty());
    EXPECT_TRUE(declaration.fnName.empty());
    // With a variable number of arguments there is nothing to name or count, so the parameter list
    // is empty and the mandatory count is 0.
    const FunctionDeclaration variadic(begin, true, true, 0, {}, {}, body());
    EXPECT_TRUE(variadic.hasVariableNumberOfArgs);

    struct Case
    {
        bool hasVariableNumberOfArgs;
        std::int32_t nMandatoryParameters;
        std::vector<Param> params;
        std::string check;
    };
    // Mandatory parameters come first: the first nMandatoryParameters entries must not be optional
    // and the rest must be. With a count of 1, an optional a at index 0 fails; with a count of 0,
    // a non-optional a fails. The last row is refused because an optional parameter cannot be
    // passed by reference.
    const std::vector<Case> cases = {
        {true, 0, {{"a", false, false}}, "params.size()==0"},
        {true, 1, {}, "nMandatoryParameters==0"},
        {false, 2, {{"a", false, false}}, "nMandatoryParameters<=static_cast<int>(params.size())"},
        {false, 1, {{"a", false, true}}, "!params[a].opt"},
        {false, 0, {{"a", false, false}}, "params[a].opt"},
        {false, 0, {{"a", true, true}}, "!params[a].byRef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        EXPECT_DEATH(FunctionDeclaration(begin, false, c.hasVariableNumberOfArgs,
                                         c.nMandatoryParameters, c.params, {}, body()),
                     assertionFailure(c.check));
    }
}

TEST(SyntaxTree, DefineGivesTheDeclarationItsRangeAndName)
{
    const Source source("Define f() EndDefine");
    const boost::intrusive_ptr<FunctionDeclaration> declaration = emptyFunction(source, 8);
    // The statement writes to the declaration it is given. The declaration starts as the single
    // position 8 without a name, and afterwards it spans 0 to 19 like the statement and is called
    // f.
    const DefineStatement define(source.at(0), source.at(19), source.identifier(7, 7), declaration);
    EXPECT_EQ(define.name, "f");
    EXPECT_EQ(declaration->fnName, "f");
    EXPECT_EQ(declaration->beginSourcePosition, define.beginSourcePosition);
    EXPECT_EQ(declaration->endSourcePosition, define.endSourcePosition);
}

} // namespace
} // namespace Zarta::AST
