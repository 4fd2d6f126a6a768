// What run-time values and the operator dispatch need of the running interpreter: the interrupt
// poll, level-2 warnings, the report of library errors and the printing of tagged values.
#ifndef ZARTA_INTERPRETER_RUNTIMESERVICES_H
#define ZARTA_INTERPRETER_RUNTIMESERVICES_H

#include "core/LineProviders.h"
#include "core/SourcePosition.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zarta {
class ErrorInfo;
} // namespace Zarta

namespace Zarta::InterpreterNS {

class OutputStreamValue;
class TaggedValue;

// Implemented by the runtime environment; the values see the interpreter only through it, so
// they can be tested without one.
class RuntimeServices
{
public:
    virtual ~RuntimeServices();

    // When an interrupt has been requested, clears the request and raises InterruptException
    // over the range; otherwise does nothing.
    virtual void pollInterrupt(const LexerNS::SourcePosition& from,
                               const LexerNS::SourcePosition& to) const = 0;
    // Whether an interrupt has been requested, leaving the request as it is: the library's long
    // computations (a product, a power) poll it while an operator runs. Default: never.
    virtual bool isInterruptRequested() const;
    // A warning of level 2 over the range: shown and counted only at warning levels 2 and 3.
    virtual void reportWarning(const std::string& message, const LexerNS::SourcePosition& from,
                               const LexerNS::SourcePosition& to) const = 0;
    // With the interpreter's full-library-error flag, prints the library's banner for error on
    // the output stream; otherwise nothing. Called before a library error is turned into a
    // run-time error.
    virtual void reportLibraryError(const ErrorInfo& error) const = 0;
    // Prints a tagged value for the Print statement: the package of its tag may supply a
    // printing procedure. Default: the untagged value's printing, as printValue does it.
    virtual void printTaggedValue(const boost::intrusive_ptr<OutputStreamValue>& stream,
                                  const TaggedValue& value, const LexerNS::SourceRange& expression);

protected:
    RuntimeServices() = default;
    RuntimeServices(const RuntimeServices&) = default;
    RuntimeServices& operator=(const RuntimeServices&) = default;
};

} // namespace Zarta::InterpreterNS

#endif
