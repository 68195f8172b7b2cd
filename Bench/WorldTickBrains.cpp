// One tick of a battle's world of 5,000 entities with their brains: 4,000 battalions with their
// battalion brains, game entities, motors and visions (a quarter each marching with the road
// flag, walking across country, holding and firing at an enemy in reach) and 1,000 places of the
// map, beside the 2.5 ms (5 % of the 50 ms tick) the tick may take. Three more benchmarks run
// one component's update of every entity on a world of their own, and the summary splits the
// tick into brains, motors, game entities and the rest. The battalions are made from a script
// written to a folder of the run's own, as the game makes them, on a flat open map.
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/CorpseList.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Motor.h"
#include "Game/FortressList.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"
#include "Game/ProjectileMgr.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kBattalions = 4000;
constexpr int kPlaces = 1000;
constexpr double kBudgetSeconds = 0.0025;
constexpr int32_t kInfantry = 3;
constexpr int32_t kRifle = 7;
constexpr const char* kTick = "WorldTickWithBrains";
constexpr const char* kBrains = "BrainUpdates";
constexpr const char* kMotors = "MotorUpdates";
constexpr const char* kGameEntities = "GameEntityUpdates";

// What a battalion is doing when the run starts.
enum EBusy
{
    BUSY_ROAD,
    BUSY_WALK,
    BUSY_HOLD,
    BUSY_FIRE,
};

// The folder the scripts are written to, the working folder while the program runs.
class CScriptFolder
{
public:
    CScriptFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarra-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_path = pattern;
        std::filesystem::current_path(m_path);
        std::filesystem::create_directories(m_path + "/DATA/SCRIPTS/ENTS");
        std::filesystem::create_directories(m_path + "/DATA/SCRIPTS/PROJECTILES");
        std::ofstream(m_path + "/DATA/SCRIPTS/ENTS/B_BATTALION.DTB", std::ios::binary)
            << "[\r\n    .ENT_TYPE \"BATTALION\"\r\n    .MOTOR { }\r\n    .ENTITY { .ARM \"Infantry\" }\r\n"
               "    .REPRESENTATIONS { }\r\n    .BRAIN { }\r\n    .VISION { }\r\n]\r\n";
        // The rifles' bullets hit at once.
        std::ofstream(m_path + "/DATA/SCRIPTS/PROJECTILES/PROJ_RIFLE.DTB", std::ios::binary)
            << "[\r\n    .PROJECTILE { .INSTANT YES }\r\n    .FX { }\r\n]\r\n";
    }
    ~CScriptFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    bool Ready() const { return !m_path.empty(); }

private:
    std::string m_path;
};

// The world of the run: 4,000 battalions in groups of 20 over the 400 km map, each group of one
// task, and the places between them.
class CBrainWorld
{
public:
    CBrainWorld()
    {
        InitNameTables();
        g_pNodeRegistry = &m_registry;
        g_pSetup = &m_setup;
        m_setup.profile.localSide = SIDE_ALLIES;
        g_pStringTables = &m_strings;
        SetTables();
        world = std::make_unique<CGameWorld>(m_setup);
        g_pGameWorld = world.get();
        world->logicGrid = std::make_unique<CLogicGrid>();
        world->logicGrid->Init(TRectF{0.0f, 0.0f, 400000.0f, 400000.0f});
        world->corpses = std::make_unique<CCorpseList>();
        world->fortressZones = std::make_unique<CFortressList>(world->logicGrid.get());
        world->projectiles = std::make_unique<CProjectileMgr>();
        // Flat open plain over the whole map.
        world->terrainMap = std::make_unique<CTerrainMap>();
        world->terrainMap->CreateTiles();
        world->terrainAttr = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = world->terrainAttr->grid;
        grid.cellWidth = grid.cellHeight = 400000.0f / TCellFlagGrid::kSize;
        std::fill(grid.cells.begin(), grid.cells.end(), FL_PLAIN);
        CRandom random(12);
        for (int i = 0; i < kBattalions && ok; ++i)
            ok = AddBattalion(i, random);
        for (int i = 0; i < kPlaces; ++i)
            AddPlace(i, random);
    }
    ~CBrainWorld()
    {
        world.reset();
        g_pGameWorld = nullptr;
        g_pNodeRegistry = nullptr;
        g_pSetup = nullptr;
        g_pStringTables = nullptr;
    }

