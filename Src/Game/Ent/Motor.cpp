/*
 * Moves an entity over the ground, once per tick, either straight to a point or point by point
 * along a route of road edges. Update brings the speed toward the desired one and lets TakeStep
 * try one step; a finished step ends a walk or moves a route on to its next point. Stopping goes
 * through the battalion's brain first and then settles the unit on a passable spot near by. A save
 * is read into a scratch motor and taken over only when all of it proves sound, so a damaged
 * section leaves the live motor alone.
 */
#include "Game/Ent/Motor.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/MO_AirGroup.h"
#include "Game/Ent/Repr/Repr_3DGroup.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The first save layout whose motor sections hold the edges passed and the edge-change flag.
constexpr uint32_t kEdgesPassedLayout = 2;

// Left squared to spare the root, so callers compare it with a squared distance.
float DistanceSq(float ax, float ay, float bx, float by)
{
    const float dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// The road edge of route edge `index`, or null when the running world's network does not hold it.
const TRoadEdge* EdgeOfRoute(const TRoute& route, int32_t index)
{
    // The edges and directions run in parallel, so the index must lie in both before a caller may
    // use either.
    if (!g_pGameWorld || !g_pGameWorld->roads || index < 0 || static_cast<size_t>(index) >= route.edges.size() ||
        static_cast<size_t>(index) >= route.directions.size())
        return nullptr;
    const auto& table = g_pGameWorld->roads->Edges();
    const uint32_t number = route.edges[static_cast<size_t>(index)];
    return number < table.size() ? table[number].get() : nullptr;
}

bool IndexOnPolyline(const TRoadEdge& edge, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < edge.points.size();
}

bool IsBridgeNode(const TRoadNode* node)
{
    return node && (node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY);
}

bool Finite2(const float p[2])
{
    return std::isfinite(p[0]) && std::isfinite(p[1]);
}
} // namespace

// The owner is set even when the block is missing and 1 is returned.
int32_t CMotor::Attach(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    (void)ctx;
    owner = ownerEnt;
    return block ? 0 : 1;
}

int32_t CMotor::AfterInit()
{
    acceleration = kAcceleration;
    RefreshReprLink();
    isExplorer = owner && owner->kind == ENT_EXPLORER ? 1 : 0;
    return 0;
}

// Keeps a plain pointer to the model, so this has to run again whenever the owner's representation
// is created or replaced.
void CMotor::RefreshReprLink()
{
    modelRepr = owner && owner->reprCtr ? owner->reprCtr->Group() : nullptr;
}

void CMotor::SetStandPoint(float x, float y)
{
    standPoint[0] = x;
    standPoint[1] = y;
}

bool CMotor::IsBattalion() const
{
    return owner && owner->kind == ENT_BATTALION;
}

// Null for every kind but battalions, so the brain calls below are skipped for other entities.
CBrain* CMotor::BattalionBrain() const
{
    return IsBattalion() ? owner->brain.get() : nullptr;
}

// A battalion in a formation group takes the group's speed instead of its own, which keeps the
// members at one pace.
float CMotor::DesiredSpeed() const
{
    if (!owner)
        return 0.0f;
    const CEnt* source = owner;
    if (const CBrain* brain = BattalionBrain())
        if (const CEnt* group = brain->FormationGroup(); group && group->gameEntity)
            source = group;
    return source->gameEntity ? source->gameEntity->GetSpeed() : 0.0f;
}

