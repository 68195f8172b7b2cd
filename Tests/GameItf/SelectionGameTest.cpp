// The selection with the game around it: the game counts the leader's orders and unlocks the
// selection when the group's SET_MULTISEL comes back executed; the groups go into a saved game
// and come back, with ids that name no entity of the expected kind resolving to nothing.
#include "Base/Setup.h"
#include "Game/Game.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "LoopLink.h"
#include "SelectionFixture.h"

#include <gtest/gtest.h>

using SelectionTest::SelectionStage;

namespace
{
class SelectionInGame : public SelectionStage
{
protected:
    void SetUp() override
    {
        SelectionStage::SetUp();
        m_game = std::make_unique<CGame>(m_setup, m_link);
        // The fixture's selection is the running one.
        g_pMultiSelection = selection.get();
    }
    void TearDown() override
    {
        g_pMultiSelection = nullptr;
        m_game.reset();
        SelectionStage::TearDown();
    }

    // One tick of the game: the oldest turn's orders execute and the pending ones go out.
    void Tick() { m_game->Tick(0.0f); }

    TestSupport::CLoopLink m_link;
    std::unique_ptr<CGame> m_game;
};
} // namespace

TEST_F(SelectionInGame, TheGroupsOrderLocksTheSelectionUntilItExecutes)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(10.0f, 0.0f);
    CEnt* c = Battalion(20.0f, 0.0f);
    selection->AddToMultiSelection(a);
    selection->AddToMultiSelection(b);
    EXPECT_EQ(selection->LockCount(), 1);
    EXPECT_EQ(selection->PendingOrders(), 1) << "the game counted the group's order";
    EXPECT_EQ(m_game->PendingOrders(), 1u);
    Tick();
    selection->AddToMultiSelection(c);
    EXPECT_EQ(selection->Count(), 2u) << "the order is on its way";
    Tick();
    EXPECT_EQ(selection->LockCount(), 0);
    EXPECT_EQ(selection->PendingOrders(), 0);
    selection->AddToMultiSelection(c);
    EXPECT_EQ(selection->Count(), 3u);
}

TEST_F(SelectionInGame, TheLeadersOrdersAreCountedUntilEachExecutes)
{
    CEnt* unit = Battalion(0.0f, 0.0f);
    CEnt* other = Battalion(500.0f, 0.0f);
    selection->SelectEntity(unit);
    SubmitOrder(NewCmd(static_cast<uint32_t>(unit->Id()), CMD_STOP));
    SubmitOrder(NewCmd(static_cast<uint32_t>(other->Id()), CMD_STOP));
    SubmitOrder(NewCmd(static_cast<uint32_t>(unit->Id()), CMD_HOLD));
    EXPECT_EQ(selection->PendingOrders(), 2);
    Tick();
    EXPECT_EQ(selection->PendingOrders(), 2);
    Tick();
    EXPECT_EQ(selection->PendingOrders(), 0);
    Tick();
    EXPECT_EQ(selection->PendingOrders(), 0);
}

// The selection's group learns its units when its order executes; a stored group (CONTROL and a
// digit) holds them in its brain, is selected, and selecting it again after another unit brings
// the same units back.
TEST_F(SelectionInGame, TheGroupsBrainHoldsTheSelectedUnitsAndAStoredGroupSelectsThemAgain)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(300.0f, 0.0f);
    CEnt* c = Battalion(600.0f, 0.0f);
    selection->AddToMultiSelection(a);
    selection->AddToMultiSelection(b);
    const std::vector<int32_t> both{a->Id(), b->Id()};
    CEnt* group = selection->GroupEntity(SIDE_ALLIES);
    EXPECT_TRUE(GroupUnitIds(*group).empty()) << "not before its order executes";
    ExecuteGroupOrder();
    EXPECT_EQ(GroupUnitIds(*group), both);

    CEnt* stored = selection->UnitGroup(SIDE_ALLIES, 0);
    stored->brain->ReceiveOrder(*NewCmdCreateMultisel(
        static_cast<uint32_t>(stored->Id()), {static_cast<uint32_t>(a->Id()), static_cast<uint32_t>(b->Id())}));
    EXPECT_EQ(GroupUnitIds(*stored), both);
    EXPECT_EQ(selection->Leader(), stored) << "the stored group is selected";
    EXPECT_EQ(selection->Ids(), both);
    selection->SelectEntity(c);
    ASSERT_EQ(selection->Ids(), (std::vector<int32_t>{c->Id()}));
    selection->SelectGroup(stored);
    EXPECT_EQ(selection->Ids(), both);
    EXPECT_EQ(selection->Leader(), stored);
}

// While the game is paused no order executes: a multiple selection made then does not hold the
// selection, nor do orders in flight hold the place panels; running again, they hold it.
TEST_F(SelectionInGame, APausedSelectionChangesFreely)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(300.0f, 0.0f);
    CEnt* c = Battalion(600.0f, 0.0f);
    CEnt* d = Battalion(900.0f, 0.0f);
    m_game->SetPaused(true);
    selection->AddToMultiSelection(a);
    selection->AddToMultiSelection(b);
    EXPECT_EQ(selection->LockCount(), 1);
    EXPECT_FALSE(selection->Locked());
    EXPECT_FALSE(selection->OrdersInFlight());
    selection->SelectEntity(c);
    EXPECT_EQ(selection->Ids(), (std::vector<int32_t>{c->Id()}));
    selection->AddToMultiSelection(d);
    EXPECT_EQ(selection->Count(), 2u);
    m_game->SetPaused(false);
    EXPECT_TRUE(selection->Locked()) << "running, the orders hold it again";
    EXPECT_TRUE(selection->OrdersInFlight());
    selection->SelectEntity(a);
    EXPECT_EQ(selection->Count(), 2u);
}

