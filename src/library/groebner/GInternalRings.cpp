// The engine's internal rings: module encodings with their ordering matrices, elimination
// rings, the choice of the fast representation, and the passage of polynomials between a ring
// over a fraction field and one over its base ring.
#include "Zarta/GInternalRings.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/FractionField.h"
#include "Zarta/MatrixForOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"

#include <algorithm>
#include <cstddef>

namespace Zarta {

// Polynomial rings are built here in which the engine can work on modules and eliminations, and
// polynomials are carried between rings. A module over P is encoded by adding grading
// indeterminates s and one indeterminate e for the component, and an integer matrix decides how
// degree, component and P's own ordering rank against each other. The shorter overloads all end in
// the one that builds this matrix. The transfer functions append terms one by one, which relies on
// the terms arriving in decreasing order of the receiving ring.
void CheckEncodableComponents(std::int64_t n, const char* where)
{
    if (n > ourMaxEncodedComponents)
        ZARTA_THROW("too many module components: at most 10000", where);
}

std::int32_t ModuleOrderingKind(const FreeModule& M)
{
    const ModuleTermOrdering& ord = ordering(M);
    if (IsWDegTOPos(ord))
        return WDegTOPosKind;
    if (IsWDegPosTO(ord))
        return WDegPosTOKind;
    // Any ordering that is neither of the two above is treated as position first.
    return PosFirstKind;
}

SparsePolyRing NewInternalPolyRing(const ring& K, const std::vector<symbol>& IndetNames,
                                   const PPOrdering& ord)
{
    if (IsRingFp(K))
        return NewPolyRing_DMPII(K, IndetNames, ord);
    return NewPolyRing_DMPI(K, IndetNames, ord);
}

SparsePolyRing NewPolyRingForModule(const FreeModule& M, std::int32_t kind)
{
    (void)ordering(M);
    const SparsePolyRing P = AsSparsePolyRing(RingOf(M));
    const std::int32_t N = NumIndets(P);
    // G follows the kind as passed, before FromModuleKind is resolved below: an explicit
    // PosFirstKind drops the grading, while a position-first ordering found from the module keeps
    // it.
    const std::int32_t G = kind == PosFirstKind ? 0 : GradingDim(P);
    const matrix W = OrdMat(ordering(PPM(P)));
    if (kind == FromModuleKind)
        kind = ModuleOrderingKind(M);
    // The columns are the N indeterminates of P, then the G grading ones, then e. The rows are the
    // N of W, one for e and G repeated ones, which makes the matrix square.
    const std::int32_t size = N + G + 1;
    matrix B = NewDenseMat(RingZ(), size, size);
    // Row r of B becomes row i of W, with 1 in the column of grading indeterminate s_i when
    // withS.
    const auto setRow = [&](std::int32_t r, std::int32_t i, bool withS) {
        for (std::int32_t j = 0; j < N; ++j)
            SetEntry(B, r, j, W(i, j));
        if (withS)
            SetEntry(B, r, N + i, 1);
    };
    const auto setE = [&](std::int32_t r) { SetEntry(B, r, N + G, 1); };
    if (kind == PosFirstKind) {
        // The row of e comes first, so the component is compared before anything else.
        setE(0);
        for (std::int32_t i = 0; i < N; ++i)
            setRow(1 + i, i, i < G);
    } else if (kind == WDegTOPosKind) {
        for (std::int32_t i = 0; i < N; ++i)
            setRow(i, i, i < G);
        // The component only breaks ties left by all rows of W.
        setE(N);
    } else {
        for (std::int32_t i = 0; i < G; ++i)
            setRow(i, i, true);
        // The component is compared after the degree and before the rest of W. For W =
        // (1,1),(0,-1) and G = 1 the rows are (1,1,1,0), (0,0,0,1), (0,-1,0,0) and, from the loop
        // below, (1,1,0,0).
        setE(G);
        for (std::int32_t i = G; i < N; ++i)
            setRow(i + 1, i, false);
    }
    // The grading rows are repeated without their s entries. Subtracting such a row from its
    // counterpart isolates s_i, so the matrix is invertible whenever W is; without them the s
    // would not be told apart from the other indeterminates.
    for (std::int32_t i = 0; i < G; ++i)
        setRow(N + 1 + i, i, false);
    const PPOrdering ord = NewMatrixOrdering(size, G, B);
    // The names must follow the column order of the matrix: x, then s, then e.
    std::vector<symbol> names = SymbolRange("x", 0, N - 1);
    if (G == 1) {
        names.emplace_back("s");
    } else if (G > 1) {
        const std::vector<symbol> s = SymbolRange("s", 0, G - 1);
        names.insert(names.end(), s.begin(), s.end());
    }
    names.emplace_back("e");
    return NewInternalPolyRing(CoeffRing(P), names, ord);
}

SparsePolyRing NewPolyRingForModule(const FreeModule& M, bool homog)
{
    // The explicit std::int32_t selects the integer overload; a bool argument would call this
    // function again.
    return NewPolyRingForModule(M,
                                homog ? std::int32_t{WDegPosTOKind} : std::int32_t{PosFirstKind});
}

SparsePolyRing NewPolyRingForModule(const FreeModule& M)
{
    return NewPolyRingForModule(M, std::int32_t{FromModuleKind});
}

SparsePolyRing NewPolyRingForModule(const SparsePolyRing& P, std::int32_t kind)
{
    // The module only carries P and its ordering into the general overload. Its rank does not
    // affect the ring, because components are powers of e and not indeterminates of their own.
    const std::vector<degree> zero(2, degree(GradingDim(P)));
    return NewPolyRingForModule(NewFreeModule(P, NewWDegPosTO(ordering(PPM(P)), zero)), kind);
}

SparsePolyRing NewPolyRingForModule(const SparsePolyRing& P, bool homog)
{
    return NewPolyRingForModule(P,
                                homog ? std::int32_t{WDegPosTOKind} : std::int32_t{PosFirstKind});
}

SparsePolyRing NewPolyRingForModule(const SparsePolyRing& P)
{
    return NewPolyRingForModule(P, std::int32_t{FromModuleKind});
}

SparsePolyRing NewElimPolyRing(const SparsePolyRing& P, const std::vector<std::int32_t>& indices,
                               bool homog)
{
    const std::int32_t N = NumIndets(P);
    const std::int32_t G = GradingDim(P);
    const matrix W = OrdMat(ordering(PPM(P)));
    matrix grading = NewDenseMat(RingZ(), G, N);
    // The first G rows of P's ordering matrix are its grading.
    for (std::int32_t i = 0; i < G; ++i)
        for (std::int32_t j = 0; j < N; ++j)
            SetEntry(grading, i, j, W(i, j));
    const matrix E = NewMatElim(grading, indices, homog);
    // Without homog the new ring gets grading dimension 0, even if P is graded.
    const PPOrdering ord = NewMatrixOrdering(N, homog ? G : 0, E);
    return NewInternalPolyRing(CoeffRing(P), SymbolRange("x", 0, N - 1), ord);
}

// The positions with non-zero exponent, in increasing order: x0^2*x3 gives 0 and 3, and the power
// product 1 gives an empty list.
std::vector<std::int32_t> IndicesOfIndets(ConstRefPPMonoidElem t)
{
    std::vector<std::int32_t> exps;
    exponents(exps, t);
    std::vector<std::int32_t> ans;
    for (std::size_t i = 0; i < exps.size(); ++i)
        if (exps[i] != 0)
            ans.push_back(static_cast<std::int32_t>(i));
    return ans;
}

// Each polynomial is multiplied by its own common denominator: x/2 + y/3 becomes 3x + 2y. The
// factor is not returned, so the results agree with F only up to a non-zero constant, which leaves
// the ideal over the fraction field unchanged.
std::vector<RingElem> PolysOverBaseRing(const std::vector<RingElem>& F, const ring& Q)
{
    std::vector<RingElem> ans;
    if (F.empty())
        return ans;
    const SparsePolyRing NewP(Q);
    std::vector<std::int32_t> exps;
    ans.reserve(F.size());
    for (const RingElem& f : F) {
        const RingElem c = CommonDenom(f);
        RingElem g(NewP);
        for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
            const ConstRefRingElem a = coeff(it);
            // The division is exact, since den(a) divides the common denominator c.
            const RingElem b = (c / den(a)) * num(a);
            exponents(exps, PP(it));
            // The terms are appended in the order of f, so Q must order power products as the ring
            // of f does.
            PushBack(g, b, exps);
        }
        ans.push_back(g);
    }
    return ans;
}

