// Definitions of the error codes, the library exception ErrorInfo and the error banner.
#include "Zarta/error.h"

#include <cstdlib>
#include <iostream>
#include <ostream>

namespace Zarta {
namespace ERR {

// NB: constexpr makes these constant-initialised, so code running during another unit's static
// initialisation never sees an unfilled code.  The earlier extern declarations give them external
// linkage: each code is one object for the whole program, and its name pointer is its identity.
#define ZARTA_DEFINE_ERROR_CODE(code, message) constexpr ID code("Zarta::ERR::" #code, message);
ZARTA_ERROR_CODES(ZARTA_DEFINE_ERROR_CODE)
#undef ZARTA_DEFINE_ERROR_CODE

namespace {

#define ZARTA_LIST_ERROR_CODE(code, message) code,
constexpr std::array<ID, NumCodes> allCodes = {{ZARTA_ERROR_CODES(ZARTA_LIST_ERROR_CODE)}};
#undef ZARTA_LIST_ERROR_CODE

#define ZARTA_COUNT_ERROR_CODE(code, message) +1
static_assert(0 ZARTA_ERROR_CODES(ZARTA_COUNT_ERROR_CODE) == NumCodes,
              "NumCodes must equal the length of the error code list");
#undef ZARTA_COUNT_ERROR_CODE

} // namespace

const std::array<ID, NumCodes>& AllCodes() noexcept
{
    return allCodes;
}

std::ostream& operator<<(std::ostream& out, ID id)
{
    return out << id.myName();
}

} // namespace ERR

ErrorInfo::ErrorInfo(ERR::ID code, const std::string& where, const char* file, std::int32_t line)
    : myCodeId(code), myMessageText(code.myMessage()), myWhereText(where),
      myFileName(file != nullptr ? file : ""), myLineNumber(line)
{}

ErrorInfo::ErrorInfo(ERR::ID code, const std::string& where) : ErrorInfo(code, where, nullptr, 0) {}

ErrorInfo::ErrorInfo(const std::string& message, const std::string& where, const char* file,
                     std::int32_t line)
    : myCodeId(ERR::nonstandard), myMessageText(message), myWhereText(where),
      myFileName(file != nullptr ? file : ""), myLineNumber(line)
{}

ErrorInfo::~ErrorInfo() = default;

const char* ErrorInfo::what() const noexcept
{
    return myMessageText.c_str();
}

void ErrorInfo::myOutputSelf(std::ostream& out) const
{
    out << "Zarta::ErrorInfo(" << myCodeId.myName() << ", \"" << myMessageText << "\")";
}

std::ostream& operator<<(std::ostream& out, const ErrorInfo& err)
{
    err.myOutputSelf(out);
    return out;
}

void ThrowNotEnoughMemory(const char* where)
{
    throw ErrorInfo(NotEnoughMemoryMessage, where, __FILE__, __LINE__);
}

bool IsNotEnoughMemory(const ErrorInfo& err) noexcept
{
    if (err.myCode() != ERR::nonstandard)
        return false;
    const std::string& message = err.myMessage();
    return message == NotEnoughMemoryMessage || message == "* mymalloc *" ||
           message == "memory space exhausted";
}

void ThrowException(const ErrorInfo& err)
{
    // NB: the explicit copy slices a derived error down to ErrorInfo, so every handler that
    // catches ErrorInfo by value or reference sees the same type.
    throw ErrorInfo(err);
}

namespace {

// Restores a stream's format flags on scope exit, also when writing to the stream throws.
class FormatFlagsGuard
{
public:
    explicit FormatFlagsGuard(std::ostream& out) : myStream(out), mySavedFlags(out.flags()) {}
    FormatFlagsGuard(const FormatFlagsGuard&) = delete;
    FormatFlagsGuard& operator=(const FormatFlagsGuard&) = delete;
    ~FormatFlagsGuard() { myStream.flags(mySavedFlags); }

private:
    std::ostream& myStream;
    std::ios_base::fmtflags mySavedFlags;
};

// Each label is 30 characters wide, blanks included, so the values line up.
constexpr const char* bannerCodeLabel = "****Zarta ERROR****  ErrCode: ";
constexpr const char* bannerMessageLabel = "****Zarta ERROR****  Message: ";
constexpr const char* bannerContextLabel = "****Zarta ERROR****  Context: ";
constexpr const char* bannerFileLabel = "****Zarta ERROR****  File:    ";
constexpr const char* bannerLineLabel = "****Zarta ERROR****  Line:    ";
constexpr std::size_t bannerRuleWidth = 75;

} // namespace

void PrintErrorBanner(std::ostream& out, const ErrorInfo& err)
{
    const FormatFlagsGuard guard(out);
    out.setf(std::ios_base::dec, std::ios_base::basefield);
    const std::string rule(bannerRuleWidth, '*');

    // Each line end flushes, so the report is complete even if the program dies right after.
    out << std::endl << std::endl;
    out << rule << std::endl;
    out << bannerCodeLabel << err.myCode().myName() << std::endl;
    out << bannerMessageLabel << err.what() << std::endl;
    if (!err.myWhere().empty())
        out << bannerContextLabel << err.myWhere() << std::endl;
    if (!err.myFile().empty()) {
        out << bannerFileLabel << err.myFile() << std::endl;
        out << bannerLineLabel << err.myLine() << std::endl;
    }
    out << rule << std::endl << std::endl;
}

void AssertionFailed(const char* condition, const char* file, std::int32_t line) noexcept
{
    std::cerr << "Assertion failed: " << condition << "\n  File: " << file << "\n  Line: " << line
              << std::endl;
    std::abort();
}

} // namespace Zarta
