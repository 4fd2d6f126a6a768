// The core of the recursive-descent parser: its state, token operations, diagnostics, block
// bookkeeping for the interactive prompt, token descriptions and the decoding of string
// literals.
#ifndef ZARTA_INTERPRETER_PARSER_H
#define ZARTA_INTERPRETER_PARSER_H

#include "core/Exceptions.h"
#include "core/SourcePosition.h"
#include "frontend/AST.h"
#include "frontend/Lexer.h"
#include "frontend/ParserExceptions.h"
#include "frontend/Tokens.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <stack>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {

// The parser's record of one scope: the top level, a package declaration, or the body of a
// named (Define) or anonymous (Lambda) fn-proc. A fn-proc body starts with a fresh record, so
// the loops, labels and iteration variables of an enclosing scope are invisible inside it.
struct ScopeData
{
    enum ScopeType : std::int32_t
    {
        ST_TOPLEVEL = 0,
        ST_PACKAGE = 1,
        ST_DEFINE = 2,
        ST_LAMBDA = 3
    };

    // All counters zero, all flags false, all collections empty.
    explicit ScopeData(ScopeType scopeType) : type(scopeType) {}

    ScopeType type;
    // Loops open in this scope; always loopLabels.size().
    std::int32_t loopDepth = 0;
    // The fn-proc of this scope takes a variable number of arguments.
    bool hasVariableNumberOfArgs = false;
    // A Return with an expression, and one without, was parsed in this scope.
    bool returnWithValueFound = false;
    bool returnWithoutValueFound = false;
    // Names assigned in this fn-proc body; they become its local variables.
    std::set<std::string> assignedNames;
    // Names called as fn-procs in this body.
    std::set<std::string> invokedNames;
    // Used as a stack: the variables of the open For and Foreach loops and of the open
    // Try ... UponError statements.
    std::vector<std::string> iterationVars;
    // Used as a stack: the label of every open loop of this scope, "" for an unlabelled one.
    std::vector<std::string> loopLabels;
};

// The recursive-descent parser over one lexer. Its grammar rules read tokens through the token
// operations below and give back to the lexer the first token that does not belong to the
// construct they parsed. Used by one thread only.
class Parser : public LexerNS::ReferenceCountedObject
{
public:
    // Status cleared, no package, lastRecoveryEnd at endOfFilePosition(), one ST_TOPLEVEL
    // scope record. Precondition (asserted "lexer"): lexer is not empty.
    explicit Parser(boost::intrusive_ptr<LexerNS::Lexer> lexer);
    ~Parser() override;

    // ------------------------------------------------------------------ token operations

    // The lexer's next token; the parser status goes to the line provider with every request
    // for a line.
    LexerNS::Token readToken();
    // The type of the token readToken would return next, which stays to be read: the lexer
    // reads it (with the same prompts and errors as readToken) unless it is already given back.
    LexerNS::TokenType peekTokenType();
    // Gives a token back to the lexer; given-back tokens are read again last-in, first-out, so
    // a rule that read two tokens too many gives back the second one first.
    void ungetToken(const LexerNS::Token& token);
    // Reads a token and returns it when it has the type expected; otherwise gives it back and
    // throws UnexpectedTokenException(type, token).
    LexerNS::Token expect(LexerNS::TokenType type);
    // Reads the token that ends a statement whose last part ends at position. A semicolon is
    // returned as read. A block-ending keyword (isBlockEndingToken) is given back, with a
    // level-3 warning from position to the keyword, and an implied semicolon at position is
    // returned. Any other token is given back and UnexpectedTokenException is thrown: with
    // message when it is not empty, else the standard text for an expected semicolon.
    LexerNS::Token expectSemicolon(const LexerNS::SourcePosition& position,
                                   const std::string& message = std::string());
    // As expectSemicolon for a block-ending keyword; any other token, a semicolon included, is
    // returned as read.
    LexerNS::Token nextTokenOrImpliedSemicolon(const LexerNS::SourcePosition& position);

    // Whether a token of this type ends a block and so implies a semicolon before it: Elif,
    // Else, End, the 15 End... keywords, In and UponError (not Until).
    static bool isBlockEndingToken(LexerNS::TokenType type);

    // ------------------------------------------------------------------ diagnostics

