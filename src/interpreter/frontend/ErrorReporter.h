// The error reporter, through which the front end and the interpreter report errors and
// warnings, and its plain-text form with source excerpts.
#ifndef ZARTA_INTERPRETER_ERRORREPORTER_H
#define ZARTA_INTERPRETER_ERRORREPORTER_H

#include "core/OutputStream.h"
#include "core/ReferenceCountedObject.h"
#include "core/SourcePosition.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace Zarta::InterpreterNS {
class RuntimeException;
} // namespace Zarta::InterpreterNS

namespace Zarta::LexerNS {

// The one channel through which the lexer, the parser and the interpreter tell the user about
// errors and warnings. Keeps the error and warning counts of the statement being processed and
// the warning level, and writes every report to an interpreter output stream. Reporting and
// counting are separate: no report operation counts, except reportInterpreterException. Reports
// never throw.
class ErrorReporter : public ReferenceCountedObject
{
public:
    // Preconditions (asserted): warningLevel is 0 (none), 1 (low), 2 (normal) or 3
    // (pedantic), and outputStream is not empty. Both counts start at 0.
    ErrorReporter(std::int32_t warningLevel,
                  boost::intrusive_ptr<InterpreterNS::OutputStreamValue> outputStream);
    ~ErrorReporter() override;

    // Report a warning or an error, without or with the inclusive source range of the
    // offending text.
    virtual void reportWarning(const std::string& message) = 0;
    virtual void reportWarning(const std::string& message, const SourcePosition& from,
                               const SourcePosition& to) = 0;
    virtual void reportError(const std::string& message) = 0;
    virtual void reportError(const std::string& message, const SourcePosition& from,
                             const SourcePosition& to) = 0;

    // Write "CONTEXT: ", "\nWHERE:", "ERROR: ", "WARNING: " and "CALLED BY: ".
    virtual void outputContextLabel();
    virtual void outputWhereLabel();
    virtual void outputErrorLabel();
    virtual void outputWarningLabel();
    virtual void outputCalledByLabel();
    // Writes text unchanged.
    virtual void outputText(const std::string& text);

    // Counts one error and reports the run-time error e over its range, followed, when e
    // carries a call stack, by the CONTEXT part: one line per active call, innermost first and
    // each indented one more space, naming the function and where the current range lies (it
    // moves to each entry's call expression in turn); more than 21 entries show the first 11,
    // a "..." line and the last 10. A last line tells where the outermost call was made. Does
    // not apply the too-many-errors rule and does not throw.
    virtual void reportInterpreterException(const InterpreterNS::RuntimeException& e);

    // The location of a range read from a source file: after the WHERE label when withLabel,
    // " at line A" or " at lines A .. B" (each number followed by " (column C)" when
    // withColumns; a range on one line shows only its start column), then " of " and the file
    // name without its directories. A range that runs into the end of input is located up to
    // the newline of the last line read with from's line. Writes nothing and returns false
    // when from's line does not come from a FileLineProvider (typed input, made-up lines, the
    // end-of-file line); otherwise returns true.
    virtual bool outputWhere(const SourcePosition& from, const SourcePosition& to, bool withColumns,
                             bool withLabel);

    std::int32_t getErrorCount() const { return errorCount; }
    std::int32_t getWarningCount() const { return warningCount; }
    std::int32_t getWarningLevel() const { return warningLevel; }
    const boost::intrusive_ptr<InterpreterNS::OutputStreamValue>& getOutputStream() const
    {
        return outputStream;
    }

    // Add one to a count.
    void countError() { ++errorCount; }
    void countWarning() { ++warningCount; }
    // Sets both counts to 0.
    void resetCounts();

protected:
    std::int32_t errorCount = 0;
    std::int32_t warningCount = 0;
    const std::int32_t warningLevel;
    boost::intrusive_ptr<InterpreterNS::OutputStreamValue> outputStream;
};

// Writes reports as plain text, each report with a range followed by an excerpt of the source
// lines with "^" markers under the offending text (a range that runs into the end of input is
// marked to the end of the last line read).
class DefaultErrorReporter : public ErrorReporter
{
public:
    // As ErrorReporter. The stream must be an InterpreterNS::CppOutputStreamValue, because
    // excerpts are written straight to its standard stream; reporting a range to any other
    // stream fails the assertion "boost::dynamic_pointer_cast<T>(p)".
    DefaultErrorReporter(std::int32_t warningLevel,
                         boost::intrusive_ptr<InterpreterNS::OutputStreamValue> outputStream);
    ~DefaultErrorReporter() override;

    // The label, the message and a newline (which flushes).
    void reportWarning(const std::string& message) override;
    // The label, the message, the WHERE part with columns, a newline, then the excerpt.
    void reportWarning(const std::string& message, const SourcePosition& from,
                       const SourcePosition& to) override;
    void reportError(const std::string& message) override;
    void reportError(const std::string& message, const SourcePosition& from,
                     const SourcePosition& to) override;

private:
    void reportWithRange(const std::string& message, const SourcePosition& from,
                         const SourcePosition& to);
};

} // namespace Zarta::LexerNS

#endif
