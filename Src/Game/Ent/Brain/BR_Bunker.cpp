/*
 * Ties a bunker's fall and repair to the worth of its fortress zone: Fallen sets the zone to 0 and
 * Repaired puts back the value kept in the bunker's game entity. Both go through SetZoneValue,
 * which does the checks on entity, list and index. Save and Load must keep the same field order,
 * and the map icon follows from the loaded state.
 */
#include "Game/Ent/Brain/BR_Bunker.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Bunker.h"
#include "Game/FortressList.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <cmath>

CBR_Bunker::CBR_Bunker()
{
    typeCode = BRAIN_BUNKER;
}

void CBR_Bunker::Fallen()
{
    ++StructureTally().bunkersBlown;
    SetZoneValue(0.0f);
}

void CBR_Bunker::Repaired()
{
    ++StructureTally().bunkersRepaired;
    if (const auto* bunker = owner ? dynamic_cast<const CGE_Bunker*>(owner->gameEntity.get()) : nullptr)
        SetZoneValue(bunker->fortressValue);
}

void CBR_Bunker::SetZoneValue(float value) const
{
    const auto* bunker = owner ? dynamic_cast<const CGE_Bunker*>(owner->gameEntity.get()) : nullptr;
    CFortressList* zones = g_pGameWorld ? g_pGameWorld->fortressZones.get() : nullptr;
    // The index is tested for being negative before it is cast to unsigned. With 3 zones the
    // indexes 0 to 2 pass and 3 is turned away.
    if (!bunker || !zones || bunker->zoneIndex < 0 || static_cast<size_t>(bunker->zoneIndex) >= zones->Count())
        return;
    zones->SetZoneValue(static_cast<size_t>(bunker->zoneIndex), value);
}

void CBR_Bunker::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(state));
    stream.WriteF32(firingTime);
    stream.WriteF32(chargeStart);
    stream.WriteU8(armed);
    stream.WriteMarker();
}

void CBR_Bunker::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    const uint32_t savedState = stream.ReadU32();
    const float savedFiring = stream.ReadF32();
    const float savedStart = stream.ReadF32();
    const uint8_t savedArmed = stream.ReadU8();
    stream.ReadMarker();
    // The record is read to its end into locals first; state, times and armed flag are set only
    // once all of them have passed.
    if (stream.Failed() || savedState > STRUCTURE_REPAIRING || !std::isfinite(savedFiring) ||
        !std::isfinite(savedStart) || savedArmed > 1)
    {
        stream.error = 1;
        return;
    }
    state = static_cast<int32_t>(savedState);
    firingTime = savedFiring;
    chargeStart = savedStart;
    armed = savedArmed;
    mapIcon = state == STRUCTURE_INTACT ? kIconIntact : state == STRUCTURE_DESTROYED ? kIconDestroyed : kIconRepairing;
}