std::vector<RingElem> PolysBackFromBaseRing(const std::vector<RingElem>& F, const ring& P)
{
    std::vector<RingElem> ans;
    if (F.empty())
        return ans;
    const SparsePolyRing Q = AsSparsePolyRing(owner(F.front()));
    const SparsePolyRing OldP(P);
    const FractionField K(CoeffRing(OldP));
    ans.reserve(F.size());
    // This compares the ordering objects, not their matrices: equal orderings built separately
    // take the slower path below, with the same result.
    if (ordering(PPM(Q)).myRawPtr() == ordering(PPM(OldP)).myRawPtr()) {
        // NB: term by term, the terms in P's order already: a homomorphism would need all the
        // indeterminates of P, n polynomials of n exponents each.
        const RingHom coeffs = EmbeddingHom(K);
        std::vector<std::int32_t> exps;
        for (const RingElem& f : F) {
            RingElem g(OldP);
            for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
                exponents(exps, PP(it));
                OldP->myPushBack(raw(g), raw(coeffs(coeff(it))), exps);
            }
            ans.push_back(g);
        }
        return ans;
    }
    const RingHom coeffs = CoeffEmbeddingHom(OldP)(EmbeddingHom(K));
    // The i-th indeterminate of Q goes to the i-th of P, and coefficients pass through the
    // fraction field into P.
    const RingHom H = PolyRingHom(Q, OldP, coeffs, indets(OldP));
    for (const RingElem& f : F)
        ans.push_back(H(f));
    return ans;
}

