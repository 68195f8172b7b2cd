#include "Graphics/World/GRWorldDevice3D.h"

#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"

#include <algorithm>
#include <vector>

using namespace Platform;

namespace
{
struct TColourVertex // XYZ + DIFFUSE
{
    float x, y, z;
    uint32_t colour;
};
constexpr uint32_t kColourVertexFormat = kVfXYZ | kVfDiffuse;
// Triangles of one draw: their vertices stay within what 16-bit indices reach.
constexpr uint32_t kTrianglesPerDraw = 65535 / 3;

// Sets a render state when the device exists.
void SetState(CDevice3D& device, ERenderState state, uint32_t value)
{
    if (CRenderDevice* render = device.Render())
        render->SetRenderState(state, value);
}
} // namespace

CGRWorldDevice3D::CGRWorldDevice3D(CGraphicsMgr& graphics) : m_graphics(graphics), m_device(graphics.Device())
{
    TDevice3DHooks& hooks = m_device.Hooks();
    if (!hooks.cameraHeight)
    {
        hooks.cameraHeight = [&graphics] { return graphics.Camera() ? graphics.Camera()->Position().z : 0.0f; };
        m_ownsCameraHeight = true;
    }
}

CGRWorldDevice3D::~CGRWorldDevice3D()
{
    if (m_ownsCameraHeight)
        m_device.Hooks().cameraHeight = nullptr;
}

void CGRWorldDevice3D::SetDepthWrite(bool on)
{
    SetState(m_device, ERenderState::ZWriteEnable, on ? 1 : 0);
}

void CGRWorldDevice3D::SetDepthTest(bool on)
{
    SetState(m_device, ERenderState::ZEnable, on ? 1 : 0);
}

void CGRWorldDevice3D::SetLighting(bool on)
{
    SetState(m_device, ERenderState::Lighting, on ? 1 : 0);
}

void CGRWorldDevice3D::SetFog(uint8_t setting)
{
    if (m_device.Render())
        m_device.SetDistanceFog(setting != 0);
}

void CGRWorldDevice3D::FogOff()
{
    SetState(m_device, ERenderState::FogEnable, 0);
}

void CGRWorldDevice3D::SetSunLight(const TGRWLight& light)
{
    CRenderDevice* render = m_device.Render();
    if (!render)
        return;
    TLightDesc desc;
    desc.kind = light.kind;
    std::copy_n(light.diffuse, 3, desc.diffuse);
    std::copy_n(light.ambient, 3, desc.ambient);
    desc.direction[0] = light.direction.x;
    desc.direction[1] = light.direction.y;
    desc.direction[2] = light.direction.z;
    desc.position[0] = light.position.x;
    desc.position[1] = light.position.y;
    desc.position[2] = light.position.z;
    desc.range = light.range;
    std::copy_n(light.attenuation, 3, desc.attenuation);
    if (m_device.SetSunLight(desc) == 0)
        CheckDeviceCall(render->LightEnable(0, true), "LightEnable");
}

void CGRWorldDevice3D::DrawGroundRect(const TRectF& rect, float z, uint32_t colour)
{
    const TVec3 a{rect.x, rect.y, z}, b{rect.x + rect.w, rect.y, z};
    const TVec3 c{rect.x + rect.w, rect.y + rect.h, z}, d{rect.x, rect.y + rect.h, z};
    const TVec3 points[6] = {a, b, c, a, c, d};
    const uint32_t colours[2] = {colour, colour};
    DrawTriangles3D(2, points, colours);
}

void CGRWorldDevice3D::DrawLines3D(uint32_t segments, const TVec3* points, const uint32_t* colours)
{
    if (m_device.Render())
        m_graphics.DrawDebugLines(segments, points, colours);
}

void CGRWorldDevice3D::DrawTriangles3D(uint32_t triangles, const TVec3* points, const uint32_t* colours)
{
    CRenderDevice* render = m_device.Render();
    if (triangles == 0 || !render)
        return;
    const uint32_t cull = render->GetRenderState(ERenderState::CullMode);
    render->SetRenderState(ERenderState::CullMode, kCullNone);
    render->SetRenderState(ERenderState::Lighting, 0);
    m_device.SetTexture(0, nullptr);
    std::vector<TColourVertex> vertices;
    for (uint32_t first = 0; first < triangles; first += kTrianglesPerDraw)
    {
        const uint32_t count = std::min(kTrianglesPerDraw, triangles - first);
        vertices.resize(size_t{count} * 3);
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            const TVec3& p = points[size_t{first} * 3 + i];
            vertices[i] = {p.x, p.y, p.z, colours[first + i / 3]};
        }
        CRenderVertexBuffer* vb = nullptr;
        if (m_device.CreateDynamicVB(&vb, static_cast<uint32_t>(vertices.size()), sizeof(TColourVertex),
                                     kColourVertexFormat, vertices.data()) == 0)
            m_device.DrawTriListWorld(TRenderMatrix::Identity(), vb, sizeof(TColourVertex), count, kColourVertexFormat);
        if (vb)
            vb->Release();
    }
    render->SetRenderState(ERenderState::Lighting, 1);
    render->SetRenderState(ERenderState::CullMode, cull);
}
