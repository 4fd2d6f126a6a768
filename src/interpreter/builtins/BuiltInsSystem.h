// What the system built-ins need from the program that hosts the interpreter: the package
// directory that the program entry settles.
#ifndef ZARTA_INTERPRETER_BUILTINSSYSTEM_H
#define ZARTA_INTERPRETER_BUILTINSSYSTEM_H

#include <string>

namespace Zarta::InterpreterNS {

// The package directory that ZartaPackagePath returns: "packages" until the host sets it.
// Interpreter thread and start-up only.
void setZartaPackagePath(std::string directory);
const std::string& zartaPackagePath();

} // namespace Zarta::InterpreterNS

#endif
