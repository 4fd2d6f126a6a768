// The language's containers: lists and records with copy-on-write, integer maps, and tagged
// values with their tag types. Destroying, cloning, printing and the copy-on-write test walk
// nested containers with explicit stacks, never by recursion, so any depth is safe.
#include "core/ValuesContainers.h"

#include "core/NameDistance.h"
#include "core/RuntimeException.h"
#include "core/RuntimeServices.h"
#include "core/ValuesAlgebra.h"

#include "Zarta/convert.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace Zarta::InterpreterNS {

namespace {

// Lists and records remember which mutable entries were handed out or put in since the container
// was last found unshared; these are its suspects. Reads through getValue and getField add
// suspects, as do the changing methods, and ContainerAccess::needsCopy follows just those,
// clearing them when it meets nothing shared. A caller that wants to change a container first asks
// needsToBeCopiedBeforeChanges and works on the result of clone when the answer is true, because
// the changing methods make no such test themselves. Destructors of lists, records and tagged
// values hand their last references to one queue per thread, which the outermost destructor
// empties.
constexpr std::int32_t listIndex = static_cast<std::int32_t>(ValueType::LIST);
constexpr std::int32_t recordIndex = static_cast<std::int32_t>(ValueType::RECORD);
constexpr std::int32_t intMapIndex = static_cast<std::int32_t>(ValueType::INTMAP);
// A matrix row gets its own case in the walk because the matrix behind it has a reference count of
// its own, which the row's count says nothing about.
constexpr std::int32_t matrixRowIndex = static_cast<std::int32_t>(ValueType::MATRIXROW);

// A list or record whose suspects would outgrow this many entries is marked all-suspect
// instead, so reading one element again and again costs no memory.
constexpr std::size_t minSuspectCapacity = 16;

// Values whose last reference is dropped while another container is being destroyed wait here
// instead of being destroyed inside that destructor: the destruction of a deeply nested list
// then runs as a loop, not as a recursion as deep as the list.
struct Graveyard
{
    // Used as a stack: the value buried last is destroyed first. The entries are non-null, since
    // bury rejects null pointers.
    std::vector<RightValuePtr> pending;
    // True while a drainGraveyard call is running on this thread, so that calls from nested
    // destructors return at once.
    bool draining = false;
};

// One per thread, so burying and draining need no lock.
thread_local Graveyard graveyard;

// Takes over value when this is its last reference and it may hold further values.
void bury(RightValuePtr& value) noexcept
{
    // With other holders left, dropping this reference destroys nothing, so the pointer stays
    // where it is and the caller's own clear or reset releases it. The same goes for immutable
    // values.
    if (!value || value->getRefCount() != 1 || !value->isMutable())
        return;
    try {
        // The move leaves value null, so the caller's later clear or reset finds nothing to
        // destroy in that slot.
        graveyard.pending.push_back(std::move(value));
    } catch (...) {
        // NB: without memory for the graveyard the value is destroyed here, recursively; it
        // is only reached when memory is exhausted.
        value.reset();
    }
}

// Destroys the buried values one after another unless a caller up the stack already does.
void drainGraveyard() noexcept
{
    // For a list [[[1]]] the outer destructor buries the middle list and starts the loop.
    // Destroying the middle list buries the inner one and calls this function again, which returns
    // here; the loop of the first call then picks up the inner list. The call stack stays equally
    // shallow at greater depths.
    if (graveyard.draining)
        return;
    graveyard.draining = true;
    while (!graveyard.pending.empty()) {
        // The pointer is taken out of the vector before the value is destroyed, because that
        // destructor may push to pending and reallocate it.
        RightValuePtr last = std::move(graveyard.pending.back());
        graveyard.pending.pop_back();
        last.reset();
    }
    // Reached only with pending empty, so a later destruction on this thread starts afresh.
    graveyard.draining = false;
}

} // namespace

void detail::registerGraveyard()
{
    // Naming the thread_local object makes sure it is constructed for the calling thread by now.
    // Thread-local objects whose construction completes later on the same thread are destroyed
    // before it, so their destructors can still bury values.
    static_cast<void>(&graveyard);
}

// The walks over nested containers; a friend of the container classes.
class ContainerAccess
{
public:
    // True when root, or a mutable value reached through suspects below it, has more than one
    // holder. A false answer also clears the suspects of the lists and records visited.
    static bool needsCopy(const RightValue& root);
    // A copy of root whose mutable parts are copied too, while immutable parts are shared with the
    // source.
    static RightValuePtr cloneDeep(const RightValue& root);
    static std::ostream& dumpDeep(std::ostream& out, const RightValue& root);

