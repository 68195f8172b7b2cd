// 200 tanks of the shipped aspect (shadow 120 units on a 64-texel texture) in the graphic world on
// the program's device (an off-screen window of its own, the build's DATA.PACK), each frame their
// update and the world's ten passes: without shadows, with shadows whose textures are kept from
// frame to frame (the models standing, the light steady), and with shadows drawn anew every
// frame (the light turning two degrees a frame), for the cost a texture per model per frame had.
// Prints the frame-time ratios against the frame without shadows.
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "BenchDevice.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kModels = 200;
constexpr int kWidth = 64, kHeight = 48;

struct TScene : TBenchDevice
{
    CSetup setup;
    std::unique_ptr<CGRWorld> world;
    std::vector<CVI_Obj3D*> models;
    uint32_t frame = 0;
    bool ready = false;

    TScene()
    {
        if (!OpenDevice(kWidth, kHeight))
            return;
        world = std::make_unique<CGRWorld>(*worldDevice, *graphics->Camera(), setup);
        TAspect aspect;
        aspect.model = MakeNameKey("010_ALLIEDMEDIUMTANK");
        aspect.scale = 16.0f;
        aspect.shadow = ASPECT_SHADOW_ON;
        aspect.shadowSize = 120.0f;
        aspect.shadowTexSize = 1;
        for (int i = 0; i < kModels; ++i)
        {
            CVI_Obj3D* model = world->CreateObj3DEx(aspect, nullptr, nullptr, nullptr);
            if (!model || !model->mainModel || model->mainModel->box.extent.x <= 0.0f)
                return;
            model->SetPosDir(
                {static_cast<float>(i % 20) * 150.0f - 1500.0f, 2000.0f + static_cast<float>(i / 20) * 150.0f, 0.0f},
                {0.0f, 0.0f, static_cast<float>(i) * 0.3f});
            models.push_back(model);
        }
        world->lightDirection = Vec3Normalized({-0.4f, -0.5f, -0.75f});
        graphics->Camera()->SetFromVectors({0.0f, -1000.0f, 1500.0f}, Vec3Normalized({0.0f, 1.0f, -0.5f}),
                                           {1.0f, 0.0f, 0.0f}, Vec3Normalized({0.0f, 0.5f, 1.0f}));
        ready = true;
    }
    ~TScene()
    {
        models.clear();
        world.reset();
    }

    // One frame as the game makes it: every model updated (level of detail, shadow) and listed
    // for its pass, then the world's passes drawn.
    void Frame()
    {
        g_frameClock.frameNumber = ++frame;
        for (int32_t p = 0; p < kPassCount; ++p)
        {
            world->Pass(p).visible.clear();
            world->Pass(p).selfDrawn.clear();
        }
        for (CVI_Obj3D* model : models)
        {
            world->Pass(model->pass).visible.push_back(model);
            model->Update();
            model->queued = 0;
        }
        device->BeginFrame();
        world->Render();
        device->EndFrame();
    }
    void NoShadows()
    {
        setup.profile.shadows = 0;
        Frame();
    }
    void KeptShadows()
    {
        setup.profile.shadows = 1;
        Frame();
    }
    void RedrawnShadows()
    {
        setup.profile.shadows = 1;
        const float turn = frame % 2 ? 0.035f : -0.035f;
        const TVec3 d = world->lightDirection;
        world->lightDirection = {d.x * std::cos(turn) - d.y * std::sin(turn),
                                 d.x * std::sin(turn) + d.y * std::cos(turn), d.z};
        Frame();
    }
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

template <void (TScene::*Draw)()> void Frames(benchmark::State& state)
{
    TScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("no device or no DATA.PACK with the tank model in the run folder");
        return;
    }
    (scene.*Draw)();
    const uint32_t drawsBefore = scene.models.front()->shadow.Draws();
    uint32_t frames = 0;
    for (auto _ : state)
    {
        (scene.*Draw)();
        ++frames;
    }
    state.counters["shadow textures per model and frame"] =
        frames ? static_cast<double>(scene.models.front()->shadow.Draws() - drawsBefore) / frames : 0.0;
}
} // namespace

BENCHMARK(Frames<&TScene::NoShadows>)->Name("NoShadows200Models")->Unit(benchmark::kMillisecond);
BENCHMARK(Frames<&TScene::KeptShadows>)->Name("KeptShadows200Models")->Unit(benchmark::kMillisecond);
BENCHMARK(Frames<&TScene::RedrawnShadows>)->Name("RedrawnShadows200Models")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const auto none = reporter.times.find("NoShadows200Models");
            const auto kept = reporter.times.find("KeptShadows200Models");
            const auto redrawn = reporter.times.find("RedrawnShadows200Models");
            if (none == reporter.times.end() || kept == reporter.times.end() || redrawn == reporter.times.end())
                return;
            std::printf("frame time with kept shadows / without shadows: %.2f\n", kept->second / none->second);
            std::printf("frame time with shadows drawn every frame / without: %.2f\n", redrawn->second / none->second);
        });
}
