// One running particle system (`CParticleSysInst`), owned by its particle-system visual: the
// emitters of its template (`CParticleSource`), one pool and one look (`CParticleVis`) per
// particle type, and the model visual it may be attached to (a weak handle: the model may die
// first). Once a game frame it runs its emitters, moves, ages and kills its particles, and
// finishes when its emitters have stopped and its last particle is gone (when the template
// self-destructs). When drawn it writes one record a sprite into the particle manager's shared
// buffer and draws them, or keeps the batch for its owner's later draw. Births and deaths
// allocate nothing beyond pool growth. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Particles/ParticleSys.h"
#include "Graphics/Visual/ParticlePool.h"
#include "Graphics/Visual/ParticleVis.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <memory>
#include <vector>

class CParticleSysInst;
class CVisual;
class CVI_Obj3D;

// A runtime emitter: its timing, its bone and where it was last frame.
class CParticleSource
{
public:
    // Copies the rates, draws the duration, finds the bone, sets the period and binds the shape.
    void Init(const TPSysSourceInfo& info, CParticleSysInst& instance, int32_t index);
    // One frame: the bone, the start burst, the continuous emission and the duration's end.
    void Update();
    // Births one particle at `fraction` of this frame's motion (when the system may emit).
    void Emit(float fraction);

    // Microseconds between births at a rate (per second): the longest finite period for a rate
    // of 0 or less or one too slow for 32 bits, never less than one microsecond.
    static uint32_t PeriodOf(float rate);
    // Births are thinned at high time zoom: min(1, 50 / time zoom).
    static float EmissionScale(float timeZoom);

    static constexpr uint32_t kNever = 0xFFFFFFFFu;
    static constexpr uint32_t kLongest = 0xFFFFFFFEu;

    uint32_t period = kNever; // microseconds
    uint64_t accumulated = 0; // microseconds
    float freq = 0.0f, varFreq = 0.0f;
    uint8_t active = 1;
    uint8_t started = 0;
    int32_t durationMs = -1; // -1 endless
    int32_t bone = -1;
    TMatrix4 boneWorld = kIdentityMatrix, previousBoneWorld = kIdentityMatrix;

private:
    const TPSysSourceInfo* m_info = nullptr;
    CParticleSysInst* m_instance = nullptr;
    int32_t m_index = 0;
};

class CParticleSysInst
{
public:
    // Builds the instance of a template for its owner visual, attached to a model visual (or
    // null), drawing through a particle manager (or none).
    static std::unique_ptr<CParticleSysInst> Create(CParticleSys& system, CVisual& owner, CVisual* attach,
                                                    CParticleMgr* particles);
    // Releases every particle, emitter and look.
    ~CParticleSysInst();
    CParticleSysInst(const CParticleSysInst&) = delete;
    CParticleSysInst& operator=(const CParticleSysInst&) = delete;

    // One game frame: the attachment, the emitters, the particles, the end.
    void Update();
    // No live particle in either pool.
    bool IsEmpty() const;
    // Takes the owner's place and matrix as where it was registered and stood last frame.
    void Reset();
    // Writes the sprite records into the shared buffer and draws them, or keeps the batch when
    // the owner draws later.
    void Draw();
    // The developer markers of the emitters (when the trace page shows them).
    void DrawSources() const;
    // Draws the batches kept by Draw.
    void DrawQueued();
    // Writes every live sprite's record into `out` (room for one a live sprite), newest first;
    // the count written.
    uint32_t FillSprites(TParticleSprite* out) const;
    // Births a particle of a type at a world point with a velocity (drops it at the pool's
    // maximum or for a type that cannot be born); its index, or -1.
    int32_t AddParticle(int32_t type, const TVec3& position, const TVec3& velocity, const TParticleMeshPlace& place);

    // The attached model visual (null when none or dead).
    CVisual* Attachment() const { return m_attachment.Get(); }
    // The attached visual as a model visual (null when it is no model).
    CVI_Obj3D* AttachedModel() const;
    // What the emitters' shapes see of the attachment this frame.
    TParticleShapeContext& ShapeContext() { return m_shapeContext; }
    // Whether the owner may have particles born this frame (drawn last frame, or always emitting,
    // and the camera near enough).
    bool MayEmit() const;

    CParticleSys& system;
    CVisual& owner;
    CParticleMgr* particles = nullptr;
    std::vector<CParticleSource> sources;
    std::vector<int32_t> boundMeshes; // per source, the reference mesh its shape bound
    std::vector<int32_t> stickMeshes; // per type, the reference mesh it sticks to (-1 none)
    std::vector<std::unique_ptr<CParticleVis>> looks;
    CParticlePool sprites, models;
    TMatrix4 previousMatrix = kIdentityMatrix;
    TVec3 registered;
    int32_t activeSources = 0;
    uint32_t startMs = 0;
    float distance = 0.0f;
    float radius = 0.0f;
    float brightness = 1.0f;
    uint8_t active = 1;
    uint8_t alwaysEmit = 0;
    uint8_t finished = 0;
    uint8_t defers = 0; // the owner draws the batches later (attached systems)

private:
    CParticleSysInst(CParticleSys& system, CVisual& owner, CParticleMgr* particles);
    // The attachment's model state and matrices for the shapes and sticking types.
    void RefreshAttachment();
    // Moves, ages and kills the particles of one pool.
    void UpdatePool(CParticlePool& pool);
    // Takes each type's motion constants for a frame of `dt` seconds, once a frame.
    void PrepareSteps(float dt);

    // What the per-particle loops need of a type, found once rather than per particle.
    struct TTypeStep
    {
        const TPSysType* type = nullptr;
        CParticleVis* look = nullptr;
        const CPV_Sprite* sprite = nullptr; // the look when it shows sprites (null for models)
        // The acceleration times the frame's seconds, as lanes (x, y, z, 0).
        alignas(16) float accelerationDt[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool steady = false; // a sprite that neither bounces nor sticks: only falls until its steady time
    };

    // A particle's full step, past its free fall: its own motion (when it bounces or sticks), its
    // age, its frame or its look, and its sprite record; false when it died (and was released).
    bool StepParticle(CParticlePool& pool, const TTypeStep& step, TParticle& particle, TParticleFlight& flight,
                      int32_t index, TParticleMotion& motion, uint32_t frameMs);
    // Builds a particle's sprite look afresh (hidden when its look shows nothing).
    static void Redraw(CParticlePool& pool, const TTypeStep& step, int32_t index);
    // The camera axes of the running world and the instance's brightness.
    TParticleAxes Axes() const;

    CGPointer_Visual m_attachment;
    std::vector<TTypeStep> m_steps; // per type
    float m_largestSprite = 0.0f;   // the largest width or height a type's sprite can have
    // A frame's places on a pool's live list: those due a full step, those that died of it.
    std::vector<size_t> m_due, m_dead;
    TParticleShapeContext m_shapeContext;
    struct TBatch
    {
        uint32_t first = 0, sprites = 0;
    };
    std::vector<TBatch> m_queued;
};

// The camera axes of the running world (the default axes without one).
TParticleAxes CurrentParticleAxes();
