// The long products over the integers in machine accumulators, 64-bit or 128-bit as the 1-norms
// of the factors allow, or with the coefficients cut into limbs whose products are summed in
// 128-bit or 192-bit accumulators and added, shifted, into one wide sum per term, or, for
// larger coefficients, summed by GMP.
#ifndef ZARTA_POLYNOMIALS_LIMBPRODUCT_H
#define ZARTA_POLYNOMIALS_LIMBPRODUCT_H

#include "polynomials/HashProduct.h"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Zarta::DistrMPolyNS {

// Integer coefficients of at most 62 bits whose sums of products fit a machine
// accumulator: the products summed in 64-bit integers when every sum fits 63 bits, in
// 128-bit integers when it fits 127.  False when a coefficient is not such an integer or a
// sum may not fit.
template <typename Ctx> template <int W> bool HashProduct<Ctx>::myIntegerProduct(Poly& ans) const
{
    const IntegerCoeffs Z(myC.myRing());
    std::vector<std::int64_t> xv;
    std::vector<std::int64_t> yv;
    std::uint64_t xmax = 0;
    std::uint64_t ymax = 0;
    UInt128 xsum = 0;
    UInt128 ysum = 0;
    std::int64_t v;
    for (const mpz_srcptr z : myXz) {
        if (!IntegerCoeffs::IsSmall(v, z))
            return false;
        xv.push_back(v);
        const auto magnitude = static_cast<std::uint64_t>(v < 0 ? -v : v);
        xmax = std::max(xmax, magnitude);
        xsum += magnitude;
    }
    for (const mpz_srcptr z : myYz) {
        if (!IntegerCoeffs::IsSmall(v, z))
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
template <typename Ctx>
template <int W, typename Acc>
void HashProduct<Ctx>::myAccumulatedProduct(Poly& ans, const IntegerCoeffs& Z,
                                            const std::vector<std::int64_t>& xv,
                                            const std::vector<std::int64_t>& yv) const
{
    myCompute<W, Acc>(
        ans,
        [&xv, &yv](Acc& acc, bool, std::size_t i, std::size_t j) { AddProduct(acc, xv[i], yv[j]); },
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
template <typename Ctx>
std::int64_t HashProduct<Ctx>::Limb(mpz_srcptr z, std::size_t k, std::size_t B)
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
// are added, shifted by (k+l)B bits, into one fixed-width sum per term.  False when that does
// not pay: too many limbs, or a group without a box.
// The most limb products per term pair for which the limb passes are faster than GMP's
// products (measured on dense products of coefficients of 64 to 1500 bits: 21 at 6 limbs).
constexpr std::size_t ourLimbProductMaxPasses = 21;

template <typename Ctx> template <int W> bool HashProduct<Ctx>::myLimbProduct(Poly& ans) const
{
    const IntegerCoeffs Z(myC.myRing());
    std::vector<const __mpz_struct*> xz(myXs.size());
    std::vector<const __mpz_struct*> yz(myYs.size());
    std::size_t xbits = 0;
    std::size_t ybits = 0;
    for (std::size_t i = 0; i < myXs.size(); ++i) {
        xz[i] = myXz[i];
        xbits = std::max(xbits, mpz_sizeinbase(xz[i], 2));
    }
    for (std::size_t j = 0; j < myYs.size(); ++j) {
        yz[j] = myYz[j];
        ybits = std::max(ybits, mpz_sizeinbase(yz[j], 2));
    }
    // At most min(len x, len y) products of two limbs meet in one slot.
    const auto countBits = static_cast<std::size_t>(BitLength(std::min(myXs.size(), myYs.size())));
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
    // NB: the passes pay only where their products are summed in boxes, and while they are
    // few: each pass adds its sums, shifted, into the wide sum of every term, which grows with
    // the square of the limbs, and a pass through the hash table costs a lookup for every
    // term pair.  Otherwise GMP's products are faster (and far faster for large coefficients).
    if (std::min(products(B2), products(B3)) > ourLimbProductMaxPasses)
        return false;
    BoxShape shape;
    for (const Group& g : myGroups)
        if (!myBoxShape(g, shape))
            return false;
    // NB: a product added to a 192-bit accumulator costs about half as much again.
    if (2 * products(B2) <= 3 * products(B3))
        myLimbPasses<W, Int128>(ans, Z, xz, yz, xbits, ybits, B2);
    else
        myLimbPasses<W, Acc192>(ans, Z, xz, yz, xbits, ybits, B3);
    return true;
}

// The limb products of myLimbProduct with accumulators of type Acc and limbs of B bits.
template <typename Ctx>
template <int W, typename Acc>
void HashProduct<Ctx>::myLimbPasses(Poly& ans, const IntegerCoeffs& Z,
                                    const std::vector<const __mpz_struct*>& xz,
                                    const std::vector<const __mpz_struct*>& yz, std::size_t xbits,
                                    std::size_t ybits, std::size_t B) const
{
    const std::size_t xlimbs = (xbits + B - 1) / B;
    const std::size_t ylimbs = (ybits + B - 1) / B;
    // Every sum of a term fits this many words with room for the carries of all the
    // shifted pieces added to it (each below 2^(2B + 2 + count bits) before its shift).
    const std::size_t words = ((xlimbs + ylimbs) * B + 3 * 64) / 64 + 1;
    // The terms of all passes: a table from order vectors to the index of their sum.
    ProductTable<W, std::uint32_t> index(std::min<std::size_t>(myXs.size() * myYs.size(), 1 << 16));
    std::vector<std::uint64_t> sums;
    std::uint32_t terms = 0;
    std::uint64_t scratch[3];
    // The product of two limb polynomials, its terms added with each (shift, sign) given.
    const auto pass = [&](const std::vector<std::int64_t>& xv, const std::vector<std::int64_t>& yv,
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

// Integer coefficients of any size: the products summed by GMP, one integer per slot owned by
// the table until collected.
template <typename Ctx> template <int W> void HashProduct<Ctx>::myBigIntegerProduct(Poly& ans) const
{
    const IntegerCoeffs Z(myC.myRing());
    myCompute<W, __mpz_struct>(
        ans,
        [this](__mpz_struct& acc, bool isNew, std::size_t i, std::size_t j) {
            if (isNew)
                mpz_init(&acc);
            mpz_addmul(&acc, myXz[i], myYz[j]);
        },
        [this, &Z](ProductTable<W, __mpz_struct>& T, Poly& result) {
            myAppendSlots(T, result, [&Z](Summand* s, __mpz_struct& acc) {
                if (mpz_sgn(&acc) == 0)
                    return false;
                Z.mySwap(RawPtr(s->myCoeff), &acc);
                return true;
            });
        },
        // NB: the table clears the integers its slots hold, on every path.
        [](__mpz_struct& acc) { mpz_clear(&acc); });
}

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_LIMBPRODUCT_H
