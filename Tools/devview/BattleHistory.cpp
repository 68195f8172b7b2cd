/*
 * Prints what the message log and the list of arrivals gained since the last call, by keeping how
 * far each had been read.
 */
#include "BattleHistory.h"

#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/MessageHistory.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The unit and every entity under it.
size_t CountTree(const CEnt& unit)
{
    size_t count = 1;
    for (int32_t id : unit.childIds)
        if (const CEnt* child = FindEntityById(static_cast<uint32_t>(id)))
            count += CountTree(*child);
    return count;
}
} // namespace

void BattleView::CHistoryLog::PrintNew()
{
    CMessageHistory* log = g_pGameWorld ? g_pGameWorld->MessageLog() : nullptr;
    if (!log)
        return;
    if (m_world != g_pGameWorld)
    {
        m_world = g_pGameWorld;
        m_linesSeen = 0;
        m_arrivalsSeen = 0;
    }
    const uint32_t added = log->Added();
    // With 10 lines seen and 13 added, 3 are fresh; a larger gain is cut to what the log keeps.
    // The ordered list has the newest first, so the loop runs backwards.
    const uint32_t fresh = std::min<uint32_t>(added - m_linesSeen, CMessageHistory::kEntries);
    const char* const* ordered = log->GetOrdered();
    for (uint32_t i = fresh; i > 0; --i)
        std::printf("history %s\n", ordered[i - 1]);
    m_linesSeen = added;
    const std::vector<uint32_t>& arrived = g_pGameWorld->arrivedReinforcements;
    // An arrival whose entity is not found is passed over for good, since the count moves on.
    for (; m_arrivalsSeen < arrived.size(); ++m_arrivalsSeen)
        if (const CEnt* unit = FindEntityById(arrived[m_arrivalsSeen]))
            std::printf("arrived \"%s\" side %d units %zu\n", unit->name.c_str(),
                        unit->gameEntity ? unit->gameEntity->side : SIDE_NEUTRAL, CountTree(*unit));
}
