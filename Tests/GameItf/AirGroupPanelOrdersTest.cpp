// An air group driven only through its airfield's panels, as a player's clicks drive it: the
// sub-panel's commands and the launch's map click submit orders, and each order the game sends
// is executed on the group as the lockstep delivers it. Sequences of mission changes keep every
// plane and every bomb, supply and paratrooper (the airfield's pools plus what the group holds
// stay what they were); a group emptied by a mission change never takes off; a flight with no
// plane left over the target turns home; a daily launch switched on in the evening waits for its
// hour the next morning.
#include "Game/Itf/EIC_Airfield.h"

#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Order.h"
#include "Game/WeatherMgr.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "OrderRecorder.h"
#include "SelectionFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The airfield panel with the ground under the cursor given by the test.
class CAirOrdersPanel final : public CEIC_Airfield
{
public:
    TVec3 ground;

protected:
    bool GroundAt(const TItfEvent&, TVec3& out) const override
    {
        out = ground;
        return true;
    }
};

// What the airfield and its group hold together, plane by plane and cargo by cargo.
struct TAirOrdersHoldings
{
    int32_t fighters, bombers, transporters, bombs, supplies, paratroopers;
    bool operator==(const TAirOrdersHoldings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TAirOrdersHoldings& h)
{
    return out << "fighters " << h.fighters << " bombers " << h.bombers << " transporters " << h.transporters
               << " bombs " << h.bombs << " supplies " << h.supplies << " paratroopers " << h.paratroopers;
}

// One step a player takes on the panel: a sub-panel command by name, a launch at a map point
// ("LAUNCH"), or game time passing ("RUN", seconds).
struct TAirOrdersStep
{
    const char* command;
    float x = 0.0f, y = 0.0f;
};

constexpr float kAirOrdersHomeX = 10000.0f, kAirOrdersHomeY = 10000.0f;

class AirGroupPanelOrders : public SelectionTest::SelectionStage
{
protected:
    void SetUp() override
    {
        SelectionStage::SetUp();
        WriteScript("AirGroup_USA", "AIRGROUP", "");
        WriteScript("AirGroup_GER", "AIRGROUP", "");
        m_strings.ParseTranslatedStrings("GROUP;Group\r\n");
        m_misc = g_dataTables.misc;
        g_dataTables.misc.bombsPerBomber = 4;
        g_dataTables.misc.suppliesPerTransporter = 1000;
        g_dataTables.misc.planesPerParatrooper = 3;
        g_dataTables.misc.airgroupBombingRadius = 800.0f;
        g_pMultiSelection = selection.get();
        m_recorder = std::make_unique<TestSupport::COrderRecorder>(m_setup);
        m_previousItf = g_pItfManager;
        g_pItfManager = &m_itf;
        m_itf.CreateScreenList();
        ASSERT_NE(m_itf.ScreenList()->LoadScreenFromText(
                      "PANEL_AIRFIELD", TestSupport::Crlf("[\n.MAINBLOCK\n{\n.SIZE (400 300)\n.SUB_BLOCKS\n(\n"
                                                          "{\n.NAME \"_AIRGROUPSUBPANEL_1\"\n.SIZE (100 100)\n}\n"
                                                          "{\n.NAME \"_AIRGROUPSUBPANEL_2\"\n.SIZE (100 100)\n}\n"
                                                          ")\n}\n]\n")),
                  nullptr)
            << m_itf.ScreenList()->LastError();
        m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = m_world->terrainAttr->grid;
        grid.cellWidth = grid.cellHeight = 100000.0f / TCellFlagGrid::kSize;
        SetClock("1944/12/20 - 10:00");
        m_world->weather = std::make_unique<CWeatherMgr>();
        ASSERT_EQ(m_world->weather->InitFromText("[ .ENTRY { .TIME \"1944/01/01 - 00:00\" .WEATHER CLEAR } ]"), 0);
        m_world->weather->Update({m_world->date});

        airfield = Place("K_AIRFIELD", kAirOrdersHomeX, kAirOrdersHomeY);
        ASSERT_NE(airfield, nullptr);
        airfield->itfCtr = std::make_unique<CAirOrdersPanel>();
        airfield->itfCtr->Open(airfield);
        panel = static_cast<CAirOrdersPanel*>(airfield->itfCtr.get());
        pools = dynamic_cast<CGE_Airfield*>(airfield->gameEntity.get());
        ASSERT_NE(pools, nullptr);
        pools->fightersRemaining = 30;
        pools->bombersRemaining = 30;
        pools->transportersRemaining = 40;
        pools->bombsCapacity = 1000;
        pools->suppliesCapacity = 100000;
        pools->paratroopers = 40;
        groupEnt = dynamic_cast<CBR_Airfield&>(*airfield->brain).AirGroup(0);
        ASSERT_NE(groupEnt, nullptr);
        group = dynamic_cast<CBR_AirGroup*>(groupEnt->brain.get());
        ASSERT_NE(group, nullptr);
        groupEnt->itfCtr = std::make_unique<CEIC_Airgroup>();
        groupEnt->itfCtr->Open(groupEnt);
        start = Holdings();
    }
    void TearDown() override
    {
        m_world->entities.clear();
        g_pItfManager = m_previousItf;
        m_recorder.reset();
        g_pMultiSelection = nullptr;
        g_dataTables.misc = m_misc;
        SelectionStage::TearDown();
    }

