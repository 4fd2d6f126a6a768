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
#include "numbers/FlintHolders.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_lll.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

const double Log2E = 1.0 / std::log(2.0);

// Limits of one recombination: beyond them the subset search takes over.  Each lifting doubles
// the exponent, and the reductions are bounded so that an unlucky lattice cannot loop for long
// (the steps that find nothing to reduce cost a product of the basis by a column each).
constexpr int MaxLiftings = 4;
constexpr int MaxReductions = 1000;
constexpr int MaxSteps = 20000;
// The power sums computed for each leaf at first: those of higher degree come when needed.
constexpr std::int32_t FirstPowerSums = 32;
// Power sums fed to the lattice together, one column each.
constexpr std::int32_t TracesPerGroup = 1;
// Bits of a truncated power sum beyond the square root of the removal bound: the margin that
// lets LLL tell the short vectors from the others.
constexpr double SeparationBits = 20.0;
// The bits a column takes in per reduction.  A column cuts the lattice once it carries about as
// many bits as the dimensions it cuts times the bits of the short vectors, which for a lattice
// of a hundred dimensions is far more than a double holds; fed a few bits at a time to a basis
// reduced for the bits before, the reduction stays within FLINT's LLL in doubles, which takes a
// few milliseconds per dimension, where all the bits at once send it to its multiprecision
// floating-point path for seconds (S8: 8 s against 1 s for the whole recombination).
constexpr double FeedBits = 40.0;
std::atomic<double> FeedBitsSetting{0.0};
std::atomic<bool> SkipQuietSteps{true};
// Power sums whose columns left the lattice as large as it was, after which a partition is
// merged by trial divisions (power sums of low degree may not tell the factors apart), and after
// which a lattice that is not a partition is given up once every power sum has had its column.
// The power sums of the roots of a true factor are integers for every degree, those of other
// subsets need not fail to be for many consecutive degrees: with cyclotomic factors the power
// sums are periodic in the degree and only a few degrees tell some subsets apart.
constexpr std::int32_t StallTraces = 9;
constexpr std::int32_t GiveUpTraces = 36;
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
    void myTruncated(std::vector<TmpInt>& y, std::int32_t k, mp_bitcnt_t e);
    bool myFeed(std::int32_t firstTrace, std::int32_t count, double maxBits, bool onlyIfQuiet,
                bool& reduced, bool& quiet);
    bool myDropColumns();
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
    // The current basis (rows) of a lattice containing the vectors of the true factors: their
    // first r coordinates, followed by the columns of the power sums being fed, if any.
    std::unique_ptr<FmpzMat> myBasis;
    // The bits to which the power sums of the columns being fed are truncated (empty between
    // two groups of columns).
    std::vector<mp_bitcnt_t> myColumnBits;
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

// y[i] = the k-th scaled power sum of leaf i rounded to e bits: round(t 2^e / M).
void Knapsack::myTruncated(std::vector<TmpInt>& y, std::int32_t k, mp_bitcnt_t e)
{
    mpz_srcptr M = myState.myModulus.get();
    TmpInt half;
    mpz_fdiv_q_2exp(half.get(), M, 1);
    for (std::int32_t i = 0; i < myR; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(myK) +
                               static_cast<std::size_t>(k - 1);
        mpz_ptr v = y[static_cast<std::size_t>(i)].get();
        mpz_mul_2exp(v, myTraces[at].get(), e);
        mpz_add(v, v, half.get());
        mpz_fdiv_q(v, v, M);
    }
}

