// The player's selection: who may join a multiple selection and why not, the 16 limit, toggling,
// the box selection through the input manager, clicks on own units, events handed on to the
// selected entity, the order counter, the lock count and the message line.
#include "Base/FrameClock.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/Order.h"
#include "SelectionFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using SelectionTest::CListeningEnt;
using SelectionTest::kGroupRadius;
using SelectionTest::SelectionStage;

namespace
{
// A receiver of what no click area takes: counts the pointer events that reach the screens.
class CScreensCount final : public IItfPointerReceivers
{
public:
    void SendDragToScreens(const TItfEvent&) override { ++drags; }
    // Keeps the event types in the order they arrive, so a test can compare the whole sequence and
    // notice an extra or missing event.
    void SendInputToScreens(const TItfEvent& event) override { types.push_back(event.type); }

    int32_t drags = 0;
    std::vector<int32_t> types;
};
} // namespace

// Each row adds a candidate with the modifier while `current` is the single selected unit (or
// nothing is selected): the message shown, and whether the candidate joined.
TEST_F(SelectionStage, EachFailedEligibilityTestShowsItsKeyAndLeavesTheSelection)
{
    // The units come from functions rather than pointers, so each row builds its own inside the
    // loop, after the selection has been cleared. The stage is passed in because the table's
    // lambdas capture nothing of the fixture.
    struct TCase
    {
        const char* name;
        std::function<CEnt*(SelectionStage&)> current;
        std::function<CEnt*(SelectionStage&)> candidate;
        // Compared with MessageText(), which gives back the key itself in the rows starting with
        // ERR_, but the readable text in the row beyond the group radius.
        const char* shown; // null: joins without a message
    };
    // A maker of makers: own(100.0f) places nothing yet, it returns a function that puts a
    // battalion at x = 100 when the row runs. x is captured by value because the outer call has
    // long returned by then.
    const auto own = [](float x) { return [x](SelectionStage& s) { return s.Battalion(x, 0.0f); }; };
    const auto none = [](SelectionStage&) -> CEnt* { return nullptr; };
    const TCase cases[] = {
        {"a regiment", own(0.0f), [](SelectionStage& s) { return s.Place("K_REGIMENT", 100.0f, 0.0f); },
         "ERR_MULTISEL_ALIVE"},
        {"a dead battalion", own(0.0f),
         [](SelectionStage& s)
         {
             CEnt* unit = s.Battalion(100.0f, 0.0f);
             unit->dead = 1;
             return unit;
         },
         "ERR_MULTISEL_ALIVE"},
        {"an enemy battalion", own(0.0f), [](SelectionStage& s) { return s.Battalion(100.0f, 0.0f, SIDE_AXIS); },
         "ERR_MULTISEL_PLAYER"},
        // Paratroopers landed from the air or placed by the briefing stand under no unit: their
        // brain is the paratroopers' own, whatever state it is in.
        {"a paratrooper landed from the air", own(0.0f),
         [](SelectionStage& s) { return s.Battalion(100.0f, 0.0f, SIDE_ALLIES, "Batallion_Paratrooper_USA"); },
         "ERR_MULTISEL_PARATROOPER"},
        {"beside a selected landed paratrooper",
         [](SelectionStage& s) { return s.Battalion(0.0f, 0.0f, SIDE_ALLIES, "Batallion_Paratrooper_USA"); },
         own(100.0f), "ERR_MULTISEL_CURRENT"},
        {"a paratrooper of a regiment", own(0.0f),
         [](SelectionStage& s)
         {
             CEnt* unit = s.Battalion(100.0f, 0.0f, SIDE_ALLIES, "Batallion_Paratrooper_USA");
             // The same kind of unit is refused in the landed row above. Being listed in a
             // regiment's childIds is the only difference, and it is enough to let the unit join.
             s.Place("K_REGIMENT", 200.0f, 0.0f)->childIds.push_back(unit->Id());
             return unit;
         },
         nullptr},
        {"an infantry battalion coming down", own(0.0f),
         [](SelectionStage& s)
         {
             CEnt* unit = s.Battalion(100.0f, 0.0f);
             // Sets the falling state directly on the battalion's brain; the cast relies on this
             // unit having a CBR_Battalion. The row shows that falling alone is no reason for
             // refusal.
             static_cast<CBR_Battalion*>(unit->brain.get())->state.state = BST_FALLING;
             return unit;
         },
         nullptr},
        {"artillery", own(0.0f), [](SelectionStage& s) { return s.Battalion(100.0f, 0.0f, SIDE_ALLIES, "ARTILLERY"); },
         "ERR_MULTISEL_SPECIAL_ARMS"},
        {"engineers", own(0.0f), [](SelectionStage& s) { return s.Battalion(100.0f, 0.0f, SIDE_ALLIES, "ENGINEERS"); },
         "ERR_MULTISEL_SPECIAL_ARMS"},
        {"a garrison", own(0.0f), [](SelectionStage& s) { return s.Battalion(100.0f, 0.0f, SIDE_ALLIES, "GARRISON"); },
         "ERR_MULTISEL_SPECIAL_ARMS"},
        {"beside selected artillery",
         [](SelectionStage& s) { return s.Battalion(0.0f, 0.0f, SIDE_ALLIES, "ARTILLERY"); }, own(100.0f),
         "ERR_MULTISEL_CURRENT"},
        {"beside a selected enemy", [](SelectionStage& s) { return s.Battalion(0.0f, 0.0f, SIDE_AXIS); }, own(100.0f),
         "ERR_MULTISEL_CURRENT"},
        {"a step beyond the group radius", own(0.0f), own(kGroupRadius + 1.0f), "Too far from the others"},
        {"exactly at the group radius", own(0.0f), own(kGroupRadius), nullptr},
        {"a first unit anywhere", none, own(90000.0f), nullptr},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        selection->Clear();
        CEnt* current = c.current(*this);
        // The row without a current unit yields null here, so its selection stays empty and
        // `before` is 0; in the other rows it is 1.
        if (current)
            selection->SelectEntity(current);
        // Taken after the current unit is selected and before the candidate is offered, so the
        // checks below measure only what AddToMultiSelection changed.
        const size_t before = selection->Count();
        CEnt* candidate = c.candidate(*this);
        ASSERT_NE(candidate, nullptr);
        selection->AddToMultiSelection(candidate);
        if (c.shown)
        {
            EXPECT_TRUE(selection->MessageShown());
            EXPECT_EQ(selection->MessageText(), c.shown);
            // The count alone would not notice the candidate replacing the current unit, so its
            // membership is checked as well.
            EXPECT_EQ(selection->Count(), before);
            EXPECT_FALSE(selection->IsSelected(candidate));
        }
        else
        {
            EXPECT_TRUE(selection->IsSelected(candidate));
            EXPECT_EQ(selection->Count(), before + 1);
        }
        // A second unit that joins sends a group order, which locks the selection. Executing it
        // here lets the next row select again; in the refused rows there is no order waiting and
        // the call changes nothing.
        ExecuteGroupOrder();
        // A time this large outlasts any message, so one left over from this row cannot satisfy
        // the MessageShown check of the next.
        selection->UpdateMessage(1.0e9f);
    }
}

