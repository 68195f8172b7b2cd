// The supplies layer's refill on the program's device (an off-screen window of its own): both
// sides' pictures of the 400 km map's supply grid (200 x 200 cells of 2000 m) painted from their
// accessibility words and written to their textures, beside a plain copy of the same bytes (both
// pictures' pixels copied once). The summary prints their ratio (goal: within 4) and the
// refill's share of a 16.7 ms frame.
#include "Game/Hud/MinimapLayer.h"
#include "Graphics/Device3D.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockMgr.h"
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
        Platform::SetHeadless(true);
        std::string error;
        window = Platform::CreateRenderTestWindow(kWidth, kHeight, &error);
        if (!window)
            return;
        TDevice3DSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.verticalSync = false;
        device = std::make_unique<CDevice3D>(settings);
        if (device->Init(window) || device->ApplyWindowed())
            return;
        g_pDevice3D = device.get();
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
        device.reset();
        if (window)
            Platform::DestroyRenderTestWindow(window);
    }

    void* window = nullptr;
    std::unique_ptr<CDevice3D> device;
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

void CopyBytes(benchmark::State& state)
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
            const std::vector<uint32_t>& pixels = scene.textures[side]->image->pixels;
            std::memcpy(scene.copies[side].data(), pixels.data(), pixels.size() * sizeof(uint32_t));
            benchmark::ClobberMemory();
        }
}

void RefillAndUpload(benchmark::State& state)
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
            CMML_Supplies::PaintSupplyPixels(side, scene.words[side].data(), *scene.textures[side]->image);
            CMML_Supplies::UploadTexture(*scene.textures[side]);
            benchmark::ClobberMemory();
        }
}
} // namespace

BENCHMARK(CopyBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefillAndUpload)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "CopyBytes", "RefillAndUpload",
                                    [](double copy, double refill)
                                    {
                                        std::printf("refill and upload / copy of the same bytes: %.2f (goal: "
                                                    "within 4)\n",
                                                    refill / copy);
                                        std::printf("refill and upload: %.3f %% of a 16.7 ms frame\n",
                                                    100.0 * refill / kFrameSeconds);
                                    });
}
