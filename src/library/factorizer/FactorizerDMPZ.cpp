// Multivariate integer polynomials as sorted term lists: the factorizer's multivariate kernel.
#include "FactorizerDMPZ.h"

#include "FactorizerErrors.h"
#include "FactorizerHolders.h"

#include "numbers/GMPLimits.h"

#include "Zarta/error.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

std::int32_t NVARS = 0;

namespace {

struct DMPZDeleter
{
    void operator()(DMPZnode* f) const noexcept { DMPZdtor(f); }
};
using DMPZHolder = std::unique_ptr<DMPZnode, DMPZDeleter>;

[[noreturn]] void OutOfMemory(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
}

void CheckVar(std::int32_t i, const char* where)
{
    if (i < 0 || i >= NVARS)
        ZARTA_THROW(ERR::BadIndetIndex, where);
}

std::size_t NumVars() noexcept
{
    return static_cast<std::size_t>(NVARS);
}

// A term and its exponent array live in one block: a header, the node, then the array.  Freed
// blocks wait in a pool, their coefficients' limbs kept, for the next terms of the same number
// of variables: the kernel makes and frees terms by the thousand, and one block taken from the
// pool replaces three allocations (node, array, limbs).  The pool is emptied whenever a
// DMPZVarsScope ends, so that no block outlives a computation by long.
struct alignas(16) TermBlock
{
    TermBlock* myNextFree;
    std::size_t myCapacity;
};
constexpr std::size_t NodeOffset = sizeof(TermBlock);
constexpr std::size_t ExpsOffset = NodeOffset + sizeof(DMPZnode);
static_assert(ExpsOffset % alignof(DMPZexp) == 0 && NodeOffset % alignof(DMPZnode) == 0,
              "the node and its array are aligned in the block");
// Blocks kept at most: enough for the largest intermediate lists of the lifting, a few MB.
constexpr std::size_t MaxPooledBlocks = std::size_t{1} << 16;

DMPZnode* NodeOf(TermBlock* b) noexcept
{
    return reinterpret_cast<DMPZnode*>(reinterpret_cast<char*>(b) + NodeOffset);
}

DMPZexp* ExpsOf(TermBlock* b) noexcept
{
    return reinterpret_cast<DMPZexp*>(reinterpret_cast<char*>(b) + ExpsOffset);
}

TermBlock* BlockOfExps(DMPZexp* exps) noexcept
{
    return reinterpret_cast<TermBlock*>(reinterpret_cast<char*>(exps) - ExpsOffset);
}

// The part of a block a pooled block may not be used through: the node and the array.
void Poison(TermBlock* b) noexcept
{
    ASAN_POISON_MEMORY_REGION(NodeOf(b), sizeof(DMPZnode) + b->myCapacity * sizeof(DMPZexp));
}

void Unpoison(TermBlock* b) noexcept
{
    ASAN_UNPOISON_MEMORY_REGION(NodeOf(b), sizeof(DMPZnode) + b->myCapacity * sizeof(DMPZexp));
}

void FreeBlock(TermBlock* b) noexcept
{
    mpz_clear(NodeOf(b)->myCoeff);
    std::free(b);
}

class TermPool
{
public:
    TermPool() = default;
    TermPool(const TermPool&) = delete;
    TermPool& operator=(const TermPool&) = delete;
    ~TermPool() { myDrain(); }

    // A block for capacity exponents, its array zero and its coefficient initialized.
    TermBlock* myTake(std::size_t capacity)
    {
        if (capacity != myCapacity) {
            myDrain();
            myCapacity = capacity;
        }
        TermBlock* b = myFree;
        if (b != nullptr) {
            myFree = b->myNextFree;
            --myCount;
            Unpoison(b);
        } else {
            b = static_cast<TermBlock*>(std::malloc(ExpsOffset + capacity * sizeof(DMPZexp)));
            if (b == nullptr)
                return nullptr;
            b->myCapacity = capacity;
            mpz_init(NodeOf(b)->myCoeff);
        }
        b->myNextFree = nullptr;
        std::fill(ExpsOf(b), ExpsOf(b) + capacity, 0);
        return b;
    }

    void myGive(TermBlock* b) noexcept
    {
        if (b->myCapacity != myCapacity || myCount >= MaxPooledBlocks) {
            FreeBlock(b);
            return;
        }
        b->myNextFree = myFree;
        myFree = b;
        ++myCount;
        Poison(b);
    }

    void myDrain() noexcept
    {
        while (myFree != nullptr) {
            TermBlock* b = myFree;
            myFree = b->myNextFree;
            Unpoison(b);
            FreeBlock(b);
        }
        myCount = 0;
    }

private:
    TermBlock* myFree = nullptr;
    std::size_t myCount = 0;
    std::size_t myCapacity = 0;
};

thread_local TermPool Pool;

DMPZexp* CopyExps(const DMPZexp* exps)
{
    DMPZexp* result = DMPZnew_exps();
    std::copy(exps, exps + NumVars(), result);
    return result;
}

// A new term with coefficient c and a copy of exps, not yet linked.
DMPZ NewTermCopy(mpz_srcptr c, const DMPZexp* exps)
{
    return DMPZterm(c, CopyExps(exps));
}

void FreeTerm(DMPZ t) noexcept
{
    DMPZfree_exps(t->myExps);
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

std::int64_t ExpSum(const DMPZexp* e) noexcept
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < NumVars(); ++i)
        sum += e[i];
    return sum;
}

// c = c * v^e for e >= 0.
void MulByPower(mpz_ptr c, DMPZval v, DMPZexp e)
{
    if (e == 0)
        return;
    if (v == 0) {
        mpz_set_ui(c, 0);
        return;
    }
    TmpInt power(static_cast<long>(v));
    if (e > 1 && mpz_cmpabs_ui(power.get(), 1) > 0 &&
        GMPLimits::PowerTooBig(power.get(), static_cast<std::uint64_t>(e)))
        ZARTA_THROW(ERR::ArgTooBig, "DMPZeval");
    mpz_pow_ui(power.get(), power.get(), static_cast<unsigned long>(e));
    mpz_mul(c, c, power.get());
}

} // namespace

DMPZVarsScope::DMPZVarsScope(std::int32_t n) : myPrevious(NVARS)
{
    if (n < 0 || n > DMPZMaxVars)
        ZARTA_THROW(ERR::BadArg, "NVARS");
    NVARS = n;
}

DMPZVarsScope::~DMPZVarsScope()
{
    NVARS = myPrevious;
    Pool.myDrain();
}

namespace {

// The layout of DMPZSkippedDrawsScope: empty, or NVARS + 1 counts.
std::vector<std::int64_t> SkippedDraws;

} // namespace

DMPZSkippedDrawsScope::DMPZSkippedDrawsScope(std::vector<std::int64_t> skipped)
{
    if (!skipped.empty() && skipped.size() != NumVars() + 1)
        ZARTA_THROW(ERR::BadArg, "NVARS");
    for (std::int64_t k : skipped)
        if (k < 0)
            ZARTA_THROW(ERR::BadArg, "NVARS");
    myPrevious = std::move(SkippedDraws);
    SkippedDraws = std::move(skipped);
}

DMPZSkippedDrawsScope::~DMPZSkippedDrawsScope()
{
    SkippedDraws = std::move(myPrevious);
}

void DMPZskip_draws(std::int32_t i)
{
    if (SkippedDraws.empty())
        return;
    // NB a layout made for another number of variables takes no draws.
    const std::size_t k = static_cast<std::size_t>(i);
    if (SkippedDraws.size() != NumVars() + 1 || i < 0 || k >= SkippedDraws.size())
        return;
    for (std::int64_t n = SkippedDraws[k]; n > 0; --n)
        (void)std::rand();
}