TEST_F(SelectionStage, TheSeventeenthBattalionIsRefusedWithoutAMessage)
{
    // Units 0 to 15 fill the selection and i = 16 is the one refused.
    for (int32_t i = 0; i < 17; ++i)
    {
        selection->AddToMultiSelection(Battalion(static_cast<float>(i) * 10.0f, 0.0f));
        // From the second unit on, each addition locks the selection until its group order
        // executes. Without this call the third and later units would be turned away by the lock,
        // and the limit would never be reached.
        ExecuteGroupOrder();
    }
    EXPECT_EQ(selection->Count(), 16u);
    EXPECT_FALSE(selection->MessageShown());
    // With several units selected the side's group entity leads, and there is no single entity to
    // return.
    EXPECT_EQ(selection->Leader(), selection->GroupEntity(SIDE_ALLIES));
    EXPECT_EQ(selection->GetSingleEntity(), nullptr);
    EXPECT_EQ(selection->Looks().MarkedCount(), 16u);
    // The group entity stands for the selected units once its order executed.
    EXPECT_EQ(GroupUnitIds(*selection->Leader()), selection->Ids());
}

TEST_F(SelectionStage, ToggleAndTheModifierClickRemoveASelectedUnitTheLastTakingItsPlace)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(10.0f, 0.0f);
    CEnt* c = Battalion(20.0f, 0.0f);
    // Toggling a unit that is not selected adds it, so three toggles build the selection in the
    // order a, b, c.
    for (CEnt* unit : {a, b, c})
    {
        selection->ToggleEntity(unit);
        ExecuteGroupOrder();
    }
    ASSERT_EQ(selection->Ids(), (std::vector<int32_t>{a->Id(), b->Id(), c->Id()}));
    // Removal does not shift the rest down: a leaves slot 0 and the last unit, c, moves into it,
    // so a, b, c becomes c, b. Code that walks the ids must not expect them to stay in the order
    // of selection.
    selection->ToggleEntity(a);
    ExecuteGroupOrder();
    EXPECT_EQ(selection->Ids(), (std::vector<int32_t>{c->Id(), b->Id()}));
    // Being selected is recorded in three places that must agree: the id list, the unit's own flag
    // and its marker.
    EXPECT_EQ(a->selected, 0);
    EXPECT_FALSE(selection->Looks().IsMarked(a->Id()));
    // Adding a unit that is already selected takes it out again. That leaves c alone, and a lone
    // unit leads itself instead of the group entity.
    selection->AddToMultiSelection(b);
    EXPECT_EQ(selection->Ids(), (std::vector<int32_t>{c->Id()}));
    EXPECT_EQ(selection->GetSingleEntity(), c);
    EXPECT_EQ(selection->Leader(), c);
}

