#include "Game/Order.h"
#include "SelectionFixture.h"

#include <gtest/gtest.h>

using SelectionTest::SelectionStage;

TEST_F(SelectionStage, SelectingAnEntityMakesItTheSingleEntityAndTheLeader)
{
    CEnt* unit = Battalion(100.0f, 100.0f);
    ASSERT_NE(unit, nullptr);
    selection->SelectEntity(unit);
    EXPECT_EQ(selection->GetSingleEntity(), unit);
    EXPECT_EQ(selection->Leader(), unit);
    EXPECT_EQ(selection->Count(), 1u);
    EXPECT_TRUE(selection->IsSelected(unit));
    EXPECT_EQ(unit->selected, 1);

    selection->Clear();
    EXPECT_EQ(selection->Count(), 0u);
    EXPECT_EQ(selection->GetSingleEntity(), nullptr);
    EXPECT_EQ(unit->selected, 0);
}

TEST_F(SelectionStage, TheOrderCounterCountsTheLeadersCommandsUntilTheyExecuteAndNeverGoesBelowZero)
{
    CEnt* unit = Battalion(100.0f, 100.0f);
    CEnt* other = Battalion(300.0f, 100.0f);
    selection->SelectEntity(unit);
    auto mine = NewCmd(static_cast<uint32_t>(unit->Id()), CMD_STOP);
    auto theirs = NewCmd(static_cast<uint32_t>(other->Id()), CMD_STOP);
    selection->OrderSubmitted(*mine);
    selection->OrderSubmitted(*theirs);
    EXPECT_EQ(selection->PendingOrders(), 1);
    selection->OrderExecuted(*theirs);
    EXPECT_EQ(selection->PendingOrders(), 1);
    selection->OrderExecuted(*mine);
    EXPECT_EQ(selection->PendingOrders(), 0);
    selection->OrderExecuted(*mine);
    EXPECT_EQ(selection->PendingOrders(), 0);
}

TEST_F(SelectionStage, ThePanelHandledFlagIsClearedWhenADispatchStarts)
{
    selection->SetPanelHandled(true);
    EXPECT_TRUE(selection->PanelHandled());
    selection->BeginFrameDispatch();
    EXPECT_FALSE(selection->PanelHandled());
}
