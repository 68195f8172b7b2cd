// The particle manager (`CParticleMgr`), owned by the graphics manager: the list of loaded
// particle-system templates, shared by name and counted by their users, and the one dynamic
// buffer every sprite particle of a frame is written into (one 64-byte sprite record a particle,
// whose four corners the drawing expands facing the camera) and drawn from in batches of at
// most 16,384 sprites. The buffer keeps a processor copy so that it can grow in a frame without
// losing what was written. It also carries the developer trace page of particles. Main thread
// only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Particles/ParticleSys.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CTexBlockMgr;
struct TTexBlock;

// The camera axes a frame's sprites face.
struct TParticleAxes
{
    TVec3 right{1.0f, 0.0f, 0.0f};
    TVec3 up{0.0f, 0.0f, 1.0f};
};

// A sprite particle in the shared buffer (64 bytes): its place, colour and frame rectangle, and
// the shape its four corners are expanded from when it is drawn. Corners go left-top,
// right-top, right-bottom, left-bottom; the top two take `v0`, the bottom two `v1`.
//  - In the camera's plane (`worldPlane` 0): `shape` holds the offsets left, right, bottom and
//    top along the camera's right and up axes, and `turn` the cosine and sine the offsets are
//    turned by (1 and 0 unturned): corner = position + right x (x cos - y sin) + up x (x sin +
//    y cos) for its offsets x and y.
//  - In a plane of the world (`worldPlane` 1): `shape` holds the half-width axis X and the first
//    part of the half-height axis Y, `turn` Y's other two parts: corner = position -/+ X +/- Y
//    (left/right, top/bottom).
struct TParticleSprite
{
    float x, y, z;
    uint32_t colour; // ARGB
    float u0, v0, u1, v1;
    float shape[4];
    float turn[2];
    float pad; // keeps a record one 64-byte line
    float worldPlane;
};
static_assert(sizeof(TParticleSprite) == 64, "particle sprite records are 64 bytes");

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
