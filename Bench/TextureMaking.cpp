// A battle's large pictures made into textures on the program's device (an off-screen window of
// its own): a 2048 x 2048 DDS picture with its full mip chain in memory, made as the device makes
// it (every level sent as the texture is made), beside the way that made every level as zeros
// first and then sent the picture's levels over them. The summary prints the zeros-first way
// against the device's and the time it saves on each such picture of a battle's start.
#include "BenchDevice.h"
#include "Graphics/Device3D.h"
#include "Graphics/ImageCodecs.h"
#include "OffscreenDevice.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderDevice.h"
#include "Platform/RenderWindow.h"
#include "Platform/TextureBlocks.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kSide = 2048;
constexpr int kWindowSide = 64;

struct TScene
{
    TScene()
    {
        if (!screen.Open(kWindowSide, kWindowSide))
            return;
        CDevice3D* const device = screen.device.get();
        TDecodedImage picture{kSide, kSide, std::vector<uint32_t>(size_t{kSide} * kSide)};
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF000000u;
        dds = EncodeDdsWithMips(picture, Platform::ETextureFormat::A8R8G8B8, 0);
        ready = device->Render() != nullptr;
    }
    TBenchWindowDevice screen;
    std::vector<uint8_t> dds;
    bool ready = false;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

// The device's way: the file decoded, every level sent with the texture.
Platform::CRenderTexture* MadeWithLevels(TScene& scene)
{
    Platform::CRenderTexture* texture = nullptr;
    return scene.screen.device->CreateTextureFromMemory(scene.dds.data(), scene.dds.size(), &texture) == 0 ? texture
                                                                                                           : nullptr;
}

// The reference: the file decoded, the texture made as zeros, then each level sent over its zeros.
Platform::CRenderTexture* MadeOverZeros(TScene& scene)
{
    TDdsImage image;
    if (!DecodeDds(scene.dds.data(), scene.dds.size(), image, nullptr))
        return nullptr;
    Platform::CRenderTexture* texture = nullptr;
    if (!Platform::Succeeded(scene.screen.device->Render()->CreateTexture(
            image.width, image.height, static_cast<int>(image.levels.size()), 0, image.format, Platform::EPool::Managed,
            &texture)))
        return nullptr;
    for (size_t level = 0; level < image.levels.size(); ++level)
        texture->WriteLevel(static_cast<int>(level), image.levels[level].data(), image.levels[level].size());
    return texture;
}

template <Platform::CRenderTexture* (*Make)(TScene&)> void MakeTexture(benchmark::State& state)
{
    TScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        Platform::CRenderTexture* texture = Make(scene);
        if (!texture)
        {
            state.SkipWithError("the texture was not made");
            return;
        }
        texture->Release();
    }
}
} // namespace

BENCHMARK(MakeTexture<&MadeWithLevels>)->Name("MadeWithLevels")->Unit(benchmark::kMillisecond);
BENCHMARK(MakeTexture<&MadeOverZeros>)->Name("MadeOverZeros")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(
        argc, argv, "MadeWithLevels", "MadeOverZeros",
        [](double withLevels, double overZeros)
        {
            std::printf("made over zeros / made with its levels: %.2f\n", overZeros / withLevels);
            std::printf("saved per 2048 x 2048 picture: %.1f ms\n", 1000.0 * (overZeros - withLevels));
        });
}
