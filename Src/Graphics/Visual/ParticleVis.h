// How one particle type of an instance is shown (`CParticleVis`): sprites (`CPV_Sprite`) step
// their frames, fade out, build their quad in one of four orientations and, for types that
// leave marks, turn into ground decals when they come to rest; small models (`CPV_Model3D`)
// would move a model visual with the particle, but no model particle is ever born (nothing
// makes its model), so theirs only clean up. One object per type and instance. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Particles/ParticleMgr.h"

#include <cstdint>

class CParticleRenderer;
class CParticleSysInst;
struct TParticle;
struct TPSysVisInfo;

// The camera axes a frame's quads are built on.
struct TParticleAxes
{
    TVec3 right{1.0f, 0.0f, 0.0f};
    TVec3 up{0.0f, 0.0f, 1.0f};
};

class CParticleVis
{
public:
    virtual ~CParticleVis() = default;
    // Binds the instance and the type's vis info.
    virtual void Init(CParticleSysInst& instance, const TPSysVisInfo& vis);
    // One frame of the particle's look; false when it is spent.
    virtual bool Update(TParticle& particle, int32_t index) = 0;
    // Writes the particle's four corners; false when it has nothing to show.
    virtual bool BuildQuad(const TParticle& particle, const TParticleAxes& axes, TParticleVertex out[4]) const;
    // The particle was just born.
    virtual void OnBirth(TParticle& particle, int32_t index);
    // The particle died: lets go of what it holds.
    virtual void Release(TParticle& particle, int32_t index);
    // The particle came to rest; true when it dies of it.
    virtual bool OnRest(TParticle& particle);
    // The particle stuck to a triangle (its corners now).
    virtual void Stick(TParticle& particle, const TVec3 corners[3]);

    const TPSysVisInfo* Vis() const { return m_vis; }

protected:
    CParticleSysInst* m_instance = nullptr;
    const TPSysVisInfo* m_vis = nullptr;
};

class CPV_Sprite final : public CParticleVis
{
public:
    // Also takes the world's decal store when the template has particles that come to rest.
    void Init(CParticleSysInst& instance, const TPSysVisInfo& vis) override;
    bool Update(TParticle& particle, int32_t /*index*/) override { return UpdateFrame(particle); }
    bool BuildQuad(const TParticle& particle, const TParticleAxes& axes, TParticleVertex out[4]) const override;
    bool OnRest(TParticle& particle) override;
    void Stick(TParticle& particle, const TVec3 corners[3]) override { AlignToMesh(particle, corners); }

    // Steps the frame and the fade-out; false once an end-with-animation sprite has played.
    bool UpdateFrame(TParticle& particle) const;
    // Lies the sprite in the plane of the triangle it sticks to.
    static void AlignToMesh(TParticle& particle, const TVec3 corners[3]);
    // The flat quad a particle leaves on the ground (half its type's size each way).
    void FlatCorners(const TParticle& particle, TVec3 out[4]) const;

private:
    CParticleRenderer* m_decals = nullptr;
};

class CPV_Model3D final : public CParticleVis
{
public:
    // Places the particle's model visual at the particle; always alive.
    bool Update(TParticle& particle, int32_t index) override;
    // Kills the particle's model visual.
    void Release(TParticle& particle, int32_t index) override;
};
