// The battle editor's geometry and rules without a screen: the view's scales, the limits of
// every drag of the playing area and its dividers (a base city holding a corner, the refused
// movement carried), the wheel's limits, formations, where units may stand, the delete order,
// the scores and the countries of the places.
#include "Base/NameTables.h"
#include "Game/CellFlagGrid.h"
#include "Game/DataTables.h"
#include "Game/Ent/EntKinds.h"
#include "Modes/BattleDocument.h"
#include "Modes/BriefingData.h"
#include "Modes/EditorArmies.h"
#include "Modes/EditorMapView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The country numbers stand for the two sides in these tests, and the arm numbers index
// g_dataTables.arms. In the units below, -1 in either field means no country or no arm.
constexpr int32_t kUSA = 7, kGER = 1;
constexpr int32_t kTNK = 6, kINF = 3;

// The 400 km map with its whole area in view and the dividers at 0.33 and 0.66.
CEditorMapView WholeMapView()
{
    // The map must be set before the area, because the area is copied from view.Map(). Each call
    // returns a fresh view, so movement carried by one view cannot leak into another check.
    CEditorMapView view;
    view.SetMap({0.0f, 0.0f, 400000.0f, 400000.0f});
    view.SetArea(view.Map());
    return view;
}

// Pixels that move the view's scale by `world` units (exact at the fitted scale of a 400 km map).
int32_t Px(const CEditorMapView& view, float world)
{
    // Rounding to whole pixels loses up to half a pixel. At 548 / 400000 = 0.00137 pixels a unit,
    // one pixel is about 730 units, so a move can be off by about 365. The 400 unit tolerances of
    // the drag checks come from this.
    return static_cast<int32_t>(std::lround(world * view.Scale()));
}

TEST(EditorMapView, ScaleFitsTheWidthOrElseTheHeight)
{
    // The fitted scale is the smaller of 724 / width and 548 / height. For the square map 724 /
    // 400000 would make the picture 724 pixels high, so the height decides with 548 / 400000.
    struct TCase
    {
        TRectF map;
        float scale;
    } cases[] = {
        {{0, 0, 800000, 400000}, 724.0f / 800000.0f}, // twice as wide as high
        {{0, 0, 400000, 400000}, 548.0f / 400000.0f}, // square: 724 pixels high would not fit
        {{0, 0, 100000, 200000}, 548.0f / 200000.0f},
    };
    for (const TCase& c : cases)
    {
        CEditorMapView view;
        view.SetMap(c.map);
        EXPECT_FLOAT_EQ(view.Scale(), c.scale);
        // A newly set map starts zoomed out as far as it goes: the fitted scale is also the lower
        // limit of the wheel.
        EXPECT_FLOAT_EQ(view.MinScale(), c.scale);
        // The map's centre is the panel's.
        const TPointI centre = view.ToPixel({c.map.w * 0.5f, c.map.h * 0.5f});
        EXPECT_NEAR(centre.x, 380, 1);
        EXPECT_NEAR(centre.y, 292, 1);
    }
}

TEST(EditorMapView, ZonesFollowTheDividers)
{
    CEditorMapView view = WholeMapView();
    TDeployPolygon zones[3];
    view.BuildZones(zones);
    // The dividers are shares of the area's width: 0.33 * 400000 = 132000 and 0.66 * 400000 =
    // 264000.
    EXPECT_FLOAT_EQ(view.DividerTop(0), 132000.0f);
    EXPECT_FLOAT_EQ(view.DividerTop(1), 264000.0f);
    ASSERT_EQ(zones[0].points.size(), 4u);
    // The order of the corner points matters to whoever reads the zones back. Point 1 of zone 0 is
    // the top end of the first divider and point 2 its bottom end; point 0 of zone 1 is the top
    // end of the second divider.
    EXPECT_FLOAT_EQ(zones[0].points[1].x, 132000.0f);
    EXPECT_FLOAT_EQ(zones[1].points[0].x, 264000.0f);
    // Zone 0 lies left of the first divider, zone 1 right of the second, and zone 2 is the strip
    // between them.
    EXPECT_TRUE(PointInDeployZone(zones[0], 1000.0f, 1000.0f));
    EXPECT_TRUE(PointInDeployZone(zones[1], 399000.0f, 1000.0f));
    EXPECT_TRUE(PointInDeployZone(zones[2], 200000.0f, 1000.0f));
    // Zones read back give the same dividers.
    CEditorMapView again = WholeMapView();
    // The two ends get different values, so a reader that took one x for the whole divider would
    // fail here. The second divider is left alone and has to come back unchanged.
    zones[0].points[1].x = 100000.0f;
    zones[0].points[2].x = 90000.0f;
    again.SetDividersFromZones(zones);
    EXPECT_FLOAT_EQ(again.DividerTop(0), 100000.0f);
    EXPECT_FLOAT_EQ(again.DividerBottom(0), 90000.0f);
    EXPECT_FLOAT_EQ(again.DividerTop(1), 264000.0f);
}

