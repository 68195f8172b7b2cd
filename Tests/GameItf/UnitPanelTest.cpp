// The unit panel: the panel each unit gets with its kind, the orders its command buttons make
// for every owner (other side, inactive, falling, building, paused), the pause gate of the map
// and immediate messages, showing and hiding its screen on selection, the data block's button
// states and the multiselection blocks bound to the owner's units. Messages naming no entity or
// an entity of another kind make nothing.
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Order.h"
#include "Graphics/Cursor.h"
#include "Interface/IE_DeployGraph.h"
#include "Interface/ItfNames.h"
#include "UnitPanelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using UnitPanelTest::UnitPanelStage;

namespace
{
// What one order of a row must be.
struct TExpected
{
    uint32_t code = CMD_NONE;
    uint8_t append = 0;
    uint32_t deployKind = 0;
};

// The block of that name of a screen.
CItfBlock* BlockOf(CGraphicItf* screen, const std::string& name)
{
    return screen->MainBlock()->FindBlock(MakeNameKey(name.c_str()));
}
} // namespace

TEST_F(UnitPanelStage, EveryUnitKindGetsTheUnitPanelAndPlacesGetNoneYet)
{
    for (const char* script : {"K_GROUP", "K_DIVISION", "K_REGIMENT", "K_BATTALION", "K_EXPLORER"})
    {
        CEnt* unit = Unit(script);
        ASSERT_NE(unit, nullptr) << script;
        ASSERT_NE(unit->itfCtr, nullptr) << script;
        EXPECT_EQ(unit->itfCtr->KindCode(), EIC_UNIT) << script;
        EXPECT_EQ(unit->itfCtr->Owner(), unit) << script;
    }
    EXPECT_EQ(Panel(*Unit("K_BATTALION")).PanelScreen(), unitScreen);
    EXPECT_EQ(Panel(*Unit("K_GROUP")).PanelScreen(), multiScreen);
    EXPECT_EQ(CreateEntItfCtr(ENT_SUPPLY_DEPOT), nullptr);
    EXPECT_EQ(CreateEntItfCtr(-1), nullptr);
    EXPECT_EQ(CreateEntItfCtr(kEntKindCount), nullptr);
}

