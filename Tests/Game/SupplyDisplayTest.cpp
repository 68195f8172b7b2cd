// What the player sees of supplies: the road icons' places, their thinning with the camera's
// level, which segments show them and how full they are; the supply texture's texels for the
// four view switch combinations and past the cells; the supplies minimap layer's pixels.
#include "Game/Logistics/SupplyDisplay.h"

#include "Base/NameTables.h"
#include "Base/Node.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/DominationGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Hud/MinimapLayer.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Graphics/Visual/VI_Sprite2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Texel channels (ARGB words: B G R A in memory).
uint32_t Blue(uint32_t t)
{
    return t & 0xFFu;
}
uint32_t Green(uint32_t t)
{
    return (t >> 8) & 0xFFu;
}
uint32_t Red(uint32_t t)
{
    return (t >> 16) & 0xFFu;
}
uint32_t Alpha(uint32_t t)
{
    // The unsigned shift by 24 leaves only the top eight bits, so no mask is needed: 0x68FF0000
    // gives 0x68.
    return t >> 24;
}

// A city and a town joined through a junction (with a spur to a dead end) and a bend: the road
// from the junction to the town is one link of two edges, the second stored from the town's end,
// with 36 and 40 polyline points; both places hold supplies.
class SupplyRoads : public testing::Test
{
protected:
    SupplyRoads()
    {
        // The registry goes in before the roads load their nodes; the destructor takes the pointer
        // out again.
        g_pNodeRegistry = &registry;
        InitNameTables();
        const std::vector<TRoadsFileNode> nodes = {{{0.0f, 0.0f, 0.0f}, "c", "CITY", 0, 0},
                                                   {{3000.0f, 0.0f, 0.0f}, "j", "UNKNOWN", 0, 0},
                                                   {{6000.0f, 0.0f, 0.0f}, "b", "UNKNOWN", 0, 0},
                                                   {{9000.0f, 0.0f, 0.0f}, "t", "TOWN", 0, 0},
                                                   {{3000.0f, 3000.0f, 0.0f}, "s", "UNKNOWN", 0, 0}};
        // The third edge is written {3, 2}, from town to bend, so a walk from the junction enters
        // it at its last point. EXPECT is used because gtest's ASSERT macros return from the
        // function and cannot stand in a constructor.
        EXPECT_EQ(LoadRoadsFromBytes(roads, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}, {3, 2}, {1, 4}}), nullptr), 0);
        Lay(Edge(0), 10, 0.0f, 3000.0f);
        Lay(Edge(1), 36, 3000.0f, 6000.0f);
        Lay(Edge(2), 40, 9000.0f, 6000.0f);
        // Start and end x are equal, so all ten points of the spur fall on (3000, 0).
        Lay(Edge(3), 10, 3000.0f, 3000.0f);
        const size_t placeNodes[2] = {0, 3};
        for (size_t i = 0; i < 2; ++i)
        {
            places[i].kind = i == 0 ? ENT_CITY : ENT_TOWN;
            auto holder = std::make_unique<CGE_SupplyHolder>();
            // Taken before the move below. The entity owns the holder; this plain pointer lets
            // Hold change its figures later and must not be deleted.
            holders[i] = holder.get();
            places[i].gameEntity = std::move(holder);
            roads.Nodes()[placeNodes[i]]->entity = &places[i];
        }
        roads.BuildConnections();
        Hold(0, 30.0f, 100.0f);
        Hold(1, 10.0f, 100.0f);
        SetSegments(0, 1);
        TSupplyContext context;
        context.roads = &roads;
        context.localSide = 0;
        network.SetupGrid(context, {0.0f, 0.0f, 10000.0f, 10000.0f});
    }
    // The body runs before the members are destroyed, so the global pointer is already null when
    // the roads and the registry go, and it never points at a dead registry.
    ~SupplyRoads() override { g_pNodeRegistry = nullptr; }

    TRoadEdge& Edge(size_t i) const { return *roads.Edges()[i]; }
    // `count` points evenly from x0 to x1 along y = 0.
    static void Lay(TRoadEdge& edge, int count, float x0, float x1)
    {
        // The fraction k / (count - 1) runs from 0 to 1, so both ends are among the points. The
        // count must be at least 2, since 1 would divide 0 by 0. Points are appended, so laying an
        // edge twice would lengthen it and shift the icons' expected places.
        for (int k = 0; k < count; ++k)
            edge.points.push_back({x0 + (x1 - x0) * static_cast<float>(k) / static_cast<float>(count - 1), 0.0f, 0.0f});
    }
    void Hold(int place, float supplies, float capacity)
    {
        holders[place]->supplies = supplies;
        holders[place]->capacity = capacity;
    }
    // Writes straight into every edge. The icons keep what they last showed until an overlay
    // update takes the new values in.
    void SetSegments(int32_t side, uint8_t supplied)
    {
        for (const auto& edge : roads.Edges())
        {
            edge->side = side;
            edge->supplied = supplied;
        }
    }
    CSupplyDisplay& Display() { return network.Display(); }
    // The junction-to-town road's icons.
    const std::vector<TRoadSupplyIcon>& Icons() { return Display().Roads().at(1); }
    // The indices of the shown icons of the road.
    std::vector<size_t> Shown()
    {
        // Indices rather than a count, so that a test can tell which icons are left when they thin
        // out or when one edge's icons go.
        std::vector<size_t> shown;
        for (size_t i = 0; i < Icons().size(); ++i)
            if (Icons()[i].shown)
                shown.push_back(i);
        return shown;
    }

    // Members are destroyed in reverse order: the network goes before the places and the roads it
    // was given pointers to, and the registry goes last. Keep this order when adding members.
    CNodeRegistry registry;
    CRoadNetwork roads;
    CEnt places[2];
    CGE_SupplyHolder* holders[2] = {nullptr, nullptr};
    CSupplyNetwork network;
};

