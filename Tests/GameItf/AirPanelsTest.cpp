// The airfield, air group and place panels on entities of a small world, with a
// running game that records the orders they submit: the sub-panels bound to the
// airfield's groups (a third block hidden), the launch aimed at the clicked
// entity or at the ground (an airfield counts as ground), targets refused off
// the map and over water for paratroopers, the pause gate, LAUNCH from the air
// group's panel, and the place panels' click, which waits for a pending order.
#include "Game/Itf/EIC_Airfield.h"
#include "Game/Itf/EIC_Places.h"

#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "OrderRecorder.h"
#include "SelectionFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using TestSupport::Crlf;

// A screen whose main block holds sub-blocks of the given names.
std::string ScreenWithBlocks(const std::vector<std::string>& names)
{
    // The opening text leaves the bracket, the main block and the sub-block list open, and the
    // return line closes them in reverse order. Each name adds one complete block in between, so
    // an empty list still gives a balanced script.
    std::string text = "[\n.MAINBLOCK\n{\n.SIZE (400 300)\n.SUB_BLOCKS\n(\n";
    for (const std::string& name : names)
        text += "{\n.NAME \"" + name + "\"\n.SIZE (100 100)\n}\n";
    return Crlf(text + ")\n}\n]\n");
}

// The airfield panel with the ground under the cursor given by the test (the
// program's picks it through the graphics manager's camera).
class CTestAirfieldPanel final : public CEIC_Airfield
{
public:
    // Left empty, the pick fails as if the cursor were over no ground; tests set it before each
    // event they send.
    std::optional<TVec3> ground;

protected:
    bool GroundAt(const TItfEvent&, TVec3& out) const override
    {
        // The output is written only on success, so a failed pick leaves the caller's vector as it
        // was.
        if (ground)
            out = *ground;
        return ground.has_value();
    }
};

// The default cursor position does not affect where a launch aims, because the test panel ignores
// the event and answers with its own ground point.
TItfEvent Event(int32_t type, int32_t key, int32_t x = 10, int32_t y = 20)
{
    TItfEvent event;
    event.type = type;
    event.key = key;
    event.x = x;
    event.y = y;
    return event;
}

class AirPanels : public SelectionTest::SelectionStage
{
protected:
    // The scripts, the screens and the global managers are put in place before the airfield is
    // placed and its panel opened. A fatal assertion in here keeps the test body from running, so
    // the tests can use the pointers set below without checking them again.
    void SetUp() override
    {
        SelectionStage::SetUp();
        WriteScript("AirGroup_USA", "AIRGROUP", "");
        WriteScript("AirGroup_GER", "AIRGROUP", "");
        g_pMultiSelection = selection.get();
        m_recorder = std::make_unique<TestSupport::COrderRecorder>(m_setup);
        // The global manager is replaced by the fixture's own, and the old pointer is kept so that
        // TearDown can put it back for other tests.
        m_previousItf = g_pItfManager;
        g_pItfManager = &m_itf;
        m_itf.CreateScreenList();
        // Three sub-blocks are one more than the panel binds to groups, which lets a test check
        // what becomes of the spare one.
        ASSERT_NE(m_itf.ScreenList()->LoadScreenFromText(
                      "PANEL_AIRFIELD",
                      ScreenWithBlocks({"_AIRGROUPSUBPANEL_1", "_AIRGROUPSUBPANEL_2", "_AIRGROUPSUBPANEL_3"})),
                  nullptr)
            << m_itf.ScreenList()->LastError();
        ASSERT_NE(m_itf.ScreenList()->LoadScreenFromText("PANEL_CITY", ScreenWithBlocks({"_CITY"})), nullptr);
        m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = m_world->terrainAttr->grid;
        // The cells are sized so that the grid spans 400000 units on each side; the refused "east
        // edge" target sits exactly on that limit.
        grid.cellWidth = grid.cellHeight = 400000.0f / TCellFlagGrid::kSize;
        // Cells are stored row by row, so the index is y * kSize + x. Only the cell containing
        // kWater gets the flag here.
        grid.cells[grid.WorldToCell(kWater.x, kWater.y).y * TCellFlagGrid::kSize +
                   grid.WorldToCell(kWater.x, kWater.y).x] = CEIC_Airfield::kWaterFlag;

        airfield = Place("K_AIRFIELD", 50000.0f, 60000.0f);
        ASSERT_NE(airfield, nullptr);
        // The test panel must be in place before Open is called on it. The entity owns it, and the
        // raw pointer taken below is valid only while this controller is neither replaced nor
        // destroyed.
        airfield->itfCtr = std::make_unique<CTestAirfieldPanel>();
        airfield->itfCtr->Open(airfield);
        panel = static_cast<CTestAirfieldPanel*>(airfield->itfCtr.get());
        airfieldBrain = dynamic_cast<CBR_Airfield*>(airfield->brain.get());
        ASSERT_NE(airfieldBrain, nullptr);
        // Group 1 is the second group, since indices start at 0. Several tests launch from it and
        // would dereference null without this check.
        ASSERT_NE(airfieldBrain->AirGroup(1), nullptr);
    }
    void TearDown() override
    {
        // The entities go first, while the interface manager, the selection and the recorder still
        // exist, so anything their destruction reaches through the globals is still there.
        m_world->entities.clear();
        m_areas.clear();
        g_pItfManager = m_previousItf;
        m_recorder.reset();
        g_pMultiSelection = nullptr;
        SelectionStage::TearDown();
    }

