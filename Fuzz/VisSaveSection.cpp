// Fuzzes the visualisation manager's saved-game section: any bytes as the saved game (its
// header, then the section), in a folder without a VisFlags.DAT. A section it takes leaves every
// switch 0 or 1; one it refuses sets the stream's error and leaves every switch as it was.
#include "Game/VisSaveSection.h"
#include "Base/Setup.h"
#include "Game/SaveStream.h"
#include "Graphics/World/VisualizationMgr.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <string>

namespace
{
// Switches from both halves of the section, and two it does not hold.
std::string Snapshot(const CVisualizationMgr& v)
{
    return {static_cast<char>(v.farView),          static_cast<char>(v.nearSwitch3),
            static_cast<char>(v.dominationSwitch), static_cast<char>(v.showBridgeIcons),
            static_cast<char>(v.showWeather),      static_cast<char>(v.reducedScene),
            static_cast<char>(v.switch5),          static_cast<char>(v.showSupplyRoutes)};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSetup setup;
    CSaveStream in;
    if (!OpenSavedGameInput("vissave", data, size, in))
        return 0;
    CVisualizationMgr vis(setup);
    const std::string before = Snapshot(vis);
    const bool failedBefore = in.Failed();
    const int result = LoadVisSection(in, vis);
    if (result != 0 && (Snapshot(vis) != before || !in.Failed()))
        __builtin_trap();
    if (result == 0 && failedBefore)
        __builtin_trap();
    for (char value : Snapshot(vis))
        if (static_cast<uint8_t>(value) > 1)
            __builtin_trap();
    return 0;
}
