/*
 * Lays a flat ring of vertices around a centre and draws it through the world device, doing the
 * work again only after a change. The setters clear m_built, PrepareRender then calls
 * BuildVertices, and that marks the mesh stale so that the device copy is refreshed. The indices
 * depend on the segment count alone and are made by BuildIndices, which ResetGeometry calls, so
 * ResetGeometry, SetSegments or Load has to run before an area can show anything.
 */
#include "Graphics/Visual/VI_Area.h"

#include "Base/RecordStream.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureRef.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kDecalFolder = "DATA/GRAPHICS/DECALS/";

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The segment count a description or a setter gives, held to what the indices can reach.
uint32_t HeldSegments(uint32_t segments)
{
    // At the upper limit there are 65,534 vertices, the last numbered 65,533, which 16 bits still
    // hold. The lower limit keeps the angle step in BuildVertices from dividing by zero.
    return std::clamp<uint32_t>(segments, 1, CVI_Area::kMaxSegments);
}
} // namespace

void BuildRingIndices(uint32_t segments, std::vector<uint16_t>& out)
{
    const uint32_t count = segments * 2;
    out.resize(size_t{segments} * 6);
    for (uint32_t i = 0; i < segments; ++i)
    {
        const uint32_t inner = 2 * i, outer = 2 * i + 1;
        // The remainder closes the ring: with 3 segments, the last one has points 4 and 5, and its
        // next points 6 and 7 become 0 and 1.
        const uint32_t nextInner = (2 * i + 2) % count, nextOuter = (2 * i + 3) % count;
        uint16_t* tri = &out[size_t{i} * 6];
        tri[0] = static_cast<uint16_t>(inner);
        tri[1] = static_cast<uint16_t>(outer);
        tri[2] = static_cast<uint16_t>(nextOuter);
        tri[3] = static_cast<uint16_t>(inner);
        tri[4] = static_cast<uint16_t>(nextOuter);
        tri[5] = static_cast<uint16_t>(nextInner);
    }
}

CVI_Area::CVI_Area()
{
    typeCode = VT_AREA;
    radius = 2500.0f;
}

CVI_Area::~CVI_Area()
{
    ReleaseTextureRef(m_texture);
}

void CVI_Area::SetSegments(uint32_t segments)
{
    m_segments = HeldSegments(segments);
    ResetGeometry();
}

int CVI_Area::ResetGeometry()
{
    // The vertices are only sized and zeroed here; clearing m_built leaves their real places to
    // the next PrepareRender.
    flagB = 0;
    world = kIdentityMatrix;
    m_vertices.assign(size_t{m_segments} * 2, TGroundVertex{});
    BuildIndices();
    m_built = 0;
    m_mesh.MarkStale();
    return 0;
}

void CVI_Area::BuildIndices()
{
    BuildRingIndices(m_segments, m_indices);
}

void CVI_Area::BuildVertices()
{
    const float full = radius;
    // m_currentRadius is the ring's width, not a radius: 2,500 with a width of 120 puts the inner
    // points at 2,380 and makes k 0.952. A width equal to the radius puts them all on the centre,
    // which gives a full disc.
    const float innerRadius = full - m_currentRadius;
    const float k = full > 0.0f ? innerRadius / full : 0.0f;
    // Sine and cosine are taken once for one step, 11.25 degrees with 32 segments, and the loop
    // turns (c, s) by that step each time.
    const float step = 6.2831855f / static_cast<float>(m_segments);
    const float turnCos = std::cos(step), turnSin = std::sin(step);
    const float floatHeight = position.z + kFloatHeight;
    m_vertices.resize(size_t{m_segments} * 2);
    float c = 1.0f, s = 0.0f;
    for (uint32_t i = 0; i < m_segments; ++i)
    {
        TGroundVertex& inner = m_vertices[size_t{i} * 2];
        TGroundVertex& outer = m_vertices[size_t{i} * 2 + 1];
        // Picture coordinates run from 0 to 1 with the centre at 0.5, and k shrinks the inner ones
        // to match their radius. The clamp catches rounding that builds up over the repeated
        // turns.
        inner = {position.x + innerRadius * c, position.y + innerRadius * s, floatHeight, Clamp01(0.5f * c * k + 0.5f),
                 Clamp01(0.5f * s * k + 0.5f)};
        outer = {position.x + full * c, position.y + full * s, floatHeight, Clamp01(0.5f * c + 0.5f),
                 Clamp01(0.5f * s + 0.5f)};
        if (followGround)
        {
            inner.z = GroundHeightAt(inner.x, inner.y);
            outer.z = GroundHeightAt(outer.x, outer.y);
        }
        // The new cosine waits in a local because the sine's line still needs the old one.
        const float turned = c * turnCos - s * turnSin;
        s = s * turnCos + c * turnSin;
        c = turned;
    }
    m_built = 1;
    m_mesh.MarkStale();
}

