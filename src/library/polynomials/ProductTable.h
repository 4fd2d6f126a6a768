// The open-addressing table of the long products: order vectors of a fixed number of words
// mapped to accumulators.
#ifndef ZARTA_POLYNOMIALS_PRODUCTTABLE_H
#define ZARTA_POLYNOMIALS_PRODUCTTABLE_H

#include "polynomials/DistrMPoly.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Zarta::DistrMPolyNS {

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

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_PRODUCTTABLE_H
