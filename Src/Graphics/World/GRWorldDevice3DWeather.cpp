// The world device's weather: the screen quad in a static buffer, drawn through the shared quad
// indices with the weather shader over the whole picture.
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Graphics/World/FXWeather.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/WorldVertexBuffer.h"

#include <algorithm>

using namespace Platform;

namespace
{
constexpr uint32_t kQuadFormat = kVfXYZ | kVfTex1;

bool Loaded(const CTexture* picture)
{
    return picture && picture->texture;
}
} // namespace

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateScreenQuad(const TGroundVertex* corners)
{
    if (!m_device.Render())
        return nullptr;
    auto quad = std::make_unique<CStaticMeshBuffers>();
    if (m_device.CreateStaticVB(&quad->vb, 4, sizeof(TGroundVertex), kQuadFormat, corners))
        return nullptr;
    quad->vertices = 4;
    return quad;
}

void CGRWorldDevice3D::DrawWeather(CGRWBuffer& quad, CTexture* picture, CTexture* patches, const TWeatherParams& params,
                                   int32_t technique)
{
    auto& mesh = static_cast<CStaticMeshBuffers&>(quad);
    CShader* shader = LoadedShader(m_graphics, SHADER_WEATHER);
    // The quad's corners are already on the screen: only the weather shader places them.
    if (!mesh.vb || !m_device.Render() || !shader || !shader->Technique(technique) || !Loaded(picture) ||
        !Loaded(patches))
        return;
    CRenderTexture* stages[2] = {picture->texture, patches->texture};
    for (int stage = 0; stage < 2; ++stage)
    {
        m_device.SetSamplerFiltering(stage, true);
        m_device.SetWrapAddressing(stage);
        m_device.SetTexture(stage, stages[stage]);
    }
    TShaderGlobals& globals = g_shaderGlobals;
    std::copy_n(params.uvA, 2, globals.uvShift1);
    std::copy_n(params.uvB, 2, globals.uvShift2);
    globals.alpha = params.alpha;
    m_device.SetWorldTransform(TRenderMatrix::Identity());
    shader->Activate(technique);
    m_graphics.DrawQuads(mesh.vb, sizeof(TGroundVertex), 1, kQuadFormat);
    shader->Deactivate();
    m_device.SetTexture(0, nullptr);
    m_device.SetTexture(1, nullptr);
}
