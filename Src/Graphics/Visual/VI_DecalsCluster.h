// A cluster of ground decals (`CVI_DecalsCluster`): up to 16,384 flat marks (tracks, scorch
// marks, craters) left by particles that came to rest, kept as one appended vertex array and
// drawn with one call of the decals shader, which fades each decal from its packed birth time
// and lifetime. Decals are never rewritten: new ones are uploaded, expired ones skipped from the
// front. The particle decal store fills clusters within their capacity and time window. Main
// thread only.
#pragma once

#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGRWBuffer;

// One decal as the particle code hands it over.
struct TDecalRecord
{
    TVec3 corners[4];
    float uv[4][2] = {};
    float birthTime = 0.0f; // seconds on the game's real-time clock
    float lifetime = 0.0f;  // seconds
    float extra = 0.0f;
    float alpha = 1.0f; // 0..1
};

class CVI_DecalsCluster final : public CVisual
{
public:
    static constexpr uint32_t kCapacity = 16384;
    // The time window after the cluster's creation within which its decals must expire.
    static constexpr float kTimeWindow = 3276.6f;

    CVI_DecalsCluster();
    ~CVI_DecalsCluster() override;

    // Counts 0, creation time = now, grid mode several cells, the device buffer; 0.
    int InitCluster(int32_t layer, int32_t second);
    // Makes the device buffer again after a reset and uploads every live decal again.
    void RecreateBuffer();
    // Appends a decal (the caller keeps within capacity and window; a full cluster drops it);
    // grows the cluster's reach. Lifetimes above 204.6 s are held to it.
    void AddDecal(const TDecalRecord& decal);
    // Skips expired decals, uploads new ones and draws the live ones.
    void Draw();
    // The per-frame update of a listed cluster: asks for its draw.
    void Update() override;
    void PrepareRender() override {}

    // Whether a decal of that expiry fits (count below capacity, expiry within the window).
    bool Accepts(float expiry) const;
    uint32_t Count() const { return m_count; }
    uint32_t FirstLive() const { return m_firstLive; }
    uint32_t LiveCount() const { return m_count - m_firstLive; }
    float CreationTime() const { return m_creationTime; }
    bool DrawRequested() const { return m_drawRequested != 0; }
    const std::vector<TSpriteVertex>& Vertices() const { return m_vertices; }

    int32_t layer = 0, second = 0;

private:
    std::unique_ptr<CGRWBuffer> m_buffer;
    std::vector<TSpriteVertex> m_vertices; // four a decal
    std::vector<float> m_expiry;
    uint32_t m_count = 0, m_firstLive = 0, m_uploaded = 0;
    float m_farthest2 = 0.0f;
    float m_creationTime = 0.0f;
    uint8_t m_drawRequested = 0;
};

// The longest lifetime a decal's packed diffuse holds: 1,023 fifths of a second. A decal meant to
// last longer fades out at this age.
inline constexpr float kDecalLongestLifetime = 204.6f;

// The packed diffuse of a decal: alpha byte, birth and lifetime in 0.2 s units split over red,
// green and the two high bit pairs of blue.
uint32_t PackDecalDiffuse(float birthTime, float lifetime, float alpha, float creationTime);
