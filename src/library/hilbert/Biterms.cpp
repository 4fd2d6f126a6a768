// Biterms, their lists and pair lists, and the degree-by-degree Buchberger algorithm of the
// toric kernels.
#include "Biterms.h"

#include "HilbertTerms.h"
#include "Unipoly.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

// Size classes: the pair records are the most numerous blocks of a computation.
constexpr std::int32_t pairClassBlocks = 5000;
constexpr std::int32_t recordClassBlocks = 2000;
// Pair lists grow by this many entries at a time.
constexpr std::int32_t pairListStep = 16;

const std::int32_t* toricIndices = nullptr;

constexpr std::int32_t bitermBytes = static_cast<std::int32_t>(sizeof(BitermRecord));
constexpr std::int32_t pairBytes = static_cast<std::int32_t>(sizeof(BPairRecord));

// The byte size of an array of count handles; ERR::ArgTooBig (where) beyond 32 bits.
template <typename T> std::int32_t ArrayBytes(std::int64_t count, const char* where)
{
    const std::int64_t bytes = count * static_cast<std::int64_t>(sizeof(T));
    if (bytes > std::numeric_limits<std::int32_t>::max())
        ZARTA_THROW(ERR::ArgTooBig, where);
    return static_cast<std::int32_t>(bytes);
}

// Resizes the heap array a of capacity cap to newCap entries.
template <typename T> void Regrow(T*& a, std::int32_t& cap, std::int64_t newCap, const char* where)
{
    const std::int32_t bytes = ArrayBytes<T>(newCap, where);
    a = static_cast<T*>(myrealloc(a, ArrayBytes<T>(cap, where), bytes));
    cap = static_cast<std::int32_t>(newCap);
}

template <typename T> T* NewArray(std::int32_t cap, const char* where)
{
    return static_cast<T*>(mycalloc(std::max(cap, 1), ArrayBytes<T>(1, where)));
}

std::uint64_t FoldedBit(std::int32_t i) noexcept
{
    return std::uint64_t{1} << ((i - 1) & 63);
}

// The number of bits set in x.
std::int32_t PopCount(std::uint64_t x) noexcept
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<std::int32_t>((x * 0x0101010101010101u) >> 56);
}

// The smallest indeterminate of the eterm t, 0 for the power product 1.
std::int32_t SmallestIndet(const std::int32_t* t) noexcept
{
    const std::int32_t* sup = EtermSupport(t);
    std::int32_t smallest = 0;
    for (std::int32_t k = sup[0]; k >= 1; --k)
        if (smallest == 0 || sup[k] < smallest)
            smallest = sup[k];
    return smallest;
}

// The scratch eterm of BitermReduce's trailing terms, reused to spare an allocation per step.
std::vector<std::int32_t> tailScratch;

// The trailing term x^(v-) of the vector v in the scratch eterm.
const std::int32_t* TailTerm(const std::int32_t* v)
{
    const std::int32_t n = v[0];
    tailScratch.assign(2 * static_cast<std::size_t>(n) + 4, 0);
    std::int32_t* t = tailScratch.data() + 2;
    t[-2] = n;
    std::int64_t degree = 0;
    std::uint32_t mask = 0;
    std::int32_t* sup = t + n + 1;
    for (std::int32_t i = n; i >= 1; --i)
        if (v[i] < 0) {
            if (v[i] == std::numeric_limits<std::int32_t>::min())
                ZARTA_THROW(ERR::ExpTooBig, "EtermNegPart");
            t[i] = -v[i];
            degree += t[i];
            mask |= EtermMaskBit(i);
            sup[++sup[0]] = i;
        }
    if (degree > std::numeric_limits<std::int32_t>::max())
        ZARTA_THROW(ERR::ExpTooBig, "EtermNegPart");
    t[-1] = static_cast<std::int32_t>(degree);
    t[0] = static_cast<std::int32_t>(mask);
    return t;
}

bool Coprime(const std::int32_t* a, const std::int32_t* b) noexcept
{
    return (EtermMask(a) & EtermMask(b)) == 0 && EtermAreCoprime(a, b);
}

// b := the biterm of v_b + sign * v_r, reusing b's blocks; null (b freed) when it is 0.  On an
// entry beyond 32 bits b is left as it was and ERR::ArgTooBig (where) raised.
// v := v + Sign * w over entries 1..n in one pass, with the sum of the absolute values of the
// result; false (v left as it was) when an entry leaves -2^31 + 1 .. 2^31 - 1.
template <int Sign>
bool AddVectors(std::int32_t* v, const std::int32_t* w, std::int32_t n,
                std::int64_t& total) noexcept
{
    total = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int64_t x = std::int64_t{v[i]} + Sign * std::int64_t{w[i]};
        if (x > std::numeric_limits<std::int32_t>::max() ||
            x < -std::numeric_limits<std::int32_t>::max()) {
            for (std::int32_t j = 1; j < i; ++j)
                v[j] -= Sign * w[j];
            return false;
        }
        v[i] = static_cast<std::int32_t>(x);
        total += x > 0 ? x : -x;
    }
    return true;
}

// Orients v so that x^(v+) leads (negating it when c says x^(v-) does) and rebuilds b's leading
// term, norm, masks and square-free flag in b's own blocks.  forEachIndexDown(f) calls f(i) for
// the indices of v from the last down: all of them, or only those of the non-zero entries.
template <typename ForEachIndexDown>
void OrientAndRebuildLead(Biterm b, int c, ForEachIndexDown forEachIndexDown)
{
    std::int32_t* v = b->myVect;
    eterm t = b->myLead;
    std::int32_t* sup = EtermSupport(t);
    for (std::int32_t j = sup[0]; j >= 1; --j)
        t[sup[j]] = 0;
    sup[0] = 0;
    std::int32_t deg = 0;
    std::int32_t norm = 0;
    std::uint32_t mask = 0;
    std::uint64_t folded = 0;
    std::int32_t squarefree = 1;
    const std::int32_t orientation = c == 2 ? -1 : 1;
    // From the last entry down, as the support lists are built everywhere.
    forEachIndexDown([&](std::int32_t i) {
        const std::int32_t x = orientation * v[i];
        v[i] = x;
        norm += x < 0 ? -x : x;
        if (x > 0) {
            t[i] = x;
            deg += x;
            mask |= EtermMaskBit(i);
            folded |= FoldedBit(i);
            sup[++sup[0]] = i;
            squarefree &= x == 1 ? 1 : 0;
        }
    });
    t[-1] = deg;
    t[0] = static_cast<std::int32_t>(mask);
    b->myMask = folded;
    b->myNorm = norm;
    b->myLeadSquarefree = squarefree;
}