// Each row sends one command button to a unit set up as the row says: the orders the game
// receives (code, append byte, deployment), or none.
TEST_F(UnitPanelStage, PanelCommandsMakeTheirOrdersOnlyWhenTheGuardPasses)
{
    struct TCase
    {
        const char* name;
        int32_t command;
        const char* script;
        int32_t side;
        std::function<void(CEnt&, CGame&)> setUp;
        std::vector<TExpected> orders;
    };
    const auto nothing = [](CEnt&, CGame&) {};
    const auto stateOf = [](int32_t state, int32_t activity)
    {
        return [state, activity](CEnt& unit, CGame&)
        {
            Brain(unit).state.state = state;
            Brain(unit).state.activity = activity;
        };
    };
    const auto removed = [](CEnt& unit, CGame&) { unit.removed = 1; };
    const auto paused = [](CEnt&, CGame& g) { g.SetPaused(true); };
    const TCase cases[] = {
        {"STOP", ITFCMD_STOP, "K_BATTALION", SIDE_ALLIES, nothing, {{CMD_STOP, 0}}},
        {"HOLD appends", ITFCMD_HOLD, "K_BATTALION", SIDE_ALLIES, nothing, {{CMD_HOLD, 1}}},
        {"FORTIFY appends", ITFCMD_FORTIFY, "K_BATTALION", SIDE_ALLIES, nothing, {{CMD_FORTIFY, 1}}},
        {"GROUP_UNGROUP", ITFCMD_GROUP_UNGROUP, "K_BATTALION", SIDE_ALLIES, nothing, {{CMD_GROUP_UNGROUP, 0}}},
        {"REUNIFY", ITFCMD_REUNIFY, "K_DIVISION", SIDE_ALLIES, nothing, {{CMD_REUNIFY, 0}}},
        {"ARTILLERY_DEFEND appends",
         ITFCMD_ARTILLERY_DEFEND,
         "ARTILLERY",
         SIDE_ALLIES,
         nothing,
         {{CMD_ATTACKANY_STATIONARY, 1}}},
        {"FLEE", ITFCMD_FLEE, "K_BATTALION", SIDE_ALLIES, nothing, {{CMD_FLEE, 0}}},
        {"DEPLOY_SQUARE of a regiment",
         ITFCMD_DEPLOY_SQUARE,
         "K_REGIMENT",
         SIDE_ALLIES,
         nothing,
         {{CMD_DEPLOYMENT, 0, FORMATION_SQUARE}}},
        {"DEPLOY_DEFENSE of a regiment",
         ITFCMD_DEPLOY_DEFENSE,
         "K_REGIMENT",
         SIDE_ALLIES,
         nothing,
         {{CMD_DEPLOYMENT, 0, FORMATION_DEFENSE}}},
        {"DEPLOY_OFFENSE of a regiment",
         ITFCMD_DEPLOY_OFFENSE,
         "K_REGIMENT",
         SIDE_ALLIES,
         nothing,
         {{CMD_DEPLOYMENT, 0, FORMATION_OFFENSE}}},
        {"DEPLOY_COLUMN of a regiment",
         ITFCMD_DEPLOY_COLUMN,
         "K_REGIMENT",
         SIDE_ALLIES,
         nothing,
         {{CMD_DEPLOYMENT, 0, FORMATION_AHEAD}}},
        {"DEPLOY_VANGUARD of a regiment",
         ITFCMD_DEPLOY_VANGUARD,
         "K_REGIMENT",
         SIDE_ALLIES,
         nothing,
         {{CMD_DEPLOYMENT, 0, FORMATION_VANGUARD}}},
        {"DEPLOY_SUPPORT of a regiment",
         ITFCMD_DEPLOY_SUPPORT,
         "K_REGIMENT",
         SIDE_ALLIES,
         nothing,
         {{CMD_DEPLOYMENT, 0, FORMATION_SUPPORT}}},
        {"DEPLOY_SQUARE of a division", ITFCMD_DEPLOY_SQUARE, "K_DIVISION", SIDE_ALLIES, nothing, {}},
        {"DEPLOY_SUPPORT of a battalion", ITFCMD_DEPLOY_SUPPORT, "K_BATTALION", SIDE_ALLIES, nothing, {}},
        {"a unit of the other side", ITFCMD_STOP, "K_BATTALION", SIDE_AXIS, nothing, {}},
        {"a regiment of the other side", ITFCMD_DEPLOY_SQUARE, "K_REGIMENT", SIDE_AXIS, nothing, {}},
        {"an inactive unit", ITFCMD_STOP, "K_BATTALION", SIDE_ALLIES, removed, {}},
        {"a falling battalion", ITFCMD_STOP, "K_BATTALION", SIDE_ALLIES, stateOf(BST_FALLING, ACT_NONE), {}},
        {"a building battalion", ITFCMD_HOLD, "K_BATTALION", SIDE_ALLIES, stateOf(BST_IDLE, ACT_BUILDING), {}},
        {"a moving battalion", ITFCMD_HOLD, "K_BATTALION", SIDE_ALLIES, stateOf(BST_MOVE, ACT_MOVE), {{CMD_HOLD, 1}}},
        {"a battalion while paused", ITFCMD_STOP, "K_BATTALION", SIDE_ALLIES, paused, {}},
        {"a regiment while paused", ITFCMD_STOP, "K_REGIMENT", SIDE_ALLIES, paused, {{CMD_STOP, 0}}},
        {"a pointing command", ITFCMD_ATTACK, "K_BATTALION", SIDE_ALLIES, nothing, {}},
        {"EXPLORER_DEPLOY", ITFCMD_EXPLORER_DEPLOY, "K_BATTALION", SIDE_ALLIES, nothing, {}},
        {"a command no panel knows", ITFCMD_CLOSE, "K_BATTALION", SIDE_ALLIES, nothing, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        game = std::make_unique<CGame>(m_setup, link);
        CEnt* unit = Unit(c.script, 1000.0f, 1000.0f, c.side);
        ASSERT_NE(unit, nullptr);
        c.setUp(*unit, *game);
        Command(*unit, c.command);
        const std::vector<const TOD_Command*> orders = Orders();
        ASSERT_EQ(orders.size(), c.orders.size());
        for (size_t i = 0; i < orders.size(); ++i)
        {
            EXPECT_EQ(orders[i]->command, c.orders[i].code);
            EXPECT_EQ(orders[i]->entity, static_cast<uint32_t>(unit->Id()));
            EXPECT_EQ(orders[i]->append, c.orders[i].append);
            EXPECT_EQ(orders[i]->deployKind, c.orders[i].deployKind);
        }
    }
}

// The command buttons that wait for a map click enter their pointing mode with its cursor; an
// order button ends it again.
TEST_F(UnitPanelStage, PointingCommandsEnterTheirModeAndAnOrderEndsIt)
{
    CCursor cursor;
    const struct
    {
        int32_t command;
        uint32_t mode, cursorMode;
        uint8_t armed, justEntered;
    } cases[] = {
        {ITFCMD_ATTACK, PM_ATTACK, PM_ATTACK, 0, 1},
        {ITFCMD_ASSAULT, PM_ASSAULT, PM_ASSAULT, 0, 1},
        {ITFCMD_MOVE, PM_MOVE, PM_MOVE, 0, 1},
        {ITFCMD_MINE, PM_LAY_MINES, PM_LAY_MINES, 0, 1},
        {ITFCMD_SABOTAGE, PM_SABOTAGE, PM_SABOTAGE, 0, 1},
        {ITFCMD_REPAIR, PM_REPAIR, PM_REPAIR, 0, 1},
        {ITFCMD_BUILD_BRIDGE, PM_BUILD_BRIDGE, PM_BUILD_BRIDGE, 0, 1},
        {ITFCMD_ARTILLERY_BOMB, PM_ARTILLERY_BOMB, PM_ATTACK, 0, 0},
        {ITFCMD_ARTILLERY_COVER, PM_ARTILLERY_COVER, PM_ARTILLERY_COVER, 0, 0},
        {ITFCMD_CHANGE_COMMANDER, PM_CHANGE_COMMANDER, PM_CHANGE_COMMANDER, 0, 0},
        {ITFCMD_EXPLORER_SETROUTE, PM_EXPLORER_ROUTE, PM_EXPLORER_ROUTE, 0, 0},
    };
    CEnt* unit = Unit("K_BATTALION", 1000.0f, 1000.0f);
    CEIC_Unit& panel = Panel(*unit);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ItfCommandName(c.command));
        panel.EndPointingMode();
        Command(*unit, c.command);
        EXPECT_EQ(panel.pointingMode, c.mode);
        EXPECT_EQ(panel.cursorMode, c.cursorMode);
        EXPECT_EQ(panel.armed, c.armed);
        EXPECT_EQ(panel.justEntered, c.justEntered);
    }
    panel.EndPointingMode();
    Command(*unit, ITFCMD_MOVE);
    Command(*unit, ITFCMD_HOLD);
    EXPECT_EQ(panel.pointingMode, PM_NONE);
    EXPECT_EQ(panel.cursorMode, PM_NONE);
    EXPECT_EQ(panel.armed, 1);
}

