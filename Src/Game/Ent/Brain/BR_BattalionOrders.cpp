// The battalion brain's orders: what each command does when it arrives and when it starts, and
// the operations the state machine shares with them (stop, flee, reach, task costs, bridges).
#include "Game/Ent/Brain/BR_Battalion.h"

#include "Base/NameTables.h"
#include "Base/ProgramOptions.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RouteSearch.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
// A sabotage or repair starts when its target stands within this distance.
constexpr float kTaskReach = 1000.0f;
// The firing point of a ranged attack stands back by a tenth of the reach, the unit's radius and
// this much.
constexpr float kRangeMargin = 25.0f;
constexpr float kRangeShare = 0.1f;
// The spacing of a column's units on a road move.
constexpr float kColumnSpacing = 75.0f;
// A road move snaps its ends to the road points within this distance.
constexpr float kRoadSnapRadius = 5000.0f;
// A flee without a threat turns away from the previous position once the unit is this far.
constexpr float kFleeFromPreviousDistance = 500.0f;
// The share of its formation offset a fleeing unit of a regiment keeps.
constexpr float kFleeOffsetShare = 0.4f;

TVec2 PointOf(const TOD_Command& command)
{
    return {command.position[0], command.position[1]};
}

// The orders that detach a unit in formation when given to it directly.
bool DetachingCommand(uint32_t code)
{
    switch (code)
    {
    case CMD_ATTACK:
    case CMD_ATTACK_NOT_PURSUE:
    case CMD_ASSAULT:
    case CMD_ATTACK_RANGE:
    case CMD_MOVE:
    case CMD_STOP:
    case CMD_FLEE:
    case CMD_BUILD_BRIDGE:
        return true;
    default:
        return false;
    }
}

// The commands a unit carries out standing still, which any new order replaces.
bool StationaryCommand(uint32_t code)
{
    return code == CMD_HOLD || code == CMD_FORTIFY || code == CMD_ORIENTATE || code == CMD_ATTACKANY_STATIONARY ||
           code == CMD_COVER_UNIT || code == CMD_BUILD_BRIDGE;
}

bool HoldCommand(uint32_t code)
{
    return code == CMD_HOLD || code == CMD_FORTIFY;
}

// Whether a target's unit record is armoured.
bool Armoured(const CEnt& target)
{
    const auto* unit = BattalionRules(target.gameEntity.get());
    return unit && unit->arm && unit->arm->armoured;
}

bool ImpassableCell(const TVec2& point)
{
    // Without a world or an attribute map this answers false, so callers keep the point they
    // tested instead of dropping the order.
    const CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    return attr && (attr->grid.GetByteAt(point.x, point.y) & kImpassableFlag) != 0;
}
} // namespace

// Arrival plans and queues an order here; its state change and first movement come when
// StartCommand passes the queued command to ProcessOrder.
void CBR_Battalion::ReceiveOrder(const TOD_Command& command)
{
    OnOrder(command);
}

void CBR_Battalion::StartCommand(const TOD_Command& command)
{
    ProcessOrder(command);
}

void CBR_Battalion::OnOrder(const TOD_Command& order)
{
    if (!owner || !commandCtr)
        return;
    // QueueOrder and PrepareOrder rewrite the position, target and route in place, so they are
    // given a copy and the caller's order stays as it came.
    TOD_Command command(order);
    const uint32_t code = command.command;
    // An order that carries the unit's own id was given to it directly and may take it out of
    // formation; one that carries its group's id reaches it as a member and may bring a detached
    // unit back.
    const bool toSelf = command.entity == static_cast<uint32_t>(owner->Id());
    const bool formed = state.formationMode == FORMATION_REGIMENT || state.formationMode == FORMATION_OTHER_GROUP;
    const bool detaches = toSelf && formed && DetachingCommand(code);
    // A move with legs is planned before anything changes: with no way to its point it is
    // dropped and the unit carries on as it was. A unit that the order detaches stops first, so
    // its legs start where it stands. A move by road keeps to the road network: it takes its road
    // route as it is prepared.
    std::vector<std::unique_ptr<TOD_Command>> legs;
    // The prepare flag asks for planning. Legs carry it cleared, as does the order that Flee
    // makes, so neither is cut a second time.
    const bool cut = command.prepare && IsMoveCommand(code) && !command.byRoad;
    if (cut)
    {
        // Detaching runs Stop, which empties the queue, so for a detaching order the queue's end
        // is no valid start even when the order is appended.
        const TVec2 start = !detaches && command.append ? commandCtr->GetTargetPosition() : Position();
        CutIntoLegs(command, start, legs);
        if (legs.empty())
            return;
    }
    if (detaches)
    {
        // The release can be refused. Then ledByGroup stays set, the unit neither stops nor
        // detaches, and the order is still queued below.
        if (state.ledByGroup && m_partners->ReleaseFromGroup(*this))
            state.ledByGroup = 0;
        if (!state.ledByGroup)
        {
            // Stop has to run before the mode changes: it reports a halted member to the partners
            // only under FORMATION_REGIMENT, and with FORMATION_DETACHED already set that report
            // would be skipped.
            Stop();
            state.formationMode = FORMATION_DETACHED;
            UpdateMarkerStyle();
            RefreshMarkers();
        }
    }
    else if (!toSelf && state.formationMode == FORMATION_DETACHED)
    {
        // An order addressed to the group recalls a detached unit: its own orders are cleared
        // first, then the group's kind decides which formation mode it returns to.
        const CEnt* group = FormationGroupEntity();
        if (group && command.entity == static_cast<uint32_t>(group->Id()))
        {
            Stop();
            state.formationMode = group->kind == ENT_REGIMENT ? FORMATION_REGIMENT : FORMATION_OTHER_GROUP;
            UpdateMarkerStyle();
        }
    }
    if (!cut)
    {
        QueueOrder(command);
        return;
    }
    // The legs queue one behind the other; they are not cut again and change no formation.
    for (const std::unique_ptr<TOD_Command>& leg : legs)
        QueueOrder(*leg);
}