    // A world click area owned by an entity.
    CClickArea* AreaOf(const CEnt& entity)
    {
        // The fixture keeps ownership until TearDown. The returned pointer survives later calls
        // because a growing vector moves the unique_ptrs, not the areas they point to.
        m_areas.push_back(CClickArea::Create(CA_2D_BOX));
        m_areas.back()->SetOwner(CA_OWNER_WORLD, &entity);
        return m_areas.back().get();
    }
    // Offers an event as map input (sub-id 1); the consumed byte, or nothing when
    // not handled.
    std::optional<bool> MapInput(CEntItfCtr& target, const TItfEvent& event, CClickArea* area = nullptr)
    {
        TItfSelectionData data{0, &event, area};
        // The byte starts at 7 so that a result of false proves the handler wrote 0 itself and did
        // not merely leave the field alone.
        data.consumed = 7;
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = MSG_INPUT_EVENT_SELECTED;
        msg.data = &data;
        // An empty result means the message was refused altogether, which differs from false:
        // handled, but the event left for others. The pause test relies on this difference.
        if (!target.HandleMessage(msg))
            return std::nullopt;
        return data.consumed != 0;
    }
    // Sends panel input (sub-id 0); whether it was handled.
    static bool PanelInput(CEntItfCtr& target, const TItfEvent& event, CClickArea* area = nullptr)
    {
        // Panel input carries no consumed byte, so the handler's return value is all a test can
        // check.
        TItfInputData data{&event, area};
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = MSG_INPUT_EVENT;
        msg.data = &data;
        return target.HandleMessage(msg);
    }
    // Sends sub-id 2, 3 or a panel command (sub-id 4); whether it was handled.
    static bool Message(CEntItfCtr& target, int32_t kind, int32_t command = 0)
    {
        TItfMsgData data;
        data.command = command;
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = kind;
        // Only a panel command carries data; the selection messages are sent with a null pointer
        // and the command argument is then ignored. The data lives on the stack, so it is valid
        // only during the call.
        msg.data = kind == MSG_INTERFACE ? &data : nullptr;
        return target.HandleMessage(msg);
    }
    // The air group panel of group `number`, opened on its group.
    CEIC_Airgroup& GroupPanel(int32_t number)
    {
        // The number is the group's index from 0. Each call destroys the group's previous panel
        // and opens a new one, so a reference from an earlier call for the same group must not be
        // used afterwards.
        CEnt* group = airfieldBrain->AirGroup(number);
        group->itfCtr = std::make_unique<CEIC_Airgroup>();
        group->itfCtr->Open(group);
        return static_cast<CEIC_Airgroup&>(*group->itfCtr);
    }
    // The list accumulates over the whole test and is not emptied by reading it, so a test that
    // launches several times compares its size with a running count.
    const std::vector<TOD_Command>& Orders() { return m_recorder->Flush(); }

