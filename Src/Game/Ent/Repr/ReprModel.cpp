#include "Game/Ent/Repr/ReprModel.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"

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
    return result;
}

void CReprModel::Retire()
{
    KillVisual(m_visual.Get());
    m_visual.Set(nullptr);
    m_tank.reset();
}

CVI_Obj3D* CReprModel::Visual() const
{
    return static_cast<CVI_Obj3D*>(m_visual.Get());
}