TEST(EditorMapView, EachDragLimitHolds)
{
    // Each move overshoots its limit, so the expected values are the limits themselves. Dragging
    // the first corner right by 200000 stops at 132000 - 2000 = 130000, and as the opposite edge
    // stays put the width becomes 400000 - 130000 = 270000.
    struct TCase
    {
        const char* what;
        int32_t handle;
        float dx, dy; // world units
        TRectF area;  // expected
        float divider1Top, divider2Top;
    } cases[] = {
        {"a corner dragged off the map stops at 0",
         EDITOR_HANDLE_CORNER,
         -50000,
         -50000,
         {0, 0, 400000, 400000},
         132000,
         264000},
        {"the first corner stays 2000 left of the first divider",
         EDITOR_HANDLE_CORNER,
         200000,
         0,
         {130000, 0, 270000, 400000},
         132000,
         264000},
        {"the first corner keeps the area 10000 high",
         EDITOR_HANDLE_CORNER,
         0,
         395000,
         {0, 390000, 400000, 10000},
         132000,
         264000},
        {"the opposite corner stays on the map",
         EDITOR_HANDLE_OPPOSITE,
         50000,
         50000,
         {0, 0, 400000, 400000},
         132000,
         264000},
        {"the opposite corner stays 2000 right of the second divider",
         EDITOR_HANDLE_OPPOSITE,
         -300000,
         0,
         {0, 0, 266000, 400000},
         132000,
         264000},
        {"the opposite corner keeps the area 10000 high",
         EDITOR_HANDLE_OPPOSITE,
         0,
         -395000,
         {0, 0, 400000, 10000},
         132000,
         264000},
        {"a first divider end stays 2000 right of the area",
         EDITOR_HANDLE_DIVIDER1_TOP,
         -200000,
         0,
         {0, 0, 400000, 400000},
         2000,
         264000},
        {"a first divider end stays 2000 left of the second",
         EDITOR_HANDLE_DIVIDER1_TOP,
         200000,
         0,
         {0, 0, 400000, 400000},
         262000,
         264000},
        {"a second divider end stays 2000 left of the area's edge",
         EDITOR_HANDLE_DIVIDER2_TOP,
         200000,
         0,
         {0, 0, 400000, 400000},
         132000,
         398000},
        {"a second divider end stays 2000 right of the first",
         EDITOR_HANDLE_DIVIDER2_TOP,
         -200000,
         0,
         {0, 0, 400000, 400000},
         132000,
         134000},
    };
    for (const TCase& c : cases)
    {
        // A new view for each case, since a view carries movement it could not apply over to its
        // next drag.
        CEditorMapView view = WholeMapView();
        // Moves are given in world units: the view's scale turns them into pixels.
        view.Drag(c.handle, Px(view, c.dx), Px(view, c.dy), {});
        EXPECT_NEAR(view.Area().x, c.area.x, 400.0f) << c.what;
        EXPECT_NEAR(view.Area().y, c.area.y, 400.0f) << c.what;
        EXPECT_NEAR(view.Area().w, c.area.w, 400.0f) << c.what;
        EXPECT_NEAR(view.Area().h, c.area.h, 400.0f) << c.what;
        EXPECT_NEAR(view.DividerTop(0), c.divider1Top, 400.0f) << c.what;
        EXPECT_NEAR(view.DividerTop(1), c.divider2Top, 400.0f) << c.what;
    }
}