DMPZexp* DMPZnew_exps()
{
    TermBlock* b = Pool.myTake(std::max<std::size_t>(NumVars(), 1));
    if (b == nullptr)
        OutOfMemory("DMPZnew_exps");
    return ExpsOf(b);
}

void DMPZfree_exps(DMPZexp* exps) noexcept
{
    if (exps != nullptr)
        Pool.myGive(BlockOfExps(exps));
}

DMPZ DMPZterm(mpz_srcptr c, DMPZexp* exps)
{
    // NB the node is the one of the block of exps, whose coefficient is already initialized.
    DMPZexpsHolder owner(exps);
    DMPZ t = NodeOf(BlockOfExps(exps));
    mpz_set(t->myCoeff, c);
    owner.release();
    t->myExps = exps;
    t->myNext = nullptr;
    return t;
}

DMPZ DMPZprepend(mpz_srcptr c, DMPZexp* exps, DMPZ list)
{
    DMPZ t = DMPZterm(c, exps);
    t->myNext = list;
    return t;
}

DMPZ DMPZone()
{
    TmpInt one(1);
    return DMPZterm(one.get(), DMPZnew_exps());
}

DMPZ DMPZcopy(const DMPZnode* f)
{
    ListBuilder result;
    for (; f != nullptr; f = f->myNext)
        result.myAppend(NewTermCopy(f->myCoeff, f->myExps));
    return result.myRelease();
}

DMPZ DMPZreverse(DMPZ f) noexcept
{
    DMPZ result = nullptr;
    while (f != nullptr) {
        DMPZ next = f->myNext;
        f->myNext = result;
        result = f;
        f = next;
    }
    return result;
}

void DMPZdtor(DMPZ f) noexcept
{
    while (f != nullptr) {
        DMPZ next = f->myNext;
        FreeTerm(f);
        f = next;
    }
}

std::int64_t DMPZlength(const DMPZnode* f) noexcept
{
    std::int64_t n = 0;
    for (; f != nullptr; f = f->myNext)
        ++n;
    return n;
}

DMPZexp DMPZdeg(const DMPZnode* f, std::int32_t i)
{
    CheckVar(i, "DMPZdeg");
    DMPZexp d = 0;
    for (; f != nullptr; f = f->myNext)
        d = std::max(d, f->myExps[i]);
    return d;
}

std::int64_t DMPZtotal_deg(const DMPZnode* f) noexcept
{
    std::int64_t d = -1;
    for (; f != nullptr; f = f->myNext)
        d = std::max(d, ExpSum(f->myExps));
    return d;
}

void DMPZmax_exps(DMPZexp* dst, const DMPZnode* f) noexcept
{
    std::fill(dst, dst + NumVars(), 0);
    for (; f != nullptr; f = f->myNext)
        for (std::size_t i = 0; i < NumVars(); ++i)
            dst[i] = std::max(dst[i], f->myExps[i]);
}

void DMPZmin_exps(DMPZexp* dst, const DMPZnode* f) noexcept
{
    if (f == nullptr) {
        std::fill(dst, dst + NumVars(), 0);
        return;
    }
    std::copy(f->myExps, f->myExps + NumVars(), dst);
    for (f = f->myNext; f != nullptr; f = f->myNext)
        for (std::size_t i = 0; i < NumVars(); ++i)
            dst[i] = std::min(dst[i], f->myExps[i]);
}

std::int32_t DMPZnum_vars(const DMPZnode* f) noexcept
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < NVARS; ++i) {
        for (const DMPZnode* t = f; t != nullptr; t = t->myNext) {
            if (t->myExps[i] > 0) {
                ++count;
                break;
            }
        }
    }
    return count;
}

DMPZ DMPZcoeff(const DMPZnode* f, std::int32_t i, DMPZexp n)
{
    CheckVar(i, "DMPZcoeff");
    ListBuilder result;
    for (; f != nullptr; f = f->myNext) {
        if (f->myExps[i] != n)
            continue;
        DMPZ t = NewTermCopy(f->myCoeff, f->myExps);
        t->myExps[i] = 0;
        result.myAppend(t);
    }
    return result.myRelease();
}

DMPZ DMPZlc(const DMPZnode* f, std::int32_t i)
{
    return DMPZcoeff(f, i, DMPZdeg(f, i));
}

DMPZ* DMPZsplit(const DMPZnode* f, std::int32_t i, std::int32_t* count)
{
    CheckVar(i, "DMPZsplit");
    const DMPZexp d = DMPZdeg(f, i);
    const std::size_t n = static_cast<std::size_t>(d) + 1;
    DMPZ* parts = new (std::nothrow) DMPZ[n]();
    if (parts == nullptr)
        OutOfMemory("DMPZsplit");
    try {
        for (; f != nullptr; f = f->myNext) {
            const std::size_t k = static_cast<std::size_t>(f->myExps[i]);
            DMPZ t = NewTermCopy(f->myCoeff, f->myExps);
            t->myExps[i] = 0;
            t->myNext = parts[k];
            parts[k] = t;
        }
    } catch (...) {
        DMPZsplit_free(parts, static_cast<std::int32_t>(n));
        throw;
    }
    *count = static_cast<std::int32_t>(n);
    return parts;
}

void DMPZsplit_free(DMPZ* parts, std::int32_t count) noexcept
{
    if (parts == nullptr)
        return;
    for (std::int32_t k = 0; k < count; ++k)
        DMPZdtor(parts[k]);
    delete[] parts;
}

