// Ring definitions, the ring assignment and the Use statement with the injection of the current
// ring's indeterminates.
#include "runtime/RingDefinitions.h"

#include "core/FrontEndAssert.h"
#include "core/ValuesContainers.h"
#include "runtime/Evaluation.h"
#include "runtime/Interpreter.h"
#include "runtime/LeftValues.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/symbol.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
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
        // After every 4096 symbols; the library polls while it makes a ring of that many.
        if (!symbols.empty() && symbols.size() % 4096 == 0)
            runtimeEnv->pollInterrupt(definition.beginSourcePosition, definition.endSourcePosition);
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

// Lets the library poll the interpreter's interrupt request while it makes a ring of many
// indeterminates (InterruptReceived).
class LibraryInterruptHook
{
public:
    explicit LibraryInterruptHook(RuntimeEnvironment* runtimeEnv)
    {
        const std::atomic<bool>* flag = &runtimeEnv->getInterpreter()->interruptRequested;
        myPrevious = SetInterruptHook([flag] { return flag->load(std::memory_order_relaxed); });
    }
    ~LibraryInterruptHook() { SetInterruptHook(std::move(myPrevious)); }
    LibraryInterruptHook(const LibraryInterruptHook&) = delete;
    LibraryInterruptHook& operator=(const LibraryInterruptHook&) = delete;

private:
    std::function<bool()> myPrevious;
};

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
    const LibraryInterruptHook hook(runtimeEnv);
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
    } catch (const InterruptReceived&) {
        runtimeEnv->getInterpreter()->interruptRequested.store(false);
        throw InterruptException(definition.beginSourcePosition, definition.endSourcePosition);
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
    const std::vector<symbol> names = symbols(R);
    std::vector<IndeterminateRecord> records;
    records.reserve(names.size());
    for (const symbol& s : names) {
        if (poll && records.size() % 1024 == 1023)
            poll();
        IndeterminateRecord record{head(s), {}};
        record.indices.reserve(static_cast<std::size_t>(NumIndices(s)));
        for (std::int32_t i = 0; i < NumIndices(s); ++i)
            record.indices.push_back(index(s, i));
        records.push_back(std::move(record));
    }
    return records;
}

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// The positions of the records of each head, the heads in the order they first appear. NB: a
// ring's records come head by head, so the head of the previous record is tried first.
struct RecordsByHead
{
    std::vector<std::string> heads;
    std::vector<std::vector<std::size_t>> positions;
};

RecordsByHead groupByHead(const std::vector<IndeterminateRecord>& records,
                          const std::function<void()>& poll)
{
    RecordsByHead groups;
    std::map<std::string, std::size_t> groupOfHead;
    std::size_t group = none;
    for (std::size_t position = 0; position < records.size(); ++position) {
        if (poll && position % 4096 == 4095)
            poll();
        const std::string& name = records[position].head;
        if (group == none || groups.heads[group] != name) {
            const auto [found, first] = groupOfHead.emplace(name, groups.heads.size());
            if (first) {
                groups.heads.push_back(name);
                groups.positions.emplace_back();
            }
            group = found->second;
        }
        groups.positions[group].push_back(position);
    }
    return groups;
}

// Sorts the positions of one head by their indices, equal ones by position.
void sortByIndices(std::vector<std::size_t>& positions,
                   const std::vector<IndeterminateRecord>& records)
{
    const auto less = [&records](std::size_t a, std::size_t b) {
        const std::vector<std::int32_t>& x = records[a].indices;
        const std::vector<std::int32_t>& y = records[b].indices;
        return x != y ? x < y : a < b;
    };
    // NB: the indices of ranges come in order.
    if (!std::is_sorted(positions.begin(), positions.end(), less))
        std::sort(positions.begin(), positions.end(), less);
}

} // namespace

