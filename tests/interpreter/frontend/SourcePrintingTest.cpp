// Tests of the source printing of syntax-tree nodes: the exact one-line text of every node
// class, the stream operators, and the texts taken back from the source lines.
#include "SyntaxTreeTesting.h"
#include "frontend/AST.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ios>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta::AST {
namespace {

using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;
using Testing::Source;

using NodePtr = boost::intrusive_ptr<ParsedObject>;
using ExpPtr = boost::intrusive_ptr<Expression>;
using StmtPtr = boost::intrusive_ptr<Statement>;
using IdPtr = boost::intrusive_ptr<Identifier>;
using StmtsPtr = boost::intrusive_ptr<Statements>;

// The class list expands this once per node class. A class that became abstract, for instance
// through a pure virtual method it does not implement, stops the build with its name in the
// message; LiteralExpression alone is let off. The list passes two arguments, so the macro has to
// accept acceptKind although it does not use it.
#define ZARTA_AST_EXPECT_CONCRETE(Class, acceptKind)                                               \
    static_assert(!std::is_abstract_v<Class> || std::is_same_v<Class, LiteralExpression>,          \
                  #Class " must stay concrete");
ZARTA_AST_NODE_CLASSES(ZARTA_AST_EXPECT_CONCRETE)
#undef ZARTA_AST_EXPECT_CONCRETE

// The text of an Identifier named name that the name check has not resolved.
std::string u(const std::string& name)
{
    // These are the values of a default VarData: depth -2, index -1 and no flag set. The flags
    // read 0 because a fresh stream writes Booleans as digits.
    return name + "{-2, -1, isCap=0, isIt=0, isII=0}";
}

// One line of source text from which nodes are built over the occurrences of fragments of it.
class Src
{
public:
    // Both members are built from the same line, so an index found in text is also the index of
    // that character in source.
    explicit Src(const std::string& line) : text(line), source(line) {}

    // The index of the first character of the n-th (from 0) occurrence of fragment.
    std::int32_t first(const std::string& fragment, int n = 0) const
    {
        // Each search restarts one character after the previous hit, and hits inside longer words
        // count too, so callers must count substrings, not words. In "[x^2 | x In L And x > 0]",
        // occurrences 0, 1 and 2 of "x" are at 1, 7 and 18.
        std::size_t at = text.find(fragment);
        for (int i = 0; i < n && at != std::string::npos; ++i)
            at = text.find(fragment, at + 1);
        if (at == std::string::npos) {
            // A method that returns a value cannot use the ASSERT macros, so a missing fragment is
            // recorded as a failure and index 0 is returned to let the case carry on.
            ADD_FAILURE() << "\"" << fragment << "\" #" << n << " not in \"" << text << "\"";
            return 0;
        }
        return static_cast<std::int32_t>(at);
    }
    // The index of the last character of that occurrence.
    std::int32_t last(const std::string& fragment, int n = 0) const
    {
        // The result is inclusive: a two-character fragment found at 3 ends at 4. For a fragment
        // of one character first and last agree, which is why many cases pass begin(";") or
        // begin("]") as the end of a node.
        return first(fragment, n) + static_cast<std::int32_t>(fragment.length()) - 1;
    }

    SourcePosition begin(const std::string& fragment, int n = 0) const
    {
        return source.at(first(fragment, n));
    }
    SourcePosition end(const std::string& fragment, int n = 0) const
    {
        return source.at(last(fragment, n));
    }
    // The token spans the fragment from its first to its last character, both included, so its
    // text is the fragment itself.
    Token token(TokenType type, const std::string& fragment, int n = 0) const
    {
        return source.token(type, first(fragment, n), last(fragment, n));
    }
    IdPtr id(const std::string& fragment, int n = 0) const
    {
        return new Identifier(token(LexerNS::TT_IDENTIFIER, fragment, n));
    }
    ExpPtr integer(const std::string& fragment, int n = 0) const
    {
        return new IntLiteral(token(LexerNS::TT_INT_LITERAL, fragment, n));
    }
    // A string literal over fragment, which includes its quotes; its value is not printed.
    ExpPtr string(const std::string& fragment, int n = 0) const
    {
        return new StringLiteral(begin(fragment, n), end(fragment, n), "value");
    }
    // A two-operand node of class B whose operator is the n-th occurrence of op.
    template <typename B>
    ExpPtr binary(ExpPtr left, const std::string& op, int n, TokenType type, ExpPtr right) const
    {
        // The operator is handed over as a range of the source, not as a string. What is printed
        // between the operands is therefore the spelling in the line. The count n refers to the
        // whole line, not to the part between the two operands.
        return new B(std::move(left), begin(op, n), end(op, n), type, std::move(right));
    }
    StmtsPtr statements(std::vector<StmtPtr> list) const
    {
        // The list is placed at the first character of the line wherever its statements really
        // are, and it may be empty.
        return new Statements(source.at(0), std::move(list));
    }
    // name := value; over the n-th occurrence of "name := value;".
    StmtPtr assign(const std::string& name, const std::string& value, int n = 0) const
    {
        const std::string whole = name + " := " + value + ";";
        // Searching for the whole statement lets the value tell two assignments to the same name
        // apart. In "Try x := 1; UponError e Do x := 2; EndTry", assign("x", "2") finds its text
        // at 27, without the caller counting the x before it.
        const std::int32_t at = first(whole, n);
        // The 4 is the length of " := ". With the name at 27 and one character long, the value is
        // at 32, and the semicolon at 27 + 7 - 1 = 33.
        const std::int32_t valueAt = at + static_cast<std::int32_t>(name.length()) + 4;
        return new AssignmentStatement(
            new Identifier(source.token(LexerNS::TT_IDENTIFIER, at,
                                        at + static_cast<std::int32_t>(name.length()) - 1)),
            new IntLiteral(source.token(LexerNS::TT_INT_LITERAL, valueAt,
                                        valueAt + static_cast<std::int32_t>(value.length()) - 1)),
            source.at(at + static_cast<std::int32_t>(whole.length()) - 1));
    }

    const std::string text;
    const Source source;
};

// The text that node's dumpAsString writes to a fresh stream.
std::string printed(const ParsedObject& node)
{
    // A fresh stream has default formatting, so flags appear as 0 or 1 whatever another test has
    // set on its own stream.
    std::ostringstream out;
    node.dumpAsString(out);
    return out.str();
}

// The node is described by a function, not stored ready-made, so it is built while the trace with
// the case's name is active. A fragment that Src cannot find is then reported under that name.
struct Case
{
    std::string name;
    std::function<NodePtr()> build;
    std::string expected;
};

// Each node is written three times, through dumpAsString and through the operators for a pointer
// and for a reference, and all three must match. A null node fails the ASSERT, which leaves this
// function and skips the cases after it.
void expectPrinted(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Src used inside build is usually a local of that function and is gone when the node
        // is printed. The positions in the node must therefore keep the source line alive on their
        // own.
        const NodePtr node = c.build();
        ASSERT_TRUE(node);
        EXPECT_EQ(printed(*node), c.expected);
        // The two stream operators write the same text.
        std::ostringstream byPointer;
        byPointer << node;
        EXPECT_EQ(byPointer.str(), c.expected);
        std::ostringstream byReference;
        byReference << *node;
        EXPECT_EQ(byReference.str(), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Stream operators and the default body

TEST(SourcePrinting, ReturnsTheStreamItWasGiven)
{
    const Src s("x");
    const IdPtr x = s.id("x");
    std::ostringstream out;
    // Addresses are compared because an equal copy would not do: chained output relies on getting
    // the very same stream back. The three writes then follow one another in out.
    EXPECT_EQ(&x->dumpAsString(out), &out);
    EXPECT_EQ(&(out << x), &out);
    EXPECT_EQ(&(out << *x), &out);
    EXPECT_EQ(out.str(), u("x") + u("x") + u("x"));
}

// Boost's own stream operator for intrusive_ptr writes the raw address. The front end's operator
// has to be chosen instead for pointers to the base classes, and the call must still reach the
// printing of the actual class, here a sum.
TEST(SourcePrinting, PointerToABaseClassPrintsTheNodeNotTheAddress)
{
    const Src s("a + b");
    const ExpPtr sum = s.binary<SumExpression>(s.id("a"), "+", 0, LexerNS::TT_PLUS, s.id("b"));
    const NodePtr root = sum;
    std::ostringstream out;
    out << root << "|" << sum;
    EXPECT_EQ(out.str(), u("a") + "+" + u("b") + "|" + u("a") + "+" + u("b"));
}

// A null pointer must be caught before the node is used. Two pointer types are tried, since the
// operator has to accept each of them.
TEST(SourcePrinting, EmptyPointerPrintsNothing)
{
    std::ostringstream out;
    out << ExpPtr() << StmtsPtr();
    EXPECT_EQ(out.str(), "");
}

// The text of a statement ends in a semicolon and a blank, with no line end, and what the stream
// already holds stays in front of it.
TEST(SourcePrinting, TextIsAppendedWithoutNewline)
{
    const Src s("x;");
    const StmtPtr eval = new EvalStatement(s.id("x"), s.begin(";"));
    std::ostringstream out;
    out << "before ";
    out << eval;
    EXPECT_EQ(out.str(), "before " + u("x") + "; ");
}

TEST(SourcePrinting, FailedStreamSwallowsTheText)
{
    const Src s("x");
    std::ostringstream out;
    // With failbit set, ordinary insertions write nothing. Text sent straight to the stream buffer
    // would get past that state and show up in the string read at the end.
    out.setstate(std::ios::failbit);
    out << s.id("x");
    out.clear();
    EXPECT_EQ(out.str(), "");
}

// An expression class defined outside the front end, without a printing rule of its own.
class ForeignExpression : public Expression
{
public:
    ForeignExpression(SourcePosition begin, SourcePosition end)
        : Expression(std::move(begin), std::move(end))
    {}
    // The body is empty, so a printer that worked by sending a visitor to the node would write
    // nothing for it. The text has to come from the inherited dumpAsString.
    void accept(ParsedObjectVisitor*) override {}
};

TEST(SourcePrinting, ClassWithoutItsOwnRulePrintsItsSourceText)
{
    const Src s("Print  f(1,  2);");
    // The range runs from f to the closing parenthesis, and both blanks after the comma are kept
    // because the characters are copied from the line.
    const ExpPtr foreign = new ForeignExpression(s.begin("f"), s.end(")"));
    EXPECT_EQ(printed(*foreign), "f(1,  2)");
    // Inside a node of the front end it is printed by the same default.
    const StmtPtr print =
        new PrintStatement(s.begin("Print"), s.end(";"), LexerNS::TT_PRINT, {foreign}, nullptr);
    // Two spacing rules meet here. Print writes its own single blank where the source has two,
    // while the argument keeps its double blank from the source.
    EXPECT_EQ(printed(*print), "Print f(1,  2); ");
}

// ---------------------------------------------------------------------------------------------
// Identifiers

TEST(SourcePrinting, IdentifierShowsItsCompileTimeAddress)
{
    struct AddressCase
    {
        std::string name;
        VarData varData;
        std::string expected;
    };
    // The flags are printed in another order than the constructor takes them: isCap comes first in
    // the text, but isIterationVar comes first among the arguments. So VarData(1, 12, false, true,
    // false) gives isCap=1, isIt=0. Swapping the two on either side would break the captured and
    // iteration cases.
    const std::vector<AddressCase> cases = {
        {"not resolved", VarData(), "abc{-2, -1, isCap=0, isIt=0, isII=0}"},
        {"local", VarData(0, 0, false, false, false), "abc{0, 0, isCap=0, isIt=0, isII=0}"},
        {"captured value", VarData(1, 12, false, true, false),
         "abc{1, 12, isCap=1, isIt=0, isII=0}"},
        {"iteration variable", VarData(3, 0, true, false, false),
         "abc{3, 0, isCap=0, isIt=1, isII=0}"},
        {"implicit top-level import", VarData(StaticEnv::TOP_LEVEL, -1, false, false, true),
         "abc{-1, -1, isCap=0, isIt=0, isII=1}"},
    };
    const Src s("abc");
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        const IdPtr id = s.id("abc");
        // The address is a plain field that can be set after construction, and printing reads its
        // value at the time of the call.
        id->varData = c.varData;
        EXPECT_EQ(printed(*id), c.expected);
    }
}

TEST(SourcePrinting, IdentifierFlagsFollowTheStreamsBooleanFormat)
{
    const Src s("abc");
    const IdPtr id = s.id("abc");
    // In hexadecimal 12 and 10 would appear as c and a, so this address reveals whether std::hex
    // reached the integers.
    id->varData = VarData(12, 10, false, true, false);
    std::ostringstream out;
    out << std::boolalpha << std::hex << id;
    // The integers stay decimal; the flags are written as the stream writes Booleans.
    EXPECT_EQ(out.str(), "abc{12, 10, isCap=true, isIt=false, isII=false}");
}

// ---------------------------------------------------------------------------------------------
// Two-operand operators

// A factory of one two-operand class.
using BinaryFactory = std::function<ExpPtr(const Src&, const std::string& op, TokenType type)>;

// The returned function hides the class B behind one common type, so all the operators fit in a
// single table. It expects a source line in which a and b occur as the operands and op between
// them.
template <typename B> BinaryFactory binaryOf()
{
    return [](const Src& s, const std::string& op, TokenType type) {
        return s.binary<B>(s.id("a"), op, 0, type, s.id("b"));
    };
}

TEST(SourcePrinting, EveryBinaryClassPrintsItsOperatorAsWritten)
{
    struct BinaryCase
    {
        std::string source;
        std::string op;
        TokenType type;
        BinaryFactory make;
        std::string expected;
    };
    const std::string a = u("a");
    const std::string b = u("b");
    // Blanks surround the operators that are words, Or, And and isin, and no others. The spacing
    // of the source does not matter: "a  Or  b" comes out with one blank on each side, and "a + b"
    // with none.
    const std::vector<BinaryCase> cases = {
        {"a  Or  b", "Or", LexerNS::TT_OR, binaryOf<OrExpression>(), a + " Or " + b},
        {"a And b", "And", LexerNS::TT_AND, binaryOf<AndExpression>(), a + " And " + b},
        {"a isin b", "isin", LexerNS::TT_ISIN, binaryOf<IsInExpression>(), a + " isin " + b},
        {"a = b", "=", LexerNS::TT_EQUAL, binaryOf<EqualExpression>(), a + "=" + b},
        {"a <> b", "<>", LexerNS::TT_NOT_EQUAL, binaryOf<NotEqualExpression>(), a + "<>" + b},
        {"a < b", "<", LexerNS::TT_LT, binaryOf<LessThanExpression>(), a + "<" + b},
        {"a <= b", "<=", LexerNS::TT_LE, binaryOf<LessOrEqualExpression>(), a + "<=" + b},
        {"a > b", ">", LexerNS::TT_GT, binaryOf<GreaterThanExpression>(), a + ">" + b},
        {"a >= b", ">=", LexerNS::TT_GE, binaryOf<GreaterOrEqualExpression>(), a + ">=" + b},
        {"a .. b", "..", LexerNS::TT_DOTDOT, binaryOf<DotDotExpression>(), a + ".." + b},
        {"a + b", "+", LexerNS::TT_PLUS, binaryOf<SumExpression>(), a + "+" + b},
        {"a - b", "-", LexerNS::TT_MINUS, binaryOf<SubtractionExpression>(), a + "-" + b},
        {"a * b", "*", LexerNS::TT_STAR, binaryOf<ProductExpression>(), a + "*" + b},
        {"a / b", "/", LexerNS::TT_SLASH, binaryOf<DivisionExpression>(), a + "/" + b},
        {"a % b", "%", LexerNS::TT_MOD, binaryOf<ModuloExpression>(), a + "%" + b},
        {"a : b", ":", LexerNS::TT_COLON, binaryOf<ColonExpression>(), a + ":" + b},
        {"a ^ b", "^", LexerNS::TT_POWER, binaryOf<PowerExpression>(), a + "^" + b},
        {"a :: b", "::", LexerNS::TT_COLONCOLON, binaryOf<ScopedExpression>(), a + "::" + b},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(c.source);
        // A new Src is made for each case, since the operator's position is looked up in that
        // case's own line.
        const Src s(c.source);
        EXPECT_EQ(printed(*c.make(s, c.op, c.type)), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Expressions

TEST(SourcePrinting, Expressions)
{
    const std::vector<Case> cases = {
        {"no parentheses are added around a sum",
         [] {
             // The parentheses exist only in the source; the tree expresses the grouping by making
             // the sum an operand of the product. The printed a*b+c would therefore be read back
             // as a different expression, so this text must not be used as input in place of the
             // original.
             const Src s("a*(b+c)");
             const ExpPtr sum =
                 s.binary<SumExpression>(s.id("b"), "+", 0, LexerNS::TT_PLUS, s.id("c"));
             return s.binary<ProductExpression>(s.id("a"), "*", 0, LexerNS::TT_STAR, sum);
         },
         u("a") + "*" + u("b") + "+" + u("c")},
        {"nested keyword and symbol operators",
         [] {
             const Src s("a>1 AND NOT b");
             const ExpPtr left =
                 s.binary<GreaterThanExpression>(s.id("a"), ">", 0, LexerNS::TT_GT, s.integer("1"));
             // The two kinds of operator get their spelling from different places. AND is read
             // from the source range and keeps its capitals, while a unary operator prints the
             // string given last, so NOT in the line becomes Not.
             const ExpPtr right = new NotExpression(s.begin("NOT"), s.id("b"), "Not");
             return s.binary<AndExpression>(left, "AND", 0, LexerNS::TT_AND, right);
         },
         u("a") + ">1 AND Not " + u("b")},
        {"unary minus",
         [] {
             // The blank between sign and operand is dropped; a word such as Not gets one instead,
             // as two cases further on shows.
             const Src s("- x");
             return ExpPtr(new UnaryMinusExpression(s.begin("-"), s.id("x"), "-"));
         },
         "-" + u("x")},
        {"unary plus of a literal",
         [] {
             const Src s("+7");
             return ExpPtr(new UnaryPlusExpression(s.begin("+"), s.integer("7"), "+"));
         },
         "+7"},
        {"not",
         [] {
             const Src s("Not x");
             return ExpPtr(new NotExpression(s.begin("Not"), s.id("x"), "Not"));
         },
         "Not " + u("x")},
        {"big integer literal",
         [] {
             // Thirty digits do not fit in a 64-bit integer. They come out whole because the text
             // of the token is printed.
             const std::string digits = "123456789012345678901234567890";
             return Src(digits).integer(digits);
         },
         "123456789012345678901234567890"},
        {"integer literal with leading zeros",
         [] {
             // Printing the value instead of the token text would give 7 here, and 1.5 for the
             // next case.
             const Src s("007");
             return ExpPtr(new IntLiteral(s.token(LexerNS::TT_INT_LITERAL, "007")));
         },
         "007"},
        {"decimal literal keeps its digits",
         [] {
             const Src s("1.50");
             return ExpPtr(new FloatLiteral(s.token(LexerNS::TT_FLOAT_LITERAL, "1.50")));
         },
         "1.50"},
        {"decimal literal of an integer value",
         [] {
             const Src s("2.000");
             return ExpPtr(new FloatLiteral(s.token(LexerNS::TT_FLOAT_LITERAL, "2.000")));
         },
         "2.000"},
        {"string literal keeps its quotes and escapes",
         [] { return Src(R"(x := "a\"b\\c\n";)").string(R"("a\"b\\c\n")"); }, R"("a\"b\\c\n")"},
        {"empty string literal", [] { return Src(R"("")").string(R"("")"); }, R"("")"},
        {"string literal in single quotes", [] { return Src("'it'").string("'it'"); }, "'it'"},
        {"Boolean as written",
         [] {
             const Src s("true");
             return ExpPtr(new BoolLiteral(s.begin("true"), s.end("true"), LexerNS::TT_TRUE));
         },
         "true"},
        {"Boolean in capitals",
         [] {
             // A Boolean keeps the spelling of the source. The token type gives the truth value,
             // and a text derived from it could not tell FALSE from False.
             const Src s("FALSE");
             return ExpPtr(new BoolLiteral(s.begin("FALSE"), s.end("FALSE"), LexerNS::TT_FALSE));
         },
         "FALSE"},
        {"fully qualified identifier",
         [] {
             const Src s("$pkg.f");
             return ExpPtr(new FullyQualifiedIdentifier(s.token(LexerNS::TT_PACKAGE_NAME, "$pkg"),
                                                        "$pkg",
                                                        s.token(LexerNS::TT_IDENTIFIER, "f")));
         },
         "$pkg.f"},
        {"fully qualified identifier through an alias prints the package",
         [] {
             // The source names the package by the alias $A, but the second argument holds the
             // full name, and that is what gets printed. The output is therefore independent of
             // the aliases in force.
             const Src s("$A.f");
             return ExpPtr(new FullyQualifiedIdentifier(s.token(LexerNS::TT_PACKAGE_NAME, "$A"),
                                                        "$Long",
                                                        s.token(LexerNS::TT_IDENTIFIER, "f")));
         },
         "$Long.f"},
        {"field access",
         [] {
             // The field name is passed as a token, not as an Identifier node, so it appears
             // without an address in braces. The blanks around the dot are not kept.
             const Src s("r . name");
             return ExpPtr(
                 new FieldAccessExpression(s.id("r"), s.token(LexerNS::TT_IDENTIFIER, "name")));
         },
         u("r") + ".name"},
        {"indexed access",
         [] {
             const Src s("L[1,  i]");
             return ExpPtr(
                 new IndexedAccessExpression(s.id("L"), {s.integer("1"), s.id("i")}, s.begin("]")));
         },
         u("L") + "[1, " + u("i") + "]"},
        {"call with a reference argument",
         [] {
             // The first value of each argument marks it as passed by reference and puts "Ref " in
             // front of the expression; the second argument, without the mark, prints its
             // expression alone.
             const Src s("f(Ref a, 2)");
             return ExpPtr(new InvocationExpression(
                 s.id("f"), nullptr, {{true, s.id("a"), false}, {false, s.integer("2"), false}},
                 s.begin(")"), ""));
         },
         u("f") + "(Ref " + u("a") + ", 2)"},
        {"call without arguments",
         [] {
             const Src s("f()");
             return ExpPtr(new InvocationExpression(s.id("f"), nullptr, {}, s.begin(")"), ""));
         },
         u("f") + "()"},
        {"call passing on the variable arguments",
         [] {
             // The token pointer, not the argument list, makes the difference here. Both this call
             // and the one before it have an empty list, but a non-null pointer gives (...) and a
             // null one gives ().
             const Src s("f(...)");
             return ExpPtr(new InvocationExpression(
                 s.id("f"), std::make_shared<Token>(s.token(LexerNS::TT_OPEN_PAREN, "(")), {},
                 s.begin(")"), ""));
         },
         u("f") + "(...)"},
        {"empty list",
         [] {
             const Src s("[ ]");
             return ExpPtr(new ListExpression(s.begin("["), s.begin("]"), {}));
         },
         "[]"},
        {"list",
         [] {
             const Src s("[1,2,x]");
             return ExpPtr(new ListExpression(s.begin("["), s.begin("]"),
                                              {s.integer("1"), s.integer("2"), s.id("x")}));
         },
         "[1, 2, " + u("x") + "]"},
        {"selection comprehension",
         [] {
             // The bound variable before In is a token and prints as plain x. The x of the
             // condition is an Identifier, taken from the second occurrence, and prints with its
             // address.
             const Src s("[x In L | x > 0]");
             const ExpPtr condition = s.binary<GreaterThanExpression>(
                 s.id("x", 1), ">", 0, LexerNS::TT_GT, s.integer("0"));
             return ExpPtr(new IdInExpSuchThatExp(s.begin("["), s.begin("]"),
                                                  s.token(LexerNS::TT_IDENTIFIER, "x"), s.id("L"),
                                                  condition));
         },
         "[x In " + u("L") + " | " + u("x") + ">0]"},
        {"mapping comprehension with a condition",
         [] {
             // The three uses of x are separate occurrences: 0 is the element, 1 the bound
             // variable and 2 the condition. The constructor takes the variable first although the
             // element is printed first.
             const Src s("[x^2 | x In L And x > 0]");
             const ExpPtr element =
                 s.binary<PowerExpression>(s.id("x"), "^", 0, LexerNS::TT_POWER, s.integer("2"));
             const ExpPtr condition = s.binary<GreaterThanExpression>(
                 s.id("x", 2), ">", 0, LexerNS::TT_GT, s.integer("0"));
             return ExpPtr(new ExpSuchThatIdInExpAndExp(s.begin("["), s.begin("]"),
                                                        s.token(LexerNS::TT_IDENTIFIER, "x", 1),
                                                        element, s.id("L"), condition));
         },
         "[" + u("x") + "^2 | x In " + u("L") + " And " + u("x") + ">0]"},
        {"mapping comprehension without a condition",
         [] {
             // A null condition removes the " And " as well, so the text goes from the list
             // straight to the closing bracket.
             const Src s("[y | y In L]");
             return ExpPtr(new ExpSuchThatIdInExpAndExp(s.begin("["), s.begin("]"),
                                                        s.token(LexerNS::TT_IDENTIFIER, "y", 1),
                                                        s.id("y"), s.id("L"), nullptr));
         },
         "[" + u("y") + " | y In " + u("L") + "]"},
        {"cartesian product",
         [] {
             // The node takes a flat list of operands and no operator tokens, so the "><" between
             // them is supplied by the printing itself.
             const Src s("A >< B >< C");
             return ExpPtr(new CartesianProductExpression({s.id("A"), s.id("B"), s.id("C")}));
         },
         u("A") + "><" + u("B") + "><" + u("C")},
        {"summation",
         [] {
             // Operators and operands are two parallel lists, with one operator fewer than
             // operands. Operator i is printed between operands i and i + 1: the minus after a,
             // the plus after b.
             const Src s("a - b + c");
             return ExpPtr(new SummationExpression(
                 {s.id("a"), s.id("b"), s.id("c")},
                 {s.token(LexerNS::TT_MINUS, "-"), s.token(LexerNS::TT_PLUS, "+")}));
         },
         u("a") + "-" + u("b") + "+" + u("c")},
        {"multiplication",
         [] {
             const Src s("a * b / c % d : e");
             return ExpPtr(new MultiplicationExpression(
                 {s.id("a"), s.id("b"), s.id("c"), s.id("d"), s.id("e")},
                 {s.token(LexerNS::TT_STAR, "*"), s.token(LexerNS::TT_SLASH, "/"),
                  s.token(LexerNS::TT_MOD, "%"), s.token(LexerNS::TT_COLON, ":")}));
         },
         u("a") + "*" + u("b") + "/" + u("c") + "%" + u("d") + ":" + u("e")},
        {"record",
         [] {
             // The names on the left are Identifier nodes and so show an address, unlike the name
             // in a field access.
             const Src s("Record[a := 1, b := x]");
             return ExpPtr(
                 new RecordExpression(s.begin("Record"), s.begin("]"),
                                      {{s.id("a"), s.integer("1")}, {s.id("b"), s.id("x")}}));
         },
         "Record[" + u("a") + " := 1, " + u("b") + " := " + u("x") + "]"},
        {"empty record",
         [] {
             const Src s("Record[]");
             return ExpPtr(new RecordExpression(s.begin("Record"), s.begin("]"), {}));
         },
         "Record[]"},
        {"lambda",
         [] {
             // Two blanks precede EndLambda: the Return statement ends its text with one, and the
             // statement list adds another after each statement. The x of the body is the second
             // occurrence, since the first is the parameter, which prints as a bare name.
             const Src s("Lambda(x) Return x; EndLambda");
             const StmtsPtr body =
                 s.statements({new ReturnStatement(s.begin("Return"), s.begin(";"), s.id("x", 1))});
             const boost::intrusive_ptr<FunctionDeclaration> declaration = new FunctionDeclaration(
                 s.begin("("), true, false, 1, {{"x", false, false}}, {}, body);
             return ExpPtr(
                 new LambdaExpression(s.begin("Lambda"), s.end("EndLambda"), declaration));
         },
         "Lambda (x) Return " + u("x") + ";  EndLambda"},
        {"implicit product between compatibility markers",
         [] {
             const Src s("${x y}$");
             // The parser stands a token with the text "*" for the missing operator.
             const Src star("*");
             // The line in s has no "*" to point at, so the operator's range comes from a second
             // line of its own. A node may thus hold positions in different lines, and printing
             // must read each from the line it belongs to.
             const ExpPtr product = new ProductExpression(s.id("x"), star.begin("*"), star.end("*"),
                                                          LexerNS::TT_STAR, s.id("y"));
             // The dollar sign occurs at both ends of the line; occurrence 1 is the closing one,
             // so the node covers the markers too.
             return ExpPtr(new BackwardCompatibleExp(s.begin("$"), s.end("$", 1), product));
         },
         "${" + u("x") + "*" + u("y") + "}$"},
        {"IsDefined",
         [] {
             const Src s("IsDefined( x )");
             return ExpPtr(new IsDefinedExp(s.begin("IsDefined"), s.begin(")"), s.id("x")));
         },
         "IsDefined(" + u("x") + ")"},
    };
    expectPrinted(cases);
}

// ---------------------------------------------------------------------------------------------
// Declarations

// The declaration of x[1..3, 5] in s.
boost::intrusive_ptr<IndeterminateDeclaration> indexedX(const Src& s)
{
    // Each pair holds the lower and the upper end of one index range. A null upper end stands for
    // a single index: the first pair prints as 1..3 and the second as 5, without dots.
    return new IndeterminateDeclaration(
        s.id("x"), {{s.integer("1"), s.integer("3")}, {s.integer("5"), nullptr}}, s.begin("]"));
}

TEST(SourcePrinting, Declarations)
{
    const std::vector<Case> cases = {
        {"indeterminate with ranges and a single index",
         [] { return NodePtr(indexedX(Src("x[1..3, 5]"))); }, u("x") + "[1..3, 5]"},
        {"indeterminate without indices",
         [] {
             // With an empty list of ranges the brackets are left out altogether, not printed
             // empty.
             const Src s("y");
             return NodePtr(new IndeterminateDeclaration(s.id("y"), {}, s.begin("y")));
         },
         u("y")},
        {"ring with characteristic and indeterminates",
         [] {
             const Src s("ZZ/(7)[x]");
             return NodePtr(
                 new RingDefinition(s.id("ZZ"), s.integer("7"),
                                    {new IndeterminateDeclaration(s.id("x"), {}, s.begin("x"))},
                                    s.token(LexerNS::TT_CLOSED_SQUARE, "]"), s.begin("]")));
         },
         u("ZZ") + "/(7)[" + u("x") + "]"},
        {"ring with only a characteristic",
         [] {
             // An empty list of indeterminates leaves out the square brackets, and a null
             // characteristic, as in the next case, leaves out the "/(...)".
             const Src s("ZZ/(7)");
             return NodePtr(new RingDefinition(s.id("ZZ"), s.integer("7"), {},
                                               s.token(LexerNS::TT_CLOSED_PAREN, ")"),
                                               s.begin(")")));
         },
         u("ZZ") + "/(7)"},
        {"ordering is not printed",
         [] {
             // The node's range reaches to the end of Lex, but the text is put together from the
             // name and the indeterminates, so the ordering is lost. Two rings that differ only in
             // their ordering print alike.
             const Src s("QQ[x[1..3, 5],y], Lex");
             return NodePtr(new RingDefinition(
                 s.id("QQ"), nullptr,
                 {indexedX(s), new IndeterminateDeclaration(s.id("y"), {}, s.begin("y"))},
                 s.token(LexerNS::TT_LEX, "Lex"), s.end("Lex")));
         },
         u("QQ") + "[" + u("x") + "[1..3, 5], " + u("y") + "]"},
        {"function with a variable number of arguments",
         [] {
             // The second flag marks a variable number of arguments and yields (...) although the
             // parameter list is empty. The text ends in two blanks, one from the Return statement
             // and one from the statement list.
             const Src s("(...) Return 1;");
             return NodePtr(new FunctionDeclaration(
                 s.begin("("), true, true, 0, {}, {},
                 s.statements(
                     {new ReturnStatement(s.begin("Return"), s.begin(";"), s.integer("1"))})));
         },
         "(...) Return 1;  "},
        {"function with reference and optional parameters and every kind of import",
         [] {
             const Src s("(Ref a, b, Opt c) TopLevel t; ImportByRef r; ImportByValue v;");
             std::vector<Import> imports = {
                 Import(s.id("t"), "t", Import::IT_TOPLEVEL, false),
                 Import(s.id("r"), "r", Import::IT_BYREF, false),
                 Import(s.id("v"), "v", Import::IT_BYVALUE, false),
                 Import(nullptr, "g", Import::IT_TOPLEVEL, true),
             };
             // Element 2 is the import by value, the one kind whose text shows this index and its
             // source identifier in a comment. The field has to be set before the list is given to
             // the declaration below.
             imports[2].byValueIndex = 3;
             return NodePtr(new FunctionDeclaration(
                 s.begin("("), false, false, 2,
                 {{"a", true, false}, {"b", false, false}, {"c", false, true}}, imports,
                 s.statements({})));
         },
         "(Ref a, b, Opt c) TopLevel t; ImportByRef r; ImportByValue v; /* byValueIndex=3 "
         "source=" +
             u("v") + " */TopLevel /* (inferred) */ g; "},
    };
    expectPrinted(cases);
}

// ---------------------------------------------------------------------------------------------
// Simple statements

TEST(SourcePrinting, SimpleStatements)
{
    const std::vector<Case> cases = {
        {"two empty statements",
         [] {
             // This fixes the spacing used in all the longer texts. An empty statement writes "; "
             // and the list adds one blank after each statement, so two of them give ";  ;  ". An
             // empty list writes nothing, as the next case shows.
             const Src s("; ;");
             return NodePtr(s.statements({new EmptyStatement(s.begin(";"), s.begin(";")),
                                          new EmptyStatement(s.begin(";", 1), s.begin(";", 1))}));
         },
         ";  ;  "},
        {"no statements", [] { return NodePtr(Src("x").statements({})); }, ""},
        {"expression",
         [] {
             const Src s("x;");
             return NodePtr(new EvalStatement(s.id("x"), s.begin(";")));
         },
         u("x") + "; "},
        {"assignment", [] { return NodePtr(Src("x := 1;").assign("x", "1")); }, u("x") + " := 1; "},
        {"ring assignment",
         [] {
             // Of the tokens passed here, the semicolon given to the ring definition is not
             // printed by it. The one semicolon in the text is written by the enclosing statement,
             // otherwise there would be two.
             const Src s("R ::= QQ[x];");
             return NodePtr(new RingAssignStatement(
                 s.id("R"),
                 new RingDefinition(s.id("QQ"), nullptr,
                                    {new IndeterminateDeclaration(s.id("x"), {}, s.begin("x"))},
                                    s.token(LexerNS::TT_SEMICOLON, ";"), s.begin("]")),
                 s.begin(";")));
         },
         u("R") + " ::= " + u("QQ") + "[" + u("x") + "]; "},
        {"return with a value",
         [] {
             const Src s("Return x;");
             return NodePtr(new ReturnStatement(s.begin("Return"), s.begin(";"), s.id("x")));
         },
         "Return " + u("x") + "; "},
        {"return without a value",
         [] {
             // The blank after the keyword is written even when there is no value, which leaves it
             // in front of the semicolon.
             const Src s("Return;");
             return NodePtr(new ReturnStatement(s.begin("Return"), s.begin(";"), nullptr));
         },
         "Return ; "},
        {"Source",
         [] {
             // The fragment includes the quotation marks because a string literal prints the
             // characters of its source range, not its value.
             const Src s(R"(Source "f.z";)");
             return NodePtr(new SourceStatement(s.begin("Source"), s.begin(";"),
                                                s.string(R"("f.z")"), LexerNS::TT_SOURCE));
         },
         R"(Source "f.z"; )"},
        {"Load has no blank after it",
         [] {
             // The source has a blank before the string here, and the printed text has none, so
             // the spacing comes from the printing rule for this token type. The Source and <<
             // forms do write a blank.
             const Src s(R"(Load "f.z";)");
             return NodePtr(new SourceStatement(s.begin("Load"), s.begin(";"), s.string(R"("f.z")"),
                                                LexerNS::TT_LOAD));
         },
         R"(Load"f.z"; )"},
        {"source operator",
         [] {
             const Src s(R"(<< "f.z";)");
             return NodePtr(new SourceStatement(s.begin("<<"), s.begin(";"), s.string(R"("f.z")"),
                                                LexerNS::TT_SOURCE_AS_LSHIFT));
         },
         R"(<< "f.z"; )"},
        {"Describe",
         [] {
             const Src s("Describe x;");
             return NodePtr(new DescribeStatement(s.begin("Describe"), s.begin(";"), s.id("x")));
         },
         "Describe " + u("x") + "; "},
        {"empty statement",
         [] {
             const Src s(";");
             return NodePtr(new EmptyStatement(s.begin(";"), s.begin(";")));
         },
         "; "},
        {"Break without its label",
         [] {
             // The label is handed to the node but does not appear in its text. A labelled and an
             // unlabelled Break cannot be told apart by what they print, and the same goes for
             // Continue below.
             const Src s("Break Outer;");
             return NodePtr(new BreakStatement(s.begin("Break"), s.begin(";"), "Outer"));
         },
         "Break; "},
        {"Continue without its label",
         [] {
             const Src s("Continue Outer;");
             return NodePtr(new ContinueStatement(s.begin("Continue"), s.begin(";"), "Outer"));
         },
         "Continue; "},
        {"Skip",
         [] {
             const Src s("Skip;");
             return NodePtr(new SkipStatement(s.begin("Skip"), s.begin(";")));
         },
         "Skip; "},
        {"Protect with a reason",
         [] {
             const Src s(R"(Protect x : "mine";)");
             return NodePtr(new ProtectStatement(s.begin("Protect"), s.begin(";"), s.id("x"),
                                                 s.string(R"("mine")")));
         },
         "Protect " + u("x") + R"( : "mine"; )"},
        {"Protect without a reason",
         [] {
             // A null reason drops the " : " along with the string.
             const Src s("Protect x;");
             return NodePtr(
                 new ProtectStatement(s.begin("Protect"), s.begin(";"), s.id("x"), nullptr));
         },
         "Protect " + u("x") + "; "},
        {"Unprotect",
         [] {
             const Src s("Unprotect x;");
             return NodePtr(new UnprotectStatement(s.begin("Unprotect"), s.begin(";"), s.id("x")));
         },
         "Unprotect " + u("x") + "; "},
        {"Ciao",
         [] {
             // The word is lower-case in the source and capitalised in the text. The keyword thus
             // follows from the token type, in contrast to Booleans and two-operand operators,
             // which keep their spelling.
             const Src s("ciao;");
             return NodePtr(
                 new CiaoOrQuitStatement(s.begin("ciao"), s.begin(";"), LexerNS::TT_CIAO));
         },
         "Ciao; "},
        {"Quit",
         [] {
             const Src s("quit;");
             return NodePtr(
                 new CiaoOrQuitStatement(s.begin("quit"), s.begin(";"), LexerNS::TT_QUIT));
         },
         "Quit; "},
        {"Use with a name",
         [] {
             const Src s("Use R ::= QQ[x];");
             return NodePtr(new UseStatement(
                 s.begin("Use"), s.begin(";"), s.id("R"),
                 new RingDefinition(s.id("QQ"), nullptr,
                                    {new IndeterminateDeclaration(s.id("x"), {}, s.begin("x"))},
                                    s.token(LexerNS::TT_SEMICOLON, ";"), s.begin("]"))));
         },
         "Use " + u("R") + " ::= " + u("QQ") + "[" + u("x") + "]; "},
        {"Use without a name",
         [] {
             // Without a name the "::=" disappears too, and the ring definition follows the
             // keyword directly.
             const Src s("Use QQ[x];");
             return NodePtr(new UseStatement(
                 s.begin("Use"), s.begin(";"), nullptr,
                 new RingDefinition(s.id("QQ"), nullptr,
                                    {new IndeterminateDeclaration(s.id("x"), {}, s.begin("x"))},
                                    s.token(LexerNS::TT_SEMICOLON, ";"), s.begin("]"))));
         },
         "Use " + u("QQ") + "[" + u("x") + "]; "},
        {"Time",
         [] {
             // No end position is passed, as the timed statement brings its own. It also supplies
             // the semicolon and the final blank, so Time writes only its keyword and one blank.
             const Src s("Time x := 1;");
             return NodePtr(new TimeStatement(s.begin("Time"), s.assign("x", "1")));
         },
         "Time " + u("x") + " := 1; "},
        {"Print On a stream",
         [] {
             // The last argument is the output stream named after On. It is null in the cases
             // below, and then the " On " part is missing.
             const Src s("Print x, 2 On out;");
             return NodePtr(new PrintStatement(s.begin("Print"), s.begin(";"), LexerNS::TT_PRINT,
                                               {s.id("x"), s.integer("2")}, s.id("out")));
         },
         "Print " + u("x") + ", 2 On " + u("out") + "; "},
        {"PrintLn",
         [] {
             const Src s("PrintLn x;");
             return NodePtr(new PrintStatement(s.begin("PrintLn"), s.begin(";"),
                                               LexerNS::TT_PRINTLN, {s.id("x")}, nullptr));
         },
         "PrintLn " + u("x") + "; "},
        {"PrintLn of nothing",
         [] {
             // As with an empty Return, the blank after the keyword stays, so the text is "PrintLn
             // ; ".
             const Src s("PrintLn;");
             return NodePtr(new PrintStatement(s.begin("PrintLn"), s.begin(";"),
                                               LexerNS::TT_PRINTLN, {}, nullptr));
         },
         "PrintLn ; "},
        {"Alias",
         [] {
             // The new names are Identifier nodes and show their addresses; the packages are plain
             // strings and are printed as given.
             const Src s("Alias A := $P, B := $Q.R;");
             return NodePtr(new AliasStatement(s.begin("Alias"), s.begin(";"),
                                               {{s.id("A"), "$P"}, {s.id("B"), "$Q.R"}}));
         },
         "Alias " + u("A") + " := $P, " + u("B") + " := $Q.R; "},
        {"help ends the line",
         [] {
             // The node consists of a single token that covers the whole line. Its text ends in a
             // newline, where the other statements in this table end in a blank or, for the empty
             // list, write nothing.
             const Src s("? ring ;");
             return NodePtr(new HelpStatement(s.token(LexerNS::TT_HELP, "? ring ;")));
         },
         "? ring ;\n"},
    };
    expectPrinted(cases);
}

// ---------------------------------------------------------------------------------------------
// Compound statements, definitions and packages

TEST(SourcePrinting, CompoundStatements)
{
    const std::vector<Case> cases = {
        {"If with Elif and Else",
         [] {
             // The branches form one list of conditions and bodies. The first prints as If, a
             // later one with a condition as Elif, and one with a null condition as Else. Both x
             // and 0 occur twice in the line, so the second condition asks for occurrence 1 of
             // each, while the assignments are found by their values.
             const Src s("If x>0 Then y := 1; Elif x<0 Then y := 2; Else y := 3; EndIf");
             return NodePtr(
                 new IfStatement(s.begin("If"), s.end("EndIf"),
                                 {{s.binary<GreaterThanExpression>(s.id("x"), ">", 0,
                                                                   LexerNS::TT_GT, s.integer("0")),
                                   s.statements({s.assign("y", "1")})},
                                  {s.binary<LessThanExpression>(s.id("x", 1), "<", 0,
                                                                LexerNS::TT_LT, s.integer("0", 1)),
                                   s.statements({s.assign("y", "2")})},
                                  {nullptr, s.statements({s.assign("y", "3")})}}));
         },
         "If " + u("x") + ">0 Then " + u("y") + " := 1;  Elif " + u("x") + "<0 Then " + u("y") +
             " := 2;  Else " + u("y") + " := 3;  EndIf "},
        {"If without Else and with an empty body",
         [] {
             // The empty body adds nothing, so a single blank separates Then from EndIf. With a
             // statement in the body there are two, as in the case above.
             const Src s("If c Then EndIf");
             return NodePtr(
                 new IfStatement(s.begin("If"), s.end("EndIf"), {{s.id("c"), s.statements({})}}));
         },
         "If " + u("c") + " Then EndIf "},
        {"For with Step",
         [] {
             // The loop variable is a token, so it has no address, and its := has no blanks around
             // it, unlike the one in an assignment. The label "Outer" is stored in the node but
             // left out of the text.
             const Src s("For i := 1 To 10 Step 2 Do x := 1; EndFor");
             return NodePtr(new ForStatement(s.begin("For"), s.end("EndFor"),
                                             s.token(LexerNS::TT_IDENTIFIER, "i"), s.integer("1"),
                                             s.integer("10"), s.integer("2"),
                                             s.statements({s.assign("x", "1")}), "Outer"));
         },
         "For i:=1 To 10 Step 2 Do " + u("x") + " := 1;  EndFor "},
        {"For without Step",
         [] {
             // A null step leaves out the word Step as well as the number; the text does not show
             // a default.
             const Src s("For i := 1 To n Do EndFor");
             return NodePtr(new ForStatement(s.begin("For"), s.end("EndFor"),
                                             s.token(LexerNS::TT_IDENTIFIER, "i"), s.integer("1"),
                                             s.id("n"), nullptr, s.statements({}), ""));
         },
         "For i:=1 To " + u("n") + " Do EndFor "},
        {"Foreach",
         [] {
             const Src s("Foreach e In L Do x := 1; EndForeach");
             return NodePtr(new ForeachStatement(s.begin("Foreach"), s.end("EndForeach"),
                                                 s.token(LexerNS::TT_IDENTIFIER, "e"), s.id("L"),
                                                 s.statements({s.assign("x", "1")}), ""));
         },
         "Foreach e In " + u("L") + " Do " + u("x") + " := 1;  EndForeach "},
        {"While",
         [] {
             const Src s("While c Do x := 1; EndWhile");
             return NodePtr(new WhileStatement(s.begin("While"), s.end("EndWhile"), s.id("c"),
                                               s.statements({s.assign("x", "1")}), ""));
         },
         "While " + u("c") + " Do " + u("x") + " := 1;  EndWhile "},
        {"Repeat Until",
         [] {
             // The line has two semicolons. The first closes the assignment in the body, so the
             // statement ends at occurrence 1.
             const Src s("Repeat x := 1; Until c;");
             return NodePtr(new RepeatUntilStatement(s.begin("Repeat"), s.end(";", 1),
                                                     s.statements({s.assign("x", "1")}), s.id("c"),
                                                     ""));
         },
         "Repeat " + u("x") + " := 1;  Until " + u("c") + "; "},
        {"Repeat EndRepeat",
         [] {
             // A null condition selects the EndRepeat form. No blank follows it, whereas EndWhile
             // and EndFor are followed by one.
             const Src s("Repeat x := 1; EndRepeat");
             return NodePtr(new RepeatUntilStatement(s.begin("Repeat"), s.end("EndRepeat"),
                                                     s.statements({s.assign("x", "1")}), nullptr,
                                                     ""));
         },
         "Repeat " + u("x") + " := 1;  EndRepeat"},
        {"Using",
         [] {
             const Src s("Using R Do x := 1; EndUsing");
             return NodePtr(new UsingStatement(s.begin("Using"), s.end("EndUsing"), s.id("R"),
                                               s.statements({s.assign("x", "1")})));
         },
         "Using " + u("R") + " Do " + u("x") + " := 1;  EndUsing "},
        {"Block",
         [] {
             // Both assignments are to x and are told apart by their values when they are looked
             // up. Each is followed by two blanks, the last one before EndBlock included.
             const Src s("Block x := 1; x := 2; EndBlock");
             return NodePtr(
                 new BlockStatement(s.begin("Block"), s.end("EndBlock"),
                                    s.statements({s.assign("x", "1"), s.assign("x", "2")})));
         },
         "Block " + u("x") + " := 1;  " + u("x") + " := 2;  EndBlock "},
        {"Try",
         [] {
             // The error variable is a token and prints as a bare e. The two bodies are passed
             // together at the end, the guarded one before the handler.
             const Src s("Try x := 1; UponError e Do x := 2; EndTry");
             return NodePtr(new TryStatement(
                 s.begin("Try"), s.end("EndTry"), s.token(LexerNS::TT_IDENTIFIER, "e"),
                 s.statements({s.assign("x", "1")}), s.statements({s.assign("x", "2")})));
         },
         "Try " + u("x") + " := 1;  UponError e Do " + u("x") + " := 2;  EndTry "},
        {"Define after the name check",
         [] {
             const Src s("Define f(x) Return x; EndDefine");
             // Occurrence 1 is the x after Return; occurrence 0 is the parameter. Setting its
             // address by hand takes the place of the name check, so this x prints {0, 0, ...} and
             // not the unresolved address.
             const IdPtr x = s.id("x", 1);
             x->varData = VarData(0, 0, false, false, false);
             const boost::intrusive_ptr<FunctionDeclaration> declaration = new FunctionDeclaration(
                 s.begin("("), true, false, 1, {{"x", false, false}},
                 {Import(nullptr, "f", Import::IT_TOPLEVEL, true)},
                 s.statements({new ReturnStatement(s.begin("Return"), s.begin(";"), x)}));
             // The defined name prints without an address even though it is an Identifier, and the
             // parameter list follows it without a blank, while Lambda writes one. EndDefine has
             // no blank after it.
             return NodePtr(new DefineStatement(s.begin("Define"), s.end("EndDefine"), s.id("f"),
                                                declaration));
         },
         "Define f(x) TopLevel /* (inferred) */ f; Return x{0, 0, isCap=0, isIt=0, isII=0};  "
         "EndDefine"},
        {"Package without its exports",
         [] {
             // The last two arguments carry the exported token f and the name x, and neither is
             // printed. The Export clause is missing from the text, so the output does not show
             // what the package makes visible.
             const Src s("Package $P Export f; x := 1; EndPackage");
             return NodePtr(new PackageStatement(s.begin("Package"), s.end("EndPackage"),
                                                 s.token(LexerNS::TT_PACKAGE_NAME, "$P"),
                                                 s.statements({s.assign("x", "1")}),
                                                 {s.token(LexerNS::TT_IDENTIFIER, "f")}, {"x"}));
         },
         "Package $P " + u("x") + " := 1;  EndPackage "},
        {"statements nest without newlines",
         [] {
             const Src s("While a Do If b Then Break; EndIf EndWhile");
             // The blanks add up level by level: Break writes "Break; " and its list adds one,
             // then If writes "EndIf " and the outer list adds one. That gives "Break;  EndIf
             // EndWhile " with no line end.
             const StmtPtr inner = new IfStatement(
                 s.begin("If"), s.end("EndIf"),
                 {{s.id("b"),
                   s.statements({new BreakStatement(s.begin("Break"), s.begin(";"), "")})}});
             return NodePtr(new WhileStatement(s.begin("While"), s.end("EndWhile"), s.id("a"),
                                               s.statements({inner}), ""));
         },
         "While " + u("a") + " Do If " + u("b") + " Then Break;  EndIf  EndWhile "},
    };
    expectPrinted(cases);
}

// The literal starts at character 5 of the first line, its opening quote, and ends at character 2
// of the second, its closing quote. The printed text is the rest of the first line, including its
// newline, followed by the start of the second.
TEST(SourcePrinting, LiteralOverSeveralLinesPrintsItsSourceText)
{
    // A string literal whose text runs on into the next line of the statement.
    const boost::intrusive_ptr<LexerNS::Line> first = new LexerNS::Line(1, "x := \"ab\n", nullptr);
    const boost::intrusive_ptr<LexerNS::Line> second = new LexerNS::Line(2, "cd\";\n", nullptr);
    // The lines must be linked before printing: a range over two lines can be read only by going
    // from the first to the next.
    first->next = second;
    const ExpPtr literal =
        new StringLiteral(SourcePosition(first, 5), SourcePosition(second, 2), "ab\ncd");
    EXPECT_EQ(printed(*literal), "\"ab\ncd\"");
}

} // namespace
} // namespace Zarta::AST
