// The briefing map on a hand-made battle: a 400 km map with a playing area of 80 km from
// (80 km, 80 km), the Allied zone a square of 30 km inside it, the Axis zone a strip south of
// it, a frontier square inside the Allied zone, and a small attribute grid. The geometry (the
// offset clamp, zoom limits), the drag (outlines, frontier, ground), garrisons and paratroopers
// run without visuals; one suite draws the map on the real device and reads its pixels back.
#include "Modes/BriefingMap.h"
#include "../Graphics/GraphicsFixture.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/CellFlagGrid.h"
#include "Game/Ent/EntKinds.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Modes/LabelLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both sides of the map, in world units. Shown whole it takes 510 pixels, so one pixel then stands
// for about 784 units; at the playing area's starting scale it stands for about 186.
constexpr float kMap = 400000.0f;

// Expects x0 < x1 and y0 < y1. The first edge then runs along (x1 - x0, 0), and a point inside, at
// a greater y, gives a positive cross product with it. Swapping just one pair of corners turns the
// winding round and with it the sense of inside.
TDeployPolygon Square(float x0, float y0, float x1, float y1)
{
    // Wound so that the inside has non-negative cross products with every edge.
    TDeployPolygon polygon;
    polygon.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return polygon;
}

// Holds the battle, the units and the ground that a test changes before its first call of Map(),
// which builds the map from them. Afterwards the tests act through the map and read the results
// back from the units and m_data.
class BriefingMapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitNameTables();
        TBattleInfo& battle = m_setup.battle;
        battle.playingAreaPresent = 1;
        // Corner and size are all 80000, so the area runs from 80000 to 160000 on both axes and
        // its centre is (120000, 120000).
        battle.playingArea = {80000.0f, 80000.0f, 80000.0f, 80000.0f};
        // The index is the side: 0 for the Allied zone and 1 for the Axis zone, matching the
        // values the tests give localSide.
        battle.deployZones[0] = Square(100000.0f, 100000.0f, 130000.0f, 130000.0f);
        // South of the Allied zone: its west edge's line runs on through the Allied zone.
        battle.deployZones[1] = Square(120000.0f, 140000.0f, 150000.0f, 150000.0f);
        battle.deployFrontier.push_back(Square(114000.0f, 104000.0f, 118000.0f, 108000.0f));
        // The cells divide the map evenly, so any point on the map falls into the grid; `outside`
        // holds the value for points beyond it.
        m_grid.cellWidth = m_grid.cellHeight = kMap / TCellFlagGrid::kSize;
        m_grid.outside = TCellFlagGrid::kDefaultOutside;
    }

    // Adds a unit as if the battle had brought it. A unit with a parent is not deployable itself
    // and moves with its parent; the arm counts for battalions alone and is -1 for other kinds.
    // The units are held by pointer, so the returned reference stays good while further units are
    // added.
    TBriefingUnit& AddUnit(int32_t kind, int32_t x, int32_t y, TBriefingUnit* parent = nullptr, int32_t arm = 3)
    {
        auto unit = std::make_unique<TBriefingUnit>();
        unit->x = x;
        unit->y = y;
        unit->kind = kind;
        unit->arm = kind == ENT_BATTALION ? arm : -1;
        unit->country = 7;
        unit->side = 0;
        // Taken before the unit goes into the list, so the index is its position there.
        unit->index = static_cast<int32_t>(m_data.units.size());
        unit->deployable = parent ? 0 : 1;
        unit->parent = parent;
        // The parent keeps a plain pointer to the child. It has to be taken before the move below,
        // which leaves `unit` empty.
        if (parent)
            parent->children.push_back(unit.get());
        m_data.units.push_back(std::move(unit));
        // Units added by hand count as read with the battle, which sets them apart from the drops
        // that tests later make through the map.
        m_data.unitsRead = m_data.units.size();
        return *m_data.units.back();
    }
    // Builds the map on the first call and returns the same one afterwards, so units and set-up
    // changes have to be in place before that call. A test that wants a second map resets m_map
    // first. No draw block manager is set up in this fixture, and CreateVisuals must still return
    // 0.
    CBriefingMap& Map()
    {
        if (!m_map)
        {
            m_map = std::make_unique<CBriefingMap>(m_data, m_setup);
            m_map->SetAttributes(&m_grid);
            m_map->Layout(kMap, kMap);
            EXPECT_EQ(m_map->CreateVisuals(), 0);
        }
        return *m_map;
    }
    // Grabs a unit at its screen point and drags it by a world distance.
    bool DragBy(TBriefingUnit& unit, float dx, float dy)
    {
        // The drag is left open on return: the unit has its tentative place, and the caller ends
        // the drag to have it taken over or sent back.
        CBriefingMap& map = Map();
        const TPointI at = map.ScreenOf(unit);
        map.Select(&unit, at.x, at.y);
        // The distance is turned into whole pixels, as a mouse would give it: 30000 units at 430 /
        // 80000 pixels per unit are 161.25, so 161. Tests therefore compare places to within a
        // pixel or more, never exactly.
        return map.DragTo(at.x + static_cast<int32_t>(std::lround(dx * map.Scale())),
                          at.y + static_cast<int32_t>(std::lround(dy * map.Scale())));
    }
    // Marks the attribute cells of a world rectangle.
    void MarkGround(float x0, float y0, float x1, float y1, uint8_t bits)
    {
        // Both corner cells are included, so the marked ground can reach past the rectangle by
        // part of a cell. Cells are overwritten, not combined with earlier bits, and nothing is
        // clipped: the rectangle must lie on the map.
        const TPointI a = m_grid.WorldToCell(x0, y0), b = m_grid.WorldToCell(x1, y1);
        for (int32_t cy = a.y; cy <= b.y; ++cy)
            for (int32_t cx = a.x; cx <= b.x; ++cx)
                m_grid.cells[static_cast<size_t>(cy) * TCellFlagGrid::kSize + static_cast<size_t>(cx)] = bits;
    }

    CSetup m_setup;
    CBriefingData m_data{0};
    TCellFlagGrid m_grid;
    // Declared last and so destroyed first, since the map works on the set-up, data and grid above
    // it.
    std::unique_ptr<CBriefingMap> m_map;
};

// --- geometry ---

