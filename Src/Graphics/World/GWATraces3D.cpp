/*
 * Flattens the debug-draw manager's world-space output into as few device calls as it can. The
 * frame's lines and world triangles pass through two shared arrays, one batch each, while the
 * persistent objects draw through a CSDOWorldDevice made for the length of the call. That adapter
 * holds only a reference: whatever FillBuffer builds lives in the slot the object owns, so it
 * outlasts the adapter and DrawBuffer can use it in later frames.
 */
#include "Graphics/World/GWATraces3D.h"

#include "DevTools/DebugDrawMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice.h"

namespace
{
// Segments or triangles built once, drawn every frame: from the device's own buffers when it
// keeps them, else from the copy kept here.
class CSDOWorldBuffer final : public CSDOBuffer
{
public:
    std::unique_ptr<CGRWBuffer> mesh;
    std::vector<TVec3> points;
    std::vector<uint32_t> colours;
    bool triangles = false;
};
} // namespace

void CSDOWorldDevice::FillBuffer(std::unique_ptr<CSDOBuffer>& slot, const TVec3* points, const uint32_t* colours,
                                 uint32_t primitives, bool triangles)
{
    if (!slot)
        slot = std::make_unique<CSDOWorldBuffer>();
    // The unchecked cast holds only for a slot first filled by this class, so a slot must not be
    // shared with another kind of CSDODevice.
    auto& buffer = static_cast<CSDOWorldBuffer&>(*slot);
    buffer.triangles = triangles;
    m_device.FillTraceMesh(buffer.mesh, points, colours, primitives, triangles);
    buffer.points.clear();
    buffer.colours.clear();
    // No mesh after the fill means the device keeps none, and only then is the copy needed. Both
    // arrays were emptied above, so a refill never leaves old points behind.
    if (!buffer.mesh)
    {
        // Points run three per triangle or two per segment, colours one per primitive: 10
        // triangles copy 30 points and 10 colours.
        buffer.points.assign(points, points + size_t{primitives} * (triangles ? 3 : 2));
        buffer.colours.assign(colours, colours + primitives);
    }
}

void CSDOWorldDevice::DrawBuffer(CSDOBuffer& buffer)
{
    const auto& built = static_cast<CSDOWorldBuffer&>(buffer);
    if (built.mesh)
    {
        m_device.DrawTraceMesh(*built.mesh);
        return;
    }
    const auto count = static_cast<uint32_t>(built.colours.size());
    if (built.triangles)
        m_device.DrawTriangles3D(count, built.points.data(), built.colours.data());
    else
        m_device.DrawLines3D(count, built.points.data(), built.colours.data());
}

int CGWA_Traces3D::Init()
{
    return JoinPasses({PASS_TRACES3D});
}

void CGWA_Traces3D::Draw(int32_t /*pass*/)
{
    if (!g_pDebugDrawMgr || !g_pGRWorld)
        return;
    CGRWorldDevice& device = g_pGRWorld->Device();
    for (const CDebugDrawMgr::TWorldDraw& draw : g_pDebugDrawMgr->WorldDraws())
        draw(device);
    m_points.clear();
    m_colours.clear();
    for (const TDebugLine3D& line : g_pDebugDrawMgr->Lines3D())
    {
        m_points.push_back(line.a);
        m_points.push_back(line.b);
        m_colours.push_back(line.colour);
    }
    // The count is of lines, not points: 5 lines pass 10 points and a count of 5.
    if (!m_colours.empty())
        device.DrawLines3D(static_cast<uint32_t>(m_colours.size()), m_points.data(), m_colours.data());
    m_points.clear();
    m_colours.clear();
    for (const TDebugTriangle& triangle : g_pDebugDrawMgr->Triangles())
    {
        if (triangle.screen)
            continue;
        m_points.insert(m_points.end(), triangle.points, triangle.points + 3);
        m_colours.push_back(triangle.colour);
    }
    if (!m_colours.empty())
        device.DrawTriangles3D(static_cast<uint32_t>(m_colours.size()), m_points.data(), m_colours.data());
    // The persistent objects show through the world, lit, in world coordinates.
    if (g_pDebugDrawMgr->ObjectCount() == 0)
        return;
    // Depth testing is set back afterwards, while lighting stays on, the state
    // CParticleRenderer::Draw also ends in.
    CSDOWorldDevice objects(device);
    device.SetLighting(true);
    device.SetDepthTest(false);
    g_pDebugDrawMgr->DrawObjects(objects);
    device.SetDepthTest(true);
}
