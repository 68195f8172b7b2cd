/*
 * Turns a target into an edge marker's place, and separately gives a battle marker its scale,
 * colour and blink. PlaceMarker leads the placement: the target's pixel, the edge point, the
 * ground under that point, the inset and last the corner, stopping as soon as one step shows that
 * no marker is due. The view comes in as a parameter; the one variable shared here is the
 * replacement view that UseMarkerView sets and MarkerView reads. The blink's state belongs to the
 * caller.
 */
#include "Game/Hud/MarkerPlacement.h"

#include "Graphics/GraphicsMgr.h"
#include "Interface/ItfScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// 1 / 0.33: a balance inside the limits as the weight of its green or red.
constexpr float kBalanceToWeight = 3.030303f;
// The largest view-space offset taken as pixels.
constexpr float kMaxOffsetPixels = 1.0e9f;

// Looks up the graphics manager on each call, so the object can exist before the manager does.
class CProgramMarkerView final : public IMarkerView
{
public:
    bool HasView() const override { return g_pGraphicsMgr != nullptr; }
    TPointI ScreenSize() const override { return ItfScreenSize(); }
    bool WorldToScreen(const TVec3& point, int32_t& x, int32_t& y) const override
    {
        return g_pGraphicsMgr && g_pGraphicsMgr->WorldToScreen(point, x, y);
    }
    TVec3 ToView(const TVec3& point) const override
    {
        return g_pGraphicsMgr ? g_pGraphicsMgr->TransformToView(point) : TVec3{};
    }
    bool ScreenToGround(float x, float y, TVec3& out) const override
    {
        return g_pGraphicsMgr && g_pGraphicsMgr->ScreenToGround(x, y, out);
    }
    CCamera* Camera() const override { return g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr; }
};

const CProgramMarkerView g_programView;
const IMarkerView* g_view = nullptr;

// A view-space offset as whole pixels, held where an integer can take it (the map is far smaller).
int32_t OffsetPixels(float offset)
{
    // Casting a float beyond the int32_t range is undefined; at 1.0e9 there is still room for the
    // half screen that MarkerScreenPoint adds.
    return static_cast<int32_t>(std::clamp(offset, -kMaxOffsetPixels, kMaxOffsetPixels));
}

// One axis of the corner: inside the screen, `inset` further in where it overflowed.
int32_t PushInside(int32_t corner, int32_t size, int32_t screen, int32_t inset)
{
    // On a 1920-pixel axis a 64-pixel quad at 1888 is past the limit of 1856 and lands at 1826
    // with inset 30; at exactly 1856 it stays.
    if (corner > screen - size)
        return screen - size - inset;
    if (corner < 0)
        return inset;
    return corner;
}

// A channel of colour `a` at weight t plus the same channel of `b` at weight 1 - t, each truncated.
uint32_t BlendChannel(uint32_t a, uint32_t b, int shift, float t)
{
    const float ca = static_cast<float>((a >> shift) & 0xFFu);
    const float cb = static_cast<float>((b >> shift) & 0xFFu);
    const uint32_t sum = static_cast<uint32_t>(ca * t) + static_cast<uint32_t>(cb * (1.0f - t));
    return std::min<uint32_t>(sum, 0xFFu) << shift;
}

// Colour a at weight t over colour b, opaque.
uint32_t Blend(uint32_t a, uint32_t b, float t)
{
    return 0xFF000000u | BlendChannel(a, b, 16, t) | BlendChannel(a, b, 8, t) | BlendChannel(a, b, 0, t);
}
} // namespace

const IMarkerView& MarkerView()
{
    return g_view ? *g_view : g_programView;
}

void UseMarkerView(const IMarkerView* view)
{
    // Only the pointer is kept, so the view must outlive its use here.
    g_view = view;
}

TPointI MarkerScreenPoint(const IMarkerView& view, const TVec3& target)
{
    TPointI pixel;
    if (view.WorldToScreen(target, pixel.x, pixel.y))
        return pixel;
    const TPointI screen = view.ScreenSize();
    const TVec3 inView = view.ToView(target);
    return {screen.x / 2 + OffsetPixels(inView.x), screen.y / 2 - OffsetPixels(inView.y)};
}