// Coefficients are handed over raw, without a homomorphism, so Q must have the same coefficient
// ring as the polynomials of F, and its indeterminates must correspond by position.
std::vector<RingElem> PolysToRing(const std::vector<RingElem>& F, const SparsePolyRing& Q)
{
    std::vector<RingElem> ans;
    ans.reserve(F.size());
    std::vector<std::int32_t> exps;
    const PPMonoid& M = PPM(Q);
    for (const RingElem& f : F) {
        RingElem g(Q);
        if (ordering(PPM(AsSparsePolyRing(owner(f)))).myRawPtr() == ordering(M).myRawPtr()) {
            // The same ordering: the terms arrive in Q's order and are appended.
            for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
                exponents(exps, PP(it));
                Q->myPushBack(raw(RefRingElem(g)), raw(coeff(it)), exps);
            }
        } else {
            // NB: under another ordering the terms come in another order; they are sorted by
            // Q's before they are appended.
            std::vector<PPMonoidElem> pps;
            // These pointers own nothing and are good only while f is unchanged.
            std::vector<ConstRawPtr> coeffs;
            for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
                exponents(exps, PP(it));
                pps.emplace_back(M, exps);
                coeffs.push_back(raw(coeff(it)));
            }
            // Indices are sorted instead of the terms, which keeps pps and coeffs paired. Going
            // from lex to a degree ordering, x + y^3 gives the order 1, 0 and is appended as y^3 +
            // x.
            std::vector<std::size_t> order(pps.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return M->myCmp(raw(pps[a]), raw(pps[b])) > 0;
            });
            for (const std::size_t i : order)
                Q->myPushBack(raw(RefRingElem(g)), coeffs[i], raw(pps[i]));
        }
        ans.push_back(g);
    }
    return ans;
}

FreeModule SyzygyFreeModule(const std::vector<RingElem>& F)
{
    // An empty list names no polynomial ring, so the result is a module over the integers; callers
    // cannot take its ring for a polynomial ring.
    if (F.empty())
        return NewFreeModule(RingZ(), 1);
    const SparsePolyRing P = AsSparsePolyRing(owner(F.front()));
    std::vector<degree> s;
    s.reserve(F.size());
    // Shifting component k by the degree of f_k makes syzygies of homogeneous input homogeneous:
    // for x^2 and y the shifts are 2 and 1, and both entries of (y, -x^2) get degree 3. A zero
    // polynomial has no degree and gets shift zero.
    for (const RingElem& f : F)
        s.push_back(IsZero(f) ? degree(GradingDim(P)) : wdeg(f));
    return NewFreeModule(P, NewWDegPosTO(ordering(PPM(P)), s));
}

FreeModule SyzygyFreeModule(const std::vector<ModuleElem>& V)
{
    if (V.empty())
        return NewFreeModule(RingZ(), 1);
    const FreeModule M(owner(V.front()));
    const SparsePolyRing P = AsSparsePolyRing(RingOf(M));
    std::vector<degree> s;
    s.reserve(V.size());
    for (const ModuleElem& v : V)
        s.push_back(IsZero(v) ? degree(GradingDim(P)) : wdeg(v));
    return NewFreeModule(P, NewWDegPosTO(ordering(PPM(P)), s));
}

} // namespace Zarta
