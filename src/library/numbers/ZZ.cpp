// ZZ over GMP: the checked public operations, each of which validates its arguments and then
// calls GMP or one of the unchecked kernels below.
#include "Zarta/ZZ.h"

#include "Zarta/KeptValues.h"
#include "Zarta/OpenMath.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include "DetachedWork.h"
#include "FlintAbort.h"
#include "GMPLimits.h"
#include "GMPMemory.h"

#include <pthread.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace Zarta {

namespace {

using DetachedWork::ComputeInterruptibly;
using GMPLimits::Log2Abs;
using GMPLimits::MaxResultBits;
using GMPLimits::PowerTooBig;

constexpr double ln2 = 0.6931471805599453; // the double nearest to ln 2

// GMP gets the library's memory functions while the library is loaded: every program that uses
// its integers links this unit, so none of its computations ends the process for lack of memory.
[[maybe_unused]] const bool gmpMemoryInstalled = (GMPMemory::Install(), true);
// Likewise FLINT's abort, which the library's FLINT routes would otherwise end the process by.
[[maybe_unused]] const bool flintAbortInstalled = (InstallFlintAbortHandler(), true);

// The freed integers of one thread kept with their limbs, so that the next results of ZZ
// arithmetic reuse them instead of allocating limbs: a result and the value it replaces (x = a +
// b frees x's old value) would otherwise cost an allocation and a free each.  Up to ourCapacity
// records of at most ourMaxLimbs limbs, last in, first out, at most 32 KiB of limbs a thread on
// 64-bit machines.
//
// NB: only while GMP uses the library's own memory functions (GMPMemory, C-library blocks) are
// limbs kept or handed out, so that a block never passes from one set of memory functions to
// another (the global manager's pool hooks tell their blocks apart by size).  The kept limbs are
// freed through GMPMemory::Free when the thread ends (ReleaseKeptIntegers); after that nothing is
// kept.  Plain data, so that reaching it costs no initialisation test.
struct KeptIntegers
{
    static constexpr std::size_t ourCapacity = 32;
    static constexpr int ourMaxLimbs = 128;
    // NB: the limbs and their number, not a copied GMP record: a record copied whole is moved
    // as one wide word, which the processor cannot take from the narrower stores that wrote its
    // fields just before, and waits.
    struct Limbs
    {
        mp_limb_t* myLimbs;
        int myCount;
    };
    Limbs myKept[ourCapacity];
    std::size_t myCount;
    bool myIsRegistered; // for the release at the thread's end
    bool myIsClosed;     // the thread's end has released them
};
thread_local KeptIntegers ourKeptIntegers{};

bool LibraryMemoryInService() noexcept
{
    void (*freeFunction)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &freeFunction);
    return freeFunction == &GMPMemory::Free;
}

std::size_t LimbBytes(const KeptIntegers::Limbs& limbs) noexcept
{
    return static_cast<std::size_t>(limbs.myCount) * sizeof(mp_limb_t);
}

// In AddressSanitizer builds kept limbs are poisoned, so that a use of a ZZ's limbs after the ZZ
// went is still reported.
void PoisonLimbs([[maybe_unused]] const KeptIntegers::Limbs& limbs) noexcept
{
#ifdef ZARTA_KEPTVALUES_ASAN
    __asan_poison_memory_region(limbs.myLimbs, LimbBytes(limbs));
#endif
}
void UnpoisonLimbs([[maybe_unused]] const KeptIntegers::Limbs& limbs) noexcept
{
#ifdef ZARTA_KEPTVALUES_ASAN
    __asan_unpoison_memory_region(limbs.myLimbs, LimbBytes(limbs));
#endif
}

// Frees the kept limbs of a thread that ends (kept is its KeptIntegers); after that the thread
// keeps nothing.
void ReleaseKeptIntegers(void* kept) noexcept
{
    KeptIntegers& integers = *static_cast<KeptIntegers*>(kept);
    while (integers.myCount > 0) {
        const KeptIntegers::Limbs& limbs = integers.myKept[--integers.myCount];
        UnpoisonLimbs(limbs);
        GMPMemory::Free(limbs.myLimbs, LimbBytes(limbs));
    }
    integers.myIsClosed = true;
}

