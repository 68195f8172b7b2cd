// The minimap widget on a real camera: a screen read from text holding one 200 x 200 minimap over
// the default terrain map (400 km square from the origin), its visuals recorded by a draw-block
// manager that draws nothing, the pointer driven through the interface input manager.
#include "../Graphics/DrawBlockRecorder.h"
#include "../Graphics/GraphicsFixture.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Hud/IE_MiniMap.h"
#include "Game/Hud/MinimapLayer.h"
#include "Game/Hud/UnitsScheme.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kMapSide = 400000.0f;

// Turns "\n" into the CR LF of DTB files.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// An 800 x 600 screen holding one minimap entry (its keywords in `keywords`).
std::string ScreenWithMiniMap(const std::string& keywords)
{
    return Crlf("[\n.MAINBLOCK\n{\n.SIZE (800 600)\n.ELEMENTS\n(\n{\n.TYPE \"MINIMAP\"\n" + keywords + "}\n)\n}\n]\n");
}

const std::string kMiniMap200 = ".NAME \"SOMETHING\"\n.POS (100 50)\n.LAYER 3\n.SIZE (200 200)\n";

class CMiniMapTest : public GraphicsTest::CGraphicsMgrTest
{
protected:
    void SetUp() override
    {
        CGraphicsMgrTest::SetUp();
        if (HasFatalFailure())
            return;
        g_pDevice3D = m_device.get();
        g_pNodeRegistry = &m_registry;
        m_blocks = std::make_unique<CDrawBlockMgr>(
            m_recorder, [](int32_t) -> const CFont* { return nullptr; }, m_graphics->TexBlocks());
        g_pDrawBlockMgr = m_blocks.get();
        g_pItfInputMgr = &m_itfInput;
        g_pDebugDrawMgr = &m_debug;
        m_terrain = std::make_unique<CTerrainMap>();
        m_owner = std::make_unique<CNode>();
        ASSERT_TRUE(CIE_MiniMap::RegisterType());
        m_screen = m_list->LoadScreenFromText("TEST", ScreenWithMiniMap(kMiniMap200));
        ASSERT_NE(m_screen, nullptr) << m_list->LastError();
        m_screen->ShowWithOwner(m_owner->Id());
        m_map = static_cast<CIE_MiniMap*>(m_screen->MainBlock()->FindElem(MakeNameKey(CIE_MiniMap::kName)));
        ASSERT_NE(m_map, nullptr);
    }
    void TearDown() override
    {
        m_list.reset();
        m_owner.reset();
        m_terrain.reset();
        m_blocks.reset();
        g_pDrawBlockMgr = nullptr;
        g_pItfInputMgr = nullptr;
        g_pDebugDrawMgr = nullptr;
        g_pNodeRegistry = nullptr;
        g_pDevice3D = nullptr;
        CGraphicsMgrTest::TearDown();
    }