void CMotor::Update()
{
    if (!owner)
        return;
    position[0] = owner->position.x;
    position[1] = owner->position.y;
    // The mark trails the position and is moved up once the owner is more than one unit away from
    // it.
    if (DistanceSq(position[0], position[1], lastMark[0], lastMark[1]) > 1.0f)
    {
        lastMark[0] = position[0];
        lastMark[1] = position[1];
    }
    desiredSpeed = DesiredSpeed();
    const float dt = g_pGameWorld ? g_pGameWorld->gameStep : 0.0f;
    // The skip flag is good for a single tick: it jumps to the desired speed and clears itself.
    // Otherwise the speed changes by at most dt * acceleration: from 10 toward 20 with a step of
    // 0.5 and an acceleration of 4 it becomes 12, and it never overshoots the desired value.
    if (acceleration <= 0.0f || skipAcceleration)
    {
        skipAcceleration = 0;
        speed = desiredSpeed;
    }
    else if (desiredSpeed > speed)
        speed = std::fmin(speed + dt * acceleration, desiredSpeed);
    else if (desiredSpeed < speed)
        speed = std::fmax(speed - dt * acceleration, desiredSpeed);

    switch (state)
    {
    case MOTOR_WALK:
        // TakeStep is also true for a blocked step, so a walk ends at its target or at the first
        // obstacle that stops it.
        if (TakeStep())
            SetIdle();
        break;
    case MOTOR_ROUTE:
        // Zeroing the speed on each waiting tick undoes the acceleration applied above, so the
        // unit starts from rest when the delay runs out.
        if (waiting && g_pGameWorld && g_pGameWorld->gameTime < waitUntil)
        {
            speed = 0.0f;
            break;
        }
        // A step the brain ended (a stop for an enemy) leaves the route where it is.
        if (TakeStep() && state == MOTOR_ROUTE)
            AdvanceRoutePoint();
        break;
    default:
        speed = 0.0f;
        odometer = 0.0f;
        break;
    }
}

