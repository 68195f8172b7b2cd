// The group brain's orders: what it passes on to its members by order code, and the group
// commands it handles itself (group / ungroup, leader, reunify, formation, multiselection, the
// explorer's route and deployment, the flee point).
#include "Game/Ent/Brain/BR_Group.h"

#include "Base/Color.h"
#include "Base/NameTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/AttackApproach.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Explorer.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Order.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// How far from a road move's goal the road it names is looked for, as a battalion's road move does.
constexpr float kColumnRoadRadius = 5000.0f;

// Tests ranges of order codes, so a code added to the enumeration inside one of these ranges
// becomes a group command too. StartCommand ignores those it has no case for, and they never reach
// the members.
bool IsGroupCommand(uint32_t code)
{
    return (code >= CMD_GROUP_UNGROUP && code <= CMD_CREATE_MULTISEL) ||
           (code >= CMD_EXPLORER_SETROUTEPOINT && code <= CMD_CANCELEXPLORER) || code == CMD_MODIFY_FLEE_POS;
}

// `count` points of the road stretch, `spacing` apart along the road (closer when the stretch is
// too short for them), centred on the stretch; the first is the head of the column: the end away
// from `from`. Each is the road point nearest its place. Empty for an empty stretch.
std::vector<TVec2> RoadColumnPoints(const std::vector<TVec3>& stretch, const TVec2& from, size_t count, float spacing)
{
    std::vector<TVec2> road;
    for (const TVec3& p : stretch)
        road.push_back({p.x, p.y});
    if (road.empty() || count == 0)
        return {};
    const auto distanceSq = [](const TVec2& a, const TVec2& b)
    { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    // Index 0 must be the head of the column, so the points are reversed when the front end is the
    // nearer one to `from`.
    if (distanceSq(from, road.front()) < distanceSq(from, road.back()))
        std::reverse(road.begin(), road.end());
    // along[i] is the length of road from the head to point i, which lets places be measured along
    // the bends instead of straight across.
    std::vector<float> along(road.size(), 0.0f);
    for (size_t i = 1; i < road.size(); ++i)
        along[i] = along[i - 1] + std::sqrt(distanceSq(road[i - 1], road[i]));
    const float total = along.back();
    const float gaps = static_cast<float>(count - 1);
    // With 4 places 100 apart on 240 of road, the step shrinks to 240 / 3 = 80 and the column
    // starts at 0. On 399 of road the step stays 100 and the start is (399 - 300) / 2 = 49.5. A
    // single place has no gaps, which would divide by zero, so its step is 0 and it lands in the
    // middle.
    const float step = gaps > 0.0f ? std::min(spacing, total / gaps) : 0.0f;
    const float start = (total - step * gaps) * 0.5f;
    std::vector<TVec2> points;
    size_t i = 0;
    for (size_t k = 0; k < count; ++k)
    {
        const float wanted = start + step * static_cast<float>(k);
        // `wanted` grows with k, so i carries on from the last place and the road is walked once
        // for all places.
        while (i + 1 < road.size() && along[i + 1] <= wanted)
            ++i;
        // A tie goes to the point nearer the head. Where road points lie further apart than the
        // step, two places can get the same point.
        const bool nextNearer = i + 1 < road.size() && along[i + 1] - wanted < wanted - along[i];
        points.push_back(road[nextNearer ? i + 1 : i]);
    }
    return points;
}
} // namespace

// --- messages and orders -------------------------------------------------------------------

void CBR_Group::ReceiveMessage(const int32_t* message)
{
    // The code is the second word of the message. The flag set here is the one DeployExplorer
    // clears when it sends a scout out.
    if (message && message[1] == kExplorerBackMessage)
        m_mayDeployExplorer = 1;
}

