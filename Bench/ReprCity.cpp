// The settlements' looks. First, building a city of 698 buildings from its CITY entry (the draws,
// the terrain question and one model visual each), beside making as many model visuals directly
// at the same points; each run's visuals are retired and swept. Prints the ratio, which should
// stay at 1.5 or below. Second, one frame of the looks of 2,000 battalions (a group of four
// soldiers, a status model, a marker, life and supply bars and a task bar, each a step on) and
// 120 settlements (the occupancy fade's countdown and its question to the logic grid, the
// visibility), beside the 16.7 ms frame: it should take at most a tenth of it. The graphic world
// records its draws only.
#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_City.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "LooksStage.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kUnits = 2000;
constexpr int kSettlements = 120;
constexpr float kMapSide = TLooksStage::kMapSide;
constexpr float kStep = 0.5f;
constexpr double kFrameSeconds = 0.0167;
// A city whose seed (x + y = 9978) draws 698 buildings.
constexpr TVec3 kBigCity{4978.0f, 5000.0f, 0.0f};

constexpr const char* kUnitLooks =
    "[\r\n"
    " .GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 4 ) ) }\r\n"
    " .STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } .HOLD { .ASPECT \"FOXHOLES\" } }\r\n"
    " .MARKER { .ASPECT \"MARKER_ALLIED\" }\r\n"
    " .BAR { .ASPECT \"MARKER_ALLIED\" .BARDATA1 { .BARTYPE \"BAR_LIFE\" }\r\n"
    "   .BARDATA2 { .BARTYPE \"BAR_SUPPLIES\" } }\r\n"
    " .BAR_TASK_TIME { .ASPECT \"MARKER_ALLIED\" .BARDATA1 { .BARTYPE \"BAR_TASKTIME_NORMALIZED\" } }\r\n"
    "]\r\n";
constexpr const char* kGenericAspects =
    "[\r\n .SOLDIER { .MODEL3D \"020_Soldier\" .VISCRITERIA \"NO_CRITERIA\" }\r\n"
    " .BUILDINGS { .MODEL3D \"050_House\" .SCALE 5.0 .VISCRITERIA \"TOWN\" }\r\n]\r\n";
constexpr const char* kUnitAspects =
    "[\r\n .MARKER_ALLIED { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 100 ) }\r\n]\r\n";
constexpr const char* kGroupAspects = "[\r\n .FOXHOLES { .MODEL3D \"081_Foxholes\" }\r\n"
                                      " .PENNANT { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 40 ) }\r\n]\r\n";
constexpr const char* kSettlementLooks =
    "[\r\n"
    " .MODEL { .TYPE \"CITY\" .ASPECT \"BUILDINGS\" .MIN_CAM_DIST_LOW_DETAIL 20000.0 .MODELS {\r\n"
    "  .HOUSES ( \"056_Church\" ( 0.02 1.0 0.05 ) \"056_Church_LOW\" \"058_TownHouses\" ( 0.4 1.0 0.1 )\r\n"
    "   \"058_TownHouses_LOW\" \"050_House\" ( 0.4 1.0 0.15 ) \"050_House_LOW\" \"059_Cottage\" ( 0.18 1.0 0.15 )\r\n"
    "   \"059_Cottage_LOW\" )\r\n"
    "  .FARMS ( \"051_Farm\" ( 1.0 1.0 0.1 ) \"051_Farm_LOW\" ) } }\r\n"
    "]\r\n";

// The aspects in a folder of their own, the running game that reads them, a recording graphic
// world, a world with a logic grid, 2,000 battalions and 120 settlements with their looks.
struct TCityScene
{
    TCityScene()
    {
        world = std::make_unique<CGameWorld>(stage.setup);
        world->logicGrid = std::make_unique<CLogicGrid>();
        world->logicGrid->Init(TRectF{0.0f, 0.0f, kMapSide, kMapSide});
        if (!stage.Started() || unitLooks.ParseText(kUnitLooks) != 0 ||
            settlementLooks.ParseText(kSettlementLooks) != 0 || !(buildings = stage.game->Aspects()->Find("BUILDINGS")))
        {
            std::fprintf(stderr, "the bench's game, world or looks did not start\n");
            return;
        }
        for (int i = 0; i < kUnits; ++i)
        {
            const TVec3 at{1000.0f + 8.0f * static_cast<float>(i % 50) * 100.0f,
                           1000.0f + static_cast<float>(i / 50) * 800.0f, 0.0f};
            if (!Add(ENT_BATTALION, at, unitLooks, units))
                return;
        }
        // Ten cities, thirty towns and eighty villages across the map.
        for (int i = 0; i < kSettlements; ++i)
        {
            const int32_t kind = i < 10 ? ENT_CITY : i < 40 ? ENT_TOWN : ENT_VILLAGE;
            const TVec3 at{20000.0f + static_cast<float>(i % 12) * 30000.0f,
                           20000.0f + static_cast<float>(i / 12) * 36000.0f, 0.0f};
            if (!Add(kind, at, settlementLooks, settlements))
                return;
        }
        ready = true;
    }
    ~TCityScene()
    {
        units.clear();
        settlements.clear();
        world.reset();
    }