// Tries one step toward moveTarget and returns true when the step is over for good: the target is
// reached, or the map's edge, the terrain or an enemy stands in the way. A blocked step returns
// before PlaceOwner, so the owner has not moved.
bool CMotor::TakeStep()
{
    const float dt = g_pGameWorld ? g_pGameWorld->gameStep : 0.0f;
    const float dx = moveTarget[0] - position[0], dy = moveTarget[1] - position[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    float next[2] = {moveTarget[0], moveTarget[1]};
    bool arrived = true;
    if (length > kTinyLength)
    {
        velocity.x = dx / length * speed;
        velocity.y = dy / length * speed;
        next[0] = position[0] + velocity.x * dt;
        next[1] = position[1] + velocity.y * dt;
        // A side-step changes the next point but not the velocity, so the battalion keeps facing
        // its target while it slides sideways. Units on a route do not side-step.
        if (IsBattalion() && state != MOTOR_ROUTE)
            avoiding = SideStep(next, dx / length, dy / length) ? 1 : 0;
        // Past the target (or on it): land exactly on it.
        arrived = (next[0] - moveTarget[0]) * (position[0] - moveTarget[0]) +
                      (next[1] - moveTarget[1]) * (position[1] - moveTarget[1]) <=
                  0.0f;
        if (arrived)
        {
            next[0] = moveTarget[0];
            next[1] = moveTarget[1];
        }
    }
    // This starts at 0, so without a terrain map the step counts as leaving the map and nothing
    // moves.
    uint8_t inside = 0;
    const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
    const float z = map ? map->GroundHeightAtEx(next[0], next[1], inside) : 0.0f;
    if (!inside)
        return true;
    const uint32_t mask = owner->gameEntity ? owner->gameEntity->GetTerrainMask() : 0;
    // Units on a route pass cells that their terrain mask would forbid, and explorers ignore the
    // mask altogether.
    if (!isExplorer && state != MOTOR_ROUTE && CellBlocked(next[0], next[1], mask))
        return true;
    // Tested after the terrain, so the brain hears only of enemies met on ground the unit could
    // have entered.
    if (IsBattalion() && EnemyNear(next[0], next[1]))
    {
        if (CBrain* brain = BattalionBrain())
            brain->OnMotorBlocked();
        return true;
    }
    PlaceOwner(next[0], next[1], z);
    if (IsBattalion())
        owner->heading = std::atan2(velocity.y, velocity.x);
    // The position array still holds where the tick began, so this adds the length just covered.
    if (state == MOTOR_ROUTE)
        odometer += std::sqrt(DistanceSq(next[0], next[1], position[0], position[1]));
    return arrived;
}

// Replaces the next point with a step around nearby battalions and returns true, or leaves it
// alone and returns false when none is in the way.
bool CMotor::SideStep(float next[2], float wx, float wy)
{
    const float radius = g_dataTables.motor.collisionRadius;
    if (radius <= 0.0f || !g_pGameWorld || !g_pGameWorld->logicGrid)
        return false;
    // Within two radii of its target the walker stops avoiding others, or a unit standing close to
    // the target could keep it from ever arriving. With a radius of 50 that is the last 100 units.
    if (DistanceSq(position[0], position[1], moveTarget[0], moveTarget[1]) < 4.0f * radius * radius)
        return false;
    const float dt = g_pGameWorld->gameStep;
    m_near.clear();
    // The search is centred on the point the walker is about to reach, not on where it stands.
    g_pGameWorld->logicGrid->FindUnitsInRadius(owner, radius, ENT_BATTALION, -1, true, next[0], next[1], m_near);
    float sx = 0.0f, sy = 0.0f;
    bool any = false;
    for (const CEnt* unit : m_near)
    {
        // Units following a route are not avoided.
        if (unit->motor && unit->motor->onRoute)
            continue;
        float vx = position[0] - unit->position.x, vy = position[1] - unit->position.y;
        const float v = std::sqrt(vx * vx + vy * vy);
        if (v < kTinyLength)
            continue;
        vx /= v;
        vy /= v;
        // A unit behind the walker does not stand in its way.
        if (vx * wx + vy * wy > 0.0f)
            continue;
        // Of the two directions at right angles to the line between the units, this takes the one
        // that leads forward. Walking along (1, 0) with a unit 10 ahead and 5 to the +y side, the
        // first choice (-0.45, 0.89) points back and is flipped to (0.45, -0.89), away from that
        // unit.
        float px = vy, py = -vx;
        if (px * wx + py * wy < 0.0f)
        {
            px = -vy;
            py = vx;
        }
        sx += px;
        sy += py;
        // Two units on opposite sides cancel out: the walker then holds its place this tick.
        const float s = std::sqrt(sx * sx + sy * sy);
        // The sum is brought back to unit length after each neighbour, so later ones weigh more
        // than in a plain average and the grid's visiting order affects the result. A sum of zero
        // must not be divided.
        if (s > 0.0f)
        {
            sx /= s;
            sy /= s;
        }
        any = true;
    }
    if (!any)
        return false;
    next[0] = position[0] + sx * speed * dt;
    next[1] = position[1] + sy * speed * dt;
    return true;
}

bool CMotor::EnemyNear(float x, float y) const
{
    const CGameEntity* ge = owner->gameEntity.get();
    if (!ge || !g_pGameWorld || !g_pGameWorld->logicGrid)
        return false;
    // Units run by the computer use their own factor on the radius at which an enemy halts them.
    const float factor = ge->aiControlled ? kComputerEnemyFactor : 1.0f;
    const float radius = factor * g_dataTables.motor.collisionRadiusEnemy;
    // The grid reads a radius of 0 as the whole map; a unit without one meets no enemy.
    if (radius <= 0.0f)
        return false;
    const int32_t enemy = ge->side == SIDE_ALLIES ? SIDE_AXIS : ge->side == SIDE_AXIS ? SIDE_ALLIES : -1;
    return g_pGameWorld->logicGrid->AnyBattalionInRadius(owner, radius, enemy, x, y);
}

// Without an attribute grid no cell is blocked.
bool CMotor::CellBlocked(float x, float y, uint32_t mask) const
{
    if (!g_pGameWorld || !g_pGameWorld->terrainAttr)
        return false;
    return (g_pGameWorld->terrainAttr->grid.GetByteAt(x, y) & mask) != 0;
}

// The owner must not be null; callers check it beforehand.
void CMotor::PlaceOwner(float x, float y, float z)
{
    owner->SetPosition({x, y, z});
}

// Keeps the stand point at the battalion's last position on terrain it may enter. When it is found
// on a forbidden cell away from that point, it is stopped, and the stop looks for a place to rest.
void CMotor::SyncPosition()
{
    if (!IsBattalion())
        return;
    const uint32_t mask = owner->gameEntity ? owner->gameEntity->GetTerrainMask() : 0;
    const float x = owner->position.x, y = owner->position.y;
    standPointFree = CellBlocked(x, y, mask) ? 0 : 1;
    if (standPointFree)
    {
        SetStandPoint(x, y);
        return;
    }
    // A stop's own placement does not stop again: the stop has chosen where the unit rests.
    if (m_relocating || isExplorer || state == MOTOR_ROUTE)
        return;
    if (std::fabs(x - standPoint[0]) >= kTinyLength || std::fabs(y - standPoint[1]) >= kTinyLength)
        Stop();
}

const TRoadEdge* CMotor::RouteEdge(int32_t index) const
{
    return EdgeOfRoute(route, index);
}

bool CMotor::PointOnEdge() const
{
    const TRoadEdge* edge = RouteEdge(edgeIndex);
    return edge && IndexOnPolyline(*edge, pointIndex);
}

// Sets the walking direction, the end index and the bridge for the current edge. On the first edge
// the point index stays at the route's start index; on later ones it starts at the end the unit
// comes in by.
void CMotor::EnterEdge(bool first)
{
    const TRoadEdge* edge = RouteEdge(edgeIndex);
    if (!edge)
    {
        // An edge the network does not hold is finished at once.
        endIndex = pointIndex;
        return;
    }
    const bool forward = route.directions[static_cast<size_t>(edgeIndex)] != 0;
    const bool last = static_cast<size_t>(edgeIndex) + 1 == route.edges.size();
    const int32_t count = static_cast<int32_t>(edge->points.size());
    step = forward ? 1 : -1;
    const TRoadNode* entry = forward ? edge->a : edge->b;
    bridgeId = IsBridgeNode(entry) && entry->entity ? entry->entity->Id() : 0;
    if (!first)
        pointIndex = forward ? 0 : count - 1;
    // The point at the end index is not walked to. On an edge of 5 points taken forward the walk
    // covers 0 to 3 and the next edge supplies its own first point. On the last edge the end lies
    // one beyond the route's end, so with an end index of 2 the walk stops at 3 and point 2 is
    // still reached.
    if (forward)
        endIndex = last ? route.endIndex + 1 : count - 1;
    else
        endIndex = last ? route.endIndex - 1 : 0;
}

void CMotor::StartRoute(const TRoute& newRoute)
{
    bridgeId = 0;
    edgesPassed = 0;
    edgeChanged = 0;
    const TRoadEdge* first = EdgeOfRoute(newRoute, 0);
    // A route whose first edge or start point cannot be found is refused, and the motor keeps its
    // present state and target.
    if (!first || !IndexOnPolyline(*first, newRoute.startIndex))
        return;
    // The edge pointer above belongs to the road network, not to the route, so it outlives this
    // copy.
    route = newRoute;
    edgeIndex = 0;
    pointIndex = route.startIndex;
    pointsPassed = 0;
    EnterEdge(true);
    const TVec3& point = first->points[static_cast<size_t>(pointIndex)];
    moveTarget[0] = point.x;
    moveTarget[1] = point.y;
    state = MOTOR_ROUTE;
    odometer = 0.0f;
    onRoute = 1;
    if (CBrain* brain = BattalionBrain())
        brain->ClearMoveCounters();
    PlayAnimation(kWalkAnimation);
    // A unit asked to keep its speed sets off at once at the desired speed; any other first waits
    // out its start delay.
    if (keepSpeed)
    {
        keepSpeed = 0;
        skipAcceleration = 1;
        waiting = 0;
    }
    else
    {
        waiting = 1;
        waitUntil = (g_pGameWorld ? g_pGameWorld->gameTime : 0.0f) + startDelay;
    }
}

void CMotor::AdvanceRoutePoint()
{
    // The count is raised one point late, when the first point of the new edge has been reached
    // and not when it becomes the target. Until then the edge just left does not count as passed,
    // so the count never exceeds the edge index.
    if (edgeChanged)
    {
        ++edgesPassed;
        edgeChanged = 0;
    }
    pointIndex += step;
    ++pointsPassed;
    // An edge is done at its end index, or where the walk leaves its polyline (an edge of one
    // point or none is passed at once).
    while (pointIndex == endIndex || !PointOnEdge())
    {
        ++edgeIndex;
        bridgeId = 0;
        edgeChanged = 1;
        if (static_cast<size_t>(edgeIndex) >= route.edges.size())
        {
            bridgeId = 0;
            // The end of a route only idles the unit: it stays where it arrived, without the
            // brain's stop or a relocation.
            SetIdle();
            return;
        }
        EnterEdge(false);
    }
    // The loop ended with the point on the edge, so neither the edge nor the index needs another
    // check here.
    const TVec3& point = RouteEdge(edgeIndex)->points[static_cast<size_t>(pointIndex)];
    moveTarget[0] = point.x;
    moveTarget[1] = point.y;
}

// Starts a straight walk and logs it. Unless forced, a unit whose current cell is forbidden to it
// is stopped instead of sent off.
void CMotor::WalkLogged(bool force, float x, float y)
{
    // A point that is not a number cannot be walked to.
    if ((!force && !standPointFree) || !std::isfinite(x) || !std::isfinite(y))
    {
        Stop();
        return;
    }
    char text[64];
    // Very large coordinates can need more than 64 characters; the text is then cut short and
    // stays terminated.
    std::snprintf(text, sizeof text, "( %5.2f, %5.2f )", static_cast<double>(x), static_cast<double>(y));
    if (g_pGameWorld && owner)
        g_pGameWorld->motorLog.Write(g_pGameWorld->gameTime, owner->Id(), owner->name.c_str(), text);
    odometer = 0.0f;
    moveTarget[0] = x;
    moveTarget[1] = y;
    state = MOTOR_WALK;
    onRoute = 0;
    bridgeId = 0;
    if (keepSpeed)
    {
        keepSpeed = 0;
        skipAcceleration = 1;
    }
    if (CBrain* brain = BattalionBrain())
        brain->ClearMoveCounters();
    PlayAnimation(kWalkAnimation);
}

// Stops a battalion through its brain, which may call back into this method or stop the motor by
// itself. The flag turns such a nested call into a plain stop and so breaks the recursion.
void CMotor::Stop()
{
    CBrain* brain = BattalionBrain();
    // A stop entered again from the brain's own stop only stops moving.
    if (!brain || m_stopping)
    {
        StopMoving();
        return;
    }
    // Comparing the count before and after shows whether the brain's stop already reached
    // StopMoving, so the unit is normally not idled and relocated twice.
    const uint32_t before = m_movingStops;
    m_stopping = 1;
    brain->Stop();
    brain->ClearMoveCounters();
    m_stopping = 0;
    // A brain that did not stop the motor itself still leaves its unit standing.
    if (m_movingStops == before)
        StopMoving();
}

void CMotor::StopMoving()
{
    ++m_movingStops;
    // Idling comes first, so the motor has left its route state by the time the owner is placed.
    SetIdle();
    Relocate();
}

// Puts the owner on its resting place: the stand point if that is passable and near enough,
// otherwise the first passable point on a circle around the owner. If every point tried is
// impassable, the stand point is used after all.
void CMotor::Relocate()
{
    if (!owner)
        return;
    const TCellFlagGrid* grid = g_pGameWorld && g_pGameWorld->terrainAttr ? &g_pGameWorld->terrainAttr->grid : nullptr;
    const auto impassable = [grid](float x, float y)
    { return grid && (grid->GetByteAt(x, y) & TCellFlagGrid::kImpassableBit) != 0; };
    const float distance = g_dataTables.motor.relocateTransDist;
    const float ox = owner->position.x, oy = owner->position.y;
    float rest[2] = {standPoint[0], standPoint[1]};
    // With a distance of 100, a stand point 60 away is used, while one 150 away starts the search
    // at the point 100 units along +x.
    if (impassable(rest[0], rest[1]) || DistanceSq(ox, oy, rest[0], rest[1]) > distance * distance)
    {
        float angle = 0.0f;
        for (int32_t k = 0; k < kRelocationPoints; ++k, angle += kRelocationAngleStep)
        {
            const float x = ox + std::cos(angle) * distance, y = oy + std::sin(angle) * distance;
            if (!impassable(x, y))
            {
                rest[0] = x;
                rest[1] = y;
                break;
            }
        }
    }
    moveTarget[0] = rest[0];
    moveTarget[1] = rest[1];
    onRoute = 0;
    bridgeId = 0;
    const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
    // Placing the owner can lead back into SyncPosition. A resting place may be passable and still
    // forbidden by the unit's own mask, and without this flag that would start another stop from
    // inside this one.
    m_relocating = 1;
    PlaceOwner(rest[0], rest[1], map ? map->GroundHeightAt(rest[0], rest[1]) : 0.0f);
    m_relocating = 0;
}

// Clears the one-shot speed flags too, so keepSpeed must be set after the last idle and before the
// new order. The speed itself is left to the idle case of Update, so a walk ordered before the
// next tick carries on at the current pace.
void CMotor::SetIdle()
{
    odometer = 0.0f;
    state = MOTOR_IDLE;
    waiting = 0;
    keepSpeed = 0;
    skipAcceleration = 0;
    // A unit that stands follows no route: others side-step it again.
    onRoute = 0;
    PlayAnimation(kIdleAnimation);
}

void CMotor::PlayAnimation(const char* name) const
{
    if (modelRepr)
        modelRepr->PlayAnimation(name);
}

void CMotor::DebugDraw() const
{
    if (!g_pDebugDrawMgr || !IsBattalion())
        return;
    const TVec3& at = owner->position;
    // Drawn at the owner's height at both ends, since the target has no height of its own.
    if (state != MOTOR_IDLE)
        g_pDebugDrawMgr->AddDebugLine3D(at, {moveTarget[0], moveTarget[1], at.z}, kDebugWalkColour);
    g_pDebugDrawMgr->AddDebugCircle3D(g_dataTables.motor.collisionRadius + 1.0f, at, kDebugCircleSegments,
                                      avoiding ? kDebugAvoidColour : kDebugCircleColour);
    g_pDebugDrawMgr->AddDebugCircle3D(g_dataTables.motor.collisionRadiusEnemy, at, kDebugCircleSegments,
                                      kDebugEnemyColour);
}

// The order and widths here must match ReadFields exactly. The bridge id is not written, because
// TakeFields derives it again.
void CMotor::Save(CSaveStream& stream)
{
    // The kind stands before the marker because LoadMotorSection needs it to choose the class
    // before any field is read.
    stream.WriteU32(static_cast<uint32_t>(kind));
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(state));
    stream.WriteVec2(position);
    stream.WriteVec2(lastMark);
    stream.WriteVec2(standPoint);
    stream.WriteU8(standPointFree);
    stream.WriteF32(speed);
    stream.WriteF32(desiredSpeed);
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    stream.WriteVec3(v);
    stream.WriteF32(acceleration);
    stream.WriteU8(keepSpeed);
    stream.WriteU8(skipAcceleration);
    stream.WriteU8(avoiding);
    stream.WriteU8(onRoute);
    stream.WriteF32(odometer);
    stream.WriteVec2(moveTarget);
    route.Save(stream);
    for (int32_t value : {edgeIndex, pointIndex, step, endIndex, pointsPassed})
        stream.WriteU32(static_cast<uint32_t>(value));
    stream.WriteU8(isExplorer);
    stream.WriteF32(startDelay);
    stream.WriteF32(waitUntil);
    stream.WriteU8(waiting);
    // A bridge that falls stops a unit about to cross it by the edges its route has passed.
    stream.WriteU32(static_cast<uint32_t>(edgesPassed));
    stream.WriteU8(edgeChanged);
    stream.WriteMarker();
}

