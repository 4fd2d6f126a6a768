// The vector kernels of the box products over the integers: sums of products of 52-bit digits
// (or of machine words) of x terms with pieces of eight slots of y, on AVX-512 IFMA or on AVX2,
// the run-time check of the processor and the choice of a path, and the carries of the digit
// sums.
#ifndef ZARTA_POLYNOMIALS_DIGITKERNELS_H
#define ZARTA_POLYNOMIALS_DIGITKERNELS_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZARTA_DIGIT_PRODUCT 1
#endif

namespace Zarta::DistrMPolyNS {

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

// Whether this processor (and its operating system) has the 256-bit integer vector
// instructions.
inline bool HasAvx2() noexcept
{
#ifdef ZARTA_DIGIT_PRODUCT
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// The ways of summing the box products over the integers: the scalar loops (the machine and
// limb products, on every processor) or the vector kernels below.
enum class DigitPath : std::uint8_t
{
    Scalar,
    Avx2,
    Avx512Ifma
};

// Whether this processor can take the path.
inline bool HasDigitPath(DigitPath path) noexcept
{
    switch (path) {
    case DigitPath::Avx2:
        return HasAvx2();
    case DigitPath::Avx512Ifma:
        return HasDigitMultiplyAdd();
    default:
        return true;
    }
}

// The path every product takes when set (tests compare the paths), otherwise -1: the fastest
// this processor has.
inline std::atomic<int> ourForcedDigitPath{-1};

// The products the vector kernels have summed so far (a test checks that a path it forces is
// taken).
inline std::atomic<std::uint64_t> ourDigitProductRuns{0};

// Makes every product take the path (none: the fastest again); false, and nothing changed, when
// the processor lacks it.
inline bool ForceDigitPath(std::optional<DigitPath> path) noexcept
{
    if (path && !HasDigitPath(*path))
        return false;
    ourForcedDigitPath.store(path ? static_cast<int>(*path) : -1, std::memory_order_relaxed);
    return true;
}

// The path the products take now.
inline DigitPath ChosenDigitPath() noexcept
{
    if (!ourDigitProductAllowed.load(std::memory_order_relaxed))
        return DigitPath::Scalar;
    const int forced = ourForcedDigitPath.load(std::memory_order_relaxed);
    if (forced >= 0)
        return static_cast<DigitPath>(forced);
    if (HasDigitMultiplyAdd())
        return DigitPath::Avx512Ifma;
    return HasAvx2() ? DigitPath::Avx2 : DigitPath::Scalar;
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

// The first slot (its digit 0) that the products of an x term of the given row with a piece
// of the given first slot add to.  NB: a row is the x term's offset less the box's base modulo
// 2^64, and may lie below the box: only its sum with a first slot is a slot.  So the two are
// added as integers and a pointer is formed to that slot alone; a pointer to the row would lie
// outside the digits, which C++ leaves undefined.
inline std::int64_t* PieceSlots(std::int64_t* digits, std::uint64_t row,
                                std::uint64_t first) noexcept
{
    return digits + static_cast<std::size_t>(row + first);
}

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
        const std::uint64_t row = xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = PieceSlots(digits, row, firsts[p]);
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
        const std::uint64_t row = xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = PieceSlots(digits, row, firsts[p]);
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
        const std::uint64_t row = xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = PieceSlots(digits, row, firsts[p]);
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

template <bool Narrow, int Halves>
__attribute__((target("avx512f,avx512dq,avx512vl"))) void
AddWordPiecesHalves(std::int64_t* digits, std::size_t, const DigitRows& xs,
                    const std::uint64_t* firsts, std::size_t pieces, const std::uint64_t* const* y)
{
    static_assert(Halves == 1 || Halves == 2, "one or both halves of each piece");
    const std::uint64_t* const ys = y[0];
    for (std::size_t r = 0; r < xs.myCount; ++r) {
        const __m256i X = _mm256_set1_epi64x(static_cast<long long>(xs.myLimbs[r]));
        const std::uint64_t row = xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = PieceSlots(digits, row, firsts[p]);
            for (int h = 0; h < Halves; ++h) {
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

// The digit sums of AddDigitPieces on AVX2, which has no 52-bit multiply-add: four slots to a
// vector, and every 52-bit limb taken as two halves of 26 bits, whose products the 32-bit
// multiply gives exactly in 64 bits.  For limbs a = a1 2^26 + a0 and b = b1 2^26 + b0,
// a*b = (a0 b0 + (mid mod 2^26) 2^26) + (a1 b1 + floor(mid / 2^26)) 2^52 with
// mid = a0 b1 + a1 b0 < 2^53; the first part (below 2^53) of every limb pair with k+l = q is
// summed in A_q, the second (below 2^52 + 2^27) in B_q, and digit m then takes
// (A_m mod 2^52) + B_(m-1) + floor(A_(m-1) / 2^52): below 2^52 plus the high 52 bits of the
// value of position m-1, so below 2^52 (1 + min(XL, YL)), within the bound of the exact
// low and high parts that AddDigitPieces adds.  With two limbs or more on both sides, the
// products of the halves are summed instead by the position i+j of the halves, H_q
// (q < 2 ND - 1, each of at most 2 min(XL, YL) products below 2^52), and digit m takes
// (H_2m mod 2^52) + (H_(2m+1) mod 2^26) 2^26 + floor(H_(2m-1) / 2^26) + floor(H_(2m-2) / 2^52):
// below 2^53 + 2^29, within the bound 2^52 * 2 min(XL, YL) again, for fewer operations; so
// also for one limb on both sides, where digit 0 takes H_0 + (H_1 mod 2^26) 2^26 < 2^53 and
// digit 1 takes H_2 + floor(H_1 / 2^26) < 2^52 + 2^27.  The sign of the product, as in
// AddDigitPieces, decides whether the sum of each digit is added or subtracted.
template <int XL, int YL, bool Signed, int Halves>
__attribute__((target("avx2"))) void
AddDigitPiecesAvx2(std::int64_t* digits, std::size_t pitch, const DigitRows& xs,
                   const std::uint64_t* firsts, std::size_t pieces, const std::uint64_t* const* y)
{
    static_assert(Halves == 1 || Halves == 2, "one or both halves of each piece");
    constexpr int ND = XL + YL;
    constexpr std::uint64_t low26 = (std::uint64_t{1} << 26) - 1;
    const __m256i mask26 = _mm256_set1_epi64x(static_cast<long long>(low26));
    const __m256i mask52 = _mm256_set1_epi64x(static_cast<long long>(ourDigitMask));
    const __m256i zero = _mm256_setzero_si256();
    const std::uint64_t* ys[YL];
    for (int l = 0; l < YL; ++l)
        ys[l] = y[l];
    for (std::size_t r = 0; r < xs.myCount; ++r) {
        __m256i X0[XL];
        __m256i X1[XL];
        for (int k = 0; k < XL; ++k) {
            const std::uint64_t limb = xs.myLimbs[r * XL + k];
            X0[k] = _mm256_set1_epi64x(static_cast<long long>(limb & low26));
            X1[k] = _mm256_set1_epi64x(static_cast<long long>(limb >> 26));
        }
        const __m256i flip = _mm256_set1_epi64x(xs.myIsNegative[r] != 0 ? -1 : 0);
        const std::uint64_t row = xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = PieceSlots(digits, row, firsts[p]);
            for (int h = 0; h < Halves; ++h) {
                __m256i Y0[YL];
                __m256i Y1[YL];
                [[maybe_unused]] __m256i negative = zero;
                for (int l = 0; l < YL; ++l) {
                    const __m256i v =
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys[l] + 8 * p + 4 * h));
                    if (Signed && l == 0)
                        negative = _mm256_xor_si256(_mm256_cmpgt_epi64(zero, v), flip);
                    // NB: the multiply reads the low 32 bits of each word, bits 26 .. 57 of
                    // the limb, where the sign (bit 63) of limb 0 does not reach.
                    Y0[l] = _mm256_and_si256(v, mask26);
                    Y1[l] = _mm256_srli_epi64(v, 26);
                }
                __m256i T[ND];
                if constexpr ((XL >= 2 && YL >= 2) || (XL == 1 && YL == 1)) {
                    constexpr int NH = 2 * ND - 1;
                    __m256i H[NH];
                    for (int q = 0; q < NH; ++q)
                        H[q] = zero;
                    for (int k = 0; k < XL; ++k)
                        for (int l = 0; l < YL; ++l) {
                            const int q = 2 * (k + l);
                            H[q] = _mm256_add_epi64(H[q], _mm256_mul_epu32(X0[k], Y0[l]));
                            H[q + 1] = _mm256_add_epi64(H[q + 1], _mm256_mul_epu32(X0[k], Y1[l]));
                            H[q + 1] = _mm256_add_epi64(H[q + 1], _mm256_mul_epu32(X1[k], Y0[l]));
                            H[q + 2] = _mm256_add_epi64(H[q + 2], _mm256_mul_epu32(X1[k], Y1[l]));
                        }
                    for (int m = 0; m < ND; ++m) {
                        // NB: H_0 and H_(NH-1) are single products, below 2^52.
                        __m256i t =
                            m == 0 || m == ND - 1 ? H[2 * m] : _mm256_and_si256(H[2 * m], mask52);
                        if (2 * m + 1 < NH)
                            t = _mm256_add_epi64(
                                t, _mm256_slli_epi64(_mm256_and_si256(H[2 * m + 1], mask26), 26));
                        if (m > 0)
                            t = _mm256_add_epi64(t, _mm256_srli_epi64(H[2 * m - 1], 26));
                        if (m > 1)
                            t = _mm256_add_epi64(t, _mm256_srli_epi64(H[2 * m - 2], 52));
                        T[m] = t;
                    }
                } else {
                    __m256i A[ND - 1];
                    __m256i B[ND - 1];
                    for (int q = 0; q + 1 < ND; ++q)
                        A[q] = B[q] = zero;
                    for (int k = 0; k < XL; ++k)
                        for (int l = 0; l < YL; ++l) {
                            const __m256i mid = _mm256_add_epi64(_mm256_mul_epu32(X0[k], Y1[l]),
                                                                 _mm256_mul_epu32(X1[k], Y0[l]));
                            A[k + l] = _mm256_add_epi64(
                                A[k + l], _mm256_add_epi64(_mm256_mul_epu32(X0[k], Y0[l]),
                                                           _mm256_slli_epi64(
                                                               _mm256_and_si256(mid, mask26), 26)));
                            B[k + l] = _mm256_add_epi64(
                                B[k + l], _mm256_add_epi64(_mm256_mul_epu32(X1[k], Y1[l]),
                                                           _mm256_srli_epi64(mid, 26)));
                        }
                    for (int m = 0; m < ND; ++m) {
                        T[m] = m + 1 < ND ? _mm256_and_si256(A[m], mask52) : zero;
                        if (m > 0)
                            T[m] = _mm256_add_epi64(
                                T[m], _mm256_add_epi64(B[m - 1], _mm256_srli_epi64(A[m - 1], 52)));
                    }
                }
                for (int m = 0; m < ND; ++m) {
                    __m256i t = T[m];
                    if constexpr (Signed)
                        t = _mm256_sub_epi64(_mm256_xor_si256(t, negative), negative);
                    auto* const d = reinterpret_cast<__m256i*>(base + m * pitch + 4 * h);
                    _mm256_storeu_si256(d, _mm256_add_epi64(_mm256_loadu_si256(d), t));
                }
            }
        }
    }
}

// The word sums of AddWordPieces on AVX2, four slots to a vector.  Narrow: the product of
// the low halves, exact for coefficients below 2^31 in magnitude; otherwise the low word of
// the product from three 32-bit products, a0 b0 + (a1 b0 + a0 b1) 2^32 modulo 2^64, which is
// the product itself when it fits a signed word.
// The products of AddWordPiecesAvx2 (XHigh: X shifted right by 32 bits) and their sums into
// four slots.
template <bool Narrow>
__attribute__((target("avx2"), always_inline)) inline __m256i
WordProductAvx2(__m256i X, __m256i XHigh, __m256i Y)
{
    if constexpr (Narrow) {
        (void)XHigh;
        return _mm256_mul_epi32(X, Y);
    } else {
        const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(XHigh, Y),
                                               _mm256_mul_epu32(X, _mm256_srli_epi64(Y, 32)));
        return _mm256_add_epi64(_mm256_mul_epu32(X, Y), _mm256_slli_epi64(cross, 32));
    }
}

__attribute__((target("avx2"), always_inline)) inline void AddWordsAvx2(std::int64_t* slot,
                                                                        __m256i product)
{
    auto* const d = reinterpret_cast<__m256i*>(slot);
    _mm256_storeu_si256(d, _mm256_add_epi64(_mm256_loadu_si256(d), product));
}

template <bool Narrow, int Halves>
__attribute__((target("avx2"))) void
AddWordPiecesAvx2(std::int64_t* digits, std::size_t, const DigitRows& xs,
                  const std::uint64_t* firsts, std::size_t pieces, const std::uint64_t* const* y)
{
    static_assert(Halves == 1 || Halves == 2, "one or both halves of each piece");
    const std::uint64_t* const ys = y[0];
    // Two x terms at a time, each piece of y loaded once for both.  NB: their slots may
    // overlap; each sum is stored before the other is loaded, and the order of the exact sums
    // does not matter.
    std::size_t r = 0;
    for (; r + 1 < xs.myCount; r += 2) {
        const __m256i X0 = _mm256_set1_epi64x(static_cast<long long>(xs.myLimbs[r]));
        const __m256i X1 = _mm256_set1_epi64x(static_cast<long long>(xs.myLimbs[r + 1]));
        const __m256i X0High = _mm256_srli_epi64(X0, 32);
        const __m256i X1High = _mm256_srli_epi64(X1, 32);
        const std::uint64_t row0 = xs.myRow[r];
        const std::uint64_t row1 = xs.myRow[r + 1];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base0 = PieceSlots(digits, row0, firsts[p]);
            std::int64_t* const base1 = PieceSlots(digits, row1, firsts[p]);
            for (int h = 0; h < Halves; ++h) {
                const __m256i Y =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + 8 * p + 4 * h));
                AddWordsAvx2(base0 + 4 * h, WordProductAvx2<Narrow>(X0, X0High, Y));
                AddWordsAvx2(base1 + 4 * h, WordProductAvx2<Narrow>(X1, X1High, Y));
            }
        }
    }
    for (; r < xs.myCount; ++r) {
        const __m256i X = _mm256_set1_epi64x(static_cast<long long>(xs.myLimbs[r]));
        const __m256i XHigh = _mm256_srli_epi64(X, 32);
        const std::uint64_t row = xs.myRow[r];
        for (std::size_t p = 0; p < pieces; ++p) {
            std::int64_t* const base = PieceSlots(digits, row, firsts[p]);
            for (int h = 0; h < Halves; ++h) {
                const __m256i Y =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + 8 * p + 4 * h));
                AddWordsAvx2(base + 4 * h, WordProductAvx2<Narrow>(X, XHigh, Y));
            }
        }
    }
}

