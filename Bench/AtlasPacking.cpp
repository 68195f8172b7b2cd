// Speed of building a texture block: 300 pictures of mixed sizes packed at the automatic size
// (the size search and the final packing), beside a naive shelf packer of the same pictures
// and a plain copy of their pixels into an atlas, in the same run.
#include "Graphics/AtlasPacker.h"
#include "Graphics/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
// 300 pictures: mostly small icons, some wide bars and tall strips, from a fixed sequence.
std::vector<TAtlasPicture> MixedPictures()
{
    std::vector<TAtlasPicture> pictures;
    uint32_t s = 20240115;
    auto next = [&s](uint32_t range)
    {
        s = s * 214013u + 2531011u;
        return (s >> 16) % range;
    };
    for (int i = 0; i < 300; ++i)
    {
        switch (next(4))
        {
        case 0:
            pictures.push_back({8 + next(120), 8 + next(24)});
            break;
        case 1:
            pictures.push_back({8 + next(24), 8 + next(120)});
            break;
        default:
            pictures.push_back({8 + next(40), 8 + next(40)});
            break;
        }
    }
    return pictures;
}

// Left to right on shelves as high as their tallest picture, in list order.
void ShelfPack(const std::vector<TAtlasPicture>& pictures, int32_t width, std::vector<TAtlasPlace>& places,
               int32_t& height)
{
    places.resize(pictures.size());
    int32_t x = 0, y = 0, shelf = 0;
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const auto w = static_cast<int32_t>(pictures[i].width) + 2, h = static_cast<int32_t>(pictures[i].height) + 2;
        if (x + w > width)
        {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        places[i] = {x, y};
        x += w;
        shelf = std::max(shelf, h);
    }
    height = y + shelf;
}

void AutomaticSizePacking(benchmark::State& state)
{
    const std::vector<TAtlasPicture> pictures = MixedPictures();
    std::vector<TAtlasPlace> places;
    for (auto _ : state)
    {
        const std::vector<uint32_t> order = AtlasPackingOrder(pictures);
        int32_t w = 0, h = 0;
        ChooseAtlasSize(pictures, order, 1, w, h);
        benchmark::DoNotOptimize(PackAtlas(pictures, order, w, h, 1, true, places, nullptr));
        state.counters["texels"] = static_cast<double>(w) * h;
    }
}
BENCHMARK(AutomaticSizePacking)->Unit(benchmark::kMillisecond);

void ShelfPackingReference(benchmark::State& state)
{
    const std::vector<TAtlasPicture> pictures = MixedPictures();
    std::vector<TAtlasPlace> places;
    for (auto _ : state)
    {
        int32_t h = 0;
        ShelfPack(pictures, 1024, places, h);
        benchmark::DoNotOptimize(places.data());
        state.counters["texels"] = 1024.0 * h;
    }
}
BENCHMARK(ShelfPackingReference)->Unit(benchmark::kMillisecond);

void ComposeReference(benchmark::State& state)
{
    const std::vector<TAtlasPicture> pictures = MixedPictures();
    std::vector<TImage> images(pictures.size());
    std::vector<const TImage*> sources;
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        images[i].Allocate(pictures[i].width, pictures[i].height, 0xFF000000u | static_cast<uint32_t>(i));
        sources.push_back(&images[i]);
    }
    std::vector<TAtlasPlace> places;
    int32_t h = 0;
    ShelfPack(pictures, 1024, places, h);
    TImage atlas;
    for (auto _ : state)
    {
        atlas.Allocate(1024, static_cast<uint32_t>(h), 0);
        ComposeAtlas(sources, places, 1, atlas);
        benchmark::DoNotOptimize(atlas.pixels.data());
    }
}
BENCHMARK(ComposeReference)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
