// The temporary bridge's placement test: across a river to the far bank, too short, too long,
// over an existing crossing, out of the bounds, and a start on land.
#include "Game/Logistics/TempBridgePreview.h"

#include "Game/CellFlagGrid.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
// A grid of 10-unit cells with a river of water cells across x from `riverFrom` to `riverTo`
// (world units), land elsewhere.
std::unique_ptr<TCellFlagGrid> RiverGrid(float riverFrom, float riverTo, uint8_t flags = kFlagNoTrans)
{
    auto grid = std::make_unique<TCellFlagGrid>();
    grid->cellWidth = grid->cellHeight = 10.0f;
    // Water fills columns riverFrom / 10 up to but not including riverTo / 10, so 100 to 200 gives
    // columns 10 to 19 and x = 200 is land. Rows 0 to 99 cover the 1000 units of the bounds.
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t column = static_cast<int32_t>(riverFrom / 10.0f); column < static_cast<int32_t>(riverTo / 10.0f);
             ++column)
            grid->cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + static_cast<size_t>(column)] = flags;
    return grid;
}

const TRectF kBounds{0.0f, 0.0f, 1000.0f, 1000.0f};

TEST(TempBridgePreview, ABridgeFromTheBankAcrossTheRiverEndsOnTheFarBank)
{
    const auto grid = RiverGrid(100.0f, 200.0f);
    TVec2 end;
    // The direction (3, 0) is not of unit length; the end still lands on x = 200, so its length
    // does not stretch the steps.
    EXPECT_TRUE(PreviewTemporaryBridge(*grid, kBounds, {100.0f, 50.0f}, {3.0f, 0.0f}, 20.0f, 300.0f, end));
    EXPECT_FLOAT_EQ(end.x, 200.0f) << "the first land sample";
    EXPECT_FLOAT_EQ(end.y, 50.0f);
}

TEST(TempBridgePreview, RefusedPlacements)
{
    // The walk from 950 would be 50 units long at the edge, well within 20 to 300, so the bounds
    // alone refuse it. An existing crossing does not count as water to bridge. The limit that is
    // no number matters because every ordered comparison with it is false, and a test of the form
    // "longer than the limit" would let it pass.
    const struct
    {
        const char* name;
        float riverFrom, riverTo;
        uint8_t flags;
        TVec2 start, direction;
        float minLength, maxLength;
    } cases[] = {
        {"a river wider than the longest bridge", 100.0f, 500.0f, kFlagNoTrans, {100.0f, 50.0f}, {1, 0}, 20.0f, 300.0f},
        {"a crossing already there", 100.0f, 200.0f, kFlagRiverTrans, {100.0f, 50.0f}, {1, 0}, 20.0f, 300.0f},
        {"a river narrower than the shortest bridge",
         100.0f,
         110.0f,
         kFlagNoTrans,
         {100.0f, 50.0f},
         {1, 0},
         20.0f,
         300.0f},
        {"the walk leaves the bounds", 900.0f, 1000.0f, kFlagNoTrans, {950.0f, 50.0f}, {1, 0}, 20.0f, 300.0f},
        {"no direction", 100.0f, 200.0f, kFlagNoTrans, {100.0f, 50.0f}, {0, 0}, 20.0f, 300.0f},
        {"a limit that is no number",
         100.0f,
         200.0f,
         kFlagNoTrans,
         {100.0f, 50.0f},
         {1, 0},
         20.0f,
         std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto grid = RiverGrid(c.riverFrom, c.riverTo, c.flags);
        TVec2 end;
        EXPECT_FALSE(PreviewTemporaryBridge(*grid, kBounds, c.start, c.direction, c.minLength, c.maxLength, end));
    }
}

TEST(TempBridgePreview, AStartOnLandStopsAtTheSecondLandSample)
{
    // The river is out of the way, so both walks run north over land; the first sample may be
    // land, the second ends the walk.
    const auto grid = RiverGrid(500.0f, 600.0f);
    TVec2 end;
    EXPECT_FALSE(PreviewTemporaryBridge(*grid, kBounds, {100.0f, 50.0f}, {0.0f, 1.0f}, 20.0f, 300.0f, end));
    EXPECT_FLOAT_EQ(end.y, 55.0f) << "two samples: 10 units walked, short of 20";
    // The same walk passes once the shortest length is 10, the two samples counting 5 units each.
    EXPECT_TRUE(PreviewTemporaryBridge(*grid, kBounds, {100.0f, 50.0f}, {0.0f, 1.0f}, 10.0f, 300.0f, end));
}
} // namespace
