/*
 * Decides whether a screen point or rectangle hits a click area, for flat boxes and for three
 * kinds of area placed in the 3D world. A flat box is tested directly, while the 3D kinds first
 * project themselves to window pixels through the current IClickAreaView and then test the
 * projected shape. Each projection leaves its result, a validity flag and the camera stamp in the
 * area. The debug outlines draw that stored result and project nothing themselves, so they show
 * the state of the last test.
 */
#include "Interface/ClickArea.h"

#include "Base/FrameClock.h"
#include "Base/Node.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"
#include "Graphics/TexAnim.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/Visual/Visual.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Both this table and the colours below are indexed by area type, so their entries must stay in
// the order of the CA_ values.
constexpr const char* kTypeNames[kClickAreaTypeCount] = {"2D_BOX", "3D_BOX", "3D_BILLBOARD", "3D_TRIANGLE"};

// Outline colours of the debug overlay, by type.
constexpr uint32_t kOutlineColours[kClickAreaTypeCount] = {0xFF00FF00, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

// The program's view: the graphics manager's projection and the frame clock.
class CProgramClickAreaView final : public IClickAreaView
{
public:
    bool WorldToScreen(const TVec3& point, int32_t& x, int32_t& y) const override
    {
        return g_pGraphicsMgr && g_pGraphicsMgr->WorldToScreen(point, x, y);
    }
    // A new stamp whenever the view-projection differs from the one last seen.
    uint32_t CameraStamp() const override
    {
        if (!g_pGraphicsMgr)
            return m_stamp;
        // The matrices are compared byte by byte, so the slightest camera change gives a new
        // stamp. The comparison happens only when a stamp is asked for: several changes between
        // two calls count as one.
        const Platform::TRenderMatrix& now = g_pGraphicsMgr->View().viewProjection;
        if (std::memcmp(&now, &m_lastView, sizeof now) != 0)
        {
            m_lastView = now;
            ++m_stamp;
        }
        return m_stamp;
    }
    uint32_t FrameNumber() const override { return g_frameClock.frameNumber; }
    float Depth(const TVec3& point) const override
    {
        return g_pGraphicsMgr ? g_pGraphicsMgr->TransformToView(point).z : 0.0f;
    }
    // Gives the alpha (0..255) at a place in the sprite's current frame, with u and v running from
    // 0 to 1 across it. A visual that is no sprite, or has no frame or readable image, gives 0 and
    // so counts as transparent.
    uint32_t SpriteAlpha(CVisual& visual, float u, float v) const override
    {
        auto* sprite = dynamic_cast<CVI_Sprite2D*>(&visual);
        TTexEntry* frame = sprite && sprite->picture ? sprite->picture->GetCurrentFrame() : nullptr;
        if (!frame || !frame->block)
            return 0;
        // The block's pixels are read back from its texture once and kept for later tests.
        TTexBlock& block = *frame->block;
        if (!block.image && g_pGraphicsMgr)
            block.EnsureImage(g_pGraphicsMgr->Device());
        if (!block.image)
            return 0;
        // u and v are scaled into the frame's own part of the block, which may hold more than this
        // frame; the shift keeps the top byte, the alpha.
        return block.image->SampleWrapped(frame->u0 + u * frame->du, frame->v0 + v * frame->dv) >> 24;
    }

private:
    // Mutable because CameraStamp is const for its callers yet must remember the last matrix it
    // saw.
    mutable Platform::TRenderMatrix m_lastView{};
    mutable uint32_t m_stamp = 1;
};

CProgramClickAreaView g_programView;
const IClickAreaView* g_view = nullptr;

// The sign tells on which side of the line from a to b the point lies, and 0 means on the line.
// For a (0,0), b (10,0) and p (5,5) it is 10 * 5 - 0 * 5 = 50. The differences are taken in 64
// bits because 32-bit ones could wrap.
int64_t Cross(const TPointI& a, const TPointI& b, const TPointI& p)
{
    return (int64_t{b.x} - a.x) * (int64_t{p.y} - a.y) - (int64_t{b.y} - a.y) * (int64_t{p.x} - a.x);
}

// Half-open containment: x <= px < x + w and y <= py < y + h (64-bit, so no sum overflows).
bool RectHolds(const TClickRect& r, const TPointI& p)
{
    return p.x >= r.x && int64_t{p.x} < int64_t{r.x} + r.w && p.y >= r.y && int64_t{p.y} < int64_t{r.y} + r.h;
}

// Overlap with both rectangles' far edges included.
bool RectsMeet(const TClickRect& area, const TClickRect& r)
{
    // An area from x 10 with width 5 meets a rectangle that starts at x 15, although RectHolds
    // puts a point at 15 outside it.
    return int64_t{r.y} + r.h >= area.y && r.y <= int64_t{area.y} + area.h && int64_t{r.x} + r.w >= area.x &&
           r.x <= int64_t{area.x} + area.w;
}

void DrawPolygon(CDebugDrawMgr& debug, const TPointI* points, int32_t count, uint32_t colour)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // The remainder joins the last point back to the first and closes the outline.
        const TPointI& a = points[i];
        const TPointI& b = points[(i + 1) % count];
        debug.AddDebugLine2D(a.x, a.y, b.x, b.y, colour);
    }
}

