// The compass controller of the battle: it shows the compass screen and answers the latitude and
// longitude of the ground point under the cursor.
#pragma once

#include "Interface/ItfManager.h"

class CIC_Compass final : public CItfCtr
{
public:
    CIC_Compass() : CItfCtr(ITFCTR_COMPASS) {}
    // Opens its screen and sets up; 0 on success.
    int32_t Init() override;
};
