// Fuzzes the temporary bridges' saved-game section: any bytes as the saved game (its header,
// then the section), loaded into a manager over an attribute grid crossed by a river. Every
// bridge it keeps was rebuilt from ends that are numbers, no further apart than the longest saved
// bridge a load builds, with one cell per point; removing them all closes the river exactly as
// it was.
#include "Game/CellFlagGrid.h"
#include "Game/DataTables.h"
#include "Game/Logistics/TempBridgeMgr.h"
#include "Game/Logistics/TempBridgePreview.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr float kMinLength = 20.0f, kMaxLength = 300.0f;

// A grid of 10-unit cells with a river over columns 100 to 109 of every row.
CTerrainAttrMap& RiverMap()
{
    static CTerrainAttrMap map;
    static const bool ready = []
    {
        map.grid.cellWidth = map.grid.cellHeight = 10.0f;
        for (size_t row = 0; row < TCellFlagGrid::kSize; ++row)
            for (size_t column = 100; column < 110; ++column)
                map.grid.cells[row * TCellFlagGrid::kSize + column] = kFlagNoTrans;
        return true;
    }();
    (void)ready;
    return map;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("tempbridge", data, size, in))
        return 0;
    CTerrainAttrMap& map = RiverMap();
    const std::vector<uint8_t> before = map.grid.cells;
    TTempBridgeWorld world;
    world.attr = &map;
    world.bounds = {0.0f, 0.0f, 20480.0f, 20480.0f};
    g_dataTables.misc.bridgeMinLength = kMinLength;
    g_dataTables.misc.bridgeMaxLength = kMaxLength;
    CTempBridgeMgr bridges(world);
    if (bridges.Load(in) != 0 && bridges.SlotCount() != 0)
        __builtin_trap();
    for (size_t slot = 0; slot < bridges.SlotCount(); ++slot)
    {
        const TTempBridge* bridge = bridges.Bridge(static_cast<int32_t>(slot));
        if (!bridge)
            continue;
        const float length = std::hypot(bridge->end.x - bridge->start.x, bridge->end.y - bridge->start.y);
        if (!std::isfinite(length) || length > CTempBridgeMgr::kLongestSavedBridge ||
            bridge->points.size() != bridge->cells.size())
            __builtin_trap();
        bridges.RemoveTemporaryBridge(static_cast<int32_t>(slot));
    }
    if (map.grid.cells != before)
        __builtin_trap();
    return 0;
}
