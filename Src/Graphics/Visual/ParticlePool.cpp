/*
 * Keeps particle records in parallel arrays and moves single particles through a frame. A record's
 * index is either on the free chain or on the live list: Take moves it from the first to the
 * second, and Remove or Update moves it back. MoveParticle works on one record's parts and only
 * reports death by its answer, leaving the freeing to its caller. The helpers below it supply the
 * ground slope, the turn after a bounce and the place on a triangle.
 */
#include "Graphics/Visual/ParticlePool.h"

#include "Base/Random.h"
#include "Graphics/Particles/ParticleSys.h"
#include "Graphics/Visual/ParticleVis.h"
#include "Graphics/World/WorldClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// A bounce that leaves less upward speed than this ends in rest.
constexpr float kRestSpeed = 0.02f;
// A stuck particle stands this far off its triangle, along the normal.
constexpr float kStickLift = 0.005f;
// Half the span over which the ground's slope is measured.
constexpr float kNormalStep = 1.0f;
} // namespace

// Taking the larger gap on each axis reaches the farthest corner without trying all eight: a side
// from -1 to 3 seen from 0 counts 3.
float CParticleBox::FarthestFrom(const TVec3& centre) const
{
    alignas(16) float low[4], high[4];
    _mm_store_ps(low, m_low);
    _mm_store_ps(high, m_high);
    const float at[3] = {centre.x, centre.y, centre.z};
    float farthest2 = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // An empty axis gives minus infinity here, and a centre not a number gives not a number.
        const float far = std::max(at[axis] - low[axis], high[axis] - at[axis]);
        // The comparison fails for both of those values, so such an axis adds nothing.
        if (far > 0.0f)
            farthest2 += far * far;
    }
    return std::sqrt(farthest2);
}

CParticlePool::CParticlePool(int32_t capacity, int32_t maximum, bool withHandles) : m_maximum(std::max(maximum, 0))
{
    m_records.resize(static_cast<size_t>(std::max(capacity, 1)));
    m_cold.resize(m_records.size());
    m_flight.resize(m_records.size());
    m_looks.resize(m_records.size());
    m_order.resize(m_records.size() * 2);
    if (withHandles)
        m_handles.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
    {
        // Each record links to the one after it and the last ends the chain with -1, so a new pool
        // hands out 0, 1, 2 in turn.
        m_cold[i].next = i + 1 < m_records.size() ? static_cast<int32_t>(i + 1) : -1;
        if (withHandles)
            m_handles[i] = std::make_unique<CGPointer_Visual>();
    }
    m_freeHead = 0;
}

int32_t CParticlePool::Take()
{
    // The limit is on live records, not on room, so a maximum below the capacity still holds.
    if (m_live >= m_maximum)
        return -1;
    if (m_freeHead == -1)
        Grow();
    const int32_t index = m_freeHead;
    // The link has to be read before the cold part is reset, because the reset sets it to -1.
    m_freeHead = m_cold[static_cast<size_t>(index)].next;
    m_records[static_cast<size_t>(index)] = TParticle{};
    m_cold[static_cast<size_t>(index)] = TParticleCold{};
    m_flight[static_cast<size_t>(index)] = TParticleFlight{};
    m_looks[static_cast<size_t>(index)] = TSpriteLook{};
    // The list has reached the end of its array, so the live part slides to the front. Fewer
    // records are live than exist and the array is twice that long, so this always frees room.
    if (m_liveEnd == m_order.size())
    {
        std::copy(m_order.begin() + static_cast<std::ptrdiff_t>(m_liveBegin), m_order.end(), m_order.begin());
        m_liveEnd -= m_liveBegin;
        m_liveBegin = 0;
    }
    m_order[m_liveEnd++] = index;
    ++m_live;
    return index;
}

CGPointer_Visual* CParticlePool::Handle(int32_t index) const
{
    return m_handles.empty() ? nullptr : m_handles[static_cast<size_t>(index)].get();
}

