// A test fixture for running texts of the language: an interpreter that prints into strings and
// runs each text as a script on its own stack, with the messages of the errors it reported.
#ifndef ZARTA_TESTS_INTERPRETER_INTERPRETERTESTING_H
#define ZARTA_TESTS_INTERPRETER_INTERPRETERTESTING_H

#include "ErrorReporter.h"
#include "Interpreter.h"
#include "OutputStream.h"
#include "ParserTesting.h"
#include "ValuesTesting.h"

#include <boost/intrusive_ptr.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS::Testing {

// An interpreter writing into strings, which runs texts as scripts on its own stack.
class Interpreting : public WithGlobalManager
{
protected:
    Interpreting()
        : myReporter(new LexerNS::DefaultErrorReporter(2, new CppOutputStreamValue(myErrors))),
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

    // The messages of the errors reported by the last run, in order.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> messages;
        std::istringstream lines(myErrors.str());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("ERROR: ", 0) == 0)
                messages.push_back(line.substr(7));
        return messages;
    }

    RuntimeEnvironment& environment() { return myInterpreter->getRuntimeEnvironment(); }

    std::ostringstream myOutput;
    std::ostringstream myErrors;
    boost::intrusive_ptr<LexerNS::ErrorReporter> myReporter;
    boost::intrusive_ptr<Interpreter> myInterpreter;
};

} // namespace Zarta::InterpreterNS::Testing

#endif
