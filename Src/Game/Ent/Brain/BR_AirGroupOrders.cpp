// The air group's orders and its sub-panel: executed value orders change the group, the panel's
// commands become those orders, and the panel's data queries are answered.
#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Game.h"
#include "Game/Order.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <algorithm>

namespace
{
// The panel commands that choose each mission, and the flags that show it, by mission.
constexpr const char* kMissionCommands[CBR_AirGroup::kMissionCount] = {
    "TOGGLE_MISSION_ATTACK", "TOGGLE_MISSION_SUPPLIES", "TOGGLE_MISSION_PARATROOPERS"};
// Both lists are indexed by mission number, so their order must follow the MISSION_ values.
constexpr const char* kMissionFlags[CBR_AirGroup::kMissionCount] = {"MISSION_ATTACK", "MISSION_SUPPLIES",
                                                                    "MISSION_PARATROOPERS"};

// The mission a panel command chooses; -1 for any other command.
int32_t MissionOfCommand(int32_t command)
{
    for (int32_t m = 0; m < CBR_AirGroup::kMissionCount; ++m)
        if (command == FindItfCommand(kMissionCommands[m]))
            return m;
    return -1;
}

// The mission whose flag a data id asks for; -1 for any other id.
int32_t MissionOfFlag(int32_t dataId)
{
    for (int32_t m = 0; m < CBR_AirGroup::kMissionCount; ++m)
        if (dataId == FindDataId(kMissionFlags[m]))
            return m;
    return -1;
}

// A panel command that steps a value: its name, the value index and +1 or -1.
struct TStepCommand
{
    const char* name;
    uint32_t valueIndex;
    int32_t step;
};
// Only the sign of the step is used when the order is made. How many planes one step moves is
// decided in StartCommand(), when the order is carried out.
constexpr TStepCommand kStepCommands[] = {
    {"TIME_UP", CBR_AirGroup::kValueLaunchHour, 1},
    {"TIME_DOWN", CBR_AirGroup::kValueLaunchHour, -1},
    {"FIGHTERS_UP", CBR_AirGroup::kValueFighters, 1},
    {"FIGHTERS_DOWN", CBR_AirGroup::kValueFighters, -1},
    {"BOMBERS_UP", CBR_AirGroup::kValueBombers, 1},
    {"BOMBERS_DOWN", CBR_AirGroup::kValueBombers, -1},
    {"TRANSPORTERS_UP", CBR_AirGroup::kValueTransporters, 1},
    {"TRANSPORTERS_DOWN", CBR_AirGroup::kValueTransporters, -1},
};
} // namespace

void CBR_AirGroup::ReceiveOrder(const TOD_Command& command)
{
    StartCommand(command);
}

// Here orders actually change the group. The panel does not touch it directly, so a click and an
// order from elsewhere take the same path.
void CBR_AirGroup::StartCommand(const TOD_Command& command)
{
    // A paratrooper group gains and loses transporters in whole unit loads; in the other missions
    // they step one at a time.
    const int32_t perUnit = mission == MISSION_PARATROOPERS ? PlanesPerParatrooper() : 1;
    const uint32_t index = command.valueIndex;
    switch (command.command)
    {
    case CMD_AIR_ATTACK:
        SetTarget(command.position[0], command.position[1]);
        break;
    case CMD_INC_VALUE:
    case CMD_DEC_VALUE:
    {
        const bool up = command.command == CMD_INC_VALUE;
        // The hour is made signed before the step, so going down from 0 hands on -1 and not a huge
        // unsigned number.
        if (index == kValueLaunchHour)
            SetLaunchHour(static_cast<int32_t>(dailyLaunchDate.hour) + (up ? 1 : -1));
        else if (index >= kValueFighters && index <= kValueTransporters)
        {
            // Turns the value index into a plane type, which needs the three plane values to be
            // consecutive and in the same order as the types.
            const int32_t type = static_cast<int32_t>(index - kValueFighters);
            const int32_t count = type == PLANE_TRANSPORTER ? perUnit : 1;
            if (up)
                AssignPlanes(type, count);
            else
                ReleasePlanes(type, count);
        }
        break;
    }
    case CMD_COMM_SET_VALUE:
        // The count is limited while still unsigned, so an oversized value becomes kMaxPlanes
        // instead of turning negative in the cast. A mission number out of range is ignored.
        if (index >= kValueFighters && index <= kValueTransporters)
            SetPlaneCount(static_cast<int32_t>(index - kValueFighters),
                          static_cast<int32_t>(std::min<uint32_t>(command.value, kMaxPlanes)));
        else if (index == kValueMission && command.value < static_cast<uint32_t>(kMissionCount))
            ChangeMission(static_cast<int32_t>(command.value));
        break;
    case CMD_TOGGLE_VALUE:
        if (index == kValuePeriodic)
            TogglePeriodic();
        else if (index == kValueCyclic)
            ToggleCyclic();
        break;
    default:
        break;
    }
}

