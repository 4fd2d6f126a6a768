// What the three representations of power-product monoids share: the factories' name checks,
// the names, identity, indeterminates and pool of values, and loops over 16-bit exponents.
#ifndef ZARTA_POWERPRODUCTS_PPMONOIDCOMMON_H
#define ZARTA_POWERPRODUCTS_PPMONOIDCOMMON_H

#include "Zarta/MemPool.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/symbol.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zarta::PPMonoidNS {

using Exp = std::uint16_t;
constexpr std::uint32_t MaxExp = 65535;

// From this many indeterminates on, making a monoid takes long enough to poll the library's
// interrupt (InterruptReceived) between its steps.
constexpr std::int32_t PollingNumIndets = 4096;

// The factories' checks of the names against the ordering, all with where: ERR::BadNumIndets
// unless there is one name per indeterminate, ERR::BadIndetNames for a repeated name or two
// names of one head with different numbers of indices; with PollingNumIndets names or more,
// InterruptReceived (where) when an interrupt is requested.
void CheckIndetNames(const std::vector<symbol>& names, const PPOrdering& ord, const char* where);

// The part of a monoid that does not depend on the representation.  A concrete constructor
// calls myMakeStoredElems() as its last step.
class PPMonoidCommon : public PPMonoidBase
{
public:
    std::int32_t myNumIndets() const noexcept final { return myNumIndetsValue; }
    const std::vector<PPMonoidElem>& myIndets() const final;
    ConstRefPPMonoidElem myIndet(std::int32_t i) const final;
    const PPMonoidElem& myOne() const noexcept final { return *myOneElem; }
    void mySymbols(std::vector<symbol>& names) const final;
    const symbol& myIndetSymbol(std::int32_t i) const noexcept final
    {
        return myIndetNames[static_cast<std::size_t>(i)];
    }
    std::int32_t myIndetIndex(const symbol& s) const noexcept final;

    using PPMonoidBase::myNew;
    RawPtr myNew() const final;
    RawPtr myNew(ConstRawPtr src) const final;
    RawPtr myNew(const std::vector<std::int32_t>& expv) const final;
    // NB: final here, so that the stored power products, destroyed after the derived parts of
    // the monoid, still give their values back to the pool.
    void myDelete(RawPtr rawpp) const noexcept final { myMemMgr.free(rawpp.myRawPtr()); }

protected:
    // A monoid over names (already checked) and ord whose values are sliceBytes long.
    PPMonoidCommon(const std::vector<symbol>& names, const PPOrdering& ord, std::size_t sliceBytes,
                   const std::string& poolName);
    ~PPMonoidCommon() override;

    // Makes the identity, then discounts it (myRefCountZero).  The indeterminates are made on
    // demand.
    void myMakeStoredElems();

    const std::int32_t myNumIndetsValue;

private:
    mutable MemPoolFast myMemMgr;
    const std::vector<symbol> myIndetNames;
    // The indices of the names in increasing order of the names, for myIndetIndex.
    std::vector<std::int32_t> myIndetsByName;
    // x_i once asked for, for myIndet, until myIndets takes them over with all the others.
    // NB: after the pool, so that they are destroyed before it.
    mutable std::vector<std::unique_ptr<PPMonoidElem>> myIndetStore;
    mutable std::unique_ptr<std::vector<PPMonoidElem>> myIndetVector;
    std::unique_ptr<PPMonoidElem> myOneElem;
};

// Loops over n exponents, shared by the representations that store them.

inline bool IsOneExpv(const Exp* a, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        if (a[i] != 0)
            return false;
    return true;
}

inline bool IsEqualExpv(const Exp* a, const Exp* b, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Whether b divides a.
inline bool IsDivisibleExpv(const Exp* a, const Exp* b, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        if (a[i] < b[i])
            return false;
    return true;
}

inline bool IsCoprimeExpv(const Exp* a, const Exp* b, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        if (a[i] != 0 && b[i] != 0)
            return false;
    return true;
}

inline bool IsRadicalExpv(const Exp* a, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        if (a[i] > 1)
            return false;
    return true;
}

// True, with index set, when exactly one exponent is nonzero and it is 1.
bool IsIndetExpv(std::int32_t& index, const Exp* a, std::int32_t n) noexcept;

// Whether some a_i + b_i exceeds 65535.
inline bool SumOverflowsExpv(const Exp* a, const Exp* b, std::int32_t n) noexcept
{
    std::uint32_t any = 0;
    for (std::int32_t i = 0; i < n; ++i)
        any |= std::uint32_t{a[i]} + b[i];
    return any > MaxExp;
}

// r := a + b, a - b.  r may be a or b.
inline void MulExpv(Exp* r, const Exp* a, const Exp* b, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        r[i] = static_cast<Exp>(a[i] + b[i]);
}
inline void DivExpv(Exp* r, const Exp* a, const Exp* b, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        r[i] = static_cast<Exp>(a[i] - b[i]);
}

// Whether some k * a_i exceeds 65535.
bool PowerOverflowsExpv(const Exp* a, std::int32_t k, std::int32_t n) noexcept;

// The sum of the exponents.  ERR::BadConvert (where "NumericCast") above 2147483647.
std::int32_t StdDegExpv(const Exp* a, std::int32_t n);

// Raises ERR::ExpTooBig with where.
[[noreturn]] void ThrowExpTooBig(const char* where);

} // namespace Zarta::PPMonoidNS

#endif // ZARTA_POWERPRODUCTS_PPMONOIDCOMMON_H
