#include "Graphics/ParticleDevice3D.h"

#include "Graphics/BlockQuads.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"

#include <cstring>

using namespace Platform;

namespace
{
constexpr uint32_t kParticleFormat = kVfXYZ | kVfDiffuse | kVfTex1;
constexpr uint32_t kVertexBytes = sizeof(TParticleVertex);
} // namespace

CParticleDevice3D::CParticleDevice3D(CGraphicsMgr& graphics) : m_graphics(graphics), m_device(graphics.Device())
{
    m_device.RegisterDefaultPoolResource(0, &m_buffer);
}

CParticleDevice3D::~CParticleDevice3D()
{
    m_device.UnregisterDefaultPoolResource(0, &m_buffer);
    ReleaseBuffer();
}

bool CParticleDevice3D::CreateBuffer(uint32_t vertices)
{
    ReleaseBuffer();
    CRenderDevice* render = m_device.Render();
    if (!render)
        return false;
    return CheckDeviceCall(render->CreateVertexBuffer(vertices * kVertexBytes, kUsageDynamic | kUsageWriteOnly,
                                                      kParticleFormat, EPool::Default, &m_buffer),
                           "CreateVertexBuffer", "particle buffer");
}

void CParticleDevice3D::ReleaseBuffer()
{
    if (m_buffer)
        m_buffer->Release();
    m_buffer = nullptr;
}

void CParticleDevice3D::Write(uint32_t first, const TParticleVertex* vertices, uint32_t count)
{
    if (!m_buffer || count == 0 || uint64_t{first + count} * kVertexBytes > m_buffer->Size())
        return;
    void* target = nullptr;
    if (!CheckDeviceCall(m_buffer->Lock(first * kVertexBytes, count * kVertexBytes, kLockNoOverwrite, &target), "Lock",
                         "particle buffer"))
        return;
    std::memcpy(target, vertices, size_t{count} * kVertexBytes);
    CheckDeviceCall(m_buffer->Unlock(), "Unlock", "particle buffer");
}

void CParticleDevice3D::DrawBatch(TTexBlock* block, uint32_t first, uint32_t quads)
{
    CRenderDevice* render = m_device.Render();
    if (!render || !m_buffer || quads == 0)
        return;
    const uint32_t lighting = render->GetRenderState(ERenderState::Lighting);
    const uint32_t depthWrite = render->GetRenderState(ERenderState::ZWriteEnable);
    const uint32_t cull = render->GetRenderState(ERenderState::CullMode);
    render->SetRenderState(ERenderState::Lighting, 0);
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    render->SetRenderState(ERenderState::CullMode, kCullNone);
    DrawBlockQuads(m_graphics, block, m_buffer, kVertexBytes, quads, kParticleFormat, first);
    render->SetRenderState(ERenderState::CullMode, cull);
    render->SetRenderState(ERenderState::ZWriteEnable, depthWrite);
    render->SetRenderState(ERenderState::Lighting, lighting);
}