// CombineCore for vectors of at most 64 entries whose sum cannot pass 32 bits: the non-zero
// entries of the sum are noted in a bit set, and the comparison and the new leading term visit
// only them.
bool CombineSmall(Biterm b, const std::int32_t* w, int sign, std::int32_t k)
{
    std::int32_t* v = b->myVect;
    const std::int32_t n = v[0];
    std::uint64_t nonZero = 0;
    if (sign > 0)
        for (std::int32_t i = 1; i <= n; ++i) {
            v[i] += w[i];
            nonZero |= std::uint64_t{v[i] != 0} << (i - 1);
        }
    else
        for (std::int32_t i = 1; i <= n; ++i) {
            v[i] -= w[i];
            nonZero |= std::uint64_t{v[i] != 0} << (i - 1);
        }
    if (nonZero == 0)
        return false;
    // BitermCompare, the lexicographic part being decided by the last non-zero entry.
    int c = 0;
    if (v[k] != 0)
        c = v[k] < 0 ? 1 : 2;
    else if (const std::int32_t* S = toricIndices)
        for (std::int32_t j = S[0]; j >= 1 && c == 0; --j)
            if (const std::int32_t x = v[S[j]]; x != 0)
                c = x < 0 ? 1 : 2;
    if (c == 0)
        c = v[64 - __builtin_clzll(nonZero)] > 0 ? 1 : 2;
    OrientAndRebuildLead(b, c, [nonZero](auto&& f) {
        for (std::uint64_t rest = nonZero; rest != 0;) {
            const std::int32_t i = 64 - __builtin_clzll(rest);
            rest &= ~(std::uint64_t{1} << (i - 1));
            f(i);
        }
    });
    return true;
}

// b := the biterm of v_b + sign * v_r, reusing b's blocks; false when it is 0 (b's vector is
// then 0 and its leading term stale).  On an entry beyond 32 bits b is left as it was and
// ERR::ArgTooBig (where) raised.
bool CombineCore(Biterm b, const BitermRecord* r, int sign, std::int32_t k, const char* where)
{
    std::int32_t* v = b->myVect;
    const std::int32_t* w = r->myVect;
    const std::int32_t n = v[0];
    if (w[0] < n)
        ZARTA_THROW(ERR::MixedSizes, where);
    if (n <= 64 && std::int64_t{b->myNorm} + r->myNorm <= std::numeric_limits<std::int32_t>::max())
        return CombineSmall(b, w, sign, k);
    if (std::int64_t{b->myNorm} + r->myNorm <= std::numeric_limits<std::int32_t>::max()) {
        // No entry of the sum can pass 32 bits: one plain pass.
        if (sign > 0)
            for (std::int32_t i = 1; i <= n; ++i)
                v[i] += w[i];
        else
            for (std::int32_t i = 1; i <= n; ++i)
                v[i] -= w[i];
    } else {
        std::int64_t total = 0;
        if (!(sign > 0 ? AddVectors<1>(v, w, n, total) : AddVectors<-1>(v, w, n, total)))
            ZARTA_THROW(ERR::ArgTooBig, where);
        // Both terms have at most the degree of the sum of all absolute values.
        if (total > std::numeric_limits<std::int32_t>::max()) {
            for (std::int32_t i = 1; i <= n; ++i)
                v[i] -= sign * w[i];
            ZARTA_THROW(ERR::ArgTooBig, where);
        }
    }
    const int c = BitermCompare(v, k);
    if (c == 0)
        return false;
    // The leading term x^(v+), rebuilt in its own block, negating v first when x^(v-) leads.
    OrientAndRebuildLead(b, c, [n](auto&& f) {
        for (std::int32_t i = n; i >= 1; --i)
            f(i);
    });
    return true;
}

// b := the biterm of v_b + sign * v_r, reusing b's blocks; null (b freed) when it is 0.  On an
// entry beyond 32 bits b is left as it was and ERR::ArgTooBig (where) raised.
Biterm CombineInPlace(Biterm b, const BitermRecord* r, int sign, std::int32_t k, const char* where)
{
    if (CombineCore(b, r, sign, k, where))
        return b;
    BitermFree(b);
    return nullptr;
}

