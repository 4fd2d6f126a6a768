// A running sum of many polynomials of one sparse polynomial ring, in time proportional to the
// terms added times the logarithm of their number instead of to the terms times the summands;
// the one-pass route of long chains of "+" and "-" and of the built-in sum.
#ifndef ZARTA_INTERPRETER_POLYNOMIALSUM_H
#define ZARTA_INTERPRETER_POLYNOMIALSUM_H

#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Zarta::InterpreterNS {

// Whether the additions of R give the same element in any order and grouping: in every ring
// but those built on twin floats, whose additions round.
bool hasExactAdditions(const ring& R);

// Whether a PolynomialSum may add elements of R: a sparse polynomial ring with exact additions,
// where any grouping of a sum gives the element the left-to-right fold gives.
bool isSummableRing(const ring& R);

// The sum of the polynomials added so far, held as partial sums of geometrically growing
// lengths: a summand joins the partial sum of its length, and a partial sum that outgrows its
// place joins the next one, so that every term is merged a logarithmic number of times. Terms
// are moved between the partial sums, never copied.
class PolynomialSum
{
public:
    // An empty sum of P, which polls through poll (it may throw) before every merge of two
    // partial sums. Precondition (asserted): isSummableRing(P).
    PolynomialSum(const SparsePolyRing& P, std::function<void()> poll);
    PolynomialSum(const PolynomialSum&) = delete;
    PolynomialSum& operator=(const PolynomialSum&) = delete;
    ~PolynomialSum();

    const SparsePolyRing& polyRing() const { return myRing; }
    // Adds f, whose terms move into the sum: f becomes zero. Precondition (asserted): f is an
    // element of the sum's ring.
    void addClear(RingElem& f);
    // The sum; the PolynomialSum is empty afterwards.
    RingElem takeTotal();

private:
    // Merges the partial sum of index level into the next one, appending it when needed.
    void myMergeUp(std::size_t level);

    SparsePolyRing myRing;
    std::function<void()> myPoll;
    // myPartials[i] holds at most myCapacity(i) terms once its addition is complete, and
    // myLengths[i] bounds its length from above (cancellations make it shorter).
    std::vector<RingElem> myPartials;
    std::vector<std::uint64_t> myLengths;
};

} // namespace Zarta::InterpreterNS

#endif
