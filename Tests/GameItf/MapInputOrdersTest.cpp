// The unit panel's map input: the orders each click makes in each pointing mode over each kind
// and side of entity (or the bare ground), the guard that keeps a panel from giving orders, the
// orientation drag and its 20 pixels, bombing out of range, mines across blocked ground, the
// build-bridge placement, the explorer route, and the flee-flag drag.
#include "MapInputFixture.h"

#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using MapInputTest::MapInputStage;

// What an order is aimed at.
enum ETarget : int32_t
{
    AIM_NONE,    // no target: 0
    AIM_CLICKED, // the entity under the cursor
    AIM_NOBODY,  // -1
};

// One expected order: its code, target, whether it goes to the clicked ground point (else to
// the origin or the target's place), and its flag bytes.
struct TExpected
{
    // The table's rows fill these fields by position, and whatever a row leaves out keeps its
    // default. {CMD_MOVE, AIM_NONE, true, 1, 1, 0} therefore means append 1, forced 1, byRoad 0,
    // while {CMD_ASSAULT, AIM_CLICKED} expects append 1 and the other two flags 0. A field
    // inserted in the middle would shift the meaning of the longer rows.
    uint32_t code;
    ETarget aim = AIM_NONE;
    bool atGround = false;
    uint8_t append = 1;
    uint8_t forced = 0;
    uint8_t byRoad = 0;
};

// One row of the click table: the mode set on the panel, the event offered to it, what lies under
// the cursor and the exact orders that must come out, in sequence. An empty order list is an
// expectation too: the click must submit nothing.
struct TOrderCase
{
    const char* name;
    uint32_t mode;
    int32_t event;
    int32_t key;
    int32_t kind; // of the entity under the cursor; -1: the bare ground
    // Ignored when the kind is -1, since nothing is placed then; the ground rows carry a side
    // merely to fill the column.
    int32_t side;
    std::vector<TExpected> orders;
};

constexpr TPointI kClick{1500, 1200}; // the ground at (15000, 12000)

// The fixture of the order tests: it adds the table check to the map input stage. The sabotage and
// double-click fixtures further down derive from it, so they too begin with the Allied unit at
// (10000, 10000) and its armed panel.
class MapOrders : public MapInputStage
{
protected:
    // An entity of a kind and side at the clicked ground point.
    CEnt* Under(int32_t kind, int32_t side)
    {
        // Null passes through AreaOf as a null click area, and an event without an area is how
        // these tests express bare ground.
        if (kind < 0)
            return nullptr;
        // The side is given to Place and then set again as the faction of the game entity, where
        // the placed kind has one.
        CEnt* entity = Place(std::string("K_") + EntKindName(kind), 15000.0f, 12000.0f, side);
        if (entity && entity->gameEntity)
            entity->gameEntity->SetFaction(side);
        return entity;
    }

    // Runs one row against the shared unit and panel: places the target, sets the mode, offers the
    // event, compares the orders that are new, then ends the mode and removes the target. A failed
    // ASSERT returns from this helper alone, so the caller's loop still goes on to the next row.
    void Check(const TOrderCase& c)
    {
        SCOPED_TRACE(c.name);
        CEnt* clicked = Under(c.kind, c.side);
        ASSERT_TRUE(c.kind < 0 || clicked);
        // Orders pile up in the game from row to row, so a row is judged from this count on. If
        // three were pending before the click, the row's first order is all[3].
        const size_t before = Orders().size();
        panel->SetPointingMode(c.mode);
        // Written after SetPointingMode, so the row's value stands whatever that call does to the
        // flag. Rows with a mode run unarmed and still expect their orders; the rows without a
        // mode need the panel armed.
        panel->armed = c.mode == PM_NONE ? 1 : 0;
        Offer(c.event, c.key, kClick, AreaOf(clicked));
        const std::vector<TOD_Command> all = Orders();
        // The count has to match before the loop, which indexes all[before + i] and would
        // otherwise run past the end.
        ASSERT_EQ(all.size() - before, c.orders.size());
        for (size_t i = 0; i < c.orders.size(); ++i)
        {
            const TExpected& want = c.orders[i];
            const TOD_Command& got = all[before + i];
            EXPECT_EQ(got.command, want.code) << "order " << i;
            EXPECT_EQ(got.entity, static_cast<uint32_t>(unit->Id()));
            // AIM_CLICKED reads the placed entity, so a row may use it only with a kind of 0 or
            // more. The target field is unsigned, which turns the "nobody" target of -1 into
            // 0xFFFFFFFF.
            const uint32_t aim = want.aim == AIM_CLICKED ? static_cast<uint32_t>(clicked->Id())
                                                         : (want.aim == AIM_NOBODY ? 0xFFFFFFFFu : 0u);
            EXPECT_EQ(got.target, aim) << "order " << i;
            // Rows aimed at an entity leave the position unchecked unless they ask for it, as the
            // bunker sabotage row does.
            if (want.atGround)
            {
                // The click at pixel (1500, 1200) times the pointer's 10 units a pixel gives
                // (15000, 12000).
                EXPECT_FLOAT_EQ(got.position[0], 15000.0f);
                EXPECT_FLOAT_EQ(got.position[1], 12000.0f);
            }
            EXPECT_EQ(got.append, want.append) << "order " << i;
            EXPECT_EQ(got.forced, want.forced) << "order " << i;
            EXPECT_EQ(got.byRoad, want.byRoad) << "order " << i;
        }
        // Ended whether or not the click already did so, so that no mode leaks into the next row.
        panel->EndPointingMode();
        // The next target is placed at the same ground point, so this one has to leave the world
        // first.
        if (clicked)
            clicked->RemoveFromWorld(1);
    }
};

