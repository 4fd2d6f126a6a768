// Multivariate integer polynomials as sorted term lists: the factorizer's multivariate kernel.
// This file holds the terms' memory, building, sorting, sums and products, conversions and
// factor lists; division is in FactorizerDMPZdiv.cpp, derivatives, substitution and evaluation
// in FactorizerDMPZsubst.cpp.
#include "FactorizerDMPZ.h"

#include "FactorizerDMPZPrivate.h"
#include "FactorizerErrors.h"
#include "FactorizerHolders.h"

#include "numbers/GMPLimits.h"

#include "Zarta/error.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// Polynomials here are linked chains of terms, with the null list standing for zero. Term blocks
// come from a per-thread pool and are sized by this variable count, so a DMPZVarsScope has to set
// it before terms are built, and the loops over exponents read it again. DMPZsort and DMPZmerge
// establish the working form, strictly decreasing exponents with like terms combined, by relinking
// the lists they are given. DMPZadd and DMPZmul leave their operands alone and work on copies that
// pass through those two. Conversions, content, text output and factor lists are built on the same
// chains.
std::int32_t NVARS = 0;

namespace DMPZDetail {

// The caller owns the result and either hands it to DMPZterm or returns it with DMPZfree_exps. The
// array is part of a pooled block, so delete or free must not be applied to it.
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

// c = c * v^e for e >= 0.
void MulByPower(mpz_ptr c, DMPZval v, DMPZexp e)
{
    // Testing the exponent before the value makes 0^0 count as 1, so a term that lacks the
    // variable keeps its coefficient when the variable is set to 0.
    if (e == 0)
        return;
    if (v == 0) {
        mpz_set_ui(c, 0);
        return;
    }
    TmpInt power(static_cast<long>(v));
    // The size test is skipped for a base of 1 or -1, whose powers never grow, and for exponent 1,
    // which leaves the base as it is. For other bases it runs before mpz_pow_ui, so an oversized
    // power is reported as an error and not attempted.
    if (e > 1 && mpz_cmpabs_ui(power.get(), 1) > 0 &&
        GMPLimits::PowerTooBig(power.get(), static_cast<std::uint64_t>(e)))
        ZARTA_THROW(ERR::ArgTooBig, "DMPZeval");
    mpz_pow_ui(power.get(), power.get(), static_cast<unsigned long>(e));
    mpz_mul(c, c, power.get());
}

} // namespace DMPZDetail

using namespace DMPZDetail;

namespace {

[[noreturn]] void OutOfMemory(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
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
// The two offsets fix the block layout. NodeOf, ExpsOf and BlockOfExps depend on them, so a change
// to the header or the node is carried through by sizeof, and the assertion below checks the
// alignment.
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

// Inverse of ExpsOf. It is valid only for a pointer that came from DMPZnew_exps, since it steps
// back over the node and the header without any check.
TermBlock* BlockOfExps(DMPZexp* exps) noexcept
{
    return reinterpret_cast<TermBlock*>(reinterpret_cast<char*>(exps) - ExpsOffset);
}

// The part of a block a pooled block may not be used through: the node and the array.
void Poison(TermBlock* b) noexcept
{
    ASAN_POISON_MEMORY_REGION(NodeOf(b), sizeof(DMPZnode) + b->myCapacity * sizeof(DMPZexp));
}

// Must run before a pooled block is reused or freed, because both touch the node that Poison
// marked. The header is never poisoned, so the free list can be walked and the capacity read
// meanwhile.
void Unpoison(TermBlock* b) noexcept
{
    ASAN_UNPOISON_MEMORY_REGION(NodeOf(b), sizeof(DMPZnode) + b->myCapacity * sizeof(DMPZexp));
}

// The coefficient is initialized once, when the block is allocated, and cleared here, so it
// survives any number of trips through the pool.
void FreeBlock(TermBlock* b) noexcept
{
    mpz_clear(NodeOf(b)->myCoeff);
    std::free(b);
}

// Free list of blocks that all share one capacity, myCapacity, with myCount as its length. myTake
// drains the list before it changes the capacity, and myGive turns away blocks of another size, so
// a block taken from the list always fits the request.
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
        // A request for another number of exponents makes the waiting blocks useless. They are
        // released before the new capacity is recorded.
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
        // A reused block still holds the exponents of its former term, so the array is cleared
        // each time. The coefficient keeps its old value until DMPZterm overwrites it.
        std::fill(ExpsOf(b), ExpsOf(b) + capacity, 0);
        return b;
    }

