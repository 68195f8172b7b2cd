// The grids' developer pages: the battle page's counts, the cell under the cursor and its battle
// drawn over the ground; the logic grid page's cell with its entities, roads and nodes as the
// page's options ask; the domination page's cell lines and its overlay colouring, painted one
// texel per cell into the logic grid's overlay, which is drawn over the cells.
#include "Game/GridTraces.h"

#include "../Graphics/GraphicsFixture.h"
#include "../World/RecordingWorldDevice.h"
#include "Base/NameTables.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/BattleGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Graphics/TexBlockMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both the battle and the logic grid fixtures start from this map. 400000 / 5000 gives 80 cells a
// side, and 80 x 80 is the 6400 the battle page prints as its total.
constexpr TRectF kRulesMap{0.0f, 0.0f, 400000.0f, 400000.0f}; // 80 x 80 cells of 5000 m

// A printed line: where it stands and what it says.
struct TLine
{
    int32_t x, y;
    std::string text;
    // Compares position and text together, so matching whole vectors of lines also checks their
    // order and that no extra line was printed.
    bool operator==(const TLine&) const = default;
};

// Reduces the manager's texts to position and wording, in the order they were printed. Whatever
// else a debug text carries is left out of the comparison.
std::vector<TLine> Lines(const CDebugDrawMgr& debug)
{
    std::vector<TLine> lines;
    for (const TDebugText& text : debug.Texts())
        lines.push_back({text.x, text.y, text.text});
    return lines;
}

// Keeps the order of drawing, which is why the tests can pick a side of an outline by its index.
// The pointers reach into the manager's own lines, so use them before ClearFrame or further
// drawing.
std::vector<const TDebugLine3D*> LinesOfColour(const CDebugDrawMgr& debug, uint32_t colour)
{
    std::vector<const TDebugLine3D*> out;
    for (const TDebugLine3D& line : debug.Lines3D())
        if (line.colour == colour)
            out.push_back(&line);
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of TLine.
// Without it a failed comparison would print the raw bytes of the struct instead of a readable
// line.
void PrintTo(const TLine& line, std::ostream* os)
{
    *os << "(" << line.x << "," << line.y << ") \"" << line.text << "\"";
}

// A debug-draw manager with its pages made, so the options stand at their defaults.
class CTraceManager : public CDebugDrawMgr
{
public:
    CTraceManager() { CreateTraces(nullptr); }
};

// --- the battle page ---

class BattlePage : public testing::Test
{
protected:
    // The battle grid receives pointers to the logic grid and the date, so both must be declared
    // before it: members are built in declaration order and destroyed in reverse.
    BattlePage() : grid(&logic, &date, nullptr)
    {
        logic.Init(kRulesMap);
        grid.Init(kRulesMap);
        date.SetDefault();
    }

    // Registers the entity with the logic grid before storing it. Moving the unique_ptr does not
    // move the entity itself, and a list never relocates its elements, so both its address and the
    // returned reference stay good while later battalions are added.
    CEnt& AddBattalion(int32_t side, float x, float y)
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = ENT_BATTALION;
        entity->position = {x, y, 0.0f};
        entity->gameEntity = std::make_unique<CGameEntity>(entity.get());
        entity->gameEntity->side = side;
        logic.UpdateEntity(*entity);
        units.push_back(std::move(entity));
        return *units.back();
    }

    CLogicGrid logic;
    TDate date;
    CBattleGrid grid;
    std::list<std::unique_ptr<CEnt>> units;
    CTraceManager debug;
};

