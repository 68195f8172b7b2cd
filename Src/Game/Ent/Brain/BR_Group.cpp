/*
 * Keeps a commanded group together: who belongs to it, who leads, where each member stands in the
 * formation and who has strayed. Members are held as ids in order, the first being the leader, and
 * the offsets and custom slots run parallel to that list, so a change of members has to be
 * followed by ApplyFormation. A division holds regiments and a regiment battalions, hence several
 * methods call themselves one level down. Each update drops the dead, moves the group to its
 * members and only then measures who is out of command range, since the range is taken from that
 * place.
 */
#include "Game/Ent/Brain/BR_Group.h"

#include "Base/FrameClock.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/MotorLog.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Order.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The bearing a member on the group's very point takes, radians per unit of its id.
constexpr float kBearingPerId = 0.172264f;
// The command radius circle's colour.
constexpr uint32_t kRadiusColour = 0x20ffffffu;
// The view switches of command radii: shown while the first is on and the far view off.
constexpr int kRadiusSwitch = 4;
constexpr int kFarViewSwitch = 0;

// One formation's layout around the leader, who stands at the origin and has no entry. The offsets
// are multiples of the spacing, so TableOffset has to multiply them before they are distances.
struct TFormationRow
{
    float spacing;
    // Offsets of members 1..3 with 4 members, 1..2 with 3, 1 with 2 (forward, side).
    TVec2 four[3];
    TVec2 three[2];
    TVec2 two;
};

// The formation number is the row index, and the number of rows is the upper bound in each range
// check, so rows can't be reordered without changing what a stored formation means. In row 0 with
// four members, member 1 stands 275 behind the leader and members 2 and 3 stand 275 behind and 275
// to either side.
constexpr TFormationRow kFormations[] = {
    {275.0f, {{-1.0f, 0.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}}, {{-1.0f, -0.5f}, {-1.0f, 0.5f}}, {-1.0f, 0.0f}},
    {275.0f, {{-1.0f, 0.0f}, {-0.5f, -1.0f}, {-0.5f, 1.0f}}, {{-0.5f, -1.0f}, {-0.5f, 1.0f}}, {-0.5f, 0.0f}},
    {275.0f, {{0.0f, 0.5f}, {0.0f, 1.0f}, {0.0f, -0.5f}}, {{0.0f, 0.5f}, {0.0f, -0.5f}}, {0.0f, 0.5f}},
    {350.0f, {{0.0f, -0.5f}, {0.0f, 0.5f}, {0.0f, -1.0f}}, {{0.0f, -0.5f}, {0.0f, 0.5f}}, {0.0f, -0.5f}},
    {250.0f, {{0.0f, 1.0f}, {-1.0f, 0.0f}, {-1.0f, 1.0f}}, {{0.0f, 1.0f}, {-1.0f, 0.0f}}, {0.0f, 1.0f}},
    {275.0f, {{1.0f, 0.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}}, {{1.0f, -0.5f}, {1.0f, 0.5f}}, {1.0f, 0.0f}},
};
constexpr int32_t kTableFormations = static_cast<int32_t>(std::size(kFormations));

// Ranks by unit type: Artillery, Assault, Engineer, Infantry, Paratrooper, Support, Tank,
// MotoInfantry, LightTank, HeavyTank, SuperHeavyTank, MotoArtillery, Garrison.
constexpr int32_t kRanks[] = {8, 5, 1, 2, 4, 6, 10, 3, 9, 11, 12, 7, 0};

