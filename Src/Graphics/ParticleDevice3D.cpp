/*
 * Keeps one vertex buffer of sprite records on the graphics card and draws ranges of it as
 * instanced triangles. Records arrive through Write, and DrawBatch later names them by index, so a
 * range has to be written before it is drawn. The buffer pointer is the only state carried between
 * calls. It can turn null at a device reset, so the methods that use the buffer test the pointer
 * first and do nothing without it.
 */
#include "Graphics/ParticleDevice3D.h"

#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"

#include <cstring>

using namespace Platform;

namespace
{
constexpr uint32_t kRecordBytes = sizeof(TParticleSprite);
// Two triangles a sprite.
constexpr uint32_t kTrianglesPerSprite = 2;
} // namespace

CParticleDevice3D::CParticleDevice3D(CGraphicsMgr& graphics) : m_graphics(graphics), m_device(graphics.Device())
{
    // Registers the address of the field, not the buffer, so one registration covers each buffer
    // that CreateBuffer later puts there.
    m_device.RegisterDefaultPoolResource(0, &m_buffer);
}

CParticleDevice3D::~CParticleDevice3D()
{
    // Unregistered first, so the device keeps no pointer to a field that is about to disappear.
    m_device.UnregisterDefaultPoolResource(0, &m_buffer);
    ReleaseBuffer();
}

bool CParticleDevice3D::CreateBuffer(uint32_t sprites)
{
    // The old buffer goes before the device is tested, so a false return leaves no buffer at all.
    ReleaseBuffer();
    CRenderDevice* render = m_device.Render();
    if (!render)
        return false;
    return CheckDeviceCall(render->CreateVertexBuffer(sprites * kRecordBytes, kUsageDynamic | kUsageWriteOnly, 0,
                                                      EPool::Default, &m_buffer),
                           "CreateVertexBuffer", "particle buffer");
}

void CParticleDevice3D::ReleaseBuffer()
{
    if (m_buffer)
        m_buffer->Release();
    m_buffer = nullptr;
}

void CParticleDevice3D::Write(uint32_t first, const TParticleSprite* sprites, uint32_t count)
{
    // The sum is taken in 64 bits so it cannot wrap. A range that does not fit is dropped whole:
    // with 50,000 records (1,600,000 bytes), 1,001 records at 49,000 would end at 1,600,032.
    if (!m_buffer || count == 0 || (uint64_t{first} + count) * kRecordBytes > m_buffer->Size())
        return;
    void* target = nullptr;
    if (!CheckDeviceCall(m_buffer->Lock(first * kRecordBytes, count * kRecordBytes, kLockNoOverwrite, &target), "Lock",
                         "particle buffer"))
        return;
    std::memcpy(target, sprites, size_t{count} * kRecordBytes);
    CheckDeviceCall(m_buffer->Unlock(), "Unlock", "particle buffer");
}

void CParticleDevice3D::DrawBatch(TTexBlock* block, uint32_t first, uint32_t sprites, const TParticleAxes& axes)
{
    CRenderDevice* render = m_device.Render();
    if (!render || !m_buffer || sprites == 0)
        return;
    TShaderTable* shaders = m_graphics.Shaders();
    CShader* shader = shaders ? shaders->Shader(SHADER_SPRITES) : nullptr;
    // The shader is checked before any state changes, so these early returns have nothing to
    // restore.
    if (!shader || !shader->Effect() || !shader->Technique(TECH_INSTANCING))
        return;
    const uint32_t lighting = render->GetRenderState(ERenderState::Lighting);
    const uint32_t depthWrite = render->GetRenderState(ERenderState::ZWriteEnable);
    const uint32_t cull = render->GetRenderState(ERenderState::CullMode);
    render->SetRenderState(ERenderState::Lighting, 0);
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    render->SetRenderState(ERenderState::CullMode, kCullNone);
    if (block && !block->texture && !block->dynamic)
        block->LoadTexture(m_device);
    m_device.SetTexture(0, block ? block->texture : nullptr);
    m_device.SetSamplerFiltering(0, true);
    // Clamping keeps filtering at the picture's border from blending in the opposite edge.
    m_device.SetClampAddressing(0);
    g_shaderGlobals.spriteRight[0] = axes.right.x;
    g_shaderGlobals.spriteRight[1] = axes.right.y;
    g_shaderGlobals.spriteRight[2] = axes.right.z;
    // Brightness travels in the spare fourth component of the right axis.
    g_shaderGlobals.spriteRight[3] = axes.brightness;
    g_shaderGlobals.spriteUp[0] = axes.up.x;
    g_shaderGlobals.spriteUp[1] = axes.up.y;
    g_shaderGlobals.spriteUp[2] = axes.up.z;
    // The technique puts the record's declaration on the device.
    shader->Activate(TECH_INSTANCING);
    if (CheckDeviceCall(render->SetStreamSource(m_buffer, 0, kRecordBytes), "SetStreamSource", "particle buffer"))
        CheckDeviceCall(render->DrawInstanced(EPrimitive::TriangleList, kTrianglesPerSprite, first, sprites),
                        "DrawInstanced", "particle buffer");
    shader->Deactivate();
    // Wrap is set outright, while the three render states return to the values read above.
    m_device.SetWrapAddressing(0);
    render->SetRenderState(ERenderState::CullMode, cull);
    render->SetRenderState(ERenderState::ZWriteEnable, depthWrite);
    render->SetRenderState(ERenderState::Lighting, lighting);
}
