/*
 * Times a parcel's fall against the game clock and, on landing, shares its load out by distance.
 * StartFall fixes the drop and landing times, and Update works the height out afresh from them
 * each tick, so no speed or step is accumulated. Once the height no longer exceeds the ground,
 * Update calls Land, which runs HandOn, has the dropping group's brain refresh its markers and
 * destroys the parcel's game entity. Stocks are read and written through ISupplyHolder, so HandOn
 * never touches the game entity classes itself.
 */
#include "Game/Ent/Brain/BR_SupplyParcel.h"

#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Ent/GE_SupplyParcel.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Holds no data, so one shared instance serves every brain. An entity of the wrong class reads as
// 0 and ignores writes.
class CHolderSupplies final : public ISupplyHolder
{
public:
    float ParcelLoad(const CEnt& parcel) const override
    {
        const auto* own = dynamic_cast<const CGE_SupplyParcel*>(parcel.gameEntity.get());
        return own ? static_cast<float>(own->word) : 0.0f;
    }
    float Stock(const CEnt& place) const override
    {
        const CGE_SupplyHolder* holder = HolderOf(place);
        return holder ? holder->supplies : 0.0f;
    }
    float Capacity(const CEnt& place) const override
    {
        const CGE_SupplyHolder* holder = HolderOf(place);
        return holder ? holder->capacity : 0.0f;
    }
    // Stores the value unclamped; keeping it within capacity is up to the caller.
    void SetStock(CEnt& place, float value) const override
    {
        if (auto* holder = dynamic_cast<CGE_SupplyHolder*>(place.gameEntity.get()))
            holder->supplies = value;
    }

private:
    static const CGE_SupplyHolder* HolderOf(const CEnt& place)
    {
        return dynamic_cast<const CGE_SupplyHolder*>(place.gameEntity.get());
    }
};

float Now()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

float GroundUnder(float x, float y)
{
    return g_pTerrainMap ? g_pTerrainMap->GroundHeightAt(x, y) : 0.0f;
}

// A place a parcel may supply: a settlement, or a supply depot bound to its entity.
bool TakesSupplies(const TRoadNode& node)
{
    // HandOn dereferences the node's entity without a further check, so nodes lacking one must be
    // dropped here.
    if (!node.entity || !node.entity->gameEntity)
        return false;
    return node.kind == ENT_CITY || node.kind == ENT_TOWN || node.kind == ENT_VILLAGE || node.kind == ENT_SUPPLY_DEPOT;
}
} // namespace

const ISupplyHolder& HolderSupplies()
{
    // Built on the first call and kept until the program ends, so the reference each brain holds
    // stays valid.
    static const CHolderSupplies supplies;
    return supplies;
}

CBR_SupplyParcel::CBR_SupplyParcel() : m_supplies(HolderSupplies())
{
    typeCode = BRAIN_SUPPLY_PARCEL;
}

void CBR_SupplyParcel::StartFall(float height, const CEnt* airGroup, float* duration)
{
    const float ground = owner ? GroundUnder(owner->position.x, owner->position.y) : 0.0f;
    droppedBy = airGroup ? airGroup->Id() : -1;
    dropHeight = height;
    dropTime = Now();
    // A drop from 1000 over ground at 100 falls 900 units, which takes about 400 seconds. A height
    // below the ground gives a negative time, and Update then lands the parcel at once.
    const float fall = (height - ground) * kFallSecondsPerUnit;
    landingTime = dropTime + fall;
    if (duration)
        *duration = fall;
}

void CBR_SupplyParcel::Update()
{
    if (!owner)
        return;
    const float now = Now();
    const float x = owner->position.x, y = owner->position.y;
    const float ground = GroundUnder(x, y);
    // A fall of no length (dropped at ground height, or never dropped) has landed: the height
    // along the fall would be 0 / 0 and the parcel would hang in the air for good.
    const float span = landingTime - dropTime;
    float z = ground;
    // Straight line from drop height to the ground now below: from 1000 to 100 over 400 seconds,
    // the parcel is at 775 after 100 seconds.
    if (span > 0.0f && now < landingTime)
        z = dropHeight + (now - dropTime) * (ground - dropHeight) / span;
    // A height that is not a number (damaged times) lands the parcel too.
    if (!(z > ground))
    {
        Land();
        z = ground;
    }
    owner->SetPosition({x, y, z});
}

// Greedy, nearest place first. A load of 100 with rooms of 30 and then 200 fills the first, leaves
// 70 for the second and returns 100.
float CBR_SupplyParcel::HandOn(float x, float y, float load) const
{
    const CLogicGrid* grid = g_pGameWorld ? g_pGameWorld->logicGrid.get() : nullptr;
    if (!grid || load <= 0.0f)
        return 0.0f;
    const float loaded = load;
    std::vector<const TRoadNode*> found;
    grid->FindRoadNodesInRadius(x, y, kSearchRadius, found);
    std::vector<const TRoadNode*> places;
    for (const TRoadNode* node : found)
        if (node && TakesSupplies(*node))
            places.push_back(node);
    std::vector<uint8_t> used(places.size(), 0);
    while (load > 0.0f)
    {
        // An index of places.size() means that no unused place in range was found.
        size_t nearest = places.size();
        float nearestDistance = kSupplyRange;
        for (size_t i = 0; i < places.size(); ++i)
        {
            const float distance = std::hypot(places[i]->position.x - x, places[i]->position.y - y);
            if (!used[i] && distance < nearestDistance)
            {
                nearest = i;
                nearestDistance = distance;
            }
        }
        if (nearest == places.size())
            return loaded - load;
        CEnt& place = *places[nearest]->entity;
        const float stock = m_supplies.Stock(place);
        const float capacity = m_supplies.Capacity(place);
        // A place already holding more than its capacity has no room; it never gives any back.
        const float room = std::max(0.0f, capacity - stock);
        if (load < room)
        {
            // The load fits here, so min only guards against rounding above capacity.
            m_supplies.SetStock(place, std::min(stock + load, capacity));
            return loaded;
        }
        load -= room;
        if (room > 0.0f)
            m_supplies.SetStock(place, capacity);
        // Without this mark a full place would be chosen again on every pass and the loop would
        // not end.
        used[nearest] = 1;
    }
    return loaded;
}

void CBR_SupplyParcel::Land()
{
    // A parcel already destroyed must not hand its load on a second time.
    if (!owner->gameEntity || owner->gameEntity->destroyed)
        return;
    handedOn = HandOn(owner->position.x, owner->position.y, m_supplies.ParcelLoad(*owner));
    if (CEnt* airGroup = EntityOfId(static_cast<uint32_t>(droppedBy)); airGroup && airGroup->brain)
        airGroup->brain->RefreshMarkers();
    owner->gameEntity->Destroy(1);
}

void CBR_SupplyParcel::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteNodeRef(droppedBy);
    stream.WriteF32(dropHeight);
    stream.WriteF32(dropTime);
    stream.WriteF32(landingTime);
    stream.WriteMarker();
}

// Reads must keep the order of Save. The handedOn total is not part of the section.
void CBR_SupplyParcel::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    droppedBy = static_cast<int32_t>(stream.ReadU32());
    dropHeight = stream.ReadF32();
    dropTime = stream.ReadF32();
    landingTime = stream.ReadF32();
    stream.ReadMarker();
}