TEST_F(SelectionStage, WhileTheGroupsOrderIsInFlightTheSelectionStaysAndItsExecutionUnlocksOnce)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(10.0f, 0.0f);
    CEnt* c = Battalion(20.0f, 0.0f);
    selection->AddToMultiSelection(a);
    EXPECT_EQ(selection->LockCount(), 0) << "one unit leads itself: no group order";
    selection->AddToMultiSelection(b);
    EXPECT_EQ(selection->LockCount(), 1);
    // Both this addition and the plain selection after it are ignored while the order of a and b
    // is in flight, so the count stays at 2.
    selection->AddToMultiSelection(c);
    selection->SelectEntity(c);
    EXPECT_EQ(selection->Count(), 2u) << "locked";
    ExecuteGroupOrder();
    EXPECT_EQ(selection->LockCount(), 0);
    // There is no order left to execute here. The lock count must hold at 0, since a negative
    // count would throw off the next lock.
    ExecuteGroupOrder();
    EXPECT_EQ(selection->LockCount(), 0) << "never below 0";
    // The same addition that was ignored above now succeeds, so the lock only postponed it.
    selection->AddToMultiSelection(c);
    EXPECT_EQ(selection->Count(), 3u);
}

TEST_F(SelectionStage, AControlBoxOverTwentyBattalionsSelectsSixteenWithTheirMarkers)
{
    // The click areas run from x = 20 to x = 400 in steps of 20, all at y = 100, so the box from
    // (10, 90) to (500, 120) covers all twenty and only the limit keeps four out. On the ground
    // they stand from 0 to 1900, none further than 1000 from the release point.
    for (int32_t i = 0; i < 20; ++i)
        Battalion(static_cast<float>(i) * 100.0f, 0.0f, SIDE_ALLIES, "K_BATTALION", 20 + 20 * i, 100);
    // The release point stands on the ground among them.
    GroundAt({1000.0f, 0.0f, 0.0f});
    // The drag is played frame by frame so its middle can be examined: two frames at the starting
    // corner, one at the far corner with the box still running, and one that releases it there.
    Frame(10, 90, MODIFIER_CONTROL, false, true);
    Frame(10, 90, MODIFIER_CONTROL, true);
    EXPECT_TRUE(selection->BoxSelectionRunning());
    Frame(500, 120, MODIFIER_CONTROL, true);
    const TClickRect box = selection->Looks().BoxRect();
    EXPECT_TRUE(selection->Looks().BoxShown());
    // Both corner pixels belong to the box: 500 - 10 + 1 = 491 wide and 120 - 90 + 1 = 31 high.
    EXPECT_EQ((std::vector<int32_t>{box.x, box.y, box.w, box.h}), (std::vector<int32_t>{10, 90, 491, 31}));
    Frame(500, 120, MODIFIER_CONTROL, false);
    EXPECT_FALSE(selection->Looks().BoxShown());
    EXPECT_FALSE(selection->BoxSelectionRunning());
    EXPECT_EQ(selection->Count(), 16u);
    EXPECT_EQ(selection->Looks().MarkedCount(), 16u);
    EXPECT_EQ(selection->Leader(), selection->GroupEntity(SIDE_ALLIES));
    // The box sends one group order for all its units, so a single execution unlocks the
    // selection, unlike units added one at a time.
    EXPECT_EQ(selection->LockCount(), 1);
    EXPECT_TRUE(selection->MultiselectMode());
}

