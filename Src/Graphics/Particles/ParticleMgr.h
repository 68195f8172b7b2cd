// The particle manager (`CParticleMgr`), owned by the graphics manager: the list of loaded
// particle-system templates, shared by name and counted by their users, and the one dynamic
// buffer every sprite particle of a frame is written into (one 32-byte sprite record a particle,
// whose four corners the drawing expands) and drawn from in batches of at
// most 16,384 sprites. The buffer keeps a processor copy so that it can grow in a frame without
// losing what was written. It also carries the developer trace page of particles. Main thread
// only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Particles/ParticleSys.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class CTexBlockMgr;
struct TTexBlock;

// How a batch's sprites are drawn: the camera axes they face, and the brightness of their red,
// green and blue.
struct TParticleAxes
{
    TVec3 right{1.0f, 0.0f, 0.0f};
    TVec3 up{0.0f, 0.0f, 1.0f};
    float brightness = 1.0f;
};

// How a sprite record lies.
enum ESpritePlane : uint8_t
{
    SPRITE_CAMERA_PLANE = 0,
    SPRITE_WORLD_PLANE = 1,
    SPRITE_HIDDEN = 255, // a record with nothing to show (never drawn)
};

// A sprite particle in the shared buffer (32 bytes): its place and its look (frame rectangle,
// shape, turn, alpha and plane). Corners go left-top, right-top, right-bottom, left-bottom; the
// top two take `frame` v0, the bottom two v1. The frame rectangle is in 65535ths of the picture
// (u0, v0, u1, v1); `shape` holds four half-precision floats; `turn` is in 65536ths of a full
// turn.
//  - In the camera's plane (`plane` SPRITE_CAMERA_PLANE): `shape` holds the offsets left, right,
//    bottom and top along the camera's right and up axes, turned by `turn`: corner = position +
//    right x (x cos - y sin) + up x (x sin + y cos) for its offsets x and y.
//  - In a plane of the world (SPRITE_WORLD_PLANE): `shape` holds the half-width axis X and the
//    length of the half-height axis Y, which stands square to X at `turn` from X's first square
//    (SpritePlaneSquares): corner = position -/+ X +/- Y (left/right, top/bottom).
struct TSpriteLook
{
    uint16_t frame[4] = {0, 0, 0, 0};
    uint16_t shape[4] = {0, 0, 0, 0};
    uint16_t turn = 0;
    uint8_t alpha = 255;
    uint8_t plane = SPRITE_HIDDEN;
};
static_assert(sizeof(TSpriteLook) == 20, "a sprite's look is 20 bytes");

struct TParticleSprite
{
    TVec3 position;
    TSpriteLook look;
};
static_assert(sizeof(TParticleSprite) == 32, "particle sprite records are 32 bytes");

// The half-precision float nearest `value` (rounded to even; held within the largest finite
// half, 65504, and not-a-number written as 0). Inline: a sprite record takes four.
inline uint16_t FloatToHalf(float value)
{
    constexpr float kLargestHalf = 65504.0f;
    if (std::isnan(value))
        return 0;
    value = std::clamp(value, -kLargestHalf, kLargestHalf);
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    // Below the smallest normal half (2^-14) the half's bits count 2^-24s: added to 0.5, whose
    // last mantissa bit is 2^-24, the value is rounded to even by the addition itself, and the
    // mantissa bits past 0.5's are that count.
    if (magnitude < 0x38800000u)
        return static_cast<uint16_t>(
            sign | static_cast<uint16_t>(std::bit_cast<uint32_t>(std::fabs(value) + 0.5f) - 0x3F000000u));
    // A normal half: the exponent rebased from 127 to 15 and the mantissa cut from 23 bits to
    // 10, rounded to nearest even (a carry into the exponent is the right answer).
    const uint32_t rebased = magnitude - ((127u - 15u) << 23);
    const uint32_t cut = rebased >> 13;
    const uint32_t rest = rebased & 0x1FFFu;
    const uint32_t rounded = cut + ((rest > 0x1000u || (rest == 0x1000u && (cut & 1u))) ? 1u : 0u);
    return static_cast<uint16_t>(sign | static_cast<uint16_t>(rounded));
}

// The float a half-precision float stands for.
inline float HalfToFloat(uint16_t half)
{
    const float sign = (half & 0x8000u) ? -1.0f : 1.0f;
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    if (exponent == 0)
        return sign * std::ldexp(static_cast<float>(mantissa), -24);
    if (exponent == 31)
        return mantissa ? std::numeric_limits<float>::quiet_NaN() : sign * std::numeric_limits<float>::infinity();
    return sign * std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
}

// A texture coordinate in 0..1 as 65535ths, rounded (held within 0..1).
inline uint16_t SpriteTexel(float coordinate)
{
    if (!(coordinate > 0.0f))
        return 0;
    return static_cast<uint16_t>(std::min(coordinate, 1.0f) * 65535.0f + 0.5f);
}
// The two unit vectors square to a world-plane sprite's half-width axis `x` (and to each other)
// from which its half-height axis's turn is counted: the first lies in the plane of `x` and the
// world's up (the world's east when `x` stands upright), the second is x cross the first.
void SpritePlaneSquares(const TVec3& x, TVec3& first, TVec3& second);

