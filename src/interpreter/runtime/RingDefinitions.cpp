// Ring definitions, the ring assignment and the Use statement with the injection of the current
// ring's indeterminates.
#include "runtime/RingDefinitions.h"

#include "core/FrontEndAssert.h"
#include "core/ValuesContainers.h"
#include "runtime/Evaluation.h"
#include "runtime/Interpreter.h"
#include "runtime/LeftValues.h"

#include "Zarta/PPOrdering.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/symbol.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace Zarta::InterpreterNS {

namespace {

// One index range of a declaration, evaluated.
struct IndexRange
{
    std::int32_t lower;
    std::int32_t upper;
};

// A bound of an index range as a machine integer.
std::int32_t indexBound(const AST::Expression& bound, RuntimeEnvironment* runtimeEnv)
{
    const ZZ& value = evalAs<ZZValue>(bound, runtimeEnv)->getZZ();
    std::int32_t index = 0;
    if (!IsConvertible(index, value))
        throw RuntimeException("The index does not fit a machine-integer", bound);
    return index;
}

// Appends the symbols of one declaration: its name alone, or one symbol per tuple of its index
// ranges, the last index varying fastest.
void addSymbols(const AST::IndeterminateDeclaration& declaration, RuntimeEnvironment* runtimeEnv,
                const AST::RingDefinition& definition, std::vector<symbol>& symbols)
{
    const std::string& name = declaration.expId->identifier;
    if (declaration.indexRanges.empty()) {
        symbols.emplace_back(name);
        return;
    }
    std::vector<IndexRange> ranges;
    std::size_t count = 1;
    for (const auto& [from, to] : declaration.indexRanges) {
        const std::int32_t lower = indexBound(*from, runtimeEnv);
        const std::int32_t upper = to ? indexBound(*to, runtimeEnv) : lower;
        if (upper < lower)
            throw RuntimeException("The upper bound is actually smaller than the lower bound",
                                   from->beginSourcePosition, to->endSourcePosition);
        const std::size_t length = static_cast<std::size_t>(std::int64_t{upper} - lower) + 1;
        if (length > maxIndeterminatesOfADefinition / count ||
            symbols.size() + length * count > maxIndeterminatesOfADefinition)
            throw RuntimeException("Too many indeterminates: a ring definition may make at most " +
                                       std::to_string(maxIndeterminatesOfADefinition),
                                   definition.beginSourcePosition, definition.endSourcePosition);
        count *= length;
        ranges.push_back(IndexRange{lower, upper});
    }
    std::vector<std::int32_t> tuple;
    for (const IndexRange& range : ranges)
        tuple.push_back(range.lower);
    for (;;) {
        symbols.emplace_back(name, tuple);
        // The next tuple: the last index that can grow grows, the ones after it restart.
        std::size_t position = ranges.size();
        while (position > 0 && tuple[position - 1] == ranges[position - 1].upper)
            --position;
        if (position == 0)
            return;
        ++tuple[position - 1];
        for (std::size_t i = position; i < ranges.size(); ++i)
            tuple[i] = ranges[i].lower;
    }
}

// The ideal of the coefficient ring by which a quotient is taken.
ideal quotientIdeal(const AST::Expression& expression, const ring& coefficients,
                    RuntimeEnvironment* runtimeEnv)
{
    const RightValuePtr value = evalRightValue(expression, runtimeEnv);
    switch (static_cast<ValueType>(value->getTypeIndex())) {
    case ValueType::INT:
        return ideal(RingElem(coefficients, static_cast<const ZZValue&>(*value).getZZ()));
    case ValueType::RINGELEM:
        return ideal(static_cast<const RingElemValue&>(*value).getRingElem());
    case ValueType::IDEAL:
        return static_cast<const IdealValue&>(*value).getIdeal();
    default:
        throw WrongTypeException("INT, RINGELEM or IDEAL", typeNameOf(*value), expression);
    }
}

// The name for a list of heads in the protected-name message: "x" or "x, y".
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string symbolText(const IndeterminateRecord& record)
{
    std::ostringstream text;
    text << record.head;
    for (std::size_t i = 0; i < record.indices.size(); ++i)
        text << (i == 0 ? "[" : ",") << record.indices[i];
    if (!record.indices.empty())
        text << "]";
    return text.str();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ring definitions

boost::intrusive_ptr<RingValue> evalRingDefinition(const AST::RingDefinition& definition,
                                                   RuntimeEnvironment* runtimeEnv)
{
    try {
        boost::intrusive_ptr<RingValue> coefficients =
            evalAs<RingValue>(*definition.baseRing, runtimeEnv);
        if (!definition.characteristic && definition.indeterminates.empty())
            return coefficients;
        ring R = coefficients->getRing();
        if (definition.characteristic)
            R = NewQuotientRing(R, quotientIdeal(*definition.characteristic, R, runtimeEnv));
        if (!definition.indeterminates.empty()) {
            std::vector<symbol> symbols;
            for (const boost::intrusive_ptr<AST::IndeterminateDeclaration>& declaration :
                 definition.indeterminates)
                addSymbols(*declaration, runtimeEnv, definition, symbols);
            switch (definition.orderingType) {
            case LexerNS::TT_LEX:
                R = NewPolyRing(R, symbols, lex);
                break;
            case LexerNS::TT_DEGLEX:
                R = NewPolyRing(R, symbols, StdDegLex);
                break;
            case LexerNS::TT_DEGREVLEX:
                R = NewPolyRing(R, symbols, StdDegRevLex);
                break;
            default:
                R = NewPolyRing(R, symbols);
                break;
            }
        }
        return Value::from(R);
    } catch (const ErrorInfo& error) {
        runtimeEnv->reportLibraryError(error);
        throw RuntimeException(libraryErrorMessage(error), definition.beginSourcePosition,
                               definition.endSourcePosition);
    }
}

// ---------------------------------------------------------------------------------------------
// The indeterminates of the current ring

std::vector<IndeterminateRecord> indeterminatesOf(const ring& R, const std::function<void()>& poll)
{
    std::vector<IndeterminateRecord> records;
    for (const symbol& s : symbols(R)) {
        if (poll && records.size() % 1024 == 1023)
            poll();
        IndeterminateRecord record{head(s), {}, RingElem(R, s)};
        for (std::int32_t i = 0; i < NumIndices(s); ++i)
            record.indices.push_back(index(s, i));
        records.push_back(std::move(record));
    }
    return records;
}

void checkIndeterminates(const std::vector<IndeterminateRecord>& records,
                         RuntimeEnvironment& runtimeEnv, const AST::RingDefinition& definition)
{
    const auto fail = [&](const std::string& message) {
        throw RuntimeException(message, definition.beginSourcePosition,
                               definition.endSourcePosition);
    };
    // The shapes: one number of indices per head, and no symbol twice. NB: the library refuses
    // such rings when it makes them; a ring from elsewhere is checked here all the same, since
    // the variables could not hold it.
    std::map<std::string, std::size_t> arity;
    std::set<std::pair<std::string, std::vector<std::int32_t>>> seen;
    for (const IndeterminateRecord& record : records) {
        const auto [found, first] = arity.emplace(record.head, record.indices.size());
        if (!first && found->second != record.indices.size())
            fail("Cannot use the ring because its indeterminates named " + record.head +
                 " have different numbers of indices");
        if (!seen.emplace(record.head, record.indices).second)
            fail("Cannot use the ring because its indeterminate " + symbolText(record) +
                 " appears twice");
    }
    // The protected heads; the current ring's own indeterminates are released first.
    std::set<std::int32_t> released;
    if (const boost::intrusive_ptr<RingValue>& current = runtimeEnv.getCurrentRingValue())
        released.insert(current->injectedSlots.begin(), current->injectedSlots.end());
    std::vector<std::string> protectedNames;
    for (const IndeterminateRecord& record : records) {
        const std::int32_t index = runtimeEnv.findTopLevelVariable(record.head);
        if (index >= 0 && released.count(index) == 0 &&
            runtimeEnv.getTopLevelSlot(index).isProtected())
            protectedNames.push_back(record.head);
    }
    if (!protectedNames.empty()) {
        const bool one = protectedNames.size() == 1;
        fail(std::string("Cannot use the ring because the name") + (one ? " " : "s ") +
             joined(protectedNames) + (one ? " is " : " are ") + " protected");
    }
}

void releaseInjectedSlots(RingValue& ring, RuntimeEnvironment& runtimeEnv)
{
    for (const std::int32_t index : ring.injectedSlots) {
        VariableSlot& slot = runtimeEnv.getTopLevelSlot(index);
        slot.value.reset();
        slot.flags &= ~VariableSlot::SYSTEM_PROTECTED;
    }
    ring.injectedSlots.clear();
}

namespace {

// The integer maps of one head while they are built: from an index to an element, or to the
// map of the next index.
struct IndexTree
{
    RightValuePtr element;
    std::map<std::int64_t, IndexTree> children;
};

RightValuePtr toIntMap(const IndexTree& tree)
{
    if (tree.children.empty())
        return tree.element;
    IntMapValue::Map entries;
    for (const auto& [index, child] : tree.children)
        entries.emplace(index, toIntMap(child));
    return new IntMapValue(std::move(entries));
}

} // namespace

void defineIndeterminates(RingValue& ring, const std::vector<IndeterminateRecord>& records,
                          RuntimeEnvironment& runtimeEnv, const AST::RingDefinition& definition,
                          const std::string& ringName)
{
    ZARTA_FRONT_END_ASSERT_NAMED(ring.injectedSlots.empty(), "ring->injectedSlots.empty()");
    const LexerNS::SourcePosition& begin = definition.beginSourcePosition;
    const LexerNS::SourcePosition& end = definition.endSourcePosition;
    // The value of each head, in the order the heads first appear.
    std::vector<std::string> heads;
    std::map<std::string, IndexTree> values;
    for (const IndeterminateRecord& record : records) {
        if (!ringName.empty() && record.head == ringName)
            runtimeEnv.reportWarning(
                "The name of an indeterminate corresponds to the name of the ring", begin, end);
        const auto [found, first] = values.try_emplace(record.head);
        if (first)
            heads.push_back(record.head);
        IndexTree* place = &found->second;
        for (const std::int32_t index : record.indices)
            place = &place->children[index];
        place->element = new RingElemValue(record.element);
    }
    for (const std::string& head : heads) {
        const std::int32_t existing = runtimeEnv.findTopLevelVariable(head);
        // NB: a user's variable of that name is replaced while the ring is current, which the
        // user should hear of; the ring's own name has had its warning.
        if (existing >= 0 && runtimeEnv.getTopLevelSlot(existing).value && head != ringName)
            runtimeEnv.reportWarning("The indeterminate " + head +
                                         " replaces the top-level variable with the same name",
                                     begin, end);
        ring.injectedSlots.push_back(runtimeEnv.defineTopLevelVariable(
            head, toIntMap(values[head]), VariableSlot::SYSTEM_PROTECTED));
    }
}

// ---------------------------------------------------------------------------------------------
// The statements

namespace {

// The place of target, for an assignment of a ring: "Left-value expected" when it is none.
boost::intrusive_ptr<LeftValue> targetPlace(const AST::Expression& target,
                                            RuntimeEnvironment* runtimeEnv)
{
    const ValuePtr value = evalWithDebugHook(target, runtimeEnv);
    if (!isPlace(value.get()))
        throw RuntimeException("Left-value expected", target);
    return boost::intrusive_ptr<LeftValue>(static_cast<LeftValue*>(value.get()));
}

void assignRing(LeftValue& place, const boost::intrusive_ptr<RingValue>& ring,
                const AST::RingDefinition& definition, RuntimeEnvironment* runtimeEnv)
{
    if (place.designatesAPart())
        obtainOwnership(place, runtimeEnv);
    place.assign(ring, definition.beginSourcePosition, definition.endSourcePosition, runtimeEnv);
}

} // namespace

ExecStatus executeRingAssignment(const AST::RingAssignStatement& statement,
                                 RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<LeftValue> place = targetPlace(*statement.leftExp, runtimeEnv);
    runtimeEnv->pollInterrupt(statement.leftExp->beginSourcePosition,
                              statement.leftExp->endSourcePosition);
    const boost::intrusive_ptr<RingValue> ring =
        evalRingDefinition(*statement.ringDefinition, runtimeEnv);
    assignRing(*place, ring, *statement.ringDefinition, runtimeEnv);
    return ExecStatus::Normal;
}

ExecStatus executeUse(const AST::UseStatement& statement, RuntimeEnvironment* runtimeEnv)
{
    const AST::RingDefinition& definition = *statement.ringDefinition;
    const boost::intrusive_ptr<RingValue> ring = evalRingDefinition(definition, runtimeEnv);
    std::vector<IndeterminateRecord> records;
    try {
        records = indeterminatesOf(ring->getRing(), [&] {
            runtimeEnv->pollInterrupt(definition.beginSourcePosition, definition.endSourcePosition);
        });
    } catch (const ErrorInfo& error) {
        runtimeEnv->reportLibraryError(error);
        throw RuntimeException(libraryErrorMessage(error), definition.beginSourcePosition,
                               definition.endSourcePosition);
    }
    // NB: everything that can refuse the ring is checked before anything changes, so that a
    // failed Use leaves the current ring and its variables as they were.
    checkIndeterminates(records, *runtimeEnv, definition);
    std::string ringName;
    if (statement.expId) {
        const boost::intrusive_ptr<LeftValue> place = targetPlace(*statement.expId, runtimeEnv);
        assignRing(*place, ring, definition, runtimeEnv);
        ringName = statement.expId->identifier;
    }
    if (const boost::intrusive_ptr<RingValue> previous = runtimeEnv->getCurrentRingValue())
        releaseInjectedSlots(*previous, *runtimeEnv);
    runtimeEnv->setCurrentRingValue(ring);
    runtimeEnv->getTopLevelSlot(runtimeEnv->getCurrentRingIndex()).value = ring;
    defineIndeterminates(*ring, records, *runtimeEnv, definition, ringName);
    return ExecStatus::Normal;
}

} // namespace Zarta::InterpreterNS