    // Delivers a pointer event to the minimap as the input manager does, on its own click area.
    void Pointer(int32_t type, int32_t x, int32_t y, int32_t wheel = 0)
    {
        TItfEvent event;
        event.type = type;
        event.key = KEY_BUTTON_1;
        event.x = x;
        event.y = y;
        event.wheel = wheel;
        TItfInputData data{&event, m_map->ClickArea()};
        SendNodeMessage(m_map->Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
    }
    void Wheel(int32_t delta, int32_t x, int32_t y) { Pointer(UIE_MOUSE_WHEEL, x, y, delta); }
    // One frame of the input manager: the cursor at (x, y), the left button held down (a drag
    // under way) or just pressed.
    void Frame(int32_t x, int32_t y, bool dragging, bool pressed = false)
    {
        TItfInputFrame frame;
        frame.cursor = {x, y};
        frame.dragging = dragging;
        frame.dragButton = dragging ? KEY_BUTTON_1 : 0;
        frame.buttonWentDown = pressed;
        m_itfInput.DispatchInput(frame);
    }
    void Command(int32_t command)
    {
        TItfMsgData data;
        data.command = command;
        SendNodeMessage(m_map->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    // The camera over (x, y) at `height`, turned by `pitch` (radians, negative: down).
    CCamera& PlaceCamera(float x, float y, float height, float pitch)
    {
        CCamera& camera = *m_graphics->Camera();
        camera.SetFromAngles({x, y, height}, 0.5f, pitch);
        return camera;
    }
    std::vector<TLine2D> Outline() const { return m_map->ViewportLines()->Lines(); }

    GraphicsTest::CRecordingDevice m_recorder;
    CNodeRegistry m_registry;
    std::unique_ptr<CDrawBlockMgr> m_blocks;
    CItfInputMgr m_itfInput;
    CDebugDrawMgr m_debug;
    std::unique_ptr<CTerrainMap> m_terrain;
    std::unique_ptr<CNode> m_owner;
    std::unique_ptr<CItfScreenList> m_list = std::make_unique<CItfScreenList>();
    CGraphicItf* m_screen = nullptr;
    CIE_MiniMap* m_map = nullptr;
};

TEST_F(CMiniMapTest, ShowsTheMapInsideItsBorderUnderItsFixedName)
{
    EXPECT_EQ(m_map->Position().x, 100);
    EXPECT_EQ(m_map->Position().y, 50);
    EXPECT_EQ(m_map->ScreenRect(), (TScreenRect{100, 50, 200, 200}));
    EXPECT_EQ(m_map->MapSize().x, 194);
    EXPECT_EQ(m_map->MapSize().y, 194);
    EXPECT_EQ(m_map->Pan().x, 3);
    EXPECT_EQ(m_map->Pan().y, 3);
    EXPECT_FLOAT_EQ(m_map->Scale().x, 194.0f / kMapSide);
    EXPECT_FLOAT_EQ(m_map->WorldRect().w, kMapSide);
    EXPECT_EQ(m_map->ZoomLevel(), 0);

    // The picture is drawn at (3, 3) in 194 x 194, clipped to the element.
    ASSERT_NE(m_map->MapQuad(), nullptr);
    EXPECT_EQ(m_map->MapQuad()->Position().x, 103);
    EXPECT_EQ(m_map->MapQuad()->Position().y, 53);
    EXPECT_EQ(m_map->MapQuad()->Bounds().w, 194);
    EXPECT_EQ(m_map->MapQuad()->Bounds().h, 194);
    EXPECT_TRUE(m_map->MapQuad()->Visible());
    ASSERT_NE(m_map->ClipGroup(), nullptr);
    EXPECT_EQ(m_map->ClipGroup()->rect, m_map->ScreenRect());
    EXPECT_EQ(m_map->MapQuad()->ClipGroup(), m_map->ClipGroup());
    // The outline: four red segments one layer above the map.
    ASSERT_NE(m_map->ViewportLines(), nullptr);
    EXPECT_EQ(m_map->ViewportLines()->Layer(), m_map->MapQuad()->Layer() + 1);
    ASSERT_EQ(Outline().size(), 4u);
    for (const TLine2D& line : Outline())
        EXPECT_EQ(line.color, CIE_MiniMap::kOutlineColour);

    // Both layers made; the units scheme is an interface node.
    EXPECT_EQ(m_map->Layers().size(), 2u);
    ASSERT_NE(m_map->UnitsScheme(), nullptr);
    EXPECT_TRUE(m_map->UnitsScheme()->InSecondRange());
    EXPECT_TRUE(m_map->UnitsScheme()->Shown());
}

TEST_F(CMiniMapTest, HidingTheScreenHidesTheMapTheOutlineAndTheScheme)
{
    m_map->SetVisible(false);
    EXPECT_FALSE(m_map->MapQuad()->Visible());
    EXPECT_FALSE(m_map->ViewportLines()->Visible());
    EXPECT_FALSE(m_map->UnitsScheme()->Shown());
    m_map->SetVisible(true);
    EXPECT_TRUE(m_map->MapQuad()->Visible());
    EXPECT_TRUE(m_map->UnitsScheme()->Shown());
}

TEST_F(CMiniMapTest, MissingSizeFailsTheScreen)
{
    EXPECT_EQ(m_list->LoadScreenFromText("NOSIZE", ScreenWithMiniMap(".POS (10 10)\n")), nullptr);
    EXPECT_NE(m_list->LastError().find("SIZE"), std::string::npos) << m_list->LastError();
}

TEST_F(CMiniMapTest, WheelStepsZoomLevels)
{
    struct TCase
    {
        int32_t level; // reached first with whole notches
        int32_t delta;
        int32_t expected;
    };
    const TCase cases[] = {
        {0, 120, 1},   {0, 60, 0},   {0, -120, 0},  {0, 240, 2},  {19, 120, 20},
        {20, 120, 20}, {5, -240, 3}, {3, 2400, 20}, {4, -960, 0}, {2, -60, 2},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " delta " << c.delta);
        while (m_map->ZoomLevel() > c.level)
            Wheel(-120, 200, 150);
        while (m_map->ZoomLevel() < c.level)
            Wheel(120, 200, 150);
        Wheel(c.delta, 200, 150);
        EXPECT_EQ(m_map->ZoomLevel(), c.expected);
        EXPECT_FLOAT_EQ(m_map->ZoomFactor(), static_cast<float>(c.expected) * 0.25f + 1.0f);
        EXPECT_EQ(m_map->MapSize().x, static_cast<int32_t>(194.0f * m_map->ZoomFactor()));
    }
    while (m_map->ZoomLevel() < CIE_MiniMap::kMaxZoomLevel)
        Wheel(120, 200, 150);
    EXPECT_FLOAT_EQ(m_map->ZoomFactor(), 6.0f);
    EXPECT_EQ(m_map->MapSize().x, 1164);
}

TEST_F(CMiniMapTest, ZoomKeepsTheWorldPointUnderTheCursor)
{
    // A cursor near a corner: at the far levels the clamp would hold the map, so stop where the
    // point can still stay.
    const int32_t cursors[][2] = {{200, 150}, {130, 70}, {280, 230}, {171, 99}};
    for (const auto& cursor : cursors)
    {
        while (m_map->ZoomLevel() > 0)
            Wheel(-120, 200, 150);
        for (int32_t step = 0; step < 6; ++step)
        {
            SCOPED_TRACE(testing::Message() << "cursor " << cursor[0] << ", " << cursor[1] << " step " << step);
            const TVec2 before = m_map->ScreenToWorld(cursor[0], cursor[1]);
            Wheel(120, cursor[0], cursor[1]);
            const TVec2 after = m_map->ScreenToWorld(cursor[0], cursor[1]);
            // Within the pixel the truncation may move it by.
            EXPECT_NEAR(after.x, before.x, 1.0f / m_map->Scale().x);
            EXPECT_NEAR(after.y, before.y, 1.0f / m_map->Scale().y);
            // The map still covers the element's inside.
            EXPECT_LE(m_map->Pan().x, 3);
            EXPECT_GE(m_map->Pan().x + m_map->MapSize().x, 200 - 3);
            EXPECT_LE(m_map->Pan().y, 3);
            EXPECT_GE(m_map->Pan().y + m_map->MapSize().y, 200 - 3);
        }
        EXPECT_EQ(m_map->ZoomLevel(), 6);
        EXPECT_EQ(m_map->MapQuad()->Position().x, m_map->MapOrigin().x);
        EXPECT_EQ(m_map->MapQuad()->Bounds().w, m_map->MapSize().x);
    }
}

TEST_F(CMiniMapTest, FirstNotchZoomsAboutTheCursor)
{
    const TVec2 before = m_map->ScreenToWorld(200, 150);
    Wheel(120, 200, 150);
    EXPECT_EQ(m_map->ZoomLevel(), 1);
    EXPECT_FLOAT_EQ(m_map->ZoomFactor(), 1.25f);
    EXPECT_EQ(m_map->MapSize().x, 242);
    const TVec2 after = m_map->ScreenToWorld(200, 150);
    EXPECT_NEAR(after.x, before.x, 1.0f / m_map->Scale().x);
    EXPECT_NEAR(after.y, before.y, 1.0f / m_map->Scale().y);
}

TEST_F(CMiniMapTest, DragPansOnlyAZoomedMap)
{
    // Press on the map, then move 10 right and 6 down in two frames.
    Frame(200, 150, false, true);
    Frame(204, 152, true);
    Frame(210, 156, true);
    Frame(210, 156, false);
    EXPECT_EQ(m_map->Pan().x, 3);
    EXPECT_EQ(m_map->Pan().y, 3);

    // Zoomed in about the map's centre, the same drag moves the map by 1.5 times the cursor.
    for (int32_t i = 0; i < 4; ++i)
        Wheel(120, 200, 150);
    const TPointI start = m_map->Pan();
    Frame(200, 150, false, true);
    Frame(204, 152, true);
    Frame(210, 156, true);
    Frame(210, 156, false);
    EXPECT_EQ(m_map->Pan().x, start.x + 6 + 9);
    EXPECT_EQ(m_map->Pan().y, start.y + 3 + 6);
    EXPECT_EQ(m_map->MapQuad()->Position().x, 100 + m_map->Pan().x);
    EXPECT_EQ(m_map->ViewportLines()->Position().y, 50 + m_map->Pan().y);

    // A long drag right stops with the map's left edge at the inset.
    Frame(200, 150, false, true);
    Frame(260, 150, true);
    Frame(700, 150, true);
    Frame(700, 150, false);
    EXPECT_EQ(m_map->Pan().x, 3);
}

TEST_F(CMiniMapTest, MappingRoundTrips)
{
    for (int32_t level = 0; level <= CIE_MiniMap::kMaxZoomLevel; level += 5)
    {
        while (m_map->ZoomLevel() < level)
            Wheel(120, 250, 90);
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Every pixel of the element names a world point that maps back to that pixel.
        for (int32_t x = 103; x < 297; x += 31)
            for (int32_t y = 53; y < 247; y += 29)
            {
                const TVec2 world = m_map->ScreenToWorld(x, y);
                const TPointI back =
                    m_map->WorldToScreen(world.x + 0.5f / m_map->Scale().x, world.y + 0.5f / m_map->Scale().y);
                EXPECT_EQ(back.x, x);
                EXPECT_EQ(back.y, y);
            }
        // A world point comes back within one pixel.
        const TPointI pixel = m_map->WorldToScreen(123456.0f, 234567.0f);
        const TVec2 world = m_map->ScreenToWorld(pixel.x, pixel.y);
        EXPECT_NEAR(world.x, 123456.0f, 1.0f / m_map->Scale().x);
        EXPECT_NEAR(world.y, 234567.0f, 1.0f / m_map->Scale().y);
    }
    // The map's corners are the world rectangle's.
    while (m_map->ZoomLevel() > 0)
        Wheel(-120, 200, 150);
    EXPECT_EQ(m_map->WorldToScreen(0.0f, 0.0f).x, 103);
    EXPECT_EQ(m_map->WorldToScreen(kMapSide, kMapSide).y, 53 + 194);
}

TEST_F(CMiniMapTest, OutlineFollowsTheCameraAndStaysWhenACornerMissesTheGround)
{
    PlaceCamera(200000.0f, 200000.0f, 20000.0f, -1.2f);
    m_map->Update();
    const std::vector<TLine2D> seen = Outline();
    ASSERT_EQ(seen.size(), 4u);
    // A closed quad around the ground under the camera, each segment from where the last ended.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seen[i].x2, seen[(i + 1) % 4].x1);
        EXPECT_EQ(seen[i].y2, seen[(i + 1) % 4].y1);
        EXPECT_EQ(seen[i].color, CIE_MiniMap::kOutlineColour);
    }
    const TPointI under = m_map->WorldToMap(200000.0f, 200000.0f);
    int32_t minX = seen[0].x1, maxX = seen[0].x1, minY = seen[0].y1, maxY = seen[0].y1;
    for (const TLine2D& line : seen)
    {
        minX = std::min(minX, line.x1);
        maxX = std::max(maxX, line.x1);
        minY = std::min(minY, line.y1);
        maxY = std::max(maxY, line.y1);
    }
    EXPECT_LT(maxX - minX, 60);
    EXPECT_GT(maxX - minX, 0);
    EXPECT_LE(minX, under.x + 20);
    EXPECT_GE(maxX, under.x - 20);
    EXPECT_LE(minY, under.y + 20);
    EXPECT_GE(maxY, under.y - 20);

    // Looking at the horizon the top corners see the sky: the outline is kept as it was.
    PlaceCamera(100000.0f, 100000.0f, 20000.0f, 0.0f);
    m_map->Update();
    const std::vector<TLine2D> kept = Outline();
    ASSERT_EQ(kept.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kept[i].x1, seen[i].x1);
        EXPECT_EQ(kept[i].y1, seen[i].y1);
        EXPECT_EQ(kept[i].x2, seen[i].x2);
        EXPECT_EQ(kept[i].y2, seen[i].y2);
    }
}