// Reads a section, without its kind, into a scratch motor and checks it. The caller's own fields
// stay untouched, and an unsound value sets the stream's error.
bool CMotor::ReadFields(CSaveStream& stream, CMotor& read)
{
    stream.ReadMarker();
    read.state = static_cast<int32_t>(stream.ReadU32());
    stream.ReadVec2(read.position);
    stream.ReadVec2(read.lastMark);
    stream.ReadVec2(read.standPoint);
    read.standPointFree = stream.ReadU8();
    read.speed = stream.ReadF32();
    read.desiredSpeed = stream.ReadF32();
    float v[3];
    stream.ReadVec3(v);
    read.velocity = {v[0], v[1], v[2]};
    read.acceleration = stream.ReadF32();
    read.keepSpeed = stream.ReadU8();
    read.skipAcceleration = stream.ReadU8();
    read.avoiding = stream.ReadU8();
    read.onRoute = stream.ReadU8();
    read.odometer = stream.ReadF32();
    stream.ReadVec2(read.moveTarget);
    const CRoadNetwork* network = g_pGameWorld ? g_pGameWorld->roads.get() : nullptr;
    read.route.Load(stream, network);
    for (int32_t* value : {&read.edgeIndex, &read.pointIndex, &read.step, &read.endIndex, &read.pointsPassed})
        *value = static_cast<int32_t>(stream.ReadU32());
    read.isExplorer = stream.ReadU8();
    read.startDelay = stream.ReadF32();
    read.waitUntil = stream.ReadF32();
    read.waiting = stream.ReadU8();
    if (stream.version >= kEdgesPassedLayout)
    {
        read.edgesPassed = static_cast<int32_t>(stream.ReadU32());
        read.edgeChanged = stream.ReadU8();
    }
    else
    {
        // An older save lacks the count: every edge before the one walked counts as passed.
        read.edgesPassed = std::max(read.edgeIndex, 0);
        read.edgeChanged = 0;
    }
    stream.ReadMarker();
    // After a failed read the values mean nothing, so they are not examined.
    if (stream.Failed())
        return false;
    bool sound = read.state >= MOTOR_IDLE && read.state <= MOTOR_ROUTE && (read.step == 1 || read.step == -1);
    for (const float* p : {read.position, read.lastMark, read.standPoint, read.moveTarget})
        sound = sound && Finite2(p);
    for (float f : {read.speed, read.desiredSpeed, read.velocity.x, read.velocity.y, read.velocity.z, read.acceleration,
                    read.odometer, read.startDelay, read.waitUntil})
        sound = sound && std::isfinite(f);
    // The edges passed never run ahead of the edge reached.
    sound = sound && read.edgesPassed >= 0 && read.edgesPassed <= std::max(read.edgeIndex, 0) && read.edgeChanged <= 1;
    // A route being followed names one of its edges, walked in the edge's direction, and with
    // the road network at hand a point of that edge's polyline.
    if (sound && read.state == MOTOR_ROUTE)
    {
        const size_t edge = static_cast<size_t>(read.edgeIndex);
        sound = read.edgeIndex >= 0 && edge < read.route.edges.size() && edge < read.route.directions.size() &&
                read.step == (read.route.directions[edge] != 0 ? 1 : -1);
        // Without a network only the route's own arrays can be checked.
        if (sound && network)
        {
            const TRoadEdge* road = EdgeOfRoute(read.route, read.edgeIndex);
            sound = road && IndexOnPolyline(*road, read.pointIndex);
        }
    }
    if (!sound)
        stream.error = 1;
    return sound;
}