TEST(UnitPanelCursors, EachPointingModeShowsItsCursor)
{
    const int32_t expected[] = {0, 4, 4, 1, 5, 6, 7, 8, 1, 3, 3, 9, 10, 3, 11};
    for (uint32_t mode = 0; mode < kPointingModeCount; ++mode)
        EXPECT_EQ(PointingModeCursor(mode), expected[mode]) << mode;
    EXPECT_EQ(PointingModeCursor(kPointingModeCount), CURSOR_SELECT);
}

// The explorer route: a second EXPLORER_SETROUTE deploys the explorer and marks the frame's
// input as the panel's; any other button first stops the unit and ends the route.
TEST_F(UnitPanelStage, TheExplorerRouteDeploysOrIsCancelledByAnotherButton)
{
    CEnt* unit = Unit("K_BATTALION", 1000.0f, 1000.0f);
    Command(*unit, ITFCMD_EXPLORER_SETROUTE);
    EXPECT_FALSE(selection->PanelHandled());
    Command(*unit, ITFCMD_EXPLORER_SETROUTE);
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Orders()[0]->command, CMD_DEPLOYEXPLORER);
    EXPECT_EQ(Orders()[0]->append, 0);
    EXPECT_TRUE(selection->PanelHandled());
    EXPECT_EQ(Panel(*unit).pointingMode, PM_NONE);

    Command(*unit, ITFCMD_EXPLORER_SETROUTE);
    Command(*unit, ITFCMD_HOLD);
    ASSERT_EQ(Orders().size(), 3u);
    EXPECT_EQ(Orders()[1]->command, CMD_STOP);
    EXPECT_EQ(Orders()[2]->command, CMD_HOLD);
}

