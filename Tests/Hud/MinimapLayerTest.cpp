// The minimap's layers in a running battle: a game started on the flat 400 km test map (its
// domination grid 160 x 160 cells), a screen holding one 200 x 200 minimap whose visuals a
// recording draw-block manager keeps, and the textures made on a real device, read back.
#include "Game/Hud/MinimapLayer.h"
#include "../Graphics/DrawBlockRecorder.h"
#include "../Graphics/GraphicsFixture.h"
#include "AspectFiles.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "BattleFiles.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/DominationGrid.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Hud/IE_MiniMap.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/VisualizationMgr.h"
#include "IdleLink.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfScreen.h"
#include "KeptMapFiles.h"
#include "TerrainFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using TestSupport::Crlf;

// The numbers checked below follow from this element: its corner at (100, 50) plus the map's inset
// of 3 gives (103, 53), and 200 less an inset on both sides leaves a map of 194 x 194 pixels.
const std::string kScreen = Crlf("[\n.MAINBLOCK\n{\n.SIZE (800 600)\n.ELEMENTS\n(\n{\n.TYPE \"MINIMAP\"\n"
                                 ".POS (100 50)\n.LAYER 3\n.SIZE (200 200)\n}\n)\n}\n]\n");

// A whole started game stands behind each test, with the minimap loaded from text and its two
// layers picked out. Tests write the domination grid or the supply words directly, run Frame() and
// compare the layers' counters, lines and textures. The globals set in SetUp point at members of
// this fixture, so they are valid only between SetUp and TearDown.
class MinimapLayerTest : public GraphicsTest::CGraphicsMgrTest
{
protected:
    void SetUp() override
    {
        InitNameTables();
        CGraphicsMgrTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked for
        // here, before m_device and m_graphics are used.
        if (HasFatalFailure())
            return;
        // Set before the world files are written from m_setup and before the game is built on it.
        m_setup.battle.timeStart = "1944/12/15 - 05:00";
        ASSERT_TRUE(TestSupport::WriteFlatTerrain());
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(m_setup));
        ASSERT_TRUE(TestSupport::WriteShippedAspects());
        // From here on the globals borrow what the fixture owns. They are set before the game is
        // constructed and started, so that start-up code reaching for a manager finds this
        // fixture's.
        g_pDevice3D = m_device.get();
        g_pNodeRegistry = &m_registry;
        // The font lookup answers null for every id, so nothing drawn in these tests can rely on a
        // font.
        m_blocks = std::make_unique<CDrawBlockMgr>(
            m_recorder, [](int32_t) -> const CFont* { return nullptr; }, m_graphics->TexBlocks());
        g_pDrawBlockMgr = m_blocks.get();
        g_pItfInputMgr = &m_itfInput;
        g_pDebugDrawMgr = &m_debug;
        m_game = std::make_unique<CGame>(m_setup, m_link);
        // Start() returns 0 for success; any other value ends the set-up here and prints the
        // game's own error text.
        ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return m_game->Start(); }), 0) << m_game->StartError();
        ASSERT_NE(m_game->GameWorld(), nullptr);
        // Borrowed from the world, which keeps ownership; the pointer is valid only as long as
        // m_game runs this battle.
        m_grid = m_game->GameWorld()->dominationGrid.get();
        ASSERT_NE(m_grid, nullptr);
        ASSERT_EQ(m_grid->Columns(), 160);
        m_owner = std::make_unique<CNode>();
        // The type is registered before the screen is loaded, because the text names its element
        // by type.
        ASSERT_TRUE(CIE_MiniMap::RegisterType());
        m_screen = m_list->LoadScreenFromText("TEST", kScreen);
        ASSERT_NE(m_screen, nullptr) << m_list->LastError();
        m_screen->ShowWithOwner(m_owner->Id());
        m_map = static_cast<CIE_MiniMap*>(m_screen->MainBlock()->FindElem(MakeNameKey(CIE_MiniMap::kName)));
        ASSERT_NE(m_map, nullptr);
        ASSERT_EQ(m_map->Layers().size(), 2u);
        // The layers are told apart by position: domination first, supplies second. Should that
        // order change, the casts give null and the asserts below stop the set-up before a test
        // uses the wrong layer.
        m_domination = dynamic_cast<CMML_Domination*>(m_map->Layers()[0]);
        m_supplies = dynamic_cast<CMML_Supplies*>(m_map->Layers()[1]);
        ASSERT_NE(m_domination, nullptr);
        ASSERT_NE(m_supplies, nullptr);
        // The start's change has been taken and the next tick cleared the grid's flag.
        Settle();
    }
    // Users go before what they use: the screens, then their owner node, the game and the draw
    // blocks. The globals are cleared only after that, so destructors can still reach them, and
    // the base class takes down the device last.
    void TearDown() override
    {
        // The raw pointers to the screen, the minimap and its layers dangle from here on. A test
        // that has already reset the list does no harm, as resetting an empty pointer does
        // nothing.
        m_list.reset();
        m_owner.reset();
        m_game.reset();
        m_blocks.reset();
        g_pDrawBlockMgr = nullptr;
        g_pItfInputMgr = nullptr;
        g_pDebugDrawMgr = nullptr;
        g_pNodeRegistry = nullptr;
        g_pDevice3D = nullptr;
        CGraphicsMgrTest::TearDown();
    }

    // The Axis holds the columns from `first` on, the Allies the rest; the grid reports it.
    void FrontAtColumn(int32_t first)
    {
        // Side 1 is the Axis and 0 the Allies. With `first` at 80, columns 0 to 79 become Allied
        // and 80 to 159 Axis, which puts the border on the left edge of column 80.
        for (int32_t c = 0; c < m_grid->Columns(); ++c)
            for (int32_t r = 0; r < m_grid->Rows(); ++r)
                m_grid->Cell(c, r)->side = c >= first ? 1 : 0;
        // The cells are written directly, so the flag the layers look at has to be raised by hand.
        m_grid->changed = 1;
    }
    // One frame of the minimap with the grid's flag as the world left it.
    void Frame() { m_map->Update(); }
    // The grid's flag cleared, as the next tick clears it.
    void Settle()
    {
        // Cleared before the frame, so that the layers see the flag down and the next raise counts
        // as a new change.
        m_grid->changed = 0;
        Frame();
    }

    // Declared ahead of m_blocks, which is built on it: members are destroyed in reverse order, so
    // the recorder outlives its user.
    GraphicsTest::CRecordingDevice m_recorder;
    CNodeRegistry m_registry;
    std::unique_ptr<CDrawBlockMgr> m_blocks;
    CItfInputMgr m_itfInput;
    CDebugDrawMgr m_debug;
    // The game is constructed from this object and m_link, so both are declared before m_game and
    // outlive it.
    CSetup m_setup;
    TestSupport::CIdleLink m_link;
    std::unique_ptr<CGame> m_game;
    CDominationGrid* m_grid = nullptr;
    std::unique_ptr<CNode> m_owner;
    std::unique_ptr<CItfScreenList> m_list = std::make_unique<CItfScreenList>();
    CGraphicItf* m_screen = nullptr;
    CIE_MiniMap* m_map = nullptr;
    CMML_Domination* m_domination = nullptr;
    CMML_Supplies* m_supplies = nullptr;
};

