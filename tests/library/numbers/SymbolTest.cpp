// Tests of symbol: head and index checks, index access, ordering, text output and input, ranges,
// lists, and the distinctness and arity checks.
#include "Zarta/symbol.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The written forms of the symbols of list, separated by blanks.
std::string Texts(const std::vector<symbol>& list)
{
    std::string result;
    // The blank goes before each symbol but the first. Testing result for emptiness is enough,
    // since a symbol has a nonempty head and so a nonempty text.
    for (const symbol& s : list)
        result += (result.empty() ? "" : " ") + Text(s);
    return result;
}

TEST(Symbol, AcceptsValidHeads)
{
    // A head starts with a letter and may go on with letters and underscores, also doubled or at
    // the end.
    for (const char* hd : {"x", "alpha", "a_b", "X_", "Zz__z"}) {
        SCOPED_TRACE(hd);
        const symbol s(hd);
        EXPECT_EQ(head(s), hd);
        EXPECT_EQ(NumIndices(s), 0);
        EXPECT_EQ(Text(s), hd);
    }
}

TEST(Symbol, RejectsBadHeadsInEveryConstructor)
{
    // The heads fail for different reasons: no character at all, an underscore or digit in front,
    // and a digit, blank, hyphen or non-ASCII byte. That last byte is negative where char is
    // signed.
    for (const char* hd : {"", "_x", "x1", "2x", "a b", "x-y", "\xe4"}) {
        SCOPED_TRACE(hd);
        const std::string h = hd;
        ExpectError([&] { symbol s(h); }, ERR::BadSymbolHead, "symbol(head)");
        ExpectError([&] { symbol s(h, 1); }, ERR::BadSymbolHead, "symbol(head, index)");
        ExpectError([&] { symbol s(h, 1, 2); }, ERR::BadSymbolHead, "symbol(head, index)");
        ExpectError([&] { symbol s(h, std::vector<std::int32_t>{1}); }, ERR::BadSymbolHead,
                    "symbol(head, indices)");
    }
}

TEST(Symbol, HeadIsCheckedBeforeIndices)
{
    // Both arguments are wrong in these calls, and the error must name the head.
    ExpectError([] { symbol s("1", 2147483648u); }, ERR::BadSymbolHead, "symbol(head, index)");
    ExpectError([] { symbol s("1", 0, 2147483648u); }, ERR::BadSymbolHead, "symbol(head, index)");
}

TEST(Symbol, IndicesCoverTheSignedWordAndNoMore)
{
    const symbol low("x", -2147483647 - 1);
    const symbol high("x", 2147483647);
    EXPECT_EQ(index(low, 0), -2147483647 - 1);
    EXPECT_EQ(index(high, 0), 2147483647);
    EXPECT_EQ(Text(symbol("x", -2147483647 - 1, 2147483647)), "x[-2147483648,2147483647]");
    EXPECT_EQ(Text(symbol("x", std::vector<std::int32_t>{-2147483647 - 1, 2147483647})),
              "x[-2147483648,2147483647]");
    // The value 2147483648 is the first one too large. The context has no blank after the comma,
    // unlike the one for a bad head, and ExpectError is given each spelling as it stands.
    ExpectError([] { symbol s("x", 2147483648u); }, ERR::BadSymbolIndex, "symbol(head,index)");
    ExpectError([] { symbol s("x", 2147483648u, 0); }, ERR::BadSymbolIndex, "symbol(head,index)");
    // This index must be refused, not wrapped to -1, which would be a valid index.
    ExpectError([] { symbol s("x", 0, 4294967295u); }, ERR::BadSymbolIndex, "symbol(head,index)");
}

TEST(Symbol, PrintsHeadAndIndicesWithoutBlanks)
{
    EXPECT_EQ(Text(symbol("x", -3)), "x[-3]");
    EXPECT_EQ(Text(symbol("x", 3)), "x[3]");
    EXPECT_EQ(Text(symbol("y", 1, -2)), "y[1,-2]");
    // An empty index list prints no brackets, so this symbol looks the same as one made from the
    // head alone.
    EXPECT_EQ(Text(symbol("z", std::vector<std::int32_t>{})), "z");
    EXPECT_EQ(Text(symbol("z", std::vector<std::int32_t>{0, 0, 7})), "z[0,0,7]");
}

