/*
 * Makes, places and retires one 3D model visual together with its click area and turret
 * controller. Make retires whatever was held before, so one object can be made again, and the
 * destructor retires too. PlaceAt and SetClickable work on what Make left and do nothing without
 * it.
 */
#include "Game/Ent/Repr/ReprModel.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ItfInputMgr.h"

#include <cstring>

namespace
{
// The aspect's controller code of the tank turret controller.
constexpr int32_t kTankCtrlCode = 0;
} // namespace

CReprModel::~CReprModel()
{
    Retire();
}

int CReprModel::Make(const TAspect& aspect, const char* modelName, const CEnt* owner, bool shown, float baseScale)
{
    Retire();
    CGRWorld* world = ReprWorld();
    if (!world)
        return 1;
    int result = 0;
    CVI_Obj3D* visual = world->CreateObj3DEx(aspect, modelName && *modelName ? modelName : nullptr, nullptr, &result);
    if (!visual)
        return 1;
    visual->host.nodeId = owner ? static_cast<uint32_t>(owner->Id()) : 0;
    visual->visible = shown ? 1 : 0;
    visual->baseScale = baseScale;
    visual->SetScale(1.0f);
    m_visual.Set(visual);
    if (aspect.skeletonCtrl == kTankCtrlCode)
        m_tank = CSKC_Tank::Create(&visual->host);
    // Units are picked on the map by a box that follows the model, owned by the entity.
    if (aspect.useClickArea && owner && g_pItfInputMgr)
    {
        m_area = g_pItfInputMgr->CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD, owner);
        m_area->AttachToVisual(visual);
        m_area->selectable = 1;
        if (aspect.hasClickAreaLayer)
            m_area->SetClickLayer(aspect.clickAreaLayer);
        m_area->SetEnabled(shown);
    }
    return result;
}

void CReprModel::PlaceAt(const TVec3& at, const TVec3& angles)
{
    CVI_Obj3D* visual = Visual();
    if (!visual)
        return;
    // Compared bit for bit: a turn by -0 is built apart from one by +0.
    if (m_turned && std::memcmp(&m_turnedBy, &angles, sizeof angles) == 0 &&
        std::memcmp(&visual->angles, &angles, sizeof angles) == 0)
    {
        visual->SetPosition(at);
        return;
    }
    // Reached on the first placing, on new angles, or when the visual's own angles differ from
    // those remembered here; the turn is then built in full.
    visual->SetPosDir(at, angles);
    m_turnedBy = angles;
    m_turned = true;
}

void CReprModel::SetClickable(bool shown)
{
    if (m_area)
        m_area->SetEnabled(shown && Visual());
}

void CReprModel::Retire()
{
    if (m_area && g_pItfInputMgr)
        g_pItfInputMgr->DeleteClickArea(m_area);
    // Cleared even without an input manager, so a second Retire, such as the destructor's, finds
    // no area to delete again.
    m_area = nullptr;
    KillVisual(m_visual.Get());
    m_visual.Set(nullptr);
    // The next visual has not been turned yet. If the flag stayed set, angles equal to the old
    // ones could take PlaceAt's shortcut and skip its first turn.
    m_turned = false;
    m_tank.reset();
}