    static constexpr TVec3 kWater{100000.0f, 100000.0f, 0.0f};

    CEnt* airfield = nullptr;
    CTestAirfieldPanel* panel = nullptr;
    CBR_Airfield* airfieldBrain = nullptr;
    std::unique_ptr<TestSupport::COrderRecorder> m_recorder;
    CItfManager m_itf;
    CItfManager* m_previousItf = nullptr;
    CTerrainMap m_map;
    std::vector<std::unique_ptr<CClickArea>> m_areas;
};

TEST_F(AirPanels, TheFirstTwoSubPanelsShowTheFirstTwoGroupsAndAThirdBlockIsHidden)
{
    CEnt* third = Place("AirGroup_USA", 50000.0f, 60000.0f);
    ASSERT_NE(third, nullptr);
    // Index 2 is the first one past the two bound sub-panels. The arbitrary block id set below
    // makes the later check for -1 meaningful: it passes only if selecting the panel resets the
    // field.
    airfieldBrain->AdoptAirGroup(*third, 2);
    auto& thirdBrain = dynamic_cast<CBR_AirGroup&>(*third->brain);
    thirdBrain.panelBlockId = 12345;

    ASSERT_TRUE(Message(*panel, MSG_SELECTED));
    CGraphicItf* screen = panel->Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsShown());
    EXPECT_EQ(screen->OwnerId(), airfield->Id());
    for (int32_t number = 1; number <= 3; ++number)
    {
        SCOPED_TRACE(number);
        // Block names count from 1 and groups from 0, so _AIRGROUPSUBPANEL_1 belongs to
        // AirGroup(0) and _AIRGROUPSUBPANEL_3 to the adopted group.
        CItfBlock* block =
            screen->MainBlock()->FindBlock(MakeNameKey(("_AIRGROUPSUBPANEL_" + std::to_string(number)).c_str()));
        ASSERT_NE(block, nullptr);
        CEnt* group = airfieldBrain->AirGroup(number - 1);
        const auto& brain = dynamic_cast<const CBR_AirGroup&>(*group->brain);
        if (number <= CEIC_Airfield::kBoundSubPanels)
        {
            // The link runs both ways: the block is owned by the group's entity, and the group's
            // brain remembers the block's id.
            EXPECT_EQ(block->OwnerId(), group->Id());
            EXPECT_TRUE(block->IsShown());
            EXPECT_EQ(brain.panelBlockId, block->Id());
        }
        else
        {
            EXPECT_EQ(block->OwnerId(), -1);
            EXPECT_FALSE(block->IsShown());
            EXPECT_EQ(brain.panelBlockId, -1) << "the third group's brain is given no block";
        }
    }

    // Unselecting hides the screen and also releases its owner, so the shared screen does not stay
    // tied to this airfield.
    ASSERT_TRUE(Message(*panel, MSG_UNSELECTED));
    EXPECT_FALSE(screen->IsShown());
    EXPECT_EQ(screen->OwnerId(), -1);
}

// One launch: the click (map input, or panel input on the airfield itself),
// what is under the cursor, and where the AIR_ATTACK order aims (none when
// nothing is submitted).
struct TLaunchCase
{
    const char* name;
    // True sends the click through PanelInput, which reports no consumed byte; the consumed field
    // is then not checked.
    bool onPanel;
    enum ETarget
    {
        NOTHING,
        OWN_AIRFIELD,
        OTHER_AIRFIELD,
        BATTALION,
        ITF_ELEMENT
    } target;
    std::optional<TVec3> ground;
    // The expected order position in world units; an empty value means the click must submit no
    // order.
    std::optional<TVec2> aim;
    bool consumed;
};

