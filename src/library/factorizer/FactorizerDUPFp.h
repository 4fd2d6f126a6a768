// Dense univariate polynomials over the current small prime field (DUPFF), with conversions to
// and from integer polynomials and their coefficient-wise Chinese remaindering.
#ifndef ZARTA_FACTORIZERDUPFP_H
#define ZARTA_FACTORIZERDUPFP_H

#include "FactorizerDMPZ.h"
#include "FactorizerDUPZZ.h"
#include "FactorizerFp.h"

#include <gmp.h>

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// A dense polynomial over the current field: coefficient i belongs to x^i.  The array holds
// myMaxDeg + 1 residues (no array when myMaxDeg < 0); myDeg <= myMaxDeg, -1 for the zero
// polynomial, and otherwise the coefficient at myDeg is non-zero.  Every coefficient must be a
// residue of the current field; the record does not know its prime.
struct DUPFF
{
    std::int32_t myMaxDeg;
    std::int32_t myDeg;
    FFelem* myCoeffs;
};

// Conventions as for DUPZ: records made here, released with DUPFFfree, pointers never null; a
// destination too small reports failure 4 and raises ERR::BadArraySize (where the routine's name)
// before it is changed; division by zero reports failure 1 and raises ERR::DivByZero.  A scalar
// argument that is not a residue (not below p) raises ERR::BadArg with the routine's name.

// The largest capacity of a record, for the same reason as DUPZMaxCapacity.
inline constexpr std::int32_t DUPFFMaxCapacity = (1 << 24) - 1;

// A new zero polynomial of capacity maxdeg (no array for maxdeg < 0).  Where "DUPFFnew".
DUPFF* DUPFFnew(std::int32_t maxdeg);
// Releases f (nothing for null).
void DUPFFfree(DUPFF* f) noexcept;
// A new copy of capacity deg f (no array for the zero polynomial).
DUPFF* DUPFFcopy(const DUPFF* f);
// dst = src (nothing when they are the same record).
void DUPFFcopy2(DUPFF* dst, const DUPFF* src);
void DUPFFswap(DUPFF* f, DUPFF* g) noexcept;
std::int32_t DUPFFdeg(const DUPFF* f) noexcept;
// The leading coefficient, 0 for the zero polynomial.
FFelem DUPFFlc(const DUPFF* f) noexcept;

// f = a*f (a residue).
void DUPFFmul_scalar(DUPFF* f, FFelem a);
// f = f/a.
void DUPFFdiv_scalar(DUPFF* f, FFelem a);
// f divided by its leading coefficient; the zero polynomial raises ERR::DivByZero.
void DUPFFmake_monic(DUPFF* f);
// f += a*x^k*g; g may be f.  ERR::BadArg for k < 0.
void DUPFFshift_add(DUPFF* f, const DUPFF* g, std::int32_t k, FFelem a);
// h = f*g; h may be f or g (or both).
void DUPFFmul3(DUPFF* h, const DUPFF* f, const DUPFF* g);
// f = f mod g.
void DUPFFrem2(DUPFF* f, const DUPFF* g);
// Leaves a gcd of f and g (not normalised) in f; g is destroyed.
void DUPFFgcd2(DUPFF* f, DUPFF* g);
// A new gcd d = (*a)*f + (*b)*g (not normalised) with new cofactors *a and *b, all owned by the
// caller.
DUPFF* DUPFFexgcd(DUPFF** a, DUPFF** b, const DUPFF* f, const DUPFF* g);
// q = n div d and r = n mod d.  When q and r, q and d, or r and d are the same record, reports
// failure 7 and raises ERR::BadArg (where "DUPFFdiv4"); n may be q, r or d.
void DUPFFdiv4(DUPFF* q, DUPFF* r, const DUPFF* n, const DUPFF* d);

// A new DUPFF of the coefficients of f reduced modulo the current prime.
DUPFF* DUPZtoDUPFF(const DUPZ* f);
// dst = f reduced modulo the current prime.
void DUPZtoDUPFF2(DUPFF* dst, const DUPZ* f);
// A new DUPZ with the residues of f as integers in 0..p-1.
DUPZ* DUPFFtoDUPZ(const DUPFF* f);
void DUPFFtoDUPZ2(DUPZ* dst, const DUPFF* f);

// A new DUPFF in variable v of the DMPZ F with every other variable i replaced by the residue
// vals[i] (vals[v] is not read) and the coefficients reduced modulo the current prime; its
// capacity is the degree of F in v.  ERR::BadIndetIndex for v outside 0..NVARS-1; ERR::BadArg
// for a value that is not a residue.  Where "DMPZevalDUPFF".
DUPFF* DMPZevalDUPFF(const DMPZnode* F, std::int32_t v, const FFelem* vals);
// A new DUPZ in variable v of F with every other variable i replaced by vals[i] (vals[v] is not
// read); its capacity is the degree of F in v (the zero polynomial of capacity -1 for F = 0).
// ERR::BadIndetIndex (where "DMPZevalDUPZ") for v outside 0..NVARS-1.
DUPZ* DMPZevalDUPZ(const DMPZnode* F, std::int32_t v, const DMPZval* vals);

// Combines one coefficient x, known modulo m and lying in the symmetric range modulo m, with its
// residue r modulo the prime p of the current field: x becomes the representative of the combined
// class modulo m*p in the symmetric range (for m = 1 the symmetric residue of r).  Returns whether
// x mod p differed from r.  ERR::BadArg (where "CRAword") when p is not the current prime, m < 1,
// or r >= p; ERR::DivByZero when p divides m.
bool CRAword(mpz_ptr x, mpz_srcptr m, FFelem r, std::uint32_t p);
// Combines F, known modulo m, with its image g modulo the current prime p, coefficient by
// coefficient as CRAword (coefficients missing on one side count as 0); the degree of F is that
// of the result.  Returns whether any coefficient changed.  Errors as for CRAword, where
// "DUPZcra".
bool DUPZcra(DUPZ* F, mpz_srcptr m, const DUPFF* g, std::uint32_t p);

// A singly linked list of factors with multiplicities; every node owns its polynomial and the
// empty list is null.
struct DUPFFlistNode
{
    DUPFF* myPoly;
    std::int32_t myMultiplicity;
    DUPFFlistNode* myNext;
};
using DUPFFlist = DUPFFlistNode*;

struct DUPZlistNode
{
    DUPZ* myPoly;
    std::int32_t myMultiplicity;
    DUPZlistNode* myNext;
};
using DUPZlist = DUPZlistNode*;

// A new one-node list that takes over poly (also when an error is raised).
DUPFFlist DUPFFlist_node(DUPFF* poly, std::int32_t multiplicity);
// Hangs list2 behind the last node of list1 and returns the head (list2 when list1 is empty).
DUPFFlist DUPFFlist_append(DUPFFlist list1, DUPFFlist list2) noexcept;
std::int32_t DUPFFlist_length(DUPFFlist list) noexcept;
// Frees every node and its polynomial.
void DUPFFlist_free(DUPFFlist list) noexcept;
// Sorts the list by ascending degree (a merge sort; among equal degrees the nodes of the later
// half of each split come first) and returns the new head.
DUPFFlist DUPFFlist_sort(DUPFFlist list) noexcept;

DUPZlist DUPZlist_node(DUPZ* poly, std::int32_t multiplicity);
DUPZlist DUPZlist_append(DUPZlist list1, DUPZlist list2) noexcept;
void DUPZlist_free(DUPZlist list) noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERDUPFP_H
