// The core of the recursive-descent parser: token operations, diagnostics, scope and block
// bookkeeping, parse-error exceptions, token descriptions and string-literal decoding.
#include "frontend/Parser.h"

#include <array>
#include <cstddef>
#include <utility>

namespace Zarta::ParserNS {

using LexerNS::ExceptionWithSourcePosition;
using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;

namespace {

// The value of a hexadecimal digit, or -1 for any other character.
int hexDigitValue(char c)
{
    // Each range test also gives the offset: '7' yields 7, while 'b' and 'B' both yield 1 + 10 =
    // 11. The result is a single digit's value, so a caller combines two of them itself as high *
    // 16 + low.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 lies outside the range 0 to 15 of real digits, so callers can test for failure with a
    // plain sign check.
    return -1;
}

// The texts of describeTokenType, indexed by token type.
const std::array<const char*, LexerNS::tokenTypeCount> tokenDescriptions = {
    "\"Alias\"",                            // TT_ALIAS
    "\"And\"",                              // TT_AND
    "an assignment operator (\":=\")",      // TT_ASSIGN
    "\"Block\"",                            // TT_BLOCK
    "\"Break\"",                            // TT_BREAK
    "an \"><\" operator",                   // TT_CARTESIAN_PRODUCT
    "\"Catch\"",                            // TT_CATCH
    "\"Ciao\"",                             // TT_CIAO
    "\"Clear\"",                            // TT_CLEAR
    "a closed parenthesis",                 // TT_CLOSED_PAREN
    "a closed square bracket",              // TT_CLOSED_SQUARE
    "colon",                                // TT_COLON
    "a scope operator (\"::\")",            // TT_COLONCOLON
    "a comma",                              // TT_COMMA
    "a compatibility marker",               // TT_COMPATIBILITY_MARKER
    "\"Continue\"",                         // TT_CONTINUE
    "\"Define\"",                           // TT_DEFINE
    "\"DegLex\"",                           // TT_DEGLEX
    "\"DegRevLex\"",                        // TT_DEGREVLEX
    "\"Delete\"",                           // TT_DELETE
    "\"Describe\"",                         // TT_DESCRIBE
    "\"Destroy\"",                          // TT_DESTROY
    "\"Do\"",                               // TT_DO
    "a dot",                                // TT_DOT
    "a \"..\" operator",                    // TT_DOTDOT
    "an ellipsis (\"...\")",                // TT_DOTDOTDOT
    "\"Elif\"",                             // TT_ELIF
    "\"Else\"",                             // TT_ELSE
    "\"End\"",                              // TT_END
    "\"EndAlias\"",                         // TT_ENDALIAS
    "\"EndBlock\"",                         // TT_ENDBLOCK
    "\"EndCatch\"",                         // TT_ENDCATCH
    "\"EndDefine\"",                        // TT_ENDDEFINE
    "\"EndFor\"",                           // TT_ENDFOR
    "\"EndForeach\"",                       // TT_ENDFOREACH
    "\"EndIf\"",                            // TT_ENDIF
    "\"EndLambda\"",                        // TT_ENDLAMBDA
    "\"EndPackage\"",                       // TT_ENDPACKAGE
    "\"EndRepeat\"",                        // TT_ENDREPEAT
    "\"EndTry\"",                           // TT_ENDTRY
    "\"EndUsing\"",                         // TT_ENDUSING
    "\"EndWhile\"",                         // TT_ENDWHILE
    "<EOF>",                                // TT_EOF
    "a \"=\" operator",                     // TT_EQUAL
    "\"Export\"",                           // TT_EXPORT
    "\"False\"",                            // TT_FALSE
    "a floating-point literal",             // TT_FLOAT_LITERAL
    "\"For\"",                              // TT_FOR
    "\"Foreach\"",                          // TT_FOREACH
    "a \">=\" operator",                    // TT_GE
    "a \">\" operator",                     // TT_GT
    "an help statement",                    // TT_HELP
    "an identifier",                        // TT_IDENTIFIER
    "\"If\"",                               // TT_IF
    "\"ImportByRef\"",                      // TT_IMPORTBYREF
    "\"ImportByValue\"",                    // TT_IMPORTBYVALUE
    "\"In\"",                               // TT_IN
    "an integer literal",                   // TT_INT_LITERAL
    "\"IsDefined\"",                        // TT_ISDEFINED
    "\"IsIn\"",                             // TT_ISIN
    "\"Lambda\"",                           // TT_LAMBDA
    "a \"<=\" operator",                    // TT_LE
    "\"Lex\"",                              // TT_LEX
    "\"Load\"",                             // TT_LOAD
    "a \"<\" operator",                     // TT_LT
    "a \"-\" operator",                     // TT_MINUS
    "a \"%\" operator",                     // TT_MOD
    "\"Not\"",                              // TT_NOT
    "a \"<>\" operator",                    // TT_NOT_EQUAL
    "\"On\"",                               // TT_ON
    "an open parenthesis",                  // TT_OPEN_PAREN
    "an open square bracket",               // TT_OPEN_SQUARE
    "\"Opt\"",                              // TT_OPT
    "\"Or\"",                               // TT_OR
    "\"Package\"",                          // TT_PACKAGE
    "a package name",                       // TT_PACKAGE_NAME
    "a pipe (\"|\")",                       // TT_PIPE
    "a \"+\" operator",                     // TT_PLUS
    "\"PosTo\"",                            // TT_POSTO
    "a \"^\" operator",                     // TT_POWER
    "\"Print\"",                            // TT_PRINT
    "\"PrintLn\"",                          // TT_PRINTLN
    "\"Protect\"",                          // TT_PROTECT
    "\"Quit\"",                             // TT_QUIT
    "\"Record\"",                           // TT_RECORD
    "\"Ref\"",                              // TT_REF
    "\"Repeat\"",                           // TT_REPEAT
    "\"Return\"",                           // TT_RETURN
    "a ring-assignment operator (\"::=\")", // TT_RING_ASSIGN
    "a semicolon",                          // TT_SEMICOLON
    "\"Set\"",                              // TT_SET
    "\"Skip\"",                             // TT_SKIP
    "a \"/\" operator",                     // TT_SLASH
    "S\"ource\"",                           // TT_SOURCE
    "a source operator (\"<<\")",           // TT_SOURCE_AS_LSHIFT
    "a \"*\" operator",                     // TT_STAR
    "\"Step\"",                             // TT_STEP
    "a string literal",                     // TT_STRING_LITERAL
    "\"Then\"",                             // TT_THEN
    "\"Time\"",                             // TT_TIME
    "\"To\"",                               // TT_TO
    "\"TopLevel\"",                         // TT_TOPLEVEL
    "\"ToPos\"",                            // TT_TOPOS
    "\"True\"",                             // TT_TRUE
    "\"Try\"",                              // TT_TRY
    "\"Unprotect\"",                        // TT_UNPROTECT
    "\"Unset\"",                            // TT_UNSET
    "\"Until\"",                            // TT_UNTIL
    "\"UponError\"",                        // TT_UPONERROR
    "\"Use\"",                              // TT_USE
    "\"Using\"",                            // TT_USING
    "\"Var\"",                              // TT_VAR
    "\"Weights\"",                          // TT_WEIGHTS
    "\"While\"",                            // TT_WHILE
    "\"Xel\"",                              // TT_XEL
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Exceptions

UnexpectedTokenException::UnexpectedTokenException(TokenType expected, const Token& offending)
    : ExceptionWithSourcePosition("I was expecting " + Parser::describeTokenType(expected) +
                                      " but I've found \"" + offending.getLexeme() + "\"",
                                  offending.getBegin(), offending.getEnd(), true),
      token(offending)
{}

UnexpectedTokenException::UnexpectedTokenException(const std::string& message,
                                                   const Token& offending)
    : ExceptionWithSourcePosition(message, offending.getBegin(), offending.getEnd(), true),
      token(offending)
{}

// ---------------------------------------------------------------------------------------------
// Construction

Parser::Parser(boost::intrusive_ptr<LexerNS::Lexer> parserLexer)
    : lastRecoveryEnd(LexerNS::endOfFilePosition()), lexer(std::move(parserLexer))
{
    // The test reads the member, not the parameter: the move in the initialiser list has already
    // emptied parserLexer.
    ZARTA_FRONT_END_ASSERT_NAMED(lexer, "lexer");
    // This record stays at the bottom of the stack. getScopeData relies on it being there, and
    // popScopeData refuses to remove it.
    scopeDataStack.push(ScopeData(ScopeData::ST_TOPLEVEL));
}

Parser::~Parser() = default;

// ---------------------------------------------------------------------------------------------
// Nesting

void Parser::enterNesting(const Token& token)
{
    // The test comes before the increment, so a refused level leaves the depth as it was. That
    // matters because a NestingGuard whose constructor throws never runs its destructor, so no
    // leaveNesting would balance the count. With the limit at 200, a call at depth 199 succeeds
    // and makes it 200; the next call throws.
    if (nestingDepth >= maxNestingDepth)
        throw UnexpectedTokenException("Too many nested expressions or statements", token);
    ++nestingDepth;
}

// ---------------------------------------------------------------------------------------------
// Literals

boost::intrusive_ptr<AST::IntLiteral> Parser::newIntLiteral(const Token& token)
{
    // Exponents and indices, mostly; a bound keeps the table small.
    constexpr std::int64_t sharedLiteralLimit = 1024;
    // Only values from 0 to 1023 are shared. Any other result, negative ones included, gets an
    // ordinary node built from the token alone and never touches the table.
    const std::int64_t n = AST::IntLiteral::smallValueOf(token);
    if (n < 0 || n >= sharedLiteralLimit)
        return new AST::IntLiteral(token);
    // The value is its own index, so the table grows only as far as the largest small literal met.
    // If 7 is the first one, the table gets 8 slots, of which 0 to 6 are empty pointers until
    // those values turn up.
    const auto index = static_cast<std::size_t>(n);
    if (index >= sharedLiterals.size())
        sharedLiterals.resize(index + 1);
    // An empty slot means that this value has not been met yet. It is filled once, and every later
    // literal of the same value takes the pointer from here.
    if (!sharedLiterals[index])
        sharedLiterals[index] = InterpreterNS::ZZValue::fromMachineInteger(n);
    // The node itself is new each time, because it carries its own token and thus its own source
    // position; only the number behind it is shared.
    return new AST::IntLiteral(token, sharedLiterals[index]);
}

// ---------------------------------------------------------------------------------------------
// Token operations

Token Parser::readToken()
{
    // The status passed along holds openBlocks as openBlock and closeBlock left it. A rule must
    // therefore open its block before it reads the first token of the body, or a line requested
    // for that token would be prompted for without the block.
    return lexer->getToken(status);
}

LexerNS::TokenType Parser::peekTokenType()
{
    return lexer->peekToken(status).getType();
}

void Parser::ungetToken(const Token& token)
{
    lexer->ungetToken(token);
}

// expected -> <a token of the given type>
Token Parser::expect(TokenType type)
{
    Token token = readToken();
    if (token.getType() == type)
        return token;
    // Giving the token back before throwing lets recovery start at it. If the offending token is
    // itself a semicolon, recovery stops right there; were it lost, skipping would run on through
    // the following statement.
    ungetToken(token);
    throw UnexpectedTokenException(type, token);
}

bool Parser::isBlockEndingToken(TokenType type)
{
    // The range test depends on the order of the token types, which run from Elif through Else,
    // End and the longer End keywords to EndWhile, with the end of input right after. A type
    // inserted between these bounds becomes block-ending without any change here. In and UponError
    // lie outside the range and are tested by name.
    return (type >= LexerNS::TT_ELIF && type <= LexerNS::TT_ENDWHILE) || type == LexerNS::TT_IN ||
           type == LexerNS::TT_UPONERROR;
}

Token Parser::impliedSemicolon(const Token& keyword, const SourcePosition& position)
{
    // The keyword still has work to do: the rule of the enclosing block must read it to finish. In
    // "If a Then Print b EndIf", EndIf ends the Print statement here and is then read again to
    // close the If.
    ungetToken(keyword);
    reportWarning("A semicolon should be inserted here", position, keyword.getBegin(), 3);
    // NB: a token cannot lie on the end-of-input character. Rules pass the end of a token read,
    // which never does; should one pass such a position, the keyword's begin serves instead.
    const SourcePosition& at = *position != '\0' ? position : keyword.getBegin();
    // The implied semicolon covers no text of its own, so it begins and ends at the same position.
    return Token(LexerNS::TT_SEMICOLON, at, at);
}

// endOfStatement -> ";" | <implied before a block-ending keyword>
Token Parser::expectSemicolon(const SourcePosition& position, const std::string& message)
{
    Token token = readToken();
    if (token.getType() == LexerNS::TT_SEMICOLON)
        return token;
    // This test must precede the error below, since a block-ending keyword is accepted as the end
    // of a statement with no more than a warning.
    if (isBlockEndingToken(token.getType()))
        return impliedSemicolon(token, position);
    // As in expect, the token goes back before either exception is thrown, so recovery sees it
    // again.
    ungetToken(token);
    if (!message.empty())
        throw UnexpectedTokenException(message, token);
    throw UnexpectedTokenException(LexerNS::TT_SEMICOLON, token);
}

// nextTokenOrImpliedSemicolon -> <implied ";" before a block-ending keyword> | any token
Token Parser::nextTokenOrImpliedSemicolon(const SourcePosition& position)
{
    // A caller that compares the result with TT_SEMICOLON handles a written and an implied end of
    // statement alike. Other tokens are not an error here, because the caller may have further
    // ways to continue the statement.
    Token token = readToken();
    if (isBlockEndingToken(token.getType()))
        return impliedSemicolon(token, position);
    return token;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

void Parser::reportError(const std::string& message, const SourcePosition& from,
                         const SourcePosition& to)
{
    // Input that stops at its first error ends the statement here.
    if (lexer->getThrowErrors())
        throw ExceptionWithSourcePosition(message, from, to, false);
    const auto& reporter = lexer->getErrorReporter();
    // The count is taken before the report, since only comparing it afterwards shows whether the
    // lexer counted this error. If it was 0 and stays 0, the exception below is thrown. If it was
    // 2 and stays 2, the error was dropped as a repeat, but earlier ones are on record, so parsing
    // goes on.
    const std::int32_t errorsBefore = reporter->getErrorCount();
    lexer->reportError(message, from, to, true);
    // NB: the lexer drops an error that starts where the last error it counted started. Should
    // nothing be counted at all (the counts were reset since), the error would pass unnoticed
    // and the statement would run; it ends the statement instead.
    if (reporter->getErrorCount() == errorsBefore && errorsBefore == 0)
        throw ExceptionWithSourcePosition(message, from, to, false);
}

void Parser::reportWarning(const std::string& message, const SourcePosition& from,
                           const SourcePosition& to, std::int32_t level)
{
    lexer->reportWarning(message, from, to, level);
}

// ---------------------------------------------------------------------------------------------
// Scopes and blocks

void Parser::openBlock(const std::string& name, bool isLoop, const std::string& label)
{
    ZARTA_FRONT_END_ASSERT_NAMED(isLoop || label.length() == 0, "isLoop || label.length()==0");
    // The depth and the label list change together, here and in closeBlock, so that loopDepth
    // stays equal to loopLabels.size(). This is why an unlabelled loop pushes "" rather than
    // nothing.
    if (isLoop) {
        ScopeData& sd = getScopeData();
        ++sd.loopDepth;
        sd.loopLabels.push_back(label);
    }
    std::vector<std::string>& blocks = status.openBlocks;
    // Each entry holds the whole path, not just its own name. Opening "If" and then "For" gives
    // the entries "If" and "If>> For", so the last entry alone describes the nesting, and removing
    // it brings back the previous text.
    blocks.push_back(blocks.empty() ? name : blocks.back() + ">> " + name);
}

void Parser::closeBlock(bool isLoop)
{
    if (isLoop) {
        // The loop is looked for in the innermost record only. A loop opened inside a fn-proc body
        // must therefore be closed before that body's scope record is popped, which guards
        // declared in the order scope, then loop, ensure by being destroyed in reverse.
        ScopeData& sd = getScopeData();
        ZARTA_FRONT_END_ASSERT_NAMED(sd.loopLabels.size() >= 1, "sd.loopLabels.size()>=1");
        --sd.loopDepth;
        sd.loopLabels.pop_back();
    }
    // Unlike the loop labels, openBlocks is one list for all scopes, so this check and the removal
    // apply to loops and other blocks alike.
    ZARTA_FRONT_END_ASSERT_NAMED(this->status.openBlocks.size() >= 1,
                                 "this->status.openBlocks.size()>=1");
    status.openBlocks.pop_back();
}

void Parser::pushScopeData(ScopeData::ScopeType type)
{
    // Only the scope record is new; status.openBlocks is left alone. Inside a Lambda body the
    // prompt path still includes the surrounding blocks, while label and loop lookups see just
    // what the body itself has opened.
    scopeDataStack.push(ScopeData(type));
}

void Parser::popScopeData()
{
    // The bottom record belongs to the top level and lives as long as the parser.
    ZARTA_FRONT_END_ASSERT_NAMED(this->scopeDataStack.size() >= 2,
                                 "this->scopeDataStack.size()>=2");
    // References obtained earlier from getScopeData to this record dangle from here on, so
    // anything needed from it, such as assignedNames, must be used before the pop.
    scopeDataStack.pop();
}

ScopeData& Parser::getScopeData()
{
    ZARTA_FRONT_END_ASSERT_NAMED(this->scopeDataStack.size() >= 1,
                                 "this->scopeDataStack.size()>=1");
    // The reference gives direct access to the record, so changes through it persist. A later
    // pushScopeData leaves it valid, but it then no longer denotes the innermost scope.
    return scopeDataStack.top();
}

const ScopeData& Parser::getScopeData() const
{
    ZARTA_FRONT_END_ASSERT_NAMED(this->scopeDataStack.size() >= 1,
                                 "this->scopeDataStack.size()>=1");
    return scopeDataStack.top();
}

void Parser::registerAssignedName(const std::string& name)
{
    ScopeData& sd = getScopeData();
    // Assignments at the top level or directly in a package create no fn-proc locals, so they
    // leave no trace. Within a body, the set absorbs repeated assignments to one name.
    if (sd.type == ScopeData::ST_DEFINE || sd.type == ScopeData::ST_LAMBDA)
        sd.assignedNames.insert(name);
}

void Parser::checkDuplicateLoopLabel(const Token& label)
{
    // Must run before openBlock pushes the new loop's label; afterwards the loop would find its
    // own label and be reported as a duplicate.
    const std::string text = label.getLexeme();
    // Closed loops have left this list and enclosing scopes have their own, so two loops in
    // sequence may share a label, and so may a loop and one inside a Lambda in its body.
    const std::vector<std::string>& labels = getScopeData().loopLabels;
    for (const std::string& open : labels)
        if (open == text) {
            // reportError may return normally, so the explicit return is what keeps the report to
            // one per label.
            reportError("Duplicate loop label \"" + text + "\"", label.getBegin(), label.getEnd());
            return;
        }
}

// packageName -> "$" letters... | "$"   ("$" alone: the package being declared)
std::string Parser::resolvePackageName(const Token& packageName)
{
    std::string name = packageName.getLexeme();
    // Only a lone "$" is special; a longer name such as "$a" is returned unchanged whether or not
    // a package is being declared.
    if (name == "$") {
        // An empty current name is the sign of being outside a package declaration.
        if (!currentPackageName.empty())
            return currentPackageName;
        reportError("Cannot use the special package-identifier \"$\" outside a package",
                    packageName.getBegin(), packageName.getEnd());
    }
    return name;
}

// ---------------------------------------------------------------------------------------------
// Shared rule parts

// unaryOp -> ("+" | "-") <not followed by "+" or "-">
void Parser::checkTwoUnaryOperators(const Token& operatorToken)
{
    // The whole token is read, not just its type through peekTokenType, because the reported range
    // runs to its end.
    const Token next = readToken();
    // The token goes back before any report, since reportError may throw and the token would then
    // be lost to whoever reads next.
    ungetToken(next);
    const TokenType nextType = next.getType();
    // Only "- -" gets this text, as only two minus signs resemble a comment. The mixed pairs and
    // "+ +" fall to the general message below.
    if (operatorToken.getType() == LexerNS::TT_MINUS && nextType == LexerNS::TT_MINUS)
        reportError("Using two unary minus operators in a row is not allowed because it looks "
                    "suspiciously like as a mistyped single-line comment; please parenthesize "
                    "the inner expression or remove the blank(s) to make your intentions clear",
                    operatorToken.getBegin(), next.getEnd());
    else if (nextType == LexerNS::TT_PLUS || nextType == LexerNS::TT_MINUS)
        reportError("Using two unary operators in a row is not allowed; please check your "
                    "expression and parenthesize its inner sub-expression if this is really "
                    "what you want",
                    operatorToken.getBegin(), next.getEnd());
}

// identifierList -> identifier { "," identifier }
std::vector<boost::intrusive_ptr<AST::Identifier>> Parser::parseIdentifierList(SourcePosition& end)
{
    std::vector<boost::intrusive_ptr<AST::Identifier>> identifiers;
    for (;;) {
        // After a comma this call demands another identifier, so a trailing comma, as in "a, b,",
        // throws at the token that follows it. An empty list throws in the same way on the first
        // round.
        const Token identifier = expect(LexerNS::TT_IDENTIFIER);
        identifiers.push_back(new AST::Identifier(identifier));
        // Updated on every round, so it already holds the end of the last complete identifier when
        // the loop returns.
        end = identifier.getEnd();
        const Token next = readToken();
        if (next.getType() != LexerNS::TT_COMMA) {
            // The token after the list belongs to the caller's construct, so it is handed back
            // unexamined.
            ungetToken(next);
            return identifiers;
        }
    }
}

std::string Parser::describeTokenType(TokenType type)
{
    // The type is used directly as an index, so tokenDescriptions must keep the order of the token
    // types. A new type needs its text at the matching place: the array accepts too few
    // initialisers without complaint, and the texts after the gap would then describe the wrong
    // tokens.
    const auto index = static_cast<std::size_t>(type);
    if (type < 0 || index >= tokenDescriptions.size())
        ZARTA_FRONT_END_ASSERT_NAMED(false, "false");
    return tokenDescriptions[index];
}

// stringLiteral -> '"' chars '"' | "'" chars "'" | '"""' chars '"""'
// escape -> "\" ( '"' | "'" | "\" | "a" | "n" | "r" | "t" | "x" hexDigit hexDigit )
void Parser::unescapeStringLiteral(const Token& token, std::string& out)
{
    const std::string escapedString = token.getLexeme();
    // An empty lexeme fails here too: index 0 of an empty std::string reads as a null character,
    // which is neither quote.
    ZARTA_FRONT_END_ASSERT_NAMED(escapedString[0] == '"' || escapedString[0] == '\'',
                                 "escapedString[0]=='\"' || escapedString[0]=='\\''");
    // The length test comes first and keeps short literals out. The empty literal "" has length 2
    // and counts as single-quoted, whereas six double quotes in a row form an empty multi-line
    // literal.
    const bool multiline = escapedString.length() > 3 && escapedString.compare(0, 3, "\"\"\"") == 0;
    const std::size_t delimiterLength = multiline ? 3 : 1;
    // This is the index of the closing delimiter and the end of the loop below. For "ab" with its
    // quotes, the length is 4 and the result 3, so the loop visits indices 1 and 2.
    const std::size_t lenMinusClosingQuote = escapedString.length() - delimiterLength;
    // The first half covers a subtraction that wrapped around, since the sizes are unsigned. The
    // second half demands a separate closing delimiter: a lone quote gives 1 - 1 = 0, which is
    // less than 1, and fails.
    ZARTA_FRONT_END_ASSERT_NAMED(escapedString.length() >= delimiterLength &&
                                     lenMinusClosingQuote >= delimiterLength,
                                 "lenMinusClosingQuote>=(multiline ? 3 : 1)");
    for (std::size_t a = delimiterLength; a < lenMinusClosingQuote; ++a) {
        const char c = escapedString[a];
        // Everything but a backslash is copied as it stands, including line breaks and quotes
        // within a multi-line literal.
        if (c != '\\') {
            out += c;
            continue;
        }
        // Moves from the backslash to the character that selects the escape; the loop's own
        // increment later steps past that character.
        ++a;
        // Catches a backslash right before the closing delimiter, which would otherwise be taken
        // for the escaped character. For the five characters "ab\" the end is 4, and the step from
        // index 3 to 4 fails the check.
        ZARTA_FRONT_END_ASSERT_NAMED(a < lenMinusClosingQuote, "a<lenMinusClosingQuote");
        switch (escapedString[a]) {
        case '"':
            out += '"';
            break;
        case '\'':
            out += '\'';
            break;
        case '\\':
            out += '\\';
            break;
        case 'a':
            out += '\a';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // The lexer accepts "\x" only with two hexadecimal digits; without them the pair
            // yields nothing, as an unknown escape does.
            const int high =
                a + 2 < lenMinusClosingQuote ? hexDigitValue(escapedString[a + 1]) : -1;
            // A valid high digit implies that a + 2 was in range, so the second digit is read only
            // when it lies before the closing delimiter.
            const int low = high >= 0 ? hexDigitValue(escapedString[a + 2]) : -1;
            if (low >= 0) {
                // For \x41 this gives 4 * 16 + 1 = 65, the letter A. For \xE9 it gives 233, which
                // a signed char cannot represent as a value; going through unsigned char keeps the
                // intended byte.
                out += static_cast<char>(static_cast<unsigned char>(high * 16 + low));
                // Moves to the second digit, and the loop's increment then passes it. Without two
                // valid digits the index stays on the x, so whatever follows is copied as ordinary
                // text: \xZZ yields ZZ.
                a += 2;
            }
            break;
        }
        default:
            // The lexer has reported the unknown escape already; the pair yields nothing.
            break;
        }
    }
}

} // namespace Zarta::ParserNS