// Reduces b fully by L in the ordering of k, in place (see BitermReduce); false when it becomes
// 0.  b stays the caller's either way.
bool ReduceCore(Biterm b, const BListRecord* L, std::int32_t k)
{
    while (const BitermRecord* r = FindReducer(b->myLead, L))
        if (!CombineCore(b, r, -1, k, "IntVectDiff"))
            return false;
    while (const BitermRecord* r = FindReducer(TailTerm(b->myVect), L))
        if (!CombineCore(b, r, 1, k, "IntVectSum"))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pair arrays

void Push(BPairArray& a, BPair pair, std::int32_t step)
{
    if (a.myCount == a.myCapacity)
        Regrow(a.myPairs, a.myCapacity, std::int64_t{a.myCapacity} + step, "BPLInsertBPair");
    a.myPairs[a.myCount++] = pair;
}

bool MinDegEmpty(const BPListRecord* P) noexcept
{
    return P->myA.myCount == 0 && P->myB.myCount == 0;
}

std::int32_t MinDeg(const BPListRecord* P) noexcept
{
    return P->myB.myCount > 0 ? P->myB.myPairs[0]->myDeg : P->myA.myPairs[0]->myDeg;
}

// A new pair (first, second) of degree d; its flag tells whether the trailing terms share an
// indeterminate.
BPair NewPair(Biterm first, Biterm second, std::int32_t d)
{
    auto* pair = static_cast<BPairRecord*>(KernelBlockNew(pairBytes));
    pair->myFirst = first;
    pair->mySecond = second;
    pair->myDeg = d;
    pair->myFlag = 0;
    const std::int32_t* u = first->myVect;
    const std::int32_t* v = second->myVect;
    for (std::int32_t i = u[0]; i >= 1; --i)
        if (u[i] < 0 && v[i] < 0) {
            pair->myFlag = 1;
            break;
        }
    return pair;
}

void FreePair(BPair pair) noexcept
{
    KernelBlockFree(pairBytes, pair);
}

// Moves every pair of the smallest degree of the rest list into A or B.
void BPLRefillMinDeg(BPList P)
{
    BPairArray& rest = P->myRest;
    if (rest.myCount == 0)
        return;
    std::int32_t c = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t i = rest.myCount - 1; i >= 0; --i)
        c = std::min(c, rest.myPairs[i]->myDeg);
    for (std::int32_t i = 0; i < rest.myCount;) {
        BPair pair = rest.myPairs[i];
        if (pair->myDeg != c) {
            ++i;
            continue;
        }
        Push(pair->myFlag != 0 ? P->myB : P->myA, pair, pairListStep);
        rest.myPairs[i] = rest.myPairs[--rest.myCount];
    }
}

// The S-biterm of a pair, the biterm of v_first - v_second.  The basis forms no pair of coprime
// leading terms and keeps no two equal biterms, so either raises ERR::SERIOUS (where
// "SBiterm").  With a scratch biterm of the same length as the first the S-biterm is made in its
// blocks and the scratch returned (still the caller's); otherwise it is a new biterm.
Biterm SBiterm(const BPairRecord* pair, std::int32_t k, Biterm scratch)
{
    const BitermRecord* first = pair->myFirst;
    if (Coprime(first->myLead, pair->mySecond->myLead))
        ZARTA_THROW(ERR::SERIOUS, "SBiterm");
    const std::int32_t n = first->myVect[0];
    if (scratch != nullptr && scratch->myVect[0] == n && EtermNumIndets(scratch->myLead) == n &&
        EtermNumIndets(first->myLead) == n) {
        std::copy(first->myVect, first->myVect + n + 1, scratch->myVect);
        std::copy(first->myLead - 2, first->myLead + n + 2 + n, scratch->myLead - 2);
        scratch->myFlag = 0;
        scratch->myMask = first->myMask;
        scratch->myNorm = first->myNorm;
        scratch->myLeadSquarefree = first->myLeadSquarefree;
        if (CombineCore(scratch, pair->mySecond, -1, k, "IntVectDiff"))
            return scratch;
        ZARTA_THROW(ERR::SERIOUS, "SBiterm");
    }
    Biterm s = BitermCopy(first);
    try {
        s = CombineInPlace(s, pair->mySecond, -1, k, "IntVectDiff");
    } catch (const ErrorInfo&) {
        BitermFree(s);
        throw;
    }
    if (s == nullptr)
        ZARTA_THROW(ERR::SERIOUS, "SBiterm");
    return s;
}

// Takes the last pair of B (preferB) or A, falling back to the other, and gives its S-biterm
// made in the scratch biterm when one is given (see SBiterm).
Biterm ChooseBPair(BPList P, std::int32_t k, bool preferB, Biterm scratch)
{
    BPairArray* from = preferB ? &P->myB : &P->myA;
    if (from->myCount == 0)
        from = preferB ? &P->myA : &P->myB;
    if (from->myCount == 0)
        ZARTA_THROW(ERR::SERIOUS, "ChooseBPair");
    BPair pair = from->myPairs[--from->myCount];
    Biterm s = nullptr;
    try {
        s = SBiterm(pair, k, scratch);
    } catch (const ErrorInfo&) {
        FreePair(pair);
        throw;
    }
    FreePair(pair);
    return s;
}

// ---------------------------------------------------------------------------------------------
// The Buchberger steps

// A candidate pair (b, p): the position of p, and the degree and folded support mask of the
// quotient lcm(lead p, lead b) / lead b, with a flag set when the quotient is known to be
// square-free and its mask exact (then a mask test decides divisibility by it).  A kept candidate
// without the flag also holds the quotient's exponents, sparsely, as the entries
// myFirst .. myFirst + myLen - 1 of a shared array of (index, exponent) pairs.
struct Candidate
{
    std::int32_t myPos;
    std::int32_t myDeg;
    std::uint64_t myMask;
    std::size_t myFirst;
    std::size_t myLen;
    bool mySquarefree;
};

// Scratch of AddToBasis, kept between calls: the candidates, their order, the kept ones and the
// kept quotients' entries.
std::vector<Candidate> candidateList;
std::vector<std::int32_t> candidateOrder;
std::vector<std::size_t> degreeStarts;
std::vector<Candidate> keptList;
// The masks of the kept quotients, beside keptList, for a scan that touches nothing else.
std::vector<std::uint64_t> keptMasks;
// The new pairs of one call, and those of the removed elements.
std::vector<BPair> newPairs;
std::vector<BPair> rememberedPairs;
std::vector<std::pair<std::int32_t, std::int32_t>> colonEntries;