TEST_F(MapOrders, EachClickMakesTheOrderOfItsModeOverWhatItHits)
{
    const int32_t kFriend = SIDE_ALLIES, kFoe = SIDE_AXIS, kNobody = SIDE_NEUTRAL;
    // Columns: name, mode, event, key, kind under the cursor, its side, expected orders. In the
    // double-click row the order of the list matters: STOP comes first with append 0, then MOVE
    // with append 1.
    const std::vector<TOrderCase> cases = {
        // Attack: an enemy unit of any unit kind; nothing else.
        {"attack an enemy battalion",
         PM_ATTACK,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_BATTALION,
         kFoe,
         {{CMD_ATTACK_RANGE, AIM_CLICKED}}},
        {"attack an enemy regiment",
         PM_ATTACK,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_REGIMENT,
         kFoe,
         {{CMD_ATTACK_RANGE, AIM_CLICKED}}},
        {"attack a friend", PM_ATTACK, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_BATTALION, kFriend, {}},
        {"attack a neutral unit", PM_ATTACK, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_BATTALION, kNobody, {}},
        {"attack an enemy city", PM_ATTACK, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_CITY, kFoe, {}},
        {"attack the ground", PM_ATTACK, UIE_MOUSE_CLICK, KEY_BUTTON_1, -1, kFoe, {}},
        // Assault: an enemy, or the ground with no target.
        {"assault an enemy",
         PM_ASSAULT,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_BATTALION,
         kFoe,
         {{CMD_ASSAULT, AIM_CLICKED}}},
        {"assault the ground", PM_ASSAULT, UIE_MOUSE_CLICK, KEY_BUTTON_1, -1, kFoe, {{CMD_ASSAULT, AIM_NOBODY, true}}},
        // Move: to the ground, forced, not by road.
        {"move", PM_MOVE, UIE_MOUSE_CLICK, KEY_BUTTON_1, -1, kFoe, {{CMD_MOVE, AIM_NONE, true, 1, 1, 0}}},
        {"move onto a friend",
         PM_MOVE,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_BATTALION,
         kFriend,
         {{CMD_MOVE, AIM_NONE, true, 1, 1, 0}}},
        // The second button with no mode: attack an enemy, else move.
        {"second button on an enemy",
         PM_NONE,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_2,
         ENT_BATTALION,
         kFoe,
         {{CMD_ATTACK_RANGE, AIM_CLICKED}}},
        {"second button on the ground",
         PM_NONE,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_2,
         -1,
         kFoe,
         {{CMD_MOVE, AIM_NONE, true, 1, 1, 0}}},
        {"second button ends a mode and orders nothing",
         PM_ATTACK,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_2,
         ENT_BATTALION,
         kFoe,
         {}},
        {"a double second click stops, then moves",
         PM_NONE,
         UIE_MOUSE_DOUBLE_CLICK,
         KEY_BUTTON_2,
         -1,
         kFoe,
         {{CMD_STOP, AIM_NONE, false, 0}, {CMD_MOVE, AIM_NONE, true, 1, 1, 0}}},
        {"the first button with no mode is the selection's",
         PM_NONE,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_BATTALION,
         kFoe,
         {}},
        // Mines: laid on free ground; a minefield cleared.
        {"lay mines", PM_LAY_MINES, UIE_MOUSE_CLICK, KEY_BUTTON_1, -1, kFoe, {{CMD_MINE, AIM_NONE, true}}},
        {"clear a minefield",
         PM_CLEAR_MINES,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_MINEFIELD,
         kFoe,
         {{CMD_UNMINE, AIM_CLICKED}}},
        {"clear mines off a battalion", PM_CLEAR_MINES, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_BATTALION, kFoe, {}},
        // Cover: another battalion that is not an enemy.
        {"cover a friend",
         PM_ARTILLERY_COVER,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_BATTALION,
         kFriend,
         {{CMD_COVER_UNIT, AIM_CLICKED}}},
        {"cover an enemy", PM_ARTILLERY_COVER, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_BATTALION, kFoe, {}},
        {"cover a friendly regiment", PM_ARTILLERY_COVER, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_REGIMENT, kFriend, {}},
        // Change of commander: another of the side's battalions.
        {"a new commander",
         PM_CHANGE_COMMANDER,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_BATTALION,
         kFriend,
         {{CMD_CHANGE_COMMANDER, AIM_CLICKED, false, 0}}},
        {"an enemy as commander", PM_CHANGE_COMMANDER, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_BATTALION, kFoe, {}},
        {"a regiment as commander", PM_CHANGE_COMMANDER, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_REGIMENT, kFriend, {}},
        // Sabotage and repair need a bridge (or, for sabotage, a bunker).
        {"sabotage a battalion", PM_SABOTAGE, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_BATTALION, kFoe, {}},
        {"repair a bunker", PM_REPAIR, UIE_MOUSE_CLICK, KEY_BUTTON_1, ENT_BUNKER, kFriend, {}},
        {"sabotage a bunker in the open",
         PM_SABOTAGE,
         UIE_MOUSE_CLICK,
         KEY_BUTTON_1,
         ENT_BUNKER,
         kFoe,
         {{CMD_MOVE_SABOTAGE, AIM_NONE, true, 1, 0, 0}, {CMD_SABOTAGE, AIM_CLICKED, true}}},
    };
    for (const TOrderCase& c : cases)
        Check(c);
}

