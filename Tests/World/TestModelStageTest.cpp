// The model test viewer's stage in a graphic world with a started graphics manager: installed by
// the world only with TEST_MODEL on, it shows the page's model as a visual of the in-memory aspect
// "TestModelAspect" at the placement, plays what a SHIFT+click picks, draws the axes, brings the
// clipping planes in while the model stands, and goes with the page or the world.
#include "Graphics/World/TestModelStage.h"
#include "../Graphics/GraphicsFixture.h"
#include "../Model/ModelFixtures.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/TestModelTrace.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Model/ModelFileWriter.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "Input/KeyNames.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ModelFixtures;
using WorldTest::CRecordingWorldDevice;

namespace
{
constexpr float kGround = 120.0f;

class TestModelStage : public GraphicsTest::CGraphicsMgrTest
{
protected:
    void SetUp() override
    {
        CGraphicsMgrTest::SetUp();
        GraphicsTest::WriteBytes("DATA/GRAPHICS/3DMODELS/Soldier/Soldier.MODEL", Bytes(FullModel(true, 3, 0)));
        TAnimFile anim;
        anim.frameCount = 4;
        anim.tracks = {Track(4, 1.0f, 0.0f), Track(4, 0.0f, 0.2f)};
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteAnimFile(anim, bytes));
        for (const char* name : {"IDLE", "WALK"})
            GraphicsTest::WriteBytes(std::string("DATA/GRAPHICS/3DMODELS/Soldier/") + name + ".anim", bytes);
        GraphicsTest::WriteText(kTestModelPlacementPath, "[ .SCALE 2.0 .ANGLES ( 0 0 90 ) .CAM_POS ( 0 -30 20 )"
                                                         " .CAM_LOOK ( 0 0.832 -0.555 ) .CAM_UP ( 0 0.555 0.832 )"
                                                         " .CAM_RIGHT ( -1 0 0 ) .HEIGHT_ABOVE_TERRAIN 5.0"
                                                         " .ZOOM NO ]");
        m_setup.dev.testModel = 1;
        MakeNameKey(m_setup.dev.testModelName, "Soldier");
        g_pDebugDrawMgr = &m_debug;
        ASSERT_EQ(m_debug.CreateTraces(&m_setup), 0);
        m_graphics->Camera()->Hooks().groundHeight = [](float, float) { return kGround; };
        m_world = std::make_unique<CGRWorld>(m_recorder, *m_graphics->Camera(), m_setup);
    }
    void TearDown() override
    {
        m_world.reset();
        g_pDebugDrawMgr = nullptr;
        g_frameClock = TFrameClock{};
        CGraphicsMgrTest::TearDown();
    }

    TTRZ_TestModel& Viewer() { return static_cast<TTRZ_TestModel&>(*m_debug.Trace(TRACE_TESTMODEL)); }
    CGRWTestModelStage& Stage() { return static_cast<CGRWTestModelStage&>(*Viewer().Stage()); }

    // One frame of the pages with a key pressed under modifiers (none: an empty frame).
    void Frame(const char* key = nullptr, uint32_t modifiers = 0, int32_t mouseY = 0)
    {
        TTraceKeys keys;
        keys.modifiers = modifiers;
        keys.mouseY = mouseY;
        if (key)
            keys.pressed[static_cast<size_t>(FindKeyIndexByName(key))] = true;
        m_debug.ClearFrame();
        m_debug.UpdateTraces(keys);
    }

    // The y of a line of the page's text (-1 when it is not shown).
    int32_t LineY(const std::string& text) const
    {
        for (const TDebugText& line : m_debug.Texts())
            if (line.text == text)
                return line.y;
        return -1;
    }

    CSetup m_setup;
    CDebugDrawMgr m_debug;
    CRecordingWorldDevice m_recorder;
    std::unique_ptr<CGRWorld> m_world;
};

TEST_F(TestModelStage, TheWorldInstallsAStageOnlyWithTheTestModelOn)
{
    ASSERT_NE(Viewer().Stage(), nullptr);
    EXPECT_TRUE(Viewer().Loaded());
    m_world.reset();
    EXPECT_EQ(Viewer().Stage(), nullptr) << "the stage goes with its world";
    EXPECT_FALSE(Viewer().Loaded()) << "the world's end lets the model go";

    // A later world serves the page again and loads the model back.
    m_world = std::make_unique<CGRWorld>(m_recorder, *m_graphics->Camera(), m_setup);
    EXPECT_NE(Viewer().Stage(), nullptr);
    EXPECT_TRUE(Viewer().Loaded());
    m_world.reset();

    m_setup.dev.testModel = 0;
    m_world = std::make_unique<CGRWorld>(m_recorder, *m_graphics->Camera(), m_setup);
    EXPECT_EQ(Viewer().Stage(), nullptr);
}

