#include "Game/Ent/Brain/BR_Airfield.h"

#include "Base/Log.h"
#include "Base/NameTables.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <cstdio>

const char* AirGroupScript(int32_t side)
{
    if (side == SIDE_ALLIES)
        return "AirGroup_USA";
    if (side == SIDE_AXIS)
        return "AirGroup_GER";
    return nullptr;
}

bool CBR_Airfield::CanFlyNow()
{
    if (!g_pGameWorld || !g_pGameWorld->weather || !g_pGame)
        return false;
    const uint32_t hour = g_pGame->Date().hour;
    return g_pGameWorld->weather->GetCurrentWeather(true) == WEATHER_CLEAR && hour >= 5 && hour <= 15;
}

CBR_Airfield::CBR_Airfield()
{
    typeCode = BRAIN_AIRFIELD;
}

bool CBR_Airfield::Attach(CEnt* ownerEnt, int32_t flag)
{
    const bool attached = CBrain::Attach(ownerEnt, flag);
    if (!owner || !owner->gameEntity || !g_pGameWorld)
        return attached;
    const int32_t side = owner->gameEntity->side;
    const char* script = AirGroupScript(side);
    for (int32_t number = 0; script && number < kAirGroupCount; ++number)
    {
        CEnt* group = g_pGameWorld->CreateEntity(script, 0.0f, side, owner->gameEntity->country,
                                                 {owner->position.x, owner->position.y});
        if (group)
            AdoptAirGroup(*group, number);
        else
            std::fprintf(LogFile() ? LogFile() : stderr, "%s: air group %d (%s) could not be made\n",
                         owner->scriptName.c_str(), number, script);
    }
    nextReportTime = g_pGameWorld->gameTime + kReportSeconds;
    return attached;
}

CEnt* CBR_Airfield::AirGroup(int32_t number) const
{
    if (number < 0 || number >= AirGroupCount() || airGroupIds[static_cast<size_t>(number)] < 0)
        return nullptr;
    CEnt* group = FindEntityById(static_cast<uint32_t>(airGroupIds[static_cast<size_t>(number)]));
    return group && group->kind == ENT_AIRGROUP ? group : nullptr;
}

int32_t CBR_Airfield::IndexOf(const CEnt& group) const
{
    for (int32_t number = 0; number < AirGroupCount(); ++number)
        if (airGroupIds[static_cast<size_t>(number)] == group.Id() && AirGroup(number))
            return number;
    return -1;
}

void CBR_Airfield::AdoptAirGroup(CEnt& group, int32_t number)
{
    if (number < 0)
        return;
    if (number >= AirGroupCount())
        airGroupIds.resize(static_cast<size_t>(number) + 1, -1);
    airGroupIds[static_cast<size_t>(number)] = group.Id();
    if (owner)
        if (auto* brain = dynamic_cast<CBR_AirGroup*>(group.brain.get()))
            brain->AttachToAirfield(*owner, number);
}

void CBR_Airfield::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(spare);
    stream.WriteF32(nextReportTime);
    for (int32_t count : shotDown)
        stream.WriteU32(static_cast<uint32_t>(count));
    stream.WriteU32(static_cast<uint32_t>(airGroupIds.size()));
    for (int32_t id : airGroupIds)
        stream.WriteNodeRef(id);
    stream.WriteMarker();
}

void CBR_Airfield::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    spare = stream.ReadU32();
    nextReportTime = stream.ReadF32();
    for (int32_t& count : shotDown)
        count = static_cast<int32_t>(stream.ReadU32());
    const uint32_t count = stream.ReadCount(4);
    if (count > kMaxSavedAirGroups)
    {
        stream.error = 1;
        return;
    }
    airGroupIds.assign(count, -1);
    for (int32_t& id : airGroupIds)
        id = static_cast<int32_t>(stream.ReadU32());
    stream.ReadMarker();
}
