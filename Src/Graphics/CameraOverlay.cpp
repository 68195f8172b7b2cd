/*
 * Builds the camera's state as text lines and as sketch lines in screen pixels, then draws them
 * with a scale bar. DrawCameraOverlay works out one layout from the back buffer size and hands its
 * positions and panels to the builders and the draw helpers. The two sketches fit world or view
 * points into a panel with CSketchFit, and DrawSketch lifts the resulting pixels back into the
 * world, because the debug lines take world points. The scale bar goes the other way and projects
 * two ground points to the screen to measure a kilometre.
 */
#include "Graphics/CameraOverlay.h"

#include "Base/TextFormat.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/Font.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/ViewMaths.h"
#include "Platform/RenderDevice.h"

#include <algorithm>
#include <cmath>

using Platform::ERenderState;

namespace
{
constexpr int32_t kMargin = 16;
// Used twice: as the rim between a text and the edge of its panel, and as the empty border inside
// a sketch panel.
constexpr int32_t kPanelPad = 8;
constexpr int32_t kSketchSide = 200;
constexpr int32_t kSideSketchWidth = 300;
constexpr int32_t kClippingWidth = 180;
constexpr float kCameraMark = 4.0f; // half the size of the cross on the camera, in pixels
constexpr uint32_t kPanelColour = 0xC0101820u;
constexpr uint32_t kBarColour = 0xFFFFFFFFu;
// One world unit is therefore a metre; DrawScaleBar steps this far across the ground to measure a
// kilometre in pixels.
constexpr float kUnitsPerKilometre = 1000.0f;
// In kilometres and in ascending order, which ChooseScaleBar relies on: it keeps the last length
// that fits.
constexpr float kRoundLengths[] = {0.01f, 0.02f, 0.05f, 0.1f,  0.2f,   0.5f,   1.0f,   2.0f,
                                   5.0f,  10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f};

const char* OnOff(uint8_t flag)
{
    return flag ? "ON" : "OFF";
}

// Fits a set of points into a panel at one scale, centred, leaving a border; flipped, larger y
// goes up the panel.
class CSketchFit
{
public:
    // Needs at least one point, since the bounds start from the first. The smaller panel side
    // limits both axes, so the shape is never stretched: in a 300 x 200 panel the room is 200 - 16
    // = 184 pixels, and points spanning 400 x 100 units get the scale 0.46 and cover 184 x 46
    // pixels.
    CSketchFit(const std::vector<TVec2>& points, const TScreenRect& panel, bool flipped) : m_flipped(flipped)
    {
        TVec2 lo = points.front(), hi = points.front();
        for (const TVec2& p : points)
        {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const float room = static_cast<float>(std::min(panel.w, panel.h) - 2 * kPanelPad);
        // The epsilon keeps the division below defined when all points coincide; they then land on
        // the panel's centre.
        const float extent = std::max({hi.x - lo.x, hi.y - lo.y, kMathEpsilon});
        m_scale = room / extent;
        m_centre = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
        m_panelCentre = {static_cast<float>(panel.x) + static_cast<float>(panel.w) * 0.5f,
                         static_cast<float>(panel.y) + static_cast<float>(panel.h) * 0.5f};
    }

    // Screen y grows downwards, so unflipped a larger y lands lower on the panel, and flipped the
    // offset from the centre is negated.
    TVec2 Map(const TVec2& p) const
    {
        const float dy = (p.y - m_centre.y) * m_scale;
        return {m_panelCentre.x + (p.x - m_centre.x) * m_scale, m_panelCentre.y + (m_flipped ? -dy : dy)};
    }

private:
    bool m_flipped;
    float m_scale = 1.0f;
    TVec2 m_centre, m_panelCentre;
};

void AddCross(std::vector<TSketchLine>& lines, const TVec2& at)
{
    lines.push_back({{at.x - kCameraMark, at.y}, {at.x + kCameraMark, at.y}, kSketchCameraColour});
    lines.push_back({{at.x, at.y - kCameraMark}, {at.x, at.y + kCameraMark}, kSketchCameraColour});
}

// A panel behind `lines` lines of text from a first baseline, as wide as the longest line.
void DrawTextBlock(CGraphicsMgr& graphics, const TPointI& at, int32_t step, const std::vector<std::string>& lines)
{
    // An empty list must leave here, because lines.size() - 1 below would wrap around.
    const CFont* font = graphics.DefaultFont();
    if (!font || lines.empty())
        return;
    int32_t widest = 0;
    for (const std::string& line : lines)
    {
        int32_t w = 0, h = 0;
        font->MeasureText(line, w, h);
        widest = std::max(widest, w);
    }
    // Baseline of the last line: three lines from y = 40 with a step of 20 end at 80. The panel
    // reaches from the ascent above the first baseline to the descent below this one.
    const int32_t last = at.y + step * static_cast<int32_t>(lines.size() - 1);
    graphics.DrawRect2D(kPanelColour, at.x - kPanelPad, at.y - font->MaxAscent() - kPanelPad, at.x + widest + kPanelPad,
                        last + font->MaxDescent() + kPanelPad);
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    for (size_t i = 0; i < lines.size(); ++i)
        graphics.DrawTextF(at.x, at.y + step * static_cast<int32_t>(i), "%s", lines[i].c_str());
}

// A pixel as a world point 1.5 near-plane distances ahead of the eye, so that a debug line
// between two such points is drawn between the two pixels.
TVec3 LiftPixel(const CCamera& camera, float width, float height, float depth, const TVec2& pixel)
{
    const TMatrix4& projection = camera.Projection();
    const TLine3 ray = ScreenRay(camera.Position(), camera.Right(), camera.Up(), camera.Forward(), projection.At(0, 0),
                                 projection.At(1, 1), width, height, pixel.x, pixel.y);
    return Vec3AddScaled(ray.point, ray.direction, depth);
}

// The panel is drawn even without lines, so a sketch that has nothing to show still keeps its
// place on the screen.
void DrawSketch(const CCamera& camera, CGraphicsMgr& graphics, const TScreenRect& panel,
                const std::vector<TSketchLine>& lines)
{
    graphics.DrawRect2D(kPanelColour, panel.x, panel.y, panel.x + panel.w, panel.y + panel.h);
    if (lines.empty())
        return;
    const CDevice3D& device = graphics.Device();
    // A back buffer reported as zero is treated as one pixel, so ScreenRay never gets an empty
    // screen.
    const float width = static_cast<float>(std::max(device.BackBufferWidth(), 1));
    const float height = static_cast<float>(std::max(device.BackBufferHeight(), 1));
    // Beyond the near plane, so that it does not clip the lines away: a near plane at 10 puts them
    // at 15.
    const float depth = 1.5f * device.NearPlane();
    std::vector<TVec3> points;
    std::vector<uint32_t> colours;
    // Two points go in for each line but one colour, and the count passed on below is that of the
    // lines. The three must stay in step.
    for (const TSketchLine& line : lines)
    {
        points.push_back(LiftPixel(camera, width, height, depth, line.a));
        points.push_back(LiftPixel(camera, width, height, depth, line.b));
        colours.push_back(line.colour);
    }
    graphics.DrawDebugLines(static_cast<uint32_t>(lines.size()), points.data(), colours.data());
}

// A round length on the ground at the middle of the screen as a bar with its label; the scale
// is how long 1 km across the view there comes out on the screen.
void DrawScaleBar(const CCamera& camera, CGraphicsMgr& graphics, const TCameraOverlayLayout& layout)
{
    const TVec3& eye = camera.Position();
    const TVec3& forward = camera.Forward();
    // The view must point down to meet the ground plane z = 0 ahead. Written as a negated test, it
    // also turns away a NaN.
    if (!(forward.z < -kMathEpsilon))
        return;
    // The step that brings z to zero: from a height of 3000 with forward.z = -0.6 it is 5000, and
    // 3000 - 0.6 * 5000 = 0.
    const TVec3 ground = Vec3AddScaled(eye, forward, eye.z / -forward.z);
    // The camera's right vector is flattened so that the second point stays on the ground too; if
    // nothing is left of it, the x axis serves instead.
    const TVec3 across = Vec3NormalizedOr({camera.Right().x, camera.Right().y, 0.0f}, {1, 0, 0}, kMathEpsilon);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!graphics.WorldToScreenF(ground, x0, y0) ||
        !graphics.WorldToScreenF(Vec3AddScaled(ground, across, kUnitsPerKilometre), x1, y1))
        return;
    TScaleBar bar;
    if (!ChooseScaleBar(std::hypot(x1 - x0, y1 - y0), static_cast<float>(layout.scaleBarMaxWidth), bar))
        return;
    const TPointI at = layout.scaleBar;
    const int32_t end = at.x + static_cast<int32_t>(bar.pixels);
    // The panel is sized for the longest possible bar, so it keeps its width while the bar changes
    // with the zoom.
    graphics.DrawRect2D(kPanelColour, at.x - kPanelPad, at.y - 2 * layout.lineStep,
                        at.x + layout.scaleBarMaxWidth + kPanelPad, at.y + 8 + kPanelPad);
    // The bar itself, followed by a tick at each end; the right tick is drawn inwards so that it
    // does not lengthen the bar.
    graphics.DrawRect2D(kBarColour, at.x, at.y, end, at.y + 4);
    graphics.DrawRect2D(kBarColour, at.x, at.y - 4, at.x + 2, at.y + 8);
    graphics.DrawRect2D(kBarColour, end - 2, at.y - 4, end, at.y + 8);
    graphics.DrawTextF(at.x, at.y - layout.lineStep / 2, "%.2f kilometers", bar.kilometres);
}
} // namespace

