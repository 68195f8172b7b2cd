// Packing of a texture block's pictures into one atlas: the pictures are ordered by their larger
// side (largest first, equal sides in list order), then placed one by one on an occupancy grid
// of the atlas size, each with `gutter` empty texels around it. Wide pictures go to the first
// row band with room at its right end, tall ones to the first column with room at its bottom,
// and a picture neither finds a place for takes the first free spot of a row-by-row scan. The
// automatic size is the smallest power-of-two rectangle the search finds, at most 2048 x 2048.
// Pure functions; the grid is the only allocation.
#pragma once

#include <cstdint>
#include <vector>

struct TImage;

struct TAtlasPicture
{
    uint32_t width = 0, height = 0;
};

struct TAtlasPlace
{
    int32_t x = 0, y = 0; // top-left of the picture's region; its pixels start at (x + gutter, y + gutter)
};

// The order in which the pictures are packed: indices sorted by larger side, largest first,
// stable for equal sides.
std::vector<uint32_t> AtlasPackingOrder(const std::vector<TAtlasPicture>& pictures);

// Places the pictures, taken in `order`, on a width x height atlas; places[i] is the place of
// pictures[i]. With `scanFallback` a picture the band and column searches cannot place takes
// the first free spot of a full scan. Returns false, with `failed` the picture that found no
// place, when one does not fit.
bool PackAtlas(const std::vector<TAtlasPicture>& pictures, const std::vector<uint32_t>& order, int32_t width,
               int32_t height, int32_t gutter, bool scanFallback, std::vector<TAtlasPlace>& places, uint32_t* failed);

// The automatic atlas size: from 2048 x 2048, the height is halved while the pictures still
// pack (without the scan fallback), then the width, until a halving fails or a side is 8.
void ChooseAtlasSize(const std::vector<TAtlasPicture>& pictures, const std::vector<uint32_t>& order, int32_t gutter,
                     int32_t& width, int32_t& height);

// Copies each picture into the atlas with its top-left texel at its place plus the gutter.
void ComposeAtlas(const std::vector<const TImage*>& pictures, const std::vector<TAtlasPlace>& places, int32_t gutter,
                  TImage& atlas);
