#include "Graphics/Visual/ParticleVis.h"

#include "Base/Color.h"
#include "Graphics/Particles/ParticleSys.h"
#include "Graphics/Visual/ParticlePool.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/ParticleRenderer.h"
#include "Graphics/World/WorldClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CParticleVis::Init(CParticleSysInst& instance, const TPSysVisInfo& vis)
{
    m_instance = &instance;
    m_vis = &vis;
}

bool CParticleVis::BuildSprite(const TParticle& /*particle*/, const TParticleCold& /*cold*/,
                               TParticleSprite& /*out*/) const
{
    return false;
}

void CParticleVis::OnBirth(TParticle& /*particle*/, int32_t /*index*/)
{
}

void CParticleVis::Release(TParticle& /*particle*/, int32_t /*index*/)
{
}

bool CParticleVis::OnRest(TParticle& /*particle*/)
{
    return false;
}

void CParticleVis::Stick(TParticle& /*particle*/, TParticleCold& /*cold*/, const TVec3 /*corners*/[3])
{
}

void CPV_Sprite::Init(CParticleSysInst& instance, const TPSysVisInfo& vis)
{
    CParticleVis::Init(instance, vis);
    m_decals = instance.system.hasStoppingParticles && vis.decalsLayer != DECALS_NONE && g_pGRWorld
                   ? g_pGRWorld->ParticleDecals()
                   : nullptr;
}

uint32_t NextSpriteStepAge(uint32_t elapsedMs, uint32_t step, int32_t sequence, float animMs)
{
    constexpr uint32_t kLast = std::numeric_limits<uint32_t>::max();
    if (!(animMs > 0.0f) || elapsedMs == kLast)
        return kLast;
    const auto stepAt = [&](uint32_t age) { return SpriteStepAt(age, sequence, animMs); };
    // The steps never go down with age: the answer lies in (lo, hi] once the step at hi is past
    // `step`. The exact quotient guesses it; the rounding of the floats leaves it a little off.
    uint32_t lo = elapsedMs;
    const double guess =
        std::ceil((static_cast<double>(step) + 1.0) * static_cast<double>(animMs) / static_cast<double>(sequence));
    uint32_t hi = guess >= static_cast<double>(kLast) ? kLast : std::max(static_cast<uint32_t>(guess), lo + 1);
    if (stepAt(hi) > step)
    {
        if (hi - 1 == lo || stepAt(hi - 1) <= step)
            return hi;
    }
    else
    {
        // The guess fell short: further by doubling strides.
        uint64_t stride = 1;
        while (stepAt(hi) <= step)
        {
            if (hi == kLast)
                return kLast;
            lo = hi;
            hi = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{hi} + stride, kLast));
            stride *= 2;
        }
    }
    while (hi - lo > 1)
    {
        const uint32_t mid = lo + (hi - lo) / 2;
        (stepAt(mid) > step ? hi : lo) = mid;
    }
    return hi;
}

bool CPV_Sprite::Update(TParticle& particle, int32_t index)
{
    return UpdateFrame(particle, m_instance->sprites.Cold(index));
}

bool CPV_Sprite::UpdateFrame(TParticle& particle, const TParticleCold& cold) const
{
    return StepSpriteFrame(particle, cold, *m_vis, g_worldClock.gameMs, g_worldClock.frameMs);
}