void CBR_Battalion::QueueOrder(TOD_Command& command)
{
    // True means the order cannot be carried out. It is dropped before the queue is touched, so
    // the present commands go on.
    if (PrepareOrder(command))
        return;
    const uint32_t code = command.command;
    const uint32_t head = HeadCode();
    // The head decides what the new order displaces. A fortify arriving on a hold clears the whole
    // queue and halts through Stop, while a move arriving on a hold just takes the tail off; in
    // both cases the new command is then added.
    if (HoldCommand(code) && HoldCommand(head))
        Stop();
    else if (StationaryCommand(head))
        commandCtr->PopTail();
    commandCtr->AddCommand(command);
}

void CBR_Battalion::CutIntoLegs(const TOD_Command& command, const TVec2& start,
                                std::vector<std::unique_ptr<TOD_Command>>& legs) const
{
    // Legs left empty tell OnOrder that there is no way, and it drops the order.
    if (!g_pGameWorld)
        return;
    const TVec2 goal = PointOf(command);
    g_pGameWorld->groupRoutes.PlanRoute(goal, start, *owner, command.command, command.forced, legs);
    // A walk to a sabotage or a repair whose point the unit cannot stand on (a bridge over the
    // river) ends on the nearest free ground beside it, from where the task reaches its target.
    const bool task = command.command == CMD_MOVE_SABOTAGE || command.command == CMD_MOVE_REPAIR;
    const CTerrainAttrMap* cells = g_pGameWorld->terrainAttr.get();
    // The mask selects the cell bits that block this unit. Without a game entity it is 0, no cell
    // counts as blocked, and the second search below is not tried.
    const uint8_t mask = owner->gameEntity ? static_cast<uint8_t>(owner->gameEntity->GetTerrainMask()) : 0;
    TVec2 beside;
    if (legs.empty() && task && cells && (cells->grid.GetByteAt(goal.x, goal.y) & mask) != 0 &&
        cells->FindNearestFreeCell(goal, mask, beside))
        g_pGameWorld->groupRoutes.PlanRoute(beside, start, *owner, command.command, command.forced, legs);
    for (size_t i = 0; i < legs.size(); ++i)
    {
        TOD_Command& leg = *legs[i];
        // Each leg is a command of its own and needs its own sequence number; the entity id is
        // copied so that a leg stays addressed as the order was.
        leg.sequence = ++g_orderSequence;
        leg.entity = command.entity;
        // Only the first leg keeps the order's append flag. Three legs of a move that is not
        // appended get 0, 1, 1: the first replaces the queue and the other two line up behind it.
        leg.append = i == 0 ? command.append : 1;
        leg.prepare = 0;
        leg.forced = command.forced;
        if (g_programOptions.logOrders)
            std::printf("leg: %s %s to %.0f %.0f road %u\n", g_CommandNames.Name(static_cast<int32_t>(leg.command)),
                        owner->name.c_str(), static_cast<double>(leg.position[0]), static_cast<double>(leg.position[1]),
                        static_cast<unsigned>(leg.byRoad));
    }
    if (g_programOptions.logOrders)
        std::fflush(stdout);
}

