#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"

// The air group's brain ends its drop by its own clock, so the notice asks nothing more of it.
void CBattalionPartners::DropComplete(CEnt* airGroup, CBR_Battalion& unit)
{
    (void)airGroup;
    (void)unit;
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
