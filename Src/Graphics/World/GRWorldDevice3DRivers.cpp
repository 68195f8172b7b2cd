// The world device's rivers: each river's static mesh in managed buffers and its draw with the
// rivers shader, the river's picture wrapping along the flow on stage 0 (a 1 x 1 picture of dark
// water when it has none: the device samples an unbound stage as black).
#include "Graphics/Device3D.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/River.h"
#include "Graphics/World/WorldVertexBuffer.h"

using namespace Platform;

namespace
{
constexpr uint32_t kPlainWater = 0xFF26343Cu;
} // namespace

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateRiverBuffers(const TRiverVertex* vertices, uint32_t vertexCount,
                                                                 const uint16_t* indices, uint32_t indexCount)
{
    return MakeStaticMesh(m_device, vertices, vertexCount, sizeof(TRiverVertex), 0, indices, indexCount);
}

void CGRWorldDevice3D::DrawRiver(CGRWBuffer& buffers, CTexture* picture, uint32_t vertexCount, uint32_t triangles)
{
    auto& mesh = static_cast<CStaticMeshBuffers&>(buffers);
    CShader* shader = LoadedShader(m_graphics, SHADER_RIVERS);
    if (!mesh.vb || !m_device.Render() || !shader || triangles == 0)
        return;
    // The declaration the shader sets after the stream gives the layout; the scroll goes in with
    // the object values.
    if (m_device.BindStream(TRenderMatrix::Identity(), mesh.vb, sizeof(TRiverVertex), 0) ||
        !CheckDeviceCall(m_device.Render()->SetIndices(mesh.ib), "SetIndices"))
        return;
    m_device.SetSamplerFiltering(0, true);
    m_device.SetWrapAddressing(0);
    m_device.SetTexture(0, picture && picture->texture ? picture->texture : PlainPicture(m_riverStage, kPlainWater));
    shader->Activate(TECH_DEFAULT);
    CheckDeviceCall(m_device.Render()->DrawIndexedPrimitive(EPrimitive::TriangleList, 0, 0, vertexCount, 0, triangles),
                    "DrawIndexedPrimitive");
    if (shader->IsActive())
        shader->Deactivate();
    m_device.SetTexture(0, nullptr);
}
