// The scale gauge controller of the battle: it shows the scale gauge screen, whose gauge measures
// and draws itself every frame; the controller takes no messages.
#pragma once

#include "Interface/ItfManager.h"
#include "Interface/ItfScreenRef.h"

class CIC_ScaleGauge final : public CItfCtr
{
public:
    CIC_ScaleGauge() : CItfCtr(ITFCTR_SCALE_GAUGE) {}
    // Shows the scale gauge screen; 0 (a screen that does not load is reported and leaves the
    // gauge without one).
    int32_t Init() override;

    const CItfScreenRef& Screen() const { return m_screen; }

private:
    CItfScreenRef m_screen;
};
