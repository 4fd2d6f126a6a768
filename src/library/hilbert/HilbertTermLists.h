// Mixed term lists: monomial ideals given by minimal generators, split into simple powers and
// mixed terms, with the interreduction, pivots, independent classes and the two splittings of the
// Hilbert-Poincare kernels.
#ifndef ZARTA_HILBERTTERMLISTS_H
#define ZARTA_HILBERTTERMLISTS_H

#include "HilbertTerms.h"

#include <cstdint>

namespace Zarta {

// A list of generators of a monomial ideal.  myTerms[0] is the simple-power term: exponent i is
// e when x_i^e is a generator, 0 when no pure power of x_i is.  myTerms[1..myCount] are the mixed
// terms (two or more indeterminates).  The list owns all its eterms.  A list made for fewer than
// 200 mixed terms has capacity 199; a list ending an operation with another capacity and
// count * 16 < capacity is shrunk to capacity count.  Operations keep lists minimal when given
// minimal lists: no generator divides another.
struct MixedTermListRecord
{
    eterm* myTerms;
    std::int32_t myCapacity;
    std::int32_t myCount;
};
using MixedTermList = MixedTermListRecord*;

// The capacity of every list made for fewer than MTLSmallLimit mixed terms.
inline constexpr std::int32_t MTLSmallCapacity = 199;
inline constexpr std::int32_t MTLSmallLimit = 200;
// The largest capacity (the term array's byte size fits 32 bits).
inline constexpr std::int32_t MTLMaxCapacity = 268435454;

// A new list with no generators for n indeterminates, room for size mixed terms (capacity 199
// when size < 200).  ERR::BadArg for size < 0, ERR::ArgTooBig for size above MTLMaxCapacity,
// where "MTLNew"; errors of EtermNew.
MixedTermList MTLNew(std::int32_t size, std::int32_t n);
// A new list taking over SP as simple-power term and array (capacity + 1 handles from
// KernelBlockNew, entries 1..count mixed terms); shrunk by the rule above.  ERR::BadArg (where
// "MTLMake") unless 0 <= count <= capacity <= MTLMaxCapacity; nothing is taken over then.
MixedTermList MTLMake(eterm SP, eterm* array, std::int32_t capacity, std::int32_t count);
// Resizes the term array to capacity + 1 handles.  ERR::BadArg (where "MTLResize") when
// capacity is below the count or above MTLMaxCapacity.
void MTLResize(MixedTermList L, std::int32_t capacity);
// Frees the list and its eterms; L may be null.
void MTLFree(MixedTermList L);

// Adds x_i^e to the simple powers SP: when SP_i = 0 it becomes e, when 0 < e < SP_i it becomes
// e, otherwise nothing changes.  ERR::BadIndetIndex for i outside 1..n, ERR::BadArg for e < 1;
// where "SimplePowerAdd".
void SimplePowerAdd(std::int32_t i, std::int32_t e, eterm SP);
// Divides the simple power of x_i by x_i^e: nothing when SP_i = 0; else SP_i - e, and when
// SP_i <= e the power is removed.  Returns SP.
// ERR::BadIndetIndex for i outside 1..n, ERR::BadArg for e < 0; where "SimplePowerColon".
eterm SimplePowerColon(eterm SP, std::int32_t i, std::int32_t e);
// Adds the generator t to L, which takes it over: a power of one indeterminate goes to the simple
// powers (and t is freed), any other term becomes the next mixed term.  ERR::BadArraySize (where
// "MTLAddTerm") when the list is full; t is not taken over then.
void MTLAddTerm(MixedTermList L, eterm t);
// Moves every simple power of SP whose indeterminate lies in t's support into D.
// ERR::MixedSizes (where "SimplePowersMove") unless all three have the same n.
void SimplePowersMove(eterm SP, eterm D, const std::int32_t* t);

// The process-wide scratch of the term-list operations, made for n indeterminates: counters, a
// tie list and the component list of MTLComponents.  MTLScratchInit also sets up the size class
// of eterms of n indeterminates, and frees a scratch made before.  MTLScratchNumIndets is -1
// while no scratch exists.
void MTLScratchInit(std::int32_t n);
void MTLScratchFree();
std::int32_t MTLScratchNumIndets();

// The indeterminate lying in the most mixed terms; of k >= 2 tied ones, listed by decreasing
// index, the entry floor(k/2).  0 when no indeterminate lies in two mixed terms.  Uses the
// scratch: ERR::BadArg (where "MostFrequentIndet") when it is not made for L's n.
std::int32_t MostFrequentIndet(MixedTermList L);
// x = MostFrequentIndet(L) and e, the smaller of x's exponents in the first mixed term from
// term 2 upwards containing x and in the last one containing x.  Returns x; e = 0 when x = 0.
std::int32_t SimplePivot(MixedTermList L, std::int32_t& e);
// A new eterm, the gcd of the last and first mixed terms containing x = MostFrequentIndet(L) and,
// when at least three contain x, also of the second; null when x = 0.
eterm GcdPivot(MixedTermList L);
// A new eterm, the indeterminate x = MostFrequentIndet(L) itself; null when x = 0.
eterm IndetPivot(MixedTermList L);
// A new array (free it with std::free) holding in entries 1..count the mixed terms of L with x
// in their support, from the last term to the first.  ERR::BadIndetIndex (where
// "TermsWithIndet") for x outside 1..n.
eterm* TermsWithIndet(MixedTermList L, std::int32_t x, std::int32_t& count);
// Whether one of the eterms array[k], ..., array[1] divides the eterm t (masks pre-tested).
bool SomeTermDivides(eterm const* array, std::int32_t k, const std::int32_t* t) noexcept;
// Whether some simple power of L divides the exponent array a (addressed by index).
bool SimplePowerDivides(MixedTermList L, const std::int32_t* a) noexcept;
// The classes of mixed terms linked by shared indeterminates, one eterm per class (its support is
// the class's indeterminates) in the scratch's component list; null when there are fewer than
// two classes.  The caller frees the class eterms and resets the component list's count to 0.
// ERR::BadArg (where "MTLComponents") when the scratch is not made for L's n or still holds
// classes.
MixedTermList MTLComponents(MixedTermList L);

// Sorts terms[1..k] by decreasing degree, keeping the order of equal degrees.  ERR::BadArg
// (where "MTLSortByDegree") when a degree exceeds maxdeg.
void MTLSortByDegree(eterm* terms, std::int32_t k, std::int32_t maxdeg);
// Removes (and frees) the mixed terms divisible by a simple power or by another mixed term.
void MTLInterreduce(MixedTermList L);
// Moves into D the mixed terms of L sharing an indeterminate with c and the simple powers of c's
// indeterminates; D grows when needed.  ERR::MixedSizes (where "MTLMoveComponent") unless L, D
// and c have the same n.
void MTLMoveComponent(MixedTermList L, MixedTermList D, const std::int32_t* c);
// Appends array[k], ..., array[1] behind the mixed terms of L, which takes them over.
// ERR::BadArraySize (where "MTLAppendReversed") when they do not fit; nothing is taken then.
void MTLAppendReversed(MixedTermList L, eterm const* array, std::int32_t k);
// Appends src[k], ..., src[1] behind dst[1..count]; count grows by k.
void IntArrayAppendReversed(std::int32_t* dst, std::int32_t& count, const std::int32_t* src,
                            std::int32_t k) noexcept;
// Removes every simple power of exponent 1 from L's simple-power term; returns their number.
std::int32_t EtermStripOnes(MixedTermList L);
// A new eterm holding the simple powers of L of those indeterminates 1..32 whose mask bit occurs
// in no mixed term; L loses them.
eterm SimplePowersNotInMixed(MixedTermList L);

// With J the ideal of L: L becomes the list of J + (x^e), and the result is a new list of J : x^e.
// ERR::BadIndetIndex for x outside 1..n, ERR::BadArg for e < 1; where "MTLSplitBySimplePower".
MixedTermList MTLSplitBySimplePower(MixedTermList L, std::int32_t x, std::int32_t e);
// For p of two or more indeterminates: L becomes J + (p), taking p over, and the result is a new
// list of J : p.  ERR::BadArg (p of fewer indeterminates), ERR::MixedSizes, ERR::ExpTooBig
// (exponent sums beyond 32 bits); where "MTLSplitByTerm".  p is not taken over on error.
MixedTermList MTLSplitByTerm(MixedTermList L, eterm p);
// MTLSplitBySimplePower(L, x, deg p) for p a power of one indeterminate x (p is freed), else
// MTLSplitByTerm(L, p).  ERR::BadArg (where "MTLSplit") for p = 1.
MixedTermList MTLSplit(MixedTermList L, eterm p);

} // namespace Zarta

#endif // ZARTA_HILBERTTERMLISTS_H
