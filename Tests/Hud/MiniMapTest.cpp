// The minimap widget on a real camera: a screen read from text holding one 200 x 200 minimap over
// a map of 388 x 194 km from (10 km, 20 km), so that a map pixel is 2 km across and 1 km down; its
// visuals recorded by a draw-block manager that draws nothing, the pointer driven through the
// interface input manager.
#include "../Graphics/DrawBlockRecorder.h"
#include "../Graphics/GraphicsFixture.h"
#include "../Interface/WidgetFixture.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Hud/IE_MiniMap.h"
#include "Game/Hud/MinimapLayer.h"
#include "Game/Hud/UnitsScheme.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/TerrainHeights.h"
#include "Input/KeyNames.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr TRectF kMapRect{10000.0f, 20000.0f, 388000.0f, 194000.0f};

// The running map's rectangle; flat ground.
class CFakeMap final : public CTerrainHeights
{
public:
    CFakeMap() { g_pTerrainHeights = this; }
    ~CFakeMap() override { g_pTerrainHeights = nullptr; }
    TRectF Rect() const override { return kMapRect; }
    int32_t Columns() const override { return 1; }
    int32_t Rows() const override { return 1; }
    float GroundHeightAt(float, float) const override { return 0.0f; }
    float LowestHeightAround(float, float, int32_t) const override { return 0.0f; }
    float TileSampleHeight(int32_t, int32_t, int32_t, int32_t) const override { return 0.0f; }
};

// A screen of `width` x `height` holding one minimap entry (its keywords in `keywords`).
std::string ScreenWithMiniMap(const std::string& keywords, int32_t width = 800, int32_t height = 600)
{
    return WidgetTest::Crlf("[\n.MAINBLOCK\n{\n.SIZE (" + std::to_string(width) + " " + std::to_string(height) +
                            ")\n.ELEMENTS\n(\n{\n.TYPE \"MINIMAP\"\n" + keywords + "}\n)\n}\n]\n");
}

const std::string kMiniMap200 = ".NAME \"SOMETHING\"\n.POS (100 50)\n.LAYER 3\n.SIZE (200 200)\n";

// The program's pieces the minimap reaches over a started graphics manager (`TGraphics`): the
// node registry, the draw-block manager that BlockMgr gives, the interface input manager, the
// debug-draw manager and the map; the screen of `ScreenText` shown with an owner.
template <class TGraphics> class CMiniMapStage : public TGraphics
{
protected:
    void SetUp() override
    {
        TGraphics::SetUp();
        if (this->HasFatalFailure())
            return;
        g_pDevice3D = this->m_device.get();
        g_pGraphicsMgr = this->m_graphics.get();
        g_pNodeRegistry = &m_registry;
        g_pDrawBlockMgr = BlockMgr();
        g_pItfInputMgr = &m_itfInput;
        g_pDebugDrawMgr = &m_debug;
        m_terrain = std::make_unique<CFakeMap>();
        m_owner = std::make_unique<CNode>();
        ASSERT_TRUE(CIE_MiniMap::RegisterType());
        m_screen = m_list->LoadScreenFromText("TEST", ScreenText());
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
        DropBlockMgr();
        g_pDrawBlockMgr = nullptr;
        g_pItfInputMgr = nullptr;
        g_pDebugDrawMgr = nullptr;
        g_pNodeRegistry = nullptr;
        g_pGraphicsMgr = nullptr;
        g_pDevice3D = nullptr;
        TGraphics::TearDown();
    }
    // The draw-block manager the minimap draws through, and its end before the graphics'.
    virtual CDrawBlockMgr* BlockMgr() = 0;
    virtual void DropBlockMgr() {}
    virtual std::string ScreenText() const { return ScreenWithMiniMap(kMiniMap200); }

    // The camera over (x, y) at `height`, turned by `pitch` (radians, negative: down).
    CCamera& PlaceCamera(float x, float y, float height, float pitch)
    {
        CCamera& camera = *this->m_graphics->Camera();
        camera.SetFromAngles({x, y, height}, 0.5f, pitch);
        return camera;
    }

    CNodeRegistry m_registry;
    CItfInputMgr m_itfInput;
    CDebugDrawMgr m_debug;
    std::unique_ptr<CFakeMap> m_terrain;
    std::unique_ptr<CNode> m_owner;
    std::unique_ptr<CItfScreenList> m_list = std::make_unique<CItfScreenList>();
    CGraphicItf* m_screen = nullptr;
    CIE_MiniMap* m_map = nullptr;
};

// The minimap's visuals recorded by a draw-block manager that draws nothing.
class CMiniMapTest : public CMiniMapStage<GraphicsTest::CGraphicsMgrTest>
{
protected:
    CDrawBlockMgr* BlockMgr() override
    {
        m_blocks = std::make_unique<CDrawBlockMgr>(
            m_recorder, [](int32_t) -> const CFont* { return nullptr; }, m_graphics->TexBlocks());
        return m_blocks.get();
    }
    void DropBlockMgr() override { m_blocks.reset(); }