// Adds b to the basis G with its new pairs; the basis elements whose leading term b divides move
// to side.  With flag 1 the pairs are sorted into the pair lists, with flag 0 they all go to the
// rest list.
void AddToBasis(BList G, BPList P, Biterm b, std::int32_t flag, BList side)
{
    // The new pairs, in the order they are handed to the pair lists; those from handed on are
    // still owned here.
    std::vector<BPair>& pairs = newPairs;
    pairs.clear();
    std::size_t handed = 0;
    std::vector<BPair>& remembered = rememberedPairs;
    remembered.clear();
    const auto release = [&] {
        for (std::size_t j = handed; j < pairs.size(); ++j)
            FreePair(pairs[j]);
        for (BPair pair : remembered)
            FreePair(pair);
    };
    try {
        if (G->myCount > 0) {
            bool removed = false;
            for (std::int32_t j = G->myCount - 1; j >= 0; --j) {
                if ((b->myMask & ~G->myArrayMasks[j]) != 0)
                    continue;
                Biterm p = G->myArray[j];
                // A square-free leading term with an exact mask divides when its mask does.
                const bool byMask = b->myLeadSquarefree != 0 && G->myNumIndets <= 64;
                if (!byMask && !EtermIsDivisible(p->myLead, b->myLead))
                    continue;
                BListRemoveUnordered(G, j);
                removed = true;
                BListAppend(side, p);
                // The pair (b, p) is needed unless p is b itself, when reducing p by b gives 0.
                const std::int32_t* vp = p->myVect;
                const std::int32_t* vb = b->myVect;
                if (!std::equal(vp + 1, vp + 1 + vp[0], vb + 1))
                    remembered.push_back(NewPair(b, p, BitermDeg(p)));
            }
            if (removed)
                SetOrderedBiterms(G);
            // The candidates: the quotients c_p = lcm(lead p, lead b) / lead b of the leading
            // terms not coprime to lead b, first only by degree and support.
            const std::int32_t* lb = b->myLead;
            const std::uint64_t bMask = b->myMask;
            // NB: up to 64 indeterminates the folded masks are exact.
            const bool exactMasks = G->myNumIndets <= 64;
            candidateList.clear();
            std::int32_t maxDeg = 0;
            // The indeterminates x_i that are quotients themselves (exact masks only), first
            // those of the square-free leading terms, read off the masks: a candidate whose
            // quotient has degree 2 or more and one of them is dropped (see below) and need not
            // be listed.
            std::uint64_t linear = 0;
            if (exactMasks)
                for (std::int32_t j = 0; j < G->myCount; ++j) {
                    const std::uint64_t pMask = G->myArrayMasks[j];
                    const std::uint64_t mask = pMask & ~bMask;
                    if ((pMask & bMask) != 0 && G->myArraySquarefree[j] != 0 && mask != 0 &&
                        (mask & (mask - 1)) == 0)
                        linear |= mask;
                }
            for (std::int32_t j = 0; j < G->myCount; ++j) {
                const std::uint64_t pMask = G->myArrayMasks[j];
                if ((pMask & bMask) == 0)
                    continue;
                if (exactMasks && G->myArraySquarefree[j] != 0) {
                    // lead p square-free: the quotient is lead p without the indeterminates of
                    // lead b, read off the masks.
                    const std::uint64_t mask = pMask & ~bMask;
                    if ((mask & linear) != 0 && (mask & (mask - 1)) != 0)
                        continue;
                    const std::int32_t deg = PopCount(mask);
                    if (deg > std::numeric_limits<std::int32_t>::max() - BitermDeg(b))
                        ZARTA_THROW(ERR::ExpTooBig, "AddToBasis");
                    candidateList.push_back({j, deg, mask, 0, 0, true});
                    maxDeg = std::max(maxDeg, deg);
                    if (deg == 1)
                        linear |= mask;
                    continue;
                }
                const Biterm p = G->myArray[j];
                if (!exactMasks && EtermAreCoprime(p->myLead, lb))
                    continue;
                const std::int32_t* lp = p->myLead;
                std::int64_t deg = 0;
                std::uint64_t mask = 0;
                if (exactMasks) {
                    // Only the indeterminates of both leading terms lower the exponents of p's.
                    deg = EtermDeg(lp);
                    mask = p->myMask & ~bMask;
                    for (std::uint64_t both = p->myMask & bMask; both != 0; both &= both - 1) {
                        const int i = __builtin_ctzll(both) + 1;
                        const std::int32_t e = lp[i] - lb[i];
                        deg -= std::min(lp[i], lb[i]);
                        if (e > 0)
                            mask |= FoldedBit(i);
                    }
                } else {
                    const std::int32_t* sup = EtermSupport(lp);
                    for (std::int32_t t = sup[0]; t >= 1; --t) {
                        const std::int32_t i = sup[t];
                        const std::int32_t e = lp[i] - lb[i];
                        if (e > 0) {
                            deg += e;
                            mask |= FoldedBit(i);
                        }
                    }
                }
                if (deg + BitermDeg(b) > std::numeric_limits<std::int32_t>::max())
                    ZARTA_THROW(ERR::ExpTooBig, "AddToBasis");
                candidateList.push_back({j, static_cast<std::int32_t>(deg), mask, 0, 0, false});
                maxDeg = std::max(maxDeg, static_cast<std::int32_t>(deg));
                if (exactMasks && deg == 1)
                    linear |= mask;
            }
            // Examined by ascending degree and, within a degree, from the highest position
            // down (a counting sort); a candidate goes when a kept one's quotient divides its.
            // A quotient of degree 2 or more divisible by an indeterminate x_i that is itself a
            // quotient goes at once: the first candidate with the quotient x_i is always kept.
            const auto examined = [linear](const Candidate& c) {
                return c.myDeg < 2 || (c.myMask & linear) == 0;
            };
            std::vector<std::size_t>& starts = degreeStarts;
            starts.assign(static_cast<std::size_t>(maxDeg) + 2, 0);
            for (const Candidate& c : candidateList)
                if (examined(c))
                    ++starts[static_cast<std::size_t>(c.myDeg) + 1];
            for (std::size_t d = 1; d < starts.size(); ++d)
                starts[d] += starts[d - 1];
            candidateOrder.resize(starts.back());
            for (std::size_t c = candidateList.size(); c > 0; --c)
                if (examined(candidateList[c - 1]))
                    candidateOrder[starts[static_cast<std::size_t>(candidateList[c - 1].myDeg)]++] =
                        static_cast<std::int32_t>(c - 1);
            colonEntries.clear();
            keptList.clear();
            keptMasks.clear();
            for (const std::int32_t index : candidateOrder) {
                Candidate c = candidateList[static_cast<std::size_t>(index)];
                // The leading term is fetched only when a mask test passes.
                const std::int32_t* lp = nullptr;
                bool dropped = false;
                const std::uint64_t outside = ~c.myMask;
                for (std::size_t kq = 0; kq < keptMasks.size(); ++kq) {
                    if ((keptMasks[kq] & outside) != 0)
                        continue;
                    const Candidate& q = keptList[kq];
                    if (q.mySquarefree) {
                        dropped = true;
                        break;
                    }
                    if (lp == nullptr)
                        lp = G->myArray[c.myPos]->myLead;
                    // c_q divides c_p: every exponent of c_q is at most lp_i - lb_i.
                    bool divides = true;
                    for (std::size_t e = q.myFirst; e < q.myFirst + q.myLen && divides; ++e) {
                        const std::int32_t i = colonEntries[e].first;
                        divides = lp[i] - lb[i] >= colonEntries[e].second;
                    }
                    if (divides) {
                        dropped = true;
                        break;
                    }
                }
                if (dropped)
                    continue;
                if (c.mySquarefree) {
                    keptList.push_back(c);
                    keptMasks.push_back(c.myMask);
                    continue;
                }
                if (lp == nullptr)
                    lp = G->myArray[c.myPos]->myLead;
                const std::int32_t* sup = EtermSupport(lp);
                c.myFirst = colonEntries.size();
                for (std::int32_t t = sup[0]; t >= 1; --t) {
                    const std::int32_t i = sup[t];
                    if (lp[i] > lb[i])
                        colonEntries.emplace_back(i, lp[i] - lb[i]);
                }
                c.myLen = colonEntries.size() - c.myFirst;
                keptList.push_back(c);
                keptMasks.push_back(c.myMask);
            }
            pairs.reserve(keptList.size() + remembered.size());
            for (auto it = keptList.rbegin(); it != keptList.rend(); ++it)
                pairs.push_back(NewPair(b, G->myArray[it->myPos], it->myDeg + BitermDeg(b)));
            pairs.insert(pairs.end(), remembered.rbegin(), remembered.rend());
            remembered.clear();
        }
        if (flag == 1) {
            if (MinDegEmpty(P))
                BPLRefillMinDeg(P);
            for (; handed < pairs.size(); ++handed)
                BPLInsertBPair(P, pairs[handed]);
        } else {
            BPairArray& rest = P->myRest;
            const std::int64_t needed = std::int64_t{rest.myCount} + std::int64_t(pairs.size());
            if (needed > rest.myCapacity)
                Regrow(rest.myPairs, rest.myCapacity, 2 * needed, "AddToBasis");
            for (; handed < pairs.size(); ++handed)
                rest.myPairs[rest.myCount++] = pairs[handed];
        }
    } catch (const ErrorInfo&) {
        release();
        throw;
    }
    b->myFlag = flag;
    BListAppend(G, b);
}