// Completes the command in place before it is queued. True tells QueueOrder to drop it, false to
// add it; orders of other kinds than those handled below pass through unchanged.
bool CBR_Battalion::PrepareOrder(TOD_Command& command)
{
    const uint32_t code = command.command;
    // An appended order starts where the queue ends; any other replaces the queue and starts here.
    const TVec2 start = commandCtr && command.append ? commandCtr->GetTargetPosition() : Position();
    if (code == CMD_ATTACK_RANGE)
    {
        CEnt* target = LiveEntity(static_cast<int32_t>(command.target));
        // Artillery may be ordered onto a target without contact; any other unit must pass the
        // contact test, or the order is dropped.
        if (!target || (!IsArtillery() && !fire.ContactTest(*this, *target)))
            return true;
        // A target of another kind is exchanged for a battalion that the partners name for it. Its
        // id is written back into the command below, so ProcessOrder stores the battalion and not
        // the entity first picked.
        if (target->kind != ENT_BATTALION)
            target = m_partners->BattalionOf(*target, *this);
        if (!target)
            return true;
        const CGE_Battalion* unit = Unit();
        const TVec2 goal{target->position.x, target->position.y};
        const float distance = std::sqrt(DistanceSq(start, goal));
        const float reach = (Armoured(*target) ? unit->antiArmourRange : unit->maxWeaponRange) + unit->radius;
        // With a range of 1000 and a radius of 100 the reach is 1100 and the firing distance 1100
        // - (110 + 100 + 25) = 865. From 1730 away the share is 0.5 and the unit goes to the
        // midpoint; from 800 away it fires from its start point.
        const float firing = reach - (kRangeShare * reach + unit->radius + kRangeMargin);
        TVec2 point = start;
        if (distance > firing)
        {
            const float share = firing / distance;
            point = {goal.x + (start.x - goal.x) * share, goal.y + (start.y - goal.y) * share};
            if (ImpassableCell(point))
                return true;
        }
        command.position[0] = point.x;
        command.position[1] = point.y;
        command.target = static_cast<uint32_t>(target->Id());
    }
    const bool shifted =
        (IsMoveCommand(code) && !command.byRoad) || code == CMD_ATTACK_NOT_PURSUE || code == CMD_ASSAULT;
    // The point of such an order is common to the regiment, so each member moves it by its own
    // place in the formation: (1000, 1000) with an offset of (-100, 50) becomes (900, 1050). Road
    // moves, ranged attacks and units led by their group keep the point as given.
    if (state.formationMode == FORMATION_REGIMENT && !state.ledByGroup && shifted)
    {
        const TVec2 offset = m_partners->FormationOffset(*this);
        const TVec2 point{command.position[0] + offset.x, command.position[1] + offset.y};
        // When the shifted point falls on impassable ground the member goes to the common point
        // instead.
        if (!ImpassableCell(point))
        {
            command.position[0] = point.x;
            command.position[1] = point.y;
        }
    }
    // A route that the command already carries is kept and not searched again.
    if (IsMoveCommand(code) && command.byRoad && !command.route)
        PlanRoadMove(command, start);
    return false;
}

void CBR_Battalion::PlanRoadMove(TOD_Command& command, const TVec2& start) const
{
    CGameWorld* world = g_pGameWorld;
    // Each early return in this method leaves the command without a route, and Go then walks
    // straight to its position.
    if (!world || !world->logicGrid || !world->roads || !world->TerrainMap())
        return;
    TRoadPos from, to;
    if (!world->logicGrid->FindNearestRoadPoint(start.x, start.y, kRoadSnapRadius, from) ||
        !world->logicGrid->FindNearestRoadPoint(command.position[0], command.position[1], kRoadSnapRadius, to))
        return;
    auto route = std::make_unique<TRoute>();
    float length = kNoRouteLength;
    FindRouteBetweenPositions(*world->roads, RouteSearchBounds(*world->roads, world->TerrainMap()->Rect()), from, to,
                              *route, &length);
    // A route that does not exist leaves a straight move.
    if (route->edges.empty() || length < 0.0f || length >= kNoRouteLength)
        return;
    // The order's point moves to the road point where the route ends, so that the destination set
    // from it matches where the motor arrives. The indices are checked first, and an impassable
    // end leaves the ordered point in place.
    const uint32_t lastEdge = route->edges.back();
    const auto& edges = world->roads->Edges();
    if (lastEdge < edges.size() && route->endIndex >= 0 &&
        static_cast<size_t>(route->endIndex) < edges[lastEdge]->points.size())
    {
        const TVec3& end = edges[lastEdge]->points[static_cast<size_t>(route->endIndex)];
        if (!ImpassableCell({end.x, end.y}))
        {
            command.position[0] = end.x;
            command.position[1] = end.y;
        }
    }
    command.route = std::move(route);
}