    // A syntax error over a source range. When the lexer throws reported errors, throws
    // ExceptionWithSourcePosition(message, from, to) with needsRecovery false; otherwise the
    // lexer counts and shows it (unless the last error it counted started at from too) and the
    // caller goes on parsing. May throw TooManyErrorsException.
    void reportError(const std::string& message, const LexerNS::SourcePosition& from,
                     const LexerNS::SourcePosition& to);
    // A warning of level 1 to 3, shown and counted only when the level is at most the error
    // reporter's warning level.
    void reportWarning(const std::string& message, const LexerNS::SourcePosition& from,
                       const LexerNS::SourcePosition& to, std::int32_t level);

    // ------------------------------------------------------------------ scopes and blocks

    // Opens a block for the prompt: its entry in openBlocks is name, or the last entry, ">> "
    // and name. For a loop, the innermost scope's loopDepth grows and label ("" when
    // unlabelled) is pushed onto its loopLabels. Precondition (asserted): a block that is no
    // loop has an empty label.
    void openBlock(const std::string& name, bool isLoop, const std::string& label = std::string());
    // Undoes the last openBlock, which the caller made with the same isLoop. Preconditions
    // (asserted): a block is open, and for a loop a loop is open in the innermost scope.
    void closeBlock(bool isLoop);
    // Pushes a fresh scope record of type.
    void pushScopeData(ScopeData::ScopeType type);
    // Pops the innermost scope record; the bottom one must stay (asserted).
    void popScopeData();
    // The innermost scope record.
    ScopeData& getScopeData();
    const ScopeData& getScopeData() const;
    // The number of scope records, at least 1.
    std::size_t getScopeDepth() const { return scopeDataStack.size(); }

    // Adds name to the innermost scope's assignedNames when that scope is a fn-proc body
    // (ST_DEFINE or ST_LAMBDA); elsewhere does nothing.
    void registerAssignedName(const std::string& name);
    // Reports "Duplicate loop label \"<label>\"" over the token when an open loop of the
    // innermost scope already has the label token's text.
    void checkDuplicateLoopLabel(const LexerNS::Token& label);
    // The text of a package-name token, "$" included. "$" alone stands for the package being
    // declared; outside a package it reports an error and stays "$".
    std::string resolvePackageName(const LexerNS::Token& packageName);

    // ------------------------------------------------------------------ shared rule parts

    // Peeks at the token after a prefix "+" or "-" and reports two unary operators in a row;
    // the token is given back in every case.
    void checkTwoUnaryOperators(const LexerNS::Token& operatorToken);
    // One or more comma-separated identifiers. end is set to the end of the last one. Throws
    // UnexpectedTokenException when an identifier is missing.
    std::vector<boost::intrusive_ptr<AST::Identifier>>
    parseIdentifierList(LexerNS::SourcePosition& end);

    // The text that follows "I was expecting " for a token type, e.g. "a closed parenthesis".
    // Precondition (asserted "false"): type is one of the 115 token types.
    static std::string describeTokenType(LexerNS::TokenType type);
    // Appends the value of a string-literal token to out: the text between its delimiters
    // (three double quotes at each end for a multi-line literal, else one quote), with escape
    // sequences decoded and unknown escapes dropped. Preconditions (asserted): the token is a
    // string literal as the lexer scans it.
    static void unescapeStringLiteral(const LexerNS::Token& token, std::string& out);

    // ------------------------------------------------------------------ grammar
    //
    // Every rule consumes exactly the tokens of its construct and gives back the first token that
    // does not belong to it. A rule given a token takes the construct's first token already read.
    // An empty pointer is "nothing": a removed statement or a misplaced construct whose error has
    // been reported.

    // Error recovery (ParserRecovery.cpp).

    // Skips input after an error whose range begins at from: up to and including the next
    // semicolon, up to (not including) the next token that can start a statement or close a
    // block, or to the end of the input; never asks an interactive provider for more input.
    void recoverFromError(const LexerNS::SourcePosition& from);
    // Warns at level 3 over the skipped stretch when it is not empty; remembers to.
    void reportSkippedInput(const LexerNS::SourcePosition& from, const LexerNS::SourcePosition& to);
    // One statement of a statement sequence; when the lexer does not throw its errors, the
    // errors of the statement are reported and recovered from here.
    boost::intrusive_ptr<AST::Statement> parseStatementWithRecovery();

    // Statement dispatch and simple statements (ParserStatements.cpp).

