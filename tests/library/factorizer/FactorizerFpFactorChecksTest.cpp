// Tests that hand the check of the binomial null space (BinomialKernel's, which the splitting
// relies on to stop) kernels that are wrong: a vector changed off its pivot, a vector that is no
// element of the null space, two vectors changed so that a fixed combination of the basis is left
// as it was, vectors out of the reduced form, bases of the wrong size, and bases of a proper
// subspace of the null space (each vector right, too few of them).
#include "factorizer/FactorizerFp.h"
#include "factorizer/FactorizerFpFactor.h"
#include "factorizer/FactorizerFpFlint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;

struct Freer
{
    void operator()(FF* F) const noexcept { FFdtor(F); }
    void operator()(DUPFF* f) const noexcept { DUPFFfree(f); }
    void operator()(DUPFFlistNode* list) const noexcept { DUPFFlist_free(list); }
};

// x^n - 1 (plus: x^n + 1) over the current field.
std::unique_ptr<DUPFF, Freer> Binomial(std::int32_t n, bool plus, FFelem p)
{
    std::unique_ptr<DUPFF, Freer> f(DUPFFnew(n));
    for (std::int32_t i = 0; i <= n; ++i)
        f->myCoeffs[i] = 0;
    f->myCoeffs[0] = plus ? 1 : p - 1;
    f->myCoeffs[n] = 1;
    f->myDeg = n;
    return f;
}

struct Case
{
    FFelem p;
    std::int32_t n;
    bool plus;
};

TEST(FactorizerFpFactorChecks, WrongBinomialKernelsAreRefused)
{
    const std::vector<Case> cases = {
        {11, 12, false}, {13, 18, true}, {7, 20, false}, {5, 24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p) + ", x^" + std::to_string(c.n) + (c.plus ? "+1" : "-1"));
        const std::unique_ptr<FF, Freer> field(FFctor(c.p));
        FFselect(field.get());
        const auto f = Binomial(c.n, c.plus, c.p);
        const auto size = static_cast<std::size_t>(c.n);
        FFelem* raw = nullptr;
        const std::int32_t dim = BinomialKernel(&raw, f.get(), c.n, c.plus);
        ASSERT_GE(dim, 3);
        const std::vector<FFelem> kernel(raw, raw + static_cast<std::size_t>(dim) * size);
        FFkernelFree(raw);
        const auto passes = [&](const std::vector<FFelem>& basis, std::int32_t k) {
            return IsBinomialKernelBasis(basis.data(), k, f.get(), c.n, c.plus);
        };
        EXPECT_TRUE(passes(kernel, dim));
        // The pivots, and a position below the first two that is no pivot.
        std::vector<std::size_t> pivots;
        for (std::size_t r = 0; r < static_cast<std::size_t>(dim); ++r) {
            std::size_t top = size - 1;
            while (kernel[r * size + top] == 0)
                --top;
            pivots.push_back(top);
        }
        std::size_t free = 0;
        while (free < pivots[1] && std::find(pivots.begin(), pivots.end(), free) != pivots.end())
            ++free;
        ASSERT_LT(free, pivots[1]);
        const auto changed = [&](std::vector<FFelem> basis, std::size_t r, FFelem delta) {
            FFelem& e = basis[r * size + free];
            e = static_cast<FFelem>((e + delta) % c.p);
            return basis;
        };
        // A vector changed off the pivots: still in the reduced form, no element of the kernel.
        EXPECT_FALSE(passes(changed(kernel, 1, 1), dim));
        // Vectors 1 and 2 changed by 40*d and -13*d: the combination 4*v0 + 13*v1 + 40*v2 + ...
        // that the check once tested stays as it was.
        if (free < pivots[2]) {
            const std::vector<FFelem> both =
                changed(changed(kernel, 1, 40 % c.p), 2, static_cast<FFelem>(c.p - 13 % c.p));
            EXPECT_FALSE(passes(both, dim));
        }
        // A vector that is no element of the kernel, in the reduced form: x^free alone.
        std::vector<FFelem> extra = kernel;
        std::vector<FFelem> unit(size, 0);
        if (std::find(pivots.begin(), pivots.end(), free) == pivots.end()) {
            unit[free] = 1;
            std::vector<FFelem> withUnit;
            for (std::size_t r = 0; r < static_cast<std::size_t>(dim); ++r) {
                if (r == 1)
                    withUnit.insert(withUnit.end(), unit.begin(), unit.end());
                std::vector<FFelem> v(kernel.begin() + r * size, kernel.begin() + (r + 1) * size);
                v[free] = 0;
                withUnit.insert(withUnit.end(), v.begin(), v.end());
            }
            EXPECT_FALSE(passes(withUnit, dim + 1));
        }
        // Out of the reduced form: a vector twice, a vector scaled, the order of two swapped.
        std::vector<FFelem> twice = kernel;
        std::copy(kernel.begin(), kernel.begin() + size, twice.begin() + size);
        EXPECT_FALSE(passes(twice, dim));
        std::vector<FFelem> scaled = kernel;
        for (std::size_t i = size; i < 2 * size; ++i)
            scaled[i] = static_cast<FFelem>((2 * scaled[i]) % c.p);
        EXPECT_FALSE(passes(scaled, dim));
        std::vector<FFelem> swapped = kernel;
        std::swap_ranges(swapped.begin(), swapped.begin() + size, swapped.begin() + size);
        EXPECT_FALSE(passes(swapped, dim));
        // Not 0 at another vector's pivot: still of the kernel when that vector is the constant 1,
        // but not the basis the splitting's draws are made from.
        std::vector<FFelem> mixed = kernel;
        mixed[size + pivots[0]] = static_cast<FFelem>((mixed[size + pivots[0]] + 1) % c.p);
        EXPECT_FALSE(passes(mixed, dim));
        // A zero vector, no vector, more vectors than the degree.
        std::vector<FFelem> zero = kernel;
        std::fill(zero.begin() + size, zero.begin() + 2 * size, 0);
        EXPECT_FALSE(passes(zero, dim));
        EXPECT_FALSE(passes(kernel, 0));
        std::vector<FFelem> many(size * (size + 1), 0);
        EXPECT_FALSE(passes(many, static_cast<std::int32_t>(size) + 1));
    }
}