TEST_F(BriefingMapTest, TheAreaStartsCentredAndTheOffsetStopsAtTheMapsEdges)
{
    CBriefingMap& map = Map();
    // The full scale fits the map's 400000 units into 510 pixels. The starting scale below gives
    // the area's 80000 units 430 pixels, which leaves a margin of 40 pixels on either side.
    EXPECT_FLOAT_EQ(map.FullScale(), 510.0f / kMap);
    EXPECT_FLOAT_EQ(map.Scale(), 430.0f / 80000.0f);
    // The area's centre (120 km, 120 km) lands on the rectangle's centre.
    const TVec2 centre = map.WorldAt(CBriefingMap::kCentreX, CBriefingMap::kCentreY);
    // The map's offset is in whole pixels, so the centre can miss by up to one pixel, about 186
    // units.
    EXPECT_NEAR(centre.x, 120000.0f, 1.0f / map.Scale());
    EXPECT_NEAR(centre.y, 120000.0f, 1.0f / map.Scale());

    // At this scale the map is about 2150 pixels wide, so a pan of 100000 would carry it far out
    // of the rectangle and only the clamp can stop it.
    map.PanBy(100000, 100000);
    EXPECT_EQ(map.Offset().x, CBriefingMap::kLeft) << "the map's left edge meets the rectangle's";
    EXPECT_EQ(map.Offset().y, CBriefingMap::kTop);
    map.PanBy(-1000000, -1000000);
    // At the other end the far edges meet: offset plus map size equals the rectangle's right and
    // lower edge.
    EXPECT_EQ(map.Offset().x + map.SizePixels(), CBriefingMap::kLeft + CBriefingMap::kSize);
    EXPECT_EQ(map.Offset().y + map.SizePixels(), CBriefingMap::kTop + CBriefingMap::kSize);
}

TEST_F(BriefingMapTest, AMapSmallerThanTheRectangleStaysCentred)
{
    // Without a playing area and zones there is nothing to zoom in on, and the map starts at its
    // full scale.
    m_setup.battle.playingAreaPresent = 0;
    m_setup.battle.deployZones[0] = {};
    m_setup.battle.deployZones[1] = {};
    // A map of its own, because Map() would lay out the square one.
    CBriefingMap map(m_data, m_setup);
    // Half as high as wide: at the full-map scale it fills the width and half the height.
    map.Layout(kMap, kMap / 2.0f);
    map.Redraw();
    EXPECT_FLOAT_EQ(map.Scale(), map.FullScale());
    const TPointI centred = map.Offset();
    EXPECT_EQ(centred.x, CBriefingMap::kLeft);
    // The map is 255 pixels high in a rectangle of 510, which leaves 127.5 above and below; the
    // half pixel explains the division by 2.0 and the tolerance of 1.
    EXPECT_NEAR(centred.y, CBriefingMap::kTop + (CBriefingMap::kSize - 255) / 2.0, 1.0);
    // A short pan, one up and to the left, and one longer than the spare room must all leave the
    // offset as it is.
    for (const TPointI pan : {TPointI{40, 60}, TPointI{-300, -300}, TPointI{0, 500}})
    {
        map.PanBy(pan.x, pan.y);
        EXPECT_EQ(map.Offset().x, centred.x);
        EXPECT_EQ(map.Offset().y, centred.y);
    }
}

TEST_F(BriefingMapTest, ZoomStaysBetweenTheFullMapAndItsLimitAndKeepsThePointUnderTheCursor)
{
    CBriefingMap& map = Map();
    // A point off the rectangle's centre, so a zoom about the centre instead of the cursor would
    // show.
    const TVec2 before = map.WorldAt(300, 400);
    map.Zoom(120, 300, 400);
    EXPECT_GT(map.Scale(), 430.0f / 80000.0f);
    const TVec2 after = map.WorldAt(300, 400);
    EXPECT_NEAR(after.x, before.x, 1.0f / map.Scale());
    EXPECT_NEAR(after.y, before.y, 1.0f / map.Scale());

    // More steps than the range needs, so the last ones press against the limit. The scale has to
    // end on the limit itself, not a step short of it or past it.
    for (int32_t i = 0; i < 200; ++i)
        map.Zoom(120, 300, 400);
    EXPECT_FLOAT_EQ(map.Scale(), CBriefingMap::kMaxScale);
    // With the scale held at its limit the offset must hold too, or the map would creep with each
    // further turn of the wheel.
    const TPointI atLimit = map.Offset();
    map.Zoom(120, 300, 400);
    EXPECT_EQ(map.Offset().x, atLimit.x) << "a step in the limit's direction changes nothing";
    EXPECT_EQ(map.Offset().y, atLimit.y);

    // Twice as many steps back, enough to cross the whole range from the upper limit to the full
    // map.
    for (int32_t i = 0; i < 400; ++i)
        map.Zoom(-120, 300, 400);
    EXPECT_FLOAT_EQ(map.Scale(), map.FullScale());
    map.Zoom(-120, 300, 400);
    EXPECT_FLOAT_EQ(map.Scale(), map.FullScale());
    // The segments follow the scale.
    const TBriefingSegment& first = map.Segments().front();
    // A segment keeps its ends in world units and in pixels from the map's own corner, without the
    // offset. The pixels have to be worked out again after a zoom: at the full scale a world x of
    // 130000 is 165.75, rounded to 166.
    EXPECT_EQ(first.a.x, static_cast<int32_t>(std::lround(first.worldA.x * map.Scale())));
}

// --- dragging ---

TEST_F(BriefingMapTest, ADragAcrossTheZoneOutlineStopsAtIt)
{
    TBriefingUnit& unit = AddUnit(ENT_BATTALION, 110000, 120000);
    ASSERT_TRUE(DragBy(unit, 30000.0f, 0.0f)); // 10 km past the zone's east edge
    // The tentative place is in pixels from the map's corner, so dividing by the scale gives the
    // world place without regard to the offset.
    const float stoppedAt = static_cast<float>(unit.tentativeX) / Map().Scale();
    EXPECT_LT(stoppedAt, 130000.0f);
    // The unit stops inside the edge, at most 3 pixels or about 558 units short of it. DragTo
    // still returned true, as the unit did move.
    EXPECT_GT(stoppedAt, 130000.0f - 3.0f / Map().Scale());
    EXPECT_TRUE(Map().PlacementValid());
    // The drop turns the tentative pixels back into world units and marks the unit as moved.
    Map().EndDrag();
    EXPECT_EQ(unit.moved, 1);
    EXPECT_NEAR(static_cast<float>(unit.x), 130000.0f, 3.0f / Map().Scale());
    // Even the axis that was not dragged goes through whole pixels: 120000 is exactly 645 pixels
    // and comes back unchanged, whereas 110000 would be 591.25, cut to 591, and come back as about
    // 109953.
    EXPECT_EQ(unit.y, static_cast<int32_t>(std::lround(std::lround(120000.0f * Map().Scale()) / Map().Scale())));
}

// Checks that a drag is tested against the stretch an edge covers, here y from 140000 to 150000,
// and not against the endless line through it. The unit passes at y = 120000.
TEST_F(BriefingMapTest, AnotherZonesEdgeStopsOnlyWhereItRuns)
{
    // The Axis zone's west edge lies on x = 120 km south of the Allied zone: a drag across that
    // line inside the Allied zone passes.
    TBriefingUnit& unit = AddUnit(ENT_BATTALION, 110000, 120000);
    ASSERT_TRUE(DragBy(unit, 15000.0f, 0.0f));
    EXPECT_NEAR(static_cast<float>(unit.tentativeX) / Map().Scale(), 125000.0f, 1.0f / Map().Scale());
    EXPECT_TRUE(Map().PlacementValid());
}

