// Size-class block memory, integer arrays and exponent terms of the procedural kernels.
#include "HilbertTerms.h"

#include "Zarta/error.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Zarta {

namespace {

// Implements block recycling by byte size, and on top of it the integer arrays and exponent terms
// that are built from those blocks. Constructors compute a byte count from a length,
// KernelBlockNew takes the block from a size class or the heap, and the matching free function
// recomputes the same count from the header word stored in the block. The term operations keep
// four things in step: exponents, degree, 32-bit support mask and unordered support list. The
// class table is process-wide and unlocked, and a class must be set up by SizeClassSetUp before it
// recycles anything.
constexpr std::int64_t maxWord = std::numeric_limits<std::int32_t>::max();

// One size class: a stack of recycled blocks and its two state flags.  A class that was never
// set up has both flags, so it allocates with malloc and releases with free.
struct SizeClass
{
    // Owned array of myCapacity pointers; entries 0..myTop are idle blocks, each a separate malloc
    // block, so any of them can be passed to free on its own.
    void** myBlocks;
    std::int32_t myTop; // index of the top block, -1 when empty
    std::int32_t myCapacity;
    // Tells mymalloc to bypass the stack. It stays true after set-up until the first block has
    // been pushed.
    bool myAllocByMalloc;
    // Tells myfree to bypass the stack, either because the class is not set up or because the
    // stack has been filled.
    bool myReleaseByFree;
};

constexpr SizeClass initialClass{nullptr, -1, 0, true, true};

constexpr std::array<SizeClass, SizeClassMaxSize + 1> InitialTable()
{
    std::array<SizeClass, SizeClassMaxSize + 1> table{};
    for (std::size_t k = 0; k < table.size(); ++k)
        table[k] = initialClass;
    return table;
}

// NB: constant-initialised to the initial state, so the classes behave correctly even before
// SizeClassInit has run.
std::array<SizeClass, SizeClassMaxSize + 1> sizeClasses = InitialTable();
bool sizeClassesInitialised = false;

[[noreturn]] void OutOfMemory(const char* message, const char* routine)
{
    ZARTA_THROW(message, routine);
}

// A heap block of bytes bytes (at least one, so that the pointer is never null on success).
void* HeapBlock(std::int32_t bytes)
{
    // malloc(0) may return null, which would look like a failure, so a request for 0 bytes asks
    // for 1.
    void* block = std::malloc(static_cast<std::size_t>(std::max(bytes, std::int32_t{1})));
    if (block == nullptr)
        OutOfMemory("* mymalloc *", "mymalloc");
    return block;
}

SizeClass& ClassOf(std::int32_t size, const char* where)
{
    if (size < 0 || size > SizeClassMaxSize)
        ZARTA_THROW(ERR::BadArg, where);
    return sizeClasses[static_cast<std::size_t>(size)];
}

// Pushes block onto its class (the class has room: the state flags guarantee it).
void Push(SizeClass& c, void* block) noexcept
{
    // This push fills the last slot when the top is at capacity - 2. With capacity 5 and top 3,
    // the block lands in slot 4 and the flag sends further releases to free; without it the next
    // push would write past the array.
    if (c.myTop == c.myCapacity - 2) {
        c.myAllocByMalloc = false;
        c.myReleaseByFree = true;
    } else {
        c.myAllocByMalloc = false;
        c.myReleaseByFree = false;
    }
    c.myBlocks[++c.myTop] = block;
}

// Takes fresh blocks from the heap and releases them into the class.
void Refill(std::int32_t size, std::int32_t numBlocks)
{
    for (std::int32_t k = 0; k < numBlocks; ++k)
        myfree(size, HeapBlock(size));
}

std::int32_t EtermBytes(std::int32_t n) noexcept
{
    // The block has 2n + 4 words of 4 bytes. For n = 3 that is n, degree, mask, 3 exponents,
    // support count and 3 support slots: 10 words, 40 bytes. The result fits 32 bits only for n up
    // to EtermMaxIndets, so CheckNumIndets has to run first on a new length.
    return 8 * n + 16;
}

void CheckNumIndets(std::int32_t n, const char* where)
{
    if (n < 0)
        ZARTA_THROW(ERR::BadArg, where);
    if (n > EtermMaxIndets)
        ZARTA_THROW(ERR::ArgTooBig, where);
}

void CheckSameIndets(const std::int32_t* a, const std::int32_t* b, const char* where)
{
    if (EtermNumIndets(a) != EtermNumIndets(b))
        ZARTA_THROW(ERR::MixedSizes, where);
}

void CheckDegree(std::int64_t degree, const char* where)
{
    // Callers sum in 64 bits and test here before narrowing, since a signed 32-bit overflow would
    // be undefined behaviour.
    if (degree > maxWord)
        ZARTA_THROW(ERR::ExpTooBig, where);
}

// A new eterm block of n indeterminates, every word zero except n.
eterm EtermBlock(std::int32_t n, const char* where)
{
    CheckNumIndets(n, where);
    const std::int32_t bytes = EtermBytes(n);
    auto* block = static_cast<std::int32_t*>(KernelBlockNew(bytes));
    // Recycled blocks keep their old contents. Zeroing all words gives the power product 1: no
    // exponents, degree 0, empty mask and support count 0.
    std::memset(block, 0, static_cast<std::size_t>(bytes));
    block[0] = n;
    // The handle skips the n and degree words, so that t[i] is exponent i and the mask sits at
    // t[0]. Freeing has to step back by the same two words.
    return block + 2;
}

void SetMask(eterm t, std::uint32_t mask) noexcept
{
    t[0] = static_cast<std::int32_t>(mask);
}

void SetDeg(eterm t, std::int32_t d) noexcept
{
    t[-1] = d;
}

void Append(eterm t, std::int32_t i) noexcept
{
    // The caller makes sure that i is not listed yet and that fewer than n entries are in use,
    // because no bound is tested here.
    std::int32_t* sup = EtermSupport(t);
    sup[++sup[0]] = i;
}

// Removes entry k of t's support list, moving the last entry into its place.
void RemoveSupportEntry(eterm t, std::int32_t k) noexcept
{
    std::int32_t* sup = EtermSupport(t);
    // Constant time, at the price of the list order. When k is the last entry it is copied onto
    // itself and then dropped by the count.
    sup[k] = sup[sup[0]];
    --sup[0];
}

// Sets the degree and mask of t from its exponents.
void RecomputeDegreeAndMask(eterm t) noexcept
{
    const std::int32_t n = EtermNumIndets(t);
    std::int32_t degree = 0;
    std::uint32_t mask = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (t[i] != 0) {
            degree += t[i];
            mask |= EtermMaskBit(i);
        }
    SetDeg(t, degree);
    SetMask(t, mask);
}

std::int32_t IntArrayBytes(std::int32_t words) noexcept
{
    return 4 * words;
}

void CheckIntArrayLength(std::int32_t n, const char* where)
{
    if (n < 0)
        ZARTA_THROW(ERR::BadArg, where);
    if (n > IntArrayMaxLength)
        ZARTA_THROW(ERR::ArgTooBig, where);
}

IntVect IntVectCombine(const std::int32_t* a, const std::int32_t* b, std::int32_t sign,
                       const char* where)
{
    const std::int32_t n = a[0];
    // Only a's length counts: a longer b is accepted and its extra entries are ignored.
    if (b[0] < n)
        ZARTA_THROW(ERR::MixedSizes, where);
    // All entries are tested before the result is allocated, so an overflow error leaves no block
    // behind. For example 0 - (-2147483648) is 2147483648, one above the largest word, and raises
    // the error.
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int64_t value = std::int64_t{a[i]} + sign * std::int64_t{b[i]};
        if (value > maxWord || value < -maxWord - 1)
            ZARTA_THROW(ERR::ArgTooBig, where);
    }
    IntVect result = IntVectNew(n);
    for (std::int32_t i = 1; i <= n; ++i)
        result[i] = static_cast<std::int32_t>(std::int64_t{a[i]} + sign * std::int64_t{b[i]});
    return result;
}