void CBR_Battalion::ProcessOrder(const TOD_Command& order)
{
    if (!owner || !Unit())
        return;
    // Starting a command may remove it from the queue: work on a copy.
    const TOD_Command command(order);
    const TVec2 point = PointOf(command);
    const int32_t target = static_cast<int32_t>(command.target);
    switch (command.command)
    {
    case CMD_ATTACK:
        // A pursuing attack sets no destination and does not walk here; it hands over the target
        // and the state. The attacks on a fixed point below walk at once and set noPursuit.
        state.target = target;
        state.noPursuit = 0;
        AddUnitMsg("UNITMSG_GOING_TO_ATTACK");
        SetState(BST_MOVE_AUTOATTACK, ACT_MOVE);
        break;
    case CMD_ATTACK_NOT_PURSUE:
    case CMD_ASSAULT:
    case CMD_ATTACK_RANGE:
    {
        SetTarget(point.x, point.y);
        Walk(point);
        state.noPursuit = 1;
        state.target = target;
        const bool assault = command.command == CMD_ASSAULT;
        AddUnitMsg(assault ? "UNITMSG_GOING_TO_ASSAULT" : "UNITMSG_GOING_TO_ATTACK");
        SetState(assault ? BST_MOVE_ASSAULT
                         : (command.command == CMD_ATTACK_RANGE ? BST_MOVE_ATTACK_RANGE : BST_MOVE_ATTACK),
                 ACT_MOVE);
        break;
    }
    case CMD_MOVE:
        SetTarget(point.x, point.y);
        Go(command);
        state.forcedMove = command.forced;
        // On a road move a regiment's unit may count as arrived short of the end, by its place in
        // the column; a straight move gets no such allowance.
        state.arrivalDistanceSq = command.route ? RoadArrivalDistanceSq() : 0.0f;
        AddUnitMsg(command.forced ? "UNITMSG_MOVING_FORCED" : "UNITMSG_MOVING");
        SetState(BST_MOVE, ACT_MOVE);
        break;
    case CMD_MINE:
        SetTarget(point.x, point.y);
        Walk(point);
        state.minefield = nullptr;
        m_minefieldId = -1;
        AddUnitMsg("UNITMSG_GOING_TO_MINE");
        SetState(BST_MOVE_PLANTMINE, ACT_MOVE);
        break;
    case CMD_UNMINE:
        if (CEnt* field = LiveEntity(target))
        {
            state.minefield = field;
            m_minefieldId = field->Id();
            state.target = target;
            Walk({field->position.x, field->position.y});
            AddUnitMsg("UNITMSG_GOING_TO_UNMINE");
            SetState(BST_MOVE_REMOVEMINE, ACT_MOVE);
        }
        else
            EndTask("UNITMSG_MINES_DISSAPEARED");
        break;
    case CMD_STOP:
        Stop();
        break;
    case CMD_HOLD:
    case CMD_FORTIFY:
    {
        // The command leaves the queue as soon as it starts, because holdLevel and holdProgress
        // carry the hold from here on. Repeating a level already set therefore ends here, without
        // resetting the progress.
        commandCtr->PopHead();
        const bool fortify = command.command == CMD_FORTIFY;
        const int32_t level = fortify ? HOLD_FORTIFIED : HOLD_HELD;
        if (state.holdLevel == level)
            break;
        state.holdLevel = level;
        state.holdProgress = 0.0f;
        StopMotor();
        HoldHere();
        AddUnitMsg(fortify ? "UNITMSG_FORTIFYING" : "UNITMSG_HOLDING");
        SetState(fortify ? BST_FORTIFYING : BST_HOLDING, fortify ? ACT_FORTIFYING : ACT_HOLDING);
        break;
    }
    case CMD_INST_HOLD:
    case CMD_INST_FORTIFY:
    {
        const bool fortify = command.command == CMD_INST_FORTIFY;
        StopMotor();
        HoldHere();
        // The instant forms skip the build-up: progress is full at once and the unit goes straight
        // to idle, where the ordinary forms start from 0 in a holding or fortifying state.
        state.holdProgress = 1.0f;
        state.holdLevel = fortify ? HOLD_FORTIFIED : HOLD_HELD;
        AddUnitMsg(fortify ? "UNITMSG_FORTIFIED" : "UNITMSG_HOLD");
        SetState(BST_IDLE, ACT_NONE);
        break;
    }
    case CMD_GROUP_UNGROUP:
        // One command serves both ways: a unit in any mode but FORMATION_INDEPENDENT tries to
        // leave its group, and an independent one tries to join.
        if (state.formationMode != FORMATION_INDEPENDENT)
        {
            const bool left = LeaveGroup();
            if (left)
                Stop();
            AddUnitMsg(left ? "UNITMSG_UNGROUPED" : "UNITMSG_CANT_UNGROUP");
        }
        else
        {
            // Without a live target the unit falls back on its home group; with neither, it
            // reports that it cannot group.
            CEnt* group = LiveEntity(target);
            if (!group)
                group = state.homeGroup;
            AddUnitMsg(group && JoinGroup(*group) ? "UNITMSG_GROUPED" : "UNITMSG_CANT_GROUP");
        }
        break;
    case CMD_MOVE_FLEE:
        // No state is set here, because Flee enters BST_FLEE and sets the destination before it
        // queues this move.
        state.forcedMove = command.forced;
        Go(command);
        break;
    case CMD_FLEE:
    {
        // A unit already fleeing is left alone, so a repeated order does not charge the
        // effectiveness loss again.
        if (state.state == BST_FLEE)
            break;
        CGE_Battalion* unit = Unit();
        // The loss must leave something over: with a loss of 30, a unit at 31 flees with 1 left,
        // while a unit at 30 is refused and keeps its 30.
        const float left = unit->effectiveness - g_dataTables.misc.lostEfficiencyFlee;
        if (left > 0.0f)
        {
            unit->effectiveness = left;
            Flee();
        }
        else
            AddUnitMsg("UNITMSG_CANT_FLEE");
        break;
    }
    case CMD_MOVE_SABOTAGE:
    case CMD_MOVE_REPAIR:
    {
        const bool sabotage = command.command == CMD_MOVE_SABOTAGE;
        SetTarget(point.x, point.y);
        Go(command);
        state.forcedMove = 0;
        AddUnitMsg(sabotage ? "UNITMSG_GOING_TO_SABOTAGE" : "UNITMSG_GOING_TO_REPAIR");
        SetState(sabotage ? BST_MOVE_SABOTAGE : BST_MOVE_REPAIR, ACT_MOVE);
        break;
    }
    case CMD_SABOTAGE:
    case CMD_REPAIR:
        StartTask(command);
        break;
    case CMD_ORIENTATE:
        StopMotor();
        HoldHere();
        owner->SetAngle(command.heading);
        // The heading is read back from the entity after SetAngle, so the brain stores what the
        // entity holds and not the raw value of the command.
        state.headingAtDestination = owner->heading;
        commandCtr->PopHead();
        AddUnitMsg("UNITMSG_ORIENTATION_SET");
        SetState(BST_IDLE, ACT_NONE);
        break;
    case CMD_STARTARTILLERYBOMBING:
        SetTarget(point.x, point.y);
        AddUnitMsg("UNITMSG_BOMBING");
        SetState(BST_ATTACK_FIXEDPOS, ACT_BOMBING);
        break;
    case CMD_ATTACKANY_STATIONARY:
        HoldHere();
        commandCtr->PopHead();
        AddUnitMsg("UNITMSG_DEFENDING_POS");
        SetState(BST_ATTACKANY_STATIONARY, ACT_ATTACK);
        break;
    case CMD_COVER_UNIT:
    {
        HoldHere();
        CEnt* covered = LiveEntity(target);
        state.coveredUnit = covered;
        m_coveredUnitId = covered ? covered->Id() : -1;
        commandCtr->PopHead();
        AddUnitMsg("UNITMSG_COVERING_UNIT");
        SetState(BST_COVERING, ACT_COVERING);
        break;
    }
    case CMD_BUILD_BRIDGE:
        state.bridgeEnds[0] = {command.from[0], command.from[1]};
        state.bridgeEnds[1] = {command.to[0], command.to[1]};
        state.bridgeTimer = 0.0f;
        // The brain keeps one bridge at a time, so an earlier one is given up before the new work
        // begins.
        ReleaseKeptBridge();
        AddUnitMsg("UNITMSG_BUILDING_BRIDGE");
        SetState(BST_BUILDING_BRIDGE, ACT_BUILDING);
        break;
    case CMD_MODIFY_MOVE_COMM:
        // This edits the point of a queued command, found by the sequence number in moveOption;
        // the unit's own state stays as it is.
        commandCtr->SetPointOfSequence(command.moveOption, point);
        AddUnitMsg("UNITMSG_DEST_CHANGED");
        break;
    case CMD_MODIFY_FLEE_POS:
        SetFleePosition(point, false);
        break;
    default:
        // Group, multiple-selection and scout commands are not a battalion's.
        break;
    }
}

