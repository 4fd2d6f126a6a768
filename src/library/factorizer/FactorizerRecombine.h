// Recombination of lifted modular factors into factors over the integers by a cascade of cheap
// tests on subsets of increasing size.
#ifndef ZARTA_FACTORIZERRECOMBINE_H
#define ZARTA_FACTORIZERRECOMBINE_H

#include "FactorizerDUPZfactor.h"

namespace Zarta {
namespace FactorizerNS {

// Runs the subset search on the lifted factors of the state's tree: every factor of the state's
// polynomial found is added to its result record, and what is left at the end is added as
// irreducible, so that afterwards the state's polynomial has degree 0.
void Recombine(DUPZfactorState& state);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERRECOMBINE_H