TEST_F(CMiniMapTest, ClickMovesTheCameraThereKeepingItsHeight)
{
    CCamera& camera = PlaceCamera(200000.0f, 200000.0f, 15000.0f, -1.0f);
    Pointer(UIE_MOUSE_CLICK, 150, 100);
    const TVec2 target = m_map->ScreenToWorld(150, 100);
    EXPECT_NEAR(camera.Position().x, target.x, 1.0f);
    EXPECT_NEAR(camera.Position().y, target.y, 1.0f);
    EXPECT_FLOAT_EQ(camera.Position().z, 15000.0f);
    // (150, 100) is a quarter of the map from its corner.
    EXPECT_NEAR(camera.Position().x, (150 - 103) / 194.0f * kMapSide, 1.0f);
}

TEST_F(CMiniMapTest, LayerTogglesFlipTheirLayerAndTheRoadsToggleTouchesNothing)
{
    const std::vector<CMinimapLayer*>& layers = m_map->Layers();
    ASSERT_EQ(layers.size(), 2u);
    const bool domination = layers[0]->Enabled();
    const bool supplies = layers[1]->Enabled();

    Command(CIE_MiniMap::kToggleLayerRoads);
    EXPECT_EQ(layers[0]->Enabled(), domination);
    EXPECT_EQ(layers[1]->Enabled(), supplies);
    EXPECT_TRUE(m_map->IsVisible());

    Command(CIE_MiniMap::kToggleLayerDomination);
    EXPECT_NE(layers[0]->Enabled(), domination);
    EXPECT_EQ(layers[1]->Enabled(), supplies);
    Command(CIE_MiniMap::kToggleLayerSupplies);
    EXPECT_NE(layers[1]->Enabled(), supplies);
    Command(CIE_MiniMap::kToggleLayerDomination);
    EXPECT_EQ(layers[0]->Enabled(), domination);

    // The element's own commands still reach the base.
    Command(ITFCMD_DEACTIVATE);
    EXPECT_FALSE(m_map->IsVisible());
}

TEST_F(CMiniMapTest, DeveloperMarkWritesTheCursorAndCameraCoordinates)
{
    PlaceCamera(200000.0f, 100000.0f, 12000.0f, -1.0f);
    Frame(150, 120, false);
    m_debug.SetOption(kItfDevMarkOption, 1);
    m_map->Update();
    std::vector<std::string> lines;
    for (const TDebugText& text : m_debug.Texts())
        if (text.x == 20)
            lines.push_back(std::to_string(text.y) + " " + text.text);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "100 Screen pos:  ( 150, 120 )");
    EXPECT_EQ(lines[1], "115 Minimap pos: ( 47, 67 )");
    EXPECT_EQ(lines[3], "160 World pos:   ( 200000.00, 100000.00, 12000.00 )");
    EXPECT_EQ(lines[4], "175 Minimap pos: ( 97, 48 )");
    EXPECT_EQ(lines[5], "190 Screen pos:  ( 200, 101 )");
}
} // namespace