// The thread-specific key whose destructor calls ReleaseKeptIntegers as a thread ends, made as
// the library is loaded.  NB: a key, not a thread_local object with a destructor, because the C
// library registers such a destructor on the object's first use by allocating, and ends the
// process when that fails: a thread's first kept integer may come while memory runs out.
// Setting a key's value allocates nothing for the first keys and fails softly otherwise.
struct ReleaseKey
{
    pthread_key_t myKey;
    bool myIsMade;
};
ReleaseKey MakeReleaseKey() noexcept
{
    ReleaseKey key{};
    key.myIsMade = pthread_key_create(&key.myKey, &ReleaseKeptIntegers) == 0;
    return key;
}
// NB: zero (not made) until the library's initialisation reaches it, so integers freed before
// are not kept.
const ReleaseKey ourReleaseKey = MakeReleaseKey();

// Whether this thread's kept limbs will be freed when it ends, arranging it on first use.
bool ReleaseArranged(KeptIntegers& kept) noexcept
{
    if (kept.myIsRegistered)
        return true;
    if (!ourReleaseKey.myIsMade || pthread_setspecific(ourReleaseKey.myKey, &kept) != 0)
        return false;
    kept.myIsRegistered = true;
    return true;
}

// Keeps the value of v, which is then no longer v's to clear, when there is room and its limbs
// are few; answers whether it did.
bool KeepFreedInteger(const __mpz_struct& v) noexcept
{
    KeptIntegers& kept = ourKeptIntegers;
    if (v._mp_alloc == 0 || v._mp_alloc > KeptIntegers::ourMaxLimbs ||
        kept.myCount >= KeptIntegers::ourCapacity || kept.myIsClosed || !LibraryMemoryInService() ||
        !ReleaseArranged(kept))
        return false;
    KeptIntegers::Limbs& limbs = kept.myKept[kept.myCount++];
    limbs.myLimbs = v._mp_d;
    limbs.myCount = v._mp_alloc;
    PoisonLimbs(limbs);
    return true;
}

// A new zero for a result: kept limbs when there are any, else no limbs.
ZZ NewResult() noexcept
{
    KeptIntegers& kept = ourKeptIntegers;
    if (kept.myCount == 0 || !LibraryMemoryInService())
        return ZZ();
    const KeptIntegers::Limbs limbs = kept.myKept[--kept.myCount];
    UnpoisonLimbs(limbs);
    // NB: the fields one by one, for the reason told at KeptIntegers::Limbs.
    __mpz_struct v;
    v._mp_alloc = limbs.myCount;
    v._mp_size = 0;
    v._mp_d = limbs.myLimbs;
    return ZZ(AdoptMPZ(), &v);
}

// Floor quotient kernel.  Preconditions: D != 0, and D > 0 or D divides N.
void FloorQuotient(mpz_ptr q, mpz_srcptr N, mpz_srcptr D)
{
    ZARTA_DEBUG_ASSERT(mpz_sgn(D) > 0 || mpz_divisible_p(N, D));
    if (mpz_sgn(D) > 0)
        mpz_fdiv_q(q, N, D);
    else
        mpz_divexact(q, N, D);
}

// Floor remainder kernel, with the same preconditions.
void FloorRemainder(mpz_ptr r, mpz_srcptr N, mpz_srcptr D)
{
    ZARTA_DEBUG_ASSERT(mpz_sgn(D) > 0 || mpz_divisible_p(N, D));
    if (mpz_sgn(D) > 0)
        mpz_fdiv_r(r, N, D);
    else
        mpz_set_ui(r, 0);
}

// The checks of every division by a ZZ: a zero divisor raises zeroCode with zeroWhere, and a
// negative divisor that does not divide N raises ERR::IntDivByNeg with negativeWhere.
void CheckDivisor(mpz_srcptr N, mpz_srcptr D, ERR::ID zeroCode, const char* zeroWhere,
                  const char* negativeWhere)
{
    if (mpz_sgn(D) == 0)
        ZARTA_THROW(zeroCode, zeroWhere);
    if (mpz_sgn(D) < 0 && !mpz_divisible_p(N, D))
        ZARTA_THROW(ERR::IntDivByNeg, negativeWhere);
}

// The same checks for a machine-integer divisor.
void CheckDivisor(mpz_srcptr N, MachineInteger d, const char* where)
{
    if (uabs(d) == 0)
        ZARTA_THROW(ERR::DivByZero, where);
    if (IsNegative(d) && !mpz_divisible_ui_p(N, uabs(d)))
        ZARTA_THROW(ERR::IntDivByNeg, where);
}

// Floor quotient by a machine integer.  Preconditions: those of FloorQuotient.
void FloorQuotient(mpz_ptr q, mpz_srcptr N, MachineInteger d)
{
    if (IsNegative(d)) {
        mpz_divexact_ui(q, N, uabs(d));
        mpz_neg(q, q);
    } else
        mpz_fdiv_q_ui(q, N, uabs(d));
}

