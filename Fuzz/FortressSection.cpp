// Fuzzes the fortress zones' saved-game section: any bytes as the saved game (its header, then
// the section), loaded into a list filed in a logic grid. Every zone it keeps is a number in
// every field, so every value read at a zone's centre is one.
#include "Game/FortressList.h"
#include "Game/LogicGrid.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("fortress", data, size, in))
        return 0;
    CLogicGrid grid;
    grid.Init(TRectF{0.0f, 0.0f, 400000.0f, 400000.0f});
    CFortressList zones(&grid);
    zones.Load(in);
    for (size_t k = 0; k < zones.Count(); ++k)
    {
        const TFortressZone& zone = zones.Zone(k);
        const float value = zones.GetValueAt({zone.x, zone.y});
        if (std::isnan(value))
            __builtin_trap();
    }
    return 0;
}
