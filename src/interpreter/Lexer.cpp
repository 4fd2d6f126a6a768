// The lexer, its tokens and keyword table, and the error reporter: keyword lookup and
// classification, character descriptions, report formatting and the scanners.
#include "Lexer.h"

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <climits>
#include <ostream>
#include <utility>

namespace Zarta::LexerNS {

namespace {

// Plain comparisons are used, so the result does not depend on the locale, and bytes above 127 are
// simply no letters.
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// text with its ASCII letters lower-cased; every other byte is kept.
std::string toAsciiLowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The entry whose lower-case name is lowerCaseWord, or nullptr.
const KeywordTableEntry* findKeyword(const std::string& lowerCaseWord)
{
    // A linear search by exact comparison: the caller has to lower-case the word first, or a word
    // such as "While" is not found.
    for (const KeywordTableEntry& entry : keywordTable())
        if (entry.lowerCaseName == lowerCaseWord)
            return &entry;
    return nullptr;
}

// Derives the lower-case name from the display name, so the two cannot drift apart: "EndIf" is
// stored with "endif".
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
    // The end-of-file token has its own constructor; an ordinary token may not use that type.
    ZARTA_FRONT_END_ASSERT_NAMED(type != TT_EOF, "type!=TT_EOF");
    // Both ends are inclusive and must lie on real characters. Scanners therefore give back a
    // position that reads as NUL before they build a token.
    ZARTA_FRONT_END_ASSERT_NAMED(*begin != '\0', "*begin");
    ZARTA_FRONT_END_ASSERT_NAMED(*end != '\0', "*end");
}

// Needs a constructor of its own, since the assertions above would reject its type and its
// positions.
Token::Token(EndOfFileTag) : type(TT_EOF), begin(endOfFilePosition()), end(endOfFilePosition()) {}

std::string Token::getLexeme() const
{
    // The end of input has no source text to copy, so its description takes the place of the
    // lexeme.
    if (type == TT_EOF)
        return describeChar(begin);
    return begin.stringTo(end);
}

const Token& endOfFileToken()
{
    // One shared token serves all callers. It is not deleted, so references to it stay valid until
    // the program ends.
    static const Token* const eofToken = new Token(Token::EndOfFileTag{});
    return *eofToken;
}

// ---------------------------------------------------------------------------------------------
// Keywords

const std::array<KeywordTableEntry, keywordCount>& keywordTable()
{
    // The order of the entries does not matter, since findKeyword compares whole words. A new
    // keyword needs keywordCount raised as well, because too many initializers do not compile.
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

// Decides whether a word is a keyword regardless of its case. The display form and the
// all-lower-case form are accepted silently; another casing still gives the keyword, along with a
// warning text that the caller reports. "While" and "while" give no warning, "WHILE" gives one,
// and "whale" is an identifier.
WordClassification classifyWord(const std::string& word, std::int32_t warningLevel,
                                bool backwardCompatibilityMode)
{
    // The all-capital form names the record type, so it never becomes the keyword Record.
    if (word == "RECORD")
        return {TT_IDENTIFIER, std::string()};
    // The all-capital constants are accepted silently except at the pedantic warning level.
    if (warningLevel != 3) {
        // At level 3 these two words go on to the table lookup, which gives the same token types
        // but adds the warning about their casing.
        if (word == "TRUE")
            return {TT_TRUE, std::string()};
        if (word == "FALSE")
            return {TT_FALSE, std::string()};
    }
    const std::string lowerCaseWord = toAsciiLowerCase(word);
    const KeywordTableEntry* const entry = findKeyword(lowerCaseWord);
    if (entry == nullptr)
        return {TT_IDENTIFIER, std::string()};
    // Both spellings are compared with the word as written, before any warning text is built.
    if (word == entry->name || word == entry->lowerCaseName)
        return {entry->tokenType, std::string()};

    std::string warning =
        word + " recognized as the keyword " + entry->name + "; use \"" + entry->name + "\" ";
    // The mode changes only the advice in the text; the token type returned is the same.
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
    // The conversion to unsigned matters where char is signed: bytes from 128 up would otherwise
    // be negative and the range tests below would misjudge them.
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
    // The code is shown as the byte's value as a signed 8-bit number.
    const int code = byte < 128 ? byte : byte - 256;
    // For example, byte 200 is shown as 200 - 256 = -56, and byte 7 as 7.
    return "<unprintable char (code=" + std::to_string(code) + ")>";
}

// Tells whether text could be used as a name. It is stricter than the scanner about the first
// character, which must be a letter here, while readIdentifierOrKeyword takes "_" too.
bool isValidIdentifier(const std::string& text)
{
    if (text.empty() || !isAsciiLetter(text[0]))
        return false;
    for (char c : text)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_')
            return false;
    // Keywords are refused in any casing, so both "while" and "WHILE" fail.
    return findKeyword(toAsciiLowerCase(text)) == nullptr;
}

// ---------------------------------------------------------------------------------------------
// Error reporter

namespace {

const std::string contextLabel = "CONTEXT: ";
// The newline belongs to the label, so the location starts on a line of its own below the message.
const std::string whereLabel = "\nWHERE:";
const std::string errorLabel = "ERROR: ";
const std::string warningLabel = "WARNING: ";
const std::string calledByLabel = "CALLED BY: ";

// p converted to a T that the caller knows the object to be; asserted.
template <typename T, typename U>
boost::intrusive_ptr<T> checkedPointerCast(const boost::intrusive_ptr<U>& p)
{
    boost::intrusive_ptr<T> result = boost::dynamic_pointer_cast<T>(p);
    // A failed cast gives a null pointer, which is stopped here before the caller dereferences it.
    ZARTA_FRONT_END_ASSERT_NAMED(result, "boost::dynamic_pointer_cast<T>(p)");
    return result;
}

// Shows at most this many characters before the marked text, so that the marked text of a
// long line stays on screen.
constexpr std::int32_t excerptCharsBefore = 40;
// Shows at most this many characters after the marked text.
constexpr std::int32_t excerptCharsAfter = 30;

// The characters of line from about startColumn to endColumn (zero-based, inclusive; endColumn
// may be startColumn - 1 to mark nothing), tabs shown as spaces, then a line of "^" under the
// columns startColumn to endColumn.
void printLineExcerpt(std::ostream& stream, const Line& line, std::int32_t startColumn,
                      std::int32_t endColumn)
{
    const std::string& chars = line.chars;
    std::int32_t printingStart = 0;
    // The last index of the line, which is normally its newline.
    std::int32_t printingEnd = chars.empty() ? 0 : static_cast<std::int32_t>(chars.length()) - 1;
    std::string prefix;
    std::string suffix;
    // A mark far to the right moves the window: with startColumn 100, printing starts at column 60
    // after "... ".
    if (startColumn > excerptCharsBefore - 1) {
        printingStart = startColumn - excerptCharsBefore;
        prefix = "... ";
    }
    // The tail is cut in the same way: with a last index of 199 and endColumn 110, printing stops
    // at column 140 and " ..." follows.
    if (printingEnd - endColumn > excerptCharsAfter - 1) {
        printingEnd = endColumn + excerptCharsAfter;
        suffix = " ...";
    }
    ZARTA_FRONT_END_ASSERT_NAMED(printingStart <= printingEnd, "printingStart<=printingEnd");
    // This also rules out an empty line, for which printingEnd is 0. Lines made by readChar pass,
    // since they contain at least their newline.
    ZARTA_FRONT_END_ASSERT_NAMED(static_cast<std::size_t>(printingEnd) < chars.length(),
                                 "printingEnd<chars.length()");
    stream << prefix;
    for (std::int32_t i = printingStart; i <= printingEnd; ++i) {
        const char c = chars[static_cast<std::size_t>(i)];
        // The line's own newline is not printed; otherwise the suffix would land on the next line
        // and the markers would no longer sit below the text.
        if (c == '\n')
            break;
        // A tab or a NUL byte would not take exactly one column on screen.
        stream << (c == '\t' || c == '\0' ? ' ' : c);
    }
    stream << suffix << '\n';
    // The marker line has to count the prefix and leave out the hidden columns: for startColumn
    // 100 that is 4 + 100 - 60 = 44 blanks, which puts the first "^" under column 100.
    const std::int32_t indent =
        static_cast<std::int32_t>(prefix.length()) + startColumn - printingStart;
    stream << std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    // Both columns are inclusive, so a range of one column gives one marker, and endColumn =
    // startColumn - 1 gives none. The clamp keeps a negative count from becoming a huge
    // std::size_t.
    const std::int32_t markers = endColumn - startColumn + 1;
    stream << std::string(static_cast<std::size_t>(std::max(markers, 0)), '^') << '\n';
}

// The position that a report shows as the end of the range from..to. A range that runs into
// the end of input ends, for the report, at the newline of the last line read with from's
// line: the end-of-file line has no number or text of its own worth showing.
SourcePosition reportedEnd(const SourcePosition& from, const SourcePosition& to)
{
    // An ordinary end is returned unchanged. So is one at the end of input when from lies there
    // too, because then there is no earlier line to fall back on.
    if (!isEndOfInput(to) || isEndOfInput(from))
        return to;
    // Follows the links that readChar sets between lines, so it reaches the last line read so far
    // in from's chain.
    Line* last = from.getLine().get();
    while (last->next)
        last = last->next.get();
    return SourcePosition(boost::intrusive_ptr<Line>(last),
                          static_cast<std::int32_t>(last->chars.length()) - 1);
}

// The source lines of the range from..to with markers under the range; a range over more than
// two lines shows its first and last line only.
void printSourceExcerpt(std::ostream& stream, const SourcePosition& from,
                        const SourcePosition& rangeEnd)
{
    // From here on the adjusted end is used, so a range that runs into the end of input is shown
    // with real source lines.
    const SourcePosition to = reportedEnd(from, rangeEnd);
    // There is no line to quote in this case, so a fixed text stands in for the excerpt.
    if (isEndOfInput(from)) {
        stream << "<End of file>\n";
    } else if (from.getLine() == to.getLine()) {
        printLineExcerpt(stream, *from.getLine(), from.getPositionInLine(), to.getPositionInLine());
    } else {
        const Line& firstLine = *from.getLine();
        // The last index is the newline, so length - 2 marks up to the last visible character. If
        // from is on the newline itself, this is startColumn - 1 and no marker is printed.
        printLineExcerpt(stream, firstLine, from.getPositionInLine(),
                         static_cast<std::int32_t>(firstLine.chars.length()) - 2);
        // NB: the walk stops at the end of the chain too, in case to lies on no later line.
        std::int32_t linesBetween = 0;
        for (const Line* l = firstLine.next.get(); l != nullptr && l != to.getLine().get();
             l = l->next.get())
            ++linesBetween;
        if (linesBetween == 1)
            stream << "... (another source line) ...\n";
        else if (linesBetween > 1)
            stream << "... (other " << linesBetween << " source lines) ...\n";
        // The range came from an earlier line, so on its last line it is marked from the first
        // column.
        printLineExcerpt(stream, *to.getLine(), 0, to.getPositionInLine());
    }
    // The excerpt goes straight to the C++ stream, so it is flushed to be visible at once.
    stream.flush();
}

} // namespace

ErrorReporter::ErrorReporter(std::int32_t level,
                             boost::intrusive_ptr<InterpreterNS::OutputStreamValue> stream)
    : warningLevel(level), outputStream(std::move(stream))
{
    // The members are checked and not the parameters: stream has been moved from by now and would
    // be empty.
    ZARTA_FRONT_END_ASSERT_NAMED(warningLevel >= 0 && warningLevel <= 3,
                                 "warningLevel>=0 && warningLevel<=3");
    ZARTA_FRONT_END_ASSERT_NAMED(outputStream, "outputStream");
}

ErrorReporter::~ErrorReporter() = default;

void ErrorReporter::outputContextLabel()
{
    outputStream->print(contextLabel);
}

void ErrorReporter::outputWhereLabel()
{
    outputStream->print(whereLabel);
}

void ErrorReporter::outputErrorLabel()
{
    outputStream->print(errorLabel);
}

void ErrorReporter::outputWarningLabel()
{
    outputStream->print(warningLabel);
}

void ErrorReporter::outputCalledByLabel()
{
    outputStream->print(calledByLabel);
}

void ErrorReporter::outputText(const std::string& text)
{
    outputStream->print(text);
}

// Prints the place of a range without a line break after it. The result is false, and nothing is
// printed, when the line did not come from a file.
bool ErrorReporter::outputWhere(const SourcePosition& from, const SourcePosition& rangeEnd,
                                bool withColumns, bool withLabel)
{
    // The provider hangs on the line and not on the reporter, so one reporter can serve ranges
    // from different sources.
    const auto* const fileProvider =
        dynamic_cast<const FileLineProvider*>(from.getLine()->provider.get());
    if (fileProvider == nullptr)
        return false;
    if (withLabel)
        outputWhereLabel();
    // The same adjustment as in printSourceExcerpt, so the line numbers printed agree with the
    // lines shown.
    const SourcePosition to = reportedEnd(from, rangeEnd);
    const std::int32_t fromLine = from.getLine()->number;
    const std::int32_t toLine = to.getLine()->number;
    auto column = [](const SourcePosition& position) {
        // Positions count from 0 and the columns shown count from 1.
        return " (column " + std::to_string(position.getPositionInLine() + 1) + ")";
    };
    if (fromLine == toLine) {
        outputStream->print(" at line " + std::to_string(fromLine));
        if (withColumns)
            outputStream->print(column(from));
    } else {
        outputStream->print(" at lines " + std::to_string(fromLine));
        if (withColumns)
            outputStream->print(column(from));
        outputStream->print(" .. " + std::to_string(toLine));
        if (withColumns)
            outputStream->print(column(to));
    }
    const std::string& fileName = fileProvider->fileName();
    // Just the last part of the path is shown: "lib/a/init" gives "init", and a name without a
    // slash is printed whole.
    const std::size_t lastSlash = fileName.rfind('/');
    outputStream->print(
        " of " + (lastSlash == std::string::npos ? fileName : fileName.substr(lastSlash + 1)));
    return true;
}

// The counts otherwise keep growing, and Lexer::checkTooManyErrors compares the error count with
// its limit. A reporter used for a fresh piece of input needs this call first.
void ErrorReporter::resetCounts()
{
    errorCount = 0;
    warningCount = 0;
}

DefaultErrorReporter::DefaultErrorReporter(
    std::int32_t level, boost::intrusive_ptr<InterpreterNS::OutputStreamValue> stream)
    : ErrorReporter(level, std::move(stream))
{}

DefaultErrorReporter::~DefaultErrorReporter() = default;

// Printing is separate from counting: Lexer::reportWarning counts and filters by level before it
// calls this.
void DefaultErrorReporter::reportWarning(const std::string& message)
{
    outputWarningLabel();
    outputText(message);
    outputStream->newline();
}

void DefaultErrorReporter::reportWarning(const std::string& message, const SourcePosition& from,
                                         const SourcePosition& to)
{
    outputWarningLabel();
    reportWithRange(message, from, to);
}

void DefaultErrorReporter::reportError(const std::string& message)
{
    outputErrorLabel();
    outputText(message);
    outputStream->newline();
}

void DefaultErrorReporter::reportError(const std::string& message, const SourcePosition& from,
                                       const SourcePosition& to)
{
    outputErrorLabel();
    reportWithRange(message, from, to);
}

// Prints the message, the place and a line break, then the excerpt. The result of outputWhere is
// ignored, so input that is not from a file still gets its excerpt.
void DefaultErrorReporter::reportWithRange(const std::string& message, const SourcePosition& from,
                                           const SourcePosition& to)
{
    outputText(message);
    outputWhere(from, to, true, true);
    outputStream->newline();
    // The excerpt printer writes to a std::ostream, so ranges can be reported only through an
    // output stream of this class; another kind fails the assertion.
    const auto stream = checkedPointerCast<InterpreterNS::CppOutputStreamValue>(outputStream);
    printSourceExcerpt(stream->getStream(), from, to);
}

// ---------------------------------------------------------------------------------------------
// Lexer

namespace {

// Processing stops after this many counted errors: beyond them further messages are mostly
// consequences of the first ones.
constexpr std::int32_t maxReportedErrors = 14;

const std::string unclosedStringLiteral = "Unclosed string literal";

// The description of a NUL byte inside a line, in the form of the other control bytes;
// describeChar keeps "<end of file>" for the NUL that ends the input.
const std::string nulByteDescription = "<unprintable char (code=0)>";

// Clears a status flag when a scanner exits, by return or by exception.
class FlagClearer
{
public:
    // Keeps a reference, so the flag has to outlive this object; the scanners pass flags of the
    // lexer's own status.
    explicit FlagClearer(bool& flag) : myFlag(flag) {}
    // Sets the flag to false and does not restore an earlier value, so it fits states that do not
    // nest. skipBlockComment asserts this for its flag.
    ~FlagClearer() { myFlag = false; }
    FlagClearer(const FlagClearer&) = delete;
    FlagClearer& operator=(const FlagClearer&) = delete;

private:
    bool& myFlag;
};

bool isAsciiLowerCase(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isAsciiUpperCase(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The characters that may continue an identifier. Package names allow "/" in addition, which
// readPackageName tests itself.
bool isWordChar(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}

bool isHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

// The last error position starts at the end of input, a value that the repeated-position test in
// reportError leaves out, so the first error is not mistaken for a repetition.
Lexer::Lexer(boost::intrusive_ptr<ErrorReporter> reporter,
             boost::intrusive_ptr<LineProvider> provider, bool warnAboutRemovable,
             bool throwReportedErrors)
    : errorReporter(std::move(reporter)), lineProvider(std::move(provider)),
      lastErrorPosition(endOfFilePosition()), warnAboutRemovableFeatures(warnAboutRemovable),
      throwErrors(throwReportedErrors)
{
    ZARTA_FRONT_END_ASSERT_NAMED(this->errorReporter, "this->errorReporter");
    ZARTA_FRONT_END_ASSERT_NAMED(this->lineProvider, "this->lineProvider");
}

Lexer::~Lexer() = default;

// Pending tokens form a stack: the last one given back is the first one read. Several tokens have
// to be given back in reverse order.
void Lexer::ungetToken(const Token& token)
{
    pendingTokens.push_back(token);
}

void Lexer::resetLineChain()
{
    // Later lines are no longer linked to the earlier ones. The current line stays, and what is
    // left of it may start the new chain in readChar.
    lastLinkedLine.reset();
}

// ---------------------------------------------------------------------------------------------
// Character source

SourcePosition Lexer::readChar(const ParserStatus& parserStatus)
{
    // Characters come from three sources in this order: positions given back, the rest of the
    // current line, and a new line from the provider. Positions given back are taken last in,
    // first out.
    if (!pendingPositions.empty()) {
        SourcePosition position = pendingPositions.back();
        pendingPositions.pop_back();
        // A character given back before the chain was cleared starts the new chain, so that
        // what follows it on its line is read, not dropped as a leftover comment.
        if (!lastLinkedLine && !isEndOfInput(position) && *position != ' ' && *position != '\t')
            lastLinkedLine = position.getLine();
        return position;
    }
    for (;;) {
        // The index equals the line's length once its newline has been read; then the code below
        // fetches the next line.
        if (currentLine &&
            static_cast<std::size_t>(nextPositionInLine) < currentLine->chars.length()) {
            const std::string& chars = currentLine->chars;
            const std::int32_t index = nextPositionInLine;
            if (!lastLinkedLine) {
                // Blanks and a line comment left over from the previous statement must not
                // start the next statement's chain.
                const char c = chars[static_cast<std::size_t>(index)];
                // Two equal characters "--" or "//" start a line comment. The bound check keeps
                // the look at the next character inside the line.
                if ((c == '-' || c == '/') &&
                    static_cast<std::size_t>(index) + 1 < chars.length() &&
                    chars[static_cast<std::size_t>(index) + 1] == c) {
                    // Drops the rest of the line, newline included, and goes round again to fetch
                    // the next one. This happens only while no chain has been started; within a
                    // statement the token scanner skips comments itself.
                    currentLine.reset();
                    continue;
                }
                // The first character that is no blank or tab makes the current line the head of
                // the new chain; leading blanks are returned without starting one.
                if (c != ' ' && c != '\t')
                    lastLinkedLine = currentLine;
            }
            ++nextPositionInLine;
            return SourcePosition(currentLine, index);
        }
        std::string text;
        // The lexer's status is passed along, which tells the provider whether the new line
        // continues a comment or a string. When it has no more lines, the end position is returned
        // and no state changes.
        if (!lineProvider->readNextLine(status, parserStatus, text))
            return endOfFilePosition();
        // Positions index lines by 32-bit integers, and every line gets a newline appended.
        if (text.length() >= static_cast<std::size_t>(INT32_MAX))
            throw IOException("Line " + std::to_string(lineProvider->lastLineNumber + 1) +
                              " is too long");
        // NB: the number saturates instead of overflowing; a source of more than 2^31 - 1
        // lines numbers all its later lines alike.
        if (lineProvider->lastLineNumber < INT32_MAX)
            ++lineProvider->lastLineNumber;
        // The newline is appended even to a last line that had none, so the scanners can rely on
        // it to end comments, names and numbers.
        boost::intrusive_ptr<Line> line(
            new Line(lineProvider->lastLineNumber, std::move(text) + "\n", lineProvider));
        // The link lets an error report walk from the first line of a range to its last one. A
        // fresh chain has no line before this one.
        if (lastLinkedLine)
            lastLinkedLine->next = line;
        // This has to come before the next statement, which moves line away and leaves it empty.
        lastLinkedLine = line;
        currentLine = std::move(line);
        nextPositionInLine = 0;
    }
}

// Looking ahead is a read followed by a give-back, so at the end of a line it can make the
// provider fetch the next one.
SourcePosition Lexer::peekChar(const ParserStatus& parserStatus)
{
    SourcePosition position = readChar(parserStatus);
    ungetChar(position);
    return position;
}

void Lexer::ungetChar(const SourcePosition& position)
{
    // To give back several characters, push the later one first; the last one pushed is read next.
    pendingPositions.push_back(position);
}

// ---------------------------------------------------------------------------------------------
// Error layer

void Lexer::reportError(const std::string& message, const SourcePosition& from,
                        const SourcePosition& to, bool throwIfAllowed)
{
    // Only the first error at a start position is reported: later ones there are mostly
    // consequences of it.
    if (from == lastErrorPosition && from != endOfFilePosition())
        return;
    // A thrown error is neither counted nor remembered as the last position; that is left to
    // whoever catches it.
    if (throwIfAllowed && throwErrors)
        throw LexerException(message, from, to, false);
    lastErrorPosition = from;
    // Counted before the limit is tested, and printed before it too, so the error that exceeds the
    // limit is still shown.
    errorReporter->countError();
    errorReporter->reportError(message, from, to);
    checkTooManyErrors();
}

// Without a position there is nothing to compare with the last error, so such messages are not
// filtered. They are also not thrown as LexerException.
void Lexer::reportError(const std::string& message)
{
    errorReporter->countError();
    errorReporter->reportError(message);
    checkTooManyErrors();
}

void Lexer::reportWarning(const std::string& message, const SourcePosition& from,
                          const SourcePosition& to, std::int32_t level)
{
    // A warning appears when its level is at most the configured one: with level 1 set, a warning
    // of level 1 is shown and one of level 2 is dropped. Dropped warnings are not counted.
    if (level > errorReporter->getWarningLevel())
        return;
    errorReporter->countWarning();
    errorReporter->reportWarning(message, from, to);
}

void Lexer::reportWarning(const std::string& message, std::int32_t level)
{
    if (level > errorReporter->getWarningLevel())
        return;
    errorReporter->countWarning();
    errorReporter->reportWarning(message);
}

void Lexer::reportRemovableFeatureWarning(const std::string& message, const SourcePosition& from,
                                          const SourcePosition& to)
{
    // Two settings must agree: this flag has to be on, and the warning level must be at least 1.
    if (warnAboutRemovableFeatures)
        reportWarning(message + " will be probably removed in the final version of Zarta 5", from,
                      to, 1);
}

void Lexer::checkTooManyErrors()
{
    // With the limit at 14, the fifteenth counted error raises the exception.
    if (errorReporter->getErrorCount() > maxReportedErrors)
        throw TooManyErrorsException();
}

// ---------------------------------------------------------------------------------------------
// Tokens

Token Lexer::getToken(const ParserStatus& parserStatus)
{
    // Tokens given back come first and are returned as they were scanned, without touching the
    // character source.
    if (!pendingTokens.empty()) {
        Token token = pendingTokens.back();
        pendingTokens.pop_back();
        return token;
    }
    // Blanks and comments go round this loop, so a call returns only with a real token, the
    // end-of-file token or an exception.
    for (;;) {
        const SourcePosition first = readChar(parserStatus);
        const char c = *first;
        switch (c) {
        case '\0':
            // Both the end of input and a NUL byte in the text read as '\0'; only the position
            // tells them apart.
            if (isEndOfInput(first))
                return endOfFileToken();
            // NB: a NUL byte inside a line is an unknown symbol like any other control byte;
            // were it the end of input, the rest of a sourced file would be dropped silently.
            throw LexerException("Unknown symbol " + nulByteDescription, first, first, true);
        case ' ':
        case '\t':
        case '\n':
        case '\f':
        case '\r':
            continue;
        case '-':
        case '/': {
            const SourcePosition second = readChar(parserStatus);
            // The second character must equal the first, so "--" and "//" start a comment while
            // "-/" gives a minus and then a slash.
            if (*second == c) {
                skipLineComment(parserStatus);
                continue;
            }
            if (c == '/' && *second == '*') {
                skipBlockComment(first, parserStatus);
                continue;
            }
            // One character too many was read to tell an operator from a comment, so it goes back
            // for the next token.
            ungetChar(second);
            return Token(c == '-' ? TT_MINUS : TT_SLASH, first, first);
        }
        case '"':
        case '\'':
            return readStringLiteral(first, parserStatus);
        case '$':
            return readPackageName(first, parserStatus);
        case '?':
            return readHelpRequest(first, parserStatus);
        default:
            break;
        }
        if (isAsciiLetter(c) || c == '_')
            return readIdentifierOrKeyword(first, parserStatus);
        if (isAsciiDigit(c))
            return readNumber(first, parserStatus);
        // Everything left is an operator, punctuation or an unknown symbol, which readOperator
        // rejects.
        return readOperator(first, parserStatus);
    }
}

// lineComment -> ("--" | "//") { any character but newline } newline
void Lexer::skipLineComment(const ParserStatus& parserStatus)
{
    for (;;) {
        const SourcePosition position = readChar(parserStatus);
        // The newline is consumed with the comment.
        if (*position == '\n')
            return;
        if (isEndOfInput(position)) {
            // The end is given back so that getToken meets it itself and returns the end-of-file
            // token.
            ungetChar(position);
            return;
        }
    }
}

// blockComment -> "/*" { any character } "*/", not nested
void Lexer::skipBlockComment(const SourcePosition& slash, const ParserStatus& parserStatus)
{
    ZARTA_FRONT_END_ASSERT_NAMED(!this->status.inMultiLineComment,
                                 "!this->status.inMultiLineComment");
    // The flag is part of the status that readChar hands to the line provider, so it must be set
    // before the following lines are fetched. The guard clears it on the exception path as well.
    status.inMultiLineComment = true;
    const FlagClearer clearer(status.inMultiLineComment);
    // The opening "*" does not count, so "/*/" does not close the comment.
    bool afterStar = false;
    SourcePosition lastRead = slash;
    for (;;) {
        const SourcePosition position = readChar(parserStatus);
        const char c = *position;
        // The error range ends at the last real character, since the end of input has no text to
        // show.
        if (isEndOfInput(position))
            throw LexerException("Unclosed multi-line comment", slash, lastRead, false);
        if (afterStar && c == '/')
            return;
        afterStar = c == '*';
        lastRead = position;
    }
}

// The operators and punctuation; the longest match wins, except that "**" is two stars.
Token Lexer::readOperator(const SourcePosition& first, const ParserStatus& parserStatus)
{
    // Reads as far as the longest operator needs and gives back what does not belong to it. The
    // first character decides how many more are looked at.
    switch (*first) {
    case '(':
        return Token(TT_OPEN_PAREN, first, first);
    case ')':
        return Token(TT_CLOSED_PAREN, first, first);
    case '[':
        return Token(TT_OPEN_SQUARE, first, first);
    case ']':
        return Token(TT_CLOSED_SQUARE, first, first);
    case ',':
        return Token(TT_COMMA, first, first);
    case '+':
        return Token(TT_PLUS, first, first);
    case '%':
        return Token(TT_MOD, first, first);
    case '^':
        return Token(TT_POWER, first, first);
    case '|':
        return Token(TT_PIPE, first, first);
    case '=':
        return Token(TT_EQUAL, first, first);
    case ';':
        if (backwardCompatibilityMode) {
            // The mode is switched off before the report, because reportError may throw and the
            // lexer must have left the mode in that case too.
            backwardCompatibilityMode = false;
            reportError("Semicolons are not allowed inside backward-compatibility markers "
                        "(exiting backward-compatibility mode)",
                        first, first, true);
        }
        return Token(TT_SEMICOLON, first, first);
    // Three stars form the marker that switches the compatibility mode on or off. For "**" the
    // third character is peeked and stays pending, then the second star is pushed on top of it, so
    // two star tokens follow in the right order.
    case '*': {
        const SourcePosition second = readChar(parserStatus);
        if (*second == '*') {
            const SourcePosition third = peekChar(parserStatus);
            if (*third == '*') {
                const SourcePosition end = readChar(parserStatus);
                ZARTA_FRONT_END_ASSERT_NAMED(*end == '*', "*end=='*'");
                // Toggled while the marker is scanned, so the next token is already read in the
                // new mode.
                backwardCompatibilityMode = !backwardCompatibilityMode;
                return Token(TT_COMPATIBILITY_MARKER, first, end);
            }
        }
        ungetChar(second);
        return Token(TT_STAR, first, first);
    }
    case ':': {
        const SourcePosition second = readChar(parserStatus);
        // The possible results are "::=", "::", ":=" and ":". In each case the first character
        // that does not fit is given back.
        if (*second == ':') {
            const SourcePosition third = readChar(parserStatus);
            if (*third == '=')
                return Token(TT_RING_ASSIGN, first, third);
            ungetChar(third);
            return Token(TT_COLONCOLON, first, second);
        }
        if (*second == '=')
            return Token(TT_ASSIGN, first, second);
        ungetChar(second);
        return Token(TT_COLON, first, first);
    }
    case '<': {
        const SourcePosition second = readChar(parserStatus);
        switch (*second) {
        case '=':
            return Token(TT_LE, first, second);
        case '>':
            return Token(TT_NOT_EQUAL, first, second);
        case '<':
            return Token(TT_SOURCE_AS_LSHIFT, first, second);
        default:
            ungetChar(second);
            return Token(TT_LT, first, first);
        }
    }
    case '>': {
        const SourcePosition second = readChar(parserStatus);
        // Here "><" is one token for the Cartesian product, so it is not read as a comparison
        // followed by another.
        switch (*second) {
        case '<':
            return Token(TT_CARTESIAN_PRODUCT, first, second);
        case '=':
            return Token(TT_GE, first, second);
        default:
            ungetChar(second);
            return Token(TT_GT, first, first);
        }
    }
    case '.': {
        const SourcePosition second = readChar(parserStatus);
        if (*second != '.') {
            ungetChar(second);
            return Token(TT_DOT, first, first);
        }
        // A third dot makes "..."; otherwise the character goes back and the token is "..".
        const SourcePosition third = readChar(parserStatus);
        if (*third == '.')
            return Token(TT_DOTDOTDOT, first, third);
        ungetChar(third);
        return Token(TT_DOTDOT, first, second);
    }
    default:
        throw LexerException("Unknown symbol " + describeChar(first), first, first, true);
    }
}

// number -> digit { digit } [ "." digit { digit } ]
Token Lexer::readNumber(const SourcePosition& firstDigit, const ParserStatus& parserStatus)
{
    // Tracks the last digit accepted, because the loop always reads one character past the number.
    SourcePosition end = firstDigit;
    SourcePosition next = readChar(parserStatus);
    while (isAsciiDigit(*next)) {
        end = next;
        next = readChar(parserStatus);
    }
    if (*next == '.') {
        // A dot belongs to the number only if a digit follows. "3.14" is one float, while "1..5"
        // gives the integer 1 and leaves both dots to become the range operator.
        const SourcePosition afterDot = readChar(parserStatus);
        if (isAsciiDigit(*afterDot)) {
            end = afterDot;
            next = readChar(parserStatus);
            while (isAsciiDigit(*next)) {
                end = next;
                next = readChar(parserStatus);
            }
            ungetChar(next);
            return Token(TT_FLOAT_LITERAL, firstDigit, end);
        }
        // Given back in reverse, so that the "." is read first.
        ungetChar(afterDot);
    }
    // Both ways to an integer end here: for "1..5" the second dot is already pending, and this
    // puts the first one on top of it.
    ungetChar(next);
    return Token(TT_INT_LITERAL, firstDigit, end);
}

// packageName -> "$" { letter | digit | "_" | "/" }
Token Lexer::readPackageName(const SourcePosition& dollar, const ParserStatus& parserStatus)
{
    // A "$" with no name after it is still a token, one character long.
    SourcePosition end = dollar;
    for (;;) {
        const SourcePosition next = readChar(parserStatus);
        // NB: a name never runs on into the next line, which a comment after it may bring.
        if (next.getLine() != dollar.getLine() || (!isWordChar(*next) && *next != '/')) {
            ungetChar(next);
            return Token(TT_PACKAGE_NAME, dollar, end);
        }
        end = next;
    }
}

// helpRequest -> "?" { any character but newline } newline
Token Lexer::readHelpRequest(const SourcePosition& questionMark, const ParserStatus& parserStatus)
{
    // The token ends before the newline, which is consumed but not part of it. A "?" alone on its
    // line gives a token of just that character.
    SourcePosition end = questionMark;
    for (;;) {
        const SourcePosition next = readChar(parserStatus);
        if (*next == '\n')
            break;
        // A NUL byte ends the request too and is read again as an unknown symbol: the token
        // must not end on it.
        if (*next == '\0') {
            ungetChar(next);
            break;
        }
        end = next;
    }
    return Token(TT_HELP, questionMark, end);
}

// stringLiteral -> '"' { char } '"' | "'" { char } "'" | '"""' { char | newline } '"""'
Token Lexer::readStringLiteral(const SourcePosition& openingQuote, const ParserStatus& parserStatus)
{
    // The text is checked but not converted: the token covers the source as written, with its
    // quotes and escape sequences.
    const char quote = *openingQuote;
    if (quote == '\'')
        reportWarning("the use of single-quotes for defining string constants is discouraged; "
                      "use the double quotes (\") to avoid this warning",
                      1);
    // Tells the line provider that lines fetched from now on continue a string; the guard resets
    // it on every way out.
    status.inStringLiteral = true;
    const FlagClearer clearer(status.inStringLiteral);

    // Remembered for a badly closed multi-line literal: the token returned then covers just the
    // first two quotes, which read as an empty string.
    SourcePosition secondQuote = openingQuote;
    SourcePosition lastRead = openingQuote;
    bool multiLine = false;
    // Only double quotes can open a multi-line literal, so '''...''' has no special meaning.
    if (quote == '"') {
        const SourcePosition next = readChar(parserStatus);
        if (*next == '"') {
            secondQuote = next;
            const SourcePosition third = readChar(parserStatus);
            if (*third == '"') {
                multiLine = true;
                lastRead = third;
            } else {
                // Read again in order: the second quote closes the empty literal at once.
                ungetChar(third);
                ungetChar(next);
            }
        } else {
            ungetChar(next);
        }
    }

    for (;;) {
        const SourcePosition position = readChar(parserStatus);
        const char c = *position;
        if (isEndOfInput(position))
            throw LexerException(unclosedStringLiteral, openingQuote, lastRead, false);
        // In a literal opened by one kind of quote the other kind is ordinary text. A multi-line
        // literal needs two more double quotes right after this one to end.
        if (c == quote) {
            if (!multiLine)
                return Token(TT_STRING_LITERAL, openingQuote, position);
            const SourcePosition second = readChar(parserStatus);
            if (isEndOfInput(second))
                throw LexerException(unclosedStringLiteral, openingQuote, position, false);
            if (*second == '"') {
                const SourcePosition third = readChar(parserStatus);
                if (isEndOfInput(third))
                    throw LexerException(unclosedStringLiteral, openingQuote, second, false);
                if (*third == '"')
                    return Token(TT_STRING_LITERAL, openingQuote, third);
                // Given back before the report, which may throw: the character is then still there
                // for the next read.
                ungetChar(third);
                reportError("Expected a double-quote character to end the multi-line string "
                            "literal",
                            third, third, true);
            } else {
                ungetChar(second);
                reportError("Expected a double-quote character; you've either forgotten a "
                            "backslash to escape this quote, or two double quote characters "
                            "to end the multi-line string literal",
                            second, second, true);
            }
            return Token(TT_STRING_LITERAL, openingQuote, secondQuote);
        }
        if (c == '\\') {
            const SourcePosition escaped = readChar(parserStatus);
            // A backslash as the last thing before the end of input: the range stops at the
            // backslash.
            if (isEndOfInput(escaped))
                throw LexerException(unclosedStringLiteral, openingQuote, position, false);
            switch (*escaped) {
            case '"':
            case '\'':
            case '\\':
            case 'a':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'x':
                // Exactly two hex digits are read: "\x41" is accepted, and in "\x4g" the "g"
                // raises the error.
                for (int digit = 0; digit < 2; ++digit) {
                    const SourcePosition hex = readChar(parserStatus);
                    if (isEndOfInput(hex))
                        throw LexerException(unclosedStringLiteral, openingQuote, escaped, false);
                    if (!isHexDigit(*hex))
                        throw LexerException("After \\x you must insert two hex-digits", escaped,
                                             hex, true);
                    lastRead = hex;
                }
                // Skips the common end of the escape handling, which would move lastRead back from
                // the second digit to the "x".
                continue;
            default:
                // If this is not thrown, the bad sequence is passed over and the literal goes on,
                // so one run can find further errors in it.
                reportError("Unrecognized escape sequence", position, escaped, true);
                break;
            }
            lastRead = escaped;
            // An escaped newline still breaks a single-line literal.
            if (*escaped == '\n' && !multiLine)
                reportNewlineInStringLiteral(escaped);
            continue;
        }
        // Kept up to date for the message about an unclosed literal, whose range must end on a
        // real character.
        lastRead = position;
        if (c == '\n' && !multiLine)
            reportNewlineInStringLiteral(position);
    }
}

void Lexer::reportNewlineInStringLiteral(const SourcePosition& newline)
{
    // After the message the scan continues in the literal, unless the lexer throws its errors; the
    // closing quote can then lie on a later line.
    reportError("Newline characters are not allowed inside string literals (you can insert "
                "them using escape sequences, for instance, \\n or use multi-line string "
                "literals)",
                newline, newline, true);
}

// identifier -> (letter | "_") { letter | digit | "_" }; in backward-compatibility mode a
// lower-case letter is an identifier by itself
Token Lexer::readIdentifierOrKeyword(const SourcePosition& begin, const ParserStatus& parserStatus)
{
    // In this mode "xy" is read as the two identifiers x and y, one letter per call. A word that
    // starts with a capital or "_" is still read whole.
    if (backwardCompatibilityMode && isAsciiLowerCase(*begin)) {
        const SourcePosition next = peekChar(parserStatus);
        // A small letter directly before a capital, as in "xY", is refused here and not split into
        // two names.
        if (isAsciiUpperCase(*next))
            throw LexerException("This form of implicit multiplication is not allowed (anymore)",
                                 begin, next, false);
        return Token(TT_IDENTIFIER, begin, begin);
    }
    SourcePosition end = begin;
    for (;;) {
        const SourcePosition next = readChar(parserStatus);
        // The test of the line keeps a name from running on into the next one, which can follow
        // directly when readChar drops a leftover comment together with its newline.
        if (next.getLine() != begin.getLine() || !isWordChar(*next)) {
            ungetChar(next);
            break;
        }
        end = next;
    }
    ZARTA_FRONT_END_ASSERT_NAMED(begin.getLine() == end.getLine(),
                                 "begin.getLine()==end.getLine()");
    // The word is classified by the reporter's warning level and the current mode; the warning
    // comes back as text because classifyWord itself has no reporter.
    const WordClassification word = classifyWord(
        begin.stringTo(end), errorReporter->getWarningLevel(), backwardCompatibilityMode);
    if (!word.warning.empty())
        reportWarning(word.warning, begin, end, 1);
    if (word.tokenType == TT_LAMBDA && backwardCompatibilityMode) {
        // As with the semicolon, the mode is left first, since the report may throw.
        backwardCompatibilityMode = false;
        reportError("Lambda expressions are not allowed inside backward-compatibility markers "
                    "(exiting backward-compatibility mode)",
                    begin, end, true);
    }
    // When the Lambda error was only printed, the keyword token is still returned and parsing can
    // go on.
    return Token(word.tokenType, begin, end);
}

} // namespace Zarta::LexerNS
