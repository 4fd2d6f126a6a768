// The multivariate factorizer: contents, square-free decomposition in the first variable, and for
// each square-free part a univariate image whose factors are lifted back one by one.
#include "FactorizerDMPZfactor.h"

#include "FactorizerDMPZgcd.h"
#include "FactorizerDUPZZ.h"
#include "FactorizerDUPZfactor.h"
#include "FactorizerErrors.h"
#include "FactorizerHolders.h"
#include "FactorizerMultiHensel.h"

#include "Zarta/error.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

// The holders release each structure through its own free function, so a throw from any later step
// still frees what was built so far.
struct DMPZDeleter
{
    void operator()(DMPZnode* f) const noexcept { DMPZdtor(f); }
};
using DMPZHolder = std::unique_ptr<DMPZnode, DMPZDeleter>;

struct DMPZfactorsDeleter
{
    void operator()(DMPZfactors* L) const noexcept { DMPZfactorsDtor(L); }
};
using DMPZfactorsHolder = std::unique_ptr<DMPZfactors, DMPZfactorsDeleter>;

struct DUPZfactorsDeleter
{
    void operator()(DUPZfactors* r) const noexcept { DUPZfactors_dtor(r); }
};
using DUPZfactorsHolder = std::unique_ptr<DUPZfactors, DUPZfactorsDeleter>;

struct DMPZlistDeleter
{
    void operator()(DMPZlistNode* l) const noexcept { DMPZlist_free(l); }
};
using DMPZlistHolder = std::unique_ptr<DMPZlistNode, DMPZlistDeleter>;

struct MultiHenselDeleter
{
    void operator()(MultiHensel* S) const noexcept { MultiHenselFree(S); }
};
using MultiHenselHolder = std::unique_ptr<MultiHensel, MultiHenselDeleter>;

// Evaluation points drawn for one square-free part before giving up.  The first draws use the
// values 0..98; after every PointsPerRange failures the range grows by 99, since a leading
// coefficient or discriminant may vanish on every point of a small range.
constexpr int MaxPointDraws = 1000;
constexpr int PointsPerRange = 100;
constexpr DMPZval PointRange = 99;
// Factorizations started afresh after failed liftings, along one chain of calls.
constexpr int MaxRestarts = 32;

// f/g where g must divide f: anything else is a failed consistency check.
DMPZ ExactQuotient(const DMPZnode* f, const DMPZnode* g)
{
    // DMPZdiv gives null both for an inexact division and for the quotient of the zero polynomial.
    // Null is therefore an error only when f itself is non-zero.
    DMPZ q = DMPZdiv(f, g);
    if (q == nullptr && f != nullptr)
        ZARTA_THROW(ERR::SERIOUS, "DMPZfactor");
    return q;
}

bool IsConstant(const DMPZnode* f) noexcept
{
    for (; f != nullptr; f = f->myNext)
        for (std::int32_t i = 0; i < NVARS; ++i)
            if (f->myExps[i] != 0)
                return false;
    return true;
}

// The sign of the leading coefficient of f in the degree-lexicographic order (0 for zero).
int LeadingSign(const DMPZnode* f)
{
    if (f == nullptr)
        return 0;
    // A full scan is needed because the terms of f may be stored in another order; f is left
    // unsorted.
    const DMPZnode* lead = f;
    for (const DMPZnode* t = f->myNext; t != nullptr; t = t->myNext)
        if (DMPZcmp_deglex(t->myExps, lead->myExps) > 0)
            lead = t;
    return mpz_sgn(lead->myCoeff);
}

void AddAll(DMPZfactors* L, const DMPZfactors* other, bool ownMultiplicities)
{
    // The record's power is saved here and put back at the end, since taking over the other
    // record's multiplicities overwrites it. The content of other is not merged; that is left to
    // the caller.
    const std::int32_t power = L->myPower;
    for (DMPZlist node = other->myFactors; node != nullptr; node = node->myNext) {
        if (ownMultiplicities)
            DMPZfactors_set_power(L, node->myMultiplicity);
        DMPZfactors_add(L, node->myPoly);
    }
    DMPZfactors_set_power(L, power);
}

