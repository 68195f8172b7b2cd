// The battle view's account of the world's message log: after each hour line, the lines the
// log gained in the hour (oldest first, at most the six it keeps) and the reinforcements that
// arrived, each with its top unit's name, side and count of entities. Holds only what it has
// printed so far; a world made anew (a load) starts its counts again.
#pragma once

#include <cstddef>
#include <cstdint>

class CGameWorld;

namespace BattleView
{
class CHistoryLog
{
public:
    // Prints `history <line>` for each new line of the message log and `arrived "<name>" side <s>
    // units <n>` for each reinforcement that arrived since the last call.
    void PrintNew();

private:
    const CGameWorld* m_world = nullptr;
    uint32_t m_linesSeen = 0;
    size_t m_arrivalsSeen = 0;
};
} // namespace BattleView