// The convex outline of a set of points (monotone chain), counter-clockwise in screen axes.
int32_t ConvexOutline(const TPointI* in, int32_t count, TPointI* out)
{
    // Room for eight points, the corners of a box: a larger count would write past the end.
    TPointI sorted[8];
    std::copy(in, in + count, sorted);
    std::sort(sorted, sorted + count,
              [](const TPointI& a, const TPointI& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    TPointI hull[16];
    int32_t k = 0;
    // The first pass builds one side from left to right. Popping on 0 as well as on a negative
    // turn drops duplicates and points in the middle of a straight edge.
    for (int32_t i = 0; i < count; ++i)
    {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0)
            --k;
        hull[k++] = sorted[i];
    }
    // The second pass comes back from right to left; `lower` keeps it from popping points of the
    // finished first side.
    for (int32_t i = count - 2, lower = k + 1; i >= 0; --i)
    {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0)
            --k;
        hull[k++] = sorted[i];
    }
    // The second pass ends on the starting point again, so the last entry is dropped. Points all
    // on one line leave two, which PointInConvexOutline takes as enclosing nothing.
    const int32_t n = std::max(k - 1, 1);
    std::copy(hull, hull + n, out);
    return n;
}
} // namespace

const char* ClickAreaTypeName(int32_t type)
{
    return type >= 0 && type < kClickAreaTypeCount ? kTypeNames[type] : "<UNKNOWN>";
}

bool OwnerKindTakesDrags(int32_t ownerKind)
{
    return ownerKind == CA_OWNER_ELEMENT;
}

bool OwnerKindTakesWheel(int32_t ownerKind)
{
    return ownerKind == CA_OWNER_ELEMENT;
}

const IClickAreaView& ClickAreaView()
{
    return g_view ? *g_view : g_programView;
}

void UseClickAreaView(const IClickAreaView* view)
{
    // Null brings back the program's own view. Only the pointer is kept, so a view must outlive
    // its time as the current one.
    g_view = view;
}

bool PointInConvexOutline(const TPointI* points, int32_t count, const TPointI& point)
{
    if (count < 3)
        return false;
    // Inside means on the same side of every edge, whichever way round the points run; a 0 sets
    // neither flag, so a point on an edge counts as inside. In the triangle (0,0), (10,0), (0,10)
    // the point (2,2) gives 20, 60 and 20, while (8,8) gives 80 and then -60 and is outside.
    bool positive = false, negative = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t c = Cross(points[i], points[(i + 1) % count], point);
        positive = positive || c > 0;
        negative = negative || c < 0;
        if (positive && negative)
            return false;
    }
    return true;
}

