// The game-speed control of the running game until the map logistics issue brings the real one:
// a list of speed factors stepped by speed orders (decrease, increase, reset to the start level).
// Breaks are counted, run kBreakTicks ticks and leave the speed as it is; a saved game does not
// keep a running break.
#pragma once

#include <cstdint>

class CSaveStream;

class CGameSpeedPlaceholder
{
public:
    static constexpr int32_t kLevelCount = 5;
    static constexpr float kLevels[kLevelCount] = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
    static constexpr int32_t kStartLevel = 1;
    static constexpr int32_t kBreaksAllowed = 10000;
    // Ticks a break runs (one minute of real time).
    static constexpr int32_t kBreakTicks = 1200;

    // Step once per tick: a running break counts down.
    void Step()
    {
        if (m_breakTicks > 0)
            --m_breakTicks;
    }
    // 0 DECREASE, 1 INCREASE, 2 RESET; other modes do nothing.
    void ChangeZoom(uint32_t mode);
    // Records a break asked for by slot (-1: none).
    void StartBreak(int32_t slot);

    // The speed control's section of a saved game, in the layout of the full control (manual mode,
    // the level as the manual index, no pending change, glide, break or notice; the breaks left
    // out of 10000).
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote; 0, or 1 (nothing changed, the stream's error set) when the stream
    // fails or holds a level or break count the control cannot have.
    int Load(CSaveStream& stream);

    float Factor() const { return kLevels[m_level]; }
    int32_t Level() const { return m_level; }
    int32_t BreaksStarted() const { return m_breaks; }
    // Whether a break runs now (the header's break caption blinks meanwhile).
    bool BreakRunning() const { return m_breakTicks > 0; }

private:
    int32_t m_level = kStartLevel;
    int32_t m_breaks = 0;
    int32_t m_breakTicks = 0;
};