TEST(Symbol, IndexAccessChecksThePosition)
{
    const symbol s("x", 4, 7);
    EXPECT_EQ(NumIndices(s), 2);
    EXPECT_EQ(index(s, 0), 4);
    EXPECT_EQ(index(s, 1), 7);
    // The valid positions are 0 and 1, so 2 is the first one past the end.
    ExpectError([&] { index(s, 2); }, ERR::BadSymbolIndex, "index(symbol,n)");
    ExpectError([&] { index(s, -1); }, ERR::BadSymbolIndex, "index(symbol,n)");
    ExpectError([&] { index(s, -2147483647 - 1); }, ERR::BadSymbolIndex, "index(symbol,n)");
    // As a signed word this position would be -1; it is refused like the negative ones.
    ExpectError([&] { index(s, 4294967295u); }, ERR::BadSymbolIndex, "index(symbol,n)");
    // A symbol without indices has no valid position, not even 0.
    ExpectError([] { index(symbol("x"), 0); }, ERR::BadSymbolIndex, "index(symbol,n)");
}

TEST(Symbol, CopiesAreIndependentValues)
{
    symbol s("x", 1, 2);
    const symbol copy = s;
    s = symbol("y");
    EXPECT_EQ(Text(copy), "x[1,2]");
    EXPECT_EQ(Text(s), "y");
}

// Heads are compared first, by character code: "X" comes before "x", a head before its extensions,
// and "x_" before "xx" as the underscore has the smaller code. Index lists are compared number by
// number, a list coming before its extensions: x[0], x[0,0], x[0,0,0], x[0,1], x[1].
TEST(Symbol, CmpOrdersHeadsThenIndexLists)
{
    // Each symbol is before every later one.
    const std::vector<symbol> ordered = {
        symbol("X"),
        symbol("x"),
        symbol("x", -2147483647 - 1),
        symbol("x", -1),
        symbol("x", 0),
        symbol("x", 0, 0),
        symbol("x", std::vector<std::int32_t>{0, 0, 0}),
        symbol("x", 0, 1),
        symbol("x", 1),
        symbol("x", 2147483647),
        symbol("x_"),
        symbol("xx"),
        symbol("y"),
    };
    // All ordered pairs are tried, each symbol with itself included, so cmp must change its sign
    // when its arguments are swapped.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        for (std::size_t j = 0; j < ordered.size(); ++j) {
            SCOPED_TRACE(Text(ordered[i]) + " vs " + Text(ordered[j]));
            // The result must be exactly -1, 0 or 1, not just a number of the right sign.
            const int expected = i < j ? -1 : i == j ? 0 : 1;
            EXPECT_EQ(cmp(ordered[i], ordered[j]), expected);
            EXPECT_EQ(ordered[i] == ordered[j], i == j);
            EXPECT_EQ(ordered[i] != ordered[j], i != j);
        }
    // The constructor used makes no difference to the comparison: two index arguments equal a
    // vector of the same two.
    EXPECT_EQ(cmp(symbol("x", 4, 7), symbol("x", std::vector<std::int32_t>{4, 7})), 0);
}