TEST_F(SelectionStage, ABoxDrawnUpwardsAndLeftwardsSpansTheSamePixels)
{
    // The drag starts at the lower right corner here. The smaller coordinates become the origin
    // and the size still counts both ends, so it matches the box of the test above.
    const TClickRect rect = CMultiSelection::BoxRect({500, 120}, {10, 90});
    EXPECT_EQ((std::vector<int32_t>{rect.x, rect.y, rect.w, rect.h}), (std::vector<int32_t>{10, 90, 491, 31}));
}

TEST_F(SelectionStage, ShiftAtTheReleaseKeepsTheOneSelectedBattalionAndMeasuresFromIt)
{
    struct TCase
    {
        uint32_t release;
        bool kept;
    };
    // The drag begins with CONTROL in both rows; only the modifiers held at the release differ.
    for (const TCase c : {TCase{MODIFIER_CONTROL | MODIFIER_SHIFT, true}, TCase{MODIFIER_CONTROL, false}})
    {
        SCOPED_TRACE(c.kept ? "SHIFT" : "CONTROL only");
        selection->Clear();
        // Its click area at (400, 400) lies outside the box, so it can stay selected only because
        // SHIFT keeps it, not because the box caught it.
        CEnt* kept = Battalion(0.0f, 0.0f, SIDE_ALLIES, "K_BATTALION", 400, 400);
        CEnt* near = Battalion(kGroupRadius, 0.0f, SIDE_ALLIES, "K_BATTALION", 20, 100);
        CEnt* far = Battalion(kGroupRadius * 2.0f + 1.0f, 0.0f, SIDE_ALLIES, "K_BATTALION", 40, 100);
        selection->SelectEntity(kept);
        // With R as the group radius the units stand at 0, R and 2R + 1, and the release point at
        // 3R. From the kept unit, near is exactly R away and joins while far is beyond reach. From
        // the ground, far is R - 1 away and joins while near is 2R away. Each row therefore leaves
        // one unit out and shows the message.
        GroundAt({kGroupRadius * 3.0f, 0.0f, 0.0f});
        Drag({10, 90}, {100, 120}, MODIFIER_CONTROL, c.release);
        EXPECT_EQ(selection->IsSelected(kept), c.kept);
        // Kept: distances from the kept unit; else from the ground under the release.
        EXPECT_EQ(selection->IsSelected(near), c.kept);
        EXPECT_EQ(selection->IsSelected(far), !c.kept);
        EXPECT_TRUE(selection->MessageShown());
        EXPECT_EQ(selection->MessageText(), "ERR_MULTISEL_SOME_TOO_FAR");
        ExecuteGroupOrder();
        selection->UpdateMessage(1.0e9f);
        // The next row places three new units at the same positions and click areas, so the old
        // ones have to be gone before its box is drawn.
        for (CEnt* unit : {kept, near, far})
            unit->RemoveFromWorld(1);
    }
}

