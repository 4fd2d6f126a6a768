// The language's containers: lists and records with copy-on-write, integer maps, and tagged
// values with their tag types.
#ifndef ZARTA_INTERPRETER_VALUESCONTAINERS_H
#define ZARTA_INTERPRETER_VALUESCONTAINERS_H

#include "core/Value.h"

#include "Zarta/ring.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Zarta::AST {
class Expression;
} // namespace Zarta::AST

namespace Zarta::InterpreterNS {

// A list: a vector of shared values (never null). Positions are 0-based; the language's 1-based
// indices are converted by checkIndex and checkAssignmentIndex.
//
// Copy-on-write bookkeeping: every operation that hands out an element, or stores one, notes
// the position when the element is mutable, so that needsToBeCopiedBeforeChanges has to look
// only at those positions (and forgets them when they are all unshared).
class ListValue : public RightValue
{
public:
    ListValue();
    explicit ListValue(std::vector<RightValuePtr> elements);
    // One new ZZValue (never a shared one) or RingElemValue per entry, in order.
    explicit ListValue(const std::vector<ZZ>& values);
    explicit ListValue(const std::vector<RingElem>& values);
    explicit ListValue(const std::vector<std::int64_t>& values);
    ~ListValue() override;

    std::size_t size() const { return myElements.size(); }
    bool empty() const { return myElements.empty(); }
    // The element at position (shared). Precondition (asserted): position < size().
    const RightValuePtr& getValue(std::size_t position) const;
    // Replaces the element at position. Precondition (asserted): position < size().
    void setValue(std::size_t position, RightValuePtr value);
    // Inserts before position; position == size() appends. Precondition: position <= size().
    void insertValue(std::size_t position, RightValuePtr value);
    // Removes the element at position. Precondition: position < size().
    void removeValue(std::size_t position);
    void addValue(RightValuePtr value);
    void reserve(std::size_t n) { myElements.reserve(n); }
    // Reverses the order of the elements in place.
    void reverse();

    // The 1-based index given as a value, converted to a position of list, for the insert and
    // remove built-ins: WrongTypeException (expected INT) at expression when index is not an
    // integer; IndexOutOfRangeException at expression unless 1 <= index <= size.
    static std::size_t checkIndex(const ListValue& list, const RightValuePtr& index,
                                  const LexerNS::SourceRange& expression);
    // The 1-based index converted to a position for an indexed assignment L[i] := v:
    // IndexOutOfRangeException over the index range unless 1 <= index <= size.
    std::size_t checkAssignmentIndex(const ZZ& index, const LexerNS::SourcePosition& indexBegin,
                                     const LexerNS::SourcePosition& indexEnd) const;

    std::ostream& dump(std::ostream& out) const override;
    // The element at index - 1 (shared); IndexOutOfRangeException over the index range.
    ValuePtr indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                              const LexerNS::SourcePosition& targetBegin,
                              const LexerNS::SourcePosition& targetEnd,
                              const LexerNS::SourcePosition& indexBegin,
                              const LexerNS::SourcePosition& indexEnd) const override;
    bool canBeIndexedByInteger() const override;
    // A new list holding each element's clone (immutable elements shared, mutable ones copied,
    // at any depth).
    RightValuePtr clone() const override;
    // True when the list is held more than once, or a mutable value inside it (at any depth)
    // is.
    bool needsToBeCopiedBeforeChanges() const override;
    bool isMutable() const override;
    const TypeValuePtr& getType() const override;

private:
    friend class ContainerAccess;
    void noteElement(std::size_t position) const;

    std::vector<RightValuePtr> myElements;
    // The number of mutable elements.
    std::size_t myMutableCount = 0;
    // Positions of mutable elements handed out or stored since the last copy-on-write test;
    // myAllSuspect replaces them when they would outgrow the list or positions have moved.
    mutable std::vector<std::size_t> mySuspects;
    mutable bool myAllSuspect = false;
};

// A record: fields sorted by name byte-wise, each holding a shared value (never null).
class RecordValue : public RightValue
{
public:
    RecordValue();
    ~RecordValue() override;

    std::size_t numberOfFields() const { return myFields.size(); }
    // The field's value (shared), or an empty pointer when there is no such field.
    RightValuePtr getField(const std::string& name) const;
    // Replaces the value of the field, or adds the field.
    virtual void setField(const std::string& name, RightValuePtr value);
    // A new list of new strings, the field names in order.
    boost::intrusive_ptr<ListValue> getFieldNames() const;
    // The field names in order.
    std::vector<std::string> fieldNames() const;
    // The field's value; FieldNotFoundException over the range, with the similar-names
    // message, when there is no such field.
    RightValuePtr getFieldOrThrow(const std::string& name, const LexerNS::SourcePosition& from,
                                  const LexerNS::SourcePosition& to) const;