TEST_F(BattlePage, WithoutAGroundCellUnderTheCursorOnlyTheCountsShow)
{
    // 17500 / 5000 and 22500 / 5000 put both points in cell (3, 4). This one call is enough to
    // open the battle that the counts below report as active.
    grid.AddCasualties({17500.0f, 22500.0f}, {17500.0f, 22500.0f}, SIDE_ALLIES, 1.0f);
    // -6000 / 5000 is -1.2, which truncates to column -1, whereas -4000 would give -0.8 and
    // truncate to 0.
    const TVec3 outside{-6000.0f, 22500.0f, 0.0f}; // less than a cell below the edge still lies in column 0
    // The cast gives both list elements the same pointer type; a braced list holding a bare
    // nullptr and a TVec3 pointer would not deduce.
    for (const TVec3* cursor : {static_cast<const TVec3*>(nullptr), &outside})
    {
        // Texts and lines pile up until cleared, so without this the second cursor would be
        // compared against the output of both.
        debug.ClearFrame();
        grid.DrawTrace(debug, cursor);
        const std::vector<TLine> expected = {{30, 30, "Total cells:        6400 (size = 5000.0 meters)"},
                                             {30, 45, "Num active battles: 1"},
                                             {30, 60, "Num ended battles:  0"}};
        EXPECT_EQ(Lines(debug), expected);
        EXPECT_TRUE(debug.Lines3D().empty());
    }
}

TEST_F(BattlePage, TheCellUnderTheCursorShowsItsCountsItsBattleAndItsOutline)
{
    // Fire from cell (3, 5) into cell (3, 4): the battle opens on (3, 5), then (3, 4) joins it;
    // only (3, 4) holds battalions. A second Allied battalion leaves it after the first tick, so
    // one Allied and one Axis battalion 100 m apart stay, and the Allied maximum is 2.
    date.minute = 7;
    // Set before the first casualties, because the battle takes its start date when it opens. The
    // page prints 5:7:9, so minutes and seconds are not padded with zeros.
    date.second = 9;
    AddBattalion(SIDE_ALLIES, 17500.0f, 22500.0f);
    AddBattalion(SIDE_AXIS, 17600.0f, 22500.0f);
    CEnt& leaving = AddBattalion(SIDE_ALLIES, 18500.0f, 23500.0f);
    // The losses are booked on the cell of the second point: 22500 / 5000 is row 4, and it is cell
    // (3,4) that later shows 12.5 and 3.5. The first point, in row 5, only brings its cell into
    // the battle.
    grid.AddCasualties({17500.0f, 27500.0f}, {17500.0f, 22500.0f}, SIDE_ALLIES, 12.5f);
    grid.AddCasualties({17500.0f, 27500.0f}, {17600.0f, 22500.0f}, SIDE_AXIS, 3.5f);
    grid.Update();
    // Must come between the two updates. The first counts two Allied battalions and sets the
    // maximum, the second counts one; the current figure drops while the maximum stays at 2.
    logic.RemoveEntity(leaving);
    grid.Update();
    const TVec3 cursor{16000.0f, 21000.0f, 0.0f};
    grid.DrawTrace(debug, &cursor);

    // Lines stand 15 apart. The jumps from 60 to 105 and from 135 to 180 are three steps each,
    // leaving two empty lines before the cell block and the battle block.
    const std::vector<TLine> expected = {{30, 30, "Total cells:        6400 (size = 5000.0 meters)"},
                                         {30, 45, "Num active battles: 1"},
                                         {30, 60, "Num ended battles:  0"},
                                         {30, 105, "Cell index: (3,4)"},
                                         {30, 120, "Units:      ALLIED 1 / AXIS 1"},
                                         {30, 135, "Casualties: ALLIED 12.5 / AXIS 3.5"},
                                         {30, 180, "--- Battle (ID: 0) ---"},
                                         {30, 195, "Num cells:      2"},
                                         {30, 210, "Current units:  ALLIED 1 / AXIS 1"},
                                         {30, 225, "Max units:      ALLIED 2 / AXIS 1"},
                                         {30, 240, "Casualties:     ALLIED 12.5 / AXIS 3.5"},
                                         {30, 255, "Date start:     12/15/1944 - 5:7:9"}};
    EXPECT_EQ(Lines(debug), expected);

    // The cursor's cell: four sides run on 500 m past both corners.
    const auto outline = LinesOfColour(debug, kGridCursorColour);
    // Cell (3, 4) spans x 15000 to 20000 and y 20000 to 25000. The first side lies on the lower
    // edge and runs from 15000 - 500 to 20000 + 500; the third lies on the upper edge at 25000.
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_FLOAT_EQ(outline[0]->a.x, 14500.0f);
    EXPECT_FLOAT_EQ(outline[0]->a.y, 20000.0f);
    EXPECT_FLOAT_EQ(outline[0]->b.x, 20500.0f);
    EXPECT_FLOAT_EQ(outline[2]->a.y, 25000.0f);
    // Both battle cells: four sides and two diagonals each.
    EXPECT_EQ(LinesOfColour(debug, kGridBattleColour).size(), 12u);
    // One unit centre (the cell without battalions has none), at the two battalions' middle.
    const auto unitCentre = LinesOfColour(debug, 0xC0C00000u);
    // Four lines form one square. The battalions stand at x 17500 and 17600, so the middle is
    // 17550 and the square's left side lies 50 m before it.
    ASSERT_EQ(unitCentre.size(), 4u);
    EXPECT_FLOAT_EQ(unitCentre[0]->a.x, 17550.0f - 50.0f);
    // The battle's centre square and its circle through the farthest battalion, 50 m out.
    const auto centre = LinesOfColour(debug, 0xC0FF0000u);
    // The square's four sides come first and the 20 segments of the circle follow, so index 4 is
    // the circle's first segment. It starts due +x of the centre, at 17550 + 50 with y unchanged.
    ASSERT_EQ(centre.size(), 4u + 20u);
    EXPECT_FLOAT_EQ(centre[0]->a.x, 17550.0f - 100.0f);
    EXPECT_FLOAT_EQ(centre[4]->a.x, 17550.0f + 50.0f);
    EXPECT_FLOAT_EQ(centre[4]->a.y, 22500.0f);
    // The page only reads: the radius the markers ask for is not written.
    EXPECT_EQ(grid.ActiveBattles().front().radius, 0.0f);
}

