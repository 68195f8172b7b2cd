// The temporary bridges over a river of the attribute grid: building opens the water under the
// line and stands a model every 80 units, slots are reused and kept, refused ends build nothing,
// removing closes the water again and destroys the battalions standing on it (and only them),
// the preview shows and hides its models, and the saved section rebuilds every bridge in its
// slot with its builder, one outside today's lengths too.
#include "Game/Logistics/TempBridgeMgr.h"

#include "../World/RecordingWorldDevice.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BattalionPartners.h"
#include "Game/Logistics/TempBridgePreview.h"
#include "Game/SaveStream.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorld.h"
#include "MapCamera.h"
#include "MotorWorld.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The default map's attribute cells are 400000 / 2048 = 195.3125 units wide: a river two cells
// wide from x 200000 to 200390.625 runs north over rows 1000 to 1049.
constexpr float kCell = 400000.0f / 2048.0f;
// 195.3125 is 3125 / 16, exact in a float, so 1024 and 1026 cells give exactly 200000 and
// 200390.625 and the sample positions worked out below carry no rounding.
constexpr float kRiverWest = 1024 * kCell;
constexpr float kRiverEast = 1026 * kCell;
constexpr int32_t kFirstRow = 1000, kLastRow = 1049;
constexpr float kMinLength = 20.0f, kMaxLength = 600.0f;

// The middle of a river row, in world units.
float RowY(int32_t row)
{
    // The half row keeps the point 97 units from either row edge: row 1020 gives 1020.5 * 195.3125
    // = 199316.40625, so small rounding cannot move it into the row above or below.
    return (static_cast<float>(row) + 0.5f) * kCell;
}

// Each test gets a motor world of its own with the river cut into its attribute grid. The length
// limits live in a global table, so they are copied before the constructor's body changes them and
// put back by the destructor; otherwise they would leak into the tests that follow.
class TempBridges : public testing::Test
{
protected:
    TempBridges() : m_savedMisc(g_dataTables.misc)
    {
        g_dataTables.misc.bridgeMinLength = kMinLength;
        g_dataTables.misc.bridgeMaxLength = kMaxLength;
        for (int32_t row = kFirstRow; row <= kLastRow; ++row)
            for (float x : {kRiverWest + 1.0f, kRiverWest + kCell + 1.0f})
                motor.SetCell(x, RowY(row), kFlagNoTrans);
    }
    ~TempBridges() override { g_dataTables.misc = m_savedMisc; }

    // The record borrows raw pointers into the motor world, so a manager made from it must go
    // before that world does. Managers declared in a test body do, since they are destroyed before
    // the fixture's members.
    TTempBridgeWorld World() const
    {
        TTempBridgeWorld world;
        world.attr = motor.world.terrainAttr.get();
        world.heights = motor.world.terrainMap.get();
        world.logicGrid = motor.world.logicGrid.get();
        world.bounds = motor.world.terrainMap->Rect();
        return world;
    }
    uint8_t Byte(float x, float y) const { return motor.world.terrainAttr->grid.GetByteAt(x, y); }
    // Builds a bridge straight across the river on a row, 50 units from each bank.
    int32_t Across(CTempBridgeMgr& bridges, int32_t row, int32_t slot = -1)
    {
        // The line is 50 + 390.625 + 50 = 490.625 units long, inside the limits of 20 and 600.
        // With slot -1 the manager picks the slot; the return value is the slot used, or -1 when
        // nothing was built.
        return bridges.BuildTemporaryBridge(slot, kRiverWest - 50.0f, RowY(row), kRiverEast + 50.0f, RowY(row));
    }

    MotorTest::CMotorWorld motor;

private:
    TMiscParams m_savedMisc;
};