    // An entity of a kind at a point, filed in the logic grid, with looks built from `looks`.
    bool Add(int32_t kind, const TVec3& at, const CDtbReader& looks, std::vector<std::unique_ptr<CEnt>>& into)
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = kind;
        entity->position = at;
        entity->gameEntity = std::make_unique<CGameEntity>(entity.get());
        entity->gameEntity->side = SIDE_ALLIES;
        entity->reprCtr = std::make_unique<CReprCtr>(entity.get());
        if (entity->reprCtr->Build(entity.get(), looks.Root()) != 0)
        {
            std::fprintf(stderr, "the looks did not build: %s\n", entity->reprCtr->Error().c_str());
            return false;
        }
        world->logicGrid->UpdateEntity(*entity);
        entity->reprCtr->UpdateByKind();
        into.push_back(std::move(entity));
        return true;
    }

    // A city built from its CITY entry and given back.
    void BuildCity()
    {
        CEnt city;
        city.kind = ENT_CITY;
        city.position = kBigCity;
        CReprCtr looks(&city);
        looks.Build(&city, settlementLooks.Root());
        benchmark::DoNotOptimize(looks.Slot(RSLOT_MODEL));
    }
    // As many model visuals made directly at the same points, then given back.
    void MakeVisuals()
    {
        if (placed.empty())
        {
            CEnt city;
            city.kind = ENT_CITY;
            city.position = kBigCity;
            CReprCtr looks(&city);
            looks.Build(&city, settlementLooks.Root());
            const auto& built = static_cast<const CRepr_City&>(*looks.Slot(RSLOT_MODEL));
            for (int32_t i = 0; i < built.BuildingCount(); ++i)
                placed.push_back({built.Building(i)->position, built.Building(i)->angles});
        }
        std::vector<CVI_Obj3D*> made;
        made.reserve(placed.size());
        for (const TPlaced& p : placed)
        {
            CVI_Obj3D* visual = stage.graphics->CreateObj3DEx(*buildings, "050_House", "050_House_LOW", nullptr);
            visual->SetPosDir(p.position, p.angles);
            visual->SetScale(1.0f);
            made.push_back(visual);
        }
        for (CVI_Obj3D* visual : made)
            KillVisual(visual);
    }
    // Every unit a step on and its looks placed and run; every settlement's looks run.
    void Frame()
    {
        // The view is read once a frame, as the game's frame reads it.
        const uint32_t view = RefreshReprViewStamp();
        for (const auto& unit : units)
        {
            unit->position.x += kStep;
            unit->reprCtr->PlaceAll();
            unit->reprCtr->UpdateByKind(view);
        }
        for (const auto& settlement : settlements)
            settlement->reprCtr->UpdateByKind(view);
    }

    struct TPlaced
    {
        TVec3 position, angles;
    };

    TLooksStage stage{"velmarra-bench-city", kGenericAspects, kUnitAspects, kGroupAspects};
    std::unique_ptr<CGameWorld> world;
    CDtbReader unitLooks, settlementLooks;
    const TAspect* buildings = nullptr;
    std::vector<std::unique_ptr<CEnt>> units, settlements;
    std::vector<TPlaced> placed;
    bool ready = false;
};

TCityScene& Scene()
{
    static TCityScene scene;
    return scene;
}

template <void (TCityScene::*Step)(), bool Sweep> void Run(benchmark::State& state)
{
    TCityScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("the looks were not built");
        return;
    }
    for (auto _ : state)
    {
        (scene.*Step)();
        // Both builds give their visuals back to the world, which deletes them.
        if (Sweep)
            scene.stage.graphics->SweepDeadVisuals();
    }
}
} // namespace

BENCHMARK(Run<&TCityScene::MakeVisuals, true>)->Name("DirectCityVisuals")->Unit(benchmark::kMillisecond);
BENCHMARK(Run<&TCityScene::BuildCity, true>)->Name("CityBuild")->Unit(benchmark::kMillisecond);
BENCHMARK(Run<&TCityScene::Frame, false>)->Name("UnitsAndSettlementsFrame")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(argc, argv,
                                   [](const CRatioReporter& reporter)
                                   {
                                       const double ratio = TimeRatio(reporter, "DirectCityVisuals", "CityBuild");
                                       if (ratio > 0.0)
                                           std::printf("a city of 698 buildings: its CITY build / making the "
                                                       "visuals directly = %.2fx (expected at most 1.5x)\n",
                                                       ratio);
                                       const auto frame = reporter.times.find("UnitsAndSettlementsFrame");
                                       if (frame != reporter.times.end())
                                           std::printf("%d battalions' and %d settlements' looks take %.1f %% of "
                                                       "the %.1f ms frame (expected at most 10 %%)\n",
                                                       kUnits, kSettlements, 100.0 * frame->second / kFrameSeconds,
                                                       kFrameSeconds * 1e3);
                                   });
}
