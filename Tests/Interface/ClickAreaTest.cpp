/*
 * Checks when a click area takes a point or an event, how areas rank by priority, and when their
 * cached projection is renewed. The table of hit cases drives one parameterised test: a row builds
 * its area, and a visual if it needs one, inside the running test, then asks ContainsPoint about a
 * single point. The fake view installs itself when constructed and uninstalls itself when
 * destroyed, so it has to exist before an area that projects is asked anything. The later tests
 * build their areas by hand, for rules that need several steps in order. The last one installs no
 * fake and reads the global frame clock instead.
 */
#include "Interface/ClickArea.h"
#include "Base/FrameClock.h"
#include "ClickAreaFakes.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Image.h"
#include "Graphics/TexAnim.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Interface/ItfEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

using TestSupport::CFakeClickAreaView;
using TestSupport::CFakeVisual;

namespace
{
// What a hit case builds: the area under test and the visual it follows, if any.
struct THitScene
{
    std::unique_ptr<CFakeVisual> visual;
    // Declared after the visual, so it is destroyed first and the visual outlives the area
    // attached to it.
    std::unique_ptr<CClickArea> area;
};

struct THitCase
{
    const char* name;
    // Building is deferred to the test body because the table is initialised before a fake view
    // exists. The view is passed in so that a row can set alphas before the area is asked.
    std::function<THitScene(CFakeClickAreaView&)> make;
    TPointI point;
    bool hit;
};

// The size is a width and a height, so the right and bottom edges lie outside: width 10 from x 0
// holds 0 to 9. No visual is made, and the scene's pointer stays null.
THitScene Box2D(int32_t x, int32_t y, int32_t w, int32_t h)
{
    THitScene scene;
    auto box = std::make_unique<CCA_2D_Box>();
    box->SetRect(x, y, w, h);
    scene.area = std::move(box);
    return scene;
}

// A 20 x 20 billboard at (100, 100) following a visual of the kind, drawn in the given frame.
THitScene Billboard(int32_t kind, uint32_t drawnFrame = 9, uint8_t visible = 1)
{
    THitScene scene;
    // The constructor stores its frame minus one, so adding one here makes lastPreparedFrame equal
    // drawnFrame. The fake view reports frame 10, which is why the default of 9 counts as drawn in
    // the frame before, while 8 and 10 do not.
    scene.visual = std::make_unique<CFakeVisual>(kind, drawnFrame + 1);
    scene.visual->rect[0] = 100;
    scene.visual->rect[1] = 100;
    // The rectangle holds inclusive corners, left, top, right, bottom: 100 to 119 is 20 pixels.
    scene.visual->rect[2] = 119;
    scene.visual->rect[3] = 119;
    scene.visual->visible = visible;
    scene.area = CClickArea::Create(CA_3D_BILLBOARD);
    scene.area->AttachToVisual(scene.visual.get());
    return scene;
}

// A triangle (0, 0), (30, 0), (0, 30): centroid (10, 10), grown to (-2, -2), (34, -2), (-2, 34).
THitScene Triangle()
{
    THitScene scene;
    scene.visual = std::make_unique<CFakeVisual>(VT_MOVEARROW);
    // Growing is about the centroid: 10 + (0 - 10) * 1.2 = -2 and 10 + (30 - 10) * 1.2 = 34. The
    // long edge then runs along x + y = 32, so (16, 16) lies on it and (17, 17) is past it. The z
    // of 1 keeps the corners in front of the fake camera.
    scene.visual->head[0] = {0, 0, 1};
    scene.visual->head[1] = {30, 0, 1};
    scene.visual->head[2] = {0, 30, 1};
    scene.area = CClickArea::Create(CA_3D_TRIANGLE);
    scene.area->AttachToVisual(scene.visual.get());
    return scene;
}

// A free box of 20 x 20 x 20 standing at (100, 100, z), turned by `yaw` about its position.
THitScene Box3D(float yaw, float z = 10.0f)
{
    THitScene scene;
    auto box = std::make_unique<CCA_3D_Box>();
    box->SetExtents({-10, -10, 0}, {10, 10, 20});
    // This replaces the whole matrix, so the position is set after it.
    box->transform = RotationMatrixZ(yaw);
    box->SetPosition({100, 100, z});
    scene.area = std::move(box);
    return scene;
}

// In the row near the integer limit, x + width would overflow an int32_t; the point is only 5 from
// the left edge, less than the width of 10, so it has to hit. For the box turned by 45 degrees the
// outline is a diamond reaching 14.14 from its centre: (91, 91) is 9 + 9 = 18 away along the axes
// and misses, though the bounding rectangle from about 86 to 114 holds it, while (100, 87) is 13
// away and hits.
const THitCase kHitCases[] = {
    {"2D box holds its left edge", [](auto&) { return Box2D(0, 0, 10, 10); }, {0, 5}, true},
    {"2D box of width 10 holds x 9", [](auto&) { return Box2D(0, 0, 10, 10); }, {9, 5}, true},
    {"2D box of width 10 leaves x 10", [](auto&) { return Box2D(0, 0, 10, 10); }, {10, 5}, false},
    {"2D box leaves its bottom edge", [](auto&) { return Box2D(0, 0, 10, 10); }, {5, 10}, false},
    {"2D box leaves a point above it", [](auto&) { return Box2D(0, 0, 10, 10); }, {5, -1}, false},
    {"2D box near the integer limit does not overflow",
     [](auto&) { return Box2D(INT32_MAX - 5, 0, 10, 10); },
     {INT32_MAX, 5},
     true},
    {"billboard sprite opaque under the point",
     [](auto& v)
     {
         // Alpha 33 is the lowest that stops the point, as 32 lets it through. The point at x 115
         // is 15 pixels into a width of 20, in the right half.
         v.rightAlpha = 33;
         return Billboard(VT_SPRITE2D);
     },
     {115, 110},
     true},
    {"billboard sprite of alpha 32 lets the point through",
     [](auto& v)
     {
         v.leftAlpha = 32;
         return Billboard(VT_SPRITE2D);
     },
     {105, 110},
     false},
    {"billboard of another kind hits on its rectangle",
     [](auto& v)
     {
         // The sprite alpha is clear here, yet the hit stands, because the texel matters for a
         // sprite and not for this kind.
         v.leftAlpha = 0;
         return Billboard(VT_BAR2D);
     },
     {105, 110},
     true},
    {"billboard holds its last pixel", [](auto&) { return Billboard(VT_BAR2D); }, {119, 119}, true},
    {"billboard leaves the pixel after", [](auto&) { return Billboard(VT_BAR2D); }, {120, 110}, false},
    {"billboard not drawn last frame", [](auto&) { return Billboard(VT_BAR2D, 8); }, {110, 110}, false},
    {"billboard drawn this frame only", [](auto&) { return Billboard(VT_BAR2D, 10); }, {110, 110}, false},
    {"billboard of a hidden visual", [](auto&) { return Billboard(VT_BAR2D, 9, 0); }, {110, 110}, false},
    {"billboard whose visual is gone",
     [](auto&)
     {
         THitScene scene = Billboard(VT_BAR2D);
         // The area stays attached while its visual is destroyed; it has to notice this and report
         // no hit rather than read the dead object.
         scene.visual.reset();
         return scene;
     },
     {110, 110},
     false},
    {"billboard of an empty rectangle",
     [](auto&)
     {
         THitScene scene = Billboard(VT_BAR2D);
         // A right corner one below the left, 99 against 100, makes the width 0.
         scene.visual->rect[2] = 99;
         return scene;
     },
     {100, 100},
     false},
    {"triangle inside", [](auto&) { return Triangle(); }, {5, 5}, true},
    {"triangle grown by 1.2 takes a point outside the drawn one", [](auto&) { return Triangle(); }, {-1, -1}, true},
    {"triangle grown holds its long edge", [](auto&) { return Triangle(); }, {16, 16}, true},
    {"triangle grown leaves a point past it", [](auto&) { return Triangle(); }, {17, 17}, false},
    {"triangle grown leaves a point past its corner", [](auto&) { return Triangle(); }, {-3, -3}, false},
    {"triangle not drawn last frame",
     [](auto&)
     {
         THitScene scene = Triangle();
         scene.visual->lastPreparedFrame = 3;
         return scene;
     },
     {5, 5},
     false},
    {"box holds its centre", [](auto&) { return Box3D(0.0f); }, {100, 100}, true},
    {"box holds its far corner", [](auto&) { return Box3D(0.0f); }, {110, 110}, true},
    {"box leaves the pixel past its edge", [](auto&) { return Box3D(0.0f); }, {111, 100}, false},
    {"turned box: its outline, not its bounding rectangle", [](auto&) { return Box3D(0.7853982f); }, {91, 91}, false},
    {"turned box holds a point of its outline", [](auto&) { return Box3D(0.7853982f); }, {100, 87}, true},
    {"box behind the camera", [](auto&) { return Box3D(0.0f, -30.0f); }, {100, 100}, false},
};

class ClickAreaHits : public testing::TestWithParam<THitCase>
{
protected:
    // GoogleTest makes a new fixture for each row, so an alpha changed by one row does not reach
    // the next.
    CFakeClickAreaView m_view;
};

TEST_P(ClickAreaHits, ContainsPointAsTheCaseSays)
{
    const THitCase& c = GetParam();
    // Runs before the hit check, since the row may change the view as it builds the scene.
    THitScene scene = c.make(m_view);
    EXPECT_EQ(scene.area->ContainsPoint(c.point), c.hit) << c.name;
}

// GoogleTest allows only letters, digits and underscores in these names and needs them unique.
// Spaces and punctuation are dropped, so two rows must differ in more than those.
INSTANTIATE_TEST_SUITE_P(Table, ClickAreaHits, testing::ValuesIn(kHitCases),
                         [](const testing::TestParamInfo<THitCase>& info)
                         {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });
} // namespace

