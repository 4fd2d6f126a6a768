// Dense univariate integer polynomials of the Hilbert-Poincare kernels and their block recycling.
#include "Unipoly.h"

#include "HilbertTermLists.h"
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

// Keeps each polynomial as a header plus coefficient slots and works on 32-bit words until a
// tracked bound shows that they could overflow, then moves to GMP integers. Constructors take
// memory through NewBlock; the arithmetic grows its left operand or builds a new result, trims the
// degree and tightens the bound; UnipolyFree hands the block back. The standard capacity, the
// block list and the power list are shared by all callers. InitKernels has to run before
// OneMinusTPower, which copies from the power list made there.
constexpr std::int32_t headerSlots = 3;
// The machine path of a product is taken only when every coefficient sum stays below this.
constexpr double productLimit = 2147483647.0;
// The eterm size classes hold 2000 blocks, the 800-byte class 120.
constexpr std::int32_t recordClassBlocks = 2000;
constexpr std::int32_t largeClassBlocks = 120;

// NewBlock and UnipolyFree compare a capacity with this value to choose between the block list and
// the KernelBlock functions.
std::int32_t stdCapacity = UnipolyPowerListMaxDeg;
// Used as a stack: entries 0 to numListed - 1 are spare blocks, and places above them hold stale
// pointers. An entry carries no size, so the list has to be emptied when stdCapacity changes.
std::array<UnipolySlot*, UnipolyBlockListSize> blockList{};
std::int32_t numListed = 0;
unipoly* powerList = nullptr;
bool kernelsInitialised = false;

// The extra slot is needed because coefficients run from 0 to capacity inclusive. With 16-byte
// slots, capacity 100 takes 16 * 104 = 1664 bytes, and UnipolyMaxCapacity takes 16 * 134217727 =
// 2147483632, just inside 32 bits.
std::int32_t BlockBytes(std::int32_t capacity) noexcept
{
    return static_cast<std::int32_t>(sizeof(UnipolySlot)) * (capacity + headerSlots + 1);
}

void CheckCapacity(std::int64_t k, const char* where)
{
    if (k < 0)
        ZARTA_THROW(ERR::BadArg, where);
    if (k > UnipolyMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, where);
}

void SetCapacity(unipoly u, std::int32_t c) noexcept
{
    u[-3].myWord = c;
}
// A bound of 0 changes how every coefficient slot is read, so it may be stored only when all slots
// hold initialised GMP integers.
void SetBound(unipoly u, std::int32_t b) noexcept
{
    u[-2].myWord = b;
}
void SetDeg(unipoly u, std::int32_t d) noexcept
{
    u[-1].myWord = d;
}

void FreeListedBlocks() noexcept
{
    for (std::int32_t k = 0; k < numListed; ++k)
        std::free(static_cast<void*>(blockList[static_cast<std::size_t>(k)]));
    numListed = 0;
}

// A block for capacity c by the allocation rule, as a handle with the capacity set.
unipoly NewBlock(std::int32_t c)
{
    // Coefficients, bound and degree are still uninitialised in the result; the caller has to set
    // them before handing the handle on.
    UnipolySlot* block = c == stdCapacity
                             ? UnipolyGetBlock()
                             : static_cast<UnipolySlot*>(KernelBlockNew(BlockBytes(c)));
    unipoly u = block + headerSlots;
    SetCapacity(u, c);
    return u;
}

// A new machine-mode unipoly of capacity max(k, standard), every coefficient 0, degree 0.
unipoly NewMachineZero(std::int32_t k, const char* where)
{
    CheckCapacity(k, where);
    const std::int32_t c = std::max(k, stdCapacity);
    unipoly u = NewBlock(c);
    // Clears up to the capacity and not just slot 0, because later additions count on zeros above
    // the degree.
    std::memset(static_cast<void*>(u), 0, sizeof(UnipolySlot) * static_cast<std::size_t>(c + 1));
    // The bound is 1 although the largest coefficient is 0, since a bound of 0 would mark
    // big-integer mode.
    SetBound(u, 1);
    SetDeg(u, 0);
    return u;
}

// Lowers the degree of u past leading zero coefficients (to -1 when none is left).
void DropLeadingZeros(unipoly u) noexcept
{
    std::int32_t d = UnipolyDeg(u);
    if (UnipolyIsBig(u))
        while (d >= 0 && mpz_sgn(u[d].myBig) == 0)
            --d;
    else
        while (d >= 0 && u[d].myWord == 0)
            --d;
    SetDeg(u, d);
}

