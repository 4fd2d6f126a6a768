// The syntax tree that the parser builds: the node classes, their source printing, checked
// pointer conversion and the visitor over all nodes.
#ifndef ZARTA_INTERPRETER_AST_H
#define ZARTA_INTERPRETER_AST_H

#include "core/FrontEndAssert.h"
#include "core/OutputStream.h"
#include "core/ReferenceCountedObject.h"
#include "core/SourcePosition.h"
#include "core/Value.h"
#include "frontend/Scopes.h"
#include "frontend/Tokens.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/pointer_cast.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {
class RuntimeEnvironment;
// How a statement ended; defined with the runtime environment.
enum class ExecStatus : std::uint8_t;
} // namespace Zarta::InterpreterNS

namespace Zarta::AST {

// ---------------------------------------------------------------------------------------------
// Syntax tree: the list of node classes

// Every node class that the visitor knows, in the order of the visitor's overloads, with ACCEPT
// when the class's accept calls its own overload and NO_ACCEPT for LiteralExpression, which is
// reached only from the visitor's own defaults. The list generates the visitor's overloads and
// the bodies of accept: a node class missing from it fails to link, a listed class without
// accept fails to compile.
#define ZARTA_AST_NODE_CLASSES(X)                                                                  \
    X(BinaryExpression, ACCEPT)                                                                    \
    X(UnaryExpression, ACCEPT)                                                                     \
    X(LiteralExpression, NO_ACCEPT)                                                                \
    X(IntLiteral, ACCEPT)                                                                          \
    X(FloatLiteral, ACCEPT)                                                                        \
    X(StringLiteral, ACCEPT)                                                                       \
    X(BoolLiteral, ACCEPT)                                                                         \
    X(IdInExpSuchThatExp, ACCEPT)                                                                  \
    X(ExpSuchThatIdInExpAndExp, ACCEPT)                                                            \
    X(ListExpression, ACCEPT)                                                                      \
    X(InvocationExpression, ACCEPT)                                                                \
    X(UnaryMinusExpression, ACCEPT)                                                                \
    X(NotExpression, ACCEPT)                                                                       \
    X(UnaryPlusExpression, ACCEPT)                                                                 \
    X(IndexedAccessExpression, ACCEPT)                                                             \
    X(CartesianProductExpression, ACCEPT)                                                          \
    X(SummationExpression, ACCEPT)                                                                 \
    X(MultiplicationExpression, ACCEPT)                                                            \
    X(OrExpression, ACCEPT)                                                                        \
    X(PowerExpression, ACCEPT)                                                                     \
    X(DotDotExpression, ACCEPT)                                                                    \
    X(SumExpression, ACCEPT)                                                                       \
    X(SubtractionExpression, ACCEPT)                                                               \
    X(ProductExpression, ACCEPT)                                                                   \
    X(DivisionExpression, ACCEPT)                                                                  \
    X(ColonExpression, ACCEPT)                                                                     \
    X(ModuloExpression, ACCEPT)                                                                    \
    X(AndExpression, ACCEPT)                                                                       \
    X(EqualExpression, ACCEPT)                                                                     \
    X(NotEqualExpression, ACCEPT)                                                                  \
    X(IsInExpression, ACCEPT)                                                                      \
    X(LessThanExpression, ACCEPT)                                                                  \
    X(LessOrEqualExpression, ACCEPT)                                                               \
    X(GreaterThanExpression, ACCEPT)                                                               \
    X(GreaterOrEqualExpression, ACCEPT)                                                            \
    X(ScopedExpression, ACCEPT)                                                                    \
    X(Statements, ACCEPT)                                                                          \
    X(EvalStatement, ACCEPT)                                                                       \
    X(ReturnStatement, ACCEPT)                                                                     \
    X(SourceStatement, ACCEPT)                                                                     \
    X(DescribeStatement, ACCEPT)                                                                   \
    X(EmptyStatement, ACCEPT)                                                                      \
    X(BreakStatement, ACCEPT)                                                                      \
    X(ContinueStatement, ACCEPT)                                                                   \
    X(SkipStatement, ACCEPT)                                                                       \
    X(ProtectStatement, ACCEPT)                                                                    \
    X(UnprotectStatement, ACCEPT)                                                                  \
    X(CiaoOrQuitStatement, ACCEPT)                                                                 \
    X(AssignmentStatement, ACCEPT)                                                                 \
    X(TryStatement, ACCEPT)                                                                        \
    X(Identifier, ACCEPT)                                                                          \
    X(FullyQualifiedIdentifier, ACCEPT)                                                            \
    X(IndeterminateDeclaration, ACCEPT)                                                            \
    X(RingDefinition, ACCEPT)                                                                      \
    X(RingAssignStatement, ACCEPT)                                                                 \
    X(FieldAccessExpression, ACCEPT)                                                               \
    X(RecordExpression, ACCEPT)                                                                    \
    X(UseStatement, ACCEPT)                                                                        \
    X(TimeStatement, ACCEPT)                                                                       \
    X(ForStatement, ACCEPT)                                                                        \
    X(ForeachStatement, ACCEPT)                                                                    \
    X(WhileStatement, ACCEPT)                                                                      \
    X(RepeatUntilStatement, ACCEPT)                                                                \
    X(IfStatement, ACCEPT)                                                                         \
    X(UsingStatement, ACCEPT)                                                                      \
    X(AliasStatement, ACCEPT)                                                                      \
    X(BlockStatement, ACCEPT)                                                                      \
    X(FunctionDeclaration, ACCEPT)                                                                 \
    X(DefineStatement, ACCEPT)                                                                     \
    X(LambdaExpression, ACCEPT)                                                                    \
    X(PackageStatement, ACCEPT)                                                                    \
    X(PrintStatement, ACCEPT)                                                                      \
    X(HelpStatement, ACCEPT)                                                                       \
    X(BackwardCompatibleExp, ACCEPT)                                                               \
    X(IsDefinedExp, ACCEPT)

#define ZARTA_AST_DECLARE_CLASS(Class, acceptKind) class Class;
ZARTA_AST_NODE_CLASSES(ZARTA_AST_DECLARE_CLASS)
#undef ZARTA_AST_DECLARE_CLASS

// ---------------------------------------------------------------------------------------------
// Syntax tree: visitor

// One visit overload per node class but ParsedObject, Expression and Statement. Every node's
// accept calls the overload of its own class. Each default body walks the node's children in
// source order (depth first, holding a counted reference to each child while it is visited) or
// forwards to the overload of the node's base class, so a derived visitor overrides only the
// classes it cares about and still reaches every node below them. Not reference counted.
class ParsedObjectVisitor
{
public:
#define ZARTA_AST_DECLARE_VISIT(Class, acceptKind) virtual void visit(Class* node);
    ZARTA_AST_NODE_CLASSES(ZARTA_AST_DECLARE_VISIT)
#undef ZARTA_AST_DECLARE_VISIT

