#include "Graphics/Visual/VI_MoveArrow.h"

#include "Graphics/Visual/ArrowLook.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kStepsPerUnit = 0.005f;
constexpr uint32_t kMoveArrowTipShade = 0xFFAAAAAAu;
// How far the head's clickable wings reach out and how high the triangle is raised, per unit of
// the camera's size factor.
constexpr float kHeadClickReach = 150.0f;
constexpr float kHeadClickRise = 100.0f;
// How close to one the squared cosine between the line and a re-aim point must come.
constexpr float kOnLineTolerance = 0.00001f;

TVec3 OnGround(const TVec2& p)
{
    return {p.x, p.y, GroundHeightAt(p.x, p.y)};
}
} // namespace

int CVI_MoveArrow::Init(const TVec2& from, const TVec2& to, uint32_t newColour)
{
    m_start = m_current = m_pendingStart = from;
    m_end = m_pendingEnd = to;
    colour = newColour;
    gridMode = GRID_SEVERAL;
    visible = 1;
    Build();
    return 0;
}

void CVI_MoveArrow::Build()
{
    m_hidden = 0;
    const TVec2 line = Vec2Sub(m_end, m_start);
    const float length = Vec2Length(line);
    const float body = length - kArrowHeadLength;
    if (!(body > 0.0f) || !std::isfinite(body))
    {
        m_ribbon.Clear();
        m_centres.clear();
        m_hidden = 1;
        return;
    }
    const TVec2 d{line.x / length, line.y / length};
    // Longer than the ribbon's 16-bit indices reach (or endless): the steps stop at that reach
    // and the last one runs on to the head.
    const auto steps = static_cast<uint32_t>(std::min(body * kStepsPerUnit, static_cast<float>(kMaxRibbonSteps)));
    m_ribbon.Resize(steps);
    m_side = {-d.y, d.x};

    m_centres.resize(size_t{steps} + 1);
    for (uint32_t i = 0; i < steps; ++i)
    {
        const float along = kMoveArrowStep * static_cast<float>(i);
        m_centres[i] = OnGround({m_start.x + d.x * along, m_start.y + d.y * along});
        m_ribbon.SetPair(i, m_centres[i], m_side);
    }
    const TVec2 base{m_start.x + d.x * body, m_start.y + d.y * body};
    m_centres[steps] = OnGround(base);
    m_ribbon.SetHead(base, m_side, m_end, kMoveArrowTipShade, EArrowTip::OwnGround);

    m_current = m_start;
    m_progress = 0;
    m_hidden = 0;
    CenterOnEnds();
}

void CVI_MoveArrow::CenterOnEnds()
{
    radius = 0.5f * Vec2Length(Vec2Sub(m_pendingEnd, m_pendingStart));
    SetPosition({0.5f * (m_pendingEnd.x + m_pendingStart.x), 0.5f * (m_pendingEnd.y + m_pendingStart.y), 0.0f});
}

void CVI_MoveArrow::PrepareRender()
{
    if (!m_placed)
    {
        m_start = m_current = m_pendingStart;
        m_end = m_pendingEnd;
        m_placed = 1;
        m_upToDate = 1;
        Build();
    }
    if (!m_upToDate)
        ReAim();
    if (!m_hidden && visible && g_pGRWorld)
        m_ribbon.Draw(g_pGRWorld->Device(), m_progress, width, ArrowDrawColour(*this, colour));
    CVisual::PrepareRender();
}

const TVec3* CVI_MoveArrow::GetHeadTriangle() const
{
    if (m_ribbon.VertexCount() == 0)
    {
        for (TVec3& p : m_headTriangle)
            p = TVec3{};
        return m_headTriangle;
    }
    const float k = ArrowSizeFactor();
    const uint32_t h = 2 * m_ribbon.Steps();
    auto raised = [k](const TRibbonVertex& v, float reach) {
        return TVec3{v.x + v.ox * reach, v.y + v.oy * reach, v.z + v.oz * reach + kHeadClickRise * k};
    };
    m_headTriangle[0] = raised(m_ribbon.Vertex(h + 2), kHeadClickReach * k);
    m_headTriangle[1] = raised(m_ribbon.Vertex(h + 4), 0.0f);
    m_headTriangle[2] = raised(m_ribbon.Vertex(h + 3), kHeadClickReach * k);
    return m_headTriangle;
}

void CVI_MoveArrow::SetAlpha(float newAlpha)
{
    CVisual::SetAlpha(newAlpha);
    colour = ArrowColourWithAlpha(colour, newAlpha);
}

void CVI_MoveArrow::SetPendingStart(const TVec2& point)
{
    m_pendingStart = point;
    m_upToDate = 0;
}

void CVI_MoveArrow::SetPendingEnd(const TVec2& point)
{
    m_pendingEnd = point;
    m_placed = 0;
}

void CVI_MoveArrow::ReAim()
{
    const TVec2 point = m_pendingStart;
    if (AheadOnLine(point))
        Advance(point);
    else
    {
        m_start = m_current = point;
        Build();
    }
    m_upToDate = 1;
}

bool CVI_MoveArrow::AheadOnLine(const TVec2& point) const
{
    const TVec2 toEnd = Vec2Sub(m_end, point);
    const TVec2 currentToEnd = Vec2Sub(m_end, m_current);
    if (Vec2Dot(toEnd, toEnd) > Vec2Dot(currentToEnd, currentToEnd))
        return false;
    const TVec2 line = Vec2Sub(m_end, m_start);
    const float dot = Vec2Dot(line, toEnd);
    if (!(dot > 0.0f))
        return false;
    return 1.0f - std::fabs(dot * dot / (Vec2Dot(line, line) * Vec2Dot(toEnd, toEnd))) < kOnLineTolerance;
}

void CVI_MoveArrow::Advance(const TVec2& point)
{
    if (Vec2Length(Vec2Sub(m_end, point)) < kArrowHeadLength)
    {
        m_hidden = 1;
        return;
    }
    const uint32_t steps = m_ribbon.Steps();
    // Without a full step there is no pair to move: the short arrow is laid out from the point.
    if (steps == 0)
    {
        m_start = m_current = point;
        Build();
        return;
    }
    // A point past the last full step (but short of the head) stays on the last step, which
    // runs from the last pair's centre to the head's base.
    const auto passed = static_cast<uint32_t>(Vec2Length(Vec2Sub(point, m_start)) * kStepsPerUnit);
    const uint32_t step = std::min(passed, steps - 1);
    const TVec3& here = m_centres[step];
    const TVec3& next = m_centres[step + 1];
    const float stepLength = Vec2Length(Vec2Sub({next.x, next.y}, {here.x, here.y}));
    const float toNext = Vec2Length(Vec2Sub({next.x, next.y}, point));
    const float fraction = stepLength > 0.0f ? std::min(1.0f, toNext / stepLength) : 1.0f;
    const float height = here.z + (next.z - here.z) * (1.0f - fraction);

    m_progress = step;
    m_ribbon.MovePair(step, {point.x, point.y, height});
    m_current = point;
}
