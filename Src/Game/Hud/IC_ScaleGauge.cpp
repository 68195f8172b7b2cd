/*
 * Opens the "SCALE_GAUGE" screen for this controller and keeps its reference.
 */
#include "Game/Hud/IC_ScaleGauge.h"

#include "Game/Hud/ControllerScreen.h"

int32_t CIC_ScaleGauge::Init()
{
    OpenControllerScreen(m_screen, "SCALE_GAUGE", *this);
    return 0;
}
