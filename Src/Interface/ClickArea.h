// Click areas: pickable regions of the screen that belong to a node, an interface element
// (owner kind 1) or a thing of the 3D world (owner kind 0). The interface input manager asks each
// registered area whether it holds the cursor, orders the hits by owner kind, priority and depth
// and sends events to the top one's owner; box selection asks which areas meet a rectangle. 3D
// areas follow a visual of the world through a weak handle and take part only while that visual
// was drawn in the previous frame; they re-project themselves when they need to. Areas are owned
// by the input manager (CreateClickArea / AddClickArea) and released with DeleteClickArea, which
// only marks them: the manager frees them at its next update. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/Visual.h"

#include <cstdint>
#include <memory>

class CDebugDrawMgr;
class CItfInputMgr;
class CNode;
class CVisual;
struct TItfEvent;

// The kinds of click area, by type code.
enum EClickAreaType : int32_t
{
    CA_2D_BOX = 0,
    CA_3D_BOX = 1,
    CA_3D_BILLBOARD = 2,
    CA_3D_TRIANGLE = 3,
};
inline constexpr int32_t kClickAreaTypeCount = 4;

// Who owns an area: a thing of the world or an interface element.
enum EClickAreaOwnerKind : int32_t
{
    CA_OWNER_NONE = -1,
    CA_OWNER_WORLD = 0,
    CA_OWNER_ELEMENT = 1,
};

// Priorities by kind: billboards win over boxes among owners of one kind.
inline constexpr int32_t kClickAreaPriority2D = 0;
// The background of a screen's block: beneath the elements, above the world.
inline constexpr int32_t kClickAreaPriorityBackground = -1;
inline constexpr int32_t kClickAreaPriority3D = 1000;
inline constexpr int32_t kClickAreaPriorityBillboard = 1010;
// The click layers of the aspects: the units' layer stands level with its kind's priority, a
// lower layer lies behind it and a higher one in front, by one step each, never so far as to pass
// the next kind (billboards stay over boxes).
inline constexpr int32_t kClickLayerLevel = 3;
inline constexpr int32_t kClickLayerReach = 4;
// A sprite texel this opaque or less lets the cursor through a billboard.
inline constexpr uint32_t kBillboardAlphaThreshold = 32;
// A triangle area is its projected triangle grown by this factor about its centroid.
inline constexpr float kTriangleGrowth = 1.2f;

// The type's name as the interface overlay prints it ("2D_BOX" ..), "<UNKNOWN>" outside 0..3.
const char* ClickAreaTypeName(int32_t type);
// Whether an owner kind takes drags and the wheel (kind 1 takes both, kind 0 neither).
bool OwnerKindTakesDrags(int32_t ownerKind);
bool OwnerKindTakesWheel(int32_t ownerKind);

// A screen rectangle: x, y, width, height in pixels.
struct TClickRect
{
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// What 3D areas read of the view: the projection of world points to back-buffer pixels, a stamp
// that changes whenever the camera moves, the number of the current frame, the depth of a point
// in front of the camera and a sprite's texel alpha. The program's view reads the graphics
// manager and the frame clock; tests put a fixed one in its place.
class IClickAreaView
{
public:
    virtual ~IClickAreaView() = default;
    // The pixel of a world point; false when it lies behind the camera.
    virtual bool WorldToScreen(const TVec3& point, int32_t& x, int32_t& y) const = 0;
    // Changes whenever the view does.
    virtual uint32_t CameraStamp() const = 0;
    // The frame being run (the frame clock's number).
    virtual uint32_t FrameNumber() const = 0;
    // The distance of a point along the view direction.
    virtual float Depth(const TVec3& point) const = 0;
    // The alpha (0..255) of a sprite visual's current picture at (u, v), each 0..1 across it.
    virtual uint32_t SpriteAlpha(CVisual& visual, float u, float v) const = 0;
};

// The view areas read: the program's unless UseClickAreaView put another in its place.
const IClickAreaView& ClickAreaView();
// Puts a view in the program's place (null: the program's again).
void UseClickAreaView(const IClickAreaView* view);

class CClickArea
{
public:
    // Makes an area of a type (0..3) with its priority; null for any other type.
    static std::unique_ptr<CClickArea> Create(int32_t type);

