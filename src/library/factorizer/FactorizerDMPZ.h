// Multivariate polynomials with big-integer coefficients (DMPZ), the factorizer's term-list
// kernel: construction, term orders, arithmetic, exact division, evaluation and substitution.
#ifndef ZARTA_FACTORIZERDMPZ_H
#define ZARTA_FACTORIZERDMPZ_H

#include "FactorizerDUPZZ.h"

#include <gmp.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// An exponent of one variable in a term.
using DMPZexp = std::int32_t;
// A value given to a variable by evaluation and substitution.
using DMPZval = std::int64_t;

// The number of variables: every exponent array has exactly NVARS entries.  Process-wide and
// unguarded, like the current prime field: one kernel computation runs at a time.  Set it (or use
// DMPZVarsScope) before building any polynomial.
extern std::int32_t NVARS;

// The largest number of variables accepted by DMPZVarsScope: a bound on the size of every
// exponent array.  The entry gives the kernel the variables that occur in its polynomial only,
// so the polynomial rings it serves may have many more indeterminates.
inline constexpr std::int32_t DMPZMaxVars = 1 << 16;

// Sets NVARS for its lifetime and restores the previous value afterwards.  ERR::BadArg (where
// "NVARS") for n < 0 or n > DMPZMaxVars.
class DMPZVarsScope
{
public:
    explicit DMPZVarsScope(std::int32_t n);
    DMPZVarsScope(const DMPZVarsScope&) = delete;
    DMPZVarsScope& operator=(const DMPZVarsScope&) = delete;
    ~DMPZVarsScope();

private:
    std::int32_t myPrevious;
};

// The random points of the kernel are drawn with std::rand, one draw per variable in increasing
// order of index.  When a polynomial is handed to the kernel on the variables that occur in it
// only, the variables left out still take their draws, so that every point, and with it every
// result, is the one the kernel gives on all the variables.  The scope sets, for its lifetime,
// skipped[i] = the number of variables left out just before kernel variable i (i < NVARS) and
// skipped[NVARS] = the number left out after the last one (an empty vector: none), and restores
// the previous layout afterwards.  ERR::BadArg (where "NVARS") unless skipped is empty or has
// NVARS + 1 non-negative entries.
class DMPZSkippedDrawsScope
{
public:
    explicit DMPZSkippedDrawsScope(std::vector<std::int64_t> skipped);
    DMPZSkippedDrawsScope(const DMPZSkippedDrawsScope&) = delete;
    DMPZSkippedDrawsScope& operator=(const DMPZSkippedDrawsScope&) = delete;
    ~DMPZSkippedDrawsScope();

private:
    std::vector<std::int64_t> myPrevious;
};
// Takes (and discards) the draws of the variables left out just before kernel variable i, or
// after the last one for i = NVARS.  Every loop that draws a point calls it before the draw of
// each variable i and once with NVARS at the end.
void DMPZskip_draws(std::int32_t i);

// A term: a coefficient, an array of NVARS exponents owned by the term, and the next term.  A
// polynomial is a pointer to its first term; the zero polynomial is the empty list (null).  Lists
// built here never hold a term with a zero coefficient.
struct DMPZnode
{
    mpz_t myCoeff;
    DMPZexp* myExps;
    DMPZnode* myNext;
};
using DMPZ = DMPZnode*;

// A term order on exponent arrays: positive when the first is greater, negative when smaller, 0
// when equal.  Sorted lists stand in decreasing order.
using DMPZcmp = int (*)(const DMPZexp*, const DMPZexp*);

// Conventions.  Records are made by the routines returning DMPZ and released with DMPZdtor.  A
// failing allocation reports failure 3 and raises the free error "memory space exhausted".  A
// variable index outside 0..NVARS-1 raises ERR::BadIndetIndex with the routine's name as where.

// A new exponent array of NVARS zeros, to be taken over by a term (or freed with
// DMPZfree_exps).  Only such an array may be given to DMPZterm and DMPZprepend: it is part of
// the block that holds the term.
DMPZexp* DMPZnew_exps();
void DMPZfree_exps(DMPZexp* exps) noexcept;
// Owns an array of DMPZnew_exps until it is taken over.
struct DMPZexpsDeleter
{
    void operator()(DMPZexp* exps) const noexcept { DMPZfree_exps(exps); }
};
using DMPZexpsHolder = std::unique_ptr<DMPZexp[], DMPZexpsDeleter>;

// A new single term with a copy of c, taking over exps (also when an error is raised).
DMPZ DMPZterm(mpz_srcptr c, DMPZexp* exps);
// A new term as DMPZterm put in front of list; returns the new head.
DMPZ DMPZprepend(mpz_srcptr c, DMPZexp* exps, DMPZ list);
// The constant 1.
DMPZ DMPZone();
// A deep copy in the same term order.
DMPZ DMPZcopy(const DMPZnode* f);
// Reverses the list in place and returns the new head.
DMPZ DMPZreverse(DMPZ f) noexcept;
// Frees every term (nothing for null).
void DMPZdtor(DMPZ f) noexcept;
std::int64_t DMPZlength(const DMPZnode* f) noexcept;

