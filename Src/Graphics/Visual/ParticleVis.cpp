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
#include <array>
#include <cmath>
#include <limits>

void CParticleVis::Init(CParticleSysInst& instance, const TPSysVisInfo& vis)
{
    m_instance = &instance;
    m_vis = &vis;
}

bool CParticleVis::BuildSprite(const TParticleCold& /*cold*/, TSpriteLook& /*out*/) const
{
    return false;
}

void CParticleVis::OnBirth(TParticle& /*particle*/, int32_t /*index*/)
{
}

void CParticleVis::Release(TParticle& /*particle*/, int32_t /*index*/)
{
}

bool CParticleVis::OnRest(TParticle& /*particle*/, TParticleCold& /*cold*/)
{
    return false;
}

void CParticleVis::Stick(TParticle& /*particle*/, TParticleCold& /*cold*/, const TVec3 /*corners*/[3])
{
}

namespace
{
uint8_t SpriteAlpha(float alpha);
} // namespace

void CPV_Sprite::Init(CParticleSysInst& instance, const TPSysVisInfo& vis)
{
    CParticleVis::Init(instance, vis);
    m_decals = instance.system.hasStoppingParticles && vis.decalsLayer != DECALS_NONE && g_pGRWorld
                   ? g_pGRWorld->ParticleDecals()
                   : nullptr;
    m_texels.clear();
    m_oneAnchor = true;
    for (const TPSysFrame& frame : vis.frames)
    {
        m_texels.push_back(
            {SpriteTexel(frame.u0), SpriteTexel(frame.v0), SpriteTexel(frame.u1), SpriteTexel(frame.v1)});
        m_oneAnchor &= frame.anchorX == vis.frames[0].anchorX && frame.anchorY == vis.frames[0].anchorY;
    }
}

bool CPV_Sprite::RefreshSprite(const TParticleCold& cold, TSpriteLook& look) const
{
    if (!KeepsShape(cold, look))
        return BuildSprite(cold, look);
    const std::array<uint16_t, 4>& texels = TexelsOf(cold);
    std::copy(texels.begin(), texels.end(), look.frame);
    look.alpha = SpriteAlpha(cold.alpha);
    return true;
}

