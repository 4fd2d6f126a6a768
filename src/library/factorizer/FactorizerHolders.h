// Scoped owners of the factorizer kernels' records and big integers, so that a raised error
// releases every temporary of the routine it leaves.
#ifndef ZARTA_FACTORIZERHOLDERS_H
#define ZARTA_FACTORIZERHOLDERS_H

#include "FactorizerDUPFp.h"
#include "FactorizerDUPZZ.h"
#include "FactorizerFp.h"

#include <gmp.h>

#include <memory>

namespace Zarta {
namespace FactorizerNS {

struct DUPZDeleter
{
    void operator()(DUPZ* f) const noexcept { DUPZfree(f); }
};
using DUPZHolder = std::unique_ptr<DUPZ, DUPZDeleter>;

struct DUPFFDeleter
{
    void operator()(DUPFF* f) const noexcept { DUPFFfree(f); }
};
using DUPFFHolder = std::unique_ptr<DUPFF, DUPFFDeleter>;

struct DUPFFlistDeleter
{
    void operator()(DUPFFlistNode* list) const noexcept { DUPFFlist_free(list); }
};
using DUPFFlistHolder = std::unique_ptr<DUPFFlistNode, DUPFFlistDeleter>;

struct DUPZlistDeleter
{
    void operator()(DUPZlistNode* list) const noexcept { DUPZlist_free(list); }
};
using DUPZlistHolder = std::unique_ptr<DUPZlistNode, DUPZlistDeleter>;

struct FFDeleter
{
    void operator()(FF* F) const noexcept { FFdtor(F); }
};
using FFHolder = std::unique_ptr<FF, FFDeleter>;

struct PrimeSeqDeleter
{
    void operator()(PrimeSeq* s) const noexcept { PrimeSeqDtor(s); }
};
using PrimeSeqHolder = std::unique_ptr<PrimeSeq, PrimeSeqDeleter>;

// A GMP integer cleared on scope exit.
class TmpInt
{
public:
    TmpInt() { mpz_init(myValue); }
    explicit TmpInt(mpz_srcptr value) { mpz_init_set(myValue, value); }
    explicit TmpInt(long value) { mpz_init_set_si(myValue, value); }
    TmpInt(const TmpInt&) = delete;
    TmpInt& operator=(const TmpInt&) = delete;
    ~TmpInt() { mpz_clear(myValue); }
    mpz_ptr get() noexcept { return myValue; }
    mpz_srcptr get() const noexcept { return myValue; }

private:
    mpz_t myValue;
};

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERHOLDERS_H