TEST_F(SelectionStage, ADragWithoutControlOrWithoutGroundIsNoBoxSelection)
{
    CEnt* unit = Battalion(0.0f, 0.0f, SIDE_ALLIES, "K_BATTALION", 20, 100);
    CScreensCount screens;
    input.SetPointerReceivers(&screens);
    Drag({10, 90}, {100, 120}, 0, 0);
    EXPECT_FALSE(selection->IsSelected(unit));
    EXPECT_EQ(screens.drags, 3) << "the screens had the plain drag";
    // With no ground under the pointer there is no point to measure distances from. The box still
    // takes the drag, so the screens' count stays at 3, but it selects nothing.
    NoGround();
    Drag({10, 90}, {100, 120}, MODIFIER_CONTROL, MODIFIER_CONTROL);
    EXPECT_EQ(selection->Count(), 0u);
    EXPECT_EQ(screens.drags, 3) << "the box took its drag";
    // The receiver is a local of this test, so the input manager must let go of it before it is
    // destroyed.
    input.SetPointerReceivers(nullptr);
}

TEST_F(SelectionStage, AClickOnAnOwnUnitSelectsItAndShiftAddsToTheSelection)
{
    CEnt* first = Battalion(0.0f, 0.0f, SIDE_ALLIES, "K_BATTALION", 20, 100);
    CEnt* second = Battalion(100.0f, 0.0f, SIDE_ALLIES, "K_BATTALION", 40, 100);
    CEnt* enemy = Battalion(200.0f, 0.0f, SIDE_AXIS, "K_BATTALION", 60, 100);
    // The clicks land five pixels right of and below the position given to each battalion, which
    // puts them on its area.
    Click(25, 105);
    EXPECT_EQ(selection->GetSingleEntity(), first);
    Click(45, 105, MODIFIER_SHIFT);
    EXPECT_EQ(selection->Ids(), (std::vector<int32_t>{first->Id(), second->Id()}));
    // Without this the lock would ignore the click on the enemy, and the check after it would pass
    // for the wrong reason.
    ExecuteGroupOrder();
    Click(65, 105);
    EXPECT_FALSE(selection->IsSelected(enemy));
    // A click without SHIFT replaces the whole selection, even when the unit clicked is already
    // one of several selected.
    Click(45, 105);
    EXPECT_EQ(selection->GetSingleEntity(), second);
}

TEST_F(SelectionStage, TheSelectedEntityHearsEventsFirstButNotThoseOnItsOwnArea)
{
    CListeningEnt* leader = Listener(0.0f, 0.0f);
    Box(*leader, 20, 100);
    CEnt* other = Battalion(100.0f, 0.0f, SIDE_ALLIES, "K_BATTALION", 40, 100);
    selection->SelectEntity(leader);
    EXPECT_EQ(leader->heard, (std::vector<int32_t>{MSG_SELECTED}));
    // From here on the leader claims what it is offered, which must stop the click from selecting
    // the unit under the pointer.
    leader->takesEvents = true;
    Click(45, 105);
    using TOffer = std::pair<int32_t, int32_t>;
    // Each pair holds the event type and the id of the entity it concerns. Moving onto the other
    // unit is reported before the click itself.
    EXPECT_EQ(leader->offered, (std::vector<TOffer>{{UIE_MOUSE_IN, other->Id()}, {UIE_MOUSE_CLICK, other->Id()}}));
    EXPECT_EQ(selection->GetSingleEntity(), leader) << "the panel took the click";
    leader->offered.clear();
    // Leaving the other unit is still offered, since that event concerns the other's area.
    // Entering and clicking the leader's own area are not.
    Click(25, 105);
    EXPECT_EQ(leader->offered, (std::vector<TOffer>{{UIE_MOUSE_OUT, other->Id()}})) << "nothing on its own area";
    leader->takesEvents = false;
    Click(45, 105);
    EXPECT_EQ(selection->GetSingleEntity(), other) << "not taken: the click selects";
}

