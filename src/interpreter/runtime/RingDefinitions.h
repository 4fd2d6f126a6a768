// Ring definitions of the language (QQ[x,y], ZZ/(7)[x[1..3]], QQ[t], Lex): their evaluation into
// rings, the ring assignment "::=", and the Use statement, which makes a ring current and
// defines its indeterminates as protected top-level variables.
#ifndef ZARTA_INTERPRETER_RINGDEFINITIONS_H
#define ZARTA_INTERPRETER_RINGDEFINITIONS_H

#include "core/ValuesAlgebra.h"
#include "frontend/AST.h"
#include "runtime/RuntimeEnvironment.h"

#include "Zarta/ring.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {

// The most indeterminates a ring definition may make. NB: each one costs the ring and the
// injected variables some hundred bytes, so a range such as x[1..10^9] must fail at once, not
// after exhausting the memory.
inline constexpr std::size_t maxIndeterminatesOfADefinition = std::size_t{1} << 20;

// The ring a ring definition describes: the coefficient ring, its quotient by the ideal of the
// quotient expression (an INT, a RINGELEM or an IDEAL), and the polynomial ring over it in the
// declared indeterminates (index ranges expanded, the last index varying fastest) under the
// ordering modifier. Without quotient and indeterminates, the coefficient ring's value itself.
// Library errors become run-time errors over the definition; an interrupt requested while the
// names are listed, or while the library makes a ring of many, the interrupt exception over it.
boost::intrusive_ptr<RingValue> evalRingDefinition(const AST::RingDefinition& definition,
                                                   RuntimeEnvironment* runtimeEnv);

// One symbol of a ring, as the Use statement defines it: its head and its indices. The ring
// element it names is made only when the variable is read (RingElem(R, symbol)): a ring may
// have a million indeterminates, each a polynomial with a million exponents.
struct IndeterminateRecord
{
    std::string head;
    std::vector<std::int32_t> indices;
};

// The records of the symbols of R, the coefficient ring's first. Library errors pass through.
// With poll, calls it after every 1024 records, so that an interrupt can stop the making of
// many.
std::vector<IndeterminateRecord> indeterminatesOf(const ring& R,
                                                  const std::function<void()>& poll = {});

// Checks that the records can become top-level variables of runtimeEnv, before anything is
// changed: each head is used either always without indices or always with the same number of
// them, no symbol twice, and no head names a protected top-level variable other than an
// indeterminate of the current ring (which Use releases). Raises the run-time error of the first
// problem over definition: "Cannot use the ring because the name(s) ... is/are  protected" for
// protected heads.
void checkIndeterminates(const std::vector<IndeterminateRecord>& records,
                         RuntimeEnvironment& runtimeEnv, const AST::RingDefinition& definition);

// Empties the top-level slots that hold ring's indeterminates and drops their protection.
void releaseInjectedSlots(RingValue& ring, RuntimeEnvironment& runtimeEnv);

// The values of the variables that the records of R's symbols become, one per head in the
// order the heads first appear: the element of a head without indices, else nested integer
// maps from the indices to the elements, which they make when they are read. With poll, calls
// it now and then. Precondition: the records passed checkIndeterminates.
struct InjectedVariable
{
    std::string head;
    RightValuePtr value;
    // The number of records of the head.
    std::size_t count;
};
std::vector<InjectedVariable> injectedVariablesOf(const ring& R,
                                                  const std::vector<IndeterminateRecord>& records,
                                                  const std::function<void()>& poll = {});

// Defines the variables as system-protected top-level variables of the current ring, noted in
// ring's injectedSlots. Warns over definition once per record whose head is the ring's name, and
// when a head replaces a user's variable. Precondition: ring has no injected slots (asserted).
void defineIndeterminates(RingValue& ring, const std::vector<InjectedVariable>& variables,
                          RuntimeEnvironment& runtimeEnv, const AST::RingDefinition& definition,
                          const std::string& ringName);

// The statements L ::= definition and Use [N ::=] definition.
ExecStatus executeRingAssignment(const AST::RingAssignStatement& statement,
                                 RuntimeEnvironment* runtimeEnv);
ExecStatus executeUse(const AST::UseStatement& statement, RuntimeEnvironment* runtimeEnv);

} // namespace Zarta::InterpreterNS

#endif