// The eterm of the parts of v with the given sign (+1 or -1), exponents made positive.
eterm EtermSignedPart(const std::int32_t* v, std::int32_t sign, const char* where)
{
    const std::int32_t n = v[0];
    std::int64_t degree = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // Widened before the sign is applied, since -(-2147483648) does not fit 32 bits; the next
        // test then rejects it.
        const std::int64_t e = sign * std::int64_t{v[i]};
        if (e > maxWord)
            ZARTA_THROW(ERR::ExpTooBig, where);
        if (e > 0)
            degree += e;
    }
    CheckDegree(degree, where);
    // Allocated only after the exponent and degree tests have passed, so those errors have nothing
    // to free.
    eterm t = EtermBlock(n, where);
    std::uint32_t mask = 0;
    for (std::int32_t i = n; i >= 1; --i) {
        const std::int64_t e = sign * std::int64_t{v[i]};
        if (e > 0) {
            t[i] = static_cast<std::int32_t>(e);
            mask |= EtermMaskBit(i);
            Append(t, i);
        }
    }
    SetDeg(t, static_cast<std::int32_t>(degree));
    SetMask(t, mask);
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Memory

void SizeClassInit()
{
    if (sizeClassesInitialised)
        return;
    // Set before the loop so that later calls return at once and leave classes set up in the
    // meantime untouched.
    sizeClassesInitialised = true;
    // NB: the table starts in the initial state; classes set up before this first call are
    // released rather than dropped, so that none of their blocks is lost.
    for (std::int32_t size = 0; size <= SizeClassMaxSize; ++size)
        SizeClassRelease(size);
}

