// A battle's terrain vertex buffer made on the program's device (an off-screen window of its
// own): 40 MB of vertices read straight into the buffer the device keeps (the reading here a copy
// from bytes in memory), beside the way that read them into an array of their own first and made
// the buffer from it. The summary prints the array-first way against the device's and the time
// it saves at each battle's start.
#include "BenchDevice.h"
#include "Graphics/Device3D.h"
#include "OffscreenDevice.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderDevice.h"
#include "Platform/RenderWindow.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kBytes = 40u * 1024u * 1024u;
constexpr int kWindowSide = 64;

struct TScene
{
    TScene()
    {
        if (!screen.Open(kWindowSide, kWindowSide))
            return;
        CDevice3D* const device = screen.device.get();
        file.resize(kBytes);
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        ready = device->Render() != nullptr;
    }
    TBenchWindowDevice screen;
    std::vector<uint8_t> file;
    bool ready = false;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

// The device's way: the vertices read where the buffer keeps them.
Platform::CRenderVertexBuffer* ReadInPlace(TScene& scene)
{
    Platform::CRenderVertexBuffer* vb = nullptr;
    const auto read = [&scene](void* store)
    {
        std::memcpy(store, scene.file.data(), kBytes);
        return true;
    };
    return scene.screen.device->CreateStaticVBInPlace(&vb, kBytes / 8, 8, 0, read) == 0 ? vb : nullptr;
}

// The reference: the vertices read into an array, the buffer made from it, the array freed.
Platform::CRenderVertexBuffer* ReadIntoArray(TScene& scene)
{
    const auto vertices = std::make_unique_for_overwrite<uint8_t[]>(kBytes);
    std::memcpy(vertices.get(), scene.file.data(), kBytes);
    Platform::CRenderVertexBuffer* vb = nullptr;
    return scene.screen.device->CreateStaticVB(&vb, kBytes / 8, 8, 0, vertices.get()) == 0 ? vb : nullptr;
}

template <Platform::CRenderVertexBuffer* (*Make)(TScene&)> void MakeBuffer(benchmark::State& state)
{
    TScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        Platform::CRenderVertexBuffer* vb = Make(scene);
        if (!vb)
        {
            state.SkipWithError("the buffer was not made");
            return;
        }
        vb->Release();
    }
}
} // namespace

BENCHMARK(MakeBuffer<&ReadInPlace>)->Name("ReadInPlace")->Unit(benchmark::kMillisecond);
BENCHMARK(MakeBuffer<&ReadIntoArray>)->Name("ReadIntoArray")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "ReadInPlace", "ReadIntoArray",
                                    [](double inPlace, double intoArray)
                                    {
                                        std::printf("read into an array / read in place: %.2f\n", intoArray / inPlace);
                                        std::printf("saved per 40 MB terrain buffer: %.1f ms\n",
                                                    1000.0 * (intoArray - inPlace));
                                    });
}