TEST_F(TempBridges, BuildingOpensTheWaterUnderTheLineAndStandsAModelEvery80Units)
{
    CTempBridgeMgr bridges(World());
    ASSERT_EQ(Across(bridges, 1020), 0);
    const TTempBridge* bridge = bridges.Bridge(0);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->builder, -1) << "a new bridge has no builder";
    // The line is 490.625 long: samples at t = 0, 5, ... 490, water from t = 50. A cell opened
    // reads as a crossing to the samples after it, so each water cell is recorded once, at the
    // first sample in it.
    ASSERT_EQ(bridge->points.size(), 2u);
    // The two lists run in step: entry i of cells is the grid index of the cell opened at
    // points[i], which is what a removal later closes again.
    ASSERT_EQ(bridge->cells.size(), bridge->points.size());
    EXPECT_FLOAT_EQ(bridge->points.front().x, kRiverWest);
    // Column 1025 starts at 200195.3125. Sample t = 245 at x = 200195 is still short of it, so t =
    // 250 at 200200 is the first one inside.
    EXPECT_FLOAT_EQ(bridge->points.back().x, kRiverWest + 200.0f);
    const uint32_t firstCell = 1020u * 2048u + 1024u;
    EXPECT_EQ(bridge->cells.front(), firstCell);
    EXPECT_EQ(bridge->cells.back(), firstCell + 1);
    // A model at t = 75 and every 80 units after it.
    ASSERT_EQ(bridge->modelPoints.size(), 6u);
    // Six models stand at t = 75, 155, 235, 315, 395 and 475; a seventh at 555 would lie past the
    // end at 490.625.
    for (size_t i = 0; i < bridge->modelPoints.size(); ++i)
        EXPECT_FLOAT_EQ(bridge->modelPoints[i].x, kRiverWest - 50.0f + 75.0f + 80.0f * static_cast<float>(i)) << i;
    // The bank point at x = 199990 lies under the line, which starts at 199950, so its unchanged 0
    // shows that a build opens water cells and leaves land under the bridge alone.
    struct TCase
    {
        float x, y;
        uint8_t byte;
    } cases[] = {
        {kRiverWest + 1.0f, RowY(1020), kFlagRiverTrans},         // under the line: a crossing
        {kRiverWest + kCell + 1.0f, RowY(1020), kFlagRiverTrans}, // both cells across
        {kRiverWest + 1.0f, RowY(1021), kFlagNoTrans},            // the next row is still water
        {kRiverWest - 10.0f, RowY(1020), 0},                      // the bank is untouched
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Byte(c.x, c.y), c.byte) << c.x << "," << c.y;
    EXPECT_EQ(motor.world.terrainAttr->modified, 0) << "a bridge never reaches the attribute file";
}

// Slot numbers are how callers refer to a bridge, so they must stay stable: removal empties a slot
// in place instead of closing the gap, and an automatic build fills the lowest empty slot before
// it lengthens the list.
TEST_F(TempBridges, NewBridgesTakeTheFirstEmptySlotAndGivenSlotsGrowTheList)
{
    CTempBridgeMgr bridges(World());
    EXPECT_EQ(Across(bridges, 1010), 0);
    EXPECT_EQ(Across(bridges, 1020), 1);
    bridges.RemoveTemporaryBridge(0);
    EXPECT_EQ(bridges.Bridge(0), nullptr);
    EXPECT_NE(bridges.Bridge(1), nullptr) << "the other bridge keeps its number";
    EXPECT_EQ(Across(bridges, 1030), 0) << "the emptied slot is reused";
    EXPECT_EQ(Across(bridges, 1040), 2) << "no empty slot: a new one";
    // Asking for slot 6 while three slots exist lengthens the list to seven and leaves 3, 4 and 5
    // empty, so the next automatic build on row 1048 lands in 3.
    EXPECT_EQ(Across(bridges, 1045, 6), 6);
    EXPECT_EQ(bridges.SlotCount(), 7u);
    EXPECT_EQ(bridges.Bridge(4), nullptr);
    EXPECT_EQ(Across(bridges, 1048), 3);
    for (int32_t slot : {-1, 7, 100})
    {
        bridges.RemoveTemporaryBridge(slot);
        EXPECT_EQ(bridges.SlotCount(), 7u) << "an unknown slot is left alone: " << slot;
    }
}