    static void destroyElements(std::vector<RightValuePtr>& elements) noexcept
    {
        // All elements are buried before draining starts, so no nested destructor runs while this
        // loop walks the vector.
        for (RightValuePtr& element : elements)
            bury(element);
        // Drops what bury left behind: references to immutable values and to values that have
        // other holders.
        elements.clear();
        drainGraveyard();
    }
    static void destroyFields(std::map<std::string, RightValuePtr>& fields) noexcept
    {
        for (auto& field : fields)
            bury(field.second);
        fields.clear();
        drainGraveyard();
    }

private:
    // Pushes the mutable parts of a clean-candidate container that must be examined, or
    // answers true when one of them is shared. Records the container in visited.
    static bool examine(const RightValue& value, std::vector<const RightValue*>& work,
                        std::vector<const RightValue*>& visited);
};

bool ContainerAccess::examine(const RightValue& value, std::vector<const RightValue*>& work,
                              std::vector<const RightValue*>& visited)
{
    // A part with a count of 1 is held by this container alone, but something deeper may still be
    // shared, so it goes onto work to be examined in turn.
    const auto inspect = [&work](const RightValue& part) {
        if (part.getRefCount() > 1)
            return true;
        work.push_back(&part);
        return false;
    };
    const std::int32_t type = value.getTypeIndex();
    if (type == listIndex) {
        const auto& list = static_cast<const ListValue&>(value);
        // Recorded even when there is nothing to look at, so that needsCopy can reset the suspects
        // of the list after a walk that finds nothing shared.
        visited.push_back(&list);
        if (list.myMutableCount == 0)
            return false;
        if (list.myAllSuspect) {
            // Individual positions are no longer known here, so the whole list is scanned, at a
            // cost that grows with its length.
            for (const RightValuePtr& element : list.myElements)
                if (element->isMutable() && inspect(*element))
                    return true;
        } else {
            for (const std::size_t position : list.mySuspects) {
                // A remembered position is a hint, not a promise: positions past the end are
                // skipped, and the element there now may be immutable after a setValue, which the
                // next test sorts out.
                if (position >= list.myElements.size())
                    continue;
                const RightValue& element = *list.myElements[position];
                if (element.isMutable() && inspect(element))
                    return true;
            }
        }
        return false;
    }
    if (type == recordIndex) {
        const auto& record = static_cast<const RecordValue&>(value);
        visited.push_back(&record);
        if (record.myMutableCount == 0)
            return false;
        if (record.myAllSuspect) {
            for (const auto& field : record.myFields)
                if (field.second->isMutable() && inspect(*field.second))
                    return true;
        } else {
            for (const std::string& name : record.mySuspects) {
                // Names are looked up again instead of keeping iterators or pointers, so a suspect
                // still finds its field after the value has been replaced.
                const auto found = record.myFields.find(name);
                if (found != record.myFields.end() && found->second->isMutable() &&
                    inspect(*found->second))
                    return true;
            }
        }
        return false;
    }
    // The row may be held once while its matrix is also held by a variable or another row. Writing
    // through the row would then change what they see, so this counts as shared.
    if (type == matrixRowIndex)
        return static_cast<const MatrixRowValue&>(value).getMatrixValue()->getRefCount() > 1;
    // Tagged values have type index -1, the number getTypeForTag gives to tag types. They keep no
    // suspects, so the wrapped value is inspected on each walk.
    if (type < 0) {
        const RightValue& wrapped = *static_cast<const TaggedValue&>(value).myValue;
        return wrapped.isMutable() && inspect(wrapped);
    }
    // A matrix holds no values; its own count has been tested by the caller.
    return false;
}

bool ContainerAccess::needsCopy(const RightValue& root)
{
    // Parts are tested for sharing before they are pushed, so the root is the one value whose
    // count has to be tested here.
    if (root.getRefCount() > 1)
        return true;
    std::vector<const RightValue*> work{&root};
    std::vector<const RightValue*> visited;
    while (!work.empty()) {
        const RightValue* next = work.back();
        work.pop_back();
        // Suspects are kept on this early exit, so the next test looks at the same places again. A
        // value held twice by one list, as in [x, x] with a mutable x, has a count of 2 and also
        // ends here.
        if (examine(*next, work, visited))
            return true;
    }
    // Everything examined is unshared: forget the suspects, so the next test is immediate.
    for (const RightValue* container : visited) {
        const std::int32_t type = container->getTypeIndex();
        if (type == listIndex) {
            const auto& list = static_cast<const ListValue&>(*container);
            // The suspects can be written through a const reference because they are bookkeeping
            // for this test and not part of the list's value.
            list.mySuspects.clear();
            list.myAllSuspect = false;
        } else if (type == recordIndex) {
            const auto& record = static_cast<const RecordValue&>(*container);
            record.mySuspects.clear();
            record.myAllSuspect = false;
        }
    }
    return false;
}

