// The world device's roads: the coarse quads and the strip slots in managed vertex buffers, the
// roads' own strip indices, and their draws through the roads shader with the road picture.
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/RoadsMesh.h"
#include "Graphics/World/WorldVertexBuffer.h"

#include <algorithm>

using namespace Platform;

namespace
{
// The buffer's creation and both draws take the stride from here; if they differed, the device
// would step through the vertices wrongly.
constexpr uint32_t kRoadStride = sizeof(TRoadVertex);
// The packed-snow track's colour, for a road picture that cannot be had.
constexpr uint32_t kPlainRoadColour = 0xFF9C9488u;
} // namespace

// An object comes back even with no device, a count of zero or a failed creation. `vertices` is
// filled in only on success (the device answers 0), and the draws test `vb` before they use it.
std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateRoadBuffer(const TRoadVertex* vertices, uint32_t count)
{
    auto buffers = std::make_unique<CStaticMeshBuffers>();
    if (m_device.Render() && count > 0 && m_device.CreateStaticVB(&buffers->vb, count, kRoadStride, 0, vertices) == 0)
        buffers->vertices = count;
    return buffers;
}

// Same contract as the vertex buffer. The indices are 16-bit and count from a strip's own first
// vertex, since DrawRoadStrip passes the strip's place as the base vertex.
std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateRoadStripIndices(const uint16_t* indices, uint32_t count)
{
    auto buffers = std::make_unique<CStaticMeshBuffers>();
    if (m_device.Render() && count > 0 && m_device.CreateIndexBuffer16(&buffers->ib, count, indices) == 0)
        buffers->indices = count;
    return buffers;
}

void CGRWorldDevice3D::ReserveRoadQuads(int32_t quads)
{
    if (m_device.Render() && quads > 0)
        m_graphics.ReserveScratchBuffer(quads);
}

// Opens the roads' drawing: BeginRoads, then the quad and strip draws, then EndRoads.
// `m_roadsShader` doubles as the sign that drawing is open, and both draws do nothing while it is
// null.
void CGRWorldDevice3D::BeginRoads(CTexture* texture)
{
    m_roadsShader = nullptr;
    CRenderDevice* render = m_device.Render();
    CShader* shader = LoadedShader(m_graphics, SHADER_ROADS);
    if (!render || !shader)
        return;
    CRenderTexture* picture =
        texture && texture->texture ? texture->texture : PlainPicture(m_plainRoad, kPlainRoadColour);
    m_device.SetSamplerFiltering(0, true);
    m_device.SetWrapAddressing(0);
    m_device.SetTexture(0, picture);
    m_device.SetWorldTransform(TRenderMatrix::Identity());
    // Depth writes stay off until EndRoads, so what is drawn later is not rejected against the
    // roads' own depth.
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    shader->Activate(TECH_DEFAULT);
    // The shader is kept only if its activation took hold. EndRoads is due even when it did not,
    // as the depth and texture states have already changed.
    if (shader->IsActive())
        m_roadsShader = shader;
}

void CGRWorldDevice3D::DrawRoadQuads(CGRWBuffer& vertices, uint32_t firstQuad, uint32_t quads)
{
    CRenderDevice* render = m_device.Render();
    auto& mesh = static_cast<CStaticMeshBuffers&>(vertices);
    // `render` needs no test of its own here: the shader is kept only after BeginRoads has found a
    // device.
    if (!m_roadsShader || !mesh.vb || quads == 0 ||
        !CheckDeviceCall(render->SetStreamSource(mesh.vb, 0, kRoadStride), "SetStreamSource") ||
        !CheckDeviceCall(render->SetIndices(m_graphics.SharedQuadIB()), "SetIndices"))
        return;
    // At least 1, because a step of zero would keep the loop below from ever ending.
    const auto capacity = static_cast<uint32_t>(std::max(1, m_graphics.SharedQuadCapacity()));
    for (uint32_t first = 0; first < quads; first += capacity)
    {
        // With 2500 quads, a capacity of 1000 and `firstQuad` 10, the batches hold 1000, 1000 and
        // 500 quads and start at vertices 40, 4040 and 8040.
        const uint32_t count = std::min(quads - first, capacity);
        CheckDeviceCall(render->DrawIndexedPrimitive(EPrimitive::TriangleList,
                                                     static_cast<int>(4 * (firstQuad + first)), 0, 4 * count, 0,
                                                     2 * count),
                        "DrawIndexedPrimitive");
    }
}

// Each point has two vertices, and each pair of neighbouring points makes two triangles, so fewer
// than two points draw nothing. Five points from point 3 mean base vertex 6, 10 vertices and 8
// triangles, read from the first 24 strip indices.
void CGRWorldDevice3D::DrawRoadStrip(CGRWBuffer& vertices, CGRWBuffer& indices, uint32_t firstPoint, uint32_t points)
{
    CRenderDevice* render = m_device.Render();
    auto& mesh = static_cast<CStaticMeshBuffers&>(vertices);
    auto& strip = static_cast<CStaticMeshBuffers&>(indices);
    if (!m_roadsShader || !mesh.vb || !strip.ib || points < 2 ||
        !CheckDeviceCall(render->SetStreamSource(mesh.vb, 0, kRoadStride), "SetStreamSource") ||
        !CheckDeviceCall(render->SetIndices(strip.ib), "SetIndices"))
        return;
    CheckDeviceCall(render->DrawIndexedPrimitive(EPrimitive::TriangleList, static_cast<int>(2 * firstPoint), 0,
                                                 2 * points, 0, 2 * (points - 1)),
                    "DrawIndexedPrimitive");
}

// Puts the states back whether or not BeginRoads got as far as the shader; without it, depth
// writes would stay off for whatever is drawn next.
void CGRWorldDevice3D::EndRoads()
{
    if (m_roadsShader && m_roadsShader->IsActive())
        m_roadsShader->Deactivate();
    m_roadsShader = nullptr;
    m_device.SetTexture(0, nullptr);
    if (CRenderDevice* render = m_device.Render())
        render->SetRenderState(ERenderState::ZWriteEnable, 1);
}