void SizeClassSetUp(std::int32_t size, std::int32_t count)
{
    if (size < 0 || count < 2)
        ZARTA_THROW(ERR::BadArg, "SizeClassSetUp");
    if (size > SizeClassMaxSize)
        return;
    SizeClass& c = sizeClasses[static_cast<std::size_t>(size)];
    // A non-zero capacity marks a class as set up. Its stack is kept as it is, even when the new
    // count differs.
    if (c.myCapacity != 0)
        return;
    const std::int32_t capacity = std::min(count, SizeClassMaxCapacity);
    auto** blocks =
        static_cast<void**>(std::malloc(sizeof(void*) * static_cast<std::size_t>(capacity)));
    if (blocks == nullptr)
        OutOfMemory("* mymalloc *", "mymalloc");
    c.myBlocks = blocks;
    c.myCapacity = capacity;
    c.myTop = -1;
    c.myAllocByMalloc = true;
    // Has to be cleared before Refill: in the initial state myfree would hand each fresh block
    // straight back to the heap and the stack would stay empty.
    c.myReleaseByFree = false;
    // A count of 10000 starts with 999 blocks, and a count of 5 with 4, which leaves one slot free
    // for a release.
    Refill(size, std::min(count, SizeClassBatch) - 1);
}

void* mymalloc(std::int32_t size)
{
    SizeClass& c = ClassOf(size, "mymalloc");
    if (c.myAllocByMalloc)
        return HeapBlock(size);
    // More than one block is left, so the top one is handed out. That also opens a slot, which is
    // why releases may go back to the stack.
    if (c.myTop != 0) {
        c.myAllocByMalloc = false;
        c.myReleaseByFree = false;
        return c.myBlocks[c.myTop--];
    }
    // NB: the bottom block is never handed out; the class refills when down to one block.
    Refill(size, std::min(c.myCapacity, SizeClassBatch) - 1);
    return c.myBlocks[c.myTop--];
}

void myfree(std::int32_t size, void* block)
{
    SizeClass& c = ClassOf(size, "myfree");
    if (block == nullptr)
        return;
    // Blocks handed out before a SizeClassRelease also end here, because the released class has
    // this flag set again.
    if (c.myReleaseByFree) {
        std::free(block);
        return;
    }
    Push(c, block);
}