RightValuePtr ContainerAccess::cloneDeep(const RightValue& root)
{
    // Each frame copies the children of one source container into its new copy.
    struct CloneStep
    {
        // Both pointers are plain, without a reference. The source is kept alive by root, and the
        // copy by the parent copy that stores it or by result.
        const RightValue* source;
        RightValue* copy;
    };
    // Makes the shell of a list, record or tagged value, to be filled by the loop below. A null
    // answer means the value has to be cloned by its own clone method, as a matrix or matrix row
    // is.
    const auto emptyCopyOf = [](const RightValue& source) -> RightValuePtr {
        const std::int32_t type = source.getTypeIndex();
        if (type == listIndex) {
            boost::intrusive_ptr<ListValue> copy(new ListValue);
            copy->myElements.reserve(static_cast<const ListValue&>(source).myElements.size());
            return copy;
        }
        if (type == recordIndex)
            return new RecordValue;
        if (type < 0) {
            const auto& tagged = static_cast<const TaggedValue&>(source);
            // The wrapped value is replaced by its clone when the frame is processed.
            return new TaggedValue(tagged.myValue, tagged.myTag);
        }
        return nullptr;
    };

    RightValuePtr result = emptyCopyOf(root);
    // This cannot loop back: the clone methods of lists, records and tagged values lead here, but
    // those types have just received a shell.
    if (!result)
        return root.clone();
    std::vector<CloneStep> work{{&root, result.get()}};
    const auto copyOf = [&](const RightValuePtr& child) -> RightValuePtr {
        // Sharing immutable children is enough, since no holder can see them change. A mutable
        // child held in two places is copied once for each place, so the copies no longer depend
        // on each other.
        if (!child->isMutable())
            return child;
        RightValuePtr copy = emptyCopyOf(*child);
        if (!copy)
            return child->clone();
        work.push_back({child.get(), copy.get()});
        return copy;
    };
    while (!work.empty()) {
        // The step is copied out because copyOf pushes to work, which may reallocate the vector
        // under a reference.
        const CloneStep frame = work.back();
        work.pop_back();
        const std::int32_t type = frame.source->getTypeIndex();
        if (type == listIndex) {
            auto& copy = static_cast<ListValue&>(*frame.copy);
            for (const RightValuePtr& element :
                 static_cast<const ListValue&>(*frame.source).myElements) {
                RightValuePtr value = copyOf(element);
                // The count is rebuilt along with the elements, since the shell starts at zero. An
                // element keeps its mutability while it is held, or this count would go wrong.
                if (value->isMutable())
                    ++copy.myMutableCount;
                copy.myElements.push_back(std::move(value));
            }
        } else if (type == recordIndex) {
            auto& copy = static_cast<RecordValue&>(*frame.copy);
            for (const auto& field : static_cast<const RecordValue&>(*frame.source).myFields) {
                RightValuePtr value = copyOf(field.second);
                if (value->isMutable())
                    ++copy.myMutableCount;
                // Fields arrive in the key order of the source map, so the end is the right hint
                // and insertion needs no search.
                copy.myFields.emplace_hint(copy.myFields.end(), field.first, std::move(value));
            }
        } else {
            auto& copy = static_cast<TaggedValue&>(*frame.copy);
            copy.myValue = copyOf(static_cast<const TaggedValue&>(*frame.source).myValue);
        }
    }
    // The copies are new and unshared: none has suspects.
    return result;
}

