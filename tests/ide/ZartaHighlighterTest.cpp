// Offscreen tests of the rule-driven highlighter of the console and the debugger.
#include "ZartaHighlighter.h"
#include "TestApplication.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta::IDE {
namespace {

// Tags each format of the highlighter with one letter, the red component of its foreground,
// so that a line's colouring reads as a text: k keyword, c constant, t type, n number, s string, m
// comment, i identifier, b bracket, u unknown character, and "." for a plain character.
void tagFormats(ZartaHighlighter& highlighter)
{
    const auto tag = [](QTextCharFormat& format, char letter) {
        format.setForeground(QColor(letter, 0, 0));
    };
    tag(highlighter.keywordFormat, 'k');
    tag(highlighter.constantFormat, 'c');
    tag(highlighter.typeFormat, 't');
    tag(highlighter.numericLiteralFormat, 'n');
    tag(highlighter.stringLiteralFormat, 's');
    tag(highlighter.commentFormat, 'm');
    tag(highlighter.identifierFormat, 'i');
    tag(highlighter.bracketFormat, 'b');
    tag(highlighter.unknownCharFormat, 'u');
}

// The tags of every character of the document, lines separated by "\n".
std::string tagsOf(const QTextDocument& document)
{
    std::string result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result += '\n';
        const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (int i = 0; i < block.text().length(); ++i) {
            char letter = '.';
            for (const QTextLayout::FormatRange& range : ranges)
                if (range.start <= i && i < range.start + range.length &&
                    range.format.hasProperty(QTextFormat::ForegroundBrush))
                    letter = static_cast<char>(range.format.foreground().color().red());
            result += letter;
        }
    }
    return result;
}

// Gives the document the layout that the text widgets give theirs (without one a document does
// not report its changes), and lets a new highlighter run the full highlighting that it
// schedules when it attaches; until then it does not follow the document's changes.
void prepare(QTextDocument& document)
{
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    QCoreApplication::processEvents();
}

struct RuleCase
{
    const char* text;
    bool markUnknownChars;
    const char* tags;
};

TEST(ZartaHighlighter, ColoursTokensByTheRules)
{
    testApplication();
    const std::vector<RuleCase> cases = {
        // Types are exact capitals; Record in other casings is a keyword.
        {"RECORD Record record rEcOrD", true, "tttttt.kkkkkk.kkkkkk.kkkkkk"},
        {"int INT Int", true, "iii.ttt.iii"},
        {"define DEFINE EndDefine enddefine", true, "kkkkkk.kkkkkk.kkkkkkkkk.kkkkkkkkk"},
        // Constants are tried before keywords; "?" alone is a keyword.
        {"DegLex TRUE xel ?", true, "cccccc.cccc.ccc.k"},
        {"Iffy If_ If", true, "iiii.iii.kk"},
        {"_x $y", true, "ii.ii"},
        // Numbers: one literal with a fraction; a full stop without digits is an operator.
        {"3.14 3. 42x", true, "nnnn.n..nni"},
        {"x := 1+2;", true, "i....n.n."},
        // "${": an identifier of length one and an unknown "{"; "}$" is a bracket pair.
        {"${ }$", true, "iu.bb"},
        {"${ }$", false, "i..bb"},
        {"(a[1])", true, "bibnbb"},
        {"x # y", true, "i.u.i"},
        {"x # y", false, "i...i"},
        {"\xc3\xa9!", true, "uu"},
        // Strings, with escapes, on one line and over several.
        {R"(s := "a\"b\x41";)", true, "i....ssssssssss."},
        {R"('it''s')", true, "sssssss"},
        {"x := 'abc\ndef' + 1", true, "i....ssss\nssss...n"},
        {"\"abc\ndef\nghi\" If", true, "ssss\nsss\nssss.kk"},
        {"\"\"\"one\ntwo\"\"\" 1", true, "ssssss\nssssss.n"},
        // Comments: to the end of the line, and "/*" ... "*/" over several lines.
        {"a // If 1", true, "i.mmmmmmm"},
        {"-- If\nIf", true, "mmmmm\nkk"},
        {"x /* If\nThen\n*/ If", true, "i.mmmmm\nmmmm\nmm.kk"},
        {"/**/1", true, "mmmmn"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.text);
        QTextDocument document;
        ZartaHighlighter highlighter(&document, c.markUnknownChars, true);
        prepare(document);
        tagFormats(highlighter);
        document.setPlainText(QString::fromUtf8(c.text));
        EXPECT_EQ(tagsOf(document), c.tags);
    }
}