// Looks the id up among the texts, then the mission flags, then the numbers, and returns false
// without touching the data if none matches.
bool CBR_AirGroup::AnswerData(TItfMsgData& data) const
{
    const int32_t id = data.data.dataId;
    const CGE_Airfield* pools = Pools();
    const int32_t flagOf = MissionOfFlag(id);
    // The panel gets a pointer to the group's own text and not a copy, so it shows what the group
    // last wrote there.
    const struct
    {
        const char* name;
        const char* text;
    } texts[] = {{"LAUNCHTIME_HOURS", launchHourText},
                 {"LAUNCHTIME_MINS", launchMinuteText},
                 {"REMAININGTIME_HOURS", countdownHoursText},
                 {"REMAININGTIME_MINS", countdownMinutesText},
                 {"GROUP_NAME", groupName}};
    for (const auto& text : texts)
        if (id == FindDataId(text.name))
        {
            data.data.value.text = text.text;
            return true;
        }
    // Read afresh for each query. Without an airfield the three totals are answered as 0.
    const struct
    {
        const char* name;
        int32_t value;
    } values[] = {{"PERIODICLAUNCH", periodic},
                  {"CYCLICLAUNCH", cyclic},
                  {"NUMFIGHTERS_ASSIGNED", fighters},
                  {"NUMBOMBERS_ASSIGNED", bombers},
                  {"NUMTRANSPORTERS_ASSIGNED", transporters},
                  {"AIRGROUP_ID", groupNumber},
                  {"TOTALSUPPLIES", pools ? pools->suppliesCapacity : 0},
                  {"AIRGROUPSUPPLIES", suppliesOnBoard},
                  {"TOTALBOMBS", pools ? pools->bombsCapacity : 0},
                  {"AIRGROUPBOMBS", bombsOnBoard},
                  {"TOTALPARATROOPERS", pools ? pools->paratroopers : 0},
                  {"AIRGROUPPARATROOPERS", paratroopersOnBoard}};
    // Exactly one mission flag reads 1 at a time, because all of them are compared with the same
    // mission field.
    if (flagOf >= 0)
    {
        data.data.value.i = mission == flagOf ? 1 : 0;
        return true;
    }
    for (const auto& value : values)
        if (id == FindDataId(value.name))
        {
            data.data.value.i = value.value;
            return true;
        }
    return false;
}