TEST(ClickArea, FactoryMakesTheFourKindsWithTheirPrioritiesAndNothingElse)
{
    struct
    {
        int32_t type;
        int32_t priority;
        bool is3D;
        const char* name;
    } const kinds[] = {
        {CA_2D_BOX, 0, false, "2D_BOX"},
        {CA_3D_BOX, 1000, true, "3D_BOX"},
        {CA_3D_BILLBOARD, 1010, true, "3D_BILLBOARD"},
        {CA_3D_TRIANGLE, 1000, true, "3D_TRIANGLE"},
    };
    for (const auto& kind : kinds)
    {
        std::unique_ptr<CClickArea> area = CClickArea::Create(kind.type);
        // ASSERT stops the test here, before a null area is dereferenced below.
        ASSERT_NE(area, nullptr) << kind.name;
        EXPECT_EQ(area->GetType(), kind.type);
        EXPECT_EQ(area->priority, kind.priority) << kind.name;
        EXPECT_EQ(area->Is3D(), kind.is3D) << kind.name;
        EXPECT_STREQ(ClickAreaTypeName(kind.type), kind.name);
        EXPECT_EQ(area->ownerId, -1);
        EXPECT_EQ(area->enabled, 0);
    }
    // An unknown type gives a null pointer, not a default area, so callers have to check the
    // result.
    EXPECT_EQ(CClickArea::Create(4), nullptr);
    EXPECT_EQ(CClickArea::Create(-1), nullptr);
    EXPECT_STREQ(ClickAreaTypeName(4), "<UNKNOWN>");
}

