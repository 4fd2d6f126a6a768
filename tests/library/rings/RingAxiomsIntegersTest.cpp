// The ring axioms over the integers, the rationals, the fractions of the integers, twin floats and
// the integers modulo n made by a quotient or by the factory.
#include "RingAxiomsCases.h"

namespace Zarta::Testing {
namespace {

using IntegersCases = testing::Types<
    IntegersCase, RationalsCase, FractionsOfIntegersCase,
    GeneralIntegersModuloCase<12, GcdSupport::None>, GeneralIntegersModuloCase<7, GcdSupport::Gcd>,
    GeneralIntegersModuloCase<0, GcdSupport::NotYetImplemented>,
    FactoryIntegersModuloCase<5, true, GcdSupport::Gcd>,
    FactoryIntegersModuloCase<46349, true, GcdSupport::Gcd>,
    FactoryIntegersModuloCase<67108879, false, GcdSupport::Gcd>,
    FactoryIntegersModuloCase<36, false, GcdSupport::None>,
    FactoryIntegersModuloCase<0, false, GcdSupport::NotYetImplemented>, TwinFloatCase>;
INSTANTIATE_TYPED_TEST_SUITE_P(Integers, RingAxioms, IntegersCases, CaseNames);

} // namespace
} // namespace Zarta::Testing