std::ostream& ContainerAccess::dumpDeep(std::ostream& out, const RightValue& root)
{
    // Each frame prints one container: its opening text when it is pushed, then one child per
    // step, then its closing text.
    struct PrintStep
    {
        const RightValue* container;
        // The type index, kept so that each step can choose its case without asking the container
        // again.
        std::int32_t type;
        // The next position in a list or integer map. For a record it only tells whether a comma
        // is due, and for a tagged value whether the wrapped value has been printed.
        std::size_t next;
        std::map<std::string, RightValuePtr>::const_iterator field;
        // The entry being printed, which an integer map may have made just for that.
        RightValuePtr entry;
    };
    std::vector<PrintStep> work;
    // Containers get their opening text and a step on work; other values are printed at once by
    // their own dump. Calling dump on a container here would bring back the recursion, because
    // those methods call dumpDeep.
    const auto open = [&](const RightValue& value) {
        const std::int32_t type = value.getTypeIndex();
        PrintStep frame{&value, type, 0, {}, {}};
        if (type == listIndex)
            out << '[';
        else if (type == recordIndex) {
            out << "Record[";
            frame.field = static_cast<const RecordValue&>(value).myFields.begin();
        } else if (type == intMapIndex) {
            out << '{';
        } else if (type < 0)
            out << "tagged(";
        else {
            value.dump(out);
            return;
        }
        work.push_back(frame);
    };
    open(root);
    while (!work.empty()) {
        PrintStep& frame = work.back();
        const RightValue* child = nullptr;
        if (frame.type == listIndex) {
            const auto& elements = static_cast<const ListValue&>(*frame.container).myElements;
            if (frame.next == elements.size()) {
                out << ']';
                work.pop_back();
                continue;
            }
            if (frame.next > 0)
                out << ", ";
            // Advanced before the child is opened, so that this list continues with the following
            // element once the child's step has been popped.
            child = elements[frame.next++].get();
        } else if (frame.type == recordIndex) {
            const auto& fields = static_cast<const RecordValue&>(*frame.container).myFields;
            if (frame.field == fields.end()) {
                out << ']';
                work.pop_back();
                continue;
            }
            if (frame.next++ > 0)
                out << ", ";
            out << frame.field->first << " := ";
            child = (frame.field++)->second.get();
        } else if (frame.type == intMapIndex) {
            const auto& map = static_cast<const IntMapValue&>(*frame.container);
            if (frame.next == map.size()) {
                out << '}';
                work.pop_back();
                continue;
            }
            if (frame.next > 0)
                out << ", ";
            out << map.keyAt(frame.next) << " -> ";
            // Such a map writes the entry straight to the stream, so no value has to be made for
            // it.
            if (map.writesEntries()) {
                map.writeEntryAt(out, frame.next++);
                continue;
            }
            // The step holds the reference while the child is printed, which may take many rounds
            // of the loop. Assigning the next entry releases this one, by which time its own step
            // is gone. If work reallocates, the pointer moves but the value stays put.
            frame.entry = map.valueAt(frame.next++);
            child = frame.entry.get();
        } else {
            const auto& tagged = static_cast<const TaggedValue&>(*frame.container);
            // The first round has next 0 and prints the wrapped value; the second has next 1 and
            // closes. The output has the form tagged(value, tag), with the tag written by
            // writeQuotedString.
            if (frame.next++ == 1) {
                out << ", ";
                writeQuotedString(out, tagged.myTag);
                out << ')';
                work.pop_back();
                continue;
            }
            child = tagged.myValue.get();
        }
        // NB: open may grow work, so frame must not be used after it.
        open(*child);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// ListValue

ListValue::ListValue() = default;

// The caller may still hold the elements, so if there is a mutable one the whole list starts as
// suspect and the first test examines them all.
ListValue::ListValue(std::vector<RightValuePtr> elements) : myElements(std::move(elements))
{
    for (const RightValuePtr& element : myElements)
        if (element->isMutable())
            ++myMutableCount;
    myAllSuspect = myMutableCount > 0;
}

// The elements are fresh and immutable, so the mutable count stays zero and there are no suspects.
// The next two constructors rely on the same.
ListValue::ListValue(const std::vector<ZZ>& values)
{
    myElements.reserve(values.size());
    for (const ZZ& value : values)
        myElements.emplace_back(new ZZValue(value));
}

ListValue::ListValue(const std::vector<RingElem>& values)
{
    myElements.reserve(values.size());
    for (const RingElem& value : values)
        myElements.emplace_back(new RingElemValue(value));
}

ListValue::ListValue(const std::vector<std::int64_t>& values)
{
    myElements.reserve(values.size());
    for (const std::int64_t value : values)
        myElements.emplace_back(new ZZValue(ZZ(value)));
}

ListValue::~ListValue()
{
    ContainerAccess::destroyElements(myElements);
}

// Called for mutable elements only; the callers test that. The same position may be noted more
// than once.
void ListValue::noteElement(std::size_t position) const
{
    if (myAllSuspect)
        return;
    // A list of 3 elements can store 16 positions and the 17th note switches it to all-suspect; a
    // list of 100 stores 100. Scanning the whole list then costs about as much as following the
    // positions would.
    if (mySuspects.size() >= std::max(minSuspectCapacity, myElements.size())) {
        mySuspects.clear();
        myAllSuspect = true;
        return;
    }
    mySuspects.push_back(position);
}

// Handing out a mutable element makes it a suspect, because the caller may keep a reference to it.
// The result refers into the vector, so inserting or removing elements can invalidate it.
const RightValuePtr& ListValue::getValue(std::size_t position) const
{
    ZARTA_FRONT_END_ASSERT_NAMED(position < myElements.size(), "position<size()");
    const RightValuePtr& element = myElements[position];
    if (element->isMutable())
        noteElement(position);
    return element;
}

void ListValue::setValue(std::size_t position, RightValuePtr value)
{
    ZARTA_FRONT_END_ASSERT_NAMED(position < myElements.size(), "position<size()");
    ZARTA_FRONT_END_ASSERT_NAMED(value, "value");
    RightValuePtr& element = myElements[position];
    if (element->isMutable())
        --myMutableCount;
    // Read before the move below, which leaves value null.
    const bool mutableValue = value->isMutable();
    // The old value lives until the method returns, so its destructor, which may take down a large
    // structure, runs when the list and its count are consistent again.
    RightValuePtr old = std::exchange(element, std::move(value));
    if (mutableValue) {
        ++myMutableCount;
        noteElement(position);
    }
}

void ListValue::insertValue(std::size_t position, RightValuePtr value)
{
    ZARTA_FRONT_END_ASSERT_NAMED(position <= myElements.size(), "position<=size()");
    ZARTA_FRONT_END_ASSERT_NAMED(value, "value");
    const bool mutableValue = value->isMutable();
    myElements.insert(myElements.begin() + static_cast<std::ptrdiff_t>(position), std::move(value));
    // With suspect 2 in a list of 4, inserting at 0 moves that element to 3 and the stored
    // position would point at its neighbour. Inserting at the end moves nothing, so the suspects
    // stay valid. This comes before noteElement, so that the new position is not thrown away with
    // the old ones.
    if (!mySuspects.empty() && position + 1 < myElements.size()) {
        // The positions after the new element have moved.
        mySuspects.clear();
        myAllSuspect = true;
    }
    if (mutableValue) {
        ++myMutableCount;
        noteElement(position);
    }
}

void ListValue::removeValue(std::size_t position)
{
    ZARTA_FRONT_END_ASSERT_NAMED(position < myElements.size(), "position<size()");
    // Moved out first, so that erase shifts the rest over an empty slot and the removed value is
    // destroyed on return, after the bookkeeping is done.
    RightValuePtr old = std::move(myElements[position]);
    myElements.erase(myElements.begin() + static_cast<std::ptrdiff_t>(position));
    if (old->isMutable())
        --myMutableCount;
    // The elements after position have moved down by one, so stored positions no longer fit. With
    // no suspects there is nothing to correct.
    if (!mySuspects.empty()) {
        mySuspects.clear();
        myAllSuspect = true;
    }
}

void ListValue::addValue(RightValuePtr value)
{
    ZARTA_FRONT_END_ASSERT_NAMED(value, "value");
    const bool mutableValue = value->isMutable();
    myElements.push_back(std::move(value));
    if (mutableValue) {
        ++myMutableCount;
        // Appending moves no other element, so the earlier suspects remain correct.
        noteElement(myElements.size() - 1);
    }
}

void ListValue::reverse()
{
    // The elements only change places, so the mutable count still holds, but stored positions do
    // not.
    std::reverse(myElements.begin(), myElements.end());
    if (!mySuspects.empty()) {
        mySuspects.clear();
        myAllSuspect = true;
    }
}

// For an index not yet known to be an integer: the type is tested before the cast, and the range
// check is left to checkAssignmentIndex.
std::size_t ListValue::checkIndex(const ListValue& list, const RightValuePtr& index,
                                  const LexerNS::SourceRange& expression)
{
    if (index->getTypeIndex() != static_cast<std::int32_t>(ValueType::INT))
        throw WrongTypeException("INT", index->getType()->getName(), expression);
    return list.checkAssignmentIndex(static_cast<const ZZValue&>(*index).getZZ(),
                                     expression.beginSourcePosition, expression.endSourcePosition);
}

std::size_t ListValue::checkAssignmentIndex(const ZZ& index,
                                            const LexerNS::SourcePosition& indexBegin,
                                            const LexerNS::SourcePosition& indexEnd) const
{
    std::int32_t i = 0;
    const auto length = static_cast<std::int64_t>(myElements.size());
    // IsConvertible fails for integers that do not fit 32 bits, and i is compared only after it
    // succeeds. In a list of 3 elements index 1 gives 0 and index 3 gives 2, while 0 and 4 throw;
    // in an empty list each index throws.
    if (!IsConvertible(i, index) || i < 1 || i > length)
        throw IndexOutOfRangeException(index, length, indexBegin, indexEnd);
    return static_cast<std::size_t>(i - 1);
}

std::ostream& ListValue::dump(std::ostream& out) const
{
    return ContainerAccess::dumpDeep(out, *this);
}

ValuePtr ListValue::indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                                     const LexerNS::SourcePosition& /*targetBegin*/,
                                     const LexerNS::SourcePosition& /*targetEnd*/,
                                     const LexerNS::SourcePosition& indexBegin,
                                     const LexerNS::SourcePosition& indexEnd) const
{
    // Reading goes through getValue, so a mutable element fetched by an index expression becomes a
    // suspect.
    return getValue(checkAssignmentIndex(index->getZZ(), indexBegin, indexEnd));
}

bool ListValue::canBeIndexedByInteger() const
{
    return true;
}

RightValuePtr ListValue::clone() const
{
    return ContainerAccess::cloneDeep(*this);
}

bool ListValue::needsToBeCopiedBeforeChanges() const
{
    // The common cases need no walk: a shared list, and one with nothing to look at.
    if (getRefCount() > 1)
        return true;
    // No suspects means that no mutable element was handed out or put in since the last test that
    // found nothing shared. A deeper element can be reached only through one at this level, so
    // this level suffices.
    if (myMutableCount == 0 || (mySuspects.empty() && !myAllSuspect))
        return false;
    return ContainerAccess::needsCopy(*this);
}

bool ListValue::isMutable() const
{
    return true;
}

const TypeValuePtr& ListValue::getType() const
{
    return TypeValue::get(ValueType::LIST);
}

// ---------------------------------------------------------------------------------------------
// RecordValue

RecordValue::RecordValue() = default;

RecordValue::~RecordValue()
{
    ContainerAccess::destroyFields(myFields);
}

// Unlike noteElement, this tests the mutability itself, so callers may pass any field. The limit
// works the same way, with names in place of positions.
void RecordValue::noteField(const std::string& name, const RightValue& value) const
{
    if (myAllSuspect || !value.isMutable())
        return;
    if (mySuspects.size() >= std::max(minSuspectCapacity, myFields.size())) {
        mySuspects.clear();
        myAllSuspect = true;
        return;
    }
    mySuspects.push_back(name);
}

// Null when there is no such field; getFieldOrThrow turns that into an exception.
RightValuePtr RecordValue::getField(const std::string& name) const
{
    const auto found = myFields.find(name);
    if (found == myFields.end())
        return nullptr;
    noteField(name, *found->second);
    return found->second;
}

void RecordValue::setField(const std::string& name, RightValuePtr value)
{
    ZARTA_FRONT_END_ASSERT_NAMED(value, "value");
    const bool mutableValue = value->isMutable();
    // A missing field is created here with a null pointer, which is why slot is tested before its
    // mutability. The null is replaced two statements later, and the walks over records rely on
    // fields never being null.
    RightValuePtr& slot = myFields[name];
    if (slot && slot->isMutable())
        --myMutableCount;
    RightValuePtr old = std::exchange(slot, std::move(value));
    if (mutableValue) {
        ++myMutableCount;
        // The value is read through slot because the parameter has been moved from.
        noteField(name, *slot);
    }
}

// A new list of the names in the map's sorted order; later changes to the record do not affect it.
boost::intrusive_ptr<ListValue> RecordValue::getFieldNames() const
{
    boost::intrusive_ptr<ListValue> names(new ListValue);
    names->reserve(myFields.size());
    for (const auto& field : myFields)
        names->addValue(new StringValue(field.first));
    return names;
}

std::vector<std::string> RecordValue::fieldNames() const
{
    std::vector<std::string> names;
    names.reserve(myFields.size());
    for (const auto& field : myFields)
        names.push_back(field.first);
    return names;
}

RightValuePtr RecordValue::getFieldOrThrow(const std::string& name,
                                           const LexerNS::SourcePosition& from,
                                           const LexerNS::SourcePosition& to) const
{
    RightValuePtr value = getField(name);
    if (!value)
        throw FieldNotFoundException(name, fieldNotFoundMessage(*this, name), from, to);
    return value;
}

std::ostream& RecordValue::dump(std::ostream& out) const
{
    return ContainerAccess::dumpDeep(out, *this);
}

ValuePtr RecordValue::indexedByString(const boost::intrusive_ptr<StringValue>& name,
                                      const LexerNS::SourcePosition& /*targetBegin*/,
                                      const LexerNS::SourcePosition& /*targetEnd*/,
                                      const LexerNS::SourcePosition& indexBegin,
                                      const LexerNS::SourcePosition& indexEnd) const
{
    return getFieldOrThrow(name->getString(), indexBegin, indexEnd);
}

bool RecordValue::canBeIndexedByString() const
{
    return true;
}

RightValuePtr RecordValue::clone() const
{
    return ContainerAccess::cloneDeep(*this);
}

bool RecordValue::needsToBeCopiedBeforeChanges() const
{
    if (getRefCount() > 1)
        return true;
    if (myMutableCount == 0 || (mySuspects.empty() && !myAllSuspect))
        return false;
    return ContainerAccess::needsCopy(*this);
}

bool RecordValue::isMutable() const
{
    return true;
}

const TypeValuePtr& RecordValue::getType() const
{
    return TypeValue::get(ValueType::RECORD);
}

std::string fieldNotFoundMessage(const RecordValue& record, const std::string& name)
{
    std::string message = "Cannot find a field named \"" + name + "\"";
    if (record.numberOfFields() == 0)
        return message + ". Note: the record is actually empty; that is, it has no fields at all";
    // The tolerated distance depends on the length of the requested name, not on that of the
    // existing field.
    const std::size_t allowed = allowedNameDistance(name.size());
    std::vector<std::string> similar;
    for (const std::string& field : record.fieldNames())
        if (nameDistance(field, name) <= allowed)
            similar.push_back(field);
    if (similar.size() == 1)
        return message + ".\nA similarly named (existing) field is: \"" + similar.front() + "\"";
    if (similar.size() > 1) {
        message += ".\nSimilarly named (existing) fields are: ";
        // The first name gets only an opening quote and later ones a comma before it, so ab and ac
        // come out as "ab", "ac". When no name is close enough, the plain message is returned.
        for (std::size_t i = 0; i < similar.size(); ++i)
            message += (i == 0 ? "\"" : ", \"") + similar[i] + "\"";
    }
    return message;
}

// ---------------------------------------------------------------------------------------------
// IntMapValue

IntMapValue::IntMapValue(Map entries)
{
    // Keys and values go into parallel vectors, where position i of one belongs to position i of
    // the other. Going through the map in order leaves the keys ascending, as the binary search in
    // indexedByInteger needs.
    myKeys.reserve(entries.size());
    myValues.reserve(entries.size());
    for (auto& [key, value] : entries) {
        myKeys.push_back(key);
        myValues.push_back(std::move(value));
    }
}

// Precondition: keys are in ascending order and makeEntry is not empty. Neither is checked here;
// myValues stays empty, so values come from makeEntry alone.
IntMapValue::IntMapValue(std::vector<std::int64_t> keys, EntryMaker makeEntry,
                         EntryWriter writeEntry)
    : myKeys(std::move(keys)), myMakeEntry(std::move(makeEntry)),
      myWriteEntry(std::move(writeEntry))
{}

IntMapValue::~IntMapValue() = default;

// With an entry maker, each call runs it again for the key and nothing is stored. The position is
// not checked and has to be below size().
RightValuePtr IntMapValue::valueAt(std::size_t position) const
{
    return myMakeEntry ? myMakeEntry(myKeys[position]) : myValues[position];
}

IntMapValue::Map IntMapValue::getMap() const
{
    Map entries;
    // Makes or fetches the value of each entry, so with an entry maker the cost covers the whole
    // map.
    for (std::size_t position = 0; position < myKeys.size(); ++position)
        entries.emplace_hint(entries.end(), myKeys[position], valueAt(position));
    return entries;
}

std::ostream& IntMapValue::dump(std::ostream& out) const
{
    return ContainerAccess::dumpDeep(out, *this);
}

ValuePtr IntMapValue::indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                                       const LexerNS::SourcePosition& /*targetBegin*/,
                                       const LexerNS::SourcePosition& /*targetEnd*/,
                                       const LexerNS::SourcePosition& indexBegin,
                                       const LexerNS::SourcePosition& indexEnd) const
{
    std::int32_t key = 0;
    if (!IsConvertible(key, index->getZZ()))
        throw RuntimeException("Index is not a machine-integer", indexBegin, indexEnd);
    // The index is a key, not a 1-based position. With keys 2, 5, 9 the index 5 is found at
    // position 1, while 6 stops at 9, which differs, and throws. Indices are limited to 32 bits
    // although keys have 64.
    const auto found = std::lower_bound(myKeys.begin(), myKeys.end(), std::int64_t{key});
    if (found == myKeys.end() || *found != key)
        throw RuntimeException("Invalid index", indexBegin, indexEnd);
    return valueAt(static_cast<std::size_t>(found - myKeys.begin()));
}

