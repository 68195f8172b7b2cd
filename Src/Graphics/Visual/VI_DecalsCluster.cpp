#include "Graphics/Visual/VI_DecalsCluster.h"

#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"

#include <cmath>

namespace
{
// Birth times after the cluster's creation fit 14 bits of fifths of a second (red and the low
// six bits of blue); lifetimes fit 10 bits (green and the two high bits of blue).
constexpr uint32_t kMaxBirthUnits = 16383;
constexpr uint32_t kMaxLifeUnits = 1023;

// trunc(v) held within 0..max; a value that is not a number counts as 0.
uint32_t TruncWithin(float v, uint32_t max)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= static_cast<float>(max))
        return max;
    return static_cast<uint32_t>(v);
}

// The lifetime a decal is given: at most what its packed diffuse can hold (none when it is
// not a number).
float HeldLifetime(float lifetime)
{
    if (std::isnan(lifetime))
        return 0.0f;
    return lifetime < kDecalLongestLifetime ? lifetime : kDecalLongestLifetime;
}
} // namespace

uint32_t PackDecalDiffuse(float birthTime, float lifetime, float alpha, float creationTime)
{
    const uint32_t t1 = TruncWithin((birthTime - creationTime) * 5.0f, kMaxBirthUnits);
    const uint32_t t2 = TruncWithin(HeldLifetime(lifetime) * 5.0f, kMaxLifeUnits);
    const uint32_t a = TruncWithin(alpha * 255.0f, 255);
    const uint32_t blue = (t1 >> 8) | ((t2 >> 8) << 6);
    return (a << 24) | ((t1 & 0xFF) << 16) | ((t2 & 0xFF) << 8) | blue;
}

CVI_DecalsCluster::CVI_DecalsCluster() = default;

CVI_DecalsCluster::~CVI_DecalsCluster() = default;

int CVI_DecalsCluster::InitCluster(int32_t layerValue, int32_t secondValue)
{
    layer = layerValue;
    second = secondValue;
    m_count = m_firstLive = 0;
    m_farthest2 = 0.0f;
    m_creationTime = g_worldClock.realSeconds;
    m_drawRequested = 0;
    gridMode = GRID_SEVERAL;
    m_vertices.clear();
    m_vertices.reserve(size_t{kCapacity} * 4);
    m_expiry.clear();
    m_expiry.reserve(kCapacity);
    RecreateBuffer();
    return 0;
}

void CVI_DecalsCluster::RecreateBuffer()
{
    m_buffer = g_pGRWorld ? g_pGRWorld->Device().CreateDecalBuffer(kCapacity) : nullptr;
    m_uploaded = m_firstLive;
}

void CVI_DecalsCluster::AddDecal(const TDecalRecord& decal)
{
    // A full cluster drops the decal rather than write past its arrays.
    if (m_count >= kCapacity)
        return;
    const uint32_t diffuse = PackDecalDiffuse(decal.birthTime, decal.lifetime, decal.alpha, m_creationTime);
    for (int k = 0; k < 4; ++k)
    {
        const TVec3& c = decal.corners[k];
        m_vertices.push_back({c.x, c.y, c.z, diffuse, decal.uv[k][0], decal.uv[k][1]});
    }
    m_expiry.push_back(decal.birthTime + HeldLifetime(decal.lifetime));
    if (m_count == 0)
        SetPosition(decal.corners[0]);
    else
    {
        const TVec3& c = decal.corners[0];
        const float dx = c.x - position.x, dy = c.y - position.y, dz = c.z - position.z;
        const float distance2 = dx * dx + dy * dy + dz * dz;
        if (distance2 > m_farthest2)
        {
            m_farthest2 = distance2;
            radius = std::sqrt(distance2);
            UpdateGridCells();
        }
    }
    ++m_count;
}

void CVI_DecalsCluster::Draw()
{
    m_drawRequested = 0;
    if (!g_pGRWorld)
        return;
    CGRWorldDevice& device = g_pGRWorld->Device();
    if (!m_buffer)
        RecreateBuffer();
    else if (device.RestoreDecalBuffer(*m_buffer))
        m_uploaded = m_firstLive;
    if (!m_buffer)
        return;
    while (m_firstLive < m_count && g_worldClock.realSeconds > m_expiry[m_firstLive])
        ++m_firstLive;
    // Decals that expired before they were ever uploaded need no copy.
    if (m_uploaded < m_firstLive)
        m_uploaded = m_firstLive;
    if (m_count > m_uploaded)
    {
        device.UploadDecals(*m_buffer, &m_vertices[size_t{m_uploaded} * 4], m_uploaded, m_count - m_uploaded);
        m_uploaded = m_count;
    }
    if (m_count > m_firstLive)
        device.DrawDecals(*m_buffer, m_firstLive, m_count - m_firstLive, m_creationTime);
}

void CVI_DecalsCluster::Update()
{
    m_drawRequested = 1;
}

bool CVI_DecalsCluster::Accepts(float expiry) const
{
    return m_count < kCapacity && expiry - m_creationTime <= kTimeWindow;
}
