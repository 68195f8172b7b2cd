/*
 * Checks CGPointer and CGPointerTo, handles that read null once their CGPointed target is deleted.
 * The link runs both ways: setting, moving, clearing or destroying a handle changes the target's
 * HandleCount, and the target's end clears the handles still set on it.
 */
#include "Graphics/Visual/Pointed.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct TTarget : CGPointed
{
};
} // namespace

TEST(Pointed, DeletingTheTargetNullsEveryHandle)
{
    auto target = std::make_unique<TTarget>();
    CGPointer a, b;
    a.Set(target.get());
    b.Set(target.get());
    EXPECT_EQ(target->HandleCount(), 2u);
    target.reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
}

TEST(Pointed, RetargetingLeavesTheFirstTargetsList)
{
    TTarget first, second;
    CGPointer handle;
    handle.Set(&first);
    handle.Set(&second);
    EXPECT_EQ(first.HandleCount(), 0u);
    EXPECT_EQ(second.HandleCount(), 1u);
    handle.Set(nullptr);
    EXPECT_EQ(second.HandleCount(), 0u);
}

TEST(Pointed, DestroyingAHandleAfterItsTargetTouchesNothing)
{
    auto handle = std::make_unique<CGPointer>();
    {
        TTarget target;
        handle->Set(&target);
        auto other = std::make_unique<CGPointer>();
        other->Set(&target);
        // A handle that dies first must leave the target's list, or the target's destructor would
        // write into freed memory.
        other.reset();
        EXPECT_EQ(target.HandleCount(), 1u);
    }
    EXPECT_EQ(handle->Get(), nullptr);
    // The target is already gone, so this destructor must find nothing to unlink from.
    handle.reset();
}

namespace
{
struct TFirstBase
{
    double padding = 1.0;
};
// A target whose handle base is not its first: the typed handle gives the object's own address,
// not its base's.
struct TTypedTarget : TFirstBase, CGPointed
{
    int value = 7;
};
} // namespace

TEST(Pointed, ATypedHandleReadsItsObjectUntilItIsDeletedOrTheHandleMoves)
{
    auto first = std::make_unique<TTypedTarget>();
    CGPointerTo<TTypedTarget> handle;
    EXPECT_EQ(handle.Get(), nullptr);
    handle.Set(first.get());
    ASSERT_EQ(handle.Get(), first.get());
    EXPECT_EQ(handle.Get()->value, 7);
    EXPECT_EQ(first->HandleCount(), 1u);

    TTypedTarget second;
    handle.Set(&second);
    EXPECT_EQ(first->HandleCount(), 0u);
    // The handle has moved on to `second`, so deleting its former target must not null it.
    first.reset();
    EXPECT_EQ(handle.Get(), &second);

    handle.Set(nullptr);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(second.HandleCount(), 0u);

    auto third = std::make_unique<TTypedTarget>();
    handle.Set(third.get());
    third.reset();
    EXPECT_EQ(handle.Get(), nullptr);
}