// --- CClickArea ---

CClickArea::CClickArea(int32_t areaType, int32_t areaPriority) : type(areaType), priority(areaPriority)
{
}

CClickArea::~CClickArea() = default;

// An unknown type gives null, which the caller must check for.
std::unique_ptr<CClickArea> CClickArea::Create(int32_t type)
{
    switch (type)
    {
    case CA_2D_BOX:
        return std::make_unique<CCA_2D_Box>();
    case CA_3D_BOX:
        return std::make_unique<CCA_3D_Box>();
    case CA_3D_BILLBOARD:
        return std::make_unique<CCA_3D_Billboard>();
    case CA_3D_TRIANGLE:
        return std::make_unique<CCA_3D_Triangle>();
    default:
        return nullptr;
    }
}

void CClickArea::SetOwner(int32_t kind, const CNode* node)
{
    ownerKind = kind;
    // The owner is kept by id and not by pointer, with -1 for none, so the area holds no reference
    // into the node.
    ownerId = node ? node->Id() : -1;
}

bool CClickArea::IntersectsRect(const TClickRect&)
{
    // A kind of area that does not override this is never met by a rectangle.
    return false;
}

void CClickArea::SetEnabled(bool on)
{
    const uint8_t value = on ? 1 : 0;
    // Without this return, enabling an enabled area would push it to the manager a second time.
    if (value == enabled)
        return;
    enabled = value;
    if (!manager)
        return;
    // Enabling hands the area to the manager at once; disabling only marks the manager's vector
    // dirty. An area with no manager just keeps the flag.
    if (on)
        manager->PushClickArea(this);
    else
        manager->MarkVectorDirty();
}

void CClickArea::SetClickLayer(int32_t layer)
{
    const auto lift = [](int32_t l) { return std::clamp(l - kClickLayerLevel, -kClickLayerReach, kClickLayerReach); };
    // Takes the old layer's lift out and puts the new one in, so the area's own priority survives
    // any number of changes: going two layers up and back, within the reach, adds 2 and then takes
    // 2 off. clickLayer must be stored after this line, or the two lifts would cancel out.
    priority += lift(layer) - lift(clickLayer);
    clickLayer = layer;
}

bool CClickArea::PassesThrough(const TItfEvent& event) const
{
    // A drag goes through unless the area takes drags or the dragged button is its own dragButton.
    // The wheel goes through backgrounds and areas whose owner kind takes no wheel; other events
    // stop here.
    switch (event.type)
    {
    case UIE_MOUSE_START_DRAG:
    case UIE_MOUSE_DRAG:
        return !TakesDrags() && dragButton != event.key;
    case UIE_MOUSE_WHEEL:
        return background || !OwnerKindTakesWheel(ownerKind);
    default:
        return false;
    }
}

bool CClickArea::Accepts(const TItfEvent& event) const
{
    return !PassesThrough(event);
}

// --- CCA_2D_Box ---

CCA_2D_Box::CCA_2D_Box() : CClickArea2D(CA_2D_BOX, kClickAreaPriority2D)
{
}

bool CCA_2D_Box::ContainsPoint(const TPointI& point)
{
    // The rectangle is tested first, so the filter node is asked only about points inside it.
    if (!RectHolds(Rect(), point))
        return false;
    if (filterId == -1)
        return true;
    // A filter that is gone gives no answer: the rectangle decides.
    TClickAreaCheck check{point.x, point.y, 1};
    // The answer starts at 1 and is read as soon as the call returns, so a filter must write 0
    // while it handles the message to refuse the point.
    SendNodeMessage(filterId, MSGSC_INTERFACE, MSG_CA_EXTRACHECK, -1, &check);
    return check.answer != 0;
}

void CCA_2D_Box::DrawDebugOutline(CDebugDrawMgr& debug) const
{
    debug.AddDebugRectOutline2D(x, y, w, h, kOutlineColours[CA_2D_BOX]);
}