// --- the logic grid page ---

class LogicGridPage : public testing::Test
{
protected:
    LogicGridPage() { grid.Init(kRulesMap); }

    // Unlike the battle page's helper this attaches no game entity; the listing tested here needs
    // just kind, name, id and position. The kind decides the heading an entity is printed under.
    CEnt& Add(int32_t kind, const char* name, float x, float y)
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = kind;
        entity->name = name;
        entity->position = {x, y, 0.0f};
        grid.UpdateEntity(*entity);
        entities.push_back(std::move(entity));
        return *entities.back();
    }

    // Builds the expected line from the entity's actual id, padded to three digits, so the test
    // does not depend on which ids were handed out earlier. The buffer cuts text beyond 63
    // characters, so keep test names short.
    static std::string IdLine(const CEnt& entity, const char* name)
    {
        char text[64];
        std::snprintf(text, sizeof text, "ID: %03i Name: %s", entity.Id(), name);
        return text;
    }

    CLogicGrid grid;
    std::list<std::unique_ptr<CEnt>> entities;
    CTraceManager debug;
};

TEST_F(LogicGridPage, TheCellUnderTheCursorListsItsEntitiesAndDrawsItsRoadsByTheOptions)
{
    const CEnt& battalion = Add(ENT_BATTALION, "1st Infantry Battalion", 12000.0f, 7000.0f);
    const CEnt& town = Add(ENT_CITY, "Morvelle", 13000.0f, 6000.0f);
    // 22000 / 5000 is column 4, outside the cursor's cell (2, 1), so this name must not appear in
    // any expected list.
    Add(ENT_BATTALION, "Elsewhere", 22000.0f, 7000.0f);
    // The cell stores plain pointers to these locals, so they have to outlive every DrawTrace call
    // below.
    TRoadNode a, b;
    a.position = {11000.0f, 6000.0f, 0.0f};
    b.position = {30000.0f, 6000.0f, 0.0f};
    TRoadEdge road;
    road.a = &a;
    road.b = &b;
    road.number = 7;
    // The road is entered in the cell by hand. Its far end at x 30000 lies in column 6, and the
    // expected line still runs all the way there: a road is drawn whole, not clipped to the cell.
    grid.Cell(2, 1)->roads.push_back(&road);
    // Node b is deliberately not entered, so one cube is expected: six faces of two triangles, the
    // 12 in the cases.
    grid.Cell(2, 1)->roadNodes.push_back(&a);
    const TVec3 cursor{14000.0f, 9000.0f, 0.0f};

    struct TCase
    {
        uint8_t entities, roads;
        // How many leading lines of the full list remain, then the road lines and the cube
        // triangles. With entities off just the index and position lines stay; with roads off the
        // line and the cube both go.
        size_t lines, roadLines, cubes;
    } cases[] = {{1, 1, 7, 1, 12}, {0, 1, 2, 1, 12}, {1, 0, 7, 0, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "entities " << int{c.entities} << " roads " << int{c.roads});
        debug.ClearFrame();
        debug.SetOption(DBGOPT_GRID_ENTITIES, c.entities);
        debug.SetOption(DBGOPT_GRID_ROADS, c.roads);
        grid.DrawTrace(debug, &cursor, nullptr);
        const std::vector<TLine> all = {
            {30, 30, "Cell index: (2,1)"},        {30, 45, "Cell pos:   (10000,5000) (15000,10000)"},
            {30, 60, "--- UNITS --------------"}, {30, 75, IdLine(battalion, "1st Infantry Battalion")},
            {30, 90, "--- CONSTRUCTIONS ------"}, {30, 105, IdLine(town, "Morvelle")},
            {30, 120, "--- MINE FIELDS --------"}};
        EXPECT_EQ(Lines(debug), std::vector<TLine>(all.begin(), all.begin() + static_cast<ptrdiff_t>(c.lines)));
        EXPECT_EQ(LinesOfColour(debug, kGridCursorColour).size(), 4u);
        const auto roads = LinesOfColour(debug, 0xFF00FFFFu);
        ASSERT_EQ(roads.size(), c.roadLines);
        if (!roads.empty())
        {
            EXPECT_FLOAT_EQ(roads[0]->a.x, 11000.0f);
            EXPECT_FLOAT_EQ(roads[0]->b.x, 30000.0f);
        }
        // A node without links is a cube of 200 m.
        ASSERT_EQ(debug.Triangles().size(), c.cubes);
        if (c.cubes)
        {
            // Takes the extent over the x of every triangle corner, starting from limits far
            // outside the map so that the first point replaces both.
            float low = 1e9f, high = -1e9f;
            for (const TDebugTriangle& t : debug.Triangles())
                for (const TVec3& p : t.points)
                    low = std::min(low, p.x), high = std::max(high, p.x);
            EXPECT_FLOAT_EQ(high - low, 200.0f);
        }
    }
}