TEST_F(TempBridges, EndsThatAreNoNumbersOrOutOfLengthBuildNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float y = RowY(1020);
    // The expected slot doubles as the verdict: -1 for a refusal, 0 for a build. The ends at -3e38
    // and 3e38 differ by 6e38, more than a float holds, so the length becomes infinite although
    // each end is a number. The upper limit has a margin of 5 units, hence 605 is built and 605.5
    // refused; at the lower limit 20 is built and 19 refused.
    struct TCase
    {
        const char* what;
        float x0, y0, x1, y1;
        int32_t slot;
    } cases[] = {
        {"start x no number", nan, y, kRiverEast, y, -1},
        {"end y infinite", kRiverWest, y, kRiverEast, inf, -1},
        {"ends far apart overflow", -3e38f, y, 3e38f, y, -1},
        {"shorter than the shortest", kRiverWest, y, kRiverWest + kMinLength - 1.0f, y, -1},
        {"longer than the longest and its margin", kRiverWest, y, kRiverWest + kMaxLength + 5.5f, y, -1},
        {"the longest and its margin", kRiverWest, y, kRiverWest + kMaxLength + 5.0f, y, 0},
        {"the shortest", kRiverWest, y, kRiverWest + kMinLength, y, 0},
    };
    for (const TCase& c : cases)
    {
        CTempBridgeMgr bridges(World());
        EXPECT_EQ(bridges.BuildTemporaryBridge(-1, c.x0, c.y0, c.x1, c.y1), c.slot) << c.what;
        EXPECT_EQ(bridges.SlotCount(), c.slot < 0 ? 0u : 1u) << c.what;
        // The managers come and go but the grid is shared by all cases, so an accepted bridge is
        // removed again; left open, its cells would be met as crossings by the builds after it.
        if (c.slot < 0)
            EXPECT_EQ(Byte(kRiverWest + 1.0f, y), kFlagNoTrans) << c.what;
        else
            bridges.RemoveTemporaryBridge(c.slot);
    }
    CTempBridgeMgr bridges(World());
    ASSERT_EQ(Across(bridges, 1020), 0);
    // The ends are checked before the slot is cleared, so a failed replacement costs the caller
    // nothing.
    EXPECT_EQ(bridges.BuildTemporaryBridge(0, nan, 0.0f, 0.0f, 0.0f), -1);
    EXPECT_NE(bridges.Bridge(0), nullptr) << "a refused bridge leaves the slot's bridge standing";
}

TEST_F(TempBridges, BuildingIntoAnOccupiedSlotReplacesTheBridgeWithoutClosingItsCells)
{
    CTempBridgeMgr bridges(World());
    ASSERT_EQ(Across(bridges, 1010), 0);
    // Replacing drops the old record and with it the list of cells of row 1010, so no later
    // removal can close them. A caller who wants that water back must remove the old bridge before
    // building into its slot.
    ASSERT_EQ(Across(bridges, 1030, 0), 0);
    EXPECT_FLOAT_EQ(bridges.Bridge(0)->start.y, RowY(1030));
    EXPECT_EQ(bridges.SlotCount(), 1u);
    EXPECT_EQ(Byte(kRiverWest + 1.0f, RowY(1010)), kFlagRiverTrans) << "the old bridge's cells stay open";
    bridges.RemoveTemporaryBridge(0);
    EXPECT_EQ(Byte(kRiverWest + 1.0f, RowY(1030)), kFlagNoTrans);
    EXPECT_EQ(Byte(kRiverWest + 1.0f, RowY(1010)), kFlagRiverTrans) << "only the recorded cells close";
}