// The monic factors of a factor list, sorted, as coefficient vectors.
std::vector<std::vector<FFelem>> MonicFactors(DUPFFlist list)
{
    std::vector<std::vector<FFelem>> factors;
    for (; list != nullptr; list = list->myNext) {
        DUPFFmake_monic(list->myPoly);
        factors.emplace_back(list->myPoly->myCoeffs,
                             list->myPoly->myCoeffs + list->myPoly->myDeg + 1);
    }
    std::sort(factors.begin(), factors.end());
    return factors;
}

// Bases of proper subspaces of the null space, made from its reduced basis so that each vector
// lies in the null space and the form holds: only the check that the orbit sums lie in their span
// refuses them.  A refusal sends the factorizer to Berlekamp's matrix; taken, such a basis would
// stop the splitting short, with a reducible factor among the factors.
TEST(FactorizerFpFactorChecks, BinomialKernelsTooSmallAreRefused)
{
    const std::vector<Case> cases = {{11, 12, false}, {13, 18, true}, {7, 20, false},
                                     {5, 24, true},   {2, 21, false}, {3, 16, true},
                                     {17, 30, false}, {29, 28, true}};
    std::size_t checked = 0;
    for (const Case& c : cases) {
        const std::unique_ptr<FF, Freer> field(FFctor(c.p));
        FFselect(field.get());
        const auto binomial = Binomial(c.n, c.plus, c.p);
        // The irreducible factors by the matrix's route, and divisors of several shapes from
        // them: the binomial, its factors of degree 2 at least, every other factor, the first
        // and the last, and these two scaled by 2 (not monic).
        const std::unique_ptr<DUPFFlistNode, Freer> factors(DUPFFfactor(binomial.get()));
        std::vector<const DUPFF*> all;
        for (DUPFFlist node = factors.get(); node != nullptr; node = node->myNext)
            all.push_back(node->myPoly);
        std::vector<std::vector<const DUPFF*>> shapes(4);
        for (std::size_t i = 0; i < all.size(); ++i) {
            shapes[0].push_back(all[i]);
            if (all[i]->myDeg >= 2)
                shapes[1].push_back(all[i]);
            if (i % 2 == 0)
                shapes[2].push_back(all[i]);
        }
        shapes[3] = {all.front(), all.back()};
        for (std::size_t s = 0; s <= shapes.size(); ++s) {
            const std::vector<const DUPFF*>& parts = shapes[s == shapes.size() ? 3 : s];
            std::unique_ptr<DUPFF, Freer> f(DUPFFnew(c.n));
            f->myCoeffs[0] = 1;
            f->myDeg = 0;
            for (const DUPFF* g : parts)
                DUPFFmul3(f.get(), f.get(), g);
            if (s == shapes.size())
                DUPFFmul_scalar(f.get(), 2 % c.p == 0 ? 1 : 2);
            SCOPED_TRACE(std::to_string(c.p) + ", x^" + std::to_string(c.n) +
                         (c.plus ? "+1" : "-1") + ", shape " + std::to_string(s) + ", degree " +
                         std::to_string(f->myDeg));
            const auto k = static_cast<std::int32_t>(parts.size());
            if (f->myDeg < 2 || k < 2)
                continue;
            ++checked;
            const auto size = static_cast<std::size_t>(f->myDeg);
            FFelem* raw = nullptr;
            ASSERT_EQ(BinomialKernel(&raw, f.get(), c.n, c.plus), k);
            const std::vector<FFelem> kernel(raw, raw + static_cast<std::size_t>(k) * size);
            FFkernelFree(raw);
            // The same basis as the null space of Berlekamp's matrix.
            std::vector<FFelem> matrix(size * size);
            FlintBerlekampMatrix(matrix.data(), f.get());
            ASSERT_EQ(FFkernelByColumns(&raw, f->myDeg, f->myDeg, matrix.data()), k);
            EXPECT_EQ(std::vector<FFelem>(raw, raw + kernel.size()), kernel);
            FFkernelFree(raw);
            const auto passes = [&](const std::vector<FFelem>& basis) {
                return IsBinomialKernelBasis(basis.data(),
                                             static_cast<std::int32_t>(basis.size() / size),
                                             f.get(), c.n, c.plus);
            };
            EXPECT_TRUE(passes(kernel));
            const auto vector = [&](std::size_t r) {
                return std::vector<FFelem>(kernel.begin() + r * size,
                                           kernel.begin() + (r + 1) * size);
            };
            // A vector dropped: the first (the constant 1), one in the middle, the last.
            const std::size_t last = static_cast<std::size_t>(k) - 1;
            for (const std::size_t r : {std::size_t{0}, last / 2, last}) {
                std::vector<FFelem> dropped;
                for (std::size_t q = 0; q <= last; ++q)
                    if (q != r)
                        dropped.insert(dropped.end(), kernel.begin() + q * size,
                                       kernel.begin() + (q + 1) * size);
                EXPECT_FALSE(passes(dropped)) << "vector " << r << " dropped";
            }
            // Two vectors replaced by their sum, which keeps the later one's place and pivot.
            const auto summed = [&](std::size_t r, std::size_t t) {
                std::vector<FFelem> basis;
                for (std::size_t q = 0; q <= last; ++q) {
                    if (q == r)
                        continue;
                    std::vector<FFelem> v = vector(q);
                    if (q == t)
                        for (std::size_t i = 0; i < size; ++i)
                            v[i] = static_cast<FFelem>((v[i] + kernel[r * size + i]) % c.p);
                    basis.insert(basis.end(), v.begin(), v.end());
                }
                return basis;
            };
            EXPECT_FALSE(passes(summed(0, 1)));
            EXPECT_FALSE(passes(summed(last - 1, last)));
            // Dimension 1: the constant 1, and the sum of all the vectors.
            EXPECT_FALSE(passes(vector(0)));
            std::vector<FFelem> sum(size, 0);
            for (std::size_t q = 0; q <= last; ++q)
                for (std::size_t i = 0; i < size; ++i)
                    sum[i] = static_cast<FFelem>((sum[i] + kernel[q * size + i]) % c.p);
            EXPECT_FALSE(passes(sum));
            // The factorization with the binomial's hint: the k factors of the matrix's route.
            const std::unique_ptr<DUPFFlistNode, Freer> expected(DUPFFfactor(f.get()));
            const std::unique_ptr<DUPFFlistNode, Freer> hinted(
                DUPFFfactorMonic(f.get(), c.n, c.plus));
            EXPECT_EQ(DUPFFlist_length(expected.get()), k);
            EXPECT_EQ(MonicFactors(hinted.get()), MonicFactors(expected.get()));
        }
    }
    EXPECT_GE(checked, 4 * cases.size());
}

} // namespace
} // namespace Zarta
