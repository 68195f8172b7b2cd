// The world device's order arrows: ribbons through the arrow shader from each ribbon's own kept
// buffers, and the direction arrows' shared shape in managed buffers, drawn through the
// direction-arrow shader. A device reset leaves both in place.
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/WorldVertexBuffer.h"

using namespace Platform;

namespace
{
// BuildDirArrowShape takes bare pointers, so the caller's arrays must hold exactly these counts.
// DrawDirArrow derives its triangles from them too: 15 / 3 = 5.
constexpr uint32_t kDirArrowVertices = 7;
constexpr uint32_t kDirArrowIndices = 15;
constexpr float kDirArrowDepthBias = -0.01f;

// Draws `triangles` indexed triangles from `firstIndex` of the bound buffers in the wrapper's
// technique, which reads its values from g_shaderGlobals.
void DrawWithShader(CShader& shader, int32_t technique, CRenderDevice& render, CRenderVertexBuffer* vertices,
                    uint32_t stride, CRenderIndexBuffer* indices, uint32_t vertexCount, uint32_t firstIndex,
                    uint32_t triangles)
{
    // The callers fill g_shaderGlobals before this call, since the technique takes its values from
    // there.
    shader.Activate(technique);
    // A technique that did not become active draws nothing, and there is then nothing to
    // deactivate.
    if (!shader.IsActive())
        return;
    // The draw runs only once both buffers are bound, and control reaches Deactivate whichever
    // step stops the chain.
    if (CheckDeviceCall(render.SetStreamSource(vertices, 0, stride), "SetStreamSource") &&
        CheckDeviceCall(render.SetIndices(indices), "SetIndices"))
        CheckDeviceCall(render.DrawIndexedPrimitive(EPrimitive::TriangleList, 0, 0, vertexCount, firstIndex, triangles),
                        "DrawIndexedPrimitive");
    shader.Deactivate();
}
} // namespace

void CGRWorldDevice3D::FillRibbon(std::unique_ptr<CGRWBuffer>& buffers, const TRibbonVertex* vertices,
                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount)
{
    // Ribbon vertices go without a fixed vertex format (the 0), unlike the ground meshes, which
    // pass kGroundFormat.
    FillKeptMesh(m_device, buffers, vertices, vertexCount, sizeof(TRibbonVertex), 0, indices, indexCount);
}

void CGRWorldDevice3D::DrawRibbon(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t firstIndex, uint32_t triangles,
                                  float width, uint32_t colour, int32_t technique)
{
    CRenderDevice* render = m_device.Render();
    CShader* shader = LoadedShader(m_graphics, SHADER_MOVEARROW);
    const auto& mesh = static_cast<const CKeptMeshBuffers&>(buffers);
    // Every reason to draw nothing is checked before the first state change, so this return has
    // nothing to put back.
    if (triangles == 0 || vertexCount == 0 || !render || !shader || !mesh.vb || !mesh.ib)
        return;
    g_shaderGlobals.colour = colour;
    g_shaderGlobals.paramA = width;
    // The depth test is off while the ribbon draws, so that nearer geometry does not hide it. The
    // old value is read back and restored because the caller may have set it either way.
    const uint32_t depthTest = render->GetRenderState(ERenderState::ZEnable);
    render->SetRenderState(ERenderState::ZEnable, 0);
    DrawWithShader(*shader, technique, *render, mesh.vb, sizeof(TRibbonVertex), mesh.ib, vertexCount, firstIndex,
                   triangles);
    render->SetRenderState(ERenderState::ZEnable, depthTest);
}

void CGRWorldDevice3D::BuildDirArrowShape(const TDirArrowVertex* vertices, const uint16_t* indices)
{
    if (!m_device.Render())
        return;
    // The direction arrows' shape: seven vertices and fifteen indices, released with the device.
    auto shape = std::make_unique<CStaticMeshBuffers>();
    // The new shape stays local until both buffers exist. If either fails, the unique_ptr drops it
    // and m_dirArrowShape keeps what it held before.
    if (m_device.CreateStaticVB(&shape->vb, kDirArrowVertices, sizeof(TDirArrowVertex), 0, vertices) != 0 ||
        m_device.CreateIndexBuffer16(&shape->ib, kDirArrowIndices, indices) != 0)
        return;
    m_dirArrowShape = std::move(shape);
}

void CGRWorldDevice3D::DrawDirArrow(const TMatrix4& world, float length, uint32_t colour, int32_t technique)
{
    CRenderDevice* render = m_device.Render();
    CShader* shader = LoadedShader(m_graphics, SHADER_DIRARROW);
    const auto* shape = static_cast<const CStaticMeshBuffers*>(m_dirArrowShape.get());
    // The shape is null until BuildDirArrowShape has succeeded once; until then no direction arrow
    // draws.
    if (!render || !shader || !shape)
        return;
    g_shaderGlobals.world = world;
    g_shaderGlobals.paramA = length;
    g_shaderGlobals.colour = colour;
    // Only depth writes are switched off here. The depth test stays as the caller left it, so
    // unlike a ribbon the arrow can be hidden by nearer geometry.
    const uint32_t depthWrite = render->GetRenderState(ERenderState::ZWriteEnable);
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    m_device.SetDepthBias(kDirArrowDepthBias);
    DrawWithShader(*shader, technique, *render, shape->vb, sizeof(TDirArrowVertex), shape->ib, kDirArrowVertices, 0,
                   kDirArrowIndices / 3);
    // The bias goes back to zero and not to an earlier value, while the depth write state gets
    // back what was read above.
    m_device.SetDepthBias(0.0f);
    render->SetRenderState(ERenderState::ZWriteEnable, depthWrite);
}
