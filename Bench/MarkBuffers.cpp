// 200 zone areas and 50 move arrows drawn a frame on the program's device (an off-screen window
// of its own, the build's DATA.PACK), in the same run: through the visuals, which keep their own
// buffers and refill them only when they change; the same meshes from buffers the benchmark
// filled once (the reference the visuals are held to); and buffers made and released at every
// draw. Prints each frame time against the reference's.
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "OffscreenDevice.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
constexpr int kAreas = 200;
constexpr int kArrows = 50;
constexpr int kWidth = 64, kHeight = 48;
constexpr float kArrowWidth = 10.0f;

// A mesh as a visual holds it, with the buffers the reference filled once.
struct TFilledMesh
{
    std::unique_ptr<CGRWBuffer> buffers;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

struct TMarkScene
{
    void* window = nullptr;
    std::unique_ptr<CDevice3D> device;
    std::unique_ptr<CGraphicsMgr> graphics;
    std::unique_ptr<CGRWorldDevice3D> worldDevice;
    CSetup setup;
    std::unique_ptr<CGRWorld> world;
    CPackFile pack;
    std::vector<CVI_Area*> areas;
    std::vector<CVI_MoveArrow*> arrows;
    std::vector<TFilledMesh> areaMeshes, ribbonMeshes;
    bool ready = false;

    TMarkScene()
    {
        Platform::SetHeadless(true);
        // The run folder beside the benchmark: its DATA.PACK holds the shaders.
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path() / "run");
        g_pPackFile = &pack;
        std::string error;
        window = Platform::CreateRenderTestWindow(kWidth, kHeight, &error);
        if (pack.Open("DATA.PACK") || !window)
            return;
        device = GraphicsTest::OpenTestDevice(window, kWidth, kHeight);
        if (!device)
            return;
        graphics = std::make_unique<CGraphicsMgr>(*device);
        if (graphics->Init(TTexBlockOptions{}))
            return;
        g_pGraphicsMgr = graphics.get();
        worldDevice = std::make_unique<CGRWorldDevice3D>(*graphics);
        world = std::make_unique<CGRWorld>(*worldDevice, *graphics->Camera(), setup);
        for (int i = 0; i < kAreas; ++i)
        {
            const TVec2 centre{static_cast<float>(i % 20) * 600.0f, static_cast<float>(i / 20) * 600.0f};
            CVI_Area* area = world->CreateArea(0xFF00FF00u, 250.0f, centre, nullptr);
            area->PrepareRender();
            areas.push_back(area);
            TFilledMesh mesh;
            mesh.vertexCount = static_cast<uint32_t>(area->Vertices().size());
            mesh.indexCount = static_cast<uint32_t>(area->Indices().size());
            worldDevice->FillGroundMesh(mesh.buffers, area->Vertices().data(), mesh.vertexCount, area->Indices().data(),
                                        mesh.indexCount);
            areaMeshes.push_back(std::move(mesh));
        }
        for (int i = 0; i < kArrows; ++i)
        {
            const float y = static_cast<float>(i) * 200.0f;
            CVI_MoveArrow* arrow = world->CreateMoveArrow({0.0f, y}, {3000.0f, y}, 0xFF10FF10u);
            arrow->PrepareRender();
            arrows.push_back(arrow);
            const CArrowRibbon& ribbon = arrow->Ribbon();
            std::vector<TRibbonVertex> vertices;
            for (uint32_t v = 0; v < ribbon.VertexCount(); ++v)
                vertices.push_back(ribbon.Vertex(v));
            TFilledMesh mesh;
            mesh.vertexCount = ribbon.VertexCount();
            mesh.indexCount = static_cast<uint32_t>(ribbon.Indices().size());
            worldDevice->FillRibbon(mesh.buffers, vertices.data(), mesh.vertexCount, ribbon.Indices().data(),
                                    mesh.indexCount);
            ribbonMeshes.push_back(std::move(mesh));
        }
        ready = true;
    }
    ~TMarkScene()
    {
        areaMeshes.clear();
        ribbonMeshes.clear();
        world.reset();
        g_pGraphicsMgr = nullptr;
        worldDevice.reset();
        graphics.reset();
        device.reset();
        if (window)
            Platform::DestroyRenderTestWindow(window);
        g_pPackFile = nullptr;
    }