// A peer's SET_MULTISEL for its side's group fills that group and leaves this player's selection
// alone: no order goes back.
TEST_F(SelectionInGame, AnotherSidesGroupOrderFillsItsGroupAndLeavesTheSelection)
{
    CEnt* own = Battalion(0.0f, 0.0f);
    CEnt* enemy = Battalion(300.0f, 0.0f, SIDE_AXIS);
    selection->SelectEntity(own);
    CEnt* theirs = selection->GroupEntity(SIDE_AXIS);
    theirs->brain->ReceiveOrder(
        *NewCmdSetMultisel(static_cast<uint32_t>(theirs->Id()), {static_cast<uint32_t>(enemy->Id())}));
    EXPECT_EQ(GroupUnitIds(*theirs), (std::vector<int32_t>{enemy->Id()}));
    EXPECT_EQ(selection->Ids(), (std::vector<int32_t>{own->Id()}));
    EXPECT_EQ(selection->Leader(), own);
    EXPECT_EQ(m_game->PendingOrders(), 0u);
}

TEST_F(SelectionStage, GroupsAreSavedAndLoadedWithIdsOfTheWrongKindResolvingToNothing)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(10.0f, 0.0f);
    selection->AddToMultiSelection(a);
    selection->AddToMultiSelection(b);
    ASSERT_EQ(selection->LockCount(), 1);
    // The group's brain has the units (its order executed) while the saved lock is still up.
    CEnt* group = selection->GroupEntity(SIDE_ALLIES);
    group->brain->ReceiveOrder(*NewCmdSetMultisel(static_cast<uint32_t>(group->Id()),
                                                  {static_cast<uint32_t>(a->Id()), static_cast<uint32_t>(b->Id())}));
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("Groups.DAT", nullptr, SIDE_ALLIES), 0);
        selection->SaveGroups(out);
        // A block naming a battalion and an unknown id where groups belong, and a leader that is no entity.
        TSelectionBlock damaged;
        damaged.leader = static_cast<uint32_t>(selection->Id());
        damaged.groupEntities = {static_cast<uint32_t>(a->Id()), 123456u, TSelectionBlock::kNone};
        damaged.unitGroups[0] = static_cast<uint32_t>(selection->UnitGroup(1, 9)->Id());
        damaged.Write(out);
        out.WriteU32(0xFEEDu);
        ASSERT_EQ(out.Close(), 0);
    }
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("Groups.DAT"), 0);
    CMultiSelection loaded(SIDE_ALLIES);
    ASSERT_EQ(loaded.LoadGroups(in), 0);
    EXPECT_EQ(loaded.Leader(), group);
    EXPECT_EQ(loaded.Ids(), selection->Ids()) << "the units the group stood for";
    EXPECT_EQ(loaded.LockCount(), 0) << "no order in flight could drop a saved lock";
    for (int32_t side = 0; side < 3; ++side)
        EXPECT_EQ(loaded.GroupEntity(side), selection->GroupEntity(side));
    for (int32_t index = 0; index < CMultiSelection::kGroupsPerSide; ++index)
        EXPECT_EQ(loaded.UnitGroup(1, index), selection->UnitGroup(1, index));

    ASSERT_EQ(loaded.LoadGroups(in), 0);
    EXPECT_EQ(loaded.Leader(), nullptr);
    EXPECT_EQ(loaded.Count(), 0u);
    EXPECT_EQ(loaded.GroupEntity(0), nullptr) << "a battalion is no group";
    EXPECT_EQ(loaded.GroupEntity(1), nullptr) << "no entity holds the id";
    EXPECT_EQ(loaded.UnitGroup(0, 0), selection->UnitGroup(1, 9));
    EXPECT_EQ(loaded.UnitGroup(0, 1), nullptr);
    EXPECT_EQ(in.ReadU32(), 0xFEEDu) << "the block's size is fixed";

    // A short block fails and changes nothing.
    CMultiSelection untouched(SIDE_ALLIES);
    EXPECT_NE(untouched.LoadGroups(in), 0);
    EXPECT_EQ(untouched.GroupEntity(0), nullptr);
}

TEST_F(SelectionStage, GroupEntitiesAreNamedFromTranslatedWords)
{
    m_strings.ParseTranslatedStrings("GROUP_WORD;Group\r\nMULTISEL_WORD;selection:\r\nAXIS;Axis\r\n");
    CMultiSelection named(SIDE_ALLIES);
    named.CreateGroupEntities(*m_world);
    EXPECT_EQ(named.GroupEntity(SIDE_AXIS)->name, "Group selection: Axis");
    EXPECT_EQ(named.GroupEntity(SIDE_AXIS)->shortName, "Group_0");
    EXPECT_EQ(named.GroupEntity(SIDE_ALLIES)->name, "Group selection: <INVALID>");
    // A unit group is numbered by the digit key that recalls it, "0" counting as 10.
    EXPECT_EQ(named.UnitGroup(1, 2)->name, "Group Axis 2");
    EXPECT_EQ(named.UnitGroup(1, 2)->ordinalText, "Group 2");
    EXPECT_EQ(named.UnitGroup(1, 2)->shortName, "Group_2");
    EXPECT_EQ(named.UnitGroup(1, 9)->ordinalText, "Group 9");
    EXPECT_EQ(named.UnitGroup(1, 0)->name, "Group Axis 10");
    EXPECT_EQ(named.UnitGroup(1, 0)->shortName, "Group_10");
    EXPECT_EQ(named.UnitGroup(1, 2)->kind, ENT_GROUP);
    EXPECT_EQ(named.UnitGroup(1, 2)->gameEntity->side, SIDE_AXIS);
}