// Three conditions must hold together for a layer to be seen: Show(true), SetEnabled(true) and a
// visible minimap. The loop takes one away at a time and checks that the other two are not enough.
TEST_F(MinimapLayerTest, ALayerShowsAboveTheMapOnlyWhileSwitchedOnAndTheMinimapIsShown)
{
    const int32_t mapLayer = m_map->MapQuad()->Layer();
    EXPECT_EQ(m_domination->Lines()->Layer(), mapLayer + 1);
    EXPECT_EQ(m_domination->Lines()->ClipGroup(), m_map->ClipGroup());
    EXPECT_EQ(m_supplies->Quad(0)->Layer(), mapLayer + 2);
    EXPECT_EQ(m_supplies->Quad(1)->ClipGroup(), m_map->ClipGroup());
    EXPECT_EQ(m_domination->GridColumns(), 160);
    EXPECT_EQ(m_domination->GridRows(), 160);

    struct TCase
    {
        const char* name;
        CMinimapLayer* layer;
        // A function rather than a stored bool, since the state is asked again after every step.
        std::function<bool()> visible;
    };
    const TCase cases[] = {
        {"domination", m_domination, [this] { return m_domination->Lines()->Visible(); }},
        {"supplies", m_supplies, [this] { return m_supplies->Quad(0)->Visible() && m_supplies->Quad(1)->Visible(); }},
    };
    for (const TCase& c : cases)
    {
        EXPECT_FALSE(c.visible()) << c.name << ": off until the player switches it on";
        c.layer->Show(true);
        EXPECT_FALSE(c.visible()) << c.name << ": shown but switched off";
        c.layer->SetEnabled(true);
        EXPECT_TRUE(c.visible()) << c.name;
        m_map->SetVisible(false);
        EXPECT_FALSE(c.visible()) << c.name << ": the minimap hidden";
        // Switching off and on again under a hidden minimap catches a switch that would show the
        // visuals without asking whether the map is visible.
        c.layer->SetEnabled(false);
        c.layer->SetEnabled(true);
        EXPECT_FALSE(c.visible()) << c.name << ": the switch alone does not show a hidden minimap's layer";
        m_map->SetVisible(true);
        EXPECT_TRUE(c.visible()) << c.name;
        c.layer->SetEnabled(false);
        EXPECT_FALSE(c.visible()) << c.name;
    }
}