bool MarkerBorderPoint(const TPointI& pixel, const TPointI& screen, TPointI& border)
{
    if (pixel.x >= 0 && pixel.x < screen.x && pixel.y >= 0 && pixel.y < screen.y)
        return false;
    // 64 bits hold the products below, where an offset near 1.0e9 is multiplied by half a screen.
    const int64_t cx = screen.x / 2;
    const int64_t cy = screen.y / 2;
    const int64_t dx = pixel.x - cx;
    const int64_t dy = pixel.y - cy;
    if (dx == 0)
    {
        border = {static_cast<int32_t>(cx), dy > 0 ? screen.y : 0};
        return true;
    }
    // |dy / dx| <= |cy / cx| without a division, so that the exact diagonal is a side.
    if (std::llabs(dy) * cx <= std::llabs(dx) * cy)
    {
        // At 1920x1080 the pixel (2880, 740) has dx 1920 and dy 200, so `along` is 100 and the
        // edge point (1920, 640). A negative dx turns the quotient's sign, which the minus on the
        // left side undoes.
        const int64_t along = cx * dy / dx;
        border =
            dx > 0 ? TPointI{screen.x, static_cast<int32_t>(cy + along)} : TPointI{0, static_cast<int32_t>(cy - along)};
        return true;
    }
    // dy cannot be 0 here: the side test above would have taken it.
    const int64_t across = cy * dx / dy;
    border =
        dy > 0 ? TPointI{static_cast<int32_t>(cx + across), screen.y} : TPointI{static_cast<int32_t>(cx - across), 0};
    return true;
}

int32_t MarkerInset(float distanceSquared)
{
    // The inset shrinks with the square of the distance: at 75000 the product is 0.25, and 30 *
    // 0.75 = 22.5 becomes 22.
    const float left = 1.0f - distanceSquared * kMarkerInsetFalloff;
    return left >= 0.0f ? static_cast<int32_t>(kMarkerInsetPixels * left) : 0;
}

TPointI MarkerCorner(const TPointI& border, const TPointI& size, const TPointI& screen, int32_t inset)
{
    const TPointI corner{border.x - size.x / 2, border.y - size.y / 2};
    return {PushInside(corner.x, size.x, screen.x, inset), PushInside(corner.y, size.y, screen.y, inset)};
}

TMarkerPlacement PlaceMarker(const IMarkerView& view, const TVec3& target, float radius, const TPointI& size)
{
    TMarkerPlacement placement;
    if (!view.HasView())
        return placement;
    const TPointI screen = view.ScreenSize();
    TPointI border;
    if (!MarkerBorderPoint(MarkerScreenPoint(view, target), screen, border))
        return placement;
    TVec3 ground;
    float distanceSquared = 0.0f;
    // When the pick fails the distance stays 0: a radius of 1 or more then hides the marker, and
    // radius 0 shows it at the full inset.
    if (view.ScreenToGround(static_cast<float>(border.x), static_cast<float>(border.y), ground))
    {
        const float dx = target.x - ground.x, dy = target.y - ground.y, dz = target.z - ground.z;
        distanceSquared = dx * dx + dy * dy + dz * dz;
    }
    if (distanceSquared < radius * radius)
        return placement;
    placement.shown = true;
    placement.corner = MarkerCorner(border, size, screen, MarkerInset(distanceSquared));
    return placement;
}

float BattleMarkerScale(uint32_t units)
{
    // The cap applies before 0.5 is added: 49 units give 0.7 + 0.5 = 1.2.
    return std::min(0.1f * std::sqrt(static_cast<float>(units)), 1.0f) + 0.5f;
}

TPointI ScaleMarkerSize(const TPointI& size, float scale)
{
    return {static_cast<int32_t>(scale * static_cast<float>(size.x)),
            static_cast<int32_t>(scale * static_cast<float>(size.y))};
}

uint32_t BattleMarkerColour(bool found, float balance)
{
    if (!found)
        return kMarkerYellow;
    if (balance >= kMarkerBalanceLimit)
        return kMarkerGreen;
    if (balance <= -kMarkerBalanceLimit)
        return kMarkerRed;
    // The limit tests above keep the weight between 0 and 1. A balance of 0.165 weighs 0.5 and
    // gives 0xFF7FFE00; a balance of 0 reaches the last line with weight 0, plain yellow.
    if (balance > 0.0f)
        return Blend(kMarkerGreen, kMarkerYellow, balance * kBalanceToWeight);
    return Blend(kMarkerRed, kMarkerYellow, balance * -kBalanceToWeight);
}

bool StepMarkerBlink(TMarkerBlink& blink, float now, bool markerShown)
{
    if (now >= blink.made + kMarkerBlinkSeconds)
        return false;
    // The next half period counts from this frame, not from when the flip was due: a flip at 100.6
    // allows the next at 101.1.
    if (markerShown && now >= blink.lastFlip + kMarkerBlinkHalfPeriod)
    {
        blink.lastFlip = now;
        blink.state = blink.state ? 0 : 1;
    }
    return true;
}