    virtual ~CClickArea();
    CClickArea(const CClickArea&) = delete;
    CClickArea& operator=(const CClickArea&) = delete;

    // Stores the owner's kind and node id (null: none).
    virtual void SetOwner(int32_t kind, const CNode* node);
    // Whether the area holds the screen point.
    virtual bool ContainsPoint(const TPointI& point) = 0;
    // Whether the area meets a screen rectangle (box selection); false for kinds that cannot tell.
    virtual bool IntersectsRect(const TClickRect& rect);
    // The type code (0..3), as the overlay names it.
    int32_t GetType() const { return type; }
    // True for the areas that follow the 3D world.
    virtual bool Is3D() const { return false; }
    // Brings the area's screen shape up to date with the view.
    virtual void Project() {}
    // Draws the area's outline in the debug overlay.
    virtual void DrawDebugOutline(CDebugDrawMgr& debug) const = 0;
    // Takes the depth of the visual it follows (the nearest hit wins among equals).
    virtual void FollowOwnerVisual() {}
    // 3D areas: the position in the world. 2D boxes: x, y (the fractions dropped).
    virtual void SetPosition(const TVec3& position) = 0;
    // 3D areas follow another visual (null: none); 2D boxes ignore it.
    virtual void AttachToVisual(CVisual* visual) { (void)visual; }

    // Registers the area for the frame when it comes on, unregisters it when it goes off.
    void SetEnabled(bool on);
    // Puts the area on a click layer: it moves before or behind the areas of its kind on other
    // layers (see kClickLayerLevel).
    void SetClickLayer(int32_t layer);
    int32_t ClickLayer() const { return clickLayer; }
    // Whether the area takes part in the frame.
    bool Enabled() const { return enabled != 0; }
    // Whether an event at this area goes past it to the interface manager's receivers.
    bool PassesThrough(const TItfEvent& event) const;
    // Whether drags that start on the area are its owner's (by the owner's kind, not for a
    // background).
    bool TakesDrags() const { return OwnerKindTakesDrags(ownerKind) && !background; }
    // Whether the area takes an event of this type and key itself (the inverse of PassesThrough).
    bool Accepts(const TItfEvent& event) const;

    // Who gets the area's events: the owner's node id and kind.
    int32_t OwnerId() const { return ownerId; }
    int32_t OwnerKind() const { return ownerKind; }
    // The manager that owns the area; null for one made alone.
    CItfInputMgr* Manager() const { return manager; }

    int32_t type = CA_2D_BOX;
    int32_t ownerId = -1;
    int32_t ownerKind = CA_OWNER_NONE;
    int32_t priority = kClickAreaPriority2D;
    float depth = 0.0f;
    int32_t dragButton = -1; // a key whose drags the area takes whatever its owner kind
    uint8_t deleted = 0;
    uint8_t projectionValid = 0;
    uint8_t enabled = 0;
    uint8_t selectable = 0; // box selection may take it
    uint8_t background = 0; // a screen's background: takes clicks and buttons, lets drags and the wheel by

protected:
    explicit CClickArea(int32_t areaType, int32_t areaPriority);

private:
    friend class CItfInputMgr;
    CItfInputMgr* manager = nullptr; // the manager that owns it; null for a free-standing area
    int32_t clickLayer = kClickLayerLevel;
    uint8_t inFrameVector = 0; // listed in the manager's frame vector
};

// The base of screen areas.
class CClickArea2D : public CClickArea
{
protected:
    using CClickArea::CClickArea;
};

// A screen rectangle, optionally narrowed by a filter node asked with MSG_CA_EXTRACHECK.
class CCA_2D_Box final : public CClickArea2D
{
public:
    CCA_2D_Box();