uint32_t SearchSpriteStepAge(uint32_t elapsedMs, uint32_t step, float rate)
{
    constexpr uint32_t kLast = std::numeric_limits<uint32_t>::max();
    const auto stepAt = [&](uint32_t age) { return SpriteStepAt(age, rate); };
    // The steps never go down with age: the answer lies in (lo, hi] once the step at hi is past
    // `step`. The exact quotient guesses it; the rounding of the floats leaves it a little off.
    uint32_t lo = elapsedMs;
    const double quotient = (static_cast<double>(step) + 1.0) / static_cast<double>(rate);
    uint32_t hi = kLast;
    if (quotient < static_cast<double>(kLast))
    {
        auto ceiling = static_cast<uint32_t>(quotient);
        if (static_cast<double>(ceiling) < quotient && ceiling < kLast)
            ++ceiling;
        hi = std::max(ceiling, lo + 1);
    }
    if (stepAt(hi) <= step)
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

bool CPV_Sprite::Update(TParticle& /*particle*/, int32_t index)
{
    return UpdateFrame(m_instance->sprites.Cold(index));
}

bool CPV_Sprite::UpdateFrame(TParticleCold& particle) const
{
    return StepSpriteFrame(particle, *m_vis, g_worldClock.gameMs, g_worldClock.frameMs);
}

namespace
{
// A turn in radians as 65536ths of a full turn (0 when it is not finite).
uint16_t SpriteTurn(float radians)
{
    constexpr double kTwoPi = 6.283185307179586;
    if (!std::isfinite(radians))
        return 0;
    const double turns = static_cast<double>(radians) / kTwoPi;
    return static_cast<uint16_t>(static_cast<int64_t>(std::llround((turns - std::floor(turns)) * 65536.0)) & 0xFFFF);
}

// A sprite's alpha as a byte, as its colour used to pack it.
uint8_t SpriteAlpha(float alpha)
{
    return static_cast<uint8_t>(PackColorARGB(alpha, 0.0f, 0.0f, 0.0f) >> 24);
}

// Lays a record in a plane of the world: half axes X and Y (square to each other).
void SetWorldPlane(TSpriteLook& out, const TVec3& x, const TVec3& y)
{
    TVec3 first, second;
    SpritePlaneSquares(x, first, second);
    out.shape[0] = FloatToHalf(x.x);
    out.shape[1] = FloatToHalf(x.y);
    out.shape[2] = FloatToHalf(x.z);
    out.shape[3] = FloatToHalf(Vec3Length(y));
    out.turn = SpriteTurn(std::atan2(Vec3Dot(y, second), Vec3Dot(y, first)));
    out.plane = SPRITE_WORLD_PLANE;
}
} // namespace

bool CPV_Sprite::BuildSprite(const TParticleCold& cold, TSpriteLook& out) const
{
    const TPSysFrame* shown = SpriteFrameOf(cold, *m_vis);
    if (!shown || m_texels.size() != m_vis->frames.size())
        return false;
    const TPSysFrame& frame = *shown;
    const float w = cold.size[0];
    const float h = cold.size[1];
    const std::array<uint16_t, 4>& texels = TexelsOf(cold);
    std::copy(texels.begin(), texels.end(), out.frame);
    out.alpha = SpriteAlpha(cold.alpha);
    switch (cold.orientation)
    {
    case PORIENT_HORIZONTAL:
    {
        // Flat, half the type's size each way, the picture's top to the north (as FlatCorners).
        const float hx = m_vis->sizeWorld[0] * 0.5f;
        const float hy = m_vis->sizeWorld[1] * 0.5f;
        SetWorldPlane(out, {hx, 0.0f, 0.0f}, {0.0f, -hy, 0.0f});
        std::swap(out.frame[1], out.frame[3]);
        break;
    }
    case PORIENT_POLYGON:
    {
        // Centred in the plane of the polygon it rests on.
        TVec3 u, v;
        BuildPlaneBasis(cold.normal, u, v);
        SetWorldPlane(out, Vec3Scale(u, w * 0.5f), Vec3Scale(v, h * 0.5f));
        break;
    }
    default:
    {
        // In the camera's plane, the frame's anchor on its position: offsets left/right and
        // bottom/top as fractions of the frame; a rotating sprite turned about the anchor.
        out.shape[0] = FloatToHalf(-frame.anchorX * w);
        out.shape[1] = FloatToHalf((1.0f - frame.anchorX) * w);
        out.shape[2] = FloatToHalf(frame.anchorY * h);
        out.shape[3] = FloatToHalf((1.0f + frame.anchorY) * h);
        out.turn = cold.orientation == PORIENT_ROTATING
                       ? SpriteTurn(cold.rotSpeed * g_worldClock.gameSeconds + cold.rotAngle)
                       : 0;
        out.plane = SPRITE_CAMERA_PLANE;
        break;
    }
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

bool CPV_Sprite::OnRest(TParticle& particle, TParticleCold& cold)
{
    const TPSysFrame* shown = SpriteFrameOf(cold, *m_vis);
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
    decal.alpha = cold.alpha;
    return m_decals->AddDecal(m_vis->decalsLayer, m_vis->fadeOutMs / 1000, m_instance->system.texBlock, decal);
}

void CPV_Sprite::AlignToMesh(TParticleCold& cold, const TVec3 corners[3])
{
    cold.normal = Vec3NormalizedOr(Vec3Cross(Vec3Sub(corners[1], corners[0]), Vec3Sub(corners[2], corners[0])),
                                   TVec3{0.0f, 0.0f, 1.0f});
    cold.orientation = PORIENT_POLYGON;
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