TEST_F(MinimapLayerTest, TheFrontierIsDrawnInBlackAlongTheBorderOnTheMapAsShown)
{
    // Column 80 is the middle of the 160, so the border falls on a whole pixel: 80 * 194 / 160 =
    // 97.
    FrontAtColumn(80);
    Frame();
    // A reference to the layer's own line visual, so the checks after the zoom read the new layout
    // through it.
    const CV2D_Lines& lines = *m_domination->Lines();
    ASSERT_FALSE(lines.Lines().empty());
    EXPECT_EQ(lines.Position().x, 103) << "the map's corner: element at 100, inset 3";
    EXPECT_EQ(lines.Position().y, 53);
    int32_t bottom = 0;
    for (const TLine2D& line : lines.Lines())
    {
        EXPECT_EQ(line.color, 0xFF000000u);
        EXPECT_EQ(line.x1, 97) << "column 80 of 160 over 194 pixels";
        EXPECT_EQ(line.x2, 97);
        // Both ends are compared because a line may run up or down; the largest y is the lowest
        // point reached.
        bottom = std::max({bottom, line.y1, line.y2});
    }
    EXPECT_EQ(bottom, 194) << "down to the map's bottom edge";

    // Zoomed in, the lines are laid out again over the larger map, at its new corner.
    m_map->ZoomBy(4 * CIE_MiniMap::kWheelNotch, {200, 150});
    // The frame runs with the grid's flag down, so a new layout can only come from the changed map
    // size.
    Settle();
    // Four wheel notches double the map from 194 to 388 pixels, and column 80 moves to 80 * 388 /
    // 160 = 194.
    ASSERT_EQ(m_map->MapSize().x, 388);
    for (const TLine2D& line : lines.Lines())
        EXPECT_EQ(line.x1, 194);
    EXPECT_EQ(lines.Position().x, m_map->MapOrigin().x);
    EXPECT_EQ(lines.Position().y, m_map->MapOrigin().y);
}

TEST_F(MinimapLayerTest, NothingIsRebuiltWhileTheGridHasNotChanged)
{
    // The set-up has already caused some builds and refills, so the counts are compared with these
    // starting values and not with zero.
    const uint32_t builds = m_domination->Builds();
    const uint32_t refills = m_supplies->Refills();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(m_domination->Builds(), builds);
    EXPECT_EQ(m_supplies->Refills(), refills);

    // The grid's flag stays set until the next tick, over several frames: one rebuild.
    FrontAtColumn(60);
    // The flag stays up through all three frames, yet only one rebuild is expected: a layer has to
    // react to the flag going up, not to its being up.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(m_domination->Builds(), builds + 1);
    EXPECT_EQ(m_supplies->Refills(), refills + 1);
    Settle();
    // The flag going down again is no change of the grid and must not cause a build.
    EXPECT_EQ(m_domination->Builds(), builds + 1);

    // A pan moves the lines without laying them out again; a zoom lays them out.
    m_map->ZoomBy(CIE_MiniMap::kWheelNotch, {200, 150});
    Frame();
    EXPECT_EQ(m_domination->Builds(), builds + 2);
    // A copy, not a reference, so it still holds the old corner after the pan.
    const TPointI before = m_domination->Lines()->Position();
    m_map->PanBy(-10, -10);
    Frame();
    EXPECT_EQ(m_domination->Builds(), builds + 2);
    EXPECT_NE(m_domination->Lines()->Position().x, before.x);
    EXPECT_EQ(m_domination->Lines()->Position().x, m_map->MapOrigin().x);
    EXPECT_EQ(m_supplies->Quad(0)->Position().x, m_map->MapOrigin().x);
    // Still the single refill from the front change: neither zoom nor pan repaints the supply
    // pictures, they only move or stretch the quads.
    EXPECT_EQ(m_supplies->Refills(), refills + 1);
}

