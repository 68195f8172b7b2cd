// The rules behind the battle's feedback on the map: the terrain shape the cursor shows over a
// cell, the blink of the supplier-city icons and the places they mark for the selected battalion,
// and the colours of the division labels.
#include "EntFixture.h"
#include "Game/DivisionLabels.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/SupplierCityIcons.h"
#include "Game/TerrainCursor.h"
#include "Graphics/Cursor.h"
#include "Graphics/World/VisualizationMgr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(TerrainCursor, EachCellByteShowsTheFirstShapeOfItsBitsInOrder)
{
    struct TCase
    {
        uint8_t flags;
        int32_t shape;
    };
    const TCase cases[] = {
        {0x00, kNoTerrainCursor},
        {0x01, kNoTerrainCursor}, // a bit of no shape
        {0x80, kNoTerrainCursor},
        {0x02, CURSOR_TEEN_HILL},
        {0x04, CURSOR_TRRN_FOREST},
        {0x08, CURSOR_TRRN_DEEPFOREST},
        {0x06, CURSOR_TRRN_FOREST_HILL},
        {0x0A, CURSOR_TRRN_DEEPFOREST_HILL},
        // Deep forest wins over forest, alone and on a hill.
        {0x0C, CURSOR_TRRN_DEEPFOREST},
        {0x0E, CURSOR_TRRN_DEEPFOREST_HILL},
        {0x10, CURSOR_TRRN_RIVER},
        {0x1E, CURSOR_TRRN_RIVER},
        {0x20, CURSOR_TRRN_CITY},
        {0x30, CURSOR_TRRN_CITY},
        {0x40, CURSOR_TRRN_NOTRANS_RIVER},
        {0xFF, CURSOR_TRRN_NOTRANS_RIVER},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TerrainCursorShape(c.flags), c.shape) << "flags 0x" << std::hex << int{c.flags};
}

TEST(TerrainCursor, OffTheMapOrWithoutGroundTheCursorShowsTheImpassableShape)
{
    EXPECT_EQ(TerrainCursorShapeAt(false, false, 0x04), CURSOR_TRRN_NOTRANS);
    EXPECT_EQ(TerrainCursorShapeAt(true, false, 0x00), CURSOR_TRRN_NOTRANS);
    EXPECT_EQ(TerrainCursorShapeAt(true, true, 0x00), kNoTerrainCursor);
    EXPECT_EQ(TerrainCursorShapeAt(true, true, 0x04), CURSOR_TRRN_FOREST);
    // The ids are the cursor set's: the names the cursor file gives them.
    EXPECT_STREQ(CursorName(TerrainCursorShapeAt(true, false, 0)), "TRRN_NOTRANS");
    EXPECT_STREQ(CursorName(TerrainCursorShape(0x40)), "TRRN_NOTRANS_RIVER");
    EXPECT_STREQ(CursorName(TerrainCursorShape(0x02)), "TEEN_HILL");
}

TEST(SupplierBlink, TheIconsAreDarkForTheFirst300MillisecondsOfEachSecond)
{
    int32_t blink = 0;
    // Frames of 100 ms: dark up to 300, lit from 400 to 900, dark again at 1000 (1000 mod 1000).
    std::vector<bool> lit;
    for (int frame = 0; frame < 12; ++frame)
        lit.push_back(AdvanceSupplierBlink(blink, 100));
    const std::vector<bool> expected = {false, false, false, true, true, true, true, true, true, false, false, false};
    EXPECT_EQ(lit, expected);
    EXPECT_EQ(blink, 200);
}

TEST(SupplierBlink, ALongFrameKeepsTheClockWithinASecond)
{
    int32_t blink = 900;
    EXPECT_TRUE(AdvanceSupplierBlink(blink, 2450)); // 3350 -> 350
    EXPECT_EQ(blink, 350);
    blink = 0;
    EXPECT_FALSE(AdvanceSupplierBlink(blink, 1300)); // 1300 -> 300: not above 300
    EXPECT_EQ(blink, 300);
    // Exactly a second stays 1000 (not above it) and reads as 0: dark.
    blink = 0;
    EXPECT_FALSE(AdvanceSupplierBlink(blink, 1000));
    EXPECT_EQ(blink, 1000);
}

