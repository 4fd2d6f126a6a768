// The factorizer's entry for polynomials given as plain term lists with integer or rational
// coefficients: it runs the kernels and gives back the content (or remaining factor) and the
// irreducible factors with their multiplicities.
#ifndef ZARTA_FACTORIZERENTRY_H
#define ZARTA_FACTORIZERENTRY_H

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// One term: a coefficient and one non-negative exponent per variable.
template <typename Coeff> struct PolyTerm
{
    Coeff myCoeff;
    std::vector<long> myExps;
};
// A polynomial as its terms; the order does not matter, and terms with the same exponents add.
template <typename Coeff> using TermList = std::vector<PolyTerm<Coeff>>;

// A factorization: myRemaining times the product of myFactors[i]^myExponents[i] is the input.
// The factors are irreducible, primitive, with integer coefficients, their terms in decreasing
// degree-lexicographic order and a positive first coefficient.
template <typename Coeff> struct TermListFactorization
{
    std::vector<TermList<ZZ>> myFactors;
    std::vector<long> myExponents;
    Coeff myRemaining;
};

// The factorization of the polynomial f in nvars variables with integer coefficients: the
// remaining factor is its content with the sign of its leading coefficient in the
// degree-lexicographic order (0 for the zero polynomial, the constant itself for a constant).
// The kernel works on the variables that occur in f only, drawing its random points as it would
// on all nvars variables, so that the result does not depend on how many variables do not occur.
// Errors: ERR::BadArg (where "factor") for a negative nvars, a term with the wrong number of
// exponents or more than 65536 variables that occur; ERR::NegExp for a negative exponent and
// ERR::ExpTooBig for one beyond 2^31 - 1.  A kernel that meets a condition it cannot handle reports
// its failure number and raises ErrorInfo (so does exhausted memory, "memory space exhausted"); a
// kernel report that was not followed by an error still makes the call fail.  One call runs at a
// time.
TermListFactorization<ZZ> FactorTermList(std::int32_t nvars, const TermList<ZZ>& f);

// The same over the rationals: f times the common denominator d of its coefficients is factored,
// and the remaining factor is its content divided by d (for (1/2)x - 1/2: x - 1 and 1/2).
TermListFactorization<QQ> FactorTermList(std::int32_t nvars, const TermList<QQ>& f);

// The same for f given on some of its variables: vars, strictly increasing in 0..nvars-1, are the
// variables the exponents of each term stand for (one per entry of vars; the others are 0), and
// the factors come back on the same variables.  With vars the variables that occur this is
// FactorTermList.  ERR::BadArg (where "factor") for vars not of that form or longer than 65536.
TermListFactorization<ZZ>
FactorTermListOn(std::int32_t nvars, const std::vector<std::int32_t>& vars, const TermList<ZZ>& f);
TermListFactorization<QQ>
FactorTermListOn(std::int32_t nvars, const std::vector<std::int32_t>& vars, const TermList<QQ>& f);

// FactorTermList with the kernel on all nvars variables, whether they occur or not (at most
// 65536): the general path, which the tests compare FactorTermList with.
TermListFactorization<ZZ> FactorTermListAllVars(std::int32_t nvars, const TermList<ZZ>& f);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERENTRY_H
