/*
 * Draws a picture, still or animated, as one billboard quad. Init chooses the pass and the picture
 * and attaches the sprite to the draw block for that pass and texture block; PrepareRender then
 * queues the sprite or files it by depth. WriteVertices fills the four vertices: PlaceOnScreen
 * supplies frame and corners and updates screenRect, VertexColour combines fade, tint and
 * brightness, and GaugeShare tells how much of the height remains.
 */
#include "Graphics/Visual/VI_Sprite2D.h"

#include "Base/Color.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexAnim.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
CTexBlockMgr* TextureBlocks()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->TexBlocks() : nullptr;
}
} // namespace

int32_t ScreenPixel(float v)
{
    // NaN is the one value that differs from itself. It is caught here because converting it to an
    // integer is undefined.
    if (!(v == v))
        return 0;
    // The limits lie inside the int32_t range, so the cast cannot overflow. Rounding goes down,
    // not toward zero: -0.5 becomes -1.
    return static_cast<int32_t>(std::fmax(-2.0e9f, std::fmin(2.0e9f, std::floor(v))));
}

CVI_Sprite2D::CVI_Sprite2D() = default;

CVI_Sprite2D::~CVI_Sprite2D()
{
    // The picture is handed back to the block manager before its unique_ptr deletes it; without a
    // manager only the deletion happens.
    if (picture)
        if (CTexBlockMgr* blocks = TextureBlocks())
            picture->Release(*blocks);
}

int CVI_Sprite2D::Init(const TAspect& aspect, const char* texBlockName, const char* imageName)
{
    alphaBlended = aspect.alphaSort;
    if (alphaBlended)
        pass = PASS_MAIN_ALPHA;
    const bool named = imageName && imageName[0] != '\0';
    // One nonzero dimension is enough. An image name takes precedence over the aspect's animation,
    // and with neither there is nothing to show.
    if ((aspect.sizeWorld[0] == 0.0f && aspect.sizeWorld[1] == 0.0f) || (!named && !aspect.anim2D))
        return 1;
    TTexAnimDesc desc;
    const char* frames = imageName;
    if (named)
    {
        desc.texture = MakeNameKey(texBlockName ? texBlockName : "");
        desc.singleTexture = 1;
    }
    else
    {
        // anim2D cannot be null here, because the check above has already turned away an unnamed
        // sprite without one.
        const TAnim2D& anim = *aspect.anim2D;
        // The animation's own texture block wins; the caller's name is the fallback.
        desc.texture = anim.texBlock.text[0] ? anim.texBlock : MakeNameKey(texBlockName ? texBlockName : "");
        desc.allFrames = anim.allBitmapNumbers;
        desc.firstFrame = anim.firstBitmap;
        desc.lastFrame = anim.lastBitmap;
        desc.framesPerSecond = anim.fps;
        desc.pingPong = anim.pingPong;
        desc.singleTexture = anim.singleBitmap;
        frames = anim.bitmap.text;
    }
    picture = std::make_unique<TTexAnim>();
    if (CTexBlockMgr* blocks = TextureBlocks())
        picture->Init(*blocks, desc, frames);
    texBlock = picture->block;
    size[0] = aspect.sizeWorld[0];
    size[1] = aspect.sizeWorld[1];
    scale = aspect.scale;
    explicitHeight = aspect.hasSizeWorld;
    // Comes after pass and texBlock are set, since both select the draw block.
    AttachDrawBlock();
    return 0;
}

CGRWDrawBlock* CVI_Sprite2D::AttachDrawBlock()
{
    // Without a picture (before Init, or after a failed one) the sprite has nothing to draw.
    drawBlock = picture && g_pGRWorld ? g_pGRWorld->GetSpritesDrawBlock(pass, texBlock) : nullptr;
    return drawBlock;
}

void CVI_Sprite2D::PrepareRender()
{
    CVisual::PrepareRender();
    if (!visible || !picture || !drawBlock || !g_pGRWorld)
        return;
    if (!alphaBlended)
    {
        g_pGRWorld->QueueOnce(drawBlock, this, 0);
        return;
    }
    // Blended sprites are sorted by their depth in view space, so they need a record of their own;
    // the opaque ones above are queued without a depth.
    const float depth = Vec3TransformCoord(position, g_pGRWorld->Camera().View()).z;
    g_pGRWorld->AddSortRecord(this, drawBlock, depth, 0);
}

