// The scale gauge controller of the battle: it shows the scale gauge screen, whose gauge draws
// itself.
#pragma once

#include "Interface/ItfManager.h"

class CIC_ScaleGauge final : public CItfCtr
{
public:
    CIC_ScaleGauge() : CItfCtr(ITFCTR_SCALE_GAUGE) {}
    // Opens its screen and sets up; 0 on success.
    int32_t Init() override;
};
