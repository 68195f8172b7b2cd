/*
 * Carries an air group along a straight line by interpolating on game time rather than adding up
 * steps. FlyTo records the start, the target and both times; Update then places the owner at the
 * share of the line that the elapsed time gives, until the arrival time puts it exactly on the
 * target. The flight state gates Update, so nothing moves before FlyTo or after arrival. Save and
 * Load carry the flight behind the ground motor's own fields.
 */
#include "Game/Ent/MO_AirGroup.h"

#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"

#include <cmath>

namespace
{
float GameTime()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}
} // namespace

void CMO_AirGroup::FlyTo(float x, float y)
{
    if (!owner)
        return;
    flightTarget[0] = x;
    flightTarget[1] = y;
    startPoint[0] = owner->position.x;
    startPoint[1] = owner->position.y;
    const float dx = x - startPoint[0], dy = y - startPoint[1];
    startTime = GameTime();
    // A flight of 6250 units takes 6250 * 0.016 = 100 game seconds.
    arrivalTime = startTime + std::sqrt(dx * dx + dy * dy) * kSecondsPerUnit;
    flightState = FLIGHT_FLYING;
    owner->heading = std::atan2(dy, dx);
    PlaceOwner(owner->position.x, owner->position.y, owner->position.z);
    // Landing here keeps Update from dividing by a duration of zero.
    if (arrivalTime - startTime < kTinyLength)
    {
        flightState = FLIGHT_ARRIVED;
        PlaceInFlight(x, y);
    }
}

void CMO_AirGroup::Update()
{
    if (flightState != FLIGHT_FLYING || !owner)
        return;
    const float now = GameTime();
    if (now >= arrivalTime)
    {
        flightState = FLIGHT_ARRIVED;
        PlaceInFlight(flightTarget[0], flightTarget[1]);
        return;
    }
    // Started at time 50 and due at 150, a flight at time 75 is at 0.25 of its line.
    const float f = (now - startTime) / (arrivalTime - startTime);
    PlaceInFlight(startPoint[0] + (flightTarget[0] - startPoint[0]) * f,
                  startPoint[1] + (flightTarget[1] - startPoint[1]) * f);
}

void CMO_AirGroup::PlaceInFlight(float x, float y)
{
    const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
    // Without a terrain map the ground counts as height 0.
    PlaceOwner(x, y, (map ? map->GroundHeightAt(x, y) : 0.0f) + kFlightHeight);
}

void CMO_AirGroup::Save(CSaveStream& stream)
{
    CMotor::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(flightState));
    stream.WriteF32(startTime);
    stream.WriteF32(arrivalTime);
    stream.WriteVec2(startPoint);
    stream.WriteVec2(flightTarget);
    stream.WriteMarker();
}

void CMO_AirGroup::Load(CSaveStream& stream)
{
    // Everything is read into locals first, so a section that fails part-way changes nothing in
    // this motor.
    CMotor read;
    const bool ground = ReadFields(stream, read);
    stream.ReadMarker();
    const int32_t state = static_cast<int32_t>(stream.ReadU32());
    const float start = stream.ReadF32();
    const float arrival = stream.ReadF32();
    float from[2], to[2];
    stream.ReadVec2(from);
    stream.ReadVec2(to);
    stream.ReadMarker();
    // A flight under way has a length: FlyTo lands a flight of none at once.
    const bool sound = state >= FLIGHT_NONE && state <= FLIGHT_ARRIVED && std::isfinite(start) &&
                       std::isfinite(arrival) && std::isfinite(from[0]) && std::isfinite(from[1]) &&
                       std::isfinite(to[0]) && std::isfinite(to[1]) &&
                       (state != FLIGHT_FLYING || arrival - start >= kTinyLength);
    if (!sound)
        stream.error = 1;
    if (!ground || stream.Failed())
        return;
    TakeFields(read);
    flightState = state;
    startTime = start;
    arrivalTime = arrival;
    for (int i = 0; i < 2; ++i)
    {
        startPoint[i] = from[i];
        flightTarget[i] = to[i];
    }
}
