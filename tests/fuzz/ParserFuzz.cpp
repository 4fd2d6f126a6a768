// A libFuzzer target that reads arbitrary bytes as a program through the lexer, the parser, the
// top-level loop and the error reporter, as typed input and as a sourced file, and prints every
// statement read. Any crash, failed assertion, sanitizer report or escaping exception is a
// fault: the front end must answer every input with statements or error reports.
#include "ParserFuzz.h"

#include "FuzzLines.h"

#include "core/OutputStream.h"
#include "frontend/ErrorReporter.h"
#include "frontend/TopLevelReader.h"

#include "Zarta/GlobalManager.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using namespace Zarta;
using FuzzTesting::FileLines;
using FuzzTesting::TypedLines;
using InterpreterNS::TopLevelReader;

void readAll(const std::string& text, TopLevelReader::InputKind kind, std::int32_t warningLevel,
             bool warnAboutRemovableFeatures)
{
    std::ostringstream reports; // NB: declared first, so that it outlives the reporter
    std::ostringstream dump;
    const boost::intrusive_ptr<LexerNS::ErrorReporter> reporter(new LexerNS::DefaultErrorReporter(
        warningLevel, new InterpreterNS::CppOutputStreamValue(reports)));
    boost::intrusive_ptr<LexerNS::LineProvider> provider;
    if (kind == TopLevelReader::InputKind::Console)
        provider = new TypedLines(text);
    else
        provider = new FileLines(text);
    TopLevelReader reader(reporter, provider, kind, warnAboutRemovableFeatures);
    reader.readAll([&dump](const boost::intrusive_ptr<AST::Statement>& statement) {
        statement->dumpAsString(dump) << '\n';
        return TopLevelReader::HandlerResult::ReadOn;
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The literals of a program hold big integers of the library, which needs its global state.
    static const Zarta::GlobalManager globalManager{Zarta::GlobalSettings()};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the settings, the rest is the program.
    const std::uint8_t settings = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::int32_t warningLevel = settings & 3;
    const bool warnAboutRemovableFeatures = (settings & 4) != 0;
    readAll(text, TopLevelReader::InputKind::Console, warningLevel, warnAboutRemovableFeatures);
    readAll(text, TopLevelReader::InputKind::File, warningLevel, warnAboutRemovableFeatures);
    return 0;
}
