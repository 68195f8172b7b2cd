// The particle records of one instance (`CParticlePool`): a preallocated array of the fields
// every frame reads, beside one of the rest (sticking, turning, the free chain), whose free
// records are chained by index, beside a dense list of the live records' indices in birth order,
// so that birth and death allocate nothing and a frame's walk over the live records reads
// independent records rather than chasing links. When the free list runs dry the array grows by
// half (100 -> 150 records), never holding more live records than its maximum; a birth past the
// maximum is dropped. Model pools also keep one weak handle a record, moved with the records when
// the array grows. Also the motion every live particle takes each frame (`MoveParticle`). Main
// thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <memory>
#include <vector>

class CParticleVis;
struct TPSysRunInfo;
struct TPSysVisInfo;

// One particle: what a frame's motion, frame step and sprite record read or write, in one
// 64-byte line.
struct alignas(64) TParticle
{
    int32_t type = 0;
    int16_t frame = 0, firstFrame = 0, frameCount = 1; // a type's frames are far fewer than 32768
    uint8_t orientation = 0;
    TVec3 position;
    TVec3 velocity;
    uint32_t birthMs = 0;
    int32_t lifetimeMs = -1;  // -1 never dies of age
    uint32_t heldUntilMs = 0; // the age (since birth) before which its frame and fade stay as they are
    int32_t fadeLeftMs = 0;
    float alpha = 1.0f;
    float size[2] = {0.0f, 0.0f};
};
static_assert(sizeof(TParticle) == 64, "a particle's per-frame fields fill one line");

// The rest of a particle, kept beside it in a second array: what only sticking, turning, resting
// on a slope, the free list and a change of frame read, so that the frame's walk loads it only
// for particles that stick or bounce and for sprites whose frame changes.
struct TParticleCold
{
    float animTime = 0.0f; // seconds to play the frames once
    int32_t mesh = -1;     // the reference mesh it sticks to (-1 none)
    int32_t triangle = -1; // the triangle of the mesh it sticks to
    int32_t next = -1;     // the next free record (-1 none)
    float rotAngle = 0.0f, rotSpeed = 0.0f;
    TVec3 stuck;                    // barycentric weights on the stuck triangle
    TVec3 normal{0.0f, 0.0f, 1.0f}; // the plane of a polygon-aligned particle
};

class CParticlePool
{
public:
    // `capacity` records to start with (at least one), at most `maximum` live; model pools keep
    // a weak handle per record.
    CParticlePool(int32_t capacity, int32_t maximum, bool withHandles);

    // A fresh record put first on the live list, or -1 at the maximum.
    int32_t Take();
    // Walks the live records, newest first; a record for which `keep` answers false goes back to
    // the free list. `keep` takes no record of this pool.
    template <typename TKeep> void Update(TKeep&& keep)
    {
        // The survivors close up towards the newest end, keeping their order.
        size_t kept = m_liveEnd;
        for (size_t k = m_liveEnd; k-- > m_liveBegin;)
        {
            Prefetch(k);
            const int32_t i = m_order[k];
            if (keep(m_records[static_cast<size_t>(i)], i))
                m_order[--kept] = i;
            else
                Free(i);
        }
        m_liveBegin = kept;
    }
    // Every live record, newest first.
    template <typename TVisit> void ForEach(TVisit&& visit) const
    {
        for (size_t k = m_liveEnd; k-- > m_liveBegin;)
        {
            Prefetch(k);
            visit(m_records[static_cast<size_t>(m_order[k])], m_order[k]);
        }
    }

    TParticle& At(int32_t index) { return m_records[static_cast<size_t>(index)]; }
    // The rest of a record: its sticking, turning and slope.
    TParticleCold& Cold(int32_t index) { return m_cold[static_cast<size_t>(index)]; }
    const TParticleCold& Cold(int32_t index) const { return m_cold[static_cast<size_t>(index)]; }
    // The weak handle of a record (null in a pool without handles).
    CGPointer_Visual* Handle(int32_t index) const;
    int32_t LiveCount() const { return m_live; }
    int32_t Capacity() const { return static_cast<int32_t>(m_records.size()); }
    int32_t Maximum() const { return m_maximum; }

private:
    // Live records lie scattered in the array once births and deaths have mixed them: a walk
    // asks for the record it reaches this many steps on while it works on the current one.
    static constexpr size_t kPrefetchAhead = 8;
    // Starts loading the record the walk at live position `k` reaches `kPrefetchAhead` steps on.
    void Prefetch(size_t k) const
    {
        if (k >= m_liveBegin + kPrefetchAhead)
            __builtin_prefetch(&m_records[static_cast<size_t>(m_order[k - kPrefetchAhead])]);
    }
    // Grows the array by half (within the maximum) and chains the new records as free.
    void Grow();
    // Returns a record that left the live list to the free list.
    void Free(int32_t index);

    std::vector<TParticle> m_records;
    std::vector<TParticleCold> m_cold; // beside m_records, index for index
    std::vector<std::unique_ptr<CGPointer_Visual>> m_handles;
    // The live records' indices, oldest first, in [m_liveBegin, m_liveEnd); twice the records'
    // room, so the list moves down only once in many births.
    std::vector<int32_t> m_order;
    size_t m_liveBegin = 0, m_liveEnd = 0;
    int32_t m_freeHead = -1;
    int32_t m_live = 0;
    int32_t m_maximum = 0;
};

// What a particle's motion reads besides its record: the frame, the clock, and where a stuck
// particle's triangle stands now (null when its mesh is gone).
struct TParticleMotion
{
    float dt = 0.0f;    // seconds
    uint32_t nowMs = 0; // the game's clock
    const std::vector<TVec3>* stuckMesh = nullptr;
    const std::vector<uint16_t>* stuckIndices = nullptr;
};

// A free particle's frame of motion: the velocity takes `accelerationDt` (the type's
// acceleration times the frame's seconds), then the position moves by velocity x `dt`. Inline:
// every live particle takes it every frame.
inline void AccelerateAndMove(TParticle& particle, const TVec3& accelerationDt, float dt)
{
    TVec3& v = particle.velocity;
    TVec3& p = particle.position;
    v.x += accelerationDt.x;
    v.y += accelerationDt.y;
    v.z += accelerationDt.z;
    p.x += v.x * dt;
    p.y += v.y * dt;
    p.z += v.z * dt;
}

// Whether a particle born at its birth time has not outlived its lifetime at `nowMs`.
inline bool WithinLifetime(const TParticle& particle, uint32_t nowMs)
{
    return particle.lifetimeMs < 0 || nowMs - particle.birthMs <= static_cast<uint32_t>(particle.lifetimeMs);
}

// Moves a particle (and the rest of its record) one frame: gravity, the bounce floor (a particle that comes to rest
// asks its visual whether it dies of it), a stuck particle following its triangle, then its age. False when it dies.
bool MoveParticle(TParticle& particle, TParticleCold& cold, const TPSysRunInfo& run, const TPSysVisInfo& vis,
                  CParticleVis& visual, const TParticleMotion& motion);
// Turns a vector's horizontal part by an angle (radians).
void RotateVec2(TVec3& v, float angle);
// The ground's unit normal under a map point, from the heights about it.
TVec3 GroundNormalAt(float x, float y);
// The barycentric weights of a point on a triangle (the nearest point of its plane).
TVec3 BarycentricWeights(const TVec3& point, const TVec3& a, const TVec3& b, const TVec3& c);
