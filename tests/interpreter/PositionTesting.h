// Helpers for the front-end tests: source positions as line numbers and indexes, for comparing
// ranges and writing them into expected texts.
#ifndef ZARTA_TESTS_INTERPRETER_POSITIONTESTING_H
#define ZARTA_TESTS_INTERPRETER_POSITIONTESTING_H

#include "core/SourcePosition.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Zarta::LexerNS::Testing {

// A position as line number and zero-based index.
using Place = std::pair<std::int32_t, std::int32_t>;

inline Place placeOf(const SourcePosition& position)
{
    return {position.getLine()->number, position.getPositionInLine()};
}

// "line:index" of a place or a position.
inline std::string placeText(const Place& place)
{
    return std::to_string(place.first) + ":" + std::to_string(place.second);
}

inline std::string placeText(const SourcePosition& position)
{
    return placeText(placeOf(position));
}

} // namespace Zarta::LexerNS::Testing

#endif
