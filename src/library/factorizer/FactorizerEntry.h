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
// Errors: ERR::BadArg (where "factor") for nvars outside 0..65536 or a term with the wrong
// number of exponents; ERR::NegExp for a negative exponent and ERR::ExpTooBig for one beyond
// 2^31 - 1.  A kernel that meets a condition it cannot handle reports its failure number and
// raises ErrorInfo (so does exhausted memory, "memory space exhausted"); a kernel report that
// was not followed by an error still makes the call fail.  One call runs at a time.
TermListFactorization<ZZ> FactorTermList(std::int32_t nvars, const TermList<ZZ>& f);

// The same over the rationals: f times the common denominator d of its coefficients is factored,
// and the remaining factor is its content divided by d (for (1/2)x - 1/2: x - 1 and 1/2).
TermListFactorization<QQ> FactorTermList(std::int32_t nvars, const TermList<QQ>& f);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERENTRY_H
