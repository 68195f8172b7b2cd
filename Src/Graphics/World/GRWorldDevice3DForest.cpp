// The world device's forests: the trees' one dynamic default-pool vertex buffer (a reset
// releases it; the forest writes it again once it is made anew), and its draws with the "Forest"
// shader in pieces the device can take, the "TREES" block's picture on stage 0.
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/ForestWindow.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/WorldVertexBuffer.h"

#include <algorithm>
#include <cstring>

using namespace Platform;

namespace
{
constexpr uint32_t kForestStride = sizeof(TForestVertex);
// Alpha testing keeps the texels the shader did not cut away.
constexpr uint32_t kForestAlphaRef = 8;

class CForestBuffer final : public CGRWBuffer
{
public:
    CForestBuffer(CDevice3D& device, uint32_t vertices) : vertexBuffer(device, vertices * kForestStride, 0)
    {
        vertexBuffer.Create();
    }
    CWorldVertexBuffer vertexBuffer;
};
} // namespace

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateForestBuffer(uint32_t vertices)
{
    return std::make_unique<CForestBuffer>(m_device, vertices);
}

bool CGRWorldDevice3D::RestoreForestBuffer(CGRWBuffer& buffer)
{
    CWorldVertexBuffer& vb = static_cast<CForestBuffer&>(buffer).vertexBuffer;
    return !vb.vb && vb.Create();
}

void CGRWorldDevice3D::WriteForestVertices(CGRWBuffer& buffer, uint32_t first, const TForestVertex* vertices,
                                           uint32_t count)
{
    static_cast<CForestBuffer&>(buffer).vertexBuffer.Write(first * kForestStride, vertices, count * kForestStride);
}

void CGRWorldDevice3D::DrawForest(CGRWBuffer& buffer, const TForestDrawSetup& setup)
{
    CWorldVertexBuffer& vb = static_cast<CForestBuffer&>(buffer).vertexBuffer;
    CRenderDevice* render = m_device.Render();
    CShader* shader = LoadedShader(m_graphics, SHADER_FOREST);
    if (setup.vertices < 3 || !vb.vb || !render || !shader)
        return;
    if (TTexBlock* trees = setup.trees; trees && !trees->texture)
        trees->LoadTexture(m_device);
    // Without the pictures there is nothing to cut the trees out of.
    if (!setup.trees || !setup.trees->texture)
        return;
    TShaderScene& scene = m_graphics.Shaders()->scene;
    std::copy_n(setup.window, 4, scene.forestWindow);
    std::memcpy(scene.forestTreeRects, setup.treeRects, sizeof(scene.forestTreeRects));
    m_device.SetTexture(0, setup.trees->texture);
    m_device.SetSamplerFiltering(0, true);
    m_device.SetClampAddressing(0);
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    render->SetRenderState(ERenderState::AlphaTestEnable, 1);
    render->SetRenderState(ERenderState::AlphaRef, kForestAlphaRef);
    m_device.SetDepthBias(setup.depthBias);
    if (m_device.BindStream(TRenderMatrix::Identity(), vb.vb, kForestStride, 0) == 0)
    {
        shader->Activate(setup.technique);
        const uint32_t most = std::max<uint32_t>(m_device.MaxPrimitiveCount(), 1);
        const uint32_t triangles = setup.vertices / 3;
        for (uint32_t done = 0; done < triangles;)
        {
            const uint32_t piece = std::min(most, triangles - done);
            CheckDeviceCall(render->DrawPrimitive(EPrimitive::TriangleList, done * 3, piece), "DrawPrimitive");
            done += piece;
        }
        if (shader->IsActive())
            shader->Deactivate();
    }
    m_device.SetDepthBias(0.0f);
    render->SetRenderState(ERenderState::AlphaTestEnable, 0);
    render->SetRenderState(ERenderState::ZWriteEnable, 1);
    m_device.SetTexture(0, nullptr);
    m_device.SetWrapAddressing(0);
}