void CCA_2D_Box::SetPosition(const TVec3& position)
{
    // The fraction is cut toward zero (12.9 becomes 12) and z is not used.
    x = static_cast<int32_t>(position.x);
    y = static_cast<int32_t>(position.y);
}

void CCA_2D_Box::SetRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    x = left;
    y = top;
    w = width;
    h = height;
}

// --- CClickArea3D ---

CClickArea3D::~CClickArea3D() = default;

void CClickArea3D::SetPosition(const TVec3& at)
{
    position = at;
}

void CClickArea3D::AttachToVisual(CVisual* visual)
{
    m_visual.Set(visual);
    // Remembers that a visual was given even after it is gone. The area then drops out of the
    // tests, where it would otherwise turn into a fixed one; attaching null makes it fixed again.
    m_followsVisual = visual ? 1 : 0;
    projectionValid = 0;
}

void CClickArea3D::FollowOwnerVisual()
{
    const CVisual* visual = Visual();
    depth = ClickAreaView().Depth(visual ? visual->position : position);
}

bool CClickArea3D::DrawnLastFrame() const
{
    const CVisual* visual = Visual();
    // In frame 101 the visual must have been last prepared in frame 100. One already prepared in
    // 101 fails too, so the test has to come before the visual's preparation in that frame.
    return !m_followsVisual || (visual && visual->lastPreparedFrame + 1 == ClickAreaView().FrameNumber());
}

bool CClickArea3D::VisualTakesPart() const
{
    if (!m_followsVisual)
        return true;
    const CVisual* visual = Visual();
    return visual && visual->visible && !visual->dead && DrawnLastFrame();
}

// --- CCA_3D_Box ---

CCA_3D_Box::CCA_3D_Box() : CClickArea3D(CA_3D_BOX, kClickAreaPriority3D)
{
}

void CCA_3D_Box::SetPosition(const TVec3& at)
{
    CClickArea3D::SetPosition(at);
    // Row 3 of the matrix holds the translation; the other rows, with turn and scale, stay as they
    // were.
    transform.At(3, 0) = at.x;
    transform.At(3, 1) = at.y;
    transform.At(3, 2) = at.z;
    projectionValid = 0;
}

void CCA_3D_Box::AttachToVisual(CVisual* visual)
{
    CClickArea3D::AttachToVisual(visual);
    if (visual)
        TakeModelPlace(*visual);
}

void CCA_3D_Box::TakeModelPlace(const CVisual& visual)
{
    // Only 3D object visuals give their place and size; with another kind the box keeps its own
    // transform and extents.
    if (visual.typeCode != VT_OBJ3D)
        return;
    transform = visual.world;
    position = visual.position;
    // The model's box, scaled, about its position: it grows and shrinks with the model.
    float box[6];
    visual.GetBounds(box);
    // The bounds are a corner followed by three sizes. With no size above 0 the former extents
    // stay; a model flat in one or two axes is still taken. A corner at x 8 with width 4 and a
    // position of x 10 gives -2 to 2.
    if (box[3] <= 0.0f && box[4] <= 0.0f && box[5] <= 0.0f)
        return;
    localMin = {box[0] - position.x, box[1] - position.y, box[2] - position.z};
    localMax = {localMin.x + box[3], localMin.y + box[4], localMin.z + box[5]};
}

void CCA_3D_Box::SetExtents(const TVec3& boxMin, const TVec3& boxMax)
{
    localMin = boxMin;
    localMax = boxMax;
    projectionValid = 0;
}