// Widening to 64 bits before std::abs keeps the negation from overflowing. It reads machine words,
// so callers must rule out big-integer mode first; a zero polynomial gives 0.
std::int64_t MaxAbs(const UnipolySlot* u) noexcept
{
    std::int64_t b = 0;
    for (std::int32_t k = 0; k <= UnipolyDeg(u); ++k)
        b = std::max(b, std::abs(std::int64_t{u[k].myWord}));
    return b;
}

// p := p + sign * t^d q.
unipoly AddShifted(unipoly p, std::int32_t d, unipoly q, int sign, const char* where)
{
    // q is freed at the end, which would destroy the result if both handles were the same.
    if (d < 0 || p == q)
        ZARTA_THROW(ERR::BadArg, where);
    const std::int32_t i = UnipolyDeg(q);
    if (i < 0) {
        UnipolyFree(q);
        return p;
    }
    const std::int64_t j = std::int64_t{d} + i;
    if (j > UnipolyMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, where);
    const std::int32_t top = static_cast<std::int32_t>(j);
    const std::int32_t a = UnipolyDeg(p);
    // The loop below reads both operands in one mode, so a single big operand forces the other to
    // convert as well.
    if (UnipolyIsBig(p) || UnipolyIsBig(q)) {
        UnipolyToBig(p);
        UnipolyToBig(q);
    }
    // Growing may move the block, so p is taken anew. It follows the conversion so that the added
    // slots are set up in the final mode.
    if (top > UnipolyCapacity(p))
        p = UnipolyChangeSize(p, top);
    const bool big = UnipolyIsBig(p);
    // Slots above a are 0, so adding q there is the same as copying it.
    for (std::int32_t k = d; k <= top; ++k) {
        if (big) {
            if (sign > 0)
                mpz_add(p[k].myBig, p[k].myBig, q[k - d].myBig);
            else
                mpz_sub(p[k].myBig, p[k].myBig, q[k - d].myBig);
        } else
            p[k].myWord += sign * q[k - d].myWord;
    }
    if (!big) {
        const std::int64_t bp = UnipolyBound(p), bq = UnipolyBound(q);
        // When p ends below t^d no two nonzero coefficients meet, so the larger bound is enough.
        // Otherwise they add: two bounds of 2^30 - 1 give at most 2147483646, which still fits the
        // 32-bit words summed above.
        const std::int64_t bound = a < d ? std::max(bp, bq) : bp + bq;
        SetBound(p, static_cast<std::int32_t>(bound));
    }
    // NB: a zero q of degree 0 leaves a zero leading coefficient too.
    if (a < top)
        SetDeg(p, top);
    // Leading terms can cancel: 1 + t minus an equal polynomial drops to degree -1, while 5 minus
    // 5 stays at degree 0. Both are valid forms of zero.
    if (UnipolyDeg(p) > 0)
        DropLeadingZeros(p);
    // The summed bound may be far above the real coefficients, so they are measured before a
    // switch to GMP is made.
    if (!big && UnipolyBound(p) > UnipolyMaxBound)
        UnipolyNormalise(p);
    UnipolyFree(q);
    return p;
}