// While the game is paused, the map input (sub-id 1), the immediate attack and move (10, 11) and
// the explorer's return (14) are not handled; the panel's own messages (0, 2, 3, 4) are.
TEST_F(UnitPanelStage, WhilePausedOnlyThePanelsOwnMessagesAreHandled)
{
    CEnt* unit = Unit("K_BATTALION", 1000.0f, 1000.0f);
    CEnt* enemy = Unit("K_BATTALION", 3000.0f, 1000.0f, SIDE_AXIS);
    const TItfEvent event{UIE_MOUSE_MOVE, 0, 0, 10, 10, 0};
    const TVec2 to{5000.0f, 6000.0f};
    for (bool paused : {true, false})
    {
        SCOPED_TRACE(paused ? "paused" : "running");
        game = std::make_unique<CGame>(m_setup, link);
        game->SetPaused(paused);
        TItfSelectionData offered{7, &event, nullptr};
        Send(unit->Id(), MSG_INPUT_EVENT_SELECTED, &offered);
        EXPECT_EQ(offered.consumed, paused ? 7 : 0) << "the map input's answer is written back";
        Send(unit->Id(), MSG_ATTACK_IMMEDIATE, nullptr, enemy->Id());
        Send(unit->Id(), MSG_MOVE_IMMEDIATE, const_cast<TVec2*>(&to));
        if (paused)
        {
            EXPECT_TRUE(Orders().empty());
            continue;
        }
        const std::vector<const TOD_Command*> orders = Orders();
        ASSERT_EQ(orders.size(), 4u);
        EXPECT_EQ(orders[0]->command, CMD_STOP);
        EXPECT_EQ(orders[1]->command, CMD_ATTACK_RANGE);
        EXPECT_EQ(orders[1]->target, static_cast<uint32_t>(enemy->Id()));
        EXPECT_EQ(orders[1]->append, 1);
        EXPECT_EQ(orders[2]->command, CMD_STOP);
        EXPECT_EQ(orders[3]->command, CMD_MOVE);
        EXPECT_EQ(orders[3]->position[0], to.x);
        EXPECT_EQ(orders[3]->position[1], to.y);
        EXPECT_EQ(orders[3]->forced, 1);
        EXPECT_EQ(orders[3]->byRoad, 0);
        EXPECT_EQ(orders[3]->append, 1);
    }
    game->SetPaused(true);
    Command(*unit, ITFCMD_SELECT);
    EXPECT_EQ(selection->GetSingleEntity(), unit) << "SELECT is a panel command: handled while paused";
}