// Turns a panel command into an order and changes nothing itself, hence const. The effect appears
// when the order comes back through ReceiveOrder(). Returns false for a command it does not know
// or when the group has no entity.
bool CBR_AirGroup::SubmitPanelCommand(int32_t command) const
{
    if (!owner)
        return false;
    const uint32_t entity = static_cast<uint32_t>(owner->Id());
    const int32_t chosen = MissionOfCommand(command);
    if (chosen >= 0)
    {
        SubmitOrder(NewCmdSetValue(entity, kValueMission, static_cast<uint32_t>(chosen)));
        return true;
    }
    for (const TStepCommand& step : kStepCommands)
        if (command == FindItfCommand(step.name))
        {
            SubmitOrder(step.step > 0 ? NewCmdIncValue(entity, step.valueIndex)
                                      : NewCmdDecValue(entity, step.valueIndex));
            return true;
        }
    if (command == FindItfCommand("TOGGLE_PERIODIC") || command == FindItfCommand("TOGGLE_CYCLIC"))
    {
        const uint32_t index = command == FindItfCommand("TOGGLE_PERIODIC") ? kValuePeriodic : kValueCyclic;
        SubmitOrder(NewCmdToggleValue(entity, index, 0));
        return true;
    }
    const CGE_Airfield* pools = Pools();
    // Without an airfield nothing is left to take, so the MAX commands ask for the number the
    // group already has.
    const int32_t fightersLeft = pools ? pools->fightersRemaining : 0;
    const int32_t bombersLeft = pools ? pools->bombersRemaining : 0;
    const int32_t transportersLeft = pools ? pools->transportersRemaining : 0;
    int32_t transportersMax = transporters + transportersLeft;
    if (mission == MISSION_PARATROOPERS)
    {
        // As many planes as the paratroopers fill, in whole loads, within the planes at hand and
        // the group's room.
        const int32_t perUnit = PlanesPerParatrooper();
        // Example with 2 planes per unit, 3 paratrooper units, 5 free transporters and 2 in the
        // group: 3 * 2 = 6 is more than 5, so it becomes 5 / 2 * 2 = 4, and the maximum is 2 + 4 =
        // 6. The product is 64 bits wide so that a large pool cannot overflow it.
        int64_t more = static_cast<int64_t>(pools ? std::max(0, pools->paratroopers) : 0) * perUnit;
        if (more > transportersLeft)
            more = transportersLeft / perUnit * perUnit;
        if (more > kMaxPlanes)
            more = kMaxPlanes / perUnit * perUnit;
        transportersMax = transporters + static_cast<int32_t>(more);
    }
    // These limits are worked out at the click and sent as fixed numbers. StartCommand() still
    // caps them at kMaxPlanes when the order is carried out.
    const struct
    {
        const char* name;
        uint32_t valueIndex;
        int32_t value;
    } sets[] = {{"FIGHTERS_MAX", kValueFighters, fighters + fightersLeft}, {"FIGHTERS_MIN", kValueFighters, 0},
                {"BOMBERS_MAX", kValueBombers, bombers + bombersLeft},     {"BOMBERS_MIN", kValueBombers, 0},
                {"TRANSPORTERS_MAX", kValueTransporters, transportersMax}, {"TRANSPORTERS_MIN", kValueTransporters, 0}};
    for (const auto& set : sets)
        if (command == FindItfCommand(set.name))
        {
            SubmitOrder(NewCmdSetValue(entity, set.valueIndex, static_cast<uint32_t>(std::max(0, set.value))));
            return true;
        }
    return false;
}

// Splits interface messages into data queries and panel commands; the rest go to the base class.
void CBR_AirGroup::ReceiveNodeMessage(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || !msg.data)
    {
        CBrain::ReceiveNodeMessage(msg);
        return;
    }
    TItfMsgData& data = *static_cast<TItfMsgData*>(msg.data);
    if (msg.scope == MSGSC_REQUEST_ITFDATA && data.command == ITFCMD_REQUEST_DATA)
    {
        // The answered mark is set only on success, so an id this group does not know is left
        // unanswered. Either way the message ends here and does not reach the base class.
        if (AnswerData(data))
            data.data.answered = 1;
        return;
    }
    // Interface messages of another scope are dropped without effect, as is a command that
    // SubmitPanelCommand() does not know.
    if (msg.scope == MSGSC_INTERFACE)
        SubmitPanelCommand(data.command);
}