// One step of feeding the columns of the power sums firstTrace..firstTrace+count-1 to the
// lattice.  Its vectors are (x, x . y_k - 2^e_k q_k) for the 0/1 vectors x of the true factors,
// where y_k holds the k-th scaled power sums of the leaves rounded to e_k bits and
// q_k = round(x . t_k / M), the same integer at every precision: the entry of a true factor is
// at most (r + 1)/2, so its vector has squared length at most r + count ((r + 1)/2)^2, and
// dropping the trailing vectors whose Gram-Schmidt length exceeds that keeps all of them.  The
// first step of a group adds the columns to the basis with the rows 2^e_k; the next ones feed
// them more bits, the entry c of a basis row becoming 2^(e'-e) (c - x . y_k) + x . y'_k, so that
// each reduction has only the new bits to take in.  When no row has an entry beyond the
// rounding errors of its sums (r), there is nothing to reduce: the new bits are taken in
// without a reduction, and columns not yet added stay out; with onlyIfQuiet, a step that is not
// quiet changes nothing.  reduced tells whether LLL ran, quiet whether the step was quiet.
// Returns false when the reduction lost the rank it must keep.
bool Knapsack::myFeed(std::int32_t firstTrace, std::int32_t count, double maxBits, bool onlyIfQuiet,
                      bool& reduced, bool& quiet)
{
    reduced = false;
    const long m = myRank();
    const long r = myR;
    const bool fresh = myColumnBits.empty();
    const long rows = fresh ? m + count : m;
    FmpzMat L(rows, r + count);
    for (long u = 0; u < m; ++u)
        for (long i = 0; i < r; ++i)
            fmpz_set(L(u, i), fmpz_mat_entry(myBasis->get(), u, i));
    std::vector<TmpInt> y(static_cast<std::size_t>(r)), yOld(static_cast<std::size_t>(r));
    std::vector<mp_bitcnt_t> bits(static_cast<std::size_t>(count));
    FlintInteger acc, old, value, power, noise;
    fmpz_set_si(noise.get(), r);
    quiet = true;
    for (std::int32_t c = 0; c < count; ++c) {
        const std::int32_t k = firstTrace + c;
        const mp_bitcnt_t e = static_cast<mp_bitcnt_t>(std::min(myTraceBits(k), maxBits));
        bits[static_cast<std::size_t>(c)] = e;
        myTruncated(y, k, e);
        const mp_bitcnt_t before = fresh ? 0 : myColumnBits[static_cast<std::size_t>(c)];
        if (!fresh)
            myTruncated(yOld, k, before);
        fmpz_one(power.get());
        fmpz_mul_2exp(power.get(), power.get(), e);
        for (long u = 0; u < m; ++u) {
            fmpz_zero(acc.get());
            fmpz_zero(old.get());
            for (long i = 0; i < r; ++i) {
                const fmpz* x = fmpz_mat_entry(myBasis->get(), u, i);
                if (fmpz_is_zero(x))
                    continue;
                fmpz_set_mpz(value.get(), y[static_cast<std::size_t>(i)].get());
                fmpz_addmul(acc.get(), x, value.get());
                if (!fresh) {
                    fmpz_set_mpz(value.get(), yOld[static_cast<std::size_t>(i)].get());
                    fmpz_addmul(old.get(), x, value.get());
                }
            }
            fmpz* entry = L(u, r + c);
            if (fresh) {
                fmpz_smod(entry, acc.get(), power.get());
            } else {
                fmpz_sub(old.get(), fmpz_mat_entry(myBasis->get(), u, r + c), old.get());
                fmpz_mul_2exp(old.get(), old.get(), e - before);
                fmpz_add(entry, old.get(), acc.get());
            }
            if (quiet && fmpz_cmpabs(entry, noise.get()) > 0)
                quiet = false;
        }
        if (fresh)
            fmpz_set(L(m + c, r + c), power.get());
    }
    if (quiet && SkipQuietSteps.load(std::memory_order_relaxed)) {
        if (!fresh) {
            fmpz_mat_swap(myBasis->get(), L.get());
            myColumnBits = bits;
        }
        return true;
    }
    if (onlyIfQuiet)
        return true;

    FlintInteger bound;
    KnapsackRemovalBound(bound.get(), r, count);
    fmpz_lll_t context;
    fmpz_lll_context_init_default(context);
    reduced = true;
    // FLINT's LLL in doubles, whose removals are checked exactly here; its own check that the
    // basis is reduced, which the removals do not need, takes seconds on some of these lattices.
    // What fails goes through FLINT's checked reduction.
    long kept = fmpz_lll_d_with_removal(L.get(), nullptr, bound.get(), context);
    if (kept < 1 || !LatticeRemovalIsSound(L.get(), kept, bound.get()))
        kept = fmpz_lll_with_removal(L.get(), nullptr, bound.get(), context);
    if (kept < 1)
        return false;
    auto basis = std::make_unique<FmpzMat>(kept, r + count);
    for (long u = 0; u < kept; ++u)
        for (long i = 0; i < r + count; ++i)
            fmpz_set((*basis)(u, i), L(u, i));
    myBasis = std::move(basis);
    myColumnBits = bits;
    return true;
}

// Ends a group of columns: the basis becomes that of the lattice of the first r coordinates of
// its rows, which holds the vectors of the true factors all the same.  False when nothing is
// left of it.
bool Knapsack::myDropColumns()
{
    if (myColumnBits.empty())
        return true;
    myColumnBits.clear();
    const long kept = myRank();
    const long r = myR;
    auto basis = std::make_unique<FmpzMat>(kept, r);
    for (long u = 0; u < kept; ++u)
        for (long i = 0; i < r; ++i)
            fmpz_set((*basis)(u, i), fmpz_mat_entry(myBasis->get(), u, i));
    const long rank = fmpz_mat_rank(basis->get());
    if (rank < kept) {
        // NB the kept vectors are independent, their first r coordinates need not be: the
        // lattice of those coordinates gets a basis from its Hermite normal form, reduced again.
        if (rank < 1)
            return false;
        FmpzMat hermite(kept, r);
        fmpz_mat_hnf(hermite.get(), basis->get());
        auto independent = std::make_unique<FmpzMat>(rank, r);
        for (long u = 0; u < rank; ++u)
            for (long i = 0; i < r; ++i)
                fmpz_set((*independent)(u, i), hermite(u, i));
        fmpz_lll_t context;
        fmpz_lll_context_init_default(context);
        fmpz_lll(independent->get(), nullptr, context);
        basis = std::move(independent);
    }
    myBasis = std::move(basis);
    return true;
}