void SizeClassRelease(std::int32_t size)
{
    SizeClass& c = ClassOf(size, "SizeClassRelease");
    if (c.myCapacity == 0)
        return;
    // Frees only the idle blocks. Those still held by callers are independent heap blocks and stay
    // usable.
    for (std::int32_t k = 0; k <= c.myTop; ++k)
        std::free(c.myBlocks[k]);
    std::free(static_cast<void*>(c.myBlocks));
    // Resetting the capacity to 0 is what allows SizeClassSetUp to set the class up again.
    c = initialClass;
}

std::int32_t SizeClassNumBlocks(std::int32_t size)
{
    return ClassOf(size, "SizeClassNumBlocks").myTop + 1;
}

std::int32_t SizeClassCapacity(std::int32_t size)
{
    return ClassOf(size, "SizeClassCapacity").myCapacity;
}

void* mycalloc(std::int32_t count, std::int32_t size)
{
    if (count < 0 || size < 0)
        ZARTA_THROW(ERR::BadArg, "mycalloc");
    // The product is formed in 64 bits: 65536 * 65536 would otherwise overflow before the range
    // test could see it.
    const std::int64_t bytes = std::int64_t{count} * size;
    if (bytes > maxWord)
        ZARTA_THROW(ERR::ArgTooBig, "mycalloc");
    void* block = std::calloc(static_cast<std::size_t>(std::max(bytes, std::int64_t{1})), 1);
    if (block == nullptr)
        OutOfMemory("* mycalloc *", "mycalloc");
    return block;
}

void* myrealloc(void* block, std::int32_t oldSize, std::int32_t newSize)
{
    if (oldSize < 0 || newSize < 0)
        ZARTA_THROW(ERR::BadArg, "myrealloc");
    // The old size is only range-checked, as realloc knows the block's extent. Its result goes
    // into a separate variable because the old block remains valid and owned by the caller when
    // null comes back.
    void* resized =
        std::realloc(block, static_cast<std::size_t>(std::max(newSize, std::int32_t{1})));
    if (resized == nullptr)
        OutOfMemory("* myrealloc *", "myrealloc");
    return resized;
}

void* KernelBlockNew(std::int32_t bytes)
{
    if (bytes < 0)
        ZARTA_THROW(ERR::BadArg, "KernelBlockNew");
    // The same threshold decides in KernelBlockFree, so an allocation and its release agree on the
    // route as long as the byte count is the same.
    if (bytes <= SizeClassMaxSize)
        return mymalloc(bytes);
    return HeapBlock(bytes);
}

void KernelBlockFree(std::int32_t bytes, void* block)
{
    if (bytes <= SizeClassMaxSize)
        myfree(bytes, block);
    else
        std::free(block);
}

// ---------------------------------------------------------------------------------------------
// Integer arrays

IntVect IntVectNew(std::int32_t n)
{
    CheckIntArrayLength(n, "IntVectNew");
    auto* v = static_cast<std::int32_t*>(KernelBlockNew(IntArrayBytes(n + 1)));
    v[0] = n;
    return v;
}

void IntVectFree(IntVect v)
{
    if (v != nullptr)
        KernelBlockFree(IntArrayBytes(v[0] + 1), v);
}

IntVect IntVectCopy(const std::int32_t* v)
{
    IntVect copy = IntVectNew(v[0]);
    std::memcpy(copy, v, static_cast<std::size_t>(IntArrayBytes(v[0] + 1)));
    return copy;
}

IntVect IntVectSum(const std::int32_t* a, const std::int32_t* b)
{
    return IntVectCombine(a, b, 1, "IntVectSum");
}

IntVect IntVectDiff(const std::int32_t* a, const std::int32_t* b)
{
    return IntVectCombine(a, b, -1, "IntVectDiff");
}

IntList IntListNew(std::int32_t c)
{
    CheckIntArrayLength(c, "IntListNew");
    auto* block = static_cast<std::int32_t*>(KernelBlockNew(IntArrayBytes(c + 2)));
    block[0] = c;
    block[1] = 0;
    // The handle points at the count, one word into the block, with the capacity at index -1.
    return block + 1;
}

