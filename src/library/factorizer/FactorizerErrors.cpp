// The numbered failure reports of the factorizer's procedural kernels: message table and reporter.
#include "FactorizerErrors.h"

#include <array>
#include <cstdio>

namespace Zarta {
namespace FactorizerNS {

namespace {

constexpr std::array<const char*, 16> Messages = {
    "no error has occurred",
    "division by zero",
    "argument to FFctor not an odd prime or greater than 65535",
    "memory space exhausted",
    "maximum deg in destination polynomial too low",
    "unspecified error",
    "zero to power zero",
    "DUPFFdiv4, illegal arg sharing",
    "DUPZfactors_add: not enough space",
    "DUPIsubtract_product: illegal arg sharing",
    "DUPZreverse: polynomial has zero constant coefficient",
    "Hensel error: factors not coprime",
    "DUPFFexpt3mod: power not positive",
    "Illegal argument aliasing",
    "Matrix problem (wrong size)",
    "CRA failed: prime list exhausted",
};

// Process-wide and unguarded: the kernels run on one thread, one computation at a time.
int LastErrorNumber = 0;
std::uint64_t ReportCount = 0;
// Reports are printed while this is non-zero; nothing changes it.
const int PrintFlag = 1;

} // namespace

const char* FactorizerErrorMessage(int number) noexcept
{
    if (number < 0 || number >= static_cast<int>(Messages.size()))
        return nullptr;
    return Messages[static_cast<std::size_t>(number)];
}

void FactorizerError(int number) noexcept
{
    LastErrorNumber = number;
    ++ReportCount;
    if (PrintFlag == 0)
        return;
    // NB number 0 has a message but is still reported as unknown: it is not a failure.
    if (number < 1 || number > 15)
        std::fprintf(stderr, "ERROR: unknown error number, %d\n", number);
    else
        std::fprintf(stderr, "ERROR: %s\n", Messages[static_cast<std::size_t>(number)]);
}

int FactorizerLastError() noexcept
{
    return LastErrorNumber;
}

std::uint64_t FactorizerErrorCount() noexcept
{
    return ReportCount;
}

} // namespace FactorizerNS
} // namespace Zarta