    virtual ~ParsedObjectVisitor();
};

// ---------------------------------------------------------------------------------------------
// Syntax tree: base classes

// Root of every node of the syntax tree: its inclusive source range (the construct's first and
// last character) and the compile-time scope that the name check attaches to scope-opening
// nodes. Nodes are held only through intrusive pointers and own their children the same way.
class ParsedObject : public LexerNS::ReferenceCountedObject, public LexerNS::SourceRange
{
public:
    // The scope of a FunctionDeclaration, For, Foreach, Try or list comprehension, set by the
    // interpreter's name check; empty after construction and never set by the front end.
    boost::intrusive_ptr<StaticEnv> staticEnv;

    // Preconditions (asserted in this order): neither position is an end-of-file position
    // ("*beginSourcePosition", "*endSourcePosition").
    ParsedObject(LexerNS::SourcePosition beginSourcePosition,
                 LexerNS::SourcePosition endSourcePosition);
    ~ParsedObject() override;

    // Calls visitor's visit overload for the node's own class.
    virtual void accept(ParsedObjectVisitor* visitor) = 0;
    // True when the debugger must not pause before this node; false unless a class says so.
    virtual bool skipDebugging() const;
    // Writes the node to out as one line of source-like text, each child by its own rule, and
    // returns out; adds no parentheses, never fails and never changes the node. Every node
    // class of the front end has its own rule; this default, for node classes defined
    // elsewhere, writes the node's source text from its begin through its end.
    virtual std::ostream& dumpAsString(std::ostream& out) const;
};

// Writes node to out through its dumpAsString.
std::ostream& operator<<(std::ostream& out, const ParsedObject& node);

// Writes the node that node holds to out through its dumpAsString; an empty pointer writes
// nothing. Chosen over Boost's stream operator for intrusive pointers, which writes the address.
template <typename T, typename = std::enable_if_t<std::is_base_of_v<ParsedObject, T>>>
std::ostream& operator<<(std::ostream& out, const boost::intrusive_ptr<T>& node)
{
    if (node)
        node->dumpAsString(out);
    return out;
}

// Base of every expression.
class Expression : public ParsedObject
{
public:
    // As ParsedObject.
    Expression(LexerNS::SourcePosition beginSourcePosition,
               LexerNS::SourcePosition endSourcePosition);
    ~Expression() override;

    // Evaluates the expression in runtimeEnv: a right value, or a place that can be read and
    // assigned. The bodies are the interpreter's; this one raises "I don't know (yet) how to
    // evaluate this expression".
    virtual InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const;
    // The value of the expression, a place it designates being read. By default eval's result,
    // which must then be a right value: the classes whose eval may yield a place have their
    // own.
    virtual InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const;
    // Whether the expression may be the target of an assignment; false unless a class says so.
    virtual bool isLeftValue() const;
};

// Base of every statement.
class Statement : public ParsedObject
{
public:
    // As ParsedObject.
    Statement(LexerNS::SourcePosition beginSourcePosition,
              LexerNS::SourcePosition endSourcePosition);
    ~Statement() override;

    // Executes the statement in runtimeEnv and tells how it ended (normally, or by Break,
    // Continue or Return). The bodies are the interpreter's; this one raises "I don't know
    // (yet) how to execute this statement".
    virtual InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const;
};

// p converted to a T that the caller knows the object to be. Precondition (asserted as
// "boost::dynamic_pointer_cast<T>(p)"): p is not empty and points to a T. The result shares
// p's count.
template <typename T, typename U>
boost::intrusive_ptr<T> checkedPointerCast(const boost::intrusive_ptr<U>& p)
{
    boost::intrusive_ptr<T> result = boost::dynamic_pointer_cast<T>(p);
    ZARTA_FRONT_END_ASSERT_NAMED(result, "boost::dynamic_pointer_cast<T>(p)");
    return result;
}

// ---------------------------------------------------------------------------------------------
// Expression nodes: abstract intermediate classes

// Base of the four literal classes, which hold the run-time value the literal stands for.
class LiteralExpression : public Expression
{
public:
    ~LiteralExpression() override;
    // The literal's own source text, unchanged; shared by the four literal classes.
    std::ostream& dumpAsString(std::ostream& out) const override;

protected:
    LiteralExpression(LexerNS::SourcePosition beginSourcePosition,
                      LexerNS::SourcePosition endSourcePosition);
};

// Base of the two-operand operator classes; the range runs from leftExp's begin to rightExp's
// end.
class BinaryExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> leftExp;
    boost::intrusive_ptr<Expression> rightExp;
    // The operator token's first and last character.
    LexerNS::SourcePosition beginOperatorSourcePosition;
    LexerNS::SourcePosition endOperatorSourcePosition;
    // The operator token's type.
    LexerNS::TokenType operatorType;

