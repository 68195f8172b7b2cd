// The ribbon the move and road arrows are drawn as (`CArrowRibbon`): vertex pairs along a centre
// line of n points, then an arrow head 120 units long (a base pair, two wings and the tip), the
// 16-bit index list that stitches them (2n + 5 vertices, 2n + 3 triangles, 6n + 9 indices), and
// its two draws through the world device, shadow first, from device buffers of its own. The
// vertex array and the buffers only grow, so a shorter ribbon reuses them; the index list follows
// every change of n; the buffers are refilled only by a draw after the ribbon changed.
#pragma once

#include "Base/Maths.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <vector>

// How far the head reaches from its base to the tip.
inline constexpr float kArrowHeadLength = 120.0f;
// The shade of every ribbon vertex but the tip.
inline constexpr uint32_t kRibbonShade = 0xFF3F3F3Fu;
// The most pairs a ribbon's 16-bit indices can address.
inline constexpr uint32_t kMaxRibbonSteps = (65535u - 5u) / 2u;

// Which heights the head takes.
enum class EArrowTip
{
    OwnGround,   // the tip stands on the ground under it (move arrow)
    JoinsTheHead // the tip takes the head's height too (road arrow)
};

class CArrowRibbon
{
public:
    // Lays out room for n centre points: 2n + 5 vertices and 2n + 3 triangles.
    void Resize(uint32_t steps);
    // No geometry: nothing to draw until the next Resize (the arrays are kept).
    void Clear();
    // Vertex pair i at a centre point, its offsets minus and plus the unit side vector.
    void SetPair(uint32_t i, const TVec3& point, const TVec2& side);
    // The head after the n pairs: the base pair at `base`, wings 25 units out to each side with
    // twice the offset, the tip with none. The base and wings take the greatest ground height
    // under them (and the tip when `tipHeight` says so); the tip is shaded `tipShade`.
    void SetHead(const TVec2& base, const TVec2& side, const TVec2& tip, uint32_t tipShade, EArrowTip tipHeight);
    // Moves pair i to a point (its offsets stay).
    void MovePair(uint32_t i, const TVec3& point);
    // The shadow (technique 3) then the arrow (technique 0) in `colour`, `width` wide, skipping
    // the first `passed` steps; nothing when they leave no triangle. The ribbon's buffers are
    // filled first when it changed since its last draw.
    void Draw(CGRWorldDevice& device, uint32_t passed, float width, uint32_t colour);

    uint32_t Steps() const { return m_steps; }
    uint32_t VertexCount() const { return m_vertexCount; }
    uint32_t TriangleCount() const { return m_triangleCount; }
    const TRibbonVertex& Vertex(uint32_t i) const { return m_vertices[i]; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }

private:
    void BuildIndices();

    std::vector<TRibbonVertex> m_vertices; // grows only; the first m_vertexCount are in use
    std::vector<uint16_t> m_indices;
    CKeptMesh m_mesh;
    uint32_t m_steps = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_triangleCount = 0;
};
