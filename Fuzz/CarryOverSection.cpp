// Fuzzes the section a saved game ends with: any bytes as the saved game (its header, then the
// section's orders on their way, the domination counts of a grid of 4 x 3 cells and the last
// tick's score). What reads back holds no more turns than a session queues, counts no unit below
// zero and only numbers; what does not leaves the stream failed and nothing half read.
#include "Base/Setup.h"
#include "Game/CarriedOrders.h"
#include "Game/DominationGrid.h"
#include "Game/GoalsMgr.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSetup setup;
    CSaveStream in;
    if (!OpenSavedGameInput("carryover", data, size, in))
        return 0;
    TCarriedOrders carried;
    if (!LoadCarriedOrders(in, carried))
    {
        if (!in.Failed() || !carried.turns.empty() || !carried.pending.empty())
            __builtin_trap();
        return 0;
    }
    if (carried.turns.size() > kMaxCarriedTurns)
        __builtin_trap();
    for (const auto& turn : carried.turns)
        for (const auto& order : turn->orders)
            if (!order)
                __builtin_trap();
    CDominationGrid grid;
    grid.Init(TRectF{0.0f, 0.0f, 10000.0f, 7500.0f}, nullptr);
    const int32_t counts = grid.LoadCounts(in);
    for (int32_t column = 0; column < grid.Columns(); ++column)
        for (int32_t row = 0; row < grid.Rows(); ++row)
        {
            const TDominationCell& cell = *grid.Cell(column, row);
            if (cell.alliedUnits < 0 || cell.axisUnits < 0 || !std::isfinite(cell.alliedStrength[0]) ||
                !std::isfinite(cell.axisStrength[1]) || (counts != 0 && cell.alliedUnits != 0))
                __builtin_trap();
        }
    if (grid.Buffer() < 0 || grid.Buffer() > 1 || (counts != 0 && !in.Failed()))
        __builtin_trap();
    CGoalsMgr goals(setup);
    const int32_t score = goals.LoadScore(in);
    for (const TSideScore& side : goals.Score().sides)
        if (side.unitCount < 0 || !std::isfinite(side.totalScore) || (score != 0 && side.unitCount != 0))
            __builtin_trap();
    if (score != 0 && !in.Failed())
        __builtin_trap();
    return 0;
}