int DMPZcmp_lex(const DMPZexp* a, const DMPZexp* b) noexcept
{
    for (std::size_t i = 0; i < NumVars(); ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

int DMPZcmp_deglex(const DMPZexp* a, const DMPZexp* b) noexcept
{
    const std::int64_t da = ExpSum(a);
    const std::int64_t db = ExpSum(b);
    if (da != db)
        return da > db ? 1 : -1;
    return DMPZcmp_lex(a, b);
}

DMPZ DMPZmerge(DMPZ f, DMPZ g, DMPZcmp cmp)
{
    // Iterative, so that long lists do not exhaust the stack; no allocation, so nothing throws.
    DMPZnode head;
    DMPZ tail = &head;
    while (f != nullptr && g != nullptr) {
        const int c = cmp(f->myExps, g->myExps);
        if (c > 0) {
            tail->myNext = f;
            tail = f;
            f = f->myNext;
        } else if (c < 0) {
            tail->myNext = g;
            tail = g;
            g = g->myNext;
        } else {
            mpz_add(f->myCoeff, f->myCoeff, g->myCoeff);
            DMPZ nextG = g->myNext;
            FreeTerm(g);
            g = nextG;
            DMPZ nextF = f->myNext;
            if (mpz_sgn(f->myCoeff) == 0) {
                FreeTerm(f);
            } else {
                tail->myNext = f;
                tail = f;
            }
            f = nextF;
        }
    }
    tail->myNext = f != nullptr ? f : g;
    return head.myNext;
}

namespace {

// Merge sort of the list f of n >= 2 terms.
DMPZ SortTerms(DMPZ f, std::int64_t n, DMPZcmp cmp)
{
    const std::int64_t firstLength = (n + 1) / 2;
    DMPZ cut = f;
    for (std::int64_t k = 1; k < firstLength; ++k)
        cut = cut->myNext;
    DMPZ second = cut->myNext;
    cut->myNext = nullptr;
    DMPZ a = firstLength > 1 ? SortTerms(f, firstLength, cmp) : f;
    DMPZ b = n - firstLength > 1 ? SortTerms(second, n - firstLength, cmp) : second;
    return DMPZmerge(a, b, cmp);
}

} // namespace

DMPZ DMPZsort(DMPZ f, DMPZcmp cmp)
{
    // A list already in strictly decreasing order is its own sorted form: nothing to merge.
    std::int64_t n = 0;
    bool sorted = true;
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext) {
        ++n;
        if (sorted && t->myNext != nullptr && cmp(t->myExps, t->myNext->myExps) <= 0)
            sorted = false;
    }
    if (sorted || n <= 1) {
        // A single term with a zero coefficient cannot arise from the routines here.
        return f;
    }
    return SortTerms(f, n, cmp);
}

void DMPZneg(DMPZ f) noexcept
{
    for (; f != nullptr; f = f->myNext)
        mpz_neg(f->myCoeff, f->myCoeff);
}

void DMPZmul_scalar(DMPZ f, mpz_srcptr c)
{
    if (mpz_sgn(c) == 0)
        ZARTA_THROW(ERR::BadArg, "DMPZmul_scalar");
    TmpInt factor(c); // NB c may be a coefficient of f
    for (; f != nullptr; f = f->myNext)
        mpz_mul(f->myCoeff, f->myCoeff, factor.get());
}

void DMPZdiv_scalar(DMPZ f, mpz_srcptr c)
{
    if (mpz_sgn(c) == 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DMPZdiv_scalar");
    TmpInt divisor(c);
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        if (!mpz_divisible_p(t->myCoeff, divisor.get()))
            ZARTA_THROW(ERR::BadQuot, "DMPZdiv_scalar");
    for (; f != nullptr; f = f->myNext)
        mpz_divexact(f->myCoeff, f->myCoeff, divisor.get());
}

void DMPZmul_monomial(DMPZ f, const DMPZexp* e)
{
    for (; f != nullptr; f = f->myNext)
        for (std::size_t i = 0; i < NumVars(); ++i)
            f->myExps[i] += e[i];
}

DMPZ DMPZadd(const DMPZnode* f, const DMPZnode* g)
{
    DMPZHolder a(DMPZcopy(f));
    DMPZHolder b(DMPZcopy(g));
    DMPZ sa = DMPZsort(a.release(), DMPZcmp_lex);
    a.reset(sa);
    DMPZ sb = DMPZsort(b.release(), DMPZcmp_lex);
    return DMPZmerge(a.release(), sb, DMPZcmp_lex);
}

void DMPZadd2(DMPZ* dst, const DMPZnode* f, const DMPZnode* g)
{
    DMPZ sum = DMPZadd(f, g);
    DMPZdtor(*dst);
    *dst = sum;
}

DMPZ DMPZmul(const DMPZnode* f, const DMPZnode* g)
{
    if (f == nullptr || g == nullptr)
        return nullptr;
    if (f->myNext == nullptr || g->myNext == nullptr) {
        // A product with one term (often the constant 1, a leading coefficient) is the other
        // factor with each term multiplied by it, sorted once.
        const DMPZnode* m = f->myNext == nullptr ? f : g;
        DMPZHolder result(DMPZcopy(m == f ? g : f));
        for (DMPZnode* t = result.get(); t != nullptr; t = t->myNext) {
            mpz_mul(t->myCoeff, t->myCoeff, m->myCoeff);
            for (std::size_t i = 0; i < NumVars(); ++i) {
                const std::int64_t e = std::int64_t{t->myExps[i]} + m->myExps[i];
                if (e > std::numeric_limits<DMPZexp>::max() ||
                    e < std::numeric_limits<DMPZexp>::min())
                    ZARTA_THROW(ERR::ExpTooBig, "DMPZmul");
                t->myExps[i] = static_cast<DMPZexp>(e);
            }
        }
        return DMPZsort(result.release(), DMPZcmp_lex);
    }
    // Each row f_i * g is sorted when g is, so the rows are merged pairwise like a merge sort.
    DMPZHolder gSorted(DMPZsort(DMPZcopy(g), DMPZcmp_lex));
    std::vector<DMPZ> rows;
    struct RowsGuard
    {
        std::vector<DMPZ>& myRows;
        ~RowsGuard()
        {
            for (DMPZ r : myRows)
                DMPZdtor(r);
        }
    } guard{rows};
    for (const DMPZnode* s = f; s != nullptr; s = s->myNext) {
        ListBuilder row;
        for (const DMPZnode* t = gSorted.get(); t != nullptr; t = t->myNext) {
            DMPZ term = NewTermCopy(t->myCoeff, t->myExps);
            row.myAppend(term);
            mpz_mul(term->myCoeff, term->myCoeff, s->myCoeff);
            for (std::size_t i = 0; i < NumVars(); ++i) {
                const std::int64_t e = std::int64_t{term->myExps[i]} + s->myExps[i];
                if (e > std::numeric_limits<DMPZexp>::max() ||
                    e < std::numeric_limits<DMPZexp>::min())
                    ZARTA_THROW(ERR::ExpTooBig, "DMPZmul");
                term->myExps[i] = static_cast<DMPZexp>(e);
            }
        }
        rows.push_back(row.myRelease());
    }
    while (rows.size() > 1) {
        std::size_t out = 0;
        for (std::size_t k = 0; k + 1 < rows.size(); k += 2) {
            DMPZ merged = DMPZmerge(rows[k], rows[k + 1], DMPZcmp_lex);
            rows[k] = rows[k + 1] = nullptr;
            rows[out++] = merged;
        }
        if (rows.size() % 2 == 1) {
            rows[out++] = rows.back();
            rows.back() = nullptr;
        }
        rows.resize(out);
    }
    DMPZ result = rows.empty() ? nullptr : rows[0];
    rows.clear();
    return result;
}

DMPZ DMPZdivByMerging(const DMPZnode* f, const DMPZnode* g)
{
    if (g == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DMPZdiv");
    if (f == nullptr)
        return nullptr;
    DMPZHolder A(DMPZsort(DMPZcopy(f), DMPZcmp_deglex));
    DMPZHolder B(DMPZsort(DMPZcopy(g), DMPZcmp_deglex));
    DMPZHolder quotient;
    TmpInt q, r;
    DMPZexp* diff = DMPZnew_exps();
    DMPZexpsHolder diffOwner(diff);
    while (A != nullptr) {
        mpz_fdiv_qr(q.get(), r.get(), A->myCoeff, B->myCoeff);
        if (mpz_sgn(r.get()) != 0)
            return nullptr;
        for (std::size_t i = 0; i < NumVars(); ++i) {
            diff[i] = A->myExps[i] - B->myExps[i];
            if (diff[i] < 0)
                return nullptr;
        }
        // A - q*x^diff*B: the product keeps the order of B, and merging keeps A sorted.
        ListBuilder product;
        for (const DMPZnode* t = B.get(); t != nullptr; t = t->myNext) {
            DMPZ term = NewTermCopy(t->myCoeff, t->myExps);
            product.myAppend(term);
            mpz_mul(term->myCoeff, term->myCoeff, q.get());
            mpz_neg(term->myCoeff, term->myCoeff);
            for (std::size_t i = 0; i < NumVars(); ++i)
                term->myExps[i] += diff[i];
        }
        quotient.reset(DMPZprepend(q.get(), CopyExps(diff), quotient.release()));
        A.reset(DMPZmerge(A.release(), product.myRelease(), DMPZcmp_deglex));
    }
    return DMPZreverse(quotient.release());
}

namespace {

// The keys of terms for the heap division: comparing two keys compares the terms'
// degree-lexicographically, and adding two keys gives the key of the product of the terms.  A
// key is the total degree followed by the exponents, either each in a field of myBits bits of
// one word (Packed) or each in a word of its own.  The packed form is used when the division's
// degrees fit: the fields of a product of a quotient term and a divisor term never exceed the
// total degree and the exponents of the dividend.
template <bool Packed> class TermKeys
{
public:
    explicit TermKeys(int bits) : myBits(bits) {}

    std::size_t myWidth() const noexcept { return Packed ? 1 : NumVars() + 1; }
    // key = the key of exps (total degree first).
    void myEncode(std::uint64_t* key, const std::int64_t* exps) const noexcept
    {
        std::int64_t total = 0;
        for (std::size_t i = 0; i < NumVars(); ++i)
            total += exps[i];
        if constexpr (Packed) {
            std::uint64_t word = static_cast<std::uint64_t>(total);
            for (std::size_t i = 0; i < NumVars(); ++i)
                word = (word << myBits) | static_cast<std::uint64_t>(exps[i]);
            key[0] = word;
        } else {
            key[0] = static_cast<std::uint64_t>(total);
            for (std::size_t i = 0; i < NumVars(); ++i)
                key[i + 1] = static_cast<std::uint64_t>(exps[i]);
        }
    }
    // exps = the exponents of key.
    void myDecode(std::int64_t* exps, const std::uint64_t* key) const noexcept
    {
        if constexpr (Packed) {
            std::uint64_t word = key[0];
            const std::uint64_t mask = (std::uint64_t{1} << myBits) - 1;
            for (std::size_t i = NumVars(); i-- > 0;) {
                exps[i] = static_cast<std::int64_t>(word & mask);
                word >>= myBits;
            }
        } else {
            for (std::size_t i = 0; i < NumVars(); ++i)
                exps[i] = static_cast<std::int64_t>(key[i + 1]);
        }
    }
    int myCompare(const std::uint64_t* a, const std::uint64_t* b) const noexcept
    {
        if constexpr (Packed)
            return a[0] == b[0] ? 0 : (a[0] > b[0] ? 1 : -1);
        for (std::size_t i = 0; i < myWidth(); ++i)
            if (a[i] != b[i])
                return a[i] > b[i] ? 1 : -1;
        return 0;
    }

private:
    int myBits;
};

// A polynomial's terms in decreasing degree-lexicographic order with their keys.  The
// coefficients are those of the list, not copies.
template <bool Packed> class TermArray
{
public:
    // False when f has two terms with equal exponents, which the heap division does not merge.
    bool myRead(const DMPZnode* f, const TermKeys<Packed>& keys)
    {
        std::vector<const DMPZnode*> terms;
        for (; f != nullptr; f = f->myNext)
            terms.push_back(f);
        std::sort(terms.begin(), terms.end(), [](const DMPZnode* a, const DMPZnode* b) {
            return DMPZcmp_deglex(a->myExps, b->myExps) > 0;
        });
        myWidth = keys.myWidth();
        myKeys.resize(terms.size() * myWidth);
        myCoeffs.resize(terms.size());
        std::vector<std::int64_t> exps(NumVars());
        for (std::size_t k = 0; k < terms.size(); ++k) {
            if (k > 0 && DMPZcmp_deglex(terms[k - 1]->myExps, terms[k]->myExps) == 0)
                return false;
            std::copy(terms[k]->myExps, terms[k]->myExps + NumVars(), exps.begin());
            keys.myEncode(&myKeys[k * myWidth], exps.data());
            myCoeffs[k] = terms[k]->myCoeff;
        }
        return true;
    }
    std::size_t mySize() const noexcept { return myCoeffs.size(); }
    const std::uint64_t* myKey(std::size_t k) const noexcept { return &myKeys[k * myWidth]; }
    mpz_srcptr myCoeff(std::size_t k) const noexcept { return myCoeffs[k]; }

private:
    std::size_t myWidth = 1;
    std::vector<std::uint64_t> myKeys;
    std::vector<mpz_srcptr> myCoeffs;
};

// The quotient terms made so far by the heap division, each with the key of the one product
// q_i * g_j that stands for it in the heap (j = myNext[i]).
struct QuotientTerms
{
    std::vector<std::uint64_t> myKeys;
    std::vector<std::uint64_t> myProductKeys;
    std::vector<std::size_t> myNext;
    std::deque<TmpInt> myCoeffs;
    std::vector<std::int64_t> myExps;
};

// f/g by the heap division with keys of the given form; maxF and maxG are the largest exponents
// of f and g.  Returns false when f or g repeats an exponent (then quotient is untouched), and
// sets quotient to null when g does not divide f.
template <bool Packed>
bool HeapDivision(DMPZ& quotient, const DMPZnode* f, const DMPZnode* g,
                  const std::vector<DMPZexp>& maxF, const std::vector<DMPZexp>& maxG, int bits)
{
    const TermKeys<Packed> keys(bits);
    TermArray<Packed> F, G;
    if (!F.myRead(f, keys) || !G.myRead(g, keys))
        return false;
    // A heap of the products q_i * g_j (each quotient term has exactly one there), so that the
    // terms of f - q*g come out in decreasing order one at a time, each computed once, instead
    // of merging a whole copy of g into the dividend for every quotient term.
    const std::size_t w = keys.myWidth();
    const std::size_t n = NumVars();
    std::vector<std::int64_t> lead(n), m(n);
    keys.myDecode(lead.data(), G.myKey(0));
    mpz_srcptr leadCoeff = G.myCoeff(0);
    QuotientTerms Q;
    std::vector<std::size_t> heap;
    const auto heapLess = [&Q, &keys, w](std::size_t a, std::size_t b) {
        return keys.myCompare(&Q.myProductKeys[a * w], &Q.myProductKeys[b * w]) < 0;
    };
    const auto push = [&](std::size_t i) {
        const std::uint64_t* qKey = &Q.myKeys[i * w];
        const std::uint64_t* gKey = G.myKey(Q.myNext[i]);
        std::uint64_t* key = &Q.myProductKeys[i * w];
        for (std::size_t k = 0; k < w; ++k)
            key[k] = qKey[k] + gKey[k];
        heap.push_back(i);
        std::push_heap(heap.begin(), heap.end(), heapLess);
    };
    std::vector<std::uint64_t> mKey(w);
    TmpInt c;
    std::size_t nextF = 0;
    quotient = nullptr;
    while (nextF < F.mySize() || !heap.empty()) {
        // The largest key of what remains of f - q*g, and c its coefficient.
        const std::uint64_t* top = heap.empty() ? nullptr : &Q.myProductKeys[heap.front() * w];
        const bool fromF =
            nextF < F.mySize() && (top == nullptr || keys.myCompare(F.myKey(nextF), top) >= 0);
        const std::uint64_t* largest = fromF ? F.myKey(nextF) : top;
        std::copy(largest, largest + w, mKey.begin());
        if (fromF)
            mpz_set(c.get(), F.myCoeff(nextF++));
        else
            mpz_set_ui(c.get(), 0);
        while (!heap.empty() &&
               keys.myCompare(&Q.myProductKeys[heap.front() * w], mKey.data()) == 0) {
            std::pop_heap(heap.begin(), heap.end(), heapLess);
            const std::size_t i = heap.back();
            heap.pop_back();
            mpz_submul(c.get(), Q.myCoeffs[i].get(), G.myCoeff(Q.myNext[i]));
            if (++Q.myNext[i] < G.mySize())
                push(i);
        }
        if (mpz_sgn(c.get()) == 0)
            continue;
        // A new quotient term c/lc(g) * x^(m - lm(g)), which must exist; every exponent of an
        // exact quotient is at most that of f less that of g.
        keys.myDecode(m.data(), mKey.data());
        for (std::size_t k = 0; k < n; ++k) {
            m[k] -= lead[k];
            if (m[k] < 0 || m[k] > std::int64_t{maxF[k]} - maxG[k])
                return true;
        }
        if (!mpz_divisible_p(c.get(), leadCoeff))
            return true;
        const std::size_t s = Q.myNext.size();
        Q.myKeys.resize((s + 1) * w);
        keys.myEncode(&Q.myKeys[s * w], m.data());
        Q.myExps.insert(Q.myExps.end(), m.begin(), m.end());
        Q.myCoeffs.emplace_back();
        mpz_divexact(Q.myCoeffs.back().get(), c.get(), leadCoeff);
        Q.myNext.push_back(1);
        Q.myProductKeys.resize(Q.myKeys.size());
        if (G.mySize() > 1)
            push(s);
    }
    ListBuilder result;
    for (std::size_t i = 0; i < Q.myNext.size(); ++i) {
        DMPZexp* exps = DMPZnew_exps();
        for (std::size_t k = 0; k < n; ++k)
            exps[k] = static_cast<DMPZexp>(Q.myExps[i * n + k]);
        result.myAppend(DMPZterm(Q.myCoeffs[i].get(), exps));
    }
    quotient = result.myRelease();
    return true;
}

} // namespace

namespace {

// Dividends whose box of exponents (0..deg_i f in each variable i) has at most this many points,
// or at most DenseBoxPerTerm points per term, are divided in a dense array over the box.
constexpr std::int64_t DenseBoxPoints = 1 << 12;
constexpr std::int64_t DenseBoxPerTerm = 8;
constexpr std::int64_t DenseBoxMaxPoints = 1 << 22;

// The number of points of the box 0..maxF[i], or -1 when it is too large for the dense division.
std::int64_t DenseBoxSize(const std::vector<DMPZexp>& maxF, std::int64_t terms)
{
    std::int64_t size = 1;
    for (const DMPZexp d : maxF) {
        size *= std::int64_t{d} + 1;
        if (size > DenseBoxMaxPoints)
            return -1;
    }
    return size <= std::max(DenseBoxPoints, DenseBoxPerTerm * terms) ? size : -1;
}

// The points of the box 0..myMax[i] whose exponents sum to a given total, visited in decreasing
// lexicographic order with their places in the box in mixed radix (the first variable most
// significant).
template <typename Visit> struct BoxWalk
{
    const std::vector<DMPZexp>& myMax;
    std::vector<std::int64_t> myRadix, myTail, myExps;
    Visit& myVisit;

    BoxWalk(const std::vector<DMPZexp>& maxExps, Visit& visit)
        : myMax(maxExps), myRadix(maxExps.size(), 1), myTail(maxExps.size() + 1, 0),
          myExps(maxExps.size(), 0), myVisit(visit)
    {
        for (std::size_t i = maxExps.size(); i-- > 1;)
            myRadix[i - 1] = myRadix[i] * (std::int64_t{maxExps[i]} + 1);
        // The variables from i on can take at most myTail[i] in total.
        for (std::size_t i = maxExps.size(); i-- > 0;)
            myTail[i] = myTail[i + 1] + maxExps[i];
    }
    void myWalk(std::size_t i, std::int64_t left, std::int64_t index)
    {
        if (i + 1 == myMax.size()) {
            myExps[i] = left;
            myVisit(index + left, myExps);
            return;
        }
        const std::int64_t low = std::max<std::int64_t>(0, left - myTail[i + 1]);
        for (std::int64_t e = std::min<std::int64_t>(left, myMax[i]); e >= low; --e) {
            myExps[i] = e;
            myWalk(i + 1, left - e, index + e * myRadix[i]);
        }
    }
};

// Calls visit(index, exps) for every point of the box 0..maxF[i] of total degree at most
// largest, in decreasing degree-lexicographic order, with the point's place in the box.
template <typename Visit>
void VisitBoxDeglex(const std::vector<DMPZexp>& maxF, std::int64_t largest, Visit&& visit)
{
    if (maxF.empty()) {
        const std::vector<std::int64_t> none;
        visit(0, none);
        return;
    }
    BoxWalk<Visit> walk(maxF, visit);
    for (std::int64_t total = std::min(largest, walk.myTail[0]); total >= 0; --total)
        walk.myWalk(0, total, 0);
}

// The bounds of DenseDivisionInWords: dividend coefficients that fit 63 bits, divisor ones of at
// most 32 bits and quotient ones of at most 62 bits give products below 2^94, and fewer than
// 2^20 divisor terms keep every accumulator below 2^127.
constexpr int WordDivisorBits = 32;
constexpr int WordQuotientBits = 62;
constexpr std::size_t WordDivisorTerms = std::size_t{1} << 20;
// Boxes of up to this many points keep their accumulators (a megabyte at most).
constexpr std::size_t KeptWordAccumulators = std::size_t{1} << 16;

// NB __extension__: a 128-bit integer is a compiler extension, which the pedantic warnings
// would otherwise refuse.
__extension__ using Word128 = __int128;
static_assert(sizeof(long) == 8, "mpz_get_si and mpz_set_si carry 64-bit words");

bool FitsBits(mpz_srcptr c, int bits) noexcept
{
    return mpz_sizeinbase(c, 2) <= static_cast<std::size_t>(bits);
}

// DenseDivision with machine integers of 128 bits as accumulators instead of big integers, for
// the common case of small coefficients: false (quotient untouched) when a coefficient of f or g,
// or of the quotient on the way, is too large, so that the division is made with big integers;
// otherwise the same quotient (null when g does not divide f).  terms are g's terms, leading one
// first, at the places offsets in the box.
template <typename IndexOf>
bool DenseDivisionInWords(DMPZ& quotient, const DMPZnode* f,
                          const std::vector<const DMPZnode*>& terms,
                          const std::vector<std::int64_t>& offsets,
                          const std::vector<DMPZexp>& maxF, const std::vector<DMPZexp>& maxG,
                          std::int64_t boxSize, std::int64_t largest, const IndexOf& indexOf)
{
    if (terms.size() >= WordDivisorTerms)
        return false;
    std::vector<std::int64_t> divisor(terms.size());
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (!FitsBits(terms[k]->myCoeff, WordDivisorBits))
            return false;
        divisor[k] = mpz_get_si(terms[k]->myCoeff);
    }
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        if (!FitsBits(t->myCoeff, 63))
            return false;
    // The accumulators of a small box are kept for the next division (the lifting divides
    // boxes of the same size again and again); NB nothing below divides again, so one set
    // serves.
    thread_local std::vector<Word128> kept;
    std::vector<Word128> local;
    std::vector<Word128>& acc =
        static_cast<std::size_t>(boxSize) <= KeptWordAccumulators ? kept : local;
    acc.assign(static_cast<std::size_t>(boxSize), 0);
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        acc[static_cast<std::size_t>(indexOf(t->myExps))] += mpz_get_si(t->myCoeff);
    const std::size_t n = NumVars();
    const DMPZexp* lead = terms[0]->myExps;
    const Word128 leadCoeff = divisor[0];
    const std::int64_t leadIndex = offsets[0];
    const Word128 quotientBound = Word128{1} << WordQuotientBits;
    ListBuilder result;
    TmpInt q;
    bool divides = true;
    bool fits = true;
    VisitBoxDeglex(maxF, largest, [&](std::int64_t index, const std::vector<std::int64_t>& exps) {
        if (!divides || !fits)
            return;
        Word128& here = acc[static_cast<std::size_t>(index)];
        if (here == 0)
            return;
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t e = exps[i] - lead[i];
            if (e < 0 || e > std::int64_t{maxF[i]} - maxG[i]) {
                divides = false;
                return;
            }
        }
        if (here % leadCoeff != 0) {
            divides = false;
            return;
        }
        const Word128 value = here / leadCoeff;
        if (value >= quotientBound || value <= -quotientBound) {
            fits = false;
            return;
        }
        here = 0;
        const std::int64_t base = index - leadIndex;
        for (std::size_t k = 1; k < terms.size(); ++k)
            acc[static_cast<std::size_t>(base + offsets[k])] -= value * divisor[k];
        DMPZexp* qExps = DMPZnew_exps();
        DMPZexpsHolder qOwner(qExps);
        for (std::size_t i = 0; i < n; ++i)
            qExps[i] = static_cast<DMPZexp>(exps[i] - lead[i]);
        mpz_set_si(q.get(), static_cast<long>(value));
        result.myAppend(DMPZterm(q.get(), qOwner.release()));
    });
    if (!fits)
        return false;
    quotient = divides ? result.myRelease() : nullptr;
    return true;
}

// f/g in an array of accumulators over the box of f's exponents: each quotient term, found at
// the next point in decreasing degree-lexicographic order whose accumulator is not zero,
// subtracts its multiple of g into the array directly (the points of the products stay inside
// the box).  Returns false when g repeats an exponent (quotient untouched); sets quotient to
// null when g does not divide f.
bool DenseDivision(DMPZ& quotient, const DMPZnode* f, const DMPZnode* g,
                   const std::vector<DMPZexp>& maxF, const std::vector<DMPZexp>& maxG,
                   std::int64_t boxSize, std::int64_t largest)
{
    const std::size_t n = NumVars();
    std::vector<std::int64_t> radix(n, 1);
    for (std::size_t i = n; i-- > 1;)
        radix[i - 1] = radix[i] * (std::int64_t{maxF[i]} + 1);
    const auto indexOf = [&radix, n](const DMPZexp* exps) {
        std::int64_t index = 0;
        for (std::size_t i = 0; i < n; ++i)
            index += exps[i] * radix[i];
        return index;
    };
    // g's terms, the leading one (degree-lexicographically) first.
    std::vector<const DMPZnode*> terms;
    for (const DMPZnode* t = g; t != nullptr; t = t->myNext)
        terms.push_back(t);
    std::sort(terms.begin(), terms.end(), [](const DMPZnode* a, const DMPZnode* b) {
        return DMPZcmp_deglex(a->myExps, b->myExps) > 0;
    });
    for (std::size_t k = 1; k < terms.size(); ++k)
        if (DMPZcmp_deglex(terms[k - 1]->myExps, terms[k]->myExps) == 0)
            return false;
    quotient = nullptr;
    for (std::size_t i = 0; i < n; ++i)
        if (maxG[i] > maxF[i])
            return true;
    std::vector<std::int64_t> offsets(terms.size());
    for (std::size_t k = 0; k < terms.size(); ++k)
        offsets[k] = indexOf(terms[k]->myExps);
    const DMPZexp* lead = terms[0]->myExps;
    mpz_srcptr leadCoeff = terms[0]->myCoeff;
    const std::int64_t leadIndex = offsets[0];

    if (DenseDivisionInWords(quotient, f, terms, offsets, maxF, maxG, boxSize, largest, indexOf))
        return true;
    struct Accumulators
    {
        explicit Accumulators(std::size_t size) : myValues(size)
        {
            for (__mpz_struct& v : myValues)
                mpz_init(&v);
        }
        Accumulators(const Accumulators&) = delete;
        Accumulators& operator=(const Accumulators&) = delete;
        ~Accumulators()
        {
            for (__mpz_struct& v : myValues)
                mpz_clear(&v);
        }
        std::vector<__mpz_struct> myValues;
    } acc(static_cast<std::size_t>(boxSize));
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext) {
        mpz_ptr slot = &acc.myValues[static_cast<std::size_t>(indexOf(t->myExps))];
        mpz_add(slot, slot, t->myCoeff);
    }
    ListBuilder result;
    TmpInt q;
    bool divides = true;
    VisitBoxDeglex(maxF, largest, [&](std::int64_t index, const std::vector<std::int64_t>& exps) {
        if (!divides)
            return;
        mpz_ptr here = &acc.myValues[static_cast<std::size_t>(index)];
        if (mpz_sgn(here) == 0)
            return;
        DMPZexp* qExps = DMPZnew_exps();
        DMPZexpsHolder qOwner(qExps);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t e = exps[i] - lead[i];
            if (e < 0 || e > std::int64_t{maxF[i]} - maxG[i]) {
                divides = false;
                return;
            }
            qExps[i] = static_cast<DMPZexp>(e);
        }
        if (!mpz_divisible_p(here, leadCoeff)) {
            divides = false;
            return;
        }
        mpz_divexact(q.get(), here, leadCoeff);
        mpz_set_ui(here, 0);
        const std::int64_t base = index - leadIndex;
        for (std::size_t k = 1; k < terms.size(); ++k) {
            mpz_ptr slot = &acc.myValues[static_cast<std::size_t>(base + offsets[k])];
            mpz_submul(slot, q.get(), terms[k]->myCoeff);
        }
        result.myAppend(DMPZterm(q.get(), qOwner.release()));
    });
    if (divides)
        quotient = result.myRelease();
    return true;
}

