/*
 * Builds an arrow ribbon as one indexed triangle list and draws it twice, shadow first. Resize has
 * to come before the other steps, since it sizes the vertex array and fixes the step count that
 * places the head. SetPair, SetHead and MovePair then write vertices and mark the mesh stale, so
 * that the next Draw fills the device buffers again.
 */
#include "Graphics/Visual/ArrowRibbon.h"

#include "Graphics/Shader.h"
#include "Graphics/World/WorldClock.h"

#include <algorithm>

namespace
{
// How far the wings stand out from the head's base pair.
constexpr float kWingReach = 25.0f;

TRibbonVertex RibbonVertex(const TVec3& at, float ox, float oy)
{
    return {at.x, at.y, at.z, ox, oy, 0.0f, kRibbonShade};
}
} // namespace

void CArrowRibbon::Resize(uint32_t steps)
{
    // Ten steps take 25 vertices and 23 triangles: two of each a step, then the head.
    const uint32_t vertices = 2 * steps + 5;
    if (m_vertices.size() < vertices)
        m_vertices.resize(vertices);
    m_vertexCount = vertices;
    m_triangleCount = 2 * steps + 3;
    m_mesh.MarkStale();
    // The head's indices name the last vertices, so a ribbon of another length needs the whole
    // list anew, shorter ones included.
    if (steps != m_steps || m_indices.empty())
    {
        // The test for an empty list covers a first Resize to 0 steps, which equals the initial
        // count yet still needs the head's nine indices.
        m_steps = steps;
        BuildIndices();
    }
}

void CArrowRibbon::Clear()
{
    m_vertexCount = 0;
    m_triangleCount = 0;
}

void CArrowRibbon::SetPair(uint32_t i, const TVec3& point, const TVec2& side)
{
    // `i` has to stay below the step count, as the next vertices belong to the head.
    m_vertices[2 * i] = RibbonVertex(point, -side.x, -side.y);
    m_vertices[2 * i + 1] = RibbonVertex(point, side.x, side.y);
    m_mesh.MarkStale();
}

void CArrowRibbon::SetHead(const TVec2& base, const TVec2& side, const TVec2& tip, uint32_t tipShade,
                           EArrowTip tipHeight)
{
    const TVec2 left{base.x - kWingReach * side.x, base.y - kWingReach * side.y};
    const TVec2 right{base.x + kWingReach * side.x, base.y + kWingReach * side.y};
    const float tipGround = GroundHeightAt(tip.x, tip.y);
    float height =
        std::max({GroundHeightAt(base.x, base.y), GroundHeightAt(left.x, left.y), GroundHeightAt(right.x, right.y)});
    if (tipHeight == EArrowTip::JoinsTheHead)
        height = std::max(height, tipGround);

    // With 10 steps the base pair is 20 and 21, the wings are 22 and 23, and the tip is 24.
    const uint32_t h = 2 * m_steps;
    m_vertices[h] = RibbonVertex({base.x, base.y, height}, -side.x, -side.y);
    m_vertices[h + 1] = RibbonVertex({base.x, base.y, height}, side.x, side.y);
    m_vertices[h + 2] = RibbonVertex({left.x, left.y, height}, -2.0f * side.x, -2.0f * side.y);
    m_vertices[h + 3] = RibbonVertex({right.x, right.y, height}, 2.0f * side.x, 2.0f * side.y);
    m_vertices[h + 4] =
        RibbonVertex({tip.x, tip.y, tipHeight == EArrowTip::JoinsTheHead ? height : tipGround}, 0.0f, 0.0f);
    m_vertices[h + 4].colour = tipShade;
    m_mesh.MarkStale();
}

void CArrowRibbon::MovePair(uint32_t i, const TVec3& point)
{
    for (TRibbonVertex* v : {&m_vertices[2 * i], &m_vertices[2 * i + 1]})
    {
        v->x = point.x;
        v->y = point.y;
        v->z = point.z;
    }
    m_mesh.MarkStale();
}

void CArrowRibbon::Draw(CGRWorldDevice& device, uint32_t passed, float width, uint32_t colour)
{
    // Besides skipping empty draws, this keeps the subtraction below from wrapping. Of 10 steps,
    // 11 passed still leave one triangle, 12 leave none.
    if (m_vertexCount == 0 || m_triangleCount <= 2 * passed)
        return;
    CGRWBuffer* buffers = m_mesh.Ready(
        [&](std::unique_ptr<CGRWBuffer>& slot)
        {
            device.FillRibbon(slot, m_vertices.data(), m_vertexCount, m_indices.data(),
                              static_cast<uint32_t>(m_indices.size()));
        });
    if (!buffers)
        return;
    const uint32_t triangles = m_triangleCount - 2 * passed;
    // A step is two triangles or six indices, so 3 passed steps start the draw at index 18.
    for (const int32_t technique : {TECH_SHADOW, TECH_DEFAULT})
        device.DrawRibbon(*buffers, m_vertexCount, 6 * passed, triangles, width, colour, technique);
}

void CArrowRibbon::BuildIndices()
{
    const uint32_t n = m_steps;
    m_indices.clear();
    m_indices.reserve(6 * size_t{n} + 9);
    auto triangle = [this](uint32_t a, uint32_t b, uint32_t c)
    {
        // The cast keeps the value only while steps stay within kMaxRibbonSteps.
        m_indices.push_back(static_cast<uint16_t>(a));
        m_indices.push_back(static_cast<uint16_t>(b));
        m_indices.push_back(static_cast<uint16_t>(c));
    };
    for (uint32_t i = 0; i < n; ++i)
    {
        // Two triangles join pair i to the next pair. For the last step that next pair is the
        // head's base pair, so ribbon and head connect.
        triangle(2 * i + 1, 2 * i, 2 * i + 2);
        triangle(2 * i + 1, 2 * i + 2, 2 * i + 3);
    }
    triangle(2 * n + 1, 2 * n, 2 * n + 4);
    triangle(2 * n, 2 * n + 2, 2 * n + 4);
    triangle(2 * n + 1, 2 * n + 4, 2 * n + 3);
}
