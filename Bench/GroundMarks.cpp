// Speed of the zone areas' per-frame work: 100 areas that stand still (their vertices kept from
// the last build) beside 100 areas moved every frame (rebuilt on the draw), and the decals
// clusters' append of a frame's new decals, in the same run. Prints the ratio of the first two
// and the moved areas' share of the game's 16.7 ms frame.
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_DecalsCluster.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kAreas = 100;
constexpr int kDecalsPerFrame = 256;
constexpr double kFrameSeconds = 1.0 / 60.0;

std::vector<std::unique_ptr<CVI_Area>> Areas()
{
    std::vector<std::unique_ptr<CVI_Area>> areas;
    for (int i = 0; i < kAreas; ++i)
    {
        auto area = std::make_unique<CVI_Area>();
        area->SetRadius(500.0f + 10.0f * static_cast<float>(i));
        area->SetCurrentRadius(150.0f);
        area->SetPosition2D(TVec2{100.0f * static_cast<float>(i), 50.0f});
        area->PrepareRender();
        areas.push_back(std::move(area));
    }
    return areas;
}

void StillAreas(benchmark::State& state)
{
    auto areas = Areas();
    for (auto _ : state)
        for (auto& area : areas)
            area->PrepareRender();
}
BENCHMARK(StillAreas);

void MovedAreas(benchmark::State& state)
{
    auto areas = Areas();
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 1.0f;
        for (auto& area : areas)
        {
            area->SetPosition2D(TVec2{area->position.x + step, area->position.y});
            area->PrepareRender();
        }
    }
}
BENCHMARK(MovedAreas);

void DecalAppend(benchmark::State& state)
{
    CVI_DecalsCluster cluster;
    cluster.InitCluster(0, 0);
    TDecalRecord decal;
    decal.lifetime = 30.0f;
    float t = 0.0f;
    for (auto _ : state)
    {
        if (!cluster.Accepts(t + 30.0f) || cluster.Count() + kDecalsPerFrame > CVI_DecalsCluster::kCapacity)
        {
            state.PauseTiming();
            cluster.InitCluster(0, 0);
            state.ResumeTiming();
        }
        for (int i = 0; i < kDecalsPerFrame; ++i)
        {
            decal.corners[0] = {static_cast<float>(i), t, 0.0f};
            decal.birthTime = t;
            cluster.AddDecal(decal);
        }
        t += 0.016f;
    }
}
BENCHMARK(DecalAppend);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "StillAreas", "MovedAreas",
                                    [](double still, double moved)
                                    {
                                        std::printf("Still areas are %.0f times as fast as areas moved every frame; "
                                                    "100 moved areas take %.3f%% of a 16.7 ms frame.\n",
                                                    moved / still, 100.0 * moved / kFrameSeconds);
                                    });
}