// One and the same click, the second button on an enemy, is tried under each guard in turn and
// once more with none in force. That last click proves the refusals came from the guards and not
// from a stage on which the click could never order anything.
TEST_F(MapOrders, NoOrderPassesTheGuard)
{
    CEnt* foe = Place("K_BATTALION", 15000.0f, 12000.0f, SIDE_AXIS);
    ASSERT_NE(foe, nullptr);
    foe->gameEntity->SetFaction(SIDE_AXIS);
    CClickArea* area = AreaOf(foe);
    const auto rightClick = [&] { return Offer(UIE_MOUSE_CLICK, KEY_BUTTON_2, kClick, area); };
    const struct
    {
        const char* name;
        // Each set needs a reset that puts back the value the unit or game had before, because the
        // guards share both; a guard left in force would hide whether the next one works.
        std::function<void()> set, reset;
    } guards[] = {
        {"an inactive owner", [&] { unit->gameEntity->destroyed = 1; }, [&] { unit->gameEntity->destroyed = 0; }},
        {"a falling paratrooper", [&] { Brain(*unit).state.state = BST_FALLING; },
         [&] { Brain(*unit).state.state = BST_IDLE; }},
        {"a unit building a bridge", [&] { Brain(*unit).state.activity = ACT_BUILDING; },
         [&] { Brain(*unit).state.activity = ACT_NONE; }},
        {"a paused game", [&] { g_pGame->SetPaused(true); }, [&] { g_pGame->SetPaused(false); }},
    };
    for (const auto& guard : guards)
    {
        SCOPED_TRACE(guard.name);
        guard.set();
        // A guarded click must also be reported as not consumed, besides ordering nothing.
        EXPECT_FALSE(rightClick());
        // The list can be compared with empty rather than with an earlier count, since no guard in
        // the loop may let an order through.
        EXPECT_TRUE(Orders().empty());
        guard.reset();
    }
    EXPECT_TRUE(rightClick()) << "with every guard lifted the click orders";
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Orders()[0].command, static_cast<uint32_t>(CMD_ATTACK_RANGE));
}
} // namespace

namespace
{
// The orientation drag of the second button: the move at the press, the arrow from 20 pixels
// on, ORIENTATE with the arrow's heading when let go.
TEST_F(MapOrders, TheSecondButtonDragMovesThenTurnsTheUnitFromTwentyPixels)
{
    // Pixel (1000, 1000) is the ground at (10000, 10000), where the unit stands. The press point
    // travels inside the events while the pointer's cursor moves away from it, and the panel works
    // from the two.
    const TPointI press{1000, 1000};
    EXPECT_TRUE(OfferDrag(UIE_MOUSE_START_DRAG, press, press));
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Orders()[0].command, static_cast<uint32_t>(CMD_MOVE)) << "the press gives the move";
    EXPECT_EQ(panel->dragInProgress, 1);

    // Pure x movement of 19 pixels, then pure y movement of 20: the limit is inclusive and does
    // not depend on the axis.
    EXPECT_TRUE(OfferDrag(UIE_MOUSE_DRAG, press, {1019, 1000}));
    EXPECT_EQ(panel->orientationShown, 0) << "19 pixels: no arrow yet";
    EXPECT_TRUE(OfferDrag(UIE_MOUSE_DRAG, press, {1000, 1020}));
    EXPECT_EQ(panel->orientationShown, 1) << "20 pixels: the arrow";

    EXPECT_TRUE(OfferDrag(UIE_MOUSE_FINAL_DRAG, press, {1000, 1020}));
    ASSERT_EQ(Orders().size(), 2u);
    const TOD_Command turn = Orders()[1];
    EXPECT_EQ(turn.command, static_cast<uint32_t>(CMD_ORIENTATE));
    // The cursor's ground is (10000, 10200) and the press's (10000, 10000), a difference of (0,
    // 200). atan2(200, 0) is the same quarter turn as atan2(1, 0), so the length of the drag does
    // not matter to the heading.
    EXPECT_FLOAT_EQ(turn.heading, std::atan2(1.0f, 0.0f)) << "the arrow points up the map";
    EXPECT_EQ(turn.append, 1);
    // Letting go must clear both the drag and the arrow, or the next press would begin in the
    // middle of an old drag.
    EXPECT_EQ(panel->dragInProgress, 0);
    EXPECT_EQ(panel->orientationShown, 0);
}

TEST_F(MapOrders, ADragThatNeverShowedTheArrowDoesNotTurnTheUnit)
{
    const TPointI press{1000, 1000};
    OfferDrag(UIE_MOUSE_START_DRAG, press, press);
    // Ten pixels on both axes is about 14.1 in a straight line, short of the 20 needed, although
    // the two steps add up to 20.
    OfferDrag(UIE_MOUSE_DRAG, press, {1010, 1010});
    OfferDrag(UIE_MOUSE_FINAL_DRAG, press, {1010, 1010});
    ASSERT_EQ(Orders().size(), 1u) << "only the move of the press";
    // The drag ends even when it gave no turn.
    EXPECT_EQ(panel->dragInProgress, 0);
}