void IntListFree(IntList l)
{
    if (l != nullptr)
        KernelBlockFree(IntArrayBytes(l[-1] + 2), l - 1);
}

IntList IntListCopy(const std::int32_t* l)
{
    IntList copy = IntListNew(l[-1]);
    // Copies the count word and the used entries only. The capacity was written by IntListNew, and
    // the unused entries of the copy stay unset.
    std::memcpy(copy, l, static_cast<std::size_t>(IntArrayBytes(l[0] + 1)));
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Eterm construction

eterm EtermNew(std::int32_t n)
{
    return EtermBlock(n, "EtermNew");
}

void EtermFree(eterm t)
{
    if (t != nullptr)
        KernelBlockFree(EtermBytes(EtermNumIndets(t)), t - 2);
}

eterm EtermCopy(const std::int32_t* a)
{
    const std::int32_t n = EtermNumIndets(a);
    const std::int32_t bytes = EtermBytes(n);
    auto* block = static_cast<std::int32_t*>(KernelBlockNew(bytes));
    // Starts at the n word, two before the handle, so a must be a real eterm and not a bare
    // exponent array.
    std::memcpy(block, a - 2, static_cast<std::size_t>(bytes));
    return block + 2;
}

eterm EtermNegPart(const std::int32_t* v)
{
    return EtermSignedPart(v, -1, "EtermNegPart");
}

eterm EtermPosPart(const std::int32_t* v)
{
    return EtermSignedPart(v, 1, "EtermPosPart");
}

eterm EtermColon(const std::int32_t* a, const std::int32_t* b)
{
    CheckSameIndets(a, b, "EtermColon");
    const std::int32_t n = EtermNumIndets(a);
    eterm t = EtermBlock(n, "EtermColon");
    for (std::int32_t i = 1; i <= n; ++i)
        t[i] = std::max(a[i] - b[i], 0);
    // The degree cannot overflow here, since no exponent of the quotient exceeds the one in a.
    RecomputeDegreeAndMask(t);
    return t;
}

eterm EtermGcd(const std::int32_t* a, const std::int32_t* b)
{
    CheckSameIndets(a, b, "EtermGcd");
    eterm t = EtermCopy(a);
    const std::int32_t* supA = EtermSupport(a);
    // Only the copy's count is reset. The walk reads a's own list, so appending to the copy cannot
    // disturb it.
    EtermSupport(t)[0] = 0;
    std::int32_t degree = 0;
    std::uint32_t mask = 0;
    // Indices outside a's support are already 0 in the copy, so this walk is enough. With a =
    // x_1^3 x_3 and b = x_1^2 x_2, index 3 gets min(1, 0) = 0 and is left out, index 1 gets 2, and
    // the result is x_1^2 with degree 2.
    for (std::int32_t k = supA[0]; k >= 1; --k) {
        const std::int32_t i = supA[k];
        const std::int32_t e = std::min(a[i], b[i]);
        t[i] = e;
        if (e > 0) {
            degree += e;
            mask |= EtermMaskBit(i);
            Append(t, i);
        }
    }
    SetDeg(t, degree);
    SetMask(t, mask);
    return t;
}

eterm EtermLcm(const std::int32_t* a, const std::int32_t* b)
{
    CheckSameIndets(a, b, "EtermLcm");
    // Starting from the operand with more indeterminates leaves the shorter support list to walk,
    // in both loops.
    const std::int32_t* big = EtermSupportCount(a) > EtermSupportCount(b) ? a : b;
    const std::int32_t* other = big == a ? b : a;
    const std::int32_t* supOther = EtermSupport(other);
    std::int64_t degree = EtermDeg(big);
    // Adds only what the other operand contributes beyond the big one. For x_1^2 x_2 and x_2^3 the
    // degree is 3 + (3 - 1) = 5, matching the lcm x_1^2 x_2^3. It is settled before the copy is
    // made, so an error leaks nothing.
    for (std::int32_t k = supOther[0]; k >= 1; --k) {
        const std::int32_t i = supOther[k];
        if (other[i] > big[i])
            degree += other[i] - big[i];
    }
    CheckDegree(degree, "EtermLcm");
    eterm t = EtermCopy(big);
    for (std::int32_t k = supOther[0]; k >= 1; --k) {
        const std::int32_t i = supOther[k];
        // A zero exponent means that i is not in the support yet, so mask and list must be
        // extended; otherwise raising the exponent is enough.
        if (t[i] == 0) {
            t[i] = other[i];
            SetMask(t, EtermMask(t) | EtermMaskBit(i));
            Append(t, i);
        } else if (other[i] > t[i])
            t[i] = other[i];
    }
    SetDeg(t, static_cast<std::int32_t>(degree));
    return t;
}

// ---------------------------------------------------------------------------------------------
// Eterm changes in place

eterm EtermColonInPlace(eterm a, const std::int32_t* b)
{
    CheckSameIndets(a, b, "EtermColonInPlace");
    std::int32_t* sup = EtermSupport(a);
    std::int32_t degree = EtermDeg(a);
    std::uint32_t mask = EtermMask(a);
    // NB: walked from the last entry down, so a removal moves an entry already looked at.
    for (std::int32_t k = sup[0]; k >= 1; --k) {
        const std::int32_t i = sup[k];
        if (b[i] <= 0)
            continue;
        const std::int32_t e = std::max(a[i] - b[i], 0);
        // Subtracts what was really removed, which is less than b_i when a_i is smaller. With a =
        // (2, 3) and b = (2, 1) the degree goes 5, 4, 2 and only index 2 stays in the support.
        degree -= a[i] - e;
        a[i] = e;
        if (e == 0) {
            // Each mask bit belongs to a single indeterminate, so it can be cleared without
            // looking at the others. Above 32 the bit is 0 and nothing changes.
            mask &= ~EtermMaskBit(i);
            RemoveSupportEntry(a, k);
        }
    }
    SetDeg(a, degree);
    SetMask(a, mask);
    return a;
}

eterm EtermMulInPlace(eterm a, const std::int32_t* b)
{
    CheckSameIndets(a, b, "EtermMulInPlace");
    const std::int32_t* supB = EtermSupport(b);
    // A separate pass that only tests, so that a is still unchanged when an error is raised.
    for (std::int32_t k = supB[0]; k >= 1; --k) {
        const std::int32_t i = supB[k];
        if (std::int64_t{a[i]} + b[i] > maxWord)
            ZARTA_THROW(ERR::ExpTooBig, "EtermMulInPlace");
    }
    CheckDegree(std::int64_t{EtermDeg(a)} + EtermDeg(b), "EtermMulInPlace");
    for (std::int32_t k = supB[0]; k >= 1; --k) {
        const std::int32_t i = supB[k];
        // Tested before the addition, while a zero exponent still shows that i is missing from the
        // support.
        if (a[i] == 0) {
            SetMask(a, EtermMask(a) | EtermMaskBit(i));
            Append(a, i);
        }
        a[i] += b[i];
    }
    SetDeg(a, EtermDeg(a) + EtermDeg(b));
    return a;
}

eterm EtermUnionSupport(eterm a, const std::int32_t* b)
{
    CheckSameIndets(a, b, "EtermUnionSupport");
    const std::int32_t* supB = EtermSupport(b);
    std::int64_t degree = EtermDeg(a);
    // Each new index adds exactly 1 to the degree, whatever its exponent in b: x_1^2 joined with
    // x_1 x_3^4 becomes x_1^2 x_3, of degree 3.
    for (std::int32_t k = supB[0]; k >= 1; --k)
        if (a[supB[k]] == 0)
            ++degree;
    CheckDegree(degree, "EtermUnionSupport");
    for (std::int32_t k = supB[0]; k >= 1; --k) {
        const std::int32_t i = supB[k];
        if (a[i] == 0) {
            a[i] = 1;
            SetMask(a, EtermMask(a) | EtermMaskBit(i));
            Append(a, i);
        }
    }
    SetDeg(a, static_cast<std::int32_t>(degree));
    return a;
}

void EtermSetSupport(eterm a)
{
    const std::int32_t n = EtermNumIndets(a);
    std::int32_t nonZero = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (a[i] != 0)
            ++nonZero;
    // The support area has room for n indices, so a list that would outgrow it is refused before
    // anything is appended.
    if (EtermSupportCount(a) + nonZero > n)
        ZARTA_THROW(ERR::BadArg, "EtermSetSupport");
    for (std::int32_t i = n; i >= 1; --i)
        if (a[i] != 0)
            Append(a, i);
}

void EtermClearIndet(eterm a, std::int32_t i)
{
    if (i < 1 || i > EtermNumIndets(a))
        ZARTA_THROW(ERR::BadIndetIndex, "EtermClearIndet");
    if (a[i] == 0)
        return;
    const std::int32_t* sup = EtermSupport(a);
    // The list is unordered, so the entry has to be searched for. Stopping at the first hit is
    // enough because an index is listed once.
    for (std::int32_t k = sup[0]; k >= 1; --k)
        if (sup[k] == i) {
            RemoveSupportEntry(a, k);
            break;
        }
    // Uses the old exponent, so it has to come before a[i] is set to 0.
    SetDeg(a, EtermDeg(a) - a[i]);
    SetMask(a, EtermMask(a) & ~EtermMaskBit(i));
    a[i] = 0;
}

void EtermPutIndet(eterm a, std::int32_t i, std::int32_t e)
{
    if (i < 1 || i > EtermNumIndets(a))
        ZARTA_THROW(ERR::BadIndetIndex, "EtermPutIndet");
    // Requiring a zero exponent keeps i from being listed twice in the support.
    if (a[i] != 0 || e < 1)
        ZARTA_THROW(ERR::BadArg, "EtermPutIndet");
    CheckDegree(std::int64_t{EtermDeg(a)} + e, "EtermPutIndet");
    a[i] = e;
    SetDeg(a, EtermDeg(a) + e);
    SetMask(a, EtermMask(a) | EtermMaskBit(i));
    Append(a, i);
}

// ---------------------------------------------------------------------------------------------
// Eterm tests

bool EtermIsDivisible(const std::int32_t* a, const std::int32_t* b) noexcept
{
    const std::int32_t* sup = EtermSupport(b);
    // An empty support gives true, as the term 1 divides everything. Indices outside b's support
    // need no test, because b_i is 0 there.
    for (std::int32_t k = sup[0]; k >= 1; --k)
        if (a[sup[k]] < b[sup[k]])
            return false;
    return true;
}

bool EtermIsStrictlyDivisible(const std::int32_t* a, const std::int32_t* b) noexcept
{
    const std::int32_t* sup = EtermSupport(b);
    // Also true for b = 1, where there is no index at which the strict inequality could fail.
    for (std::int32_t k = sup[0]; k >= 1; --k)
        if (a[sup[k]] <= b[sup[k]])
            return false;
    return true;
}

bool EtermIsDivByAPower(const std::int32_t* a, const std::int32_t* b) noexcept
{
    const std::int32_t* sup = EtermSupport(b);
    // One matching index is enough, so an empty support gives false. This suits a simple-power
    // term as b, whose exponents stand for separate generators and not for one product.
    for (std::int32_t k = sup[0]; k >= 1; --k)
        if (a[sup[k]] >= b[sup[k]])
            return true;
    return false;
}

bool EtermAreCoprime(const std::int32_t* a, const std::int32_t* b) noexcept
{
    const std::int32_t* sup = EtermSupport(b);
    // Reads b's exponents only through its support list, so b's list must be filled; for b = 1 the
    // result is true.
    for (std::int32_t k = sup[0]; k >= 1; --k)
        if (a[sup[k]] != 0)
            return false;
    return true;
}

bool EtermIsEqual(const std::int32_t* a, const std::int32_t* b) noexcept
{
    const std::int32_t n = EtermNumIndets(b);
    // Compares exponents only, so terms whose support lists are ordered differently still count as
    // equal. The length is taken from b, and a may be a bare exponent array.
    for (std::int32_t i = 1; i <= n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace Zarta
