// The debugger's view of run-time values as a tree of texts.
#include "VariableItems.h"

#include "core/OutputStream.h"
#include "core/Value.h"
#include "core/ValuesContainers.h"
#include "runtime/Functions.h"

#include <ostream>
#include <sstream>
#include <streambuf>

namespace Zarta::IDE {

// Turns a run-time value into a tree of texts whose size is bounded. describeValue starts a Walk,
// describe chooses the text by the value's class, and addChild calls describe again for each part,
// so all levels draw on the same count of items. Values without a form of their own are printed
// through a LimitedBuffer. Two items are equal when their texts and their whole subtrees, in
// order, are equal.
bool VariableItem::operator==(const VariableItem& other) const
{
    return name == other.name && kind == other.kind && value == other.value &&
           children == other.children;
}

namespace {

using namespace InterpreterNS;

// Keeps the first limit bytes written to it and refuses the rest, so that printing a huge value
// ends early: its stream turns bad and the value's own printing writes nothing more.
class LimitedBuffer : public std::streambuf
{
public:
    explicit LimitedBuffer(std::size_t limit) : myLimit(limit) {}
    const std::string& text() const { return myText; }
    bool overflowed() const { return myOverflowed; }

protected:
    // The buffer has no put area, so every single character written arrives here and blocks arrive
    // in xsputn.
    int_type overflow(int_type c) override
    {
        // An end-of-file argument carries no character; the answer means success and nothing is
        // stored.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (myText.size() >= myLimit) {
            myOverflowed = true;
            return traits_type::eof();
        }
        myText.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // Cannot wrap around, because both writing methods keep myText no longer than myLimit.
        const std::size_t room = myLimit - myText.size();
        const std::size_t taken = std::min(room, static_cast<std::size_t>(n));
        myText.append(s, taken);
        // A short count tells the stream that the write failed. With a limit of 10 and 8 bytes
        // held, a block of 5 adds 2, returns 2 and counts as overflow; a block of 2 fits exactly
        // and does not.
        if (taken < static_cast<std::size_t>(n))
            myOverflowed = true;
        return static_cast<std::streamsize>(taken);
    }

private:
    std::size_t myLimit;
    std::string myText;
    bool myOverflowed = false;
};

// NB: a cut may fall inside a multi-byte character; drop the incomplete one so that the text
// stays valid UTF-8.
void trimIncompleteCharacter(std::string& text)
{
    std::size_t end = text.size();
    std::size_t back = 0;
    // Counts the continuation bytes at the end, those of the form 10xxxxxx, to find the byte that
    // leads them.
    while (back < 4 && end > back &&
           (static_cast<unsigned char>(text[end - back - 1]) & 0xC0) == 0x80)
        ++back;
    if (end > back) {
        const auto lead = static_cast<unsigned char>(text[end - back - 1]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // The lead byte tells how long the character should be. For "a" followed by E2 82, back is
        // 1 and length is 3, so the text is cut to "a"; with AC added, back is 2 and the character
        // stays.
        if (length != back + 1)
            text.resize(end - back - 1);
    }
}

std::string printedForm(const RightValue& value, std::size_t maxBytes)
{
    LimitedBuffer buffer(maxBytes);
    std::ostream out(&buffer);
    value.dump(out);
    std::string text = buffer.text();
    // Only a cut text is trimmed and marked. The dots come on top of maxBytes, so the result can
    // be three bytes longer than that.
    if (buffer.overflowed()) {
        trimIncompleteCharacter(text);
        text += "...";
    }
    return text;
}

// What is left of ValueLimits::maxItems while one value is described.
struct Walk
{
    // Held by reference, so a Walk must not outlive the limits it was made from.
    const ValueLimits& limits;
    std::size_t itemsLeft;
};

// Declared ahead because addChild and describe call each other.
void describe(const RightValue& value, VariableItem& item, Walk& walk, std::size_t depth);

// Answers false, adding nothing, once the walk has used up its items.
bool addChild(VariableItem& item, std::string name, const RightValue& part, Walk& walk,
              std::size_t depth)
{
    if (walk.itemsLeft == 0)
        return false;
    // Taken before the part is described, so a part is counted ahead of its own parts.
    --walk.itemsLeft;
    VariableItem child;
    child.name = std::move(name);
    // depth is that of the parent, and the variable itself has 0. With maxDepth 2 the variable's
    // parts are described, while their parts show only "...", even simple ones.
    if (depth + 1 >= walk.limits.maxDepth)
        child.value = "...";
    else
        describe(part, child, walk, depth + 1);
    item.children.push_back(std::move(child));
    return true;
}

// The last child of a value whose parts were not all listed.
void addOmitted(VariableItem& item, std::size_t omitted)
{
    // This row is not charged to the walk, so it can be added after the items have run out.
    VariableItem more;
    more.name = "...";
    more.value = std::to_string(omitted) + " more";
    item.children.push_back(std::move(more));
}

void describe(const RightValue& value, VariableItem& item, Walk& walk, std::size_t depth)
{
    const ValueLimits& limits = walk.limits;
    if (const auto* list = dynamic_cast<const ListValue*>(&value)) {
        item.value = "A " + std::to_string(list->size()) + "-element list";
        std::size_t shown = 0;
        // The limit is tested before addChild, and shown grows only when a child was added, so it
        // equals the number listed. Labels count from 1 and positions from 0: 1200 elements with a
        // limit of 1000 give "[1]" to "[1000]" and then "200 more".
        while (shown < std::min(list->size(), limits.maxChildren) &&
               addChild(item, "[" + std::to_string(shown + 1) + "]", *list->getValue(shown), walk,
                        depth))
            ++shown;
        if (shown < list->size())
            addOmitted(item, list->size() - shown);
    } else if (const auto* record = dynamic_cast<const RecordValue*>(&value)) {
        item.value = "A " + std::to_string(record->numberOfFields()) + "-field record";
        const boost::intrusive_ptr<ListValue> names = record->getFieldNames();
        std::size_t shown = 0;
        for (; shown < std::min(names->size(), limits.maxChildren); ++shown) {
            const auto* name = dynamic_cast<const StringValue*>(names->getValue(shown).get());
            // When addChild refuses, the break skips the increment, so the refused field is
            // counted among the omitted ones.
            if (name != nullptr && !addChild(item, "." + name->getString(),
                                             *record->getField(name->getString()), walk, depth))
                break;
        }
        if (shown < names->size())
            addOmitted(item, names->size() - shown);
    } else if (const auto* map = dynamic_cast<const IntMapValue*>(&value)) {
        item.value = "A map";
        // NB: by position, so that only the entries shown are made (a ring's indeterminates
        // may be made on demand).
        for (std::size_t shown = 0; shown < map->size(); ++shown) {
            // The label is the map's own key, not the position, so the numbers in brackets need
            // not be consecutive.
            if (shown == limits.maxChildren ||
                !addChild(item, "[" + std::to_string(map->keyAt(shown)) + "]", *map->valueAt(shown),
                          walk, depth)) {
                addOmitted(item, map->size() - shown);
                break;
            }
        }
    } else if (const auto* tagged = dynamic_cast<const TaggedValue*>(&value)) {
        item.value = "A tagged value";
        // The tag is added directly and uses no item of the walk, so it appears even when none are
        // left for the value.
        VariableItem tag;
        tag.name = "Tag";
        tag.value = tagged->getTag();
        item.children.push_back(std::move(tag));
        addChild(item, "Value", *tagged->getValue(), walk, depth);
    } else if (dynamic_cast<const OutputStreamValue*>(&value) != nullptr) {
        item.value = "An output-stream";
    } else if (dynamic_cast<const BuiltInFunction*>(&value) != nullptr) {
        item.value = "A built-in fn-proc";
    } else if (dynamic_cast<const UserDefinedFunction*>(&value) != nullptr) {
        item.value = "A user-defined fn-proc";
    } else if (dynamic_cast<const TypeValue*>(&value) != nullptr) {
        item.value = "A type";
    } else if (dynamic_cast<const VoidValue*>(&value) != nullptr) {
        item.value = "Uninitialized";
    } else {
        // Reached by values that match none of the classes tested above.
        item.value = printedForm(value, limits.maxTextBytes);
    }
}

} // namespace

void describeValue(const RightValue& value, VariableItem& item, const ValueLimits& limits)
{
    // Each call starts with the full maxItems, so one large variable does not shorten the next.
    // Children are appended to item, which should therefore come without any; its name and kind
    // are left alone.
    Walk walk{limits, limits.maxItems};
    describe(value, item, walk, 0);
}

} // namespace Zarta::IDE