// Messages with no data, naming no entity, or naming an entity that is not a unit make nothing
// and never crash.
TEST_F(UnitPanelStage, MessagesNamingNoUnitMakeNothing)
{
    CEnt* unit = Unit("K_BATTALION", 1000.0f, 1000.0f);
    CEnt* city = Unit("K_CITY", 2000.0f, 1000.0f, SIDE_AXIS);
    CEnt* depot = Unit("K_SUPPLY_DEPOT", 3000.0f, 1000.0f, SIDE_AXIS);
    ASSERT_TRUE(city && depot);
    const TItfEvent event{UIE_MOUSE_MOVE, 0, 0, 10, 10, 0};
    TItfSelectionData noEvent{7, nullptr, nullptr};
    TItfInputData noInput{nullptr, nullptr};
    for (int32_t target : {-1, 999999, city->Id(), unit->Id()})
        Send(unit->Id(), MSG_ATTACK_IMMEDIATE, nullptr, target);
    Send(unit->Id(), MSG_MOVE_IMMEDIATE, nullptr);
    Send(unit->Id(), MSG_INTERFACE, nullptr);
    Send(unit->Id(), MSG_INPUT_EVENT_SELECTED, nullptr);
    Send(unit->Id(), MSG_INPUT_EVENT_SELECTED, &noEvent);
    Send(unit->Id(), MSG_INPUT_EVENT, nullptr);
    Send(unit->Id(), MSG_INPUT_EVENT, &noInput);
    Send(999999, MSG_INTERFACE, nullptr);
    TItfSelectionData offered{7, &event, nullptr};
    Send(depot->Id(), MSG_INPUT_EVENT_SELECTED, &offered);
    EXPECT_EQ(noEvent.consumed, 7);
    EXPECT_EQ(offered.consumed, 7) << "an entity without a panel hears nothing";
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(UnitOfId(city->Id()), nullptr);
    EXPECT_EQ(UnitOfId(-5), nullptr);
    EXPECT_EQ(UnitOfId(unit->Id()), unit);
}

// Selected, the panel shows its screen for its owner; deselected it hides it, but only while the
// owner still holds it. A unit's panel deleted with it gives the screen back.
TEST_F(UnitPanelStage, SelectionShowsThePanelScreenAndDeselectionHidesIt)
{
    CEnt* first = Unit("K_BATTALION", 1000.0f, 1000.0f);
    CEnt* second = Unit("K_BATTALION", 1200.0f, 1000.0f);
    const int32_t refs = unitScreen->RefCount();
    Send(first->Id(), MSG_SELECTED, nullptr);
    EXPECT_TRUE(unitScreen->IsShown());
    EXPECT_EQ(unitScreen->OwnerId(), first->Id());
    EXPECT_EQ(Panel(*first).armed, 1);
    EXPECT_EQ(Panel(*first).highlighted, 1);

    Send(second->Id(), MSG_SELECTED, nullptr);
    Send(first->Id(), MSG_UNSELECTED, nullptr);
    EXPECT_TRUE(unitScreen->IsShown()) << "the first unit no longer holds the screen";
    EXPECT_EQ(unitScreen->OwnerId(), second->Id());
    EXPECT_EQ(Panel(*first).highlighted, 0);

    Send(second->Id(), MSG_UNSELECTED, nullptr);
    EXPECT_FALSE(unitScreen->IsShown());
    EXPECT_EQ(unitScreen->OwnerId(), -1);

    selection->SelectEntity(first);
    EXPECT_TRUE(unitScreen->IsShown()) << "the selection tells the panel";
    m_world->entities.remove_if([first](const std::unique_ptr<CEnt>& e) { return e.get() == first; });
    EXPECT_FALSE(unitScreen->IsShown()) << "the deleted unit's panel hid the screen it held";
    EXPECT_EQ(unitScreen->RefCount(), refs - 1);
}