// f/g for a single term g: each term of f divided by it, in f's degree-lexicographic order,
// which the division keeps (it takes the same exponents from every term); null when a term is
// not divisible.
DMPZ DivideByTerm(const DMPZnode* f, const DMPZnode* g)
{
    DMPZHolder quotient(DMPZsort(DMPZcopy(f), DMPZcmp_deglex));
    for (DMPZ t = quotient.get(); t != nullptr; t = t->myNext) {
        for (std::size_t i = 0; i < NumVars(); ++i) {
            t->myExps[i] -= g->myExps[i];
            if (t->myExps[i] < 0)
                return nullptr;
        }
        if (!mpz_divisible_p(t->myCoeff, g->myCoeff))
            return nullptr;
        mpz_divexact(t->myCoeff, t->myCoeff, g->myCoeff);
    }
    return quotient.release();
}

} // namespace

DMPZ DMPZdiv(const DMPZnode* f, const DMPZnode* g)
{
    return DMPZdivBy(f, g, DMPZdivMethod::Automatic);
}

DMPZ DMPZdivBy(const DMPZnode* f, const DMPZnode* g, DMPZdivMethod method)
{
    if (method == DMPZdivMethod::Merging)
        return DMPZdivByMerging(f, g);
    if (g == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "DMPZdiv");
    if (f == nullptr)
        return nullptr;
    std::vector<DMPZexp> maxF(NumVars()), maxG(NumVars());
    DMPZmax_exps(maxF.data(), f);
    DMPZmax_exps(maxG.data(), g);
    std::int64_t largest = 0;
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        largest = std::max(largest, ExpSum(t->myExps));
    DMPZ quotient = nullptr;
    if (g->myNext == nullptr)
        return DivideByTerm(f, g);
    if (method != DMPZdivMethod::Heap) {
        const std::int64_t box = DenseBoxSize(maxF, DMPZlength(f));
        if (box > 0 && DenseDivision(quotient, f, g, maxF, maxG, box, largest))
            return quotient;
    }
    // The packed keys need a field for the total degree and each exponent of f.
    int bits = 1;
    while (bits < 63 && (largest >> bits) != 0)
        ++bits;
    const bool done = (NumVars() + 1) * static_cast<std::size_t>(bits) <= 64
                          ? HeapDivision<true>(quotient, f, g, maxF, maxG, bits)
                          : HeapDivision<false>(quotient, f, g, maxF, maxG, bits);
    return done ? quotient : DMPZdivByMerging(f, g);
}