TEST_F(SupplyRoads, IconsStandEveryEighthPointTheCountRunningOnAcrossEdges)
{
    network.CreateRoadIcons();
    // An ASSERT, because Icons() takes the road at index 1 and would throw if there were fewer.
    ASSERT_EQ(Display().Roads().size(), 3u) << "the junction's three links";
    // The two edges have 76 points in a row, so icons stand at running counts 0, 8, up to 72, ten
    // in all. Count 40 is the fifth point of the second edge; walked backwards from index 39 that
    // is index 35, then 27, 19, 11 and 3.
    std::vector<std::pair<const TRoadEdge*, int32_t>> places;
    for (const TRoadSupplyIcon& icon : Icons())
        places.emplace_back(icon.segment, icon.point);
    // 36 points leave 4 over: the second edge, entered at its last point, starts 4 points in.
    const std::vector<std::pair<const TRoadEdge*, int32_t>> expected = {
        {&Edge(1), 0},  {&Edge(1), 8},  {&Edge(1), 16}, {&Edge(1), 24}, {&Edge(1), 32},
        {&Edge(2), 35}, {&Edge(2), 27}, {&Edge(2), 19}, {&Edge(2), 11}, {&Edge(2), 3}};
    EXPECT_EQ(places, expected);
    for (const TRoadSupplyIcon& icon : Icons())
        EXPECT_FALSE(icon.shown) << "created hidden";

    network.CreateRoadIcons();
    EXPECT_EQ(Icons().size(), expected.size()) << "created once";
}

TEST(SupplyDisplayLevels, CameraHeightsCountTheTableEntriesNotAboveThem)
{
    // A height equal to an entry counts it, hence the pairs just below and at 0.6, 1.2, 3.0 and
    // 20.0. Between 19.9 and 20.0 the level jumps from 3 to 5, as two entries are passed there.
    const std::vector<std::pair<float, int32_t>> cases = {{0.0f, 0}, {0.59f, 0}, {0.6f, 1},  {1.19f, 1}, {1.2f, 2},
                                                          {2.9f, 2}, {3.0f, 3},  {19.9f, 3}, {20.0f, 5}, {500.0f, 5}};
    for (const auto& [height, level] : cases)
        EXPECT_EQ(CSupplyDisplay::CameraLevel(height), level) << height;
}

