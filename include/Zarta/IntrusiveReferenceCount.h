// Reference-count base of the library's shared implementation objects, which handles share and
// which delete themselves when the last handle lets go.
#ifndef ZARTA_INTRUSIVEREFERENCECOUNT_H
#define ZARTA_INTRUSIVEREFERENCECOUNT_H

#include "Zarta/error.h"

#include <cstdint>

namespace Zarta {

// Base of shared implementation objects (rings, PPMonoids, homs, modules, ...), derived from
// non-publicly with the handle class as friend.  An object starts with count 0; the handle that
// first takes it increments the count to 1, and the decrement that brings the count to 0 deletes
// the object through the virtual destructor.  While handles point to the object the count equals
// their number.  The count is a plain integer, not atomic: an object and its handles must be used
// from one thread at a time.
class IntrusiveReferenceCount
{
public:
    IntrusiveReferenceCount(const IntrusiveReferenceCount&) = delete;
    IntrusiveReferenceCount& operator=(const IntrusiveReferenceCount&) = delete;

    // Records one more handle.  The count is mutable so handles to const objects can share them.
    void myRefCountInc() const noexcept { ++myCount; }

    // Records one handle fewer and deletes the object when none is left.  Precondition: the count
    // is positive.  NB: after the last decrement the object no longer exists, so the caller must
    // not touch it again.
    void myRefCountDec() const noexcept
    {
        ZARTA_DEBUG_ASSERT(myCount > 0);
        if (--myCount == 0)
            delete this;
    }

    // As myRefCountDec, but one shared out-of-line routine, for handles that want to keep the
    // deletion code out of every call site.
    void myRefCountDecOutOfLine() const noexcept;

    // The number of handles that currently point to the object.
    std::int32_t myRefCount() const noexcept { return myCount; }

protected:
    IntrusiveReferenceCount() noexcept : myCount(0) {}
    // Virtual, so that the last decrement deletes the most derived object.  Protected, so that
    // only the count (or a derived class) ends an object's life.
    virtual ~IntrusiveReferenceCount();

private:
    mutable std::int32_t myCount;
};

} // namespace Zarta

#endif // ZARTA_INTRUSIVEREFERENCECOUNT_H
