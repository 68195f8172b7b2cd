/*
 * Keeps a unit's waiting orders in one list and hands the head to the brain when it has to begin.
 * AddCommand fills the list, while PopHead, PopTail and Clear empty it through the virtual Remove,
 * so that a derived queue can take down what it shows. Edits to a single command write its point
 * first, then report it through PointChanged, and restart the head if the unit has to act on the
 * change. Starting or stopping can shorten the list, so no iterator or command reference may be
 * used after a call that cleared it. The factory functions at the end choose the queue kind and
 * move commands between kinds.
 */
#include "Game/Ent/Brain/CommandCtr.h"

#include "Base/Setup.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Brain/CCC_UnitOpponent.h"
#include "Game/Ent/Brain/CCC_UnitPlayer.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/SaveStream.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
// The fewest bytes a saved command takes: markers, sequence, code, entity, point and two bytes.
constexpr uint32_t kSavedCommandBytes = 30;
// Points closer than this in x and y are the same point.
constexpr float kSamePoint = 0.00001f;
// The unit type whose battalions show no queue.
constexpr int32_t kUnitTypeWithoutQueue = 12;

// Compares each axis by itself rather than the distance; a NaN coordinate equals nothing.
bool SamePoint(const TVec2& a, const TVec2& b)
{
    return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint;
}

TVec2 PointOf(const TOD_Command& command)
{
    return {command.position[0], command.position[1]};
}

void SetPoint(TOD_Command& command, const TVec2& point)
{
    command.position[0] = point.x;
    command.position[1] = point.y;
}
} // namespace

bool IsQueuedCommand(uint32_t code)
{
    switch (code)
    {
    case CMD_ATTACK:
    case CMD_ATTACK_NOT_PURSUE:
    case CMD_ASSAULT:
    case CMD_ATTACK_RANGE:
    case CMD_MOVE:
    case CMD_MINE:
    case CMD_UNMINE:
    case CMD_HOLD:
    case CMD_FORTIFY:
    case CMD_MOVE_FLEE:
    case CMD_MOVE_SABOTAGE:
    case CMD_SABOTAGE:
    case CMD_MOVE_REPAIR:
    case CMD_REPAIR:
    case CMD_ORIENTATE:
    case CMD_ATTACKANY_STATIONARY:
    case CMD_COVER_UNIT:
    case CMD_BUILD_BRIDGE:
        return true;
    default:
        return false;
    }
}

bool IsFlaggedCommand(uint32_t code)
{
    return IsQueuedCommand(code) && code != CMD_MOVE_FLEE && code != CMD_SABOTAGE && code != CMD_REPAIR;
}

bool IsClearingCommand(uint32_t code)
{
    return code == CMD_STOP || code == CMD_FLEE || code == CMD_INST_HOLD || code == CMD_INST_FORTIFY ||
           code == CMD_STARTARTILLERYBOMBING;
}

bool IsMoveCommand(uint32_t code)
{
    return code == CMD_MOVE || code == CMD_MOVE_FLEE || code == CMD_MOVE_SABOTAGE || code == CMD_MOVE_REPAIR;
}

void KillQueueVisual(CVisual* visual)
{
    if (visual && g_pGRWorld)
        KillVisual(visual);
}

