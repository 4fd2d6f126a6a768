// The scoped guard of a raw ring value, shared by the ring defaults and the element operations.
#ifndef ZARTA_LIBRARY_RINGS_AUTORAWVALUE_H
#define ZARTA_LIBRARY_RINGS_AUTORAWVALUE_H

#include "Zarta/ring.h"

namespace Zarta {

// A raw value of one ring that is freed when this object goes, also when an error is raised,
// unless it has been released.
class AutoRawValue
{
public:
    explicit AutoRawValue(const RingBase& R) : myRing(R), myValue(R.myNew()) {}
    AutoRawValue(const RingBase& R, RawPtr value) noexcept : myRing(R), myValue(value) {}
    AutoRawValue(const AutoRawValue&) = delete;
    AutoRawValue& operator=(const AutoRawValue&) = delete;
    ~AutoRawValue()
    {
        if (myIsOwner)
            myRing.myDelete(myValue);
    }

    RawPtr get() const noexcept { return myValue; }
    RawPtr release() noexcept
    {
        myIsOwner = false;
        return myValue;
    }

private:
    const RingBase& myRing;
    RawPtr myValue;
    bool myIsOwner = true;
};

} // namespace Zarta

#endif