void CBR_Group::ReceiveOrder(const TOD_Command& command)
{
    const uint32_t code = command.command;
    // Group commands are handled before the test for members, because an empty group must still
    // take CMD_SET_MULTISEL, which is what fills it.
    if (IsGroupCommand(code))
    {
        StartCommand(command);
        return;
    }
    if (m_members.empty() || !owner)
        return;
    const TCommandParams& params = g_dataTables.command;
    const bool division = m_level == LEVEL_DIVISION;
    const TVec2 point{command.position[0], command.position[1]};
    if (code == CMD_ATTACK_NOT_PURSUE || code == CMD_ASSAULT)
    {
        if (m_level == LEVEL_REGIMENT)
        {
            // The group's own position is the fallback. The result of GetTargetPosition is
            // ignored, so this relies on `from` staying as it is when the leader has no queued
            // position.
            TVec2 from = Position();
            GetTargetPosition(from);
            if (!SegmentFree(*owner, from, point))
            {
                PassOnAttackRoute(command, from);
                return;
            }
            // An appended order starts where the queued ones end, so the formation's heading is
            // taken from there; any other order starts where the regiment stands now.
            NoteOrderPoint(command.append ? from : Position(), point);
            PassOnUnchanged(command);
            return;
        }
        PassOnSlots(command, division ? params.maxSeparationAttackDivision : params.maxSeparationAttackGroup,
                    division ? params.minSeparationAttackDivision : params.minSeparationAttackGroup);
        return;
    }
    if (code == CMD_MOVE)
    {
        // PassOnRoadStretch returns false only before it has ordered anyone, so falling back to
        // PassOnSlots can't give a member the move twice.
        const float minSeparation = division ? params.minSeparationDivision : params.minSeparationGroup;
        if (m_level == LEVEL_REGIMENT)
            PassOnRoute(command);
        else if (!command.byRoad || !PassOnRoadStretch(command, minSeparation))
            PassOnSlots(command, division ? params.maxSeparationDivision : params.maxSeparationGroup, minSeparation);
        return;
    }
    if (code == CMD_FLEE && m_level != LEVEL_REGIMENT)
    {
        PassOnSlots(command, division ? params.maxSeparationFleeDivision : params.maxSeparationFleeGroup,
                    division ? params.minSeparationFleeDivision : params.minSeparationFleeGroup);
        return;
    }
    // A regiment's flee order ends here as well: its members all get the same point, where those
    // of a group or division are spread round it.
    PassOnUnchanged(command);
}

void CBR_Group::PassOnUnchanged(const TOD_Command& command)
{
    const bool multiselection = IsMultiselection();
    // Members() returns a list of its own, so a member that joins or leaves the group while it
    // takes the order doesn't disturb the loop.
    for (CEnt* member : Members())
    {
        if (!member->brain)
            continue;
        TOD_Command copy(command);
        // Members of a multiselection get the order under their own id; in other groups the copy
        // keeps the entity the command came with.
        if (multiselection)
            copy.entity = static_cast<uint32_t>(member->Id());
        member->brain->ReceiveOrder(copy);
    }
}

void CBR_Group::PassOnSlots(const TOD_Command& command, float maxSeparation, float minSeparation)
{
    const bool multiselection = IsMultiselection();
    // Read once before the loop, so that each member's offset is measured from the same point.
    const TVec2 at = Position();
    const TVec2 target{command.position[0], command.position[1]};
    for (CEnt* member : Members())
    {
        if (!member->brain)
            continue;
        const TVec2 memberAt = Flat(member->position);
        const TVec2 slot =
            SlotPoint(target, memberAt, at, static_cast<uint32_t>(member->Id()), maxSeparation, minSeparation);
        // A member that cannot go straight to its place still takes a move that its own route
        // planner cuts into legs (around a river, over a bridge); other orders pass it by.
        if (!SegmentFree(*member, memberAt, slot) && !(command.command == CMD_MOVE && command.prepare))
            continue;
        TOD_Command copy(command);
        copy.position[0] = slot.x;
        copy.position[1] = slot.y;
        if (multiselection)
            copy.entity = static_cast<uint32_t>(member->Id());
        member->brain->ReceiveOrder(copy);
    }
}

