/*
 * Measures how well each given group keeps its formation and appends the result to the line being
 * printed, which the caller has to end. An id without an entity or a group brain adds nothing.
 */
#include "BattleGroups.h"

#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void BattleView::PrintGroups(const std::vector<int32_t>& groupIds)
{
    for (int32_t id : groupIds)
    {
        const CEnt* group = FindEntityById(static_cast<uint32_t>(id));
        const auto* brain = group && group->brain ? dynamic_cast<const CBR_Group*>(group->brain.get()) : nullptr;
        if (!brain)
            continue;
        const std::vector<CEnt*> members = brain->Members();
        float off = 0.0f;
        if (const CEnt* leader = brain->Leader())
            for (const CEnt* member : members)
            {
                const TVec2 offset = brain->FormationOffset(*member);
                // A member's place is the leader's position plus its offset. With the leader at
                // 100 200, an offset of 30 0 and the member at 133 204, the gap is 3 and 4, so 5.
                // Without a leader the figure stays 0.
                off = std::max(off, std::hypot(member->position.x - (leader->position.x + offset.x),
                                               member->position.y - (leader->position.y + offset.y)));
            }
        std::printf(" group \"%s\" members %zu independent %zu at %.0f %.0f off %.0f", group->name.c_str(),
                    members.size(), brain->Independents().size(), static_cast<double>(group->position.x),
                    static_cast<double>(group->position.y), static_cast<double>(off));
    }
}
