// Statement dispatch, the top level, statement sequences and the simple statements of the
// grammar: expression statements, assignments, Print, Return, Break, Using, Alias, Use, the
// removed statements and the like.
#include "frontend/Parser.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {

using LexerNS::ExceptionWithSourcePosition;
using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;
using namespace LexerNS; // the token types

namespace {

// Clears status.insideStatement on every way out of the top-level rule.
class InsideStatementClearer
{
public:
    // Binding the flag changes nothing: the rule sets it itself, and only the destructor writes to
    // it. The destructor also runs when a parse exception passes through, so a failed statement
    // leaves the flag false for the next one.
    explicit InsideStatementClearer(bool& flag) : myFlag(flag) {}
    ~InsideStatementClearer() { myFlag = false; }
    InsideStatementClearer(const InsideStatementClearer&) = delete;
    InsideStatementClearer& operator=(const InsideStatementClearer&) = delete;

private:
    // A reference, not a copy, so the flag must outlive this object. Copying is deleted so that
    // just one object does the clearing.
    bool& myFlag;
};

// True for the two scope types that have a body of their own to return from. Return, expression
// statements and Alias use it to choose their rules; in any other scope, such as the top level, it
// gives false.
bool isFnProcScope(const ScopeData& sd)
{
    return sd.type == ScopeData::ST_DEFINE || sd.type == ScopeData::ST_LAMBDA;
}

// Linear search by exact comparison, used for the iteration variables and loop labels of the
// current scope. An empty list gives false.
bool contains(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

// expressionStatement -> expression ( ";" | ":=" expression ";" | "::=" ringDefinition ";" )
// The statement's first token has been given back.
boost::intrusive_ptr<AST::Statement> parseExpressionStatement(Parser& parser)
{
    // The left side is parsed as an ordinary expression before it is known whether an assignment
    // follows. In "x := 1;" x is read here and the operator then selects the case below; whether x
    // may be assigned to is checked only after that.
    const boost::intrusive_ptr<AST::Expression> exp = parser.parseExpression();
    // The end of the expression is handed over as the place of a semicolon that is only implied,
    // so the last statement before a closing keyword can go without one.
    const Token next = parser.nextTokenOrImpliedSemicolon(exp->endSourcePosition);
    const TokenType type = next.getType();
    if (type == TT_ASSIGN || type == TT_RING_ASSIGN) {
        // Before the right side is parsed, so that a fn-proc body knows its locals.
        if (const auto* id = dynamic_cast<const AST::Identifier*>(exp.get())) {
            // An iteration variable is reported and not registered as an assigned name, but
            // parsing goes on with the right side. A target that is no plain identifier skips this
            // whole step and is judged by isLeftValue alone.
            if (contains(parser.getScopeData().iterationVars, id->identifier))
                parser.reportError("This variable cannot be assigned", id->beginSourcePosition,
                                   id->endSourcePosition);
            else
                parser.registerAssignedName(id->identifier);
        }
    }
    switch (type) {
    case TT_RING_ASSIGN: {
        const boost::intrusive_ptr<AST::RingDefinition> ring = parser.parseRingDefinition();
        const Token semicolon = parser.expectSemicolon(
            ring->endSourcePosition, "Expecting a semicolon after a ring assignment");
        // Checked only once the semicolon has been read, so the whole statement has been consumed
        // by the time the error is reported. For "1 ::= ..." the ring definition is therefore not
        // left over to be read as a new statement.
        if (!exp->isLeftValue())
            parser.reportError("Invalid left-value for ring-assignment", exp->beginSourcePosition,
                               exp->endSourcePosition);
        return new AST::RingAssignStatement(exp, ring, semicolon.getEnd());
    }
    case TT_ASSIGN: {
        const boost::intrusive_ptr<AST::Expression> right = parser.parseExpression();
        const Token semicolon = parser.expectSemicolon(right->endSourcePosition,
                                                       "Expecting a semicolon after an assignment");
        // Same order as for rings: right side, semicolon, then the check, so that a bad target
        // costs one error and no skipping.
        if (!exp->isLeftValue())
            parser.reportError("Invalid left-value for assignment", exp->beginSourcePosition,
                               exp->endSourcePosition);
        return new AST::AssignmentStatement(exp, right, semicolon.getEnd());
    }
    case TT_SEMICOLON:
        // Only the outermost node counts: in a fn-proc "F(x);" passes, while a sum that merely
        // contains a call is refused. Outside fn-procs any expression may stand alone.
        if (isFnProcScope(parser.getScopeData()) &&
            dynamic_cast<const AST::InvocationExpression*>(exp.get()) == nullptr)
            parser.reportError("Expression-statements inside fn-procs must invoke another fn-proc",
                               exp->beginSourcePosition, next.getEnd());
        return new AST::EvalStatement(exp, next.getEnd());
    default:
        // NB: the token is not given back, so that recovery starts after it.
        throw UnexpectedTokenException(
            "Expecting a semicolon, to end the statement, or an assignment operator", next);
    }
}

// labelledLoop -> identifier ":" ( For | Foreach | While | Repeat ) ...
// Anything else starting with an identifier is an expression statement.
boost::intrusive_ptr<AST::Statement> parseLabelOrExpressionStatement(Parser& parser,
                                                                     const Token& identifier)
{
    // Needs a lookahead of two tokens after the identifier, because a colon alone does not prove a
    // label. Only identifier, colon and loop keyword together make a labelled loop; otherwise
    // every token read here goes back and the expression rule starts from the identifier.
    const Token colon = parser.readToken();
    if (colon.getType() != TT_COLON) {
        // Tokens given back are read again last in, first out, so the colon goes first and the
        // identifier comes out first.
        parser.ungetToken(colon);
        parser.ungetToken(identifier);
        return parseExpressionStatement(parser);
    }
    const std::string label = identifier.getLexeme();
    const Token loop = parser.readToken();
    switch (loop.getType()) {
    case TT_FOR:
        // The identifier token, not just its text, is passed so that an error can point at the
        // label. The check comes before the loop rule, and so before anything in the loop's body
        // is read.
        parser.checkDuplicateLoopLabel(identifier);
        return parser.parseFor(loop, label);
    case TT_FOREACH:
        parser.checkDuplicateLoopLabel(identifier);
        return parser.parseForeach(loop, label);
    case TT_WHILE:
        parser.checkDuplicateLoopLabel(identifier);
        return parser.parseWhile(loop, label);
    case TT_REPEAT:
        // A labelled Repeat begins at its label.
        parser.checkDuplicateLoopLabel(identifier);
        return parser.parseRepeat(identifier, label);
    default:
        // The colon operator of an expression.
        parser.ungetToken(loop);
        // Reverse order of reading again: after the three calls the parser sees identifier, colon
        // and then the token that was no loop keyword.
        parser.ungetToken(colon);
        parser.ungetToken(identifier);
        return parseExpressionStatement(parser);
    }
}

// The closing keyword of a block that may also be written End, with a warning.
Token expectClosing(Parser& parser, TokenType closing, const std::string& endWarning)
{
    const Token token = parser.readToken();
    // End is accepted for whichever block is being closed and is consumed like the specific
    // keyword. The caller gets the token either way and takes the end position of its statement
    // from it.
    if (token.getType() == TT_END) {
        parser.reportWarning(endWarning, token.getBegin(), token.getEnd(), 2);
        return token;
    }
    if (token.getType() == closing)
        return token;
    // Given back before the throw, so that recovery reads it again. If a Using body meets
    // EndWhile, recovery stops at that keyword without consuming it, unless the last recovery
    // ended at the same place, and an enclosing While can still be closed by it.
    parser.ungetToken(token);
    throw UnexpectedTokenException(closing, token);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Dispatch and sequences

// topLevelStatement -> Alias ... | Define ... | Source ... | Load ... | "<<" ... | Package ...
//                    | Use ... | statement
boost::intrusive_ptr<AST::Statement> Parser::parseTopLevelStatement()
{
    const InsideStatementClearer clearer(status.insideStatement);
    // The flag is false while the first token is awaited and becomes true only once there is one.
    // Moving either assignment across the read would make a parser waiting for a new statement
    // look like one in the middle of a statement.
    status.insideStatement = false;
    const Token token = readToken();
    status.insideStatement = true;
    // Alias, Define, Package and Use are accepted only on this path; parseStatement reports the
    // same keywords as misplaced. They must therefore be caught here before the default hands
    // over.
    switch (token.getType()) {
    case TT_ALIAS:
        return parseAlias(token);
    case TT_DEFINE:
        return parseDefine(token);
    case TT_LOAD:
    case TT_SOURCE:
    case TT_SOURCE_AS_LSHIFT:
        return parseSource(token);
    case TT_PACKAGE:
        return parsePackage(token);
    case TT_USE:
        return parseUse(token);
    default:
        // parseStatement reads its own first token, so this one has to go back.
        ungetToken(token);
        return parseStatement();
    }
}

// statement -> <chosen by its first token>
boost::intrusive_ptr<AST::Statement> Parser::parseStatement()
{
    const Token token = readToken();
    // One guard for each active call: "Time Time x;" holds three at its deepest point, since Time
    // calls this method again. Nested blocks add theirs in the same way through parseStatements.
    const NestingGuard nesting(*this, token);
    const SourcePosition& begin = token.getBegin();
    const SourcePosition& end = token.getEnd();
    switch (token.getType()) {
    case TT_ALIAS:
        reportError("Aliases can only be declared at top or package level", begin, end);
        // Parsed although already refused, so that its tokens are not taken for further
        // statements. The result is dropped and null returned, which parseStatements leaves out of
        // the sequence. Define, Package and Use below work the same way.
        parseAlias(token);
        return nullptr;
    case TT_BLOCK:
        return parseBlock(token);
    case TT_BREAK:
    case TT_CONTINUE:
        return parseBreakOrContinue(token);
    case TT_CATCH:
        parseCatch(token);
        return nullptr;
    case TT_CIAO:
    case TT_QUIT:
        return parseCiaoOrQuit(token);
    case TT_CLEAR:
        return parseClear(token);
    case TT_DELETE:
        return parseDelete(token);
    case TT_DESTROY:
        return parseDestroy(token);
    case TT_SET:
        return parseSet(token);
    case TT_UNSET:
        return parseUnset(token);
    case TT_DEFINE:
        reportError("Named fn-procs can be declared only at top-level or inside a package", begin,
                    end);
        parseDefine(token);
        return nullptr;
    case TT_DESCRIBE:
        return parseDescribe(token);
    case TT_FOR:
        // A loop keyword that starts the statement has no label, hence the empty string. Labelled
        // loops start with an identifier and reach the loop rules through
        // parseLabelOrExpressionStatement.
        return parseFor(token, std::string());
    case TT_FOREACH:
        return parseForeach(token, std::string());
    case TT_REPEAT:
        return parseRepeat(token, std::string());
    case TT_WHILE:
        return parseWhile(token, std::string());
    case TT_HELP:
        // The node is made from the token alone; no further token is read here, not even a
        // semicolon.
        return new AST::HelpStatement(token);
    case TT_IDENTIFIER:
        return parseLabelOrExpressionStatement(*this, token);
    case TT_IF:
        return parseIf(token);
    case TT_TRY:
        return parseTry(token);
    case TT_IMPORTBYREF:
    case TT_IMPORTBYVALUE:
    case TT_TOPLEVEL:
        // Thrown rather than reported, because no rule is called here to read the rest of the
        // import. For file input parseStatementWithRecovery reports it and skips on.
        throw UnexpectedTokenException("Imports (TopLevel, ImportByRef and ImportByValue) must be "
                                       "placed at the beginning of function bodies",
                                       token);
    case TT_PACKAGE:
        reportError("Packages can be declared only at top-level", begin, end);
        parsePackage(token);
        return nullptr;
    case TT_PRINT:
    case TT_PRINTLN:
        return parsePrint(token);
    case TT_PROTECT:
        return parseProtect(token);
    case TT_UNPROTECT:
        return parseUnprotect(token);
    case TT_RETURN:
        return parseReturn(token);
    case TT_SEMICOLON:
        return new AST::EmptyStatement(begin, begin);
    case TT_SKIP:
        return parseSkip(token);
    case TT_TIME: {
        // Time applies to any one statement, another Time included.
        const boost::intrusive_ptr<AST::Statement> timed = parseStatement();
        // Null means that the inner statement was refused and its error already reported, so there
        // is nothing to time and Time vanishes with it.
        if (!timed)
            return nullptr;
        // "Time F(x);" gets the warning, "Time y := F(x);" does not, as it gives an assignment
        // node. The timed statement is built in both cases.
        if (dynamic_cast<const AST::EvalStatement*>(timed.get()) != nullptr)
            reportWarning("This use of Time statement is discouraged; please use an assignment "
                          "to avoid this warning",
                          timed->beginSourcePosition, timed->endSourcePosition, 1);
        return new AST::TimeStatement(begin, timed);
    }
    case TT_USE:
        reportError("Statement Use can only be used at top-level", begin, end);
        parseUse(token);
        return nullptr;
    case TT_USING:
        return parseUsing(token);
    default:
        // No keyword matched, so the token must be the start of an expression; it goes back
        // because the expression rule reads from its first token.
        ungetToken(token);
        return parseExpressionStatement(*this);
    }
}

// statements -> { statement } <before a block-ending keyword or Until>
boost::intrusive_ptr<AST::Statements> Parser::parseStatements(const Token& startToken)
{
    // Collects statements until a closing keyword, which stays unread: the caller consumes it and
    // checks that it is the right one. A failure at the end of the input also leaves the loop,
    // because parseStatementWithRecovery rethrows it.
    std::vector<boost::intrusive_ptr<AST::Statement>> statements;
    for (;;) {
        // Reset on each round, since the previous statement is complete and the next read waits
        // for a new one.
        status.insideStatement = false;
        const Token next = readToken();
        // Only a peek: the token is either the first of the next statement or the closing keyword
        // the caller expects.
        ungetToken(next);
        if (isBlockEndingToken(next.getType()) || next.getType() == TT_UNTIL)
            break;
        // Null stands for a statement that was skipped after an error or refused. It is dropped
        // here, so the resulting sequence holds no null entries.
        if (boost::intrusive_ptr<AST::Statement> statement = parseStatementWithRecovery())
            statements.push_back(std::move(statement));
    }
    // The sequence begins where the opening token ends, which gives even an empty body, as in
    // "Using R Do EndUsing", a position.
    return new AST::Statements(startToken.getEnd(), std::move(statements));
}

// ---------------------------------------------------------------------------------------------
// Simple statements

// protect -> Protect identifier [ ":" expression ] ";"
boost::intrusive_ptr<AST::Statement> Parser::parseProtect(const Token& keyword)
{
    const Token identifier = expect(TT_IDENTIFIER);
    // Stays null without a colon, which is how the node tells a Protect without a reason.
    boost::intrusive_ptr<AST::Expression> reason;
    const Token next = readToken();
    if (next.getType() == TT_COLON)
        reason = parseExpression();
    else
        ungetToken(next);
    // NB: an implied semicolon goes after the identifier, also when a reason follows.
    const Token semicolon = expectSemicolon(identifier.getEnd());
    return new AST::ProtectStatement(keyword.getBegin(), semicolon.getEnd(),
                                     new AST::Identifier(identifier), reason);
}

// unprotect -> Unprotect identifier ";"
boost::intrusive_ptr<AST::Statement> Parser::parseUnprotect(const Token& keyword)
{
    const Token identifier = expect(TT_IDENTIFIER);
    const Token semicolon = expectSemicolon(identifier.getEnd());
    return new AST::UnprotectStatement(keyword.getBegin(), semicolon.getEnd(),
                                       new AST::Identifier(identifier));
}

// describe -> Describe ( packageName | expression ) ";"
boost::intrusive_ptr<AST::Statement> Parser::parseDescribe(const Token& keyword)
{
    boost::intrusive_ptr<AST::Expression> exp;
    const Token first = readToken();
    if (first.getType() == TT_PACKAGE_NAME) {
        // A package alone, or the start of a member access such as $p.F.
        const Token next = nextTokenOrImpliedSemicolon(first.getEnd());
        // Goes back in both cases. A semicolon, real or implied, is read again by expectSemicolon
        // below; any other token must go back before the package name, so that the expression sees
        // the two in their original order.
        ungetToken(next);
        if (next.getType() == TT_SEMICOLON) {
            exp = new AST::Identifier(first);
        } else {
            ungetToken(first);
            exp = parseExpression();
        }
    } else {
        ungetToken(first);
        exp = parseExpression();
    }
    const Token semicolon = expectSemicolon(exp->endSourcePosition);
    return new AST::DescribeStatement(keyword.getBegin(), semicolon.getEnd(), exp);
}

// source -> ( Source | Load | "<<" ) expression ";"
boost::intrusive_ptr<AST::Statement> Parser::parseSource(const Token& keyword)
{
    const boost::intrusive_ptr<AST::Expression> exp = parseExpression();
    const Token semicolon = expectSemicolon(exp->endSourcePosition);
    // The keyword's type is kept in the node because Source, Load and "<<" share this rule and
    // would otherwise look the same.
    return new AST::SourceStatement(keyword.getBegin(), semicolon.getEnd(), exp, keyword.getType());
}

// return -> Return [ expression ] ";"
boost::intrusive_ptr<AST::Statement> Parser::parseReturn(const Token& keyword)
{
    const Token next = nextTokenOrImpliedSemicolon(keyword.getEnd());
    if (!isFnProcScope(getScopeData())) {
        // NB: at the end of the input the range stops at the keyword, the last input there is.
        const SourcePosition& end = next.getType() == TT_EOF ? keyword.getEnd() : next.getEnd();
        // The last argument turns recovery off: parseStatementWithRecovery reports the error but
        // skips nothing. The token after Return has been consumed already, so after "Return;"
        // parsing goes on behind the semicolon.
        throw ExceptionWithSourcePosition("Return statements can be only used inside functions",
                                          keyword.getBegin(), end, false);
    }
    boost::intrusive_ptr<AST::Expression> exp;
    SourcePosition end = next.getEnd();
    if (next.getType() == TT_SEMICOLON) {
        // Both flags live in the scope's data and stay set, so they compare this Return with the
        // earlier ones of the same fn-proc.
        getScopeData().returnWithoutValueFound = true;
    } else {
        getScopeData().returnWithValueFound = true;
        ungetToken(next);
        exp = parseExpression();
        end = expectSemicolon(exp->endSourcePosition).getEnd();
    }
    // Looked up again after the expression has been parsed, since a Lambda in it is a scope of its
    // own.
    const ScopeData& sd = getScopeData();
    // Reported at each Return from the first mismatch on: with "Return;", "Return 1;", "Return 2;"
    // in this order, the second and the third get the error.
    if (sd.returnWithValueFound && sd.returnWithoutValueFound)
        reportError("Inside a function definition all Return statements must be either with or "
                    "without an expression",
                    keyword.getBegin(), end);
    return new AST::ReturnStatement(keyword.getBegin(), end, exp);
}

// print -> ( Print | PrintLn ) [ expression { "," expression } ] [ On expression ] ";"
boost::intrusive_ptr<AST::Statement> Parser::parsePrint(const Token& keyword)
{
    std::vector<boost::intrusive_ptr<AST::Expression>> exps;
    Token next = nextTokenOrImpliedSemicolon(keyword.getEnd());
    if (next.getType() == TT_SEMICOLON)
        return new AST::PrintStatement(keyword.getBegin(), next.getEnd(), keyword.getType(), exps,
                                       nullptr);
    // "Print On s;" skips the loop and prints no expressions to the stream. In the loop, "Print a,
    // b On s;" collects a, goes round on the comma, collects b and leaves on On.
    if (next.getType() != TT_ON) {
        ungetToken(next);
        for (;;) {
            exps.push_back(parseExpression());
            next = nextTokenOrImpliedSemicolon(exps.back()->endSourcePosition);
            if (next.getType() == TT_COMMA)
                continue;
            if (next.getType() == TT_ON)
                break;
            if (next.getType() == TT_SEMICOLON)
                return new AST::PrintStatement(keyword.getBegin(), next.getEnd(), keyword.getType(),
                                               std::move(exps), nullptr);
            // The offending token is not given back, so it is not tried again as the start of a
            // statement.
            throw UnexpectedTokenException(
                "Expecting an \"On\" or a semicolon to end the Print(Ln) statement", next);
        }
    }
    // Both ways to this point have consumed On, so the stream expression comes next.
    const boost::intrusive_ptr<AST::Expression> stream = parseExpression();
    const Token semicolon = expectSemicolon(stream->endSourcePosition);
    return new AST::PrintStatement(keyword.getBegin(), semicolon.getEnd(), keyword.getType(),
                                   std::move(exps), stream);
}

// ciaoOrQuit -> ( Ciao | Quit ) ";"
boost::intrusive_ptr<AST::Statement> Parser::parseCiaoOrQuit(const Token& keyword)
{
    const Token semicolon = expectSemicolon(keyword.getEnd());
    return new AST::CiaoOrQuitStatement(keyword.getBegin(), semicolon.getEnd(), keyword.getType());
}

// skip -> Skip ";"
boost::intrusive_ptr<AST::Statement> Parser::parseSkip(const Token& keyword)
{
    const Token semicolon = expectSemicolon(keyword.getEnd());
    return new AST::SkipStatement(keyword.getBegin(), semicolon.getEnd());
}

// breakOrContinue -> ( Break | Continue ) [ label ] ";"
boost::intrusive_ptr<AST::Statement> Parser::parseBreakOrContinue(const Token& keyword)
{
    std::string label;
    const Token next = readToken();
    if (next.getType() == TT_IDENTIFIER) {
        label = next.getLexeme();
        // Only labels in the current scope's data count. An unknown one is reported, and the rest
        // of the statement is still read.
        if (!contains(getScopeData().loopLabels, label))
            reportError("There is no outer loop labelled \"" + label + "\"", next.getBegin(),
                        next.getEnd());
    } else {
        ungetToken(next);
    }
    // NB: an implied semicolon goes after the keyword, also after a label.
    const Token semicolon = expectSemicolon(keyword.getEnd());
    // Checked after the semicolon, so that the error covers the whole statement. It is independent
    // of the label check: "Break L;" outside any loop can give both errors.
    if (getScopeData().loopDepth == 0)
        reportError("Break (and Continue) statements can be only used inside loops",
                    keyword.getBegin(), semicolon.getEnd());
    if (keyword.getType() == TT_BREAK)
        return new AST::BreakStatement(keyword.getBegin(), semicolon.getEnd(), label);
    return new AST::ContinueStatement(keyword.getBegin(), semicolon.getEnd(), label);
}

// using -> Using identifier Do statements ( EndUsing | End )
boost::intrusive_ptr<AST::Statement> Parser::parseUsing(const Token& keyword)
{
    const Token ring = expect(TT_IDENTIFIER);
    const Token doToken = expect(TT_DO);
    // Created only after Do, so a header that fails to parse does not count as an open block. It
    // lasts until the method is left, and so covers the body and the closing keyword.
    const BlockGuard block(*this, "Using", false);
    const boost::intrusive_ptr<AST::Statements> body = parseStatements(doToken);
    const Token closing = expectClosing(*this, TT_ENDUSING, "Interpreting End as EndUsing");
    // NB: a semicolon after the closing keyword is the next statement.
    return new AST::UsingStatement(keyword.getBegin(), closing.getEnd(), new AST::Identifier(ring),
                                   body);
}

// alias -> Alias binding { "," binding } ( ";" | In statements ( EndAlias | End ) )
boost::intrusive_ptr<AST::Statement> Parser::parseAlias(const Token& keyword)
{
    const bool inFnProc = isFnProcScope(getScopeData());
    SourcePosition end = keyword.getEnd();
    std::vector<std::pair<boost::intrusive_ptr<AST::Identifier>, std::string>> bindings =
        parseAliasBindings(end);
    // NB: a plain read: no semicolon is implied before a block-ending keyword here.
    const Token next = readToken();
    // The two forms part here: the bindings are the same, and the token after them decides. The
    // fn-proc check belongs to the semicolon form only, as the block form is refused in every
    // scope.
    if (next.getType() == TT_SEMICOLON) {
        if (inFnProc)
            reportError("Aliases can be declared at top or package level only; inside fn-procs "
                        "you can only use Alias blocks",
                        next.getBegin(), next.getEnd());
        return new AST::AliasStatement(keyword.getBegin(), next.getEnd(), std::move(bindings));
    }
    if (next.getType() != TT_IN)
        throw UnexpectedTokenException("Binding lists must be followed by \"In\" or a semicolon",
                                       next);
    // The removed block form: parsed to its end, then refused.
    const BlockGuard block(*this, "Alias", false);
    // The body is parsed for its errors and to get past its tokens; the statements themselves are
    // dropped.
    parseStatements(next);
    const Token closing = expectClosing(*this, TT_ENDALIAS, "Interpreting End as EndAlias");
    reportError("The statement Alias...In...EndAlias, which has been declared obsolescent in "
                "4.7.5, is no more supported",
                keyword.getBegin(), closing.getEnd());
    return nullptr;
}

// bindings -> identifier ":=" packageName { "," identifier ":=" packageName }
std::vector<std::pair<boost::intrusive_ptr<AST::Identifier>, std::string>>
Parser::parseAliasBindings(SourcePosition& end)
{
    std::vector<std::pair<boost::intrusive_ptr<AST::Identifier>, std::string>> bindings;
    // Covers this one list only, so an alias repeated in a later Alias statement is not noticed
    // here.
    std::set<std::string> aliasesSeen;
    for (;;) {
        const boost::intrusive_ptr<AST::Identifier> alias =
            new AST::Identifier(expect(TT_IDENTIFIER));
        expect(TT_ASSIGN);
        const Token package = expect(TT_PACKAGE_NAME);
        // Updated on every round, so the caller ends up with the end of the last package name.
        end = package.getEnd();
        const std::string packageName = resolvePackageName(package);
        if (packageName == "$TopLevel")
            reportError("$TopLevel it's not a real package, use TopLevel declarations to import "
                        "top-level names",
                        package.getBegin(), package.getEnd());
        // The first binding wins: "A := $x, A := $y" keeps $x and reports the second A. Only alias
        // names are compared; two aliases may stand for the same package.
        if (!aliasesSeen.insert(alias->identifier).second)
            reportError("Duplicated alias", alias->beginSourcePosition, alias->endSourcePosition);
        else
            bindings.emplace_back(alias, packageName);
        const Token next = readToken();
        if (next.getType() != TT_COMMA) {
            // Left to the caller, which accepts a semicolon or In. A comma, by contrast, is
            // consumed and must be followed by another full binding.
            ungetToken(next);
            return bindings;
        }
    }
}

// use -> Use [ identifier "::=" ] ringDefinition ";"
boost::intrusive_ptr<AST::Statement> Parser::parseUse(const Token& keyword)
{
    const Token identifier = expect(TT_IDENTIFIER);
    boost::intrusive_ptr<AST::Identifier> name;
    const Token next = readToken();
    if (next.getType() == TT_RING_ASSIGN) {
        name = new AST::Identifier(identifier);
    } else {
        // The identifier is the coefficient ring of the definition.
        ungetToken(next);
        // Second to go back and so first to be read. "Use R ::= Q[x];" takes R as the name, while
        // in "Use Q[x];" the bracket and then Q go back, and the name stays null.
        ungetToken(identifier);
    }
    const boost::intrusive_ptr<AST::RingDefinition> ring = parseRingDefinition();
    const Token semicolon = expectSemicolon(ring->endSourcePosition);
    return new AST::UseStatement(keyword.getBegin(), semicolon.getEnd(), name, ring);
}

// ---------------------------------------------------------------------------------------------
// Removed statements: read in full, refused with one error, and giving nothing

// set -> Set identifier [ ":=" expression ] ";"
boost::intrusive_ptr<AST::Statement> Parser::parseSet(const Token& keyword)
{
    const Token identifier = expect(TT_IDENTIFIER);
    SourcePosition end = identifier.getEnd();
    const Token next = readToken();
    // The value is parsed only to get past it; its end then replaces the identifier's as the place
    // for an implied semicolon.
    if (next.getType() == TT_ASSIGN)
        end = parseExpression()->endSourcePosition;
    else
        ungetToken(next);
    const Token semicolon = expectSemicolon(end);
    // Reported last, so that the range covers the statement up to its semicolon. If the statement
    // is malformed, the rules above throw first and this error is not given.
    reportError("The statement Set has been removed", keyword.getBegin(), semicolon.getEnd());
    return nullptr;
}

// unset -> Unset identifier ";"
boost::intrusive_ptr<AST::Statement> Parser::parseUnset(const Token& keyword)
{
    const Token identifier = expect(TT_IDENTIFIER);
    const Token semicolon = expectSemicolon(identifier.getEnd());
    reportError("The statement Unset has been removed", keyword.getBegin(), semicolon.getEnd());
    return nullptr;
}

namespace {

// removedList -> keyword identifier { "," identifier } ";"
void parseRemovedListStatement(Parser& parser, const Token& keyword, const std::string& message)
{
    // Starts at the keyword and is handed to the list rule; what it holds afterwards places an
    // implied semicolon. The identifiers are dropped.
    SourcePosition end = keyword.getEnd();
    parser.parseIdentifierList(end);
    const Token semicolon = parser.expectSemicolon(end);
    parser.reportError(message, keyword.getBegin(), semicolon.getEnd());
}

} // namespace

// Destroy, Delete and Clear differ only in their message. Each returns null, so the statement
// leaves no node in a sequence and a Time in front of it disappears too.
boost::intrusive_ptr<AST::Statement> Parser::parseDestroy(const Token& keyword)
{
    parseRemovedListStatement(*this, keyword,
                              "The Destroy statement, which has been declared obsolescent in "
                              "4.7.5, is no more supported");
    return nullptr;
}

boost::intrusive_ptr<AST::Statement> Parser::parseDelete(const Token& keyword)
{
    parseRemovedListStatement(*this, keyword,
                              "The Delete statement, which has been declared obsolescent in "
                              "4.7.5, is no more supported");
    return nullptr;
}

boost::intrusive_ptr<AST::Statement> Parser::parseClear(const Token& keyword)
{
    parseRemovedListStatement(*this, keyword,
                              "The Clear statement, which has been declared obsolescent in "
                              "4.7.5, is no more supported");
    return nullptr;
}

} // namespace Zarta::ParserNS