TEST_F(TempBridges, RemovingDestroysTheBattalionsOnTheBridgeAndSparesTheirNeighbours)
{
    CTempBridgeMgr bridges(World());
    ASSERT_EQ(Across(bridges, 1020), 0);
    const float y = RowY(1020);
    // What counts is the cell a unit stands in: x 200100 is column 1024 and 200295.3 column 1025,
    // both recorded, while 199960 is column 1023, under the line but on land. The side plays no
    // part, but the type does: the explorer shares a bridge cell and survives.
    CEnt& onBridge = motor.Add(ENT_BATTALION, kRiverWest + 100.0f, y, SIDE_ALLIES);
    CEnt& enemyOnBridge = motor.Add(ENT_BATTALION, kRiverWest + kCell + 100.0f, y, SIDE_AXIS);
    CEnt& onBank = motor.Add(ENT_BATTALION, kRiverWest - 40.0f, y, SIDE_ALLIES);
    CEnt& nextRow = motor.Add(ENT_BATTALION, kRiverWest + 100.0f, RowY(1021), SIDE_ALLIES);
    CEnt& notABattalion = motor.Add(ENT_EXPLORER, kRiverWest + 120.0f, y, SIDE_ALLIES);
    CEnt& farAway = motor.Add(ENT_BATTALION, 100000.0f, 100000.0f, SIDE_ALLIES);
    bridges.RemoveTemporaryBridge(0);
    struct TCase
    {
        const char* what;
        CEnt* unit;
        uint8_t destroyed;
    } cases[] = {
        {"on a bridge cell", &onBridge, 1},
        {"an enemy on a bridge cell", &enemyOnBridge, 1},
        {"on the bank", &onBank, 0},
        {"in the water beside it", &nextRow, 0},
        {"not a battalion", &notABattalion, 0},
        {"far away", &farAway, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.unit->gameEntity->destroyed, c.destroyed) << c.what;
    EXPECT_EQ(Byte(kRiverWest + 1.0f, y), kFlagNoTrans);
    EXPECT_EQ(Byte(kRiverWest + kCell + 1.0f, y), kFlagNoTrans);
    EXPECT_EQ(bridges.Bridge(0), nullptr);
}

TEST_F(TempBridges, ABridgeOverDryLandKeepsARecordAndItsRemovalChangesNoCell)
{
    CTempBridgeMgr bridges(World());
    const float y = RowY(1020);
    // 200 units long with no water under it: the slot is taken and models stand at t = 75 and 155,
    // but no cell is recorded, and a removal works from recorded cells alone.
    ASSERT_EQ(bridges.BuildTemporaryBridge(-1, 1000.0f, y, 1200.0f, y), 0);
    EXPECT_TRUE(bridges.Bridge(0)->points.empty());
    EXPECT_EQ(bridges.Bridge(0)->modelPoints.size(), 2u);
    CEnt& unit = motor.Add(ENT_BATTALION, 1100.0f, y);
    bridges.RemoveTemporaryBridge(0);
    EXPECT_EQ(Byte(1100.0f, y), 0);
    EXPECT_EQ(unit.gameEntity->destroyed, 0) << "no recorded cell, nobody on the bridge";
}

TEST_F(TempBridges, ThePreviewEndsOnTheFarBankAndRefusesWhatCannotStand)
{
    CTempBridgeMgr bridges(World());
    const float y = RowY(1020);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // valid and shown are checked apart because a refused placement may still draw: the walk up
    // the river gives up past the longest length yet shows models at t = 75 to 555, seven of them,
    // while a walk that cannot start or ends at once shows none.
    struct TCase
    {
        const char* what;
        TVec2 start, direction;
        bool valid;
        int32_t shown;
    } cases[] = {
        // From the west bank's last land sample: the far bank's first sample is 400 units on,
        // 5 models.
        {"across the river", {kRiverWest - 5.0f, y}, {1.0f, 0.0f}, true, 5},
        {"a zero direction", {kRiverWest - 5.0f, y}, {0.0f, 0.0f}, false, 0},
        {"a direction of no number", {kRiverWest - 5.0f, y}, {nan, 1.0f}, false, 0},
        // Land on the second sample: the walk is only 10 long.
        {"a start on land", {1000.0f, y}, {1.0f, 0.0f}, false, 0},
        // Up the river: longer than the longest bridge.
        {"along the water", {kRiverWest + 1.0f, RowY(kFirstRow)}, {0.0f, 1.0f}, false, 7},
    };
    for (const TCase& c : cases)
    {
        TVec2 end{-1.0f, -1.0f};
        EXPECT_EQ(bridges.PreviewTemporaryBridge(end, c.start.x, c.start.y, c.direction.x, c.direction.y), c.valid)
            << c.what;
        EXPECT_EQ(bridges.PreviewShown(), c.shown) << c.what;
        // From x = 199995, t = 395 gives 200390, still in the water cell that ends at 200390.625;
        // t = 400 gives 200395, the first land.
        if (c.valid)
            EXPECT_FLOAT_EQ(end.x, kRiverWest + 395.0f) << c.what;
    }
    bridges.ClearHighlights();
    EXPECT_EQ(bridges.PreviewShown(), 0);
}

TEST_F(TempBridges, ThePreviewModelsShowValidityAndClearHighlightsHidesThem)
{
    // The preview test above runs without a graphics world and checks counts; this one creates it
    // so that real models exist. It is declared before the manager and so destroyed after it,
    // which keeps it alive while the manager lets go of its models.
    WorldTest::CRecordingWorldDevice device;
    CSetup setup;
    CCamera camera;
    TestSupport::InitMapCamera(camera, setup, 400000.0f);
    CGRWorld graphics(device, camera, setup);
    ASSERT_EQ(graphics.Init(), 0);
    CTempBridgeMgr bridges(World());
    const float y = RowY(1020);
    TVec2 end;
    ASSERT_TRUE(bridges.PreviewTemporaryBridge(end, kRiverWest - 5.0f, y, 1.0f, 0.0f));
    for (int32_t i = 0; i < 5; ++i)
    {
        CVisual* model = bridges.PreviewModel(i);
        ASSERT_NE(model, nullptr) << i;
        EXPECT_EQ(model->visible, 1) << i;
        EXPECT_EQ(model->alpha, CTempBridgeMgr::kPreviewAlphaValid) << i;
        EXPECT_EQ(model->tintOn, 0) << i;
        EXPECT_EQ(model->scale, CTempBridgeMgr::kModelScale) << i;
    }
    EXPECT_EQ(bridges.PreviewModel(5), nullptr) << "made on first use only";
    // Up the river: refused, seven models half-transparent and tinted.
    ASSERT_FALSE(bridges.PreviewTemporaryBridge(end, kRiverWest + 1.0f, RowY(kFirstRow), 0.0f, 1.0f));
    for (int32_t i = 0; i < 7; ++i)
    {
        CVisual* model = bridges.PreviewModel(i);
        ASSERT_NE(model, nullptr) << i;
        EXPECT_EQ(model->alpha, CTempBridgeMgr::kPreviewAlphaInvalid) << i;
        EXPECT_EQ(model->tintOn, 1) << i;
        EXPECT_EQ(model->tint[0], 1.0f) << i;
    }
    // Going back to five leaves models 5 and 6 in place, hidden but not freed, which is why
    // PreviewModel(5) can be dereferenced below.
    ASSERT_TRUE(bridges.PreviewTemporaryBridge(end, kRiverWest - 5.0f, y, 1.0f, 0.0f));
    EXPECT_EQ(bridges.PreviewModel(5)->visible, 0) << "models beyond the shown ones hide";
    bridges.ClearHighlights();
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(bridges.PreviewModel(i)->visible, 0) << i;
    // A built bridge's models stand on the line at ten times their size.
    ASSERT_EQ(Across(bridges, 1020), 0);
    ASSERT_EQ(bridges.Bridge(0)->models.size(), 6u);
    // The pointer is kept past the removal: the visual is expected to be marked dead and still be
    // readable, not freed at once.
    const CVisual* model = bridges.Bridge(0)->models[0]->Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->visible, 1);
    EXPECT_FLOAT_EQ(model->position.x, kRiverWest - 50.0f + 75.0f);
    EXPECT_EQ(model->scale, CTempBridgeMgr::kModelScale);
    bridges.RemoveTemporaryBridge(0);
    EXPECT_TRUE(model->dead) << "a removed bridge's models die with it";
}

