// The world device's ground marks: area and marker meshes drawn from their own kept buffers with
// the generic shader, and the decal clusters' dynamic buffers, appended to and drawn with the
// decals shader through the shared quad indices.
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Texture.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/WorldClock.h"
#include "Graphics/World/WorldVertexBuffer.h"

using namespace Platform;

namespace
{
// Ground vertices have no colour of their own; the colour of the whole mesh goes through
// g_shaderGlobals. Decal vertices carry a diffuse colour each.
constexpr uint32_t kGroundFormat = kVfXYZ | kVfTex1;
constexpr uint32_t kDecalFormat = kVfXYZ | kVfDiffuse | kVfTex1;
// A decal is four corners, and this converts decal positions and counts to bytes for the buffer's
// size and its writes.
constexpr uint32_t kDecalBytes = 4 * static_cast<uint32_t>(sizeof(TSpriteVertex));

class CDecalBuffer final : public CGRWBuffer
{
public:
    CDecalBuffer(CDevice3D& device, uint32_t decals) : vertexBuffer(device, decals * kDecalBytes, kDecalFormat)
    {
        // Made at once, because UploadDecals writes parts into a buffer that must already exist.
        vertexBuffer.Create();
    }
    CWorldVertexBuffer vertexBuffer;
};
} // namespace

void CGRWorldDevice3D::FillGroundMesh(std::unique_ptr<CGRWBuffer>& buffers, const TGroundVertex* vertices,
                                      uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount)
{
    FillKeptMesh(m_device, buffers, vertices, vertexCount, sizeof(TGroundVertex), kGroundFormat, indices, indexCount);
}

void CGRWorldDevice3D::DrawGroundMesh(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t indexCount, CTexture* texture,
                                      uint32_t colour, float depthBias)
{
    // A missing texture is passed on as null, and the mesh then draws in its plain colour.
    DrawGroundTriangles(buffers, vertexCount, indexCount, texture ? texture->texture : nullptr, colour, depthBias,
                        true);
}