TEST_F(AirPanels, ALaunchAimsAtTheClickedEntityOrAtTheGroundForAnAirfieldOrNothing)
{
    CEnt* other = Place("K_AIRFIELD", 200000.0f, 210000.0f, SIDE_AXIS);
    CEnt* unit = Battalion(70000.0f, 80000.0f, SIDE_AXIS);
    ASSERT_TRUE(other && unit);
    // This point differs from the positions of the battalion and the other airfield, so the
    // order's position shows which one was used. Its height does not appear in the expected aim.
    const TVec3 ground{61000.0f, 62000.0f, 5.0f};
    const TLaunchCase cases[] = {
        {"ground", false, TLaunchCase::NOTHING, ground, TVec2{61000.0f, 62000.0f}, true},
        {"another airfield", false, TLaunchCase::OTHER_AIRFIELD, ground, TVec2{61000.0f, 62000.0f}, true},
        {"a battalion", false, TLaunchCase::BATTALION, ground, TVec2{70000.0f, 80000.0f}, true},
        {"a battalion without a ground pick", false, TLaunchCase::BATTALION, std::nullopt, TVec2{70000.0f, 80000.0f},
         true},
        {"nothing without a ground pick", false, TLaunchCase::NOTHING, std::nullopt, std::nullopt, true},
        {"an interface element", false, TLaunchCase::ITF_ELEMENT, ground, std::nullopt, false},
        {"the airfield's own area", true, TLaunchCase::OWN_AIRFIELD, ground, TVec2{61000.0f, 62000.0f}, true},
    };
    // Counts the orders expected so far, because the recorder's list keeps those of the earlier
    // cases.
    size_t sent = 0;
    for (const TLaunchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        panel->ground = c.ground;
        // A successful launch ends the pointing mode, so each case arms it again. The command goes
        // to the group's panel, yet it is the airfield's panel that enters launch mode.
        ASSERT_TRUE(Message(GroupPanel(1), MSG_INTERFACE, ITFCMD_LAUNCH));
        ASSERT_EQ(panel->PointingMode(), CEIC_Airfield::kModeLaunch);
        CClickArea* area = nullptr;
        if (c.target == TLaunchCase::OWN_AIRFIELD)
            area = AreaOf(*airfield);
        else if (c.target == TLaunchCase::OTHER_AIRFIELD)
            area = AreaOf(*other);
        else if (c.target == TLaunchCase::BATTALION)
            area = AreaOf(*unit);
        else if (c.target == TLaunchCase::ITF_ELEMENT)
        {
            // The area still refers to the battalion and only the owner kind changes, so this case
            // differs from the battalion case by that field alone. The click is then left
            // unconsumed and nothing is ordered.
            area = AreaOf(*unit);
            area->ownerKind = CA_OWNER_ELEMENT;
        }
        const TItfEvent click = Event(UIE_MOUSE_CLICK, KEY_BUTTON_1);
        if (c.onPanel)
            EXPECT_TRUE(PanelInput(*panel, click, area));
        else
            EXPECT_EQ(MapInput(*panel, click, area), std::optional<bool>(c.consumed));
        const std::vector<TOD_Command>& orders = Orders();
        // Without an order the launch mode may still be on, so it is ended by hand before the next
        // case.
        if (!c.aim)
        {
            EXPECT_EQ(orders.size(), sent);
            panel->EndPointingMode();
            continue;
        }
        ASSERT_EQ(orders.size(), ++sent);
        const TOD_Command& order = orders.back();
        EXPECT_EQ(order.command, CMD_AIR_ATTACK);
        // The order is addressed to the group that launches, not to the airfield whose panel took
        // the click.
        EXPECT_EQ(order.entity, static_cast<uint32_t>(airfieldBrain->AirGroup(1)->Id()));
        EXPECT_EQ(order.position[0], c.aim->x);
        EXPECT_EQ(order.position[1], c.aim->y);
        EXPECT_EQ(order.append, 0);
        EXPECT_EQ(order.prepare, 1);
        // Even a click on a battalion gives target 0: the order carries the battalion's position
        // at that moment, 70000 and 80000, and no reference to the unit.
        EXPECT_EQ(order.target, 0u);
        EXPECT_EQ(panel->PointingMode(), CEIC_Airfield::kModeNone);
        EXPECT_EQ(panel->CursorMode(), CEIC_Airfield::kModeNone);
    }
}

