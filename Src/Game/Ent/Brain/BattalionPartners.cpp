#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"

void CBattalionStandIns::DropComplete(CEnt* airGroup, CBR_Battalion& unit)
{
    (void)airGroup;
    (void)unit;
}

float CBattalionStandIns::Decide(CEnt& decider)
{
    CStrategicBrain* strategic = g_pGameWorld ? g_pGameWorld->strategicBrain.get() : nullptr;
    return strategic ? strategic->ChooseTarget(decider) : kDecisionDelay;
}

IBattalionPartners& BattalionPartners()
{
    static CBattalionStandIns standIns;
    return standIns;
}