TEST_F(SelectionStage, ADoubleClickBesideTheScreensEndsAMultipleSelectionAndGoesOn)
{
    CScreensCount screens;
    input.SetPointerReceivers(&screens);
    selection->AddToMultiSelection(Battalion(0.0f, 0.0f));
    ExecuteGroupOrder();
    selection->AddToMultiSelection(Battalion(10.0f, 0.0f));
    ExecuteGroupOrder();
    // The point (700, 700) lies on no unit's area. The double click clears the selection and is
    // still passed on, so the screens receive it as well.
    Frame(700, 700, 0, false, false, {TRawInputEvent{RAWINPUT_DOUBLE_CLICK, KEY_BUTTON_1, 0}});
    EXPECT_EQ(selection->Count(), 0u);
    EXPECT_EQ(selection->Leader(), nullptr);
    EXPECT_EQ(screens.types, (std::vector<int32_t>{UIE_MOUSE_DOUBLE_CLICK}));
    input.SetPointerReceivers(nullptr);
}

TEST_F(SelectionStage, TheOrderCounterCountsTheLeadersCommandsUntilTheyExecuteAndNeverGoesBelowZero)
{
    CEnt* unit = Battalion(100.0f, 100.0f);
    CEnt* other = Battalion(300.0f, 100.0f);
    selection->SelectEntity(unit);
    auto mine = NewCmd(static_cast<uint32_t>(unit->Id()), CMD_STOP);
    auto theirs = NewCmd(static_cast<uint32_t>(other->Id()), CMD_STOP);
    // Only commands addressed to the leader count, so after both submissions the counter stands at
    // 1, and executing the other unit's command leaves it there.
    selection->OrderSubmitted(*mine);
    selection->OrderSubmitted(*theirs);
    EXPECT_EQ(selection->PendingOrders(), 1);
    selection->OrderExecuted(*theirs);
    EXPECT_EQ(selection->PendingOrders(), 1);
    selection->OrderExecuted(*mine);
    EXPECT_EQ(selection->PendingOrders(), 0);
    // Executing the same command a second time has nothing left to count down, and the counter
    // must stop at 0.
    selection->OrderExecuted(*mine);
    EXPECT_EQ(selection->PendingOrders(), 0);
}

TEST_F(SelectionStage, ThePanelHandledFlagIsClearedWhenADispatchStarts)
{
    // This test works through g_pMultiSelection, which ResetSelection has to set, so it is
    // asserted before use.
    ResetSelection(SIDE_ALLIES);
    ASSERT_NE(g_pMultiSelection, nullptr);
    g_pMultiSelection->SetPanelHandled(true);
    Frame(0, 0, 0, false);
    EXPECT_FALSE(g_pMultiSelection->PanelHandled());
    ReleaseSelection();
    // A released selection must also be out of the input manager, where -1 means it has no node.
    EXPECT_EQ(input.SelectionNode(), -1);
}

