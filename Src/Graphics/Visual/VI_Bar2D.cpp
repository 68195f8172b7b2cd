/*
 * Turns a list of bar descriptions into screen-space quads above an anchor pixel. PrepareRender
 * only queues the visual on its draw block; WriteVertices does the layout, asking Anchor for the
 * pixel and for whether sizes come from a sprite or from fixed pixel values. Each bar writes to
 * the slots of its own index whatever the order of laying, so both arrays need room for all bars.
 */
#include "Graphics/Visual/VI_Bar2D.h"

#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
float Round(float v)
{
    return std::floor(v + 0.5f);
}

// A screen-space quad corner by corner (clockwise from the top left).
void Quad(TBarVertex* out, float x0, float y0, float x1, float y1, uint32_t colour)
{
    out[0] = {x0, y0, 0.0f, 1.0f, colour};
    out[1] = {x1, y0, 0.0f, 1.0f, colour};
    out[2] = {x1, y1, 0.0f, 1.0f, colour};
    out[3] = {x0, y1, 0.0f, 1.0f, colour};
}
} // namespace

bool CVI_Bar2D::AddBar(const TBarDesc& bar, uint8_t overlayFlag)
{
    if (bars.size() >= kMaxBars)
        return false;
    bars.push_back(bar);
    // The flag belongs to the whole visual, so the last bar added decides it; a refused bar leaves
    // it as it was.
    overlay = overlayFlag;
    return true;
}

CGRWDrawBlock* CVI_Bar2D::AttachDrawBlock()
{
    drawBlock = g_pGRWorld ? g_pGRWorld->GetDrawBlock(GRWDB_BARS, pass) : nullptr;
    return drawBlock;
}

void CVI_Bar2D::PrepareRender()
{
    CVisual::PrepareRender();
    if (visible && !bars.empty() && drawBlock && g_pGRWorld)
        g_pGRWorld->QueueOnce(drawBlock, this, 0);
}

bool CVI_Bar2D::Anchor(float& x, float& y, float& spriteWidth, bool& onSprite) const
{
    onSprite = false;
    if (!g_pGraphicsMgr)
        return false;
    CVisual* target = anchor.Get();
    // The type code is tested before the cast, as the anchor may name a visual of another kind.
    // That case, or a sprite that cannot be placed, falls through to the visual's own position
    // with onSprite still false.
    if (target && target->typeCode == VT_SPRITE2D)
    {
        auto* sprite = static_cast<CVI_Sprite2D*>(target);
        TVec3 corners[4];
        const TTexEntry* frame = nullptr;
        if (sprite->PlaceOnScreen(corners, frame))
        {
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            const bool inFront = g_pGraphicsMgr->WorldToScreenF(corners[0], x0, y0) &&
                                 g_pGraphicsMgr->WorldToScreenF(corners[1], x1, y1);
            x = (x0 + x1) * 0.5f;
            y = (y0 + y1) * 0.5f;
            spriteWidth = std::fabs(x1 - x0);
            onSprite = true;
            return inFront;
        }
    }
    return g_pGraphicsMgr->WorldToScreenF(position, x, y);
}

void CVI_Bar2D::WriteVertices(TBarVertex* fill, TBarVertex* outline)
{
    float ax = 0, ay = 0, spriteWidth = 0;
    bool onSprite = false;
    if (!Anchor(ax, ay, spriteWidth, onSprite))
    {
        // Every slot is still written, with all corners at one point and no colour, so no earlier
        // bars remain in the arrays.
        std::fill(fill, fill + bars.size() * kBarFillVertices, TBarVertex{0, 0, 0, 1, 0});
        std::fill(outline, outline + bars.size() * kBarOutlineVertices, TBarVertex{0, 0, 0, 1, 0});
        screenRect[0] = screenRect[1] = screenRect[2] = screenRect[3] = -1;
        return;
    }
    float top = Round(ay);
    float left = 0, upper = 0, right = 0, lower = 0;
    // The test comes before the decrement, so the unsigned counter stops cleanly: three bars are
    // laid as 2, 1, 0.
    for (size_t n = bars.size(); n-- > 0;)
    {
        const TBarDesc& bar = bars[n];
        float w = 0, h = 0;
        if (onSprite)
        {
            w = std::trunc(spriteWidth * bar.widthShare);
            // Halving, rounding and doubling give an even height: a width of 40 with a share of
            // 0.125 is 5, which becomes 6.
            h = 2.0f * std::floor(w * bar.heightShare * 0.5f + 0.5f);
        }
        else
        {
            w = std::trunc(bar.width2D * 0.7f);
            h = std::trunc(bar.height2D * 0.7f);
        }
        const float f = std::trunc(w * std::clamp(bar.value, 0.0f, 1.0f));
        const float x0 = Round(onSprite && bar.centred ? ax - w * 0.5f : ax);
        // From an anchor at 100, two bars 6 high cover 94 to 100 and then 88 to 94. A stacked one
        // keeps the previous top and so overlays that row.
        if (!bar.stacked)
            top -= h;
        const float y0 = top;
        TBarVertex* quads = fill + n * kBarFillVertices;
        // The empty part starts one pixel after the fill: at x0 100, width 28 and value 0.5, the
        // fill spans 100 to 114 and the rest 115 to 128.
        Quad(quads, x0 + f + 1.0f, y0, x0 + w, y0 + h, bar.background);
        Quad(quads + 4, x0, y0, x0 + f, y0 + h, bar.foreground);
        Quad(outline + n * kBarOutlineVertices, x0 - 1.0f, y0 - 1.0f, x0 + w + 1.0f, y0 + h + 1.0f, bar.border);
        // The first bar laid sets the union outright; otherwise the starting zeros would stretch
        // the rectangle to the screen's corner.
        const bool first = n + 1 == bars.size();
        left = first ? x0 - 1.0f : std::min(left, x0 - 1.0f);
        upper = first ? y0 - 1.0f : std::min(upper, y0 - 1.0f);
        right = first ? x0 + w + 1.0f : std::max(right, x0 + w + 1.0f);
        lower = first ? y0 + h + 1.0f : std::max(lower, y0 + h + 1.0f);
    }
    screenRect[0] = ScreenPixel(left);
    screenRect[1] = ScreenPixel(upper);
    screenRect[2] = ScreenPixel(right);
    screenRect[3] = ScreenPixel(lower);
}
