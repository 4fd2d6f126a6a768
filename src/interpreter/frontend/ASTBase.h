// The syntax tree's list of node classes, the visitor over them and the base classes of all
// nodes, expressions and statements.
#ifndef ZARTA_INTERPRETER_ASTBASE_H
#define ZARTA_INTERPRETER_ASTBASE_H

#include "core/FrontEndAssert.h"
#include "core/OutputStream.h"
#include "core/ReferenceCountedObject.h"
#include "core/SourcePosition.h"
#include "core/Value.h"
#include "frontend/Scopes.h"
#include "frontend/Tokens.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/pointer_cast.hpp>

#include <cstddef>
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

    // Nodes are cut from slabs of the thread that makes them, and a slab is returned when its
    // last node is released, by whatever thread (ASTMemory.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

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

} // namespace Zarta::AST

#endif
