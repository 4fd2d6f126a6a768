// Symbols: head validation, indices, ordering, text output and input, ranges and lists.
#include "Zarta/symbol.h"

#include "Zarta/error.h"

#include "numbers/SortByRuns.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

// The largest number of symbols one range may hold: a range beyond it is almost certainly a
// mistyped bound, and refusing it fails at once instead of exhausting memory.
constexpr std::uint64_t maxRangeSize = 0x0FFFFFFF;

// The largest difference of two bounds at one range position: one more value would make the
// number of values at that position 2^31, which no signed 32-bit count can hold.
constexpr std::int64_t maxRangeSpan = 2147483646;

// The range of indices that the input operator accepts: that of a signed 32-bit word.
constexpr std::int64_t maxReadIndex = 2147483647;
constexpr std::int64_t minReadIndex = -maxReadIndex - 1;

// NB takes an int so that it also classifies the end-of-file value of istream::peek (never a
// letter); the tests are on ASCII codes and do not depend on the locale.
bool IsAsciiLetter(int c) noexcept
{
    return ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z');
}

bool IsAsciiDigit(int c) noexcept
{
    return '0' <= c && c <= '9';
}

bool IsValidHead(const std::string& head) noexcept
{
    if (head.empty() || !IsAsciiLetter(static_cast<unsigned char>(head[0])))
        return false;
    return std::all_of(head.begin() + 1, head.end(), [](char c) {
        return c == '_' || IsAsciiLetter(static_cast<unsigned char>(c));
    });
}

void CheckHead(const std::string& head, const char* where)
{
    if (!IsValidHead(head))
        ZARTA_THROW(ERR::BadSymbolHead, where);
}

// An index given as a machine integer, which must fit a signed 32-bit word.
std::int32_t CheckedIndex(MachineInteger n, const char* where)
{
    if (!IsSignedWord(n))
        ZARTA_THROW(ERR::BadSymbolIndex, where);
    return AsSignedWord(n);
}

// Reads the indices after an opening "[" up to and including the closing "]".
//   IndexList -> "]" | Index { "," Index } "]"      Index -> [ "-" ] digit { digit }
// Returns false at the first character that does not fit the rule (left unread), at the end of
// the input, or at an index outside the range of a signed 32-bit word.
bool ReadIndexList(std::istream& in, std::vector<std::int32_t>& indices)
{
    // NB each character is peeked once and nothing is peeked after the closing "]": peeking
    // again at the end of the input would set failbit on a successful read.
    int c = in.peek();
    if (c == ']') {
        in.get();
        return true;
    }
    for (;;) {
        const bool negative = (c == '-');
        if (negative) {
            in.get();
            c = in.peek();
        }
        if (!IsAsciiDigit(c))
            return false;
        std::int64_t value = 0;
        while (IsAsciiDigit(c)) {
            value = 10 * value + (negative ? -(c - '0') : c - '0');
            if (value > maxReadIndex || value < minReadIndex)
                return false;
            in.get();
            c = in.peek();
        }
        indices.push_back(static_cast<std::int32_t>(value));
        if (c == ']') {
            in.get();
            return true;
        }
        if (c != ',')
            return false;
        in.get();
        c = in.peek();
    }
}

bool LessByCmp(const symbol& s1, const symbol& s2) noexcept
{
    return cmp(s1, s2) < 0;
}

} // namespace

symbol::symbol(const std::string& head) : myHead(head)
{
    CheckHead(head, "symbol(head)");
}

symbol::symbol(const std::string& head, MachineInteger index)
{
    CheckHead(head, "symbol(head, index)");
    const std::int32_t value = CheckedIndex(index, "symbol(head,index)");
    myHead = head;
    myIndices.push_back(value);
}

symbol::symbol(const std::string& head, MachineInteger index1, MachineInteger index2)
{
    CheckHead(head, "symbol(head, index)");
    const std::int32_t value1 = CheckedIndex(index1, "symbol(head,index)");
    const std::int32_t value2 = CheckedIndex(index2, "symbol(head,index)");
    myHead = head;
    myIndices = {value1, value2};
}

symbol::symbol(const std::string& head, const std::vector<std::int32_t>& indices)
    : myHead(head), myIndices(indices)
{
    CheckHead(head, "symbol(head, indices)");
}

const std::string& head(const symbol& s) noexcept
{
    return s.myHead;
}

std::int32_t NumIndices(const symbol& s)
{
    return len(s.myIndices);
}

std::int32_t index(const symbol& s, MachineInteger n)
{
    if (IsNegative(n) || uabs(n) >= s.myIndices.size())
        ZARTA_THROW(ERR::BadSymbolIndex, "index(symbol,n)");
    return s.myIndices[uabs(n)];
}

int cmp(const symbol& s1, const symbol& s2) noexcept
{
    const int headOrder = s1.myHead.compare(s2.myHead);
    if (headOrder != 0)
        return headOrder < 0 ? -1 : 1;
    if (std::lexicographical_compare(s1.myIndices.begin(), s1.myIndices.end(), s2.myIndices.begin(),
                                     s2.myIndices.end()))
        return -1;
    return s1.myIndices == s2.myIndices ? 0 : 1;
}

bool operator==(const symbol& s1, const symbol& s2) noexcept
{
    return cmp(s1, s2) == 0;
}