void checkIndeterminates(const std::vector<IndeterminateRecord>& records,
                         RuntimeEnvironment& runtimeEnv, const AST::RingDefinition& definition)
{
    const auto fail = [&](const std::string& message) {
        throw RuntimeException(message, definition.beginSourcePosition,
                               definition.endSourcePosition);
    };
    // The shapes: one number of indices per head, and no symbol twice; the first record in
    // the ring's order that breaks either is reported. NB: the library refuses such rings when
    // it makes them; a ring from elsewhere is checked here all the same, since the variables
    // could not hold it.
    RecordsByHead groups = groupByHead(records, {});
    std::size_t badArity = none;
    std::size_t repeated = none;
    for (std::vector<std::size_t>& positions : groups.positions) {
        const std::size_t arity = records[positions.front()].indices.size();
        for (const std::size_t position : positions)
            if (records[position].indices.size() != arity) {
                badArity = std::min(badArity, position);
                break;
            }
        // Among equal records, every one after the first is a repetition.
        sortByIndices(positions, records);
        for (std::size_t i = 1; i < positions.size(); ++i)
            if (records[positions[i]].indices == records[positions[i - 1]].indices)
                repeated = std::min(repeated, positions[i]);
    }
    if (badArity != none && badArity <= repeated)
        fail("Cannot use the ring because its indeterminates named " + records[badArity].head +
             " have different numbers of indices");
    if (repeated != none)
        fail("Cannot use the ring because its indeterminate " + symbolText(records[repeated]) +
             " appears twice");
    // The protected heads, repeated for every record of one; the current ring's own
    // indeterminates are released first.
    std::set<std::int32_t> released;
    if (const boost::intrusive_ptr<RingValue>& current = runtimeEnv.getCurrentRingValue())
        released.insert(current->injectedSlots.begin(), current->injectedSlots.end());
    std::set<std::string> protectedHeads;
    for (const std::string& name : groups.heads) {
        const std::int32_t index = runtimeEnv.findTopLevelVariable(name);
        if (index >= 0 && released.count(index) == 0 &&
            runtimeEnv.getTopLevelSlot(index).isProtected())
            protectedHeads.insert(name);
    }
    std::vector<std::string> protectedNames;
    if (!protectedHeads.empty())
        for (const IndeterminateRecord& record : records)
            if (protectedHeads.count(record.head) != 0)
                protectedNames.push_back(record.head);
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

// The indexed indeterminates of one head: their index tuples, sorted, one after another.
struct IndexedFamily
{
    ring R;
    std::string head;
    std::size_t arity;
    std::vector<std::int32_t> tuples;
    // The elements are indeterminates of the polynomial ring R itself, which print as their
    // symbols.
    bool printsAsSymbols;

    std::int32_t at(std::size_t tuple, std::size_t depth) const
    {
        return tuples[tuple * arity + depth];
    }

    // The tuples begin .. end - 1 that continue with key at depth, found by bisection (they are
    // sorted): the first and one past the last.
    std::pair<std::size_t, std::size_t> withKey(std::size_t begin, std::size_t end,
                                                std::size_t depth, std::int64_t key) const
    {
        std::size_t low = begin;
        std::size_t high = end;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (at(middle, depth) < key)
                low = middle + 1;
            else
                high = middle;
        }
        std::size_t last = low;
        while (last < end && at(last, depth) == key)
            ++last;
        return {low, last};
    }

    symbol symbolOf(std::size_t begin, std::size_t end) const
    {
        const std::vector<std::int32_t> indices(
            tuples.begin() + static_cast<std::ptrdiff_t>(begin * arity),
            tuples.begin() + static_cast<std::ptrdiff_t>(end * arity));
        return symbol(head, indices);
    }
};

// The integer map of the tuples begin .. end - 1 of family, which share their first depth
// indices: from each index at depth to the element (at the last depth) or the map of the
// tuples that continue with it. Entries are made when they are read.
RightValuePtr indexMap(const std::shared_ptr<const IndexedFamily>& family, std::size_t begin,
                       std::size_t end, std::size_t depth)
{
    std::vector<std::int64_t> keys;
    for (std::size_t tuple = begin; tuple < end; ++tuple)
        if (keys.empty() || keys.back() != family->at(tuple, depth))
            keys.push_back(family->at(tuple, depth));
    const bool last = depth + 1 == family->arity;
    IntMapValue::EntryWriter writeEntry;
    // NB: printing the map then needs no element, each of which holds an exponent per
    // indeterminate of the ring: the map of a ring of n indeterminates prints in linear time.
    if (last && family->printsAsSymbols)
        writeEntry = [family, begin, end, depth](std::ostream& out, std::int64_t key) {
            const auto [low, high] = family->withKey(begin, end, depth, key);
            out << family->symbolOf(low, high);
        };
    return new IntMapValue(
        std::move(keys),
        [family, begin, end, depth, last](std::int64_t key) -> RightValuePtr {
            const auto [low, high] = family->withKey(begin, end, depth, key);
            if (!last)
                return indexMap(family, low, high, depth + 1);
            return new RingElemValue(RingElem(family->R, family->symbolOf(low, high)));
        },
        std::move(writeEntry));
}

} // namespace

