// Dense univariate integer polynomials of the Hilbert-Poincare kernels, with machine-integer
// coefficients guarded by a bound and a switch to GMP integers when the bound grows too large.
#ifndef ZARTA_UNIPOLY_H
#define ZARTA_UNIPOLY_H

#include <gmp.h>

#include <cstdint>

namespace Zarta {

// One slot of a unipoly block: a machine coefficient (or header word), or a GMP integer.
union UnipolySlot
{
    std::int32_t myWord;
    mpz_t myBig;
};

// A unipoly of capacity c is one block of c + 4 slots: three header slots (capacity, bound,
// degree) and the coefficient slots 0..c; the handle points to slot 0.  Machine mode: the bound b
// (1 <= b <= 2^30 - 1 between operations) is at least every coefficient's absolute value.
// Big-integer mode: the bound is 0 and every slot 0..c is an initialised GMP integer.  Slots
// above the degree are 0; the degree of the zero polynomial is 0 or -1.  Every unipoly has at
// least the standard capacity; blocks of the standard capacity are recycled through a list of up
// to 150 blocks.  All state is process-wide and unlocked.
using unipoly = UnipolySlot*;

// The largest machine bound; a larger one switches to big integers.
inline constexpr std::int32_t UnipolyMaxBound = (std::int32_t{1} << 30) - 1;
// The largest capacity (the block's byte size fits 32 bits).
inline constexpr std::int32_t UnipolyMaxCapacity = 134217723;
// The number of places of the block list.
inline constexpr std::int32_t UnipolyBlockListSize = 150;
// The number of standard blocks taken from the heap when the list is empty.
inline constexpr std::int32_t UnipolyBlockBatch = 100;
// The highest power of 1 - t kept in the power list.
inline constexpr std::int32_t UnipolyPowerListMaxDeg = 100;

inline std::int32_t UnipolyCapacity(const UnipolySlot* u) noexcept
{
    return u[-3].myWord;
}
inline std::int32_t UnipolyBound(const UnipolySlot* u) noexcept
{
    return u[-2].myWord;
}
inline std::int32_t UnipolyDeg(const UnipolySlot* u) noexcept
{
    return u[-1].myWord;
}

// Sets the standard capacity to s and empties the block list (freeing its blocks).
// ERR::BadArg for s < 0, ERR::ArgTooBig for s above UnipolyMaxCapacity; where "UnipolyInit".
void UnipolyInit(std::int32_t s);
// As UnipolyInit when s differs from the standard capacity, else nothing; where
// "UnipolySetStdSize".
void UnipolySetStdSize(std::int32_t s);
// The standard capacity, and the number of blocks in the block list.
std::int32_t UnipolyStdSize() noexcept;
std::int32_t UnipolyNumListedBlocks() noexcept;
// A block of the standard capacity from the list (refilled with 100 blocks when empty), and
// giving one back (freed when 150 are listed).
UnipolySlot* UnipolyGetBlock();
void UnipolyPutBlock(UnipolySlot* block) noexcept;

// New unipolys of capacity max(k, standard), degree 0: the constant 1 (bound 1), the constant 0
// in machine mode (bound 1), the constant 0 in big-integer mode.  ERR::BadArg for k < 0,
// ERR::ArgTooBig for k above UnipolyMaxCapacity; where "UnipolyNewOne", "UnipolyNewZero",
// "UnipolyNewZeroBig".
unipoly UnipolyNewOne(std::int32_t k);
unipoly UnipolyNewZero(std::int32_t k);
unipoly UnipolyNewZeroBig(std::int32_t k);
// A copy with u's capacity, mode, bound, degree and coefficients.
unipoly UnipolyCopy(const UnipolySlot* u);
// A copy of capacity max(k, standard).  ERR::BadArg (where "UnipolyCopyCap") for k below the
// degree, ERR::ArgTooBig for k above UnipolyMaxCapacity.
unipoly UnipolyCopyCap(const UnipolySlot* u, std::int32_t k);
// Copies src into dst, which must have the same capacity.  ERR::MixedSizes (where
// "UnipolyCopyInto") for different capacities; nothing happens for dst == src.
void UnipolyCopyInto(unipoly dst, const UnipolySlot* src);
// Gives u back (u may be null).
void UnipolyFree(unipoly u);
bool UnipolyIsBig(const UnipolySlot* u) noexcept;
// The largest absolute coefficient.  ERR::BadArg (where "UnipolyMaxAbs") in big-integer mode.
std::int32_t UnipolyMaxAbs(const UnipolySlot* u);
// u resized to capacity k > its capacity, new slots 0; returns the handle, which may have moved.
// ERR::BadArg for k not above the capacity, ERR::ArgTooBig for k above UnipolyMaxCapacity;
// where "UnipolyChangeSize".
unipoly UnipolyChangeSize(unipoly u, std::int32_t k);
// Recomputes the bound of a machine-mode u, converting it to big integers when the largest
// absolute coefficient exceeds UnipolyMaxBound.  Nothing in big-integer mode.
void UnipolyNormalise(unipoly u);
// Converts u to big-integer mode in place.
void UnipolyToBig(unipoly u);

// u := u * (1 - t^a) in place, returning the handle (which moves when u has to grow to the new
// degree).  ERR::BadArg for
// a < 1, ERR::ArgTooBig when the degree would exceed UnipolyMaxCapacity; where
// "MultByOneMinusXExp".
unipoly MultByOneMinusXExp(unipoly u, std::int32_t a);
// p := p + t^d q, respectively p - t^d q; q is freed; returns the handle of p.  ERR::BadArg for
// d < 0 or p == q, ERR::ArgTooBig when the degree would exceed UnipolyMaxCapacity, where
// "UnipolyAddShifted" and "UnipolySubShifted"; neither operand is changed or freed on error.
unipoly UnipolyAddShifted(unipoly p, std::int32_t d, unipoly q);
unipoly UnipolySubShifted(unipoly p, std::int32_t d, unipoly q);
// A new unipoly p * q; p and q are freed.  ERR::BadArg for p == q, ERR::ArgTooBig when the degree
// would exceed UnipolyMaxCapacity; where "UnipolyMul"; nothing is freed on error.
unipoly UnipolyMul(unipoly p, unipoly q);
// Coefficient d of p + q, respectively p - q (a missing coefficient counts as 0).  ERR::BadArg for
// d < 0, ERR::ArgTooBig when the value does not fit 32 bits; where "UnipolyCoeffOfSum",
// "UnipolyCoeffOfDiff".
std::int32_t UnipolyCoeffOfSum(const UnipolySlot* p, const UnipolySlot* q, std::int32_t d);
std::int32_t UnipolyCoeffOfDiff(const UnipolySlot* p, const UnipolySlot* q, std::int32_t d);

// A new array (from mycalloc) of the n + 1 unipolys (1 - t)^0 .. (1 - t)^n.  ERR::BadArg (where
// "MakeUnipolyPowerList") for n < 0.
unipoly* MakeUnipolyPowerList(std::int32_t n);
// Frees the unipolys n down to 0 of array and the array (array may be null).
void UnipolyListFree(unipoly* array, std::int32_t n);
// A new unipoly (1 - t)^k with capacity at least max(cap, k), copied from the process-wide power
// list (multiplied on for k > 100).  ERR::NegExp for k < 0, ERR::SERIOUS when the power list
// does not exist (before InitKernels or after ReleaseHPPowerList); where "OneMinusTPower".
unipoly OneMinusTPower(std::int32_t k, std::int32_t cap);
// Frees the process-wide power list; a later InitKernels makes it again.
void ReleaseHPPowerList();

// The procedural Hilbert kernels' set-up for n indeterminates.  The first call initialises the
// size classes (with the classes of term-list records and of 800 bytes), the standard capacity
// 100 and the term-list scratch; the power list of 1 - t is made when it does not exist; the
// scratch is remade whenever it was made for another n.  Errors of MTLScratchInit.
void InitKernels(std::int32_t n);

} // namespace Zarta

#endif // ZARTA_UNIPOLY_H