bool CBR_Group::PassOnRoadStretch(const TOD_Command& command, float minSeparation)
{
    CGameWorld* world = g_pGameWorld;
    TRoadPos through;
    // The test ends with the search that fills `through`, so the world, its grid and its roads
    // must be checked first, in this order.
    if (!world || !world->logicGrid || !world->roads ||
        !world->logicGrid->FindNearestRoadPoint(command.position[0], command.position[1], kColumnRoadRadius, through))
        return false;
    const std::vector<CEnt*> members = Members();
    // Asks for one spacing per member, less 1: three members 100 apart ask for 299, while the
    // column itself needs 200. RoadColumnPoints measures what comes back and closes the column up
    // if it is shorter.
    const float length = static_cast<float>(members.size()) * minSeparation - 1.0f;
    const std::vector<TVec2> points = RoadColumnPoints(world->roads->CollectRoadStretch(through, length, 0), Position(),
                                                       members.size(), minSeparation);
    // RoadColumnPoints gives one point per member or none, so a difference means an empty stretch.
    if (points.size() != members.size())
        return false;
    const bool multiselection = IsMultiselection();
    // Points and members are paired by index, which puts the leader, first in the list, at the
    // head. A member without a brain leaves its place empty.
    for (size_t k = 0; k < members.size(); ++k)
    {
        if (!members[k]->brain)
            continue;
        TOD_Command copy(command);
        copy.position[0] = points[k].x;
        copy.position[1] = points[k].y;
        if (multiselection)
            copy.entity = static_cast<uint32_t>(members[k]->Id());
        members[k]->brain->ReceiveOrder(copy);
    }
    return true;
}

void CBR_Group::NoteOrderPoint(const TVec2& start, const TVec2& point)
{
    // The heading is in radians from the x axis: an order from (0, 0) to (0, 10) gives about 1.57.
    m_lastOrderPoint = point;
    // The formation faces the way the order goes; an order on the spot keeps the facing.
    if (DistanceSq(start, point) >= 1.0f)
        m_lastOrderValue = std::atan2(point.y - start.y, point.x - start.x);
}

void CBR_Group::PassOnRoute(const TOD_Command& command)
{
    TVec2 from = Position();
    GetTargetPosition(from);
    const TVec2 to{command.position[0], command.position[1]};
    NoteOrderPoint(command.append ? from : Position(), to);
    // Cleared before planning, so without a world PassOnLegs finds no legs and the members get
    // nothing.
    m_orderBuffer.clear();
    if (g_pGameWorld)
        g_pGameWorld->groupRoutes.PlanRoute(to, from, *owner, CMD_MOVE, command.byRoad, m_orderBuffer);
    PassOnLegs(command);
}

void CBR_Group::PassOnLegs(const TOD_Command& command)
{
    bool first = true;
    for (const std::unique_ptr<TOD_Command>& leg : m_orderBuffer)
    {
        TOD_Command order(*leg);
        // The first leg keeps the command's own append flag and the later ones queue behind it: a
        // command with append 0 and three legs goes out as 0, 1, 1. PassOnUnchanged still replaces
        // the entity for a multiselection.
        order.sequence = command.sequence;
        order.entity = static_cast<uint32_t>(owner->Id());
        order.append = first ? command.append : 1;
        order.forced = command.forced;
        first = false;
        PassOnUnchanged(order);
    }
    // PassOnAttackRoute doesn't clear the buffer before planning into it, so it is left empty
    // here.
    m_orderBuffer.clear();
}

void CBR_Group::PassOnAttackRoute(const TOD_Command& command, const TVec2& from)
{
    const TVec2 target{command.position[0], command.position[1]};
    // Planning comes before anything is noted or passed on, so an attack without a route leaves
    // the heading and the members' present orders untouched.
    if (!PlanAttackApproach(*owner, from, target, command.forced, m_orderBuffer))
    {
        if (BrainLog().IsOpen())
        {
            const CEnt* enemy = Live(static_cast<int32_t>(command.target));
            char text[192];
            std::snprintf(text, sizeof text, "%s on %s dropped: no route from %.0f %.0f to %.0f %.0f",
                          g_CommandNames.Name(command.command), enemy ? enemy->name.c_str() : "its point",
                          static_cast<double>(from.x), static_cast<double>(from.y), static_cast<double>(target.x),
                          static_cast<double>(target.y));
            Log(owner, text);
        }
        return;
    }
    NoteOrderPoint(command.append ? from : Position(), target);
    // The legs round by the crossing, then the attack from where the target lies in the open.
    PassOnLegs(command);
    // The attack is appended even when the command was not, since it has to follow the legs just
    // passed on.
    TOD_Command attack(command);
    attack.append = 1;
    PassOnUnchanged(attack);
}

