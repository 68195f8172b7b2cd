// The object kinds with a started graphics manager (model manager, texture blocks, the camera
// that feeds the screen projection), the world drawing through the recording device.
#include "../Graphics/GraphicsFixture.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "RecordingWorldDevice.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace WorldTest;

namespace
{
class ObjectKindsOnDevice : public GraphicsTest::CGraphicsMgrTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the world is built on the camera of the graphics manager that the
        // base class starts.
        CGraphicsMgrTest::SetUp();
        m_world = std::make_unique<CGRWorld>(m_recorder, *m_graphics->Camera(), m_setup);
        LookFrom({0.0f, -5000.0f, 1000.0f});
    }
    void TearDown() override
    {
        // The world goes before the base class shuts down the manager whose camera it was given.
        m_world.reset();
        g_frameClock = TFrameClock{};
        CGraphicsMgrTest::TearDown();
    }

    // The camera at a point looking along +y, level.
    void LookFrom(const TVec3& eye)
    {
        m_graphics->Camera()->SetFromVectors(eye, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }

    static TAspect SpriteAspect(bool alphaSort = false)
    {
        TAspect aspect;
        // One size is enough for CreateSprite2D to succeed; an aspect with none is refused.
        aspect.sizeWorld[0] = 200.0f;
        aspect.scale = 0.0005f; // the camera's zoom factor grows sprites a thousandfold up here
        aspect.alphaSort = alphaSort;
        return aspect;
    }

    CSetup m_setup;
    CRecordingWorldDevice m_recorder;
    // Declared after the set-up and the recorder it is built on, so it would also be destroyed
    // before them.
    std::unique_ptr<CGRWorld> m_world;
};
} // namespace

TEST_F(ObjectKindsOnDevice, SpritesOfOneTextureBlockShareABlockAndADrawPerPass)
{
    // Starting at -1 shows that the factory writes its result on success too, where 0 is expected.
    int results[3] = {-1, -1, -1};
    CVI_Sprite2D* a = m_world->CreateSprite2D(SpriteAspect(), "PINKY", "PINKY", &results[0]);
    CVI_Sprite2D* b = m_world->CreateSprite2D(SpriteAspect(), "PINKY", "PINKY", &results[1]);
    CVI_Sprite2D* sorted = m_world->CreateSprite2D(SpriteAspect(true), "PINKY", "PINKY", &results[2]);
    EXPECT_EQ(results[0] + results[1] + results[2], 0);
    ASSERT_NE(a->drawBlock, nullptr);
    EXPECT_EQ(a->drawBlock->type, GRWDB_SPRITES);
    EXPECT_EQ(a->drawBlock, b->drawBlock);
    // Alpha sorting moves the sprite to another pass, and a block serves one pass only, so the
    // same texture block still leads to a second draw block.
    EXPECT_EQ(sorted->pass, PASS_MAIN_ALPHA);
    EXPECT_NE(sorted->drawBlock, a->drawBlock);

    // The sorted sprite is left unprepared; the draw below must count the two that were queued in
    // this block.
    a->PrepareRender();
    b->PrepareRender();
    a->drawBlock->Draw(m_recorder);
    // The first draw makes the vertex buffer, then both sprites go out in a single call with four
    // vertices each.
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{"sprite buffer 12288", "sprites 2"}));
    // Grey vertices of full alpha, each picture corner where it stands.
    ASSERT_EQ(m_recorder.spriteVertices.size(), 8u);
    EXPECT_EQ(m_recorder.spriteVertices[0].colour, 0xFF7F7F7Fu);
    // The corners go round the quad (bottom-right, bottom-left, top-left, top-right), so the shared
    // quad indices (0, 1, 2) (0, 2, 3) cover it: each corner shares one picture coordinate with the
    // next one and none with the opposite one.
    const std::vector<TSpriteVertex>& v = m_recorder.spriteVertices;
    EXPECT_FLOAT_EQ(v[1].z, v[0].z);
    EXPECT_GT(v[2].z, v[0].z);
    EXPECT_FLOAT_EQ(v[3].z, v[2].z);
    for (int i = 0; i < 4; ++i)
    {
        // Here `a` is a vertex and hides the sprite of the same name above.
        const TSpriteVertex& a = v[i];
        const TSpriteVertex& next = v[(i + 1) % 4];
        const TSpriteVertex& opposite = v[(i + 2) % 4];
        EXPECT_TRUE(a.u == next.u || a.v == next.v) << "corner " << i;
        EXPECT_TRUE(a.u != opposite.u && a.v != opposite.v) << "corner " << i;
    }
}