// The product a*(a+1)*...*b as a balanced product tree, so the cost stays near that of a few
// multiplications of the result's size.  Precondition: 0 < a <= b.
void RangeProduct(mpz_ptr result, std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t leafLength = 16;
    if (b - a < leafLength) {
        mpz_set_ui(result, a);
        for (std::uint64_t i = a + 1; i <= b; ++i)
            mpz_mul_ui(result, result, i);
        return;
    }
    const std::uint64_t middle = a + (b - a) / 2;
    ZZ lower;
    RangeProduct(mpzref(lower), a, middle);
    RangeProduct(result, middle + 1, b);
    mpz_mul(result, result, mpzref(lower));
}

// log2 of a*(a+1)*...*b.  Precondition: 0 < a <= b.
double Log2RangeProduct(std::uint64_t a, std::uint64_t b) noexcept
{
    return (std::lgamma(static_cast<double>(b) + 1.0) - std::lgamma(static_cast<double>(a))) / ln2;
}

// log2 of |N|^e, 0 for |N| <= 1.
double Log2Power(mpz_srcptr N, std::uint64_t e) noexcept
{
    return mpz_cmpabs_ui(N, 1) <= 0 ? 0.0 : Log2Abs(N) * static_cast<double>(e);
}

// N^e through GMP, interruptible while it runs.  Precondition: the result is admissible.
ZZ PowerOf(const ZZ& N, unsigned long e, const char* where)
{
    return ComputeInterruptibly(where, Log2Power(mpzref(N), e), [base = N, e] {
        ZZ result;
        mpz_pow_ui(mpzref(result), mpzref(base), e);
        return result;
    });
}

// Whether A*B is large enough to be computed where an interrupt can end it.  NB: one test of
// the operands' sizes, as cheap as the product of two small integers is.
bool IsLongProduct(const ZZ& A, const ZZ& B) noexcept
{
    constexpr std::size_t minLimbs =
        static_cast<std::size_t>(DetachedWork::MinDetachedBits) / GMP_NUMB_BITS;
    return mpz_size(mpzref(A)) + mpz_size(mpzref(B)) >= minLimbs;
}

ZZ LongProduct(const ZZ& A, const ZZ& B)
{
    const double bits = static_cast<double>(mpz_size(mpzref(A)) + mpz_size(mpzref(B))) *
                        static_cast<double>(GMP_NUMB_BITS);
    return ComputeInterruptibly("operator*(ZZ, ZZ)", bits, [A, B] {
        ZZ result;
        mpz_mul(mpzref(result), mpzref(A), mpzref(B));
        return result;
    });
}

} // namespace

ZZ::ZZ() noexcept
{
    mpz_init(myRep);
}

ZZ::ZZ(MachineInteger n)
{
    if (IsNegative(n))
        mpz_init_set_si(myRep, AsSignedWord(n));
    else
        mpz_init_set_ui(myRep, AsUnsignedWord(n));
}

ZZ::ZZ(const ZZ& other)
{
    mpz_init_set(myRep, other.myRep);
}

// NB: the representation is taken over as it is; other gets a new zero, which allocates nothing.
ZZ::ZZ(ZZ&& other) noexcept : myRep{*other.myRep}
{
    mpz_init(other.myRep);
}

ZZ::ZZ(CopyFromMPZ, mpz_srcptr N)
{
    mpz_init_set(myRep, N);
}

// NB: taking over the representation as it is leaves N with no value of its own, as clearing it
// would.
ZZ::ZZ(AdoptMPZ, mpz_ptr N) noexcept : myRep{*N} {}

ZZ::ZZ(const std::string& s)
{
    mpz_init(myRep);
    try {
        convert(*this, s, 10);
    } catch (...) {
        mpz_clear(myRep); // NB: the destructor does not run when a constructor throws.
        throw;
    }
}

ZZ::ZZ(const char* s)
{
    mpz_init(myRep);
    if (s == nullptr)
        return;
    try {
        convert(*this, s);
    } catch (...) {
        mpz_clear(myRep); // NB: the destructor does not run when a constructor throws.
        throw;
    }
}

ZZ::~ZZ()
{
    if (!KeepFreedInteger(*myRep))
        mpz_clear(myRep);
}

ZZ& ZZ::operator=(const ZZ& rhs)
{
    if (this != &rhs)
        mpz_set(myRep, rhs.myRep);
    return *this;
}