// Processes the pairs of degree d; returns a biterm of lower degree when one turns up (the
// caller adds it), or null once the pairs of degree d are done.
Biterm DegGBasis(BPList P, BList G, std::int32_t d, std::int32_t k, bool preferB, BList side,
                 Biterm scratch)
{
    if (MinDegEmpty(P) || MinDeg(P) != d)
        ZARTA_THROW(ERR::SERIOUS, "DegGBasis");
    for (;;) {
        if (MinDegEmpty(P)) {
            BPLRefillMinDeg(P);
            return nullptr;
        }
        // Most S-biterms reduce to 0: they are reduced in the scratch biterm, and only one that
        // does not is copied out.
        Biterm s = ChooseBPair(P, k, preferB, scratch);
        bool nonZero = false;
        try {
            nonZero = s != nullptr && ReduceCore(s, G, k);
        } catch (const ErrorInfo&) {
            if (s != scratch)
                BitermFree(s);
            throw;
        }
        if (!nonZero) {
            if (s != scratch)
                BitermFree(s);
            continue;
        }
        Biterm r = s == scratch ? BitermCopy(s) : s;
        if (BitermDeg(r) < d)
            return r;
        AddToBasis(G, P, r, 0, side);
    }
}

// Owners for the lists of one saturation step.
struct BListHolder
{
    BList myList;
    explicit BListHolder(BList L) noexcept : myList(L) {}
    BListHolder(const BListHolder&) = delete;
    BListHolder& operator=(const BListHolder&) = delete;
    ~BListHolder() { BListFree(myList); }
    BList release() noexcept { return std::exchange(myList, nullptr); }
};