// The click layers of the aspects order the areas of a kind (the units' layer 3 level with the
// kind, one step per layer), never so far that a box would pass a billboard; a new layer replaces
// the old one.
TEST(ClickArea, AClickLayerMovesAnAreaAmongItsKindButNotPastTheNextKind)
{
    struct
    {
        int32_t type;
        int32_t layer;
        int32_t priority;
    } const cases[] = {
        {CA_3D_BOX, 3, 1000},       {CA_3D_BOX, 1, 998},        {CA_3D_BOX, 5, 1002},
        {CA_3D_BOX, 0, 997},        {CA_3D_BOX, 40, 1004},      {CA_3D_BOX, -40, 996},
        {CA_3D_BILLBOARD, 1, 1008}, {CA_3D_BILLBOARD, 4, 1011}, {CA_2D_BOX, 4, 1},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CClickArea> area = CClickArea::Create(c.type);
        area->SetClickLayer(c.layer);
        EXPECT_EQ(area->priority, c.priority) << "type " << c.type << " layer " << c.layer;
        EXPECT_EQ(area->ClickLayer(), c.layer);
    }
    std::unique_ptr<CClickArea> lowBillboard = CClickArea::Create(CA_3D_BILLBOARD);
    std::unique_ptr<CClickArea> highBox = CClickArea::Create(CA_3D_BOX);
    lowBillboard->SetClickLayer(-100);
    highBox->SetClickLayer(100);
    // At the limits this is 1010 - 4 = 1006 against 1000 + 4 = 1004.
    EXPECT_GT(lowBillboard->priority, highBox->priority) << "billboards stay over boxes";

    std::unique_ptr<CClickArea> moved = CClickArea::Create(CA_3D_BOX);
    moved->SetClickLayer(5);
    moved->SetClickLayer(1);
    // The step is taken from the kind's base; added to the priority left by layer 5 it would give
    // 1002 - 2 = 1000.
    EXPECT_EQ(moved->priority, 998) << "the second layer replaces the first";
}

