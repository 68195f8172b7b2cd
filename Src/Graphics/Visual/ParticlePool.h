// The particle records of one instance (`CParticlePool`): four preallocated arrays, index for
// index: what drawing reads (`TParticle`: place and type), what else every frame moves
// (`TParticleFlight`: speed and steady time), the rest (`TParticleCold`: life, frames, fade, size,
// sticking, turning, the free chain), and the look each sprite is drawn with (`TSpriteLook`, its
// record but the place). Free records are chained by index, beside a dense list of the live
// records' indices in birth order, so that birth and death allocate nothing and a frame's walk
// over the live records reads independent records rather than chasing links. When the free list
// runs dry the arrays grow by half (100 -> 150 records), never holding more live records than the
// maximum; a birth past the maximum is dropped. Model pools also keep one weak handle a record,
// moved with the records when the arrays grow. Also the motion every live particle takes each
// frame (`MoveParticle`, and the free fall in SSE2 lanes), and the box about the particles that
// an instance's reach is taken from (`CParticleBox`). Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <memory>
#include <vector>

class CParticleVis;
struct TPSysRunInfo;
struct TPSysVisInfo;

// One particle as drawing reads it, in 16 bytes: where it is and its type.
struct alignas(16) TParticle
{
    TVec3 position;
    int32_t type = 0;
};
static_assert(sizeof(TParticle) == 16, "a particle's place and type fill a quarter line");

// What else a frame's motion reads and writes, in a second array: its speed, and the game time
// before which nothing of it but its motion changes.
struct alignas(16) TParticleFlight
{
    TVec3 velocity;
    // Until this game time (compared wrapping) its frame, fade, turn and life stay as they are
    // and its sprite look holds.
    uint32_t steadyUntilMs = 0;
};
static_assert(sizeof(TParticleFlight) == 16, "a particle's flight fills a quarter line");

// The rest of a particle, kept beside it in a third array: what only a change of frame or fade,
// death, sticking, turning, resting and the free list read, so that a frame's walk over a steady
// particle leaves it alone.
struct TParticleCold
{
    int16_t frame = 0, firstFrame = 0, frameCount = 1; // a type's frames are far fewer than 32768
    uint8_t orientation = 0;
    uint32_t birthMs = 0;
    int32_t lifetimeMs = -1;  // -1 never dies of age
    uint32_t heldUntilMs = 0; // the age (since birth) before which its frame and fade stay as they are
    int32_t fadeLeftMs = 0;
    float alpha = 1.0f;
    float size[2] = {0.0f, 0.0f};
    // The steps its frames take a millisecond (SpriteStepRate of its play time), and the
    // milliseconds of a step (the rate's reciprocal, 0 while the rate is 0), both worked out at
    // birth.
    float stepRate = 0.0f, stepMs = 0.0f;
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
    // Walks the live records, newest first, each with its flight and index; a record for which
    // `keep` answers false goes back to the free list. `keep` takes no record of this pool.
    template <typename TKeep> void Update(TKeep&& keep)
    {
        // The survivors close up towards the newest end, keeping their order; the arrays stay
        // where they are through the walk.
        int32_t* order = m_order.data();
        TParticle* records = m_records.data();
        TParticleFlight* flight = m_flight.data();
        const size_t begin = m_liveBegin;
        size_t kept = m_liveEnd;
        for (size_t k = m_liveEnd; k-- > begin;)
        {
            if (k >= begin + kPrefetchAhead)
                __builtin_prefetch(&records[static_cast<size_t>(order[k - kPrefetchAhead])]);
            const int32_t i = order[k];
            if (keep(records[static_cast<size_t>(i)], flight[static_cast<size_t>(i)], i))
                order[--kept] = i;
            else
                Free(i);
        }
        m_liveBegin = kept;
    }
    // Walks the live records, newest first, removing none: `move` takes each record, its flight
    // and its place on the live list (for Index and Remove). Inline and without calls in the
    // walk, so that a frame's motion of every particle stays in registers.
    template <typename TMove> void Move(TMove&& move)
    {
        const int32_t* order = m_order.data();
        TParticle* records = m_records.data();
        TParticleFlight* flight = m_flight.data();
        const size_t begin = m_liveBegin;
        for (size_t k = m_liveEnd; k-- > begin;)
        {
            const auto i = static_cast<size_t>(order[k]);
            move(records[i], flight[i], k);
        }
    }
    // The record at a place on the live list.
    int32_t Index(size_t place) const { return m_order[place]; }
    // Removes the records at `places` on the live list (newest first, as a walk met them) and
    // frees them; the survivors close up towards the newest end, keeping their order.
    void Remove(const std::vector<size_t>& places);
    // Every live record, newest first, with its sprite look and index. `visit` writes nothing of
    // this pool, so the arrays stay where they are through the walk.
    template <typename TVisit> void ForEach(TVisit&& visit) const
    {
        const int32_t* order = m_order.data();
        const TParticle* records = m_records.data();
        const TSpriteLook* looks = m_looks.data();
        const size_t begin = m_liveBegin;
        for (size_t k = m_liveEnd; k-- > begin;)
        {
            const int32_t i = order[k];
            visit(records[static_cast<size_t>(i)], looks[static_cast<size_t>(i)], i);
        }
    }