void CBR_Battalion::StartTask(const TOD_Command& command)
{
    const bool sabotage = command.command == CMD_SABOTAGE;
    CEnt* target = LiveEntity(static_cast<int32_t>(command.target));
    if (!target)
    {
        EndTask("UNITMSG_TARGET_DISSAPEARED");
        return;
    }
    const CGameEntity* entity = target->gameEntity.get();
    // A repair needs a target with integrity below its maximum. Sabotage skips this test and needs
    // just a live target.
    if (!sabotage && (!entity || entity->integrity >= entity->maxIntegrity))
    {
        EndTask("UNITMSG_ALREADY_REPAIRED");
        return;
    }
    const char* key = sabotage ? "UNITMSG_SABOTAGING" : "UNITMSG_REPAIRING";
    // Squares are compared to spare the root, and the limit itself counts: a target 600 and 800
    // away along the axes is exactly 1000 off and is accepted.
    if (DistanceSq(Position(), {target->position.x, target->position.y}) <= kTaskReach * kTaskReach)
    {
        state.target = target->Id();
        state.taskTimer = 0.0f;
        AddUnitMsg(key);
        SetState(sabotage ? BST_SABOTAGING : BST_REPAIRING, sabotage ? ACT_SABOTAGE : ACT_REPAIR);
        // The cost is picked by state.activity, so it is charged after SetState has entered the
        // sabotage or repair activity.
        ChargeTaskCost(*target);
        return;
    }
    // Too far to work on it: the task is dropped and the next command goes on.
    commandCtr->PopHead();
    commandCtr->StartHead();
    AddUnitMsg(key);
}

