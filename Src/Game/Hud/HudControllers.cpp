/*
 * Maps a controller id to its concrete class, so this switch is the one place here that needs the
 * headers of all eight controllers. Each call makes a new object that belongs to the caller;
 * nothing is cached or shared.
 */
#include "Game/Hud/HudControllers.h"

#include "Game/Hud/IC_Camera.h"
#include "Game/Hud/IC_Compass.h"
#include "Game/Hud/IC_GlobalKeys.h"
#include "Game/Hud/IC_Header.h"
#include "Game/Hud/IC_InGameChat.h"
#include "Game/Hud/IC_MiniMap.h"
#include "Game/Hud/IC_ScaleGauge.h"
#include "Game/Hud/IC_ScreenMarkers.h"

std::unique_ptr<CItfCtr> CreateItfCtr(int32_t id)
{
    switch (id)
    {
    case ITFCTR_CAMERA:
        return std::make_unique<CIC_Camera>();
    case ITFCTR_MINIMAP:
        return std::make_unique<CIC_MiniMap>();
    case ITFCTR_HEADER:
        return std::make_unique<CIC_Header>();
    case ITFCTR_GLOBAL_KEYS:
        return std::make_unique<CIC_GlobalKeys>();
    case ITFCTR_SCALE_GAUGE:
        return std::make_unique<CIC_ScaleGauge>();
    case ITFCTR_COMPASS:
        return std::make_unique<CIC_Compass>();
    case ITFCTR_SCREEN_MARKERS:
        return std::make_unique<CIC_ScreenMarkers>();
    case ITFCTR_INGAME_CHAT:
        return std::make_unique<CIC_InGameChat>();
    // An id without a case ends here, so callers must be ready for null.
    default:
        return nullptr;
    }
}
