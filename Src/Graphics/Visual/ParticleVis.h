// How one particle type of an instance is shown (`CParticleVis`): sprites (`CPV_Sprite`) step
// their frames, fade out, describe their quad in one of four orientations and, for types that
// leave marks, turn into ground decals when they come to rest; small models (`CPV_Model3D`)
// would move a model visual with the particle, but no model particle is ever born (nothing
// makes its model), so theirs only clean up. A sprite is handed to drawing as one record
// (`TParticleSprite`) whose corners the drawing expands, built when its frame, fade, turn or
// plane changes. The sprite's frame step is also an inline function, so the instance's
// per-particle loop runs it without a call. One object per type and instance. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Particles/ParticleSys.h"
#include "Graphics/Visual/ParticlePool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

class CParticleRenderer;
class CParticleSysInst;

// The steps of one play of a sprite's `count` frames: with ping-pong the range plays forwards,
// then backwards.
inline int32_t SpriteSequence(int32_t count, const TPSysVisInfo& vis)
{
    return vis.pingPong ? 2 * count : count;
}

// The steps a sprite's frames take a millisecond: `sequence` steps (a ping-pong range counted
// both ways) in `animMs`; 0 while the animation time is 0 or less.
inline float SpriteStepRate(int32_t sequence, float animMs)
{
    // Faster than this every age past birth is past every step.
    constexpr float kFastest = 1.0e30f;
    return animMs > 0.0f ? std::min(static_cast<float>(sequence) / animMs, kFastest) : 0.0f;
}

// The step of its frames a sprite stepping at `rate` (SpriteStepRate) has reached `elapsedMs`
// after its birth. Never smaller at a greater age.
inline uint32_t SpriteStepAt(uint32_t elapsedMs, float rate)
{
    return static_cast<uint32_t>(std::min(static_cast<float>(elapsedMs) * rate, 2.0e9f));
}

// The milliseconds of a step at `rate` (SpriteStepRate): its reciprocal, 0 while the rate is 0.
inline float SpriteStepMs(float rate)
{
    return rate > 0.0f ? 1.0f / rate : 0.0f;
}

// NextSpriteStepAge by search, from the exact quotient (elapsedMs before the last age, rate
// positive).
uint32_t SearchSpriteStepAge(uint32_t elapsedMs, uint32_t step, float rate);

// The first age past `elapsedMs` whose step (SpriteStepAt) is past `step`, the step at
// `elapsedMs`; the greatest age when none comes before it. `stepMs` is the rate's SpriteStepMs.
// Inline for its common case: the ceiling of the step's end, guessed by a product and taken once
// the ages about it are checked; the search settles the rest.
inline uint32_t NextSpriteStepAge(uint32_t elapsedMs, uint32_t step, float rate, float stepMs)
{
    constexpr uint32_t kLast = std::numeric_limits<uint32_t>::max();
    // Past this the guess lands farther from the answer than a step or two.
    constexpr float kExactGuesses = 16777216.0f;
    if (!(rate > 0.0f) || elapsedMs == kLast)
        return kLast;
    const float guess = static_cast<float>(step + 1u) * stepMs;
    if (!(guess < kExactGuesses))
        return SearchSpriteStepAge(elapsedMs, step, rate);
    auto ceiling = static_cast<uint32_t>(guess);
    if (static_cast<float>(ceiling) < guess)
        ++ceiling;
    // The answer is the first of hi and hi + 1 whose step is past `step`, when the age before it
    // is not.
    const uint32_t hi = std::max(ceiling, elapsedMs + 1);
    const bool before = SpriteStepAt(hi - 1, rate) > step;
    const bool at = SpriteStepAt(hi, rate) > step;
    const bool after = SpriteStepAt(hi + 1, rate) > step;
    if (at && !before)
        return hi;
    if (after && !at)
        return hi + 1;
    return SearchSpriteStepAge(elapsedMs, step, rate);
}

// The frame within a sprite's range of `count` frames shown at `position` of its play: a
// ping-pong range comes back the way it went.
inline int32_t SpriteFrameAt(int32_t position, int32_t count)
{
    return position >= count ? 2 * count - position - 1 : position;
}