TEST_F(SelectionStage, TheMessageGoesAfterFiveSecondsOfTheFrameClockWithNoGameRunning)
{
    // The frame clock is global, so it is saved here and put back at the end to keep the changed
    // time out of other tests.
    const TFrameClock before = g_frameClock;
    ResetSelection(SIDE_ALLIES);
    g_frameClock.totalSeconds = 10.0f;
    g_pMultiSelection->ShowMessage("ERR_MULTISEL_TOO_FAR");
    EXPECT_EQ(g_pMultiSelection->Looks().Text(), "Too far from the others");
    // The message appeared at 10.0, so 4.9 seconds have passed and it still shows. At 15.0 exactly
    // five have passed and it is gone: the limit itself already counts as expired.
    g_frameClock.totalSeconds = 14.9f;
    input.Update();
    EXPECT_TRUE(g_pMultiSelection->MessageShown());
    g_frameClock.totalSeconds = 15.0f;
    input.Update();
    EXPECT_FALSE(g_pMultiSelection->MessageShown());
    EXPECT_FALSE(g_pMultiSelection->Looks().TextShown());
    ReleaseSelection();
    g_frameClock = before;
}

TEST_F(SelectionStage, TheChecksumSkipsTheThreeMultiselectionEntitiesOnly)
{
    for (int32_t side = 0; side < 3; ++side)
        EXPECT_TRUE(selection->InGroupSlot(*selection->GroupEntity(side))) << side;
    // Being a group is not enough to be skipped: a unit group answers false, just as an ordinary
    // battalion does.
    EXPECT_FALSE(selection->InGroupSlot(*selection->UnitGroup(0, 0)));
    EXPECT_FALSE(selection->InGroupSlot(*Battalion(0.0f, 0.0f)));
}

// A group leading the selection is none of its units, yet it is unselected with them: its panel
// closes when the player selects something else or the selection is cleared.
TEST_F(SelectionStage, AGroupThatLedHearsItIsUnselectedWhenTheSelectionMovesOn)
{
    CListeningEnt* regiment = Listener(0.0f, 0.0f);
    // A listening entity is turned into a regiment so that it can lead as a group and still record
    // the messages it hears.
    regiment->kind = ENT_REGIMENT;
    CEnt* a = Battalion(10.0f, 0.0f);
    CEnt* b = Battalion(20.0f, 0.0f);
    regiment->childIds = {static_cast<int32_t>(a->Id()), static_cast<int32_t>(b->Id())};
    for (const bool byClear : {false, true})
    {
        SCOPED_TRACE(byClear ? "cleared" : "another unit selected");
        selection->SelectGroup(regiment);
        ASSERT_EQ(selection->Leader(), regiment);
        // Drops what the regiment heard while being selected, so the comparison below proves that
        // it is told exactly once that it is unselected.
        regiment->heard.clear();
        if (byClear)
            selection->Clear();
        else
            selection->SelectEntity(Battalion(30.0f, 0.0f));
        EXPECT_EQ(regiment->heard, (std::vector<int32_t>{MSG_UNSELECTED}));
        EXPECT_NE(selection->Leader(), regiment);
    }
}

