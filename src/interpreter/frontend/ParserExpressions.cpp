// The expression grammar of the parser: the precedence levels from "Or" down to "^", primary
// and postfix expressions, argument and expression lists, records, list literals and
// comprehensions, and the ring definitions of ring assignments and Use statements.
#include "frontend/Parser.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {

using AST::Expression;
using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;

namespace {

using ExpressionPtr = boost::intrusive_ptr<Expression>;

// The invisible operator of an implicit multiplication between backward-compatibility markers:
// a "*" on a line of its own that belongs to no provider, so that it never shows up in an
// excerpt of the user's source. Created on first use and never freed.
const Token& syntheticMultiplicationToken()
{
    // The initializer of the local static runs once, on the first call. Later calls return the
    // same token, so all implicit products share one operator position.
    static const Token* const token = [] {
        const boost::intrusive_ptr<LexerNS::Line> line(new LexerNS::Line(0, "*", nullptr));
        const SourcePosition star(line, 0);
        // The star is one character long, so the same position serves as the beginning and the end
        // of the token.
        return new Token(LexerNS::TT_STAR, star, star);
    }();
    return *token;
}

// One nesting level per operator of a left-associative chain: the tree of a chain such as
// a And b And c grows one level per operator, and its later traversals recurse as deep, so the
// chain counts against the parser's nesting bound like any other nesting.
class ChainNesting
{
public:
    // Enters nothing by itself, so a rule that meets no operator costs no nesting level.
    explicit ChainNesting(Parser& parser) : myParser(parser) {}
    // Runs also when an exception leaves the grammar rule, so the levels entered for a half-read
    // chain are given back before error recovery goes on.
    ~ChainNesting()
    {
        for (std::int32_t i = 0; i < myLevels; ++i)
            myParser.leaveNesting();
    }
    // A copy would leave the same levels a second time and unbalance the parser's count.
    ChainNesting(const ChainNesting&) = delete;
    ChainNesting& operator=(const ChainNesting&) = delete;

