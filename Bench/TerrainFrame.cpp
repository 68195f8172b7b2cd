// The drawn terrain's work on the processor in one frame, at five camera heights over an 8 x 8
// map of rolling ground (one in each of the bands 0 to 4): the band choice, the visibility
// grid's cells handed to the terrain, its draw groups queued and their runs of visible patches
// issued as draws, beside the same visibility followed by one draw per visible patch. The
// device only records each draw in a command list, as a driver would.
#include "Base/Setup.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/VisGrid.h"
#include "RatioReporter.h"
#include "RollingGround.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kHeights[] = {1500.0f, 15000.0f, 40000.0f, 100000.0f, 200000.0f};

// A device whose draws only append a command; everything else does nothing.
class CCommandListDevice final : public CGRWorldDevice
{
public:
    struct TCommand
    {
        uint32_t base, vertices, first, triangles;
    };
    void SetDepthWrite(bool) override {}
    void SetLighting(bool) override {}
    void SetFog(uint8_t) override {}
    void FogOff() override {}
    void SetSunLight(const TGRWLight&) override {}
    void DrawGroundRect(const TRectF&, float, uint32_t) override {}
    void DrawLines3D(uint32_t, const TVec3*, const uint32_t*) override {}
    void DrawTriangles3D(uint32_t, const TVec3*, const uint32_t*) override {}
    std::unique_ptr<CGRWBuffer> CreateSpriteBuffer(uint32_t) override { return std::make_unique<CGRWBuffer>(); }
    void DrawSprites(CGRWBuffer&, TTexBlock*, const TSpriteVertex*, uint32_t) override {}
    std::unique_ptr<CGRWBuffer> CreateBarBuffers(uint32_t) override { return std::make_unique<CGRWBuffer>(); }
    void DrawBars(CGRWBuffer&, const TBarVertex*, const TBarVertex*, uint32_t) override {}
    void BeginModelBatches(TModel3D&, const float*, const float*) override {}
    void DrawModelBatch(TModel3D&, size_t, int32_t, const TShaderInstance*, uint32_t, uint32_t) override {}
    void DrawGroundMesh(const TGroundVertex*, uint32_t, const uint16_t*, uint32_t, CTexture*, uint32_t, float) override
    {
    }
    std::unique_ptr<CGRWBuffer> CreateDecalBuffer(uint32_t) override { return std::make_unique<CGRWBuffer>(); }
    bool RestoreDecalBuffer(CGRWBuffer&) override { return false; }
    void UploadDecals(CGRWBuffer&, const TSpriteVertex*, uint32_t, uint32_t) override {}
    void DrawDecals(CGRWBuffer&, uint32_t, uint32_t, float) override {}
    void DrawRibbon(const TRibbonVertex*, uint32_t, const uint16_t*, uint32_t, uint32_t, float, uint32_t,
                    int32_t) override
    {
    }
    void BuildDirArrowShape(const TDirArrowVertex*, const uint16_t*) override {}
    void DrawDirArrow(const TMatrix4&, float, uint32_t, int32_t) override {}
    float FreeTextureMemoryMB() const override { return 512.0f; }
    std::unique_ptr<CGRWBuffer> CreateTerrainBuffers(const TTerrainVertex*, uint32_t, const uint16_t*,
                                                     uint32_t) override
    {
        return std::make_unique<CGRWBuffer>();
    }
    std::unique_ptr<CGRWBuffer> LoadTerrainTexture(const char*) override { return std::make_unique<CGRWBuffer>(); }
    void BeginTerrain(CGRWBuffer&, const TTerrainPassSetup&) override {}
    void SetTerrainTile(CGRWBuffer&) override {}
    void DrawTerrainRun(uint32_t base, uint32_t vertices, uint32_t first, uint32_t triangles) override
    {
        commands.push_back({base, vertices, first, triangles});
    }
    void EndTerrain() override {}
    std::unique_ptr<CGRWBuffer> CreateSeaBuffers(const TGroundVertex*, uint32_t, const uint16_t*, uint32_t) override
    {
        return std::make_unique<CGRWBuffer>();
    }
    void DrawSea(CGRWBuffer* const*, size_t, CTexture*, CTexture*) override {}
    void DrawOverlayQuad(TTexEntry&, const TRectF&, float) override {}

    std::vector<TCommand> commands;
};

