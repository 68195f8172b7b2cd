// The battle view's account of the groups its orders moved: for each, appended to the hour line,
// its members and independents, where it stands and how far its members stand from their places
// in the formation.
#pragma once

#include <cstdint>
#include <vector>

namespace BattleView
{
// Appends ` group "<name>" members <n> independent <n> at <x> <y> off <d>` for each group id
// (ids that name no group are left out); d is the largest distance of a member from its place.
void PrintGroups(const std::vector<int32_t>& groupIds);
} // namespace BattleView
