// The tokens, the keyword table and the classification of words, and the descriptions of
// characters for messages.
#include "frontend/Tokens.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace Zarta::LexerNS {

namespace {

// text with its ASCII letters lower-cased; every other byte is kept.
std::string toAsciiLowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whether some keyword has length letters; a word of any other length is no keyword, which
// spares most identifiers the search of the table.
bool isKeywordLength(std::size_t length)
{
    // Bit n is set when a keyword has n letters; every keyword is shorter than 64.
    static const std::uint64_t lengths = [] {
        std::uint64_t bits = 0;
        for (const KeywordTableEntry& entry : keywordTable())
            bits |= std::uint64_t{1} << entry.name.length();
        return bits;
    }();
    return length < 64 && ((lengths >> length) & 1) != 0;
}

// The entry whose lower-case name is lowerCaseWord, or nullptr.
const KeywordTableEntry* findKeyword(const std::string& lowerCaseWord)
{
    if (!isKeywordLength(lowerCaseWord.length()))
        return nullptr;
    for (const KeywordTableEntry& entry : keywordTable())
        if (entry.lowerCaseName == lowerCaseWord)
            return &entry;
    return nullptr;
}

KeywordTableEntry makeEntry(const char* name, TokenType tokenType)
{
    return KeywordTableEntry{name, toAsciiLowerCase(name), tokenType};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tokens

Token::Token(TokenType tokenType, SourcePosition tokenBegin, SourcePosition tokenEnd)
    : type(tokenType), begin(std::move(tokenBegin)), end(std::move(tokenEnd))
{
    ZARTA_FRONT_END_ASSERT_NAMED(type != TT_EOF, "type!=TT_EOF");
    ZARTA_FRONT_END_ASSERT_NAMED(*begin != '\0', "*begin");
    ZARTA_FRONT_END_ASSERT_NAMED(*end != '\0', "*end");
}

Token::Token(EndOfFileTag) : type(TT_EOF), begin(endOfFilePosition()), end(endOfFilePosition()) {}

std::string Token::getLexeme() const
{
    if (type == TT_EOF)
        return describeChar(begin);
    return begin.stringTo(end);
}

const Token& endOfFileToken()
{
    static const Token* const eofToken = new Token(Token::EndOfFileTag{});
    return *eofToken;
}

// ---------------------------------------------------------------------------------------------
// Keywords

const std::array<KeywordTableEntry, keywordCount>& keywordTable()
{
    static const auto* const table = new std::array<KeywordTableEntry, keywordCount>{{
        makeEntry("Alias", TT_ALIAS),
        makeEntry("And", TT_AND),
        makeEntry("Block", TT_BLOCK),
        makeEntry("Break", TT_BREAK),
        makeEntry("Catch", TT_CATCH),
        makeEntry("Ciao", TT_CIAO),
        makeEntry("Clear", TT_CLEAR),
        makeEntry("Continue", TT_CONTINUE),
        makeEntry("Define", TT_DEFINE),
        makeEntry("DegLex", TT_DEGLEX),
        makeEntry("DegRevLex", TT_DEGREVLEX),
        makeEntry("Delete", TT_DELETE),
        makeEntry("Describe", TT_DESCRIBE),
        makeEntry("Destroy", TT_DESTROY),
        makeEntry("Do", TT_DO),
        makeEntry("Elif", TT_ELIF),
        makeEntry("Else", TT_ELSE),
        makeEntry("End", TT_END),
        makeEntry("EndAlias", TT_ENDALIAS),
        makeEntry("EndBlock", TT_ENDBLOCK),
        makeEntry("EndCatch", TT_ENDCATCH),
        makeEntry("EndDefine", TT_ENDDEFINE),
        makeEntry("EndForeach", TT_ENDFOREACH),
        makeEntry("EndFor", TT_ENDFOR),
        makeEntry("EndLambda", TT_ENDLAMBDA),
        makeEntry("EndIf", TT_ENDIF),
        makeEntry("EndPackage", TT_ENDPACKAGE),
        makeEntry("EndRepeat", TT_ENDREPEAT),
        makeEntry("EndTry", TT_ENDTRY),
        makeEntry("EndUsing", TT_ENDUSING),
        makeEntry("EndWhile", TT_ENDWHILE),
        makeEntry("Export", TT_EXPORT),
        makeEntry("False", TT_FALSE),
        makeEntry("Foreach", TT_FOREACH),
        makeEntry("For", TT_FOR),
        makeEntry("If", TT_IF),
        makeEntry("ImportByRef", TT_IMPORTBYREF),
        makeEntry("ImportByValue", TT_IMPORTBYVALUE),
        makeEntry("In", TT_IN),
        makeEntry("IsDefined", TT_ISDEFINED),
        makeEntry("IsIn", TT_ISIN),
        makeEntry("Lambda", TT_LAMBDA),
        makeEntry("Lex", TT_LEX),
        makeEntry("Load", TT_LOAD),
        makeEntry("Not", TT_NOT),
        makeEntry("On", TT_ON),
        makeEntry("Opt", TT_OPT),
        makeEntry("Or", TT_OR),
        makeEntry("Package", TT_PACKAGE),
        makeEntry("PosTo", TT_POSTO),
        makeEntry("PrintLn", TT_PRINTLN),
        makeEntry("Print", TT_PRINT),
        makeEntry("Protect", TT_PROTECT),
        makeEntry("Quit", TT_QUIT),
        makeEntry("Record", TT_RECORD),
        makeEntry("Ref", TT_REF),
        makeEntry("Repeat", TT_REPEAT),
        makeEntry("Return", TT_RETURN),
        makeEntry("Set", TT_SET),
        makeEntry("Skip", TT_SKIP),
        makeEntry("Source", TT_SOURCE),
        makeEntry("Step", TT_STEP),
        makeEntry("Then", TT_THEN),
        makeEntry("Time", TT_TIME),
        makeEntry("To", TT_TO),
        makeEntry("TopLevel", TT_TOPLEVEL),
        makeEntry("ToPos", TT_TOPOS),
        makeEntry("True", TT_TRUE),
        makeEntry("Try", TT_TRY),
        makeEntry("Unset", TT_UNSET),
        makeEntry("UponError", TT_UPONERROR),
        makeEntry("Until", TT_UNTIL),
        makeEntry("Unprotect", TT_UNPROTECT),
        makeEntry("Use", TT_USE),
        makeEntry("Using", TT_USING),
        makeEntry("Var", TT_VAR),
        makeEntry("Weights", TT_WEIGHTS),
        makeEntry("While", TT_WHILE),
        makeEntry("Xel", TT_XEL),
    }};
    return *table;
}

WordClassification classifyWord(const std::string& word, std::int32_t warningLevel,
                                bool backwardCompatibilityMode)
{
    // NB: "RECORD", "TRUE" and "FALSE" have the lengths of keywords too.
    if (!isKeywordLength(word.length()))
        return {TT_IDENTIFIER, std::string()};
    // The all-capital form names the record type, so it never becomes the keyword Record.
    if (word == "RECORD")
        return {TT_IDENTIFIER, std::string()};
    // The all-capital constants are accepted silently except at the pedantic warning level.
    if (warningLevel != 3) {
        if (word == "TRUE")
            return {TT_TRUE, std::string()};
        if (word == "FALSE")
            return {TT_FALSE, std::string()};
    }
    const std::string lowerCaseWord = toAsciiLowerCase(word);
    const KeywordTableEntry* const entry = findKeyword(lowerCaseWord);
    if (entry == nullptr)
        return {TT_IDENTIFIER, std::string()};
    if (word == entry->name || word == entry->lowerCaseName)
        return {entry->tokenType, std::string()};

    std::string warning =
        word + " recognized as the keyword " + entry->name + "; use \"" + entry->name + "\" ";
    if (backwardCompatibilityMode)
        warning += "to avoid this warning (note: outside Zarta4 compatibility mode, \"" +
                   entry->lowerCaseName + "\" is allowed too)";
    else
        warning += "or \"" + entry->lowerCaseName +
                   "\" to avoid this warning (note: in Zarta4 compatibility mode, only the "
                   "former casing is allowed)";
    return {entry->tokenType, std::move(warning)};
}

// ---------------------------------------------------------------------------------------------
// Services for messages and name checks

std::string describeChar(const SourcePosition& position)
{
    const unsigned char byte = static_cast<unsigned char>(*position);
    switch (byte) {
    case 0:
        return "<end of file>";
    case '\t':
        return "<tab>";
    case '\n':
        return "<newline>";
    case '\r':
        return "<carriage return>";
    case ' ':
        return "<space>";
    default:
        break;
    }
    if (byte >= 33 && byte <= 127)
        return std::string("\"") + static_cast<char>(byte) + "\"";
    // NB: the code is the byte's unsigned value, so that a byte of a UTF-8 sequence or of a
    // binary file is shown as 128 to 255, the number a user finds in a hex dump.
    return "<unprintable char (code=" + std::to_string(static_cast<unsigned>(byte)) + ")>";
}

bool isValidIdentifier(const std::string& text)
{
    if (text.empty() || !isAsciiLetter(text[0]))
        return false;
    for (char c : text)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_')
            return false;
    return findKeyword(toAsciiLowerCase(text)) == nullptr;
}

} // namespace Zarta::LexerNS
