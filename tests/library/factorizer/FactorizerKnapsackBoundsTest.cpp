// Tests of the bound by which the knapsack's reductions remove lattice vectors: the vector of a
// true factor at its longest (every leaf in the factor, every power-sum entry at (r + 1)/2 in
// magnitude) lies within it for every number of leaves and columns, so that no removal may drop
// it.
#include "factorizer/FactorizerKnapsack.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;

TEST(FactorizerKnapsackBounds, TheLongestVectorOfATrueFactorIsNeverRemoved)
{
    fmpz_t bound;
    fmpz_init(bound);
    for (long r = 1; r <= 64; ++r)
        for (long count = 1; count <= 6; ++count) {
            SCOPED_TRACE(std::to_string(r) + " leaves, " + std::to_string(count) + " columns");
            KnapsackRemovalBound(bound, r, count);
            const long entry = (r + 1) / 2;
            const long longest = r + count * entry * entry;
            EXPECT_GE(fmpz_get_si(bound), longest);
            // The rounding of the bound adds less than one.
            EXPECT_LE(4 * fmpz_get_si(bound), 4 * r + count * (r + 1) * (r + 1) + 3);
            // A lattice of a long row and that vector: removing the vector is refused.
            fmpz_mat_t basis;
            fmpz_mat_init(basis, 2, r + count + 1);
            fmpz_set_si(fmpz_mat_entry(basis, 0, r + count), 1000000);
            for (long i = 0; i < r; ++i)
                fmpz_one(fmpz_mat_entry(basis, 1, i));
            for (long k = 0; k < count; ++k)
                fmpz_set_si(fmpz_mat_entry(basis, 1, r + k), k % 2 == 0 ? entry : -entry);
            EXPECT_FALSE(LatticeRemovalIsSound(basis, 1, bound));
            fmpz_mat_clear(basis);
        }
    fmpz_clear(bound);
}

} // namespace
} // namespace Zarta