void CBR_Battalion::Stop()
{
    if (state.formationMode == FORMATION_REGIMENT)
    {
        // The head is read before the queue is cleared below; afterwards it could no longer tell
        // whether the unit was on one of these moves.
        const uint32_t head = HeadCode();
        if (head == CMD_MOVE || head == CMD_ATTACK_NOT_PURSUE || head == CMD_ASSAULT || head == CMD_ATTACK_RANGE)
            m_partners->UnitStopped(*this);
    }
    if (commandCtr)
        commandCtr->Clear();
    StopMotor();
    HoldHere();
    // Idle and holding units stay in their state and give no message, so stopping them again is
    // not announced.
    if (state.state != BST_IDLE && state.state != BST_HOLDING)
    {
        AddUnitMsg("UNITMSG_STOPPED");
        SetState(BST_IDLE, ACT_NONE);
    }
}

void CBR_Battalion::SetTarget(float x, float y)
{
    state.destination = {x, y};
    // The heading is in radians from the x axis, taken from where the unit stands now: a point 100
    // along both axes gives about 0.785.
    if (owner)
        state.headingAtDestination = std::atan2(y - owner->position.y, x - owner->position.x);
}

void CBR_Battalion::HoldHere()
{
    state.destination = Position();
}

bool CBR_Battalion::InReach(const CEnt& target, bool close) const
{
    const CGE_Battalion* unit = Unit();
    if (!unit || !owner)
        return false;
    const float range =
        close ? unit->minWeaponRange : (Armoured(target) ? unit->antiArmourRange : unit->maxWeaponRange);
    // The unit's own radius extends the range, the target's does not: radius 50 and range 400
    // reach 450, compared as 202500.
    const float reach = unit->radius + range;
    return DistanceSq(Position(), {target.position.x, target.position.y}) <= reach * reach;
}

void CBR_Battalion::ChargeTaskCost(const CEnt& target)
{
    CGE_Battalion* unit = Unit();
    if (!unit)
        return;
    const TMiscParams& misc = g_dataTables.misc;
    const bool bridge = target.kind == ENT_BRIDGE_LIGHT || target.kind == ENT_BRIDGE_HEAVY;
    const bool bunker = target.kind == ENT_BUNKER;
    // Work on anything but a bridge or a bunker costs nothing and leaves the consumption rate as
    // it was.
    if (!bridge && !bunker)
        return;
    float immediate = 0.0f, continuous = 0.0f;
    if (state.activity == ACT_SABOTAGE)
    {
        immediate = bridge ? misc.costSabotageImmediateBridge : misc.costSabotageImmediateBunker;
        continuous = bridge ? misc.costSabotageContinuousBridge : misc.costSabotageContinuousBunker;
    }
    else if (state.activity == ACT_REPAIR)
    {
        immediate = bridge ? misc.costRepairImmediateBridge : misc.costRepairImmediateBunker;
        continuous = bridge ? misc.costRepairContinuousBridge : misc.costRepairContinuousBunker;
    }
    else
        return;
    const float use = unit->arm ? unit->arm->param5 : 0.0f;
    const float ratio = StrengthRatio();
    // With an immediate cost of 10, a use of 2 and a ratio of 0.5, 10 supplies go at once; a unit
    // holding 6 ends at 0, not below. The continuous cost then replaces the consumption rate and
    // is not added to it. A unit without an arm record has a use of 0 and pays nothing.
    unit->supplies = std::clamp(unit->supplies - immediate * use * ratio, 0.0f, unit->supplyCapacity);
    unit->consumptionRate = continuous * use * ratio;
}