TEST_F(MapOrders, BombingOutOfRangeSendsNothing)
{
    CGE_Battalion& guns = Rules(*unit);
    // With these values the cases trace the limits. Pixel 1060 is 600 units from the unit and 1050
    // is 500, so the minimum is inclusive and the bonus does not lower it. Pixel 1510 is 5100
    // away, exactly 5000 plus the bonus of 100, and 1511 is 5110, just too far.
    guns.minWeaponRange = 600.0f;
    guns.maxWeaponRange = 5000.0f;
    guns.standingBonus = 100.0f;
    // The unit stands at (10000, 10000); pixel x steps 10 units along the map's x.
    const struct
    {
        int32_t pixelX;
        bool sent;
    } cases[] = {{1050, false}, {1060, true}, {1510, true}, {1511, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pixelX);
        const size_t before = Orders().size();
        panel->SetPointingMode(PM_ARTILLERY_BOMB);
        // The pointer move comes before the click so that the cursor's verdict can be checked
        // against what the click then does at the same pixel.
        Offer(UIE_MOUSE_MOVE, 0, {c.pixelX, 1000});
        EXPECT_EQ(panel->cursorMode, c.sent ? PM_ATTACK : PM_OUT_OF_RANGE);
        Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, {c.pixelX, 1000});
        ASSERT_EQ(Orders().size() - before, c.sent ? 1u : 0u);
        if (c.sent)
        {
            const TOD_Command fire = Orders().back();
            EXPECT_EQ(fire.command, static_cast<uint32_t>(CMD_STARTARTILLERYBOMBING));
            EXPECT_FLOAT_EQ(fire.position[0], static_cast<float>(c.pixelX) * 10.0f);
            EXPECT_EQ(fire.append, 0);
        }
        EXPECT_EQ(panel->pointingMode, c.sent ? PM_NONE : PM_ARTILLERY_BOMB) << "a refused click keeps the mode";
        // A refused click leaves the mode on, so it is ended here before the next case.
        panel->EndPointingMode();
    }
}

// Block fills grid columns 120 to 129, the upper corner being exclusive, over rows 0 to 399. The
// straight line from the unit to the click has to pass through that strip.
TEST_F(MapOrders, MinesAcrossBlockedGroundSendNothing)
{
    // A river across x 12000..13000 between the unit (x 10000) and the click (x 15000).
    Block(12000.0f, 0.0f, 13000.0f, 40000.0f);
    panel->SetPointingMode(PM_LAY_MINES);
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, kClick);
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(panel->pointingMode, PM_NONE) << "the click ends the mode all the same";
    // Set again because the refused click ended the mode, unlike a bombing click out of range,
    // which keeps it.
    panel->SetPointingMode(PM_LAY_MINES);
    // Pixel (1100, 1100) is the ground at (11000, 11000), short of the strip that begins at x
    // 12000.
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, {1100, 1100});
    ASSERT_EQ(Orders().size(), 1u) << "this side of the river";
    EXPECT_EQ(Orders()[0].command, static_cast<uint32_t>(CMD_MINE));
}

// The same river and click as in the test before, where they give no order. Measured from the
// queued move's end at (14000, 10000), the line to (15000, 12000) stays east of x 13000 and is
// free.
TEST_F(MapOrders, MinesStartFromWhereTheQueuedOrdersEnd)
{
    Block(12000.0f, 0.0f, 13000.0f, 40000.0f);
    // A move across the river already queued: the mines are laid from its end.
    Brain(*unit).commandCtr->AddCommand(*NewCmdMove(static_cast<uint32_t>(unit->Id()), 14000.0f, 10000.0f, 1, 0));
    panel->SetPointingMode(PM_LAY_MINES);
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, kClick);
    // The queued move went straight to the unit's own queue and not through the game, so the mine
    // order is the single one pending.
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Orders()[0].command, static_cast<uint32_t>(CMD_MINE));
}
} // namespace

namespace
{
TEST_F(MapOrders, ABridgeIsBuiltOnlyWhereThePreviewFoundItsPlace)
{
    // Water across x 12000..12200: the arrow from the unit (x 10000) to the click crosses it.
    Block(12000.0f, 0.0f, 12200.0f, 40000.0f);
    // The water is 200 units wide, inside the limits of 20 to 300 set here. The 2000 units of the
    // second half are beyond them.
    g_dataTables.misc.bridgeMinLength = 20.0f;
    g_dataTables.misc.bridgeMaxLength = 300.0f;
    panel->SetPointingMode(PM_BUILD_BRIDGE);
    panel->justEntered = 1;
    // The pointer move does the search and stores the placement; the click then uses what was
    // stored. Pixel (1500, 1000) has the unit's own y of 10000, so the arrow crosses the water at
    // a right angle.
    Offer(UIE_MOUSE_MOVE, 0, {1500, 1000});
    ASSERT_EQ(panel->bridgePlacementValid, 1);
    EXPECT_NEAR(panel->bridgePlacement.from.x, 11995.0f, 5.0f) << "on this bank";
    EXPECT_NEAR(panel->bridgePlacement.to.x, 12200.0f, 5.0f) << "on the far bank";
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, {1500, 1000});
    const std::vector<TOD_Command> orders = Orders();
    // The unit first walks to the near end of the placement and then builds toward the far end.
    // The build is appended, so that it follows the move.
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].command, static_cast<uint32_t>(CMD_MOVE));
    EXPECT_FLOAT_EQ(orders[0].position[0], panel->bridgePlacement.from.x);
    EXPECT_EQ(orders[0].byRoad, 0);
    EXPECT_EQ(orders[1].command, static_cast<uint32_t>(CMD_BUILD_BRIDGE));
    EXPECT_FLOAT_EQ(orders[1].to[0], panel->bridgePlacement.to.x);
    EXPECT_EQ(orders[1].append, 1);
    EXPECT_EQ(panel->pointingMode, PM_NONE);

    // A river wider than the longest bridge: the click keeps the mode and sends nothing.
    Block(12000.0f, 0.0f, 14000.0f, 40000.0f);
    panel->SetPointingMode(PM_BUILD_BRIDGE);
    panel->justEntered = 1;
    Offer(UIE_MOUSE_MOVE, 0, {1500, 1000});
    EXPECT_EQ(panel->bridgePlacementValid, 0);
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, {1500, 1000});
    // Still the two orders of the first half: the refused click added none.
    EXPECT_EQ(Orders().size(), 2u);
    EXPECT_EQ(panel->pointingMode, PM_BUILD_BRIDGE);
    EXPECT_EQ(panel->justEntered, 1) << "the preview draws again";
}