// Declared early because the recursion is mutual: both the content in the first variable and a
// failed lifting are factored by a fresh call.
DMPZfactors* Factor(const DMPZnode* f, int restarts);

// Factors the square-free E of positive degree in v, adding its irreducible factors with the
// record's power.
void FactorSquareFree(DMPZfactors* L, const DMPZnode* E, std::int32_t v, int restarts)
{
    const DMPZexp degree = DMPZdeg(E, v);
    DMPZHolder lcE(DMPZlc(E, v));
    std::vector<DMPZval> point(static_cast<std::size_t>(NVARS), 0);
    std::vector<int> mask(static_cast<std::size_t>(NVARS), 1);
    // Only v stays free in the substitution, so the image is univariate in v.
    mask[static_cast<std::size_t>(v)] = 0;
    TmpInt value;
    DUPZHolder u;
    for (int draw = 0;; ++draw) {
        if (draw >= MaxPointDraws)
            ZARTA_THROW("no suitable evaluation point", "DMPZfactor");
        // Draws 0 to 99 use range 99, draws 100 to 199 use 198, and the last one, draw 999, uses
        // 990.
        const DMPZval range = PointRange * (1 + draw / PointsPerRange);
        for (std::int32_t i = 0; i < NVARS; ++i) {
            DMPZskip_draws(i);
            point[static_cast<std::size_t>(i)] = static_cast<DMPZval>(std::rand()) % range;
        }
        DMPZskip_draws(NVARS);
        // A vanishing leading coefficient would lower the degree of the image, and its factors
        // could no longer be matched with those of E. This cheap test comes before the full
        // substitution.
        DMPZeval(value.get(), lcE.get(), point.data());
        if (mpz_sgn(value.get()) == 0)
            continue;
        DMPZHolder image(DMPZsubst(E, point.data(), mask.data()));
        u.reset(DMPZtoDUPZ(image.get(), v));
        if (u->myDeg != degree)
            continue;
        // A gcd of degree 0 with the derivative means that the image has no repeated factor, so
        // each image factor is coprime to its cofactor, as the lifting requires.
        DUPZHolder du(DUPZderiv(u.get()));
        DUPZHolder common(DUPZgcd(u.get(), du.get()));
        if (common->myDeg == 0)
            break;
    }
    DUPZfactorsHolder univariate(DUPZfactor(u.get()));
    // E has no content in v and the image keeps its degree, so a proper factorization of E would
    // also split the image. An irreducible image thus proves E irreducible.
    if (DUPZfactors_multiplicity_sum(univariate.get()) == 1) {
        DMPZfactors_add(L, E);
        return;
    }
    // From here on A is the part of E still to be split and w is its image at the point, up to a
    // constant. Both shrink together after each successful lifting.
    DMPZHolder A(DMPZcopy(E));
    DUPZHolder w(DUPZcopy(u.get()));
    TmpInt content;
    // The last image factor is not lifted, because what remains in A then belongs to it. Three
    // image factors need two liftings.
    for (DUPZlist node = univariate->myFactors; node != nullptr; node = node->myNext) {
        if (node->myNext == nullptr)
            break;
        const DUPZ* l = node->myPoly;
        DUPZHolder cofactor(DUPZdiv(w.get(), l));
        MultiHenselHolder lifting(MultiHenselCtor(A.get(), l, cofactor.get(), point.data(), v));
        MultiHenselLift(lifting.get());
        // The image can split further than E does, and such a factor has no multivariate
        // counterpart. The remaining A is then factored afresh at new points, while the factors
        // already added are kept.
        if (lifting->myStatus == 1) {
            if (restarts >= MaxRestarts)
                ZARTA_THROW("no suitable evaluation point", "DMPZfactor");
            DMPZfactorsHolder again(Factor(A.get(), restarts + 1));
            // A divides the square-free E, so the multiplicities found by the nested call are
            // ignored in favour of the record's power.
            AddAll(L, again.get(), false);
            return;
        }
        DMPZfactors_add(L, lifting->myFactor1.myFactor);
        // The second lifted factor is copied because the lifting that holds it is released at the
        // end of this pass.
        A.reset(DMPZcopy(lifting->myFactor2.myFactor));
        DUPZcontent(content.get(), cofactor.get());
        DUPZdiv_scalar(cofactor.get(), content.get());
        w = std::move(cofactor);
    }
    DMPZfactors_add(L, A.get());
}