    // Delivers a pointer event to the minimap as the input manager does, on its own click area.
    void Pointer(int32_t type, int32_t x, int32_t y, int32_t wheel = 0)
    {
        const TItfEvent event{type, KEY_BUTTON_1, 0, x, y, wheel};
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
    std::vector<TLine2D> Outline() const { return m_map->ViewportLines()->Lines(); }

    GraphicsTest::CRecordingDevice m_recorder;
    std::unique_ptr<CDrawBlockMgr> m_blocks;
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
    EXPECT_FLOAT_EQ(m_map->Scale().x, 0.0005f);
    EXPECT_FLOAT_EQ(m_map->Scale().y, 0.001f);
    EXPECT_FLOAT_EQ(m_map->WorldRect().x, kMapRect.x);
    EXPECT_FLOAT_EQ(m_map->WorldRect().h, kMapRect.h);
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

TEST_F(CMiniMapTest, ASizeThatLeavesNoMapFailsTheScreen)
{
    struct TCase
    {
        const char* keywords;
        const char* error;
    };
    const TCase cases[] = {
        {".POS (10 10)\n", "SIZE"},
        {".SIZE (6 40)\n", "leaves no room for the map"},
        {".SIZE (40 -8)\n", "leaves no room for the map"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.keywords);
        EXPECT_EQ(m_list->LoadScreenFromText("BROKEN", ScreenWithMiniMap(c.keywords)), nullptr);
        EXPECT_NE(m_list->LastError().find(c.error), std::string::npos) << m_list->LastError();
    }
    EXPECT_NE(m_list->LoadScreenFromText("SMALLEST", ScreenWithMiniMap(".SIZE (7 7)\n")), nullptr)
        << m_list->LastError();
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
        const TPointI pixel = m_map->WorldToScreen(123456.0f, 134567.0f);
        const TVec2 world = m_map->ScreenToWorld(pixel.x, pixel.y);
        EXPECT_NEAR(world.x, 123456.0f, 1.0f / m_map->Scale().x);
        EXPECT_NEAR(world.y, 134567.0f, 1.0f / m_map->Scale().y);
    }
    // The map's corners are the world rectangle's.
    while (m_map->ZoomLevel() > 0)
        Wheel(-120, 200, 150);
    EXPECT_EQ(m_map->WorldToScreen(kMapRect.x, kMapRect.y).x, 103);
    EXPECT_EQ(m_map->WorldToScreen(kMapRect.x, kMapRect.y).y, 53);
    EXPECT_EQ(m_map->WorldToScreen(kMapRect.x + kMapRect.w, kMapRect.y + kMapRect.h).x, 103 + 194);
    EXPECT_EQ(m_map->WorldToScreen(kMapRect.x + kMapRect.w, kMapRect.y + kMapRect.h).y, 53 + 194);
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
    // 47 map pixels right of the map's corner and 47 down.
    EXPECT_NEAR(camera.Position().x, kMapRect.x + 47 * 2000.0f, 1.0f);
    EXPECT_NEAR(camera.Position().y, kMapRect.y + 47 * 1000.0f, 1.0f);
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
    float wx = 0.0f, wy = 0.0f;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "130 World pos:   ( %f, %f )", &wx, &wy), 2) << lines[2];
    EXPECT_NEAR(wx, kMapRect.x + 47 * 2000.0f, 0.1f);
    EXPECT_NEAR(wy, kMapRect.y + 67 * 1000.0f, 0.1f);
    EXPECT_EQ(lines[3], "160 World pos:   ( 200000.00, 100000.00, 12000.00 )");
    EXPECT_EQ(lines[4], "175 Minimap pos: ( 95, 80 )");
    EXPECT_EQ(lines[5], "190 Screen pos:  ( 198, 133 )");
}

// The minimap drawn on the device: a 40 x 40 minimap in the 64 x 48 window, the camera looking
// down on the map's middle.
class CMiniMapOnScreenTest : public CMiniMapStage<GraphicsTest::CDrawBlocksOnDeviceTest>
{
protected:
    CDrawBlockMgr* BlockMgr() override { return m_mgr.get(); }
    std::string ScreenText() const override
    {
        return ScreenWithMiniMap(".POS (12 4)\n.SIZE (40 40)\n", kWidth, kHeight);
    }
};

TEST_F(CMiniMapOnScreenTest, DrawsTheMapWithTheRedOutlineClippedToTheElement)
{
    PlaceCamera(kMapRect.x + kMapRect.w * 0.5f, kMapRect.y + kMapRect.h * 0.5f, 60000.0f, -1.3f);
    // Counts the red pixels (failing for any outside the element) and the map picture's pixels
    // (here the default checker) inside the map's border.
    const auto count = [this](int32_t& red, int32_t& map)
    {
        m_screen->MainBlock()->Update();
        const std::vector<uint32_t> frame = DrawFrame();
        red = map = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const uint32_t rgb = At(frame, x, y) & 0xFFFFFFu;
                const bool inside = x >= 12 && x < 52 && y >= 4 && y < 44;
                if (rgb == 0xFF0000u)
                {
                    ++red;
                    EXPECT_TRUE(inside) << "red at " << x << ", " << y;
                }
                if ((rgb == 0xFF00FFu || rgb == 0u) && x >= 15 && x < 49 && y >= 7 && y < 41)
                    ++map;
            }
    };
    int32_t red = 0, map = 0;
    count(red, map);
    EXPECT_GT(red, 8);
    EXPECT_GT(map, 34 * 34 - red - 4);

    // Zoomed all the way in, the outline reaches past the element and is cut at its edges.
    for (int32_t i = 0; i < CIE_MiniMap::kMaxZoomLevel; ++i)
        m_map->ZoomBy(CIE_MiniMap::kWheelNotch, {32, 24});
    ASSERT_EQ(m_map->ZoomLevel(), CIE_MiniMap::kMaxZoomLevel);
    count(red, map);
    EXPECT_GT(red, 8);
}
} // namespace