// The pointer-move test: where the cursor is, the active group's mission, and
// the mode it leaves.
struct TTargetCase
{
    const char* name;
    std::optional<TVec3> ground;
    int32_t mission;
    // The mode expected after one pointer move, for both the pointing mode and the cursor.
    int32_t mode;
};

TEST_F(AirPanels, TargetsOffTheMapOrOverWaterForParatroopersAreRefusedAndAClickThereOrdersNothing)
{
    // The limits are tested closely: -0.5 is already outside, and x = 400000 is refused, so the
    // upper edge does not belong to the map. The same water point is refused for paratroopers but
    // accepted for supplies, which shows that the mission decides.
    const TTargetCase cases[] = {
        {"on the map", TVec3{1000.0f, 1000.0f, 0.0f}, CBR_AirGroup::MISSION_ATTACK, CEIC_Airfield::kModeLaunch},
        {"west of the map", TVec3{-1.0f, 1000.0f, 0.0f}, CBR_AirGroup::MISSION_ATTACK, CEIC_Airfield::kModeRefused},
        {"south of the map", TVec3{1000.0f, -0.5f, 0.0f}, CBR_AirGroup::MISSION_ATTACK, CEIC_Airfield::kModeRefused},
        {"on the east edge", TVec3{400000.0f, 1000.0f, 0.0f}, CBR_AirGroup::MISSION_ATTACK,
         CEIC_Airfield::kModeRefused},
        {"no ground under the cursor", std::nullopt, CBR_AirGroup::MISSION_ATTACK, CEIC_Airfield::kModeRefused},
        {"water for paratroopers", kWater, CBR_AirGroup::MISSION_PARATROOPERS, CEIC_Airfield::kModeRefused},
        {"water for supplies", kWater, CBR_AirGroup::MISSION_SUPPLIES, CEIC_Airfield::kModeLaunch},
    };
    for (const TTargetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mission is set directly on the brain, without an order, so the recorder stays empty
        // for the check at the end of the loop.
        dynamic_cast<CBR_AirGroup&>(*airfieldBrain->AirGroup(0)->brain).mission = c.mission;
        ASSERT_TRUE(Message(GroupPanel(0), MSG_INTERFACE, ITFCMD_LAUNCH));
        panel->ground = c.ground;
        // A move is handled but not consumed, even when it changes the mode.
        EXPECT_EQ(MapInput(*panel, Event(UIE_MOUSE_MOVE, 0)), std::optional<bool>(false));
        EXPECT_EQ(panel->PointingMode(), c.mode);
        EXPECT_EQ(panel->CursorMode(), c.mode);
        if (c.mode != CEIC_Airfield::kModeRefused)
            continue;
        // A click on a refused target is not consumed, yet it still ends the launch, so the player
        // has to press LAUNCH again.
        EXPECT_EQ(MapInput(*panel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)), std::optional<bool>(false));
        EXPECT_EQ(panel->PointingMode(), CEIC_Airfield::kModeNone);
        EXPECT_TRUE(Orders().empty());
    }

    // Refusal is not final: x = -5 refuses the target, and the next move to (5, 5) restores the
    // launch mode without another LAUNCH.
    ASSERT_TRUE(Message(GroupPanel(0), MSG_INTERFACE, ITFCMD_LAUNCH));
    panel->ground = TVec3{-5.0f, 0.0f, 0.0f};
    MapInput(*panel, Event(UIE_MOUSE_MOVE, 0));
    panel->ground = TVec3{5.0f, 5.0f, 0.0f};
    MapInput(*panel, Event(UIE_MOUSE_MOVE, 0));
    EXPECT_EQ(panel->PointingMode(), CEIC_Airfield::kModeLaunch) << "back on the map, mode 1 returns";
}

