// Tests of the lexer's tokens and keyword table: token types, tokens, keyword classification,
// character descriptions and identifier validation.
#include "frontend/Tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Zarta::LexerNS {
namespace {

// A position at index in a fresh line with the given chars (which the caller gives their
// newline, as the lexer would).
SourcePosition positionIn(const std::string& chars, std::int32_t index)
{
    // The position shares ownership of the new Line through its reference count, so callers keep
    // the line alive just by keeping a position in it.
    return SourcePosition(new Line(1, chars, nullptr), index);
}

// Changes a copy and touches only the bytes a to z, so digits, underscores and bytes above 127
// pass through whatever the locale is.
std::string asciiUpperCase(std::string text)
{
    // Shifts by the distance between the two alphabets: 'f' is 102, and 102 - 97 + 65 gives 70,
    // which is 'F'.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The counterpart of asciiUpperCase. It gives the tests their own lower-case form to hold against
// the one stored in the keyword table.
std::string asciiLowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// One expected row of the enumeration. The number is written out by hand so that it can be checked
// against the value the enumerator really has.
struct TokenTypeName
{
    TokenType type;
    std::int32_t number;
    const char* name;
};

// The # operator turns the enumerator into its own spelling, so type and name cannot drift apart:
// ZARTA_TT(TT_AND, 1) becomes {TT_AND, 1, "TT_AND"}.
#define ZARTA_TT(type, number)                                                                     \
    {                                                                                              \
        type, number, #type                                                                        \
    }

// Every token type with its required number and its name.
const std::vector<TokenTypeName>& allTokenTypes()
{
    // Row i must describe the type numbered i, because the keyword table tests use a token type's
    // number as an index into this vector. A new type therefore has to be inserted at its
    // alphabetical place and the later rows renumbered.
    static const std::vector<TokenTypeName> types = {
        ZARTA_TT(TT_ALIAS, 0),
        ZARTA_TT(TT_AND, 1),
        ZARTA_TT(TT_ASSIGN, 2),
        ZARTA_TT(TT_BLOCK, 3),
        ZARTA_TT(TT_BREAK, 4),
        ZARTA_TT(TT_CARTESIAN_PRODUCT, 5),
        ZARTA_TT(TT_CATCH, 6),
        ZARTA_TT(TT_CIAO, 7),
        ZARTA_TT(TT_CLEAR, 8),
        ZARTA_TT(TT_CLOSED_PAREN, 9),
        ZARTA_TT(TT_CLOSED_SQUARE, 10),
        ZARTA_TT(TT_COLON, 11),
        ZARTA_TT(TT_COLONCOLON, 12),
        ZARTA_TT(TT_COMMA, 13),
        ZARTA_TT(TT_COMPATIBILITY_MARKER, 14),
        ZARTA_TT(TT_CONTINUE, 15),
        ZARTA_TT(TT_DEFINE, 16),
        ZARTA_TT(TT_DEGLEX, 17),
        ZARTA_TT(TT_DEGREVLEX, 18),
        ZARTA_TT(TT_DELETE, 19),
        ZARTA_TT(TT_DESCRIBE, 20),
        ZARTA_TT(TT_DESTROY, 21),
        ZARTA_TT(TT_DO, 22),
        ZARTA_TT(TT_DOT, 23),
        ZARTA_TT(TT_DOTDOT, 24),
        ZARTA_TT(TT_DOTDOTDOT, 25),
        ZARTA_TT(TT_ELIF, 26),
        ZARTA_TT(TT_ELSE, 27),
        ZARTA_TT(TT_END, 28),
        ZARTA_TT(TT_ENDALIAS, 29),
        ZARTA_TT(TT_ENDBLOCK, 30),
        ZARTA_TT(TT_ENDCATCH, 31),
        ZARTA_TT(TT_ENDDEFINE, 32),
        ZARTA_TT(TT_ENDFOR, 33),
        ZARTA_TT(TT_ENDFOREACH, 34),
        ZARTA_TT(TT_ENDIF, 35),
        ZARTA_TT(TT_ENDLAMBDA, 36),
        ZARTA_TT(TT_ENDPACKAGE, 37),
        ZARTA_TT(TT_ENDREPEAT, 38),
        ZARTA_TT(TT_ENDTRY, 39),
        ZARTA_TT(TT_ENDUSING, 40),
        ZARTA_TT(TT_ENDWHILE, 41),
        ZARTA_TT(TT_EOF, 42),
        ZARTA_TT(TT_EQUAL, 43),
        ZARTA_TT(TT_EXPORT, 44),
        ZARTA_TT(TT_FALSE, 45),
        ZARTA_TT(TT_FLOAT_LITERAL, 46),
        ZARTA_TT(TT_FOR, 47),
        ZARTA_TT(TT_FOREACH, 48),
        ZARTA_TT(TT_GE, 49),
        ZARTA_TT(TT_GT, 50),
        ZARTA_TT(TT_HELP, 51),
        ZARTA_TT(TT_IDENTIFIER, 52),
        ZARTA_TT(TT_IF, 53),
        ZARTA_TT(TT_IMPORTBYREF, 54),
        ZARTA_TT(TT_IMPORTBYVALUE, 55),
        ZARTA_TT(TT_IN, 56),
        ZARTA_TT(TT_INT_LITERAL, 57),
        ZARTA_TT(TT_ISDEFINED, 58),
        ZARTA_TT(TT_ISIN, 59),
        ZARTA_TT(TT_LAMBDA, 60),
        ZARTA_TT(TT_LE, 61),
        ZARTA_TT(TT_LEX, 62),
        ZARTA_TT(TT_LOAD, 63),
        ZARTA_TT(TT_LT, 64),
        ZARTA_TT(TT_MINUS, 65),
        ZARTA_TT(TT_MOD, 66),
        ZARTA_TT(TT_NOT, 67),
        ZARTA_TT(TT_NOT_EQUAL, 68),
        ZARTA_TT(TT_ON, 69),
        ZARTA_TT(TT_OPEN_PAREN, 70),
        ZARTA_TT(TT_OPEN_SQUARE, 71),
        ZARTA_TT(TT_OPT, 72),
        ZARTA_TT(TT_OR, 73),
        ZARTA_TT(TT_PACKAGE, 74),
        ZARTA_TT(TT_PACKAGE_NAME, 75),
        ZARTA_TT(TT_PIPE, 76),
        ZARTA_TT(TT_PLUS, 77),
        ZARTA_TT(TT_POSTO, 78),
        ZARTA_TT(TT_POWER, 79),
        ZARTA_TT(TT_PRINT, 80),
        ZARTA_TT(TT_PRINTLN, 81),
        ZARTA_TT(TT_PROTECT, 82),
        ZARTA_TT(TT_QUIT, 83),
        ZARTA_TT(TT_RECORD, 84),
        ZARTA_TT(TT_REF, 85),
        ZARTA_TT(TT_REPEAT, 86),
        ZARTA_TT(TT_RETURN, 87),
        ZARTA_TT(TT_RING_ASSIGN, 88),
        ZARTA_TT(TT_SEMICOLON, 89),
        ZARTA_TT(TT_SET, 90),
        ZARTA_TT(TT_SKIP, 91),
        ZARTA_TT(TT_SLASH, 92),
        ZARTA_TT(TT_SOURCE, 93),
        ZARTA_TT(TT_SOURCE_AS_LSHIFT, 94),
        ZARTA_TT(TT_STAR, 95),
        ZARTA_TT(TT_STEP, 96),
        ZARTA_TT(TT_STRING_LITERAL, 97),
        ZARTA_TT(TT_THEN, 98),
        ZARTA_TT(TT_TIME, 99),
        ZARTA_TT(TT_TO, 100),
        ZARTA_TT(TT_TOPLEVEL, 101),
        ZARTA_TT(TT_TOPOS, 102),
        ZARTA_TT(TT_TRUE, 103),
        ZARTA_TT(TT_TRY, 104),
        ZARTA_TT(TT_UNPROTECT, 105),
        ZARTA_TT(TT_UNSET, 106),
        ZARTA_TT(TT_UNTIL, 107),
        ZARTA_TT(TT_UPONERROR, 108),
        ZARTA_TT(TT_USE, 109),
        ZARTA_TT(TT_USING, 110),
        ZARTA_TT(TT_VAR, 111),
        ZARTA_TT(TT_WEIGHTS, 112),
        ZARTA_TT(TT_WHILE, 113),
        ZARTA_TT(TT_XEL, 114),
    };
    // The vector is a function-local static, so the reference stays valid after the call and
    // repeated calls do not build it again.
    return types;
}

#undef ZARTA_TT

// The token types that are written as symbols or literals rather than as a keyword.
const std::set<TokenType> nonKeywordTypes = {
    TT_ASSIGN,       TT_CARTESIAN_PRODUCT,
    TT_CLOSED_PAREN, TT_CLOSED_SQUARE,
    TT_COLON,        TT_COLONCOLON,
    TT_COMMA,        TT_COMPATIBILITY_MARKER,
    TT_DOT,          TT_DOTDOT,
    TT_DOTDOTDOT,    TT_EOF,
    TT_EQUAL,        TT_FLOAT_LITERAL,
    TT_GE,           TT_GT,
    TT_HELP,         TT_IDENTIFIER,
    TT_INT_LITERAL,  TT_LE,
    TT_LT,           TT_MINUS,
    TT_MOD,          TT_NOT_EQUAL,
    TT_OPEN_PAREN,   TT_OPEN_SQUARE,
    TT_PACKAGE_NAME, TT_PIPE,
    TT_PLUS,         TT_POWER,
    TT_RING_ASSIGN,  TT_SEMICOLON,
    TT_SLASH,        TT_SOURCE_AS_LSHIFT,
    TT_STAR,         TT_STRING_LITERAL,
};

// The casing warning for DEFINE outside and inside backward-compatibility mode.
const char* const defineWarning =
    "DEFINE recognized as the keyword Define; use \"Define\" or \"define\" to avoid this warning "
    "(note: in Zarta4 compatibility mode, only the former casing is allowed)";
// In compatibility mode the advice offers only "Define" and moves the lower-case form into the
// note, whereas the other text offers both forms at once.
const char* const defineWarningInCompatibilityMode =
    "DEFINE recognized as the keyword Define; use \"Define\" to avoid this warning (note: outside "
    "Zarta4 compatibility mode, \"define\" is allowed too)";

// ---------------------------------------------------------------------------------------------
// Token types

TEST(TokenType, NumbersFollowTheAlphabeticalOrderOfNames)
{
    const std::vector<TokenTypeName>& types = allTokenTypes();
    // Stops the test here when a row and the enumeration's count disagree, since the row-by-row
    // checks below would then not cover the whole enumeration. The rows run from 0 to 114, so the
    // count has to be 115.
    ASSERT_EQ(types.size(), tokenTypeCount);
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i].name);
        // Ties the real enumerator value to the handwritten number. The next check ties that
        // number to the row index, so together they rule out gaps and repeated values.
        EXPECT_EQ(static_cast<std::int32_t>(types[i].type), types[i].number);
        EXPECT_EQ(types[i].number, static_cast<std::int32_t>(i));
        // The first row has no predecessor, and i - 1 would wrap round to a huge index because i
        // is unsigned.
        if (i > 0) {
            // The names are wrapped in std::string so that their characters are compared and not
            // their addresses. The order is strict, and a name that begins another one sorts
            // first, as TT_NOT does before TT_NOT_EQUAL.
            EXPECT_LT(std::string(types[i - 1].name), std::string(types[i].name));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Keyword table

TEST(KeywordTable, HasDistinctLowerCaseNamesComputedFromTheNames)
{
    const auto& table = keywordTable();
    // These 79 keywords and the 36 types in nonKeywordTypes add up to the 115 token types, so
    // adding a keyword changes this number too.
    ASSERT_EQ(table.size(), 79u);
    std::set<std::string> lowerCaseNames;
    std::set<TokenType> types;
    for (const KeywordTableEntry& entry : table) {
        SCOPED_TRACE(entry.name);
        // The stored lower-case form must be exactly the written name with its capitals lowered,
        // for example "endfor" for "EndFor".
        EXPECT_EQ(entry.lowerCaseName, asciiLowerCase(entry.name));
        // insert reports false in second when the value was already there. Two keywords with the
        // same lower-case form could not be told apart once casing is ignored.
        EXPECT_TRUE(lowerCaseNames.insert(entry.lowerCaseName).second) << "duplicate";
        // Each keyword has a token type of its own, so a type leads back to a single table entry.
        EXPECT_TRUE(types.insert(entry.tokenType).second) << "duplicate type";
    }
    // Comparing addresses shows that a second call returns the same object and not an equal copy.
    EXPECT_EQ(&keywordTable(), &table) << "the table is built once";
}

// Checks the keyword table against the list of types from both sides: first each entry's type must
// carry the entry's name, then each type must fall into exactly one of the two groups.
TEST(KeywordTable, EveryTypeIsNamedAfterItsKeywordAndSymbolTypesAreNoKeywords)
{
    const std::vector<TokenTypeName>& types = allTokenTypes();
    std::set<TokenType> keywordTypes;
    for (const KeywordTableEntry& entry : keywordTable()) {
        SCOPED_TRACE(entry.name);
        const auto number = static_cast<std::size_t>(entry.tokenType);
        // Must be an ASSERT, because the next line indexes the vector with this number and would
        // read past its end if the test went on.
        ASSERT_LT(number, types.size());
        // The rule is "TT_" plus the keyword in capitals, so EndFor must have the type named
        // TT_ENDFOR.
        EXPECT_EQ(std::string(types[number].name), "TT_" + asciiUpperCase(entry.name));
        keywordTypes.insert(entry.tokenType);
    }
    // A set silently drops repeated values, so this count also shows that no type was listed twice
    // in nonKeywordTypes.
    EXPECT_EQ(nonKeywordTypes.size(), 36u);
    for (const TokenTypeName& type : types) {
        SCOPED_TRACE(type.name);
        // Two booleans that differ mean exactly one is true. The check fails for a type found in
        // both sets as well as for a type found in neither.
        EXPECT_NE(keywordTypes.count(type.type) == 1, nonKeywordTypes.count(type.type) == 1)
            << "every type is either a keyword or written otherwise";
    }
}

// ---------------------------------------------------------------------------------------------
// Tokens

TEST(Token, LexemeIsTheSourceTextOfItsRange)
{
    // Indexes in this line count from 0: x is at 0, := at 2 and 3, "ab" at 5 to 8, 'c' at 12 to
    // 14, $pkg/sub at 16 to 23, the semicolon at 24 and the closing parenthesis at 25.
    boost::intrusive_ptr<Line> line(new Line(3, "x := \"ab\" + 'c' $pkg/sub;)\n", nullptr));
    boost::intrusive_ptr<Line> second(new Line(4, "next\"\"\"\n", nullptr));
    // The link lets a range that starts in the first line be followed into the second. The last
    // case below depends on it.
    line->next = second;
    struct Case
    {
        TokenType type;
        SourcePosition begin;
        // The end is inclusive: it is the position of the token's last character, so a
        // one-character token has equal begin and end.
        SourcePosition end;
        std::string lexeme;
    };
    // The last case spans two lines and expects the newline between them in the lexeme. It also
    // gives a string literal type to text that starts with $, which shows that a token takes its
    // type as given and does not compare it with the text.
    const std::vector<Case> cases = {
        {TT_IDENTIFIER, SourcePosition(line, 0), SourcePosition(line, 0), "x"},
        {TT_ASSIGN, SourcePosition(line, 2), SourcePosition(line, 3), ":="},
        {TT_STRING_LITERAL, SourcePosition(line, 5), SourcePosition(line, 8), "\"ab\""},
        {TT_STRING_LITERAL, SourcePosition(line, 12), SourcePosition(line, 14), "'c'"},
        {TT_PACKAGE_NAME, SourcePosition(line, 16), SourcePosition(line, 23), "$pkg/sub"},
        {TT_CLOSED_PAREN, SourcePosition(line, 25), SourcePosition(line, 25), ")"},
        {TT_STRING_LITERAL, SourcePosition(line, 16), SourcePosition(second, 6),
         "$pkg/sub;)\nnext\"\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lexeme);
        const Token token(c.type, c.begin, c.end);
        EXPECT_EQ(token.getType(), c.type);
        EXPECT_EQ(token.getBegin(), c.begin);
        EXPECT_EQ(token.getEnd(), c.end);
        EXPECT_EQ(token.getLexeme(), c.lexeme);
    }
}

// The copy is made by assignment, and then everything else that refers to the line is let go, so
// the checks at the end read the line through the copy alone.
TEST(Token, CopyKeepsTypeRangeAndSourceLine)
{
    SourcePosition begin = positionIn("abc\n", 0);
    // Starts with a different type and a one-character range, so the checks below can pass only if
    // the assignment replaces both the type and the end.
    Token copy(TT_PLUS, begin, begin);
    {
        // Lives in an inner scope so that it is destroyed before the copy is examined.
        const Token original(TT_IDENTIFIER, begin, SourcePosition(begin.getLine(), 2));
        copy = original;
    }
    begin = endOfFilePosition(); // the copy alone now holds the line
    EXPECT_EQ(copy.getType(), TT_IDENTIFIER);
    EXPECT_EQ(copy.getBegin().getPositionInLine(), 0);
    EXPECT_EQ(copy.getEnd().getPositionInLine(), 2);
    // Both ends must still refer to the same Line object, not to two lines with equal text.
    EXPECT_EQ(copy.getBegin().getLine(), copy.getEnd().getLine());
    EXPECT_EQ(copy.getLexeme(), "abc");
}

// Each EXPECT_DEATH runs its statement in a child process and matches the pattern against its
// error output, so the test goes on after every abort. The star is escaped because the pattern is
// a regular expression.
TEST(Token, ConstructorRejectsEndOfInputTypeAndNulCharacters)
{
    const SourcePosition letter = positionIn("a\n", 0);
    // The explicit length 4 is needed because a string built from a plain literal would end at the
    // first NUL. Index 1 is the NUL between a and b.
    const SourcePosition nulInLine = positionIn(std::string("a\0b\n", 4), 1);
    EXPECT_DEATH(Token(TT_EOF, letter, letter), "Assertion failed: type!=TT_EOF");
    // The end of file and a NUL inside a line are refused by the same check, as both positions
    // read as a zero character.
    EXPECT_DEATH(Token(TT_IDENTIFIER, endOfFilePosition(), letter), "Assertion failed: \\*begin");
    EXPECT_DEATH(Token(TT_IDENTIFIER, nulInLine, letter), "Assertion failed: \\*begin");
    // Here the begin is a valid letter, so the check on the end is the one that fires.
    EXPECT_DEATH(Token(TT_IDENTIFIER, letter, endOfFilePosition()), "Assertion failed: \\*end");
    EXPECT_DEATH(Token(TT_IDENTIFIER, letter, nulInLine), "Assertion failed: \\*end");
}

TEST(Token, EndOfFileTokenIsOneObjectAtTheEndOfFilePosition)
{
    const Token& eof = endOfFileToken();
    // The same address on both calls shows that there is one shared end-of-file token.
    EXPECT_EQ(&endOfFileToken(), &eof);
    EXPECT_EQ(eof.getType(), TT_EOF);
    EXPECT_EQ(eof.getBegin(), endOfFilePosition());
    EXPECT_EQ(eof.getEnd(), endOfFilePosition());
    EXPECT_EQ(eof.getLexeme(), "<end of file>");

    // Copying is allowed although the constructor that takes a type and a range refuses TT_EOF.
    const Token copy = eof;
    EXPECT_EQ(copy.getType(), TT_EOF);
    EXPECT_EQ(copy.getBegin(), endOfFilePosition());
    EXPECT_EQ(copy.getLexeme(), "<end of file>");
}

// ---------------------------------------------------------------------------------------------
// Keyword classification

TEST(ClassifyWord, AcceptsWrittenAndLowerCaseFormsAndWarnsOnOtherCasings)
{
    // One call of classifyWord with its expected result. An empty warning means that the word must
    // be accepted silently.
    struct Case
    {
        std::string word;
        std::int32_t level;
        bool compatibilityMode;
        TokenType type;
        std::string warning;
    };
    std::vector<Case> cases;
    // The words in this loop give the same result at all levels from 0 to 3. TRUE and FALSE depend
    // on the level and are added separately below.
    for (std::int32_t level = 0; level <= 3; ++level) {
        for (bool mode : {false, true}) {
            // The lower-case form is silent in both modes; the mode changes only the wording of a
            // warning, not the token type.
            cases.push_back({"define", level, mode, TT_DEFINE, ""});
            cases.push_back({"Define", level, mode, TT_DEFINE, ""});
            cases.push_back({"DEFINE", level, mode, TT_DEFINE,
                             mode ? defineWarningInCompatibilityMode : defineWarning});
            // RECORD in capitals is an ordinary identifier at any level and in both modes. The
            // exception covers just this spelling: "rEcOrD" below is still the keyword and draws a
            // warning.
            cases.push_back({"RECORD", level, mode, TT_IDENTIFIER, ""});
            cases.push_back({"Record", level, mode, TT_RECORD, ""});
            cases.push_back({"record", level, mode, TT_RECORD, ""});
            cases.push_back({"x", level, mode, TT_IDENTIFIER, ""});
            // Only a whole word can be a keyword, so a leading underscore or an extra letter, as
            // in "Defines", makes it an identifier.
            cases.push_back({"_if", level, mode, TT_IDENTIFIER, ""});
            cases.push_back({"Defines", level, mode, TT_IDENTIFIER, ""});
            cases.push_back({"true", level, mode, TT_TRUE, ""});
            cases.push_back({"False", level, mode, TT_FALSE, ""});
        }
        // Mixed casing still gives the keyword, and the warning quotes the word as it was typed,
        // followed by the keyword's proper spelling.
        cases.push_back({"DeFine", level, false, TT_DEFINE,
                         "DeFine recognized as the keyword Define; use \"Define\" or \"define\" "
                         "to avoid this warning (note: in Zarta4 compatibility mode, only the "
                         "former casing is allowed)"});
        cases.push_back({"DeFine", level, true, TT_DEFINE,
                         "DeFine recognized as the keyword Define; use \"Define\" to avoid this "
                         "warning (note: outside Zarta4 compatibility mode, \"define\" is allowed "
                         "too)"});
        cases.push_back({"endforeach", level, false, TT_ENDFOREACH, ""});
        cases.push_back({"ENDFOR", level, false, TT_ENDFOR,
                         "ENDFOR recognized as the keyword EndFor; use \"EndFor\" or \"endfor\" "
                         "to avoid this warning (note: in Zarta4 compatibility mode, only the "
                         "former casing is allowed)"});
        cases.push_back({"rEcOrD", level, true, TT_RECORD,
                         "rEcOrD recognized as the keyword Record; use \"Record\" to avoid this "
                         "warning (note: outside Zarta4 compatibility mode, \"record\" is allowed "
                         "too)"});
    }
    // Up to level 2 the all-capital forms of the two truth values are accepted silently. The two
    // cases after this loop show that level 3 adds the warning, once for each mode.
    for (std::int32_t level = 0; level <= 2; ++level) {
        for (bool mode : {false, true}) {
            cases.push_back({"TRUE", level, mode, TT_TRUE, ""});
            cases.push_back({"FALSE", level, mode, TT_FALSE, ""});
        }
    }
    cases.push_back({"TRUE", 3, false, TT_TRUE,
                     "TRUE recognized as the keyword True; use \"True\" or \"true\" to avoid this "
                     "warning (note: in Zarta4 compatibility mode, only the former casing is "
                     "allowed)"});
    cases.push_back({"FALSE", 3, true, TT_FALSE,
                     "FALSE recognized as the keyword False; use \"False\" to avoid this warning "
                     "(note: outside Zarta4 compatibility mode, \"false\" is allowed too)"});
    // Words that read like names but are keywords.
    cases.push_back({"Xel", 2, false, TT_XEL, ""});
    cases.push_back({"PosTo", 2, false, TT_POSTO, ""});
    cases.push_back({"ToPos", 2, false, TT_TOPOS, ""});
    cases.push_back({"Lex", 2, false, TT_LEX, ""});
    cases.push_back({"DegLex", 2, false, TT_DEGLEX, ""});
    cases.push_back({"DegRevLex", 2, false, TT_DEGREVLEX, ""});

    // The trace names the word, level and mode, since the same word occurs many times in the list
    // and a bare mismatch would not tell which case failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word + " at level " + std::to_string(c.level) +
                     (c.compatibilityMode ? " in compatibility mode" : ""));
        const WordClassification result = classifyWord(c.word, c.level, c.compatibilityMode);
        EXPECT_EQ(result.tokenType, c.type);
        EXPECT_EQ(result.warning, c.warning);
    }
}

// Runs through the whole table, so a newly added keyword is covered without a new case. The test
// above fixes the full warning texts; this one checks their common start.
TEST(ClassifyWord, RecognisesEveryKeywordInAnyCasing)
{
    for (const KeywordTableEntry& entry : keywordTable()) {
        const std::string upper = asciiUpperCase(entry.name);
        for (std::int32_t level = 0; level <= 3; ++level) {
            for (bool mode : {false, true}) {
                SCOPED_TRACE(entry.name + " at level " + std::to_string(level) +
                             (mode ? " in compatibility mode" : ""));
                // The spelling in the table and its lower-case form must both be accepted without
                // a warning, whatever the level and mode.
                for (const std::string& silent : {entry.name, entry.lowerCaseName}) {
                    const WordClassification result = classifyWord(silent, level, mode);
                    EXPECT_EQ(result.tokenType, entry.tokenType) << silent;
                    EXPECT_EQ(result.warning, "") << silent;
                }
                // At level 3 every all-capital form but RECORD draws the casing warning.
                if (level != 3 || upper == "RECORD")
                    continue;
                const WordClassification result = classifyWord(upper, level, mode);
                EXPECT_EQ(result.tokenType, entry.tokenType);
                // Stops after the first suggested spelling, where the texts for the two modes
                // part. For DEFINE it is: DEFINE recognized as the keyword Define; use "Define"
                // and a space.
                const std::string start = upper + " recognized as the keyword " + entry.name +
                                          "; use \"" + entry.name + "\" ";
                // substr cuts at the end of a shorter string, so a missing warning shows up as a
                // failed comparison and not as an exception.
                EXPECT_EQ(result.warning.substr(0, start.size()), start);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Character descriptions and identifier validation

TEST(DescribeChar, NamesEveryKindOfByte)
{
    struct Case
    {
        char byte;
        std::string description;
    };
    // Space and the four control bytes at the top have names of their own, other printable bytes
    // stand in quotes, and the rest show their code. The byte 127 is quoted too. Codes above 127
    // are expected as positive numbers even where char is signed, so 233 must not appear as -23.
    const std::vector<Case> cases = {
        {'\0', "<end of file>"},
        {'\t', "<tab>"},
        {'\n', "<newline>"},
        {'\r', "<carriage return>"},
        {' ', "<space>"},
        {'{', "\"{\""},
        {'!', "\"!\""},
        {'"', "\"\"\""},
        {'~', "\"~\""},
        {'\x7f', "\"\x7f\""},
        {'\x07', "<unprintable char (code=7)>"},
        {'\x01', "<unprintable char (code=1)>"},
        {'\x0b', "<unprintable char (code=11)>"},
        {'\x1f', "<unprintable char (code=31)>"},
        {static_cast<char>(233), "<unprintable char (code=233)>"},
        {static_cast<char>(128), "<unprintable char (code=128)>"},
        {static_cast<char>(255), "<unprintable char (code=255)>"},
        {static_cast<char>(254), "<unprintable char (code=254)>"},
    };
    for (const Case& c : cases) {
        // The cast to unsigned char makes the trace show 255 and not -1 on platforms where char is
        // signed.
        SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(c.byte)));
        // The byte is appended as a single char, so a NUL stays in the string. It lands at index
        // 1, behind the "a" and before the newline.
        EXPECT_EQ(describeChar(positionIn(std::string("a") + c.byte + "\n", 1)), c.description);
    }
    // The real end of file is described just like a NUL byte inside a line, the first case above.
    EXPECT_EQ(describeChar(endOfFilePosition()), "<end of file>");
    // Three characters are the brace and its two quotes, so nothing else is added around a
    // printable character.
    EXPECT_EQ(describeChar(positionIn("{\n", 0)).size(), 3u);
}

// Valid names start with an ASCII letter, go on with letters, digits or underscores, and are not a
// keyword in any casing.
TEST(IsValidIdentifier, AcceptsLetterFirstNamesThatAreNoKeywords)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    // RECORD is refused here although classifyWord treats it as an identifier, so the two
    // functions do not agree on that word. Bytes outside ASCII are refused at the start and later
    // on, and so is a trailing newline. "Records" and "Iff" are valid because a keyword counts
    // only as the whole text.
    const std::vector<Case> cases = {
        {"", false},          {"_x", false},     {"1a", false},     {"If", false},
        {"if", false},        {"IF", false},     {"RECORD", false}, {"TRUE", false},
        {"FALSE", false},     {"record", false}, {"xEL", false},    {"DegRevLex", false},
        {"a-b", false},       {"a b", false},    {"x\n", false},    {"\xc3\xa9t\xc3\xa9", false},
        {"x\xc3\xa9", false}, {"x_1", true},     {"x", true},       {"Z", true},
        {"abc_", true},       {"A1b2_C3", true}, {"Records", true}, {"Iff", true},
    };
    for (const Case& c : cases) {
        // The quotes make the empty text and those with blanks visible in a failure message.
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(isValidIdentifier(c.text), c.valid);
    }
}

} // namespace
} // namespace Zarta::LexerNS
