// The compile-time scopes of variables and the scopes of package aliases, through which the
// name check resolves names before a statement runs.
#ifndef ZARTA_INTERPRETER_SCOPES_H
#define ZARTA_INTERPRETER_SCOPES_H

#include "core/FrontEndAssert.h"
#include "core/OutputStream.h"
#include "core/ReferenceCountedObject.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Zarta::InterpreterNS {
class RuntimeEnvironment;
} // namespace Zarta::InterpreterNS

namespace Zarta::AST {

// ---------------------------------------------------------------------------------------------
// Compile-time scopes

// The compile-time address of a variable name, as the name check resolves it: how many scopes
// out it is declared, its slot there, and three flags. A small value type, copied freely.
struct VarData
{
    // Scopes between the scope of the lookup and the declaring one (0: the scope itself), or
    // StaticEnv::TOP_LEVEL or StaticEnv::IN_THE_WILD.
    std::int32_t depth;
    // Slot in the declaring scope's frame, or position among a function's captured values;
    // -1 with the two special depths.
    std::int32_t index;
    // A loop or comprehension variable, or the error variable of Try; never imported by
    // reference.
    bool isIterationVar;
    // Imported by value into a function; neither imported again by reference nor assigned.
    bool isCapturedValue;
    // A top-level variable used without an explicit declaration.
    bool isImplictlyImported;

    // The address of a name that no scope declares: {IN_THE_WILD, -1, false, false, false}.
    // Every Identifier carries it until the name check runs.
    VarData();

    // Preconditions (asserted): not both isCapturedValue and isIterationVar; an iteration
    // variable has index 0.
    VarData(std::int32_t depth, std::int32_t index, bool isIterationVar, bool isCapturedValue,
            bool isImplictlyImported);
};

// A compile-time scope of variables: the names declared in one function body, loop, Try or list
// comprehension, chained to the enclosing scope. The outermost scope stands for the top level,
// whose variables are resolved by name at run time, so lookup never finds anything declared in
// it.
class StaticEnv : public LexerNS::ReferenceCountedObject
{
public:
    // The depth of a name declared as a top-level variable; it passes unchanged through every
    // inner scope.
    static constexpr std::int32_t TOP_LEVEL = -1;
    // The depth of a name that no enclosing scope declares.
    static constexpr std::int32_t IN_THE_WILD = -2;

    // The outermost scope, without parent, for the runtime environment that creates it (not
    // owned; may be null).
    explicit StaticEnv(InterpreterNS::RuntimeEnvironment* runtimeEnvironment);
    // A scope nested in parent, which it keeps alive. parent should not be empty: an empty one
    // makes this an outermost scope without a runtime environment.
    explicit StaticEnv(boost::intrusive_ptr<StaticEnv> parent);
    // Discards this scope's names, then releases the parent.
    ~StaticEnv() override;

    // The address of name seen from this scope: the declaration in the innermost scope of the
    // chain that has one, its depth increased by the number of scopes crossed when it is 0 or
    // more (TOP_LEVEL and other negative depths pass unchanged). A name that only the outermost
    // scope or none declares gives VarData(), as does every name looked up in the outermost
    // scope itself. Precondition (asserted): the increased depth fits in 32 bits, as it does for
    // every depth that lookup itself produced.
    VarData lookup(const std::string& name) const;

    // Declares name in this scope unless this scope already declares it; the first declaration
    // wins. Preconditions (asserted): those of the explicit VarData constructor.
    void addVar(const std::string& name, std::int32_t depth, std::int32_t index,
                bool isIterationVar, bool isCapturedValue, bool isImplictlyImported);

    // The runtime environment of the outermost scope; null in every other scope.
    InterpreterNS::RuntimeEnvironment* getRuntimeEnvironment() const { return runtimeEnvironment; }
    // The enclosing scope; empty only in the outermost scope.
    const boost::intrusive_ptr<StaticEnv>& getParent() const { return parent; }
    // The names declared in this scope, in byte-wise order.
    const std::map<std::string, VarData>& getVariables() const { return variables; }

private:
    InterpreterNS::RuntimeEnvironment* const runtimeEnvironment;
    boost::intrusive_ptr<StaticEnv> parent;
    std::map<std::string, VarData> variables;
};

inline VarData::VarData()
    : depth(StaticEnv::IN_THE_WILD), index(-1), isIterationVar(false), isCapturedValue(false),
      isImplictlyImported(false)
{}

// ---------------------------------------------------------------------------------------------
// Package aliases

// A scope of package aliases, chained to the enclosing one: maps each alias declared in it to a
// package name.
class AliasEnv : public LexerNS::ReferenceCountedObject
{
public:
    // A scope nested in parent, which it keeps alive; an empty parent makes the top-level scope.
    explicit AliasEnv(boost::intrusive_ptr<AliasEnv> parent);
    // Discards this scope's aliases, then releases the parent.
    ~AliasEnv() override;

    // Searches this scope, then each enclosing one, for alias (exact, byte-wise). In the first
    // scope that has it, sets packageName to its package and returns true; returns false and
    // leaves packageName unchanged when no scope has it.
    bool lookup(const std::string& alias, std::string& packageName) const;

    // Declares alias for packageName in this scope, replacing this scope's earlier declaration
    // of alias; enclosing scopes are not changed.
    void addAlias(const std::string& alias, const std::string& packageName);

    // Writes this scope's own aliases (not its parents') to stream, all through print:
    // "/* There are no aliases */\n" when there are none, otherwise "Alias " followed by each
    // "alias := package" in byte-wise order of the alias, separated by ",\n      " and ended by
    // ";\n". Precondition: stream is not empty.
    void dump(const boost::intrusive_ptr<InterpreterNS::OutputStreamValue>& stream) const;

    // The enclosing scope; empty for the top-level scope.
    const boost::intrusive_ptr<AliasEnv>& getParent() const { return parent; }
    // The aliases declared in this scope with their packages, in byte-wise order.
    const std::map<std::string, std::string>& getAliasToPackage() const { return aliasToPackage; }

private:
    boost::intrusive_ptr<AliasEnv> parent;
    std::map<std::string, std::string> aliasToPackage;
};

} // namespace Zarta::AST

#endif
