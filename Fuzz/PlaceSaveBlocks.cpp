// Fuzzes the saved blocks of settlements, supply depots and parcels: the first byte picks the kind,
// the rest is the saved game (its header, the game entity's base block and the kind's own), loaded
// against a world whose road network holds four nodes. Whatever the bytes, a loaded holder names
// a node of that table or none, keeps its ring positions inside the ring with the head's record
// free, and its panel texts, averages and the expiry of its hand-outs can be asked for.
#include "Base/Setup.h"
#include "ChainRoads.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_City.h"
#include "Game/Ent/GE_SupplyDepot.h"
#include "Game/Ent/GE_SupplyParcel.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
struct TFuzzWorld
{
    CSetup setup;
    std::unique_ptr<CGameWorld> world;

    TFuzzWorld()
    {
        world = std::make_unique<CGameWorld>(setup);
        world->roads = std::make_unique<CRoadNetwork>();
        LoadChainRoads(*world->roads);
    }
};

void CheckHolder(CGE_SupplyHolder& holder)
{
    bool known = holder.roadNode == nullptr;
    for (const auto& node : g_pGameWorld->roads->Nodes())
        known = known || holder.roadNode == node.get();
    if (!known || holder.ringTail < 0 || holder.ringTail >= CGE_SupplyHolder::kRingSize || holder.ringHead < 0 ||
        holder.ringHead >= CGE_SupplyHolder::kRingSize || holder.ring[holder.ringHead].active)
        __builtin_trap();
    const int32_t items[] = {INFO_SUPPLIES_PERC, INFO_SUPPLIES_DATA,        INFO_SUPPLIED_STR,
                             INFO_CITYNAME,      CGameEntity::INFO_ENTTYPE, CGameEntity::INFO_HEALTH_PERC};
    for (int32_t item : items)
    {
        TInfoTextRequest request;
        request.item = item;
        holder.GetInfoText(request);
        if (std::memchr(request.text, 0, sizeof request.text) == nullptr ||
            std::memchr(holder.dataText, 0, sizeof holder.dataText) == nullptr)
            __builtin_trap();
    }
    (void)holder.AverageAll();
    (void)holder.AverageCounted();
    holder.ExpireDeliveries(1.0e30f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TFuzzWorld fuzzWorld;
    CSaveStream in;
    if (size < 1 || !OpenSavedGameInput("places", data + 1, size - 1, in))
        return 0;
    CEnt owner;
    switch (data[0] % 3)
    {
    case 0:
    {
        owner.kind = ENT_TOWN;
        CGE_City city;
        city.owner = &owner;
        city.Load(in);
        CheckHolder(city);
        break;
    }
    case 1:
    {
        owner.kind = ENT_SUPPLY_DEPOT;
        CGE_SupplyDepot depot;
        depot.owner = &owner;
        depot.Load(in);
        CheckHolder(depot);
        break;
    }
    default:
    {
        CGE_SupplyParcel parcel;
        parcel.Load(in);
        break;
    }
    }
    return 0;
}
