// The minimap controller of the battle: it runs the minimap window, opened and closed by "M",
// and passes the layer switches to the minimap widget.
#pragma once

#include "Interface/ItfManager.h"

class CIC_MiniMap final : public CItfCtr
{
public:
    CIC_MiniMap() : CItfCtr(ITFCTR_MINIMAP) {}
    // Opens its screen and sets up; 0 on success.
    int32_t Init() override;
};
