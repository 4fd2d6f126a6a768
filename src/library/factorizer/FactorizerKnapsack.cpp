// Knapsack recombination of lifted modular factors.  Every true factor g of f is the product of
// the lifted factors of a subset S (times a constant), and its power sums of roots scaled by
// lc(f)^k are integers of known size; so the 0/1 vector of S, beside the scaled power sums of the
// factors in S reduced modulo p^a and truncated to their leading bits, is a short vector of a
// lattice.  LLL reductions with removal of the long Gram-Schmidt vectors shrink a lattice that
// provably contains the vectors of all true factors until its basis is a partition.
#include "FactorizerKnapsack.h"

#include "FactorizerBounds.h"
#include "FactorizerFpFlint.h"
#include "FactorizerHenselTree.h"
#include "FactorizerHolders.h"
#include "FactorizerRecombine.h"

#include "Zarta/LibraryInterrupt.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_lll.h>
#include <flint/fmpz_mat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

const double Log2E = 1.0 / std::log(2.0);

// Limits of one recombination: beyond them the subset search takes over.  Each lifting doubles
// the exponent, and the rounds are bounded so that an unlucky lattice cannot loop for long.
constexpr int MaxLiftings = 4;
constexpr int MaxRounds = 400;
// The power sums computed for each leaf at first: those of higher degree come when needed.
constexpr std::int32_t FirstPowerSums = 32;
// Power sums added to the lattice per reduction: small lattices reduce fast.
constexpr std::int32_t TracesPerRound = 3;
// Bits of a truncated power sum beyond the square root of the removal bound: the margin that
// lets LLL tell the short vectors from the others.
constexpr double SeparationBits = 20.0;
// Bits per dimension of the lattice that the new columns carry beyond the bits of the short
// vectors: more cut more per reduction, fewer keep the entries small for LLL.
constexpr double ExtraBits = 10.0;
// The share of those bits the new columns get: half of them cut most lattices as far in a
// reduction or two and keep the entries small enough for FLINT's LLL to run in doubles, where
// all of them send it to its multiprecision floating-point path (S7: 1.8 s against 0.08 s).
constexpr double SpreadShare = 0.5;
// Reductions without a smaller lattice after which a partition is merged by trial divisions
// (power sums of low degree may not tell the factors apart), and after which a lattice that is
// not a partition is given up once every power sum has had its column.  The power sums of the
// roots of a true factor are integers for every degree, those of other subsets need not fail
// to be for many consecutive degrees: with cyclotomic factors the power sums are periodic in
// the degree and only a few degrees tell some subsets apart.
constexpr int StallRounds = 3;
constexpr int GiveUpRounds = 12;
// Trial divisions of the merge before it gives up.
constexpr std::uint64_t MaxMergeTests = 1 << 12;

class FmpzMat
{
public:
    FmpzMat(long rows, long cols) { fmpz_mat_init(myMat, rows, cols); }
    ~FmpzMat() { fmpz_mat_clear(myMat); }
    FmpzMat(const FmpzMat&) = delete;
    FmpzMat& operator=(const FmpzMat&) = delete;
    fmpz* operator()(long i, long j) noexcept { return fmpz_mat_entry(myMat, i, j); }
    const fmpz* operator()(long i, long j) const noexcept { return fmpz_mat_entry(myMat, i, j); }
    fmpz_mat_struct* get() noexcept { return myMat; }
    const fmpz_mat_struct* get() const noexcept { return myMat; }

private:
    fmpz_mat_t myMat;
};

class Fmpz
{
public:
    Fmpz() { fmpz_init(myValue); }
    ~Fmpz() { fmpz_clear(myValue); }
    Fmpz(const Fmpz&) = delete;
    Fmpz& operator=(const Fmpz&) = delete;
    fmpz* get() noexcept { return myValue; }

private:
    fmpz_t myValue;
};

// A subset of the lifted factors, by positions in increasing order.
using Part = std::vector<std::int32_t>;

std::vector<DUPZ*> Select(const std::vector<DUPZ*>& leaves, const std::vector<std::int32_t>& at)
{
    std::vector<DUPZ*> selected;
    for (std::int32_t i : at)
        selected.push_back(leaves[static_cast<std::size_t>(i)]);
    return selected;
}