    // Counts one more operator of the chain; the token is the operator itself. The level is
    // recorded only after enterNesting has returned, so if that call throws, the destructor does
    // not leave a level that this object never recorded.
    void enter(const Token& token)
    {
        myParser.enterNesting(token);
        ++myLevels;
    }

private:
    // Held by reference, so the parser must outlive the chain. This holds because each chain is a
    // local variable of a parser method.
    Parser& myParser;
    // Levels entered through this object and not yet left. For a And b And c it reaches 2.
    std::int32_t myLevels = 0;
};

// Gives the offending token back and rejects it, so that error recovery starts at it: a
// semicolon or a statement keyword there then ends the skipping instead of being lost with it.
[[noreturn]] void throwAt(Parser& parser, const std::string& message, const Token& token)
{
    parser.ungetToken(token);
    throw UnexpectedTokenException(message, token);
}

// The tokens that continue a multiplicative chain: its four operators, and an identifier, which
// is an implicit product between backward-compatibility markers and an error elsewhere.
bool isMultiplicativeOperatorOrIdentifier(TokenType type)
{
    return type == LexerNS::TT_SLASH || type == LexerNS::TT_COLON || type == LexerNS::TT_STAR ||
           type == LexerNS::TT_MOD || type == LexerNS::TT_IDENTIFIER;
}

// Works on its own copy of the text, so the caller's lexeme keeps its letter case for messages.
std::string toLowerAscii(std::string text)
{
    // The cast to unsigned char is required: std::tolower has undefined behaviour for a negative
    // value, which a plain char can hold for a non-ASCII byte.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Precedence levels

// expression -> andExp [ "Or" expression ]
boost::intrusive_ptr<Expression> Parser::parseExpression()
{
    // The right operand is parsed by this same rule, so a Or b Or c becomes a Or (b Or c), while
    // the And chain below groups to the left. Since And is parsed one level down, it binds
    // tighter: a Or b And c is a Or (b And c).
    ExpressionPtr left = parseAndExpression();
    const Token op = readToken();
    if (op.getType() != LexerNS::TT_OR) {
        ungetToken(op);
        return left;
    }
    // Each Or is one recursive call, and the guard lives until that call has returned, so a long
    // Or chain counts one level per operator.
    const NestingGuard nesting(*this, op);
    ExpressionPtr right = parseExpression();
    return new AST::OrExpression(std::move(left), op.getBegin(), op.getEnd(), op.getType(),
                                 std::move(right));
}

// andExp -> equalityExp { "And" equalityExp }
boost::intrusive_ptr<Expression> Parser::parseAndExpression()
{
    // Declared outside the loop so that the levels last until the chain is complete. For a And b
    // And c the loop enters twice and builds (a And b) And c.
    ChainNesting nesting(*this);
    ExpressionPtr result = parseEqualityExpression();
    for (;;) {
        const Token op = readToken();
        if (op.getType() != LexerNS::TT_AND) {
            // One token of lookahead: the token that does not continue the chain goes back, for
            // whichever outer rule can use it.
            ungetToken(op);
            return result;
        }
        nesting.enter(op);
        ExpressionPtr operand = parseEqualityExpression();
        result = new AST::AndExpression(std::move(result), op.getBegin(), op.getEnd(), op.getType(),
                                        std::move(operand));
    }
}

// equalityExp -> relationalExp { ( "=" | "<>" | "IsIn" ) relationalExp }
boost::intrusive_ptr<Expression> Parser::parseEqualityExpression()
{
    // The three operators share one level and group from the left, so a = b <> c is read as (a =
    // b) <> c.
    ChainNesting nesting(*this);
    ExpressionPtr result = parseRelationalExpression();
    for (;;) {
        const Token op = readToken();
        const TokenType type = op.getType();
        if (type != LexerNS::TT_EQUAL && type != LexerNS::TT_NOT_EQUAL &&
            type != LexerNS::TT_ISIN) {
            ungetToken(op);
            return result;
        }
        nesting.enter(op);
        ExpressionPtr operand = parseRelationalExpression();
        // The operator's type picks the node class. The operands read so far become the left
        // child, which makes the tree one level deeper per round.
        if (type == LexerNS::TT_EQUAL)
            result = new AST::EqualExpression(std::move(result), op.getBegin(), op.getEnd(), type,
                                              std::move(operand));
        else if (type == LexerNS::TT_NOT_EQUAL)
            result = new AST::NotEqualExpression(std::move(result), op.getBegin(), op.getEnd(),
                                                 type, std::move(operand));
        else
            result = new AST::IsInExpression(std::move(result), op.getBegin(), op.getEnd(), type,
                                             std::move(operand));
    }
}

// relationalExp -> cartesianExp { ( "<" | "<=" | ">" | ">=" ) cartesianExp }
// NB: no chained comparison; a < b < c compares the truth value of a < b with c.
boost::intrusive_ptr<Expression> Parser::parseRelationalExpression()
{
    ChainNesting nesting(*this);
    // Comparisons bind tighter than equality, so a < b = c < d compares the truth values of a < b
    // and c < d.
    ExpressionPtr result = parseCartesianProductExpression();
    for (;;) {
        const Token op = readToken();
        const TokenType type = op.getType();
        if (type != LexerNS::TT_GE && type != LexerNS::TT_GT && type != LexerNS::TT_LE &&
            type != LexerNS::TT_LT) {
            ungetToken(op);
            return result;
        }
        nesting.enter(op);
        ExpressionPtr operand = parseCartesianProductExpression();
        // The token op lives until the end of the iteration, so these positions stay valid while
        // the node is built.
        const SourcePosition& begin = op.getBegin();
        const SourcePosition& end = op.getEnd();
        if (type == LexerNS::TT_GE)
            result = new AST::GreaterOrEqualExpression(std::move(result), begin, end, type,
                                                       std::move(operand));
        else if (type == LexerNS::TT_GT)
            result = new AST::GreaterThanExpression(std::move(result), begin, end, type,
                                                    std::move(operand));
        else if (type == LexerNS::TT_LE)
            result = new AST::LessOrEqualExpression(std::move(result), begin, end, type,
                                                    std::move(operand));
        else
            result = new AST::LessThanExpression(std::move(result), begin, end, type,
                                                 std::move(operand));
    }
}

// cartesianExp -> dotDotExp { "><" dotDotExp }      (one flat node for two or more operands)
boost::intrusive_ptr<Expression> Parser::parseCartesianProductExpression()
{
    // The operands are collected side by side and the tree does not deepen with each operator, so
    // unlike the left-associative chains above this rule needs no ChainNesting. A >< B >< C gives
    // one node with three operands.
    ExpressionPtr first = parseDotDotExpression();
    Token op = readToken();
    if (op.getType() != LexerNS::TT_CARTESIAN_PRODUCT) {
        ungetToken(op);
        return first;
    }
    std::vector<ExpressionPtr> operands{std::move(first)};
    // The first "><" has already been read, so the body runs at least once and the node has two or
    // more operands.
    while (op.getType() == LexerNS::TT_CARTESIAN_PRODUCT) {
        operands.push_back(parseDotDotExpression());
        op = readToken();
    }
    // The token that ended the loop was read but belongs to the caller.
    ungetToken(op);
    return new AST::CartesianProductExpression(std::move(operands));
}

// dotDotExp -> additiveExp [ ".." additiveExp ]      (at most one "..")
boost::intrusive_ptr<Expression> Parser::parseDotDotExpression()
{
    // Both bounds are additive expressions, so 1..n+1 means 1..(n+1).
    ExpressionPtr first = parseAdditiveExpression();
    const Token op = readToken();
    if (op.getType() != LexerNS::TT_DOTDOT) {
        ungetToken(op);
        return first;
    }
    // There is no loop here: in 1..2..3 the second ".." stays unread and the calling rule has to
    // deal with it.
    ExpressionPtr second = parseAdditiveExpression();
    return new AST::DotDotExpression(std::move(first), op.getBegin(), op.getEnd(), op.getType(),
                                     std::move(second));
}

// additiveExp -> multiplicativeExp { ( "+" | "-" ) multiplicativeExp }
// (one flat node for three or more operands)
boost::intrusive_ptr<Expression> Parser::parseAdditiveExpression()
{
    ExpressionPtr first = parseMultiplicativeExpression();
    const auto isAdditive = [](TokenType type) {
        return type == LexerNS::TT_PLUS || type == LexerNS::TT_MINUS;
    };
    // Most operands have no sum around them, and for those the method returns before any vector is
    // allocated.
    if (!isAdditive(peekTokenType()))
        return first;
    std::vector<ExpressionPtr> operands{std::move(first)};
    // Kept in step with the operands: operators[i] stands between operands[i] and operands[i + 1].
    // For a - b + c the operands are a, b, c and the operators are "-", "+".
    std::vector<Token> operators;
    while (isAdditive(peekTokenType())) {
        operators.push_back(readToken());
        operands.push_back(parseMultiplicativeExpression());
    }
    // Exactly two operands get a binary node of their own, chosen by the operator. Code that walks
    // the tree therefore has to handle both the binary nodes and the flat one.
    if (operands.size() == 2) {
        const Token& onlyOperator = operators.front();
        const TokenType onlyType = onlyOperator.getType();
        if (onlyType == LexerNS::TT_MINUS)
            return new AST::SubtractionExpression(operands[0], onlyOperator.getBegin(),
                                                  onlyOperator.getEnd(), onlyType, operands[1]);
        return new AST::SumExpression(operands[0], onlyOperator.getBegin(), onlyOperator.getEnd(),
                                      onlyType, operands[1]);
    }
    // The flat node gets one operator fewer than operands, in source order, so a - b + c can still
    // be evaluated from left to right.
    return new AST::SummationExpression(std::move(operands), std::move(operators));
}

// multiplicativeExp -> unaryExp { ( "*" | "/" | "%" | ":" | <implicit> ) unaryExp }
// (one flat node for three or more operands; <implicit> is an identifier directly after an
// operand, accepted only between backward-compatibility markers)
boost::intrusive_ptr<Expression> Parser::parseMultiplicativeExpression()
{
    ExpressionPtr first = parseUnaryExpression();
    // An identifier also passes this test, so that a forgotten "*" as in "2 x" is caught in the
    // loop below with a helpful message, instead of ending the chain and failing later in a
    // caller.
    if (!isMultiplicativeOperatorOrIdentifier(peekTokenType()))
        return first;
    // Room for the operands of a short chain such as x^a*y^b*z^c, which most chains are.
    constexpr std::size_t shortChain = 3;
    std::vector<ExpressionPtr> operands;
    // With both reservations, a chain of up to three operands and two operators is collected
    // without growing a vector.
    operands.reserve(shortChain);
    operands.push_back(std::move(first));
    std::vector<Token> operators;
    operators.reserve(shortChain - 1);
    // Counts "/" and ":" together, because mixing them is as ambiguous as repeating one of them.
    std::int32_t divisionLikeCount = 0;
    // Set by a "*", "%" or implicit product that follows a division. The division count only
    // grows, so once true the flag stays true: a/b*c sets it, a*b/c does not.
    bool multiplicationAfterDivision = false;
    for (;;) {
        if (!isMultiplicativeOperatorOrIdentifier(peekTokenType()))
            break;
        const Token op = readToken();
        const TokenType type = op.getType();
        if (type == LexerNS::TT_SLASH || type == LexerNS::TT_COLON) {
            ++divisionLikeCount;
            operators.push_back(op);
        } else if (type == LexerNS::TT_STAR || type == LexerNS::TT_MOD) {
            multiplicationAfterDivision = divisionLikeCount > 0;
            operators.push_back(op);
        } else if (type == LexerNS::TT_IDENTIFIER) {
            // Only the lexer knows whether the identifier lies between markers. The exception is
            // thrown directly, not through throwAt, so the identifier stays consumed and is not
            // read again.
            if (!lexer->isInBackwardCompatibilityMode())
                throw UnexpectedTokenException(
                    "Unexpected identifier, are you forgetting a \"*\" or a \";\" ?", op);
            // The identifier starts the next operand.
            ungetToken(op);
            // Adding an operator for the implicit product keeps the operators one shorter than the
            // operands. Between markers, x y z gives three operands and two of these stars.
            operators.push_back(syntheticMultiplicationToken());
            multiplicationAfterDivision = divisionLikeCount > 0;
        }
        // The operand is a unary expression, so a * -b needs no parentheses.
        operands.push_back(parseUnaryExpression());
    }
    if (operands.size() == 1)
        return operands.front();

    // The warnings cover the whole chain, from the start of the first operand to the end of the
    // last. The references point into the operand nodes, so they are used before the operands are
    // moved away.
    const SourcePosition& begin = operands.front()->beginSourcePosition;
    const SourcePosition& end = operands.back()->endSourcePosition;
    // Each warning appears at most once per chain, however many operators cause it. a/b/c counts
    // two divisions and gets the first one, a/b*c gets only the second, and a/b*c/d gets both.
    if (divisionLikeCount > 1)
        reportWarning("Using two or more operators \"/\" or \":\" at the same level is "
                      "potentially ambiguous; please parenthesize",
                      begin, end, 1);
    if (multiplicationAfterDivision)
        reportWarning("Using operators \"*\" or \"%\" after \"/\" or \":\" is potentially "
                      "ambiguous; please parenthesize",
                      begin, end, 1);

    if (operands.size() > 2)
        return new AST::MultiplicationExpression(std::move(operands), std::move(operators));
    // From here on there are exactly two operands and one operator.
    const Token& onlyOperator = operators.front();
    const TokenType onlyType = onlyOperator.getType();
    if (onlyType == LexerNS::TT_COLON)
        return new AST::ColonExpression(operands[0], onlyOperator.getBegin(), onlyOperator.getEnd(),
                                        onlyType, operands[1]);
    if (onlyType == LexerNS::TT_MOD)
        return new AST::ModuloExpression(operands[0], onlyOperator.getBegin(),
                                         onlyOperator.getEnd(), onlyType, operands[1]);
    if (onlyType == LexerNS::TT_SLASH)
        return new AST::DivisionExpression(operands[0], onlyOperator.getBegin(),
                                           onlyOperator.getEnd(), onlyType, operands[1]);
    // What is left is "*", written or implicit. For an implicit product the operator positions are
    // those of the synthetic token and not a place in the user's source.
    return new AST::ProductExpression(operands[0], onlyOperator.getBegin(), onlyOperator.getEnd(),
                                      onlyType, operands[1]);
}

// unaryExp -> "Not" unaryExp | ( "+" | "-" ) unaryExp | powerExp
boost::intrusive_ptr<Expression> Parser::parseUnaryExpression()
{
    // The first token is read here and either used as an operator or handed on to the power rule,
    // so it need not be given back.
    const Token op = readToken();
    const TokenType type = op.getType();
    if (type == LexerNS::TT_NOT) {
        const NestingGuard nesting(*this, op);
        // The operand is only a unary expression, so Not binds tighter than the comparisons: Not a
        // = b is read as (Not a) = b.
        ExpressionPtr operand = parseUnaryExpression();
        return new AST::NotExpression(op.getBegin(), std::move(operand), "Not");
    }
    if (type == LexerNS::TT_PLUS || type == LexerNS::TT_MINUS) {
        checkTwoUnaryOperators(op);
        // Each sign recurses once, so a row of signs counts one level per sign.
        const NestingGuard nesting(*this, op);
        // A sign takes the whole power as its operand, because powers are parsed further down:
        // -x^2 is -(x^2).
        ExpressionPtr operand = parseUnaryExpression();
        if (type == LexerNS::TT_PLUS)
            return new AST::UnaryPlusExpression(op.getBegin(), std::move(operand), "+");
        return new AST::UnaryMinusExpression(op.getBegin(), std::move(operand), "-");
    }
    return parsePowerExpression(op);
}

// powerExp -> postfixExp [ "^" powerExp ]      (the exponent takes no unary operator)
boost::intrusive_ptr<Expression> Parser::parsePowerExpression(const LexerNS::Token& firstToken)
{
    // Postfix operators bind tighter than "^", so a[1]^2 is the square of a[1] and x^f(y) has the
    // whole call as its exponent.
    ExpressionPtr base = parsePostfixExpression(parsePrimaryExpression(firstToken));
    if (peekTokenType() != LexerNS::TT_POWER)
        return base;
    const Token op = readToken();
    const NestingGuard nesting(*this, op);
    // The exponent starts directly at the power rule and skips the unary one. In x^-1 the "-" thus
    // reaches the primary rule and is rejected as an invalid start; x^(-1) is accepted.
    const Token exponentStart = readToken();
    // Recursing on the right makes the operator right-associative: x^y^z is x^(y^z).
    ExpressionPtr exponent = parsePowerExpression(exponentStart);
    return new AST::PowerExpression(std::move(base), op.getBegin(), op.getEnd(), op.getType(),
                                    std::move(exponent));
}

// ---------------------------------------------------------------------------------------------
// Primary and postfix expressions

namespace {

// scopedName -> name [ "::" primaryExp ]
// Applied by the primary parser after an identifier or a package-qualified name.
ExpressionPtr parseScopeTest(Parser& parser, ExpressionPtr name)
{
    // Without a "::" the name comes back unchanged and no token has been consumed.
    if (parser.peekTokenType() != LexerNS::TT_COLONCOLON)
        return name;
    const Token op = parser.readToken();
    // The recursion goes through the primary rule and back into this function, so a::b::c is read
    // as a::(b::c) and each "::" counts one level.
    const NestingGuard nesting(parser, op);
    const Token next = parser.readToken();
    // The right side is a primary expression without its postfix operators, so in a::b[1] the
    // index applies to all of a::b.
    ExpressionPtr right = parser.parsePrimaryExpression(next);
    return new AST::ScopedExpression(std::move(name), op.getBegin(), op.getEnd(), op.getType(),
                                     std::move(right));
}

} // namespace

// primaryExp -> intLiteral | floatLiteral | stringLiteral { stringLiteral } | "True" | "False"
//             | scopedName | "(" expression ")" | listExp | recordExp
//             | "IsDefined" "(" identifier ")" | lambdaExp | "***" expression "***"
// name -> identifier | packageName "." identifier
boost::intrusive_ptr<Expression> Parser::parsePrimaryExpression(const LexerNS::Token& firstToken)
{
    // The caller has already read firstToken. Each case reads on from the token after it and
    // consumes its own closing token where it has one.
    switch (firstToken.getType()) {
    case LexerNS::TT_INT_LITERAL:
        return newIntLiteral(firstToken);
    case LexerNS::TT_FLOAT_LITERAL:
        return new AST::FloatLiteral(firstToken);
    case LexerNS::TT_STRING_LITERAL: {
        // Adjacent literals make one text.
        std::string text;
        // Each literal of the row is unescaped into the same text, so "ab" "cd" yields a single
        // node.
        unescapeStringLiteral(firstToken, text);
        // Moves on with every further literal, so that the node spans from the first quote to the
        // last.
        SourcePosition end = firstToken.getEnd();
        Token next = readToken();
        while (next.getType() == LexerNS::TT_STRING_LITERAL) {
            unescapeStringLiteral(next, text);
            end = next.getEnd();
            next = readToken();
        }
        ungetToken(next);
        return new AST::StringLiteral(firstToken.getBegin(), end, std::move(text));
    }
    case LexerNS::TT_TRUE:
    case LexerNS::TT_FALSE:
        return new AST::BoolLiteral(firstToken.getBegin(), firstToken.getEnd(),
                                    firstToken.getType());
    case LexerNS::TT_IDENTIFIER:
        return parseScopeTest(*this, new AST::Identifier(firstToken));
    case LexerNS::TT_PACKAGE_NAME: {
        // The name is resolved from the token before the member is read; the node below gets both
        // the token and the resolved name.
        const std::string packageName = resolvePackageName(firstToken);
        const Token dot = readToken();
        if (dot.getType() != LexerNS::TT_DOT) {
            throwAt(*this,
                    "A package name must be followed by a member access (that is, a dot followed "
                    "by the member name)",
                    dot);
        }
        const Token member = expect(LexerNS::TT_IDENTIFIER);
        // Checked only after the member has been read, so the whole qualified name is consumed by
        // the time the error is reported.
        if (packageName == "$TopLevel")
            reportError(packageName + " it's not a real package, use TopLevel declarations to "
                                      "import top-level names",
                        firstToken.getBegin(), firstToken.getEnd());
        return parseScopeTest(*this,
                              new AST::FullyQualifiedIdentifier(firstToken, packageName, member));
    }
    case LexerNS::TT_OPEN_PAREN: {
        // The parentheses make no node of their own.
        const NestingGuard nesting(*this, firstToken);
        // Parentheses leave their mark only in the shape of the tree. (a + b) + c gives two nested
        // binary sums where a + b + c gives one flat node, and the source range of the result does
        // not include the parentheses.
        ExpressionPtr inner = parseExpression();
        expect(LexerNS::TT_CLOSED_PAREN);
        return inner;
    }
    case LexerNS::TT_OPEN_SQUARE: {
        const NestingGuard nesting(*this, firstToken);
        return parseListExpression(firstToken);
    }
    case LexerNS::TT_RECORD: {
        const NestingGuard nesting(*this, firstToken);
        return parseRecordExpression(firstToken);
    }
    case LexerNS::TT_ISDEFINED: {
        // Only a plain identifier may stand between the parentheses: IsDefined(a.b) is rejected at
        // the dot.
        const Token open = expect(LexerNS::TT_OPEN_PAREN);
        const Token name = expect(LexerNS::TT_IDENTIFIER);
        const Token close = expect(LexerNS::TT_CLOSED_PAREN);
        return new AST::IsDefinedExp(open.getBegin(), close.getEnd(), new AST::Identifier(name));
    }
    case LexerNS::TT_LAMBDA:
        // The lambda rule counts its own level of nesting.
        return parseLambda(firstToken);
    // The same token type opens and closes the pair. A marker met where an operand must start
    // opens a new pair, while one met after a complete expression ends it, because no operator
    // rule accepts it.
    case LexerNS::TT_COMPATIBILITY_MARKER: {
        const NestingGuard nesting(*this, firstToken);
        ExpressionPtr inner = parseExpression();
        const Token close = expect(LexerNS::TT_COMPATIBILITY_MARKER);
        return new AST::BackwardCompatibleExp(firstToken.getBegin(), close.getEnd(),
                                              std::move(inner));
    }
    case LexerNS::TT_EOF:
        // NB: not given back; the caller ends the input there.
        throw UnexpectedTokenException(
            "Found End-of-File while looking for the start of an expression", firstToken);
    default:
        // Since throwAt does not return, control cannot leave the switch without a value.
        throwAt(*this, "Invalid start of expression", firstToken);
    }
}

// postfixExp -> primaryExp { "." identifier | "[" expressionList "]" | "(" [ arguments ] ")"
//                          | "(" "..." ")" }
boost::intrusive_ptr<Expression>
Parser::parsePostfixExpression(boost::intrusive_ptr<AST::Expression> primary)
{
    // Every postfix operator wraps the target in one more node.
    ChainNesting nesting(*this);
    ExpressionPtr target = std::move(primary);
    for (;;) {
        // Peeking leaves a token that is not a postfix operator for the caller. In f(x).y[1] the
        // loop runs three times and wraps the call in the field access and that in the index
        // access.
        const TokenType type = peekTokenType();
        if (type != LexerNS::TT_DOT && type != LexerNS::TT_OPEN_SQUARE &&
            type != LexerNS::TT_OPEN_PAREN)
            return target;
        const Token op = readToken();
        if (type == LexerNS::TT_DOT) {
            nesting.enter(op);
            const Token field = expect(LexerNS::TT_IDENTIFIER);
            target = new AST::FieldAccessExpression(std::move(target), field);
        } else if (type == LexerNS::TT_OPEN_SQUARE) {
            nesting.enter(op);
            // At least one index is required, so a[] is rejected. a[1, 2] makes one node with two
            // indexes, whereas a[1][2] makes two nested nodes.
            std::vector<ExpressionPtr> indexes = parseExpressionList();
            const Token close = expect(LexerNS::TT_CLOSED_SQUARE);
            target = new AST::IndexedAccessExpression(std::move(target), std::move(indexes),
                                                      close.getEnd());
        } else if (type == LexerNS::TT_OPEN_PAREN) {
            nesting.enter(op);
            ScopeData& sd = getScopeData();
            // Only a call through a bare name is recorded as invoked; in r.f(x) the target is a
            // field access and the cast gives null. The cast must come before the target is moved
            // into the new node.
            const auto* identifier = dynamic_cast<AST::Identifier*>(target.get());
            if ((sd.type == ScopeData::ST_DEFINE || sd.type == ScopeData::ST_LAMBDA) && identifier)
                sd.invokedNames.insert(identifier->identifier);
            const Token next = readToken();
            if (next.getType() == LexerNS::TT_DOTDOTDOT) {
                const Token close = expect(LexerNS::TT_CLOSED_PAREN);
                // The arguments that "..." passes on are those of the enclosing procedure, so that
                // one must take a variable number of them.
                if (!getScopeData().hasVariableNumberOfArgs)
                    reportError("Ellipsis can be only used inside fn-procs with a variable "
                                "number of arguments",
                                next.getBegin(), next.getEnd());
                // The ellipsis form carries the opening token and an empty argument list, while an
                // ordinary call passes a null pointer in the token's place. That is how f(...)
                // stays distinct from f().
                target =
                    new AST::InvocationExpression(std::move(target), std::make_shared<Token>(op),
                                                  {}, close.getEnd(), currentPackageName);
            } else {
                // Giving the token back does not change the local copy, so its type can still be
                // tested. An immediate ")" means no arguments, and parseArguments must not be
                // called then, because it requires at least one.
                ungetToken(next);
                std::vector<AST::Argument> args;
                if (next.getType() != LexerNS::TT_CLOSED_PAREN)
                    args = parseArguments();
                const Token close = expect(LexerNS::TT_CLOSED_PAREN);
                // Must happen before the target is moved into the invocation. The callee's
                // identifier learns the number of arguments it is called with: 2 for f(x, y), 0
                // for f(). The ellipsis form leaves it unset, as its count is not known here.
                if (auto* callee = dynamic_cast<AST::Identifier*>(target.get()))
                    callee->callArity = static_cast<std::int32_t>(args.size());
                target = new AST::InvocationExpression(std::move(target), nullptr, std::move(args),
                                                       close.getEnd(), currentPackageName);
            }
        }
    }
}

// arguments -> argument { "," argument }
// argument -> [ "Ref" ] expression
std::vector<AST::Argument> Parser::parseArguments()
{
    // The list has at least one element. After a comma another argument must follow, so f(a,)
    // fails at the parenthesis.
    std::vector<AST::Argument> args;
    for (;;) {
        const Token first = readToken();
        const bool byRef = first.getType() == LexerNS::TT_REF;
        if (!byRef)
            ungetToken(first);
        ExpressionPtr exp = parseExpression();
        // Only a bare name after Ref is checked and registered. Any other expression after Ref
        // keeps its byRef flag and passes this rule without further checks.
        const auto* identifier = byRef ? dynamic_cast<AST::Identifier*>(exp.get()) : nullptr;
        if (identifier) {
            // A by-reference argument can be changed by the callee, so it counts as an assignment:
            // forbidden for the iteration variables of the scope, and registered as an assigned
            // name for other variables.
            const std::vector<std::string>& iterationVars = getScopeData().iterationVars;
            if (std::find(iterationVars.begin(), iterationVars.end(), identifier->identifier) !=
                iterationVars.end())
                reportError("This variable cannot be passed by-reference",
                            identifier->beginSourcePosition, identifier->endSourcePosition);
            else
                registerAssignedName(identifier->identifier);
        }
        args.push_back(AST::Argument{byRef, std::move(exp), false});
        const Token next = readToken();
        if (next.getType() != LexerNS::TT_COMMA) {
            ungetToken(next);
            return args;
        }
    }
}

// expressionList -> expression { "," expression }
std::vector<boost::intrusive_ptr<AST::Expression>> Parser::parseExpressionList()
{
    // Never returns an empty list, and a trailing comma is an error, because each round starts by
    // parsing an expression.
    std::vector<ExpressionPtr> expressions;
    for (;;) {
        expressions.push_back(parseExpression());
        const Token next = readToken();
        if (next.getType() != LexerNS::TT_COMMA) {
            ungetToken(next);
            return expressions;
        }
    }
}

// recordExp -> "Record" "[" [ field { "," field } ] "]"
// field -> identifier ":=" expression      ("=" is accepted with a warning)
boost::intrusive_ptr<Expression> Parser::parseRecordExpression(const LexerNS::Token& keyword)
{
    std::vector<std::pair<boost::intrusive_ptr<AST::Identifier>, ExpressionPtr>> fields;
    expect(LexerNS::TT_OPEN_SQUARE);
    // Declared outside the loop because it ends up holding the closing bracket, for Record[] as
    // well as for a record with fields.
    Token next = readToken();
    if (next.getType() != LexerNS::TT_CLOSED_SQUARE) {
        ungetToken(next);
        for (;;) {
            boost::intrusive_ptr<AST::Identifier> name(
                new AST::Identifier(expect(LexerNS::TT_IDENTIFIER)));
            // The first "=" or ":=" separates the name from the value, and later ones belong to
            // the value: in Record[a := b = c] the field a holds the truth value of b = c.
            const Token assign = readToken();
            if (assign.getType() == LexerNS::TT_EQUAL)
                reportWarning("You should use \":=\" instead of \"=\" inside records",
                              assign.getBegin(), assign.getEnd(), 1);
            else if (assign.getType() != LexerNS::TT_ASSIGN)
                throwAt(*this, "Expected \":=\" before the field initialization expression",
                        assign);
            ExpressionPtr value = parseExpression();
            // Fields are kept in source order, and repeated names are not looked for here.
            fields.emplace_back(std::move(name), std::move(value));
            next = readToken();
            if (next.getType() == LexerNS::TT_CLOSED_SQUARE)
                break;
            if (next.getType() != LexerNS::TT_COMMA)
                throwAt(*this,
                        "Expected a comma or a closed square bracket to end the record definition",
                        next);
        }
    }
    // Both paths arrive here with the closing bracket in next, so its end is the end of the
    // record.
    return new AST::RecordExpression(keyword.getBegin(), next.getEnd(), std::move(fields));
}

// ---------------------------------------------------------------------------------------------
// List literals and comprehensions

// listExp -> "[" "]"
//          | "[" expression { "," expression } "]"
//          | "[" identifier "In" expression "|" expression "]"
//          | "[" expression "|" identifier "In" equalityExp [ "And" expression ] "]"
boost::intrusive_ptr<Expression> Parser::parseListExpression(const LexerNS::Token& openBracket)
{
    const Token first = readToken();
    if (first.getType() == LexerNS::TT_CLOSED_SQUARE)
        return new AST::ListExpression(openBracket.getBegin(), first.getEnd(), {});

    if (first.getType() == LexerNS::TT_IDENTIFIER) {
        // Two tokens decide the form: [x In L | x > 1] filters a list, while [x, y] and [x | x In
        // L] start with an ordinary expression. "In" is not an operator of the expression grammar,
        // so the choice cannot wait.
        const Token second = readToken();
        if (second.getType() == LexerNS::TT_IN) {
            // The "|" ends the list here, so a full expression is allowed, including And and Or.
            ExpressionPtr list = parseExpression();
            expect(LexerNS::TT_PIPE);
            ExpressionPtr condition = parseExpression();
            const Token close = expect(LexerNS::TT_CLOSED_SQUARE);
            return new AST::IdInExpSuchThatExp(openBracket.getBegin(), close.getEnd(), first,
                                               std::move(list), std::move(condition));
        }
        // Read again in source order: the identifier first.
        ungetToken(second);
    }
    // The second token, if one was read, has gone back before this one; giving them back in the
    // reverse order of reading makes the identifier come first again.
    ungetToken(first);

    // Either the first element of a literal or the body of a mapping; the token after it tells
    // which.
    ExpressionPtr firstExpression = parseExpression();
    Token next = readToken();
    if (next.getType() == LexerNS::TT_COMMA || next.getType() == LexerNS::TT_CLOSED_SQUARE) {
        std::vector<ExpressionPtr> elements{std::move(firstExpression)};
        while (next.getType() == LexerNS::TT_COMMA) {
            elements.push_back(parseExpression());
            next = readToken();
        }
        // Given back so that expect does the checking: a literal that ends in anything but "]"
        // gets the usual error for a missing token.
        ungetToken(next);
        const Token close = expect(LexerNS::TT_CLOSED_SQUARE);
        return new AST::ListExpression(openBracket.getBegin(), close.getEnd(), std::move(elements));
    }

    // A mapping. Its list is parsed one level below "And", so that "And" starts the condition.
    ungetToken(next);
    // Neither a comma nor a bracket followed the first expression, so only "|" is valid, and any
    // other token is rejected here.
    expect(LexerNS::TT_PIPE);
    const Token variable = expect(LexerNS::TT_IDENTIFIER);
    expect(LexerNS::TT_IN);
    // In [x^2 | x In L And x > 1] this call stops at And with the list L, and x > 1 becomes the
    // condition. A list that itself uses And or Or needs parentheses.
    ExpressionPtr list = parseEqualityExpression();
    // Stays null when there is no And, which means that the mapping has no condition.
    ExpressionPtr condition;
    next = readToken();
    if (next.getType() == LexerNS::TT_AND)
        condition = parseExpression();
    else
        ungetToken(next);
    const Token close = expect(LexerNS::TT_CLOSED_SQUARE);
    return new AST::ExpSuchThatIdInExpAndExp(openBracket.getBegin(), close.getEnd(), variable,
                                             std::move(firstExpression), std::move(list),
                                             std::move(condition));
}

// ---------------------------------------------------------------------------------------------
// Ring definitions

// ringDefinition -> identifier [ "/" "(" expression ")" ]
//                   [ "[" indeterminate { "," indeterminate } "]" { "," modifier } ]
// modifier -> "Lex" | "DegLex" | "DegRevLex" | "PosTo" | "ToPos" | "Xel"
//           | "Weights" "(" expressionList ")"
//           | ( "Elim" | "Ord" ) "(" indeterminate [ ".." indeterminate ] ")"
// (Elim and Ord are identifiers in any letter case; only the first modifier counts, and only
// the three orderings have an effect)
boost::intrusive_ptr<AST::RingDefinition> Parser::parseRingDefinition()
{
    const Token baseRingToken = expect(LexerNS::TT_IDENTIFIER);
    boost::intrusive_ptr<AST::Identifier> baseRing(new AST::Identifier(baseRingToken));
    // Follows the last token that belongs to the definition, since its end becomes the end of the
    // node.
    Token last = baseRingToken;

    // Stays null when no "/" follows the base ring.
    ExpressionPtr characteristic;
    Token next = readToken();
    if (next.getType() == LexerNS::TT_SLASH) {
        expect(LexerNS::TT_OPEN_PAREN);
        characteristic = parseExpression();
        last = expect(LexerNS::TT_CLOSED_PAREN);
    } else {
        ungetToken(next);
    }

    std::vector<boost::intrusive_ptr<AST::IndeterminateDeclaration>> indeterminates;
    // The token given to the node as the ordering: the first modifier if there is one, otherwise
    // the last token before the modifiers. For R[x, y], DegLex it is DegLex, for R[x, y] it is
    // "]", and for a bare R it is R itself.
    Token orderingToken = last;
    next = readToken();
    if (next.getType() != LexerNS::TT_OPEN_SQUARE) {
        ungetToken(next);
    } else {
        for (;;) {
            // At least one indeterminate is required, so empty brackets are rejected. Index ranges
            // are allowed here, as in x[1..3].
            indeterminates.push_back(parseIndeterminateDeclaration(false));
            next = readToken();
            if (next.getType() != LexerNS::TT_COMMA)
                break;
        }
        ungetToken(next);
        last = expect(LexerNS::TT_CLOSED_SQUARE);
        orderingToken = last;

        bool firstModifier = true;
        for (;;) {
            // After the closing bracket a comma commits to a modifier. A definition followed by a
            // comma for some other purpose would therefore be rejected below.
            next = readToken();
            if (next.getType() != LexerNS::TT_COMMA) {
                ungetToken(next);
                break;
            }
            const Token modifier = readToken();
            last = modifier;
            // A further modifier is still parsed in full after the warning, so that its arguments
            // are consumed and its syntax is checked.
            if (!firstModifier)
                reportWarning(
                    "This modifier will be ignored (only the first one is currently considered)",
                    modifier.getBegin(), modifier.getEnd(), 1);
            const char* const unsupported = "We currently support only Lex, DegLex and "
                                            "DegRevLex; others are recognized but *ignored*";
            const TokenType type = modifier.getType();
            // Elim and Ord have no token types of their own and arrive as identifiers, so they are
            // compared by text. The other modifiers are recognized by token type.
            const std::string lowered =
                type == LexerNS::TT_IDENTIFIER ? toLowerAscii(modifier.getLexeme()) : "";
            if (type == LexerNS::TT_LEX || type == LexerNS::TT_DEGLEX ||
                type == LexerNS::TT_DEGREVLEX) {
                // An ordering the ring is built with.
            } else if (type == LexerNS::TT_POSTO || type == LexerNS::TT_TOPOS ||
                       type == LexerNS::TT_XEL) {
                reportWarning(unsupported, modifier.getBegin(), modifier.getEnd(), 1);
            } else if (type == LexerNS::TT_WEIGHTS) {
                reportWarning(unsupported, modifier.getBegin(), modifier.getEnd(), 1);
                expect(LexerNS::TT_OPEN_PAREN);
                // The weights are parsed for their syntax only, and the resulting list is dropped.
                parseExpressionList();
                last = expect(LexerNS::TT_CLOSED_PAREN);
            } else if (lowered == "elim" || lowered == "ord") {
                reportWarning(unsupported, modifier.getBegin(), modifier.getEnd(), 1);
                expect(LexerNS::TT_OPEN_PAREN);
                // Ranges inside the brackets are turned off because here the range runs between
                // whole indeterminates: Elim(x[1]..x[3]) is accepted, Elim(x[1..3]) is not.
                parseIndeterminateDeclaration(true);
                next = readToken();
                if (next.getType() == LexerNS::TT_DOTDOT)
                    parseIndeterminateDeclaration(true);
                else
                    ungetToken(next);
                // For a modifier with arguments the definition ends at the closing parenthesis and
                // not at the modifier's name.
                last = expect(LexerNS::TT_CLOSED_PAREN);
            } else {
                throwAt(*this,
                        "Expecting PosTo, ToPos, Lex, Xel, DegLex, DegRevLex, Ord, Elim or Weights",
                        modifier);
            }
            // Taken at the end of the round, when last already covers the arguments: after Lex it
            // is Lex, after a first Elim(x) it is the closing parenthesis. Later modifiers do not
            // change it.
            if (firstModifier)
                orderingToken = last;
            firstModifier = false;
        }
    }
    return new AST::RingDefinition(std::move(baseRing), std::move(characteristic),
                                   std::move(indeterminates), orderingToken, last.getEnd());
}

// indeterminate -> identifier [ "[" index { "," index } "]" ]
// index -> additiveExp [ ".." additiveExp ]      (the range only where ranges are allowed)
boost::intrusive_ptr<AST::IndeterminateDeclaration>
Parser::parseIndeterminateDeclaration(bool rangesNotAllowed)
{
    const Token nameToken = expect(LexerNS::TT_IDENTIFIER);
    boost::intrusive_ptr<AST::Identifier> name(new AST::Identifier(nameToken));
    // One pair per index position. The second half is null for a single index, so x[1..3, 0] gives
    // the pairs (1, 3) and (0, null).
    std::vector<std::pair<ExpressionPtr, ExpressionPtr>> indexRanges;
    Token next = readToken();
    if (next.getType() != LexerNS::TT_OPEN_SQUARE) {
        ungetToken(next);
        return new AST::IndeterminateDeclaration(std::move(name), std::move(indexRanges),
                                                 nameToken.getEnd());
    }
    for (;;) {
        // Bounds are parsed as additive expressions because the full expression rule would take
        // the ".." itself and return one range node instead of two bounds.
        ExpressionPtr from = parseAdditiveExpression();
        ExpressionPtr to;
        // With ranges turned off, a ".." after the index is not consumed as a range; it ends the
        // loop below and is rejected where the closing bracket is expected.
        if (!rangesNotAllowed) {
            next = readToken();
            if (next.getType() == LexerNS::TT_DOTDOT)
                to = parseAdditiveExpression();
            else
                ungetToken(next);
        }
        indexRanges.emplace_back(std::move(from), std::move(to));
        next = readToken();
        if (next.getType() != LexerNS::TT_COMMA)
            break;
    }
    // Whatever ended the loop goes back, so that expect either takes the bracket or rejects the
    // token.
    ungetToken(next);
    const Token close = expect(LexerNS::TT_CLOSED_SQUARE);
    return new AST::IndeterminateDeclaration(std::move(name), std::move(indexRanges),
                                             close.getEnd());
}

} // namespace Zarta::ParserNS