std::vector<InjectedVariable> injectedVariablesOf(const ring& R,
                                                  const std::vector<IndeterminateRecord>& records,
                                                  const std::function<void()>& poll)
{
    RecordsByHead groups = groupByHead(records, poll);
    std::vector<InjectedVariable> variables;
    for (std::size_t group = 0; group < groups.heads.size(); ++group) {
        if (poll)
            poll();
        std::vector<std::size_t>& positions = groups.positions[group];
        const std::string& name = groups.heads[group];
        const std::size_t arity = records[positions.front()].indices.size();
        if (arity == 0) {
            variables.push_back(
                {name, new RingElemValue(RingElem(R, symbol(name))), positions.size()});
            continue;
        }
        sortByIndices(positions, records);
        // NB: the records of R's own indeterminates come last.
        const bool ownIndets =
            IsPolyRing(R) &&
            std::all_of(positions.begin(), positions.end(), [&](std::size_t position) {
                return position + static_cast<std::size_t>(NumIndets(PolyRing(R))) >=
                       records.size();
            });
        auto family = std::make_shared<IndexedFamily>(IndexedFamily{R, name, arity, {}, ownIndets});
        family->tuples.reserve(positions.size() * arity);
        for (const std::size_t position : positions)
            family->tuples.insert(family->tuples.end(), records[position].indices.begin(),
                                  records[position].indices.end());
        variables.push_back({name, indexMap(family, 0, positions.size(), 0), positions.size()});
    }
    return variables;
}

void defineIndeterminates(RingValue& ring, const std::vector<InjectedVariable>& variables,
                          RuntimeEnvironment& runtimeEnv, const AST::RingDefinition& definition,
                          const std::string& ringName)
{
    ZARTA_FRONT_END_ASSERT_NAMED(ring.injectedSlots.empty(), "ring->injectedSlots.empty()");
    const LexerNS::SourcePosition& begin = definition.beginSourcePosition;
    const LexerNS::SourcePosition& end = definition.endSourcePosition;
    for (const InjectedVariable& variable : variables)
        if (!ringName.empty() && variable.head == ringName)
            for (std::size_t i = 0; i < variable.count; ++i)
                runtimeEnv.reportWarning(
                    "The name of an indeterminate corresponds to the name of the ring", begin, end);
    for (const InjectedVariable& variable : variables) {
        const std::int32_t existing = runtimeEnv.findTopLevelVariable(variable.head);
        // NB: a user's variable of that name is replaced while the ring is current, which the
        // user should hear of; the ring's own name has had its warning.
        if (existing >= 0 && runtimeEnv.getTopLevelSlot(existing).value &&
            variable.head != ringName)
            runtimeEnv.reportWarning("The indeterminate " + variable.head +
                                         " replaces the top-level variable with the same name",
                                     begin, end);
        ring.injectedSlots.push_back(runtimeEnv.defineTopLevelVariable(
            variable.head, variable.value, VariableSlot::SYSTEM_PROTECTED));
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
    const auto poll = [&] {
        runtimeEnv->pollInterrupt(definition.beginSourcePosition, definition.endSourcePosition);
    };
    // NB: everything that can refuse the ring, or take long enough to be interrupted, comes
    // before anything changes, so that a failed Use leaves the current ring and its variables
    // as they were.
    std::vector<InjectedVariable> variables;
    try {
        const std::vector<IndeterminateRecord> records = indeterminatesOf(ring->getRing(), poll);
        checkIndeterminates(records, *runtimeEnv, definition);
        variables = injectedVariablesOf(ring->getRing(), records, poll);
    } catch (const ErrorInfo& error) {
        runtimeEnv->reportLibraryError(error);
        throw RuntimeException(libraryErrorMessage(error), definition.beginSourcePosition,
                               definition.endSourcePosition);
    }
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
    defineIndeterminates(*ring, variables, *runtimeEnv, definition, ringName);
    return ExecStatus::Normal;
}

} // namespace Zarta::InterpreterNS
