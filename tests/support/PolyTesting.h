// Helpers for the tests of polynomial rings: free-text errors, and random polynomials of a
// sparse polynomial ring drawn from a seeded generator.
#ifndef ZARTA_TESTS_POLYTESTING_H
#define ZARTA_TESTS_POLYTESTING_H

#include "LibraryTesting.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/QQ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Zarta::Testing {

// Runs f and checks that it raises the free-text error message with the where text where.
inline void ExpectMessage(const std::function<void()>& f, const std::string& message,
                          const std::string& where)
{
    try {
        f();
        ADD_FAILURE() << "no error; expected \"" << message << "\" at \"" << where << "\"";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::nonstandard) << err.myMessage();
        EXPECT_EQ(err.myMessage(), message);
        EXPECT_EQ(err.myWhere(), where);
    }
}

// The rational n/d.
inline QQ Q(std::int32_t n, std::int32_t d)
{
    return QQ(ZZ(n), ZZ(d));
}

// The exponents of a random power product of n indeterminates with total degree at most
// maxDeg.
inline std::vector<std::int32_t> RandomExponents(std::mt19937_64& gen, std::int32_t n,
                                                 std::int32_t maxDeg)
{
    std::vector<std::int32_t> e(static_cast<std::size_t>(n), 0);
    std::int32_t budget = static_cast<std::int32_t>(gen() % static_cast<std::uint64_t>(maxDeg + 1));
    while (budget > 0) {
        ++e[static_cast<std::size_t>(gen() % static_cast<std::uint64_t>(n))];
        --budget;
    }
    return e;
}

// A random polynomial of P with up to maxTerms terms of degree at most maxDeg, each with the
// coefficient coeff(gen) (which may be zero).  The terms are summed, so equal power products
// combine.
template <typename Coeff>
RingElem RandomPoly(const SparsePolyRing& P, std::mt19937_64& gen, std::int32_t maxTerms,
                    std::int32_t maxDeg, Coeff coeff)
{
    RingElem f(P);
    const std::int32_t terms =
        static_cast<std::int32_t>(gen() % static_cast<std::uint64_t>(maxTerms + 1));
    for (std::int32_t i = 0; i < terms; ++i) {
        const RingElem c = coeff(gen);
        f += monomial(P, c, RandomExponents(gen, NumIndets(P), maxDeg));
    }
    return f;
}

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_POLYTESTING_H
