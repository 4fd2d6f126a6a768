// The syntax tree that the parser builds (node classes, their source printing, checked pointer
// conversion and the visitor over all nodes) and its compile-time scopes and package aliases,
// which resolve names before a statement runs.
#include "AST.h"

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <cctype>
#include <cstddef>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

namespace Zarta::AST {

// ---------------------------------------------------------------------------------------------
// Compile-time scopes

VarData::VarData(std::int32_t varDepth, std::int32_t varIndex, bool iterationVar,
                 bool capturedValue, bool implicitlyImported)
    : depth(varDepth), index(varIndex), isIterationVar(iterationVar),
      isCapturedValue(capturedValue), isImplictlyImported(implicitlyImported)
{
    // Both checks read the finished fields. A variable cannot be captured by value and be an
    // iteration variable at once, and an iteration variable has index 0: depth 0, index 1 with
    // iterationVar set fails the second check.
    ZARTA_FRONT_END_ASSERT_NAMED(!(this->isCapturedValue && this->isIterationVar),
                                 "!(this->isCapturedValue && this->isIterationVar)");
    ZARTA_FRONT_END_ASSERT_NAMED(!this->isIterationVar || this->index == 0,
                                 "!this->isIterationVar || this->index==0");
}

// Makes an outermost scope. It has no parent, and that is what ends the walk in lookup.
StaticEnv::StaticEnv(InterpreterNS::RuntimeEnvironment* runtimeEnv) : runtimeEnvironment(runtimeEnv)
{}

// Makes a nested scope, whose own runtimeEnvironment is null; the environment given at the
// outermost scope is reached through the parents. With a null parentEnv the scope counts as
// outermost for lookup, so its names would not be found.
StaticEnv::StaticEnv(boost::intrusive_ptr<StaticEnv> parentEnv)
    : runtimeEnvironment(nullptr), parent(std::move(parentEnv))
{}

StaticEnv::~StaticEnv()
{
    variables.clear();
    // NB: the chain is unlinked in a loop: letting each scope's destructor release its parent
    // would recurse once per nesting level. The walk stops at the first scope that something
    // else still holds.
    boost::intrusive_ptr<StaticEnv> rest = std::move(parent);
    // A count of 1 means that rest is the sole holder, so reassigning it destroys the scope. For a
    // chain A, B, C with A being destroyed, B is emptied, C is taken out of it, and B dies with no
    // parent left to release. If C is also held elsewhere, its count is 2 and the walk ends there
    // with C intact.
    while (rest && rest->getRefCount() == 1) {
        rest->variables.clear();
        // The parent is moved out before rest is overwritten, so the destructor of the old scope
        // finds an empty parent and its own loop does nothing.
        boost::intrusive_ptr<StaticEnv> outer = std::move(rest->parent);
        rest = std::move(outer);
    }
}

// Finds the innermost declaration of name and returns a copy whose depth is counted from this
// scope instead of from the declaring one. A variable stored with depth 0 two scopes further out
// comes back with depth 2, its index and flags unchanged.
VarData StaticEnv::lookup(const std::string& name) const
{
    // Walks outwards in a loop rather than by recursion, so that deep nesting cannot exhaust
    // the stack. The outermost scope's own names are never consulted: top-level variables are
    // found by name at run time.
    std::int32_t levels = 0;
    for (const StaticEnv* scope = this; scope->parent; scope = scope->parent.get()) {
        const auto found = scope->variables.find(name);
        if (found != scope->variables.end()) {
            VarData result = found->second;
            // A negative depth is not a distance in scopes, so it is handed back as stored,
            // however far out the name was found.
            if (result.depth >= 0) {
                // Written as a subtraction because levels is never negative: the limit minus
                // levels cannot overflow, while the sum being tested could.
                ZARTA_FRONT_END_ASSERT_NAMED(result.depth <=
                                                 std::numeric_limits<std::int32_t>::max() - levels,
                                             "result.depth<=INT32_MAX-levels");
                // Changes the copy only; the table keeps the depth relative to the declaring
                // scope, so a lookup from another scope starts from the right value.
                result.depth += levels;
            }
            return result;
        }
        // Counts every scope that is left behind, one without any variables too, since depth
        // counts scopes rather than declarations.
        ++levels;
    }
    // Reached for an undeclared name and also for one that only the outermost scope holds; the
    // caller cannot tell the two apart from this result.
    return VarData();
}

void StaticEnv::addVar(const std::string& name, std::int32_t depth, std::int32_t index,
                       bool isIterationVar, bool isCapturedValue, bool isImplictlyImported)
{
    // The VarData is built first, so its invariants are checked even when the name is already
    // declared and the declaration has no effect.
    const VarData varData(depth, index, isIterationVar, isCapturedValue, isImplictlyImported);
    // emplace keeps an existing entry, so the first declaration of a name in a scope wins.
    // addAlias does the opposite and lets the last one win.
    variables.emplace(name, varData);
}

// ---------------------------------------------------------------------------------------------
// Package aliases

AliasEnv::AliasEnv(boost::intrusive_ptr<AliasEnv> parentEnv) : parent(std::move(parentEnv)) {}

// Releases this scope's aliases and then as much of the parent chain as nothing else holds.
AliasEnv::~AliasEnv()
{
    aliasToPackage.clear();
    // NB: unlinked in a loop for the same reason as the chain of a StaticEnv.
    boost::intrusive_ptr<AliasEnv> rest = std::move(parent);
    while (rest && rest->getRefCount() == 1) {
        rest->aliasToPackage.clear();
        boost::intrusive_ptr<AliasEnv> outer = std::move(rest->parent);
        rest = std::move(outer);
    }
}

// Searches from the innermost scope outwards, so an inner alias hides an outer one of the same
// name. Unlike StaticEnv::lookup it consults the outermost scope as well. When nothing is found,
// packageName keeps the value that the caller gave it.
bool AliasEnv::lookup(const std::string& alias, std::string& packageName) const
{
    for (const AliasEnv* scope = this; scope != nullptr; scope = scope->parent.get()) {
        const auto found = scope->aliasToPackage.find(alias);
        if (found != scope->aliasToPackage.end()) {
            packageName = found->second;
            return true;
        }
    }
    return false;
}

void AliasEnv::addAlias(const std::string& alias, const std::string& packageName)
{
    // A second binding of the same alias in this scope replaces the package name. Scopes further
    // out are not touched, so their binding shows again once this scope is gone.
    aliasToPackage.insert_or_assign(alias, packageName);
}

// Prints the aliases of this scope alone, not those of its parents, as one Alias statement. Two
// entries give "Alias A := P," and, on the next line under the A, "B := Q;". An empty scope prints
// a comment instead, as an Alias statement without bindings would say nothing.
void AliasEnv::dump(const boost::intrusive_ptr<InterpreterNS::OutputStreamValue>& stream) const
{
    if (aliasToPackage.empty()) {
        stream->print("/* There are no aliases */\n");
        return;
    }
    stream->print("Alias ");
    bool first = true;
    for (const auto& [alias, packageName] : aliasToPackage) {
        // The six blanks put each further alias under the first one, past "Alias ".
        if (!first)
            stream->print(",\n      ");
        first = false;
        stream->print(alias);
        stream->print(" := ");
        stream->print(packageName);
    }
    stream->print(";\n");
}

// ---------------------------------------------------------------------------------------------
// Syntax tree: helpers

using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;

namespace {

// The begin of a required child. The child is checked by name first, so that an empty one
// fails a named check rather than the intrusive pointer's, which release builds skip.
template <typename T>
const SourcePosition& beginOf(const boost::intrusive_ptr<T>& child, const char* name)
{
    // The returned reference points into the child, so the callers use it while their own
    // parameter still holds the node.
    ZARTA_FRONT_END_ASSERT_NAMED(child, name);
    return child->beginSourcePosition;
}

// The end of a required child, checked as in beginOf.
template <typename T>
const SourcePosition& endOf(const boost::intrusive_ptr<T>& child, const char* name)
{
    ZARTA_FRONT_END_ASSERT_NAMED(child, name);
    return child->endSourcePosition;
}

// The begin of the first operand of a flat chain, checking first that the chain has more than
// minimumSize operands (asserted as sizeCheck).
const SourcePosition& beginOfOperands(const std::vector<boost::intrusive_ptr<Expression>>& operands,
                                      std::size_t minimumSize, const char* sizeCheck)
{
    // The size has to be checked before front() is called, which is undefined on an empty vector.
    // A minimumSize of 0 asks for at least one operand, 2 for at least three.
    ZARTA_FRONT_END_ASSERT_NAMED(operands.size() > minimumSize, sizeCheck);
    return beginOf(operands.front(), "operands.front()");
}

// The end of the last operand of a flat chain, checked as in beginOfOperands.
const SourcePosition& endOfOperands(const std::vector<boost::intrusive_ptr<Expression>>& operands,
                                    std::size_t minimumSize, const char* sizeCheck)
{
    ZARTA_FRONT_END_ASSERT_NAMED(operands.size() > minimumSize, sizeCheck);
    return endOf(operands.back(), "operands.back()");
}

// The exact value of a decimal literal l: its digits without the "." over 10 to the number of
// digits after the ".", an integer value when that reduces to one.
boost::intrusive_ptr<InterpreterNS::ImmutableRightValue> decimalValue(const std::string& l)
{
    // Traced for "12.50": dotPos is 2, fractionDigits 2, the numerator 1250 and the denominator
    // 100, so the value is 25/2. For "3.00" it is 300/100, which reduces to 3 and becomes an
    // integer value.
    const std::size_t dotPos = l.find('.');
    ZARTA_FRONT_END_ASSERT_NAMED(dotPos != l.npos, "dotPos!=l.npos");
    // NB: the check's text is fixed; the condition itself demands at least one digit after
    // the ".", which every decimal literal of the lexer has.
    ZARTA_FRONT_END_ASSERT_NAMED(l.length() - dotPos > 1, "l.length()-dotPos>0");
    const std::size_t fractionDigits = l.length() - dotPos - 1;
    const ZZ numerator(l.substr(0, dotPos) + l.substr(dotPos + 1));
    // Built from its decimal text, so that no bound on the exponent of a power applies.
    const ZZ denominator("1" + std::string(fractionDigits, '0'));
    const QQ value(numerator, denominator);
    // Relies on QQ holding its fraction in lowest terms: a denominator of one then means that the
    // literal is a whole number, whatever zeros were written after the point.
    if (IsOne(den(value)))
        return new InterpreterNS::ZZValue(num(value));
    return new InterpreterNS::QQValue(value);
}

// The character class of the C library's isblank, safe for every byte.
bool isCBlank(char c)
{
    // Where char is signed, a byte above 127 is negative, and std::isblank is undefined for
    // negative values other than EOF; the cast brings it into 0..255.
    return std::isblank(static_cast<unsigned char>(c)) != 0;
}

// Walks a required or optional child, holding a counted reference to it while it is visited.
template <typename T> void walk(ParsedObjectVisitor* visitor, boost::intrusive_ptr<T> child)
{
    // An absent optional child, such as the step of a For loop, is skipped here, so the visit
    // methods pass their children on without testing them.
    if (child)
        child->accept(visitor);
}

// Walks each element of children in order, each held by a counted reference while it is
// visited. NB: indexes rather than iterators, so that a visitor may change the vector.
template <typename T>
void walkEach(ParsedObjectVisitor* visitor, const std::vector<boost::intrusive_ptr<T>>& children)
{
    // The size is read again on each pass: elements appended during the walk are visited too, and
    // a shortened vector ends it early.
    for (std::size_t i = 0; i < children.size(); ++i)
        walk(visitor, children[i]);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Syntax tree: base classes

ParsedObject::ParsedObject(SourcePosition begin, SourcePosition end)
    : beginSourcePosition(std::move(begin)), endSourcePosition(std::move(end))
{
    // The members are tested, not the parameters, which have been moved from by now.
    ZARTA_FRONT_END_ASSERT_NAMED(*beginSourcePosition, "*beginSourcePosition");
    ZARTA_FRONT_END_ASSERT_NAMED(*endSourcePosition, "*endSourcePosition");
}

ParsedObject::~ParsedObject() = default;

bool ParsedObject::skipDebugging() const
{
    // The default for nodes that do not override it. Statement sequences, expression statements
    // and empty statements answer true, and an invocation passes the question to its target.
    return false;
}

Expression::Expression(SourcePosition begin, SourcePosition end)
    : ParsedObject(std::move(begin), std::move(end))
{}

Expression::~Expression() = default;

bool Expression::isLeftValue() const
{
    // The default for expressions. Names override it with true; field and index accesses answer
    // for the expression that they are applied to.
    return false;
}

Statement::Statement(SourcePosition begin, SourcePosition end)
    : ParsedObject(std::move(begin), std::move(end))
{}

Statement::~Statement() = default;

// Every listed class has an out-of-line destructor, and each class marked ACCEPT an accept that
// calls the visitor's overload for exactly that class.
#define ZARTA_AST_DEFINE_DESTRUCTOR(Class, acceptKind) Class::~Class() = default;
// The class list drives two expansions, so a class added to it gets its destructor and, if marked
// ACCEPT, its accept. The second expansion pastes acceptKind into a macro name; NO_ACCEPT leads to
// an empty body. accept has to be generated per class because visit(this) picks its overload by
// the static type of this: an inherited accept would call the overload of the base class.
ZARTA_AST_NODE_CLASSES(ZARTA_AST_DEFINE_DESTRUCTOR)
#undef ZARTA_AST_DEFINE_DESTRUCTOR

#define ZARTA_AST_ACCEPT_BODY_ACCEPT(Class)                                                        \
    void Class::accept(ParsedObjectVisitor* visitor)                                               \
    {                                                                                              \
        visitor->visit(this);                                                                      \
    }
#define ZARTA_AST_ACCEPT_BODY_NO_ACCEPT(Class)
#define ZARTA_AST_DEFINE_ACCEPT(Class, acceptKind) ZARTA_AST_ACCEPT_BODY_##acceptKind(Class)
ZARTA_AST_NODE_CLASSES(ZARTA_AST_DEFINE_ACCEPT)
#undef ZARTA_AST_DEFINE_ACCEPT
#undef ZARTA_AST_ACCEPT_BODY_NO_ACCEPT
#undef ZARTA_AST_ACCEPT_BODY_ACCEPT

// ---------------------------------------------------------------------------------------------
// Expression nodes

LiteralExpression::LiteralExpression(SourcePosition begin, SourcePosition end)
    : Expression(std::move(begin), std::move(end))
{}

// The positions come from the operands: the node reaches from the start of left to the end of
// right. This depends on the base class being initialised before the members, so that beginOf and
// endOf still find the operands in the parameters; the moves into leftExp and rightExp come
// afterwards.
BinaryExpression::BinaryExpression(boost::intrusive_ptr<Expression> left,
                                   SourcePosition beginOperator, SourcePosition endOperator,
                                   TokenType type, boost::intrusive_ptr<Expression> right)
    : Expression(beginOf(left, "leftExp"), endOf(right, "rightExp")), leftExp(std::move(left)),
      rightExp(std::move(right)), beginOperatorSourcePosition(std::move(beginOperator)),
      endOperatorSourcePosition(std::move(endOperator)), operatorType(type)
{
    // The operator is kept as a span of the source, and dumpAsString prints it from there. An
    // empty span would run the two operands together in the text.
    ZARTA_FRONT_END_ASSERT_NAMED(
        beginOperatorSourcePosition.stringTo(endOperatorSourcePosition).length() > 0,
        "beginOperatorSourcePosition.stringTo(endOperatorSourcePosition).length()>0");
}

// The operator classes add nothing to the base but their own type, and by that type accept chooses
// the overload of visit. The token type is passed on unchecked, so it is up to the caller that
// class and type agree.
#define ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(Class)                                                 \
    Class::Class(boost::intrusive_ptr<Expression> left, SourcePosition beginOperator,              \
                 SourcePosition endOperator, TokenType type,                                       \
                 boost::intrusive_ptr<Expression> right)                                           \
        : BinaryExpression(std::move(left), std::move(beginOperator), std::move(endOperator),      \
                           type, std::move(right))                                                 \
    {}
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(OrExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(AndExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(EqualExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(NotEqualExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(IsInExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(LessThanExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(LessOrEqualExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(GreaterThanExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(GreaterOrEqualExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(DotDotExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(SumExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(SubtractionExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(ProductExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(DivisionExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(ModuloExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(ColonExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(PowerExpression)
ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(ScopedExpression)
#undef ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR

UnaryExpression::UnaryExpression(SourcePosition begin, boost::intrusive_ptr<Expression> operand,
                                 std::string opText)
    : Expression(std::move(begin), endOf(operand, "exp")), exp(std::move(operand)),
      op(std::move(opText))
{
    // dumpAsString looks at the first character of op to decide whether a blank has to follow it.
    ZARTA_FRONT_END_ASSERT_NAMED(op.length() > 0, "op.length()>0");
}

// Same pattern as for the binary operators: the base takes its end from the operand, begin is the
// position handed in, and opText is the text that will be printed.
#define ZARTA_AST_DEFINE_UNARY_CONSTRUCTOR(Class)                                                  \
    Class::Class(SourcePosition begin, boost::intrusive_ptr<Expression> operand,                   \
                 std::string opText)                                                               \
        : UnaryExpression(std::move(begin), std::move(operand), std::move(opText))                 \
    {}
ZARTA_AST_DEFINE_UNARY_CONSTRUCTOR(UnaryMinusExpression)
ZARTA_AST_DEFINE_UNARY_CONSTRUCTOR(UnaryPlusExpression)
ZARTA_AST_DEFINE_UNARY_CONSTRUCTOR(NotExpression)
#undef ZARTA_AST_DEFINE_UNARY_CONSTRUCTOR

IntLiteral::IntLiteral(const Token& token)
    : LiteralExpression(token.getBegin(), token.getEnd()),
      value(new InterpreterNS::ZZValue(ZZ(token.getLexeme())))
{}

// No binary floating point is involved: 0.1 becomes exactly 1/10. The conversion is done once,
// when the node is built.
FloatLiteral::FloatLiteral(const Token& token)
    : LiteralExpression(token.getBegin(), token.getEnd()), value(decimalValue(token.getLexeme()))
{}

// The text is given apart from the positions, so the value may differ from the characters in the
// source. Printing the node uses the positions, not this value.
StringLiteral::StringLiteral(SourcePosition begin, SourcePosition end, std::string text)
    : LiteralExpression(std::move(begin), std::move(end)),
      value(new InterpreterNS::StringValue(std::move(text)))
{}

BoolLiteral::BoolLiteral(SourcePosition begin, SourcePosition end, TokenType tokenType)
    : LiteralExpression(std::move(begin), std::move(end))
{
    // The check comes before the value is set, because the comparison below would turn any other
    // token type into false.
    ZARTA_FRONT_END_ASSERT_NAMED(tokenType == LexerNS::TT_TRUE || tokenType == LexerNS::TT_FALSE,
                                 "tokenType==LexerNS::TT_TRUE || tokenType==LexerNS::TT_FALSE");
    value = InterpreterNS::BoolValue::fromBool(tokenType == LexerNS::TT_TRUE);
}

// callArity starts at -1, which no count of arguments can equal, so a name without a recorded call
// stays distinguishable from one called with 0 arguments.
Identifier::Identifier(const Token& identifierToken)
    : Expression(identifierToken.getBegin(), identifierToken.getEnd()), token(identifierToken),
      identifier(identifierToken.getLexeme()), callArity(-1)
{
    ZARTA_FRONT_END_ASSERT_NAMED(this->identifier.length() > 0, "this->identifier.length()>0");
}

bool Identifier::isLeftValue() const
{
    // Holds for any plain name, whether or not it has been resolved to a variable.
    return true;
}

// packageName is passed separately from packageToken, so pkgName may differ from what was written
// in the source. Messages that need the written form can use pkgToken, while dumpAsString prints
// pkgName.
FullyQualifiedIdentifier::FullyQualifiedIdentifier(const Token& packageToken,
                                                   std::string packageName,
                                                   const Token& memberToken)
    : Expression(packageToken.getBegin(), memberToken.getEnd()), pkgName(std::move(packageName)),
      id(memberToken.getLexeme()), pkgToken(packageToken), idToken(memberToken)
{
    ZARTA_FRONT_END_ASSERT_NAMED(this->pkgName.length() > 0, "this->pkgName.length()>0");
    ZARTA_FRONT_END_ASSERT_NAMED(this->id.length() > 0, "this->id.length()>0");
}

bool FullyQualifiedIdentifier::isLeftValue() const
{
    return true;
}

// The node ends with the field's token. target is read by beginOf before it is moved into
// targetExp.
FieldAccessExpression::FieldAccessExpression(boost::intrusive_ptr<Expression> target,
                                             const Token& field)
    : Expression(beginOf(target, "targetExp"), field.getEnd()), targetExp(std::move(target)),
      fieldToken(field), fieldName(field.getLexeme())
{}

bool FieldAccessExpression::isLeftValue() const
{
    // Descends through nested accesses: for x.a.b the question goes to x.a and then to x, an
    // Identifier, which answers true. A target that keeps the default of Expression makes the
    // whole access unassignable.
    return targetExp->isLeftValue();
}

IndexedAccessExpression::IndexedAccessExpression(
    boost::intrusive_ptr<Expression> target,
    std::vector<boost::intrusive_ptr<Expression>> indexList, SourcePosition end)
    : Expression(beginOf(target, "targetExp"), std::move(end)), targetExp(std::move(target)),
      indexes(std::move(indexList))
{
    // An access needs at least one index, so an empty pair of square brackets cannot become a
    // node. Several indexes stay together in this one node, in the order given.
    ZARTA_FRONT_END_ASSERT_NAMED(indexes.size() > 0, "indexes.size()>0");
}

bool IndexedAccessExpression::isLeftValue() const
{
    // The same rule as for a field access, so mixed forms such as x[1].a are decided by x alone.
    return targetExp->isLeftValue();
}

// hasEllipsis is computed from the member ellipsis, as the parameter has been moved from; ellipsis
// therefore has to stay declared before hasEllipsis in the class. An empty package is replaced by
// "$TopLevel", so packageName is not empty for a call made outside a package.
InvocationExpression::InvocationExpression(boost::intrusive_ptr<Expression> target,
                                           std::shared_ptr<Token> ellipsisToken,
                                           std::vector<Argument> arguments, SourcePosition end,
                                           std::string package)
    : Expression(beginOf(target, "targetExp"), std::move(end)), targetExp(std::move(target)),
      ellipsis(std::move(ellipsisToken)), hasEllipsis(ellipsis != nullptr),
      args(std::move(arguments)), packageName(package.empty() ? "$TopLevel" : std::move(package))
{}

bool InvocationExpression::skipDebugging() const
{
    // The answer depends on what is being called, not on the arguments.
    return targetExp->skipDebugging();
}

// Takes its positions from the caller, unlike the chains below, because a list may be empty and
// then has no element to take them from.
ListExpression::ListExpression(SourcePosition begin, SourcePosition end,
                               std::vector<boost::intrusive_ptr<Expression>> elements)
    : Expression(std::move(begin), std::move(end)), exps(std::move(elements))
{}

RecordExpression::RecordExpression(
    SourcePosition begin, SourcePosition end,
    std::vector<std::pair<boost::intrusive_ptr<Identifier>, boost::intrusive_ptr<Expression>>>
        fieldList)
    : Expression(std::move(begin), std::move(end)), fields(std::move(fieldList))
{}

// One operand is enough for this check, whereas the sum and product chains ask for three. Both
// helpers read operandList before it is moved into operands.
CartesianProductExpression::CartesianProductExpression(
    std::vector<boost::intrusive_ptr<Expression>> operandList)
    : Expression(beginOfOperands(operandList, 0, "operands.size()>0"),
                 endOfOperands(operandList, 0, "operands.size()>0")),
      operands(std::move(operandList))
{}

// Holds a flat chain instead of nested binary nodes, so a long sum does not add a level of
// recursion per term. At least three operands are required.
SummationExpression::SummationExpression(std::vector<boost::intrusive_ptr<Expression>> operandList,
                                         std::vector<Token> operatorList)
    : Expression(beginOfOperands(operandList, 2, "operands.size()>2"),
                 endOfOperands(operandList, 2, "operands.size()>2")),
      operands(std::move(operandList)), operators(std::move(operatorList))
{
    // operators[i] stands between operands i and i+1: for 1-2+3 the operands are 1, 2, 3 and the
    // operators "-" and "+". A missing or surplus operator would shift the pairing.
    ZARTA_FRONT_END_ASSERT_NAMED(operators.size() == (operands.size() - 1),
                                 "operators.size()==(operands.size()-1)");
    // Plus and minus may be mixed in one chain, so each token has to be looked at.
    for (const Token& token : operators) {
        const TokenType tt = token.getType();
        ZARTA_FRONT_END_ASSERT_NAMED(tt == LexerNS::TT_PLUS || tt == LexerNS::TT_MINUS,
                                     "tt==LexerNS::TT_PLUS || tt==LexerNS::TT_MINUS");
    }
}

MultiplicationExpression::MultiplicationExpression(
    std::vector<boost::intrusive_ptr<Expression>> operandList, std::vector<Token> operatorList)
    : Expression(beginOfOperands(operandList, 2, "operands.size()>2"),
                 endOfOperands(operandList, 2, "operands.size()>2")),
      operands(std::move(operandList)), operators(std::move(operatorList))
{
    // The same pairing as in a sum: four operands need exactly three operators.
    ZARTA_FRONT_END_ASSERT_NAMED(operators.size() == (operands.size() - 1),
                                 "operators.size()==(operands.size()-1)");
    // One chain may mix all four operators, the colon included. Their order must be kept, since
    // 8/2*4 and 8*2/4 have the same operands in number but different values.
    for (const Token& token : operators) {
        const TokenType tt = token.getType();
        ZARTA_FRONT_END_ASSERT_NAMED(tt == LexerNS::TT_STAR || tt == LexerNS::TT_SLASH ||
                                         tt == LexerNS::TT_MOD || tt == LexerNS::TT_COLON,
                                     "tt==LexerNS::TT_STAR || tt==LexerNS::TT_SLASH || "
                                     "tt==LexerNS::TT_MOD || tt==LexerNS::TT_COLON");
    }
}

IdInExpSuchThatExp::IdInExpSuchThatExp(SourcePosition begin, SourcePosition end,
                                       const Token& variableToken,
                                       boost::intrusive_ptr<Expression> list,
                                       boost::intrusive_ptr<Expression> condition)
    : Expression(std::move(begin), std::move(end)), identifierToken(variableToken),
      identifier(variableToken.getLexeme()), exp1(std::move(list)), exp2(std::move(condition))
{
    // The three parts are all required. Here exp1 is the list and exp2 the condition, which is not
    // the numbering of ExpSuchThatIdInExpAndExp.
    ZARTA_FRONT_END_ASSERT_NAMED(identifier.length() > 0, "identifier.length()>0");
    ZARTA_FRONT_END_ASSERT_NAMED(exp1, "exp1");
    ZARTA_FRONT_END_ASSERT_NAMED(exp2, "exp2");
}

ExpSuchThatIdInExpAndExp::ExpSuchThatIdInExpAndExp(SourcePosition begin, SourcePosition end,
                                                   const Token& variableToken,
                                                   boost::intrusive_ptr<Expression> element,
                                                   boost::intrusive_ptr<Expression> list,
                                                   boost::intrusive_ptr<Expression> condition)
    : Expression(std::move(begin), std::move(end)), identifierToken(variableToken),
      identifier(variableToken.getLexeme()), exp1(std::move(element)), exp2(std::move(list)),
      exp3(std::move(condition))
{
    // In this form exp1 is the element expression, exp2 the list and exp3 the condition. exp3 is
    // left unchecked because the condition is optional: printing and visiting both allow for a
    // null one.
    ZARTA_FRONT_END_ASSERT_NAMED(identifier.length() > 0, "identifier.length()>0");
    ZARTA_FRONT_END_ASSERT_NAMED(exp1, "exp1");
    ZARTA_FRONT_END_ASSERT_NAMED(exp2, "exp2");
}

LambdaExpression::LambdaExpression(SourcePosition begin, SourcePosition end,
                                   boost::intrusive_ptr<FunctionDeclaration> declaration)
    : Expression(std::move(begin), std::move(end)), fnDecl(std::move(declaration))
{
    ZARTA_FRONT_END_ASSERT_NAMED(fnDecl, "fnDecl");
    // The declaration was built with a span that ends with its body. It is widened to that of the
    // whole lambda, so both nodes report the same source text. The members are copied, as begin
    // and end have been moved from. The declaration is changed in place, so it must not be shared
    // with another node.
    fnDecl->beginSourcePosition = beginSourcePosition;
    fnDecl->endSourcePosition = endSourcePosition;
}

BackwardCompatibleExp::BackwardCompatibleExp(SourcePosition begin, SourcePosition end,
                                             boost::intrusive_ptr<Expression> inner)
    : Expression(std::move(begin), std::move(end)), innerExp(std::move(inner))
{
    ZARTA_FRONT_END_ASSERT_NAMED(innerExp, "innerExp");
}

IsDefinedExp::IsDefinedExp(SourcePosition begin, SourcePosition end,
                           boost::intrusive_ptr<Identifier> name)
    : Expression(std::move(begin), std::move(end)), expId(std::move(name))
{}

// Each pair is one index: (1, 3) stands for the range 1..3, and a null second part for a single
// value. An empty list means an indeterminate without indexes.
IndeterminateDeclaration::IndeterminateDeclaration(
    boost::intrusive_ptr<Identifier> name,
    std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Expression>>>
        ranges,
    SourcePosition end)
    : ParsedObject(beginOf(name, "expId"), std::move(end)), expId(std::move(name)),
      indexRanges(std::move(ranges))
{}

// The ring starts where its coefficient ring is named, so that name is required. modulus may be
// null, for a ring written without one, and declarations may be empty. The type of the ordering is
// stored beside its token.
RingDefinition::RingDefinition(
    boost::intrusive_ptr<Identifier> coefficientRing, boost::intrusive_ptr<Expression> modulus,
    std::vector<boost::intrusive_ptr<IndeterminateDeclaration>> declarations, const Token& ordering,
    SourcePosition end)
    : ParsedObject(beginOf(coefficientRing, "baseRing"), std::move(end)),
      baseRing(std::move(coefficientRing)), characteristic(std::move(modulus)),
      indeterminates(std::move(declarations)), orderingToken(ordering),
      orderingType(ordering.getType())
{}

// ---------------------------------------------------------------------------------------------
// Statement nodes

Statements::Statements(SourcePosition fallback, std::vector<boost::intrusive_ptr<Statement>> list)
    : Statement(list.empty() ? fallback : beginOf(list.front(), "statements.front()"),
                list.empty() ? fallback : endOf(list.back(), "statements.back()")),
      statements(std::move(list))
{}

bool Statements::skipDebugging() const
{
    return true;
}

// end is given separately because the statement may reach past its expression, for instance over
// the terminator.
EvalStatement::EvalStatement(boost::intrusive_ptr<Expression> expression, SourcePosition end)
    : Statement(beginOf(expression, "exp"), std::move(end)), exp(std::move(expression))
{}

bool EvalStatement::skipDebugging() const
{
    return true;
}

EmptyStatement::EmptyStatement(SourcePosition begin, SourcePosition end)
    : Statement(std::move(begin), std::move(end))
{}

bool EmptyStatement::skipDebugging() const
{
    return true;
}

SkipStatement::SkipStatement(SourcePosition begin, SourcePosition end)
    : Statement(std::move(begin), std::move(end))
{}

// value may be null, for a Return without an expression.
ReturnStatement::ReturnStatement(SourcePosition begin, SourcePosition end,
                                 boost::intrusive_ptr<Expression> value)
    : Statement(std::move(begin), std::move(end)), exp(std::move(value))
{}

// An empty loopLabel means that none was given; the text is stored as it comes and is not matched
// against the enclosing loops here.
BreakStatement::BreakStatement(SourcePosition begin, SourcePosition end, std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), label(std::move(loopLabel))
{}

ContinueStatement::ContinueStatement(SourcePosition begin, SourcePosition end,
                                     std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), label(std::move(loopLabel))
{}

CiaoOrQuitStatement::CiaoOrQuitStatement(SourcePosition begin, SourcePosition end,
                                         TokenType keyword)
    : Statement(std::move(begin), std::move(end)), ttype(keyword)
{}

SourceStatement::SourceStatement(SourcePosition begin, SourcePosition end,
                                 boost::intrusive_ptr<Expression> fileName, TokenType keyword)
    : Statement(std::move(begin), std::move(end)), exp(std::move(fileName)), ttype(keyword)
{
    // The file name is an expression, so its value is unknown until the statement runs; all that
    // can be demanded now is that there is one.
    ZARTA_FRONT_END_ASSERT_NAMED(exp, "exp");
    ZARTA_FRONT_END_ASSERT_NAMED(this->ttype == LexerNS::TT_SOURCE ||
                                     this->ttype == LexerNS::TT_SOURCE_AS_LSHIFT ||
                                     this->ttype == LexerNS::TT_LOAD,
                                 "this->ttype==LexerNS::TT_SOURCE || "
                                 "this->ttype==LexerNS::TT_SOURCE_AS_LSHIFT || "
                                 "this->ttype==LexerNS::TT_LOAD");
}

DescribeStatement::DescribeStatement(SourcePosition begin, SourcePosition end,
                                     boost::intrusive_ptr<Expression> described)
    : Statement(std::move(begin), std::move(end)), exp(std::move(described))
{
    ZARTA_FRONT_END_ASSERT_NAMED(exp, "exp");
}

// why is optional and null when no reason is given.
ProtectStatement::ProtectStatement(SourcePosition begin, SourcePosition end,
                                   boost::intrusive_ptr<Identifier> name,
                                   boost::intrusive_ptr<Expression> why)
    : Statement(std::move(begin), std::move(end)), expId(std::move(name)), reason(std::move(why))
{}

UnprotectStatement::UnprotectStatement(SourcePosition begin, SourcePosition end,
                                       boost::intrusive_ptr<Identifier> name)
    : Statement(std::move(begin), std::move(end)), expId(std::move(name))
{}

// keyword tells Print from PrintLn, and stream is null unless an output stream was named.
PrintStatement::PrintStatement(SourcePosition begin, SourcePosition end, TokenType keyword,
                               std::vector<boost::intrusive_ptr<Expression>> printed,
                               boost::intrusive_ptr<Expression> stream)
    : Statement(std::move(begin), std::move(end)), ttype(keyword), exps(std::move(printed)),
      onExp(std::move(stream))
{}

// Derives the search text from the whole line of a help request. For "?  ideal ; " the question
// mark goes first, then the blank, the semicolon and the blank at the end, and last the two blanks
// in front, which leaves "ideal".
HelpStatement::HelpStatement(const Token& token)
    : Statement(token.getBegin(), token.getEnd()), lexeme(token.getLexeme())
{
    // NB: computed before the check, as the check comes last; an empty lexeme must not make
    // the first step fail on its own.
    std::string text = lexeme.empty() ? std::string() : lexeme.substr(1);
    // One loop strips blanks and semicolons in any mixture, so "x ; ;" becomes "x". A semicolon
    // inside the text stays, as the loop stops at the first other character from the end.
    while (!text.empty() && (isCBlank(text.back()) || text.back() == '\t' || text.back() == ';'))
        text.pop_back();
    // A default-constructed locale is a copy of the current global one, so what counts as leading
    // space follows the locale in force now.
    const std::locale currentLocale;
    std::size_t first = 0;
    while (first < text.size() && std::isspace(text[first], currentLocale))
        ++first;
    // When nothing but space is left, first equals the size and substr gives an empty text; it
    // would throw only for a position beyond the size.
    searchText = text.substr(first);
    ZARTA_FRONT_END_ASSERT_NAMED(lexeme.length() && lexeme[0] == '?',
                                 "lexeme.length() && lexeme[0]=='?'");
}

AssignmentStatement::AssignmentStatement(boost::intrusive_ptr<Expression> left,
                                         boost::intrusive_ptr<Expression> right, SourcePosition end)
    : Statement(beginOf(left, "leftExp"), std::move(end)), leftExp(std::move(left)),
      rightExp(std::move(right))
{
    // Only the right side needs a check of its own: beginOf has tested the left one already.
    // Whether the left side can be assigned to is not decided here.
    ZARTA_FRONT_END_ASSERT_NAMED(rightExp, "rightExp");
}

RingAssignStatement::RingAssignStatement(boost::intrusive_ptr<Expression> left,
                                         boost::intrusive_ptr<RingDefinition> definition,
                                         SourcePosition end)
    : Statement(beginOf(left, "leftExp"), std::move(end)), leftExp(std::move(left)),
      ringDefinition(std::move(definition))
{
    ZARTA_FRONT_END_ASSERT_NAMED(ringDefinition, "ringDefinition");
}

// Covers three forms: a name alone, a definition alone, or both, where the ring is also given a
// name. Hence neither pointer is checked.
UseStatement::UseStatement(SourcePosition begin, SourcePosition end,
                           boost::intrusive_ptr<Identifier> name,
                           boost::intrusive_ptr<RingDefinition> definition)
    : Statement(std::move(begin), std::move(end)), expId(std::move(name)),
      ringDefinition(std::move(definition))
{}

UsingStatement::UsingStatement(SourcePosition begin, SourcePosition end,
                               boost::intrusive_ptr<Expression> ring,
                               boost::intrusive_ptr<Statements> statements)
    : Statement(std::move(begin), std::move(end)), ringExp(std::move(ring)),
      body(std::move(statements))
{}

// The statement ends where the timed one ends, as it has no closing keyword; timed is therefore
// required.
TimeStatement::TimeStatement(SourcePosition begin, boost::intrusive_ptr<Statement> timed)
    : Statement(std::move(begin), endOf(timed, "stmt")), stmt(std::move(timed))
{}

IfStatement::IfStatement(
    SourcePosition begin, SourcePosition end,
    std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Statements>>>
        branchList)
    : Statement(std::move(begin), std::move(end)), branches(std::move(branchList))
{
    // There has to be a first branch. A branch with a null condition is the Else part.
    ZARTA_FRONT_END_ASSERT_NAMED(branches.size() >= 1, "branches.size()>=1");
}

ForStatement::ForStatement(SourcePosition begin, SourcePosition end, const Token& variable,
                           boost::intrusive_ptr<Expression> first,
                           boost::intrusive_ptr<Expression> last,
                           boost::intrusive_ptr<Expression> step,
                           boost::intrusive_ptr<Statements> statements, std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), varToken(variable),
      varName(variable.getLexeme()), beginExp(std::move(first)), endExp(std::move(last)),
      stepExp(std::move(step)), body(std::move(statements)), label(std::move(loopLabel))
{
    // The two bounds are required, while stepExp may be null when no step is written. No default
    // step is filled in, so whoever runs the loop has to handle the null.
    ZARTA_FRONT_END_ASSERT_NAMED(beginExp, "beginExp");
    ZARTA_FRONT_END_ASSERT_NAMED(endExp, "endExp");
}

ForeachStatement::ForeachStatement(SourcePosition begin, SourcePosition end, const Token& variable,
                                   boost::intrusive_ptr<Expression> collection,
                                   boost::intrusive_ptr<Statements> statements,
                                   std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), varToken(variable),
      varName(variable.getLexeme()), inExp(std::move(collection)), body(std::move(statements)),
      label(std::move(loopLabel))
{
    // The collection is required. The loop variable is kept as a token and a text, not as an
    // Identifier node, so visitors do not meet it.
    ZARTA_FRONT_END_ASSERT_NAMED(inExp, "inExp");
}

WhileStatement::WhileStatement(SourcePosition begin, SourcePosition end,
                               boost::intrusive_ptr<Expression> condition,
                               boost::intrusive_ptr<Statements> statements, std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), exp(std::move(condition)),
      body(std::move(statements)), label(std::move(loopLabel))
{
    ZARTA_FRONT_END_ASSERT_NAMED(exp, "exp");
}

// condition is null for the form that ends with EndRepeat, which has no exit test of its own; so
// it is not checked, in contrast to the While loop.
RepeatUntilStatement::RepeatUntilStatement(SourcePosition begin, SourcePosition end,
                                           boost::intrusive_ptr<Statements> statements,
                                           boost::intrusive_ptr<Expression> condition,
                                           std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), body(std::move(statements)),
      exp(std::move(condition)), label(std::move(loopLabel))
{}

BlockStatement::BlockStatement(SourcePosition begin, SourcePosition end,
                               boost::intrusive_ptr<Statements> statements)
    : Statement(std::move(begin), std::move(end)), body(std::move(statements))
{}

TryStatement::TryStatement(SourcePosition begin, SourcePosition end, const Token& variable,
                           boost::intrusive_ptr<Statements> tried,
                           boost::intrusive_ptr<Statements> handler)
    : Statement(std::move(begin), std::move(end)), varToken(variable),
      varName(variable.getLexeme()), tryStatements(std::move(tried)),
      uponErrorStatements(std::move(handler))
{
    // Both blocks must exist, even when they hold no statement: an empty block is a Statements
    // node with an empty list, not a null pointer.
    ZARTA_FRONT_END_ASSERT_NAMED(this->tryStatements, "this->tryStatements");
    ZARTA_FRONT_END_ASSERT_NAMED(this->uponErrorStatements, "this->uponErrorStatements");
}

// ---------------------------------------------------------------------------------------------
// Function declarations, definitions and packages

Import::Import(boost::intrusive_ptr<Identifier> identifierNode, std::string text, std::int32_t kind,
               bool isImplicit)
    : expId(std::move(identifierNode)), name(std::move(text)), type(kind), implicit(isImplicit),
      byValueIndex(-1)
{
    // An import is of one of two kinds. An implicit one has no identifier node and is of type
    // IT_TOPLEVEL; an explicit one has a node whose text equals name. So an implicit import by
    // value fails the first check, and an explicit one without a node the second. byValueIndex
    // stays -1 until a later step sets it.
    ZARTA_FRONT_END_ASSERT_NAMED(!this->implicit || (!this->expId && this->type == IT_TOPLEVEL),
                                 "!this->implicit || (!this->expId && this->type==IT_TOPLEVEL)");
    ZARTA_FRONT_END_ASSERT_NAMED(this->implicit || this->expId, "this->implicit || this->expId");
    ZARTA_FRONT_END_ASSERT_NAMED(!this->expId || this->expId->identifier == this->name,
                                 "!this->expId || this->expId->identifier==this->name");
}

FunctionDeclaration::FunctionDeclaration(SourcePosition begin, bool hasReturnValue, bool isVariadic,
                                         std::int32_t mandatoryCount, std::vector<Param> parameters,
                                         std::vector<Import> importList,
                                         boost::intrusive_ptr<Statements> body)
    : ParsedObject(std::move(begin), endOf(body, "statements")), returnsValue(hasReturnValue),
      hasVariableNumberOfArgs(isVariadic), nMandatoryParameters(mandatoryCount),
      params(std::move(parameters)), imports(std::move(importList)), statements(std::move(body))
{
    // A variadic function has no named parameters, so the parameter list and the mandatory count
    // must both be empty, and the checks on the order of parameters do not apply.
    if (hasVariableNumberOfArgs) {
        ZARTA_FRONT_END_ASSERT_NAMED(params.size() == 0, "params.size()==0");
        ZARTA_FRONT_END_ASSERT_NAMED(nMandatoryParameters == 0, "nMandatoryParameters==0");
        return;
    }
    // Compared in 64 bits, so that no parameter count can wrap round.
    ZARTA_FRONT_END_ASSERT_NAMED(static_cast<std::int64_t>(nMandatoryParameters) <=
                                     static_cast<std::int64_t>(params.size()),
                                 "nMandatoryParameters<=static_cast<int>(params.size())");
    // Mandatory parameters come first and optional ones last. With three parameters and a
    // mandatory count of 2, entries 0 and 1 must not be optional and entry 2 must be. A call can
    // then be matched by position alone.
    for (std::size_t a = 0; a < params.size(); ++a) {
        if (static_cast<std::int64_t>(a) < nMandatoryParameters) {
            ZARTA_FRONT_END_ASSERT_NAMED(!params[a].opt, "!params[a].opt");
        } else {
            ZARTA_FRONT_END_ASSERT_NAMED(params[a].opt, "params[a].opt");
            // An optional parameter cannot be passed by reference.
            ZARTA_FRONT_END_ASSERT_NAMED(!params[a].byRef, "!params[a].byRef");
        }
    }
}

DefineStatement::DefineStatement(SourcePosition begin, SourcePosition end,
                                 boost::intrusive_ptr<Identifier> definedName,
                                 boost::intrusive_ptr<FunctionDeclaration> declaration)
    : Statement(std::move(begin), std::move(end)), expId(std::move(definedName)),
      fnDecl(std::move(declaration))
{
    ZARTA_FRONT_END_ASSERT_NAMED(expId, "expId");
    ZARTA_FRONT_END_ASSERT_NAMED(fnDecl, "fnDecl");
    // Read from the member, since definedName has been moved from, and only after the check that
    // it is not null.
    name = expId->identifier;
    // Widens the declaration's span from its body to the whole Define statement, as
    // LambdaExpression does, and gives it the name that a lambda's declaration does not get. Code
    // that holds only the declaration can then still report where and what it is.
    fnDecl->beginSourcePosition = beginSourcePosition;
    fnDecl->endSourcePosition = endSourcePosition;
    fnDecl->fnName = name;
}

// Pairs each alias with the name of its package. The node only records them; names are looked up
// through AliasEnv.
AliasStatement::AliasStatement(
    SourcePosition begin, SourcePosition end,
    std::vector<std::pair<boost::intrusive_ptr<Identifier>, std::string>> bindingList)
    : Statement(std::move(begin), std::move(end)), bindings(std::move(bindingList))
{}

PackageStatement::PackageStatement(SourcePosition begin, SourcePosition end,
                                   const Token& packageToken,
                                   boost::intrusive_ptr<Statements> members,
                                   std::vector<Token> exported, std::set<std::string> defined)
    : Statement(std::move(begin), std::move(end)), pkgToken(packageToken),
      pkgName(packageToken.getLexeme()), statements(std::move(members)),
      exports(std::move(exported)), definedNames(std::move(defined))
{
    // The members are required as a node, though the list in it may be empty. exported keeps
    // tokens rather than plain names, so each export still has its position in the source.
    ZARTA_FRONT_END_ASSERT_NAMED(statements, "statements");
}

// ---------------------------------------------------------------------------------------------
// Source printing

namespace {

// Whether c is a letter of the ASCII alphabet, as the first character of every keyword
// operator is; independent of the locale.
bool isAsciiLetter(char c)
{
    // Written as ranges because std::isalpha depends on the current locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Writes the source text from begin through end inclusive, as SourcePosition::stringTo gives
// it. Writes nothing when end does not follow begin along the chain of lines, which no tree
// that the parser builds has, so that printing never fails a consistency check.
void writeSourceText(std::ostream& out, const SourcePosition& begin, const SourcePosition& end)
{
    // Follows the chain of lines from begin until the line of end turns up or the chain runs out.
    // Once a line has been passed, first is 0, so the columns are compared only when both
    // positions are on one line. From column 7 to column 4 of the same line nothing is written;
    // from column 7 to column 4 of the next line the text is.
    const LexerNS::Line* line = begin.getLine().get();
    std::int32_t first = begin.getPositionInLine();
    while (line != nullptr && line != end.getLine().get()) {
        line = line->next.get();
        first = 0;
    }
    // A null line means that end lies before begin or in another chain. Both cases must be caught
    // before stringTo is called.
    if (line == nullptr || first > end.getPositionInLine())
        return;
    out << begin.stringTo(end);
}

// Writes an operator's text: with one blank on either side when it begins with a letter (a
// keyword such as "Or" or "IsIn", in the letters written), otherwise with no blanks.
void writeOperator(std::ostream& out, const SourcePosition& begin, const SourcePosition& end)
{
    // Goes through a buffer because the first character decides on a blank that has to be written
    // before it. The result is "1+2" for a sign, but "True Or False" for a keyword.
    std::ostringstream text;
    writeSourceText(text, begin, end);
    const std::string op = text.str();
    if (!op.empty() && isAsciiLetter(op.front()))
        out << ' ' << op << ' ';
    else
        out << op;
}

// Writes each element of elements through writeElement, with ", " between consecutive ones.
template <typename Container, typename WriteElement>
void writeList(std::ostream& out, const Container& elements, WriteElement writeElement)
{
    // The separator is written before every element but the first, so an empty list writes nothing
    // and no comma is left at the end.
    bool first = true;
    for (const auto& element : elements) {
        if (!first)
            out << ", ";
        first = false;
        writeElement(element);
    }
}

// Writes the child nodes with ", " between consecutive ones.
template <typename T>
void writeNodes(std::ostream& out, const std::vector<boost::intrusive_ptr<T>>& nodes)
{
    writeList(out, nodes, [&out](const boost::intrusive_ptr<T>& node) { out << node; });
}

// Writes the operands with the text of operators[i] between operands i and i+1, no blanks.
void writeChain(std::ostream& out, const std::vector<boost::intrusive_ptr<Expression>>& operands,
                const std::vector<Token>& operators)
{
    // The operator is written in front of operand i, for i from 1 on. The second condition keeps
    // the index within operators.
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (i > 0 && i - 1 < operators.size())
            writeSourceText(out, operators[i - 1].getBegin(), operators[i - 1].getEnd());
        out << operands[i];
    }
}

} // namespace

// Dispatches through the virtual dumpAsString, so a node prints in the form of its actual class
// even through a reference to the base.
std::ostream& operator<<(std::ostream& out, const ParsedObject& node)
{
    return node.dumpAsString(out);
}

std::ostream& ParsedObject::dumpAsString(std::ostream& out) const
{
    // The fallback for a class without a text of its own: the source is copied as written, with
    // its comments and line breaks.
    writeSourceText(out, beginSourcePosition, endSourcePosition);
    return out;
}

// Expressions

std::ostream& BinaryExpression::dumpAsString(std::ostream& out) const
{
    // Rebuilt from the parts, so spacing, comments and line breaks between the operands are not
    // kept, and no brackets are added around them.
    out << leftExp;
    writeOperator(out, beginOperatorSourcePosition, endOperatorSourcePosition);
    return out << rightExp;
}

std::ostream& UnaryExpression::dumpAsString(std::ostream& out) const
{
    // A sign stands directly before its operand, as in "-1"; a keyword needs the blank, or it
    // would merge with what follows into one word.
    out << op;
    if (!op.empty() && isAsciiLetter(op.front()))
        out << ' ';
    return out << exp;
}

std::ostream& LiteralExpression::dumpAsString(std::ostream& out) const
{
    // Prints what was written, not the value: "1.50" stays "1.50", although the node holds 3/2.
    writeSourceText(out, beginSourcePosition, endSourcePosition);
    return out;
}

std::ostream& Identifier::dumpAsString(std::ostream& out) const
{
    // The integers go through to_string, so that they are decimal whatever the stream's base;
    // the flags use the stream's own Boolean output.
    return out << identifier << '{' << std::to_string(varData.depth) << ", "
               << std::to_string(varData.index) << ", isCap=" << varData.isCapturedValue
               << ", isIt=" << varData.isIterationVar << ", isII=" << varData.isImplictlyImported
               << '}';
}

std::ostream& FullyQualifiedIdentifier::dumpAsString(std::ostream& out) const
{
    // Prints the package name as stored in the node, which need not be the text of the source.
    return out << pkgName << '.' << id;
}

std::ostream& FieldAccessExpression::dumpAsString(std::ostream& out) const
{
    return out << targetExp << '.' << fieldName;
}

std::ostream& IndexedAccessExpression::dumpAsString(std::ostream& out) const
{
    out << targetExp << '[';
    writeNodes(out, indexes);
    return out << ']';
}

std::ostream& InvocationExpression::dumpAsString(std::ostream& out) const
{
    out << targetExp << '(';
    // With an ellipsis the three dots stand for the whole argument list; entries in args, if there
    // are any, are not printed.
    if (hasEllipsis) {
        out << "...";
    } else {
        writeList(out, args, [&out](const Argument& arg) {
            if (arg.byRef)
                out << "Ref ";
            out << arg.exp;
        });
    }
    return out << ')';
}

std::ostream& ListExpression::dumpAsString(std::ostream& out) const
{
    out << '[';
    writeNodes(out, exps);
    return out << ']';
}

std::ostream& RecordExpression::dumpAsString(std::ostream& out) const
{
    out << "Record[";
    writeList(out, fields,
              [&out](const auto& field) { out << field.first << " := " << field.second; });
    return out << ']';
}

std::ostream& CartesianProductExpression::dumpAsString(std::ostream& out) const
{
    // Has a loop of its own instead of writeChain, because this node keeps no operator tokens: the
    // sign is the same throughout.
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (i > 0)
            out << "><";
        out << operands[i];
    }
    return out;
}

std::ostream& SummationExpression::dumpAsString(std::ostream& out) const
{
    writeChain(out, operands, operators);
    return out;
}

std::ostream& MultiplicationExpression::dumpAsString(std::ostream& out) const
{
    writeChain(out, operands, operators);
    return out;
}

std::ostream& IdInExpSuchThatExp::dumpAsString(std::ostream& out) const
{
    return out << '[' << identifier << " In " << exp1 << " | " << exp2 << ']';
}

std::ostream& ExpSuchThatIdInExpAndExp::dumpAsString(std::ostream& out) const
{
    // The variable is printed from its text, so it lacks the braces with scope data that an
    // Identifier adds.
    out << '[' << exp1 << " | " << identifier << " In " << exp2;
    if (exp3)
        out << " And " << exp3;
    return out << ']';
}

std::ostream& LambdaExpression::dumpAsString(std::ostream& out) const
{
    // The declaration supplies the brackets around the parameters and the blank after the body, so
    // neither is written here.
    return out << "Lambda " << fnDecl << "EndLambda";
}

std::ostream& BackwardCompatibleExp::dumpAsString(std::ostream& out) const
{
    return out << "${" << innerExp << "}$";
}

std::ostream& IsDefinedExp::dumpAsString(std::ostream& out) const
{
    return out << "IsDefined(" << expId << ')';
}

// Declarations

std::ostream& IndeterminateDeclaration::dumpAsString(std::ostream& out) const
{
    out << expId;
    // Without index ranges no square brackets appear, since "[]" would look like an index list
    // that is empty.
    if (indexRanges.empty())
        return out;
    out << '[';
    writeList(out, indexRanges, [&out](const auto& range) {
        // The ranges (1, 3) and (5, null) print as "1..3, 5".
        out << range.first;
        if (range.second)
            out << ".." << range.second;
    });
    return out << ']';
}

std::ostream& RingDefinition::dumpAsString(std::ostream& out) const
{
    // The ordering is not part of the text.
    out << baseRing;
    // The order is coefficient ring, modulus in round brackets, indeterminates in square ones; a
    // part that is absent leaves no trace, so a bare coefficient ring prints as its name alone.
    if (characteristic)
        out << "/(" << characteristic << ')';
    if (!indeterminates.empty()) {
        out << '[';
        writeNodes(out, indeterminates);
        out << ']';
    }
    return out;
}

std::ostream& FunctionDeclaration::dumpAsString(std::ostream& out) const
{
    // Begins with the bracket, not with a name, because Define and Lambda share this text and
    // write their own words around it. "Define F(x) Return 1;  EndDefine" has "(x) Return 1;  "
    // from here.
    out << '(';
    if (hasVariableNumberOfArgs) {
        out << "...";
    } else {
        writeList(out, params, [&out](const Param& param) {
            if (param.byRef)
                out << "Ref ";
            if (param.opt)
                out << "Opt ";
            out << param.name;
        });
    }
    out << ") ";
    for (const Import& import : imports) {
        if (import.type == Import::IT_TOPLEVEL)
            out << "TopLevel ";
        else if (import.type == Import::IT_BYREF)
            out << "ImportByRef ";
        else if (import.type == Import::IT_BYVALUE)
            out << "ImportByValue ";
        if (import.implicit)
            out << "/* (inferred) */ ";
        out << import.name << "; ";
        // For an import by value the place of the captured value and the resolved source name are
        // added as a comment, which shows the result of name resolution. Such an import is
        // explicit, as the constructor allows implicit ones for IT_TOPLEVEL only, so expId is set.
        if (import.type == Import::IT_BYVALUE)
            out << "/* byValueIndex=" << std::to_string(import.byValueIndex)
                << " source=" << import.expId << " */";
    }
    return out << statements;
}

// Statements

std::ostream& Statements::dumpAsString(std::ostream& out) const
{
    // A blank follows each statement in addition to the one that most statements end with, hence
    // the two blanks in "Skip;  ". An empty list prints nothing.
    for (const boost::intrusive_ptr<Statement>& statement : statements)
        out << statement << ' ';
    return out;
}

std::ostream& EvalStatement::dumpAsString(std::ostream& out) const
{
    return out << exp << "; ";
}

std::ostream& AssignmentStatement::dumpAsString(std::ostream& out) const
{
    return out << leftExp << " := " << rightExp << "; ";
}

std::ostream& RingAssignStatement::dumpAsString(std::ostream& out) const
{
    return out << leftExp << " ::= " << ringDefinition << "; ";
}

std::ostream& ReturnStatement::dumpAsString(std::ostream& out) const
{
    return out << "Return " << exp << "; ";
}

std::ostream& SourceStatement::dumpAsString(std::ostream& out) const
{
    if (ttype == LexerNS::TT_SOURCE)
        out << "Source ";
    else if (ttype == LexerNS::TT_LOAD)
        out << "Load";
    else
        out << "<< ";
    return out << exp << "; ";
}

std::ostream& DescribeStatement::dumpAsString(std::ostream& out) const
{
    return out << "Describe " << exp << "; ";
}

std::ostream& EmptyStatement::dumpAsString(std::ostream& out) const
{
    return out << "; ";
}

std::ostream& BreakStatement::dumpAsString(std::ostream& out) const
{
    // The label is not part of the text.
    return out << "Break; ";
}

std::ostream& ContinueStatement::dumpAsString(std::ostream& out) const
{
    // The label is not part of the text.
    return out << "Continue; ";
}

std::ostream& SkipStatement::dumpAsString(std::ostream& out) const
{
    return out << "Skip; ";
}

std::ostream& ProtectStatement::dumpAsString(std::ostream& out) const
{
    out << "Protect " << expId;
    // The colon belongs to the reason and is left out with it.
    if (reason)
        out << " : " << reason;
    return out << "; ";
}

std::ostream& UnprotectStatement::dumpAsString(std::ostream& out) const
{
    return out << "Unprotect " << expId << "; ";
}

std::ostream& CiaoOrQuitStatement::dumpAsString(std::ostream& out) const
{
    return out << (ttype == LexerNS::TT_CIAO ? "Ciao; " : "Quit; ");
}

std::ostream& TryStatement::dumpAsString(std::ostream& out) const
{
    // Both blocks end with a blank when they hold a statement, which separates them from the
    // keyword that follows.
    return out << "Try " << tryStatements << "UponError " << varName << " Do "
               << uponErrorStatements << "EndTry ";
}

std::ostream& UseStatement::dumpAsString(std::ostream& out) const
{
    out << "Use " << expId;
    // The sign is written only between two parts, so a ring used by name or by definition alone
    // has none.
    if (expId && ringDefinition)
        out << " ::= ";
    return out << ringDefinition << "; ";
}

std::ostream& TimeStatement::dumpAsString(std::ostream& out) const
{
    // The timed statement writes its own terminator.
    return out << "Time " << stmt;
}

std::ostream& ForStatement::dumpAsString(std::ostream& out) const
{
    // The label is not part of the text.
    out << "For " << varName << ":=" << beginExp << " To " << endExp;
    if (stepExp)
        out << " Step " << stepExp;
    return out << " Do " << body << "EndFor ";
}

std::ostream& ForeachStatement::dumpAsString(std::ostream& out) const
{
    return out << "Foreach " << varName << " In " << inExp << " Do " << body << "EndForeach ";
}

std::ostream& WhileStatement::dumpAsString(std::ostream& out) const
{
    return out << "While " << exp << " Do " << body << "EndWhile ";
}

std::ostream& RepeatUntilStatement::dumpAsString(std::ostream& out) const
{
    out << "Repeat " << body;
    // The closing word tells the two forms apart: with a condition the loop ends in Until, without
    // one in EndRepeat.
    if (exp)
        return out << "Until " << exp << "; ";
    return out << "EndRepeat";
}

std::ostream& IfStatement::dumpAsString(std::ostream& out) const
{
    // The first condition prints as If and later ones as Elif. For the branches (True, S1),
    // (False, S2) and (null, S3) the text is "If True Then S1 Elif False Then S2 Else S3 EndIf ",
    // where S1 to S3 stand for the printed blocks.
    bool seenCondition = false;
    for (const auto& [condition, statements] : branches) {
        if (condition) {
            out << (seenCondition ? "Elif " : "If ") << condition << " Then ";
            seenCondition = true;
        } else {
            out << "Else ";
        }
        out << statements;
    }
    return out << "EndIf ";
}

std::ostream& UsingStatement::dumpAsString(std::ostream& out) const
{
    return out << "Using " << ringExp << " Do " << body << "EndUsing ";
}

std::ostream& AliasStatement::dumpAsString(std::ostream& out) const
{
    out << "Alias ";
    writeList(out, bindings,
              [&out](const auto& binding) { out << binding.first << " := " << binding.second; });
    return out << "; ";
}

std::ostream& BlockStatement::dumpAsString(std::ostream& out) const
{
    return out << "Block " << body << "EndBlock ";
}

std::ostream& DefineStatement::dumpAsString(std::ostream& out) const
{
    // The declaration brings the "(" that follows the name.
    return out << "Define " << name << fnDecl << "EndDefine";
}

std::ostream& PackageStatement::dumpAsString(std::ostream& out) const
{
    // The exports are not part of the text.
    return out << "Package " << pkgName << ' ' << statements << "EndPackage ";
}

std::ostream& PrintStatement::dumpAsString(std::ostream& out) const
{
    // Any keyword but TT_PRINT prints as PrintLn, as the constructor does not check it.
    out << (ttype == LexerNS::TT_PRINT ? "Print " : "PrintLn ");
    writeNodes(out, exps);
    if (onExp)
        out << " On " << onExp;
    return out << "; ";
}

std::ostream& HelpStatement::dumpAsString(std::ostream& out) const
{
    // The only node whose text ends a line.
    return out << lexeme << '\n';
}

// ---------------------------------------------------------------------------------------------
// Syntax-tree visitor: default bodies

ParsedObjectVisitor::~ParsedObjectVisitor() = default;

// These bodies make a plain depth-first walk, children in the order given here. A visitor that
// overrides an overload takes over the descent for that class: unless it calls this body or
// accepts the children itself, the subtree is not visited.
void ParsedObjectVisitor::visit(BinaryExpression* node)
{
    walk(this, node->leftExp);
    walk(this, node->rightExp);
}

void ParsedObjectVisitor::visit(UnaryExpression* node)
{
    walk(this, node->exp);
}

// Literals are leaves. This is also where the four literal classes arrive through their forwarding
// overloads.
void ParsedObjectVisitor::visit(LiteralExpression*) {}

// The literal and operator classes forward to the overload of their base class.
#define ZARTA_AST_FORWARD_VISIT(Class, Base)                                                       \
    void ParsedObjectVisitor::visit(Class* node)                                                   \
    {                                                                                              \
        visit(static_cast<Base*>(node));                                                           \
    }
// The cast selects the overload of the base, so a visitor can treat all operators of a kind in one
// override and still single out one class by overriding its own overload. Without the cast the
// overload would call itself without end.
ZARTA_AST_FORWARD_VISIT(IntLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(FloatLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(StringLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(BoolLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(UnaryMinusExpression, UnaryExpression)
ZARTA_AST_FORWARD_VISIT(NotExpression, UnaryExpression)
ZARTA_AST_FORWARD_VISIT(UnaryPlusExpression, UnaryExpression)
ZARTA_AST_FORWARD_VISIT(OrExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(PowerExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(DotDotExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(SumExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(SubtractionExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ProductExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(DivisionExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ColonExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ModuloExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(AndExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(EqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(NotEqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(IsInExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(LessThanExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(LessOrEqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(GreaterThanExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(GreaterOrEqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ScopedExpression, BinaryExpression)
#undef ZARTA_AST_FORWARD_VISIT

void ParsedObjectVisitor::visit(IdInExpSuchThatExp* node)
{
    // The variable is stored as a token and is not visited, so a visitor that tracks names has to
    // read it from the node.
    walk(this, node->exp1);
    walk(this, node->exp2);
}

void ParsedObjectVisitor::visit(ExpSuchThatIdInExpAndExp* node)
{
    // The element expression is walked before the list that its variable ranges over. A visitor
    // that has to see the list first, for instance to open a scope for the variable, must override
    // this overload.
    walk(this, node->exp1);
    walk(this, node->exp2);
    walk(this, node->exp3);
}

void ParsedObjectVisitor::visit(ListExpression* node)
{
    walkEach(this, node->exps);
}

void ParsedObjectVisitor::visit(InvocationExpression* node)
{
    walk(this, node->targetExp);
    // Arguments are structs, not nodes, so walkEach does not fit. Only the expression is passed
    // on; whether the argument is by reference has to be read from the invocation.
    for (std::size_t i = 0; i < node->args.size(); ++i)
        walk(this, node->args[i].exp);
}

void ParsedObjectVisitor::visit(IndexedAccessExpression* node)
{
    walk(this, node->targetExp);
    walkEach(this, node->indexes);
}

void ParsedObjectVisitor::visit(CartesianProductExpression* node)
{
    walkEach(this, node->operands);
}

void ParsedObjectVisitor::visit(SummationExpression* node)
{
    // The operators are tokens and have no visit of their own; a visitor that needs them reads
    // them from the node.
    walkEach(this, node->operands);
}

void ParsedObjectVisitor::visit(MultiplicationExpression* node)
{
    walkEach(this, node->operands);
}

void ParsedObjectVisitor::visit(Statements* node)
{
    // Visits in source order, and through walkEach tolerates a visitor that inserts or removes
    // statements while the sequence is being walked.
    walkEach(this, node->statements);
}

void ParsedObjectVisitor::visit(EvalStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(ReturnStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(SourceStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(DescribeStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(EmptyStatement*) {}

void ParsedObjectVisitor::visit(BreakStatement*) {}

void ParsedObjectVisitor::visit(ContinueStatement*) {}

void ParsedObjectVisitor::visit(SkipStatement*) {}

void ParsedObjectVisitor::visit(ProtectStatement* node)
{
    // The protected name arrives as an Identifier, just like a name that is read. A visitor that
    // treats the two differently has to override this overload.
    walk(this, node->expId);
    walk(this, node->reason);
}

void ParsedObjectVisitor::visit(UnprotectStatement* node)
{
    walk(this, node->expId);
}

void ParsedObjectVisitor::visit(CiaoOrQuitStatement*) {}

void ParsedObjectVisitor::visit(AssignmentStatement* node)
{
    // The left side comes first and is visited like any other expression, so an assigned variable
    // reaches the Identifier overload without a sign that it is being written.
    walk(this, node->leftExp);
    walk(this, node->rightExp);
}

void ParsedObjectVisitor::visit(TryStatement* node)
{
    // The error variable is not a node and goes unreported, though it is in reach of the second
    // block; scope tracking has to take it from varName.
    walk(this, node->tryStatements);
    walk(this, node->uponErrorStatements);
}

// A leaf: names have no children, and their scope data is left to visitors that override this.
void ParsedObjectVisitor::visit(Identifier*) {}

void ParsedObjectVisitor::visit(FullyQualifiedIdentifier*) {}

// Empty, and the default walk over a ring does not come here either, because RingDefinition goes
// straight to the index expressions.
void ParsedObjectVisitor::visit(IndeterminateDeclaration*) {}

void ParsedObjectVisitor::visit(RingDefinition* node)
{
    walk(this, node->baseRing);
    walk(this, node->characteristic);
    // The declarations themselves are not accepted: only their index expressions are walked.
    for (std::size_t i = 0; i < node->indeterminates.size(); ++i) {
        // A counted copy keeps the declaration alive while its expressions are walked, even if the
        // visitor replaces the entry in the ring.
        const boost::intrusive_ptr<IndeterminateDeclaration> declaration = node->indeterminates[i];
        for (std::size_t r = 0; r < declaration->indexRanges.size(); ++r) {
            // For a single index the second part is null and walk skips it.
            walk(this, declaration->indexRanges[r].first);
            walk(this, declaration->indexRanges[r].second);
        }
    }
}

void ParsedObjectVisitor::visit(RingAssignStatement* node)
{
    walk(this, node->leftExp);
    walk(this, node->ringDefinition);
}

void ParsedObjectVisitor::visit(FieldAccessExpression* node)
{
    walk(this, node->targetExp);
}

void ParsedObjectVisitor::visit(RecordExpression* node)
{
    // Only the values are walked. The field names are Identifier nodes too, but passing them on
    // would make them look like variables.
    for (std::size_t i = 0; i < node->fields.size(); ++i)
        walk(this, node->fields[i].second);
}

void ParsedObjectVisitor::visit(UseStatement* node)
{
    walk(this, node->expId);
    walk(this, node->ringDefinition);
}

void ParsedObjectVisitor::visit(TimeStatement* node)
{
    walk(this, node->stmt);
}

void ParsedObjectVisitor::visit(ForStatement* node)
{
    // Bounds and step precede the body. The loop variable is not among the children, so the body
    // may contain a name whose declaration the visitor has not been shown.
    walk(this, node->beginExp);
    walk(this, node->endExp);
    walk(this, node->stepExp);
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(ForeachStatement* node)
{
    walk(this, node->inExp);
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(WhileStatement* node)
{
    walk(this, node->exp);
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(RepeatUntilStatement* node)
{
    // The body precedes the condition, as in the source and in execution, whereas the While loop
    // has them the other way round.
    walk(this, node->body);
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(IfStatement* node)
{
    for (std::size_t i = 0; i < node->branches.size(); ++i) {
        // Copying the pair holds both nodes during the two walks, even if the visitor changes the
        // list of branches. The Else branch has a null condition, which walk skips.
        const auto branch = node->branches[i];
        walk(this, branch.first);
        walk(this, branch.second);
    }
}

void ParsedObjectVisitor::visit(UsingStatement* node)
{
    walk(this, node->ringExp);
    walk(this, node->body);
}

// The names being bound are Identifier nodes but are not visited, since they stand for packages
// and not for variables.
void ParsedObjectVisitor::visit(AliasStatement*) {}

void ParsedObjectVisitor::visit(BlockStatement* node)
{
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(FunctionDeclaration* node)
{
    // Only the body is walked. The parameters and the imports, with the identifier nodes that
    // explicit imports hold, have to be read from the declaration by a visitor that resolves
    // names.
    walk(this, node->statements);
}

void ParsedObjectVisitor::visit(DefineStatement* node)
{
    // The defined name is passed on as an Identifier before the function. The declaration is
    // accepted as a node of its own, so one override of its overload covers both Define and
    // Lambda.
    walk(this, node->expId);
    walk(this, node->fnDecl);
}

void ParsedObjectVisitor::visit(LambdaExpression* node)
{
    walk(this, node->fnDecl);
}

void ParsedObjectVisitor::visit(PackageStatement* node)
{
    // The exports and the set of defined names are not nodes; the walk shows only the statements
    // inside the package.
    walk(this, node->statements);
}

void ParsedObjectVisitor::visit(PrintStatement* node)
{
    // The stream expression comes last, as in the source, and is null when the statement has no On
    // part.
    walkEach(this, node->exps);
    walk(this, node->onExp);
}

void ParsedObjectVisitor::visit(HelpStatement*) {}

void ParsedObjectVisitor::visit(BackwardCompatibleExp* node)
{
    walk(this, node->innerExp);
}

void ParsedObjectVisitor::visit(IsDefinedExp* node)
{
    // The name is passed on like one that is read, although it may turn out to be undefined; a
    // visitor that reports unknown names has to override this overload.
    walk(this, node->expId);
}

} // namespace Zarta::AST
