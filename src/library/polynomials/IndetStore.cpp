// The indeterminates of a polynomial ring, made on demand.
#include "polynomials/IndetStore.h"

#include "Zarta/LibraryInterrupt.h"

#include <cstddef>
#include <utility>

namespace Zarta {

IndetStore::IndetStore(std::int32_t NumIndets, Maker make, Discount discount)
    : myNumIndets(NumIndets), myMake(std::move(make)), myDiscount(std::move(discount)),
      mySingle(static_cast<std::size_t>(NumIndets))
{}

IndetStore::~IndetStore() = default;

const RingElem& IndetStore::myIndet(std::int32_t i) const
{
    const std::size_t k = static_cast<std::size_t>(i);
    if (myAll)
        return (*myAll)[k];
    if (!mySingle[k]) {
        mySingle[k] = std::make_unique<RingElem>(myMake(i));
        myDiscount(1);
    }
    return *mySingle[k];
}

const std::vector<RingElem>& IndetStore::myIndets() const
{
    if (myAll)
        return *myAll;
    auto all = std::make_unique<std::vector<RingElem>>();
    all->reserve(static_cast<std::size_t>(myNumIndets));
    for (std::int32_t i = 0; i < myNumIndets; ++i) {
        if (i % 64 == 63)
            CheckForInterrupt("indets(P)");
        all->push_back(myMake(i));
    }
    myAll = std::move(all);
    myDiscount(myNumIndets);
    return *myAll;
}

} // namespace Zarta
