/*
 * Draws one batch of quads as a strict sequence: texture, device states, shader, draw call, then
 * the shader and the addressing mode are undone for whatever draws next.
 */
#include "Graphics/BlockQuads.h"

#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"

void DrawBlockQuads(CGraphicsMgr& graphics, TTexBlock* block, Platform::CRenderVertexBuffer* vb, uint32_t stride,
                    uint32_t quads, uint32_t format, uint32_t firstVertex)
{
    CDevice3D& device = graphics.Device();
    // A dynamic block is not loaded here; while it has no texture, its quads are drawn with a null
    // one.
    if (block && !block->texture && !block->dynamic)
        block->LoadTexture(device);
    device.SetWorldTransform(Platform::TRenderMatrix::Identity());
    device.SetTexture(0, block ? block->texture : nullptr);
    device.SetSamplerFiltering(0, true);
    device.SetClampAddressing(0);
    TShaderTable* shaders = graphics.Shaders();
    CShader* shader = shaders ? shaders->Shader(SHADER_SPRITES) : nullptr;
    if (shader && shader->Effect())
        shader->Activate(TECH_DEFAULT);
    // The shared quad indices address 16,384 quads: DrawQuads reserves them and goes in runs.
    graphics.DrawQuads(vb, stride, quads, format, firstVertex);
    // Activation is skipped without an effect, so the shader itself is asked.
    if (shader && shader->IsActive())
        shader->Deactivate();
    device.SetWrapAddressing(0);
}
