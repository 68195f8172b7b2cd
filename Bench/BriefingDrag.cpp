// One step of a division's drag on the briefing map: a division of three regiments of three
// battalions in the Allied zone of a battle with three zones and six frontier squares, moved
// back and forth by the cursor (push-backs against the zones' outlines and the area's edges,
// the frontier refusal, every unit of the tree moved and checked on the attribute grid), beside
// a plain loop that asks whether each of the division's thirteen points lies in each of the same
// polygons. The summary prints their ratio (goal: within 5).
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/CellFlagGrid.h"
#include "Game/Ent/EntKinds.h"
#include "Modes/BriefingMap.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
constexpr float kMap = 400000.0f;

TDeployPolygon Square(float x0, float y0, float x1, float y1)
{
    TDeployPolygon polygon;
    polygon.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return polygon;
}

struct TScene
{
    TScene()
    {
        InitNameTables();
        TBattleInfo& battle = setup.battle;
        battle.playingAreaPresent = 1;
        battle.playingArea = {40000.0f, 40000.0f, 200000.0f, 200000.0f};
        battle.deployZones[0] = Square(60000.0f, 60000.0f, 140000.0f, 140000.0f);
        battle.deployZones[1] = Square(160000.0f, 60000.0f, 220000.0f, 140000.0f);
        battle.deployZones[2] = Square(60000.0f, 160000.0f, 220000.0f, 220000.0f);
        for (int32_t i = 0; i < 6; ++i)
        {
            const float x = 70000.0f + 10000.0f * static_cast<float>(i);
            battle.deployFrontier.push_back(Square(x, 62000.0f, x + 4000.0f, 66000.0f));
        }
        grid.cellWidth = grid.cellHeight = kMap / TCellFlagGrid::kSize;
        TBriefingUnit* division = Add(ENT_DIVISION, 100000, 100000, nullptr);
        for (int32_t r = 0; r < 3; ++r)
        {
            TBriefingUnit* regiment = Add(ENT_REGIMENT, 100000, 96000 + 4000 * r, division);
            for (int32_t b = 0; b < 3; ++b)
                Add(ENT_BATTALION, 98000 + 2000 * b, 96000 + 4000 * r, regiment);
        }
        map = std::make_unique<CBriefingMap>(data, setup);
        map->SetAttributes(&grid);
        map->Layout(kMap, kMap);
        map->Zoom(120, 280, 371);
        start = map->ScreenOf(*division);
        map->Select(division, start.x, start.y);
    }

    TBriefingUnit* Add(int32_t kind, int32_t x, int32_t y, TBriefingUnit* parent)
    {
        auto unit = std::make_unique<TBriefingUnit>();
        unit->kind = kind;
        unit->x = x;
        unit->y = y;
        unit->country = 7;
        unit->arm = kind == ENT_BATTALION ? 3 : -1;
        unit->deployable = parent ? 0 : 1;
        unit->parent = parent;
        if (parent)
            parent->children.push_back(unit.get());
        data.units.push_back(std::move(unit));
        data.unitsRead = data.units.size();
        return data.units.back().get();
    }

    CSetup setup;
    CBriefingData data{0};
    TCellFlagGrid grid;
    std::unique_ptr<CBriefingMap> map;
    TPointI start;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

void PointInPolygonLoop(benchmark::State& state)
{
    TScene& scene = Scene();
    const TBattleInfo& battle = scene.setup.battle;
    int32_t step = 0;
    for (auto _ : state)
    {
        const float shift = (step++ & 1) ? 3000.0f : -3000.0f;
        int32_t inside = 0;
        for (const std::unique_ptr<TBriefingUnit>& unit : scene.data.units)
        {
            const float x = static_cast<float>(unit->x) + shift, y = static_cast<float>(unit->y);
            for (const TDeployPolygon& zone : battle.deployZones)
                inside += PointInDeployZone(zone, x, y) ? 1 : 0;
            for (const TDeployPolygon& polygon : battle.deployFrontier)
                inside += PointInDeployZone(polygon, x, y) ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
}

void DivisionDragStep(benchmark::State& state)
{
    TScene& scene = Scene();
    int32_t step = 0;
    for (auto _ : state)
    {
        const int32_t shift = (step++ & 1) ? 16 : -16;
        benchmark::DoNotOptimize(scene.map->DragTo(scene.start.x + shift, scene.start.y));
        benchmark::ClobberMemory();
    }
    state.counters["units"] = static_cast<double>(scene.data.units.size());
    state.counters["segments"] = static_cast<double>(scene.map->Segments().size());
}
} // namespace

BENCHMARK(PointInPolygonLoop)->Unit(benchmark::kNanosecond);
BENCHMARK(DivisionDragStep)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(
        argc, argv, "PointInPolygonLoop", "DivisionDragStep",
        [](double loop, double drag)
        { std::printf("division drag step / point-in-polygon loop: %.2f (goal: within 5)\n", drag / loop); });
}
