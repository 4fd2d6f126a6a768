// The error reporter of the IDE: reports with coloured labels, source excerpts with the
// offending range underlined, and the places in files as reported locations.
#ifndef ZARTA_IDE_CONSOLE_IDEERRORREPORTER_H
#define ZARTA_IDE_CONSOLE_IDEERRORREPORTER_H

#include "IdeOutputStream.h"

#include "frontend/ErrorReporter.h"

#include <QTextCharFormat>

#include <cstddef>
#include <string>

namespace Zarta::IDE {

// Runs on the interpreter thread only; all it does is queue commands on its stream's queue.
class IdeErrorReporter final : public LexerNS::ErrorReporter
{
public:
    // warningLevel 0 to 3; output must not be empty.
    IdeErrorReporter(std::int32_t warningLevel, boost::intrusive_ptr<IdeOutputStream> output);
    ~IdeErrorReporter() override;

    void reportWarning(const std::string& message) override;
    void reportWarning(const std::string& message, const LexerNS::SourcePosition& from,
                       const LexerNS::SourcePosition& to) override;
    void reportError(const std::string& message) override;
    void reportError(const std::string& message, const LexerNS::SourcePosition& from,
                     const LexerNS::SourcePosition& to) override;

    void outputContextLabel() override;
    void outputWhereLabel() override;
    void outputErrorLabel() override;
    void outputWarningLabel() override;
    void outputCalledByLabel() override;
    void outputText(const std::string& text) override;

    // The base's text, always in the single-line form naming where the range begins; a place
    // in a file is also queued as a reported location.
    bool outputWhere(const LexerNS::SourcePosition& from, const LexerNS::SourcePosition& to,
                     bool withColumns, bool withLabel) override;

    // The lines of the range, the range underlined; long lines are cut around it.
    void outputSourceExcerpt(const LexerNS::SourcePosition& from,
                             const LexerNS::SourcePosition& to);
    // One line from..to (positions in line), cut to at most 40 characters before and 30 after
    // the highlighted part; asCode colours the cut marks as source text.
    void outputSourceLine(const LexerNS::Line& line, std::size_t from, std::size_t to, bool asCode);

    const QTextCharFormat errorLabelFormat;
    const QTextCharFormat warningLabelFormat;
    const QTextCharFormat calledByLabelFormat;
    const QTextCharFormat whereLabelFormat;
    const QTextCharFormat contextLabelFormat;
    const QTextCharFormat textFormat;
    const QTextCharFormat highlightFormat;

private:
    void myReportWithRange(const std::string& message, const LexerNS::SourcePosition& from,
                           const LexerNS::SourcePosition& to);

    boost::intrusive_ptr<IdeOutputStream> myOutput;
};

} // namespace Zarta::IDE

#endif
