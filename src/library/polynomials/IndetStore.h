// The indeterminates of a polynomial ring, made on demand: a ring of many indeterminates would
// otherwise store n polynomials of n exponents each when it is made.
#ifndef ZARTA_POLYNOMIALS_INDETSTORE_H
#define ZARTA_POLYNOMIALS_INDETSTORE_H

#include "Zarta/ring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zarta {

// Holds x_i once it was asked for, and all of them once the whole list was asked for.  The
// ring that owns the store gives it the maker of x_i and the discount of the holders that the
// stored elements add to the ring (RingBase::myDiscountStoredElems).  NB: the ring declares the
// store after its pools, so that the elements are destroyed first.  Used, like its ring, by one
// thread at a time.
class IndetStore
{
public:
    using Maker = std::function<RingElem(std::int32_t)>;
    using Discount = std::function<void(std::int32_t)>;

    IndetStore(std::int32_t NumIndets, Maker make, Discount discount);
    IndetStore(const IndetStore&) = delete;
    IndetStore& operator=(const IndetStore&) = delete;
    ~IndetStore();

    // x_i, made on its first request.  Precondition: 0 <= i < NumIndets.
    const RingElem& myIndet(std::int32_t i) const;
    // All of them in index order, made on the first call: quadratic in NumIndets, so the loop
    // polls the library's interrupt (InterruptReceived, nothing kept), and a list that cannot
    // fit in the machine's memory is refused first (CheckAllIndetsFit, where "indets(P)").
    const std::vector<RingElem>& myIndets() const;

private:
    const std::int32_t myNumIndets;
    const Maker myMake;
    const Discount myDiscount;
    mutable std::vector<std::unique_ptr<RingElem>> mySingle;
    mutable std::unique_ptr<std::vector<RingElem>> myAll;
};

// The free-text error "The list of all N indeterminates would not fit in memory: ..." (with
// where) when N indeterminates of N exponents of 4 bytes each exceed UsableBytes.
void CheckAllIndetsFit(std::int32_t NumIndets, std::uint64_t UsableBytes, const char* where);

} // namespace Zarta

#endif // ZARTA_POLYNOMIALS_INDETSTORE_H
