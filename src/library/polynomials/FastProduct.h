// Products of long polynomials with inline order vectors by accumulation in a hash table keyed
// by order vector: every product of two terms is added to its slot, and the slots are sorted
// once at the end, instead of merging each partial product into a geobucket.  Dense products
// are summed in a box of slots by direct addressing instead, over the integers by vector
// kernels where the processor has them.
#ifndef ZARTA_POLYNOMIALS_FASTPRODUCT_H
#define ZARTA_POLYNOMIALS_FASTPRODUCT_H

#include "Zarta/QQ.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/ring.h"

#include "polynomials/DistrMPoly.h"
#include "polynomials/IntegerCoeffs.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZARTA_DIGIT_PRODUCT 1
#endif

namespace Zarta::DistrMPolyNS {

// Below this many term products the geobucket product is as fast.
constexpr std::uint64_t ourHashProductMinPairs = 512;
// Order vectors of at most this many words have a table of their own size.
constexpr std::int32_t ourHashProductMaxWords = 4;

// An open-addressing table from order vectors of W words to accumulators.  A slot whose first
// word is ourEmpty is free: the callers guarantee that no order-vector entry reaches 65535, so
// no word of a real key is all ones.
template <int W, typename Acc> class ProductTable
{
public:
    struct Slot
    {
        OrdvWord myKey[W];
        Acc myAcc;
    };
    static constexpr OrdvWord ourEmpty = 0xFFFFFFFFu;

    // A table for about expected keys.  release, when given, frees what an accumulator holds;
    // the table calls it for every used slot when it is cleared or destroyed.
    explicit ProductTable(std::size_t expected, std::function<void(Acc&)> release = {})
        : myRelease(std::move(release))
    {
        std::size_t capacity = 1024;
        while (capacity < 2 * expected)
            capacity *= 2;
        myResize(capacity);
    }
    ProductTable(const ProductTable&) = delete;
    ProductTable& operator=(const ProductTable&) = delete;
    ~ProductTable() { myClear(); }

    // The accumulator of key; isNew tells whether the slot was just made (its accumulator is
    // then value-initialised).
    Acc& myFind(const OrdvWord* key, bool& isNew)
    {
        std::size_t h = Hash(key) & myMask;
        for (;;) {
            Slot& s = mySlots[h];
            if (s.myKey[0] == ourEmpty) {
                if (2 * (myUsed.size() + 1) > mySlots.size()) {
                    myResize(2 * mySlots.size());
                    return myFind(key, isNew);
                }
                for (int w = 0; w < W; ++w)
                    s.myKey[w] = key[w];
                s.myAcc = Acc{};
                myUsed.push_back(h);
                isNew = true;
                return s.myAcc;
            }
            if (IsEqual(s.myKey, key)) {
                isNew = false;
                return s.myAcc;
            }
            h = (h + 1) & myMask;
        }
    }

    // The used slots in decreasing order of their keys (the term order).
    std::vector<Slot*> mySortedSlots()
    {
        std::vector<Slot*> used;
        used.reserve(myUsed.size());
        for (const std::size_t h : myUsed)
            used.push_back(&mySlots[h]);
        std::sort(used.begin(), used.end(), [](const Slot* a, const Slot* b) {
            for (int w = 0; w < W; ++w)
                if (a->myKey[w] != b->myKey[w])
                    return a->myKey[w] > b->myKey[w];
            return false;
        });
        return used;
    }

    // f(key, acc) for every used slot, in no particular order.
    template <typename F> void myForEachSlot(F f)
    {
        for (const std::size_t h : myUsed)
            f(static_cast<const OrdvWord*>(mySlots[h].myKey), mySlots[h].myAcc);
    }

    template <typename F> void myForEach(F f)
    {
        for (const std::size_t h : myUsed)
            f(mySlots[h].myAcc);
    }

    // Frees every used slot, releasing what its accumulator holds.
    void myClear() noexcept
    {
        for (const std::size_t h : myUsed) {
            if (myRelease)
                myRelease(mySlots[h].myAcc);
            mySlots[h].myKey[0] = ourEmpty;
        }
        myUsed.clear();
    }

private:
    static std::size_t Hash(const OrdvWord* key) noexcept
    {
        std::uint64_t h = key[0];
        for (int w = 1; w < W; ++w)
            h = (h << 32 | h >> 32) ^ key[w];
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    static bool IsEqual(const OrdvWord* a, const OrdvWord* b) noexcept
    {
        for (int w = 0; w < W; ++w)
            if (a[w] != b[w])
                return false;
        return true;
    }
    void myResize(std::size_t capacity)
    {
        std::vector<Slot> old;
        old.swap(mySlots);
        std::vector<std::size_t> oldUsed;
        oldUsed.swap(myUsed);
        Slot empty{};
        empty.myKey[0] = ourEmpty;
        mySlots.assign(capacity, empty);
        myMask = capacity - 1;
        for (const std::size_t h : oldUsed) {
            bool isNew = false;
            myFind(old[h].myKey, isNew) = old[h].myAcc;
        }
    }

    std::function<void(Acc&)> myRelease;
    std::vector<Slot> mySlots;
    std::size_t myMask = 0;
    // The indices of the used slots, in the order of their first use.
    std::vector<std::size_t> myUsed;
};

// Bits of the magnitude of v.
inline int BitLength(UInt128 v) noexcept
{
    int n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// sum * largest, or the largest 128-bit value when the product does not fit 128 bits.
inline UInt128 SaturatedProduct(UInt128 sum, std::uint64_t largest) noexcept
{
    if (BitLength(sum) + BitLength(largest) > 128)
        return ~UInt128(0);
    return sum * largest;
}

// A signed 192-bit accumulator (two's complement in three words, least significant first),
// for sums of products of two 62-bit limbs that may outgrow 127 bits.
struct Acc192
{
    std::uint64_t myWords[3] = {0, 0, 0};

    friend bool operator==(const Acc192& a, const Acc192& b) noexcept
    {
        return a.myWords[0] == b.myWords[0] && a.myWords[1] == b.myWords[1] &&
               a.myWords[2] == b.myWords[2];
    }
    friend bool operator!=(const Acc192& a, const Acc192& b) noexcept { return !(a == b); }
};

// acc += a*b, for each accumulator type; the callers guarantee that the sums fit.
inline void AddProduct(std::uint64_t& acc, std::uint32_t a, std::uint32_t b) noexcept
{
    acc += std::uint64_t{a} * b;
}
inline void AddProduct(std::int64_t& acc, std::int64_t a, std::int64_t b) noexcept
{
    acc += a * b;
}
inline void AddProduct(Int128& acc, std::int64_t a, std::int64_t b) noexcept
{
    acc += Int128{a} * b;
}
inline void AddProduct(Acc192& acc, std::int64_t a, std::int64_t b) noexcept
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low words form a 128-bit value");
    // NB: the two low words added as one 128-bit value, the carry and the product's sign
    // then into the top word: far fewer instructions than three separate word additions.
    const auto p = static_cast<UInt128>(Int128{a} * b);
    UInt128 low;
    std::memcpy(&low, acc.myWords, sizeof low);
    low += p;
    std::memcpy(acc.myWords, &low, sizeof low);
    acc.myWords[2] += ((p >> 127) != 0 ? ~std::uint64_t{0} : 0) + (low < p ? 1 : 0);
}

// The words (least significant first, two's complement, sign-extended) of an accumulator.
inline void AccumulatorWords(std::uint64_t* words, Int128 v) noexcept
{
    words[0] = static_cast<std::uint64_t>(v);
    words[1] = static_cast<std::uint64_t>(static_cast<UInt128>(v) >> 64);
    words[2] = v < 0 ? ~std::uint64_t{0} : 0;
}
inline void AccumulatorWords(std::uint64_t* words, const Acc192& v) noexcept
{
    for (int w = 0; w < 3; ++w)
        words[w] = v.myWords[w];
}

// sum += sign * v * 2^shift in the n-word two's complement sum, whose true value (and every
// partial sum) the caller guarantees to fit; v sign-extended from its three words.
inline void AddShifted(std::uint64_t* sum, std::size_t n, const std::uint64_t* v, std::size_t shift,
                       int sign) noexcept
{
    const std::size_t offset = shift / 64;
    const unsigned bits = static_cast<unsigned>(shift % 64);
    const std::uint64_t extension = (v[2] >> 63) != 0 ? ~std::uint64_t{0} : 0;
    // The word k of v * 2^shift, for k >= offset.
    const auto word = [&](std::size_t k) {
        const std::size_t j = k - offset;
        const std::uint64_t here = j < 3 ? v[j] : extension;
        if (bits == 0)
            return here;
        const std::uint64_t below = j == 0 ? 0 : (j - 1 < 3 ? v[j - 1] : extension);
        return here << bits | below >> (64 - bits);
    };
    if (sign > 0) {
        std::uint64_t carry = 0;
        for (std::size_t k = offset; k < n; ++k) {
            const UInt128 t = UInt128{sum[k]} + word(k) + carry;
            sum[k] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
    } else {
        std::uint64_t borrow = 0;
        for (std::size_t k = offset; k < n; ++k) {
            const std::uint64_t w = word(k);
            const std::uint64_t t = sum[k] - w - borrow;
            borrow = (sum[k] < w || (sum[k] == w && borrow != 0)) ? 1 : 0;
            sum[k] = t;
        }
    }
}

// dst[t] += a * c[t] for t < n: the innermost loop of the box products, a function of its own
// so that its few values stay in registers.
template <typename Acc, typename C>
__attribute__((noinline)) void AddRow(Acc* __restrict dst, const C* __restrict c, std::uint32_t n,
                                      C a) noexcept
{
    for (std::uint32_t t = 0; t < n; ++t)
        AddProduct(dst[t], a, c[t]);
}

// Whether the digit product (below) may run; tests turn it off to reach the other paths.
inline std::atomic<bool> ourDigitProductAllowed{true};

// Bits of a digit of the digit product: the multiply-add instructions it uses take 52-bit
// factors and add the low or the high 52 bits of their product.
constexpr int ourDigitBits = 52;
constexpr std::uint64_t ourDigitMask = (std::uint64_t{1} << ourDigitBits) - 1;
// The most limbs of a coefficient the digit product takes (coefficients of 156 bits).
constexpr int ourDigitMaxLimbs = 3;

// Slots after each digit array that the vectors of a piece may reach (adding zero there).
constexpr std::size_t ourDigitSlack = 8;
// The interleaving of the pieces and of the x terms (see myDigitProduct).
constexpr std::size_t ourDigitPhases = 4;
// The span of slots of one tile of x terms or of pieces (see myDigitProduct): the slots that
// one x tile times one y tile adds to, about 2 * 2048 of them at 8 bytes a digit, stay in the
// second-level cache, and most of those one x term touches in the first.
constexpr std::uint64_t ourDigitTile = 2048;

// Whether this processor (and its operating system) has the 512-bit vector instructions with
// the 52-bit multiply-add.
inline bool HasDigitMultiplyAdd() noexcept
{
#ifdef ZARTA_DIGIT_PRODUCT
    static const bool has =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512ifma");
    return has;
#else
    return false;
#endif
}

// The x terms of a run for the digit kernel: for each its row (its box offset less the box's
// base), the limbs of its magnitude and its sign.
struct DigitRows
{
    const std::uint64_t* myRow;
    const std::uint64_t* myLimbs;
    const std::uint8_t* myIsNegative;
    std::size_t myCount;
};

// The digit sums of the products of x terms with the terms of a run of y, the latter cut into
// pieces of eight consecutive slots (zero where a piece has no term), so that every product
// of an x term with a piece is one vector operation of fixed length, without masks or branches
// that depend on the data.  For every limb pair (k, l) the low 52 bits of x_k*y_l go to digit
// k+l of their slot, the high 52 bits to digit k+l+1, subtracted instead when the product is
// negative.  Digit m of slot s is digits[m*pitch + s]; firsts[p] is the first slot of piece p
// (its box offset), and y[l] holds limb l of its terms at 8p .. 8p+7, the sign of each in bit 63
// of its limb 0 (the multiply-adds read only the low 52 bits).  Signed false: no factor has a
// negative coefficient.  The caller keeps every digit sum within 63 bits.
using DigitKernelFn = void (*)(std::int64_t* digits, std::size_t pitch, const DigitRows& xs,
                               const std::uint64_t* firsts, std::size_t pieces,
                               const std::uint64_t* const* y);

#ifdef ZARTA_DIGIT_PRODUCT
template <int XL, int YL, bool Signed>
__attribute__((target("avx512f,avx512dq,avx512ifma"))) void
AddDigitPieces(std::int64_t* digits, std::size_t pitch, const DigitRows& xs,
               const std::uint64_t* firsts, std::size_t pieces, const std::uint64_t* const* y)
{
    constexpr int ND = XL + YL;
    const __m512i zero = _mm512_setzero_si512();
    const std::uint64_t* ys[YL];
    for (int l = 0; l < YL; ++l)
        ys[l] = y[l];
    for (std::size_t r = 0; r < xs.myCount; ++r) {
        __m512i X[XL];
        for (int k = 0; k < XL; ++k)
            X[k] = _mm512_set1_epi64(static_cast<long long>(xs.myLimbs[r * XL + k]));
        const __mmask8 flip = xs.myIsNegative[r] != 0 ? 0xFF : 0;
        std::int64_t* const rowBase = digits + xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = rowBase + firsts[p];
            __m512i Y[YL];
            for (int l = 0; l < YL; ++l)
                Y[l] = _mm512_loadu_si512(ys[l] + 8 * p);
            __m512i D[ND];
            for (int m = 0; m < ND; ++m)
                D[m] = _mm512_loadu_si512(base + m * pitch);
            if constexpr (Signed) {
                const auto neg = static_cast<__mmask8>(_mm512_movepi64_mask(Y[0]) ^ flip);
                const auto pos = static_cast<__mmask8>(~neg);
                for (int k = 0; k < XL; ++k)
                    for (int l = 0; l < YL; ++l) {
                        const __m512i lo = _mm512_madd52lo_epu64(zero, X[k], Y[l]);
                        const __m512i hi = _mm512_madd52hi_epu64(zero, X[k], Y[l]);
                        __m512i& a = D[k + l];
                        __m512i& b = D[k + l + 1];
                        a = _mm512_mask_sub_epi64(_mm512_mask_add_epi64(a, pos, a, lo), neg, a, lo);
                        b = _mm512_mask_sub_epi64(_mm512_mask_add_epi64(b, pos, b, hi), neg, b, hi);
                    }
            } else {
                for (int k = 0; k < XL; ++k)
                    for (int l = 0; l < YL; ++l) {
                        D[k + l] = _mm512_madd52lo_epu64(D[k + l], X[k], Y[l]);
                        D[k + l + 1] = _mm512_madd52hi_epu64(D[k + l + 1], X[k], Y[l]);
                    }
            }
            for (int m = 0; m < ND; ++m)
                _mm512_storeu_si512(base + m * pitch, D[m]);
        }
    }
}

template <int XL, int YL, bool Signed>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512ifma"))) void
AddDigitPiecesHalves(std::int64_t* digits, std::size_t pitch, const DigitRows& xs,
                     const std::uint64_t* firsts, std::size_t pieces, const std::uint64_t* const* y)
{
    constexpr int ND = XL + YL;
    const __m256i zero = _mm256_setzero_si256();
    const std::uint64_t* ys[YL];
    for (int l = 0; l < YL; ++l)
        ys[l] = y[l];
    for (std::size_t r = 0; r < xs.myCount; ++r) {
        __m256i X[XL];
        for (int k = 0; k < XL; ++k)
            X[k] = _mm256_set1_epi64x(static_cast<long long>(xs.myLimbs[r * XL + k]));
        const __mmask8 flip = xs.myIsNegative[r] != 0 ? 0x0F : 0;
        std::int64_t* const rowBase = digits + xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = rowBase + firsts[p];
            for (int h = 0; h < 2; ++h) {
                __m256i Y[YL];
                for (int l = 0; l < YL; ++l)
                    Y[l] =
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys[l] + 8 * p + 4 * h));
                __m256i D[ND];
                for (int m = 0; m < ND; ++m)
                    D[m] = _mm256_loadu_si256(
                        reinterpret_cast<const __m256i*>(base + m * pitch + 4 * h));
                if constexpr (Signed) {
                    const auto neg = static_cast<__mmask8>(_mm256_movepi64_mask(Y[0]) ^ flip);
                    const auto pos = static_cast<__mmask8>(~neg);
                    for (int k = 0; k < XL; ++k)
                        for (int l = 0; l < YL; ++l) {
                            const __m256i lo = _mm256_madd52lo_epu64(zero, X[k], Y[l]);
                            const __m256i hi = _mm256_madd52hi_epu64(zero, X[k], Y[l]);
                            __m256i& a = D[k + l];
                            __m256i& b = D[k + l + 1];
                            a = _mm256_mask_sub_epi64(_mm256_mask_add_epi64(a, pos, a, lo), neg, a,
                                                      lo);
                            b = _mm256_mask_sub_epi64(_mm256_mask_add_epi64(b, pos, b, hi), neg, b,
                                                      hi);
                        }
                } else {
                    for (int k = 0; k < XL; ++k)
                        for (int l = 0; l < YL; ++l) {
                            D[k + l] = _mm256_madd52lo_epu64(D[k + l], X[k], Y[l]);
                            D[k + l + 1] = _mm256_madd52hi_epu64(D[k + l + 1], X[k], Y[l]);
                        }
                }
                for (int m = 0; m < ND; ++m)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(base + m * pitch + 4 * h), D[m]);
            }
        }
    }
}

