// FLINT's fast products, remainders and modular powers over the current small prime field, on
// copies of the kernels' polynomials.
#include "FactorizerFpFlint.h"

#include "FactorizerErrors.h"

#include "Zarta/LibraryInterrupt.h"

#include <flint/flint.h>
#include <flint/nmod_poly.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

// A FLINT polynomial modulo the current prime.
class NmodPoly
{
public:
    // The modulus is fixed here, so an object belongs to the prime that was current when it was
    // made.
    NmodPoly() { nmod_poly_init(myPoly, CurrentFF.myPrime); }
    // Delegating first means the object already counts as constructed when mySet runs, so the
    // destructor still clears myPoly if the copy throws.
    explicit NmodPoly(const DUPFF* f) : NmodPoly() { mySet(f); }
    ~NmodPoly() { nmod_poly_clear(myPoly); }
    NmodPoly(const NmodPoly&) = delete;
    NmodPoly& operator=(const NmodPoly&) = delete;

    nmod_poly_struct* get() noexcept { return myPoly; }

    void mySet(const DUPFF* f)
    {
        // The zero polynomial has degree -1, which gives length 0 and copies nothing.
        const slong length = f->myDeg + 1;
        nmod_poly_fit_length(myPoly, length);
        for (slong i = 0; i < length; ++i)
            myPoly->coeffs[i] = f->myCoeffs[i];
        // Sets the length without stripping zeros, so f's leading coefficient must be non-zero and
        // its coefficients already reduced modulo the prime.
        _nmod_poly_set_length(myPoly, length);
    }
    // Copies the polynomial into f, whose capacity has been checked by the caller.
    void myGet(DUPFF* f) const noexcept
    {
        const slong length = nmod_poly_length(myPoly);
        for (slong i = 0; i < length; ++i)
            f->myCoeffs[i] = static_cast<FFelem>(myPoly->coeffs[i]);
        f->myDeg = static_cast<std::int32_t>(length - 1);
    }

private:
    nmod_poly_t myPoly;
};

// Being noreturn, it lets FlintGcdDegree end in its catch block without returning a value.
[[noreturn]] void FlintGaveUp(const char* where)
{
    ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", where);
}

} // namespace

void FlintMul(DUPFF* h, const DUPFF* f, const DUPFF* g)
{
    // Comes before the first FLINT call, so that a failure even in the initial copies reaches the
    // catch below.
    InstallFlintAbortHandler();
    try {
        NmodPoly F(f), G(g), H;
        nmod_poly_mul(H.get(), F.get(), G.get());
        // h is written only once the product is complete, from private copies; this is what allows
        // h to be f or g and leaves it unchanged on failure.
        H.myGet(h);
    } catch (const FlintFailure&) {
        FlintGaveUp("DUPFFmul3");
    }
}

void FlintRem(DUPFF* f, const DUPFF* g)
{
    InstallFlintAbortHandler();
    try {
        NmodPoly F(f), G(g), R;
        nmod_poly_rem(R.get(), F.get(), G.get());
        R.myGet(f);
    } catch (const FlintFailure&) {
        FlintGaveUp("DUPFFrem2");
    }
}

void FlintPowMod(DUPFF* h, const DUPFF* b, std::int64_t n, const DUPFF* m)
{
    InstallFlintAbortHandler();
    try {
        NmodPoly B(b), M(m), R, inverse;
        // The inverse of the reversed modulus as a power series, so that every reduction is
        // two products.
        nmod_poly_reverse(inverse.get(), M.get(), nmod_poly_length(M.get()));
        // Reversing moved the modulus's leading coefficient to the constant term; being non-zero
        // modulo a prime it is invertible, as the series inverse requires.
        nmod_poly_inv_series(inverse.get(), inverse.get(), nmod_poly_length(M.get()));
        // The cast relies on n not being negative: a negative value would become a huge exponent.
        nmod_poly_powmod_ui_binexp_preinv(R.get(), B.get(), static_cast<ulong>(n), M.get(),
                                          inverse.get());
        R.myGet(h);
    } catch (const FlintFailure&) {
        FlintGaveUp("DUPFFexpt3mod");
    }
}

void FlintGcdAndQuotient(DUPFF* h, DUPFF* q, const DUPFF* a, const DUPFF* f)
{
    InstallFlintAbortHandler();
    try {
        NmodPoly A(a), F(f), G;
        nmod_poly_gcd(G.get(), A.get(), F.get());
        // f's degree is read again below, after h has been overwritten, so h must not be the same
        // record as f.
        G.myGet(h);
        // Stays zero unless the gcd is a proper factor: with deg f = 5, a gcd of degree 2 gives a
        // quotient of degree 3, while degree 0 or 5 leaves -1.
        q->myDeg = -1;
        if (h->myDeg > 0 && h->myDeg < f->myDeg) {
            NmodPoly Q;
            // The gcd divides F exactly, so no remainder needs computing.
            nmod_poly_div(Q.get(), F.get(), G.get());
            Q.myGet(q);
        }
    } catch (const FlintFailure&) {
        FlintGaveUp("DUPFFgcd2");
    }
}