    // The next game tick of 0.05 s, on the world's clock.
    TWorldTick Next()
    {
        TWorldTick tick;
        tick.gameTime = world->gameTime + 0.05f;
        tick.gameStep = 0.05f;
        tick.tick = world->tick + 1;
        world->gameTime = tick.gameTime;
        world->gameStep = tick.gameStep;
        world->tick = tick.tick;
        return tick;
    }

    std::unique_ptr<CGameWorld> world;
    bool ok = true;

private:
    // Infantry with one rifle, seeing 1500 over open ground at any hour and weather.
    static void SetTables()
    {
        TWeaponParams& rifle = g_dataTables.weapons[kRifle];
        rifle.weapon = kRifle;
        rifle.value2 = 600.0f;
        rifle.cadence = 10.0f;
        rifle.textKey = MakeNameKey("RIFLE");
        TArmParams& arm = g_dataTables.arms[kInfantry];
        arm.arm = kInfantry;
        arm.strength = 800;
        arm.weaponCount = 1;
        arm.weapons[0] = &rifle;
        arm.visionRadius = 1500.0f;
        arm.speed = 1.2f;
        std::fill(std::begin(arm.speedByTerrain), std::end(arm.speedByTerrain), 1.0f);
        g_dataTables.armVsArmPreference[kInfantry][kInfantry] = 1.0f;
        TMiscParams& misc = g_dataTables.misc;
        misc.adjacencyRadius = 150.0f;
        misc.valFactorDistance = 1.0f;
        misc.valFactorSpecifiedObjetive = 1.0f;
        misc.valFactorApVsArmour = 1.0f;
        std::fill(std::begin(g_dataTables.visionHour), std::end(g_dataTables.visionHour), 1.0f);
        std::fill(std::begin(g_dataTables.visionWeather), std::end(g_dataTables.visionWeather), 1.0f);
    }

    bool AddBattalion(int i, CRandom& random)
    {
        const int group = i / 20;
        const EBusy busy = static_cast<EBusy>(group % 4);
        const float cx = 10000.0f + 19000.0f * static_cast<float>(group % 20);
        const float cy = 10000.0f + 19000.0f * static_cast<float>(group / 20 % 20);
        // The firing groups face their enemies 400 apart; the others stand in their own side.
        const int32_t side = busy == BUSY_FIRE ? i % 2 : group % 8 < 4 ? SIDE_ALLIES : SIDE_AXIS;
        const float x = cx + (busy == BUSY_FIRE ? 400.0f * static_cast<float>(i % 2) : 3000.0f * random.Next01());
        const float y = cy + 3000.0f * random.Next01();
        auto entity = std::make_unique<CEnt>();
        if (entity->Init("B_BATTALION", 0.0f, side, side == SIDE_ALLIES ? 7 : 1, x, y) != 0)
            return false;
        CEnt& unit = *entity;
        world->entities.push_back(std::move(entity));
        unit.gameEntity->SetFaction(side);
        unit.gameEntity->aiControlled = 0;
        unit.gameEntity->unspotted = 0;
        auto brain = std::make_unique<CBR_Battalion>();
        brain->Attach(&unit, 0);
        if (!brain->commandCtr)
        {
            brain->commandCtr = std::make_unique<CCommandCtr>();
            brain->commandCtr->Attach(*brain);
        }
        unit.brain = std::move(brain);
        world->logicGrid->UpdateEntity(unit);
        // Placed as the world places a unit: its motor takes the free spot it stands on.
        if (unit.motor)
            unit.motor->SyncPosition();
        if (busy == BUSY_FIRE)
            return true;
        std::unique_ptr<TOD_Command> order =
            NewCmd(static_cast<uint32_t>(unit.Id()), busy == BUSY_HOLD ? CMD_HOLD : CMD_MOVE);
        // The marches go 20 km east, far beyond what the run walks.
        order->position[0] = x + 20000.0f;
        order->position[1] = y;
        order->byRoad = busy == BUSY_ROAD ? 1 : 0;
        unit.brain->ReceiveOrder(*order);
        return true;
    }