    // The visuals draw themselves from the buffers they keep.
    void KeptByTheVisuals()
    {
        device->BeginFrame();
        for (CVI_Area* area : areas)
            area->PrepareRender();
        for (CVI_MoveArrow* arrow : arrows)
            arrow->PrepareRender();
        device->EndFrame();
    }
    // The same meshes from buffers filled before the run: the draws alone.
    void FilledOnce()
    {
        device->BeginFrame();
        DrawFilled(areaMeshes, ribbonMeshes);
        device->EndFrame();
    }
    // The same meshes in buffers made, filled and released at every draw.
    void MadeAtEveryDraw()
    {
        device->BeginFrame();
        std::vector<TFilledMesh> areaDraws(areaMeshes.size()), ribbonDraws(ribbonMeshes.size());
        for (size_t i = 0; i < areas.size(); ++i)
        {
            areaDraws[i].vertexCount = areaMeshes[i].vertexCount;
            areaDraws[i].indexCount = areaMeshes[i].indexCount;
            worldDevice->FillGroundMesh(areaDraws[i].buffers, areas[i]->Vertices().data(), areaDraws[i].vertexCount,
                                        areas[i]->Indices().data(), areaDraws[i].indexCount);
        }
        for (size_t i = 0; i < arrows.size(); ++i)
        {
            const CArrowRibbon& ribbon = arrows[i]->Ribbon();
            ribbonDraws[i].vertexCount = ribbonMeshes[i].vertexCount;
            ribbonDraws[i].indexCount = ribbonMeshes[i].indexCount;
            worldDevice->FillRibbon(ribbonDraws[i].buffers, &ribbon.Vertex(0), ribbonDraws[i].vertexCount,
                                    ribbon.Indices().data(), ribbonDraws[i].indexCount);
        }
        DrawFilled(areaDraws, ribbonDraws);
        device->EndFrame();
    }

private:
    void DrawFilled(const std::vector<TFilledMesh>& areaDraws, const std::vector<TFilledMesh>& ribbonDraws)
    {
        for (size_t i = 0; i < areaDraws.size(); ++i)
            if (areaDraws[i].buffers)
                worldDevice->DrawGroundMesh(*areaDraws[i].buffers, areaDraws[i].vertexCount, areaDraws[i].indexCount,
                                            nullptr, areas[i]->colour, CVI_Area::kDepthBias);
        for (const TFilledMesh& mesh : ribbonDraws)
            if (mesh.buffers)
                for (const int32_t technique : {TECH_SHADOW, TECH_DEFAULT})
                    worldDevice->DrawRibbon(*mesh.buffers, mesh.vertexCount, 0, mesh.indexCount / 3, kArrowWidth,
                                            0xFF10FF10u, technique);
    }
};

TMarkScene& MarkScene()
{
    static TMarkScene scene;
    return scene;
}

template <void (TMarkScene::*Draw)()> void MarkFrames(benchmark::State& state)
{
    TMarkScene& scene = MarkScene();
    if (!scene.ready)
    {
        state.SkipWithError("no device or no DATA.PACK in the run folder");
        return;
    }
    for (auto _ : state)
        (scene.*Draw)();
}

template <void (TMarkScene::*Draw)()> double MeanMarkFrameSeconds(int frames)
{
    TMarkScene& scene = MarkScene();
    (scene.*Draw)();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        (scene.*Draw)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}
} // namespace

BENCHMARK(MarkFrames<&TMarkScene::KeptByTheVisuals>)->Name("KeptByTheVisuals")->Unit(benchmark::kMillisecond);
BENCHMARK(MarkFrames<&TMarkScene::FilledOnce>)->Name("FilledOnce")->Unit(benchmark::kMillisecond);
BENCHMARK(MarkFrames<&TMarkScene::MadeAtEveryDraw>)->Name("MadeAtEveryDraw")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (MarkScene().ready)
    {
        const double kept = MeanMarkFrameSeconds<&TMarkScene::KeptByTheVisuals>(200);
        const double once = MeanMarkFrameSeconds<&TMarkScene::FilledOnce>(200);
        const double made = MeanMarkFrameSeconds<&TMarkScene::MadeAtEveryDraw>(200);
        std::printf("frame time kept by the visuals / filled once: %.3f (%.3f ms / %.3f ms)\n", kept / once, kept * 1e3,
                    once * 1e3);
        std::printf("frame time made at every draw / filled once: %.3f (%.3f ms)\n", made / once, made * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