void CBR_Battalion::ReleaseKeptBridge()
{
    // A negative keptBridge means none is kept, so calling this twice releases a bridge once.
    if (state.keptBridge < 0)
        return;
    m_partners->ReleaseBridge(state.keptBridge);
    state.keptBridge = -1;
    if (!g_pGameWorld)
        return;
    // Ground the bridge spanned may be closed again: queued straight moves across it end short.
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
        if (entity->kind == ENT_BATTALION && entity->brain && entity->brain->commandCtr && entity->gameEntity &&
            !entity->gameEntity->destroyed)
            entity->brain->commandCtr->PullBackBlockedMove();
}

bool CBR_Battalion::JoinGroup(CEnt& group)
{
    // The partners may refuse. Nothing in the brain has changed by then, so the unit keeps its
    // earlier group and mode.
    if (!m_partners->AddMember(group, *this))
        return false;
    state.group = &group;
    m_groupId = group.Id();
    state.formationMode = FORMATION_REGIMENT;
    UpdateMarkerStyle();
    return true;
}

bool CBR_Battalion::LeaveGroup()
{
    // The pointer, the id and the mode are cleared together, and only after the partners have let
    // the member go; FormationGroupEntity relies on the pointer and the id agreeing.
    if (!state.group || !m_partners->RemoveMember(*this))
        return false;
    state.group = nullptr;
    m_groupId = -1;
    state.formationMode = FORMATION_INDEPENDENT;
    UpdateMarkerStyle();
    return true;
}

CEnt* CBR_Battalion::FormationGroupEntity() const
{
    // The group is looked up by id and the stored pointer is merely compared, not followed, so a
    // pointer to a group that is gone does no harm and yields null.
    CEnt* group = LiveEntity(m_groupId);
    return group && group == state.group ? group : nullptr;
}

bool CBR_Battalion::SetFleePosition(const TVec2& point, bool withOffset)
{
    TVec2 flee = point;
    const CEnt* group = FormationGroupEntity();
    if (withOffset && group && group->kind == ENT_REGIMENT)
    {
        const TVec2 offset = m_partners->FormationOffset(*this);
        const TVec2 shifted{point.x + kFleeOffsetShare * offset.x, point.y + kFleeOffsetShare * offset.y};
        // A regiment's unit keeps 0.4 of its offset, so (100, -50) shifts the point by (40, -20).
        // If the shifted point is not passable, the plain point is tried below.
        if (Passable(shifted))
            flee = shifted;
    }
    if (!Passable(flee))
        return false;
    // The stored copy outlives later changes of fleePoint: while fleeReferenceSet holds,
    // UpdateFleePoint restores the point from it. A refused point returns above and leaves the
    // earlier one in force.
    state.storedFleePoint = flee;
    state.fleePoint = flee;
    state.lastPassableFleePoint = flee;
    state.fleeReferenceSet = 1;
    state.fleeReferencePoint = Position();
    state.fleeReferenceTime = Now();
    return true;
}

void CBR_Battalion::UpdateFleePoint()
{
    // The sources are tried in order: a point set by SetFleePosition, the destination of a flee
    // under way, and last a point computed from the threat or the previous position.
    if (state.fleeReferenceSet)
    {
        state.fleePoint = state.storedFleePoint;
        return;
    }
    if (state.state == BST_FLEE)
    {
        state.fleePoint = state.destination;
        return;
    }
    const TVec2 at = Position();
    TVec2 from = at;
    if (const CEnt* threat = LiveEntity(state.threatSource))
        from = {threat->position.x, threat->position.y};
    else if (DistanceSq(at, {owner->previousPosition.x, owner->previousPosition.y}) >=
             kFleeFromPreviousDistance * kFleeFromPreviousDistance)
        from = {owner->previousPosition.x, owner->previousPosition.y};
    const float length = std::sqrt(DistanceSq(at, from));
    const int32_t side = Unit()->side;
    // With no threat and no distant previous position the length is 0, and the unit runs along the
    // y axis, up for SIDE_AXIS and down otherwise. Else it runs straight away: at (1000, 1000)
    // with a threat at (1000, 700) and a flee distance of 2000, the point is (1000, 3000).
    TVec2 away{0.0f, side == SIDE_AXIS ? 1.0f : -1.0f};
    if (length > 0.0f)
        away = {(at.x - from.x) / length, (at.y - from.y) / length};
    const float distance = g_dataTables.flee.distanceToFlee;
    const TVec2 point{at.x + away.x * distance, at.y + away.y * distance};
    // A blocked point gives way to the last passable one; if none was ever recorded, the blocked
    // point itself is used.
    if (Passable(point))
    {
        state.fleePoint = point;
        state.lastPassableFleePoint = point;
    }
    else if (state.lastPassableFleePoint.x != kNoPointValue)
        state.fleePoint = state.lastPassableFleePoint;
    else
        state.fleePoint = point;
}

