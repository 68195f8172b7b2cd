// The in-game chat controller: RETURN opens and closes chat typing in a network battle; the chat
// window hides when nothing was said for a while.
#pragma once

#include "Interface/ItfManager.h"

class CIC_InGameChat final : public CItfCtr
{
public:
    CIC_InGameChat() : CItfCtr(ITFCTR_INGAME_CHAT) {}
    // Opens its screen and sets up; 0 on success.
    int32_t Init() override;
};
