// The ring axioms over the small prime fields, with residues in words and in doubles, at the
// smallest primes and at the largest each representation allows.
#include "RingAxiomsCases.h"

namespace Zarta::Testing {
namespace {

using PrimeFieldsCases =
    testing::Types<SmallPrimeFieldCase<Residues::Words, 2, Symmetric>,
                   SmallPrimeFieldCase<Residues::Words, 2, NonNegative>,
                   SmallPrimeFieldCase<Residues::Words, 3, Symmetric>,
                   SmallPrimeFieldCase<Residues::Words, 3, NonNegative>,
                   SmallPrimeFieldCase<Residues::Words, 7, Symmetric>,
                   SmallPrimeFieldCase<Residues::Words, 7, NonNegative>,
                   SmallPrimeFieldCase<Residues::Words, 32749, Symmetric>,
                   SmallPrimeFieldCase<Residues::Words, 32749, NonNegative>,
                   SmallPrimeFieldCase<Residues::Words, 46337, Symmetric>,
                   SmallPrimeFieldCase<Residues::Words, 46337, NonNegative>,
                   SmallPrimeFieldCase<Residues::Doubles, 2, Symmetric>,
                   SmallPrimeFieldCase<Residues::Doubles, 2, NonNegative>,
                   SmallPrimeFieldCase<Residues::Doubles, 7, Symmetric>,
                   SmallPrimeFieldCase<Residues::Doubles, 7, NonNegative>,
                   SmallPrimeFieldCase<Residues::Doubles, 46349, Symmetric>,
                   SmallPrimeFieldCase<Residues::Doubles, 46349, NonNegative>,
                   SmallPrimeFieldCase<Residues::Doubles, 16777213, Symmetric>,
                   SmallPrimeFieldCase<Residues::Doubles, 16777213, NonNegative>,
                   SmallPrimeFieldCase<Residues::Doubles, 67108859, Symmetric>,
                   SmallPrimeFieldCase<Residues::Doubles, 67108859, NonNegative>>;
// Every type in the list gets its own copy of the suite's tests, and CaseNames supplies the name
// each copy is reported under, so a failure points at one representation, prime and setting. The
// prime 2 is the edge where 1 and -1 are the same class. 46337 squared is 2147117569, just under
// 2^31, while 46349 squared is already over it, so 46349 appears with doubles alone. 67108859 lies
// just under 2^26, which keeps a product of two residues under 2^52, where doubles still hold
// integers exactly.
INSTANTIATE_TYPED_TEST_SUITE_P(PrimeFields, RingAxioms, PrimeFieldsCases, CaseNames);

} // namespace
} // namespace Zarta::Testing
