// Speed of listing the visuals in view: the visibility grid's per-frame step over 10,000
// visuals on a 400,000-unit map (32 x 32 cells) beside a plain loop that tests every visual's
// sphere against the frustum, in the same run and for the same typical view (a camera 30,000
// units up, looking 45 degrees down across the map). The counter "listed" shows that both find
// about the same visuals; compare the two times for the grid's share of the plain loop.
#include "Graphics/World/VisGrid.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/Visual.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr float kMapSize = 400000.0f;
constexpr int kVisuals = 10000;
constexpr float kPi = 3.14159265f;

// The map, its grid, its visuals scattered from a fixed sequence and filed in their cells, and
// the camera of the typical view.
struct TScene
{
    TScene()
    {
        std::vector<CVisual*>* lists[kPassCount];
        for (int i = 0; i < kPassCount; ++i)
            lists[i] = &passLists[i];
        grid.Init({0, 0, 0}, {kMapSize, kMapSize, 20000}, lists);
        uint32_t s = 20240611;
        auto next = [&s]
        {
            s = s * 214013u + 2531011u;
            return static_cast<float>((s >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int i = 0; i < kVisuals; ++i)
        {
            auto visual = std::make_unique<CVisual>();
            visual->position = {next() * kMapSize, next() * kMapSize, next() * 500.0f};
            visual->radius = 50.0f + next() * 400.0f;
            visual->pass = i % kPassCount;
            grid.AddToCell(grid.CellIndexAt(visual->position), visual.get());
            visuals.push_back(std::move(visual));
        }
        camera.Init(cameraSetup);
        camera.SetFromAngles({kMapSize * 0.5f, kMapSize * 0.3f, 30000.0f}, kPi * 0.5f, -kPi * 0.25f);
    }

    // What the graphic world does after drawing: the lists emptied and the queued bytes cleared.
    size_t ClearLists()
    {
        size_t listed = 0;
        for (std::vector<CVisual*>& list : passLists)
        {
            for (CVisual* visual : list)
                visual->queued = 0;
            listed += list.size();
            list.clear();
        }
        return listed;
    }

    TVisGrid grid;
    std::vector<CVisual*> passLists[kPassCount];
    std::vector<std::unique_ptr<CVisual>> visuals;
    CSetup::TCamera cameraSetup;
    CCamera camera;
};

void BM_VisGridUpdate(benchmark::State& state)
{
    TScene scene;
    size_t listed = 0;
    for (auto _ : state)
    {
        scene.grid.Update(scene.camera);
        listed = scene.ClearLists();
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_VisGridUpdate);

void BM_PlainSphereLoop(benchmark::State& state)
{
    TScene scene;
    size_t listed = 0;
    for (auto _ : state)
    {
        for (const std::unique_ptr<CVisual>& visual : scene.visuals)
            if (visual->visible &&
                scene.camera.SphereInFrustum(visual->position, visual->radius * visual->radius) != FRUSTUM_OUTSIDE)
            {
                visual->queued = 1;
                scene.passLists[visual->pass].push_back(visual.get());
            }
        listed = scene.ClearLists();
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_PlainSphereLoop);
} // namespace

BENCHMARK_MAIN();
