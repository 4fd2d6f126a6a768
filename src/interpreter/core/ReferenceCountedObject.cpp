// The out-of-line deletion of reference-counted objects.
#include "core/ReferenceCountedObject.h"

namespace Zarta::LexerNS {

void ReferenceCountedObject::destroy(ReferenceCountedObject* o)
{
    delete o;
}

} // namespace Zarta::LexerNS