bool CVI_Sprite2D::PlaceOnScreen(TVec3 corners[4], const TTexEntry*& frame)
{
    frame = picture ? picture->GetCurrentFrame() : nullptr;
    if (!frame || !g_pGraphicsMgr || !g_pGRWorld)
        return false;
    float w = size[0];
    float h = size[1];
    // Without an explicit height the frame's proportions decide: width 64 with a 128 by 32 frame
    // gives 16. A frame of zero width falls back to a square.
    if (!explicitHeight)
        h = frame->width > 0 ? w * static_cast<float>(frame->height) / static_cast<float>(frame->width) : w;
    const float factor = g_pGRWorld->Camera().ZoomScale() * scale;
    g_pGraphicsMgr->BuildBillboard(position, w * factor, h * factor, frame, corners);
    float left = 0, top = 0, right = 0, bottom = 0;
    const bool topLeftInFront = g_pGraphicsMgr->WorldToScreenF(corners[1], left, top);
    const bool bottomRightInFront = g_pGraphicsMgr->WorldToScreenF(corners[0], right, bottom);
    // The rectangle is valid only when both corners lie in front of the camera; otherwise all four
    // values become -1. The function still returns true, as the corners themselves were built.
    if (topLeftInFront && bottomRightInFront)
    {
        screenRect[0] = ScreenPixel(left);
        screenRect[1] = ScreenPixel(top);
        screenRect[2] = ScreenPixel(right);
        screenRect[3] = ScreenPixel(bottom);
    }
    else
        screenRect[0] = screenRect[1] = screenRect[2] = screenRect[3] = -1;
    return true;
}

uint32_t CVI_Sprite2D::VertexColour() const
{
    const float a = distance.factor * fade.value * pulseFactor;
    // The ordinary level is 0.5, which leaves room for a gauge brightness of 2 to reach 1.0.
    // Values outside 0 to 2 are clamped.
    const float k = 0.5f * (gaugeOn ? std::clamp(gauge[3], 0.0f, 2.0f) : 1.0f);
    if (!tintOn)
        return PackColorARGB(a, k, k, k);
    return PackColorARGB(a, tint[0] * k, tint[1] * k, tint[2] * k);
}

void CVI_Sprite2D::SetGauge(float full, float level, float floor, float brightness)
{
    // Values are stored as given; VertexColour and GaugeShare clamp them when they read them.
    gauge[0] = full;
    gauge[1] = level;
    gauge[2] = floor;
    gauge[3] = brightness;
    gaugeOn = 1;
}

float CVI_Sprite2D::GaugeShare() const
{
    // Written as a negated comparison so that zero, negative and NaN all show the full picture
    // instead of reaching the division.
    if (!gaugeOn || !(gauge[0] > 0.0f))
        return 1.0f;
    const float ratio = std::clamp(gauge[1] / gauge[0], 0.0f, 1.0f);
    const float floor = std::clamp(gauge[2], 0.0f, 1.0f);
    // The floor is the share left at level zero. With full 200, level 50 and floor 0.2 the ratio
    // is 0.25 and the share 0.2 + 0.8 * 0.25 = 0.4.
    return floor + (1.0f - floor) * ratio;
}

void CVI_Sprite2D::WriteVertices(TSpriteVertex out[4])
{
    TVec3 c[4];
    const TTexEntry* frame = nullptr;
    if (!PlaceOnScreen(c, frame))
    {
        // The four vertices are still filled, but all at one point, so the quad covers no area.
        for (int i = 0; i < 4; ++i)
            out[i] = TSpriteVertex{position.x, position.y, position.z, 0, 0.0f, 0.0f};
        return;
    }
    const uint32_t colour = VertexColour();
    const float u = frame->u0, du = frame->du;
    float v = frame->v0, dv = frame->dv;
    // The gauge draws the picture's lower share only: the top corners come down toward the
    // bottom ones and the picture's top row moves down with them.
    const float share = GaugeShare();
    if (share < 1.0f)
    {
        c[1] = Vec3AddScaled(c[3], Vec3Sub(c[1], c[3]), share);
        c[2] = Vec3AddScaled(c[0], Vec3Sub(c[2], c[0]), share);
        // v moves before dv shrinks, because it needs the full height. With v = 0, dv = 1 and
        // share 0.4, v becomes 0.6 and dv 0.4, so the bottom edge stays at 1.
        v += dv * (1.0f - share);
        dv *= share;
    }
    // Each corner takes the picture's corner it stands for, so the picture stands upright; they
    // go round the quad (bottom-right, bottom-left, top-left, top-right) as the shared quad
    // indices (0, 1, 2) (0, 2, 3) need, so that the two triangles cover it.
    out[0] = {c[0].x, c[0].y, c[0].z, colour, u + du, v + dv};
    out[1] = {c[3].x, c[3].y, c[3].z, colour, u, v + dv};
    out[2] = {c[1].x, c[1].y, c[1].z, colour, u, v};
    out[3] = {c[2].x, c[2].y, c[2].z, colour, u + du, v};
}
