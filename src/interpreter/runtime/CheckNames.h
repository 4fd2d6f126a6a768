// The name check that runs over every top-level statement before it executes: it resolves each
// name to a variable address, builds the compile-time scopes, applies package aliases and
// reports misused names; and the redirection of a package's calls of its own functions.
#ifndef ZARTA_INTERPRETER_CHECKNAMES_H
#define ZARTA_INTERPRETER_CHECKNAMES_H

#include "frontend/AST.h"
#include "frontend/Lexer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace Zarta::InterpreterNS {

class RuntimeEnvironment;

// "Cannot find a variable named "<name>" in scope", followed by the hint that there is one in
// an outside scope, or by the similarly named variables, searched from scope outwards and then
// among the top-level variables. A callArgCount of 0 or more suggests only top-level functions
// that accept that many arguments. Precondition: scope is not null and its outermost scope
// belongs to a runtime environment.
std::string variableNotFoundMessage(const std::string& name, std::int32_t callArgCount,
                                    const AST::StaticEnv* scope);

// Checks one top-level statement (let it accept the visitor). Errors are counted by the
// reporter, so the statement must run only when the reporter's error count stays 0; warnings
// are shown and counted up to the reporter's warning level. Writes the addresses of names and
// the scopes into the tree, and declares top-level aliases in the top-level alias scope, where
// they stay for later statements.
class CheckNamesVisitor : public AST::ParsedObjectVisitor
{
public:
    // Starts at the top level of runtimeEnvironment, which must outlive the visitor.
    CheckNamesVisitor(boost::intrusive_ptr<LexerNS::ErrorReporter> errorReporter,
                      RuntimeEnvironment* runtimeEnvironment);
    ~CheckNamesVisitor() override;

    using AST::ParsedObjectVisitor::visit;
    void visit(AST::Identifier* node) override;
    void visit(AST::FieldAccessExpression* node) override;
    void visit(AST::AssignmentStatement* node) override;
    void visit(AST::InvocationExpression* node) override;
    void visit(AST::ForStatement* node) override;
    void visit(AST::ForeachStatement* node) override;
    void visit(AST::TryStatement* node) override;
    void visit(AST::IdInExpSuchThatExp* node) override;
    void visit(AST::ExpSuchThatIdInExpAndExp* node) override;
    void visit(AST::FunctionDeclaration* node) override;
    void visit(AST::DefineStatement* node) override;
    void visit(AST::AliasStatement* node) override;
    void visit(AST::PackageStatement* node) override;

    // Counts and reports an error over the range.
    void reportError(const std::string& message, const LexerNS::SourcePosition& from,
                     const LexerNS::SourcePosition& to);
    // Counts and shows a warning of level 2 or 3 when the reporter's warning level reaches it.
    void reportWarning(const std::string& message, const LexerNS::SourcePosition& from,
                       const LexerNS::SourcePosition& to, std::int32_t level);

    // Whether this visitor has reported an error.
    bool foundErrors() const { return myFoundErrors; }

private:
    // Opens the scope of a loop, comprehension or error variable in node, warning when the
    // name hides an outer one.
    void openBoundVariableScope(AST::ParsedObject& node, const LexerNS::Token& variable,
                                const std::string& name);
    void closeScope();
    template <typename T> void check(const boost::intrusive_ptr<T>& node);

    boost::intrusive_ptr<LexerNS::ErrorReporter> myErrorReporter;
    RuntimeEnvironment* myRuntimeEnvironment;
    boost::intrusive_ptr<AST::StaticEnv> myEnv;
    boost::intrusive_ptr<AST::AliasEnv> myAliases;
    bool myInsideFunction = false;
    bool myInsidePackage = false;
    bool myFoundErrors = false;
};

// Redirects, in the tree it visits, the calls of a package's own functions by their short
// names (taken from the top level without a declaration) to the package-qualified names.
class ResolvePackageNamesVisitor : public AST::ParsedObjectVisitor
{
public:
    // The package statement must outlive the visitor.
    explicit ResolvePackageNamesVisitor(const AST::PackageStatement& package);

    using AST::ParsedObjectVisitor::visit;
    void visit(AST::InvocationExpression* node) override;

private:
    const AST::PackageStatement& myPackage;
};

} // namespace Zarta::InterpreterNS

#endif