// The multivariate path: f has at least two variables.
void FactorMultivariate(DMPZfactors* L, const DMPZnode* f, int restarts)
{
    DMPZHolder r(DMPZsort(DMPZcopy(f), DMPZcmp_deglex));
    TmpInt c;
    DMPZcontent(c.get(), r.get());
    DMPZdiv_scalar(r.get(), c.get());
    // Sorting has put the leading term first, so its sign is the sign of r. For -6xy - 4y this
    // leaves c = -2 and r = 3xy + 2y.
    if (mpz_sgn(r->myCoeff) < 0) {
        DMPZneg(r.get());
        mpz_neg(c.get(), c.get());
    }
    DMPZfactors_mul_content(L, c.get());
    std::int32_t v = 0;
    while (DMPZdeg(r.get(), v) == 0)
        ++v;
    // The content p does not involve v, so the recursive call has fewer variables and the
    // recursion ends. For x^2*y^2 - y^2 with v = x, p is y^2 up to sign and x^2 - 1 remains.
    DMPZHolder p(DMPZcontent_in(r.get(), v));
    if (!IsConstant(p.get())) {
        DMPZfactorsHolder part(Factor(p.get(), restarts));
        TmpInt absContent;
        // The sign is dropped here because Factor settles the sign of the whole content once all
        // factors are stored.
        mpz_abs(absContent.get(), part->myContent);
        DMPZfactors_mul_content(L, absContent.get());
        AddAll(L, part.get(), true);
        r.reset(ExactQuotient(r.get(), p.get()));
    }
    DMPZfactors_set_power(L, 1);

    // Square-free decomposition with respect to v.
    DMPZlistHolder parts;
    {
        DMPZHolder derivative(DMPZderiv(r.get(), v));
        DMPZHolder G(DMPZgcd(r.get(), derivative.get()));
        DMPZHolder B(ExactQuotient(r.get(), G.get()));
        // At step i, B is the product of the distinct factors of multiplicity at least i, and C of
        // those above i, so B/C has multiplicity exactly i. For r = a*b^2, G = b and B = a*b; step
        // 1 yields a, step 2 yields b, and B is then constant.
        for (std::int32_t i = 1; DMPZdeg(B.get(), v) > 0; ++i) {
            DMPZHolder C(DMPZgcd(G.get(), B.get()));
            // Equal degrees mean that no factor has multiplicity i, as in the first two steps for
            // b^3.
            if (DMPZdeg(B.get(), v) != DMPZdeg(C.get(), v)) {
                DMPZHolder part(ExactQuotient(B.get(), C.get()));
                parts.reset(DMPZlist_append(parts.release(), DMPZlist_node(part.release(), i)));
            }
            // G must be divided before C is moved into B, which leaves C empty.
            G.reset(ExactQuotient(G.get(), C.get()));
            B = std::move(C);
        }
    }
    for (DMPZlist node = parts.get(); node != nullptr; node = node->myNext) {
        if (DMPZdeg(node->myPoly, v) <= 0)
            continue;
        // FactorSquareFree adds with the record's power, so the multiplicity must be set first.
        DMPZfactors_set_power(L, node->myMultiplicity);
        FactorSquareFree(L, node->myPoly, v, restarts);
    }
    DMPZfactors_set_power(L, 1);
}

