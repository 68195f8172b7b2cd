/*
 * Carries out the world's basic drawing on the render device: render states, the sun light, and
 * untextured coloured lines and triangles. Shapes passed in for a single draw go through
 * DrawImmediate, which copies them batch by batch into one shared buffer; shapes that stay are
 * stored by FillTraceMesh and drawn by DrawTraceMesh. Both routes write their vertices with
 * WriteColourVertices and end in DrawColourPrimitives, which sets the states a coloured draw
 * needs. Without a render device nothing is drawn and no state is set.
 */
#include "Graphics/World/GRWorldDevice3D.h"

#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/WorldVertexBuffer.h"

#include <algorithm>
#include <vector>

using namespace Platform;

namespace
{
// The field order and the 16-byte size must match kColourVertexFormat, because sizeof this struct
// is the stride given to the device.
struct TColourVertex // XYZ + DIFFUSE
{
    float x, y, z;
    uint32_t colour;
};
constexpr uint32_t kColourVertexFormat = kVfXYZ | kVfDiffuse;
// Primitives of one draw: their vertices stay within what 16-bit indices reach.
constexpr uint32_t kTrianglesPerDraw = 65535 / 3;
// 21845 triangles take 65535 vertices, and 32767 lines take 65534.
constexpr uint32_t kLinesPerDraw = 65535 / 2;

uint32_t VerticesPer(bool triangles)
{
    return triangles ? 3 : 2;
}

uint32_t PrimitivesPerDraw(bool triangles)
{
    return triangles ? kTrianglesPerDraw : kLinesPerDraw;
}

// The vertices of primitives first .. first + count - 1, each point with its primitive's colour.
void WriteColourVertices(TColourVertex* out, const TVec3* points, const uint32_t* colours, uint32_t first,
                         uint32_t count, bool triangles)
{
    const uint32_t per = VerticesPer(triangles);
    for (size_t i = 0; i < size_t{count} * per; ++i)
    {
        // For triangles with first = 2, i = 4 reads points[10] and takes colours[3], the second
        // corner of the fourth triangle. The output index starts at 0 whatever `first` is.
        const TVec3& p = points[size_t{first} * per + i];
        out[i] = {p.x, p.y, p.z, colours[first + i / per]};
    }
}

// A debug-draw object's shape in a managed vertex buffer (a reset keeps it), refilled in place
// and made anew only when a shape outgrows it.
class CTraceMesh final : public CGRWBuffer
{
public:
    ~CTraceMesh() override
    {
        if (vb)
            vb->Release();
    }
    CRenderVertexBuffer* vb = nullptr;
    // The size the buffer was created with, not the part in use: a smaller refill leaves it alone,
    // so the shape can grow back without a new buffer.
    uint32_t capacity = 0; // bytes
    // Set by the last successful fill. Draws go by this count, so vertices left over from a larger
    // shape are not drawn.
    uint32_t primitives = 0;
    bool triangles = false;
};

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
    // A hook that is already set is kept. The flag records that this object set its own, so that
    // the destructor clears only that one.
    if (!hooks.cameraHeight)
    {
        hooks.cameraHeight = [&graphics] { return graphics.Camera() ? graphics.Camera()->Position().z : 0.0f; };
        m_ownsCameraHeight = true;
    }
}

