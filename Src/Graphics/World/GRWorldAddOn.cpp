/*
 * Builds a world add-on from its id and lets an add-on enter itself in the pass lists of the
 * global graphic world. CreateAddOn constructs the object and stamps its id but does not itself
 * call Init.
 */
#include "Graphics/World/GRWorldAddOn.h"

#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAForest.h"
#include "Graphics/World/GWARoads.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/GWATraces3D.h"
#include "Graphics/World/GWAWeather.h"

int CGRWorldAddOn::JoinPasses(std::initializer_list<int32_t> passes)
{
    if (!g_pGRWorld)
        return 1;
    // Nothing here filters duplicates: a pass named twice, or a second call, lists the add-on
    // twice.
    for (int32_t pass : passes)
        g_pGRWorld->Pass(pass).addOns.push_back(this);
    return 0;
}

std::unique_ptr<CGRWorldAddOn> CreateAddOn(int32_t id)
{
    std::unique_ptr<CGRWorldAddOn> addOn;
    switch (id)
    {
    case ADDON_TERRAIN:
        addOn = std::make_unique<CGWA_Terrain>();
        break;
    case ADDON_FOREST:
        addOn = std::make_unique<CGWA_Forest>();
        break;
    case ADDON_ROADS:
        addOn = std::make_unique<CGWA_Roads>();
        break;
    case ADDON_WEATHER:
        addOn = std::make_unique<CGWA_Weather>();
        break;
    case ADDON_TRACES3D:
        addOn = std::make_unique<CGWA_Traces3D>();
        break;
    default:
        return nullptr;
    }
    addOn->id = id;
    return addOn;
}
