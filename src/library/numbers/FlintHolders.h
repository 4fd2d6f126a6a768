// FLINT's integers and rationals as local values, freed on every path: the holders of the
// areas that hand numbers to FLINT (the factorizer's lattices and cofactors, the Groebner
// routes' reconstructions and gcds).
#ifndef ZARTA_LIBRARY_FLINTHOLDERS_H
#define ZARTA_LIBRARY_FLINTHOLDERS_H

#include <flint/fmpq.h>
#include <flint/fmpz.h>

namespace Zarta {

class FlintInteger
{
public:
    FlintInteger() { fmpz_init(myValue); }
    ~FlintInteger() { fmpz_clear(myValue); }
    FlintInteger(const FlintInteger&) = delete;
    FlintInteger& operator=(const FlintInteger&) = delete;
    fmpz* get() noexcept { return myValue; }

private:
    fmpz_t myValue;
};

class FlintRational
{
public:
    FlintRational() { fmpq_init(myValue); }
    ~FlintRational() { fmpq_clear(myValue); }
    FlintRational(const FlintRational&) = delete;
    FlintRational& operator=(const FlintRational&) = delete;
    fmpq* get() noexcept { return myValue; }

private:
    fmpq_t myValue;
};

} // namespace Zarta

#endif // ZARTA_LIBRARY_FLINTHOLDERS_H
