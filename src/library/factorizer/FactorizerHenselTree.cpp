// Quadratic Hensel lifting along a chain of two-factor splits, each with its inverse cofactor
// lifted by a Newton step one level behind the factors.
#include "FactorizerHenselTree.h"

#include "FactorizerErrors.h"
#include "FactorizerHolders.h"
#include "FactorizerRecombine.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/error.h"

#include <algorithm>
#include <deque>
#include <new>

namespace Zarta {
namespace FactorizerNS {

namespace {

struct TreeDeleter
{
    void operator()(HenselNode* t) const noexcept { HenselTreeFree(t); }
};
using TreeHolder = std::unique_ptr<HenselNode, TreeDeleter>;

// r = f*g rem u with coefficients in 0..M-1, u monic; the temporary t holds the product.
void MulRem(DUPZ* r, const DUPZ* f, const DUPZ* g, const MonicRemainder& u, DUPZ* t)
{
    DUPZmul3(t, f, g);
    u.myRem(t);
    DUPZcopy2(r, t);
}

void CollectInto(std::vector<DUPZ*>& leaves, HenselNode* node)
{
    if (node->myUTree != nullptr)
        CollectInto(leaves, node->myUTree);
    else
        leaves.push_back(node->myU);
    if (node->myWTree != nullptr)
        CollectInto(leaves, node->myWTree);
    else
        leaves.push_back(node->myW);
}

} // namespace

namespace {

// The node for the split g*h with g as u and h as w, as they come.
HenselNode* NodeAsGiven(const DUPFF* g, const DUPFF* h, TreeHolder ownG, TreeHolder ownH)
{
    DUPFF* rawA = nullptr;
    DUPFF* rawC = nullptr;
    DUPFFHolder d(DUPFFexgcd(&rawA, &rawC, g, h));
    DUPFFHolder a(rawA), c(rawC);
    if (d->myDeg != 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::HenselNotCoprime, "Hensel error: factors not coprime",
                              "HenselNodeCtor");
    DUPFFdiv_scalar(c.get(), DUPFFlc(d.get()));
    DUPZHolder u(DUPFFtoDUPZ(g)), w(DUPFFtoDUPZ(h));
    DUPZHolder s(DUPZnew(std::max(g->myDeg + h->myDeg - 1, c->myDeg)));
    DUPFFtoDUPZ2(s.get(), c.get());
    HenselNode* node = new (std::nothrow) HenselNode{u.get(), w.get(), s.get(), nullptr, nullptr};
    if (node == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "HenselNodeCtor");
    u.release();
    w.release();
    s.release();
    node->myUTree = ownG.release();
    node->myWTree = ownH.release();
    return node;
}

// A tree over the factors at order[first..last) whose leaves, collected, are those factors in
// that order: split in the middle of the degrees, so that both sides have about half the degree
// of the product.  product receives the product of the factors (its capacity holds it).
HenselNode* BalancedTree(const std::vector<const DUPFF*>& order, std::size_t first,
                         std::size_t last, DUPFF* product, std::int32_t cap)
{
    if (last - first == 1) {
        DUPFFcopy2(product, order[first]);
        return nullptr;
    }
    std::int32_t total = 0;
    for (std::size_t i = first; i < last; ++i)
        total += order[i]->myDeg;
    std::size_t middle = first + 1;
    std::int32_t left = order[first]->myDeg;
    while (middle + 1 < last && 2 * (left + order[middle]->myDeg) <= total) {
        left += order[middle]->myDeg;
        ++middle;
    }
    DUPFFHolder u(DUPFFnew(cap)), w(DUPFFnew(cap));
    TreeHolder uTree(BalancedTree(order, first, middle, u.get(), cap));
    TreeHolder wTree(BalancedTree(order, middle, last, w.get(), cap));
    DUPFFmul3(product, u.get(), w.get());
    return NodeAsGiven(u.get(), w.get(), std::move(uTree), std::move(wTree));
}

} // namespace

HenselNode* HenselNodeCtor(const DUPFF* g, const DUPFF* h, HenselNode* treeG, HenselNode* treeH)
{
    TreeHolder ownG(treeG), ownH(treeH);
    if (h->myDeg < g->myDeg) {
        std::swap(g, h);
        std::swap(ownG, ownH);
    }
    return NodeAsGiven(g, h, std::move(ownG), std::move(ownH));
}

void HenselTreeFree(HenselNode* tree) noexcept
{
    if (tree == nullptr)
        return;
    HenselTreeFree(tree->myUTree);
    HenselTreeFree(tree->myWTree);
    DUPZfree(tree->myU);
    DUPZfree(tree->myW);
    DUPZfree(tree->myS);
    delete tree;
}

void BuildHenselTree(DUPZfactorState& state)
{
    DUPFFlist list = state.myFactorList;
    const std::int32_t n = state.myF->myDeg;
    DUPFFHolder P(DUPFFnew(n));
    DUPFFcopy2(P.get(), list->myPoly);
    TreeHolder T;
    for (DUPFFlist node = list->myNext; node != nullptr; node = node->myNext) {
        HenselNode* next = HenselNodeCtor(node->myPoly, P.get(), nullptr, T.release());
        T.reset(next);
        DUPFFmul3(P.get(), P.get(), node->myPoly);
    }
    HenselTreeFree(state.myTree);
    state.myTree = T.release();
}

std::vector<const DUPFF*> HenselLeafOrder(DUPFFlist factors)
{
    // The chain's node for the i-th factor puts it before the leaves of the product of the
    // earlier ones, or after them when that product has the smaller degree (the node's
    // exchange).
    std::deque<const DUPFF*> order;
    std::int32_t degree = 0;
    for (DUPFFlist node = factors; node != nullptr; node = node->myNext) {
        if (order.empty() || degree >= node->myPoly->myDeg)
            order.push_front(node->myPoly);
        else
            order.push_back(node->myPoly);
        degree += node->myPoly->myDeg;
    }
    return std::vector<const DUPFF*>(order.begin(), order.end());
}

void BuildBalancedHenselTree(DUPZfactorState& state)
{
    const std::vector<const DUPFF*> leaves = HenselLeafOrder(state.myFactorList);
    if (leaves.size() < 2) {
        BuildHenselTree(state);
        return;
    }
    std::int32_t degree = 0;
    for (const DUPFF* leaf : leaves)
        degree += leaf->myDeg;
    DUPFFHolder product(DUPFFnew(degree));
    TreeHolder tree(BalancedTree(leaves, 0, leaves.size(), product.get(), degree));
    HenselTreeFree(state.myTree);
    state.myTree = tree.release();
}

void HenselLiftTree(HenselNode* node, const DUPZ* target, mpz_srcptr M)
{
    const std::int32_t n = target->myDeg;
    const std::int32_t cap = std::max(2 * n, 1);
    DUPZHolder e(DUPZnew(cap)), t(DUPZnew(cap)), tmp(DUPZnew(cap)), du(DUPZnew(cap)),
        dw(DUPZnew(cap));
    TmpInt two(2);
    for (; node != nullptr; node = node->myWTree) {
        CheckForInterrupt("factor");
        DUPZ* u = node->myU;
        DUPZ* w = node->myW;
        DUPZ* s = node->myS;
        // e = ((target - u*w) / M) mod M.
        DUPZmul3(t.get(), u, w);
        DUPZsub3(e.get(), target, t.get());
        DUPZdiv_scalar(e.get(), M);
        DUPZreduce_mod(e.get(), M);
        // s = s*(2 - s*w) mod (u, M): the inverse of w modulo u, now correct modulo M.  The
        // product is taken with w reduced modulo u first, which gives the same residues.
        const MonicRemainder byU(u, M);
        DUPZcopy2(tmp.get(), w);
        byU.myRem(tmp.get());
        DUPZcopy2(dw.get(), tmp.get());
        MulRem(du.get(), s, dw.get(), byU, tmp.get());
        DUPZneg(du.get());
        DUPZcopy2(t.get(), du.get());
        if (t->myDeg < 0) {
            mpz_set(t->myCoeffs[0], two.get());
            t->myDeg = 0;
        } else {
            mpz_add(t->myCoeffs[0], t->myCoeffs[0], two.get());
            while (t->myDeg >= 0 && mpz_sgn(t->myCoeffs[t->myDeg]) == 0)
                --t->myDeg;
        }
        MulRem(s, s, t.get(), byU, tmp.get());
        // du = s*e mod (u, M); dw = (e - w*du) div u modulo M.
        DUPZcopy2(t.get(), e.get());
        byU.myRem(t.get());
        MulRem(du.get(), s, t.get(), byU, tmp.get());
        DUPZmul3(tmp.get(), w, du.get());
        DUPZsub3(dw.get(), e.get(), tmp.get());
        DUPZdiv_monic_mod(dw.get(), u, M);
        // u += M*du; w += M*dw.
        DUPZshift_add(u, du.get(), 0, M);
        DUPZshift_add(w, dw.get(), 0, M);
        if (node->myUTree != nullptr)
            HenselLiftTree(node->myUTree, u, M);
        target = w;
    }
}

std::vector<DUPZ*> CollectLeaves(HenselNode* tree)
{
    std::vector<DUPZ*> leaves;
    if (tree != nullptr)
        CollectInto(leaves, tree);
    return leaves;
}

void HenselLiftTo(DUPZfactorState& state, std::int32_t b, const DUPZ* treeF)
{
    const DUPZ* f = state.myF.get();
    const DUPZ* lifted = treeF != nullptr ? treeF : f;
    std::int32_t a = state.myCurrentExponent;
    const std::uint32_t p = state.myPrime;
    TmpInt M, N, t, inverse;
    DUPZHolder target(DUPZnew(lifted->myDeg));
    while (a < b) {
        CheckForInterrupt("factor");
        std::int32_t next;
        if (std::int64_t{16} * a < b) {
            next = 2 * a;
        } else {
            next = b;
            while (next > 2 * a)
                next = (next + 1) / 2;
        }
        mpz_ui_pow_ui(M.get(), p, static_cast<unsigned long>((next + 1) / 2));
        mpz_mul(N.get(), M.get(), M.get());
        // Newton step for the inverse of lc(f) modulo N.
        mpz_mul(t.get(), f->myCoeffs[f->myDeg], state.myInverseLC.get());
        mpz_ui_sub(t.get(), 2, t.get());
        mpz_mul(t.get(), t.get(), state.myInverseLC.get());
        mpz_mod(state.myInverseLC.get(), t.get(), N.get());
        if (lifted == f) {
            DUPZmul_scalar_mod(target.get(), f, state.myInverseLC.get(), N.get());
        } else {
            // lc(treeF) is a unit modulo p: the chosen prime does not divide lc(f).
            mpz_mod(inverse.get(), lifted->myCoeffs[lifted->myDeg], N.get());
            mpz_invert(inverse.get(), inverse.get(), N.get());
            DUPZmul_scalar_mod(target.get(), lifted, inverse.get(), N.get());
        }
        HenselLiftTree(state.myTree, target.get(), M.get());
        mpz_set(state.myModulus.get(), N.get());
        a = next;
        state.myCurrentExponent = a;
    }
}

void HenselLift(DUPZfactorState& state)
{
    HenselLiftTo(state, state.myTargetExponent);
    if (state.myF->myDeg >= 1)
        Recombine(state);
}

} // namespace FactorizerNS
} // namespace Zarta
