// Binomials x^(v+) - x^(v-) as signed exponent vectors (biterms), their reduction, and the
// degree-by-degree Buchberger algorithm on them in the ordering that makes one chosen
// indeterminate the smallest.
#ifndef ZARTA_BITERMS_H
#define ZARTA_BITERMS_H

#include "HilbertTerms.h"

#include <cstdint>

namespace Zarta {

// A biterm: the signed exponent vector v (an IntVect of length n), the eterm of its leading
// term x^(v+) and a flag (1 when it entered a basis by a step that prefers pairs with shared
// trailing indeterminates, not read by the algorithm).  The two terms have disjoint supports and,
// for the biterms handled here, the same degree; the degree of a biterm is that of its leading
// term.  A null handle stands for the zero binomial.
struct BitermRecord
{
    IntVect myVect;
    eterm myLead;
    std::int32_t myFlag;
    // The support of the leading term folded into 64 bits (bit (i - 1) mod 64 for x_i), for the
    // divisibility pre-tests of every indeterminate.
    std::uint64_t myMask;
    // The sum of the absolute values of the entries of the vector (at most 2^31 - 1).
    std::int32_t myNorm;
    // 1 when no exponent of the leading term exceeds 1, else 0.
    std::int32_t myLeadSquarefree;
};
using Biterm = BitermRecord*;

// A list of biterms with an index by the support count of the leading term: the array in order
// of insertion, the ordered array (grouped by support count, ascending), the largest degree added
// and the bucket bounds (entry s = number of ordered entries whose leading term has support
// count <= s, for s = 0..n).  Beside the array and the ordered array, for scans that should not
// chase pointers, the folded masks of their leading terms.
struct BListRecord
{
    Biterm* myArray;
    std::int32_t myCount;
    std::int32_t myCapacity;
    Biterm* myOrdered;
    std::int32_t* myBounds;
    std::int32_t myMaxDeg;
    std::int32_t myNumIndets;
    std::uint64_t* myOrderedMasks;
    std::uint64_t* myArrayMasks;
    // Beside the array: whether the leading term is square-free (BitermRecord::myLeadSquarefree).
    std::uint8_t* myArraySquarefree;
    // The biterms again, grouped by the smallest indeterminate of the leading term (0 for the
    // power product 1): group i holds the entries myIndexStarts[i] .. myIndexStarts[i + 1] - 1 of
    // myIndexed, with their folded masks beside them.  A divisor of a term t lies in a group of an
    // indeterminate of t, so a reducer search visits only those.
    Biterm* myIndexed;
    std::uint64_t* myIndexedMasks;
    std::int32_t* myIndexStarts;
};
using BList = BListRecord*;

// A pair of biterms: the degree of the lcm of the leading terms, and a flag set when the two
// trailing terms share an indeterminate.
struct BPairRecord
{
    Biterm myFirst;
    Biterm mySecond;
    std::int32_t myDeg;
    std::int32_t myFlag;
};
using BPair = BPairRecord*;

// A growing array of pair handles.
struct BPairArray
{
    BPair* myPairs = nullptr;
    std::int32_t myCount = 0;
    std::int32_t myCapacity = 0;
};

// The pairs still to be examined: A and B hold the pairs of the smallest known degree (B those
// whose flag is set), the rest list every pair of higher degree.
struct BPListRecord
{
    BPairArray myA;
    BPairArray myB;
    BPairArray myRest;
};
using BPList = BPListRecord*;

// The kernels' set-up for biterms of n indeterminates (InitKernels and the size classes of the
// records, vectors and eterms).  The saturation indices consulted by BitermCompare are those
// installed with ToricSetIndices; ToricInit installs none.
void ToricInit(std::int32_t n);
// Installs the 1-based saturation indices S (an IntList; null for none).  The list stays owned by
// the caller, which must keep it alive while it is installed.
void ToricSetIndices(const std::int32_t* S) noexcept;
const std::int32_t* ToricIndices() noexcept;

// 1 when x^(v+) leads in the ordering of indeterminate k (the term with less x_k leads, then the
// one with less of the installed indices from the last listed, then lex with x_n > ... > x_1),
// 2 when x^(v-) leads, 0 when v = 0.
int BitermCompare(const std::int32_t* v, std::int32_t k) noexcept;
// Takes v over; null (v freed) when v = 0; otherwise negates v when x^(v-) leads.  ERR::ArgTooBig
// (where "BitermNew", v freed) when the sum of the absolute values of v passes 2^31 - 1.
Biterm BitermNew(IntVect v, std::int32_t k);
Biterm BitermCopy(const BitermRecord* b);
void BitermFree(Biterm b);
std::int32_t BitermDeg(const BitermRecord* b) noexcept;
// BitermNew(v_b - v_r, k) and BitermNew(v_b + v_r, k); b is freed.  ERR::ArgTooBig (where
// "IntVectDiff", "IntVectSum") when an entry passes 32 bits, b then not freed.
Biterm BitermReduceLead(Biterm b, const BitermRecord* r, std::int32_t k);
Biterm BitermReduceTail(Biterm b, const BitermRecord* r, std::int32_t k);

BList BListNew(std::int32_t capacity, std::int32_t n);
// Frees the list and its biterms (L may be null).
void BListFree(BList L);
// Frees the list but not its biterms.
void BListFreeShallow(BList L);
// Appends b (which L takes over), raises the largest degree and indexes b.
void BListAppend(BList L, Biterm b);
// Sorts the array by ascending degree (equal degrees keep their order).
void BListSortByDegree(BList L);
// Removes entry j of the array (without freeing it), moving the last entry into its place; the
// ordered array is not changed (rebuild it with SetOrderedBiterms).
void BListRemoveUnordered(BList L, std::int32_t j) noexcept;
// Rebuilds the ordered array and the bucket bounds from the array; an empty list gets empty
// buckets (every bound 0).
void SetOrderedBiterms(BList L);
// A biterm of L whose leading term divides t, or null: the first found in the groups of the
// indeterminates of t (see BListRecord), taken in the reverse order of t's support list.
const BitermRecord* FindReducer(const std::int32_t* t, const BListRecord* L) noexcept;
// Reduces b fully by L in the ordering of k (leading term first, then the trailing term); null
// when it becomes 0.  b is taken over.
Biterm BitermReduce(Biterm b, const BListRecord* L, std::int32_t k);

BPList BPListNew(std::int32_t capacity);
// Frees the lists and their pairs (not the biterms).
void BPListFree(BPList P);
// Inserts a pair by its degree into A, B or the rest list.
void BPLInsertBPair(BPList P, BPair pair);

// The support of the eterm t folded into 64 bits, as in BitermRecord::myMask.
std::uint64_t EtermFoldedMask(const std::int32_t* t) noexcept;

// A Groebner basis of the biterms of L in the ordering of k, as a new list; L is left as it was
// apart from the order of its array.  The biterms removed from the basis on the way are kept in
// a side list until the end, since pairs may still refer to them.
BList SaturationStep(BList L, std::int32_t k);

} // namespace Zarta

#endif // ZARTA_BITERMS_H
