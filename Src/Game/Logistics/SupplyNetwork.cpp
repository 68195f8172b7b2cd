/*
 * Moves supplies from producing settlements along roads their side holds into other holders, and
 * from holders on to the battalions that ask. SetupGrid must run before Init, which files the
 * holders that requests search; Load runs SetupGrid itself and leaves Init to its caller.
 * GenerateSupplies raises what holders have, and ServeRequests lowers it again through HandOn, so
 * their order within a tick decides what a battalion can get. The generation and spreading walks
 * share one stamp counter, which tells a walk what it has already met.
 */
#include "Game/Logistics/SupplyNetwork.h"

#include "Base/Node.h"
#include "Game/DataTables.h"
#include "Game/DominationGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Depots are left out on purpose of the test: both places that pick producers use it, so a depot
// is passed over even with its producer flag set.
bool IsSettlementKind(int32_t kind)
{
    return kind == ENT_CITY || kind == ENT_TOWN || kind == ENT_VILLAGE;
}

bool IsHolderKind(int32_t kind)
{
    return IsSettlementKind(kind) || kind == ENT_SUPPLY_DEPOT;
}

// Null for a null entity and also for one whose game entity is of another type, so callers need to
// test only the result.
CGE_SupplyHolder* HolderOf(const CEnt* entity)
{
    return entity ? dynamic_cast<CGE_SupplyHolder*>(entity->gameEntity.get()) : nullptr;
}

// The holder standing on a settlement or depot node, null for any other node.
CGE_SupplyHolder* HolderOf(const TRoadNode& node)
{
    return IsHolderKind(node.kind) ? HolderOf(node.entity) : nullptr;
}

// A holder with zero capacity counts as full, so Collect walks on through it instead of stopping
// there.
bool IsFull(const CGE_SupplyHolder& holder)
{
    return holder.supplies >= holder.capacity;
}

// Gives the holder up to `left`, never past its capacity; what it took.
float Fill(CGE_SupplyHolder& holder, float& left)
{
    const float room = holder.capacity - holder.supplies;
    // `left` is lowered for the caller. With capacity 100, supplies 80 and 50 left, the holder
    // takes 20, ends at 100 and leaves 30 for the next one.
    if (room <= 0.0f || left <= 0.0f)
        return 0.0f;
    const float take = std::min(left, room);
    holder.supplies = std::min(holder.supplies + take, holder.capacity);
    left -= take;
    return take;
}

// Stays squared because it is only compared or sorted until HandOn needs a real length. Height
// counts here, while the reach to relay battalions is measured flat.
float DistanceSq3D(const TVec3& a, const TVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool Inside(const TRectF& area, const TVec3& at)
{
    return at.x >= area.x && at.y >= area.y && at.x <= area.x + area.w && at.y <= area.y + area.h;
}

// Keeps the order in which items were first added; the search is linear, which suits short lists.
template <typename T> void AddOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}
} // namespace

CSupplyNetwork::CSupplyNetwork() = default;
CSupplyNetwork::~CSupplyNetwork() = default;

void CSupplyNetwork::SetupGrid(const TSupplyContext& context, const TRectF& mapRect)
{
    // The context goes in first, because the producer search and the road overlay below both work
    // from it.
    m_context = context;
    grid.Setup(mapRect, context.playingArea);
    CollectProducerNodes();
    // The lower bound of 1 matters beyond the limit itself: HandOn divides by this number less the
    // index of the holder being asked, which stays at least 1 only while no more candidates than
    // this are kept.
    m_checkCities = std::clamp(g_dataTables.supply.requestCheckCities, 1, kMaxCheckCities);
    UpdateRoadOverlay(true);
}

void CSupplyNetwork::CollectProducerNodes()
{
    m_producerNodes.clear();
    if (!m_context.roads)
        return;
    for (const auto& node : m_context.roads->Nodes())
    {
        const CGE_SupplyHolder* holder = IsSettlementKind(node->kind) ? HolderOf(node->entity) : nullptr;
        if (holder && holder->producer)
            m_producerNodes.push_back(node.get());
    }
}