TEST_F(LogicGridPage, NothingShowsWithoutAGroundCellUnderTheCursor)
{
    // Column 0 is valid, but 400001 / 5000 gives row 80, one past the last row 79. The upper edge
    // is thus tested just one metre out.
    const TVec3 outside{500.0f, 400001.0f, 0.0f};
    for (const TVec3* cursor : {static_cast<const TVec3*>(nullptr), &outside})
    {
        grid.DrawTrace(debug, cursor, nullptr);
        EXPECT_TRUE(debug.Texts().empty());
        EXPECT_TRUE(debug.Lines3D().empty());
    }
}

// --- the domination page ---

constexpr TRectF kDominationMap{0.0f, 0.0f, 24000.0f, 24000.0f}; // 10 x 10 cells of 2500 m

class DominationPage : public testing::Test
{
protected:
    DominationPage()
    {
        InitNameTables();
        // 24000 / 2500 is 9.6, which is rounded up to 10 cells a side, so the grid covers 25000 m
        // and overhangs the map by 1000 m.
        grid.Init(kDominationMap, nullptr);
        // The grid is given the list's address, so battalions added later are seen by the next
        // Update. The list is declared before the grid and therefore outlives it.
        grid.SetSources({&entities, nullptr, nullptr, nullptr});
    }

