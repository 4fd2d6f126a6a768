// The definitions of the syntax tree: function declarations, with the definition, package and
// other declaring statements.
#ifndef ZARTA_INTERPRETER_ASTDEFINITIONS_H
#define ZARTA_INTERPRETER_ASTDEFINITIONS_H

#include "frontend/ASTStatements.h"

namespace Zarta::AST {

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