// Unlike the zone's outline, where the unit is set down just short of the edge, the frontier
// refuses the whole move and leaves the tentative place alone.
TEST_F(BriefingMapTest, ADragIntoTheFrontierIsRefusedAndTheUnitStays)
{
    TBriefingUnit& unit = AddUnit(ENT_BATTALION, 110000, 106000);
    // The screen point less the offset, which is the measure that tentativeX uses.
    const int32_t startX = Map().ScreenOf(unit).x - Map().Offset().x;
    EXPECT_FALSE(DragBy(unit, 6000.0f, 0.0f)); // the frontier square's middle
    EXPECT_EQ(unit.tentativeX, startX);
    // Ending a refused drag writes nothing: x is still exactly 110000 and has not been through the
    // rounding to pixels.
    Map().EndDrag();
    EXPECT_EQ(unit.x, 110000);
    EXPECT_EQ(unit.moved, 0);
    // Beside it the drag goes on.
    EXPECT_TRUE(DragBy(unit, 0.0f, 10000.0f));
}

// The ground does not stop the drag itself. DragTo goes through, PlacementValid reports the
// result, and the drop then either keeps the place or sends the unit back.
TEST_F(BriefingMapTest, GroundTheArmMayNotStandOnSendsTheUnitBack)
{
    // The drag below ends at (106000, 126000), the middle of this rectangle, so rounding to pixels
    // or cells cannot carry it off the marked ground.
    MarkGround(104000.0f, 124000.0f, 108000.0f, 128000.0f, 0x40);
    struct TCase
    {
        int32_t arm;
        bool valid;
    } cases[] = {{3, false}, {0, false}, {-1, true}};
    // Arms 3 and 0 are barred by the marked bit; a battalion with arm -1 is not held to the ground
    // and may be dropped there.
    for (const TCase& c : cases)
    {
        // The map goes before the units, since it may still refer to those of the last pass; the
        // next Map() then builds one around the new unit.
        m_map.reset();
        m_data.units.clear();
        TBriefingUnit& unit = AddUnit(ENT_BATTALION, 106000, 116000, nullptr, c.arm);
        ASSERT_TRUE(DragBy(unit, 0.0f, 10000.0f)) << c.arm;
        EXPECT_EQ(Map().PlacementValid(), c.valid) << c.arm;
        Map().EndDrag();
        EXPECT_EQ(unit.moved, c.valid ? 1 : 0) << c.arm;
        // A unit sent back has its old y to the unit, not a rounded one, so the exact comparison
        // tells the two outcomes apart.
        EXPECT_EQ(unit.y == 116000, !c.valid) << c.arm;
    }
}

TEST_F(BriefingMapTest, ARegimentsDragMovesItsBattalionsAndAChildCannotLeaveTheZone)
{
    // The battalions stand 2000 units to either side of their regiment, well inside the zone, so
    // the first drag is valid for all three.
    TBriefingUnit& regiment = AddUnit(ENT_REGIMENT, 110000, 120000);
    TBriefingUnit& a = AddUnit(ENT_BATTALION, 108000, 120000, &regiment);
    TBriefingUnit& b = AddUnit(ENT_BATTALION, 112000, 120000, &regiment);
    ASSERT_TRUE(DragBy(regiment, 0.0f, 5000.0f));
    EXPECT_TRUE(Map().PlacementValid());
    Map().EndDrag();
    for (const TBriefingUnit* unit : {&regiment, &a, &b})
    {
        EXPECT_EQ(unit->moved, 1);
        EXPECT_NEAR(static_cast<float>(unit->y), 125000.0f, 2.0f / Map().Scale());
    }
    // The drag was straight down, so x changes by no more than the rounding to whole pixels.
    EXPECT_NEAR(static_cast<float>(a.x), 108000.0f, 1.0f / Map().Scale());
    EXPECT_NEAR(static_cast<float>(b.x), 112000.0f, 1.0f / Map().Scale());

    // The regiment itself stops 1 pixel short of the west edge, its west battalion would stand
    // outside: the drop is refused and all of them go back.
    const int32_t ax = a.x;
    // The full drag would end at 99000, past the zone's edge at 100000. The regiment halts just
    // inside, which puts its west battalion near 98000. The move is accepted, yet the placement is
    // not valid, because the children count as well.
    ASSERT_TRUE(DragBy(regiment, -11000.0f, 0.0f));
    EXPECT_FALSE(Map().PlacementValid());
    Map().EndDrag();
    EXPECT_EQ(a.x, ax);
}

TEST_F(BriefingMapTest, OnlyADeployableUnitIsDragged)
{
    TBriefingUnit& fixed = AddUnit(ENT_BATTALION, 110000, 120000);
    fixed.deployable = 0;
    CBriefingMap& map = Map();
    // Selecting and dragging are separate: a fixed unit can be selected to look at, but no drag
    // begins and DragTo has nothing to move.
    map.Select(&fixed, 0, 0);
    EXPECT_EQ(map.Selected(), &fixed);
    EXPECT_EQ(map.Dragged(), nullptr);
    EXPECT_FALSE(map.DragTo(400, 400));
}

// --- garrisons ---

TEST_F(BriefingMapTest, GarrisonsTakeTheFirstFreeSlotAndNeverTheEnemysZone)
{
    m_data.garrisonsAllowed = m_data.garrisonsLeft = 2;
    m_data.cities.resize(4);
    // City 0 lies in the player's own zone, city 1 in the enemy's, and cities 2 and 3 in neither,
    // where a garrison is allowed too.
    m_data.cities[0].x = 110000, m_data.cities[0].y = 110000;
    m_data.cities[1].x = 145000, m_data.cities[1].y = 145000; // in the Axis zone
    m_data.cities[2].x = 90000, m_data.cities[2].y = 90000;
    m_data.cities[3].x = 95000, m_data.cities[3].y = 95000;
    CBriefingMap& map = Map();

    EXPECT_TRUE(map.PlaceGarrison(m_data.cities[0]));
    EXPECT_FALSE(map.PlaceGarrison(m_data.cities[1]));
    // The refused city cost nothing: of the two garrisons one is still left.
    EXPECT_EQ(m_data.garrisonsLeft, 1);
    EXPECT_TRUE(map.PlaceGarrison(m_data.cities[2]));
    EXPECT_FALSE(map.PlaceGarrison(m_data.cities[3])) << "none left";
    // The city and its slot are linked both ways: the city records the slot's number and the slot
    // takes the city's place.
    EXPECT_EQ(m_data.cities[2].garrisonSlot, 1);
    EXPECT_EQ(m_data.garrisons[1].x, 90000);
    EXPECT_EQ(m_data.garrisons[1].placed, 1);

    // Taking a garrison away frees its slot, unlinks the city and gives the garrison back to the
    // count.
    map.RemoveGarrison(m_data.cities[0]);
    EXPECT_EQ(m_data.garrisonsLeft, 1);
    EXPECT_EQ(m_data.garrisons[0].placed, 0);
    EXPECT_EQ(m_data.cities[0].garrisonSlot, -1);
    EXPECT_TRUE(map.PlaceGarrison(m_data.cities[3]));
    // The freed slot 0 is filled again, although slot 1 behind it is still taken.
    EXPECT_EQ(m_data.cities[3].garrisonSlot, 0);
}