// On a 1024 x 768 screen the text starts at (24, 40), the clip flags at (820, 40), the sketches at
// (16, 552) and (232, 552), and the scale bar at (800, 736). The pads are part of these positions:
// the scale bar's panel ends at 800 + 200 + 8 = 1008, exactly one margin from the right edge.
TCameraOverlayLayout MakeCameraOverlayLayout(int32_t width, int32_t height)
{
    TCameraOverlayLayout layout;
    layout.text = {kMargin + kPanelPad, 2 * kMargin + kPanelPad};
    layout.clipping = {width - kMargin - kPanelPad - kClippingWidth, layout.text.y};
    layout.topSketch = {kMargin, height - kMargin - kSketchSide, kSketchSide, kSketchSide};
    layout.sideSketch = {2 * kMargin + kSketchSide, layout.topSketch.y, kSideSketchWidth, kSketchSide};
    layout.scaleBarMaxWidth = kSketchSide;
    layout.scaleBar = {width - kMargin - kPanelPad - kSketchSide, height - kMargin - kPanelPad - 8};
    return layout;
}

std::vector<std::string> CameraOverlayLines(const CCamera& camera)
{
    const TVec3& p = camera.Position();
    const TVec3& f = camera.Forward();
    // The follow state is written into the gap of its label, between its key and "Height: ".
    const std::string key = "Follow Height: H";
    std::string follow = key + "          Height: ";
    const std::string state = std::string("  ") + OnOff(camera.followTerrain);
    // Overwrites as many blanks as the state has characters, so "ON" and "OFF" give a label of the
    // same length.
    follow.replace(key.size(), state.size(), state);
    std::vector<std::string> lines = {
        FormatLine("Camara pos: %6.2f, %6.2f, %6.2f,", p.x, p.y, p.z),
        FormatLine("Look at: %6.2f, %6.2f, %6.2f,", f.x, f.y, f.z),
        FormatLine("Limits ON-OFF: L  %s", OnOff(camera.xyLimited)),
        "Target tracking: T",
        FormatLine("Zoom limits: K  %s", OnOff(camera.zoomLimited)),
        "Info frustum: F",
        follow + FormatLine("%5.2f", camera.FollowHeight()),
        "Reset camera: R",
        FormatLine("Locked YES-NO: O  %s", camera.locked ? "YES" : "NO"),
        FormatLine("Camera scale zoom: %5.2f", camera.ZoomScale()),
    };
    if (!camera.frustumInfo)
        return lines;
    // Each name is itself a format with one %s for the plane's values, and its place in the array
    // decides which plane index it labels.
    const char* const names[6] = {"Frustum up   : %s", "Frustum right: %s", "Frustum down : %s",
                                  "Frustum left : %s", "Frustum front: %s", "Frustum back : %s"};
    for (int i = 0; i < 6; ++i)
    {
        const TPlane& plane = camera.FrustumPlane(i);
        const std::string values = FormatLine("( %5.2f, %5.2f, %5.2f, %5.2f )", plane.a, plane.b, plane.c, plane.d);
        lines.push_back(FormatLine(names[i], values.c_str()));
    }
    return lines;
}