// Steps a sprite's frame and fade-out to the game's clock `nowMs` in a frame of `frameMs`; false
// once an end-with-animation sprite has played. The game's clock never runs back while a
// particle lives, so a sprite whose frame can change only with its step and that is not fading
// holds its frame until the age its step next changes at, without working the step out.
inline bool StepSpriteFrame(TParticleCold& particle, const TPSysVisInfo& vis, uint32_t nowMs, uint32_t frameMs)
{
    const uint32_t elapsed = nowMs - particle.birthMs;
    if (elapsed < particle.heldUntilMs)
        return true;
    const int32_t count = std::max<int32_t>(particle.frameCount, 1);
    const int32_t sequence = SpriteSequence(count, vis);
    const float rate = particle.stepRate;
    const uint32_t whole = SpriteStepAt(elapsed, rate);
    bool alive = true;
    int32_t frame = 0;
    if (whole < static_cast<uint32_t>(sequence))
        frame = static_cast<int32_t>(whole);
    else
    {
        bool spent = true;
        if (particle.fadeLeftMs > 0)
        {
            particle.fadeLeftMs -= static_cast<int32_t>(frameMs);
            particle.alpha = vis.fadeOutMs > 0 ? static_cast<float>(std::max(particle.fadeLeftMs, 0)) /
                                                     static_cast<float>(vis.fadeOutMs)
                                               : 0.0f;
            spent = false;
        }
        frame = vis.endWithAnim ? sequence - 1 : static_cast<int32_t>(whole % static_cast<uint32_t>(sequence));
        alive = !(vis.endWithAnim && spent);
    }
    particle.frame = static_cast<int16_t>(particle.firstFrame + SpriteFrameAt(frame, count));
    // Within the first play, or looping once the fade is over, the frame follows the step alone;
    // an end-with-animation sprite past its play still has its death to take.
    const bool followsStep = whole < static_cast<uint32_t>(sequence) || (particle.fadeLeftMs <= 0 && !vis.endWithAnim);
    particle.heldUntilMs = alive && followsStep ? NextSpriteStepAge(elapsed, whole, rate, particle.stepMs) : 0;
    return alive;
}

// The frame a sprite shows (its index held within the type's frames); null when the type has
// none.
inline const TPSysFrame* SpriteFrameOf(const TParticleCold& particle, const TPSysVisInfo& vis)
{
    if (vis.frames.empty())
        return nullptr;
    return &vis.frames[std::min(static_cast<size_t>(std::max<int32_t>(particle.frame, 0)), vis.frames.size() - 1)];
}

// The game time until which a sprite that has just stepped its frame at `nowMs` stays steady:
// its held age or the end of its life, whichever comes first, at most a long while on; `nowMs`
// itself (steady no longer) while it is not held.
inline uint32_t SteadyUntil(const TParticleCold& particle, uint32_t nowMs)
{
    // Far enough ahead that the wrapping compare of game times still holds.
    constexpr uint32_t kLongest = 1u << 30;
    if (particle.heldUntilMs == 0)
        return nowMs;
    uint32_t age = particle.heldUntilMs;
    if (particle.lifetimeMs >= 0)
        age = std::min(age, static_cast<uint32_t>(particle.lifetimeMs) + 1u);
    const uint32_t elapsed = nowMs - particle.birthMs;
    if (age <= elapsed)
        return nowMs;
    return nowMs + std::min(age - elapsed, kLongest);
}

class CParticleVis
{
public:
    virtual ~CParticleVis() = default;
    // Binds the instance and the type's vis info.
    virtual void Init(CParticleSysInst& instance, const TPSysVisInfo& vis);
    // One frame of the particle's look; false when it is spent.
    virtual bool Update(TParticle& particle, int32_t index) = 0;
    // Writes the look of the particle's sprite from the rest of its record (its frame, fade, size,
    // turn and slope); false when it has nothing to show.
    virtual bool BuildSprite(const TParticleCold& cold, TSpriteLook& out) const;
    // The particle was just born.
    virtual void OnBirth(TParticle& particle, int32_t index);
    // The particle died: lets go of what it holds.
    virtual void Release(TParticle& particle, int32_t index);
    // The particle came to rest; true when it dies of it.
    virtual bool OnRest(TParticle& particle, TParticleCold& cold);
    // The particle stuck to a triangle (its corners now).
    virtual void Stick(TParticle& particle, TParticleCold& cold, const TVec3 corners[3]);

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
    bool Update(TParticle& particle, int32_t index) override;
    bool BuildSprite(const TParticleCold& cold, TSpriteLook& out) const override;
    bool OnRest(TParticle& particle, TParticleCold& cold) override;
    void Stick(TParticle& /*particle*/, TParticleCold& cold, const TVec3 corners[3]) override
    {
        AlignToMesh(cold, corners);
    }