TEST_F(BriefingMapTest, GarrisonSlotsStayWithinTheHundred)
{
    // More allowed than there are slots: the hundred and first finds none.
    m_data.garrisonsAllowed = m_data.garrisonsLeft = 150;
    // One city more than there are slots, so the last one meets the slot limit while the count
    // still allows 50 more.
    m_data.cities.resize(101);
    CBriefingMap& map = Map();
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(map.PlaceGarrison(m_data.cities[static_cast<size_t>(i)])) << i;
    EXPECT_FALSE(map.PlaceGarrison(m_data.cities[100]));
    EXPECT_EQ(m_data.garrisonsLeft, 50);
}

// --- paratroopers ---

TEST_F(BriefingMapTest, ParatroopersLandApartInsideTheAreaOnOpenGround)
{
    // A unit of the battle stands first, so that the first drop gets index 1 and the test can tell
    // index from drop number.
    AddUnit(ENT_BATTALION, 110000, 120000);
    m_data.paratroopersAllowed = m_data.paratroopersLeft = 9;
    MarkGround(150000.0f, 90000.0f, 152000.0f, 92000.0f, 0x40);
    CBriefingMap& map = Map();
    // The cases run in order on one map and later ones depend on earlier drops. The second is
    // about 1118 units from the first (1000 across, 500 down) and is refused; the third is exactly
    // 1500 away and passes.
    struct TCase
    {
        float x, y;
        bool placed;
        const char* why;
    } cases[] = {
        {100000.0f, 90000.0f, true, "open ground"},
        {101000.0f, 90500.0f, false, "within 1500 of the first"},
        {101500.0f, 90000.0f, true, "1500 away exactly"},
        {170000.0f, 90000.0f, false, "outside the area"},
        {145000.0f, 145000.0f, false, "in the Axis zone"},
        {151000.0f, 91000.0f, false, "on ground paratroopers may not stand on"},
        {115000.0f, 115000.0f, true, "in the player's own zone"},
    };
    for (const TCase& c : cases)
    {
        const size_t count = m_data.units.size();
        EXPECT_EQ(map.PlaceParatrooper(c.x, c.y), c.placed) << c.why;
        // A refused drop must leave no unit behind.
        EXPECT_EQ(m_data.units.size(), count + (c.placed ? 1 : 0)) << c.why;
    }
    // Three of the seven cases are placed, so 9 become 6, and the tally goes up by the same three.
    EXPECT_EQ(m_data.paratroopersLeft, 6);
    // The tallies are kept by country, then by arm: here the dropped battalions' country 7 and arm
    // 4.
    EXPECT_EQ(m_data.tallies[7][4], 3);
    const TBriefingUnit& dropped = *m_data.units[1];
    EXPECT_EQ(dropped.index, 1);
    EXPECT_EQ(dropped.kind, ENT_BATTALION);
    EXPECT_EQ(dropped.arm, 4);
    EXPECT_EQ(dropped.country, 7);
    EXPECT_EQ(dropped.deployable, 1);
    // Drops are numbered from 1 in the order they were placed, and refused ones use up no number.
    EXPECT_EQ(dropped.number, 1);
    EXPECT_EQ(m_data.units[2]->number, 2);
}

TEST_F(BriefingMapTest, AnAxisDropIsGermanAndNoneLeftRefuses)
{
    // Set before the map is built. With the player on side 1 the Allied zone becomes the enemy's,
    // so the first drop is refused and the single paratrooper is still there for the second.
    m_data.localSide = 1;
    m_data.paratroopersLeft = 1;
    CBriefingMap& map = Map();
    EXPECT_FALSE(map.PlaceParatrooper(110000.0f, 110000.0f)) << "the Allied zone";
    EXPECT_TRUE(map.PlaceParatrooper(90000.0f, 90000.0f));
    EXPECT_EQ(m_data.units.back()->country, 1);
    // This spot is open ground inside the area, so the refusal comes from the empty count alone.
    EXPECT_FALSE(map.PlaceParatrooper(150000.0f, 90000.0f));
}

TEST_F(BriefingMapTest, RemovingADropRenumbersTheUnitsBehindIt)
{
    AddUnit(ENT_BATTALION, 110000, 120000);
    m_data.paratroopersLeft = 3;
    CBriefingMap& map = Map();
    // The drops are 5000 apart, clear of the minimum distance, and take positions 1 to 3 in the
    // unit list behind the battle's own unit.
    for (const float x : {90000.0f, 95000.0f, 100000.0f})
        ASSERT_TRUE(map.PlaceParatrooper(x, 90000.0f));
    struct TNaming
    {
        int32_t index, number;
        std::string name, label;
    };
    // A copy of what each drop is called, kept because the removal rewrites these fields in the
    // units themselves.
    std::vector<TNaming> before;
    for (size_t i = 1; i < 4; ++i)
        before.push_back(
            {m_data.units[i]->index, m_data.units[i]->number, m_data.units[i]->name, m_data.units[i]->numberLabel});
    // The unit's address, to show that the removal moves the list's pointers up and keeps the unit
    // objects where they are.
    TBriefingUnit* third = m_data.units[3].get();

    ASSERT_TRUE(map.RemoveParatrooper(*m_data.units[1]));
    ASSERT_EQ(m_data.units.size(), 3u);
    EXPECT_EQ(m_data.units[2].get(), third);
    // Every drop behind the gap takes over the index, number and names of the one before it: the
    // third drop, number 3 until now, becomes number 2.
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(m_data.units[i]->index, before[i - 1].index);
        EXPECT_EQ(m_data.units[i]->number, before[i - 1].number);
        EXPECT_EQ(m_data.units[i]->name, before[i - 1].name);
        EXPECT_EQ(m_data.units[i]->numberLabel, before[i - 1].label);
    }
    // The naming moves up but the place does not: this is still the drop made at x = 100000.
    EXPECT_EQ(m_data.units[2]->x, 100000);
    // All three were used up and the removal gave one back.
    EXPECT_EQ(m_data.paratroopersLeft, 1);
    EXPECT_EQ(m_data.tallies[7][4], 2);
    EXPECT_FALSE(map.RemoveParatrooper(*m_data.units[0])) << "a unit of the battle file stays";
}

// --- the map drawn on the device ---

constexpr int kShotWidth = 600, kShotHeight = 660;