struct EndStateCase
{
    const char* text;
    bool unclosedComment;
    bool unclosedString;
    int lastState;
};

TEST(ZartaHighlighter, ReportsWhatTheLastBlockLeftOpen)
{
    testApplication();
    const std::vector<EndStateCase> cases = {
        {"x := 1;", false, false, 0},
        {"/* open", true, false, 4},
        {"/* open\nstill", true, false, 4},
        {"/* open\nclosed */", false, false, 0},
        {"'open", false, true, 1},
        {"\"open", false, true, 2},
        {"\"\"\"open\nstill", false, true, 3},
        {"\"\"\"open\n\"\"\"", false, false, 0},
        {"\"a\"", false, false, 0},
        {"// not /* open", false, false, 0},
        // Each literal is closed only by its own delimiter, and may hold the other quotes.
        {"'say \"hi\"';", false, false, 0},
        {"\"it's\";", false, false, 0},
        {"\"\"\"a \"b\" c\"\"\";", false, false, 0},
        {"'a\" b", false, true, 1},
    };
    for (const EndStateCase& c : cases) {
        SCOPED_TRACE(c.text);
        QTextDocument document;
        ZartaHighlighter highlighter(&document, true, true);
        prepare(document);
        document.setPlainText(QString::fromUtf8(c.text));
        highlighter.rehighlight();
        EXPECT_EQ(highlighter.unclosedComment, c.unclosedComment);
        EXPECT_EQ(highlighter.unclosedString, c.unclosedString);
        EXPECT_EQ(document.lastBlock().userState(), c.lastState);
    }
}

TEST(ZartaHighlighter, ClosingLineClearsTheUnclosedCommentFlag)
{
    testApplication();
    QTextDocument document;
    ZartaHighlighter highlighter(&document, true, true);
    prepare(document);
    tagFormats(highlighter);
    QTextCursor cursor(&document);
    cursor.insertText("x := 1; /* a");
    EXPECT_TRUE(highlighter.unclosedComment);
    cursor.insertBlock();
    cursor.insertText("b */ y");
    EXPECT_FALSE(highlighter.unclosedComment);
    EXPECT_EQ(tagsOf(document), "i....n..mmmm\nmmmm.i");
}

TEST(ZartaHighlighter, BlocksAddedWhileHighlightingIsOffStayPlain)
{
    testApplication();
    QTextDocument document;
    ZartaHighlighter highlighter(&document, false, false);
    highlighter.highlightNewBlocks = false;
    prepare(document);
    tagFormats(highlighter);
    QTextCursor cursor(&document);
    cursor.insertText("If 1");
    highlighter.highlightNewBlocks = true;
    cursor.insertBlock();
    cursor.insertText("If 2");
    EXPECT_EQ(tagsOf(document), "....\nkk.n");
    // A new colour scheme re-highlights everything, but the plain block keeps its choice.
    highlighter.keywordFormat.setForeground(QColor('K', 0, 0));
    highlighter.rehighlight();
    EXPECT_EQ(tagsOf(document), "....\nKK.n");
    const auto* first =
        dynamic_cast<ZartaHighlighter::HighlightingInfo*>(document.firstBlock().userData());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->enabled);
}

TEST(ZartaHighlighter, HighlightAllBlocksIgnoresBlockData)
{
    testApplication();
    QTextDocument document;
    ZartaHighlighter highlighter(&document, false, true);
    prepare(document);
    tagFormats(highlighter);
    highlighter.highlightNewBlocks = false;
    document.setPlainText("If 1");
    EXPECT_EQ(tagsOf(document), "kk.n");
    EXPECT_EQ(document.firstBlock().userData(), nullptr);
}

} // namespace
} // namespace Zarta::IDE
