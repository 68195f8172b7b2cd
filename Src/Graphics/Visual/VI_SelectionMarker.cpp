/*
 * Lays a textured disc on the ground under a unit that is looked up by node id through
 * g_pMarkerTargets. PrepareRender repeats the lookup on each call, picks the colour, has
 * BuildRingAt lay out the vertices and then refills the device buffers and draws. BuildRing does
 * the same layout without drawing. The unit is not kept between calls; only its id is. Init lets
 * go of the texture, so LoadTexture has to come after it.
 */
#include "Graphics/Visual/VI_SelectionMarker.h"

#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureRef.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"

#include <cmath>

// While this is null the marker finds no unit and draws nothing.
CMarkerTargets* g_pMarkerTargets = nullptr;

namespace
{
// The pulse of the ring's size over twenty ticks.
constexpr float kPulse[20] = {0.8f, 0.8f, 0.8f, 0.7f, 0.7f, 0.6f, 0.5f, 0.3f, 0.2f, 0.2f,
                              0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.5f, 0.6f, 0.7f, 0.7f};
// Formation colours by the low two bits of the formation's node id.
constexpr uint32_t kFormationColours[4] = {0xD89E4E44u, 0xD844A844u, 0xD8444E9Eu, 0xD88F9944u};
// One thirty-second of a full turn in radians; it has to change together with kSegments.
constexpr float kAngleStep = 0.19634954f;
// How far below the unit the ring's centre lies.
constexpr float kSink = 15.0f;

bool IsFormation(int32_t kind)
{
    return kind == MARKER_DIVISION || kind == MARKER_REGIMENT || kind == MARKER_BATTALION;
}
} // namespace

CVI_SelectionMarker::CVI_SelectionMarker()
{
    typeCode = VT_SELECTION_MARKER;
}

CVI_SelectionMarker::~CVI_SelectionMarker()
{
    ReleaseTextureRef(m_texture);
}

int CVI_SelectionMarker::Init()
{
    typeCode = VT_SELECTION_MARKER;
    radius = 100.0f;
    m_target = -1;
    colour = m_shownColour = kDefaultColour;
    visible = 0;
    flagB = 0;
    world = kIdentityMatrix;
    m_vertices.assign(kVertexCount, TGroundVertex{});
    BuildRingIndices(kSegments, m_indices);
    ReleaseTextureRef(m_texture);
    return 0;
}

int CVI_SelectionMarker::LoadTexture()
{
    ReleaseTextureRef(m_texture);
    CTextureList* textures = g_pGraphicsMgr ? g_pGraphicsMgr->Textures() : nullptr;
    if (!textures)
        return 1;
    m_texture = textures->LoadTexture("DATA/GRAPHICS/DECALS/", kTextureName, TEXKIND_FILE);
    return 0;
}

void CVI_SelectionMarker::SetTarget(int32_t nodeId)
{
    m_target = nodeId;
    visible = nodeId != -1 ? 1 : 0;
}

void CVI_SelectionMarker::SetScale(float factor)
{
    scale = factor;
}

float CVI_SelectionMarker::BaseRadius(const TMarkerTarget& unit)
{
    if (unit.kind != MARKER_BATTALION)
        return 325.0f;
    // A battalion without a full strength (or with none left) shows at its least size.
    const float ratio = unit.fullStrength > 0 && unit.strength > 0
                            ? static_cast<float>(unit.strength) / static_cast<float>(unit.fullStrength)
                            : 0.0f;
    // Both strengths must be positive, which keeps out a division by zero and the root of a
    // negative ratio. At 25 of 100 the root is 0.5 and the radius 212.5. A strength above full is
    // not capped.
    return std::sqrt(ratio) * 225.0f + 100.0f;
}