// A world area lets the wheel through, and also the start and course of a drag unless the event's
// key is its own dragButton; with -1 no key in these rows matches. Clicks, moves and the final
// drag stay with it. An element's area keeps the events tried here.
TEST(ClickArea, PassThroughFollowsTheOwnerKindAndTheDragButton)
{
    struct
    {
        int32_t ownerKind;
        int32_t dragButton;
        int32_t type;
        int32_t key;
        bool passes;
    } const cases[] = {
        {CA_OWNER_WORLD, -1, UIE_MOUSE_IN, 0, false},
        {CA_OWNER_WORLD, -1, UIE_MOUSE_MOVE, 0, false},
        {CA_OWNER_WORLD, -1, UIE_MOUSE_START_DRAG, 146, true},
        {CA_OWNER_WORLD, -1, UIE_MOUSE_DRAG, 146, true},
        {CA_OWNER_WORLD, 146, UIE_MOUSE_START_DRAG, 146, false},
        {CA_OWNER_WORLD, 146, UIE_MOUSE_DRAG, 147, true},
        {CA_OWNER_WORLD, -1, UIE_MOUSE_WHEEL, 0, true},
        {CA_OWNER_WORLD, -1, UIE_MOUSE_CLICK, 146, false},
        {CA_OWNER_WORLD, -1, UIE_MOUSE_FINAL_DRAG, 146, false},
        {CA_OWNER_ELEMENT, -1, UIE_MOUSE_START_DRAG, 146, false},
        {CA_OWNER_ELEMENT, -1, UIE_MOUSE_WHEEL, 0, false},
        {CA_OWNER_ELEMENT, -1, UIE_KEY_DOWN, 146, false},
    };
    for (const auto& c : cases)
    {
        CCA_2D_Box area;
        area.ownerKind = c.ownerKind;
        area.dragButton = c.dragButton;
        TItfEvent event;
        event.type = c.type;
        event.key = c.key;
        EXPECT_EQ(area.PassesThrough(event), c.passes)
            << "kind " << c.ownerKind << " drag button " << c.dragButton << " " << ItfEventName(c.type);
        // Accepts has to be the exact opposite of PassesThrough.
        EXPECT_NE(area.Accepts(event), c.passes);
    }
}

TEST(ClickArea, FreeBoxReprojectsOnlyWhenTheCameraChanged)
{
    CFakeClickAreaView view;
    auto box = std::make_unique<CCA_3D_Box>();
    box->SetExtents({-10, -10, 0}, {10, 10, 20});
    box->SetPosition({100, 100, 10});
    EXPECT_TRUE(box->ContainsPoint({100, 100}));

    // The view moved, but the camera stamp did not: the old projection stands.
    view.offsetX = 50;
    EXPECT_TRUE(box->ContainsPoint({100, 100}));
    EXPECT_FALSE(box->ContainsPoint({150, 100}));

    // A new stamp makes the cached outline stale. With the offset of 50 the box now spans x 140 to
    // 160 instead of 90 to 110.
    ++view.stamp;
    EXPECT_FALSE(box->ContainsPoint({100, 100}));
    EXPECT_TRUE(box->ContainsPoint({150, 100}));
}

TEST(ClickArea, BoxFollowingAModelTakesItsMatrixAndBoxAndItsDepth)
{
    CFakeClickAreaView view;
    CFakeVisual model(VT_OBJ3D);
    model.position = {200, 50, 7};
    model.world = TranslationMatrix(200, 50, 7);
    std::unique_ptr<CClickArea> area = CClickArea::Create(CA_3D_BOX);
    area->AttachToVisual(&model);
    // The fake visual has no box of its own: the default extents stand, moved with the model.
    EXPECT_TRUE(area->ContainsPoint({200, 50}));
    // The depth is refreshed by this call; the fake view returns z as the depth, hence 7.
    area->FollowOwnerVisual();
    EXPECT_FLOAT_EQ(area->depth, 7.0f);

    // Only the world matrix changes, neither the position nor the camera stamp, so an attached box
    // must renew its projection when the model moves, not just when the camera does.
    model.world = TranslationMatrix(400, 50, 7);
    EXPECT_FALSE(area->ContainsPoint({200, 50}));
    EXPECT_TRUE(area->ContainsPoint({400, 50}));

    model.visible = 0;
    EXPECT_FALSE(area->ContainsPoint({400, 50}));
}

