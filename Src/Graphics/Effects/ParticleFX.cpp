// The particle kinds of effects: a particle system at a bone of a model visual, and one where it
// stands.
#include "Graphics/Effects/FXKinds.h"

#include "Graphics/Camera.h"
#include "Graphics/Model/AnimAspect.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Model/ModelInstance.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
// The index of a bone of the model's skeleton by name; -1 when it has none of that name.
int32_t FindBone(const TModel3D* model, const TNameKey& name)
{
    if (!model || name.IsEmpty())
        return -1;
    const auto& bones = model->file.skeleton.bones;
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

// The particle-system visual a handle names while it lives and is not dead.
CVI_ParticleSys* LiveSystem(const CGPointer_Visual& handle)
{
    CVisual* visual = handle.Get();
    return visual && !visual->dead ? static_cast<CVI_ParticleSys*>(visual) : nullptr;
}

// Whether a system has nothing more to show: no instance, or no emitter active and no particle
// alive.
bool SystemEnded(const CVI_ParticleSys& system)
{
    const CParticleSysInst* instance = system.Instance();
    if (!instance)
        return true;
    const bool emitting = instance->active && std::any_of(instance->sources.begin(), instance->sources.end(),
                                                          [](const CParticleSource& s) { return s.active; });
    return !emitting && instance->IsEmpty();
}
} // namespace

CBoneParticleFX::~CBoneParticleFX()
{
    KillVisual(particles.Get());
}

int CBoneParticleFX::Start(const TFXAspect& entry, TModelHost& owner)
{
    model.Set(owner.visual);
    const float a = entry.dirAng[0], e = entry.dirAng[1];
    direction = {std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
    boneName = entry.bone;
    boneModel = owner.model;
    bone = FindBone(owner.model, entry.bone);
    onlyOnce = entry.onlyOnce;
    if (const TAnimCtrl* ctrl = owner.visual ? owner.visual->animCtrl.get() : nullptr)
    {
        watchesPlay = 1;
        play = ctrl->plays;
        loop = ctrl->current.loops;
    }
    if (bone < 0 || !owner.visual || !owner.instance || !g_pGRWorld)
        return 1;
    const bool inView = g_pGRWorld->Camera().PointInFrustum(owner.visual->position) == FRUSTUM_INSIDE;
    int result = 1;
    CVI_ParticleSys* system =
        g_pGRWorld->CreateParticleSysEx(entry.particleSystem.c_str(), owner.visual, inView, &result);
    if (!system || result != 0)
        return 0;
    particles.Set(system);
    // The effect runs the system's frame itself, after placing it at the bone.
    g_pGRWorld->RemoveTimedVisual(system);
    PlaceAtBone();
    return 0;
}

void CBoneParticleFX::Update()
{
    CVI_ParticleSys* system = LiveSystem(particles);
    if (!system || SystemEnded(*system))
    {
        finished = 1;
        return;
    }
    // Without its model the bone is nowhere: the system emits no more and ends once its
    // particles have died.
    const CVisual* host = model.Get();
    if (!host || PlayEnded(*host))
        system->StopEmitting();
    // A model the view hides (a unit out of sight, a corpse gone) takes its smoke and fire along.
    if (host)
        system->visible = host->visible;
    PlaceAtBone();
    system->CheckExpiry();
}

bool CBoneParticleFX::PlayEnded(const CVisual& host) const
{
    const TAnimCtrl* ctrl = host.animCtrl.get();
    return watchesPlay && (!ctrl || ctrl->plays != play || (!onlyOnce && ctrl->current.loops != loop));
}

void CBoneParticleFX::PlaceAtBone()
{
    CVI_ParticleSys* system = LiveSystem(particles);
    auto* host = dynamic_cast<CVI_Obj3D*>(model.Get());
    const TModelInstance* instance = host ? host->instance.get() : nullptr;
    if (!system || !instance)
        return;
    if (instance->current->model != boneModel)
    {
        // The visual changed its level of detail: the same bone in the model it shows now.
        boneModel = instance->current->model;
        bone = FindBone(boneModel, boneName);
    }
    if (bone < 0 || static_cast<size_t>(bone) >= instance->current->bones.size())
        return;
    // Where the model draws the bone: its posed matrix, translation at the model's scale, on the
    // visual's world matrix; the direction turns with it.
    const TMatrix4 boneWorld = GetMeshMatrix(*instance->current, instance->scale, bone, host->world);
    const TVec3 at{boneWorld.At(3, 0), boneWorld.At(3, 1), boneWorld.At(3, 2)};
    SetPosDirMatrix(*system, at, TransformNormal(direction, boneWorld));
}

CParticleFX::~CParticleFX()
{
    KillVisual(particles.Get());
}

void CParticleFX::Update()
{
    CVI_ParticleSys* system = LiveSystem(particles);
    if (!system || SystemEnded(*system))
    {
        finished = 1;
        return;
    }
    system->CheckExpiry();
}