void CBR_Group::StartCommand(const TOD_Command& command)
{
    // The handlers below use the owner without testing it, and ReceiveOrder sends group commands
    // here before its own test.
    if (!owner)
        return;
    switch (command.command)
    {
    case CMD_GROUP_UNGROUP:
        GroupUngroup();
        break;
    case CMD_CHANGE_COMMANDER:
        ChangeLeader(static_cast<int32_t>(command.target));
        break;
    case CMD_REUNIFY:
        Reunify();
        break;
    case CMD_DEPLOYMENT:
        Deployment(command);
        break;
    case CMD_SET_MULTISEL:
        // Every peer's group takes the list when the order executes, in turn with the orders given
        // to it; no peer's own selection changes.
        TakeMembers(command.ids);
        break;
    case CMD_CREATE_MULTISEL:
        CreateMultiselection(command);
        break;
    case CMD_EXPLORER_SETROUTEPOINT:
        AddRoutePoint({command.position[0], command.position[1]}, command.routePoint != 0);
        break;
    case CMD_DEPLOYEXPLORER:
        DeployExplorer();
        break;
    case CMD_CANCELEXPLORER:
        // Drops the planned route and allows a new explorer; one that is already out is not
        // recalled here.
        ClearPathMarkers();
        m_mayDeployExplorer = 1;
        break;
    case CMD_MODIFY_FLEE_POS:
        ModifyFleePoint(command);
        break;
    default:
        break;
    }
}

void CBR_Group::GroupUngroup()
{
    // For a regiment the command is a toggle on m_parent: without a parent it joins its home
    // division if that is still live, otherwise it leaves and becomes independent. For the other
    // levels only MembersChanged runs.
    if (m_level == LEVEL_REGIMENT)
    {
        CEnt* home = Live(m_homeDivision);
        CBR_Group* division = GroupBrainOf(home);
        if (m_parent < 0)
        {
            if (division)
            {
                m_parent = m_homeDivision;
                division->AddMember(*owner);
            }
        }
        else
        {
            // The regiment is entered among the independents only if it was still a member.
            // RemoveMember doesn't do that itself. m_parent is cleared in either case, even when
            // the division is gone.
            if (division && division->FindChild(*owner) >= 0)
            {
                division->RemoveMember(*owner);
                division->m_independents.push_back(owner->Id());
            }
            m_parent = -1;
        }
        StopAll();
        SelectOwner();
    }
    MembersChanged();
}

void CBR_Group::ChangeLeader(int32_t id)
{
    const CEnt* chosen = Live(id);
    const int32_t index = chosen ? FindChild(*chosen) : -1;
    // -1 means no live member of this group, 0 the present leader; neither changes anything.
    if (index <= 0)
        return;
    // The old leader must be told before the swap and the new one after it, because Leader()
    // follows the first place in the list. With members 7, 9, 12 and 12 chosen, the list becomes
    // 12, 9, 7. The offsets follow the order of the members, so the formation is applied again
    // afterwards.
    SetLeading(Leader(), false);
    std::swap(m_members[0], m_members[static_cast<size_t>(index)]);
    SetLeading(Leader(), true);
    ApplyFormation();
    MembersChanged();
    SelectOwner();
}