    ~BinaryExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    // Shared by every two-operand operator class.
    std::ostream& dumpAsString(std::ostream& out) const override;

protected:
    // Preconditions (asserted in this order): "leftExp", "rightExp", and
    // "beginOperatorSourcePosition.stringTo(endOperatorSourcePosition).length()>0".
    BinaryExpression(boost::intrusive_ptr<Expression> leftExp,
                     LexerNS::SourcePosition beginOperatorSourcePosition,
                     LexerNS::SourcePosition endOperatorSourcePosition,
                     LexerNS::TokenType operatorType, boost::intrusive_ptr<Expression> rightExp);
};

// Base of the three prefix operator classes; the range runs from the operator's begin to exp's
// end.
class UnaryExpression : public Expression
{
public:
    // The operand.
    boost::intrusive_ptr<Expression> exp;
    // The operator's text.
    std::string op;

    ~UnaryExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    // Shared by every prefix operator class.
    std::ostream& dumpAsString(std::ostream& out) const override;

protected:
    // Preconditions (asserted): "exp", "op.length()>0".
    UnaryExpression(LexerNS::SourcePosition beginSourcePosition,
                    boost::intrusive_ptr<Expression> exp, std::string op);
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: literals

// An integer literal; value holds the integer whose decimal digits are the token's text.
class IntLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::ZZValue> value;

    // Spans the token. Precondition: the token's text is a decimal integer (the lexer's
    // integer literals all are).
    explicit IntLiteral(const LexerNS::Token& token);
    ~IntLiteral() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// A decimal literal; value holds its exact rational value: a ZZValue when that is an integer
// (2.0 is 2), else a QQValue (0.25 is 1/4).
class FloatLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::ImmutableRightValue> value;

    // Spans the token. Preconditions: the text is digits, ".", digits; asserted: it has a "."
    // ("dotPos!=l.npos") that is not its last character ("l.length()-dotPos>0").
    explicit FloatLiteral(const LexerNS::Token& token);
    ~FloatLiteral() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// A string literal; value holds the text, which the parser has unescaped and concatenated.
class StringLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::StringValue> value;

    StringLiteral(LexerNS::SourcePosition beginSourcePosition,
                  LexerNS::SourcePosition endSourcePosition, std::string text);
    ~StringLiteral() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// True or False; value is the shared BoolValue.
class BoolLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::BoolValue> value;

    // Precondition (asserted): tokenType is TT_TRUE or TT_FALSE
    // ("tokenType==LexerNS::TT_TRUE || tokenType==LexerNS::TT_FALSE").
    BoolLiteral(LexerNS::SourcePosition beginSourcePosition,
                LexerNS::SourcePosition endSourcePosition, LexerNS::TokenType tokenType);
    ~BoolLiteral() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: two-operand and prefix operators

// Declares a two-operand operator class; its constructor is that of BinaryExpression, with the
// same preconditions.
#define ZARTA_AST_BINARY_EXPRESSION(Class)                                                         \
    class Class : public BinaryExpression                                                          \
    {                                                                                              \
    public:                                                                                        \
        Class(boost::intrusive_ptr<Expression> leftExp,                                            \
              LexerNS::SourcePosition beginOperatorSourcePosition,                                 \
              LexerNS::SourcePosition endOperatorSourcePosition, LexerNS::TokenType operatorType,  \
              boost::intrusive_ptr<Expression> rightExp);                                          \
        ~Class() override;                                                                         \
        void accept(ParsedObjectVisitor* visitor) override;                                        \
        InterpreterNS::ValuePtr                                                                    \
        eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;                        \
    }

// The class, its operator and the operatorType the parser passes.
ZARTA_AST_BINARY_EXPRESSION(OrExpression);             // "Or", TT_OR
ZARTA_AST_BINARY_EXPRESSION(AndExpression);            // "And", TT_AND
ZARTA_AST_BINARY_EXPRESSION(EqualExpression);          // "=", TT_EQUAL
ZARTA_AST_BINARY_EXPRESSION(NotEqualExpression);       // "<>", TT_NOT_EQUAL
ZARTA_AST_BINARY_EXPRESSION(IsInExpression);           // "IsIn", TT_ISIN
ZARTA_AST_BINARY_EXPRESSION(LessThanExpression);       // "<", TT_LT
ZARTA_AST_BINARY_EXPRESSION(LessOrEqualExpression);    // "<=", TT_LE
ZARTA_AST_BINARY_EXPRESSION(GreaterThanExpression);    // ">", TT_GT
ZARTA_AST_BINARY_EXPRESSION(GreaterOrEqualExpression); // ">=", TT_GE
ZARTA_AST_BINARY_EXPRESSION(DotDotExpression);         // "..", TT_DOTDOT
ZARTA_AST_BINARY_EXPRESSION(SumExpression);            // "+", TT_PLUS
ZARTA_AST_BINARY_EXPRESSION(SubtractionExpression);    // "-", TT_MINUS
ZARTA_AST_BINARY_EXPRESSION(ProductExpression);        // "*", TT_STAR (also implicit products)
ZARTA_AST_BINARY_EXPRESSION(DivisionExpression);       // "/", TT_SLASH
ZARTA_AST_BINARY_EXPRESSION(ModuloExpression);         // "%", TT_MOD
ZARTA_AST_BINARY_EXPRESSION(ColonExpression);          // ":", TT_COLON
ZARTA_AST_BINARY_EXPRESSION(PowerExpression);          // "^", TT_POWER
ZARTA_AST_BINARY_EXPRESSION(ScopedExpression);         // "::", TT_COLONCOLON

#undef ZARTA_AST_BINARY_EXPRESSION

// Declares a prefix operator class; its constructor is that of UnaryExpression, with the same
// preconditions.
#define ZARTA_AST_UNARY_EXPRESSION(Class)                                                          \
    class Class : public UnaryExpression                                                           \
    {                                                                                              \
    public:                                                                                        \
        Class(LexerNS::SourcePosition beginSourcePosition, boost::intrusive_ptr<Expression> exp,   \
              std::string op);                                                                     \
        ~Class() override;                                                                         \
        void accept(ParsedObjectVisitor* visitor) override;                                        \
        InterpreterNS::ValuePtr                                                                    \
        eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;                        \
    }

ZARTA_AST_UNARY_EXPRESSION(UnaryMinusExpression); // "-"
ZARTA_AST_UNARY_EXPRESSION(UnaryPlusExpression);  // "+"
ZARTA_AST_UNARY_EXPRESSION(NotExpression);        // "Not"

#undef ZARTA_AST_UNARY_EXPRESSION

// ---------------------------------------------------------------------------------------------
// Expression nodes: names

// A variable name; spans its token.
class Identifier : public Expression
{
public:
    LexerNS::Token token;
    // The token's text.
    std::string identifier;
    // Where the variable lives; not resolved (VarData()) until the name check stores it.
    VarData varData;
    // The number of arguments when the name is the target of a call, set by the parser; -1
    // when it is never called.
    std::int32_t callArity;

