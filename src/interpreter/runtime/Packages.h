// Packages of the language: the package value, the execution of a Package statement with its
// members and exports, and the printing of tagged values through a package's printing
// procedures.
#ifndef ZARTA_INTERPRETER_PACKAGES_H
#define ZARTA_INTERPRETER_PACKAGES_H

#include "core/Value.h"
#include "frontend/AST.h"
#include "runtime/RuntimeEnvironment.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {

class TaggedValue;

// The value of a package name: the package statement and the top-level slots it made. A
// package has no storage of its own: its members live in top-level variables named by the
// member prefix ("$p." for the package $p) and the member's name.
class PackageValue : public ImmutableRightValue
{
public:
    explicit PackageValue(boost::intrusive_ptr<AST::PackageStatement> statement);
    ~PackageValue() override;

    const std::string& getName() const { return myName; }
    // The name followed by ".".
    const std::string& getPrefix() const { return myPrefix; }
    const AST::PackageStatement& getStatement() const { return *myStatement; }
    // The indices of the top-level slots the package made, in the order it made them.
    const std::vector<std::int32_t>& getMemberSlots() const { return myMemberSlots; }
    // Only while the package statement runs, before the value is handed out.
    void addMemberSlot(std::int32_t index) { myMemberSlots.push_back(index); }
    // Whether the package statement exports name.
    bool exports(const std::string& name) const;

    // The package name.
    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;
    // "The package $p has the following members:" with each function "* $p.F" in byte-wise
    // order, then "And exports the following ones:" with each export "* X" when there are
    // exports; "An empty package" for a package without functions.
    void describe(const OutputStreamPtr& stream) const override;

private:
    const boost::intrusive_ptr<AST::PackageStatement> myStatement;
    const std::string myName;
    const std::string myPrefix;
    std::vector<std::int32_t> myMemberSlots;
};

// Runs a Package statement: replaces an earlier version of the package (warning "Redefinition
// of package $p" and emptying its slots), defines the package value, the member variables and
// functions and the exports, then evaluates the variables' initial values in source order.
// Export errors are reported and the statement goes on; an error of an initialiser ends it.
ExecStatus executePackage(const AST::PackageStatement& statement, RuntimeEnvironment* runtimeEnv);

// The prefix of the top-level variables of the package a tag belongs to: empty for a tag of
// the top level ("$TopLevel.name"), otherwise the tag up to and including its first ".".
std::string printingProcedurePrefix(const std::string& tag);

// Prints value on stream through the printing procedure of its tag: the field named like the
// tag's name of the record PrintTagged of the tag's package. Without a usable procedure,
// warns over expression and prints the untagged value. "Printing-procedures must not return
// any value" over expression when the procedure returns a value.
void printTagged(RuntimeEnvironment& runtimeEnv, const TaggedValue& value,
                 const OutputStreamPtr& stream, const AST::Expression& expression);

} // namespace Zarta::InterpreterNS

#endif
