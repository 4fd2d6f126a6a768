// The exceptions of the parser, for code that throws or catches them without parsing.
#ifndef ZARTA_INTERPRETER_PARSEREXCEPTIONS_H
#define ZARTA_INTERPRETER_PARSEREXCEPTIONS_H

#include "Parser.h"

#endif
