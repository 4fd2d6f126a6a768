// RandomSource over GMP's Mersenne Twister state, and the uniform draws of big and machine
// integers from it.
#include "Zarta/RandomSource.h"

#include "Zarta/error.h"

#include <cstdint>
#include <ostream>

namespace Zarta {

RandomSource::RandomSource(MachineInteger seed) : RandomSource(ZZ(seed)) {}

RandomSource::RandomSource(const ZZ& seed) : mySeed(seed)
{
    gmp_randinit_mt(myState);
    gmp_randseed(myState, mpzref(mySeed));
}

RandomSource::RandomSource(const RandomSource& other) : mySeed(other.mySeed)
{
    gmp_randinit_set(myState, other.myState);
}

RandomSource& RandomSource::operator=(const RandomSource& rhs)
{
    if (this == &rhs)
        return *this;
    // The seed is copied first: should that copy fail, this source is left as it was.
    mySeed = rhs.mySeed;
    gmp_randclear(myState);
    gmp_randinit_set(myState, rhs.myState);
    return *this;
}

RandomSource::~RandomSource()
{
    gmp_randclear(myState);
}

void RandomSource::myReseed(MachineInteger seed)
{
    myReseed(ZZ(seed));
}

void RandomSource::myReseed(const ZZ& seed)
{
    mySeed = seed;
    gmp_randseed(myState, mpzref(mySeed));
}

std::ostream& operator<<(std::ostream& out, const RandomSource& src)
{
    return out << "RandomSource(seed=" << src.mySeed << ", state=unprintable)";
}

ZZ RandomZZ(RandomSource& src, const ZZ& lwb, const ZZ& upb)
{
    if (lwb > upb)
        ZARTA_THROW(ERR::BadArg, "RandomZZ: must have lwb <= upb");
    const ZZ count = upb - lwb + 1;
    ZZ result;
    mpz_urandomm(mpzref(result), src.myState, mpzref(count));
    return result += lwb;
}

ZZ RandomZZ(RandomSource& src, MachineInteger lwb, const ZZ& upb)
{
    return RandomZZ(src, ZZ(lwb), upb);
}

ZZ RandomZZ(RandomSource& src, const ZZ& lwb, MachineInteger upb)
{
    return RandomZZ(src, lwb, ZZ(upb));
}

ZZ RandomZZ(RandomSource& src, MachineInteger lwb, MachineInteger upb)
{
    return RandomZZ(src, ZZ(lwb), ZZ(upb));
}

std::int32_t RandomLong(RandomSource& src, MachineInteger lwb, MachineInteger upb)
{
    if (!IsSignedWord(lwb) || !IsSignedWord(upb))
        ZARTA_THROW(ERR::BadArg, "RandomLong: lwb & upb must each fit into a long");
    const std::int32_t lower = AsSignedWord(lwb);
    const std::int32_t upper = AsSignedWord(upb);
    if (upper < lower)
        ZARTA_THROW(ERR::BadArg, "RandomLong: must have lwb <= upb");
    // The number of values, modulo 2^32: 0 only for the full signed range.
    const std::uint32_t count =
        static_cast<std::uint32_t>(upper) - static_cast<std::uint32_t>(lower) + 1u;
    if (count == 0) {
        const auto bits = static_cast<std::uint32_t>(gmp_urandomb_ui(src.myState, 32));
        // Reinterpret the 32-bit two's-complement pattern as a signed word without overflow.
        return bits <= 2147483647u ? static_cast<std::int32_t>(bits)
                                   : -static_cast<std::int32_t>(~bits) - 1;
    }
    const auto offset = static_cast<std::int64_t>(gmp_urandomm_ui(src.myState, count));
    return static_cast<std::int32_t>(lower + offset);
}

} // namespace Zarta
