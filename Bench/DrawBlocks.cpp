// Cost of one frame's draw-block rebuild with 5,000 visuals of which 5% change every frame
// (positions and colours), beside the reference of rebuilding every block every frame, in the
// same run. The device copies the vertices into memory as an upload would; nothing is drawn.
// Changes come either clustered (one panel of neighbouring visuals moves) or spread over the
// whole screen at random, the worst case for batching.
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "MemoryDrawDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kVisuals = 5000, kLayers = 100, kChangedPerFrame = kVisuals / 20;

struct TScene
{
    CMemoryDevice device;
    CDrawBlockMgr mgr{device, {}, nullptr};
    std::vector<CV2D_NoTexQuad*> visuals;

    TScene()
    {
        for (int i = 0; i < kVisuals; ++i)
        {
            CV2D_NoTexQuad* q = mgr.CreateNoTexQuad(i % kLayers, nullptr);
            q->SetPosition(i % 1280, i / 4 % 720);
            q->SetSizeWH(16, 16);
            visuals.push_back(q);
        }
        mgr.FlushDirty();
    }
    ~TScene()
    {
        for (CV2D_NoTexQuad* q : visuals)
            mgr.DeleteVisual(q);
    }
};

// The visuals changed in frame `frame`: a run of neighbours (visuals of one layer sit kLayers
// apart) or a scattering over every layer.
void ChangeVisuals(TScene& scene, int frame, bool clustered)
{
    uint32_t s = 1234567u + static_cast<uint32_t>(frame);
    for (int k = 0; k < kChangedPerFrame; ++k)
    {
        s = s * 214013u + 2531011u;
        const int index =
            clustered ? (k * kLayers + frame % kLayers) % kVisuals : static_cast<int>((s >> 8) % kVisuals);
        CV2D_NoTexQuad* q = scene.visuals[static_cast<size_t>(index)];
        q->SetPosition(q->Position().x + 1, q->Position().y);
        q->SetColor(0xFF000000u | s);
    }
}

void ChangedBlocksOnly(benchmark::State& state, bool clustered)
{
    TScene scene;
    int frame = 0;
    size_t rebuilt = 0;
    for (auto _ : state)
    {
        ChangeVisuals(scene, frame++, clustered);
        rebuilt += scene.mgr.ChangedBlocks().size();
        scene.mgr.FlushDirty();
    }
    state.counters["blocks rebuilt per frame"] = static_cast<double>(rebuilt) / static_cast<double>(frame);
}

void EveryBlockEveryFrame(benchmark::State& state, bool clustered)
{
    TScene scene;
    int frame = 0;
    for (auto _ : state)
    {
        ChangeVisuals(scene, frame++, clustered);
        for (const auto& block : scene.mgr.Blocks())
            scene.mgr.MarkChanged(*block);
        scene.mgr.FlushDirty();
    }
    state.counters["blocks rebuilt per frame"] = static_cast<double>(scene.mgr.Blocks().size());
}
} // namespace

BENCHMARK_CAPTURE(ChangedBlocksOnly, clustered, true);
BENCHMARK_CAPTURE(EveryBlockEveryFrame, clustered, true);
BENCHMARK_CAPTURE(ChangedBlocksOnly, scattered, false);
BENCHMARK_CAPTURE(EveryBlockEveryFrame, scattered, false);
BENCHMARK_MAIN();
