/*
 * Holds the supply rules settlements and depots share. AddDelivery, the averages and
 * ExpireDeliveries work on one ring whose live records run from ringTail up to, but not including,
 * ringHead; they rely on the head's record being inactive. TakeSide uses the road search of
 * ReachesBaseCity to set what a captured holder keeps. For saved games, ReadTail reads and checks
 * the shared end of a block first, and the holder then takes the ring through TakeRing.
 */
#include "Game/Ent/GE_SupplyHolder.h"

#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/EntTraces.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace
{
// Whether a node holds a settlement that is a base city of `side` and held by it.
bool IsBaseCityOf(const TRoadNode& node, int32_t side)
{
    // The range test needs city, town and village to stay neighbours in the kind list, with the
    // city first and the village last.
    const CEnt* entity = node.entity;
    if (!entity || entity->kind < ENT_CITY || entity->kind > ENT_VILLAGE)
        return false;
    // The cast gives null for an entity without a rules side or with one that holds no supplies.
    const auto* holder = dynamic_cast<const CGE_SupplyHolder*>(entity->gameEntity.get());
    // A base city in other hands fails here, since its side no longer equals the side it produces
    // for.
    return holder && holder->producer && holder->side == side && holder->producingSide == side;
}

bool NodeInPlayingArea(const TRoadNode& node)
{
    if (!g_pSetup || !g_pSetup->battle.playingAreaPresent)
        return true;
    return PointInRect(g_pSetup->battle.playingArea, {node.position.x, node.position.y});
}

float Share(float part, float whole)
{
    return whole != 0.0f ? part / whole : 0.0f;
}

// The whole part of a supply amount for the panel, kept inside the integers (0 for no number).
int32_t WholeAmount(float amount)
{
    // The clamp comes before the cast because converting a float beyond the integer's range is
    // undefined: 3e9 becomes 2000000000.
    if (!std::isfinite(amount))
        return 0;
    return static_cast<int32_t>(std::clamp(amount, -2.0e9f, 2.0e9f));
}
} // namespace

float HolderGameTime()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

const char* HolderText(const char* key)
{
    // The fallback returns the caller's own pointer, so the result may live only as long as the
    // key does.
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}

void CGE_SupplyHolder::AddDelivery(uint8_t counted, float amount)
{
    // With the head at 19 and the tail at 0, the record goes to 19 and the head wraps to 0. It has
    // met the tail, which moves to 1, leaving records 1 to 19 live.
    ring[ringHead] = {1, counted, amount, HolderGameTime() + kDeliverySeconds};
    ringHead = (ringHead + 1) % kRingSize;
    // The head's record always stays free; reaching the tail drops the oldest.
    ring[ringHead].active = 0;
    if (ringHead == ringTail)
        ringTail = (ringTail + 1) % kRingSize;
}

float CGE_SupplyHolder::AverageAll() const
{
    float sum = 0.0f;
    int32_t walked = 0;
    // Walks back from the record before the head; adding kRingSize - 1 instead of subtracting 1
    // keeps the index from going negative, so head 0 starts at 19. The first inactive record ends
    // the walk.
    for (int32_t i = (ringHead + kRingSize - 1) % kRingSize; walked < kRingSize - 1 && ring[i].active;
         i = (i + kRingSize - 1) % kRingSize)
    {
        sum += ring[i].amount;
        ++walked;
    }
    return walked > 0 ? sum / static_cast<float>(walked) : 0.0f;
}

float CGE_SupplyHolder::AverageCounted() const
{
    float sum = 0.0f;
    int32_t walked = 0;
    for (int32_t i = (ringHead + kRingSize - 1) % kRingSize; walked < kRingSize - 1 && ring[i].active;
         i = (i + kRingSize - 1) % kRingSize)
    {
        // An uncounted record adds nothing but still raises the divisor: 10 counted and 30
        // uncounted average to 5.
        if (ring[i].counted)
            sum += ring[i].amount;
        ++walked;
    }
    return walked > 0 ? sum / static_cast<float>(walked) : 0.0f;
}

void CGE_SupplyHolder::ExpireDeliveries(float now)
{
    // Hand-outs get the same lifetime, so while game time runs forward the oldest at the tail
    // expires first and the loop can stop at the first one still live. The inactive head record
    // ends it when the ring runs empty.
    while (ring[ringTail].active && ring[ringTail].expiry <= now)
    {
        ring[ringTail].active = 0;
        ringTail = (ringTail + 1) % kRingSize;
    }
}