class Knapsack
{
public:
    Knapsack(DUPZfactorState& state, const std::vector<std::int32_t>& positions, const DUPZ* treeF);
    bool myRun();

private:
    DUPZ* myF() noexcept { return myState.myF.get(); }
    bool myLeavesAreMonic();
    void myPowerSums();
    double myTraceBits(std::int32_t k) const;
    bool myReduce(std::int32_t firstTrace, std::int32_t count, double maxBits);
    bool myMerge(std::vector<Part>& parts);
    bool myDivides(DUPZ* g, DUPZ* q, const DUPZ* rest, const Part& part, const Part& others);
    bool myPartition(std::vector<Part>& parts);
    bool myFinish(std::vector<Part>& parts);
    void myProduct(DUPZ* g, const Part& part);

    DUPZfactorState& myState;
    // The positions among the tree's leaves of the leaves recombined, and the polynomial the
    // whole tree factors, by which it is lifted further (null: it may not be).
    std::vector<std::int32_t> myPositions;
    const DUPZ* myTreeF;
    std::vector<DUPZ*> myLeaves;
    std::int32_t myR;
    std::int32_t myN;
    // The number of power sums computed per leaf: the degrees 1..myK, doubled up to myN as the
    // reductions ask for more.
    std::int32_t myK;
    // myTraces[i*K + k-1] = lc(f)^k times the k-th power sum of the roots of leaf i, modulo p^a.
    std::vector<TmpInt> myTraces;
    // The current basis (rows) of a lattice containing the vectors of the true factors.
    std::unique_ptr<FmpzMat> myBasis;
    long myRank() const noexcept { return fmpz_mat_nrows(myBasis->get()); }
    double myLogLC2 = 0;
    double myLogRoot2 = 0;
    double myLogM2 = 0;
};

Knapsack::Knapsack(DUPZfactorState& state, const std::vector<std::int32_t>& positions,
                   const DUPZ* treeF)
    : myState(state), myPositions(positions), myTreeF(treeF),
      myLeaves(Select(CollectLeaves(state.myTree), positions)),
      myR(static_cast<std::int32_t>(myLeaves.size())), myN(state.myF->myDeg),
      myK(std::min(state.myF->myDeg, FirstPowerSums))
{}

bool Knapsack::myLeavesAreMonic()
{
    for (const DUPZ* g : myLeaves)
        if (g->myDeg < 1 || mpz_cmp_ui(g->myCoeffs[g->myDeg], 1) != 0)
            return false;
    return true;
}

// Newton's identities modulo M for each monic leaf x^d + a_{d-1} x^{d-1} + ... + a_0:
// p_k = -(k a_{d-k} + sum_{j=1}^{min(k-1,d)} a_{d-j} p_{k-j}), with a_{d-k} = 0 for k > d.
void Knapsack::myPowerSums()
{
    mpz_srcptr M = myState.myModulus.get();
    const DUPZ* f = myF();
    mpz_srcptr lc = f->myCoeffs[f->myDeg];
    std::vector<TmpInt> all(static_cast<std::size_t>(myR) * static_cast<std::size_t>(myK));
    myTraces.swap(all);
    std::vector<TmpInt> p(static_cast<std::size_t>(myK) + 1);
    TmpInt acc, lcPower;
    for (std::int32_t i = 0; i < myR; ++i) {
        const DUPZ* g = myLeaves[static_cast<std::size_t>(i)];
        const std::int32_t d = g->myDeg;
        TmpInt* traces = &myTraces[static_cast<std::size_t>(i) * static_cast<std::size_t>(myK)];
        mpz_set_ui(lcPower.get(), 1);
        for (std::int32_t k = 1; k <= myK; ++k) {
            if (k <= d)
                mpz_mul_ui(acc.get(), g->myCoeffs[d - k], static_cast<unsigned long>(k));
            else
                mpz_set_ui(acc.get(), 0);
            for (std::int32_t j = 1; j <= std::min(k - 1, d); ++j)
                mpz_addmul(acc.get(), g->myCoeffs[d - j], p[static_cast<std::size_t>(k - j)].get());
            mpz_neg(acc.get(), acc.get());
            mpz_mod(p[static_cast<std::size_t>(k)].get(), acc.get(), M);
            mpz_mul(lcPower.get(), lcPower.get(), lc);
            mpz_mod(lcPower.get(), lcPower.get(), M);
            mpz_mul(acc.get(), p[static_cast<std::size_t>(k)].get(), lcPower.get());
            mpz_mod(traces[static_cast<std::size_t>(k - 1)].get(), acc.get(), M);
        }
    }
}