// The word sums of the products of x terms with the pieces of a run of y (as AddDigitPieces),
// for machine coefficients whose every sum fits a signed word: one sum per slot, digits[s],
// each product the low word of the product of two signed words; y[0] holds the coefficients.
// Narrow: every coefficient lies below 2^31 in magnitude, so that the product of the low
// halves of two words, one instruction of one operation, is exact.
template <bool Narrow>
__attribute__((target("avx512f,avx512dq"))) void
AddWordPieces(std::int64_t* digits, std::size_t, const DigitRows& xs, const std::uint64_t* firsts,
              std::size_t pieces, const std::uint64_t* const* y)
{
    const std::uint64_t* const ys = y[0];
    for (std::size_t r = 0; r < xs.myCount; ++r) {
        const __m512i X = _mm512_set1_epi64(static_cast<long long>(xs.myLimbs[r]));
        std::int64_t* const rowBase = digits + xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = rowBase + firsts[p];
            const __m512i Y = _mm512_loadu_si512(ys + 8 * p);
            const __m512i D = _mm512_loadu_si512(base);
            // NB: the masked form of the product of the low halves, whose unmasked form makes
            // GCC warn of an uninitialised value inside it.
            const __m512i product =
                Narrow ? _mm512_maskz_mul_epi32(__mmask8{0xFF}, X, Y) : _mm512_mullo_epi64(X, Y);
            _mm512_storeu_si512(base, _mm512_add_epi64(D, product));
        }
    }
}