bool CPV_Sprite::BuildSprite(const TParticle& particle, const TParticleCold& cold, TParticleSprite& out) const
{
    const TPSysFrame* shown = SpriteFrameOf(particle, *m_vis);
    if (!shown)
        return false;
    const TPSysFrame& frame = *shown;
    const uint32_t colour = SpriteColour(particle.alpha, m_instance ? m_instance->brightness : 1.0f);
    WriteFacingSprite(particle, frame, colour, out);
    const float w = particle.size[0];
    const float h = particle.size[1];
    switch (particle.orientation)
    {
    case PORIENT_ROTATING:
    {
        // The corners about the anchor, turned in the camera's plane.
        const float angle = cold.rotSpeed * g_worldClock.gameSeconds + cold.rotAngle;
        out.turn[0] = std::cos(angle);
        out.turn[1] = std::sin(angle);
        break;
    }
    case PORIENT_HORIZONTAL:
    {
        // Flat, half the type's size each way, the picture's top to the north (as FlatCorners).
        const float hx = m_vis->sizeWorld[0] * 0.5f;
        const float hy = m_vis->sizeWorld[1] * 0.5f;
        out.shape[0] = hx;
        out.shape[1] = 0.0f;
        out.shape[2] = 0.0f;
        out.shape[3] = 0.0f;
        out.turn[0] = -hy;
        out.turn[1] = 0.0f;
        out.v0 = frame.v1;
        out.v1 = frame.v0;
        out.worldPlane = 1.0f;
        break;
    }
    case PORIENT_POLYGON:
    {
        // Centred in the plane of the polygon it rests on.
        TVec3 u, v;
        BuildPlaneBasis(cold.normal, u, v);
        const TVec3 du = Vec3Scale(u, w * 0.5f);
        const TVec3 dv = Vec3Scale(v, h * 0.5f);
        out.shape[0] = du.x;
        out.shape[1] = du.y;
        out.shape[2] = du.z;
        out.shape[3] = dv.x;
        out.turn[0] = dv.y;
        out.turn[1] = dv.z;
        out.worldPlane = 1.0f;
        break;
    }
    default:
        break;
    }
    return true;
}

void CPV_Sprite::FlatCorners(const TParticle& particle, TVec3 out[4]) const
{
    const float hx = m_vis->sizeWorld[0] * 0.5f;
    const float hy = m_vis->sizeWorld[1] * 0.5f;
    const TVec3& p = particle.position;
    // Counter-clockwise seen from above, as ground marks are drawn; the picture's top to the north.
    out[0] = {p.x - hx, p.y - hy, p.z};
    out[1] = {p.x + hx, p.y - hy, p.z};
    out[2] = {p.x + hx, p.y + hy, p.z};
    out[3] = {p.x - hx, p.y + hy, p.z};
}

bool CPV_Sprite::OnRest(TParticle& particle)
{
    const TPSysFrame* shown = SpriteFrameOf(particle, *m_vis);
    if (!m_decals || !shown)
        return false;
    TDecalRecord decal;
    FlatCorners(particle, decal.corners);
    const TPSysFrame& frame = *shown;
    const float us[4] = {frame.u0, frame.u1, frame.u1, frame.u0};
    const float vs[4] = {frame.v1, frame.v1, frame.v0, frame.v0};
    for (int i = 0; i < 4; ++i)
    {
        decal.uv[i][0] = us[i];
        decal.uv[i][1] = vs[i];
    }
    decal.birthTime = g_worldClock.realSeconds;
    decal.alpha = particle.alpha;
    return m_decals->AddDecal(m_vis->decalsLayer, m_vis->fadeOutMs / 1000, m_instance->system.texBlock, decal);
}

void CPV_Sprite::AlignToMesh(TParticle& particle, TParticleCold& cold, const TVec3 corners[3])
{
    cold.normal = Vec3NormalizedOr(Vec3Cross(Vec3Sub(corners[1], corners[0]), Vec3Sub(corners[2], corners[0])),
                                   TVec3{0.0f, 0.0f, 1.0f});
    particle.orientation = PORIENT_POLYGON;
}

bool CPV_Model3D::Update(TParticle& particle, int32_t index)
{
    CGPointer_Visual* handle = m_instance ? m_instance->models.Handle(index) : nullptr;
    if (CVisual* model = handle ? handle->Get() : nullptr)
        model->SetPosition(particle.position);
    return true;
}

void CPV_Model3D::Release(TParticle& /*particle*/, int32_t index)
{
    CGPointer_Visual* handle = m_instance ? m_instance->models.Handle(index) : nullptr;
    if (handle)
        KillVisual(handle->Get());
}