struct BPListHolder
{
    BPList myList;
    explicit BPListHolder(BPList P) noexcept : myList(P) {}
    BPListHolder(const BPListHolder&) = delete;
    BPListHolder& operator=(const BPListHolder&) = delete;
    ~BPListHolder() { BPListFree(myList); }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void ToricInit(std::int32_t n)
{
    if (n < 0)
        ZARTA_THROW(ERR::BadArg, "ToricInit");
    InitKernels(n);
    SizeClassSetUp(pairBytes, pairClassBlocks);
    SizeClassSetUp(bitermBytes, recordClassBlocks);
    const std::int64_t vectBytes = 4 * std::int64_t{n} + 4;
    const std::int64_t etermBytes = 8 * std::int64_t{n} + 16;
    if (vectBytes <= SizeClassMaxSize)
        SizeClassSetUp(static_cast<std::int32_t>(vectBytes), recordClassBlocks);
    if (etermBytes <= SizeClassMaxSize)
        SizeClassSetUp(static_cast<std::int32_t>(etermBytes), recordClassBlocks);
    toricIndices = nullptr;
}

void ToricSetIndices(const std::int32_t* S) noexcept
{
    toricIndices = S;
}

const std::int32_t* ToricIndices() noexcept
{
    return toricIndices;
}

// ---------------------------------------------------------------------------------------------
// Biterms

int BitermCompare(const std::int32_t* v, std::int32_t k) noexcept
{
    if (v[k] < 0)
        return 1;
    if (v[k] > 0)
        return 2;
    if (const std::int32_t* S = toricIndices)
        for (std::int32_t j = S[0]; j >= 1; --j) {
            const std::int32_t x = v[S[j]];
            if (x < 0)
                return 1;
            if (x > 0)
                return 2;
        }
    for (std::int32_t i = v[0]; i >= 1; --i) {
        if (v[i] > 0)
            return 1;
        if (v[i] < 0)
            return 2;
    }
    return 0;
}

Biterm BitermNew(IntVect v, std::int32_t k)
{
    const int c = BitermCompare(v, k);
    if (c == 0) {
        IntVectFree(v);
        return nullptr;
    }
    if (c == 2) {
        for (std::int32_t i = v[0]; i >= 1; --i) {
            if (v[i] == std::numeric_limits<std::int32_t>::min()) {
                IntVectFree(v);
                ZARTA_THROW(ERR::ArgTooBig, "BitermNew");
            }
            v[i] = -v[i];
        }
    }
    std::int64_t norm = 0;
    for (std::int32_t i = v[0]; i >= 1; --i)
        norm += v[i] < 0 ? -std::int64_t{v[i]} : v[i];
    if (norm > std::numeric_limits<std::int32_t>::max()) {
        IntVectFree(v);
        ZARTA_THROW(ERR::ArgTooBig, "BitermNew");
    }
    eterm lead = nullptr;
    void* record = nullptr;
    try {
        lead = EtermPosPart(v);
        record = KernelBlockNew(bitermBytes);
    } catch (const ErrorInfo&) {
        EtermFree(lead);
        IntVectFree(v);
        throw;
    }
    auto* b = static_cast<BitermRecord*>(record);
    b->myVect = v;
    b->myLead = lead;
    b->myFlag = 0;
    b->myMask = EtermFoldedMask(lead);
    b->myNorm = static_cast<std::int32_t>(norm);
    b->myLeadSquarefree = EtermDeg(lead) == EtermSupportCount(lead) ? 1 : 0;
    return b;
}

Biterm BitermCopy(const BitermRecord* b)
{
    IntVect v = IntVectCopy(b->myVect);
    eterm lead = nullptr;
    void* record = nullptr;
    try {
        lead = EtermCopy(b->myLead);
        record = KernelBlockNew(bitermBytes);
    } catch (const ErrorInfo&) {
        EtermFree(lead);
        IntVectFree(v);
        throw;
    }
    auto* c = static_cast<BitermRecord*>(record);
    c->myVect = v;
    c->myLead = lead;
    c->myFlag = b->myFlag;
    c->myMask = b->myMask;
    c->myNorm = b->myNorm;
    c->myLeadSquarefree = b->myLeadSquarefree;
    return c;
}

void BitermFree(Biterm b)
{
    if (b == nullptr)
        return;
    IntVectFree(b->myVect);
    EtermFree(b->myLead);
    KernelBlockFree(bitermBytes, b);
}

std::int32_t BitermDeg(const BitermRecord* b) noexcept
{
    return EtermDeg(b->myLead);
}

Biterm BitermReduceLead(Biterm b, const BitermRecord* r, std::int32_t k)
{
    return CombineInPlace(b, r, -1, k, "IntVectDiff");
}

Biterm BitermReduceTail(Biterm b, const BitermRecord* r, std::int32_t k)
{
    return CombineInPlace(b, r, 1, k, "IntVectSum");
}

// ---------------------------------------------------------------------------------------------
// Biterm lists

BList BListNew(std::int32_t capacity, std::int32_t n)
{
    if (capacity < 0 || n < 0)
        ZARTA_THROW(ERR::BadArg, "BListNew");
    const std::int32_t cap = std::max(capacity, 1);
    auto* L =
        static_cast<BListRecord*>(mycalloc(1, static_cast<std::int32_t>(sizeof(BListRecord))));
    try {
        L->myArray = NewArray<Biterm>(cap, "BListNew");
        L->myOrdered = NewArray<Biterm>(cap, "BListNew");
        L->myOrderedMasks = NewArray<std::uint64_t>(cap, "BListNew");
        L->myArrayMasks = NewArray<std::uint64_t>(cap, "BListNew");
        L->myArraySquarefree = NewArray<std::uint8_t>(cap, "BListNew");
        L->myIndexed = NewArray<Biterm>(cap, "BListNew");
        L->myIndexedMasks = NewArray<std::uint64_t>(cap, "BListNew");
        L->myIndexStarts = NewArray<std::int32_t>(n + 2, "BListNew");
        L->myBounds = NewArray<std::int32_t>(n + 1, "BListNew");
    } catch (const ErrorInfo&) {
        BListFreeShallow(L);
        throw;
    }
    L->myCapacity = cap;
    L->myCount = 0;
    L->myMaxDeg = 0;
    L->myNumIndets = n;
    return L;
}

void BListFreeShallow(BList L)
{
    if (L == nullptr)
        return;
    std::free(L->myArray);
    std::free(L->myOrdered);
    std::free(L->myOrderedMasks);
    std::free(L->myArrayMasks);
    std::free(L->myArraySquarefree);
    std::free(L->myIndexed);
    std::free(L->myIndexedMasks);
    std::free(L->myIndexStarts);
    std::free(L->myBounds);
    std::free(L);
}

void BListFree(BList L)
{
    if (L == nullptr)
        return;
    for (std::int32_t j = 0; j < L->myCount; ++j)
        BitermFree(L->myArray[j]);
    BListFreeShallow(L);
}

void BListAppend(BList L, Biterm b)
{
    if (L->myCount == L->myCapacity) {
        const std::int64_t cap = 2 * (std::int64_t{L->myCount} + 1);
        std::int32_t orderedCap = L->myCapacity, masksCap = L->myCapacity;
        Regrow(L->myOrderedMasks, masksCap, cap, "BListChangeSize");
        std::int32_t arrayMasksCap = L->myCapacity, indexedCap = L->myCapacity;
        std::int32_t indexedMasksCap = L->myCapacity;
        Regrow(L->myArrayMasks, arrayMasksCap, cap, "BListChangeSize");
        std::int32_t squarefreeCap = L->myCapacity;
        Regrow(L->myArraySquarefree, squarefreeCap, cap, "BListChangeSize");
        Regrow(L->myIndexed, indexedCap, cap, "BListChangeSize");
        Regrow(L->myIndexedMasks, indexedMasksCap, cap, "BListChangeSize");
        Regrow(L->myOrdered, orderedCap, cap, "BListChangeSize");
        Regrow(L->myArray, L->myCapacity, cap, "BListChangeSize");
    }
    const std::int32_t n = L->myNumIndets;
    const std::int32_t s = EtermSupportCount(b->myLead);
    std::int32_t* bounds = L->myBounds;
    // Open a place at the end of bucket s by moving the first element of every higher bucket to
    // that bucket's end.
    std::int32_t free = L->myCount;
    for (std::int32_t t = n; t > s; --t) {
        const std::int32_t start = bounds[t - 1];
        if (bounds[t] > start) {
            L->myOrdered[free] = L->myOrdered[start];
            L->myOrderedMasks[free] = L->myOrderedMasks[start];
            free = start;
        }
    }
    L->myOrdered[free] = b;
    L->myOrderedMasks[free] = b->myMask;
    for (std::int32_t t = s; t <= n; ++t)
        ++bounds[t];
    // The index: b goes to the end of the group of its smallest indeterminate.
    std::int32_t* starts = L->myIndexStarts;
    const std::int32_t group = SmallestIndet(b->myLead);
    const std::int32_t at = starts[group + 1];
    std::copy_backward(L->myIndexed + at, L->myIndexed + L->myCount, L->myIndexed + L->myCount + 1);
    std::copy_backward(L->myIndexedMasks + at, L->myIndexedMasks + L->myCount,
                       L->myIndexedMasks + L->myCount + 1);
    L->myIndexed[at] = b;
    L->myIndexedMasks[at] = b->myMask;
    for (std::int32_t g = group + 1; g <= n + 1; ++g)
        ++starts[g];
    L->myArrayMasks[L->myCount] = b->myMask;
    L->myArraySquarefree[L->myCount] = static_cast<std::uint8_t>(b->myLeadSquarefree);
    L->myArray[L->myCount++] = b;
    L->myMaxDeg = std::max(L->myMaxDeg, BitermDeg(b));
}

void SetOrderedBiterms(BList L)
{
    const std::int32_t n = L->myNumIndets;
    std::int32_t* bounds = L->myBounds;
    std::fill(bounds, bounds + n + 1, 0);
    std::int32_t* starts = L->myIndexStarts;
    std::fill(starts, starts + n + 2, 0);
    // NB: a biterm that divides every leading term empties the basis: no buckets then.
    if (L->myCount == 0)
        return;
    for (std::int32_t j = 0; j < L->myCount; ++j)
        ++starts[SmallestIndet(L->myArray[j]->myLead) + 1];
    for (std::int32_t g = 1; g <= n + 1; ++g)
        starts[g] += starts[g - 1];
    std::vector<std::int32_t> fill(starts, starts + n + 1);
    for (std::int32_t j = 0; j < L->myCount; ++j) {
        const Biterm b = L->myArray[j];
        const std::int32_t pos = fill[static_cast<std::size_t>(SmallestIndet(b->myLead))]++;
        L->myIndexed[pos] = b;
        L->myIndexedMasks[pos] = b->myMask;
    }
    for (std::int32_t j = 0; j < L->myCount; ++j)
        ++bounds[EtermSupportCount(L->myArray[j]->myLead)];
    for (std::int32_t s = 1; s <= n; ++s)
        bounds[s] += bounds[s - 1];
    // Fill each bucket from its end, walking the array backwards, so that array order is kept.
    std::vector<std::int32_t> next(bounds, bounds + n + 1);
    for (std::int32_t j = L->myCount - 1; j >= 0; --j) {
        const Biterm b = L->myArray[j];
        const std::int32_t pos = --next[static_cast<std::size_t>(EtermSupportCount(b->myLead))];
        L->myOrdered[pos] = b;
        L->myOrderedMasks[pos] = b->myMask;
    }
}

void BListSortByDegree(BList L)
{
    std::stable_sort(
        L->myArray, L->myArray + L->myCount,
        [](const BitermRecord* a, const BitermRecord* b) { return BitermDeg(a) < BitermDeg(b); });
    for (std::int32_t j = 0; j < L->myCount; ++j) {
        L->myArrayMasks[j] = L->myArray[j]->myMask;
        L->myArraySquarefree[j] = static_cast<std::uint8_t>(L->myArray[j]->myLeadSquarefree);
    }
}

void BListRemoveUnordered(BList L, std::int32_t j) noexcept
{
    --L->myCount;
    L->myArray[j] = L->myArray[L->myCount];
    L->myArrayMasks[j] = L->myArrayMasks[L->myCount];
    L->myArraySquarefree[j] = L->myArraySquarefree[L->myCount];
}

const BitermRecord* FindReducer(const std::int32_t* t, const BListRecord* L) noexcept
{
    const std::uint64_t outside = ~EtermFoldedMask(t);
    const std::int32_t* starts = L->myIndexStarts;
    const std::uint64_t* masks = L->myIndexedMasks;
    // Group 0, leading terms 1, divides everything; then the groups of t's indeterminates.
    if (starts[1] > 0)
        return L->myIndexed[0];
    const std::int32_t* sup = EtermSupport(t);
    for (std::int32_t k = sup[0]; k >= 1; --k) {
        const std::int32_t g = sup[k];
        for (std::int32_t pos = starts[g]; pos < starts[g + 1]; ++pos) {
            if ((masks[pos] & outside) != 0)
                continue;
            const BitermRecord* b = L->myIndexed[pos];
            if (EtermIsDivisible(t, b->myLead))
                return b;
        }
    }
    return nullptr;
}

Biterm BitermReduce(Biterm b, const BListRecord* L, std::int32_t k)
{
    if (b == nullptr)
        return nullptr;
    while (const BitermRecord* r = FindReducer(b->myLead, L)) {
        b = BitermReduceLead(b, r, k);
        if (b == nullptr)
            return nullptr;
    }
    for (;;) {
        const BitermRecord* r = nullptr;
        try {
            r = FindReducer(TailTerm(b->myVect), L);
        } catch (const ErrorInfo&) {
            BitermFree(b);
            throw;
        }
        if (r == nullptr)
            return b;
        b = BitermReduceTail(b, r, k);
        if (b == nullptr)
            return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Pair lists

std::uint64_t EtermFoldedMask(const std::int32_t* t) noexcept
{
    std::uint64_t mask = 0;
    const std::int32_t* sup = EtermSupport(t);
    for (std::int32_t k = sup[0]; k >= 1; --k)
        mask |= FoldedBit(sup[k]);
    return mask;
}

BPList BPListNew(std::int32_t capacity)
{
    if (capacity < 0)
        ZARTA_THROW(ERR::BadArg, "BPListNew");
    auto* P =
        static_cast<BPListRecord*>(mycalloc(1, static_cast<std::int32_t>(sizeof(BPListRecord))));
    try {
        P->myRest.myPairs = NewArray<BPair>(capacity, "BPListNew");
        P->myRest.myCapacity = std::max(capacity, 1);
    } catch (const ErrorInfo&) {
        std::free(P);
        throw;
    }
    return P;
}

void BPListFree(BPList P)
{
    if (P == nullptr)
        return;
    for (BPairArray* a : {&P->myA, &P->myB, &P->myRest}) {
        for (std::int32_t j = 0; j < a->myCount; ++j)
            FreePair(a->myPairs[j]);
        std::free(a->myPairs);
    }
    std::free(P);
}

void BPLInsertBPair(BPList P, BPair pair)
{
    BPairArray& sameDeg = pair->myFlag != 0 ? P->myB : P->myA;
    if (MinDegEmpty(P)) {
        if (P->myRest.myCount != 0)
            ZARTA_THROW(ERR::SERIOUS, "BPLInsertBPair");
        Push(sameDeg, pair, pairListStep);
        return;
    }
    const std::int32_t m = MinDeg(P);
    if (pair->myDeg == m)
        Push(sameDeg, pair, pairListStep);
    else if (pair->myDeg > m)
        Push(P->myRest, pair, pairListStep);
    else {
        for (BPairArray* a : {&P->myA, &P->myB}) {
            for (std::int32_t j = 0; j < a->myCount; ++j)
                Push(P->myRest, a->myPairs[j], pairListStep);
            a->myCount = 0;
        }
        Push(sameDeg, pair, pairListStep);
    }
}

// ---------------------------------------------------------------------------------------------
// Saturation step

BList SaturationStep(BList L, std::int32_t k)
{
    const std::int32_t n = L->myNumIndets;
    if (k < 1 || k > n)
        ZARTA_THROW(ERR::BadIndetIndex, "SaturationStep");
    BListSortByDegree(L);
    BListHolder G(BListNew(L->myCount, n));
    BListHolder side(BListNew(L->myCount, n));
    const std::int64_t pairCap = std::min<std::int64_t>(16 * std::int64_t{L->myCount}, 1 << 24);
    BPListHolder P(BPListNew(static_cast<std::int32_t>(pairCap)));
    // The blocks in which the S-biterms are made and reduced.
    const std::unique_ptr<BitermRecord, void (*)(Biterm)> scratch(
        L->myCount > 0 ? BitermCopy(L->myArray[0]) : nullptr, BitermFree);
    std::int32_t pos = 0;
    const auto firstDeg = [&] { return pos < L->myCount ? BitermDeg(L->myArray[pos]) : 0; };
    std::int32_t d = firstDeg();
    while (d != 0) {
        CheckForInterrupt("SaturationStep");
        bool skipInput = false;
        if (!MinDegEmpty(P.myList) && MinDeg(P.myList) == d) {
            if (Biterm r = DegGBasis(P.myList, G.myList, d, k, true, side.myList, scratch.get())) {
                AddToBasis(G.myList, P.myList, r, 1, side.myList);
                skipInput = true;
            }
        }
        while (!skipInput && pos < L->myCount && BitermDeg(L->myArray[pos]) == d) {
            Biterm b = BitermNew(IntVectCopy(L->myArray[pos]->myVect), k);
            ++pos;
            Biterm r = BitermReduce(b, G.myList, k);
            if (r == nullptr)
                continue;
            const std::int32_t dr = BitermDeg(r);
            AddToBasis(G.myList, P.myList, r, 1, side.myList);
            if (dr < d)
                break;
        }
        const std::int32_t next = firstDeg();
        if (MinDegEmpty(P.myList))
            d = next;
        else
            d = next == 0 ? MinDeg(P.myList) : std::min(next, MinDeg(P.myList));
    }
    return G.release();
}

} // namespace Zarta
