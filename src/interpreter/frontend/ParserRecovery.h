// The services of the parser's error recovery that the top-level loop uses: the nesting of
// constructs, the recovery inside open constructs and the position that reports show at the end
// of input.
#ifndef ZARTA_INTERPRETER_PARSERRECOVERY_H
#define ZARTA_INTERPRETER_PARSERRECOVERY_H

#include "core/SourcePosition.h"
#include "frontend/Parser.h"
#include "frontend/Tokens.h"

#include <cstdint>

namespace Zarta::ParserNS {

// How a token changes the nesting of constructs when it is skipped: +1 for a keyword that opens
// one (If, For, Foreach, While, Repeat, Block, Try, Catch, Using, Define, Lambda, Package), -1
// for one that closes one (End, the End... keywords, Until), 0 for any other.
std::int32_t constructNesting(LexerNS::TokenType type);

// Console recovery after a top-level statement failed inside openConstructs (> 0) open
// constructs: skips, as Parser::recoverFromError does, without ever asking for new input, but
// first up to and including the keyword that closes the outermost of them (for Until, also up
// to its semicolon), counting the constructs opened and closed on the way. When the text of the
// error at from has been consumed by the rule that failed, nestingOfOffendingText (the
// constructNesting sum of its tokens) counts too. With openConstructs 0 it is recoverFromError.
void recoverFromErrorInOpenConstructs(Parser& parser, const LexerNS::SourcePosition& from,
                                      std::int32_t openConstructs,
                                      std::int32_t nestingOfOffendingText);

// A position to report in place of position when position is the end-of-input position: the
// last character of real input (no blank) on the chain of lines read from anchor's line on, or
// anchor itself when there is none after it. Any other position, or an anchor at the end of
// input, gives position unchanged.
LexerNS::SourcePosition lastInputPosition(const LexerNS::SourcePosition& anchor,
                                          const LexerNS::SourcePosition& position);

} // namespace Zarta::ParserNS

#endif