void CBR_Battalion::Flee()
{
    if (!owner || !Unit())
        return;
    UpdateFleePoint();
    TVec2 point = state.fleePoint;
    // A point set by order outranks the group's direction, and a unit led by its group skips the
    // comparison too.
    if (!state.fleeReferenceSet && FormationGroupEntity() && !state.ledByGroup)
    {
        // A unit in formation runs with its group when the group runs its way.
        const CEnt* group = FormationGroupEntity();
        const CBR_Battalion* leader = group->brain ? AsBattalionBrain(group->brain.get()) : nullptr;
        if (leader)
        {
            TVec2 groupPoint = leader->state.fleePoint;
            if (group->kind == ENT_REGIMENT)
            {
                const TVec2 offset = m_partners->FormationOffset(*this);
                groupPoint = {groupPoint.x + kFleeOffsetShare * offset.x, groupPoint.y + kFleeOffsetShare * offset.y};
            }
            const TVec2 at = Position();
            const float own = std::atan2(point.y - at.y, point.x - at.x);
            const float theirs = std::atan2(groupPoint.y - at.y, groupPoint.x - at.x);
            float difference = std::fabs(own - theirs);
            // Angles wrap at pi, so the shorter way round counts: headings of 3.0 and -3.0 differ
            // by 6.0 at first and by about 0.283 after this line.
            difference = std::min(difference, 2.0f * std::numbers::pi_v<float> - difference);
            if (difference <= g_dataTables.flee.angleToFreeFlee)
                point = groupPoint;
        }
    }
    // The order matters: the point is chosen before Stop, because Stop overwrites the destination
    // that UpdateFleePoint may read. State and destination are set after it, because Stop would
    // reset both.
    Stop();
    SetState(BST_FLEE, ACT_FLEE);
    SetTarget(point.x, point.y);
    std::unique_ptr<TOD_Command> leg = NewCmdMoveFlee(static_cast<uint32_t>(owner->Id()), point.x, point.y, 0);
    // Cleared so that OnOrder queues the flight as one straight move and does not plan legs, which
    // could drop it when no way is found.
    leg->prepare = 0;
    OrderSelf(*leg);
    AddUnitMsg("UNITMSG_FLEEING");
    ReleaseKeptBridge();
}

float CBR_Battalion::RoadArrivalDistanceSq() const
{
    if (state.formationMode != FORMATION_REGIMENT)
        return 0.0f;
    // Members further back may stop further short, which keeps the column from crowding its end:
    // index 0 gets 0, index 3 gets 225, squared 50625.
    const float spacing = kColumnSpacing * static_cast<float>(m_partners->MemberIndex(*this));
    return spacing * spacing;
}

void CBR_Battalion::Walk(const TVec2& point)
{
    CMotor* motor = owner ? owner->motor.get() : nullptr;
    if (!motor)
        return;
    // A point that is not finite, or a motor whose standPointFree is not set, halts the unit
    // instead of sending it off.
    if (motor->standPointFree && std::isfinite(point.x) && std::isfinite(point.y))
        motor->WalkLogged(true, point.x, point.y);
    else
        motor->StopMoving();
}

void CBR_Battalion::Go(const TOD_Command& command)
{
    CMotor* motor = owner ? owner->motor.get() : nullptr;
    // A planned road route takes precedence over the command's point, which serves as the target
    // when there is no route.
    if (command.route && motor)
        motor->StartRoute(*command.route);
    else
        Walk(PointOf(command));
}

void CBR_Battalion::OrderSelf(TOD_Command& command)
{
    // The brain's own orders are numbered and addressed like any others and take the same way
    // through OnOrder, so the detaching rules there apply to them as well.
    command.sequence = ++g_orderSequence;
    command.entity = static_cast<uint32_t>(owner->Id());
    OnOrder(command);
}