// Draws on a real device with plain test pictures. SetUp builds from the window up to the draw
// block manager, and a test then adjusts the battle and data and calls Open(); DrawFrame() hands
// back the finished picture for At() to read. This battle has no deployment zones and its map gets
// no ground grid.
class BriefingMapDrawTest : public GraphicsTest::CDataFolderTest
{
protected:
    void SetUp() override
    {
        CDataFolderTest::SetUp();
        InitNameTables();
        GraphicsTest::WriteGraphicsMgrData();
        // White map and noise pictures, so that what lies over them shows in plain colours.
        GraphicsTest::WriteBytes("DATA/GRAPHICS/WHITE.BMP", EncodeBmp24(GraphicsTest::Solid(8, 8, 0xFFFFFFFFu)));
        std::string blocks = "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS "
                             ".FORMAT A8R8G8B8 .TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } }";
        // Pairs of block name and texture name; all three blocks take the same white picture.
        const char* const white[3][2] = {{"GAME_BATTLEINTRO_MAP", "MINIMAP_BG"},
                                         {"BATTLEINTRO_MAP_NOISE1", "NOISE1"},
                                         {"BATTLEINTRO_MAP_NOISE2", "NOISE2"}};
        for (const auto& block : white)
            blocks += std::string(" .BLOCK { .NAME \"") + block[0] +
                      "\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 .TEXLIST { .TEX { "
                      ".FILE \"WHITE.BMP\" .NAME \"" +
                      block[1] + "\" } } }";
        // The list is closed and written before the graphics manager is initialised further down.
        GraphicsTest::WriteText("DATA/GRAPHICS/TexBlocks.dtb", blocks + " ]");
        std::string error;
        m_window = Platform::CreateRenderTestWindow(kShotWidth, kShotHeight, &error);
        ASSERT_NE(m_window, nullptr) << error;
        m_device = GraphicsTest::OpenTestDevice(m_window, kShotWidth, kShotHeight);
        ASSERT_NE(m_device, nullptr);
        m_graphics = std::make_unique<CGraphicsMgr>(*m_device);
        ASSERT_EQ(m_graphics->Init(TTexBlockOptions{}), 0);
        m_blockDevice = std::make_unique<CDrawBlockDevice3D>(*m_graphics);
        // The manager looks its fonts up in m_graphics and uses its texture blocks, so m_graphics
        // has to outlive it.
        m_mgr = std::make_unique<CDrawBlockMgr>(
            *m_blockDevice, [this](int32_t slot) -> const CFont* { return m_graphics->Font(slot); },
            m_graphics->TexBlocks());
        // CreateVisuals is handed no manager, so this global has to be set before Open().
        g_pDrawBlockMgr = m_mgr.get();

        TBattleInfo& battle = m_setup.battle;
        battle.playingAreaPresent = 1;
        battle.playingArea = {80000.0f, 80000.0f, 80000.0f, 80000.0f};
        // An Axis arrow across the area's middle from west to east, past the rectangle's edge.
        TObjectiveLine line;
        // At the starting scale the rectangle's left edge lies near x = 72558, so the arrow begins
        // far outside and has to be cut there. It runs along y = 120000, which is the row
        // kCentreY.
        line.start = {0.0f, 120000.0f};
        line.end = {150000.0f, 120000.0f};
        // The Axis side, the enemy's for a player on side 0, so the arrow shows without being
        // asked for.
        line.side = 1;
        battle.objectiveLines.push_back(line);
    }
    // Takes things down in the reverse order of their making, the map first, and clears each
    // global before the object behind it goes. It also runs when SetUp stopped half way, where the
    // resets do nothing for what was never made and the window is checked for null.
    void TearDown() override
    {
        m_map.reset();
        g_pItfInputMgr = nullptr;
        m_input.reset();
        g_pDrawBlockMgr = nullptr;
        m_mgr.reset();
        m_blockDevice.reset();
        m_graphics.reset();
        m_device.reset();
        if (m_window)
            Platform::DestroyRenderTestWindow(m_window);
        CDataFolderTest::TearDown();
    }
    std::vector<uint32_t> DrawFrame()
    {
        // Changes made since the last frame are passed on before the drawing starts, so the
        // picture shows the map's present state.
        m_mgr->FlushDirty();
        m_device->BeginFrame();
        m_mgr->Render();
        m_device->EndFrame();
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_device->Render()->ReadLastPresentedFrame(w, h, pixels));
        // At() steps through the rows by kShotWidth, so a frame of another width would be read at
        // the wrong places.
        EXPECT_EQ(w, static_cast<uint32_t>(kShotWidth));
        return pixels;
    }
    // Drops the alpha byte so that colours compare as plain RGB. The point is not checked and must
    // lie inside the 600 x 660 picture.
    static uint32_t At(const std::vector<uint32_t>& frame, int32_t x, int32_t y)
    {
        return frame[static_cast<size_t>(y) * kShotWidth + static_cast<size_t>(x)] & 0xFFFFFFu;
    }
    // Left to the tests instead of SetUp, so that each can first add units and change the battle.
    void Open()
    {
        m_map = std::make_unique<CBriefingMap>(m_data, m_setup);
        m_map->Layout(kMap, kMap);
        ASSERT_EQ(m_map->CreateVisuals(), 0);
    }

    void* m_window = nullptr;
    std::unique_ptr<CDevice3D> m_device;
    std::unique_ptr<CGraphicsMgr> m_graphics;
    std::unique_ptr<CDrawBlockDevice3D> m_blockDevice;
    std::unique_ptr<CDrawBlockMgr> m_mgr;
    CSetup m_setup;
    CBriefingData m_data{0};
    std::unique_ptr<CItfInputMgr> m_input;
    std::unique_ptr<CBriefingMap> m_map;
};

// A regiment of `battalions` battalions in a row `spacing` apart about (x, y); returns the regiment.
TBriefingUnit* AddRegiment(CBriefingData& data, int32_t x, int32_t y, int32_t battalions = 2, int32_t spacing = 2000)
{
    auto regiment = std::make_unique<TBriefingUnit>();
    regiment->kind = ENT_REGIMENT;
    regiment->x = x;
    regiment->y = y;
    regiment->country = 7;
    regiment->deployable = 1;
    regiment->name = "1st Regiment";
    // Kept for the children and the return value, because the move below empties `regiment`.
    TBriefingUnit* top = regiment.get();
    data.units.push_back(std::move(regiment));
    for (int32_t i = 0; i < battalions; ++i)
    {
        auto battalion = std::make_unique<TBriefingUnit>();
        battalion->kind = ENT_BATTALION;
        battalion->arm = 3;
        battalion->country = 7;
        // Two battalions 2000 apart about 110000 stand at 109000 and 111000; further ones carry on
        // eastwards at the same spacing, and a spacing of 0 puts them all on one spot.
        battalion->x = x - spacing / 2 + spacing * i;
        battalion->y = y;
        battalion->parent = top;
        top->children.push_back(battalion.get());
        data.units.push_back(std::move(battalion));
    }
    data.unitsRead = data.units.size();
    return top;
}