TEST(Symbol, ReadsTheWrittenForm)
{
    struct Case
    {
        const char* input;
        const char* symbolText;
        const char* rest; // what is left unread
    };
    // Reading stops at the first character that cannot continue the symbol and leaves it in the
    // stream. An underscore ends the head here although the constructors accept it, so "a_b[1]"
    // gives "a". Leading zeros are dropped whatever their number, and "-0" reads as 0.
    const Case cases[] = {
        {"x[1,2]+y", "x[1,2]", "+y"},
        {"x[]", "x", ""},
        {"a_b[1]", "a", "_b[1]"},
        {"alpha", "alpha", ""},
        {"y[3] z", "y[3]", " z"},
        {"z[007,0]]", "z[7,0]", "]"},
        {"x[2147483647]", "x[2147483647]", ""},
        {"x[0,00000000002147483647]", "x[0,2147483647]", ""},
        {"Ab(1)", "Ab", "(1)"},
        {"x1", "x", "1"},
        {"x[-3]", "x[-3]", ""},
        {"y[1,-2]+", "y[1,-2]", "+"},
        {"x[-2147483648,-0]", "x[-2147483648,0]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        symbol s("q");
        in >> s;
        // Reaching the end of the input, as "alpha" may, is no failure: fail() does not look at
        // the end-of-file bit.
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(Text(s), c.symbolText);
        in.clear();
        // The iterator takes the characters straight from the buffer, so the blank in " z" is
        // kept; a formatted read would skip it.
        std::string rest(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(Symbol, ReadingRoundTripsWrittenSymbols)
{
    // The heads consist of letters alone, since reading ends a head at an underscore and such a
    // symbol would not come back whole.
    const std::vector<symbol> symbols = {symbol("x"),
                                         symbol("abc", 0),
                                         symbol("M", 12, 2147483647),
                                         symbol("t", std::vector<std::int32_t>{1, 2, 3, 4}),
                                         symbol("y", 1, -2),
                                         symbol("z", -2147483647 - 1)};
    std::stringstream io;
    for (const symbol& s : symbols)
        io << s << ';';
    for (const symbol& s : symbols) {
        symbol read("q");
        io >> read;
        // The test asks for good(), which is false at the end of the input too: the semicolon must
        // still follow.
        ASSERT_TRUE(io.good()) << Text(s);
        EXPECT_EQ(read, s);
        // Taking the semicolon checks that reading stopped right after the symbol, and puts the
        // next head at the front of the stream.
        EXPECT_EQ(io.get(), ';');
    }
}

TEST(Symbol, ReadingRejectsMalformedInput)
{
    // Blanks are not skipped, neither before the head nor inside the brackets. A minus sign needs
    // a digit right after it, a plus sign is not accepted, and -2147483649 and 2147483648 are the
    // nearest values out of range.
    const char* const inputs[] = {
        "",
        "+y",
        " x",
        "_x",
        "1x",
        "x[",
        "x[1",
        "x[1,",
        "x[1,]",
        "x[,]",
        "x[-]",
        "x[--1]",
        "x[- 1]",
        "x[1,-]",
        "x[-2147483649]",
        "x[1;2]",
        "x[ 1]",
        "x[1 ]",
        "x[+1]",
        "x[1)",
        "x[a]",
        "x[2147483648]",
        "x[99999999999999999999999]",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        std::istringstream in(input);
        // The target has a head and an index, so a failed read that had already stored a part of
        // its result would show in the text.
        symbol s("q", 5);
        in >> s;
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(Text(s), "q[5]");
    }
}

TEST(Symbol, ReadingRandomTextEitherFailsOrConsumesTheWrittenForm)
{
    // No "0" in the alphabet, so an accepted text has no leading zeros and the consumed part is
    // the written form itself (apart from an empty index list).
    const std::uint32_t seed = 20261221;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    // The comma and the closing bracket occur more than once to make them likelier, so that more
    // of the random texts hold a complete index list.
    const std::string alphabet = "xyZ_[],,]]19-+ ";
    // With at most 12 characters, a complete symbol has room for an index of 9 digits at most, so
    // no text is refused for an index that is too large.
    std::uniform_int_distribution<std::size_t> pickLength(0, 12);
    std::uniform_int_distribution<std::size_t> pickChar(0, alphabet.size() - 1);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string input;
        for (std::size_t n = pickLength(gen); n > 0; --n)
            input += alphabet[pickChar(gen)];
        std::istringstream in(input);
        symbol s("q", 5);
        in >> s;
        if (in.fail()) {
            ASSERT_EQ(Text(s), "q[5]") << input;
            continue;
        }
        ++accepted;
        in.clear();
        const std::string rest(std::istreambuf_iterator<char>(in), {});
        // What was read is the input without its unread tail: for "xy[1]+" the rest is "+", which
        // leaves "xy[1]".
        std::string consumed = input.substr(0, input.size() - rest.size());
        // An empty index list is accepted but not printed, so a consumed "x[]" is cut to "x"
        // before the comparison.
        if (consumed.size() >= 2 && consumed.compare(consumed.size() - 2, 2, "[]") == 0)
            consumed.resize(consumed.size() - 2);
        ASSERT_EQ(Text(s), consumed) << input;
    }
    // Without this minimum, a reader that refused every text would pass the loop above.
    EXPECT_GT(accepted, 1000);
}

TEST(Symbol, ReadingFromAFailedStreamDoesNothing)
{
    std::istringstream in("x[1]");
    in.setstate(std::ios_base::failbit);
    symbol s("q");
    in >> s;
    EXPECT_EQ(Text(s), "q");
    // The state must be cleared first, as peek() returns end-of-file on a failed stream. The "x"
    // still in front then shows that nothing was consumed.
    in.clear();
    EXPECT_EQ(in.peek(), 'x');
}

TEST(Symbol, RangeOfTwoSymbolsVariesTheLastPositionFastest)
{
    // The ranges of the positions are combined: 2 values times 3 give 6 symbols.
    EXPECT_EQ(Texts(SymbolRange(symbol("x", 1, 1), symbol("x", 2, 3))),
              "x[1,1] x[1,2] x[1,3] x[2,1] x[2,2] x[2,3]");
    EXPECT_EQ(Texts(SymbolRange(symbol("x", 2), symbol("x", 2))), "x[2]");
    // Without indices there is nothing to vary, and the range is the one symbol itself.
    EXPECT_EQ(Texts(SymbolRange(symbol("x"), symbol("x"))), "x");
    EXPECT_EQ(Texts(SymbolRange(symbol("y", 5, -1), symbol("y", 5, 1))), "y[5,-1] y[5,0] y[5,1]");
    // The range ends at the largest index, so a loop that stepped past its last value before
    // stopping would overflow.
    EXPECT_EQ(Texts(SymbolRange(symbol("z", 2147483646), symbol("z", 2147483647))),
              "z[2147483646] z[2147483647]");
    EXPECT_EQ(Texts(SymbolRange(symbol("z", -2147483647 - 1), symbol("z", -2147483647))),
              "z[-2147483648] z[-2147483647]");
    const std::vector<symbol> cube = SymbolRange(symbol("c", std::vector<std::int32_t>{0, 0, 0}),
                                                 symbol("c", std::vector<std::int32_t>{2, 3, 4}));
    ASSERT_EQ(cube.size(), 3u * 4u * 5u);
    // Each symbol must be strictly greater than the one before, so the list is sorted and has no
    // duplicates.
    for (std::size_t i = 1; i < cube.size(); ++i)
        EXPECT_LT(cmp(cube[i - 1], cube[i]), 0) << i;
    EXPECT_EQ(Text(cube.front()), "c[0,0,0]");
    EXPECT_EQ(Text(cube.back()), "c[2,3,4]");
}

TEST(Symbol, RangeRefusesIncompatibleOrOversizedBounds)
{
    const std::string where = "SymbolRange(sym1,sym2)";
    struct Case
    {
        symbol first;
        symbol last;
        ERR::ID code;
    };
    // Heads and numbers of indices must match, and each position needs its own lower bound <=
    // upper bound: x[1,5] to x[2,3] is refused although x[1,5] sorts first. The size limit is met
    // closely: 1 to 268435456 gives one symbol too many, and so does 16384 * 16384 = 268435456.
    const Case cases[] = {
        {symbol("x", 1), symbol("y", 2), ERR::BadSymbolRange},
        {symbol("x", 1), symbol("x", 1, 2), ERR::BadSymbolRange},
        {symbol("x"), symbol("x", 1), ERR::BadSymbolRange},
        {symbol("x", 3), symbol("x", 1), ERR::BadSymbolRange},
        {symbol("x", 1, 5), symbol("x", 2, 3), ERR::BadSymbolRange},
        // One position spanning 2^31 or more values.
        {symbol("x", 0), symbol("x", 2147483647), ERR::ArgTooBig},
        {symbol("x", -2147483647 - 1), symbol("x", 2147483647), ERR::ArgTooBig},
        {symbol("x", -1), symbol("x", 2147483646), ERR::ArgTooBig},
        // Spans that fit one position but give more than 268435455 symbols.
        {symbol("x", 0), symbol("x", 2147483646), ERR::ArgTooBig},
        {symbol("x", 1), symbol("x", 268435456), ERR::ArgTooBig},
        {symbol("x", 1, 1), symbol("x", 20000, 20000), ERR::ArgTooBig},
        {symbol("x", 1, 1), symbol("x", 16384, 16384), ERR::ArgTooBig},
        // The span check comes before the order check of a later position.
        {symbol("x", 0, 5), symbol("x", 2147483647, 3), ERR::ArgTooBig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.first) + " to " + Text(c.last));
        ExpectError([&] { SymbolRange(c.first, c.last); }, c.code, where);
    }
}

TEST(Symbol, RangeOfOneHeadAndTwoBounds)
{
    EXPECT_EQ(Texts(SymbolRange("x", 1, 4)), "x[1] x[2] x[3] x[4]");
    EXPECT_EQ(Texts(SymbolRange("x", -1, 1)), "x[-1] x[0] x[1]");
    EXPECT_EQ(Texts(SymbolRange("x", 7, 7)), "x[7]");
    // Order and size errors carry the name of the form with two symbols, and a bad head that of
    // the symbol constructor. Only an index that does not fit is reported under the name of this
    // form.
    ExpectError([] { SymbolRange("x", 4, 1); }, ERR::BadSymbolRange, "SymbolRange(sym1,sym2)");
    ExpectError([] { SymbolRange("x", 2147483648u, 1); }, ERR::BadSymbolIndex,
                "SymbolRange(hd,ind1,ind2)");
    ExpectError([] { SymbolRange("x", 1, 2147483648u); }, ERR::BadSymbolIndex,
                "SymbolRange(hd,ind1,ind2)");
    // The index check precedes the head check.
    ExpectError([] { SymbolRange("1", 1, 2147483648u); }, ERR::BadSymbolIndex,
                "SymbolRange(hd,ind1,ind2)");
    ExpectError([] { SymbolRange("x1", 1, 2); }, ERR::BadSymbolHead, "symbol(head, index)");
    ExpectError([] { SymbolRange("x", -2147483647 - 1, 2147483647); }, ERR::ArgTooBig,
                "SymbolRange(sym1,sym2)");
}

TEST(Symbol, ListsOfHeads)
{
    EXPECT_EQ(Texts(SymbolList("x")), "x");
    EXPECT_EQ(Texts(SymbolList("x", "y")), "x y");
    EXPECT_EQ(Texts(SymbolList("x", "y", "z")), "x y z");
    // The heads keep the order in which they are given; nothing is sorted.
    EXPECT_EQ(Texts(SymbolList("d", "c", "b", "a")), "d c b a");
    // A repeated head stays in the list, as finding duplicates is left to AreDistinct.
    EXPECT_EQ(Texts(SymbolList(std::vector<std::string>{"u", "v", "w", "u"})), "u v w u");
    EXPECT_TRUE(SymbolList(std::vector<std::string>{}).empty());
    ExpectError([] { SymbolList("x", "y", "z9"); }, ERR::BadSymbolHead, "symbol(head)");
    ExpectError(
        [] {
            SymbolList(std::vector<std::string>{"x", ""});
        },
        ERR::BadSymbolHead, "symbol(head)");
}

TEST(Symbol, DistinctnessAndArityConsistency)
{
    struct Case
    {
        std::vector<symbol> list;
        bool distinct;
        bool arityConsistent;
    };
    // The two checks are independent. Distinctness compares whole symbols, so x[1] and x[1,2] are
    // distinct; arity consistency asks that equal heads have equally many indices, so the same
    // pair fails it, as do x and x[0]. Equal symbols are also placed apart, with another between
    // them, and an empty list passes both.
    const Case cases[] = {
        {{}, true, true},
        {{symbol("x")}, true, true},
        {SymbolList("x", "y", "x"), false, true},
        {{symbol("x", 1), symbol("y"), symbol("x", 1, 2)}, true, false},
        {{symbol("x", 1), symbol("x", 2), symbol("y")}, true, true},
        {{symbol("x", 1, 2), symbol("y"), symbol("x", 1, 2)}, false, true},
        {{symbol("x"), symbol("x", 0)}, true, false},
        {{symbol("b", 1), symbol("a"), symbol("b", 1), symbol("b")}, false, false},
        {SymbolRange("x", 1, 50), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Texts(c.list));
        EXPECT_EQ(AreDistinct(c.list), c.distinct);
        EXPECT_EQ(AreArityConsistent(c.list), c.arityConsistent);
    }
}

} // namespace
} // namespace Zarta
