// Tests of the syntax-tree visitor: double dispatch to the overload of each node's class, and
// the order in which the default bodies walk and forward.
#include "SyntaxTreeTesting.h"
#include "frontend/AST.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::AST {
namespace {

using LexerNS::SourcePosition;
using LexerNS::Token;
using Testing::Source;

using ExpPtr = boost::intrusive_ptr<Expression>;
using StmtPtr = boost::intrusive_ptr<Statement>;
using BodyPtr = boost::intrusive_ptr<Statements>;

// Each class in the list expands to "+1", so with the leading 0 the assertion sums 0 +1 +1 and so
// on at compile time. Adding a class to the list or removing one breaks the build until the
// expected number is changed too. The second macro argument is not used here.
#define ZARTA_TEST_COUNT_CLASS(Class, acceptKind) +1
static_assert(0 ZARTA_AST_NODE_CLASSES(ZARTA_TEST_COUNT_CLASS) == 75,
              "one visit overload per node class but the three roots");
#undef ZARTA_TEST_COUNT_CLASS

// Records the class of every overload reached, then runs the default body, so the record shows
// both the dispatch and the default's walking and forwarding.
class RecordingVisitor : public ParsedObjectVisitor
{
public:
    // One node can add several names: its own class first, then that of each broader overload its
    // default body forwards to, then those of its children.
    std::vector<std::string> visited;

// The call with the explicit ParsedObjectVisitor:: prefix bypasses virtual dispatch; a plain
// visit(node) would come back to this same override and recurse without end. Calls made inside the
// default body are still virtual, so forwarding lands in another recording overload. An integer
// literal therefore records "IntLiteral" and then "LiteralExpression".
#define ZARTA_TEST_RECORD_VISIT(Class, acceptKind)                                                 \
    void visit(Class* node) override                                                               \
    {                                                                                              \
        visited.push_back(#Class);                                                                 \
        ParsedObjectVisitor::visit(node);                                                          \
    }
    // Because every generated function is marked override, a listed class for which the base
    // visitor has no overload fails to compile.
    ZARTA_AST_NODE_CLASSES(ZARTA_TEST_RECORD_VISIT)
#undef ZARTA_TEST_RECORD_VISIT
};

// Records the text of every Identifier reached, in order.
class IdentifierVisitor : public ParsedObjectVisitor
{
public:
    using ParsedObjectVisitor::visit;
    // Names are joined by single blanks and the string stays empty if no Identifier is reached,
    // which is what the rows expecting "" rely on.
    std::string names;

    // Does not call the default body, as an Identifier has no children to walk. The other
    // overloads keep their defaults, and these bring the walk down to the identifiers.
    void visit(Identifier* node) override
    {
        // The separator goes in before the second and later names only, so the result has no blank
        // at either end and can be compared exactly with a string such as "a b c".
        if (!names.empty())
            names += " ";
        names += node->identifier;
    }
};

// The classes of the nodes reached when walking node with a RecordingVisitor.
std::vector<std::string> classesVisited(ParsedObject& node)
{
    RecordingVisitor visitor;
    // The argument is only known as a ParsedObject here; accept is what selects the overload for
    // the node's real class.
    node.accept(&visitor);
    return visitor.visited;
}

// The Identifier texts reached when walking node.
std::string identifiersVisited(ParsedObject& node)
{
    IdentifierVisitor visitor;
    node.accept(&visitor);
    return visitor.names;
}

// The source "a b c d e f g": one identifier per letter, so a test names the children of a node
// by letters and checks the order in which they are reached.
class Letters
{
public:
    Letters() : source("a b c d e f g") {}