void CSupplyNetwork::Init(bool loaded)
{
    m_holders.clear();
    m_holderRules.clear();
    m_producers.clear();
    // A load restores the producers' flags after the grid set-up ran: take them again.
    CollectProducerNodes();
    if (m_context.roads)
        for (const auto& node : m_context.roads->Nodes())
        {
            CGE_SupplyHolder* holder = HolderOf(*node);
            if (!holder)
                continue;
            // Both lists grow together, so one index names the same holder in each; the buckets
            // and GatherCandidates rely on that.
            m_holders.push_back(node->entity);
            m_holderRules.push_back(holder);
            holder->roadNode = node.get();
            if (IsSettlementKind(node->kind) && holder->producer)
                m_producers.push_back(node->entity);
        }
    // Needs the finished holder list, since the buckets store indices into it. A later change to
    // the list or to a holder's position calls for filing again.
    FileHolders();
    // With default supplies the grid is simply filled, and neutral producers keep the side they
    // have.
    if (m_context.defaultSupplies)
        grid.FillDefault();
    else
    {
        for (CEnt* producer : m_producers)
        {
            // The holder is there without a check, because the loop above lists a producer only
            // after finding one.
            CGE_SupplyHolder& holder = *HolderOf(producer);
            if (holder.side != SIDE_NEUTRAL && holder.side != -1)
                continue;
            const int32_t dominating = m_context.domination
                                           ? m_context.domination->GetSideAt(producer->position.x, producer->position.y)
                                           : SIDE_NEUTRAL;
            // A neutral producer goes to whoever dominates its ground, and to the Allies where
            // nobody does or no domination grid exists. The two flags below follow from the side,
            // so they have to be set after it.
            holder.side = dominating == SIDE_NEUTRAL ? SIDE_ALLIES : dominating;
            holder.ownSide = holder.side == m_context.localSide ? 1 : 0;
            holder.aiControlled = holder.side != m_context.localSide && m_context.localGame ? 1 : 0;
        }
        if (m_context.roads && !loaded)
            grid.IndexAndStamp(*m_context.roads);
    }
    UpdateTexture();
}

void CSupplyNetwork::FileHolders()
{
    m_buckets.clear();
    m_bucketsAcross = m_bucketsDown = 0;
    if (m_holders.empty())
        return;
    float x0 = m_holders[0]->position.x, y0 = m_holders[0]->position.y, x1 = x0, y1 = y0;
    for (const CEnt* entity : m_holders)
    {
        x0 = std::min(x0, entity->position.x);
        y0 = std::min(y0, entity->position.y);
        x1 = std::max(x1, entity->position.x);
        y1 = std::max(y1, entity->position.y);
    }
    m_bucketArea = {x0, y0, x1 - x0, y1 - y0};
    // The extra one gives the farthest holder a bucket of its own range. With holders from x 2000
    // to 25000 the span is 23000, which makes 3 columns, and the holder at 25000 lands in column
    // 2, the last. A single holder gives one bucket.
    m_bucketsAcross = 1 + static_cast<int32_t>((x1 - x0) / kBucketSize);
    m_bucketsDown = 1 + static_cast<int32_t>((y1 - y0) / kBucketSize);
    m_buckets.assign(static_cast<size_t>(m_bucketsAcross) * static_cast<size_t>(m_bucketsDown), {});
    for (size_t i = 0; i < m_holders.size(); ++i)
    {
        const int32_t column = static_cast<int32_t>((m_holders[i]->position.x - x0) / kBucketSize);
        const int32_t row = static_cast<int32_t>((m_holders[i]->position.y - y0) / kBucketSize);
        m_buckets[static_cast<size_t>(row) * static_cast<size_t>(m_bucketsAcross) + static_cast<size_t>(column)]
            .push_back(static_cast<uint32_t>(i));
    }
}

uint32_t CSupplyNetwork::NextStamp()
{
    if (m_stamp == std::numeric_limits<uint32_t>::max())
    {
        // Every stamp given so far is forgotten, so a restarted count meets no old one.
        if (m_context.roads)
        {
            for (const auto& node : m_context.roads->Nodes())
                node->supplyStamp = 0;
            for (const auto& connection : m_context.roads->Connections())
                connection->supplyStamp = 0;
        }
        m_stamp = 0;
    }
    // Counting starts at 1, so a cleared stamp of 0 never equals a current one.
    return ++m_stamp;
}