    TParticle& At(int32_t index) { return m_records[static_cast<size_t>(index)]; }
    // The rest of a record: its life, frames, fade, size, sticking, turning and slope.
    TParticleCold& Cold(int32_t index) { return m_cold[static_cast<size_t>(index)]; }
    const TParticleCold& Cold(int32_t index) const { return m_cold[static_cast<size_t>(index)]; }
    // The speed and steady time of a record.
    TParticleFlight& Flight(int32_t index) { return m_flight[static_cast<size_t>(index)]; }
    const TParticleFlight& Flight(int32_t index) const { return m_flight[static_cast<size_t>(index)]; }
    // The look a record's sprite is drawn with.
    TSpriteLook& Look(int32_t index) { return m_looks[static_cast<size_t>(index)]; }
    const TSpriteLook& Look(int32_t index) const { return m_looks[static_cast<size_t>(index)]; }
    // The weak handle of a record (null in a pool without handles).
    CGPointer_Visual* Handle(int32_t index) const;
    int32_t LiveCount() const { return m_live; }
    int32_t Capacity() const { return static_cast<int32_t>(m_records.size()); }
    int32_t Maximum() const { return m_maximum; }

private:
    // Live records lie scattered in the array once births and deaths have mixed them: a walk
    // asks for the record it reaches this many steps on while it works on the current one.
    static constexpr size_t kPrefetchAhead = 8;
    // Grows the array by half (within the maximum) and chains the new records as free.
    void Grow();
    // Returns a record that left the live list to the free list.
    void Free(int32_t index);

    std::vector<TParticle> m_records;
    // Beside m_records, index for index.
    std::vector<TParticleFlight> m_flight;
    std::vector<TParticleCold> m_cold;
    std::vector<TSpriteLook> m_looks;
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
inline void AccelerateAndMove(TParticle& particle, TVec3& velocity, const TVec3& accelerationDt, float dt)
{
    TVec3& v = velocity;
    TVec3& p = particle.position;
    v.x += accelerationDt.x;
    v.y += accelerationDt.y;
    v.z += accelerationDt.z;
    p.x += v.x * dt;
    p.y += v.y * dt;
    p.z += v.z * dt;
}

// AccelerateAndMove in SSE2 lanes, with its bits: `accelerationDt` and `dt` hold 0 in their
// fourth lanes, and the records' fourth lanes (the type, the steady time) stay out of the sums
// and are written back as they were. Returns the new position, 0 in its fourth lane.
inline __m128 AccelerateAndMoveLanes(TParticle& particle, TParticleFlight& flight, __m128 accelerationDt, __m128 dt)
{
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    float* const place = &particle.position.x;
    float* const speed = &flight.velocity.x;
    const __m128 placeLanes = _mm_load_ps(place);
    const __m128 speedLanes = _mm_load_ps(speed);
    const __m128 velocity = _mm_add_ps(_mm_and_ps(speedLanes, xyz), accelerationDt);
    const __m128 position = _mm_add_ps(_mm_and_ps(placeLanes, xyz), _mm_mul_ps(velocity, dt));
    _mm_store_ps(speed, _mm_or_ps(velocity, _mm_andnot_ps(xyz, speedLanes)));
    _mm_store_ps(place, _mm_or_ps(position, _mm_andnot_ps(xyz, placeLanes)));
    return position;
}

// The box about the places a frame's walk meets, in SSE2 lanes: the instance's reach is taken
// from its farthest corner, a bound on every particle's distance that costs the walk two lane
// operations a particle. A coordinate that is not a number counts for nothing in it.
class CParticleBox
{
public:
    // Takes in a place as lanes (x, y, z, any).
    void Add(__m128 place)
    {
        // With a lane not a number, the minimum and maximum answer their second operand.
        m_low = _mm_min_ps(place, m_low);
        m_high = _mm_max_ps(place, m_high);
    }
    void Add(const TVec3& place) { Add(_mm_setr_ps(place.x, place.y, place.z, 0.0f)); }
    // The distance from `centre` to the farthest corner of the box (along the axes it holds
    // numbers on); 0 while it is empty, or when the centre is not a number.
    float FarthestFrom(const TVec3& centre) const;

private:
    __m128 m_low = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 m_high = _mm_set1_ps(-std::numeric_limits<float>::infinity());
};

// Whether a particle born at its birth time has not outlived its lifetime at `nowMs`.
inline bool WithinLifetime(const TParticleCold& particle, uint32_t nowMs)
{
    return particle.lifetimeMs < 0 || nowMs - particle.birthMs <= static_cast<uint32_t>(particle.lifetimeMs);
}

// Whether the game time `nowMs` has not reached a particle's steady time (a wrapping compare).
inline bool IsSteady(const TParticleFlight& flight, uint32_t nowMs)
{
    return static_cast<int32_t>(flight.steadyUntilMs - nowMs) > 0;
}

// Moves a particle (and the rest of its record) one frame: gravity, the bounce floor (a particle that comes to rest
// asks its visual whether it dies of it), a stuck particle following its triangle, then its age. False when it dies.
bool MoveParticle(TParticle& particle, TVec3& velocity, TParticleCold& cold, const TPSysRunInfo& run,
                  const TPSysVisInfo& vis, CParticleVis& visual, const TParticleMotion& motion);
// Turns a vector's horizontal part by an angle (radians).
void RotateVec2(TVec3& v, float angle);
// The ground's unit normal under a map point, from the heights about it.
TVec3 GroundNormalAt(float x, float y);
// The barycentric weights of a point on a triangle (the nearest point of its plane).
TVec3 BarycentricWeights(const TVec3& point, const TVec3& a, const TVec3& b, const TVec3& c);
