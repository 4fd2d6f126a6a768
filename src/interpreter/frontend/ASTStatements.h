// The statement nodes of the syntax tree: sequences, simple statements, assignments, ring
// statements and compound statements.
#ifndef ZARTA_INTERPRETER_ASTSTATEMENTS_H
#define ZARTA_INTERPRETER_ASTSTATEMENTS_H

#include "frontend/ASTExpressions.h"

namespace Zarta::AST {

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

} // namespace Zarta::AST

#endif