    // x <= px < x + w and y <= py < y + h, then the filter's answer when one is set.
    bool ContainsPoint(const TPointI& point) override;
    // The rectangle.
    void DrawDebugOutline(CDebugDrawMgr& debug) const override;
    // Moves the rectangle's corner to (x, y).
    void SetPosition(const TVec3& position) override;
    // The rectangle in pixels.
    void SetRect(int32_t x, int32_t y, int32_t w, int32_t h);
    TClickRect Rect() const { return {x, y, w, h}; }

    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t filterId = -1; // node asked whether a point inside the rectangle counts; -1 none
};

// What MSG_CA_EXTRACHECK carries: the point, and the filter's answer (0 refuses).
struct TClickAreaCheck
{
    int32_t x = 0, y = 0;
    uint8_t answer = 1;
};

// The base of areas that follow the 3D world.
class CClickArea3D : public CClickArea
{
public:
    // Drops its hold on the visual.
    ~CClickArea3D() override;
    bool Is3D() const override { return true; }
    void SetPosition(const TVec3& at) override;
    void AttachToVisual(CVisual* visual) override;
    // The depth of the visual it follows (of its own position without one).
    void FollowOwnerVisual() override;
    // The visual it follows, null when none or when the world deleted it.
    CVisual* Visual() const { return m_visual.Get(); }
    // Whether the followed visual was drawn in the previous frame (true without a visual).
    bool DrawnLastFrame() const;

    TVec3 position;
    uint32_t stamp = 0; // the camera stamp of the last projection

protected:
    using CClickArea::CClickArea;
    // A followed visual that is shown and was drawn last frame; true without one.
    bool VisualTakesPart() const;

    CGPointer_Visual m_visual;
    uint8_t m_followsVisual = 0;
};

// A box in the world (its transform applied to local extents), hit on the convex outline of its
// eight projected corners.
class CCA_3D_Box final : public CClickArea3D
{
public:
    CCA_3D_Box();

    // Inside the projection's bounding rectangle (half-open), then inside the corners' outline.
    bool ContainsPoint(const TPointI& point) override;
    // The bounding rectangle of the projection meets the rectangle, edges included.
    bool IntersectsRect(const TClickRect& rect) override;
    // A followed model takes its world matrix; the eight corners are projected.
    void Project() override;
    // The corners' outline, or the bounding rectangle before one was needed.
    void DrawDebugOutline(CDebugDrawMgr& debug) const override;
    // The transform's translation follows the position.
    void SetPosition(const TVec3& at) override;
    // A model visual also hands over its world matrix and its box.
    void AttachToVisual(CVisual* visual) override;
    // The local box the transform is applied to.
    void SetExtents(const TVec3& boxMin, const TVec3& boxMax);

    TMatrix4 transform = kIdentityMatrix;
    TVec3 localMin{-50.0f, -50.0f, 0.0f};
    TVec3 localMax{50.0f, 50.0f, 100.0f};
    TClickRect bounds;
    TPointI corners[8];
    TPointI outline[8]; // convex outline of the corners
    int32_t outlineCount = 0;
    uint8_t outlineValid = 0;

private:
    // Re-projects when needed; false when the box cannot be hit now.
    bool Prepare();
    // A model visual's world matrix and scaled box become the box's; other kinds change nothing.
    void TakeModelPlace(const CVisual& visual);
    void BuildOutline();
};

// A camera-facing picture: the rectangle the visual gives, with a sprite's transparent texels
// letting the cursor through.
class CCA_3D_Billboard final : public CClickArea3D
{
public:
    CCA_3D_Billboard();

    // Inside the rectangle (half-open) and, over a sprite, on a texel of alpha above 32.
    bool ContainsPoint(const TPointI& point) override;
    // The rectangle meets the rectangle, edges included.
    bool IntersectsRect(const TClickRect& rect) override;
    // The visual's screen rectangle {x0, y0, x1, y1} becomes x, y, w = x1 - x0 + 1, h = y1 - y0 + 1.
    void Project() override;
    // The rectangle.
    void DrawDebugOutline(CDebugDrawMgr& debug) const override;

    TClickRect rect;
};

// A triangle of the world (a visual's head triangle), hit on the triangle grown by 1.2.
class CCA_3D_Triangle final : public CClickArea3D
{
public:
    CCA_3D_Triangle();

    // Inside or on the projected triangle grown by 1.2 about its centroid.
    bool ContainsPoint(const TPointI& point) override;
    // The visual's three points are projected.
    void Project() override;
    // The grown triangle.
    void DrawDebugOutline(CDebugDrawMgr& debug) const override;
    // Triangles keep the depth they have.
    void FollowOwnerVisual() override {}

    TPointI points[3];
    TPointI grown[3];
    uint8_t grownValid = 0;
};

// Whether a point lies inside or on a convex polygon of either winding.
bool PointInConvexOutline(const TPointI* points, int32_t count, const TPointI& point);