TEST_F(BriefingMapDrawTest, TheMapsClickAreasTakePressesWheelClicksAndHovering)
{
    // In place before Open(), ahead of the click areas that the map hands out and the events below
    // name.
    m_input = std::make_unique<CItfInputMgr>();
    g_pItfInputMgr = m_input.get();
    TBriefingUnit* regiment = AddRegiment(m_data, 110000, 110000);
    m_data.cities.resize(1);
    m_data.cities[0].name = "Aubel";
    m_data.cities[0].kind = ENT_TOWN;
    m_data.cities[0].x = m_data.cities[0].y = 100000;
    m_data.garrisonsAllowed = m_data.garrisonsLeft = 1;
    m_data.paratroopersLeft = 1;
    Open();
    // Hands one event straight to the map, without going through the input manager. The event
    // lives on the stack for the length of the call.
    auto send = [&](int32_t type, CClickArea* area, int32_t x = 0, int32_t y = 0, int32_t wheel = 0)
    {
        TItfEvent event;
        event.type = type;
        // The wheel and the pointer's coming and going belong to no button, so they carry key 0.
        event.key = type == UIE_MOUSE_WHEEL || type == UIE_MOUSE_IN || type == UIE_MOUSE_OUT ? 0 : KEY_BUTTON_1;
        event.x = x;
        event.y = y;
        event.wheel = wheel;
        TItfInputData data;
        data.event = &event;
        data.area = area;
        return m_map->HandleInput(data);
    };

    // A press on a battalion of a regiment takes the whole regiment.
    TBriefingUnit& battalion = *m_data.units[1];
    ASSERT_NE(m_map->UnitArea(battalion), nullptr);
    const TPointI at = m_map->ScreenOf(battalion);
    EXPECT_TRUE(send(UIE_MOUSE_START_DRAG, m_map->UnitArea(battalion), at.x, at.y));
    EXPECT_EQ(m_map->Selected(), regiment);
    EXPECT_EQ(m_map->Dragged(), regiment);
    // The end of a drag is taken even with no area under the cursor; the button may be let go
    // anywhere.
    EXPECT_TRUE(send(UIE_MOUSE_FINAL_DRAG, nullptr));
    EXPECT_EQ(m_map->Dragged(), nullptr);

    // The wheel on the map zooms about the cursor.
    const float scale = m_map->Scale();
    EXPECT_TRUE(send(UIE_MOUSE_WHEEL, m_map->MapArea(), 280, 371, 120));
    EXPECT_GT(m_map->Scale(), scale);

    // Hovering a town shows its name and, under it, that it is a town; both stay shown at any
    // scale while hovered.
    CV2D_Text* name = m_map->CityLabel(0);
    CV2D_Text* kind = m_map->CityKindLabel(0);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Text(), TranslateOrKey("PLACE_TOWN"));
    // At the starting scale both labels are hidden, so their showing below is due to the hovering.
    EXPECT_FALSE(name->Visible());
    EXPECT_FALSE(kind->Visible());
    EXPECT_TRUE(send(UIE_MOUSE_IN, m_map->CityArea(0)));
    EXPECT_TRUE(name->Visible());
    EXPECT_TRUE(kind->Visible());
    EXPECT_GE(kind->Bounds().y, name->Bounds().y + name->Bounds().h) << "the kind stands under the name";
    // Both labels are centred on the same line; the pixel of tolerance covers widths that are odd
    // and even.
    EXPECT_NEAR(kind->Bounds().x + kind->Bounds().w / 2.0, name->Bounds().x + name->Bounds().w / 2.0, 1.0);
    EXPECT_TRUE(send(UIE_MOUSE_OUT, m_map->CityArea(0)));
    EXPECT_FALSE(name->Visible());
    EXPECT_FALSE(kind->Visible());

    // Garrison mode: a click on the town places a garrison, a second takes it away.
    m_data.garrisonMode = 1;
    m_map->OnPlacementModeChanged();
    EXPECT_TRUE(send(UIE_MOUSE_CLICK, m_map->CityArea(0)));
    EXPECT_EQ(m_data.garrisonsLeft, 0);
    EXPECT_TRUE(m_map->GarrisonIcon(0)->Visible());
    EXPECT_TRUE(send(UIE_MOUSE_CLICK, m_map->CityArea(0)));
    EXPECT_EQ(m_data.garrisonsLeft, 1);
    EXPECT_FALSE(m_map->GarrisonIcon(0)->Visible());
    m_data.garrisonMode = 0;

    // Paratrooper mode: a click drops one where it lands; a double click with no mode on
    // takes it back.
    m_data.paratrooperMode = 1;
    // The point (300, 300) is 20 pixels right of the centre and 71 above it, so the drop lands
    // near (123721, 106791), inside the area and far from the regiment.
    EXPECT_TRUE(send(UIE_MOUSE_CLICK, m_map->MapArea(), 300, 300));
    // The regiment, its two battalions and the drop.
    ASSERT_EQ(m_data.units.size(), 4u);
    TBriefingUnit& dropped = *m_data.units[3];
    const TVec2 world = m_map->WorldAt(300, 300);
    EXPECT_NEAR(static_cast<float>(dropped.x), world.x, 1.0f);
    EXPECT_FALSE(send(UIE_MOUSE_DOUBLE_CLICK, m_map->UnitArea(dropped))) << "not while a mode is on";
    m_data.paratrooperMode = 0;
    // The removal destroys the unit, so `dropped` must not be used after this.
    EXPECT_TRUE(send(UIE_MOUSE_DOUBLE_CLICK, m_map->UnitArea(dropped)));
    EXPECT_EQ(m_data.units.size(), 3u);
    EXPECT_EQ(m_data.paratroopersLeft, 1);
}

// Once the player confirmed the plan (or a question is open) the map keeps still: a drag under
// way goes back, presses, the wheel and clicks are not the map's, and only a placed
// paratrooper's removal is still taken.
TEST_F(BriefingMapDrawTest, OutsideThePlanningOnlyADropsRemovalIsTaken)
{
    m_input = std::make_unique<CItfInputMgr>();
    g_pItfInputMgr = m_input.get();
    TBriefingUnit* regiment = AddRegiment(m_data, 110000, 110000);
    m_data.paratroopersLeft = 1;
    Open();
    auto send = [&](int32_t type, CClickArea* area, bool planning, int32_t x = 0, int32_t y = 0)
    {
        TItfEvent event;
        event.type = type;
        event.key = type == UIE_MOUSE_WHEEL ? 0 : KEY_BUTTON_1;
        event.x = x;
        event.y = y;
        // The wheel event carries a real step, so an unchanged scale means it was refused and not
        // that it was empty.
        event.wheel = type == UIE_MOUSE_WHEEL ? 120 : 0;
        TItfInputData data;
        data.event = &event;
        data.area = area;
        return m_map->HandleInput(data, planning);
    };
    TBriefingUnit& battalion = *m_data.units[1];
    const TPointI at = m_map->ScreenOf(battalion);
    const TPointI regimentAt = m_map->ScreenOf(*regiment);
    ASSERT_TRUE(send(UIE_MOUSE_START_DRAG, m_map->UnitArea(battalion), true, at.x, at.y));
    ASSERT_EQ(m_map->Dragged(), regiment);
    // One event outside the planning does two things: it cancels the drag begun before, and it is
    // reported as not taken.
    EXPECT_FALSE(send(UIE_MOUSE_DRAG, m_map->MapArea(), false, at.x + 12, at.y));
    EXPECT_EQ(m_map->Dragged(), nullptr);
    EXPECT_EQ(m_map->ScreenOf(*regiment).x, regimentAt.x);
    EXPECT_EQ(regiment->moved, 0);

    const float scale = m_map->Scale();
    EXPECT_FALSE(send(UIE_MOUSE_WHEEL, m_map->MapArea(), false, 280, 371));
    EXPECT_FLOAT_EQ(m_map->Scale(), scale);
    EXPECT_FALSE(send(UIE_MOUSE_START_DRAG, m_map->UnitArea(battalion), false, at.x, at.y));
    EXPECT_EQ(m_map->Dragged(), nullptr);
    m_data.paratrooperMode = 1;
    EXPECT_FALSE(send(UIE_MOUSE_CLICK, m_map->MapArea(), false, 300, 300));
    EXPECT_EQ(m_data.units.size(), 3u) << "no drop";
    // The same click with planning on is taken, which shows that the flag caused the refusal
    // above; it also supplies the drop for the removal below.
    EXPECT_TRUE(send(UIE_MOUSE_CLICK, m_map->MapArea(), true, 300, 300));
    ASSERT_EQ(m_data.units.size(), 4u);
    m_data.paratrooperMode = 0;
    EXPECT_TRUE(send(UIE_MOUSE_DOUBLE_CLICK, m_map->UnitArea(*m_data.units[3]), false));
    EXPECT_EQ(m_data.units.size(), 3u);
}