// The bits of the truncated k-th power sums: 2^e <= M / (2 b_k), where b_k = n (|lc| R)^k
// bounds |lc^k p_k(g)| for every factor g (R bounds the roots), with a bit to spare.
double Knapsack::myTraceBits(std::int32_t k) const
{
    const double logB = std::log2(static_cast<double>(myN)) + k * (myLogLC2 + myLogRoot2) + 1.0;
    return std::floor(myLogM2 - logB - 1.0);
}

// One reduction: the lattice spanned by (u, (u . y_k) mod 2^e_k) for the basis rows u and by
// 2^e_k in each new column, where y_k holds the k-th scaled power sums of the leaves rounded to
// e_k bits; the vector of a true factor has squared length at most r + count ((r + 1)/2)^2, so
// dropping the trailing vectors whose Gram-Schmidt length exceeds that keeps all of them.
// Returns false when the reduction lost the rank it must keep.
bool Knapsack::myReduce(std::int32_t firstTrace, std::int32_t count, double maxBits)
{
    const long m = myRank();
    const long r = myR;
    FmpzMat L(m + count, r + count);
    mpz_srcptr M = myState.myModulus.get();
    TmpInt y, half;
    mpz_fdiv_q_2exp(half.get(), M, 1);
    Fmpz acc, power;
    FmpzMat column(r, 1);
    for (std::int32_t c = 0; c < count; ++c) {
        const std::int32_t k = firstTrace + c;
        const mp_bitcnt_t e = static_cast<mp_bitcnt_t>(std::min(myTraceBits(k), maxBits));
        for (long i = 0; i < r; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(myK) +
                                   static_cast<std::size_t>(k - 1);
            mpz_mul_2exp(y.get(), myTraces[at].get(), e);
            mpz_add(y.get(), y.get(), half.get());
            mpz_fdiv_q(y.get(), y.get(), M);
            fmpz_set_mpz(column(i, 0), y.get());
        }
        fmpz_one(power.get());
        fmpz_mul_2exp(power.get(), power.get(), e);
        for (long u = 0; u < m; ++u) {
            fmpz_zero(acc.get());
            for (long i = 0; i < r; ++i)
                fmpz_addmul(acc.get(), fmpz_mat_entry(myBasis->get(), u, i), column(i, 0));
            fmpz_smod(L(u, r + c), acc.get(), power.get());
        }
        fmpz_set(L(m + c, r + c), power.get());
    }
    for (long u = 0; u < m; ++u)
        for (long i = 0; i < r; ++i)
            fmpz_set(L(u, i), fmpz_mat_entry(myBasis->get(), u, i));

    Fmpz bound;
    // (4 r + count (r + 1)^2) / 4, rounded up.
    fmpz_set_si(bound.get(), (r + 1) * (r + 1));
    fmpz_mul_si(bound.get(), bound.get(), count);
    fmpz_add_si(bound.get(), bound.get(), 4 * r + 3);
    fmpz_fdiv_q_2exp(bound.get(), bound.get(), 2);
    fmpz_lll_t context;
    fmpz_lll_context_init_default(context);
    const long kept = fmpz_lll_with_removal(L.get(), nullptr, bound.get(), context);
    if (kept < 1)
        return false;
    auto basis = std::make_unique<FmpzMat>(kept, r);
    for (long u = 0; u < kept; ++u)
        for (long i = 0; i < r; ++i)
            fmpz_set((*basis)(u, i), L(u, i));
    const long rank = fmpz_mat_rank(basis->get());
    if (rank < kept) {
        // NB the kept vectors are independent, their first r coordinates need not be: the
        // lattice of those coordinates, which holds the vectors of the true factors all the
        // same, gets a basis from its Hermite normal form, reduced again.
        if (rank < 1)
            return false;
        FmpzMat hermite(kept, r);
        fmpz_mat_hnf(hermite.get(), basis->get());
        auto independent = std::make_unique<FmpzMat>(rank, r);
        for (long u = 0; u < rank; ++u)
            for (long i = 0; i < r; ++i)
                fmpz_set((*independent)(u, i), hermite(u, i));
        fmpz_lll(independent->get(), nullptr, context);
        basis = std::move(independent);
    }
    myBasis = std::move(basis);
    return true;
}

