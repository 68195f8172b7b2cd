// A battle's large pictures made into textures on the program's device (an off-screen window of
// its own): a 2048 x 2048 picture with its full mip chain, made as the device makes it (every
// level sent as the texture is made), beside the way that made every level as zeros first and
// then sent the picture's levels over them. The summary prints the zeros-first way against the
// device's (the share of a battle's start the zeros cost on each picture).
#include "Graphics/Device3D.h"
#include "Graphics/ImageCodecs.h"
#include "OffscreenDevice.h"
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
        Platform::SetHeadless(true);
        std::string error;
        window = Platform::CreateRenderTestWindow(kWindowSide, kWindowSide, &error);
        if (!window)
            return;
        device = GraphicsTest::OpenTestDevice(window, kWindowSide, kWindowSide);
        if (!device)
            return;
        pixels.resize(size_t{kSide} * kSide);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF000000u;
        ready = device->Render() != nullptr;
    }
    ~TScene()
    {
        device.reset();
        if (window)
            Platform::DestroyRenderTestWindow(window);
    }

    void* window = nullptr;
    std::unique_ptr<CDevice3D> device;
    std::vector<uint32_t> pixels;
    bool ready = false;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

// The device's way: the smaller levels made from the picture, every level sent with the texture.
Platform::CRenderTexture* MadeWithLevels(TScene& scene)
{
    Platform::CRenderTexture* texture = nullptr;
    scene.device->CreateFullChainTexture(kSide, kSide, scene.pixels, &texture);
    return texture;
}

// The reference: the chain built beside a copy of the picture, the texture made as zeros, then
// each level sent over its zeros.
Platform::CRenderTexture* MadeOverZeros(TScene& scene)
{
    const std::vector<std::vector<uint32_t>> chain = BuildMipChain(TDecodedImage{kSide, kSide, scene.pixels}, 0);
    Platform::CRenderTexture* texture = nullptr;
    if (!Platform::Succeeded(scene.device->Render()->CreateTexture(kSide, kSide, static_cast<int>(chain.size()), 0,
                                                                   Platform::ETextureFormat::A8R8G8B8,
                                                                   Platform::EPool::Managed, &texture)))
        return nullptr;
    for (size_t level = 0; level < chain.size(); ++level)
        texture->WriteLevel(static_cast<int>(level), chain[level].data(), chain[level].size() * 4);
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