ZZ& ZZ::operator=(MachineInteger n)
{
    if (IsNegative(n))
        mpz_set_si(myRep, AsSignedWord(n));
    else
        mpz_set_ui(myRep, AsUnsignedWord(n));
    return *this;
}

void swap(ZZ& a, ZZ& b) noexcept
{
    mpz_swap(mpzref(a), mpzref(b));
}

bool IsZero(const ZZ& N) noexcept
{
    return mpz_sgn(mpzref(N)) == 0;
}

bool IsOne(const ZZ& N) noexcept
{
    return mpz_cmp_ui(mpzref(N), 1) == 0;
}

bool IsMinusOne(const ZZ& N) noexcept
{
    return mpz_cmp_si(mpzref(N), -1) == 0;
}

bool IsOdd(const ZZ& N) noexcept
{
    return mpz_odd_p(mpzref(N)) != 0;
}

bool IsEven(const ZZ& N) noexcept
{
    return mpz_even_p(mpzref(N)) != 0;
}

int sign(const ZZ& N) noexcept
{
    return mpz_sgn(mpzref(N));
}

ZZ operator+(const ZZ& A, const ZZ& B)
{
    ZZ result = NewResult();
    mpz_add(mpzref(result), mpzref(A), mpzref(B));
    return result;
}

ZZ operator+(const ZZ& A, MachineInteger b)
{
    ZZ result = NewResult();
    if (IsNegative(b))
        mpz_sub_ui(mpzref(result), mpzref(A), uabs(b));
    else
        mpz_add_ui(mpzref(result), mpzref(A), uabs(b));
    return result;
}

ZZ operator+(MachineInteger a, const ZZ& B)
{
    return B + a;
}

ZZ operator-(const ZZ& A, const ZZ& B)
{
    ZZ result = NewResult();
    mpz_sub(mpzref(result), mpzref(A), mpzref(B));
    return result;
}

ZZ operator-(const ZZ& A, MachineInteger b)
{
    ZZ result = NewResult();
    if (IsNegative(b))
        mpz_add_ui(mpzref(result), mpzref(A), uabs(b));
    else
        mpz_sub_ui(mpzref(result), mpzref(A), uabs(b));
    return result;
}

ZZ operator-(MachineInteger a, const ZZ& B)
{
    ZZ result = NewResult();
    if (IsNegative(a)) {
        // a - B = -(B + |a|)
        mpz_add_ui(mpzref(result), mpzref(B), uabs(a));
        mpz_neg(mpzref(result), mpzref(result));
    } else
        mpz_ui_sub(mpzref(result), uabs(a), mpzref(B));
    return result;
}

ZZ operator*(const ZZ& A, const ZZ& B)
{
    if (IsLongProduct(A, B))
        return LongProduct(A, B);
    ZZ result = NewResult();
    mpz_mul(mpzref(result), mpzref(A), mpzref(B));
    return result;
}

ZZ operator*(const ZZ& A, MachineInteger b)
{
    ZZ result = NewResult();
    if (IsNegative(b))
        mpz_mul_si(mpzref(result), mpzref(A), AsSignedWord(b));
    else
        mpz_mul_ui(mpzref(result), mpzref(A), AsUnsignedWord(b));
    return result;
}

ZZ operator*(MachineInteger a, const ZZ& B)
{
    return B * a;
}

ZZ& operator+=(ZZ& A, const ZZ& B)
{
    mpz_add(mpzref(A), mpzref(A), mpzref(B));
    return A;
}

ZZ& operator+=(ZZ& A, MachineInteger b)
{
    if (IsNegative(b))
        mpz_sub_ui(mpzref(A), mpzref(A), uabs(b));
    else
        mpz_add_ui(mpzref(A), mpzref(A), uabs(b));
    return A;
}

ZZ& operator-=(ZZ& A, const ZZ& B)
{
    mpz_sub(mpzref(A), mpzref(A), mpzref(B));
    return A;
}

ZZ& operator-=(ZZ& A, MachineInteger b)
{
    if (IsNegative(b))
        mpz_add_ui(mpzref(A), mpzref(A), uabs(b));
    else
        mpz_sub_ui(mpzref(A), mpzref(A), uabs(b));
    return A;
}

ZZ& operator*=(ZZ& A, const ZZ& B)
{
    if (IsLongProduct(A, B)) {
        ZZ product = LongProduct(A, B);
        swap(A, product);
        return A;
    }
    mpz_mul(mpzref(A), mpzref(A), mpzref(B));
    return A;
}