TEST(EditorMapView, BaseCityHoldsTheCornerAndTheRefusedStepIsCarried)
{
    CEditorMapView view = WholeMapView();
    // The corner would land near (30000, 0), which would leave the city at x 20000 outside the
    // area. That is why the whole step is refused rather than shortened.
    const std::vector<TPointI> bases = {{20000, 20000}};
    // Past the base city: refused, the area stays.
    EXPECT_FALSE(view.Drag(EDITOR_HANDLE_CORNER, Px(view, 30000), 0, bases));
    EXPECT_FLOAT_EQ(view.Area().x, 0.0f);
    // Back by half: the carried movement counts, so the corner ends at about 15000, not -15000.
    EXPECT_TRUE(view.Drag(EDITOR_HANDLE_CORNER, -Px(view, 15000), 0, {}));
    EXPECT_NEAR(view.Area().x, 15000.0f, 1000.0f);
    // Every corner position stays on a tenth.
    EXPECT_FLOAT_EQ(view.Area().x * 10.0f, std::round(view.Area().x * 10.0f));
}

TEST(EditorMapView, WheelZoomsAboutTheCursorWithinItsLimits)
{
    CEditorMapView view = WholeMapView();
    const float fitted = view.Scale();
    EXPECT_FALSE(view.Zoom(-120, 380, 292)) << "the whole map is already in view";
    // The world point under the cursor is noted before the zoom and must be found at the same
    // pixel after it. One pixel of slack covers the rounding in ToPixel.
    const TVec2 under = view.ToWorld(200, 150);
    ASSERT_TRUE(view.Zoom(120, 200, 150));
    // One wheel notch of 120 adds 60 to a base of 744, so the first step enlarges the scale by 804
    // / 744, about 1.08.
    EXPECT_FLOAT_EQ(view.Scale(), fitted * (744.0f + 60.0f) / 744.0f);
    const TPointI back = view.ToPixel(under);
    EXPECT_NEAR(back.x, 200, 1);
    EXPECT_NEAR(back.y, 150, 1);
    // Zoom returns false once the scale can no longer change, which ends the loop; the cap of 400
    // keeps a broken limit from hanging the test. The scale must then equal the limit itself, so
    // the last step is cut short to fit instead of being refused.
    for (int i = 0; i < 400 && view.Zoom(120, 200, 150); ++i)
        ;
    EXPECT_FLOAT_EQ(view.Scale(), CEditorMapView::kMaxScale);
    EXPECT_FALSE(view.Zoom(120, 200, 150));
    for (int i = 0; i < 400 && view.Zoom(-120, 200, 150); ++i)
        ;
    EXPECT_FLOAT_EQ(view.Scale(), fitted);
}

// Gives each test an empty battle on a 100 km map with the default deployment zones: the Allied
// zone left of x 33000, the Axis zone right of 66000 and a strip between them. The positions in
// the tests are chosen against these borders.
class EditorArmiesFixture : public testing::Test
{
protected:
    EditorArmiesFixture()
    {
        InitNameTables();
        m_doc.NewBattle({0.0f, 0.0f, 100000.0f, 100000.0f});
        CEditorMapView view;
        view.SetMap(m_doc.MapRect());
        view.SetArea(m_doc.MapRect());
        // The zones are written straight into the battle, where the army rules look them up. They
        // are not built again when a test changes the map rectangle later.
        view.BuildZones(m_doc.Battle().deployZones);
    }
    // Sets the fields directly instead of going through CEditorArmies::Create, so tests can build
    // units without a script being looked up. A null parent makes a top unit. The document owns
    // the unit, and the reference stays good while more are added, until the unit is deleted.
    TEditorUnit& Unit(int32_t kind, int32_t country, int32_t arm, TVec2 at, TEditorUnit* parent = nullptr)
    {
        TEditorUnit& unit = m_doc.AddUnit(parent);
        unit.kind = kind;
        unit.country = country;
        unit.arm = arm;
        unit.position = at;
        return unit;
    }