TEST_F(AirPanels, TheSecondButtonEndsTheLaunchAndOtherGroupCommandsGoToTheGroupsBrain)
{
    CEIC_Airgroup& groupPanel = GroupPanel(1);
    ASSERT_TRUE(Message(groupPanel, MSG_INTERFACE, ITFCMD_LAUNCH));
    // The airfield's panel takes the active group from the panel that sent the command, here index
    // 1.
    EXPECT_EQ(panel->ActiveGroup(), 1);
    EXPECT_EQ(panel->PointingMode(), CEIC_Airfield::kModeLaunch);
    EXPECT_EQ(panel->CursorMode(), CEIC_Airfield::kModeLaunch);
    EXPECT_EQ(groupPanel.linkedId, airfield->Id());
    // The group's own panel handles a map click but does not consume it; aiming is the airfield
    // panel's work.
    EXPECT_EQ(MapInput(groupPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)), std::optional<bool>(false));

    EXPECT_EQ(MapInput(*panel, Event(UIE_KEY_DOWN, KEY_BUTTON_1)), std::optional<bool>(false));
    EXPECT_EQ(panel->PointingMode(), CEIC_Airfield::kModeLaunch) << "only the second button ends it";
    EXPECT_EQ(MapInput(*panel, Event(UIE_KEY_DOWN, KEY_BUTTON_2)), std::optional<bool>(true));
    EXPECT_EQ(panel->PointingMode(), CEIC_Airfield::kModeNone);

    ASSERT_TRUE(Message(groupPanel, MSG_INTERFACE, FindItfCommand("TOGGLE_MISSION_PARATROOPERS")));
    const std::vector<TOD_Command>& orders = Orders();
    // Exactly one order shows that starting and cancelling the launch submitted nothing. The
    // mission button becomes a set-value order instead of changing the brain directly.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].command, CMD_COMM_SET_VALUE);
    EXPECT_EQ(orders[0].value, static_cast<uint32_t>(CBR_AirGroup::MISSION_PARATROOPERS));
}

TEST_F(AirPanels, WhilePausedTheAirfieldTakesOnlyPanelInputAndSelectionAndTheGroupNothing)
{
    CEIC_Airgroup& groupPanel = GroupPanel(0);
    m_recorder->Game().SetPaused(true);
    // While paused the map event is not handled at all, hence the empty result and not false.
    EXPECT_EQ(MapInput(*panel, Event(UIE_KEY_DOWN, KEY_BUTTON_2)), std::nullopt);
    EXPECT_FALSE(Message(*panel, MSG_INTERFACE, ITFCMD_LAUNCH));
    EXPECT_FALSE(Message(groupPanel, MSG_INTERFACE, ITFCMD_LAUNCH));
    EXPECT_EQ(MapInput(groupPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)), std::nullopt);
    EXPECT_EQ(panel->PointingMode(), CEIC_Airfield::kModeNone);
    EXPECT_TRUE(Message(*panel, MSG_SELECTED));
    EXPECT_TRUE(panel->Screen()->IsShown());
    EXPECT_TRUE(PanelInput(*panel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)));
    EXPECT_EQ(selection->GetSingleEntity(), airfield) << "a click on the own airfield selects it";
    EXPECT_TRUE(Message(*panel, MSG_UNSELECTED));
}

