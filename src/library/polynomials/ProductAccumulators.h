// The machine accumulators of the long products over the integers: 64-bit, 128-bit and 192-bit
// sums of products, their bounds, and the shifted addition of a sum into a wider one.
#ifndef ZARTA_POLYNOMIALS_PRODUCTACCUMULATORS_H
#define ZARTA_POLYNOMIALS_PRODUCTACCUMULATORS_H

#include "polynomials/IntegerCoeffs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Zarta::DistrMPolyNS {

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

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_PRODUCTACCUMULATORS_H