bool CGE_SupplyHolder::ReachesBaseCity(int32_t side) const
{
    if (!roadNode)
        return false;
    const float now = HolderGameTime();
    // Each search keeps its own visited set, so no stamp can wrap and meet an old one.
    std::unordered_set<const TRoadNode*> seen{roadNode};
    // A depth-first search with its own stack, so a long road cannot exhaust the call stack.
    std::vector<TRoadNode*> stack{roadNode};
    while (!stack.empty())
    {
        TRoadNode* node = stack.back();
        stack.pop_back();
        // The starting node is tested too, so a holder on a base city's node succeeds without
        // taking a road.
        if (IsBaseCityOf(*node, side))
            return true;
        for (TRoadConnection* connection : node->connections)
        {
            if (!connection || !connection->start || !connection->end || connection->Side(now) != side)
                continue;
            // A connection can be walked from either end, so the next node is whichever end is not
            // this one.
            TRoadNode* next = connection->start == node ? connection->end : connection->start;
            if (seen.count(next) || !NodeInPlayingArea(*next))
                continue;
            // Marked when pushed, not when popped, so a node reached by several roads enters the
            // stack once and loops in the network end.
            seen.insert(next);
            stack.push_back(next);
        }
    }
    return false;
}

void CGE_SupplyHolder::CheckBlocked()
{
    if (!owner || !g_pGameWorld || !g_pGameWorld->logicGrid)
        return;
    std::vector<CEnt*> near;
    g_pGameWorld->logicGrid->FindUnitsInRadius(owner, kBlockRadius, ENT_BATTALION, -1, true, owner->position.x,
                                               owner->position.y, near);
    int32_t own = 0;
    int32_t others = 0;
    for (const CEnt* unit : near)
    {
        // A unit without a rules side gets -1, which never counts as an enemy.
        const int32_t unitSide = unit->gameEntity ? unit->gameEntity->side : -1;
        if (unitSide == side)
            ++own;
        else if (unitSide != SIDE_NEUTRAL && unitSide != -1)
            ++others;
    }
    // One own battalion is enough to keep the holder open: 0 own and 2 others block it, 1 own and
    // 5 others do not.
    const uint8_t nowBlocked = own == 0 && others > 0 ? 1 : 0;
    if (nowBlocked == blocked)
        return;
    blocked = nowBlocked;
    if (owner->reprCtr)
        if (CRepr* marker = owner->reprCtr->Slot(RSLOT_WARNINGICON))
            marker->SetEnabled(blocked);
}

void CGE_SupplyHolder::DebugDraw(CEntTraceLines& lines) const
{
    CGameEntity::DebugDraw(lines);
    if (lines.Option(ENTOPT_SUPPLIES))
        lines.Line("Supplies: %.0f/%.0f", static_cast<double>(supplies), static_cast<double>(capacity));
}

bool CGE_SupplyHolder::InsidePlayingArea() const
{
    if (!g_pSetup || !g_pSetup->battle.playingAreaPresent || !owner)
        return true;
    return PointInRect(g_pSetup->battle.playingArea, {owner->position.x, owner->position.y});
}

void CGE_SupplyHolder::TakeSide(int32_t newSide)
{
    // Must run before SetFaction: it needs the old side for the neutral test, and the search
    // compares the sides of holders, possibly this one, as they were before the change.
    const bool reached = side != SIDE_NEUTRAL && ReachesBaseCity(newSide);
    // The setting is a percentage: a capacity of 200 at 25 percent leaves 50, whatever was in
    // stock before.
    supplies = reached ? capacity * g_dataTables.misc.cityConqueredSuppliesPerc * 0.01f : 0.0f;
    SetFaction(newSide);
    country = newSide == SIDE_AXIS ? 1 : 7;
}

void CGE_SupplyHolder::ClearRing()
{
    for (TSupplyDelivery& record : ring)
        record = {};
    // Equal positions on an inactive record are what an empty ring looks like.
    ringTail = 0;
    ringHead = 0;
    dataText[0] = 0;
}

void CGE_SupplyHolder::UpdateBlockingAndRing(float now)
{
    if (nextBlockCheck <= now)
    {
        CheckBlocked();
        // Counted from now, not from the missed time, so a long step brings one check and not
        // several: a check at 10 sets the next to 13.
        nextBlockCheck = now + kBlockCheckSeconds;
    }
    ExpireDeliveries(now);
}

