// The grammar rules of the statements that contain statement sequences: If, the four loops,
// Block, Try and the rejected Catch.
#include "frontend/Parser.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {

using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;

namespace {

// Accepts token as the keyword that closes a construct: the proper one silently, End with a
// level-2 warning naming the proper one. Any other token is given back and reported as
// unexpected, so that recovery starts at it.
Token acceptClosingKeyword(Parser& parser, const Token& token, TokenType closer,
                           const std::string& closerName)
{
    if (token.getType() == LexerNS::TT_END) {
        parser.reportWarning("Interpreting End as " + closerName, token.getBegin(), token.getEnd(),
                             2);
        return token;
    }
    if (token.getType() == closer)
        return token;
    parser.ungetToken(token);
    throw UnexpectedTokenException(closer, token);
}

Token readClosingKeyword(Parser& parser, TokenType closer, const std::string& closerName)
{
    return acceptClosingKeyword(parser, parser.readToken(), closer, closerName);
}

// Protects a loop or error variable from assignment while the body it governs is parsed: the
// name is on the innermost scope's iterationVars for the guard's lifetime.
class IterationVarGuard
{
public:
    IterationVarGuard(Parser& parser, const std::string& name) : myParser(parser)
    {
        myParser.getScopeData().iterationVars.push_back(name);
    }
    ~IterationVarGuard() { myParser.getScopeData().iterationVars.pop_back(); }
    IterationVarGuard(const IterationVarGuard&) = delete;
    IterationVarGuard& operator=(const IterationVarGuard&) = delete;

private:
    Parser& myParser;
};

bool isIterationVar(const ScopeData& sd, const std::string& name)
{
    for (const std::string& var : sd.iterationVars)
        if (var == name)
            return true;
    return false;
}

} // namespace

// if -> "If" expression "Then" statements { "Elif" expression "Then" statements }
//       [ "Else" statements ] ( "EndIf" | "End" )
boost::intrusive_ptr<AST::Statement> Parser::parseIf(const Token& keyword)
{
    const NestingGuard nesting(*this, keyword);
    std::vector<
        std::pair<boost::intrusive_ptr<AST::Expression>, boost::intrusive_ptr<AST::Statements>>>
        branches;
    bool elseSeen = false;
    // Opened after the first Then, so that an If missing its Then leaves no block behind.
    std::optional<BlockGuard> block;
    Token current = keyword;
    for (;;) {
        boost::intrusive_ptr<AST::Expression> condition;
        if (current.getType() != LexerNS::TT_ELSE) {
            condition = parseExpression();
            expect(LexerNS::TT_THEN);
            if (!block)
                block.emplace(*this, "If", false);
        }
        // NB: the body starts at the keyword, not at Then, so an empty one lies after it.
        branches.emplace_back(condition, parseStatements(current));

        current = readToken();
        const TokenType type = current.getType();
        if (type == LexerNS::TT_END) {
            reportWarning("Interpreting End as EndIf", current.getBegin(), current.getEnd(), 2);
            break;
        }
        if (type == LexerNS::TT_ENDIF)
            break;
        if (type == LexerNS::TT_ELIF) {
            if (elseSeen) {
                branches.pop_back();
                reportError("The Else branch must be the last one, I was expecting Endif",
                            current.getBegin(), current.getEnd());
            }
        } else if (type == LexerNS::TT_ELSE) {
            if (elseSeen) {
                branches.pop_back();
                reportError(
                    "An If statement cannot have more than one Else branch, I was expecting Endif",
                    current.getBegin(), current.getEnd());
            }
            elseSeen = true;
        } else {
            // Another block's closer is consumed here: it cannot close anything inside the If.
            throw UnexpectedTokenException(LexerNS::TT_ENDIF, current);
        }
    }
    return new AST::IfStatement(keyword.getBegin(), current.getEnd(), std::move(branches));
}

// for -> [ label ":" ] "For" identifier ":=" expression "To" expression [ "Step" expression ]
//        "Do" statements ( "EndFor" | "End" )
boost::intrusive_ptr<AST::Statement> Parser::parseFor(const Token& keyword,
                                                      const std::string& label)
{
    const NestingGuard nesting(*this, keyword);
    const Token variable = expect(LexerNS::TT_IDENTIFIER);
    expect(LexerNS::TT_ASSIGN);
    const boost::intrusive_ptr<AST::Expression> beginExp = parseExpression();
    expect(LexerNS::TT_TO);
    const boost::intrusive_ptr<AST::Expression> endExp = parseExpression();
    boost::intrusive_ptr<AST::Expression> stepExp;
    const Token next = readToken();
    if (next.getType() == LexerNS::TT_STEP)
        stepExp = parseExpression();
    else
        ungetToken(next);
    const Token doToken = expect(LexerNS::TT_DO);

    const BlockGuard block(*this, "For", true, label);
    const IterationVarGuard iterationVar(*this, variable.getLexeme());
    const boost::intrusive_ptr<AST::Statements> body = parseStatements(doToken);
    const Token closer = readClosingKeyword(*this, LexerNS::TT_ENDFOR, "EndFor");
    return new AST::ForStatement(keyword.getBegin(), closer.getEnd(), variable, beginExp, endExp,
                                 stepExp, body, label);
}