TEST_F(TempBridges, TheSavedSectionKeepsEmptySlotsAndRebuildsEachBridgeWithItsBuilder)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    {
        CTempBridgeMgr bridges(World());
        ASSERT_EQ(Across(bridges, 1010), 0);
        ASSERT_EQ(Across(bridges, 1020), 1);
        ASSERT_EQ(Across(bridges, 1030), 2);
        bridges.RemoveTemporaryBridge(1);
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("B.DAT", nullptr, 0), 0);
        bridges.Save(out);
        ASSERT_EQ(out.Close(), 0);
        // The cells close again, as in a freshly started battle.
        bridges.RemoveTemporaryBridge(0);
        bridges.RemoveTemporaryBridge(2);
    }
    // The rebuild reads the grid: over cells still open as crossings it would record no points,
    // and the checks for rebuilt bridges would fail or prove nothing. The removals above must
    // therefore have closed the water.
    ASSERT_EQ(Byte(kRiverWest + 1.0f, RowY(1010)), kFlagNoTrans);
    CTempBridgeMgr loaded(World());
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("B.DAT"), 0);
    ASSERT_EQ(loaded.Load(in), 0);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(loaded.SlotCount(), 3u);
    EXPECT_EQ(loaded.Bridge(1), nullptr) << "the empty slot keeps its number";
    for (int32_t slot : {0, 2})
    {
        ASSERT_NE(loaded.Bridge(slot), nullptr) << slot;
        EXPECT_EQ(loaded.Bridge(slot)->points.size(), 2u) << "rebuilt: " << slot;
    }
    EXPECT_EQ(Byte(kRiverWest + 1.0f, RowY(1010)), kFlagRiverTrans);
    EXPECT_EQ(Byte(kRiverWest + 1.0f, RowY(1030)), kFlagRiverTrans);
    EXPECT_EQ(Byte(kRiverWest + 1.0f, RowY(1020)), kFlagNoTrans);
    EXPECT_EQ(Across(loaded, 1040), 1) << "the next bridge takes the empty slot";
}

