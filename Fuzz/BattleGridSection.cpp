// Fuzzes the battle grid's saved section: any bytes as the saved game (its header, then the
// section) read into a grid of 4 x 3 cells. A section it accepts links every cell only to an
// active battle that lists it, so the tick that follows (no units: every battle ends) frees them
// all; a refused one leaves no battles and the stream's error set.
#include "Game/BattleGrid.h"
#include "Game/LogicGrid.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("battlegrid", data, size, in))
        return 0;
    const TRectF map{0.0f, 0.0f, 20000.0f, 15000.0f};
    CLogicGrid logic;
    logic.Init(map);
    TDate date;
    date.SetDefault();
    CBattleMarkerLog markers;
    CBattleGrid grid(&logic, &date, &markers);
    const int32_t result = grid.Load(in, map);
    if (grid.Columns() != 4 || grid.Rows() != 3)
        __builtin_trap();
    if (result != 0 && (!in.Failed() || !grid.ActiveBattles().empty() || grid.NextBattleId() != 0))
        __builtin_trap();
    for (int32_t row = 0; row < grid.Rows(); ++row)
        for (int32_t column = 0; column < grid.Columns(); ++column)
        {
            const TBattle* battle = grid.Cell(column, row)->battle;
            if (battle && std::find(battle->cells.begin(), battle->cells.end(), TBattleCellPos{column, row}) ==
                              battle->cells.end())
                __builtin_trap();
        }
    grid.RestoreMarkers();
    float value = 0.0f;
    for (const TBattle& battle : grid.ActiveBattles())
        grid.GetBattleBalance(battle.id, 0, value);
    grid.Update();
    if (!grid.ActiveBattles().empty())
        __builtin_trap();
    for (int32_t row = 0; row < grid.Rows(); ++row)
        for (int32_t column = 0; column < grid.Columns(); ++column)
            if (grid.Cell(column, row)->battle)
                __builtin_trap();
    grid.AddCasualties({100.0f, 100.0f}, {19000.0f, 14000.0f}, 1, 1.0f);
    return 0;
}