    void SetClock(const char* date) { ASSERT_EQ(m_world->date.Parse(date), 0); }

    TAirOrdersHoldings Holdings() const
    {
        return {pools->fightersRemaining + group->fighters,         pools->bombersRemaining + group->bombers,
                pools->transportersRemaining + group->transporters, pools->bombsCapacity + group->bombsOnBoard,
                pools->suppliesCapacity + group->suppliesOnBoard,   pools->paratroopers + group->paratroopersOnBoard};
    }

    // Sends a command to the group's sub-panel as its button does.
    void Press(int32_t command)
    {
        TItfMsgData data;
        data.command = command;
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = MSG_INTERFACE;
        msg.data = &data;
        ASSERT_TRUE(groupEnt->itfCtr->HandleMessage(msg));
    }
    // LAUNCH on the sub-panel, then a click on the ground at (x, y).
    void LaunchAt(float x, float y)
    {
        Press(ITFCMD_LAUNCH);
        ASSERT_EQ(panel->PointingMode(), CEIC_Airfield::kModeLaunch);
        panel->ground = {x, y, 0.0f};
        TItfEvent click;
        click.type = UIE_MOUSE_CLICK;
        click.key = KEY_BUTTON_1;
        TItfSelectionData data{0, &click, nullptr};
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = MSG_INPUT_EVENT_SELECTED;
        msg.data = &data;
        ASSERT_TRUE(panel->HandleMessage(msg));
    }
    // Executes on its entity every order submitted since the last call, in order.
    void Deliver()
    {
        const std::vector<TOD_Command>& sent = m_recorder->Flush();
        for (; m_delivered < sent.size(); ++m_delivered)
            if (CEnt* entity = FindEntityById(sent[m_delivered].entity); entity && entity->brain)
                entity->brain->ReceiveOrder(sent[m_delivered]);
    }
    // Moves the clock by `seconds` in ticks of `tick`; each take-off is noted with its date.
    void Run(float seconds, float tick = 60.0f)
    {
        for (float done = 0.0f; done < seconds; done += tick)
        {
            m_world->gameStep = tick;
            m_world->gameTime += tick;
            m_world->date.secondsOfDay += tick;
            m_world->date.Normalize();
            m_world->weather->Update({m_world->date});
            groupEnt->Update();
            for (int32_t entered : group->statesEntered)
                if (entered == CBR_AirGroup::ST_GOING_TO_TARGET)
                {
                    launches.push_back(m_world->date);
                    EXPECT_GT(group->fighters + group->bombers + group->transporters, 0) << "a launch with no plane";
                    EXPECT_GT(group->Planes()->PlaneCount(), 0);
                }
        }
    }
    // Plays one step and delivers its orders.
    void Play(const TAirOrdersStep& step)
    {
        const std::string command = step.command;
        if (command == "LAUNCH")
            LaunchAt(step.x, step.y);
        else if (command == "RUN")
            Run(step.x);
        else
        {
            const int32_t code = FindItfCommand(step.command);
            ASSERT_GE(code, 0) << command;
            Press(code);
        }
        Deliver();
    }