// The data block: an own engineer battalion standing idle gets its engineer buttons; one of the
// other side, or building, keeps every order button disabled.
TEST_F(UnitPanelStage, TheDataBlockEnablesOnlyTheButtonsThatFitTheOwner)
{
    const auto commandOf = [](const std::vector<TPanelItemCommand>& list, const std::string& item)
    {
        int32_t last = -1;
        for (const TPanelItemCommand& c : list)
            if (c.item == item)
                last = c.command;
        return last;
    };
    CEnt* own = Unit("ENGINEERS", 1000.0f, 1000.0f);
    const std::vector<TPanelItemCommand> ownList = Panel(*own).DataBlockCommands();
    EXPECT_EQ(commandOf(ownList, "___PANEL_BATTALION"), ITFCMD_ACTIVATE);
    EXPECT_EQ(commandOf(ownList, "___PANEL_GROUP"), ITFCMD_DEACTIVATE);
    EXPECT_EQ(commandOf(ownList, "___PANELBUTTON_MINE"), ITFCMD_ACTIVATE);
    EXPECT_EQ(commandOf(ownList, "___PANELBUTTON_BRIDGE"), ITFCMD_ACTIVATE);
    EXPECT_EQ(commandOf(ownList, "___PANELBUTTON_ARTILLERY_BOMB"), ITFCMD_DISABLE);

    const char* orderItems[] = {"___PANELBUTTON_MINE",           "___PANELBUTTON_EXPLORER",
                                "___PANELBUTTON_ARTILLERY_BOMB", "___PANELBUTTON_SABOTAGE",
                                "___PANELBUTTON_REPAIR",         "___PANELBUTTON_DEFEND",
                                "___PANELBUTTON_COVER",          "___PANELBUTTON_BRIDGE",
                                "___PANELBUTTON_GROUP_UNGROUP",  "___PANEL_REMAININSSUPPLIESTIME"};
    CEnt* foreign = Unit("ENGINEERS", 2000.0f, 1000.0f, SIDE_AXIS);
    CEnt* building = Unit("ENGINEERS", 3000.0f, 1000.0f);
    Brain(*building).state.activity = ACT_BUILDING;
    for (CEnt* unit : {foreign, building})
    {
        const std::vector<TPanelItemCommand> list = Panel(*unit).DataBlockCommands();
        for (const char* item : orderItems)
            EXPECT_EQ(commandOf(list, item), ITFCMD_DISABLE) << item;
        EXPECT_EQ(commandOf(list, "___PANEL_BATTALION"), ITFCMD_ACTIVATE);
    }
}

// Every frame the panel of the selected unit sends its blocks' and buttons' states again only when
// what fits the unit changed; the shown screen asks for the values by itself.
TEST_F(UnitPanelStage, EachFrameTheDataBlockIsSentAgainOnlyWhenWhatFitsTheUnitChanged)
{
    CEnt* regiment = Unit("K_REGIMENT", 1000.0f, 1000.0f);
    CEnt* battalion = Unit("K_BATTALION", 1100.0f, 1000.0f);
    selection->SelectEntity(battalion);
    ASSERT_EQ(unitScreen->OwnerId(), battalion->Id());
    // The select-regiment block, switched off for a battalion without a regiment, is turned on
    // by hand: a state sent again would turn it off.
    CItfBlock* select = BlockOf(unitScreen, "_SELECT_REGIMENT");
    select->SetOwnerId(battalion->Id());
    select->SetVisible(true);
    ASSERT_TRUE(select->IsShown());
    for (int frame = 0; frame < 3; ++frame)
        Panel(*battalion).Refresh();
    EXPECT_TRUE(select->IsShown()) << "nothing changed, nothing sent";

    select->SetVisible(false);
    regiment->childIds = {battalion->Id()};
    Panel(*battalion).Refresh();
    EXPECT_TRUE(select->IsShown()) << "the battalion joined a regiment: its block is sent on";
}