DMPZ DMPZderiv(const DMPZnode* f, std::int32_t i)
{
    CheckVar(i, "DMPZderiv");
    ListBuilder result;
    for (; f != nullptr; f = f->myNext) {
        if (f->myExps[i] <= 0)
            continue;
        DMPZ t = NewTermCopy(f->myCoeff, f->myExps);
        result.myAppend(t);
        mpz_mul_si(t->myCoeff, t->myCoeff, t->myExps[i]);
        --t->myExps[i];
    }
    return result.myRelease();
}

namespace {

// Degrees up to this get a dense table of powers; higher ones only the powers that occur.
constexpr DMPZexp DensePowerDegree = 1 << 12;

// Refuses v^e before GMP would have to build a number beyond the library's bound.
void CheckPower(DMPZval v, DMPZexp e)
{
    TmpInt base(static_cast<long>(v));
    if (e > 1 && mpz_cmpabs_ui(base.get(), 1) > 0 &&
        GMPLimits::PowerTooBig(base.get(), static_cast<std::uint64_t>(e)))
        ZARTA_THROW(ERR::ArgTooBig, "DMPZeval");
}

// N = v^e.
void PowerOf(mpz_ptr N, DMPZval v, DMPZexp e)
{
    CheckPower(v, e);
    TmpInt base(static_cast<long>(v));
    mpz_pow_ui(N, base.get(), static_cast<unsigned long>(e));
}

} // namespace