uint32_t CVI_SelectionMarker::ColourFor(const TMarkerTarget& unit, int32_t nodeId, uint32_t fallback, float opacity)
{
    uint32_t chosen = fallback;
    if (IsFormation(unit.kind))
    {
        // Battalions of one parent share its colour: parent id 6 gives 6 & 3 = 2, the third entry.
        // The unsigned cast keeps the index within 0 to 3 for negative ids too.
        const int32_t formation = unit.kind == MARKER_BATTALION && unit.parentId != -1 ? unit.parentId : nodeId;
        chosen = kFormationColours[static_cast<uint32_t>(formation) & 3u];
    }
    // Opacity is held to 0..1, and NaN fails the first comparison and becomes 0. An alpha of 0xD8
    // (216) at opacity 0.5 becomes 108.
    const float held = opacity > 0.0f ? (opacity < 1.0f ? opacity : 1.0f) : 0.0f;
    const auto alphaByte = static_cast<uint32_t>(static_cast<float>(chosen >> 24) * held);
    return (chosen & 0x00FFFFFFu) | (alphaByte << 24);
}

bool CVI_SelectionMarker::BuildRing()
{
    const TMarkerTarget* unit = g_pMarkerTargets && m_target != -1 ? g_pMarkerTargets->Find(m_target) : nullptr;
    if (!unit)
        return false;
    BuildRingAt(*unit);
    return true;
}

void CVI_SelectionMarker::BuildRingAt(const TMarkerTarget& unit)
{
    // This comes first because the ring below is laid around position. The sink affects only the
    // visual's own position, as the vertices take their heights from the ground.
    SetPosition(TVec3{unit.position.x, unit.position.y, unit.position.z - kSink});
    const float sizeFactor = g_pGRWorld ? g_pGRWorld->Camera().ZoomScale() : 1.0f;
    SetScale(sizeFactor);
    const float pulse = kPulse[g_worldClock.tick % 20];
    // At a size factor of 1 a unit of base radius 325 swings between 448.5 (pulse 0.8) and about
    // 369 (pulse 0.1).
    const float size = (pulse * 0.35f + 1.1f) * BaseRadius(unit) * sizeFactor;
    const float centreHeight = GroundHeightAt(position.x, position.y);
    m_vertices.resize(kVertexCount);
    for (uint32_t i = 0; i < kSegments; ++i)
    {
        const float angle = kAngleStep * static_cast<float>(i);
        const float c = std::cos(angle), s = std::sin(angle);
        const float x = position.x + size * c, y = position.y + size * s;
        // Vertices go in pairs, the centre at even indices and the rim at odd ones. Segment 8 is a
        // quarter turn, so its rim vertex has texture coordinates (0.5, 1).
        m_vertices[2 * i] = {position.x, position.y, centreHeight, 0.5f, 0.5f};
        m_vertices[2 * i + 1] = {x, y, GroundHeightAt(x, y), 0.5f * c + 0.5f, 0.5f * s + 0.5f};
    }
    BuildRingIndices(kSegments, m_indices);
    // The vertices have changed, so what the device buffers hold is out of date.
    m_mesh.MarkStale();
}

void CVI_SelectionMarker::PrepareRender()
{
    if (m_target == -1)
    {
        visible = 0;
        return;
    }
    CVisual::PrepareRender();
    const TMarkerTarget* unit = g_pMarkerTargets ? g_pMarkerTargets->Find(m_target) : nullptr;
    // The target id is kept, so drawing resumes if a later lookup finds the unit again.
    if (!unit)
        return;
    // The result goes into m_shownColour and not back into colour; otherwise the opacity would be
    // multiplied in again at each draw.
    m_shownColour = ColourFor(*unit, m_target, colour, opacity);
    BuildRingAt(*unit);
    if (!g_pGRWorld)
        return;
    CGRWorldDevice& device = g_pGRWorld->Device();
    CGRWBuffer* buffers =
        m_mesh.Ready([&](std::unique_ptr<CGRWBuffer>& slot)
                     { device.FillGroundMesh(slot, m_vertices.data(), kVertexCount, m_indices.data(), kIndexCount); });
    if (buffers)
        device.DrawGroundMesh(*buffers, kVertexCount, kIndexCount, m_texture, m_shownColour, kDepthBias);
}