void CBR_Group::Reunify()
{
    // A division first lets its regiments gather their own independents, then takes back its own.
    if (m_level == LEVEL_DIVISION)
        for (CEnt* member : Members())
            if (CBR_Group* regiment = GroupBrainOf(member))
                regiment->Reunify();
    const TVec2 at = Position();
    bool rejoined = false;
    // The loop runs over a copy, since taking a member back may change m_independents.
    const std::vector<int32_t> independents = m_independents;
    for (int32_t id : independents)
    {
        CEnt* member = Live(id);
        // Both sides are squared distances. A member exactly on the radius stays independent.
        if (!member || DistanceSq(at, Flat(member->position)) >= m_radiusSq)
            continue;
        if (CBR_Group* regiment = GroupBrainOf(member))
        {
            // A regiment also needs a straight way free of its forbidden ground; a battalion is
            // taken back on distance alone.
            if (!SegmentFree(*member, at, Flat(member->position)))
                continue;
            AddMember(*member);
            Link(*member, false);
            regiment->Reunify();
        }
        else if (CBR_Battalion* unit = BattalionBrainOf(member))
        {
            unit->Stop();
            // A battalion that has meanwhile joined another group must leave it first, or both
            // would list it. It gives up the lead there before it is removed.
            if (unit->state.group && unit->state.group != owner)
                if (CBR_Group* other = GroupBrainOf(unit->state.group))
                {
                    other->SetLeading(member, false);
                    other->RemoveMember(*member);
                }
            unit->state.group = nullptr;
            AddMember(*member);
            // Passing false links the battalion to this group but leaves its home as it was.
            Link(*member, false);
        }
        else
            continue;
        // Reached only by a member that was taken back. If there is none, the group isn't stopped
        // and its orders run on.
        rejoined = true;
    }
    if (rejoined)
    {
        StopAll();
        SelectOwner();
    }
}

void CBR_Group::Deployment(const TOD_Command& command)
{
    const auto formation = static_cast<int32_t>(command.deployKind);
    if (formation != FORMATION_CUSTOM)
    {
        SetFormation(formation);
        return;
    }
    // The custom formation keeps each member's offset from the leader as the order gives it, for
    // the first four members; the largest coordinate sets the scale.
    float scale = 0.0f;
    // The points come as pairs, so member 2 reads entries 4 and 5. The leader's offset is forced
    // to zero whatever the order holds. Offsets (-50, 80), (-50, -80) and (-120, 0) give a scale
    // of 120.
    for (size_t k = 0; k < kCustomSlots; ++k)
    {
        const TVec2 offset{command.deployPoints[2 * k], command.deployPoints[2 * k + 1]};
        m_slots[k].custom = k == 0 ? TVec2{} : offset;
        scale = std::max({scale, std::fabs(m_slots[k].custom.x), std::fabs(m_slots[k].custom.y)});
    }
    // ApplyFormation takes no arguments, so the scale and formation must be stored before it is
    // called.
    m_customScale = scale;
    m_formation = FORMATION_CUSTOM;
    ApplyFormation();
}

void CBR_Group::CreateMultiselection(const TOD_Command& command)
{
    // Unlike CMD_SET_MULTISEL, this command also selects the group once the list is taken.
    TakeMembers(command.ids);
    SelectOwner();
}

void CBR_Group::TakeMembers(const std::vector<uint32_t>& ids)
{
    // The old members must be told they no longer lead while they are still listed; after the
    // clear they can't be found from here.
    for (CEnt* member : Members())
        SetLeading(member, false);
    m_members.clear();
    const int32_t side = owner->gameEntity ? owner->gameEntity->side : -1;
    for (uint32_t id : ids)
    {
        // Ids arrive unsigned but are kept signed; a larger one would turn negative in the cast.
        if (id > static_cast<uint32_t>(INT32_MAX))
            continue;
        CEnt* unit = Live(static_cast<int32_t>(id));
        // Ids naming no battalion of the group's side, the group itself or a repeat are skipped.
        if (!unit || unit == owner || unit->kind != ENT_BATTALION || !unit->gameEntity ||
            unit->gameEntity->side != side || FindChild(*unit) >= 0)
            continue;
        // Added directly instead of through AddMember, so the order of the list is kept and the
        // formation is applied once at the end. The battalion isn't linked to this group here.
        m_members.push_back(unit->Id());
    }
    ApplyFormation();
    MembersChanged();
    PlaceAtMembers();
}