ZZ& operator*=(ZZ& A, MachineInteger b)
{
    if (IsNegative(b))
        mpz_mul_si(mpzref(A), mpzref(A), AsSignedWord(b));
    else
        mpz_mul_ui(mpzref(A), mpzref(A), AsUnsignedWord(b));
    return A;
}

ZZ& operator++(ZZ& A)
{
    mpz_add_ui(mpzref(A), mpzref(A), 1);
    return A;
}

ZZ& operator--(ZZ& A)
{
    mpz_sub_ui(mpzref(A), mpzref(A), 1);
    return A;
}

ZZ operator-(const ZZ& A)
{
    ZZ result = NewResult();
    mpz_neg(mpzref(result), mpzref(A));
    return result;
}

ZZ abs(const ZZ& N)
{
    ZZ result = NewResult();
    mpz_abs(mpzref(result), mpzref(N));
    return result;
}

int cmp(const ZZ& A, const ZZ& B) noexcept
{
    return mpz_cmp(mpzref(A), mpzref(B));
}

int cmp(const ZZ& A, MachineInteger b) noexcept
{
    if (IsNegative(b))
        return mpz_cmp_si(mpzref(A), AsSignedWord(b));
    return mpz_cmp_ui(mpzref(A), AsUnsignedWord(b));
}

bool operator==(const ZZ& A, const ZZ& B) noexcept
{
    return cmp(A, B) == 0;
}

bool operator!=(const ZZ& A, const ZZ& B) noexcept
{
    return cmp(A, B) != 0;
}

bool operator<(const ZZ& A, const ZZ& B) noexcept
{
    return cmp(A, B) < 0;
}

bool operator<=(const ZZ& A, const ZZ& B) noexcept
{
    return cmp(A, B) <= 0;
}

bool operator>(const ZZ& A, const ZZ& B) noexcept
{
    return cmp(A, B) > 0;
}

bool operator>=(const ZZ& A, const ZZ& B) noexcept
{
    return cmp(A, B) >= 0;
}

bool operator==(const ZZ& A, MachineInteger b) noexcept
{
    return cmp(A, b) == 0;
}

bool operator!=(const ZZ& A, MachineInteger b) noexcept
{
    return cmp(A, b) != 0;
}

bool operator<(const ZZ& A, MachineInteger b) noexcept
{
    return cmp(A, b) < 0;
}

bool operator<=(const ZZ& A, MachineInteger b) noexcept
{
    return cmp(A, b) <= 0;
}

bool operator>(const ZZ& A, MachineInteger b) noexcept
{
    return cmp(A, b) > 0;
}

bool operator>=(const ZZ& A, MachineInteger b) noexcept
{
    return cmp(A, b) >= 0;
}

bool operator==(MachineInteger a, const ZZ& B) noexcept
{
    return cmp(B, a) == 0;
}

bool operator!=(MachineInteger a, const ZZ& B) noexcept
{
    return cmp(B, a) != 0;
}

bool operator<(MachineInteger a, const ZZ& B) noexcept
{
    return cmp(B, a) > 0;
}

bool operator<=(MachineInteger a, const ZZ& B) noexcept
{
    return cmp(B, a) >= 0;
}

bool operator>(MachineInteger a, const ZZ& B) noexcept
{
    return cmp(B, a) < 0;
}

bool operator>=(MachineInteger a, const ZZ& B) noexcept
{
    return cmp(B, a) <= 0;
}

ZZ operator/(const ZZ& N, const ZZ& D)
{
    CheckDivisor(mpzref(N), mpzref(D), ERR::DivByZero, "ZZ / ZZ", "ZZ / ZZ");
    ZZ quotient;
    FloorQuotient(mpzref(quotient), mpzref(N), mpzref(D));
    return quotient;
}

ZZ operator/(const ZZ& N, MachineInteger d)
{
    CheckDivisor(mpzref(N), d, "ZZ / MachineInteger");
    ZZ quotient;
    FloorQuotient(mpzref(quotient), mpzref(N), d);
    return quotient;
}

ZZ& operator/=(ZZ& N, const ZZ& D)
{
    CheckDivisor(mpzref(N), mpzref(D), ERR::DivByZero, "ZZ /= ZZ", "ZZ /= ZZ");
    FloorQuotient(mpzref(N), mpzref(N), mpzref(D));
    return N;
}

void div(ZZ& lhs, const ZZ& N, const ZZ& D)
{
    CheckDivisor(mpzref(N), mpzref(D), ERR::DivByZero, "div(ZZ, ZZ, ZZ)", "div(ZZ, ZZ, ZZ)");
    FloorQuotient(mpzref(lhs), mpzref(N), mpzref(D));
}

