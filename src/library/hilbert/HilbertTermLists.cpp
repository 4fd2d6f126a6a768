// Mixed term lists of the Hilbert-Poincare kernels: storage, pivots, classes and splittings.
#include "HilbertTermLists.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

// Kept in 64 bits so that sums compared with it are also formed in 64 bits and cannot wrap first.
constexpr std::int64_t maxWord = std::numeric_limits<std::int32_t>::max();
// A list whose count has fallen below 1/16 of its capacity gives the rest back.
constexpr std::int32_t shrinkFactor = 16;

// One shared workspace, sized for a single number of indeterminates. MostFrequentIndet overwrites
// the two integer lists on each call; myNumIndets stays -1 until MTLScratchInit has finished, and
// CheckScratch rejects that value.
struct TermListScratch
{
    IntList myCounters = nullptr;
    IntList myTies = nullptr;
    // MTLComponents hands this very list to its caller, yet it stays owned here. Its mixed terms
    // must be removed and its count put back to 0 before the next call.
    MixedTermList myComponents = nullptr;
    std::int32_t myNumIndets = -1;
};

TermListScratch scratch;

constexpr std::int32_t recordBytes = static_cast<std::int32_t>(sizeof(MixedTermListRecord));

// One slot more than the capacity, because slot 0 holds the simple powers and mixed terms start at
// slot 1. Every allocation, resize and release must use this same size.
std::int32_t TermArrayBytes(std::int32_t capacity) noexcept
{
    return static_cast<std::int32_t>(sizeof(eterm)) * (capacity + 1);
}

std::int32_t NumIndets(MixedTermList L) noexcept
{
    return EtermNumIndets(L->myTerms[0]);
}

// Whether s and c have an indeterminate in common.
bool ShareIndet(const std::int32_t* s, const std::int32_t* c) noexcept
{
    // A common mask bit settles the question at once. Disjoint masks do not, so the exact test
    // follows.
    return (EtermMask(s) & EtermMask(c)) != 0 || !EtermAreCoprime(s, c);
}

// Whether b divides a, pre-tested with the masks.
bool Divides(const std::int32_t* b, const std::int32_t* a) noexcept
{
    return (EtermMask(b) & EtermMask(a)) == EtermMask(b) && EtermIsDivisible(a, b);
}

// With capacity 1600, a count of 99 shrinks (1584 < 1600) and a count of 100 does not. Afterwards
// the capacity equals the count, so the next append needs Reserve, and saved copies of myTerms may
// be stale.
void Shrink(MixedTermList L)
{
    if (L->myCapacity != MTLSmallCapacity &&
        std::int64_t{L->myCount} * shrinkFactor < L->myCapacity)
        MTLResize(L, L->myCount);
}

// Makes room for extra more mixed terms, at least doubling the capacity when it grows.
void Reserve(MixedTermList L, std::int32_t extra)
{
    const std::int64_t needed = std::int64_t{L->myCount} + extra;
    if (needed <= L->myCapacity)
        return;
    if (needed > MTLMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "MTLResize");
    // A full list of capacity 100 asked for one more term grows to 200, not 101, so repeated
    // single appends seldom reallocate.
    MTLResize(L, static_cast<std::int32_t>(std::min<std::int64_t>(
                     std::max(needed, 2 * std::int64_t{L->myCapacity}), MTLMaxCapacity)));
}

// Removes mixed term j of L (without freeing it), moving the last term into its place.
void RemoveTerm(MixedTermList L, std::int32_t j) noexcept
{
    // Callers loop from the last index down, so the term moved into slot j has already been
    // visited and none is skipped. The order of the list is not kept.
    L->myTerms[j] = L->myTerms[L->myCount];
    --L->myCount;
}

void CheckScratch(MixedTermList L, const char* where)
{
    if (scratch.myNumIndets < 0 || scratch.myNumIndets != NumIndets(L))
        ZARTA_THROW(ERR::BadArg, where);
}

