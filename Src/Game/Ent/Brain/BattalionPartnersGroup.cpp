// The battalions' answers from their group.
#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"

bool CBattalionStandIns::ReleaseFromGroup(CBR_Battalion& unit)
{
    (void)unit;
    return true;
}

void CBattalionStandIns::UnitStopped(CBR_Battalion& unit)
{
    (void)unit;
}

void CBattalionStandIns::UnitBlocked(CBR_Battalion& unit)
{
    unit.Stop();
}

TVec2 CBattalionStandIns::FormationOffset(const CBR_Battalion& unit) const
{
    (void)unit;
    return {};
}

int32_t CBattalionStandIns::MemberIndex(const CBR_Battalion& unit) const
{
    (void)unit;
    return 0;
}

bool CBattalionStandIns::AddMember(CEnt& group, CBR_Battalion& unit)
{
    (void)group;
    (void)unit;
    return false;
}

bool CBattalionStandIns::RemoveMember(CBR_Battalion& unit)
{
    (void)unit;
    return false;
}

CEnt* CBattalionStandIns::BattalionOf(CEnt& target, const CBR_Battalion& unit)
{
    (void)unit;
    return target.kind == ENT_BATTALION ? &target : nullptr;
}
