// The camera controller of the battle: it flies the view from the keyboard each frame and from
// the pointer events no click area took (pan, orbit, wheel zoom), and centres on and follows the
// selected unit.
#pragma once

#include "Interface/ItfManager.h"

class CIC_Camera final : public CItfCtr
{
public:
    CIC_Camera() : CItfCtr(ITFCTR_CAMERA) {}
    // Opens its screen and sets up; 0 on success.
    int32_t Init() override;
};