    void AddBattalion(int32_t side, int32_t column, int32_t row)
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = ENT_BATTALION;
        // Places the battalion at the middle of its cell: column 1 gives 1 * 2500 + 1250 = 3750.
        entity->position = {column * 2500.0f + 1250.0f, row * 2500.0f + 1250.0f, 0.0f};
        entity->gameEntity = CGameEntity::Create(ENT_BATTALION);
        // The cast is valid only because Create was asked for the battalion kind just above;
        // change the two together.
        auto& unit = static_cast<CGE_Battalion&>(*entity->gameEntity);
        unit.owner = entity.get();
        unit.side = side;
        unit.country = side == SIDE_ALLIES ? 7 : 1;
        // Full ranks make each battalion count as strength 1, so the two Allied ones sharing cell
        // (1, 1) add up to the expected 2.000000.
        unit.maxMen = unit.men = 100;
        entities.push_back(std::move(entity));
    }

    std::list<std::unique_ptr<CEnt>> entities;
    CDominationGrid grid;
    CTraceManager debug;
};

TEST_F(DominationPage, TheCellUnderTheCursorShowsItsCornersAndTheLastRoundsStrengths)
{
    AddBattalion(SIDE_ALLIES, 1, 1);
    AddBattalion(SIDE_ALLIES, 1, 1);
    AddBattalion(SIDE_AXIS, 8, 8);
    grid.Update(true);
    // The seed cells keep their own strengths through every round.
    struct TCase
    {
        // 3000 / 2500 and 4000 / 2500 both truncate to 1, while 21000 / 2500 = 8.4 and 20100 /
        // 2500 = 8.04 truncate to 8, so the cursors fall on the two seeded cells.
        TVec3 cursor;
        std::vector<TLine> lines;
    } cases[] = {
        {{3000.0f, 4000.0f, 0.0f},
         {{30, 30, "Cell index: (1,1)"},
          {30, 45, "Cell pos:   (2500,2500) (5000,5000)"},
          {30, 60, "ALLIES strength: 2.000000"},
          {30, 75, "AXIS strength: 0.000000"}}},
        {{21000.0f, 20100.0f, 0.0f},
         {{30, 30, "Cell index: (8,8)"},
          {30, 45, "Cell pos:   (20000,20000) (22500,22500)"},
          {30, 60, "ALLIES strength: 0.000000"},
          {30, 75, "AXIS strength: 1.000000"}}},
    };
    for (const TCase& c : cases)
    {
        debug.ClearFrame();
        grid.DrawCellInfo(debug, &c.cursor, nullptr);
        EXPECT_EQ(Lines(debug), c.lines) << c.cursor.x;
        EXPECT_EQ(LinesOfColour(debug, kGridCursorColour).size(), 4u);
    }

    // The grid's last column reaches past the map's edge; beyond it nothing shows.
    debug.ClearFrame();
    // 24900 is already past the map's 24000 but 24900 / 2500 = 9.96 is still column 9. The cursor
    // at 25100 gives 10.04, column 10, which does not exist.
    const TVec3 lastColumn{24900.0f, 100.0f, 0.0f};
    grid.DrawCellInfo(debug, &lastColumn, nullptr);
    ASSERT_EQ(debug.Texts().size(), 4u);
    EXPECT_EQ(debug.Texts()[1].text, "Cell pos:   (22500,0) (25000,2500)");
    debug.ClearFrame();
    const TVec3 beyond{25100.0f, 100.0f, 0.0f};
    grid.DrawCellInfo(debug, &beyond, nullptr);
    // Runs straight after the call with the cursor beyond the grid, so the two checks below cover
    // both that case and the missing cursor.
    grid.DrawCellInfo(debug, nullptr, nullptr);
    EXPECT_TRUE(debug.Texts().empty());
    EXPECT_TRUE(debug.Lines3D().empty());
}