void CCA_3D_Box::Project()
{
    const IClickAreaView& view = ClickAreaView();
    if (const CVisual* visual = Visual())
        TakeModelPlace(*visual);
    bool valid = true;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of i choose the maximum in x, y and z: corner 5 (binary 101) takes
        // the largest x, the smallest y and the largest z.
        const TVec3 local{(i & 1) ? localMax.x : localMin.x, (i & 2) ? localMax.y : localMin.y,
                          (i & 4) ? localMax.z : localMin.z};
        TPointI& c = corners[i];
        // The call stands before `&& valid` so that each corner is still projected after one has
        // failed.
        valid = view.WorldToScreen(Vec3TransformCoord(local, transform), c.x, c.y) && valid;
        x0 = i == 0 ? c.x : std::min(x0, c.x);
        y0 = i == 0 ? c.y : std::min(y0, c.y);
        x1 = i == 0 ? c.x : std::max(x1, c.x);
        y1 = i == 0 ? c.y : std::max(y1, c.y);
    }
    // The 1 makes the last pixel count, as RectHolds leaves the far edge out: corners from x 10 to
    // 14 give width 5. The sum is taken in 64 bits and capped, so it cannot wrap.
    bounds = {x0, y0, static_cast<int32_t>(std::min<int64_t>(int64_t{x1} - x0 + 1, INT32_MAX)),
              static_cast<int32_t>(std::min<int64_t>(int64_t{y1} - y0 + 1, INT32_MAX))};
    projectionValid = valid ? 1 : 0;
    stamp = view.CameraStamp();
    // The corners may turn inside an unchanged rectangle: the outline is rebuilt from every projection.
    outlineValid = 0;
}

bool CCA_3D_Box::Prepare()
{
    // A followed model can move while the camera stands still, so it is projected for every test.
    // A fixed box is projected again only after a camera change, a change of its own or a failed
    // projection.
    if (m_followsVisual)
    {
        if (!VisualTakesPart())
            return false;
        Project();
    }
    else if (!projectionValid || stamp != ClickAreaView().CameraStamp())
        Project();
    return projectionValid != 0;
}

void CCA_3D_Box::BuildOutline()
{
    outlineCount = ConvexOutline(corners, 8, outline);
    outlineValid = 1;
}

bool CCA_3D_Box::ContainsPoint(const TPointI& point)
{
    if (!Prepare() || !RectHolds(bounds, point))
        return false;
    // The outline is built only once a point lies within the bounds, which spares most misses the
    // sorting.
    if (!outlineValid)
        BuildOutline();
    return PointInConvexOutline(outline, outlineCount, point);
}

bool CCA_3D_Box::IntersectsRect(const TClickRect& rect)
{
    // Only the bounding rectangle is compared, so a rectangle may meet the box at a corner its
    // outline does not reach.
    return Prepare() && RectsMeet(bounds, rect);
}

void CCA_3D_Box::DrawDebugOutline(CDebugDrawMgr& debug) const
{
    if (projectionValid && outlineValid)
        DrawPolygon(debug, outline, outlineCount, kOutlineColours[CA_3D_BOX]);
    else if (projectionValid)
        debug.AddDebugRectOutline2D(bounds.x, bounds.y, bounds.w, bounds.h, kOutlineColours[CA_3D_BOX]);
}

// --- CCA_3D_Billboard ---

CCA_3D_Billboard::CCA_3D_Billboard() : CClickArea3D(CA_3D_BILLBOARD, kClickAreaPriorityBillboard)
{
}

void CCA_3D_Billboard::Project()
{
    const CVisual* visual = Visual();
    const int32_t* screen = visual ? visual->GetScreenRect() : nullptr;
    if (!screen)
    {
        projectionValid = 0;
        return;
    }
    // The visual's rectangle is left, top, right, bottom with the last pixel included: left 10 and
    // right 19 give width 10. An inverted one gives less than 1 and makes the projection invalid.
    const int64_t w = int64_t{screen[2]} - screen[0] + 1;
    const int64_t h = int64_t{screen[3]} - screen[1] + 1;
    rect = {screen[0], screen[1], static_cast<int32_t>(std::clamp<int64_t>(w, 0, INT32_MAX)),
            static_cast<int32_t>(std::clamp<int64_t>(h, 0, INT32_MAX))};
    projectionValid = w >= 1 && h >= 1 ? 1 : 0;
    stamp = ClickAreaView().CameraStamp();
}

