// The ring axioms over sparse polynomial rings of each representation and coefficient ring, and
// over dense univariate ones.
#include "RingAxiomsCases.h"

namespace Zarta::Testing {
namespace {

using PolynomialsCases = testing::Types<
    SparsePolyCase<SparseKind::Clean, Coefficients::Integers, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::Clean, Coefficients::Rationals, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::Clean, Coefficients::Prime101, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::Clean, Coefficients::GeneralModulo7, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::InlinePP, Coefficients::Integers, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::InlinePP, Coefficients::Rationals, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::InlinePP, Coefficients::Prime101, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::InlinePP, Coefficients::GeneralModulo7, GcdSupport::GcdUpToUnits>,
    SparsePolyCase<SparseKind::InlineFpPP, Coefficients::Prime101, GcdSupport::GcdUpToUnits>,
    DenseUPolyCase<Coefficients::Rationals>, DenseUPolyCase<Coefficients::Prime101>>;
// Runs the four registered tests on each listed case, with a fresh GlobalManager and ring for
// every test. CaseNames takes the name from the representation and coefficients, as in
// Polynomials/RingAxioms/SparseInlPPQQ.HoldOnRandomElements. The gcd support is not part of it, so
// two cases that differ only there would share a name. The prefix Polynomials must differ from
// that of any other RingAxioms instantiation linked into the same program.
INSTANTIATE_TYPED_TEST_SUITE_P(Polynomials, RingAxioms, PolynomialsCases, CaseNames);

} // namespace
} // namespace Zarta::Testing