std::int32_t FlintGcdDegree(const DUPFF* f, const DUPFF* g)
{
    InstallFlintAbortHandler();
    try {
        NmodPoly F(f), G(g), D;
        nmod_poly_gcd(D.get(), F.get(), G.get());
        return static_cast<std::int32_t>(nmod_poly_degree(D.get()));
    } catch (const FlintFailure&) {
        FlintGaveUp("DUPFFgcd2");
    }
}

// Needs at least one modulus, since the root of the tree is read unconditionally, and no more
// residues than moduli.
void FlintRemainders(const DUPFF* v, const std::vector<const DUPFF*>& moduli,
                     const std::vector<DUPFF*>& residues)
{
    InstallFlintAbortHandler();
    try {
        using Level = std::vector<std::unique_ptr<NmodPoly>>;
        // levels[0] holds the moduli, each further level the products of pairs of the one
        // below (an odd one out is carried up as it is).
        std::vector<Level> levels(1);
        for (const DUPFF* m : moduli)
            levels[0].push_back(std::make_unique<NmodPoly>(m));
        // Five moduli give levels of 5, 3, 2 and 1 nodes; a single modulus is its own root.
        while (levels.back().size() > 1) {
            const Level& below = levels.back();
            Level above;
            for (std::size_t i = 0; i + 1 < below.size(); i += 2) {
                auto product = std::make_unique<NmodPoly>();
                nmod_poly_mul(product->get(), below[i]->get(), below[i + 1]->get());
                above.push_back(std::move(product));
            }
            if (below.size() % 2 == 1) {
                // Copied rather than moved, because the way down still needs the node in its own
                // level.
                auto carried = std::make_unique<NmodPoly>();
                nmod_poly_set(carried->get(), below.back()->get());
                above.push_back(std::move(carried));
            }
            // May reallocate levels, so the reference below must not be used after this.
            levels.push_back(std::move(above));
        }
        // Down the tree: each node's remainder from its parent's.
        Level remainders;
        remainders.push_back(std::make_unique<NmodPoly>(v));
        // Reducing by the whole product first loses nothing, as each modulus divides it. With one
        // modulus this is already the answer and the loop below does not run.
        nmod_poly_rem(remainders[0]->get(), remainders[0]->get(), levels.back()[0]->get());
        for (std::size_t k = levels.size() - 1; k-- > 0;) {
            const Level& nodes = levels[k];
            Level next;
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                auto r = std::make_unique<NmodPoly>();
                // Node i was built into parent i / 2, which it divides, so reducing the parent's
                // remainder gives v modulo the node. Of five nodes, node 4 has parent 2, its own
                // carried copy.
                nmod_poly_rem(r->get(), remainders[i / 2]->get(), nodes[i]->get());
                next.push_back(std::move(r));
            }
            remainders = std::move(next);
        }
        for (std::size_t i = 0; i < residues.size(); ++i)
            remainders[i]->myGet(residues[i]);
    } catch (const FlintFailure&) {
        FlintGaveUp("DUPFFrem2");
    }
}

void FlintBerlekampMatrix(FFelem* matrix, const DUPFF* f)
{
    InstallFlintAbortHandler();
    const slong n = f->myDeg;
    const std::size_t size = static_cast<std::size_t>(n);
    const FFelem p = CurrentFF.myPrime;
    try {
        NmodPoly F(f), inverse, x, power, column;
        nmod_poly_reverse(inverse.get(), F.get(), n + 1);
        nmod_poly_inv_series(inverse.get(), inverse.get(), n + 1);
        // x is already reduced modulo f because n is at least 2.
        nmod_poly_set_coeff_ui(x.get(), 1, 1);
        nmod_poly_powmod_ui_binexp_preinv(power.get(), x.get(), p, F.get(), inverse.get());
        // Starting from 1, the first pass of the loop yields x^p, and each later pass multiplies
        // by x^p once more.
        nmod_poly_one(column.get());
        // Column 0 is x^0 - 1 = 0; column i is x^(i*p) mod f less x^i.
        std::fill(matrix, matrix + size * size, 0);
        for (std::size_t i = 1; i < size; ++i) {
            CheckForInterrupt("factor");
            nmod_poly_mulmod_preinv(column.get(), column.get(), power.get(), F.get(),
                                    inverse.get());
            // The length may be below n; the entries beyond it keep the zeros filled in above.
            const slong length = nmod_poly_length(column.get());
            FFelem* col = matrix + i * size;
            for (slong j = 0; j < length; ++j)
                col[j] = static_cast<FFelem>(column.get()->coeffs[j]);
            // Subtracts the identity's 1 while staying in 0..p-1: for p = 7, 3 becomes 2 and 0
            // becomes 6.
            col[i] = col[i] == 0 ? p - 1 : col[i] - 1;
        }
    } catch (const FlintFailure&) {
        FlintGaveUp("DUPFFberlekamp");
    }
}

} // namespace FactorizerNS
} // namespace Zarta
