// Range-checked conversions between built-in integers, doubles, ZZ, QQ and digit strings:
// IsConvertible reports failure by its result, convert by raising an error.
#ifndef ZARTA_CONVERT_H
#define ZARTA_CONVERT_H

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include <cstdint>
#include <string>

namespace Zarta {

// Each IsConvertible sets dest and returns true on success; on failure it returns false and a
// range failure leaves dest unchanged.

// Succeed for 0 <= N <= 4294967295.
bool IsConvertible(std::uint32_t& dest, const ZZ& N) noexcept;
// Succeed for -2147483648 <= N <= 2147483647.
bool IsConvertible(std::int32_t& dest, const ZZ& N) noexcept;
// An approximation of q (0.0 when |q| is below the smallest normal double); fails when |q| is
// too large for a double.
bool IsConvertible(double& dest, const QQ& q) noexcept;
// The exact value of x; fails for an infinity or NaN.
bool IsConvertible(QQ& dest, double x);

// The digits of N in base (lowercase letters, "-" for N < 0).  Fails only when memory for the
// text cannot be obtained.  ERR::BadNumBase (where "IsConvertible(string,ZZ,int)") for base
// outside 2 to 36.
bool IsConvertible(std::string& dest, const ZZ& N, int base);
// Parses s as an integer in base: leading white space and white space between digits are
// ignored, one optional leading "-", then digits (letters in either case).  Base 0 takes the base
// from the prefix: 0x or 0X hexadecimal, 0b or 0B binary, other leading 0 octal, else decimal.
// ERR::BadNumBase (where "IsConvertible(ZZ,string,int)") for base other than 0 and 2 to 36.
bool IsConvertible(ZZ& dest, const std::string& s, int base = 10);
// As above; a null pointer fails.
bool IsConvertible(ZZ& dest, const char* s, int base = 10);
// Parses s as an integer text, optionally followed by "/" and a non-zero denominator text, each
// as for ZZ, and brings the value to lowest terms.  ERR::BadNumBase (where
// "IsConvertible(QQ,string,int)") for base other than 0 and 2 to 36.
bool IsConvertible(QQ& dest, const std::string& s, int base = 10);
// As above; a null pointer fails.
bool IsConvertible(QQ& dest, const char* s, int base = 10);

// As IsConvertible(ZZ&, const std::string&, int), raising ERR::BadConvert (where
// "convert(ZZ,string,base)") on failure.
void convert(ZZ& dest, const std::string& s, int base);

namespace ConvertNS {
[[noreturn]] void ThrowBadConvert();
} // namespace ConvertNS

// As the matching IsConvertible(dest, src), raising ERR::BadConvert (where
// "convert(ToType&, const FromType&)") on failure.
template <typename ToType, typename FromType> void convert(ToType& dest, const FromType& src)
{
    if (!IsConvertible(dest, src))
        ConvertNS::ThrowBadConvert();
}

} // namespace Zarta

#endif // ZARTA_CONVERT_H
