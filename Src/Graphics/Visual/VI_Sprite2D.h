// The sprite visual (`CVI_Sprite2D`): a picture of a texture block (or its numbered frames at a
// frame rate) standing in the world as a camera-facing quad of a world size, scaled with the
// camera's zoom. Sprites of one texture block in one pass share that pass's sprites block and
// go in one draw; alpha-sorted sprites go to the MAIN_ALPHA pass and are drawn in depth order.
// It keeps the screen rectangle of its last placement (-1s when a corner is behind the camera)
// for the bars anchored to it and the interface's picking. Holds one use of its texture block.
#pragma once

#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <memory>

struct TAspect;
struct TTexAnim;
struct TTexBlock;
struct TTexEntry;

// A screen coordinate as a whole pixel (rounded down), held within the integers (NaN: 0).
int32_t ScreenPixel(float v);

class CVI_Sprite2D final : public CVisual
{
public:
    CVI_Sprite2D();
    // Drops the use of its texture block.
    ~CVI_Sprite2D() override;

    using CVisual::Init;
    // Sets up from an aspect and a picture of a texture block (an empty picture name takes the
    // aspect's 2D animation): 0, or 1 when the aspect gives no size or there is no picture.
    int Init(const TAspect& aspect, const char* texBlockName, const char* imageName);
    // Base steps; an alpha-blended sprite goes to the sorted list, any other to its block.
    void PrepareRender() override;
    // The last placement's rectangle on the screen (left, top, right, bottom).
    const int32_t* GetScreenRect() const override { return screenRect; }
    // The pass's sprites block of its texture block.
    CGRWDrawBlock* AttachDrawBlock() override;

    // The quad as it would be drawn now (bottom-right, top-left, top-right, bottom-left) and its
    // picture, and the screen rectangle updated; false without a picture (nothing written).
    bool PlaceOnScreen(TVec3 corners[4], const TTexEntry*& frame);
    // Writes the four vertices of the sprites block (a degenerate quad without a picture).
    void WriteVertices(TSpriteVertex out[4]);
    // The vertex colour: grey or half the tint, alpha = distance factor x fade x pulse; with the
    // gauge on, the colour is scaled by its brightness. The sprite technique counts the colour
    // double, so grey draws the picture unchanged and a tint multiplies the picture by it.
    uint32_t VertexColour() const;
    // Turns the gauge on: the picture is drawn from its foot up to floor + (1 - floor) x
    // level / full of its height (nothing above), its colour scaled by `brightness`; a full of 0
    // or less draws the whole picture.
    void SetGauge(float full, float level, float floor, float brightness);
    // The share of the picture's height drawn: 1 with the gauge off.
    float GaugeShare() const;

    std::unique_ptr<TTexAnim> picture;
    TTexBlock* texBlock = nullptr;
    float size[2] = {0.0f, 0.0f};
    uint8_t explicitHeight = 0;
    int32_t screenRect[4] = {-1, -1, -1, -1};
    // The gauge: full, level, floor share and brightness, read while gaugeOn.
    float gauge[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t gaugeOn = 0;
};
