// The bars visual (`CVI_Bar2D`): up to three status bars (strength, morale, supplies) drawn in
// screen pixels over a world point or over the sprite they are anchored to, laid from the last
// to the first upwards, each a filled part, an empty part and a one-pixel border. Bars of a
// pass go through the pass's bars block in one draw. A point behind the camera shows no bars.
// It keeps the union of its bars' borders as its screen rectangle (-1s when nothing is shown).
#pragma once

#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <vector>

// One bar as its owner describes it.
struct TBarDesc
{
    float value = 1.0f;       // filled share, 0..1
    float widthShare = 1.0f;  // with a sprite: the share of the sprite's width
    float heightShare = 0.1f; // with a sprite: the height as a share of the bar's width
    float width2D = 40.0f;    // without a sprite: pixels (times 0.7)
    float height2D = 6.0f;    // without a sprite: pixels (times 0.7)
    uint8_t centred = 1;      // with a sprite: centred on it
    uint8_t stacked = 0;      // shares the top edge of the bar laid before it
    uint32_t background = 0xFF202020u;
    uint32_t foreground = 0xFF40C040u;
    uint32_t border = 0xFF000000u;
};

inline constexpr size_t kMaxBars = 3;
inline constexpr uint32_t kBarFillVertices = 8;
inline constexpr uint32_t kBarOutlineVertices = 4;

class CVI_Bar2D final : public CVisual
{
public:
    // Appends a bar while there is room for it (three); false when full.
    bool AddBar(const TBarDesc& bar, uint8_t overlayFlag);
    // Base steps; queues the pass's bars block when it has bars to show.
    void PrepareRender() override;
    const int32_t* GetScreenRect() const override { return screenRect; }
    // The pass's bars block.
    CGRWDrawBlock* AttachDrawBlock() override;

    uint32_t BarCount() const { return static_cast<uint32_t>(bars.size()); }
    // Writes eight fill and four outline vertices per bar (degenerate ones when nothing shows)
    // and updates the screen rectangle.
    void WriteVertices(TBarVertex* fill, TBarVertex* outline);

    std::vector<TBarDesc> bars;
    uint8_t overlay = 0;
    CGPointer_Visual anchor; // the sprite the bars stand on, or none
    int32_t screenRect[4] = {-1, -1, -1, -1};

private:
    // The anchor pixel and, with a sprite, the sprite's width; false when behind the camera.
    bool Anchor(float& x, float& y, float& spriteWidth, bool& onSprite) const;
};