// Whether the leaves fall into as many classes of equal coordinates (their columns among the
// first r of the basis) as the lattice of those coordinates has dimensions: then the lattice is
// that of the partition into the classes, which go to parts, each by increasing positions.
// Every vector of the lattice is constant on each class, the vectors of the true factors among
// them, so every true factor is a union of classes whatever the rank.
bool Knapsack::myPartition(std::vector<Part>& parts)
{
    const long m = myRank();
    parts.clear();
    std::vector<std::int32_t> classOf(static_cast<std::size_t>(myR), -1);
    for (long i = 0; i < myR; ++i) {
        if (classOf[static_cast<std::size_t>(i)] >= 0)
            continue;
        bool zero = true;
        for (long u = 0; u < m && zero; ++u)
            zero = fmpz_is_zero(fmpz_mat_entry(myBasis->get(), u, i)) != 0;
        if (zero)
            return false;
        const std::int32_t id = static_cast<std::int32_t>(parts.size());
        parts.emplace_back();
        for (long j = i; j < myR; ++j) {
            if (classOf[static_cast<std::size_t>(j)] >= 0)
                continue;
            bool same = true;
            for (long u = 0; u < m && same; ++u)
                same = fmpz_equal(fmpz_mat_entry(myBasis->get(), u, i),
                                  fmpz_mat_entry(myBasis->get(), u, j)) != 0;
            if (same) {
                classOf[static_cast<std::size_t>(j)] = id;
                parts.back().push_back(static_cast<std::int32_t>(j));
            }
        }
        if (static_cast<long>(parts.size()) > m)
            return false;
    }
    // The rank of the first r coordinates is at least their rank modulo a prime.
    nmod_mat_t image;
    nmod_mat_init(image, m, myR, n_nextprime(UWORD(1) << 62, 0));
    for (long u = 0; u < m; ++u)
        for (long i = 0; i < myR; ++i)
            nmod_mat_entry(image, u, i) =
                fmpz_fdiv_ui(fmpz_mat_entry(myBasis->get(), u, i), image->mod.n);
    const long rank = nmod_mat_rank(image);
    nmod_mat_clear(image);
    return static_cast<long>(parts.size()) == rank;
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
    const std::int32_t count = TracesPerGroup;
    int liftings = 0;
    int reductions = 0;
    // The group of columns being fed: the power sums next..next+count-1, fed so far to the bits
    // fed, at most full.
    std::int32_t next = 1;
    double fed = 0;
    double full = 0;
    // Whether the group's columns were looked at in their full precision.
    bool peeked = false;
    bool fresh = true;
    long lastRank = myR;
    std::int32_t stalled = 0;
    std::vector<Part> parts, tried;
    for (int step = 0; step < MaxSteps && reductions < MaxReductions; ++step) {
        CheckForInterrupt("factor");
        if (fed == 0) {
            // A new group: the power sums and the precision they need.
            if (fresh) {
                myLogM2 = LogAbs(myState.myModulus.get()) * Log2E;
                myPowerSums();
                fresh = false;
            }
            const double r = myR;
            const double need = 0.5 * std::log2(r + count * (r + 1) * (r + 1) / 4) +
                                SeparationBits + static_cast<double>(myRank() + count) / 4;
            if (next + count - 1 > myK && myK < myN) {
                myK = std::min(myN, 2 * myK);
                fresh = true;
                continue;
            }
            if (next + count - 1 > myK || myTraceBits(next + count - 1) < need) {
                // Out of usable power sums at this precision: lift to twice the exponent and go
                // on with the next ones, which now carry enough bits; after the last one start
                // over with the first ones.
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
            full = myTraceBits(next + count - 1);
        }
        const double feed = FeedBitsSetting.load(std::memory_order_relaxed);
        const double bits = std::min(full, fed + (feed > 0 ? feed : FeedBits));
        bool reduced = false;
        bool quiet = false;
        if (!myFeed(next, count, bits, false, reduced, quiet))
            return false;
        if (reduced)
            ++reductions;
        fed = bits;
        if (quiet && !peeked && fed < full && SkipQuietSteps.load(std::memory_order_relaxed)) {
            // Columns of power sums that satisfy exact relations stay quiet up to their full
            // precision: one look at it spares the steps in between.
            peeked = true;
            bool none = false;
            if (!myFeed(next, count, full, true, none, quiet))
                return false;
            if (quiet)
                fed = full;
        }
        const bool groupDone = fed >= full;
        if (groupDone) {
            if (!myDropColumns())
                return false;
            next += count;
            fed = 0;
            peeked = false;
            stalled = myRank() < lastRank ? 0 : stalled + count;
            lastRank = myRank();
        } else if (!reduced) {
            // The first coordinates of the basis are as they were.
            continue;
        }
        if (myPartition(parts)) {
            // Each new partition is tried at once; one that stays is merged once the power
            // sums stopped cutting the lattice.
            if (parts != tried) {
                tried = parts;
                if (myFinish(parts))
                    return true;
            }
            if (groupDone && stalled >= StallTraces)
                return myMerge(parts) && myFinish(parts);
        } else if (groupDone && stalled >= GiveUpTraces && next + count - 1 > myN) {
            return false;
        }
    }
    return false;
}

} // namespace