bool IntMapValue::canBeIndexedByInteger() const
{
    return true;
}

const TypeValuePtr& IntMapValue::getType() const
{
    return TypeValue::get(ValueType::INTMAP);
}

// ---------------------------------------------------------------------------------------------
// TaggedValue

namespace {

// NB: leaked, so that tag types outlive every value that reports them.
std::map<std::string, TypeValuePtr>& tagTypes()
{
    static auto* const types = new std::map<std::string, TypeValuePtr>();
    return *types;
}

} // namespace

// The tag type has to be looked up before tag is moved into myTag. Members are initialized in the
// order of their declaration, so myTagType must be declared ahead of myTag.
TaggedValue::TaggedValue(RightValuePtr value, std::string tag)
    : myTagType(getTypeForTag(tag)), myValue(std::move(value)), myTag(std::move(tag))
{
    ZARTA_FRONT_END_ASSERT_NAMED(myValue, "value");
    // Tags do not nest: the value to be wrapped must itself be untagged.
    ZARTA_FRONT_END_ASSERT_NAMED(myValue->getTypeIndex() >= 0, "!IsTagged(value)");
}

TaggedValue::~TaggedValue()
{
    // If the wrapped value has other holders or is immutable, bury leaves it and the reset drops
    // this reference. Otherwise it is destroyed from the queue, as list elements are.
    bury(myValue);
    myValue.reset();
    drainGraveyard();
}