// The map, its vertex file (written once into a folder of the bench's own) and a world over it
// with the terrain layer, on the command-list device.
struct TScene
{
    TScene()
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmarra-bench-terrain";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        FillRollingGround(map);
        TCameraHooks hooks;
        hooks.mapRect = [this](TRectF& rect)
        {
            rect = map.Rect();
            return true;
        };
        hooks.groundHeight = [this](float x, float y) { return map.GroundHeightAt(x, y); };
        camera.Init(setup.camera, std::move(hooks));
        world = std::make_unique<CGRWorld>(device, camera, setup);
        if (world->Init() != 0)
            std::fprintf(stderr, "the bench's world did not start\n");
        terrain = static_cast<CGWA_Terrain*>(world->FindAddOn(ADDON_TERRAIN));
    }
    void Place(float height) { camera.SetFromAngles({200000.0f, 150000.0f, height}, 1.5707964f, -0.9f); }

    CTerrainMap map;
    CSetup setup;
    CCamera camera;
    CCommandListDevice device;
    std::unique_ptr<CGRWorld> world;
    CGWA_Terrain* terrain = nullptr;
};

TScene& Scene()
{
    static TScene* scene = new TScene();
    return *scene;
}

// Band, visibility, groups and runs.
void TerrainFrame(benchmark::State& state)
{
    TScene& scene = Scene();
    scene.Place(kHeights[state.range(0)]);
    for (auto _ : state)
    {
        scene.device.commands.clear();
        scene.terrain->ChooseLodBand();
        scene.world->Grid()->Update(scene.camera);
        scene.terrain->Draw(PASS_TERRAIN);
        benchmark::DoNotOptimize(scene.device.commands.data());
    }
    state.counters["band"] = scene.terrain->CurrentBand();
    state.counters["draws"] = static_cast<double>(scene.device.commands.size());
}
BENCHMARK(TerrainFrame)->DenseRange(0, 4);

// The same visibility from a grid of the same cells that tells no one, then one draw for each
// visible patch, each patch once.
void OneDrawPerVisiblePatch(benchmark::State& state)
{
    TScene& scene = Scene();
    scene.Place(kHeights[state.range(0)]);
    scene.terrain->ChooseLodBand();
    const TTerrainLevel& level = scene.terrain->Mesh().Level(scene.terrain->Band(scene.terrain->CurrentBand()).level);
    const int32_t l = scene.terrain->Band(scene.terrain->CurrentBand()).level;
    const uint32_t triangles = static_cast<uint32_t>(level.quadsPerPatchSide * level.quadsPerPatchSide * 2);
    std::vector<CVisual*> lists[kPassCount];
    std::vector<CVisual*>* pointers[kPassCount];
    for (int32_t p = 0; p < kPassCount; ++p)
        pointers[p] = &lists[p];
    TVisGrid grid;
    const TRectF rect = scene.map.Rect();
    grid.Init({rect.x, rect.y, 0.0f}, {rect.w, rect.h, scene.world->Grid()->Cell(0).boxSize.z}, pointers);
    std::vector<uint8_t> seen(static_cast<size_t>(grid.CellCount()));
    CTerrainMesh& mesh = const_cast<CTerrainMesh&>(scene.terrain->Mesh());
    for (auto _ : state)
    {
        scene.device.commands.clear();
        grid.Update(scene.camera);
        std::fill(seen.begin(), seen.end(), 0);
        for (const std::vector<TVisCell*>* list : {&grid.FullyVisible(), &grid.PartlyVisible()})
            for (const TVisCell* cell : *list)
            {
                const size_t index = static_cast<size_t>(cell->row * grid.Columns() + cell->column);
                if (seen[index])
                    continue;
                seen[index] = 1;
                const TTerrainPatch& patch = mesh.Patch(cell->column, cell->row);
                scene.device.DrawTerrainRun(patch.block[l]->firstVertex, static_cast<uint32_t>(level.verticesPerBlock),
                                            patch.firstIndex[l], triangles);
            }
        benchmark::DoNotOptimize(scene.device.commands.data());
    }
    state.counters["draws"] = static_cast<double>(scene.device.commands.size());
}
BENCHMARK(OneDrawPerVisiblePatch)->DenseRange(0, 4);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(argc, argv,
                                   [](const CRatioReporter& reporter)
                                   {
                                       for (int32_t i = 0; i < 5; ++i)
                                       {
                                           const double ratio =
                                               TimeRatio(reporter, "OneDrawPerVisiblePatch/" + std::to_string(i),
                                                         "TerrainFrame/" + std::to_string(i));
                                           std::printf("At %.0f m the terrain's frame takes %.2f of the time of "
                                                       "one draw per visible patch.\n",
                                                       static_cast<double>(kHeights[i]), ratio);
                                       }
                                   });
}