// Copies what the save holds and nothing else: owner, kind and model link stay those of this
// motor. A newly saved field has to be added here as well as in Save and ReadFields.
void CMotor::TakeFields(const CMotor& other)
{
    state = other.state;
    for (int i = 0; i < 2; ++i)
    {
        position[i] = other.position[i];
        lastMark[i] = other.lastMark[i];
        standPoint[i] = other.standPoint[i];
        moveTarget[i] = other.moveTarget[i];
    }
    standPointFree = other.standPointFree;
    speed = other.speed;
    desiredSpeed = other.desiredSpeed;
    velocity = other.velocity;
    acceleration = other.acceleration;
    keepSpeed = other.keepSpeed;
    skipAcceleration = other.skipAcceleration;
    avoiding = other.avoiding;
    onRoute = other.onRoute;
    odometer = other.odometer;
    route = other.route;
    edgeIndex = other.edgeIndex;
    pointIndex = other.pointIndex;
    step = other.step;
    endIndex = other.endIndex;
    pointsPassed = other.pointsPassed;
    isExplorer = other.isExplorer;
    startDelay = other.startDelay;
    waitUntil = other.waitUntil;
    waiting = other.waiting;
    edgesPassed = other.edgesPassed;
    edgeChanged = other.edgeChanged;
    bridgeId = 0;
    // The bridge under a unit on its way is found again from the edge it walks.
    if (state == MOTOR_ROUTE)
        if (const TRoadEdge* edge = RouteEdge(edgeIndex))
        {
            // The step's sign stands in for the edge's direction; ReadFields has checked that the
            // two agree.
            const TRoadNode* entry = step > 0 ? edge->a : edge->b;
            bridgeId = IsBridgeNode(entry) && entry->entity ? entry->entity->Id() : 0;
        }
}

