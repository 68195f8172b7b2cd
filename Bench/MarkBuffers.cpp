// 200 zone areas and 50 move arrows drawn a frame on the program's device (an off-screen window
// of its own, the build's DATA.PACK), in the same run: through the visuals, which keep their own
// buffers and refill them only when they change; the same meshes from buffers the benchmark
// filled once (the reference the visuals are held to); and buffers made and released at every
// draw. Prints each frame time against the reference's.
#include "Base/Setup.h"
#include "BenchDevice.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kAreas = 200;
constexpr int kArrows = 50;
// The target holds only 64 x 48 = 3,072 pixels, which limits how much pixel work can hide the cost
// of buffers and draw calls.
constexpr int kWidth = 64, kHeight = 48;
constexpr float kArrowWidth = 10.0f;

// A mesh as a visual holds it, with the buffers the reference filled once.
struct TFilledMesh
{
    // Owned here, so a mesh can be moved but not copied. While it is null, DrawFilled skips the
    // mesh.
    std::unique_ptr<CGRWBuffer> buffers;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// The base class is built before the members and destroyed after them, so the device outlives the
// world and the meshes that use it.
struct TMarkScene : TBenchDevice
{
    CSetup setup;
    std::unique_ptr<CGRWorld> world;
    std::vector<CVI_Area*> areas;
    std::vector<CVI_MoveArrow*> arrows;
    // Kept index for index with the visuals: areaMeshes[i] is the mesh of areas[i],
    // ribbonMeshes[i] that of arrows[i]. DrawFilled and MadeAtEveryDraw rely on this pairing.
    std::vector<TFilledMesh> areaMeshes, ribbonMeshes;
    bool ready = false;

    TMarkScene()
    {
        // On failure the world stays null and the lists empty, and `ready` stays false, which main
        // checks before it measures.
        if (!OpenDevice(kWidth, kHeight))
            return;
        world = std::make_unique<CGRWorld>(*worldDevice, *graphics->Camera(), setup);
        for (int i = 0; i < kAreas; ++i)
        {
            // Ten rows of twenty centres, 600 units apart: area 37 falls in column 17, row 1, at
            // (10200, 600).
            const TVec2 centre{static_cast<float>(i % 20) * 600.0f, static_cast<float>(i / 20) * 600.0f};
            CVI_Area* area = world->CreateArea(0xFF00FF00u, 250.0f, centre, nullptr);
            // Comes before the counts and vertices are read below, so the reference copies the
            // mesh as the visual holds it once prepared.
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
            // The arrows are parallel, each 3000 units long and 200 apart, so the last one lies at
            // y = 9800.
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
        // Set last, so it is true only once every area and arrow has its visual and its reference
        // mesh.
        ready = true;
    }
    ~TMarkScene()
    {
        // The reference buffers go first, then the world, all while the base class still holds the
        // device. The plain pointers in `areas` and `arrows` are not deleted here.
        areaMeshes.clear();
        ribbonMeshes.clear();
        world.reset();
    }

    // The visuals draw themselves from the buffers they keep.
    void KeptByTheVisuals()
    {
        device->BeginFrame();
        // Areas before arrows, the same order as in DrawFilled, so the compared frames submit
        // their meshes alike.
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
        // Local to the frame: the buffers start out null, so each must be filled anew, and they
        // are released on return, after EndFrame.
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
            // Passing the address of vertex 0 relies on the ribbon keeping its vertices one after
            // another in memory; the constructor instead copies them one by one.
            worldDevice->FillRibbon(ribbonDraws[i].buffers, &ribbon.Vertex(0), ribbonDraws[i].vertexCount,
                                    ribbon.Indices().data(), ribbonDraws[i].indexCount);
        }
        DrawFilled(areaDraws, ribbonDraws);
        device->EndFrame();
    }

private:
    void DrawFilled(const std::vector<TFilledMesh>& areaDraws, const std::vector<TFilledMesh>& ribbonDraws)
    {
        // The colour comes from areas[i], so `areaDraws` must follow the order of `areas` and be
        // no longer than it.
        for (size_t i = 0; i < areaDraws.size(); ++i)
            if (areaDraws[i].buffers)
                worldDevice->DrawGroundMesh(*areaDraws[i].buffers, areaDraws[i].vertexCount, areaDraws[i].indexCount,
                                            nullptr, areas[i]->colour, CVI_Area::kDepthBias);
        // Each ribbon is drawn twice, first with the shadow technique and then with the default
        // one. With every buffer filled, a frame makes 200 area draws and 50 x 2 = 100 ribbon
        // draws.
        for (const TFilledMesh& mesh : ribbonDraws)
            if (mesh.buffers)
                for (const int32_t technique : {TECH_SHADOW, TECH_DEFAULT})
                    worldDevice->DrawRibbon(*mesh.buffers, mesh.vertexCount, 0, mesh.indexCount / 3, kArrowWidth,
                                            0xFF10FF10u, technique);
    }
};

TMarkScene& MarkScene()
{
    // Built at the first call and then shared by the benchmarks and main, so the device is opened
    // once and all three ways draw the same meshes. It is destroyed at program exit, after main
    // has returned.
    static TMarkScene scene;
    return scene;
}

} // namespace

// Registration runs before main, so the template is given the function MarkScene rather than a
// scene; registering does not open the device.
BENCHMARK(BenchFrames<TMarkScene, MarkScene, &TMarkScene::KeptByTheVisuals>)
    ->Name("KeptByTheVisuals")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchFrames<TMarkScene, MarkScene, &TMarkScene::FilledOnce>)
    ->Name("FilledOnce")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchFrames<TMarkScene, MarkScene, &TMarkScene::MadeAtEveryDraw>)
    ->Name("MadeAtEveryDraw")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // If no benchmark ran, for example because a filter excluded them all, this call builds the
    // scene. Without a device the ratios are left out and the program still returns 0.
    if (MarkScene().ready)
    {
        // Measured apart from the registered benchmarks, with the same count of 200 for each way,
        // so the ratios do not depend on which benchmarks were selected. Times are in seconds:
        // 0.0021 kept against 0.0020 filled once prints 1.050 (2.100 ms / 2.000 ms).
        const double kept = MeanBenchFrameSeconds<TMarkScene, &TMarkScene::KeptByTheVisuals>(MarkScene(), 200);
        const double once = MeanBenchFrameSeconds<TMarkScene, &TMarkScene::FilledOnce>(MarkScene(), 200);
        const double made = MeanBenchFrameSeconds<TMarkScene, &TMarkScene::MadeAtEveryDraw>(MarkScene(), 200);
        std::printf("frame time kept by the visuals / filled once: %.3f (%.3f ms / %.3f ms)\n", kept / once, kept * 1e3,
                    once * 1e3);
        std::printf("frame time made at every draw / filled once: %.3f (%.3f ms)\n", made / once, made * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
