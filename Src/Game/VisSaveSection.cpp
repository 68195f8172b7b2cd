/*
 * Moves the manager's one-byte switches to and from a save stream through one list of pointers, so
 * writer and reader share a single order. Loading gathers and checks the whole section before it
 * touches the manager.
 */
#include "Game/VisSaveSection.h"

#include "Game/SaveStream.h"
#include "Graphics/World/VisualizationMgr.h"

#include <array>

namespace
{
// The section's switches in stream order.
std::array<uint8_t*, kVisSectionBytes> SectionSwitches(CVisualizationMgr& v)
{
    // The position here is the saved format: moving an entry gives older saves' bytes to the wrong
    // switches. An entry too few would leave a null pointer at the end, which both loops
    // dereference.
    return {&v.farView,         &v.nearSwitch1,    &v.nearSwitch2,        &v.nearSwitch3,        &v.nearSwitch4,
            &v.switch5,         &v.showDomination, &v.explorerSwitch,     &v.dominationSwitch,   &v.showBridgeIcons,
            &v.showTownIcons,   &v.switch42,       &v.showRivers,         &v.showMinefieldIcons, &v.showBunkerIcons,
            &v.switch46,        &v.switch47,       &v.showBattalionIcons, &v.showDivisionLabels, &v.showSupplyRoutes,
            &v.showSupplyLayer, &v.reducedScene,   &v.showWeather};
}
} // namespace

void SaveVisSection(CSaveStream& stream, CVisualizationMgr& vis)
{
    vis.SaveVisFlags();
    stream.WriteMarker();
    for (const uint8_t* value : SectionSwitches(vis))
        stream.WriteU8(*value);
    stream.WriteMarker();
}

int LoadVisSection(CSaveStream& stream, CVisualizationMgr& vis)
{
    std::array<uint8_t, kVisSectionBytes> bytes{};
    stream.ReadMarker();
    for (uint8_t& byte : bytes)
        byte = stream.ReadU8();
    stream.ReadMarker();
    bool damaged = stream.Failed();
    for (uint8_t byte : bytes)
        damaged = damaged || byte > 1;
    if (damaged)
    {
        stream.error = 1;
        return 1;
    }
    // Runs before the copy below, so a switch that the flags file also sets ends with the saved
    // game's value.
    vis.LoadVisFlags();
    vis.ClearCriteriaResults();
    const std::array<uint8_t*, kVisSectionBytes> switches = SectionSwitches(vis);
    for (size_t i = 0; i < bytes.size(); ++i)
        *switches[i] = bytes[i];
    return 0;
}
