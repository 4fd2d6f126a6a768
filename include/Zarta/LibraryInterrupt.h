// The request to stop a long library computation: a flag and an optional hook that the
// library's long loops poll between their steps, and the exception they then raise.
#ifndef ZARTA_LIBRARYINTERRUPT_H
#define ZARTA_LIBRARYINTERRUPT_H

#include "Zarta/error.h"

#include <functional>
#include <string>

namespace Zarta {

// Raised by a poll that found an interrupt request: an ErrorInfo with the message
// "Interrupted" and the poller's where text, so a caller that knows only ErrorInfo still
// reports it.  The computation that raised it left its inputs unchanged.
class InterruptReceived : public ErrorInfo
{
public:
    explicit InterruptReceived(const std::string& where);
};

// Sets (clears) the library's own request flag; safe from any thread.
void RequestInterrupt() noexcept;
void ClearInterrupt() noexcept;
// Installs hook, asked at every poll whether an interrupt is requested (the interpreter hands
// in a test of its own flag); an empty hook removes it.  Returns the previous hook.  Not to be
// called while a computation runs.
std::function<bool()> SetInterruptHook(std::function<bool()> hook);
// Whether the flag is set or the hook answers true.
bool IsInterruptRequested();
// The poll: when an interrupt is requested, clears the library's flag and raises
// InterruptReceived with where.
void CheckForInterrupt(const char* where);

} // namespace Zarta

#endif // ZARTA_LIBRARYINTERRUPT_H