ZZ operator%(const ZZ& N, const ZZ& D)
{
    CheckDivisor(mpzref(N), mpzref(D), ERR::ZeroModulus, "ZZ % ZZ", "ZZ %/ ZZ");
    ZZ remainder;
    FloorRemainder(mpzref(remainder), mpzref(N), mpzref(D));
    return remainder;
}

std::uint32_t operator%(const ZZ& N, MachineInteger d)
{
    const char* const where = "ZZ % MachineInteger";
    CheckDivisor(mpzref(N), d, where);
    if (IsNegative(d))
        return 0;
    if (!IsSignedWord(d))
        ZARTA_THROW(ERR::ArgTooBig, where);
    return static_cast<std::uint32_t>(mpz_fdiv_ui(mpzref(N), AsUnsignedWord(d)));
}

void mod(ZZ& lhs, const ZZ& N, const ZZ& D)
{
    CheckDivisor(mpzref(N), mpzref(D), ERR::ZeroModulus, "mod(ZZ, ZZ, ZZ)", "mod(ZZ, ZZ, ZZ)");
    FloorRemainder(mpzref(lhs), mpzref(N), mpzref(D));
}

void quorem(ZZ& q, ZZ& r, const ZZ& N, MachineInteger d)
{
    const char* const where = "quorem(ZZ, ZZ, ZZ, MachineInteger)";
    if (&q == &r)
        ZARTA_THROW(ERR::BadArg, where);
    CheckDivisor(mpzref(N), d, where);
    if (IsNegative(d)) {
        FloorQuotient(mpzref(q), mpzref(N), d); // NB: N may be q itself; r is set afterwards.
        mpz_set_ui(mpzref(r), 0);
    } else
        mpz_fdiv_qr_ui(mpzref(q), mpzref(r), mpzref(N), AsUnsignedWord(d));
}

ZZ RoundDiv(const ZZ& N, const ZZ& D)
{
    if (IsZero(D))
        ZARTA_THROW(ERR::DivByZero, "RoundDiv(ZZ,ZZ)");
    // floor((N + floor(D/2)) / D) for D > 0; for D < 0 the same with -N and |D|.
    ZZ magnitude = abs(D);
    ZZ shifted;
    mpz_fdiv_q_2exp(mpzref(shifted), mpzref(magnitude), 1);
    if (sign(D) > 0)
        mpz_add(mpzref(shifted), mpzref(N), mpzref(shifted));
    else
        mpz_sub(mpzref(shifted), mpzref(shifted), mpzref(N));
    mpz_fdiv_q(mpzref(shifted), mpzref(shifted), mpzref(magnitude));
    return shifted;
}

ZZ power(const ZZ& N, const ZZ& e)
{
    const char* const where = "power(ZZ, ZZ)";
    if (sign(e) < 0)
        ZARTA_THROW(ERR::NegExp, where);
    if (IsZero(N) && IsZero(e))
        ZARTA_THROW(ERR::BadPwrZero, where);
    if (mpz_cmp_ui(mpzref(e), 4294967295u) > 0)
        ZARTA_THROW(ERR::ExpTooBig, where);
    const unsigned long exponent = mpz_get_ui(mpzref(e));
    if (PowerTooBig(mpzref(N), exponent))
        ZARTA_THROW(ERR::ExpTooBig, where);
    return PowerOf(N, exponent, where);
}

ZZ power(const ZZ& N, MachineInteger e)
{
    const char* const where = "power(ZZ, MachineInteger)";
    if (IsNegative(e))
        ZARTA_THROW(ERR::NegExp, where);
    if (IsZero(N) && uabs(e) == 0)
        ZARTA_THROW(ERR::BadPwrZero, where);
    if (PowerTooBig(mpzref(N), uabs(e)))
        ZARTA_THROW(ERR::ExpTooBig, where);
    return PowerOf(N, static_cast<unsigned long>(uabs(e)), where);
}

ZZ power(MachineInteger b, MachineInteger e)
{
    const char* const where = "power(MachineInteger, MachineInteger)";
    if (IsNegative(e))
        ZARTA_THROW(ERR::NegExp, where);
    if (uabs(b) == 0 && uabs(e) == 0)
        ZARTA_THROW(ERR::BadPwrZero, where);
    const ZZ magnitude(uabs(b));
    if (PowerTooBig(mpzref(magnitude), uabs(e)))
        ZARTA_THROW(ERR::ExpTooBig, where);
    ZZ result = PowerOf(magnitude, static_cast<unsigned long>(uabs(e)), where);
    if (IsNegative(b) && (uabs(e) & 1u))
        mpz_neg(mpzref(result), mpzref(result));
    return result;
}