// Raises ERR::ExpTooBig when the simple powers collected by a split could pass 32 bits: each of
// at most min(count, n) new simple powers has an exponent at most maxDeg + extra.
void CheckSplitDegrees(MixedTermList L, std::int64_t extra, const char* where)
{
    // For simple powers of total degree 10, extra 3, four mixed terms of degree at most 20 and six
    // indeterminates, the bound is 10 + 3 + 4 * 23 = 105. Both splittings call this before
    // changing L, so a refusal leaves the list as it was.
    std::int64_t maxDeg = 0;
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        maxDeg = std::max<std::int64_t>(maxDeg, EtermDeg(L->myTerms[j]));
    const std::int64_t numNew = std::min(L->myCount, NumIndets(L));
    if (EtermDeg(L->myTerms[0]) + extra + numNew * (maxDeg + extra) > maxWord)
        ZARTA_THROW(ERR::ExpTooBig, where);
}

void CheckIndex(std::int32_t i, const std::int32_t* t, const char* where)
{
    if (i < 1 || i > EtermNumIndets(t))
        ZARTA_THROW(ERR::BadIndetIndex, where);
}

// The one indeterminate of a term whose support count is 1.
std::int32_t OnlyIndet(const std::int32_t* t) noexcept
{
    return EtermSupport(t)[1];
}

// The indeterminate of a two-indeterminate term other than x.
std::int32_t OtherIndet(const std::int32_t* q, std::int32_t x) noexcept
{
    // Needs x to be one of the two indeterminates of q; entry 0 of the support is its length.
    const std::int32_t* sup = EtermSupport(q);
    return sup[1] == x ? sup[2] : sup[1];
}