std::vector<std::string> CameraClippingLines(const CCamera& camera)
{
    return {"CLIPPING:",
            FormatLine("WEST   - %d", camera.ClipFlag(EDGE_WEST)),
            FormatLine("NORTH  - %d", camera.ClipFlag(EDGE_NORTH)),
            FormatLine("EAST   - %d", camera.ClipFlag(EDGE_EAST)),
            FormatLine("SOUTH  - %d", camera.ClipFlag(EDGE_SOUTH)),
            FormatLine("BOTTOM - %d", camera.ClipFlag(EDGE_BOTTOM)),
            FormatLine("TOP    - %d", camera.ClipFlag(EDGE_TOP))};
}

std::vector<TSketchLine> TopSketch(const CCamera& camera, const TScreenRect& panel)
{
    const TVec3& eye = camera.Position();
    const TVec3& forward = camera.Forward();
    // Without a dip the axis never reaches the ground; the eye then stands in for the ground
    // point, which leaves the fitted bounds unchanged.
    const bool dips = forward.z < -kMathEpsilon;
    const TVec3 ground = dips ? Vec3AddScaled(eye, forward, eye.z / -forward.z) : eye;
    // The order matters: points[0] is the camera and points[1] the end of the axis, and both are
    // read back by index below. Everything that gets drawn has to be in this list, or it could
    // fall outside the panel.
    std::vector<TVec2> points = {{eye.x, eye.y}, {ground.x, ground.y}};
    if (camera.FootprintValid())
        for (int i = 0; i < 4; ++i)
            points.push_back(camera.Footprint(i));
    const CSketchFit fit(points, panel, false);
    std::vector<TSketchLine> lines;
    const TVec2 at = fit.Map(points[0]);
    if (camera.FootprintValid())
        for (int i = 0; i < 4; ++i)
        {
            // Each corner gives a ray from the camera and an edge to the next corner; the modulo
            // leads from corner 3 back to 0 and closes the outline.
            const TVec2 corner = fit.Map(camera.Footprint(i));
            lines.push_back({at, corner, kSketchRayColour});
            lines.push_back({corner, fit.Map(camera.Footprint((i + 1) % 4)), kSketchFootprintColour});
        }
    if (dips)
        lines.push_back({at, fit.Map(points[1]), kSketchAxisColour});
    AddCross(lines, at);
    return lines;
}