template <bool Narrow>
__attribute__((target("avx512f,avx512dq,avx512vl"))) void
AddWordPiecesHalves(std::int64_t* digits, std::size_t, const DigitRows& xs,
                    const std::uint64_t* firsts, std::size_t pieces, const std::uint64_t* const* y)
{
    const std::uint64_t* const ys = y[0];
    for (std::size_t r = 0; r < xs.myCount; ++r) {
        const __m256i X = _mm256_set1_epi64x(static_cast<long long>(xs.myLimbs[r]));
        std::int64_t* const rowBase = digits + xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = rowBase + firsts[p];
            for (int h = 0; h < 2; ++h) {
                const __m256i Y =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + 8 * p + 4 * h));
                const __m256i D =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 4 * h));
                // NB: the masked form of the product of the low halves, whose unmasked form makes
                // GCC warn of an uninitialised value inside it.
                const __m256i product = Narrow ? _mm256_maskz_mul_epi32(__mmask8{0x0F}, X, Y)
                                               : _mm256_mullo_epi64(X, Y);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(base + 4 * h),
                                    _mm256_add_epi64(D, product));
            }
        }
    }
}

template <int XL, int YL> DigitKernelFn DigitKernel(bool isSigned) noexcept
{
    return isSigned ? &AddDigitPieces<XL, YL, true> : &AddDigitPiecesHalves<XL, YL, false>;
}

// The kernel for xl and yl limbs (each 1 .. ourDigitMaxLimbs).
inline DigitKernelFn DigitKernel(int xl, int yl, bool isSigned) noexcept
{
    static_assert(ourDigitMaxLimbs == 3, "a kernel for every pair of limb counts");
    switch (3 * (xl - 1) + (yl - 1)) {
    case 0:
        return DigitKernel<1, 1>(isSigned);
    case 1:
        return DigitKernel<1, 2>(isSigned);
    case 2:
        return DigitKernel<1, 3>(isSigned);
    case 3:
        return DigitKernel<2, 1>(isSigned);
    case 4:
        return DigitKernel<2, 2>(isSigned);
    case 5:
        return DigitKernel<2, 3>(isSigned);
    case 6:
        return DigitKernel<3, 1>(isSigned);
    case 7:
        return DigitKernel<3, 2>(isSigned);
    default:
        return DigitKernel<3, 3>(isSigned);
    }
}
#else
inline DigitKernelFn DigitKernel(int, int, bool) noexcept
{
    return nullptr;
}
#endif

// The kernel of the word sums (AddWordPieces).
inline DigitKernelFn WordKernel(bool isNarrow) noexcept
{
#ifdef ZARTA_DIGIT_PRODUCT
    return isNarrow ? &AddWordPiecesHalves<true> : &AddWordPiecesHalves<false>;
#else
    (void)isNarrow;
    return nullptr;
#endif
}

// Carries of nd digit arrays (digit m of slot s at digits[m*pitch + s]) in the slots
// [from, to): every digit but the last brought into [0, 2^52), its excess added to the next;
// the value sum_m digit_m 2^(52m) of each slot is unchanged.  isSigned false: every digit is
// nonnegative (an unsigned word).
inline void PropagateDigitCarries(std::int64_t* digits, std::size_t pitch, int nd, std::size_t from,
                                  std::size_t to, bool isSigned) noexcept
{
    for (int m = 0; m + 1 < nd; ++m) {
        std::int64_t* const a = digits + static_cast<std::size_t>(m) * pitch;
        std::int64_t* const b = a + pitch;
        for (std::size_t s = from; s < to; ++s) {
            const auto u = static_cast<std::uint64_t>(a[s]);
            // NB: an arithmetic shift of a signed digit (the excess of a negative digit is
            // negative), a logical one of an unsigned digit, which may exceed 2^63.
            const std::int64_t carry =
                isSigned ? a[s] >> ourDigitBits : static_cast<std::int64_t>(u >> ourDigitBits);
            a[s] = static_cast<std::int64_t>(u & ourDigitMask);
            b[s] = static_cast<std::int64_t>(static_cast<std::uint64_t>(b[s]) +
                                             static_cast<std::uint64_t>(carry));
        }
    }
}

// Groups of term pairs of at most this many run pairs are formed; more mean many tiny groups.
constexpr std::size_t ourHashProductMaxRunPairs = std::size_t{1} << 16;

