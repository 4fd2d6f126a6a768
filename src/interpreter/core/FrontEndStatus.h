// What the lexer and the parser are in the middle of, handed to a line provider with every
// request for a line so that an interactive provider can show it in the prompt.
#ifndef ZARTA_INTERPRETER_FRONTENDSTATUS_H
#define ZARTA_INTERPRETER_FRONTENDSTATUS_H

#include <string>
#include <vector>

namespace Zarta::LexerNS {

// Kept and set by the lexer.
struct LexerStatus
{
    bool inStringLiteral = false;    // a new line continues an open string literal
    bool inMultiLineComment = false; // a new line continues an open "/*" comment
};

// Kept and set by the parser.
struct ParserStatus
{
    bool insideStatement = false; // the first token of a statement has been read
    bool inRecovery = false;      // the parser is skipping tokens after an error
    // One entry per open block, innermost last; each is the path of block names from the
    // outermost block joined by ">> ", e.g. "Define" and "Define>> For".
    std::vector<std::string> openBlocks;
};

} // namespace Zarta::LexerNS

#endif