// A unit taken out of play leaves the selection at once, even while the group's order holds it:
// alone, it leaves nothing selected and hears it was unselected; one of several, the others stay
// behind the group; a battalion marked as a selected regiment's loses its marks; and the entity
// its panel is linked to takes the place of a selected unit, never of one that was not selected.
TEST_F(SelectionStage, AUnitLeavingPlayLeavesTheSelectionAndItsLinkedEntityTakesItsPlace)
{
    // RemoveFromWorld is given no selection, so the fixture's is made the global one before any
    // unit is taken out.
    g_pMultiSelection = selection.get();
    CListeningEnt* alone = Listener(0.0f, 0.0f);
    selection->SelectEntity(alone);
    alone->heard.clear();
    alone->RemoveFromWorld(0);
    EXPECT_EQ(selection->Count(), 0u);
    EXPECT_EQ(selection->Leader(), nullptr);
    EXPECT_EQ(alone->selected, 0);
    EXPECT_FALSE(selection->Looks().IsMarked(alone->Id()));
    EXPECT_EQ(alone->heard, std::vector<int32_t>{MSG_UNSELECTED});

    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(10.0f, 0.0f);
    CEnt* c = Battalion(20.0f, 0.0f);
    for (CEnt* unit : {a, b})
        selection->AddToMultiSelection(unit);
    ExecuteGroupOrder();
    // The order this addition sends is deliberately left unexecuted, so the removal of b below
    // happens while the selection is locked.
    selection->AddToMultiSelection(c);
    ASSERT_EQ(selection->Count(), 3u);
    ASSERT_TRUE(selection->Locked()) << "the group's order is still on its way";
    b->RemoveFromWorld(0);
    // b leaves the middle of a, b, c and c takes its slot. Two units remain, so the group entity
    // still leads.
    EXPECT_EQ(selection->Ids(), (std::vector<int32_t>{a->Id(), c->Id()}));
    EXPECT_EQ(selection->Leader(), selection->GroupEntity(SIDE_ALLIES));
    EXPECT_EQ(b->selected, 0);
    // Runs until the count is 0 instead of assuming how many orders the removal left in flight.
    // The selections below would be ignored under a lock.
    while (selection->LockCount() > 0)
        ExecuteGroupOrder();

    CEnt* regiment = Place("K_REGIMENT");
    CEnt* member = Battalion(30.0f, 0.0f);
    regiment->childIds = {member->Id()};
    selection->SelectEntity(regiment);
    // Selecting a regiment marks its battalions too, although the regiment stays the single
    // selected entity. Removing the battalion must therefore clear its flag and marker without
    // touching the selection itself.
    ASSERT_EQ(member->selected, 1);
    member->RemoveFromWorld(0);
    EXPECT_EQ(member->selected, 0);
    EXPECT_FALSE(selection->Looks().IsMarked(member->Id()));
    EXPECT_EQ(selection->GetSingleEntity(), regiment);

    CEnt* airfield = Place("K_AIRFIELD");
    CEnt* linked = Battalion(40.0f, 0.0f);
    CEnt* bystander = Battalion(50.0f, 0.0f);
    for (CEnt* unit : {linked, bystander})
        unit->itfCtr->linkedId = airfield->Id();
    // Both units are linked to the airfield, but only a selected one hands its place over. The
    // bystander goes first, while the regiment is selected, to show that the link alone does
    // nothing.
    bystander->RemoveFromWorld(1);
    EXPECT_EQ(selection->GetSingleEntity(), regiment) << "a unit that was not selected changes nothing";
    selection->SelectEntity(linked);
    linked->RemoveFromWorld(1);
    EXPECT_EQ(selection->GetSingleEntity(), airfield);
    EXPECT_EQ(linked->removed, 1);
}

// An enemy the player selected while it was seen leaves the selection when its last sighting runs
// out, rather than staying in it unmarked.
TEST_F(SelectionStage, AnEnemyNoLongerSeenLeavesTheSelection)
{
    // The enemy is dropped from within its game entity's update, which is given no selection, so
    // the fixture's must be the global one.
    g_pMultiSelection = selection.get();
    CEnt* enemy = Battalion(0.0f, 0.0f, SIDE_AXIS);
    enemy->gameEntity->ResetDiscovery();
    selection->SelectEntity(enemy);
    // An enemy may be selected on its own, although it is refused in a multiple selection. The
    // test needs that starting point for the removal to mean anything.
    ASSERT_EQ(selection->GetSingleEntity(), enemy);
    // With the spotted time at 0 the next update ends the sighting: the enemy becomes unspotted,
    // and the selection loses its only unit and its leader in that same call.
    enemy->gameEntity->spottedTime = 0.0f;
    enemy->gameEntity->Update();
    EXPECT_EQ(enemy->gameEntity->unspotted, 1);
    EXPECT_EQ(selection->Count(), 0u);
    EXPECT_EQ(selection->Leader(), nullptr);
    EXPECT_EQ(enemy->selected, 0);
}
