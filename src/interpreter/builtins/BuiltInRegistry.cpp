// The registration of the built-in functions: one BuiltInFunction per row of the table, in
// table order, made before the first runtime environment binds them.
#include "builtins/BuiltInTable.h"
#include "runtime/Functions.h"

#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

namespace {

using BuiltInList = std::vector<std::pair<std::string, boost::intrusive_ptr<BuiltInFunction>>>;

BuiltInList* makeBuiltIns()
{
    auto* list = new BuiltInList();
#define ZARTA_REGISTER_BUILT_IN(name, predicate)                                                   \
    list->emplace_back(#name, new BuiltInFunction(BuiltInNS::name, predicate));
    ZARTA_BUILT_INS(ZARTA_REGISTER_BUILT_IN)
#undef ZARTA_REGISTER_BUILT_IN
    return list;
}

// Registers the built-ins during static initialisation, before main runs, as the declaration
// of builtIns promises.
const BuiltInList& registeredAtStart = builtIns();

} // namespace

const BuiltInList& builtIns()
{
    // NB: deliberately leaked, so that no static destructor releases a function that a
    // runtime environment of another static object still binds.
    static const BuiltInList* const list = makeBuiltIns();
    return *list;
}

} // namespace Zarta::InterpreterNS
