#include "Graphics/World/GWATraces3D.h"

#include "DevTools/DebugDrawMgr.h"
#include "Graphics/World/GRWorld.h"

int CGWA_Traces3D::Init()
{
    return JoinPasses({PASS_TRACES3D});
}

void CGWA_Traces3D::Draw(int32_t /*pass*/)
{
    if (!g_pDebugDrawMgr || !g_pGRWorld)
        return;
    CGRWorldDevice& device = g_pGRWorld->Device();
    m_points.clear();
    m_colours.clear();
    for (const TDebugLine3D& line : g_pDebugDrawMgr->Lines3D())
    {
        m_points.push_back(line.a);
        m_points.push_back(line.b);
        m_colours.push_back(line.colour);
    }
    for (const auto& [id, object] : g_pDebugDrawMgr->LineObjects())
    {
        if (!object.shown)
            continue;
        for (size_t k = 0; k + 1 < object.pairs.size(); k += 2)
        {
            m_points.push_back(object.points[object.pairs[k]]);
            m_points.push_back(object.points[object.pairs[k + 1]]);
            m_colours.push_back(object.colour);
        }
    }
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
}