    // Precondition (asserted): the token's text is not empty ("this->identifier.length()>0").
    explicit Identifier(const LexerNS::Token& token);
    ~Identifier() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // True.
    bool isLeftValue() const override;
};

// A package member written as $Package.name; spans from the package token to the member token.
class FullyQualifiedIdentifier : public Expression
{
public:
    // The package name with its leading "$".
    std::string pkgName;
    // The member name, idToken's text.
    std::string id;
    LexerNS::Token pkgToken;
    LexerNS::Token idToken;

    // pkgName is the package name as the parser resolved it. Preconditions (asserted):
    // "this->pkgName.length()>0", "this->id.length()>0".
    FullyQualifiedIdentifier(const LexerNS::Token& pkgToken, std::string pkgName,
                             const LexerNS::Token& idToken);
    ~FullyQualifiedIdentifier() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // True.
    bool isLeftValue() const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: access and calls

// targetExp.field; spans from targetExp's begin to the field token's end.
class FieldAccessExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> targetExp;
    LexerNS::Token fieldToken;
    // fieldToken's text.
    std::string fieldName;

    // Precondition (asserted): "targetExp".
    FieldAccessExpression(boost::intrusive_ptr<Expression> targetExp,
                          const LexerNS::Token& fieldToken);
    ~FieldAccessExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // The answer of targetExp.
    bool isLeftValue() const override;
};

// targetExp[index, ...]; spans from targetExp's begin to the given end (the "]").
class IndexedAccessExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> targetExp;
    std::vector<boost::intrusive_ptr<Expression>> indexes;

    // Preconditions (asserted): "targetExp", "indexes.size()>0".
    IndexedAccessExpression(boost::intrusive_ptr<Expression> targetExp,
                            std::vector<boost::intrusive_ptr<Expression>> indexes,
                            LexerNS::SourcePosition endSourcePosition);
    ~IndexedAccessExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // The answer of targetExp.
    bool isLeftValue() const override;
};

// One argument of a call.
struct Argument
{
    // Written with "Ref".
    bool byRef;
    boost::intrusive_ptr<Expression> exp;
    // False for arguments the parser builds; true for those the interpreter builds around
    // values it already holds, which are exempt from the warning about a missing "Ref".
    bool synthetic;
};

// A call targetExp(args) or targetExp(...); spans from targetExp's begin to the given end (the
// ")").
class InvocationExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> targetExp;
    // A copy of the call's "(" token, present only for a call written with "...".
    std::shared_ptr<LexerNS::Token> ellipsis;
    // Whether ellipsis is present.
    bool hasEllipsis;
    // Empty for a call with "...".
    std::vector<Argument> args;
    // The package in which the call was written; "$TopLevel" at top level.
    std::string packageName;

    // An empty packageName is stored as "$TopLevel". Precondition (asserted): "targetExp".
    InvocationExpression(boost::intrusive_ptr<Expression> targetExp,
                         std::shared_ptr<LexerNS::Token> ellipsis, std::vector<Argument> args,
                         LexerNS::SourcePosition endSourcePosition, std::string packageName);
    ~InvocationExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // The answer of targetExp, so a call is a pause point exactly when its target is.
    bool skipDebugging() const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: collections, records and comprehensions

// [exp, ...]; the range is given ("[" to "]").
class ListExpression : public Expression
{
public:
    // Possibly empty.
    std::vector<boost::intrusive_ptr<Expression>> exps;

    ListExpression(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition,
                   std::vector<boost::intrusive_ptr<Expression>> exps);
    ~ListExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Record[name := exp, ...]; the range is given ("Record" to "]").
class RecordExpression : public Expression
{
public:
    // Each field's name and value, in source order.
    std::vector<std::pair<boost::intrusive_ptr<Identifier>, boost::intrusive_ptr<Expression>>>
        fields;

    RecordExpression(
        LexerNS::SourcePosition beginSourcePosition, LexerNS::SourcePosition endSourcePosition,
        std::vector<std::pair<boost::intrusive_ptr<Identifier>, boost::intrusive_ptr<Expression>>>
            fields);
    ~RecordExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// a >< b >< ...; spans from the first operand's begin to the last operand's end.
class CartesianProductExpression : public Expression
{
public:
    std::vector<boost::intrusive_ptr<Expression>> operands;

    // Precondition (asserted): "operands.size()>0".
    explicit CartesianProductExpression(std::vector<boost::intrusive_ptr<Expression>> operands);
    ~CartesianProductExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// A flat chain of three or more operands joined by "+" and "-"; spans from the first operand's
// begin to the last operand's end.
class SummationExpression : public Expression
{
public:
    std::vector<boost::intrusive_ptr<Expression>> operands;
    // operators[i] stands between operands[i] and operands[i+1].
    std::vector<LexerNS::Token> operators;

