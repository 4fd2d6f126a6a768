// Tests that hand the check of the binomial null space (BinomialKernel's, which the splitting
// relies on to stop) kernels that are wrong: a vector changed off its pivot, a vector that is no
// element of the null space, two vectors changed so that a fixed combination of the basis is left
// as it was, vectors out of the reduced form, and bases of the wrong size.
#include "factorizer/FactorizerFp.h"
#include "factorizer/FactorizerFpFactor.h"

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

} // namespace
} // namespace Zarta
