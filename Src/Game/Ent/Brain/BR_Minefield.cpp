/*
 * Turns game time into mine hits: Update works out which sweeps are due, refills unitsInRange from
 * the logic grid before each one and calls Sweep, which fires a shot per hit and thins the field.
 * nextHitTime is the clock and exhausted ends it: once that flag is set, Update returns at its
 * first test. Sweep uses the owner, its field and the world unchecked, so it counts on Update
 * having tested them. Save and Load carry both values, so a loaded field keeps its schedule.
 */
#include "Game/Ent/Brain/BR_Minefield.h"

#include "Base/Node.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/ProjectileMgr.h"
#include "Game/SaveStream.h"
#include "Game/ShotDesc.h"

#include <cmath>

namespace
{
constexpr int32_t kMineWeapon = 10; // the MINE row of the weapon table

// The shot strength of one mine hit.
constexpr float kHitStrength = 1.0f;
} // namespace

CBR_Minefield::CBR_Minefield()
{
    typeCode = BRAIN_MINEFIELD;
}

void CBR_Minefield::Update()
{
    CGE_Minefield* field = owner ? dynamic_cast<CGE_Minefield*>(owner->gameEntity.get()) : nullptr;
    if (!field || field->destroyed || exhausted || !g_pGameWorld)
        return;
    const float now = g_pGameWorld->gameTime;
    if (!(now > nextHitTime))
        return;
    const float interval = g_dataTables.weapons[kMineWeapon].cadence;
    // A field never swept starts its clock now: the time before it was laid has nothing to catch up.
    if (nextHitTime <= 0.0f)
        nextHitTime = now;

    // With nextHitTime at 10, an interval of 2 and now at 15, this sweeps for 10, 12 and 14 and
    // leaves nextHitTime at 16.
    do
    {
        // Each sweep reads the battalions alive in the field at its start, never a list an
        // earlier sweep of this update read.
        unitsInRange.clear();
        if (g_pGameWorld->logicGrid)
            g_pGameWorld->logicGrid->FindUnitsInRadius(owner, field->fieldRadius, ENT_BATTALION, -1, true,
                                                       owner->position.x, owner->position.y, unitsInRange);
        const bool live = Sweep();
        nextHitTime += interval;
        // A field used up by this sweep owes no more hits, so the intervals still missed are
        // dropped.
        if (!live)
            break;
    } while (interval > 0.0f && nextHitTime < now);
    // A non-positive interval in the data sweeps once a tick, from this tick on.
    if (!(interval > 0.0f))
        nextHitTime = now;
}

bool CBR_Minefield::Sweep()
{
    auto* field = dynamic_cast<CGE_Minefield*>(owner->gameEntity.get());
    CProjectileMgr* projectiles = g_pGameWorld->projectiles.get();
    const TWeaponParams& mine = g_dataTables.weapons[kMineWeapon];
    for (CEnt* unit : unitsInRange)
    {
        if (!unit->gameEntity || unit->gameEntity->UnitType() == kEngineerType)
            continue;
        if (projectiles)
        {
            TShotDesc shot;
            shot.weapon = kMineWeapon;
            // Read before this hit thins the field: from a density of 0.5, the first battalion is
            // hit at 0.5 and the next at 0.499.
            shot.effectiveness = field->density;
            shot.strength = kHitStrength;
            shot.shooterId = static_cast<uint32_t>(owner->Id());
            shot.targetId = static_cast<uint32_t>(unit->Id());
            shot.side = static_cast<uint32_t>(field->side);
            shot.from[0] = owner->position.x;
            shot.from[1] = owner->position.y;
            shot.from[2] = owner->position.z;
            shot.to[0] = unit->position.x;
            shot.to[1] = unit->position.y;
            shot.to[2] = unit->position.z;
            projectiles->Fire(shot, nullptr, mine.textKey.text);
        }
        // A hit is counted and wears the field even when there is no projectile manager to fire
        // the shot.
        ++StructureTally().mineHits;
        field->SetDensity(field->density - kDensityPerHit);
        if (field->density <= 0.0f)
            exhausted = 1;
    }
    return exhausted == 0;
}

void CBR_Minefield::ReceiveMessage(const int32_t* message)
{
    if (message[1] == MSG_SEENBYENEMY && owner && owner->gameEntity)
        owner->gameEntity->ResetDiscovery();
}

void CBR_Minefield::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(exhausted));
    stream.WriteF32(nextHitTime);
    stream.WriteMarker();
}

void CBR_Minefield::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    const uint32_t savedExhausted = stream.ReadU32();
    const float savedNext = stream.ReadF32();
    stream.ReadMarker();
    // Tested before either member changes. With a NaN time, now > nextHitTime would never hold and
    // Update would not sweep again.
    if (stream.Failed() || savedExhausted > 1 || !std::isfinite(savedNext))
    {
        stream.error = 1;
        return;
    }
    exhausted = static_cast<int32_t>(savedExhausted);
    nextHitTime = savedNext;
}