TEST_F(MapOrders, TheExplorerRouteGrowsClickByClickAndDeploysOrCancels)
{
    panel->SetPointingMode(PM_EXPLORER_ROUTE);
    Offer(UIE_MOUSE_DOUBLE_CLICK, KEY_BUTTON_2, kClick);
    // This STOP stays in the list, so the orders of the route are read from index 1 on.
    EXPECT_EQ(Orders().size(), 1u) << "an empty route deploys nothing (the double click's STOP only)";
    EXPECT_EQ(panel->pointingMode, PM_EXPLORER_ROUTE);
    for (int32_t i = 0; i < 2; ++i)
    {
        // The two points lie one pixel apart, 10 units on the ground, and each is hovered before
        // it is clicked, as a player's pointer would.
        Offer(UIE_MOUSE_MOVE, 0, {1000 + i, 1000});
        Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, {1000 + i, 1000});
    }
    std::vector<TOD_Command> orders = Orders();
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[1].command, static_cast<uint32_t>(CMD_EXPLORER_SETROUTEPOINT));
    // routePoint is 1 on the first point and 0 on the next one, which is appended to the route
    // already begun.
    EXPECT_EQ(orders[1].routePoint, 1) << "the first point starts the route";
    EXPECT_EQ(orders[2].routePoint, 0);
    EXPECT_EQ(orders[2].append, 1);
    EXPECT_EQ(panel->pointingMode, PM_EXPLORER_ROUTE) << "the mode stays";
    // With points on the route a single second click deploys it and ends the mode; the double
    // click on the empty route did neither.
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_2, kClick);
    orders = Orders();
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders[3].command, static_cast<uint32_t>(CMD_DEPLOYEXPLORER));
    EXPECT_EQ(orders[3].append, 1);
    EXPECT_EQ(panel->pointingMode, PM_NONE);
    EXPECT_TRUE(selection->PanelHandled());

    Offer(UIE_MOUSE_MOVE, 0, kClick);
    panel->SetPointingMode(PM_EXPLORER_ROUTE);
    // A key press this time, not a click. It cancels although no point has been clicked since the
    // mode was entered again.
    OfferTo(*panel, Event(UIE_KEY_DOWN, 36, kClick), nullptr);
    // The full list by now: STOP, two route points, DEPLOYEXPLORER and this cancel.
    ASSERT_EQ(Orders().size(), 5u);
    EXPECT_EQ(Orders()[4].command, static_cast<uint32_t>(CMD_CANCELEXPLORER));
    EXPECT_EQ(panel->pointingMode, PM_NONE);
}

// Contrasts two click areas that lead to the same battalion. The element's area carries just its
// id: the click is consumed but gives no order. The world area, bound to the entity through
// SetOwner, gives the change of commander.
TEST_F(MapOrders, AChangeOfCommanderTakesAClickOnTheUnitsPanelBlockToo)
{
    CEnt* other = Battalion(12000.0f, 12000.0f);
    ASSERT_NE(other, nullptr);
    panel->SetPointingMode(PM_CHANGE_COMMANDER);
    CClickArea* block = ElementArea();
    block->ownerId = other->Id();
    EXPECT_TRUE(Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, kClick, block));
    EXPECT_TRUE(Orders().empty()) << "an interface element's area names no entity";
    // Set again so that the second click meets the mode whether or not the first one ended it.
    panel->SetPointingMode(PM_CHANGE_COMMANDER);
    EXPECT_TRUE(Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, kClick, AreaOf(other)));
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Orders()[0].command, static_cast<uint32_t>(CMD_CHANGE_COMMANDER));
    EXPECT_EQ(Orders()[0].target, static_cast<uint32_t>(other->Id()));
    EXPECT_EQ(panel->pointingMode, PM_NONE);
}
} // namespace

namespace
{
// A road along y = 20000 from x 5000 to 35000, its points 1000 apart, with a light bridge at
// (20000, 20000) over a river across x 19500..20500: the work positions beside the bridge's
// road point are (19000, 20000) and (21000, 20000).
class SabotageRoad : public MapOrders
{
protected:
    // The base SetUp has to run first: it creates the attribute grid that Block writes to and the
    // world that receives the roads.
    void SetUp() override
    {
        MapOrders::SetUp();
        const std::vector<TRoadsFileNode> nodes = {{{5000.0f, 20000.0f, 0.0f}, "West", "CROSSROAD"},
                                                   {{35000.0f, 20000.0f, 0.0f}, "East", "CROSSROAD"}};
        m_world->roads = std::make_unique<CRoadNetwork>();
        ASSERT_EQ(LoadRoadsFromBytes(*m_world->roads, EncodeRoadsFile(1, nodes, {{0, 1}}), nullptr), 0);
        // The edge loaded from the bytes gets its points replaced by 31 evenly spaced ones, x =
        // 5000 + 1000 i. Index 15 is the bridge at 20000, 14 and 16 are the work positions at
        // 19000 and 21000, and index 20 is the point at 25000 that later tests hover.
        TRoadEdge& edge = *m_world->roads->Edges().front();
        edge.points.clear();
        for (int32_t i = 0; i <= 30; ++i)
            edge.points.push_back({5000.0f + 1000.0f * static_cast<float>(i), 20000.0f, 0.0f});
        // The roads are filed in the logic grid once their points are final.
        const CRoadLogicSource source(*m_world->roads);
        m_world->logicGrid->FileRoadNodes(source);
        m_world->logicGrid->FileRoads(source);
        // The river closes the road's ground at the bridge but leaves both work positions, 500
        // units from its edges, open.
        Block(19500.0f, 0.0f, 20500.0f, 40000.0f);
        bridge = Place("K_BRIDGE_LIGHT", 20000.0f, 20000.0f, SIDE_AXIS);
        ASSERT_NE(bridge, nullptr);
    }