TEST_F(MinimapLayerTest, NewSupplyWordsRepaintBothPicturesWithoutADominationChange)
{
    // The grid's flag is down after the set-up, so a refill counted from here on must come from
    // the supply words themselves.
    const uint32_t refills = m_supplies->Refills();
    CSupplyNetwork& supplies = *m_game->GameWorld()->supplies;
    ASSERT_EQ(supplies.CellsAcross(), 200);
    // Gives the cells kDefaultWord, different from the words painted so far, without touching the
    // domination grid.
    supplies.grid.FillDefault();
    Frame();
    // One refill covers both sides' pictures, so the count rises by one and not by two.
    EXPECT_EQ(m_supplies->Refills(), refills + 1);
    Frame();
    EXPECT_EQ(m_supplies->Refills(), refills + 1) << "the same words are not painted twice";
    for (int32_t side = 0; side < 2; ++side)
    {
        std::vector<uint32_t> pixels;
        ASSERT_EQ(m_device->ReadTexturePixels(m_supplies->Texture(side)->block->texture, pixels), 0);
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels[0], CMML_Supplies::SupplyPixel(side, CSupplyGrid::kDefaultWord));
        // The alpha is the top byte of the pixel: 32767 / 512 is 63 in whole numbers, or 0x3F.
        EXPECT_EQ(pixels[0] >> 24, 0x3Fu) << "0x7FFF / 512";
    }
}

TEST_F(MinimapLayerTest, EachSideHasAPictureOfTheSupplyGridOverTheMapUntilTheMinimapGoes)
{
    // Indexed by side, the Allies at 0 and the Axis at 1, as in Texture(side) and Quad(side).
    const char* names[2] = {"MML_AlliesTex", "MML_AxisTex"};
    for (int32_t side = 0; side < 2; ++side)
    {
        TTexEntry* entry = m_supplies->Texture(side);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->block->name, MakeNameKey(names[side]));
        EXPECT_EQ(entry->width, 200u) << "400 km in 2000-unit supply cells";
        EXPECT_EQ(entry->height, 200u);
        const CV2D_Quad* quad = m_supplies->Quad(side);
        EXPECT_EQ(quad->Position().x, 103);
        EXPECT_EQ(quad->Position().y, 53);
        EXPECT_EQ(quad->Bounds().w, 194);
        EXPECT_EQ(quad->Bounds().h, 194);
    }
    // No supplies reach any cell yet: both pictures are fully transparent once filled.
    const uint32_t refills = m_supplies->Refills();
    // Where the front lies does not matter here; the change only serves to make the layer fill its
    // pictures.
    FrontAtColumn(10);
    Frame();
    EXPECT_EQ(m_supplies->Refills(), refills + 1);
    for (int32_t side = 0; side < 2; ++side)
    {
        TTexBlock* block = m_supplies->Texture(side)->block;
        ASSERT_NE(block->texture, nullptr);
        std::vector<uint32_t> pixels;
        ASSERT_EQ(m_device->ReadTexturePixels(block->texture, pixels), 0);
        // Counts pixels with a zero alpha byte over the whole texture; their colour bits may be
        // anything.
        EXPECT_EQ(std::count_if(pixels.begin(), pixels.end(), [](uint32_t pixel) { return (pixel >> 24) == 0; }),
                  static_cast<long>(pixels.size()));
    }

    // A picture painted from words reaches its texture.
    {
        TTexEntry& entry = *m_supplies->Texture(1);
        std::vector<uint16_t> words(size_t{entry.width} * entry.height);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<uint16_t>(i * 37);
        // Painting only changes the image in memory; the upload is a second step, and without it
        // the read-back would still show the old texture.
        CMML_Supplies::PaintSupplyPixels(1, words.data(), *entry.image);
        CMML_Supplies::UploadTexture(entry);
        std::vector<uint32_t> pixels;
        ASSERT_EQ(m_device->ReadTexturePixels(entry.block->texture, pixels), 0);
        // The texture's rows may be longer than the picture's 200 cells, so texture pixels are
        // found with the block's width and words with 200.
        const auto stride = static_cast<size_t>(entry.block->width);
        // The words i * 37 wrap at 65536, and these four cells get the alphas 0, 14, 36 and 74.
        // Cell (199, 0), for example, holds 199 * 37 = 7363, and 7363 / 512 is 14. Different
        // values at the corners and inside reveal a wrong row length or swapped axes.
        for (const auto& [x, y] : {std::pair<size_t, size_t>{0, 0}, {199, 0}, {17, 91}, {199, 199}})
            EXPECT_EQ(pixels[y * stride + x], CMML_Supplies::SupplyPixel(1, words[y * 200 + x])) << x << ", " << y;
    }

    // Both textures go with the minimap.
    TTexBlock* blocks[2] = {m_supplies->Texture(0)->block, m_supplies->Texture(1)->block};
    // The blocks were fetched beforehand because the layers that hand them out are destroyed here.
    // A null texture and a use count of 0 then show that both were released.
    m_list.reset();
    m_map = nullptr;
    for (TTexBlock* block : blocks)
    {
        EXPECT_EQ(block->texture, nullptr);
        EXPECT_EQ(block->useCount, 0);
    }
}