void CSupplyNetwork::GenerateSupplies()
{
    m_citiesAcquired = 0.0f;
    if (!m_context.roads)
        return;
    for (const auto& node : m_context.roads->Nodes())
    {
        node->gain = 0.0f;
        if (CGE_SupplyHolder* holder = HolderOf(*node))
        {
            // The amount is noted for every holder before any producer runs, so that gains from
            // several producers are measured from the same start.
            node->suppliesBefore = holder->supplies;
            // The flag of the previous generation is kept here before it is cleared for this one;
            // swapping the two lines would lose it.
            holder->suppliesHalted = holder->supplied;
            holder->supplied = 0;
        }
    }
    // Producers run one after another in node order, so a later one finds the holders as the
    // earlier ones left them.
    for (TRoadNode* producerNode : m_producerNodes)
    {
        const CGE_SupplyHolder* holder = HolderOf(*producerNode);
        // A captured producer yields nothing until its side takes it back.
        if (holder && holder->producer && holder->producingSide == holder->side)
            Generate(*producerNode);
    }
}

// Fills the producer first and then works outwards in waves. Each wave is the set of holders with
// room that can be reached through full ones, served nearest to the producer first, and the
// holders it fills open the way to the next wave.
void CSupplyNetwork::Generate(TRoadNode& producerNode)
{
    CGE_SupplyHolder& producer = *HolderOf(producerNode);
    // Taken once for the whole generation of this producer, before the first Collect, which reads
    // the counter. All waves share it, so no node is offered supplies twice.
    const uint32_t stamp = NextStamp();
    float left = producer.productionPerGeneration;
    producer.supplied = 1;
    Fill(producer, left);
    const int32_t side = producerNode.side;
    const TVec3 origin = producerNode.entity->position;

    std::vector<TRoadNode*> frontier;
    std::vector<TRoadNode*> next;
    // If the producer itself still has room it is the only node returned, but then nothing is left
    // and the loop does not start.
    Collect(producerNode, side, frontier);
    bool changed = true;
    while (!frontier.empty() && changed && left > 0.0f)
    {
        changed = false;
        // Distance is measured straight from the producer, not along the road. The stable sort
        // leaves equally distant holders in the order they were reached, which keeps the result
        // the same on every peer.
        std::stable_sort(
            frontier.begin(), frontier.end(),
            [&origin](const TRoadNode* a, const TRoadNode* b)
            { return DistanceSq3D(a->entity->position, origin) < DistanceSq3D(b->entity->position, origin); });
        next.clear();
        for (TRoadNode* node : frontier)
        {
            CGE_SupplyHolder& holder = *HolderOf(*node);
            if (IsFull(holder))
            {
                holder.supplied = 1;
                continue;
            }
            if (Fill(holder, left) > 0.0f)
                holder.supplied = 1;
            changed = true;
            // A holder still short after filling means the production has run out, so the rest of
            // the wave is not visited.
            if (!IsFull(holder))
                break;
            Collect(*node, side, next);
        }
        frontier.swap(next);
    }

    // Each holder's gain is what it holds over what it held before the generation; a holder two
    // producers reached counts once in the total.
    for (const auto& node : m_context.roads->Nodes())
    {
        const CGE_SupplyHolder* reached = node->supplyStamp == stamp ? HolderOf(*node) : nullptr;
        if (!reached)
            continue;
        const float gain = reached->supplies - node->suppliesBefore;
        // Only the change since an earlier producer's pass is added. If the first producer lifts a
        // holder from 10 to 30 its gain is 20; if a second lifts it to 45 the gain becomes 35 and
        // 15 is added, for a total of 35.
        m_citiesAcquired += gain - node->gain;
        node->gain = gain;
    }
}