TEST_F(TestModelStage, ThePageShowsTheModelAtThePlacementWithTheCameraOff)
{
    const float nearPlane = m_graphics->Device().NearPlane();
    Frame("T", TRACEMOD_CONTROL);
    CVI_Obj3D* visual = Stage().Visual();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(Stage().Aspect().name, MakeNameKey(kTestModelAspectName));
    ASSERT_NE(visual->animCtrl, nullptr);
    ASSERT_EQ(visual->animCtrl->slots.size(), 2u);
    for (const TAnimSlot& slot : visual->animCtrl->slots)
        EXPECT_EQ(slot.loop, 1) << slot.name.text;
    ASSERT_NE(visual->animCtrl->CurrentSlot(), nullptr);
    EXPECT_EQ(visual->animCtrl->CurrentSlot()->name, MakeNameKey("IDLE"));

    // The map's centre (the origin here) on the ground, lifted by the height above the terrain.
    EXPECT_FLOAT_EQ(visual->position.z, kGround + 5.0f);
    EXPECT_NEAR(visual->angles.z, 1.5707964f, 1e-5f);
    EXPECT_FLOAT_EQ(visual->instance->scale, 2.0f);
    const TVec3 eye = m_graphics->Camera()->Position();
    EXPECT_FLOAT_EQ(eye.y, -30.0f);
    EXPECT_FLOAT_EQ(eye.z, kGround + 5.0f + 20.0f);
    EXPECT_LT(m_graphics->Device().NearPlane(), 30.0f) << "a camera 36 m off sees the model";

    // W scales it and keeps the camera; ALT+Z brings the camera in.
    Frame("W");
    EXPECT_FLOAT_EQ(visual->instance->scale, 2.2f);
    EXPECT_FLOAT_EQ(m_graphics->Camera()->Position().z, eye.z);
    Frame("Z", TRACEMOD_ALT);
    EXPECT_FLOAT_EQ(m_graphics->Camera()->Position().y, -7.5f);

    // Off, the model leaves the world and the planes are put back.
    Frame("T", TRACEMOD_CONTROL);
    EXPECT_EQ(visual->dead, 1);
    EXPECT_EQ(Stage().Visual(), nullptr);
    EXPECT_FLOAT_EQ(m_graphics->Device().NearPlane(), nearPlane);
}

TEST_F(TestModelStage, AShiftClickPlaysTheLineTheAxesAndBloodLayerFollowTheirKeys)
{
    Frame("T", TRACEMOD_CONTROL);
    CVI_Obj3D* visual = Stage().Visual();
    ASSERT_NE(visual, nullptr);
    const int32_t walk = LineY("WALK");
    ASSERT_GE(walk, 0);
    Frame("BUTTON_1", TRACEMOD_ALT, walk + 5); // not a SHIFT click
    EXPECT_EQ(visual->animCtrl->CurrentSlot()->name, MakeNameKey("IDLE"));
    Frame("BUTTON_1", TRACEMOD_SHIFT, walk + 5);
    EXPECT_EQ(visual->animCtrl->CurrentSlot()->name, MakeNameKey("WALK"));
    Stage().Play("CRAWL");
    EXPECT_EQ(visual->animCtrl->CurrentSlot()->name, MakeNameKey("WALK")) << "an unknown name changes nothing";

    Frame("E");
    ASSERT_EQ(m_debug.Lines3D().size(), 3u);
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (size_t i = 0; i < 3; ++i)
    {
        const TDebugLine3D& line = m_debug.Lines3D()[i];
        EXPECT_EQ(line.colour, colours[i]);
        EXPECT_FLOAT_EQ(line.a.z, visual->position.z);
        EXPECT_GT(Vec3Length(Vec3Sub(line.b, line.a)), 0.9f);
    }
    // Turned a quarter about z: the model's x axis points along y.
    EXPECT_GT(m_debug.Lines3D()[0].b.y - m_debug.Lines3D()[0].a.y, 0.9f);

    Frame("B");
    EXPECT_EQ(visual->instance->variantSlot, 1);

    // The world's end lets the visual go with the page's model.
    m_world.reset();
    EXPECT_FALSE(Viewer().Loaded());
}
// The skinned-normals option (page 12's N) puts a yellow line on each vertex of the shown
// model's skinned strip every frame it is drawn; off, none.
TEST_F(TestModelStage, TheSkinnedNormalsOptionLinesTheDrawnSkinnedVertices)
{
    Frame("T", TRACEMOD_CONTROL);
    CVI_Obj3D* visual = Stage().Visual();
    ASSERT_NE(visual, nullptr);
    g_frameClock.frameNumber = 3;
    visual->Update();
    const auto linesDrawn = [this, visual]
    {
        m_debug.ClearFrame();
        visual->PrepareRender();
        size_t yellow = 0;
        for (const TDebugLine3D& line : m_debug.Lines3D())
            yellow += line.colour == CVI_Obj3D::kNormalLineColour ? 1 : 0;
        return yellow;
    };
    EXPECT_EQ(linesDrawn(), 0u);
    m_debug.SetOption(DBGOPT_SKINNED_NORMALS, 1);
    EXPECT_EQ(linesDrawn(), 3u);
    m_debug.SetOption(DBGOPT_SKINNED_NORMALS, 0);
    EXPECT_EQ(linesDrawn(), 0u);
}
} // namespace