// The angle is in radians. A quarter turn takes (-275, 0) to (0, -275).
TVec2 Rotate(const TVec2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

CBR_Group::CBR_Group()
{
    typeCode = BRAIN_GROUP;
}

// The game entity's link is cleared only while it still points to this brain, so a link that has
// since been set to another brain survives.
CBR_Group::~CBR_Group()
{
    if (owner)
        if (auto* group = owner->gameEntity ? owner->gameEntity->AsGroup() : nullptr;
            group && group->BrainLink() == this)
            group->SetBrainLink(nullptr);
    if (CVisual* circle = m_radiusVisual.Get())
        KillVisual(circle);
    ClearPathMarkers();
}

// Sets the level from the owner's kind; an owner that is neither division nor regiment stays a
// plain group. The command radius is stored squared so that the range test needs no square root.
bool CBR_Group::Attach(CEnt* ownerEnt, int32_t flag)
{
    const bool attached = CBrain::Attach(ownerEnt, flag);
    const TCommandParams& params = g_dataTables.command;
    float radius = params.commandRadiusGroup;
    m_level = LEVEL_GROUP;
    if (owner && owner->kind == ENT_DIVISION)
    {
        m_level = LEVEL_DIVISION;
        radius = params.commandRadiusDivision;
        m_mayDeployExplorer = 1;
    }
    else if (owner && owner->kind == ENT_REGIMENT)
    {
        m_level = LEVEL_REGIMENT;
        radius = params.commandRadiusRegiment;
    }
    m_radiusSq = radius * radius;
    if (owner)
        if (auto* group = owner->gameEntity ? owner->gameEntity->AsGroup() : nullptr)
            group->SetBrainLink(this);
    return attached;
}

float CBR_Group::DistanceSq(const TVec2& a, const TVec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

TVec2 CBR_Group::Flat(const TVec3& p)
{
    return {p.x, p.y};
}

void CBR_Group::Log(const CEnt* entity, const char* text)
{
    CMotorLog& log = BrainLog();
    if (log.IsOpen() && entity)
        log.Write(g_pGameWorld ? g_pGameWorld->gameTime : 0.0f, entity->Id(), entity->name.c_str(), text);
}

// --- lookups -------------------------------------------------------------------------------

CEnt* CBR_Group::Live(int32_t id)
{
    // Negative ids stand for "nobody" and must be caught before the cast, which would turn -1 into
    // 4294967295. An entity that is still registered but removed or destroyed also counts as not
    // there.
    if (id < 0)
        return nullptr;
    CEnt* entity = FindEntityById(static_cast<uint32_t>(id));
    if (!entity || entity->removed || (entity->gameEntity && entity->gameEntity->destroyed))
        return nullptr;
    return entity;
}

CBR_Group* CBR_Group::GroupBrainOf(const CEnt* entity)
{
    return entity && entity->brain ? entity->brain->AsGroup() : nullptr;
}

CBR_Battalion* CBR_Group::BattalionBrainOf(const CEnt* entity)
{
    return entity && entity->brain ? AsBattalionBrain(entity->brain.get()) : nullptr;
}

uint8_t CBR_Group::ForbiddenFlags(const CEnt& entity)
{
    return entity.gameEntity ? static_cast<uint8_t>(entity.gameEntity->GetTerrainMask()) : 0;
}

// Without a terrain map, or for an entity whose mask forbids nothing, every segment counts as
// free.
bool CBR_Group::SegmentFree(const CEnt& entity, const TVec2& from, const TVec2& to)
{
    CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    const uint8_t mask = ForbiddenFlags(entity);
    return !attr || mask == 0 || attr->IsSegmentFree(from, to, mask, false, nullptr);
}

TVec2 CBR_Group::Position() const
{
    return owner ? Flat(owner->position) : TVec2{};
}

bool CBR_Group::IsMultiselection() const
{
    return owner && g_pMultiSelection && g_pMultiSelection->InGroupSlot(*owner);
}

bool CBR_Group::IsLocal() const
{
    return owner && owner->gameEntity && owner->gameEntity->side == LocalSide();
}

// Looks at the first id only. If that member is dead the result is null, even with others alive,
// until CheckDeadMembers has named a new leader.
CEnt* CBR_Group::Leader() const
{
    return m_members.empty() ? nullptr : Live(m_members.front());
}

std::vector<CEnt*> CBR_Group::Members() const
{
    std::vector<CEnt*> out;
    ListMembers(out);
    return out;
}

bool CBR_Group::TakeOverEngagement(const CEnt& enemy)
{
    // Only a computer-led regiment passes; in every other case false tells the caller that nothing
    // was ordered.
    if (m_level != LEVEL_REGIMENT || !owner || !owner->gameEntity || !owner->gameEntity->aiControlled)
        return false;
    TOD_Command attack;
    attack.sequence = ++g_orderSequence;
    // The sequence number is drawn once, so the orders to all members carry the same one.
    attack.command = CMD_ATTACK;
    attack.entity = static_cast<uint32_t>(owner->Id());
    attack.target = static_cast<uint32_t>(enemy.Id());
    attack.position[0] = enemy.position.x;
    attack.position[1] = enemy.position.y;
    bool fights = false;
    for (CEnt* member : Members())
    {
        CBR_Battalion* brain = AsBattalionBrain(member->brain.get());
        const CGE_Battalion* unit = brain ? brain->Unit() : nullptr;
        // A battery supports from where it stands; a member holding its ground fights from its
        // holes, and a broken one runs on.
        if (!unit || brain->FiresIndirectly() || brain->state.holdLevel != HOLD_NONE ||
            brain->state.state == BST_FLEE || unit->effectiveness < g_dataTables.flee.effectivenessToFlee)
            continue;
        // Set before the next test on purpose: a member already attacking this enemy gets no
        // second order, yet it still counts as the regiment fighting.
        fights = true;
        const int32_t state = brain->state.state;
        if (brain->state.target == enemy.Id() && (state == BST_MOVE_AUTOATTACK || state == BST_AUTOATTACK))
            continue;
        // Each member gets a fresh copy, so a change made to one order while it is received can't
        // reach the next member.
        TOD_Command order(attack);
        brain->ReceiveOrder(order);
    }
    if (fights)
        BrainLog().Write(g_pGameWorld ? g_pGameWorld->gameTime : 0.0f, owner->Id(), owner->name.c_str(),
                         ("ENGAGE " + enemy.name + ": the regiment attacks").c_str());
    return fights;
}

std::vector<CEnt*> CBR_Group::Independents() const
{
    std::vector<CEnt*> out;
    for (int32_t id : m_independents)
        if (CEnt* entity = Live(id))
            out.push_back(entity);
    return out;
}

// Adds to the list without emptying it first. Dead members are left out, so a position in this
// list may differ from the member's index in the formation.
void CBR_Group::ListMembers(std::vector<CEnt*>& out) const
{
    for (int32_t id : m_members)
        if (CEnt* entity = Live(id))
            out.push_back(entity);
}

// Stops and returns true at the first visit that returns true. The walk runs over the member list
// itself, so a visit must not add or remove members.
bool CBR_Group::VisitMembers(TMemberVisit visit, void* context) const
{
    for (int32_t id : m_members)
        if (CEnt* entity = Live(id); entity && visit(*entity, context))
            return true;
    return false;
}

float CBR_Group::DeploymentDistance() const
{
    return m_formation == FORMATION_CUSTOM ? m_customScale : FormationSpacing(m_formation);
}

// The result points to a buffer inside this object that the next call overwrites, so it should be
// read at once and not kept. Members beyond the graph's slot limit are left out.
const TItfDeployGraph* CBR_Group::DeploymentGraph() const
{
    if (m_members.empty() || m_offsets.empty())
        return nullptr;
    m_deployGraph = TItfDeployGraph{};
    m_deployGraph.formation = m_formation;
    m_deployGraph.count = static_cast<int32_t>(std::min(m_offsets.size(), static_cast<size_t>(kDeployGraphMaxSlots)));
    for (int32_t k = 0; k < m_deployGraph.count; ++k)
        m_deployGraph.slots[k] = m_offsets[static_cast<size_t>(k)];
    return &m_deployGraph;
}

// Searches by id and does not ask whether the member lives. 0 means the leader and -1 a stranger,
// which several callers rely on.
int32_t CBR_Group::FindChild(const CEnt& entity) const
{
    const auto at = std::find(m_members.begin(), m_members.end(), entity.Id());
    return at == m_members.end() ? -1 : static_cast<int32_t>(at - m_members.begin());
}

int32_t CBR_Group::CountChildrenOfUnitType(int32_t unitType) const
{
    int32_t count = 0;
    for (const CEnt* member : Members())
        if (member->kind == ENT_BATTALION && member->gameEntity && member->gameEntity->UnitType() == unitType)
            ++count;
    return count;
}

// Only living units that have dropped out of command count, not the members in formation; a
// division also asks each of its regiments.
bool CBR_Group::HasActiveUnits() const
{
    if (!Independents().empty())
        return true;
    if (m_level == LEVEL_DIVISION)
        for (const CEnt* member : Members())
            if (const CBR_Group* regiment = GroupBrainOf(member); regiment && regiment->HasActiveUnits())
                return true;
    return false;
}

// Follows the leader down: a division asks its first regiment, which reads the target of its
// leading battalion. A leader without a command controller gives the place where it stands.
bool CBR_Group::GetTargetPosition(TVec2& out) const
{
    const CEnt* leader = Leader();
    if (!leader)
        return false;
    if (m_level == LEVEL_DIVISION)
    {
        const CBR_Group* first = GroupBrainOf(leader);
        return first && first->GetTargetPosition(out);
    }
    if (!leader->brain || !leader->brain->commandCtr)
    {
        out = Flat(leader->position);
        return true;
    }
    out = leader->brain->commandCtr->GetTargetPosition();
    return true;
}

// For a division the candidates are the nearest battalions of its regiments, not the regiments
// themselves. Distances are compared squared, and on a tie the earlier member stays.
CEnt* CBR_Group::NearestMember(const TVec2& point) const
{
    CEnt* best = nullptr;
    float bestSq = 0.0f;
    for (CEnt* member : Members())
    {
        CEnt* candidate = member;
        if (m_level == LEVEL_DIVISION)
        {
            const CBR_Group* regiment = GroupBrainOf(member);
            candidate = regiment ? regiment->NearestMember(point) : nullptr;
        }
        if (!candidate)
            continue;
        const float d = DistanceSq(Flat(candidate->position), point);
        if (!best || d < bestSq)
        {
            best = candidate;
            bestSq = d;
        }
    }
    return best;
}

// --- formation -----------------------------------------------------------------------------

float CBR_Group::FormationSpacing(int32_t formation)
{
    return formation >= 0 && formation < kTableFormations ? kFormations[formation].spacing : 0.0f;
}

// The index k counts from 1 for the first follower; the leader and anything outside the table get
// a zero offset. Formation 0 with 3 members and k = 2 gives (-1, 0.5) times 275, that is (-275,
// 137.5).
TVec2 CBR_Group::TableOffset(int32_t formation, size_t count, size_t k)
{
    if (formation < 0 || formation >= kTableFormations || k == 0 || k >= count || count < 2 || count > 4)
        return {};
    const TFormationRow& row = kFormations[formation];
    TVec2 unit = row.two;
    if (count == 4)
        unit = row.four[k - 1];
    else if (count == 3)
        unit = row.three[k - 1];
    return {unit.x * row.spacing, unit.y * row.spacing};
}

// An unknown unit type gets rank 0, the lowest, so it never pushes ahead of a member.
int32_t CBR_Group::UnitRank(int32_t unitType)
{
    return unitType >= 0 && unitType < static_cast<int32_t>(std::size(kRanks)) ? kRanks[unitType] : 0;
}

TVec2 CBR_Group::SlotPoint(const TVec2& target, const TVec2& memberAt, const TVec2& groupAt, uint32_t memberId,
                           float maxSeparation, float minSeparation)
{
    // The member keeps its present bearing and distance from the group, with the distance held
    // between the two limits. With limits 100 and 300, a member at (600, 0) is drawn in to (300,
    // 0) and one at (30, 40), 50 away, is pushed out to (60, 80).
    TVec2 d{memberAt.x - groupAt.x, memberAt.y - groupAt.y};
    const float lengthSq = d.x * d.x + d.y * d.y;
    const float length = std::sqrt(lengthSq);
    if (length > maxSeparation)
        d = {d.x * maxSeparation / length, d.y * maxSeparation / length};
    else if (lengthSq < 1.0f)
    {
        // Closer than one unit there is no useful direction, and at zero distance the scaling
        // below would divide by zero. The id supplies a bearing instead, so members on the same
        // point spread out: id 10 gives about 1.72 radians.
        const float bearing = static_cast<float>(memberId) * kBearingPerId;
        d = {std::cos(bearing) * minSeparation, std::sin(bearing) * minSeparation};
    }
    else if (length < minSeparation)
        d = {d.x * minSeparation / length, d.y * minSeparation / length};
    return {target.x + d.x, target.y + d.y};
}

void CBR_Group::SetFormation(int32_t formation)
{
    if (formation == FORMATION_CUSTOM)
    {
        m_formation = formation;
        ApplyFormation();
        return;
    }
    // A formation from the table is taken by regiments only. A refused number leaves the present
    // formation untouched.
    if (m_level != LEVEL_REGIMENT || formation < 0 || formation >= kTableFormations)
        return;
    m_formation = formation;
    ApplyFormation();
}

// Rebuilds the offsets to the length of the member list and writes the ids into the custom slots,
// -1 for an empty one. The custom offsets belong to the slot and not to the unit, so whoever moves
// into a slot takes over its place.
void CBR_Group::ApplyFormation()
{
    const size_t count = m_members.size();
    m_offsets.assign(count, TVec2{});
    for (size_t k = 0; k < kCustomSlots; ++k)
        m_slots[k].member = k < count ? m_members[k] : -1;
    if (m_formation == FORMATION_CUSTOM)
    {
        // Members past the custom slots stand on the leader's point.
        for (size_t k = 1; k < std::min(count, kCustomSlots); ++k)
            m_offsets[k] = m_slots[k].custom;
        return;
    }
    if (m_level != LEVEL_REGIMENT || m_formation < 0 || count < 2)
        return;
    // Beyond four members the rows repeat, each round one spacing farther out.
    for (size_t k = 1; k < count; ++k)
    {
        // Members 1 to 3 form round 0 and use the row for the actual count; later rounds reuse the
        // four-member row. Member 4 is round 1, place 1, at double scale: in formation 0 it stands
        // at (-550, 0), behind member 1 at (-275, 0).
        const size_t round = (k - 1) / 3;
        const size_t inRow = round == 0 ? k : (k - 1) % 3 + 1;
        const TVec2 base = TableOffset(m_formation, round == 0 ? std::min(count, size_t{4}) : 4, inRow);
        const float scale = static_cast<float>(round + 1);
        m_offsets[k] = {base.x * scale, base.y * scale};
    }
}

TVec2 CBR_Group::FormationOffset(const CEnt& member) const
{
    const int32_t index = FindChild(member);
    // The leader (index 0) and strangers (-1) get no offset; the others get theirs turned to the
    // direction of the last order.
    if (index <= 0 || static_cast<size_t>(index) >= m_offsets.size())
        return {};
    return Rotate(m_offsets[static_cast<size_t>(index)], m_lastOrderValue);
}

// --- members -------------------------------------------------------------------------------

void CBR_Group::SetLeading(CEnt* member, bool on) const
{
    CBR_Battalion* unit = BattalionBrainOf(member);
    // A unit that has meanwhile joined another group is left alone, because its flag then speaks
    // for that group. Null and members that are no battalions pass through without effect.
    if (unit && owner && unit->state.group == owner)
        unit->state.ledByGroup = on ? 1 : 0;
}

void CBR_Group::ReorderByRank()
{
    if (m_level != LEVEL_REGIMENT || m_members.size() < 2)
        return;
    // The newcomer (last) moves forward past every member of a lower rank.
    const auto rankOf = [](int32_t id)
    {
        const CEnt* entity = FindEntityById(static_cast<uint32_t>(id));
        return entity && entity->gameEntity ? UnitRank(entity->gameEntity->UnitType()) : 0;
    };
    size_t at = m_members.size() - 1;
    const int32_t rank = rankOf(m_members[at]);
    // Equal ranks stop the climb, so the earlier member stays ahead. A newcomer of rank 8 joining
    // ranks 10, 5, 2 ends up second: 10, 8, 5, 2.
    while (at > 0 && rankOf(m_members[at - 1]) < rank)
    {
        std::swap(m_members[at], m_members[at - 1]);
        --at;
    }
}

bool CBR_Group::AddMember(CEnt& member)
{
    if (FindChild(member) >= 0 || (owner && member.Id() == owner->Id()))
        return false;
    CEnt* oldLeader = Leader();
    // An id is taken off the independents before it joins, so it never stands in both lists.
    m_independents.erase(std::remove(m_independents.begin(), m_independents.end(), member.Id()), m_independents.end());
    m_members.push_back(member.Id());
    ReorderByRank();
    CEnt* newLeader = Leader();
    if (oldLeader != newLeader)
    {
        // The new leader's flag is set here only if that unit already belongs to this group. For a
        // newcomer that takes the lead it is Link, called afterwards, that sets it.
        SetLeading(oldLeader, false);
        SetLeading(newLeader, true);
    }
    // The first member gives the group its direction, by which the offsets are turned until
    // something else sets it.
    if (m_members.size() == 1)
        m_lastOrderValue = newLeader ? newLeader->heading : 0.0f;
    ApplyFormation();
    MembersChanged();
    return true;
}

bool CBR_Group::RemoveMember(CEnt& member)
{
    const int32_t index = FindChild(member);
    if (index < 0)
        return false;
    // The old leader's flag goes before the list changes and the new one's comes after, since
    // Leader() reads the front of the list. The member's own link to the group is not undone here.
    if (index == 0)
        SetLeading(&member, false);
    m_members.erase(m_members.begin() + index);
    if (index == 0)
        SetLeading(Leader(), true);
    ApplyFormation();
    MembersChanged();
    return true;
}

bool CBR_Group::ReleaseLeader(CEnt& member)
{
    // True means the member does not hold the lead when the call ends, so a follower passes at
    // once. False means nobody could take over and it still leads.
    if (FindChild(member) != 0)
        return true;
    // The lead goes to the first member still marching in the formation (not one detached by an
    // order of its own); without one the leader keeps it.
    size_t next = 1;
    while (next < m_members.size())
    {
        const CBR_Battalion* unit = BattalionBrainOf(Live(m_members[next]));
        if (!unit || unit->state.formationMode != FORMATION_DETACHED)
            break;
        ++next;
    }
    if (next >= m_members.size())
        return false;
    SetLeading(&member, false);
    // The two trade places: the old leader stays a member and takes the formation place of the new
    // one.
    std::swap(m_members[0], m_members[next]);
    SetLeading(Leader(), true);
    ApplyFormation();
    MembersChanged();
    return true;
}

// Sets the member's side of the bond, which the member list alone does not hold. With home set it
// also records where the member belongs at root; a stray that is taken back is linked without it
// and keeps its old home.
void CBR_Group::Link(CEnt& member, bool home) const
{
    if (CBR_Group* regiment = GroupBrainOf(&member))
    {
        regiment->m_parent = owner->Id();
        if (home)
            regiment->m_homeDivision = owner->Id();
        return;
    }
    CBR_Battalion* unit = BattalionBrainOf(&member);
    if (!unit)
        return;
    if (home)
        unit->state.homeGroup = owner;
    unit->JoinGroup(*owner);
    // Written after JoinGroup so that these values are the ones that stand. The leading flag is
    // read from the list, so the member has to be in it already.
    unit->state.formationMode = m_level == LEVEL_REGIMENT ? FORMATION_REGIMENT : FORMATION_OTHER_GROUP;
    unit->state.ledByGroup = FindChild(member) == 0 ? 1 : 0;
}

void CBR_Group::Unlink(CEnt& member) const
{
    if (CBR_Group* regiment = GroupBrainOf(&member))
    {
        // Only a bond to this very group is cut; a regiment or unit that has moved on to another
        // keeps its new one. The home entry stays in either case.
        if (regiment->m_parent == owner->Id())
            regiment->m_parent = -1;
        return;
    }
    CBR_Battalion* unit = BattalionBrainOf(&member);
    if (!unit || unit->state.group != owner)
        return;
    unit->state.group = nullptr;
    unit->state.ledByGroup = 0;
    unit->state.formationMode = FORMATION_INDEPENDENT;
}

void CBR_Group::AdoptChildren(const std::vector<int32_t>& childIds)
{
    if (!owner || m_level == LEVEL_GROUP)
        return;
    for (int32_t id : childIds)
    {
        CEnt* child = FindEntityById(static_cast<uint32_t>(id));
        const int32_t wanted = m_level == LEVEL_DIVISION ? ENT_REGIMENT : ENT_BATTALION;
        // A division takes only regiments and a regiment only battalions; ids of another kind or
        // without an entity are passed over.
        if (!child || child->kind != wanted)
            continue;
        AddMember(*child);
        Link(*child, true);
    }
}

void CBR_Group::MemberDied(CEnt& member)
{
    const int32_t index = FindChild(member);
    if (index >= 0)
    {
        // The last member fills the gap, so only one unit changes its place. From A, B, C, D the
        // death of B leaves A, D, C, and the death of A makes D the leader.
        m_members[static_cast<size_t>(index)] = m_members.back();
        m_members.pop_back();
        if (index == 0)
            SetLeading(Leader(), true);
    }
    else
        m_independents.erase(std::remove(m_independents.begin(), m_independents.end(), member.Id()),
                             m_independents.end());
    Unlink(member);
    if (m_members.empty())
    {
        CEnt* back = nullptr;
        while (!back && !m_independents.empty())
        {
            // The first living stray becomes the new sole member; dead ones found on the way are
            // dropped from the list.
            back = Live(m_independents.front());
            if (!back)
                m_independents.erase(m_independents.begin());
        }
        if (back)
        {
            AddMember(*back);
            Link(*back, false);
        }
        else if (m_level != LEVEL_GROUP && owner)
        {
            // Nobody is left to command, so a regiment or division goes down with its last unit. A
            // plain group stays in being, empty.
            ApplyFormation();
            if (owner->gameEntity)
                owner->gameEntity->Destroy(1);
            else
                owner->RemoveFromWorld(1);
            return;
        }
    }
    ApplyFormation();
    MembersChanged();
}

void CBR_Group::MembersChanged()
{
    if (owner && owner->reprCtr)
        owner->reprCtr->RefreshUnitLooks();
    // The units scheme shows who commands whom.
    if (g_pGameWorld)
        g_pGameWorld->NotifyWatchers();
}

void CBR_Group::StopAll() const
{
    for (CEnt* member : Members())
    {
        // The brain decides, not the group's level, so a group holding both regiments and single
        // battalions stops them all.
        if (CBR_Group* regiment = GroupBrainOf(member))
            regiment->StopAll();
        else if (member->brain)
            member->brain->Stop();
    }
}

void CBR_Group::SelectOwner() const
{
    // The multiselection slots are the selection's own: it made them and keeps them selected.
    if (owner && g_pMultiSelection && IsLocal() && !IsMultiselection() && g_pMultiSelection->Leader() != owner)
        g_pMultiSelection->SelectEntity(owner);
}

// --- update --------------------------------------------------------------------------------

void CBR_Group::Update()
{
    if (!owner || (owner->gameEntity && owner->gameEntity->destroyed))
        return;
    m_local = IsLocal() ? 1 : 0;
    CheckDeadMembers();
    // The death of the last member can take the owner out of the world, so it is tested again
    // before anything else touches it.
    if (!owner || owner->removed)
        return;
    // Once the group has come close to its flight point the point is forgotten.
    if (m_fleeSet && DistanceSq(Position(), m_fleePoint) < g_dataTables.flee.refreshFleePosDistSq)
        m_fleeSet = 0;
    PlaceAtMembers();
    CheckIndependence();
    for (size_t k = 0; k < kCustomSlots; ++k)
        m_slots[k].member = k < m_members.size() ? m_members[k] : -1;
    UpdateRadiusVisual();
}

void CBR_Group::PlaceAtMembers()
{
    if (!owner)
        return;
    if (m_level == LEVEL_REGIMENT)
    {
        // With a dead or missing leader the regiment keeps its last place.
        if (const CEnt* leader = Leader())
            owner->SetPosition(leader->position);
        return;
    }
    // A division, or a group of the player's picks, stands where its members stand together, so
    // that its move arrow starts among them and the camera centres on them. The live members are
    // summed in their order as they are met, without a list of them made at every tick.
    TVec2 sum{};
    size_t count = 0;
    for (int32_t id : m_members)
        if (const CEnt* member = Live(id))
        {
            sum = {sum.x + member->position.x, sum.y + member->position.y};
            ++count;
        }
    // Without living members there is no centre, and the division below would be by zero; the
    // owner stays put. Members at (0, 0), (300, 0) and (300, 600) give (200, 200).
    if (count == 0)
        return;
    const float n = static_cast<float>(count);
    owner->SetPositionOnGround(sum.x / n, sum.y / n);
}

void CBR_Group::CheckDeadMembers()
{
    // The dead are collected first because MemberDied changes both lists, which would upset a walk
    // over them.
    std::vector<int32_t> dead;
    for (const std::vector<int32_t>* list : {&m_members, &m_independents})
        for (int32_t id : *list)
            if (!Live(id))
                dead.push_back(id);
    for (int32_t id : dead)
    {
        if (CEnt* entity = FindEntityById(static_cast<uint32_t>(id)))
            MemberDied(*entity);
        else
        {
            // An entity that left the registry: only its id remains to drop.
            const bool leader = !m_members.empty() && m_members.front() == id;
            m_members.erase(std::remove(m_members.begin(), m_members.end(), id), m_members.end());
            m_independents.erase(std::remove(m_independents.begin(), m_independents.end(), id), m_independents.end());
            if (leader)
                SetLeading(Leader(), true);
            ApplyFormation();
        }
        // Handling one death may have destroyed the group itself, and the remaining ids then no
        // longer matter.
        if (!owner || owner->removed || (owner->gameEntity && owner->gameEntity->destroyed))
            return;
    }
}

void CBR_Group::CheckIndependence()
{
    // A group without a command radius (no tables read) keeps every member.
    if (IsMultiselection() || m_radiusSq <= 0.0f)
        return;
    const TVec2 at = Position();
    bool changed = false;
    size_t i = 0;
    // The last member is never let go, so this check can't leave a group empty. After a removal
    // the index stays, because the next member has moved into its place.
    while (i < m_members.size() && m_members.size() > 1)
    {
        CEnt* member = Live(m_members[i]);
        // With a radius of 1000 the limit is 1000000; a member 900 and 500 away gives 1060000 and
        // drops out. A dead member is skipped, as its removal is the work of CheckDeadMembers.
        if (!member || DistanceSq(at, Flat(member->position)) <= m_radiusSq)
        {
            ++i;
            continue;
        }
        // The flag is cleared before Unlink, since SetLeading acts only on a unit still bound to
        // this group.
        if (i == 0)
            SetLeading(member, false);
        Unlink(*member);
        m_independents.push_back(m_members[i]);
        m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
        if (i == 0)
            SetLeading(Leader(), true);
        changed = true;
        Log(member, kIndependizedKey);
        // The player hears of his own strays: one by the words over it, several at once by one line.
        if (member->gameEntity && member->gameEntity->side == LocalSide() && g_pGameWorld)
            g_pGameWorld->strayWarnings.Add(*member, g_frameClock.totalSeconds);
    }
    if (changed)
    {
        ApplyFormation();
        MembersChanged();
    }
}

void CBR_Group::UpdateRadiusVisual()
{
    auto* circle = static_cast<CVI_Area*>(m_radiusVisual.Get());
    // The view shows command radii with its radius switch on and the far view off.
    const CVisualizationMgr* view = g_pVisualizationMgr;
    // The player sees the circle only for a selected group of his own side.
    const bool shown =
        m_local && owner->selected && view && view->Switch(kRadiusSwitch) && !view->Switch(kFarViewSwitch);
    if (!shown)
    {
        if (circle)
            circle->visible = 0;
        return;
    }
    // The circle is made when it is first to be shown and afterwards only hidden and moved, so its
    // radius stays the one from its creation.
    if (!circle)
    {
        if (!g_pGRWorld)
            return;
        circle = g_pGRWorld->CreateArea(kRadiusColour, std::sqrt(m_radiusSq), Position(), nullptr);
        m_radiusVisual.Set(circle);
        if (!circle)
            return;
    }
    circle->SetPosition2D(Position());
    circle->visible = 1;
}

// --- leaving play and blocked ground -------------------------------------------------------

void CBR_Group::OutOfPlay()
{
    if (!owner)
        return;
    // Comes before the unlinking, while the leader is still bound to this group.
    SetLeading(Leader(), false);
    for (const std::vector<int32_t>* list : {&m_members, &m_independents})
        for (int32_t id : *list)
            if (CEnt* member = FindEntityById(static_cast<uint32_t>(id)))
            {
                Unlink(*member);
                // Unlink leaves the home entry alone, so it is cleared here; otherwise the unit
                // would go on pointing to a group that is out of play.
                if (CBR_Battalion* unit = BattalionBrainOf(member); unit && unit->state.homeGroup == owner)
                    unit->state.homeGroup = nullptr;
            }
    // A regiment is struck from both its present and its home division. When they are the same,
    // the second pass finds nothing more to erase.
    if (m_level == LEVEL_REGIMENT)
        for (int32_t id : {m_parent, m_homeDivision})
            if (CBR_Group* division = GroupBrainOf(FindEntityById(static_cast<uint32_t>(id))))
            {
                division->m_members.erase(
                    std::remove(division->m_members.begin(), division->m_members.end(), owner->Id()),
                    division->m_members.end());
                division->m_independents.erase(
                    std::remove(division->m_independents.begin(), division->m_independents.end(), owner->Id()),
                    division->m_independents.end());
                // The division's offsets must match its shortened member list again.
                division->ApplyFormation();
            }
    m_parent = -1;
    m_members.clear();
    m_independents.clear();
    m_offsets.clear();
    ClearPathMarkers();
    if (CVisual* circle = m_radiusVisual.Get())
        circle->visible = 0;
}

void CBR_Group::AfterCreation()
{
    // The group moves off blocked ground first and then passes the call to its living members, so
    // from a division it travels through the regiments to their battalions.
    MoveOwnerOffBlockedTerrain();
    for (CEnt* member : Members())
        if (member->brain)
            member->brain->AfterCreation();
}
