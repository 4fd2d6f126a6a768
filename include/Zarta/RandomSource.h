// RandomSource, a seeded Mersenne Twister source of uniformly distributed integers whose
// sequence depends only on its seed, so computations that draw from it are repeatable.
#ifndef ZARTA_RANDOMSOURCE_H
#define ZARTA_RANDOMSOURCE_H

#include "Zarta/MachineInteger.h"
#include "Zarta/ZZ.h"

#include <gmp.h>

#include <cstdint>
#include <iosfwd>

namespace Zarta {

// A seed with a GMP Mersenne Twister state seeded from it.  Copyable and assignable: a copy
// carries the whole state, so it continues the same sequence as its original, independently,
// from the point of copying.  Every draw advances the state; none changes the stored seed.  Not
// locked: one thread uses a source at a time.
class RandomSource
{
public:
    // A source seeded with seed; any integer is a valid seed.
    explicit RandomSource(MachineInteger seed);
    explicit RandomSource(const ZZ& seed);
    RandomSource(const RandomSource& other);
    // Self-assignment leaves the source unchanged.
    RandomSource& operator=(const RandomSource& rhs);
    ~RandomSource();

    // Stores seed and reseeds the state with it: the source then draws the same sequence as a
    // source newly constructed with seed.
    void myReseed(MachineInteger seed);
    void myReseed(const ZZ& seed);

    friend std::ostream& operator<<(std::ostream& out, const RandomSource& src);
    friend ZZ RandomZZ(RandomSource& src, const ZZ& lwb, const ZZ& upb);
    friend std::int32_t RandomLong(RandomSource& src, MachineInteger lwb, MachineInteger upb);

private:
    ZZ mySeed;
    gmp_randstate_t myState;
};

// Writes "RandomSource(seed=", the seed as ZZ output, then ", state=unprintable)".
std::ostream& operator<<(std::ostream& out, const RandomSource& src);

// A uniformly distributed integer x with lwb <= x <= upb, drawn from src.  ERR::BadArg (where
// "RandomZZ: must have lwb <= upb") for lwb > upb; a refused call draws nothing.
ZZ RandomZZ(RandomSource& src, const ZZ& lwb, const ZZ& upb);
ZZ RandomZZ(RandomSource& src, MachineInteger lwb, const ZZ& upb);
ZZ RandomZZ(RandomSource& src, const ZZ& lwb, MachineInteger upb);
ZZ RandomZZ(RandomSource& src, MachineInteger lwb, MachineInteger upb);

// A uniformly distributed x with lwb <= x <= upb, drawn from src; the full range
// -2147483648..2147483647 is allowed.  Errors, with code ERR::BadArg and checked in this order
// (a refused call draws nothing): where "RandomLong: lwb & upb must each fit into a long" for lwb
// and then upb above 2147483647, where "RandomLong: must have lwb <= upb" for lwb > upb.
std::int32_t RandomLong(RandomSource& src, MachineInteger lwb, MachineInteger upb);

} // namespace Zarta

#endif // ZARTA_RANDOMSOURCE_H