    CEnt* airfield = nullptr;
    CAirOrdersPanel* panel = nullptr;
    CGE_Airfield* pools = nullptr;
    CEnt* groupEnt = nullptr;
    CBR_AirGroup* group = nullptr;
    TAirOrdersHoldings start{};
    std::vector<TDate> launches;
    TMiscParams m_misc{};
    std::unique_ptr<TestSupport::COrderRecorder> m_recorder;
    size_t m_delivered = 0;
    CItfManager m_itf;
    CItfManager* m_previousItf = nullptr;
};

// A sequence of panel steps on the ground; after every mission change the airfield and its group
// hold together what they held at the start, and a group left without a plane has no target.
struct TMissionSequence
{
    const char* name;
    std::vector<TAirOrdersStep> steps;
};

TEST_F(AirGroupPanelOrders, MissionChangesGiveBackEveryPlaneWithItsCargo)
{
    const TMissionSequence sequences[] = {
        {"bombers and their bombs held in a supply mission",
         {{"TOGGLE_MISSION_SUPPLIES"},
          {"BOMBERS_UP"},
          {"BOMBERS_UP"},
          {"TRANSPORTERS_UP"},
          {"TRANSPORTERS_UP"},
          {"LAUNCH", 20000.0f, 10000.0f},
          {"TOGGLE_MISSION_PARATROOPERS"},
          {"TOGGLE_MISSION_ATTACK"}}},
        {"bombers and paratroopers held in a paratrooper mission",
         {{"TOGGLE_MISSION_PARATROOPERS"},
          {"TRANSPORTERS_UP"},
          {"BOMBERS_MAX"},
          {"FIGHTERS_UP"},
          {"TOGGLE_MISSION_SUPPLIES"}}},
        {"transporters held in the attack mission",
         {{"TRANSPORTERS_UP"}, {"TRANSPORTERS_UP"}, {"TOGGLE_MISSION_SUPPLIES"}, {"TOGGLE_MISSION_ATTACK"}}},
        {"the mission already chosen chosen again", {{"FIGHTERS_MAX"}, {"TOGGLE_MISSION_ATTACK"}}},
    };
    for (const TMissionSequence& sequence : sequences)
    {
        SCOPED_TRACE(sequence.name);
        Press(FindItfCommand("TOGGLE_MISSION_ATTACK"));
        Deliver();
        ASSERT_EQ(Holdings(), start);
        for (const TAirOrdersStep& step : sequence.steps)
        {
            SCOPED_TRACE(step.command);
            Play(step);
            EXPECT_EQ(Holdings(), start);
            if (std::string(step.command).rfind("TOGGLE_MISSION_", 0) != 0)
                continue;
            const bool empty = group->fighters + group->bombers + group->transporters == 0;
            EXPECT_EQ(empty, group->mission != CBR_AirGroup::MISSION_ATTACK) << "only the attack fills itself";
            EXPECT_EQ(group->bombsOnBoard, group->bombers * 4);
            EXPECT_EQ(group->targetSet, 0) << "the mission changed: a new target is chosen";
        }
    }
    EXPECT_TRUE(launches.empty());
}

// At night a bomber is added to a supply mission and the group is aimed (the launch waits for
// 05:00); the mission then changes and leaves the group empty: morning comes and no plane takes
// off, and the bomber and its bombs are back on the airfield.
TEST_F(AirGroupPanelOrders, AGroupEmptiedAtNightNeverTakesOff)
{
    SetClock("1944/12/20 - 02:00");
    for (const TAirOrdersStep& step : std::vector<TAirOrdersStep>{{"TOGGLE_MISSION_SUPPLIES"},
                                                                  {"BOMBERS_UP"},
                                                                  {"LAUNCH", 20000.0f, 10000.0f},
                                                                  {"TOGGLE_MISSION_PARATROOPERS"},
                                                                  {"RUN", 6.0f * 3600.0f}})
        Play(step);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(group->state, CBR_AirGroup::ST_IN_BASE_READY);
    EXPECT_EQ(group->targetSet, 0);
    EXPECT_EQ(Holdings(), start);

    // Refused the same way when asked directly, and an empty flight over its target turns home.
    group->targetSet = 1;
    group->oneShotArmed = 1;
    EXPECT_FALSE(group->IsLaunchDue());
    group->Launch();
    EXPECT_EQ(group->state, CBR_AirGroup::ST_IN_BASE_READY);
    CRepr_AirGroup& planes = *group->Planes();
    planes.CreatePlanes(0, 0, 0);
    planes.StartManoeuvres(0, 0);
    EXPECT_EQ(planes.AllFinished(), 1) << "no plane: the manoeuvre is over at once";
    group->state = CBR_AirGroup::ST_BOMBING;
    Run(60.0f);
    EXPECT_EQ(group->state, CBR_AirGroup::ST_RETURNING_TO_BASE);
}

// A morning raid flies and comes home; at 19:57 the daily launch is switched on: the group waits
// on the ground through the night and takes off the next day at its set hour (05:00).
TEST_F(AirGroupPanelOrders, ADailyLaunchSwitchedOnInTheEveningWaitsForTheMorning)
{
    Play({"TOGGLE_MISSION_ATTACK"});
    Play({"LAUNCH", 20000.0f, 10000.0f});
    Run(8.0f * 3600.0f, 60.0f);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].hour, 10u);
    ASSERT_EQ(group->state, CBR_AirGroup::ST_IN_BASE_READY);
    ASSERT_EQ(group->targetSet, 1) << "the fighters came home: the target is kept";
    Run((19.0f * 60.0f + 57.0f) * 60.0f - m_world->date.secondsOfDay, 60.0f);
    ASSERT_EQ(m_world->date.hour, 19u);
    ASSERT_EQ(m_world->date.minute, 57u);

    Play({"TOGGLE_PERIODIC"});
    ASSERT_EQ(group->periodic, 1);
    Run(12.0f * 3600.0f, 60.0f);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].day, 21u);
    EXPECT_EQ(launches[1].hour, 5u);
    EXPECT_LE(launches[1].minute, 1u);
}
} // namespace
