// The game-speed control of the running game until the map logistics issue brings the real one:
// a list of speed factors stepped by speed orders (decrease, increase, reset to the start level).
// Breaks are counted and leave the speed as it is.
#pragma once

#include <cstdint>

class CGameSpeedPlaceholder
{
public:
    static constexpr int32_t kLevelCount = 5;
    static constexpr float kLevels[kLevelCount] = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
    static constexpr int32_t kStartLevel = 1;

    // Step once per tick (nothing changes on its own yet).
    void Step() {}
    // 0 DECREASE, 1 INCREASE, 2 RESET; other modes do nothing.
    void ChangeZoom(uint32_t mode);
    // Records a break asked for by slot (-1: none).
    void StartBreak(int32_t slot);

    float Factor() const { return kLevels[m_level]; }
    int32_t Level() const { return m_level; }
    int32_t BreaksStarted() const { return m_breaks; }

private:
    int32_t m_level = kStartLevel;
    int32_t m_breaks = 0;
};