// Ids above INT32_MAX are refused before the cast, which would turn them into negative numbers.
CEnt* EntityOfId(uint32_t id)
{
    if (!g_pNodeRegistry || id > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    return g_pNodeRegistry->GetEntity(static_cast<int32_t>(id));
}

// Drops the list directly: in a base destructor a virtual Remove no longer reaches the derived
// kind, which therefore has to take its visuals down in its own destructor.
CCommandCtr::~CCommandCtr()
{
    m_commands.clear();
}

int32_t CCommandCtr::Attach(CBrain& owner)
{
    brain = &owner;
    return 0;
}

CEnt* CCommandCtr::Unit() const
{
    return brain ? brain->owner : nullptr;
}

TVec2 CCommandCtr::UnitPosition() const
{
    const CEnt* unit = Unit();
    return unit ? TVec2{unit->position.x, unit->position.y} : TVec2{};
}

void CCommandCtr::Start(const TOD_Command& command)
{
    if (brain)
        brain->StartCommand(command);
}

// The append byte counts only while something is waiting. A MOVE with append set on an empty queue
// gives append = false, so it is stored and started at once; with one command waiting it is only
// stored, and begins when a later StartHead finds it at the head.
const TOD_Command* CCommandCtr::AddCommand(const TOD_Command& command)
{
    const uint32_t code = command.command;
    const bool append = command.append != 0 && !m_commands.empty();
    const bool queued = IsQueuedCommand(code);
    if (IsClearingCommand(code) || (queued && !append))
        Clear();
    if (!append && !queued)
    {
        Start(command);
        return nullptr;
    }
    // The copy owns its own route, as the order's copy does.
    m_commands.push_back(std::make_unique<TOD_Command>(command));
    // Start comes after the push so that the brain receives the queue's own copy and finds it
    // already in the list if the command ends at once and is popped.
    if (!append)
        Start(*m_commands.back());
    // A command that ends as it starts (a hold, an orientation) has left the queue already.
    return m_commands.empty() ? nullptr : m_commands.back().get();
}

void CCommandCtr::Remove(TCommandList::iterator at)
{
    m_commands.erase(at);
}

// Only removes; the command that moves up is not begun until StartHead is called.
bool CCommandCtr::PopHead()
{
    if (m_commands.empty())
        return false;
    Remove(m_commands.begin());
    return true;
}

bool CCommandCtr::PopTail()
{
    if (m_commands.empty())
        return false;
    Remove(std::prev(m_commands.end()));
    return true;
}

bool CCommandCtr::Clear()
{
    if (m_commands.empty())
        return false;
    // Goes from the tail to the head through Remove, one command at a time, so a derived kind can
    // take down the visual of each.
    while (!m_commands.empty())
        Remove(std::prev(m_commands.end()));
    return true;
}

bool CCommandCtr::StartHead()
{
    if (m_commands.empty())
        return false;
    Start(*m_commands.front());
    return true;
}

TVec2 CCommandCtr::GetTargetPosition() const
{
    return m_commands.empty() ? UnitPosition() : PointOf(*m_commands.back());
}

// Orders that stay in place share the point of the order before them, so equal points at the end
// are skipped. With points (100,0), (100,50), (100,50) the start is (100,0) and the result
// atan2(50,0), about 1.57 radians. If no point differs, the unit's position is used, and
// atan2(0,0) gives 0 when that is the same too.
float CCommandCtr::GetFinalHeading() const
{
    if (m_commands.empty())
    {
        const CEnt* unit = Unit();
        return unit ? unit->heading : 0.0f;
    }
    const TVec2 last = PointOf(*m_commands.back());
    TVec2 from = UnitPosition();
    for (auto it = std::next(m_commands.rbegin()); it != m_commands.rend(); ++it)
        if (!SamePoint(PointOf(**it), last))
        {
            from = PointOf(**it);
            break;
        }
    return std::atan2(last.y - from.y, last.x - from.x);
}

bool CCommandCtr::HeadIsRoadMove() const
{
    return !m_commands.empty() && IsMoveCommand(m_commands.front()->command) && m_commands.front()->route;
}

// Walks from head to tail, carrying the point where the previous command ends. PointChanged is not
// called here.
void CCommandCtr::RefreshPoints()
{
    TVec2 previous = UnitPosition();
    for (const std::unique_ptr<TOD_Command>& command : m_commands)
    {
        switch (command->command)
        {
        case CMD_ATTACK:
        case CMD_UNMINE:
            // When the target no longer exists the command keeps the last point it had.
            if (const CEnt* target = EntityOfId(command->target))
                SetPoint(*command, {target->position.x, target->position.y});
            break;
        case CMD_ATTACK_NOT_PURSUE:
        case CMD_ASSAULT:
        case CMD_ATTACK_RANGE:
        case CMD_MOVE:
        case CMD_MINE:
        case CMD_MOVE_FLEE:
        case CMD_MOVE_SABOTAGE:
        case CMD_SABOTAGE:
        case CMD_MOVE_REPAIR:
        case CMD_REPAIR:
            break;
        default:
            // An order without a goal of its own happens where the one before it ends: behind a
            // MOVE to (200,50) a HOLD gets (200,50), and as the head it gets the unit's position.
            SetPoint(*command, previous);
            break;
        }
        previous = PointOf(*command);
    }
}

void CCommandCtr::SetPointOfSequence(uint32_t sequence, const TVec2& point)
{
    auto found = m_commands.end();
    // The loop runs on after a match, so the last command with this sequence wins.
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it)
        if ((*it)->sequence == sequence)
            found = it;
    if (found == m_commands.end())
        return;
    SetPoint(**found, point);
    PointChanged(**found);
    // The head has already been started with the old point, so it must be started again to take
    // the new one; a waiting command reads its point when its turn comes.
    if (found == m_commands.begin())
        Start(**found);
}