bool CCA_3D_Billboard::ContainsPoint(const TPointI& point)
{
    if (!VisualTakesPart())
        return false;
    Project();
    if (!projectionValid || !RectHolds(rect, point))
        return false;
    CVisual* visual = Visual();
    // Visuals other than sprites have no picture to look into, so the rectangle alone decides.
    if (!visual || visual->typeCode != VT_SPRITE2D)
        return true;
    // The width and height are at least 1 after a valid projection, so neither division is by
    // zero; pixel 5 of 10 gives u 0.5.
    const float u = static_cast<float>(point.x - rect.x) / static_cast<float>(rect.w);
    const float v = static_cast<float>(point.y - rect.y) / static_cast<float>(rect.h);
    return ClickAreaView().SpriteAlpha(*visual, u, v) > kBillboardAlphaThreshold;
}

bool CCA_3D_Billboard::IntersectsRect(const TClickRect& r)
{
    if (!VisualTakesPart())
        return false;
    // The picture's alpha plays no part here: a transparent corner of the sprite meets a rectangle
    // too.
    Project();
    return projectionValid && RectsMeet(rect, r);
}

void CCA_3D_Billboard::DrawDebugOutline(CDebugDrawMgr& debug) const
{
    if (projectionValid)
        debug.AddDebugRectOutline2D(rect.x, rect.y, rect.w, rect.h, kOutlineColours[CA_3D_BILLBOARD]);
}

// --- CCA_3D_Triangle ---

CCA_3D_Triangle::CCA_3D_Triangle() : CClickArea3D(CA_3D_TRIANGLE, kClickAreaPriority3D)
{
}

void CCA_3D_Triangle::Project()
{
    const CVisual* visual = Visual();
    const TVec3* head = visual ? visual->GetHeadTriangle() : nullptr;
    // The enlarged triangle belongs to the former projection, so it is dropped before anything
    // else, even when no new one follows.
    grownValid = 0;
    if (!head)
    {
        projectionValid = 0;
        return;
    }
    const IClickAreaView& view = ClickAreaView();
    bool valid = true;
    for (int i = 0; i < 3; ++i)
        valid = view.WorldToScreen(head[i], points[i].x, points[i].y) && valid;
    projectionValid = valid ? 1 : 0;
    stamp = view.CameraStamp();
}

bool CCA_3D_Triangle::ContainsPoint(const TPointI& point)
{
    if (!VisualTakesPart())
        return false;
    Project();
    if (!projectionValid)
        return false;
    if (!grownValid)
    {
        // Moves each corner away from the centre of the three by the factor kTriangleGrowth: one
        // 20 pixels right of the centre ends 20 * kTriangleGrowth pixels right of it.
        const float third = 0.33333334f;
        const float cx =
            (static_cast<float>(points[0].x) + static_cast<float>(points[1].x) + static_cast<float>(points[2].x)) *
            third;
        const float cy =
            (static_cast<float>(points[0].y) + static_cast<float>(points[1].y) + static_cast<float>(points[2].y)) *
            third;
        for (int i = 0; i < 3; ++i)
        {
            grown[i].x = TruncToInt32(cx + (static_cast<float>(points[i].x) - cx) * kTriangleGrowth);
            grown[i].y = TruncToInt32(cy + (static_cast<float>(points[i].y) - cy) * kTriangleGrowth);
        }
        grownValid = 1;
    }
    return PointInConvexOutline(grown, 3, point);
}

void CCA_3D_Triangle::DrawDebugOutline(CDebugDrawMgr& debug) const
{
    // Shows the enlarged triangle the point test used, or the plain projected one when the last
    // test did not get that far.
    if (projectionValid)
        DrawPolygon(debug, grownValid ? grown : points, 3, kOutlineColours[CA_3D_TRIANGLE]);
}
