// The adapters between the built-in functions and the algebra library.
#include "ZartaLibSupplement.h"

#include "Zarta/MachineInteger.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <ctime>

namespace Zarta {

// --- Numbers

ZZ NextPrime_forZ5(const ZZ& N)
{
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::NotNonNegative, "NextPrime_forZ5");
    std::uint32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ArgTooBig, "NextPrime_forZ5");
    const std::int32_t p = NextPrime(MachineInteger(n));
    if (p == 0)
        ZARTA_THROW(ERR::ArgTooBig, "NextPrime_forZ5");
    return ZZ(p);
}

factorization<std::int32_t> SmoothFactor_forZ5(const ZZ& N, const ZZ& TrialLimit)
{
    std::uint32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ArgTooBig, "SmoothFactor_forZ5");
    std::uint32_t limit = 0;
    if (!IsConvertible(limit, TrialLimit))
        ZARTA_THROW(ERR::ArgTooBig, "SmoothFactor_forZ5");
    return SmoothFactor(MachineInteger(n), MachineInteger(limit));
}

RingElem gcd_forZ5(const std::vector<RingElem>& v)
{
    RingElem result = v.front();
    for (std::size_t i = 1; i < v.size(); ++i)
        result = gcd(result, v[i]);
    return result;
}

RingElem lcm_forZ5(const std::vector<RingElem>& v)
{
    RingElem result = v.front();
    for (std::size_t i = 1; i < v.size(); ++i)
        result = lcm(result, v[i]);
    return result;
}

// --- System

QQ CpuTime_forZ5()
{
    // NB: the processor time of the process, not the calendar: a computation that waits (sleep,
    // a pause in the debugger) does not advance it.
    const double seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    QQ result;
    IsConvertible(result, seconds);
    return result;
}

std::string LibraryBuildDate(const std::string& dateText, const std::string& timeText)
{
    return "    " + dateText.substr(0, 7) + timeText + dateText.substr(6);
}

std::string LibraryBuildDate()
{
    return LibraryBuildDate(__DATE__, __TIME__);
}

} // namespace Zarta