    // Brings a kept look up to date after a step. A look in the camera's plane, unturned, of a
    // type whose frames share one anchor keeps its shape: only its frame rectangle and alpha are
    // written. Any other is built afresh. False when it has nothing to show.
    bool RefreshSprite(const TParticleCold& cold, TSpriteLook& look) const;
    // Steps the frame and the fade-out; false once an end-with-animation sprite has played.
    bool UpdateFrame(TParticleCold& particle) const;
    // The full step of a steady sprite in few operations, for its common case: a frame change of
    // a camera-facing sprite of a type whose frames share one anchor, while its life goes on and
    // its frame follows its step alone (within its first play, or looping with its fade over).
    // Leaves its frame, hold, kept look and steady time as StepSpriteFrame, RefreshSprite and
    // SteadyUntil do (its fade, and so its alpha, stay as they are); false, with nothing
    // changed, for any other sprite or age. Inline: the instance's loop over its due particles
    // runs it without a call.
    bool QuickFrameStep(TParticleCold& cold, TSpriteLook& look, TParticleFlight& flight, uint32_t nowMs) const
    {
        if (!KeepsShape(cold, look) || m_vis->endWithAnim || !WithinLifetime(cold, nowMs))
            return false;
        const uint32_t elapsed = nowMs - cold.birthMs;
        const uint32_t whole = SpriteStepAt(elapsed, cold.stepRate);
        const int32_t count = std::max<int32_t>(cold.frameCount, 1);
        const auto sequence = static_cast<uint32_t>(SpriteSequence(count, *m_vis));
        if (elapsed < cold.heldUntilMs || (whole >= sequence && cold.fadeLeftMs > 0))
            return false;
        const auto position = static_cast<int32_t>(whole < sequence ? whole : whole % sequence);
        cold.frame = static_cast<int16_t>(cold.firstFrame + SpriteFrameAt(position, count));
        cold.heldUntilMs = NextSpriteStepAge(elapsed, whole, cold.stepRate, cold.stepMs);
        const std::array<uint16_t, 4>& texels = TexelsOf(cold);
        std::copy(texels.begin(), texels.end(), look.frame);
        flight.steadyUntilMs = SteadyUntil(cold, nowMs);
        return true;
    }
    // Lies the sprite in the plane of the triangle it sticks to.
    static void AlignToMesh(TParticleCold& cold, const TVec3 corners[3]);
    // The flat quad a particle leaves on the ground (half its type's size each way).
    void FlatCorners(const TParticle& particle, TVec3 out[4]) const;

private:
    // Whether a look keeps its shape through a change of frame: in the camera's plane, unturned,
    // of a type whose frames share one anchor and whose rectangles are all kept.
    bool KeepsShape(const TParticleCold& cold, const TSpriteLook& look) const
    {
        return m_oneAnchor && look.plane == SPRITE_CAMERA_PLANE && cold.orientation == PORIENT_CAMERA &&
               !m_texels.empty() && m_texels.size() == m_vis->frames.size();
    }
    // The kept rectangle of the frame a sprite shows (its index held within the frames, as
    // SpriteFrameOf holds it); only while every frame's rectangle is kept.
    const std::array<uint16_t, 4>& TexelsOf(const TParticleCold& cold) const
    {
        return m_texels[std::min(static_cast<size_t>(std::max<int32_t>(cold.frame, 0)), m_texels.size() - 1)];
    }

    CParticleRenderer* m_decals = nullptr;
    std::vector<std::array<uint16_t, 4>> m_texels; // each frame's rectangle as a record keeps it
    bool m_oneAnchor = false;                      // every frame has the same anchor
};

class CPV_Model3D final : public CParticleVis
{
public:
    // Places the particle's model visual at the particle; always alive.
    bool Update(TParticle& particle, int32_t index) override;
    // Kills the particle's model visual.
    void Release(TParticle& particle, int32_t index) override;
};