    // Must stay declared before m_armies, which is built from it and works on this same document:
    // members are constructed in the order of their declaration.
    CBattleDocument m_doc;
    CEditorArmies m_armies{m_doc};
};

TEST_F(EditorArmiesFixture, DivisionsStandOnACircleAndRegimentsInTheirFormation)
{
    TEditorUnit& division = Unit(ENT_DIVISION, kUSA, -1, {});
    TEditorUnit* regiments[3];
    for (TEditorUnit*& regiment : regiments)
        regiment = &Unit(ENT_REGIMENT, kUSA, -1, {}, &division);
    regiments[0]->deployment = 4;
    TEditorUnit& first = Unit(ENT_BATTALION, kUSA, kINF, {}, regiments[0]);
    TEditorUnit& second = Unit(ENT_BATTALION, kUSA, kINF, {}, regiments[0]);
    m_armies.PlaceFormation(division, {50000.0f, 50000.0f}, 0.01f);
    for (int32_t i = 0; i < 3; ++i)
    {
        // The regiments are spread evenly on a circle of 600 around the division, the first due
        // east. The second, at 120 degrees, stands at about (49700, 50519.6). The tolerance is
        // half of the tenth that positions are rounded to, plus a little for float error.
        const float angle = static_cast<float>(i) * 6.2831853f / 3.0f;
        EXPECT_NEAR(regiments[i]->position.x, 50000.0f + 600.0f * std::cos(angle), 0.051f);
        EXPECT_NEAR(regiments[i]->position.y, 50000.0f + 600.0f * std::sin(angle), 0.051f);
    }
    // Slot 0 of a formation is the parent's own place, so the first battalion shares the
    // regiment's position and the second is moved by the offset of slot 1.
    const TVec2 slot1 = GetFormationSlotOffset(4, 1, ENT_REGIMENT);
    EXPECT_EQ(first.position.x, regiments[0]->position.x);
    EXPECT_NEAR(second.position.x, regiments[0]->position.x + slot1.x, 0.051f);
    EXPECT_NEAR(second.position.y, regiments[0]->position.y + slot1.y, 0.051f);
    // The last argument of PlaceFormation is the panel's scale. Panel positions are the world
    // position times that scale, cut to whole pixels: 50600 * 0.01 gives 506.
    EXPECT_EQ(first.panelX, static_cast<int32_t>(first.position.x * 0.01f));

    // A single child stands on its parent.
    TEditorUnit& lone = Unit(ENT_DIVISION, kGER, -1, {});
    TEditorUnit& only = Unit(ENT_REGIMENT, kGER, -1, {}, &lone);
    // The .04 is there to be rounded away. Floats near 80000 are about 0.008 apart, so an
    // unrounded value would be 5 steps off, and EXPECT_FLOAT_EQ accepts only 4.
    m_armies.PlaceFormation(lone, {80000.04f, 70000.0f}, 0.01f);
    EXPECT_FLOAT_EQ(only.position.x, 80000.0f) << "positions are held to the tenth the file writes";
    EXPECT_FLOAT_EQ(only.position.y, 70000.0f);
}

