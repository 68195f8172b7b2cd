/*
 * Runs one instance of a shared particle template from creation to expiry. InitFromTemplate
 * fetches the template and builds the instance, CheckExpiry steps it each update, and
 * PrepareRender draws it or files a draw block for Render. m_parentSeen and m_placedAt carry
 * positions from one update to the next, so that FollowParent can tell the parent's movement from
 * a move by the owner. When the template fails to load there is no instance, and the next
 * CheckExpiry kills the visual.
 */
#include "Graphics/Visual/VI_ParticleSys.h"

#include "Graphics/Camera.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <list>

CVI_ParticleSys::CVI_ParticleSys() = default;

CVI_ParticleSys::~CVI_ParticleSys()
{
    Release();
}

void CVI_ParticleSys::Release()
{
    // The instance was created on a reference to the template, so it goes before the template is
    // given back.
    m_instance.reset();
    if (m_template && m_particles)
        m_particles->ReleaseSystem(m_template);
    m_template = nullptr;
}

int CVI_ParticleSys::InitFromTemplate(const char* name, CVisual* attach)
{
    m_particles = g_pGRWorld ? g_pGRWorld->Particles() : nullptr;
    // The name is kept even when loading fails, so Reload can try it again.
    m_name = name ? name : "";
    if (!m_particles || !name)
        return 1;
    m_template = m_particles->GetSystem(name);
    // A template that was found but is not loaded stays in m_template, so Release still gives it
    // back.
    if (!m_template || !m_template->loaded)
        return 1;
    m_instance = CParticleSysInst::Create(*m_template, *this, attach, m_particles);
    if (attach)
    {
        SetPosition(attach->position);
        m_parentSeen = attach->position;
    }
    m_placedAt = position;
    return 0;
}

void CVI_ParticleSys::AddToRenderer()
{
    if (m_instance)
        m_instance->Reset();
    if (g_pGRWorld)
        g_pGRWorld->AddTimedVisual(this);
}

void CVI_ParticleSys::StopEmitting()
{
    if (m_instance)
        for (CParticleSource& source : m_instance->sources)
            source.active = 0;
}

void CVI_ParticleSys::Reload()
{
    // Attachment and emit flag are read first, because Release deletes the instance that holds
    // them.
    CVisual* attach = m_instance ? m_instance->Attachment() : nullptr;
    const bool alwaysEmit = m_instance && m_instance->alwaysEmit;
    std::string name = m_name;
    if (!name.empty() && name.back() == 'X')
        name.pop_back();
    // A system an effect runs itself is not in the world's update list: it stays out of it.
    const std::list<CVisual*>* listed = g_pGRWorld ? &g_pGRWorld->TimedVisuals() : nullptr;
    const bool inList = listed && std::find(listed->begin(), listed->end(), this) != listed->end();
    Release();
    // A template that no longer loads leaves the visual empty: it ends at its next update.
    InitFromTemplate(name.c_str(), attach);
    if (m_instance)
        m_instance->alwaysEmit = alwaysEmit;
    // Without a world there is no list, and AddToRenderer then only resets the instance.
    if (inList || !listed)
        AddToRenderer();
    else if (m_instance)
        m_instance->Reset();
}

void CVI_ParticleSys::CheckExpiry()
{
    CVisual::CheckExpiry();
    if (dead)
        return;
    if (!m_instance)
    {
        KillVisual(this);
        return;
    }
    // The parent's move comes first so that the instance updates at its new place; m_placedAt is
    // taken afterwards for the next comparison.
    FollowParent();
    m_instance->Update();
    m_placedAt = position;
    radius = m_instance->radius;
    UpdateGridCells();
    if (m_instance->finished)
        KillVisual(this);
}

void CVI_ParticleSys::FollowParent()
{
    CVisual* parent = m_instance->Attachment();
    if (!parent)
        return;
    const TVec3 moved = Vec3Sub(parent->position, m_parentSeen);
    // Updated even when the move is not applied, so a skipped move is not added later. With the
    // parent going from x = 10 to 13, a system at 50 goes to 53, but one its owner just put at 60
    // stays at 60.
    m_parentSeen = parent->position;
    // A system its owner placed anew since the last frame (an effect at a bone) stays there.
    const bool placedByOwner = position.x != m_placedAt.x || position.y != m_placedAt.y || position.z != m_placedAt.z;
    if (!placedByOwner && (moved.x != 0.0f || moved.y != 0.0f || moved.z != 0.0f))
        SetPosition(Vec3Add(position, moved));
}

void CVI_ParticleSys::PrepareRender()
{
    CVisual::PrepareRender();
    if (!visible || !m_instance)
        return;
    m_instance->Draw();
    if (!m_instance->defers || !g_pGRWorld || !drawBlock)
        return;
    if (g_pGRWorld->Pass(pass).sorted)
        g_pGRWorld->AddSortRecord(this, drawBlock, Vec3TransformCoord(position, g_pGRWorld->Camera().View()).z, 0);
    else
        g_pGRWorld->QueueOnce(drawBlock, this, 0);
}

void CVI_ParticleSys::Render(uint32_t /*param*/)
{
    if (m_instance)
        m_instance->DrawQueued();
}