// Whether the reduced row echelon form of the basis is the 0/1 matrix of a partition of the
// leaves; its rows, as subsets, go to parts.
bool Knapsack::myPartition(std::vector<Part>& parts)
{
    const long m = myRank();
    FmpzMat E(m, myR);
    Fmpz den;
    if (fmpz_mat_rref(E.get(), den.get(), myBasis->get()) != m)
        return false;
    parts.assign(static_cast<std::size_t>(m), Part());
    for (long i = 0; i < myR; ++i) {
        long owner = -1;
        for (long u = 0; u < m; ++u) {
            const fmpz* entry = E(u, i);
            if (fmpz_is_zero(entry))
                continue;
            if (owner >= 0 || !fmpz_equal(entry, den.get()))
                return false;
            owner = u;
        }
        if (owner < 0)
            return false;
        parts[static_cast<std::size_t>(owner)].push_back(static_cast<std::int32_t>(i));
    }
    return true;
}

// g = the primitive part, with positive leading coefficient, of lc(f) times the product of the
// part's leaves with coefficients in the symmetric range modulo M.
void Knapsack::myProduct(DUPZ* g, const Part& part)
{
    mpz_srcptr M = myState.myModulus.get();
    const DUPZ* f = myF();
    DUPZHolder t(DUPZnew(f->myDeg));
    mpz_mod(g->myCoeffs[0], f->myCoeffs[f->myDeg], M);
    g->myDeg = 0;
    for (std::int32_t i : part) {
        DUPZmul3(t.get(), g, myLeaves[static_cast<std::size_t>(i)]);
        DUPZreduce_mod(t.get(), M);
        DUPZcopy2(g, t.get());
    }
    TmpInt half, content;
    mpz_fdiv_q_2exp(half.get(), M, 1);
    for (std::int32_t j = 0; j <= g->myDeg; ++j)
        if (mpz_cmp(g->myCoeffs[j], half.get()) > 0)
            mpz_sub(g->myCoeffs[j], g->myCoeffs[j], M);
    DUPZcontent(content.get(), g);
    if (mpz_sgn(g->myCoeffs[g->myDeg]) < 0)
        mpz_neg(content.get(), content.get());
    DUPZdiv_scalar(g, content.get());
}

// Checks the parts by trial division and, when every one divides f, adds the factors to the
// record in the order of the subset search: by size, then by the sorted positions.
bool Knapsack::myFinish(std::vector<Part>& parts)
{
    const DUPZ* f = myF();
    const std::int32_t n = f->myDeg;
    std::vector<DUPZHolder> polys(parts.size());
    std::size_t big = parts.size();
    DUPZHolder q(DUPZnew(n)), rem(DUPZnew(n));
    for (std::size_t j = 0; j < parts.size(); ++j) {
        std::int32_t degree = 0;
        for (std::int32_t i : parts[j])
            degree += myLeaves[static_cast<std::size_t>(i)]->myDeg;
        if (degree > myState.myMaxFactorDeg) {
            // Above the bound the lifting was sized for, the product need not be the factor:
            // that factor (at most one is so large) is the quotient by all the others.
            if (big != parts.size())
                return false;
            big = j;
            continue;
        }
        if (myState.myPossibleDegrees[static_cast<std::size_t>(degree)] == 0)
            return false;
        polys[j].reset(DUPZnew(degree));
        myProduct(polys[j].get(), parts[j]);
        if (polys[j]->myDeg != degree)
            return false;
        DUPZdiv4(q.get(), rem.get(), f, polys[j].get());
        if (rem->myDeg >= 0)
            return false;
    }
    const std::vector<std::size_t> order = SubsetSearchOrder(parts);
    if (big != parts.size() && big != order.back()) {
        // The large factor is recorded before the end: it is f over the product of the others.
        DUPZHolder g(DUPZcopy(f));
        for (std::size_t j = 0; j < parts.size(); ++j) {
            if (j == big)
                continue;
            DUPZdiv4(q.get(), rem.get(), g.get(), polys[j].get());
            DUPZcopy2(g.get(), q.get());
        }
        if (mpz_sgn(g->myCoeffs[g->myDeg]) < 0)
            DUPZneg(g.get());
        polys[big].reset(g.release());
    }
    DUPZ* rest = myF();
    for (std::size_t j = 0; j + 1 < order.size(); ++j) {
        const DUPZ* g = polys[order[j]].get();
        DUPZfactors_add(myState.myResult, g);
        DUPZdiv4(q.get(), rem.get(), rest, g);
        DUPZcopy2(rest, q.get());
    }
    DUPZfactors_add(myState.myResult, rest);
    mpz_set_ui(rest->myCoeffs[0], 1);
    rest->myDeg = 0;
    return true;
}

