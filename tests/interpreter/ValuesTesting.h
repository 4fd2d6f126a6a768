// Helpers for the tests of run-time values and operators: source text to point errors at, an
// interpreter stand-in that records warnings and library errors, and short value makers.
#ifndef ZARTA_TESTS_INTERPRETER_VALUESTESTING_H
#define ZARTA_TESTS_INTERPRETER_VALUESTESTING_H

#include "core/LineProviders.h"
#include "core/RuntimeException.h"
#include "core/RuntimeServices.h"
#include "core/Value.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS::Testing {

using LexerNS::SourcePosition;

// One line of source text; positions and ranges in it for the values to report errors at.
class SourceText
{
public:
    explicit SourceText(const std::string& text)
        : myLine(new LexerNS::Line(1, text + "\n", nullptr))
    {}

    SourcePosition at(std::size_t column) const
    {
        return SourcePosition(myLine, static_cast<std::int32_t>(column));
    }
    // The first and last character of the first occurrence of part.
    SourcePosition begin(const std::string& part) const { return at(find(part)); }
    SourcePosition end(const std::string& part) const { return at(find(part) + part.size() - 1); }

private:
    std::size_t find(const std::string& part) const
    {
        const std::size_t found = myLine->chars.find(part);
        EXPECT_NE(found, std::string::npos) << part;
        return found == std::string::npos ? 0 : found;
    }

    boost::intrusive_ptr<LexerNS::Line> myLine;
};

// The interpreter's services, recording what the values ask of them.
class RecordingRuntime : public RuntimeServices
{
public:
    // Set to make the next poll raise the interrupt.
    mutable bool interruptRequested = false;
    mutable std::vector<std::string> warnings;
    mutable std::vector<std::string> libraryErrors;

    void pollInterrupt(const SourcePosition& from, const SourcePosition& to) const override
    {
        if (!interruptRequested)
            return;
        interruptRequested = false;
        throw InterruptException(from, to);
    }
    void reportWarning(const std::string& message, const SourcePosition& /*from*/,
                       const SourcePosition& /*to*/) const override
    {
        warnings.push_back(message);
    }
    void reportLibraryError(const ErrorInfo& error) const override
    {
        libraryErrors.emplace_back(error.what());
    }
};

// Runs f and checks that it raises a RuntimeException (or subclass E) with the message.
template <typename E = RuntimeException>
void ExpectRuntimeError(const std::function<void()>& f, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "no error; expected \"" << message << "\"";
    } catch (const E& error) {
        EXPECT_EQ(error.what(), message);
    }
}

// Value makers.
inline boost::intrusive_ptr<ZZValue> Int(std::int64_t n)
{
    return new ZZValue(ZZ(n));
}
inline boost::intrusive_ptr<ZZValue> BigInt(const char* decimal)
{
    return new ZZValue(ZZ(decimal));
}
inline boost::intrusive_ptr<QQValue> Rat(std::int64_t n, std::int64_t d)
{
    return new QQValue(QQ(ZZ(n), ZZ(d)));
}
inline boost::intrusive_ptr<StringValue> Str(const std::string& s)
{
    return new StringValue(s);
}
inline boost::intrusive_ptr<ListValue> List(std::initializer_list<RightValuePtr> elements)
{
    return new ListValue(std::vector<RightValuePtr>(elements));
}
inline boost::intrusive_ptr<RecordValue>
Record(std::initializer_list<std::pair<std::string, RightValuePtr>> fields)
{
    boost::intrusive_ptr<RecordValue> record(new RecordValue);
    for (const auto& field : fields)
        record->setField(field.first, field.second);
    return record;
}

// A fixture with the library's global manager, for rings, elements, ideals and matrices.
class WithGlobalManager : public ::testing::Test
{
protected:
    std::unique_ptr<GlobalManager> myManager = std::make_unique<GlobalManager>();
};

} // namespace Zarta::InterpreterNS::Testing

#endif