TEST(ClickArea, RectanglesMeetWithTheirEdgesIncluded)
{
    CFakeClickAreaView view;
    THitScene billboard = Billboard(VT_BAR2D);
    // The billboard spans 100 .. 120 for this test (x + width included).
    EXPECT_TRUE(billboard.area->IntersectsRect({120, 120, 5, 5}));
    EXPECT_TRUE(billboard.area->IntersectsRect({90, 90, 10, 10}));
    EXPECT_FALSE(billboard.area->IntersectsRect({121, 100, 5, 5}));
    EXPECT_FALSE(billboard.area->IntersectsRect({90, 90, 9, 9}));

    THitScene box = Box3D(0.0f);
    // The box covers pixels 90 to 110, so its inclusive far edge is 111.
    EXPECT_TRUE(box.area->IntersectsRect({111, 111, 3, 3}));
    EXPECT_FALSE(box.area->IntersectsRect({112, 100, 3, 3}));

    CCA_2D_Box plain;
    plain.SetRect(0, 0, 10, 10);
    // A 2D box does not answer rectangle queries, even for its own rectangle.
    EXPECT_FALSE(plain.IntersectsRect({0, 0, 10, 10}));
}

TEST(ClickArea, OutlinesAreDrawnInTheDebugOverlay)
{
    CFakeClickAreaView view;
    CDebugDrawMgr debug;
    CCA_2D_Box box;
    box.SetRect(1, 2, 3, 4);
    box.DrawDebugOutline(debug);
    EXPECT_EQ(debug.Lines2D().size(), 4u);

    THitScene turned = Box3D(0.7853982f);
    ASSERT_TRUE(turned.area->ContainsPoint({100, 100}));
    // Removes the four lines of the first box, which would otherwise satisfy the count below by
    // themselves.
    debug.ClearFrame();
    turned.area->DrawDebugOutline(debug);
    EXPECT_GE(debug.Lines2D().size(), 4u);
}

// The program's view reads a sprite's texel from the CPU copy of its texture block, at the
// picture's place in the block: a billboard over a sprite whose picture is clear on its left half
// and opaque on its right takes the cursor only on the right.
TEST(ClickArea, ProgramViewReadsASpritesTexelsFromItsBlocksCopy)
{
    TTexBlock block;
    block.image = std::make_unique<TImage>();
    block.image->Allocate(8, 4, 0xFF000000);
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 4; column < 6; ++column)
            block.image->pixels[row * 8 + column] = 0x20FFFFFF; // alpha 32: clear
    TTexEntry entry;
    entry.block = &block;
    // A picture u maps to u0 + u * du in the block: 0.75 becomes 0.875, which is column 7 of 8 and
    // opaque.
    entry.u0 = 0.5f; // the picture is the block's right half
    entry.du = 0.5f;
    entry.dv = 1.0f;
    CVI_Sprite2D sprite;
    sprite.typeCode = VT_SPRITE2D;
    sprite.picture = std::make_unique<TTexAnim>();
    // The frame keeps the address of the local entry, which in turn points to the block, so both
    // must outlive the picture.
    sprite.picture->frames.push_back({&entry, 0});
    sprite.picture->sequenceLength = 1;
    const int32_t rect[4] = {100, 100, 139, 119};
    std::copy(rect, rect + 4, sprite.screenRect);

    // The clock is global, so it is put back at the end for other tests. The checks between are
    // EXPECT, which carry on after a failure, so the restore is still reached.
    const TFrameClock saved = g_frameClock;
    g_frameClock.frameNumber = 7;
    sprite.lastPreparedFrame = 6;
    std::unique_ptr<CClickArea> area = CClickArea::Create(CA_3D_BILLBOARD);
    area->AttachToVisual(&sprite);
    // 5 pixels into a width of 40 is u of about 0.125, which falls in block column 4, where alpha
    // is 32.
    EXPECT_FALSE(area->ContainsPoint({105, 110})) << "the clear half";
    EXPECT_TRUE(area->ContainsPoint({135, 110})) << "the opaque half";
    EXPECT_EQ(ClickAreaView().SpriteAlpha(sprite, 0.75f, 0.5f), 255u);
    // The sprite was prepared in frame 6, but the frame before this one is 8, so the same opaque
    // point no longer hits.
    g_frameClock.frameNumber = 9;
    EXPECT_FALSE(area->ContainsPoint({135, 110})) << "not drawn in the frame before";
    g_frameClock = saved;
    sprite.picture.reset();
}
