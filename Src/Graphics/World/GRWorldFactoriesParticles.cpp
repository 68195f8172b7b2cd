// The graphic world's particle-system factories, the manager it draws them through and the
// rebuild of its particle systems after a reload of the templates.
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "Graphics/World/GRWorld.h"

#include <memory>

namespace
{
// Makes a particle-system visual of a template, attached to a model visual or none: alpha
// pass, filed by its box, dies with the world. Null (and nothing kept) when particles are off
// or the template is missing; `missing` tells which.
std::unique_ptr<CVI_ParticleSys> MakeParticleSys(CParticleMgr* particles, const char* name, CVisual* attach,
                                                 bool& missing)
{
    missing = false;
    if (!particles || !particles->ParticlesOn())
        return nullptr;
    auto visual = std::make_unique<CVI_ParticleSys>();
    visual->typeCode = VT_PARTICLESYS;
    TVisualDesc desc;
    desc.alphaBlended = 1;
    desc.gridMode = GRID_SEVERAL;
    desc.pass = PASS_MAIN_ALPHA;
    visual->Init(desc);
    visual->diesWithWorld = 1;
    if (visual->InitFromTemplate(name, attach) != 0)
    {
        missing = true;
        return nullptr;
    }
    return visual;
}
} // namespace

CVI_ParticleSys* CGRWorld::CreateParticleSys(const char* name, const TVec3& position)
{
    bool missing = false;
    std::unique_ptr<CVI_ParticleSys> visual = MakeParticleSys(m_particles, name, nullptr, missing);
    if (!visual)
        return nullptr;
    visual->SetPosition(position);
    LinkVisual(visual.get());
    visual->AddToRenderer();
    return visual.release();
}

CVI_ParticleSys* CGRWorld::CreateParticleSysEx(const char* name, CVisual* attach, bool alwaysEmit, int* result)
{
    bool missing = false;
    std::unique_ptr<CVI_ParticleSys> visual = MakeParticleSys(m_particles, name, attach, missing);
    if (result && (visual || missing))
        *result = missing ? 1 : 0;
    if (!visual)
        return nullptr;
    if (alwaysEmit)
        visual->Instance()->alwaysEmit = 1;
    LinkVisual(visual.get());
    visual->AddToRenderer();
    return visual.release();
}

void CGRWorld::SetParticleMgr(CParticleMgr* particles)
{
    if (m_particles)
        m_particles->reloadVisuals = nullptr;
    m_particles = particles;
    if (m_particles)
        m_particles->reloadVisuals = [this] { ReloadParticleVisuals(); };
}

void CGRWorld::ReloadParticleVisuals()
{
    for (TGRWPass& pass : m_passes)
        for (CVisual* visual : pass.members)
            if (visual->typeCode == VT_PARTICLESYS && !visual->dead)
                static_cast<CVI_ParticleSys*>(visual)->Reload();
}
