// Exponent terms, small integer arrays and the size-class block memory shared by the procedural
// Hilbert-Poincare and toric kernels.
#ifndef ZARTA_HILBERTTERMS_H
#define ZARTA_HILBERTTERMS_H

#include <cstdint>

namespace Zarta {

// ---------------------------------------------------------------------------------------------
// Kernel memory.  801 size classes, one per byte size 0..800, recycle blocks of exactly that
// size.  A class that was never set up behaves like plain malloc and free.  All state is
// process-wide and unlocked: one kernel computation runs at a time.  Running out of memory raises
// ErrorInfo with the free-text message "* <routine> *" and the routine's name as where-text.

// The largest byte size served by a size class.
inline constexpr std::int32_t SizeClassMaxSize = 800;
// The most block pointers one class can hold.
inline constexpr std::int32_t SizeClassMaxCapacity = 10000;
// The largest batch of fresh blocks a class takes from the heap at once.
inline constexpr std::int32_t SizeClassBatch = 1000;

// Puts every class into its initial state (not set up) on the first call, freeing the blocks of
// classes set up before; later calls do nothing.  Blocks handed out stay valid.
void SizeClassInit();
// Sets up the class of size bytes for count blocks (capacity min(count, 10000)) and fills it with
// min(count, 1000) - 1 fresh blocks.  Nothing when size > 800 or the class is already set up.
// ERR::BadArg (where "SizeClassSetUp") for a negative size or a count below 2.
void SizeClassSetUp(std::int32_t size, std::int32_t count);
// A block of size bytes, recycled from its class when possible.  ERR::BadArg (where "mymalloc")
// for size outside 0..800.
void* mymalloc(std::int32_t size);
// Gives back a block of size bytes taken with mymalloc (or malloc).  block may be null.
// ERR::BadArg (where "myfree") for size outside 0..800.
void myfree(std::int32_t size, void* block);
// Frees every block of the class and returns it to its initial state; nothing for a class not
// set up.  ERR::BadArg (where "SizeClassRelease") for size outside 0..800.
void SizeClassRelease(std::int32_t size);
// The number of blocks the class of size bytes holds now, and its capacity (0 when not set up).
// ERR::BadArg (where "SizeClassNumBlocks", "SizeClassCapacity") for size outside 0..800.
std::int32_t SizeClassNumBlocks(std::int32_t size);
std::int32_t SizeClassCapacity(std::int32_t size);
// A zeroed heap block of count * size bytes.  ERR::BadArg for negative arguments,
// ERR::ArgTooBig when the product exceeds 2147483647, out-of-memory as above; where "mycalloc".
void* mycalloc(std::int32_t count, std::int32_t size);
// The heap block resized from oldSize to newSize bytes (it may move).  On failure block is left
// as it was.  ERR::BadArg for a negative size, out-of-memory as above; where "myrealloc".
void* myrealloc(void* block, std::int32_t oldSize, std::int32_t newSize);

// The rule for every kernel object: a block of at most 800 bytes is taken from its size class, a
// larger one from the heap.  KernelBlockFree must be given the same byte count.
// ERR::BadArg (where "KernelBlockNew") for a negative size; out-of-memory as above.
void* KernelBlockNew(std::int32_t bytes);
void KernelBlockFree(std::int32_t bytes, void* block);

// ---------------------------------------------------------------------------------------------
// IntVect: a block of n + 1 words, the length n and then the entries v[1..n]; the handle points
// to the length word.  IntList: a block of c + 2 words, the capacity, the count and up to c
// entries; the handle points to the count word, so l[-1] is the capacity and l[k] entry k.

using IntVect = std::int32_t*;
using IntList = std::int32_t*;

// The largest length of an IntVect or capacity of an IntList (its byte size fits 32 bits).
inline constexpr std::int32_t IntArrayMaxLength = 536870909;

// A new IntVect of length n, entries not set.  ERR::BadArg (where "IntVectNew") for n < 0,
// ERR::ArgTooBig for n above IntArrayMaxLength.
IntVect IntVectNew(std::int32_t n);
void IntVectFree(IntVect v);
IntVect IntVectCopy(const std::int32_t* v);
// New IntVects of the length of a with entries a_i + b_i, respectively a_i - b_i.
// ERR::MixedSizes when b is shorter than a, ERR::ArgTooBig when an entry overflows 32 bits;
// where "IntVectSum" and "IntVectDiff".
IntVect IntVectSum(const std::int32_t* a, const std::int32_t* b);
IntVect IntVectDiff(const std::int32_t* a, const std::int32_t* b);
// A new empty IntList of capacity c.  ERR::BadArg (where "IntListNew") for c < 0,
// ERR::ArgTooBig for c above IntArrayMaxLength.
IntList IntListNew(std::int32_t c);
void IntListFree(IntList l);
// A new IntList with the capacity, count and entries of l.
IntList IntListCopy(const std::int32_t* l);

// ---------------------------------------------------------------------------------------------
// eterm of n indeterminates: one block of 2n + 4 words holding n, the degree, the support mask
// (bit i - 1 set exactly when exponent i is non-zero, for i <= 32), the exponents 1..n, the
// support count s and the support list (the 1-based indices of the non-zero exponents, in no
// fixed order, room for n).  The handle points to the mask word, so t[i] is exponent i.
// Removing an index from a support list moves the last entry into its place; adding appends.

using eterm = std::int32_t*;

// The largest number of indeterminates of an eterm (its byte size 8n + 16 fits 32 bits).
inline constexpr std::int32_t EtermMaxIndets = 268435453;

inline std::int32_t EtermNumIndets(const std::int32_t* t) noexcept
{
    return t[-2];
}
inline std::int32_t EtermDeg(const std::int32_t* t) noexcept
{
    return t[-1];
}
inline std::uint32_t EtermMask(const std::int32_t* t) noexcept
{
    return static_cast<std::uint32_t>(t[0]);
}
// The support count word: entry 0 is the count s, entries 1..s the support indices.
inline std::int32_t* EtermSupport(eterm t) noexcept
{
    return t + t[-2] + 1;
}
inline const std::int32_t* EtermSupport(const std::int32_t* t) noexcept
{
    return t + t[-2] + 1;
}
inline std::int32_t EtermSupportCount(const std::int32_t* t) noexcept
{
    return t[t[-2] + 1];
}
// The mask bit of indeterminate i (1-based); 0 above 32.
inline std::uint32_t EtermMaskBit(std::int32_t i) noexcept
{
    return i >= 1 && i <= 32 ? std::uint32_t{1} << (i - 1) : 0u;
}

// The power product 1 of n indeterminates.  ERR::BadArg (where "EtermNew") for n < 0,
// ERR::ArgTooBig for n above EtermMaxIndets.
eterm EtermNew(std::int32_t n);
// Gives back an eterm; t may be null.
void EtermFree(eterm t);
// A copy of every field, the spare part of the support area included.
eterm EtermCopy(const std::int32_t* a);
// From the IntVect v of length n: exponent i is -v_i where v_i < 0 (NegPart), v_i where
// v_i > 0 (PosPart), else 0; support appended from n down to 1.  ERR::ExpTooBig when an
// exponent or the degree overflows 32 bits; where "EtermNegPart", "EtermPosPart".
eterm EtermNegPart(const std::int32_t* v);
eterm EtermPosPart(const std::int32_t* v);
// Exponents max(a_i - b_i, 0), degree and mask set, support count 0 (fill it with
// EtermSetSupport).  ERR::MixedSizes (where "EtermColon") for different n.
eterm EtermColon(const std::int32_t* a, const std::int32_t* b);
// The gcd: a copy of a where every index of a's support gets min(a_i, b_i); the support list is
// rebuilt in reverse order of a's.  ERR::MixedSizes (where "EtermGcd") for different n.
eterm EtermGcd(const std::int32_t* a, const std::int32_t* b);
// The lcm: the operand with the larger support count (the second on a tie) is copied and raised
// by the other.  ERR::MixedSizes, ERR::ExpTooBig (degree); where "EtermLcm".
eterm EtermLcm(const std::int32_t* a, const std::int32_t* b);

// Over a's support: where b_i > 0, a_i becomes max(a_i - b_i, 0); indices reaching 0 leave the
// support.  Returns a.  ERR::MixedSizes (where "EtermColonInPlace").
eterm EtermColonInPlace(eterm a, const std::int32_t* b);
// a_i += b_i over b's support.  Returns a.  ERR::MixedSizes, ERR::ExpTooBig (exponent or degree,
// a unchanged); where "EtermMulInPlace".
eterm EtermMulInPlace(eterm a, const std::int32_t* b);
// Every index of b's support with a_i = 0 gets a_i = 1 and is appended.  Returns a.
// ERR::MixedSizes, ERR::ExpTooBig (degree, a unchanged); where "EtermUnionSupport".
eterm EtermUnionSupport(eterm a, const std::int32_t* b);
// Appends, from n down to 1, every index with a non-zero exponent to the support list, without
// resetting the count first.  ERR::BadArg (where "EtermSetSupport") when the list would hold
// more than n entries.
void EtermSetSupport(eterm a);
// Sets exponent i (1 <= i <= n) to 0, keeping degree, mask and support in step.
// ERR::BadIndetIndex (where "EtermClearIndet") for i outside 1..n.
void EtermClearIndet(eterm a, std::int32_t i);
// Sets exponent i, which must be 0, to e > 0 and appends i to the support.  ERR::BadIndetIndex
// for i outside 1..n, ERR::BadArg when exponent i is not 0 or e < 1, ERR::ExpTooBig (degree);
// where "EtermPutIndet".
void EtermPutIndet(eterm a, std::int32_t i, std::int32_t e);

// Tests driven by b's support list; a is an eterm or any exponent array addressed by index with
// at least the indices of b's support.  Callers pre-test with the masks where they can.
// b divides a: a_i >= b_i for every i in b's support.
bool EtermIsDivisible(const std::int32_t* a, const std::int32_t* b) noexcept;
// a_i > b_i for every i in b's support.
bool EtermIsStrictlyDivisible(const std::int32_t* a, const std::int32_t* b) noexcept;
// a_i >= b_i for some i in b's support: a is divisible by one of the powers x_i^(b_i).
bool EtermIsDivByAPower(const std::int32_t* a, const std::int32_t* b) noexcept;
// a_i = 0 for every i in b's support.
bool EtermAreCoprime(const std::int32_t* a, const std::int32_t* b) noexcept;
// a_i = b_i for i = 1..n (n of b).
bool EtermIsEqual(const std::int32_t* a, const std::int32_t* b) noexcept;

} // namespace Zarta

#endif // ZARTA_HILBERTTERMS_H
