/*
 * Collects primitives in plain arrays and hands them to the device only at draw time. Each change
 * that lands marks the object stale, and the next Draw runs the kind's Build once, however many
 * changes came before it. The base versions of the adders do nothing, so a caller holding any kind
 * as a TSDO may call them all, and a kind overrides just those it supports.
 */
#include "DevTools/DebugObjects.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
} // namespace

TSDO::~TSDO() = default;

void TSDO::Draw(CSDODevice& device)
{
    if (m_stale)
    {
        Build(device, m_buffer);
        m_stale = false;
        ++m_builds;
    }
    // Build leaves the slot empty for an object without primitives, so there may be nothing to
    // draw.
    if (m_buffer)
        device.DrawBuffer(*m_buffer);
}

int32_t TSDO::AddPoint(const TVec3&, uint32_t)
{
    return -1;
}

void TSDO::AddLine(const TVec3&, const TVec3&, uint32_t)
{
}

void TSDO::AddTriangle(const TVec3&, const TVec3&, const TVec3&, uint32_t)
{
}

void TSDO::AddIndexPair(uint32_t, uint32_t)
{
}

uint32_t TSDO::PointCount() const
{
    return 0;
}

void TSDO::AddCircle(float, const TVec3&, int32_t, uint32_t)
{
}

void TSDO_3DLines::AddLine(const TVec3& a, const TVec3& b, uint32_t colour)
{
    m_points.push_back(a);
    m_points.push_back(b);
    // One colour per line, against two points: Build passes the colour count as the number of
    // primitives.
    m_colours.push_back(colour);
    MarkStale();
}

void TSDO_3DLines::AddCircle(float radius, const TVec3& centre, int32_t n, uint32_t colour)
{
    if (n <= 0)
        return;
    const float step = kTwoPi / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // With n = 4 and radius 2 the step is a quarter turn, so the first line runs from (2, 0)
        // to (0, 2) about the centre. The last ends at a full turn, which closes the circle up to
        // rounding.
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        AddLine({centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), centre.z},
                {centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), centre.z}, colour);
    }
}

void TSDO_3DLines::Clear()
{
    m_points.clear();
    m_colours.clear();
    MarkStale();
}

void TSDO_3DLines::Build(CSDODevice& device, std::unique_ptr<CSDOBuffer>& slot) const
{
    if (m_colours.empty())
        slot.reset();
    else
        device.FillBuffer(slot, m_points.data(), m_colours.data(), static_cast<uint32_t>(m_colours.size()), false);
}

void TSDO_3DTris::AddTriangle(const TVec3& a, const TVec3& b, const TVec3& c, uint32_t colour)
{
    m_points.insert(m_points.end(), {a, b, c});
    m_colours.push_back(colour);
    MarkStale();
}

void TSDO_3DTris::Clear()
{
    m_points.clear();
    m_colours.clear();
    MarkStale();
}

void TSDO_3DTris::Build(CSDODevice& device, std::unique_ptr<CSDOBuffer>& slot) const
{
    if (m_colours.empty())
        slot.reset();
    else
        device.FillBuffer(slot, m_points.data(), m_colours.data(), static_cast<uint32_t>(m_colours.size()), true);
}

int32_t TSDO_3DILines::AddPoint(const TVec3& point, uint32_t colour)
{
    m_points.push_back(point);
    m_colours.push_back(colour);
    MarkStale();
    return static_cast<int32_t>(m_points.size() - 1);
}

void TSDO_3DILines::AddIndexPair(uint32_t a, uint32_t b)
{
    // Build indexes the points unchecked and relies on this test, so both points must be added
    // before their pair. It stays true later because points leave only in Clear, which drops the
    // pairs too.
    if (a >= m_points.size() || b >= m_points.size())
        return;
    m_pairs.push_back(a);
    m_pairs.push_back(b);
    MarkStale();
}

void TSDO_3DILines::Clear()
{
    m_points.clear();
    m_colours.clear();
    m_pairs.clear();
    MarkStale();
}

void TSDO_3DILines::Build(CSDODevice& device, std::unique_ptr<CSDOBuffer>& slot) const
{
    // The device takes plain segments: each index pair becomes its two points.
    std::vector<TVec3> points;
    std::vector<uint32_t> colours;
    points.reserve(m_pairs.size());
    colours.reserve(m_pairs.size() / 2);
    // Pairs 0,1,1,2 give four points and two colours, those of points 0 and 1.
    for (size_t k = 0; k + 1 < m_pairs.size(); k += 2)
    {
        points.push_back(m_points[m_pairs[k]]);
        points.push_back(m_points[m_pairs[k + 1]]);
        colours.push_back(m_colours[m_pairs[k]]);
    }
    if (colours.empty())
        slot.reset();
    else
        device.FillBuffer(slot, points.data(), colours.data(), static_cast<uint32_t>(colours.size()), false);
}

std::unique_ptr<TSDO> MakeSDO(int32_t kind)
{
    switch (kind)
    {
    case SDO_3DLINES:
        return std::make_unique<TSDO_3DLines>();
    case SDO_3DTRIS:
        return std::make_unique<TSDO_3DTris>();
    case SDO_3DILINES:
        return std::make_unique<TSDO_3DILines>();
    default:
        return nullptr;
    }
}
