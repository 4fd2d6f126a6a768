// Helpers shared by the files of the multivariate integer kernel (FactorizerDMPZ*.cpp): the
// number of variables, term copies, a list builder and a holder for a list.
#ifndef ZARTA_FACTORIZER_DMPZ_PRIVATE_H
#define ZARTA_FACTORIZER_DMPZ_PRIVATE_H

#include "FactorizerDMPZ.h"

#include "Zarta/error.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zarta {
namespace FactorizerNS {
namespace DMPZDetail {

struct DMPZDeleter
{
    void operator()(DMPZnode* f) const noexcept { DMPZdtor(f); }
};
using DMPZHolder = std::unique_ptr<DMPZnode, DMPZDeleter>;

inline void CheckVar(std::int32_t i, const char* where)
{
    if (i < 0 || i >= NVARS)
        ZARTA_THROW(ERR::BadIndetIndex, where);
}

inline std::size_t NumVars() noexcept
{
    return static_cast<std::size_t>(NVARS);
}

// Builds a list in order by appending at its tail; owns what it has built until released.
class ListBuilder
{
public:
    ListBuilder() = default;
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;
    ~ListBuilder() { DMPZdtor(myHead); }

    void myAppend(DMPZ t) noexcept
    {
        t->myNext = nullptr;
        if (myHead == nullptr)
            myHead = t;
        else
            myTail->myNext = t;
        myTail = t;
    }
    DMPZ myRelease() noexcept
    {
        DMPZ head = myHead;
        myHead = myTail = nullptr;
        return head;
    }

private:
    DMPZ myHead = nullptr;
    DMPZ myTail = nullptr;
};

inline std::int64_t ExpSum(const DMPZexp* e) noexcept
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < NumVars(); ++i)
        sum += e[i];
    return sum;
}

DMPZexp* CopyExps(const DMPZexp* exps);

// A new term with coefficient c and a copy of exps, not yet linked.
DMPZ NewTermCopy(mpz_srcptr c, const DMPZexp* exps);

// c = c * v^e for e >= 0.
void MulByPower(mpz_ptr c, DMPZval v, DMPZexp e);

} // namespace DMPZDetail
} // namespace FactorizerNS
} // namespace Zarta

#endif
