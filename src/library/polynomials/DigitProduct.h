// The long products over the integers summed in the boxes of their groups by the vector kernels,
// in machine words or in 52-bit digits.
#ifndef ZARTA_POLYNOMIALS_DIGITPRODUCT_H
#define ZARTA_POLYNOMIALS_DIGITPRODUCT_H

#include "polynomials/HashProduct.h"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Zarta::DistrMPolyNS {

// Integer coefficients summed in the boxes of the groups by vector kernels.  When every
// coefficient and every sum of products fits a signed word, a slot holds one word
// (AddWordPieces); otherwise, for coefficients of at most three 52-bit limbs, it holds one
// sum per digit of 52 bits, sum_m digit_m 2^(52m), whose carries are propagated before any
// digit sum could outgrow its word (AddDigitPieces).  False when the processor lacks the
// instructions, a coefficient is not such an integer, or some group's box is too large.
template <typename Ctx> template <int W> bool HashProduct<Ctx>::myDigitProduct(Poly& ans) const
{
    const DigitPath path = ChosenDigitPath();
    if (path == DigitPath::Scalar)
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
    const auto scan = [&isSigned, &isSmall](const __mpz_struct* z, std::size_t& bits, UInt128& sum,
                                            std::uint64_t& largest) {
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
        xz[i] = myXz[i];
        scan(xz[i], xbits, xsum, xmax);
    }
    for (std::size_t j = 0; j < myYs.size(); ++j) {
        yz[j] = myYz[j];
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
    const DigitKernelFn kernel =
        isWord ? WordKernel(path, isNarrow, false) : DigitKernel(path, xl, yl, isSigned, false);
    // The kernel of the short pieces, whose terms lie in their first half: most of the pieces
    // when the runs in the last indeterminate are short, as in a dense product of many.
    const DigitKernelFn shortKernel =
        isWord ? WordKernel(path, isNarrow, true) : DigitKernel(path, xl, yl, isSigned, true);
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
            xm[i * static_cast<std::size_t>(xl) + static_cast<std::size_t>(k)] = limbOf(xz[i], k);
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
    std::vector<std::int64_t> digits(static_cast<std::size_t>(nd) * (largest + ourDigitSlack), 0);
    std::vector<std::vector<std::uint64_t>> ycopy(static_cast<std::size_t>(yl));
    std::vector<const std::uint64_t*> ybase(static_cast<std::size_t>(yl));
    std::vector<std::uint64_t> firsts;
    // The pieces of a run of y: where each starts in order, its length, its first slot;
    // the first slots in the order of the copies.
    std::vector<std::size_t> pieceOf;
    std::vector<std::uint32_t> pieceLength;
    std::vector<std::uint64_t> sortedFirsts;
    // Where each tile of pieces (and of x terms) starts, and one past the last; where the
    // short pieces of each tile of pieces start.
    std::vector<std::size_t> yTiles;
    std::vector<std::size_t> yShort;
    std::vector<std::size_t> xTiles;
    std::vector<std::size_t> order;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> segments;
    std::vector<std::uint64_t> rows;
    std::vector<std::uint64_t> runLimbs;
    std::vector<std::uint8_t> runNegative;
    std::uint64_t xTileTop = 0;
    std::vector<std::uint32_t> entries;
    std::vector<std::uint64_t> words(static_cast<std::size_t>(nd * ourDigitBits / 64 + 2));
    // NB: every buffer of one run pair is made at its largest size here, once, instead of
    // growing among the allocations of the terms of the product, where each reallocation of a
    // large buffer makes the allocator sort the small blocks freed so far.
    std::size_t longestX = 0;
    std::size_t longestY = 0;
    for (const Run& r : myXRuns)
        longestX = std::max<std::size_t>(longestX, r.myEnd - r.myBegin);
    for (const Run& r : myYRuns)
        longestY = std::max<std::size_t>(longestY, r.myEnd - r.myBegin);
    for (std::vector<std::uint64_t>& copy : ycopy)
        copy.reserve(8 * longestY);
    for (auto* v : {&pieceOf, &yTiles, &yShort, &xTiles, &order})
        v->reserve(std::max(longestX, longestY) + 1);
    pieceLength.reserve(longestY);
    firsts.reserve(longestY);
    sortedFirsts.reserve(longestY);
    segments.reserve(longestY);
    rows.reserve(longestX);
    runLimbs.reserve(longestX * static_cast<std::size_t>(xl));
    runNegative.reserve(longestX);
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
            yShort.clear();
            for (int l = 0; l < yl; ++l)
                ycopy[static_cast<std::size_t>(l)].assign(8 * pieces, 0);
            // NB: within a tile the long pieces first, then the short ones, each interleaved.
            for (std::size_t tile = 0; tile + 1 < yTiles.size(); ++tile)
                for (const bool isShortPass : {false, true}) {
                    if (isShortPass)
                        yShort.push_back(sortedFirsts.size());
                    for (std::size_t phase = 0; phase < ourDigitPhases; ++phase)
                        for (std::size_t p = yTiles[tile] + phase; p < yTiles[tile + 1];
                             p += ourDigitPhases) {
                            if ((pieceLength[p] <= 4) != isShortPass)
                                continue;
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
                        // NB: the row is the x offset less the base modulo 2^64, which
                        // may lie below the box; the kernels add it to a first slot as
                        // integers and form a pointer to their sum only (PieceSlots).
                        rows.push_back(myBoxOffset(shape, myXEntries, i) - shape.base);
                        for (int k = 0; k < xl; ++k)
                            runLimbs.push_back(
                                xm[i * static_cast<std::size_t>(xl) + static_cast<std::size_t>(k)]);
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
                myPoll.myCount((xTiles[xt + 1] - xTiles[xt]) * (yr.myEnd - yr.myBegin));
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
                    const std::size_t bounds[3] = {yTiles[yt], yShort[yt], yTiles[yt + 1]};
                    for (int part = 0; part < 2; ++part) {
                        const std::size_t p = bounds[part];
                        if (bounds[part + 1] == p)
                            continue;
                        for (int l = 0; l < yl; ++l)
                            ybase[static_cast<std::size_t>(l)] =
                                ycopy[static_cast<std::size_t>(l)].data() + 8 * p;
                        (part == 0 ? kernel : shortKernel)(digits.data(), pitch, xs,
                                                           &sortedFirsts[p], bounds[part + 1] - p,
                                                           ybase.data());
                    }
                }
                pending += count;
            }
        }
        // The slots in decreasing order, which is the term order; each nonzero sum becomes
        // a term, and the digits are left zero.  NB: the entries of the slot are counted
        // down with it, a mixed-radix counter, instead of dividing by the strides: the last
        // entry (stride 1) along each row of the box, the others once per row, since most
        // slots of a box are empty.
        const auto L = static_cast<std::size_t>(myC.myArith().myNumIndets());
        const std::size_t last = L - 1;
        const auto rowLength = static_cast<std::size_t>(shape.hi[last] - shape.lo[last]) + 1;
        entries.assign(shape.hi.begin(), shape.hi.end());
        if (shape.from == 1)
            entries[0] = shape.first;
        for (std::size_t rowEnd = size; rowEnd >= rowLength; rowEnd -= rowLength) {
            for (std::size_t i = 0; i < rowLength; ++i) {
                const std::size_t slot = rowEnd - 1 - i;
                bool isZero = true;
                for (int m = 0; m < nd; ++m)
                    isZero = isZero && digits[static_cast<std::size_t>(m) * pitch + slot] == 0;
                if (isZero)
                    continue;
                entries[last] = shape.hi[last] - static_cast<std::uint32_t>(i);
                myAppendDigitSum(result, Z, digits.data() + slot, pitch, nd, isSigned, words,
                                 entries);
            }
            entries[last] = shape.hi[last];
            for (std::size_t k = last; k-- > shape.from;) {
                if (entries[k] > shape.lo[k]) {
                    --entries[k];
                    break;
                }
                entries[k] = shape.hi[k];
            }
        }
    }
    swap(ans, result);
    ourDigitProductRuns.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Appends the term of a box slot whose order-vector entries are those given and whose
// digit sums are digit[m*stride] (m < nd; one digit: the word sum itself), the digits zeroed;
// false (nothing appended) when the sum is zero. isSigned false: the digits are unsigned words.
template <typename Ctx>
bool HashProduct<Ctx>::myAppendDigitSum(Poly& result, const IntegerCoeffs& Z, std::int64_t* digit,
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
            carry = isSigned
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

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_DIGITPRODUCT_H
