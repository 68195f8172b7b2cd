// The header controller of the battle: it runs the header screen at the top of the view (date,
// weather, score, speed, pause, the airfield button, the break-time caption) and carries out the
// display switches its buttons send.
#pragma once

#include "Interface/ItfManager.h"

class CIC_Header final : public CItfCtr
{
public:
    CIC_Header() : CItfCtr(ITFCTR_HEADER) {}
    // Opens its screen and sets up; 0 on success.
    int32_t Init() override;
};
