// symbol, the name of an indeterminate: an alphabetic head with zero or more integer indices, as
// in x or x[1,-2], with its ordering, text form and the constructors of symbol families.
#ifndef ZARTA_SYMBOL_H
#define ZARTA_SYMBOL_H

#include "Zarta/MachineInteger.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Zarta {

// The name of an indeterminate, a copyable value.  A head is valid when it is non-empty, starts
// with an ASCII letter and holds only ASCII letters and "_" after that (no digits anywhere).
// Indices are signed 32-bit values, negative ones included.  Every constructor checks the head
// first, and nothing is constructed when a check fails.
class symbol
{
public:
    // The symbol head with no indices.  ERR::BadSymbolHead (where "symbol(head)").
    explicit symbol(const std::string& head);
    // head[index].  ERR::BadSymbolHead (where "symbol(head, index)"); ERR::BadSymbolIndex (where
    // "symbol(head,index)") for an index above 2147483647.
    symbol(const std::string& head, MachineInteger index);
    // head[index1,index2].  Errors as for one index.
    symbol(const std::string& head, MachineInteger index1, MachineInteger index2);
    // head with a copy of indices.  ERR::BadSymbolHead (where "symbol(head, indices)").
    symbol(const std::string& head, const std::vector<std::int32_t>& indices);

    friend const std::string& head(const symbol& s) noexcept;
    friend std::int32_t NumIndices(const symbol& s);
    friend std::int32_t index(const symbol& s, MachineInteger n);
    friend int cmp(const symbol& s1, const symbol& s2) noexcept;
    friend std::istream& operator>>(std::istream& in, symbol& s);
    friend std::vector<symbol> SymbolRange(const symbol& sym1, const symbol& sym2);

private:
    std::string myHead;
    std::vector<std::int32_t> myIndices;
};

// The head of s.
const std::string& head(const symbol& s) noexcept;
// The number of indices of s.  ERR::BadConvert (where "NumericCast") for more than 2147483647.
std::int32_t NumIndices(const symbol& s);
// The n-th index of s, counting from 0.  ERR::BadSymbolIndex (where "index(symbol,n)") unless
// 0 <= n < NumIndices(s).
std::int32_t index(const symbol& s, MachineInteger n);

// -1, 0 or +1 as s1 is before, equal to or after s2: heads compare by character codes, a proper
// prefix first; equal heads compare their index lists element by element, a proper prefix
// first.  So x < x[0] < x[0,0] < x[1] < xx < y.
int cmp(const symbol& s1, const symbol& s2) noexcept;
// Whether cmp(s1, s2) is 0.
bool operator==(const symbol& s1, const symbol& s2) noexcept;
bool operator!=(const symbol& s1, const symbol& s2) noexcept;

// Writes s as its head followed, when it has indices, by the indices in decimal between "[" and
// "]", separated by "," without blanks: x, x[3], y[1,-2].
std::ostream& operator<<(std::ostream& out, const symbol& s);
// Reads a symbol in the written form from the current position (leading white space is not
// skipped): the longest run of ASCII letters as head, then optionally "[", and either "]" or
// decimal indices (each a digit string, optionally preceded by "-") separated by "," and closed
// by "]", so every written symbol reads back.  Nothing after the "]" is read, so "a_b[1]" yields
// a and leaves "_b[1]".  Does nothing when in has failed.  On malformed input (no head letter, a
// missing "," or "]", an index that is not an optionally signed digit string or lies outside
// -2147483648..2147483647, or the end of the input inside the brackets) sets failbit and leaves
// s unchanged; the characters before the fault are consumed.
std::istream& operator>>(std::istream& in, symbol& s);

// Every symbol with the common head of sym1 and sym2 whose index at each position lies between
// the indices of sym1 and sym2 at that position (inclusive), the last position varying fastest;
// sym1 alone when sym1 == sym2.  Errors, all with where "SymbolRange(sym1,sym2)", raised before
// anything is built: ERR::BadSymbolRange for different heads, different numbers of indices or an
// index of sym2 below the one of sym1; ERR::ArgTooBig when one position spans 2147483648 or more
// values or the result would hold more than 268435455 symbols.
std::vector<symbol> SymbolRange(const symbol& sym1, const symbol& sym2);
// hd[ind1], hd[ind1+1], ..., hd[ind2].  ERR::BadSymbolIndex (where "SymbolRange(hd,ind1,ind2)")
// for a bound above 2147483647; ERR::BadSymbolHead (where "symbol(head, index)"); otherwise the
// errors of SymbolRange(sym1, sym2), such as ERR::BadSymbolRange for ind1 > ind2.
std::vector<symbol> SymbolRange(const std::string& hd, MachineInteger ind1, MachineInteger ind2);

// The index-free symbols with the given heads, in order.  ERR::BadSymbolHead (where
// "symbol(head)") for the first bad head.
std::vector<symbol> SymbolList(const std::string& a);
std::vector<symbol> SymbolList(const std::string& a, const std::string& b);
std::vector<symbol> SymbolList(const std::string& a, const std::string& b, const std::string& c);
std::vector<symbol> SymbolList(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& d);
std::vector<symbol> SymbolList(const std::vector<std::string>& heads);

// Whether no two symbols of list are equal; true for fewer than two symbols.
bool AreDistinct(const std::vector<symbol>& list);
// Whether any two symbols of list with the same head have the same number of indices; true for
// fewer than two symbols.
bool AreArityConsistent(const std::vector<symbol>& list);

} // namespace Zarta

#endif // ZARTA_SYMBOL_H