// --- explorer ------------------------------------------------------------------------------

void CBR_Group::AddRoutePoint(const TVec2& point, bool restart)
{
    if (restart)
        ClearPathMarkers();
    const TVec2 at = Position();
    // Only the arrow depends on the local side. The route below is stored for every side, so the
    // game state stays the same on all peers.
    const bool drawn = owner->gameEntity && (owner->gameEntity->side == LocalSide() || owner->gameEntity->side == 2);
    if (drawn && g_pGRWorld)
    {
        const TVec2 from = m_route.empty() ? at : Flat(m_route.back());
        auto marker = std::make_unique<CGPointer_Visual>();
        marker->Set(g_pGRWorld->CreateMoveArrow(from, point, PackColorARGB(0.3f, 0.63f, 0.26f, 0.04f)));
        m_markers.push_back(std::move(marker));
    }
    // The route begins at the group itself: for a group at (100, 100), a first order to (500, 200)
    // stores two points, the group's place and then the goal.
    if (m_route.empty())
        m_route.push_back({at.x, at.y, owner->position.z});
    m_route.push_back({point.x, point.y, 0.0f});
}

void CBR_Group::DeployExplorer()
{
    if (!m_mayDeployExplorer || !g_pGameWorld || !owner->gameEntity)
        return;
    const TVec2 at = Position();
    // Ends the route at the group, so the explorer comes back. It also guarantees that the route
    // isn't empty when front() is used next.
    AddRoutePoint(at, false);
    // The group may have moved since the first point was set, so the start is brought up to its
    // present position.
    m_route.front() = owner->position;
    auto explorer = std::make_unique<CEnt>();
    // Init returns non-zero on failure. The route is then dropped, but the flag stays set, so
    // another explorer can still be sent.
    if (explorer->Init(kExplorerScript, owner->heading, owner->gameEntity->side, owner->gameEntity->country,
                       m_route.front().x, m_route.front().y) != 0)
    {
        Log(owner, "explorer not created");
        ClearPathMarkers();
        return;
    }
    // The brain gets its parent and route before the entity is moved into the world's list, which
    // leaves `explorer` null, and before ClearPathMarkers empties m_route.
    if (auto* brain = dynamic_cast<CBR_Explorer*>(explorer->brain.get()))
    {
        brain->SetParent(*owner);
        brain->SetRoute(m_route);
    }
    g_pGameWorld->entities.push_back(std::move(explorer));
    // No second explorer can go until message 14 or CMD_CANCELEXPLORER sets the flag again.
    m_mayDeployExplorer = 0;
    ClearPathMarkers();
}

void CBR_Group::ClearPathMarkers()
{
    for (const std::unique_ptr<CGPointer_Visual>& marker : m_markers)
        if (CVisual* visual = marker->Get())
        {
            visual->visible = 0;
            KillVisual(visual);
        }
    m_markers.clear();
    m_route.clear();
}

void CBR_Group::ModifyFleePoint(const TOD_Command& command)
{
    const TCommandParams& params = g_dataTables.command;
    m_fleeSet = 1;
    m_fleePoint = {command.position[0], command.position[1]};
    const TVec2 at = Position();
    for (CEnt* member : Members())
    {
        if (!member->brain)
            continue;
        // The copy keeps its command code, so a member regiment comes through this method in turn,
        // takes its place as its own flee point and spreads its battalions round it. The division
        // separations apply at every level, and no straight way is tested as in PassOnSlots.
        TOD_Command copy(command);
        const TVec2 slot = SlotPoint(m_fleePoint, Flat(member->position), at, static_cast<uint32_t>(member->Id()),
                                     params.maxSeparationFleeDivision, params.minSeparationFleeDivision);
        copy.position[0] = slot.x;
        copy.position[1] = slot.y;
        member->brain->ReceiveOrder(copy);
    }
}