    void AddPlace(int i, CRandom& random)
    {
        auto place = std::make_unique<CEnt>();
        place->kind = i % 10 == 0 ? ENT_CITY : i % 3 == 0 ? ENT_TOWN : ENT_VILLAGE;
        place->position = {400000.0f * random.Next01(), 400000.0f * random.Next01(), 0.0f};
        place->gameEntity = std::make_unique<CGameEntity>(place.get());
        place->gameEntity->side = i % 2 == 0 ? SIDE_ALLIES : SIDE_AXIS;
        world->logicGrid->UpdateEntity(*place);
        world->entities.push_back(std::move(place));
    }

    CNodeRegistry m_registry;
    CSetup m_setup;
    CStringTables m_strings;
};

// Ticks the world once so that every order has started before the measuring begins.
bool Started(benchmark::State& state, CBrainWorld& brains)
{
    if (!brains.ok)
    {
        state.SkipWithError("the battalions are not made from their script");
        return false;
    }
    brains.world->Update(brains.Next());
    return true;
}

void WorldTickWithBrains(benchmark::State& state)
{
    CBrainWorld brains;
    if (!Started(state, brains))
        return;
    const CProjectileMgr& projectiles = *brains.world->projectiles;
    const uint32_t before = projectiles.shotsBySide[SIDE_ALLIES] + projectiles.shotsBySide[SIDE_AXIS];
    std::vector<TVec3> start;
    for (const std::unique_ptr<CEnt>& entity : brains.world->entities)
        start.push_back(entity->position);
    for (auto _ : state)
        brains.world->Update(brains.Next());
    // What the run did: the shots fired and the battalions that moved.
    state.counters["shots"] = projectiles.shotsBySide[SIDE_ALLIES] + projectiles.shotsBySide[SIDE_AXIS] - before;
    int moved = 0;
    auto from = start.begin();
    for (const std::unique_ptr<CEnt>& entity : brains.world->entities)
        moved += from != start.end() && (from++)->x != entity->position.x ? 1 : 0;
    state.counters["moved"] = moved;
}
BENCHMARK(WorldTickWithBrains)->Unit(benchmark::kMillisecond);

// One component's update of every entity that has it, a tick's clock advanced each time.
template <auto TPart> void PartUpdates(benchmark::State& state)
{
    CBrainWorld brains;
    if (!Started(state, brains))
        return;
    for (auto _ : state)
    {
        brains.Next();
        for (const std::unique_ptr<CEnt>& entity : brains.world->entities)
            if (const auto& part = (*entity).*TPart)
                part->Update();
    }
}

void BrainUpdates(benchmark::State& state)
{
    PartUpdates<&CEnt::brain>(state);
}
BENCHMARK(BrainUpdates)->Unit(benchmark::kMillisecond);

void MotorUpdates(benchmark::State& state)
{
    PartUpdates<&CEnt::motor>(state);
}
BENCHMARK(MotorUpdates)->Unit(benchmark::kMillisecond);

void GameEntityUpdates(benchmark::State& state)
{
    PartUpdates<&CEnt::gameEntity>(state);
}
BENCHMARK(GameEntityUpdates)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    CScriptFolder folder;
    if (!folder.Ready())
    {
        std::fprintf(stderr, "bench_WorldTickBrains: no folder for the scripts\n");
        return 1;
    }
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const auto seconds = [&](const char* name)
            {
                const auto it = reporter.times.find(name);
                return it == reporter.times.end() ? 0.0 : it->second;
            };
            const double tick = seconds(kTick);
            if (tick <= 0.0)
                return;
            std::printf("A world tick of %d battalions with brains and %d places: %.3f ms, %.2fx the %.1f ms "
                        "budget (5 %% of the 50 ms tick)\n",
                        kBattalions, kPlaces, tick * 1000.0, tick / kBudgetSeconds, kBudgetSeconds * 1000.0);
            const double brains = seconds(kBrains), motors = seconds(kMotors), entities = seconds(kGameEntities);
            if (brains <= 0.0 || motors <= 0.0 || entities <= 0.0)
                return;
            // Each part runs alone on a world of its own, so their sum can pass the whole tick by
            // what the caches give a loop of one kind; the rest is then taken as none.
            const double parts = brains + motors + entities;
            std::printf("split: brains %.3f ms, motors %.3f ms, game entities %.3f ms, the rest %.3f ms%s\n",
                        brains * 1000.0, motors * 1000.0, entities * 1000.0, std::max(0.0, tick - parts) * 1000.0,
                        parts > tick ? " (the parts alone sum to more than the tick)" : "");
        });
}