    // Preconditions (asserted in this order): "operands.size()>2",
    // "operators.size()==(operands.size()-1)", and for every operator
    // "tt==LexerNS::TT_PLUS || tt==LexerNS::TT_MINUS".
    SummationExpression(std::vector<boost::intrusive_ptr<Expression>> operands,
                        std::vector<LexerNS::Token> operators);
    ~SummationExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// A flat chain of three or more operands joined by "*", "/", "%" and ":"; as
// SummationExpression.
class MultiplicationExpression : public Expression
{
public:
    std::vector<boost::intrusive_ptr<Expression>> operands;
    // operators[i] stands between operands[i] and operands[i+1].
    std::vector<LexerNS::Token> operators;

    // Preconditions (asserted in this order): "operands.size()>2",
    // "operators.size()==(operands.size()-1)", and for every operator
    // "tt==LexerNS::TT_STAR || tt==LexerNS::TT_SLASH || tt==LexerNS::TT_MOD ||
    // tt==LexerNS::TT_COLON".
    MultiplicationExpression(std::vector<boost::intrusive_ptr<Expression>> operands,
                             std::vector<LexerNS::Token> operators);
    ~MultiplicationExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// [x In L | C]: the elements x of the list L for which C holds; the range is given.
class IdInExpSuchThatExp : public Expression
{
public:
    LexerNS::Token identifierToken;
    // identifierToken's text.
    std::string identifier;
    // The list.
    boost::intrusive_ptr<Expression> exp1;
    // The condition.
    boost::intrusive_ptr<Expression> exp2;

    // Preconditions (asserted): "identifier.length()>0", "exp1", "exp2".
    IdInExpSuchThatExp(LexerNS::SourcePosition beginSourcePosition,
                       LexerNS::SourcePosition endSourcePosition,
                       const LexerNS::Token& identifierToken, boost::intrusive_ptr<Expression> exp1,
                       boost::intrusive_ptr<Expression> exp2);
    ~IdInExpSuchThatExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// [E | x In L] or [E | x In L And C]; the range is given.
class ExpSuchThatIdInExpAndExp : public Expression
{
public:
    LexerNS::Token identifierToken;
    // identifierToken's text.
    std::string identifier;
    // The expression computed per element.
    boost::intrusive_ptr<Expression> exp1;
    // The list.
    boost::intrusive_ptr<Expression> exp2;
    // The condition written after "And"; optional.
    boost::intrusive_ptr<Expression> exp3;

    // Preconditions (asserted): "identifier.length()>0", "exp1", "exp2".
    ExpSuchThatIdInExpAndExp(LexerNS::SourcePosition beginSourcePosition,
                             LexerNS::SourcePosition endSourcePosition,
                             const LexerNS::Token& identifierToken,
                             boost::intrusive_ptr<Expression> exp1,
                             boost::intrusive_ptr<Expression> exp2,
                             boost::intrusive_ptr<Expression> exp3);
    ~ExpSuchThatIdInExpAndExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: others

// Lambda(...) ... EndLambda; the range is given, and the function declaration takes it over.
class LambdaExpression : public Expression
{
public:
    boost::intrusive_ptr<FunctionDeclaration> fnDecl;

    // Sets fnDecl's range to this node's. Precondition (asserted): "fnDecl".
    LambdaExpression(LexerNS::SourcePosition beginSourcePosition,
                     LexerNS::SourcePosition endSourcePosition,
                     boost::intrusive_ptr<FunctionDeclaration> fnDecl);
    ~LambdaExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// An expression written between backward-compatibility markers; the range is given.
class BackwardCompatibleExp : public Expression
{
public:
    boost::intrusive_ptr<Expression> innerExp;

    // Precondition (asserted): "innerExp".
    BackwardCompatibleExp(LexerNS::SourcePosition beginSourcePosition,
                          LexerNS::SourcePosition endSourcePosition,
                          boost::intrusive_ptr<Expression> innerExp);
    ~BackwardCompatibleExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// IsDefined(name); the range is given.
class IsDefinedExp : public Expression
{
public:
    // The name tested.
    boost::intrusive_ptr<Identifier> expId;

    IsDefinedExp(LexerNS::SourcePosition beginSourcePosition,
                 LexerNS::SourcePosition endSourcePosition, boost::intrusive_ptr<Identifier> expId);
    ~IsDefinedExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Declarations inside ring definitions

// An indeterminate name with its optional index ranges, as in x[1..n, 2]; spans from expId's
// begin to the given end.
class IndeterminateDeclaration : public ParsedObject
{
public:
    // The indeterminate's name.
    boost::intrusive_ptr<Identifier> expId;
    // Each index range's from and optional to (empty for a single index); empty when the name
    // has no indices.
    std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Expression>>>
        indexRanges;

    // Precondition (asserted): "expId".
    IndeterminateDeclaration(
        boost::intrusive_ptr<Identifier> expId,
        std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Expression>>>
            indexRanges,
        LexerNS::SourcePosition endSourcePosition);
    ~IndeterminateDeclaration() override;
    void accept(ParsedObjectVisitor* visitor) override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// A ring definition such as QQ[x, y] or ZZ/(7)[x[1..3]], Lex; spans from baseRing's begin to
// the given end.
class RingDefinition : public ParsedObject
{
public:
    // The coefficient ring's name.
    boost::intrusive_ptr<Identifier> baseRing;
    // Written between "/(" and ")"; optional.
    boost::intrusive_ptr<Expression> characteristic;
    std::vector<boost::intrusive_ptr<IndeterminateDeclaration>> indeterminates;
    // The token the parser records for the ordering.
    LexerNS::Token orderingToken;
    // orderingToken's type: TT_LEX, TT_DEGLEX and TT_DEGREVLEX choose an ordering, any other
    // type the default.
    LexerNS::TokenType orderingType;