void CGRWorldDevice3D::DrawOverlayQuad(TTexEntry& picture, const TRectF& rect, float z)
{
    TTexBlock* block = picture.block;
    if (!block || !m_device.Render())
        return;
    // Must come before block->texture is read below, so that the draw uses the texture as it
    // stands after the upload.
    block->UploadImage(m_device);
    const float x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    // The picture fills its texture only up to (du, dv). With du = 0.75 the right edge of the
    // rectangle samples u = 0.75, and the rest of the texture stays out of view.
    const TGroundVertex corners[4] = {{rect.x, rect.y, z, 0.0f, 0.0f},
                                      {x1, rect.y, z, picture.du, 0.0f},
                                      {x1, y1, z, picture.du, picture.dv},
                                      {rect.x, y1, z, 0.0f, picture.dv}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    // All overlay pictures share this one quad, so each must be drawn before the next refills it.
    FillKeptMesh(m_device, m_overlayQuad, corners, 4, sizeof(TGroundVertex), kGroundFormat, indices, 6);
    // Point sampling and no depth bias, unlike the ground meshes, which are filtered and take the
    // caller's bias.
    if (m_overlayQuad)
        DrawGroundTriangles(*m_overlayQuad, 4, 6, block->texture, 0xFFFFFFFFu, 0.0f, false);
}

void CGRWorldDevice3D::DrawGroundTriangles(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t indexCount,
                                           CRenderTexture* picture, uint32_t colour, float depthBias, bool linear)
{
    CRenderDevice* render = m_device.Render();
    const auto& mesh = static_cast<const CKeptMeshBuffers&>(buffers);
    // Returns before any state is changed. Fewer than three indices make no triangle.
    if (!render || !mesh.vb || !mesh.ib || vertexCount == 0 || indexCount < 3)
        return;
    // Culling is off so that the mesh shows whichever way its triangles wind. This is the one
    // state that is read first and restored to its old value.
    const uint32_t cull = render->GetRenderState(ERenderState::CullMode);
    render->SetRenderState(ERenderState::CullMode, kCullNone);
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    m_device.SetDepthBias(depthBias);
    m_device.SetTexture(0, picture);
    m_device.SetSamplerFiltering(0, linear);
    // Clamping keeps filtering at the picture's edge from mixing in texels of the opposite edge.
    m_device.SetClampAddressing(0);
    // Set before the technique is activated, as the shader takes the colour from the globals.
    g_shaderGlobals.colour = colour;
    CShader* shader = LoadedShader(m_graphics, SHADER_GENERIC);
    if (shader)
        shader->Activate(picture ? TECH_WORLD_COLOR_TEX : TECH_WORLD_COLOR);
    m_device.DrawIndexedTriListWorld(TRenderMatrix::Identity(), mesh.vb, mesh.ib, sizeof(TGroundVertex), indexCount / 3,
                                     vertexCount, kGroundFormat);
    if (shader && shader->IsActive())
        shader->Deactivate();
    // From here the states go back to fixed values: linear filtering, wrapping, no bias and depth
    // writes on. A caller that had depth writes off must switch them off again after this draw.
    m_device.SetSamplerFiltering(0, true);
    m_device.SetWrapAddressing(0);
    m_device.SetDepthBias(0.0f);
    render->SetRenderState(ERenderState::ZWriteEnable, 1);
    render->SetRenderState(ERenderState::CullMode, cull);
}

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateDecalBuffer(uint32_t decals)
{
    return std::make_unique<CDecalBuffer>(m_device, decals);
}

bool CGRWorldDevice3D::RestoreDecalBuffer(CGRWBuffer& buffer)
{
    CWorldVertexBuffer& vb = static_cast<CDecalBuffer&>(buffer).vertexBuffer;
    // True only if the buffer was missing and has just been made again. Its contents are then
    // gone, and the caller must upload the decals anew. False means either that it was still there
    // or that it could not be made.
    return !vb.vb && vb.Create();
}

void CGRWorldDevice3D::UploadDecals(CGRWBuffer& buffer, const TSpriteVertex* corners, uint32_t first, uint32_t count)
{
    // `corners` points at the first decal to write, not at the start of the cluster. With first =
    // 3 and count = 2, vertices 12 to 19 of the buffer are written.
    static_cast<CDecalBuffer&>(buffer).vertexBuffer.Write(first * kDecalBytes, corners, count * kDecalBytes);
}

void CGRWorldDevice3D::DrawDecals(CGRWBuffer& buffer, uint32_t first, uint32_t live, float creationTime)
{
    CWorldVertexBuffer& vb = static_cast<CDecalBuffer&>(buffer).vertexBuffer;
    // After a device reset the buffer is null, and the cluster draws nothing until
    // RestoreDecalBuffer has made it again.
    if (live == 0 || !vb.vb || !m_device.Render())
        return;
    // The shader ages the decals on the battle's real-time clock, the clock of their creation.
    if (TShaderTable* shaders = m_graphics.Shaders())
        shaders->scene.gameSeconds = g_worldClock.realSeconds;
    // One start time serves all decals of this call, so decals that need different start times
    // must be drawn by separate calls.
    g_shaderGlobals.decalStartTime = creationTime;
    m_device.SetWorldTransform(TRenderMatrix::Identity());
    CShader* shader = LoadedShader(m_graphics, SHADER_DECALS);
    if (shader)
        shader->Activate(TECH_DEFAULT);
    // Draws `live` decals in a row from decal `first`, so the live ones must lie together. With
    // first = 10 and live = 30 these are vertices 40 to 159.
    m_graphics.DrawQuads(vb.vb, sizeof(TSpriteVertex), live, kDecalFormat, 4 * first);
    if (shader && shader->IsActive())
        shader->Deactivate();
}