// The multiselection blocks: a regiment binds its first regiment block and the battalion blocks
// under it to its battalions, the select-division block to its division and its deploy buttons
// to itself; the unused blocks are hidden with owner -1.
TEST_F(UnitPanelStage, ARegimentBindsItsBlocksToItsBattalionsAndDivision)
{
    CEnt* division = Unit("K_DIVISION", 900.0f, 1000.0f);
    CEnt* regiment = Unit("K_REGIMENT", 1000.0f, 1000.0f);
    CEnt* first = Unit("K_BATTALION", 1100.0f, 1000.0f);
    CEnt* second = Unit("K_BATTALION", 1200.0f, 1000.0f);
    division->childIds = {regiment->Id()};
    regiment->childIds = {first->Id(), second->Id()};

    Send(regiment->Id(), MSG_SELECTED, nullptr);
    CItfBlock* slot = BlockOf(unitScreen, "_REGIMENT_0");
    EXPECT_EQ(slot->OwnerId(), regiment->Id());
    EXPECT_EQ(slot->FindBlock(MakeNameKey("_BATALLION_0"))->OwnerId(), first->Id());
    EXPECT_EQ(slot->FindBlock(MakeNameKey("_BATALLION_1"))->OwnerId(), second->Id());
    EXPECT_EQ(slot->FindBlock(MakeNameKey("_BATALLION_2"))->OwnerId(), -1);
    EXPECT_FALSE(slot->FindBlock(MakeNameKey("_BATALLION_2"))->IsShown());
    EXPECT_EQ(BlockOf(unitScreen, "_SELECT_DIVISION")->OwnerId(), division->Id());
    EXPECT_EQ(BlockOf(unitScreen, "_DEPLOY_BUTTONS_BLOCK")->OwnerId(), regiment->Id());
    EXPECT_EQ(BlockOf(unitScreen, "_SELECT_REGIMENT")->OwnerId(), -1);
    EXPECT_EQ(BlockOf(unitScreen, "_REGIMENT_1")->OwnerId(), -1);
    EXPECT_FALSE(BlockOf(unitScreen, "_REGIMENT_1")->IsShown());

    // The division: its regiment's block, the reunify block while it holds active units.
    Send(regiment->Id(), MSG_UNSELECTED, nullptr);
    Send(division->Id(), MSG_SELECTED, nullptr);
    EXPECT_EQ(BlockOf(unitScreen, "_REGIMENT_0")->OwnerId(), regiment->Id());
    EXPECT_EQ(BlockOf(unitScreen, "_REUNIFY")->OwnerId(), division->Id());
    EXPECT_EQ(BlockOf(unitScreen, "_SELECT_DIVISION")->OwnerId(), -1);
    EXPECT_EQ(BlockOf(unitScreen, "_DEPLOY_BUTTONS_BLOCK")->OwnerId(), -1);

    // A battalion: its regiment and that regiment's division.
    Send(division->Id(), MSG_UNSELECTED, nullptr);
    Send(first->Id(), MSG_SELECTED, nullptr);
    EXPECT_EQ(BlockOf(unitScreen, "_SELECT_REGIMENT")->OwnerId(), regiment->Id());
    EXPECT_EQ(BlockOf(unitScreen, "_SELECT_DIVISION")->OwnerId(), division->Id());
    EXPECT_EQ(BlockOf(unitScreen, "_REGIMENT_0")->OwnerId(), -1);
}