TEST_F(TempBridges, TheRebuildKeepsTheSavedBuilderAndDamageLoadsNothing)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    const float y = RowY(1020);
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("B.DAT", nullptr, 0), 0);
        // The section by hand: a marker, the slot count, one byte per slot telling whether it
        // holds a bridge, a marker, then for the occupied slot 1 its ends, builder, point count
        // and point data, and two closing markers. The order must match what Load reads.
        out.WriteMarker();
        out.WriteU32(2);
        out.WriteU8(0);
        out.WriteU8(1);
        out.WriteMarker();
        const float start[2] = {kRiverWest - 50.0f, y}, end[2] = {kRiverEast + 50.0f, y};
        out.WriteVec2(start);
        out.WriteVec2(end);
        out.WriteNodeRef(4321);
        // One stored point at (1, 2) with the number 3 beside it fits nothing on this bridge. Load
        // has to read past it to stay in step, and the rebuild supplies the two true points.
        out.WriteU32(1);
        out.WriteF32(1.0f);
        out.WriteF32(2.0f);
        out.WriteU32(3);
        out.WriteMarker();
        out.WriteMarker();
        ASSERT_EQ(out.Close(), 0);
    }
    {
        CTempBridgeMgr loaded(World());
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("B.DAT"), 0);
        ASSERT_EQ(loaded.Load(in), 0);
        ASSERT_NE(loaded.Bridge(1), nullptr);
        EXPECT_EQ(loaded.Bridge(1)->builder, 4321);
        EXPECT_EQ(loaded.Bridge(1)->points.size(), 2u) << "the points come from the rebuild, not the file";
        loaded.RemoveTemporaryBridge(1);
    }
    // Each count claims far more than the file holds: 0x7FFFFFFF slots against a few bytes, or
    // 0x10000000 points, 2 GiB at eight bytes each. Load has to turn such a count down with result
    // 1.
    struct TCase
    {
        const char* what;
        uint32_t slots;
        uint32_t points;
    } cases[] = {
        {"more slots than bytes", 0x7FFFFFFFu, 0},
        {"more points than bytes", 1, 0x10000000u},
    };
    for (const TCase& c : cases)
    {
        {
            CSaveStream out;
            ASSERT_EQ(out.OpenWrite("D.DAT", nullptr, 0), 0);
            out.WriteMarker();
            out.WriteU32(c.slots);
            out.WriteU8(1);
            out.WriteMarker();
            const float start[2] = {kRiverWest - 50.0f, y}, end[2] = {kRiverEast + 50.0f, y};
            out.WriteVec2(start);
            out.WriteVec2(end);
            out.WriteNodeRef(-1);
            out.WriteU32(c.points);
            // The file stops right after the point count. In the second case two good ends come
            // before it, so the checks below also show that no bridge is left from a section that
            // fails later on.
            ASSERT_EQ(out.Close(), 0);
        }
        CTempBridgeMgr loaded(World());
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("D.DAT"), 0);
        EXPECT_EQ(loaded.Load(in), 1) << c.what;
        EXPECT_EQ(loaded.SlotCount(), 0u) << c.what;
        EXPECT_EQ(Byte(kRiverWest + 1.0f, y), kFlagNoTrans) << c.what;
    }
}

// A saved section of one bridge in slot 1 of two, from `start` to `end` on a row, built by 4321.
void WriteOneSavedBridgeForLoadTest(const char* path, const float start[2], const float end[2])
{
    CSaveStream out;
    // A failed ASSERT leaves just this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop there too.
    ASSERT_EQ(out.OpenWrite(path, nullptr, 0), 0);
    out.WriteMarker();
    out.WriteU32(2);
    out.WriteU8(0);
    out.WriteU8(1);
    out.WriteMarker();
    out.WriteVec2(start);
    out.WriteVec2(end);
    out.WriteNodeRef(4321);
    out.WriteU32(0);
    out.WriteMarker();
    out.WriteMarker();
    ASSERT_EQ(out.Close(), 0);
}