TEST_F(ObjectKindsOnDevice, ASpriteWithoutSizeOrPictureFails)
{
    TAspect noSize;
    // Starts at the success value, so the 1 expected after the first refusal must have been
    // written by the factory.
    int result = 0;
    m_world->CreateSprite2D(noSize, "PINKY", "PINKY", &result);
    EXPECT_EQ(result, 1);
    m_world->CreateSprite2D(SpriteAspect(), "PINKY", nullptr, &result);
    EXPECT_EQ(result, 1);
}

TEST_F(ObjectKindsOnDevice, ASpriteWithACornerBehindTheCameraHasNoScreenRectangle)
{
    CVI_Sprite2D* sprite = m_world->CreateSprite2D(SpriteAspect(), "PINKY", "PINKY", nullptr);
    TSpriteVertex vertices[4];
    // The screen rectangle is asked for after the vertices are written, here and again once the
    // sprite has moved.
    sprite->WriteVertices(vertices);
    const int32_t* inFront = sprite->GetScreenRect();
    EXPECT_GE(inFront[0], 0);
    EXPECT_LT(inFront[0], inFront[2]);
    EXPECT_LT(inFront[1], inFront[3]);

    // The camera stands at y = -5000 and looks along +y, so this point lies 4000 units behind it.
    sprite->SetPosition({0.0f, -9000.0f, 0.0f});
    sprite->WriteVertices(vertices);
    const int32_t* behind = sprite->GetScreenRect();
    // Four times -1 stands for no rectangle, which cannot be mistaken for the one in front, whose
    // left edge is at least 0.
    EXPECT_EQ(std::vector<int32_t>(behind, behind + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
}

// The expected pixel sizes are 0.7 of the given ones, cut to whole pixels: 40 becomes 28, and 6
// becomes 4.2 and then 4. The filled width is cut as well: a quarter of 7 is 1.75, so 1 pixel is
// filled.
TEST_F(ObjectKindsOnDevice, BarsLieAboveTheirPointInWholePixels)
{
    struct TBarCase
    {
        float value, width2D, height2D;
        uint8_t stacked;
        int w, h, filled; // what the bar becomes in pixels
    };
    struct TCase
    {
        const char* name;
        std::vector<TBarCase> bars;
    } cases[] = {
        {"one full bar", {{1.0f, 40.0f, 6.0f, 0, 28, 4, 28}}},
        {"half full", {{0.5f, 40.0f, 6.0f, 0, 28, 4, 14}}},
        {"a quarter of a small bar", {{0.25f, 10.0f, 10.0f, 0, 7, 7, 1}}},
        {"two bars, the first on top", {{1.0f, 40.0f, 6.0f, 0, 28, 4, 28}, {0.0f, 20.0f, 10.0f, 0, 14, 7, 0}}},
        {"two bars, the first stacked", {{1.0f, 40.0f, 6.0f, 1, 28, 4, 28}, {0.5f, 20.0f, 10.0f, 0, 14, 7, 7}}},
    };
    const TVec3 point{120.0f, 0.0f, 200.0f};
    float ax = 0, ay = 0;
    ASSERT_TRUE(m_graphics->WorldToScreenF(point, ax, ay));
    // Adding a half before the floor rounds the projected point to the nearest pixel. The bars
    // start at x0 and extend to the right; they are not centred on the point.
    const float x0 = std::floor(ax + 0.5f), anchorY = std::floor(ay + 0.5f);
    for (const TCase& c : cases)
    {
        CVI_Bar2D* bars = m_world->CreateBar2D(nullptr);
        bars->SetPosition(point);
        for (const TBarCase& b : c.bars)
        {
            TBarDesc desc;
            desc.value = b.value;
            desc.width2D = b.width2D;
            desc.height2D = b.height2D;
            desc.stacked = b.stacked;
            ASSERT_TRUE(bars->AddBar(desc, 0));
        }
        // Each bar takes eight fill vertices, the first four for its empty part and the next four
        // for its filled part, and four more for its outline.
        std::vector<TBarVertex> fill(c.bars.size() * 8), outline(c.bars.size() * 4);
        bars->WriteVertices(fill.data(), outline.data());
        // Laid from the last bar to the first, each above the last unless stacked.
        float top = anchorY;
        // Starts inside out, so the first bar's outline replaces all four sides.
        float rect[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        // Testing before the decrement lets the unsigned index run down to 0 and stop without
        // wrapping round.
        for (size_t n = c.bars.size(); n-- > 0;)
        {
            const TBarCase& b = c.bars[n];
            // With heights 4 and 7, the last bar's top is 7 above the anchor and the first one's
            // 11. If the first is stacked it keeps the top at 7 and lies over the last one.
            if (!b.stacked)
                top -= static_cast<float>(b.h);
            const TBarVertex* f = &fill[n * 8];
            const TBarVertex* o = &outline[n * 4];
            // The empty part starts one pixel after the filled one: a half full bar of 28 is
            // filled from x0 to x0 + 14 and empty from x0 + 15 to x0 + 28. In a full bar the left
            // edge lands past the right one.
            EXPECT_FLOAT_EQ(f[0].x, x0 + static_cast<float>(b.filled) + 1.0f) << c.name << " empty part left";
            EXPECT_FLOAT_EQ(f[1].x, x0 + static_cast<float>(b.w)) << c.name << " empty part right";
            EXPECT_FLOAT_EQ(f[4].x, x0) << c.name << " filled part left";
            EXPECT_FLOAT_EQ(f[5].x, x0 + static_cast<float>(b.filled)) << c.name << " filled part right";
            EXPECT_FLOAT_EQ(f[4].y, top) << c.name << " top";
            EXPECT_FLOAT_EQ(f[6].y, top + static_cast<float>(b.h)) << c.name << " bottom";
            // The outline runs one pixel outside the bar on each side.
            EXPECT_FLOAT_EQ(o[0].x, x0 - 1.0f) << c.name;
            EXPECT_FLOAT_EQ(o[0].y, top - 1.0f) << c.name;
            EXPECT_FLOAT_EQ(o[2].x, x0 + static_cast<float>(b.w) + 1.0f) << c.name;
            EXPECT_FLOAT_EQ(o[2].y, top + static_cast<float>(b.h) + 1.0f) << c.name;
            // The visual's screen rectangle encloses the outlines of all its bars, not just their
            // fills.
            rect[0] = std::min(rect[0], x0 - 1.0f);
            rect[1] = std::min(rect[1], top - 1.0f);
            rect[2] = std::max(rect[2], x0 + static_cast<float>(b.w) + 1.0f);
            rect[3] = std::max(rect[3], top + static_cast<float>(b.h) + 1.0f);
        }
        const int32_t* screen = bars->GetScreenRect();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(screen[i], static_cast<int32_t>(rect[i])) << c.name << " rectangle " << i;
    }
}

TEST_F(ObjectKindsOnDevice, BarsBeyondTheRoomRebuildTheBuffersOnceAndKeepThem)
{
    // Plays one frame with the given number of bars, up to three to a visual, and returns the
    // calls its draw made. For 1025 bars that is 341 visuals of three and one of two.
    auto frame = [&](uint32_t totalBars)
    {
        std::vector<CVI_Bar2D*> made;
        for (uint32_t left = totalBars; left > 0;)
        {
            CVI_Bar2D* bars = m_world->CreateBar2D(nullptr);
            for (uint32_t k = 0; k < 3 && left > 0; ++k, --left)
                bars->AddBar(TBarDesc{}, 0);
            made.push_back(bars);
        }
        for (CVI_Bar2D* bars : made)
            bars->PrepareRender();
        m_recorder.calls.clear();
        // The visuals share one block, so drawing the first one's block draws the bars of all of
        // them.
        made.front()->drawBlock->Draw(m_recorder);
        // Killed only after the draw, since the block's queue refers to them, and then swept so
        // the next frame starts without them.
        for (CVI_Bar2D* bars : made)
            KillVisual(bars);
        m_world->SweepDeadVisuals();
        return m_recorder.calls;
    };
    // The first draw makes room for 1024 bars though it has one. One bar too many rebuilds the
    // buffers for exactly 1025, and the small frame after it makes no buffer call, so the larger
    // room is kept.
    EXPECT_EQ(frame(1), (std::vector<std::string>{"bar buffers 1024", "bars 1"}));
    EXPECT_EQ(frame(1025), (std::vector<std::string>{"bar buffers 1025", "bars 1025"}));
    EXPECT_EQ(frame(10), std::vector<std::string>{"bars 10"});
    EXPECT_FALSE(m_world->CreateBar2D(nullptr)->AddBar(TBarDesc{}, 0) &&
                 m_world->Pass(PASS_BARS).members.back()->typeCode != VT_BAR2D);
}

TEST_F(ObjectKindsOnDevice, AnEmptySimpleModelNameTakes070Simple)
{
    CVI_Obj3D* plain = m_world->CreateObj3D("Tank");
    ASSERT_NE(plain->simpleModel, nullptr);
    EXPECT_STREQ(plain->simpleModel->name.text, "070_SIMPLE");
    EXPECT_STREQ(plain->mainModel->name.text, "TANK");
    TAspect aspect;
    aspect.model = MakeNameKey("Tank");
    aspect.modelSimple = MakeNameKey("Crate");
    CVI_Obj3D* own = m_world->CreateObj3DEx(aspect, nullptr, nullptr, nullptr);
    EXPECT_STREQ(own->simpleModel->name.text, "CRATE");
    EXPECT_EQ(own->mainModel, plain->mainModel); // shared through the model manager
    // Both visuals hold the one loaded model, and each holding is counted.
    EXPECT_EQ(own->mainModel->refCount, 2);
}

TEST_F(ObjectKindsOnDevice, TheLowDetailModelTakesOverBeyond5000Units)
{
    struct TCase
    {
        const char* low;
        float distance;
        bool lowShown;
    } cases[] = {{"TankLow", 4990.0f, false}, {"TankLow", 5010.0f, true}, {nullptr, 20000.0f, false}};
    // The camera moves while the visual stays at the origin, 10 units to either side of the limit.
    // The last case has no low-detail model, so even at 20000 units the main one stays.
    for (const TCase& c : cases)
    {
        TAspect aspect;
        aspect.model = MakeNameKey("Tank");
        CVI_Obj3D* visual = m_world->CreateObj3DEx(aspect, nullptr, c.low, nullptr);
        LookFrom({0.0f, -c.distance, 0.0f});
        visual->Update();
        // Update makes the choice. The test for null is there so that a visual without a
        // low-detail model can never count as showing one.
        EXPECT_EQ(visual->CurrentModel() == visual->lowDetailModel && visual->lowDetailModel, c.lowShown) << c.distance;
        // The instance has to switch along with the model, as it keeps separate state for each of
        // the two.
        EXPECT_EQ(visual->instance->current, c.lowShown ? &visual->instance->lowDetail : &visual->instance->main);
    }
}

TEST_F(ObjectKindsOnDevice, AFlaggedModelBeyond7250UnitsIsCulledWithoutSkinningOrShadow)
{
    m_setup.profile.shadows = 1;
    // A number that a visual which was never animated does not carry, so lastAnimatedFrame equals
    // it only if Update animated the visual in this frame.
    g_frameClock.frameNumber = 7;
    struct TCase
    {
        float distance;
        bool culled;
    } cases[] = {{7000.0f, false}, {7500.0f, true}};
    for (const TCase& c : cases)
    {
        TAspect aspect;
        aspect.model = MakeNameKey("Tank");
        aspect.shadow = ASPECT_SHADOW_ON;
        CVI_Obj3D* visual = m_world->CreateObj3DEx(aspect, nullptr, nullptr, nullptr);
        visual->flagC = 1;
        visual->animCtrl = std::make_unique<TAnimCtrl>();
        std::vector<CVisual*>& shadows = m_world->Pass(PASS_SHADOW).selfDrawn;
        // The list belongs to the world and still holds the shadow queued by the case before.
        shadows.clear();
        LookFrom({0.0f, -c.distance, 0.0f});
        visual->Update();
        // The two distances lie 250 units either side of the limit. A culled visual must skip both
        // the animation and the queuing of its shadow.
        EXPECT_EQ(visual->culled, c.culled ? 1 : 0) << c.distance;
        EXPECT_EQ(visual->lastAnimatedFrame == 7u, !c.culled) << c.distance;
        EXPECT_EQ(shadows.size(), c.culled ? 0u : 1u) << c.distance;
    }
}

TEST_F(ObjectKindsOnDevice, AShadowTextureIsDrawnAgainOnlyWhenWhatItShowsChanged)
{
    // The model's box reaches 58 units from its origin and its shadow texture is 32 texels over
    // 200 units: what moves a silhouette point by half a texel (3.125 units) or more is drawn
    // anew; what moves it less, or only moves the model, keeps the texture, whose patch follows
    // the model. A frame out of view gives the target back to the pool.
    m_setup.profile.shadows = 1;
    TAspect aspect;
    aspect.model = MakeNameKey("Tank");
    aspect.shadow = ASPECT_SHADOW_ON;
    aspect.shadowSize = 200.0f;
    CVI_Obj3D* visual = m_world->CreateObj3DEx(aspect, nullptr, "TankLow", nullptr);
    ASSERT_NE(visual->mainModel, nullptr);
    // The box is a corner and a size, so it spans -30 to 30 in x and y and 0 to 40 in z. Its
    // farthest corner is the root of 900 + 900 + 1600, about 58 units, from the origin.
    visual->mainModel->box = {{-30.0f, -30.0f, 0.0f}, {60.0f, 60.0f, 40.0f}};
    // Gives the instance a bone 1 for the bone case below to move.
    visual->instance->main.bones.resize(2);
    ASSERT_EQ(visual->instance->shadowTexSize, 32);
    const TVec3 sun = Vec3Normalized({-0.4f, -0.5f, -0.75f});
    m_world->lightDirection = sun;
    CRenderTargetPool& pool = *m_graphics->RenderTargets();
    uint32_t frame = 0;
    // Each call is a new frame with an empty shadow queue. A visual out of view gets no Update,
    // yet the world still renders, which is when the unused target can go back to the pool.
    auto Frame = [&](bool inView)
    {
        g_frameClock.frameNumber = ++frame;
        m_world->Pass(PASS_SHADOW).selfDrawn.clear();
        if (inView)
            visual->Update();
        m_world->Render();
    };
    // Turns the light about the vertical axis, so its slope and its unit length stay as they were.
    auto TurnLight = [&](float radians)
    {
        const float c = std::cos(radians), s = std::sin(radians);
        const TVec3 d = m_world->lightDirection;
        m_world->lightDirection = {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
    };
    // The cases run in order on one visual and their changes add up, so moving or removing a case
    // alters the starting point of those after it.
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } cases[] = {
        {"standing", [] {}, false},
        {"moving 300 units",
         [&] {
             visual->SetPosition(Vec3Add(visual->position, {300.0f, 0.0f, 0.0f}));
         },
         false},
        {"the light turning a tenth of a degree", [&] { TurnLight(0.0017f); }, false},
        {"the light turning two degrees", [&] { TurnLight(0.035f); }, true},
        {"turning a tenth of a degree",
         [&] {
             visual->SetPosDir(visual->position, {0.0f, 0.0f, 0.0017f});
         },
         false},
        {"turning ten degrees",
         [&] {
             visual->SetPosDir(visual->position, {0.0f, 0.0f, 0.17f});
         },
         true},
        {"a bone moving 10 units", [&] { visual->instance->main.bones[1].final.At(3, 2) += 10.0f; }, true},
        {"growing by half", [&] { visual->SetScale(1.5f); }, true},
        {"the low-detail model taking over",
         [&] {
             // About 6090 units from the visual, beyond the 5000 at which the low-detail model
             // takes over; the first view is only some 2060 away.
             LookFrom({0.0f, -6000.0f, 1000.0f});
         },
         true},
        {"a frame out of view", [&] { Frame(false); }, true},
    };
    LookFrom({0.0f, -2000.0f, 500.0f});
    // The first frame always has to draw the texture, and this gives the cases one to keep.
    Frame(true);
    ASSERT_EQ(visual->shadow.Draws(), 1u);
    ASSERT_EQ(visual->shadowReady, 1);
    for (const auto& c : cases)
    {
        // Taken before the change, because the out-of-view case plays a whole frame of its own
        // inside it.
        const uint32_t draws = visual->shadow.Draws();
        const TVec3 corner = visual->shadowCorners[0], at = visual->position;
        c.change();
        Frame(true);
        // Exactly one draw is allowed even for the out-of-view case, which spans two frames: the
        // hidden one draws nothing and the one after it draws anew.
        EXPECT_EQ(visual->shadow.Draws() - draws, c.drawn ? 1u : 0u) << c.what;
        ASSERT_EQ(visual->shadowReady, 1) << c.what;
        ASSERT_EQ(m_world->Pass(PASS_SHADOW).selfDrawn.size(), 1u) << c.what;
        if (!c.drawn)
            EXPECT_NEAR(visual->shadowCorners[0].x - corner.x, visual->position.x - at.x, 0.01f)
                << c.what << ": the patch follows the model";
    }
    const int sizeClass = TextureSizeToIndex(32);
    // The used list must hold a single item, whose next is -1. An empty list gives -2 and fails as
    // well, so a missing target is not taken for a single one.
    EXPECT_EQ(pool.UsedHead(sizeClass) >= 0 ? pool.Item(sizeClass, pool.UsedHead(sizeClass)).next : -2, -1)
        << "one target in use";
    // Seven draws have been made by now, the first frame's and six from the cases, so without
    // reuse the pool would have grown past two.
    EXPECT_LE(pool.ItemCount(sizeClass), 2u) << "the targets given back are taken again";

    // At night the world casts no shadow: none is drawn or queued.
    m_world->shadowStrength = 0.0f;
    const uint32_t draws = visual->shadow.Draws();
    // Far more than the two degrees that forced a new draw above, so only the missing shadow
    // strength can hold the count still.
    TurnLight(0.5f);
    Frame(true);
    EXPECT_EQ(visual->shadow.Draws(), draws);
    EXPECT_TRUE(m_world->Pass(PASS_SHADOW).selfDrawn.empty());
}
