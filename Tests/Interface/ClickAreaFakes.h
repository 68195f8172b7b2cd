// Stand-ins for the view and the visuals click areas read: a projection that drops z (points
// with z below 0 lie behind the camera) shifted by an offset, a camera stamp and frame number the
// test sets, and a sprite whose left half has one alpha and its right half another.
#pragma once

#include "Graphics/Visual/Visual.h"
#include "Interface/ClickArea.h"

#include <cmath>

namespace TestSupport
{
class CFakeClickAreaView final : public IClickAreaView
{
public:
    CFakeClickAreaView() { UseClickAreaView(this); }
    ~CFakeClickAreaView() override { UseClickAreaView(nullptr); }
    CFakeClickAreaView(const CFakeClickAreaView&) = delete;
    CFakeClickAreaView& operator=(const CFakeClickAreaView&) = delete;

    bool WorldToScreen(const TVec3& p, int32_t& x, int32_t& y) const override
    {
        ++projections;
        x = static_cast<int32_t>(std::floor(p.x)) + offsetX;
        y = static_cast<int32_t>(std::floor(p.y));
        return p.z >= 0.0f;
    }
    uint32_t CameraStamp() const override { return stamp; }
    uint32_t FrameNumber() const override { return frame; }
    float Depth(const TVec3& p) const override { return p.z; }
    uint32_t SpriteAlpha(CVisual&, float u, float) const override { return u < 0.5f ? leftAlpha : rightAlpha; }

    int32_t offsetX = 0;
    uint32_t stamp = 1;
    uint32_t frame = 10;
    uint32_t leftAlpha = 255, rightAlpha = 255;
    mutable int projections = 0;
};

// A visual with a screen rectangle and a head triangle, drawn in the frame before `frame`.
class CFakeVisual final : public CVisual
{
public:
    explicit CFakeVisual(int32_t kind, uint32_t frame = 10)
    {
        typeCode = kind;
        lastPreparedFrame = frame - 1;
    }
    const int32_t* GetScreenRect() const override { return rect; }
    const TVec3* GetHeadTriangle() const override { return head; }

    int32_t rect[4] = {0, 0, -1, -1};
    TVec3 head[3];
};
} // namespace TestSupport
