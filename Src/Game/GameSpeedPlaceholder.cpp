#include "Game/GameSpeedPlaceholder.h"

#include "Game/Order.h"
#include "Game/SaveStream.h"

void CGameSpeedPlaceholder::ChangeZoom(uint32_t mode)
{
    if (mode == TIMEZOOM_DECREASE && m_level > 0)
        --m_level;
    else if (mode == TIMEZOOM_INCREASE && m_level + 1 < kLevelCount)
        ++m_level;
    else if (mode == TIMEZOOM_RESET)
        m_level = kStartLevel;
}

void CGameSpeedPlaceholder::StartBreak(int32_t slot)
{
    (void)slot;
    ++m_breaks;
    m_breakTicks = kBreakTicks;
}

namespace
{
constexpr uint32_t kManualMode = 1;
constexpr uint32_t kNoAutoLevel = 5;
} // namespace

void CGameSpeedPlaceholder::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(kManualMode);
    stream.WriteF32(Factor());
    stream.WriteU32(static_cast<uint32_t>(m_level));
    stream.WriteU8(0);     // pending change
    stream.WriteF32(1.0f); // pending factor
    stream.WriteU32(kNoAutoLevel);
    for (int i = 0; i < 4; ++i)
        stream.WriteF32(0.0f); // the automatic glide: start and end time, start and target factor
    stream.WriteU32(static_cast<uint32_t>(kBreaksAllowed - m_breaks));
    stream.WriteU8(0);     // break running
    stream.WriteF32(0.0f); // break end
    stream.WriteF32(1.0f); // what a break restores: fixed factor, manual index, automatic level
    stream.WriteU32(static_cast<uint32_t>(m_level));
    stream.WriteU32(kNoAutoLevel);
    stream.WriteU32(0); // speed notice timer
    stream.WriteU8(0);  // no speed notice
    stream.WriteMarker();
}

int CGameSpeedPlaceholder::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    stream.ReadU32();
    stream.ReadF32();
    const auto level = static_cast<int32_t>(stream.ReadU32());
    stream.ReadU8();
    stream.ReadF32();
    stream.ReadU32();
    for (int i = 0; i < 4; ++i)
        stream.ReadF32();
    const auto breaksLeft = static_cast<int32_t>(stream.ReadU32());
    stream.ReadU8();
    stream.ReadF32();
    stream.ReadF32();
    stream.ReadU32();
    stream.ReadU32();
    stream.ReadU32();
    // A notice's text would follow its flag; this control never writes one.
    if (stream.ReadU8() != 0 || level < 0 || level >= kLevelCount || breaksLeft < 0 || breaksLeft > kBreaksAllowed)
        stream.error = 1;
    stream.ReadMarker();
    if (stream.Failed())
        return 1;
    m_level = level;
    m_breaks = kBreaksAllowed - breaksLeft;
    return 0;
}
