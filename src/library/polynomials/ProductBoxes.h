// The box sums of the long products: a group whose products span a small box of order vectors is
// summed there by direct addressing instead of in the hash table.
#ifndef ZARTA_POLYNOMIALS_PRODUCTBOXES_H
#define ZARTA_POLYNOMIALS_PRODUCTBOXES_H

#include "polynomials/HashProduct.h"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Zarta::DistrMPolyNS {

// The box of group g; false when it is too large to be worth summing in (more than a few
// slots per term pair, or beyond 2^22 slots).
template <typename Ctx> bool HashProduct<Ctx>::myBoxShape(const Group& g, BoxShape& box) const
{
    const std::int32_t L = myC.myArith().myNumIndets();
    if (L < 2)
        return false;
    box.lo.assign(static_cast<std::size_t>(L), 0xFFFFFFFFu);
    box.hi.assign(static_cast<std::size_t>(L), 0);
    const std::int32_t from = myFirstIsFixed ? 1 : 0;
    box.from = static_cast<std::size_t>(from);
    box.first = myXRuns[g.front().first].myValue + myYRuns[g.front().second].myValue;
    std::size_t pairs = 0;
    for (const auto& [a, b] : g) {
        const Run& xr = myXRuns[a];
        const Run& yr = myYRuns[b];
        // NB: a box without entry 0 holds only products that share it.
        if (from == 1 && xr.myValue + yr.myValue != box.first)
            return false;
        pairs += (xr.myEnd - xr.myBegin) * (yr.myEnd - yr.myBegin);
        for (std::int32_t k = from; k < L; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            const auto n = static_cast<std::size_t>(L);
            box.lo[uk] = std::min(box.lo[uk], myXRunLo[a * n + uk] + myYRunLo[b * n + uk]);
            box.hi[uk] = std::max(box.hi[uk], myXRunHi[a * n + uk] + myYRunHi[b * n + uk]);
        }
    }
    box.stride.assign(static_cast<std::size_t>(L), 1);
    box.size = 1;
    for (std::int32_t k = L - 1; k >= from; --k) {
        const auto uk = static_cast<std::size_t>(k);
        box.stride[uk] = box.size;
        box.size *= box.hi[uk] - box.lo[uk] + 1;
        if (box.size > (std::uint64_t{1} << 22))
            return false;
    }
    if (box.size > 4 * pairs + 4096)
        return false;
    box.base = 0;
    for (std::int32_t k = from; k < L; ++k)
        box.base += box.lo[static_cast<std::size_t>(k)] * box.stride[static_cast<std::size_t>(k)];
    return true;
}

// The offset in a box of term i of x or y, whose entries are those given (entries 1 .. L-1
// times the strides).
template <typename Ctx>
std::uint64_t HashProduct<Ctx>::myBoxOffset(const BoxShape& box,
                                            const std::vector<std::uint32_t>& entries,
                                            std::size_t i) const
{
    const auto L = static_cast<std::size_t>(myC.myArith().myNumIndets());
    std::uint64_t o = 0;
    for (std::size_t k = box.from; k < L; ++k)
        o += entries[i * L + k] * box.stride[k];
    return o;
}

// The order vector of the slot of a box into key.
template <typename Ctx>
void HashProduct<Ctx>::myBoxKey(const BoxShape& box, std::uint64_t slot,
                                std::vector<std::uint32_t>& entries, OrdvWord* key) const
{
    const std::int32_t L = myC.myArith().myNumIndets();
    entries.resize(static_cast<std::size_t>(L));
    entries[0] = box.first;
    std::uint64_t rest = slot;
    for (auto uk = box.from; uk < static_cast<std::size_t>(L); ++uk) {
        entries[uk] = box.lo[uk] + static_cast<std::uint32_t>(rest / box.stride[uk]);
        rest %= box.stride[uk];
    }
    myC.myArith().myCompress(key, entries);
}

// The segments of consecutive slots that the terms of a run (of x or y) fall into (in a dense
// polynomial the last entry steps down by one from term to term): for each segment its
// first slot (offset, less nothing) and length, and the indices of its terms in slot
// order.
template <typename Ctx>
void HashProduct<Ctx>::myBoxSegments(
    const BoxShape& box, const std::vector<std::uint32_t>& entries, const Run& yr,
    std::vector<std::size_t>& order,
    std::vector<std::pair<std::uint64_t, std::uint32_t>>& segments) const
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
        segments.emplace_back(top - (end - j - 1), static_cast<std::uint32_t>(end - j));
        j = end;
    }
}

// One group by direct addressing in its box (myBoxShape).  False (nothing done) when the
// box is too large.  The slots are handed to collect as a table of the group's terms.
template <typename Ctx>
template <int W, typename Acc, typename C, typename Collect>
bool HashProduct<Ctx>::myBoxGroup(const Group& g, Poly& result, std::vector<Acc>& box,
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
    std::vector<std::pair<std::uint64_t, std::uint32_t>> segments; // first slot, length
    for (const auto& [a, b] : g) {
        const Run& xr = myXRuns[a];
        const Run& yr = myYRuns[b];
        myBoxSegments(shape, myYEntries, yr, order, segments);
        ycoef.clear();
        for (const std::size_t j : order)
            ycoef.push_back(yv[j]);
        for (std::size_t i = xr.myBegin; i < xr.myEnd; ++i) {
            myPoll.myCount(yr.myEnd - yr.myBegin);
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

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_PRODUCTBOXES_H
