// One model visual a representation shows (`CReprModel`): made from an aspect (and a model name
// of its own) through the graphic world's factory, carrying its owner's node id and starting at
// the representation's base scale, with the tank turret controller the aspect asks for. When the
// aspect asks for a click area, a world box of the interface input manager follows the model
// for its owner entity, enabled while the model is shown. The visual belongs to the graphic
// world: the handle reads null once the world deleted it, and retiring it only marks it dead.
// The controller is owned here; the click area is the input manager's, given back on retiring.
// Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "Graphics/Visual/Pointed.h"

#include <memory>

class CClickArea;
class CEnt;
class CVI_Obj3D;
struct TAspect;

class CReprModel
{
public:
    CReprModel() = default;
    // Retires the visual.
    ~CReprModel();
    CReprModel(const CReprModel&) = delete;
    CReprModel& operator=(const CReprModel&) = delete;

    // Retires the visual held, then makes one from the aspect (`modelName` null or empty: the
    // aspect's own), shown or hidden, at the base scale. The factory's result (0 made without
    // error), or 1 where no graphic world makes visuals.
    int Make(const TAspect& aspect, const char* modelName, const CEnt* owner, bool shown, float baseScale);
    // Marks the visual dead (its pass dirty) and forgets it, its controller and its click area.
    void Retire();
    // Puts the visual at a point turned by angles (nothing without one). While the angles stay
    // those it was last turned by here, only its place changes: the turn is not built again.
    void PlaceAt(const TVec3& at, const TVec3& angles);
    // The click area follows the model's showing: enabled while shown (nothing without one).
    void SetClickable(bool shown);
    // The click area, null when the aspect asks for none or no input manager exists.
    CClickArea* ClickArea() const { return m_area; }
    // The visual, or null when there is none (never made, retired, or deleted by the world).
    CVI_Obj3D* Visual() const { return m_visual.Get(); }
    // The turret controller, while the visual lives.
    CSKC_Tank* Tank() const { return Visual() ? m_tank.get() : nullptr; }

private:
    CGPointerTo<CVI_Obj3D> m_visual;
    std::unique_ptr<CSKC_Tank> m_tank;
    CClickArea* m_area = nullptr;
    // The angles the visual was last turned by through PlaceAt, while `m_turned`.
    TVec3 m_turnedBy;
    bool m_turned = false;
};