// foreach -> [ label ":" ] "Foreach" identifier "In" expression "Do" statements
//            ( "EndForeach" | "End" )
boost::intrusive_ptr<AST::Statement> Parser::parseForeach(const Token& keyword,
                                                          const std::string& label)
{
    const NestingGuard nesting(*this, keyword);
    const Token variable = expect(LexerNS::TT_IDENTIFIER);
    expect(LexerNS::TT_IN);
    const boost::intrusive_ptr<AST::Expression> inExp = parseExpression();
    const Token doToken = expect(LexerNS::TT_DO);

    const BlockGuard block(*this, "Foreach", true, label);
    const IterationVarGuard iterationVar(*this, variable.getLexeme());
    const boost::intrusive_ptr<AST::Statements> body = parseStatements(doToken);
    const Token closer = readClosingKeyword(*this, LexerNS::TT_ENDFOREACH, "EndForeach");
    return new AST::ForeachStatement(keyword.getBegin(), closer.getEnd(), variable, inExp, body,
                                     label);
}

// while -> [ label ":" ] "While" expression "Do" statements ( "EndWhile" | "End" )
boost::intrusive_ptr<AST::Statement> Parser::parseWhile(const Token& keyword,
                                                        const std::string& label)
{
    const NestingGuard nesting(*this, keyword);
    const boost::intrusive_ptr<AST::Expression> condition = parseExpression();
    const Token doToken = expect(LexerNS::TT_DO);

    const BlockGuard block(*this, "While", true, label);
    const boost::intrusive_ptr<AST::Statements> body = parseStatements(doToken);
    const Token closer = readClosingKeyword(*this, LexerNS::TT_ENDWHILE, "EndWhile");
    return new AST::WhileStatement(keyword.getBegin(), closer.getEnd(), condition, body, label);
}

// repeat -> [ label ":" ] "Repeat" statements ( "Until" expression ";" | "EndRepeat" | "End" )
boost::intrusive_ptr<AST::Statement> Parser::parseRepeat(const Token& token,
                                                         const std::string& label)
{
    const NestingGuard nesting(*this, token);
    const BlockGuard block(*this, "Repeat", true, label);
    const boost::intrusive_ptr<AST::Statements> body = parseStatements(token);

    boost::intrusive_ptr<AST::Expression> condition;
    const Token closer = readToken();
    SourcePosition end = closer.getEnd();
    switch (closer.getType()) {
    case LexerNS::TT_END:
        reportWarning("Interpreting End as EndRepeat", closer.getBegin(), closer.getEnd(), 2);
        break;
    case LexerNS::TT_ENDREPEAT:
        break;
    case LexerNS::TT_UNTIL:
        condition = parseExpression();
        end = expectSemicolon(condition->endSourcePosition).getEnd();
        break;
    default:
        ungetToken(closer);
        throw UnexpectedTokenException(
            "I was expecting Until or EndRepeat but I've found " + closer.getLexeme(), closer);
    }
    return new AST::RepeatUntilStatement(token.getBegin(), end, body, condition, label);
}

// block -> "Block" statements ( "EndBlock" | "End" )
boost::intrusive_ptr<AST::Statement> Parser::parseBlock(const Token& keyword)
{
    const NestingGuard nesting(*this, keyword);
    const BlockGuard block(*this, "Block", false);
    const boost::intrusive_ptr<AST::Statements> body = parseStatements(keyword);
    const Token closer = readClosingKeyword(*this, LexerNS::TT_ENDBLOCK, "EndBlock");
    return new AST::BlockStatement(keyword.getBegin(), closer.getEnd(), body);
}

// try -> "Try" statements "UponError" identifier "Do" statements ( "EndTry" | "End" )
boost::intrusive_ptr<AST::Statement> Parser::parseTry(const Token& keyword)
{
    const NestingGuard nesting(*this, keyword);
    boost::intrusive_ptr<AST::Statements> tryStatements;
    {
        const BlockGuard tryBlock(*this, "Try", false);
        tryStatements = parseStatements(keyword);
    }

    const BlockGuard uponErrorBlock(*this, "UponError", false);
    expect(LexerNS::TT_UPONERROR);
    const Token variable = expect(LexerNS::TT_IDENTIFIER);
    const IterationVarGuard errorVar(*this, variable.getLexeme());
    const Token doToken = expect(LexerNS::TT_DO);
    const boost::intrusive_ptr<AST::Statements> uponErrorStatements = parseStatements(doToken);
    const Token closer = readClosingKeyword(*this, LexerNS::TT_ENDTRY, "EndTry");
    return new AST::TryStatement(keyword.getBegin(), closer.getEnd(), variable, tryStatements,
                                 uponErrorStatements);
}

// catch -> "Catch" statements [ "In" expression ] ( "EndCatch" | "End" )
// The construct is read only to be rejected as a whole.
void Parser::parseCatch(const Token& keyword)
{
    const NestingGuard nesting(*this, keyword);
    const BlockGuard block(*this, "Catch", false);
    parseStatements(keyword);

    Token next = readToken();
    if (next.getType() == LexerNS::TT_IN) {
        const boost::intrusive_ptr<AST::Expression> target = parseExpression();
        if (const auto identifier = boost::dynamic_pointer_cast<AST::Identifier>(target)) {
            if (isIterationVar(getScopeData(), identifier->identifier))
                reportError("This variable cannot be used to catch exceptions",
                            identifier->beginSourcePosition, identifier->endSourcePosition);
            else
                registerAssignedName(identifier->identifier);
        }
        if (!target->isLeftValue())
            reportError("A left-value (an identifier, a field access or an indexed-access) is "
                        "required here",
                        target->beginSourcePosition, target->endSourcePosition);
        next = readToken();
    }
    const Token closer = acceptClosingKeyword(*this, next, LexerNS::TT_ENDCATCH, "EndCatch");
    reportError("The Zarta-4 Catch construct is buggy and no more supported, please use the new "
                "Try construct instead",
                keyword.getBegin(), closer.getEnd());
}

} // namespace Zarta::ParserNS
