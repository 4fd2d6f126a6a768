// Out-of-line parts of the reference-count base: the shared decrement routine and the destructor.
#include "Zarta/IntrusiveReferenceCount.h"

namespace Zarta {

// Defined here so that the class's virtual table is emitted in this one unit.
IntrusiveReferenceCount::~IntrusiveReferenceCount() = default;

void IntrusiveReferenceCount::myRefCountDecOutOfLine() const noexcept
{
    ZARTA_DEBUG_ASSERT(myCount > 0);
    if (--myCount == 0)
        delete this;
}

} // namespace Zarta