    std::ostream& dump(std::ostream& out) const override;
    ValuePtr indexedByString(const boost::intrusive_ptr<StringValue>& name,
                             const LexerNS::SourcePosition& targetBegin,
                             const LexerNS::SourcePosition& targetEnd,
                             const LexerNS::SourcePosition& indexBegin,
                             const LexerNS::SourcePosition& indexEnd) const override;
    bool canBeIndexedByString() const override;
    RightValuePtr clone() const override;
    bool needsToBeCopiedBeforeChanges() const override;
    bool isMutable() const override;
    const TypeValuePtr& getType() const override;

private:
    friend class ContainerAccess;
    void noteField(const std::string& name, const RightValue& value) const;

    std::map<std::string, RightValuePtr> myFields;
    std::size_t myMutableCount = 0;
    mutable std::vector<std::string> mySuspects;
    mutable bool myAllSuspect = false;
};

// "Cannot find a field named "<name>"", with the note on an empty record or the similarly
// named existing fields.
std::string fieldNotFoundMessage(const RecordValue& record, const std::string& name);

// The indexed indeterminates of a ring: fixed entries from machine integers to values. Prints
// {key -> value, ...}. The values are stored, or made on demand when they are read and not
// kept: a ring of a million indeterminates would otherwise be held twice, each indeterminate a
// polynomial with a million exponents.
class IntMapValue : public ImmutableRightValue
{
public:
    using Map = std::map<std::int64_t, RightValuePtr>;
    // Makes the value of the entry with a key.
    using EntryMaker = std::function<RightValuePtr(std::int64_t key)>;

    // Writes the text of the entry with a key, as the value made for it prints.
    using EntryWriter = std::function<void(std::ostream& out, std::int64_t key)>;

    explicit IntMapValue(Map entries);
    // The entries with keys (increasing) whose values makeEntry makes each time one is read.
    // With writeEntry, printing the map writes the entries' texts without making them.
    IntMapValue(std::vector<std::int64_t> keys, EntryMaker makeEntry, EntryWriter writeEntry = {});
    ~IntMapValue() override;

    std::size_t size() const { return myKeys.size(); }
    // The key and the value of the entry at position, in increasing order of the keys; the
    // value of an entry made on demand is new at every call.
    std::int64_t keyAt(std::size_t position) const { return myKeys[position]; }
    RightValuePtr valueAt(std::size_t position) const;
    // Whether the entries' texts can be written without making the values, and the writing.
    bool writesEntries() const { return static_cast<bool>(myWriteEntry); }
    void writeEntryAt(std::ostream& out, std::size_t position) const
    {
        myWriteEntry(out, myKeys[position]);
    }
    // All entries, every value made (a map of values made on demand makes them all).
    Map getMap() const;

    std::ostream& dump(std::ostream& out) const override;
    // The stored value; RuntimeException "Index is not a machine-integer", or "Invalid index"
    // when there is no entry, over the index range.
    ValuePtr indexedByInteger(const boost::intrusive_ptr<ZZValue>& index,
                              const LexerNS::SourcePosition& targetBegin,
                              const LexerNS::SourcePosition& targetEnd,
                              const LexerNS::SourcePosition& indexBegin,
                              const LexerNS::SourcePosition& indexEnd) const override;
    bool canBeIndexedByInteger() const override;
    const TypeValuePtr& getType() const override;

private:
    std::vector<std::int64_t> myKeys;
    // The stored values, or none and the maker.
    std::vector<RightValuePtr> myValues;
    EntryMaker myMakeEntry;
    EntryWriter myWriteEntry;
};

// A value with a tag, which gives it a type of its own: TAGGED("tag"), dispatchIndex -1. The
// wrapped value is never itself tagged.
class TaggedValue : public RightValue
{
public:
    // Precondition (asserted): value is not empty and not tagged.
    TaggedValue(RightValuePtr value, std::string tag);
    ~TaggedValue() override;

    // The one type of the tag, made on first use and kept for the whole run.
    static const TypeValuePtr& getTypeForTag(const std::string& tag);
    // The tag types made so far, in the order of their tags.
    static std::vector<TypeValuePtr> allTagTypes();

    const std::string& getTag() const { return myTag; }
    const RightValuePtr& getValue() const { return myValue; }

    std::ostream& dump(std::ostream& out) const override;
    RightValuePtr untagged() const override;
    // Warns "Performing this operation requires an implicit untagging; use untagged() to
    // avoid this warning" at the operator, then negates the wrapped value (untagged result).
    RightValuePtr unaryMinus(const LexerNS::SourcePosition& operatorPosition,
                             RuntimeServices& runtime) const override;
    RightValuePtr clone() const override;
    // The wrapped value's answer.
    bool needsToBeCopiedBeforeChanges() const override;
    bool isMutable() const override;
    const TypeValuePtr& getType() const override;

private:
    friend class ContainerAccess;

    const TypeValuePtr myTagType;
    // Set only at construction (by a clone, before anyone else sees the value).
    RightValuePtr myValue;
    const std::string myTag;
};

} // namespace Zarta::InterpreterNS

#endif
