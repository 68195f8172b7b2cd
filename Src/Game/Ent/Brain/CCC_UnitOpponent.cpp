/*
 * Shows where a foreign unit is heading by comparing its position from one Update to the next.
 * Movement turns, sizes and shows one arrow; standing still or being hidden hides it.
 * `lastPosition` and `moving` carry the state between calls, so Attach or Load must set the
 * position before the first comparison.
 */
#include "Game/Ent/Brain/CCC_UnitOpponent.h"

#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/World/GRWorld.h"

#include <cmath>

namespace
{
constexpr float kArrowAlpha = 0.15f, kArrowHighlightAlpha = 0.25f;
constexpr float kArrowSize = 1.0f;
// The arrow's size per unit of speed.
constexpr float kSizePerSpeed = 0.002f;
// Compared with each axis on its own, in world units per Update.
constexpr float kMoved = 0.00001f;

uint32_t ArrowColour(float alpha)
{
    // Red 1.0, green and blue 0.15.
    return static_cast<uint32_t>(alpha * 255.0f) << 24 | 0x00FF2626u;
}
} // namespace

CCC_UnitOpponent::~CCC_UnitOpponent()
{
    KillQueueVisual(m_arrow);
}

void CCC_UnitOpponent::MakeArrow()
{
    KillQueueVisual(m_arrow);
    m_arrow = g_pGRWorld ? g_pGRWorld->CreateDirArrow(ArrowColour(kArrowAlpha), kArrowSize) : nullptr;
    // Starts hidden until movement has been seen.
    if (m_arrow)
        m_arrow->visible = 0;
}

int32_t CCC_UnitOpponent::Attach(CBrain& owner)
{
    CCommandCtr::Attach(owner);
    MakeArrow();
    lastPosition = UnitPosition();
    moving = 0;
    return 0;
}

void CCC_UnitOpponent::Update()
{
    const CEnt* unit = Unit();
    if (!visible || !unit)
    {
        // Returns before lastPosition is refreshed, so the next visible call measures from the
        // last place compared.
        if (m_arrow)
            m_arrow->visible = 0;
        return;
    }
    const TVec2 now = UnitPosition();
    const float dx = now.x - lastPosition.x, dy = now.y - lastPosition.y;
    moving = std::fabs(dx) > kMoved || std::fabs(dy) > kMoved ? 1 : 0;
    if (moving && m_arrow)
    {
        const float speed = unit->gameEntity ? unit->gameEntity->GetSpeed() : 0.0f;
        const float heading = std::atan2(dy, dx);
        // The arrow's own colour is handed back, so only the size is new: a speed of 10 gives
        // 0.02.
        m_arrow->Init(m_arrow->colour, speed * kSizePerSpeed);
        SetPosDirMatrix(*m_arrow, unit->position, {std::cos(heading), std::sin(heading), 0.0f});
    }
    lastPosition = now;
    if (m_arrow)
        m_arrow->visible = moving;
}

void CCC_UnitOpponent::SetVisible(bool on)
{
    CCommandCtr::SetVisible(on);
    // Reads `visible` after the base call, and shows nothing for a unit that stands still.
    if (m_arrow)
        m_arrow->visible = visible && moving ? 1 : 0;
}

void CCC_UnitOpponent::SetHighlight(bool on, bool force)
{
    (void)force;
    if (m_arrow)
        m_arrow->SetAlpha(on ? kArrowHighlightAlpha : kArrowAlpha);
}

void CCC_UnitOpponent::Save(CSaveStream& stream) const
{
    CCommandCtr::Save(stream);
    stream.WriteMarker();
    const float at[2] = {lastPosition.x, lastPosition.y};
    stream.WriteVec2(at);
    stream.WriteMarker();
}

void CCC_UnitOpponent::Load(CSaveStream& stream)
{
    CCommandCtr::Load(stream);
    stream.ReadMarker();
    float at[2];
    stream.ReadVec2(at);
    lastPosition = {at[0], at[1]};
    stream.ReadMarker();
    // The arrow is not saved, so a fresh one is made at the plain alpha.
    MakeArrow();
}