// Whether the product of the part's leaves, or when that may be too large for the modulus the
// product of the others' (the rest of the free leaves), gives a factor of rest; g becomes that
// factor and q the cofactor.
bool Knapsack::myDivides(DUPZ* g, DUPZ* q, const DUPZ* rest, const Part& part, const Part& others)
{
    std::int32_t degree = 0;
    for (std::int32_t i : part)
        degree += myLeaves[static_cast<std::size_t>(i)]->myDeg;
    const bool direct = degree <= myState.myMaxFactorDeg;
    if (!direct && rest->myDeg - degree > myState.myMaxFactorDeg)
        return false;
    const std::int32_t tried = direct ? degree : rest->myDeg - degree;
    if (myState.myPossibleDegrees[static_cast<std::size_t>(tried)] == 0)
        return false;
    // First the constant term, cheaply: lc(f) times the product of the leaves' constant terms
    // is, for a true factor g, (lc(f)/lc(g)) g(0), which divides lc(f) f(0).
    const DUPZ* f = myF();
    mpz_srcptr M = myState.myModulus.get();
    TmpInt constant, half, bound;
    mpz_mod(constant.get(), f->myCoeffs[f->myDeg], M);
    for (std::int32_t i : direct ? part : others) {
        mpz_mul(constant.get(), constant.get(), myLeaves[static_cast<std::size_t>(i)]->myCoeffs[0]);
        mpz_mod(constant.get(), constant.get(), M);
    }
    mpz_fdiv_q_2exp(half.get(), M, 1);
    if (mpz_cmp(constant.get(), half.get()) > 0)
        mpz_sub(constant.get(), constant.get(), M);
    mpz_mul(bound.get(), f->myCoeffs[f->myDeg], f->myCoeffs[0]);
    if (mpz_sgn(constant.get()) == 0 || !mpz_divisible_p(bound.get(), constant.get()))
        return false;
    myProduct(g, direct ? part : others);
    if (g->myDeg != tried)
        return false;
    DUPZHolder rem(DUPZnew(rest->myDeg));
    DUPZdiv4(q, rem.get(), rest, g);
    if (rem->myDeg >= 0)
        return false;
    if (!direct) {
        DUPZswap(g, q);
        if (mpz_sgn(g->myCoeffs[g->myDeg]) < 0) {
            DUPZneg(g);
            DUPZneg(q);
        }
    }
    return true;
}

// Merges the parts of a partition that every true factor is a union of into the parts of the
// true factors: unions of increasing numbers of parts are tried by trial division, as the subset
// search does with single leaves, so that what is left at the end is irreducible.  False when
// the trials exceed their limit.
bool Knapsack::myMerge(std::vector<Part>& parts)
{
    DUPZHolder rest(DUPZcopy(myF()));
    DUPZHolder g(DUPZnew(rest->myDeg)), q(DUPZnew(rest->myDeg));
    std::vector<Part> merged;
    std::vector<std::size_t> free(parts.size());
    for (std::size_t j = 0; j < free.size(); ++j)
        free[j] = j;
    std::uint64_t tests = 0;
    // The union of the chosen parts (positions into free) and of the other free parts.
    const auto unions = [&](const std::vector<std::size_t>& chosen, Part& inside, Part& outside) {
        inside.clear();
        outside.clear();
        std::size_t c = 0;
        for (std::size_t j = 0; j < free.size(); ++j) {
            const Part& part = parts[free[j]];
            const bool in = c < chosen.size() && chosen[c] == j;
            if (in)
                ++c;
            (in ? inside : outside).insert((in ? inside : outside).end(), part.begin(), part.end());
        }
        std::sort(inside.begin(), inside.end());
        std::sort(outside.begin(), outside.end());
    };
    Part inside, outside;
    for (std::size_t l = 1; 2 * l <= free.size(); ++l) {
        std::vector<std::size_t> chosen(l);
        for (std::size_t j = 0; j < l; ++j)
            chosen[j] = j;
        for (;;) {
            if (++tests > MaxMergeTests)
                return false;
            if ((tests & 63U) == 0)
                CheckForInterrupt("factor");
            unions(chosen, inside, outside);
            if (myDivides(g.get(), q.get(), rest.get(), inside, outside)) {
                merged.push_back(inside);
                DUPZcopy2(rest.get(), q.get());
                for (std::size_t j = l; j-- > 0;)
                    free.erase(free.begin() + static_cast<std::ptrdiff_t>(chosen[j]));
                if (2 * l > free.size())
                    break;
                for (std::size_t j = 0; j < l; ++j)
                    chosen[j] = j;
                continue;
            }
            // The next combination of l positions out of free.size().
            std::size_t j = l;
            while (j > 0 && chosen[j - 1] == free.size() - l + (j - 1))
                --j;
            if (j == 0)
                break;
            ++chosen[j - 1];
            for (std::size_t t = j; t < l; ++t)
                chosen[t] = chosen[t - 1] + 1;
        }
    }
    if (!free.empty()) {
        unions(std::vector<std::size_t>(), inside, outside);
        merged.push_back(outside);
    }
    parts.swap(merged);
    return true;
}