TEST(DivisionLabelColour, TheThreeCountriesHaveTheirColoursAndOthersKeepTheirs)
{
    struct TCase
    {
        int32_t country;
        bool coloured;
        float r, g, b;
    };
    const TCase cases[] = {
        {7, true, 0.6f, 1.0f, 0.6f},  {2, true, 0.7f, 0.7f, 1.0f},  {1, true, 1.0f, 0.5f, 0.5f},
        {0, false, 9.0f, 9.0f, 9.0f}, {8, false, 9.0f, 9.0f, 9.0f}, {-1, false, 9.0f, 9.0f, 9.0f},
    };
    for (const TCase& c : cases)
    {
        float rgb[3] = {9.0f, 9.0f, 9.0f};
        EXPECT_EQ(DivisionLabelColour(c.country, rgb), c.coloured) << c.country;
        EXPECT_FLOAT_EQ(rgb[0], c.r) << c.country;
        EXPECT_FLOAT_EQ(rgb[1], c.g) << c.country;
        EXPECT_FLOAT_EQ(rgb[2], c.b) << c.country;
    }
}

// The selected battalion's supplier places: the player's own, alive battalion shows the places
// of its last supply; another side's, a destroyed one or no selection shows none, and the view's
// supply switch off marks nothing.
class SupplierPlaces : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        m_previousSelection = g_pMultiSelection;
        g_pMultiSelection = &m_selection;
    }
    void TearDown() override
    {
        g_pMultiSelection = m_previousSelection;
        EntFixture::TearDown();
    }

    CMultiSelection m_selection{SIDE_ALLIES};
    CMultiSelection* m_previousSelection = nullptr;
};

TEST_F(SupplierPlaces, ASelectedBattalionNotDestroyedShowsWhereItsSuppliesCameFrom)
{
    CEnt* unit = Place("K_BATTALION", 1000.0f, 2000.0f);
    CEnt* town = Place("K_TOWN", 6000.0f, 2500.0f);
    CEnt* depot = Place("K_SUPPLY_DEPOT", 9000.0f, 7000.0f);
    ASSERT_TRUE(unit && town && depot);
    auto* battalion = dynamic_cast<CGE_Battalion*>(unit->gameEntity.get());
    ASSERT_NE(battalion, nullptr);
    battalion->SetFaction(SIDE_ALLIES);
    battalion->suppliers = {town, depot};

    EXPECT_TRUE(m_world->SelectedSupplierPlaces().empty()) << "nothing selected";
    m_selection.SelectEntity(unit);
    const std::vector<TVec3> places = m_world->SelectedSupplierPlaces();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_FLOAT_EQ(places[0].x, 6000.0f);
    EXPECT_FLOAT_EQ(places[1].y, 7000.0f);

    // The view's supply switch decides whether they are marked.
    CVisualizationMgr view(m_setup);
    m_world->UpdateSupplierCityIcons(16);
    EXPECT_EQ(m_world->supplierIcons.Marked(), 2u);
    view.showSupplyLayer = 0;
    m_world->UpdateSupplierCityIcons(16);
    EXPECT_EQ(m_world->supplierIcons.Marked(), 0u);

    battalion->destroyed = 1;
    EXPECT_TRUE(m_world->SelectedSupplierPlaces().empty()) << "a destroyed battalion";
    battalion->destroyed = 0;
    unit->dead = 1;
    EXPECT_TRUE(m_world->SelectedSupplierPlaces().empty()) << "a battalion out of the world";
    unit->dead = 0;
    battalion->side = SIDE_AXIS;
    EXPECT_EQ(m_world->SelectedSupplierPlaces().size(), 2u) << "the side does not matter";
}
} // namespace
