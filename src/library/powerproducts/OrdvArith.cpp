// Order-vector arithmetic: packing, the four orderings' order vectors and their recovery of
// exponents, and the choice of an arithmetic for an ordering.
#include "Zarta/OrdvArith.h"

#include "Zarta/MatrixForOrdering.h"
#include "Zarta/NumTheory.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include <cstddef>
#include <ostream>
#include <utility>

namespace Zarta {
namespace OrdvArith {

namespace {

// The methods count in signed 32-bit integers while std::vector is indexed by std::size_t. A
// negative argument would turn into a huge index, so callers pass values that are 0 or more.
std::size_t Index(std::int32_t i) noexcept
{
    return static_cast<std::size_t>(i);
}

} // namespace

// Two entries share a word, so an order vector of 5 entries takes (5 - 1) / 2 + 1 = 3 words. The
// buffers are scratch space that const methods overwrite: what one call leaves in them does not
// survive the next call on the same object.
base::base(std::int32_t NumIndets, std::int32_t GradingDim, std::int32_t OrdvLength)
    : myOrdvBuffer(Index(OrdvLength)), myExpvBuffer(Index(NumIndets)),
      myIndetPowerOrdv(Index((OrdvLength - 1) / 2 + 1)), myNumIndetsValue(NumIndets),
      myGradingDimValue(GradingDim), myOrdvWordsValue((OrdvLength - 1) / 2 + 1),
      myOrdvWordsForCmpValue((NumIndets - 1) / 2 + 1)
{}

base::~base() = default;

void base::ThrowEntryTooBig(const char* where)
{
    ZARTA_THROW(ERR::ExpTooBig, where);
}

// The converted values are dropped, as the cast is made for its range check alone. expv must hold
// at least one exponent for each indeterminate, since its length is not tested here.
void base::myCheckExponents(const std::vector<std::int32_t>& expv) const
{
    for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
        NumericCast<std::uint16_t>(expv[Index(i)]);
}

// Packs myOrdvBuffer, which the caller has filled. All entries are tested before the first word is
// written, so ordv is unchanged when this throws. The test is needed because myCompress adds
// entries into a word, and 65536 in a low half would raise the entry beside it by 1.
void base::myPackCheckedBuffer(OrdvWord* ordv, const char* where) const
{
    for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
        if (myOrdvBuffer[Index(i)] > static_cast<std::uint32_t>(ourMaxEntry))
            ThrowEntryTooBig(where);
    myCompress(ordv, myOrdvBuffer);
}

void base::myAssignZero(OrdvWord* ordv) const noexcept
{
    for (std::int32_t w = 0; w < myOrdvWordsValue; ++w)
        ordv[w] = 0;
}

// Multiplies in place by adding packed words, without unpacking ordv. var is used as an index
// unchecked, so it must lie in 0 .. myNumIndetsValue - 1.
void base::myMulIndetPower(OrdvWord* ordv, std::int32_t var, std::int32_t exp) const
{
    const char* const where = "IndetPower/myMulIndetPower";
    if (exp < 0 || exp > ourMaxEntry)
        ThrowEntryTooBig(where);
    // The order vector is linear in the exponents, so the product's is the sum of ordv and the
    // order vector of x_var^exp.
    for (std::int32_t& e : myExpvBuffer)
        e = 0;
    myExpvBuffer[Index(var)] = exp;
    // This can throw as well, when x_var^exp alone has an entry out of range. ordv has not been
    // touched by then.
    myAssignFromExpv(myIndetPowerOrdv.data(), myExpvBuffer);
    // A first pass only looks for overflow and a second one adds, so a failed call leaves ordv as
    // it was.
    std::uint64_t overflow = 0;
    for (std::int32_t w = 0; w < myOrdvWordsValue; ++w) {
        const std::uint64_t s = std::uint64_t{ordv[w]} + myIndetPowerOrdv[Index(w)];
        // A carry out of the high entry shows in bit 32 of s. A carry out of the low entry shows
        // in bit 16, where s then differs from the xor of the two summands. For 0x0000FFFF +
        // 0x00000001 the sum is 0x00010000 and the xor of all three has bit 16 set, so the low
        // entry passed 65535.
        overflow |= (s >> 32) | ((ordv[w] ^ myIndetPowerOrdv[Index(w)] ^ s) & 0x10000u);
    }
    if (overflow != 0)
        ThrowEntryTooBig(where);
    for (std::int32_t w = 0; w < myOrdvWordsValue; ++w)
        ordv[w] += myIndetPowerOrdv[Index(w)];
}

// Works for any order vector by recovering the exponents and adding them in 64 bits. The two
// standard-degree orderings override it, since their entry 0 already is the degree.
std::int32_t base::myStdDeg(const OrdvWord* ordv) const
{
    myComputeExpv(myExpvBuffer, ordv);
    std::int64_t d = 0;
    for (const std::int32_t e : myExpvBuffer)
        d += e;
    return NumericCast<std::int32_t>(d);
}

// The leading myGradingDimValue entries of an order vector are the components of the weighted
// degree, so they are copied with no arithmetic. d must already have that many components.
void base::myWDeg(degree& d, const OrdvWord* ordv) const
{
    myDecompress(myOrdvBuffer, ordv, myGradingDimValue);
    for (std::int32_t i = 0; i < myGradingDimValue; ++i)
        SetComponent(d, i, MachineInteger(myOrdvBuffer[Index(i)]));
}

// Compares the first k entries. A word keeps its earlier entry in the high half, so comparing two
// words as unsigned numbers compares their two entries in order.
int base::myCmpWDegPartial(const OrdvWord* ordv1, const OrdvWord* ordv2,
                           std::int32_t k) const noexcept
{
    for (std::int32_t w = 0; w < k / 2; ++w)
        if (ordv1[w] != ordv2[w])
            return ordv1[w] < ordv2[w] ? -1 : 1;
    // With k odd, the last entry to compare is the high half of the next word, and the low half
    // must not count. For k = 3 these are word 0 and the high half of word 1, which is entry 2.
    if (k % 2 == 1) {
        const OrdvWord high1 = ordv1[k / 2] >> ourBitsPerEntry;
        const OrdvWord high2 = ordv2[k / 2] >> ourBitsPerEntry;
        if (high1 != high2)
            return high1 < high2 ? -1 : 1;
    }
    return 0;
}

// The order vector is linear in the exponents and determines them, so it is zero exactly for the
// power product 1. No unpacking is needed.
bool base::myIsZero(const OrdvWord* ordv) const noexcept
{
    for (std::int32_t w = 0; w < myOrdvWordsForCmpValue; ++w)
        if (ordv[w] != 0)
            return false;
    return true;
}

// True when one exponent is 1 and the others are 0. index is written only then; for the power
// product 1, for a square or for a product of two indeterminates it keeps its old value.
bool base::myIsIndet(std::int32_t& index, const OrdvWord* ordv) const
{
    myComputeExpv(myExpvBuffer, ordv);
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < myNumIndetsValue; ++i) {
        const std::int32_t e = myExpvBuffer[Index(i)];
        if (e == 0)
            continue;
        if (e != 1 || found >= 0)
            return false;
        found = i;
    }
    if (found < 0)
        return false;
    index = found;
    return true;
}

// Entry 2w goes to the high half of word w and entry 2w + 1 to the low half. With an odd count the
// last low half is filled with 0, so equal vectors have equal words: (1, 2, 3) becomes 0x00010002,
// 0x00030000. Each v entry must fit 16 bits.
void base::myCompress(OrdvWord* ordv, const std::vector<std::uint32_t>& v) const noexcept
{
    for (std::int32_t w = 0; w < myOrdvWordsValue; ++w) {
        OrdvWord word = 0;
        for (std::int32_t j = 0; j < ourEntriesPerWord; ++j) {
            word <<= ourBitsPerEntry;
            const std::int32_t k = ourEntriesPerWord * w + j;
            if (k < myNumIndetsValue)
                word += v[Index(k)];
        }
        ordv[w] = word;
    }
}

// The reverse of myCompress for the first k entries; the elements of v from k on keep their old
// values. Each word is taken apart from its low end, hence the inner loop running downwards.
void base::myDecompress(std::vector<std::uint32_t>& v, const OrdvWord* ordv,
                        std::int32_t k) const noexcept
{
    for (std::int32_t w = 0; w < myOrdvWordsValue; ++w) {
        OrdvWord word = ordv[w];
        for (std::int32_t j = ourEntriesPerWord - 1; j >= 0; --j) {
            const std::int32_t e = ourEntriesPerWord * w + j;
            if (e < k)
                v[Index(e)] = word & ourPackingMask;
            word >>= ourBitsPerEntry;
        }
    }
}

// By linearity the order vector of a power is exp times that of src, so the exponents are never
// recovered. dst is written only after all entries have passed the test, which leaves it unchanged
// on a throw and lets it be the same vector as src.
void base::myPowerSmallExp(OrdvWord* dst, const OrdvWord* src, std::int32_t exp) const
{
    ZARTA_ASSERT(exp >= 0);
    myDecompress(myOrdvBuffer, src, myNumIndetsValue);
    for (std::int32_t i = 0; i < myNumIndetsValue; ++i) {
        // The product is formed in 64 bits: 65535 times the largest 32-bit exp is below 2^47, so
        // it cannot wrap round to a small value that would pass the test.
        const std::uint64_t e =
            std::uint64_t{myOrdvBuffer[Index(i)]} * static_cast<std::uint32_t>(exp);
        if (e > static_cast<std::uint64_t>(ourMaxEntry))
            ThrowEntryTooBig("power(pp, n)");
        myOrdvBuffer[Index(i)] = static_cast<std::uint32_t>(e);
    }
    myCompress(dst, myOrdvBuffer);
}

// arith must not be null, because its count is raised at once.
handle::handle(const base* arith) noexcept : myPtr(arith)
{
    myPtr->myRefCountInc();
}

handle::handle(const handle& other) noexcept : myPtr(other.myPtr)
{
    myPtr->myRefCountInc();
}

// The new object is counted before the old one is released. In the other order, assigning a handle
// to itself could drop the count to zero while the object is still wanted.
handle& handle::operator=(const handle& other) noexcept
{
    other.myPtr->myRefCountInc();
    myPtr->myRefCountDec();
    myPtr = other.myPtr;
    return *this;
}

handle::~handle()
{
    myPtr->myRefCountDec();
}

namespace {

const char* const AssignWhere = "OrdvArith::myAssignFromExpv";

// The entry of an order vector computed in 64 bits, as the buffer holds it before the range
// test: a negative or too large entry becomes a value above 65535.
std::uint32_t BufferEntry(std::int64_t e) noexcept
{
    // A plain cast could hide an overflow: 4294967301 is 2^32 + 5 and would be stored as 5.
    // Mapping it to ourMaxEntry + 1 makes myPackCheckedBuffer reject it.
    return e < 0 || e > base::ourMaxEntry ? static_cast<std::uint32_t>(base::ourMaxEntry) + 1
                                          : static_cast<std::uint32_t>(e);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lexicographic

LexImpl::LexImpl(std::int32_t NumIndets) : base(NumIndets, 0, NumIndets) {}

// The order vector is the exponent vector itself, so comparing words from the front is the
// lexicographic comparison. The exponent check already bounds each entry, which is why the plain
// myCompress is enough.
void LexImpl::myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const
{
    myCheckExponents(expv);
    for (std::int32_t i = 0; i < myNumIndets(); ++i)
        myOrdvBuffer[Index(i)] = static_cast<std::uint32_t>(expv[Index(i)]);
    myCompress(ordv, myOrdvBuffer);
}

void LexImpl::myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const
{
    for (std::int32_t i = 0; i < myNumIndets(); ++i)
        expv[Index(i)] = static_cast<std::int32_t>(myOrdvEntry(ordv, i));
}

std::int32_t LexImpl::myExponent(const OrdvWord* ordv, std::int32_t var) const
{
    return static_cast<std::int32_t>(myOrdvEntry(ordv, var));
}

void LexImpl::myOutputSelf(std::ostream& out) const
{
    out << "OrdvArith::LexImpl(" << myNumIndets() << ")";
}

// ---------------------------------------------------------------------------------------------
// Standard degree, then lexicographic

StdDegLexImpl::StdDegLexImpl(std::int32_t NumIndets) : base(NumIndets, 1, NumIndets) {}

// The entries are the degree followed by all exponents but the last, which the degree determines.
// For exponents (2, 0, 1) they are (3, 2, 0). The exponents can all be in range while their sum is
// not, so the checked packing is needed for entry 0. At least one indeterminate is required.
void StdDegLexImpl::myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const
{
    myCheckExponents(expv);
    const std::int32_t n = myNumIndets();
    std::int64_t d = 0;
    for (std::int32_t i = 0; i < n; ++i)
        d += expv[Index(i)];
    myOrdvBuffer[0] = BufferEntry(d);
    for (std::int32_t i = 1; i < n; ++i)
        myOrdvBuffer[Index(i)] = static_cast<std::uint32_t>(expv[Index(i - 1)]);
    myPackCheckedBuffer(ordv, AssignWhere);
}

// The last exponent is what remains of the degree after the others are taken away: (3, 2, 0) gives
// 2 and 0 directly, then 3 - 2 - 0 = 1.
void StdDegLexImpl::myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const
{
    const std::int32_t n = myNumIndets();
    myDecompress(myOrdvBuffer, ordv, n);
    std::int64_t rest = myOrdvBuffer[0];
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        expv[Index(i)] = static_cast<std::int32_t>(myOrdvBuffer[Index(i + 1)]);
        rest -= myOrdvBuffer[Index(i + 1)];
    }
    expv[Index(n - 1)] = static_cast<std::int32_t>(rest);
}

std::int32_t StdDegLexImpl::myExponent(const OrdvWord* ordv, std::int32_t var) const
{
    const std::int32_t n = myNumIndets();
    // Exponents other than the last are stored one place further on and cost a single read. Only
    // the last one needs the whole vector unpacked.
    if (var < n - 1)
        return static_cast<std::int32_t>(myOrdvEntry(ordv, var + 1));
    myDecompress(myOrdvBuffer, ordv, n);
    std::int64_t rest = myOrdvBuffer[0];
    for (std::int32_t i = 1; i < n; ++i)
        rest -= myOrdvBuffer[Index(i)];
    return static_cast<std::int32_t>(rest);
}

std::int32_t StdDegLexImpl::myStdDeg(const OrdvWord* ordv) const
{
    return static_cast<std::int32_t>(myOrdvEntry(ordv, 0));
}

void StdDegLexImpl::myOutputSelf(std::ostream& out) const
{
    out << "OrdvArith::StdDegLexImpl(" << myNumIndets() << ")";
}

// ---------------------------------------------------------------------------------------------
// Standard degree, then reverse lexicographic

StdDegRevLexImpl::StdDegRevLexImpl(std::int32_t NumIndets) : base(NumIndets, 1, NumIndets) {}

// The entries are the degree d, then d - x for the exponents x from the last indeterminate down to
// the second. A smaller last exponent gives a larger entry, which is the reverse lexicographic
// rule for equal degrees. Exponents (2, 0, 1) give (3, 2, 3).
void StdDegRevLexImpl::myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const
{
    myCheckExponents(expv);
    const std::int32_t n = myNumIndets();
    std::int64_t d = 0;
    for (std::int32_t i = 0; i < n; ++i)
        d += expv[Index(i)];
    myOrdvBuffer[0] = BufferEntry(d);
    // Each later entry d - x_(n-i) is at most d, so only d needs the range test.
    for (std::int32_t i = 1; i < n; ++i)
        myOrdvBuffer[Index(i)] = BufferEntry(d - expv[Index(n - i)]);
    myPackCheckedBuffer(ordv, AssignWhere);
}

void StdDegRevLexImpl::myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const
{
    const std::int32_t n = myNumIndets();
    myDecompress(myOrdvBuffer, ordv, n);
    const std::int64_t d = myOrdvBuffer[0];
    std::int64_t sum = 0;
    for (std::int32_t i = 1; i < n; ++i) {
        expv[Index(n - i)] = static_cast<std::int32_t>(d - myOrdvBuffer[Index(i)]);
        sum += myOrdvBuffer[Index(i)];
    }
    // The entries after the first add up to (n - 2) * d plus the first exponent, so that exponent
    // is (2 - n) * d + sum. For (3, 2, 3) with n = 3 it is -3 + 5 = 2.
    expv[0] = static_cast<std::int32_t>((2 - std::int64_t{n}) * d + sum);
}

std::int32_t StdDegRevLexImpl::myExponent(const OrdvWord* ordv, std::int32_t var) const
{
    const std::int32_t n = myNumIndets();
    // The exponent of var > 0 sits in entry n - var, subtracted from the degree, so two reads
    // suffice. The first indeterminate has no entry of its own and goes through the sum below.
    if (var > 0)
        return static_cast<std::int32_t>(std::int64_t{myOrdvEntry(ordv, 0)} -
                                         myOrdvEntry(ordv, n - var));
    myDecompress(myOrdvBuffer, ordv, n);
    std::int64_t sum = 0;
    for (std::int32_t i = 1; i < n; ++i)
        sum += myOrdvBuffer[Index(i)];
    return static_cast<std::int32_t>((2 - std::int64_t{n}) * myOrdvBuffer[0] + sum);
}

std::int32_t StdDegRevLexImpl::myStdDeg(const OrdvWord* ordv) const
{
    return static_cast<std::int32_t>(myOrdvEntry(ordv, 0));
}

void StdDegRevLexImpl::myOutputSelf(std::ostream& out) const
{
    out << "OrdvArith::StdDegRevLexImpl(" << myNumIndets() << ")";
}

// ---------------------------------------------------------------------------------------------
// Matrix orderings

namespace {

// Repeated squaring: r collects the powers of b that match the binary digits of e. For b = 3, e =
// 5, p = 7, r becomes 3, b runs through 2 and 4, and r ends as 3 * 4 % 7 = 5. p must be below 2^32
// so that the products fit 64 bits.
std::uint64_t PowerMod(std::uint64_t b, std::uint64_t e, std::uint64_t p) noexcept
{
    std::uint64_t r = 1;
    b %= p;
    while (e > 0) {
        if (e & 1u)
            r = r * b % p;
        b = b * b % p;
        e >>= 1;
    }
    return r;
}

// The inverse of the n x n matrix A (row by row, entries in 0 .. p-1) modulo the prime p, by
// Gauss-Jordan elimination; false when A is singular modulo p.
bool InverseModP(std::vector<std::uint32_t>& inverse, std::vector<std::uint64_t> A, std::int32_t n,
                 std::uint64_t p)
{
    const std::size_t size = Index(n);
    std::vector<std::uint64_t> I(size * size, 0);
    for (std::size_t i = 0; i < size; ++i)
        I[i * size + i] = 1;
    for (std::size_t col = 0; col < size; ++col) {
        std::size_t pivot = col;
        while (pivot < size && A[pivot * size + col] == 0)
            ++pivot;
        // No row from col down has a nonzero entry in this column, so A is singular modulo p.
        // inverse has not been touched yet.
        if (pivot == size)
            return false;
        if (pivot != col)
            for (std::size_t j = 0; j < size; ++j) {
                std::swap(A[pivot * size + j], A[col * size + j]);
                std::swap(I[pivot * size + j], I[col * size + j]);
            }
        // By Fermat's little theorem a^(p-2) is the inverse of a modulo a prime p when a is not 0,
        // which the pivot search has ensured.
        const std::uint64_t scale = PowerMod(A[col * size + col], p - 2, p);
        for (std::size_t j = 0; j < size; ++j) {
            A[col * size + j] = A[col * size + j] * scale % p;
            I[col * size + j] = I[col * size + j] * scale % p;
        }
        for (std::size_t i = 0; i < size; ++i) {
            // f is saved because the inner loop overwrites A[i][col]. Adding (p - f) times the
            // pivot row subtracts f times that row modulo p while staying within unsigned numbers.
            const std::uint64_t f = A[i * size + col];
            if (i == col || f == 0)
                continue;
            for (std::size_t j = 0; j < size; ++j) {
                A[i * size + j] = (A[i * size + j] + (p - f) * A[col * size + j]) % p;
                I[i * size + j] = (I[i * size + j] + (p - f) * I[col * size + j]) % p;
            }
        }
    }
    inverse.resize(size * size);
    for (std::size_t k = 0; k < size * size; ++k)
        inverse[k] = static_cast<std::uint32_t>(I[k]);
    return true;
}

} // namespace

// Replaces the ordering matrix by an integer matrix with no negative entry, then looks for a prime
// modulo which that matrix has an inverse. Exponents can then be recovered without fractions.
MatrixOrderingModPImpl::MatrixOrderingModPImpl(std::int32_t NumIndets, std::int32_t GradingDim,
                                               const ConstMatrixView& M)
    : base(NumIndets, GradingDim, NumIndets), myPrimeValue(0)
{
    const std::size_t n = Index(NumIndets);
    if (!IsTermOrdering(M))
        ZARTA_THROW(ERR::NotTermOrdering,
                    "OrdvArith::MatrixOrderingModPImpl::MatrixOrderingModPImpl");
    // Only the first GradingDim rows, the weights, are held to this rule. Negative entries in
    // later rows are left to NewPositiveMatrix.
    for (std::int32_t i = 0; i < GradingDim; ++i)
        for (std::int32_t j = 0; j < NumIndets; ++j)
            if (sign(M->myEntry(i, j)) < 0)
                ZARTA_THROW(
                    ERR::NYI,
                    "MatrixOrderingModPImpl: temporarily forcing weights to be non-negative");
    const matrix P = NewPositiveMatrix(M);
    myOrdMatrix.resize(n * n);
    ZZ N;
    for (std::int32_t i = 0; i < NumIndets; ++i)
        for (std::int32_t j = 0; j < NumIndets; ++j) {
            const bool isInteger = IsInteger(N, P->myEntry(i, j));
            ZARTA_ASSERT(isInteger);
            convert(myOrdMatrix[Index(i) * n + Index(j)], N);
        }
    // Every exponent of a valid order vector is at most one of its entries (each column of P
    // has a positive entry and none is negative), so below 65536; a prime above 2^17 also keeps
    // negative differences of exponents apart from the valid ones.  det(P) is not 0, so some
    // prime does not divide it.
    for (std::int32_t p = NextPrime(131072);; p = NextPrime(p)) {
        std::vector<std::uint64_t> A(n * n);
        // Converting to unsigned before taking the remainder is correct only because no entry of P
        // is negative.
        for (std::size_t k = 0; k < n * n; ++k)
            A[k] = static_cast<std::uint64_t>(myOrdMatrix[k]) % static_cast<std::uint64_t>(p);
        // InverseModP fills myInverseMatrix only when it succeeds, so the stored inverse and
        // myPrimeValue belong together. A is moved from, hence rebuilt for each prime.
        if (InverseModP(myInverseMatrix, std::move(A), NumIndets, static_cast<std::uint64_t>(p))) {
            myPrimeValue = static_cast<std::uint32_t>(p);
            break;
        }
    }
}

// Multiplies the matrix by the exponent vector, one row for each entry. The sums are kept in 64
// bits, since a 32-bit matrix entry times an exponent of 16 bits can pass 32 bits; BufferEntry
// then marks those out of range.
void MatrixOrderingModPImpl::myAssignFromExpv(OrdvWord* ordv,
                                              const std::vector<std::int32_t>& expv) const
{
    myCheckExponents(expv);
    const std::int32_t n = myNumIndets();
    const std::int32_t* row = myOrdMatrix.data();
    for (std::int32_t i = 0; i < n; ++i, row += n) {
        std::int64_t e = 0;
        for (std::int32_t j = 0; j < n; ++j)
            e += std::int64_t{row[j]} * expv[Index(j)];
        myOrdvBuffer[Index(i)] = BufferEntry(e);
    }
    myPackCheckedBuffer(ordv, AssignWhere);
}

// Expects all n entries in myOrdvBuffer, so myDecompress must run first. The true exponent lies in
// 0 .. p-1, so its residue is its value. With rows (1, 1), (1, 0) the inverse has rows (0, 1), (1,
// p-1); the entries (5, 2) give 2 for the first exponent and 5 + 2(p-1) = 3 modulo p for the
// second.
std::int32_t MatrixOrderingModPImpl::myExponentFromBuffer(std::int32_t var) const noexcept
{
    const std::int32_t n = myNumIndets();
    const std::uint32_t* row = myInverseMatrix.data() + Index(var) * Index(n);
    // Each product is below 2^34 and n of them fit 64 bits.
    std::uint64_t s = 0;
    for (std::int32_t j = 0; j < n; ++j)
        s += std::uint64_t{row[j]} * myOrdvBuffer[Index(j)];
    return static_cast<std::int32_t>(s % myPrimeValue);
}

void MatrixOrderingModPImpl::myComputeExpv(std::vector<std::int32_t>& expv,
                                           const OrdvWord* ordv) const
{
    const std::int32_t n = myNumIndets();
    myDecompress(myOrdvBuffer, ordv, n);
    for (std::int32_t i = 0; i < n; ++i)
        expv[Index(i)] = myExponentFromBuffer(i);
}

std::int32_t MatrixOrderingModPImpl::myExponent(const OrdvWord* ordv, std::int32_t var) const
{
    myDecompress(myOrdvBuffer, ordv, myNumIndets());
    return myExponentFromBuffer(var);
}

// Prints the stored non-negative matrix, which can differ from the one the constructor was given.
// The form is OrdvArith::MatrixOrdering(GradingDim=1, matrix([[1, 1], [1, 0]])).
void MatrixOrderingModPImpl::myOutputSelf(std::ostream& out) const
{
    const std::int32_t n = myNumIndets();
    out << "OrdvArith::MatrixOrdering(GradingDim=" << myGradingDim() << ", matrix([";
    for (std::int32_t i = 0; i < n; ++i) {
        if (i > 0)
            out << ", ";
        out << "[";
        for (std::int32_t j = 0; j < n; ++j) {
            if (j > 0)
                out << ", ";
            out << myOrdMatrix[Index(i) * Index(n) + Index(j)];
        }
        out << "]";
    }
    out << "]))";
}

} // namespace OrdvArith

// The three orderings with a simple form get their own class, which recovers exponents by reads
// and subtractions. Any other ordering goes through its matrix, whose constructor can throw. The
// handle takes hold of the new object at once.
OrdvArith::handle NewOrdvArith(const PPOrdering& ord)
{
    const std::int32_t n = NumIndets(ord);
    if (IsLex(ord))
        return OrdvArith::handle(new OrdvArith::LexImpl(n));
    if (IsStdDegLex(ord))
        return OrdvArith::handle(new OrdvArith::StdDegLexImpl(n));
    if (IsStdDegRevLex(ord))
        return OrdvArith::handle(new OrdvArith::StdDegRevLexImpl(n));
    return OrdvArith::handle(
        new OrdvArith::MatrixOrderingModPImpl(n, GradingDim(ord), OrdMat(ord)));
}

std::ostream& operator<<(std::ostream& out, const OrdvArith::handle& arith)
{
    arith->myOutputSelf(out);
    return out;
}

} // namespace Zarta