    boost::intrusive_ptr<AST::Statement> parseTopLevelStatement();
    boost::intrusive_ptr<AST::Statement> parseStatement();
    // The statements of a block body opened by startToken, up to the token that ends the body,
    // which is left to the caller.
    boost::intrusive_ptr<AST::Statements> parseStatements(const LexerNS::Token& startToken);
    boost::intrusive_ptr<AST::Statement> parseProtect(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseUnprotect(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseDescribe(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseSource(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseReturn(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parsePrint(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseCiaoOrQuit(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseSkip(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseBreakOrContinue(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseUsing(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseAlias(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseUse(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseSet(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseUnset(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseDestroy(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseDelete(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseClear(const LexerNS::Token& keyword);
    // The binding list of Alias; end is set to the end of the last binding.
    std::vector<std::pair<boost::intrusive_ptr<AST::Identifier>, std::string>>
    parseAliasBindings(LexerNS::SourcePosition& end);

    // Compound statements (ParserCompound.cpp). A labelled Repeat is handed its label token,
    // the other labelled loops their keyword.
    boost::intrusive_ptr<AST::Statement> parseIf(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseFor(const LexerNS::Token& keyword,
                                                  const std::string& label);
    boost::intrusive_ptr<AST::Statement> parseForeach(const LexerNS::Token& keyword,
                                                      const std::string& label);
    boost::intrusive_ptr<AST::Statement> parseWhile(const LexerNS::Token& keyword,
                                                    const std::string& label);
    boost::intrusive_ptr<AST::Statement> parseRepeat(const LexerNS::Token& token,
                                                     const std::string& label);
    boost::intrusive_ptr<AST::Statement> parseBlock(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::Statement> parseTry(const LexerNS::Token& keyword);
    void parseCatch(const LexerNS::Token& keyword);

    // Function definitions and packages (ParserDefinitions.cpp).
    boost::intrusive_ptr<AST::DefineStatement> parseDefine(const LexerNS::Token& keyword);
    boost::intrusive_ptr<AST::LambdaExpression> parseLambda(const LexerNS::Token& keyword);
    // Reads from "(" to the end of the body; fnName is empty for a lambda.
    boost::intrusive_ptr<AST::FunctionDeclaration>
    parseFnProcDeclaration(const std::string& fnName);
    // The parameters up to, not including, ")": counts the mandatory ones into
    // nMandatoryParams and adds every name to paramNames.
    std::vector<AST::Param> parseFnProcParameters(std::int32_t& nMandatoryParams,
                                                  std::set<std::string>& paramNames);
    void parseImports(const std::string& fnName, const std::set<std::string>& paramNames,
                      std::vector<AST::Import>& imports);
    // Fills the declaration's locals and appends its implicit imports, while the fn-proc's
    // scope record is still the innermost one.
    void completeFnProcDeclaration(AST::FunctionDeclaration& declaration,
                                   const std::string& fnName);
    boost::intrusive_ptr<AST::PackageStatement> parsePackage(const LexerNS::Token& keyword);

    // Expressions (ParserExpressions.cpp), from the lowest precedence level to the highest.
    boost::intrusive_ptr<AST::Expression> parseExpression();
    boost::intrusive_ptr<AST::Expression> parseAndExpression();
    boost::intrusive_ptr<AST::Expression> parseEqualityExpression();
    boost::intrusive_ptr<AST::Expression> parseRelationalExpression();
    boost::intrusive_ptr<AST::Expression> parseCartesianProductExpression();
    boost::intrusive_ptr<AST::Expression> parseDotDotExpression();
    boost::intrusive_ptr<AST::Expression> parseAdditiveExpression();
    boost::intrusive_ptr<AST::Expression> parseMultiplicativeExpression();
    boost::intrusive_ptr<AST::Expression> parseUnaryExpression();
    boost::intrusive_ptr<AST::Expression> parsePowerExpression(const LexerNS::Token& firstToken);
    boost::intrusive_ptr<AST::Expression> parsePrimaryExpression(const LexerNS::Token& firstToken);
    boost::intrusive_ptr<AST::Expression>
    parsePostfixExpression(boost::intrusive_ptr<AST::Expression> primary);
    // The arguments of a call, at least one.
    std::vector<AST::Argument> parseArguments();
    // One or more comma-separated expressions.
    std::vector<boost::intrusive_ptr<AST::Expression>> parseExpressionList();
    boost::intrusive_ptr<AST::Expression> parseRecordExpression(const LexerNS::Token& keyword);
    // Given the "[" token: a list literal or either form of list comprehension.
    boost::intrusive_ptr<AST::Expression> parseListExpression(const LexerNS::Token& openBracket);
    // Ring definitions (ParserExpressions.cpp); the next token is the coefficient ring.
    boost::intrusive_ptr<AST::RingDefinition> parseRingDefinition();
    boost::intrusive_ptr<AST::IndeterminateDeclaration>
    parseIndeterminateDeclaration(bool rangesNotAllowed);

    // ------------------------------------------------------------------ nesting

    // The deepest nesting of expressions and statements the rules accept; deeper input would
    // exhaust the stack of the recursive descent.
    static constexpr std::int32_t maxNestingDepth = 200;
    // Enters one level of nesting at token. Past maxNestingDepth, throws
    // UnexpectedTokenException("Too many nested expressions or statements", token), which asks
    // for recovery. Rules use NestingGuard rather than calling this directly.
    void enterNesting(const LexerNS::Token& token);
    void leaveNesting() { --nestingDepth; }
    std::int32_t getNestingDepth() const { return nestingDepth; }

    // ------------------------------------------------------------------ state

    const LexerNS::ParserStatus& getStatus() const { return status; }
    // The name of the package being declared, "" outside a package declaration.
    const std::string& getCurrentPackageName() const { return currentPackageName; }
    void setCurrentPackageName(const std::string& name) { currentPackageName = name; }
    // Where the last error recovery stopped skipping.
    const LexerNS::SourcePosition& getLastRecoveryEnd() const { return lastRecoveryEnd; }
    const boost::intrusive_ptr<LexerNS::Lexer>& getLexer() const { return lexer; }

    // The node of an integer-literal token. Literals of one small value share one value, which
    // is immutable, so that a long program of small numbers makes each of them once.
    boost::intrusive_ptr<AST::IntLiteral> newIntLiteral(const LexerNS::Token& token);

private:
    // Gives back a block-ending keyword and makes the implied semicolon at position for it.
    LexerNS::Token impliedSemicolon(const LexerNS::Token& keyword,
                                    const LexerNS::SourcePosition& position);

    LexerNS::ParserStatus status;
    std::string currentPackageName;
    std::stack<ScopeData> scopeDataStack; // never empty
    LexerNS::SourcePosition lastRecoveryEnd;
    boost::intrusive_ptr<LexerNS::Lexer> lexer;
    std::int32_t nestingDepth = 0;
    // The values of the integer literals below sharedLiteralLimit met so far, by value.
    std::vector<boost::intrusive_ptr<InterpreterNS::ZZValue>> sharedLiterals;
};

// Opens a block for its lifetime, so that it is closed on every way out of a rule.
class BlockGuard
{
public:
    BlockGuard(Parser& parser, const std::string& name, bool isLoop,
               const std::string& label = std::string())
        : myParser(parser), myIsLoop(isLoop)
    {
        myParser.openBlock(name, isLoop, label);
    }
    ~BlockGuard() { myParser.closeBlock(myIsLoop); }
    BlockGuard(const BlockGuard&) = delete;
    BlockGuard& operator=(const BlockGuard&) = delete;

private:
    Parser& myParser;
    const bool myIsLoop;
};

// One level of nesting for its lifetime: recursive rules open one per nested expression or
// statement, so that input nested past Parser::maxNestingDepth is an error, not a stack overflow.
class NestingGuard
{
public:
    NestingGuard(Parser& parser, const LexerNS::Token& token) : myParser(parser)
    {
        myParser.enterNesting(token);
    }
    ~NestingGuard() { myParser.leaveNesting(); }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    Parser& myParser;
};

// Pushes a scope record for its lifetime, so that it is popped on every way out of a rule.
class ScopeDataGuard
{
public:
    ScopeDataGuard(Parser& parser, ScopeData::ScopeType type) : myParser(parser)
    {
        myParser.pushScopeData(type);
    }
    ~ScopeDataGuard() { myParser.popScopeData(); }
    ScopeDataGuard(const ScopeDataGuard&) = delete;
    ScopeDataGuard& operator=(const ScopeDataGuard&) = delete;

private:
    Parser& myParser;
};

} // namespace Zarta::ParserNS

#endif
