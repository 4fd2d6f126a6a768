// The nodes of the syntax tree: their construction with source ranges, checked pointer
// conversion and the accept of every node class.
#include "frontend/AST.h"

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <locale>
#include <string>
#include <utility>

namespace Zarta::AST {

// ---------------------------------------------------------------------------------------------
// Helpers

using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;

namespace {

// The begin of a required child. The child is checked by name first, so that an empty one
// fails a named check rather than the intrusive pointer's, which release builds skip.
template <typename T>
const SourcePosition& beginOf(const boost::intrusive_ptr<T>& child, const char* name)
{
    // The check comes before the dereference because child-> on an empty pointer would be
    // undefined behaviour; name is the text the check reports, so callers pass the member name the
    // child will end up under.
    ZARTA_FRONT_END_ASSERT_NAMED(child, name);
    // The reference points into the child node. Constructors below pass it to a base class that
    // takes the position by value, so it is copied while the parameter still holds the child and
    // before the member initialiser moves the pointer away.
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
    // The size is tested before front() because front() on an empty vector is undefined behaviour.
    // The bound is strict: minimumSize 0 accepts a chain of one operand, and minimumSize 2 needs
    // at least three.
    ZARTA_FRONT_END_ASSERT_NAMED(operands.size() > minimumSize, sizeCheck);
    return beginOf(operands.front(), "operands.front()");
}

// The end of the last operand of a flat chain, checked as in beginOfOperands.
const SourcePosition& endOfOperands(const std::vector<boost::intrusive_ptr<Expression>>& operands,
                                    std::size_t minimumSize, const char* sizeCheck)
{
    // The size is tested here again, although callers also use beginOfOperands, because C++ does
    // not fix the order in which the two constructor arguments are evaluated; back() may well be
    // reached first.
    ZARTA_FRONT_END_ASSERT_NAMED(operands.size() > minimumSize, sizeCheck);
    return endOf(operands.back(), "operands.back()");
}

// The exact value of a decimal literal l: its digits without the "." over 10 to the number of
// digits after the ".", an integer value when that reduces to one.
boost::intrusive_ptr<InterpreterNS::ImmutableRightValue> decimalValue(const std::string& l)
{
    // For "12.50" dotPos is 2 and two digits follow the point, so the fraction is 1250 over 100,
    // which reduces to 25/2 and becomes a QQValue. For "3.00" it is 300 over 100, which reduces to
    // 3 and becomes a ZZValue.
    const std::size_t dotPos = l.find('.');
    ZARTA_FRONT_END_ASSERT_NAMED(dotPos != l.npos, "dotPos!=l.npos");
    // NB: the check's text is fixed; the condition itself demands at least one digit after
    // the ".", which every decimal literal of the lexer has.
    ZARTA_FRONT_END_ASSERT_NAMED(l.length() - dotPos > 1, "l.length()-dotPos>0");
    // The -1 leaves out the point itself: in "12.50" the length 5 less position 2 less 1 gives 2.
    // The check above keeps this from being zero.
    const std::size_t fractionDigits = l.length() - dotPos - 1;
    // Joining the texts on both sides of the point drops the point without any floating-point
    // step, so the digits are taken exactly however many there are.
    const ZZ numerator(l.substr(0, dotPos) + l.substr(dotPos + 1));
    // Built from its decimal text, so that no bound on the exponent of a power applies.
    const ZZ denominator("1" + std::string(fractionDigits, '0'));
    // The denominator is 1 followed by at least one zero, so it is never zero here.
    const QQ value(numerator, denominator);
    if (IsOne(den(value)))
        return new InterpreterNS::ZZValue(num(value));
    // A caller must not assume that a decimal literal gives a QQValue; that happens just when the
    // reduced denominator is not 1. The common base class ImmutableRightValue is the return type
    // for this reason.
    return new InterpreterNS::QQValue(value);
}

// Whether stringTo(end) from begin would find a non-empty text, as the operator positions of a
// binary expression must: on one line the order of the two indices decides at once, over
// several lines the walk of stringTo does.
bool isOrderedRange(const SourcePosition& begin, const SourcePosition& end)
{
    // Both positions are inclusive, so a one-character operator has equal indices and passes,
    // which is why the comparison is <= and not <.
    if (begin.getLine() == end.getLine())
        return begin.getPositionInLine() <= end.getPositionInLine();
    // Indices on different lines cannot be compared with each other, so the text between the
    // positions has to be built and measured here.
    return begin.stringTo(end).length() > 0;
}

// The character class of the C library's isblank, safe for every byte.
bool isCBlank(char c)
{
    // A plain char may be negative, and the C function is defined for unsigned char values and EOF
    // alone; the cast keeps bytes above 127 within that range.
    return std::isblank(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Syntax tree: base classes

ParsedObject::ParsedObject(SourcePosition begin, SourcePosition end)
    : SourceRange{std::move(begin), std::move(end)}
{
    // The parameters were moved from in the initialiser list, so the checks must read the members
    // inherited from SourceRange; testing begin and end here would look at moved-from objects.
    ZARTA_FRONT_END_ASSERT_NAMED(*beginSourcePosition, "*beginSourcePosition");
    ZARTA_FRONT_END_ASSERT_NAMED(*endSourcePosition, "*endSourcePosition");
}

ParsedObject::~ParsedObject() = default;

// The default for nodes that do not override it. Statement lists, evaluation statements and empty
// statements answer true below, and an invocation passes the question on to its target.
bool ParsedObject::skipDebugging() const
{
    return false;
}

Expression::Expression(SourcePosition begin, SourcePosition end)
    : ParsedObject(std::move(begin), std::move(end))
{}

Expression::~Expression() = default;

// The default is that an expression cannot be assigned to. Plain and qualified identifiers
// override it with true, while field and index accesses ask the expression they are applied to.
bool Expression::isLeftValue() const
{
    return false;
}

Statement::Statement(SourcePosition begin, SourcePosition end)
    : ParsedObject(std::move(begin), std::move(end))
{}

Statement::~Statement() = default;

// Every listed class has an out-of-line destructor, and each class marked ACCEPT an accept that
// calls the visitor's overload for exactly that class.
#define ZARTA_AST_DEFINE_DESTRUCTOR(Class, acceptKind) Class::~Class() = default;
// The class list is expanded twice, here for destructors and below for accept, where the second
// entry is pasted onto a macro name and so selects either the accept body or nothing.
// ParsedObject, Expression and Statement have their destructors written out above, so putting them
// on the list would define those twice.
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

// The range runs from the start of the left operand to the end of the right one, so operands are
// required and are checked by beginOf and endOf. The base class is initialised before the members,
// which is why left and right can still be read there and moved afterwards.
BinaryExpression::BinaryExpression(boost::intrusive_ptr<Expression> left,
                                   SourcePosition beginOperator, SourcePosition endOperator,
                                   TokenType type, boost::intrusive_ptr<Expression> right)
    : Expression(beginOf(left, "leftExp"), endOf(right, "rightExp")), leftExp(std::move(left)),
      rightExp(std::move(right)), beginOperatorSourcePosition(std::move(beginOperator)),
      endOperatorSourcePosition(std::move(endOperator)), operatorType(type)
{
    // This tests the members because the parameters have been moved from by now. The operator's
    // own range is kept apart from the node's range, which covers both operands as well.
    ZARTA_FRONT_END_ASSERT_NAMED(
        isOrderedRange(beginOperatorSourcePosition, endOperatorSourcePosition),
        "beginOperatorSourcePosition.stringTo(endOperatorSourcePosition).length()>0");
}

// The binary node classes take the same arguments and pass them on unchanged. What sets them apart
// is their C++ type, by which accept picks the visitor's overload; operatorType is stored as given
// and plays no part in that choice.
#define ZARTA_AST_DEFINE_BINARY_CONSTRUCTOR(Class)                                                 \
    Class::Class(boost::intrusive_ptr<Expression> left, SourcePosition beginOperator,              \
                 SourcePosition endOperator, TokenType type,                                       \
                 boost::intrusive_ptr<Expression> right)                                           \
        : BinaryExpression(std::move(left), std::move(beginOperator), std::move(endOperator),      \
                           type, std::move(right))                                                 \
    {}
// A new binary node class needs a line here for its constructor and an entry in
// ZARTA_AST_NODE_CLASSES for its destructor and accept.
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
    // The operator is kept as text rather than as a token type. The node starts at the given
    // position, which is that of the operator and not of the operand, and ends where the operand
    // ends.
    ZARTA_FRONT_END_ASSERT_NAMED(op.length() > 0, "op.length()>0");
}

// Works like the binary macro above: the derived constructors just forward, and the class itself
// tells a visitor which operator it has.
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
    : LiteralExpression(token.getBegin(), token.getEnd()), value(valueOf(token))
{}

// For a caller that already has the value: the token then supplies the range alone, and its text
// is not converted again. The literal must match the token, since the two are not compared.
IntLiteral::IntLiteral(const Token& token, boost::intrusive_ptr<InterpreterNS::ZZValue> literal)
    : LiteralExpression(token.getBegin(), token.getEnd()), value(std::move(literal))
{
    // The member is tested, as the parameter literal was emptied by the move.
    ZARTA_FRONT_END_ASSERT_NAMED(value, "value");
}

// Reads the number straight from the characters of the source line, without building the lexeme
// string. The result is the value, or -1 when this short way does not apply; -1 cannot be mistaken
// for a value because a run of digits is never negative.
std::int64_t IntLiteral::smallValueOf(const Token& token)
{
    // Any 18 decimal digits fit a signed 64-bit integer.
    constexpr std::int32_t maxMachineDigits = 18;
    const SourcePosition& begin = token.getBegin();
    const SourcePosition& end = token.getEnd();
    const std::int32_t first = begin.getPositionInLine();
    const std::int32_t last = end.getPositionInLine();
    // Since last is inclusive, 18 digits give last - first == 17 and pass, while 19 give 18 and
    // are turned away. The test first > last matters too: with an empty range the loop would not
    // run and the result would be a false 0.
    if (begin.getLine() != end.getLine() || first > last || last - first >= maxMachineDigits)
        return -1;
    const std::string& chars = begin.getLine()->chars;
    std::int64_t n = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        const char c = chars[static_cast<std::size_t>(i)];
        // Any character that is not a decimal digit leaves the token to the general conversion in
        // valueOf; it is not treated as an error here.
        if (c < '0' || c > '9')
            return -1;
        // For "407" n goes 4, 40, 407. The largest result, eighteen nines, is just below 10^18,
        // while a signed 64-bit integer reaches about 9.2 * 10^18, so neither the product nor the
        // sum can overflow.
        n = n * 10 + (c - '0');
    }
    return n;
}

// Tries the machine-integer route first and falls back to the big-integer one, so that the usual
// short literals need no text conversion.
boost::intrusive_ptr<InterpreterNS::ZZValue> IntLiteral::valueOf(const Token& token)
{
    const std::int64_t n = smallValueOf(token);
    // Zero is a valid small value, so the test is >= 0; with > 0 the literal 0 would needlessly
    // take the slow route.
    if (n >= 0)
        return InterpreterNS::ZZValue::fromMachineInteger(n);
    // Reached for literals of more than 18 digits and for tokens that smallValueOf could not read;
    // ZZ has no fixed size, so the length of the lexeme does not matter.
    return new InterpreterNS::ZZValue(ZZ(token.getLexeme()));
}

FloatLiteral::FloatLiteral(const Token& token)
    : LiteralExpression(token.getBegin(), token.getEnd()), value(decimalValue(token.getLexeme()))
{}

// The text is passed in separately and is not read from the range, so the value may differ from
// the characters between begin and end; those positions serve to locate the literal.
StringLiteral::StringLiteral(SourcePosition begin, SourcePosition end, std::string text)
    : LiteralExpression(std::move(begin), std::move(end)),
      value(new InterpreterNS::StringValue(std::move(text)))
{}

BoolLiteral::BoolLiteral(SourcePosition begin, SourcePosition end, TokenType tokenType)
    : LiteralExpression(std::move(begin), std::move(end))
{
    // The check must come before the conversion below, which would turn every token type other
    // than TT_TRUE into false. That is why value is set in the body and not in the initialiser
    // list.
    ZARTA_FRONT_END_ASSERT_NAMED(tokenType == LexerNS::TT_TRUE || tokenType == LexerNS::TT_FALSE,
                                 "tokenType==LexerNS::TT_TRUE || tokenType==LexerNS::TT_FALSE");
    value = InterpreterNS::BoolValue::fromBool(tokenType == LexerNS::TT_TRUE);
}

// callArity starts at -1, which no count of arguments can equal, so an identifier that has not
// been given an arity can be told from one called with zero arguments. The token type is kept so
// that token() can rebuild the token.
Identifier::Identifier(const Token& identifierToken)
    : Expression(identifierToken.getBegin(), identifierToken.getEnd()),
      identifier(identifierToken.getLexeme()), callArity(-1), tokenType(identifierToken.getType())
{
    ZARTA_FRONT_END_ASSERT_NAMED(this->identifier.length() > 0, "this->identifier.length()>0");
}

// The token is put together again from the stored type and the node's present range, not kept as a
// copy. A change to the identifier's source positions would therefore also change the lexeme of
// the token returned here.
Token Identifier::token() const
{
    return Token(tokenType, beginSourcePosition, endSourcePosition);
}

bool Identifier::isLeftValue() const
{
    return true;
}

// The range goes from the package token to the member token and so covers the whole qualified
// name. The package name is a separate argument, so it need not equal the lexeme of pkgToken; code
// that needs the name should use pkgName.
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

// The target is checked by beginOf and the end comes from the field token, so for R.x the range
// covers R, the point and x.
FieldAccessExpression::FieldAccessExpression(boost::intrusive_ptr<Expression> target,
                                             const Token& field)
    : Expression(beginOf(target, "targetExp"), field.getEnd()), targetExp(std::move(target)),
      fieldToken(field), fieldName(field.getLexeme())
{}

// The question is handed down the chain: for A.b[1].c it goes from .c to [1] to .b and ends at the
// identifier A, which answers true. A target that keeps the default answer makes the whole chain
// unassignable.
bool FieldAccessExpression::isLeftValue() const
{
    // targetExp is not tested here because the constructor has already demanded it; code that
    // replaces the target must keep it non-empty.
    return targetExp->isLeftValue();
}

IndexedAccessExpression::IndexedAccessExpression(
    boost::intrusive_ptr<Expression> target,
    std::vector<boost::intrusive_ptr<Expression>> indexList, SourcePosition end)
    : Expression(beginOf(target, "targetExp"), std::move(end)), targetExp(std::move(target)),
      indexes(std::move(indexList))
{
    // Several indices written in one pair of brackets are held by one node, in order, so L[1,2]
    // can have two entries here. An access without any index is not a valid node, and visitors may
    // rely on a first entry.
    ZARTA_FRONT_END_ASSERT_NAMED(indexes.size() > 0, "indexes.size()>0");
}

// Like a field access, an indexed access can be assigned to exactly when its target can; the
// indices have no say in it.
bool IndexedAccessExpression::isLeftValue() const
{
    return targetExp->isLeftValue();
}

// hasEllipsis is computed from the member ellipsis, because the parameter has been moved from.
// Members are initialised in the order of their declaration in the class, so ellipsis must stay
// declared before hasEllipsis. An empty package name is replaced by "$TopLevel", so packageName is
// never empty after construction from one.
InvocationExpression::InvocationExpression(boost::intrusive_ptr<Expression> target,
                                           std::shared_ptr<Token> ellipsisToken,
                                           std::vector<Argument> arguments, SourcePosition end,
                                           std::string package)
    : Expression(beginOf(target, "targetExp"), std::move(end)), targetExp(std::move(target)),
      ellipsis(std::move(ellipsisToken)), hasEllipsis(ellipsis != nullptr),
      args(std::move(arguments)), packageName(package.empty() ? "$TopLevel" : std::move(package))
{}

// A call has no answer of its own: it is skipped exactly when the expression being called is.
bool InvocationExpression::skipDebugging() const
{
    return targetExp->skipDebugging();
}

// The element list may be empty, which is why both ends of the range are passed in instead of
// being taken from the first and last elements.
ListExpression::ListExpression(SourcePosition begin, SourcePosition end,
                               std::vector<boost::intrusive_ptr<Expression>> elements)
    : Expression(std::move(begin), std::move(end)), exps(std::move(elements))
{}

// The fields stay in the order given, and a name that occurs twice stays in the list twice;
// neither sorting nor merging happens at this stage.
RecordExpression::RecordExpression(
    SourcePosition begin, SourcePosition end,
    std::vector<std::pair<boost::intrusive_ptr<Identifier>, boost::intrusive_ptr<Expression>>>
        fieldList)
    : Expression(std::move(begin), std::move(end)), fields(std::move(fieldList))
{}

// One operand is enough here, unlike the two chains below. The range is read from operandList
// while the base class is initialised, before the vector is moved into operands.
CartesianProductExpression::CartesianProductExpression(
    std::vector<boost::intrusive_ptr<Expression>> operandList)
    : Expression(beginOfOperands(operandList, 0, "operands.size()>0"),
                 endOfOperands(operandList, 0, "operands.size()>0")),
      operands(std::move(operandList))
{}

// A flat chain for sums of three or more operands; a sum or difference of two has the binary nodes
// SumExpression and SubtractionExpression. Keeping long chains flat avoids a tree as deep as the
// number of terms.
SummationExpression::SummationExpression(std::vector<boost::intrusive_ptr<Expression>> operandList,
                                         std::vector<Token> operatorList)
    : Expression(beginOfOperands(operandList, 2, "operands.size()>2"),
                 endOfOperands(operandList, 2, "operands.size()>2")),
      operands(std::move(operandList)), operators(std::move(operatorList))
{
    // operators[i] stands between operands[i] and operands[i + 1]: a + b - c has three operands
    // and the two operators + and -. A visitor can then step through both lists together without
    // testing the bounds of the second.
    ZARTA_FRONT_END_ASSERT_NAMED(operators.size() == (operands.size() - 1),
                                 "operators.size()==(operands.size()-1)");
    // Checking every token here lets a visitor treat an operator that is not TT_PLUS as TT_MINUS.
    for (const Token& token : operators) {
        const TokenType tt = token.getType();
        ZARTA_FRONT_END_ASSERT_NAMED(tt == LexerNS::TT_PLUS || tt == LexerNS::TT_MINUS,
                                     "tt==LexerNS::TT_PLUS || tt==LexerNS::TT_MINUS");
    }
}

// The product counterpart of SummationExpression, with the same minimum of three operands. The
// written order carries meaning: exchanging the operators of 12 / 4 * 3 gives 12 * 4 / 3, which is
// 16 instead of 9 when worked from left to right.
MultiplicationExpression::MultiplicationExpression(
    std::vector<boost::intrusive_ptr<Expression>> operandList, std::vector<Token> operatorList)
    : Expression(beginOfOperands(operandList, 2, "operands.size()>2"),
                 endOfOperands(operandList, 2, "operands.size()>2")),
      operands(std::move(operandList)), operators(std::move(operatorList))
{
    // The same pairing as in a summation: one operator between every two neighbouring operands.
    ZARTA_FRONT_END_ASSERT_NAMED(operators.size() == (operands.size() - 1),
                                 "operators.size()==(operands.size()-1)");
    // Four operators share this chain, so a visitor has to look at the type of each token and
    // cannot decide by one test as for sums.
    for (const Token& token : operators) {
        const TokenType tt = token.getType();
        ZARTA_FRONT_END_ASSERT_NAMED(tt == LexerNS::TT_STAR || tt == LexerNS::TT_SLASH ||
                                         tt == LexerNS::TT_MOD || tt == LexerNS::TT_COLON,
                                     "tt==LexerNS::TT_STAR || tt==LexerNS::TT_SLASH || "
                                     "tt==LexerNS::TT_MOD || tt==LexerNS::TT_COLON");
    }
}

// In this form exp1 is the list and exp2 the condition. The numbering differs from that of
// ExpSuchThatIdInExpAndExp, where exp1 is the element expression and the list is exp2.
IdInExpSuchThatExp::IdInExpSuchThatExp(SourcePosition begin, SourcePosition end,
                                       const Token& variableToken,
                                       boost::intrusive_ptr<Expression> list,
                                       boost::intrusive_ptr<Expression> condition)
    : Expression(std::move(begin), std::move(end)), identifierToken(variableToken),
      identifier(variableToken.getLexeme()), exp1(std::move(list)), exp2(std::move(condition))
{
    ZARTA_FRONT_END_ASSERT_NAMED(identifier.length() > 0, "identifier.length()>0");
    // Both the list and the condition are required in this form, so visitors can use them without
    // a test.
    ZARTA_FRONT_END_ASSERT_NAMED(exp1, "exp1");
    ZARTA_FRONT_END_ASSERT_NAMED(exp2, "exp2");
}

// Here exp1 is the expression for the elements, exp2 the list and exp3 the condition. The
// condition is not checked and may be empty, so a visitor must test exp3 before using it.
ExpSuchThatIdInExpAndExp::ExpSuchThatIdInExpAndExp(SourcePosition begin, SourcePosition end,
                                                   const Token& variableToken,
                                                   boost::intrusive_ptr<Expression> element,
                                                   boost::intrusive_ptr<Expression> list,
                                                   boost::intrusive_ptr<Expression> condition)
    : Expression(std::move(begin), std::move(end)), identifierToken(variableToken),
      identifier(variableToken.getLexeme()), exp1(std::move(element)), exp2(std::move(list)),
      exp3(std::move(condition))
{
    ZARTA_FRONT_END_ASSERT_NAMED(identifier.length() > 0, "identifier.length()>0");
    ZARTA_FRONT_END_ASSERT_NAMED(exp1, "exp1");
    ZARTA_FRONT_END_ASSERT_NAMED(exp2, "exp2");
}

// Takes over the declaration and changes it: the declaration's range is replaced by that of the
// whole lambda. A declaration should therefore belong to one node, as a second owner would
// overwrite the positions again.
LambdaExpression::LambdaExpression(SourcePosition begin, SourcePosition end,
                                   boost::intrusive_ptr<FunctionDeclaration> declaration)
    : Expression(std::move(begin), std::move(end)), fnDecl(std::move(declaration))
{
    // Must come before the two assignments, which dereference the pointer.
    ZARTA_FRONT_END_ASSERT_NAMED(fnDecl, "fnDecl");
    // FunctionDeclaration sets its end to the end of its body, which leaves out whatever closes
    // the lambda after it. The names on the right are the lambda's own members, as the parameters
    // have been moved from.
    fnDecl->beginSourcePosition = beginSourcePosition;
    fnDecl->endSourcePosition = endSourcePosition;
}

BackwardCompatibleExp::BackwardCompatibleExp(SourcePosition begin, SourcePosition end,
                                             boost::intrusive_ptr<Expression> inner)
    : Expression(std::move(begin), std::move(end)), innerExp(std::move(inner))
{
    // The wrapper has a range of its own, which may be wider than that of the expression inside;
    // the inner expression is required.
    ZARTA_FRONT_END_ASSERT_NAMED(innerExp, "innerExp");
}

IsDefinedExp::IsDefinedExp(SourcePosition begin, SourcePosition end,
                           boost::intrusive_ptr<Identifier> name)
    : Expression(std::move(begin), std::move(end)), expId(std::move(name))
{}

// The node starts at the name. Its end is passed in because the list of index ranges may be empty
// and then offers no last element to take it from.
IndeterminateDeclaration::IndeterminateDeclaration(
    boost::intrusive_ptr<Identifier> name,
    std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Expression>>>
        ranges,
    SourcePosition end)
    : ParsedObject(beginOf(name, "expId"), std::move(end)), expId(std::move(name)),
      indexRanges(std::move(ranges))
{}

// The base ring is required, since the range starts there. The characteristic is not checked and
// may be empty. orderingType repeats the type of the ordering token, so that visitors can branch
// on it without going through the token.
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

// A statement list adds no step of its own; the statements in it give their own answers.
bool Statements::skipDebugging() const
{
    return true;
}

// The end is given separately because the statement may reach past its expression, for instance to
// a closing semicolon.
EvalStatement::EvalStatement(boost::intrusive_ptr<Expression> expression, SourcePosition end)
    : Statement(beginOf(expression, "exp"), std::move(end)), exp(std::move(expression))
{}

// The answer concerns the statement node alone; the expression in it is a node with its own
// skipDebugging.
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

// The value is stored without a check, so it may be empty, as for a return that yields nothing; a
// visitor must test exp before evaluating it.
ReturnStatement::ReturnStatement(SourcePosition begin, SourcePosition end,
                                 boost::intrusive_ptr<Expression> value)
    : Statement(std::move(begin), std::move(end)), exp(std::move(value))
{}

// The label is stored as given. That a loop with this label encloses the statement is not tested
// here, since a node does not know its parents.
BreakStatement::BreakStatement(SourcePosition begin, SourcePosition end, std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), label(std::move(loopLabel))
{}

ContinueStatement::ContinueStatement(SourcePosition begin, SourcePosition end,
                                     std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), label(std::move(loopLabel))
{}

// One class serves both keywords, and ttype records which of them was written.
CiaoOrQuitStatement::CiaoOrQuitStatement(SourcePosition begin, SourcePosition end,
                                         TokenType keyword)
    : Statement(std::move(begin), std::move(end)), ttype(keyword)
{}

SourceStatement::SourceStatement(SourcePosition begin, SourcePosition end,
                                 boost::intrusive_ptr<Expression> fileName, TokenType keyword)
    : Statement(std::move(begin), std::move(end)), exp(std::move(fileName)), ttype(keyword)
{
    // The expression is required for each of the three keywords below; they share this node and
    // differ in ttype.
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
    // The expression gives no part of the range, so unlike in EvalStatement no beginOf has tested
    // it yet and the check has to be made here.
    ZARTA_FRONT_END_ASSERT_NAMED(exp, "exp");
}

// The reason is optional: it is stored without a check, and a visitor must handle an empty
// pointer.
ProtectStatement::ProtectStatement(SourcePosition begin, SourcePosition end,
                                   boost::intrusive_ptr<Identifier> name,
                                   boost::intrusive_ptr<Expression> why)
    : Statement(std::move(begin), std::move(end)), expId(std::move(name)), reason(std::move(why))
{}

UnprotectStatement::UnprotectStatement(SourcePosition begin, SourcePosition end,
                                       boost::intrusive_ptr<Identifier> name)
    : Statement(std::move(begin), std::move(end)), expId(std::move(name))
{}

// The list of printed expressions may be empty, and so may onExp when no target stream is given.
// ttype tells the print keywords apart, so visitors have to consult it as well as the expressions.
PrintStatement::PrintStatement(SourcePosition begin, SourcePosition end, TokenType keyword,
                               std::vector<boost::intrusive_ptr<Expression>> printed,
                               boost::intrusive_ptr<Expression> stream)
    : Statement(std::move(begin), std::move(end)), ttype(keyword), exps(std::move(printed)),
      onExp(std::move(stream))
{}

HelpStatement::HelpStatement(const Token& token)
    : Statement(token.getBegin(), token.getEnd()), lexeme(token.getLexeme())
{
    // NB: computed before the check, as the check comes last; an empty lexeme must not make
    // the first step fail on its own.
    std::string text = lexeme.empty() ? std::string() : lexeme.substr(1);
    // Blanks and semicolons are stripped in any mixture from the end. For "? ideal ; " the text
    // after the question mark loses a blank, the semicolon and another blank, which leaves "
    // ideal". The empty() test comes first because back() on an empty string is undefined.
    while (!text.empty() && (isCBlank(text.back()) || text.back() == '\t' || text.back() == ';'))
        text.pop_back();
    // A default-constructed locale is a copy of the global one, so what counts as leading white
    // space follows the program's locale setting. The end of the text is trimmed by the C
    // library's rule instead.
    const std::locale currentLocale;
    std::size_t first = 0;
    while (first < text.size() && std::isspace(text[first], currentLocale))
        ++first;
    // When nothing but white space is left, first equals text.size(); substr accepts that position
    // and yields an empty search text.
    searchText = text.substr(first);
    // The length is tested first, so lexeme[0] is not consulted for an empty lexeme.
    ZARTA_FRONT_END_ASSERT_NAMED(lexeme.length() && lexeme[0] == '?',
                                 "lexeme.length() && lexeme[0]=='?'");
}

AssignmentStatement::AssignmentStatement(boost::intrusive_ptr<Expression> left,
                                         boost::intrusive_ptr<Expression> right, SourcePosition end)
    : Statement(beginOf(left, "leftExp"), std::move(end)), leftExp(std::move(left)),
      rightExp(std::move(right))
{
    // The left side has been checked by beginOf, because the range starts there; the right side
    // gives no position and needs its own check. Whether the left side can be assigned to is not
    // asked here.
    ZARTA_FRONT_END_ASSERT_NAMED(rightExp, "rightExp");
}

// This is a statement class apart from AssignmentStatement because a RingDefinition is a
// ParsedObject and not an Expression, so it could not be stored as rightExp.
RingAssignStatement::RingAssignStatement(boost::intrusive_ptr<Expression> left,
                                         boost::intrusive_ptr<RingDefinition> definition,
                                         SourcePosition end)
    : Statement(beginOf(left, "leftExp"), std::move(end)), leftExp(std::move(left)),
      ringDefinition(std::move(definition))
{
    ZARTA_FRONT_END_ASSERT_NAMED(ringDefinition, "ringDefinition");
}

// Neither the name nor the definition is checked, so one node can stand for the forms with and
// without a ring definition; a visitor must test both pointers before use.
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

// The timed statement is required and also ends the node, so its end is read by endOf before the
// pointer is moved into stmt.
TimeStatement::TimeStatement(SourcePosition begin, boost::intrusive_ptr<Statement> timed)
    : Statement(std::move(begin), endOf(timed, "stmt")), stmt(std::move(timed))
{}

IfStatement::IfStatement(
    SourcePosition begin, SourcePosition end,
    std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Statements>>>
        branchList)
    : Statement(std::move(begin), std::move(end)), branches(std::move(branchList))
{
    // The branches are kept in the order written, and there is at least one. The pointers inside
    // the pairs are not checked, so a visitor should test a condition before evaluating it.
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
    // The start and end values are required, but stepExp is not checked: it may be empty, and a
    // visitor then has to supply the step itself.
    ZARTA_FRONT_END_ASSERT_NAMED(beginExp, "beginExp");
    ZARTA_FRONT_END_ASSERT_NAMED(endExp, "endExp");
}

// varToken keeps the place of the loop variable in the source and varName its text, so that the
// name need not be extracted from the token again on each use.
ForeachStatement::ForeachStatement(SourcePosition begin, SourcePosition end, const Token& variable,
                                   boost::intrusive_ptr<Expression> collection,
                                   boost::intrusive_ptr<Statements> statements,
                                   std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), varToken(variable),
      varName(variable.getLexeme()), inExp(std::move(collection)), body(std::move(statements)),
      label(std::move(loopLabel))
{
    ZARTA_FRONT_END_ASSERT_NAMED(inExp, "inExp");
}

WhileStatement::WhileStatement(SourcePosition begin, SourcePosition end,
                               boost::intrusive_ptr<Expression> condition,
                               boost::intrusive_ptr<Statements> statements, std::string loopLabel)
    : Statement(std::move(begin), std::move(end)), exp(std::move(condition)),
      body(std::move(statements)), label(std::move(loopLabel))
{
    // The condition is required here, in contrast to the one of RepeatUntilStatement below.
    ZARTA_FRONT_END_ASSERT_NAMED(exp, "exp");
}

// The condition is stored unchecked and may be empty, so a visitor has to test exp and cannot
// treat this node as a WhileStatement with the test moved to the end.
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
    // Both blocks must be nodes even when they contain nothing: a Statements node can be built
    // from an empty list, taking its range from the fallback position.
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
    // An implicit import has no identifier in the source and is of type IT_TOPLEVEL. With the next
    // check this makes implicit and an empty expId equivalent, so code may test either one.
    ZARTA_FRONT_END_ASSERT_NAMED(!this->implicit || (!this->expId && this->type == IT_TOPLEVEL),
                                 "!this->implicit || (!this->expId && this->type==IT_TOPLEVEL)");
    ZARTA_FRONT_END_ASSERT_NAMED(this->implicit || this->expId, "this->implicit || this->expId");
    // The name is held twice, in the identifier and as text; the check keeps the two equal. The
    // leading !this->expId lets implicit imports pass without dereferencing an empty pointer.
    ZARTA_FRONT_END_ASSERT_NAMED(!this->expId || this->expId->identifier == this->name,
                                 "!this->expId || this->expId->identifier==this->name");
}

// The range first ends with the body, which is therefore required. LambdaExpression and
// DefineStatement later replace both ends with their own, so the final range of a declaration is
// known only after its owner has been built.
FunctionDeclaration::FunctionDeclaration(SourcePosition begin, bool hasReturnValue, bool isVariadic,
                                         std::int32_t mandatoryCount, std::vector<Param> parameters,
                                         std::vector<Import> importList,
                                         boost::intrusive_ptr<Statements> body)
    : ParsedObject(std::move(begin), endOf(body, "statements")), returnsValue(hasReturnValue),
      hasVariableNumberOfArgs(isVariadic), nMandatoryParameters(mandatoryCount),
      params(std::move(parameters)), imports(std::move(importList)), statements(std::move(body))
{
    // A variadic function names no parameters, so both counts must be zero and the checks on
    // single parameters below do not apply.
    if (hasVariableNumberOfArgs) {
        ZARTA_FRONT_END_ASSERT_NAMED(params.size() == 0, "params.size()==0");
        ZARTA_FRONT_END_ASSERT_NAMED(nMandatoryParameters == 0, "nMandatoryParameters==0");
        return;
    }
    // Compared in 64 bits, so that no parameter count can wrap round.
    ZARTA_FRONT_END_ASSERT_NAMED(static_cast<std::int64_t>(nMandatoryParameters) <=
                                     static_cast<std::int64_t>(params.size()),
                                 "nMandatoryParameters<=static_cast<int>(params.size())");
    // Mandatory parameters come first and optional ones after them. With two mandatory out of
    // three parameters, positions 0 and 1 must not be marked opt and position 2 must be, so the
    // count alone tells which arguments may be left out.
    for (std::size_t a = 0; a < params.size(); ++a) {
        // The index is made signed because comparing it unsigned with a 64-bit signed count is not
        // what is wanted: a negative count would turn into a huge one.
        if (static_cast<std::int64_t>(a) < nMandatoryParameters) {
            ZARTA_FRONT_END_ASSERT_NAMED(!params[a].opt, "!params[a].opt");
        } else {
            ZARTA_FRONT_END_ASSERT_NAMED(params[a].opt, "params[a].opt");
            // An optional parameter may have no argument in a call, and then there would be no
            // variable for a reference to refer to.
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
    // Both checks must precede the lines below, which read through expId and write through fnDecl.
    ZARTA_FRONT_END_ASSERT_NAMED(expId, "expId");
    ZARTA_FRONT_END_ASSERT_NAMED(fnDecl, "fnDecl");
    name = expId->identifier;
    // As in LambdaExpression, the declaration's range is widened to the whole statement, so
    // positions reported for the function include the define header.
    fnDecl->beginSourcePosition = beginSourcePosition;
    fnDecl->endSourcePosition = endSourcePosition;
    // The declaration learns its name here, after construction, because FunctionDeclaration is
    // also used for lambdas and its constructor takes no name.
    fnDecl->fnName = name;
}

// Each binding pairs the identifier with a text, and the pairs keep the order in which they were
// written.
AliasStatement::AliasStatement(
    SourcePosition begin, SourcePosition end,
    std::vector<std::pair<boost::intrusive_ptr<Identifier>, std::string>> bindingList)
    : Statement(std::move(begin), std::move(end)), bindings(std::move(bindingList))
{}

// The exports are kept as tokens, so that each exported name still has its place in the source.
// definedNames is a set, which holds a name once even if it is defined repeatedly and finds it
// without a scan of the statements.
PackageStatement::PackageStatement(SourcePosition begin, SourcePosition end,
                                   const Token& packageToken,
                                   boost::intrusive_ptr<Statements> members,
                                   std::vector<Token> exported, std::set<std::string> defined)
    : Statement(std::move(begin), std::move(end)), pkgToken(packageToken),
      pkgName(packageToken.getLexeme()), statements(std::move(members)),
      exports(std::move(exported)), definedNames(std::move(defined))
{
    // A package without members still needs a Statements node; its list may be empty, but the
    // pointer may not.
    ZARTA_FRONT_END_ASSERT_NAMED(statements, "statements");
}

} // namespace Zarta::AST
