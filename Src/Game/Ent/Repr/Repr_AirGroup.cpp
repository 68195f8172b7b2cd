#include "Game/Ent/Repr/Repr_AirGroup.h"

#include "Game/Ent/Ent.h"

void CRepr_AirGroup::CreatePlanes(int32_t fighters, int32_t bombers, int32_t transporters)
{
    planes.clear();
    const int32_t counts[3] = {fighters, bombers, transporters};
    for (int32_t type = 0; type < 3; ++type)
    {
        typeCounts[type] = counts[type];
        for (int32_t i = 0; i < counts[type]; ++i)
            planes.push_back({type, 1, {}});
    }
    started = 1;
    UpdatePlanes();
}

void CRepr_AirGroup::RemovePlane(int32_t index, TVec3* outPosition)
{
    if (index < 0 || index >= PlaneCount() || !planes[static_cast<size_t>(index)].alive)
        return;
    TPlane& plane = planes[static_cast<size_t>(index)];
    plane.alive = 0;
    --typeCounts[plane.type];
    if (outPosition)
        *outPosition = plane.position;
}

void CRepr_AirGroup::StartManoeuvres(int32_t, uint8_t)
{
    finished = PlaneCount();
    allFinished = 1;
}

void CRepr_AirGroup::UpdatePlanes()
{
    if (!owner)
        return;
    for (TPlane& plane : planes)
        plane.position = {owner->position.x, owner->position.y, flightAltitude};
}