// Owns a term array made by KernelBlockNew until released.
class TermArrayGuard
{
public:
    TermArrayGuard(eterm* array, std::int32_t capacity) : myArray(array), myCapacity(capacity) {}
    TermArrayGuard(const TermArrayGuard&) = delete;
    TermArrayGuard& operator=(const TermArrayGuard&) = delete;
    ~TermArrayGuard()
    {
        if (myArray != nullptr)
            KernelBlockFree(TermArrayBytes(myCapacity), myArray);
    }
    // After this the destructor does nothing and the caller owns the array. The guard never frees
    // the terms stored in it.
    eterm* myRelease() noexcept { return std::exchange(myArray, nullptr); }

private:
    eterm* myArray;
    std::int32_t myCapacity;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and storage

MixedTermList MTLNew(std::int32_t size, std::int32_t n)
{
    if (size < 0)
        ZARTA_THROW(ERR::BadArg, "MTLNew");
    if (size > MTLMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "MTLNew");
    const std::int32_t capacity = size < MTLSmallLimit ? MTLSmallCapacity : size;
    TermArrayGuard arrayGuard(static_cast<eterm*>(KernelBlockNew(TermArrayBytes(capacity))),
                              capacity);
    eterm SP = EtermNew(n);
    void* record = nullptr;
    try {
        record = KernelBlockNew(recordBytes);
    } catch (const ErrorInfo&) {
        // The guard covers just the array, so the term for slot 0 has to be freed by hand here.
        EtermFree(SP);
        throw;
    }
    auto* L = static_cast<MixedTermListRecord*>(record);
    L->myTerms = arrayGuard.myRelease();
    L->myTerms[0] = SP;
    L->myCapacity = capacity;
    L->myCount = 0;
    return L;
}

// Takes over SP and the array. The array must come from KernelBlockNew with the size
// TermArrayBytes(capacity) and hold its terms in slots 1 to count; slot 0 is overwritten with SP.
MixedTermList MTLMake(eterm SP, eterm* array, std::int32_t capacity, std::int32_t count)
{
    if (count < 0 || count > capacity || capacity > MTLMaxCapacity)
        ZARTA_THROW(ERR::BadArg, "MTLMake");
    auto* L = static_cast<MixedTermListRecord*>(KernelBlockNew(recordBytes));
    L->myTerms = array;
    L->myTerms[0] = SP;
    L->myCapacity = capacity;
    L->myCount = count;
    Shrink(L);
    return L;
}

// Slot 0 and the terms up to myCount survive, but the array may move, so pointers to the old array
// must be read again from L. The old capacity is needed to tell myrealloc the old block size.
void MTLResize(MixedTermList L, std::int32_t capacity)
{
    if (capacity < L->myCount || capacity > MTLMaxCapacity)
        ZARTA_THROW(ERR::BadArg, "MTLResize");
    L->myTerms = static_cast<eterm*>(
        myrealloc(L->myTerms, TermArrayBytes(L->myCapacity), TermArrayBytes(capacity)));
    L->myCapacity = capacity;
}

void MTLFree(MixedTermList L)
{
    if (L == nullptr)
        return;
    // Starting at 0 frees the simple powers together with the mixed terms.
    for (std::int32_t j = 0; j <= L->myCount; ++j)
        EtermFree(L->myTerms[j]);
    KernelBlockFree(TermArrayBytes(L->myCapacity), L->myTerms);
    KernelBlockFree(recordBytes, L);
}

// Keeps the smaller exponent, since x^3 already generates x^5. Adding e = 3 where SP has x^5
// lowers the degree in SP[-1] by 2 and the exponent to 3; adding e = 7 changes nothing.
void SimplePowerAdd(std::int32_t i, std::int32_t e, eterm SP)
{
    CheckIndex(i, SP, "SimplePowerAdd");
    if (e < 1)
        ZARTA_THROW(ERR::BadArg, "SimplePowerAdd");
    if (SP[i] == 0)
        EtermPutIndet(SP, i, e);
    else if (e < SP[i]) {
        SP[-1] -= SP[i] - e;
        SP[i] = e;
    }
}

// Works in place and returns the same pointer, so a caller that still needs the old powers passes
// a copy. With e = 2, x^5 becomes x^3 and x^2 disappears.
eterm SimplePowerColon(eterm SP, std::int32_t i, std::int32_t e)
{
    CheckIndex(i, SP, "SimplePowerColon");
    if (e < 0)
        ZARTA_THROW(ERR::BadArg, "SimplePowerColon");
    if (SP[i] == 0)
        return SP;
    // NB: x_i^a : x_i^e is 1 for a <= e, so the power goes.
    if (SP[i] <= e) {
        EtermClearIndet(SP, i);
    } else {
        // The exponent stays positive, so x_i stays in the support and just the exponent and the
        // degree need adjusting.
        SP[i] -= e;
        SP[-1] -= e;
    }
    return SP;
}

// Takes over t when it succeeds: a power of one indeterminate is merged into slot 0 and freed,
// anything else is stored. The array is not grown here, so the caller must have made room.
void MTLAddTerm(MixedTermList L, eterm t)
{
    if (EtermNumIndets(t) != NumIndets(L))
        ZARTA_THROW(ERR::MixedSizes, "MTLAddTerm");
    if (EtermSupportCount(t) == 1) {
        const std::int32_t i = OnlyIndet(t);
        SimplePowerAdd(i, t[i], L->myTerms[0]);
        EtermFree(t);
        return;
    }
    if (L->myCount >= L->myCapacity)
        ZARTA_THROW(ERR::BadArraySize, "MTLAddTerm");
    L->myTerms[++L->myCount] = t;
}

void SimplePowersMove(eterm SP, eterm D, const std::int32_t* t)
{
    if (EtermNumIndets(D) != EtermNumIndets(SP) || EtermNumIndets(t) != EtermNumIndets(SP))
        ZARTA_THROW(ERR::MixedSizes, "SimplePowersMove");
    const std::int32_t* sup = EtermSupport(t);
    // Where D already has a power of the same indeterminate, SimplePowerAdd keeps the smaller
    // exponent.
    for (std::int32_t k = sup[0]; k >= 1; --k) {
        const std::int32_t i = sup[k];
        if (SP[i] > 0) {
            SimplePowerAdd(i, SP[i], D);
            EtermClearIndet(SP, i);
        }
    }
}

void MTLScratchInit(std::int32_t n)
{
    // The old workspace goes first, so if an allocation below fails the scratch is left empty and
    // CheckScratch refuses it.
    MTLScratchFree();
    IntList counters = IntListNew(n);
    IntList ties = nullptr;
    try {
        ties = IntListNew(n);
        // Allocated last and stored directly: if it throws, the assignment has not happened and
        // the two local lists are all there is to undo.
        scratch.myComponents = MTLNew(n, n);
    } catch (const ErrorInfo&) {
        IntListFree(counters);
        IntListFree(ties);
        throw;
    }
    scratch.myCounters = counters;
    scratch.myTies = ties;
    scratch.myNumIndets = n;
    // The size is computed in 64 bits for the test, so a huge n skips the set-up instead of
    // overflowing the 32-bit product.
    if (8 * std::int64_t{n} + 16 <= SizeClassMaxSize)
        SizeClassSetUp(8 * n + 16, 2000);
}

void MTLScratchFree()
{
    IntListFree(scratch.myCounters);
    IntListFree(scratch.myTies);
    MTLFree(scratch.myComponents);
    // Back to null pointers and -1, so that a second call cannot free the same blocks again.
    scratch = TermListScratch();
}

std::int32_t MTLScratchNumIndets()
{
    return scratch.myNumIndets;
}

// ---------------------------------------------------------------------------------------------
// Queries

std::int32_t MostFrequentIndet(MixedTermList L)
{
    CheckScratch(L, "MostFrequentIndet");
    const std::int32_t n = NumIndets(L);
    std::int32_t* counters = scratch.myCounters;
    std::int32_t* ties = scratch.myTies;
    std::fill(counters + 1, counters + 1 + n, 0);
    for (std::int32_t j = 1; j <= L->myCount; ++j) {
        const std::int32_t* sup = EtermSupport(L->myTerms[j]);
        for (std::int32_t k = sup[0]; k >= 1; --k)
            ++counters[sup[k]];
    }
    std::int32_t best = 0;
    ties[0] = 0;
    // Running from n down lists the tied indeterminates by decreasing index. A new maximum
    // discards the ties collected so far.
    for (std::int32_t i = n; i >= 1; --i) {
        if (counters[i] > best) {
            best = counters[i];
            ties[0] = 0;
        }
        if (counters[i] == best && best > 0)
            ties[++ties[0]] = i;
    }
    // No indeterminate occurs in two mixed terms, so they are pairwise coprime and there is no
    // pivot to offer.
    if (best <= 1)
        return 0;
    // Takes a middle entry of the ties: for 7, 5, 4, 2 it is entry 4 / 2 = 2, giving 5. A single
    // tie is handled apart because 1 / 2 = 0 would read the length in slot 0.
    return ties[0] == 1 ? ties[1] : ties[ties[0] / 2];
}

std::int32_t SimplePivot(MixedTermList L, std::int32_t& e)
{
    e = 0;
    const std::int32_t x = MostFrequentIndet(L);
    if (x == 0)
        return 0;
    // x occurs in at least two terms, so both scans find a positive exponent even though this one
    // starts at term 2. Exponents 0, 3, 0, 2 of x give first = 3, last = 2 and e = 2.
    std::int32_t first = 0;
    for (std::int32_t j = 2; j <= L->myCount && first == 0; ++j)
        first = L->myTerms[j][x];
    std::int32_t last = 0;
    for (std::int32_t j = L->myCount; j >= 1 && last == 0; --j)
        last = L->myTerms[j][x];
    e = std::min(first, last);
    return x;
}

// The pivot is the gcd of the first, second and last terms containing x, so x divides it. The
// caller owns the result; null means that no indeterminate is shared. For x^2*y, x^3*y*z, x*y^2
// the pivot is x*y.
eterm GcdPivot(MixedTermList L)
{
    const std::int32_t x = MostFrequentIndet(L);
    if (x == 0)
        return nullptr;
    const eterm* terms = L->myTerms;
    std::int32_t u1 = 0, u2 = 0, um = 0, m = 0;
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        if (terms[j][x] > 0) {
            ++m;
            if (m == 1)
                u1 = j;
            else if (m == 2)
                u2 = j;
            um = j;
        }
    // At least two terms contain x, so u1 and um differ. With exactly two, um is the second one
    // and this gcd is final.
    eterm pivot = EtermGcd(terms[um], terms[u1]);
    if (m >= 3) {
        eterm first = pivot;
        try {
            pivot = EtermGcd(first, terms[u2]);
        } catch (const ErrorInfo&) {
            EtermFree(first);
            throw;
        }
        EtermFree(first);
    }
    return pivot;
}

eterm IndetPivot(MixedTermList L)
{
    const std::int32_t x = MostFrequentIndet(L);
    if (x == 0)
        return nullptr;
    eterm t = EtermNew(NumIndets(L));
    EtermPutIndet(t, x, 1);
    return t;
}

// The entries are the terms of L themselves, not copies; just the array is new. They are stored
// from slot 1 in reverse order, which MTLAppendReversed turns round again.
eterm* TermsWithIndet(MixedTermList L, std::int32_t x, std::int32_t& count)
{
    CheckIndex(x, L->myTerms[0], "TermsWithIndet");
    auto* array =
        static_cast<eterm*>(mycalloc(L->myCount + 1, static_cast<std::int32_t>(sizeof(eterm))));
    count = 0;
    for (std::int32_t j = L->myCount; j >= 1; --j)
        if (L->myTerms[j][x] > 0)
            array[++count] = L->myTerms[j];
    return array;
}

// Slot 0 is not examined, so the myTerms array of a list can be passed directly. With k = 0 the
// answer is false.
bool SomeTermDivides(eterm const* array, std::int32_t k, const std::int32_t* t) noexcept
{
    for (std::int32_t j = k; j >= 1; --j)
        if (Divides(array[j], t))
            return true;
    return false;
}

bool SimplePowerDivides(MixedTermList L, const std::int32_t* a) noexcept
{
    return EtermIsDivByAPower(a, L->myTerms[0]);
}

MixedTermList MTLComponents(MixedTermList L)
{
    CheckScratch(L, "MTLComponents");
    // G holds pairwise disjoint supports. Each term of L absorbs every component it meets: with
    // {x,y} and {z,w} present, y*z joins them into {x,y,z,w}. One downward pass is enough, because
    // a disjoint component cannot come to meet s through another one being absorbed.
    MixedTermList G = scratch.myComponents;
    if (G->myCount != 0)
        ZARTA_THROW(ERR::BadArg, "MTLComponents");
    for (std::int32_t j = L->myCount; j >= 1; --j) {
        eterm q = L->myTerms[j];
        eterm s = q;
        for (std::int32_t k = G->myCount; k >= 1; --k) {
            eterm c = G->myTerms[k];
            if (!ShareIndet(s, c))
                continue;
            EtermUnionSupport(c, s);
            // While s is still q it belongs to L and must not be freed; later it is an absorbed
            // component that has been taken out of G.
            if (s != q)
                EtermFree(s);
            RemoveTerm(G, k);
            s = c;
        }
        Reserve(G, 1);
        // A term that met no component starts one of its own, as a copy, since L keeps q.
        G->myTerms[++G->myCount] = s == q ? EtermCopy(q) : s;
    }
    if (G->myCount > 1)
        return G;
    // A single component means nothing to split off; it is freed so that the scratch list is empty
    // for the next call.
    if (G->myCount == 1)
        EtermFree(G->myTerms[1]);
    G->myCount = 0;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Changes

void MTLSortByDegree(eterm* terms, std::int32_t k, std::int32_t maxdeg)
{
    // The bound is checked before anything moves, so a term of larger degree leaves the order
    // untouched.
    for (std::int32_t j = 1; j <= k; ++j)
        if (EtermDeg(terms[j]) > maxdeg)
            ZARTA_THROW(ERR::BadArg, "MTLSortByDegree");
    std::stable_sort(terms + 1, terms + 1 + k, [](const std::int32_t* a, const std::int32_t* b) {
        return EtermDeg(a) > EtermDeg(b);
    });
}

// Of two equal terms the later one after sorting survives.
void MTLInterreduce(MixedTermList L)
{
    const eterm SP = L->myTerms[0];
    // Copying the array pointer is valid because nothing resizes L until the final Shrink.
    eterm* terms = L->myTerms;
    std::int32_t maxdeg = 0;
    for (std::int32_t j = L->myCount; j >= 1; --j) {
        if (EtermIsDivByAPower(terms[j], SP)) {
            EtermFree(terms[j]);
            RemoveTerm(L, j);
        }
    }
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        maxdeg = std::max(maxdeg, EtermDeg(terms[j]));
    if (L->myCount > 1) {
        MTLSortByDegree(terms, L->myCount, maxdeg);
        // NB: after sorting no later term has a larger degree, so only later terms can divide.
        for (std::int32_t j = L->myCount - 1; j >= 1; --j) {
            for (std::int32_t k = L->myCount; k > j; --k)
                if (Divides(terms[k], terms[j])) {
                    EtermFree(terms[j]);
                    // The last term moves into slot j, which breaks the sorting there. That is
                    // harmless: the slots from j on have been compared already, and their degrees
                    // still do not exceed those of earlier slots.
                    RemoveTerm(L, j);
                    break;
                }
        }
    }
    Shrink(L);
}

// Moves the terms rather than copying them, in reverse order. c should be a whole component of L,
// as found by MTLComponents, because the simple powers in its support leave L too and no remaining
// term may need them.
void MTLMoveComponent(MixedTermList L, MixedTermList D, const std::int32_t* c)
{
    if (NumIndets(D) != NumIndets(L) || EtermNumIndets(c) != NumIndets(L))
        ZARTA_THROW(ERR::MixedSizes, "MTLMoveComponent");
    for (std::int32_t j = L->myCount; j >= 1; --j) {
        eterm q = L->myTerms[j];
        if (!ShareIndet(q, c))
            continue;
        // Room is made before q changes hands, so a failure here leaves q in L alone.
        Reserve(D, 1);
        D->myTerms[++D->myCount] = q;
        RemoveTerm(L, j);
    }
    Shrink(L);
    Shrink(D);
    SimplePowersMove(L->myTerms[0], D->myTerms[0], c);
}

// Appends the pointers without copying the terms, and does not grow the list. An array holding a,
// b, c in slots 1 to 3 is appended as c, b, a.
void MTLAppendReversed(MixedTermList L, eterm const* array, std::int32_t k)
{
    if (k < 0 || std::int64_t{L->myCount} + k > L->myCapacity)
        ZARTA_THROW(ERR::BadArraySize, "MTLAppendReversed");
    for (std::int32_t j = k; j >= 1; --j)
        L->myTerms[++L->myCount] = array[j];
}

// The caller guarantees room in dst. With count = 2 and src entries 4, 7, 9, slots 3 to 5 receive
// 9, 7, 4 and count becomes 5.
void IntArrayAppendReversed(std::int32_t* dst, std::int32_t& count, const std::int32_t* src,
                            std::int32_t k) noexcept
{
    for (std::int32_t j = k; j >= 1; --j)
        dst[++count] = src[j];
}

std::int32_t EtermStripOnes(MixedTermList L)
{
    eterm SP = L->myTerms[0];
    std::int32_t* sup = EtermSupport(SP);
    std::int32_t stripped = 0;
    // The support changes during the loop, so it runs downwards and relies on EtermClearIndet
    // leaving the entries below k in place.
    for (std::int32_t k = sup[0]; k >= 1; --k)
        if (SP[sup[k]] == 1) {
            EtermClearIndet(SP, sup[k]);
            ++stripped;
        }
    return stripped;
}

eterm SimplePowersNotInMixed(MixedTermList L)
{
    eterm SP = L->myTerms[0];
    std::uint32_t mixedMask = 0;
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        mixedMask |= EtermMask(L->myTerms[j]);
    eterm moved = EtermNew(NumIndets(L));
    std::int32_t* sup = EtermSupport(SP);
    for (std::int32_t k = sup[0]; k >= 1; --k) {
        const std::int32_t i = sup[k];
        // Absence is judged from the masks alone, so a power with index above 32 stays in SP
        // whether or not a mixed term uses it. With mixed term x1*x2 and powers of x1, x3 and x40,
        // just the power of x3 moves.
        if (i <= 32 && (mixedMask & EtermMaskBit(i)) == 0) {
            EtermPutIndet(moved, i, SP[i]);
            EtermClearIndet(SP, i);
        }
    }
    return moved;
}

// ---------------------------------------------------------------------------------------------
// Splittings

MixedTermList MTLSplitBySimplePower(MixedTermList L, std::int32_t x, std::int32_t e)
{
    // L becomes L with x^e added, and the returned list is L : x^e. The shortcuts below need L to
    // be interreduced on entry.
    eterm SP = L->myTerms[0];
    CheckIndex(x, SP, "MTLSplitBySimplePower");
    if (e < 1)
        ZARTA_THROW(ERR::BadArg, "MTLSplitBySimplePower");
    CheckSplitDegrees(L, e, "MTLSplitBySimplePower");
    // Each mixed term yields at most one quotient, so the old count bounds the new one.
    const std::int32_t b = std::max(L->myCount, MTLSmallCapacity);
    // Buckets by the exponent k of x, capped at e + 1.  They are kept as one list of (bucket,
    // term) pairs in dealing order, so that the memory does not depend on e.
    std::vector<std::pair<std::int32_t, eterm>> dealt;
    dealt.reserve(static_cast<std::size_t>(L->myCount));
    eterm* newTerms = static_cast<eterm*>(KernelBlockNew(TermArrayBytes(b)));
    TermArrayGuard newTermsGuard(newTerms, b);
    // The quotient must be taken before x^e enters SP. From x^5 with e = 2 it is x^3, while SP
    // then gets x^2; in the other order the power would vanish from the quotient.
    eterm colonSP = SimplePowerColon(EtermCopy(SP), x, e);
    SimplePowerAdd(x, e, SP);

    for (std::int32_t j = L->myCount; j >= 1; --j) {
        eterm q = L->myTerms[j];
        const std::int32_t k = q[x];
        // x^e now divides q, so q leaves L and its own storage becomes the quotient. With e = 2,
        // x^3*y turns into x*y.
        if (k > e) {
            RemoveTerm(L, j);
            q[x] -= e;
            q[-1] -= e;
            dealt.emplace_back(e + 1, q);
        } else if (k == e) {
            RemoveTerm(L, j);
            if (EtermSupportCount(q) == 2) {
                const std::int32_t y = OtherIndet(q, x);
                // x^e*y^a leaves y^a, which is a simple power and belongs in slot 0 of the new
                // list.
                SimplePowerAdd(y, q[y], colonSP);
                EtermFree(q);
            } else {
                EtermClearIndet(q, x);
                dealt.emplace_back(e, q);
            }
        } else if (k > 0) {
            if (EtermSupportCount(q) == 2) {
                const std::int32_t y = OtherIndet(q, x);
                SimplePowerAdd(y, q[y], colonSP);
            } else {
                // NB: q stays in L; x is restored once its quotient has been examined.
                EtermClearIndet(q, x);
                dealt.emplace_back(k, q);
            }
        } else
            dealt.emplace_back(0, q);
    }

    std::int32_t count = 0;
    // Bucket e goes in untested: in an interreduced L, a divisor of such a quotient would give a
    // term or simple power dividing the original term.
    for (const auto& [k, q] : dealt)
        if (k == e)
            newTerms[++count] = q;
    // The quotients of the terms staying in L, tested against the new terms of higher buckets;
    // bucket 0 comes last.  Survivors of one bucket are appended only after the whole bucket.
    std::vector<eterm> survivors;
    // Buckets run from high exponents to low, since a quotient can be divided just by one from a
    // higher bucket. With e = 2, x^2*y*z gives y*z, which removes the quotient y*z*w of x*y*z*w.
    const auto examineBucket = [&](std::int32_t k) {
        survivors.clear();
        for (auto it = dealt.rbegin(); it != dealt.rend(); ++it) {
            if (it->first != k)
                continue;
            eterm q = it->second;
            if (!EtermIsDivByAPower(q, colonSP) && !SomeTermDivides(newTerms, count, q))
                survivors.push_back(EtermCopy(q));
            // Restores the term of L even when its quotient was dropped.
            if (k > 0)
                EtermPutIndet(q, x, k);
        }
        for (eterm s : survivors)
            newTerms[++count] = s;
    };
    std::vector<std::int32_t> lowBuckets;
    for (const auto& entry : dealt)
        if (entry.first > 0 && entry.first < e)
            lowBuckets.push_back(entry.first);
    std::sort(lowBuckets.begin(), lowBuckets.end());
    // Each exponent must come up once: a second visit would find x already restored in the terms.
    lowBuckets.erase(std::unique(lowBuckets.begin(), lowBuckets.end()), lowBuckets.end());
    for (auto it = lowBuckets.rbegin(); it != lowBuckets.rend(); ++it)
        examineBucket(*it);
    examineBucket(0);
    // These quotients still contain x, so they cannot divide those above, and interreduction of L
    // spares them a test.
    for (const auto& [k, q] : dealt)
        if (k == e + 1)
            newTerms[++count] = q;

    Shrink(L);
    return MTLMake(colonSP, newTermsGuard.myRelease(), b, count);
}

MixedTermList MTLSplitByTerm(MixedTermList L, eterm p)
{
    // L becomes L with p added and takes over p; the returned list is L : p. As in the other
    // splitting, L is expected to be interreduced.
    eterm SP = L->myTerms[0];
    if (EtermNumIndets(p) != EtermNumIndets(SP))
        ZARTA_THROW(ERR::MixedSizes, "MTLSplitByTerm");
    if (EtermSupportCount(p) < 2)
        ZARTA_THROW(ERR::BadArg, "MTLSplitByTerm");
    CheckSplitDegrees(L, EtermDeg(p), "MTLSplitByTerm");
    const std::int32_t count = L->myCount;
    // Reserved now so that storing p after the loop cannot fail; the loop itself can just lower
    // the count.
    Reserve(L, 1);

    MixedTermList C = MTLNew(count, EtermNumIndets(p));
    eterm B = C->myTerms[0];
    eterm A = nullptr;
    try {
        A = EtermColonInPlace(EtermCopy(SP), p);
    } catch (const ErrorInfo&) {
        MTLFree(C);
        throw;
    }
    std::vector<eterm> strict, coprime;
    const auto handle = [&](eterm r) {
        if (EtermSupportCount(r) == 1) {
            const std::int32_t h = OnlyIndet(r);
            SimplePowerAdd(h, r[h], A);
            // B records which terms of L are already covered. With p = x*y, the term x*y^3 gives
            // y^2 for A and y^3 for B. A later y^4*z is divisible by y^3, so its quotient y^3*z
            // would be redundant and is not computed.
            SimplePowerAdd(h, p[h] + r[h], B);
            EtermFree(r);
        } else
            C->myTerms[++C->myCount] = r;
    };
    for (std::int32_t j = L->myCount; j >= 1; --j) {
        eterm q = L->myTerms[j];
        if (Divides(p, q)) {
            RemoveTerm(L, j);
            if (EtermIsStrictlyDivisible(q, p))
                strict.push_back(EtermColonInPlace(q, p));
            else
                handle(EtermColonInPlace(q, p));
        } else if (!EtermIsDivByAPower(q, B)) {
            eterm r = EtermColonInPlace(EtermCopy(q), p);
            // An unchanged degree means that p and q share no indeterminate, so the quotient
            // equals q.
            if (EtermDeg(r) == EtermDeg(q))
                coprime.push_back(r);
            else
                handle(r);
        }
    }
    L->myTerms[++L->myCount] = p;
    Shrink(L);

    // Turns each recorded power back into the one found, y^3 into y^2 for p = x*y, so that slot 0
    // of C is right for the interreduction.
    EtermColonInPlace(B, p);
    MTLInterreduce(C);
    std::size_t kept = 0;
    // Coprime quotients are terms of L itself. They can be redundant but cannot divide another
    // quotient without dividing its term in L, so testing them one way, after C is reduced, is
    // enough.
    for (eterm r : coprime) {
        if (EtermIsDivByAPower(r, A) ||
            (C->myCount > 0 && SomeTermDivides(C->myTerms, C->myCount, r)))
            EtermFree(r);
        else
            coprime[kept++] = r;
    }
    coprime.resize(kept);
    // B served as slot 0 for the interreduction; A, with all simple powers of the quotient, now
    // replaces it.
    EtermFree(B);
    C->myTerms[0] = A;
    // MTLInterreduce may have cut the capacity of C down to its count, so room is needed again.
    Reserve(C, static_cast<std::int32_t>(coprime.size() + strict.size()));
    for (eterm r : coprime)
        C->myTerms[++C->myCount] = r;
    for (eterm s : strict)
        C->myTerms[++C->myCount] = s;
    Shrink(C);
    return C;
}

// Takes over p on success: a simple power is freed once x and e are read, and any other term ends
// up in L.
MixedTermList MTLSplit(MixedTermList L, eterm p)
{
    if (EtermSupportCount(p) == 0)
        ZARTA_THROW(ERR::BadArg, "MTLSplit");
    if (EtermSupportCount(p) == 1) {
        const std::int32_t x = OnlyIndet(p);
        const std::int32_t e = EtermDeg(p);
        // Checked before p is freed, so on a mismatch the caller still owns it.
        if (EtermNumIndets(p) != NumIndets(L))
            ZARTA_THROW(ERR::MixedSizes, "MTLSplit");
        EtermFree(p);
        return MTLSplitBySimplePower(L, x, e);
    }
    return MTLSplitByTerm(L, p);
}

} // namespace Zarta
