// The intrusive reference-count base of every heap object of the front end, the interpreter
// and the IDE bridge.
#ifndef ZARTA_INTERPRETER_REFERENCECOUNTEDOBJECT_H
#define ZARTA_INTERPRETER_REFERENCECOUNTEDOBJECT_H

#include "core/FrontEndAssert.h"

#include <boost/noncopyable.hpp>

#include <climits>
#include <cstdint>

namespace Zarta::LexerNS {

// Base of every heap object of the front end, the interpreter and the IDE bridge. Such objects
// are held only through boost::intrusive_ptr and deleted by the release of the last one. The
// count is a plain integer: not safe for use from two threads at once.
class ReferenceCountedObject : private boost::noncopyable
{
public:
    // Abstract; every derived destructor ends here.
    virtual ~ReferenceCountedObject() = 0;

    // The number of intrusive pointers that hold the object; 0 for a new object.
    std::int32_t getRefCount() const { return refCount; }

protected:
    ReferenceCountedObject() = default;

private:
    friend void intrusive_ptr_add_ref(ReferenceCountedObject* o);
    friend void intrusive_ptr_release(ReferenceCountedObject* o);

    // Deletes o through its virtual destructor. NB: kept out of line so that the compiler does
    // not see the deletion inside every inlined release; it would then warn of a use after free
    // wherever an object is read after a release that cannot be its last.
    static void destroy(ReferenceCountedObject* o);

    std::int32_t refCount = 0;
};

inline ReferenceCountedObject::~ReferenceCountedObject() {}

// Adds one reference to o; a count that reaches INT_MAX is a fatal assertion.
inline void intrusive_ptr_add_ref(ReferenceCountedObject* o)
{
    ++o->refCount;
    ZARTA_FRONT_END_ASSERT_NAMED(o->refCount < INT_MAX, "o->refCount<INT_MAX");
}

// Drops one reference to o and deletes o when none is left. Releasing an object whose count is
// already negative is a fatal assertion; releasing one whose count is 0 (which balanced use of
// intrusive pointers never does) leaves it alive with count -1.
inline void intrusive_ptr_release(ReferenceCountedObject* o)
{
    ZARTA_FRONT_END_ASSERT_NAMED(o->refCount >= 0, "o->refCount>=0");
    if (--o->refCount == 0)
        ReferenceCountedObject::destroy(o);
}

} // namespace Zarta::LexerNS

#endif
