// Fuzzes the reader of ./VisFlags.DAT: any bytes as the file must leave every switch 0 or 1,
// report no more than the file's 28 bytes read, and leave the switches beyond the bytes it
// holds at their defaults.
#include "Base/DataFile.h"
#include "Base/Setup.h"
#include "BytesAsDataFile.h"
#include "Graphics/World/VisualizationMgr.h"

#include <cstddef>
#include <cstdint>

namespace
{
void CheckSwitch(uint8_t value)
{
    if (value > 1)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSetup setup;
    CVisualizationMgr vis(setup);
    int read = 0;
    if (!ReadBytesAsDataFile(data, size, [&](TDataFile& file) { read = vis.LoadVisFlagsFrom(file); }))
        return 0;
    if (read < 0 || read > kVisFlagsFileBytes || static_cast<size_t>(read) > size)
        __builtin_trap();
    for (uint8_t value : {vis.switch5, vis.showDomination, vis.showRivers, vis.showScreenMarkers, vis.postOnLoad,
                          vis.terrainSwitch, vis.reducedScene, vis.showWeather, vis.dominationSwitch, vis.nearSwitch4})
        CheckSwitch(value);
    // The last position read decides nothing beyond it: a file shorter than 28 keeps nearSwitch4.
    if (read < kVisFlagsFileBytes && vis.nearSwitch4 != 1)
        __builtin_trap();
    return 0;
}
