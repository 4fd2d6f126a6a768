// The checks an entry typed into the console must pass.
#include "EntryCheck.h"

namespace Zarta::IDE {

OpenAtEnd openAtEnd(const std::string& text)
{
    const std::size_t n = text.size();
    // Reads past the end as NUL, so the looks ahead at p + 1 and p + 2 need no bounds check of
    // their own.
    const auto at = [&](std::size_t i) { return i < n ? text[i] : '\0'; };
    std::size_t p = 0;
    while (p < n) {
        const char c = text[p];
        if ((c == '/' && at(p + 1) == '/') || (c == '-' && at(p + 1) == '-')) {
            const std::size_t end = text.find('\n', p);
            if (end == std::string::npos)
                return OpenAtEnd::nothing;
            p = end + 1;
            continue;
        }
        if (c == '/' && at(p + 1) == '*') {
            const std::size_t end = text.find("*/", p + 2);
            if (end == std::string::npos)
                return OpenAtEnd::comment;
            p = end + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            const bool tripleQuoted = c == '"' && at(p + 1) == '"' && at(p + 2) == '"';
            p += tripleQuoted ? 3 : 1;
            for (;;) {
                if (p >= n)
                    return OpenAtEnd::stringLiteral;
                if (text[p] == '\\') {
                    // Skips the escaped character whatever it is. This may carry p past n, which
                    // the test p >= n reports as an open literal: a text ending in a backslash
                    // inside quotes is not closed.
                    p += 2;
                    continue;
                }
                if (tripleQuoted ? text.compare(p, 3, "\"\"\"") == 0 : text[p] == c)
                    break;
                ++p;
            }
            p += tripleQuoted ? 3 : 1;
            continue;
        }
        ++p;
    }
    return OpenAtEnd::nothing;
}

EntryVerdict checkEntry(const QString& text, std::string& utf8)
{
    if (text.isEmpty())
        return EntryVerdict::empty;
    if (!text.isValidUtf16() || text.contains(QChar(u'\0')))
        return EntryVerdict::unrepresentable;
    std::string converted = text.toStdString();
    switch (openAtEnd(converted)) {
    case OpenAtEnd::comment:
        return EntryVerdict::unclosedComment;
    case OpenAtEnd::stringLiteral:
        return EntryVerdict::unclosedString;
    case OpenAtEnd::nothing:
        break;
    }
    // Reached only on acceptance, so a refused entry leaves the caller's utf8 as it was.
    utf8 = std::move(converted);
    return EntryVerdict::accepted;
}

} // namespace Zarta::IDE
