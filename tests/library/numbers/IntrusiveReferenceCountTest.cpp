// Tests of the reference-count base through a minimal handle, as the library's handles use it.
#include "Zarta/IntrusiveReferenceCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace Zarta {
namespace {

static_assert(std::has_virtual_destructor_v<IntrusiveReferenceCount>,
              "the last decrement must delete the most derived object");
static_assert(!std::is_copy_constructible_v<IntrusiveReferenceCount>,
              "copying a shared object must not copy its count");

// Which decrement routine a handle uses; both must behave the same.
enum class Decrement
{
    Inline,
    OutOfLine
};

const Decrement bothDecrements[] = {Decrement::Inline, Decrement::OutOfLine};

std::string DecrementName(Decrement how)
{
    return how == Decrement::Inline ? "inline decrement" : "out-of-line decrement";
}

class Probe;

// A handle as the library writes them: never null, increments on every copy of the pointer and
// decrements when it lets go.  It holds the base type, so deletion relies on the virtual
// destructor.
class Handle
{
public:
    // Takes a newly created probe (count 0).
    Handle(const Probe* object, Decrement how);
    Handle(const Handle& other) : myObject(other.myObject), myHow(other.myHow)
    {
        myObject->myRefCountInc();
    }
    Handle& operator=(const Handle& other)
    {
        // NB: increment first, so self-assignment never lets the count reach 0.
        other.myObject->myRefCountInc();
        Release();
        myObject = other.myObject;
        myHow = other.myHow;
        return *this;
    }
    ~Handle() { Release(); }

    std::int32_t myRefCount() const { return myObject->myRefCount(); }
    bool IsSameObject(const Handle& other) const { return myObject == other.myObject; }

private:
    void Release() const
    {
        if (myHow == Decrement::Inline)
            myObject->myRefCountDec();
        else
            myObject->myRefCountDecOutOfLine();
    }

    const IntrusiveReferenceCount* myObject;
    Decrement myHow;
};

// A shared object that counts its destructions; derived non-publicly with the handle as friend,
// as the library's implementation objects are.
class Probe : private IntrusiveReferenceCount
{
    friend class Handle;

public:
    explicit Probe(int& destructions) : myDestructions(destructions) {}
    ~Probe() override { ++myDestructions; }

private:
    int& myDestructions;
};

Handle::Handle(const Probe* object, Decrement how) : myObject(object), myHow(how)
{
    myObject->myRefCountInc();
}

// A second level of derivation whose own destructor must run too.
class DerivedProbe : public Probe
{
public:
    DerivedProbe(int& destructions, bool& derivedPartDestroyed)
        : Probe(destructions), myDerivedPartDestroyed(derivedPartDestroyed)
    {}
    ~DerivedProbe() override { myDerivedPartDestroyed = true; }

private:
    bool& myDerivedPartDestroyed;
};

TEST(IntrusiveReferenceCount, CountFollowsTheNumberOfHandles)
{
    for (const Decrement how : bothDecrements) {
        SCOPED_TRACE(DecrementName(how));
        int destructions = 0;
        std::optional<Handle> first(std::in_place, new Probe(destructions), how);
        EXPECT_EQ(first->myRefCount(), 1);
        {
            const Handle second(*first);
            EXPECT_EQ(first->myRefCount(), 2);
            const Handle third(second);
            EXPECT_EQ(first->myRefCount(), 3);
        }
        EXPECT_EQ(first->myRefCount(), 1);
        EXPECT_EQ(destructions, 0);
        first.reset();
        EXPECT_EQ(destructions, 1);
    }
}

TEST(IntrusiveReferenceCount, LastHandleInAnyOrderDeletesOnce)
{
    // Every order in which the original and its two copies can be destroyed.
    std::array<int, 3> order = {0, 1, 2};
    do {
        for (const Decrement how : bothDecrements) {
            SCOPED_TRACE(DecrementName(how) + ", destruction order " + std::to_string(order[0]) +
                         std::to_string(order[1]) + std::to_string(order[2]));
            int destructions = 0;
            std::array<std::optional<Handle>, 3> handles;
            handles[0].emplace(new Probe(destructions), how);
            handles[1].emplace(*handles[0]);
            handles[2].emplace(*handles[1]);
            for (std::size_t k = 0; k < order.size(); ++k) {
                const std::size_t index = static_cast<std::size_t>(order[k]);
                handles[index].reset();
                const bool lastGone = k + 1 == order.size();
                EXPECT_EQ(destructions, lastGone ? 1 : 0) << "after destroying handle " << index;
                if (!lastGone) {
                    const std::size_t survivor = static_cast<std::size_t>(order[k + 1]);
                    EXPECT_EQ(handles[survivor]->myRefCount(),
                              static_cast<std::int32_t>(order.size() - k - 1));
                }
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(IntrusiveReferenceCount, BaseHandleDeletesMostDerivedObject)
{
    for (const Decrement how : bothDecrements) {
        SCOPED_TRACE(DecrementName(how));
        int destructions = 0;
        bool derivedPartDestroyed = false;
        {
            const Handle handle(new DerivedProbe(destructions, derivedPartDestroyed), how);
            EXPECT_EQ(handle.myRefCount(), 1);
        }
        EXPECT_TRUE(derivedPartDestroyed);
        EXPECT_EQ(destructions, 1);
    }
}

TEST(IntrusiveReferenceCount, SelfAssignmentKeepsObjectAlive)
{
    for (const Decrement how : bothDecrements) {
        SCOPED_TRACE(DecrementName(how));
        int destructions = 0;
        {
            Handle handle(new Probe(destructions), how);
            const Handle& alias = handle;
            handle = alias;
            EXPECT_EQ(destructions, 0);
            EXPECT_EQ(handle.myRefCount(), 1);
        }
        EXPECT_EQ(destructions, 1);
    }
}

TEST(IntrusiveReferenceCount, AssignmentReleasesThePreviousObject)
{
    for (const Decrement how : bothDecrements) {
        SCOPED_TRACE(DecrementName(how));
        int firstDestructions = 0;
        int secondDestructions = 0;
        {
            Handle first(new Probe(firstDestructions), how);
            Handle second(new Probe(secondDestructions), how);
            const Handle keepSecond(second);
            first = second;
            EXPECT_EQ(firstDestructions, 1);
            EXPECT_TRUE(first.IsSameObject(second));
            EXPECT_EQ(second.myRefCount(), 3);
            second = first;
            EXPECT_EQ(second.myRefCount(), 3);
            EXPECT_EQ(secondDestructions, 0);
        }
        EXPECT_EQ(firstDestructions, 1);
        EXPECT_EQ(secondDestructions, 1);
    }
}

} // namespace
} // namespace Zarta