void CCommandCtr::StopUnit()
{
    Clear();
    if (CEnt* unit = Unit(); unit && unit->motor)
        unit->motor->SetIdle();
}

void CCommandCtr::CutRoutesAtBridge(uint32_t bridgeNode)
{
    const CRoadNetwork* roads = g_pGameWorld ? g_pGameWorld->roads.get() : nullptr;
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it)
    {
        TOD_Command& command = **it;
        if (command.command != CMD_MOVE || !command.route)
            continue;
        TRoute& route = *command.route;
        size_t edge = 0;
        // Finds the first edge whose node of the same index is the bridge. A route that has the
        // bridge only as its final node, with no edge after it, is not matched and stays whole.
        while (edge < route.edges.size() && (edge >= route.nodes.size() || route.nodes[edge] != bridgeNode))
            ++edge;
        if (edge == route.edges.size())
            continue;
        const CEnt* unit = Unit();
        const CMotor* motor = unit ? unit->motor.get() : nullptr;
        // Only the head can be under way. The motor must be driving this same route and stand one
        // edge short of the cut: with the bridge at index 2, edgesPassed is 1.
        if (it == m_commands.begin() && motor && motor->state == MOTOR_ROUTE && motor->route.edges == route.edges &&
            motor->edgesPassed == static_cast<int32_t>(edge) - 1)
        {
            StopUnit();
            // StopUnit has emptied the list, so the iterator and `command` are gone and the loop
            // cannot go on.
            return;
        }
        // Keeps the edges before the bridge and the nodes up to and including it. Nodes 4, 5, 7, 9
        // with bridge 7 give edge = 2: two edges remain, and nodes 4, 5, 7.
        route.edges.resize(edge);
        route.directions.resize(std::min(route.directions.size(), edge));
        route.nodes.resize(std::min(route.nodes.size(), edge + 1));
        if (edge == 0)
        {
            // Nothing of the route lies before the bridge: the unit goes no further than its start.
            route.Clear();
            command.route.reset();
            SetPoint(command, UnitPosition());
        }
        else if (roads && route.edges.back() < roads->Edges().size())
        {
            const TRoadEdge& last = *roads->Edges()[route.edges.back()];
            // A direction other than 0 means the edge is driven from its first point to its last.
            // With 12 points the route then ends at index 11, otherwise at index 0, and that point
            // becomes the move's goal.
            const bool forward = edge - 1 < route.directions.size() && route.directions[edge - 1] != 0;
            const int32_t lastPoint = last.points.empty() ? 0 : static_cast<int32_t>(last.points.size()) - 1;
            route.endIndex = forward ? lastPoint : 0;
            if (!last.points.empty())
            {
                const TVec3& end = last.points[static_cast<size_t>(route.endIndex)];
                SetPoint(command, {end.x, end.y});
            }
        }
        PointChanged(command);
    }
}

void CCommandCtr::PullBackBlockedMove()
{
    CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    if (!attr)
        return;
    TVec2 previous = UnitPosition();
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it)
    {
        TOD_Command& command = **it;
        const TVec2 point = PointOf(command);
        const TVec2 start = previous;
        // Advanced before the checks below, so orders that are skipped, such as road moves, still
        // set where the next leg starts.
        previous = point;
        if (command.command != CMD_MOVE || command.route)
            continue;
        // NaN marks `out` as not written, which tells a blocked start apart from a block further
        // along.
        TVec2 out{NAN, NAN};
        if (attr->IsSegmentFree(start, point, kImpassableFlag, false, &out))
            continue;
        // `out` stands just before the first blocked cell (untouched when the start is blocked).
        const float dx = point.x - start.x, dy = point.y - start.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        TVec2 pulled = start;
        if (!std::isnan(out.x) && length > 0.0f)
        {
            // Projects `out` onto the leg, adds back the distance it already stands before the
            // block and takes off kBlockedMovePullBack. A block 300 along the leg gives a reach of
            // 250; one at 40 gives -10, and the goal stays at the leg's start.
            const float reach = (out.x - start.x) * dx / length + (out.y - start.y) * dy / length +
                                CTerrainAttrMap::kOutPointPullBack - kBlockedMovePullBack;
            if (reach > 0.0f)
                pulled = {start.x + dx / length * reach, start.y + dy / length * reach};
        }
        // The shortened head would lead nowhere, so the unit stops. The queue is empty afterwards,
        // hence the return.
        if (it == m_commands.begin() && SamePoint(pulled, UnitPosition()))
        {
            StopUnit();
            return;
        }
        SetPoint(command, pulled);
        PointChanged(command);
        StartHead();
        // Pops from the tail until the shortened move is last; commands before it stay. Only one
        // move is handled per call.
        while (m_commands.back().get() != &command)
            PopTail();
        return;
    }
}

