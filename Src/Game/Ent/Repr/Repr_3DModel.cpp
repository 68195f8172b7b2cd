/*
 * Shows one model at its owner. Init settles the keys and the slot's rules before it makes the
 * model; after that Place follows the owner, and ApplyVisibility the base rule and the user's
 * setting. SetEnabled goes straight on to ApplyVisibility.
 */
#include "Game/Ent/Repr/Repr_3DModel.h"

#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"

int32_t CRepr_3DModel::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    const char* modelName = nullptr;
    if (const TDtbNode* named = FindDtbChild(node, "MODEL3D", nullptr, false))
    {
        modelName = GetDtbString(named, nullptr);
        if (!modelName || !*modelName)
            result = Fail("MODEL3D names no model");
    }
    if (const TDtbNode* flag = FindDtbChild(node, "AFFECTED_BY_3DUNITSSETTINGS", nullptr, false))
        affectedBy3DUnits = GetDtbBool(flag, nullptr) ? 1 : 0;
    if (slot == RSLOT_MARKER)
    {
        fixedScale = 0;
        fade = 1;
    }
    else if (slot == RSLOT_MARKER_BATTALION || slot == RSLOT_MODEL)
    {
        fixedScale = 1;
        fade = 0;
    }
    // Errors above do not return early; they gather in result, and then the model is left unmade.
    // The other methods meet that as a null visual.
    if (result == 0)
    {
        if (!aspect)
        {
            // A model without an aspect draws with the aspect defaults.
            localAspect = std::make_unique<TAspect>();
            // localAspect keeps ownership, so the pointer stays valid while this object holds it.
            aspect = localAspect.get();
        }
        model.Make(*aspect, modelName, owner, visible != 0, scale);
        Place();
    }
    return result;
}

void CRepr_3DModel::SetEnabled(uint8_t on)
{
    CRepr::SetEnabled(on);
    ApplyVisibility();
}

void CRepr_3DModel::Place()
{
    CVI_Obj3D* visual = model.Visual();
    if (!visual || !owner)
        return;
    // The offset is added along world axes and does not turn with the owner. Heading 1.0 and a
    // relative yaw of 0.5 give 1.5 when orientable, 0.5 otherwise.
    const TVec3 at{owner->position.x + posRel.x, owner->position.y + posRel.y, owner->position.z + posRel.z};
    const TVec3 angles{angRel.x, angRel.y, angRel.z + (orientable ? owner->heading : 0.0f)};
    model.PlaceAt(at, angles);
}

void CRepr_3DModel::ApplyVisibility()
{
    const bool show = BaseVisible() && (ReprUnitModelsOn() || !affectedBy3DUnits);
    // Compared before visible is overwritten, since ShowVisual is told whether this call changed
    // it.
    const bool changed = (show ? 1 : 0) != visible;
    visible = show ? 1 : 0;
    ShowVisual(model.Visual(), show, fade != 0, changed);
    model.SetClickable(show);
}

bool CRepr_3DModel::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    ApplySelectionTint(model.Visual(), value);
    return selected != 0;
}

void CRepr_3DModel::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    stream.WriteMarker();
    stream.WriteMarker();
}

void CRepr_3DModel::Load(CSaveStream& stream)
{
    CRepr::Load(stream);
    stream.ReadMarker();
    stream.ReadMarker();
}

void CRepr_3DModel::SetTint(float r, float g, float b, float a)
{
    CVI_Obj3D* visual = model.Visual();
    if (!visual)
        return;
    // The tint is kept only in the visual; a call made without one is dropped.
    visual->tint[0] = r;
    visual->tint[1] = g;
    visual->tint[2] = b;
    visual->tint[3] = a;
    visual->tintOn = 1;
}