    // Sabotage of the bridge by the unit standing at (x, y); the orders it gave.
    std::vector<TOD_Command> SabotageFrom(float x, float y)
    {
        // The unit is put in place before the click, because the choice of bank and way depends on
        // where it stands.
        unit->SetPositionOnGround(x, y);
        panel->SetPointingMode(PM_SABOTAGE);
        Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, {2000, 2000}, AreaOf(bridge));
        // Returns the whole pending list, not just the new orders, so a test that called this
        // twice would see the first call's orders again.
        return Orders();
    }

    CEnt* bridge = nullptr;
};

// From (10000, 10000) the western position is about 13454 away and the eastern about 14866, and
// the line to the eastern one also runs into the river. The western bank wins on both counts.
TEST_F(SabotageRoad, AFreeStraightWayToTheNearerBankNeedsNoRoad)
{
    const std::vector<TOD_Command> orders = SabotageFrom(10000.0f, 10000.0f);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].command, static_cast<uint32_t>(CMD_MOVE_SABOTAGE));
    EXPECT_FLOAT_EQ(orders[0].position[0], 19000.0f);
    EXPECT_FLOAT_EQ(orders[0].position[1], 20000.0f);
    EXPECT_EQ(orders[0].byRoad, 0);
    EXPECT_EQ(orders[0].append, 1);
    EXPECT_EQ(orders[1].command, static_cast<uint32_t>(CMD_SABOTAGE));
    EXPECT_EQ(orders[1].target, static_cast<uint32_t>(bridge->Id()));
    EXPECT_EQ(orders[1].append, 1);
}

// The mirror of the test before: from x 30000 the eastern position is the nearer one, and the line
// to the western one would cross the river.
TEST_F(SabotageRoad, AUnitAcrossTheRiverWorksFromItsOwnBank)
{
    const std::vector<TOD_Command> orders = SabotageFrom(30000.0f, 10000.0f);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_FLOAT_EQ(orders[0].position[0], 21000.0f);
    EXPECT_EQ(orders[0].byRoad, 0);
}

TEST_F(SabotageRoad, BlockedGroundSendsTheUnitByRoadToTheNearerPosition)
{
    // A wall between the unit and the western bank: both straight ways are closed.
    Block(12500.0f, 16000.0f, 13500.0f, 19900.0f);
    // From (12000, 17000) the line to x 19000 meets the wall at about y 17214 and the line to x
    // 21000 at about y 17167, both inside its 16000 to 19900. The wall stops short of the road at
    // y 20000, so the way by road stays open.
    const std::vector<TOD_Command> orders = SabotageFrom(12000.0f, 17000.0f);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].command, static_cast<uint32_t>(CMD_MOVE_SABOTAGE));
    EXPECT_FLOAT_EQ(orders[0].position[0], 19000.0f) << "7000 by road, against 9000 to the far bank";
    EXPECT_EQ(orders[0].byRoad, 1);
}

TEST_F(SabotageRoad, NoReachableWorkPositionSendsNothing)
{
    // Walled in, and more than a road's reach away from the road.
    Block(0.0f, 0.0f, 19400.0f, 14000.0f);
    // The unit stands inside the blocked area and 15000 units from the road, against 3000 in the
    // test before, so neither a straight way nor the road can serve.
    const std::vector<TOD_Command> orders = SabotageFrom(10000.0f, 5000.0f);
    EXPECT_TRUE(orders.empty());
    // The mode ends although nothing was sent.
    EXPECT_EQ(panel->pointingMode, PM_NONE);
}

// Same stand and same bank as the free straight way of the sabotage, with the repair's own pair of
// commands. The bridge was placed on the Axis side and the repair is ordered all the same.
TEST_F(SabotageRoad, RepairGoesThroughTheSameChoice)
{
    unit->SetPositionOnGround(10000.0f, 10000.0f);
    panel->SetPointingMode(PM_REPAIR);
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, {2000, 2000}, AreaOf(bridge));
    const std::vector<TOD_Command> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].command, static_cast<uint32_t>(CMD_MOVE_REPAIR));
    EXPECT_FLOAT_EQ(orders[0].position[0], 19000.0f);
    EXPECT_EQ(orders[1].command, static_cast<uint32_t>(CMD_REPAIR));
    EXPECT_EQ(orders[1].target, static_cast<uint32_t>(bridge->Id()));
}

