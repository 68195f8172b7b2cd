// The program's drawing device for the benchmarks that draw: an off-screen window of their own,
// the device, the graphics manager and the world device over it, with the DATA.PACK of the
// build's run folder (its shaders and models). A scene derives from it and makes its own
// visuals after `OpenDevice`; they go before the device, which is torn down last.
#pragma once

#include "Base/PackFile.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "OffscreenDevice.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

// The program's device alone on an off-screen window of its own, for the benchmarks that make
// device resources without a world; the device goes before the window.
struct TBenchWindowDevice
{
    void* window = nullptr;
    std::unique_ptr<CDevice3D> device;

    TBenchWindowDevice() = default;
    TBenchWindowDevice(const TBenchWindowDevice&) = delete;
    TBenchWindowDevice& operator=(const TBenchWindowDevice&) = delete;

    // Opens the window and the device of that size, headless; false when either fails.
    bool Open(int width, int height)
    {
        Platform::SetHeadless(true);
        std::string error;
        window = Platform::CreateRenderTestWindow(width, height, &error);
        if (window)
            device = GraphicsTest::OpenTestDevice(window, width, height);
        return device != nullptr;
    }

    ~TBenchWindowDevice()
    {
        device.reset();
        if (window)
            Platform::DestroyRenderTestWindow(window);
    }
};

struct TBenchDevice
{
    void* window = nullptr;
    std::unique_ptr<CDevice3D> device;
    std::unique_ptr<CGraphicsMgr> graphics;
    std::unique_ptr<CGRWorldDevice3D> worldDevice;
    CPackFile pack;

    TBenchDevice() = default;
    TBenchDevice(const TBenchDevice&) = delete;
    TBenchDevice& operator=(const TBenchDevice&) = delete;

    // Opens the pack, the window, the device, the graphics manager (as g_pGraphicsMgr) and the
    // world device, in the build's run folder; false when any of them fails.
    bool OpenDevice(int width, int height)
    {
        Platform::SetHeadless(true);
        std::filesystem::current_path(VELMARRA_BENCH_RUN_DIR);
        g_pPackFile = &pack;
        std::string error;
        window = Platform::CreateRenderTestWindow(width, height, &error);
        if (pack.Open("DATA.PACK") || !window)
            return false;
        device = GraphicsTest::OpenTestDevice(window, width, height);
        if (!device)
            return false;
        graphics = std::make_unique<CGraphicsMgr>(*device);
        if (graphics->Init(TTexBlockOptions{}))
            return false;
        g_pGraphicsMgr = graphics.get();
        worldDevice = std::make_unique<CGRWorldDevice3D>(*graphics);
        return true;
    }

    ~TBenchDevice()
    {
        g_pGraphicsMgr = nullptr;
        worldDevice.reset();
        graphics.reset();
        device.reset();
        if (window)
            Platform::DestroyRenderTestWindow(window);
        g_pPackFile = nullptr;
    }
};

// The benchmark of one way to draw a frame of the scene SceneOf() gives; skipped when the scene
// could not be made.
template <class TScene, TScene& (*SceneOf)(), void (TScene::*Draw)()> void BenchFrames(benchmark::State& state)
{
    TScene& scene = SceneOf();
    if (!scene.ready)
    {
        state.SkipWithError("no device or no DATA.PACK in the run folder");
        return;
    }
    for (auto _ : state)
        (scene.*Draw)();
}

// The mean wall time of `frames` frames drawn one way, after one frame to settle, for the ratios
// printed beside the benchmarks.
template <class TScene, void (TScene::*Draw)()> double MeanBenchFrameSeconds(TScene& scene, int frames)
{
    (scene.*Draw)();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        (scene.*Draw)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}