TEST_F(EditorArmiesFixture, ValidityCoversAreaEnemyZoneAndGroundOverTheSubtree)
{
    TCellFlagGrid grid;
    grid.cellWidth = grid.cellHeight = 100000.0f / TCellFlagGrid::kSize;
    // Water at the cell of (50000, 50000): no tank may stand there, infantry may.
    const TPointI wet = grid.WorldToCell(50000.0f, 50000.0f);
    // Cells are stored row by row, so the index is y * kSize + x.
    grid.cells[static_cast<size_t>(wet.y) * TCellFlagGrid::kSize + static_cast<size_t>(wet.x)] = 0x10;
    m_armies.SetAttributes(&grid);
    // Narrows the area to x 10000 up to 90000. The right edge is not part of it, so 90000 itself
    // is refused while 10000 would be the first x inside.
    m_doc.MapRect() = {10000.0f, 0.0f, 80000.0f, 100000.0f};

    TEditorUnit& tank = Unit(ENT_BATTALION, kUSA, kTNK, {});
    TEditorUnit& foot = Unit(ENT_BATTALION, kUSA, kINF, {});
    struct TCase
    {
        const char* what;
        const TEditorUnit* unit;
        TVec2 at;
        bool valid;
    } cases[] = {
        {"inside, open ground", &tank, {20000.0f, 50000.0f}, true},
        {"left of the area", &tank, {9999.0f, 50000.0f}, false},
        {"on the area's right edge", &tank, {90000.0f, 50000.0f}, false},
        {"an Allied unit in the Axis zone", &foot, {80000.0f, 50000.0f}, false},
        {"a tank on water", &tank, {50000.0f, 50000.0f}, false},
        {"infantry on the same cell", &foot, {50000.0f, 50000.0f}, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(m_armies.ValidPosition(*c.unit, c.at), c.valid) << c.what;

    // A regiment standing well is marked wrong when one of its battalions is not.
    TEditorUnit& regiment = Unit(ENT_REGIMENT, kGER, -1, {80000.0f, 10000.0f});
    // This place is wrong twice over for the battalion: x 5000 is left of the area and also on the
    // Allied side of the first divider.
    TEditorUnit& child = Unit(ENT_BATTALION, kGER, kINF, {5000.0f, 10000.0f}, &regiment);
    EXPECT_FALSE(m_armies.UpdateValidity(regiment));
    EXPECT_EQ(regiment.placedValidly, 0);
    EXPECT_EQ(child.placedValidly, 0);
    // Validity is worked out afresh on each call, so correcting the child is enough to make the
    // regiment valid again.
    child.position = {79000.0f, 10000.0f};
    EXPECT_TRUE(m_armies.UpdateValidity(regiment));
}

TEST_F(EditorArmiesFixture, DeletingTheFirstOfThreeLeavesThirdThenSecond)
{
    TEditorUnit& first = Unit(ENT_BATTALION, kUSA, kINF, {1000.0f, 1000.0f});
    TEditorUnit& second = Unit(ENT_BATTALION, kUSA, kINF, {3000.0f, 1000.0f});
    TEditorUnit& third = Unit(ENT_BATTALION, kUSA, kINF, {4000.0f, 1000.0f});
    m_armies.Delete(&first, 0.01f);
    ASSERT_EQ(m_doc.Units().size(), 2u);
    // The last unit fills the gap of the deleted one, and the others keep their places. The order
    // matters beyond the list, since the first unit wins when two are equally near a city.
    EXPECT_EQ(m_doc.Units()[0].get(), &third);
    EXPECT_EQ(m_doc.Units()[1].get(), &second);
}

TEST_F(EditorArmiesFixture, DeletingASubordinatePlacesItsTopUnitAgain)
{
    TEditorUnit& division = Unit(ENT_DIVISION, kGER, -1, {});
    TEditorUnit& a = Unit(ENT_REGIMENT, kGER, -1, {}, &division);
    Unit(ENT_REGIMENT, kGER, -1, {}, &division);
    m_armies.PlaceFormation(division, {50000.0f, 50000.0f}, 0.01f);
    // Deleting the second regiment has to run the division's placement again. With two regiments
    // they stand apart on the circle, and only a new placement brings the remaining one to the
    // centre.
    m_armies.Delete(division.children[1], 0.01f);
    ASSERT_EQ(division.children.size(), 1u);
    EXPECT_FLOAT_EQ(a.position.x, 50000.0f) << "the one regiment left stands on its division";
}

TEST_F(EditorArmiesFixture, SideScoresCountOnlyUnitsWithAnArm)
{
    // A unit scores its arm's resistance divided by 100, so these values give 1 for infantry and 3
    // for tanks. The tables are global and keep their values after the test, so a test sets the
    // ones it depends on.
    g_dataTables.arms[kINF].resistance = 100.0f;
    g_dataTables.arms[kTNK].resistance = 300.0f;
    TEditorUnit& division = Unit(ENT_DIVISION, kUSA, -1, {});
    Unit(ENT_BATTALION, kUSA, kINF, {}, &division);
    Unit(ENT_BATTALION, kGER, kTNK, {});
    Unit(ENT_REGIMENT, kGER, -1, {});
    Unit(ENT_BATTALION, -1, kINF, {});
    // Starting below 0 shows that both results are really written.
    float allies = -1.0f, axis = -1.0f;
    m_armies.SideScores(allies, axis);
    EXPECT_FLOAT_EQ(allies, 1.0f);
    EXPECT_FLOAT_EQ(axis, 3.0f + 1.0f) << "a unit of no country counts for the Axis";
}

TEST_F(EditorArmiesFixture, MapScoreAndCityCountries)
{
    g_dataTables.misc.scoreCity = 10.0f;
    g_dataTables.misc.scoreTown = 5.0f;
    g_dataTables.misc.scoreVillage = 2.0f;
    auto city = [](int32_t kind, int32_t x, int32_t y)
    {
        TEditorCity c;
        c.kind = kind;
        c.x = x;
        c.y = y;
        // A country that none of the checks expect, so a place that was skipped by the
        // recomputation would show up.
        c.country = 5;
        return c;
    };
    // The x positions pick the rule: 10000 is in the Allied zone, 80000 in the Axis zone, 50000 in
    // the strip between, where units decide, and 100000 is just outside the area.
    m_doc.Cities() = {city(ENT_CITY, 10000, 50000), city(ENT_TOWN, 80000, 50000), city(ENT_VILLAGE, 50000, 50000),
                      city(ENT_VILLAGE, 100000, 10), city(ENT_TOWN, 50000, 20000)};
    EXPECT_FLOAT_EQ(m_armies.MapScore(), 10.0f + 5.0f + 2.0f + 5.0f) << "the area's right edge is outside";

    m_armies.RecomputeCityCountries();
    EXPECT_EQ(m_doc.Cities()[0].country, kUSA) << "Allied zone";
    EXPECT_EQ(m_doc.Cities()[1].country, kGER) << "Axis zone";
    EXPECT_EQ(m_doc.Cities()[2].country, kUSA) << "no units: the Allies";
    EXPECT_EQ(m_doc.Cities()[3].country, -1) << "outside the area";

    // The village at y 50000 is 20000 from the German unit and 10000 from the nearer American one.
    // The town at y 20000 is 10000 from both the German unit at 30000 and the American at 10000,
    // and the German one was added first.
    Unit(ENT_BATTALION, kGER, kINF, {50000.0f, 30000.0f});
    Unit(ENT_BATTALION, kUSA, kINF, {50000.0f, 40000.0f});
    Unit(ENT_BATTALION, kUSA, kINF, {50000.0f, 10000.0f});
    m_armies.RecomputeCityCountries();
    EXPECT_EQ(m_doc.Cities()[2].country, kUSA) << "the nearest unit's country";
    EXPECT_EQ(m_doc.Cities()[4].country, kGER) << "equally near: the first unit wins";
}
} // namespace

namespace
{
TEST_F(EditorArmiesFixture, AUnitWhoseScriptDoesNotExistIsNotCreated)
{
    TEditorUnit model;
    model.kind = ENT_DIVISION;
    model.country = 0; // no division script of this country exists
    // A refused unit gives a null pointer and leaves the document as it was, so callers have to
    // check the result before using it.
    EXPECT_EQ(m_armies.Create(model, nullptr), nullptr);
    EXPECT_TRUE(m_doc.Units().empty());
    model.country = -1;
    EXPECT_EQ(m_armies.Create(model, nullptr), nullptr) << "no country, no unit";
}
} // namespace
