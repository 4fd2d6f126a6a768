// The numbered failure reports of the factorizer's procedural kernels.
#ifndef ZARTA_FACTORIZERERRORS_H
#define ZARTA_FACTORIZERERRORS_H

#include "Zarta/error.h"

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// The kernel failure numbers; each has a fixed message (see FactorizerErrorMessage).
namespace FactorizerErr {
inline constexpr int None = 0;
inline constexpr int DivByZero = 1;
inline constexpr int BadPrime = 2;
inline constexpr int NoMemory = 3;
inline constexpr int DestTooSmall = 4;
inline constexpr int Unspecified = 5;
inline constexpr int ZeroToZero = 6;
inline constexpr int Div4Sharing = 7;
inline constexpr int FactorsNoSpace = 8;
inline constexpr int SubtractProductSharing = 9;
inline constexpr int ReverseZeroConstant = 10;
inline constexpr int HenselNotCoprime = 11;
inline constexpr int PowerNotPositive = 12;
inline constexpr int Aliasing = 13;
inline constexpr int MatrixSize = 14;
inline constexpr int PrimesExhausted = 15;
} // namespace FactorizerErr

// The message of failure number 0..15, or null for any other number.
const char* FactorizerErrorMessage(int number) noexcept;

// Records number as the last failure number and, while the print flag is set (always), writes
// "ERROR: <message>\n" on the standard error stream for 1..15 and
// "ERROR: unknown error number, <number>\n" for any other number.  Never fails.
void FactorizerError(int number) noexcept;

// The number passed to the most recent FactorizerError (0 before the first).
int FactorizerLastError() noexcept;

// The number of reports made so far, so that a caller can tell whether a kernel reported a
// failure during a computation.
std::uint64_t FactorizerErrorCount() noexcept;

} // namespace FactorizerNS
} // namespace Zarta

// Reports the kernel failure number and then raises ErrorInfo(code, where): used where going on
// with the kernel's fallback value would give the caller a wrong result that looks right.
#define ZARTA_FACTORIZER_FAIL(number, code, where)                                                 \
    (::Zarta::FactorizerNS::FactorizerError(number), ZARTA_THROW((code), (where)))

#endif // ZARTA_FACTORIZERERRORS_H