std::vector<TSketchLine> SideSketch(const TVec3 viewCorners[4], const TScreenRect& panel)
{
    // Depth along x, up along y: the far edge is the top of the screen, the near edge its bottom.
    const TVec2 far{(viewCorners[0].z + viewCorners[1].z) * 0.5f, (viewCorners[0].y + viewCorners[1].y) * 0.5f};
    const TVec2 near{(viewCorners[2].z + viewCorners[3].z) * 0.5f, (viewCorners[2].y + viewCorners[3].y) * 0.5f};
    // The camera is the origin of view space and looks along y = 0, so the axis is drawn as far as
    // the deeper of the two edges: depths of 5000 and 2000 end it at 5000.
    const TVec2 axisEnd{std::max(far.x, near.x), 0.0f};
    const CSketchFit fit({{0.0f, 0.0f}, far, near, axisEnd}, panel, true);
    const TVec2 at = fit.Map({0.0f, 0.0f});
    std::vector<TSketchLine> lines = {{at, fit.Map(far), kSketchRayColour},
                                      {at, fit.Map(near), kSketchRayColour},
                                      {fit.Map(near), fit.Map(far), kSketchFootprintColour},
                                      {at, fit.Map(axisEnd), kSketchAxisColour}};
    AddCross(lines, at);
    return lines;
}

// With 130 pixels per kilometre and 200 allowed, 1 km takes 130 pixels and fits while 2 km would
// take 260, so the result is 1 km at 130 pixels. When nothing fits, out is left as it was.
bool ChooseScaleBar(float pixelsPerKilometre, float maxPixels, TScaleBar& out)
{
    // The negated comparison catches NaN along with zero and negative scales; infinity needs its
    // own test.
    if (!(pixelsPerKilometre > 0.0f) || !std::isfinite(pixelsPerKilometre))
        return false;
    bool found = false;
    for (float kilometres : kRoundLengths)
        if (kilometres * pixelsPerKilometre <= maxPixels)
        {
            out = {kilometres, kilometres * pixelsPerKilometre};
            found = true;
        }
    return found;
}

void DrawCameraOverlay(const CCamera& camera, CGraphicsMgr& graphics)
{
    CDevice3D& device = graphics.Device();
    Platform::CRenderDevice* render = device.Render();
    if (!render)
        return;
    const TCameraOverlayLayout layout = MakeCameraOverlayLayout(device.BackBufferWidth(), device.BackBufferHeight());
    // Remembered for the last line of this function. A return added in between would leave the
    // depth test off for whatever the caller draws next.
    const uint32_t depthTest = render->GetRenderState(ERenderState::ZEnable);
    render->SetRenderState(ERenderState::ZEnable, 0);

    DrawTextBlock(graphics, layout.text, layout.lineStep, CameraOverlayLines(camera));
    DrawTextBlock(graphics, layout.clipping, layout.lineStep, CameraClippingLines(camera));
    DrawScaleBar(camera, graphics, layout);
    DrawSketch(camera, graphics, layout.topSketch, TopSketch(camera, layout.topSketch));
    std::vector<TSketchLine> side;
    // Without a footprint the list stays empty, and DrawSketch then draws the bare panel.
    if (camera.FootprintValid())
    {
        TVec3 corners[4];
        // The footprint holds only x and y because it lies on the ground, so z = 0 completes each
        // corner. The index order is kept, since SideSketch takes 0 and 1 as the far edge and 2
        // and 3 as the near one.
        for (int i = 0; i < 4; ++i)
            corners[i] = graphics.TransformToView({camera.Footprint(i).x, camera.Footprint(i).y, 0.0f});
        side = SideSketch(corners, layout.sideSketch);
    }
    DrawSketch(camera, graphics, layout.sideSketch, side);

    render->SetRenderState(ERenderState::ZEnable, depthTest);
}
