// The drawn terrain's work on the processor in one frame, at five camera heights over an 8 x 8
// map of rolling ground (one in each of the bands 0 to 4): the band choice, the visibility
// grid's cells handed to the terrain, its draw groups queued and their runs of visible patches
// issued as draws, beside the same visibility followed by one draw per visible patch. The
// device only records each draw in a command list, as a driver would.
#include "Base/Setup.h"
#include "CommandListDevice.h"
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