    // A new Identifier for letter ('a' to 'g').
    boost::intrusive_ptr<Identifier> id(char letter) const
    {
        // Letters stand at the even offsets with blanks between them, so 'c' gives 2 * 2 = 4. The
        // letter is not checked: one outside 'a' to 'g' would give an offset outside the text.
        const auto index = static_cast<std::int32_t>(2 * (letter - 'a'));
        // Both offsets are inclusive, so a one-letter identifier begins and ends at the same
        // index.
        return source.identifier(index, index);
    }
    // An expression statement of letter.
    StmtPtr stmt(char letter) const { return new EvalStatement(id(letter), at(letter)); }
    // A sequence of expression statements, one per letter of letters.
    BodyPtr body(const std::string& letters) const
    {
        // An empty string gives a sequence without statements, which is still a node of its own
        // and is visited as "Statements".
        std::vector<StmtPtr> statements;
        for (const char letter : letters)
            statements.push_back(stmt(letter));
        // The sequence begins at offset 0 whatever its letters are; the walking tests compare
        // names and classes, not positions.
        return new Statements(source.at(0), statements);
    }
    SourcePosition at(char letter) const { return source.at(2 * (letter - 'a')); }
    Token token(char letter) const
    {
        const auto index = static_cast<std::int32_t>(2 * (letter - 'a'));
        // For constructors that take a name as a token instead of a node. Such a name is not a
        // child, so its letter must not turn up among the identifiers visited.
        return source.token(LexerNS::TT_IDENTIFIER, index, index);
    }