CGRWorldDevice3D::~CGRWorldDevice3D()
{
    // The hook holds a reference to the graphics manager, so it must not stay behind once this
    // object is gone.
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

void CGRWorldDevice3D::SetColourWrite(bool on)
{
    // The four low bits are the red, green, blue and alpha channels.
    SetState(m_device, ERenderState::ColorWriteEnable, on ? 0xFu : 0u);
}

void CGRWorldDevice3D::SetLighting(bool on)
{
    SetState(m_device, ERenderState::Lighting, on ? 1 : 0);
}

void CGRWorldDevice3D::SetFog(uint8_t setting)
{
    // Any non-zero setting turns the fog on; its value makes no further difference here.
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
    // Light 0 is switched on only after the device has accepted the description (0 is success).
    if (m_device.SetSunLight(desc) == 0)
        CheckDeviceCall(render->LightEnable(0, true), "LightEnable");
}

void CGRWorldDevice3D::DrawGroundRect(const TRectF& rect, float z, uint32_t colour)
{
    const TVec3 a{rect.x, rect.y, z}, b{rect.x + rect.w, rect.y, z};
    const TVec3 c{rect.x + rect.w, rect.y + rect.h, z}, d{rect.x, rect.y + rect.h, z};
    // Two triangles share the diagonal a-c. Colours go by primitive, so two entries cover all six
    // points.
    const TVec3 points[6] = {a, b, c, a, c, d};
    const uint32_t colours[2] = {colour, colour};
    DrawTriangles3D(2, points, colours);
}

void CGRWorldDevice3D::DrawLines3D(uint32_t segments, const TVec3* points, const uint32_t* colours)
{
    DrawImmediate(segments, points, colours, false);
}

void CGRWorldDevice3D::DrawTriangles3D(uint32_t triangles, const TVec3* points, const uint32_t* colours)
{
    DrawImmediate(triangles, points, colours, true);
}

void CGRWorldDevice3D::DrawImmediate(uint32_t primitives, const TVec3* points, const uint32_t* colours, bool triangles)
{
    if (primitives == 0 || !m_device.Render())
        return;
    // Made at the first draw and kept for later ones; Reserve then sees to the room each batch
    // needs.
    if (!m_immediate)
        m_immediate = std::make_unique<CWorldVertexBuffer>(m_device, 0, kColourVertexFormat);
    const uint32_t per = VerticesPer(triangles);
    // A large shape is split: 30000 triangles go out as 21845 and then 8155.
    for (uint32_t first = 0; first < primitives; first += PrimitivesPerDraw(triangles))
    {
        const uint32_t count = std::min(PrimitivesPerDraw(triangles), primitives - first);
        const uint32_t bytes = count * per * static_cast<uint32_t>(sizeof(TColourVertex));
        void* dst = nullptr;
        // The discard lock gives up the old contents, so each batch can be written from the start
        // of the buffer while the device may still be reading the previous one.
        if (!m_immediate->Reserve(bytes) ||
            !CheckDeviceCall(m_immediate->vb->Lock(0, bytes, kLockDiscard, &dst), "Lock", "world traces"))
            return;
        WriteColourVertices(static_cast<TColourVertex*>(dst), points, colours, first, count, triangles);
        if (!CheckDeviceCall(m_immediate->vb->Unlock(), "Unlock", "world traces"))
            return;
        // The batch sits at the start of the buffer, hence vertex 0 and not `first`.
        DrawColourPrimitives(m_immediate->vb, 0, count, triangles);
    }
}

void CGRWorldDevice3D::FillTraceMesh(std::unique_ptr<CGRWBuffer>& mesh, const TVec3* points, const uint32_t* colours,
                                     uint32_t primitives, bool triangles)
{
    if (!m_device.Render() || primitives == 0)
    {
        // An empty shape drops its mesh, so a null `mesh` after the call means there is nothing
        // kept to draw.
        mesh.reset();
        return;
    }
    if (!mesh)
        mesh = std::make_unique<CTraceMesh>();
    // Unchecked cast: a mesh handed in must have been made by this method.
    auto& trace = static_cast<CTraceMesh&>(*mesh);
    std::vector<TColourVertex> vertices(size_t{primitives} * VerticesPer(triangles));
    WriteColourVertices(vertices.data(), points, colours, 0, primitives, triangles);
    const auto count = static_cast<uint32_t>(vertices.size());
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(TColourVertex));
    // Capacity is compared in bytes, so a buffer can change between lines and triangles: 3 lines
    // and 2 triangles both need 6 vertices, 96 bytes.
    if (!trace.vb || bytes > trace.capacity)
    {
        if (trace.vb)
            trace.vb->Release();
        // Cleared before the new buffer is made, so that a failure below does not make the
        // destructor release the old one a second time.
        trace.vb = nullptr;
        trace.capacity = 0;
        if (m_device.CreateStaticVB(&trace.vb, count, sizeof(TColourVertex), kColourVertexFormat, vertices.data()))
        {
            // A non-zero result is a failure. The mesh is given up, and the caller sees null and
            // can draw the shape directly.
            mesh.reset();
            return;
        }
        trace.capacity = bytes;
    }
    else if (m_device.FillDynamicVB(trace.vb, bytes, vertices.data()))
    {
        mesh.reset();
        return;
    }
    trace.primitives = primitives;
    trace.triangles = triangles;
}

void CGRWorldDevice3D::DrawTraceMesh(CGRWBuffer& mesh)
{
    const auto& trace = static_cast<const CTraceMesh&>(mesh);
    DrawColourPrimitives(trace.vb, 0, trace.primitives, trace.triangles);
}

void CGRWorldDevice3D::DrawColourPrimitives(CRenderVertexBuffer* vb, uint32_t first, uint32_t primitives,
                                            bool triangles)
{
    CRenderDevice* render = m_device.Render();
    if (!render || !vb || primitives == 0)
        return;
    // Saved because triangles are drawn from both sides; it is put back at the end.
    const uint32_t cull = render->GetRenderState(ERenderState::CullMode);
    if (triangles)
        render->SetRenderState(ERenderState::CullMode, kCullNone);
    // The vertices carry no normals, so their own colours are used unlit, and stage 0 is emptied
    // so that no earlier texture tints them.
    render->SetRenderState(ERenderState::Lighting, 0);
    m_device.SetTexture(0, nullptr);
    const EPrimitive type = triangles ? EPrimitive::TriangleList : EPrimitive::LineList;
    const uint32_t per = VerticesPer(triangles);
    // The points are already in world space, hence the identity matrix. It stays set afterwards,
    // so a later draw that needs another world matrix must set its own.
    if (CheckDeviceCall(render->SetTransform(ETransform::World, TRenderMatrix::Identity()), "SetTransform") &&
        CheckDeviceCall(render->SetStreamSource(vb, 0, sizeof(TColourVertex)), "SetStreamSource") &&
        CheckDeviceCall(render->SetVertexFormat(kColourVertexFormat), "SetFVF"))
        for (uint32_t done = 0; done < primitives; done += PrimitivesPerDraw(triangles))
        {
            // Kept meshes are stored whole and split only here: the second piece of a
            // 30000-triangle mesh starts at vertex 65535.
            const uint32_t count = std::min(PrimitivesPerDraw(triangles), primitives - done);
            if (!CheckDeviceCall(render->DrawPrimitive(type, first + done * per, count), "DrawPrimitive"))
                break;
        }
    // Reached even when a call above failed. Lighting ends up on whatever it was before, so a
    // caller that wants it off must turn it off again.
    render->SetRenderState(ERenderState::Lighting, 1);
    render->SetRenderState(ERenderState::CullMode, cull);
}
