// The air group's saved section, its rebuild after a load, and what it adds to the sync checksum.
#include "Base/Checksum.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/GameWorld.h"
#include "Game/SaveRecordStream.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
void WriteVec3(CSaveStream& stream, const TVec3& v)
{
    const float p[3] = {v.x, v.y, v.z};
    stream.WriteVec3(p);
}

TVec3 ReadVec3(CSaveStream& stream)
{
    float p[3] = {0.0f, 0.0f, 0.0f};
    stream.ReadVec3(p);
    return {p[0], p[1], p[2]};
}

// Reads an optional text into a field of `size` bytes; a text that does not fit fails the
// stream and leaves the field as it was. A missing text reads as empty.
void ReadText(CSaveStream& stream, char* field, size_t size)
{
    const std::unique_ptr<char[]> text = stream.ReadOptString();
    if (!text)
    {
        field[0] = '\0';
        return;
    }
    const size_t length = std::strlen(text.get());
    if (length >= size)
    {
        stream.error = 1;
        return;
    }
    std::memcpy(field, text.get(), length + 1);
}

// A signed count read as u32 that must lie within 0..max; else the stream fails.
int32_t ReadCount(CSaveStream& stream, int32_t max)
{
    const uint32_t value = stream.ReadU32();
    if (value > static_cast<uint32_t>(max))
    {
        stream.error = 1;
        return 0;
    }
    return static_cast<int32_t>(value);
}

// A float that must be a number; else the stream fails.
float ReadNumber(CSaveStream& stream)
{
    const float value = stream.ReadF32();
    if (!std::isfinite(value))
    {
        stream.error = 1;
        return 0.0f;
    }
    return value;
}

bool Finite(const TVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Cargo and seconds are saved as u32 but kept signed: a value above this one is damage.
constexpr int32_t kMaxCargo = 0x7FFFFFFF;

// The first layout whose air groups keep their falling crates and parachutists.
constexpr uint32_t kFallingDropsLayout = 5;
// A falling record's bytes: kind, start, end, start time, end time, alpha.
constexpr uint32_t kFallingDropBytes = 4 + 12 + 12 + 4 + 4 + 4;

void WriteFallingDrops(CSaveStream& stream, const std::vector<TFallingDrop>& drops)
{
    stream.WriteU32(static_cast<uint32_t>(drops.size()));
    for (const TFallingDrop& drop : drops)
    {
        stream.WriteU32(static_cast<uint32_t>(drop.kind));
        WriteVec3(stream, drop.start);
        WriteVec3(stream, drop.end);
        stream.WriteF32(drop.startTime);
        stream.WriteF32(drop.endTime);
        stream.WriteF32(drop.alpha);
    }
}

// Reads the falling records, numbered from 0 in their order; a record that is no crate or
// parachutist in the air, a place or time that is no number, an alpha outside 0..1 or more
// records than a drop makes fail the stream and give none.
std::vector<TFallingDrop> ReadFallingDrops(CSaveStream& stream)
{
    const uint32_t count = stream.ReadCount(kFallingDropBytes);
    std::vector<TFallingDrop> drops;
    if (count > static_cast<uint32_t>(CBR_AirGroup::kMaxFallingDrops))
    {
        stream.error = 1;
        return drops;
    }
    drops.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        TFallingDrop& drop = drops[i];
        const uint32_t kind = stream.ReadU32();
        drop.start = ReadVec3(stream);
        drop.end = ReadVec3(stream);
        drop.startTime = ReadNumber(stream);
        drop.endTime = ReadNumber(stream);
        drop.alpha = ReadNumber(stream);
        drop.serial = i;
        if ((kind != TFallingDrop::KIND_CRATE && kind != TFallingDrop::KIND_PARACHUTIST) || !Finite(drop.start) ||
            !Finite(drop.end) || drop.alpha < 0.0f || drop.alpha > 1.0f)
            stream.error = 1;
        drop.kind = static_cast<int32_t>(kind);
    }
    if (stream.Failed())
        drops.clear();
    return drops;
}
} // namespace

