// Biterms, their lists and pair lists, and the degree-by-degree Buchberger algorithm of the
// toric kernels.
#include "Biterms.h"

#include "HilbertTerms.h"
#include "Unipoly.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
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

// Whether the eterm b divides the eterm a, pre-tested with the masks.
bool Divides(const std::int32_t* b, const std::int32_t* a) noexcept
{
    return (EtermMask(b) & ~EtermMask(a)) == 0 && EtermIsDivisible(a, b);
}

bool Coprime(const std::int32_t* a, const std::int32_t* b) noexcept
{
    return (EtermMask(a) & EtermMask(b)) == 0 && EtermAreCoprime(a, b);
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

// The S-biterm v_first - v_second of a pair, or null for coprime leading terms.
IntVect SBitermVect(const BPairRecord* pair)
{
    if (Coprime(pair->myFirst->myLead, pair->mySecond->myLead)) {
        std::cout << "Err SBitermVect: coprime?!?! here?!?!" << std::endl;
        return nullptr;
    }
    IntVect v = IntVectDiff(pair->myFirst->myVect, pair->mySecond->myVect);
    bool zero = true;
    for (std::int32_t i = v[0]; i >= 1 && zero; --i)
        zero = v[i] == 0;
    if (zero)
        std::cout << "Err SBitermVectCheck: SBiterm is 0" << std::endl;
    return v;
}

// Takes the last pair of B (preferB) or A, falling back to the other, and gives its S-biterm
// (null when it is 0).
Biterm ChooseBPair(BPList P, std::int32_t k, bool preferB)
{
    BPairArray* from = preferB ? &P->myB : &P->myA;
    if (from->myCount == 0)
        from = preferB ? &P->myA : &P->myB;
    if (from->myCount == 0) {
        std::cout << "Err ChooseBPair: BPLMinDegLen==0\n" << std::endl;
        return nullptr;
    }
    BPair pair = from->myPairs[--from->myCount];
    IntVect v = nullptr;
    try {
        v = SBitermVect(pair);
    } catch (const ErrorInfo&) {
        FreePair(pair);
        throw;
    }
    FreePair(pair);
    return v == nullptr ? nullptr : BitermNew(v, k);
}

// ---------------------------------------------------------------------------------------------
// The Buchberger steps

struct Candidate
{
    eterm myColon;
    std::int32_t myPos;
};

// Adds b to the basis G with its new pairs; the basis elements whose leading term b divides move
// to side.  With flag 1 the pairs are sorted into the pair lists, with flag 0 they all go to the
// rest list.
void AddToBasis(BList G, BPList P, Biterm b, std::int32_t k, std::int32_t flag, BList side)
{
    // The new pairs, in the order they are handed to the pair lists; those from handed on are
    // still owned here.
    std::vector<BPair> pairs;
    std::size_t handed = 0;
    std::vector<BPair> remembered;
    std::vector<Candidate> candidates;
    const auto release = [&] {
        for (std::size_t j = handed; j < pairs.size(); ++j)
            FreePair(pairs[j]);
        for (BPair pair : remembered)
            FreePair(pair);
        for (const Candidate& c : candidates)
            EtermFree(c.myColon);
    };
    try {
        if (G->myCount > 0) {
            bool removed = false;
            for (std::int32_t j = G->myCount - 1; j >= 0; --j) {
                Biterm p = G->myArray[j];
                if (!Divides(b->myLead, p->myLead))
                    continue;
                G->myArray[j] = G->myArray[--G->myCount];
                removed = true;
                BListAppend(side, p);
                if (Biterm reduced = BitermReduceLead(BitermCopy(p), b, k)) {
                    BitermFree(reduced);
                    pairs.push_back(NewPair(b, p, BitermDeg(p)));
                }
            }
            // The remembered pairs come last; they are moved behind the others below.
            remembered.assign(pairs.begin(), pairs.end());
            pairs.clear();
            pairs.reserve(remembered.size());
            if (removed)
                SetOrderedBiterms(G);
            // Candidates by the degree of lcm(lead p, lead b) / lead b, descending, then by
            // position; examined from the end of that order.
            candidates.reserve(static_cast<std::size_t>(G->myCount));
            for (std::int32_t j = 0; j < G->myCount; ++j) {
                const Biterm p = G->myArray[j];
                if (!Coprime(p->myLead, b->myLead))
                    candidates.push_back({EtermColon(p->myLead, b->myLead), j});
            }
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Candidate& x, const Candidate& y) {
                                 return EtermDeg(x.myColon) > EtermDeg(y.myColon);
                             });
            std::vector<const Candidate*> kept;
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
                bool dropped = false;
                for (const Candidate* q : kept)
                    if (Divides(q->myColon, it->myColon)) {
                        dropped = true;
                        break;
                    }
                if (dropped)
                    continue;
                EtermSetSupport(it->myColon);
                kept.push_back(&*it);
            }
            for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
                const std::int64_t d = std::int64_t{EtermDeg((*it)->myColon)} + BitermDeg(b);
                if (d > std::numeric_limits<std::int32_t>::max())
                    ZARTA_THROW(ERR::ExpTooBig, "AddToBasis");
                pairs.push_back(NewPair(b, G->myArray[(*it)->myPos], static_cast<std::int32_t>(d)));
            }
            for (const Candidate& c : candidates)
                EtermFree(c.myColon);
            candidates.clear();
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
Biterm DegGBasis(BPList P, BList G, std::int32_t d, std::int32_t k, bool preferB, BList side)
{
    if (MinDegEmpty(P))
        std::cout << "Err DegGBasis: MinDegLen(theBPList)==0\n" << std::endl;
    else if (MinDeg(P) != d)
        std::cout << "Err DegGBasis: MinDeg(theBPList)!=MyDeg\n" << std::endl;
    for (;;) {
        if (MinDegEmpty(P)) {
            BPLRefillMinDeg(P);
            return nullptr;
        }
        Biterm r = BitermReduce(ChooseBPair(P, k, preferB), G, k);
        if (r == nullptr)
            continue;
        if (BitermDeg(r) < d)
            return r;
        AddToBasis(G, P, r, k, 0, side);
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
    IntVect v = IntVectDiff(b->myVect, r->myVect);
    BitermFree(b);
    return BitermNew(v, k);
}

Biterm BitermReduceTail(Biterm b, const BitermRecord* r, std::int32_t k)
{
    IntVect v = IntVectSum(b->myVect, r->myVect);
    BitermFree(b);
    return BitermNew(v, k);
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
        std::int32_t orderedCap = L->myCapacity;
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
            free = start;
        }
    }
    L->myOrdered[free] = b;
    for (std::int32_t t = s; t <= n; ++t)
        ++bounds[t];
    L->myArray[L->myCount++] = b;
    L->myMaxDeg = std::max(L->myMaxDeg, BitermDeg(b));
}