int CVI_Area::SetTexture(const char* name)
{
    // Released before the name is looked at, so even a call that returns 1 has given up the old
    // picture.
    ReleaseTextureRef(m_texture);
    if (!name || !*name)
        return 0;
    CTextureList* textures = g_pGraphicsMgr ? g_pGraphicsMgr->Textures() : nullptr;
    if (!textures)
        return 1;
    m_texture = textures->LoadTexture(kDecalFolder, name, TEXKIND_FILE);
    return 0;
}

void CVI_Area::SetPosition2D(const TVec2& centre)
{
    SetPosition(TVec3{centre.x, centre.y, GroundHeightAt(centre.x, centre.y)});
    m_built = 0;
}

void CVI_Area::SetRadius(float r)
{
    m_built = 0;
    radius = r;
    // The width is lowered but not restored: a radius of 50 cuts a width of 120 to 50, and it
    // stays 50 when the radius grows again.
    if (m_currentRadius > r)
        m_currentRadius = r;
}

void CVI_Area::SetCurrentRadius(float r)
{
    m_built = 0;
    m_currentRadius = std::min(r, radius);
}

void CVI_Area::PrepareRender()
{
    CVisual::PrepareRender();
    // Rebuilding comes before the visibility test, so a hidden area is also brought up to date.
    if (!m_built)
        BuildVertices();
    if (!visible || !g_pGRWorld)
        return;
    // Only the alpha byte is faded: 255 at a fade of 0.5 gives 127.5, cut to 127. The clamp keeps
    // the result within its byte.
    const float fadeAlpha = static_cast<float>(colour >> 24) * Clamp01(fade.value);
    const uint32_t shown = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(fadeAlpha) << 24);
    CGRWorldDevice& device = g_pGRWorld->Device();
    const auto vertexCount = static_cast<uint32_t>(m_vertices.size());
    const auto indexCount = static_cast<uint32_t>(m_indices.size());
    CGRWBuffer* buffers =
        m_mesh.Ready([&](std::unique_ptr<CGRWBuffer>& slot)
                     { device.FillGroundMesh(slot, m_vertices.data(), vertexCount, m_indices.data(), indexCount); });
    if (buffers)
        device.DrawGroundMesh(*buffers, vertexCount, indexCount, m_texture, shown, kDepthBias);
}

void CVI_Area::GetBounds(float out[6]) const
{
    // The first three values are the lowest corner and the last three the sizes, so the top is at
    // position.z - 200 + 200.
    out[0] = position.x - radius;
    out[1] = position.y - radius;
    out[2] = position.z - 200.0f;
    out[3] = 2.0f * radius;
    out[4] = 2.0f * radius;
    out[5] = 200.0f;
}

void CVI_Area::Save(IRecordStream& stream)
{
    stream.WriteMarker();
    SaveTextureRef(stream, m_texture);
    stream.WriteU32(colour);
    stream.WriteF32(position.x);
    stream.WriteF32(position.y);
    stream.WriteF32(radius);
    stream.WriteF32(m_currentRadius);
    stream.WriteU8(followGround);
    stream.WriteU32(m_segments);
    stream.WriteMarker();
}

void CVI_Area::Load(IRecordStream& stream)
{
    stream.ReadMarker();
    if (!LoadTextureRef(stream, m_texture))
        return;
    // The fields go into locals in the order Save wrote them, and are applied only once the whole
    // record has been read and checked.
    const uint32_t savedColour = stream.ReadU32();
    const float x = stream.ReadF32();
    const float y = stream.ReadF32();
    const float full = stream.ReadF32();
    const float width = stream.ReadF32();
    const uint8_t follow = stream.ReadU8();
    const uint32_t segments = stream.ReadU32();
    stream.ReadMarker();
    if (stream.Failed())
        return;
    const bool sound = std::isfinite(x) && std::isfinite(y) && std::isfinite(full) && full >= 0.0f &&
                       std::isfinite(width) && width >= 0.0f && follow <= 1 && segments >= 1 &&
                       segments <= kMaxSegments;
    if (!sound)
    {
        stream.MarkFailed();
        return;
    }
    m_segments = segments;
    ResetGeometry();
    colour = savedColour;
    followGround = follow;
    SetPosition2D(TVec2{x, y});
    // The radius goes first because SetCurrentRadius caps the width by it; a saved width above the
    // radius is lowered, not refused.
    SetRadius(full);
    SetCurrentRadius(width);
    m_built = 0;
}