    // Precondition (asserted): "baseRing".
    RingDefinition(boost::intrusive_ptr<Identifier> baseRing,
                   boost::intrusive_ptr<Expression> characteristic,
                   std::vector<boost::intrusive_ptr<IndeterminateDeclaration>> indeterminates,
                   const LexerNS::Token& orderingToken, LexerNS::SourcePosition endSourcePosition);
    ~RingDefinition() override;
    void accept(ParsedObjectVisitor* visitor) override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Statement nodes: sequences and simple statements

// A sequence of statements; spans from the first one's begin to the last one's end, or is the
// given fallback position when empty.
class Statements : public Statement
{
public:
    // Possibly empty.
    std::vector<boost::intrusive_ptr<Statement>> statements;

    // Precondition (asserted when not empty): "statements.front()", "statements.back()".
    Statements(LexerNS::SourcePosition fallbackSourcePosition,
               std::vector<boost::intrusive_ptr<Statement>> statements);
    ~Statements() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // True.
    bool skipDebugging() const override;
};

// An expression used as a statement; spans from exp's begin to the given end.
class EvalStatement : public Statement
{
public:
    boost::intrusive_ptr<Expression> exp;

    // Precondition (asserted): "exp".
    EvalStatement(boost::intrusive_ptr<Expression> exp, LexerNS::SourcePosition endSourcePosition);
    ~EvalStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // True.
    bool skipDebugging() const override;
};

// A lone ";".
class EmptyStatement : public Statement
{
public:
    EmptyStatement(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition);
    ~EmptyStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // True.
    bool skipDebugging() const override;
};

// Skip.
class SkipStatement : public Statement
{
public:
    SkipStatement(LexerNS::SourcePosition beginSourcePosition,
                  LexerNS::SourcePosition endSourcePosition);
    ~SkipStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Return, with an optional value.
class ReturnStatement : public Statement
{
public:
    // Empty for a bare Return.
    boost::intrusive_ptr<Expression> exp;

    ReturnStatement(LexerNS::SourcePosition beginSourcePosition,
                    LexerNS::SourcePosition endSourcePosition,
                    boost::intrusive_ptr<Expression> exp);
    ~ReturnStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Break, with an optional label.
class BreakStatement : public Statement
{
public:
    // Empty when none is written.
    std::string label;

    BreakStatement(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition, std::string label);
    ~BreakStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Continue, with an optional label.
class ContinueStatement : public Statement
{
public:
    // Empty when none is written.
    std::string label;

    ContinueStatement(LexerNS::SourcePosition beginSourcePosition,
                      LexerNS::SourcePosition endSourcePosition, std::string label);
    ~ContinueStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Ciao or Quit.
class CiaoOrQuitStatement : public Statement
{
public:
    // TT_CIAO or TT_QUIT.
    LexerNS::TokenType ttype;

    CiaoOrQuitStatement(LexerNS::SourcePosition beginSourcePosition,
                        LexerNS::SourcePosition endSourcePosition, LexerNS::TokenType ttype);
    ~CiaoOrQuitStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Source, "<<" or Load of a file.
class SourceStatement : public Statement
{
public:
    // The file name.
    boost::intrusive_ptr<Expression> exp;
    // TT_SOURCE, TT_SOURCE_AS_LSHIFT or TT_LOAD.
    LexerNS::TokenType ttype;

    // Preconditions (asserted): "exp", then "this->ttype==LexerNS::TT_SOURCE ||
    // this->ttype==LexerNS::TT_SOURCE_AS_LSHIFT || this->ttype==LexerNS::TT_LOAD".
    SourceStatement(LexerNS::SourcePosition beginSourcePosition,
                    LexerNS::SourcePosition endSourcePosition, boost::intrusive_ptr<Expression> exp,
                    LexerNS::TokenType ttype);
    ~SourceStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Describe exp.
class DescribeStatement : public Statement
{
public:
    boost::intrusive_ptr<Expression> exp;

    // Precondition (asserted): "exp".
    DescribeStatement(LexerNS::SourcePosition beginSourcePosition,
                      LexerNS::SourcePosition endSourcePosition,
                      boost::intrusive_ptr<Expression> exp);
    ~DescribeStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Protect name, with an optional reason after ":".
class ProtectStatement : public Statement
{
public:
    boost::intrusive_ptr<Identifier> expId;
    // Optional.
    boost::intrusive_ptr<Expression> reason;

    ProtectStatement(LexerNS::SourcePosition beginSourcePosition,
                     LexerNS::SourcePosition endSourcePosition,
                     boost::intrusive_ptr<Identifier> expId,
                     boost::intrusive_ptr<Expression> reason);
    ~ProtectStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Unprotect name.
class UnprotectStatement : public Statement
{
public:
    boost::intrusive_ptr<Identifier> expId;

    UnprotectStatement(LexerNS::SourcePosition beginSourcePosition,
                       LexerNS::SourcePosition endSourcePosition,
                       boost::intrusive_ptr<Identifier> expId);
    ~UnprotectStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Print or PrintLn of expressions, optionally On a stream.
class PrintStatement : public Statement
{
public:
    // TT_PRINT or TT_PRINTLN.
    LexerNS::TokenType ttype;
    std::vector<boost::intrusive_ptr<Expression>> exps;
    // The stream written after On; optional.
    boost::intrusive_ptr<Expression> onExp;

    PrintStatement(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition, LexerNS::TokenType ttype,
                   std::vector<boost::intrusive_ptr<Expression>> exps,
                   boost::intrusive_ptr<Expression> onExp);
    ~PrintStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// A help request "?..."; spans the help token.
class HelpStatement : public Statement
{
public:
    // The token's text: "?" and the rest of its line.
    std::string lexeme;
    // lexeme without its "?", without trailing blanks, tabs and ";" and without leading white
    // space; may be empty.
    std::string searchText;