TEST_F(BriefingMapDrawTest, TheAreaIsLitItsSurroundingsShadedAndTheArrowClippedToTheMap)
{
    Open();
    const std::vector<uint32_t> frame = DrawFrame();
    // The area fills 430 pixels about the centre (280, 371): inside it the white picture,
    // outside it the picture under 65 % black.
    EXPECT_EQ(At(frame, 280, 200), 0xFFFFFFu);
    // The area begins 215 pixels left of the centre, at x = 65, and the rectangle 255 left, at 25,
    // so x = 40 is on the map but outside the area. White under 65 % black keeps 35 % of 255,
    // about 89.
    const uint32_t shaded = At(frame, 40, 200);
    EXPECT_NEAR(static_cast<int32_t>(shaded & 0xFF), 89, 4);
    EXPECT_EQ((shaded >> 16) & 0xFF, shaded & 0xFF) << "grey";
    // The red arrow runs through the area's middle row and stops at the rectangle's left edge.
    const int32_t row = CBriefingMap::kCentreY;
    EXPECT_EQ(At(frame, 280, row), 0xFF0000u);
    // x = 20 lies 5 pixels beyond the rectangle's left edge, on the line the uncut arrow would
    // follow.
    EXPECT_NE(At(frame, 20, row), 0xFF0000u) << "cut at the map's edge";
    EXPECT_NE(At(frame, 20, row), 0xFFFFFFu) << "nothing of the map outside its rectangle";
}

TEST_F(BriefingMapDrawTest, ThePlayersOwnArrowsShowOnlyWhenAskedFor)
{
    // Turns the Axis arrow from the enemy's into the player's own, which stays hidden until the
    // flag below is set.
    m_data.localSide = 1;
    Open();
    EXPECT_NE(At(DrawFrame(), 280, CBriefingMap::kCentreY), 0xFF0000u);
    m_data.showObjectiveLines = 1;
    // Setting the flag alone moves nothing on the screen; the map takes it up when it is redrawn.
    m_map->Redraw();
    EXPECT_EQ(At(DrawFrame(), 280, CBriefingMap::kCentreY), 0xFF0000u);
}

TEST_F(BriefingMapDrawTest, TheZonesAreFilledInTheirColours)
{
    m_setup.battle.deployZones[2] = Square(110000.0f, 110000.0f, 130000.0f, 115000.0f);
    // The lower sample point below falls at about y = 119942, almost on the arrow's row, so the
    // arrow has to go for it to read white.
    m_setup.battle.objectiveLines.clear();
    Open();
    const std::vector<uint32_t> frame = DrawFrame();
    // The world point (120000, 112500), the zone's middle, turned into a screen point: offset plus
    // world place times scale.
    const TPointI inside{m_map->Offset().x + static_cast<int32_t>(120000.0f * m_map->Scale()),
                         m_map->Offset().y + static_cast<int32_t>(112500.0f * m_map->Scale())};
    const uint32_t fill = At(frame, inside.x, inside.y);
    // 0x5cc0c000 over white: blue drops to about 64 %, red and green stay high.
    EXPECT_NEAR(static_cast<int32_t>(fill & 0xFF), 163, 6);
    EXPECT_GT((fill >> 16) & 0xFF, 225u);
    EXPECT_GT((fill >> 8) & 0xFF, 225u);
    // The zone is about 27 pixels high, so 40 pixels below its middle is well clear of it.
    EXPECT_EQ(At(frame, inside.x, inside.y + 40), 0xFFFFFFu) << "outside the zone";
}

// The visible number labels of the battalions, none covering another.
void ExpectNoLabelCoversAnother(const CBriefingMap& map, const CBriefingData& data, size_t& shown)
{
    // Each box is compared with those gathered before it, so every pair is tested once. The width
    // is checked first, because an empty box could pass the overlap test without showing anything.
    std::vector<TScreenRect> boxes;
    for (const std::unique_ptr<TBriefingUnit>& unit : data.units)
        if (const CV2D_Text* label = map.UnitLabel(*unit); label && label->Visible())
        {
            const TScreenRect& box = label->Bounds();
            EXPECT_GT(box.w, 0) << unit->numberLabel;
            for (const TScreenRect& other : boxes)
                EXPECT_FALSE(RectsOverlap(box, other))
                    << unit->numberLabel << " covers a label at " << other.x << " " << other.y;
            boxes.push_back(box);
        }
    shown = boxes.size();
}

TEST_F(BriefingMapDrawTest, StackedBattalionsSpreadTheirLabelsAndTheSelectedRegimentsComeFirst)
{
    // Two regiments of six battalions each, all twelve on one spot as a full-map view of a big
    // battle piles them: the labels go round the spot and the ones without room are left out.
    TBriefingUnit* regiments[2] = {};
    for (int32_t r = 0; r < 2; ++r)
    {
        regiments[r] = AddRegiment(m_data, 120000, 120000, 6, 0);
        for (size_t i = 0; i < regiments[r]->children.size(); ++i)
        {
            TBriefingUnit& battalion = *regiments[r]->children[i];
            // Gives 111 to 116 for the first regiment and 211 to 216 for the second, so each label
            // is different and a failure names its battalion. The labels are set before Open()
            // builds the map.
            battalion.number = (r + 1) * 100 + 11 + static_cast<int32_t>(i);
            battalion.numberLabel = OrdinalText(battalion.number);
        }
    }
    Open();
    size_t shown = 0;
    ExpectNoLabelCoversAnother(*m_map, m_data, shown);
    EXPECT_GE(shown, 4u) << "every side of the spot holds a label";
    EXPECT_LT(shown, 12u) << "the labels without room are left out";
    EXPECT_TRUE(m_map->UnitLabel(*regiments[0]->children[0])->Visible()) << "the first of the forces keeps its label";

    // With the second regiment selected its battalions' labels take the places first.
    m_map->Select(regiments[1], 0, 0);
    // Selecting a deployable regiment also starts a drag; cancelling it leaves the selection,
    // which is what orders the labels.
    m_map->CancelDrag();
    ExpectNoLabelCoversAnother(*m_map, m_data, shown);
    EXPECT_TRUE(m_map->UnitLabel(*regiments[1]->children[0])->Visible());
    EXPECT_FALSE(m_map->UnitLabel(*regiments[0]->children[0])->Visible()) << "its place went to the selection";
}