// The largest exponent of variable i; 0 for the zero polynomial.
DMPZexp DMPZdeg(const DMPZnode* f, std::int32_t i);
// The largest sum of exponents; -1 for the zero polynomial.
std::int64_t DMPZtotal_deg(const DMPZnode* f) noexcept;
// dst[i] = the largest, and the smallest, exponent of variable i over the terms (all 0 for the
// zero polynomial).
void DMPZmax_exps(DMPZexp* dst, const DMPZnode* f) noexcept;
void DMPZmin_exps(DMPZexp* dst, const DMPZnode* f) noexcept;
// The number of variables with a positive exponent somewhere; 0 for the zero polynomial.
std::int32_t DMPZnum_vars(const DMPZnode* f) noexcept;
// A new polynomial of the terms of f whose exponent of i is n, with that exponent set to 0, in
// the order of f (zero when there is none).
DMPZ DMPZcoeff(const DMPZnode* f, std::int32_t i, DMPZexp n);
// The leading coefficient of f as a polynomial in variable i.
DMPZ DMPZlc(const DMPZnode* f, std::int32_t i);
// A new array of deg_i f + 1 polynomials, entry n holding DMPZcoeff(f, i, n) with its terms in
// reverse order of f; *count receives the length.  Release with DMPZsplit_free.
DMPZ* DMPZsplit(const DMPZnode* f, std::int32_t i, std::int32_t* count);
void DMPZsplit_free(DMPZ* parts, std::int32_t count) noexcept;

// Lexicographic order: the first index where the arrays differ decides.
int DMPZcmp_lex(const DMPZexp* a, const DMPZexp* b) noexcept;
// Degree-lexicographic order: the larger exponent sum is greater, ties broken lexicographically.
int DMPZcmp_deglex(const DMPZexp* a, const DMPZexp* b) noexcept;

// Sorts f in place by cmp (merge sort), adding the coefficients of terms with equal exponents
// and dropping those that cancel; returns the new head.
DMPZ DMPZsort(DMPZ f, DMPZcmp cmp);
// Merges the two lists, both sorted by cmp, into one, with the same merging and dropping.
DMPZ DMPZmerge(DMPZ f, DMPZ g, DMPZcmp cmp);

// In place: f = -f, f = c*f (c non-zero, else ERR::BadArg), f = f/c (exact division: c must
// divide every coefficient, else ERR::BadQuot; c = 0 reports failure 1 and raises
// ERR::DivByZero), and f = f*x^e (e added to every exponent array).
void DMPZneg(DMPZ f) noexcept;
void DMPZmul_scalar(DMPZ f, mpz_srcptr c);
void DMPZdiv_scalar(DMPZ f, mpz_srcptr c);
void DMPZmul_monomial(DMPZ f, const DMPZexp* e);

// New f + g and f*g, sorted lexicographically.  ERR::ExpTooBig (where "DMPZmul") when an
// exponent of the product leaves the 32-bit range.
DMPZ DMPZadd(const DMPZnode* f, const DMPZnode* g);
// *dst = f + g, then the old *dst is freed (so f or g may be *dst).
void DMPZadd2(DMPZ* dst, const DMPZnode* f, const DMPZnode* g);
DMPZ DMPZmul(const DMPZnode* f, const DMPZnode* g);
// The exact quotient f/g sorted degree-lexicographically, or null when g does not divide f (and
// for f = 0, whose quotient is the empty list).  g = 0 reports failure 1 and raises
// ERR::DivByZero (where "DMPZdiv").
DMPZ DMPZdiv(const DMPZnode* f, const DMPZnode* g);
// The methods of exact division.  Automatic, DMPZdiv's: in an array over the box of f's
// exponents when that box is small for the number of f's terms (DenseBox), else with a heap of
// the products of quotient and divisor terms (Heap).  Merging: merging q*g into the dividend for
// each quotient term q, the general division, used for lists with repeated exponents.
// DenseBox where the box is too large and every method on repeated exponents fall back to the
// next one, so that each computes the same quotient; the tests compare them.
enum class DMPZdivMethod
{
    Automatic,
    DenseBox,
    Heap,
    Merging
};
DMPZ DMPZdivBy(const DMPZnode* f, const DMPZnode* g, DMPZdivMethod method);
DMPZ DMPZdivByMerging(const DMPZnode* f, const DMPZnode* g);
// New derivative with respect to variable i, in the order of f.
DMPZ DMPZderiv(const DMPZnode* f, std::int32_t i);

