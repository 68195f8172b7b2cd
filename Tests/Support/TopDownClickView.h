// The view click areas are seen through in tests and benchmarks of box selection: straight down,
// one screen pixel a map unit (world x and y are the pixel), depth the height, every sprite
// opaque. It is the program's view while it lives.
#pragma once

#include "Interface/ClickArea.h"

namespace TestSupport
{
class CTopDownClickView final : public IClickAreaView
{
public:
    CTopDownClickView() { UseClickAreaView(this); }
    ~CTopDownClickView() override { UseClickAreaView(nullptr); }
    CTopDownClickView(const CTopDownClickView&) = delete;
    CTopDownClickView& operator=(const CTopDownClickView&) = delete;

    bool WorldToScreen(const TVec3& p, int32_t& x, int32_t& y) const override
    {
        x = static_cast<int32_t>(p.x);
        y = static_cast<int32_t>(p.y);
        return true;
    }
    uint32_t CameraStamp() const override { return 1; }
    uint32_t FrameNumber() const override { return 1; }
    float Depth(const TVec3& p) const override { return p.z; }
    uint32_t SpriteAlpha(CVisual&, float, float) const override { return 255; }
};
} // namespace TestSupport
