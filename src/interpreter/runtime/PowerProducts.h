// The product of power products of one commutative sparse polynomial ring collected as its
// power product alone: the quick route of products such as x^2*y*z^3, which the operators
// would build one polynomial per factor and per partial product for.
#ifndef ZARTA_INTERPRETER_POWERPRODUCTS_H
#define ZARTA_INTERPRETER_POWERPRODUCTS_H

#include "core/Value.h"

#include "Zarta/PPMonoid.h"
#include "Zarta/SparsePolyRing.h"

#include <cstdint>
#include <optional>

namespace Zarta::InterpreterNS {

// A running product of powers f^n of power products f (polynomials with one term whose
// coefficient is 1) of one commutative sparse polynomial ring, held as the product of their
// power products. Every power and product of power products is the one the operators "^" and
// "*" give for such operands, as the polynomial with coefficient 1 and that power product; an
// operand that is no such power, or an exponent that leaves the monoid's range, is refused,
// leaving the product as it was, so that the caller evaluates it through the operators, which
// give the value or the error they always give.
class PowerProductProduct
{
public:
    PowerProductProduct() = default;
    PowerProductProduct(const PowerProductProduct&) = delete;
    PowerProductProduct& operator=(const PowerProductProduct&) = delete;
    ~PowerProductProduct();

    // Whether a factor has been taken since the product was made or last taken.
    bool isCollecting() const { return myProduct.has_value(); }

    // Multiplies the product by base^exponent and returns true when base is a power product of
    // a commutative sparse polynomial ring (of the product's ring once collecting), exponent
    // an INT from 0 to 2^31-1, and the result stays in the monoid's range; otherwise returns
    // false and changes nothing. Only an exact RINGELEM and an exact INT qualify (never a
    // tagged value, which the operators untag with a warning).
    bool multiplyByPower(const RightValue& base, const RightValue& exponent);
    // The same with exponent 1.
    bool multiplyBy(const RightValue& factor);

    // The product as the polynomial the operators give; the product is empty afterwards.
    // Precondition (asserted): isCollecting().
    RightValuePtr take();

private:
    // The ring of f when f is a power product that the product may take; null otherwise.
    const SparsePolyRing* myRingOf(const RightValue& factor);
    bool myMultiply(const RightValue& base, std::int32_t exponent);

    std::optional<SparsePolyRing> myRing;
    std::optional<PPMonoidElem> myProduct;
};

} // namespace Zarta::InterpreterNS

#endif