int32_t CGE_SupplyHolder::AnswerHolderInfo(TInfoTextRequest& request) const
{
    char* out = request.text;
    const size_t size = sizeof request.text;
    // Set for the answered items up front; the default case takes it back.
    request.valid = 1;
    switch (request.item)
    {
    case INFO_SUPPLIES_PERC:
        // A fraction, not a percentage: 50 of 200 gives 0.250.
        std::snprintf(out, size, "%.3f", Share(supplies, capacity));
        return 1;
    case INFO_SUPPLIES_DATA:
        std::snprintf(dataText, sizeof dataText, "%d/%d", WholeAmount(supplies), WholeAmount(capacity));
        std::snprintf(out, size, "%s", dataText);
        return 1;
    case INFO_ENTTYPE:
        request.value = owner ? owner->kind : ENT_UNKNOWN;
        std::snprintf(out, size, "%d", request.value);
        return 1;
    case INFO_CITYNAME:
        std::snprintf(out, size, "%s", owner ? owner->name.c_str() : "");
        return 1;
    default:
        request.valid = 0;
        return 0;
    }
}

const char* CGE_SupplyHolder::SupplyStateKey() const
{
    return supplied ? "SUPPLIED" : suppliesHalted ? "SUPPLIES_HALTED" : "NOT_SUPPLIED";
}

uint32_t CGE_SupplyHolder::RoadNodeIndex() const
{
    // Loading uses this number as a position in Nodes(), so a node's number must equal its place
    // in that table.
    return roadNode ? static_cast<uint32_t>(roadNode->number) : CSaveStream::kNone;
}

bool CGE_SupplyHolder::ResolveRoadNode(uint32_t index, TRoadNode*& out)
{
    out = nullptr;
    // Tested before the range, since having no road node is a valid saved state and not damage.
    if (index == CSaveStream::kNone)
        return true;
    if (!g_pGameWorld || !g_pGameWorld->roads || index >= g_pGameWorld->roads->Nodes().size())
        return false;
    out = g_pGameWorld->roads->Nodes()[index].get();
    return true;
}

void CGE_SupplyHolder::SaveRing(CSaveStream& stream) const
{
    stream.WriteU32(static_cast<uint32_t>(ringTail));
    stream.WriteU32(static_cast<uint32_t>(ringHead));
    for (const TSupplyDelivery& record : ring)
    {
        stream.WriteU8(record.active);
        stream.WriteU8(record.counted);
        stream.WriteF32(record.amount);
        stream.WriteF32(record.expiry);
    }
}

bool CGE_SupplyHolder::ReadRing(CSaveStream& stream, int32_t& tail, int32_t& head, TSupplyDelivery* records)
{
    // The positions are judged only after all the records are read, so the stream stands at the
    // end of the ring either way. As unsigned values, negative positions fail the same upper
    // limit.
    const uint32_t savedTail = stream.ReadU32();
    const uint32_t savedHead = stream.ReadU32();
    for (int32_t i = 0; i < kRingSize; ++i)
    {
        records[i].active = stream.ReadU8() != 0 ? 1 : 0;
        records[i].counted = stream.ReadU8() != 0 ? 1 : 0;
        records[i].amount = stream.ReadF32();
        records[i].expiry = stream.ReadF32();
    }
    if (savedTail >= static_cast<uint32_t>(kRingSize) || savedHead >= static_cast<uint32_t>(kRingSize))
        return false;
    tail = static_cast<int32_t>(savedTail);
    head = static_cast<int32_t>(savedHead);
    return true;
}

void CGE_SupplyHolder::TakeRing(int32_t tail, int32_t head, const TSupplyDelivery* records)
{
    for (int32_t i = 0; i < kRingSize; ++i)
        ring[i] = records[i];
    ringTail = tail;
    ringHead = head;
    // The head's record stays free whatever the saved game held.
    ring[ringHead].active = 0;
}

bool CGE_SupplyHolder::ReadTail(CSaveStream& stream, uint32_t nodeIndex, float savedSupplies, float savedCapacity,
                                TLoadedRing& loaded, TRoadNode*& node)
{
    const bool ringSound = ReadRing(stream, loaded.tail, loaded.head, loaded.records);
    stream.ReadMarker();
    node = nullptr;
    // Supplies that are no number would spread through the supply network's sums.
    const bool amountsSound = std::isfinite(savedSupplies) && std::isfinite(savedCapacity);
    // The node is looked up last, only once the other checks pass.
    if (stream.Failed() || !ringSound || !amountsSound || !ResolveRoadNode(nodeIndex, node))
    {
        // The failure is recorded in the stream itself, so the kind's Load can simply return.
        stream.error = 1;
        return false;
    }
    return true;
}
