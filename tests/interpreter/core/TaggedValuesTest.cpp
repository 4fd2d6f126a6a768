// Tests of tagged values: one type object per tag, and the copy-on-write of the wrapped value.
#include "ValuesTesting.h"
#include "core/ValuesContainers.h"

#include <gtest/gtest.h>

namespace Zarta::InterpreterNS {
namespace {

using Testing::Int;
using Testing::List;

TEST(TaggedValue, ValuesWithTheSameTagShareOneTypeOfTheirOwn)
{
    const boost::intrusive_ptr<TaggedValue> five(new TaggedValue(Int(5), "a"));
    const boost::intrusive_ptr<TaggedValue> list(new TaggedValue(List({Int(1)}), "a"));
    const boost::intrusive_ptr<TaggedValue> other(new TaggedValue(Int(5), "b"));
    EXPECT_EQ(five->getType().get(), list->getType().get());
    EXPECT_EQ(five->getType().get(), TaggedValue::getTypeForTag("a").get());
    EXPECT_NE(five->getType().get(), other->getType().get());
    for (const TaggedValue* value : {five.get(), list.get(), other.get()}) {
        SCOPED_TRACE(value->getTag());
        EXPECT_EQ(value->getType()->dispatchIndex, -1);
        EXPECT_EQ(value->getTypeIndex(), -1);
        EXPECT_EQ(value->getType()->getName(), "TAGGED(\"" + value->getTag() + "\")");
        EXPECT_FALSE(value->getType()->getParent());
    }
    // Untagging yields the wrapped value itself.
    EXPECT_EQ(five->untagged().get(), five->getValue().get());
}

TEST(TaggedValue, CloningCopiesTheWrappedListAndKeepsTheTagType)
{
    const RightValuePtr inner = List({Int(1), List({Int(2)})});
    const boost::intrusive_ptr<TaggedValue> tagged(new TaggedValue(inner, "t"));
    // The wrapped list is held by inner too: a change in place needs a copy first.
    EXPECT_TRUE(tagged->needsToBeCopiedBeforeChanges());
    const RightValuePtr copy = tagged->clone();
    ASSERT_EQ(copy->getTypeIndex(), -1);
    const auto& clone = static_cast<const TaggedValue&>(*copy);
    EXPECT_NE(&clone, tagged.get());
    EXPECT_NE(clone.getValue().get(), inner.get());
    EXPECT_EQ(toString(*clone.getValue()), "[1, [2]]");
    EXPECT_EQ(clone.getType().get(), tagged->getType().get());
    EXPECT_EQ(clone.getTag(), "t");
    // The clone's list is its own.
    EXPECT_FALSE(clone.needsToBeCopiedBeforeChanges());
    // A tagged value over an immutable value is its own clone.
    const boost::intrusive_ptr<TaggedValue> number(new TaggedValue(Int(3), "t"));
    EXPECT_FALSE(number->isMutable());
    EXPECT_EQ(number->clone().get(), number.get());
}

} // namespace
} // namespace Zarta::InterpreterNS