void CMotor::Load(CSaveStream& stream)
{
    CMotor read;
    if (ReadFields(stream, read))
        TakeFields(read);
}

std::unique_ptr<CMotor> CreateMotor(int32_t kind)
{
    std::unique_ptr<CMotor> motor;
    if (kind == MOTOR_GROUND)
        motor = std::make_unique<CMotor>();
    else if (kind == MOTOR_AIRGROUP)
        motor = std::make_unique<CMO_AirGroup>();
    // The kind is stored in the motor so that Save can write it back; an unknown kind gives null.
    if (motor)
        motor->kind = kind;
    return motor;
}

void SaveMotorSection(CSaveStream& stream, CMotor* motor)
{
    WriteOptionalPart(stream, motor);
}

// Null without a stream error means that the entity was saved without a motor; null with one means
// a damaged section.
std::unique_ptr<CMotor> LoadMotorSection(CSaveStream& stream, CEnt* owner)
{
    if (!stream.ReadPresent())
        return nullptr;
    std::unique_ptr<CMotor> motor = CreateMotor(static_cast<int32_t>(stream.ReadU32()));
    if (!motor)
    {
        stream.error = 1;
        return nullptr;
    }
    motor->owner = owner;
    motor->Load(stream);
    if (stream.Failed())
        return nullptr;
    // The model link is not saved, so it is taken from the owner here, and stays null if the owner
    // has no representation yet.
    motor->RefreshReprLink();
    return motor;
}