DMPZfactors* Factor(const DMPZnode* f, int restarts)
{
    DMPZfactorsHolder L(DMPZfactors_ctor());
    // With exactly one variable the search for it below must end. This path returns the univariate
    // content as it stands, without the sign adjustment made after FactorMultivariate.
    if (DMPZnum_vars(f) == 1) {
        std::int32_t a = 0;
        while (DMPZdeg(f, a) == 0)
            ++a;
        DUPZHolder u(DMPZtoDUPZ(f, a));
        DUPZfactorsHolder univariate(DUPZfactor(u.get()));
        mpz_set(L->myContent, univariate->myContent);
        for (DUPZlist node = univariate->myFactors; node != nullptr; node = node->myNext) {
            DMPZHolder g(DUPZtoDMPZ(node->myPoly, a));
            DMPZfactors_set_power(L.get(), node->myMultiplicity);
            DMPZfactors_add(L.get(), g.get());
        }
        DMPZfactors_set_power(L.get(), 1);
        return L.release();
    }
    if (f == nullptr) {
        mpz_set_ui(L->myContent, 0);
        return L.release();
    }
    if (IsConstant(f)) {
        // A constant may still be spread over several terms with zero exponents.
        TmpInt sum;
        // Terms 3 and 4, both with zero exponents, give content 7.
        for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
            mpz_add(sum.get(), sum.get(), t->myCoeff);
        mpz_set(L->myContent, sum.get());
        return L.release();
    }
    FactorMultivariate(L.get(), f, restarts);
    // The stored factors have positive leading coefficients; the content takes the sign that
    // makes the product equal to f (a factor normalised on storing may have changed it).
    if (LeadingSign(f) * mpz_sgn(L->myContent) < 0)
        mpz_neg(L->myContent, L->myContent);
    return L.release();
}

} // namespace

DMPZfactors* DMPZfactors_ctor()
{
    DMPZfactors* L = new (std::nothrow) DMPZfactors;
    if (L == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted",
                              "DMPZfactors_ctor");
    mpz_init_set_ui(L->myContent, 1);
    L->myFactors = nullptr;
    L->myPower = 1;
    return L;
}

void DMPZfactorsDtor(DMPZfactors* L) noexcept
{
    if (L == nullptr)
        return;
    // An mpz_t has no destructor, so it must be cleared before the record is deleted.
    mpz_clear(L->myContent);
    DMPZlist_free(L->myFactors);
    delete L;
}

void DMPZfactors_set_power(DMPZfactors* L, std::int32_t m) noexcept
{
    // Factors already stored keep the multiplicity they were added with.
    L->myPower = m;
}

void DMPZfactors_mul_content(DMPZfactors* L, mpz_srcptr c)
{
    mpz_mul(L->myContent, L->myContent, c);
}

void DMPZfactors_add(DMPZfactors* L, const DMPZnode* g)
{
    // After sorting, the first term is the leading one, so testing its sign is enough. The list
    // node then takes over the copy, and g stays with the caller.
    DMPZHolder copy(DMPZsort(DMPZcopy(g), DMPZcmp_deglex));
    if (copy != nullptr && mpz_sgn(copy->myCoeff) < 0)
        DMPZneg(copy.get());
    DMPZlist node = DMPZlist_node(copy.release(), L->myPower);
    L->myFactors = DMPZlist_append(L->myFactors, node);
}

void DMPZfactors_negate(DMPZfactors* L) noexcept
{
    // Replacing a factor g by -g changes g^m by (-1)^m, so power 3 flips the content and power 2
    // leaves it.
    if (L->myPower % 2 != 0)
        mpz_neg(L->myContent, L->myContent);
}

std::int64_t DMPZfactors_multiplicity_sum(const DMPZfactors* L) noexcept
{
    // Factors count with their multiplicity and the content does not count: a*b^2 gives 3.
    std::int64_t sum = 0;
    for (DMPZlist node = L->myFactors; node != nullptr; node = node->myNext)
        sum += node->myMultiplicity;
    return sum;
}

DMPZfactors* DMPZfactor(const DMPZnode* f)
{
    // Each outside call starts with the full allowance of restarts.
    return Factor(f, 0);
}

} // namespace FactorizerNS
} // namespace Zarta