TEST_F(AirPanels, AnEnemyAirfieldIsNotSelectedByAClick)
{
    CEnt* enemy = Place("K_AIRFIELD", 200000.0f, 210000.0f, SIDE_AXIS);
    ASSERT_NE(enemy, nullptr);
    // This panel is a local object and not the entity's controller, so it is destroyed at the end
    // of the test body, before TearDown clears the entities.
    CTestAirfieldPanel enemyPanel;
    enemyPanel.Open(enemy);
    // The click counts as handled although the enemy airfield stays unselected, so the return
    // value alone does not tell whether a selection took place.
    EXPECT_TRUE(PanelInput(enemyPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)));
    EXPECT_EQ(selection->Count(), 0u);
}

// A click on a city: the selection's pending orders and what the selection
// holds after.
TEST_F(AirPanels, APendingOrderBlocksTheCityClick)
{
    CEnt* city = Place("K_CITY", 30000.0f, 30000.0f);
    CEnt* unit = Battalion(31000.0f, 31000.0f);
    ASSERT_TRUE(city && unit);
    CEIC_City cityPanel;
    cityPanel.Open(city);
    ASSERT_NE(cityPanel.Screen(), nullptr);

    selection->SelectEntity(unit);
    // Submitting an order for the selected unit raises the pending count to 1, and that count is
    // what holds back the click below.
    SubmitOrder(NewCmd(static_cast<uint32_t>(unit->Id()), CMD_STOP));
    ASSERT_EQ(selection->PendingOrders(), 1);
    EXPECT_TRUE(PanelInput(cityPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)));
    EXPECT_EQ(selection->GetSingleEntity(), unit) << "the order's unit stays selected";
    EXPECT_FALSE(selection->PanelHandled());

    // The recorder does not carry out orders, so the test reports the execution itself with a
    // matching command; the count drops to 0 and clicks select again.
    selection->OrderExecuted(*NewCmd(static_cast<uint32_t>(unit->Id()), CMD_STOP));
    ASSERT_EQ(selection->PendingOrders(), 0);
    EXPECT_TRUE(PanelInput(cityPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_2)));
    EXPECT_EQ(selection->GetSingleEntity(), unit) << "only the first button selects";
    EXPECT_TRUE(PanelInput(cityPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)));
    EXPECT_EQ(selection->GetSingleEntity(), city);
    EXPECT_TRUE(selection->PanelHandled());

    // Map input does not concern a place panel: it is handled but left unconsumed, even with the
    // button that selects in panel input.
    EXPECT_EQ(MapInput(cityPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)), std::optional<bool>(false));
    EXPECT_TRUE(Message(cityPanel, MSG_SELECTED));
    EXPECT_TRUE(cityPanel.Screen()->IsShown());
    EXPECT_EQ(cityPanel.Screen()->OwnerId(), city->Id());
    EXPECT_TRUE(Message(cityPanel, MSG_UNSELECTED));
    EXPECT_FALSE(cityPanel.Screen()->IsShown());
}

TEST_F(AirPanels, APlacePanelOfAGroupSelectsTheGroupWithItsUnits)
{
    CEnt* first = Battalion(31000.0f, 31000.0f);
    CEnt* second = Battalion(31500.0f, 31000.0f);
    CEnt* group = Place("K_GROUP", 31000.0f, 31000.0f);
    ASSERT_TRUE(first && second && group);
    // The group's brain holds its units.
    group->brain->ReceiveOrder(*NewCmdSetMultisel(
        static_cast<uint32_t>(group->Id()), {static_cast<uint32_t>(first->Id()), static_cast<uint32_t>(second->Id())}));
    // The panel is opened on the group's entity and not on a bunker, so the click has to go by the
    // entity it was given. The group becomes the leader and both of its units are selected with
    // it.
    CEIC_Bunker bunkerPanel;
    bunkerPanel.Open(group);
    EXPECT_TRUE(PanelInput(bunkerPanel, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1)));
    EXPECT_EQ(selection->Leader(), group);
    EXPECT_TRUE(selection->IsSelected(first));
    EXPECT_TRUE(selection->IsSelected(second));
}
} // namespace
