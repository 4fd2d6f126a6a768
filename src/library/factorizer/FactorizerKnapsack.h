// Recombination of lifted modular factors by a knapsack lattice: the power sums of the roots of
// the modular factors, reduced by LLL, single out the subsets whose products are true factors.
#ifndef ZARTA_FACTORIZERKNAPSACK_H
#define ZARTA_FACTORIZERKNAPSACK_H

#include "FactorizerDUPZfactor.h"
#include "FactorizerFpFlint.h"

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// Finds the factors of the state's polynomial among the lifted factors of its tree at the given
// positions (increasing; together they are the factorization of the polynomial modulo p^a) with
// lattice reductions of the power sums of their roots, lifting the tree further when the
// precision runs short.  treeF is the polynomial the whole tree factors modulo p^a (the state's
// polynomial times the factors already split off from the other leaves), or null when the tree
// may not be lifted.  On success every factor is added to the state's result record in the
// order in which the subset search of Recombine would add it (subsets by size, then by their
// sorted positions, the last one left over), the state's polynomial becomes a constant and true
// is returned; false means the lattices did not settle within their limits, or FLINT gave up
// inside a reduction (InstallFlintAbortHandler makes that a FlintFailure), and the state's
// polynomial and record are as they were (the tree, modulus and inverse of lc(f) may be lifted
// further).
bool KnapsackRecombine(DUPZfactorState& state, const std::vector<std::int32_t>& positions,
                       const DUPZ* treeF);

// Whether every vector of the lattice spanned by the rows of basis (independent) whose squared
// length is at most bound lies in the lattice of its first kept rows: exactly, by the Schur
// complement of the first rows in the Gram matrix (the Gram matrix of the other rows projected
// away from them), which must exceed bound times the identity; false also when the first rows
// are dependent.  Holds for the trailing vectors LLL removes when their Gram-Schmidt lengths
// were computed right.
bool LatticeRemovalIsSound(const fmpz_mat_t basis, long kept, const fmpz_t bound);

// bound := the squared length that the lattice's vector of a true factor may reach with r leaves
// and count columns of power sums: its 0/1 part has at most r ones, and each entry of a column
// is at most (r + 1)/2 in magnitude; the reductions remove the trailing vectors beyond it.
void KnapsackRemovalBound(fmpz_t bound, long r, long count);

// The bits a column of power sums takes in per reduction of the lattice (process-wide, for the
// tests that compare the gradual feeding with whole columns at once; 0 restores the default);
// returns the previous setting.
double SetKnapsackFeedBits(double bits) noexcept;
// Whether a step of the feeding that finds no entry beyond the rounding errors skips the
// reduction (on by default; the tests send every step through LLL); returns the previous setting.
bool SetKnapsackSkipsQuietSteps(bool on) noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERKNAPSACK_H