void CParticlePool::Grow()
{
    // Growing may move the arrays, so references from At, Cold, Flight or Look must not be kept
    // across a Take.
    const size_t old = m_records.size();
    const auto grown = static_cast<size_t>(static_cast<double>(old) * 1.5);
    // At least one record is added, since half of a single record rounds down to nothing: 1 grows
    // to 2. With a maximum of 120, 100 grows to 120 rather than 150.
    const size_t size = std::max(old + 1, std::min(grown, static_cast<size_t>(m_maximum)));
    m_records.resize(size);
    m_cold.resize(size);
    m_flight.resize(size);
    m_looks.resize(size);
    m_order.resize(size * 2);
    if (!m_handles.empty())
    {
        m_handles.resize(size);
        for (size_t i = old; i < size; ++i)
            m_handles[i] = std::make_unique<CGPointer_Visual>();
    }
    // The last new record links to the old free head, so records still free would stay on the
    // chain.
    for (size_t i = old; i < size; ++i)
        m_cold[i].next = i + 1 < size ? static_cast<int32_t>(i + 1) : m_freeHead;
    m_freeHead = static_cast<int32_t>(old);
}

void CParticlePool::Remove(const std::vector<size_t>& places)
{
    if (places.empty())
        return;
    // Records newer than the newest removed stay where they are.
    size_t kept = places.front() + 1;
    size_t next = 0;
    // The walk goes down from the newest removed place, so `places` must be in falling order
    // without repeats. With live places 0 to 3 and place 2 removed, 1 moves to 2, 0 moves to 1,
    // and the list then begins at 1.
    for (size_t k = places.front() + 1; k-- > m_liveBegin;)
    {
        const int32_t i = m_order[k];
        if (next < places.size() && places[next] == k)
        {
            ++next;
            Free(i);
        }
        else
            m_order[--kept] = i;
    }
    m_liveBegin = kept;
}

void CParticlePool::Free(int32_t index)
{
    // The record freed last is reused first. The live list is left alone here, so the caller has
    // to close the gap.
    m_cold[static_cast<size_t>(index)].next = m_freeHead;
    m_freeHead = index;
    --m_live;
    if (!m_handles.empty())
        m_handles[static_cast<size_t>(index)]->Set(nullptr);
}

void RotateVec2(TVec3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both results are worked out before either is stored, because y needs the old x. A quarter
    // turn takes (1, 0) to (0, 1).
    const float x = v.x * c - v.y * s;
    const float y = v.y * c + v.x * s;
    v.x = x;
    v.y = y;
}

// Solves for the weights of b and c from dot products and gives a the remainder, so they add up to
// 1. A point at b gives (0, 1, 0), and one outside the triangle gives a negative weight.
TVec3 BarycentricWeights(const TVec3& point, const TVec3& a, const TVec3& b, const TVec3& c)
{
    const TVec3 ab = Vec3Sub(b, a);
    const TVec3 ac = Vec3Sub(c, a);
    const TVec3 ap = Vec3Sub(point, a);
    const float d00 = Vec3Dot(ab, ab);
    const float d01 = Vec3Dot(ab, ac);
    const float d11 = Vec3Dot(ac, ac);
    const float d20 = Vec3Dot(ap, ab);
    const float d21 = Vec3Dot(ap, ac);
    const float denominator = d00 * d11 - d01 * d01;
    // A triangle without area holds the particle at its first corner.
    if (!(std::fabs(denominator) > 0.0f))
        return {1.0f, 0.0f, 0.0f};
    const float v = (d11 * d20 - d01 * d21) / denominator;
    const float w = (d00 * d21 - d01 * d20) / denominator;
    return {1.0f - v - w, v, w};
}

TVec3 GroundNormalAt(float x, float y)
{
    // Heights are compared two units apart, which is why z is twice the step. Ground rising 1 per
    // unit of x gives (-2, 0, 2) before it is normalised.
    const float dx = GroundHeightAt(x + kNormalStep, y) - GroundHeightAt(x - kNormalStep, y);
    const float dy = GroundHeightAt(x, y + kNormalStep) - GroundHeightAt(x, y - kNormalStep);
    return Vec3NormalizedOr(TVec3{-dx, -dy, 2.0f * kNormalStep}, TVec3{0.0f, 0.0f, 1.0f});
}