// The regiment's panel draws its formation record: the leader at the front, the others where the
// formation puts them, redrawn when the formation changes; a battalion's panel answers none.
TEST_F(UnitPanelStage, TheRegimentsPanelDrawsWhereItsBattalionsStand)
{
    CEnt* regiment = Unit("K_REGIMENT", 1000.0f, 1000.0f);
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Unit("K_BATTALION", 1100.0f + 100.0f * static_cast<float>(i), 1000.0f)->Id());
    auto& brain = dynamic_cast<CBR_Group&>(*regiment->brain);
    brain.AdoptChildren(ids);
    ASSERT_EQ(brain.MemberIds().size(), 3u);
    brain.SetFormation(FORMATION_VANGUARD);

    Send(regiment->Id(), MSG_SELECTED, nullptr);
    auto* graph =
        dynamic_cast<CIE_DeployGraph*>(BlockOf(unitScreen, "___PANEL_GROUP")->FindElem(MakeNameKey("___DEPLOY_GRAPH")));
    ASSERT_NE(graph, nullptr);
    graph->Update();
    const std::vector<TScreenRect> vanguard = graph->Markers();
    ASSERT_EQ(vanguard.size(), 3u);
    // The leader ahead of the two others, one to each side of it.
    EXPECT_LT(vanguard[0].y, vanguard[1].y);
    EXPECT_EQ(vanguard[1].y, vanguard[2].y);
    EXPECT_LT(vanguard[1].x, vanguard[0].x);
    EXPECT_GT(vanguard[2].x, vanguard[0].x);

    brain.SetFormation(FORMATION_AHEAD);
    graph->Update();
    const std::vector<TScreenRect> ahead = graph->Markers();
    ASSERT_EQ(ahead.size(), 3u);
    EXPECT_EQ(ahead[0].y, ahead[1].y) << "abreast: all in one row";
    EXPECT_EQ(ahead[1].y, ahead[2].y);

    Send(regiment->Id(), MSG_UNSELECTED, nullptr);
    Send(ids[0], MSG_SELECTED, nullptr);
    graph->Update();
    EXPECT_TRUE(graph->Markers().empty());
}

// A group shows its units in the sixteen battalion blocks, in order; the others are hidden.
TEST_F(UnitPanelStage, AGroupBindsItsUnitsToTheBattalionBlocks)
{
    CEnt* group = Unit("K_GROUP", 1000.0f, 1000.0f);
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Unit("K_BATTALION", 1100.0f + 100.0f * static_cast<float>(i), 1000.0f)->Id());
    // The group's brain holds the units the selection gave it.
    group->brain->ReceiveOrder(
        *NewCmdSetMultisel(static_cast<uint32_t>(group->Id()), std::vector<uint32_t>(ids.begin(), ids.end())));
    Send(group->Id(), MSG_SELECTED, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        CItfBlock* block = BlockOf(multiScreen, "_BAT_" + std::to_string(i));
        EXPECT_EQ(block->OwnerId(), i < 3 ? ids[static_cast<size_t>(i)] : -1) << i;
        EXPECT_EQ(block->IsShown(), i < 3) << i;
    }
}

// The panel screens' elements ask the unit for their values: the panel answers from the unit's
// panel texts by the data id's kind; an id the unit has no value for stays unanswered. The
// entity's own info request (naming no element) still reaches the game entity.
TEST_F(UnitPanelStage, TheScreensDataRequestsAreAnsweredFromTheUnitsValues)
{
    CEnt* unit = Unit("K_BATTALION", 1000.0f, 1000.0f);
    unit->name = "1st Rifles";
    dynamic_cast<CGE_Battalion&>(*unit->gameEntity).effectiveness = 0.625f;
    constexpr int32_t kElement = 77;
    const auto ask = [&](const char* dataId)
    {
        TItfMsgData request = MakeItfDataRequest(FindDataId(dataId));
        SendNodeMessage(unit->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, kElement, &request);
        return request;
    };
    const TItfMsgData effectiveness = ask("EFECTIVENESS_PERC");
    EXPECT_EQ(effectiveness.data.answered, 1);
    EXPECT_FLOAT_EQ(effectiveness.data.value.f, 0.625f);
    const TItfMsgData name = ask("NAME");
    ASSERT_EQ(name.data.answered, 1);
    EXPECT_STREQ(name.data.value.text, "1st Rifles");
    EXPECT_EQ(ask("MAX_UNITS").data.answered, 1);
    EXPECT_EQ(ask("GAME_NAME").data.answered, 0);

    TInfoTextRequest info;
    SendNodeMessage(unit->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &info);
    EXPECT_STREQ(info.text, "1st Rifles");
}
