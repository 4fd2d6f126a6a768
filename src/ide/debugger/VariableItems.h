// The debugger's view of run-time values as a tree of texts, read from the interpreter's value
// classes from outside, so that those classes know nothing of the IDE.
#ifndef ZARTA_IDE_DEBUGGER_VARIABLEITEMS_H
#define ZARTA_IDE_DEBUGGER_VARIABLEITEMS_H

#include <cstddef>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
class RightValue;
}

namespace Zarta::IDE {

// One row of the variables tree: name, kind and value (UTF-8), and the parts of the value.
struct VariableItem
{
    std::string name;
    std::string kind;
    std::string value;
    std::vector<VariableItem> children;

    bool operator==(const VariableItem& other) const;
};

// How much of a value the tree shows: a value's parts and its printed form can be of any size,
// and the tree is filled on the GUI thread while the interpreter waits.
struct ValueLimits
{
    // Parts listed per value; the rest are summed up in one last child.
    std::size_t maxChildren = 1000;
    // Levels of parts below a variable.
    std::size_t maxDepth = 16;
    // Parts listed for one variable in all.
    std::size_t maxItems = 20000;
    // Bytes of a printed form; a longer one is cut and ends in "...".
    std::size_t maxTextBytes = 4000;
};

// Fills item's value and children from value: lists, records, maps and tagged values open into
// their parts, streams, functions, types and the void value have a fixed text, every other
// value shows its printed form. Precondition: the interpreter thread does not run (it is
// paused), since the value is read without a lock.
void describeValue(const InterpreterNS::RightValue& value, VariableItem& item,
                   const ValueLimits& limits = ValueLimits());

} // namespace Zarta::IDE

#endif
