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
        other.reset();
        EXPECT_EQ(target.HandleCount(), 1u);
    }
    EXPECT_EQ(handle->Get(), nullptr);
    handle.reset();
}