DMPZPowerTable::DMPZPowerTable(const DMPZnode* f, const DMPZval* vals, const int* mask,
                               std::int32_t skip)
    : myDense(NumVars()), mySparse(NumVars())
{
    std::vector<DMPZexp> degrees(NumVars(), 0);
    DMPZmax_exps(degrees.data(), f);
    for (std::int32_t i = 0; i < NVARS; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (i == skip || (mask != nullptr && mask[k] == 0))
            continue;
        if (degrees[k] <= DensePowerDegree) {
            CheckPower(vals[k], degrees[k]);
            std::vector<Value> powers(static_cast<std::size_t>(degrees[k]) + 1);
            mpz_set_ui(powers[0].get(), 1);
            for (std::size_t e = 1; e < powers.size(); ++e)
                mpz_mul_si(powers[e].get(), powers[e - 1].get(), static_cast<long>(vals[k]));
            myDense[k] = std::move(powers);
            continue;
        }
        for (const DMPZnode* t = f; t != nullptr; t = t->myNext) {
            const DMPZexp e = t->myExps[i];
            if (mySparse[k].count(e) != 0)
                continue;
            PowerOf(mySparse[k][e].get(), vals[k], e);
        }
    }
}

mpz_srcptr DMPZPowerTable::myPower(std::int32_t i, DMPZexp e) const noexcept
{
    const std::size_t k = static_cast<std::size_t>(i);
    if (!myDense[k].empty())
        return myDense[k][static_cast<std::size_t>(e)].get();
    return mySparse[k].find(e)->second.get();
}