namespace
{
// The point of a stuck particle on its triangle as the mesh stands now; false when the mesh or
// triangle is gone.
bool StuckPoint(const TParticleCold& particle, const TParticleMotion& motion, TVec3& out)
{
    if (!motion.stuckMesh || !motion.stuckIndices || particle.triangle < 0)
        return false;
    const std::vector<uint16_t>& indices = *motion.stuckIndices;
    const std::vector<TVec3>& positions = *motion.stuckMesh;
    // Triangle 2 uses indices 6 to 8. These and the positions they name are checked because the
    // mesh may have changed since the particle stuck.
    const size_t first = static_cast<size_t>(particle.triangle) * 3;
    if (first + 2 >= indices.size())
        return false;
    const size_t ia = indices[first], ib = indices[first + 1], ic = indices[first + 2];
    if (ia >= positions.size() || ib >= positions.size() || ic >= positions.size())
        return false;
    const TVec3& a = positions[ia];
    const TVec3& b = positions[ib];
    const TVec3& c = positions[ic];
    const TVec3 normal = Vec3NormalizedOr(Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a)), TVec3{0.0f, 0.0f, 1.0f});
    TVec3 point = Vec3Scale(a, particle.stuck.x);
    point = Vec3AddScaled(point, b, particle.stuck.y);
    point = Vec3AddScaled(point, c, particle.stuck.z);
    out = Vec3AddScaled(point, normal, kStickLift);
    return true;
}
} // namespace

bool MoveParticle(TParticle& particle, TVec3& velocity, TParticleCold& cold, const TPSysRunInfo& run,
                  const TPSysVisInfo& vis, CParticleVis& visual, const TParticleMotion& motion)
{
    TVec3 stuckAt;
    // A stuck particle just takes its triangle's place, with its velocity unused and the bounce
    // skipped.
    if (cold.mesh >= 0 && StuckPoint(cold, motion, stuckAt))
        particle.position = stuckAt;
    else
    {
        // A particle whose mesh went away falls free from where it stood.
        cold.mesh = -1;
        AccelerateAndMove(particle, velocity, Vec3Scale(run.acceleration, motion.dt), motion.dt);
        // Only a falling particle can bounce, so one rising from below the floor passes through
        // it.
        if (run.bounce && velocity.z < 0.0f)
        {
            float floor = run.bounceHeight;
            if (run.bounceHeightFloor)
            {
                // The floor flag alone bounces on the ground itself.
                const float offset = run.bounceHeight == kBounceNone ? 0.0f : run.bounceHeight;
                floor = GroundHeightAt(particle.position.x, particle.position.y) + offset;
            }
            if (particle.position.z < floor)
            {
                velocity.z = -velocity.z;
                velocity = Vec3Scale(velocity, run.bounceSpeedFactor);
                // A particle still fast enough is mirrored about the floor: at 9.7 under a floor
                // of 10 it goes to 10.3.
                if (velocity.z >= kRestSpeed)
                    particle.position.z = 2.0f * floor - particle.position.z;
                else
                {
                    // Horizontal speed is kept, so a resting particle may slide. Downward
                    // acceleration can bring it here again on later frames, and OnRest is then
                    // asked again.
                    velocity.z = 0.0f;
                    particle.position.z = floor;
                    if (vis.horizontalWhenStop)
                        cold.orientation = PORIENT_HORIZONTAL;
                    if (vis.alignPolyWhenStop)
                    {
                        // This comes second, so it wins over the horizontal orientation when both
                        // flags are set.
                        cold.orientation = PORIENT_POLYGON;
                        cold.normal = GroundNormalAt(particle.position.x, particle.position.y);
                    }
                    if (visual.OnRest(particle, cold))
                        return false;
                }
                // The turn applies after a bounce and after coming to rest, and it draws a random
                // number even when the angle range is 0.
                RotateVec2(velocity, DisplayRandom().NextSigned() * run.bounceAngleVar * 0.5f);
            }
        }
    }
    // Age is tested last, for stuck and free particles alike, so a dying particle has already
    // moved this frame.
    return WithinLifetime(cold, motion.nowMs);
}