template <int XL, int YL>
DigitKernelFn DigitKernel(DigitPath path, bool isSigned, bool isShort) noexcept
{
    if (path == DigitPath::Avx2) {
        if (isShort)
            return isSigned ? &AddDigitPiecesAvx2<XL, YL, true, 1>
                            : &AddDigitPiecesAvx2<XL, YL, false, 1>;
        return isSigned ? &AddDigitPiecesAvx2<XL, YL, true, 2>
                        : &AddDigitPiecesAvx2<XL, YL, false, 2>;
    }
    return isSigned ? &AddDigitPieces<XL, YL, true> : &AddDigitPiecesHalves<XL, YL, false>;
}

// The kernel of the path (a vector one) for xl and yl limbs (each 1 .. ourDigitMaxLimbs);
// isShort: for pieces whose terms all lie in their first four slots (a kernel may still add to
// all eight).
inline DigitKernelFn DigitKernel(DigitPath path, int xl, int yl, bool isSigned,
                                 bool isShort) noexcept
{
    static_assert(ourDigitMaxLimbs == 3, "a kernel for every pair of limb counts");
    switch (3 * (xl - 1) + (yl - 1)) {
    case 0:
        return DigitKernel<1, 1>(path, isSigned, isShort);
    case 1:
        return DigitKernel<1, 2>(path, isSigned, isShort);
    case 2:
        return DigitKernel<1, 3>(path, isSigned, isShort);
    case 3:
        return DigitKernel<2, 1>(path, isSigned, isShort);
    case 4:
        return DigitKernel<2, 2>(path, isSigned, isShort);
    case 5:
        return DigitKernel<2, 3>(path, isSigned, isShort);
    case 6:
        return DigitKernel<3, 1>(path, isSigned, isShort);
    case 7:
        return DigitKernel<3, 2>(path, isSigned, isShort);
    default:
        return DigitKernel<3, 3>(path, isSigned, isShort);
    }
}

// The kernel of the word sums (AddWordPieces) of the path (a vector one); isShort: for pieces
// whose terms all lie in their first four slots, which it adds to only.
inline DigitKernelFn WordKernel(DigitPath path, bool isNarrow, bool isShort) noexcept
{
    if (path == DigitPath::Avx2) {
        if (isShort)
            return isNarrow ? &AddWordPiecesAvx2<true, 1> : &AddWordPiecesAvx2<false, 1>;
        return isNarrow ? &AddWordPiecesAvx2<true, 2> : &AddWordPiecesAvx2<false, 2>;
    }
    if (isShort)
        return isNarrow ? &AddWordPiecesHalves<true, 1> : &AddWordPiecesHalves<false, 1>;
    return isNarrow ? &AddWordPiecesHalves<true, 2> : &AddWordPiecesHalves<false, 2>;
}
#else
inline DigitKernelFn DigitKernel(DigitPath, int, int, bool, bool) noexcept
{
    return nullptr;
}

inline DigitKernelFn WordKernel(DigitPath, bool, bool) noexcept
{
    return nullptr;
}
#endif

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

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_DIGITKERNELS_H
