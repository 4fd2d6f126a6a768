// Quadratic Hensel lifting of a modular factorization along a binary tree of two-factor splits.
#ifndef ZARTA_FACTORIZERHENSELTREE_H
#define ZARTA_FACTORIZERHENSELTREE_H

#include "FactorizerDUPFp.h"
#include "FactorizerDUPZZ.h"
#include "FactorizerDUPZfactor.h"

#include <gmp.h>

#include <vector>

namespace Zarta {
namespace FactorizerNS {

// One split u*w of the polynomial its parent hands it, with the cofactor s, the inverse of w
// modulo u and the current modulus, and the subtrees splitting u and w further (null at leaves).
struct HenselNode
{
    DUPZ* myU;
    DUPZ* myW;
    DUPZ* myS;
    HenselNode* myUTree;
    HenselNode* myWTree;
};

// The node for the split g*h of two coprime polynomials of the current field with their subtrees
// (taken over); exchanged so that u has the smaller degree.  When g and h are not coprime,
// reports failure 11 and raises the free error "Hensel error: factors not coprime" (where
// "HenselNodeCtor"); the subtrees are freed.
HenselNode* HenselNodeCtor(const DUPFF* g, const DUPFF* h, HenselNode* treeG, HenselNode* treeH);
// Frees a tree with its polynomials (nothing for null).
void HenselTreeFree(HenselNode* tree) noexcept;

// Builds the chain of splits from the chosen prime's factor list: each node splits the product
// of the first i factors into the i-th and the product of the others.
void BuildHenselTree(DUPZfactorState& state);
// The order of the chain's leaves when they are collected from the tree (CollectLeaves): the
// order of the lifted factors that the recombination's positions refer to.
std::vector<const DUPFF*> HenselLeafOrder(DUPFFlist factors);
// A tree with the same leaves in the same order as BuildHenselTree's chain, split at every node
// into two parts of about equal degree, so that the lifting works on products of half the
// degree instead of stripping one factor at a time; its lifted leaves are the chain's, since
// monic lifts of coprime factors are unique.
void BuildBalancedHenselTree(DUPZfactorState& state);
// Lifts every node of the tree from modulus M to M^2 so that the root's u*w equals target modulo
// M^2; on entry u*w must equal target modulo M at every node.
void HenselLiftTree(HenselNode* node, const DUPZ* target, mpz_srcptr M);
// The leaves of the tree: at each node those of u's subtree (or u), then those of w's (or w).
std::vector<DUPZ*> CollectLeaves(HenselNode* tree);
// Lifts the state's factorization (its tree, inverse of lc(f) and modulus) from the current
// exponent to exponent (nothing when it is already there); the tree must hold the factors of
// treeF, or of the state's polynomial when treeF is null.  With treeF, the state's polynomial
// may be treeF divided by factors found from some of the leaves: the other leaves, lifted with
// the whole tree, are the factors of the state's polynomial, since monic lifts are unique.
void HenselLiftTo(DUPZfactorState& state, std::int32_t exponent, const DUPZ* treeF = nullptr);
// Lifts the state's factorization to the target exponent, then recombines the lifted factors
// into the factors over the integers, which are added to the state's result record.
void HenselLift(DUPZfactorState& state);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERHENSELTREE_H