    void myGive(TermBlock* b) noexcept
    {
        // A block carries its own capacity, so a term may be freed after the variable count has
        // changed. For example, a term made for 3 variables and freed while the pool serves 5 goes
        // straight back to the heap.
        if (b->myCapacity != myCapacity || myCount >= MaxPooledBlocks) {
            FreeBlock(b);
            return;
        }
        b->myNextFree = myFree;
        myFree = b;
        ++myCount;
        // Poisoning comes last. From here on, with the address sanitizer active, a read through a
        // stale term pointer is reported even though the memory was not returned to the heap.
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

// Releases the whole term, since the node lies in the same block as its exponents. The link in t
// must be read before this call.
void FreeTerm(DMPZ t) noexcept
{
    DMPZfree_exps(t->myExps);
}

} // namespace

DMPZVarsScope::DMPZVarsScope(std::int32_t n) : myPrevious(NVARS)
{
    // The check precedes the assignment, so a rejected count leaves NVARS as it was. No destructor
    // runs for a scope whose constructor throws.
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

// Installs the layout after checking it completely, so a bad one leaves the current layout in
// force. The old layout moves into this object and returns when it is destroyed, which lets scopes
// nest.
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
    // Calls std::rand and drops the results, which moves the generator on. With two variables and
    // the layout {0, 3, 1}, i = 1 discards three draws.
    for (std::int64_t n = SkippedDraws[k]; n > 0; --n)
        (void)std::rand();
}

DMPZexp* DMPZnew_exps()
{
    // At least one exponent is requested, so with no variables the array still has a valid address
    // from which its block can be found.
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

// Takes over exps whether it succeeds or throws. No memory is allocated for the node, because the
// block behind exps already contains it.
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

// Reverses in place by turning the links around, so pointers to single terms stay valid while the
// old head becomes the tail.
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
        // The link is saved first because FreeTerm may put the block in the pool, where the node
        // is poisoned, or free it.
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

// The maximum starts at 0, so the zero polynomial gets degree 0 here, while DMPZtotal_deg gives -1
// for it. Callers that must tell zero from a constant have to test for null.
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
    // The minimum starts from the first term. Starting from zeros, as DMPZmax_exps does, would
    // give 0 for every variable with non-negative exponents.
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

// Keeps the terms in their order and clears exponent i. From 3*x(0)^2*x(1) + 5*x(0)^2 + x(1),
// asking for i = 0 and n = 2 gives 3*x(1) + 5. The result is null when no term matches.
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

// Slot k of the array receives the coefficient of x(i)^k. For x(0)^2*x(1) + 3*x(0)^2 + 5 and i = 0
// the count is 3, slot 0 holds 5, slot 1 is null and slot 2 holds 3 + x(1). The caller frees the
// array with DMPZsplit_free.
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
            // Prepending avoids a tail pointer for each slot, but the terms of a part end up in
            // the reverse of their order in f.
            t->myNext = parts[k];
            parts[k] = t;
        }
    } catch (...) {
        // The array was created with null entries, so slots not reached yet are harmless to free
        // when a copy fails halfway.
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

// Variable 0 weighs most: x(0) ranks above x(1)^5, since the first differing exponent decides.
// DMPZcmp_deglex compares total degrees first and would rank these two the other way.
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

// Consumes both lists, which must be strictly decreasing under cmp, and relinks their terms into
// one such list. Equal exponents are added into the term of f, and a sum of zero drops the term,
// so the result may be null.
DMPZ DMPZmerge(DMPZ f, DMPZ g, DMPZcmp cmp)
{
    // Iterative, so that long lists do not exhaust the stack; no allocation, so nothing throws.
    DMPZnode head;
    // The local node serves as a list head whose link alone is used. It spares a special case for
    // the first term.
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
    // This store is needed even when both lists are used up, because the last kept term may still
    // point to a term that was freed after cancelling.
    tail->myNext = f != nullptr ? f : g;
    return head.myNext;
}

namespace {

// Merge sort of the list f of n >= 2 terms.
DMPZ SortTerms(DMPZ f, std::int64_t n, DMPZcmp cmp)
{
    // The first half takes the odd term, so 5 splits into 3 and 2. Halving keeps the recursion
    // depth near log2(n), and like terms are combined as the halves are merged.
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
        // Equal neighbours count as unsorted, so a list with repeated exponents goes through the
        // merge, which adds them up.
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
    // Zero is refused because it would leave terms with zero coefficients in the list, while the
    // zero polynomial is the null list.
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
    // The divisor is copied because c may be a coefficient of f, which the division below would
    // turn into 1 partway through.
    TmpInt divisor(c);
    // Divisibility is checked for the whole list before anything is changed, so f is intact when
    // BadQuot is thrown. It is also what mpz_divexact requires for a correct result.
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
    // Sorting relinks the terms, so the holder gives up the old head and then takes the new one.
    // The caller's f and g are not touched.
    DMPZ sa = DMPZsort(a.release(), DMPZcmp_lex);
    a.reset(sa);
    DMPZ sb = DMPZsort(b.release(), DMPZcmp_lex);
    return DMPZmerge(a.release(), sb, DMPZcmp_lex);
}

void DMPZadd2(DMPZ* dst, const DMPZnode* f, const DMPZnode* g)
{
    // The sum is complete before the old list is freed, so f or g may be *dst itself, and *dst is
    // unchanged if the addition throws.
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
        // When both factors have one term, m is f and g is the one copied. The operands themselves
        // are never modified.
        DMPZHolder result(DMPZcopy(m == f ? g : f));
        for (DMPZnode* t = result.get(); t != nullptr; t = t->myNext) {
            mpz_mul(t->myCoeff, t->myCoeff, m->myCoeff);
            for (std::size_t i = 0; i < NumVars(); ++i) {
                // The sum is formed in 64 bits, so it can be compared with the limits of DMPZexp
                // before it is narrowed.
                const std::int64_t e = std::int64_t{t->myExps[i]} + m->myExps[i];
                if (e > std::numeric_limits<DMPZexp>::max() ||
                    e < std::numeric_limits<DMPZexp>::min())
                    ZARTA_THROW(ERR::ExpTooBig, "DMPZmul");
                t->myExps[i] = static_cast<DMPZexp>(e);
            }
        }
        // Multiplying by one monomial keeps the lexicographic order, so for a sorted factor this
        // is just the checking pass of DMPZsort.
        return DMPZsort(result.release(), DMPZcmp_lex);
    }
    // Each row f_i * g is sorted when g is, so the rows are merged pairwise like a merge sort.
    DMPZHolder gSorted(DMPZsort(DMPZcopy(g), DMPZcmp_lex));
    std::vector<DMPZ> rows;
    // Frees the finished rows if a later one throws. From here on an entry of rows must be either
    // null or the sole owner of its list.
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
            // The term joins the row before its exponents are computed, so the row already holds
            // it if the range check below throws.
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
    // Each round about halves the number of rows, for example 5, 3, 2, 1. For (x+1)(x-1) the rows
    // x^2 - x and x - 1 merge to x^2 - 1, the middle terms cancelling in DMPZmerge.
    while (rows.size() > 1) {
        std::size_t out = 0;
        for (std::size_t k = 0; k + 1 < rows.size(); k += 2) {
            DMPZ merged = DMPZmerge(rows[k], rows[k + 1], DMPZcmp_lex);
            // DMPZmerge has consumed both lists, so the entries are cleared before the result is
            // stored. The order matters because out equals k in the first step.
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
    // Emptying the vector leaves the guard nothing to free. Otherwise it would destroy the list
    // being returned.
    rows.clear();
    return result;
}

DUPZ* DMPZtoDUPZ(const DMPZnode* f, std::int32_t i)
{
    CheckVar(i, "DMPZtoDUPZ");
    const DMPZexp d = DMPZdeg(f, i);
    if (d > DUPZMaxCapacity)
        ZARTA_THROW(ERR::ArgTooBig, "DMPZtoDUPZ");
    DUPZHolder u(DUPZnew(f == nullptr ? -1 : d));
    // Other variables are ignored, which amounts to setting them to 1. With i = 0, 2*x(0)^2*x(1) +
    // 3*x(0)^2 becomes 5*x^2.
    for (; f != nullptr; f = f->myNext)
        mpz_add(u->myCoeffs[f->myExps[i]], u->myCoeffs[f->myExps[i]], f->myCoeff);
    // Terms that differ in the other variables can cancel, so the degree is found by stepping down
    // from the top past zero coefficients. It reaches -1 if nothing is left.
    u->myDeg = u->myMaxDeg;
    while (u->myDeg >= 0 && mpz_sgn(u->myCoeffs[u->myDeg]) == 0)
        --u->myDeg;
    return u.release();
}

DMPZ DUPZtoDMPZ(const DUPZ* u, std::int32_t i)
{
    CheckVar(i, "DUPZtoDMPZ");
    ListBuilder result;
    // Going from the top degree down and skipping zeros gives a list that is already strictly
    // decreasing, so no sort is needed.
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
    // The absolute value makes the content positive even when the loop below performs no gcd, as
    // for a single term -6, whose content is 6.
    mpz_abs(g.get(), g.get());
    // Stops once the gcd is 1, which no further coefficient can change. For 12, -18 and 30 the
    // start is 12, and the gcd is 6 after -18 and still 6 after 30.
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
        // mpz_sizeinbase does not count the sign or the terminating null, hence the 2 extra
        // characters. Appending through c_str() below cuts off the unused rest.
        std::string digits(mpz_sizeinbase(f->myCoeff, 10) + 2, '\0');
        mpz_get_str(&digits[0], 10, f->myCoeff);
        text += digits.c_str();
        for (std::int32_t i = 0; i < NVARS; ++i) {
            if (f->myExps[i] <= 0)
                continue;
            // Coefficients are written even when they are 1 or -1, so 3*x(0)^2 - x(1) comes out as
            // "+3*x(0)^2-1*x(1)" and a newline.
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

// Takes ownership of f at once: if the node cannot be allocated, f is destroyed before the error
// is raised, so the caller must not free it again.
DMPZlist DMPZlist_node(DMPZ f, std::int32_t multiplicity)
{
    DMPZlist node = new (std::nothrow) DMPZlistNode{f, multiplicity, nullptr};
    if (node == nullptr) {
        DMPZdtor(f);
        OutOfMemory("DMPZlist_node");
    }
    return node;
}

// Links l2 itself behind l1 without copying, so afterwards the two share nodes and only the
// returned list may be freed. The walk to the end makes repeated appending to a long l1 slow.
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

// Destroys the polynomial along with the node but ignores the link, so a node inside a list has to
// be unlinked first, or its successor saved as DMPZlist_free does.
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