void CSupplyNetwork::Collect(TRoadNode& start, int32_t side, std::vector<TRoadNode*>& out)
{
    const float now = Now();
    std::vector<TRoadNode*> queue{&start};
    // The current stamp is used, not a new one, so the caller must have called NextStamp. Starting
    // again from a holder just filled then reaches only nodes no earlier wave met.
    start.supplyStamp = m_stamp;
    for (size_t front = 0; front < queue.size(); ++front)
    {
        TRoadNode* node = queue[front];
        CGE_SupplyHolder* holder = HolderOf(*node);
        if (!holder)
            continue;
        // A holder with room ends the walk on its branch: supplies pass beyond it only once it is
        // full. A node without a holder also ends its branch.
        if (!IsFull(*holder))
        {
            out.push_back(node);
            continue;
        }
        holder->supplied = 1;
        for (TRoadConnection* connection : node->connections)
        {
            TRoadNode* far = connection->end;
            if (connection->Side(now) != side || far->supplyStamp == m_stamp)
                continue;
            // Stamped when queued rather than when visited, so two roads to the same node cannot
            // queue it twice.
            far->supplyStamp = m_stamp;
            queue.push_back(far);
        }
    }
}

void CSupplyNetwork::SpreadSupplyAlongRoads()
{
    if (!m_context.roads)
        return;
    const uint32_t stamp = NextStamp();
    const float now = Now();
    for (const auto& edge : m_context.roads->Edges())
        edge->supplied = 0;
    for (const auto& connection : m_context.roads->Connections())
        connection->supplied = 0;
    std::vector<TRoadNode*> stack;
    for (TRoadNode* producerNode : m_producerNodes)
    {
        stack.assign(1, producerNode);
        while (!stack.empty())
        {
            TRoadNode* node = stack.back();
            stack.pop_back();
            for (TRoadConnection* connection : node->connections)
            {
                // Connections are stamped here, not nodes, so each is followed at most once per
                // call, even on loops or when several producers share a road. Unlike Collect, this
                // walk ignores how full the holders are.
                if (connection->supplyStamp == stamp || connection->Side(now) != m_context.localSide)
                    continue;
                connection->supplyStamp = stamp;
                connection->supplied = 1;
                for (TRoadEdge* edge : connection->edges)
                    edge->supplied = 1;
                stack.push_back(connection->end);
            }
        }
    }
}

void CSupplyNetwork::Request(CEnt* requester, float amount, float priority)
{
    // The id is read now, while the requester exists; when the request is served the pointer may
    // no longer be fit to follow.
    m_requests.push_back({requester, amount, priority, requester ? requester->Id() : -1});
}

void CSupplyNetwork::ServeRequests()
{
    std::stable_sort(m_requests.begin(), m_requests.end(),
                     [](const TSupplyRequest& a, const TSupplyRequest& b) { return a.priority > b.priority; });
    // Served in order; a request queued meanwhile waits for the next tick.
    std::vector<TSupplyRequest> requests;
    requests.swap(m_requests);
    for (const TSupplyRequest& request : requests)
    {
        // A requester that left the registry since it asked is not touched.
        CEnt* requester = request.requester;
        // The pointer is only compared, not followed, until the registry confirms that the id
        // still belongs to it.
        if (requester && g_pNodeRegistry && g_pNodeRegistry->GetNode(request.requesterId) != requester)
            requester = nullptr;
        // Requests dropped here are not queued again. The finite test keeps a NaN or infinite
        // amount out of the holders' supplies.
        if (!requester || requester->removed || !std::isfinite(request.amount) || request.amount <= 0.0f)
            continue;
        HandOn(*requester, request.amount, nullptr);
        // Counts requests handled, including those that obtained nothing.
        ++m_served;
    }
}

