/*
 * Takes a structure from intact to destroyed, to repairing and back, at most one step per Update.
 * Arm only stores the charge's times; Update compares them with the game time and calls Demolish,
 * then watches the game entity's integrity to start and finish the repair. Demolish and
 * FinishRepair settle the structure's own fields first and call the derived kind's hook last.
 */
#include "Game/Ent/Brain/BR_Structure.h"

#include "Base/Random.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_Bar.h"
#include "Game/GameWorld.h"
#include "Graphics/World/GRWorld.h"

#include <cmath>

namespace
{
// A draw of the shared generator scaled to -1..1.
float SignedDraw()
{
    // The factor is about 1/32767: a draw of 0 gives -1 and one of 32767 about 1.
    return 2.0f * static_cast<float>(SimRandom().Next()) * 3.0518509e-05f - 1.0f;
}

float StructureNow()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}
} // namespace

TStructureTally& StructureTally()
{
    static TStructureTally tally;
    return tally;
}

int32_t WorkingSide(const CEnt& structure, int32_t task)
{
    if (!g_pGameWorld)
        return -1;
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        const CBR_Battalion* unit = AsBattalionBrain(entity->brain.get());
        if (unit && !entity->removed && entity->gameEntity && unit->state.state == task &&
            unit->state.target == structure.Id())
            return entity->gameEntity->side;
    }
    return -1;
}

bool CBR_Structure::Attach(CEnt* ownerEnt, int32_t flag)
{
    const bool attached = CBrain::Attach(ownerEnt, flag);
    state = STRUCTURE_INTACT;
    armed = 0;
    mapIcon = kIconIntact;
    Play("IDLE");
    return attached;
}

bool CBR_Structure::Arm(float now, float fireAt)
{
    if (state != STRUCTURE_INTACT)
        return false;
    // Arming again while still intact replaces the times of the earlier charge.
    armed = 1;
    chargeStart = now;
    firingTime = fireAt;
    return true;
}

float CBR_Structure::CountdownFraction(float now) const
{
    return CRepr_Bar::GetTimeFraction(firingTime, chargeStart, now);
}

void CBR_Structure::Update()
{
    const float now = StructureNow();
    CGameEntity* entity = owner ? owner->gameEntity.get() : nullptr;
    switch (state)
    {
    case STRUCTURE_INTACT:
        if (armed && now >= firingTime)
            Demolish(now);
        break;
    case STRUCTURE_DESTROYED:
        // Demolish leaves integrity no higher than kFallenIntegrity, so the strict test holds this
        // state until work adds to it: 0.001 stays destroyed, 0.002 starts the repair.
        if (entity && entity->integrity > kFallenIntegrity)
        {
            state = STRUCTURE_REPAIRING;
            mapIcon = kIconRepairing;
            RepairBegun();
        }
        break;
    case STRUCTURE_REPAIRING:
        if (entity && entity->integrity >= entity->maxIntegrity)
            FinishRepair();
        break;
    default:
        break;
    }
    // Worked out after the switch, so a charge that went off in this update, which zeroes
    // chargeStart, also takes its bar down in this update.
    countdownShown = chargeStart != 0.0f && CountdownFraction(now) > 0.0f ? 1 : 0;
    if (owner && owner->reprCtr)
        owner->reprCtr->ShowMultiSprite(RSLOT_STATUSICON_STATE, mapIcon);
    if (CRepr* bar = owner && owner->reprCtr ? owner->reprCtr->Slot(RSLOT_BAR_DESTRUCT_TIME) : nullptr)
        bar->SetEnabled(countdownShown);
}

void CBR_Structure::Demolish(float now)
{
    state = STRUCTURE_DESTROYED;
    chargeStart = 0.0f;
    if (animation != "DEAD")
        Play("DEAD");
    mapIcon = kIconDestroyed;
    if (CGameEntity* entity = owner ? owner->gameEntity.get() : nullptr)
        entity->integrity = entity->maxIntegrity <= kFallenIntegrity ? entity->maxIntegrity : kFallenIntegrity;
    armed = 0;

    // Every peer reseeds with the same game time, so the explosions land on the same points.
    SimRandom().Seed(static_cast<uint32_t>(static_cast<int64_t>(std::lround(now))));
    explosions.clear();
    const TVec3 at = owner ? owner->position : TVec3{};
    for (int32_t i = 0; i < kExplosions; ++i)
    {
        // The order of the draws is part of the result: the first goes to z and the third to x, so
        // swapping them would move the explosions.
        const float u1 = SignedDraw();
        const float u2 = SignedDraw();
        const float u3 = SignedDraw();
        const TVec3 point{at.x + kExplosionSpread * u3, at.y + kExplosionSpread * u2, at.z + kExplosionSpread * u1};
        explosions.push_back(point);
        // The draws come before this test, so a game without a graphics world still takes three
        // per explosion from the shared generator.
        if (g_pGRWorld)
            g_pGRWorld->CreateParticleSys(kExplosionEffect, point);
    }
    Fallen();
}

void CBR_Structure::FinishRepair()
{
    state = STRUCTURE_INTACT;
    Play("IDLE");
    mapIcon = kIconIntact;
    Repaired();
}

void CBR_Structure::Play(const char* name)
{
    // Recorded even when nothing can be played, since Demolish reads it to avoid playing DEAD
    // twice.
    animation = name;
    // A structure without looks has no animation to play; the rest of its life goes on.
    if (owner && owner->reprCtr)
        owner->reprCtr->SetAnimation(name, nullptr);
}
