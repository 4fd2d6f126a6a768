// Range tests, checked-cast errors and small powers of machine integers.
#include "Zarta/MachineInteger.h"

namespace Zarta {

void MachineInteger::ThrowTooWide()
{
    ZARTA_THROW(ERR::ArgTooBig, "MachineInteger(n):  value outside -2147483648..4294967295");
}

namespace MachineIntegerNS {

void ThrowBadNumericCast()
{
    ZARTA_THROW(ERR::BadConvert, "NumericCast");
}

} // namespace MachineIntegerNS

bool IsInRange(MachineInteger lwb, MachineInteger val, MachineInteger upb) noexcept
{
    // Every machine integer is exact in 64 bits, so one signed comparison covers all sign mixes.
    const std::int64_t v = AsWideInteger(val);
    return AsWideInteger(lwb) <= v && v <= AsWideInteger(upb);
}

namespace {

// The unchecked kernel: magnitude of base to the power exp by repeated squaring, wrapping
// modulo 2^32 (the callers guarantee the true power fits).
std::uint32_t WordPower(std::uint32_t base, std::uint32_t exp) noexcept
{
    std::uint32_t result = 1;
    std::uint32_t square = base;
    while (exp != 0) {
        if (exp & 1u)
            result *= square;
        exp >>= 1;
        if (exp != 0)
            square *= square;
    }
    return result;
}

} // namespace

std::int32_t SmallPower(MachineInteger base, MachineInteger exp)
{
    if (IsNegative(exp))
        ZARTA_THROW(ERR::NegExp, "SmallPower");
    if (uabs(base) == 0 && uabs(exp) == 0)
        ZARTA_THROW(ERR::BadPwrZero, "SmallPower");
    if (!IsSignedWord(base))
        ZARTA_THROW(ERR::BadArg, "SmallPower: base is too big to fit into a long");
    if (uabs(base) == 0)
        return 0;
    const std::uint32_t e = AsUnsignedWord(exp);
    std::uint32_t magnitude = WordPower(uabs(base), e);
    if (IsNegative(base) && (e & 1u))
        magnitude = 0u - magnitude;
    // Reinterpret the 32-bit two's-complement pattern as a signed word without overflow.
    return magnitude <= 2147483647u ? static_cast<std::int32_t>(magnitude)
                                    : -static_cast<std::int32_t>(~magnitude) - 1;
}

} // namespace Zarta
