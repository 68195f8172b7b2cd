// 400 copies of a static model on the program's device (an off-screen window of its own, the
// build's DATA.PACK): drawn one by one (one draw per mesh and copy) beside the 3D-model block's
// batched draws (up to 40 copies per draw), each a whole frame, and an empty frame. Prints the
// frame-time ratio and the ratio of the drawing time (a frame less an empty frame).
#include "BenchDevice.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/ModelDraw.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWDB_3DModel.h"
#include "Graphics/World/GRWorldDevice3D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kCopies = 400;
constexpr int kWidth = 64, kHeight = 48;

// The device, graphics manager, model and copies the two ways draw.
struct TScene : TBenchDevice
{
    TModel3D* model = nullptr;
    std::vector<std::unique_ptr<CVI_Obj3D>> copies;
    CGRWDB_3DModel block;
    bool ready = false;

    TScene()
    {
        if (!OpenDevice(kWidth, kHeight))
            return;
        model = graphics->Models()->FindOrLoad(MakeNameKey("070_SIMPLE"));
        if (!model || !DrawsInBatches(*model))
            return;
        for (int i = 0; i < kCopies; ++i)
        {
            auto copy = std::make_unique<CVI_Obj3D>();
            copy->instance = std::make_unique<TModelInstance>();
            copy->instance->main.Init(model);
            copy->mainModel = copy->currentModel = model;
            copy->SetPosDir(
                {static_cast<float>(i % 20) * 300.0f - 3000.0f, -4000.0f - static_cast<float>(i / 20) * 300.0f, 0.0f},
                {});
            copies.push_back(std::move(copy));
        }
        block.Bind(model);
        ready = true;
    }
    ~TScene() { copies.clear(); }

    void OneByOne()
    {
        CShader* shader = graphics->Shaders()->Shader(SHADER_3DMODEL);
        device->BeginFrame();
        for (const auto& copy : copies)
            DrawModelInstance(*device, *copy->instance, copy->drawMatrix, *shader, 1.0f);
        device->EndFrame();
    }
    // A frame that draws nothing: what every frame costs besides its draws (clear, present).
    void Empty()
    {
        device->BeginFrame();
        device->EndFrame();
    }
    void Batched()
    {
        device->BeginFrame();
        for (const auto& copy : copies)
            block.entries.push_back({copy.get(), 0});
        block.Draw(*worldDevice);
        device->EndFrame();
    }
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

} // namespace

BENCHMARK(BenchFrames<TScene, Scene, &TScene::OneByOne>)->Name("OneByOne400Copies")->Unit(benchmark::kMillisecond);
BENCHMARK(BenchFrames<TScene, Scene, &TScene::Batched>)->Name("Batched400Copies")->Unit(benchmark::kMillisecond);
BENCHMARK(BenchFrames<TScene, Scene, &TScene::Empty>)->Name("EmptyFrame")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Scene().ready)
    {
        const double single = MeanBenchFrameSeconds<TScene, &TScene::OneByOne>(Scene(), 200);
        const double batched = MeanBenchFrameSeconds<TScene, &TScene::Batched>(Scene(), 200);
        const double empty = MeanBenchFrameSeconds<TScene, &TScene::Empty>(Scene(), 200);
        std::printf("frame time batched / one by one: %.3f (%.3f ms / %.3f ms)\n", batched / single, batched * 1e3,
                    single * 1e3);
        std::printf("drawing time (frame less an empty frame's %.3f ms) batched / one by one: %.3f\n", empty * 1e3,
                    (batched - empty) / (single - empty));
    }
    benchmark::Shutdown();
    return 0;
}