void KnapsackRemovalBound(fmpz_t bound, long r, long count)
{
    // (4 r + count (r + 1)^2) / 4, rounded up.
    fmpz_set_si(bound, (r + 1) * (r + 1));
    fmpz_mul_si(bound, bound, count);
    fmpz_add_si(bound, bound, 4 * r + 3);
    fmpz_fdiv_q_2exp(bound, bound, 2);
}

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

bool LatticeRemovalIsSound(const fmpz_mat_t basis, long kept, const fmpz_t bound)
{
    const long rows = fmpz_mat_nrows(basis);
    const long cols = fmpz_mat_ncols(basis);
    const long s = rows - kept;
    if (kept < 0 || s < 0)
        return false;
    if (s == 0)
        return true;
    // Every lattice vector v with a non-zero coefficient vector z on the other rows has
    // |v|^2 >= z^T S z with S the Gram matrix of their projections away from the first rows, so
    // S - bound I positive definite leaves only vectors longer than the bound outside.
    FmpzMat first(kept, cols), others(s, cols), firstT(cols, kept), othersT(cols, s);
    for (long u = 0; u < rows; ++u)
        for (long i = 0; i < cols; ++i)
            fmpz_set(u < kept ? first(u, i) : others(u - kept, i), fmpz_mat_entry(basis, u, i));
    fmpz_mat_transpose(firstT.get(), first.get());
    fmpz_mat_transpose(othersT.get(), others.get());
    FmpzMat S(s, s);
    fmpz_mat_mul(S.get(), others.get(), othersT.get());
    FlintInteger den;
    fmpz_one(den.get());
    if (kept > 0) {
        FmpzMat gram(kept, kept), cross(kept, s), solution(kept, s), crossT(s, kept), product(s, s);
        fmpz_mat_mul(gram.get(), first.get(), firstT.get());
        fmpz_mat_mul(cross.get(), first.get(), othersT.get());
        // gram solution = den cross.
        if (fmpz_mat_solve(solution.get(), den.get(), gram.get(), cross.get()) == 0)
            return false;
        if (fmpz_sgn(den.get()) < 0) {
            fmpz_neg(den.get(), den.get());
            fmpz_mat_neg(solution.get(), solution.get());
        }
        fmpz_mat_transpose(crossT.get(), cross.get());
        fmpz_mat_mul(product.get(), crossT.get(), solution.get());
        fmpz_mat_scalar_mul_fmpz(S.get(), S.get(), den.get());
        fmpz_mat_sub(S.get(), S.get(), product.get());
    }
    // den (S - bound I), positive definite when its leading principal minors are positive: they
    // are the pivots of the fraction-free elimination.
    FlintInteger t, previous;
    fmpz_mul(t.get(), den.get(), bound);
    for (long i = 0; i < s; ++i)
        fmpz_sub(S(i, i), S(i, i), t.get());
    fmpz_one(previous.get());
    for (long k = 0; k < s; ++k) {
        if (fmpz_sgn(S(k, k)) <= 0)
            return false;
        for (long i = k + 1; i < s; ++i)
            for (long j = k + 1; j < s; ++j) {
                fmpz_mul(t.get(), S(i, j), S(k, k));
                fmpz_submul(t.get(), S(i, k), S(k, j));
                fmpz_divexact(S(i, j), t.get(), previous.get());
            }
        fmpz_set(previous.get(), S(k, k));
    }
    return true;
}

double SetKnapsackFeedBits(double bits) noexcept
{
    return FeedBitsSetting.exchange(bits);
}

bool SetKnapsackSkipsQuietSteps(bool on) noexcept
{
    return SkipQuietSteps.exchange(on);
}

} // namespace FactorizerNS
} // namespace Zarta