TEST_F(MinimapLayerTest, TheWorldDrawsItsFrontierWhileTheFrontierViewIsOn)
{
    FrontAtColumn(80);
    ASSERT_NE(g_pVisualizationMgr, nullptr);
    g_pVisualizationMgr->dominationSwitch = 1;
    // Passing the game's own next tick time makes a tick due, and it is the tick that updates the
    // frontier's line object.
    m_game->Tick(m_game->NextTickTime());
    const int32_t object = m_game->GameWorld()->worldFrontier.LineObject();
    ASSERT_NE(object, 0);
    const auto* lines = dynamic_cast<const TSDO_3DILines*>(m_debug.Object(object));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->visible);
    ASSERT_FALSE(lines->Points().empty());
    // 160 columns over 400,000 units make cells of 2500, so the border of column 80 stands at x =
    // 200,000 for every point.
    for (const TVec3& point : lines->Points())
        EXPECT_FLOAT_EQ(point.x, 80 * 2500.0f);

    g_pVisualizationMgr->dominationSwitch = 0;
    m_game->Tick(m_game->NextTickTime());
    // The same object is looked at again: switching the view off hides the lines but keeps them
    // until the battle stops.
    EXPECT_FALSE(lines->visible);
    m_game->Stop();
    // Only the count is read now, since `lines` may no longer point at a living object.
    EXPECT_EQ(m_debug.ObjectCount(), 0u) << "the lines go with the battle";
}

// A pixel is laid out as alpha, red, green, blue. For sides 0 and 1 the alpha is the word divided
// by 512 in whole numbers, so 1023 gives 1 and the highest word, 65535, gives 127 or 0x7F, about
// half opaque. Side 2 gives opaque blue whatever its word.
TEST(SupplyPixels, TheAlliesAreGreenTheAxisRedTheirAlphaTheWordOver512)
{
    struct TCase
    {
        int32_t side;
        uint16_t word;
        uint32_t pixel;
    };
    const TCase cases[] = {
        {1, 65535, 0x7FFF0000u}, {0, 65535, 0x7F00FF00u}, {1, 0, 0x00FF0000u},     {0, 0, 0x0000FF00u},
        {1, 512, 0x01FF0000u},   {0, 1023, 0x0100FF00u},  {0, 32767, 0x3F00FF00u}, {2, 40000, 0xFF0000FFu},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CMML_Supplies::SupplyPixel(c.side, c.word), c.pixel) << c.side << " " << c.word;
    TImage image;
    // Filled with opaque white first, so that zeros afterwards prove the pixels were written even
    // though no words were given.
    image.Allocate(2, 1, 0xFFFFFFFFu);
    CMML_Supplies::PaintSupplyPixels(0, nullptr, image);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0u, 0u})) << "no cells: clear";
}
} // namespace
