// The one-model representation (`CRepr_3DModel`, TYPE "3DMODEL"): a unit marker, a building or a
// bridge shown by one model placed at the owner with its relative offset and angles. Markers fade
// and keep their screen size (they grow with the zoom); battalion markers and plain models keep
// their world size and switch at once. A model marked AFFECTED_BY_3DUNITSSETTINGS hides while the
// user's 3D unit models are off. The model belongs to the graphic world (see CReprModel); picking
// it on the map comes with the interface's click areas.
#pragma once

#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprModel.h"

#include <cstdint>

class CRepr_3DModel final : public CRepr
{
public:
    // The common keys, MODEL3D (the model, from the aspect or a plain one), the slot's fade and
    // scale rules and AFFECTED_BY_3DUNITSSETTINGS; then placed. 0, or 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // Stores the wish and applies it at once.
    void SetEnabled(uint8_t on) override;
    // The owner's position plus POS_REL; ANG_REL, turned with the owner when orientable.
    void Place() override;
    // The base rule and the 3D-units setting; a fade over 1.0 s when FADE is set.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }
    // The selection tint on the model.
    bool SetSelected(uint32_t value) override;
    // The base record, then two markers.
    void Save(CSaveStream& stream) const override;
    // Reads what Save wrote.
    void Load(CSaveStream& stream) override;
    // Tints the model (the battalion's supply warning).
    void SetTint(float r, float g, float b, float a);

    CReprModel model;
    uint8_t affectedBy3DUnits = 0;
};