TEST_F(SabotageRoad, HoveringTheBridgeFixesItsRoadPointAsTheTarget)
{
    panel->SetPointingMode(PM_SABOTAGE);
    // Coming onto the bridge fixes the target at its road point and leaving releases it, after
    // which the cursor falls back to that of the mode in force.
    Offer(UIE_MOUSE_IN, 0, {2000, 2000}, AreaOf(bridge));
    EXPECT_EQ(panel->fixedRoadTarget, 1);
    EXPECT_FLOAT_EQ(panel->fixedTargetPoint.x, 20000.0f);
    EXPECT_EQ(panel->cursorMode, PM_ATTACK) << "the bridge is beyond the work distance";
    Offer(UIE_MOUSE_OUT, 0, {2000, 2000}, AreaOf(bridge));
    EXPECT_EQ(panel->fixedRoadTarget, 0);
    EXPECT_EQ(panel->cursorMode, PM_SABOTAGE);
}
} // namespace

namespace
{
// A regiment of two battalions under a division, all Allied, the division at (30000, 30000).
class PanelDoubleClick : public MapOrders
{
protected:
    void SetUp() override
    {
        MapOrders::SetUp();
        division = Unit("{ .UNIT \"K_DIVISION\" .CHILDS ( { .UNIT \"K_REGIMENT\" .CHILDS ( "
                        "{ .UNIT \"K_BATTALION\" .POS ( 30000 30000 ) } "
                        "{ .UNIT \"K_BATTALION\" .POS ( 31000 30000 ) } ) } ) }");
        ASSERT_NE(division, nullptr);
        regiment = ById(division->childIds.at(0));
        battalion = ById(regiment->childIds.at(0));
        // The sides are set on all four units by hand, the second battalion included.
        for (CEnt* ent : {division, regiment, battalion, ById(regiment->childIds.at(1))})
            ent->gameEntity->SetFaction(SIDE_ALLIES);
    }

    // A double click on the panel of `ent` (the first button unless told).
    void DoubleClick(CEnt& ent, int32_t key = KEY_BUTTON_1)
    {
        // Goes to the panel of the given entity, not to the fixture's own `panel`, and as panel
        // input, the way the owner of a click area receives it. The event's pixel is left at (0,
        // 0).
        auto* unitPanel = dynamic_cast<CEIC_Unit*>(ent.itfCtr.get());
        ASSERT_NE(unitPanel, nullptr);
        OfferTo(*unitPanel, Event(UIE_MOUSE_DOUBLE_CLICK, key, {}), nullptr, true);
    }

    CEnt* division = nullptr;
    CEnt* regiment = nullptr;
    CEnt* battalion = nullptr;
};

TEST_F(PanelDoubleClick, ABattalionSelectsItsRegimentOrTheRegimentsSuperior)
{
    DoubleClick(*battalion);
    EXPECT_EQ(selection->GetSingleEntity(), regiment);
    // With selectSuperior at 1 the double click climbs one step further: the division instead of
    // the regiment.
    dynamic_cast<CEIC_Unit*>(battalion->itfCtr.get())->selectSuperior = 1;
    DoubleClick(*battalion);
    EXPECT_EQ(selection->GetSingleEntity(), division);
}

TEST_F(PanelDoubleClick, ARegimentSelectsItsDivisionAndADivisionItself)
{
    DoubleClick(*regiment);
    EXPECT_EQ(selection->GetSingleEntity(), division);
    // The next double click expects the division again, so the selection is emptied first;
    // otherwise the one left by the regiment's click would pass for it.
    selection->Clear();
    DoubleClick(*division);
    EXPECT_EQ(selection->GetSingleEntity(), division);
    selection->Clear();
    DoubleClick(*unit);
    EXPECT_EQ(selection->GetSingleEntity(), unit) << "a battalion without a regiment selects itself";
}

TEST_F(PanelDoubleClick, OnlyTheFirstButtonOutsideTheChangeOfCommanderSelects)
{
    // The selection starts out empty and neither click may fill it, so both checks can look for
    // null.
    DoubleClick(*battalion, KEY_BUTTON_2);
    EXPECT_EQ(selection->GetSingleEntity(), nullptr);
    dynamic_cast<CEIC_Unit*>(battalion->itfCtr.get())->SetPointingMode(PM_CHANGE_COMMANDER);
    DoubleClick(*battalion);
    EXPECT_EQ(selection->GetSingleEntity(), nullptr);
}
} // namespace

