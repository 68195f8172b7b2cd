#include "Game/Ent/Brain/BattalionFire.h"

#include "Game/Ent/Brain/BR_Battalion.h"

bool CBattalionFire::ThreatCheck(CBR_Battalion& unit)
{
    (void)unit;
    return false;
}

CEnt* CBattalionFire::BestTarget(CBR_Battalion& unit, bool inReach) const
{
    (void)unit;
    (void)inReach;
    return nullptr;
}

void CBattalionFire::FireWeapon(CBR_Battalion& unit, int32_t weapon)
{
    (void)unit;
    (void)weapon;
}

void CBattalionFire::FireArea(CBR_Battalion& unit, int32_t weapon, const TVec2& point)
{
    (void)unit;
    (void)weapon;
    (void)point;
}

TManoeuvreResult CBattalionFire::CombatManoeuvre(CBR_Battalion& unit)
{
    (void)unit;
    return {};
}

bool CBattalionFire::ContactTest(const CBR_Battalion& unit, const CEnt& target) const
{
    (void)unit;
    (void)target;
    return false;
}

void CBattalionFire::PruneContacts(CBR_Battalion& unit)
{
    (void)unit;
}

void CBattalionFire::ReceiveMessage(CBR_Battalion& unit, const int32_t* message, int32_t senderId)
{
    (void)unit;
    (void)message;
    (void)senderId;
}

void CBattalionFire::UpdateShotTraces(float now)
{
    (void)now;
}
