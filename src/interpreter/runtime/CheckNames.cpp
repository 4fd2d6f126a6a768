// The name check that runs over every top-level statement before it executes, and the
// redirection of a package's calls of its own functions.
#include "runtime/CheckNames.h"

#include "core/NameDistance.h"
#include "runtime/RuntimeEnvironment.h"

#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

using AST::StaticEnv;
using AST::VarData;
using LexerNS::SourcePosition;

// ---------------------------------------------------------------------------------------------
// Suggestions

std::string variableNotFoundMessage(const std::string& name, std::int32_t callArgCount,
                                    const StaticEnv* scope)
{
    std::string text = "Cannot find a variable named \"" + name + "\" in scope";
    std::set<std::string> similar;
    bool foundOutside = false;
    const std::size_t allowed = allowedNameDistance(name.size());
    const StaticEnv* outermost = scope;
    // The loop scans the scopes that have a parent and stops before the outermost one, whose
    // variables are held by the runtime environment and are searched further down. The variable
    // outermost trails along, so after a full walk it is that parentless scope; when the search
    // starts at the top level, no pass runs and it stays scope.
    for (; scope != nullptr && scope->getParent() && !foundOutside;
         scope = scope->getParent().get()) {
        for (const auto& [candidate, address] : scope->getVariables()) {
            if (address.depth < 0)
                continue; // an import from the top level, which the top level itself answers
            // The callers come here after a failed lookup, so an exact match means that the
            // variable exists but cannot be reached without an import. The break leaves the inner
            // loop, and foundOutside then ends the outer one.
            if (candidate == name) {
                foundOutside = true;
                break;
            }
            if (nameDistance(candidate, name) <= allowed)
                similar.insert(candidate);
        }
        outermost = scope->getParent().get();
    }
    if (!foundOutside && outermost != nullptr && outermost->getRuntimeEnvironment() != nullptr)
        outermost->getRuntimeEnvironment()->collectSimilarNames(name, callArgCount, similar,
                                                                foundOutside);
    // This hint wins over similar names, even those already collected before the exact match
    // turned up.
    if (foundOutside)
        return text + ", but there is one in an outside scope. You're probably missing an import "
                      "statement";
    if (similar.empty())
        return text;
    if (similar.size() == 1)
        return text + ".\nA similarly named variable (that you might need to import) is: \"" +
               *similar.begin() + "\"";
    text += ".\nSimilarly named variables (that you might need to import) are: ";
    bool first = true;
    // The set yields the candidates sorted and without duplicates, though several scopes may hold
    // the same name. For sum2 and sum1 the text ends in "sum1", "sum2", with no comma after the
    // last.
    for (const std::string& candidate : similar) {
        if (!first)
            text += ", ";
        first = false;
        text += "\"" + candidate + "\"";
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// The check

CheckNamesVisitor::CheckNamesVisitor(boost::intrusive_ptr<LexerNS::ErrorReporter> errorReporter,
                                     RuntimeEnvironment* runtimeEnvironment)
    : myErrorReporter(std::move(errorReporter)), myRuntimeEnvironment(runtimeEnvironment),
      myEnv(runtimeEnvironment->getTopLevelStaticEnv()),
      myAliases(runtimeEnvironment->getTopLevelAliasEnv())
{}

CheckNamesVisitor::~CheckNamesVisitor() = default;

// Null children are skipped, so the visit methods can hand over optional parts of a node without
// testing them first. For the others, accept leads back to the visit method of the node's own
// class.
template <typename T> void CheckNamesVisitor::check(const boost::intrusive_ptr<T>& node)
{
    if (node)
        node->accept(this);
}

void CheckNamesVisitor::reportError(const std::string& message, const SourcePosition& from,
                                    const SourcePosition& to)
{
    // Nothing is thrown here: the walk goes on after an error, so one statement can report
    // several.
    myFoundErrors = true;
    myErrorReporter->countError();
    myErrorReporter->reportError(message, from, to);
}

void CheckNamesVisitor::reportWarning(const std::string& message, const SourcePosition& from,
                                      const SourcePosition& to, std::int32_t level)
{
    // A suppressed warning is not counted either. With the reporter at level 2, a level 2 warning
    // is shown and a level 3 one is dropped.
    if (myErrorReporter->getWarningLevel() < level)
        return;
    myErrorReporter->countWarning();
    myErrorReporter->reportWarning(message, from, to);
}

void CheckNamesVisitor::openBoundVariableScope(AST::ParsedObject& node,
                                               const LexerNS::Token& variable,
                                               const std::string& name)
{
    // The lookup must come before the new scope is opened and the name declared in it; afterwards
    // it would find the new variable itself and warn about every one.
    if (myEnv->lookup(name).depth != StaticEnv::IN_THE_WILD)
        reportWarning("This name hides an outer one", variable.getBegin(), variable.getEnd(), 2);
    myEnv = new StaticEnv(myEnv);
    // Depth 0 and slot 0 are the only variable of the block frame that the evaluator pushes for
    // this node (see ScopeFrame::variable), so the address and the frame's layout must change
    // together.
    myEnv->addVar(name, 0, 0, true, false, false);
    node.staticEnv = myEnv;
}

void CheckNamesVisitor::closeScope()
{
    ZARTA_FRONT_END_ASSERT_NAMED(myEnv->getParent(), "env->getParent()");
    myEnv = myEnv->getParent();
}

// An unknown name has three outcomes: a type name is taken from the top level, even inside a
// function; inside a function any other name is an error; outside functions it is assumed to be a
// top-level variable.
void CheckNamesVisitor::visit(AST::Identifier* node)
{
    VarData address = myEnv->lookup(node->identifier);
    if (address.depth == StaticEnv::IN_THE_WILD) {
        if (myRuntimeEnvironment->isTypeName(node->identifier)) {
            address.depth = StaticEnv::TOP_LEVEL;
        } else if (myInsideFunction) {
            reportError(variableNotFoundMessage(node->identifier, node->callArity, myEnv.get()),
                        node->beginSourcePosition, node->endSourcePosition);
        } else {
            // Not an error yet, because the variable may exist by the time the name is evaluated,
            // as with a first assignment. The flag records that the name was assumed, and
            // ResolvePackageNamesVisitor relies on it.
            address.depth = StaticEnv::TOP_LEVEL;
            address.isImplictlyImported = true;
        }
    }
    node->varData = address;
}

void CheckNamesVisitor::visit(AST::FieldAccessExpression* node)
{
    const auto target = boost::dynamic_pointer_cast<AST::Identifier>(node->targetExp);
    if (!target) {
        check(node->targetExp);
        return;
    }
    VarData address = myEnv->lookup(target->identifier);
    std::string package;
    // Looked up even when a variable of that name exists, since the variable then wins and the
    // warning below has to name the hidden package.
    const bool isAlias = myAliases->lookup(target->identifier, package);
    if (address.depth == StaticEnv::IN_THE_WILD) {
        if (isAlias) {
            // The tree itself is rewritten from the alias to the package name, so the evaluator
            // needs no alias table. evalFieldAccess recognises a package by a leading '$' in this
            // identifier.
            target->identifier = package;
            address.depth = StaticEnv::TOP_LEVEL;
        } else if (myInsideFunction) {
            reportError(variableNotFoundMessage(target->identifier, target->callArity, myEnv.get()),
                        target->beginSourcePosition, target->endSourcePosition);
        } else {
            address.depth = StaticEnv::TOP_LEVEL;
        }
    } else if (isAlias) {
        reportWarning("I'm using the local/imported variable here, but note that there is an "
                      "alias, with the same name, for the package " +
                          package,
                      target->beginSourcePosition, target->endSourcePosition, 3);
    }
    target->varData = address;
}

void CheckNamesVisitor::visit(AST::AssignmentStatement* node)
{
    check(node->leftExp);
    check(node->rightExp);
    // This test must follow the check of the left side, which is what fills in varData.
    const auto target = boost::dynamic_pointer_cast<AST::Identifier>(node->leftExp);
    if (target && target->varData.isCapturedValue)
        reportError("Cannot assign to a variable imported by value", target->beginSourcePosition,
                    target->endSourcePosition);
}

void CheckNamesVisitor::visit(AST::InvocationExpression* node)
{
    check(node->targetExp);
    for (const AST::Argument& argument : node->args)
        check(argument.exp);
    // A second pass, because isCapturedValue is known only once the first pass has resolved the
    // arguments.
    for (const AST::Argument& argument : node->args) {
        if (!argument.byRef)
            continue;
        const auto name = boost::dynamic_pointer_cast<AST::Identifier>(argument.exp);
        if (name && name->varData.isCapturedValue)
            reportError("Cannot pass by-ref an imported by value", name->beginSourcePosition,
                        name->endSourcePosition);
    }
}

void CheckNamesVisitor::visit(AST::ForStatement* node)
{
    // The bounds and the step are checked before the scope opens, so a loop variable's name used
    // in them means the outer variable. The same order holds in the other visits that bind a
    // variable.
    check(node->beginExp);
    check(node->stepExp);
    check(node->endExp);
    openBoundVariableScope(*node, node->varToken, node->varName);
    check(node->body);
    closeScope();
}

void CheckNamesVisitor::visit(AST::ForeachStatement* node)
{
    check(node->inExp);
    openBoundVariableScope(*node, node->varToken, node->varName);
    check(node->body);
    closeScope();
}

void CheckNamesVisitor::visit(AST::TryStatement* node)
{
    check(node->tryStatements);
    openBoundVariableScope(*node, node->varToken, node->varName);
    check(node->uponErrorStatements);
    closeScope();
}

void CheckNamesVisitor::visit(AST::IdInExpSuchThatExp* node)
{
    check(node->exp1);
    openBoundVariableScope(*node, node->identifierToken, node->identifier);
    check(node->exp2);
    closeScope();
}

void CheckNamesVisitor::visit(AST::ExpSuchThatIdInExpAndExp* node)
{
    // The list comes first, outside the variable's scope; the mapped expression and the optional
    // condition see the variable. evalMapping pushes its frame at the same point.
    check(node->exp2);
    openBoundVariableScope(*node, node->identifierToken, node->identifier);
    check(node->exp1);
    check(node->exp3);
    closeScope();
}

void CheckNamesVisitor::visit(AST::FunctionDeclaration* node)
{
    const bool wasInsideFunction = myInsideFunction;
    myInsideFunction = true;
    const boost::intrusive_ptr<StaticEnv> enclosing = myEnv;
    myEnv = new StaticEnv(enclosing);
    node->staticEnv = myEnv;

    // A by-reference name is looked up from the function's own scope, because the address found is
    // the one the body will use at run time. That scope already holds the imports handled before
    // it.
    for (AST::Import& import : node->imports) {
        // A name imported by value is read where the function value is made, outside it.
        const VarData found = import.type == AST::Import::IT_BYVALUE
                                  ? enclosing->lookup(import.name)
                                  : myEnv->lookup(import.name);
        if (import.type == AST::Import::IT_TOPLEVEL) {
            if (import.implicit && found.depth >= 0)
                reportWarning("The name \"" + import.name +
                                  "\" has been implicitly imported from TopLevel; note that "
                                  "importing the name by-ref could yield a different result (add "
                                  "an explicit import to avoid this message)",
                              node->beginSourcePosition, node->endSourcePosition, 2);
            // Index -1 leaves the slot open: slotIndexOf finds it by name at the first evaluation
            // and caches it in the identifier.
            myEnv->addVar(import.name, StaticEnv::TOP_LEVEL, -1, false, false, import.implicit);
            continue;
        }
        const SourcePosition& from = import.expId->beginSourcePosition;
        const SourcePosition& to = import.expId->endSourcePosition;
        if (found.depth == StaticEnv::IN_THE_WILD) {
            reportError("Cannot find " + import.name, from, to);
            continue;
        }
        if (import.type == AST::Import::IT_BYVALUE) {
            import.expId->varData = found;
            // For a captured value the index counts within the function value's captured values,
            // not within the slots of a frame; evalIdentifier chooses between the two by
            // isCapturedValue.
            myEnv->addVar(import.name, 0, import.byValueIndex, false, true, false);
            continue;
        }
        if (found.isIterationVar)
            reportError("Iteration variables cannot be imported by-ref", from, to);
        if (found.isCapturedValue) {
            reportError("Names imported by-value cannot be re-imported by-ref", from, to);
            continue;
        }
        myEnv->addVar(import.name, found.depth, found.index, false, false, false);
    }
    // Depth 0 is the function's own frame, and slot is the variable's position in it.
    for (const auto& [name, slot] : node->locals)
        myEnv->addVar(name, 0, slot, false, false, false);

    check(node->statements);
    closeScope();
    // Restored rather than cleared: when a nested function ends, the rest of the outer one is
    // still inside a function.
    myInsideFunction = wasInsideFunction;
}

void CheckNamesVisitor::visit(AST::DefineStatement* node)
{
    check(node->fnDecl);
}

void CheckNamesVisitor::visit(AST::AliasStatement* node)
{
    for (const auto& [alias, package] : node->bindings) {
        std::string outer;
        // Only aliases inside a package can hide an outer one, so the search starts at the parent
        // of the package's alias scope. An alias at the top level is added without this test.
        if (myInsidePackage && myAliases->getParent() &&
            myAliases->getParent()->lookup(alias->identifier, outer))
            reportWarning("This alias hides an outer one", alias->beginSourcePosition,
                          alias->endSourcePosition, 2);
        myAliases->addAlias(alias->identifier, package);
    }
}

void CheckNamesVisitor::visit(AST::PackageStatement* node)
{
    myInsidePackage = true;
    myAliases = new AST::AliasEnv(myAliases);
    check(node->statements);
    // Dropping the scope ends the package's aliases with the package, while those made at the top
    // level stay for later statements.
    myAliases = myAliases->getParent();
    myInsidePackage = false;
}

// ---------------------------------------------------------------------------------------------
// Package calls

ResolvePackageNamesVisitor::ResolvePackageNamesVisitor(const AST::PackageStatement& package)
    : myPackage(package)
{}

// Run this after CheckNamesVisitor, which sets the flag tested here, and before the first
// evaluation, which caches the slot index of the old name. In a package P that defines f, the call
// f(1) becomes P.f(1); a name that is not the target of a call stays as it is.
void ResolvePackageNamesVisitor::visit(AST::InvocationExpression* node)
{
    const auto target = boost::dynamic_pointer_cast<AST::Identifier>(node->targetExp);
    if (target && target->varData.isImplictlyImported &&
        myPackage.definedNames.count(target->identifier) != 0) {
        target->identifier = myPackage.pkgName + "." + target->identifier;
        target->varData.isImplictlyImported = false;
    } else if (node->targetExp) {
        // The target may hold calls itself, as in f(1)(2), where the inner f has to be redirected.
        node->targetExp->accept(this);
    }
    for (const AST::Argument& argument : node->args)
        if (argument.exp)
            argument.exp->accept(this);
}

} // namespace Zarta::InterpreterNS
