// The global keys of the battle: unit groups, game speed, pause, the quit question, save and load.
#pragma once

#include "Interface/ItfManager.h"

class CIC_GlobalKeys final : public CItfCtr
{
public:
    CIC_GlobalKeys() : CItfCtr(ITFCTR_GLOBAL_KEYS) {}
    // Opens its screen and sets up; 0 on success.
    int32_t Init() override;
};
