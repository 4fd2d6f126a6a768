// The distance between two names used to suggest similar field and variable names.
#ifndef ZARTA_INTERPRETER_NAMEDISTANCE_H
#define ZARTA_INTERPRETER_NAMEDISTANCE_H

#include <cstddef>
#include <string>

namespace Zarta::InterpreterNS {

// The edit distance of the two names with ASCII case ignored: insertions, deletions and
// substitutions cost 1; a transposition of two neighbours costs 1 only from the third
// character of both names on (so ab and ba are 2 apart, abcd and abdc 1).
std::size_t nameDistance(const std::string& a, const std::string& b);

// The largest distance at which a name is similar to one of n bytes: 0 below 2, 1 below 5,
// else 2.
std::size_t allowedNameDistance(std::size_t n);

} // namespace Zarta::InterpreterNS

#endif