void CBR_AirGroup::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    CSaveRecordStream record(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(state));
    stream.WriteU32(static_cast<uint32_t>(missionStatus));
    stream.WriteNodeRef(homeAirfieldId);
    stream.WriteU32(static_cast<uint32_t>(mission));
    stream.WriteU32(static_cast<uint32_t>(bombers));
    stream.WriteU32(static_cast<uint32_t>(bombersAtLaunch));
    stream.WriteU32(static_cast<uint32_t>(fighters));
    stream.WriteU32(static_cast<uint32_t>(transporters));
    stream.WriteVec2(missionTarget);
    stream.WriteVec2(flightTarget);
    stream.WriteF32(arrivalTime);
    for (const TVec3& position : markerPositions)
        WriteVec3(stream, position);
    for (uint8_t shown : markerVisible)
        stream.WriteU8(shown);
    const char* texts[] = {arrivalText,        launchHourText,       launchMinuteText,
                           countdownHoursText, countdownMinutesText, groupName};
    for (const char* text : texts)
        stream.WriteOptString(text);
    dailyLaunchDate.Save(record);
    nextLaunchDate.Save(record);
    refuelEndDate.Save(record);
    stream.WriteU32(static_cast<uint32_t>(secondsToLaunch));
    stream.WriteU32(spare);
    stream.WriteU8(periodic);
    stream.WriteU8(cyclic);
    stream.WriteU8(targetSet);
    stream.WriteU8(oneShotArmed);
    stream.WriteF32(refuelEndTime);
    stream.WriteF32(launchTime);
    stream.WriteOptString(countdownText);
    stream.WriteU32(static_cast<uint32_t>(weatherMemo));
    stream.WriteF32(nextAlertTime);
    stream.WriteF32(dropHeading);
    stream.WriteF32(nextLossTime);
    for (const TBombStick& stick : bombSticks)
    {
        stream.WriteU8(stick.active);
        stream.WriteF32(stick.bombsLeft);
        stream.WriteVec2(stick.offset);
        stream.WriteVec2(stick.direction);
    }
    stream.WriteU32(static_cast<uint32_t>(bombsOnBoard));
    stream.WriteU32(static_cast<uint32_t>(suppliesOnBoard));
    stream.WriteU32(static_cast<uint32_t>(paratroopersOnBoard));
    stream.WriteU32(static_cast<uint32_t>(dropPhase));
    stream.WriteF32(dropTime);
    WriteVec3(stream, dropCentre);
    stream.WriteU32(static_cast<uint32_t>(unitsToLand));
    stream.WriteF32(lastPlanningTime);
    WriteFallingDrops(stream, fallingDrops);
    stream.WriteMarker();
}

