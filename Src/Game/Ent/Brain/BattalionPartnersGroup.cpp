// The battalions' answers from their group: every answer goes to the group brain of the group the
// unit belongs to; a unit without a group stands on its own.
#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Ent.h"

namespace
{
CBR_Group* GroupOf(const CEnt* group)
{
    return group && group->brain ? group->brain->AsGroup() : nullptr;
}

CBR_Group* GroupOf(const CBR_Battalion& unit)
{
    return GroupOf(unit.state.group);
}
} // namespace

bool CBattalionPartners::ReleaseFromGroup(CBR_Battalion& unit)
{
    CBR_Group* group = GroupOf(unit);
    return !group || !unit.owner || group->ReleaseLeader(*unit.owner);
}

void CBattalionPartners::UnitStopped(CBR_Battalion& unit)
{
    // When the leader stops, the others stop too and gather again at their places around it.
    CBR_Group* group = GroupOf(unit);
    if (!group || !unit.owner || group->FindChild(*unit.owner) != 0)
        return;
    for (CEnt* member : group->Members())
        if (member != unit.owner && member->brain)
            if (auto* other = AsBattalionBrain(member->brain.get());
                other && other->state.formationMode == FORMATION_REGIMENT)
                other->Stop();
}

void CBattalionPartners::UnitBlocked(CBR_Battalion& unit)
{
    unit.Stop();
}

TVec2 CBattalionPartners::FormationOffset(const CBR_Battalion& unit) const
{
    const CBR_Group* group = GroupOf(unit);
    return group && unit.owner ? group->FormationOffset(*unit.owner) : TVec2{};
}

int32_t CBattalionPartners::MemberIndex(const CBR_Battalion& unit) const
{
    const CBR_Group* group = GroupOf(unit);
    const int32_t index = group && unit.owner ? group->FindChild(*unit.owner) : -1;
    return index < 0 ? 0 : index;
}

bool CBattalionPartners::AddMember(CEnt& group, CBR_Battalion& unit)
{
    CBR_Group* brain = GroupOf(&group);
    if (!brain || !unit.owner)
        return false;
    if (brain->FindChild(*unit.owner) >= 0)
        return true;
    // A unit joins from within the group's command radius, standing on ground it may enter.
    const float dx = unit.owner->position.x - group.position.x;
    const float dy = unit.owner->position.y - group.position.y;
    const TVec2 at{unit.owner->position.x, unit.owner->position.y};
    if (dx * dx + dy * dy > brain->CommandRadiusSq() || !unit.Passable(at))
        return false;
    return brain->AddMember(*unit.owner);
}

bool CBattalionPartners::RemoveMember(CBR_Battalion& unit)
{
    CBR_Group* group = GroupOf(unit);
    if (!group || !unit.owner || group->Members().size() < 2)
        return false;
    unit.state.ledByGroup = 0;
    return group->RemoveMember(*unit.owner);
}

CEnt* CBattalionPartners::BattalionOf(CEnt& target, const CBR_Battalion& unit)
{
    if (target.kind == ENT_BATTALION)
        return &target;
    const CBR_Group* group = GroupOf(&target);
    if (!group || !unit.owner)
        return nullptr;
    return group->NearestMember({unit.owner->position.x, unit.owner->position.y});
}