namespace
{
TEST_F(MapOrders, APanelOfTheOtherSideIgnoresEveryClick)
{
    WriteScript("AXIS_BATTALION", "BATTALION", ".FACTION \"Axis\"");
    CEnt* theirs = Place("AXIS_BATTALION", 20000.0f, 20000.0f, SIDE_AXIS);
    ASSERT_NE(theirs, nullptr);
    // Offer sends to the member `panel`, so pointing it at the Axis unit's panel turns the clicks
    // below to that unit.
    panel = dynamic_cast<CEIC_Unit*>(theirs->itfCtr.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->shown, 0);
    // Armed by hand, so that a refusal cannot be put down to an unarmed panel. The panel is then
    // tried both without a mode and in the move mode.
    panel->armed = 1;
    EXPECT_FALSE(Offer(UIE_MOUSE_CLICK, KEY_BUTTON_2, kClick));
    panel->SetPointingMode(PM_MOVE);
    EXPECT_FALSE(Offer(UIE_MOUSE_CLICK, KEY_BUTTON_1, kClick));
    EXPECT_TRUE(Orders().empty());
}

TEST_F(MapOrders, HoveringAnEnemyMarksItUntilThePointerLeaves)
{
    CEnt* foe = Place("K_BATTALION", 15000.0f, 12000.0f, SIDE_AXIS);
    CEnt* friendly = Place("K_BATTALION", 16000.0f, 12000.0f, SIDE_ALLIES);
    ASSERT_TRUE(foe && friendly);
    foe->gameEntity->SetFaction(SIDE_AXIS);
    friendly->gameEntity->SetFaction(SIDE_ALLIES);
    // Gives the friend a mark of 1 beforehand, as a selected unit has. Hovering marks the enemy
    // with 2 and leaving resets it to 0; the friend's 1 must survive the pointer coming and going.
    friendly->reprCtr->SetSelected(1);
    Offer(UIE_MOUSE_IN, 0, kClick, AreaOf(foe));
    EXPECT_EQ(panel->cursorMode, PM_ATTACK);
    EXPECT_EQ(foe->reprCtr->selected, 2u);
    Offer(UIE_MOUSE_OUT, 0, kClick, AreaOf(foe));
    EXPECT_EQ(panel->cursorMode, PM_NONE);
    EXPECT_EQ(foe->reprCtr->selected, 0u);
    Offer(UIE_MOUSE_IN, 0, kClick, AreaOf(friendly));
    Offer(UIE_MOUSE_OUT, 0, kClick, AreaOf(friendly));
    EXPECT_EQ(panel->cursorMode, PM_NONE);
    EXPECT_EQ(friendly->reprCtr->selected, 1u) << "a friend keeps the selection's mark";
}

TEST_F(SabotageRoad, AnEnemyOnARoadKeepsTheAttackCursorWhileThePointerMovesOverIt)
{
    TRoadPos roadPoint;
    roadPoint.edge = m_world->roads->Edges().front().get();
    // Point 20 of the road is x = 5000 + 20 * 1000 = 25000, the ground under pixel (2500, 2000).
    // The test pointer finds a road at exactly the pixels entered in its map and nowhere else.
    roadPoint.index = 20;
    pointer.roads[{2500, 2000}] = roadPoint;
    CEnt* foe = Place("K_BATTALION", 25000.0f, 20000.0f, SIDE_AXIS);
    ASSERT_NE(foe, nullptr);
    foe->gameEntity->SetFaction(SIDE_AXIS);

    // The pointer comes onto the enemy and moves on over it: the road under it changes nothing.
    Offer(UIE_MOUSE_IN, 0, {2500, 2000}, AreaOf(foe));
    // The move still carries the enemy's area although the pointer reports a road here, so the two
    // compete and the enemy has to win.
    Offer(UIE_MOUSE_MOVE, 0, {2500, 2000}, AreaOf(foe));
    EXPECT_EQ(panel->cursorMode, PM_ATTACK);
    // Off the enemy, the same road point shows the move by road.
    Offer(UIE_MOUSE_OUT, 0, {2500, 2000}, AreaOf(foe));
    Offer(UIE_MOUSE_MOVE, 0, {2500, 2000});
    EXPECT_EQ(panel->cursorMode, PM_ROAD_POINT);
}

TEST_F(SabotageRoad, AMoveToARoadPointGoesByRoadWhereThePreviewFoundTheRouteAndStraightElsewhere)
{
    // The road point at (25000, 20000) lies under pixel (2500, 2000).
    TRoadPos roadPoint;
    roadPoint.edge = m_world->roads->Edges().front().get();
    roadPoint.index = 20;
    pointer.roads[{2500, 2000}] = roadPoint;

    // A unit more than 350 from any road: the preview finds no route, so the click walks the unit
    // straight to the road point.
    Offer(UIE_MOUSE_MOVE, 0, {2500, 2000});
    // The unit is at (10000, 10000), 10000 units from the road. The cursor shows the road point
    // all the same, so the cursor alone does not tell whether a route was found.
    EXPECT_EQ(panel->roadRouteValid, 0);
    EXPECT_EQ(panel->cursorMode, PM_ROAD_POINT);
    EXPECT_TRUE(Offer(UIE_MOUSE_CLICK, KEY_BUTTON_2, {2500, 2000}));
    ASSERT_EQ(Orders().size(), 1u);
    const TOD_Command straight = Orders()[0];
    EXPECT_EQ(straight.command, static_cast<uint32_t>(CMD_MOVE));
    EXPECT_FLOAT_EQ(straight.position[0], 25000.0f);
    EXPECT_FLOAT_EQ(straight.position[1], 20000.0f);
    EXPECT_EQ(straight.byRoad, 0);

    // Beside the road the route is found: MOVE by road to the road point.
    unit->SetPositionOnGround(10000.0f, 20200.0f);
    // The unit now stands 200 from the road, within the 350. The pointer move is offered again
    // because the preview is what looks for the route, and its earlier result belongs to the old
    // place.
    Offer(UIE_MOUSE_MOVE, 0, {2500, 2000});
    EXPECT_EQ(panel->roadRouteValid, 1);
    Offer(UIE_MOUSE_CLICK, KEY_BUTTON_2, {2500, 2000});
    ASSERT_EQ(Orders().size(), 2u);
    const TOD_Command move = Orders()[1];
    EXPECT_EQ(move.command, static_cast<uint32_t>(CMD_MOVE));
    EXPECT_FLOAT_EQ(move.position[0], 25000.0f);
    EXPECT_FLOAT_EQ(move.position[1], 20000.0f);
    // The same pixel and the same goal as the first click; the route found by the preview is what
    // turns byRoad from 0 to 1.
    EXPECT_EQ(move.byRoad, 1);
    EXPECT_EQ(move.forced, 1);
    EXPECT_EQ(move.append, 1);
}
} // namespace
