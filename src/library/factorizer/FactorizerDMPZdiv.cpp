// Division of multivariate integer polynomials: by merging, by a heap of keys, and densely in
// machine words or big integers when the dividend's box of exponents is small.
#include "FactorizerDMPZ.h"

#include "FactorizerDMPZPrivate.h"
#include "FactorizerErrors.h"
#include "FactorizerHolders.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

using namespace DMPZDetail;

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

} // namespace FactorizerNS
} // namespace Zarta