ZZ isqrt(const ZZ& N)
{
    if (sign(N) < 0)
        ZARTA_THROW(ERR::NotNonNegative, "isqrt(N)");
    ZZ result;
    mpz_sqrt(mpzref(result), mpzref(N));
    return result;
}

ZZ iroot(const ZZ& N, const ZZ& r)
{
    if (r < 1)
        ZARTA_THROW(ERR::BadArg, "iroot: 2nd arg must be at least 1");
    if (r > 4294967295u)
        ZARTA_THROW(ERR::ArgTooBig, "iroot: 2nd arg is too big");
    if (sign(N) < 0 && IsEven(r))
        ZARTA_THROW(ERR::BadArg, "iroot: even root of negative number");
    ZZ result;
    mpz_root(mpzref(result), mpzref(N), mpz_get_ui(mpzref(r)));
    return result;
}

ZZ binomial(const ZZ& N, const ZZ& R)
{
    if (sign(R) < 0)
        ZARTA_THROW(ERR::BadArg, "binomial(ZZ,ZZ): 2nd arg must be non-neg");
    if (sign(N) < 0) {
        // binomial(N, R) = (-1)^R * binomial(R - N - 1, R), whose top is at least R.
        ZZ B = binomial(R - N - 1, R);
        if (IsOdd(R))
            mpz_neg(mpzref(B), mpzref(B));
        return B;
    }
    if (R > N)
        return ZZ(0);
    const char* const where = "binomial(ZZ, ZZ)";
    const ZZ k = (2 * R < N) ? R : N - R;
    if (k > 4294967295u)
        ZARTA_THROW(ERR::ArgTooBig, where);
    const unsigned long bottom = mpz_get_ui(mpzref(k));
    // binomial(N, k) <= (e*N/k)^k bounds the size of the result from above.
    double bits = 0.0;
    if (bottom > 0) {
        const double log2e = 1.4426950408889634;
        bits = static_cast<double>(bottom) *
               (Log2Abs(mpzref(N)) - std::log2(static_cast<double>(bottom)) + log2e);
        if (bits >= MaxResultBits)
            ZARTA_THROW(ERR::ArgTooBig, where);
    }
    // NB: a binomial costs as much as a power of about sixteen times its size, so it is
    // detached from that size on.
    constexpr double costPerBit = 16.0;
    return ComputeInterruptibly(where, costPerBit * bits, [top = N, bottom] {
        ZZ result;
        // GMP's binomial of two machine words is several times faster than its general one.
        if (mpz_fits_ulong_p(mpzref(top)))
            mpz_bin_uiui(mpzref(result), mpz_get_ui(mpzref(top)), bottom);
        else
            mpz_bin_ui(mpzref(result), mpzref(top), bottom);
        return result;
    });
}

ZZ factorial(const ZZ& N)
{
    const char* const where = "factorial(ZZ)";
    if (sign(N) < 0)
        ZARTA_THROW(ERR::NotNonNegative, where);
    if (N > 4294967295u)
        ZARTA_THROW(ERR::ArgTooBig, where);
    const unsigned long n = mpz_get_ui(mpzref(N));
    const double bits = n > 1 ? Log2RangeProduct(1, n) : 0.0;
    if (bits >= MaxResultBits)
        ZARTA_THROW(ERR::ArgTooBig, where);
    return ComputeInterruptibly(where, bits, [n] {
        ZZ result;
        mpz_fac_ui(mpzref(result), n);
        return result;
    });
}

ZZ RangeFactorial(MachineInteger lo, MachineInteger hi)
{
    const std::int64_t low = AsWideInteger(lo);
    const std::int64_t high = AsWideInteger(hi);
    if (low <= 0 && 0 <= high)
        return ZZ(0);
    if (high < low)
        return ZZ(1);
    // Both ends have one sign: multiply the magnitudes, then restore the sign.
    const bool negative = high < 0;
    const std::uint64_t first = negative ? uabs(hi) : uabs(lo);
    const std::uint64_t last = negative ? uabs(lo) : uabs(hi);
    const char* const where = "RangeFactorial(MachineInteger, MachineInteger)";
    const double bits = Log2RangeProduct(first, last);
    if (bits >= MaxResultBits)
        ZARTA_THROW(ERR::ArgTooBig, where);
    ZZ result = ComputeInterruptibly(where, bits, [first, last] {
        ZZ product;
        RangeProduct(mpzref(product), first, last);
        return product;
    });
    if (negative && ((last - first + 1) & 1u))
        mpz_neg(mpzref(result), mpzref(result));
    return result;
}

