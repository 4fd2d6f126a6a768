// Toric ideals and binomial saturations: the conversions at both ends, the positive grading, the
// choice of saturation indices, the pre-reduction and the sequence of saturation steps.
#include "Toric.h"

#include "Biterms.h"
#include "HilbertTerms.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"
#include "factorizer/FactorizerZZmat.h"

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

constexpr std::int64_t maxWord = std::numeric_limits<std::int32_t>::max();
// The lattice basis is computed this many times with different random pivots; all the bases
// together make the first list of biterms.
constexpr int numLatticeBases = 8;
// The seed of the random pivots of those computations.
constexpr std::uint_fast32_t latticeSeed = 1;

constexpr const char* matrixWhere = "Toric/MatKerToBListAndIndices";
constexpr const char* saturationWhere = "SequentialToric";

struct BListDeleter
{
    void operator()(BListRecord* L) const noexcept { BListFree(L); }
};
using BListHolder = std::unique_ptr<BListRecord, BListDeleter>;

struct IntListDeleter
{
    void operator()(std::int32_t* l) const noexcept { IntListFree(l); }
};
using IntListHolder = std::unique_ptr<std::int32_t, IntListDeleter>;

struct ZZmatDeleter
{
    void operator()(FactorizerNS::ZZmat* M) const noexcept { FactorizerNS::ZZmatFree(M); }
};
using ZZmatHolder = std::unique_ptr<FactorizerNS::ZZmat, ZZmatDeleter>;

// Installs a list of saturation indices for the comparison of biterms while it lives.
class IndicesInForce
{
public:
    explicit IndicesInForce(const std::int32_t* S) noexcept { ToricSetIndices(S); }
    IndicesInForce(const IndicesInForce&) = delete;
    IndicesInForce& operator=(const IndicesInForce&) = delete;
    ~IndicesInForce() { ToricSetIndices(nullptr); }
};

// ---------------------------------------------------------------------------------------------
// Least-sum positive solutions by the simplex method in exact arithmetic (Bland's rule).

class Simplex
{
public:
    // The system A x = b, x >= 0 with b >= 0; artificial variables n .. n + m - 1 start as the
    // basis.
    Simplex(const std::vector<std::vector<QQ>>& A, const std::vector<QQ>& b, std::size_t n)
        : myNumVars(n), myRows(A.size())
    {
        const std::size_t m = A.size();
        for (std::size_t i = 0; i < m; ++i) {
            std::vector<QQ>& row = myRows[i];
            row.assign(n + m + 1, QQ());
            for (std::size_t j = 0; j < n; ++j)
                row[j] = A[i][j];
            row[n + i] = QQ(1);
            row[n + m] = b[i];
            myBasis.push_back(n + i);
        }
        myAllowed.assign(n + m, true);
    }