// The powers vals[i]^e for the exponents e of the variables i selected (mask[i] != 0, every
// variable for a null mask) but skip that occur in f, computed once for the evaluations of f's
// terms.  A power beyond the library's size of big integers raises ERR::ArgTooBig (where
// "DMPZeval").
class DMPZPowerTable
{
public:
    DMPZPowerTable(const DMPZnode* f, const DMPZval* vals, const int* mask, std::int32_t skip);
    // vals[i]^e for a selected i and an exponent e of i in f.
    mpz_srcptr myPower(std::int32_t i, DMPZexp e) const noexcept;

private:
    class Value
    {
    public:
        Value() { mpz_init(myValue); }
        Value(const Value&) = delete;
        Value& operator=(const Value&) = delete;
        ~Value() { mpz_clear(myValue); }
        mpz_ptr get() noexcept { return myValue; }
        mpz_srcptr get() const noexcept { return myValue; }

    private:
        mpz_t myValue;
    };
    // Per variable: the powers for exponents 0..deg when the degree is small (dense), else
    // those for the exponents that occur, by exponent (sparse).
    std::vector<std::vector<Value>> myDense;
    std::vector<std::map<DMPZexp, Value>> mySparse;
};

// New polynomial: every variable i with mask[i] != 0 replaced by vals[i]; sorted
// lexicographically with like terms merged.
DMPZ DMPZsubst(const DMPZnode* f, const DMPZval* vals, const int* mask);
// DMPZsubst of one polynomial with one mask at many values: the grouping of f's terms by the
// exponents that stay is made once.  f and mask are read when it is made; f must outlive it.
class DMPZSubstitution
{
public:
    DMPZSubstitution(const DMPZnode* f, const int* mask);
    // DMPZsubst(f, vals, mask).
    DMPZ myApply(const DMPZval* vals) const;

private:
    // Compares the exponents of the variables kept, lexicographically.
    int myCompareKept(const DMPZnode* a, const DMPZnode* b) const noexcept;

    const DMPZnode* myF;
    std::vector<int> myMask;
    std::vector<std::size_t> myKept;
    // The terms by group, decreasing in the exponents kept; group g is myTerms[myGroupStarts[g]]
    // up to myTerms[myGroupStarts[g + 1]].
    std::vector<const DMPZnode*> myTerms;
    std::vector<std::size_t> myGroupStarts;
    // The one variable replaced that occurs in f, or -1 when there are none or several: with
    // one, each group is ordered by decreasing exponent of it and summed by Horner's rule.
    std::int32_t myHornerVar = -1;
};
// The same image made term by term and sorted afterwards: the general substitution, which the
// tests compare DMPZsubst with.
DMPZ DMPZsubstByMerging(const DMPZnode* f, const DMPZval* vals, const int* mask);
// N = f(vals).
void DMPZeval(mpz_ptr N, const DMPZnode* f, const DMPZval* vals);
// N = the product of vals[i]^exps[i].
void DMPZmonomial_value(mpz_ptr N, const DMPZexp* exps, const DMPZval* vals);
// A new DUPZ of f read as a polynomial in variable i alone (the other exponents are ignored).
DUPZ* DMPZtoDUPZ(const DMPZnode* f, std::int32_t i);
// A new DMPZ of the non-zero coefficients of u as terms in variable i, highest degree first.
DMPZ DUPZtoDMPZ(const DUPZ* u, std::int32_t i);
// N = the gcd of the coefficients (non-negative), 0 for the zero polynomial.
void DMPZcontent(mpz_ptr N, const DMPZnode* f);

// The text of f as DMPZprint writes it, newline included: "0\n" for zero, otherwise per term a
// "+" before a positive coefficient, the coefficient, "*x(i)" per variable with a positive
// exponent, "^e" after it for exponents above 1.
std::string DMPZtoString(const DMPZnode* f);
// Writes DMPZtoString(f) on the standard output.
void DMPZprint(const DMPZnode* f);

// A list of polynomials with multiplicities; every node owns its polynomial.
struct DMPZlistNode
{
    DMPZ myPoly;
    std::int32_t myMultiplicity;
    DMPZlistNode* myNext;
};
using DMPZlist = DMPZlistNode*;

// A new one-node list that takes over f (also when an error is raised).
DMPZlist DMPZlist_node(DMPZ f, std::int32_t multiplicity);
// Hangs l2 behind the last node of l1 and returns the head (l2 when l1 is empty).
DMPZlist DMPZlist_append(DMPZlist l1, DMPZlist l2) noexcept;
std::int32_t DMPZlist_length(DMPZlist list) noexcept;
// Frees one node with its polynomial.
void DMPZlist_free_node(DMPZlist node) noexcept;
// Frees a whole list.
void DMPZlist_free(DMPZlist list) noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERDMPZ_H
