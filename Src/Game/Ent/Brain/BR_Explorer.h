// The brain of an explorer (`CBR_Explorer`): the scout a division sends out along a route of map
// points and that comes back to it. The division's brain deploys it and hands it the route; the
// explorer keeps its own copy.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Brain/Brain.h"

#include <vector>

class CBR_Explorer final : public CBrain
{
public:
    CBR_Explorer();

    // The route the explorer walks: the division's place at deployment first, its place when
    // the route was closed last.
    void SetRoute(const std::vector<TVec3>& route);
    const std::vector<TVec3>& Route() const { return m_route; }

private:
    std::vector<TVec3> m_route;
};