DMPZSubstitution::DMPZSubstitution(const DMPZnode* f, const int* mask)
    : myF(f), myMask(mask, mask + NumVars())
{
    // The terms grouped by their exponents of the variables kept, in decreasing lexicographic
    // order of those: each group gives one term of the image, its sum computed in place, so
    // that only the image's terms are made (the groups are large: a two-variable image of a
    // polynomial in many variables has few terms).
    for (std::size_t i = 0; i < NumVars(); ++i)
        if (mask[i] == 0)
            myKept.push_back(i);
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        myTerms.push_back(t);
    // NB: the order within a group is free (its sum is exact), so any sort serves.  When the
    // exponents kept fit one word together, the terms are sorted by that word.
    std::vector<DMPZexp> maxExps(NumVars(), 0);
    DMPZmax_exps(maxExps.data(), f);
    std::vector<int> bits;
    int totalBits = 0;
    for (const std::size_t i : myKept) {
        int b = 1;
        while (b < 32 && (std::int64_t{maxExps[i]} >> b) != 0)
            ++b;
        bits.push_back(b);
        totalBits += b;
    }
    if (totalBits <= 64) {
        std::vector<std::pair<std::uint64_t, const DMPZnode*>> keyed;
        keyed.reserve(myTerms.size());
        for (const DMPZnode* t : myTerms) {
            std::uint64_t key = 0;
            for (std::size_t k = 0; k < myKept.size(); ++k)
                key = (key << bits[k]) | static_cast<std::uint64_t>(t->myExps[myKept[k]]);
            keyed.emplace_back(key, t);
        }
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; k < keyed.size(); ++k)
            myTerms[k] = keyed[k].second;
    } else {
        std::sort(myTerms.begin(), myTerms.end(),
                  [this](const DMPZnode* a, const DMPZnode* b) { return myCompareKept(a, b) > 0; });
    }
    for (std::size_t k = 0; k < myTerms.size(); ++k)
        if (k == 0 || myCompareKept(myTerms[k - 1], myTerms[k]) != 0)
            myGroupStarts.push_back(k);
    myGroupStarts.push_back(myTerms.size());
    std::int32_t replaced = 0;
    for (std::size_t i = 0; i < NumVars(); ++i)
        if (mask[i] != 0 && maxExps[i] > 0) {
            myHornerVar = static_cast<std::int32_t>(i);
            ++replaced;
        }
    if (replaced != 1) {
        myHornerVar = -1;
        return;
    }
    const std::size_t h = static_cast<std::size_t>(myHornerVar);
    for (std::size_t g = 0; g + 1 < myGroupStarts.size(); ++g)
        std::sort(
            myTerms.begin() + static_cast<std::ptrdiff_t>(myGroupStarts[g]),
            myTerms.begin() + static_cast<std::ptrdiff_t>(myGroupStarts[g + 1]),
            [h](const DMPZnode* a, const DMPZnode* b) { return a->myExps[h] > b->myExps[h]; });
}

int DMPZSubstitution::myCompareKept(const DMPZnode* a, const DMPZnode* b) const noexcept
{
    for (const std::size_t i : myKept)
        if (a->myExps[i] != b->myExps[i])
            return a->myExps[i] > b->myExps[i] ? 1 : -1;
    return 0;
}

DMPZ DMPZSubstitution::myApply(const DMPZval* vals) const
{
    // NB the table is made also for Horner's rule: it refuses the powers too large to be made.
    const DMPZPowerTable powers(myF, vals, myMask.data(), -1);
    ListBuilder result;
    TmpInt sum, c;
    const std::size_t h = static_cast<std::size_t>(std::max(myHornerVar, 0));
    const DMPZval a = myHornerVar >= 0 ? vals[h] : 0;
    // sum := sum * a^e, e >= 1.
    const auto shift = [&](DMPZexp e) {
        if (e == 1) {
            mpz_mul_si(sum.get(), sum.get(), static_cast<long>(a));
        } else {
            mpz_set_si(c.get(), static_cast<long>(a));
            mpz_pow_ui(c.get(), c.get(), static_cast<unsigned long>(e));
            mpz_mul(sum.get(), sum.get(), c.get());
        }
    };
    for (std::size_t g = 0; g + 1 < myGroupStarts.size(); ++g) {
        mpz_set_ui(sum.get(), 0);
        if (myHornerVar >= 0) {
            DMPZexp previous = myTerms[myGroupStarts[g]]->myExps[h];
            for (std::size_t k = myGroupStarts[g]; k < myGroupStarts[g + 1]; ++k) {
                const DMPZnode* t = myTerms[k];
                if (t->myExps[h] < previous && mpz_sgn(sum.get()) != 0)
                    shift(previous - t->myExps[h]);
                previous = t->myExps[h];
                mpz_add(sum.get(), sum.get(), t->myCoeff);
            }
            if (previous > 0 && mpz_sgn(sum.get()) != 0)
                shift(previous);
        }
        for (std::size_t k = myGroupStarts[g]; k < myGroupStarts[g + 1] && myHornerVar < 0; ++k) {
            const DMPZnode* t = myTerms[k];
            mpz_set(c.get(), t->myCoeff);
            for (std::int32_t i = 0; i < NVARS && mpz_sgn(c.get()) != 0; ++i)
                if (myMask[static_cast<std::size_t>(i)] != 0 && t->myExps[i] != 0)
                    mpz_mul(c.get(), c.get(), powers.myPower(i, t->myExps[i]));
            mpz_add(sum.get(), sum.get(), c.get());
        }
        if (mpz_sgn(sum.get()) != 0) {
            const DMPZnode* first = myTerms[myGroupStarts[g]];
            DMPZexp* exps = DMPZnew_exps();
            for (const std::size_t i : myKept)
                exps[i] = first->myExps[i];
            result.myAppend(DMPZterm(sum.get(), exps));
        }
    }
    return result.myRelease();
}