void CBR_AirGroup::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    CSaveRecordStream record(stream);
    stream.ReadMarker();
    state = ReadCount(stream, ST_RETURNING_TO_BASE);
    missionStatus = ReadCount(stream, STATUS_GROUNDED);
    homeAirfieldId = static_cast<int32_t>(stream.ReadU32());
    mission = ReadCount(stream, kMissionCount - 1);
    bombers = ReadCount(stream, kMaxPlanes);
    bombersAtLaunch = ReadCount(stream, kMaxPlanes);
    fighters = ReadCount(stream, kMaxPlanes);
    transporters = ReadCount(stream, kMaxPlanes);
    if (fighters + bombers + transporters > kMaxPlanes)
        stream.error = 1;
    stream.ReadVec2(missionTarget);
    stream.ReadVec2(flightTarget);
    arrivalTime = ReadNumber(stream);
    for (TVec3& position : markerPositions)
        position = ReadVec3(stream);
    for (uint8_t& shown : markerVisible)
        shown = stream.ReadU8() != 0 ? 1 : 0;
    ReadText(stream, arrivalText, sizeof arrivalText);
    ReadText(stream, launchHourText, sizeof launchHourText);
    ReadText(stream, launchMinuteText, sizeof launchMinuteText);
    ReadText(stream, countdownHoursText, sizeof countdownHoursText);
    ReadText(stream, countdownMinutesText, sizeof countdownMinutesText);
    ReadText(stream, groupName, sizeof groupName);
    for (TDate* date : {&dailyLaunchDate, &nextLaunchDate, &refuelEndDate})
        if (date->Load(record) != 0)
            stream.error = 1;
    if (dailyLaunchDate.hour < static_cast<uint32_t>(kFirstLaunchHour) ||
        dailyLaunchDate.hour > static_cast<uint32_t>(kLastLaunchHour) || dailyLaunchDate.minute > 59)
        stream.error = 1;
    secondsToLaunch = ReadCount(stream, kMaxCargo);
    spare = stream.ReadU32();
    periodic = stream.ReadU8() != 0 ? 1 : 0;
    cyclic = stream.ReadU8() != 0 ? 1 : 0;
    targetSet = stream.ReadU8() != 0 ? 1 : 0;
    oneShotArmed = stream.ReadU8() != 0 ? 1 : 0;
    refuelEndTime = ReadNumber(stream);
    launchTime = ReadNumber(stream);
    ReadText(stream, countdownText, sizeof countdownText);
    weatherMemo = ReadCount(stream, kWeatherCount - 1);
    nextAlertTime = ReadNumber(stream);
    dropHeading = ReadNumber(stream);
    nextLossTime = ReadNumber(stream);
    for (TBombStick& stick : bombSticks)
    {
        stick.active = stream.ReadU8() != 0 ? 1 : 0;
        stick.bombsLeft = ReadNumber(stream);
        stream.ReadVec2(stick.offset);
        stream.ReadVec2(stick.direction);
        if (!std::isfinite(stick.offset[0]) || !std::isfinite(stick.offset[1]) || !std::isfinite(stick.direction[0]) ||
            !std::isfinite(stick.direction[1]) || stick.bombsLeft > static_cast<float>(kMaxPlanes))
            stream.error = 1;
    }
    bombsOnBoard = ReadCount(stream, kMaxCargo);
    suppliesOnBoard = ReadCount(stream, kMaxCargo);
    paratroopersOnBoard = ReadCount(stream, kMaxCargo);
    dropPhase = static_cast<int32_t>(stream.ReadU32());
    if (dropPhase != DROP_SUPPLIES && dropPhase != DROP_PARATROOPERS && dropPhase != DROP_NONE)
        stream.error = 1;
    dropTime = ReadNumber(stream);
    dropCentre = ReadVec3(stream);
    unitsToLand = ReadCount(stream, kMaxPlanes);
    lastPlanningTime = ReadNumber(stream);
    fallingDrops = stream.version >= kFallingDropsLayout ? ReadFallingDrops(stream) : std::vector<TFallingDrop>{};
    nextDropSerial = static_cast<uint32_t>(fallingDrops.size());
    stream.ReadMarker();
    if (!std::isfinite(missionTarget[0]) || !std::isfinite(missionTarget[1]) || !std::isfinite(flightTarget[0]) ||
        !std::isfinite(flightTarget[1]) || !Finite(dropCentre))
        stream.error = 1;
    for (const TVec3& position : markerPositions)
        if (!Finite(position))
            stream.error = 1;
    // The home must be an airfield; one listed later in the saved game has no kind yet.
    if (homeAirfieldId != -1)
    {
        const CEnt* home = homeAirfieldId >= 0 ? FindEntityById(static_cast<uint32_t>(homeAirfieldId)) : nullptr;
        if (!home || (home->kind != ENT_AIRFIELD && home->kind != -1))
            stream.error = 1;
    }
    // Every flight sets its loss clock at least 120 s past the game's start; anything less (an
    // older save's 0) would run every test since the start at once: the clock starts again.
    const bool flying = state >= ST_GOING_TO_TARGET && state <= ST_RETURNING_TO_BASE;
    if (flying && nextLossTime < kLossTestSeconds)
        nextLossTime = Now() + kLossTestSeconds;
    if (stream.Failed())
    {
        state = ST_IN_BASE_READY;
        mission = MISSION_ATTACK;
        fighters = bombers = transporters = bombersAtLaunch = 0;
        homeAirfieldId = -1;
        fallingDrops.clear();
    }
}

void CBR_AirGroup::SyncChecksum(TChecksum& acc) const
{
    for (int32_t value : {fighters, bombers, transporters, bombsOnBoard, suppliesOnBoard, paratroopersOnBoard})
        AddChecksumWord(acc, static_cast<uint32_t>(value));
}

void CBR_AirGroup::LinkHome()
{
    const CEnt* home = HomeAirfield();
    if (!home || !owner)
        return;
    if (const auto* airfield = dynamic_cast<const CBR_Airfield*>(home->brain.get()))
        groupNumber = std::max(0, airfield->IndexOf(*owner));
    m_markers.Sync(*this);
}

void CBR_AirGroup::AfterLoad()
{
    // Only a group of the local side's airfield shows its markers, as when it joined the airfield.
    markersShown = homeAirfieldId != -1 && owner && owner->gameEntity && owner->gameEntity->ownSide ? 1 : 0;
    // The crates and parachutists stand where their fall has taken them at the saved time.
    for (TFallingDrop& drop : fallingDrops)
        drop.FallTo(Now());
    std::erase_if(fallingDrops, [](const TFallingDrop& drop) { return drop.kind == TFallingDrop::KIND_LANDED; });
    // A group without a plane representation keeps its planes itself: they come back from its
    // counts, still circling when it was over the target.
    const bool flying = state >= ST_GOING_TO_TARGET && state <= ST_RETURNING_TO_BASE;
    if (!owner || !owner->reprCtr || !owner->reprCtr->Slot(RSLOT_AIRGROUP))
    {
        m_ownPlanes.reset();
        if (flying)
        {
            CRepr_AirGroup* planes = Planes();
            planes->CreatePlanes(fighters, bombers, transporters);
            if (state == ST_BOMBING)
                planes->StartManoeuvres(0, 0);
        }
    }
    m_markers.Release();
    LinkHome();
}