bool operator!=(const symbol& s1, const symbol& s2) noexcept
{
    return cmp(s1, s2) != 0;
}

std::ostream& operator<<(std::ostream& out, const symbol& s)
{
    // Built as one text so that a field width applies to the whole symbol.
    std::string text = head(s);
    const std::int32_t count = NumIndices(s);
    for (std::int32_t i = 0; i < count; ++i) {
        text += (i == 0) ? '[' : ',';
        text += std::to_string(index(s, i));
    }
    if (count > 0)
        text += ']';
    return out << text;
}

std::istream& operator>>(std::istream& in, symbol& s)
{
    // Symbol -> Head [ "[" IndexList ]      Head -> letter { letter }
    if (!in)
        return in;
    std::string hd;
    int c = in.peek();
    while (IsAsciiLetter(c)) {
        hd += static_cast<char>(in.get());
        c = in.peek();
    }
    std::vector<std::int32_t> indices;
    bool ok = !hd.empty();
    if (ok && c == '[') {
        in.get();
        ok = ReadIndexList(in, indices);
    }
    if (!ok) {
        in.setstate(std::ios_base::failbit);
        return in;
    }
    s.myHead = std::move(hd);
    s.myIndices = std::move(indices);
    return in;
}

std::vector<symbol> SymbolRange(const symbol& sym1, const symbol& sym2)
{
    const char* const where = "SymbolRange(sym1,sym2)";
    if (sym1.myHead != sym2.myHead || sym1.myIndices.size() != sym2.myIndices.size())
        ZARTA_THROW(ERR::BadSymbolRange, where);
    if (cmp(sym1, sym2) == 0)
        return {sym1};
    const std::vector<std::int32_t>& first = sym1.myIndices;
    const std::vector<std::int32_t>& last = sym2.myIndices;
    std::uint64_t count = 1;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (last[i] < first[i])
            ZARTA_THROW(ERR::BadSymbolRange, where);
        const std::int64_t span = std::int64_t{last[i]} - first[i];
        if (span > maxRangeSpan)
            ZARTA_THROW(ERR::ArgTooBig, where);
        // Both factors are below 2^31, so the product cannot overflow 64 bits.
        count *= static_cast<std::uint64_t>(span) + 1;
        if (count > maxRangeSize)
            ZARTA_THROW(ERR::ArgTooBig, where);
    }
    std::vector<symbol> result;
    result.reserve(static_cast<std::size_t>(count));
    symbol current = sym1;
    std::vector<std::int32_t>& digits = current.myIndices;
    for (;;) {
        result.push_back(current);
        // Advance like an odometer: the last position varies fastest.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == last[i - 1]) {
            --i;
            digits[i] = first[i];
        }
        if (i == 0)
            break;
        ++digits[i - 1];
    }
    ZARTA_ASSERT(result.size() == count);
    return result;
}

std::vector<symbol> SymbolRange(const std::string& hd, MachineInteger ind1, MachineInteger ind2)
{
    const std::int32_t lower = CheckedIndex(ind1, "SymbolRange(hd,ind1,ind2)");
    const std::int32_t upper = CheckedIndex(ind2, "SymbolRange(hd,ind1,ind2)");
    const symbol last(hd, upper);
    const symbol first(hd, lower);
    return SymbolRange(first, last);
}

std::vector<symbol> SymbolList(const std::string& a)
{
    return {symbol(a)};
}

std::vector<symbol> SymbolList(const std::string& a, const std::string& b)
{
    return {symbol(a), symbol(b)};
}

std::vector<symbol> SymbolList(const std::string& a, const std::string& b, const std::string& c)
{
    return {symbol(a), symbol(b), symbol(c)};
}

std::vector<symbol> SymbolList(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& d)
{
    return {symbol(a), symbol(b), symbol(c), symbol(d)};
}

std::vector<symbol> SymbolList(const std::vector<std::string>& heads)
{
    std::vector<symbol> result;
    result.reserve(heads.size());
    for (const std::string& hd : heads)
        result.emplace_back(hd);
    return result;
}

namespace {

// The symbols of list in increasing order, as pointers: a ring may have a million names, which
// are not copied, and which come as a few increasing runs (ranges of indexed names).
std::vector<const symbol*> SortedView(const std::vector<symbol>& list)
{
    std::vector<const symbol*> sorted;
    sorted.reserve(list.size());
    for (const symbol& s : list)
        sorted.push_back(&s);
    SortByRuns(sorted.begin(), sorted.end(),
               [](const symbol* s1, const symbol* s2) { return LessByCmp(*s1, *s2); });
    return sorted;
}

} // namespace

bool AreDistinct(const std::vector<symbol>& list)
{
    const std::vector<const symbol*> sorted = SortedView(list);
    return std::adjacent_find(sorted.begin(), sorted.end(), [](const symbol* s1, const symbol* s2) {
               return cmp(*s1, *s2) == 0;
           }) == sorted.end();
}

bool AreArityConsistent(const std::vector<symbol>& list)
{
    const std::vector<const symbol*> sorted = SortedView(list);
    return std::adjacent_find(sorted.begin(), sorted.end(), [](const symbol* s1, const symbol* s2) {
               return head(*s1) == head(*s2) && NumIndices(*s1) != NumIndices(*s2);
           }) == sorted.end();
}

} // namespace Zarta