template <typename Ctx> class HashProduct
{
public:
    using Poly = DistrMPoly<Ctx>;
    using Summand = typename Ctx::Summand;

    // ans := x*y when the table product applies (order vectors of few words, no entry of a
    // product reaching 65535, enough term products); false, ans untouched, otherwise.
    static bool Compute(Poly& ans, const Poly& x, const Poly& y)
    {
        const Ctx& C = x.myContext();
        const OrdvArith::base& OA = C.myArith();
        const std::int32_t W = OA.myOrdvWords();
        if (W > ourHashProductMaxWords || OA.myOrdvWordsForCmp() != W)
            return false;
        HashProduct P(C, x, y);
        if (P.myXs.size() * P.myYs.size() < ourHashProductMinPairs || !P.myEntriesFit())
            return false;
        P.myMakeGroups();
        P.myMakeEntries();
        switch (W) {
        case 1:
            return P.myRun<1>(ans);
        case 2:
            return P.myRun<2>(ans);
        case 3:
            return P.myRun<3>(ans);
        default:
            return P.myRun<4>(ans);
        }
    }

private:
    // Consecutive terms with the same first order-vector entry (indices [myBegin, myEnd)).
    struct Run
    {
        std::uint32_t myValue;
        std::size_t myBegin;
        std::size_t myEnd;
    };
    // The pairs of runs whose products share their first entry; the groups come in decreasing
    // order of that entry, so each group's terms follow those of the groups before it.
    using Group = std::vector<std::pair<std::size_t, std::size_t>>;

    HashProduct(const Ctx& C, const Poly& x, const Poly& y) : myC(C)
    {
        for (const Summand* s = x.myFirst(); s != nullptr; s = s->myNext)
            myXs.push_back(s);
        for (const Summand* s = y.myFirst(); s != nullptr; s = s->myNext)
            myYs.push_back(s);
    }

    static std::uint32_t FirstEntry(const Summand* s) noexcept
    {
        return OrdvArith::base::myOrdvEntry(Ctx::Ordv(s), 0);
    }

    static std::vector<Run> Runs(const std::vector<const Summand*>& v)
    {
        std::vector<Run> runs;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::uint32_t e = FirstEntry(v[i]);
            if (runs.empty() || runs.back().myValue != e)
                runs.push_back({e, i, i + 1});
            else
                runs.back().myEnd = i + 1;
        }
        return runs;
    }

    // Whether every entry of every product stays below 65535: the entries of a product are the
    // sums of the factors' entries, so the largest entries decide.
    bool myEntriesFit() const
    {
        const OrdvArith::base& OA = myC.myArith();
        const std::int32_t n = OA.myNumIndets();
        for (std::int32_t k = 0; k < n; ++k) {
            std::uint32_t mx = 0;
            std::uint32_t my = 0;
            for (const Summand* s : myXs)
                mx = std::max(mx, OrdvArith::base::myOrdvEntry(Ctx::Ordv(s), k));
            for (const Summand* s : myYs)
                my = std::max(my, OrdvArith::base::myOrdvEntry(Ctx::Ordv(s), k));
            if (mx + my >= 65535)
                return false;
        }
        return true;
    }

    // Groups by the first entry of the products, so that one group's table stays small; one
    // group of everything when there would be too many.
    void myMakeGroups()
    {
        myXRuns = Runs(myXs);
        myYRuns = Runs(myYs);
        if (myXRuns.size() * myYRuns.size() > ourHashProductMaxRunPairs) {
            myXRuns = {{0, 0, myXs.size()}};
            myYRuns = {{0, 0, myYs.size()}};
        }
        std::vector<std::pair<std::uint32_t, std::pair<std::size_t, std::size_t>>> pairs;
        for (std::size_t a = 0; a < myXRuns.size(); ++a)
            for (std::size_t b = 0; b < myYRuns.size(); ++b)
                pairs.push_back({myXRuns[a].myValue + myYRuns[b].myValue, {a, b}});
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& p, const auto& q) { return p.first > q.first; });
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            if (k == 0 || pairs[k].first != pairs[k - 1].first)
                myGroups.emplace_back();
            myGroups.back().push_back(pairs[k].second);
        }
    }

    // The entries of the order vectors and their bounds in each run (myXEntries and so on).
    void myMakeEntries()
    {
        const auto L = static_cast<std::size_t>(myC.myArith().myNumIndets());
        const auto make = [L](const std::vector<const Summand*>& terms,
                              const std::vector<Run>& runs, std::vector<std::uint32_t>& entries,
                              std::vector<std::uint32_t>& lo, std::vector<std::uint32_t>& hi) {
            entries.resize(terms.size() * L);
            for (std::size_t i = 0; i < terms.size(); ++i)
                for (std::size_t k = 0; k < L; ++k)
                    entries[i * L + k] = OrdvArith::base::myOrdvEntry(Ctx::Ordv(terms[i]),
                                                                      static_cast<std::int32_t>(k));
            lo.assign(runs.size() * L, 0xFFFFFFFFu);
            hi.assign(runs.size() * L, 0);
            for (std::size_t r = 0; r < runs.size(); ++r)
                for (std::size_t i = runs[r].myBegin; i < runs[r].myEnd; ++i)
                    for (std::size_t k = 0; k < L; ++k) {
                        lo[r * L + k] = std::min(lo[r * L + k], entries[i * L + k]);
                        hi[r * L + k] = std::max(hi[r * L + k], entries[i * L + k]);
                    }
        };
        make(myXs, myXRuns, myXEntries, myXRunLo, myXRunHi);
        make(myYs, myYRuns, myYEntries, myYRunLo, myYRunHi);
    }

    // The largest number of term pairs of a group.
    std::size_t myLargestGroup() const
    {
        std::size_t largest = 0;
        for (const Group& g : myGroups) {
            std::size_t n = 0;
            for (const auto& [a, b] : g)
                n += (myXRuns[a].myEnd - myXRuns[a].myBegin) *
                     (myYRuns[b].myEnd - myYRuns[b].myBegin);
            largest = std::max(largest, n);
        }
        return largest;
    }

    template <int W> bool myRun(Poly& ans)
    {
        if constexpr (std::is_same_v<typename Ctx::Coeff, std::uint32_t>) {
            // Coefficients that are the residues themselves.
            myResidueProduct<W>(
                ans, myC.myFp().myModulus(), [](const Summand* s) { return s->myCoeff; },
                [](Summand* s, std::uint32_t r) { s->myCoeff = r; });
            return true;
        } else {
            const ring& K = myC.myRing();
            if ((IsZZ(K) || IsQQ(K)) &&
                (myDigitProduct<W>(ans) || myIntegerProduct<W>(ans) || myLimbProduct<W>(ans)))
                return true;
            if (IsRingFp(K)) {
                // Values of a small prime field, each a pool slice holding its residue.
                std::uint32_t modulus = 0;
                (void)IsConvertible(modulus, characteristic(K)); // a prime below 46338
                myResidueProduct<W>(
                    ans, modulus,
                    [](const Summand* s) {
                        return *static_cast<const std::uint32_t*>(
                            static_cast<const void*>(s->myCoeff));
                    },
                    [](Summand* s, std::uint32_t r) {
                        *static_cast<std::uint32_t*>(static_cast<void*>(s->myCoeff)) = r;
                    });
                return true;
            }
            myRingProduct<W>(ans);
            return true;
        }
    }

    // For each group in turn: every term product added to its slot by accumulate(slot, isNew,
    // i, j), then collect(table, result) appends the group's terms to result.
    template <int W, typename Acc, typename Accumulate, typename Collect>
    void myCompute(Poly& ans, Accumulate accumulate, Collect collect,
                   std::function<void(Acc&)> release = {}) const
    {
        myCompute<W, Acc, Accumulate, Collect, std::uint32_t>(ans, accumulate, collect, nullptr,
                                                              nullptr, std::move(release));
    }

    // As above; when xv and yv are given (machine coefficients of the terms of x and y, whose
    // products an Acc adds exactly), groups whose products span a small box are summed there.
    template <int W, typename Acc, typename Accumulate, typename Collect, typename C>
    void myCompute(Poly& ans, Accumulate accumulate, Collect collect, const std::vector<C>* xv,
                   const std::vector<C>* yv, std::function<void(Acc&)> release) const
    {
        // NB: a small table that grows to the largest group stays in the cache.
        ProductTable<W, Acc> T(std::min<std::size_t>(myLargestGroup(), 4096), release);
        Poly result(myC);
        OrdvWord key[W];
        // The order vectors side by side, so that the inner loop reads no summand.
        std::vector<OrdvWord> xk(W * myXs.size());
        std::vector<OrdvWord> yk(W * myYs.size());
        for (std::size_t i = 0; i < myXs.size(); ++i)
            for (int w = 0; w < W; ++w)
                xk[W * i + w] = Ctx::Ordv(myXs[i])[w];
        for (std::size_t j = 0; j < myYs.size(); ++j)
            for (int w = 0; w < W; ++w)
                yk[W * j + w] = Ctx::Ordv(myYs[j])[w];
        std::vector<Acc> box;
        std::vector<std::uint32_t> touched;
        for (const Group& g : myGroups) {
            if constexpr (std::is_arithmetic_v<Acc> || std::is_same_v<Acc, Int128> ||
                          std::is_same_v<Acc, Acc192>) {
                if (xv != nullptr && myBoxGroup<W>(g, result, box, touched, *xv, *yv, collect))
                    continue;
            }
            for (const auto& [a, b] : g) {
                const Run& xr = myXRuns[a];
                const Run& yr = myYRuns[b];
                for (std::size_t i = xr.myBegin; i < xr.myEnd; ++i) {
                    const OrdvWord* ka = &xk[W * i];
                    for (std::size_t j = yr.myBegin; j < yr.myEnd; ++j) {
                        const OrdvWord* kb = &yk[W * j];
                        for (int w = 0; w < W; ++w)
                            key[w] = ka[w] + kb[w];
                        bool isNew = false;
                        Acc& acc = T.myFind(key, isNew);
                        accumulate(acc, isNew, i, j);
                    }
                }
            }
            collect(T, result);
            T.myClear();
        }
        swap(ans, result);
    }

    // The box of one group: within a group the first order-vector entry is fixed, and the
    // other entries of its products range over lo[k] .. hi[k]; slot of a product = offset(x
    // term) + offset(y term) - base.
    struct BoxShape
    {
        std::vector<std::uint32_t> lo;
        std::vector<std::uint32_t> hi;
        // Strides with entry 1 most significant, so that slot order is term order.
        std::vector<std::uint64_t> stride;
        std::uint64_t size = 1;
        std::uint64_t base = 0;
        // The first entry of the group's products.
        std::uint32_t first = 0;
    };

    // The box of group g; false when it is too large to be worth summing in (more than a few
    // slots per term pair, or beyond 2^22 slots).
    bool myBoxShape(const Group& g, BoxShape& box) const
    {
        const std::int32_t L = myC.myArith().myNumIndets();
        if (L < 2)
            return false;
        box.lo.assign(static_cast<std::size_t>(L), 0xFFFFFFFFu);
        box.hi.assign(static_cast<std::size_t>(L), 0);
        std::size_t pairs = 0;
        for (const auto& [a, b] : g) {
            const Run& xr = myXRuns[a];
            const Run& yr = myYRuns[b];
            pairs += (xr.myEnd - xr.myBegin) * (yr.myEnd - yr.myBegin);
            for (std::int32_t k = 1; k < L; ++k) {
                const auto uk = static_cast<std::size_t>(k);
                const auto n = static_cast<std::size_t>(L);
                box.lo[uk] = std::min(box.lo[uk], myXRunLo[a * n + uk] + myYRunLo[b * n + uk]);
                box.hi[uk] = std::max(box.hi[uk], myXRunHi[a * n + uk] + myYRunHi[b * n + uk]);
            }
        }
        box.stride.assign(static_cast<std::size_t>(L), 1);
        box.size = 1;
        for (std::int32_t k = L - 1; k >= 1; --k) {
            const auto uk = static_cast<std::size_t>(k);
            box.stride[uk] = box.size;
            box.size *= box.hi[uk] - box.lo[uk] + 1;
            if (box.size > (std::uint64_t{1} << 22))
                return false;
        }
        if (box.size > 4 * pairs + 4096)
            return false;
        box.base = 0;
        for (std::int32_t k = 1; k < L; ++k)
            box.base +=
                box.lo[static_cast<std::size_t>(k)] * box.stride[static_cast<std::size_t>(k)];
        box.first = FirstEntry(myXs[myXRuns[g.front().first].myBegin]) +
                    FirstEntry(myYs[myYRuns[g.front().second].myBegin]);
        return true;
    }

    // The offset in a box of term i of x or y, whose entries are those given (entries 1 .. L-1
    // times the strides).
    std::uint64_t myBoxOffset(const BoxShape& box, const std::vector<std::uint32_t>& entries,
                              std::size_t i) const
    {
        const auto L = static_cast<std::size_t>(myC.myArith().myNumIndets());
        std::uint64_t o = 0;
        for (std::size_t k = 1; k < L; ++k)
            o += entries[i * L + k] * box.stride[k];
        return o;
    }

    // The order vector of the slot of a box into key.
    void myBoxKey(const BoxShape& box, std::uint64_t slot, std::vector<std::uint32_t>& entries,
                  OrdvWord* key) const
    {
        const std::int32_t L = myC.myArith().myNumIndets();
        entries.resize(static_cast<std::size_t>(L));
        entries[0] = box.first;
        std::uint64_t rest = slot;
        for (std::int32_t k = 1; k < L; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            entries[uk] = box.lo[uk] + static_cast<std::uint32_t>(rest / box.stride[uk]);
            rest %= box.stride[uk];
        }
        myC.myArith().myCompress(key, entries);
    }

    // The segments of consecutive slots that the terms of a run (of x or y) fall into (in a dense
    // polynomial the last entry steps down by one from term to term): for each segment its
    // first slot (offset, less nothing) and length, and the indices of its terms in slot
    // order.
    void myBoxSegments(const BoxShape& box, const std::vector<std::uint32_t>& entries,
                       const Run& yr, std::vector<std::size_t>& order,
                       std::vector<std::pair<std::uint32_t, std::uint32_t>>& segments) const
    {
        order.clear();
        segments.clear();
        for (std::size_t j = yr.myBegin; j < yr.myEnd;) {
            const std::uint64_t top = myBoxOffset(box, entries, j);
            std::size_t end = j + 1;
            while (end < yr.myEnd && top - (end - j) == myBoxOffset(box, entries, end))
                ++end;
            for (std::size_t k = end; k > j; --k)
                order.push_back(k - 1);
            segments.emplace_back(static_cast<std::uint32_t>(top - (end - j - 1)),
                                  static_cast<std::uint32_t>(end - j));
            j = end;
        }
    }

    // One group by direct addressing in its box (myBoxShape).  False (nothing done) when the
    // box is too large.  The slots are handed to collect as a table of the group's terms.
    template <int W, typename Acc, typename C, typename Collect>
    bool myBoxGroup(const Group& g, Poly& result, std::vector<Acc>& box,
                    std::vector<std::uint32_t>& touched, const std::vector<C>& xv,
                    const std::vector<C>& yv, Collect collect) const
    {
        BoxShape shape;
        if (!myBoxShape(g, shape))
            return false;
        const std::uint64_t size = shape.size;
        if (box.size() < size)
            box.assign(size, Acc{});
        // Each segment's coefficients are copied in slot order, so that the products of one x
        // term with a segment are added to consecutive slots, a loop the compiler vectorises.
        std::vector<C> ycoef;
        std::vector<std::size_t> order;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> segments; // first slot, length
        for (const auto& [a, b] : g) {
            const Run& xr = myXRuns[a];
            const Run& yr = myYRuns[b];
            myBoxSegments(shape, myYEntries, yr, order, segments);
            ycoef.clear();
            for (const std::size_t j : order)
                ycoef.push_back(yv[j]);
            for (std::size_t i = xr.myBegin; i < xr.myEnd; ++i) {
                // NB: offset(x) may lie below base (only the sum with a y offset is a slot),
                // so the slot index is formed in unsigned arithmetic before any pointer is.
                const std::uint64_t row = myBoxOffset(shape, myXEntries, i) - shape.base;
                // NB: both factors widened in the product itself, so that the compiler sees
                // a product of two machine words (one multiplication, not three).
                const C xi = xv[i];
                // NB: the high limbs of a limb product are mostly zero.
                if (xi == 0)
                    continue;
                const C* c = ycoef.data();
                for (const auto& [first, length] : segments) {
                    Acc* const dst = box.data() + (row + first);
                    if constexpr (std::is_same_v<Acc, Acc192>)
                        AddRow(dst, c, length, xi);
                    else
                        for (std::uint32_t t = 0; t < length; ++t)
                            AddProduct(dst[t], xi, c[t]);
                    c += length;
                }
            }
        }
        // The slots left nonzero (a zero one holds no term, or only cancelled ones) into a
        // small table, in the order collect expects; the box is left zero.
        for (std::uint32_t slot = 0; slot < size; ++slot)
            if (box[slot] != Acc{})
                touched.push_back(slot);
        ProductTable<W, Acc> T(touched.size());
        std::vector<std::uint32_t> entries;
        std::vector<OrdvWord> key(static_cast<std::size_t>(W));
        for (const std::uint32_t slot : touched) {
            myBoxKey(shape, slot, entries, key.data());
            bool isNew = false;
            T.myFind(key.data(), isNew) = box[slot];
            box[slot] = Acc{};
        }
        touched.clear();
        collect(T, result);
        return true;
    }

    // Appends to result the terms of the sorted slots whose coefficient setCoeff(summand, acc)
    // leaves nonzero.
    template <int W, typename Acc, typename SetCoeff>
    void myAppendSlots(ProductTable<W, Acc>& T, Poly& result, SetCoeff setCoeff) const
    {
        for (auto* slot : T.mySortedSlots()) {
            Summand* s = myC.myNewSummand();
            if (!setCoeff(s, slot->myAcc)) {
                myC.myFreeSummand(s);
                continue;
            }
            OrdvWord* v = Ctx::Ordv(s);
            for (int w = 0; w < W; ++w)
                v[w] = slot->myKey[w];
            result.myAppendNewSummand(s);
        }
    }

    // Residues modulo p: the products (each below 2^31) summed in 64 bits, reduced once at the
    // end.  read(s) is the residue of a factor's term; write(s, r) stores r in a new term.
    template <int W, typename Read, typename Write>
    void myResidueProduct(Poly& ans, std::uint64_t p, Read read, Write write) const
    {
        std::vector<std::uint32_t> xv;
        std::vector<std::uint32_t> yv;
        for (const Summand* s : myXs)
            xv.push_back(read(s));
        for (const Summand* s : myYs)
            yv.push_back(read(s));
        myCompute<W, std::uint64_t>(
            ans,
            [&xv, &yv](std::uint64_t& acc, bool, std::size_t i, std::size_t j) {
                AddProduct(acc, xv[i], yv[j]);
            },
            [this, p, write](ProductTable<W, std::uint64_t>& T, Poly& result) {
                myAppendSlots(T, result, [p, write](Summand* s, std::uint64_t acc) {
                    const auto r = static_cast<std::uint32_t>(acc % p);
                    write(s, r);
                    return r != 0;
                });
            },
            &xv, &yv, {});
    }

    // Integer coefficients summed in the boxes of the groups by vector kernels.  When every
    // coefficient and every sum of products fits a signed word, a slot holds one word
    // (AddWordPieces); otherwise, for coefficients of at most three 52-bit limbs, it holds one
    // sum per digit of 52 bits, sum_m digit_m 2^(52m), whose carries are propagated before any
    // digit sum could outgrow its word (AddDigitPieces).  False when the processor lacks the
    // instructions, a coefficient is not such an integer, or some group's box is too large.
    template <int W> bool myDigitProduct(Poly& ans) const
    {
        if (!ourDigitProductAllowed.load(std::memory_order_relaxed) || !HasDigitMultiplyAdd())
            return false;
        const IntegerCoeffs Z(myC.myRing());
        std::size_t xbits = 1;
        std::size_t ybits = 1;
        bool isSigned = false;
        std::vector<const __mpz_struct*> xz(myXs.size());
        std::vector<const __mpz_struct*> yz(myYs.size());
        // The 1-norms and the largest magnitudes, while the coefficients are machine values.
        bool isSmall = true;
        UInt128 xsum = 0;
        UInt128 ysum = 0;
        std::uint64_t xmax = 0;
        std::uint64_t ymax = 0;
        const auto scan = [&isSigned, &isSmall](const __mpz_struct* z, std::size_t& bits,
                                                UInt128& sum, std::uint64_t& largest) {
            bits = std::max(bits, mpz_sizeinbase(z, 2));
            isSigned = isSigned || mpz_sgn(z) < 0;
            std::int64_t v = 0;
            if (isSmall && IntegerCoeffs::IsSmall(v, z)) {
                const auto magnitude = static_cast<std::uint64_t>(v < 0 ? -v : v);
                sum += magnitude;
                largest = std::max(largest, magnitude);
            } else
                isSmall = false;
        };
        for (std::size_t i = 0; i < myXs.size(); ++i) {
            if ((xz[i] = Z.myInteger(ConstRawPtr(myXs[i]->myCoeff))) == nullptr)
                return false;
            scan(xz[i], xbits, xsum, xmax);
        }
        for (std::size_t j = 0; j < myYs.size(); ++j) {
            if ((yz[j] = Z.myInteger(ConstRawPtr(myYs[j]->myCoeff))) == nullptr)
                return false;
            scan(yz[j], ybits, ysum, ymax);
        }
        // A slot sums at most one product for each term of x (and for each term of y), so
        // every partial sum of a slot is at most min(|x|_1 * max|y|, max|x| * |y|_1).
        const bool isWord = isSmall && std::min(SaturatedProduct(xsum, ymax),
                                                SaturatedProduct(ysum, xmax)) < (UInt128(1) << 63);
        const int xl = isWord ? 1 : static_cast<int>((xbits + ourDigitBits - 1) / ourDigitBits);
        const int yl = isWord ? 1 : static_cast<int>((ybits + ourDigitBits - 1) / ourDigitBits);
        if (xl > ourDigitMaxLimbs || yl > ourDigitMaxLimbs)
            return false;
        std::vector<BoxShape> shapes(myGroups.size());
        std::uint64_t largest = 0;
        for (std::size_t k = 0; k < myGroups.size(); ++k) {
            if (!myBoxShape(myGroups[k], shapes[k]))
                return false;
            largest = std::max(largest, shapes[k].size);
        }
        const bool isNarrow = std::max(xmax, ymax) < (std::uint64_t{1} << 31);
        const DigitKernelFn kernel = isWord ? WordKernel(isNarrow) : DigitKernel(xl, yl, isSigned);
        // Limb k of |z| (or z itself, a word, for the word sums).
        const auto limbOf = [isWord](mpz_srcptr z, int k) {
            if (isWord) {
                std::int64_t v = 0;
                (void)IntegerCoeffs::IsSmall(v, z);
                return static_cast<std::uint64_t>(v);
            }
            const std::int64_t limb =
                Limb(z, static_cast<std::size_t>(k), static_cast<std::size_t>(ourDigitBits));
            return static_cast<std::uint64_t>(limb < 0 ? -limb : limb);
        };
        // The limbs of the terms of x, their signs, and the limbs of the terms of y with
        // the sign in bit 63 of the first (for the digit sums).
        std::vector<std::uint64_t> xm(myXs.size() * static_cast<std::size_t>(xl));
        std::vector<std::uint8_t> xNegative(myXs.size());
        std::vector<std::uint64_t> ym(myYs.size() * static_cast<std::size_t>(yl));
        for (std::size_t i = 0; i < myXs.size(); ++i) {
            for (int k = 0; k < xl; ++k)
                xm[i * static_cast<std::size_t>(xl) + static_cast<std::size_t>(k)] =
                    limbOf(xz[i], k);
            xNegative[i] = mpz_sgn(xz[i]) < 0 ? 1 : 0;
        }
        for (std::size_t j = 0; j < myYs.size(); ++j)
            for (int l = 0; l < yl; ++l) {
                std::uint64_t v = limbOf(yz[j], l);
                if (!isWord && l == 0 && mpz_sgn(yz[j]) < 0)
                    v |= std::uint64_t{1} << 63;
                ym[j * static_cast<std::size_t>(yl) + static_cast<std::size_t>(l)] = v;
            }
        // The digits of a slot: one per 52 bits of a limb product, and one more that takes
        // only carries; or the one word.
        const int nd = isWord ? 1 : xl + yl + 1;
        // NB: each x term adds at most 2 min(xl, yl) values below 2^52 to a digit of a slot,
        // and a digit starts below 2^52 after carries: this many x terms keep a signed digit
        // below 2^63, an unsigned one below 2^64.  The word sums never carry.
        const std::size_t carryPeriod =
            isWord ? std::numeric_limits<std::size_t>::max() / 2
                   : (isSigned ? 2046 : 4094) / static_cast<std::size_t>(2 * std::min(xl, yl));
        // The slots added to since the last carries.
        std::size_t touchedFrom = std::numeric_limits<std::size_t>::max();
        std::size_t touchedTo = 0;
        std::vector<std::int64_t> digits(static_cast<std::size_t>(nd) * (largest + ourDigitSlack),
                                         0);
        std::vector<std::vector<std::uint64_t>> ycopy(static_cast<std::size_t>(yl));
        std::vector<const std::uint64_t*> ybase(static_cast<std::size_t>(yl));
        std::vector<std::uint64_t> firsts;
        // The pieces of a run of y: where each starts in order, its length, its first slot;
        // the first slots in the order of the copies.
        std::vector<std::size_t> pieceOf;
        std::vector<std::uint32_t> pieceLength;
        std::vector<std::uint64_t> sortedFirsts;
        // Where each tile of pieces (and of x terms) starts, and one past the last.
        std::vector<std::size_t> yTiles;
        std::vector<std::size_t> xTiles;
        std::vector<std::size_t> order;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> segments;
        std::vector<std::uint64_t> rows;
        std::vector<std::uint64_t> runLimbs;
        std::vector<std::uint8_t> runNegative;
        std::uint64_t xTileTop = 0;
        std::vector<std::uint32_t> entries;
        std::vector<std::uint64_t> words(static_cast<std::size_t>(nd * ourDigitBits / 64 + 2));
        Poly result(myC);
        for (std::size_t gi = 0; gi < myGroups.size(); ++gi) {
            const Group& g = myGroups[gi];
            const BoxShape& shape = shapes[gi];
            const auto size = static_cast<std::size_t>(shape.size);
            const std::size_t pitch = size + ourDigitSlack;
            // The x terms added since the last carries.
            std::size_t pending = 0;
            touchedFrom = std::numeric_limits<std::size_t>::max();
            touchedTo = 0;
            for (const auto& [a, b] : g) {
                const Run& xr = myXRuns[a];
                const Run& yr = myYRuns[b];
                // The y segments cut into pieces of eight slots, in the term order (their
                // first slots decrease), then in tiles whose first slots lie within
                // ourDigitTile of each other; likewise the x terms.  Each x tile times each y
                // tile adds to slots within 2 ourDigitTile + 8 of each other, which stay in
                // the cache.  NB: within a tile the pieces of neighbouring
                // segments may overlap, and one piece's loads would then meet the stores of
                // the piece before, still in flight; with few pieces, so would consecutive x
                // terms: within a tile both go in an interleaved order.
                myBoxSegments(shape, myYEntries, yr, order, segments);
                pieceOf.clear();
                pieceLength.clear();
                firsts.clear();
                std::size_t done = 0;
                for (const auto& [first, length] : segments) {
                    // NB: from the top of the segment down, so that the first slots decrease.
                    for (std::uint32_t to = length; to > 0; to -= std::min<std::uint32_t>(8, to)) {
                        const std::uint32_t from = to - std::min<std::uint32_t>(8, to);
                        pieceOf.push_back(done + from);
                        pieceLength.push_back(to - from);
                        firsts.push_back(first + from);
                    }
                    done += length;
                }
                const std::size_t pieces = firsts.size();
                yTiles.clear();
                for (std::size_t p = 0; p < pieces; ++p)
                    if (p == 0 || firsts[yTiles.back()] - firsts[p] >= ourDigitTile)
                        yTiles.push_back(p);
                yTiles.push_back(pieces);
                sortedFirsts.clear();
                for (int l = 0; l < yl; ++l)
                    ycopy[static_cast<std::size_t>(l)].assign(8 * pieces, 0);
                for (std::size_t tile = 0; tile + 1 < yTiles.size(); ++tile)
                    for (std::size_t phase = 0; phase < ourDigitPhases; ++phase)
                        for (std::size_t p = yTiles[tile] + phase; p < yTiles[tile + 1];
                             p += ourDigitPhases) {
                            const std::size_t q = sortedFirsts.size();
                            sortedFirsts.push_back(firsts[p]);
                            for (std::size_t t = 0; t < pieceLength[p]; ++t) {
                                const std::size_t j = order[pieceOf[p] + t];
                                for (int l = 0; l < yl; ++l) {
                                    ycopy[static_cast<std::size_t>(l)][8 * q + t] =
                                        ym[j * static_cast<std::size_t>(yl) +
                                           static_cast<std::size_t>(l)];
                                }
                            }
                        }
                // The x tiles, each of at most carryPeriod terms.
                const std::size_t runLength = xr.myEnd - xr.myBegin;
                xTiles.clear();
                for (std::size_t i = 0; i < runLength; ++i) {
                    const std::uint64_t offset = myBoxOffset(shape, myXEntries, xr.myBegin + i);
                    if (i == 0 || xTileTop - offset >= ourDigitTile ||
                        i - xTiles.back() == carryPeriod) {
                        xTiles.push_back(i);
                        xTileTop = offset;
                    }
                }
                xTiles.push_back(runLength);
                rows.clear();
                runLimbs.clear();
                runNegative.clear();
                for (std::size_t tile = 0; tile + 1 < xTiles.size(); ++tile)
                    for (std::size_t phase = 0; phase < ourDigitPhases; ++phase)
                        for (std::size_t i = xr.myBegin + xTiles[tile] + phase;
                             i < xr.myBegin + xTiles[tile + 1]; i += ourDigitPhases) {
                            // NB: the x offset may lie below base; only the sum with a y
                            // offset is a slot.
                            rows.push_back(myBoxOffset(shape, myXEntries, i) - shape.base);
                            for (int k = 0; k < xl; ++k)
                                runLimbs.push_back(xm[i * static_cast<std::size_t>(xl) +
                                                      static_cast<std::size_t>(k)]);
                            runNegative.push_back(xNegative[i]);
                        }
                // The slots this run pair adds to: every product lies in the box, at most
                // seven slots beyond the last.
                std::uint64_t xLow = std::numeric_limits<std::uint64_t>::max();
                std::uint64_t xHigh = 0;
                for (std::size_t i = xr.myBegin; i < xr.myEnd; ++i) {
                    const std::uint64_t offset = myBoxOffset(shape, myXEntries, i);
                    xLow = std::min(xLow, offset);
                    xHigh = std::max(xHigh, offset);
                }
                const auto [yLow, yHigh] = std::minmax_element(firsts.begin(), firsts.end());
                const auto runFrom = static_cast<std::size_t>(xLow + *yLow - shape.base);
                const auto runTo = static_cast<std::size_t>(xHigh + *yHigh - shape.base) + 8;
                for (std::size_t xt = 0; xt + 1 < xTiles.size(); ++xt) {
                    const std::size_t count = xTiles[xt + 1] - xTiles[xt];
                    if (pending + count > carryPeriod) {
                        PropagateDigitCarries(digits.data(), pitch, nd, touchedFrom, touchedTo,
                                              isSigned);
                        pending = 0;
                        touchedFrom = std::numeric_limits<std::size_t>::max();
                        touchedTo = 0;
                    }
                    touchedFrom = std::min(touchedFrom, runFrom);
                    touchedTo = std::max(touchedTo, runTo);
                    const std::size_t i = xTiles[xt];
                    const DigitRows xs{&rows[i], &runLimbs[i * static_cast<std::size_t>(xl)],
                                       &runNegative[i], count};
                    for (std::size_t yt = 0; yt + 1 < yTiles.size(); ++yt) {
                        const std::size_t p = yTiles[yt];
                        for (int l = 0; l < yl; ++l)
                            ybase[static_cast<std::size_t>(l)] =
                                ycopy[static_cast<std::size_t>(l)].data() + 8 * p;
                        kernel(digits.data(), pitch, xs, &sortedFirsts[p], yTiles[yt + 1] - p,
                               ybase.data());
                    }
                    pending += count;
                }
            }
            // The slots in decreasing order, which is the term order; each nonzero sum becomes
            // a term, and the digits are left zero.  NB: the entries of the slot are counted
            // down with it, a mixed-radix counter, instead of dividing by the strides.
            const auto L = static_cast<std::size_t>(myC.myArith().myNumIndets());
            entries.assign(shape.hi.begin(), shape.hi.end());
            entries[0] = shape.first;
            for (std::size_t slot = size; slot-- > 0;) {
                bool isZero = true;
                for (int m = 0; m < nd; ++m)
                    isZero = isZero && digits[static_cast<std::size_t>(m) * pitch + slot] == 0;
                if (!isZero)
                    myAppendDigitSum(result, Z, digits.data() + slot, pitch, nd, isSigned, words,
                                     entries);
                for (std::size_t k = L - 1; k >= 1; --k) {
                    if (entries[k] > shape.lo[k]) {
                        --entries[k];
                        break;
                    }
                    entries[k] = shape.hi[k];
                }
            }
        }
        swap(ans, result);
        return true;
    }

    // Appends the term of a box slot whose order-vector entries are those given and whose
    // digit sums are digit[m*stride] (m < nd; one digit: the word sum itself), the digits zeroed;
    // false (nothing appended) when the sum is zero. isSigned false: the digits are unsigned words.
    bool myAppendDigitSum(Poly& result, const IntegerCoeffs& Z, std::int64_t* digit,
                          std::size_t stride, int nd, bool isSigned,
                          std::vector<std::uint64_t>& words,
                          const std::vector<std::uint32_t>& entries) const
    {
        if (nd == 1) {
            const std::int64_t v = digit[0];
            digit[0] = 0;
            if (v == 0)
                return false;
            Summand* t = myC.myNewSummand();
            Z.myAssign(RawPtr(t->myCoeff), v);
            myC.myArith().myCompress(Ctx::Ordv(t), entries);
            result.myAppendNewSummand(t);
            return true;
        }
        // The two's complement words of sum_m digit_m 2^(52m): the carries first, so that
        // every digit but the last lies in [0, 2^52) and the last holds the sign.
        std::uint64_t carry = 0;
        Int128 pending = 0;
        int pendingBits = 0;
        std::size_t n = 0;
        for (int m = 0; m < nd; ++m) {
            std::int64_t& d = digit[static_cast<std::size_t>(m) * stride];
            // NB: modulo 2^64; the caller's bounds make the true value a word, signed or
            // unsigned as the digits are.
            const std::uint64_t u = static_cast<std::uint64_t>(d) + carry;
            d = 0;
            std::int64_t v = 0;
            if (m + 1 < nd) {
                carry =
                    isSigned
                        ? static_cast<std::uint64_t>(static_cast<std::int64_t>(u) >> ourDigitBits)
                        : u >> ourDigitBits;
                v = static_cast<std::int64_t>(u & ourDigitMask);
            } else
                v = static_cast<std::int64_t>(u);
            pending += Int128{v} * (Int128{1} << pendingBits);
            pendingBits += ourDigitBits;
            while (pendingBits >= 64 && m + 1 < nd) {
                words[n++] = static_cast<std::uint64_t>(pending);
                pending >>= 64;
                pendingBits -= 64;
            }
        }
        while (n < words.size()) {
            words[n++] = static_cast<std::uint64_t>(pending);
            pending >>= 64;
        }
        const bool negative = (words.back() >> 63) != 0;
        if (negative) {
            std::uint64_t borrow = 1;
            for (std::uint64_t& w : words) {
                w = ~w + borrow;
                borrow = (borrow != 0 && w == 0) ? 1 : 0;
            }
        }
        std::size_t size = words.size();
        while (size > 0 && words[size - 1] == 0)
            --size;
        if (size == 0)
            return false;
        Summand* t = myC.myNewSummand();
        Z.myAssign(RawPtr(t->myCoeff), words.data(), size, negative);
        myC.myArith().myCompress(Ctx::Ordv(t), entries);
        result.myAppendNewSummand(t);
        return true;
    }

    // Integer coefficients of at most 62 bits whose sums of products fit a machine
    // accumulator: the products summed in 64-bit integers when every sum fits 63 bits, in
    // 128-bit integers when it fits 127.  False when a coefficient is not such an integer or a
    // sum may not fit.
    template <int W> bool myIntegerProduct(Poly& ans) const
    {
        const IntegerCoeffs Z(myC.myRing());
        std::vector<std::int64_t> xv;
        std::vector<std::int64_t> yv;
        std::uint64_t xmax = 0;
        std::uint64_t ymax = 0;
        UInt128 xsum = 0;
        UInt128 ysum = 0;
        std::int64_t v;
        for (const Summand* s : myXs) {
            if (!Z.myIsSmall(v, ConstRawPtr(s->myCoeff)))
                return false;
            xv.push_back(v);
            const auto magnitude = static_cast<std::uint64_t>(v < 0 ? -v : v);
            xmax = std::max(xmax, magnitude);
            xsum += magnitude;
        }
        for (const Summand* s : myYs) {
            if (!Z.myIsSmall(v, ConstRawPtr(s->myCoeff)))
                return false;
            yv.push_back(v);
            const auto magnitude = static_cast<std::uint64_t>(v < 0 ? -v : v);
            ymax = std::max(ymax, magnitude);
            ysum += magnitude;
        }
        // A slot sums at most one product for each term of x (and for each term of y), so
        // every partial sum of a slot is at most min(|x|_1 * max|y|, max|x| * |y|_1).
        const UInt128 bound = std::min(SaturatedProduct(xsum, ymax), SaturatedProduct(ysum, xmax));
        if (bound < (UInt128(1) << 63)) {
            myAccumulatedProduct<W, std::int64_t>(ans, Z, xv, yv);
            return true;
        }
        if (bound < (UInt128(1) << 127)) {
            myAccumulatedProduct<W, Int128>(ans, Z, xv, yv);
            return true;
        }
        return false;
    }

    // The product of the machine coefficients xv and yv of x and y summed in accumulators of
    // type Acc, which the caller has found wide enough for every sum.
    template <int W, typename Acc>
    void myAccumulatedProduct(Poly& ans, const IntegerCoeffs& Z,
                              const std::vector<std::int64_t>& xv,
                              const std::vector<std::int64_t>& yv) const
    {
        myCompute<W, Acc>(
            ans,
            [&xv, &yv](Acc& acc, bool, std::size_t i, std::size_t j) {
                AddProduct(acc, xv[i], yv[j]);
            },
            [this, &Z](ProductTable<W, Acc>& T, Poly& result) {
                myAppendSlots(T, result, [&Z](Summand* s, Acc acc) {
                    if (acc == 0)
                        return false;
                    Z.myAssign(RawPtr(s->myCoeff), acc);
                    return true;
                });
            },
            &xv, &yv, {});
    }

    // The limb of bits [k*B, (k+1)*B) of |z|, with the sign of z.  B <= 62.
    static std::int64_t Limb(mpz_srcptr z, std::size_t k, std::size_t B)
    {
        const std::size_t first = k * B;
        const std::size_t size = mpz_size(z);
        const std::size_t word = first / 64;
        const std::size_t shift = first % 64;
        if (word >= size)
            return 0;
        std::uint64_t v = mpz_getlimbn(z, static_cast<mp_size_t>(word)) >> shift;
        if (shift != 0 && shift + B > 64 && word + 1 < size)
            v |= mpz_getlimbn(z, static_cast<mp_size_t>(word + 1)) << (64 - shift);
        v &= (std::uint64_t{1} << B) - 1;
        const auto magnitude = static_cast<std::int64_t>(v);
        return mpz_sgn(z) < 0 ? -magnitude : magnitude;
    }

    // Integer coefficients too large for one machine accumulator: each coefficient is cut
    // into signed limbs of B bits, c = sum_k c_k 2^(kB), so that for each pair of limb
    // positions (k, l) the product of the limb polynomials sums exactly in a 128-bit or a
    // 192-bit accumulator, whichever needs fewer limb products for its cost; each pass's sums
    // are added, shifted by (k+l)B bits, into one fixed-width sum per term.  False when a
    // coefficient is not an integer.
    template <int W> bool myLimbProduct(Poly& ans) const
    {
        const IntegerCoeffs Z(myC.myRing());
        std::vector<const __mpz_struct*> xz(myXs.size());
        std::vector<const __mpz_struct*> yz(myYs.size());
        std::size_t xbits = 0;
        std::size_t ybits = 0;
        for (std::size_t i = 0; i < myXs.size(); ++i) {
            if ((xz[i] = Z.myInteger(ConstRawPtr(myXs[i]->myCoeff))) == nullptr)
                return false;
            xbits = std::max(xbits, mpz_sizeinbase(xz[i], 2));
        }
        for (std::size_t j = 0; j < myYs.size(); ++j) {
            if ((yz[j] = Z.myInteger(ConstRawPtr(myYs[j]->myCoeff))) == nullptr)
                return false;
            ybits = std::max(ybits, mpz_sizeinbase(yz[j], 2));
        }
        // At most min(len x, len y) products of two limbs meet in one slot.
        const auto countBits =
            static_cast<std::size_t>(BitLength(std::min(myXs.size(), myYs.size())));
        // NB: one bit spare per factor, for the sums of two limbs of the Karatsuba product;
        // limbs of 61 bits keep those sums within a machine word.
        const std::size_t B2 = std::min<std::size_t>(61, (124 - countBits) / 2);
        const std::size_t B3 = std::min<std::size_t>(61, (188 - countBits) / 2);
        const auto products = [xbits, ybits](std::size_t B) {
            const std::size_t xl = (xbits + B - 1) / B;
            const std::size_t yl = (ybits + B - 1) / B;
            if (xl == 1 || yl == 1)
                return xl * yl;
            const std::size_t L = std::max(xl, yl);
            return L * (L + 1) / 2;
        };
        // NB: a product added to a 192-bit accumulator costs about half as much again.
        if (2 * products(B2) <= 3 * products(B3))
            myLimbPasses<W, Int128>(ans, Z, xz, yz, xbits, ybits, B2);
        else
            myLimbPasses<W, Acc192>(ans, Z, xz, yz, xbits, ybits, B3);
        return true;
    }

    // The limb products of myLimbProduct with accumulators of type Acc and limbs of B bits.
    template <int W, typename Acc>
    void myLimbPasses(Poly& ans, const IntegerCoeffs& Z, const std::vector<const __mpz_struct*>& xz,
                      const std::vector<const __mpz_struct*>& yz, std::size_t xbits,
                      std::size_t ybits, std::size_t B) const
    {
        const std::size_t xlimbs = (xbits + B - 1) / B;
        const std::size_t ylimbs = (ybits + B - 1) / B;
        // Every sum of a term fits this many words with room for the carries of all the
        // shifted pieces added to it (each below 2^(2B + 2 + count bits) before its shift).
        const std::size_t words = ((xlimbs + ylimbs) * B + 3 * 64) / 64 + 1;
        // The terms of all passes: a table from order vectors to the index of their sum.
        ProductTable<W, std::uint32_t> index(
            std::min<std::size_t>(myXs.size() * myYs.size(), 1 << 16));
        std::vector<std::uint64_t> sums;
        std::uint32_t terms = 0;
        std::uint64_t scratch[3];
        // The product of two limb polynomials, its terms added with each (shift, sign) given.
        const auto pass = [&](const std::vector<std::int64_t>& xv,
                              const std::vector<std::int64_t>& yv,
                              const std::vector<std::pair<std::size_t, int>>& shifts) {
            const auto zero = [](const std::vector<std::int64_t>& v) {
                return std::all_of(v.begin(), v.end(), [](std::int64_t c) { return c == 0; });
            };
            if (zero(xv) || zero(yv))
                return;
            Poly unused(myC);
            myCompute<W, Acc>(
                unused,
                [&xv, &yv](Acc& acc, bool, std::size_t i, std::size_t j) {
                    AddProduct(acc, xv[i], yv[j]);
                },
                [&](ProductTable<W, Acc>& T, Poly&) {
                    T.myForEachSlot([&](const OrdvWord* key, const Acc& acc) {
                        if (acc == Acc{})
                            return;
                        bool isNew = false;
                        std::uint32_t& slot = index.myFind(key, isNew);
                        if (isNew) {
                            slot = terms++;
                            sums.resize(std::size_t{terms} * words, 0);
                        }
                        std::uint64_t* sum = &sums[std::size_t{slot} * words];
                        AccumulatorWords(scratch, acc);
                        for (const auto& [shift, sign] : shifts)
                            AddShifted(sum, words, scratch, shift, sign);
                    });
                },
                &xv, &yv, {});
        };
        const auto limbs = [B](const std::vector<const __mpz_struct*>& z, std::size_t k) {
            std::vector<std::int64_t> v(z.size());
            for (std::size_t i = 0; i < z.size(); ++i)
                v[i] = Limb(z[i], k, B);
            return v;
        };
        if (xlimbs == 1 || ylimbs == 1) {
            for (std::size_t k = 0; k < xlimbs; ++k) {
                const std::vector<std::int64_t> xv = limbs(xz, k);
                for (std::size_t l = 0; l < ylimbs; ++l)
                    pass(xv, limbs(yz, l), {{(k + l) * B, 1}});
            }
        } else {
            // Karatsuba on every pair of limb positions: x_k*y_l + x_l*y_k is
            // (x_k + x_l)*(y_k + y_l) - x_k*y_k - x_l*y_l, so L(L+1)/2 products serve instead of
            // L^2; the sums of two limbs take the spare bit that B leaves.
            const std::size_t L = std::max(xlimbs, ylimbs);
            std::vector<std::vector<std::int64_t>> xl;
            std::vector<std::vector<std::int64_t>> yl;
            for (std::size_t k = 0; k < L; ++k) {
                xl.push_back(limbs(xz, k));
                yl.push_back(limbs(yz, k));
            }
            for (std::size_t k = 0; k < L; ++k) {
                std::vector<std::pair<std::size_t, int>> shifts{{2 * k * B, 1}};
                for (std::size_t l = 0; l < L; ++l)
                    if (l != k)
                        shifts.emplace_back((k + l) * B, -1);
                pass(xl[k], yl[k], shifts);
            }
            std::vector<std::int64_t> xs(myXs.size());
            std::vector<std::int64_t> ys(myYs.size());
            for (std::size_t k = 0; k < L; ++k)
                for (std::size_t l = k + 1; l < L; ++l) {
                    for (std::size_t i = 0; i < xs.size(); ++i)
                        xs[i] = xl[k][i] + xl[l][i];
                    for (std::size_t j = 0; j < ys.size(); ++j)
                        ys[j] = yl[k][j] + yl[l][j];
                    pass(xs, ys, {{(k + l) * B, 1}});
                }
        }
        // The terms in decreasing order, each with its sum unless that vanished.
        Poly result(myC);
        std::vector<std::uint64_t> magnitude(words);
        for (auto* entry : index.mySortedSlots()) {
            const std::uint64_t* sum = &sums[std::size_t{entry->myAcc} * words];
            const bool negative = (sum[words - 1] >> 63) != 0;
            std::uint64_t carry = 1;
            for (std::size_t k = 0; k < words; ++k) {
                if (negative) {
                    const UInt128 t = UInt128{~sum[k]} + carry;
                    magnitude[k] = static_cast<std::uint64_t>(t);
                    carry = static_cast<std::uint64_t>(t >> 64);
                } else
                    magnitude[k] = sum[k];
            }
            std::size_t size = words;
            while (size > 0 && magnitude[size - 1] == 0)
                --size;
            if (size == 0)
                continue;
            Summand* t = myC.myNewSummand();
            Z.myAssign(RawPtr(t->myCoeff), magnitude.data(), size, negative);
            OrdvWord* v = Ctx::Ordv(t);
            for (int w = 0; w < W; ++w)
                v[w] = entry->myKey[w];
            result.myAppendNewSummand(t);
        }
        swap(ans, result);
    }

    // Any coefficient ring: one value of it per slot, owned by the table until collected.
    template <int W> void myRingProduct(Poly& ans) const
    {
        const RingBase& K = *myC.myRing().myRawPtr();
        RingElem tmp(myC.myRing());
        myCompute<W, void*>(
            ans,
            [&](void*& acc, bool isNew, std::size_t i, std::size_t j) {
                if (isNew)
                    acc = K.myNew().myRawPtr();
                (void)K.myAddMulIsZero(RawPtr(acc), raw(tmp), ConstRawPtr(myXs[i]->myCoeff),
                                       ConstRawPtr(myYs[j]->myCoeff));
            },
            [&](ProductTable<W, void*>& T, Poly& result) {
                myAppendSlots(T, result, [&K](Summand* s, void*& acc) {
                    if (K.myIsZero(ConstRawPtr(acc)))
                        return false;
                    std::swap(s->myCoeff, acc);
                    return true;
                });
            },
            // NB: the table frees the values its slots hold, on every path.
            [&K](void*& acc) {
                if (acc != nullptr)
                    K.myDelete(RawPtr(acc));
                acc = nullptr;
            });
    }

    const Ctx& myC;
    std::vector<const Summand*> myXs;
    std::vector<const Summand*> myYs;
    std::vector<Run> myXRuns;
    std::vector<Run> myYRuns;
    std::vector<Group> myGroups;
    std::vector<std::uint32_t> myXEntries;
    std::vector<std::uint32_t> myYEntries;
    std::vector<std::uint32_t> myXRunLo;
    std::vector<std::uint32_t> myXRunHi;
    std::vector<std::uint32_t> myYRunLo;
    std::vector<std::uint32_t> myYRunHi;
};

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_FASTPRODUCT_H
