// The argument type through which every built-in integer reaches the library, with range tests,
// checked integer casts, small powers and signed container lengths.
#ifndef ZARTA_MACHINEINTEGER_H
#define ZARTA_MACHINEINTEGER_H

#include "Zarta/error.h"

#include <cstdint>
#include <limits>
#include <list>
#include <type_traits>
#include <vector>

namespace Zarta {

// The library's machine words are 32 bits wide on every platform, whatever the width of the
// platform's long.  Every bound that the library states for a machine word ("fits a long",
// 2^31, 2147483647, 4294967295, ...) is kept exactly, and values under such bounds are held in
// the fixed-width types std::int32_t and std::uint32_t (std::int64_t and std::uint64_t for
// intermediate values that must not overflow), never in long or unsigned long.  Results and
// their errors are therefore the same on LP64, LLP64 and 32-bit systems.
//
// A MachineInteger holds any value from -2147483648 to 4294967295, whatever the width of the
// built-in type it was made from.
class MachineInteger
{
public:
    // Implicit from any built-in integer type except bool.  Raises ERR::ArgTooBig (where
    // "MachineInteger(n):  value outside -2147483648..4294967295") for a wider value that does
    // not fit a 32-bit machine word.
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    MachineInteger(T n)
    {
        if constexpr (std::is_signed_v<T>) {
            if (n < 0) {
                if constexpr (sizeof(T) > sizeof(std::int32_t))
                    if (n < std::numeric_limits<std::int32_t>::min())
                        ThrowTooWide();
                myIsNegative = true;
                // Two's-complement bit pattern of the (32-bit) value.
                myValue = static_cast<std::uint32_t>(static_cast<std::int32_t>(n));
                return;
            }
        }
        if constexpr (sizeof(T) > sizeof(std::uint32_t))
            if (static_cast<std::uint64_t>(n) > std::numeric_limits<std::uint32_t>::max())
                ThrowTooWide();
        myIsNegative = false;
        myValue = static_cast<std::uint32_t>(n);
    }

    friend bool IsNegative(MachineInteger n) noexcept;
    friend std::uint32_t uabs(MachineInteger n) noexcept;
    friend bool IsSignedWord(MachineInteger n) noexcept;
    friend std::int32_t AsSignedWord(MachineInteger n) noexcept;
    friend std::uint32_t AsUnsignedWord(MachineInteger n) noexcept;
    friend std::int64_t AsWideInteger(MachineInteger n) noexcept;

private:
    [[noreturn]] static void ThrowTooWide();

    std::uint32_t myValue; // two's-complement pattern when negative, else the value
    bool myIsNegative;
};

// Whether n is below 0.
inline bool IsNegative(MachineInteger n) noexcept
{
    return n.myIsNegative;
}

// The magnitude |n| (at most 4294967295, so it always fits).
inline std::uint32_t uabs(MachineInteger n) noexcept
{
    return n.myIsNegative ? static_cast<std::uint32_t>(0u - n.myValue) : n.myValue;
}

// Whether n lies in -2147483648..2147483647, so that AsSignedWord may be used.
inline bool IsSignedWord(MachineInteger n) noexcept
{
    return n.myIsNegative || n.myValue <= 2147483647u;
}

// n as a signed 32-bit word.  Precondition: IsSignedWord(n).
inline std::int32_t AsSignedWord(MachineInteger n) noexcept
{
    ZARTA_DEBUG_ASSERT(IsSignedWord(n));
    return n.myIsNegative ? -static_cast<std::int32_t>(uabs(n) - 1) - 1
                          : static_cast<std::int32_t>(n.myValue);
}

// n as an unsigned 32-bit word.  Precondition: n is not negative.
inline std::uint32_t AsUnsignedWord(MachineInteger n) noexcept
{
    ZARTA_DEBUG_ASSERT(!n.myIsNegative);
    return n.myValue;
}

// The exact value of n in a 64-bit signed integer.
inline std::int64_t AsWideInteger(MachineInteger n) noexcept
{
    return n.myIsNegative ? -static_cast<std::int64_t>(uabs(n))
                          : static_cast<std::int64_t>(n.myValue);
}

// Whether lwb <= val <= upb as mathematical integers.
bool IsInRange(MachineInteger lwb, MachineInteger val, MachineInteger upb) noexcept;

namespace MachineIntegerNS {

// Whether the integer value v (built-in or MachineInteger) is representable in To.
template <typename To, typename From> constexpr bool FitsIn(From v) noexcept
{
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>);
    using ToLimits = std::numeric_limits<To>;
    if constexpr (std::is_signed_v<From>) {
        if (v < 0)
            return std::is_signed_v<To> &&
                   static_cast<std::intmax_t>(v) >= static_cast<std::intmax_t>(ToLimits::min());
    }
    return static_cast<std::uintmax_t>(v) <= static_cast<std::uintmax_t>(ToLimits::max());
}

[[noreturn]] void ThrowBadNumericCast();

} // namespace MachineIntegerNS

// The integer v (a built-in integer or a MachineInteger) as the integer type To.  Raises
// ERR::BadConvert (where "NumericCast") when v lies outside the range of To.
template <typename To, typename From> To NumericCast(From v)
{
    static_assert(std::is_integral_v<To> && !std::is_same_v<To, bool>,
                  "NumericCast converts to built-in integer types");
    if constexpr (std::is_same_v<From, MachineInteger>)
        return NumericCast<To>(AsWideInteger(v));
    else {
        static_assert(std::is_integral_v<From> && !std::is_same_v<From, bool>,
                      "NumericCast converts from built-in integer types or MachineInteger");
        if (!MachineIntegerNS::FitsIn<To>(v))
            MachineIntegerNS::ThrowBadNumericCast();
        return static_cast<To>(v);
    }
}

// The number of elements of c as a signed 32-bit count.  Raises ERR::BadConvert (where
// "NumericCast") for more than 2147483647 elements.
template <typename T, typename Alloc> std::int32_t len(const std::vector<T, Alloc>& c)
{
    return NumericCast<std::int32_t>(c.size());
}

template <typename T, typename Alloc> std::int32_t len(const std::list<T, Alloc>& c)
{
    return NumericCast<std::int32_t>(c.size());
}

// base to the power exp, computed in 32-bit arithmetic.  Precondition: the true power fits a
// signed 32-bit word (overflow is not detected; the result then wraps).  Errors, checked in this
// order, all with where "SmallPower" unless stated: ERR::NegExp for negative exp, ERR::BadPwrZero
// for 0 to the power 0, ERR::BadArg (where "SmallPower: base is too big to fit into a long") for
// a base above 2147483647.
std::int32_t SmallPower(MachineInteger base, MachineInteger exp);

} // namespace Zarta

#endif // ZARTA_MACHINEINTEGER_H