    // Minimises the sum of the original variables; false when A x = b has no solution x >= 0.
    bool myMinimiseSum(std::vector<QQ>& x)
    {
        const std::size_t n = myNumVars;
        const std::size_t total = myAllowed.size();
        std::vector<QQ> cost(total, QQ());
        for (std::size_t j = n; j < total; ++j)
            cost[j] = QQ(1);
        myRun(cost);
        for (std::size_t i = 0; i < myRows.size(); ++i)
            if (myBasis[i] >= n && myRows[i].back() != 0)
                return false;
        // Drive the artificial variables out of the basis; a row where none can leave is
        // redundant.
        for (std::size_t i = 0; i < myRows.size();) {
            if (myBasis[i] < n) {
                ++i;
                continue;
            }
            std::size_t j = 0;
            while (j < n && myRows[i][j] == 0)
                ++j;
            if (j < n) {
                myPivot(i, j);
                ++i;
            } else {
                myRows.erase(myRows.begin() + static_cast<std::ptrdiff_t>(i));
                myBasis.erase(myBasis.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (std::size_t j = n; j < total; ++j) {
            myAllowed[j] = false;
            cost[j] = QQ();
        }
        for (std::size_t j = 0; j < n; ++j)
            cost[j] = QQ(1);
        myRun(cost);
        x.assign(n, QQ());
        for (std::size_t i = 0; i < myRows.size(); ++i)
            x[myBasis[i]] = myRows[i].back();
        return true;
    }

private:
    void myPivot(std::size_t r, std::size_t c)
    {
        std::vector<QQ>& pivotRow = myRows[r];
        const QQ p = pivotRow[c];
        for (QQ& a : pivotRow)
            a /= p;
        for (std::size_t i = 0; i < myRows.size(); ++i) {
            if (i == r || myRows[i][c] == 0)
                continue;
            const QQ f = myRows[i][c];
            for (std::size_t j = 0; j < pivotRow.size(); ++j)
                if (pivotRow[j] != 0)
                    myRows[i][j] = myRows[i][j] - f * pivotRow[j];
        }
        myBasis[r] = c;
    }

    // Minimises cost . x over the allowed variables (the problems here are bounded below).
    void myRun(const std::vector<QQ>& cost)
    {
        const std::size_t total = myAllowed.size();
        for (;;) {
            std::size_t entering = total;
            for (std::size_t j = 0; j < total && entering == total; ++j) {
                if (!myAllowed[j] || std::find(myBasis.begin(), myBasis.end(), j) != myBasis.end())
                    continue;
                QQ reduced = cost[j];
                for (std::size_t i = 0; i < myRows.size(); ++i)
                    if (myRows[i][j] != 0 && cost[myBasis[i]] != 0)
                        reduced = reduced - cost[myBasis[i]] * myRows[i][j];
                if (reduced < 0)
                    entering = j;
            }
            if (entering == total)
                return;
            std::size_t leaving = myRows.size();
            QQ best;
            for (std::size_t i = 0; i < myRows.size(); ++i) {
                if (myRows[i][entering] <= 0)
                    continue;
                const QQ ratio = myRows[i].back() / myRows[i][entering];
                if (leaving == myRows.size() || ratio < best ||
                    (ratio == best && myBasis[i] < myBasis[leaving])) {
                    leaving = i;
                    best = ratio;
                }
            }
            if (leaving == myRows.size())
                return; // unbounded: not reached for sums of non-negative variables
            myPivot(leaving, entering);
        }
    }

    std::size_t myNumVars;
    std::vector<std::vector<QQ>> myRows;
    std::vector<std::size_t> myBasis;
    std::vector<bool> myAllowed;
};

// A basis of the rational span of rows (echelon form).
std::vector<std::vector<QQ>> RowBasis(const std::vector<std::vector<ZZ>>& rows, std::size_t n)
{
    std::vector<std::vector<QQ>> basis;
    std::vector<std::size_t> pivots;
    for (const std::vector<ZZ>& r : rows) {
        std::vector<QQ> v(n);
        for (std::size_t j = 0; j < n; ++j)
            v[j] = QQ(r[j]);
        for (std::size_t b = 0; b < basis.size(); ++b) {
            const std::size_t p = pivots[b];
            if (v[p] == 0)
                continue;
            const QQ f = v[p] / basis[b][p];
            for (std::size_t j = 0; j < n; ++j)
                if (basis[b][j] != 0)
                    v[j] = v[j] - f * basis[b][j];
        }
        std::size_t p = 0;
        while (p < n && v[p] == 0)
            ++p;
        if (p < n) {
            basis.push_back(std::move(v));
            pivots.push_back(p);
        }
    }
    return basis;
}

// ---------------------------------------------------------------------------------------------
// Conversions

// The exponents of x^(v+ / w) and x^(v- / w) for the biterm vector v.
BinomialExponents ToBinomial(const std::int32_t* v, const std::vector<long>& w)
{
    const auto n = static_cast<std::size_t>(v[0]);
    BinomialExponents b{std::vector<long>(n, 0), std::vector<long>(n, 0)};
    for (std::size_t i = 0; i < n; ++i) {
        const long e = v[i + 1];
        if (e > 0)
            b.myLead[i] = e / w[i];
        else if (e < 0)
            b.myTrail[i] = -e / w[i];
    }
    return b;
}

std::vector<BinomialExponents> ToBinomials(const BListRecord* R, const std::vector<long>& w)
{
    std::vector<BinomialExponents> result;
    result.reserve(static_cast<std::size_t>(R->myCount));
    for (std::int32_t j = 0; j < R->myCount; ++j)
        result.push_back(ToBinomial(R->myArray[j]->myVect, w));
    return result;
}

// A new IntVect of the entries u_i * w_i; ERR::ArgTooBig (where) when an entry or the sum of
// their absolute values passes 32 bits.
IntVect ScaledVector(const std::vector<std::int64_t>& u, const std::vector<long>& w,
                     const char* where)
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        std::int64_t x = 0;
        if (__builtin_mul_overflow(u[i], static_cast<std::int64_t>(w[i]), &x) || x > maxWord ||
            x < -maxWord)
            ZARTA_THROW(ERR::ArgTooBig, where);
        total += x < 0 ? -x : x;
        if (total > maxWord)
            ZARTA_THROW(ERR::ArgTooBig, where);
    }
    IntVect v = IntVectNew(static_cast<std::int32_t>(u.size()));
    for (std::size_t i = 0; i < u.size(); ++i)
        v[i + 1] = static_cast<std::int32_t>(u[i] * w[i]);
    return v;
}

// Appends the biterm of u scaled by w to L.
void AppendScaled(BList L, const std::vector<std::int64_t>& u, const std::vector<long>& w,
                  const char* where)
{
    if (Biterm b = BitermNew(ScaledVector(u, w, where), 1)) {
        try {
            BListAppend(L, b);
        } catch (const ErrorInfo&) {
            BitermFree(b);
            throw;
        }
    }
}

// Whether every entry of v is positive (sign 1) or every entry negative (sign -1), and then the
// vector with positive entries.
bool IsOfOneSign(const std::vector<std::int64_t>& v, std::vector<long>& positive)
{
    if (v.empty())
        return false;
    const bool allPositive = std::all_of(v.begin(), v.end(), [](std::int64_t x) { return x > 0; });
    const bool allNegative = std::all_of(v.begin(), v.end(), [](std::int64_t x) { return x < 0; });
    if (!allPositive && !allNegative)
        return false;
    positive.clear();
    for (std::int64_t x : v)
        positive.push_back(static_cast<long>(allPositive ? x : -x));
    return true;
}

// The saturation of the biterms' ideal, converted back with the weights w; consumes L.
std::vector<BinomialExponents> Saturate(BListHolder L, const std::int32_t* S,
                                        const std::vector<long>& w)
{
    BListHolder R(SequentialToricC(L.release(), S));
    return ToBinomials(R.get(), w);
}

// Whether the ideal J of the biterms of G, a Groebner basis of J, is known to be saturated by
// x_k, so that a saturation step by x_k would not change it: when x_k lies in no leading term,
// it is a non-zero-divisor modulo in(J) and therefore modulo J (the Hilbert series of
// R/(J + (x_k)) is at most that of R/(in(J) + (x_k)), which is (1 - t) times that of R/J, the
// least it can be; equality means J : x_k = J).
bool IsSaturatedBy(const BListRecord* G, std::int32_t k) noexcept
{
    for (std::int32_t j = 0; j < G->myCount; ++j)
        if (G->myArray[j]->myLead[k] != 0)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::vector<long> PositiveOrthogonalVector(const std::vector<std::vector<ZZ>>& rows, std::int32_t n,
                                           const char* where)
{
    const auto numVars = static_cast<std::size_t>(std::max(n, 0));
    const std::vector<std::vector<QQ>> basis = RowBasis(rows, numVars);
    if (basis.empty())
        return std::vector<long>(numVars, 1);
    // w = 1 + s with s >= 0: B s = -B 1, rows with a negative right-hand side negated.
    std::vector<std::vector<QQ>> A = basis;
    std::vector<QQ> b;
    for (std::vector<QQ>& row : A) {
        QQ rhs;
        for (const QQ& a : row)
            rhs = rhs - a;
        if (rhs < 0) {
            for (QQ& a : row)
                a = -a;
            rhs = -rhs;
        }
        b.push_back(rhs);
    }
    Simplex simplex(A, b, numVars);
    std::vector<QQ> s;
    if (!simplex.myMinimiseSum(s))
        return {};
    ZZ scale(1);
    for (QQ& x : s) {
        x = x + QQ(1);
        mpz_lcm(mpzref(scale), mpzref(scale), mpzref(den(x)));
    }
    std::vector<ZZ> w;
    ZZ g;
    for (const QQ& x : s) {
        w.push_back(num(x) * (scale / den(x)));
        mpz_gcd(mpzref(g), mpzref(g), mpzref(w.back()));
    }
    std::vector<long> result;
    for (ZZ& x : w) {
        x = x / g;
        std::int32_t value = 0;
        if (!IsConvertible(value, x))
            ZARTA_THROW(ERR::ArgTooBig, where);
        result.push_back(value);
    }
    return result;
}

IntList ChooseIndices(const BListRecord* L)
{
    const std::int32_t n = L->myNumIndets;
    std::vector<std::vector<std::int32_t>> copies;
    copies.reserve(static_cast<std::size_t>(L->myCount));
    for (std::int32_t j = 0; j < L->myCount; ++j) {
        const std::int32_t* v = L->myArray[j]->myVect;
        copies.emplace_back(v + 1, v + 1 + n);
    }
    IntListHolder result(IntListNew(n));
    std::int32_t* S = result.get();
    std::int32_t secondary = 0;
    for (std::size_t i = copies.size(); i > 0; --i) {
        std::int32_t best = n;
        std::size_t choice = i - 1;
        bool positiveSide = true;
        for (std::size_t p = i; p > 0; --p) {
            const std::vector<std::int32_t>& v = copies[p - 1];
            std::int32_t k = 0, l = 0;
            for (std::int32_t x : v) {
                k += x > 0 ? 1 : 0;
                l += x < 0 ? 1 : 0;
            }
            if (k < best || (k == best && secondary < l)) {
                choice = p - 1;
                positiveSide = true;
                best = k;
                secondary = l;
            }
            if (l < best || (l == best && secondary < k)) {
                choice = p - 1;
                positiveSide = false;
                best = l;
                secondary = k;
            }
        }
        std::swap(copies[choice], copies[i - 1]);
        const std::vector<std::int32_t>& chosen = copies[i - 1];
        for (std::int32_t j = n; j >= 1; --j) {
            const std::int32_t x = chosen[static_cast<std::size_t>(j - 1)];
            if (x == 0)
                continue;
            for (std::size_t q = 0; q + 1 < i; ++q)
                copies[q][static_cast<std::size_t>(j - 1)] = 0;
            if ((x > 0) == positiveSide)
                S[++S[0]] = j;
        }
    }
    return result.release();
}

BList PreReduce(BList L, const std::int32_t* S, std::int32_t& count)
{
    BListHolder input(L);
    const std::int32_t m = S[0];
    const std::int32_t n = L->myNumIndets;
    count = 0;
    std::vector<BListHolder> lists;
    lists.reserve(static_cast<std::size_t>(m) + 1);
    lists.emplace_back(nullptr);
    for (std::int32_t j = 1; j <= m; ++j)
        lists.emplace_back(BListNew(L->myCount, n));
    std::vector<Biterm> versions(static_cast<std::size_t>(m) + 1, nullptr);
    const auto freeVersions = [&versions] {
        for (Biterm& v : versions) {
            BitermFree(v);
            v = nullptr;
        }
    };
    try {
        for (std::int32_t t = 0; t < L->myCount; ++t) {
            const BitermRecord* s = L->myArray[t];
            const BitermRecord* minimal = s;
            std::int32_t minDeg = BitermDeg(s);
            // The version of index j: the minimal version reduced in the ordering of S[j].
            const auto version = [&](std::int32_t j) {
                BitermFree(versions[std::size_t(j)]);
                versions[std::size_t(j)] = nullptr;
                Biterm b = BitermNew(IntVectCopy(minimal->myVect), S[j]);
                versions[std::size_t(j)] = BitermReduce(b, lists[std::size_t(j)].get(), S[j]);
                const Biterm v = versions[std::size_t(j)];
                if (v != nullptr && BitermDeg(v) < minDeg) {
                    minimal = v;
                    minDeg = BitermDeg(v);
                }
                return v != nullptr;
            };
            bool dropped = false;
            for (std::int32_t j = m; j >= 1 && !dropped; --j)
                dropped = !version(j);
            if (!dropped && minDeg < BitermDeg(s)) {
                // Make the versions equal in degree, cycling from the last listed index until
                // one is met that already has the minimal degree.
                for (std::int32_t j = m; !dropped; j = j == 1 ? m : j - 1) {
                    if (BitermDeg(versions[std::size_t(j)]) == minDeg)
                        break;
                    dropped = !version(j);
                }
            }
            if (dropped) {
                freeVersions();
                continue;
            }
            if (BitermDeg(versions[1]) < BitermDeg(s))
                ++count;
            for (std::int32_t j = 1; j <= m; ++j) {
                BListAppend(lists[std::size_t(j)].get(), versions[std::size_t(j)]);
                versions[std::size_t(j)] = nullptr;
            }
        }
    } catch (const ErrorInfo&) {
        freeVersions();
        throw;
    }
    BList result = lists[1].release();
    BListSortByDegree(result);
    return result;
}

BList SequentialToricC(BList L, const std::int32_t* S)
{
    BListHolder list(L);
    if (L->myCount == 0)
        return list.release();
    IntListHolder chosen;
    if (S == nullptr || S[0] == 0) {
        chosen.reset(ChooseIndices(L));
        S = chosen.get();
    }
    if (S[0] == 0)
        return list.release();
    const IndicesInForce inForce(S);
    BListSortByDegree(list.get());
    for (std::int32_t count = 1; count > 0;)
        list.reset(PreReduce(list.release(), S, count));
    for (std::int32_t j = S[0]; j >= 1; --j) {
        // After the first step the list is a Groebner basis of its ideal.
        if (j < S[0] && IsSaturatedBy(list.get(), S[j]))
            continue;
        list.reset(SaturationStep(list.get(), S[j]));
    }
    return list.release();
}

std::vector<BinomialExponents> ToricIdealOfMatrix(const ConstMatrixView& M)
{
    const std::int32_t m = NumRows(M);
    const std::int32_t n = NumCols(M);
    std::vector<std::vector<std::int64_t>> entries(static_cast<std::size_t>(m));
    for (std::int32_t i = 0; i < m; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            ZZ N;
            std::int32_t value = 0;
            if (!IsInteger(N, M(i, j)) || !IsConvertible(value, N))
                ZARTA_THROW(ERR::BadArg, matrixWhere);
            entries[static_cast<std::size_t>(i)].push_back(value);
        }
    if (n == 0)
        return {};
    try {
        ToricInit(n);
        std::vector<std::int64_t> sums(static_cast<std::size_t>(n), 0);
        for (const std::vector<std::int64_t>& row : entries)
            for (std::size_t j = 0; j < row.size(); ++j)
                sums[j] += row[j];
        for (std::int64_t s : sums)
            if (s > maxWord || s < -maxWord)
                ZARTA_THROW(ERR::ArgTooBig, matrixWhere);

        // The lattice: integer bases of the kernel of M, each a left kernel of the transpose.
        std::vector<std::vector<std::int64_t>> lattice;
        std::int32_t k = 0;
        // NB: a generator of its own, seeded alike on every call, so that the result depends on
        // the matrix alone and not on what else has drawn random numbers in the session.
        std::minstd_rand pivots(latticeSeed);
        for (int run = 0; run < numLatticeBases; ++run) {
            ZZmatHolder T(FactorizerNS::ZZmatNew(n, m));
            for (std::int32_t i = 0; i < m; ++i)
                for (std::int32_t j = 0; j < n; ++j)
                    mpz_set_si(T->myRows[j][i],
                               static_cast<long>(entries[std::size_t(i)][std::size_t(j)]));
            FactorizerNS::ZZmat* basis = nullptr;
            k = FactorizerNS::ZZmatLeftKernel(&basis, T.get(), &pivots);
            ZZmatHolder B(basis);
            for (std::int32_t r = 0; r < k; ++r) {
                std::vector<std::int64_t> u;
                for (std::int32_t j = 0; j < n; ++j) {
                    const mpz_srcptr x = B->myRows[r][j];
                    if (!mpz_fits_sint_p(x))
                        ZARTA_THROW(ERR::ArgTooBig, matrixWhere);
                    u.push_back(mpz_get_si(x));
                }
                lattice.push_back(std::move(u));
            }
            if (k == 0)
                break;
        }
        if (lattice.size() > static_cast<std::size_t>(maxWord))
            ZARTA_THROW(ERR::ArgTooBig, matrixWhere);
        if (k == 0)
            return {};

        // Weights: a strictly positive vector of the row space, so that every lattice vector
        // scaled by it has terms of equal degree.
        std::vector<long> w;
        const bool equalSums =
            std::all_of(sums.begin(), sums.end(), [&](std::int64_t s) { return s == sums[0]; });
        if (equalSums && sums[0] != 0)
            w.assign(static_cast<std::size_t>(n), 1);
        else if (!(m > 0 && IsOfOneSign(entries[0], w)) && !IsOfOneSign(sums, w)) {
            std::vector<std::vector<ZZ>> kernel;
            for (std::int32_t r = 0; r < k; ++r)
                kernel.emplace_back(lattice[std::size_t(r)].begin(), lattice[std::size_t(r)].end());
            w = PositiveOrthogonalVector(kernel, n, matrixWhere);
            if (w.empty())
                ZARTA_THROW("no strictly positive vector in the row space", matrixWhere);
        }

        BListHolder L(BListNew(static_cast<std::int32_t>(lattice.size()), n));
        for (const std::vector<std::int64_t>& u : lattice)
            AppendScaled(L.get(), u, w, matrixWhere);
        return Saturate(std::move(L), nullptr, w);
    } catch (const std::bad_alloc&) {
        ZARTA_THROW("* mymalloc *", matrixWhere);
    }
}

std::vector<BinomialExponents> SaturateBinomials(const std::vector<BinomialExponents>& gens,
                                                 std::int32_t n, const std::vector<long>& indices)
{
    if (n < 0 || n > EtermMaxIndets)
        ZARTA_THROW(ERR::BadArg, saturationWhere);
    if (indices.size() > static_cast<std::size_t>(maxWord))
        ZARTA_THROW(ERR::BadConvert, "NumericCast");
    std::vector<bool> listed(static_cast<std::size_t>(n), false);
    for (long i : indices) {
        if (i < 0 || i >= n || listed[static_cast<std::size_t>(i)])
            ZARTA_THROW(ERR::BadIndetIndex, saturationWhere);
        listed[static_cast<std::size_t>(i)] = true;
    }
    std::vector<std::vector<std::int64_t>> vectors;
    for (const BinomialExponents& g : gens) {
        if (g.myLead.size() != static_cast<std::size_t>(n) ||
            g.myTrail.size() != static_cast<std::size_t>(n))
            ZARTA_THROW(ERR::BadArg, saturationWhere);
        std::vector<std::int64_t> v(static_cast<std::size_t>(n));
        bool zero = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const long a = g.myLead[i], b = g.myTrail[i];
            if (a < 0 || b < 0 || a > maxWord || b > maxWord)
                ZARTA_THROW(ERR::BadArg, saturationWhere);
            // x^min(a, b) is a common factor: it may go only when it becomes a unit.
            if (std::min(a, b) > 0 && !indices.empty() && !listed[i])
                ZARTA_THROW(ERR::BadArg, saturationWhere);
            v[i] = a - b;
            zero = zero && v[i] == 0;
        }
        if (!zero)
            vectors.push_back(std::move(v));
    }
    if (vectors.size() > static_cast<std::size_t>(maxWord))
        ZARTA_THROW(ERR::BadConvert, "NumericCast");
    if (vectors.empty())
        return {};
    try {
        ToricInit(n);
        // A grading in which every generator is homogeneous: the standard one when it serves.
        std::vector<long> w(static_cast<std::size_t>(n), 1);
        const bool standard = std::all_of(vectors.begin(), vectors.end(), [](const auto& v) {
            std::int64_t s = 0;
            for (std::int64_t x : v)
                s += x;
            return s == 0;
        });
        if (!standard) {
            std::vector<std::vector<ZZ>> rows;
            for (const std::vector<std::int64_t>& v : vectors)
                rows.emplace_back(v.begin(), v.end());
            w = PositiveOrthogonalVector(rows, n, saturationWhere);
            if (w.empty())
                ZARTA_THROW("binomials not homogeneous for any positive grading", saturationWhere);
        }
        IntListHolder S(IntListNew(static_cast<std::int32_t>(indices.size())));
        for (long i : indices)
            S.get()[++S.get()[0]] = static_cast<std::int32_t>(i + 1);
        BListHolder L(BListNew(static_cast<std::int32_t>(vectors.size()), n));
        for (const std::vector<std::int64_t>& v : vectors)
            AppendScaled(L.get(), v, w, saturationWhere);
        return Saturate(std::move(L), S.get(), w);
    } catch (const std::bad_alloc&) {
        ZARTA_THROW("* mymalloc *", saturationWhere);
    }
}

std::vector<BinomialExponents> SaturateBinomials(const std::vector<PolyTerms>& gens, std::int32_t n,
                                                 const std::vector<long>& indices)
{
    std::vector<BinomialExponents> binomials;
    for (const PolyTerms& g : gens) {
        if (g.empty())
            continue;
        if (g.size() != 2 || !IsZero(g[0].myCoeff + g[1].myCoeff))
            ZARTA_THROW(ERR::BadArg, saturationWhere);
        if (IsZero(g[0].myCoeff))
            continue;
        binomials.push_back({g[0].myExps, g[1].myExps});
    }
    return SaturateBinomials(binomials, n, indices);
}

} // namespace Zarta