void CSupplyNetwork::GatherCandidates(int32_t side, const TVec3& at, float radius, std::vector<TCandidate>& out) const
{
    out.clear();
    // Written as a negated comparison so that a NaN radius is turned away as well.
    if (m_buckets.empty() || !(radius > 0.0f))
        return;
    const float radiusSq = radius * radius;
    const auto bucketOf = [](float value, float origin, int32_t count)
    {
        const float index = std::floor((value - origin) / kBucketSize);
        // Clamped while still a float, so a far-off position cannot overflow the integer. A place
        // outside the holders' box looks into the border buckets, and the distance test below
        // sorts out what is too far.
        return static_cast<int32_t>(std::clamp(index, 0.0f, static_cast<float>(count - 1)));
    };
    const int32_t firstColumn = bucketOf(at.x - radius, m_bucketArea.x, m_bucketsAcross);
    const int32_t lastColumn = bucketOf(at.x + radius, m_bucketArea.x, m_bucketsAcross);
    const int32_t firstRow = bucketOf(at.y - radius, m_bucketArea.y, m_bucketsDown);
    const int32_t lastRow = bucketOf(at.y + radius, m_bucketArea.y, m_bucketsDown);
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
            for (const uint32_t i : m_buckets[static_cast<size_t>(row) * static_cast<size_t>(m_bucketsAcross) +
                                              static_cast<size_t>(column)])
            {
                CEnt* entity = m_holders[i];
                CGE_SupplyHolder* holder = m_holderRules[i];
                if (holder->side != side || holder->supplies == 0.0f)
                    continue;
                if (m_context.playingArea && !Inside(*m_context.playingArea, entity->position))
                    continue;
                const float distanceSq = DistanceSq3D(entity->position, at);
                if (distanceSq < radiusSq)
                    out.push_back({entity, holder, distanceSq, i});
            }
    // Only the nearest ones are asked; equal distances keep the holders' order.
    const size_t kept = std::min(out.size(), static_cast<size_t>(m_checkCities));
    // The index decides ties because a partial sort is not stable and the buckets are not visited
    // in holder order.
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(),
                      [](const TCandidate& a, const TCandidate& b)
                      { return a.distanceSq < b.distanceSq || (a.distanceSq == b.distanceSq && a.order < b.order); });
    out.resize(kept);
}