TEST_F(BriefingMapDrawTest, ASelectedRegimentShowsItsBoxAndOneIconPerBattalion)
{
    auto regiment = std::make_unique<TBriefingUnit>();
    regiment->kind = ENT_REGIMENT;
    regiment->x = regiment->y = 120000;
    regiment->country = 7;
    regiment->deployable = 1;
    regiment->name = "1st Regiment";
    for (int32_t i = 0; i < 3; ++i)
    {
        auto battalion = std::make_unique<TBriefingUnit>();
        battalion->kind = ENT_BATTALION;
        battalion->arm = 3;
        battalion->country = 7;
        battalion->x = 118000 + 2000 * i;
        battalion->y = 120000;
        battalion->parent = regiment.get();
        regiment->children.push_back(battalion.get());
        m_data.units.push_back(std::move(battalion));
    }
    // Kept before the regiment is moved into the list. It goes in at the front, behind which the
    // battalions are units 1 to 3; their parent pointers stay good because the regiment itself
    // does not move in memory.
    TBriefingUnit* selected = regiment.get();
    m_data.units.insert(m_data.units.begin(), std::move(regiment));
    m_data.unitsRead = m_data.units.size();
    Open();
    m_map->Select(selected, 0, 0);
    ASSERT_NE(m_map->PanelBox(), nullptr);
    EXPECT_TRUE(m_map->PanelBox()->Visible());
    EXPECT_EQ(m_map->PanelBox()->Bounds().w, 121);
    ASSERT_EQ(m_map->PanelIcons().size(), 3u);
    // The battalions blink with their regiment: lit, then the unlit colour of a deployable unit.
    EXPECT_EQ(m_map->UnitIcon(*m_data.units[1])->Color(), 0xFFFFFFFFu);
    // A step long enough to pass from the lit to the unlit half of the blinking.
    m_map->UpdateFrame(0.4f);
    EXPECT_EQ(m_map->UnitIcon(*m_data.units[1])->Color(), 0xFFAAAAAAu);
    // The box is drawn at the map's lower right corner.
    const std::vector<uint32_t> frame = DrawFrame();
    // Five pixels in from the rectangle's lower right corner at (535, 626). Without the box this
    // point would be map and not plain white either way only if something covers it.
    EXPECT_NE(At(frame, 530, 621), 0xFFFFFFu);
    m_map->Select(nullptr, 0, 0);
    EXPECT_FALSE(m_map->PanelBox()->Visible());
    EXPECT_TRUE(m_map->PanelIcons().empty());
}
TEST_F(BriefingMapDrawTest, TheSelectedUnitStandsOnAPlateInAYellowBoxThatFollowsItsDrag)
{
    // Without the arrow the map around the regiment is free of other marks for the colour checks.
    m_setup.battle.objectiveLines.clear();
    TBriefingUnit* regiment = AddRegiment(m_data, 110000, 110000);
    Open();
    EXPECT_FALSE(m_map->SelectedBox()->Visible());
    EXPECT_FALSE(m_map->SelectedPlate()->Visible());
    // Grabbed at a battalion's point while the regiment is selected; the drag below is measured
    // from this point.
    const TPointI grab = m_map->ScreenOf(*m_data.units[1]);
    m_map->Select(regiment, grab.x, grab.y);
    ASSERT_TRUE(m_map->SelectedBox()->Visible());
    ASSERT_TRUE(m_map->SelectedPlate()->Visible());
    // The plate takes in both battalions' icons, with a margin.
    const TScreenRect plate = m_map->SelectedPlate()->Bounds();
    // Unit 0 is the regiment, so the two battalions are units 1 and 2.
    for (size_t i = 1; i <= 2; ++i)
    {
        const TScreenRect& icon = m_map->UnitIcon(*m_data.units[i])->Bounds();
        EXPECT_GT(icon.x, plate.x);
        EXPECT_GT(icon.y, plate.y);
        EXPECT_LT(icon.x + icon.w, plate.x + plate.w);
        EXPECT_LT(icon.y + icon.h, plate.y + plate.h);
    }
    // The box runs yellow along the plate's upper edge; the map beside it stays white.
    const auto yellowAlongTop = [](const std::vector<uint32_t>& frame, const TScreenRect& at)
    {
        // Counts yellow points in three rows about the plate's upper edge, as the line may lie a
        // pixel to either side of it. Two columns are left out at each end, so an unbroken line
        // one pixel thick gives the width less 4.
        int32_t yellow = 0;
        for (int32_t x = at.x + 2; x < at.x + at.w - 2; ++x)
            for (int32_t y = at.y - 1; y <= at.y + 1; ++y)
                yellow += At(frame, x, y) == 0xFFFF00u ? 1 : 0;
        return yellow;
    };
    std::vector<uint32_t> frame = DrawFrame();
    EXPECT_GE(yellowAlongTop(frame, plate), plate.w - 4);
    EXPECT_EQ(At(frame, plate.x + plate.w / 2, plate.y - 6), 0xFFFFFFu);
    // The plate darkens the map under it, between the icons.
    const uint32_t under = At(frame, plate.x + 1, plate.y + plate.h / 2);
    EXPECT_LT(under & 0xFF, 0xA0u) << std::hex << under;

    // Dragged 30 pixels east, the mark goes along.
    ASSERT_TRUE(m_map->DragTo(grab.x + 30, grab.y));
    const TScreenRect moved = m_map->SelectedPlate()->Bounds();
    EXPECT_EQ(moved.x, plate.x + 30);
    EXPECT_EQ(moved.y, plate.y);
    frame = DrawFrame();
    EXPECT_GE(yellowAlongTop(frame, moved), moved.w - 4);
    // The plate now begins 30 pixels further east, so its old corner must be bare map again.
    EXPECT_EQ(At(frame, plate.x + 2, plate.y), 0xFFFFFFu) << "no box left where it stood";

    m_map->Select(nullptr, 0, 0);
    EXPECT_FALSE(m_map->SelectedBox()->Visible());
    EXPECT_FALSE(m_map->SelectedPlate()->Visible());
}
} // namespace