// Sums in GMP so that the operands may be in different modes and neither is converted. In machine
// mode the result fits 32 bits by the bound, so only a big operand can lead to ERR::ArgTooBig.
std::int32_t CoeffOfCombination(const UnipolySlot* p, const UnipolySlot* q, std::int32_t d,
                                int sign, const char* where)
{
    if (d < 0)
        ZARTA_THROW(ERR::BadArg, where);
    mpz_t sum, term;
    mpz_init(sum);
    mpz_init(term);
    const UnipolySlot* operands[2] = {p, q};
    for (int k = 0; k < 2; ++k) {
        const UnipolySlot* u = operands[k];
        if (d > UnipolyDeg(u))
            continue;
        if (UnipolyIsBig(u))
            mpz_set(term, u[d].myBig);
        else
            mpz_set_si(term, u[d].myWord);
        if (k == 1 && sign < 0)
            mpz_sub(sum, sum, term);
        else
            mpz_add(sum, sum, term);
    }
    const bool fits = mpz_cmp_si(sum, std::numeric_limits<std::int32_t>::min()) >= 0 &&
                      mpz_cmp_si(sum, std::numeric_limits<std::int32_t>::max()) <= 0;
    const long value = fits ? mpz_get_si(sum) : 0;
    // The temporaries are cleared before the throw, which would otherwise leak them.
    mpz_clear(sum);
    mpz_clear(term);
    if (!fits)
        ZARTA_THROW(ERR::ArgTooBig, where);
    return static_cast<std::int32_t>(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Standard capacity and block list

void UnipolyInit(std::int32_t s)
{
    CheckCapacity(s, "UnipolyInit");
    // Comes after the check, so a rejected s leaves both the list and the standard capacity as
    // they were.
    FreeListedBlocks();
    stdCapacity = s;
}

void UnipolySetStdSize(std::int32_t s)
{
    CheckCapacity(s, "UnipolySetStdSize");
    // An unchanged size keeps the spare blocks listed instead of freeing them for nothing.
    if (s != stdCapacity)
        UnipolyInit(s);
}

std::int32_t UnipolyStdSize() noexcept
{
    return stdCapacity;
}

std::int32_t UnipolyNumListedBlocks() noexcept
{
    return numListed;
}

UnipolySlot* UnipolyGetBlock()
{
    // Refilling in batches means one block is handed out and 99 stay listed. If malloc fails
    // midway, the blocks already obtained remain in the list for later calls.
    if (numListed == 0) {
        const auto bytes = static_cast<std::size_t>(BlockBytes(stdCapacity));
        for (std::int32_t k = 0; k < UnipolyBlockBatch; ++k) {
            void* block = std::malloc(bytes);
            if (block == nullptr)
                ZARTA_THROW("* mymalloc *", "mymalloc");
            blockList[static_cast<std::size_t>(numListed++)] = static_cast<UnipolySlot*>(block);
        }
    }
    return blockList[static_cast<std::size_t>(--numListed)];
}

void UnipolyPutBlock(UnipolySlot* block) noexcept
{
    if (numListed == UnipolyBlockListSize)
        std::free(static_cast<void*>(block));
    else
        blockList[static_cast<std::size_t>(numListed++)] = block;
}

// ---------------------------------------------------------------------------------------------
// Construction, copies and modes

unipoly UnipolyNewOne(std::int32_t k)
{
    unipoly u = NewMachineZero(k, "UnipolyNewOne");
    u[0].myWord = 1;
    return u;
}

unipoly UnipolyNewZero(std::int32_t k)
{
    return NewMachineZero(k, "UnipolyNewZero");
}

unipoly UnipolyNewZeroBig(std::int32_t k)
{
    CheckCapacity(k, "UnipolyNewZeroBig");
    const std::int32_t c = std::max(k, stdCapacity);
    unipoly u = NewBlock(c);
    // Every slot up to the capacity needs mpz_init, since UnipolyFree clears them all whatever the
    // degree is.
    for (std::int32_t i = 0; i <= c; ++i)
        mpz_init(u[i].myBig);
    SetBound(u, 0);
    SetDeg(u, 0);
    return u;
}

unipoly UnipolyCopy(const UnipolySlot* u)
{
    const std::int32_t c = UnipolyCapacity(u);
    unipoly v = NewBlock(c);
    SetBound(v, UnipolyBound(u));
    SetDeg(v, UnipolyDeg(u));
    // Each GMP integer needs limbs of its own; a bitwise copy would leave two polynomials clearing
    // the same limbs.
    if (UnipolyIsBig(u))
        for (std::int32_t k = 0; k <= c; ++k)
            mpz_init_set(v[k].myBig, u[k].myBig);
    else
        std::memcpy(static_cast<void*>(v), u,
                    sizeof(UnipolySlot) * static_cast<std::size_t>(c + 1));
    return v;
}

unipoly UnipolyCopyCap(const UnipolySlot* u, std::int32_t k)
{
    // A smaller k would cut off nonzero coefficients. The new capacity may still be below that of
    // u, because only slots up to the degree are copied.
    if (k < UnipolyDeg(u))
        ZARTA_THROW(ERR::BadArg, "UnipolyCopyCap");
    CheckCapacity(k, "UnipolyCopyCap");
    const std::int32_t c = std::max(k, stdCapacity);
    const std::int32_t d = UnipolyDeg(u);
    unipoly v = NewBlock(c);
    SetBound(v, UnipolyBound(u));
    SetDeg(v, d);
    if (UnipolyIsBig(u)) {
        for (std::int32_t i = 0; i <= c; ++i) {
            if (i <= d)
                mpz_init_set(v[i].myBig, u[i].myBig);
            else
                mpz_init(v[i].myBig);
        }
    } else {
        std::memset(static_cast<void*>(v), 0,
                    sizeof(UnipolySlot) * static_cast<std::size_t>(c + 1));
        for (std::int32_t i = 0; i <= d; ++i)
            v[i].myWord = u[i].myWord;
    }
    return v;
}

void UnipolyCopyInto(unipoly dst, const UnipolySlot* src)
{
    if (dst == src)
        return;
    const std::int32_t c = UnipolyCapacity(src);
    if (UnipolyCapacity(dst) != c)
        ZARTA_THROW(ERR::MixedSizes, "UnipolyCopyInto");
    if (UnipolyIsBig(src)) {
        // mpz_set needs an initialised target, and the slots of a machine-mode dst hold plain
        // words.
        if (!UnipolyIsBig(dst))
            for (std::int32_t k = 0; k <= c; ++k)
                mpz_init(dst[k].myBig);
        for (std::int32_t k = 0; k <= c; ++k)
            mpz_set(dst[k].myBig, src[k].myBig);
    } else {
        // The limbs have to be released before memcpy overwrites the slots that point to them.
        if (UnipolyIsBig(dst))
            for (std::int32_t k = 0; k <= c; ++k)
                mpz_clear(dst[k].myBig);
        std::memcpy(static_cast<void*>(dst), src,
                    sizeof(UnipolySlot) * static_cast<std::size_t>(c + 1));
    }
    SetBound(dst, UnipolyBound(src));
    SetDeg(dst, UnipolyDeg(src));
}

void UnipolyFree(unipoly u)
{
    if (u == nullptr)
        return;
    const std::int32_t c = UnipolyCapacity(u);
    // Has to run before the block is given back, because the limbs live outside it.
    if (UnipolyIsBig(u))
        for (std::int32_t k = 0; k <= c; ++k)
            mpz_clear(u[k].myBig);
    UnipolySlot* block = u - headerSlots;
    if (c == stdCapacity)
        UnipolyPutBlock(block);
    else
        KernelBlockFree(BlockBytes(c), block);
}

bool UnipolyIsBig(const UnipolySlot* u) noexcept
{
    return UnipolyBound(u) == 0;
}

std::int32_t UnipolyMaxAbs(const UnipolySlot* u)
{
    if (UnipolyIsBig(u))
        ZARTA_THROW(ERR::BadArg, "UnipolyMaxAbs");
    return static_cast<std::int32_t>(MaxAbs(u));
}

unipoly UnipolyChangeSize(unipoly u, std::int32_t k)
{
    const std::int32_t c = UnipolyCapacity(u);
    if (k <= c)
        ZARTA_THROW(ERR::BadArg, "UnipolyChangeSize");
    CheckCapacity(k, "UnipolyChangeSize");
    // NB: GMP integers may move bitwise; their limbs stay where they are.
    auto* block =
        static_cast<UnipolySlot*>(myrealloc(u - headerSlots, BlockBytes(c), BlockBytes(k)));
    // The handle passed in may be dangling from here on, so callers must continue with the
    // returned one.
    unipoly v = block + headerSlots;
    SetCapacity(v, k);
    // Only slots c + 1 to k are new: growing from 100 to 105 sets up slots 101 to 105 and leaves
    // the old ones alone.
    if (UnipolyIsBig(v))
        for (std::int32_t i = c + 1; i <= k; ++i)
            mpz_init(v[i].myBig);
    else
        std::memset(static_cast<void*>(v + c + 1), 0,
                    sizeof(UnipolySlot) * static_cast<std::size_t>(k - c));
    return v;
}

void UnipolyNormalise(unipoly u)
{
    if (UnipolyIsBig(u))
        return;
    // The floor of 1 keeps an all-zero polynomial from getting bound 0 and being taken for
    // big-integer mode.
    const std::int64_t b = std::max<std::int64_t>(MaxAbs(u), 1);
    if (b <= UnipolyMaxBound)
        SetBound(u, static_cast<std::int32_t>(b));
    else
        UnipolyToBig(u);
}

void UnipolyToBig(unipoly u)
{
    if (UnipolyIsBig(u))
        return;
    // Goes up to the capacity, as zero slots above the degree must become GMP integers too.
    for (std::int32_t k = 0; k <= UnipolyCapacity(u); ++k) {
        // NB: the word shares its slot with the GMP integer, so read it first.
        const std::int32_t value = u[k].myWord;
        mpz_init_set_si(u[k].myBig, value);
    }
    SetBound(u, 0);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

unipoly MultByOneMinusXExp(unipoly u, std::int32_t a)
{
    if (a < 1)
        ZARTA_THROW(ERR::BadArg, "MultByOneMinusXExp");
    const std::int32_t d = UnipolyDeg(u);
    if (d < 0)
        return u;
    const std::int64_t j = std::int64_t{d} + a;
    if (j > UnipolyMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "MultByOneMinusXExp");
    const std::int32_t top = static_cast<std::int32_t>(j);
    if (top > UnipolyCapacity(u))
        u = UnipolyChangeSize(u, top);
    // NB: from the top down, so every coefficient k - a read is still the old one.
    if (UnipolyIsBig(u)) {
        for (std::int32_t k = top; k >= a; --k)
            mpz_sub(u[k].myBig, u[k].myBig, u[k - a].myBig);
    } else {
        for (std::int32_t k = top; k >= a; --k)
            u[k].myWord -= u[k - a].myWord;
        // Each new coefficient is a difference of two old ones, so doubling the bound covers it.
        // The bound was at most 2^30 - 1, so neither the words nor the doubled bound overflow.
        SetBound(u, 2 * UnipolyBound(u));
    }
    SetDeg(u, top);
    DropLeadingZeros(u); // only a zero u of degree 0 has a zero leading coefficient here
    // Starting from 1 and multiplying by 1 - t, the bound reaches 2^30 at power 30 and is reset to
    // the true maximum 155117520. At power 33 it has doubled to 1240940160, the true maximum
    // 1166803110 is also too large, and u becomes big.
    if (!UnipolyIsBig(u) && UnipolyBound(u) > UnipolyMaxBound)
        UnipolyNormalise(u);
    return u;
}

unipoly UnipolyAddShifted(unipoly p, std::int32_t d, unipoly q)
{
    return AddShifted(p, d, q, 1, "UnipolyAddShifted");
}

unipoly UnipolySubShifted(unipoly p, std::int32_t d, unipoly q)
{
    return AddShifted(p, d, q, -1, "UnipolySubShifted");
}

unipoly UnipolyMul(unipoly p, unipoly q)
{
    if (p == q)
        ZARTA_THROW(ERR::BadArg, "UnipolyMul");
    const std::int32_t dp = UnipolyDeg(p), dq = UnipolyDeg(q);
    // The product of a zero operand is built separately, and both operands are still consumed as
    // in the normal case.
    if (dp < 0 || dq < 0) {
        unipoly zero = UnipolyNewZero(0);
        SetDeg(zero, -1);
        UnipolyFree(p);
        UnipolyFree(q);
        return zero;
    }
    if (std::int64_t{dp} + dq > UnipolyMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "UnipolyMul");
    unipoly r = UnipolyNewZero(dp + dq);
    SetDeg(r, dp + dq);
    // At most min(dp, dq) + 1 products meet in one coefficient, so x bounds every sum. For (1 -
    // t)(1 - t) it is 1 * 1 * 2 = 2, exactly the middle coefficient's size. Machine bounds are at
    // least 1, so x is 0.0 only when an operand is big.
    const double x = UnipolyIsBig(p) || UnipolyIsBig(q)
                         ? 0.0
                         : static_cast<double>(UnipolyBound(p)) *
                               static_cast<double>(UnipolyBound(q)) * (std::min(dp, dq) + 1);
    if (x != 0.0 && x < productLimit) {
        for (std::int32_t k = dq; k >= 0; --k) {
            // The 64-bit factor makes each product 64 bits wide; x below productLimit ensures that
            // narrowing it loses nothing.
            const std::int64_t qk = q[k].myWord;
            if (qk == 0)
                continue;
            for (std::int32_t l = dp; l >= 0; --l)
                r[k + l].myWord += static_cast<std::int32_t>(p[l].myWord * qk);
        }
        SetBound(r, static_cast<std::int32_t>(x));
        if (UnipolyBound(r) > UnipolyMaxBound)
            UnipolyNormalise(r);
    } else {
        // All three are converted because mpz_addmul needs GMP integers throughout; r holds only
        // zeros at this point.
        UnipolyToBig(r);
        UnipolyToBig(p);
        UnipolyToBig(q);
        for (std::int32_t k = dq; k >= 0; --k) {
            if (mpz_sgn(q[k].myBig) == 0)
                continue;
            for (std::int32_t l = dp; l >= 0; --l)
                mpz_addmul(r[k + l].myBig, p[l].myBig, q[k].myBig);
        }
    }
    // Matters when an operand is a zero of degree 0, which leaves zeros at the top of r.
    DropLeadingZeros(r);
    UnipolyFree(p);
    UnipolyFree(q);
    return r;
}

std::int32_t UnipolyCoeffOfSum(const UnipolySlot* p, const UnipolySlot* q, std::int32_t d)
{
    return CoeffOfCombination(p, q, d, 1, "UnipolyCoeffOfSum");
}

std::int32_t UnipolyCoeffOfDiff(const UnipolySlot* p, const UnipolySlot* q, std::int32_t d)
{
    return CoeffOfCombination(p, q, d, -1, "UnipolyCoeffOfDiff");
}

// ---------------------------------------------------------------------------------------------
// Powers of 1 - t

unipoly* MakeUnipolyPowerList(std::int32_t n)
{
    if (n < 0 || n >= UnipolyMaxCapacity)
        ZARTA_THROW(ERR::BadArg, "MakeUnipolyPowerList");
    auto* array =
        static_cast<unipoly*>(mycalloc(n + 1, static_cast<std::int32_t>(sizeof(unipoly))));
    // Capacity n from the start means that none of the multiplications below has to move p.
    unipoly p = UnipolyNewOne(n);
    for (std::int32_t i = 0; i < n; ++i) {
        // The copy is stored because the next line changes p in place. The last power needs no
        // copy, so the array takes p itself.
        array[i] = UnipolyCopy(p);
        p = MultByOneMinusXExp(p, 1);
    }
    array[n] = p;
    return array;
}

void UnipolyListFree(unipoly* array, std::int32_t n)
{
    if (array == nullptr)
        return;
    // n must be the value the array was made with, since the array does not record its length.
    for (std::int32_t i = n; i >= 0; --i)
        UnipolyFree(array[i]);
    std::free(static_cast<void*>(array));
}

unipoly OneMinusTPower(std::int32_t k, std::int32_t cap)
{
    if (k < 0)
        ZARTA_THROW(ERR::NegExp, "OneMinusTPower");
    if (powerList == nullptr)
        ZARTA_THROW(ERR::SERIOUS, "OneMinusTPower");
    // Room for degree k is reserved up front, so the multiplications below never reallocate.
    const std::int32_t c = std::max(cap, k);
    if (k <= UnipolyPowerListMaxDeg)
        return UnipolyCopyCap(powerList[k], c);
    // For k = 103 this copies power 100 and multiplies three times by 1 - t; the listed power
    // itself stays unchanged.
    unipoly u = UnipolyCopyCap(powerList[UnipolyPowerListMaxDeg], c);
    for (std::int32_t i = UnipolyPowerListMaxDeg; i < k; ++i)
        u = MultByOneMinusXExp(u, 1);
    return u;
}

void ReleaseHPPowerList()
{
    UnipolyListFree(powerList, UnipolyPowerListMaxDeg);
    // The null marks the list as gone, so OneMinusTPower throws instead of reading freed memory
    // and InitKernels builds it again.
    powerList = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void InitKernels(std::int32_t n)
{
    // The flag is set last, so if a step throws, the next call repeats the whole block.
    if (!kernelsInitialised) {
        SizeClassInit();
        SizeClassSetUp(static_cast<std::int32_t>(sizeof(MixedTermListRecord)), recordClassBlocks);
        SizeClassSetUp(SizeClassMaxSize, largeClassBlocks);
        UnipolyInit(UnipolyPowerListMaxDeg);
        kernelsInitialised = true;
    }
    // Kept outside the first-call block so that a list released in between is rebuilt. On the
    // first call the standard capacity is already 100, so the powers come from the block list.
    if (powerList == nullptr)
        powerList = MakeUnipolyPowerList(UnipolyPowerListMaxDeg);
    if (MTLScratchNumIndets() != n)
        MTLScratchInit(n);
}

} // namespace Zarta