ZZ fibonacci(const ZZ& n)
{
    // F(n) has about 0.69*n bits, so every admissible n stays below MaxResultBits.
    const char* const where = "fibonacci(ZZ)";
    if (sign(n) < 0 || n > 4294967295u)
        ZARTA_THROW(ERR::ArgTooBig, where);
    const unsigned long index = mpz_get_ui(mpzref(n));
    // log2 of the golden ratio: F(n) has about 0.694*n bits.
    const double bits = 0.6942419136306174 * static_cast<double>(index);
    return ComputeInterruptibly(where, bits, [index] {
        ZZ result;
        mpz_fib_ui(mpzref(result), index);
        return result;
    });
}

double log(const ZZ& N)
{
    if (IsZero(N))
        ZARTA_THROW(ERR::LogZero, "log(ZZ)");
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, mpzref(N));
    return std::log(std::fabs(mantissa)) + static_cast<double>(exponent) * ln2;
}

std::int32_t ILogBase(const ZZ& N, const ZZ& base)
{
    if (mpz_cmpabs_ui(mpzref(base), 2) < 0)
        ZARTA_THROW(ERR::BadArg, "ILogBase: base must be at least 2");
    if (IsZero(N))
        ZARTA_THROW(ERR::LogZero, "ILogBase");
    const double estimate = log(N) / log(base);
    const double tolerance = estimate * 5.0 * std::ldexp(1.0, -52);
    const std::int32_t k =
        NumericCast<std::int32_t>(static_cast<std::int64_t>(std::floor(estimate + tolerance)));
    if (std::fabs(estimate - k) > tolerance)
        return k;
    // The estimate is too close to an integer: decide exactly, with the magnitude of the base.
    const ZZ absN = abs(N);
    const ZZ absBase = abs(base);
    ZZ P;
    mpz_pow_ui(mpzref(P), mpzref(absBase), static_cast<unsigned long>(k));
    if (absN < P)
        return NumericCast<std::int32_t>(std::int64_t{k} - 1);
    if (absN > P && absN >= absBase * P)
        return NumericCast<std::int32_t>(std::int64_t{k} + 1);
    return k;
}

std::int32_t NumDigits(const ZZ& N, std::int32_t base)
{
    if (base < 2 || base > 36)
        ZARTA_THROW(ERR::BadNumBase, "NumDigits(ZZ,base)");
    return NumericCast<std::int32_t>(mpz_sizeinbase(mpzref(N), base));
}

ZZ random(const ZZ& lo, const ZZ& hi)
{
    if (lo > hi)
        ZARTA_THROW(ERR::BadArg, "random(lo,hi)");
    if (lo == hi)
        return lo;
    const ZZ width = hi - lo;
    // Draw 32 bits more than the width needs, so reduction modulo width+1 is nearly uniform.
    const std::size_t words = (mpz_sizeinbase(mpzref(width), 2) + 31) / 32;
    const std::size_t drawnBits = 32 * (words + 1);
    const auto limbs = static_cast<mp_size_t>((drawnBits + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS);
    ZZ result;
    mpz_random(mpzref(result), limbs);
    const ZZ count = width + 1;
    mpz_mod(mpzref(result), mpzref(result), mpzref(count));
    return result += lo;
}

std::ostream& operator<<(std::ostream& out, const ZZ& N)
{
    if (IsZero(N))
        return out << '0';
    const std::ios_base::fmtflags flags = out.flags();
    const int base = (flags & std::ios_base::oct) ? 8 : (flags & std::ios_base::hex) ? 16 : 10;
    std::string text;
    if (sign(N) < 0)
        text = "-";
    else if (flags & std::ios_base::showpos)
        text = "+";
    if (flags & std::ios_base::showbase) {
        if (base == 8)
            text += "0";
        else if (base == 16)
            text += "0x";
    }
    std::string digits;
    if (!IsConvertible(digits, N, base)) {
        const std::size_t count = mpz_sizeinbase(mpzref(N), base);
        return out << "(NUMBER TOO BIG: " << std::to_string(count) << " digits base "
                   << std::to_string(base) << ")";
    }
    // The digit text carries GMP's "-"; the sign is already in the prefix.
    text.append(digits, sign(N) < 0 ? 1 : 0, std::string::npos);
    return out << text;
}

OpenMathOutput& operator<<(OpenMathOutput& out, const ZZ& N)
{
    out->mySend(N);
    return out;
}

} // namespace Zarta
