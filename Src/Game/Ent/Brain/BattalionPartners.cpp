#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"

void CBattalionStandIns::DropComplete(CEnt* airGroup, CBR_Battalion& unit)
{
    (void)airGroup;
    (void)unit;
}

float CBattalionStandIns::Decide(CEnt& decider)
{
    (void)decider;
    return kDecisionDelay;
}

IBattalionPartners& BattalionPartners()
{
    static CBattalionStandIns standIns;
    return standIns;
}
