#include "Game/Ent/Brain/BR_AirGroup.h"

#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/EntItfCtr.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <algorithm>

namespace
{
// The sub-panel blocks that mark each mission, by mission.
constexpr const char* kMissionBlocks[CBR_AirGroup::kMissionCount] = {
    "___BLOCK_MISSION_ATTACK", "___BLOCK_MISSION_SUPPLIES", "___BLOCK_MISSION_PARATROOPERS"};
// The panel commands that choose each mission, and the flags that show it, by mission.
constexpr const char* kMissionCommands[CBR_AirGroup::kMissionCount] = {
    "TOGGLE_MISSION_ATTACK", "TOGGLE_MISSION_SUPPLIES", "TOGGLE_MISSION_PARATROOPERS"};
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
} // namespace

CBR_AirGroup::CBR_AirGroup()
{
    typeCode = BRAIN_AIRGROUP;
}

void CBR_AirGroup::ReceiveOrder(const TOD_Command& command)
{
    StartCommand(command);
}

void CBR_AirGroup::StartCommand(const TOD_Command& command)
{
    if (command.command == CMD_AIR_ATTACK)
    {
        missionTarget[0] = command.position[0];
        missionTarget[1] = command.position[1];
        targetSet = 1;
    }
    else if (command.command == CMD_COMM_SET_VALUE && command.valueIndex == kValueMission)
        ChangeMission(static_cast<int32_t>(command.value));
}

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
        const int32_t flagOf = MissionOfFlag(data.data.dataId);
        if (flagOf >= 0)
            data.data.value.i = mission == flagOf ? 1 : 0;
        else if (data.data.dataId == FindDataId("AIRGROUP_ID"))
            data.data.value.i = groupNumber;
        else
            return;
        data.data.answered = 1;
        return;
    }
    const int32_t chosen = MissionOfCommand(data.command);
    if (msg.scope == MSGSC_INTERFACE && chosen >= 0 && owner)
        SubmitOrder(NewCmdSetValue(static_cast<uint32_t>(owner->Id()), kValueMission, static_cast<uint32_t>(chosen)));
}

void CBR_AirGroup::AttachToAirfield(CEnt& airfield, int32_t number)
{
    homeAirfieldId = airfield.Id();
    groupNumber = number;
    if (!owner)
        return;
    // The group's panel (made with the entity, before it joined an airfield) links the airfield.
    if (owner->itfCtr)
        owner->itfCtr->linkedId = homeAirfieldId;
    owner->SetPositionOnGround(airfield.position.x, airfield.position.y);
    if (owner->gameEntity && airfield.gameEntity)
    {
        owner->gameEntity->SetFaction(airfield.gameEntity->side);
        owner->gameEntity->country = airfield.gameEntity->country;
    }
}

CEnt* CBR_AirGroup::HomeAirfield() const
{
    if (homeAirfieldId < 0)
        return nullptr;
    CEnt* airfield = FindEntityById(static_cast<uint32_t>(homeAirfieldId));
    return airfield && airfield->kind == ENT_AIRFIELD ? airfield : nullptr;
}

void CBR_AirGroup::SetPanelBlock(int32_t blockId)
{
    panelBlockId = blockId;
    UpdateMissionButtons();
}

void CBR_AirGroup::UpdateMissionButtons() const
{
    if (panelBlockId < 0)
        return;
    for (int32_t m = 0; m < kMissionCount; ++m)
    {
        TItfMsgData data;
        data.command = m == mission ? ITFCMD_ACTIVATE : ITFCMD_DEACTIVATE;
        data.name = MakeNameKey(kMissionBlocks[m]);
        SendNodeMessage(panelBlockId, MSGSC_INTERFACE, MSG_INTERFACE, owner ? owner->Id() : -1, &data);
    }
}

void CBR_AirGroup::ChangeMission(int32_t value)
{
    if (value < 0 || value >= kMissionCount)
        return;
    mission = value;
    UpdateMissionButtons();
}

void CBR_AirGroup::AssignPlanes(int32_t type, int32_t count)
{
    if (state != ST_IN_BASE_READY || count <= 0)
        return;
    int32_t* counts[3] = {&fighters, &bombers, &transporters};
    if (type >= PLANE_FIGHTER && type <= PLANE_TRANSPORTER)
        *counts[type] += std::min(count, kMaxPlanes - (fighters + bombers + transporters));
}

void CBR_AirGroup::ReleasePlanes(int32_t type, int32_t count)
{
    if (state != ST_IN_BASE_READY || count <= 0)
        return;
    int32_t* counts[3] = {&fighters, &bombers, &transporters};
    if (type >= PLANE_FIGHTER && type <= PLANE_TRANSPORTER)
        *counts[type] -= std::min(count, *counts[type]);
}

void CBR_AirGroup::SetTarget(float x, float y)
{
    if (fighters + bombers + transporters <= 0)
        return;
    missionTarget[0] = x;
    missionTarget[1] = y;
    targetSet = 1;
}

void CBR_AirGroup::Launch()
{
    state = ST_GOING_TO_TARGET;
}

void CBR_AirGroup::FillDefault()
{
    if (mission != MISSION_ATTACK)
        return;
    AssignPlanes(PLANE_BOMBER, 18);
    AssignPlanes(PLANE_FIGHTER, 18);
}

void CBR_AirGroup::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(mission));
    stream.WriteNodeRef(homeAirfieldId);
    stream.WriteU32(static_cast<uint32_t>(groupNumber));
    stream.WriteU8(targetSet);
    stream.WriteVec2(missionTarget);
    stream.WriteMarker();
}

void CBR_AirGroup::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    const uint32_t savedMission = stream.ReadU32();
    homeAirfieldId = static_cast<int32_t>(stream.ReadU32());
    groupNumber = static_cast<int32_t>(stream.ReadU32());
    targetSet = stream.ReadU8() != 0 ? 1 : 0;
    stream.ReadVec2(missionTarget);
    stream.ReadMarker();
    if (savedMission >= static_cast<uint32_t>(kMissionCount))
    {
        stream.error = 1;
        return;
    }
    mission = static_cast<int32_t>(savedMission);
}