    // Precondition (asserted): "lexeme.length() && lexeme[0]=='?'".
    explicit HelpStatement(const LexerNS::Token& token);
    ~HelpStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Statement nodes: assignments and rings

// leftExp := rightExp; spans from leftExp's begin to the given end.
class AssignmentStatement : public Statement
{
public:
    boost::intrusive_ptr<Expression> leftExp;
    boost::intrusive_ptr<Expression> rightExp;

    // Preconditions (asserted): "leftExp", "rightExp".
    AssignmentStatement(boost::intrusive_ptr<Expression> leftExp,
                        boost::intrusive_ptr<Expression> rightExp,
                        LexerNS::SourcePosition endSourcePosition);
    ~AssignmentStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// leftExp ::= ring definition; spans from leftExp's begin to the given end.
class RingAssignStatement : public Statement
{
public:
    boost::intrusive_ptr<Expression> leftExp;
    boost::intrusive_ptr<RingDefinition> ringDefinition;

    // Preconditions (asserted): "leftExp", "ringDefinition".
    RingAssignStatement(boost::intrusive_ptr<Expression> leftExp,
                        boost::intrusive_ptr<RingDefinition> ringDefinition,
                        LexerNS::SourcePosition endSourcePosition);
    ~RingAssignStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Use QQ[x] or Use R ::= QQ[x].
class UseStatement : public Statement
{
public:
    // The name before "::="; optional.
    boost::intrusive_ptr<Identifier> expId;
    boost::intrusive_ptr<RingDefinition> ringDefinition;

    UseStatement(LexerNS::SourcePosition beginSourcePosition,
                 LexerNS::SourcePosition endSourcePosition, boost::intrusive_ptr<Identifier> expId,
                 boost::intrusive_ptr<RingDefinition> ringDefinition);
    ~UseStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Using ring Do body EndUsing.
class UsingStatement : public Statement
{
public:
    boost::intrusive_ptr<Expression> ringExp;
    boost::intrusive_ptr<Statements> body;

    UsingStatement(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition,
                   boost::intrusive_ptr<Expression> ringExp, boost::intrusive_ptr<Statements> body);
    ~UsingStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Time stmt; spans from the given begin (the Time keyword) to stmt's end.
class TimeStatement : public Statement
{
public:
    boost::intrusive_ptr<Statement> stmt;

    // Precondition (asserted): "stmt".
    TimeStatement(LexerNS::SourcePosition beginSourcePosition,
                  boost::intrusive_ptr<Statement> stmt);
    ~TimeStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Statement nodes: compound statements

// If ... Elif ... Else ... EndIf.
class IfStatement : public Statement
{
public:
    // Each branch's condition and body; the Else branch, last when present, has no condition.
    std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Statements>>>
        branches;

    // Precondition (asserted): "branches.size()>=1".
    IfStatement(
        LexerNS::SourcePosition beginSourcePosition, LexerNS::SourcePosition endSourcePosition,
        std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Statements>>>
            branches);
    ~IfStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// For var := beginExp To endExp [Step stepExp] Do body EndFor.
class ForStatement : public Statement
{
public:
    LexerNS::Token varToken;
    // varToken's text.
    std::string varName;
    boost::intrusive_ptr<Expression> beginExp;
    boost::intrusive_ptr<Expression> endExp;
    // Optional.
    boost::intrusive_ptr<Expression> stepExp;
    boost::intrusive_ptr<Statements> body;
    // Empty when none.
    std::string label;

    // Preconditions (asserted): "beginExp", "endExp".
    ForStatement(LexerNS::SourcePosition beginSourcePosition,
                 LexerNS::SourcePosition endSourcePosition, const LexerNS::Token& varToken,
                 boost::intrusive_ptr<Expression> beginExp, boost::intrusive_ptr<Expression> endExp,
                 boost::intrusive_ptr<Expression> stepExp, boost::intrusive_ptr<Statements> body,
                 std::string label);
    ~ForStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Foreach var In inExp Do body EndForeach.
class ForeachStatement : public Statement
{
public:
    LexerNS::Token varToken;
    // varToken's text.
    std::string varName;
    // The collection.
    boost::intrusive_ptr<Expression> inExp;
    boost::intrusive_ptr<Statements> body;
    // Empty when none.
    std::string label;

    // Precondition (asserted): "inExp".
    ForeachStatement(LexerNS::SourcePosition beginSourcePosition,
                     LexerNS::SourcePosition endSourcePosition, const LexerNS::Token& varToken,
                     boost::intrusive_ptr<Expression> inExp, boost::intrusive_ptr<Statements> body,
                     std::string label);
    ~ForeachStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// While exp Do body EndWhile.
class WhileStatement : public Statement
{
public:
    // The condition.
    boost::intrusive_ptr<Expression> exp;
    boost::intrusive_ptr<Statements> body;
    // Empty when none.
    std::string label;

    // Precondition (asserted): "exp".
    WhileStatement(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition, boost::intrusive_ptr<Expression> exp,
                   boost::intrusive_ptr<Statements> body, std::string label);
    ~WhileStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Repeat body Until exp, or Repeat body EndRepeat.
class RepeatUntilStatement : public Statement
{
public:
    boost::intrusive_ptr<Statements> body;
    // The Until condition; empty for the EndRepeat form.
    boost::intrusive_ptr<Expression> exp;
    // Empty when none.
    std::string label;

    RepeatUntilStatement(LexerNS::SourcePosition beginSourcePosition,
                         LexerNS::SourcePosition endSourcePosition,
                         boost::intrusive_ptr<Statements> body,
                         boost::intrusive_ptr<Expression> exp, std::string label);
    ~RepeatUntilStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Block body EndBlock.
class BlockStatement : public Statement
{
public:
    boost::intrusive_ptr<Statements> body;