// Without a relay this is the whole request; with one it is a nested call that draws around the
// relay's position for the same requester. Nested calls do not look for further relays, so the
// depth stops at one.
CSupplyNetwork::THandOn CSupplyNetwork::HandOn(CEnt& requester, float amount, CEnt* relay)
{
    THandOn result;
    auto* unit = BattalionRules(requester.gameEntity.get());
    if (!unit || unit->destroyed)
        return result;
    const TSupplyParams& params = g_dataTables.supply;
    const int32_t side = unit->side;
    const TVec3 at = relay ? relay->position : requester.position;
    float left = amount;
    float distanceSum = 0.0f;
    int32_t visitedFirst = 0;
    // The list is kept between calls to save allocations; a request from a place no holder serves
    // must not hand on the last request's records again.
    std::vector<TCandidate>& candidates = relay ? m_relayCandidates : m_candidates;
    // The nested call has its own list because the outer one still needs its records after the
    // relays return.
    candidates.clear();

    // Cleared only by the outer call, since the nested ones add to the same two lists.
    if (!relay)
    {
        unit->suppliers.clear();
        unit->relays.clear();
    }
    if (GetAccessibility(side, at.x, at.y) != 0.0f)
    {
        // Ground that both sides' supplies reach uses a different search radius from ground held
        // by one side.
        const bool shared = grid.GetAccessibility(SIDE_ALLIES, at.x, at.y) != 0.0f &&
                            grid.GetAccessibility(SIDE_AXIS, at.x, at.y) != 0.0f;
        GatherCandidates(side, at, shared ? params.requestRadiusNonExcl : params.requestRadius, candidates);
        const size_t count = candidates.size();
        const auto give = [&](TCandidate& candidate, float want)
        {
            CGE_SupplyHolder& holder = *candidate.holder;
            // The upper bound is what is still wanted, so `left` does not fall below zero here.
            const float take = std::clamp(std::min(want, holder.supplies), 0.0f, left);
            left -= take;
            holder.supplies = std::clamp(holder.supplies - take, 0.0f, holder.capacity);
            candidate.visited = true;
            (relay ? candidate.relayed : candidate.direct) += take;
            AddOnce(unit->suppliers, candidate.entity);
            if (relay)
                AddOnce(unit->relays, relay);
        };
        for (size_t j = 0; j < count && left > 0.0f; ++j)
        {
            TCandidate& candidate = candidates[j];
            if (candidate.holder->supplies != 0.0f)
                distanceSum += std::sqrt(candidate.distanceSq);
            ++visitedFirst;
            // The first round spreads the draw over the holders. For 100 wanted, a limit of 4 and
            // two well-stocked holders, the first gives 100 / 4 = 25 and the second 75 / 3 = 25,
            // leaving 50.
            give(candidate, left / static_cast<float>(m_checkCities - static_cast<int32_t>(j)));
        }
        // The second round takes the remainder from the nearest holder on, as much as each still
        // has; in that example the first is asked for all 50.
        for (size_t j = 0; j < count && left > 0.0f; ++j)
            give(candidates[j], left);
    }

    if (!relay && left > 0.0f && m_context.logicGrid)
    {
        // Friendly battalions near the requester pass on what the holders near them still hold.
        const float reach = params.requestFriendRadius;
        m_friends.clear();
        m_context.logicGrid->FindUnitsInRadius(&requester, reach, ENT_BATTALION, side, true, at.x, at.y, m_friends);
        // The friends list can be walked across the nested calls because only the outer call
        // refills it.
        for (CEnt* other : m_friends)
        {
            if (left <= 0.0f)
                break;
            const float dx = other->position.x - at.x, dy = other->position.y - at.y;
            if (dx * dx + dy * dy > reach * reach)
                continue;
            const THandOn relayed = HandOn(requester, left, other);
            distanceSum += relayed.averageDistance;
            left -= relayed.obtained;
        }
    }

    left = std::max(left, 0.0f);
    result.obtained = amount - left;
    result.averageDistance = visitedFirst > 0 ? distanceSum / static_cast<float>(visitedFirst) : distanceSum;
    if (!relay)
    {
        if (result.obtained <= 0.0f)
            ++unit->unansweredRequests;
        else
        {
            // A factor of 1 gives the shortest delay and 0 the longest, per 1000 units of
            // distance. With bounds 2 and 6 and factor 0.25 the rate is 4 * 0.75 + 2 = 5, so an
            // average distance of 4000 delays delivery by 20.
            const float span = unit->deliveryDelayMax - unit->deliveryDelayMin;
            const float perThousand = span * (1.0f - unit->deliveryDelayFactor) + unit->deliveryDelayMin;
            unit->unansweredRequests = 0;
            unit->deliveryPending = 1;
            unit->deliveryAmount = result.obtained;
            unit->deliveryTime = Now() + result.averageDistance * 0.001f * perThousand;
        }
    }
    // Each call books only its own candidates, so what a relay's call drew is already booked when
    // it returns and is not counted again.
    for (const TCandidate& candidate : candidates)
    {
        if (!candidate.visited)
            continue;
        CGE_SupplyHolder& holder = *candidate.holder;
        const bool relayedOnly = candidate.relayed != 0.0f;
        holder.AddDelivery(relayedOnly ? 1 : 0, relayedOnly ? candidate.relayed : candidate.direct);
        // Only the two fighting sides have a row in the table, hence the test before indexing.
        if (side == SIDE_ALLIES || side == SIDE_AXIS)
            m_handedOut[side][candidate.entity->kind == ENT_SUPPLY_DEPOT ? 1 : 0] +=
                candidate.direct + candidate.relayed;
    }
    return result;
}

float CSupplyNetwork::HandedOut(int32_t side, bool depots) const
{
    return side == SIDE_ALLIES || side == SIDE_AXIS ? m_handedOut[side][depots ? 1 : 0] : 0.0f;
}

void CSupplyNetwork::ClearHandedOut()
{
    for (auto& perSide : m_handedOut)
        perSide[0] = perSide[1] = 0.0f;
}

float CSupplyNetwork::GetAccessibility(int32_t side, float x, float y) const
{
    return grid.GetAccessibility(side, x, y);
}

void CSupplyNetwork::StampSegment(const TRoadEdge& edge, bool initial)
{
    if (m_context.roads)
        grid.StampSegment(*m_context.roads, edge, initial);
}

void CSupplyNetwork::Save(CSaveStream& stream) const
{
    // Only the grid is written; queued requests and the handed-out counters are not part of this
    // section.
    grid.Save(stream);
}

int32_t CSupplyNetwork::Load(CSaveStream& stream, const TSupplyContext& context, const TRectF& mapRect)
{
    // The set-up gives the grid its shape before the saved state is read into it.
    SetupGrid(context, mapRect);
    return grid.Load(stream, context.roads);
}