TEST_F(SupplyRoads, IconsThinOutWithTheCameraLevelAndVanishAboveThree)
{
    network.CreateRoadIcons();
    struct TCase
    {
        float height;
        std::vector<size_t> shown;
    };
    // At level n the icons whose index is a multiple of 2 to the power n stay: 2.0 is level 2 and
    // leaves 0, 4 and 8. Height 25 is level 5 and hides all; the last case goes back to level 0 to
    // show that hidden icons return.
    const std::vector<TCase> cases = {
        {0.1f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0.8f, {0, 2, 4, 6, 8}}, {2.0f, {0, 4, 8}}, {5.0f, {0, 8}}, {25.0f, {}},
        {0.1f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    for (const TCase& c : cases)
    {
        // Not forced, so each case must lie on another level than the one before it, or the icons
        // would not be looked at again.
        Display().UpdateRoadOverlay(network, false, c.height, true);
        EXPECT_EQ(Shown(), c.shown) << "camera height " << c.height;
    }
}

TEST_F(SupplyRoads, IconsShowOnlyOnSuppliedSegmentsOfTheLocalSideWhileWanted)
{
    network.CreateRoadIcons();
    struct TCase
    {
        const char* what;
        int32_t side;
        uint8_t supplied;
        bool wanted;
        size_t shown;
    };
    const TCase cases[] = {{"own and supplied", 0, 1, true, 10},
                           {"the other side's", 1, 1, true, 0},
                           {"nobody's", 2, 1, true, 0},
                           {"not supplied", 0, 0, true, 0},
                           {"the supply layer off", 0, 1, false, 0}};
    for (const TCase& c : cases)
    {
        SetSegments(c.side, c.supplied);
        // Forced, because the height stays at 0.1 and the level alone would give no reason to look
        // at the changed edges.
        Display().UpdateRoadOverlay(network, true, 0.1f, c.wanted);
        EXPECT_EQ(Shown().size(), c.shown) << c.what;
    }
    // One edge changes hands: only its icons go.
    SetSegments(0, 1);
    // Icons 5 to 9 stand on this edge and 0 to 4 on the one before it, so one road can be shown in
    // part.
    Edge(2).side = 1;
    Display().UpdateRoadOverlay(network, true, 0.1f, true);
    EXPECT_EQ(Shown(), (std::vector<size_t>{0, 1, 2, 3, 4}));
}

TEST_F(SupplyRoads, AnUnforcedUpdateAtTheSameLevelLeavesTheIcons)
{
    network.CreateRoadIcons();
    Display().UpdateRoadOverlay(network, false, 0.1f, true);
    SetSegments(0, 0);
    // 0.2 is still below 0.6 and so on level 0 like 0.1. Code that changes an edge's side or
    // supply has to force the update for the icons to follow.
    Display().UpdateRoadOverlay(network, false, 0.2f, true);
    EXPECT_EQ(Shown().size(), 10u) << "same level, not forced";
    Display().UpdateRoadOverlay(network, true, 0.2f, true);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(SupplyRoads, IconsAreFilledByTheHoldersAtTheEndsOfTheirConnections)
{
    network.CreateRoadIcons();
    // Neither end of this edge is a settlement: it joins the junction and the bend. The holders
    // are those of the city and the town, where the whole connection ends.
    EXPECT_FLOAT_EQ(Display().FillRatio(Edge(1)), 0.2f) << "(30 + 10) / (100 + 100)";
    Display().UpdateRoadOverlay(network, true, 0.1f, true);
    for (const TRoadSupplyIcon& icon : Icons())
        EXPECT_FLOAT_EQ(icon.fill, 0.2f);

    // Supplies of 5 over a capacity of 0 would divide to infinity without a check on the sum.
    Hold(0, 5.0f, 0.0f);
    Hold(1, 0.0f, 0.0f);
    EXPECT_EQ(Display().FillRatio(Edge(1)), 0.0f) << "capacities summing to 0 give an empty crate";
    Display().UpdateRoadOverlay(network, true, 0.1f, true);
    EXPECT_EQ(Icons()[0].fill, 0.0f);
}

TEST(SupplyIconGauge, TheCrateIsDrawnUpToTheFillRatio)
{
    CVI_Sprite2D sprite;
    EXPECT_EQ(sprite.GaugeShare(), 1.0f) << "a sprite without gauge draws whole";
    struct TCase
    {
        float full, level, floor, share;
    };
    // Level over full is held between 0 and 1, so 3 of 2 gives 1 and -1 of 2 gives 0. The floor is
    // itself a share: level 0 of 2 with floor 0.5 gives 0.5, not 0.25. A full value of 0 draws the
    // whole sprite instead of dividing by it.
    const TCase cases[] = {{2.0f, 0.4f, 0.0f, 0.2f}, {2.0f, 2.0f, 0.0f, 1.0f},  {2.0f, 0.0f, 0.0f, 0.0f},
                           {2.0f, 3.0f, 0.0f, 1.0f}, {2.0f, -1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.5f, 0.5f},
                           {0.0f, 1.0f, 0.0f, 1.0f}};
    for (const TCase& c : cases)
    {
        // One sprite serves all cases, so each call must fully replace the gauge set before.
        sprite.SetGauge(c.full, c.level, c.floor, 1.0f);
        EXPECT_FLOAT_EQ(sprite.GaugeShare(), c.share) << c.full << " " << c.level << " " << c.floor;
    }
}

TEST(SupplyTexels, TheViewSwitchesChooseTheChannels)
{
    // The first flag is supplies, the second domination.
    const TSupplyViewFlags both{true, true}, dominationOnly{false, true}, suppliesOnly{true, false},
        neither{false, false};
    // 65535 gives ((65535 x 208) / 256 + 48) / 256 = 208; 32767 gives 104.
    struct TCase
    {
        const char* what;
        int32_t local, domination;
        uint16_t own, other;
        TSupplyViewFlags flags;
        uint32_t texel;
    };
    // Blue marks the viewer's own ground and red the enemy's, whichever side is looking. The
    // scaled supply goes to green when the other side's word is 0 and to alpha when it is not,
    // even if that word is only 1. With domination off, red and blue are both full; with supplies
    // off, green and alpha stay 0.
    const TCase cases[] = {
        {"own ground, own supply", 0, 0, 65535, 0, both, 0x0000D0FFu},
        {"enemy ground, contested", 0, 1, 32767, 5, both, 0x68FF0000u},
        {"nobody's ground, no supply", 0, 2, 0, 65535, both, 0x00000000u},
        {"the Axis see their own ground blue", 1, 1, 65535, 0, both, 0x0000D0FFu},
        {"the Axis see Allied ground red", 1, 0, 0, 0, both, 0x00FF0000u},
        {"domination only drops green", 0, 0, 65535, 0, dominationOnly, 0x000000FFu},
        {"domination only drops alpha", 0, 1, 65535, 9, dominationOnly, 0x00FF0000u},
        {"supplies only: red and blue full", 0, 1, 65535, 0, suppliesOnly, 0x00FFD0FFu},
        {"supplies only, contested", 0, 0, 32767, 1, suppliesOnly, 0x68FF00FFu},
        {"neither", 0, 1, 65535, 65535, neither, 0x00FF00FFu},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CSupplyDisplay::Texel(c.local, c.domination, c.own, c.other, c.flags), c.texel) << c.what;
}

TEST(SupplyTexels, TextureSidesArePowersOfTwo)
{
    // The cell count is rounded up to a power of two: 8 stays 8, 9 becomes 16, and 0 still gives a
    // side of 1.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 1}, {1, 1}, {5, 8}, {8, 8}, {9, 16}, {200, 256}};
    for (const auto& [cells, side] : cases)
        EXPECT_EQ(CSupplyDisplay::TextureSide(cells), side) << cells;
}

// A 5 x 5 supply grid (8 x 8 texels) under a 4 x 4 domination grid whose corners belong to each
// side; every cell's words are 0x7FFF for both sides, so every cell is contested.
class SupplyTexture : public testing::Test
{
protected:
    SupplyTexture()
    {
        const TRectF map{0.0f, 0.0f, 10000.0f, 10000.0f};
        domination.Init(map, nullptr);
        // Supply cells are 2000 wide and domination cells 2500, so supply cell (0, 0) lies wholly
        // inside this corner and (4, 4), from 8000 to 10000, wholly inside the other. Cell (2, 2)
        // touches neither.
        domination.Cell(0, 0)->side = 0;
        domination.Cell(3, 3)->side = 1;
        TSupplyContext context;
        context.domination = &domination;
        network.SetupGrid(context, map);
        // Comes after the set-up, which lays out the cells to be filled.
        network.grid.FillDefault();
    }
    uint32_t Texel(int32_t x, int32_t y) const
    {
        // Display() is not const, so the cast is needed to call it from a const method; the texels
        // are only read here.
        const CSupplyDisplay& display = const_cast<CSupplyNetwork&>(network).Display();
        // Rows follow one another at the texture's width, not the grid's: with 8 texels across,
        // (4, 4) is index 36.
        return display.Texels().at(static_cast<size_t>(y * display.TextureWidth() + x));
    }

    CDominationGrid domination;
    CSupplyNetwork network;
};

TEST_F(SupplyTexture, TexelsShowDominationAndSupplyPerCell)
{
    network.Display().UpdateTexture(network, {true, true});
    ASSERT_EQ(network.Display().TextureWidth(), 8);
    ASSERT_EQ(network.Display().TextureHeight(), 8);
    // The word 32767 scales to 104, which is 0x68. It stands in alpha and green is 0, because the
    // other side reaches the cell too.
    EXPECT_EQ(Texel(0, 0), 0x680000FFu) << "own ground, contested";
    EXPECT_EQ(Texel(4, 4), 0x68FF0000u) << "enemy ground, contested";
    EXPECT_EQ(Texel(2, 2), 0x68000000u) << "nobody's ground";
}

TEST_F(SupplyTexture, DominationOnlyLeavesGreenAndAlphaZero)
{
    network.Display().UpdateTexture(network, {false, true});
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
        {
            EXPECT_EQ(Green(Texel(x, y)), 0u) << x << ", " << y;
            EXPECT_EQ(Alpha(Texel(x, y)), 0u) << x << ", " << y;
        }
    EXPECT_EQ(Blue(Texel(0, 0)), 255u);
    EXPECT_EQ(Red(Texel(4, 4)), 255u);
}

TEST_F(SupplyTexture, TexelsPastTheCellsAreZeroWhateverTheSwitches)
{
    for (const TSupplyViewFlags flags :
         {TSupplyViewFlags{true, true}, {false, true}, {true, false}, TSupplyViewFlags{false, false}})
    {
        network.Display().UpdateTexture(network, flags);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                if (x >= 5 || y >= 5)
                    EXPECT_EQ(Texel(x, y), 0u) << x << ", " << y;
        // Shows that the zeros around the cells do not come from a blank texture. This cell has
        // red in all four combinations, while (2, 2) would be 0 with domination only.
        EXPECT_NE(Texel(4, 4), 0u);
    }
}

TEST_F(SupplyTexture, AChangedViewSwitchRebuildsTheTextureAtTheNextOverlayUpdate)
{
    network.Display().UpdateTexture(network, {false, true});
    // A baseline, so the test does not depend on how many builds came before.
    const uint32_t builds = network.Display().TextureBuilds();
    // Without a visualisation manager both switches read on.
    network.UpdateRoadOverlay(false);
    EXPECT_EQ(network.Display().TextureBuilds(), builds + 1);
    EXPECT_EQ(network.Display().TextureFlags(), (TSupplyViewFlags{true, true}));
    network.UpdateRoadOverlay(false);
    EXPECT_EQ(network.Display().TextureBuilds(), builds + 1) << "unchanged switches rebuild nothing";
}

TEST_F(SupplyTexture, TheTracePageNamesTheCellUnderTheCursorWhileItsOptionIsOn)
{
    CDebugDrawMgr debug;
    debug.CreateTraces(nullptr);
    // 3000 / 2000 and 5000 / 2000 round down to cell (1, 2), whose corners are (2000, 4000) and
    // (4000, 6000).
    const TVec3 cursor{3000.0f, 5000.0f, 0.0f};
    network.Display().DrawTrace(network, debug, &cursor, 42.0f, 0);
    EXPECT_TRUE(debug.Texts().empty()) << "the page is off";

    debug.SwitchTrace(TRACE_SUPPLIES, true);
    network.Display().DrawTrace(network, debug, &cursor, 42.0f, 0);
    std::vector<std::string> lines;
    for (const TDebugText& text : debug.Texts())
        lines.push_back(text.text);
    const std::vector<std::string> expected = {"Cell index: (1,2)",
                                               "Cell pos:   (2000,4000) (4000,6000)",
                                               "ALLIES supply accesibility: 32767 (50%)",
                                               "AXIS supply accesibility: 32767 (50%)",
                                               "Time to next supply generation: 42 game secs",
                                               "Total supplies acquired by cities: 0.00"};
    EXPECT_EQ(lines, expected);

    // Without this the first text would still be the one from the draw before.
    debug.ClearFrame();
    // Column -500 / 2000 is raised to 0, and row 99999 / 2000 = 49 is lowered to 4, the last of
    // five.
    const TVec3 offMap{-500.0f, 99999.0f, 0.0f};
    network.Display().DrawTrace(network, debug, &offMap, 0.0f, 0);
    ASSERT_FALSE(debug.Texts().empty());
    EXPECT_EQ(debug.Texts()[0].text, "Cell index: (0,4)") << "clamped to the grid's edge";
}

TEST(SupplyMinimapPixels, AlphaFollowsTheWordUpToHalf)
{
    struct TCase
    {
        int32_t side;
        uint16_t word;
        uint32_t pixel;
    };
    // The expected alphas equal the word divided by 512: 65535 gives 127 (0x7F) and 32768 gives 64
    // (0x40). A word of 0 keeps the side's colour but has alpha 0. Side 2 gets an opaque blue.
    const TCase cases[] = {{0, 65535, 0x7F00FF00u}, {0, 0, 0x0000FF00u},     {1, 65535, 0x7FFF0000u},
                           {1, 0, 0x00FF0000u},     {0, 32768, 0x4000FF00u}, {2, 65535, 0xFF0000FFu}};
    for (const TCase& c : cases)
        EXPECT_EQ(CMML_Supplies::SupplyPixel(c.side, c.word), c.pixel) << c.side << " " << c.word;
}
} // namespace