// A bridge saved before the lengths a new bridge may have changed stands again on load, its water
// crossing again and its builder kept, and the log names it; one whose ends are no numbers, or
// further apart than any bridge, fails the load, named in the log, with nothing built.
TEST_F(TempBridges, ABridgeOutsideTodaysLengthsStandsAgainOnLoadAndOneOfNoNumbersFailsItEachNamedInTheLog)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    const float y = RowY(1020);
    const float start[2] = {kRiverWest - 50.0f, y}, end[2] = {kRiverEast + 50.0f, y};
    ASSERT_NO_FATAL_FAILURE(WriteOneSavedBridgeForLoadTest("B.DAT", start, end));
    // Lowered after the file was written, so the saved 490.625 units are too long for a new
    // bridge. The log gives the limit as 205.0, this 200 plus the margin of 5.
    g_dataTables.misc.bridgeMaxLength = 200.0f;
    {
        CTempBridgeMgr loaded(World());
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("B.DAT"), 0);
        // The capture covers Load alone and is ended before the first assertion; an ASSERT that
        // returned while it was on would leave stderr captured for the tests after this one.
        testing::internal::CaptureStderr();
        const int32_t result = loaded.Load(in);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_EQ(result, 0);
        ASSERT_NE(loaded.Bridge(1), nullptr) << "the saved bridge stands again";
        EXPECT_EQ(loaded.Bridge(1)->builder, 4321);
        EXPECT_EQ(loaded.Bridge(1)->points.size(), 2u);
        EXPECT_EQ(Byte(kRiverWest + 1.0f, y), kFlagRiverTrans);
        EXPECT_EQ(Byte(kRiverWest + kCell + 1.0f, y), kFlagRiverTrans);
        EXPECT_NE(log.find("Temporary bridge 1 from (" + std::to_string(static_cast<int>(start[0]))), std::string::npos)
            << log;
        EXPECT_NE(log.find("outside the lengths 20.0 to 205.0"), std::string::npos) << log;
        loaded.RemoveTemporaryBridge(1);
    }
    ASSERT_EQ(Byte(kRiverWest + 1.0f, y), kFlagNoTrans);

    const float nowhere[2] = {std::numeric_limits<float>::quiet_NaN(), y};
    const float faraway[2] = {start[0] + 1.0e9f, y};
    for (const float* damaged : {nowhere, faraway})
    {
        ASSERT_NO_FATAL_FAILURE(WriteOneSavedBridgeForLoadTest("N.DAT", start, damaged));
        CTempBridgeMgr loaded(World());
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("N.DAT"), 0);
        testing::internal::CaptureStderr();
        const int32_t result = loaded.Load(in);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 1) << damaged[0];
        EXPECT_EQ(loaded.SlotCount(), 0u) << "no slot a builder could keep";
        EXPECT_EQ(Byte(kRiverWest + 1.0f, y), kFlagNoTrans);
        EXPECT_NE(log.find("Temporary bridge 1 is refused on load"), std::string::npos) << log;
    }
}

TEST_F(TempBridges, TheBattalionsPartnersBuildAndReleaseThroughTheWorldsManager)
{
    motor.world.tempBridges = std::make_unique<CTempBridgeMgr>(World());
    CBattalionPartners partners;
    const float y = RowY(1020);
    EXPECT_EQ(partners.BuildBridge({kRiverWest - 50.0f, y}, {kRiverEast + 50.0f, y}), 0);
    EXPECT_EQ(partners.BuildBridge({kRiverWest, y}, {kRiverWest + 1.0f, y}), -1) << "too short";
    EXPECT_EQ(Byte(kRiverWest + 1.0f, y), kFlagRiverTrans);
    partners.ReleaseBridge(0);
    EXPECT_EQ(Byte(kRiverWest + 1.0f, y), kFlagNoTrans);
    // -1 is what a refused build returns, so a caller may hand it back without checking.
    partners.ReleaseBridge(-1);
    // The manager borrows the grids of the world that owns it; letting it go first avoids relying
    // on the order in which that world destroys its members.
    motor.world.tempBridges.reset();
}
} // namespace
