// Speed of the supply network's rules on the demo map (its roads from the run folder's DATA.PACK;
// skipped with a message without it): a holder on every settlement, four base cities producing on
// each side of a front down the middle of the map, and 2,000 battalions. Measured: one
// generation, and serving 2,000 requests from the holders (relays included), each printed as its
// share of the 50 ms the world's tick has at normal speed.
#include "Game/Logistics/SupplyNetwork.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/PackFile.h"
#include "Base/Random.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"

#include "TickShare.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One request per battalion per iteration, so this is also the number of requests
// Serve2000Requests queues.
constexpr int kBattalions = 2000;
constexpr int kProducersPerSide = 4;
// Both the logic grid and the supply grid are set up with this rectangle, and the front lies at
// half its width, x = 200000.
const TRectF kMap{0.0f, 0.0f, 400000.0f, 400000.0f};

// The demo map's supply world, made once.
struct TSupplyWorld
{
    CNodeRegistry registry;
    CPackFile pack;
    CRoadNetwork roads;
    CLogicGrid logic;
    // Owns the entities. Nodes, holders and the battalions list keep raw pointers into them, so
    // nothing may be removed while the world is in use.
    std::list<std::unique_ptr<CEnt>> entities;
    std::vector<CGE_Battalion*> battalions;
    CSupplyNetwork network;
    // The network is given the address of this value, so it must stay in place as long as the
    // network does.
    float now = 1.0f;
    std::string missing;
};

// A point exactly on the front, x = 200000, counts as Axis. The result also indexes the
// two-element producers array in World.
int32_t SideOf(float x)
{
    return x < kMap.w * 0.5f ? SIDE_ALLIES : SIDE_AXIS;
}

// The reference stays valid as more entities are added, because each one is a separate heap
// object.
CEnt& Add(TSupplyWorld& w, int32_t kind, const TVec3& at)
{
    CEnt& entity = *w.entities.emplace_back(std::make_unique<CEnt>());
    entity.kind = kind;
    entity.position = at;
    return entity;
}

// Built on the first call and shared by both benchmarks. It is never deleted, so the global
// pointers set here stay valid until the process ends. On failure it returns early with missing
// set and the rest unbuilt, so callers must test missing first.
TSupplyWorld& World()
{
    static TSupplyWorld* world = []
    {
        auto* w = new TSupplyWorld;
        g_pNodeRegistry = &w->registry;
        InitNameTables();
        if (!std::filesystem::exists("DATA.PACK") || w->pack.Open("DATA.PACK") != 0)
        {
            w->missing = "no DATA.PACK in the run folder";
            return w;
        }
        g_pPackFile = &w->pack;
        if (w->roads.Load("Roads.DAT", nullptr) != 0 || w->roads.Nodes().empty())
        {
            w->missing = "no roads in DATA.PACK";
            return w;
        }
        TSupplyParams& params = g_dataTables.supply;
        params.requestCheckCities = 5;
        params.requestRadius = 20000.0f;
        params.requestRadiusNonExcl = 35000.0f;
        params.requestFriendRadius = 5000.0f;
        int32_t producers[2] = {0, 0};
        for (const auto& node : w->roads.Nodes())
        {
            // Set before the settlement test because the edge loop below needs a side on plain
            // junctions too.
            node->side = SideOf(node->position.x);
            if (!node->IsSettlement())
                continue;
            CEnt& entity = Add(*w, node->kind, node->position);
            auto holder = std::make_unique<CGE_SupplyHolder>();
            holder->owner = &entity;
            holder->side = node->side;
            // Filling to half starts a city at 30000, a town at 12500 and any other settlement at
            // 4000.
            holder->capacity = node->kind == ENT_CITY ? 60000.0f : node->kind == ENT_TOWN ? 25000.0f : 8000.0f;
            holder->supplies = holder->capacity * 0.5f;
            // The first four cities of each side in node order produce; later ones only hold
            // supplies.
            if (node->kind == ENT_CITY && producers[node->side] < kProducersPerSide)
            {
                ++producers[node->side];
                holder->producer = 1;
                holder->producingSide = node->side;
                holder->productionPerGeneration = 12000.0f;
            }
            entity.gameEntity = std::move(holder);
            node->entity = &entity;
        }
        // An edge crossing the front, say from x = 190000 to x = 210000, has ends of different
        // sides and becomes neutral.
        for (const auto& edge : w->roads.Edges())
            edge->side = edge->a->side == edge->b->side ? edge->a->side : SIDE_NEUTRAL;
        w->roads.BuildConnections();
        w->logic.Init(kMap);
        // The fixed seed places the battalions identically in every run, keeping results
        // comparable.
        CRandom random(5);
        for (int i = 0; i < kBattalions; ++i)
        {
            // Braces evaluate left to right, so x takes the first draw and y the second.
            // Battalions spread over the full width but only the middle half of the height, from
            // 100000 to 300000.
            CEnt& entity =
                Add(*w, ENT_BATTALION, {kMap.w * random.Next01(), 100000.0f + 200000.0f * random.Next01(), 0.0f});
            entity.gameEntity = CGameEntity::Create(ENT_BATTALION);
            auto* unit = dynamic_cast<CGE_Battalion*>(entity.gameEntity.get());
            unit->owner = &entity;
            unit->side = SideOf(entity.position.x);
            w->logic.UpdateEntity(entity);
            w->battalions.push_back(unit);
        }
        TSupplyContext context;
        context.roads = &w->roads;
        context.logicGrid = &w->logic;
        context.gameTime = &w->now;
        context.defaultSupplies = true;
        w->network.SetupGrid(context, kMap);
        w->network.Init();
        return w;
    }();
    return *world;
}

// Every holder back to half full, so each run does the same work.
void Refill(TSupplyWorld& w)
{
    // The reference cast throws std::bad_cast if a listed entity carries anything but a supply
    // holder.
    for (CEnt* entity : w.network.Holders())
    {
        auto& holder = dynamic_cast<CGE_SupplyHolder&>(*entity->gameEntity);
        holder.supplies = holder.capacity * 0.5f;
    }
}

void GenerateSupplies(benchmark::State& state)
{
    TSupplyWorld& w = World();
    if (!w.missing.empty())
    {
        state.SkipWithError(w.missing.c_str());
        return;
    }
    for (auto _ : state)
    {
        // Refilling and moving the clock on by one second stay outside the measured time.
        state.PauseTiming();
        Refill(w);
        w.now += 1.0f;
        state.ResumeTiming();
        w.network.GenerateSupplies();
    }
}
BENCHMARK(GenerateSupplies)->Unit(benchmark::kMillisecond);

void Serve2000Requests(benchmark::State& state)
{
    TSupplyWorld& w = World();
    if (!w.missing.empty())
    {
        state.SkipWithError(w.missing.c_str());
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        Refill(w);
        for (CGE_Battalion* unit : w.battalions)
        {
            // Cleared so that each iteration starts with every battalion in the same state,
            // whatever the last serving left behind.
            unit->deliveryPending = 0;
            w.network.Request(unit->owner, 4000.0f, unit->supplyCapacity);
        }
        // Queuing the requests is not timed, only serving them. The clock is not advanced here,
        // unlike in GenerateSupplies.
        state.ResumeTiming();
        w.network.ServeRequests();
    }
}
BENCHMARK(Serve2000Requests)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTickShare(argc, argv, "The supply network's step");
}