const TypeValuePtr& TaggedValue::getTypeForTag(const std::string& tag)
{
    // The first request for a tag creates its type and later ones return the same object, so equal
    // tags share one type. References into a std::map stay valid as further tags are added, which
    // allows returning one.
    TypeValuePtr& type = tagTypes()[tag];
    if (!type)
        type = new TypeValue("TAGGED(\"" + tag + "\")", -1);
    return type;
}

// The types of the tags used so far, in the sorted order of their tags.
std::vector<TypeValuePtr> TaggedValue::allTagTypes()
{
    std::vector<TypeValuePtr> types;
    for (const auto& entry : tagTypes())
        types.push_back(entry.second);
    return types;
}

std::ostream& TaggedValue::dump(std::ostream& out) const
{
    return ContainerAccess::dumpDeep(out, *this);
}

// Hands out the wrapped value without noting it, which is fine because examine looks at a mutable
// wrapped value on each walk.
RightValuePtr TaggedValue::untagged() const
{
    return myValue;
}

RightValuePtr TaggedValue::unaryMinus(const LexerNS::SourcePosition& operatorPosition,
                                      RuntimeServices& runtime) const
{
    runtime.reportWarning(
        "Performing this operation requires an implicit untagging; use untagged() to avoid "
        "this warning",
        operatorPosition, operatorPosition);
    // The result is what the wrapped value returns; the tag is not put back on it.
    return myValue->unaryMinus(operatorPosition, runtime);
}

RightValuePtr TaggedValue::clone() const
{
    if (!myValue->isMutable())
        return const_cast<TaggedValue*>(this);
    return ContainerAccess::cloneDeep(*this);
}

bool TaggedValue::needsToBeCopiedBeforeChanges() const
{
    // There is no shortcut as in lists and records, because without suspects only the walk can
    // tell. It tests this value's own count first.
    return ContainerAccess::needsCopy(*this);
}

bool TaggedValue::isMutable() const
{
    // A tagged value is as mutable as what it wraps, so a container holding a tagged immutable
    // value does not count it as mutable and its copies share it.
    return myValue->isMutable();
}

const TypeValuePtr& TaggedValue::getType() const
{
    return myTagType;
}

} // namespace Zarta::InterpreterNS
