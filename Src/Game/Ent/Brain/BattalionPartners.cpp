#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"

void CBattalionPartners::DropComplete(CEnt* airGroup, CBR_Battalion& unit)
{
    // A group gone since the drop, or no air group at all, has nothing left to learn.
    auto* group = airGroup && !airGroup->removed ? dynamic_cast<CBR_AirGroup*>(airGroup->brain.get()) : nullptr;
    if (group && unit.owner)
        group->UnitLanded(*unit.owner);
}

float CBattalionPartners::Decide(CEnt& decider)
{
    CStrategicBrain* strategic = g_pGameWorld ? g_pGameWorld->strategicBrain.get() : nullptr;
    return strategic ? strategic->ChooseTarget(decider) : kDecisionDelay;
}

IBattalionPartners& BattalionPartners()
{
    static CBattalionPartners partners;
    return partners;
}
