// Rule-driven colouring of the language's source text in the console and the debugger.
#include "ZartaHighlighter.h"

#include "Zarta/error.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QThread>

namespace Zarta::IDE {
namespace {

// Scans a text block from left to right, trying at each position comments first, then string
// literals, blanks, words, numbers and operators, and moves past what the first fitting rule
// matches. The regular expressions are built once, in the constructor; highlightBlock applies them
// either anchored at the current position or as a search for a closing delimiter. A literal or
// comment still open at the end of a block is kept as that block's state, from which the next
// block resumes. This relies on blocks being coloured in document order, which QSyntaxHighlighter
// sees to.
constexpr auto caseInsensitive = QRegularExpression::CaseInsensitiveOption;

// The body of a string literal followed by its closing delimiter: the escapes of the language,
// and characters other than a backslash and the delimiter, as the lexer reads them. So a
// single-quoted literal may hold double quotes, a double-quoted one single quotes, and a
// triple-quoted one either kind except three double quotes in a row.
QRegularExpression stringRE(const QString& closingDelimiter)
{
    // In the triple-quoted form a quote is text unless two more follow it: a"b""" matches with
    // length 6, the first quote being text and the last three the delimiter.
    const QString plain = closingDelimiter == QStringLiteral("'") ? QStringLiteral(R"([^'\\])")
                          : closingDelimiter == QStringLiteral("\"")
                              ? QStringLiteral(R"([^"\\])")
                              : QStringLiteral(R"([^"\\]|"(?!""))");
    // A backslash enters the body only as part of a whole escape, so an escaped delimiter does not
    // close the literal: it\'s' is a body of five characters and the closing quote.
    return QRegularExpression(QStringLiteral("(?:") + plain +
                              QStringLiteral(R"(|\\[nrta'"\\]|\\x[0-9a-fA-F]{2})*)") +
                              closingDelimiter);
}

// Kept as the block's user state, where Qt's value for a block without one is -1. The open states
// must stay contiguous, from inSingleQuoted to inComment, because highlightBlock recognises them
// by that range.
enum BlockState
{
    nothingOpen = 0,
    inSingleQuoted = 1,
    inDoubleQuoted = 2,
    inTripleQuoted = 3,
    inComment = 4
};

// Narrower than QChar::isLetter, in step with identifierRE: an accented letter starts no word and
// ends up as an unknown character.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// typeRE is the one word list matched case-sensitively, so PACKAGE is a type while Package and
// package are keywords. The constants are in keywordRE too, so their colour depends on constantRE
// being tried first. The \b at both ends keeps a listed word from matching inside a longer one,
// such as In in Index.
ZartaHighlighter::ZartaHighlighter(QTextDocument* document, bool markUnknown, bool highlightAll)
    : QSyntaxHighlighter(document), markUnknownChars(markUnknown),
      whitespaceRE(QStringLiteral(R"(\s+)"), caseInsensitive),
      keywordRE(QStringLiteral(
                    R"([\?]|\b(?:Alias|And|Block|Break|Catch|Ciao|Clear|Continue|Define|DegLex|)"
                    R"(DegRevLex|Delete|Describe|Destroy|Do|Elif|Elim|Else|End|EndAlias|EndBlock|)"
                    R"(EndCatch|EndDefine|EndForeach|EndFor|EndLambda|EndIf|EndPackage|EndRepeat|)"
                    R"(EndTry|EndUsing|EndWhile|Export|False|Foreach|For|If|ImportByRef|)"
                    R"(ImportByValue|In|IsDefined|IsIn|Lambda|Lex|Not|On|Opt|Ord|Or|Package|PosTo|)"
                    R"(PrintLn|Print|Protect|Quit|Record|Ref|Repeat|Return|Set|Skip|Source|Step|)"
                    R"(Then|Time|To|TopLevel|ToPos|True|Try|Unset|UponError|Until|Unprotect|Use|)"
                    R"(Using|Var|Weights|While|Xel)\b)"),
                caseInsensitive),
      constantRE(QStringLiteral(R"(\b(?:True|False|Lex|Xel|DegLex|DegRevLex|ToPos|PosTo)\b)"),
                 caseInsensitive),
      singleQuotedRE(stringRE(QStringLiteral("'"))), doubleQuotedRE(stringRE(QStringLiteral("\""))),
      tripleQuotedRE(stringRE(QStringLiteral("\"\"\""))),
      identifierRE(QStringLiteral("[a-z$_][a-z0-9_]*"), caseInsensitive),
      commentEndRE(QStringLiteral(R"((?:[^\*]|(?:\*[^/]))*\*/)"), caseInsensitive),
      lineCommentRE(QStringLiteral(R"([^\n]*)"), caseInsensitive),
      numberRE(QStringLiteral(R"(\d+(?:\.\d+)?)"), caseInsensitive),
      typeRE(QStringLiteral(R"(\b(?:BOOL|FUNCTION|LIST|INT|RAT|RECORD|TYPE|STRING|VOID|ERROR|)"
                            R"(OSTREAM|ZMOD|RINGELEM|RATFUN|VECTOR|IDEAL|MODULE|MAT|RING|)"
                            R"(PACKAGE|RINGHOM|INTMAP)\b)")),
      bracketRE(QStringLiteral(R"([()\[\]]|\$\{|\}\$)"), caseInsensitive),
      operatorRE(
          QStringLiteral(R"([\+\-\*/:<>=()\[\]|%^;,]|<=|>=|<>|:{1,2}=|<<|><|::|\$\{|\}\$|\.{1,3})"),
          caseInsensitive),
      highlightAllBlocks(highlightAll)
{}

