// The compile-time scopes of variables and the scopes of package aliases, which resolve names
// before a statement runs.
#include "frontend/Scopes.h"

#include <limits>
#include <string>
#include <utility>

namespace Zarta::AST {

// ---------------------------------------------------------------------------------------------
// Compile-time scopes

VarData::VarData(std::int32_t varDepth, std::int32_t varIndex, bool iterationVar,
                 bool capturedValue, bool implicitlyImported)
    : depth(varDepth), index(varIndex), isIterationVar(iterationVar),
      isCapturedValue(capturedValue), isImplictlyImported(implicitlyImported)
{
    ZARTA_FRONT_END_ASSERT_NAMED(!(this->isCapturedValue && this->isIterationVar),
                                 "!(this->isCapturedValue && this->isIterationVar)");
    ZARTA_FRONT_END_ASSERT_NAMED(!this->isIterationVar || this->index == 0,
                                 "!this->isIterationVar || this->index==0");
}

StaticEnv::StaticEnv(InterpreterNS::RuntimeEnvironment* runtimeEnv) : runtimeEnvironment(runtimeEnv)
{}

StaticEnv::StaticEnv(boost::intrusive_ptr<StaticEnv> parentEnv)
    : runtimeEnvironment(nullptr), parent(std::move(parentEnv))
{}

StaticEnv::~StaticEnv()
{
    variables.clear();
    // NB: the chain is unlinked in a loop: letting each scope's destructor release its parent
    // would recurse once per nesting level. The walk stops at the first scope that something
    // else still holds.
    boost::intrusive_ptr<StaticEnv> rest = std::move(parent);
    while (rest && rest->getRefCount() == 1) {
        rest->variables.clear();
        boost::intrusive_ptr<StaticEnv> outer = std::move(rest->parent);
        rest = std::move(outer);
    }
}

VarData StaticEnv::lookup(const std::string& name) const
{
    // Walks outwards in a loop rather than by recursion, so that deep nesting cannot exhaust
    // the stack. The outermost scope's own names are never consulted: top-level variables are
    // found by name at run time.
    std::int32_t levels = 0;
    for (const StaticEnv* scope = this; scope->parent; scope = scope->parent.get()) {
        const auto found = scope->variables.find(name);
        if (found != scope->variables.end()) {
            VarData result = found->second;
            if (result.depth >= 0) {
                ZARTA_FRONT_END_ASSERT_NAMED(result.depth <=
                                                 std::numeric_limits<std::int32_t>::max() - levels,
                                             "result.depth<=INT32_MAX-levels");
                result.depth += levels;
            }
            return result;
        }
        ++levels;
    }
    return VarData();
}

void StaticEnv::addVar(const std::string& name, std::int32_t depth, std::int32_t index,
                       bool isIterationVar, bool isCapturedValue, bool isImplictlyImported)
{
    // The VarData is built first, so its invariants are checked even when the name is already
    // declared and the declaration has no effect.
    const VarData varData(depth, index, isIterationVar, isCapturedValue, isImplictlyImported);
    variables.emplace(name, varData);
}

// ---------------------------------------------------------------------------------------------
// Package aliases

AliasEnv::AliasEnv(boost::intrusive_ptr<AliasEnv> parentEnv) : parent(std::move(parentEnv)) {}

AliasEnv::~AliasEnv()
{
    aliasToPackage.clear();
    // NB: unlinked in a loop for the same reason as the chain of a StaticEnv.
    boost::intrusive_ptr<AliasEnv> rest = std::move(parent);
    while (rest && rest->getRefCount() == 1) {
        rest->aliasToPackage.clear();
        boost::intrusive_ptr<AliasEnv> outer = std::move(rest->parent);
        rest = std::move(outer);
    }
}

bool AliasEnv::lookup(const std::string& alias, std::string& packageName) const
{
    for (const AliasEnv* scope = this; scope != nullptr; scope = scope->parent.get()) {
        const auto found = scope->aliasToPackage.find(alias);
        if (found != scope->aliasToPackage.end()) {
            packageName = found->second;
            return true;
        }
    }
    return false;
}

void AliasEnv::addAlias(const std::string& alias, const std::string& packageName)
{
    aliasToPackage.insert_or_assign(alias, packageName);
}

void AliasEnv::dump(const boost::intrusive_ptr<InterpreterNS::OutputStreamValue>& stream) const
{
    if (aliasToPackage.empty()) {
        stream->print("/* There are no aliases */\n");
        return;
    }
    stream->print("Alias ");
    bool first = true;
    for (const auto& [alias, packageName] : aliasToPackage) {
        // The six blanks put each further alias under the first one, past "Alias ".
        if (!first)
            stream->print(",\n      ");
        first = false;
        stream->print(alias);
        stream->print(" := ");
        stream->print(packageName);
    }
    stream->print(";\n");
}

} // namespace Zarta::AST