DMPZ DMPZsubst(const DMPZnode* f, const DMPZval* vals, const int* mask)
{
    // With no variable replaced that occurs, the image is f itself, sorted with like terms
    // merged.
    bool replaces = false;
    for (const DMPZnode* t = f; t != nullptr && !replaces; t = t->myNext)
        for (std::size_t i = 0; i < NumVars() && !replaces; ++i)
            replaces = mask[i] != 0 && t->myExps[i] != 0;
    if (!replaces)
        return DMPZsort(DMPZcopy(f), DMPZcmp_lex);
    return DMPZSubstitution(f, mask).myApply(vals);
}

DMPZ DMPZsubstByMerging(const DMPZnode* f, const DMPZval* vals, const int* mask)
{
    const DMPZPowerTable powers(f, vals, mask, -1);
    ListBuilder result;
    TmpInt c;
    for (; f != nullptr; f = f->myNext) {
        mpz_set(c.get(), f->myCoeff);
        for (std::int32_t i = 0; i < NVARS && mpz_sgn(c.get()) != 0; ++i)
            if (mask[i] != 0 && f->myExps[i] != 0)
                mpz_mul(c.get(), c.get(), powers.myPower(i, f->myExps[i]));
        if (mpz_sgn(c.get()) == 0)
            continue;
        DMPZ t = NewTermCopy(c.get(), f->myExps);
        result.myAppend(t);
        for (std::size_t i = 0; i < NumVars(); ++i)
            if (mask[i] != 0)
                t->myExps[i] = 0;
    }
    return DMPZsort(result.myRelease(), DMPZcmp_lex);
}

void DMPZeval(mpz_ptr N, const DMPZnode* f, const DMPZval* vals)
{
    const DMPZPowerTable powers(f, vals, nullptr, -1);
    TmpInt sum, c;
    for (; f != nullptr; f = f->myNext) {
        mpz_set(c.get(), f->myCoeff);
        for (std::int32_t i = 0; i < NVARS && mpz_sgn(c.get()) != 0; ++i)
            if (f->myExps[i] != 0)
                mpz_mul(c.get(), c.get(), powers.myPower(i, f->myExps[i]));
        mpz_add(sum.get(), sum.get(), c.get());
    }
    mpz_set(N, sum.get());
}

void DMPZmonomial_value(mpz_ptr N, const DMPZexp* exps, const DMPZval* vals)
{
    TmpInt value(1);
    for (std::size_t i = 0; i < NumVars(); ++i)
        MulByPower(value.get(), vals[i], exps[i]);
    mpz_set(N, value.get());
}

DUPZ* DMPZtoDUPZ(const DMPZnode* f, std::int32_t i)
{
    CheckVar(i, "DMPZtoDUPZ");
    const DMPZexp d = DMPZdeg(f, i);
    if (d > DUPZMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "DMPZtoDUPZ");
    DUPZHolder u(DUPZnew(f == nullptr ? -1 : d));
    for (; f != nullptr; f = f->myNext)
        mpz_add(u->myCoeffs[f->myExps[i]], u->myCoeffs[f->myExps[i]], f->myCoeff);
    u->myDeg = u->myMaxDeg;
    while (u->myDeg >= 0 && mpz_sgn(u->myCoeffs[u->myDeg]) == 0)
        --u->myDeg;
    return u.release();
}

DMPZ DUPZtoDMPZ(const DUPZ* u, std::int32_t i)
{
    CheckVar(i, "DUPZtoDMPZ");
    ListBuilder result;
    for (std::int32_t n = u->myDeg; n >= 0; --n) {
        if (mpz_sgn(u->myCoeffs[n]) == 0)
            continue;
        DMPZ t = DMPZterm(u->myCoeffs[n], DMPZnew_exps());
        t->myExps[i] = n;
        result.myAppend(t);
    }
    return result.myRelease();
}

void DMPZcontent(mpz_ptr N, const DMPZnode* f)
{
    if (f == nullptr) {
        mpz_set_ui(N, 0);
        return;
    }
    // Start from the shortest coefficient: the gcd then shrinks quickly.
    const DMPZnode* start = f;
    for (const DMPZnode* t = f->myNext; t != nullptr; t = t->myNext)
        if (mpz_sizeinbase(t->myCoeff, 2) < mpz_sizeinbase(start->myCoeff, 2))
            start = t;
    TmpInt g(start->myCoeff);
    mpz_abs(g.get(), g.get());
    for (const DMPZnode* t = f; t != nullptr && mpz_cmp_ui(g.get(), 1) != 0; t = t->myNext)
        if (t != start)
            mpz_gcd(g.get(), g.get(), t->myCoeff);
    mpz_set(N, g.get());
}

std::string DMPZtoString(const DMPZnode* f)
{
    if (f == nullptr)
        return "0\n";
    std::string text;
    for (; f != nullptr; f = f->myNext) {
        if (mpz_sgn(f->myCoeff) > 0)
            text += '+';
        std::string digits(mpz_sizeinbase(f->myCoeff, 10) + 2, '\0');
        mpz_get_str(&digits[0], 10, f->myCoeff);
        text += digits.c_str();
        for (std::int32_t i = 0; i < NVARS; ++i) {
            if (f->myExps[i] <= 0)
                continue;
            text += "*x(" + std::to_string(i) + ")";
            if (f->myExps[i] > 1)
                text += "^" + std::to_string(f->myExps[i]);
        }
    }
    return text + "\n";
}

void DMPZprint(const DMPZnode* f)
{
    const std::string text = DMPZtoString(f);
    std::fputs(text.c_str(), stdout);
}

DMPZlist DMPZlist_node(DMPZ f, std::int32_t multiplicity)
{
    DMPZlist node = new (std::nothrow) DMPZlistNode{f, multiplicity, nullptr};
    if (node == nullptr) {
        DMPZdtor(f);
        OutOfMemory("DMPZlist_node");
    }
    return node;
}

DMPZlist DMPZlist_append(DMPZlist l1, DMPZlist l2) noexcept
{
    if (l1 == nullptr)
        return l2;
    DMPZlist last = l1;
    while (last->myNext != nullptr)
        last = last->myNext;
    last->myNext = l2;
    return l1;
}

std::int32_t DMPZlist_length(DMPZlist list) noexcept
{
    std::int32_t n = 0;
    for (; list != nullptr; list = list->myNext)
        ++n;
    return n;
}

void DMPZlist_free_node(DMPZlist node) noexcept
{
    if (node == nullptr)
        return;
    DMPZdtor(node->myPoly);
    delete node;
}

void DMPZlist_free(DMPZlist list) noexcept
{
    while (list != nullptr) {
        DMPZlist next = list->myNext;
        DMPZlist_free_node(list);
        list = next;
    }
}

} // namespace FactorizerNS
} // namespace Zarta
