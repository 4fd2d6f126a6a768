// Classical test polynomials for the factorizer, built from plain integer arithmetic on dense
// coefficient vectors: cyclotomic, Wilkinson's product, Swinnerton-Dyer and random Eisenstein
// polynomials (irreducible by Eisenstein's criterion).
#ifndef ZARTA_TESTS_FACTORIZERPOLYS_H
#define ZARTA_TESTS_FACTORIZERPOLYS_H

#include "Zarta/NumTheory.h"
#include "Zarta/ZZ.h"

#include <cstdint>
#include <random>
#include <vector>

namespace Zarta::Testing {

// A dense polynomial: entry i is the coefficient of x^i; no trailing zeros (empty for 0).
using Dense = std::vector<ZZ>;

inline void Trim(Dense& f)
{
    while (!f.empty() && IsZero(f.back()))
        f.pop_back();
}

inline Dense Mul(const Dense& f, const Dense& g)
{
    if (f.empty() || g.empty())
        return {};
    Dense h(f.size() + g.size() - 1, ZZ(0));
    for (std::size_t i = 0; i < f.size(); ++i)
        for (std::size_t j = 0; j < g.size(); ++j)
            h[i + j] += f[i] * g[j];
    Trim(h);
    return h;
}

inline Dense Add(Dense f, const Dense& g)
{
    if (f.size() < g.size())
        f.resize(g.size(), ZZ(0));
    for (std::size_t i = 0; i < g.size(); ++i)
        f[i] += g[i];
    Trim(f);
    return f;
}

inline Dense Sub(Dense f, const Dense& g)
{
    if (f.size() < g.size())
        f.resize(g.size(), ZZ(0));
    for (std::size_t i = 0; i < g.size(); ++i)
        f[i] -= g[i];
    Trim(f);
    return f;
}

inline Dense Power(const Dense& f, int e)
{
    Dense result{ZZ(1)};
    for (int k = 0; k < e; ++k)
        result = Mul(result, f);
    return result;
}

// The exact quotient of f by the monic or otherwise exactly dividing g.
inline Dense ExactQuotient(Dense f, const Dense& g)
{
    if (f.size() < g.size())
        return {};
    Dense q(f.size() - g.size() + 1, ZZ(0));
    for (std::size_t k = q.size(); k-- > 0;) {
        q[k] = f[k + g.size() - 1] / g.back();
        for (std::size_t j = 0; j < g.size(); ++j)
            f[k + j] -= q[k] * g[j];
    }
    return q;
}

// x^n - 1.
inline Dense XnMinus1(int n)
{
    Dense f(static_cast<std::size_t>(n) + 1, ZZ(0));
    f[0] = -1;
    f[static_cast<std::size_t>(n)] = 1;
    return f;
}

// The n-th cyclotomic polynomial: x^n - 1 divided by the cyclotomic polynomials of the proper
// divisors of n.
inline Dense Cyclotomic(int n)
{
    Dense f = XnMinus1(n);
    for (int d = 1; d < n; ++d)
        if (n % d == 0)
            f = ExactQuotient(f, Cyclotomic(d));
    return f;
}

// (x - 1)(x - 2)...(x - n).
inline Dense Wilkinson(int n)
{
    Dense f{ZZ(1)};
    for (int i = 1; i <= n; ++i)
        f = Mul(f, Dense{ZZ(-i), ZZ(1)});
    return f;
}

// The Swinnerton-Dyer polynomial of the first n primes: the product of x + sqrt(2) +- sqrt(3)
// +- ... over all signs, of degree 2^n.  Each step replaces S by S(x - sqrt p) S(x + sqrt p) =
// E^2 - p O^2, where S(x + y) = E(x, y^2) + y O(x, y^2).
inline Dense SwinnertonDyer(int n)
{
    static const int primes[] = {2, 3, 5, 7, 11, 13, 17, 19};
    Dense S{ZZ(0), ZZ(1)};
    for (int k = 0; k < n; ++k) {
        const ZZ p(primes[k]);
        Dense even, odd;
        Dense taylor = S; // the coefficient of y^j in S(x + y), S^(j)/j!
        ZZ pPower(1);
        for (std::size_t j = 0; !taylor.empty(); ++j) {
            Dense scaled = taylor;
            for (ZZ& c : scaled)
                c *= pPower;
            if (j % 2 == 0) {
                even = Add(even, scaled);
            } else {
                odd = Add(odd, scaled);
                pPower *= p;
            }
            Dense next;
            for (std::size_t i = 1; i < taylor.size(); ++i)
                next.push_back(taylor[i] * static_cast<long>(i) / static_cast<long>(j + 1));
            Trim(next);
            taylor = next;
        }
        Dense odd2 = Mul(odd, odd);
        for (ZZ& c : odd2)
            c *= p;
        S = Sub(Mul(even, even), odd2);
    }
    return S;
}

// A random primitive polynomial of degree d, irreducible by Eisenstein's criterion at the prime
// q: every coefficient below the top is a multiple of q, the top one is not, and the constant
// one is not a multiple of q^2.  Coefficients have up to about bits bits; the sign of the top
// coefficient is positive.
inline Dense RandomEisenstein(std::mt19937_64& gen, int d, int bits, long q)
{
    auto random = [&gen, bits]() {
        ZZ x(0);
        for (int b = 0; b < bits; b += 30)
            x = x * 1073741824 + static_cast<long>(gen() % 1073741824u);
        return (gen() & 1u) != 0 ? -x : x;
    };
    Dense f(static_cast<std::size_t>(d) + 1, ZZ(0));
    for (int i = 0; i < d; ++i)
        f[static_cast<std::size_t>(i)] = ZZ(q) * random();
    const ZZ Q(q);
    do {
        f[0] = Q * random();
    } while (IsZero(f[0]) || IsZero((f[0] / Q) % Q));
    do {
        f.back() = abs(random()) + 1;
    } while (IsZero(f.back() % Q));
    ZZ content(0);
    for (const ZZ& c : f)
        content = gcd(content, c);
    for (ZZ& c : f)
        c /= content;
    return f;
}

} // namespace Zarta::Testing

#endif
