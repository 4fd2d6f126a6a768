// A fixture for the tests that run programs of the language: an interpreter writing its output
// and its reports into strings, which runs texts as scripts on its own stack.
#ifndef ZARTA_TESTS_INTERPRETER_INTERPRETERTESTING_H
#define ZARTA_TESTS_INTERPRETER_INTERPRETERTESTING_H

#include "ParserTesting.h"
#include "ValuesTesting.h"
#include "core/OutputStream.h"
#include "frontend/ErrorReporter.h"
#include "runtime/Interpreter.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS::Testing {

// An interpreter writing into strings, which runs texts as scripts on its own stack.
class Interpreting : public WithGlobalManager
{
protected:
    explicit Interpreting(int warningLevel = 2)
        : myReporter(
              new LexerNS::DefaultErrorReporter(warningLevel, new CppOutputStreamValue(myErrors))),
          myInterpreter(new Interpreter(false, new ParserNS::Testing::TextLineProvider(""),
                                        myReporter, new CppOutputStreamValue(myOutput), false))
    {}

    // Runs text statement by statement; returns what it printed.
    std::string run(const std::string& text)
    {
        myOutput.str("");
        myErrors.str("");
        runOnInterpreterStack([&] {
            return myInterpreter->runScript(new ParserNS::Testing::TextLineProvider(text));
        });
        return myOutput.str();
    }

    // The messages of the reports of the last run that begin with prefix, in order.
    std::vector<std::string> reports(const std::string& prefix) const
    {
        std::vector<std::string> messages;
        std::istringstream lines(myErrors.str());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(prefix, 0) == 0)
                messages.push_back(line.substr(prefix.size()));
        return messages;
    }
    // The messages of the errors reported by the last run, in order.
    std::vector<std::string> errors() const { return reports("ERROR: "); }
    // The messages of the warnings shown by the last run, in order.
    std::vector<std::string> warnings() const { return reports("WARNING: "); }

    RuntimeEnvironment& environment() { return myInterpreter->getRuntimeEnvironment(); }

    std::ostringstream myOutput;
    std::ostringstream myErrors;
    boost::intrusive_ptr<LexerNS::ErrorReporter> myReporter;
    boost::intrusive_ptr<Interpreter> myInterpreter;
};

} // namespace Zarta::InterpreterNS::Testing

#endif