// Moves the pointers, so each command keeps its address. AddCommand and Remove are bypassed:
// nothing is started again, and the clear only drops the emptied pointers.
void CCommandCtr::TakeCommands(CCommandCtr& other)
{
    for (std::unique_ptr<TOD_Command>& command : other.m_commands)
        m_commands.push_back(std::move(command));
    other.m_commands.clear();
}

void CCommandCtr::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_commands.size()));
    for (const std::unique_ptr<TOD_Command>& command : m_commands)
        SaveCommand(stream, *command);
    stream.WriteMarker();
}

// Appends to whatever the queue holds and starts nothing. On a failure the commands read so far
// stay in the list, so the caller has to check the stream's error.
void CCommandCtr::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    // A count the rest of the file cannot hold is damage: the stream fails and nothing is read.
    const uint32_t count = stream.ReadCount(kSavedCommandBytes);
    for (uint32_t i = 0; i < count && !stream.Failed(); ++i)
    {
        std::unique_ptr<TOD_Command> command = LoadCommand(stream);
        if (!command)
        {
            stream.error = 1;
            break;
        }
        m_commands.push_back(std::move(command));
    }
    stream.ReadMarker();
}

ECommandCtrKind CommandCtrKindFor(const CBrain& brain, int32_t localSide)
{
    if (brain.typeCode != BRAIN_BATTALION)
        return COMMANDCTR_PLAIN;
    const CGameEntity* unit = brain.owner ? brain.owner->gameEntity.get() : nullptr;
    if (!unit || unit->UnitType() == kUnitTypeWithoutQueue)
        return COMMANDCTR_PLAIN;
    return unit->side == localSide ? COMMANDCTR_PLAYER : COMMANDCTR_OPPONENT;
}

std::unique_ptr<CCommandCtr> CreateCommandCtr(CBrain& brain, ECommandCtrKind kind)
{
    std::unique_ptr<CCommandCtr> queue;
    if (kind == COMMANDCTR_PLAYER)
        queue = std::make_unique<CCC_UnitPlayer>();
    else if (kind == COMMANDCTR_OPPONENT)
        queue = std::make_unique<CCC_UnitOpponent>();
    else
        queue = std::make_unique<CCommandCtr>();
    // Attached before it is handed out, because without a brain Start does nothing and Unit
    // returns null.
    queue->Attach(brain);
    return queue;
}

std::unique_ptr<CCommandCtr> CreateCommandCtr(CBrain& brain, int32_t localSide)
{
    return CreateCommandCtr(brain, CommandCtrKindFor(brain, localSide));
}

std::unique_ptr<CCommandCtr> CreateCommandCtr(CBrain& brain)
{
    return CreateCommandCtr(brain, LocalSide());
}

// A null queue comes back as null. On a change of kind the old queue is destroyed on return, after
// its commands have moved; the unit carries on with its current order, as nothing is restarted.
std::unique_ptr<CCommandCtr> ConvertCommandCtr(std::unique_ptr<CCommandCtr> queue, CBrain& brain, int32_t localSide)
{
    const ECommandCtrKind kind = CommandCtrKindFor(brain, localSide);
    if (!queue || queue->Kind() == kind)
        return queue;
    std::unique_ptr<CCommandCtr> converted = CreateCommandCtr(brain, kind);
    converted->TakeCommands(*queue);
    return converted;
}
