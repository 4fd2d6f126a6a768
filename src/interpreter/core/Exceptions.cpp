// The exceptions of the front end.
#include "core/Exceptions.h"

#include <utility>

namespace Zarta::LexerNS {

BaseException::BaseException(std::string reasonText) : reason(std::move(reasonText))
{
    // Tests the member, not the parameter: reasonText has already been moved from and its content
    // can no longer be relied on.
    ZARTA_FRONT_END_ASSERT_NAMED(reason.length() > 0, "reason.length()>0");
}

BaseException::~BaseException() = default;

const char* BaseException::what() const noexcept
{
    // The pointer refers to this object's own string, so it is valid only while the exception
    // lives; a handler that keeps the text longer must copy it.
    return reason.c_str();
}

// The base is built first, so an empty reason reaches its assertion before either position is
// stored.
ExceptionWithSourcePosition::ExceptionWithSourcePosition(std::string reasonText,
                                                         SourcePosition fromPosition,
                                                         SourcePosition toPosition,
                                                         bool recoveryNeeded)
    : BaseException(std::move(reasonText)), from(std::move(fromPosition)),
      to(std::move(toPosition)), needsRecovery(recoveryNeeded)
{}

TooManyErrorsException::TooManyErrorsException() : BaseException("Too many errors, bailing out") {}

} // namespace Zarta::LexerNS