inline constexpr uint32_t kParticleBufferSprites = 50000;
inline constexpr uint32_t kParticleBufferGrowth = 12500;
inline constexpr uint32_t kParticleBatchSprites = 16384;

// What the manager asks of the drawing device: the shared buffer and its batched draws. The
// program's device draws through the graphics manager; the tests record the calls.
class CParticleDevice
{
public:
    virtual ~CParticleDevice() = default;
    // Makes the buffer for `sprites` sprite records (a reset may release it: HasBuffer then
    // reads false); false when the device could not.
    virtual bool CreateBuffer(uint32_t sprites) = 0;
    virtual bool HasBuffer() const = 0;
    virtual void ReleaseBuffer() = 0;
    // Writes `count` sprite records at `first`.
    virtual void Write(uint32_t first, const TParticleSprite* sprites, uint32_t count) = 0;
    // Draws `sprites` sprites (never more than kParticleBatchSprites) from record `first` with
    // the block's picture, their corners facing along `axes`: lighting, depth writes and culling
    // off while it draws, then restored.
    virtual void DrawBatch(TTexBlock* block, uint32_t first, uint32_t sprites, const TParticleAxes& axes) = 0;
};

// This frame's counters, for the trace page.
struct TParticleFrameStats
{
    uint32_t spritesUsed = 0;
    uint32_t systemsDrawn = 0;
    uint32_t particlesDrawn = 0;
};

class CParticleMgr
{
public:
    // With `particlesOn` false every template loads without emitters. The device may be null
    // (nothing is drawn). Sprite frames come from `blocks` (null: the graphics manager's).
    CParticleMgr(CParticleDevice* device, bool particlesOn, CTexBlockMgr* blocks = nullptr);
    ~CParticleMgr();
    CParticleMgr(const CParticleMgr&) = delete;
    CParticleMgr& operator=(const CParticleMgr&) = delete;

    // The shared buffer of kParticleBufferSprites sprite records.
    int CreateDeviceObjects();
    // The template of a name (cut at its first '.'), its use counted; loaded and listed when
    // new, kept listed even when its file failed (check `loaded`).
    CParticleSys* GetSystem(const char* name);
    // Lists a template built in memory (a viewer's or a test's) under its name with one use, as
    // GetSystem would have listed a file's; it is then found by that name.
    CParticleSys* AdoptSystem(std::unique_ptr<CParticleSys> system)
    {
        system->useCount = 1;
        m_systems.push_back(std::move(system));
        return m_systems.back().get();
    }
    // One user fewer; a template with no user and no keep flag is deleted.
    void ReleaseSystem(CParticleSys* system);
    // Clears every keep flag, deletes the templates with no user, then rebuilds the world's
    // particle-system visuals through the reload hook.
    void ReloadSystems();
    // Zeroes the frame's counters and makes the buffer again when a reset released it.
    void BeginFrame();
    // Room for `sprites` sprite records after what this frame wrote: their first index, the
    // buffer grown (kParticleBufferGrowth more than needed, what was written kept) when it is
    // full.
    uint32_t LockBuffer(uint32_t sprites);
    // Where the records from `first` may be written in place (the processor copy), valid until
    // the next LockBuffer.
    TParticleSprite* Sprites(uint32_t first) { return m_copy.data() + first; }
    // Hands the written records to the device (copied into the processor copy first unless they
    // were written there in place).
    void UnlockBuffer(uint32_t first, const TParticleSprite* sprites, uint32_t count);
    // Draws a batch of `sprites` sprites from `first` facing along `axes` with the template's
    // picture block (its use counted at the first draw), in pieces of at most
    // kParticleBatchSprites, and counts one system and its particles drawn; nothing while
    // particles are hidden on the trace page.
    void DrawBatch(CParticleSys& system, uint32_t first, uint32_t sprites, const TParticleAxes& axes);
    // The developer trace page: its lines and keys (O sources, S particles, R reload).
    void ShowTrace(const std::function<void(const char* line)>& print, const std::function<bool(char key)>& keyPressed);
    // At graphics shut-down: every template and the buffer.
    void Destroy();

    const std::vector<std::unique_ptr<CParticleSys>>& Systems() const { return m_systems; }
    bool ParticlesOn() const { return m_particlesOn; }
    const TParticleFrameStats& Stats() const { return m_stats; }
    TParticleFrameStats& Stats() { return m_stats; }
    uint32_t BufferSprites() const { return m_bufferSprites; }
    bool ShowSources() const { return m_showSources != 0; }
    bool ShowParticles() const { return m_showParticles != 0; }
    // The header's effects switch (the trace page's key S flips the same switch).
    void SetShowParticles(bool on) { m_showParticles = on ? 1 : 0; }

    // Rebuilds the graphic world's particle-system visuals; set by the world while it lives.
    std::function<void()> reloadVisuals;

private:
    CTexBlockMgr* Blocks() const;

    CParticleDevice* m_device = nullptr;
    bool m_particlesOn = true;
    CTexBlockMgr* m_blocks = nullptr;
    std::vector<std::unique_ptr<CParticleSys>> m_systems;
    std::vector<TParticleSprite> m_copy; // the processor copy of the shared buffer
    uint32_t m_bufferSprites = 0;
    TParticleFrameStats m_stats;
    uint8_t m_showSources = 0;
    uint8_t m_showParticles = 1;
};