    // Tests also use it directly for operator tokens. These are placed on the blanks at odd
    // offsets, with the token type passed in and not derived from the text.
    Source source;
};

// Each row builds one node whose children are distinct letters and states the letters in the order
// the default bodies must reach them. A child that is skipped, repeated or walked out of turn
// changes the string.
TEST(Visitor, DefaultsWalkChildrenInOrder)
{
    const Letters l;
    // These two positions merely fill the begin and end arguments and need not match where the
    // children lie, because the expected strings depend on the walking order alone.
    const SourcePosition b = l.at('a');
    const SourcePosition e = l.at('g');
    // The import of g is there to be left out: the walk enters only the body, so a "g" in a result
    // would mean that imports had become children. Each call builds new nodes, so rows do not
    // share a declaration.
    const auto declaration = [&](const std::string& letters) {
        return new FunctionDeclaration(b, false, false, 0, {},
                                       {Import(l.id('g'), "g", Import::IT_BYREF, false)},
                                       l.body(letters));
    };
    // The letters b to f must be reached, while g, the name of the indeterminate, must not. The
    // second index range has no upper bound, so f is followed by nothing. Several rows nest this
    // definition in another statement and expect "b c d e f" after their own letters.
    const auto ring = [&]() {
        return new RingDefinition(
            l.id('b'), l.id('c'),
            {new IndeterminateDeclaration(l.id('g'), {{l.id('d'), l.id('e')}, {l.id('f'), nullptr}},
                                          e)},
            l.token('g'), e);
    };
    struct Case
    {
        // Shown by SCOPED_TRACE when the row fails, since the node itself says nothing readable in
        // a failure message.
        std::string what;
        boost::intrusive_ptr<ParsedObject> node;
        std::string identifiers;
    };
    // Optional children given as nullptr are passed over, so a bare return yields "" and a For
    // without step yields "a b d". Names that are not walked are left out: record fields yield
    // only their values ("b d"), and an alias yields "". Order follows the source text where it
    // matters: Repeat walks its body before its condition. The last row yields "" although it has
    // an index bound b, because the ranges are walked by the default for RingDefinition and not by
    // that for IndeterminateDeclaration.
    const std::vector<Case> cases = {
        {"binary", new SumExpression(l.id('a'), b, b, LexerNS::TT_PLUS, l.id('b')), "a b"},
        {"unary", new NotExpression(b, l.id('a'), "Not"), "a"},
        {"list", new ListExpression(b, e, {l.id('a'), l.id('b'), l.id('c')}), "a b c"},
        {"call",
         new InvocationExpression(l.id('a'), nullptr,
                                  {{false, l.id('b'), false}, {true, l.id('c'), false}}, e, ""),
         "a b c"},
        {"indexed", new IndexedAccessExpression(l.id('a'), {l.id('b'), l.id('c')}, e), "a b c"},
        {"field", new FieldAccessExpression(l.id('a'), l.token('b')), "a"},
        {"cartesian", new CartesianProductExpression({l.id('a'), l.id('b')}), "a b"},
        {"summation",
         new SummationExpression(
             {l.id('a'), l.id('b'), l.id('c')},
             {l.source.token(LexerNS::TT_PLUS, 1, 1), l.source.token(LexerNS::TT_MINUS, 3, 3)}),
         "a b c"},
        {"multiplication",
         new MultiplicationExpression(
             {l.id('a'), l.id('b'), l.id('c')},
             {l.source.token(LexerNS::TT_STAR, 1, 1), l.source.token(LexerNS::TT_COLON, 3, 3)}),
         "a b c"},
        {"record", new RecordExpression(b, e, {{l.id('a'), l.id('b')}, {l.id('c'), l.id('d')}}),
         "b d"},
        {"select", new IdInExpSuchThatExp(b, e, l.token('g'), l.id('a'), l.id('b')), "a b"},
        {"map", new ExpSuchThatIdInExpAndExp(b, e, l.token('g'), l.id('a'), l.id('b'), l.id('c')),
         "a b c"},
        {"map without condition",
         new ExpSuchThatIdInExpAndExp(b, e, l.token('g'), l.id('a'), l.id('b'), nullptr), "a b"},
        {"lambda", new LambdaExpression(b, e, declaration("ab")), "a b"},
        {"backward compatible", new BackwardCompatibleExp(b, e, l.id('a')), "a"},
        {"is defined", new IsDefinedExp(b, e, l.id('a')), "a"},
        {"statements", l.body("abc"), "a b c"},
        {"return", new ReturnStatement(b, e, l.id('a')), "a"},
        {"bare return", new ReturnStatement(b, e, nullptr), ""},
        {"source", new SourceStatement(b, e, l.id('a'), LexerNS::TT_LOAD), "a"},
        {"describe", new DescribeStatement(b, e, l.id('a')), "a"},
        {"protect", new ProtectStatement(b, e, l.id('a'), l.id('b')), "a b"},
        {"protect without reason", new ProtectStatement(b, e, l.id('a'), nullptr), "a"},
        {"unprotect", new UnprotectStatement(b, e, l.id('a')), "a"},
        {"assignment", new AssignmentStatement(l.id('a'), l.id('b'), e), "a b"},
        {"try", new TryStatement(b, e, l.token('g'), l.body("a"), l.body("b")), "a b"},
        {"ring definition", ring(), "b c d e f"},
        {"ring assignment", new RingAssignStatement(l.id('a'), ring(), e), "a b c d e f"},
        {"use", new UseStatement(b, e, l.id('a'), ring()), "a b c d e f"},
        {"use without name", new UseStatement(b, e, nullptr, ring()), "b c d e f"},
        {"time", new TimeStatement(b, l.stmt('a')), "a"},
        {"for",
         new ForStatement(b, e, l.token('g'), l.id('a'), l.id('b'), l.id('c'), l.body("d"), ""),
         "a b c d"},
        {"for without step",
         new ForStatement(b, e, l.token('g'), l.id('a'), l.id('b'), nullptr, l.body("d"), ""),
         "a b d"},
        {"foreach", new ForeachStatement(b, e, l.token('g'), l.id('a'), l.body("bc"), ""), "a b c"},
        {"while", new WhileStatement(b, e, l.id('a'), l.body("b"), ""), "a b"},
        {"repeat until", new RepeatUntilStatement(b, e, l.body("a"), l.id('b'), ""), "a b"},
        {"repeat", new RepeatUntilStatement(b, e, l.body("a"), nullptr, ""), "a"},
        {"if",
         new IfStatement(
             b, e, {{l.id('a'), l.body("b")}, {l.id('c'), l.body("d")}, {nullptr, l.body("e")}}),
         "a b c d e"},
        {"using", new UsingStatement(b, e, l.id('a'), l.body("b")), "a b"},
        {"alias", new AliasStatement(b, e, {{l.id('a'), "$P"}}), ""},
        {"block", new BlockStatement(b, e, l.body("ab")), "a b"},
        {"function declaration", declaration("ab"), "a b"},
        {"define", new DefineStatement(b, e, l.id('f'), declaration("ab")), "f a b"},
        {"package",
         new PackageStatement(b, e, l.source.token(LexerNS::TT_PACKAGE_NAME, 0, 0), l.body("ab"),
                              {}, {}),
         "a b"},
        {"print", new PrintStatement(b, e, LexerNS::TT_PRINTLN, {l.id('a'), l.id('b')}, l.id('c')),
         "a b c"},
        {"print without stream", new PrintStatement(b, e, LexerNS::TT_PRINT, {l.id('a')}, nullptr),
         "a"},
        {"indeterminate declaration",
         new IndeterminateDeclaration(l.id('a'), {{l.id('b'), nullptr}}, e), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(identifiersVisited(*c.node), c.identifiers);
    }
}

// Here the dispatch is checked and not just the children: the first name must be the node's own
// class, followed by the broader overload if the default forwards to one, and then by the
// children. For a unary minus on a that gives UnaryMinusExpression, UnaryExpression, Identifier.
TEST(Visitor, EachNodeReachesTheOverloadOfItsOwnClass)
{
    const Letters l;
    const SourcePosition b = l.at('a');
    // Inclusive offsets of the literals: 1 is at 0, 2.5 at 2 to 4 and True at 6 to 9.
    const Source numbers("1 2.5 True");
    struct Case
    {
        boost::intrusive_ptr<ParsedObject> node;
        // Must hold at least one name, since its first entry also labels the row in the trace.
        std::vector<std::string> visited;
    };
    const std::vector<Case> cases = {
        {new IntLiteral(numbers.token(LexerNS::TT_INT_LITERAL, 0, 0)),
         {"IntLiteral", "LiteralExpression"}},
        {new FloatLiteral(numbers.token(LexerNS::TT_FLOAT_LITERAL, 2, 4)),
         {"FloatLiteral", "LiteralExpression"}},
        {new StringLiteral(b, b, "a"), {"StringLiteral", "LiteralExpression"}},
        {new BoolLiteral(numbers.at(6), numbers.at(9), LexerNS::TT_TRUE),
         {"BoolLiteral", "LiteralExpression"}},
        {new UnaryMinusExpression(b, l.id('a'), "-"),
         {"UnaryMinusExpression", "UnaryExpression", "Identifier"}},
        {new UnaryPlusExpression(b, l.id('a'), "+"),
         {"UnaryPlusExpression", "UnaryExpression", "Identifier"}},
        {new ScopedExpression(l.id('a'), b, b, LexerNS::TT_COLONCOLON, l.id('b')),
         {"ScopedExpression", "BinaryExpression", "Identifier", "Identifier"}},
        {new FullyQualifiedIdentifier(l.source.token(LexerNS::TT_PACKAGE_NAME, 0, 0), "$P",
                                      l.token('b')),
         {"FullyQualifiedIdentifier"}},
        {new EmptyStatement(b, b), {"EmptyStatement"}},
        {new SkipStatement(b, b), {"SkipStatement"}},
        {new BreakStatement(b, b, "outer"), {"BreakStatement"}},
        {new ContinueStatement(b, b, ""), {"ContinueStatement"}},
        {new CiaoOrQuitStatement(b, b, LexerNS::TT_QUIT), {"CiaoOrQuitStatement"}},
        {new HelpStatement(Source("?x").token(LexerNS::TT_HELP, 0, 1)), {"HelpStatement"}},
        {new EvalStatement(l.id('a'), b), {"EvalStatement", "Identifier"}},
        {new RepeatUntilStatement(b, b, l.body(""), nullptr, ""),
         {"RepeatUntilStatement", "Statements"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visited.front());
        EXPECT_EQ(classesVisited(*c.node), c.visited);
    }
}

TEST(Visitor, DefineWalksTheNameThenTheBodyOnly)
{
    // Define f(x) Return x+y; EndDefine
    const Source source("Define f(x) Return x+y; EndDefine");
    // The sum x+y covers offsets 19 to 21; the same offset 21 serves again below for the import of
    // y.
    const ExpPtr sum = new SumExpression(source.identifier(19, 19), source.at(20), source.at(20),
                                         LexerNS::TT_PLUS, source.identifier(21, 21));
    const BodyPtr body =
        new Statements(source.at(12), {new ReturnStatement(source.at(12), source.at(22), sum)});
    // The parameter x is stored as plain text and the import of y as an Identifier outside the
    // body. Neither may be walked: if the import were, the names would read "f x y y" or "f y x y"
    // instead of "f x y".
    const auto declaration = new FunctionDeclaration(
        source.at(8), true, false, 1, {{"x", false, false}},
        {Import(source.identifier(21, 21), "y", Import::IT_TOPLEVEL, false)}, body);
    DefineStatement define(source.at(0), source.at(32), source.identifier(7, 7), declaration);
    // BinaryExpression follows SumExpression before either operand, so the default for a sum
    // forwards first and the operands are walked from the broader overload.
    EXPECT_EQ(classesVisited(define),
              (std::vector<std::string>{"DefineStatement", "Identifier", "FunctionDeclaration",
                                        "Statements", "ReturnStatement", "SumExpression",
                                        "BinaryExpression", "Identifier", "Identifier"}));
    EXPECT_EQ(identifiersVisited(define), "f x y");
}

TEST(Visitor, RingAssignmentNeverReachesTheIndeterminate)
{
    // R ::= QQ[x[1..n]]
    const Source source("R ::= QQ[x[1..n]]");
    // The single index range runs from the literal 1 at offset 11 to the identifier n at offset
    // 14, while x at offset 9 is the name being declared.
    const boost::intrusive_ptr<IndeterminateDeclaration> x = new IndeterminateDeclaration(
        source.identifier(9, 9),
        {{new IntLiteral(source.token(LexerNS::TT_INT_LITERAL, 11, 11)),
          source.identifier(14, 14)}},
        source.at(15));
    RingAssignStatement assignment(
        source.identifier(0, 0),
        new RingDefinition(source.identifier(6, 7), nullptr, {x},
                           source.token(LexerNS::TT_CLOSED_SQUARE, 16, 16), source.at(16)),
        source.at(16));
    // The bounds 1 and n follow QQ directly. Neither IndeterminateDeclaration nor a further
    // Identifier for x stands between them, so a visitor that needs the declared names has to read
    // them from the ring definition itself.
    EXPECT_EQ(
        classesVisited(assignment),
        (std::vector<std::string>{"RingAssignStatement", "Identifier", "RingDefinition",
                                  "Identifier", "IntLiteral", "LiteralExpression", "Identifier"}));
    EXPECT_EQ(identifiersVisited(assignment), "R QQ n");
}

TEST(Visitor, LiteralOverloadSeesEveryLiteral)
{
    // Counts the literals that reach the LiteralExpression overload.
    class LiteralCounter : public ParsedObjectVisitor
    {
    public:
        using ParsedObjectVisitor::visit;
        // Relies on forwarding alone: no overload for a concrete literal class is overridden, so a
        // literal is counted only if its own default body calls the LiteralExpression overload.
        int count = 0;
        void visit(LiteralExpression*) override { ++count; }
    };
    const Source source("[1, 2.5, \"s\", False]");
    // The four elements cover the integer, float, string and Boolean classes. The list around them
    // is no literal and must not add to the count.
    ListExpression list(source.at(0), source.at(19),
                        {new IntLiteral(source.token(LexerNS::TT_INT_LITERAL, 1, 1)),
                         new FloatLiteral(source.token(LexerNS::TT_FLOAT_LITERAL, 4, 6)),
                         new StringLiteral(source.at(9), source.at(11), "s"),
                         new BoolLiteral(source.at(14), source.at(18), LexerNS::TT_FALSE)});
    LiteralCounter counter;
    list.accept(&counter);
    EXPECT_EQ(counter.count, 4);
}

TEST(Visitor, BinaryOverloadSeesTwoOperandNodesOnly)
{
    // Counts the nodes that reach the BinaryExpression overload.
    class BinaryCounter : public ParsedObjectVisitor
    {
    public:
        using ParsedObjectVisitor::visit;
        int count = 0;
        // Calls the default after counting so that the operands are still walked; without that
        // call, binary nodes nested inside an operand would be missed.
        void visit(BinaryExpression* node) override
        {
            ++count;
            ParsedObjectVisitor::visit(node);
        }
    };
    const Letters l;
    const SourcePosition b = l.at('a');
    // Makes a new node on each call, so no two operands in the list below are the same object.
    const auto leaf = [&]() { return l.id('a'); };
    std::vector<ExpPtr> nodes = {
        new OrExpression(leaf(), b, b, LexerNS::TT_OR, leaf()),
        new AndExpression(leaf(), b, b, LexerNS::TT_AND, leaf()),
        new EqualExpression(leaf(), b, b, LexerNS::TT_EQUAL, leaf()),
        new NotEqualExpression(leaf(), b, b, LexerNS::TT_NOT_EQUAL, leaf()),
        new IsInExpression(leaf(), b, b, LexerNS::TT_ISIN, leaf()),
        new LessThanExpression(leaf(), b, b, LexerNS::TT_LT, leaf()),
        new LessOrEqualExpression(leaf(), b, b, LexerNS::TT_LE, leaf()),
        new GreaterThanExpression(leaf(), b, b, LexerNS::TT_GT, leaf()),
        new GreaterOrEqualExpression(leaf(), b, b, LexerNS::TT_GE, leaf()),
        new DotDotExpression(leaf(), b, b, LexerNS::TT_DOTDOT, leaf()),
        new SumExpression(leaf(), b, b, LexerNS::TT_PLUS, leaf()),
        new SubtractionExpression(leaf(), b, b, LexerNS::TT_MINUS, leaf()),
        new ProductExpression(leaf(), b, b, LexerNS::TT_STAR, leaf()),
        new DivisionExpression(leaf(), b, b, LexerNS::TT_SLASH, leaf()),
        new ModuloExpression(leaf(), b, b, LexerNS::TT_MOD, leaf()),
        new ColonExpression(leaf(), b, b, LexerNS::TT_COLON, leaf()),
        new PowerExpression(leaf(), b, b, LexerNS::TT_POWER, leaf()),
        new ScopedExpression(leaf(), b, b, LexerNS::TT_COLONCOLON, leaf()),
    };
    // Has to be read before the nodes below are appended: it holds the 18 two-operand nodes, while
    // the finished list has 21.
    const std::size_t binaryCount = nodes.size();
    const Token plus = l.source.token(LexerNS::TT_PLUS, 1, 1);
    const Token star = l.source.token(LexerNS::TT_STAR, 1, 1);
    // A chain of three operands takes two operator tokens, one between each pair of neighbours;
    // the same token can fill both places as its position plays no part here.
    nodes.push_back(new SummationExpression({leaf(), leaf(), leaf()}, {plus, plus}));
    nodes.push_back(new MultiplicationExpression({leaf(), leaf(), leaf()}, {star, star}));
    // This one has exactly two operands and still must not be counted, which shows that the
    // overload is chosen by class and not by the number of operands.
    nodes.push_back(new CartesianProductExpression({leaf(), leaf()}));
    ListExpression list(b, b, nodes);
    BinaryCounter counter;
    list.accept(&counter);
    // The cast keeps the comparison between two ints, as the size of the vector is unsigned.
    EXPECT_EQ(counter.count, static_cast<int>(binaryCount));
}

TEST(Visitor, AssignmentOfAListReachesTargetThenElements)
{
    // x := [a, b];
    const Source source("x := [a, b];");
    AssignmentStatement assignment(
        source.identifier(0, 0),
        new ListExpression(source.at(5), source.at(10),
                           {source.identifier(6, 6), source.identifier(9, 9)}),
        source.at(11));
    // The target comes before the value, and the elements come in list order, although the list
    // node itself leaves no trace in the names.
    EXPECT_EQ(identifiersVisited(assignment), "x a b");
}

TEST(Visitor, ElementStaysAliveWhileTheVisitorDropsItFromTheTree)
{
    // Empties the list as soon as it meets an element, then reads the element.
    class DroppingVisitor : public ParsedObjectVisitor
    {
    public:
        using ParsedObjectVisitor::visit;
        // Not owned and not checked for null: it must be set before the walk starts, and the list
        // must outlive the walk.
        ListExpression* list = nullptr;
        std::vector<std::string> names;
        std::vector<std::int32_t> counts;
        void visit(Identifier* node) override
        {
            // Clearing comes first on purpose. It drops the tree's reference to the node being
            // visited, so the two reads after it are valid only if the walk holds a reference of
            // its own. A walk that merely borrowed the pointer from the vector would leave node
            // dangling here.
            list->exps.clear();
            names.push_back(node->identifier);
            counts.push_back(node->getRefCount());
        }
    };
    const Source source("[a, b]");
    // The list is the lasting owner of its two elements; keeping another pointer to one of them in
    // this test would keep it alive by itself and raise the count checked below.
    boost::intrusive_ptr<ListExpression> list = new ListExpression(
        source.at(0), source.at(5), {source.identifier(1, 1), source.identifier(4, 4)});
    DroppingVisitor visitor;
    visitor.list = list.get();
    // The walk must also notice that the vector shrank: after the first element is visited the
    // size is 0, and going on to b would read past the end.
    list->accept(&visitor);
    // Only the first element is reached: the list is empty afterwards, and the element was
    // held by the walk alone.
    EXPECT_EQ(visitor.names, std::vector<std::string>{"a"});
    // A count of 1 means the reference held by the walk was the last one; 2 would mean that
    // something else still owned the element.
    EXPECT_EQ(visitor.counts, std::vector<std::int32_t>{1});
    EXPECT_TRUE(list->exps.empty());
}

} // namespace
} // namespace Zarta::AST