void SetOrderedBiterms(BList L)
{
    const std::int32_t n = L->myNumIndets;
    std::int32_t* bounds = L->myBounds;
    std::fill(bounds, bounds + n + 1, 0);
    if (L->myCount == 0) {
        std::cerr << "Err: SetOrderedBiterms, Len==0";
        return;
    }
    for (std::int32_t j = 0; j < L->myCount; ++j)
        ++bounds[EtermSupportCount(L->myArray[j]->myLead)];
    for (std::int32_t s = 1; s <= n; ++s)
        bounds[s] += bounds[s - 1];
    // Fill each bucket from its end, walking the array backwards, so that array order is kept.
    std::vector<std::int32_t> next(bounds, bounds + n + 1);
    for (std::int32_t j = L->myCount - 1; j >= 0; --j) {
        const Biterm b = L->myArray[j];
        L->myOrdered[--next[static_cast<std::size_t>(EtermSupportCount(b->myLead))]] = b;
    }
}

void BListSortByDegree(BList L)
{
    std::stable_sort(
        L->myArray, L->myArray + L->myCount,
        [](const BitermRecord* a, const BitermRecord* b) { return BitermDeg(a) < BitermDeg(b); });
}

const BitermRecord* FindReducer(const std::int32_t* t, const BListRecord* L) noexcept
{
    const std::int32_t s = std::min(EtermSupportCount(t), L->myNumIndets);
    const std::uint32_t mask = EtermMask(t);
    for (std::int32_t pos = L->myBounds[s] - 1; pos >= 0; --pos) {
        const BitermRecord* b = L->myOrdered[pos];
        const std::int32_t* lead = b->myLead;
        if ((EtermMask(lead) & ~mask) == 0 && EtermIsDivisible(t, lead))
            return b;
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
        eterm tail = nullptr;
        try {
            tail = EtermNegPart(b->myVect);
        } catch (const ErrorInfo&) {
            BitermFree(b);
            throw;
        }
        const BitermRecord* r = FindReducer(tail, L);
        EtermFree(tail);
        if (r == nullptr)
            return b;
        b = BitermReduceTail(b, r, k);
        if (b == nullptr)
            return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Pair lists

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
            std::cout << "Err BPLInsertBPair: BPLMinDegLen==0" << std::endl;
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
    std::int32_t pos = 0;
    const auto firstDeg = [&] { return pos < L->myCount ? BitermDeg(L->myArray[pos]) : 0; };
    std::int32_t d = firstDeg();
    while (d != 0) {
        bool skipInput = false;
        if (!MinDegEmpty(P.myList) && MinDeg(P.myList) == d) {
            if (Biterm r = DegGBasis(P.myList, G.myList, d, k, true, side.myList)) {
                AddToBasis(G.myList, P.myList, r, k, 1, side.myList);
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
            AddToBasis(G.myList, P.myList, r, k, 1, side.myList);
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