bool Knapsack::myRun()
{
    if (myR < 2 || !myLeavesAreMonic())
        return false;
    const DUPZ* f = myF();
    myLogLC2 = LogAbs(f->myCoeffs[f->myDeg]) * Log2E;
    myLogRoot2 = std::max(myState.myBounds->myLogRootBound, 0.0) * Log2E;
    myBasis = std::make_unique<FmpzMat>(myR, myR);
    fmpz_mat_one(myBasis->get());
    int liftings = 0;
    std::int32_t next = 1;
    bool fresh = true;
    long lastRank = myR;
    int stalled = 0;
    std::vector<Part> parts;
    for (int round = 0; round < MaxRounds; ++round) {
        CheckForInterrupt("factor");
        if (fresh) {
            myLogM2 = LogAbs(myState.myModulus.get()) * Log2E;
            myPowerSums();
            fresh = false;
        }
        const double r = myR;
        const std::int32_t count = TracesPerRound;
        const double need = 0.5 * std::log2(r + count * (r + 1) * (r + 1) / 4) + SeparationBits +
                            static_cast<double>(myRank() + count) / 4;
        if (next + count - 1 > myK && myK < myN) {
            myK = std::min(myN, 2 * myK);
            fresh = true;
            continue;
        }
        if (next + count - 1 > myK || myTraceBits(next + count - 1) < need) {
            // Out of usable power sums at this precision: lift to twice the exponent and go on
            // with the next ones, which now carry enough bits; after the last one start over
            // with the first ones.
            if (myTreeF == nullptr || liftings == MaxLiftings)
                return false;
            ++liftings;
            HenselLiftTo(myState, 2 * myState.myCurrentExponent, myTreeF);
            myLeaves = Select(CollectLeaves(myState.myTree), myPositions);
            fresh = true;
            if (next + count - 1 > myK)
                next = 1;
            continue;
        }
        // The new columns must carry more bits than the lattice has dimensions times the bits
        // of its short vectors, or LLL finds random vectors as short as the true ones.
        const double spread = SpreadShare * static_cast<double>(myRank() + count) *
                              (0.5 * std::log2(r + count * (r + 1) * (r + 1) / 4) + ExtraBits) /
                              count;
        if (!myReduce(next, count, std::max(need, spread)))
            return false;
        next += count;
        stalled = myRank() < lastRank ? 0 : stalled + 1;
        lastRank = myRank();
        if (myRank() == 1) {
            parts.assign(1, Part());
            for (std::int32_t i = 0; i < myR; ++i)
                parts[0].push_back(i);
            return myFinish(parts);
        }
        if (myPartition(parts)) {
            if (stalled == 0 && myFinish(parts))
                return true;
            if (stalled >= StallRounds)
                return myMerge(parts) && myFinish(parts);
        } else if (stalled >= GiveUpRounds && next + count - 1 > myN) {
            return false;
        }
    }
    return false;
}

} // namespace

bool KnapsackRecombine(DUPZfactorState& state, const std::vector<std::int32_t>& positions,
                       const DUPZ* treeF)
{
    InstallFlintAbortHandler();
    try {
        Knapsack knapsack(state, positions, treeF);
        return knapsack.myRun();
    } catch (const FlintFailure&) {
        // FLINT gave up inside a reduction (it has printed why): nothing has been recorded
        // yet, and the subset search finds the factors instead.
        return false;
    }
}

} // namespace FactorizerNS
} // namespace Zarta
