// The supplies layer's refill on the program's device (an off-screen window of its own): both
// sides' pictures of the 400 km map's supply grid (200 x 200 cells of 2000 m) painted from their
// accessibility words and written to their textures, beside a plain copy of the same bytes (both
// pictures' pixels copied once) and beside the upload alone of the pictures as they stand. The
// summary prints the refill against each (goal: within 4 of the copy) and its share of a 16.7 ms
// frame. On a software renderer the texture upload itself dominates.
#include "BenchDevice.h"
#include "Game/Hud/MinimapLayer.h"
#include "Graphics/Device3D.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockMgr.h"
#include "OffscreenDevice.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderWindow.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kCells = 200;
constexpr int kWidth = 64, kHeight = 48;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct TScene
{
    TScene()
    {
        if (!screen.Open(kWidth, kHeight))
            return;
        CDevice3D* const device = screen.device.get();
        g_pDevice3D = device;
        blocks = std::make_unique<CTexBlockMgr>(*device, TTexBlockOptions{});
        const char* names[2] = {CMML_Supplies::kAlliesTexture, CMML_Supplies::kAxisTexture};
        for (int side = 0; side < 2; ++side)
        {
            textures[side] = blocks->CreateDynamicBlock(names[side], kCells, kCells);
            words[side].resize(size_t{kCells} * kCells);
            for (size_t i = 0; i < words[side].size(); ++i)
                words[side][i] = static_cast<uint16_t>((i * 2654435761u >> (side ? 7 : 11)) & 0xFFFF);
            copies[side].resize(words[side].size());
        }
        ready = textures[0] && textures[1] && textures[0]->block->texture && textures[1]->block->texture;
    }
    ~TScene()
    {
        blocks.reset();
        g_pDevice3D = nullptr;
    }

    TBenchWindowDevice screen;
    std::unique_ptr<CTexBlockMgr> blocks;
    TTexEntry* textures[2] = {nullptr, nullptr};
    std::vector<uint16_t> words[2];
    std::vector<uint32_t> copies[2];
    bool ready = false;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

// One side's picture copied to memory, as plain bytes.
void CopyBytes(TScene& scene, int side)
{
    const std::vector<uint32_t>& pixels = scene.textures[side]->image->pixels;
    std::memcpy(scene.copies[side].data(), pixels.data(), pixels.size() * sizeof(uint32_t));
}

// One side's picture as it stands written to its texture: the upload alone.
void UploadBytes(TScene& scene, int side)
{
    CMML_Supplies::UploadTexture(*scene.textures[side]);
}

// One side's picture painted from its words and uploaded, as the layer refills it.
void RefillAndUpload(TScene& scene, int side)
{
    CMML_Supplies::PaintSupplyPixels(side, scene.words[side].data(), *scene.textures[side]->image);
    CMML_Supplies::UploadTexture(*scene.textures[side]);
}

// Both sides' pictures through one step per iteration.
template <void (*Step)(TScene&, int)> void BothSides(benchmark::State& state)
{
    TScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        for (int side = 0; side < 2; ++side)
        {
            Step(scene, side);
            benchmark::ClobberMemory();
        }
}
} // namespace

BENCHMARK(BothSides<&CopyBytes>)->Name("CopyBytes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BothSides<&UploadBytes>)->Name("UploadBytes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BothSides<&RefillAndUpload>)->Name("RefillAndUpload")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const double toCopy = TimeRatio(reporter, "CopyBytes", "RefillAndUpload");
            const double toUpload = TimeRatio(reporter, "UploadBytes", "RefillAndUpload");
            const auto refill = reporter.times.find("RefillAndUpload");
            if (toCopy <= 0.0 || toUpload <= 0.0)
                return;
            std::printf("refill and upload / copy of the same bytes: %.2f (goal: within 4)\n", toCopy);
            std::printf("refill and upload / upload of the same bytes: %.2f\n", toUpload);
            std::printf("refill and upload: %.3f %% of a 16.7 ms frame\n", 100.0 * refill->second / kFrameSeconds);
        });
}