// Matches only at position itself, not further on. Answers the matched length, or 0 for no match;
// the two cannot be confused, since the expressions passed here match at least one character.
int ZartaHighlighter::formatMatchAt(const QString& text, int position, const QRegularExpression& re,
                                    const QTextCharFormat& format)
{
    const QRegularExpressionMatch match = re.match(text, position, QRegularExpression::NormalMatch,
                                                   QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return 0;
    const int length = static_cast<int>(match.capturedLength());
    setFormat(position, length, format);
    return length;
}

void ZartaHighlighter::highlightBlock(const QString& text)
{
    ZARTA_ASSERT(QCoreApplication::instance() != nullptr &&
                 QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!highlightAllBlocks) {
        QTextBlockUserData* data = currentBlockUserData();
        if (data == nullptr) {
            // The choice is fixed when the block is first seen; changing highlightNewBlocks later
            // affects new blocks only. The block takes ownership of the data.
            data = new HighlightingInfo(highlightNewBlocks);
            setCurrentBlockUserData(data);
        }
        const auto* info = dynamic_cast<HighlightingInfo*>(data);
        ZARTA_ASSERT(info != nullptr);
        // Leaves before the state and the unclosed flags are touched, so these flags still
        // describe the block coloured before.
        if (!info->enabled)
            return;
    }
    unclosedComment = false;
    unclosedString = false;
    setCurrentBlockState(nothingOpen);
    const int n = static_cast<int>(text.length());

    // Searches re from start; answers the matched length, whatever position the match begins at.
    const auto searchLength = [&text](const QRegularExpression& re, int start) -> int {
        const QRegularExpressionMatch match = re.match(text, start);
        // -1 rather than 0 means no match, because lineCommentRE may match an empty rest.
        return match.hasMatch() ? static_cast<int>(match.capturedLength()) : -1;
    };
    // A construct opened by a delimiter of delimiterLength at p and closed by closeRE: formats
    // it and answers its end, or formats the rest of the block and leaves state open.
    const auto formatOpenedAt = [&](int p, int delimiterLength, const QRegularExpression& closeRE,
                                    int state, const QTextCharFormat& format) -> int {
        // Assumes the construct stays open, and takes that back once the closing delimiter is
        // found. When a block's state changes, Qt colours the following block again.
        setCurrentBlockState(state);
        const int length = searchLength(closeRE, p + delimiterLength);
        if (length >= 0) {
            setCurrentBlockState(nothingOpen);
            // For "ab" at p = 4 the search starts at 5 and finds length 3, so four characters are
            // formatted and the scan goes on at 8.
            setFormat(p, length + delimiterLength, format);
            return p + length + delimiterLength;
        }
        setFormat(p, n - p, format);
        if (state == inComment)
            unclosedComment = true;
        else
            unclosedString = true;
        return n;
    };

    int p = 0;
    const int previousState = previousBlockState();
    if (previousState >= inSingleQuoted && previousState <= inComment) {
        const QRegularExpression& closeRE = previousState == inSingleQuoted   ? singleQuotedRE
                                            : previousState == inDoubleQuoted ? doubleQuotedRE
                                            : previousState == inTripleQuoted ? tripleQuotedRE
                                                                              : commentEndRE;
        const QTextCharFormat& format =
            previousState == inComment ? commentFormat : stringLiteralFormat;
        // The opening delimiter lies in an earlier block, hence length 0. An empty block finds no
        // end and so passes the open state on.
        p = formatOpenedAt(0, 0, closeRE, previousState, format);
        if (currentBlockState() != nothingOpen)
            return;
    }

    const QString tripleQuote = QStringLiteral("\"\"\"");
    while (p < n) {
        const QStringView rest = QStringView(text).mid(p);
        // Must come before the operators, which would otherwise take the first - or / alone.
        if (rest.startsWith(QLatin1String("--")) || rest.startsWith(QLatin1String("//"))) {
            const int length = searchLength(lineCommentRE, p + 2);
            setFormat(p, length + 2, commentFormat);
            p += length + 2;
            continue;
        }
        if (rest.startsWith(QLatin1String("/*"))) {
            p = formatOpenedAt(p, 2, commentEndRE, inComment, commentFormat);
            continue;
        }
        // Tested before the single double quote, which would read the first two quotes as an empty
        // literal.
        if (rest.startsWith(tripleQuote)) {
            p = formatOpenedAt(p, 3, tripleQuotedRE, inTripleQuoted, stringLiteralFormat);
            continue;
        }
        const QChar c = text.at(p);
        if (c == QLatin1Char('\'')) {
            p = formatOpenedAt(p, 1, singleQuotedRE, inSingleQuoted, stringLiteralFormat);
            continue;
        }
        if (c == QLatin1Char('"')) {
            p = formatOpenedAt(p, 1, doubleQuotedRE, inDoubleQuoted, stringLiteralFormat);
            continue;
        }

        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            const QRegularExpressionMatch match =
                whitespaceRE.match(text, p, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                p += static_cast<int>(match.capturedLength());
                continue;
            }
        }
        const bool isLetter = isAsciiLetter(c);
        int length = 0;
        // The order decides between overlapping lists: type, constant, keyword, and identifier for
        // what is left. Each later attempt runs only while length is still 0.
        if (isLetter)
            length = formatMatchAt(text, p, typeRE, typeFormat);
        if (length == 0 && isLetter)
            length = formatMatchAt(text, p, constantRE, constantFormat);
        if (length == 0 && (isLetter || c == QLatin1Char('?')))
            length = formatMatchAt(text, p, keywordRE, keywordFormat);
        if (length == 0 &&
            (isLetter || c == QLatin1Char('?') || c == QLatin1Char('_') || c == QLatin1Char('$')))
            length = formatMatchAt(text, p, identifierRE, identifierFormat);
        // In 1..5 the fraction needs a digit after the point, so 1 is the number, the two points
        // are an operator and 5 is the next number.
        if (length == 0 && isAsciiDigit(c))
            length = formatMatchAt(text, p, numberRE, numericLiteralFormat);
        if (length > 0) {
            p += length;
            continue;
        }

        const QRegularExpressionMatch operatorMatch =
            operatorRE.match(text, p, QRegularExpression::NormalMatch,
                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (operatorMatch.hasMatch()) {
            // What bracketRE matches is also matched by operatorRE, so brackets are looked for
            // only here. Other operators are stepped over without a format, which keeps them from
            // being marked as unknown.
            const int bracketLength = formatMatchAt(text, p, bracketRE, bracketFormat);
            p += bracketLength > 0 ? bracketLength
                                   : static_cast<int>(operatorMatch.capturedLength());
            continue;
        }
        if (markUnknownChars)
            setFormat(p, 1, unknownCharFormat);
        // Advancing even when nothing matched is what guarantees that the loop ends.
        ++p;
    }
}

} // namespace Zarta::IDE
