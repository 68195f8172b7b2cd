// The compass (COMPASS): the 3D model of an aspect, hung in front of the camera every update so
// that it turns with the view. The model is made in the graphic world once the battle's aspects
// and the world exist; a missing aspect leaves the compass empty (nothing fails). The compass
// takes no pointer input. The world owns the model; the compass kills it when it goes.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Graphics/Visual/Pointed.h"
#include "Interface/ItfElem.h"

#include <cstdint>

class CIE_Compass final : public CItfElem
{
public:
    // Where the model hangs from the camera: ahead along the view, then down along the camera's up.
    static constexpr float kAhead = 400.0f;
    static constexpr float kDown = 145.0f;

    CIE_Compass() = default;
    // Kills the model.
    ~CIE_Compass() override;

    // Pointer input and command 36 are ignored; ACTIVATE and DEACTIVATE as for every element.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Reads ASPECT after the common keywords; 0 or 1.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // Makes the model when it can, then puts it in front of the camera.
    void Update() override;
    // The model is shown and hidden with the element.
    void SetVisible(bool visible) override;

    // The model's place for a camera at `eye` looking along `forward` with `up`.
    static TVec3 ModelPosition(const TVec3& eye, const TVec3& forward, const TVec3& up);

    const TNameKey& Aspect() const { return m_aspect; }
    // The model, null while none is made (or after the world deleted it).
    CVisual* Model() const { return m_model.Get(); }

private:
    void MakeModel();

    TNameKey m_aspect;
    CGPointer_Visual m_model;
};