    BlockStatement(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition,
                   boost::intrusive_ptr<Statements> body);
    ~BlockStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Try tryStatements UponError var Do uponErrorStatements EndTry.
class TryStatement : public Statement
{
public:
    // The error variable.
    LexerNS::Token varToken;
    // varToken's text.
    std::string varName;
    boost::intrusive_ptr<Statements> tryStatements;
    boost::intrusive_ptr<Statements> uponErrorStatements;

    // Preconditions (asserted): "this->tryStatements", "this->uponErrorStatements".
    TryStatement(LexerNS::SourcePosition beginSourcePosition,
                 LexerNS::SourcePosition endSourcePosition, const LexerNS::Token& varToken,
                 boost::intrusive_ptr<Statements> tryStatements,
                 boost::intrusive_ptr<Statements> uponErrorStatements);
    ~TryStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Function declarations

// One parameter of a function.
struct Param
{
    std::string name;
    // Declared with Ref or Var.
    bool byRef;
    // Declared with Opt.
    bool opt;
};

// One name that a function imports.
struct Import
{
    // How the name is imported: TopLevel, ImportByRef or ImportByValue.
    static constexpr std::int32_t IT_TOPLEVEL = 0;
    static constexpr std::int32_t IT_BYREF = 1;
    static constexpr std::int32_t IT_BYVALUE = 2;

    // The name as written; empty for an implicit import.
    boost::intrusive_ptr<Identifier> expId;
    std::string name;
    // IT_TOPLEVEL, IT_BYREF or IT_BYVALUE.
    std::int32_t type;
    // Added by the parser for a called name.
    bool implicit;
    // For an IT_BYVALUE import, its index among the captured values; -1 at construction.
    std::int32_t byValueIndex;

    // Preconditions (asserted in this order): "!this->implicit || (!this->expId &&
    // this->type==IT_TOPLEVEL)", "this->implicit || this->expId", "!this->expId ||
    // this->expId->identifier==this->name".
    Import(boost::intrusive_ptr<Identifier> expId, std::string name, std::int32_t type,
           bool implicit);
};

// The parameters, imports, locals and body of a Define or a Lambda; spans from the given begin
// to the body's end until the containing node gives it its own range.
class FunctionDeclaration : public ParsedObject
{
public:
    // The body contains a Return with a value.
    bool returnsValue;
    // The parameter list is "...".
    bool hasVariableNumberOfArgs;
    // The number of leading parameters that are not optional.
    std::int32_t nMandatoryParameters;
    std::vector<Param> params;
    // Explicit imports in source order, then implicit ones.
    std::vector<Import> imports;
    // Local names to frame slots; empty at construction, filled by the parser.
    std::map<std::string, std::int32_t> locals;
    // The body.
    boost::intrusive_ptr<Statements> statements;
    // The defined name; empty at construction and for a lambda.
    std::string fnName;

    // Preconditions (asserted): "statements"; with hasVariableNumberOfArgs, "params.size()==0"
    // and "nMandatoryParameters==0"; otherwise
    // "nMandatoryParameters<=static_cast<int>(params.size())", the first nMandatoryParameters
    // parameters are not optional ("!params[a].opt") and every later one is optional
    // ("params[a].opt") and not by reference ("!params[a].byRef").
    FunctionDeclaration(LexerNS::SourcePosition beginSourcePosition, bool returnsValue,
                        bool hasVariableNumberOfArgs, std::int32_t nMandatoryParameters,
                        std::vector<Param> params, std::vector<Import> imports,
                        boost::intrusive_ptr<Statements> statements);
    ~FunctionDeclaration() override;
    void accept(ParsedObjectVisitor* visitor) override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Statement nodes: definitions and packages

// Define name(...) ... EndDefine; the range is given and the function declaration takes it
// over, with the defined name.
class DefineStatement : public Statement
{
public:
    boost::intrusive_ptr<Identifier> expId;
    // expId's identifier.
    std::string name;
    boost::intrusive_ptr<FunctionDeclaration> fnDecl;

    // Sets fnDecl's range to this node's and its fnName to name. Preconditions (asserted):
    // "expId", "fnDecl".
    DefineStatement(LexerNS::SourcePosition beginSourcePosition,
                    LexerNS::SourcePosition endSourcePosition,
                    boost::intrusive_ptr<Identifier> expId,
                    boost::intrusive_ptr<FunctionDeclaration> fnDecl);
    ~DefineStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Alias a := $P, ...
class AliasStatement : public Statement
{
public:
    // Each alias with its package name, in source order.
    std::vector<std::pair<boost::intrusive_ptr<Identifier>, std::string>> bindings;

    AliasStatement(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition,
                   std::vector<std::pair<boost::intrusive_ptr<Identifier>, std::string>> bindings);
    ~AliasStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Package $P ... EndPackage; the range is given.
class PackageStatement : public Statement
{
public:
    LexerNS::Token pkgToken;
    // pkgToken's text.
    std::string pkgName;
    // The members in source order.
    boost::intrusive_ptr<Statements> statements;
    // The exported names in source order.
    std::vector<LexerNS::Token> exports;
    // The names the package defines, byte-wise ordered.
    std::set<std::string> definedNames;

    // Precondition (asserted): "statements".
    PackageStatement(LexerNS::SourcePosition beginSourcePosition,
                     LexerNS::SourcePosition endSourcePosition, const LexerNS::Token& pkgToken,
                     boost::intrusive_ptr<Statements> statements,
                     std::vector<LexerNS::Token> exports, std::set<std::string> definedNames);
    ~PackageStatement() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ExecStatus execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

} // namespace Zarta::AST

#endif
