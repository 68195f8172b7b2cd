/*
 * Creates the map picture and its two noise quads by name through the draw-block manager, all in
 * one clip group.
 */
#include "Modes/MapBackdrop.h"

#include "Base/NameKey.h"
#include "Graphics/DrawBlocks.h"

namespace
{
constexpr const char* kNoiseBlocks[2] = {"BATTLEINTRO_MAP_NOISE1", "BATTLEINTRO_MAP_NOISE2"};
constexpr const char* kNoisePictures[2] = {"NOISE1", "NOISE2"};
} // namespace

// Overwrites the caller's pointers without releasing what they held, so earlier quads must be
// given back first.
void CreateMapBackdrop(CDrawBlockMgr& mgr, TClipGroup* clip, int32_t backgroundLayer, int32_t noiseLayer,
                       CV2D_Quad*& background, CV2D_Quad* (&noise)[2])
{
    background =
        mgr.CreateQuadByName(MakeNameKey(kMapBackdropBlock), MakeNameKey(kMapBackdropPicture), backgroundLayer, clip);
    for (int32_t i = 0; i < 2; ++i)
        noise[i] = mgr.CreateQuadByName(MakeNameKey(kNoiseBlocks[i]), MakeNameKey(kNoisePictures[i]), noiseLayer, clip);
}