class DominationColouring : public GraphicsTest::CDeviceTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the tests build their texture blocks on the
        // device it provides.
        GraphicsTest::CDeviceTest::SetUp();
        InitNameTables();
        grid.Init(kDominationMap, nullptr);
    }

    CDominationGrid grid;
    CTraceManager debug;
};

TEST_F(DominationColouring, TheChosenColouringIsPaintedIntoTheSharedOverlayLaidOverTheCells)
{
    CTexBlockMgr blocks(*m_device, TTexBlockOptions{});
    CLogicGrid logic; // drops its picture before the blocks go
    logic.Init(kDominationMap);
    grid.Cell(2, 3)->side = SIDE_AXIS;
    // The raw side differs from the side on purpose: the same cell must then change colour between
    // the two colourings, and a mix-up of the fields would show.
    grid.Cell(2, 3)->rawSide = SIDE_ALLIES;
    grid.Cell(2, 3)->shownCountry = 8;
    // With no colouring chosen the painter reports false and leaves the overlay without a picture,
    // rather than making an empty one.
    EXPECT_FALSE(PaintDominationTrace(grid, logic.Overlay(), blocks, debug)) << "every colouring is off";
    EXPECT_EQ(logic.Overlay().Picture(), nullptr);

    struct TCase
    {
        // The last case switches on two colourings at once and expects the same texels as the side
        // colouring alone, so side takes precedence over raw.
        std::vector<int32_t> options;
        uint32_t at23, at00;
    } cases[] = {
        {{DBGOPT_DOMINATION_SIDE}, 0x40ff0000u, 0x400000ffu},
        {{DBGOPT_DOMINATION_RAW}, 0xa000ff00u, 0x200000ffu},
        {{DBGOPT_DOMINATION_COUNTRY}, 0x200000ffu, 0x200000ffu},
        {{DBGOPT_DOMINATION_RAW, DBGOPT_DOMINATION_SIDE}, 0x40ff0000u, 0x400000ffu},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.options.front());
        // Writes all three options every time, zeros included, so a colouring chosen by an earlier
        // case cannot leak into the next.
        for (int32_t option : {DBGOPT_DOMINATION_SIDE, DBGOPT_DOMINATION_RAW, DBGOPT_DOMINATION_COUNTRY})
            debug.SetOption(option, std::count(c.options.begin(), c.options.end(), option) ? 1 : 0);
        ASSERT_TRUE(PaintDominationTrace(grid, logic.Overlay(), blocks, debug));
        const TTexEntry* picture = logic.Overlay().Picture();
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width, 10u);
        ASSERT_EQ(picture->height, 10u);
        // Texels are stored row by row with grid row 0 first: cell (2, 3) is index 3 * 10 + 2 =
        // 32, and index 0 is the untouched cell (0, 0).
        EXPECT_EQ(picture->image->pixels[3 * 10 + 2], c.at23);
        EXPECT_EQ(picture->image->pixels[0], c.at00);

        // A fresh recorder for each case, so its call list holds this one draw and nothing from
        // earlier cases.
        WorldTest::CRecordingWorldDevice device;
        logic.Overlay().Draw(device);
        EXPECT_EQ(device.calls, std::vector<std::string>{"overlay 850"});
        EXPECT_EQ(device.overlayPicture, picture);
        // Laid over the cells, which reach 1000 m past the map's edge.
        EXPECT_FLOAT_EQ(device.overlayRect.w, 25000.0f);
        // 10 cells of 2500 m make 25000. Using the map's 24000 would squeeze the picture and shift
        // its texels off their cells.
        EXPECT_FLOAT_EQ(device.overlayRect.h, 25000.0f);
    }
}
} // namespace
